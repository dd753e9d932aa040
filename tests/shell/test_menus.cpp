#include "MenuFixture.h"

#include "battle_ui/GaUiTeach.h"
#include "data/GameText.h"
#include "engine/base/Log.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchGroup.h"
#include "menus/MenuBangZhu.h"
#include "menus/MenuGongGao.h"
#include "menus/MenuJiNeng.h"
#include "menus/MenuKaiShi.h"
#include "menus/MenuMain.h"
#include "menus/MenuMap.h"
#include "menus/MenuMeiRi.h"
#include "menus/MenuPaiHang.h"
#include "menus/MenuPaiName.h"
#include "menus/MenuShangDian.h"
#include "menus/MenuSheZhi.h"
#include "menus/MenuTitle.h"
#include "ranking/NetBase.h"
#include "record/SaveData.h"
#include "shell/Loading.h"
#include "widgets/NodeZelDialog.h"

#include <vector>

namespace {

class MenuTest : public MenuFixture {
protected:
    // A record whose daily reward is already taken today, so that closing the
    // announcement leaves the start screen in charge.
    void TakeTodaysReward() {
        CSaveData* save = GetSaveData();
        save->nDayDate = CMenuMeiRi::TodayKey();
        save->cDayCount = 1;
        save->SaveData();
    }
    // Cold start, then the announcement dismissed with its close button.
    CMenuKaiShi* ReachStartScreen() {
        TakeTodaysReward();
        LoadMenu();
        Tap(GetMenuGongGao(), "Button_guanbi");
        return GetMenuKaiShi();
    }
};

CLoading* OverlayOf(eng::Node* scene) {
    for (auto& c : scene->getChildren())
        if (auto* overlay = dynamic_cast<CLoading*>(c.get())) return overlay;
    return nullptr;
}
bool HasOverlay(eng::Node* scene) {
    return OverlayOf(scene) != nullptr;
}

TEST_F(MenuTest, ColdStartAddsThePanelsInOrderAndOpensTheAnnouncementLast) {
    eng::ScopedLogCapture log;
    director()->runWithScene(CMenuScene::GetMenuScene());
    CMenuScene* menu = CMenuScene::GetRunning();
    ASSERT_NE(menu, nullptr);
    frames(CMenuScene::kLoadingSteps - 1);
    // Step 9 has not run: the logo still covers the panels, the announcement is shut.
    CLoading* overlay = OverlayOf(menu);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->GetLogo()->isVisible());
    EXPECT_FALSE(overlay->GetLoadPicture()->isVisible());
    EXPECT_TRUE(IsClosed(GetMenuGongGao()));
    frames(1);
    EXPECT_FALSE(HasOverlay(menu));

    std::vector<eng::Node*> order;
    for (auto& c : menu->getChildren())
        order.push_back(c.get());
    const std::vector<eng::Node*> expected = {
        GetNetBase(),     GetMenuKaiShi(),    GetMenuBangZhu(), GetMenuTitle(),   GetMenuJiNeng(),
        GetMenuPaiHang(), GetMenuShangDian(), GetGaUiTeach(),   GetMenuMap(),     GetMenuMain(),
        GetMenuSheZhi(),  GetMenuMeiRi(),     GetMenuGongGao(), GetMenuPaiName(), GetNodeZelDialog()};
    EXPECT_EQ(order, expected);
    for (size_t i = 0; i + 1 < expected.size(); ++i)
        EXPECT_EQ(expected[i]->getZOrder(), expected[i] == GetGaUiTeach() ? 8 : 0) << i;
    EXPECT_EQ(GetNodeZelDialog()->getZOrder(), 9);

    EXPECT_TRUE(IsOpen(GetMenuKaiShi()));
    EXPECT_TRUE(IsClosed(GetMenuBangZhu()));
    EXPECT_TRUE(IsClosed(GetMenuSheZhi()));
    // A fresh record is due a reward, but the scene shuts the panel again at once.
    EXPECT_TRUE(IsClosed(GetMenuMeiRi()));
    EXPECT_TRUE(GetMenuMeiRi()->IsTodayTaken() == false);
    EXPECT_TRUE(IsOpen(GetMenuGongGao()));
    EXPECT_FALSE(GetMenuKaiShi()->IsUiEnable());
    EXPECT_EQ(audio().currentMusic(), "Sound/background1.mp3");
    // Every layout, widget and tag the panels look for was there.
    for (auto& line : log.lines())
        EXPECT_EQ(line.second.find("menu panel:"), std::string::npos) << line.second;
}

TEST_F(MenuTest, BackFromBattleClosesTheStartScreenAndOpensNoPopUp) {
    director()->runWithScene(CMenuScene::scene(true));
    CMenuScene* menu = CMenuScene::GetRunning();
    ASSERT_NE(menu, nullptr);
    CLoading* overlay = OverlayOf(menu);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->GetLoadPicture()->isVisible());
    EXPECT_FALSE(overlay->GetLogo()->isVisible());
    frames(CMenuScene::kLoadingSteps);
    EXPECT_FALSE(HasOverlay(menu));
    EXPECT_TRUE(IsClosed(GetMenuKaiShi()));
    EXPECT_TRUE(IsClosed(GetMenuGongGao()));
    EXPECT_TRUE(IsClosed(GetMenuMeiRi()));
    EXPECT_FALSE(GetMenuKaiShi()->GetUiLayer()->isTouchEnabled());
}

TEST_F(MenuTest, BackKeyQuitsOnlyFromTheBareStartScreen) {
    TakeTodaysReward();
    LoadMenu();
    CMenuKaiShi* start = GetMenuKaiShi();
    {
        eng::ScopedLogCapture log;
        Back(); // the announcement is still up: it closes, nothing quits
        EXPECT_FALSE(director()->isEnded());
        EXPECT_TRUE(IsClosed(GetMenuGongGao()));
        // The start screen logs its lines before it decides.
        std::vector<std::string> lines;
        for (auto& l : log.lines())
            if (l.second.rfind("tuichu", 0) == 0) lines.push_back(l.second);
        ASSERT_EQ(lines.size(), 12u);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(lines[i], "tuichu_________________________________________________");
        EXPECT_EQ(lines[11], "tuichu____6__________________________________________");
    }
    EXPECT_TRUE(start->IsUiEnable());

    // Settings and the daily reward each swallow one back press.
    Tap(start, "Button_shezhi");
    ASSERT_TRUE(IsOpen(GetMenuSheZhi()));
    EXPECT_FALSE(start->IsUiEnable());
    Back();
    EXPECT_FALSE(director()->isEnded());
    EXPECT_TRUE(IsClosed(GetMenuSheZhi()));

    Tap(start, "Button_meiri");
    ASSERT_TRUE(IsOpen(GetMenuMeiRi()));
    Back();
    EXPECT_FALSE(director()->isEnded());
    EXPECT_TRUE(IsClosed(GetMenuMeiRi()));

    Back();
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(MenuTest, ClosingTheAnnouncementByItsButtonLetsBackQuit) {
    CMenuKaiShi* start = ReachStartScreen();
    EXPECT_TRUE(IsClosed(GetMenuGongGao()));
    EXPECT_TRUE(IsClosed(GetMenuMeiRi())); // nothing due today
    EXPECT_TRUE(start->IsUiEnable());
    Back();
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(MenuTest, APopUpSwallowsTapsMeantForTheStartScreen) {
    TakeTodaysReward();
    LoadMenu();
    // The announcement is up: a tap on the settings button under it does nothing.
    Tap(GetMenuKaiShi(), "Button_shezhi");
    EXPECT_TRUE(IsClosed(GetMenuSheZhi()));
    EXPECT_TRUE(IsOpen(GetMenuGongGao()));
}

TEST_F(MenuTest, AClosedPanelTakesNoTouches) {
    CMenuKaiShi* start = ReachStartScreen();
    const eng::Vec2 settings = CentreOf(Find(start, "Button_shezhi"));
    start->CloseOn();
    EXPECT_TRUE(IsClosed(start));
    EXPECT_FALSE(start->GetUiLayer()->isTouchEnabled());
    // Even a pop-up that switches the start screen back on leaves a closed one deaf.
    start->SetUiEnable(true);
    const int clicks = Clicks();
    TapAt(settings);
    EXPECT_TRUE(IsClosed(GetMenuSheZhi()));
    EXPECT_EQ(Clicks(), clicks);
    // And back quits only from a visible start screen.
    Back();
    EXPECT_FALSE(director()->isEnded());
}

TEST_F(MenuTest, StartScreenButtons) {
    GetSaveData()->cTeachStep = 27; // the tutorial done: back from the hangar is free
    CMenuKaiShi* start = ReachStartScreen();
    // Start leads to the hangar behind the title bar; back returns without quitting.
    int clicks = Clicks();
    Tap(start, "Button_kaishi");
    EXPECT_EQ(Clicks(), clicks + 1);
    EXPECT_TRUE(IsClosed(start));
    EXPECT_TRUE(IsOpen(GetMenuTitle()));
    EXPECT_TRUE(IsOpen(GetMenuMain()));
    Back();
    EXPECT_TRUE(IsOpen(start));
    EXPECT_TRUE(IsClosed(GetMenuTitle()));
    EXPECT_TRUE(IsClosed(GetMenuMain()));
    EXPECT_FALSE(director()->isEnded());
    EXPECT_TRUE(start->IsUiEnable());

    Tap(start, "Button_gonggao");
    EXPECT_TRUE(IsOpen(GetMenuGongGao()));
    EXPECT_FALSE(start->IsUiEnable());
    Tap(GetMenuGongGao(), "Button_guanbi");
    EXPECT_TRUE(start->IsUiEnable());

    Tap(start, "Button_bangzhu");
    EXPECT_TRUE(IsOpen(GetMenuBangZhu()));
    EXPECT_TRUE(IsClosed(start));

    // With effects off no button clicks, and the buttons still work.
    g_bgMusic[1] = 0;
    clicks = Clicks();
    Tap(GetMenuBangZhu(), "Button_fanhui");
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_TRUE(IsOpen(start));
}

TEST_F(MenuTest, TheAnnouncementTakesTheAboutButtonsPlace) {
    ReachStartScreen();
    eng::ui::Widget* fresh = eng::ui::GUIReader::getInstance()->widgetFromJsonFile(CMenuKaiShi::kLayoutFile);
    ASSERT_NE(fresh, nullptr);
    const eng::Vec2 aboutSpot = eng::ui::Helper::seekWidgetByName(fresh, "Button_guanyu")->getPosition();
    CMenuKaiShi* start = GetMenuKaiShi();
    EXPECT_EQ(Find(start, "Button_gonggao")->getPosition(), aboutSpot);
    eng::ui::Widget* about = Find(start, "Button_guanyu");
    EXPECT_EQ(about->getPosition(), eng::Vec2(956, 40));
    // Parked past the right edge: no tap on the screen reaches it.
    EXPECT_GT(about->convertToWorldSpace({0, 0}).x, 480);
}

TEST_F(MenuTest, SettingsSwitches) {
    CMenuKaiShi* start = ReachStartScreen();
    Tap(start, "Button_shezhi");
    CMenuSheZhi* settings = GetMenuSheZhi();
    ASSERT_TRUE(IsOpen(settings));
    auto shown = [&](const char* name) { return Find(settings, name)->isVisible(); };
    EXPECT_TRUE(shown("yinyue_1"));
    EXPECT_FALSE(shown("yinyue_2"));

    Tap(settings, "Button_yinyue");
    EXPECT_EQ(g_bgMusic[0], 0);
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_FALSE(shown("yinyue_1"));
    EXPECT_TRUE(shown("yinyue_2"));
    // Silent, not stopped: the track is still the menu's.
    EXPECT_EQ(audio().currentMusic(), "Sound/background1.mp3");
    EXPECT_EQ(audio().countOf("stopMusic"), 0);
    Tap(settings, "Button_yinyue");
    EXPECT_EQ(g_bgMusic[0], 1);
    EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getBackgroundMusicVolume(), 1.0f);
    EXPECT_TRUE(shown("yinyue_1"));

    Tap(settings, "Button_yinxiao");
    EXPECT_EQ(g_bgMusic[1], 0);
    EXPECT_FALSE(shown("yinxiao_1"));
    EXPECT_TRUE(shown("yinxiao_2"));
    // Effects off: the next button is silent.
    const int clicks = Clicks();
    Tap(settings, "Button_guanbi");
    EXPECT_EQ(Clicks(), clicks);
    EXPECT_TRUE(IsClosed(settings));
    EXPECT_TRUE(start->IsUiEnable());
}

TEST_F(MenuTest, SettingsCopyTheSwitchesWhenBuilt) {
    g_bgMusic[0] = 0; // switched off in a battle's pause panel
    ReachStartScreen();
    CMenuSheZhi* settings = GetMenuSheZhi();
    EXPECT_FALSE(settings->IsMusicOpen());
    EXPECT_TRUE(settings->IsSoundOpen());
    EXPECT_FALSE(Find(settings, "yinyue_1")->isVisible());
    EXPECT_TRUE(Find(settings, "yinyue_2")->isVisible());
    EXPECT_TRUE(Find(settings, "yinxiao_1")->isVisible());
}

TEST_F(MenuTest, HelpPagesWrapAround) {
    CMenuKaiShi* start = ReachStartScreen();
    Tap(start, "Button_bangzhu");
    CMenuBangZhu* help = GetMenuBangZhu();
    ASSERT_TRUE(IsOpen(help));
    auto* caption = dynamic_cast<eng::ui::Text*>(Find(help, "text_neirong"));
    ASSERT_NE(caption, nullptr);
    auto expectPage = [&](int page) {
        EXPECT_EQ(help->GetPage(), page);
        for (int p = 0; p < CMenuBangZhu::kPages; ++p)
            EXPECT_EQ(help->GetPicture(p)->isVisible(), p == page) << "page " << page << " picture " << p;
        auto* picture = dynamic_cast<eng::ui::ImageView*>(help->GetPicture(page));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getTextureName(), "Pic/Help_" + std::to_string(page + 1) + ".jpg");
        EXPECT_NE(picture->getSpriteFrame(), nullptr);
        EXPECT_EQ(picture->getPosition(), Find(help, "tupian1")->getPosition());
        EXPECT_EQ(caption->getStringValue(), g_szHelpText[page]);
    };
    expectPage(0);
    Tap(help, "Button_zuo");
    expectPage(4);
    Tap(help, "Button_you");
    expectPage(0);
    for (int i = 0; i < 4; ++i)
        Tap(help, "Button_you");
    expectPage(4);
    Tap(help, "Button_you");
    expectPage(0);

    // Back on the help page returns to the start screen and does not quit in the same press.
    Back();
    EXPECT_FALSE(director()->isEnded());
    EXPECT_TRUE(IsClosed(help));
    EXPECT_TRUE(IsOpen(start));
    Back();
    EXPECT_TRUE(director()->isEnded());
}

TEST_F(MenuTest, AnnouncementScrollsItsPicture) {
    TakeTodaysReward();
    LoadMenu();
    eng::ui::ScrollView* view = GetMenuGongGao()->GetScrollView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getInnerContainerSize(), eng::Size(450, 2010));
    bool found = false;
    for (auto& c : view->getInnerContainer()->getChildren())
        if (auto* image = dynamic_cast<eng::ui::ImageView*>(c.get()))
            if (image->getTextureName() == "Pic/huodong.png") {
                found = true;
                EXPECT_EQ(image->getPosition(), eng::Vec2(226, 950));
                EXPECT_NE(image->getSpriteFrame(), nullptr);
            }
    EXPECT_TRUE(found);
    // The top of the page shows first; a drag upwards moves further down it.
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0.0f);
    const eng::Vec2 mid = CentreOf(view);
    director()->injectTouchBegan(1, mid);
    frames(1);
    for (int i = 1; i <= 10; ++i) {
        director()->injectTouchMoved(1, mid + eng::Vec2(0, 20.0f * i));
        frames(1);
    }
    director()->injectTouchEnded(1, mid + eng::Vec2(0, 200));
    frames(1);
    EXPECT_GT(view->getScrolledPercentVertical(), 5.0f);
    EXPECT_TRUE(IsOpen(GetMenuGongGao()));
}

} // namespace
