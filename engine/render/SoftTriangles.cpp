#include "engine/render/SoftTriangles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace eng::softtri {

namespace {

// x * y / 255 for every pair of channel values, as SDL's sums round it.
struct MulTable {
    uint8_t v[256][256];
    MulTable() {
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                v[a][b] = static_cast<uint8_t>(a * b / 255);
    }
};
const MulTable& Mul() {
    static const MulTable table;
    return table;
}

bool SameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// SDL's cross product AB x AC and its top-left rule, in its fixed point (one bit).
struct P {
    int x, y;
};
int64_t Cross(P a, P b, int64_t cx, int64_t cy) {
    return static_cast<int64_t>(b.x - a.x) * (cy - a.y) - static_cast<int64_t>(b.y - a.y) * (cx - a.x);
}
bool TopLeft(P a, P b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

int64_t FloorDiv(int64_t n, int64_t d) { // d > 0
    int64_t q = n / d;
    if ((n % d) < 0) --q;
    return q;
}

// floor(n / d) for d > 0 from a product with 1 / d, put right by a step: the rows of a
// triangle each need a few, and an integer division costs as much as a row of pixels.
// Exact while |n| stays far below 2^52.
struct Divisor {
    int64_t d = 1;
    double inverse = 1.0;
    explicit Divisor(int64_t value) : d(value), inverse(1.0 / static_cast<double>(value)) {}
    int64_t Floor(int64_t n) const {
        int64_t q = static_cast<int64_t>(std::floor(static_cast<double>(n) * inverse));
        if (q * d > n)
            --q;
        else if ((q + 1) * d <= n)
            ++q;
        return q;
    }
    int64_t Ceil(int64_t n) const { return -Floor(-n); }
};

// A quotient N / area stepped along a row: N stays >= 0 inside the triangle, so the
// truncating division SDL makes is the floor, and the floor steps exactly.
struct Stepper {
    int64_t q = 0, r = 0, dq = 0, dr = 0, area = 1;
    void Start(int64_t n, int64_t step, const Divisor& a) {
        area = a.d;
        q = a.Floor(n);
        r = n - q * area;
        dq = FloorDiv(step, area);
        dr = step - dq * area;
    }
    void Next() {
        q += dq;
        r += dr;
        if (r >= area) {
            r -= area;
            ++q;
        }
    }
};

// One row's run of `n` pixels from `out`, the texel stepped by (sx, sy): the sums of
// SDL_BlitTriangle_Slow for an RGBA32 picture onto an RGBA32 target, one variant per
// blend mode and modulation so the loop carries no decision. A texel that blends to
// nothing (clear, blended or added) leaves the pixel as it is, exactly as the sums do.
template <SDL_BlendMode Blend, bool ModColour, bool ModAlpha>
void SpanOf(const Texels& tex, SDL_Color col, uint8_t* out, int64_t n, Stepper sx, Stepper sy) {
    const auto& mul = Mul().v;
    for (int64_t i = 0; i < n; ++i, out += 4, sx.Next(), sy.Next()) {
        const uint8_t* in = tex.pixels + sy.q * tex.pitch + sx.q * 4;
        unsigned al = in[3];
        if constexpr (ModAlpha) al = mul[al][col.a];
        if constexpr (Blend != SDL_BLENDMODE_NONE) {
            if (al == 0) continue;
        }
        unsigned r = in[0], g = in[1], b = in[2];
        if constexpr (ModColour) {
            r = mul[r][col.r];
            g = mul[g][col.g];
            b = mul[b][col.b];
        }
        if constexpr (Blend == SDL_BLENDMODE_BLEND) {
            if (al == 255) {
                out[0] = static_cast<uint8_t>(r);
                out[1] = static_cast<uint8_t>(g);
                out[2] = static_cast<uint8_t>(b);
                out[3] = 255;
                continue;
            }
            r = mul[r][al];
            g = mul[g][al];
            b = mul[b][al];
            const auto& keep = mul[255 - al];
            out[0] = static_cast<uint8_t>(r + keep[out[0]]);
            out[1] = static_cast<uint8_t>(g + keep[out[1]]);
            out[2] = static_cast<uint8_t>(b + keep[out[2]]);
            out[3] = static_cast<uint8_t>(al + keep[out[3]]);
        } else if constexpr (Blend == SDL_BLENDMODE_ADD) {
            if (al < 255) {
                r = mul[r][al];
                g = mul[g][al];
                b = mul[b][al];
            }
            out[0] = static_cast<uint8_t>(std::min(255u, r + out[0]));
            out[1] = static_cast<uint8_t>(std::min(255u, g + out[1]));
            out[2] = static_cast<uint8_t>(std::min(255u, b + out[2]));
        } else {
            out[0] = static_cast<uint8_t>(r);
            out[1] = static_cast<uint8_t>(g);
            out[2] = static_cast<uint8_t>(b);
            out[3] = static_cast<uint8_t>(al);
        }
    }
}

template <SDL_BlendMode Blend>
void SpanBlend(bool modColour, bool modAlpha, const Texels& tex, SDL_Color col, uint8_t* out, int64_t n,
               const Stepper& sx, const Stepper& sy) {
    if (modColour)
        modAlpha ? SpanOf<Blend, true, true>(tex, col, out, n, sx, sy)
                 : SpanOf<Blend, true, false>(tex, col, out, n, sx, sy);
    else
        modAlpha ? SpanOf<Blend, false, true>(tex, col, out, n, sx, sy)
                 : SpanOf<Blend, false, false>(tex, col, out, n, sx, sy);
}

void Span(SDL_BlendMode blend, bool modColour, bool modAlpha, const Texels& tex, SDL_Color col, uint8_t* out,
          int64_t n, const Stepper& sx, const Stepper& sy) {
    if (blend == SDL_BLENDMODE_BLEND)
        SpanBlend<SDL_BLENDMODE_BLEND>(modColour, modAlpha, tex, col, out, n, sx, sy);
    else if (blend == SDL_BLENDMODE_ADD)
        SpanBlend<SDL_BLENDMODE_ADD>(modColour, modAlpha, tex, col, out, n, sx, sy);
    else
        SpanBlend<SDL_BLENDMODE_NONE>(modColour, modAlpha, tex, col, out, n, sx, sy);
}

constexpr int kMaxCoordinate = 1 << 14; // fixed-point bound that keeps SDL's int sums exact

} // namespace

void Walk(const SDL_Vertex* v, const int* indices, int indexCount, Sink& sink) {
    // SDL_SW_RenderGeometryRaw's walk: a triangle is held until the next one shows
    // whether the two form a one-colour axis-aligned rectangle, which SDL copies.
    int prev[3] = {-1, -1, -1};
    auto xy = [v](int k) { return v[k].position; };
    for (int i = 0; i + 2 < indexCount; i += 3) {
        const int k0 = indices[i], k1 = indices[i + 1], k2 = indices[i + 2];
        if (prev[0] == -1) {
            prev[0] = k0;
            prev[1] = k1;
            prev[2] = k2;
            continue;
        }
        int shared = 0;
        for (int j = 0; j < 3; ++j)
            shared += prev[j] == k0 || prev[j] == k1 || prev[j] == k2;
        bool quad = shared == 2;
        int A = -1, B = -1, C = -1, C2 = -1;
        if (quad) {
            const float x0 = xy(k0).x, y0 = xy(k0).y, x1 = xy(k1).x, y1 = xy(k1).y, x2 = xy(k2).x, y2 = xy(k2).y;
            if (x0 <= x1 && y0 <= y1)
                A = (x0 <= x2 && y0 <= y2) ? k0 : k2;
            else
                A = (x1 <= x2 && y1 <= y2) ? k1 : k2;
            if (x0 >= x1 && y0 >= y1)
                B = (x0 >= x2 && y0 >= y2) ? k0 : k2;
            else
                B = (x1 >= x2 && y1 >= y2) ? k1 : k2;
            C = (k0 != A && k0 != B) ? k0 : (k1 != A && k1 != B) ? k1 : k2;
            C2 = (prev[0] != A && prev[0] != B) ? prev[0] : (prev[1] != A && prev[1] != B) ? prev[1] : prev[2];
            const float ax = xy(A).x, ay = xy(A).y, bx = xy(B).x, by = xy(B).y;
            auto rect = [&](int k) {
                const float cx = xy(k).x, cy = xy(k).y;
                return (ax == cx && by == cy) || (ay == cy && bx == cx);
            };
            quad = rect(C) && rect(C2);
        }
        if (quad) {
            quad = SameColour(v[A].color, v[B].color) && SameColour(v[A].color, v[C].color) &&
                   SameColour(v[A].color, v[C2].color);
        }
        if (quad) {
            sink.Rectangle(indices + i - 3);
            prev[0] = -1;
        } else {
            sink.Triangle(prev[0], prev[1], prev[2]);
            prev[0] = k0;
            prev[1] = k1;
            prev[2] = k2;
        }
    }
    if (prev[0] != -1) sink.Triangle(prev[0], prev[1], prev[2]);
}

bool Draw(SDL_Surface* target, const Texels& tex, SDL_BlendMode blend, float scaleX, float scaleY,
          const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
    if (!target || target->format->format != SDL_PIXELFORMAT_RGBA32 || !tex.pixels) return false;
    if (blend != SDL_BLENDMODE_NONE && blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD) return false;
    if (!SameColour(a.color, b.color) || !SameColour(a.color, c.color)) return false;
    const SDL_Vertex* vs[3] = {&a, &b, &c};
    P d[3], s[3];
    for (int i = 0; i < 3; ++i) {
        // As SDL queues them: positions truncated, then one bit of fixed point; texels
        // truncated from the coordinates times the texture's size.
        const float fx = vs[i]->position.x * scaleX, fy = vs[i]->position.y * scaleY;
        if (!(std::abs(fx) < kMaxCoordinate / 2 && std::abs(fy) < kMaxCoordinate / 2)) return false;
        d[i] = {static_cast<int>(fx) * 2, static_cast<int>(fy) * 2};
        const float u = vs[i]->tex_coord.x * static_cast<float>(tex.w);
        const float t = vs[i]->tex_coord.y * static_cast<float>(tex.h);
        if (!(u >= 0 && t >= 0 && u < kMaxCoordinate && t < kMaxCoordinate)) return false;
        s[i] = {static_cast<int>(u), static_cast<int>(t)};
    }
    int64_t area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return true; // flat: SDL draws nothing
    // The bounding box of the fixed-point corners, shifted back.
    const int minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    SDL_Rect box{minX >> 1, minY >> 1, (maxX - minX) >> 1, (maxY - minY) >> 1};
    // The last texel row and column are reached, not passed.
    {
        const int sx0 = std::min({s[0].x, s[1].x, s[2].x}), sx1 = std::max({s[0].x, s[1].x, s[2].x});
        const int sy0 = std::min({s[0].y, s[1].y, s[2].y}), sy1 = std::max({s[0].y, s[1].y, s[2].y});
        if (sx1 - sx0 > 0)
            for (P& p : s)
                if (p.x == sx1) --p.x;
        if (sy1 - sy0 > 0)
            for (P& p : s)
                if (p.y == sy1) --p.y;
    }
    for (const P& p : s)
        if (p.x < 0 || p.y < 0 || p.x >= tex.w || p.y >= tex.h) return false;
    const SDL_Rect bounds{0, 0, target->w, target->h};
    SDL_Rect rect;
    SDL_IntersectRect(&box, &bounds, &rect);
    SDL_Rect clipped;
    SDL_IntersectRect(&rect, &bounds, &clipped); // the surface's clip: its bounds
    rect = clipped;
    if (rect.w <= 0 || rect.h <= 0) return true;

    const bool clockwise = area > 0;
    area = std::abs(area);
    int64_t dx[3] = {static_cast<int64_t>(d[1].y - d[2].y) * 2, static_cast<int64_t>(d[2].y - d[0].y) * 2,
                     static_cast<int64_t>(d[0].y - d[1].y) * 2};
    int64_t dy[3] = {static_cast<int64_t>(d[2].x - d[1].x) * 2, static_cast<int64_t>(d[0].x - d[2].x) * 2,
                     static_cast<int64_t>(d[1].x - d[0].x) * 2};
    const int64_t px = static_cast<int64_t>(rect.x) * 2 + 1, py = static_cast<int64_t>(rect.y) * 2 + 1;
    int64_t row[3] = {Cross(d[1], d[2], px, py), Cross(d[2], d[0], px, py), Cross(d[0], d[1], px, py)};
    if (!clockwise)
        for (int i = 0; i < 3; ++i) {
            dx[i] = -dx[i];
            dy[i] = -dy[i];
            row[i] = -row[i];
        }
    const int64_t bias[3] = {TopLeft(d[1], d[2], clockwise) ? 0 : -1, TopLeft(d[2], d[0], clockwise) ? 0 : -1,
                             TopLeft(d[0], d[1], clockwise) ? 0 : -1};
    const int64_t s2s0x = s[0].x - s[2].x, s2s1x = s[1].x - s[2].x, s2s0y = s[0].y - s[2].y,
                  s2s1y = s[1].y - s[2].y;
    const int64_t s2ax = s[2].x * area, s2ay = s[2].y * area;
    const Divisor byArea(area);
    const Divisor byStep[3] = {Divisor(dx[0] ? std::abs(dx[0]) : 1), Divisor(dx[1] ? std::abs(dx[1]) : 1),
                               Divisor(dx[2] ? std::abs(dx[2]) : 1)};

    // The sums of SDL_BlitTriangle_Slow for one RGBA32 picture onto another.
    const SDL_Color col = a.color;
    const bool modColour = col.r != 255 || col.g != 255 || col.b != 255;
    const bool modAlpha = col.a != 255;
    uint8_t* base = static_cast<uint8_t*>(target->pixels) + static_cast<size_t>(rect.y) * target->pitch +
                    static_cast<size_t>(rect.x) * 4;
    for (int y = 0; y < rect.h; ++y, base += target->pitch) {
        // The span of this row inside all three edges.
        int64_t lo = 0, hi = rect.w - 1;
        for (int i = 0; i < 3 && lo <= hi; ++i) {
            const int64_t c0 = row[i] + bias[i];
            if (dx[i] == 0) {
                if (c0 < 0) hi = -1;
            } else if (dx[i] > 0) {
                if (c0 < 0) lo = std::max(lo, byStep[i].Ceil(-c0));
            } else {
                hi = c0 < 0 ? -1 : std::min(hi, byStep[i].Floor(c0));
            }
        }
        if (lo <= hi) {
            const int64_t w0 = row[0] + lo * dx[0], w1 = row[1] + lo * dx[1];
            Stepper sx, sy;
            sx.Start(w0 * s2s0x + w1 * s2s1x + s2ax, dx[0] * s2s0x + dx[1] * s2s1x, byArea);
            sy.Start(w0 * s2s0y + w1 * s2s1y + s2ay, dx[0] * s2s0y + dx[1] * s2s1y, byArea);
            Span(blend, modColour, modAlpha, tex, col, base + lo * 4, hi - lo + 1, sx, sy);
        }
        for (int i = 0; i < 3; ++i)
            row[i] += dy[i];
    }
    return true;
}

} // namespace eng::softtri
