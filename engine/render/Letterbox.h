#pragma once
// Where the design area sits in an output of any size: one scale for both axes, so
// the picture is never stretched, centred on whole pixels, the rest left as bars.
// The renderer draws through it and every host maps its pointer through it, so a
// touch lands on what is drawn under it.

#include "engine/base/Geometry.h"

namespace eng {

struct Letterbox {
    // The design area in output pixels (origin top-left, y down).
    int x = 0, y = 0, width = 480, height = 800;
    Size design{480, 800};

    // The largest uniform fit of `design` into an output of outW x outH pixels.
    static Letterbox fit(int outW, int outH, Size design);

    // Pixels per design point along each axis (equal but for the rounding of the
    // area to whole pixels).
    float scaleX() const { return design.width > 0 ? width / design.width : 1.0f; }
    float scaleY() const { return design.height > 0 ? height / design.height : 1.0f; }
    // Design point (origin bottom-left, y up) -> output pixel, and back.
    Vec2 toPixel(Vec2 designPoint) const;
    Vec2 toDesign(Vec2 pixel) const;
    // Whether an output pixel lies on the picture rather than on a bar.
    bool contains(Vec2 pixel) const;
};

} // namespace eng
