#pragma once
// The boss of a level: an enemy with a large armature, a life bar, up to four
// turrets per phase, an entry move and an endless sway. Each emptied life bar
// moves it to its next phase (that phase's life, turrets and a full bar); after
// the last it dies, drops its reward and the schedule resumes.

#include "battle/EnemyNode.h"

class CBossNode : public CEnemyNode {
public:
    static constexpr int kTurretMax = 4;
    static constexpr float kRadius = 100.0f;
    static constexpr float kSwayTime = 2.5f;

    static CBossNode* BossNode(const EnemyBorn& row, const sBossAtt& record);
    // The boss armature by the first phase's resID; "boss" (logged) outside 1..7.
    static const char* BossArmatureName(int resID);

    void BeAttack(int damage) override;
    void SetDead();
    void EnemyDead(float dt) override;

    int GetPhase() const { return m_nPhase; }
    bool IsDeadSet() const { return m_bDead; }
    const sBossAtt& GetBossAtt() const { return m_BossAtt; }
    int GetTurretCount() const;

private:
    CBossNode() = default;
    void InitAttribute(const EnemyBorn& row, const sBossAtt& record);
    // Life, turrets and a full bar of phase m_nPhase.
    void LoadPhase();
    void StartSway();

    sBossAtt m_BossAtt{};
    int m_nPhase = 0;
    bool m_bDead = false;
};
