#pragma once
// The server's HTTP/1.1 transport: one epoll loop over non-blocking sockets
// (plain or TLS), keep-alive, Content-Length and chunked bodies. The loop only
// reads, parses and writes; every handler runs on a small pool of worker
// threads, so a slow store or a run waiting for a verifier never holds up
// another connection. Limits keep slow, idle and oversized clients from
// taking the server away from everyone else.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rank {

struct HttpLimits {
    size_t maxHeadBytes = 16 << 10; // request line and headers; past it 431
    int maxHeaders = 64;            // header lines; past it 431
    // A request's head and body must arrive within this of its first byte (and a
    // TLS handshake within this of the connection); a response being written
    // must make progress this often.
    double readSeconds = 20;
    double idleSeconds = 60;    // a connection with no request under way
    int maxConnections = 16384; // open at once; the oldest idle ones make room for new
    int maxPerAddress = 256;    // open at once from one peer address (trusted proxies aside)
};

struct HttpRequest {
    std::string method;
    std::string target; // as sent: path and query
    int minor = 1;      // HTTP/1.minor
    // In the order sent, names lower-cased.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::string peer;   // the socket's peer address
    std::string client; // the peer, or X-Forwarded-For's last hop when the peer is a trusted proxy
    bool tls = false;

    std::string_view Path() const;
    std::string_view Query() const; // after '?', raw
    // The first header of that (lower-case) name, or nullptr.
    const std::string* Header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // For HEAD: the length the body would have had, when the body was left out.
    int64_t headLength = -1;
    bool close = false; // the connection ends after this answer
};

// Where a request goes once its head is read.
struct HttpRoute {
    enum class Lane {
        Quick, // the lists, tickets, files: the main worker pool
        Long,  // may wait seconds (a run for its verifier): workers of its own
        Loop,  // answered on the event loop itself, no hop to a worker: waits on nothing
    };
    Lane lane = Lane::Quick;
    size_t maxBody = 4096; // a longer body is refused (413) before or as it arrives
};

class HttpHandler {
public:
    virtual ~HttpHandler() = default;
    // On the loop, when a request's head is complete; must not block.
    virtual HttpRoute Route(const HttpRequest& head) = 0;
    // On a worker thread (on the loop for Lane::Loop): the whole request.
    virtual HttpResponse Serve(const HttpRequest& request) = 0;
    // On the loop: a body over its route's limit, `bytes` as declared or as far
    // as it had arrived. The connection closes after the answer.
    virtual HttpResponse TooLarge(const HttpRequest& head, size_t bytes) = 0;
};

struct HttpServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    int loops = 0; // event loops, each on a thread; 0: one for every four cores, at most four
    int threads = 16;
    int longThreads = 8;
    HttpLimits limits;
    std::vector<std::string> trustedProxies; // peer addresses whose X-Forwarded-For is believed
    std::string tlsCert, tlsKey;             // PEM files: HTTPS when both are set
};

// Connections counted by how they ended, for tests and the load test.
struct HttpCounts {
    uint64_t accepted = 0;
    uint64_t requests = 0;
    uint64_t readDeadline = 0; // a request (or handshake) not complete in time
    uint64_t idleDeadline = 0;
    uint64_t evicted = 0;     // idle, closed to make room under the global cap
    uint64_t overCap = 0;     // turned away: no room under the global cap
    uint64_t overAddress = 0; // turned away: their address's cap
    uint64_t badRequests = 0; // 400, 413, 431 and other refusals of the request itself
    uint64_t tlsFailed = 0;   // handshakes that failed
    int open = 0;
};

class WorkerPool {
public:
    WorkerPool() = default;
    ~WorkerPool() { Stop(); }
    void Start(int threads);
    void Post(std::function<void()> task);
    void Stop(); // runs what is queued, then joins

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_threads;
    bool m_bStop = false;
};

class HttpServer {
public:
    explicit HttpServer(HttpHandler& handler);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds and listens, loads the TLS certificate; false with a logged error.
    bool Bind(const HttpServerOptions& options);
    // Serves until Stop(): one loop on the calling thread, the others on threads of their own.
    void Run();
    // From any thread; Run returns once the workers are done.
    void Stop();
    int Port() const { return m_nPort; }
    bool Tls() const { return m_tls != nullptr; }
    HttpCounts Counts() const;

private:
    struct Conn;
    struct Loop;
    struct List {
        Conn* head = nullptr;
        Conn* tail = nullptr;
    };
    enum class Timer { None, Read, Idle, Write };
    struct Done {
        uint64_t id;
        HttpResponse response;
        bool head; // a HEAD request: no body goes out
    };
    struct Incoming {
        int fd;
        std::string peer;
        bool trusted;
    };
    struct Tally {
        std::atomic<uint64_t> accepted{0}, requests{0}, readDeadline{0}, idleDeadline{0}, evicted{0},
            overCap{0}, overAddress{0}, badRequests{0}, tlsFailed{0};
    };

    void Serve(Loop& loop);
    void Accept(Loop& loop);
    void Adopt(Loop& loop, Incoming in);
    bool MakeRoom(Loop& loop);
    bool EvictIdle(Loop& loop);
    void PauseAccepting(Loop& loop, bool paused);
    void OnEvent(Conn& c, uint32_t events);
    void ReadMore(Conn& c);
    void Parse(Conn& c);
    bool ParseHead(Conn& c, size_t end);
    bool ParseChunked(Conn& c);
    void Dispatch(Conn& c);
    void Refuse(Conn& c, int status, const char* why);
    void RefuseTooLarge(Conn& c, size_t bytes);
    void Answer(Conn& c, HttpResponse response, bool head);
    void Flush(Conn& c);
    void AfterAnswer(Conn& c);
    void Handshake(Conn& c);
    void Close(Conn& c);
    void StartDrain(Conn& c);
    void Deliver(Loop& loop);
    void Expire(Loop& loop, int64_t now);
    int WaitMillis(const Loop& loop, int64_t now) const;
    void SetTimer(Conn& c, Timer t, int64_t now);
    void Unlink(Conn& c);
    // Raw or TLS: bytes, 0 at the end, -1 when it would block, -2 on an error.
    long Recv(Conn& c, char* buf, size_t n);
    long Send(Conn& c, const char* buf, size_t n);
    std::string ClientOf(const Conn& c, const HttpRequest& r) const;
    void LogRefusal(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

    HttpHandler& m_handler;
    HttpServerOptions m_opt;
    int m_nPort = 0;
    int m_listenFd = -1;
    void* m_tls = nullptr; // SSL_CTX
    std::atomic<bool> m_bStop{false};
    std::vector<std::unique_ptr<Loop>> m_loops;
    std::atomic<uint64_t> m_nNextId{1};
    size_t m_nNextLoop = 0;      // the first loop's alone
    std::atomic<int> m_nOpen{0}; // connections on every loop
    std::mutex m_addressMutex;
    std::unordered_map<std::string, int> m_perAddress;
    WorkerPool m_quick, m_long;
    Tally m_tally;

    std::mutex m_logMutex;
    int64_t m_nLogSecond = 0;
    int m_nLogged = 0;
    uint64_t m_nUnlogged = 0;
};

// The address as inet_ntop writes it ("::ffff:1.2.3.4" as "1.2.3.4"); "" when it is none.
std::string NormalAddress(std::string_view text);

} // namespace rank
