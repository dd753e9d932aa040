/*
 * Runs one strike as a chain: init shows the marker and sets the warning timer, RocketStart drops
 * the rocket, and ArriveCallBack deals the blast and removes the whole node.
 */
#include "squad/PlaneBombOnce.h"

#include "battle/EffectOnceSprite.h"
#include "battle/GameAll.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

eng::Sprite* FrameSprite(const char* name) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(name))
        return eng::Sprite::createWithSpriteFrame(frame);
    eng::LogWarning("barrage: no frame %s", name);
    // An empty sprite instead of nullptr, because the code below uses both sprites unchecked.
    return eng::Sprite::create(); // the rocket still lands
}

} // namespace

CPlaneBombOnce* CPlaneBombOnce::PlaneBombOnce() {
    auto* rocket = new CPlaneBombOnce();
    rocket->init();
    rocket->autorelease();
    return rocket;
}

bool CPlaneBombOnce::init() {
    m_pTarget = FrameSprite("Enemy_Bomb_target.png");
    m_pTarget->setPosition(0.0f, 0.0f);
    addChild(m_pTarget);
    m_pRocket = FrameSprite("Enemy_Bomb_Ro.png");
    m_pRocket->setVisible(false);
    // The rocket waits hidden 250 above the marker, which sits at this node's origin; the fall to
    // (0, 0) therefore ends on it.
    m_pRocket->setPosition(0.0f, 250.0f);
    m_pRocket->setRotation(180.0f);
    addChild(m_pRocket);
    scheduleOnce(&CPlaneBombOnce::RocketStart, kWarnTime);
    return true;
}

void CPlaneBombOnce::RocketStart(float) {
    m_pRocket->setVisible(true);
    m_pRocket->runAction(eng::Sequence::create(eng::MoveTo::create(kFallTime, eng::Vec2()),
                                               eng::CallFunc::create([this]() { ArriveCallBack(); })));
}

void CPlaneBombOnce::ArriveCallBack() {
    // Effect and blast need world coordinates, taken while the rocket is still in the scene.
    // Removal comes last since it can free this node.
    const eng::Vec2 p = m_pRocket->convertToWorldSpaceAR(eng::Vec2());
    CEffectOnceSprite::EffectOnceSprite(2, p, 1.0f);
    if (CGameAll* game = PeekGameAll()) game->EnemyAttackRange(p, kBlastRadius, kDamage);
    removeFromParent(true);
}
