#pragma once
// The HTTP side of the ranking server: GET /varkoth over a RankStore.

#include "RankRequest.h"
#include "RankStore.h"
#include "RateLimiter.h"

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
// The JSON list: [{"num":..,"face":..,"score":..,"userId":..,"userName":".."}, ...]
std::string FormatJsonList(const std::vector<RankEntry>& entries);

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

    // Everything but the transport: the answer to one raw query string.
    HandlerResult Handle(std::string_view query);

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

    RankStore& m_store;
    const WordList& m_words;
    RateLimiter m_limiter;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_thread;
    std::atomic<bool> m_bServed{false};
    int m_nPort = 0;
    std::atomic<uint64_t> m_nHandleNanos{0};
    std::atomic<uint64_t> m_nRequests{0};
};

} // namespace rank
