#pragma once
// The spawner: fires the level's schedule rows at their intervals, places enemy
// groups with the level's or the endless mode's difficulty, announces and
// spawns bosses and holds the schedule while one lives, keeps the enemies'
// drawing order by height, and declares the level won once the schedule is done
// and no pickup is left.

#include "engine/scene/Layer.h"

namespace eng {
class Armature;
}

class CEnemyControl : public eng::Layer {
public:
    static constexpr float kBossWarning = 3.0f;
    static constexpr float kLastRow = 9999.0f;

    static CEnemyControl* create();
    ~CEnemyControl() override;

    void GameStart();
    void UpdataTime(float dt);
    void UpdataBossBorn(float dt);
    void UpdataLayer(float dt);
    void UpdataGameWin(float dt);
    void ChangeMapSpeed(float speed);
    void BossDeadReStart();
    void AddEnemyTeam(int row);
    bool IsBossBorn();
    void AddEnemyBei();

    eng::Node* GetEnemyLayer() const { return m_pEnemyLayer; }
    bool IsBoss() const { return m_bBoss; }
    bool IsStarted() const { return m_bStarted; }
    int GetRowIndex() const { return m_nRowIndex; }
    int GetWave() const { return m_nWave; }
    float GetAttackBei() const { return m_fAttackBei; }
    float GetLifeBei() const { return m_fLifeBei; }
    eng::Armature* GetWarning() const { return m_pWarning; }

private:
    CEnemyControl();

    eng::Node* m_pEnemyLayer = nullptr;
    int m_nRowIndex = 0;
    int m_nWave = 0;
    float m_fAttackBei = 1.0f;
    float m_fLifeBei = 1.0f;
    bool m_bBoss = false;
    bool m_bStarted = false;
    eng::Armature* m_pWarning = nullptr;
};

// The spawner, created on first use.
CEnemyControl* GetEnemyControl();
// The spawner if one exists; never creates.
CEnemyControl* PeekEnemyControl();
