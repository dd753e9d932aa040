/*
 * Small value types for 2D layout: points, sizes, rectangles and affine transforms. Rectangles are
 * a corner plus a size, and their edges are worked out on each call, so nothing has to be kept in
 * step. Transforms are built from the static makers, chained with then(), and applied to points,
 * vectors or whole rectangles. Rotations go through the engine's own Sin and Cos. Mind the two
 * directions: Vec2::rotated turns counter-clockwise in radians, Affine::rotationCW clockwise in
 * degrees.
 */
#pragma once
// Points, sizes, rectangles and 2D affine transforms in design points
// (480 x 800, origin bottom-left, y up).

#include "engine/base/Trig.h"

#include <algorithm>
#include <cmath>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
inline float degToRad(float d) {
    return d * kPi / 180.0f;
}
inline float radToDeg(float r) {
    return r * 180.0f / kPi;
}

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    float distance(Vec2 o) const { return (*this - o).length(); }
    constexpr float distanceSquared(Vec2 o) const { return (*this - o).lengthSquared(); }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies counter-clockwise from this vector: (1, 0) cross (0, 1) is 1, and
    // swapping the two gives -1.
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    // Unit vector; the zero vector stays zero.
    Vec2 normalized() const {
        float l = length();
        // The test keeps a zero length out of the division, which would otherwise give NaN.
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    // Rotated counter-clockwise by radians (mathematical sense).
    Vec2 rotated(float radians) const {
        float c = Cos(radians), s = Sin(radians);
        return {x * c - y * s, x * s + y * c};
    }
    // t is not clamped, so values outside 0..1 run past the ends; from x = 2 to x = 10, t = 0.25
    // gives 4 and t = 1.5 gives 14.
    static Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};
inline constexpr Vec2 operator*(float s, Vec2 v) {
    return v * s;
}

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
};

// The tests below take origin as the lower-left corner, so they need a width and height of 0 or
// more; with a negative width, getMaxX() falls left of getMinX() and no point is inside.
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    constexpr Vec2 center() const { return {getMidX(), getMidY()}; }

    // Edges count as inside.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Looks for a gap on either axis. The comparisons are strict, so rectangles that only share an
    // edge or a corner still intersect.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // Distance from p to the nearest point of the rectangle (0 inside).
    float distanceTo(Vec2 p) const {
        // At most one outer term is positive on each axis, and 0 wins between the edges. For a 10
        // x 10 rectangle at the origin and p = (13, -4), dx is 3 and dy is 4, so the distance is
        // 5.
        float dx = std::max({getMinX() - p.x, 0.0f, p.x - getMaxX()});
        float dy = std::max({getMinY() - p.y, 0.0f, p.y - getMaxY()});
        return std::sqrt(dx * dx + dy * dy);
    }
    // An empty rectangle still counts as a point: joining a default Rect stretches the result to
    // (0, 0).
    Rect unionWith(const Rect& r) const {
        float x0 = std::min(getMinX(), r.getMinX()), y0 = std::min(getMinY(), r.getMinY());
        float x1 = std::max(getMaxX(), r.getMaxX()), y1 = std::max(getMaxY(), r.getMaxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

// Row-vector affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    // The defaults are the identity, which is what identity() and a bare Affine rely on.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr Affine identity() { return {}; }
    static constexpr Affine translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static constexpr Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation in degrees (the scene graph's convention).
    static Affine rotationCW(float degrees) {
        // At 90 degrees cs is about 0 and sn is 1, so (1, 0) goes to (0, -1): clockwise with y up.
        float r = degToRad(degrees), cs = Cos(r), sn = Sin(r);
        return {cs, -sn, sn, cs, 0, 0};
    }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, as directions and offsets do not move with the origin.
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // (this then other): first this transform, then `other`.
    constexpr Affine then(const Affine& o) const {
        // Order matters: scaling by 2 then moving by 3 takes x = 1 to 5, while moving first gives
        // 8.
        return {a * o.a + b * o.c, a * o.b + b * o.d,          c * o.a + d * o.c,
                c * o.b + d * o.d, tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    Affine inverted() const {
        float det = a * d - b * c;
        // A flattened transform, such as a scale of 0 on one axis, has no inverse; callers get the
        // identity back, not an error.
        if (det == 0) return {};
        float id = 1.0f / det;
        // The translation is undone through the inverted matrix: for a scale of 2 with tx = 6, the
        // new tx is -12 * 0.25 = -3, so 8 goes back to 4 - 3 = 1.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // Axis-aligned bounds of a transformed rectangle.
    Rect applyRect(const Rect& r) const {
        // All four corners are needed because a rotation or a negative scale can make any of them
        // the extreme one.
        Vec2 p[4] = {apply({r.getMinX(), r.getMinY()}), apply({r.getMaxX(), r.getMinY()}),
                     apply({r.getMinX(), r.getMaxY()}), apply({r.getMaxX(), r.getMaxY()})};
        float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (auto& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

} // namespace eng
