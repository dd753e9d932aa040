/*
 * Runs an ordinary enemy from spawn to removal. InitBase builds the picture, life bar and turret
 * from a schedule row and an enemy row, then starts the first move. SetMove and ArriveCallBack
 * hand control to each other leg by leg, while a bomber repeats UpdataBombMove instead. Being shot
 * down and walking away both end in a scheduled EnemyDead, and m_bVanish tells it which happened,
 * so that flag must be set before the timer is armed. Moves read the global map speeds when they
 * start, so a change of speed needs ChangeSpeed to take effect on a leg already under way.
 */
#include "battle/EnemyNode.h"

#include "audio/GameVoice.h"
#include "battle/BattleUiHooks.h"
#include "battle/EffectOnceSprite.h"
#include "battle/EnemyTurret.h"
#include "battle/GameAll.h"
#include "data/GameData.h"
#include "data/Saturate.h"
#include "data/Globals.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/base/Random31.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "squad/DropGoldNode.h"
#include "squad/PlaneBombNode.h"
#include "squad/ItemNode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace {
// The order is part of the data: ArmatureName indexes this table straight from resID, so moving an
// entry changes the look of existing enemy rows.
constexpr const char* kArmature[CEnemyNode::kArmatureKinds] = {
    "shouqiangguai", "huo guai", "chedongzuo", "tanke",  "paota",    "pen guai",
    "zibaoguai",     "jujiguai", "zhishengji", "paota2", "paotaguai"};
// Serves both as the height of one bomber hop and as the furthest it may shift sideways during
// that hop.
constexpr float kBomberStep = 50.0f;

// A sprite of a cached frame, or nullptr when the atlases hold no such frame.
eng::Sprite* FrameSprite(const char* name) {
    eng::SpriteFrame* frame = eng::SpriteFrameCache::instance().getSpriteFrameByName(name);
    return frame ? eng::Sprite::createWithSpriteFrame(frame) : nullptr;
}

// One line per bad table value, however many enemies carry it.
void LogOnce(const char* what, int value) {
    // The pair of message and value is the key, so the same number under another message is still
    // logged. The set lives as long as the program, so a second battle does not repeat the line.
    static std::set<std::pair<std::string, int>> logged;
    if (!logged.insert({what, value}).second) return;
    eng::LogWarning("enemy: %s %d", what, value);
}
} // namespace

// Wraps resID into the table: 1 gives (1 + 10) % 11 = 0, the first entry, and 12 gives 22 % 11 = 0
// again. The second modulo handles negatives, since C++ keeps the sign: -11 gives -1, then +11
// makes it 10.
const char* CEnemyNode::ArmatureName(int resID) {
    int i = ((resID + 10) % kArmatureKinds + kArmatureKinds) % kArmatureKinds;
    return kArmature[i];
}

CEnemyNode* CEnemyNode::EnemyNode(const EnemyBorn& row, const EnemyAtt& enemy, eng::Vec2 offset,
                                  float attack1) {
    auto* node = new CEnemyNode();
    node->autorelease();
    node->InitBase(row, enemy, offset, attack1);
    return node;
}

// Without a parent there is nothing to convert through, so the node's own position is returned as
// it is.
eng::Vec2 CEnemyNode::GetWorldPosition() const {
    eng::Node* parent = getParent();
    return parent ? parent->convertToWorldSpace(getPosition()) : getPosition();
}

// Leaves m_pHpBack and m_pHpBar set even when a frame is missing, by falling back to empty
// sprites, because SetHpPercent and BeAttack use both without a null check.
void CEnemyNode::InitHpBar(const char* back, const char* bar, eng::Vec2 position, int z) {
    m_pHpBack = FrameSprite(back);
    if (!m_pHpBack) {
        LogOnce("life bar frame missing, kind", z);
        m_pHpBack = eng::Sprite::create();
    }
    m_pHpBack->setPosition(position);
    addChild(m_pHpBack, z);
    eng::Sprite* fill = FrameSprite(bar);
    if (!fill) fill = eng::Sprite::create();
    m_pHpBar = eng::ProgressTimer::create(fill);
    m_pHpBar->setType(eng::ProgressTimer::Type::Bar);
    // Midpoint at the left edge and change along x only: the bar empties from right to left.
    m_pHpBar->setMidpoint(eng::Vec2(0.0f, 0.5f));
    m_pHpBar->setBarChangeRate(eng::Vec2(1.0f, 0.0f));
    eng::Size size = m_pHpBack->getContentSize();
    m_pHpBar->setPosition(eng::Vec2(size.width * 0.5f, size.height * 0.5f));
    m_pHpBar->setPercentage(100.0f);
    // The fill is a child of the back, so showing or hiding the back covers both.
    m_pHpBack->addChild(m_pHpBar);
}

void CEnemyNode::SetHpPercent() {
    // A row with no life shows an empty bar rather than dividing by zero.
    float percent = m_nHpMax > 0 ? static_cast<float>(m_nHp) / static_cast<float>(m_nHpMax) * 100.0f : 0.0f;
    m_pHpBar->setPercentage(percent);
}

// Order matters here: the rows are copied and the position set before a move starts, because
// SetMove measures its leg from the current position, and the armature has to exist before it
// because SetMove sets the play rate.
void CEnemyNode::InitBase(const EnemyBorn& row, const EnemyAtt& enemy, eng::Vec2 offset, float attack1) {
    m_fBottom = kBottom;
    m_nMoveIndex = 0;
    // A second leg exists only when MoveTime2 is not zero; the last leg index is then 1.
    m_nMoveLast = row.MoveTime2 != 0.0f ? 1 : 0;
    m_EnemyAtt = enemy;
    m_EnemyBorn = row;
    // The start and both targets shift by the same offset, so members of a group walk parallel
    // paths and keep their formation.
    m_EnemyBorn.star += offset;
    m_EnemyBorn.end1 += offset;
    m_EnemyBorn.end2 += offset;

    InitHpBar("GUHpEnemyBg.png", "GUHpEnemyUp.png", eng::Vec2(0.0f, 20.0f), 60);
    m_pHpBack->setVisible(false);
    m_pShadow = FrameSprite("Enemy_Shadow.png");
    if (m_pShadow) {
        m_pShadow->setPosition(eng::Vec2(0.0f, -static_cast<float>(m_EnemyAtt.ShadowRange)));
        addChild(m_pShadow);
    }
    m_nHp = m_nHpMax = m_EnemyAtt.life;
    m_pTurretLayer = eng::Node::create();
    addChild(m_pTurretLayer, 6);

    int res = m_EnemyAtt.resID;
    // Cage and bomber ids (1001 and 1003) are also below kObstacle (1100), so they have to be
    // picked out before the armed branch tests for that.
    if (res == kCage || res == kBomber) {
        m_pArmature = eng::Armature::create(res == kCage ? "laolong" : "zibaoguai");
        m_bHaveArmature = true;
        addChild(m_pArmature, 5);
        m_pArmature->getAnimation()->playByIndex(0);
        setPosition(m_EnemyBorn.star);
        if (res == kCage) {
            SetMove();
            scheduleOnce(&CEnemyNode::EnemyItemAnime, 1.0f + 4.0f * eng::LooksRandom().uniformf());
        } else {
            UpdataBombMove();
        }
    } else if (res < kObstacle) {
        m_pArmature = eng::Armature::create(ArmatureName(res));
        m_bHaveArmature = true;
        m_pArmature->setScale(0.8f);
        addChild(m_pArmature, 5);
        const MonTurret* turret = GetGameData()->GetMonTurretRow(m_EnemyAtt.turretid);
        if (!turret || m_EnemyAtt.turretid > GetGameData()->m_nMonTurretCount) {
            LogOnce("no turret row (unarmed), turretid", m_EnemyAtt.turretid);
        } else {
            // The turret gets a copy of the row: its damage comes from this enemy's attack, and
            // writing that into the shared table would change other enemies using the same turret.
            MonTurret copy = *turret;
            copy.Bullet.damage = m_EnemyAtt.attack;
            m_pTurret = CEnemyTurret::EnemyTurret(copy, attack1);
            m_pTurretLayer->addChild(m_pTurret, 6);
            m_pTurret->setPosition(copy.Born);
        }
        setPosition(m_EnemyBorn.star);
        SetMove();
    } else {
        setPosition(m_EnemyBorn.star);
        SetMove();
        char name[32];
        std::snprintf(name, sizeof name, "Enemy_Obstacle_%d.png", res - kObstacle);
        m_pObstacle = FrameSprite(name);
        if (m_pObstacle) {
            m_pObstacle->setScale(0.8f);
            addChild(m_pObstacle, 5);
        } else {
            LogOnce("obstacle without a frame, resID", res);
        }
    }
}

// The returned time only feeds the animation rate; how long a leg really takes follows from
// distance and speed.
void CEnemyNode::Leg(eng::Vec2& target, float& speed, float& time) const {
    if (m_nMoveIndex == 0) {
        target = m_EnemyBorn.end1;
        speed = m_EnemyBorn.speed1;
        time = m_EnemyBorn.MoveTime1;
    } else {
        target = m_EnemyBorn.end2;
        speed = m_EnemyBorn.speed2;
        time = m_EnemyBorn.MoveTime2;
    }
}

// Starts the current leg from wherever the node stands now, so it can also be called again in the
// middle of a leg.
void CEnemyNode::SetMove() {
    eng::Vec2 t;
    float s, m;
    Leg(t, s, m);
    eng::Vec2 p = getPosition();
    float b = g_fMapBaseMoveSpeed, v = g_fMapMoveSpeed;
    if (m_bHaveArmature) {
        // Play rate 1 stands for 100 points per second. From y 800 to 500 with m = 3 and b = 50,
        // the length is 800 - (500 - 150) = 450, so 450 / 3 / 100 = 1.5. A travel time of zero
        // keeps rate 1 and avoids the division.
        float scale = m > 0.0f ? std::fabs((p - (t - eng::Vec2(0.0f, b * m))).length() / m / 100.0f) : 1.0f;
        m_pArmature->getAnimation()->setSpeedScale(scale);
        m_pArmature->getAnimation()->playByIndex(0);
    }
    if (s <= 0.0f) {
        // No speed: the leg is over at once.
        ArriveCallBack();
        return;
    }
    float time = (t - p).length() / s;
    // The row's targets assume the base scroll speed, so only the excess is added. With 300 points
    // down at s = 100 the leg takes 3 s; at v = 250 and b = 50 the node goes a further 200 * 3 =
    // 600 down. When v equals b it lands exactly on the target.
    eng::Vec2 by(t.x - p.x, (t.y - p.y) - (v - b) * time);
    runAction(eng::Sequence::create(eng::MoveBy::create(time, by),
                                    eng::CallFunc::create([this]() { ArriveCallBack(); })));
}

// Moves on to the next leg, or retires the enemy without reward once it is below the bottom or out
// of legs. Removal goes through a short timer, so the node is not taken away inside its own
// action's callback.
void CEnemyNode::ArriveCallBack() {
    if (getPositionY() <= m_fBottom) {
        m_bVanish = true;
        scheduleOnce(&CEnemyNode::EnemyDead, 0.01f);
        return;
    }
    ++m_nMoveIndex;
    if (m_nMoveIndex > m_nMoveLast) {
        m_bVanish = true;
        scheduleOnce(&CEnemyNode::EnemyDead, 0.01f);
        return;
    }
    SetMove();
}

// Homes in hop by hop: each hop goes 50 down and up to 50 towards the hero, then the callback aims
// again. A hero 30 to the right gives a step of (30, -50), about 58.3 long, or 0.58 s at speed
// 100. Without a hero it drops straight. The chain ends at the bottom through ArriveCallBack.
void CEnemyNode::UpdataBombMove() {
    if (getPositionY() <= m_fBottom) {
        ArriveCallBack();
        return;
    }
    eng::Vec2 hero;
    float dx = 0.0f;
    if (CGameAll::GetHeroPosition(hero)) dx = std::clamp(hero.x - getPositionX(), -kBomberStep, kBomberStep);
    eng::Vec2 t;
    float s, m;
    Leg(t, s, m);
    if (m_bHaveArmature) {
        float scale = m > 0.0f ? (eng::Vec2(dx, t.y - getPositionY()).length() / m - 50.0f) / 100.0f : 1.0f;
        m_pArmature->getAnimation()->setSpeedScale(scale);
    }
    // Checked before the hop because the duration divides by s.
    if (s <= 0.0f) {
        m_bVanish = true;
        scheduleOnce(&CEnemyNode::EnemyDead, 0.01f);
        return;
    }
    eng::Vec2 step(dx, -kBomberStep);
    runAction(eng::Sequence::create(eng::MoveTo::create(step.length() / s, getPosition() + step),
                                    eng::CallFunc::create([this]() { UpdataBombMove(); })));
}

void CEnemyNode::EnemyItemAnime(float) {
    // Each one-shot timer arms the next with a new random delay, so cages do not move in step. The
    // chain stops when EnemyDead clears the selectors.
    scheduleOnce(&CEnemyNode::EnemyItemAnime, 1.0f + 4.0f * eng::LooksRandom().uniformf());
    if (!m_bHaveArmature) return;
    m_pArmature->getAnimation()->setSpeedScale(1.0f);
    m_pArmature->getAnimation()->playByIndex(0);
}

// The argument is not read; the new speed comes from g_fMapMoveSpeed, which must be set
// beforehand. Stopping the actions also drops the old leg's callback, which would otherwise
// advance the leg index a second time.
void CEnemyNode::ChangeSpeed(float) {
    stopAllActions();
    SetMove();
}

// Called by the turret through OwnerAttack: plays the attack animation and returns to walking
// after d seconds.
void CEnemyNode::SetActAttack(float d) {
    if (!m_bHaveArmature) return;
    m_pArmature->getAnimation()->playByIndex(1);
    scheduleOnce(&CEnemyNode::UpdataActMove, d);
}

void CEnemyNode::UpdataActMove(float) {
    SetActMove();
}

void CEnemyNode::SetActMove() {
    if (m_bHaveArmature) m_pArmature->getAnimation()->playByIndex(0);
}

// Hits on an enemy already at zero are ignored, so death is scheduled once. Damage at or above the
// remaining life gives exactly zero, and the subtraction runs in 64 bits so that a negative damage
// cannot overflow.
void CEnemyNode::BeAttack(int damage) {
    if (m_nHp < 1) return;
    m_nHp = damage >= m_nHp ? 0 : SaturateToInt32(int64_t{m_nHp} - damage);
    if (m_nHp <= 0) {
        m_nHp = 0;
        // A kill that lands in the short wait before vanishing still counts as a kill, with effect
        // and reward.
        m_bVanish = false;
        // Death waits for the scheduler, so the node stays in its layer while the caller is still
        // working with it.
        scheduleOnce(&CEnemyNode::EnemyDead, 0.0f);
    }
    m_pHpBack->setVisible(true);
    SetHpPercent();
}

// The position is read first because the conversion needs the parent, and the removal comes last
// because it may free this node.
void CEnemyNode::EnemyDead(float) {
    unscheduleAllSelectors();
    eng::Vec2 p = GetWorldPosition();
    bool cage = m_EnemyAtt.resID == kCage;
    if (!m_bVanish) {
        CEffectOnceSprite::EffectOnceSprite(m_EnemyAtt.resDead, p, 1.0f);
        GetGameVoice()->ShowMonsterDead();
        if (cage) {
            CDropGoldNode::DropGoldNode(m_EnemyAtt.score, p, m_EnemyAtt.impact, 0);
        } else {
            // Map choice 0 doubles the score, capped at the int limit; choice 1 pays a fifth,
            // rounded down, so 12 gives 2; other choices pay it unchanged. Cages above skip this
            // scaling.
            int amount = m_EnemyAtt.score;
            if (g_nMapChoose == 0)
                amount = SaturateToInt32(int64_t{m_EnemyAtt.score} * 2);
            else if (g_nMapChoose == 1)
                amount = m_EnemyAtt.score / 5;
            CDropGoldNode::DropGoldNode(amount, p, m_EnemyAtt.impact, 1);
        }
        if (eng::GameRandom().uniform() < 0.05) CPlaneBombNode::GetPlaneBombNode();
    }
    // Outside the kill branch on purpose of flow: a cage leaves its item whether it was shot open
    // or vanished.
    if (cage) {
        IBattleUi* ui = GetBattleUi();
        if (p.y > 10.0f && ui && ui->IsTeach(2)) ui->SetNowArrow(p);
        CItemNode::ItemNode(1001, p);
    }
    removeFromParent(true);
}
