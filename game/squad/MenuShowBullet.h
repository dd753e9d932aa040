#pragma once
// The weapon preview of the hero, weapon and partner screens: a gun's volleys fly
// up the panel as in battle, with the same line table, optionally under the
// chosen hero. Nothing is hit; aiming weapons aim straight ahead.
// The preview keeps its bursts and bullets and uses them again, and counts the
// times of its volleys, bursts and flights in one timer of its own, so a steady
// preview makes no heap allocation (the menus draw it every frame).

#include "data/DataTypes.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "squad/GunLines.h"

#include <vector>

namespace eng {
class Armature;
class ParticleSystem;
class SpriteBatchNode;
} // namespace eng

class CMenuShowBulletNode;
class CMenuShowBulletSprite;

class CMenuShowBullet : public eng::Layer {
public:
    static constexpr int kBatchCapacity = 29;
    static constexpr int kLaserSegments = 50;
    static constexpr int kBeamSegments = 25;
    static constexpr int kSightSegments = 25;
    static constexpr float kAimDistance = 500.0f;
    static constexpr float kAimTime = 0.5f;

    // A preview of `row`; `value` is kept and otherwise unused (the hero screens
    // pass the hero in use); `withHero` stands the chosen hero under the gun.
    static CMenuShowBullet* MenuShowBullet(int value, sPlayerBulletAtt row, bool withHero);
    ~CMenuShowBullet() override;

    // Places the preview, then keeps the bullets where they are fired.
    void SetPos(eng::Vec2 position);
    // Bullets fly in world coordinates: the batch sits at minus the preview's
    // world position. The menus call it whenever the preview or its panel moves.
    void UpdataLinePos();

    void UpdataAttack(float dt);
    void UpdataJujiAim(float dt);
    void UpdataJujiAim2(float dt);
    void UpdataJujiSend(float dt);
    // One frame of the whole preview: flights, bursts, then the volley or aim.
    void UpdataShow(float dt);

    // Fires a bullet of the row from a world position (a burst calls it).
    void FireBullet(eng::Vec2 worldPosition, float angle);
    // Bullets and bursts kept so far, in flight or waiting.
    size_t GetBulletPoolSize() const { return m_vBullets.size(); }
    size_t GetBurstPoolSize() const { return m_vBursts.size(); }

    const sPlayerBulletAtt& GetRow() const { return m_Row; }
    const sGunLines& GetLines() const { return m_Lines; }
    int GetValue() const { return m_nValue; }
    float GetAimAngle() const { return m_fAimAngle; }
    eng::SpriteBatchNode* GetBulletBatch() const { return m_pBulletBatch; }
    eng::SpriteBatchNode* GetEffectBatch() const { return m_pEffectBatch; }
    eng::SpriteBatchNode* GetSightLine() const { return m_pSight; }
    eng::ParticleSystem* GetFire() const { return m_pFire; }
    eng::Armature* GetHero() const { return m_pHero; }

private:
    CMenuShowBullet() = default;
    bool init(int value, const sPlayerBulletAtt& row, bool withHero);
    void Aim();
    void StartBurst(eng::Vec2 offset, float angle);

    sPlayerBulletAtt m_Row{};
    sGunLines m_Lines{};
    int m_nValue = 0;
    float m_fAimAngle = 0.0f;
    eng::SpriteBatchNode* m_pBulletBatch = nullptr;
    eng::SpriteBatchNode* m_pEffectBatch = nullptr;
    eng::SpriteBatchNode* m_pSight = nullptr;
    eng::ParticleSystem* m_pFire = nullptr;
    eng::Armature* m_pHero = nullptr;

    std::vector<eng::RefPtr<CMenuShowBulletSprite>> m_vBullets;
    std::vector<eng::RefPtr<CMenuShowBulletNode>> m_vBursts;
    // The volley (types 0..2) or the aim (type 7) every Interval.
    double m_dAttackElapsed = 0;
    bool m_bAttack = false;
    // An aim waits kAimTime for its shot; it counts from the frame after the aim.
    double m_dAimElapsed = 0;
    bool m_bAiming = false;
    bool m_bAimFresh = false;
};
