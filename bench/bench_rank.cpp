// Load test of the ranking server on loopback, for each store: 64 concurrent
// keep-alive clients (TCP_NODELAY) over 2,048 device ids, uploads alone, lists
// alone, then 20,000 of both mixed; throughput, p50/p99 latency and errors, and
// for Redis the share of request time spent in Redis round trips. Then the
// lists and the mix again while ranked runs flood the server's verifiers (every
// verifier busy, the rest turned away with 429). Then the server binary is
// killed with SIGKILL in the middle of a run of uploads, restarted on the same
// store, and every acknowledged upload is looked for. Then the HTTP front, on the
// binary with a load client of its own on one epoll loop (its connections spread
// over 127.0.0.2-251 so the per-address cap does not throttle them): lists from
// 64 keep-alive clients alone, beside 64 slow clients and beside 10,000 idle
// connections, then 10,000 keep-alive connections each asking once a second;
// and the rate limiter's cost a call past 200,000 device ids.

#include "RankTestServer.h"
#include "RecordRun.h"
#include "DailyChallenge.h"

#include "VerifierPool.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <queue>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sched.h>
#include <sstream>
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
// Devices are drawn from 0 to 2047 by a remainder in Run, so the mac and name a device sends stay
// the same from one phase to the next.
constexpr int kDevices = 2048;

// One request as the client saw it. Report uses the flag to split a mixed phase into lists and
// uploads.
struct Sample {
    bool upload;
    double micros;
};

struct RunResult {
    std::vector<Sample> samples;
    int errors = 0;
    double seconds = 0;
    double cpu = 0; // CPU seconds of this process (clients and server) over the run
};

// Every timed figure of the in-process load runs at least this long.
constexpr double kFigureSeconds = 10;

double SelfCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

std::string UploadQuery(int device, int score) {
    return "/varkoth?type=2&mac=dev" + std::to_string(device) + "&name=p" + std::to_string(device) +
           "&face=" + std::to_string(device % 5) + "&score=" + std::to_string(score);
}

// `total` requests shared by kClients threads, or as many as `seconds` allow when it
// is above 0; uploadShare of them uploads.
RunResult Run(int port, int total, double uploadShare, uint32_t seed, double seconds = 0) {
    RunResult r;
    std::mutex m;
    std::atomic<int> next{0};
    const double cpu0 = SelfCpuSeconds();
    auto t0 = Clock::now();
    const auto until = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto more = [&] { return seconds > 0 ? Clock::now() < until : next.fetch_add(1) < total; };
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
            while (more()) {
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
    r.cpu = SelfCpuSeconds() - cpu0;
    return r;
}

// Sorts the caller's vector in place and takes the value at index p times size, rounded down. For
// 200 samples p50 is index 100; p 1.0 would give index 200, which the clamp turns into 199, the
// maximum. Empty input gives 0.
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
    std::printf("%-7s %-8s errors: %d; CPU of the process (clients and server) %.2f s over %.2f s of wall time\n",
                store, phase, r.errors, r.cpu, r.seconds);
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
        Report(name, phase, Run(srv.Port(), total, share, seed, kFigureSeconds));
        std::printf("%-7s %-8s server time per request: %.1f us\n", name, phase,
                    static_cast<double>(srv.HandleNanos() - h0) / 1000.0 /
                        static_cast<double>(std::max<uint64_t>(1, srv.Requests() - n0)));
    };
    timed("uploads", 0, 1.0, 2);
    timed("lists", 0, 0.0, 3);
    rank::RedisStore* redis = dynamic_cast<rank::RedisStore*>(&srv.Store());
    uint64_t redisBefore = redis ? redis->RoundTripNanos() : 0;
    uint64_t handleBefore = srv.HandleNanos();
    Report(name, "mixed", Run(srv.Port(), 0, 0.5, 4, kFigureSeconds));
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
    // A run of the daily challenge, three minutes long at most; its tickets are
    // issued as if it had been played since (a run sooner than its frames take
    // is refused).
    constexpr uint32_t kRunFrames = 3 * 3600;
    const int64_t issued = static_cast<int64_t>(std::time(nullptr)) - 1800;
    const rank::DailyTerms terms = rank::TermsFor(rank::UtcDay(issued), kRunFrames);
    ranktest::RecordedRun run = ranktest::RecordEndlessRun(SQUADLINE_ASSETS, 43, sAutoSettings::Weak(), 20000,
                                                           false, &terms.record, kRunFrames);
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
    runs.threads = pool.Places() + 2; // as the server sizes it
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
                signer.IssueForSeed(mac, issued, 3600, 43, terms, token);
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
    Report(name, "lists+runs", Run(srv.Port(), 0, 0.0, 7, kFigureSeconds));
    Report(name, "mixed+runs", Run(srv.Port(), 0, 0.5, 8, kFigureSeconds));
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
    // A port of 0 tells the caller that the start failed, whether in the pipe, the fork, the exec
    // or the reading of the start-up line.
    pid_t pid = -1;
    int port = 0;
};

// On the CPUs `cpus` (a taskset list) when given: taskset runs it, its pid is the server's.
Child StartBinary(const std::vector<std::string>& extra, const std::string& cpus = "") {
    int fds[2];
    if (pipe(fds) != 0) return {};
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        std::vector<std::string> args;
        if (!cpus.empty()) args = {"taskset", "-c", cpus};
        for (const char* a : {SQUADLINE_RANK_BINARY, "--port", "0", "--rate-limit", "0", "--address-rate-limit", "0",
                              "--verifiers", "0"})
            args.push_back(a);
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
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
    // -1 means no upload was acknowledged. Each writer touches only its own 32 elements, so no
    // lock is needed: writer 2 with d 5 owns index 69. The main thread reads them after the join.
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
                    // No response at all means the connection failed or timed out, which ends the
                    // run for every writer. Another status than 200 is just not recorded.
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
    // The 4,000 acknowledgements are about eight rounds over the 512 devices, so uploads are still
    // in flight here. SIGKILL can't be caught, so the server gets no chance to flush; waiting for
    // it ensures it is gone before the store is opened again.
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
        // Devices that were never acknowledged prove nothing, so they are left out of both counts.
        if (acked[device] < 0) continue;
        ++checked;
        auto res = cli.Get("/varkoth?type=1&mac=dev" + std::to_string(100000 + device));
        std::string want = "\"userName\":\"p" + std::to_string(100000 + device) + "\"";
        bool ok = false;
        if (res && res->status == 200) {
            // The score is read from the last "score": before the name, so this relies on the
            // score coming ahead of userName in each entry. The 8 skips the key itself. A higher
            // score also passes: with round 7 acknowledged, round 8 may have been stored before
            // the kill without its answer arriving.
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


// CPU seconds a process and its threads have used so far (utime + stime).
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The CPU seconds of `pid` and its children that are alive (nginx's workers).
double TreeCpuSeconds(pid_t pid) {
    double total = ProcessCpuSeconds(pid);
    std::ifstream kids("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    pid_t kid;
    while (kids >> kid)
        total += ProcessCpuSeconds(kid);
    return total;
}

// The load client: connections from 127.0.0.2-251, each keep-alive, sending
// list requests on one epoll loop. `period` 0: each sends the next as soon as
// the last is answered, until `requests` are answered; else each sends one
// every `period` seconds (phases spread) for `seconds`.
struct LoadFigures {
    std::vector<double> micros; // answered requests' latencies
    size_t errors = 0;          // not 200, cut off, or never answered
    size_t connectFailures = 0;
    double seconds = 0;
    double serverCpu = 0; // CPU seconds of the server binary over the load, when measured
};

std::string SourceAddress(int i) {
    return "127.0.0." + std::to_string(2 + i % 250);
}

int ConnectFrom(int port, const std::string& from, bool blocking) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (blocking ? 0 : SOCK_NONBLOCK), 0);
    sockaddr_in src{}, dst{};
    src.sin_family = dst.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &src.sin_addr);
    dst.sin_port = htons(static_cast<uint16_t>(port));
    dst.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&src), sizeof src) != 0 ||
        (connect(fd, reinterpret_cast<sockaddr*>(&dst), sizeof dst) != 0 && errno != EINPROGRESS)) {
        close(fd);
        return -1;
    }
    // A blocking connect now and then paces the rest; all are read without blocking.
    if (blocking) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

LoadFigures EpollLoad(int port, int conns, size_t requests, double period, double seconds) {
    struct Conn {
        int fd = -1;
        std::string req, in;
        size_t sent = 0;
        bool waiting = false;
        Clock::time_point at;
    };
    LoadFigures f;
    std::vector<Conn> cs(static_cast<size_t>(conns));
    int ep = epoll_create1(EPOLL_CLOEXEC);
    // Connected in batches, so the listen backlog never overflows into SYN retries.
    for (int i = 0; i < conns; ++i) {
        Conn& c = cs[static_cast<size_t>(i)];
        c.req = "GET /varkoth?type=1&mac=dev" + std::to_string(i % kDevices) + " HTTP/1.1\r\nHost: bench\r\n\r\n";
        c.fd = ConnectFrom(port, SourceAddress(i), i % 500 == 499);
        if (c.fd < 0) {
            ++f.connectFailures;
            continue;
        }
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLOUT | EPOLLET;
        ev.data.u64 = static_cast<uint64_t>(i);
        epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &ev);
    }
    auto send = [&](Conn& c) {
        c.sent = 0;
        c.waiting = true;
        c.at = Clock::now();
        ssize_t n = ::send(c.fd, c.req.data(), c.req.size(), MSG_NOSIGNAL);
        if (n > 0) c.sent = static_cast<size_t>(n);
    };
    using Due = std::pair<Clock::time_point, int>;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> due;
    auto t0 = Clock::now();
    for (int i = 0; i < conns; ++i) {
        if (cs[static_cast<size_t>(i)].fd < 0) continue;
        if (period > 0)
            due.push({t0 + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(period * i / conns)),
                      i});
        else
            send(cs[static_cast<size_t>(i)]);
    }
    const auto end = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    size_t answered = 0;
    std::vector<epoll_event> events(1024);
    char buf[65536];
    while (Clock::now() < end && (period > 0 || answered < requests)) {
        auto now = Clock::now();
        while (!due.empty() && due.top().first <= now) {
            auto [when, i] = due.top();
            due.pop();
            Conn& c = cs[static_cast<size_t>(i)];
            if (c.waiting) {
                ++f.errors; // still unanswered a whole period later
                continue;
            }
            send(c);
            if (when + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period)) < end)
                due.push({when + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period)), i});
        }
        int wait = due.empty() ? 10 : static_cast<int>(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(due.top().first - now).count()));
        int n = epoll_wait(ep, events.data(), static_cast<int>(events.size()), std::min(wait, 10));
        for (int e = 0; e < n; ++e) {
            Conn& c = cs[events[e].data.u64];
            if (c.fd < 0) continue;
            if (c.waiting && c.sent < c.req.size()) {
                ssize_t w = ::send(c.fd, c.req.data() + c.sent, c.req.size() - c.sent, MSG_NOSIGNAL);
                if (w > 0) c.sent += static_cast<size_t>(w);
            }
            for (;;) {
                ssize_t r = recv(c.fd, buf, sizeof buf, 0);
                if (r > 0) {
                    c.in.append(buf, static_cast<size_t>(r));
                    continue;
                }
                if (r == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    if (c.waiting) ++f.errors;
                    c.waiting = false;
                    close(c.fd);
                    c.fd = -1;
                }
                break;
            }
            // Whole answers, by their Content-Length.
            while (c.fd >= 0) {
                size_t head = c.in.find("\r\n\r\n");
                if (head == std::string::npos) break;
                size_t cl = c.in.find("Content-Length: ");
                size_t length = cl < head ? std::strtoul(c.in.c_str() + cl + 16, nullptr, 10) : 0;
                if (c.in.size() < head + 4 + length) break;
                bool ok = c.in.compare(0, 12, "HTTP/1.1 200") == 0;
                c.in.erase(0, head + 4 + length);
                if (!c.waiting) continue;
                c.waiting = false;
                ++answered;
                if (ok)
                    f.micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - c.at).count());
                else
                    ++f.errors;
                if (period == 0 && answered < requests) send(c);
            }
        }
    }
    f.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    for (Conn& c : cs) {
        if (c.waiting && period > 0) ++f.errors;
        if (c.fd >= 0) close(c.fd);
    }
    close(ep);
    return f;
}

void ReportFront(const char* phase, LoadFigures& f, const char* goal) {
    size_t n = f.micros.size();
    double p50 = Percentile(f.micros, 0.50), p99 = Percentile(f.micros, 0.99), top = Percentile(f.micros, 1.0);
    std::printf("front   %-26s %7zu answered in %.2f s  %8.0f req/s  p50 %6.3f ms  p99 %6.3f ms  max %7.3f ms  "
                "errors %zu  server CPU %.2f s%s%s\n",
                phase, n, f.seconds, static_cast<double>(n) / f.seconds, p50 / 1000, p99 / 1000, top / 1000,
                f.errors + f.connectFailures, f.serverCpu, *goal ? "  " : "", goal);
}

// Connections that each sent one byte of a request and dribble one more every
// two seconds, until stopped.
class SlowClients {
public:
    SlowClients(int port, int count) {
        for (int i = 0; i < count; ++i)
            if (int fd = ConnectFrom(port, "127.0.0." + std::to_string(252 + i % 3), true); fd >= 0) m_fds.push_back(fd);
        m_thread = std::thread([this] {
            const std::string request = "GET /varkoth?type=1&mac=slow HTTP/1.1\r\nHost: x\r\n\r\n";
            for (size_t at = 0; !m_bStop; at = (at + 1) % request.size()) {
                for (int fd : m_fds)
                    ::send(fd, request.data() + at, 1, MSG_NOSIGNAL);
                for (int i = 0; i < 200 && !m_bStop; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~SlowClients() {
        m_bStop = true;
        m_thread.join();
        for (int fd : m_fds)
            close(fd);
    }
    size_t Count() const { return m_fds.size(); }

private:
    std::vector<int> m_fds;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

long ResidentKiB(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

void FrontTest(const std::string& dir) {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);
    std::vector<std::string> args = {"--db", dir + "/front.db", "--words", dir + "/words.txt"};
    if (const char* loops = std::getenv("RANK_BENCH_LOOPS")) args.insert(args.end(), {"--loops", loops});
    Child c = StartBinary(args);
    if (c.port == 0) {
        std::printf("front: the server did not start\n");
        return;
    }
    std::printf("front   the binary, %d threads; descriptors here: %llu\n", 16,
                static_cast<unsigned long long>(lim.rlim_cur));
    EpollLoad(c.port, 64, kDevices, 0, 30); // warm
    // Rounds of the load alone and beside the clients that would hold the
    // server up, taken in turn, so a noisy second on this machine falls on both.
    auto add = [](LoadFigures& to, const LoadFigures& f) {
        to.micros.insert(to.micros.end(), f.micros.begin(), f.micros.end());
        to.errors += f.errors + f.connectFailures;
        to.seconds += f.seconds;
        to.serverCpu += f.serverCpu;
    };
    // The server's CPU time over one load.
    auto load = [&](int conns, size_t requests, double period, double seconds) {
        const double cpu0 = ProcessCpuSeconds(c.pid);
        LoadFigures f = EpollLoad(c.port, conns, requests, period, seconds);
        f.serverCpu = ProcessCpuSeconds(c.pid) - cpu0;
        return f;
    };
    // Four rounds of each, every figure kFigureSeconds in all.
    constexpr int kRounds = 4;
    constexpr size_t kPerRound = SIZE_MAX;
    constexpr double kRoundSeconds = kFigureSeconds / kRounds;
    LoadFigures alone, beside, besideIdle;
    size_t idleHeld = 0;
    for (int round = 0; round < kRounds; ++round) {
        add(alone, load(64, kPerRound, 0, kRoundSeconds));
        {
            SlowClients slow(c.port, 64);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            add(beside, load(64, kPerRound, 0, kRoundSeconds));
        }
        if (round % 2 == 0) continue;
        std::vector<int> idle;
        for (int i = 0; i < 10000; ++i)
            if (int fd = ConnectFrom(c.port, SourceAddress(i + 7), i % 500 == 499); fd >= 0) idle.push_back(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EpollLoad(c.port, 64, 5000, 0, 30); // past the accepting of the idle ones
        add(besideIdle, load(64, kPerRound, 0, 2 * kRoundSeconds));
        idleHeld = idle.size();
        for (int fd : idle)
            close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ReportFront("lists, 64 clients", alone, "");
    const double base = static_cast<double>(alone.micros.size()) / alone.seconds;
    const double baseP99 = Percentile(alone.micros, 0.99);
    auto versus = [&](LoadFigures& f, const char* phase, const char* goal) {
        double rate = static_cast<double>(f.micros.size()) / f.seconds, p99 = Percentile(f.micros, 0.99);
        char text[160];
        std::snprintf(text, sizeof text, "(%+.0f%% req/s, %+.0f%% p99; goal: %s)", 100 * (rate / base - 1),
                      100 * (p99 / baseP99 - 1), goal);
        ReportFront(phase, f, text);
    };
    versus(beside, "lists beside 64 slow", "within 10%");
    char phase[64];
    std::snprintf(phase, sizeof phase, "lists beside %zu idle", idleHeld);
    versus(besideIdle, phase, "every request answered");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    long rssBefore = ResidentKiB(c.pid);
    LoadFigures many = load(10000, 0, 1.0, kFigureSeconds);
    long rssDuring = ResidentKiB(c.pid);
    char goal[160];
    std::snprintf(goal, sizeof goal, "(goal: every request answered, p99 <= 10 ms; server RSS %ld -> %ld MiB)",
                  rssBefore / 1024, rssDuring / 1024);
    ReportFront("10,000 keep-alive, 1/s each", many, goal);
    kill(c.pid, SIGTERM);
    waitpid(c.pid, nullptr, 0);
}

// --- through wrk, beside nginx ---------------------------------------------------------
// The server binary on some cores, wrk (an outside load generator) on others, both
// pinned with taskset: 64 connections over 2,000 device ids, lists alone and lists
// with uploads mixed in, and nginx on the server's cores serving one list answer as
// a static file to the same wrk. Each figure runs kWrkSeconds in rounds taken in
// turn; the server's (and nginx's) CPU time and wrk's are printed beside the rate.
constexpr int kWrkSeconds = 10;
constexpr int kWrkConnections = 64;
constexpr int kWrkDevices = 2000;
constexpr int kUploadEvery = 50; // one request in this many is an upload

bool Have(const char* tool) {
    std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

// The CPUs this process may use, and two disjoint sets of them: the server's (half, at
// least one) and the load generator's (the rest). RANK_BENCH_SERVER_CPUS and
// RANK_BENCH_WRK_CPUS (taskset lists) override.
struct CpuSplit {
    std::string server, wrk;
    int serverCount = 0, wrkCount = 0;
};

CpuSplit SplitCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    std::vector<int> cpus;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &set)) cpus.push_back(i);
    CpuSplit c;
    auto list = [](const std::vector<int>& v, size_t from, size_t to) {
        std::string s;
        for (size_t i = from; i < to; ++i)
            s += (s.empty() ? "" : ",") + std::to_string(v[i]);
        return s;
    };
    // The last cores: the first ones are where the rest of the machine tends to start.
    const size_t n = cpus.size();
    const size_t each = n >= 8 ? 2 : std::max<size_t>(1, n / 2);
    if (n >= 2) {
        c.server = list(cpus, n - 2 * each, n - each);
        c.wrk = list(cpus, n - each, n);
        c.serverCount = c.wrkCount = static_cast<int>(each);
    }
    if (const char* s = std::getenv("RANK_BENCH_SERVER_CPUS")) c.server = s;
    if (const char* s = std::getenv("RANK_BENCH_WRK_CPUS")) c.wrk = s;
    auto count = [](const std::string& l) {
        int k = 0;
        for (size_t at = 0; at <= l.size();) {
            size_t comma = l.find(',', at);
            std::string part = l.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            size_t dash = part.find('-');
            k += dash == std::string::npos ? 1 : std::atoi(part.c_str() + dash + 1) - std::atoi(part.c_str()) + 1;
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        return k;
    };
    if (!c.server.empty()) c.serverCount = count(c.server);
    if (!c.wrk.empty()) c.wrkCount = count(c.wrk);
    return c;
}

// wrk's request script: each thread walks the device ids from its own start, every
// kUploadEvery-th request an upload when `uploads`; counts both kinds.
std::string WrkScript(bool uploads) {
    std::ostringstream lua;
    lua << "local devices = " << kWrkDevices << "\n"
        << "local every = " << (uploads ? kUploadEvery : 0) << "\n"
        << "n, lists, ups = 0, 0, 0\n"
        << "local threads = {}\n"
        << "function setup(thread) table.insert(threads, thread) end\n"
        << "function init(args) n = math.random(devices) end\n"
        << "function request()\n"
        << "  n = n + 1\n"
        << "  local d = n % devices\n"
        << "  if every > 0 and n % every == 0 then\n"
        << "    ups = ups + 1\n"
        << "    return wrk.format('GET', '/varkoth?type=2&mac=dev' .. d .. '&name=p' .. d .. '&face=' .. (d % 5) .. "
           "'&score=' .. ((n * 7919) % 1000000))\n"
        << "  end\n"
        << "  lists = lists + 1\n"
        << "  return wrk.format('GET', '/varkoth?type=1&mac=dev' .. d)\n"
        << "end\n"
        << "function done(summary, latency, requests)\n"
        << "  local l, u = 0, 0\n"
        << "  for _, t in ipairs(threads) do l = l + t:get('lists'); u = u + t:get('ups') end\n"
        << "  io.write(string.format('sent lists %d uploads %d\\n', l, u))\n"
        << "  io.write(string.format('latency p50 %.3f p99 %.3f\\n', latency:percentile(50) / 1000, "
           "latency:percentile(99) / 1000))\n"
        << "end\n";
    return lua.str();
}

struct WrkFigures {
    bool ok = false;
    double requests = 0, seconds = 0, sentLists = 0, sentUploads = 0, p50 = 0, p99 = 0;
    long errors = 0;
    double serverCpu = 0; // CPU seconds of the server (or nginx) during the run
    double wrkCpu = 0;    // and of wrk itself
};

double ChildrenCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Runs wrk pinned to `cpus` against `url`, while `serverPid` is measured.
WrkFigures RunWrk(const CpuSplit& cpus, const std::string& url, const std::string& script, pid_t serverPid,
                  bool tree, int seconds) {
    WrkFigures f;
    const std::string dir = ranktest::ScratchDir("wrk");
    const std::string lua = dir + "/mix.lua", out = dir + "/out.txt";
    std::ofstream(lua) << script;
    const std::string cmd = "taskset -c " + cpus.wrk + " wrk -t" + std::to_string(std::max(1, cpus.wrkCount)) +
                            " -c" + std::to_string(kWrkConnections) + " -d" + std::to_string(seconds) +
                            "s --timeout 5s -s " + lua + " " + url + " > " + out + " 2>&1";
    const double cpu0 = tree ? TreeCpuSeconds(serverPid) : ProcessCpuSeconds(serverPid);
    const double wrk0 = ChildrenCpuSeconds();
    const int rc = std::system(cmd.c_str());
    f.serverCpu = (tree ? TreeCpuSeconds(serverPid) : ProcessCpuSeconds(serverPid)) - cpu0;
    f.wrkCpu = ChildrenCpuSeconds() - wrk0;
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        double a = 0, b = 0;
        long e1 = 0, e2 = 0, e3 = 0, e4 = 0;
        char unit[8] = {0};
        if (std::sscanf(line.c_str(), " %lf requests in %lf%2s", &a, &b, unit) >= 2) {
            f.requests = a;
            f.seconds = std::strcmp(unit, "ms") == 0 ? b / 1000 : std::strcmp(unit, "m") == 0 ? b * 60 : b;
        } else if (std::sscanf(line.c_str(), "sent lists %lf uploads %lf", &a, &b) == 2) {
            f.sentLists = a;
            f.sentUploads = b;
        } else if (std::sscanf(line.c_str(), "latency p50 %lf p99 %lf", &a, &b) == 2) {
            f.p50 = a;
            f.p99 = b;
        } else if (std::sscanf(line.c_str(), " Socket errors: connect %ld, read %ld, write %ld, timeout %ld", &e1,
                               &e2, &e3, &e4) == 4) {
            f.errors += e1 + e2 + e3 + e4;
        } else if (std::sscanf(line.c_str(), " Non-2xx or 3xx responses: %ld", &e1) == 1) {
            f.errors += e1;
        }
    }
    f.ok = rc == 0 && f.requests > 0 && f.seconds > 0;
    if (!f.ok) {
        std::ifstream again(out);
        std::printf("wrk     did not run (exit %d): %s\n", rc,
                    std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()).c_str());
    }
    std::filesystem::remove_all(dir);
    return f;
}

// Requests per wall second for the lists among what was sent.
double ListRate(const WrkFigures& f) {
    const double sent = f.sentLists + f.sentUploads;
    return f.seconds > 0 ? f.requests * (sent > 0 ? f.sentLists / sent : 1.0) / f.seconds : 0;
}

void ReportWrk(const char* what, const WrkFigures& f) {
    const double rate = f.seconds > 0 ? f.requests / f.seconds : 0;
    std::printf("wrk     %-34s %9.0f req/s (lists %9.0f/s) over %.1f s  p50 %6.3f ms  p99 %6.3f ms  errors %ld  "
                "server CPU %.2f s (%.0f req per CPU s), wrk CPU %.2f s\n",
                what, rate, ListRate(f), f.seconds, f.p50, f.p99, f.errors, f.serverCpu,
                f.serverCpu > 0 ? f.requests / f.serverCpu : 0.0, f.wrkCpu);
}

// nginx in the foreground on `cpus`, `workers` worker processes, serving `root` on `port`.
pid_t StartNginx(const std::string& dir, const std::string& root, int port, const std::string& cpus, int workers) {
    const std::string conf = dir + "/nginx.conf";
    std::ofstream(conf) << "daemon off;\nmaster_process on;\nworker_processes " << workers << ";\n"
                        << "pid " << dir << "/nginx.pid;\nerror_log " << dir << "/error.log;\n"
                        << "events { worker_connections 1024; }\n"
                        << "http {\n  access_log off;\n  keepalive_requests 100000000;\n"
                        << "  client_body_temp_path " << dir << "/body;\n  proxy_temp_path " << dir << "/proxy;\n"
                        << "  fastcgi_temp_path " << dir << "/fcgi;\n  uwsgi_temp_path " << dir << "/uwsgi;\n"
                        << "  scgi_temp_path " << dir << "/scgi;\n"
                        << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << root << ";\n"
                        << "    default_type application/json;\n  }\n}\n";
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execlp("taskset", "taskset", "-c", cpus.c_str(), "nginx", "-p", dir.c_str(), "-c", conf.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // Up when it answers; bounded.
    for (int i = 0; i < 200; ++i) {
        httplib::Client cli("127.0.0.1", port);
        cli.set_connection_timeout(0, 100000);
        if (auto res = cli.Get("/list.json"); res && res->status == 200) return pid;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return -1;
}

void WrkTest(const std::string& dir) {
    if (!Have("wrk") || !Have("taskset")) {
        std::printf("wrk     not installed: `make bench` installs wrk and nginx (tools/install-deps.sh bench)\n");
        return;
    }
    if (!Have("nginx")) {
        std::printf("wrk     nginx is not installed: no static baseline to hold the lists against\n");
        return;
    }
    const CpuSplit cpus = SplitCpus();
    if (cpus.server.empty() || cpus.wrk.empty()) {
        std::printf("wrk     needs two cores at least\n");
        return;
    }
    // The store in memory (tmpfs) where there is one: an upload's sync is the disk's
    // figure, which other programs on the machine move, not the server's.
    std::string store = dir;
    if (std::filesystem::is_directory("/dev/shm")) {
        store = "/dev/shm/squadline-wrk-" + std::to_string(getpid());
        std::filesystem::create_directories(store);
    }
    std::vector<std::string> args = {"--db", store + "/wrk.db", "--words", dir + "/words.txt"};
    Child c = StartBinary(args, cpus.server);
    if (c.port == 0) {
        std::printf("wrk     the server did not start\n");
        return;
    }
    std::printf("wrk     server and nginx on CPUs %s, wrk on CPUs %s (%d threads), %d connections over %d devices, "
                "the store in %s; %d s a figure in rounds taken in turn\n",
                cpus.server.c_str(), cpus.wrk.c_str(), cpus.wrkCount, kWrkConnections, kWrkDevices,
                store == dir ? "the scratch folder" : "memory (/dev/shm)", kWrkSeconds);
    // Every device on the ladder first, then one list answer for nginx to serve.
    std::string answer;
    {
        httplib::Client cli("127.0.0.1", c.port);
        cli.set_keep_alive(true);
        cli.set_url_encode(false);
        for (int d = 0; d < kWrkDevices; ++d)
            cli.Get(UploadQuery(d, (d * 7919) % 1000000));
        if (auto res = cli.Get("/varkoth?type=1&mac=dev1"); res && res->status == 200) answer = res->body;
    }
    const std::string ng = ranktest::ScratchDir("nginx");
    std::filesystem::create_directories(ng + "/www");
    std::ofstream(ng + "/www/list.json") << answer;
    std::filesystem::permissions(ng, std::filesystem::perms::all, std::filesystem::perm_options::add);
    const int nginxPort = ranktest::FreeLoopbackPort();
    const pid_t nginx = StartNginx(ng, ng + "/www", nginxPort, cpus.server, std::max(1, cpus.serverCount));
    std::ostringstream staticLua;
    staticLua << "function request() return wrk.format('GET', '/list.json') end\n"
              << "function done(summary, latency, requests)\n"
              << "  io.write(string.format('latency p50 %.3f p99 %.3f\\n', latency:percentile(50) / 1000, "
                 "latency:percentile(99) / 1000))\nend\n";
    // Both stand on the same cores, the idle one costing nothing: each figure is two
    // rounds, taken in turn with the others', so a noisy moment of the machine falls
    // on all three alike.
    const std::string url = "http://127.0.0.1:" + std::to_string(c.port);
    const std::string staticUrl = "http://127.0.0.1:" + std::to_string(nginxPort);
    constexpr int kRounds = 2;
    WrkFigures lists, mixed, st;
    auto add = [](WrkFigures& to, const WrkFigures& f) {
        to.ok = (to.ok || to.requests == 0) && f.ok;
        to.requests += f.requests;
        to.seconds += f.seconds;
        to.sentLists += f.sentLists;
        to.sentUploads += f.sentUploads;
        to.p50 = std::max(to.p50, f.p50);
        to.p99 = std::max(to.p99, f.p99);
        to.errors += f.errors;
        to.serverCpu += f.serverCpu;
        to.wrkCpu += f.wrkCpu;
    };
    const int seconds = kWrkSeconds / kRounds;
    for (int round = 0; round < kRounds && nginx > 0; ++round) {
        add(lists, RunWrk(cpus, url, WrkScript(false), c.pid, false, seconds));
        add(st, RunWrk(cpus, staticUrl, staticLua.str(), nginx, true, seconds));
        add(mixed, RunWrk(cpus, url, WrkScript(true), c.pid, false, seconds));
    }
    kill(c.pid, SIGTERM);
    waitpid(c.pid, nullptr, 0);
    if (store != dir) std::filesystem::remove_all(store);
    if (nginx > 0) {
        kill(nginx, SIGTERM);
        waitpid(nginx, nullptr, 0);
    }
    std::filesystem::remove_all(ng);
    if (nginx < 0) {
        std::printf("wrk     nginx did not start\n");
        return;
    }
    char what[64], staticWhat[80];
    std::snprintf(what, sizeof what, "lists, 1 in %d an upload", kUploadEvery);
    std::snprintf(staticWhat, sizeof staticWhat, "nginx, the answer as a file (%zu B)", answer.size());
    if (lists.ok) ReportWrk("lists", lists);
    if (mixed.ok) ReportWrk(what, mixed);
    if (!st.ok) return;
    ReportWrk(staticWhat, st);
    const double base = st.requests / st.seconds;
    const double perCpu = st.serverCpu > 0 ? st.requests / st.serverCpu : 0;
    auto against = [&](const char* name, const WrkFigures& f) {
        if (!f.ok) return;
        const double ratio = ListRate(f) / base;
        const double cpuRatio = perCpu > 0 && f.serverCpu > 0 ? (f.requests / f.serverCpu) / perCpu : 0.0;
        std::printf("wrk     %-34s %.2fx nginx's rate (goal >= 0.8: %s), %.2fx its requests per CPU second\n", name,
                    ratio, ratio >= 0.8 ? "met" : "NOT met", cpuRatio);
    };
    against("lists", lists);
    against(what, mixed);
}

// One call of each limiter past 200,000 device ids: it used to sweep its map each time.
void LimiterCost() {
    rank::RateLimiter lim(60);
    auto t = rank::RateLimiter::Clock::now();
    std::vector<std::string> ids;
    for (int i = 0; i < 400000; ++i)
        ids.push_back("device" + std::to_string(i));
    for (int i = 0; i < 200000; ++i)
        lim.Allow(ids[static_cast<size_t>(i)], t);
    auto t0 = Clock::now();
    for (int i = 200000; i < 400000; ++i)
        lim.Allow(ids[static_cast<size_t>(i)], t + std::chrono::microseconds(i));
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / 200000;
    std::printf("limiter 200,000 more ids past 200,000: %.0f ns a call, %zu keys kept (bound %zu), %zu dropped early\n",
                ns, lim.Keys(), lim.MaxKeys(), lim.Dropped());
}

} // namespace

// `bench_rank front limiter` runs only the parts named (load, runs, kill, front, wrk, limiter).
int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    auto wanted = [&](const char* part) {
        if (argc < 2) return true;
        for (int i = 1; i < argc; ++i)
            if (std::strcmp(argv[i], part) == 0) return true;
        return false;
    };
    std::printf("ranking server load test: %d clients, %d devices, loopback\n", kClients, kDevices);
    if (wanted("load")) {
        LoadTest(ranktest::StoreKind::Sqlite);
        LoadTest(ranktest::StoreKind::Redis);
    }
    if (wanted("runs")) LoadWithRuns(ranktest::StoreKind::Sqlite);
    std::string dir = ranktest::ScratchDir("rankkill");
    std::ofstream(dir + "/words.txt") << ranktest::kTestWords;
    if (wanted("kill")) {
        KillTest("SQLite", {"--db", dir + "/rank.db", "--words", dir + "/words.txt"});
        ranktest::RedisProcess redis;
        if (redis.Up()) KillTest("Redis", {"--redis", redis.Address(), "--words", dir + "/words.txt"});
    }
    if (wanted("front")) FrontTest(dir);
    if (wanted("wrk")) WrkTest(dir);
    if (wanted("limiter")) LimiterCost();
    std::filesystem::remove_all(dir);
    return 0;
}
