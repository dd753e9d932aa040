#pragma once
// A two-state box: the background is always drawn, the cross over it while
// selected. A release toggles the state and reports it; setSelectedState from
// code reports nothing.

#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace eng {
class SpriteFrame;
}

namespace eng::ui {

enum class CheckBoxEventType { Selected, Unselected };

class CheckBox : public Widget {
public:
    using EventCallback = std::function<void(CheckBox*, CheckBoxEventType)>;

    static CheckBox* create();
    CheckBox();
    ~CheckBox() override;

    // Frame names or picture files; "" leaves a look out (pressed and disabled
    // looks then derive from the background and cross).
    void loadTextures(const std::string& background, const std::string& backgroundPressed,
                      const std::string& cross, const std::string& backgroundDisabled,
                      const std::string& crossDisabled);

    void setSelectedState(bool selected) { m_selected = selected; }
    bool getSelectedState() const { return m_selected; }
    bool isSelected() const { return m_selected; }

    void addEventListener(EventCallback callback) { m_listener = std::move(callback); }

    void draw(Renderer& renderer, const Affine& world) override;

protected:
    void onReleased() override;

private:
    RefPtr<SpriteFrame> m_background, m_backgroundPressed, m_cross, m_backgroundDisabled, m_crossDisabled;
    bool m_selected = false;
    EventCallback m_listener;
};

} // namespace eng::ui
