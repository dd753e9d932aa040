// The built-in player on level 1 from a new record (the tutorial included),
// headless, as `squadline --headless --level 1 --autoplay` plays it: the whole
// battle from launch to the results, several seeds.
//
// The player record lives in a key-value store in memory (nothing is written or
// synced), so the figures are the game's and not the disk's.
//
// Prints per run and in total: simulated seconds per second of the thread's CPU time
// (goal >= 3,000x real time) and per wall second beside it, the player's own cost per
// frame (mean and p99, in us of CPU time) and its heap allocations per frame after
// the first second.
//
//   bench_autoplay [--level N] [--runs K] [--weak]

#include "BenchClock.h"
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
using benchclock::Percentile;
using benchclock::Stopwatch;
constexpr int kMaxFrames = 60 * 600;
constexpr int kWarmFrames = 60;
constexpr double kGoal = 3000.0; // x real time of CPU time

struct Run {
    int frames = 0;
    bool won = false;
    double wall = 0, cpu = 0;
    std::vector<double> playerUs;
    long allocs = 0;
    // Frames past the warm-up, the divisor for allocs. It stays 0 when a battle ends within 60
    // frames, so main tests it before dividing.
    int counted = 0;
    uint64_t plans = 0;
};

// `timed`: the player's look is timed frame by frame (two reads of the CPU clock, a
// system call each, so the run's own speed is taken in a run without them).
Run Play(int level, bool weak, uint64_t seed, bool timed) {
    Run run;
    benchsupport::Clean();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bench_autoplay_" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    eng::FileUtils::instance().setWritablePath(data.string());
    eng::KeyValueStore::setBacking(eng::KeyValueStore::Backing::Memory);
    eng::KeyValueStore::resetInstance();

    eng::Director* d = eng::Director::getInstance();
    Stopwatch whole;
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
        double lookMs = 0;
        if (timed) {
            Stopwatch look;
            player.Update();
            lookMs = look.Elapsed().cpu;
        } else {
            player.Update();
        }
        g_countAllocs = false;
        if (frame >= kWarmFrames) {
            run.allocs += g_allocs.load();
            ++run.counted;
        }
        if (timed) run.playerUs.push_back(lookMs * 1000.0);
        d->step();
    }
    const benchclock::Span spent = whole.Elapsed();
    run.wall = spent.wall / 1000.0;
    run.cpu = spent.cpu / 1000.0;
    run.frames = frame;
    run.won = player.GetResult().bWon;
    run.plans = player.GetPlans();
    benchsupport::Clean();
    app.reset();
    std::filesystem::remove_all(data);
    return run;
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
    std::printf("bench_autoplay: level %d from a new record, autoplayer %s, %d runs, headless (no drawing), "
                "the record in memory\n",
                level, weak ? "weak" : "strong", runs);
    std::printf("seed  frames  won    CPU s   wall s  x real time of CPU  (of wall)   player CPU us/frame mean  p99"
                "   plans/frame  allocs/frame\n");
    // One run first, not counted: the page cache and the allocator warm up.
    Play(level, weak, 99, false);
    double wall = 0, cpu = 0;
    long frames = 0, allocs = 0, counted = 0;
    std::vector<double> all, speeds, wallSpeeds;
    for (int s = 1; s <= runs; ++s) {
        Run r = Play(level, weak, static_cast<uint64_t>(s), false);
        r.playerUs = Play(level, weak, static_cast<uint64_t>(s), true).playerUs;
        wall += r.wall;
        cpu += r.cpu;
        frames += r.frames;
        allocs += r.allocs;
        counted += r.counted;
        all.insert(all.end(), r.playerUs.begin(), r.playerUs.end());
        speeds.push_back(r.frames / 60.0 / r.cpu);
        wallSpeeds.push_back(r.frames / 60.0 / r.wall);
        double mean = 0;
        for (double v : r.playerUs)
            mean += v;
        mean /= std::max<size_t>(1, r.playerUs.size());
        std::printf("%4d  %6d  %3s  %7.3f  %7.3f  %17.0fx  %8.0fx   %23.2f  %5.1f  %11.2f  %12.3f\n", s, r.frames,
                    r.won ? "yes" : "no", r.cpu, r.wall, r.frames / 60.0 / r.cpu, r.frames / 60.0 / r.wall, mean,
                    Percentile(r.playerUs, 0.99), static_cast<double>(r.plans) / std::max(1, r.frames),
                    r.counted ? static_cast<double>(r.allocs) / r.counted : 0.0);
    }
    double mean = 0;
    for (double v : all)
        mean += v;
    mean /= std::max<size_t>(1, all.size());
    const double speed = frames / 60.0 / cpu, median = Percentile(speeds, 0.5);
    std::printf("total: %.0fx real time of CPU time over all runs, median run %.0fx (goal >= %.0fx: %s); of wall "
                "time %.0fx, median %.0fx; player %.2f us/frame of CPU (p99 %.1f), %.3f allocs/frame\n",
                speed, median, kGoal, benchclock::Verdict(median >= kGoal), frames / 60.0 / wall,
                Percentile(wallSpeeds, 0.5), mean, Percentile(all, 0.99),
                counted ? static_cast<double>(allocs) / counted : 0.0);
    return 0;
}
