/*
 * Plays one effect animation in the battle's effect layer and removes the sprite afterwards. The
 * factory looks up the first frame, creates the sprite and calls InitAttribute, which attaches it
 * and queues the animation followed by ReMoveThis. m_nKind has to be set before InitAttribute,
 * which picks the animation by it.
 */
#include "battle/EffectOnceSprite.h"

#include "battle/GameAll.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteBatchNode.h"
#include "shell/LoadPic.h"

#include <bitset>

namespace {
constexpr float kFrameDelay = 0.1f;
// Kinds already reported as missing, so a bad kind logs one line, not one per death.
std::bitset<CLoadPic::kEffectKinds + 1> s_missingLogged;

void LogMissing(int kind) {
    // Kinds outside the range share slot 0, so together they log a single line.
    int slot = (kind >= 1 && kind <= CLoadPic::kEffectKinds) ? kind : 0;
    if (s_missingLogged.test(slot)) return;
    s_missingLogged.set(slot);
    eng::LogWarning("effect kind %d has no frame; effect skipped", kind);
}
} // namespace

CEffectOnceSprite* CEffectOnceSprite::EffectOnceSprite(int kind, eng::Vec2 position, float scale) {
    CGameAll* all = PeekGameAll();
    if (!all || !s_pLoadPic) return nullptr;
    // Kinds count from 1 and the frame lookup from 0.
    eng::SpriteFrame* first = s_pLoadPic->GetEffectFrame(kind - 1, 0);
    if (!first) {
        LogMissing(kind);
        return nullptr;
    }
    auto* effect = new CEffectOnceSprite();
    effect->autorelease();
    effect->initWithSpriteFrame(first);
    effect->m_nKind = kind;
    effect->InitAttribute();
    if (!effect->getParent()) return nullptr; // the layer refused a frame of another atlas
    effect->setScale(scale);
    effect->setPosition(position);
    return effect;
}

void CEffectOnceSprite::InitAttribute() {
    GetGameAll()->GetEffectLayer()->addChild(this);
    // Without a parent no action is started; the factory makes the same check and returns nullptr.
    if (!getParent()) return;
    eng::Animate* anim = s_pLoadPic->ShowEffectOnce(m_nKind - 1, kFrameDelay);
    runAction(eng::Sequence::create(anim, eng::CallFunc::create([this]() { ReMoveThis(); })));
}

void CEffectOnceSprite::ReMoveThis() {
    removeFromParent(true);
}
