#pragma once
// A bar that shows a whole percent (0 to 100) of its picture, filling from the
// left or from the right edge.

#include "engine/ui/NineSlice.h"
#include "engine/ui/Widget.h"

#include <string>

namespace eng {
class SpriteFrame;
}

namespace eng::ui {

enum class LoadingBarDirection { Left, Right };

class LoadingBar : public Widget {
public:
    static LoadingBar* create();
    LoadingBar();
    ~LoadingBar() override;

    void loadTexture(const std::string& ref);
    void setScale9Enabled(bool enabled);
    void setCapInsets(const CapInsets& insets) { m_insets = insets; }

    void setDirection(LoadingBarDirection direction) { m_direction = direction; }
    LoadingBarDirection getDirection() const { return m_direction; }

    // Truncated toward zero to a whole percent and clamped to 0..100
    // (39.9 shows 39; NaN shows 0).
    void setPercent(float percent);
    int getPercent() const { return m_percent; }

    void draw(Renderer& renderer, const Affine& world) override;

private:
    RefPtr<SpriteFrame> m_frame;
    bool m_scale9 = false;
    CapInsets m_insets;
    LoadingBarDirection m_direction = LoadingBarDirection::Left;
    int m_percent = 100;
};

} // namespace eng::ui
