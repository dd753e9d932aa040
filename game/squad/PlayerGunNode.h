#pragma once
// A weapon of the squad, the hero's or a partner's, built from one bullet row.
// The row's Type picks how it fires: lines or a fan of bullets (0, 1, 2, 8), a
// flame jet (3), a laser column (4), an electric beam bending onto its target
// (5, 6) or a sniper shot aimed for half a second (7). It runs on its own timers
// from creation until it is destroyed with its owner.

#include "data/DataTypes.h"
#include "engine/scene/Node.h"
#include "squad/GunLines.h"

namespace eng {
class ParticleSystem;
class Sprite;
class SpriteBatchNode;
} // namespace eng

class CPlayerGunNode : public eng::Node {
public:
    static constexpr int kLaserSegments = 50;
    static constexpr int kEleSegments = 25;
    static constexpr int kSightSegments = 25;
    static constexpr float kEleTick = 0.02f;
    static constexpr float kAimTime = 0.5f;

    // flag is kept for callers' sake and not used.
    static CPlayerGunNode* PlayerGunNode(const sPlayerBulletAtt& row, bool flag);

    void GameStart();
    // Test switch: every gun holds its fire (scenario tests of other parts of the battle).
    static void SetHoldFire(bool hold);
    // Reads the flame's emitter once and warms its texture, so a flame partner freed
    // mid-battle parses and decodes nothing. The hero calls it at scene load.
    static bool LoadFire();
    // World position of the locked target, the zero point with none; keeps a
    // target while it stays above the gun.
    eng::Vec2 FindTarget();

    void UpdataAttack(float dt);
    void UpdataFire(float dt);
    void UpdataLaser(float dt);
    void UpdataEle(float dt);
    void UpdataDamageEle(float dt);
    void UpdataJujiAim(float dt);
    void UpdataJujiAim2(float dt);
    void UpdataJujiSend(float dt);

    const sPlayerBulletAtt& GetBulletAtt() const { return m_BulletAtt; }
    const sGunLines& GetLines() const { return m_Lines; }
    unsigned GetTargetId() const { return m_nTargetId; }
    float GetAimAngle() const { return m_fAimAngle; }
    eng::SpriteBatchNode* GetSpriteBatch() const { return m_pBatch; }
    eng::SpriteBatchNode* GetSightLine() const { return m_pSightLine; }
    eng::Sprite* GetEndGlow() const { return m_pEleEnd; }
    eng::Sprite* GetEleSegment(int k) const { return k >= 0 && k < kEleSegments ? m_pEle[k] : nullptr; }
    eng::ParticleSystem* GetFire() const { return m_pFire; }

private:
    CPlayerGunNode() = default;
    bool init(const sPlayerBulletAtt& row);
    void InitFire();
    void InitLaser();
    void InitEle();
    void InitJuji();
    // Checks the pictures a bullet-firing row names, one line for each missing one.
    void CheckBulletPictures() const;
    eng::Vec2 WorldPos() const;

    sPlayerBulletAtt m_BulletAtt{};
    sGunLines m_Lines{};
    eng::Size m_sizeBeam;
    float m_fHalfWidth = 0.0f;
    eng::SpriteBatchNode* m_pBatch = nullptr;
    eng::Sprite* m_pLaser[kLaserSegments] = {};
    eng::Sprite* m_pEle[kEleSegments] = {};
    eng::Size m_sizeEle;
    eng::Sprite* m_pEleEnd = nullptr;
    eng::ParticleSystem* m_pFire = nullptr;
    unsigned m_nTargetId = 0; // enemy object number, 0 for none
    float m_fAimAngle = 0.0f;
    eng::SpriteBatchNode* m_pSightLine = nullptr;
};
