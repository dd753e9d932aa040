/*
 * Builds a partner from a bullet row and its kind's level data, then runs its walking, life and
 * sprint hops. The row, with damage raised by level and bonus, goes into a gun child that fires on
 * its own timers, so nothing here triggers a shot. SetMoveTo stores a target that UpdataMove walks
 * to frame by frame. Damage and healing change m_nHp first and then have SetHp redraw the bar. At
 * zero life a one-shot timer runs UpdataDead, which takes the partner out of the squad and the
 * scene.
 */
#include "squad/NpcNode.h"
#include "squad/StepMove.h"

#include "battle/GameAll.h"
#include "data/GameData.h"
#include "data/Saturate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureAnimation.h"
#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "record/SaveData.h"
#include "squad/NpcControl.h"
#include "squad/PlayerGunNode.h"

#include <cmath>

namespace {

constexpr const char* kNpcArmature[CNpcNode::kKinds] = {"fushou-huojian", "fushou-juji", "fushou-jiqiang",
                                                        "fushou_penhuo", "zhu_dianci"};
constexpr int kNpcBulletRow = 7;

eng::Sprite* FrameSprite(const char* name) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
    if (!frame) {
        eng::LogWarning("partner: no frame %s", name);
        return nullptr;
    }
    return eng::Sprite::createWithSpriteFrame(frame);
}

} // namespace

const char* CNpcNode::ArmatureName(int kind) {
    // The second modulo brings negative kinds into range: -1 % 5 is -1, plus 5 gives 4, while 7
    // gives 2. init folds the kind the same way, so picture and stats agree.
    return kNpcArmature[((kind % kKinds) + kKinds) % kKinds];
}

CNpcNode* CNpcNode::NpcNode(int kind) {
    auto* npc = new CNpcNode();
    npc->init(kind);
    npc->autorelease();
    return npc;
}

bool CNpcNode::init(int kind) {
    m_nKind = ((kind % kKinds) + kKinds) % kKinds;
    CGameData* data = GetGameData();
    sPlayerBulletAtt row{};
    // Kinds 0 to 4 use rows 7 to 11. Past the end of the table the row keeps its zero Speed, and
    // the gun's init then schedules no firing.
    const int rowIndex = kNpcBulletRow + m_nKind;
    if (rowIndex < data->m_nPlayerBulletCount)
        row = data->m_PlayerBullet[rowIndex];
    else
        eng::LogError("partner %d: no bullet row %d; it fires nothing", m_nKind, rowIndex);
    const sLvlNpc& lvl = data->m_LvlNpc[m_nKind];
    const int level = GetSaveData()->NpcLevel(m_nKind);

    // Summed in 64 bits so a high level cannot overflow before the clamp. Base 100, level 10 and 5
    // per level on a row of 20 give 170.
    int damage = SaturateToInt32(int64_t{row.Damage} + lvl.nAttBase + int64_t{level} * lvl.nAttAdd);
    const float p5 = data->GetTypePerAdd(5);
    // The bonus is a fraction of the damage: 200 with 0.1 becomes 220.
    damage = SaturatedFromFloat(static_cast<float>(damage) + static_cast<float>(damage) * p5);
    row.Damage = damage;
    row.DamageMax = damage;
    m_GunAtt = row;

    m_nHpMax = SaturatedLevelled(lvl.nHpBase, level, lvl.nHpAdd);
    m_nHp = m_nHpMax;
    m_fRadius = 25.0f;
    m_fStep = kStep;

    if ((m_pShadow = FrameSprite("Enemy_Shadow.png"))) {
        m_pShadow->setPosition(0.0f, -25.0f);
        addChild(m_pShadow);
    }

    m_pArmature = eng::Armature::create(ArmatureName(m_nKind));
    m_pArmature->setPosition(0.0f, 0.0f);
    addChild(m_pArmature, 5);
    m_pArmature->getAnimation()->playByIndex(0);
    m_pArmature->setScale(0.8f);

    // The gun keeps its own copy of the row, so the damage must be final by this point; a later
    // change to m_GunAtt would not reach it.
    m_pGun = CPlayerGunNode::PlayerGunNode(row, false);
    m_pGun->GameStart();
    addChild(m_pGun);
    m_pGun->setPosition(0.0f, 30.0f);

    if ((m_pHpBg = FrameSprite("GUHpNpcBg.png"))) {
        m_pHpBg->setPosition(0.0f, 52.0f);
        addChild(m_pHpBg);
        if (eng::Sprite* fill = FrameSprite("GUHpNpcUp.png")) {
            m_pHpBar = eng::ProgressTimer::create(fill);
            m_pHpBar->setType(eng::ProgressTimer::Type::Bar);
            // A midpoint on the left edge with change along x only makes the bar shrink towards
            // the left.
            m_pHpBar->setMidpoint(eng::Vec2(0.0f, 0.5f));
            m_pHpBar->setBarChangeRate(eng::Vec2(1.0f, 0.0f));
            const eng::Size bg = m_pHpBg->getContentSize();
            m_pHpBar->setPosition(bg.width * 0.5f, bg.height * 0.5f);
            m_pHpBar->setPercentage(100.0f);
            m_pHpBg->addChild(m_pHpBar);
        }
    }

    schedule(&CNpcNode::UpdataMove, 0.0f);
    return true;
}

void CNpcNode::SetMoveTo(eng::Vec2 target) {
    m_ptTarget = target;
    // The velocity is worked out once, from where the partner stands now; a new call replaces both
    // target and velocity.
    m_ptVelocity = StepVelocity(getPosition(), target, m_fStep);
    m_bMove = true;
}

void CNpcNode::UpdataMove(float) {
    if (!m_bMove) return;
    m_bMove = StepToward(*this, m_ptTarget, m_ptVelocity, m_fStep);
}

bool CNpcNode::BeAttack(int damage) {
    CGameAll* game = PeekGameAll();
    // The life check also keeps a fallen partner from scheduling its removal twice. False means
    // the hit had no effect.
    if ((game && game->IsPlayerGod()) || m_nHp <= 0) return false;
    m_nHp = SaturateToInt32(int64_t{m_nHp} - damage);
    if (m_nHp <= 0) {
        m_nHp = 0;
        // Removal waits for the timer, so the node still exists while the caller that dealt the
        // hit finishes with it.
        scheduleOnce(&CNpcNode::UpdataDead, 0.0f);
    }
    SetHp(m_nHp);
    return true;
}

bool CNpcNode::BeAttackPer(float fraction) {
    // The fraction is of full life, not of what is left: 0.25 of 400 takes 100, whatever the
    // current life.
    return BeAttack(SaturatedFromFloat(static_cast<float>(m_nHpMax) * fraction));
}

void CNpcNode::AddHp(float percent) {
    if (m_nHp <= 0) return; // fallen for good, only waiting for its removal
    // Takes a percentage, unlike BeAttackPer: 25 on a maximum of 400 adds 100. The cap is tested
    // in float, so a huge heal never reaches the int conversion.
    const float healed = static_cast<float>(m_nHp) + static_cast<float>(m_nHpMax) * percent / 100.0f;
    m_nHp = healed >= static_cast<float>(m_nHpMax) ? m_nHpMax : static_cast<int>(healed);
    SetHp(m_nHp);
}

// The argument is ignored and the bar is drawn from m_nHp, so that must be updated before the
// call.
void CNpcNode::SetHp(int) {
    if (!m_pHpBar) return;
    m_pHpBar->setPercentage(m_nHpMax > 0 ? static_cast<float>(m_nHp) / static_cast<float>(m_nHpMax) * 100.0f
                                         : 0.0f);
}

void CNpcNode::UpdataDead(float) {
    unscheduleAllSelectors();
    // The squad is told before removeFromParent, which may drop the last reference and destroy
    // this node.
    if (CNpcControl* squad = PeekNpcControl()) squad->DelNpc(this);
    removeFromParent(true);
}

void CNpcNode::StartSprint(float duration, eng::Vec2 slot, eng::Vec2 seat) {
    stopAllActions();
    // Walking is switched off, or UpdataMove would pull against the actions below.
    m_bMove = false;
    // The shares add up to the whole duration. For 2 s: 0.6 s to the slot, 0.8 s waiting there,
    // since the second move has the same end point, and 0.6 s jumping to the seat.
    runAction(eng::Sequence::create(eng::MoveTo::create(0.3f * duration, slot),
                                    eng::MoveTo::create(0.4f * duration, slot),
                                    eng::JumpTo::create(0.3f * duration, seat, 50.0f, 1),
                                    eng::CallFunc::create([this]() { StartSprintJumpEnd(); })));
}

void CNpcNode::StartSprintJumpEnd() {
    setVisible(false);
    if (m_pGun) m_pGun->setVisible(false);
}

void CNpcNode::EndSprint(float duration, eng::Vec2) {
    // Drops a sprint sequence still running, whose last step would hide the partner again.
    stopAllActions();
    setVisible(true);
    if (m_pGun) m_pGun->setVisible(true);
    m_pArmature->stopAllActions();
    // Only the armature hops, with no net shift, so the node's own position stays free for
    // walking.
    m_pArmature->runAction(eng::JumpBy::create(duration, eng::Vec2(), 50.0f, 1));
}

// Undoes StartSprintJumpEnd without a hop and without touching running actions.
void CNpcNode::SetShow() {
    setVisible(true);
    if (m_pGun) m_pGun->setVisible(true);
}
