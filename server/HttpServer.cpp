/*
 * Serves HTTP/1.0 and 1.1, plain or over TLS, from a few epoll loops and two worker pools. Bind
 * opens the listener and builds the loops; Run then serves until Stop. The first loop accepts and
 * deals the sockets out, and while serving goes on a connection is touched only by its own loop's
 * thread. Bytes pass through OnEvent, ReadMore and Parse to Dispatch; the handler's answer comes
 * back as a Done through Deliver, Answer and Flush to AfterAnswer, which looks for the next
 * request. Threads meet at mutex-guarded queues, wake descriptors and shared counts.
 */
#include "HttpServer.h"

#include "engine/base/Log.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstring>

namespace rank {

namespace {

constexpr int kListenBacklog = 4096;
// Size of each thread's scratch buffer, and the slack ReadMore allows `in` beyond the head limit.
constexpr size_t kReadChunk = 64 << 10;
// Bytes that may gather without a line end while a chunk-size or trailer line is expected.
constexpr size_t kMaxChunkLine = 1024;
// A connection going idle gives back buffers with more capacity than this.
constexpr size_t kKeptBuffer = 16 << 10;
constexpr size_t kMaxDrain = 1 << 20; // bytes of an unread body swallowed before the close
constexpr int kLogsPerSecond = 20;
// Descriptors besides the connections: the listener, the loop's own, the store,
// the verifiers' pipes, log files.
constexpr int kSpareDescriptors = 256;

// Only their addresses matter: epoll's data pointer holds one of these for the listener or a wake
// descriptor and a Conn for anything else, so Serve tells them apart by comparing pointers.
char s_listenTag, s_wakeTag;

// Steady time, so setting the wall clock neither fires nor delays a deadline.
int64_t NowNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t Nanos(double seconds) {
    return static_cast<int64_t>(seconds * 1e9);
}

const char* Reason(int status) {
    switch (status) {
    case 100:
        return "Continue";
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 417:
        return "Expectation Failed";
    case 422:
        return "Unprocessable Content";
    case 425:
        return "Too Early";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Status";
    }
}

// ASCII only, so the process locale has no part in matching header names.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

bool IsTokenChar(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    // strchr also finds the terminating zero, so a NUL byte has to be ruled out by itself.
    return std::strchr("!#$%&'*+-.^_`|~", c) != nullptr && c != '\0';
}

// Whether a comma-separated header value lists `token` (case aside).
bool ListsToken(std::string_view value, std::string_view token) {
    while (!value.empty()) {
        size_t comma = value.find(',');
        if (EqualsNoCase(Trim(value.substr(0, comma)), token)) return true;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

// A short refusal written straight to a socket that has no Conn of its own.
void SendAndClose(int fd, int status, const char* body) {
    char buf[256];
    int n =
        std::snprintf(buf, sizeof buf,
                      "HTTP/1.1 %d %s\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: %zu\r\n"
                      "Connection: close\r\n\r\n%s",
                      status, Reason(status), std::strlen(body), body);
    // snprintf returns the length it wanted, which can exceed the buffer, so the send is clamped
    // to the 255 characters that fit. There is one attempt without blocking, because the accepting
    // loop must not wait for a client it is turning away.
    if (n > 0)
        (void)::send(fd, buf, static_cast<size_t>(std::min<int>(n, static_cast<int>(sizeof buf) - 1)),
                     MSG_NOSIGNAL | MSG_DONTWAIT);
    ::close(fd);
}

// Reports the oldest entry of this thread's OpenSSL error queue and empties the rest, since a
// leftover would make SSL_get_error misjudge a later call.
std::string OpenSslError() {
    char buf[256] = "unknown error";
    if (unsigned long e = ERR_get_error()) ERR_error_string_n(e, buf, sizeof buf);
    ERR_clear_error();
    return buf;
}

} // namespace

// Gives each address one spelling, so that peers, listed proxies and forwarded hops can be
// compared as strings. Text that is neither IPv4 nor IPv6 gives an empty string.
std::string NormalAddress(std::string_view text) {
    std::string s(text);
    in_addr a4{};
    in6_addr a6{};
    char buf[INET6_ADDRSTRLEN] = {};
    if (inet_pton(AF_INET, s.c_str(), &a4) == 1) return inet_ntop(AF_INET, &a4, buf, sizeof buf);
    if (inet_pton(AF_INET6, s.c_str(), &a6) != 1) return "";
    // An IPv6 socket reports IPv4 clients in mapped form: ::ffff:a.b.c.d becomes a.b.c.d, taken
    // from the last four bytes, so a client counts under the same key either way.
    if (IN6_IS_ADDR_V4MAPPED(&a6)) {
        std::memcpy(&a4, a6.s6_addr + 12, 4);
        return inet_ntop(AF_INET, &a4, buf, sizeof buf);
    }
    return inet_ntop(AF_INET6, &a6, buf, sizeof buf);
}

std::string_view HttpRequest::Path() const {
    std::string_view t = target;
    // Without a '?' find gives npos and substr takes the whole target. The view points into
    // `target` and must not outlive the request.
    return t.substr(0, t.find('?'));
}

std::string_view HttpRequest::Query() const {
    std::string_view t = target;
    size_t q = t.find('?');
    // Only the first '?' splits: /a?b?c gives b?c.
    return q == std::string_view::npos ? std::string_view() : t.substr(q + 1);
}

const std::string* HttpRequest::Header(std::string_view name) const {
    // An exact comparison: ParseHead stores names in lower case, so `name` must be lower case too.
    // Of repeated headers the first is returned.
    for (const auto& [k, v] : headers)
        if (k == name) return &v;
    return nullptr;
}

// Starts at least one thread, even for a count of zero or less. A worker takes the oldest task and
// runs it with the lock released, so a slow handler holds up neither Post nor the other workers.
void WorkerPool::Start(int threads) {
    m_bStop = false;
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] {
            for (;;) {
                std::function<void()> task;
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_wake.wait(lock, [this] { return m_bStop || !m_tasks.empty(); });
                    // Woken by a stop with tasks left, a worker goes on taking them; it leaves
                    // only when the queue is empty.
                    if (m_tasks.empty()) return;
                    task = std::move(m_tasks.front());
                    m_tasks.pop_front();
                }
                task();
            }
        });
}

void WorkerPool::Post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

// Waits for queued tasks as well as running ones. The flag is set under the lock so that a worker
// between testing it and falling asleep cannot miss the wake.
void WorkerPool::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
}

// One client's socket with its parse position, its request and its unsent answer. The loop's
// `conns` owns it, epoll and the timer lists point at it, and workers know only its id. Parsing
// stops while it is Busy, so one request is answered before the next is taken up.
struct HttpServer::Conn {
    enum class State {
        Idle,     // between requests
        Head,     // a request's head arriving
        Body,     // its body arriving
        Busy,     // a handler at work, or an answer going out
        Draining, // answered for the last time: what the client still sends is swallowed
    };
    Loop* loop = nullptr;
    // From a running counter, unlike the descriptor number, which the system hands out again; a
    // late answer therefore finds no wrong connection.
    uint64_t id = 0;
    int fd = -1;
    std::string peer;
    bool trusted = false; // a trusted proxy: no per-address cap, its X-Forwarded-For believed
    SSL* ssl = nullptr;
    bool handshaking = false;
    bool sniffed = false; // the first byte of a TLS connection looked at
    State state = State::Idle;
    // epoll reports a change of readiness once, so the first two flags keep it until a read or
    // write would block. peerDone means the end of the client's stream has been read.
    bool readable = false, writable = false, peerDone = false, closed = false;

    // Bytes received and not yet parsed; pipelined requests wait here behind the current one.
    std::string in;
    size_t scanFrom = 0; // where the search for the head's end goes on
    HttpRequest req;
    HttpRoute route;
    bool keepAlive = true;
    int minor = 1; // of the request being answered
    bool chunked = false;
    size_t remaining = 0; // of the body (Content-Length) or of the current chunk
    // Where ParseChunked picks up when a body is split over several reads: the size line, the
    // data, the CRLF after the data, or the trailer lines.
    enum class Chunk { Size, Data, DataEnd, Trailer } chunk = Chunk::Size;
    size_t trailerBytes = 0;

    // Bytes before outPos have been sent; both are reset once everything is out.
    std::string out;
    size_t outPos = 0;
    size_t tlsRetry = 0;   // a TLS write that would block is repeated with the same length
    bool answered = false; // `out` ends with an answer (not only "100 Continue")
    bool closeAfter = false;
    size_t drained = 0;

    // Names the loop's list this connection is linked into; prev and next are its neighbours
    // there, so taking it out needs no search.
    Timer timer = Timer::None;
    int64_t deadline = 0;
    Conn* prev = nullptr;
    Conn* next = nullptr;
};

// One event loop: its own epoll set and connections. The first also accepts,
// and deals the new connections to every loop in turn.
struct HttpServer::Loop {
    int epollFd = -1;
    int wakeFd = -1;
    std::thread thread;
    // Keyed by id, so an answer for a connection that has gone finds nothing.
    std::unordered_map<uint64_t, std::unique_ptr<Conn>> conns;
    std::vector<std::unique_ptr<Conn>> closed; // freed after the events in hand
    List lists[4];                             // by Timer, oldest first
    int64_t resumeAccept = 0;                  // out of descriptors: accepting waits until then
    std::mutex doneMutex;
    std::vector<Done> done;
    std::vector<Done> local, localBatch; // answered on the loop itself, and those being sent
    // True from the first Wake until Deliver is about to take the queue.
    std::atomic<bool> woken{false};
    // When its oldest idle connection went idle (its deadline), for a loop
    // that needs room; and how many of them other loops asked it to close.
    std::atomic<int64_t> oldestIdle{INT64_MAX};
    std::atomic<int> evictions{0};
    // Connections the first loop accepted for this one.
    std::mutex incomingMutex;
    std::vector<Incoming> incoming;

    ~Loop() {
        for (auto& [id, c] : conns) {
            if (c->ssl) SSL_free(c->ssl);
            ::close(c->fd);
        }
        if (epollFd >= 0) ::close(epollFd);
        if (wakeFd >= 0) ::close(wakeFd);
    }
    void Wake() {
        if (woken.exchange(true)) return; // one write wakes it for everything queued
        uint64_t one = 1;
        (void)::write(wakeFd, &one, sizeof one);
    }
};

HttpServer::HttpServer(HttpHandler& handler) : m_handler(handler) {}

// Run must have returned by now: destroying a loop whose std::thread is still joinable would end
// the program.
HttpServer::~HttpServer() {
    m_loops.clear();
    if (m_listenFd >= 0) ::close(m_listenFd);
    if (m_tls) SSL_CTX_free(static_cast<SSL_CTX*>(m_tls));
}

// Raises the descriptor limit, loads TLS, opens the listener and builds the loops. It has to
// succeed before Run, which uses m_loops[0] without asking. On false the reason has been logged.
bool HttpServer::Bind(const HttpServerOptions& options) {
    m_opt = options;
    // SSL_write reaches the socket without MSG_NOSIGNAL, so writing to a client that has hung up
    // would otherwise end the process.
    std::signal(SIGPIPE, SIG_IGN);
    // As many connections as the caps allow need as many descriptors.
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        // A process may raise its soft limit as far as the hard one without privileges.
        if (lim.rlim_cur < lim.rlim_max) {
            lim.rlim_cur = lim.rlim_max;
            setrlimit(RLIMIT_NOFILE, &lim);
        }
        // With 1000 connections allowed, 1256 descriptors are needed. Having fewer only warns,
        // because Accept can cope with running out.
        rlim_t need = static_cast<rlim_t>(m_opt.limits.maxConnections) + kSpareDescriptors;
        if (lim.rlim_cur < need)
            eng::LogWarning(
                "squadline-rank: only %llu file descriptors (RLIMIT_NOFILE) for up to %d connections; "
                "raise the hard limit to %llu or lower --max-connections",
                static_cast<unsigned long long>(lim.rlim_cur), m_opt.limits.maxConnections,
                static_cast<unsigned long long>(need));
    }
    // Either option alone asks for TLS, so a certificate without its key fails here and the port
    // does not quietly speak plain HTTP.
    if (!m_opt.tlsCert.empty() || !m_opt.tlsKey.empty()) {
        SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
        bool ok = ctx && SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) == 1 &&
                  SSL_CTX_use_certificate_chain_file(ctx, m_opt.tlsCert.c_str()) == 1 &&
                  SSL_CTX_use_PrivateKey_file(ctx, m_opt.tlsKey.c_str(), SSL_FILETYPE_PEM) == 1 &&
                  SSL_CTX_check_private_key(ctx) == 1;
        if (!ok) {
            eng::LogError("squadline-rank: cannot use the TLS certificate %s and key %s: %s",
                          m_opt.tlsCert.c_str(), m_opt.tlsKey.c_str(), OpenSslError().c_str());
            if (ctx) SSL_CTX_free(ctx);
            return false;
        }
        // Partial writes let a long answer leave piece by piece. The moving buffer mode is needed
        // because `out` may be reallocated between a blocked SSL_write and its repeat.
        SSL_CTX_set_mode(ctx, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION);
        m_tls = ctx;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string port = std::to_string(m_opt.port);
    if (getaddrinfo(m_opt.host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        eng::LogError("squadline-rank: cannot listen on %s:%d: no such address", m_opt.host.c_str(),
                      m_opt.port);
        return false;
    }
    int fd = -1;
    // Takes the first resolved address that can be bound and listened on; a failure sets fd back
    // to -1, which keeps the loop going.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        int one = 1;
        // Lets a restarted server bind while connections of the previous run linger in TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, kListenBacklog) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) {
        eng::LogError("squadline-rank: cannot listen on %s:%d: %s", m_opt.host.c_str(), m_opt.port,
                      std::strerror(errno));
        return false;
    }
    // The port is asked of the socket, because with port 0 the system chooses it.
    sockaddr_storage ss{};
    socklen_t len = sizeof ss;
    getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len);
    m_nPort = ntohs(ss.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port
                                             : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    m_listenFd = fd;
    // Without a setting, a quarter of the hardware threads, held between 1 and 4: 12 threads give
    // 3 loops, 2 give 1 and 64 give 4.
    int loops = m_opt.loops > 0 ? m_opt.loops
                                : std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, 4);
    m_loops.clear();
    for (int i = 0; i < loops; ++i) {
        auto loop = std::make_unique<Loop>();
        loop->epollFd = epoll_create1(EPOLL_CLOEXEC);
        // Writes to this descriptor add up and one read clears them, so several wakes cost a
        // single turn of the loop.
        loop->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event ev{};
        ev.events = EPOLLIN;
        ev.data.ptr = &s_wakeTag;
        epoll_ctl(loop->epollFd, EPOLL_CTL_ADD, loop->wakeFd, &ev);
        m_loops.push_back(std::move(loop));
    }
    // Only the first loop watches the listener, so Accept runs on one thread.
    PauseAccepting(*m_loops[0], false);
    for (std::string& a : m_opt.trustedProxies)
        if (std::string n = NormalAddress(a); !n.empty()) a = n;
    return true;
}

// The fields are copied one after another while the loops may be counting, so they need not agree
// to the last event.
HttpCounts HttpServer::Counts() const {
    HttpCounts c;
    c.accepted = m_tally.accepted;
    c.requests = m_tally.requests;
    c.readDeadline = m_tally.readDeadline;
    c.idleDeadline = m_tally.idleDeadline;
    c.evicted = m_tally.evicted;
    c.overCap = m_tally.overCap;
    c.overAddress = m_tally.overAddress;
    c.badRequests = m_tally.badRequests;
    c.tlsFailed = m_tally.tlsFailed;
    c.open = m_nOpen;
    return c;
}

// The flag goes up before the writes, so a loop they wake sees it at its next turn. They bypass
// Wake, which writes nothing while an earlier wake is pending.
void HttpServer::Stop() {
    m_bStop = true;
    for (auto& loop : m_loops) {
        uint64_t one = 1;
        (void)::write(loop->wakeFd, &one, sizeof one);
    }
}

// Takes the listener out of the epoll set or puts it back. It is level-triggered: left in while no
// descriptor is free, it would wake the loop over and over, and once back it reports clients that
// are still waiting.
void HttpServer::PauseAccepting(Loop& loop, bool paused) {
    if (paused) {
        epoll_ctl(loop.epollFd, EPOLL_CTL_DEL, m_listenFd, nullptr);
        return;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = &s_listenTag;
    epoll_ctl(loop.epollFd, EPOLL_CTL_ADD, m_listenFd, &ev);
}

// Serves the first loop on the calling thread and returns after Stop. The ending has an order: the
// loop threads are joined, then the pools, whose tasks hold Loop pointers, and only then are the
// connections closed, when no other thread can touch them.
void HttpServer::Run() {
    m_quick.Start(m_opt.threads);
    m_long.Start(m_opt.longThreads);
    for (size_t i = 1; i < m_loops.size(); ++i)
        m_loops[i]->thread = std::thread([this, i] { Serve(*m_loops[i]); });
    Serve(*m_loops[0]);
    for (size_t i = 1; i < m_loops.size(); ++i)
        m_loops[i]->thread.join();
    // Handlers under way finish; their answers go nowhere.
    m_quick.Stop();
    m_long.Stop();
    for (auto& loop : m_loops) {
        // Collected first, because Close erases from `conns` and would upset a walk over it.
        std::vector<Conn*> open;
        for (auto& [id, c] : loop->conns)
            open.push_back(c.get());
        for (Conn* c : open)
            Close(*c);
        loop->closed.clear();
        // These were accepted but never adopted, so no Conn will close their descriptors or lower
        // the open count.
        for (Incoming& in : loop->incoming) {
            ::close(in.fd);
            --m_nOpen;
        }
        loop->incoming.clear();
    }
}

// One round handles the events, then finished answers, newly dealt connections, requested
// evictions and deadlines. Closed connections are freed last, so pointers in the events at hand
// stay valid for the whole round.
void HttpServer::Serve(Loop& loop) {
    epoll_event events[512];
    while (!m_bStop) {
        int64_t now = NowNanos();
        int n = epoll_wait(loop.epollFd, events, 512, WaitMillis(loop, now));
        // An interrupted wait gives -1, and the round goes on without events.
        for (int i = 0; i < n; ++i) {
            void* tag = events[i].data.ptr;
            if (tag == &s_listenTag) {
                Accept(loop);
            } else if (tag == &s_wakeTag) {
                uint64_t count;
                (void)::read(loop.wakeFd, &count, sizeof count);
            } else {
                Conn* c = static_cast<Conn*>(tag);
                // An earlier event of the same batch may have closed it, for example to make room;
                // the object is still there to be asked.
                if (!c->closed) OnEvent(*c, events[i].events);
            }
        }
        Deliver(loop);
        std::vector<Incoming> incoming;
        {
            std::lock_guard<std::mutex> lock(loop.incomingMutex);
            // Swapped out so that the accepting loop is not kept from the queue while Adopt works.
            incoming.swap(loop.incoming);
        }
        for (Incoming& in : incoming)
            Adopt(loop, std::move(in));
        // Other loops that needed room asked this one for its oldest idle; what
        // it no longer has goes on to the loop that has the oldest now.
        for (int e = loop.evictions.exchange(0); e > 0; --e)
            if (!EvictIdle(loop) && !MakeRoom(loop)) break;
        // Taken again, since the work of this round may have used up some time.
        now = NowNanos();
        Expire(loop, now);
        if (loop.resumeAccept && now >= loop.resumeAccept) {
            loop.resumeAccept = 0;
            PauseAccepting(loop, false);
        }
        loop.closed.clear();
    }
}

// Waits a second at most, less when a deadline comes sooner; looking at the heads is enough
// because the lists are in deadline order. Rounded up: 1.2 ms left gives 2, as 1 would wake the
// loop before anything is due. A deadline already past gives 0.
int HttpServer::WaitMillis(const Loop& loop, int64_t now) const {
    int64_t next = now + 1'000'000'000;
    for (const List& l : loop.lists)
        if (l.head) next = std::min(next, l.head->deadline);
    if (loop.resumeAccept) next = std::min(next, loop.resumeAccept);
    return static_cast<int>(std::max<int64_t>(0, (next - now + 999'999) / 1'000'000));
}

// Patches the neighbours, or the list's head and tail where there is none. A connection in no list
// is left alone.
void HttpServer::Unlink(Conn& c) {
    if (c.timer == Timer::None) return;
    List& l = c.loop->lists[static_cast<int>(c.timer)];
    (c.prev ? c.prev->next : l.head) = c.next;
    (c.next ? c.next->prev : l.tail) = c.prev;
    c.prev = c.next = nullptr;
    // Published for MakeRoom, which compares all loops from whichever thread calls it; INT64_MAX
    // stands for no idle connection.
    if (c.timer == Timer::Idle) c.loop->oldestIdle = l.head ? l.head->deadline : INT64_MAX;
    c.timer = Timer::None;
}

// Each list has one delay, so appending keeps it in deadline order.
void HttpServer::SetTimer(Conn& c, Timer t, int64_t now) {
    // A connection is in one list at most, so setting the same timer again moves it to the tail
    // with a new deadline.
    Unlink(c);
    if (t == Timer::None) return;
    c.timer = t;
    // Reading and writing share one delay; only idle connections have their own.
    c.deadline = now + Nanos(t == Timer::Idle ? m_opt.limits.idleSeconds : m_opt.limits.readSeconds);
    List& l = c.loop->lists[static_cast<int>(t)];
    c.prev = l.tail;
    (l.tail ? l.tail->next : l.head) = &c;
    l.tail = &c;
    if (t == Timer::Idle) c.loop->oldestIdle = l.head->deadline;
}

// Both ways through the inner loop take the head off its list, and the loop relies on that to end.
void HttpServer::Expire(Loop& loop, int64_t now) {
    for (Timer t : {Timer::Read, Timer::Idle, Timer::Write}) {
        List& l = loop.lists[static_cast<int>(t)];
        while (l.head && l.head->deadline <= now) {
            Conn& c = *l.head;
            if (t == Timer::Read) ++m_tally.readDeadline;
            if (t == Timer::Idle) ++m_tally.idleDeadline;
            // The 408 goes only to a plain connection with a request begun and nothing else
            // waiting to be sent; other expired connections just close.
            if (t == Timer::Read && c.state != Conn::State::Idle && !c.handshaking && !c.ssl &&
                c.out.empty()) {
                // A request that did not arrive in time hears why before the close.
                c.state = Conn::State::Busy;
                HttpResponse r;
                r.status = 408;
                r.body = "request not complete in time\n";
                r.close = true;
                // Unlinked before answering, so the list's head has moved on whatever Answer does
                // with the connection.
                Unlink(c);
                Answer(c, std::move(r), false);
                if (!c.closed && c.timer == Timer::Read) Close(c);
                continue;
            }
            Close(c);
        }
    }
}

// The head has been idle longest. Only idle connections are given up, never one whose request has
// begun to be read.
bool HttpServer::EvictIdle(Loop& loop) {
    Conn* oldest = loop.lists[static_cast<int>(Timer::Idle)].head;
    if (!oldest) return false;
    ++m_tally.evicted;
    Close(*oldest);
    return true;
}

// Room for one more under the global cap: the oldest idle connection of any
// loop closes (another loop's closes when it next wakes).
bool HttpServer::MakeRoom(Loop& loop) {
    Loop* oldest = nullptr;
    int64_t when = INT64_MAX;
    for (auto& l : m_loops)
        if (int64_t t = l->oldestIdle.load(std::memory_order_relaxed); t < when) {
            when = t;
            oldest = l.get();
        }
    // No connection is idle anywhere: Accept then turns the newcomer away, and Serve drops the
    // evictions it still owes.
    if (!oldest) return false;
    if (oldest == &loop) return EvictIdle(loop);
    // This counts as room already, though the other loop closes its connection on its next turn,
    // so the number open can stand above the cap for a moment.
    ++oldest->evictions;
    uint64_t one = 1;
    (void)::write(oldest->wakeFd, &one, sizeof one);
    return true;
}

// Takes connections until none is waiting, and holds each against the global cap and then the cap
// for its address. A listed proxy skips the second, since many clients arrive through it.
void HttpServer::Accept(Loop& loop) {
    for (;;) {
        sockaddr_storage ss{};
        socklen_t len = sizeof ss;
        int fd = accept4(m_listenFd, reinterpret_cast<sockaddr*>(&ss), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // A client that left before being accepted says nothing about the next one in the
            // queue.
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE) {
                // Out of descriptors: an idle connection makes room, else accepting pauses.
                if (EvictIdle(loop)) continue;
                eng::LogError("squadline-rank: out of file descriptors with %d connections open",
                              m_nOpen.load());
                // Serve puts the listener back after 100 ms.
                loop.resumeAccept = NowNanos() + 100'000'000;
                PauseAccepting(loop, true);
            }
            return;
        }
        char buf[INET6_ADDRSTRLEN] = {};
        if (ss.ss_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&ss)->sin6_addr, buf, sizeof buf);
        else
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&ss)->sin_addr, buf, sizeof buf);
        std::string peer = NormalAddress(buf);
        // Bind has brought the proxy list to the same spelling, so comparing strings is enough.
        bool trusted = std::find(m_opt.trustedProxies.begin(), m_opt.trustedProxies.end(), peer) !=
                       m_opt.trustedProxies.end();
        if (m_nOpen >= m_opt.limits.maxConnections && !MakeRoom(loop)) {
            ++m_tally.overCap;
            // Before a handshake a TLS client could not read a plain-text answer, so its socket is
            // simply closed.
            if (m_tls)
                ::close(fd);
            else
                SendAndClose(fd, 503, "server full, try again\n");
            continue;
        }
        bool overAddress = false;
        if (!trusted) {
            std::lock_guard<std::mutex> lock(m_addressMutex);
            // An address not seen before starts at zero. Test and increment share one lock because
            // closes on other loops lower the same counts; Close gives the place back.
            int& n = m_perAddress[peer];
            overAddress = n >= m_opt.limits.maxPerAddress;
            if (!overAddress) ++n;
        }
        if (overAddress) {
            ++m_tally.overAddress;
            LogRefusal("%s: over %d connections from one address", peer.c_str(), m_opt.limits.maxPerAddress);
            if (m_tls)
                ::close(fd);
            else
                SendAndClose(fd, 503, "too many connections from your address\n");
            continue;
        }
        // Counted here and not in Adopt, so connections still queued for another loop weigh
        // against the cap too.
        ++m_nOpen;
        ++m_tally.accepted;
        // Dealt to the loops in turn: each serves its share from here on.
        Loop& to = *m_loops[m_nNextLoop++ % m_loops.size()];
        if (&to == &loop) {
            Adopt(loop, Incoming{fd, std::move(peer), trusted});
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(to.incomingMutex);
            to.incoming.push_back(Incoming{fd, std::move(peer), trusted});
        }
        to.Wake();
    }
}

// Runs on the thread of the loop that will own the connection, so its lists and map need no lock.
void HttpServer::Adopt(Loop& loop, Incoming in) {
    int fd = in.fd;
    auto owned = std::make_unique<Conn>();
    Conn& c = *owned;
    c.loop = &loop;
    c.id = m_nNextId++;
    c.fd = fd;
    c.peer = std::move(in.peer);
    c.trusted = in.trusted;
    int one = 1;
    // Small answers leave at once; the kernel does not hold them back to join them with later
    // data.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int64_t now = NowNanos();
    if (m_tls) {
        c.ssl = SSL_new(static_cast<SSL_CTX*>(m_tls));
        SSL_set_fd(c.ssl, fd);
        SSL_set_accept_state(c.ssl);
        c.handshaking = true;
        SetTimer(c, Timer::Read, now); // the handshake is under the read deadline
    } else {
        SetTimer(c, Timer::Idle, now);
    }
    epoll_event ev{};
    // Edge-triggered for both directions and registered once: no later epoll_ctl is needed, but
    // the readiness has to be remembered in the Conn. Data that arrived before this call is still
    // reported.
    ev.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    ev.data.ptr = &c;
    epoll_ctl(loop.epollFd, EPOLL_CTL_ADD, fd, &ev);
    // Moving the unique_ptr leaves the Conn where it is, so the pointer given to epoll stays good.
    loop.conns.emplace(c.id, std::move(owned));
}

// Ends a connection from whatever state it is in; a second call does nothing. The object moves to
// the loop's `closed` list, because callers up the stack and later events of the round still hold
// it and test its flag.
void HttpServer::Close(Conn& c) {
    if (c.closed) return;
    c.closed = true;
    Unlink(c);
    // SSL_free leaves the descriptor open, as SSL_set_fd does not hand over its ownership. Closing
    // it below also takes it out of the epoll set.
    if (c.ssl) SSL_free(c.ssl);
    c.ssl = nullptr;
    ::close(c.fd);
    if (!c.trusted) {
        std::lock_guard<std::mutex> lock(m_addressMutex);
        auto it = m_perAddress.find(c.peer);
        // An entry goes when its count reaches zero, or the map would keep addresses that have no
        // connection left.
        if (it != m_perAddress.end() && --it->second <= 0) m_perAddress.erase(it);
    }
    --m_nOpen;
    Loop& loop = *c.loop;
    auto it = loop.conns.find(c.id);
    if (it != loop.conns.end()) {
        loop.closed.push_back(std::move(it->second));
        loop.conns.erase(it);
    }
}

// Plain and TLS sockets share one set of results: a positive count, 0 at the end of the stream, -1
// when nothing can be read for now and -2 on failure.
long HttpServer::Recv(Conn& c, char* buf, size_t n) {
    // While draining the bytes are thrown away, so under TLS too they are read raw, with no need
    // to decrypt them.
    if (!c.ssl || c.state == Conn::State::Draining) {
        ssize_t r = ::recv(c.fd, buf, n, 0);
        if (r >= 0) return r;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : -2;
    }
    int r = SSL_read(c.ssl, buf, static_cast<int>(std::min<size_t>(n, 1 << 30)));
    if (r > 0) return r;
    switch (SSL_get_error(c.ssl, r)) {
    case SSL_ERROR_WANT_READ:
    case SSL_ERROR_WANT_WRITE:
        return -1;
    // The client's close_notify, the end of the stream in TLS.
    case SSL_ERROR_ZERO_RETURN:
        return 0;
    case SSL_ERROR_SYSCALL:
        ERR_clear_error();
        return errno == 0 ? 0 : -2;
    default:
        ERR_clear_error();
        return -2;
    }
}

// Returns how many bytes were taken, perhaps fewer than n, or -1 when the write would block and -2
// on failure; Flush carries on from there.
long HttpServer::Send(Conn& c, const char* buf, size_t n) {
    if (!c.ssl) {
        ssize_t r = ::send(c.fd, buf, n, MSG_NOSIGNAL);
        if (r >= 0) return r;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : -2;
    }
    // A write that would block is repeated with the same length.
    size_t len = c.tlsRetry ? c.tlsRetry : std::min<size_t>(n, 64 << 10);
    int r = SSL_write(c.ssl, buf, static_cast<int>(len));
    if (r > 0) {
        c.tlsRetry = 0;
        return r;
    }
    int e = SSL_get_error(c.ssl, r);
    ERR_clear_error();
    if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ) {
        // `out` may have grown by the next try, so the length is kept and not worked out from n
        // again.
        c.tlsRetry = len;
        return -1;
    }
    return -2;
}

// Hang-ups and errors set both flags, so the next recv or send meets the condition itself. While
// Busy nothing is read, but the flag stays set for AfterAnswer.
void HttpServer::OnEvent(Conn& c, uint32_t events) {
    if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) c.readable = true;
    if (events & (EPOLLOUT | EPOLLHUP | EPOLLERR)) c.writable = true;
    if (c.handshaking) {
        Handshake(c);
        return;
    }
    // Flushed first, because finishing an answer changes the state and flags tested next.
    if (!c.out.empty() && c.writable) Flush(c);
    if (!c.closed && c.readable &&
        (c.state == Conn::State::Idle || c.state == Conn::State::Head || c.state == Conn::State::Body ||
         c.state == Conn::State::Draining))
        ReadMore(c);
}

// Called on each event until the handshake is done or has failed. The first byte is looked at
// once, before OpenSSL reads anything.
void HttpServer::Handshake(Conn& c) {
    if (!c.sniffed) {
        // A plain HTTP client on the TLS port is told so in plain text.
        unsigned char first = 0;
        // Peeking leaves the byte in the socket, where SSL_do_handshake still has to find it.
        ssize_t n = ::recv(c.fd, &first, 1, MSG_PEEK);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {
            Close(c);
            return;
        }
        c.sniffed = true;
        // A TLS client opens with a handshake record, whose type byte is 0x16.
        if (first != 0x16) {
            ++m_tally.tlsFailed;
            LogRefusal("%s: plain HTTP on the TLS port", c.peer.c_str());
            // HTTP methods in common use begin with a capital letter, so such a client can read
            // the answer; others are closed without one.
            if (first >= 'A' && first <= 'Z') {
                // With ssl null, Send and Recv use the bare socket, which makes the 400 go out in
                // plain text.
                SSL_free(c.ssl);
                c.ssl = nullptr;
                c.handshaking = false;
                c.state = Conn::State::Busy;
                HttpResponse r;
                r.status = 400;
                r.body = "this port speaks HTTPS\n";
                r.close = true;
                Answer(c, std::move(r), false);
                return;
            }
            Close(c);
            return;
        }
    }
    int r = SSL_do_handshake(c.ssl);
    if (r == 1) {
        c.handshaking = false;
        // The handshake's deadline ends here; the request gets its own with its first byte.
        SetTimer(c, Timer::Idle, NowNanos());
        c.readable = true; // the request may be in the TLS layer's buffer already
        ReadMore(c);
        return;
    }
    int e = SSL_get_error(c.ssl, r);
    if (e == SSL_ERROR_WANT_READ) {
        c.readable = false;
        return;
    }
    if (e == SSL_ERROR_WANT_WRITE) {
        c.writable = false;
        return;
    }
    ++m_tally.tlsFailed;
    LogRefusal("%s: TLS handshake failed: %s", c.peer.c_str(), OpenSslError().c_str());
    Close(c);
}

// Reads and parses by turns until the socket has no more, the state stops reading or the
// connection closes. Draining has a loop of its own that keeps nothing.
void HttpServer::ReadMore(Conn& c) {
    // One buffer per thread is enough: its bytes are copied into `in` before a nested call can
    // read into it.
    static thread_local std::string scratch(kReadChunk, '\0');
    if (c.state == Conn::State::Draining) {
        for (;;) {
            long n = Recv(c, scratch.data(), scratch.size());
            if (n > 0) {
                c.drained += static_cast<size_t>(n);
                // Past 1 MiB the loop falls through to the same Close as an end of stream or a
                // failure.
                if (c.drained <= kMaxDrain) continue;
            }
            if (n == -1) {
                c.readable = false;
                return;
            }
            Close(c);
            return;
        }
    }
    // Room for the largest head and a chunk more, so a full buffer always gives Parse something to
    // take or refuse, and `in` stays bounded.
    const size_t cap = m_opt.limits.maxHeadBytes + kReadChunk;
    for (;;) {
        while (c.in.size() < cap) {
            long n = Recv(c, scratch.data(), std::min(scratch.size(), cap - c.in.size()));
            if (n > 0) {
                if (c.state == Conn::State::Idle) {
                    c.state = Conn::State::Head;
                    SetTimer(c, Timer::Read, NowNanos()); // the request's time starts with its first byte
                }
                c.in.append(scratch.data(), static_cast<size_t>(n));
                continue;
            }
            if (n == -2) {
                Close(c);
                return;
            }
            // Only noted for now: the bytes already here may complete a request, so Parse goes
            // first.
            if (n == 0) c.peerDone = true;
            c.readable = false;
            break;
        }
        // Parsed every buffer-full, so a body meets its limit before it grows.
        Parse(c);
        if (c.closed) return;
        bool reading =
            c.state == Conn::State::Idle || c.state == Conn::State::Head || c.state == Conn::State::Body;
        if (c.peerDone && reading) {
            Close(c); // the client left without a whole request
            return;
        }
        // Goes round again only when the inner loop stopped at a full buffer and Parse has made
        // room in it.
        if (!reading || !c.readable || c.in.size() >= cap) return;
    }
}

// Takes `in` as far as it goes: a head, its body, then Dispatch, after which the remaining bytes
// wait for AfterAnswer. Running short is no error, as the state tells the next call where to pick
// up.
void HttpServer::Parse(Conn& c) {
    while (!c.closed) {
        if (c.state == Conn::State::Idle || c.state == Conn::State::Head) {
            // Blank lines between requests are allowed.
            size_t skip = 0;
            while (skip + 1 < c.in.size() && c.in[skip] == '\r' && c.in[skip + 1] == '\n')
                skip += 2;
            if (skip) c.in.erase(0, skip);
            if (c.in.empty()) return;
            // Happens with a pipelined request: its bytes came with an earlier read, so ReadMore
            // did not start its clock.
            if (c.state == Conn::State::Idle) {
                c.state = Conn::State::Head;
                SetTimer(c, Timer::Read, NowNanos());
            }
            size_t end = c.in.find("\r\n\r\n", c.scanFrom);
            if (end == std::string::npos || end + 4 > m_opt.limits.maxHeadBytes) {
                // Too large in two ways: the end lies past the limit, or more bytes than the limit
                // have come without one.
                if (c.in.size() > m_opt.limits.maxHeadBytes || end != std::string::npos) {
                    Refuse(c, 431, "request head too large");
                    return;
                }
                // The end mark may be split between reads, so the last three bytes are searched
                // again: after 100 bytes the search goes on from 97.
                c.scanFrom = c.in.size() > 3 ? c.in.size() - 3 : 0;
                return;
            }
            c.scanFrom = 0;
            if (!ParseHead(c, end + 4)) return;
            continue;
        }
        if (c.state != Conn::State::Body) return;
        if (c.chunked) {
            if (!ParseChunked(c)) return;
        } else {
            // Takes no more than is owed: with 10 remaining and 14 in the buffer, 4 stay for the
            // next request.
            size_t take = std::min(c.remaining, c.in.size());
            c.req.body.append(c.in, 0, take);
            c.in.erase(0, take);
            c.remaining -= take;
            if (c.remaining > 0) return;
        }
        Dispatch(c);
        return;
    }
}

// Fills c.req from the head and decides how the body is framed. True only when a body is still to
// be read; false when the request was dispatched or refused or the connection closed, so the
// caller must stop there.
bool HttpServer::ParseHead(Conn& c, size_t end) {
    // `end` includes the blank line; its four bytes are left out, so the last header line carries
    // no CRLF.
    std::string head = c.in.substr(0, end - 4);
    c.in.erase(0, end);
    HttpRequest& r = c.req;
    r = HttpRequest{};
    r.tls = c.ssl != nullptr;
    r.peer = c.peer;
    // Unsigned, since bytes from 0x80 up could otherwise be negative and pass for control bytes.
    for (unsigned char ch : head)
        if ((ch < 0x20 && ch != '\r' && ch != '\n' && ch != '\t') || ch == 0x7f) {
            Refuse(c, 400, "control bytes in the request head");
            return false;
        }
    size_t lineEnd = head.find("\r\n");
    std::string_view line = std::string_view(head).substr(0, lineEnd);
    // Split at the first and the last space, so a target with a space in it is refused below and
    // not cut short.
    size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) {
        Refuse(c, 400, "bad request line");
        return false;
    }
    r.method.assign(line.substr(0, sp1));
    r.target.assign(line.substr(sp1 + 1, sp2 - sp1 - 1));
    std::string_view version = line.substr(sp2 + 1);
    bool methodOk = !r.method.empty() && std::all_of(r.method.begin(), r.method.end(), IsTokenChar);
    // The target must start with '/', so a full URL or a lone * is refused.
    if (!methodOk || r.target.empty() || r.target[0] != '/' || r.target.find(' ') != std::string::npos) {
        Refuse(c, 400, "bad request line");
        return false;
    }
    if (version == "HTTP/1.1") {
        r.minor = 1;
    } else if (version == "HTTP/1.0") {
        r.minor = 0;
    } else {
        // HTTP/2.0 gets 505; a word that does not begin with HTTP/ gets 400.
        Refuse(c, version.substr(0, 5) == "HTTP/" ? 505 : 400, "HTTP/1.0 or 1.1 only");
        return false;
    }
    size_t at = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (at < head.size()) {
        size_t e = head.find("\r\n", at);
        if (e == std::string::npos) e = head.size();
        std::string_view h = std::string_view(head).substr(at, e - at);
        at = e + 2;
        size_t colon = h.find(':');
        // A space is no token character, which refuses both a space before the colon and a
        // continuation line starting with one.
        if (colon == 0 || colon == std::string_view::npos ||
            !std::all_of(h.begin(), h.begin() + static_cast<long>(colon), IsTokenChar)) {
            Refuse(c, 400, "bad header line");
            return false;
        }
        if (static_cast<int>(r.headers.size()) >= m_opt.limits.maxHeaders) {
            Refuse(c, 431, "too many header lines");
            return false;
        }
        // Stored in lower case, which Header and the comparisons below rely on.
        std::string name(h.substr(0, colon));
        for (char& ch : name)
            ch = Lower(ch);
        r.headers.emplace_back(std::move(name), std::string(Trim(h.substr(colon + 1))));
    }
    // Framing: chunked or a length, never both (a request smuggled past a proxy).
    c.chunked = false;
    c.remaining = 0;
    bool hasLength = false;
    uint64_t length = 0;
    bool expectContinue = false;
    for (const auto& [k, v] : r.headers) {
        if (k == "content-length") {
            uint64_t n = 0;
            // Eighteen digits stay below 10^18, so n fits in 64 bits. For other text the unsigned
            // sum may be nonsense, but `ok` rejects it before it is used.
            bool ok = !v.empty() && v.size() <= 18 &&
                      std::all_of(v.begin(), v.end(), [](char d) { return d >= '0' && d <= '9'; });
            for (char d : v)
                n = n * 10 + static_cast<uint64_t>(d - '0');
            // A repeated header with the same length passes; two different lengths leave the end
            // of the body in doubt.
            if (!ok || (hasLength && n != length)) {
                Refuse(c, 400, "bad Content-Length");
                return false;
            }
            hasLength = true;
            length = n;
        } else if (k == "transfer-encoding") {
            // The whole value has to be "chunked": a list such as "gzip, chunked" is refused too,
            // as nothing here undoes another coding.
            if (!EqualsNoCase(v, "chunked") || c.chunked) {
                Refuse(c, 501, "only the chunked transfer coding is taken");
                return false;
            }
            c.chunked = true;
        } else if (k == "expect") {
            if (!EqualsNoCase(v, "100-continue")) {
                Refuse(c, 417, "unknown expectation");
                return false;
            }
            expectContinue = true;
        }
    }
    if (c.chunked && hasLength) {
        Refuse(c, 400, "both Content-Length and Transfer-Encoding");
        return false;
    }
    const std::string* conn = r.Header("connection");
    c.minor = r.minor;
    // HTTP/1.1 stays open unless told to close; 1.0 closes unless asked to stay open.
    c.keepAlive =
        r.minor == 1 ? !(conn && ListsToken(*conn, "close")) : conn && ListsToken(*conn, "keep-alive");
    // Asked with the head alone, because the route brings the body's size limit as well as the
    // lane.
    c.route = m_handler.Route(r);
    if (hasLength && length > c.route.maxBody) {
        RefuseTooLarge(c, static_cast<size_t>(length));
        return false;
    }
    if (!c.chunked && length == 0) {
        Dispatch(c);
        return false;
    }
    c.remaining = static_cast<size_t>(length);
    c.chunk = Conn::Chunk::Size;
    c.trailerBytes = 0;
    if (!c.chunked) r.body.reserve(c.remaining);
    c.state = Conn::State::Body;
    // A client whose body has begun to arrive is not waiting for the go-ahead.
    if (expectContinue && c.in.empty()) {
        // `answered` stays false, so Flush does not take this for the end of the request.
        c.out += "HTTP/1.1 100 Continue\r\n\r\n";
        Flush(c);
    }
    return !c.closed;
}

bool HttpServer::ParseChunked(Conn& c) {
    for (;;) {
        if (c.chunk == Conn::Chunk::Data) {
            size_t take = std::min(c.remaining, c.in.size());
            c.req.body.append(c.in, 0, take);
            c.in.erase(0, take);
            c.remaining -= take;
            if (c.remaining > 0) return false;
            c.chunk = Conn::Chunk::DataEnd;
        }
        if (c.chunk == Conn::Chunk::DataEnd) {
            if (c.in.size() < 2) return false;
            if (c.in[0] != '\r' || c.in[1] != '\n') {
                Refuse(c, 400, "bad chunk");
                return false;
            }
            c.in.erase(0, 2);
            c.chunk = Conn::Chunk::Size;
        }
        size_t eol = c.in.find("\r\n");
        if (eol == std::string::npos) {
            if (c.in.size() > kMaxChunkLine)
                Refuse(c, c.chunk == Conn::Chunk::Size ? 400 : 431, "chunk line too long");
            return false;
        }
        std::string_view line = std::string_view(c.in).substr(0, eol);
        if (c.chunk == Conn::Chunk::Trailer) {
            // Trailer lines are dropped but counted with their CRLF, so an endless run of short
            // ones meets the head limit.
            c.trailerBytes += eol + 2;
            c.in.erase(0, eol + 2);
            if (c.trailerBytes > m_opt.limits.maxHeadBytes) {
                Refuse(c, 431, "trailers too large");
                return false;
            }
            if (eol == 0) return true;
            continue;
        }
        size_t digits = 0;
        uint64_t size = 0;
        while (digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits])) &&
               digits < 15) {
            char d = line[digits++];
            size = size * 16 + static_cast<uint64_t>(d <= '9' ? d - '0' : Lower(d) - 'a' + 10);
        }
        std::string_view rest = Trim(line.substr(digits));
        // Only an extension, starting with ';', may follow the number; it is ignored.
        if (digits == 0 || (!rest.empty() && rest[0] != ';')) {
            Refuse(c, 400, "bad chunk size");
            return false;
        }
        c.in.erase(0, eol + 2);
        if (size == 0) {
            c.chunk = Conn::Chunk::Trailer;
            continue;
        }
        // Refused on the size line, before the chunk itself is taken.
        if (c.req.body.size() + size > c.route.maxBody) {
            RefuseTooLarge(c, c.req.body.size() + static_cast<size_t>(size));
            return false;
        }
        c.remaining = static_cast<size_t>(size);
        c.chunk = Conn::Chunk::Data;
    }
}

// The address handlers see as the client. X-Forwarded-For counts only from a listed proxy, since
// other clients could write whatever they like in it.
std::string HttpServer::ClientOf(const Conn& c, const HttpRequest& r) const {
    if (!c.trusted) return c.peer;
    // The proxy appends the address it saw: the last hop is the only one it vouches for.
    std::string last;
    // Goes through all headers of that name, so the last one with a hop in it decides.
    for (const auto& [k, v] : r.headers) {
        if (k != "x-forwarded-for") continue;
        std::string_view s = v;
        size_t comma = s.rfind(',');
        std::string_view hop = Trim(comma == std::string_view::npos ? s : s.substr(comma + 1));
        if (!hop.empty()) last.assign(hop);
    }
    std::string n = NormalAddress(last);
    // A missing or unreadable hop falls back to the proxy's own address.
    return n.empty() ? c.peer : n;
}

// Hands a complete request to its lane. Busy keeps a connection to one request at a time, which
// keeps pipelined answers in order, and no deadline runs while the handler works.
void HttpServer::Dispatch(Conn& c) {
    c.state = Conn::State::Busy;
    SetTimer(c, Timer::None, 0);
    c.req.client = ClientOf(c, c.req);
    ++m_tally.requests;
    if (c.route.lane == HttpRoute::Lane::Loop) {
        // Hot, quick answers (lists from memory) skip the trip to a worker and back.
        // Sent with the workers' answers after this round of events, so a pipelined
        // stream of them is answered one after another, not by recursion.
        const bool head = c.req.method == "HEAD";
        c.loop->local.push_back(Done{c.id, m_handler.Serve(c.req), head});
        c.req = HttpRequest{};
        return;
    }
    // The task gets the id and the loop but not the Conn, which may be closed and freed while the
    // handler runs.
    uint64_t id = c.id;
    WorkerPool& pool = c.route.lane == HttpRoute::Lane::Long ? m_long : m_quick;
    Loop* loop = c.loop;
    // Runs on a worker thread, so the handler must bear calls from several threads at once.
    pool.Post([this, loop, id, req = std::move(c.req)]() mutable {
        Done d{id, m_handler.Serve(req), req.method == "HEAD"};
        {
            std::lock_guard<std::mutex> lock(loop->doneMutex);
            loop->done.push_back(std::move(d));
        }
        loop->Wake();
    });
    // The members were moved from, so the request is set back to a known empty state.
    c.req = HttpRequest{};
}

// Sends finished answers on the loop's own thread; those whose connection has gone are dropped.
void HttpServer::Deliver(Loop& loop) {
    std::vector<Done> done;
    // Cleared before the swap: a Done pushed between a swap and a later clearing would skip its
    // write and lie there until something else woke the loop.
    loop.woken = false; // answers queued from here on wake the loop again
    {
        std::lock_guard<std::mutex> lock(loop.doneMutex);
        done.swap(loop.done);
    }
    for (Done& d : done) {
        auto it = loop.conns.find(d.id);
        if (it == loop.conns.end() || it->second->closed) continue;
        Answer(*it->second, std::move(d.response), d.head);
    }
    // Answered on the loop: each may let its connection's next request in, answered too.
    while (!loop.local.empty()) {
        // Answer can reach Dispatch again and push to `local`, so the batch being walked is a
        // separate vector. Swapping keeps the memory of both in use.
        loop.localBatch.swap(loop.local);
        for (Done& d : loop.localBatch) {
            auto it = loop.conns.find(d.id);
            if (it == loop.conns.end() || it->second->closed) continue;
            Answer(*it->second, std::move(d.response), d.head);
        }
        loop.localBatch.clear();
    }
}

// Answers a request that cannot be taken, then closes, as the bytes after it can no longer be told
// from a new request. Callers return at once, because the connection may already be closed or
// draining.
void HttpServer::Refuse(Conn& c, int status, const char* why) {
    ++m_tally.badRequests;
    LogRefusal("%s: %d %s", c.peer.c_str(), status, why);
    c.state = Conn::State::Busy;
    HttpResponse r;
    r.status = status;
    r.body = std::string(why) + "\n";
    r.close = true;
    Answer(c, std::move(r), false);
}

// The handler words this refusal and sees the parsed head with the body absent or partial.
void HttpServer::RefuseTooLarge(Conn& c, size_t bytes) {
    ++m_tally.badRequests;
    c.state = Conn::State::Busy;
    HttpResponse r = m_handler.TooLarge(c.req, bytes);
    r.close = true; // the rest of the body stays unread
    Answer(c, std::move(r), c.req.method == "HEAD");
}

// Appends the whole answer to `out`, where a 100 Continue may still be waiting, and starts
// sending.
void HttpServer::Answer(Conn& c, HttpResponse r, bool head) {
    // A client that has ended its side will send no further request, so there is nothing to stay
    // open for.
    c.closeAfter = r.close || !c.keepAlive || c.peerDone;
    // By HTTP's rules these statuses carry no body, so neither type nor length is written for
    // them.
    bool bodyless = r.status == 304 || r.status == 204 || (r.status >= 100 && r.status < 200);
    std::string& o = c.out;
    // The longest reason above makes a line of 46 characters.
    char line[64];
    std::snprintf(line, sizeof line, "HTTP/1.1 %d %s\r\n", r.status, Reason(r.status));
    o += line;
    if (!bodyless && !r.contentType.empty()) {
        o += "Content-Type: ";
        o += r.contentType;
        o += "\r\n";
    }
    if (!bodyless) {
        // HEAD states the length GET would have. A handler that did not build the body gives it in
        // headLength; a negative value there leaves the body's own size.
        size_t length = head && r.headLength >= 0 ? static_cast<size_t>(r.headLength) : r.body.size();
        o += "Content-Length: " + std::to_string(length) + "\r\n";
    }
    for (const auto& [k, v] : r.headers) {
        o += k;
        o += ": ";
        o += v;
        o += "\r\n";
    }
    // Saying nothing means staying open in HTTP/1.1 and closing in 1.0, so the header is written
    // only where the default does not hold.
    if (c.closeAfter)
        o += "Connection: close\r\n";
    else if (c.minor == 0)
        o += "Connection: keep-alive\r\n";
    o += "\r\n";
    if (!head && !bodyless) o += r.body;
    // Set before Flush, which tells by it whether an emptied buffer ends the request.
    c.answered = true;
    Flush(c);
}

// Sends until `out` is empty or the socket is full; OnEvent calls again when there is room. It may
// close the connection or start on the next request, so the state has to be looked at afresh
// afterwards.
void HttpServer::Flush(Conn& c) {
    bool progressed = false;
    while (c.outPos < c.out.size()) {
        long n = Send(c, c.out.data() + c.outPos, c.out.size() - c.outPos);
        if (n > 0) {
            c.outPos += static_cast<size_t>(n);
            progressed = true;
            continue;
        }
        if (n == -1) {
            c.writable = false;
            // A slow reader must keep taking the answer: its deadline moves with each write.
            if (c.answered && (progressed || c.timer != Timer::Write)) SetTimer(c, Timer::Write, NowNanos());
            return;
        }
        Close(c);
        return;
    }
    c.out.clear();
    c.outPos = 0;
    // After a lone 100 Continue the body is still to come, so the state stays as it is.
    if (c.answered) AfterAnswer(c);
}

void HttpServer::AfterAnswer(Conn& c) {
    c.answered = false;
    if (c.closeAfter) {
        StartDrain(c);
        return;
    }
    c.state = Conn::State::Idle;
    c.req = HttpRequest{};
    // A large answer or upload leaves no large buffer behind on an idle connection.
    if (c.out.capacity() > kKeptBuffer) std::string().swap(c.out);
    if (c.in.empty() && c.in.capacity() > kKeptBuffer) std::string().swap(c.in);
    SetTimer(c, Timer::Idle, NowNanos());
    // A pipelined request may be waiting already.
    Parse(c);
    // Bytes that came while Busy only set the flag, and epoll will not report them again.
    if (!c.closed && c.readable && c.state != Conn::State::Busy) ReadMore(c);
}

void HttpServer::StartDrain(Conn& c) {
    // The client has ended its side already, so nothing is left to swallow.
    if (c.peerDone) {
        Close(c);
        return;
    }
    // Closing with unread bytes would reset the connection and could lose the
    // answer on its way: the write side closes first, the rest is swallowed.
    if (c.ssl) SSL_shutdown(c.ssl);
    ::shutdown(c.fd, SHUT_WR);
    c.state = Conn::State::Draining;
    c.in.clear();
    // Set once and not moved by incoming bytes, so a client that keeps sending is cut off at this
    // deadline if kMaxDrain does not stop it first.
    SetTimer(c, Timer::Write, NowNanos());
    // Set without knowing whether anything waits; the read below finds out and clears it if not.
    c.readable = true;
    ReadMore(c);
}

void HttpServer::LogRefusal(const char* fmt, ...) {
    // A flood of bad requests must not become a flood of log lines.
    std::lock_guard<std::mutex> lock(m_logMutex);
    // Lines are counted per whole second. The number left out is logged with the first refusal of
    // a later second.
    int64_t second = NowNanos() / 1'000'000'000;
    if (second != m_nLogSecond) {
        if (m_nUnlogged)
            eng::LogWarning("squadline-rank: %llu more refused requests not logged",
                            static_cast<unsigned long long>(m_nUnlogged));
        m_nLogSecond = second;
        m_nLogged = 0;
        m_nUnlogged = 0;
    }
    // In one second 20 lines are logged; the 21st and those after it are only counted.
    if (++m_nLogged > kLogsPerSecond) {
        ++m_nUnlogged;
        return;
    }
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    eng::LogWarning("squadline-rank: refused %s", buf);
}

} // namespace rank
