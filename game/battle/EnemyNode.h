#pragma once
// One ordinary enemy in the spawner's enemy layer, made from a schedule row and
// an enemy row: infantry or vehicle with a turret, a prisoner cage, a charging
// suicide bomber or an obstacle. Walks one or two straight legs while the ground
// scrolls, shows a life bar once hit, and on death plays its effect and drops
// its reward; a cage also frees a prisoner.

#include "data/DataTypes.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace eng {
class Armature;
class ProgressTimer;
class Sprite;
} // namespace eng

class CEnemyTurret;

class CEnemyNode : public eng::Node {
public:
    static constexpr int kCage = 1001;
    static constexpr int kPlane = 1002;
    static constexpr int kBomber = 1003;
    static constexpr int kObstacle = 1100;
    static constexpr float kBottom = -99.0f;
    static constexpr int kKill = 99999999;
    static constexpr int kArmatureKinds = 11;

    // A new enemy, not yet in any parent; attack1 > 0 replaces its turret's volley interval.
    static CEnemyNode* EnemyNode(const EnemyBorn& row, const EnemyAtt& enemy, eng::Vec2 offset,
                                 float attack1);
    // The armature of an armed enemy by resID: 1..11 in order, then again (any sign).
    static const char* ArmatureName(int resID);

    virtual void BeAttack(int damage);
    void ChangeSpeed(float speed);
    void SetActAttack(float duration);
    void SetActMove();

    void SetMove();
    void ArriveCallBack();
    void UpdataBombMove();
    void EnemyItemAnime(float dt);
    void UpdataActMove(float dt);
    virtual void EnemyDead(float dt);

    bool IsBoss() const { return m_bBoss; }
    bool IsVanish() const { return m_bVanish; }
    float GetRadius() const { return m_EnemyAtt.impact; }
    int GetHp() const { return m_nHp; }
    int GetHpMax() const { return m_nHpMax; }
    int GetLeg() const { return m_nMoveIndex; }
    const EnemyBorn& GetBornRow() const { return m_EnemyBorn; }
    const EnemyAtt& GetEnemyAtt() const { return m_EnemyAtt; }
    eng::Node* GetTurretLayer() const { return m_pTurretLayer; }
    CEnemyTurret* GetTurret() const { return m_pTurret; }
    eng::Armature* GetArmature() const { return m_pArmature; }
    eng::Sprite* GetHpBack() const { return m_pHpBack; }
    eng::ProgressTimer* GetHpBar() const { return m_pHpBar; }
    eng::Sprite* GetObstacle() const { return m_pObstacle; }
    // Its position in the battle's (the screen's) coordinates.
    eng::Vec2 GetWorldPosition() const;

protected:
    CEnemyNode() = default;
    void InitBase(const EnemyBorn& row, const EnemyAtt& enemy, eng::Vec2 offset, float attack1);
    void InitHpBar(const char* back, const char* bar, eng::Vec2 position, int z);
    void SetHpPercent();
    // Leg target, speed and travel time of the current leg.
    void Leg(eng::Vec2& target, float& speed, float& time) const;

    EnemyBorn m_EnemyBorn{};
    EnemyAtt m_EnemyAtt{};
    int m_nHp = 0;
    int m_nHpMax = 0;
    eng::Node* m_pTurretLayer = nullptr;
    CEnemyTurret* m_pTurret = nullptr;
    eng::Armature* m_pArmature = nullptr;
    bool m_bHaveArmature = false;
    int m_nMoveIndex = 0;
    int m_nMoveLast = 0;
    float m_fBottom = kBottom;
    eng::Sprite* m_pObstacle = nullptr;
    eng::Sprite* m_pHpBack = nullptr;
    eng::ProgressTimer* m_pHpBar = nullptr;
    eng::Sprite* m_pShadow = nullptr;
    bool m_bVanish = false;
    bool m_bBoss = false;
};
