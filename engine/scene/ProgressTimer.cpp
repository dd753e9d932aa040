/*
 * Turns a percentage into triangles in node space and draws the part of a sprite that they cover.
 * visibleTriangles() builds a bar or a pie from the clamped settings, and draw() cuts each
 * triangle again to the frame's trimmed picture before it works out texture coordinates. The
 * sprite is not drawn through its own draw(): its frame, colour, opacity, flips and blend mode are
 * read at each draw, so changes to them show at once. Its content size is taken only in
 * setSprite().
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Sutherland-Hodgman against an axis-aligned rectangle (convex input).
std::vector<Vec2> clipToRect(const std::vector<Vec2>& poly, const Rect& r) {
    // out holds the polygon so far. Each pass moves it into in and rebuilds it against one side of
    // the rectangle, so the four passes narrow the same shape in turn.
    std::vector<Vec2> out = poly;
    auto pass = [&](auto inside, auto cut) {
        std::vector<Vec2> in;
        in.swap(out);
        for (size_t i = 0; i < in.size(); ++i) {
            // The modulo closes the outline by pairing the last point with the first. An edge that
            // crosses the border adds its crossing point, so a triangle with one corner cut off
            // comes out with four points.
            Vec2 a = in[i], b = in[(i + 1) % in.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cut(a, b));
        }
    };
    // A cut is computed only when a and b lie on different sides of the line, so b.x - a.x cannot
    // be zero here; the same holds for y in cutY.
    auto cutX = [](float x) {
        return [x](Vec2 a, Vec2 b) { return Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
    };
    auto cutY = [](float y) {
        return [y](Vec2 a, Vec2 b) { return Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
    };
    float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    pass([&](Vec2 p) { return p.x >= x0; }, cutX(x0));
    if (!out.empty()) pass([&](Vec2 p) { return p.x <= x1; }, cutX(x1));
    if (!out.empty()) pass([&](Vec2 p) { return p.y >= y0; }, cutY(y0));
    if (!out.empty()) pass([&](Vec2 p) { return p.y <= y1; }, cutY(y1));
    return out;
}

void appendFan(const std::vector<Vec2>& poly, std::vector<Vec2>& tris) {
    // A convex polygon of n points gives n - 2 triangles that share poly[0]. Writing the test as i
    // + 1 < size keeps an empty polygon from wrapping the unsigned size.
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        tris.push_back(poly[0]);
        tris.push_back(poly[i]);
        tris.push_back(poly[i + 1]);
    }
}

} // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createAutoreleased<ProgressTimer>(sprite);
}

ProgressTimer::ProgressTimer(Sprite* sprite) {
    m_anchorPoint = {0.5f, 0.5f};
    setSprite(sprite);
}

void ProgressTimer::setSprite(Sprite* sprite) {
    m_sprite = sprite;
    // Without a sprite the size is zero, which makes visibleTriangles() return nothing.
    setContentSize(sprite ? sprite->getContentSize() : Size{});
}

void ProgressTimer::setPercentage(float percentage) {
    // std::clamp would let NaN through, so non-finite values are handled first; infinity therefore
    // becomes 0, not 100.
    m_percentage = std::isfinite(percentage) ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
}

void ProgressTimer::setMidpoint(Vec2 midpoint) {
    m_midpoint = {std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f)};
}

void ProgressTimer::setBarChangeRate(Vec2 rate) {
    m_rate = {std::clamp(rate.x, 0.0f, 1.0f), std::clamp(rate.y, 0.0f, 1.0f)};
}

Rect ProgressTimer::barFraction() const {
    const float p = m_percentage / 100.0f;
    float lo[2], hi[2];
    const float mid[2] = {m_midpoint.x, m_midpoint.y}, rate[2] = {m_rate.x, m_rate.y};
    for (int k = 0; k < 2; ++k) {
        // Example for midpoint (0, 0.5), rate (1, 0) and 25 percent: half is 0.125 in x, giving
        // -0.125..0.125, which the shift below turns into 0..0.25. In y the rate of 0 gives half
        // 0.5, so the full 0..1 stays visible.
        float half = ((1.0f - rate[k]) + p * rate[k]) * 0.5f;
        lo[k] = mid[k] - half;
        hi[k] = mid[k] + half;
        if (lo[k] < 0) {
            hi[k] -= lo[k];
            lo[k] = 0;
        }
        if (hi[k] > 1) {
            lo[k] -= hi[k] - 1;
            hi[k] = 1;
        }
        // The share is at most 1, so a shifted range fits the sprite; this only catches a lower
        // end pushed slightly below zero by rounding.
        lo[k] = std::max(lo[k], 0.0f);
    }
    return {lo[0], lo[1], hi[0] - lo[0], hi[1] - lo[1]};
}

std::vector<Vec2> ProgressTimer::visibleTriangles() const {
    std::vector<Vec2> tris;
    const Size cs = m_contentSize;
    if (m_percentage <= 0 || cs.width <= 0 || cs.height <= 0) return tris;
    const Rect box(0, 0, cs.width, cs.height);
    if (m_type == Type::Bar) {
        Rect f = barFraction();
        Vec2 a(f.getMinX() * cs.width, f.getMinY() * cs.height),
            b(f.getMaxX() * cs.width, f.getMaxY() * cs.height);
        // A bar with no width or height adds no triangles. The corners run counter-clockwise from
        // the bottom left.
        if (b.x > a.x && b.y > a.y) appendFan({a, {b.x, a.y}, b, {a.x, b.y}}, tris);
        return tris;
    }
    // Radial: slices of at most 45 degrees, each a triangle reaching well past the
    // sprite, clipped back to it.
    const Vec2 c(m_midpoint.x * cs.width, m_midpoint.y * cs.height);
    // The outer edge of a 45 degree slice comes nearest to the midpoint at reach * cos(22.5°),
    // about 1.85 * (width + height). That exceeds the sprite's diagonal, so the straight edge
    // never cuts into the visible area.
    const float reach = (cs.width + cs.height) * 2;
    const float sweep = 2 * kPi * m_percentage / 100.0f;
    // 30 percent sweeps 108 degrees; 108 / 45 rounds up to 3 slices of 36 degrees each. Narrow
    // slices keep every piece a proper convex triangle, which a single one could not be for sweeps
    // of 180 degrees or more.
    const int slices = std::max(1, static_cast<int>(std::ceil(sweep / (kPi / 4))));
    auto dir = [&](float a) {
        // Clockwise from straight up; reversed runs counter-clockwise.
        float s = m_reverse ? -std::sin(a) : std::sin(a);
        return Vec2(s, std::cos(a)) * reach;
    };
    for (int i = 0; i < slices; ++i) {
        float a0 = sweep * i / slices, a1 = sweep * (i + 1) / slices;
        appendFan(clipToRect({c, c + dir(a0), c + dir(a1)}, box), tris);
    }
    return tris;
}

void ProgressTimer::draw(Renderer& renderer, const Affine& world) {
    if (!m_sprite || !m_sprite->getSpriteFrame() || m_displayedOpacity == 0) return;
    std::vector<Vec2> tris = visibleTriangles();
    if (tris.empty()) return;
    const SpriteFrame& f = *m_sprite->getSpriteFrame();
    const Vec2 o = f.trimmedOrigin();
    const Size sz = f.getRect().size;
    const Rect trimmed(o, sz);
    Color3B sc = m_sprite->getColor();
    // Colour and opacity are the products of the sprite's own values and this node's displayed
    // ones: 200 tinted by 128 gives 100.
    Color4B col{static_cast<uint8_t>(sc.r * m_displayedColor.r / 255),
                static_cast<uint8_t>(sc.g * m_displayedColor.g / 255),
                static_cast<uint8_t>(sc.b * m_displayedColor.b / 255),
                static_cast<uint8_t>(m_sprite->getOpacity() * m_displayedOpacity / 255)};
    std::vector<Vertex> verts;
    std::vector<uint16_t> idx;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        // Only the trimmed picture has pixels; cut each triangle to it.
        std::vector<Vec2> poly = clipToRect({tris[t], tris[t + 1], tris[t + 2]}, trimmed);
        // Fewer than three points cover no area. The vertex limit keeps every index within 16
        // bits; a piece that would pass it is left out.
        if (poly.size() < 3 || verts.size() + poly.size() > 65000) continue;
        auto base = static_cast<uint16_t>(verts.size());
        for (Vec2 p : poly) {
            // Node space has y up while texCoord() counts v down from the picture's top. With o.y
            // = 10 and a height of 40, a point at y = 50 gets v = 0.
            float u = p.x - o.x, v = (o.y + sz.height) - p.y;
            if (m_sprite->isFlipX()) u = sz.width - u;
            if (m_sprite->isFlipY()) v = sz.height - v;
            verts.push_back({world.apply(p), col, f.texCoord(u, v)});
        }
        for (size_t i = 1; i + 1 < poly.size(); ++i) {
            idx.push_back(base);
            idx.push_back(static_cast<uint16_t>(base + i));
            idx.push_back(static_cast<uint16_t>(base + i + 1));
        }
    }
    renderer.drawTriangles(f.getTexture(), verts.data(), static_cast<int>(verts.size()), idx.data(),
                           static_cast<int>(idx.size()), m_sprite->getBlendMode());
}

} // namespace eng
