#pragma once
// One rocket of a barrage: a target marker that warns for 0.6 s, then the rocket
// falls onto it in 1 s and blasts the squad around the marker.

#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
}

class CPlaneBombOnce : public eng::Layer {
public:
    static constexpr float kWarnTime = 0.6f;
    static constexpr float kFallTime = 1.0f;
    static constexpr float kBlastRadius = 65.0f;
    static constexpr int kDamage = 100;

    static CPlaneBombOnce* PlaneBombOnce();

    void RocketStart(float dt);
    void ArriveCallBack();

    eng::Sprite* GetRocket() const { return m_pRocket; }

private:
    CPlaneBombOnce() = default;
    bool init();

    eng::Sprite* m_pTarget = nullptr;
    eng::Sprite* m_pRocket = nullptr;
};
