// Widget behaviour: check boxes, sliders, loading bars, scroll and page views,
// text fields and the nine-slice geometry the looks are drawn with.

#include "UiTestUtil.h"

#include "engine/base/Utf8.h"
#include "engine/input/TextInputService.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/NineSlice.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"

#include <cmath>
#include <limits>

using namespace eng;
using namespace eng::ui;

namespace {

class WidgetTest : public uit::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        loadScreen();
    }
};

} // namespace

TEST_F(WidgetTest, CheckBoxTogglesOnReleaseOnlyAndReportsTheTapToo) {
    auto* box = find<CheckBox>("CheckBox_sound");
    std::vector<std::string> events;
    box->addEventListener([&](CheckBox*, CheckBoxEventType t) {
        events.push_back(t == CheckBoxEventType::Selected ? "selected" : "unselected");
    });
    uit::recordTouches(box, events);
    tap({300, 100});
    EXPECT_TRUE(box->getSelectedState());
    // A touch that ends off the box changes nothing.
    td().touchBegan(0, {300, 100});
    td().touchEnded(0, {300, 300});
    EXPECT_TRUE(box->getSelectedState());
    tap({305, 95});
    EXPECT_FALSE(box->getSelectedState());
    box->setSelectedState(true); // from code: no event
    EXPECT_EQ(events,
              (std::vector<std::string>{"CheckBox_sound:Began", "selected", "CheckBox_sound:Ended",
                                        "CheckBox_sound:Began", "CheckBox_sound:Canceled",
                                        "CheckBox_sound:Began", "unselected", "CheckBox_sound:Ended"}));
}

TEST_F(WidgetTest, SliderFollowsTheDragInWholePercentAndReportsChanges) {
    auto* slider = find<Slider>("Slider_vol"); // track from x 200 to 400
    std::vector<int> reported;
    slider->addEventListener([&](Slider* s, SliderEventType) { reported.push_back(s->getPercent()); });
    td().touchBegan(0, {250, 200});
    td().touchMoved(0, {300.9f, 200});
    td().touchMoved(0, {301, 260}); // off the track vertically: the drag still counts
    td().touchMoved(0, {900, 200});
    td().touchMoved(0, {100, 200});
    td().touchEnded(0, {100, 200});
    EXPECT_EQ(reported, (std::vector<int>{25, 50, 100, 0}));
    slider->setPercent(130);
    EXPECT_EQ(slider->getPercent(), 100);
    EXPECT_EQ(reported.size(), 4u);
}

TEST_F(WidgetTest, LoadingBarShowsWholePercent) {
    auto* bar = find<LoadingBar>("LoadingBar_hp");
    struct Case {
        float in;
        int shown;
    } cases[] = {{39.9f, 39},
                 {0.99f, 0},
                 {100.0f, 100},
                 {100.7f, 100},
                 {-3.0f, 0},
                 {250.0f, 100},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {1e20f, 100},
                 {66.6667f, 66}};
    for (const Case& c : cases) {
        bar->setPercent(c.in);
        EXPECT_EQ(bar->getPercent(), c.shown) << c.in;
    }
}

TEST_F(WidgetTest, ScrollViewJumpsAndReportsPercentFromTheTop) {
    auto* list = find<ScrollView>("ScrollView_list"); // view 200 high, content 600: range 400
    Layout* inner = list->getInnerContainer();
    struct Case {
        float percent;
        float y;
    } cases[] = {{0, -400}, {50, -200}, {88.625f, -45.5f}, {100, 0}, {150, 0}, {-20, -400}};
    for (const Case& c : cases) {
        list->jumpToPercentVertical(c.percent);
        EXPECT_FLOAT_EQ(inner->getPositionY(), c.y) << c.percent;
    }
    list->jumpToPercentVertical(25);
    // The screens compute (range + y) / range x 100 from the container's position.
    EXPECT_FLOAT_EQ(list->getScrolledPercentVertical(), 25);
    list->jumpToTop();
    EXPECT_FLOAT_EQ(inner->getPositionY(), -400);
    list->jumpToBottom();
    EXPECT_FLOAT_EQ(inner->getPositionY(), 0);

    // A smaller content keeps its top edge at the view's top; smaller than the view is raised to it.
    list->jumpToTop();
    list->setInnerContainerSize({200, 450});
    EXPECT_FLOAT_EQ(inner->getPositionY(), -250);
    list->setInnerContainerSize({100, 50});
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 200));
    EXPECT_FLOAT_EQ(inner->getPositionY(), 0);
}

TEST_F(WidgetTest, ScrollViewKeepsChildrenInItsContainerThroughANodePointer) {
    auto* list = find<ScrollView>("ScrollView_list");
    Layout* inner = list->getInnerContainer();
    Node* asNode = list;
    Widget* a = Widget::create();
    Widget* b = Widget::create();
    asNode->addChild(a);
    asNode->addChild(b, 3, 42);
    EXPECT_EQ(a->getParent(), inner);
    EXPECT_EQ(b->getParent(), inner);
    EXPECT_EQ(inner->getChildByTag(42), b);
    EXPECT_EQ(b->getZOrder(), 3);
    EXPECT_EQ(list->getChildrenCount(), 1u);

    // Clearing empties the container; the container itself stays in the view.
    asNode->removeAllChildren();
    EXPECT_EQ(inner->getChildrenCount(), 0u);
    EXPECT_EQ(inner->getParent(), list);
    step(); // the pool drains: the container must still be alive and usable
    list->jumpToPercentVertical(50);
    asNode->addChild(Widget::create());
    EXPECT_EQ(inner->getChildrenCount(), 1u);
}

TEST_F(WidgetTest, ScrollToPercentMovesOverSchedulerTimeAndReports) {
    auto* list = find<ScrollView>("ScrollView_list");
    int scrolling = 0;
    list->addEventListener([&](ScrollView*, ScrollViewEventType t) {
        if (t == ScrollViewEventType::Scrolling) ++scrolling;
    });
    list->scrollToPercentVertical(100, 0.5f, false);
    step(15);
    EXPECT_NEAR(list->getInnerContainer()->getPositionY(), -200, 0.01);
    step(15);
    EXPECT_FLOAT_EQ(list->getInnerContainer()->getPositionY(), 0);
    EXPECT_FALSE(list->isAutoScrolling());
    EXPECT_EQ(scrolling, 30);
    list->jumpToTop();
    EXPECT_EQ(scrolling, 30);
}

TEST_F(WidgetTest, PageViewTurnsOnALongEnoughDrag) {
    auto* pages = find<PageView>("PageView_help"); // 200 wide at x 0..200, y 560..660
    int turns = 0;
    pages->addEventListener([&](PageView*, PageViewEventType) { ++turns; });
    // 30 points is short of a quarter page: it springs back.
    td().touchBegan(0, {150, 600});
    td().touchMoved(0, {120, 600});
    td().touchEnded(0, {120, 600});
    step(30);
    EXPECT_EQ(pages->getCurPageIndex(), 0);
    EXPECT_EQ(turns, 0);
    td().touchBegan(0, {150, 600});
    td().touchMoved(0, {60, 600});
    td().touchEnded(0, {60, 600});
    step(30);
    EXPECT_EQ(pages->getCurPageIndex(), 1);
    EXPECT_FLOAT_EQ(pages->getPage(1)->convertToWorldSpace({0, 0}).x, 0);
    EXPECT_EQ(turns, 1);
    // Dragging right from the first page cannot go before it.
    pages->setCurPageIndex(0);
    td().touchBegan(0, {20, 600});
    td().touchMoved(0, {190, 600});
    td().touchEnded(0, {190, 600});
    step(30);
    EXPECT_EQ(pages->getCurPageIndex(), 0);
    pages->scrollToPage(2);
    step(30);
    EXPECT_EQ(pages->getCurPageIndex(), 2);
    EXPECT_EQ(turns, 2);
}

namespace {

struct FakeKeyboard : TextInputService {
    int opened = 0, closed = 0;
    void openKeyboard() override { ++opened; }
    void closeKeyboard() override { ++closed; }
};

} // namespace

TEST_F(WidgetTest, TextFieldTakesInputMethodTextUpToItsByteLimitAtACharacterBoundary) {
    FakeKeyboard keyboard;
    TextInputDispatcher& ime = Director::getInstance()->getTextInput();
    ime.setService(&keyboard);
    auto* field = find<TextField>("TextField_name"); // 9 bytes at most
    std::vector<std::string> events;
    static const char* names[] = {"attach", "detach", "insert", "delete"};
    field->addEventListener(
        [&](TextField*, TextFieldEventType t) { events.push_back(names[static_cast<int>(t)]); });

    tap({100, 700});
    ASSERT_EQ(ime.getAttached(), field);
    EXPECT_EQ(keyboard.opened, 1);

    Director* d = Director::getInstance();
    d->injectText("ab");
    d->injectText("张三丰"); // 9 bytes: only 张三 (6) fits after "ab"
    step();
    EXPECT_EQ(field->getStringValue(), "ab张三");
    d->injectText("x");  // 8 of 9 bytes used: one ASCII byte still fits
    d->injectText("李"); // no room for three more bytes
    step();
    EXPECT_EQ(field->getStringValue(), "ab张三x");
    d->injectDeleteBackward();
    d->injectDeleteBackward();
    step();
    EXPECT_EQ(field->getStringValue(), "ab张");
    // The input method's return key: text before it goes in, then the keyboard closes.
    d->injectText("\xE9\xBE\x99\nzz");
    step();
    EXPECT_EQ(field->getStringValue(), "ab张龙");
    EXPECT_EQ(ime.getAttached(), nullptr);
    EXPECT_EQ(keyboard.closed, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"attach", "insert", "insert", "insert", "delete", "delete",
                                                "insert", "detach"}));
    // Text set from code obeys the same limit; malformed bytes never get in.
    field->setText("一二三四");
    EXPECT_EQ(field->getStringValue(), "一二三");
    field->setMaxLength(0);
    field->setText("a\xFF");
    EXPECT_TRUE(utf8::isValid(field->getStringValue()));
    ime.setService(nullptr);
}

TEST(NineSliceTest, CornersKeepTheirSizeTrimmingIsRespectedAndCropsCut) {
    // A 60 x 40 picture trimmed to 50 x 30, sitting 4 from the left and 6 from the bottom.
    Vec2 offset{4 + 25 - 30.0f, 6 + 15 - 20.0f};
    RefPtr<SpriteFrame> frame =
        makeRef<SpriteFrame>(nullptr, Rect(0, 0, 50, 30), false, offset, Size(60, 40));
    auto quads = ui::NineSlice::build(*frame, {10, 10, 10, 10}, {200, 100});
    ASSERT_EQ(quads.size(), 9u);
    // Bottom-left cell: the trimmed part from x 4..10, y 6..10 keeps its size.
    EXPECT_EQ(quads[0].dest, Rect(4, 6, 6, 4));
    // Top-right cell ends where the trimmed picture ends, 6 and 4 short of the corner.
    EXPECT_EQ(quads[8].dest, Rect(190, 90, 4, 6));
    // The middle stretches: source 40 x 20 onto 180 x 80.
    EXPECT_EQ(quads[4].dest, Rect(10, 10, 180, 80));
    EXPECT_EQ(quads[4].srcPixels, Rect(6, 6, 40, 20));

    Rect crop(0, 0, 78, 100); // a loading bar at 39 %
    float right = 0;
    for (const auto& q : ui::NineSlice::build(*frame, {}, {200, 100}, &crop))
        right = std::max(right, q.dest.getMaxX());
    EXPECT_FLOAT_EQ(right, 78);
}
