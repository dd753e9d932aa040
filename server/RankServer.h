#pragma once
// The HTTP side of the ranking server: GET /varkoth over a RankStore.

#include "RankRequest.h"
#include "RankStore.h"
#include "RateLimiter.h"
#include "RunTicket.h"
#include "RunVerifier.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace rank {

// Entries in a list answer besides the caller's own.
constexpr int kListTop = 20;

// The text list the game's client parses: per entry "{s[" name "]e}" num ","
// score "," face ";".
std::string FormatTextList(const std::vector<RankEntry>& entries);
// The JSON list: [{"num":..,"face":..,"score":..,"userId":..,"userName":".."}, ...];
// an entry whose score the server replayed itself also has "verified":1.
std::string FormatJsonList(const std::vector<RankEntry>& entries);

// Tickets and verified runs.
struct RunSettings {
    const TicketSigner* signer = nullptr; // none: no tickets, no runs
    RunVerifier* verifier = nullptr;      // none: runs answer 503
    int ticketSeconds = 7200;             // a ticket's lifetime
    size_t maxReplayBytes = 4u << 20;
    bool verifiedOnly = false; // the lists hold verified scores alone
    // The clock tickets are read against (seconds since the epoch); tests move it.
    int64_t (*now)() = nullptr;
};

struct HandlerResult {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
};

class RankServer {
public:
    RankServer(RankStore& store, const WordList& words, int ratePerMinute);
    ~RankServer();
    RankServer(const RankServer&) = delete;
    RankServer& operator=(const RankServer&) = delete;

    // Set before Start.
    void SetRuns(const RunSettings& runs) { m_runs = runs; }
    const RunSettings& Runs() const { return m_runs; }

    // Everything but the transport: the answer to one raw query string.
    HandlerResult Handle(std::string_view query);
    // GET /ticket: "ticket HEX\nseed N\nexpires SECONDS\n".
    HandlerResult HandleTicket(std::string_view query);
    // POST /run: the replay is checked; only a verified run is stored.
    HandlerResult HandleRun(std::string_view query, const std::string& replay);
    // A run refused before its body was read (its declared size).
    HandlerResult RefuseOversized(size_t bytes);

    // Refusals so far, by reason, and runs verified.
    uint64_t Refused(RunRefusal r) const { return m_nRefused[static_cast<int>(r)].load(); }
    uint64_t Verified() const { return m_nVerified.load(); }

    // Binds (port 0: any free port) and serves on a thread of its own; false with
    // a logged error when the address cannot be bound.
    bool Start(const std::string& host, int port, int threads);
    // Serves on the calling thread until Stop().
    bool Run(const std::string& host, int port, int threads);
    void Stop();
    int Port() const { return m_nPort; }
    // Time spent in Handle (nanoseconds) and requests answered, for the load test.
    uint64_t HandleNanos() const { return m_nHandleNanos.load(); }
    uint64_t Requests() const { return m_nRequests.load(); }

private:
    bool Bind(const std::string& host, int port, int threads);
    int64_t Now() const;
    HandlerResult Refuse(RunRefusal why, const std::string& mac, const std::string& detail);

    RankStore& m_store;
    const WordList& m_words;
    RateLimiter m_limiter;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_thread;
    std::atomic<bool> m_bServed{false};
    int m_nPort = 0;
    std::atomic<uint64_t> m_nHandleNanos{0};
    std::atomic<uint64_t> m_nRequests{0};
    RunSettings m_runs;
    std::atomic<uint64_t> m_nRefused[static_cast<int>(RunRefusal::Count)] = {};
    std::atomic<uint64_t> m_nVerified{0};
};

} // namespace rank
