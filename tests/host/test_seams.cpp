// The picture at every window size, through the real software renderer (the program
// run headless draws into an off-screen target, as a window's would): no row or
// column comes out darker than both its neighbours where the same frame at scale 1
// (at 2 for the high-density pictures) has nothing that dark near it. Pieces of one picture that meet between pixels
// left such lines (panels, the tutorial overlay, the ground).

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <string>
#include <vector>

namespace {

struct Gray {
    int w = 0, h = 0;
    std::vector<float> v;
    float at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
};

bool LoadGray(const std::string& path, Gray& out) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return false;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return false;
    out.w = s->w;
    out.h = s->h;
    out.v.resize(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int x = 0; x < s->w; ++x)
            out.v[static_cast<size_t>(y) * s->w + x] = (row[x * 4] + row[x * 4 + 1] + row[x * 4 + 2]) / 3.0f;
    }
    SDL_FreeSurface(s);
    return true;
}

// A pixel drawn from the art by any filtering is a mix of the art's pixels within a
// pixel and a half of it; darker than all of those by a margin, and darker than both
// neighbours across the line, it shows something that is not in the picture.
constexpr float kMargin = 16;
// Pixels of one row or column that must be wrong for it to count as a seam (a seam
// runs along a whole edge; a few stray pixels come from sprites rounded apart).
constexpr int kSeamPixels = 24;

struct Seam {
    bool row;
    int index, pixels;
};

std::vector<Seam> FindSeams(const Gray& shot, const Gray& one) {
    const float s = static_cast<float>(shot.w) / one.w;
    // The darkest art pixel in each 5 x 5 neighbourhood of the scale-1 frame (text is
    // drawn afresh at each size, its strokes a little apart from the scaled ones).
    Gray low = one;
    for (int y = 0; y < one.h; ++y)
        for (int x = 0; x < one.w; ++x) {
            float m = one.at(x, y);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int xx = std::clamp(x + dx, 0, one.w - 1), yy = std::clamp(y + dy, 0, one.h - 1);
                    m = std::min(m, one.at(xx, yy));
                }
            low.v[static_cast<size_t>(y) * one.w + x] = m;
        }
    auto artFloor = [&](int x, int y) {
        float m = 1e9f;
        for (float dy : {-0.5f, 0.5f})
            for (float dx : {-0.5f, 0.5f}) {
                const int sx = std::clamp(static_cast<int>(std::floor((x + 0.5f) / s + dx)), 0, one.w - 1);
                const int sy = std::clamp(static_cast<int>(std::floor((y + 0.5f) / s + dy)), 0, one.h - 1);
                m = std::min(m, low.at(sx, sy));
            }
        return m;
    };
    std::vector<int> rows(shot.h, 0), cols(shot.w, 0);
    for (int y = 1; y + 1 < shot.h; ++y)
        for (int x = 1; x + 1 < shot.w; ++x) {
            const float p = shot.at(x, y);
            if (artFloor(x, y) - p <= kMargin) continue;
            if (std::min(shot.at(x, y - 1), shot.at(x, y + 1)) - p > kMargin) ++rows[y];
            if (std::min(shot.at(x - 1, y), shot.at(x + 1, y)) - p > kMargin) ++cols[x];
        }
    std::vector<Seam> out;
    for (int y = 0; y < shot.h; ++y)
        if (rows[y] >= kSeamPixels) out.push_back({true, y, rows[y]});
    for (int x = 0; x < shot.w; ++x)
        if (cols[x] >= kSeamPixels) out.push_back({false, x, cols[x]});
    return out;
}

struct Scene {
    const char* name;
    std::vector<std::string> args;
};

} // namespace

TEST(Picture, NoSeamAtAnyScale) {
    ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    testsupport::TempDir dir;
    const std::vector<Scene> scenes = {
        // The first thing a new player sees: the announcement over the start screen.
        {"start", {"--frames", "200"}},
        {"level-map", {"--layout", "ui/xuanguan.ExportJson", "--frames", "2"}},
        {"hero", {"--layout", "ui/zhujue.ExportJson", "--frames", "2"}},
        {"results", {"--layout", "ui/jiesuan.ExportJson", "--frames", "2"}},
        // Battles on two grounds, and the tutorial's overlay over the first, waiting
        // for the first-aid button to be pressed.
        {"battle-1", {"--level", "1", "--autoplay", "--frames", "400"}},
        {"tutorial", {"--level", "1", "--frames", "900"}},
        {"battle-13", {"--level", "13", "--autoplay", "--frames", "600"}},
    };
    const char* const kScales[] = {"0.5", "0.75", "1.2", "1.33", "1.5", "2", "2.25", "3"}; // [5] 2, [7] 3
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        auto shoot = [&](const std::string& scale) {
            std::vector<std::string> args = {"--headless", "--scale", scale, "--seed", "5", "--assets",
                                             SQUADLINE_ASSETS, "--data-dir",
                                             dir.file(std::string(scene.name) + "-" + scale)};
            args.insert(args.end(), scene.args.begin(), scene.args.end());
            const std::string png = dir.file(std::string(scene.name) + "-" + scale + ".png");
            args.insert(args.end(), {"--screenshot", png});
            testsupport::ProgramRun r = testsupport::RunHost(args);
            return r.exited && r.code == 0 ? png : "failed: " + r.output;
        };
        std::vector<std::future<std::string>> runs;
        for (const char* s : kScales)
            runs.push_back(std::async(std::launch::async, shoot, s));
        auto one = std::async(std::launch::async, shoot, "1");
        std::vector<std::string> pngs;
        for (auto& f : runs)
            pngs.push_back(f.get());
        // From 1.5 on the pictures are the sharper 2x ones: their art is the frame at 2
        // (and, for 2 itself, at 3).
        Gray art1, art2, art3;
        ASSERT_TRUE(LoadGray(one.get(), art1));
        ASSERT_TRUE(LoadGray(pngs[5], art2)) << pngs[5];
        ASSERT_TRUE(LoadGray(pngs[7], art3)) << pngs[7];
        for (size_t i = 0; i < pngs.size(); ++i) {
            SCOPED_TRACE(std::string("scale ") + kScales[i]);
            Gray shot;
            ASSERT_TRUE(LoadGray(pngs[i], shot)) << pngs[i];
            const float s = std::stof(kScales[i]);
            EXPECT_EQ(shot.w, static_cast<int>(std::lround(480 * s)));
            const Gray& art = s < 1.5f ? art1 : s == 2.0f ? art3 : art2;
            std::string found;
            for (const Seam& seam : FindSeams(shot, art))
                found += std::string(seam.row ? " row " : " column ") + std::to_string(seam.index) + " (" +
                         std::to_string(seam.pixels) + " px)";
            EXPECT_TRUE(found.empty()) << "seams:" << found;
        }
    }
}

TEST(Picture, SeamFinderSeesAGapAndNotTheArtsOwnLines) {
    // A flat panel with a one-pixel dark row at `row` and, where asked, a dark column.
    auto panel = [](int w, int h, int row, float rowGray, int column) {
        Gray g;
        g.w = w;
        g.h = h;
        g.v.assign(static_cast<size_t>(w) * h, 180.0f);
        for (int x = 0; x < w; ++x)
            g.v[static_cast<size_t>(row) * w + x] = rowGray;
        for (int y = 0; column >= 0 && y < h; ++y)
            g.v[static_cast<size_t>(y) * w + column] = 30;
        return g;
    };
    // The art has a line of its own at row 10. At 1.5 that line is drawn where it
    // belongs, and a gap of one dark column is where two halves of the panel missed
    // each other.
    const Gray one = panel(48, 40, 10, 20, -1);
    const Gray shot = panel(72, 60, 15, 25, 36);
    std::vector<Seam> seams = FindSeams(shot, one);
    ASSERT_EQ(seams.size(), 1u);
    EXPECT_FALSE(seams[0].row);
    EXPECT_EQ(seams[0].index, 36);
}
