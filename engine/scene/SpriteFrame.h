#pragma once
// A rectangle of a texture plus the trimming data of the packer: the frame's
// untrimmed size and where the trimmed pixels sit inside it.

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"

namespace eng {

class SpriteFrame : public Ref {
public:
    // rect: the trimmed picture in texture pixels, its size unrotated (a rotated
    // frame occupies rect.height x rect.width in the texture, turned clockwise).
    // offset: centre of the trimmed picture minus centre of the original, y up.
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated = false, Vec2 offset = {},
                               Size originalSize = {});
    SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);

    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    Vec2 getOffset() const { return m_offset; }
    Size getOriginalSize() const { return m_originalSize; }

    // Where the trimmed picture's bottom-left corner sits inside the original
    // size, in points (y up).
    Vec2 trimmedOrigin() const;
    // Normalised texture coordinate of a point of the trimmed picture, given in
    // pixels from its top-left corner (u right, v down).
    Vec2 texCoord(float u, float v) const;

private:
    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

} // namespace eng
