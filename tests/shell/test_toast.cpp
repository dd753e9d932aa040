/*
 * Exercises the toast dialog in a bare scene: when a request shows, how long it stays and what a
 * touch does to it. A request is only stored by the call and appears on the next frame. Plain
 * messages and pictures then close by themselves after about a second, while milestone and money
 * texts wait for a touch. The fixture adds a second touch handler whose counter shows whether a
 * touch got past the dialog.
 */
#include "TestSupport.h"
#include "data/GameText.h"
#include "engine/app/Director.h"
#include "engine/input/TouchListener.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "shell/ShellRecordHooks.h"
#include "widgets/NodeZelDialog.h"

#include <gtest/gtest.h>

namespace {
struct ToastTest : ::testing::Test {
    eng::Director* director = eng::Director::getInstance();
    CNodeZelDialog* dialog = nullptr;
    int behindBegan = 0;

    void SetUp() override {
        director->reset();
        auto* scene = eng::Scene::create();
        // A handler registered before the dialog sees touches after it.
        auto* behind = eng::TouchListener::create();
        behind->began = [this](const eng::Touch&) {
            ++behindBegan;
            return true;
        };
        // The final false means this handler does not swallow what it claims, unlike the panel in
        // the last test.
        director->getTouchDispatcher().addTargetedHandler(behind, 0, false);
        dialog = GetNodeZelDialog();
        scene->addChild(dialog, 9);
        director->runWithScene(scene);
    }
    void TearDown() override { director->reset(); }
    void frames(int n) { testsupport::StepFrames(n); }
    void tap() {
        director->injectTouchBegan(0, {100, 100});
        director->injectTouchEnded(0, {100, 100});
        // One step follows the touch, so the checks after tap() see its result.
        director->step();
    }
};
} // namespace

TEST_F(ToastTest, MessageShowsOnTheNextFrameForOneSecond) {
    EXPECT_FALSE(dialog->isVisible());
    dialog->Show(2);
    EXPECT_FALSE(dialog->IsShown());
    frames(1);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->GetLabel()->getString(), "复活币不足");
    EXPECT_EQ(dialog->GetLabel()->getPosition(), eng::Vec2(240, 380));
    EXPECT_FALSE(dialog->GetPicture()->isVisible());
    // With the frame that showed it this makes 59, just under a second; three more go just past
    // it. The margin keeps the test off the exact closing frame.
    frames(58);
    EXPECT_TRUE(dialog->IsShown());
    frames(3);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ToastTest, MilestoneAndMoneyStayUntilTouchedAndTouchesAreNotSwallowed) {
    dialog->HuoDong(11);
    frames(1);
    EXPECT_EQ(dialog->GetLabel()->getString(), GetHuoDongText(11));
    EXPECT_NE(dialog->GetLabel()->getString().find("100000"), std::string::npos);
    // Ten seconds, far beyond the life of a plain message, so only the touch can be what closes
    // it.
    frames(600);
    EXPECT_TRUE(dialog->IsShown());
    tap();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(behindBegan, 1);

    dialog->ShowMoney(0, 93150);
    frames(1);
    EXPECT_EQ(dialog->GetLabel()->getString(), std::string(g_szMoneyText[0]) + "93150");
    // A touch while nothing is shown is claimed there but still reaches the rest.
    tap();
    // The first tap closes the money text and the second finds nothing shown. Both reach the
    // handler behind, which takes its count from 1 to 3.
    tap();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(behindBegan, 3);
}

TEST_F(ToastTest, LaterCallBeforeTheFrameWinsAndPictureHidesTheText) {
    dialog->Show(1);
    // Replaces the request above before any frame has run, so message 1 is never displayed.
    dialog->ShowNum(0, 3, 4);
    frames(1);
    EXPECT_EQ(dialog->GetKind(), CNodeZelDialog::kPicture);
    EXPECT_TRUE(dialog->GetPicture()->isVisible());
    EXPECT_FALSE(dialog->GetLabel()->isVisible());
    EXPECT_FALSE(dialog->GetBack()->isVisible());
    frames(61);
    EXPECT_FALSE(dialog->IsShown());
    // Unused plain-message indices show no text.
    EXPECT_STREQ(CNodeZelDialog::MessageText(3), "");
    EXPECT_STREQ(CNodeZelDialog::MessageText(6), "包含敏感字,请重新命名");
}

TEST_F(ToastTest, FailedSaveIsToldByTheShellHooks) {
    CShellRecordHooks hooks;
    eng::ScopedLogCapture log;
    hooks.SaveFailed();
    frames(1);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetLabel()->getString(), "存档失败,进度未保存");
    EXPECT_TRUE(log.contains("could not be saved"));
}

TEST_F(ToastTest, ClosesAtATouchThatALaterPanelClaimsAndSwallows) {
    // A panel that registers after the toast (as one opening over it does) and swallows.
    auto* panel = eng::TouchListener::create();
    int panelBegan = 0;
    panel->began = [&](const eng::Touch&) {
        ++panelBegan;
        return true;
    };
    // Priority -10 puts the panel ahead of the handler at 0, and true makes it swallow the touch.
    // The toast must close all the same.
    director->getTouchDispatcher().addTargetedHandler(panel, -10, true);
    dialog->HuoDong(11);
    frames(1);
    ASSERT_TRUE(dialog->IsShown());
    tap();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(panelBegan, 1);
    EXPECT_EQ(behindBegan, 0); // the panel still swallowed it for everyone else
    // The panel's callback refers to the local panelBegan, so it has to be gone before this
    // function returns.
    director->getTouchDispatcher().removeHandler(panel);
}
