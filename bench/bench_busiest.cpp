// The busiest level frame, drawn: every shipped level is played by the built-in player
// headless (nothing drawn, pictures only sized), the hero kept alive so each runs its
// whole schedule, and the frame with the most battle objects on screen is found, as the
// review shots find it. That level is played again on the same seed with pictures
// decoded, up to that frame, which is then drawn by the software renderer at 480 x 800,
// against raw SDL drawing the same pictures the fastest way and the software fill limit
// (DrawCompare.h).
//
// Prints each level's busiest frame, then for the busiest of all, beside its goals
// (thread CPU time, wall time beside): our frame p50 and p99 (goal p99 <= 4 ms), raw
// SDL's fastest, the fill limit and ours over it (goal <= 1.5).
//
//   bench_busiest [--levels A-B] [--level N --frame F] [--seed N]

#include "BenchClock.h"
#include "BenchSupport.h"
#include "DrawCompare.h"

#include "autoplay/AutoPlayer.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "replay/Replay.h"
#include "review/BusyFrame.h"
#include "shell/AppDelegate.h"
#include "shell/GameScene.h"
#include "shell/ZelFunc.h"
#include "squad/PlayerNode.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {
constexpr int kMaxFrames = 60 * 300;

struct Busiest {
    int level = 0;
    int64_t frame = -1;
    int objects = 0;
};

// Plays `level` from a new record on `seed` until the player is done or, when `stopAt`
// is not negative, until that many frames have been stepped; `observe` sees each frame.
template <class Observe>
bool Play(int level, uint64_t seed, int64_t stopAt, Observe observe) {
    benchsupport::Clean();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bench_busiest_" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    eng::FileUtils::instance().setWritablePath(data.string());
    eng::KeyValueStore::resetInstance();
    CZelFunc::SetFixedSeed(static_cast<uint32_t>(seed));
    auto app = std::make_unique<AppDelegate>(level);
    if (!app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "bench_busiest: level %d did not launch\n", level);
        return false;
    }
    CAutoPlayer player(sAutoSettings::Strong(), seed, [](const sReplayEvent& e) { GetReplay()->Inject(e); });
    eng::Director* d = eng::Director::getInstance();
    for (int64_t frame = 0; frame < kMaxFrames && !player.IsFinished() && (stopAt < 0 || frame < stopAt);
         ++frame) {
        player.Update();
        CGameScene* scene = CGameScene::GetRunning();
        if (scene && scene->GetLoadingStep() >= CGameScene::kLoadingSteps)
            if (CPlayerNode* hero = PeekPlayerNode()) hero->SetKeepAlive(true);
        d->step();
        observe(frame + 1);
    }
    if (stopAt < 0) {
        benchsupport::Clean();
        app.reset();
        std::filesystem::remove_all(data);
        return true;
    }
    // Left running for the caller to draw; the record folder goes with the process.
    app.release();
    return true;
}
} // namespace

int main(int argc, char** argv) {
    int first = 1, last = 32, level = 0;
    int64_t frame = -1;
    uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--levels" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d-%d", &first, &last) != 2) first = last = std::atoi(argv[i]);
        } else if (a == "--level" && i + 1 < argc) {
            level = std::atoi(argv[++i]);
        } else if (a == "--frame" && i + 1 < argc) {
            frame = std::atoll(argv[++i]);
        } else if (a == "--seed" && i + 1 < argc) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else {
            std::fprintf(stderr, "usage: bench_busiest [--levels A-B] [--level N --frame F] [--seed N]\n");
            return 2;
        }
    }
    if (first < 1 || last > 32 || first > last) return 2;
    eng::SetLogSink([](eng::LogLevel, const std::string&) {});
    eng::FileUtils::instance().setAssetRoot(SQUADLINE_ASSETS);
    eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);

    Busiest best;
    if (level > 0 && frame > 0) {
        best = {level, frame, 0};
    } else {
        // Headless, as the review's first run: pictures sized, not decoded.
        eng::Texture2D::setDecodePixels(false);
        std::printf("bench_busiest: levels %d-%d, strong autoplayer, seed %llu, hero kept alive\n", first, last,
                    static_cast<unsigned long long>(seed));
        for (int l = first; l <= last; ++l) {
            review::BusyFrame busy;
            Play(l, seed, -1, [&](int64_t f) { busy.Observe(f, review::CountBattleObjectsOnScreen()); });
            std::printf("  level %2d: busiest frame %6lld, %4d objects on screen\n", l,
                        static_cast<long long>(busy.Frame()), busy.Count());
            std::fflush(stdout);
            if (busy.Count() > best.objects) best = {l, busy.Frame(), busy.Count()};
        }
        if (best.frame < 0) {
            std::printf("bench_busiest: no battle object was ever on screen\n");
            return 1;
        }
    }
    // The same run again with pictures decoded, stopped on that frame.
    eng::Texture2D::setDecodePixels(true);
    int objects = 0;
    Play(best.level, seed, best.frame, [&](int64_t) { objects = review::CountBattleObjectsOnScreen(); });
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    auto soft = eng::SdlRenderer::createOffscreen(480, 800);
    if (!scene || !soft) {
        std::printf("bench_busiest: no scene or no software renderer\n");
        return 1;
    }
    const drawcompare::Figures f = drawcompare::Compare(scene, *soft);
    const double p50 = f.ours.Cpu(0.5), p99 = f.ours.Cpu(0.99), raw = f.raw.Cpu(0.5);
    std::printf("busiest level frame: level %d frame %lld, %d objects on screen, %zu quads (%zu copyable), %.0f "
                "pixels, %d batches\n",
                best.level, static_cast<long long>(best.frame), objects, f.quads, f.copies, f.pixels, f.batches);
    std::printf("  drawn (software 480x800)  CPU ours p50 %6.3f ms  p99 %6.3f ms   (goal p99 <= 4: %s)   over %zu "
                "draws\n",
                p50, p99, benchclock::Verdict(p99 <= 4.0), f.ours.Size());
    std::printf("                            wall ours p50 %6.3f ms  p99 %6.3f ms\n", f.ours.Wall(0.5),
                f.ours.Wall(0.99));
    std::printf("  raw SDL, fastest path     CPU p50 %6.3f ms   ours/raw %4.2f\n", raw, raw > 0 ? p50 / raw : 0.0);
    std::printf("  fill limit                %6.3f ms   ours/limit %4.2f   (goal <= 1.5: %s)\n", f.fillMs,
                f.fillMs > 0 ? p50 / f.fillMs : 0.0, benchclock::Verdict(f.fillMs > 0 && p50 <= 1.5 * f.fillMs));
    std::fflush(stdout);
    // The battle is left as it stands: the process ends here.
    std::_Exit(0);
}
