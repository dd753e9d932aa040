#pragma once
// Cuts a sprite frame into the quads that draw it stretched to a size: plain
// (one cell) or 9-sliced (corners keep their size, edges and middle stretch),
// optionally cropped to a part of the destination (loading bars, slider fill).
// Trimmed frames are handled in the untrimmed picture's space, so trimming never
// moves what is drawn.

#include "engine/base/Geometry.h"

#include <vector>

#include "engine/base/Color.h"

namespace eng {
class SpriteFrame;
class Renderer;
struct Affine;
} // namespace eng

namespace eng::ui {

// Margins in the picture's points that keep their size.
struct CapInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool isZero() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

struct SliceQuad {
    Rect dest;      // in the destination's space (origin bottom-left, y up)
    Rect srcPixels; // in the trimmed picture's pixels, origin top-left, y down
};

class NineSlice {
public:
    // Quads covering `size`; `crop` (destination space) keeps only the part inside it.
    // With zero insets the frame is simply stretched.
    static std::vector<SliceQuad> build(const SpriteFrame& frame, const CapInsets& insets, Size size,
                                        const Rect* crop = nullptr);
    // Draws the quads of build() through `world` (the node's world transform). The
    // quads are kept between frames until the frame, insets, size or crop change.
    static void draw(Renderer& renderer, const Affine& world, const SpriteFrame& frame,
                     const CapInsets& insets, Size size, Color4B color, const Rect* crop = nullptr,
                     BlendMode blend = BlendMode::Alpha);
    // Draws already built quads, moved by `offset` in the destination space.
    static void drawQuads(Renderer& renderer, const Affine& world, const SpriteFrame& frame,
                          const std::vector<SliceQuad>& quads, Vec2 offset, Color4B color,
                          BlendMode blend = BlendMode::Alpha);
};

} // namespace eng::ui
