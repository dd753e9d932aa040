/*
 * Turns a bullet row into a working weapon: init picks the pictures and timers for the row's Type,
 * and the timers do the rest. Bullet types spawn burst nodes, flame and laser damage a rectangle
 * above the gun, and the beam and sniper types aim through FindTarget. FindTarget keeps the lock
 * in m_nTargetId, which the drawing, damage and aiming callbacks share. A sniper shot passes from
 * UpdataJujiAim through UpdataJujiAim2 to UpdataJujiSend, with the angle handed on in m_fAimAngle.
 */
#include "squad/PlayerGunNode.h"
#include "engine/base/Trig.h"

#include "audio/GameVoice.h"
#include "battle/GameAll.h"
#include "engine/actions/RepeatForever.h"
#include "engine/base/Log.h"
#include "engine/render/AssetPath.h"
#include "engine/render/Plist.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "shell/LoadPic.h"
#include "squad/PlayerBulletNode.h"

#include <cmath>

namespace {

constexpr float kRadToDeg = 180.0f / 3.1415927f;
// Shared by every gun. Timers keep running while it is set; the firing callbacks just return. The
// beam is still drawn, and a sniper shot already being aimed still goes off.
bool s_bHoldFire = false;
constexpr const char* kFireFile = "Particle/penhuo1.plist";

// The flame's emitter definition, read on first use; nullptr while it cannot be read.
const eng::PlistValue* FireDefinition() {
    static eng::PlistValue s_fire;
    static bool s_bLoaded = false;
    if (s_bLoaded) return &s_fire;
    std::string text, error;
    if (!eng::ReadAssetText(kFireFile, text)) return nullptr;
    if (!eng::PlistValue::parse(text, s_fire, error) || !s_fire.isDict()) {
        eng::LogError("flame: %s is malformed: %s", kFireFile, error.c_str());
        // Clears whatever a failed parse left behind. The loaded flag stays unset, so the next
        // call reads the file again.
        s_fire = eng::PlistValue();
        return nullptr;
    }
    s_bLoaded = true;
    return &s_fire;
}

// The emitter comes back autoreleased, so a caller that wants to keep it must add it to a node at
// once. One that fails to initialise is deleted directly, because it has not been autoreleased
// yet.
eng::ParticleSystem* CreateFire() {
    const eng::PlistValue* definition = FireDefinition();
    if (!definition) return nullptr;
    auto* fire = new eng::ParticleSystem();
    if (!fire->initWithDictionary(*definition, eng::DirectoryOf(kFireFile))) {
        delete fire;
        return nullptr;
    }
    fire->autorelease();
    return fire;
}

// The cubic curve of the beam: leaves the gun straight up and bends onto d.
eng::Vec2 EleCurve(eng::Vec2 d, float s) {
    // The curve starts at the gun, the zero point, so its first term drops out. For d = (100, 200)
    // the control points are (0, 100) and (75, 200), and s = 0.5 gives about (40.6, 137.5):
    // already high but less than halfway across.
    const eng::Vec2 p1(0.0f, 0.5f * d.y);
    const eng::Vec2 p2(0.75f * d.x, d.y);
    const float u = 1.0f - s;
    return p1 * (3.0f * u * u * s) + p2 * (3.0f * u * s * s) + d * (s * s * s);
}

} // namespace

CPlayerGunNode* CPlayerGunNode::PlayerGunNode(const sPlayerBulletAtt& row, bool) {
    auto* gun = new CPlayerGunNode();
    // The result of init is not looked at: a refused row still yields a valid node, only one
    // without firing timers.
    gun->init(row);
    gun->autorelease();
    return gun;
}

bool CPlayerGunNode::init(const sPlayerBulletAtt& row) {
    m_BulletAtt = row;
    m_Lines = InitBulletNormal(row);
    m_pBatch = eng::SpriteBatchNode::create("plist/Bullet.pvr.ccz", 29);
    if (m_pBatch) addChild(m_pBatch, 2);
    m_nTargetId = 0;

    // Only these types send out bullets that need a Speed; flame, laser and beam rows may leave it
    // at zero. The check comes before any timer is scheduled.
    const bool firesBullets =
        row.Type == 0 || row.Type == 1 || row.Type == 2 || row.Type == 8 || row.Type == 7;
    if (firesBullets && row.Speed <= 0) {
        // Its bullets would never reach the end of their flight.
        eng::LogError("bullet %d: Speed %g; this gun fires nothing", row.id, row.Speed);
        return false;
    }
    switch (row.Type) {
    case 0:
    case 1:
    case 2:
    case 8:
        CheckBulletPictures();
        schedule(&CPlayerGunNode::UpdataAttack, row.Interval);
        break;
    case 3:
        InitFire();
        schedule(&CPlayerGunNode::UpdataFire, row.Interval);
        break;
    case 4:
        InitLaser();
        schedule(&CPlayerGunNode::UpdataLaser, row.Interval);
        break;
    case 5:
    case 6:
        InitEle();
        // Damage follows the row's Interval while drawing has its own 0.02 s tick, so the beam
        // tracks its target smoothly however slowly it hurts.
        schedule(&CPlayerGunNode::UpdataDamageEle, row.Interval);
        schedule(&CPlayerGunNode::UpdataEle, kEleTick);
        break;
    case 7:
        CheckBulletPictures();
        InitJuji();
        schedule(&CPlayerGunNode::UpdataJujiAim, row.Interval);
        break;
    default:
        break;
    }
    return true;
}

void CPlayerGunNode::CheckBulletPictures() const {
    CLoadPic* pics = s_pLoadPic;
    if (!pics || !pics->GetBulletFrame(m_BulletAtt.ResId, 0))
        eng::LogWarning("bullet %d: no frame for ResId %d; its bullets are not drawn", m_BulletAtt.id,
                        m_BulletAtt.ResId);
    // ResSend counts from one and the effect frames from zero, so ResSend 3 looks up index 2.
    if (!pics || !pics->GetEffectFrame(m_BulletAtt.ResSend - 1, 0))
        eng::LogWarning("bullet %d: no frame for ResSend %d; no muzzle flash", m_BulletAtt.id,
                        m_BulletAtt.ResSend);
}

eng::Vec2 CPlayerGunNode::WorldPos() const {
    return convertToWorldSpace(eng::Vec2());
}

void CPlayerGunNode::SetHoldFire(bool hold) {
    s_bHoldFire = hold;
}

bool CPlayerGunNode::LoadFire() {
    return CreateFire() != nullptr; // the emitter goes at the frame's end, its texture stays cached
}

// Only starts the firing sound for this Type; the weapon's timers have been running since init.
void CPlayerGunNode::GameStart() {
    if (CGameVoice* voice = GetGameVoice()) voice->ShowPlayerAttack(m_BulletAtt.Type, true);
}

void CPlayerGunNode::InitFire() {
    // The size is set before the emitter is made, because UpdataFire uses it for damage even when
    // no particles can be shown.
    m_sizeBeam = eng::Size(70.0f, 300.0f);
    m_fHalfWidth = m_sizeBeam.width * 0.5f;
    m_pFire = CreateFire();
    if (!m_pFire) {
        eng::LogWarning("bullet %d: no flame particles; the flame still burns", m_BulletAtt.id);
        return;
    }
    m_pFire->setPositionType(eng::ParticleSystem::PositionType::Relative);
    // The emitter file's own blending (normal): added light vanishes on snow and pale roads.
    m_pFire->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    m_pFire->setPosition(eng::Vec2());
    addChild(m_pFire);
}

void CPlayerGunNode::InitLaser() {
    // This is the size of one segment. Its width is also the width of the damage column, so it is
    // set before the picture check can return.
    m_sizeBeam = eng::Size(16.0f, 16.0f);
    m_fHalfWidth = m_sizeBeam.width * 0.5f;
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName("Bullet2_1.png");
    if (!frame || !m_pBatch) {
        eng::LogWarning("bullet %d: no frame Bullet2_1.png; the laser is not drawn", m_BulletAtt.id);
        return;
    }
    for (int i = 0; i < kLaserSegments; ++i) {
        m_pLaser[i] = eng::Sprite::createWithSpriteFrame(frame);
        // Segments sit one point closer than their height, so they overlap without gaps: 15 points
        // apart, the last of the 50 at 735.
        m_pLaser[i]->setPosition(0.0f, (m_sizeBeam.height - 1.0f) * static_cast<float>(i));
        m_pBatch->addSprite(m_pLaser[i]);
    }
}

void CPlayerGunNode::InitEle() {
    // A stand-by size; the real one is read from the first segment once the picture is found.
    m_sizeEle = eng::Size(16.0f, 16.0f);
    CLoadPic* pics = s_pLoadPic;
    // Indexes from zero, which is why the warning below prints one more.
    const int glowKind = m_BulletAtt.Type == 5 ? 10 : 11;
    if (eng::SpriteFrame* glow = pics ? pics->GetEffectFrame(glowKind, 0) : nullptr) {
        m_pEleEnd = eng::Sprite::createWithSpriteFrame(glow);
        addChild(m_pEleEnd, 3);
        if (eng::Animate* anim = pics->ShowEffectOnce(glowKind, 0.1f))
            m_pEleEnd->runAction(eng::RepeatForever::create(anim));
    } else {
        eng::LogWarning("bullet %d: no frame for beam glow %d", m_BulletAtt.id, glowKind + 1);
    }
    // The beam's picture comes from the row's id, not from ResId as with bullets: id 6 uses
    // picture 5.
    const int picture = m_BulletAtt.id - 1;
    eng::SpriteFrame* segment = pics ? pics->GetBulletFrame(picture, 0) : nullptr;
    // Segments go into the gun's batch, which draws from a single texture. On this return m_pEle
    // stays null, so its users must test each entry; damage does not depend on the pictures.
    if (!segment || !m_pBatch || segment->getTexture() != m_pBatch->getTexture()) {
        eng::LogWarning("bullet %d: no frame for beam picture %d; the beam is not drawn", m_BulletAtt.id,
                        m_BulletAtt.id);
        return;
    }
    for (int k = 0; k < kEleSegments; ++k) {
        m_pEle[k] = eng::Sprite::createWithSpriteFrame(segment);
        // Holds only until the first UpdataEle, which places every segment anew.
        m_pEle[k]->setPosition(0.0f, 32.0f * static_cast<float>(k));
        m_pBatch->addSprite(m_pEle[k]);
        if (eng::Animate* anim = pics->ShowBullet(picture))
            m_pEle[k]->runAction(eng::RepeatForever::create(anim));
    }
    m_sizeEle = m_pEle[0]->getContentSize();
}

void CPlayerGunNode::InitJuji() {
    // The dashes share one parent, so aiming turns and shows the whole line through this node. If
    // it cannot be created the pointer stays null and the gun aims without a line.
    m_pSightLine = eng::SpriteBatchNode::create("plist/Enemy.pvr.ccz", 29);
    if (!m_pSightLine) return;
    m_pSightLine->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
    m_pSightLine->setVisible(false);
    addChild(m_pSightLine);
    eng::SpriteFrame* frame =
        eng::SpriteFrameCache::instance().getSpriteFrameByName("Enemy_Other_RedLine.png");
    if (!frame) {
        eng::LogWarning("bullet %d: no frame Enemy_Other_RedLine.png; the sight line is not drawn",
                        m_BulletAtt.id);
        return;
    }
    for (int k = 0; k < kSightSegments; ++k) {
        eng::Sprite* dash = eng::Sprite::createWithSpriteFrame(frame);
        dash->setAnchorPoint(eng::Vec2(0.5f, 0.0f));
        // Dashes start 35 points apart, the last of the 25 at 840.
        dash->setPosition(0.0f, 35.0f * static_cast<float>(k));
        m_pSightLine->addSprite(dash);
    }
}

// The zero point means no target, so callers compare with it before using the result. A locked
// enemy is asked for first and a new one is sought only when that fails, which keeps the weapon
// from hopping between enemies at similar distances.
eng::Vec2 CPlayerGunNode::FindTarget() {
    CGameAll* game = PeekGameAll();
    if (!game) return eng::Vec2();
    const eng::Vec2 p = WorldPos();
    const eng::Vec2 zero;
    eng::Vec2 result;
    if (m_nTargetId != 0) {
        result = game->FineEnemyHave(m_nTargetId, p, true);
        if (!(result == zero)) return result;
        m_nTargetId = 0; // lost: below the gun or gone
    }
    m_nTargetId = game->FineNearest(p, true);
    // The search gives only a number; this second lookup turns it into a position. If that fails
    // the lock is cleared, so a nonzero id goes with a position found in this call.
    result = game->FineEnemyHave(m_nTargetId, p, true);
    if (result == zero) m_nTargetId = 0;
    return result;
}

void CPlayerGunNode::UpdataAttack(float) {
    if (s_bHoldFire) return;
    for (int i = 0; i < m_Lines.nLineAmount; ++i) {
        CPlayerBulletNode* burst = CPlayerBulletNode::create();
        // The burst must be a child of the gun before InitQueue, which fires its first bullet at
        // once.
        addChild(burst);
        burst->InitQueue(m_BulletAtt, m_Lines.ptOffset[i], m_Lines.fAngle[i]);
    }
}

void CPlayerGunNode::UpdataFire(float) {
    if (s_bHoldFire) return;
    CGameAll* game = PeekGameAll();
    if (!game) return;
    const eng::Vec2 p = WorldPos();
    // The rectangle starts at the gun and reaches upwards: a gun at (200, 100) burns x from 165 to
    // 235 and y from 100 to 400.
    game->PlayerAttackRange(eng::Rect(p.x - m_fHalfWidth, p.y, m_sizeBeam.width, m_sizeBeam.height),
                            m_BulletAtt.Damage);
}

void CPlayerGunNode::UpdataLaser(float) {
    if (s_bHoldFire) return;
    CGameAll* game = PeekGameAll();
    if (!game) return;
    const eng::Vec2 p = WorldPos();
    // The height is given here because m_sizeBeam holds a single segment. A gun at x = 200 hits
    // from 192 to 208.
    game->PlayerAttackRange(eng::Rect(p.x - m_fHalfWidth, p.y, m_sizeBeam.width, 800.0f), m_BulletAtt.Damage);
}

void CPlayerGunNode::UpdataEle(float) {
    const eng::Vec2 t = FindTarget();
    // With no target the segments form a straight column and the glow is parked far from the gun
    // instead of being hidden.
    if (t == eng::Vec2()) {
        for (int k = 0; k < kEleSegments; ++k) {
            if (!m_pEle[k]) continue;
            m_pEle[k]->setPosition(0.0f, static_cast<float>(k) * (m_sizeEle.height - 1.0f));
            m_pEle[k]->setRotation(0.0f);
        }
        if (m_pEleEnd) m_pEleEnd->setPosition(999.0f, 999.0f);
        return;
    }
    // A difference of world positions is used as a local one, which holds only while neither the
    // gun nor its parents are rotated or scaled.
    const eng::Vec2 d = t - WorldPos();
    if (m_pEleEnd) m_pEleEnd->setPosition(d);
    eng::Vec2 previous;
    for (int k = 0; k < kEleSegments; ++k) {
        // The steps run from 0 to 0.96, so the last segment stops just short of the target, where
        // the glow sits.
        const eng::Vec2 b = EleCurve(d, 0.04f * static_cast<float>(k));
        if (m_pEle[k]) {
            m_pEle[k]->setPosition(b);
            // Each segment points along the step from the one before. With x passed first the
            // angle is measured clockwise from straight up: a step of (10, 10) gives 45 degrees.
            m_pEle[k]->setRotation(eng::Atan2(b.x - previous.x, b.y - previous.y) * kRadToDeg);
        }
        previous = b;
    }
}

void CPlayerGunNode::UpdataDamageEle(float) {
    if (s_bHoldFire) return;
    // Called for its effect on m_nTargetId as much as for the position: it renews the lock, so the
    // damage below goes to an enemy just looked up.
    const eng::Vec2 t = FindTarget();
    if (t == eng::Vec2()) return;
    if (CGameAll* game = PeekGameAll()) game->AttackEnemyById(m_nTargetId, m_BulletAtt.Damage);
}

void CPlayerGunNode::UpdataJujiAim(float) {
    if (s_bHoldFire) return;
    const eng::Vec2 t = FindTarget();
    // Without a target nothing is started; the next Interval tick tries again.
    if (t == eng::Vec2()) return;
    const eng::Vec2 p = WorldPos();
    m_fAimAngle = eng::Atan2(t.x - p.x, t.y - p.y);
    if (m_pSightLine) {
        m_pSightLine->setRotation(m_fAimAngle * kRadToDeg);
        m_pSightLine->setVisible(true);
    }
    // From here two timers run side by side: one fires after half a second, the other follows the
    // target every frame until then.
    scheduleOnce(&CPlayerGunNode::UpdataJujiSend, kAimTime);
    schedule(&CPlayerGunNode::UpdataJujiAim2, 0.0f);
}

void CPlayerGunNode::UpdataJujiAim2(float) {
    const eng::Vec2 t = FindTarget();
    if (t == eng::Vec2()) return; // lost: the line keeps its last angle, and so does the shot
    const eng::Vec2 p = WorldPos();
    m_fAimAngle = eng::Atan2(t.x - p.x, t.y - p.y);
    if (m_pSightLine) m_pSightLine->setRotation(m_fAimAngle * kRadToDeg);
}

void CPlayerGunNode::UpdataJujiSend(float) {
    unschedule(&CPlayerGunNode::UpdataJujiSend);
    // Tracking stops before the shot, so m_fAimAngle is final and the hidden line is no longer
    // turned.
    unschedule(&CPlayerGunNode::UpdataJujiAim2);
    if (m_pSightLine) m_pSightLine->setVisible(false);
    CPlayerBulletNode* burst = CPlayerBulletNode::create();
    addChild(burst);
    // A single line from the gun's own position at the aimed angle; m_Lines plays no part for this
    // type.
    burst->InitQueue(m_BulletAtt, eng::Vec2(), m_fAimAngle);
}
