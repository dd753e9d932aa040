#pragma once
// The common base of the menu panels. Every panel of the menu scene is built
// once and then shown and hidden: a closed panel is invisible, deaf to touches
// and parked at (480, 800), entirely off the 480 x 800 screen.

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
};
