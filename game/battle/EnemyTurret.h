#pragma once
// A turret on an enemy or a boss, driven by one enemy-bullet row: volleys of
// parallel lines or fans (aimed at the hero or at a fixed angle), a sniper with
// its red aiming line, or a laser that glows, then drops a beam straight down.

#include "data/DataTypes.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Sprite.h"

namespace eng {
class SpriteBatchNode;
}
class CEnemyNode;

class CEnemyTurret : public eng::Sprite {
public:
    enum Kind { kFixed = 0, kAimed = 1, kSniper = 2, kLaser = 3 };
    static constexpr int kRedLines = 25;
    static constexpr float kRedLineStep = 37.0f;

    // Creates and starts a turret (not yet added to a parent). volleyInterval > 0
    // replaces the row's BigInterval.
    static CEnemyTurret* EnemyTurret(const MonTurret& record, float volleyInterval);

    void InitAttribute(float volleyInterval);
    void UpdataStartSend(float dt);
    void UpdataAttack(float dt);
    void update(float dt) override; // UpdataRot for aimed turrets
    void UpdataJujiAim(float dt);
    void UpdataJujiSend(float dt);
    void UpdataLaserAim(float dt);
    void UpdataLaserSend(float dt);
    void UpdataLaserEnd(float dt);

    void SendLine(eng::Vec2 muzzle, float direction);
    void SendScatter(eng::Vec2 muzzle, float direction);
    void SetLineOne(eng::Vec2 spawn, float direction);

    bool IsLaserImpat(eng::Vec2 point, float radius) const;
    void SetLaserAtt() { m_bLaser = false; }
    bool IsLaserActive() const { return m_bLaser; }
    int GetDamage() const { return m_Record.Bullet.damage; }

    const MonTurret& GetRecord() const { return m_Record; }
    int GetKind() const;
    float GetVolleyInterval() const { return m_fInterval; }
    float GetMuzzle() const { return m_fMuzzle; }
    float GetAttackTime() const { return m_fAttackTime; }
    float GetAimAngle() const { return m_fAimAngle; }
    float GetAngleOffset() const { return m_fAngleOffset; }
    // The turn step the next rotating volley takes (0..LineAngTimes).
    int GetAngleStep() const { return m_nAngleStep; }
    eng::SpriteBatchNode* GetAimLine() const { return m_pAimLine; }
    eng::Sprite* GetGlow() const { return m_pGlow; }
    eng::Sprite* GetBeam() const { return m_pBeam; }

private:
    CEnemyTurret() = default;
    // Direction from the turret to the hero; straight down without a hero.
    float AimAtHero() const;
    CEnemyNode* Owner() const;
    void OwnerAttack();

    MonTurret m_Record{};
    float m_fInterval = 0.0f;
    float m_fMuzzle = 0.0f;
    float m_fAttackTime = 0.0f;
    float m_fAngleOffset = 0.0f;
    int m_nAngleStep = 0;
    bool m_bLaser = false;
    float m_fAimAngle = 0.0f;
    eng::SpriteBatchNode* m_pAimLine = nullptr;
    eng::Sprite* m_pGlow = nullptr;
    eng::Sprite* m_pBeam = nullptr;
};
