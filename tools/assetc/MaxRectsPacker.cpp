/*
 * Places rectangles on a sheet without overlap by keeping a list of free rectangles, which may
 * overlap each other, and searches for a sheet size that holds them all. The packing happens in
 * packInto: it puts a frame in the tightest free rectangle, then splitFree cuts that area out of
 * the list before the next frame is placed. pack and packCompact call it with trial sizes, take
 * their lower limits from extent, and return the placement that goes with the chosen size.
 */
#include "tools/assetc/MaxRectsPacker.h"

#include <algorithm>
#include <climits>
#include <numeric>
#include <tuple>

namespace assetkit {

namespace {

bool contains(const PixelRect& a, const PixelRect& b) {
    return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

// Splits every free rectangle that the used one overlaps into up to four maximal ones.
void splitFree(std::vector<PixelRect>& free, const PixelRect& used) {
    std::vector<PixelRect> next;
    next.reserve(free.size() + 8);
    for (const PixelRect& f : free) {
        if (used.x >= f.x + f.w || used.x + used.w <= f.x || used.y >= f.y + f.h || used.y + used.h <= f.y) {
            next.push_back(f);
            continue;
        }
        // The pieces run the full height or width of f and so overlap: a 30x20 frame in the corner
        // of a free 100x100 leaves {30,0,70,100} and {0,20,100,80}. A later frame may land where
        // both reach, which is why a placement is cut out of the whole list.
        if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
        if (used.x + used.w < f.x + f.w)
            next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
        if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
        if (used.y + used.h < f.y + f.h)
            next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
    }
    // Drop rectangles contained in another one.
    std::vector<PixelRect> pruned;
    pruned.reserve(next.size());
    for (size_t i = 0; i < next.size(); ++i) {
        bool inside = false;
        for (size_t j = 0; j < next.size() && !inside; ++j) {
            if (i == j) continue;
            if (contains(next[j], next[i]) &&
                !(contains(next[i], next[j]) && j > i)) // identical pair: keep the first
                inside = true;
        }
        if (!inside) pruned.push_back(next[i]);
    }
    free.swap(pruned);
}

int nextPow2(int v) {
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// The padded area of all rectangles and the widest and tallest one: no sheet can be smaller.
std::tuple<long long, int, int> extent(const std::vector<PixelRect>& sizes, int padding) {
    long long area = 0;
    int maxW = 1, maxH = 1;
    for (const PixelRect& s : sizes) {
        // A 30x20 frame with padding 2 counts as 32x22 = 704 in area, one gap per axis, but needs
        // a sheet of at least 34 by 24, since the border gap comes on top.
        area += static_cast<long long>(s.w + padding) * (s.h + padding);
        maxW = std::max(maxW, s.w + 2 * padding);
        maxH = std::max(maxH, s.h + 2 * padding);
    }
    return {area, maxW, maxH};
}

} // namespace

bool MaxRectsPacker::packInto(const std::vector<PixelRect>& sizes, int padding, int width, int height,
                              std::vector<PixelRect>& placed) {
    placed.assign(sizes.size(), PixelRect{});
    // The bin starts after the border gap; each frame carries its gap on the right and bottom.
    std::vector<PixelRect> free{{padding, padding, width - padding, height - padding}};
    std::vector<size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    // Taller frames go first, wider ones first among equal heights; the stable sort keeps input
    // order for equal sizes, so the layout is repeatable. Only indices are sorted, which lets
    // placed stay in input order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (sizes[a].h != sizes[b].h) return sizes[a].h > sizes[b].h;
        return sizes[a].w > sizes[b].w;
    });
    for (size_t idx : order) {
        int w = sizes[idx].w + padding, h = sizes[idx].h + padding;
        int bestShort = INT_MAX, bestLong = INT_MAX;
        PixelRect best{};
        bool found = false;
        for (const PixelRect& f : free) {
            if (f.w < w || f.h < h) continue;
            int leftW = f.w - w, leftH = f.h - h;
            int s = std::min(leftW, leftH), l = std::max(leftW, leftH);
            // The smaller leftover decides: for a 30x20 need, a free 32x90 leaves 2 and 70 and
            // beats a 40x30, which leaves 10 and 10. On a full tie the earlier free rectangle
            // stays.
            if (s < bestShort || (s == bestShort && l < bestLong)) {
                bestShort = s;
                bestLong = l;
                best = {f.x, f.y, w, h};
                found = true;
            }
        }
        if (!found) return false;
        splitFree(free, best);
        placed[idx] = {best.x, best.y, sizes[idx].w, sizes[idx].h};
    }
    return true;
}

MaxRectsPacker::Result MaxRectsPacker::pack(const std::vector<PixelRect>& sizes, int padding, int maxSide) {
    Result r;
    const auto [area, maxW, maxH] = extent(sizes, padding);
    // Candidate sizes ordered by area, then squarer first.
    std::vector<std::pair<int, int>> candidates;
    for (int w = nextPow2(maxW); w <= maxSide; w <<= 1)
        for (int h = nextPow2(maxH); h <= maxSide; h <<= 1)
            if (static_cast<long long>(w) * h >= area) candidates.emplace_back(w, h);
    // 128x128 and 64x256 have the same area, and the square is tried first. The first size that
    // packs ends the search below, so this order decides the result.
    std::stable_sort(candidates.begin(), candidates.end(), [](auto a, auto b) {
        long long aa = static_cast<long long>(a.first) * a.second,
                  bb = static_cast<long long>(b.first) * b.second;
        if (aa != bb) return aa < bb;
        return std::abs(a.first - a.second) < std::abs(b.first - b.second);
    });
    for (auto [w, h] : candidates) {
        if (packInto(sizes, padding, w, h, r.placed)) {
            r.ok = true;
            r.width = w;
            r.height = h;
            return r;
        }
    }
    r.placed.clear();
    return r;
}

MaxRectsPacker::Result MaxRectsPacker::packCompact(const std::vector<PixelRect>& sizes, int padding,
                                                   int maxSide) {
    Result best;
    const auto [area, maxW, maxH] = extent(sizes, padding);
    auto roundUp = [](long long v) { return static_cast<int>((v + kCompactStep - 1) / kCompactStep * kCompactStep); };
    std::vector<PixelRect> placed;
    for (int w = nextPow2(maxW); w <= maxSide; w <<= 1) {
        // The least height that packs, found by halving: a taller bin never packs worse.
        int lo = roundUp(std::max<long long>(maxH, (area + w - 1) / w)), hi = roundUp(maxSide);
        if (lo > maxSide) continue;
        if (!packInto(sizes, padding, w, hi, placed)) continue;
        // fits belongs to the current hi. Each probe overwrites placed, even one that fails, so
        // the good placement needs its own copy.
        std::vector<PixelRect> fits = placed;
        while (lo < hi) {
            // Rounds the midpoint down to a step: lo 64 and hi 80 give 72 - 15 = 57, which rounds
            // up to 64. mid thus stays below hi, and the range shrinks until lo meets hi.
            const int mid = roundUp((static_cast<long long>(lo) + hi) / 2 - kCompactStep + 1);
            if (mid >= hi) break;
            if (packInto(sizes, padding, w, mid, placed)) {
                hi = mid;
                fits = placed;
            } else {
                lo = mid + kCompactStep;
            }
        }
        // Of the sheets no more than twice as long as wide (a long strip is a texture
        // some drivers refuse), the smallest; a strip only when nothing else fits.
        auto score = [](int sw, int sh) {
            // Exactly twice as long is not yet a strip: 512x1024 passes, 512x1040 does not. false
            // sorts before true, so this outweighs area.
            const bool strip = std::max(sw, sh) > 2 * std::min(sw, sh);
            return std::make_tuple(strip, static_cast<long long>(sw) * sh, std::abs(sw - sh));
        };
        if (!best.ok || score(w, hi) < score(best.width, best.height)) {
            best.ok = true;
            best.width = w;
            best.height = hi;
            best.placed = std::move(fits);
        }
    }
    return best;
}

} // namespace assetkit
