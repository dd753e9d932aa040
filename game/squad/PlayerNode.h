#pragma once
// The hero of a battle: the chosen commando following the player's finger over
// the lower screen with the chosen weapon. Owns the hero's life, asks for the
// revive panel when it runs out, shows the buff glows and jumps into and out of
// the sprint vehicle. One per battle, a child of the battle controller.

#include "data/DataTypes.h"
#include "engine/scene/Layer.h"

namespace eng {
class Armature;
class Sprite;
} // namespace eng
class CPlayerGunNode;

class CPlayerNode : public eng::Layer {
public:
    static constexpr float kStep = 80.0f;
    static constexpr float kBodySize = 50.0f;

    static CPlayerNode* PlayerNode();
    ~CPlayerNode() override;

    void GameStart();
    void SetStartMove();
    // offset: the finger's displacement since the drag began.
    void TouchMoveBy(eng::Vec2 offset);
    bool IsDead() const { return m_nHp <= 0; }
    // True when the damage was applied: not while invulnerable, not once dead.
    bool BeAttack(int damage);
    bool BeAttackPer(float fraction);
    void AddHp(float percent);
    // Pushes life / maximum life to the HUD's bar; the value is not used.
    void SetHp(int value);
    void PlayerDead();
    // The squad grew to n partners: the bottom edge rises 15 points per second partner.
    void ChangeMoveRect(int n);
    void SetMoveType(int mode);
    void StartSprint(float duration);
    void StartSprintJumpEnd();
    void EndSprint(float duration);
    void SetShow();
    void SetBuffShow(int buff, bool on);
    void UpdataMove(float dt);

    int GetHp() const { return m_nHp; }
    int GetHpMax() const { return m_nHpMax; }
    float GetRadius() const { return m_fRadius; }
    eng::Rect GetMoveRect() const { return m_rectMove; }
    int GetMoveType() const { return m_nMoveType; }
    bool IsMove() const { return m_bMove; }
    const sPlayerBulletAtt& GetGunAtt() const { return m_GunAtt; }
    CPlayerGunNode* GetGun() const { return m_pGun; }
    CPlayerGunNode* GetGun2() const { return m_pGun2; }
    int GetGunType() const { return m_nGunType; }
    eng::Armature* GetArmature() const { return m_pArmature; }
    eng::Armature* GetCar() const { return m_pCar; }
    eng::Sprite* GetBuffSprite(int buff) const;
    // Test switch for long runs: the hero takes no damage at all.
    void SetKeepAlive(bool on) { m_bKeepAlive = on; }

private:
    CPlayerNode() = default;
    bool init();
    void InitBuffSprite(int index, int effect, eng::Vec2 position);

    eng::Armature* m_pArmature = nullptr;
    eng::Size m_sizeBody;
    float m_fRadius = 0.0f;
    int m_nHpMax = 0;
    int m_nHp = 0;
    eng::Rect m_rectMove;
    float m_fStep = kStep;
    bool m_bMove = false;
    eng::Vec2 m_ptStart;
    eng::Vec2 m_ptTarget;
    eng::Vec2 m_ptVelocity;
    CPlayerGunNode* m_pGun = nullptr;
    CPlayerGunNode* m_pGun2 = nullptr;
    int m_nGunType = 0;
    sPlayerBulletAtt m_GunAtt{}; // the weapon row with this fighter's damage
    eng::Armature* m_pCar = nullptr;
    int m_nMoveType = 0;
    eng::Sprite* m_pBuff[3] = {}; // 1104, 1105, 1107
    eng::Sprite* m_pShadow = nullptr;
    bool m_bKeepAlive = false;
};

// The hero, created on first use.
CPlayerNode* GetPlayerNode();
// The hero if one exists; never creates (passes, destructors).
CPlayerNode* PeekPlayerNode();
