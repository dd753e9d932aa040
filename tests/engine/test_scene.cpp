// Scene graph: drawing order, transforms, ids, enter/exit order, opacity
// cascade and what removal does to a subtree.

#include "TestSupport.h"
#include "engine/actions/MoveBy.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace eng;

namespace {

// One shared log for every probe: each test clears it before the phase it measures, then compares
// the whole sequence, so an extra or missing event fails as surely as a wrong order.
std::vector<std::string> g_events;

// Logs its life under its own name: a bare name for a draw, and a suffixed one for enter, exit and
// destruction. Give probes distinct names within a test, or the log can't tell them apart.
class Probe : public Node {
public:
    explicit Probe(std::string name) { setName(std::move(name)); }
    ~Probe() override { g_events.push_back(getName() + ":dtor"); }
    void onEnter() override {
        Node::onEnter();
        g_events.push_back(getName() + ":enter");
    }
    void onExit() override {
        // Logged before the base call, the reverse of onEnter. The base passes the exit on to the
        // children, so a parent's exit shows up ahead of theirs.
        g_events.push_back(getName() + ":exit");
        Node::onExit();
    }
    void draw(Renderer&, const Affine&) override { g_events.push_back(getName()); }
    void tick(float) { ++ticks; }
    int ticks = 0;
};

// The caller gets a plain pointer and owns nothing. Without a parent or a retain() the node goes
// when the frame ends, so attach it before stepping.
Probe* probe(const std::string& name) {
    return createAutoreleased<Probe>(name);
}

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset comes before the clear because probes destroyed by the reset still write ":dtor"
        // entries, which would otherwise leak into the next test's log.
        Director::getInstance()->reset();
        g_events.clear();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        g_events.clear();
    }
    void steps(int n) { testsupport::StepFrames(n); }
    Scene* scene = nullptr;
};

// The tolerance is absolute. Rotation goes through float trigonometry, so a quarter turn doesn't
// land exactly on whole coordinates.
void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
}

} // namespace

TEST_F(SceneTest, DrawsByZOrderThenArrivalAndSkipsHidden) {
    Probe* root = probe("root");
    scene->addChild(root);
    root->addChild(probe("a"), 1);
    root->addChild(probe("b"), 0);
    root->addChild(probe("c"), 1);
    // A negative z-order draws before the parent itself, which is why "d" comes ahead of "root" in
    // the expected list; zero and above draw after it.
    root->addChild(probe("d"), -1);
    root->addChild(probe("e"), 0);
    Probe* hidden = probe("hidden");
    // This child is visible in its own right, so its absence from the log shows that hiding a node
    // drops its whole subtree.
    hidden->addChild(probe("under-hidden"));
    hidden->setVisible(false);
    root->addChild(hidden, 5);

    NullRenderer r;
    // Adding the probes to the running scene logged their enter events; drop them so that only
    // draws remain. The scene is not a probe and adds no entry of its own.
    g_events.clear();
    scene->visit(r, Affine::identity());
    EXPECT_EQ(g_events, (std::vector<std::string>{"d", "root", "b", "e", "a", "c"}));
    // Drawing leaves the children's own order (what game passes walk) as it was,
    // so a drawn run and a headless one walk them alike.
    std::vector<std::string> order;
    for (const auto& c : root->getChildren())
        order.push_back(c->getName());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "d", "e", "hidden"}));

    // Reordering puts the child behind every sibling of its new z-order.
    root->reorderChild(root->getChildByName("a"), 0);
    g_events.clear();
    scene->visit(r, Affine::identity());
    EXPECT_EQ(g_events, (std::vector<std::string>{"d", "root", "b", "e", "a", "c"}));
    // "b" is at z-order 0 already, yet the call still matters: it goes behind "e" and "a", turning
    // b, e, a into e, a, b.
    root->reorderChild(root->getChildByName("b"), 0);
    g_events.clear();
    scene->visit(r, Affine::identity());
    EXPECT_EQ(g_events, (std::vector<std::string>{"d", "root", "e", "a", "b", "c"}));
}

TEST_F(SceneTest, WorldSpaceWithRotationScaleAndAnchor) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setRotation(90); // clockwise
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({20, 10});
    // Half of 20 x 10 puts the anchor at (10, 5) in the child's own space, so its bottom-left
    // corner lies at (0, -5) in the parent.
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 0);
    parent->addChild(child);
    scene->addChild(parent);

    // The child's anchor sits at its position (10, 0) in the parent; x2, then a
    // quarter turn clockwise takes +x to -y.
    expectNear(child->convertToWorldSpace({10, 5}), {100, 80});
    expectNear(child->convertToWorldSpaceAR({0, 0}), {100, 80});
    // The right edge's midpoint is (20, 0) in the parent, (40, 0) after scaling and (0, -40) after
    // the turn, hence (100, 60).
    expectNear(child->convertToWorldSpace({20, 5}), {100, 60});
    expectNear(child->convertToNodeSpace({100, 80}), {10, 5});
    expectNear(child->convertToNodeSpaceAR({100, 80}), {0, 0});
    expectNear(parent->convertToNodeSpace({100, 80}), {10, 0});
    // The box is in the parent's space, so the parent's own rotation and scale leave it at 20 x
    // 10.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 0, 1e-4f);
    EXPECT_NEAR(box.origin.y, -5, 1e-4f);
    EXPECT_NEAR(box.size.width, 20, 1e-4f);
    EXPECT_NEAR(box.size.height, 10, 1e-4f);

    // Ignoring the anchor for the position: the bottom-left corner sits at the position.
    child->ignoreAnchorPointForPosition(true);
    expectNear(parent->convertToNodeSpace(child->convertToWorldSpace({0, 0})), {10, 0});
}

// Replays hash positions derived from world transforms: whatever shortcut the walk up
// the tree takes, it must give the bits of the plain product, -0 and infinities included.
TEST_F(SceneTest, WorldTransformIsThePlainProductBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    // Several cases leave the middle node as an identity, because multiplying by one is not a
    // no-op in floats: -0 + 0 gives +0, and infinity times 0 gives NaN. A walk that skips such a
    // node has to reproduce those results.
    struct Case {
        Vec2 child, middle;
        float middleScale;
    } cases[] = {
        {{12.5f, 700.25f}, {0, 0}, 1},    {{-0.0f, 3}, {0, 0}, 1},  {{0, -0.0f}, {0, 0}, 1},
        {{1e-3f, -0.0f}, {0, 5}, 1},      {{33, 44}, {0, 0}, 0.5f}, {{inf, 2}, {0, 0}, 1},
        {{std::nanf(""), 1}, {0, 0}, 1},  {{7, 8}, {-0.0f, 0}, 1},
    };
    for (const Case& c : cases) {
        Node* top = Node::create();
        Node* middle = Node::create();
        middle->setPosition(c.middle);
        middle->setScale(c.middleScale);
        Node* child = Node::create();
        child->setContentSize({10, 6});
        child->setAnchorPoint({0.5f, 0.5f});
        child->setScale(0.8f);
        child->setPosition(c.child);
        scene->addChild(top);
        top->addChild(middle);
        middle->addChild(child);
        Affine plain = child->nodeToParentTransform();
        // Starts at the child and goes outwards through the scene itself. The order counts, since
        // matrix products don't commute and float rounding depends on the grouping.
        for (const Node* p = child->getParent(); p; p = p->getParent())
            plain = plain.then(p->nodeToParentTransform());
        Affine fast = child->nodeToWorldTransform();
        // Compares bytes because == would accept -0 for +0 and would reject a NaN against an
        // identical NaN.
        EXPECT_EQ(std::memcmp(&plain, &fast, sizeof plain), 0) << c.child.x << "," << c.child.y;
        scene->removeChild(top, true);
    }
}

TEST_F(SceneTest, ObjectIdsAreUniqueAndIncreasing) {
    // Starting from 0 also requires the first id to be above zero.
    uint32_t last = 0;
    for (int i = 0; i < 100; ++i) {
        Node* n = Node::create();
        EXPECT_GT(n->getObjectId(), last);
        last = n->getObjectId();
        if (i % 10 == 0) steps(1); // destroyed ones never give their number back
    }
}

TEST_F(SceneTest, EnterAndExitCascadeInOrder) {
    Probe* parent = probe("p");
    parent->addChild(probe("c1"));
    Probe* c2 = probe("c2");
    c2->addChild(probe("g"));
    parent->addChild(c2);
    // The parent isn't in a running scene yet, so building the subtree enters nothing.
    EXPECT_TRUE(g_events.empty());
    scene->addChild(parent);
    // The base onEnter enters the children first; the probe logs after it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"c1:enter", "g:enter", "c2:enter", "p:enter"}));
    EXPECT_TRUE(c2->getChildByName("g")->isRunning());

    g_events.clear();
    parent->addChild(probe("late")); // running parent: enters at once
    EXPECT_EQ(g_events, std::vector<std::string>{"late:enter"});

    g_events.clear();
    parent->removeFromParent(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"p:exit", "c1:exit", "c2:exit", "g:exit", "late:exit"}));
    EXPECT_FALSE(parent->isRunning());
    g_events.clear();
    steps(1); // removed nodes die with the frame
    // One destructor entry each for p, c1, c2, g and late. Only the count is checked, so the order
    // of destruction within the frame stays open.
    EXPECT_EQ(g_events.size(), 5u);
}

TEST_F(SceneTest, RemovalWithCleanupStopsActionsAndTimersOfTheSubtree) {
    Probe* parent = probe("p");
    Probe* child = probe("c");
    parent->addChild(child);
    scene->addChild(parent);
    // An interval of 0 fires on each frame, so the tick count equals the number of frames the node
    // was running.
    child->schedule(&Probe::tick, 0.0f);
    child->runAction(MoveBy::create(1.0f, {60, 0}));
    steps(2);
    EXPECT_EQ(child->ticks, 2);

    Probe* kept = probe("kept");
    // Scheduled before the node has a parent, so the timer and the action wait until addChild
    // enters it; the single step that follows gives one tick and 1 unit of movement.
    kept->schedule(&Probe::tick, 0.0f);
    kept->runAction(MoveBy::create(1.0f, {60, 0}));
    scene->addChild(kept);
    steps(1);

    // Removal drops the scene's hold on both nodes, and the steps below would destroy them.
    // Retaining the parent also keeps its child alive for the later checks; the releases at the
    // end balance this.
    parent->retain();
    kept->retain();
    parent->removeFromParent(true);
    kept->removeFromParent(false);
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled(&Probe::tick));
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u); // kept, paused
    steps(3);
    // Two ticks before "kept" joined and one after; the three steps since the removal add none.
    EXPECT_EQ(child->ticks, 3);
    EXPECT_EQ(kept->ticks, 1);
    scene->addChild(kept); // resumes where it was
    steps(1);
    EXPECT_EQ(kept->ticks, 2);
    // 60 units in one second is 1 unit per frame. Only two frames count, as the three spent
    // outside the scene moved nothing.
    EXPECT_NEAR(kept->getPositionX(), 2.0f, 1e-3f);
    parent->release();
    kept->release();
}

TEST_F(SceneTest, RemovingInsideCallbacksDefersDestruction) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scene->addChild(a);
    scene->addChild(b);
    bool bAliveAfterRemoval = false;
    // The lambda captures locals by reference, which holds because it runs inside the step below,
    // while they are still in scope.
    a->schedule(
        [&](float) {
            b->removeFromParent(true);
            // The node removes itself while its own timer callback is running, so both the node
            // and the callback have to outlive this call.
            a->removeFromParent(true);
            bAliveAfterRemoval = b->getName() == "b" && !b->getParent();
            g_events.push_back("callback-end");
        },
        "kill", 0.0f);
    g_events.clear();
    steps(1);
    EXPECT_TRUE(bAliveAfterRemoval);
    EXPECT_EQ(g_events, (std::vector<std::string>{"b:exit", "a:exit", "callback-end", "b:dtor", "a:dtor"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(SceneTest, LookupsAndRemoveAll) {
    Node* root = Node::create();
    scene->addChild(root);
    Node* a = Node::create();
    a->setName("a");
    root->addChild(a, 0, 11);
    Node* deep = Node::create();
    deep->setName("deep");
    a->addChild(deep, 0, 12);
    EXPECT_EQ(root->getChildByTag(11), a);
    // Lookup by tag or name sees direct children only; "deep" is a grandchild and needs
    // findDescendantByName.
    EXPECT_EQ(root->getChildByTag(12), nullptr);
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    EXPECT_EQ(root->findDescendantByName("deep"), deep);
    EXPECT_EQ(root->findDescendantByName("none"), nullptr);

    // A child that already has a parent is refused.
    {
        ScopedLogCapture log;
        root->addChild(deep);
        EXPECT_EQ(log.errorCount(), 1);
    }
    EXPECT_EQ(deep->getParent(), a);
    root->removeAllChildren(true);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    // Reading "a" after its removal works because no frame has been stepped since it was created.
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_FALSE(a->isRunning());
}

TEST_F(SceneTest, OpacityAndColourCascadeWhereTheParentSaysSo) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(128);
    parent->setOpacity(128);
    // Cascading is off until the parent enables it, so the parent's 128 has no effect yet.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(true);
    // 128 * 128 / 255 is 64.25, which is stored as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setOpacity(0);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
    EXPECT_EQ(child->getOpacity(), 128);
    Node* late = Node::create();
    parent->addChild(late);
    // A child added later picks up the parent's displayed opacity on joining, without another
    // setOpacity call.
    EXPECT_EQ(late->getDisplayedOpacity(), 0);

    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    child->setColor({128, 255, 255});
    // Each channel is multiplied and divided by 255: 128 * 255 gives 128, 255 * 0 gives 0 and 255
    // * 128 gives 128.
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 0, 128}));
    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 255, 255}));
}

namespace {
// Takes a sibling with it when it leaves.
class Clinger : public Probe {
public:
    using Probe::Probe;
    void onExit() override {
        Probe::onExit();
        // Runs while the parent is still removing this node, so a second removal nests inside the
        // first. The getParent() check skips a victim that has already left.
        if (victim && victim->getParent()) victim->removeFromParent(true);
    }
    // Not owned: the node must still be alive when this one exits. Null means nothing is taken
    // along.
    Node* victim = nullptr;
};

std::vector<std::string> names(const Node* n) {
    std::vector<std::string> out;
    for (const auto& c : n->getChildren())
        out.push_back(c->getName());
    return out;
}
} // namespace

TEST_F(SceneTest, BurstsOfRemovalsKeepTheOrderAndEveryLookup) {
    Probe* root = probe("root");
    scene->addChild(root);
    // These plain pointers stay usable after removal only because no frame is stepped until the
    // end of the test; an earlier step would destroy the removed ones.
    std::vector<Probe*> kids;
    for (int i = 0; i < 12; ++i) {
        kids.push_back(probe("k" + std::to_string(i)));
        // Even numbers get z-order 0 and odd ones 1, so arrival order and drawing order differ.
        // Tags run from 100 to 111.
        root->addChild(kids.back(), i % 2, 100 + i);
    }
    auto* clinger = createAutoreleased<Clinger>("cl");
    clinger->victim = kids[10];
    root->addChild(clinger, 0);
    // First, last-but-one, every third, one twice, one that is not a child, and one
    // whose exit takes a sibling along.
    for (int i : {0, 3, 6, 9, 11})
        root->removeChild(kids[i]);
    root->removeChild(kids[3]);
    scene->removeChild(kids[4]);
    root->removeChild(clinger);
    // Thirteen children less the five from the loop, the clinger and k10 leave k1, k2, k4, k5, k7
    // and k8. The repeated removal and the one through the wrong parent change nothing.
    EXPECT_EQ(root->getChildrenCount(), 6u);
    EXPECT_EQ(root->getChildByTag(103), nullptr);
    EXPECT_EQ(root->getChildByTag(104), kids[4]);
    EXPECT_EQ(kids[10]->getParent(), nullptr);
    // A removed child comes back as the newest arrival; a reorder moves one behind its z.
    root->addChild(kids[3], 0);
    root->reorderChild(kids[1], 0);
    root->removeChild(kids[7]);
    EXPECT_EQ(names(root), (std::vector<std::string>{"k1", "k2", "k4", "k5", "k8", "k3"}));

    NullRenderer r;
    g_events.clear();
    scene->visit(r, Affine::identity());
    // k1 was reordered after k3 came back, so it draws behind it at z-order 0; k5 is the only one
    // left at 1. The child list above still has k1 first.
    EXPECT_EQ(g_events, (std::vector<std::string>{"root", "k2", "k4", "k8", "k3", "k1", "k5"}));
    // Unlike drawing, this puts the child list itself into drawing order: k2, k4, k8, k3, k1, k5.
    // The removals that follow must keep that order.
    root->sortAllChildren();
    root->removeChild(kids[4]);
    root->removeChild(kids[1]);
    EXPECT_EQ(names(root), (std::vector<std::string>{"k2", "k8", "k3", "k5"}));
    root->removeChild(kids[8]);
    root->removeAllChildren(true);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_TRUE(root->getChildren().empty());
    g_events.clear();
    steps(1); // all thirteen die with the frame, none before
    // Twelve numbered probes and the clinger. The root is still in the scene, so it isn't among
    // them.
    EXPECT_EQ(std::count_if(g_events.begin(), g_events.end(),
                            [](const std::string& e) { return e.find(":dtor") != std::string::npos; }),
              13);
}

// Headless runs may never look at a layer between removals and additions (the verifier
// draws nothing): its list must not grow with the churn.
TEST_F(SceneTest, ChildrenThatComeAndGoUnseenKeepTheListSmall) {
    Node* layer = Node::create();
    scene->addChild(layer);
    std::vector<Node*> live;
    for (int i = 0; i < 8; ++i) {
        live.push_back(Node::create());
        layer->addChild(live.back(), 0, i);
    }
    // Each round removes the oldest child and adds a new one, so eight stay live through 10,000
    // rounds. The loop must not call getChildren(), or the list would no longer go unseen.
    for (int i = 8; i < 10008; ++i) {
        layer->removeChild(live.front(), true);
        live.erase(live.begin());
        live.push_back(Node::create());
        layer->addChild(live.back(), 0, i);
        if (i % 500 == 0) steps(1);
    }
    // Stops the test on a wrong count, since the loop below would pass without checking anything
    // on an empty list.
    ASSERT_EQ(layer->getChildrenCount(), 8u);
    const auto& kids = layer->getChildren();
    // Checks capacity because a list that had grown and then been compacted would still show a
    // size of 8. The bound is four times the live count.
    EXPECT_LE(kids.capacity(), 32u);
    for (size_t k = 0; k < kids.size(); ++k) // still in arrival order
        EXPECT_EQ(kids[k]->getTag(), 10000 + static_cast<int>(k));
}
