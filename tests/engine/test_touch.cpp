// Touch dispatch order, claiming and swallowing, changes during a dispatch,
// layers as handlers, the back key and queued text input.

#include "engine/app/Director.h"
#include "engine/input/KeyDispatcher.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace eng;

namespace {

// Handlers and layers append "name:event" strings to this one log, and the tests compare the whole
// sequence, so a missing, extra or misplaced call fails alike. Some tests call the dispatcher
// directly and get their calls at once; others inject input through the Director and must run
// step() before anything is logged. The log and the Director outlive a single test, so the fixture
// resets both around each one.
std::vector<std::string> g_log;

// A handler that logs every call and claims when told to.
class Recorder : public TouchHandler {
public:
    // The claims flag is fixed for the handler's life and is the answer to every began. A handler
    // built with false can therefore log nothing but began.
    Recorder(std::string name, bool claims) : m_name(std::move(name)), m_claims(claims) {}
    bool onTouchBegan(const Touch& t) override {
        g_log.push_back(m_name + ":began");
        // The hook runs after the log entry and before the answer, so a test can change the
        // dispatcher while this call is still on its stack.
        if (onBegan) onBegan(t);
        return m_claims;
    }
    void onTouchMoved(const Touch& t) override {
        g_log.push_back(m_name + ":moved");
        lastDelta = t.getDelta();
    }
    void onTouchEnded(const Touch&) override { g_log.push_back(m_name + ":ended"); }
    void onTouchCancelled(const Touch&) override { g_log.push_back(m_name + ":cancelled"); }
    std::function<void(const Touch&)> onBegan;
    Vec2 lastDelta;

private:
    std::string m_name;
    bool m_claims;
};

// Resetting on both sides keeps a test independent of what ran before it and leaves no layers or
// handlers registered for what runs next.
class TouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        g_log.clear();
    }
    void TearDown() override {
        Director::getInstance()->reset();
        g_log.clear();
    }
    TouchDispatcher& td() { return Director::getInstance()->getTouchDispatcher(); }
};

class TouchLayer : public Layer {
public:
    std::string tag;
    bool onTouchBegan(const Touch& t) override {
        // Only x is logged, cut to a whole number, so a touch at (42, 7) on "front" gives
        // "front:began@42".
        g_log.push_back(tag + ":began@" + std::to_string(static_cast<int>(t.getLocation().x)));
        // A hidden or detached layer still gets the began call and logs it, but does not claim the
        // touch.
        return isVisibleInRunningScene();
    }
    void onTouchEnded(const Touch&) override { g_log.push_back(tag + ":ended"); }
    void onBackKey() override { g_log.push_back(tag + ":back"); }
};

} // namespace

// No handler claims, so one touch walks the complete list and the log shows its order. Lower
// numbers go first: b at -10, then c and a at 0 with the later c ahead, then d at 5.
TEST_F(TouchTest, PriorityOrderAndLastRegisteredFirstAmongEquals) {
    Recorder a("a", false), b("b", false), c("c", false), d("d", false);
    td().addTargetedHandler(&a, 0, false);
    td().addTargetedHandler(&b, -10, false);
    td().addTargetedHandler(&c, 0, false);
    td().addTargetedHandler(&d, 5, false);
    td().touchBegan(0, {1, 1});
    EXPECT_EQ(g_log, (std::vector<std::string>{"b:began", "c:began", "a:began", "d:began"}));
    // A changed priority counts as a fresh registration among its new equals.
    g_log.clear();
    // The number stays 0, yet the call moves a ahead of c. Setting an equal priority is therefore
    // not a no-op.
    td().setPriority(&a, 0);
    td().touchBegan(1, {1, 1});
    EXPECT_EQ(g_log, (std::vector<std::string>{"b:began", "a:began", "c:began", "d:began"}));
    // A handler can be registered once; a second add is refused, even with another priority and
    // swallow flag.
    EXPECT_FALSE(td().addTargetedHandler(&a, 3, true));
}

// The order is w (-5), p (-1), s (0), u (10). w claims without swallowing, so the touch goes on; p
// declines and hears no more of it; s claims and swallows, so u never learns of it.
TEST_F(TouchTest, ClaimersGetTheTouchAndSwallowingHidesIt) {
    Recorder watcher("w", true), swallower("s", true), under("u", true), passer("p", false);
    td().addTargetedHandler(&under, 10, false);
    td().addTargetedHandler(&swallower, 0, true);
    td().addTargetedHandler(&passer, -1, false);
    td().addTargetedHandler(&watcher, -5, false);
    td().touchBegan(3, {10, 10});
    td().touchMoved(3, {14, 13});
    td().touchEnded(3, {14, 13});
    td().touchMoved(3, {20, 20}); // after the end: nobody
    EXPECT_EQ(g_log, (std::vector<std::string>{"w:began", "p:began", "s:began", "w:moved", "s:moved",
                                               "w:ended", "s:ended"}));
    // The delta is measured from the previous position of the same touch: (14, 13) minus (10, 10)
    // is (4, 3).
    EXPECT_EQ(swallower.lastDelta, Vec2(4, 3));
    EXPECT_FALSE(td().isTouchActive(3));

    g_log.clear();
    td().touchBegan(0, {0, 0});
    // Cancelling reaches the claimers alone, in dispatch order: p saw the began but declined, so
    // it gets no cancel.
    td().cancelAll();
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"w:began", "p:began", "s:began", "w:cancelled", "s:cancelled"}));
}

TEST_F(TouchTest, WatchingHandlerSeesEveryTouchFirstAndHidesNothing) {
    Recorder watching("all", true), swallower("s", true), under("u", true);
    td().addWatchingHandler(&watching);
    // Registered later and at a lower priority, it would otherwise go first and hide the touch.
    td().addTargetedHandler(&swallower, -100, true);
    td().addTargetedHandler(&under, 5, false);
    td().touchBegan(1, {0, 0});
    td().touchEnded(1, {0, 0});
    EXPECT_EQ(g_log, (std::vector<std::string>{"all:began", "s:began", "all:ended", "s:ended"}));
}

// The first handler removes one that is still due and adds one that would sort ahead of it. The
// removed handler must be skipped in the running dispatch, and the added one must wait for the
// next touch.
TEST_F(TouchTest, ChangesDuringADispatchAreSafe) {
    Recorder first("first", true), second("second", true), added("added", true);
    td().addTargetedHandler(&second, 1, false);
    td().addTargetedHandler(&first, 0, false);
    first.onBegan = [&](const Touch&) {
        td().removeHandler(&second);
        td().addTargetedHandler(&added, -100, false);
    };
    td().touchBegan(0, {0, 0});
    EXPECT_EQ(g_log, std::vector<std::string>{"first:began"});
    // Without clearing the hook, the next began would run the removal and the registration again.
    first.onBegan = nullptr;
    // The newcomer sees the next touch, first of all.
    g_log.clear();
    td().touchEnded(0, {0, 0});
    td().touchBegan(1, {0, 0});
    // Touch 0 ends for first alone, since added was not there at its began and could not claim it.
    // Touch 1 then reaches added at -100 before first at 0, and both claim it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"first:ended", "added:began", "first:began"}));

    // A claimer removed while its touch runs gets nothing more.
    g_log.clear();
    td().removeHandler(&added);
    td().touchMoved(1, {1, 1});
    td().touchEnded(1, {1, 1});
    EXPECT_EQ(g_log, (std::vector<std::string>{"first:moved", "first:ended"}));
    // Only first is left: second went during the first dispatch and added just before the move.
    EXPECT_EQ(td().handlerCount(), 1u);
}

// Both layers swallow, so just one of them can log a visible touch. The child added last is in
// front and gets it.
TEST_F(TouchTest, LayersRegisterWhileRunningAndTheTopmostSeesTheTouchFirst) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* back = createAutoreleased<TouchLayer>();
    back->tag = "back";
    back->setTouchEnabled(true);
    back->setSwallowsTouches(true);
    auto* front = createAutoreleased<TouchLayer>();
    front->tag = "front";
    front->setTouchEnabled(true);
    front->setSwallowsTouches(true);
    // Enabling touch on a layer outside the running scene only notes the wish; addChild to the
    // running scene is what registers it.
    EXPECT_EQ(td().handlerCount(), 0u); // not running yet
    scene->addChild(back);
    scene->addChild(front);
    EXPECT_EQ(td().handlerCount(), 2u);

    Director::getInstance()->injectTouchBegan(0, {42, 7});
    Director::getInstance()->injectTouchEnded(0, {42, 7});
    EXPECT_TRUE(g_log.empty()); // delivered by the next step
    Director::getInstance()->step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"front:began@42", "front:ended"}));

    // An invisible layer declines (its own policy), so the touch goes on behind it.
    g_log.clear();
    // Swallowing takes effect only together with a claim. The hidden front layer still logs its
    // began but returns false, so back sees the touch although front has swallowing set.
    front->setVisible(false);
    Director::getInstance()->injectTouchBegan(0, {5, 5});
    Director::getInstance()->step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"front:began@5", "back:began@5"}));

    front->removeFromParent(true);
    // Leaving the scene also unregisters the layer, without a call to setTouchEnabled(false).
    EXPECT_EQ(td().handlerCount(), 1u);
}

TEST_F(TouchTest, ListenerLambdasAndDisabledHandlers) {
    auto* l = TouchListener::create();
    int began = 0, ended = 0;
    l->began = [&](const Touch&) {
        ++began;
        return true;
    };
    l->ended = [&](const Touch&) { ++ended; };
    td().addTargetedHandler(l, 0, true);
    Director::getInstance()->step(); // the dispatcher holds it past the pool drain
    td().touchBegan(0, {0, 0});
    // Disabling in the middle of a touch drops the rest of it: the end of touch 0 and the began of
    // touch 1 both go unheard, leaving the counts at 1 and 0. The registration stays, so enabling
    // again is enough for touch 2.
    td().setHandlerEnabled(l, false);
    td().touchEnded(0, {0, 0});
    td().touchBegan(1, {0, 0});
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 0);
    td().setHandlerEnabled(l, true);
    td().touchBegan(2, {0, 0});
    td().touchEnded(2, {0, 0});
    EXPECT_EQ(began, 2);
    EXPECT_EQ(ended, 1);
}

TEST_F(TouchTest, BackKeyGoesToKeyHandlersInRegistrationOrder) {
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    std::vector<TouchLayer*> layers;
    for (const char* name : {"one", "two", "three"}) {
        auto* l = createAutoreleased<TouchLayer>();
        l->tag = name;
        l->setKeypadEnabled(true);
        scene->addChild(l);
        layers.push_back(l);
    }
    struct Remover : KeyHandler {
        TouchLayer* victim;
        void onBackKey() override {
            g_log.push_back("remover:back");
            victim->setKeypadEnabled(false);
        }
    } remover;
    // The third layer is registered before the remover, so it still hears the first back key and
    // is gone only for the second. The pointer is used on each key press, so the layer must stay
    // alive in the scene.
    remover.victim = layers[2];
    Director::getInstance()->getKeyDispatcher().addHandler(&remover);
    Director::getInstance()->injectBackKey();
    Director::getInstance()->step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"one:back", "two:back", "three:back", "remover:back"}));
    g_log.clear();
    Director::getInstance()->injectBackKey();
    Director::getInstance()->step();
    EXPECT_EQ(g_log, (std::vector<std::string>{"one:back", "two:back", "remover:back"}));
    // The remover lives on this function's stack, so it is unregistered before the body ends and
    // destroys it.
    Director::getInstance()->getKeyDispatcher().removeHandler(&remover);
}

TEST_F(TouchTest, TextInputGoesToTheAttachedDelegateWithTheFrame) {
    struct FakeIme : TextInputService {
        int opens = 0, closes = 0;
        void openKeyboard() override { ++opens; }
        void closeKeyboard() override { ++closes; }
    } ime;
    struct Field : TextInputDelegate {
        std::string text;
        void insertText(const std::string& utf8) override { text += utf8; }
        void deleteBackward() override {
            // One byte is removed, which equals one character only for ASCII text such as this
            // test sends.
            if (!text.empty()) text.pop_back();
        }
    };
    auto& input = Director::getInstance()->getTextInput();
    input.setService(&ime);
    Field field;
    EXPECT_TRUE(input.attach(&field));
    EXPECT_EQ(ime.opens, 1);
    Director::getInstance()->injectText("ab");
    Director::getInstance()->injectDeleteBackward();
    Director::getInstance()->injectText("c");
    // Injected text waits in a queue. The step then applies the three events in order: "ab", back
    // to "a", then "ac".
    EXPECT_EQ(field.text, "");
    Director::getInstance()->step();
    EXPECT_EQ(field.text, "ac");

    {
        Field other;
        EXPECT_TRUE(input.attach(&other)); // takes over
        EXPECT_FALSE(field.isAttachedWithIME());
    } // destroyed while attached: detaches itself
    EXPECT_EQ(input.getAttached(), nullptr);
    // With no delegate attached the text is dropped, not kept for a later one, and the old field
    // is not given it either.
    Director::getInstance()->injectText("x");
    Director::getInstance()->step();
    EXPECT_EQ(field.text, "ac");
    // The keyboard closes twice: once as the second field takes over from the first, once as the
    // second is destroyed.
    EXPECT_EQ(ime.closes, 2);
}

// The layer drops out of the tree inside its own callback. It must survive until that callback
// returns, yet be freed later, which the final live count checks.
TEST_F(TouchTest, ALayerRemovingItselfWhileHandlingATouchLivesToTheEndOfTheFrame) {
    int before = Ref::liveCount();
    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    struct Closer : Layer {
        bool* aliveAfter;
        bool onTouchBegan(const Touch&) override {
            removeFromParent(true);
            *aliveAfter = getReferenceCount() > 0 && !isRunning();
            return true;
        }
        void onTouchEnded(const Touch&) override { ADD_FAILURE() << "removed handlers get no further call"; }
    };
    bool aliveAfter = false;
    auto* closer = createAutoreleased<Closer>();
    closer->aliveAfter = &aliveAfter;
    closer->setTouchEnabled(true);
    scene->addChild(closer);
    // This step drains the pool's reference from creation. Without it that reference could keep
    // the layer alive during the touch and hide a lifetime error.
    Director::getInstance()->step();
    Director::getInstance()->injectTouchBegan(0, {1, 1});
    // Queued in the same frame as the began, so the end is due right after the removal. The claim
    // was returned as true, but the handler is gone and must not be called.
    Director::getInstance()->injectTouchEnded(0, {1, 1});
    Director::getInstance()->step();
    EXPECT_TRUE(aliveAfter);
    EXPECT_EQ(td().handlerCount(), 0u);
    Director::getInstance()->reset();
    EXPECT_EQ(Ref::liveCount(), before);
}
