/*
 * Builds one interface layout from its JSON file, shows it alone in a 480 x 800 scene and logs its
 * widget tree. Launch loads the layout, wraps it in a touch group, runs the scene, lists the
 * widgets and last starts the named animation, if there is one. A layout that cannot be built or
 * an animation that cannot be played makes the launch return false.
 */
#include "review/LayoutPreview.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

namespace review {

namespace {

// Visits every node below the given one, hidden ones too, but indents only at widgets: a plain
// node between two widgets adds no step.
void listWidgets(eng::Node* node, int depth) {
    if (auto* w = dynamic_cast<eng::ui::Widget*>(node)) {
        eng::Size s = w->getContentSize();
        // The node's own rectangle starts at 0, 0; the transform carries it through the ancestors'
        // positions and scales.
        eng::Rect box = w->nodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
        // The width argument pads an empty string, so depth 2 prints four spaces.
        eng::Log("%*s%s tag %d at (%.0f, %.0f) %.0f x %.0f%s%s", depth * 2, "",
                 w->getName().empty() ? "(unnamed)" : w->getName().c_str(), w->getTag(), box.getMinX(),
                 box.getMinY(), box.size.width, box.size.height, w->isVisible() ? "" : " hidden",
                 w->isTouchEnabled() ? " touch" : "");
        ++depth;
    }
    for (const auto& child : node->getChildren())
        listWidgets(child.get(), depth);
}

} // namespace

LayoutPreviewApp::LayoutPreviewApp(std::string layoutPath, std::string animation)
    : m_layout(std::move(layoutPath)), m_animation(std::move(animation)) {}

bool LayoutPreviewApp::applicationDidFinishLaunching() {
    eng::Director* d = eng::Director::getInstance();
    d->setDesignResolutionSize(480, 800);
    d->setAnimationInterval(1.0 / 60.0);
    eng::ui::Widget* root = eng::ui::GUIReader::getInstance()->widgetFromJsonFile(m_layout);
    if (!root) {
        eng::LogError("layout preview: '%s' could not be built", m_layout.c_str());
        return false;
    }
    eng::Scene* scene = eng::Scene::create();
    eng::ui::TouchGroup* group = eng::ui::TouchGroup::create();
    group->addWidget(root);
    scene->addChild(group);
    d->runWithScene(scene);
    eng::Log("layout preview: %s", m_layout.c_str());
    listWidgets(root, 1);
    // The action is looked up under the same path the layout was loaded from, so both calls must
    // get the same string.
    if (!m_animation.empty() &&
        !eng::ui::ActionManagerEx::getInstance()->playActionByName(m_layout, m_animation))
        return false;
    return true;
}

void LayoutPreviewApp::applicationDidEnterBackground() {
    eng::Director::getInstance()->stopAnimation();
}

void LayoutPreviewApp::applicationWillEnterForeground() {
    eng::Director::getInstance()->startAnimation();
}

} // namespace review

std::unique_ptr<eng::Application> CreateLayoutPreviewApplication(const std::string& layoutPath,
                                                                 const std::string& animation) {
    return std::make_unique<review::LayoutPreviewApp>(layoutPath, animation);
}
