// A ranked run ends at its ticket's frame limit, counted in steps from its
// battle scene whatever the battle is doing then: the results open in that very
// step, as a loss, as if the player had given up.

#include "BattleUiFixture.h"

#include "battle_ui/GaUiFuHuo.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GaUiZanTing.h"
#include "data/Globals.h"

namespace {

constexpr uint32_t kLimit = 300;

class RunLimitTest : public BattleUiFixture {
protected:
    void TearDown() override {
        g_nRunFrameLimit = 0;
        BattleUiFixture::TearDown();
    }
};

TEST_F(RunLimitTest, TheBattleEndsAtItsFrameLimitAsGivenUpWhateverItIsDoing) {
    enum { kPlaying, kPaused, kFallen };
    struct Case {
        const char* what;
        int state;
    } cases[] = {{"in play", kPlaying}, {"paused", kPaused}, {"on the revive panel", kFallen}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_nRunFrameLimit = kLimit;
        Record()->nItem[0] = 2;
        const uint64_t made = Director()->getTotalFrames(); // the scene is made in the next call
        Battle(0);
        Hud()->AddScore(1200);
        if (c.state == kPaused) Hud()->SetPauseGame();
        if (c.state == kFallen) {
            All()->PauseGame(true);
            GetBattleUi()->OpenFuHuo();
        }
        CGaUiJieSuan* results = Hud()->GetJieSuan();
        while (Director()->getTotalFrames() < made + kLimit - 1)
            Frames(1);
        EXPECT_FALSE(results->IsSettled()) << "frame " << kLimit - 1;
        Frames(1);
        EXPECT_TRUE(results->IsSettled()) << "frame " << kLimit;
        EXPECT_FALSE(results->IsWin());
        EXPECT_GE(results->GetScore(), 1200);
        EXPECT_TRUE(All()->IsPause());
        EXPECT_FALSE(Hud()->GetZanTing()->isVisible());
        EXPECT_FALSE(Find(Hud()->GetFuHuo(), "Button_fuhuo")->isTouchEnabled()) << "no revive after the end";
        EXPECT_EQ(GetSaveData()->nItem[0], 2);
        EndBattle();
    }
    // Without a limit the battle goes on.
    g_nRunFrameLimit = 0;
    Battle(0);
    Frames(static_cast<int>(kLimit) + 60);
    EXPECT_FALSE(Hud()->GetJieSuan()->IsSettled());
}

} // namespace
