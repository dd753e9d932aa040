#pragma once
// What the scene graph draws with. Nodes hand over triangles in design points
// (480 x 800, origin bottom-left, y up); the renderer maps them onto its output
// through a letterbox (one scale, centred, bars left black) and merges consecutive draws that share
// texture, blend mode and scissor into one batch. Backends only submit batches.

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Letterbox.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Texture2D;

// One vertex as nodes produce it: design-point position, colour, normalised uv.
struct Vertex {
    Vec2 pos;
    Color4B color;
    Vec2 uv;
};

struct RenderStats {
    int drawCalls = 0; // batches submitted
    int triangles = 0;
    int vertices = 0;
    int clears = 0;
    int culled = 0; // draws left out for lying wholly outside the clip
};

class Renderer {
public:
    explicit Renderer(Size designSize = {480, 800});
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Output size in pixels (the window's drawable, or the off-screen target).
    virtual int outputWidth() const = 0;
    virtual int outputHeight() const = 0;

    void beginFrame();
    // Flushes and presents; the frame's figures move to lastFrameStats().
    void endFrame();
    void clear(Color4B color);

    // Textured (or, with texture == nullptr, plain coloured) triangles.
    void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const uint16_t* indices,
                       int indexCount, BlendMode blend);
    // Four corners in the order bottom-left, bottom-right, top-right, top-left.
    void drawQuad(Texture2D* texture, const Vertex quad[4], BlendMode blend);
    // Convex polygon, filled with one colour.
    void drawSolidPolygon(const Vec2* points, int count, Color4B color, BlendMode blend = BlendMode::Alpha);
    // A segment of the given half-width with flat ends.
    void drawSegment(Vec2 a, Vec2 b, float radius, Color4B color);
    void drawDot(Vec2 center, float radius, Color4B color);

    // Clips to a design-space rectangle, intersected with the current clip.
    void pushScissor(const Rect& designRect);
    void popScissor();
    int scissorDepth() const { return static_cast<int>(m_scissors.size()); }

    // Submits what is pending.
    void flush();

    const RenderStats& frameStats() const { return m_stats; }
    const RenderStats& lastFrameStats() const { return m_lastStats; }
    uint64_t frameCount() const { return m_frames; }

    Size designSize() const { return m_design; }
    void setDesignSize(Size s) { m_design = s; }
    // Where the design area lies in the output this frame (set by beginFrame).
    const Letterbox& viewport() const { return m_view; }
    // Design point -> output pixel (y flipped, letterboxed).
    Vec2 designToPixel(Vec2 p) const;
    // Output pixel -> design point (input mapping).
    Vec2 pixelToDesign(Vec2 px) const;
    // Bounding box of a design rectangle in whole output pixels.
    SDL_Rect designRectToPixels(const Rect& r) const;

    // Off-screen/back-buffer read-back; false when the backend has no pixels.
    virtual bool saveScreenshot(const std::string& path);
    // Saves the current frame as PNG at endFrame, before it is presented (a window's
    // back buffer cannot be read after that). The result is in captureResult().
    void requestCapture(const std::string& path) { m_capturePath = path; }
    bool hasPendingCapture() const { return !m_capturePath.empty(); }
    // 1 saved, -1 failed, 0 nothing captured yet.
    int captureResult() const { return m_captureResult; }
    // The frame's pixels as an RGBA32 surface the caller frees; nullptr when unsupported.
    virtual SDL_Surface* readPixels();

    // Called by Texture2D's destructor so backends can free their copies.
    static void notifyTextureDestroyed(uint32_t textureId);

protected:
    // A batch in output pixels; clip is nullptr when unclipped.
    virtual void submit(Texture2D* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                        const int* indices, int indexCount, const SDL_Rect* clip) = 0;
    virtual void doClear(Color4B color) = 0;
    virtual void present() {}
    virtual void onFrameBegin() {}
    virtual void textureDestroyed(uint32_t /*textureId*/) {}

private:
    void prepareBatch(Texture2D* texture, BlendMode blend);
    // The clip in force: the innermost scissor, or the whole output.
    const SDL_Rect& currentClip() const;

    Size m_design;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<Vertex> m_polygonVertices;
    std::vector<uint16_t> m_polygonIndices;
    Texture2D* m_batchTexture = nullptr;
    BlendMode m_batchBlend = BlendMode::Alpha;
    SDL_Rect m_batchClip{0, 0, 480, 800};
    std::vector<SDL_Rect> m_scissors;
    RenderStats m_stats, m_lastStats;
    uint64_t m_frames = 0;
    Letterbox m_view;
    float m_sx = 1, m_sy = 1; // pixels per design point, fixed for the frame
    float m_ox = 0, m_oy = 800; // the output pixel of design (0, 0)
    SDL_Rect m_output{0, 0, 480, 800}; // the design area: nothing is drawn on the bars
    SDL_Rect m_full{0, 0, 480, 800};   // the whole output
    std::string m_capturePath;
    int m_captureResult = 0;
};

} // namespace eng
