/*
 * Builds a boss from its schedule row and table record, then runs it through its phases. BeAttack
 * empties the life bar and calls SetDead, which either loads the next phase or marks the boss dead
 * and schedules EnemyDead. That last step pays the reward, wakes the spawner and removes the node.
 * m_nPhase selects the record used by LoadPhase, and m_bDead shuts out further hits once the last
 * phase has fallen.
 */
#include "battle/BossNode.h"

#include "battle/EffectOnceSprite.h"
#include "battle/EnemyControl.h"
#include "battle/EnemyTurret.h"
#include "data/GameData.h"
#include "data/Saturate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "squad/DropGoldNode.h"

namespace {
constexpr const char* kBossArmature[7] = {"boss",     "boss2",    "feiji",   "jiqiren1",
                                          "jiqiren2", "jiqiren3", "jiqiren4"};
} // namespace

const char* CBossNode::BossArmatureName(int resID) {
    if (resID >= 1 && resID <= 7) return kBossArmature[resID - 1];
    eng::LogWarning("boss: resID %d has no armature; using \"boss\"", resID);
    return kBossArmature[0];
}

CBossNode* CBossNode::BossNode(const EnemyBorn& row, const sBossAtt& record) {
    auto* boss = new CBossNode();
    boss->autorelease();
    boss->InitAttribute(row, record);
    return boss;
}

void CBossNode::InitAttribute(const EnemyBorn& row, const sBossAtt& record) {
    m_nPhase = 0;
    m_bDead = false;
    m_EnemyBorn = row;
    m_BossAtt = record;
    m_bBoss = true;
    const sBossPhase& first = m_BossAtt.phase[0];
    // The hit tests read the radius where an enemy keeps its impact.
    m_EnemyAtt = EnemyAtt{};
    // Later phases replace the life and turrets but leave these first-phase values in place.
    m_EnemyAtt.resID = first.resID;
    m_EnemyAtt.impact = kRadius;
    m_EnemyAtt.attack = first.attack;
    m_EnemyAtt.life = first.life;
    m_EnemyAtt.score = first.score;
    m_EnemyAtt.gold = first.gold;

    m_pArmature = eng::Armature::create(BossArmatureName(first.resID));
    addChild(m_pArmature);
    m_bHaveArmature = true;
    m_pArmature->getAnimation()->playByIndex(0);
    m_pTurretLayer = eng::Node::create();
    addChild(m_pTurretLayer, 6);
    InitHpBar("GUHpBossBg.png", "GUHpBossUp.png", eng::Vec2(0.0f, -200.0f), 6);
    // Needs the turret layer and the life bar made above, since it fills both.
    LoadPhase();

    setPosition(m_EnemyBorn.star);
    // The sway starts from the callback so that it does not compete with the entry move for the
    // position.
    runAction(eng::Sequence::create(eng::MoveTo::create(m_EnemyBorn.MoveTime1, m_EnemyBorn.end1),
                                    eng::CallFunc::create([this]() { StartSway(); })));
}

void CBossNode::StartSway() {
    // end2 supplies just the height; the boss swings between x 100 and 380, 2.5 s each way.
    eng::Vec2 left(100.0f, m_EnemyBorn.end2.y), right(380.0f, m_EnemyBorn.end2.y);
    runAction(eng::RepeatForever::create(
        eng::Sequence::create(eng::MoveTo::create(kSwayTime, left), eng::MoveTo::create(kSwayTime, right))));
}

int CBossNode::GetTurretCount() const {
    return static_cast<int>(m_pTurretLayer->getChildrenCount());
}

void CBossNode::LoadPhase() {
    const sBossPhase& phase = m_BossAtt.phase[m_nPhase];
    m_pTurretLayer->removeAllChildren(true);
    int amount = phase.TurretAmount < kTurretMax ? phase.TurretAmount : kTurretMax;
    CGameData* data = GetGameData();
    for (int i = 0; i < amount; ++i) {
        int id = phase.turretId[i];
        const MonTurret* row = data->GetMonTurretRow(id);
        // Ids count from 1, so an id equal to the count is still the last valid row.
        if (!row || id > data->m_nMonTurretCount) {
            eng::LogWarning("boss %d: turret %d has no row", m_BossAtt.bossID, id);
            continue;
        }
        // The damage is set on a copy, so the shared table row keeps its own value for other
        // users.
        MonTurret copy = *row;
        copy.Bullet.damage = phase.attack;
        CEnemyTurret* turret = CEnemyTurret::EnemyTurret(copy, copy.Bullet.BigInterval);
        m_pTurretLayer->addChild(turret);
        turret->setPosition(copy.Born);
    }
    m_nHp = m_nHpMax = phase.life;
    SetHpPercent();
}

void CBossNode::BeAttack(int damage) {
    if (m_bDead) return;
    // The 64-bit subtraction with saturation keeps a negative damage from overflowing. Damage
    // beyond the remaining life is dropped and does not carry into the next phase.
    m_nHp = damage >= m_nHp ? 0 : SaturateToInt32(int64_t{m_nHp} - damage);
    if (m_nHp <= 0) {
        m_nHp = 0;
        // Marks this as a kill, so EnemyDead shows the explosion and drops the reward.
        m_bVanish = false;
        SetDead();
    }
    SetHpPercent();
}

void CBossNode::SetDead() {
    if (m_bDead) return;
    ++m_nPhase;
    if (m_nPhase < m_BossAtt.PhaseAmount && m_nPhase < 3) {
        LoadPhase();
        return;
    }
    // Steps back from the count to the last index: with three phases, 3 becomes 2.
    m_nPhase = m_BossAtt.PhaseAmount > 0 ? m_BossAtt.PhaseAmount - 1 : 0;
    m_bDead = true;
    // Removal is left to the scheduler, so the node is still in place while BeAttack finishes.
    scheduleOnce(&CEnemyNode::EnemyDead, 0.0f);
}

void CBossNode::EnemyDead(float) {
    unscheduleAllSelectors();
    eng::Vec2 p = GetWorldPosition();
    if (!m_bVanish) {
        CEffectOnceSprite::EffectOnceSprite(2, p, 1.0f);
        int last = m_BossAtt.PhaseAmount > 0 ? m_BossAtt.PhaseAmount - 1 : 0;
        // Phases past index 2 are not loaded, so a record with four phases still pays from the
        // third.
        if (last > 2) last = 2;
        CDropGoldNode::DropGoldNode(m_BossAtt.phase[last].score, p, kRadius, 2);
    }
    // Peek does not create a spawner when none exists.
    if (CEnemyControl* spawner = PeekEnemyControl()) spawner->BossDeadReStart();
    // Comes last, because leaving the parent can release this node.
    removeFromParent(true);
}
