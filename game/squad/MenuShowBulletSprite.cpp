#include "squad/MenuShowBulletSprite.h"

#include "engine/scene/SpriteFrameCache.h"
#include "engine/sched/Scheduler.h"

#include <algorithm>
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
    // A row without a speed has no flight: the bullet goes with the next frame.
    m_fTime = row.Speed > 0.0f ? kFlight / row.Speed : 0.0f;
    m_ptDelta = {std::sin(angle) * kFlight, std::cos(angle) * kFlight};
    m_ptStart = m_ptPrevious = getPosition();
    m_dElapsed = 0;
    m_bFlying = true;
}

bool CMenuShowBulletSprite::UpdataFly(float dt) {
    if (!m_bFlying) return false;
    m_dElapsed += dt;
    // The end of the flight comes before its last step, as a timer's call comes
    // before the actions of the same frame.
    if (m_dElapsed + eng::kTimeEpsilon >= m_fTime) {
        BulletDead(static_cast<float>(m_dElapsed));
        return false;
    }
    const float t = std::clamp(static_cast<float>(m_dElapsed / m_fTime), 0.0f, 1.0f);
    // Whoever else moved the bullet keeps that offset.
    m_ptStart += getPosition() - m_ptPrevious;
    const eng::Vec2 p = m_ptStart + m_ptDelta * t;
    setPosition(p);
    m_ptPrevious = p;
    return true;
}

void CMenuShowBulletSprite::BulletDead(float) {
    m_bFlying = false;
    // The preview holds its bullets; leaving the batch frees nothing.
    removeFromParent(false);
}
