// Layout animations played by file name and animation name: values at known
// times, completion, loops, time scale, pause, stop and several instances.

#include "UiTestUtil.h"

#include "engine/base/Log.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutAnimationAction.h"

using namespace eng;
using namespace eng::ui;

namespace {

class AnimationTest : public uit::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = loadScreen();
        ok = find<Widget>("Button_ok");
        name = find<Widget>("text_name");
    }
    ActionManagerEx* mgr() { return ActionManagerEx::getInstance(); }
    Widget* root = nullptr;
    Widget* ok = nullptr;
    Widget* name = nullptr;
};

} // namespace

TEST_F(AnimationTest, KeyedValuesAtKnownTimesAndOneCompletion) {
    int done = 0;
    ASSERT_NE(mgr()->playActionByName("screen.ExportJson", "Animation0", [&] { ++done; }), nullptr);
    // Time 0 applies at once.
    EXPECT_FLOAT_EQ(ok->getPositionX(), 100);
    EXPECT_EQ(ok->getOpacity(), 0);
    EXPECT_FALSE(name->isVisible());
    EXPECT_FLOAT_EQ(ok->getPositionY(), 100); // not keyed: left alone

    step(15); // 0.25 s
    EXPECT_NEAR(ok->getPositionX(), 125, 1e-3);
    EXPECT_EQ(ok->getOpacity(), 64);
    EXPECT_FALSE(name->isVisible());
    step(16); // past frame 30: the visibility key
    EXPECT_TRUE(name->isVisible());
    EXPECT_TRUE(mgr()->isPlaying("screen.ExportJson", "Animation0"));
    step(29); // 1 s: the end lands exactly
    EXPECT_FLOAT_EQ(ok->getPositionX(), 200);
    EXPECT_EQ(ok->getOpacity(), 255);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(mgr()->isPlaying("screen.ExportJson", "Animation0"));
    step(10);
    EXPECT_EQ(done, 1);
}

TEST_F(AnimationTest, GlobalTimeScaleAndPausingTheRootApply) {
    Director::getInstance()->getScheduler().setTimeScale(2.0f);
    mgr()->playActionByName("screen.ExportJson", "Animation0");
    step(15);
    EXPECT_NEAR(ok->getPositionX(), 150, 1e-3);
    root->pauseSchedulerAndActions();
    step(20);
    EXPECT_NEAR(ok->getPositionX(), 150, 1e-3);
    root->resumeSchedulerAndActions();
    step(15);
    EXPECT_FLOAT_EQ(ok->getPositionX(), 200);
}

TEST_F(AnimationTest, LoopsWrapAndStopFreezes) {
    Widget* row = find<Widget>("Button_row");
    mgr()->playActionByName("screen.ExportJson", "spin"); // 360 degrees in 2 s, forever
    step(150);                                            // 2.5 s
    EXPECT_NEAR(row->getRotation(), 90, 1e-2);
    EXPECT_TRUE(mgr()->isPlaying("screen.ExportJson", "spin"));
    mgr()->stopActionByName("screen.ExportJson", "spin");
    step(30);
    EXPECT_NEAR(row->getRotation(), 90, 1e-2);
    // Playing again restarts from the first key.
    mgr()->playActionByName("screen.ExportJson", "spin");
    EXPECT_FLOAT_EQ(row->getRotation(), 0);
}

TEST_F(AnimationTest, PlayActsOnTheLatestLiveInstanceOfTheFile) {
    RefPtr<Widget> second = GUIReader::getInstance()->widgetFromJsonFile("ui/screen.ExportJson");
    ASSERT_TRUE(second);
    group->addWidget(second.get());
    Widget* secondOk = Helper::seekWidgetByName(second.get(), "Button_ok");
    mgr()->playActionByName("ui/screen.ExportJson", "Animation0");
    step(30);
    EXPECT_NEAR(secondOk->getPositionX(), 150, 1e-3);
    EXPECT_FLOAT_EQ(ok->getPositionX(), 100);
    // Gone: the first instance is the one that plays.
    group->removeWidget(second.get());
    second.reset();
    step(); // the removed tree is released at the end of the frame
    mgr()->playActionByName("screen.ExportJson", "Animation0");
    step(30);
    EXPECT_NEAR(ok->getPositionX(), 150, 1e-3);
}

TEST_F(AnimationTest, UnknownFilesAndAnimationsAreLogged) {
    ScopedLogCapture log;
    EXPECT_EQ(mgr()->playActionByName("screen.ExportJson", "nope"), nullptr);
    EXPECT_EQ(mgr()->playActionByName("other.ExportJson", "Animation0"), nullptr);
    EXPECT_EQ(log.errorCount(), 2);
    EXPECT_TRUE(log.contains("nope"));
    EXPECT_TRUE(log.contains("other.ExportJson"));
}
