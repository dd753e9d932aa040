#pragma once
// The SDL_Renderer backend: batches go out through SDL_RenderGeometry, into a
// window or into an off-screen software surface (headless runs, screenshots).

#include "engine/render/Renderer.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class SdlRenderer : public Renderer {
public:
    // Renders into the window; tries an accelerated renderer (with vsync when
    // asked), then the software one. nullptr (logged) when neither works.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, bool vsync);
    // Software renderer on an RGBA surface of the given size; needs no display.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height);
    ~SdlRenderer() override;

    int outputWidth() const override;
    int outputHeight() const override;
    SDL_Surface* readPixels() override;

    SDL_Renderer* sdlRenderer() const { return m_renderer; }
    bool isSoftware() const { return m_software; }
    bool hasVsync() const { return m_vsync; }
    const char* backendName() const;
    // Textures currently uploaded.
    size_t uploadedTextures() const { return m_uploads.size(); }
    // The upload of `texture` (for drawing the same pictures by hand), or nullptr.
    SDL_Texture* uploadOf(const Texture2D* texture) const;
    // Stretched copies kept at their drawn size (software renderer), and their bytes.
    size_t stretchedCopies() const;
    size_t stretchedBytes() const { return m_stretchedBytes; }
    // Whether axis-aligned quads are blitted (default) or rasterised like the rest;
    // off only to measure the difference.
    static void setBlitAxisAligned(bool on);
    // Whether the off-screen software renderer draws textured triangles itself, pixel
    // for pixel as SDL would (default), or leaves them to SDL; off for comparing.
    static void setOwnTriangles(bool on);

protected:
    void submit(Texture2D* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                const int* indices, int indexCount, const SDL_Rect* clip) override;
    void doClear(Color4B color) override;
    void present() override;
    void textureDestroyed(uint32_t textureId) override;
    void onFrameBegin() override;

private:
    // A quad of the batch (six indices from `idx`) that a blit can draw exactly:
    // axis-aligned on screen and in the texture, one colour, whole texels.
    static bool copyable(const SDL_Vertex* v, int vertexCount, const int* idx, float tw, float th,
                         SDL_Rect& src, SDL_FRect& dst, int& flip, Uint8& r, Uint8& g, Uint8& b, Uint8& a);
    void drawGeometry(SDL_Texture* t, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount);
    // Textured triangles drawn straight into the off-screen target (SoftTriangles.h);
    // false, nothing drawn, where SDL must draw them.
    bool drawOwnTriangles(SDL_Texture* t, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                          int indexCount);
    void drawGeometrySdl(SDL_Texture* t, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                         int indexCount);
    SdlRenderer() = default;

    // Which texels are wholly opaque, one bit each, taken before the pixels may be
    // released: a copy of an opaque region needs no blending.
    struct OpacityMask {
        bool all = false;           // every texel opaque (no bits kept)
        int words = 0;              // 64-bit words per row
        std::vector<uint64_t> bits; // rows of `words`, bit x%64 of word x/64
        void build(const SDL_Surface* s);
        bool covers(const SDL_Rect& r) const;
    };
    struct Upload {
        SDL_Texture* texture = nullptr;
        uint32_t version = 0;
        OpacityMask opaque;
    };
    Upload* upload(Texture2D* texture);
    // Axis-aligned one-colour quads of an untextured batch go out as filled rectangles.
    static bool fillable(const SDL_Vertex* v, int vertexCount, const int* idx, SDL_FRect& dst, SDL_Color& c);
    void drawSolid(BlendMode blend, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                   int indexCount, const SDL_Rect* clip);
    // A blended fill straight into the off-screen target; false when there is none.
    bool blendFillTarget(const SDL_FRect& dst, SDL_Color c, const SDL_Rect* clip);
    SDL_Renderer* m_renderer = nullptr;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_target = nullptr; // off-screen only
    bool m_software = false;
    bool m_vsync = false;
    std::unordered_map<uint32_t, Upload> m_uploads;

    // The software renderer stretches a region on every copy, a blended one through
    // scratch surfaces, and blends a tinted or faded copy pixel by pixel in its
    // slowest path. A region drawn alike two frames running is kept as drawn
    // (stretched and tinted), so later frames make a plain copy; unused ones age out.
    struct StretchKey {
        uint32_t texture, version;
        int sx, sy, sw, sh, dw, dh;
        uint32_t mod; // colour and alpha modulation, baked in
        bool operator==(const StretchKey& o) const {
            return texture == o.texture && version == o.version && sx == o.sx && sy == o.sy && sw == o.sw &&
                   sh == o.sh && dw == o.dw && dh == o.dh && mod == o.mod;
        }
    };
    struct StretchHash {
        size_t operator()(const StretchKey& k) const;
    };
    struct Stretched {
        SDL_Texture* texture = nullptr; // null until it was asked for in two frames
        uint64_t lastFrame = 0;
    };
    // The copy of `src` at dw x dh with the colour modulation baked in, or null (draw
    // it from the texture).
    SDL_Texture* stretched(Texture2D* texture, SDL_Texture* t, const SDL_Rect& src, int dw, int dh,
                           SDL_Color mod);
    void dropStretched(uint32_t textureId);
    std::unordered_map<StretchKey, Stretched, StretchHash> m_stretched;
    size_t m_stretchedBytes = 0;
    bool m_clipOn = false;
    bool m_trimHeap = false; // memory was freed in bulk this frame
};

} // namespace eng
