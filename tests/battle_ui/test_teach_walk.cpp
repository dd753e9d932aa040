#include "../menus/MenusFixture.h"

#include "battle/BattleUiHooks.h"
#include "battle/GameAll.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GaUiTeach.h"
#include "battle_ui/GameUi.h"
#include "data/Globals.h"
#include "shell/GameScene.h"

namespace {

// The whole tutorial from a new record, played the way a player sees it: each
// step is answered by a tap where its arrow points (or anywhere, for the steps
// that wait for any touch), across the menus, two battles and the way back.
class TeachWalkTest : public MenusTest {
protected:
    static CGaUiTeach* Teach() { return FindGaUiTeach(); }
    static int Step() { return Teach()->GetNowStep(); }
    static void TapTarget() { TapAt(Teach()->GetTarget(Teach()->GetNowStep())); }
    // Lets a step scheduled by IsTeach show.
    static void Settle() { frames(8); }
    static void RunBattleScene() {
        while (CGameScene::GetRunning() &&
               CGameScene::GetRunning()->GetLoadingStep() < CGameScene::kLoadingSteps)
            frames(1);
        frames(1);
    }
    // Leaves a battle the way its results do: back to the menus.
    static void BackFromBattle() {
        CGameAll* all = PeekGameAll();
        ASSERT_NE(all, nullptr);
        all->PauseGame(true);
        GetBattleUi()->OpenJieSuan(true);
        frames(40);
        TapWidget(eng::ui::Helper::seekWidgetByName(PeekGameUi()->GetJieSuan(), "Button_fanhui"));
        frames(CMenuScene::kLoadingSteps + 2);
        ASSERT_NE(CMenuScene::GetRunning(), nullptr);
    }
};

TEST_F(TeachWalkTest, FromANewRecordThroughBothScenes) {
    ReachHangar([](CSaveData& s) {
        s.cTeachStep = 0;
        s.cTeachOther = 1;
        s.nMoney = 1000000;
        for (auto& b : s.cLevelState)
            b = 0;
        s.cLevelState[0] = 1;
    });
    ASSERT_TRUE(g_bTeach);
    Settle();
    ASSERT_EQ(Step(), 0);
    TapTarget(); // the level map
    ASSERT_EQ(Step(), 1);
    TapTarget(); // level 1
    ASSERT_NE(CGameScene::GetRunning(), nullptr);
    RunBattleScene();
    ASSERT_EQ(Step(), 2);
    GetBattleUi()->IsTeach(2);
    Settle();
    TapAt({240.0f, 600.0f}); // any touch
    ASSERT_EQ(Step(), 3);
    GetBattleUi()->IsTeach(3);
    Settle();
    TapTarget(); // the shield button
    ASSERT_EQ(Step(), 4);
    GetBattleUi()->IsTeach(4);
    Settle();
    TapTarget(); // the bomb button
    ASSERT_FALSE(g_bTeach);
    BackFromBattle();

    // The menus carry on at the shop.
    Settle();
    ASSERT_EQ(Step(), 6);
    TapTarget(); // the shop
    ASSERT_EQ(Step(), 7);
    for (int i = 0; i < 4 && Step() == 7; ++i)
        TapTarget(); // the hero's upgrade, up to level five
    ASSERT_EQ(Step(), 9);
    TapAt({240.0f, 400.0f});
    ASSERT_EQ(Step(), 12);
    TapAt({240.0f, 400.0f});
    ASSERT_EQ(Step(), 15);
    TapTarget(); // back
    ASSERT_EQ(Step(), 16);
    TapTarget(); // the level map
    ASSERT_EQ(Step(), 17);
    TapTarget(); // level 2
    ASSERT_NE(CGameScene::GetRunning(), nullptr);
    RunBattleScene();
    EXPECT_FALSE(g_bTeach);
    BackFromBattle();

    // After the second battle: skills, then the leaderboard.
    GetSaveData()->cSkillPoint = 2;
    Settle();
    ASSERT_EQ(Step(), 18);
    TapTarget(); // skills
    ASSERT_EQ(Step(), 19);
    TapAt({240.0f, 400.0f});
    for (int s = 20; s <= 24; ++s) {
        ASSERT_EQ(Step(), s);
        TapTarget();
    }
    Settle();
    ASSERT_EQ(Step(), 26);
    TapTarget(); // the leaderboard
    EXPECT_FALSE(g_bTeach);
    DestroySaveData();
    EXPECT_EQ(GetSaveData()->cTeachStep, 27);
}

} // namespace
