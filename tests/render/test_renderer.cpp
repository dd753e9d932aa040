// The renderer: batch merging, design-to-window mapping, scissor, off-screen pixels.

#include "RenderTestUtil.h"

#include "engine/base/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

using namespace eng;

namespace {

// A quad of a frame at a design-space rectangle.
void quad(Renderer& r, SpriteFrame* f, Rect at, BlendMode blend = BlendMode::Alpha, Color4B c = {}) {
    const Rect& fr = f->getRect();
    Vertex v[4] = {
        {{at.getMinX(), at.getMinY()}, c, f->texCoord(0, fr.size.height)},
        {{at.getMaxX(), at.getMinY()}, c, f->texCoord(fr.size.width, fr.size.height)},
        {{at.getMaxX(), at.getMaxY()}, c, f->texCoord(fr.size.width, 0)},
        {{at.getMinX(), at.getMaxY()}, c, f->texCoord(0, 0)},
    };
    r.drawQuad(f->getTexture(), v, blend);
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::resetCaches();
        ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile(rt::fixture("atlas.plist")));
        red = SpriteFrameCache::instance().getSpriteFrameByName("red.png");
        white = SpriteFrameCache::instance().getSpriteFrameByName("white.png");
        other = TextureCache::instance().addImage(rt::fixture("particle.png"));
        ASSERT_TRUE(red && white && other);
    }
    void TearDown() override { rt::resetCaches(); }
    SpriteFrame* red = nullptr;
    SpriteFrame* white = nullptr;
    Texture2D* other = nullptr;
};

TEST_F(RendererTest, MergesDrawsUntilTextureBlendOrScissorChanges) {
    NullRenderer r;
    r.beginFrame();
    for (int i = 0; i < 500; ++i)
        quad(r, i % 2 ? red : white, Rect(i % 400, 10, 16, 16));
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 1); // one texture, one blend: one batch
    EXPECT_EQ(r.lastFrameStats().triangles, 1000);

    r.beginFrame();
    Vertex v[4] = {{{0, 0}, {}, {0, 0}}, {{8, 0}, {}, {1, 0}}, {{8, 8}, {}, {1, 1}}, {{0, 8}, {}, {0, 1}}};
    quad(r, red, Rect(0, 0, 16, 16));
    r.drawQuad(other, v, BlendMode::Alpha);    // texture change
    r.drawQuad(other, v, BlendMode::Additive); // blend change
    r.drawQuad(other, v, BlendMode::Additive); // merges
    r.pushScissor(Rect(0, 0, 100, 100));       // scissor change
    r.drawQuad(other, v, BlendMode::Additive);
    r.popScissor();
    r.drawSolidPolygon(std::vector<Vec2>{{0, 0}, {5, 0}, {5, 5}}.data(), 3, {1, 2, 3, 255}); // no texture
    r.endFrame();
    ASSERT_EQ(r.lastFrameStats().drawCalls, 5);
    EXPECT_EQ(r.batches()[2].blend, BlendMode::Additive);
    EXPECT_EQ(r.batches()[2].vertices, 8);
    EXPECT_TRUE(r.batches()[3].clipped);
    EXPECT_EQ(r.batches()[4].texture, nullptr);
}

TEST_F(RendererTest, MapsDesignPointsOntoAnyOutputSize) {
    struct Case {
        int w, h;
        Vec2 design, pixel;
    } cases[] = {
        {480, 800, {0, 0}, {0, 800}},
        {480, 800, {480, 800}, {480, 0}},
        {240, 400, {100, 100}, {50, 350}},
        {960, 800, {240, 400}, {480, 400}}, // wider window: stretched, aspect not kept
    };
    for (const Case& c : cases) {
        NullRenderer r(c.w, c.h);
        r.beginFrame();
        EXPECT_EQ(r.designToPixel(c.design), c.pixel) << c.w << "x" << c.h;
        Vec2 back = r.pixelToDesign(c.pixel);
        EXPECT_NEAR(back.x, c.design.x, 1e-3);
        EXPECT_NEAR(back.y, c.design.y, 1e-3);
        r.endFrame();
    }
}

TEST_F(RendererTest, NestedScissorsIntersectAndUnbalancedPopsAreHarmless) {
    NullRenderer r;
    r.beginFrame();
    r.pushScissor(Rect(0, 0, 200, 200));
    r.pushScissor(Rect(100, 100, 200, 200));
    quad(r, red, Rect(0, 0, 480, 800));
    r.popScissor();
    r.popScissor();
    {
        ScopedLogCapture log;
        r.popScissor();
        EXPECT_EQ(log.errorCount(), 1);
    }
    r.endFrame();
    ASSERT_EQ(r.batches().size(), 1u);
    SDL_Rect c = r.batches()[0].clip;
    // Design (100..200, 100..200) -> pixels x 100..200, y 600..700 (y flipped).
    EXPECT_EQ(c.x, 100);
    EXPECT_EQ(c.y, 600);
    EXPECT_EQ(c.w, 100);
    EXPECT_EQ(c.h, 100);
}

TEST_F(RendererTest, OffscreenPixelsShowWhatWasDrawn) {
    auto r = SdlRenderer::createOffscreen(240, 400); // half the design size
    ASSERT_TRUE(r);
    r->beginFrame();
    r->clear({0, 0, 0, 255});
    quad(*r, red, Rect(100, 100, 40, 40));
    quad(*r, white, Rect(300, 500, 40, 40), BlendMode::Alpha, {0, 0, 255, 255}); // tinted blue
    r->pushScissor(Rect(0, 600, 480, 100));
    quad(*r, white, Rect(0, 560, 480, 240)); // only the band 600..700 shows
    r->popScissor();
    r->endFrame();
    SDL_Surface* s = r->readPixels();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(rt::pixel(s, 60, 400 - 60), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(rt::pixel(s, 160, 400 - 260), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(rt::pixel(s, 30, 30), (Color4B{0, 0, 0, 255}));              // above the band
    EXPECT_EQ(rt::pixel(s, 30, 400 - 325), (Color4B{255, 255, 255, 255})); // inside the band
    EXPECT_EQ(rt::pixel(s, 30, 400 - 290), (Color4B{0, 0, 0, 255}));       // below it
    SDL_FreeSurface(s);

    std::string png = ::testing::TempDir() + "/offscreen.png";
    EXPECT_TRUE(r->saveScreenshot(png));
    SDL_Surface* back = IMG_Load(png.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->w, 240);
    SDL_FreeSurface(back);
}

TEST_F(RendererTest, LabelStyleTexturesReuploadWhenTheirPixelsChange) {
    auto r = SdlRenderer::createOffscreen(480, 800);
    ASSERT_TRUE(r);
    auto tex = makeRef<Texture2D>();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    ASSERT_TRUE(tex->initWithSurface(s));
    auto drawIt = [&] {
        Vertex v[4] = {
            {{0, 0}, {}, {0, 1}}, {{10, 0}, {}, {1, 1}}, {{10, 10}, {}, {1, 0}}, {{0, 10}, {}, {0, 0}}};
        r->beginFrame();
        r->clear({0, 0, 0, 255});
        r->drawQuad(tex.get(), v, BlendMode::Alpha);
        r->endFrame();
        SDL_Surface* px = r->readPixels();
        Color4B c = rt::pixel(px, 5, 795);
        SDL_FreeSurface(px);
        return c;
    };
    EXPECT_EQ(drawIt(), (Color4B{255, 0, 0, 255}));
    SDL_Surface* g = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(g, nullptr, SDL_MapRGBA(g->format, 0, 255, 0, 255));
    ASSERT_TRUE(tex->replaceSurface(g));
    EXPECT_EQ(drawIt(), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(r->uploadedTextures(), 1u);
    tex.reset(); // destroying the texture frees its upload
    EXPECT_EQ(r->uploadedTextures(), 0u);
}

} // namespace
