#include "engine/render/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

Letterbox Letterbox::fit(int outW, int outH, Size design) {
    Letterbox lb;
    lb.design = design;
    outW = std::max(outW, 1);
    outH = std::max(outH, 1);
    if (!(design.width > 0) || !(design.height > 0)) {
        lb.width = outW;
        lb.height = outH;
        return lb;
    }
    const double s = std::min(outW / static_cast<double>(design.width), outH / static_cast<double>(design.height));
    // The axis that decides the scale is filled exactly; the other is rounded, so an
    // output of the design's own proportions has no bar at all.
    lb.width = std::clamp(static_cast<int>(std::lround(design.width * s)), 1, outW);
    lb.height = std::clamp(static_cast<int>(std::lround(design.height * s)), 1, outH);
    lb.x = (outW - lb.width) / 2;
    lb.y = (outH - lb.height) / 2;
    return lb;
}

Vec2 Letterbox::toPixel(Vec2 p) const {
    return {x + p.x * scaleX(), y + height - p.y * scaleY()};
}

Vec2 Letterbox::toDesign(Vec2 px) const {
    return {(px.x - x) / scaleX(), (y + height - px.y) / scaleY()};
}

bool Letterbox::contains(Vec2 px) const {
    return px.x >= x && px.x < x + width && px.y >= y && px.y < y + height;
}

} // namespace eng
