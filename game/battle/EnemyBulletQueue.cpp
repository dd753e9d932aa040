/*
 * Emits one line of bullets on a timer from its parent turret. InitQueue stores the line's
 * settings, fires the first bullet at once and schedules UpdataInterval for the rest. The queue
 * has to be a child of the turret before InitQueue, because both the firing position and the timer
 * depend on the parent.
 */
#include "battle/EnemyBulletQueue.h"

#include "battle/EnemyBulletSprite.h"
#include "engine/base/Random31.h"
#include "squad/PlayerEffectSprite.h"

#include <cmath>

CEnemyBulletQueue* CEnemyBulletQueue::create() {
    auto* q = new CEnemyBulletQueue();
    q->autorelease();
    return q;
}

void CEnemyBulletQueue::InitQueue(const MonBullet& part, eng::Vec2 spawnPoint, float direction) {
    m_fDirection = direction;
    m_ptSpawn = spawnPoint;
    m_Bullet = part;
    m_nRemain = part.BulletAmount;
    UpdataInterval(0.0f);
    // With a BulletAmount of 0 the call above has already removed the queue, and the parent test
    // then keeps the timer from starting.
    if (getParent()) schedule(&CEnemyBulletQueue::UpdataInterval, part.BulletInterval);
}

void CEnemyBulletQueue::UpdataInterval(float) {
    // Three bullets leave at 0, 1 and 2 intervals; the queue goes at the third.
    if (m_nRemain <= 0) {
        unschedule(&CEnemyBulletQueue::UpdataInterval);
        removeFromParent(true);
        return;
    }
    --m_nRemain;
    eng::Node* turret = getParent();
    if (!turret) return;
    eng::Vec2 p = turret->convertToWorldSpaceAR(eng::Vec2()) + m_ptSpawn;
    int range = m_Bullet.RandomRange;
    if (range > 0) {
        eng::Random31& rnd = eng::GameRandom();
        int span = static_cast<int>(range * 100.0f);
        float half = range * 50.0f;
        // A range of 10 draws 0 to 999, which shifts the point by -5 to 4.99 before the fraction
        // is cut.
        p.x = std::trunc(p.x + (static_cast<float>(rnd.modulo(span)) - half) / 100.0f);
        p.y = std::trunc(p.y + (static_cast<float>(rnd.modulo(span)) - half) / 100.0f);
    }
    CEnemyBulletSprite::EnemyBulletSprite(m_Bullet, m_fDirection, p, 0);
    // At the turret's origin, its bottom-left corner: the flash pictures are drawn
    // shifted by half the turret, so they show on its centre.
    if (CPlayerEffectSprite* flash = CPlayerEffectSprite::PlayerEffectSprite(m_Bullet.PicEffect, eng::Vec2()))
        turret->addChild(flash);
    m_fDirection += m_Bullet.BulletAngle;
}
