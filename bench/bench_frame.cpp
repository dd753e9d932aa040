// A drawn menu frame of the real game at 480 x 800 on SDL's software renderer:
// time per frame (the thread's CPU time, wall time beside), the menu drawn by us
// against raw SDL drawing the same pictures the fastest way and against the software
// fill limit (DrawCompare.h), heap allocations in a steady drawn frame (and how many
// of them the drawing makes), and resident memory against the textures' own size.
// Each figure is printed beside its goal. Then every row of the gun table as the
// weapon screens preview it, standing on the menu.

#include "BenchClock.h"
#include "DrawCompare.h"

#include "data/GameData.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/FontCache.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "shell/MenuScene.h"
#include "squad/MenuShowBullet.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unistd.h>

// new and delete both go to malloc and free here, which GCC cannot see across the
// replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_drawAllocations{0}; // those made while the scene is drawn
bool g_drawing = false;
} // namespace

// Every heap allocation of the process is counted.
void* operator new(size_t n) {
    ++g_allocations;
    if (g_drawing) ++g_drawAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t n) {
    ++g_allocations;
    if (g_drawing) ++g_drawAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

double residentMiB() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

const char* verdict(bool ok) {
    return ok ? "met" : "NOT met";
}

} // namespace

int main() {
    const std::string assets = SQUADLINE_ASSETS;
    if (!std::filesystem::exists(assets + "/plist/Public.plist")) {
        std::printf("bench_frame: no built asset tree at %s\n", assets.c_str());
        return 0;
    }
    const std::string data = "/tmp/bench_frame_" + std::to_string(getpid());
    std::filesystem::create_directories(data);
    auto& fu = eng::FileUtils::instance();
    fu.setAssetRoot(assets);
    fu.setWritablePath(data);
    eng::KeyValueStore::setApplicationName("bench");
    eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
    eng::FontCache::instance().setDefaultFont("fonts/wqy-microhei.ttc");
    // As the host runs: one renderer, pixels dropped once uploaded.
    eng::Texture2D::setKeepPixelsAfterUpload(false);

    auto renderer = eng::SdlRenderer::createOffscreen(480, 800);
    if (!renderer) return 1;
    eng::Director* d = eng::Director::getInstance();
    d->setDesignResolutionSize(480, 800);
    d->setDrawHook([&](eng::Scene* scene) {
        g_drawing = true;
        renderer->beginFrame();
        renderer->clear({0, 0, 0, 255});
        if (scene) scene->visit(*renderer, eng::Affine::identity());
        renderer->endFrame();
        g_drawing = false;
    });
    d->runWithScene(CMenuScene::GetMenuScene());
    for (int i = 0; i < 120; ++i) // staged loading, the panels' entrance
        d->step();

    // Frames stepped and drawn, the mean on both clocks in ms.
    auto timeFrames = [&](int n) {
        benchclock::Stopwatch w;
        for (int i = 0; i < n; ++i)
            d->step();
        benchclock::Span s = w.Elapsed();
        return benchclock::Span{s.wall / n, s.cpu / n};
    };
    timeFrames(30);
    const benchclock::Span ours = timeFrames(120);
    // The scene as it stands, drawn alone, against raw SDL and the fill limit.
    const drawcompare::Figures drawn = drawcompare::Compare(d->getRunningScene(), *renderer);

    timeFrames(10);
    const long before = g_allocations.load(), drawBefore = g_drawAllocations.load();
    constexpr int kSteady = 60;
    timeFrames(kSteady);
    const double allocs = static_cast<double>(g_allocations.load() - before) / kSteady;
    const double drawAllocs = static_cast<double>(g_drawAllocations.load() - drawBefore) / kSteady;

    const double textures = eng::TextureCache::instance().pixelBytes() / (1024.0 * 1024.0);
    const double rss = residentMiB();

    std::printf("bench_frame: the menu scene, drawn every frame, 480 x 800, SDL software renderer\n");
    std::printf("  drawn frame      CPU %7.2f ms (wall %7.2f)   goal <= 6 ms: %s\n", ours.cpu, ours.wall,
                verdict(ours.cpu <= 6.0));
    const double draw = drawn.ours.Cpu(0.5), raw = drawn.raw.Cpu(0.5);
    std::printf("  drawing alone    CPU ours %6.3f ms (wall %6.3f)   raw SDL fastest %6.3f ms (ours/raw %4.2f)   "
                "fill limit %6.3f ms (ours/limit %4.2f)   %zu quads, %zu copyable\n",
                draw, drawn.ours.Wall(0.5), raw, raw > 0 ? draw / raw : 0.0, drawn.fillMs,
                drawn.fillMs > 0 ? draw / drawn.fillMs : 0.0, drawn.quads, drawn.copies);
    std::printf("  heap allocations per steady drawn frame %.1f (drawing %.1f, the rest the frame's update)  "
                " goal 0: "
                "%s\n",
                allocs, drawAllocs, verdict(allocs == 0));
    std::printf("  resident %.1f MiB for %.1f MiB of textures   goal <= textures + 30 MiB: %s\n", rss,
                textures, verdict(rss <= textures + 30));

    // Each gun row's preview on the menu, once its bullets fill the screen.
    int rows = 0, worstRow = -1, overZero = 0;
    double worst = 0, worstDraw = 0;
    for (int r = 0; r < CGameData::kPlayerBulletMax; ++r) {
        const sPlayerBulletAtt& row = GetGameData()->m_PlayerBullet[r];
        CMenuShowBullet* show = CMenuShowBullet::MenuShowBullet(0, row, true);
        d->getRunningScene()->addChild(show, 50);
        show->SetPos({240.0f, 200.0f});
        // Until the first volley's bullets are gone: from then on the pools are full.
        const float flight = row.Speed > 0.0f ? 1000.0f / row.Speed : 0.0f;
        const float cycle = std::max(row.Interval, 0.0f) + CMenuShowBullet::kAimTime +
                            std::max(row.AmountSmall, 0) * std::max(row.IntervalSmall, 0.0f) + flight;
        timeFrames(std::min(60 + static_cast<int>(cycle * 60.0f), 1200));
        const long from = g_allocations.load(), drawFrom = g_drawAllocations.load();
        timeFrames(kSteady);
        const double perFrame = static_cast<double>(g_allocations.load() - from) / kSteady;
        const double drawPerFrame = static_cast<double>(g_drawAllocations.load() - drawFrom) / kSteady;
        show->removeFromParent(true);
        d->step();
        ++rows;
        if (perFrame > 0) ++overZero;
        if (perFrame > worst || worstRow < 0) {
            worst = perFrame;
            worstDraw = drawPerFrame;
            worstRow = r;
        }
    }
    if (rows > 0)
        std::printf("  weapon previews: %d gun rows, %d with allocations in a steady frame, worst row %d "
                    "(type %d) %.2f per frame (drawing %.2f)   goal 0: %s\n",
                    rows, overZero, worstRow, GetGameData()->m_PlayerBullet[worstRow].Type, worst, worstDraw,
                    verdict(overZero == 0));

    d->end();
    d->step();
    d->reset();
    std::filesystem::remove_all(data);
    return 0;
}
