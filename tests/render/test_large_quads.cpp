// A full-screen picture in an enlarged window: every part of it samples its own
// texels (the software rasteriser alone loses them on very large triangles).

#include "RenderTestUtil.h"

#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace eng;

namespace {

TEST(LargeQuadTest, AFullScreenPictureIsWholeAtTwiceTheDesignSize) {
    // Four quadrants of four colours, 480 x 800 like a menu backdrop.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    const Color4B colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int q = 0; q < 4; ++q) {
        SDL_Rect r{(q % 2) * 240, (q / 2) * 400, 240, 400};
        SDL_FillRect(s, &r, SDL_MapRGBA(s->format, colours[q].r, colours[q].g, colours[q].b, 255));
    }
    auto tex = makeRef<Texture2D>();
    ASSERT_TRUE(tex->initWithSurface(s));

    for (int scale : {1, 2, 3}) {
        SCOPED_TRACE(scale);
        auto r = SdlRenderer::createOffscreen(480 * scale, 800 * scale);
        ASSERT_TRUE(r);
        r->beginFrame();
        r->clear({0, 0, 0, 255});
        const Color4B white{255, 255, 255, 255};
        Vertex q[4] = {{{0, 0}, white, {0, 1}}, {{480, 0}, white, {1, 1}}, {{480, 800}, white, {1, 0}},
                       {{0, 800}, white, {0, 0}}};
        r->drawQuad(tex.get(), q, BlendMode::Alpha);
        r->endFrame();
        SDL_Surface* px = r->readPixels();
        ASSERT_NE(px, nullptr);
        // Sample each quadrant near its corners and centre, including both triangles' halves.
        for (int quadrant = 0; quadrant < 4; ++quadrant)
            for (float fx : {0.1f, 0.5f, 0.9f})
                for (float fy : {0.1f, 0.5f, 0.9f}) {
                    const int x = static_cast<int>(((quadrant % 2) + fx) * 240 * scale);
                    const int y = static_cast<int>(((quadrant / 2) + fy) * 400 * scale);
                    EXPECT_EQ(rt::pixel(px, x, y), colours[quadrant]) << x << "," << y;
                }
        SDL_FreeSurface(px);
    }
}

} // namespace
