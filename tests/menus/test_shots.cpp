// Screenshots of every menu screen for review, written when SQUADLINE_SHOTS names
// a folder (skipped otherwise): SQUADLINE_SHOTS=/tmp/shots build/tests/menus_tests
// --gtest_filter='MenuShots*'.

#include "MenusFixture.h"

#include "HeadlessEngine.h"
#include "engine/ui/Helper.h"
#include "menus/MenuMain.h"
#include "menus/MenuPaiName.h"
#include "menus/MenuShangDian.h"
#include "menus/MenuWuQi.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class MenuShots : public MenusTest {
protected:
    void Shot(const std::string& name) {
        const char* dir = std::getenv("SQUADLINE_SHOTS");
        EXPECT_TRUE(testsupport::SaveShotOfRunningScene(std::string(dir) + "/" + name + ".png"));
    }
};

TEST_F(MenuShots, EveryScreen) {
    if (!std::getenv("SQUADLINE_SHOTS")) GTEST_SKIP() << "SQUADLINE_SHOTS is not set";
    ReachHangar([](CSaveData& s) {
        s.nMoney = 52340;
        for (int i = 0; i < 12; ++i)
            s.cLevelState[i] = static_cast<uint8_t>(2 + i % 3);
        s.cLevelState[12] = 1;
        s.nRank = 2;
        s.cSkillPoint = 2;
        s.cSkillHave[0] = 1;
    });
    frames(60);
    Shot("main");
    // A desktop pointer over the shop button lights it up.
    eng::Director::getInstance()->setHoverPoint(
        CentreOf(eng::ui::Helper::seekWidgetByName(GetMenuMain()->GetLayout(), "Button_shop")));
    frames(2);
    Shot("main_hover");
    eng::Director::getInstance()->clearHover();
    struct Step {
        const char* button;
        const char* name;
    };
    for (const Step& s : {Step{"Button_star2", "xuanguan"}, Step{"Button_skill", "jineng"}}) {
        Tap(GetMenuMain(), s.button);
        frames(40);
        Shot(s.name);
        Back();
    }
    Tap(GetMenuMain(), "Button_shop");
    for (int page = 0; page < 3; ++page) {
        GetMenuShangDian()->ChangePage(page);
        frames(40);
        Shot(std::string("shangdian_") + std::to_string(page));
    }
    // Every weapon's showcase, a second into its fire.
    GetMenuShangDian()->ChangePage(1);
    for (int gun = 1; gun < 7; ++gun) {
        GetMenuWuQi()->ChangeChoose(true);
        frames(70);
        Shot(std::string("wuqi_") + std::to_string(gun));
    }

    // The partner page (figures inside their box), then the leaderboard offline and
    // the naming panel a player without a name meets, a name half typed.
    GetMenuShangDian()->ChangePage(2);
    frames(40);
    Shot("huoban");
    Back();
    frames(20);
    Record([](CSaveData& s) { s.szName[0] = '\0'; });
    Tap(GetMenuMain(), "Button_paihang");
    frames(40);
    TapAt({178, 421}); // the field: the keyboard opens
    frames(2);
    eng::Director::getInstance()->injectText("\xE7\x8C\x8E\xE9\xB9\xB0"); // 猎鹰
    frames(20);
    Shot("qiming");
    GetMenuPaiName()->CloseOn();
    Record([](CSaveData& s) { std::snprintf(s.szName, sizeof s.szName, "%s", "\xE7\x8C\x8E\xE9\xB9\xB0"); });
    Back();
    frames(20);
    Tap(GetMenuMain(), "Button_paihang");
    frames(40);
    Shot("paihang_offline");
    Back();

    // A new player: the tutorial over the hangar, then the first page of the map.
    TearDown();
    SetUp();
    ReachHangar([](CSaveData& s) {
        s.cTeachStep = 0;
        s.cLevelState[0] = 1;
        s.cLevelState[1] = 1;
    });
    frames(30);
    Shot("main_teach");
    Tap(GetMenuMain(), "Button_star2");
    frames(40);
    Shot("xuanguan_new");
}

} // namespace
