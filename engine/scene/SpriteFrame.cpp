/*
 * Relates a packed texture region to the untrimmed picture: trimmedOrigin() gives its place inside
 * the original size, and texCoord() turns a point of it into texture coordinates.
 */
#include "engine/scene/SpriteFrame.h"

namespace eng {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset,
                                 Size originalSize) {
    return createAutoreleased<SpriteFrame>(texture, rect, rotated, offset, originalSize);
}

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize)
    : m_texture(texture), m_rect(rect), m_rotated(rotated), m_offset(offset),
      m_originalSize(originalSize.width > 0 && originalSize.height > 0 ? originalSize : rect.size) {}

Vec2 SpriteFrame::trimmedOrigin() const {
    // With an original width of 100, a trimmed width of 60 and an offset of 5, the left edge is at
    // 20 + 5 = 25.
    return {(m_originalSize.width - m_rect.size.width) * 0.5f + m_offset.x,
            (m_originalSize.height - m_rect.size.height) * 0.5f + m_offset.y};
}

Vec2 SpriteFrame::texCoord(float u, float v) const {
    float tw = m_texture ? static_cast<float>(m_texture->getPixelsWide()) : 1.0f;
    float th = m_texture ? static_cast<float>(m_texture->getPixelsHigh()) : 1.0f;
    // A missing or zero texture size becomes 1, which avoids dividing by zero.
    if (tw <= 0) tw = 1;
    if (th <= 0) th = 1;
    float px, py;
    // Example for origin (10, 20) and unrotated size 30 x 50: the picture's top left (0, 0) maps
    // to (60, 20) and its bottom left (0, 50) to (10, 20).
    if (m_rotated) {
        // Stored turned clockwise: the picture's left edge runs along the region's top.
        px = m_rect.origin.x + (m_rect.size.height - v);
        py = m_rect.origin.y + u;
    } else {
        px = m_rect.origin.x + u;
        py = m_rect.origin.y + v;
    }
    return {px / tw, py / th};
}

} // namespace eng
