// Timer semantics the game's timings rest on: which frames a timer fires on,
// under time scales, with delays and repeats, and what callbacks may do.

#include "TestSupport.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/app/Director.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

class Ticker : public Node {
public:
    std::vector<uint64_t> frames; // Director frame of each call
    std::vector<float> dts;
    std::function<void(Ticker*)> onTick;

    void tick(float dt) {
        frames.push_back(Director::getInstance()->getTotalFrames());
        dts.push_back(dt);
        if (onTick) onTick(this);
    }
    void other(float) { otherFrames.push_back(Director::getInstance()->getTotalFrames()); }
    std::vector<uint64_t> otherFrames;
    void update(float) override { updates.push_back(Director::getInstance()->getTotalFrames()); }
    std::vector<uint64_t> updates;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { Director::getInstance()->reset(); }

    Ticker* addTicker() {
        Ticker* t = createAutoreleased<Ticker>();
        scene->addChild(t);
        return t;
    }
    void steps(int n) { testsupport::StepFrames(n); }
    Scene* scene = nullptr;
};

} // namespace

TEST_F(SchedulerTest, FiringFramesForIntervalsAndTimeScales) {
    struct Case {
        float interval;
        float timeScale;
        std::vector<uint64_t> expected; // frames within the first 24
        float firstDt;
    };
    const Case cases[] = {
        {0.0f,
         1.0f,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         1.0f / 60},
        // Shorter than a frame: still once per frame.
        {0.01f,
         1.0f,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         1.0f / 60},
        // Overshoot is dropped: 0.03 s fires every second frame with dt = 2/60.
        {0.03f, 1.0f, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}, 2.0f / 60},
        {0.05f, 1.0f, {3, 6, 9, 12, 15, 18, 21, 24}, 3.0f / 60},
        // Six frames of 1/60 s reach 0.1 s despite float rounding.
        {0.1f, 1.0f, {6, 12, 18, 24}, 0.1f},
        {0.11f, 1.0f, {7, 14, 21}, 7.0f / 60},
        {0.1f, 0.5f, {12, 24}, 0.1f},
        {0.1f, 4.0f, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}, 8.0f / 60},
        {0.03f,
         4.0f,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         4.0f / 60},
        {0.3f, 0.5f, {}, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        Director::getInstance()->getScheduler().setTimeScale(c.timeScale);
        Ticker* t = addTicker();
        t->schedule(&Ticker::tick, c.interval);
        steps(24);
        EXPECT_EQ(t->frames, c.expected) << "interval " << c.interval << " scale " << c.timeScale;
        if (!t->dts.empty()) {
            EXPECT_NEAR(t->dts[0], c.firstDt, 1e-5) << "interval " << c.interval;
        }
        TearDown();
    }
}

TEST_F(SchedulerTest, SlowMotionSprintJumpTakesThirtySixFrames) {
    Director::getInstance()->getScheduler().setTimeScale(0.5f);
    Ticker* t = addTicker();
    t->scheduleOnce(&Ticker::tick, 0.3f);
    steps(35);
    EXPECT_TRUE(t->frames.empty());
    steps(1);
    EXPECT_EQ(t->frames, std::vector<uint64_t>{36});
    steps(60);
    EXPECT_EQ(t->frames.size(), 1u);
}

TEST_F(SchedulerTest, DelaysAndRepeatCounts) {
    Ticker* once = addTicker();
    once->scheduleOnce(&Ticker::tick, 0.3f);
    Ticker* repeated = addTicker();
    // Delay 0.05 for the first call, then every 0.1 s, two more calls.
    repeated->schedule(&Ticker::tick, 0.1f, 2, 0.05f);
    Ticker* zeroDelay = addTicker();
    zeroDelay->scheduleOnce(&Ticker::tick, 0.0f);

    steps(60);
    EXPECT_EQ(once->frames, std::vector<uint64_t>{18});
    EXPECT_FALSE(once->isScheduled(&Ticker::tick));
    EXPECT_EQ(repeated->frames, (std::vector<uint64_t>{3, 9, 15}));
    EXPECT_FALSE(repeated->isScheduled(&Ticker::tick));
    // A one-shot with no delay runs on the next frame.
    EXPECT_EQ(zeroDelay->frames, std::vector<uint64_t>{1});
    EXPECT_EQ(Director::getInstance()->getScheduler().timerCount(), 0u);
}

TEST_F(SchedulerTest, ReschedulingOnlyChangesTheInterval) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 0.1f, 1); // two calls in all
    steps(3);                            // elapsed 0.05
    t->schedule(&Ticker::tick, 0.06f, kRepeatForever, 5.0f);
    steps(1); // elapsed kept: 0.0667 >= 0.06; delay and repeat unchanged
    EXPECT_EQ(t->frames, std::vector<uint64_t>{4});
    steps(10);
    EXPECT_EQ(t->frames, (std::vector<uint64_t>{4, 8}));
    EXPECT_FALSE(t->isScheduled(&Ticker::tick));
}

TEST_F(SchedulerTest, TimersScheduledInsideACallbackStartNextFrame) {
    Ticker* a = addTicker();
    Ticker* b = addTicker();
    a->onTick = [b](Ticker*) { b->scheduleOnce(&Ticker::tick, 0.0f); };
    a->scheduleOnce(&Ticker::tick, 0.05f);
    steps(6);
    EXPECT_EQ(a->frames, std::vector<uint64_t>{3});
    EXPECT_EQ(b->frames, std::vector<uint64_t>{4});
}

TEST_F(SchedulerTest, WorkStartedFromInputCountsFromTheNextFrameLikeFromATimer) {
    // The same work started from a touch handler and from a timer, both in frame 1.
    Ticker* fromTouch = addTicker();
    Ticker* fromTimer = addTicker();
    auto start = [](Ticker* t) {
        t->scheduleOnce([t](float dt) { t->tick(dt); }, "once", 0.05f);
        t->schedule(&Ticker::other, 0.0f, 0);
        t->runAction(MoveBy::create(0.05f, {3, 0}));
    };
    TouchListener* l = TouchListener::create();
    l->began = [&](const Touch&) {
        start(fromTouch);
        return false;
    };
    auto& td = Director::getInstance()->getTouchDispatcher();
    ASSERT_TRUE(td.addTargetedHandler(l, 0, false));
    Director::getInstance()->injectTouchBegan(0, {10, 10});
    Ticker* trigger = addTicker();
    trigger->onTick = [&](Ticker*) { start(fromTimer); };
    trigger->scheduleOnce(&Ticker::tick, 0.0f);

    steps(1);
    EXPECT_EQ(fromTouch->getPositionX(), 0.0f);
    steps(2);
    EXPECT_FLOAT_EQ(fromTouch->getPositionX(), 2.0f);
    steps(3);
    for (Ticker* t : {fromTouch, fromTimer}) {
        EXPECT_EQ(t->frames, std::vector<uint64_t>{4});
        EXPECT_EQ(t->otherFrames, std::vector<uint64_t>{2});
        EXPECT_EQ(t->getPositionX(), 3.0f);
    }
    td.removeHandler(l);
}

TEST_F(SchedulerTest, UnschedulingInsideCallbacks) {
    // Itself: no further calls.
    Ticker* self = addTicker();
    self->onTick = [](Ticker* t) { t->unschedule(&Ticker::tick); };
    self->schedule(&Ticker::tick, 0.0f);
    // Another timer later in the same pass: it does not run.
    Ticker* killer = addTicker();
    Ticker* victim = addTicker();
    killer->onTick = [victim](Ticker*) { victim->unschedule(&Ticker::tick); };
    killer->scheduleOnce(&Ticker::tick, 0.05f);
    victim->schedule(&Ticker::tick, 0.05f);
    // A timer that unschedules and reschedules itself starts counting afresh.
    Ticker* again = addTicker();
    again->onTick = [](Ticker* t) {
        if (t->frames.size() == 1) {
            t->unschedule(&Ticker::tick);
            t->schedule(&Ticker::tick, 0.1f);
        }
    };
    again->schedule(&Ticker::tick, 0.05f);

    steps(20);
    EXPECT_EQ(self->frames, std::vector<uint64_t>{1});
    EXPECT_EQ(killer->frames, std::vector<uint64_t>{3});
    EXPECT_TRUE(victim->frames.empty());
    EXPECT_EQ(again->frames, (std::vector<uint64_t>{3, 9, 15}));
}

TEST_F(SchedulerTest, CallbackRemovingItsOwnNodeIsSafe) {
    int before = Ref::liveCount();
    Ticker* t = addTicker();
    Ticker* other = addTicker();
    bool aliveAfterRemoval = false;
    t->onTick = [&](Ticker* self) {
        self->removeFromParent(true); // cleanup unschedules every timer of it
        aliveAfterRemoval = self->getReferenceCount() > 0 && self->frames.size() == 1;
    };
    t->schedule(&Ticker::tick, 0.0f);
    t->schedule(&Ticker::other, 0.0f);
    other->schedule(&Ticker::tick, 0.0f);
    steps(3);
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_EQ(other->frames.size(), 3u);
    other->removeFromParent(true);
    steps(1);
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST_F(SchedulerTest, PauseKeepsElapsedTime) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 0.1f);
    t->scheduleUpdate();
    steps(3);
    t->pause();
    steps(10);
    EXPECT_TRUE(t->frames.empty());
    EXPECT_EQ(t->updates.size(), 3u);
    t->resume();
    steps(3);
    EXPECT_EQ(t->frames, std::vector<uint64_t>{16});
    // Timers added while paused start paused.
    t->pause();
    t->schedule(&Ticker::other, 0.0f);
    steps(2);
    EXPECT_TRUE(t->otherFrames.empty());
    t->resume();
    steps(1);
    EXPECT_EQ(t->otherFrames.size(), 1u);
}

TEST_F(SchedulerTest, NodesOutsideTheRunningSceneWaitForOnEnter) {
    Ticker* t = createAutoreleased<Ticker>();
    t->schedule(&Ticker::tick, 0.0f);
    steps(3);
    EXPECT_TRUE(t->frames.empty());
    scene->addChild(t);
    steps(2);
    EXPECT_EQ(t->frames, (std::vector<uint64_t>{4, 5}));
    // Removal without clean-up pauses; adding again resumes.
    t->retain();
    t->removeFromParent(false);
    steps(2);
    scene->addChild(t);
    t->release();
    steps(1);
    EXPECT_EQ(t->frames, (std::vector<uint64_t>{4, 5, 8}));
}

TEST_F(SchedulerTest, UpdatePriorityOrderAndKeyedTimers) {
    std::vector<int> order;
    struct Prio : Node {
        std::vector<int>* out;
        int id;
        void update(float) override { out->push_back(id); }
    };
    int ids[] = {1, 2, 3, 4};
    int prios[] = {0, -5, 0, 10};
    for (int i = 0; i < 4; ++i) {
        Prio* p = createAutoreleased<Prio>();
        p->out = &order;
        p->id = ids[i];
        scene->addChild(p);
        p->scheduleUpdate(prios[i]);
    }
    steps(1);
    EXPECT_EQ(order, (std::vector<int>{2, 1, 3, 4}));

    Node* n = Node::create();
    scene->addChild(n);
    std::vector<float> calls;
    n->schedule([&](float dt) { calls.push_back(dt); }, "pulse", 0.05f);
    n->schedule([&](float) { ADD_FAILURE() << "a second schedule must not replace the callback"; }, "pulse",
                0.1f);
    EXPECT_TRUE(n->isScheduled("pulse"));
    steps(12);
    EXPECT_EQ(calls.size(), 2u); // every 0.1 s now
    n->unschedule("pulse");
    EXPECT_FALSE(n->isScheduled("pulse"));
}

TEST_F(SchedulerTest, VisitTimersShowsLiveTimersInSchedulingOrder) {
    Ticker* t = addTicker();
    t->schedule(&Ticker::tick, 0.1f, 2, 0.05f);
    t->schedule([](float) {}, "pulse", 0.25f);
    t->schedule(&Ticker::other, 0.5f);
    steps(4); // tick: delay done at frame 3, one frame into its interval
    t->unschedule(&Ticker::other);

    std::vector<Scheduler::TimerState> seen;
    Director::getInstance()->getScheduler().visitTimers(t, [&](const Scheduler::TimerState& s) { seen.push_back(s); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].elapsed, 1.0 / 60, 1e-6);
    EXPECT_FLOAT_EQ(seen[0].interval, 0.1f);
    EXPECT_EQ(seen[0].repeat, 2u);
    EXPECT_EQ(seen[0].timesRun, 1u);
    EXPECT_FALSE(seen[0].inDelay);
    EXPECT_EQ(seen[0].key, nullptr);
    ASSERT_NE(seen[1].key, nullptr);
    EXPECT_EQ(*seen[1].key, "pulse");
    EXPECT_NEAR(seen[1].elapsed, 4.0 / 60, 1e-6);
    EXPECT_EQ(seen[1].repeat, kRepeatForever);

    int calls = 0;
    Director::getInstance()->getScheduler().visitTimers(scene, [&](const Scheduler::TimerState&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// Unscheduling from an action's callback (after the timer pass) tidies one target at a
// time; the next pass must see the list as if it had been compacted at once.
TEST_F(SchedulerTest, UnschedulingFromActionsKeepsOrderAndLifetimes) {
    const int before = Ref::liveCount();
    std::vector<char> order;
    Ticker* t[3];
    for (int i = 0; i < 3; ++i) {
        t[i] = addTicker();
        t[i]->onTick = [&order, i](Ticker*) { order.push_back(static_cast<char>('a' + i)); };
        t[i]->schedule(&Ticker::tick, 0.0f);
    }
    std::vector<Ticker*> crowd;
    for (int i = 0; i < 300; ++i) {
        crowd.push_back(addTicker());
        crowd.back()->schedule(&Ticker::tick, 0.0f);
    }
    // In frame 2's action pass: b's timer goes and comes back (b is now the newest
    // target, visited last), and the crowd leaves the scene.
    Ticker* driver = addTicker();
    driver->runAction(Sequence::create(DelayTime::create(1.0f / 30), CallFunc::create([&] {
                                           t[1]->unschedule(&Ticker::tick);
                                           t[1]->schedule(&Ticker::tick, 0.0f);
                                           for (Ticker* c : crowd)
                                               c->removeFromParent(true);
                                       })));
    steps(2);
    EXPECT_EQ(Director::getInstance()->getScheduler().timerCount(), 3u);
    order.clear();
    steps(1);
    EXPECT_EQ(std::string(order.begin(), order.end()), "acb");
    for (Ticker* x : t)
        x->removeFromParent(true);
    driver->removeFromParent(true);
    steps(1);
    EXPECT_EQ(Ref::liveCount(), before);
}

// The Director's scheduler finds a node's entry through the node itself; a second
// scheduler (or one that came and went) must neither see nor disturb it.
TEST_F(SchedulerTest, SecondSchedulersKeepTheirOwnTimers) {
    Ticker* t = addTicker();
    Scheduler& main = Director::getInstance()->getScheduler();
    for (int round = 0; round < 2; ++round) {
        Scheduler side; // the second round's may sit where the first one's was
        // Either one may have come first to the node.
        if (round == 1) t->schedule(&Ticker::tick, 0.0f);
        side.schedule(&Ticker::other, t, 0.0f, kRepeatForever, 0.0f, false);
        side.scheduleUpdate(t, 0, false);
        EXPECT_FALSE(main.isScheduled(static_cast<SEL_SCHEDULE>(&Ticker::other), t));
        EXPECT_FALSE(main.isUpdateScheduled(t));
        if (round == 0) t->schedule(&Ticker::tick, 0.0f);
        side.beginFrame();
        side.update(1.0f / 60);
        steps(1);
        EXPECT_EQ(t->frames.size(), static_cast<size_t>(round + 1));
        EXPECT_EQ(t->otherFrames.size(), 1u);
        EXPECT_EQ(t->updates.size(), 1u);
        side.pauseTarget(t);
        EXPECT_FALSE(main.isTargetPaused(t));
        side.unschedule(&Ticker::other, t);
        EXPECT_TRUE(t->isScheduled(&Ticker::tick));
        t->unschedule(&Ticker::tick);
        EXPECT_FALSE(side.isScheduled(static_cast<SEL_SCHEDULE>(&Ticker::other), t));
        EXPECT_TRUE(side.isUpdateScheduled(t)); // destroyed with its update still on
        t->otherFrames.clear();
        t->updates.clear();
    }
    steps(1);
    EXPECT_FALSE(main.isUpdateScheduled(t));
    EXPECT_EQ(t->updates.size(), 0u);
}

namespace {
// A target that is no node, and a pass in the action pass's seat: the scheduler needs
// nothing else to run them.
class Bare : public SchedulerTarget {
public:
    explicit Bare(std::string* log) : m_log(log) {}
    void update(float dt) override { *m_log += "u" + std::to_string(static_cast<int>(dt * 120 + 0.5f)); }
    void tick(float dt) { *m_log += "t" + std::to_string(static_cast<int>(dt * 120 + 0.5f)); }

private:
    std::string* m_log;
};

class RecordingPass : public FramePass {
public:
    explicit RecordingPass(std::string* log) : m_log(log) {}
    void beginFrame() override { *m_log += "|"; }
    void update(float dt) override { *m_log += "p" + std::to_string(static_cast<int>(dt * 120 + 0.5f)); }

private:
    std::string* m_log;
};
} // namespace

// Each frame: the pass hears the frame begin, then come the updates, the timers, and
// the pass last, all with the scaled dt (here 1/60 s at scale 2: 4/120 s).
TEST(SchedulerPass, TheAttachedPassRunsLastInEveryPassWithTheScaledDt) {
    std::string log;
    RecordingPass pass(&log);
    Scheduler sched;
    sched.setActionPass(&pass);
    sched.setTimeScale(2.0f);
    RefPtr<Bare> bare = RefPtr<Bare>::adopt(new Bare(&log));
    sched.scheduleUpdate(bare.get(), 0, false);
    sched.schedule(&Bare::tick, bare.get(), 0.0f);
    for (int frame = 0; frame < 2; ++frame) {
        sched.beginFrame();
        sched.update(1.0f / 60);
    }
    EXPECT_EQ(log, "|u4t4p4|u4t4p4");
    // A driver that never begins frames: each update begins one, for the pass too.
    log.clear();
    sched.update(1.0f / 60);
    EXPECT_EQ(log, "|u4t4p4");
    log.clear();
    sched.setActionPass(nullptr);
    sched.update(1.0f / 60);
    EXPECT_EQ(log, "u4t4");
    sched.unscheduleAll();
    AutoreleasePool::instance().drain(); // the scheduler's last references
}
