// The campaign in the menus: how it comes in from a launch and answers the
// tutorial there, on the real menu scene, its taps through the real dispatcher.

#include "../menus/MenusFixture.h"

#include "autoplay/AutoCampaign.h"
#include "battle_ui/GaUiTeach.h"
#include "data/Globals.h"
#include "replay/Replay.h"
#include "shell/GameScene.h"

#include <string>
#include <vector>

namespace {

class CampaignMenusTest : public MenusTest {};

TEST_F(CampaignMenusTest, ComesInAsANewPlayerAndCarriesOnPastAStuckTutorial) {
    struct Case {
        const char* name;
        bool launch;    // a cold start (announcement, daily reward, start screen), else back from a battle
        int teachStep;  // as stored
        int gold;
        int storedAfter; // the record's step once the battle has started
        bool claimed;    // the day's reward taken on the way in
    } cases[] = {
        // Steps 0 and 1 answered: the tutorial's own tap on level 1 starts it.
        {"a new record, launched", true, 0, 3000, 2, true},
        // Step 7 raises the hero, which costs gold: none, so no tap answers it.
        {"the shop's step with no gold", false, 6, 0, 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Record([&](CSaveData& s) {
            s.cTeachStep = static_cast<uint8_t>(c.teachStep);
            s.cTeachOther = 1;
            s.nMoney = c.gold;
            if (c.launch) s.nDayDate = s.cDayCount = 0; // today's reward not yet taken
        });
        const int days = GetSaveData()->cDayCount;
        LoadMenu(!c.launch);
        ASSERT_TRUE(g_bTeach);
        std::vector<sReplayEvent> taps;
        std::vector<std::string> lines;
        CAutoCampaign campaign(sAutoSettings::Strong(), 1, [&](const sReplayEvent& e) {
            taps.push_back(e);
            GetReplay()->Inject(e);
        }, [&](const std::string& line) { lines.push_back(line); }, true);
        for (int f = 0; f < 1200 && !CGameScene::GetRunning(); ++f) {
            campaign.Update();
            frames(1);
        }
        ASSERT_NE(CGameScene::GetRunning(), nullptr);
        EXPECT_EQ(g_nMapChoose, 1);
        EXPECT_EQ(campaign.GetLevel(), 1);
        EXPECT_EQ(GetSaveData()->TeachStep(), c.storedAfter);
        EXPECT_EQ(GetSaveData()->cDayCount, days + (c.claimed ? 1 : 0));
        EXPECT_TRUE(lines.empty());
        // Taps only: a finger down and up each time.
        ASSERT_FALSE(taps.empty());
        for (size_t i = 0; i < taps.size(); ++i)
            EXPECT_EQ(taps[i].kind, i % 2 ? eReplayKind::TouchEnded : eReplayKind::TouchBegan) << i;
        director()->reset();
    }
}

} // namespace
