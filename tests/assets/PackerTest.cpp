// The atlas packer on a tiny fixture: trimming keeps sourceSize/offset, frames never
// overlap and keep their padding, colours stay straight alpha, the plist reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/base/Log.h"
#include "TestSupport.h"
#include "tools/assetc/AssetCompiler.h"
#include "tools/assetc/AtlasPlist.h"
#include "tools/assetc/MaxRectsPacker.h"
#include "engine/render/Plist.h"

using testsupport::TempDir;

using namespace assetkit;

namespace {

// An art root in the sense the compiler takes it: discover() gets this folder and finds the atlas
// folders below it. Its single atlas holds the five pictures that the first test lists with their
// sizes, so changing the fixture art means changing that table too.
const std::string kFixtureArt = std::string(SQUADLINE_FIXTURES) + "/assets/art";

// True when the rectangles are at least gap pixels apart along one axis; being apart on x alone is
// enough. With a = {2, 2, 10, 6} and gap 2, a neighbour in the same row passes from x = 14 on (2 +
// 10 + 2 <= 14) and fails at x = 13. With gap 0 this would be a plain no-overlap check.
bool gapBetween(const PixelRect& a, const PixelRect& b, int gap) {
    return a.x + a.w + gap <= b.x || b.x + b.w + gap <= a.x || a.y + a.h + gap <= b.y ||
           b.y + b.h + gap <= a.y;
}

} // namespace

TEST(Packer, TrimmedFramesKeepSourceSizeAndOffset) {
    TempDir out;
    SourceSet set = AssetCompiler::discover({kFixtureArt});
    ASSERT_EQ(set.atlases.size(), 1u);
    EXPECT_EQ(set.atlases[0].stem, "plist/Tiny");
    int errors = 0;
    AtlasData built;
    ASSERT_TRUE(AssetCompiler::buildAtlas(set.atlases[0], out.str(), 2, 4096, errors, &built));
    EXPECT_EQ(errors, 0);

    AtlasData a;
    ASSERT_TRUE(AtlasPlist::readFile(out / "plist/Tiny.plist", a));
    EXPECT_EQ(a.textureFileName, "Tiny.png");
    ASSERT_EQ(a.frames.size(), 5u);

    struct Case {
        const char* name;
        int srcW, srcH;
        PixelRect color;
        double offX, offY;
    };
    const Case cases[] = {
        {"dot.png", 40, 30, {25, 4, 10, 6}, 10, 8},     // right of and above the centre (y up)
        {"half.png", 16, 16, {0, 0, 16, 16}, 0, 0},     // nothing to trim
        {"empty.png", 12, 12, {0, 0, 1, 1}, -5.5, 5.5}, // keeps one transparent pixel
        {"odd.png", 9, 9, {0, 0, 3, 3}, -3, 3},
        {"a&b.png", 20, 8, {0, 0, 20, 8}, 0, 0}, // a name that needs escaping
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AtlasFrame* f = a.find(c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->sourceW, c.srcW);
        EXPECT_EQ(f->sourceH, c.srcH);
        EXPECT_EQ(f->sourceColor.x, c.color.x);
        EXPECT_EQ(f->sourceColor.y, c.color.y);
        EXPECT_EQ(f->frame.w, c.color.w);
        EXPECT_EQ(f->frame.h, c.color.h);
        EXPECT_DOUBLE_EQ(f->offsetX(), c.offX);
        EXPECT_DOUBLE_EQ(f->offsetY(), c.offY);
        EXPECT_FALSE(f->rotated);
    }

    // Frames keep 2 px from each other and from the texture's edges.
    for (size_t i = 0; i < a.frames.size(); ++i) {
        const PixelRect& r = a.frames[i].frame;
        EXPECT_GE(r.x, 2);
        EXPECT_GE(r.y, 2);
        EXPECT_LE(r.x + r.w + 2, a.width);
        EXPECT_LE(r.y + r.h + 2, a.height);
        for (size_t j = i + 1; j < a.frames.size(); ++j)
            EXPECT_TRUE(gapBetween(r, a.frames[j].frame, 2)) << a.frames[i].name << " / " << a.frames[j].name;
    }

    // The texture holds the trimmed pictures in straight alpha.
    Image tex;
    ASSERT_TRUE(Image::loadPng(out / "plist/Tiny.png", tex));
    EXPECT_EQ(tex.width(), a.width);
    EXPECT_EQ(tex.height(), a.height);
    const AtlasFrame* half = a.find("half.png");
    const uint8_t* p = tex.pixel(half->frame.x + 8, half->frame.y + 8);
    EXPECT_EQ(p[2], 255); // blue, not premultiplied down to 128
    EXPECT_NEAR(p[3], 128, 1);
    const AtlasFrame* dot = a.find("dot.png");
    const uint8_t* d = tex.pixel(dot->frame.x, dot->frame.y);
    EXPECT_EQ(d[0], 255);
    EXPECT_EQ(d[1], 128);
    EXPECT_EQ(d[3], 255);
    // The gap's first pixel repeats the frame's edge (filtering on the edge blends
    // the edge with itself); the frame's own pixels and the gap beyond stay as drawn.
    for (const AtlasFrame& f : a.frames) {
        SCOPED_TRACE(f.name);
        const PixelRect& r = f.frame;
        auto same = [&](int x0, int y0, int x1, int y1) {
            return std::equal(tex.pixel(x0, y0), tex.pixel(x0, y0) + 4, tex.pixel(x1, y1));
        };
        for (int y = r.y; y < r.y + r.h; ++y) {
            EXPECT_TRUE(same(r.x - 1, y, r.x, y));
            EXPECT_TRUE(same(r.x + r.w, y, r.x + r.w - 1, y));
        }
        for (int x = r.x; x < r.x + r.w; ++x) {
            EXPECT_TRUE(same(x, r.y - 1, x, r.y));
            EXPECT_TRUE(same(x, r.y + r.h, x, r.y + r.h - 1));
        }
        EXPECT_TRUE(same(r.x - 1, r.y - 1, r.x, r.y)) << "corners too";
        EXPECT_TRUE(same(r.x + r.w, r.y + r.h, r.x + r.w - 1, r.y + r.h - 1));
    }
    EXPECT_EQ(tex.pixel(dot->frame.x, dot->frame.y - 1)[3], 255);
    EXPECT_EQ(tex.pixel(0, 0)[3], 0) << "the texture's border gap beyond the ring";

    // Beside it the 2x texture: the same frames rasterised at twice the size in twice
    // their places, so the one plist serves both.
    Image hd;
    ASSERT_TRUE(Image::loadPng(out / "plist/Tiny@2x.png", hd));
    EXPECT_EQ(hd.width(), 2 * a.width);
    EXPECT_EQ(hd.height(), 2 * a.height);
    for (const char* name : {"dot.png", "half.png", "a&b.png"}) {
        SCOPED_TRACE(name);
        const PixelRect& r = a.find(name)->frame;
        const uint8_t* one = tex.pixel(r.x + r.w / 2, r.y + r.h / 2);
        const uint8_t* two = hd.pixel(2 * r.x + r.w, 2 * r.y + r.h);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(one[c], two[c], 40) << "channel " << c;
        // Its edge repeated two pixels out, the 1x ring at twice the size.
        const int y = 2 * r.y + r.h;
        EXPECT_TRUE(std::equal(hd.pixel(2 * r.x - 2, y), hd.pixel(2 * r.x - 2, y) + 4, hd.pixel(2 * r.x, y)));
    }
}

TEST(Packer, ManyFramesFillAPowerOfTwoTextureWithoutOverlap) {
    // Made by formula, so each run packs the same set. Widths run from 5 to 64 and heights from 5
    // to 49; the second entry, for i = 1, is 5 + 37 = 42 wide and 5 + 53 % 45 = 13 high.
    std::vector<PixelRect> sizes;
    for (int i = 0; i < 120; ++i)
        sizes.push_back({0, 0, 5 + (i * 37) % 60, 5 + (i * 53) % 45});
    // Both packers get the same frames, padding and limit. pack() rounds both sides to powers of
    // two, while packCompact() does so for the width only and lets the height grow in steps of
    // kCompactStep.
    MaxRectsPacker::Result pow2 = MaxRectsPacker::pack(sizes, 2, 4096);
    MaxRectsPacker::Result compact = MaxRectsPacker::packCompact(sizes, 2, 4096);
    for (const MaxRectsPacker::Result* r : {&pow2, &compact}) {
        SCOPED_TRACE(r == &pow2 ? "power of two" : "compact");
        ASSERT_TRUE(r->ok);
        // A power of two has a single bit set, so clearing its lowest bit leaves zero: 64 & 63 is
        // 0, but 96 & 95 is 64.
        EXPECT_EQ(r->width & (r->width - 1), 0);
        if (r == &pow2)
            EXPECT_EQ(r->height & (r->height - 1), 0);
        else
            EXPECT_EQ(r->height % MaxRectsPacker::kCompactStep, 0);
        // Keeps the texture from becoming a long strip: the longer side is at most twice the
        // shorter, so 512 x 256 passes and 1024 x 256 does not.
        EXPECT_LE(std::max(r->width, r->height), 2 * std::min(r->width, r->height));
        for (size_t i = 0; i < r->placed.size(); ++i) {
            // placed[i] belongs to sizes[i]. Results stay in the order of the input even if the
            // packer places the frames in another order, and callers match them by index.
            EXPECT_EQ(r->placed[i].w, sizes[i].w);
            EXPECT_LE(r->placed[i].x + r->placed[i].w + 2, r->width);
            EXPECT_LE(r->placed[i].y + r->placed[i].h + 2, r->height);
            // 120 frames make 7140 pairs, so the first bad pair stops the test instead of filling
            // the output.
            for (size_t j = i + 1; j < r->placed.size(); ++j)
                ASSERT_TRUE(gapBetween(r->placed[i], r->placed[j], 2));
        }
    }
    // The reason for the compact form: on this set its area must be strictly smaller, not just
    // equal.
    EXPECT_LT(static_cast<long>(compact.width) * compact.height, static_cast<long>(pow2.width) * pow2.height);
    // Too big for the limit: refused, not cropped.
    EXPECT_FALSE(MaxRectsPacker::pack({{0, 0, 300, 300}}, 2, 256).ok);
    // A single 300 x 300 frame cannot fit below 256 in either form, so ok must be false for both.
    EXPECT_FALSE(MaxRectsPacker::packCompact({{0, 0, 300, 300}}, 2, 256).ok);
}

// Checks the exact strings in the written plist with the game's reader, not with AtlasPlist::read,
// so that a mistake shared by the tools' writer and reader cannot hide.
TEST(Packer, WrittenPlistIsWellFormedFormat2) {
    AtlasData a;
    a.textureFileName = "T.png";
    a.width = 64;
    a.height = 32;
    AtlasFrame f;
    // The name holds characters that XML reserves. The lookup below uses the plain name, so it
    // passes only if the writer escapes them and the reader turns them back.
    f.name = "x<&>.png";
    f.frame = {2, 2, 10, 5};
    // One column is trimmed from the left, two from the right and one row from the bottom, so the
    // centres differ by 1 + 5 - 6.5 = -0.5 across and 3 - 2.5 = 0.5 up. These are the two halves
    // expected in the offset string.
    f.sourceColor = {1, 0, 10, 5};
    f.sourceW = 13;
    f.sourceH = 6;
    a.frames.push_back(f);
    std::string xml = AtlasPlist::write(a);

    // Read back by the game's own reader.
    eng::PlistValue root;
    std::string err;
    ASSERT_TRUE(eng::PlistValue::parse(xml, root, err)) << err;
    const eng::PlistValue* meta = root.get("metadata");
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->getInt("format"), 2);
    EXPECT_EQ(meta->getString("textureFileName"), "T.png");
    EXPECT_EQ(meta->getString("size"), "{64,32}");
    const eng::PlistValue* frame = root.get("frames")->get("x<&>.png");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getString("frame"), "{{2,2},{10,5}}");
    EXPECT_EQ(frame->getString("offset"), "{-0.5,0.5}");
    EXPECT_EQ(frame->getString("sourceColorRect"), "{{1,0},{10,5}}");
    EXPECT_EQ(frame->getString("sourceSize"), "{13,6}");
    // rotated has to be there as a real boolean even when it is false; a missing key or a number
    // would not do.
    EXPECT_EQ(frame->get("rotated")->type(), eng::PlistValue::Type::Bool);

    // Broken documents are refused with a reason, never half read.
    eng::ScopedLogCapture quiet;
    // The first document is cut off in the middle, the second has a key with no value and the
    // third a value with no key. Each goes into a fresh AtlasData so that no case can lean on
    // another.
    for (std::string bad :
         {xml.substr(0, xml.size() / 2), std::string("<plist><dict><key>a</key></dict></plist>"),
          std::string("<plist><dict><string>x</string></dict></plist>"), std::string("")}) {
        AtlasData out;
        EXPECT_FALSE(AtlasPlist::read(bad, "bad", out));
    }
}

TEST(Packer, AtlasesReadTheWayTheGameReadsThem) {
    // Each sheet holds one frame "f.png"; the tools must see what the frame cache will.
    auto sheet = [](int format, const std::string& frame, const std::string& meta = "") {
        // The caller gives the keys of the frame and, if needed, extra metadata keys. The rest is
        // the smallest document that has both the frames and the metadata dictionaries.
        return "<plist><dict><key>frames</key><dict><key>f.png</key><dict>" + frame +
               "</dict></dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
               "</integer>" + meta + "</dict></dict></plist>";
    };
    // The offset row works out as x = 10/2 + 2 - 4/2 = 5 and y = 8/2 + 1 - 4/2 = 3, so {5, 3} is
    // expected although the sourceColorRect in the sheet says {0, 0}. The format 3 row uses other
    // key names for the same values, and keeps the size 5 x 7 as written although the frame is
    // rotated.
    const struct {
        const char* what;
        std::string xml;
        PixelRect frame, sourceColor;
        bool rotated;
        int sourceW, sourceH;
        const char* texture;
    } cases[] = {
        // Format 1 has no rotation: a stray rotated key is not one.
        {"format 1 ignores rotated",
         sheet(1, "<key>frame</key><string>{{1,2},{8,4}}</string><key>rotated</key><true/>"
                  "<key>sourceSize</key><string>{8,4}</string>"),
         {1, 2, 8, 4},
         {0, 0, 8, 4},
         false,
         8,
         4,
         ""},
        // The trimmed rectangle comes from the offset; a disagreeing sourceColorRect is not read.
        {"trim from the offset",
         sheet(2, "<key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{2,-1}</string>"
                  "<key>sourceColorRect</key><string>{{0,0},{4,4}}</string>"
                  "<key>sourceSize</key><string>{10,8}</string>"),
         {0, 0, 4, 4},
         {5, 3, 4, 4},
         false,
         10,
         8,
         ""},
        // No sourceSize (or one smaller than the frame): the frame's own size.
        {"no source size",
         sheet(2, "<key>frame</key><string>{{3,3},{6,5}}</string>",
               "<key>realTextureFileName</key><string>R.png</string>"),
         {3, 3, 6, 5},
         {0, 0, 6, 5},
         false,
         6,
         5,
         "R.png"},
        {"format 3",
         sheet(3, "<key>textureRect</key><string>{{0,0},{5,7}}</string><key>textureRotated</key><true/>"
                  "<key>spriteSourceSize</key><string>{5,7}</string>"),
         {0, 0, 5, 7},
         {0, 0, 5, 7},
         true,
         5,
         7,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AtlasData a;
        ASSERT_TRUE(AtlasPlist::read(c.xml, c.what, a));
        ASSERT_EQ(a.frames.size(), 1u);
        const AtlasFrame& f = a.frames[0];
        // Tying the four fields compares the whole rectangle in one check, and a failure prints
        // all the numbers.
        EXPECT_EQ(std::tie(f.frame.x, f.frame.y, f.frame.w, f.frame.h),
                  std::tie(c.frame.x, c.frame.y, c.frame.w, c.frame.h));
        EXPECT_EQ(std::tie(f.sourceColor.x, f.sourceColor.y, f.sourceColor.w, f.sourceColor.h),
                  std::tie(c.sourceColor.x, c.sourceColor.y, c.sourceColor.w, c.sourceColor.h));
        EXPECT_EQ(f.rotated, c.rotated);
        EXPECT_EQ(f.sourceW, c.sourceW);
        EXPECT_EQ(f.sourceH, c.sourceH);
        EXPECT_EQ(a.textureFileName, c.texture);
    }
    // A frame the game would skip, or a format it does not know, makes the atlas broken.
    eng::ScopedLogCapture log;
    AtlasData a;
    // The width is zero, which makes the only frame unusable. The log must name that frame, and
    // the next call fails on the format number instead; both messages land in the same capture.
    EXPECT_FALSE(AtlasPlist::read(sheet(2, "<key>frame</key><string>{{0,0},{0,4}}</string>"), "empty", a));
    EXPECT_FALSE(AtlasPlist::read(sheet(4, "<key>frame</key><string>{{0,0},{4,4}}</string>"), "format", a));
    EXPECT_TRUE(log.contains("f.png"));
    EXPECT_TRUE(log.contains("unsupported format 4"));
}

TEST(Packer, RebuildsOnlyAtlasesWhoseSourcesChanged) {
    TempDir art, out;
    const char* svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";
    // The folder gives the kind and the name: atlases/A becomes plist/A, and p.jpg.svg below
    // pictures becomes p.jpg.
    art.write("atlases/A/a1.svg", svg);
    art.write("atlases/B/b1.svg", svg);
    art.write("pictures/Pic/p.jpg.svg", svg);
    CompileOptions opt;
    opt.roots = {art.str()};
    opt.outDir = out / "assets";
    // Output and stamps stay in place between the compile() calls of this test. The counts of a
    // later run depend on what the earlier ones left there, so the order of the calls matters.
    opt.stampDir = out / "stamps";
    CompileReport first = AssetCompiler::compile(opt);
    EXPECT_EQ(first.atlasesBuilt, 2);
    EXPECT_EQ(first.picturesBuilt, 1);
    art.write("atlases/B/b2.svg", svg);
    CompileReport second = AssetCompiler::compile(opt);
    // The new file touches B only. A and the picture must be counted as up to date, not silently
    // left out of the report.
    EXPECT_EQ(second.atlasesBuilt, 1);
    EXPECT_EQ(second.atlasesUpToDate, 1);
    EXPECT_EQ(second.picturesUpToDate, 1);
    AtlasData b;
    ASSERT_TRUE(AtlasPlist::readFile(out / "assets/plist/B.plist", b));
    EXPECT_NE(b.find("b2.png"), nullptr);

    // A broken source is reported and left out; the rest of its atlas is still packed.
    art.write("atlases/B/broken.svg", "<svg");
    eng::ScopedLogCapture log;
    CompileReport third = AssetCompiler::compile(opt);
    EXPECT_EQ(third.errors, 1);
    EXPECT_TRUE(log.contains("broken.svg"));
    ASSERT_TRUE(AtlasPlist::readFile(out / "assets/plist/B.plist", b));
    EXPECT_NE(b.find("b1.png"), nullptr);
    EXPECT_EQ(b.find("broken.png"), nullptr);
}

// Atlases listed on one sheet line share one texture: each keeps its own plist with
// its own frames, placed in the shared texture, and its texture name links there.
TEST(Packer, SheetMembersShareOneTextureAndKeepTheirFrames) {
    namespace fs = std::filesystem;
    TempDir art, out;
    auto svg = [](int w, int h) {
        // The rectangle fills the picture, so nothing is trimmed and the frame has the same size
        // as its source.
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
               "\"/></svg>";
    };
    art.write("atlases/A/a1.svg", svg(10, 6));
    art.write("atlases/B/b1.svg", svg(7, 9));
    art.write("armatures/hero/h1.svg", svg(12, 12));
    art.write("atlases/Alone/c1.svg", svg(4, 4));
    // act/h* matches act/hero, which comes from the armatures folder, so patterns work on output
    // names and not on source paths. The third rule takes a name that an atlas already has, so it
    // is dropped and plist/Alone stays by itself. Four atlases thus end up in two textures.
    art.write("sheets.txt", "# comment\nplist/Shared: plist/A plist/B act/h*  # trailing comment\n"
                            "no colon here\nplist/A: plist/Alone\nplist/Empty: plist/Nothing*\n");
    CompileOptions opt;
    opt.roots = {art.str()};
    opt.outDir = out / "assets";
    opt.stampDir = out / "stamps";
    eng::ScopedLogCapture log;
    CompileReport first = AssetCompiler::compile(opt);
    EXPECT_EQ(first.errors, 0);
    EXPECT_EQ(first.warnings, 3); // the line without a colon, the clashing name, the empty sheet
    EXPECT_EQ(first.atlasesBuilt, 2); // the sheet and plist/Alone

    const fs::path assets = out / "assets";
    const struct {
        const char* stem;
        const char* frame;
        int w, h;
    } members[] = {{"plist/A", "a1.png", 10, 6}, {"plist/B", "b1.png", 7, 9}, {"act/hero", "h1.png", 12, 12}};
    std::vector<PixelRect> rects;
    for (const auto& m : members) {
        SCOPED_TRACE(m.stem);
        const fs::path png = assets / (std::string(m.stem) + ".png");
        ASSERT_TRUE(fs::is_symlink(png));
        // equivalent() follows links, so this proves that the link leads to the shared texture and
        // not just that some link exists.
        EXPECT_TRUE(fs::equivalent(png, assets / "plist/Shared.png"));
        AtlasData a;
        ASSERT_TRUE(AtlasPlist::readFile((assets / (std::string(m.stem) + ".plist")).string(), a));
        // The plist still names its own texture, such as A.png, and not Shared.png: the game
        // reaches the shared file through the link alone.
        EXPECT_EQ(a.textureFileName, png.filename().string());
        ASSERT_EQ(a.frames.size(), 1u);
        EXPECT_EQ(a.frames[0].name, m.frame);
        EXPECT_EQ(std::tie(a.frames[0].sourceW, a.frames[0].sourceH), std::tie(m.w, m.h));
        // Collected across the members because each plist holds a single frame. Two members placed
        // on top of each other would look right in either plist and shows only when all are
        // compared.
        rects.push_back(a.frames[0].frame);
    }
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            EXPECT_TRUE(gapBetween(rects[i], rects[j], 2));
    EXPECT_FALSE(fs::is_symlink(assets / "plist/Alone.png"));

    // Unchanged: nothing rebuilt. A member leaving the sheet gets a texture of its own.
    EXPECT_EQ(AssetCompiler::compile(opt).atlasesBuilt, 0);
    // Replaces the old list. B was a link into the shared texture until now, so the compiler has
    // to put a real file in its place; writing through the link would change the texture that A
    // and hero still use.
    art.write("sheets.txt", "plist/Shared: plist/A act/h*\n");
    CompileReport left = AssetCompiler::compile(opt);
    EXPECT_EQ(left.atlasesBuilt, 2); // the sheet without it, and plist/B alone
    EXPECT_FALSE(fs::is_symlink(assets / "plist/B.png"));
    AtlasData b;
    ASSERT_TRUE(AtlasPlist::readFile((assets / "plist/B.plist").string(), b));
    // The 7 x 9 frame with 2 px on each side needs 11 x 13, which fits in 16 x 16. The shared
    // texture is larger, so its size left behind in the plist would show here.
    EXPECT_EQ(std::tie(b.width, b.height), std::make_tuple(16, 16));
    EXPECT_TRUE(fs::exists(assets / "plist/Shared.png"));
}
