// The desktop transport: libcurl on one background thread.
#include "ranking/NetWorker.h"

#include "engine/base/Log.h"
#include "engine/platform/MainThreadQueue.h"

#include <atomic>
#include <curl/curl.h>

namespace {
// Atomic because the closing thread sets it while the worker reads it in mid-transfer, without
// m_mutex.
std::atomic<bool> s_bStopping{false};

// A nonzero result makes libcurl abort, so the destructor's join need not wait out a timeout of up
// to 120 seconds.
int Progress(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return s_bStopping.load() ? 1 : 0; // the game is closing: give up at once
}
} // namespace

CNetWorker::CNetWorker() {
    // Built first, so the queue outlives the worker at exit.
    eng::MainThreadQueue::instance();
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CNetWorker::~CNetWorker() {
    {
        // m_bStop changes under the lock so that Run cannot miss it between testing its condition
        // and going to sleep. Requests still queued are dropped without their callbacks.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_jobs.clear();
    }
    s_bStopping = true;
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void CNetWorker::Get(const std::string& url, std::function<void(const sNetReply&)> done) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStop) return;
    m_jobs.push_back(Job{url, std::move(done), false, {}});
    // The thread starts with the first request. Testing for it under the lock keeps two callers
    // from starting two threads.
    if (!m_thread.joinable()) m_thread = std::thread(&CNetWorker::Run, this);
    m_wake.notify_one();
}

void CNetWorker::Post(const std::string& url, std::string body, std::function<void(const sNetReply&)> done) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bStop) return;
    Job job{url, std::move(done), true, std::move(body)};
    m_jobs.push_back(std::move(job));
    if (!m_thread.joinable()) m_thread = std::thread(&CNetWorker::Run, this);
    m_wake.notify_one();
}

size_t CNetWorker::Busy() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs.size() + m_nRunning;
}

void CNetWorker::WaitIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Run pops a job and raises m_nRunning under one lock, so a request is never missed between
    // the two. A callback may still be waiting in the main-thread queue when this returns.
    m_idle.wait(lock, [this] { return m_jobs.empty() && m_nRunning == 0; });
}

void CNetWorker::Run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_bStop || !m_jobs.empty(); });
            if (m_bStop) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            ++m_nRunning;
        }
        // Runs without the lock, so Get and Post can queue more during a slow transfer. The shared
        // pointer lets the posted lambda be copied without copying the body.
        auto reply = std::make_shared<sNetReply>(Fetch(job.url, job.post ? &job.body : nullptr));
        bool stopping;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            stopping = m_bStop;
        }
        if (job.done && !stopping) {
            auto done = std::move(job.done);
            // Posted before m_nRunning drops, so once WaitIdle returns the callback is already in
            // the queue.
            eng::MainThreadQueue::instance().post([reply, done] { done(*reply); });
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            --m_nRunning;
        }
        m_idle.notify_all();
    }
}

sNetReply CNetWorker::Fetch(const std::string& url, const std::string* body) {
    sNetReply r;
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "no HTTP client";
        return r;
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Only the ranking server's own protocols, and no redirects elsewhere.
#if LIBCURL_VERSION_NUM >= 0x075500
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_slist* headers = nullptr;
    if (body) {
        // A refusal's reason is in its body: keep it rather than fail on the status.
        headers = curl_slist_append(headers, "Content-Type: application/octet-stream");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
        // An explicit size lets the body contain zero bytes. libcurl reads the caller's buffer
        // without copying it, so the buffer must last until the transfer ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
    } else {
        // A GET answered with 400 or above fails inside libcurl, so its body is cleared below. A
        // POST answered with 404 completes instead: bOk is false, the error is "HTTP 404" and the
        // body stays.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, body ? kPostTimeoutSeconds : kTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    // Keeps libcurl from using signals for timeouts, which is unsuitable off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, HttpWriteString);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &r.body);
    // Without this libcurl never calls Progress, and closing the game could not interrupt a
    // transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    CURLcode code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.nHttpCode);
    r.bOk = code == CURLE_OK && r.nHttpCode < 400;
    if (code != CURLE_OK) {
        r.error = code == CURLE_WRITE_ERROR ? "reply too long" : curl_easy_strerror(code);
        r.body.clear();
    } else if (!r.bOk) {
        r.error = "HTTP " + std::to_string(r.nHttpCode);
    }
    curl_easy_cleanup(curl);
    // The header list must outlive the transfer; for a GET it is null, which this call accepts.
    curl_slist_free_all(headers);
    return r;
}
