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
    // Whether axis-aligned quads are blitted (default) or rasterised like the rest;
    // off only to measure the difference.
    static void setBlitAxisAligned(bool on);

protected:
    void submit(Texture2D* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                const int* indices, int indexCount, const SDL_Rect* clip) override;
    void doClear(Color4B color) override;
    void present() override;
    void textureDestroyed(uint32_t textureId) override;

private:
    // A quad of the batch (six indices from `idx`) that a blit can draw exactly:
    // axis-aligned on screen and in the texture, one colour, whole texels.
    static bool copyable(const SDL_Vertex* v, int vertexCount, const int* idx, float tw, float th,
                         SDL_Rect& src, SDL_FRect& dst, int& flip, Uint8& r, Uint8& g, Uint8& b, Uint8& a);
    void drawGeometry(SDL_Texture* t, const SDL_Vertex* vertices, int vertexCount, const int* indices,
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
    bool m_clipOn = false;
};

} // namespace eng
