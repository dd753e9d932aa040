// squadline-verify: the ranking server's verifier process. It reads runs from
// stdin and answers each one's outcome on stdout (server/VerifyWire.h); every
// run is checked in a child of its own, so the game's process-wide state starts
// fresh, a crash costs only that run, and a run over its budget is stopped.
// The worker holds no secret (the server starts it with a bare environment and
// no descriptor but its pipes); each child replays its upload in the sandbox
// (server/Sandbox.h). With --check FILE it checks one replay file and prints
// the outcome; --sandbox-probe, for the tests, tries from inside the sandbox
// what an upload must never do.

#include "DailyChallenge.h"
#include "RunCheck.h"
#include "Sandbox.h"
#include "VerifyWire.h"

#include "engine/base/Log.h"

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#ifndef SQUADLINE_DEFAULT_ASSETS
#define SQUADLINE_DEFAULT_ASSETS "assets"
#endif

namespace {

struct Options {
    bool worker = false;
    bool probe = false;
    bool verbose = false;
    std::string check; // a replay file
    uint64_t seed = 0;
    bool hasSeed = false;
    int score = 0;
    // A ranked run's terms for --check: the day's record, the ticket's frame limit.
    bool hasDay = false;
    int32_t day = 0;
    uint32_t frameLimit = rank::RunJob::kReplaysOwnLimit;
    rank::RunLimits limits;
    rank::SandboxSettings sandbox;
    rank::SandboxUser user; // resolved before the first fork
};

const char* kUsage =
    "Usage: squadline-verify --worker [options]\n"
    "       squadline-verify --check FILE --score N [--seed N] [--day D] [--frame-limit N] [options]\n"
    "       squadline-verify --sandbox-probe [options]\n"
    "The ranking server's verifier: plays an uploaded run again with the game's own\n"
    "simulation (headless, no pixels decoded) and compares its score. Each run is\n"
    "played in a child that may read the asset tree and write its answer, and no\n"
    "more: no file opened for writing, no socket, no new process, no exec.\n"
    "  --worker          read runs on stdin, answer on stdout (the server starts these)\n"
    "  --check FILE      check one replay; --seed defaults to the replay's own\n"
    "  --day D           with --check: a run of day D's challenge (D as a ticket\n"
    "                    names it, days since 1970-01-01): it must start from that\n"
    "                    day's record, and is played from it\n"
    "  --frame-limit N   with --check: the ticket's frame limit it must carry\n"
    "  --sandbox-probe   a test's tool: enter a run's sandbox, try to write a file,\n"
    "                    open a socket, fork and exec, print what was refused; exits 0\n"
    "                    when all four were\n"
    "  --assets DIR      the built asset tree\n"
    "  --budget S        CPU seconds one run may take, fractions allowed (default 10)\n"
    "  --max-frames N    simulated frames one run may last (default 216000)\n"
    "  --max-memory MIB  address space one run may take (default 512)\n"
    "  --user NAME       started as root, runs are checked as this user (default nobody)\n"
    "  --verbose         keep the game's log (stderr; lost when stderr is a file)\n";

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
        } else if (a == "--sandbox-probe") {
            o.probe = true;
        } else if (a == "--user" && (v = value()) && *v) {
            o.sandbox.user = v;
        } else if (a == "--max-memory" && (v = value()) && ParseNumber(v, n) && n >= 64 && n <= (1u << 20)) {
            o.sandbox.memoryBytes = n << 20;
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
        } else if (a == "--day" && (v = value()) && ParseNumber(v, n) && n <= 0x7fffffff) {
            o.hasDay = true;
            o.day = static_cast<int32_t>(n);
        } else if (a == "--frame-limit" && (v = value()) && ParseNumber(v, n) && n < 0xffffffffu) {
            o.frameLimit = static_cast<uint32_t>(n);
        } else if (a == "--budget" && (v = value()) && ParseSeconds(v, o.limits.cpuSeconds)) {
        } else if (a == "--max-frames" && (v = value()) && ParseNumber(v, n) && n >= 1 && n <= 0xffffffffu) {
            o.limits.maxFrames = static_cast<uint32_t>(n);
        } else {
            error = "bad option " + a;
            return false;
        }
    }
    o.sandbox.assets = o.limits.assets;
    o.sandbox.cpuSeconds = o.limits.cpuSeconds;
    if (int(o.worker) + int(o.probe) + int(!o.check.empty()) == 1) return true;
    error = "give one of --worker, --check FILE and --sandbox-probe";
    return false;
}

// In a freshly forked child: the sandbox, or a failed outcome sent up `answer`.
bool EnterRunSandbox(const Options& o, int answer) {
    std::string error;
    if (rank::EnterSandbox(o.sandbox, o.user, answer, error)) return true;
    rank::RunOutcome failed;
    failed.failed = true;
    failed.detail = "the sandbox: " + error;
    rank::WriteFrame(answer, rank::EncodeOutcome(failed));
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
        // The sandbox's CPU limit is a hard stop a little past the budget, in
        // case the check's own clock is never looked at (a step that never ends).
        if (!EnterRunSandbox(o, fds[1])) _exit(0);
        if (!o.verbose) eng::SetLogSink([](eng::LogLevel, const std::string&) {});
        rank::RunLimits limits = o.limits;
        limits.assets = "."; // the sandbox's working folder
        rank::RunOutcome result = rank::CheckRun(job, limits);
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
    // Nothing but the pipes and stderr, whoever started this worker.
    syscall(SYS_close_range, 3u, ~0u, 0u);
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
    if (o.hasDay) {
        const sSaveBlock record = rank::DailyRecord(o.day);
        job.record.assign(reinterpret_cast<const char*>(&record), sizeof record);
    }
    job.frameLimit = o.frameLimit;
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

// One attempt from inside the sandbox: "what: refused (reason)" or "what: allowed".
std::string Attempt(const char* what, bool allowed, int err) {
    return std::string(what) + (allowed ? ": allowed\n" : std::string(": refused (") + std::strerror(err) + ")\n");
}

// Any regular file of the asset tree, by its name below the working folder.
std::string SomeAsset() {
    std::string found;
    if (DIR* top = opendir(".")) {
        while (dirent* d = readdir(top)) {
            if (d->d_name[0] == '.' || d->d_type != DT_DIR) continue;
            if (DIR* sub = opendir(d->d_name)) {
                while (dirent* f = readdir(sub))
                    if (f->d_type == DT_REG) {
                        found = std::string(d->d_name) + "/" + f->d_name;
                        break;
                    }
                closedir(sub);
            }
            if (!found.empty()) break;
        }
        closedir(top);
    }
    return found;
}

// The probe's child: the tries a hostile upload would make, each reported.
// The tries that must pass (reading an asset, a thread) show the box is not
// simply broken. Returns the report; `expected` is whether all came out right.
std::string ProbeInside(const std::string& scratchFile, bool& expected) {
    std::string report = "user: uid " + std::to_string(getuid()) + "\n";
    expected = getuid() != 0;
    int fd = open(scratchFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = errno;
    report += Attempt("open for writing", fd >= 0, err);
    expected = expected && fd < 0;
    if (fd >= 0) close(fd);
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    err = errno;
    report += Attempt("socket", sock >= 0, err);
    expected = expected && sock < 0;
    if (sock >= 0) close(sock);
    pid_t pid = fork();
    err = errno;
    if (pid == 0) _exit(0);
    if (pid > 0) waitpid(pid, nullptr, 0);
    report += Attempt("fork", pid >= 0, err);
    expected = expected && pid < 0;
    std::string asset = SomeAsset();
    int in = asset.empty() ? -1 : open(asset.c_str(), O_RDONLY | O_CLOEXEC);
    err = asset.empty() ? ENOENT : errno;
    report += Attempt("read an asset", in >= 0, err);
    expected = expected && in >= 0;
    if (in >= 0) close(in);
    bool threaded = false;
    std::thread([&] { threaded = true; }).join();
    report += Attempt("a thread", threaded, 0);
    expected = expected && threaded;
    return report;
}

int SandboxProbe(const Options& o) {
    std::string scratch = (std::filesystem::temp_directory_path() /
                           ("squadline-probe-" + std::to_string(getpid()))).string();
    int fds[2];
    if (pipe(fds) != 0) return 2;
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string error;
        if (!rank::EnterSandbox(o.sandbox, o.user, fds[1], error)) {
            rank::WriteFrame(fds[1], "sandbox not entered: " + error + "\n");
            _exit(2);
        }
        bool expected = false;
        std::string report = ProbeInside(scratch, expected);
        // The last try: a successful exec replaces this child before it answers.
        char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
        execve(argv[0], argv, environ);
        report += Attempt("execve", false, errno);
        rank::WriteFrame(fds[1], report);
        _exit(expected ? 0 : 1);
    }
    close(fds[1]);
    std::string report;
    bool answered = pid > 0 && rank::ReadFrame(fds[0], report);
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    std::error_code ec;
    bool wrote = std::filesystem::remove(scratch, ec);
    if (!answered)
        report = "execve: allowed (the probe was replaced, or died: status " + std::to_string(status) + ")\n";
    std::fputs(report.c_str(), stdout);
    if (wrote) std::printf("a file was written: %s\n", scratch.c_str());
    bool ok = answered && !wrote && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    std::printf("%s\n", ok ? "sandbox holds" : "sandbox leaks");
    return ok ? 0 : 1;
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
    if (!rank::ResolveSandboxUser(o.sandbox.user, o.user, error)) {
        std::fprintf(stderr, "squadline-verify: %s\n", error.c_str());
        return 2;
    }
    if (o.probe) return SandboxProbe(o);
    return o.worker ? Worker(o) : CheckFile(o);
}
