/*
 * Turns one turret row into timed attacks. InitAttribute picks the first timer by kind, and from
 * there the callbacks arm one another: fixed and aimed turrets go from UpdataStartSend to repeated
 * UpdataAttack volleys, the sniper from aiming to its shot, and the laser from glow to beam to
 * end. Bullets leave through SetLineOne, which gives each line its own queue. Angles are in
 * radians measured clockwise from straight up, so x uses the sine and y the cosine, and they
 * become degrees only for setRotation.
 */
#include "battle/EnemyTurret.h"
#include "engine/base/Trig.h"

#include "battle/EnemyBulletQueue.h"
#include "battle/EnemyNode.h"
#include "battle/GameAll.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Log.h"
#include "engine/scene/SpriteBatchNode.h"
#include "shell/LoadPic.h"

#include <cmath>

namespace {
constexpr float kPi = 3.1415927f;
// Time between the red line appearing and the shot; the angle is already fixed by then, so this is
// what the hero has to step aside.
constexpr float kSniperDelay = 0.5f;
constexpr float kLaserGlow = 1.0f;
constexpr float kDegToRad = kPi / 180.0f;
} // namespace

CEnemyTurret* CEnemyTurret::EnemyTurret(const MonTurret& record, float volleyInterval) {
    auto* turret = new CEnemyTurret();
    turret->autorelease();
    if (!turret->initWithSpriteFrameName("Turret1_2.png"))
        eng::LogWarning("turret: frame Turret1_2.png missing");
    // The record has to be stored before InitAttribute, which reads its kind, intervals and
    // pictures.
    turret->m_Record = record;
    turret->InitAttribute(volleyInterval);
    return turret;
}

// Types outside the known kinds count as fixed, so such a row still fires at its SendAngle.
int CEnemyTurret::GetKind() const {
    switch (m_Record.Type) {
    case kAimed:
    case kSniper:
    case kLaser:
        return m_Record.Type;
    default:
        return kFixed;
    }
}

void CEnemyTurret::InitAttribute(float volleyInterval) {
    m_fAngleOffset = 0.0f;
    m_nAngleStep = 0;
    m_bLaser = false;
    // Only the volleys started in UpdataStartSend use this interval; the sniper and laser cycles
    // repeat at StartBulletInterval.
    m_fInterval = volleyInterval > 0.0f ? volleyInterval : m_Record.Bullet.BigInterval;
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    const MonBullet& b = m_Record.Bullet;
    // How long the owner holds its attack animation: 5 bullets 0.2 s apart give 5 * 0.2 + 0.5 =
    // 1.5 s.
    m_fAttackTime = static_cast<float>(b.BulletAmount) * b.BulletInterval + 0.5f;
    m_fMuzzle = getContentSize().height * 0.5f;
    // The aiming line and the beam hang from the centre: the shot leaves from there
    // and the beam hurts a strip centred on it.
    eng::Vec2 centre = getAnchorPointInPoints();
    switch (GetKind()) {
    case kSniper: {
        // The line is optional: without the atlas the sniper still aims and fires, which is why
        // the later steps test the pointer.
        m_pAimLine = eng::SpriteBatchNode::create("plist/Enemy.pvr.ccz");
        if (m_pAimLine) {
            m_pAimLine->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
            m_pAimLine->setPosition(centre);
            m_pAimLine->setVisible(false);
            for (int i = 0; i < kRedLines; ++i) {
                eng::Sprite* dash = eng::Sprite::createWithSpriteFrameName("Enemy_Other_RedLine.png");
                if (!dash) break;
                dash->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
                // Dashes stack upwards from the turret's centre, the last of the 25 starting at 24
                // * 37 = 888, so rotating the batch swings the whole line.
                dash->setPosition(eng::Vec2(0.0f, kRedLineStep * static_cast<float>(i)));
                m_pAimLine->addChild(dash);
            }
            addChild(m_pAimLine);
        }
        schedule(&CEnemyTurret::UpdataJujiAim, b.StartBulletInterval);
        break;
    }
    case kLaser: {
        // The row's picture numbers are lowered by one for the loader, here and for the beam.
        if (eng::SpriteFrame* glow = s_pLoadPic ? s_pLoadPic->GetEffectFrame(b.PicEffect - 1, 0) : nullptr) {
            // At the origin, like the muzzle flashes: its picture is drawn for that place.
            m_pGlow = eng::Sprite::createWithSpriteFrame(glow);
            m_pGlow->setVisible(false);
            m_pGlow->runAction(eng::RepeatForever::create(s_pLoadPic->ShowEffectOnce(b.PicEffect - 1, 0.1f)));
            addChild(m_pGlow);
        } else {
            eng::LogWarning("laser turret %d: glow kind %d has no frame", m_Record.id, b.PicEffect);
        }
        if (eng::SpriteFrame* beam = s_pLoadPic ? s_pLoadPic->GetMonBulletFrame(b.Pic - 1, 0) : nullptr) {
            m_pBeam = eng::Sprite::createWithSpriteFrame(beam);
            // Anchored at its top edge, so the beam hangs down from the centre and scaling
            // lengthens it downwards.
            m_pBeam->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
            m_pBeam->setPosition(centre);
            // Drawn at the size that hurts.
            eng::Size size = m_pBeam->getContentSize();
            // A row High of 600 over a picture 300 tall gives a scale of 2. Zero sizes keep the
            // picture's own scale and avoid a division by zero.
            if (size.height > 0.0f && b.High > 0)
                m_pBeam->setScaleY(static_cast<float>(b.High) / size.height);
            if (size.width > 0.0f && b.Wide > 0) m_pBeam->setScaleX(static_cast<float>(b.Wide) / size.width);
            m_pBeam->runAction(eng::RepeatForever::create(s_pLoadPic->ShowMonBullet(b.Pic - 1)));
            m_pBeam->setVisible(false);
            addChild(m_pBeam);
        } else {
            eng::LogWarning("laser turret %d: beam picture %d has no frame", m_Record.id, b.Pic);
        }
        schedule(&CEnemyTurret::UpdataLaserAim, b.StartBulletInterval);
        break;
    }
    default:
        scheduleOnce(&CEnemyTurret::UpdataStartSend, b.StartBulletInterval);
        break;
    }
}

// Relies on the nesting built by the enemy: turret, turret layer, enemy. With another parent chain
// the cast gives nullptr and OwnerAttack does nothing.
CEnemyNode* CEnemyTurret::Owner() const {
    eng::Node* layer = getParent();
    return layer ? dynamic_cast<CEnemyNode*>(layer->getParent()) : nullptr;
}

void CEnemyTurret::OwnerAttack() {
    if (CEnemyNode* owner = Owner()) owner->SetActAttack(m_fAttackTime);
}

// A hero 100 to the right and 100 below gives atan2(100, -100), three quarters of pi or 135
// degrees: down and to the right.
float CEnemyTurret::AimAtHero() const {
    eng::Vec2 hero;
    if (!CGameAll::GetHeroPosition(hero)) return kPi;
    eng::Vec2 t = convertToWorldSpaceAR(eng::Vec2());
    return eng::Atan2(hero.x - t.x, hero.y - t.y);
}

void CEnemyTurret::UpdataStartSend(float) {
    // The first volley goes out at once, since the repeating timer would wait a full interval. An
    // interval of zero or less means no volleys, though an aimed turret still turns.
    if (m_fInterval > 0.0f) {
        UpdataAttack(0.0f);
        schedule(&CEnemyTurret::UpdataAttack, m_fInterval);
    }
    if (GetKind() == kAimed) scheduleUpdate();
    OwnerAttack();
}

void CEnemyTurret::update(float) {
    // Faces the hero every frame.
    float parentRotation = getParent() ? getParent()->getRotation() : 0.0f;
    // The parent's rotation is taken off because the child's own adds to it; the sum then points
    // at the hero.
    setRotation(AimAtHero() * 180.0f / kPi - parentRotation);
}

void CEnemyTurret::UpdataAttack(float) {
    OwnerAttack();
    float d = GetKind() == kAimed ? AimAtHero() : m_Record.SendAngle;
    // Rotating volleys turn each next volley by LineAngle, LineAngTimes times.
    if (m_Record.LineAngle != 0.0f) {
        // With LineAngle 10 and LineAngTimes 3 the volleys turn by 0, 10, 20 and 30 degrees, then
        // start again at 0. The offset is added in SetLineOne, so the muzzle point below stays on
        // the unturned direction.
        m_fAngleOffset = m_Record.LineAngle * kDegToRad * static_cast<float>(m_nAngleStep);
        if (++m_nAngleStep > m_Record.LineAngTimes) m_nAngleStep = 0;
    }
    eng::Vec2 m(eng::Sin(d) * m_fMuzzle, eng::Cos(d) * m_fMuzzle);
    // A LineType other than 0 or 1 fires nothing.
    if (m_Record.LineType == 0)
        SendLine(m, d);
    else if (m_Record.LineType == 1)
        SendScatter(m, d);
}

void CEnemyTurret::SetLineOne(eng::Vec2 spawn, float direction) {
    CEnemyBulletQueue* line = CEnemyBulletQueue::create();
    addChild(line);
    line->setPosition(eng::Vec2());
    line->InitQueue(m_Record.Bullet, spawn, direction + m_fAngleOffset);
}

// With LineHalf 2, AngleChange 20 and no LineOffset, five lines leave at 0, 20 and 40 points to
// either side; with a LineOffset there is no middle line and four leave at 10 and 30.
void CEnemyTurret::SendLine(eng::Vec2 m, float d) {
    LayParallel(m_Record, m, d, [this](eng::Vec2 spawn, float dir) { SetLineOne(spawn, dir); });
}

// Here AngleChange is an angle in radians: with LineHalf 1 and 0.2 the lines go at d, d + 0.2 and
// d - 0.2, or with a LineOffset at d + 0.1 and d - 0.1.
void CEnemyTurret::SendScatter(eng::Vec2 m, float d) {
    LayFan(m_Record, m, d, [this](eng::Vec2 spawn, float dir) { SetLineOne(spawn, dir); });
}

void CEnemyTurret::UpdataJujiAim(float) {
    // Kept for UpdataJujiSend, so the shot follows the line shown and not the hero's later
    // position.
    m_fAimAngle = AimAtHero();
    if (m_pAimLine) {
        m_pAimLine->setRotation(m_fAimAngle * 180.0f / kPi);
        m_pAimLine->setVisible(true);
    }
    scheduleOnce(&CEnemyTurret::UpdataJujiSend, kSniperDelay);
}

void CEnemyTurret::UpdataJujiSend(float) {
    if (m_pAimLine) m_pAimLine->setVisible(false);
    OwnerAttack();
    SetLineOne(eng::Vec2(), m_fAimAngle);
}

void CEnemyTurret::UpdataLaserAim(float) {
    if (m_pGlow) m_pGlow->setVisible(true);
    scheduleOnce(&CEnemyTurret::UpdataLaserSend, kLaserGlow);
}

void CEnemyTurret::UpdataLaserSend(float) {
    if (m_pGlow) m_pGlow->setVisible(false);
    if (m_pBeam) m_pBeam->setVisible(true);
    // Beam picture and damage flag start together, but SetLaserAtt can clear the flag early while
    // the picture stays until UpdataLaserEnd.
    m_bLaser = true;
    scheduleOnce(&CEnemyTurret::UpdataLaserEnd, m_Record.Bullet.DeadTime);
}

void CEnemyTurret::UpdataLaserEnd(float) {
    m_bLaser = false;
    if (m_pBeam) m_pBeam->setVisible(false);
}

// Tests position only; whether the beam is live is a separate question for IsLaserActive. Half of
// r widens the strip on each side: a turret at (240, 700) with Wide 40, High 600 and r 20 covers x
// from 210 to 270 and y from 90 to 710.
bool CEnemyTurret::IsLaserImpat(eng::Vec2 p, float r) const {
    eng::Vec2 t = convertToWorldSpaceAR(eng::Vec2());
    float w = static_cast<float>(m_Record.Bullet.Wide);
    float l = static_cast<float>(m_Record.Bullet.High);
    float x = t.x - (r + w) * 0.5f;
    float y = (t.y - l * 0.5f) - (r + l) * 0.5f;
    return p.x >= x && p.x <= x + r + w && p.y >= y && p.y <= y + r + l;
}
