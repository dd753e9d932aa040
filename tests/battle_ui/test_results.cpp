/*
 * Ends battles in a win, a loss or a death, and checks what the results and revive panels show
 * against what reaches the stored record. A test fills the record first, because starting a battle
 * saves it; then the score is added, the battle is paused and the panel is opened through
 * GetBattleUi(). Stored() drops the record in memory and loads it again, so it sees only what the
 * game really saved, and a record pointer taken before the call must not be used after it. Tests
 * that play several battles call Director()->reset() between them while the stored record carries
 * over, which is how rewards that pay only once are checked.
 */
#include "BattleUiFixture.h"

#include "battle_ui/GaUiFuHuo.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GaUiZanTing.h"
#include "data/GameData.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "menus/ShellScenes.h"
#include "shell/LoadScene.h"
#include "shell/MenuScene.h"
#include "shell/SceneUtil.h"

#include <cstring>

namespace {

// The gold expected for a score, worked out here apart from the panel's own sum. The cast drops
// the fraction: 5000 gives 100.54, so 100, and 10000 gives 201.
int Gold(int score) {
    return static_cast<int>(static_cast<float>(score) / 49.73f);
}

// Finish covers the common path to an open panel. Tests that need the panel's first frames, or
// another tutorial step, go through the same calls by hand.
class ResultsTest : public BattleUiFixture {
protected:
    // A battle whose HUD score and level total are set; the battle pauses as the
    // spawner or the hero's death would before the panel opens.
    CGaUiJieSuan* Finish(int level, bool win, int score, int full = 10000) {
        Battle(level);
        // Set after the battle has started, so that nothing done while starting it can replace the
        // total the stars are measured against.
        GetGameData()->MapScore = full;
        Hud()->AddScore(score);
        All()->PauseGame(true);
        GetBattleUi()->OpenJieSuan(win);
        Seconds(0.5f); // the panel has popped up
        return Hud()->GetJieSuan();
    }
    // True only for a button that is both shown and touchable, so a false result does not tell
    // which of the two is missing. The name must exist in the panel, as the widget is used without
    // a null check.
    static bool Offered(CGaUiJieSuan* p, const char* name) {
        eng::ui::Widget* w = Find(p, name);
        return w->isVisible() && w->isTouchEnabled();
    }
};

// A level's byte is 0 while closed, 1 once open and 1 plus its best stars after a win, so three
// stars store 4. Level n sits at index n - 1, which makes cLevelState[c.level] the byte of the
// next level.
TEST_F(ResultsTest, StarsRecordAndGoldOfALevelWin) {
    struct Case {
        int level;
        int stored; // the level's byte before
        int score;
        int stars;
        int after;
    };
    const Case cases[] = {
        {4, 1, 10000, 3, 4},                    // first win at the full score
        {4, 1, 7000, 2, 3},                     // exactly 70 %
        {4, 1, 6999, 1, 2},  {4, 4, 100, 1, 4}, // worse than before: the byte stays
        {4, 2, 20000, 3, 4},                    // better: it rises
        {1, 1, 0, 3, 4},                        // the first level always gives three
    };
    for (const Case& c : cases) {
        // Clears what the previous case stored, above all the next level's byte: it has to start
        // at 0 for the later check for 1 to prove that this win opened it.
        std::memset(Record()->cLevelState, 0, sizeof Record()->cLevelState);
        for (int l = 1; l < c.level; ++l)
            Record()->cLevelState[l - 1] = 4;
        Record()->cLevelState[c.level - 1] = static_cast<uint8_t>(c.stored);
        Record()->nMoney = 50;
        Record()->nRank = 12;
        Record()->SaveData();
        CGaUiJieSuan* panel = Finish(c.level, true, c.score);
        EXPECT_EQ(panel->GetStars(), c.stars) << c.level << " " << c.score;
        CSaveData* stored = Stored();
        EXPECT_EQ(stored->cLevelState[c.level - 1], c.after) << c.score;
        EXPECT_EQ(stored->cLevelState[c.level], 1) << "next level opens";
        EXPECT_EQ(stored->nMoney, 50 + Gold(c.score)) << c.score;
        EXPECT_EQ(Text(panel, "shuzi_3"), std::to_string(c.score));
        EXPECT_EQ(Text(panel, "shuzi_4"), std::to_string(Gold(c.score)));
        EXPECT_EQ(Text(panel, "shuzi_1"), "0");
        Director()->reset();
    }
}

// Enemies worth 2^31 - 1 in a table: the HUD's score stays at the top of the
// range as points keep coming, and the panel shows that, not a wrapped sum.
TEST_F(ResultsTest, AScoreAtTheTopOfTheRangeStaysThere) {
    Battle(4);
    GetGameData()->MapScore = 10000;
    Hud()->AddScore(INT32_MAX);
    // The second call is the one that would overflow: the true sum is 4294967294, which wrapped to
    // 32 bits would be -2.
    Hud()->AddScore(INT32_MAX);
    EXPECT_EQ(Hud()->GetScore(), INT32_MAX);
    All()->PauseGame(true);
    GetBattleUi()->OpenJieSuan(true);
    Seconds(0.5f);
    CGaUiJieSuan* panel = Hud()->GetJieSuan();
    EXPECT_EQ(Text(panel, "shuzi_3"), "2147483647");
    // A negative score would fall far below the full 10000 and lose the stars.
    EXPECT_EQ(panel->GetStars(), 3);
}

// Finish is not used because its half second would already have run past the first steps. The
// buttons are offered from the first frame, while the stars appear one after another; step 6 is
// reached with all three stars and the flames showing.
TEST_F(ResultsTest, OpeningPlaysItsStepsWhileTheBattleIsPaused) {
    Battle(4);
    GetGameData()->MapScore = 10000;
    Hud()->AddScore(10000);
    All()->PauseGame(true);
    GetBattleUi()->OpenJieSuan(true);
    CGaUiJieSuan* panel = Hud()->GetJieSuan();
    Frames(1);
    ASSERT_TRUE(All()->IsPause());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(Find(panel, "donghua1")->isVisible());
    EXPECT_FALSE(Find(panel, "donghua2")->isVisible());
    EXPECT_TRUE(Offered(panel, "Button_fanhui"));
    EXPECT_TRUE(Offered(panel, "Button_xiayiguan"));
    EXPECT_FALSE(Offered(panel, "Button_zailai"));
    EXPECT_FALSE(Find(panel, "xingxing1")->isVisible());
    Seconds(0.15f);
    EXPECT_TRUE(Find(panel, "xingxing1")->isVisible());
    EXPECT_FALSE(Find(panel, "xingxing2")->isVisible());
    Seconds(1.5f);
    EXPECT_EQ(panel->GetAnimeStep(), 6);
    EXPECT_TRUE(Find(panel, "xingxing3")->isVisible());
    EXPECT_TRUE(panel->GetFlame(0)->isVisible());
    EXPECT_TRUE(panel->GetFlame(1)->isFlipX());
}

// The score is half the full total and would earn a star on a win. As a loss it gives none, keeps
// the level's byte at 2 and leaves the next level closed at 0; only the 100 gold is added.
TEST_F(ResultsTest, ALossPaysGoldOnlyAndOffersRetry) {
    Record()->cLevelState[0] = 4;
    Record()->cLevelState[1] = 2;
    Record()->nMoney = 0;
    Record()->SaveData();
    CGaUiJieSuan* panel = Finish(2, false, 5000);
    EXPECT_EQ(panel->GetStars(), 0);
    CSaveData* stored = Stored();
    EXPECT_EQ(stored->cLevelState[1], 2);
    EXPECT_EQ(stored->cLevelState[2], 0);
    EXPECT_EQ(stored->nMoney, Gold(5000));
    EXPECT_EQ(stored->cScoreReward[0], 0);
    EXPECT_TRUE(Find(panel, "donghua2")->isVisible());
    EXPECT_TRUE(Offered(panel, "Button_zailai"));
    EXPECT_FALSE(Offered(panel, "Button_xiayiguan"));
    Seconds(1.0f);
    EXPECT_EQ(panel->GetAnimeStep(), 6);
    EXPECT_FALSE(Find(panel, "xingxing1")->isVisible());
    EXPECT_FALSE(panel->GetFlame(0)->isVisible());
}

TEST_F(ResultsTest, SettlesOnceEvenIfAskedAgain) {
    Record()->nMoney = 0;
    Record()->SaveData();
    CGaUiJieSuan* panel = Finish(3, false, 10000);
    // Unsaved in memory: a second save would store it.
    GetSaveData()->nDiamond = 777;
    // Both ways of asking again are tried, through the interface and on the panel itself, and with
    // both outcomes. The first result, a loss, has to stand.
    GetBattleUi()->OpenJieSuan(true);
    panel->OpenOn(false);
    EXPECT_FALSE(panel->IsWin());
    CSaveData* stored = Stored();
    EXPECT_EQ(stored->nMoney, Gold(10000));
    // Stored() threw away the record in memory, so 777 could be here only if one of the repeated
    // calls had saved.
    EXPECT_NE(stored->nDiamond, 777);
}

// A score of 0 earns no gold, so the money is exactly what the milestones pay.
TEST_F(ResultsTest, LevelMilestonesPayOnceAndTheLastLevelHasNoNext) {
    Record()->nMoney = 0;
    for (int l = 0; l < 32; ++l)
        Record()->cLevelState[l] = 2;
    Record()->SaveData();
    CGaUiJieSuan* panel = Finish(32, true, 0);
    EXPECT_EQ(Toast(), "完成关卡模式32关，赠送金币50000");
    CSaveData* stored = Stored();
    // Levels 8 and 32 both have a milestone and both count as won in the record, yet only the
    // level just finished pays: 50000 and not 60000.
    EXPECT_EQ(stored->nMoney, 50000);
    EXPECT_EQ(stored->cLevelReward[3], 1);
    Tap(panel, "Button_xiayiguan");
    EXPECT_EQ(Toast(), "已经是最后一关了^_^");
    EXPECT_EQ(g_nMapChoose, 32);
    EXPECT_NE(CGameScene::GetRunning(), nullptr);

    Director()->reset();
    // The same win again: cLevelReward[3] is already 1 in the stored record, so nothing is added.
    Finish(32, true, 0);
    EXPECT_EQ(Stored()->nMoney, 50000);

    Director()->reset();
    // Level 8 was not paid for along with level 32, so its own 10000 is still due and brings the
    // total to 60000.
    Finish(8, true, 0);
    EXPECT_EQ(Stored()->nMoney, 60000);
    EXPECT_EQ(GetSaveData()->cLevelReward[0], 1);
}

TEST_F(ResultsTest, EndlessBestAndMilestonesOnAWinOrALoss) {
    Record()->nMoney = 0;
    Record()->nBestScore = 0;
    // Level 0 is the endless mode and has no byte of its own. The 3 in level 1's byte is there to
    // show any write an endless win might make by mistake.
    Record()->cLevelState[0] = 3;
    Record()->nRank = 0;
    Record()->SaveData();
    CGaUiJieSuan* panel = Finish(0, false, 100000);
    CSaveData* stored = Stored();
    EXPECT_EQ(stored->nBestScore, 100000);
    EXPECT_TRUE(Find(panel, "jilu")->isVisible());
    EXPECT_EQ(stored->cScoreReward[0], 0); // exactly the threshold pays nothing
    EXPECT_EQ(stored->nMoney, Gold(100000));

    // The endless schedule can run out: a win pays the milestones and touches no level.
    Director()->reset();
    int before = Stored()->nMoney;
    int bombs = GetSaveData()->nItem[3];
    int kits = GetSaveData()->nItem[2];
    // One point over 200000 passes two thresholds in a single result, so both rewards are paid at
    // once: 10000 and 30000 on top of the 4021 gold for the score.
    panel = Finish(0, true, 200001);
    stored = Stored();
    EXPECT_EQ(stored->cScoreReward[0], 1);
    EXPECT_EQ(stored->cScoreReward[1], 1);
    EXPECT_EQ(stored->cScoreReward[2], 0);
    EXPECT_EQ(stored->nItem[3], bombs + 1);
    EXPECT_EQ(stored->nItem[2], kits + 1);
    EXPECT_EQ(stored->nMoney, before + Gold(200001) + 10000 + 30000);
    EXPECT_EQ(stored->nBestScore, 200001);
    EXPECT_EQ(stored->cLevelState[0], 3);
    EXPECT_EQ(stored->cLevelState[31], 0);
    EXPECT_EQ(stored->nRank, 0);
    EXPECT_EQ(panel->GetStars(), 0);
    // Two milestones were paid, but the toast has one text, and half a second later it is the one
    // for the higher threshold.
    EXPECT_EQ(Toast(), "无尽模式获得200000游戏积分，赠送金币30000+超级药箱一个");
    EXPECT_TRUE(Offered(panel, "Button_zailai"));
    EXPECT_FALSE(Offered(panel, "Button_xiayiguan"));

    // A worse run: no new best, nothing paid twice.
    Director()->reset();
    before = Stored()->nMoney;
    // 150000 is past the first threshold again, but cScoreReward[0] is already 1, so only the 3016
    // gold for the score is added.
    panel = Finish(0, false, 150000);
    stored = Stored();
    EXPECT_EQ(stored->nBestScore, 200001);
    EXPECT_FALSE(Find(panel, "jilu")->isVisible());
    EXPECT_EQ(stored->nMoney, before + Gold(150000));
    EXPECT_EQ(stored->nItem[3], bombs + 1);
}

// Bytes 4 and 4 stand for six stars, and the win on level 3 adds three.
TEST_F(ResultsTest, OneRankStepPerResult) {
    Record()->cLevelState[0] = 4;
    Record()->cLevelState[1] = 4;
    Record()->cLevelState[2] = 1;
    Record()->nRank = 0;
    Record()->cSkillPoint = 0;
    Record()->SaveData();
    Finish(3, true, 10000); // 9 stars: rank 2 is due, one step is taken
    EXPECT_EQ(Stored()->nRank, 1);
    EXPECT_EQ(GetSaveData()->cSkillPoint, 1);
    Director()->reset();
    // Replaying the level adds no stars, as its byte is already 4. The second result still takes
    // the step left over from the first, with its own skill point.
    Finish(3, true, 10000);
    EXPECT_EQ(Stored()->nRank, 2);
    EXPECT_EQ(GetSaveData()->cSkillPoint, 2);
}

// Next moves g_nMapChoose on by one, retry leaves it alone, and both lead into a new battle; back
// goes to the menu. A win with a score of 0 is enough to go on.
TEST_F(ResultsTest, WaysOut) {
    CGaUiJieSuan* panel = Finish(5, true, 0);
    Tap(panel, "Button_xiayiguan");
    EXPECT_EQ(g_nMapChoose, 6);
    Frames(10);
    ASSERT_NE(CGameScene::GetRunning(), nullptr);

    Director()->reset();
    panel = Finish(5, false, 0);
    Tap(panel, "Button_zailai");
    EXPECT_EQ(g_nMapChoose, 5);
    Frames(10);
    ASSERT_NE(CGameScene::GetRunning(), nullptr);

    Director()->reset();
    panel = Finish(5, false, 0);
    Tap(panel, "Button_fanhui");
    Frames(1);
    EXPECT_NE(CMenuScene::GetRunning(), nullptr);
}

// The panels reach the scenes through the shell; with no shell scenes installed a
// way out is refused with an error and the battle stays.
TEST_F(ResultsTest, WayOutWithoutTheShellScenesKeepsTheBattle) {
    CGaUiJieSuan* panel = Finish(5, false, 0);
    CGameScene* battle = CGameScene::GetRunning();
    ASSERT_NE(battle, nullptr);
    // This setting is global. The checks up to InstallShellScenes() are EXPECT and not ASSERT,
    // because a fatal one would leave the test early and the tests after it would run without
    // shell scenes.
    SetShellScenes(nullptr);
    {
        eng::ScopedLogCapture log;
        Tap(panel, "Button_fanhui");
        Frames(1);
        EXPECT_TRUE(log.contains("no shell scenes installed")) << "no error logged";
    }
    InstallShellScenes();
    EXPECT_EQ(CGameScene::GetRunning(), battle);
    EXPECT_EQ(CMenuScene::GetRunning(), nullptr);
    // The refused tap must not have used up the button: the same panel can still leave once the
    // scenes are back.
    Tap(panel, "Button_fanhui");
    Frames(1);
    EXPECT_NE(CMenuScene::GetRunning(), nullptr);
}

TEST_F(ResultsTest, UnfinishedTutorialOffersOnlyBack) {
    Record()->cTeachStep = 6;
    Record()->SaveData();
    // The step has to be passed here too, since Battle writes its own argument into the record and
    // would put 27 over the 6. That is also why Finish cannot be used.
    Battle(2, 6);
    All()->PauseGame(true);
    GetBattleUi()->OpenJieSuan(true);
    CGaUiJieSuan* panel = Hud()->GetJieSuan();
    EXPECT_TRUE(Offered(panel, "Button_fanhui"));
    EXPECT_FALSE(Offered(panel, "Button_xiayiguan"));
    EXPECT_FALSE(Offered(panel, "Button_zailai"));
}

class ReviveTest : public BattleUiFixture {
protected:
    // The hero's death: the battle pauses, then the panel opens.
    static void Die() {
        All()->PauseGame(true);
        GetBattleUi()->OpenFuHuo();
        Frames(1);
    }
};

TEST_F(ReviveTest, OneReviveItemThenNotEnough) {
    Record()->nItem[0] = 1;
    Record()->SaveData();
    Battle(3);
    CGaUiFuHuo* revive = Hud()->GetFuHuo();
    Die();
    EXPECT_TRUE(revive->isVisible());
    EXPECT_EQ(Text(revive, "shuzi"), "1");
    Back(); // the battle is already paused: the back key does nothing
    EXPECT_FALSE(Hud()->GetZanTing()->isVisible());
    Tap(revive, "Button_fuhuo");
    EXPECT_FALSE(revive->isVisible());
    EXPECT_FALSE(All()->IsPause());
    EXPECT_TRUE(All()->IsShield());
    EXPECT_TRUE(Find(Hud(), "daoju_kuang3")->isVisible());
    EXPECT_EQ(Stored()->nItem[0], 0);

    // The same panel opens a second time, so the count has to be read again from the record and
    // not kept from the first death.
    Die();
    EXPECT_EQ(Text(revive, "shuzi"), "0");
    Tap(revive, "Button_fuhuo");
    EXPECT_EQ(Toast(), "复活币不足"); // shown although the battle is paused
    // With no item left the panel stays open over the paused battle, so giving up is still
    // possible, and the count stays at 0 instead of going below it.
    EXPECT_TRUE(revive->isVisible());
    EXPECT_TRUE(All()->IsPause());
    EXPECT_EQ(GetSaveData()->nItem[0], 0);
}

TEST_F(ReviveTest, GivingUpSettlesOnceAsALoss) {
    Record()->nItem[0] = 3;
    Record()->nMoney = 0;
    Record()->SaveData();
    Battle(3);
    Hud()->AddScore(10000);
    Die();
    CGaUiFuHuo* revive = Hud()->GetFuHuo();
    // This button ends the battle as a loss: it opens the results, which settle the score as if
    // OpenJieSuan(false) had been called.
    Tap(revive, "Button_libao");
    CGaUiJieSuan* results = Hud()->GetJieSuan();
    EXPECT_TRUE(results->isVisible());
    EXPECT_FALSE(results->IsWin());
    EXPECT_TRUE(revive->isVisible()); // left under the results
    // The revive button under the results takes nothing any more.
    eng::ui::Widget* button = Find(revive, "Button_fuhuo");
    EXPECT_FALSE(button->isTouchEnabled());
    // Tap sends its touch to the button's centre whether or not the button is enabled, so this
    // shows that the touch really has no effect: the battle stays paused and all three items
    // remain.
    Tap(revive, "Button_fuhuo");
    EXPECT_TRUE(All()->IsPause());
    GetBattleUi()->OpenJieSuan(true); // a late win changes nothing
    CSaveData* stored = Stored();
    EXPECT_EQ(stored->nMoney, Gold(10000));
    EXPECT_EQ(stored->nItem[0], 3);
}

} // namespace
