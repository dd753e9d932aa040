#include "autoplay/AutoCampaign.h"

#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GaUiTeach.h"
#include "battle_ui/GameUi.h"
#include "data/Globals.h"
#include "engine/base/Log.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "menus/MenuGongGao.h"
#include "menus/MenuKaiShi.h"
#include "menus/MenuMeiRi.h"
#include "menus/MenuTitle.h"
#include "record/SaveData.h"
#include "shell/GameScene.h"
#include "shell/MenuScene.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {
// Frames the results stay up before leaving, as a player would look at them.
constexpr int kResultsFrames = 30;
} // namespace

CAutoCampaign::CAutoCampaign(const sAutoSettings& settings, uint64_t seed, CAutoPlayer::Sink sink,
                             LineSink lines, bool startsInMenus)
    : m_nSeed(seed), m_Sink(sink), m_pPlayer(std::make_unique<CAutoPlayer>(settings, seed, std::move(sink))),
      m_Lines(std::move(lines)) {
    if (startsInMenus)
        m_eState = eState::Menus;
    else
        m_Plan.TryGoal(); // already in battle on the first level
}

void CAutoCampaign::Tap(eng::Vec2 p) {
    m_bTapDown = true;
    m_ptTap = p;
    Emit(eReplayKind::TouchBegan, p);
}

// Presses at most one button per call and returns true when it did. The panels are tried in a
// fixed order: announcement, daily reward, start screen. An open panel whose button is missing or
// hidden gives false.
bool CAutoCampaign::FrontDoor() {
    auto open = [](const eng::Node* panel) {
        return panel && panel->isVisible() && panel->getPositionX() == 0.0f;
    };
    auto press = [this](eng::Node* panel, const char* name) {
        auto* w = eng::ui::Helper::seekWidgetByName(panel, name);
        if (!w || !w->isVisible()) return false;
        eng::Size size = w->getContentSize();
        Tap(w->convertToWorldSpace({size.width / 2, size.height / 2}));
        return true;
    };
    if (open(GetMenuGongGao())) return press(GetMenuGongGao(), "Button_guanbi");
    CMenuMeiRi* daily = GetMenuMeiRi();
    if (open(daily)) {
        // If the reward's button cannot be pressed, the close button is tried instead, so the
        // panel does not hold up the way in.
        if (!daily->IsTodayTaken() && press(daily, "Button_lingqu")) return true;
        return press(daily, "Button_guanbi");
    }
    if (open(GetMenuKaiShi())) return press(GetMenuKaiShi(), "Button_kaishi");
    return false;
}

void CAutoCampaign::Emit(eReplayKind kind, eng::Vec2 p) {
    sReplayEvent e;
    e.kind = kind;
    e.id = CAutoPlayer::kTapId;
    e.x = p.x;
    e.y = p.y;
    if (m_Sink) m_Sink(e);
}

// True means this frame is taken and the campaign must not spend yet. A tap pressed on frame 1 is
// released on frame 2, frames 3 to 14 count the 12 cooling frames down, and frame 15 may tap
// again.
bool CAutoCampaign::AnswerTutorial() {
    if (m_bTapDown) {
        // A tap takes two frames: pressed, then released.
        m_bTapDown = false;
        Emit(eReplayKind::TouchEnded, m_ptTap);
        m_nTutorialCool = kTutorialTapFrames;
        return true;
    }
    if (m_nTutorialCool > 0) {
        --m_nTutorialCool;
        return true;
    }
    if (FrontDoor()) return true;
    CGaUiTeach* teach = FindGaUiTeach();
    if (m_bTutorialGone || !g_bTeach || !teach) return false;
    // Not every step opens the layer (the hero's upgrades in the shop wait
    // behind a closed one): its target is tapped all the same, as the walk
    // through the tutorial shows a player where to go.
    const int step = teach->GetNowStep();
    if (step != m_nTutorialStep) {
        m_nTutorialStep = step;
        m_nTutorialTaps = 0;
    }
    // Taps are counted per step and start again when the step changes. With 8 tries allowed, the
    // ninth visit to the same step gives up for the rest of the campaign.
    if (++m_nTutorialTaps > kTutorialTries) {
        // A step no tap answers (the hero's upgrades with too little gold).
        eng::LogError("campaign: the tutorial is stuck at step %d; spending without it", step);
        m_bTutorialGone = true;
        return false;
    }
    Tap(teach->GetTarget(static_cast<char>(step)));
    return true;
}

void CAutoCampaign::Update() {
    if (m_eState == eState::Done) return;
    // Every frame, so the player sees each battle scene come and go.
    m_pPlayer->Update();
    switch (m_eState) {
    case eState::Battle:
        if (m_pPlayer->IsFinished()) BattleOver();
        else if (m_pPlayer->IsStalled()) Summary("stalled");
        break;
    case eState::ToMenus:
        // The results' way back to the menus, once the panel has been seen.
        if (++m_nWait < kResultsFrames) break;
        if (CGameUi* hud = PeekGameUi()) hud->GetJieSuan()->GoBack();
        m_eState = eState::Menus;
        break;
    case eState::Menus: {
        // The tutorial's tap on the level map has started the next battle.
        if (m_bMenusSeen && CGameScene::GetRunning()) {
            if (m_bTapDown) {
                m_bTapDown = false;
                Emit(eReplayKind::TouchEnded, m_ptTap);
            }
            m_nSpent = m_nMenuSpent;
            m_nSpentTotal += m_nSpent;
            const int goal = m_Plan.TryGoal();
            if (g_nMapChoose != goal)
                eng::LogError("campaign: the tutorial started level %d for level %d", g_nMapChoose, goal);
            m_nLevel = g_nMapChoose;
            m_nMoney = GetSaveData()->nMoney;
            m_eState = eState::Battle;
            break;
        }
        CMenuScene* menus = CMenuScene::GetRunning();
        if (!menus || menus->GetLoadingStep() < CMenuScene::kLoadingSteps) break;
        if (!m_bMenusSeen) {
            m_bMenusSeen = true;
            m_nLastMoney = GetSaveData()->nMoney;
            m_nMenuSpent = 0;
            m_nTutorialCool = kTutorialTapFrames;
        }
        // Gold the tutorial's taps spend (the day's reward only adds).
        const int money = GetSaveData()->nMoney;
        if (money < m_nLastMoney) m_nMenuSpent += m_nLastMoney - money;
        m_nLastMoney = money;
        if (AnswerTutorial()) break;
        CAutoSpend::sSpent s = CAutoSpend::Spend();
        m_nSpent = m_nMenuSpent + s.nGold;
        m_nSpentTotal += m_nSpent;
        m_Bought.nWeapon += s.nWeapon;
        m_Bought.nHero += s.nHero;
        m_Bought.nPartner += s.nPartner;
        m_Bought.nSkill += s.nSkill;
        // With nothing left to buy, gold would not help: the level again.
        const bool upgraded = s.nWeapon + s.nHero + s.nPartner > 0 || !CAutoSpend::CanUpgrade();
        Start(m_Plan.Next(upgraded, GetSaveData()->TeachStep() > CGaUiTeach::kLastStep));
        break;
    }
    case eState::Done:
        break;
    }
}

void CAutoCampaign::Start(int level) {
    m_nLevel = level;
    m_nMoney = GetSaveData()->nMoney;
    if (m_Plan.IsGrinding()) {
        ++m_nGrinds;
        m_nLongestGrind = std::max(m_nLongestGrind, m_Plan.GetGrindRun());
    }
    // The level map's way into a battle (the hangar's for the endless mode).
    GetMenuTitle()->InGame(level);
    m_eState = eState::Battle;
}

void CAutoCampaign::BattleOver() {
    const sAutoResult& r = m_pPlayer->GetResult();
    ++m_nBattles;
    m_nFrames += r.nFrames;
    // A battle for gold counts its place in the run of them; "grind" names the
    // level it is played for (0: a battle for the level itself).
    const bool grind = m_Plan.IsGrinding();
    char extra[128];
    std::snprintf(extra, sizeof extra, ",\"attempt\":%d,\"spent\":%d,\"money\":%d,\"grind\":%d",
                  grind ? m_Plan.GetGrindRun() : m_Plan.GetAttempt(), m_nSpent, m_nMoney,
                  grind ? m_Plan.GetGoal() : 0);
    if (m_Lines)
        m_Lines("{" + CAutoPlayer::ResultFields(r, m_nLevel, m_pPlayer->GetSettings().szName, m_nSeed) + extra +
                "}");
    m_nSpent = 0;
    m_Plan.Played(m_nLevel, r.bWon, r.nGold, r.nFrames);
    if (r.bWon && !grind) {
        ++m_nWon;
        m_nStars += r.nStars;
    }
    if (m_Plan.IsDone()) {
        Summary("won");
        return;
    }
    if (m_nBattles >= kMaxBattles) {
        Summary("bounded");
        return;
    }
    m_nWait = 0;
    m_bMenusSeen = false;
    m_eState = eState::ToMenus;
}

void CAutoCampaign::Stop() {
    if (m_eState != eState::Done) Summary("stopped");
}

void CAutoCampaign::Summary(const char* end) {
    m_eState = eState::Done;
    CSaveData* save = GetSaveData();
    int npc[5];
    for (int p = 0; p < 5; ++p)
        npc[p] = save->NpcLevel(p);
    char buf[640];
    std::snprintf(buf, sizeof buf,
                  "{\"campaign\":\"%s\",\"setting\":\"%s\",\"seed\":%" PRIu64
                  ",\"reached\":%d,\"levels_won\":%d,\"battles\":%d,\"battle_bound\":%d,\"grind_battles\":%d,"
                  "\"longest_grind\":%d,\"stars\":%d,\"frames\":%" PRId64 ",\"spent\":%d,\"gold\":%d,\"weapon_level\":%d,\"hero_level\":%d,"
                  "\"partner_levels\":[%d,%d,%d,%d,%d],\"skills\":%d,\"rank\":%d,\"teach_step\":%d}",
                  end, m_pPlayer->GetSettings().szName, m_nSeed, std::min(m_Plan.GetGoal(), kLastLevel), m_nWon,
                  m_nBattles, kMaxBattles, m_nGrinds, m_nLongestGrind, m_nStars, m_nFrames,
                  m_nSpentTotal, save->nMoney, save->GunLevel(save->GunChoose()), save->RoleLevel(save->RoleChoose()),
                  npc[0], npc[1], npc[2], npc[3], npc[4], m_Bought.nSkill, save->RankIndex(), save->TeachStep());
    if (m_Lines) m_Lines(buf);
}
