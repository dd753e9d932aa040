#include "squad/MenuShowBulletSprite.h"

#include "engine/actions/MoveBy.h"
#include "engine/scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdio>

CMenuShowBulletSprite* CMenuShowBulletSprite::MenuShowBulletSprite(const sPlayerBulletAtt& row) {
    auto* bullet = new CMenuShowBulletSprite();
    char name[32];
    std::snprintf(name, sizeof name, "Bullet%d_1.png", row.ResId + 1);
    bullet->initWithSpriteFrame(eng::SpriteFrameCache::instance().getSpriteFrameByName(name));
    bullet->m_Row = row;
    bullet->autorelease();
    return bullet;
}

void CMenuShowBulletSprite::InitAttribute(const sPlayerBulletAtt& row, float angle) {
    m_Row = row;
    setRotation(angle * 180.0f / 3.1415927f);
    // A row without a speed has no flight: the bullet goes at once.
    const float time = row.Speed > 0.0f ? kFlight / row.Speed : 0.0f;
    runAction(eng::MoveBy::create(time, {std::sin(angle) * kFlight, std::cos(angle) * kFlight}));
    scheduleOnce(&CMenuShowBulletSprite::BulletDead, time);
}

void CMenuShowBulletSprite::BulletDead(float) {
    removeFromParent(true);
}
