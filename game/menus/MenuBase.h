#pragma once
// The common base of the menu panels. Every panel of the menu scene is built
// once and then shown and hidden: a closed panel is invisible, deaf to touches
// and parked at (480, 800), entirely off the 480 x 800 screen.

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>

namespace eng::ui {
class TouchGroup;
class Widget;
} // namespace eng::ui

class CMenuBase : public eng::Layer {
public:
    // Panels replace these to refresh their contents and call the base bodies.
    virtual void OpenOn() { OpenBase(); }
    virtual void CloseOn() { CloseBase(); }

    // Visible, touches on, at (0, 0).
    void OpenBase();
    // Invisible, touches off, at (480, 800).
    void CloseBase();

    static constexpr float kClosedX = 480.0f;
    static constexpr float kClosedY = 800.0f;

protected:
    CMenuBase() = default;

    // Loads a layout into a new touch group on this panel. nullptr (logged) when
    // the file cannot be built; the panel then stays empty but alive.
    eng::ui::TouchGroup* AddLayout(const std::string& file, eng::ui::Widget** root);
    // A widget the panel relies on; a missing one is logged.
    static eng::ui::Widget* FindWidget(eng::ui::Widget* root, const std::string& name);
    static eng::ui::Widget* FindWidget(eng::ui::Widget* root, int tag);
    // On release of the named button: the menu click, then the action.
    static eng::ui::Widget* BindButton(eng::ui::Widget* root, const std::string& name,
                                       std::function<void()> action);
    // The panel's own touches and those of every layout host on it.
    void SetTouchesEnabled(bool enabled);

public:
    // Number labels are written with "%d" (digit strips or plain text).
    static void SetNumber(eng::ui::Widget* label, int value);
    static void SetText(eng::ui::Widget* label, const char* text);
    // Shown and touchable together, or neither.
    static void SetShown(eng::ui::Widget* widget, bool shown);
    // A widget's anchor point in a node's space (placing sprites on placeholders).
    static eng::Vec2 PosIn(const eng::Node* node, eng::ui::Widget* widget);
    // The layout's widgets and the button hook, for the pages that are plain layers.
    static eng::ui::Widget* Seek(eng::ui::Widget* root, const std::string& name) {
        return FindWidget(root, name);
    }
    static eng::ui::Widget* Bind(eng::ui::Widget* root, const std::string& name,
                                 std::function<void()> action) {
        return BindButton(root, name, std::move(action));
    }

    // The tutorial's gates, as every menu button asks them: outside the tutorial
    // they always allow.
    static bool TeachEndOnce(int step);
    static bool TeachIsTeach(int step);
    static int TeachNowStep();
};
