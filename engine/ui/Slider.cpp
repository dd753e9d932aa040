/*
 * Holds a whole percent and draws from it the track, the fill cut off at that percent, and the
 * thumb centred on the same x. Touches go through moveTo(), which turns the finger's x in node
 * space into a percent and reports it when it changed. A picture that did not resolve is left out
 * of the drawing. The track's picture sets the height and, without 9-slicing, also the width when
 * it loads.
 */
#include "engine/ui/Slider.h"

#include "engine/json/JsonValue.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/ImageSource.h"

#include <algorithm>

namespace eng::ui {

Slider* Slider::create() {
    return createAutoreleased<Slider>();
}

Slider::Slider() {
    setAnchorPoint({0.5f, 0.5f});
    setTouchEnabled(true);
}

Slider::~Slider() = default;

void Slider::loadBarTexture(const std::string& ref) {
    m_bar = ImageSource::resolve(ref, "slider '" + getName() + "'");
    if (!m_bar) return;
    Size s = m_bar->getOriginalSize();
    // Only the height comes from the picture here, so a width given by setSize() before loading is
    // kept.
    if (m_scale9) s.width = getContentSize().width;
    setContentSize(s);
}

void Slider::loadProgressBarTexture(const std::string& ref) {
    m_progress = ImageSource::resolve(ref, "slider '" + getName() + "'");
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                                  const std::string& disabled) {
    std::string ctx = "slider '" + getName() + "'";
    m_thumb = ImageSource::resolve(normal, ctx);
    m_thumbPressed = ImageSource::resolve(pressed, ctx);
    m_thumbDisabled = ImageSource::resolve(disabled, ctx);
}

void Slider::setScale9Enabled(bool enabled) {
    m_scale9 = enabled;
    if (!enabled && m_bar) setContentSize(m_bar->getOriginalSize());
}

void Slider::setSize(Size size) {
    // Once a track is loaded, the height asked for is replaced by the picture's.
    if (m_bar) size.height = m_bar->getOriginalSize().height;
    Widget::setSize(size);
}

void Slider::setPercent(int percent) {
    m_percent = std::clamp(percent, 0, 100);
}

Size Slider::thumbSize() const {
    return m_thumb ? m_thumb->getOriginalSize() : Size{};
}

// A track 200 by 10 with a thumb 40 by 30 gives x from -20 to 220 and y from -10 to 20, so the
// thumb can be grabbed at both ends. A thumb lower than the track adds nothing to the height.
Rect Slider::hitArea() const {
    Size s = getContentSize();
    Size t = thumbSize();
    float padY = std::max(0.0f, (t.height - s.height) * 0.5f);
    return Rect(-t.width * 0.5f, -padY, s.width + t.width, s.height + 2 * padY);
}

void Slider::moveTo(Vec2 worldPoint) {
    float width = getContentSize().width;
    if (width <= 0) return;
    float x = convertToNodeSpace(worldPoint).x;
    // On a track 200 wide, x = 50 gives 25; a finger beyond either end gives 0 or 100.
    int percent = std::clamp(TruncToInt(x / width * 100.0f), 0, 100);
    // Finger moves within the same percent are not reported.
    if (percent == m_percent) return;
    m_percent = percent;
    if (!m_listener) return;
    // The listener may release the slider or replace m_listener, so both are held during the call.
    RefPtr<Slider> self(this);
    EventCallback listener = m_listener;
    listener(this, SliderEventType::PercentChanged);
}

bool Slider::onTouchBegan(Vec2 worldPoint) {
    Widget::onTouchBegan(worldPoint);
    moveTo(worldPoint);
    return true;
}

void Slider::onTouchMoved(Vec2 worldPoint) {
    moveTo(worldPoint);
    Widget::onTouchMoved(worldPoint);
    // The thumb stays pressed for the whole drag, wherever the finger goes.
    setHighlighted(true);
}

void Slider::draw(Renderer& renderer, const Affine& world) {
    Size s = getContentSize();
    Color4B color = drawColor();
    CapInsets insets = m_scale9 ? m_insets : CapInsets{};
    if (m_bar) NineSlice::draw(renderer, world, *m_bar, insets, s, color);
    float x = s.width * static_cast<float>(m_percent) / 100.0f;
    if (m_progress && x > 0) {
        // The fill is laid out at the full track width and then cropped, so its picture is
        // uncovered as the percent grows, not stretched.
        Rect crop(0, 0, x, s.height);
        NineSlice::draw(renderer, world, *m_progress, insets, s, color, &crop);
    }
    SpriteFrame* thumb = m_thumb.get();
    // The disabled look wins over the pressed one; where the special picture is absent the normal
    // thumb stays.
    if (showsDisabledLook() && m_thumbDisabled)
        thumb = m_thumbDisabled.get();
    else if (isHighlighted() && m_thumbPressed)
        thumb = m_thumbPressed.get();
    if (!thumb) return;
    Size t = thumb->getOriginalSize();
    // Puts the thumb's centre at the end of the fill, halfway up the track; at 0 percent half of
    // it reaches past the left end.
    Affine at = Affine::translation(x - t.width * 0.5f, s.height * 0.5f - t.height * 0.5f).then(world);
    NineSlice::draw(renderer, at, *thumb, {}, t, color);
}

} // namespace eng::ui
