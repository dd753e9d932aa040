#pragma once
// One background thread for the game's HTTP GETs (libcurl), so a slow or absent
// server never holds up a frame. Each finished request is handed back through the
// main-thread queue; the caller's callback runs there, on the next frame.

#include "ranking/RankList.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct sNetReply {
    bool bOk = false;   // transfer done and HTTP status below 400 (the body is kept either way)
    long nHttpCode = 0; // 0 when no answer came
    std::string body;   // the whole body (at most kMaxReply bytes)
    std::string error;  // why it failed
};

class CNetWorker {
public:
    // A longer answer is no ranking list: the transfer is cut off and fails.
    static constexpr size_t kMaxReply = kMaxRankText;
    static constexpr long kTimeoutSeconds = 10;
    // A POST (a ranked run) is answered once the server has played it again.
    static constexpr long kPostTimeoutSeconds = 120;
    static constexpr long kConnectTimeoutSeconds = 3;

    static CNetWorker& instance();
    ~CNetWorker();

    // Any thread. `done` runs on the main thread once the request has finished.
    void Get(const std::string& url, std::function<void(const sNetReply&)> done);
    // The same with a body (a run's replay), sent as application/octet-stream.
    void Post(const std::string& url, std::string body, std::function<void(const sNetReply&)> done);
    // Runs one request on the calling thread (the worker uses it; so can tools);
    // a POST when `body` is given.
    static sNetReply Fetch(const std::string& url, const std::string* body = nullptr);
    // The body callback: gathers the chunks into the std::string at `user`, so a
    // reply is parsed once, whole, when the transfer ends. Past kMaxReply it
    // returns 0, which ends the transfer as failed.
    static size_t HttpWriteString(char* bytes, size_t size, size_t count, void* user);
    // Percent-encodes every byte outside A-Z a-z 0-9 - . _ ~ as %XX.
    static std::string Escape(const std::string& text);
    // Requests queued or running.
    size_t Busy() const;
    // Blocks until no request is queued or running (tests, shutdown).
    void WaitIdle();

private:
    CNetWorker();
    void Run();

    struct Job {
        std::string url;
        std::function<void(const sNetReply&)> done;
        bool post = false;
        std::string body;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    size_t m_nRunning = 0;
    bool m_bStop = false;
    std::thread m_thread;
};
