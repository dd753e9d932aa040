// What checking a ranked run costs the server. Endless runs are recorded here
// as the desktop records them (the autoplayer playing, ended at the results or
// after five minutes), then:
//   - one core: each run checked in this process, CPU seconds per simulated
//     minute (goal: a typical five-minute run in at most 1 s, 300x real time);
//   - every worker busy: a pool of verifier processes (the cores less one) fed
//     from as many threads again, runs and simulated minutes checked per second.

#include "RecordRun.h"

#include "RunCheck.h"
#include "VerifierPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef SQUADLINE_VERIFY_BINARY
#define SQUADLINE_VERIFY_BINARY "squadline-verify"
#endif

namespace {

using Clock = std::chrono::steady_clock;

struct Sample {
    const char* what;
    ranktest::RecordedRun run;
    uint64_t seed;
    rank::RunJob Job() const {
        rank::RunJob job;
        job.replay = run.bytes;
        job.seed = seed;
        job.claimedScore = run.score;
        return job;
    }
};

void OneCore(const Sample& s) {
    double best = 1e9, sum = 0;
    uint32_t frames = 0;
    const char* outcome = "";
    constexpr int kRepeats = 3;
    for (int i = 0; i < kRepeats; ++i) {
        rank::RunLimits limits;
        limits.assets = SQUADLINE_ASSETS;
        limits.cpuSeconds = 600;
        rank::RunOutcome out = rank::CheckRun(s.Job(), limits);
        rank::ResetAfterCheck();
        best = std::min(best, out.cpuSeconds);
        sum += out.cpuSeconds;
        frames = out.frames;
        outcome = out.verified ? "verified" : rank::RefusalKey(out.refusal);
    }
    double minutes = frames / 3600.0;
    std::printf("one core   %-22s %6u frames (%5.2f simulated min, %s): %.3f s CPU best, %.3f mean; "
                "%.3f s per simulated minute; %.0fx real time; a 5-minute run: %.2f s (goal <= 1)\n",
                s.what, frames, minutes, outcome, best, sum / kRepeats, best / minutes, minutes * 60 / best,
                best / minutes * 5);
}

void AllBusy(const Sample& s) {
    int workers = rank::VerifierPool::DefaultWorkers();
    rank::VerifierPool pool(SQUADLINE_VERIFY_BINARY, {"--worker", "--assets", SQUADLINE_ASSETS, "--budget", "600"},
                            workers, workers);
    if (!pool.Start()) {
        std::printf("every worker busy: the verifiers did not start\n");
        return;
    }
    const int jobs = workers * 4;
    std::atomic<int> next{0}, verified{0}, refused{0};
    std::vector<double> latency(static_cast<size_t>(jobs));
    auto t0 = Clock::now();
    std::vector<std::thread> feeders;
    for (int f = 0; f < 2 * workers; ++f)
        feeders.emplace_back([&] {
            for (int j; (j = next.fetch_add(1)) < jobs;) {
                while (!pool.Reserve())
                    std::this_thread::yield();
                auto a = Clock::now();
                rank::RunOutcome out = pool.Verify(s.Job());
                latency[static_cast<size_t>(j)] = std::chrono::duration<double>(Clock::now() - a).count();
                (out.verified ? verified : refused)++;
            }
        });
    for (auto& t : feeders)
        t.join();
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    std::sort(latency.begin(), latency.end());
    double minutes = s.run.frames / 3600.0;
    std::printf("all busy   %-22s %d workers, %d runs in %.2f s: %.2f runs/s, %.1f simulated min/s; "
                "per run p50 %.3f s, max %.3f s; %d verified, %d refused\n",
                s.what, workers, jobs, secs, jobs / secs, jobs * minutes / secs, latency[latency.size() / 2],
                latency.back(), verified.load(), refused.load());
}

} // namespace

int main() {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::vector<Sample> samples;
    samples.push_back({"weak player, to death", ranktest::RecordEndlessRun(SQUADLINE_ASSETS, 41, sAutoSettings::Weak()), 41});
    samples.push_back(
        {"strong player, 5 min", ranktest::RecordEndlessRun(SQUADLINE_ASSETS, 42, sAutoSettings::Strong(), 5 * 3600), 42});
    for (const Sample& s : samples)
        std::printf("recorded   %-22s %u frames, %zu bytes, results score %d\n", s.what, s.run.frames,
                    s.run.bytes.size(), s.run.score);
    for (const Sample& s : samples)
        OneCore(s);
    AllBusy(samples[0]);
    return 0;
}
