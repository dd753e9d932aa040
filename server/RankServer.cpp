#include "RankServer.h"

#include "engine/base/Log.h"

#include <httplib.h>

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace rank {

namespace {
constexpr int kListenBacklog = 1024;

void AppendJsonString(std::string& out, const std::string& s) {
    out += '"';
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}
} // namespace

std::string FormatTextList(const std::vector<RankEntry>& entries) {
    std::string out;
    char buf[64];
    for (const RankEntry& e : entries) {
        out += "{s[";
        out += e.userName;
        std::snprintf(buf, sizeof buf, "]e}%d,%d,%d;", e.num, e.score, e.face);
        out += buf;
    }
    return out;
}

std::string FormatJsonList(const std::vector<RankEntry>& entries) {
    std::string out = "[";
    char buf[96];
    for (size_t i = 0; i < entries.size(); ++i) {
        const RankEntry& e = entries[i];
        if (i) out += ',';
        std::snprintf(buf, sizeof buf,
                      "{\"num\":%d,\"face\":%d,\"score\":%d,\"userId\":%d,\"userName\":", e.num, e.face,
                      e.score, e.userId);
        out += buf;
        AppendJsonString(out, e.userName);
        out += '}';
    }
    out += ']';
    return out;
}

RankServer::RankServer(RankStore& store, const WordList& words, int ratePerMinute)
    : m_store(store), m_words(words), m_limiter(ratePerMinute) {}

RankServer::~RankServer() {
    Stop();
}

HandlerResult RankServer::Handle(std::string_view query) {
    auto t0 = std::chrono::steady_clock::now();
    HandlerResult r;
    RankRequest req;
    std::string error;
    if (!ParseRankRequest(query, m_words, req, error)) {
        r.status = 400;
        r.body = "bad request: " + error + "\n";
    } else if (!m_limiter.Allow(req.mac)) {
        r.status = 429;
        r.body = "too many requests\n";
    } else {
        SubmitStatus st = SubmitStatus::Stored;
        if (req.type == 2) st = m_store.Submit(req.mac, req.name, req.face, req.score);
        std::vector<RankEntry> list;
        if (st == SubmitStatus::NameTaken) {
            r.status = 409;
            r.body = "name taken\n";
        } else if (st == SubmitStatus::Failed || !m_store.List(req.mac, kListTop, list)) {
            r.status = 503;
            r.body = "store unavailable\n";
        } else if (req.type == 2) {
            r.body = FormatTextList(list);
        } else {
            r.body = FormatJsonList(list);
            r.contentType = "application/json; charset=utf-8";
        }
    }
    auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    m_nHandleNanos += static_cast<uint64_t>(ns);
    m_nRequests += 1;
    return r;
}

bool RankServer::Bind(const std::string& host, int port, int threads) {
    m_http = std::make_unique<httplib::Server>();
    // httplib serves one connection per pool thread: at least as many threads as
    // concurrent clients keeps keep-alive connections from queueing.
    size_t n = threads > 0 ? static_cast<size_t>(threads) : 64;
    m_http->new_task_queue = [n] { return new httplib::ThreadPool(n); };
    m_http->set_tcp_nodelay(true);
    m_http->set_keep_alive_max_count(1000);
    m_http->set_payload_max_length(4096);
    // The library listens with a backlog of 5: a burst of players connecting at
    // once overflows it, and each dropped SYN costs a second. The listening
    // socket is noted as it is made and its backlog raised once bound.
    int listenFd = -1;
    m_http->set_socket_options([&listenFd](socket_t sock) {
        httplib::default_socket_options(sock);
        listenFd = static_cast<int>(sock);
    });
    m_http->Get("/varkoth", [this](const httplib::Request& req, httplib::Response& res) {
        // The raw query: httplib's own decoding would hide repeated keys and bad escapes.
        std::string_view target = req.target;
        size_t q = target.find('?');
        std::string_view query = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
        HandlerResult r = Handle(query);
        res.status = r.status;
        if (r.status == 429) res.set_header("Retry-After", "1");
        res.set_content(r.body, r.contentType.c_str());
    });
    if (port == 0) {
        m_nPort = m_http->bind_to_any_port(host);
        if (m_nPort <= 0) m_nPort = 0;
    } else {
        m_nPort = m_http->bind_to_port(host, port) ? port : 0;
    }
    m_http->set_socket_options(httplib::default_socket_options);
    if (m_nPort != 0 && listenFd >= 0 && ::listen(listenFd, kListenBacklog) != 0)
        eng::LogError("squadline-rank: backlog stays short: %s", std::strerror(errno));
    if (m_nPort == 0) {
        eng::LogError("squadline-rank: cannot listen on %s:%d", host.c_str(), port);
        m_http.reset();
        return false;
    }
    return true;
}

bool RankServer::Start(const std::string& host, int port, int threads) {
    if (!Bind(host, port, threads)) return false;
    m_bServed = false;
    m_thread = std::thread([this] {
        m_http->listen_after_bind();
        m_bServed = true;
    });
    return true;
}

bool RankServer::Run(const std::string& host, int port, int threads) {
    if (!Bind(host, port, threads)) return false;
    return m_http->listen_after_bind();
}

void RankServer::Stop() {
    if (!m_http) return;
    // stop() only acts on a running loop; the serving thread may not be there yet.
    if (m_thread.joinable())
        while (!m_http->is_running() && !m_bServed)
            std::this_thread::yield();
    m_http->stop();
    if (m_thread.joinable()) m_thread.join();
}

} // namespace rank
