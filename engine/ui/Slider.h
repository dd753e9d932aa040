#pragma once
// A horizontal slider: a track, an optional fill up to the thumb, and a thumb, at a
// whole percent 0 to 100. Touching or dragging along the track moves the thumb and
// reports each change; setPercent from code reports nothing.

#include "engine/ui/NineSlice.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace eng {
class SpriteFrame;
}

namespace eng::ui {

enum class SliderEventType { PercentChanged };

class Slider : public Widget {
public:
    using EventCallback = std::function<void(Slider*, SliderEventType)>;

    static Slider* create();
    Slider();
    ~Slider() override;

    void loadBarTexture(const std::string& ref);
    void loadProgressBarTexture(const std::string& ref);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                              const std::string& disabled);
    // With 9-slicing the track is setSize's width long (its height stays the picture's).
    void setScale9Enabled(bool enabled);
    void setCapInsets(const CapInsets& insets) { m_insets = insets; }
    void setSize(Size size) override;

    // Clamped to 0..100.
    void setPercent(int percent);
    int getPercent() const { return m_percent; }

    void addEventListener(EventCallback callback) { m_listener = std::move(callback); }

    // The track plus the thumb's reach.
    // The track and the thumb beyond its ends and edges.
    Rect hitArea() const override;
    bool onTouchBegan(Vec2 worldPoint) override;
    void onTouchMoved(Vec2 worldPoint) override;

    void draw(Renderer& renderer, const Affine& world) override;

private:
    void moveTo(Vec2 worldPoint);
    Size thumbSize() const;

    RefPtr<SpriteFrame> m_bar, m_progress, m_thumb, m_thumbPressed, m_thumbDisabled;
    bool m_scale9 = false;
    CapInsets m_insets;
    int m_percent = 0;
    EventCallback m_listener;
};

} // namespace eng::ui
