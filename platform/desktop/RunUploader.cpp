/*
 * A battle that starts with a daily ticket in play is recorded, and its replay is posted to the
 * ranking server after its results open. OnBattleStart begins the recording, OnRun builds the
 * query and has the recording ended after the step, then Send reads the file and Post hands it to
 * the network worker. A run the server puts off waits in m_Retry until OnFrame posts it again.
 * Callbacks that may outlive the object reach it through s_pLive.
 */
#include "platform/desktop/RunUploader.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/json/JsonQuote.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "platform/desktop/DesktopJavaSide.h"
#include "ranking/DailyChallenge.h"
#include "ranking/NetBase.h"
#include "ranking/NetWorker.h"
#include "record/SaveData.h"
#include "replay/Replay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace host {

namespace {
// The one uploader alive, for replies that arrive after it has gone.
RunUploader* s_pLive = nullptr;
} // namespace

RunUploader::RunUploader(const std::string& dataDir, bool autoplayed, bool spareTicket)
    : m_szPath((std::filesystem::path(dataDir) / kReplayFile).string()), m_bAutoplayed(autoplayed),
      m_bSpareTicket(spareTicket) {
    s_pLive = this;
    m_nHookId = eng::Director::getInstance()->addFrameStartHook([this] { OnFrame(); });
    GetReplay()->SetBattleStartHook([this] { OnBattleStart(); });
    CNetBase::SetRunUploader([this](const std::string& mac, const std::string& name, int face, int score) {
        OnRun(mac, name, face, score);
    });
}

// The hooks hold this object's pointer, so they are taken out here; upload replies still on the
// way find s_pLive null and only log.
RunUploader::~RunUploader() {
    if (s_pLive == this) s_pLive = nullptr;
    eng::Director::getInstance()->removeFrameStartHook(m_nHookId);
    GetReplay()->SetBattleStartHook(nullptr);
    CNetBase::SetRunUploader(nullptr);
}

void RunUploader::OnFrame() {
    // Both limits must have passed, but only one holds a run back: a retry set by frames has a due
    // time already past, and one set by the clock has dueFrame 0.
    if (m_Retry.bytes && eng::Director::getInstance()->getTotalFrames() >= m_Retry.dueFrame &&
        std::chrono::steady_clock::now() >= m_Retry.due) {
        Retry retry = std::move(m_Retry);
        m_Retry = Retry{};
        Post(retry.query, std::move(retry.bytes), retry.attempt);
    }
}

void RunUploader::OnBattleStart() {
    CReplay* replay = GetReplay();
    // A recording of ours from the battle before is dropped unsent.
    if (m_bRecording && replay->GetMode() == CReplay::eMode::Record) replay->Reset();
    m_bRecording = false;
    const sDailyTicket* ticket = GetDailyChallenge()->InPlay();
    if (!ticket || !replay->StartRecord(m_szPath)) return;
    replay->SetRecordSeed(ticket->nSeed);
    m_bRecording = true;
}

void RunUploader::OnRun(const std::string& mac, const std::string& name, int face, int score) {
    const sDailyTicket* ticket = GetDailyChallenge()->InPlay();
    if (!ticket || !m_bRecording) return;
    std::string query = "/run?mac=" + CNetWorker::Escape(mac) + "&name=" + CNetWorker::Escape(name) +
                        "&face=" + std::to_string(face) + "&score=" + std::to_string(score) +
                        "&ticket=" + ticket->szToken + (m_bAutoplayed ? "&auto=1" : "");
    // The ticket is read for the last time before Spent(). Clearing m_bRecording makes a second
    // report of this run do nothing and keeps the next battle start from resetting its recording.
    m_nDay = ticket->nDay;
    GetDailyChallenge()->Spent();
    m_bRecording = false;
    m_bEnding = true;
    // The results opened in this step: the replay is complete once it ends.
    GetReplay()->EndRecordingAfterStep([query](const std::string& path, uint32_t frames) {
        if (!s_pLive) return;
        s_pLive->m_bEnding = false;
        if (!path.empty()) s_pLive->Send(path, query + "&frames=" + std::to_string(frames));
    });
    if (m_bSpareTicket) GetDailyChallenge()->RequestTicket();
}

// The whole recording is held in memory, because the next battle records to the same path and a
// retry must send the old bytes. A missing or empty file is dropped without counting as sent.
void RunUploader::Send(const std::string& path, const std::string& query) {
    std::ifstream in(path, std::ios::binary);
    auto bytes = std::make_shared<std::string>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes->empty()) return;
    ++m_nSent;
    Post(query, std::move(bytes), 1);
}

void RunUploader::Post(const std::string& query, std::shared_ptr<const std::string> bytes, int attempt) {
    const std::string& server = CNetBase::GetServerUrl();
    if (server.empty()) return;
    ++m_nInFlight;
    CNetWorker::instance().Post(server + query, *bytes, [query, bytes, attempt](const sNetReply& reply) {
        // Only the first line of the body is kept; with no newline find gives npos and the whole
        // body is taken. An empty one falls back to the network error.
        std::string answer = reply.body.substr(0, reply.body.find('\n'));
        if (answer.empty()) answer = reply.error;
        eng::Log("ranked run: %d %s", static_cast<int>(reply.nHttpCode), answer.c_str());
        if (!s_pLive) return;
        --s_pLive->m_nInFlight;
        s_pLive->m_szLastAnswer = answer;
        s_pLive->m_nLastStatus = reply.nHttpCode;
        // Every verifier was busy, or the run came sooner than it takes to play:
        // the ticket is still good, so the run goes again later. Refused: the log
        // says why.
        if ((reply.nHttpCode == 429 || reply.nHttpCode == 425) && attempt < kMaxAttempts) {
            Retry retry{query, bytes, attempt + 1, 0, std::chrono::steady_clock::now()};
            int wait = 0;
            // For 425, an answer with " in 12 s" in it sets the retry 12 seconds on. Otherwise the
            // wait is in frames, 120 after the first attempt and 240 after the second; the third
            // is the last.
            const size_t in = answer.rfind(" in ");
            if (reply.nHttpCode == 425 && in != std::string::npos &&
                std::sscanf(answer.c_str() + in, " in %d s", &wait) == 1 && wait > 0)
                retry.due += std::chrono::seconds(wait);
            else
                retry.dueFrame = eng::Director::getInstance()->getTotalFrames() + kRetryFrames * attempt;
            s_pLive->m_Retry = std::move(retry);
        }
    });
}

bool RunUploader::TakeTicketNow(std::string& why) {
    // The game hears the device id only once it runs; the ticket is for it.
    sSaveBlock& own = GetSaveData()->Own();
    // An id already in the record is kept. A new one is cut to leave the last byte zero, so the
    // field stays a terminated string.
    if (own.szMac[0] == 0) {
        const std::string id = DesktopJavaSide::DeviceId(eng::KeyValueStore::instance());
        std::memset(own.szMac, 0, sizeof own.szMac);
        std::memcpy(own.szMac, id.data(), std::min(id.size(), sizeof own.szMac - 1));
    }
    CDailyChallenge* daily = GetDailyChallenge();
    daily->RequestTicket();
    // This blocks until the network worker is idle, so that the reply is there for the drain
    // below; Begin() comes last because it needs the ticket from that reply.
    CNetWorker::instance().WaitIdle();
    // The answer comes back through the main thread's queue.
    eng::MainThreadQueue::instance().drain();
    if (daily->Begin()) return true;
    switch (daily->GetAsk()) {
    case CDailyChallenge::eAsk::Refused:
        why = "the server gave no ticket: " + daily->GetRefusal();
        break;
    case CDailyChallenge::eAsk::OtherVersion:
        why = "the server plays today's challenge on another simulation version";
        break;
    case CDailyChallenge::eAsk::Unreachable:
        why = "the ranking server did not answer";
        break;
    default:
        why = "no ticket";
        break;
    }
    return false;
}

std::string RunUploader::ResultJson(bool ticket, const std::string& why) const {
    if (!ticket) return "{\"ranked\":{\"ticket\":false,\"why\":" + eng::JsonQuote(why) + "}}";
    if (m_nSent == 0) return "{\"ranked\":{\"ticket\":true,\"sent\":false}}";
    // A run counts as sent before it is answered; until the first answer the status is 0 and the
    // text empty.
    return "{\"ranked\":{\"day\":" + std::to_string(m_nDay) + ",\"status\":" + std::to_string(m_nLastStatus) +
           ",\"answer\":" + eng::JsonQuote(m_szLastAnswer) + "}}";
}

} // namespace host
