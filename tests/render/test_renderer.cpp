// The renderer: batch merging, design-to-window mapping, scissor, off-screen pixels.

#include "RenderTestUtil.h"
#include "TestSupport.h"

#include "engine/base/Log.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <gtest/gtest.h>

using namespace eng;

namespace {

// A quad of a frame at a design-space rectangle.
void quad(Renderer& r, SpriteFrame* f, Rect at, BlendMode blend = BlendMode::Alpha, Color4B c = {}) {
    // The corners run bottom-left, bottom-right, top-right, top-left in design space, where y
    // grows upward. Texture rows grow downward, so the lower corners take the row at the frame's
    // height and the upper ones row 0; swapping them would turn the picture upside down.
    const Rect& fr = f->getRect();
    Vertex v[4] = {
        {{at.getMinX(), at.getMinY()}, c, f->texCoord(0, fr.size.height)},
        {{at.getMaxX(), at.getMinY()}, c, f->texCoord(fr.size.width, fr.size.height)},
        {{at.getMaxX(), at.getMaxY()}, c, f->texCoord(fr.size.width, 0)},
        {{at.getMinX(), at.getMaxY()}, c, f->texCoord(0, 0)},
    };
    r.drawQuad(f->getTexture(), v, blend);
}

// Clears the caches around each test and loads the atlas again, so no test depends on textures
// left by another. A failed assertion in SetUp makes gtest skip the test body, so the bodies use
// the three pointers unchecked.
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
    // The two frames share the atlas texture, which is why their quads can merge; `other` is a
    // separate picture, used to force a texture change. All three are borrowed from the caches and
    // must not be used after resetCaches().
    SpriteFrame* red = nullptr;
    SpriteFrame* white = nullptr;
    Texture2D* other = nullptr;
};

TEST_F(RendererTest, MergesDrawsUntilTextureBlendOrScissorChanges) {
    NullRenderer r;
    r.beginFrame();
    // x runs over 0..399 and the quads are 16 wide, so the rightmost ends at 415 of 480 and
    // nothing is culled. 500 quads of two triangles give the 1000 below.
    for (int i = 0; i < 500; ++i)
        quad(r, i % 2 ? red : white, Rect(i % 400, 10, 16, 16));
    r.endFrame();
    EXPECT_EQ(r.lastFrameStats().drawCalls, 1); // one texture, one blend: one batch
    EXPECT_EQ(r.lastFrameStats().triangles, 1000);

    // A new frame starts the figures and the batch list afresh, so the batch of 500 quads does not
    // count here. Expected batches: 0 is the atlas quad, 1 the alpha quad, 2 the two additive
    // quads, 3 the clipped quad, 4 the polygon.
    r.beginFrame();
    Vertex v[4] = {{{0, 0}, {}, {0, 0}}, {{8, 0}, {}, {1, 0}}, {{8, 8}, {}, {1, 1}}, {{0, 8}, {}, {0, 1}}};
    quad(r, red, Rect(0, 0, 16, 16));
    r.drawQuad(other, v, BlendMode::Alpha);    // texture change
    r.drawQuad(other, v, BlendMode::Additive); // blend change
    r.drawQuad(other, v, BlendMode::Additive); // merges
    // The quad covers 0..8 and lies wholly inside this clip, yet it gets a batch of its own: the
    // clip cuts the screen, and that is what counts.
    r.pushScissor(Rect(0, 0, 100, 100));       // scissor change
    r.drawQuad(other, v, BlendMode::Additive);
    r.popScissor();
    // The temporary vector lives until the end of the full statement, so its data() pointer holds
    // for the call but could not be kept beyond it.
    r.drawSolidPolygon(std::vector<Vec2>{{0, 0}, {5, 0}, {5, 5}}.data(), 3, {1, 2, 3, 255}); // no texture
    r.endFrame();
    // This has to be an ASSERT, because the lines below index the batch list up to 4.
    ASSERT_EQ(r.lastFrameStats().drawCalls, 5);
    EXPECT_EQ(r.batches()[2].blend, BlendMode::Additive);
    EXPECT_EQ(r.batches()[2].vertices, 8);
    EXPECT_TRUE(r.batches()[3].clipped);
    EXPECT_EQ(r.batches()[4].texture, nullptr);
}

// Five quads go in and three come out, all in one unclipped batch of 3 x 4 = 12 vertices. The
// culled two are the one at 200 outside the 0..100 clip and the one at x 600, beyond the 480 wide
// screen.
TEST_F(RendererTest, OnlyAClipThatCutsSomethingSplitsTheBatch) {
    NullRenderer r;
    r.beginFrame();
    quad(r, red, Rect(0, 0, 16, 16));
    // This clip spans -10..490 by -10..810 and so contains the whole 480 x 800 design area.
    // Comparing clip rectangles alone would split the batch here; the test asks that the effective
    // clip be compared.
    r.pushScissor(Rect(-10, -10, 500, 820)); // larger than the screen: cuts nothing
    quad(r, red, Rect(20, 0, 16, 16));
    r.pushScissor(Rect(0, 0, 100, 100));
    quad(r, red, Rect(200, 200, 16, 16)); // wholly outside the clip
    r.popScissor();
    r.popScissor();
    quad(r, red, Rect(40, 0, 16, 16));
    quad(r, red, Rect(600, 0, 16, 16)); // off the screen
    r.endFrame();
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_FALSE(r.batches()[0].clipped);
    EXPECT_EQ(r.batches()[0].vertices, 12);
    EXPECT_EQ(r.lastFrameStats().culled, 2);
}

// The software backend's shortcuts (unblended copies of opaque regions, copies kept
// stretched and tinted, its own blended fill) write what SDL's blended copy and
// fill write.
TEST_F(RendererTest, SoftwareShortcutsWriteWhatSdlWrites) {
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Rows are reached through the pitch, since a surface may pad them. RGBA32 means the
            // bytes lie in the order r, g, b, a on any byte order of the machine.
            auto* p = static_cast<uint8_t*>(pic->pixels) + y * pic->pitch + x * 4;
            p[0] = static_cast<uint8_t>(x * 8);
            p[1] = static_cast<uint8_t>(y * 8);
            p[2] = 90;
            // The right half has alpha from 40 to 40 + 31 * 6 = 226, so none of its texels is
            // opaque and the two halves exercise different paths.
            p[3] = x < 16 ? 255 : static_cast<uint8_t>(40 + y * 6); // opaque left half
        }
    auto tex = makeRef<Texture2D>();
    // The texture gets a duplicate because the test still needs `pic` for SDL's own texture
    // further down, and frees it at the end. The duplicate is handed over and not freed here.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(pic, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_TRUE(tex->initWithSurface(copy));

    // One drawing job for both sides of the comparison. `src` counts texels from the top row down,
    // `at` is in design points with y up, so each side has to convert one of them.
    struct Copy {
        SDL_Rect src;  // texels
        Rect at;       // design points
        Color4B color; // modulation
    } copies[] = {
        {{0, 0, 16, 32}, Rect(10, 10, 100, 150), {255, 255, 255, 255}}, // opaque, stretched
        {{0, 0, 16, 16}, Rect(200, 300, 16, 16), {200, 120, 255, 255}}, // opaque, tinted
        {{0, 8, 16, 16}, Rect(60, 100, 40, 40), {255, 255, 255, 128}},  // opaque texels, faded
        {{8, 0, 24, 32}, Rect(120, 20, 90, 70), {255, 255, 255, 255}},  // half translucent
    };
    // The fill covers x 30..330, y 40..240, and the clip leaves x 30..250, y 40..120 of it to be
    // filled a second time. That area overlaps three of the copies, so the translucent fill is
    // checked over drawn pixels as well as over the background.
    const Rect fill(30, 40, 300, 200);
    const Color4B fillColor{20, 60, 200, 150};
    const Rect clip(0, 0, 250, 120);

    auto ours = SdlRenderer::createOffscreen(480, 800);
    ASSERT_TRUE(ours);
    // Three frames: from the second on, the stretched and tinted copies are kept.
    for (int frame = 0; frame < 3; ++frame) {
        ours->beginFrame();
        ours->clear({30, 80, 50, 255});
        for (const Copy& c : copies) {
            // The picture is 32 texels a side, so the divisions are exact in floating point. The
            // last copy, for example, gets u from 8 / 32 = 0.25 to 32 / 32 = 1.
            const float u0 = c.src.x / 32.0f, u1 = (c.src.x + c.src.w) / 32.0f;
            // v1 belongs to the lower texel row and therefore goes to the corners with the smaller
            // design y.
            const float v0 = c.src.y / 32.0f, v1 = (c.src.y + c.src.h) / 32.0f;
            Vertex v[4] = {{{c.at.getMinX(), c.at.getMinY()}, c.color, {u0, v1}},
                           {{c.at.getMaxX(), c.at.getMinY()}, c.color, {u1, v1}},
                           {{c.at.getMaxX(), c.at.getMaxY()}, c.color, {u1, v0}},
                           {{c.at.getMinX(), c.at.getMaxY()}, c.color, {u0, v0}}};
            ours->drawQuad(tex.get(), v, BlendMode::Alpha);
        }
        const Vec2 corners[4] = {{fill.getMinX(), fill.getMinY()},
                                 {fill.getMaxX(), fill.getMinY()},
                                 {fill.getMaxX(), fill.getMaxY()},
                                 {fill.getMinX(), fill.getMaxY()}};
        ours->drawSolidPolygon(corners, 4, fillColor);
        ours->pushScissor(clip);
        ours->drawSolidPolygon(corners, 4, fillColor);
        ours->popScissor();
        ours->endFrame();
    }
    // Four copies after three frames: one per drawing job, reused from frame to frame and not
    // added again.
    EXPECT_EQ(ours->stretchedCopies(), 4u);
    SDL_Surface* got = ours->readPixels();
    ASSERT_NE(got, nullptr);

    // The same through SDL alone, every copy blended.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 480, 800, 32, SDL_PIXELFORMAT_RGBA32);
    // SDL's software renderer draws straight into `target`, so the surface must outlive it: the
    // renderer is destroyed first at the end of the test.
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(sdl, nullptr);
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, pic);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    // The reference is drawn once against three frames on the other side. That is a fair
    // comparison, because every frame begins with an opaque clear and leaves nothing of the one
    // before.
    SDL_SetRenderDrawColor(sdl, 30, 80, 50, 255);
    SDL_RenderClear(sdl);
    // Turns a design rectangle into SDL's, whose y grows downward from the top edge. At one pixel
    // per point the fill at y 40..240 gets its top at 800 - 240 = 560. Another output size would
    // need a scale here.
    auto pixels = [](const Rect& r) {
        return SDL_FRect{r.getMinX(), 800 - r.getMaxY(), r.size.width, r.size.height};
    };
    for (const Copy& c : copies) {
        // Colour and alpha modulation stay set on the SDL texture, so both are written for each
        // copy; otherwise the tint of the second would carry over to the third.
        SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(t, c.color.a);
        const SDL_FRect dst = pixels(c.at);
        SDL_RenderCopyF(sdl, t, &c.src, &dst);
    }
    // SDL's draw blend mode is off by default and separate from the texture's; without this line
    // the fills would overwrite the pixels instead of blending.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, fillColor.r, fillColor.g, fillColor.b, fillColor.a);
    const SDL_FRect f = pixels(fill);
    SDL_RenderFillRectF(sdl, &f);
    const SDL_Rect c{0, 800 - 120, 250, 120};
    SDL_RenderSetClipRect(sdl, &c);
    SDL_RenderFillRectF(sdl, &f);
    // SDL may queue render commands, and the test reads `target` directly, so the queue has to be
    // carried out first.
    SDL_RenderFlush(sdl);

    // A faded copy kept as drawn blends through SDL's faster blitter, which rounds
    // by 1/256 where the slow one divides by 255: at most one step off.
    int worst = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 480; ++x) {
            const Color4B a = rt::pixel(got, x, y), b = rt::pixel(target, x, y);
            worst = std::max(
                {worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
        }
    EXPECT_LE(worst, 1);
    tex.reset(); // a texture that goes takes its kept copies with it
    EXPECT_EQ(ours->stretchedCopies(), 0u);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
    SDL_FreeSurface(got);
    SDL_FreeSurface(pic);
}

// The off-screen renderer rasterises textured triangles itself: what it writes must be
// what SDL's software renderer writes, pixel for pixel. Quads turned at many angles
// (some by a hair, some a right angle: SDL copies those as rectangles), scaled,
// mirrored, tinted, faded, blended and added, partly off the target, some of one
// triangle only, in one batch of varied vertex colours, drawn both ways over the
// same background.
TEST_F(RendererTest, OwnTrianglesWriteWhatSdlWrites) {
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 40, 24, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < pic->h; ++y)
        for (int x = 0; x < pic->w; ++x) {
            // Three alpha bands: opaque for x below 10, then x * 8 + y, then fully transparent
            // from x 30. The middle band peaks at 29 * 8 + 23 = 255, which just fits a byte.
            auto* p = static_cast<uint8_t*>(pic->pixels) + y * pic->pitch + x * 4;
            p[0] = static_cast<uint8_t>(x * 6);
            p[1] = static_cast<uint8_t>(y * 10);
            p[2] = static_cast<uint8_t>(200 - x * 3);
            p[3] = x < 10 ? 255 : x < 30 ? static_cast<uint8_t>(x * 8 + y) : 0;
        }
    auto tex = makeRef<Texture2D>();
    ASSERT_TRUE(tex->initWithSurface(SDL_ConvertSurfaceFormat(pic, SDL_PIXELFORMAT_RGBA32, 0)));
    // One quad of the 40 x 24 picture: its centre in design points, a clockwise turn, and how it
    // is scaled, blended, tinted and mirrored.
    struct Shot {
        Vec2 at;
        float degrees, scale;
        BlendMode blend;
        Color4B colour;
        bool mirrored;
    };
    std::vector<Shot> shots;
    const BlendMode blends[] = {BlendMode::Alpha, BlendMode::Additive, BlendMode::None};
    const Color4B colours[] = {{255, 255, 255, 255}, {200, 90, 255, 255}, {255, 255, 255, 120}, {40, 250, 180, 60}};
    // The remainders vary the properties out of step: blends repeat every 3 and colours every 4,
    // so each of the 12 pairs comes up 6 times in 72 shots. Shots with i % 9 == 0 turn by whole
    // quarter turns, those with i % 9 == 1 by just over 180 degrees, and the rest by 5.3 degrees
    // times i.
    for (int i = 0; i < 72; ++i)
        shots.push_back({Vec2(30.0f + static_cast<float>((i * 53) % 430), 20.0f + static_cast<float>((i * 97) % 780)),
                         i % 9 == 0 ? 90.0f * static_cast<float>(i / 9) : i % 9 == 1 ? 180.00002f : 5.3f * i,
                         0.5f + 0.25f * static_cast<float>(i % 7), blends[i % 3], colours[i % 4], i % 5 == 0});
    shots.push_back({Vec2(-8.0f, 400.0f), 33.0f, 2.0f, BlendMode::Alpha, colours[0], false}); // off the left
    shots.push_back({Vec2(470.0f, 795.0f), 71.0f, 3.0f, BlendMode::Alpha, colours[2], false}); // off a corner
    shots.push_back({Vec2(240.0f, 420.0f), 23.0f, 11.0f, BlendMode::Alpha, colours[1], false}); // most of the screen
    // Both renderers go through this one function, so the own-triangles switch is the only
    // intended difference between the two pictures. The caller frees the surface it returns.
    auto draw = [&](SdlRenderer& r) {
        r.beginFrame();
        // The background is translucent, so the alpha written to the target is put to the test
        // along with the colours.
        r.clear({30, 80, 50, 200});
        for (const Shot& s : shots) {
            // The scale is already inside `c` and `n`. At 90 degrees and scale 1 they are about 0
            // and 1, and the corner (-20, -12) lands at about (-12, 20) from the centre, a
            // clockwise turn with y up.
            const float a = s.degrees * 3.14159265f / 180.0f, c = std::cos(a) * s.scale, n = std::sin(a) * s.scale;
            const float hw = 20.0f, hh = 12.0f;
            auto corner = [&](float x, float y) { return Vec2(s.at.x + x * c + y * n, s.at.y - x * n + y * c); };
            const float u0 = s.mirrored ? 1.0f : 0.0f, u1 = s.mirrored ? 0.0f : 1.0f;
            Vertex v[4] = {{corner(-hw, -hh), s.colour, {u0, 1}},
                           {corner(hw, -hh), s.colour, {u1, 1}},
                           {corner(hw, hh), s.colour, {u1, 0}},
                           {corner(-hw, hh), s.colour, {u0, 0}}};
            r.drawQuad(tex.get(), v, s.blend);
        }
        // One batch with a vertex colour of its own per corner, and lone triangles.
        Vertex g[4] = {{{100, 100}, {255, 0, 0, 255}, {0, 1}},
                       {{180, 110}, {0, 255, 0, 200}, {1, 1}},
                       {{170, 190}, {0, 0, 255, 255}, {1, 0}},
                       {{90, 180}, {255, 255, 255, 90}, {0, 0}}};
        // Four different corner colours mean the tint has to be interpolated across the triangles;
        // a single modulation colour could not reproduce this quad.
        r.drawQuad(tex.get(), g, BlendMode::Alpha);
        // The two triangles share the edge from vertex 0 to vertex 2. Drawn additively, a pixel of
        // that edge covered once by one rasteriser and twice by the other would show up as a
        // difference.
        const uint16_t tri[6] = {0, 1, 2, 2, 3, 0};
        Vertex t[4] = {{{300, 300}, {255, 255, 255, 255}, {0, 1}},
                       {{360, 310}, {255, 255, 255, 255}, {1, 1}},
                       {{340, 370}, {255, 255, 255, 255}, {1, 0}},
                       {{290, 350}, {255, 255, 255, 255}, {0, 0}}};
        r.drawTriangles(tex.get(), t, 4, tri, 6, BlendMode::Additive);
        r.endFrame();
        return r.readPixels();
    };
    auto ours = SdlRenderer::createOffscreen(480, 800);
    ASSERT_TRUE(ours);
    SDL_Surface* mine = draw(*ours);
    // The switch is static and so reaches beyond one renderer. It is turned back on before the
    // next ASSERT, which could otherwise leave the test early with the switch still off for the
    // tests that follow.
    SdlRenderer::setOwnTriangles(false);
    auto plain = SdlRenderer::createOffscreen(480, 800);
    SDL_Surface* sdls = draw(*plain);
    SdlRenderer::setOwnTriangles(true);
    ASSERT_TRUE(mine && sdls);
    int differ = 0, drawn = 0;
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 480; ++x) {
            const Color4B a = rt::pixel(mine, x, y), b = rt::pixel(sdls, x, y);
            // Counts a pixel once if any channel differs; no tolerance is allowed here, unlike in
            // the shortcuts test above.
            differ += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
            // Counts reference pixels that no longer have the background colour. Two blank
            // pictures would also be equal, so the test demands more than 20000 drawn pixels of
            // the 384000.
            drawn += b.r != 30 || b.g != 80 || b.b != 50;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(drawn, 20000);
    SDL_FreeSurface(mine);
    SDL_FreeSurface(sdls);
    SDL_FreeSurface(pic);
}

// A kept copy that is no longer drawn goes after a couple of seconds, and so do
// its bytes; one drawn every frame stays.
TEST_F(RendererTest, UnusedStretchedCopiesAgeOutWithTheirBytes) {
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(pic, nullptr, SDL_MapRGBA(pic->format, 200, 100, 50, 255));
    auto tex = makeRef<Texture2D>();
    ASSERT_TRUE(tex->initWithSurface(pic));
    auto ours = SdlRenderer::createOffscreen(480, 800);
    ASSERT_TRUE(ours);
    auto frame = [&](bool both) {
        ours->beginFrame();
        for (int i = 0; i < (both ? 2 : 1); ++i) {
            // The same texture is drawn at two sizes, 64 and 80 points square, which makes two
            // kept copies. With `both` false the larger one is no longer asked for.
            const float x = 10.0f + 200.0f * static_cast<float>(i), w = i == 0 ? 64.0f : 80.0f;
            Vertex v[4] = {{{x, 10}, {255, 255, 255, 255}, {0, 1}},
                           {{x + w, 10}, {255, 255, 255, 255}, {1, 1}},
                           {{x + w, 10 + w}, {255, 255, 255, 255}, {1, 0}},
                           {{x, 10 + w}, {255, 255, 255, 255}, {0, 0}}};
            ours->drawQuad(tex.get(), v, BlendMode::Alpha);
        }
        ours->endFrame();
    };
    for (int i = 0; i < 3; ++i)
        frame(true);
    ASSERT_EQ(ours->stretchedCopies(), 2u);
    // Four bytes a pixel at one pixel per point: 16384 + 25600 = 41984.
    EXPECT_EQ(ours->stretchedBytes(), size_t{64 * 64 * 4 + 80 * 80 * 4});
    // Nothing here sleeps, so the 200 drawn frames alone must age out the 80-point copy, while the
    // 64-point one is renewed by being drawn in each of them.
    for (int i = 0; i < 200; ++i)
        frame(false);
    EXPECT_EQ(ours->stretchedCopies(), 1u);
    EXPECT_EQ(ours->stretchedBytes(), size_t{64 * 64 * 4});
    tex.reset();
    EXPECT_EQ(ours->stretchedCopies(), 0u);
    EXPECT_EQ(ours->stretchedBytes(), 0u);
}

TEST_F(RendererTest, MapsDesignPointsOntoAnyOutputSize) {
    // Pixels have y down from the top. In the 240 x 400 output the scale is 0.5, so (100, 100)
    // lands at x 50 and y 400 - 50 = 350. In 480 x 1600 the scale stays 1 with bars of 400, which
    // puts design y 0 at 1600 - 400 = 1200.
    struct Case {
        int w, h;
        Vec2 design, pixel;
    } cases[] = {
        {480, 800, {0, 0}, {0, 800}},
        {480, 800, {480, 800}, {480, 0}},
        {240, 400, {100, 100}, {50, 350}},
        // Other proportions: one scale, the picture centred between bars.
        {960, 800, {0, 0}, {240, 800}},
        {960, 800, {480, 800}, {720, 0}},
        {480, 1600, {0, 0}, {0, 1200}},
        {480, 1600, {480, 800}, {480, 400}},
        {1280, 1024, {0, 800}, {333, 0}},     // 614 x 1024, from x 333
        {1280, 1024, {480, 0}, {947, 1024}},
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

TEST_F(RendererTest, LetterboxKeepsTheDesignAreaWholeAndDrawsNothingOnTheBars) {
    // The smaller of the two ratios gives the scale, and whole pixels are expected. For 1280 x
    // 1024 that is 1024 / 800 = 1.28, the width 614.4 becomes 614, and the bar is (1280 - 614) / 2
    // = 333. For 577 x 960 the one spare pixel halves to 0.
    struct Case {
        int w, h;
        eng::Letterbox area;
    } cases[] = {
        {480, 800, {0, 0, 480, 800}},
        {576, 960, {0, 0, 576, 960}},   // the exact fit has no bar
        {577, 960, {0, 0, 576, 960}},   // a pixel too wide: no half bar either
        {1280, 1024, {333, 0, 614, 1024}},
        {1024, 1280, {128, 0, 768, 1280}},
        {2000, 800, {760, 0, 480, 800}},
        {300, 3000, {0, 1250, 300, 500}},
        {1, 1, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const eng::Letterbox lb = eng::Letterbox::fit(c.w, c.h, {480, 800});
        EXPECT_EQ(lb.x, c.area.x) << c.w << "x" << c.h;
        EXPECT_EQ(lb.y, c.area.y) << c.w << "x" << c.h;
        EXPECT_EQ(lb.width, c.area.width) << c.w << "x" << c.h;
        EXPECT_EQ(lb.height, c.area.height) << c.w << "x" << c.h;
        // Rounding to whole pixels makes the two scales differ slightly, for example 614 / 480 =
        // 1.2792 against 1.28, hence the tolerance.
        EXPECT_NEAR(lb.scaleX(), lb.scaleY(), 0.01f) << "never stretched";
        // A touch maps back onto the point drawn under it; the bars are outside.
        const eng::Vec2 px = lb.toPixel({120, 650});
        const eng::Vec2 back = lb.toDesign(px);
        EXPECT_NEAR(back.x, 120, 1e-3);
        EXPECT_NEAR(back.y, 650, 1e-3);
        EXPECT_TRUE(lb.contains(px));
        // The pixel just before the area is checked only on a side that has a bar; with no bar it
        // would lie outside the window.
        if (lb.x > 0) {
            EXPECT_FALSE(lb.contains({lb.x - 1.0f, px.y}));
        }
        if (lb.y > 0) {
            EXPECT_FALSE(lb.contains({px.x, lb.y - 1.0f}));
        }
    }

    // Drawn into a wide output, a full-screen picture is clipped to the area.
    NullRenderer r(1280, 1024);
    r.beginFrame();
    // The quad reaches 100 points past the design area on both sides, so without a clip it would
    // paint onto the bars.
    quad(r, red, Rect(-100, 0, 680, 800));
    // Closes the pending batch so that it can be inspected while the frame is still open.
    r.flush();
    ASSERT_EQ(r.batches().size(), 1u);
    EXPECT_TRUE(r.batches()[0].clipped);
    EXPECT_EQ(r.batches()[0].clip.x, 333);
    EXPECT_EQ(r.batches()[0].clip.w, 614);
    r.endFrame();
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
        // Captures the log for the one surplus pop, so the test can require exactly one error from
        // it and none of the balanced pops are counted.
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
    // Half the design size: the band 600..700 becomes pixel rows 300..350 counted from the bottom.
    // The samples at 325 and 290 from the bottom, and the one at row 30, all lie within the white
    // quad, so the scissor alone decides which of them is white.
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
    // A screenshot has the size of the output, not that of the design area.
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
    // The lambda holds `tex` by reference, so it must not be called after the reset below. It
    // samples the middle of the quad: 10 points square at the bottom left, that is pixel rows
    // 790..799.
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
    // The texture object stays the same and only its pixels change, so a renderer that recognises
    // uploads by the object alone would still show red. The count of 1 below shows that the old
    // upload was replaced, not joined by a second.
    ASSERT_TRUE(tex->replaceSurface(g));
    EXPECT_EQ(drawIt(), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(r->uploadedTextures(), 1u);
    tex.reset(); // destroying the texture frees its upload
    EXPECT_EQ(r->uploadedTextures(), 0u);
}

} // namespace

namespace {
// A w x h PNG of one colour, with its top-left pixel `corner`.
void WritePng(const std::string& path, int w, int h, Color4B fill, Color4B corner) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // A failing ASSERT returns from this helper only; the calling test records the failure and
    // carries on.
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = x == 0 && y == 0 ? corner : fill;
            uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}
} // namespace

TEST(HighDensity, TheTwiceSizedPicturesPixelsKeepTheOneTimesSizes) {
    testsupport::TempDir dir;
    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
    WritePng(dir.file("a.png"), 4, 4, red, red);
    WritePng(dir.file("a@2x.png"), 8, 8, blue, green); // one texel of its own at the corner
    WritePng(dir.file("b.png"), 4, 4, red, red);
    WritePng(dir.file("b@2x.png"), 6, 6, blue, blue); // not twice: refused
    WritePng(dir.file("c.png"), 4, 4, red, red);      // no 2x version
    struct Case {
        const char* file;
        int density, texelScale;
        Color4B corner;
        bool complains;
    } cases[] = {
        {"a.png", 1, 1, red, false}, {"a.png", 2, 2, green, false}, {"b.png", 2, 1, red, true},
        {"c.png", 2, 1, red, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at density " + std::to_string(c.density));
        // The density is static and read when a picture is loaded, so it is set before
        // initWithFile. It outlasts the loop and the test, which is why the last line puts 1 back.
        Texture2D::setDensity(static_cast<float>(c.density));
        ScopedLogCapture log;
        RefPtr<Texture2D> t(new Texture2D());
        t->release(); // held by the RefPtr alone
        ASSERT_TRUE(t->initWithFile(dir.file(c.file)));
        // The reported size stays at 4 even when 8 x 8 texels are loaded; texelScale carries the
        // factor, so layout code need not know about density.
        EXPECT_EQ(t->getPixelsWide(), 4);
        EXPECT_EQ(t->getPixelsHigh(), 4);
        EXPECT_EQ(t->texelScale(), c.texelScale);
        EXPECT_EQ(t->pixelAt(0, 0), c.corner);
        EXPECT_EQ(log.errorCount() > 0, c.complains);
    }

    // Drawn at two pixels a point, the 2x pixels land one for one.
    Texture2D::setDensity(2);
    RefPtr<Texture2D> a(new Texture2D());
    a->release();
    ASSERT_TRUE(a->initWithFile(dir.file("a.png")));
    auto r = SdlRenderer::createOffscreen(8, 8);
    ASSERT_NE(r, nullptr);
    // An 8 x 8 output for a 4 x 4 design area gives two pixels a point. Without this call the
    // design size would not match the quad, which is meant to fill the output.
    r->setDesignSize({4, 4});
    r->beginFrame();
    r->clear({0, 0, 0, 255});
    const Color4B white{255, 255, 255, 255};
    Vertex v[4] = {{{0, 0}, white, {0, 1}}, {{4, 0}, white, {1, 1}}, {{4, 4}, white, {1, 0}}, {{0, 4}, white, {0, 0}}};
    r->drawQuad(a.get(), v, BlendMode::Alpha);
    r->endFrame();
    SDL_Surface* px = r->readPixels();
    ASSERT_NE(px, nullptr);
    auto at = [&](int x, int y) {
        const uint8_t* p = static_cast<const uint8_t*>(px->pixels) + y * px->pitch + x * 4;
        return Color4B{p[0], p[1], p[2], p[3]};
    };
    // The single green texel must fill exactly one pixel with its neighbour pure blue. The plain
    // picture would give red here, and a resampled one would smear green into the next pixel.
    EXPECT_EQ(at(0, 0), green);
    EXPECT_EQ(at(1, 0), blue);
    EXPECT_EQ(at(7, 7), blue);
    SDL_FreeSurface(px);
    Texture2D::setDensity(1);
}
