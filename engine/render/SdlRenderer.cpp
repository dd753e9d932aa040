#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <malloc.h>

#include "engine/base/Log.h"
#include "engine/render/SoftTriangles.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace {
bool s_blitAxisAligned = true;
bool s_ownTriangles = true;
}

namespace {
SDL_BlendMode toSdl(BlendMode b) {
    switch (b) {
    case BlendMode::Additive:
        return SDL_BLENDMODE_ADD;
    case BlendMode::None:
        return SDL_BLENDMODE_NONE;
    case BlendMode::Alpha:
        break;
    }
    return SDL_BLENDMODE_BLEND;
}
} // namespace

namespace {
// The OpenGL renderer's name when the renderer draws through OpenGL done in
// software, else nullptr.
const char* softwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return nullptr;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return nullptr;
    static std::string kept;
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, soft)) {
            kept = name;
            return kept.c_str();
        }
    return nullptr;
}
} // namespace

// On Linux, OpenGL done by a graphics card needs a device node for it; without
// one, any OpenGL is Mesa's software rasteriser.
static bool NoGraphicsDevice() {
#ifdef __linux__
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string n = e.path().filename().string();
        if (n.rfind("renderD", 0) == 0 || n.rfind("card", 0) == 0) return false;
    }
    return !std::filesystem::exists("/dev/nvidia0", ec);
#else
    return false;
#endif
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, bool vsync) {
    if (!window) return nullptr;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->m_window = window;
    // Known to be software before any OpenGL is loaded (its libraries alone stay
    // resident at some 60 MiB): straight to SDL's software renderer.
    if (NoGraphicsDevice() && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        // The window's own pixels then go to the display directly; SDL would
        // otherwise show them through an OpenGL texture.
        if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (r->m_renderer) {
            Log("drawing with SDL's software renderer: no graphics device, so OpenGL would be software too");
            r->m_software = true;
            return r;
        }
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    r->m_renderer = SDL_CreateRenderer(window, -1, flags);
    if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->m_renderer) {
        LogError("cannot create a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    // OpenGL that is itself a software rasteriser (Mesa's llvmpipe on a machine
    // without a graphics driver) spends several times the CPU of SDL's own software
    // renderer on the same frame: use that one, unless a renderer was asked for.
    const char* gl = softwareGl(r->m_renderer);
    if (gl && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        SDL_DestroyRenderer(r->m_renderer);
        if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r->m_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!r->m_renderer) {
            LogError("cannot create a software renderer for the window: %s", SDL_GetError());
            return nullptr;
        }
        Log("drawing with SDL's software renderer: this machine's OpenGL (%s) is software too", gl);
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(r->m_renderer, &info) == 0) {
        r->m_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        r->m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        LogError("off-screen renderer: bad size %dx%d", width, height);
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->m_target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->m_target) {
        LogError("off-screen renderer: no surface: %s", SDL_GetError());
        return nullptr;
    }
    r->m_renderer = SDL_CreateSoftwareRenderer(r->m_target);
    if (!r->m_renderer) {
        LogError("off-screen renderer: %s", SDL_GetError());
        return nullptr;
    }
    r->m_software = true;
    return r;
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, st] : m_stretched)
        if (st.texture) SDL_DestroyTexture(st.texture);
    m_stretched.clear();
    for (auto& [id, up] : m_uploads)
        SDL_DestroyTexture(up.texture);
    m_uploads.clear();
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_target) SDL_FreeSurface(m_target);
}

const char* SdlRenderer::backendName() const {
    SDL_RendererInfo info;
    if (m_renderer && SDL_GetRendererInfo(m_renderer, &info) == 0) return info.name;
    return "none";
}

int SdlRenderer::outputWidth() const {
    if (m_target) return m_target->w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return w;
}

int SdlRenderer::outputHeight() const {
    if (m_target) return m_target->h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return h;
}

void SdlRenderer::OpacityMask::build(const SDL_Surface* s) {
    all = false;
    bits.clear();
    words = 0;
    // Texture2D keeps RGBA32 pixels: alpha is the fourth byte.
    if (!s || s->format->format != SDL_PIXELFORMAT_RGBA32 || s->w <= 0 || s->h <= 0) return;
    words = (s->w + 63) / 64;
    bits.assign(static_cast<size_t>(words) * s->h, 0);
    bool every = true;
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        uint64_t* out = bits.data() + static_cast<size_t>(y) * words;
        for (int x = 0; x < s->w; ++x) {
            if (row[x * 4 + 3] == 255)
                out[x / 64] |= uint64_t{1} << (x % 64);
            else
                every = false;
        }
    }
    if (every) {
        all = true;
        bits.clear();
        bits.shrink_to_fit();
    }
}

bool SdlRenderer::OpacityMask::covers(const SDL_Rect& r) const {
    if (all) return true;
    if (bits.empty() || r.x < 0 || r.y < 0 || r.w <= 0 || r.h <= 0 || r.x + r.w > words * 64 ||
        static_cast<size_t>(r.y + r.h) * words > bits.size())
        return false;
    const int w0 = r.x / 64, w1 = (r.x + r.w - 1) / 64;
    const uint64_t first = ~uint64_t{0} << (r.x % 64);
    const int endBit = (r.x + r.w) % 64;
    const uint64_t last = endBit == 0 ? ~uint64_t{0} : (uint64_t{1} << endBit) - 1;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const uint64_t* row = bits.data() + static_cast<size_t>(y) * words;
        for (int w = w0; w <= w1; ++w) {
            uint64_t need = ~uint64_t{0};
            if (w == w0) need &= first;
            if (w == w1) need &= last;
            if ((row[w] & need) != need) return false;
        }
    }
    return true;
}

SDL_Texture* SdlRenderer::uploadOf(const Texture2D* texture) const {
    auto found = texture ? m_uploads.find(texture->getObjectId()) : m_uploads.end();
    return found == m_uploads.end() ? nullptr : found->second.texture;
}

SdlRenderer::Upload* SdlRenderer::upload(Texture2D* texture) {
    auto found = m_uploads.find(texture->getObjectId());
    if (found != m_uploads.end() && found->second.texture && found->second.version == texture->version())
        return &found->second;
    SDL_Surface* s = texture->surface();
    if (!s) return nullptr;
    Upload& up = m_uploads[texture->getObjectId()];
    if (up.texture) SDL_DestroyTexture(up.texture);
    if (m_target && s->format->format == SDL_PIXELFORMAT_RGBA32) {
        // Streaming, so the off-screen target's own triangles can read its texels.
        up.texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, s->w, s->h);
        if (up.texture && SDL_UpdateTexture(up.texture, nullptr, s->pixels, s->pitch) != 0) {
            SDL_DestroyTexture(up.texture);
            up.texture = nullptr;
        }
        if (up.texture) SDL_SetTextureBlendMode(up.texture, SDL_BLENDMODE_BLEND);
    } else {
        up.texture = SDL_CreateTextureFromSurface(m_renderer, s);
    }
    up.version = texture->version();
    if (!up.texture) {
        LogError("cannot upload texture '%s': %s", texture->getPath().c_str(), SDL_GetError());
        m_uploads.erase(texture->getObjectId());
        return nullptr;
    }
    SDL_SetTextureScaleMode(up.texture, SDL_ScaleModeLinear);
    // Only the software renderer gains from unblended copies; the mask costs a bit
    // per texel.
    if (m_software)
        up.opaque.build(s);
    else
        up.opaque = OpacityMask{};
    // The renderer holds its own copy now; a host with one renderer for its whole
    // run need not keep the decoded pixels too.
    if (!Texture2D::keepsPixelsAfterUpload()) {
        texture->releasePixels();
        m_trimHeap = true;
    }
    return &up;
}

namespace {
// Stretched copies kept at most, and how many frames an unused one stays.
constexpr size_t kMaxStretchedBytes = 12u << 20;
constexpr uint64_t kStretchedFrames = 120;
constexpr size_t kMaxStretchedEntries = 1024;

// Frees the stretched copies `drop` picks and takes their bytes off `bytes`.
template <typename Map, typename Drop>
void EraseStretched(Map& stretched, size_t& bytes, Drop drop) {
    for (auto it = stretched.begin(); it != stretched.end();) {
        if (!drop(it->first, it->second)) {
            ++it;
            continue;
        }
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
            bytes -= static_cast<size_t>(it->first.dw) * it->first.dh * 4;
        }
        it = stretched.erase(it);
    }
}
} // namespace

size_t SdlRenderer::StretchHash::operator()(const StretchKey& k) const {
    size_t h = k.texture;
    for (int v : {static_cast<int>(k.version), k.sx, k.sy, k.sw, k.sh, k.dw, k.dh})
        h = h * 1000003u ^ static_cast<size_t>(v);
    return h;
}

size_t SdlRenderer::stretchedCopies() const {
    size_t n = 0;
    for (const auto& [key, st] : m_stretched)
        n += st.texture != nullptr;
    return n;
}

SDL_Texture* SdlRenderer::stretched(Texture2D* texture, SDL_Texture* t, const SDL_Rect& src, int dw, int dh,
                                    SDL_Color mod) {
    const uint64_t frame = frameCount();
    const uint32_t packed =
        (uint32_t{mod.r} << 24) | (uint32_t{mod.g} << 16) | (uint32_t{mod.b} << 8) | mod.a;
    const StretchKey key{
        texture->getObjectId(), texture->version(), src.x, src.y, src.w, src.h, dw, dh, packed};
    auto it = m_stretched.find(key);
    if (it == m_stretched.end()) {
        // Seen once: an animated size or tint never settles, so it is not worth a
        // texture yet (and particles' ever new tints must not fill the table).
        if (m_stretched.size() < kMaxStretchedEntries) m_stretched.emplace(key, Stretched{nullptr, frame});
        return nullptr;
    }
    Stretched& st = it->second;
    const uint64_t seen = st.lastFrame;
    st.lastFrame = frame;
    if (st.texture) return st.texture;
    const size_t bytes = static_cast<size_t>(dw) * dh * 4;
    if (seen + 1 != frame || m_stretchedBytes + bytes > kMaxStretchedBytes) return nullptr;
    SDL_Texture* out =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, dw, dh);
    if (!out) return nullptr;
    // Stretched once, unblended, exactly as a scaled copy stretches before it blends.
    SDL_Texture* previous = SDL_GetRenderTarget(m_renderer);
    if (SDL_SetRenderTarget(m_renderer, out) != 0) {
        SDL_DestroyTexture(out);
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    SDL_BlendMode mode;
    SDL_GetTextureBlendMode(t, &mode);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t, mod.r, mod.g, mod.b);
    SDL_SetTextureAlphaMod(t, mod.a);
    SDL_RenderCopy(m_renderer, t, &src, nullptr);
    SDL_SetRenderTarget(m_renderer, previous);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_SetTextureBlendMode(t, mode);
    st.texture = out;
    m_stretchedBytes += bytes;
    m_trimHeap = true;
    return out;
}

void SdlRenderer::dropStretched(uint32_t textureId) {
    EraseStretched(m_stretched, m_stretchedBytes,
                   [textureId](const StretchKey& key, const Stretched&) { return key.texture == textureId; });
}

void SdlRenderer::onFrameBegin() {
    const uint64_t frame = frameCount();
    if (frame % 30 != 0) return;
    EraseStretched(m_stretched, m_stretchedBytes, [frame](const StretchKey&, const Stretched& st) {
        return st.lastFrame + kStretchedFrames < frame;
    });
}

void SdlRenderer::textureDestroyed(uint32_t textureId) {
    dropStretched(textureId);
    auto it = m_uploads.find(textureId);
    if (it == m_uploads.end()) return;
    SDL_DestroyTexture(it->second.texture);
    m_uploads.erase(it);
}

void SdlRenderer::submit(Texture2D* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                         const int* indices, int indexCount, const SDL_Rect* clip) {
    SDL_Texture* t = nullptr;
    Upload* up = nullptr;
    if (texture) {
        up = upload(texture);
        if (!up) return;
        t = up->texture;
        SDL_SetTextureBlendMode(t, toSdl(blend));
    } else {
        SDL_SetRenderDrawBlendMode(m_renderer, toSdl(blend));
    }
    if (clip) {
        SDL_RenderSetClipRect(m_renderer, clip);
        m_clipOn = true;
    } else if (m_clipOn) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
    }
    if (!t) {
        if (s_blitAxisAligned)
            drawSolid(blend, vertices, vertexCount, indices, indexCount, clip);
        else
            drawGeometry(nullptr, vertices, vertexCount, indices, indexCount);
        return;
    }
    // Axis-aligned pictures (grounds, backdrops, panels, most sprites) go through the
    // copy path: a scaled blit costs a fraction of rasterising two textured
    // triangles, most of all on the software renderer. The rest, in order, stays
    // geometry.
    if (!s_blitAxisAligned) {
        drawGeometry(t, vertices, vertexCount, indices, indexCount);
        return;
    }
    // In the uploaded pixels, which a high-density texture has twice as many of.
    const float tw = static_cast<float>(texture->getPixelsWide() * texture->texelScale());
    const float th = static_cast<float>(texture->getPixelsHigh() * texture->texelScale());
    int runStart = 0; // first index not yet drawn
    for (int i = 0; i + 6 <= indexCount; i += 6) {
        SDL_Rect src;
        SDL_FRect dst;
        int flip = 0;
        Uint8 r, g, b, a;
        if (!copyable(vertices, vertexCount, indices + i, tw, th, src, dst, flip, r, g, b, a)) continue;
        if (i > runStart) drawGeometry(t, vertices, vertexCount, indices + runStart, i - runStart);
        // Blending an opaque region changes nothing but costs most of the copy (and
        // the software renderer stretches a blended copy through scratch surfaces).
        const bool plain = blend == BlendMode::Alpha && a == 255 && up->opaque.covers(src);
        // The software renderer truncates the drawn size; at the region's own size
        // nothing is stretched.
        const int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
        const bool tinted = r != 255 || g != 255 || b != 255 || a != 255;
        SDL_Texture* pre =
            m_software && flip == 0 && (dw != src.w || dh != src.h || tinted) && dw > 0 && dh > 0
                ? stretched(texture, t, src, dw, dh, SDL_Color{r, g, b, a})
                : nullptr;
        SDL_Texture* from = pre ? pre : t;
        SDL_SetTextureBlendMode(from, plain ? SDL_BLENDMODE_NONE : toSdl(blend));
        if (!pre) {
            SDL_SetTextureColorMod(from, r, g, b);
            SDL_SetTextureAlphaMod(from, a);
        }
        SDL_RenderCopyExF(m_renderer, from, pre ? nullptr : &src, &dst, 0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
        SDL_SetTextureColorMod(from, 255, 255, 255);
        SDL_SetTextureAlphaMod(from, 255);
        if (plain || pre) SDL_SetTextureBlendMode(t, toSdl(blend));
        runStart = i + 6;
    }
    if (runStart < indexCount)
        drawGeometry(t, vertices, vertexCount, indices + runStart, indexCount - runStart);
}

void SdlRenderer::setBlitAxisAligned(bool on) {
    s_blitAxisAligned = on;
}

void SdlRenderer::setOwnTriangles(bool on) {
    s_ownTriangles = on;
}

namespace {
// The corners of the quad at `idx` when it is the pattern drawQuad writes, (q, q+1,
// q+2), (q, q+2, q+3), in one colour, with edges 0-1 and 3-2 horizontal and 1-2
// and 0-3 vertical on screen, and not empty; nullptr otherwise.
const SDL_Vertex* plainQuad(const SDL_Vertex* v, int vertexCount, const int* idx) {
    const int q = idx[0];
    if (q < 0 || q + 3 >= vertexCount || idx[1] != q + 1 || idx[2] != q + 2 || idx[3] != q ||
        idx[4] != q + 2 || idx[5] != q + 3)
        return nullptr;
    const SDL_Vertex &p0 = v[q], &p1 = v[q + 1], &p2 = v[q + 2], &p3 = v[q + 3];
    auto same = [](SDL_Color x, SDL_Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
    if (!same(p0.color, p1.color) || !same(p0.color, p2.color) || !same(p0.color, p3.color)) return nullptr;
    if (p0.position.y != p1.position.y || p3.position.y != p2.position.y || p1.position.x != p2.position.x ||
        p0.position.x != p3.position.x)
        return nullptr;
    if (p0.position.x == p1.position.x || p0.position.y == p3.position.y) return nullptr;
    return v + q;
}

// The quad's rectangle with each edge rounded to the nearest pixel boundary. SDL's
// software renderer truncates a float rectangle's corner and size apart, so two
// quads meeting between pixels left a column or row of neither (a dark seam in
// panels and grounds at fractional scales); an edge two quads share rounds alike
// for both. False when nothing is left (thinner than half a pixel).
bool SnapToPixels(float x0, float x1, float y0, float y1, SDL_FRect& dst) {
    auto edge = [](float f) { return std::floor(f + 0.5f); };
    const float l = edge(std::min(x0, x1)), r = edge(std::max(x0, x1));
    const float t = edge(std::min(y0, y1)), b = edge(std::max(y0, y1));
    if (r <= l || b <= t) return false;
    dst = {l, t, r - l, b - t};
    return true;
}
} // namespace

bool SdlRenderer::copyable(const SDL_Vertex* v, int vertexCount, const int* idx, float tw, float th,
                           SDL_Rect& src, SDL_FRect& dst, int& flip, Uint8& r, Uint8& g, Uint8& b, Uint8& a) {
    const SDL_Vertex* quad = plainQuad(v, vertexCount, idx);
    if (!quad) return false;
    const SDL_Vertex &p0 = quad[0], &p1 = quad[1], &p2 = quad[2], &p3 = quad[3];
    // Axis-aligned in the texture too.
    if (p0.tex_coord.y != p1.tex_coord.y || p3.tex_coord.y != p2.tex_coord.y ||
        p1.tex_coord.x != p2.tex_coord.x || p0.tex_coord.x != p3.tex_coord.x)
        return false;
    const float x0 = p0.position.x, x1 = p1.position.x, y0 = p0.position.y, y1 = p3.position.y;
    float u0 = p0.tex_coord.x * tw, u1 = p1.tex_coord.x * tw, v0 = p0.tex_coord.y * th,
          v1 = p3.tex_coord.y * th;
    // A mirrored screen edge and a mirrored texture edge cancel out.
    if ((x1 < x0) != (u1 < u0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((y1 < y0) != (v1 < v0)) flip |= SDL_FLIP_VERTICAL;
    // Only whole texels: a blit cannot start inside one (pieces of split quads).
    auto whole = [](float f) { return std::fabs(f - std::round(f)) < 0.01f; };
    if (!whole(u0) || !whole(u1) || !whole(v0) || !whole(v1)) return false;
    src = {static_cast<int>(std::lround(std::min(u0, u1))), static_cast<int>(std::lround(std::min(v0, v1))),
           static_cast<int>(std::lround(std::fabs(u1 - u0))),
           static_cast<int>(std::lround(std::fabs(v1 - v0)))};
    if (src.w <= 0 || src.h <= 0) return false;
    if (!SnapToPixels(x0, x1, y0, y1, dst)) return false;
    r = p0.color.r;
    g = p0.color.g;
    b = p0.color.b;
    a = p0.color.a;
    return true;
}

bool SdlRenderer::fillable(const SDL_Vertex* v, int vertexCount, const int* idx, SDL_FRect& dst,
                           SDL_Color& c) {
    const SDL_Vertex* quad = plainQuad(v, vertexCount, idx);
    if (!quad) return false;
    const float x0 = quad[0].position.x, x1 = quad[1].position.x, y0 = quad[0].position.y,
                y1 = quad[3].position.y;
    if (!SnapToPixels(x0, x1, y0, y1, dst)) return false;
    c = quad[0].color;
    return true;
}

bool SdlRenderer::blendFillTarget(const SDL_FRect& dst, SDL_Color c, const SDL_Rect* clip) {
    if (!m_target || m_target->format->format != SDL_PIXELFORMAT_RGBA32) return false;
    // The rectangle as SDL's software renderer rounds it.
    SDL_Rect r{static_cast<int>(dst.x), static_cast<int>(dst.y), std::max(static_cast<int>(dst.w), 1),
               std::max(static_cast<int>(dst.h), 1)};
    const SDL_Rect bounds{0, 0, m_target->w, m_target->h};
    if (!SDL_IntersectRect(&r, &bounds, &r)) return true;
    if (clip && !SDL_IntersectRect(&r, clip, &r)) return true;
    // What is queued lands first, then the same sums as SDL_BlendFillRect's, so the
    // pixels are the ones SDL would write.
    SDL_RenderFlush(m_renderer);
    if (SDL_LockSurface(m_target) != 0) return false;
    const unsigned a = c.a, inva = 255 - a;
    const uint8_t add[4] = {static_cast<uint8_t>(c.r * a / 255), static_cast<uint8_t>(c.g * a / 255),
                            static_cast<uint8_t>(c.b * a / 255), static_cast<uint8_t>(a)};
    uint8_t keep[256]; // what is left of a channel value under this alpha
    for (unsigned v = 0; v < 256; ++v)
        keep[v] = static_cast<uint8_t>(inva * v / 255);
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint8_t* p =
            static_cast<uint8_t*>(m_target->pixels) + static_cast<size_t>(y) * m_target->pitch + r.x * 4;
        for (int x = 0; x < r.w; ++x, p += 4) {
            p[0] = static_cast<uint8_t>(keep[p[0]] + add[0]);
            p[1] = static_cast<uint8_t>(keep[p[1]] + add[1]);
            p[2] = static_cast<uint8_t>(keep[p[2]] + add[2]);
            p[3] = static_cast<uint8_t>(keep[p[3]] + add[3]);
        }
    }
    SDL_UnlockSurface(m_target);
    return true;
}

void SdlRenderer::drawSolid(BlendMode blend, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                            int indexCount, const SDL_Rect* clip) {
    // A full-screen dimming backdrop rasterised as two triangles costs several times
    // the same rectangle filled.
    int runStart = 0;
    for (int i = 0; i + 6 <= indexCount; i += 6) {
        SDL_FRect dst;
        SDL_Color c;
        if (!fillable(vertices, vertexCount, indices + i, dst, c)) continue;
        if (i > runStart) drawGeometry(nullptr, vertices, vertexCount, indices + runStart, i - runStart);
        runStart = i + 6;
        if (c.a == 0 && blend != BlendMode::None) continue;
        // SDL's own blended fill into an RGBA target goes through its generic
        // per-pixel path, several times slower than these sums.
        if (blend == BlendMode::Alpha && c.a < 255 && blendFillTarget(dst, c, clip)) continue;
        SDL_SetRenderDrawBlendMode(m_renderer, c.a == 255 && blend == BlendMode::Alpha ? SDL_BLENDMODE_NONE
                                                                                       : toSdl(blend));
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(m_renderer, &dst);
    }
    SDL_SetRenderDrawBlendMode(m_renderer, toSdl(blend));
    if (runStart < indexCount)
        drawGeometry(nullptr, vertices, vertexCount, indices + runStart, indexCount - runStart);
}

bool SdlRenderer::drawOwnTriangles(SDL_Texture* t, const SDL_Vertex* vertices, int vertexCount,
                                   const int* indices, int indexCount) {
    if (!s_ownTriangles || !m_target || !t || m_clipOn) return false;
    // What SDL refuses whole stays SDL's, to be refused the same way.
    if (vertexCount < 3 || indexCount % 3 != 0) return false;
    for (int i = 0; i < vertexCount; ++i) {
        const SDL_FPoint uv = vertices[i].tex_coord;
        if (uv.x < 0.0f || uv.y < 0.0f || uv.x > 1.0f || uv.y > 1.0f) return false;
    }
    for (int i = 0; i < indexCount; ++i)
        if (indices[i] < 0 || indices[i] >= vertexCount) return false;
    Uint32 format = 0;
    int w = 0, h = 0, access = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_Rect viewport;
    SDL_RenderGetViewport(m_renderer, &viewport);
    if (SDL_QueryTexture(t, &format, &access, &w, &h) != 0 || format != SDL_PIXELFORMAT_RGBA32 ||
        access != SDL_TEXTUREACCESS_STREAMING || SDL_GetTextureBlendMode(t, &blend) != 0 || viewport.x ||
        viewport.y)
        return false;
    float scaleX = 1.0f, scaleY = 1.0f;
    SDL_RenderGetScale(m_renderer, &scaleX, &scaleY);
    // SDL's walk decides; what it would copy as a rectangle, or a triangle ours cannot
    // draw as SDL would, goes to SDL in its place, everything in order.
    struct Here : softtri::Sink {
        SdlRenderer& r;
        SDL_Texture* t;
        const SDL_Vertex* v;
        int vertexCount;
        SDL_BlendMode blend;
        float sx, sy;
        int w, h;
        softtri::Texels tex;
        bool queued = true; // SDL may hold commands: flushed before drawing here
        Here(SdlRenderer& renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int count, SDL_BlendMode b,
             float scaleX, float scaleY, int tw, int th)
            : r(renderer), t(texture), v(vertices), vertexCount(count), blend(b), sx(scaleX), sy(scaleY), w(tw),
              h(th) {}
        void toSdl(const int* idx, int n) {
            unlock();
            r.drawGeometrySdl(t, v, vertexCount, idx, n);
            queued = true;
        }
        bool lock() {
            if (tex.pixels) return true;
            if (queued) SDL_RenderFlush(r.m_renderer);
            queued = false;
            void* pixels = nullptr;
            if (SDL_LockTexture(t, nullptr, &pixels, &tex.pitch) != 0) return false;
            tex.pixels = static_cast<const uint8_t*>(pixels);
            tex.w = w;
            tex.h = h;
            return true;
        }
        void unlock() {
            if (!tex.pixels) return;
            SDL_UnlockTexture(t);
            tex.pixels = nullptr;
        }
        void Triangle(int k0, int k1, int k2) override {
            if (lock() && softtri::Draw(r.m_target, tex, blend, sx, sy, v[k0], v[k1], v[k2])) return;
            const int idx[3] = {k0, k1, k2};
            toSdl(idx, 3);
        }
        void Rectangle(const int* first) override { toSdl(first, 6); }
    } here(*this, t, vertices, vertexCount, blend, scaleX, scaleY, w, h);
    softtri::Walk(vertices, indices, indexCount, here);
    here.unlock();
    return true;
}

void SdlRenderer::drawGeometry(SDL_Texture* t, const SDL_Vertex* vertices, int vertexCount,
                               const int* indices, int indexCount) {
    if (drawOwnTriangles(t, vertices, vertexCount, indices, indexCount)) return;
    drawGeometrySdl(t, vertices, vertexCount, indices, indexCount);
}

void SdlRenderer::drawGeometrySdl(SDL_Texture* t, const SDL_Vertex* vertices, int vertexCount,
                                  const int* indices, int indexCount) {
    if (SDL_RenderGeometry(m_renderer, t, vertices, vertexCount, indices, indexCount) != 0) {
        static bool reported = false;
        if (!reported) LogError("SDL_RenderGeometry failed: %s", SDL_GetError());
        reported = true;
    }
}

void SdlRenderer::doClear(Color4B c) {
    if (m_clipOn) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
    }
    SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_renderer);
}

void SdlRenderer::present() {
    // Decoded pictures freed this frame, and the scratch surfaces of the stretches
    // that are now kept, leave holes in the heap that malloc keeps: give those pages
    // back. This happens while things settle, never in a steady frame.
    if (m_trimHeap) {
#ifdef __GLIBC__
        malloc_trim(0); // glibc only; wasm memory never shrinks anyway
#endif
        m_trimHeap = false;
    }
    if (m_clipOn) {
        SDL_RenderSetClipRect(m_renderer, nullptr);
        m_clipOn = false;
    }
    if (m_target) {
        SDL_RenderFlush(m_renderer);
        return;
    }
    SDL_RenderPresent(m_renderer);
}

SDL_Surface* SdlRenderer::readPixels() {
    int w = outputWidth(), h = outputHeight();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_RenderFlush(m_renderer);
    if (m_target) {
        // Same format and size: a plain copy, so no blending touches the alpha.
        SDL_LockSurface(m_target);
        for (int y = 0; y < h; ++y)
            SDL_memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch,
                       static_cast<const uint8_t*>(m_target->pixels) + y * m_target->pitch, w * 4);
        SDL_UnlockSurface(m_target);
        return s;
    }
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
        LogError("cannot read back the frame: %s", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

} // namespace eng
