/*
 * Shows part of a picture according to a whole percent. The picture is laid out at the full
 * content size and cropped from one side, so a changing percent does not squeeze it.
 */
#include "engine/ui/LoadingBar.h"

#include "engine/json/JsonValue.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/ImageSource.h"

#include <algorithm>

namespace eng::ui {

LoadingBar* LoadingBar::create() {
    return createAutoreleased<LoadingBar>();
}

LoadingBar::LoadingBar() {
    setAnchorPoint({0.5f, 0.5f});
}
LoadingBar::~LoadingBar() = default;

void LoadingBar::loadTexture(const std::string& ref) {
    m_frame = ImageSource::resolve(ref, "loading bar '" + getName() + "'");
    // With slicing on, the size set on the widget is kept when the picture changes.
    if (m_frame && !m_scale9) setContentSize(m_frame->getOriginalSize());
}

void LoadingBar::setScale9Enabled(bool enabled) {
    m_scale9 = enabled;
    if (!enabled && m_frame) setContentSize(m_frame->getOriginalSize());
}

void LoadingBar::setPercent(float percent) {
    // TruncToInt saturates huge values and maps NaN to 0.
    m_percent = std::clamp(TruncToInt(percent), 0, 100);
}

void LoadingBar::draw(Renderer& renderer, const Affine& world) {
    // At 0 percent nothing is drawn, which avoids an empty crop.
    if (!m_frame || m_percent <= 0) return;
    Size size = getContentSize();
    float shown = size.width * static_cast<float>(m_percent) / 100.0f;
    // For a width of 200 at 25 percent, 50 units are shown: from x = 0 for Left, from x = 150 for
    // Right.
    Rect crop = m_direction == LoadingBarDirection::Left ? Rect(0, 0, shown, size.height)
                                                         : Rect(size.width - shown, 0, shown, size.height);
    NineSlice::draw(renderer, world, *m_frame, m_scale9 ? m_insets : CapInsets{}, size, drawColor(), &crop);
}

} // namespace eng::ui
