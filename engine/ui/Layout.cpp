/*
 * Draws a panel's own background at its content size: the solid colour first, then the picture
 * over it. Without width or height neither is drawn.
 */
#include "engine/ui/Layout.h"

#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/ui/ImageSource.h"

namespace eng::ui {

Layout* Layout::create() {
    return createAutoreleased<Layout>();
}

Layout::Layout() = default;
Layout::~Layout() = default;

void Layout::setBackgroundImage(const std::string& ref) {
    m_backgroundImageName = ref;
    // A reference that cannot be resolved also removes the previous picture.
    m_backgroundImage = ImageSource::resolve(ref, "panel '" + getName() + "'");
}

void Layout::draw(Renderer& renderer, const Affine& world) {
    Size s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    uint8_t opacity = getDisplayedOpacity();
    if (m_hasBackgroundColor) {
        // The product is computed as int, so it cannot overflow a byte: 128 * 128 / 255 gives
        // alpha 64.
        Color4B fill{m_backgroundColor.r, m_backgroundColor.g, m_backgroundColor.b,
                     static_cast<uint8_t>(m_backgroundOpacity * opacity / 255)};
        if (fill.a > 0) {
            // Each corner is transformed separately, so the fill follows a rotated panel.
            Vec2 pts[4] = {world.apply({0, 0}), world.apply({s.width, 0}), world.apply({s.width, s.height}),
                           world.apply({0, s.height})};
            renderer.drawSolidPolygon(pts, 4, fill);
        }
    }
    if (m_backgroundImage) {
        CapInsets insets = m_backgroundScale9 ? m_capInsets : CapInsets{};
        NineSlice::draw(renderer, world, *m_backgroundImage, insets, s, drawColor());
    }
}

} // namespace eng::ui
