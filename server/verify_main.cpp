// squadline-verify: the ranking server's verifier process. It reads runs from
// stdin and answers each one's outcome on stdout (server/VerifyWire.h); every
// run is checked in a child of its own, so the game's process-wide state starts
// fresh, a crash costs only that run, and a run over its budget is stopped.
// With --check FILE it checks one replay file and prints the outcome.

#include "RunCheck.h"
#include "VerifyWire.h"

#include "engine/base/Log.h"

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef SQUADLINE_DEFAULT_ASSETS
#define SQUADLINE_DEFAULT_ASSETS "assets"
#endif

namespace {

struct Options {
    bool worker = false;
    bool verbose = false;
    std::string check; // a replay file
    uint64_t seed = 0;
    bool hasSeed = false;
    int score = 0;
    rank::RunLimits limits;
};

const char* kUsage =
    "Usage: squadline-verify --worker [options]\n"
    "       squadline-verify --check FILE --score N [--seed N] [options]\n"
    "The ranking server's verifier: plays an uploaded run again with the game's own\n"
    "simulation (headless, no pixels decoded) and compares its score.\n"
    "  --worker          read runs on stdin, answer on stdout (the server starts these)\n"
    "  --check FILE      check one replay; --seed defaults to the replay's own\n"
    "  --assets DIR      the built asset tree\n"
    "  --budget S        CPU seconds one run may take, fractions allowed (default 10)\n"
    "  --max-frames N    simulated frames one run may last (default 216000)\n"
    "  --verbose         keep the game's log (stderr)\n";

bool ParseNumber(const char* text, uint64_t& out) {
    const char* end = text + std::strlen(text);
    auto r = std::from_chars(text, end, out);
    return *text && r.ec == std::errc() && r.ptr == end;
}

// 0.01 to 3600 seconds, fractions allowed.
bool ParseSeconds(const char* text, double& out) {
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != 0 || !(v >= 0.01 && v <= 3600)) return false;
    out = v;
    return true;
}

bool Parse(int argc, char** argv, Options& o, std::string& error) {
    o.limits.assets = SQUADLINE_DEFAULT_ASSETS;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        const char* v = nullptr;
        uint64_t n = 0;
        if (a == "--worker") {
            o.worker = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--check" && (v = value())) {
            o.check = v;
        } else if (a == "--assets" && (v = value())) {
            o.limits.assets = v;
        } else if (a == "--seed" && (v = value()) && ParseNumber(v, o.seed)) {
            o.hasSeed = true;
        } else if (a == "--score" && (v = value()) && ParseNumber(v, n) && n <= 0x7fffffff) {
            o.score = static_cast<int>(n);
        } else if (a == "--budget" && (v = value()) && ParseSeconds(v, o.limits.cpuSeconds)) {
        } else if (a == "--max-frames" && (v = value()) && ParseNumber(v, n) && n >= 1 && n <= 0xffffffffu) {
            o.limits.maxFrames = static_cast<uint32_t>(n);
        } else {
            error = "bad option " + a;
            return false;
        }
    }
    if (o.worker == o.check.empty()) return true;
    error = "give --worker or --check FILE";
    return false;
}

// Checks one run in a forked child and returns its outcome. The child answers
// through a pipe; one that dies or overruns is an outcome too.
rank::RunOutcome CheckInChild(const rank::RunJob& job, const Options& o) {
    rank::RunOutcome out;
    int fds[2];
    if (pipe(fds) != 0) {
        out.failed = true;
        out.detail = "no pipe";
        return out;
    }
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // A hard stop a little past the budget, in case the check's own clock
        // is never looked at (a single step that never ends).
        rlim_t secs = static_cast<rlim_t>(std::ceil(o.limits.cpuSeconds)) + 2;
        rlimit cpu{secs, secs + 1};
        setrlimit(RLIMIT_CPU, &cpu);
        if (!o.verbose) eng::SetLogSink([](eng::LogLevel, const std::string&) {});
        rank::RunOutcome result = rank::CheckRun(job, o.limits);
        rank::WriteFrame(fds[1], rank::EncodeOutcome(result));
        _exit(0);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        out.failed = true;
        out.detail = "cannot fork";
        return out;
    }
    // Wall time, generously: the CPU limit is what stops a run.
    pollfd p{fds[0], POLLIN, 0};
    int waitMs = static_cast<int>(o.limits.cpuSeconds * 4000) + 10000;
    bool ready = poll(&p, 1, waitMs) > 0;
    std::string frame;
    bool answered = ready && rank::ReadFrame(fds[0], frame) && rank::DecodeOutcome(frame, out);
    close(fds[0]);
    if (!answered) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (answered) return out;
    out = rank::RunOutcome{};
    if (!ready || (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))) {
        out.refusal = rank::RunRefusal::OverBudget;
        out.detail = "stopped past its time budget";
    } else {
        out.failed = true;
        out.detail = WIFSIGNALED(status) ? "the check crashed (signal " + std::to_string(WTERMSIG(status)) + ")"
                                         : "the check ended without an answer";
    }
    return out;
}

int Worker(const Options& o) {
    // The protocol owns stdout; anything the game prints goes to stderr.
    int channel = dup(1);
    dup2(2, 1);
    // Verification yields to the server's own threads, which answer the lists.
    setpriority(PRIO_PROCESS, 0, 10);
    std::string frame;
    while (rank::ReadFrame(0, frame)) {
        rank::RunJob job;
        rank::RunOutcome out;
        if (!rank::DecodeJob(frame, job)) {
            out.failed = true;
            out.detail = "a damaged request";
        } else {
            out = CheckInChild(job, o);
        }
        if (!rank::WriteFrame(channel, rank::EncodeOutcome(out))) return 1;
    }
    return 0;
}

int CheckFile(const Options& o) {
    std::ifstream in(o.check, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "squadline-verify: cannot read %s\n", o.check.c_str());
        return 2;
    }
    rank::RunJob job;
    job.replay.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    job.claimedScore = o.score;
    job.seed = o.seed;
    if (!o.hasSeed) {
        // The replay's own seed: the header's last eight bytes before the events.
        size_t at = 8 + 2 + (job.replay.size() > 10 ? static_cast<uint8_t>(job.replay[10]) : 0) + 1 + 8 + 224;
        for (int i = 0; i < 8 && at + 8 <= job.replay.size(); ++i)
            job.seed |= static_cast<uint64_t>(static_cast<uint8_t>(job.replay[at + i])) << (8 * i);
    }
    rank::RunOutcome out = CheckInChild(job, o);
    if (out.verified)
        std::printf("verified: score %d over %u frames (%.1f simulated s) in %.3f s of CPU\n", out.score,
                    out.frames, out.frames / 60.0, out.cpuSeconds);
    else if (out.failed)
        std::printf("failed: %s\n", out.detail.c_str());
    else
        std::printf("refused: %s: %s%s%s\n", rank::RefusalKey(out.refusal), rank::DescribeRefusal(out.refusal),
                    out.detail.empty() ? "" : ": ", out.detail.c_str());
    return out.verified ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Options o;
    std::string error;
    if (argc > 1 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (!Parse(argc, argv, o, error)) {
        std::fprintf(stderr, "squadline-verify: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    return o.worker ? Worker(o) : CheckFile(o);
}
