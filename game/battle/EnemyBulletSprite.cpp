/*
 * Creates enemy bullets in the battle's bullet layer and times their removal. The factory picks a
 * frame, attaches the sprite and hands over to InitAttribute, which sets the hit box and starts
 * either a straight flight or a timed stand. Both the end of that time and a hit through AttackTo
 * lead to BulletDead, so the two share one scheduled selector.
 */
#include "battle/EnemyBulletSprite.h"
#include "engine/base/Trig.h"

#include "battle/GameAll.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteBatchNode.h"
#include "shell/LoadPic.h"

#include <algorithm>
#include <bitset>
#include <cmath>

namespace {
// Slot 0 is shared by the picture numbers outside the valid range, so those are logged once
// between them.
std::bitset<CLoadPic::kMonBulletKinds + 1> s_missingLogged;

void LogMissing(int pic) {
    int slot = (pic >= 1 && pic <= CLoadPic::kMonBulletKinds) ? pic : 0;
    if (s_missingLogged.test(slot)) return;
    s_missingLogged.set(slot);
    eng::LogWarning("enemy bullet picture %d has no frame; the bullet flies unseen", pic);
}
} // namespace

float CEnemyBulletSprite::s_fMostHalfExtent = 0.0f;

// moveSpeed must not be 0, as it is the divisor; InitAttribute handles speeds of 0 and below
// before calling this.
float CEnemyBulletSprite::FlightTime(int moveSpeed) {
    // Whole seconds as the table means them (300 gives 3 s); a speed above 950
    // would give 0 and the bullet would vanish where it was fired.
    int t = static_cast<int>(kFlight) / moveSpeed;
    return static_cast<float>(t < 1 ? 1 : t);
}

CEnemyBulletSprite* CEnemyBulletSprite::EnemyBulletSprite(const MonBullet& part, float direction,
                                                          eng::Vec2 position, char) {
    CGameAll* all = PeekGameAll();
    if (!all || !s_pLoadPic) return nullptr;
    // Pic counts from 1, the frame lookup from 0.
    eng::SpriteFrame* frame = s_pLoadPic->GetMonBulletFrame(part.Pic - 1, 0);
    bool seen = frame != nullptr;
    if (!seen) {
        LogMissing(part.Pic);
        // Any frame of the layer's atlas lets the hidden bullet live in the batch.
        frame = s_pLoadPic->GetMonBulletFrame(0, 0);
        if (!frame) return nullptr;
    }
    auto* bullet = new CEnemyBulletSprite();
    bullet->autorelease();
    bullet->initWithSpriteFrame(frame);
    bullet->setVisible(seen);
    all->GetEnemyBulletLayer()->addChild(bullet);
    if (!bullet->getParent()) return nullptr;
    bullet->setPosition(position);
    bullet->InitAttribute(part, direction);
    return bullet;
}

void CEnemyBulletSprite::InitAttribute(const MonBullet& part, float a) {
    m_nPic = part.Pic;
    m_nDamage = part.damage;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    m_Bullet = part;
    // A Wide of 0 means a round bullet, whose half sizes stay 0 even if High is set.
    m_bRect = part.Wide != 0;
    m_fWidth = static_cast<float>(part.Wide);
    m_fHeight = static_cast<float>(part.High);
    m_fHalfWidth = m_bRect ? std::fabs(m_fWidth) * 0.5f : 0.0f;
    m_fHalfHeight = m_bRect ? std::fabs(m_fHeight) * 0.5f : 0.0f;
    // This bound grows and is not lowered when a large bullet leaves, so it stays valid for the
    // bullets still flying.
    s_fMostHalfExtent = std::max(s_fMostHalfExtent, std::max(m_fHalfWidth, m_fHalfHeight));
    m_nSpeed = part.MoveSpeed;
    // A standing bullet returns here, without a move, animation or heading.
    if (m_nSpeed <= 0) {
        scheduleOnce(&CEnemyBulletSprite::BulletDead, part.DeadTime);
        return;
    }
    float t = FlightTime(m_nSpeed);
    // Sine on x and cosine on y make 0 point straight up. The distance is fixed, so the whole
    // seconds set the real pace: speed 300 flies 3 s at about 317 points a second.
    runAction(eng::MoveBy::create(t, eng::Vec2(eng::Sin(a) * kFlight, eng::Cos(a) * kFlight)));
    // A hidden bullet (no picture) flies without its animation.
    if (isVisible()) runAction(eng::RepeatForever::create(s_pLoadPic->ShowMonBullet(m_nPic - 1)));
    m_fHeading = a * 180.0f / 3.1415927f;
    setRotation(m_fHeading);
    // Uses the same time as the move, so the bullet goes as its flight ends.
    scheduleOnce(&CEnemyBulletSprite::BulletDead, t);
}

void CEnemyBulletSprite::AttackTo() {
    if (m_bSpent) return;
    m_bSpent = true;
    // The flight's own timer uses this selector, so it is cancelled before the short one is set.
    unschedule(&CEnemyBulletSprite::BulletDead);
    scheduleOnce(&CEnemyBulletSprite::BulletDead, 0.01f);
}

void CEnemyBulletSprite::BulletDead(float) {
    unscheduleAllSelectors();
    removeFromParent(true);
}
