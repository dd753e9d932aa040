/*
 * Records polygons, segments and dots in the node's own coordinates and replays them in the order
 * added, so later shapes land on top. Adding a shape only appends to the list; draw() transforms
 * the points and applies the displayed opacity, leaving the stored shapes unchanged.
 * getDrawnBounds() reads the same list, untransformed.
 */
#include "engine/scene/DrawNode.h"

#include "engine/render/Renderer.h"

#include <algorithm>

namespace eng {

DrawNode* DrawNode::create() {
    return createAutoreleased<DrawNode>();
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, Color4F fill, float borderWidth, Color4F border) {
    if (!vertices || count < 3) return;
    m_shapes.push_back(
        {Shape::Polygon, std::vector<Vec2>(vertices, vertices + count), borderWidth, fill, border});
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float radius, Color4F color) {
    m_shapes.push_back({Shape::Segment, {from, to}, radius, color, color});
}

void DrawNode::drawDot(Vec2 center, float radius, Color4F color) {
    m_shapes.push_back({Shape::Dot, {center}, radius, color, color});
}

void DrawNode::clear() {
    m_shapes.clear();
}

Rect DrawNode::getDrawnBounds() const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](Vec2 p, float pad) {
        if (!any) {
            // The first point seeds the box, since starting from zero would wrongly include the
            // origin. A dot at (10, 10) with radius 3 then spans 7 to 13.
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
        }
        x0 = std::min(x0, p.x - pad);
        x1 = std::max(x1, p.x + pad);
        y0 = std::min(y0, p.y - pad);
        y1 = std::max(y1, p.y + pad);
    };
    for (const Shape& s : m_shapes) {
        // `width` is a full border width for polygons but a radius for segments and dots. A border
        // is centred on the edge, so one of 4 reaches 2 outwards.
        float pad = s.kind == Shape::Polygon ? s.width * 0.5f : s.width;
        for (Vec2 p : s.points)
            add(p, pad);
    }
    return any ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

void DrawNode::draw(Renderer& renderer, const Affine& world) {
    const float op = m_displayedOpacity / 255.0f;
    auto bytes = [&](Color4F c) {
        c.a *= op;
        return c.toBytes();
    };
    // Widths scale with the node (the mean of the two axis scales).
    const float scale = (Vec2(world.a, world.b).length() + Vec2(world.c, world.d).length()) * 0.5f;
    std::vector<Vec2> pts;
    for (const Shape& s : m_shapes) {
        pts.clear();
        for (Vec2 p : s.points)
            pts.push_back(world.apply(p));
        switch (s.kind) {
        case Shape::Polygon:
            if (s.fill.a > 0)
                renderer.drawSolidPolygon(pts.data(), static_cast<int>(pts.size()), bytes(s.fill));
            // The modulo joins the last point to the first, closing the outline.
            if (s.width > 0 && s.border.a > 0)
                for (size_t i = 0; i < pts.size(); ++i)
                    renderer.drawSegment(pts[i], pts[(i + 1) % pts.size()], s.width * 0.5f * scale,
                                         bytes(s.border));
            break;
        case Shape::Segment:
            // Axis scales of 2 and 1 average to 1.5, so a radius of 4 is drawn as 6.
            renderer.drawSegment(pts[0], pts[1], s.width * scale, bytes(s.fill));
            break;
        case Shape::Dot:
            renderer.drawDot(pts[0], s.width * scale, bytes(s.fill));
            break;
        }
    }
}

} // namespace eng
