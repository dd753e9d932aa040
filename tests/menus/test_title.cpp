#include "MenusFixture.h"

#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "menus/MenuJiNeng.h"
#include "menus/MenuKaiShi.h"
#include "menus/MenuMain.h"
#include "menus/MenuMap.h"
#include "menus/MenuShangDian.h"
#include "shell/GameScene.h"

#include <algorithm>

namespace {

TEST_F(MenusTest, BackFromABattleLandsOnTheHangarWithTheMoneyShown) {
    ReachHangar([](CSaveData& s) {
        s.nMoney = 1234;
        s.nDiamond = 0;
    });
    EXPECT_TRUE(IsClosed(GetMenuKaiShi()));
    EXPECT_TRUE(IsOpen(GetMenuTitle()));
    EXPECT_TRUE(IsOpen(GetMenuMain()));
    EXPECT_EQ(GetMenuTitle()->GetUiState(), CMenuTitle::kStateMain);
    // The layout's "100" and "2" are replaced at the first refresh.
    EXPECT_EQ(LabelOf(Find(GetMenuTitle(), "jinbi_shuzi_0_0")), "1234");
    EXPECT_EQ(LabelOf(Find(GetMenuTitle(), "zuanshi_shuzi_0_0")), "0");

    // A fresh squad: hero 0 at level 1 with weapon 0, rank 0 with none of its 3 stars.
    CMenuMain* main = GetMenuMain();
    const sPlayerBulletAtt& gun = GetGameData()->m_PlayerBullet[0];
    EXPECT_EQ(LabelOf(Find(main, "AtlasLabel_gongji")), std::to_string(30 + 3 + gun.DamageAdd + gun.Damage));
    EXPECT_EQ(LabelOf(Find(main, "AtlasLabel_shengming")), "220");
    EXPECT_EQ(LabelOf(Find(main, "lv_shuzi")), "1");
    EXPECT_EQ(LabelOf(Find(main, "junxian_1")), "军衔进阶还需:3");
    EXPECT_EQ(dynamic_cast<eng::ui::LoadingBar*>(Find(main, "loading_bar_in"))->getPercent(), 0);
    // The portrait stays while the hero does; the weapon picture is built anew.
    eng::Sprite* portrait = main->GetPortrait();
    const auto weapon = main->GetWeapon()->getObjectId();
    main->ChangePortrait();
    EXPECT_EQ(main->GetPortrait(), portrait);
    EXPECT_NE(main->GetWeapon()->getObjectId(), weapon);
}

TEST_F(MenusTest, MoneyChangesRefreshTheLabelsOnceOnTheNextFrame) {
    ReachHangar([](CSaveData& s) { s.nMoney = 100; });
    CMenuTitle* title = GetMenuTitle();
    eng::ui::Widget* gold = Find(title, "jinbi_shuzi_0_0");
    GetSaveData()->AddMoney(5);
    GetSaveData()->AddMoney(7);
    EXPECT_EQ(LabelOf(gold), "100");
    frames(1);
    EXPECT_EQ(LabelOf(gold), "112");
    // One refresh: it unscheduled itself.
    GetSaveData()->nMoney = 999;
    frames(2);
    EXPECT_EQ(LabelOf(gold), "112");
}

TEST_F(MenusTest, EveryMainPanelOpensFromTheHangarAndBackReturns) {
    ReachHangar();
    struct Case {
        const char* button;
        int state;
        CMenuBase* panel;
    };
    const Case cases[] = {
        {"Button_skill", CMenuTitle::kStateJiNeng, GetMenuJiNeng()},
        {"Button_shop", CMenuTitle::kStateShop, GetMenuShangDian()},
        {"Button_star2", CMenuTitle::kStateMap, GetMenuMap()},
    };
    for (const Case& c : cases) {
        Tap(GetMenuMain(), c.button);
        EXPECT_EQ(GetMenuTitle()->GetUiState(), c.state) << c.button;
        EXPECT_TRUE(IsOpen(c.panel)) << c.button;
        EXPECT_TRUE(IsClosed(GetMenuMain())) << c.button;
        // Back alternates between the key and the bar's own button.
        if (c.state == CMenuTitle::kStateShop)
            Tap(GetMenuTitle(), "Button_back_0");
        else
            Back();
        EXPECT_TRUE(IsClosed(c.panel)) << c.button;
        EXPECT_TRUE(IsOpen(GetMenuMain())) << c.button;
        EXPECT_EQ(GetMenuTitle()->GetUiState(), CMenuTitle::kStateMain);
    }
    // The weapon shortcut opens the hub on its second page.
    Tap(GetMenuMain(), "Button_shengji_1");
    EXPECT_TRUE(IsOpen(GetMenuShangDian()));
    EXPECT_EQ(GetMenuShangDian()->GetPage(), 1);
    Back();
    // Back on the hangar: the start screen, without quitting.
    Back();
    EXPECT_TRUE(IsOpen(GetMenuKaiShi()));
    EXPECT_TRUE(IsClosed(GetMenuTitle()));
    EXPECT_TRUE(IsClosed(GetMenuMain()));
    EXPECT_FALSE(director()->isEnded());
}

TEST_F(MenusTest, BackWhileTheTutorialRunsKeepsTheHangar) {
    ReachHangar();
    g_bTeach = true;
    Back();
    g_bTeach = false;
    EXPECT_TRUE(IsOpen(GetMenuMain()));
    EXPECT_TRUE(IsOpen(GetMenuTitle()));
    EXPECT_TRUE(IsClosed(GetMenuKaiShi()));
}

TEST_F(MenusTest, TheEndlessButtonStartsBattleZeroAndSavesFirst) {
    ReachHangar([](CSaveData& s) { s.nMoney = 4321; });
    g_nMapChoose = 7;
    // A change the record has not saved yet must survive the scene change.
    GetSaveData()->nMoney = 4322;
    Tap(GetMenuMain(), "Button_star");
    EXPECT_EQ(g_nMapChoose, 0);
    EXPECT_NE(CGameScene::GetRunning(), nullptr);
    const auto& calls = m_sink->calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "startLevel 0"), calls.end());
    DestroySaveData();
    EXPECT_EQ(GetSaveData()->nMoney, 4322);
}

} // namespace

namespace {

TEST_F(MenusTest, TheTutorialWalksFromTheHangarToLevelOneThroughItsGates) {
    ReachHangar([](CSaveData& s) {
        s.cTeachStep = 0;
        s.cLevelState[0] = 1;
        s.cLevelState[1] = 1;
    });
    ASSERT_TRUE(g_bTeach);
    CMenuMain* main = GetMenuMain();
    // Step 0 waits for the map button: back, endless and the shop stay shut.
    Back();
    Tap(main, "Button_star");
    Tap(main, "Button_shop");
    EXPECT_TRUE(IsOpen(main));
    EXPECT_EQ(CGameScene::GetRunning(), nullptr);
    Tap(main, "Button_star2");
    ASSERT_TRUE(IsOpen(GetMenuMap()));
    // Step 1 waits for level 1: back and level 2 do nothing.
    Back();
    EXPECT_TRUE(IsOpen(GetMenuMap()));
    CMenuMap* map = GetMenuMap();
    TapWidget(map->GetLevelButton(1));
    EXPECT_EQ(CGameScene::GetRunning(), nullptr);
    TapWidget(map->GetLevelButton(0));
    EXPECT_EQ(g_nMapChoose, 1);
    EXPECT_NE(CGameScene::GetRunning(), nullptr);
    DestroySaveData();
    EXPECT_EQ(GetSaveData()->cTeachStep, 2);
}

} // namespace

namespace {

TEST_F(MenusTest, ALevelTappedOnTheMapRunsItsBattleAndTheWayBackLandsOnTheHangar) {
    ReachHangar([](CSaveData& s) {
        s.cLevelState[0] = 2;
        s.cLevelState[1] = 1;
    });
    Tap(GetMenuMain(), "Button_star2");
    TapWidget(GetMenuMap()->GetLevelButton(1));
    ASSERT_NE(CGameScene::GetRunning(), nullptr);
    frames(CGameScene::kLoadingSteps + 2);
    EXPECT_EQ(g_nMapChoose, 2);
    EXPECT_TRUE(g_bInGame);
    EXPECT_EQ(FindMenuTitle(), nullptr); // the menu scene and its panels are gone

    // The results' way back: a new menu scene, entered from the battle.
    director()->replaceScene(CMenuScene::scene(true));
    frames(CMenuScene::kLoadingSteps + 1);
    EXPECT_FALSE(g_bInGame);
    EXPECT_TRUE(IsOpen(GetMenuTitle()));
    EXPECT_TRUE(IsOpen(GetMenuMain()));
    EXPECT_TRUE(IsClosed(GetMenuMap()));
    EXPECT_TRUE(IsClosed(GetMenuKaiShi()));
}

} // namespace

namespace {

// A stand-in for the leaderboard: any panel the title bar is given for state 6.
class BoardPanel : public CMenuBase {
public:
    static BoardPanel* create() {
        auto* p = new BoardPanel();
        p->autorelease();
        return p;
    }
};

TEST_F(MenusTest, TheLeaderboardStateOpensAndClosesThePanelItIsGiven) {
    ReachHangar();
    BoardPanel* board = BoardPanel::create();
    board->CloseOn();
    CMenuScene::GetRunning()->addChild(board);
    GetMenuTitle()->SetPaiHang(board);
    Tap(GetMenuMain(), "Button_paihang");
    EXPECT_EQ(GetMenuTitle()->GetUiState(), CMenuTitle::kStatePaiHang);
    EXPECT_TRUE(IsOpen(board));
    EXPECT_TRUE(IsClosed(GetMenuMain()));
    Back();
    EXPECT_TRUE(IsClosed(board));
    EXPECT_TRUE(IsOpen(GetMenuMain()));
    EXPECT_EQ(GetMenuTitle()->GetUiState(), CMenuTitle::kStateMain);
}

} // namespace
