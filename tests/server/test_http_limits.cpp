// The HTTP front against clients that would take it from everyone else: slow
// and idle connections, floods of header lines and of chunked bodies, many
// connections from one address, a forged X-Forwarded-For; and the plain rules
// of HTTP/1.1 it must keep (keep-alive, pipelining, framing).

#include "FrontTestServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace fronttest;

namespace {

const std::string kList = Get("/varkoth?type=1&mac=someone");

std::string FromAddress(int i) {
    return "127.0.0." + std::to_string(2 + i % 250);
}

TEST(HttpLimits, SlowClientsAreCutAtTheReadDeadlineAndHoldUpNobody) {
    rank::FrontSettings front;
    front.limits.readSeconds = 1;
    FrontServer srv(front);
    ASSERT_TRUE(srv.Ok());
    // 64 clients that started a request and dribble the rest, a byte at a time:
    // each new byte must not buy more time.
    std::vector<int> slow;
    for (int i = 0; i < 64; ++i) {
        int fd = Connect(srv.Port(), FromAddress(i).c_str());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(SendAll(fd, "G"));
        slow.push_back(fd);
    }
    // Everyone else is answered meanwhile, however few the worker threads (4).
    for (int i = 0; i < 8; ++i) {
        Reply r = Exchange(srv.Port(), kList);
        EXPECT_EQ(r.status, 200) << i;
    }
    const std::string rest = "ET /varkoth?type=1&mac=slow HTTP/1.1\r\nHost: x\r\n\r\n";
    for (size_t at = 0; at < 4; ++at) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int fd : slow)
            SendAll(fd, rest.substr(at, 1));
    }
    for (int fd : slow) {
        Reply r = ReadReply(fd, 5);
        EXPECT_EQ(r.status, 408);
        ::close(fd);
    }
    EXPECT_GE(srv.Counts().readDeadline, 64u);
    EXPECT_EQ(Exchange(srv.Port(), kList).status, 200);
}

// One loop, and several (the oldest idle may be another loop's).
class IdleFlood : public ::testing::TestWithParam<int> {};

TEST_P(IdleFlood, MakesRoomForNewClientsOldestFirst) {
    rank::FrontSettings front;
    front.limits.maxConnections = 1000;
    front.limits.maxPerAddress = 100000;
    front.loops = GetParam();
    FrontServer srv(front);
    ASSERT_TRUE(srv.Ok());
    // A keep-alive client that was answered once, then went quiet: the oldest idle.
    int first = Connect(srv.Port());
    ASSERT_TRUE(SendAll(first, kList));
    ASSERT_EQ(ReadReply(first).status, 200);
    std::vector<int> idle;
    for (int i = 0; i < 2000; ++i) {
        int fd = Connect(srv.Port(), FromAddress(i).c_str());
        ASSERT_GE(fd, 0) << i;
        idle.push_back(fd);
    }
    // Every newcomer is answered; the idle ones made room, the oldest first.
    for (int i = 0; i < 20; ++i) {
        Reply r = Exchange(srv.Port(), kList, FromAddress(i).c_str());
        EXPECT_EQ(r.status, 200) << i;
    }
    EXPECT_TRUE(ClosesWithin(first, 2));
    EXPECT_TRUE(ClosesWithin(idle.front(), 2));
    rank::HttpCounts counts = srv.Counts();
    EXPECT_LE(counts.open, 1000);
    EXPECT_GE(counts.evicted, 1000u);
    EXPECT_EQ(counts.overCap, 0u);
    // The newest idle ones are still open and still usable.
    ASSERT_TRUE(SendAll(idle.back(), kList));
    EXPECT_EQ(ReadReply(idle.back()).status, 200);
    ::close(first);
    for (int fd : idle)
        ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(Loops, IdleFlood, ::testing::Values(1, 3));

TEST(HttpLimits, IdleKeepAliveIsClosedAfterItsDeadline) {
    rank::FrontSettings front;
    front.limits.idleSeconds = 0.5;
    FrontServer srv(front);
    ASSERT_TRUE(srv.Ok());
    int used = Connect(srv.Port()), fresh = Connect(srv.Port());
    ASSERT_TRUE(SendAll(used, kList));
    ASSERT_EQ(ReadReply(used).status, 200);
    EXPECT_TRUE(ClosesWithin(used, 3));
    EXPECT_TRUE(ClosesWithin(fresh, 3));
    EXPECT_EQ(srv.Counts().idleDeadline, 2u);
    ::close(used);
    ::close(fresh);
}

TEST(HttpLimits, ConnectionsPerAddressAreCapped) {
    rank::FrontSettings front;
    front.limits.maxPerAddress = 4;
    FrontServer srv(front);
    ASSERT_TRUE(srv.Ok());
    std::vector<int> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(Connect(srv.Port(), "127.0.0.5"));
    // Held open by the server (a request on the last one proves they are all in).
    ASSERT_TRUE(SendAll(held.back(), kList));
    ASSERT_EQ(ReadReply(held.back()).status, 200);
    Reply over = Exchange(srv.Port(), kList, "127.0.0.5");
    EXPECT_EQ(over.status, 503);
    EXPECT_EQ(over.body, "too many connections from your address\n");
    EXPECT_EQ(Exchange(srv.Port(), kList, "127.0.0.6").status, 200) << "another address is not counted";
    ::close(held.front());
    held.erase(held.begin());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Exchange(srv.Port(), kList, "127.0.0.5").status, 200) << "a place came free";
    EXPECT_EQ(srv.Counts().overAddress, 1u);
    for (int fd : held)
        ::close(fd);
}

TEST(HttpLimits, ForwardedForCountsOnlyFromATrustedProxy) {
    rank::FrontSettings front;
    front.addressRatePerMinute = 2;
    front.trustedProxies = {"127.0.0.9"};
    FrontServer srv(front);
    ASSERT_TRUE(srv.Ok());
    auto list = [&](const char* from, const std::string& forwarded) {
        return Exchange(srv.Port(), Get("/varkoth?type=1&mac=m", "X-Forwarded-For: " + forwarded + "\r\n"),
                        from)
            .status;
    };
    // From an untrusted peer the header is ignored: its own address is limited.
    EXPECT_EQ(list("127.0.0.7", "10.0.0.1"), 200);
    EXPECT_EQ(list("127.0.0.7", "10.0.0.2"), 200);
    EXPECT_EQ(list("127.0.0.7", "10.0.0.3"), 429);
    EXPECT_EQ(list("127.0.0.8", "10.0.0.3"), 200) << "another peer has its own budget";
    // From the proxy, the last hop is the client: what comes before it is the client's to forge.
    EXPECT_EQ(list("127.0.0.9", "10.0.0.1"), 200);
    EXPECT_EQ(list("127.0.0.9", "6.6.6.6, 10.0.0.1"), 200);
    EXPECT_EQ(list("127.0.0.9", "7.7.7.7, 10.0.0.1"), 429);
    EXPECT_EQ(list("127.0.0.9", "10.0.0.1, 10.0.0.4"), 200);
    EXPECT_EQ(list("127.0.0.9", "not an address"), 200) << "then the proxy itself";
    EXPECT_EQ(list("127.0.0.9", "::ffff:10.0.0.4"), 200) << "the same client, written another way";
    EXPECT_EQ(list("127.0.0.9", "10.0.0.4"), 429);
}

// Writes `head` then `line` over and over (up to `limit` bytes) until the
// server answers; the answer and how much was sent before it.
struct Flooded {
    Reply reply;
    size_t sent = 0;
};
Flooded Flood(int port, const std::string& head, const std::string& line, size_t limit) {
    Flooded f;
    int fd = Connect(port);
    if (fd < 0 || !SendAll(fd, head)) return f;
    f.sent = head.size();
    while (f.sent < limit) {
        pollfd p{fd, POLLIN | POLLOUT, 0};
        if (::poll(&p, 1, 2000) <= 0) break;
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) break;
        ssize_t n = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) break;
        f.sent += static_cast<size_t>(n);
    }
    f.reply = ReadReply(fd, 5);
    ::close(fd);
    return f;
}

TEST(HttpLimits, HeaderFloodIsRefusedWithBoundedMemory) {
    rank::FrontSettings front; // 16 KiB and 64 lines
    FrontServer srv(front);
    ASSERT_TRUE(srv.Ok());
    const std::string start = "GET /varkoth?type=1&mac=a HTTP/1.1\r\nHost: x\r\n";
    const size_t before = ResidentBytes();
    // 200 MB of 8 KB header lines, as the fault was found, and the variants.
    struct Case {
        const char* what;
        std::string line;
        size_t limit;
    } cases[] = {
        {"8 KB lines", "X-Pad: " + std::string(8 << 10, 'p') + "\r\n", 200u << 20},
        {"one endless line", std::string(64 << 10, 'q'), 200u << 20},
        {"many short lines", "X-A: b\r\n", 10u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Flooded f = Flood(srv.Port(), start, c.line, c.limit);
        EXPECT_EQ(f.reply.status, 431) << f.reply.head;
        EXPECT_LT(f.sent, 8u << 20) << "the server stopped reading early";
    }
    EXPECT_LT(ResidentBytes() - std::min(before, ResidentBytes()), 16u << 20);
    // 65 lines is one too many; 64 pass.
    std::string lines;
    for (int i = 0; i < 63; ++i)
        lines += "X-" + std::to_string(i) + ": v\r\n";
    EXPECT_EQ(Exchange(srv.Port(), start + lines + "\r\n").status, 200);
    EXPECT_EQ(Exchange(srv.Port(), start + lines + "X-Last: v\r\n\r\n").status, 431);
    EXPECT_EQ(srv.Server().Requests(), 1u) << "nothing refused reached a handler";
}

rank::RunSettings SmallRuns(rank::TicketSigner& signer) {
    signer.SetSecret("a secret for the tests only");
    rank::RunSettings runs;
    runs.signer = &signer;
    runs.maxReplayBytes = 64 << 10;
    return runs;
}

TEST(HttpLimits, ChunkedFloodIsRefusedAsItArrives) {
    rank::TicketSigner signer;
    rank::RunSettings runs = SmallRuns(signer);
    FrontServer srv(rank::FrontSettings{}, 0, &runs);
    ASSERT_TRUE(srv.Ok());
    const std::string head = "POST /run?mac=a&name=b&face=1&score=1&ticket=t HTTP/1.1\r\nHost: x\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n";
    const std::string chunk = "10000\r\n" + std::string(0x10000, 'r') + "\r\n";
    const size_t before = ResidentBytes();
    uint64_t refused = srv.Server().Refused(rank::RunRefusal::OverSize);
    // Four at once, 300 MB each unless stopped.
    std::vector<Flooded> floods(4);
    std::vector<std::thread> threads;
    for (Flooded& f : floods)
        threads.emplace_back([&] { f = Flood(srv.Port(), head, chunk, 300u << 20); });
    for (auto& t : threads)
        t.join();
    for (const Flooded& f : floods) {
        EXPECT_EQ(f.reply.status, 413) << f.reply.head;
        EXPECT_EQ(f.reply.body.rfind("refused: over-size", 0), 0u) << f.reply.body;
        EXPECT_LT(f.sent, 8u << 20);
    }
    EXPECT_LT(ResidentBytes() - std::min(before, ResidentBytes()), 32u << 20);
    EXPECT_EQ(srv.Server().Refused(rank::RunRefusal::OverSize), refused + 4);
    // A declared length over the limit is refused before any of the body is sent.
    Reply r =
        Exchange(srv.Port(), "POST /run?mac=a HTTP/1.1\r\nHost: x\r\nContent-Length: 314572800\r\n\r\n");
    EXPECT_EQ(r.status, 413);
}

// Requests routed to the loop are answered there: while the only worker is held, a
// stream of them pipelined in one write comes back whole and in order, and the
// worker's answer follows once it is let go.
TEST(HttpLimits, LoopLaneAnswersWhileEveryWorkerIsHeld) {
    struct Handler : rank::HttpHandler {
        std::mutex m;
        std::condition_variable cv;
        bool release = false;
        std::atomic<int> held{0};
        rank::HttpRoute Route(const rank::HttpRequest& head) override {
            rank::HttpRoute r;
            if (head.Path() == "/loop") r.lane = rank::HttpRoute::Lane::Loop;
            return r;
        }
        rank::HttpResponse Serve(const rank::HttpRequest& req) override {
            rank::HttpResponse res;
            res.body = std::string(req.target);
            if (req.Path() == "/slow") {
                ++held;
                std::unique_lock<std::mutex> lock(m);
                cv.wait(lock, [this] { return release; });
            }
            return res;
        }
        rank::HttpResponse TooLarge(const rank::HttpRequest&, size_t) override { return {}; }
    } handler;
    rank::HttpServer server(handler);
    rank::HttpServerOptions opt;
    opt.threads = 1;
    opt.loops = 1;
    ASSERT_TRUE(server.Bind(opt));
    std::thread run([&] { server.Run(); });
    int slow = Connect(server.Port());
    ASSERT_TRUE(SendAll(slow, Get("/slow")));
    for (int i = 0; i < 500 && handler.held == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(handler.held, 1);
    int fast = Connect(server.Port());
    std::string burst;
    constexpr int kBurst = 300;
    for (int i = 0; i < kBurst; ++i)
        burst += Get("/loop?n=" + std::to_string(i));
    ASSERT_TRUE(SendAll(fast, burst));
    for (int i = 0; i < kBurst; ++i) {
        Reply r = ReadReply(fast);
        ASSERT_EQ(r.status, 200) << i;
        ASSERT_EQ(r.body, "/loop?n=" + std::to_string(i));
    }
    {
        std::lock_guard<std::mutex> lock(handler.m);
        handler.release = true;
    }
    handler.cv.notify_all();
    Reply r = ReadReply(slow);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "/slow");
    ::close(fast);
    ::close(slow);
    server.Stop();
    run.join();
}

TEST(HttpLimits, FramingKeepAliveAndPipelining) {
    rank::TicketSigner signer;
    rank::RunSettings runs = SmallRuns(signer);
    FrontServer srv(rank::FrontSettings{}, 0, &runs);
    ASSERT_TRUE(srv.Ok());
    const std::string run = "POST /run?mac=a&name=b&face=1&score=1 HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;
        const char* says; // how the answer starts: the handler's "bad request" or the transport's own
    } cases[] = {
        // A chunked body reaches the handler whole (which wants a ticket).
        {"chunked", run + "Transfer-Encoding: chunked\r\n\r\n3;ext=1\r\nabc\r\n0\r\nX-Trailer: t\r\n\r\n",
         400, "bad request"},
        {"length", run + "Content-Length: 3\r\n\r\nabc", 400, "bad request"},
        {"both", run + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 400,
         "both"},
        {"two lengths", run + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400,
         "bad Content-Length"},
        {"a signed length", run + "Content-Length: -3\r\n\r\n", 400, "bad Content-Length"},
        {"another coding", run + "Transfer-Encoding: gzip\r\n\r\n", 501, "only the chunked"},
        {"a bad chunk size", run + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 400, "bad chunk size"},
        {"a chunk without its end", run + "Transfer-Encoding: chunked\r\n\r\n3\r\nabcX\r\n0\r\n\r\n", 400,
         "bad chunk"},
        {"HTTP/2", "GET / HTTP/2.0\r\n\r\n", 505, "HTTP/1.0 or 1.1"},
        {"no version", "GET /\r\n\r\n", 400, "bad request line"},
        {"a space in a header name", "GET / HTTP/1.1\r\nBad Name: x\r\n\r\n", 400, "bad header line"},
        {"a NUL in the head", std::string("GET /varkoth?type=1&mac=a\0 HTTP/1.1\r\n\r\n", 39), 400,
         "control bytes"},
        {"an unknown route", Get("/nothing-here"), 404, "not found"},
        {"a list by POST", "POST /varkoth?type=1&mac=a HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405,
         "method not allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply r = Exchange(srv.Port(), c.request);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_EQ(r.body.rfind(c.says, 0), 0u) << r.body;
    }
    // Two requests in one write: both answered, in order, on the same connection.
    int fd = Connect(srv.Port());
    ASSERT_TRUE(SendAll(fd, Get("/varkoth?type=1&mac=a") + Get("/nothing")));
    EXPECT_EQ(ReadReply(fd).status, 200);
    Reply second = ReadReply(fd);
    EXPECT_EQ(second.status, 404);
    // A body sent on 100-continue.
    ASSERT_TRUE(SendAll(fd, run + "Content-Length: 3\r\nExpect: 100-continue\r\n\r\n"));
    EXPECT_EQ(ReadReply(fd).status, 100);
    ASSERT_TRUE(SendAll(fd, "abc"));
    EXPECT_EQ(ReadReply(fd).status, 400);
    ::close(fd);
    // HTTP/1.0 closes unless asked to keep the connection.
    fd = Connect(srv.Port());
    ASSERT_TRUE(SendAll(fd, "GET /varkoth?type=1&mac=a HTTP/1.0\r\n\r\n"));
    Reply r = ReadReply(fd);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.Header("Connection"), "close");
    EXPECT_TRUE(ClosesWithin(fd, 2));
    ::close(fd);
}

} // namespace
