// The frame loop: scene replacement order, staged loading one step per frame,
// stopped animation, end and reset.

#include "engine/app/Application.h"
#include "engine/app/Director.h"
#include "engine/input/TouchListener.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace eng;

namespace {

// One list shared by all logging scenes and the tests, in order of time, so that events of two
// scenes can be compared with each other.
std::vector<std::string> g_log;

class LoggingScene : public Scene {
public:
    explicit LoggingScene(std::string name) : m_name(std::move(name)) {}
    ~LoggingScene() override { g_log.push_back(m_name + ":dtor"); }
    void onEnter() override {
        Scene::onEnter();
        g_log.push_back(m_name + ":enter");
    }
    void onExit() override {
        g_log.push_back(m_name + ":exit");
        Scene::onExit();
    }
    void cleanup() override {
        g_log.push_back(m_name + ":cleanup");
        Scene::cleanup();
    }

private:
    std::string m_name;
};

// Fills itself in numbered steps from a function scheduled every 0.01 s.
class StagedScene : public Scene {
public:
    // The timer is set up before the scene runs, yet it must not fire until the scene has been
    // entered; the loading test below relies on that.
    explicit StagedScene(int lastStep) : m_last(lastStep) { schedule(&StagedScene::load, 0.01f); }
    void load(float) {
        // step keeps the number of this call while m_step moves on. Counting starts at 0, so a
        // lastStep of 7 means eight calls.
        int step = m_step++;
        stepFrames.push_back(Director::getInstance()->getTotalFrames());
        if (step == m_last) unschedule(&StagedScene::load);
    }
    std::vector<uint64_t> stepFrames;

private:
    int m_step = 0;
    int m_last;
};

class DirectorTest : public ::testing::Test {
protected:
    // The director is one object for the whole process, so it is reset on both sides of each test.
    // The log is cleared after the reset, because tearing down a leftover scene can still write to
    // it.
    void SetUp() override {
        Director::getInstance()->reset();
        g_log.clear();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        g_log.clear();
    }
    Director* d() { return Director::getInstance(); }
};

} // namespace

TEST_F(DirectorTest, ReplacementTearsTheOldSceneDownBeforeTheNewOneEnters) {
    d()->runWithScene(createAutoreleased<LoggingScene>("old"));
    EXPECT_EQ(g_log, std::vector<std::string>{"old:enter"});
    d()->step();
    g_log.clear();

    // Asked for from a timer of the old scene: applied after the scheduler pass of that frame.
    Scene* old = d()->getRunningScene();
    old->schedule(
        [this](float) {
            d()->replaceScene(createAutoreleased<LoggingScene>("new"));
            // Logged after the request, so a swap made inside replaceScene would put old:exit
            // ahead of this entry. The old scene has to outlive this callback, which its own timer
            // is running.
            g_log.push_back("asked");
        },
        "switch", 0.0f, 0, 0.0f);
    d()->step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"asked", "old:exit", "old:cleanup", "old:dtor", "new:enter"}));
    ASSERT_NE(d()->getRunningScene(), nullptr);
    EXPECT_TRUE(d()->getRunningScene()->isRunning());
}

TEST_F(DirectorTest, LoadingStepsRunOnePerFrameAfterTheOldSceneIsGone) {
    d()->runWithScene(createAutoreleased<LoggingScene>("menu"));
    d()->step();
    auto* battle = createAutoreleased<StagedScene>(7);
    // This extra reference keeps stepFrames readable whatever the director does with the scene;
    // the release at the end balances it.
    battle->retain();
    d()->replaceScene(battle);
    d()->step(); // frame 2: switch; the staged scene's timer counts from frame 3
    EXPECT_TRUE(battle->stepFrames.empty());
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "menu:dtor"), g_log.end());
    // Frames 3 to 14 are more than the eight steps need. The four spare frames show that load has
    // stopped itself, and the recorded numbers show that no frame ran two steps.
    for (int i = 0; i < 12; ++i)
        d()->step();
    EXPECT_EQ(battle->stepFrames, (std::vector<uint64_t>{3, 4, 5, 6, 7, 8, 9, 10}));
    battle->release();
}

TEST_F(DirectorTest, StoppedAnimationNeitherSchedulesNorDrawsAndKeepsInput) {
    Scene* scene = Scene::create();
    d()->runWithScene(scene);
    int ticks = 0, draws = 0, hooks = 0;
    scene->schedule([&](float) { ++ticks; }, "t", 0.0f);
    d()->setDrawHook([&](Scene* s) {
        EXPECT_EQ(s, scene);
        ++draws;
    });
    d()->addFrameStartHook([&] { ++hooks; });
    d()->step();
    d()->stopAnimation();
    // The key arrives while animation is stopped. It has to wait through both stopped frames and
    // be delivered after the restart, not be dropped.
    d()->injectBackKey();
    d()->step();
    d()->step();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(draws, 1);
    // Frame start hooks run in stopped frames too, so three steps give three hooks but only one
    // tick and one draw.
    EXPECT_EQ(hooks, 3);
    EXPECT_EQ(d()->pendingInputCount(), 1u);
    d()->startAnimation();
    d()->step();
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(d()->pendingInputCount(), 0u);
    // Stopped frames count as well: 1 + 2 + 1 = 4.
    EXPECT_EQ(d()->getTotalFrames(), 4u);
}

TEST_F(DirectorTest, EndAndResetLeaveNothingBehind) {
    int before = Ref::liveCount();
    d()->runWithScene(createAutoreleased<LoggingScene>("s"));
    Node* n = Node::create();
    d()->getRunningScene()->addChild(n);
    n->schedule([](float) {}, "x", 0.1f);
    d()->getScheduler().setTimeScale(4.0f);
    d()->step();
    // Ended from a handler of the scene: torn down at once, destroyed when the frame ends.
    TouchListener* quit = TouchListener::create();
    // The check inside the handler shows that end() runs exit and cleanup before it returns, but
    // leaves out the destructor: the scene must stay alive while one of its handlers is still on
    // the stack.
    quit->began = [&](const Touch&) {
        d()->end();
        EXPECT_EQ(g_log, (std::vector<std::string>{"s:enter", "s:exit", "s:cleanup"}));
        return false;
    };
    ASSERT_TRUE(d()->getTouchDispatcher().addTargetedHandler(quit, 0, false));
    // The touch is only queued here; the next step delivers it, so end() is called in the middle
    // of a frame.
    d()->injectTouchBegan(0, {1, 1});
    d()->step();
    EXPECT_TRUE(d()->isEnded());
    EXPECT_EQ(d()->getRunningScene(), nullptr);
    EXPECT_EQ(g_log, (std::vector<std::string>{"s:enter", "s:exit", "s:cleanup", "s:dtor"}));
    // Removed by hand so that the object count below does not depend on the dispatcher dropping
    // the listener during reset.
    d()->getTouchDispatcher().removeHandler(quit);
    d()->reset();
    EXPECT_FALSE(d()->isEnded());
    EXPECT_EQ(d()->getScheduler().getTimeScale(), 1.0f);
    EXPECT_EQ(d()->getTotalFrames(), 0u);
    EXPECT_EQ(Ref::liveCount(), before);
    EXPECT_EQ(d()->getWinSize(), Size(480, 800));
}

TEST_F(DirectorTest, ApplicationInstanceIsTheLiveOne) {
    struct App : Application {
        bool applicationDidFinishLaunching() override { return true; }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
    };
    EXPECT_EQ(Application::getInstance(), nullptr);
    {
        App app;
        EXPECT_EQ(Application::getInstance(), &app);
    }
    // The pointer is cleared with the object's destruction, so it does not dangle once app is
    // gone.
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST(DirectorThreads, WorkPostedFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
    eng::Director* d = eng::Director::getInstance();
    d->reset();
    std::vector<std::string> order;
    d->addFrameStartHook([&] { order.push_back("hook"); });
    std::thread worker([&] { eng::MainThreadQueue::instance().post([&] { order.push_back("posted"); }); });
    // Joining first makes sure the post has happened. An empty order then means that the work is
    // waiting for a frame, not that the worker was late.
    worker.join();
    EXPECT_TRUE(order.empty());
    d->step();
    EXPECT_EQ(order, (std::vector<std::string>{"posted", "hook"}));
    // The hook refers to the local order, so it must be gone before this function returns and
    // another test steps the director.
    d->reset();
}
