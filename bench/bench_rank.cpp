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
                                         "--address-rate-limit", "0", "--verifiers", "0"};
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


// The load client: connections from 127.0.0.2-251, each keep-alive, sending
// list requests on one epoll loop. `period` 0: each sends the next as soon as
// the last is answered, until `requests` are answered; else each sends one
// every `period` seconds (phases spread) for `seconds`.
struct LoadFigures {
    std::vector<double> micros; // answered requests' latencies
    size_t errors = 0;          // not 200, cut off, or never answered
    size_t connectFailures = 0;
    double seconds = 0;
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
                "errors %zu%s%s\n",
                phase, n, f.seconds, static_cast<double>(n) / f.seconds, p50 / 1000, p99 / 1000, top / 1000,
                f.errors + f.connectFailures, *goal ? "  " : "", goal);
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
    };
    constexpr int kRounds = 4;
    constexpr size_t kPerRound = 50000;
    LoadFigures alone, beside, besideIdle;
    size_t idleHeld = 0;
    for (int round = 0; round < kRounds; ++round) {
        add(alone, EpollLoad(c.port, 64, kPerRound, 0, 60));
        {
            SlowClients slow(c.port, 64);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            add(beside, EpollLoad(c.port, 64, kPerRound, 0, 60));
        }
        if (round % 2 == 0) continue;
        std::vector<int> idle;
        for (int i = 0; i < 10000; ++i)
            if (int fd = ConnectFrom(c.port, SourceAddress(i + 7), i % 500 == 499); fd >= 0) idle.push_back(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EpollLoad(c.port, 64, 5000, 0, 30); // past the accepting of the idle ones
        add(besideIdle, EpollLoad(c.port, 64, 2 * kPerRound, 0, 60));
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
    LoadFigures many = EpollLoad(c.port, 10000, 0, 1.0, 6);
    long rssDuring = ResidentKiB(c.pid);
    char goal[160];
    std::snprintf(goal, sizeof goal, "(goal: every request answered, p99 <= 10 ms; server RSS %ld -> %ld MiB)",
                  rssBefore / 1024, rssDuring / 1024);
    ReportFront("10,000 keep-alive, 1/s each", many, goal);
    kill(c.pid, SIGTERM);
    waitpid(c.pid, nullptr, 0);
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

// `bench_rank front limiter` runs only the parts named (load, runs, kill, front, limiter).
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
    if (wanted("limiter")) LimiterCost();
    std::filesystem::remove_all(dir);
    return 0;
}
