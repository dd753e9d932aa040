// Sprite sheets: the plist reader, frame geometry (rotated, trimmed), cache purging.

#include "RenderTestUtil.h"

#include "TestSupport.h"
#include "engine/base/ImageHeader.h"
#include "engine/base/Log.h"
#include "engine/render/Plist.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace eng;

namespace {

// Checks the way from a sprite sheet on disk to frames and textures in the caches, then the size
// check on image headers. The plist reader turns text into values, the frame cache turns those
// into frames, and the texture cache supplies the pictures they point into. A frame keeps its
// texture alive, so purging works in that order: frames first, then textures nobody holds. The
// caches are shared by the whole process, so AtlasTest empties them around its tests, while the
// plist and header tests work without them.
class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override { rt::resetCaches(); }
    void TearDown() override { rt::resetCaches(); }
};

TEST(Plist, ReadsValuesEntitiesAndBraceStrings) {
    const std::string xml = R"(<?xml version="1.0"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "x">
<plist version="1.0"><dict>
  <!-- a comment -->
  <key>n</key><integer>-12</integer>
  <key>r</key><real>2.5</real>
  <key>t</key><true/>
  <key>s</key><string>a &lt;b&gt; &amp; &#x4E2D;</string>
  <key>e</key><string/>
  <key>arr</key><array><integer>1</integer><dict/></array>
</dict></plist>)";
    PlistValue v;
    std::string err;
    ASSERT_TRUE(PlistValue::parse(xml, v, err)) << err;
    EXPECT_EQ(v.getInt("n"), -12);
    EXPECT_FLOAT_EQ(v.getFloat("r"), 2.5f);
    EXPECT_TRUE(v.getBool("t"));
    // Named and numeric entities are decoded, the numeric one into UTF-8: U+4E2D becomes the three
    // bytes E4 B8 AD.
    EXPECT_EQ(v.getString("s"), "a <b> & \xE4\xB8\xAD");
    EXPECT_EQ(v.getString("e"), "");
    ASSERT_TRUE(v.get("arr")->isArray());
    EXPECT_EQ(v.get("arr")->array().size(), 2u);
    // The default is returned for a key that is not there.
    EXPECT_EQ(v.getInt("missing", 7), 7);

    Rect r;
    // The space after the comma is deliberate: blanks between numbers are accepted.
    ASSERT_TRUE(PlistValue::parseRect("{{2,3},{40, 38}}", r));
    EXPECT_EQ(r, Rect(2, 3, 40, 38));
    Vec2 p;
    EXPECT_TRUE(PlistValue::parseVec2("{1,-2}", p));
    EXPECT_EQ(p, Vec2(1, -2));
    // Three numbers are no rectangle. The reader returns false and does not fill in the fourth.
    EXPECT_FALSE(PlistValue::parseRect("{{2,3},{40}}", r));
    EXPECT_FALSE(PlistValue::parseVec2("{1,x}", p));
    // Non-finite numbers never get past the reader; huge ones are held at 1e9.
    for (const char* bad : {"{{nan,0},{4,4}}", "{{0,0},{inf,4}}", "{{0,0},{4,1e999}}"})
        EXPECT_FALSE(PlistValue::parseRect(bad, r)) << bad;
    PlistValue nums;
    ASSERT_TRUE(PlistValue::parse(R"(<plist><dict><key>a</key><real>nan</real><key>b</key><real>-inf</real>
        <key>c</key><real>1e30</real><key>d</key><integer>1e30</integer></dict></plist>)",
                                  nums, err))
        << err;
    // A non-finite number reads like a missing one, so the caller's default comes back.
    EXPECT_EQ(nums.getFloat("a", 5.0f), 5.0f);
    EXPECT_EQ(nums.getFloat("b", 5.0f), 5.0f);
    EXPECT_EQ(nums.getFloat("c"), 1e9f);
    // A huge number is held at the limit, not replaced by the default 3. The limit of 1e9 still
    // fits a 32-bit int.
    EXPECT_EQ(nums.getInt("d", 3), 1000000000);
}

TEST(Plist, RefusesMalformedDocuments) {
    const char* bad[] = {
        "",
        "<plist><dict><key>a</key></dict></plist>",          // key without value
        "<plist><dict><key>a</key><string>x</dict></plist>", // unclosed string
        "<plist><dict><foo/></dict></plist>",                // unknown element
        "<plist><dict>",                                     // truncated
    };
    for (const char* b : bad) {
        // A fresh value and message for each document, so an error text left by the previous one
        // cannot satisfy the check below.
        PlistValue v;
        std::string err;
        EXPECT_FALSE(PlistValue::parse(b, v, err)) << b;
        EXPECT_FALSE(err.empty());
    }
    // Deep nesting is refused instead of exhausting the stack.
    std::string deep = "<plist>";
    // One level per tag, 10000 in all, far deeper than a real sheet nests.
    for (int i = 0; i < 10000; ++i)
        deep += "<array>";
    PlistValue v;
    std::string err;
    EXPECT_FALSE(PlistValue::parse(deep, v, err));
}

TEST_F(AtlasTest, LoadsRotatedAndTrimmedFrames) {
    auto& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile(rt::fixture("atlas.plist")));
    EXPECT_EQ(cache.count(), 5u);

    SpriteFrame* red = cache.getSpriteFrameByName("red.png");
    ASSERT_NE(red, nullptr);
    // The sheet is 64 pixels wide and high. Texture coordinates run from 0 to 1, so multiplying by
    // 64 below turns them back into sheet pixels.
    EXPECT_EQ(red->getTexture()->getPixelsWide(), 64);
    EXPECT_FALSE(red->isRotated());
    EXPECT_EQ(red->getOriginalSize(), Size(16, 16));

    // Rotated: uv of the picture's top-left must land on the region's top-right.
    SpriteFrame* rot = cache.getSpriteFrameByName("green_rot.png");
    ASSERT_NE(rot, nullptr);
    EXPECT_TRUE(rot->isRotated());
    // The size is that of the upright picture. In the sheet the same frame takes up 16 across and
    // 8 down.
    EXPECT_EQ(rot->getRect().size, Size(8, 16));
    // Going down the picture moves left in the sheet, and going right moves down: picture point
    // (x, y) lands on sheet pixel (32 - y, x). So (0, 16) becomes (16, 0) and (8, 0) becomes (32,
    // 8).
    Vec2 tl = rot->texCoord(0, 0), bl = rot->texCoord(0, 16), tr = rot->texCoord(8, 0);
    EXPECT_FLOAT_EQ(tl.x * 64, 32);
    EXPECT_FLOAT_EQ(tl.y * 64, 0);
    EXPECT_FLOAT_EQ(bl.x * 64, 16);
    EXPECT_FLOAT_EQ(bl.y * 64, 0);
    EXPECT_FLOAT_EQ(tr.x * 64, 32);
    EXPECT_FLOAT_EQ(tr.y * 64, 8);
    // Sampling there: the picture's top half is green, the bottom half blue.
    Texture2D* tex = rot->getTexture();
    // By the same rule (4, 2) lands on pixel (30, 4) and (4, 14) on (18, 4). Both lie well inside
    // their colour, so rounding cannot pick a neighbouring pixel.
    Vec2 top = rot->texCoord(4, 2), bottom = rot->texCoord(4, 14);
    EXPECT_EQ(tex->pixelAt(static_cast<int>(top.x * 64), static_cast<int>(top.y * 64)),
              (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(tex->pixelAt(static_cast<int>(bottom.x * 64), static_cast<int>(bottom.y * 64)),
              (Color4B{0, 0, 255, 255}));

    // Trimmed: 8x8 of a 32x32 source at (20,4) top-down = (20,20) bottom-up.
    SpriteFrame* trim = cache.getSpriteFrameByName("trim.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getOriginalSize(), Size(32, 32));
    // The y axis is flipped using the source height: 32 - 4 - 8 = 20. Drawing needs this offset to
    // put the trimmed picture where it sat in the full one.
    EXPECT_EQ(trim->trimmedOrigin(), Vec2(20, 20));
}

TEST_F(AtlasTest, BadFramesAreReportedAndSkipped) {
    // One frame reaches outside the texture, one has a broken rectangle.
    const std::string xml = R"(<plist><dict><key>frames</key><dict>
      <key>ok.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string></dict>
      <key>out.png</key><dict><key>frame</key><string>{{60,60},{16,16}}</string></dict>
      <key>junk.png</key><dict><key>frame</key><string>{{a}}</string></dict>
    </dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>)";
    PlistValue root;
    std::string err;
    // The document itself is well formed. The broken rectangle is just a string here and is only
    // found when the frames are read.
    ASSERT_TRUE(PlistValue::parse(xml, root, err));
    Texture2D* tex = TextureCache::instance().addImage(rt::fixture("atlas.png"));
    ASSERT_NE(tex, nullptr);
    ScopedLogCapture log;
    // Bad frames do not fail the sheet: the call returns true and logs one error for each frame
    // skipped. out.png ends at 60 + 16 = 76 on a texture 64 wide.
    EXPECT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithDictionary(root, tex, "inline"));
    EXPECT_EQ(log.errorCount(), 2);
    EXPECT_TRUE(SpriteFrameCache::instance().hasSpriteFrame("ok.png"));
    EXPECT_FALSE(SpriteFrameCache::instance().hasSpriteFrame("out.png"));
    EXPECT_FALSE(SpriteFrameCache::instance().hasSpriteFrame("junk.png"));
}

TEST_F(AtlasTest, MissingSheetOrTextureFailsWithAnError) {
    ScopedLogCapture log;
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(rt::fixture("nope.plist")));
    // The second argument names the texture to use, and here that file does not exist although the
    // sheet does.
    EXPECT_FALSE(
        SpriteFrameCache::instance().addSpriteFramesWithFile(rt::fixture("atlas.plist"), "missing.png"));
    EXPECT_GE(log.errorCount(), 2);
    // A sheet whose texture fails must leave no frames behind.
    EXPECT_EQ(SpriteFrameCache::instance().count(), 0u);
}

TEST_F(AtlasTest, PvrNamesResolveToThePngAndUnusedEntriesArePurged) {
    // The ending .pvr.ccz is replaced by .png, while other names pass through unchanged.
    EXPECT_EQ(TextureCache::resolveName("plist/Bullet.pvr.ccz"), "plist/Bullet.png");
    EXPECT_EQ(TextureCache::resolveName("Pic/Map1.jpg"), "Pic/Map1.jpg");
    std::string pvr = rt::fixture("atlas.pvr.ccz");
    Texture2D* a = TextureCache::instance().addImage(pvr);
    ASSERT_NE(a, nullptr);
    // The same pointer shows that the cache looks entries up by the resolved name, so both
    // spellings share one texture.
    EXPECT_EQ(a, TextureCache::instance().addImage(rt::fixture("atlas.png")));

    auto& frames = SpriteFrameCache::instance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile(rt::fixture("atlas.plist")));
    // This reference is what makes red.png count as used. The other four frames are held by the
    // cache alone and go in the purge.
    RefPtr<SpriteFrame> kept = frames.getSpriteFrameByName("red.png");
    frames.removeUnusedSpriteFrames();
    EXPECT_EQ(frames.count(), 1u);
    EXPECT_TRUE(frames.hasSpriteFrame("red.png"));
    // The sheet lost frames, so asking for it again reloads them.
    EXPECT_FALSE(frames.isFileLoaded(rt::fixture("atlas.plist")));
    ASSERT_TRUE(frames.addSpriteFramesWithFile(rt::fixture("atlas.plist")));
    // Reloading brings back the four lost frames and does not count red.png twice.
    EXPECT_EQ(frames.count(), 5u);

    // The texture stays while a frame holds it, goes once nothing does.
    frames.removeAllSpriteFrames();
    TextureCache::instance().removeUnusedTextures();
    // The frame cache is empty, but kept still holds its frame and the frame holds the texture.
    // The plain pointer a keeps nothing alive.
    EXPECT_EQ(TextureCache::instance().count(), 1u);
    kept.reset();
    TextureCache::instance().removeUnusedTextures();
    EXPECT_EQ(TextureCache::instance().count(), 0u);
}

// Atlases that share a texture each name it by a link to one file: every name gives
// the one texture, its pixels count once, and it goes once no frame holds it.
TEST_F(AtlasTest, NamesLinkedToOneFileShareOneTexture) {
    testsupport::TempDir dir;
    namespace fs = std::filesystem;
    const fs::path shared = fs::path(dir.path()) / "shared.png";
    fs::copy_file(rt::fixture("atlas.png"), shared);
    fs::create_symlink("shared.png", fs::path(dir.path()) / "a.png");
    fs::create_directories(fs::path(dir.path()) / "sub");
    // A relative link is resolved from its own directory, hence the step up from sub.
    fs::create_symlink("../shared.png", fs::path(dir.path()) / "sub" / "b.png");
    fs::copy_file(shared, fs::path(dir.path()) / "copy.png");
    auto& cache = TextureCache::instance();
    Texture2D* a = cache.addImage((fs::path(dir.path()) / "a.png").string());
    ASSERT_NE(a, nullptr);
    // Two steps in one call: the name first becomes b.png, then the link is followed to
    // shared.png.
    EXPECT_EQ(cache.addImage((fs::path(dir.path()) / "sub" / "b.pvr.ccz").string()), a);
    EXPECT_EQ(cache.addImage(shared.string()), a);
    Texture2D* copy = cache.addImage((fs::path(dir.path()) / "copy.png").string());
    EXPECT_NE(copy, a); // same pixels, another file: not shared
    // Four bytes a pixel, so 64 * 64 * 4 = 16384. The cast comes first so that the product is
    // computed in size_t.
    const size_t one = static_cast<size_t>(a->getPixelsWide()) * a->getPixelsHigh() * 4;
    // Four names are loaded but only two files lie behind them, so two textures are counted.
    EXPECT_EQ(cache.pixelBytes(), 2 * one);

    RefPtr<Texture2D> held = a;
    cache.removeUnusedTextures();
    // count() counts names, not textures: a.png, sub/b.png and shared.png share the held one.
    EXPECT_EQ(cache.count(), 3u); // the copy went, the linked names stay while held
    held.reset();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 0u);
    // Loaded anew from a link once the old one is gone, not a stale entry.
    Texture2D* again = cache.addImage((fs::path(dir.path()) / "a.png").string());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(cache.addImage(shared.string()), again);
    // Dropping one name must not take the texture away from the others that lead to it.
    cache.removeTextureForKey((fs::path(dir.path()) / "a.png").string());
    EXPECT_EQ(cache.getTextureForKey(shared.string()), again);
}

} // namespace

namespace {
// A PNG signature and IHDR claiming w x h, with nothing after it.
std::string PngHeader(uint32_t w, uint32_t h) {
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. 16 bytes are the signature (8), the chunk length (4) and the chunk name (4).
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // PNG stores sizes with the highest byte first: 480 is 0x1E0 and becomes 00 00 01 E0.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<char>((v >> shift) & 0xff));
    return b + std::string("\x08\x06\0\0\0", 5) + std::string(58, '\0'); // 83 bytes
}
} // namespace

TEST(ImageHeader, SizesFromPngAndJpegHeaders) {
    // The first segment's length of 4 includes its own two bytes, so the reader has to skip just
    // "xy" after it to reach the frame header. That stores height before width: 0x012C = 300, then
    // 0x00C8 = 200.
    const std::string jpeg("\xff\xd8\xff\xe0\0\x04xy\xff\xc0\0\x11\x08\x01\x2c\x00\xc8", 17);
    // The cut files stop inside the size: 20 bytes of PNG hold the width but not the height, and
    // 12 bytes of JPEG end before either. 0x80000000 does not fit a signed 32-bit int.
    const struct {
        const char* what;
        std::string bytes;
        bool ok;
        int w, h;
    } cases[] = {
        {"png", PngHeader(480, 800), true, 480, 800},
        {"jpeg after an app segment", jpeg, true, 200, 300},
        {"cut png", PngHeader(480, 800).substr(0, 20), false, 0, 0},
        {"png of zero width", PngHeader(0, 5), false, 0, 0},
        {"png side past 2^31", PngHeader(0x80000000u, 5), false, 0, 0},
        {"cut jpeg", jpeg.substr(0, 12), false, 0, 0},
        {"neither", "GIF89a", false, 0, 0},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(ReadImageSize(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), w, h), c.ok)
            << c.what;
        // The sizes are compared only on success. What w and h hold after a refusal is not laid
        // down here.
        if (c.ok) {
            EXPECT_EQ(w, c.w) << c.what;
            EXPECT_EQ(h, c.h) << c.what;
        }
    }
}

TEST(ImageHeader, TextureRefusesAHugeDeclaredSizeBeforeDecoding) {
    testsupport::TempDir dir;
    // Decoded at four bytes a pixel this would need 3.6 GB, from a file of under a hundred bytes.
    dir.write("huge.png", PngHeader(30000, 30000));
    // One pixel past the limit on one side and tiny on the other, which shows that the limit
    // applies to a side and not to the area.
    dir.write("edge.png", PngHeader(4097, 1));
    for (const char* name : {"huge.png", "edge.png"}) {
        ScopedLogCapture log;
        RefPtr<Texture2D> t = makeRef<Texture2D>();
        EXPECT_FALSE(t->initWithFile(dir.file(name))) << name;
        // The files hold no picture data, so loading would fail in any case. The message proves
        // that the size was the reason.
        EXPECT_TRUE(log.contains("more than 4096 on a side")) << name;
    }
    // The real pictures still load.
    RefPtr<Texture2D> ok = makeRef<Texture2D>();
    EXPECT_TRUE(ok->initWithFile(rt::fixture("atlas.png")));
}
