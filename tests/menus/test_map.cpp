/*
 * Opens the level map from the hangar on a prepared record and checks what it draws from the level
 * states: glow, locks, stars, cloud offset and scroll position. The record is set up before the
 * scene loads, and the map is then reached by a tap as a player would. Taps on levels are followed
 * into the global level choice and the running game scene, and the back key to the hangar.
 */
#include "MenusFixture.h"

#include "data/Globals.h"
#include "engine/ui/ScrollView.h"
#include "menus/MenuMain.h"
#include "menus/MenuMap.h"
#include "shell/GameScene.h"

namespace {

class MapTest : public MenusTest {
protected:
    // The hangar, then the map through its button.
    CMenuMap* OpenMap(const std::function<void(CSaveData&)>& change = nullptr) {
        ReachHangar(change);
        Tap(GetMenuMain(), "Button_star2");
        return GetMenuMap();
    }
};

// With levels 0 and 1 open, the glow belongs to index 1, the furthest open level, and not to the
// first.
TEST_F(MapTest, AFreshRecordGlowsOnLevelTwoAndShowsTheFirstPage) {
    CMenuMap* map = OpenMap([](CSaveData& s) {
        s.cLevelState[0] = 1;
        s.cLevelState[1] = 1;
    });
    EXPECT_TRUE(IsOpen(map));
    EXPECT_FALSE(map->GetGlow(0)->isVisible());
    EXPECT_TRUE(map->GetGlow(1)->isVisible());
    EXPECT_EQ(map->GetCloudOffset(), eng::Vec2(0, -140));
    // 480 x 680, raised to the view's size: nothing to scroll, the map's foot in view.
    EXPECT_EQ(map->GetScroll()->getInnerContainerSize(), eng::Size(480, 704));
    const float y = CentreOf(map->GetLevelButton(0)).y;
    EXPECT_GT(y, 0);
    EXPECT_LT(y, 704);
}

// A level byte holds 0 for locked, 1 for open without stars, and one more for each star, so 3
// reads as two stars. The five states cover that scale, and index 31 checks the last level.
TEST_F(MapTest, LocksAndStarsFollowTheRecord) {
    CMenuMap* map = OpenMap([](CSaveData& s) {
        // A byte past 4 (a damaged record) reads as three stars.
        const uint8_t states[] = {200, 3, 2, 1, 0};
        for (int i = 0; i < 5; ++i)
            s.cLevelState[i] = states[i];
        for (int i = 5; i < 32; ++i)
            s.cLevelState[i] = 0;
    });
    struct Case {
        int index;
        int stars;
        bool locked;
    };
    for (const Case& c : {Case{0, 3, false}, Case{1, 2, false}, Case{2, 1, false}, Case{3, 0, false},
                          Case{4, 0, true}, Case{31, 0, true}}) {
        eng::ui::Widget* level = map->GetLevelWidget(c.index);
        auto shown = [&](const char* name) {
            return eng::ui::Helper::seekWidgetByName(level, name)->isVisible();
        };
        EXPECT_EQ(shown("guanqia_hui"), c.locked) << c.index;
        EXPECT_EQ(shown("xingxing1"), c.stars >= 1) << c.index;
        EXPECT_EQ(shown("xingxing2"), c.stars >= 2) << c.index;
        EXPECT_EQ(shown("xingxing3"), c.stars >= 3) << c.index;
        // A locked level shows no star outlines.
        EXPECT_EQ(shown("xingxing1_hui"), !c.locked) << c.index;
        EXPECT_EQ(LabelOf(eng::ui::Helper::seekWidgetByName(level, "guanqia_shuzi")),
                  std::to_string(c.index + 1));
    }
    // Index 3 holds 1 and index 4 holds 0, so 3 is the furthest open level and carries the glow.
    EXPECT_TRUE(map->GetGlow(3)->isVisible());
}

// The clouds jump from 365 to 890 between 22 and 23 open levels, so both sides of that step are
// tested. The scroll percentage falls as progress grows, because 0 is the top of the list.
TEST_F(MapTest, FurtherProgressMovesTheCloudsAndThePage) {
    struct Case {
        int open;
        float cloudY;
        float percent;
    };
    for (const Case& c : {Case{10, 365.0f, 65.625f}, Case{22, 365.0f, 38.25f}, Case{23, 890.0f, 32.875f},
                          Case{32, 890.0f, 5.3125f}}) {
        CMenuMap* map = OpenMap([&](CSaveData& s) {
            for (int i = 0; i < 32; ++i)
                s.cLevelState[i] = i < c.open ? 2 : 0;
        });
        EXPECT_EQ(map->GetCloudOffset(), eng::Vec2(0, c.cloudY)) << c.open;
        EXPECT_NEAR(map->GetScroll()->getScrolledPercentVertical(), c.percent, 0.01f) << c.open;
        // Restarting the fixture gives the next case a new scene and record. The last pass ends on
        // SetUp, which leaves the framework's own TearDown something to close.
        TearDown();
        SetUp();
    }
}

TEST_F(MapTest, TappingAnOpenLevelStartsItALockedOneDoesNothing) {
    CMenuMap* map = OpenMap([](CSaveData& s) {
        s.cLevelState[0] = 3;
        s.cLevelState[1] = 1;
        s.cLevelState[2] = 0;
    });
    // The 9 is a marker no tap here would write, so finding it unchanged proves the locked level
    // was ignored. The locked tap comes first because the open one starts a game. The choice
    // counts from one: index 1 stores 2.
    g_nMapChoose = 9;
    TapWidget(map->GetLevelButton(2));
    EXPECT_EQ(g_nMapChoose, 9);
    EXPECT_EQ(CGameScene::GetRunning(), nullptr);
    TapWidget(map->GetLevelButton(1));
    EXPECT_EQ(g_nMapChoose, 2);
    EXPECT_NE(CGameScene::GetRunning(), nullptr);
}

TEST_F(MapTest, BackLeadsToTheHangar) {
    CMenuMap* map = OpenMap();
    Back();
    EXPECT_TRUE(IsClosed(map));
    EXPECT_TRUE(IsOpen(GetMenuMain()));
}

} // namespace
