// A drawn frame against its two baselines, for the benchmarks that draw:
// - raw SDL the fastest way for the same pictures: every batch the scene sends is
//   recorded, then each quad that is axis-aligned on screen and in its texture (whole
//   texels) is one SDL_RenderCopyExF (mirrored by its flip), and the rest, in order, go
//   to SDL_RenderGeometry in runs;
// - the software fill limit: every quad's pixels (clipped to the screen) at raw SDL's
//   own software rate for its blend mode (1:1 blits of a picture of the frame for
//   textured quads, rectangle fills for coloured ones), plus the clear, summed.
// Times are the thread's CPU time beside wall time.
#pragma once

#include "BenchClock.h"

#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unordered_map>
#include <vector>

namespace drawcompare {

using benchclock::Samples;
using benchclock::Stopwatch;

// Records every batch the scene sends, so raw SDL can draw the same ones.
class RecordingRenderer : public eng::Renderer {
public:
    struct Batch {
        eng::Texture2D* texture;
        SDL_BlendMode blend;
        size_t v0, vn, i0, in;
    };
    std::vector<Batch> batches;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    RecordingRenderer(int w, int h) : m_w(w), m_h(h) {}
    int outputWidth() const override { return m_w; }
    int outputHeight() const override { return m_h; }

protected:
    void submit(eng::Texture2D* texture, eng::BlendMode blend, const SDL_Vertex* v, int vn, const int* idx,
                int in, const SDL_Rect*) override {
        size_t v0 = vertices.size(), i0 = indices.size();
        vertices.insert(vertices.end(), v, v + vn);
        indices.insert(indices.end(), idx, idx + in);
        batches.push_back({texture, ToSdl(blend), v0, static_cast<size_t>(vn), i0, static_cast<size_t>(in)});
    }
    void doClear(eng::Color4B) override {}

private:
    static SDL_BlendMode ToSdl(eng::BlendMode b) {
        switch (b) {
        case eng::BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case eng::BlendMode::None:
            return SDL_BLENDMODE_NONE;
        default:
            return SDL_BLENDMODE_BLEND;
        }
    }
    int m_w, m_h;
};

// Repeated calls (at least 20, for at least 300 ms of wall time) on both clocks.
inline Samples TimeRepeat(const std::function<void()>& fn) {
    fn();
    Samples t;
    Stopwatch start;
    while (t.Size() < 20 || start.Elapsed().wall < 300.0) {
        Stopwatch w;
        fn();
        t.Add(w.Elapsed());
    }
    return t;
}

// One quad of a batch: copyable (src, dst, flip) or left to geometry; its pixels on screen.
struct Quad {
    bool copy = false;
    SDL_Rect src{};
    SDL_FRect dst{};
    int flip = 0;
    SDL_Color color{255, 255, 255, 255};
    double pixels = 0;
};

inline double ShoelaceArea(const SDL_Vertex* p) {
    double a = 0;
    for (int k = 0; k < 4; ++k) {
        const SDL_FPoint& u = p[k].position;
        const SDL_FPoint& v = p[(k + 1) % 4].position;
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return std::fabs(a) * 0.5;
}

// The quad's pixels inside the w x h screen: the clipped box of an axis-aligned one, the
// area of any other scaled by how much of its box is on screen.
inline double ScreenPixels(const SDL_Vertex* p, int w, int h) {
    float x0 = p[0].position.x, x1 = x0, y0 = p[0].position.y, y1 = y0;
    for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, p[k].position.x);
        x1 = std::max(x1, p[k].position.x);
        y0 = std::min(y0, p[k].position.y);
        y1 = std::max(y1, p[k].position.y);
    }
    const double box = static_cast<double>(x1 - x0) * (y1 - y0);
    if (box <= 0) return 0;
    const double cw = std::max(0.0f, std::min(x1, static_cast<float>(w)) - std::max(x0, 0.0f));
    const double ch = std::max(0.0f, std::min(y1, static_cast<float>(h)) - std::max(y0, 0.0f));
    return ShoelaceArea(p) * (cw * ch / box);
}

// Splits a recorded batch into quads (the pattern q, q+1, q+2, q, q+2, q+3 every sprite
// and fill writes); a quad is copyable when axis-aligned on screen and in the texture, in
// one colour, over whole texels.
inline std::vector<Quad> Quads(const RecordingRenderer& rec, const RecordingRenderer::Batch& b, int w, int h) {
    std::vector<Quad> out;
    const SDL_Vertex* v = rec.vertices.data() + b.v0;
    const int* idx = rec.indices.data() + b.i0;
    const float tw = b.texture ? static_cast<float>(b.texture->getPixelsWide()) : 0.0f;
    const float th = b.texture ? static_cast<float>(b.texture->getPixelsHigh()) : 0.0f;
    for (size_t i = 0; i + 6 <= b.in; i += 6) {
        Quad q;
        const int k = idx[i];
        const bool pattern = k >= 0 && static_cast<size_t>(k) + 3 < b.vn && idx[i + 1] == k + 1 &&
                             idx[i + 2] == k + 2 && idx[i + 3] == k && idx[i + 4] == k + 2 && idx[i + 5] == k + 3;
        if (!pattern) {
            out.push_back(q); // two triangles of their own: geometry, counted as nothing
            continue;
        }
        const SDL_Vertex* p = v + k;
        q.pixels = ScreenPixels(p, w, h);
        q.color = p[0].color;
        auto same = [](SDL_Color x, SDL_Color y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; };
        const bool oneColour = same(p[0].color, p[1].color) && same(p[0].color, p[2].color) &&
                               same(p[0].color, p[3].color);
        const bool screenAligned = p[0].position.y == p[1].position.y && p[3].position.y == p[2].position.y &&
                                   p[1].position.x == p[2].position.x && p[0].position.x == p[3].position.x;
        const bool texAligned = p[0].tex_coord.y == p[1].tex_coord.y && p[3].tex_coord.y == p[2].tex_coord.y &&
                                p[1].tex_coord.x == p[2].tex_coord.x && p[0].tex_coord.x == p[3].tex_coord.x;
        const float x0 = p[0].position.x, x1 = p[1].position.x, y0 = p[0].position.y, y1 = p[3].position.y;
        q.dst = {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
        if (oneColour && screenAligned && q.dst.w > 0 && q.dst.h > 0) {
            if (!b.texture) {
                q.copy = true; // a rectangle fill
            } else if (texAligned) {
                const float u0 = p[0].tex_coord.x * tw, u1 = p[1].tex_coord.x * tw;
                const float t0 = p[0].tex_coord.y * th, t1 = p[3].tex_coord.y * th;
                auto whole = [](float f) { return std::fabs(f - std::round(f)) < 0.01f; };
                if (whole(u0) && whole(u1) && whole(t0) && whole(t1)) {
                    q.src = {static_cast<int>(std::lround(std::min(u0, u1))),
                             static_cast<int>(std::lround(std::min(t0, t1))),
                             static_cast<int>(std::lround(std::fabs(u1 - u0))),
                             static_cast<int>(std::lround(std::fabs(t1 - t0)))};
                    if ((x1 < x0) != (u1 < u0)) q.flip |= SDL_FLIP_HORIZONTAL;
                    if ((y1 < y0) != (t1 < t0)) q.flip |= SDL_FLIP_VERTICAL;
                    q.copy = q.src.w > 0 && q.src.h > 0;
                }
            }
        }
        out.push_back(q);
    }
    return out;
}

// Raw SDL's software rates in pixels per ms of CPU time: 1:1 blits of `picture` (an
// RGBA surface) by blend mode, and rectangle fills.
struct Rates {
    double blit[3] = {0, 0, 0}; // none, blend, add
    double fill[3] = {0, 0, 0};
    double clearMs = 0;
    static int Slot(SDL_BlendMode m) { return m == SDL_BLENDMODE_NONE ? 0 : m == SDL_BLENDMODE_ADD ? 2 : 1; }

    static Rates Measure(SDL_Surface* picture, int w, int h) {
        Rates r;
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* sdl = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        SDL_Texture* t = sdl && picture ? SDL_CreateTextureFromSurface(sdl, picture) : nullptr;
        if (!t) {
            if (sdl) SDL_DestroyRenderer(sdl);
            if (target) SDL_FreeSurface(target);
            return r;
        }
        const int pw = std::min(picture->w, w), ph = std::min(picture->h, h);
        const SDL_BlendMode modes[3] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD};
        for (int m = 0; m < 3; ++m) {
            SDL_SetTextureBlendMode(t, modes[m]);
            double pixels = 0;
            Samples s = TimeRepeat([&] {
                pixels = 0;
                for (int y = 0; y + ph <= h; y += ph)
                    for (int x = 0; x + pw <= w; x += pw) {
                        const SDL_Rect src{0, 0, pw, ph}, dst{x, y, pw, ph};
                        SDL_RenderCopy(sdl, t, &src, &dst);
                        pixels += static_cast<double>(pw) * ph;
                    }
                SDL_RenderFlush(sdl);
            });
            r.blit[m] = pixels / std::max(1e-6, s.Cpu(0.5));
            SDL_SetRenderDrawBlendMode(sdl, modes[m]);
            SDL_SetRenderDrawColor(sdl, 200, 120, 40, 128);
            Samples f = TimeRepeat([&] {
                const SDL_Rect all{0, 0, w, h};
                SDL_RenderFillRect(sdl, &all);
                SDL_RenderFlush(sdl);
            });
            r.fill[m] = static_cast<double>(w) * h / std::max(1e-6, f.Cpu(0.5));
        }
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        r.clearMs = TimeRepeat([&] {
                        SDL_RenderClear(sdl);
                        SDL_RenderFlush(sdl);
                    }).Cpu(0.5);
        SDL_DestroyTexture(t);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(target);
        return r;
    }
};

// A stand-in picture where the frame's pixels are not kept: 128 x 128, a disc of
// varied colour, opaque inside and fading at its rim, clear outside, as sprites are.
inline SDL_Surface* SpritePicture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            const float d = std::hypot(x - 63.5f, y - 63.5f);
            p[0] = static_cast<uint8_t>(x * 2);
            p[1] = static_cast<uint8_t>(y * 2);
            p[2] = 120;
            p[3] = d < 52 ? 255 : d < 64 ? static_cast<uint8_t>((64 - d) * 21) : 0;
        }
    return s;
}

struct Figures {
    Samples ours, raw;
    double fillMs = 0;
    int batches = 0;
    size_t quads = 0, copies = 0;
    double pixels = 0;
};

// Times `scene` drawn by `r` (ours), the same batches by raw SDL the fastest way, and the
// fill limit. Prints the batch list with BENCH_LIST_BATCHES=1.
inline Figures Compare(eng::Node* scene, eng::SdlRenderer& r) {
    Figures fig;
    fig.ours = TimeRepeat([&] {
        r.beginFrame();
        r.clear({0, 0, 0, 255});
        scene->visit(r, eng::Affine::identity());
        r.endFrame();
        fig.batches = r.lastFrameStats().drawCalls;
    });
    const int w = r.outputWidth(), h = r.outputHeight();
    RecordingRenderer rec(w, h);
    rec.beginFrame();
    scene->visit(rec, eng::Affine::identity());
    rec.endFrame();
    SDL_Renderer* sdl = r.sdlRenderer();
    // Raw SDL's own texture of each picture, or the renderer's upload where the pixels
    // were dropped after it (that one is not ours to destroy).
    std::unordered_map<eng::Texture2D*, SDL_Texture*> rawTex, made;
    std::vector<std::vector<Quad>> quads;
    SDL_Surface* biggest = nullptr;
    for (auto& b : rec.batches) {
        quads.push_back(Quads(rec, b, w, h));
        if (!b.texture || rawTex.count(b.texture)) continue;
        SDL_Surface* s = b.texture->surface();
        SDL_Texture* t = s ? SDL_CreateTextureFromSurface(sdl, s) : r.uploadOf(b.texture);
        if (!t) continue;
        if (s) {
            SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
            made[b.texture] = t;
            if (!biggest || s->w * s->h > biggest->w * biggest->h) biggest = s;
        }
        rawTex[b.texture] = t;
    }
    fig.raw = TimeRepeat([&] {
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
        SDL_RenderClear(sdl);
        for (size_t bi = 0; bi < rec.batches.size(); ++bi) {
            const auto& b = rec.batches[bi];
            SDL_Texture* t = b.texture ? rawTex[b.texture] : nullptr;
            if (t) SDL_SetTextureBlendMode(t, b.blend);
            SDL_SetRenderDrawBlendMode(sdl, b.blend);
            size_t run = 0; // first index of the geometry not yet drawn
            auto flush = [&](size_t upTo) {
                if (upTo > run)
                    SDL_RenderGeometry(sdl, t, rec.vertices.data() + b.v0, static_cast<int>(b.vn),
                                       rec.indices.data() + b.i0 + run, static_cast<int>(upTo - run));
            };
            for (size_t qi = 0; qi < quads[bi].size(); ++qi) {
                const Quad& q = quads[bi][qi];
                if (!q.copy) continue;
                flush(qi * 6);
                run = qi * 6 + 6;
                if (!t) {
                    SDL_SetRenderDrawColor(sdl, q.color.r, q.color.g, q.color.b, q.color.a);
                    SDL_RenderFillRectF(sdl, &q.dst);
                    continue;
                }
                SDL_SetTextureColorMod(t, q.color.r, q.color.g, q.color.b);
                SDL_SetTextureAlphaMod(t, q.color.a);
                SDL_RenderCopyExF(sdl, t, &q.src, &q.dst, 0, nullptr, static_cast<SDL_RendererFlip>(q.flip));
            }
            flush(b.in);
            if (t) {
                SDL_SetTextureColorMod(t, 255, 255, 255);
                SDL_SetTextureAlphaMod(t, 255);
            }
        }
        SDL_RenderFlush(sdl);
        if (!r.isSoftware()) SDL_RenderPresent(sdl);
    });
    for (auto& [tex, t] : made)
        SDL_DestroyTexture(t);
    SDL_Surface* sprite = biggest ? nullptr : SpritePicture();
    const Rates rates = Rates::Measure(biggest ? biggest : sprite, w, h);
    if (sprite) SDL_FreeSurface(sprite);
    fig.fillMs = rates.clearMs;
    for (size_t bi = 0; bi < rec.batches.size(); ++bi) {
        const int slot = Rates::Slot(rec.batches[bi].blend);
        const double rate = rec.batches[bi].texture ? rates.blit[slot] : rates.fill[slot];
        for (const Quad& q : quads[bi]) {
            ++fig.quads;
            fig.copies += q.copy;
            fig.pixels += q.pixels;
            if (rate > 0) fig.fillMs += q.pixels / rate;
        }
    }
    if (std::getenv("BENCH_LIST_BATCHES"))
        for (size_t bi = 0; bi < rec.batches.size(); ++bi) {
            const auto& b = rec.batches[bi];
            size_t copies = 0;
            double px = 0;
            for (const Quad& q : quads[bi]) {
                copies += q.copy;
                px += q.pixels;
            }
            std::printf("    batch %-28s %s %5zu quads (%zu copyable), %8.0f pixels\n",
                        b.texture ? b.texture->getPath().c_str() : "(colour)",
                        b.blend == SDL_BLENDMODE_ADD ? "add  " : "alpha", b.in / 6, copies, px);
        }
    return fig;
}

} // namespace drawcompare
