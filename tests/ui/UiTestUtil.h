#pragma once
// Shared set-up of the UI tests: the fixture asset root, a running scene that
// hosts the fixture screen in a TouchGroup, and a handler behind it that records
// what the layout lets through.

#include "engine/app/Director.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uit {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads ui/screen.ExportJson into the touch group of the running scene.
    eng::ui::Widget* loadScreen();
    template <class T> T* find(const std::string& name) {
        auto* w = dynamic_cast<T*>(group->getWidgetByName(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void step(int frames = 1);
    eng::TouchDispatcher& td() { return eng::Director::getInstance()->getTouchDispatcher(); }
    void tap(eng::Vec2 p) {
        td().touchBegan(0, p);
        td().touchEnded(0, p);
    }

    eng::Scene* scene = nullptr;
    eng::ui::TouchGroup* group = nullptr;
    // Priority 10, behind the layout (priority 0); claims every touch offered.
    eng::TouchListener* behind = nullptr;
    std::vector<std::string> behindLog;
};

// Records a widget's touch events as "name:Began" ...
void recordTouches(eng::ui::Widget* w, std::vector<std::string>& log);

} // namespace uit
