/*
 * Gives each UI test a fresh world and clears it afterwards. Set-up resets the director, sets the
 * asset root and default font, then runs a scene holding an empty touch group. A test fills that
 * group through loadScreen and advances time with step, while a listener behind the group logs the
 * touches it is offered.
 */
#include "TestSupport.h"
#include "UiTestUtil.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/FontCache.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/GUIReader.h"

using namespace eng;

namespace uit {

void UiTest::SetUp() {
    Director::getInstance()->reset();
    FileUtils::instance().setAssetRoot(std::string(SQUADLINE_FIXTURES) + "/ui");
    FontCache::instance().setDefaultFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    group = ui::TouchGroup::create();
    scene->addChild(group, 1);
    behind = TouchListener::create();
    behind->began = [this](const Touch&) {
        behindLog.push_back("began");
        return true;
    };
    behind->ended = [this](const Touch&) { behindLog.push_back("ended"); };
    td().addTargetedHandler(behind, 10, true);
}

// The pool drains before the caches are emptied, so objects awaiting release go first.
void UiTest::TearDown() {
    Director::getInstance()->reset();
    AutoreleasePool::instance().drain();
    SpriteFrameCache::instance().removeAllSpriteFrames();
    TextureCache::instance().removeAllTextures();
}

ui::Widget* UiTest::loadScreen() {
    ui::Widget* root = ui::GUIReader::getInstance()->widgetFromJsonFile("ui/screen.ExportJson");
    EXPECT_NE(root, nullptr);
    if (root) group->addWidget(root);
    return root;
}

void UiTest::step(int frames) {
    testsupport::StepFrames(frames);
}

// The listener keeps a reference to the log, so the log must outlive it. The names are indexed by
// the event's value and must stay in enum order.
void recordTouches(ui::Widget* w, std::vector<std::string>& log) {
    static const char* names[] = {"Began", "Moved", "Ended", "Canceled"};
    w->addTouchEventListener([&log](ui::Widget* sender, ui::TouchEventType type) {
        log.push_back(sender->getName() + ":" + names[static_cast<int>(type)]);
    });
}

} // namespace uit
