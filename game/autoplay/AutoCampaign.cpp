#include "autoplay/AutoCampaign.h"

#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GameUi.h"
#include "engine/base/Log.h"
#include "menus/MenuTitle.h"
#include "record/SaveData.h"
#include "shell/GameScene.h"
#include "shell/MenuScene.h"

#include <cinttypes>
#include <cstdio>

namespace {
// Frames the results stay up before leaving, as a player would look at them.
constexpr int kResultsFrames = 30;
} // namespace

CAutoCampaign::CAutoCampaign(const sAutoSettings& settings, uint64_t seed, CAutoPlayer::Sink sink,
                             LineSink lines)
    : m_nSeed(seed), m_pPlayer(std::make_unique<CAutoPlayer>(settings, seed, std::move(sink))),
      m_Lines(std::move(lines)) {}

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
        CMenuScene* menus = CMenuScene::GetRunning();
        if (!menus || menus->GetLoadingStep() < CMenuScene::kLoadingSteps) break;
        CAutoSpend::sSpent s = CAutoSpend::Spend();
        m_nSpent = s.nGold;
        m_nSpentTotal += s.nGold;
        m_Bought.nWeapon += s.nWeapon;
        m_Bought.nHero += s.nHero;
        m_Bought.nPartner += s.nPartner;
        m_Bought.nSkill += s.nSkill;
        // The level map's way into a battle.
        GetMenuTitle()->InGame(m_nLevel);
        m_eState = eState::Battle;
        break;
    }
    case eState::Done:
        break;
    }
}

void CAutoCampaign::BattleOver() {
    const sAutoResult& r = m_pPlayer->GetResult();
    ++m_nBattles;
    m_nFrames += r.nFrames;
    char extra[64];
    std::snprintf(extra, sizeof extra, ",\"attempt\":%d,\"spent\":%d", m_nAttempt, m_nSpent);
    if (m_Lines)
        m_Lines("{" + CAutoPlayer::ResultFields(r, m_nLevel, m_pPlayer->GetSettings().szName, m_nSeed) + extra +
                "}");
    m_nSpent = 0;
    if (r.bWon) {
        ++m_nWon;
        m_nStars += r.nStars;
        if (m_nLevel >= kLastLevel) {
            Summary("won");
            return;
        }
        ++m_nLevel;
        m_nAttempt = 1;
    } else if (++m_nAttempt > 1 + kRetries) {
        Summary("stuck");
        return;
    }
    m_nWait = 0;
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
                  ",\"reached\":%d,\"levels_won\":%d,\"battles\":%d,\"stars\":%d,\"frames\":%" PRId64
                  ",\"spent\":%d,\"gold\":%d,\"weapon_level\":%d,\"hero_level\":%d,"
                  "\"partner_levels\":[%d,%d,%d,%d,%d],\"skills\":%d,\"rank\":%d}",
                  end, m_pPlayer->GetSettings().szName, m_nSeed, m_nLevel, m_nWon, m_nBattles, m_nStars, m_nFrames,
                  m_nSpentTotal, save->nMoney, save->GunLevel(save->GunChoose()), save->RoleLevel(save->RoleChoose()),
                  npc[0], npc[1], npc[2], npc[3], npc[4], m_Bought.nSkill, save->RankIndex());
    if (m_Lines) m_Lines(buf);
}
