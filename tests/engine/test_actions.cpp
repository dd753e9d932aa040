// Actions: end values land exactly, midpoints follow the curve, compound
// timing carries time across parts, and stopping is safe from callbacks.

#include "TestSupport.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/EaseSineIn.h"
#include "engine/actions/EaseSineInOut.h"
#include "engine/actions/EaseSineOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ReverseTime.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Every test starts from a reset Director with a new running scene and one child node. Tests drive
// time by hand in whole frames, sixty to the second, so a duration of 0.5 is 30 steps. No frame
// passes unless a test calls steps(), and state set between two calls is therefore seen by the
// next frame.
class ActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { Director::getInstance()->reset(); }
    void steps(int n) { testsupport::StepFrames(n); }
    // Counts from zero after SetUp, so a value recorded in a callback can be compared directly
    // with the number of steps taken so far.
    uint64_t frame() const { return Director::getInstance()->getTotalFrames(); }

    // The fixture never deletes these. SetUp overwrites both, so a test that calls SetUp again
    // must not keep using a node pointer it copied earlier.
    Scene* scene = nullptr;
    Node* node = nullptr;
};

} // namespace

// Runs each action twice over: to a chosen point on its curve, where a small tolerance is allowed,
// then to its last frame, where the value must be equal to the bit. A new action type is covered
// by adding a row. The frame counts are absolute from the start, not relative to each other.
TEST_F(ActionsTest, EndValuesAreExactAndMidpointsFollowTheCurve) {
    struct Case {
        const char* name;
        std::function<void(Node*)> setup;
        std::function<Action*()> make;
        int midFrames; // frames to the checked midpoint
        std::function<void(Node*)> checkMid;
        int endFrames; // frames to the end
        std::function<void(Node*)> checkEnd;
    };
    // Midpoints are products of accumulated float frame times, so they are compared within 0.001;
    // exactPos below uses plain equality, because an action has to land on its end value and not
    // merely near it.
    auto pos = [](float x, float y) {
        return [x, y](Node* n) {
            EXPECT_NEAR(n->getPositionX(), x, 1e-3f);
            EXPECT_NEAR(n->getPositionY(), y, 1e-3f);
        };
    };
    auto exactPos = [](float x, float y) {
        return [x, y](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(x, y)); };
    };
    auto at = [](float x, float y) { return [x, y](Node* n) { n->setPosition(x, y); }; };
    const Case cases[] = {
        {"MoveBy", at(10, 20),
         [] {
             // Halfway, the offset is half of each component: 10 + 50.15 = 60.15 and 20 - 25.35 =
             // -5.35. Fractional distances are used so that rounding left at the end would show
             // up.
             return MoveBy::create(1.0f, {100.3f, -50.7f});
         },
         30, pos(60.15f, -5.35f), 60, exactPos(10 + 100.3f, 20 - 50.7f)},
        {"MoveTo", at(10, 20),
         [] {
             // Half a second is 30 frames, so the middle is frame 15: 10 + 23.3 / 2 = 21.65 and 20
             // + 57.7 / 2 = 48.85.
             return MoveTo::create(0.5f, {33.3f, 77.7f});
         },
         15, pos(21.65f, 48.85f), 30, exactPos(33.3f, 77.7f)},
        // Peak of the first of two hops at a quarter of the time.
        {"JumpBy", at(0, 0),
         [] {
             return JumpBy::create(1.0f, {100, 0}, 50, 2);
         },
         15, pos(25, 50), 60, exactPos(100, 0)},
        {"JumpTo", at(10, 10),
         [] {
             // A single hop peaks at half time. The height adds to the straight path, which stays
             // at y = 10, giving 10 + 40 = 50, while x has covered half of 100.1.
             return JumpTo::create(1.0f, {110.1f, 10}, 40, 1);
         },
         30, pos(60.05f, 50), 60, exactPos(110.1f, 10)},
        {"ScaleTo", [](Node*) {}, [] { return ScaleTo::create(0.5f, 2.0f, 3.0f); }, 15,
         [](Node* n) {
             // The node starts at scale 1, and each axis is interpolated on its own: halfway to 2
             // is 1.5, halfway to 3 is 2.
             EXPECT_NEAR(n->getScaleX(), 1.5f, 1e-4f);
             EXPECT_NEAR(n->getScaleY(), 2.0f, 1e-4f);
         },
         30,
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 2.0f);
             EXPECT_EQ(n->getScaleY(), 3.0f);
         }},
        {"ScaleBy", [](Node* n) { n->setScale(2.0f); }, [] { return ScaleBy::create(1.0f, 0.5f); }, 30,
         [](Node* n) { EXPECT_NEAR(n->getScale(), 1.5f, 1e-4f); }, 60,
         [](Node* n) { EXPECT_EQ(n->getScale(), 1.0f); }},
        {"RotateBy", [](Node* n) { n->setRotation(10); }, [] { return RotateBy::create(1.0f, 90.0f); }, 30,
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 55.0f, 1e-3f); }, 60,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 100.0f); }},
        // The shorter way round: 350 -> 10 goes through 360.
        {"RotateTo", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(1.0f, 10.0f); }, 30,
         [](Node* n) { EXPECT_NEAR(n->getRotation(), 360.0f, 1e-3f); }, 60,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 10.0f); }},
        {"FadeTo", [](Node*) {}, [] { return FadeTo::create(1.0f, 55); }, 30,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 155); }, 60,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 55); }},
        {"FadeOut", [](Node*) {}, [] { return FadeOut::create(0.5f); }, 15,
         [](Node* n) { EXPECT_NEAR(n->getOpacity(), 128, 1); }, 30,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"EaseIn", at(0, 0),
         [] {
             // Rate 2 squares the elapsed fraction: 0.5 becomes 0.25, so a move of 100 stands at
             // 25 at half time.
             return EaseIn::create(MoveBy::create(1.0f, {100, 0}), 2.0f);
         },
         30, pos(25, 0), 60, exactPos(100, 0)},
        {"EaseOut", at(0, 0),
         [] {
             // The mirror image of EaseIn: 1 - (1 - 0.5)^2 = 0.75. A square root of the fraction
             // would give about 70.7 and fail here.
             return EaseOut::create(MoveBy::create(1.0f, {100, 0}), 2.0f);
         },
         30, pos(75, 0), 60, exactPos(100, 0)},
        {"EaseInOut", at(0, 0),
         [] {
             // Checked at a quarter of the time, since at the half the curve crosses 50 just as a
             // linear move does. The first half gives 0.5 * (2 * 0.25)^2 = 0.125.
             return EaseInOut::create(MoveBy::create(1.0f, {100, 0}), 2.0f);
         },
         15, pos(12.5f, 0), 60, exactPos(100, 0)},
        {"EaseSineIn", at(0, 0),
         [] {
             // 1 - cos(45 degrees) = 0.29289 at half time.
             return EaseSineIn::create(MoveBy::create(1.0f, {100, 0}));
         },
         30, pos(29.289f, 0), 60, exactPos(100, 0)},
        {"EaseSineOut", at(0, 0),
         [] {
             // sin(45 degrees) = 0.70711 at half time.
             return EaseSineOut::create(MoveBy::create(1.0f, {100, 0}));
         },
         30, pos(70.711f, 0), 60, exactPos(100, 0)},
        {"EaseSineInOut", at(0, 0),
         [] {
             return EaseSineInOut::create(MoveBy::create(1.0f, {100, 0}));
         },
         30, pos(50, 0), 60, exactPos(100, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GoogleTest has already called SetUp once; calling it per row gives each action a new
        // node, so position, scale or opacity left by one row cannot leak into the next. It also
        // means Director::reset() must tolerate being called repeatedly.
        SetUp();
        c.setup(node);
        node->runAction(c.make());
        steps(c.midFrames);
        c.checkMid(node);
        // An easing wrapper and the move inside it count as one running action. The count must
        // fall to zero in the very frame that reaches the end value, not one frame later.
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
        steps(c.endFrames - c.midFrames);
        c.checkEnd(node);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        TearDown();
    }
}

TEST_F(ActionsTest, TimeScaleStretchesAndShrinksActions) {
    const struct {
        float scale;
        int frames;
    } cases[] = {{1.0f, 60}, {0.5f, 120}, {4.0f, 15}};
    for (const auto& c : cases) {
        SetUp();
        // Has to follow SetUp, which resets the Director this scheduler belongs to. The scale
        // multiplies frame time: a one-second move takes 60 / 0.5 = 120 frames at half speed and
        // 60 / 4 = 15 at fourfold speed.
        Director::getInstance()->getScheduler().setTimeScale(c.scale);
        node->runAction(MoveBy::create(1.0f, {60, 0}));
        // Stopping one frame short proves that the move does not finish early; the single step
        // after it proves that it does not finish late.
        steps(c.frames - 1);
        EXPECT_LT(node->getPositionX(), 60.0f) << "scale " << c.scale;
        steps(1);
        EXPECT_EQ(node->getPositionX(), 60.0f) << "scale " << c.scale;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        TearDown();
    }
}

TEST_F(ActionsTest, SequenceCarriesTimeAndRunsInstantsWhenReached) {
    std::vector<uint64_t> calls;
    auto mark = [&] { calls.push_back(frame()); };
    node->runAction(Sequence::create(MoveBy::create(0.5f, {100, 0}), MoveBy::create(0.5f, {0, 100}),
                                     CallFunc::create(mark)));
    steps(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    steps(1);
    // The frame's leftover time went straight into the second move.
    EXPECT_EQ(node->getPositionX(), 100.0f);
    // Frame 31 is one thirtieth of the second move, 100 / 30 = 3.33. If the switch between parts
    // cost a frame, y would still be 0.
    EXPECT_NEAR(node->getPositionY(), 100.0f / 30, 1e-3f);
    steps(29);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
    // The callback fires in frame 60, the same frame in which the second move ends.
    EXPECT_EQ(calls, std::vector<uint64_t>{60});
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    calls.clear();
    node->setVisible(false);
    // Instant actions take no time. The first callback runs in frame 61 and that frame already
    // counts towards the delay, so six frames of delay end in frame 66. Show, the second callback
    // and Place all run there, and the next delay ends in frame 72.
    node->runAction(Sequence::create(CallFunc::create(mark), DelayTime::create(0.1f), Show::create(),
                                     CallFunc::create(mark), Place::create({5, 5}), DelayTime::create(0.1f),
                                     CallFunc::create(mark)));
    steps(5);
    EXPECT_FALSE(node->isVisible());
    steps(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    steps(10);
    EXPECT_EQ(calls, (std::vector<uint64_t>{61, 66, 72}));
}

TEST_F(ActionsTest, SpawnRepeatAndRepeatForeverTiming) {
    // A Spawn lasts as long as its longest part: the move is over after 30 frames, yet the action
    // keeps running until the scale ends at 60.
    node->runAction(Spawn::create(MoveBy::create(0.5f, {50, 0}), ScaleTo::create(1.0f, 2.0f)));
    steps(30);
    EXPECT_EQ(node->getPositionX(), 50.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    steps(30);
    EXPECT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    Node* r = Node::create();
    scene->addChild(r);
    // Each round takes 15 frames and starts from where the last one ended, so three rounds give 30
    // after 45 frames.
    r->runAction(Repeat::create(MoveBy::create(0.25f, {10, 0}), 3));
    steps(15);
    EXPECT_EQ(r->getPositionX(), 10.0f);
    steps(30);
    EXPECT_EQ(r->getPositionX(), 30.0f);
    EXPECT_EQ(r->getNumberOfRunningActions(), 0u);

    Node* f = Node::create();
    scene->addChild(f);
    int rounds = 0;
    f->runAction(RepeatForever::create(Sequence::create(
        MoveBy::create(0.5f, {10, 0}), MoveBy::create(0.5f, {-10, 0}), CallFunc::create([&] { ++rounds; }))));
    steps(60);
    EXPECT_EQ(rounds, 1);
    // The next round already got the frame's leftover (the float frame time is a hair over 1/60 s).
    EXPECT_NEAR(f->getPositionX(), 0.0f, 1e-4f);
    steps(30);
    EXPECT_NEAR(f->getPositionX(), 10.0f, 1e-4f);
    // Brings the total to 60 + 30 + 630 = 720 frames, which is 12 rounds of 60.
    steps(30 + 600);
    EXPECT_EQ(rounds, 12);
    EXPECT_NEAR(f->getPositionX(), 0.0f, 1e-4f); // no drift after many rounds
    EXPECT_EQ(f->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, ReversesUndoTheirAction) {
    node->setPosition(10, 10);
    auto* seq = Sequence::create(MoveBy::create(0.5f, {100, 0}), Hide::create(), ScaleBy::create(0.5f, 4.0f));
    // The reverse is built before the forward half has run, so it cannot depend on values recorded
    // while running. It plays the parts backwards with each one reversed: scale back, show, then
    // move back.
    node->runAction(Sequence::create(seq, seq->reverse()));
    steps(60);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getScale(), 4.0f);
    // Frame 90: the scale is undone and Hide's reverse has shown the node again, while the move
    // back is just about to begin.
    steps(30);
    EXPECT_EQ(node->getScale(), 1.0f);
    EXPECT_TRUE(node->isVisible());
    steps(30);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_EQ(node->getScale(), 1.0f);
    EXPECT_TRUE(node->isVisible());

    // A "to" action reversed plays backwards: from its end back to the start.
    Node* n = Node::create();
    scene->addChild(n);
    n->setPosition(0, 0);
    n->runAction(MoveTo::create(1.0f, {60, 0})->reverse());
    steps(1);
    // One frame into the reversed move, the node has jumped to the end at 60 and come back by 1.
    EXPECT_NEAR(n->getPositionX(), 59.0f, 1e-3f);
    steps(59);
    EXPECT_EQ(n->getPosition(), Vec2(0, 0));
    // FadeIn and FadeOut are each other's reverse.
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1.0f)->reverse()), nullptr);
}

TEST_F(ActionsTest, StackedMovesAddUp) {
    node->runAction(MoveBy::create(1.0f, {100, 0}));
    node->runAction(MoveBy::create(0.5f, {0, 40}));
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 50.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 40.0f, 1e-3f);
    // The move must add its own step to the current position each frame. Writing start plus
    // progress instead would bring y back to its old value and break the last check.
    node->setPositionY(0); // the game moving it meanwhile is carried along too
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 100.0f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 0.0f, 1e-3f);
}

TEST_F(ActionsTest, TagsAndStopping) {
    Action* a = node->runAction(MoveBy::create(1.0f, {10, 0}));
    a->setTag(7);
    Action* b = node->runAction(RotateBy::create(1.0f, 90));
    b->setTag(7);
    node->runAction(ScaleTo::create(1.0f, 2))->setTag(8);
    EXPECT_EQ(node->getActionByTag(7), a);
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    // Two actions share tag 7. Stopping by tag removes one, the earliest started, as the lookup
    // below shows by returning b.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), b);
    // The stopped action is still read here, so stopping must detach it from its target without
    // destroying it on the spot.
    EXPECT_EQ(a->getTarget(), nullptr);
    node->stopAction(b);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    steps(60);
    // No frame passed before the stops, so neither stopped action moved the node, and stopping
    // does not jump to the end value. The scale action was left alone and completes.
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->getRotation(), 0.0f);
    EXPECT_EQ(node->getScale(), 2.0f);

    node->runAction(MoveBy::create(1.0f, {10, 0}))->setTag(3);
    node->runAction(MoveBy::create(1.0f, {10, 0}))->setTag(3);
    node->runAction(MoveBy::create(1.0f, {0, 10}));
    node->stopAllActionsByTag(3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, StoppingFromCallbacksIsSafe) {
    int before = Ref::liveCount();
    Node* victim = Node::create();
    scene->addChild(victim);
    bool laterCalled = false;
    bool aliveInFrame = false;
    // The delay ends in frame 3. RemoveSelf then stops the sequence it is part of, so the callback
    // behind it must not run although it would be due in the same frame.
    victim->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(),
                                       CallFunc::create([&] { laterCalled = true; })));
    // Another action, run later on another node, checks the victim still exists this frame.
    node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
                                         // Reads the victim after its removal, so the node has to
                                         // outlive the rest of the action pass. It relies on the
                                         // victim's action having been started first and thus
                                         // being visited first.
                                         aliveInFrame =
                                             victim->getReferenceCount() > 0 && !victim->getParent();
                                     })));
    steps(3);
    EXPECT_FALSE(laterCalled);
    EXPECT_TRUE(aliveInFrame);
    // By the end of the frame the victim and both finished sequences, with everything inside them,
    // must be released.
    EXPECT_EQ(Ref::liveCount(), before);

    // A callback stopping every action of its own node, and one stopping a sibling's.
    int ticks = 0, ticksAtStop = -1;
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(1.0f / 60), CallFunc::create([&] { ++ticks; }))));
    // This runs after the ticking action in each frame, because that one was started first; the
    // third tick is therefore counted before the stop. Stopping its own node's actions from inside
    // the sequence must also keep Hide from running.
    node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
                                         ticksAtStop = ticks;
                                         other->stopAllActions();
                                         node->stopAllActions();
                                     }),
                                     Hide::create()));
    steps(10);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(ticksAtStop, 3); // one round per frame, frames 1 to 3
    EXPECT_EQ(ticks, ticksAtStop);
    EXPECT_EQ(Director::getInstance()->getActionManager().runningActionCount(), 0u);
}

TEST_F(ActionsTest, ActionsStartedDuringTheActionPassBeginNextFrame) {
    Node* late = Node::create();
    scene->addChild(late);
    // The new move lasts exactly one frame. If the pass in progress picked it up, it would be at 6
    // after the first step instead of 0.
    node->runAction(CallFunc::create([&] { late->runAction(MoveBy::create(1.0f / 60, {6, 0})); }));
    steps(1);
    EXPECT_EQ(late->getPositionX(), 0.0f);
    steps(1);
    EXPECT_EQ(late->getPositionX(), 6.0f);
}

TEST_F(ActionsTest, PausedNodesKeepTheirActionsWhereTheyWere) {
    node->runAction(MoveBy::create(1.0f, {60, 0}));
    steps(30);
    node->pause();
    steps(30);
    EXPECT_NEAR(node->getPositionX(), 30.0f, 1e-3f);
    node->resume();
    // Paused time is not caught up on: 90 frames pass in all, but the move sees just 60 of them.
    steps(30);
    EXPECT_EQ(node->getPositionX(), 60.0f);
}

// Stopping actions from outside the action pass (a timer, an input handler) tidies one
// target at a time; what the pass sees must be as if the whole list had been compacted.
TEST_F(ActionsTest, StoppingOutsideTheActionPassKeepsOrderAndLifetimes) {
    const int before = Ref::liveCount();
    std::vector<char> order;
    auto mark = [&](char who) {
        // Adds one letter per frame for its node, so the recorded string shows the order in which
        // targets are visited. The letter is captured by value because the callback outlives this
        // call.
        return RepeatForever::create(Sequence::create(
            DelayTime::create(1.0f / 60), CallFunc::create([&order, who] { order.push_back(who); })));
    };
    Node* nodes[3];
    for (int i = 0; i < 3; ++i) {
        nodes[i] = Node::create();
        scene->addChild(nodes[i]);
        nodes[i]->runAction(mark(static_cast<char>('a' + i)));
    }
    // A crowd of targets, all stopped and removed between frames.
    std::vector<Node*> crowd;
    for (int i = 0; i < 500; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        // Ten seconds is far longer than the test runs, so all 500 moves are still active when
        // their nodes are removed.
        n->runAction(MoveBy::create(10.0f, {1, 0}));
        crowd.push_back(n);
    }
    steps(2);
    order.clear();
    // b loses its action and gets a new one: it is now the newest target, visited last.
    nodes[1]->stopAllActions();
    nodes[1]->runAction(mark('B'));
    for (Node* n : crowd)
        n->removeFromParent(true);
    // What remains is the action of a, that of c and the new one of b; the crowd's actions are no
    // longer counted even before the next frame runs.
    EXPECT_EQ(Director::getInstance()->getActionManager().runningActionCount(), 3u);
    steps(2);
    // Two frames, three letters each. Keeping b's old place would give "aBcaBc".
    EXPECT_EQ(std::string(order.begin(), order.end()), "acBacB");
    // Nodes whose last action went are released at the end of that frame.
    for (Node* n : nodes)
        n->removeFromParent(true);
    steps(1);
    // The fixture's scene and node were already counted in the starting value, so equality means
    // that the three nodes, the crowd and all their actions are gone.
    EXPECT_EQ(Ref::liveCount(), before);
}
