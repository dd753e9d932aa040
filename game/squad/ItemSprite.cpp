#include "squad/ItemSprite.h"

#include "audio/GameVoice.h"
#include "battle/BattleUiHooks.h"
#include "battle/EffectOnceSprite.h"
#include "battle/GameAll.h"
#include "data/Globals.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteBatchNode.h"
#include "shell/LoadPic.h"
#include "squad/PlayerNode.h"

namespace {

constexpr float kOutMapCheck = 0.8f;
constexpr float kDriftDistance = 1600.0f;

// A drift over kDriftDistance at the current ground speed; a stopped ground holds still.
eng::Action* DriftAction() {
    const float speed = g_fMapMoveSpeed > 0.0f ? g_fMapMoveSpeed : 0.0f;
    if (speed <= 0.0f) return nullptr;
    eng::Action* drift = eng::MoveBy::create(kDriftDistance / speed, eng::Vec2(0.0f, -kDriftDistance));
    drift->setTag(CItemSprite::kMoveMapTag);
    return drift;
}

} // namespace

CItemSprite* CItemSprite::ItemSprite(int kind, eng::Vec2 position) {
    CGameAll* game = PeekGameAll();
    eng::SpriteBatchNode* layer = game ? game->GetItemSpriteLayer() : nullptr;
    if (!layer) return nullptr;
    auto* item = new CItemSprite();
    item->autorelease();
    item->m_nKind = kind;
    item->m_nPic = kind - 1101;
    eng::SpriteFrame* frame = s_pLoadPic ? s_pLoadPic->GetItemFrame(item->m_nPic, 0) : nullptr;
    if (frame && frame->getTexture() == layer->getTexture()) {
        item->initWithSpriteFrame(frame);
    } else {
        eng::LogWarning("pickup %d: no frame GI_%d_1.png; it is not drawn", kind, kind - 1100);
        item->initWithTexture(layer->getTexture(), eng::Rect());
        frame = nullptr;
    }
    item->setPosition(position);
    layer->addSprite(item);
    item->InitAttribute(kind);
    if (frame) {
        if (eng::Animate* anim = s_pLoadPic->ShowItem(item->m_nPic))
            item->runAction(eng::RepeatForever::create(anim));
    }
    return item;
}

void CItemSprite::InitAttribute(int kind) {
    m_nKind = kind;
    m_nPic = kind - 1101;
    m_nValue = kind == 1101 ? 100 : 500;
    m_bFly = false;
    setScale(0.8f);
}

void CItemSprite::JumpTo(eng::Vec2 target, float duration, float height) {
    m_bJump = true;
    runAction(eng::Sequence::create(eng::JumpTo::create(duration, target, height, 1),
                                    eng::CallFunc::create([this]() { JumpEnd(); })));
}

void CItemSprite::JumpEnd() {
    m_bJump = false;
    MoveMap();
}

void CItemSprite::MoveMap() {
    // A second drift on top of the first would scroll the pickup at twice the ground speed.
    stopActionByTag(kMoveMapTag);
    if (eng::Action* drift = DriftAction()) runAction(drift);
    if (!m_bFly) schedule(&CItemSprite::UpdataOutMap, kOutMapCheck);
}

void CItemSprite::ChangeMoveMap() {
    if (m_bJump || m_bSpent) return; // the drift starts when the jump lands, at the speed of that moment
    stopActionByTag(kMoveMapTag);
    if (eng::Action* drift = DriftAction()) runAction(drift);
}

void CItemSprite::UpdataOutMap(float) {
    if (convertToWorldSpaceAR(eng::Vec2()).y >= 0.0f) return;
    unschedule(&CItemSprite::UpdataOutMap);
    m_bSpent = true;
    removeFromParent(true);
}

void CItemSprite::GetItem(eng::Vec2) {
    if (m_bFly || m_bSpent) return;
    m_bFly = true;
    unschedule(&CItemSprite::UpdataOutMap);
    SetMoveToPlayer();
}

void CItemSprite::SetMoveToPlayer() {
    if (m_bSpent) return;
    CPlayerNode* hero = PeekPlayerNode();
    if (!hero) return;
    const eng::Vec2 heroPos = hero->getPosition();
    const eng::Vec2 p = convertToWorldSpaceAR(eng::Vec2());
    const float d = p.distance(heroPos);
    if (d < kArriveDistance) {
        m_bSpent = true;
        unschedule(&CItemSprite::UpdataFly);
        m_bFlyStepping = false;
        ApplyItem(heroPos);
        // Gone from sight now, from the layer in the next action pass: hundreds arriving
        // in one frame then leave together instead of one by one.
        setVisible(false);
        runAction(eng::RemoveSelf::create(true));
        return;
    }
    // One straight step of at most 50 points at 1500 points a second, then aim again.
    const float step = d < kFlyStep ? d : kFlyStep;
    m_ptFlyStep = (heroPos - p) * (step / d);
    m_fFlyTime = step / kFlySpeed;
    m_fFlyDone = 0.0f;
    // Stepped by hand rather than by actions: a thousand pickups in flight allocate nothing.
    // Known without asking the scheduler: the re-aims come from UpdataFly itself.
    if (!m_bFlyStepping) {
        schedule(&CItemSprite::UpdataFly, 0.0f);
        m_bFlyStepping = true;
    }
}

void CItemSprite::UpdataFly(float dt) {
    const float before = m_fFlyDone / m_fFlyTime;
    m_fFlyDone += dt;
    const float after = m_fFlyDone >= m_fFlyTime ? 1.0f : m_fFlyDone / m_fFlyTime;
    setPosition(getPosition() + m_ptFlyStep * (after - before));
    if (after >= 1.0f) SetMoveToPlayer();
}

void CItemSprite::ApplyItem(eng::Vec2 heroPosition) {
    CGameVoice* voice = GetGameVoice();
    CGameAll* game = PeekGameAll();
    switch (m_nKind) {
    case 1101:
    case 1102:
        if (voice) voice->ShowItemStar();
        if (IBattleUi* ui = GetBattleUi()) ui->AddScore(m_nValue);
        break;
    case 1103:
        if (game) game->AddHp(20.0f);
        CEffectOnceSprite::EffectOnceSprite(8, heroPosition + eng::Vec2(0.0f, 30.0f), 1.0f);
        break;
    case 1104:
    case 1105:
    case 1106:
    case 1107:
        if (voice) voice->ShowItemSound(m_nKind - 1100);
        if (game) game->AddBuffer(m_nKind);
        break;
    default:
        break;
    }
}
