/*
 * Runs a battle's enemy schedule, one row at a time. GameStart arms UpdataTime with the first
 * row's delay; an ordinary row spawns its group or bomb plane and arms the timer for the next. A
 * boss row stops that timer: a warning shows, UpdataBossBorn adds the boss, and the schedule waits
 * for BossDeadReStart. m_nRowIndex stays on the boss row meanwhile, because both methods read it.
 * After the last row UpdataGameWin polls until the battle can end as a win.
 */
#include "battle/EnemyControl.h"

#include "audio/GameVoice.h"
#include "battle/BattleUiHooks.h"
#include "battle/BossNode.h"
#include "battle/EnemyNode.h"
#include "squad/PlaneBombNode.h"
#include "battle/GameAll.h"
#include "data/GameData.h"
#include "data/Saturate.h"
#include "data/Globals.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"

#include <cmath>
#include <cstdio>

namespace {
CEnemyControl* s_pEnemyControl = nullptr;

constexpr int kTeamMax = 5;
constexpr float kLayerInterval = 0.1f;
constexpr float kWinInterval = 0.5f;

void RegisterArmature(const char* name) {
    char png[48], plist[48], json[48];
    std::snprintf(png, sizeof png, "act/%s.png", name);
    std::snprintf(plist, sizeof plist, "act/%s.plist", name);
    std::snprintf(json, sizeof json, "act/%s.ExportJson", name);
    eng::ArmatureDataManager::instance().addArmatureFileInfo(png, plist, json);
}

// Saturates, so a large life times a late wave's factor cannot overflow the int.
int Scaled(int value, float factor) {
    return SaturatedFromFloat(static_cast<float>(value) * factor);
}
} // namespace

CEnemyControl* GetEnemyControl() {
    // The new node is autoreleased, so the caller has to attach it to a parent for it to live on.
    if (!s_pEnemyControl) s_pEnemyControl = CEnemyControl::create();
    return s_pEnemyControl;
}

// For callers that must not bring a spawner into being, such as a dying boss.
CEnemyControl* PeekEnemyControl() {
    return s_pEnemyControl;
}

CEnemyControl* CEnemyControl::create() {
    auto* c = new CEnemyControl();
    c->autorelease();
    return c;
}

CEnemyControl::CEnemyControl() {
    // Set before the rest of the constructor, so a lookup made during the setup finds this object
    // and does not create a second one.
    s_pEnemyControl = this;
    m_pEnemyLayer = eng::Node::create();
    addChild(m_pEnemyLayer);
    // Counts as wave 0, which gives factors of 1 in the endless mode too.
    AddEnemyBei();
    RegisterArmature("a_jinggao");
    RegisterArmature("a_xuemu");
    RegisterArmature("Enemy1001");
    RegisterArmature("che");
    char name[16];
    for (int i = 1; i <= 11; ++i) {
        std::snprintf(name, sizeof name, "Enemy%d", i);
        RegisterArmature(name);
    }
    for (int i = 1; i <= 7; ++i) {
        std::snprintf(name, sizeof name, "Boss%d", i);
        RegisterArmature(name);
    }
}

CEnemyControl::~CEnemyControl() {
    m_pEnemyLayer->removeAllChildren(true);
    removeAllChildren(true);
    m_pWarning = nullptr;
    // A newer spawner may have taken the pointer, and it must then keep it.
    if (s_pEnemyControl == this) s_pEnemyControl = nullptr;
}

void CEnemyControl::GameStart() {
    CGameData* data = GetGameData();
    if (data->m_nEnemyBornCount <= 0) {
        eng::LogError("spawner: level %d has no schedule rows; nothing spawns", g_nMapChoose);
        return;
    }
    m_bStarted = true;
    schedule(&CEnemyControl::UpdataTime, data->m_EnemyBorn[0].time);
    schedule(&CEnemyControl::UpdataLayer, kLayerInterval);
}

void CEnemyControl::UpdataTime(float) {
    int c = m_nRowIndex;
    // This is more than a test: for a boss row it also starts the warning and schedules the boss.
    if (IsBossBorn()) {
        m_bBoss = true;
        unschedule(&CEnemyControl::UpdataTime);
        return;
    }
    m_bBoss = false;
    AddEnemyTeam(c);
    // The timer is taken down and set up again because the wait differs from row to row.
    unschedule(&CEnemyControl::UpdataTime);
    float interval = GetGameData()->GetBornInterval(c);
    if (g_bTeach && g_nMapChoose == 1) {
        if (IBattleUi* ui = GetBattleUi()) {
            // Row indexes count from 0, so step 2 is offered with the tenth row. From index 21 on
            // step 4 is offered with each row, and IsTeach itself decides whether it starts.
            if (c == 9)
                ui->IsTeach(2);
            else if (c == 13)
                ui->IsTeach(3);
            else if (c > 20)
                ui->IsTeach(4);
        }
    }
    // An interval of kLastRow or more marks the end of the schedule. The index then stays where it
    // is and the win check takes over from the row timer.
    if (interval >= kLastRow) {
        schedule(&CEnemyControl::UpdataGameWin, kWinInterval);
    } else {
        schedule(&CEnemyControl::UpdataTime, interval);
        ++m_nRowIndex;
    }
}

void CEnemyControl::AddEnemyTeam(int c) {
    CGameData* data = GetGameData();
    if (c < 0 || c >= data->m_nEnemyBornCount) return;
    const EnemyBorn& row = data->m_EnemyBorn[c];
    int m = row.monster, g = row.team;
    if (g > 0) {
        const EnemyTeam* team = data->GetEnemyTeamRow(g);
        const EnemyAtt* enemy = data->GetEnemyAttRow(m);
        if (!team || !enemy) {
            eng::LogWarning("spawner: row %d names group %d / enemy %d with no table row", c, g, m);
            return;
        }
        // The factors go into a copy, as scaling the table row itself would add up from one group
        // to the next.
        EnemyAtt copy = *enemy;
        float attack = m_fAttackBei, life = m_fLifeBei;
        // A level with its own row uses that row's factors in place of the wave's; level 1 reads
        // index 0.
        if (g_nMapChoose > 0 && g_nMapChoose <= CGameData::kMapEnemyAddMax) {
            attack = data->m_MapEnemyAdd[g_nMapChoose - 1].attack;
            life = data->m_MapEnemyAdd[g_nMapChoose - 1].hp;
        }
        copy.attack = Scaled(copy.attack, attack);
        copy.life = Scaled(copy.life, life);
        int n = team->amount < kTeamMax ? team->amount : kTeamMax;
        for (int i = 0; i < n; ++i) {
            // The first member gets no offset and the others trail by multiples of the spacing: 0,
            // 1, 2 and so on, up to kTeamMax members.
            eng::Vec2 offset = team->space * static_cast<float>(i);
            m_pEnemyLayer->addChild(CEnemyNode::EnemyNode(row, copy, offset, row.attack1));
        }
    } else if (m != 0) {
        // A row without a group sends a bomb plane when its enemy is one; nothing else spawns.
        const EnemyAtt* enemy = data->GetEnemyAttRow(m);
        // Called for its effect, so the returned node is not used.
        if (enemy && enemy->resID == CEnemyNode::kPlane) CPlaneBombNode::GetPlaneBombNode();
    }
}

bool CEnemyControl::IsBossBorn() {
    CGameData* data = GetGameData();
    int c = m_nRowIndex;
    // Monster numbers above 10000 are bosses; the range test comes first because it guards the
    // table read.
    if (c < 0 || c >= data->m_nEnemyBornCount || data->m_EnemyBorn[c].monster <= 10000) return false;
    // Ends a running sprint before the boss arrives.
    GetGameAll()->SetBuff(CGameAll::kBuffSprint, false);
    // One warning per battle, shown again for every boss.
    if (!m_pWarning) {
        m_pWarning = eng::Armature::create("jinggaoxin");
        m_pWarning->setPosition(eng::Vec2(240.0f, 600.0f));
        addChild(m_pWarning, 5);
    }
    m_pWarning->setVisible(true);
    m_pWarning->getAnimation()->playByIndex(0);
    // UpdataBossBorn hides the warning again after this delay.
    scheduleOnce(&CEnemyControl::UpdataBossBorn, kBossWarning);
    GetGameVoice()->ShowItemSound(11);
    return true;
}

void CEnemyControl::UpdataBossBorn(float) {
    unschedule(&CEnemyControl::UpdataBossBorn);
    if (m_pWarning) m_pWarning->setVisible(false);
    CGameData* data = GetGameData();
    const EnemyBorn& row = data->m_EnemyBorn[m_nRowIndex];
    const sBossAtt* boss = data->GetBossRow(row.monster);
    // Boss numbers start at 10001, which is index 0, so with three bosses 10003 is the last one
    // accepted.
    if (!boss || row.monster - 10001 >= data->m_nBossCount) {
        eng::LogError("spawner: boss %d is not in the boss table; the schedule goes on", row.monster);
        // Carries on as if the boss had died; with the row timer stopped, nothing else would
        // restart the schedule.
        BossDeadReStart();
        return;
    }
    sBossAtt copy = *boss;
    // Every phase takes the endless mode's factors, as the first does.
    for (sBossPhase& phase : copy.phase) {
        // On a numbered level both factors are 1, so the boss keeps its table values there.
        phase.life = Scaled(phase.life, m_fLifeBei);
        phase.attack = Scaled(phase.attack, m_fAttackBei);
    }
    m_pEnemyLayer->addChild(CBossNode::BossNode(row, copy));
}

// Picks the schedule up from the boss's own row: that row's interval sets the wait before the next
// one, and the index moves on here because UpdataTime returned early without doing so.
void CEnemyControl::BossDeadReStart() {
    float interval = GetGameData()->GetBornInterval(m_nRowIndex);
    if (interval >= kLastRow) {
        // The boss was the last row: the win check starts now.
        schedule(&CEnemyControl::UpdataGameWin, kWinInterval);
    } else {
        schedule(&CEnemyControl::UpdataTime, interval);
        ++m_nRowIndex;
    }
    // Each boss row passed raises the wave, so the endless mode gets harder from here.
    AddEnemyBei();
}

void CEnemyControl::AddEnemyBei() {
    // Endless waves 0, 1 and 2 give attack factors 1, 3 and 5 and life factors 1, 7 and 13.
    int k = m_nWave++;
    if (g_nMapChoose > 0) {
        m_fAttackBei = 1.0f;
        m_fLifeBei = 1.0f;
    } else {
        m_fAttackBei = static_cast<float>(2 * k + 1);
        m_fLifeBei = static_cast<float>(6 * k + 1);
    }
}

void CEnemyControl::UpdataLayer(float) {
    // Enemies lower on the screen are drawn in front: y 300 gets order 900, y 700 gets 500. The
    // order is renewed on a timer because the enemies move.
    for (const auto& child : m_pEnemyLayer->getChildren())
        m_pEnemyLayer->reorderChild(child.get(), 1200 - static_cast<int>(child->getPositionY()));
}

void CEnemyControl::ChangeMapSpeed(float speed) {
    for (const auto& child : m_pEnemyLayer->getChildren()) {
        // The cast relies on this layer holding nothing but CEnemyNode objects, so other nodes
        // must be added elsewhere.
        auto* enemy = static_cast<CEnemyNode*>(child.get());
        // Bosses keep their own speed and are affected just by the time scale below.
        if (enemy->GetBornRow().monster <= 10000) enemy->ChangeSpeed(speed);
    }
    // The scale belongs to the director's scheduler, so it reaches beyond the enemies. Twice the
    // base speed gives 2, and the base speed itself restores 1.
    eng::Director::getInstance()->getScheduler().setTimeScale(speed / g_fMapBaseMoveSpeed);
}

void CEnemyControl::UpdataGameWin(float) {
    CGameAll* all = GetGameAll();
    // Leaves the timer running while stars remain, so the check repeats half a second later.
    if (all->IsHaveStar()) return;
    // Stopped before the panel opens, so the win is reported once.
    unschedule(&CEnemyControl::UpdataGameWin);
    all->PauseGame(true);
    if (IBattleUi* ui = GetBattleUi()) ui->OpenJieSuan(true);
}
