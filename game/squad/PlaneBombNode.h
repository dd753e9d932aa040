#pragma once
// An enemy rocket barrage: five markers down a random column, a rocket onto each,
// 0.3 s apart. At most one at a time, held by the enemy spawner.

#include "engine/scene/Layer.h"

class CPlaneBombNode : public eng::Layer {
public:
    static constexpr int kRockets = 5;
    static constexpr float kBornTick = 0.3f;
    static constexpr float kEndTick = 0.1f;

    // Starts a barrage unless one is running; returns the running one.
    static CPlaneBombNode* GetPlaneBombNode();
    // The running barrage, or nullptr; never starts one.
    static CPlaneBombNode* PeekPlaneBombNode();
    ~CPlaneBombNode() override;

    // The ground sped up or slowed: the markers are screen points, so the barrage
    // keeps its place and nothing needs re-aiming.
    void ChangeMoveSpeed();
    void BombBorn(float dt);
    void BombEnd(float dt);

    eng::Vec2 GetTarget(int i) const { return i >= 0 && i < kRockets ? m_ptTarget[i] : eng::Vec2(); }
    int GetBombCount() const { return m_nBombCount; }

private:
    CPlaneBombNode() = default;
    bool init();

    eng::Vec2 m_ptTarget[kRockets];
    int m_nBombCount = 0;
};
