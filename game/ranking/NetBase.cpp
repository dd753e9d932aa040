#include "ranking/NetBase.h"

#include "data/Globals.h"
#include "engine/base/Log.h"
#include "ranking/NetWorker.h"
#include "ranking/RankBoard.h"
#include "record/SaveData.h"
#include "widgets/NodeZelDialog.h"

#include <climits>
#include <cstring>

namespace {
CNetBase* s_pNetBase = nullptr;
std::string s_szServerUrl;
CNetBase::RunUploader s_fnRunUploader;
} // namespace

CNetBase* GetNetBase() {
    if (!s_pNetBase) s_pNetBase = CNetBase::create();
    return s_pNetBase;
}

CNetBase* FindNetBase() {
    return s_pNetBase;
}

CNetBase* CNetBase::create() {
    auto* n = new CNetBase();
    n->autorelease();
    return n;
}

CNetBase::CNetBase() {
    // The newest client becomes the live one, and replies still under way will go to it.
    s_pNetBase = this;
    setVisible(false);
    ClearEntries();
    std::memset(m_szMac, 0, sizeof m_szMac);
}

CNetBase::~CNetBase() {
    if (s_pNetBase == this) s_pNetBase = nullptr;
}

void CNetBase::SetServerUrl(const std::string& url) {
    s_szServerUrl = url;
    // UploadUrl adds its own leading slash, so trailing ones are dropped here to avoid a double
    // slash.
    while (!s_szServerUrl.empty() && s_szServerUrl.back() == '/')
        s_szServerUrl.pop_back();
}

const std::string& CNetBase::GetServerUrl() {
    return s_szServerUrl;
}

void CNetBase::SetRunUploader(RunUploader uploader) {
    s_fnRunUploader = std::move(uploader);
}

bool CNetBase::HasRunUploader() {
    return static_cast<bool>(s_fnRunUploader);
}

void CNetBase::ClearEntries() {
    std::memset(m_pPaiHang, 0, sizeof m_pPaiHang);
}

void CNetBase::SetMac(const std::string& text) {
    std::memset(m_szMac, 0, sizeof m_szMac);
    std::memcpy(m_szMac, text.data(), std::min(text.size(), sizeof m_szMac - 1));
    // The player's own record, also while the daily challenge plays a copy.
    std::memcpy(GetSaveData()->Own().szMac, m_szMac, sizeof m_szMac);
}

void CNetBase::FindRanking() {
    GetSaveData()->UploadScore();
}

std::string CNetBase::UploadUrl(const std::string& server, const std::string& mac, const std::string& name,
                                int face, int score) {
    return server + "/varkoth?type=2&mac=" + CNetWorker::Escape(mac) + "&name=" + CNetWorker::Escape(name) +
           "&face=" + std::to_string(face) + "&score=" + std::to_string(score);
}

void CNetBase::UploadScore(int score) {
    if (s_szServerUrl.empty()) return; // no ranking server set: play on
    CSaveData* rec = GetSaveData();
    std::string name = rec->OwnName();
    if (name.empty()) return; // nothing to rank under
    // A battle scene's client may not have heard the device id: the record has it.
    std::string mac(m_szMac, strnlen(m_szMac, sizeof m_szMac));
    if (mac.empty()) mac = rec->OwnMac();
    if (mac.empty()) {
        eng::LogWarning("ranking: no device id yet, score %d not sent", score);
        return;
    }
    // A run of the daily challenge goes up as its replay alone: its score is not
    // the player's own best.
    if (rec->IsPlayingCopy()) {
        if (s_fnRunUploader) s_fnRunUploader(mac, name, rec->RoleChoose(), score);
        return;
    }
    BaseSend(UploadUrl(s_szServerUrl, mac, name, rec->RoleChoose(), score));
}

void CNetBase::BaseSend(const std::string& url) {
    // The callback captures no client, since the sender may be destroyed before the reply arrives.
    // FindNetBase is used so that a late reply does not create a new one.
    CNetWorker::instance().Get(url, [](const sNetReply& reply) {
        if (CNetBase* live = FindNetBase()) live->OnReply(reply);
    });
}

void CNetBase::OnReply(const sNetReply& reply) {
    if (!reply.bOk) {
        char text[32];
        std::snprintf(text, sizeof text, "code: %i", static_cast<int>(reply.nHttpCode));
        eng::Log("ranking: %s (%s)", text, reply.error.c_str());
        return;
    }
    eng::Log("ranking reply: %.*s", static_cast<int>(std::min<size_t>(reply.body.size(), 2048)),
             reply.body.c_str());
    // A body of 9 bytes or fewer is not parsed, and the previous list stays.
    if (reply.body.size() <= 9) return;
    FindAllRanking(reply.body);
    ListChanged();
}

void CNetBase::FindAllRanking(std::string_view text) {
    m_cHaveList = 1;
    m_nCount = ParseRankText(text, m_pPaiHang);
}

void CNetBase::SetAllRanking(const std::string& json) {
    m_cHaveList = 1;
    m_nCount = ParseRankJson(json, m_pPaiHang);
    ChangeRanging();
}

void CNetBase::ChangeRanging() {
    CSaveData* rec = GetSaveData();
    // A list that comes while the daily challenge plays its copy pays nothing
    // into the copy; the next one pays the player.
    if (rec->IsPlayingCopy()) {
        ListChanged();
        return;
    }
    std::string name = rec->Name();
    int p = 0;
    // Without a name there is nothing to match: an empty listed name is someone else.
    if (!name.empty())
        for (int i = 0; i < m_nCount; ++i)
            if (name == m_pPaiHang[i].userName) {
                p = m_pPaiHang[i].num;
                break;
            }
    int q = rec->nLastRank;
    if (q == 0) {
        rec->nLastRank = p;
    } else if (p > 0 && p < q) {
        long long reward = static_cast<long long>(q - p) * 50 + 5000;
        if (p <= 99) reward += static_cast<long long>(100 - p) * 1000;
        int amount = reward > INT_MAX ? INT_MAX : static_cast<int>(reward);
        rec->AddMoney(amount);
        rec->nLastRank = p;
        GetNodeZelDialog()->ShowMoney(0, amount);
    }
    ListChanged();
}

void CNetBase::SetOncePaoHang(int index, const sMunePaiHang& entry) {
    if (index < 0 || index >= kMaxEntries) return;
    m_pPaiHang[index] = entry;
    // Forces an ending zero, as ChangeRanging compares the name as a C string.
    m_pPaiHang[index].userName[sizeof entry.userName - 1] = 0;
    // The count follows the last index written, so entries should be set in rising order; writing
    // a lower one cuts off those above it.
    m_nCount = index + 1;
}

void CNetBase::ListChanged() {
    if (g_bInGame) return;
    if (IRankBoard* board = FindRankBoard()) board->InitAll();
}
