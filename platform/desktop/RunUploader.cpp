#include "platform/desktop/RunUploader.h"

#include "data/Globals.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "ranking/NetBase.h"
#include "ranking/NetWorker.h"
#include "record/SaveData.h"
#include "replay/Replay.h"

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace host {

namespace {
// The one uploader alive, for replies that arrive after it has gone.
RunUploader* s_pLive = nullptr;
// After a failed ask, the next one waits this long.
constexpr auto kRetryAfter = std::chrono::seconds(30);
using Clock = std::chrono::steady_clock;
} // namespace

bool RunUploader::ParseTicket(const std::string& body, std::string& token, uint64_t& seed, int& expires) {
    char text[1100] = {};
    unsigned long long s = 0;
    int e = 0, used = 0;
    if (std::sscanf(body.c_str(), "ticket %1099[0-9a-f] seed %llu expires %d%n", text, &s, &e, &used) != 3 ||
        e <= 0)
        return false;
    token = text;
    seed = s;
    expires = e;
    return !token.empty();
}

RunUploader::RunUploader(const std::string& dataDir)
    : m_szPath((std::filesystem::path(dataDir) / kReplayFile).string()) {
    s_pLive = this;
    m_nHookId = eng::Director::getInstance()->addFrameStartHook([this] { OnFrame(); });
    GetReplay()->SetBattleStartHook([this] { OnBattleStart(); });
    CNetBase::SetRunUploader([this](const std::string& mac, const std::string& name, int face, int score) {
        OnBest(mac, name, face, score);
    });
}

RunUploader::~RunUploader() {
    if (s_pLive == this) s_pLive = nullptr;
    eng::Director::getInstance()->removeFrameStartHook(m_nHookId);
    GetReplay()->SetBattleStartHook(nullptr);
    CNetBase::SetRunUploader(nullptr);
}

void RunUploader::OnFrame() {
    if (m_Retry.bytes && eng::Director::getInstance()->getTotalFrames() >= m_Retry.dueFrame) {
        Retry retry = std::move(m_Retry);
        m_Retry = Retry{};
        Post(retry.query, std::move(retry.bytes), retry.attempt);
    }
    // Keep one fresh ticket in hand, asked for once the device id is known.
    if (m_bAsking || (HasTicket() && Clock::now() < m_ticket.until) || Clock::now() < m_nextAsk) return;
    const std::string& server = CNetBase::GetServerUrl();
    std::string mac = GetSaveData()->Mac();
    if (server.empty() || mac.empty()) return;
    m_bAsking = true;
    CNetWorker::instance().Get(server + "/ticket?mac=" + CNetWorker::Escape(mac), [](const sNetReply& reply) {
        if (s_pLive) s_pLive->OnTicket(reply);
    });
}

void RunUploader::OnTicket(const sNetReply& reply) {
    m_bAsking = false;
    Ticket t;
    int expires = 0;
    if (!reply.bOk || !ParseTicket(reply.body, t.token, t.seed, expires)) {
        eng::Log("ranked runs: no ticket (code %d %s); the next battle is not ranked", static_cast<int>(reply.nHttpCode),
                 reply.error.c_str());
        m_nextAsk = Clock::now() + kRetryAfter;
        return;
    }
    // Used only in the first half of its life, so a long run still ends inside it.
    t.until = Clock::now() + std::chrono::seconds(expires / 2);
    m_ticket = std::move(t);
}

void RunUploader::OnBattleStart() {
    CReplay* replay = GetReplay();
    m_inPlay = Ticket{};
    // A recording of ours from the battle before is dropped unsent.
    if (replay->GetMode() == CReplay::eMode::Record) replay->Reset();
    // Only the endless mode is ranked.
    if (g_nMapChoose != 0) return;
    if (!HasTicket() || Clock::now() >= m_ticket.until) {
        eng::Log("ranked runs: no ticket in hand; this endless run is not ranked");
        return;
    }
    if (!replay->StartRecord(m_szPath)) return;
    replay->SetRecordSeed(m_ticket.seed);
    m_inPlay = std::move(m_ticket);
    m_ticket = Ticket{};
}

void RunUploader::OnBest(const std::string& mac, const std::string& name, int face, int score) {
    if (!InPlay()) return;
    std::string query = "/run?mac=" + CNetWorker::Escape(mac) + "&name=" + CNetWorker::Escape(name) +
                        "&face=" + std::to_string(face) + "&score=" + std::to_string(score) +
                        "&ticket=" + m_inPlay.token;
    m_inPlay = Ticket{};
    // The results opened in this step: the replay is complete once it ends.
    GetReplay()->EndRecordingAfterStep([query](const std::string& path, uint32_t) {
        if (s_pLive && !path.empty()) s_pLive->Send(path, query);
    });
}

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
    CNetWorker::instance().Post(server + query, *bytes, [query, bytes, attempt](const sNetReply& reply) {
        std::string answer = reply.body.substr(0, reply.body.find('\n'));
        if (answer.empty()) answer = reply.error;
        eng::Log("ranked run: %d %s", static_cast<int>(reply.nHttpCode), answer.c_str());
        if (!s_pLive) return;
        s_pLive->m_szLastAnswer = answer;
        // Every verifier was busy: the ticket is still good, so the run goes again
        // a little later. Refused: the score stays as it was sent; the log says why.
        if (reply.nHttpCode == 429 && attempt < kMaxAttempts) {
            s_pLive->m_Retry = Retry{query, bytes, attempt + 1,
                                     eng::Director::getInstance()->getTotalFrames() + kRetryFrames * attempt};
        }
    });
}

} // namespace host
