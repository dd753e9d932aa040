#pragma once
// One partner: a freed prisoner following its slot of the squad's formation with
// a gun of its kind, a life bar, and no revive once its life runs out.

#include "data/DataTypes.h"
#include "engine/scene/Layer.h"

namespace eng {
class Armature;
class ProgressTimer;
class Sprite;
} // namespace eng
class CPlayerGunNode;

class CNpcNode : public eng::Layer {
public:
    static constexpr int kKinds = 5;
    static constexpr float kStep = 20.0f;

    // kind 0..4 (taken modulo 5).
    static CNpcNode* NpcNode(int kind);
    // Armature of a partner kind (also the prisoner in a cage).
    static const char* ArmatureName(int kind);

    void SetMoveTo(eng::Vec2 target);
    bool BeAttack(int damage);
    bool BeAttackPer(float fraction);
    void AddHp(float percent);
    void SetHp(int value);
    void StartSprint(float duration, eng::Vec2 slot, eng::Vec2 seat);
    void StartSprintJumpEnd();
    void EndSprint(float duration, eng::Vec2 point);
    void SetShow();
    void UpdataMove(float dt);
    void UpdataDead(float dt);

    const sPlayerBulletAtt& GetGunAtt() const { return m_GunAtt; }
    CPlayerGunNode* GetGun() const { return m_pGun; }
    int GetKind() const { return m_nKind; }
    int GetHp() const { return m_nHp; }
    int GetHpMax() const { return m_nHpMax; }
    float GetRadius() const { return m_fRadius; }
    bool IsDead() const { return m_nHp <= 0; }
    bool IsMove() const { return m_bMove; }
    eng::Vec2 GetTarget() const { return m_ptTarget; }
    eng::ProgressTimer* GetHpBar() const { return m_pHpBar; }

private:
    CNpcNode() = default;
    bool init(int kind);

    int m_nKind = 0;
    sPlayerBulletAtt m_GunAtt{}; // the weapon row with this fighter's damage
    int m_nHpMax = 0;
    int m_nHp = 0;
    float m_fRadius = 25.0f;
    float m_fStep = kStep;
    bool m_bMove = false;
    eng::Vec2 m_ptTarget;
    eng::Vec2 m_ptVelocity;
    eng::Armature* m_pArmature = nullptr;
    CPlayerGunNode* m_pGun = nullptr;
    eng::Sprite* m_pShadow = nullptr;
    eng::Sprite* m_pHpBg = nullptr;
    eng::ProgressTimer* m_pHpBar = nullptr;
};
