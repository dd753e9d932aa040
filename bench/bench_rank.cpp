// Load test of the ranking server on loopback, for each store: 64 concurrent
// keep-alive clients (TCP_NODELAY) over 2,048 device ids, uploads alone, lists
// alone, then 20,000 of both mixed; throughput, p50/p99 latency and errors, and
// for Redis the share of request time spent in Redis round trips. Then the
// lists and the mix again while ranked runs flood the server's verifiers (every
// verifier busy, the rest turned away with 429). Then the server binary is
// killed with SIGKILL in the middle of a run of uploads, restarted on the same
// store, and every acknowledged upload is looked for.

#include "RankTestServer.h"
#include "RecordRun.h"

#include "VerifierPool.h"

#include <algorithm>
#include <cstdlib>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

#ifndef SQUADLINE_RANK_BINARY
#define SQUADLINE_RANK_BINARY "squadline-rank"
#endif

namespace {

using Clock = std::chrono::steady_clock;
// RANK_BENCH_CLIENTS overrides, for looking into the figures.
const int kClients = std::getenv("RANK_BENCH_CLIENTS") ? std::atoi(std::getenv("RANK_BENCH_CLIENTS")) : 64;
constexpr int kDevices = 2048;

struct Sample {
    bool upload;
    double micros;
};

struct RunResult {
    std::vector<Sample> samples;
    int errors = 0;
    double seconds = 0;
};

std::string UploadQuery(int device, int score) {
    return "/varkoth?type=2&mac=dev" + std::to_string(device) + "&name=p" + std::to_string(device) +
           "&face=" + std::to_string(device % 5) + "&score=" + std::to_string(score);
}

// `total` requests shared by kClients threads; uploadShare of them uploads.
RunResult Run(int port, int total, double uploadShare, uint32_t seed) {
    RunResult r;
    std::mutex m;
    std::atomic<int> next{0};
    auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client cli("127.0.0.1", port);
            cli.set_keep_alive(true);
            cli.set_tcp_nodelay(true);
            cli.set_url_encode(false);
            cli.set_connection_timeout(3);
            cli.set_read_timeout(10);
            std::mt19937 rng(seed * 131 + c);
            std::vector<Sample> mine;
            int errors = 0;
            while (next.fetch_add(1) < total) {
                int device = static_cast<int>(rng() % kDevices);
                bool upload = std::uniform_real_distribution<double>(0, 1)(rng) < uploadShare;
                std::string path = upload ? UploadQuery(device, static_cast<int>(rng() % 1000000))
                                          : "/varkoth?type=1&mac=dev" + std::to_string(device);
                auto s = Clock::now();
                auto res = cli.Get(path);
                double us = std::chrono::duration<double, std::micro>(Clock::now() - s).count();
                if (!res || res->status != 200) ++errors;
                mine.push_back({upload, us});
            }
            std::lock_guard<std::mutex> lock(m);
            r.samples.insert(r.samples.end(), mine.begin(), mine.end());
            r.errors += errors;
        });
    for (auto& t : threads)
        t.join();
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return r;
}

double Percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

void Report(const char* store, const char* phase, const RunResult& r) {
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<double> lat;
        for (const Sample& s : r.samples)
            if (s.upload == (kind == 1)) lat.push_back(s.micros);
        if (lat.empty()) continue;
        size_t n = lat.size();
        double p50 = Percentile(lat, 0.50), p99 = Percentile(lat, 0.99), top = Percentile(lat, 1.0);
        std::printf(
            "%-7s %-8s %-7s %6zu req in %.3f s  %8.0f req/s  p50 %6.3f ms  p99 %6.3f ms  max %7.3f ms\n",
            store, phase, kind ? "uploads" : "lists", n, r.seconds, static_cast<double>(n) / r.seconds,
            p50 / 1000, p99 / 1000, top / 1000);
    }
    std::printf("%-7s %-8s errors: %d\n", store, phase, r.errors);
}

void LoadTest(ranktest::StoreKind kind) {
    const char* name = kind == ranktest::StoreKind::Sqlite ? "SQLite" : "Redis";
    ranktest::TestServer srv(kind, 1000000000, kClients + 8);
    if (!srv.Ok()) {
        std::printf("%s: the store or the server did not start\n", name);
        return;
    }
    // The ladder exists before anything is measured.
    Run(srv.Port(), kDevices, 1.0, 1);
    auto timed = [&](const char* phase, int total, double share, uint32_t seed) {
        uint64_t h0 = srv.HandleNanos(), n0 = srv.Requests();
        Report(name, phase, Run(srv.Port(), total, share, seed));
        std::printf("%-7s %-8s server time per request: %.1f us\n", name, phase,
                    static_cast<double>(srv.HandleNanos() - h0) / 1000.0 /
                        static_cast<double>(std::max<uint64_t>(1, srv.Requests() - n0)));
    };
    timed("uploads", 10000, 1.0, 2);
    timed("lists", 10000, 0.0, 3);
    rank::RedisStore* redis = dynamic_cast<rank::RedisStore*>(&srv.Store());
    uint64_t redisBefore = redis ? redis->RoundTripNanos() : 0;
    uint64_t handleBefore = srv.HandleNanos();
    Report(name, "mixed", Run(srv.Port(), 20000, 0.5, 4));
    if (redis) {
        double share = static_cast<double>(redis->RoundTripNanos() - redisBefore) /
                       static_cast<double>(std::max<uint64_t>(1, srv.HandleNanos() - handleBefore));
        std::printf("%-7s mixed    time in Redis round trips: %.0f%% of the time spent answering\n", name,
                    share * 100);
    }
}

// Lists while ranked runs keep every verifier busy: two senders per verifier,
// each sending the same recorded run again with a fresh ticket as soon as the
// last one is answered.
void LoadWithRuns(ranktest::StoreKind kind) {
    const char* name = kind == ranktest::StoreKind::Sqlite ? "SQLite" : "Redis";
    ranktest::RecordedRun run = ranktest::RecordEndlessRun(SQUADLINE_ASSETS, 43, sAutoSettings::Weak());
    if (run.score < 0) {
        std::printf("%s runs: the recorded run never reached its results\n", name);
        return;
    }
    int workers = rank::VerifierPool::DefaultWorkers();
    rank::VerifierPool pool(SQUADLINE_VERIFY_BINARY, {"--worker", "--assets", SQUADLINE_ASSETS}, workers,
                            2 * workers);
    rank::TicketSigner signer;
    signer.SetSecret("the load test's own secret");
    rank::RunSettings runs;
    runs.signer = &signer;
    runs.verifier = &pool;
    if (!pool.Start()) {
        std::printf("%s runs: the verifiers did not start\n", name);
        return;
    }
    ranktest::TestServer srv(kind, 1000000000, kClients + 4 * workers + 8, &runs);
    if (!srv.Ok()) {
        std::printf("%s runs: the store or the server did not start\n", name);
        return;
    }
    Run(srv.Port(), kDevices, 1.0, 1);
    std::atomic<bool> stop{false};
    std::atomic<int> verified{0}, busy{0}, other{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 4 * workers; ++t)
        senders.emplace_back([&, t] {
            httplib::Client cli("127.0.0.1", srv.Port());
            cli.set_keep_alive(true);
            cli.set_url_encode(false);
            cli.set_read_timeout(60);
            std::string mac = "runner" + std::to_string(t);
            while (!stop) {
                std::string token;
                signer.IssueForSeed(mac, static_cast<int64_t>(std::time(nullptr)), 600, 43, token);
                auto res = cli.Post("/run?mac=" + mac + "&name=r" + std::to_string(t) +
                                        "&face=0&score=" + std::to_string(run.score) + "&ticket=" + token,
                                    run.bytes, "application/octet-stream");
                int status = res ? res->status : 0;
                (status == 200 ? verified : status == 429 ? busy : other)++;
                if (status == 429) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    // Every verifier at work before the lists are measured.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    auto t0 = Clock::now();
    Report(name, "lists+runs", Run(srv.Port(), 20000, 0.0, 7));
    Report(name, "mixed+runs", Run(srv.Port(), 20000, 0.5, 8));
    double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    stop = true;
    for (auto& t : senders)
        t.join();
    std::printf("%-7s runs     %d verifiers: %d runs verified (%.1f/s), %d turned away busy (429), %d other "
                "answers, during %.2f s of lists (goal: lists >= 10k/s, p99 <= 10 ms)\n",
                name, workers, verified.load(), verified.load() / secs, busy.load(), other.load(), secs);
}

// The server binary as a child, its port read from its start-up line.
struct Child {
    pid_t pid = -1;
    int port = 0;
};

Child StartBinary(const std::vector<std::string>& extra) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        std::vector<std::string> args = {SQUADLINE_RANK_BINARY, "--port", "0", "--rate-limit", "0",
                                         "--verifiers", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    std::string line;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n')
        line += ch;
    close(fds[0]);
    size_t at = line.find("127.0.0.1:");
    if (at != std::string::npos) c.port = std::atoi(line.c_str() + at + 10);
    return c;
}

void KillTest(const char* name, const std::vector<std::string>& storeArgs) {
    Child c = StartBinary(storeArgs);
    if (c.port == 0) {
        std::printf("%s kill test: the server did not start\n", name);
        return;
    }
    constexpr int kWriters = 16, kPerWriter = 32; // each writer owns its devices
    std::vector<int> acked(kWriters * kPerWriter, -1);
    std::atomic<int> ackCount{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            httplib::Client cli("127.0.0.1", c.port);
            cli.set_keep_alive(true);
            cli.set_tcp_nodelay(true);
            cli.set_url_encode(false);
            cli.set_connection_timeout(1);
            cli.set_read_timeout(2);
            // Rising scores: an acknowledged score is the device's best from then on.
            for (int round = 1; round < 100000 && !stop; ++round)
                for (int d = 0; d < kPerWriter && !stop; ++d) {
                    int device = w * kPerWriter + d;
                    auto res = cli.Get(UploadQuery(100000 + device, round));
                    if (!res) {
                        stop = true;
                        break;
                    }
                    if (res->status == 200) {
                        acked[device] = round;
                        ++ackCount;
                    }
                }
        });
    // Bounded: a server that stops answering ends the wait too.
    for (auto until = Clock::now() + std::chrono::seconds(30);
         ackCount < 4000 && !stop && Clock::now() < until;)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(c.pid, SIGKILL);
    waitpid(c.pid, nullptr, 0);
    stop = true;
    for (auto& t : writers)
        t.join();
    Child again = StartBinary(storeArgs);
    if (again.port == 0) {
        std::printf("%s kill test: the server did not restart\n", name);
        return;
    }
    httplib::Client cli("127.0.0.1", again.port);
    cli.set_url_encode(false);
    int lost = 0, checked = 0;
    for (size_t device = 0; device < acked.size(); ++device) {
        if (acked[device] < 0) continue;
        ++checked;
        auto res = cli.Get("/varkoth?type=1&mac=dev" + std::to_string(100000 + device));
        std::string want = "\"userName\":\"p" + std::to_string(100000 + device) + "\"";
        bool ok = false;
        if (res && res->status == 200) {
            size_t at = res->body.find(want);
            size_t from = res->body.rfind("\"score\":", at);
            ok = at != std::string::npos && from != std::string::npos &&
                 std::atoi(res->body.c_str() + from + 8) >= acked[device];
        }
        if (!ok) ++lost;
    }
    kill(again.pid, SIGTERM);
    waitpid(again.pid, nullptr, 0);
    std::printf("%-7s SIGKILL after %d acknowledged uploads: %d devices checked, %d lost\n", name,
                ackCount.load(), checked, lost);
}

} // namespace

int main() {
    signal(SIGPIPE, SIG_IGN);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("ranking server load test: %d clients, %d devices, loopback\n", kClients, kDevices);
    LoadTest(ranktest::StoreKind::Sqlite);
    LoadTest(ranktest::StoreKind::Redis);
    LoadWithRuns(ranktest::StoreKind::Sqlite);
    std::string dir = ranktest::ScratchDir("rankkill");
    std::ofstream(dir + "/words.txt") << ranktest::kTestWords;
    KillTest("SQLite", {"--db", dir + "/rank.db", "--words", dir + "/words.txt"});
    {
        ranktest::RedisProcess redis;
        if (redis.Up()) KillTest("Redis", {"--redis", redis.Address(), "--words", dir + "/words.txt"});
    }
    std::filesystem::remove_all(dir);
    return 0;
}
