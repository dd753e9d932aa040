#include "engine/ui/NineSlice.h"
#include <cstdint>
#include <unordered_map>
#include <cstring>

#include "engine/render/Renderer.h"
#include "engine/scene/SpriteFrame.h"

#include <algorithm>

namespace eng::ui {

namespace {

// Breakpoints of one axis: source [0, a, full - b, full] onto destination
// [0, a', size - b', size]; caps wider than the destination shrink in proportion.
struct Axis {
    float src[4];
    float dst[4];
};

Axis makeAxis(float full, float capLo, float capHi, float size) {
    capLo = std::clamp(capLo, 0.0f, full * 0.5f);
    capHi = std::clamp(capHi, 0.0f, full * 0.5f);
    if (capLo + capHi >= full) capLo = capHi = full * 0.5f;
    float dLo = capLo, dHi = capHi;
    if (dLo + dHi > size && dLo + dHi > 0) {
        float k = size / (dLo + dHi);
        dLo *= k;
        dHi *= k;
    }
    return {{0, capLo, full - capHi, full}, {0, dLo, size - dHi, size}};
}

float mapInCell(const Axis& ax, int cell, float s) {
    float s0 = ax.src[cell], s1 = ax.src[cell + 1];
    float d0 = ax.dst[cell], d1 = ax.dst[cell + 1];
    if (s1 <= s0) return d0;
    return d0 + (s - s0) * (d1 - d0) / (s1 - s0);
}

float unmapInCell(const Axis& ax, int cell, float d) {
    float s0 = ax.src[cell], s1 = ax.src[cell + 1];
    float d0 = ax.dst[cell], d1 = ax.dst[cell + 1];
    if (d1 <= d0) return s0;
    return s0 + (d - d0) * (s1 - s0) / (d1 - d0);
}

} // namespace

std::vector<SliceQuad> NineSlice::build(const SpriteFrame& frame, const CapInsets& insets, Size size,
                                        const Rect* crop) {
    std::vector<SliceQuad> out;
    Size full = frame.getOriginalSize();
    if (full.width <= 0 || full.height <= 0 || size.width <= 0 || size.height <= 0) return out;
    Axis ax = makeAxis(full.width, insets.left, insets.right, size.width);
    // y up: the bottom inset is the low end.
    Axis ay = makeAxis(full.height, insets.bottom, insets.top, size.height);
    Vec2 trimOrigin = frame.trimmedOrigin();
    Size trimSize = frame.getRect().size;
    float tx0 = trimOrigin.x, tx1 = trimOrigin.x + trimSize.width;
    float ty0 = trimOrigin.y, ty1 = trimOrigin.y + trimSize.height;

    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            // Source cell clipped to the trimmed pixels (in untrimmed space, y up).
            float sx0 = std::max(ax.src[i], tx0), sx1 = std::min(ax.src[i + 1], tx1);
            float sy0 = std::max(ay.src[j], ty0), sy1 = std::min(ay.src[j + 1], ty1);
            if (sx1 <= sx0 || sy1 <= sy0) continue;
            float dx0 = mapInCell(ax, i, sx0), dx1 = mapInCell(ax, i, sx1);
            float dy0 = mapInCell(ay, j, sy0), dy1 = mapInCell(ay, j, sy1);
            if (crop) {
                float cx0 = std::max(dx0, crop->getMinX()), cx1 = std::min(dx1, crop->getMaxX());
                float cy0 = std::max(dy0, crop->getMinY()), cy1 = std::min(dy1, crop->getMaxY());
                if (cx1 <= cx0 || cy1 <= cy0) continue;
                sx0 = unmapInCell(ax, i, cx0);
                sx1 = unmapInCell(ax, i, cx1);
                sy0 = unmapInCell(ay, j, cy0);
                sy1 = unmapInCell(ay, j, cy1);
                dx0 = cx0;
                dx1 = cx1;
                dy0 = cy0;
                dy1 = cy1;
            }
            if (dx1 <= dx0 || dy1 <= dy0) continue;
            SliceQuad q;
            q.dest = Rect(dx0, dy0, dx1 - dx0, dy1 - dy0);
            // Trimmed pixels: x from the trimmed left edge, y down from its top edge.
            q.srcPixels = Rect(sx0 - tx0, ty1 - sy1, sx1 - sx0, sy1 - sy0);
            out.push_back(q);
        }
    }
    return out;
}

namespace {

// What the quads of build() depend on, by value: a frame freed and another made at
// its address never finds the old quads.
struct SliceKey {
    const void* texture;
    float rect[4], offset[2], original[2], insets[4], size[2], crop[4];
    bool rotated, hasCrop;
    bool operator==(const SliceKey& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

struct SliceKeyHash {
    size_t operator()(const SliceKey& k) const {
        // FNV-1a over the key's bytes (zero-filled, so padding is stable).
        const auto* p = reinterpret_cast<const unsigned char*>(&k);
        uint64_t h = 1469598103934665603ull;
        for (size_t i = 0; i < sizeof k; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        return static_cast<size_t>(h);
    }
};

SliceKey keyOf(const SpriteFrame& frame, const CapInsets& insets, Size size, const Rect* crop) {
    SliceKey k;
    std::memset(&k, 0, sizeof k);
    k.texture = frame.getTexture();
    const Rect& r = frame.getRect();
    k.rect[0] = r.origin.x;
    k.rect[1] = r.origin.y;
    k.rect[2] = r.size.width;
    k.rect[3] = r.size.height;
    k.offset[0] = frame.getOffset().x;
    k.offset[1] = frame.getOffset().y;
    k.original[0] = frame.getOriginalSize().width;
    k.original[1] = frame.getOriginalSize().height;
    k.insets[0] = insets.left;
    k.insets[1] = insets.top;
    k.insets[2] = insets.right;
    k.insets[3] = insets.bottom;
    k.size[0] = size.width;
    k.size[1] = size.height;
    k.rotated = frame.isRotated();
    k.hasCrop = crop != nullptr;
    if (crop) {
        k.crop[0] = crop->origin.x;
        k.crop[1] = crop->origin.y;
        k.crop[2] = crop->size.width;
        k.crop[3] = crop->size.height;
    }
    return k;
}

// Widgets draw the same slices frame after frame: keep them until something about
// the widget changes (a new size, frame or crop is a new key). Bounded, so widgets
// that change every frame (a filling bar) cannot grow it without end.
constexpr size_t kSliceCacheMax = 512;
std::unordered_map<SliceKey, std::vector<SliceQuad>, SliceKeyHash> s_sliceCache;

} // namespace

void NineSlice::draw(Renderer& renderer, const Affine& world, const SpriteFrame& frame,
                     const CapInsets& insets, Size size, Color4B color, const Rect* crop, BlendMode blend) {
    const SliceKey key = keyOf(frame, insets, size, crop);
    auto it = s_sliceCache.find(key);
    if (it == s_sliceCache.end()) {
        if (s_sliceCache.size() >= kSliceCacheMax) s_sliceCache.clear();
        it = s_sliceCache.emplace(key, build(frame, insets, size, crop)).first;
    }
    drawQuads(renderer, world, frame, it->second, {}, color, blend);
}

void NineSlice::drawQuads(Renderer& renderer, const Affine& world, const SpriteFrame& frame,
                          const std::vector<SliceQuad>& quads, Vec2 offset, Color4B color, BlendMode blend) {
    if (color.a == 0) return;
    for (const SliceQuad& q : quads) {
        float x0 = q.dest.getMinX() + offset.x, x1 = q.dest.getMaxX() + offset.x;
        float y0 = q.dest.getMinY() + offset.y, y1 = q.dest.getMaxY() + offset.y;
        float u0 = q.srcPixels.getMinX(), u1 = q.srcPixels.getMaxX();
        float v0 = q.srcPixels.getMinY(), v1 = q.srcPixels.getMaxY(); // v0 is the top edge
        Vertex quad[4] = {
            {world.apply({x0, y0}), color, frame.texCoord(u0, v1)},
            {world.apply({x1, y0}), color, frame.texCoord(u1, v1)},
            {world.apply({x1, y1}), color, frame.texCoord(u1, v0)},
            {world.apply({x0, y1}), color, frame.texCoord(u0, v0)},
        };
        renderer.drawQuad(frame.getTexture(), quad, blend);
    }
}

} // namespace eng::ui
