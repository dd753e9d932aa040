/*
 * Builds a sprite from the effect's first frame, then queues the animation and a removal callback
 * as one sequence, so nobody has to track its end.
 */
#include "squad/PlayerEffectSprite.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/Sequence.h"
#include "shell/LoadPic.h"

CPlayerEffectSprite* CPlayerEffectSprite::PlayerEffectSprite(int n, eng::Vec2 position) {
    auto* sprite = new CPlayerEffectSprite();
    if (!sprite->init(n, position)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool CPlayerEffectSprite::init(int n, eng::Vec2 position) {
    CLoadPic* pics = s_pLoadPic;
    // n is one-based and the lookup zero-based: effect 1 reads index 0.
    eng::SpriteFrame* first = pics ? pics->GetEffectFrame(n - 1, 0) : nullptr;
    if (!first || !initWithSpriteFrame(first)) return false;
    setPosition(position);
    // A null animation fails init, since nothing would ever remove the sprite.
    eng::Animate* once = pics->ShowEffectOnce(n - 1, 0.1f);
    if (!once) return false;
    runAction(eng::Sequence::create(once, eng::CallFunc::create([this]() { ReMoveThis(); })));
    return true;
}

void CPlayerEffectSprite::ReMoveThis() {
    removeFromParent(true);
}
