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
        if (e.verified) out += ",\"verified\":1";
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
        } else if (st == SubmitStatus::Failed || !m_store.List(req.mac, kListTop, list, m_runs.verifiedOnly)) {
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

int64_t RankServer::Now() const {
    if (m_runs.now) return m_runs.now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

HandlerResult RankServer::HandleTicket(std::string_view query) {
    HandlerResult r;
    std::string mac, error;
    if (!ParseTicketRequest(query, mac, error)) {
        r.status = 400;
        r.body = "bad request: " + error + "\n";
        return r;
    }
    if (!m_runs.signer) {
        r.status = 404;
        r.body = "this server takes no runs\n";
        return r;
    }
    if (!m_limiter.Allow(mac)) {
        r.status = 429;
        r.body = "too many requests\n";
        return r;
    }
    std::string token;
    RunTicket t = m_runs.signer->Issue(mac, Now(), m_runs.ticketSeconds, token);
    if (token.empty()) {
        r.status = 503;
        r.body = "no ticket now\n";
        return r;
    }
    r.body = "ticket " + token + "\nseed " + std::to_string(t.seed) + "\nexpires " +
             std::to_string(m_runs.ticketSeconds) + "\n";
    return r;
}

HandlerResult RankServer::Refuse(RunRefusal why, const std::string& mac, const std::string& detail) {
    uint64_t n = ++m_nRefused[static_cast<int>(why)];
    // The device and the reason; never the ticket, which is as good as a key until it expires.
    eng::Log("squadline-rank: run of %s refused: %s%s%s (%llu so far)", mac.empty() ? "?" : mac.c_str(),
             DescribeRefusal(why), detail.empty() ? "" : ": ", detail.c_str(), static_cast<unsigned long long>(n));
    HandlerResult r;
    r.status = why == RunRefusal::OverSize ? 413 : 422;
    r.body = std::string("refused: ") + RefusalKey(why) + ": " + DescribeRefusal(why) +
             (detail.empty() ? "" : " (" + detail + ")") + "\n";
    return r;
}

HandlerResult RankServer::RefuseOversized(size_t bytes) {
    return Refuse(RunRefusal::OverSize, "",
                  std::to_string(bytes) + " bytes, the limit is " + std::to_string(m_runs.maxReplayBytes));
}

HandlerResult RankServer::HandleRun(std::string_view query, const std::string& replay) {
    auto t0 = std::chrono::steady_clock::now();
    HandlerResult r;
    RunRequest req;
    std::string error;
    if (!ParseRunRequest(query, m_words, req, error)) {
        r.status = 400;
        r.body = "bad request: " + error + "\n";
    } else if (!m_runs.signer) {
        r.status = 404;
        r.body = "this server takes no runs\n";
    } else if (!m_limiter.Allow(req.mac)) {
        r.status = 429;
        r.body = "too many requests\n";
    } else if (replay.size() > m_runs.maxReplayBytes) {
        r = Refuse(RunRefusal::OverSize, req.mac,
                   std::to_string(replay.size()) + " bytes, the limit is " + std::to_string(m_runs.maxReplayBytes));
    } else {
        RunTicket ticket;
        int64_t now = Now();
        TicketSigner::Check check = m_runs.signer->Open(req.ticket, req.mac, now, ticket);
        if (check == TicketSigner::Check::Expired) {
            r = Refuse(RunRefusal::ExpiredTicket, req.mac, "");
        } else if (check != TicketSigner::Check::Ok) {
            r = Refuse(RunRefusal::BadTicket, req.mac, TicketSigner::Describe(check));
        } else if (NameStatus name = m_store.MayUseName(req.mac, req.name); name != NameStatus::Usable) {
            // Before the ticket is spent: the game may send the run again under another name.
            r.status = name == NameStatus::Taken ? 409 : 503;
            r.body = name == NameStatus::Taken ? "name taken\n" : "store unavailable\n";
        } else if (!m_runs.verifier) {
            r.status = 503;
            r.body = "no verifier\n";
        } else if (!m_runs.verifier->Reserve()) {
            // Full: the ticket stays good, so the game may send the run again later.
            r.status = 429;
            r.body = "verifier busy\n";
        } else {
            ClaimStatus claim = m_store.ClaimTicket(ticket.IdText(), ticket.expires, now);
            if (claim != ClaimStatus::Claimed) {
                m_runs.verifier->Unreserve();
                if (claim == ClaimStatus::Used) {
                    r = Refuse(RunRefusal::ReusedTicket, req.mac, "");
                } else {
                    r.status = 503;
                    r.body = "store unavailable\n";
                }
            } else {
                RunJob job{replay, ticket.seed, req.score};
                RunOutcome out = m_runs.verifier->Verify(job);
                if (out.failed) {
                    eng::LogError("squadline-rank: the verifier failed on a run of %s: %s", req.mac.c_str(),
                                  out.detail.c_str());
                    r.status = 503;
                    r.body = "verifier unavailable\n";
                } else if (!out.verified) {
                    r = Refuse(out.refusal, req.mac, out.detail);
                } else {
                    SubmitStatus st = m_store.Submit(req.mac, req.name, req.face, out.score, true);
                    if (st == SubmitStatus::NameTaken) {
                        r.status = 409;
                        r.body = "name taken\n";
                    } else if (st == SubmitStatus::Failed) {
                        r.status = 503;
                        r.body = "store unavailable\n";
                    } else {
                        uint64_t n = ++m_nVerified;
                        eng::Log("squadline-rank: run of %s verified: score %d over %u frames in %.2f s (%llu so "
                                 "far)",
                                 req.mac.c_str(), out.score, out.frames, out.cpuSeconds,
                                 static_cast<unsigned long long>(n));
                        r.body = "verified " + std::to_string(out.score) + "\n";
                    }
                }
            }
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
    // A run's replay is the only body: a longer one is refused before it is read.
    m_http->set_payload_max_length(m_runs.signer ? m_runs.maxReplayBytes : 4096);
    const size_t maxBody = m_runs.signer ? m_runs.maxReplayBytes : 4096;
    m_http->set_pre_routing_handler([this, maxBody](const httplib::Request& req, httplib::Response& res) {
        if (req.method != "POST" || req.path != "/run") return httplib::Server::HandlerResponse::Unhandled;
        size_t declared = static_cast<size_t>(req.get_header_value<uint64_t>("Content-Length"));
        if (declared <= maxBody) return httplib::Server::HandlerResponse::Unhandled;
        HandlerResult r = RefuseOversized(declared);
        res.status = r.status;
        // The body stays unread: the connection cannot carry another request.
        res.set_header("Connection", "close");
        res.set_content(r.body, r.contentType.c_str());
        return httplib::Server::HandlerResponse::Handled;
    });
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
    auto rawQuery = [](const httplib::Request& req) {
        std::string_view target = req.target;
        size_t q = target.find('?');
        return q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
    };
    auto answer = [](httplib::Response& res, const HandlerResult& r) {
        res.status = r.status;
        if (r.status == 429) res.set_header("Retry-After", "1");
        res.set_content(r.body, r.contentType.c_str());
    };
    m_http->Get("/ticket", [this, rawQuery, answer](const httplib::Request& req, httplib::Response& res) {
        answer(res, HandleTicket(rawQuery(req)));
    });
    m_http->Post("/run", [this, rawQuery, answer](const httplib::Request& req, httplib::Response& res) {
        answer(res, HandleRun(rawQuery(req), req.body));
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
