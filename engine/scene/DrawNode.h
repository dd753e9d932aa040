#pragma once
// Shapes drawn in the node's space: filled convex polygons with a border,
// segments with round-free flat ends, and dots. Also the stencil of ClippingNode.

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

#include <vector>

namespace eng {

class DrawNode : public Node {
public:
    static DrawNode* create();

    // Convex polygon; borderWidth 0 draws no border.
    void drawPolygon(const Vec2* vertices, int count, Color4F fill, float borderWidth, Color4F border);
    void drawSegment(Vec2 from, Vec2 to, float radius, Color4F color);
    void drawDot(Vec2 center, float radius, Color4F color);
    void clear();

    // Bounds of everything drawn so far, in the node's space (empty when nothing is).
    Rect getDrawnBounds() const;
    bool isEmpty() const { return m_shapes.empty(); }

    void draw(Renderer& renderer, const Affine& world) override;

private:
    struct Shape {
        enum Kind { Polygon, Segment, Dot } kind;
        std::vector<Vec2> points;
        float width = 0;
        Color4F fill, border;
    };
    std::vector<Shape> m_shapes;
};

} // namespace eng
