/*
 * Records each submitted batch's texture, blend mode, vertex count and clip instead of drawing it;
 * the geometry itself is dropped.
 */
#include "engine/render/NullRenderer.h"

namespace eng {

void NullRenderer::submit(Texture2D* texture, BlendMode blend, const SDL_Vertex* /*vertices*/,
                          int vertexCount, const int* /*indices*/, int /*indexCount*/, const SDL_Rect* clip) {
    m_batches.push_back({texture, blend, vertexCount, clip != nullptr, clip ? *clip : SDL_Rect{0, 0, 0, 0}});
}

} // namespace eng
