#pragma once
// Menu scene tests: the shell environment plus a fake calendar, the analytics
// calls, and taps on widgets by name through the real touch dispatcher.

#include "ShellFixture.h"

#include "analytics/Umeng.h"
#include "audio/VoiceControl.h"
#include "engine/platform/FakeClock.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "menus/MenuBase.h"
#include "shell/MenuScene.h"

#include <memory>
#include <string>

class MenuFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        if (IsSkipped()) return;
        auto clock = std::make_unique<eng::FakeClock>(0, Day(124, 2, 10));
        m_clock = clock.get();
        m_savedClock = eng::SetClock(std::move(clock));
        m_sink = std::make_shared<CRecordingAnalyticsSink>();
        GetUmeng()->SetSink(m_sink);
        g_bgMusic[0] = g_bgMusic[1] = 1;
    }
    void TearDown() override {
        ShellFixture::TearDown();
        GetUmeng()->SetSink(nullptr);
        if (m_clock) eng::SetClock(std::move(m_savedClock));
        m_clock = nullptr;
        g_bgMusic[0] = g_bgMusic[1] = 1;
    }

    static eng::LocalDate Day(int yearsSince1900, int month, int day) {
        eng::LocalDate d;
        d.yearsSince1900 = yearsSince1900;
        d.month = month;
        d.day = day;
        d.hour = 12;
        return d;
    }
    void SetToday(const eng::LocalDate& d) { m_clock->setDate(d); }

    // Runs a menu scene through its ten loading frames.
    CMenuScene* LoadMenu(bool back = false) {
        director()->runWithScene(back ? CMenuScene::scene(true) : CMenuScene::GetMenuScene());
        CMenuScene* menu = CMenuScene::GetRunning();
        frames(CMenuScene::kLoadingSteps);
        return menu;
    }

    static eng::ui::Widget* Find(CMenuBase* panel, const std::string& name) {
        return eng::ui::Helper::seekWidgetByName(panel, name);
    }
    static eng::Vec2 CentreOf(eng::ui::Widget* w) {
        eng::Size s = w->getContentSize();
        return w->convertToWorldSpace({s.width / 2, s.height / 2});
    }
    // A finger down and up at a screen point, each delivered on its own frame.
    static void TapAt(eng::Vec2 p) {
        director()->injectTouchBegan(1, p);
        frames(1);
        director()->injectTouchEnded(1, p);
        frames(1);
    }
    // Taps where the named widget of the panel is on screen now.
    static void Tap(CMenuBase* panel, const std::string& name) {
        eng::ui::Widget* w = Find(panel, name);
        ASSERT_NE(w, nullptr) << name;
        TapAt(CentreOf(w));
    }
    static void Back() {
        director()->injectBackKey();
        frames(1);
    }
    static bool IsOpen(CMenuBase* panel) {
        return panel->isVisible() && panel->getPosition().x == 0 && panel->getPosition().y == 0;
    }
    static bool IsClosed(CMenuBase* panel) {
        return !panel->isVisible() && panel->getPosition().x == CMenuBase::kClosedX &&
               panel->getPosition().y == CMenuBase::kClosedY;
    }
    int Clicks() { return audio().countOf("playEffect"); }

    eng::FakeClock* m_clock = nullptr;
    std::unique_ptr<eng::Clock> m_savedClock;
    std::shared_ptr<CRecordingAnalyticsSink> m_sink;
};
