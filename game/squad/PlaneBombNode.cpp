/*
 * Picks all the targets when the barrage starts, then releases rockets on a timer and waits for
 * them to finish. Each rocket is a child that removes itself, so an empty child list ends the
 * barrage. The static pointer marks the running one and does not own it.
 */
#include "squad/PlaneBombNode.h"

#include "battle/EnemyControl.h"
#include "engine/base/Random31.h"
#include "squad/PlaneBombOnce.h"

namespace {
CPlaneBombNode* s_pPlaneBombNode = nullptr;
}

CPlaneBombNode* CPlaneBombNode::GetPlaneBombNode() {
    if (s_pPlaneBombNode) return s_pPlaneBombNode;
    CEnemyControl* spawner = PeekEnemyControl();
    // Without a spawner there is no parent to hold a barrage, so callers must accept nullptr.
    if (!spawner) return nullptr;
    auto* barrage = new CPlaneBombNode();
    barrage->autorelease();
    barrage->init();
    spawner->addChild(barrage);
    s_pPlaneBombNode = barrage;
    return barrage;
}

CPlaneBombNode* CPlaneBombNode::PeekPlaneBombNode() {
    return s_pPlaneBombNode;
}

CPlaneBombNode::~CPlaneBombNode() {
    if (s_pPlaneBombNode == this) s_pPlaneBombNode = nullptr;
}

bool CPlaneBombNode::init() {
    eng::Random31& random = eng::GameRandom();
    const eng::Vec2 origin(random.uniformf() * 300.0f + 190.0f - 150.0f, 720.0f);
    for (int i = 0; i < kRockets; ++i) {
        const float u = random.uniformf();
        const float v = random.uniformf();
        // With draws from 0 to 1, x lies between 40 and 440. The first marker is at y 720 to 760
        // and each next one 160 lower, the fifth at 80 to 120.
        m_ptTarget[i] = eng::Vec2(origin.x + u * 100.0f, 720.0f + v * 160.0f * 0.5f * 0.5f - 160.0f * i);
    }
    m_nBombCount = 0;
    schedule(&CPlaneBombNode::BombBorn, kBornTick);
    return true;
}

void CPlaneBombNode::ChangeMoveSpeed() {}

void CPlaneBombNode::BombBorn(float) {
    if (m_nBombCount < kRockets) {
        CPlaneBombOnce* rocket = CPlaneBombOnce::PlaneBombOnce();
        rocket->setPosition(m_ptTarget[m_nBombCount]);
        addChild(rocket);
        ++m_nBombCount;
        return;
    }
    // Reached one tick after the fifth rocket, when BombEnd takes over.
    unschedule(&CPlaneBombNode::BombBorn);
    schedule(&CPlaneBombNode::BombEnd, kEndTick);
}

void CPlaneBombNode::BombEnd(float) {
    if (getChildrenCount() > 0) return;
    stopAllActions();
    unscheduleAllSelectors();
    if (s_pPlaneBombNode == this) s_pPlaneBombNode = nullptr; // a new barrage may start at once
    removeFromParent(true);
}
