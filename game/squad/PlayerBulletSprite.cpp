/*
 * Creates a player bullet in the battle's bullet layer, flies it a fixed distance and removes it.
 * InitAttribute starts the flight together with a timer for its end; AttackTo replaces that timer
 * with one for the next frame. Both ways end in BulletDead.
 */
#include "squad/PlayerBulletSprite.h"
#include "engine/base/Trig.h"

#include "battle/EffectOnceSprite.h"
#include "battle/GameAll.h"
#include "engine/actions/MoveBy.h"
#include "engine/scene/SpriteBatchNode.h"
#include "shell/LoadPic.h"

#include <cmath>

CPlayerBulletSprite* CPlayerBulletSprite::PlayerBulletSprite(const sPlayerBulletAtt& row) {
    CGameAll* game = PeekGameAll();
    eng::SpriteBatchNode* layer = game ? game->GetPlayerBulletLayer() : nullptr;
    if (!layer) return nullptr;
    auto* bullet = new CPlayerBulletSprite();
    eng::SpriteFrame* frame = s_pLoadPic ? s_pLoadPic->GetBulletFrame(row.ResId, 0) : nullptr;
    // A batch draws from one texture, so a frame from another sheet is replaced by an empty
    // rectangle.
    if (frame && frame->getTexture() == layer->getTexture())
        bullet->initWithSpriteFrame(frame);
    else
        bullet->initWithTexture(layer->getTexture(), eng::Rect()); // the gun logged the missing picture
    bullet->autorelease();
    bullet->m_BulletAtt = row;
    layer->addSprite(bullet);
    return bullet;
}

void CPlayerBulletSprite::InitAttribute(const sPlayerBulletAtt& row, float angle) {
    m_BulletAtt = row;
    if (row.Speed <= 0) { // never lands: the gun refuses such rows, this keeps the layer bounded anyway
        scheduleOnce(&CPlayerBulletSprite::BulletDead, 0.0f);
        return;
    }
    // The distance is fixed and Speed sets the time: 500 gives 2 s. Angle 0 flies straight up.
    const float life = 1000.0f / row.Speed;
    runAction(eng::MoveBy::create(life, eng::Vec2(eng::Sin(angle) * 1000.0f, eng::Cos(angle) * 1000.0f)));
    setRotation(angle * 180.0f / 3.1415927f);
    scheduleOnce(&CPlayerBulletSprite::BulletDead, life);
}

void CPlayerBulletSprite::AttackTo() {
    if (m_bAttacked) return;
    m_bAttacked = true;
    unschedule(&CPlayerBulletSprite::BulletDead);
    // Removal is put off so the bullet outlives the pass that reported the hit.
    scheduleOnce(&CPlayerBulletSprite::BulletDead, 0.0f);
    const eng::Vec2 p = convertToWorldSpaceAR(eng::Vec2());
    float scale = 1.0f;
    if (m_BulletAtt.Type == 2) {
        // Splash does half damage, rounded down: 25 gives 12.
        if (CGameAll* game = PeekGameAll()) game->PlayerAttackRange(p, 100.0f, m_BulletAtt.Damage / 2);
        scale = 1.3333334f;
    }
    CEffectOnceSprite::EffectOnceSprite(m_BulletAtt.ResAttack, p, scale);
}

void CPlayerBulletSprite::BulletDead(float) {
    removeFromParent(true);
}
