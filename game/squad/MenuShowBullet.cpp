/*
 * Builds a weapon preview from one bullet row and, for the types that fire, runs it from a single
 * per-frame timer. init chooses the look by row.Type: types 0 to 2 and 7 schedule UpdataShow,
 * while flame, laser and beams are built once and need no timer here. A volley or a finished aim
 * goes through StartBurst, whose burst gets this preview to fire through FireBullet. Bursts and
 * bullets stay in two pools and are taken again once idle. Bullets are placed in world
 * coordinates, so UpdataLinePos has to run after every move of the preview or its panels.
 */
#include "squad/MenuShowBullet.h"

#include "engine/actions/RepeatForever.h"
#include "engine/anim/Animate.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "shell/LoadPic.h"
#include "squad/MenuShowBulletNode.h"
#include "squad/MenuShowBulletSprite.h"
#include "engine/sched/Scheduler.h"

#include <cmath>
#include <cstdio>

namespace {
constexpr const char* kHeroArmature[5] = {"zhu_meiguo", "zhu_jirou", "zhu_paoxiao", "zhu_meinv", "zhu_jixie"};
}

CMenuShowBullet* CMenuShowBullet::MenuShowBullet(int value, sPlayerBulletAtt row, bool withHero) {
    auto* preview = new CMenuShowBullet();
    preview->init(value, row, withHero);
    preview->autorelease();
    return preview;
}

CMenuShowBullet::~CMenuShowBullet() = default;

bool CMenuShowBullet::init(int value, const sPlayerBulletAtt& row, bool withHero) {
    m_nValue = value;
    if (withHero) {
        // The double remainder keeps the index within 0..4 for negative values too: -1 gives 4,
        // where a plain % would give -1.
        const int hero = ((value % 5) + 5) % 5;
        m_pHero = eng::Armature::create(kHeroArmature[hero]);
        m_pHero->setPosition(0.0f, 0.0f);
        m_pHero->setScale(1.0f);
        m_pHero->getAnimation()->playByIndex(0);
        addChild(m_pHero, 5);
    }
    m_Row = row;
    m_Lines = InitBulletNormal(row);
    m_pBulletBatch = eng::SpriteBatchNode::create("plist/Bullet.pvr.ccz", kBatchCapacity);
    addChild(m_pBulletBatch, 2);
    m_pEffectBatch = eng::SpriteBatchNode::create("plist/EffectOnce.pvr.ccz", kBatchCapacity);
    addChild(m_pEffectBatch, 2);

    switch (row.Type) {
    case 0:
    case 1:
    case 2:
        m_bAttack = true;
        schedule(&CMenuShowBullet::UpdataShow, 0.0f);
        break;
    case 3:
        m_pFire = eng::ParticleSystem::create("Particle/penhuo1.plist");
        if (m_pFire) {
            m_pFire->setPositionType(eng::ParticleSystem::PositionType::Relative);
            // The emitter file's own blending, as in battle.
            m_pFire->setAnchorPoint({0.5f, 0.0f});
            m_pFire->setPosition(0.0f, 0.0f);
            addChild(m_pFire);
        }
        break;
    case 4:
        // Segments 15 points apart make one unbroken column, the last of the 50 at height 735.
        for (int i = 0; i < kLaserSegments; ++i) {
            eng::Sprite* segment = eng::Sprite::createWithSpriteFrameName("Bullet2_1.png");
            segment->setPosition(0.0f, 15.0f * i);
            m_pBulletBatch->addChild(segment);
        }
        break;
    case 5:
    case 6:
        // Type 5 stacks all 25 segments in one column up to height 768. Type 6 deals them left and
        // right, two to a row, so k = 3 lands at (10, 32) and the beams reach only 384.
        for (int k = 0; k < kBeamSegments; ++k) {
            char name[32];
            // ResId counts from 0 and the frame names from 1, so ResId 4 uses Bullet5_1.png.
            std::snprintf(name, sizeof name, "Bullet%d_1.png", row.ResId + 1);
            eng::Sprite* segment = eng::Sprite::createWithSpriteFrameName(name);
            if (eng::Animate* look = GetLoadPic()->ShowBullet(row.ResId))
                segment->runAction(eng::RepeatForever::create(look));
            // Type 6 interleaves two beams side by side.
            if (row.Type == 5)
                segment->setPosition(0.0f, 32.0f * k);
            else
                segment->setPosition(k % 2 == 0 ? -10.0f : 10.0f, 32.0f * (k / 2));
            m_pBulletBatch->addChild(segment);
        }
        break;
    case 7:
        m_pSight = eng::SpriteBatchNode::create("plist/Enemy.pvr.ccz", kBatchCapacity);
        m_pSight->setAnchorPoint({0.5f, 0.0f});
        for (int k = 0; k < kSightSegments; ++k) {
            eng::Sprite* dash = eng::Sprite::createWithSpriteFrameName("Enemy_Other_RedLine.png");
            dash->setAnchorPoint({0.5f, 0.0f});
            dash->setPosition(0.0f, 35.0f * k);
            m_pSight->addChild(dash);
        }
        // The sight line stays hidden until the first aim, one Interval after the start.
        m_pSight->setVisible(false);
        addChild(m_pSight);
        m_bAttack = true;
        schedule(&CMenuShowBullet::UpdataShow, 0.0f);
        break;
    default:
        break; // nothing to show
    }
    return true;
}

void CMenuShowBullet::SetPos(eng::Vec2 position) {
    setPosition(position);
    UpdataLinePos();
}

void CMenuShowBullet::UpdataLinePos() {
    switch (m_Row.Type) {
    case 0:
    case 1:
    case 2:
    case 7: {
        // Minus the preview's world position, and undoing any scale of the panels
        // above, so a bullet placed at a world position shows there.
        const eng::Vec2 origin = convertToWorldSpace({0.0f, 0.0f});
        // One unit of the preview, measured in the world, is the combined scale of everything
        // above it. Under a panel at 0.5 the batch gets scale 2, which cancels it; a scale of zero
        // falls back to 1 to avoid the division.
        const float scale = (convertToWorldSpace({1.0f, 0.0f}) - origin).length();
        m_pBulletBatch->setScale(scale > 0.0f ? 1.0f / scale : 1.0f);
        m_pBulletBatch->setPosition(convertToNodeSpace({0.0f, 0.0f}));
    } break;
    // The other types hang their pictures at fixed places in the preview and move along with it.
    default:
        break;
    }
}

void CMenuShowBullet::UpdataAttack(float) {
    for (int i = 0; i < m_Lines.nLineAmount; ++i)
        StartBurst(m_Lines.ptOffset[i], m_Lines.fAngle[i]);
}

void CMenuShowBullet::StartBurst(eng::Vec2 offset, float angle) {
    CMenuShowBulletNode* burst = nullptr;
    // The first idle burst is taken again; the pool grows only when all are still running, so it
    // settles at the largest number ever needed at once.
    for (auto& b : m_vBursts)
        if (!b->IsRunning()) {
            burst = b.get();
            break;
        }
    if (!burst) {
        m_vBursts.emplace_back(CMenuShowBulletNode::create());
        burst = m_vBursts.back().get();
    }
    burst->InitQueue(m_Row, offset, angle, this);
}

void CMenuShowBullet::FireBullet(eng::Vec2 worldPosition, float angle) {
    if (!m_pBulletBatch) return;
    CMenuShowBulletSprite* bullet = nullptr;
    for (auto& b : m_vBullets)
        if (!b->IsFlying()) {
            bullet = b.get();
            break;
        }
    if (!bullet) {
        m_vBullets.emplace_back(CMenuShowBulletSprite::MenuShowBulletSprite(m_Row));
        bullet = m_vBullets.back().get();
    }
    // The batch undoes the preview's position and scale, so a world position can be set here as it
    // is.
    bullet->setPosition(worldPosition);
    bullet->InitAttribute(m_Row, angle);
    // Last in the batch, drawn over the older bullets as a new sprite would be.
    m_pBulletBatch->addChild(bullet);
}

void CMenuShowBullet::UpdataShow(float dt) {
    // Same order as separate timers and actions would give: what was started in
    // an earlier frame moves on; what starts now counts from the next frame.
    for (auto& b : m_vBullets)
        b->UpdataFly(dt);
    // Bursts step after the bullets, so a bullet fired in this pass does not move before the next
    // frame.
    for (auto& b : m_vBursts)
        b->UpdataQueue(dt);
    if (m_bAttack) {
        m_dAttackElapsed += dt;
        // The small tolerance keeps rounding in the summed frame times from delaying a volley by a
        // frame.
        if (m_dAttackElapsed + eng::kTimeEpsilon >= m_Row.Interval) {
            const float callDt = static_cast<float>(m_dAttackElapsed);
            // The overshoot is dropped, not carried over, so a long frame fires one volley and
            // never several to catch up.
            m_dAttackElapsed = 0;
            if (m_Row.Type == 7)
                UpdataJujiAim(callDt);
            else
                UpdataAttack(callDt);
        }
    }
    // An aim started just above is skipped in its first frame, as that frame's dt passed before
    // the aim began.
    if (m_bAiming && !m_bAimFresh) {
        m_dAimElapsed += dt;
        if (m_dAimElapsed + eng::kTimeEpsilon >= kAimTime)
            UpdataJujiSend(static_cast<float>(m_dAimElapsed));
        else
            UpdataJujiAim2(dt);
    }
    m_bAimFresh = false;
}

void CMenuShowBullet::Aim() {    const eng::Vec2 from = convertToWorldSpace({0.0f, 0.0f});
    const eng::Vec2 target = from + eng::Vec2{0.0f, kAimDistance};
    // With x before y, atan2 measures from straight up, clockwise, the same way as the line
    // table's angles; a target straight above gives 0.
    m_fAimAngle = std::atan2(target.x - from.x, target.y - from.y);
    if (m_pSight) m_pSight->setRotation(m_fAimAngle * 180.0f / 3.1415927f);
}

void CMenuShowBullet::UpdataJujiAim(float) {
    Aim();
    if (m_pSight) m_pSight->setVisible(true);
    // An aim already waiting keeps its time.
    if (!m_bAiming) {
        // With an Interval shorter than kAimTime, restarting the wait on each aim would put the
        // shot off forever.
        m_bAiming = true;
        m_bAimFresh = true;
        m_dAimElapsed = 0;
    }
}

void CMenuShowBullet::UpdataJujiAim2(float) {
    Aim();
}

void CMenuShowBullet::UpdataJujiSend(float) {
    m_bAiming = false;
    if (m_pSight) m_pSight->setVisible(false);
    // The shot leaves from the gun itself at the angle of the latest Aim; the line table is not
    // used for type 7.
    StartBurst({0.0f, 0.0f}, m_fAimAngle);
}
