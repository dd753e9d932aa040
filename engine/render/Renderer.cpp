#include "engine/render/Renderer.h"
#include <unistd.h>
#include <cstring>
#include <cstdio>
#include <cerrno>

#include "engine/base/Log.h"
#include "engine/render/Texture2D.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
std::vector<Renderer*>& liveRenderers() {
    // Built at first use, so even a renderer constructed during static initialisation finds the
    // list ready.
    static std::vector<Renderer*> list;
    return list;
}
// A threshold, not a cap: prepareBatch() tests it before a draw is appended, so a batch can exceed
// it by that draw's vertices.
constexpr size_t kMaxBatchVertices = 65535 * 3;
} // namespace

Renderer::Renderer(Size designSize) : m_design(designSize) {
    liveRenderers().push_back(this);
    m_vertices.reserve(4096);
    m_indices.reserve(6144);
}

Renderer::~Renderer() {
    auto& l = liveRenderers();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void Renderer::notifyTextureDestroyed(uint32_t textureId) {
    for (Renderer* r : liveRenderers())
        r->textureDestroyed(textureId);
}

void Renderer::beginFrame() {
    m_stats = RenderStats{};
    m_vertices.clear();
    m_indices.clear();
    m_batchTexture = nullptr;
    m_scissors.clear();
    onFrameBegin();
    const int w = std::max(1, outputWidth()), h = std::max(1, outputHeight());
    m_view = Letterbox::fit(w, h, m_design);
    m_sx = m_view.scaleX();
    m_sy = m_view.scaleY();
    m_ox = static_cast<float>(m_view.x);
    m_oy = static_cast<float>(m_view.y + m_view.height);
    m_output = {m_view.x, m_view.y, m_view.width, m_view.height};
    m_full = {0, 0, w, h};
}

const SDL_Rect& Renderer::currentClip() const {
    return m_scissors.empty() ? m_output : m_scissors.back();
}

void Renderer::endFrame() {
    flush();
    if (!m_scissors.empty()) {
        LogError("renderer: %d scissor(s) still pushed at the end of the frame", scissorDepth());
        m_scissors.clear();
    }
    // The capture comes after the last flush, so it holds the whole frame, and before present()
    // gives that frame away. Clearing the path makes one request save one frame.
    if (!m_capturePath.empty()) {
        m_captureResult = saveScreenshot(m_capturePath) ? 1 : -1;
        m_capturePath.clear();
    }
    present();
    m_lastStats = m_stats;
    ++m_frames;
}

void Renderer::clear(Color4B color) {
    // Pending triangles were drawn before the clear; submitted after it they would appear on top.
    flush();
    doClear(color);
    ++m_stats.clears;
}

Vec2 Renderer::designToPixel(Vec2 p) const {
    return {m_ox + p.x * m_sx, m_oy - p.y * m_sy};
}

Vec2 Renderer::pixelToDesign(Vec2 px) const {
    return Letterbox::fit(outputWidth(), outputHeight(), m_design).toDesign(px);
}

SDL_Rect Renderer::designRectToPixels(const Rect& r) const {
    Vec2 a = designToPixel({r.getMinX(), r.getMaxY()});
    Vec2 b = designToPixel({r.getMaxX(), r.getMinY()});
    // Edges are rounded first and the size is their difference, so rectangles sharing an edge meet
    // without gap or overlap. Edges at 10.4 and 20.6 become 10 and 21, a width of 11.
    int x0 = static_cast<int>(std::floor(a.x + 0.5f)), y0 = static_cast<int>(std::floor(a.y + 0.5f));
    int x1 = static_cast<int>(std::floor(b.x + 0.5f)), y1 = static_cast<int>(std::floor(b.y + 0.5f));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {
bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
} // namespace

void Renderer::prepareBatch(Texture2D* texture, BlendMode blend) {
    const SDL_Rect& clip = currentClip();
    // Flushing at each change of state keeps the order of drawing; nothing is sorted by texture.
    // An empty batch takes the new state without a submit.
    if (!m_vertices.empty() && (texture != m_batchTexture || blend != m_batchBlend ||
                                !sameRect(clip, m_batchClip) || m_vertices.size() > kMaxBatchVertices))
        flush();
    m_batchTexture = texture;
    m_batchBlend = blend;
    m_batchClip = clip;
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                             const uint16_t* indices, int indexCount, BlendMode blend) {
    if (!vertices || vertexCount <= 0 || !indices || indexCount <= 0) return;
    // Nothing of it inside the clip (or the output): it would only cost a flush and
    // the backend's own clipping, so it never joins a batch.
    float x0 = vertices[0].pos.x, x1 = x0, y0 = vertices[0].pos.y, y1 = y0;
    for (int i = 1; i < vertexCount; ++i) {
        x0 = std::min(x0, vertices[i].pos.x);
        x1 = std::max(x1, vertices[i].pos.x);
        y0 = std::min(y0, vertices[i].pos.y);
        y1 = std::max(y1, vertices[i].pos.y);
    }
    const SDL_Rect& clip = currentClip();
    const float px0 = m_ox + x0 * m_sx, px1 = m_ox + x1 * m_sx, py0 = m_oy - y1 * m_sy, py1 = m_oy - y0 * m_sy;
    if (clip.w <= 0 || clip.h <= 0 || px1 <= static_cast<float>(clip.x) ||
        px0 >= static_cast<float>(clip.x + clip.w) || py1 <= static_cast<float>(clip.y) ||
        py0 >= static_cast<float>(clip.y + clip.h)) {
        ++m_stats.culled;
        return;
    }
    prepareBatch(texture, blend);
    const int base = static_cast<int>(m_vertices.size());
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex o;
        o.position = {m_ox + v.pos.x * m_sx, m_oy - v.pos.y * m_sy};
        o.color = {v.color.r, v.color.g, v.color.b, v.color.a};
        o.tex_coord = {v.uv.x, v.uv.y};
        m_vertices.push_back(o);
    }
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) {
            LogError("renderer: index %d past %d vertices, triangles dropped", indices[i], vertexCount);
            m_vertices.resize(base);
            m_indices.resize(m_indices.size() - i);
            return;
        }
        m_indices.push_back(base + indices[i]);
    }
}

namespace {
constexpr float kSplitQuadPixels = 900;
constexpr float kMaxQuadPixels = 512;
// SDL's software rasteriser works a textured triangle out in 32-bit sums of its
// pixel area times its texel coordinates: past about 2^28 they overflow, and it
// draws the wrong texels or reads outside the texture (a 500-pixel triangle from
// the bottom of a 4096-texel high-density atlas). Quads stay under this.
constexpr float kTriangleBudget = 1.5e8f;
} // namespace

void Renderer::drawQuad(Texture2D* texture, const Vertex quad[4], BlendMode blend) {
    static const uint16_t kIdx[6] = {0, 1, 2, 0, 2, 3};
    // Textured quads too large for the software rasteriser (a full-screen picture in
    // an enlarged window, a big panel from a high-density atlas) go down as a grid
    // of pieces: at most kMaxQuadPixels each past kSplitQuadPixels, and small
    // enough for kTriangleBudget.
    float span = 0, x0 = quad[0].pos.x, x1 = x0, y0 = quad[0].pos.y, y1 = y0, texel = 1;
    const float tw = texture ? static_cast<float>(texture->getPixelsWide() * texture->texelScale()) : 0;
    const float th = texture ? static_cast<float>(texture->getPixelsHigh() * texture->texelScale()) : 0;
    for (int i = 0; i < 4; ++i) {
        x0 = std::min(x0, quad[i].pos.x);
        x1 = std::max(x1, quad[i].pos.x);
        y0 = std::min(y0, quad[i].pos.y);
        y1 = std::max(y1, quad[i].pos.y);
        texel = std::max({texel, std::fabs(quad[i].uv.x) * tw, std::fabs(quad[i].uv.y) * th});
    }
    span = std::max((x1 - x0) * m_sx, (y1 - y0) * m_sy);
    const float area = (x1 - x0) * m_sx * (y1 - y0) * m_sy / 2; // each triangle's, at most
    int n = span > kSplitQuadPixels ? static_cast<int>(std::ceil(span / kMaxQuadPixels)) : 1;
    // A quad a backend can blit (upright on screen and in the texture, on whole
    // texels) needs no budget; its pieces are cut on whole texels below, so each is
    // blitted too (pieces drawn two ways would meet a pixel apart).
    auto whole = [](float f) { return std::fabs(f - std::round(f)) < 0.01f; };
    const bool blittable = quad[0].pos.y == quad[1].pos.y && quad[3].pos.y == quad[2].pos.y &&
                           quad[1].pos.x == quad[2].pos.x && quad[0].pos.x == quad[3].pos.x &&
                           quad[0].uv.y == quad[1].uv.y && quad[3].uv.y == quad[2].uv.y &&
                           quad[1].uv.x == quad[2].uv.x && quad[0].uv.x == quad[3].uv.x &&
                           whole(quad[0].uv.x * tw) && whole(quad[2].uv.x * tw) && whole(quad[0].uv.y * th) &&
                           whole(quad[2].uv.y * th);
    while (!blittable && area / (n * n) * texel > kTriangleBudget && n < 16)
        ++n;
    if (!texture || n <= 1) {
        drawTriangles(texture, quad, 4, kIdx, 6, blend);
        return;
    }
    n = std::min(16, n);
    // Bilinear in the quad's corners 0 (u0 v0), 1 (u1), 2 (u1 v1), 3 (v1).
    auto at = [&](float u, float v) {
        auto mix = [](float a, float b, float t) { return a + (b - a) * t; };
        Vertex out;
        const Vertex &a = quad[0], &b = quad[1], &c = quad[2], &d = quad[3];
        out.pos = {mix(mix(a.pos.x, b.pos.x, u), mix(d.pos.x, c.pos.x, u), v),
                   mix(mix(a.pos.y, b.pos.y, u), mix(d.pos.y, c.pos.y, u), v)};
        out.uv = {mix(mix(a.uv.x, b.uv.x, u), mix(d.uv.x, c.uv.x, u), v),
                  mix(mix(a.uv.y, b.uv.y, u), mix(d.uv.y, c.uv.y, u), v)};
        auto blend4 = [&](uint8_t ca, uint8_t cb, uint8_t cc, uint8_t cd) {
            return static_cast<uint8_t>(std::lround(mix(mix(ca, cb, u), mix(cd, cc, u), v)));
        };
        out.color = {blend4(a.color.r, b.color.r, c.color.r, d.color.r),
                     blend4(a.color.g, b.color.g, c.color.g, d.color.g),
                     blend4(a.color.b, b.color.b, c.color.b, d.color.b),
                     blend4(a.color.a, b.color.a, c.color.a, d.color.a)};
        return out;
    };
    // Where the cuts fall, as fractions of the quad: on whole texels for a blittable one.
    const float texelsU = std::round(std::fabs(quad[1].uv.x - quad[0].uv.x) * tw);
    const float texelsV = std::round(std::fabs(quad[3].uv.y - quad[0].uv.y) * th);
    auto cut = [&](int k, float texels) {
        const float f = static_cast<float>(k) / n;
        return blittable && texels > 0 ? std::round(f * texels) / texels : f;
    };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float u0 = cut(i, texelsU), u1 = cut(i + 1, texelsU);
            const float v0 = cut(j, texelsV), v1 = cut(j + 1, texelsV);
            if (u1 <= u0 || v1 <= v0) continue;
            const Vertex piece[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
            drawTriangles(texture, piece, 4, kIdx, 6, blend);
        }
}

void Renderer::drawSolidPolygon(const Vec2* points, int count, Color4B color, BlendMode blend) {
    // Fewer than three points enclose no area, and the upper limit keeps each index within
    // uint16_t.
    if (!points || count < 3 || count > 65535) return;
    // Scratch kept between calls: a dimming backdrop every frame allocates nothing.
    std::vector<Vertex>& v = m_polygonVertices;
    std::vector<uint16_t>& idx = m_polygonIndices;
    v.resize(count);
    idx.clear();
    for (int i = 0; i < count; ++i)
        v[i] = {points[i], color, {0, 0}};
    // A fan around point 0, which suits convex outlines: five points give (0,1,2), (0,2,3) and
    // (0,3,4).
    for (int i = 1; i + 1 < count; ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<uint16_t>(i));
        idx.push_back(static_cast<uint16_t>(i + 1));
    }
    drawTriangles(nullptr, v.data(), count, idx.data(), static_cast<int>(idx.size()), blend);
}

void Renderer::drawSegment(Vec2 a, Vec2 b, float radius, Color4B color) {
    Vec2 d = (b - a).normalized();
    // Without a direction there is no side to widen toward, so nothing is drawn.
    if (d == Vec2{}) return;
    // The direction turned by 90 degrees and scaled to the radius. From (0,0) to (10,0) with
    // radius 2 the corners are (0,-2), (10,-2), (10,2), (0,2): a bar twice the radius wide with
    // flat ends.
    Vec2 n{-d.y * radius, d.x * radius};
    Vec2 q[4] = {a - n, b - n, b + n, a + n};
    drawSolidPolygon(q, 4, color);
}

void Renderer::drawDot(Vec2 center, float radius, Color4B color) {
    if (radius <= 0) return;
    constexpr int kSides = 16;
    Vec2 pts[kSides];
    for (int i = 0; i < kSides; ++i) {
        float a = 2 * kPi * i / kSides;
        pts[i] = center + Vec2{std::cos(a), std::sin(a)} * radius;
    }
    drawSolidPolygon(pts, kSides, color);
}

// Scissors only change the clip in force; a batch is cut where a draw meets a clip
// other than its own. So a clip that cuts nothing away (a scroll view whose content
// fits) or that nothing is drawn under never splits a batch.
void Renderer::pushScissor(const Rect& designRect) {
    SDL_Rect r = designRectToPixels(designRect);
    const SDL_Rect current = currentClip();
    SDL_Rect out;
    // Disjoint rectangles still push an empty clip, so the matching popScissor() stays balanced.
    if (!SDL_IntersectRect(&r, &current, &out)) out = {r.x, r.y, 0, 0};
    m_scissors.push_back(out);
}

void Renderer::popScissor() {
    if (m_scissors.empty()) {
        LogError("renderer: popScissor without a matching push");
        return;
    }
    m_scissors.pop_back();
}

void Renderer::flush() {
    if (m_indices.empty()) {
        m_vertices.clear();
        return;
    }
    // A letterboxed output clips every batch to the design area.
    const SDL_Rect* clip = sameRect(m_batchClip, m_full) ? nullptr : &m_batchClip;
    if (!clip || (clip->w > 0 && clip->h > 0)) {
        submit(m_batchTexture, m_batchBlend, m_vertices.data(), static_cast<int>(m_vertices.size()),
               m_indices.data(), static_cast<int>(m_indices.size()), clip);
        ++m_stats.drawCalls;
        m_stats.vertices += static_cast<int>(m_vertices.size());
        m_stats.triangles += static_cast<int>(m_indices.size() / 3);
    }
    m_vertices.clear();
    m_indices.clear();
}

SDL_Surface* Renderer::readPixels() {
    // Null means there are no pixels, which saveScreenshot() reports as a failure.
    return nullptr;
}

bool Renderer::saveScreenshot(const std::string& path) {
    SDL_Surface* s = readPixels();
    if (!s) {
        LogError("screenshot: this renderer has no pixels to save");
        return false;
    }
    // Into a temporary file, read back whole, then renamed: a full disk or a size
    // limit cuts the file without the PNG writer noticing, and a cut picture must
    // never stand under the name as if it were written.
    const std::string tmp = path + ".tmp." + std::to_string(::getpid());
    bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    if (!ok) {
        LogError("screenshot: cannot write '%s': %s", path.c_str(), IMG_GetError());
    } else {
        SDL_Surface* back = IMG_Load(tmp.c_str());
        // IMG_Load returns null for a file it cannot decode; beyond that only the dimensions are
        // compared, not the pixels.
        ok = back && back->w == s->w && back->h == s->h;
        if (back) SDL_FreeSurface(back);
        if (!ok) LogError("screenshot: '%s' did not read back whole (disk full?)", path.c_str());
    }
    // The temporary file lies beside the target because rename() cannot cross file systems.
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) {
        LogError("screenshot: cannot move it to '%s': %s", path.c_str(), std::strerror(errno));
        ok = false;
    }
    // Failures of writing, reading back and renaming all meet here, so no temporary file is left
    // behind.
    if (!ok) std::remove(tmp.c_str());
    SDL_FreeSurface(s);
    return ok;
}

} // namespace eng
