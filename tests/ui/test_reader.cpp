// Building the fixture screen, lookups by name and tag, and refused files.

#include "UiTestUtil.h"

#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

#include <string>

using namespace eng;
using namespace eng::ui;

namespace {

// Loads nothing by itself: a test that uses find must call loadScreen first, because find searches
// the group that loadScreen fills.
class ReaderTest : public uit::UiTest {};

GUIReader* reader() {
    return GUIReader::getInstance();
}

} // namespace

TEST_F(ReaderTest, BuildsTheTreeWithTypesSizesAndDefaults) {
    Widget* root = loadScreen();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "Panel_root");
    EXPECT_EQ(root->getContentSize(), Size(480, 800));
    // The root spans the whole 480 x 800 screen, so a touchable one would claim the touches on
    // empty spots that the touch tests expect to reach the handler behind.
    EXPECT_FALSE(root->isTouchEnabled());

    auto* ok = find<Button>("Button_ok");
    ASSERT_NE(ok, nullptr);
    // Size from the frame, anchor at the centre, touchable by default.
    EXPECT_EQ(ok->getContentSize(), Size(100, 40));
    EXPECT_EQ(ok->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(ok->getPosition(), Vec2(100, 100));
    EXPECT_TRUE(ok->isTouchEnabled());
    EXPECT_EQ(ok->getTitleText(), "确定");
    EXPECT_FALSE(find<Button>("Button_off")->isEnabled());
    EXPECT_FALSE(find<Button>("Button_hidden")->isVisible());
    EXPECT_EQ(find<Button>("Button_over")->getZOrder(), 2);

    EXPECT_FALSE(find<CheckBox>("CheckBox_sound")->getSelectedState());
    EXPECT_EQ(find<Slider>("Slider_vol")->getContentSize(), Size(200, 20));
    EXPECT_EQ(find<LoadingBar>("LoadingBar_hp")->getPercent(), 100);
    auto* score = find<TextAtlas>("AtlasLabel_score");
    EXPECT_EQ(score->getStringValue(), "0");
    // Each character takes a 10 x 16 cell, so "0" is 10 wide and "1234" is 4 x 10 = 40. The size
    // follows the string at once, with no frame stepped in between.
    EXPECT_EQ(score->getContentSize(), Size(10, 16));
    score->setStringValue("1234");
    EXPECT_EQ(score->getContentSize(), Size(40, 16));
    auto* text = find<Text>("text_name");
    EXPECT_EQ(text->getStringValue(), "名字");
    EXPECT_GT(text->getContentSize().width, 0);
    EXPECT_EQ(text->getColor(), (Color3B{255, 230, 150}));
    // The limit counts UTF-8 bytes, so 9 leaves room for three Chinese characters of three bytes
    // each.
    EXPECT_EQ(find<TextField>("TextField_name")->getMaxLength(), 9);

    // Scroll view children live in the inner container, whose top starts at the view's top.
    auto* list = find<ScrollView>("ScrollView_list");
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 600));
    // Positions are measured from the bottom: a container 600 high in a view 200 high needs y =
    // 200 - 600 = -400 for the top edges to meet.
    EXPECT_EQ(list->getInnerContainer()->getPosition(), Vec2(0, -400));
    EXPECT_EQ(Helper::seekWidgetByName(list, "Button_row")->getParent(), list->getInnerContainer());

    auto* pages = find<PageView>("PageView_help");
    ASSERT_EQ(pages->getPageCount(), 3);
    EXPECT_EQ(pages->getPage(2)->getName(), "page_2");
    EXPECT_EQ(pages->getPage(1)->getContentSize(), Size(200, 100));
    // Pages lie side by side, so page 1 starts at 1 x 200 = 200.
    EXPECT_EQ(pages->getPage(1)->getPosition(), Vec2(200, 0));
}

TEST_F(ReaderTest, LooksUpWidgetsByNameAndTagAnywhereInTheTree) {
    Widget* root = loadScreen();
    ASSERT_NE(root, nullptr);
    struct Case {
        int tag;
        const char* name;
    } cases[] = {{11, "Button_ok"}, {12, "Button_inner"}, {21, "LoadingBar_hp"}, {31, "AtlasLabel_score"}};
    // The pairs mirror the fixture screen, so a tag or name changed there must change here too.
    // All three lookups have to return the same widget, not just one with an equal name.
    for (const Case& c : cases) {
        Widget* byTag = Helper::seekWidgetByTag(root, c.tag);
        ASSERT_NE(byTag, nullptr) << c.tag;
        EXPECT_EQ(byTag->getName(), c.name);
        EXPECT_EQ(Helper::seekWidgetByName(root, c.name), byTag);
        EXPECT_EQ(group->getWidgetByTag(c.tag), byTag);
    }
    // Inside a hidden parent, a scroll view and a page are found all the same.
    EXPECT_NE(Helper::seekWidgetByName(root, "Button_row_low"), nullptr);
    EXPECT_NE(Helper::seekWidgetByName(root, "page_1"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByName(root, "Button_nowhere"), nullptr);
    EXPECT_EQ(Helper::seekWidgetByTag(root, 9999), nullptr);
    EXPECT_EQ(Helper::seekWidgetByName(nullptr, "Button_ok"), nullptr);
}

TEST_F(ReaderTest, RefusesMissingBrokenAndRootlessFilesWithALoggedError) {
    // The last path climbs out of the asset root with "..", and must be refused like the files
    // that are absent or malformed.
    const char* files[] = {"ui/missing.ExportJson", "ui/broken.ExportJson", "ui/noroot.ExportJson",
                           "../ui/screen.ExportJson"};
    for (const char* f : files) {
        // A new capture for each file keeps an error logged for one from satisfying the checks of
        // the next.
        ScopedLogCapture log;
        EXPECT_EQ(reader()->widgetFromJsonFile(f), nullptr) << f;
        EXPECT_TRUE(log.contains(f)) << f;
        EXPECT_GE(log.errorCount(), 1) << f;
    }
}

TEST_F(ReaderTest, RefusesTreesNestedTooDeep) {
    // Wraps an empty innermost object in the given number of parents, so the tree has depth + 1
    // levels: a depth of 2 gives two Widgets and the {} inside them.
    auto nested = [](int depth) {
        std::string s = R"({"root":)";
        for (int i = 0; i < depth; ++i)
            s += R"({"type":"Widget","children":[)";
        s += "{}";
        for (int i = 0; i < depth; ++i)
            s += "]}";
        return s + "}";
    };
    ScopedLogCapture log;
    // With kMaxDepth - 1 parents the tree is exactly kMaxDepth levels deep and must load without
    // an error, which also shows that the innermost object may omit its type.
    EXPECT_NE(reader()->widgetFromJsonString(nested(GUIReader::kMaxDepth - 1), "deep_ok"), nullptr);
    EXPECT_EQ(log.errorCount(), 0);
    EXPECT_EQ(reader()->widgetFromJsonString(nested(GUIReader::kMaxDepth + 5), "deep_bad"), nullptr);
    EXPECT_TRUE(log.contains("deep_bad"));
}

TEST_F(ReaderTest, UnknownTypesAndMissingPicturesAreLoggedButTheScreenStillBuilds) {
    ScopedLogCapture log;
    Widget* root = reader()->widgetFromJsonString(R"({"root": {"type": "Panel", "children": [
        {"type": "Gizmo", "name": "odd", "width": 30, "height": 20,
         "children": [{"type": "Button", "name": "Button_x", "normal": "nowhere.png", "width": 50}]},
        {"type": "ImageView", "name": "pic", "image": "Pic/nowhere.png"}]}})",
                                                  "odd.ExportJson");
    ASSERT_NE(root, nullptr);
    // A widget of unknown type is still built with its name, size and children, so the button
    // inside it can be found. That button also keeps its own type although its picture is missing.
    Widget* odd = Helper::seekWidgetByName(root, "odd");
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(odd->getContentSize(), Size(30, 20));
    EXPECT_NE(dynamic_cast<Button*>(Helper::seekWidgetByName(root, "Button_x")), nullptr);
    EXPECT_TRUE(log.contains("Gizmo"));
    EXPECT_TRUE(log.contains("nowhere.png"));
    EXPECT_TRUE(log.contains("Pic/nowhere.png"));
}
