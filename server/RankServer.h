#pragma once
// The HTTP side of the ranking server: GET /varkoth over a RankStore.

#include "HttpServer.h"
#include "RankRequest.h"
#include "RankStore.h"
#include "RateLimiter.h"
#include "RunTicket.h"
#include "RunVerifier.h"

#include <atomic>
#include <climits>
#include <memory>
#include <string>
#include <thread>

namespace rank {

// Entries in a list answer besides the caller's own.
constexpr int kListTop = 20;

// The text list the game's client parses: per entry "{s[" name "]e}" num ","
// score "," face ";".
std::string FormatTextList(const std::vector<RankEntry>& entries);
// The JSON list: [{"num":..,"face":..,"score":..,"userId":..,"userName":".."}, ...].
std::string FormatJsonList(const std::vector<RankEntry>& entries);
// GET /daily's answer: "day D\nnext SECONDS\ntoday LIST\nyesterday LIST\n", the
// lists in the text form, `next` when the next UTC day starts (since the epoch).
std::string FormatDailyLists(int32_t day, const std::vector<RankEntry>& today,
                             const std::vector<RankEntry>& yesterday);

// Tickets and verified runs: the daily challenge.
struct RunSettings {
    const TicketSigner* signer = nullptr; // none: no tickets, no runs
    RunVerifier* verifier = nullptr;      // none: runs answer 503
    int ticketSeconds = 7200;             // a ticket's lifetime
    size_t maxReplayBytes = 4u << 20;
    uint32_t frameLimit = 60u * 3600; // a ranked run's frames: the game ends it there
    int ticketsPerDevice = 30;        // tickets a device gets a day (0: no bound)
    int ticketsPerAddress = 300;      // tickets an address gets a day (0: no bound)
    // The clock tickets are read against (seconds since the epoch); tests move it.
    int64_t (*now)() = nullptr;
    // Threads that carry runs to the verifier (each waits for its run); the lists
    // have threads of their own.
    int threads = 8;
};

// The transport's settings and what it serves besides the leaderboard.
struct FrontSettings {
    HttpLimits limits;
    std::vector<std::string> trustedProxies; // their X-Forwarded-For names the client
    std::string tlsCert, tlsKey;             // HTTPS when both are set
    std::string webDir;                      // the browser build's files at / ("" = none)
    int addressRatePerMinute = 0;            // requests per client address (0 = off)
    int loops = 0;                           // event loops (0: by the cores)
};

struct HandlerResult {
    int status = 200;
    std::string body;
    std::string contentType = "text/plain; charset=utf-8";
    int64_t retryAfter = 1; // seconds, with a 429
};

class StaticFiles;

class RankServer : public HttpHandler {
public:
    RankServer(RankStore& store, const WordList& words, int ratePerMinute);
    ~RankServer() override;
    RankServer(const RankServer&) = delete;
    RankServer& operator=(const RankServer&) = delete;

    // Set before Start.
    void SetRuns(const RunSettings& runs) { m_runs = runs; }
    const RunSettings& Runs() const { return m_runs; }
    void SetFront(const FrontSettings& front);

    // Everything but the transport: the answer to one raw query string.
    HandlerResult Handle(std::string_view query);
    // GET /ticket: "ticket HEX\nseed N\nexpires SECONDS\nday D\nframes N\nsimulation N\n
    // next SECONDS\nrecord HEX\n" (expires: the lifetime; next: when the next UTC
    // day starts, since the epoch; record: the day's 224 bytes). Bounded per device
    // and per `address` a day.
    HandlerResult HandleTicket(std::string_view query, const std::string& address);
    // GET /daily: today's and yesterday's lists of the daily challenge.
    HandlerResult HandleDaily(std::string_view query);
    // POST /run: the replay is checked; only a verified run is stored.
    HandlerResult HandleRun(std::string_view query, const std::string& replay);
    // A run refused before its body was read (its declared size).
    HandlerResult RefuseOversized(size_t bytes);

    // Refusals so far, by reason, and runs verified.
    uint64_t Refused(RunRefusal r) const { return m_nRefused[static_cast<int>(r)].load(); }
    uint64_t Verified() const { return m_nVerified.load(); }

    // The transport's side: API routes first, then the files.
    HttpRoute Route(const HttpRequest& head) override;
    HttpResponse Serve(const HttpRequest& request) override;
    HttpResponse TooLarge(const HttpRequest& head, size_t bytes) override;

    // Binds (port 0: any free port) and serves on a thread of its own, `threads`
    // workers answering; false with a logged error when the address cannot be
    // bound (or the front's certificate or folder cannot be used).
    bool Start(const std::string& host, int port, int threads);
    // Serves on the calling thread until Stop().
    bool Run(const std::string& host, int port, int threads);
    void Stop();
    int Port() const { return m_nPort; }
    // Connections and requests as the transport saw them.
    HttpCounts Counts() const;
    const RateLimiter& AddressLimiter() const { return *m_addressLimiter; }
    // Time spent in Handle (nanoseconds) and requests answered, for the load test.
    uint64_t HandleNanos() const { return m_nHandleNanos.load(); }
    uint64_t Requests() const { return m_nRequests.load(); }

private:
    bool Bind(const std::string& host, int port, int threads);
    int64_t Now() const;
    HandlerResult Refuse(RunRefusal why, const std::string& mac, const std::string& detail);
    // The device of GET /ticket or /daily, within its rate; false with the answer in `r`.
    bool AdmitDevice(std::string_view query, std::string& mac, HandlerResult& r);

    RankStore& m_store;
    const WordList& m_words;
    RateLimiter m_limiter;
    FrontSettings m_front;
    std::unique_ptr<RateLimiter> m_addressLimiter;
    std::unique_ptr<StaticFiles> m_static;
    std::unique_ptr<HttpServer> m_http;
    std::thread m_thread;
    int m_nPort = 0;
    std::atomic<uint64_t> m_nHandleNanos{0};
    std::atomic<uint64_t> m_nRequests{0};
    RunSettings m_runs;
    // The last day a ticket was refused for another simulation version (logged once a day).
    std::atomic<int32_t> m_nOtherVersionDay{INT32_MIN};
    std::atomic<uint64_t> m_nRefused[static_cast<int>(RunRefusal::Count)] = {};
    std::atomic<uint64_t> m_nVerified{0};
};

} // namespace rank
