// The built-in player on level 1 from a new record (the tutorial included),
// headless, as `squadline --headless --level 1 --autoplay` plays it: the whole
// battle from launch to the results, several seeds.
//
// Prints per run and in total: simulated seconds per wall second (goal >= 300x
// real time), frames per CPU second, the player's own cost per frame (mean and
// p99, in us) and its heap allocations per frame after the first second.
//
//   bench_autoplay [--level N] [--runs K] [--weak]

#include "BenchSupport.h"

#include "autoplay/AutoPlayer.h"
#include "data/GameData.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "record/SaveData.h"
#include "replay/Replay.h"
#include "shell/AppDelegate.h"
#include "shell/LoadPic.h"
#include "shell/ZelFunc.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <unistd.h>
#include <vector>


namespace {
using Clock = std::chrono::steady_clock;
constexpr int kMaxFrames = 60 * 600;
constexpr int kWarmFrames = 60;

double Cpu() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Run {
    int frames = 0;
    bool won = false;
    double wall = 0, cpu = 0;
    std::vector<double> playerUs;
    long allocs = 0;
    int counted = 0;
    uint64_t plans = 0;
};

Run Play(int level, bool weak, uint64_t seed) {
    Run run;
    benchsupport::Clean();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bench_autoplay_" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    eng::FileUtils::instance().setWritablePath(data.string());
    eng::KeyValueStore::resetInstance();

    eng::Director* d = eng::Director::getInstance();
    auto wall0 = Clock::now();
    double cpu0 = Cpu();
    CZelFunc::SetFixedSeed(static_cast<uint32_t>(seed));
    auto app = std::make_unique<AppDelegate>(level);
    if (!app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "bench_autoplay: level %d did not launch\n", level);
        return run;
    }
    CAutoPlayer player(weak ? sAutoSettings::Weak() : sAutoSettings::Strong(), seed,
                       [](const sReplayEvent& e) { GetReplay()->Inject(e); });
    run.playerUs.reserve(kMaxFrames);
    int frame = 0;
    for (; frame < kMaxFrames && !player.IsFinished(); ++frame) {
        g_allocs = 0;
        g_countAllocs = frame >= kWarmFrames;
        auto a = Clock::now();
        player.Update();
        auto b = Clock::now();
        g_countAllocs = false;
        if (frame >= kWarmFrames) {
            run.allocs += g_allocs.load();
            ++run.counted;
        }
        run.playerUs.push_back(std::chrono::duration<double, std::micro>(b - a).count());
        d->step();
    }
    run.wall = std::chrono::duration<double>(Clock::now() - wall0).count();
    run.cpu = Cpu() - cpu0;
    run.frames = frame;
    run.won = player.GetResult().bWon;
    run.plans = player.GetPlans();
    benchsupport::Clean();
    app.reset();
    std::filesystem::remove_all(data);
    return run;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}
} // namespace

int main(int argc, char** argv) {
    int level = 1, runs = 5;
    bool weak = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--level" && i + 1 < argc)
            level = std::atoi(argv[++i]);
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--weak")
            weak = true;
        else {
            std::fprintf(stderr, "usage: bench_autoplay [--level N] [--runs K] [--weak]\n");
            return 2;
        }
    }
    if (level < 0 || level > 32) return 2;
    eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    eng::FileUtils::instance().setAssetRoot(SQUADLINE_ASSETS);
    eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
    // Nothing is drawn: as the host's headless run, pictures are sized, not decoded.
    eng::Texture2D::setDecodePixels(false);
    std::printf("bench_autoplay: level %d from a new record, autoplayer %s, %d runs, headless (no drawing)\n",
                level, weak ? "weak" : "strong", runs);
    std::printf("seed  frames  won   wall s  x real time  frames/CPU s   player us/frame mean  p99   plans/frame"
                "  allocs/frame\n");
    // One run first, not counted: the page cache and the allocator warm up.
    Play(level, weak, 99);
    double wall = 0, cpu = 0;
    long frames = 0, allocs = 0, counted = 0;
    std::vector<double> all, speeds;
    for (int s = 1; s <= runs; ++s) {
        Run r = Play(level, weak, static_cast<uint64_t>(s));
        wall += r.wall;
        cpu += r.cpu;
        frames += r.frames;
        allocs += r.allocs;
        counted += r.counted;
        all.insert(all.end(), r.playerUs.begin(), r.playerUs.end());
        speeds.push_back(r.frames / 60.0 / r.wall);
        double mean = 0;
        for (double v : r.playerUs)
            mean += v;
        mean /= std::max<size_t>(1, r.playerUs.size());
        std::printf("%4d  %6d  %3s  %7.3f  %10.0fx  %12.0f   %20.2f  %5.1f  %11.2f  %12.3f\n", s, r.frames,
                    r.won ? "yes" : "no", r.wall, r.frames / 60.0 / r.wall, r.frames / r.cpu, mean,
                    Percentile(r.playerUs, 0.99), static_cast<double>(r.plans) / std::max(1, r.frames),
                    r.counted ? static_cast<double>(r.allocs) / r.counted : 0.0);
    }
    double mean = 0;
    for (double v : all)
        mean += v;
    mean /= std::max<size_t>(1, all.size());
    double speed = frames / 60.0 / wall, median = Percentile(speeds, 0.5);
    std::printf("total: %.0fx real time over all runs, median run %.0fx (goal >= 300x: %s), %.0f frames per CPU "
                "second, player %.2f us/frame (p99 %.1f), %.3f allocs/frame\n",
                speed, median, median >= 300 ? "met" : "NOT met", frames / cpu, mean, Percentile(all, 0.99),
                counted ? static_cast<double>(allocs) / counted : 0.0);
    return 0;
}
