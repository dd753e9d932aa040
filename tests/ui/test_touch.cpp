// Touch routing through the real dispatcher: releases, cancels, what the layout
// claims and what reaches the handler behind it.

#include "UiTestUtil.h"

#include "engine/render/NullRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"

using namespace eng;
using namespace eng::ui;

namespace {

class TouchRoutingTest : public uit::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        root = loadScreen();
        for (const char* name :
             {"Button_ok", "Button_off", "Button_hidden", "Button_inner", "Button_over", "Button_under",
              "Panel_modal", "Button_modal_ok", "Button_row", "Button_row_low", "ScrollView_list"})
            uit::recordTouches(find<Widget>(name), log);
    }
    Widget* root = nullptr;
    std::vector<std::string> log;
};

} // namespace

TEST_F(TouchRoutingTest, WhereATouchBeginsDecidesWhoGetsIt) {
    struct Case {
        const char* what;
        Vec2 at;
        std::vector<std::string> widgetEvents;
        bool reachesBehind;
    } cases[] = {
        {"release on a button", {100, 100}, {"Button_ok:Began", "Button_ok:Ended"}, false},
        {"disabled button", {100, 200}, {}, true},
        {"hidden button", {100, 300}, {}, true},
        {"button inside a hidden parent", {100, 400}, {}, true},
        {"the higher z of two overlapping buttons",
         {130, 500},
         {"Button_over:Began", "Button_over:Ended"},
         false},
        {"a spot with no touchable widget", {400, 760}, {}, true},
        {"scroll view child in view", {360, 660}, {"Button_row:Began", "Button_row:Ended"}, false},
        // Button_row_low sits at y 140, below the view's visible window: nothing there takes it.
        {"scroll view child clipped out", {360, 140}, {}, true},
    };
    for (const Case& c : cases) {
        log.clear();
        behindLog.clear();
        tap(c.at);
        EXPECT_EQ(log, c.widgetEvents) << c.what;
        EXPECT_EQ(!behindLog.empty(), c.reachesBehind) << c.what;
    }
}

TEST_F(TouchRoutingTest, ATouchThatEndsOutsideIsCancelledAndThePressedLookFollowsTheFinger) {
    auto* ok = find<Button>("Button_ok");
    td().touchBegan(0, {100, 100});
    EXPECT_TRUE(ok->isHighlighted());
    td().touchMoved(0, {300, 100});
    EXPECT_FALSE(ok->isHighlighted());
    td().touchMoved(0, {110, 105});
    EXPECT_TRUE(ok->isHighlighted());
    td().touchEnded(0, {300, 400});
    EXPECT_FALSE(ok->isHighlighted());
    EXPECT_EQ(log, (std::vector<std::string>{"Button_ok:Began", "Button_ok:Moved", "Button_ok:Moved",
                                             "Button_ok:Canceled"}));
    // The layout claimed the touch, so the handler behind never saw it.
    EXPECT_TRUE(behindLog.empty());
}

TEST_F(TouchRoutingTest, AButtonDisabledDuringATouchIsCancelled) {
    auto* ok = find<Button>("Button_ok");
    td().touchBegan(0, {100, 100});
    ok->setEnabled(false);
    td().touchEnded(0, {100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"Button_ok:Began", "Button_ok:Canceled"}));
}

TEST_F(TouchRoutingTest, ClosingThePanelDuringATouchCancelsItAtOnce) {
    auto* ok = find<Button>("Button_ok");
    td().touchBegan(0, {100, 100});
    // Closed the way menu panels close: hidden, touches off, moved out of the way.
    group->setVisible(false);
    group->setTouchEnabled(false);
    group->setPosition(480, 800);
    EXPECT_FALSE(ok->isHighlighted());
    EXPECT_EQ(log, (std::vector<std::string>{"Button_ok:Began", "Button_ok:Canceled"}));
    td().touchMoved(0, {110, 100});
    td().touchEnded(0, {110, 100});
    for (Vec2 p : {Vec2(100, 100), Vec2(480, 800), Vec2(580, 900)})
        tap(p);
    EXPECT_EQ(log.size(), 2u);
    // Opened again: a fresh touch, and nothing stale from the old one.
    group->setPosition(0, 0);
    group->setVisible(true);
    group->setTouchEnabled(true);
    log.clear();
    tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"Button_ok:Began", "Button_ok:Ended"}));
}

TEST_F(TouchRoutingTest, AModalBackdropSwallowsTheScreenUnderIt) {
    find<Widget>("Panel_modal")->setVisible(true);
    tap({100, 100}); // Button_ok, under the backdrop
    tap({240, 400}); // the modal's own button
    EXPECT_EQ(log, (std::vector<std::string>{"Panel_modal:Began", "Panel_modal:Ended",
                                             "Button_modal_ok:Began", "Button_modal_ok:Ended"}));
    EXPECT_TRUE(behindLog.empty());
}

TEST_F(TouchRoutingTest, ADisabledOrHiddenGroupLetsEverythingThrough) {
    group->setTouchEnabled(false);
    tap({100, 100});
    group->setTouchEnabled(true);
    // A closed panel: the group's parent is hidden.
    Node* panel = Node::create();
    scene->addChild(panel, 2);
    auto* hiddenGroup = TouchGroup::create();
    panel->addChild(hiddenGroup);
    auto* b = Button::create("btn.png");
    b->setPosition(400, 760);
    hiddenGroup->addWidget(b);
    panel->setVisible(false);
    tap({400, 760});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(behindLog, (std::vector<std::string>{"began", "ended", "began", "ended"}));
    // Shown again, the later group (which draws above) takes its touch first.
    panel->setVisible(true);
    behindLog.clear();
    tap({400, 760});
    EXPECT_TRUE(behindLog.empty());
}

TEST_F(TouchRoutingTest, ADragOnAScrollViewChildBecomesAScroll) {
    auto* list = find<ScrollView>("ScrollView_list");
    std::vector<std::string> scrolls;
    list->addEventListener([&](ScrollView*, ScrollViewEventType t) {
        if (t == ScrollViewEventType::Scrolling) scrolls.push_back("scrolling");
    });
    td().touchBegan(0, {360, 660});
    td().touchMoved(0, {360, 665}); // within the threshold: still the button's
    td().touchMoved(0, {360, 760}); // finger up by 100: the content follows
    td().touchEnded(0, {360, 760});
    EXPECT_EQ(log, (std::vector<std::string>{"Button_row:Began", "Button_row:Moved", "Button_row:Canceled",
                                             "ScrollView_list:Began", "ScrollView_list:Moved",
                                             "ScrollView_list:Canceled"}));
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), -300);
    EXPECT_FALSE(scrolls.empty());
    // Past the edge without bounce the content stops at the bottom of its range.
    td().touchBegan(0, {300, 520});
    td().touchMoved(0, {300, 1520});
    td().touchEnded(0, {300, 1520});
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), 0);
    // Now the lower row is in view and takes a tap.
    log.clear();
    tap({360, 540});
    EXPECT_EQ(log, (std::vector<std::string>{"Button_row_low:Began", "Button_row_low:Ended"}));
}

TEST_F(TouchRoutingTest, AHoveringPointerFindsWhatATouchThereWouldPressAndMovesNothing) {
    // Children out of draw order: a probe must leave them so (drawing and hovering
    // never change what the game's passes walk).
    auto* late = Widget::create();
    auto* early = Widget::create();
    root->addChild(late, 7);
    root->addChild(early, -3);
    const auto before = root->getChildren();

    const Ref* hovered = nullptr;
    int additive = 0;
    NullRenderer renderer;
    Director::getInstance()->setDrawHook([&](Scene* s) {
        hovered = Director::getInstance()->getHoverTarget();
        renderer.beginFrame();
        s->visit(renderer, Affine::identity());
        renderer.flush();
        additive = 0;
        for (const auto& b : renderer.batches())
            additive += b.blend == BlendMode::Additive;
        renderer.endFrame();
    });
    struct Case {
        const char* what;
        Vec2 at;
        const char* widget; // nullptr: nothing
        bool modal;
    } cases[] = {
        {"a button", {100, 100}, "Button_ok", false},
        {"a disabled button", {100, 200}, nullptr, false},
        {"the higher of two overlapping buttons", {130, 500}, "Button_over", false},
        {"an empty spot", {400, 760}, nullptr, false},
        {"a button under a modal backdrop", {100, 100}, "Panel_modal", true},
    };
    for (const Case& c : cases) {
        find<Widget>("Panel_modal")->setVisible(c.modal);
        Director::getInstance()->setHoverPoint(c.at);
        step();
        EXPECT_EQ(hovered, c.widget ? group->getWidgetByName(c.widget) : nullptr) << c.what;
        // Only a hovered button lights up (its look added on once more).
        EXPECT_EQ(additive > 0, c.widget && std::string(c.widget).rfind("Button", 0) == 0) << c.what;
    }
    Director::getInstance()->clearHover();
    step();
    EXPECT_EQ(hovered, nullptr);
    EXPECT_EQ(additive, 0);
    EXPECT_TRUE(log.empty()) << "hovering touches nothing";
    EXPECT_EQ(root->getChildren(), before);
}
