// The browser transport: emscripten_fetch, asynchronous on the page's own event loop,
// so no thread is needed. As on the desktop, a finished request's callback runs through
// the main-thread queue at the start of the next frame, never inside the fetch event.
#include "ranking/NetWorker.h"

#include "engine/base/Log.h"
#include "engine/platform/MainThreadQueue.h"

#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

namespace {
bool s_bStopping = false;

struct Pending {
    std::function<void(const sNetReply&)> done;
    std::string body; // must outlive the request: fetch reads it when it sends
    size_t* running;
};

// Both outcomes end here: fetch calls onerror for HTTP statuses >= 400 as well.
void Finish(emscripten_fetch_t* fetch, bool transferOk) {
    std::unique_ptr<Pending> p(static_cast<Pending*>(fetch->userData));
    --*p->running;
    auto reply = std::make_shared<sNetReply>();
    reply->nHttpCode = fetch->status;
    const bool post = std::strcmp(fetch->__attributes.requestMethod, "POST") == 0;
    if (fetch->numBytes > static_cast<uint64_t>(CNetWorker::kMaxReply)) {
        reply->error = "reply too long";
    } else if (fetch->status == 0) {
        reply->error = fetch->statusText[0] ? fetch->statusText : "no answer";
    } else {
        if (fetch->data && fetch->numBytes > 0) reply->body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
        reply->bOk = transferOk && fetch->status < 400;
        if (!reply->bOk) {
            reply->error = "HTTP " + std::to_string(fetch->status);
            // A GET's refusal carries no list (libcurl's FAILONERROR on the desktop); a
            // POST's refusal keeps its reason.
            if (!post) reply->body.clear();
        }
    }
    emscripten_fetch_close(fetch);
    if (p->done && !s_bStopping) {
        auto done = std::move(p->done);
        eng::MainThreadQueue::instance().post([reply, done] { done(*reply); });
    }
}

void OnSuccess(emscripten_fetch_t* fetch) { Finish(fetch, true); }
void OnError(emscripten_fetch_t* fetch) { Finish(fetch, false); }

void Start(const std::string& url, const std::string* body, std::function<void(const sNetReply&)> done,
           size_t& running) {
    static const char* const kPostHeaders[] = {"Content-Type", "application/octet-stream", nullptr};
    auto* p = new Pending{std::move(done), body ? *body : std::string(), &running};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, body ? "POST" : "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(
        (body ? CNetWorker::kPostTimeoutSeconds : CNetWorker::kTimeoutSeconds) * 1000);
    if (body) {
        attr.requestHeaders = kPostHeaders;
        attr.requestData = p->body.data();
        attr.requestDataSize = p->body.size();
    }
    attr.onsuccess = OnSuccess;
    attr.onerror = OnError;
    attr.userData = p;
    ++running;
    if (!emscripten_fetch(&attr, url.c_str())) {
        --running;
        eng::LogError("HTTP request to %s could not start", url.c_str());
        delete p;
    }
}
} // namespace

CNetWorker::CNetWorker() {
    // Built first, so the queue outlives the worker at exit.
    eng::MainThreadQueue::instance();
}

CNetWorker::~CNetWorker() {
    m_bStop = true;
    s_bStopping = true;
}

void CNetWorker::Get(const std::string& url, std::function<void(const sNetReply&)> done) {
    if (m_bStop) return;
    Start(url, nullptr, std::move(done), m_nRunning);
}

void CNetWorker::Post(const std::string& url, std::string body, std::function<void(const sNetReply&)> done) {
    if (m_bStop) return;
    Start(url, &body, std::move(done), m_nRunning);
}

size_t CNetWorker::Busy() const { return m_nRunning; }

void CNetWorker::WaitIdle() {
    // The page's event loop delivers the answers; blocking here would stop it.
    if (m_nRunning > 0) eng::LogError("WaitIdle with %zu requests running: the browser cannot wait", m_nRunning);
}

sNetReply CNetWorker::Fetch(const std::string& url, const std::string*) {
    // A synchronous request would need a worker thread (-pthread) or Asyncify.
    sNetReply r;
    r.error = "no synchronous HTTP in the browser build";
    eng::LogError("HTTP %s: %s", url.c_str(), r.error.c_str());
    return r;
}
