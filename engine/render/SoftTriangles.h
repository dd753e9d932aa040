#pragma once
// Textured triangles drawn straight into an RGBA32 surface, pixel for pixel as SDL's
// software renderer draws them (SDL_RenderGeometry: the same vertex rounding, top-left
// rule, texel rounding and blending sums), with an inner loop that steps the texel
// instead of dividing for it and blends through a table: rotated sprites and
// particles drawn several times faster. SDL's own walk over the triangles is kept too:
// a pair it would turn into a rectangle copy is handed back to it.

#include <SDL.h>

#include <cstdint>

namespace eng::softtri {

// The texture's pixels (RGBA32) and size, as SDL keeps them.
struct Texels {
    const uint8_t* pixels = nullptr;
    int pitch = 0;
    int w = 0, h = 0;
};

// What the caller draws with, given by SDL's walk.
class Sink {
public:
    virtual ~Sink() = default;
    // Triangle (k0, k1, k2) as SDL would rasterise it.
    virtual void Triangle(int k0, int k1, int k2) = 0;
    // The pair of triangles at `first` (six indices) that SDL would draw as one copy.
    virtual void Rectangle(const int* first) = 0;
};

// Walks the triangles of `indices` as SDL's software geometry does, telling `sink` which
// to rasterise and which pairs SDL copies as rectangles, in order.
void Walk(const SDL_Vertex* v, const int* indices, int indexCount, Sink& sink);

// Draws one triangle onto `target` (RGBA32, no clip but its bounds) with the blend
// mode (none, blend or add), `scale` as the renderer's; false, nothing drawn, for what
// it cannot draw as SDL would (vertex colours that differ, texels outside the picture).
bool Draw(SDL_Surface* target, const Texels& tex, SDL_BlendMode blend, float scaleX, float scaleY,
          const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);

} // namespace eng::softtri
