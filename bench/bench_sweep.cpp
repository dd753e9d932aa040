// The 32 shipped levels played by the autoplayer, headless, one after another,
// each from a new record. The hero is kept alive so every level runs its whole
// schedule, boss included; the autoplayer still dodges, collects and taps.
//
// Prints per level: battle frames, logic frame p50 / p99 (Director::step on the
// null renderer, in the thread's CPU time; goal p99 <= 0.5 ms at the worst level)
// and heap allocations per
// battle frame (mean, and the share of frames with none: frames that spawn a row
// or fire create nodes, the rest should allocate nothing), and apart from those
// the autoplayer's own allocations in its look before each step. With --draw-all every
// frame is also drawn off-screen by the software renderer through the Director's
// draw hook, as the host's --headless --draw-all does: battle frame p50 and
// batches per frame (the mean, and the most in one frame).
//
//   bench_sweep [--draw-all] [--levels A-B] [--weak] [--seed N] [--mortal]

#include "BenchSupport.h"

#include "autoplay/AutoPlayer.h"
#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "record/SaveData.h"
#include "replay/Replay.h"
#include "shell/AppDelegate.h"
#include "shell/GameScene.h"
#include "shell/LoadPic.h"
#include "shell/ZelFunc.h"
#include "squad/PlayerNode.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>


namespace {
// A level runs well under four minutes; this only bounds a run that never ends.
constexpr int kMaxFrames = 60 * 300;
// The first battle frames build the field; they are not steady.
constexpr int kWarmFrames = 120;

// The thread's CPU time: on a shared machine a frame the kernel preempts would
// otherwise show the time slice it waited (about 4 ms) in the p99.
double CpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

struct Options {
    int first = 1, last = 32;
    bool drawAll = false;
    bool weak = false;
    bool mortal = false;
    uint64_t seed = 1;
};

struct LevelFigures {
    int level = 0;
    int frames = 0;
    bool won = false;
    int stars = 0;
    double p50 = 0, p99 = 0, worst = 0;
    double allocsPerFrame = 0;
    double playerAllocsPerFrame = 0; // in the autoplayer's own look before each step
    double framesWithout = 0; // share of battle frames that allocated nothing
    double drawnP50 = 0;
    double batches = 0;
    int mostBatches = 0;
};

LevelFigures PlayLevel(int level, const Options& opt, eng::SdlRenderer* renderer) {
    LevelFigures fig;
    fig.level = level;
    benchsupport::Clean();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() /
        ("bench_sweep_" + std::to_string(getpid()) + "_" + std::to_string(level));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    eng::FileUtils::instance().setWritablePath(data.string());
    eng::KeyValueStore::resetInstance();

    eng::Director* d = eng::Director::getInstance();
    int drawCalls = 0;
    if (renderer)
        d->setDrawHook([&](eng::Scene* scene) {
            renderer->beginFrame();
            renderer->clear({0, 0, 0, 255});
            if (scene) scene->visit(*renderer, eng::Affine::identity());
            renderer->endFrame();
            drawCalls = renderer->lastFrameStats().drawCalls;
        });
    CZelFunc::SetFixedSeed(opt.seed);
    auto app = std::make_unique<AppDelegate>(level);
    if (!app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "bench_sweep: level %d did not launch\n", level);
        return fig;
    }
    CAutoPlayer player(opt.weak ? sAutoSettings::Weak() : sAutoSettings::Strong(), opt.seed,
                       [](const sReplayEvent& e) { GetReplay()->Inject(e); });

    std::vector<double> logic, drawn;
    logic.reserve(kMaxFrames);
    long allocs = 0, playerAllocs = 0;
    int quiet = 0, counted = 0;
    int battleFrames = 0;
    double batchSum = 0;
    for (int i = 0; i < kMaxFrames && !player.IsFinished(); ++i) {
        CGameScene* before = CGameScene::GetRunning();
        g_allocs = 0;
        g_countAllocs = before && before->GetLoadingStep() >= CGameScene::kLoadingSteps;
        player.Update();
        g_countAllocs = false;
        const long looked = g_allocs.load();
        CGameScene* scene = CGameScene::GetRunning();
        const bool inBattle = scene && scene->GetLoadingStep() >= CGameScene::kLoadingSteps;
        if (inBattle && !opt.mortal)
            if (CPlayerNode* hero = PeekPlayerNode()) hero->SetKeepAlive(true);
        g_allocs = 0;
        g_countAllocs = inBattle;
        double a = CpuMs();
        d->step();
        double ms = CpuMs() - a;
        g_countAllocs = false;
        if (!inBattle) continue;
        ++battleFrames;
        (renderer ? drawn : logic).push_back(ms);
        if (renderer) {
            batchSum += drawCalls;
            fig.mostBatches = std::max(fig.mostBatches, drawCalls);
        }
        if (battleFrames > kWarmFrames) {
            ++counted;
            allocs += g_allocs.load();
            playerAllocs += looked;
            if (g_allocs.load() == 0) ++quiet;
        }
    }
    const sAutoResult& r = player.GetResult();
    fig.frames = battleFrames;
    fig.won = r.bWon;
    fig.stars = r.nStars;
    if (!logic.empty()) {
        fig.p50 = Percentile(logic, 0.5);
        fig.p99 = Percentile(logic, 0.99);
        fig.worst = *std::max_element(logic.begin(), logic.end());
    }
    if (!drawn.empty()) {
        fig.drawnP50 = Percentile(drawn, 0.5);
        fig.batches = batchSum / static_cast<double>(drawn.size());
    }
    if (counted > 0) {
        fig.allocsPerFrame = static_cast<double>(allocs) / counted;
        fig.playerAllocsPerFrame = static_cast<double>(playerAllocs) / counted;
        fig.framesWithout = static_cast<double>(quiet) / counted;
    }
    d->setDrawHook(nullptr);
    benchsupport::Clean();
    app.reset();
    std::filesystem::remove_all(data);
    return fig;
}

bool ParseArgs(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--draw-all") {
            opt.drawAll = true;
        } else if (a == "--weak") {
            opt.weak = true;
        } else if (a == "--mortal") {
            opt.mortal = true;
        } else if (a == "--levels" && i + 1 < argc) {
            int lo = 0, hi = 0;
            std::string v = argv[++i];
            if (std::sscanf(v.c_str(), "%d-%d", &lo, &hi) == 2) {
            } else if (std::sscanf(v.c_str(), "%d", &lo) == 1) {
                hi = lo;
            }
            if (lo < 1 || hi > 32 || lo > hi) return false;
            opt.first = lo;
            opt.last = hi;
        } else if (a == "--seed" && i + 1 < argc) {
            opt.seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!ParseArgs(argc, argv, opt)) {
        std::fprintf(stderr, "usage: bench_sweep [--draw-all] [--levels A-B] [--weak] [--seed N] [--mortal]\n");
        return 2;
    }
    eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    eng::FileUtils::instance().setAssetRoot(SQUADLINE_ASSETS);
    eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
    std::unique_ptr<eng::SdlRenderer> renderer;
    // Without drawing, pictures are sized from their headers, as the host's headless run does.
    eng::Texture2D::setDecodePixels(opt.drawAll);
    if (opt.drawAll) {
        renderer = eng::SdlRenderer::createOffscreen(480, 800);
        if (!renderer) {
            std::fprintf(stderr, "bench_sweep: no software renderer\n");
            return 1;
        }
    }
    std::printf("bench_sweep: levels %d-%d, autoplayer %s, seed %llu, each from a new record%s%s\n", opt.first,
                opt.last, opt.weak ? "weak" : "strong", static_cast<unsigned long long>(opt.seed),
                opt.mortal ? "" : ", hero kept alive", opt.drawAll ? ", every frame drawn (software)" : "");
    if (opt.drawAll)
        std::printf("level  frames  won stars   drawn frame p50   batches/frame   most\n");
    else
        std::printf("level  frames  won stars   logic p50 ms  p99 ms  worst ms   allocs/frame  frames w/o alloc"
                    "  player allocs/frame\n");
    std::vector<LevelFigures> all;
    for (int level = opt.first; level <= opt.last; ++level) {
        LevelFigures f = PlayLevel(level, opt, renderer.get());
        all.push_back(f);
        if (opt.drawAll)
            std::printf("%5d  %6d  %3s %5d   %10.3f ms   %13.1f   %4d\n", f.level, f.frames, f.won ? "yes" : "no", f.stars,
                        f.drawnP50, f.batches, f.mostBatches);
        else
            std::printf("%5d  %6d  %3s %5d   %12.3f  %6.3f  %8.3f   %12.2f  %15.0f%%  %19.3f\n", f.level,
                        f.frames, f.won ? "yes" : "no", f.stars, f.p50, f.p99, f.worst, f.allocsPerFrame,
                        100.0 * f.framesWithout, f.playerAllocsPerFrame);
        std::fflush(stdout);
    }
    if (!opt.drawAll && !all.empty()) {
        auto worst = std::max_element(all.begin(), all.end(),
                                      [](const LevelFigures& a, const LevelFigures& b) { return a.p99 < b.p99; });
        double allocs = 0, playerAllocs = 0;
        for (const LevelFigures& f : all) {
            allocs += f.allocsPerFrame;
            playerAllocs += f.playerAllocsPerFrame;
        }
        std::printf("worst level %d: logic p99 %.3f ms (goal <= 0.5)%s; allocations per battle frame over the "
                    "sweep %.2f, of them %.3f in the autoplayer's look\n",
                    worst->level, worst->p99, worst->p99 <= 0.5 ? "" : "  MISSED", allocs / all.size(),
                    playerAllocs / all.size());
    }
    DestroySaveData();
    return 0;
}
