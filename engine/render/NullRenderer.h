#pragma once
// Draws nothing but counts like a real backend: logic tests and batching checks.

#include "engine/render/Renderer.h"

namespace eng {

class NullRenderer : public Renderer {
public:
    explicit NullRenderer(int width = 480, int height = 800) : m_width(width), m_height(height) {}
    int outputWidth() const override { return m_width; }
    int outputHeight() const override { return m_height; }
    void setOutputSize(int w, int h) {
        m_width = w;
        m_height = h;
    }

    // Every batch of the current frame: its texture and blend mode.
    struct Batch {
        Texture2D* texture;
        BlendMode blend;
        int vertices;
        bool clipped;
        SDL_Rect clip;
    };
    const std::vector<Batch>& batches() const { return m_batches; }

protected:
    void submit(Texture2D* texture, BlendMode blend, const SDL_Vertex* vertices, int vertexCount,
                const int* indices, int indexCount, const SDL_Rect* clip) override;
    void doClear(Color4B) override {}
    void onFrameBegin() override { m_batches.clear(); }

private:
    int m_width, m_height;
    std::vector<Batch> m_batches;
};

} // namespace eng
