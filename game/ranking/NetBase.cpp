#include "ranking/NetBase.h"

#include "data/Globals.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/json/JsonDoc.h"
#include "ranking/NetWorker.h"
#include "record/SaveData.h"
#include "widgets/NodeZelDialog.h"

#include <climits>
#include <cstring>

namespace {
CNetBase* s_pNetBase = nullptr;
std::string s_szServerUrl;

// The text reply parser reads at most this much; longer never comes from a
// working server and is cut off before it is walked.
constexpr size_t kMaxTextList = CNetWorker::kMaxReply;

// Leading decimal digits, 0 when there are none, saturated at INT_MAX.
int ParseNum(std::string_view s) {
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        if (v > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(v);
}

// A JSON number as an int: truncated toward zero and saturated; 0 for anything else.
int JsonInt(const eng::JsonValue& obj, const char* key) {
    const rapidjson::Value* v = obj.member(key).raw();
    if (!v || !v->IsNumber()) return 0;
    if (v->IsInt()) return v->GetInt();
    double d = v->GetDouble();
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}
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
    while (!s_szServerUrl.empty() && s_szServerUrl.back() == '/')
        s_szServerUrl.pop_back();
}

const std::string& CNetBase::GetServerUrl() {
    return s_szServerUrl;
}

void CNetBase::ClearEntries() {
    std::memset(m_pPaiHang, 0, sizeof m_pPaiHang);
}

void CNetBase::CopyName(char (&out)[32], std::string_view text) {
    std::memset(out, 0, sizeof out);
    std::string_view cut = eng::utf8::truncateBytes(text, kNameBytes);
    // Keep the valid part only: a hostile list must not hand the labels broken text.
    size_t n = 0;
    while (n < cut.size()) {
        unsigned char c = static_cast<unsigned char>(cut[n]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || n + len > cut.size() || c < 0x20 || c == 0x7f ||
            !eng::utf8::isValid(cut.substr(n, len)))
            break;
        n += len;
    }
    std::memcpy(out, cut.data(), n);
}

void CNetBase::SetMac(const std::string& text) {
    std::memset(m_szMac, 0, sizeof m_szMac);
    std::memcpy(m_szMac, text.data(), std::min(text.size(), sizeof m_szMac - 1));
    CSaveData* rec = GetSaveData();
    std::memcpy(rec->szMac, m_szMac, sizeof rec->szMac);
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
    std::string name = rec->Name();
    if (name.empty()) return; // nothing to rank under
    // A battle scene's client may not have heard the device id: the record has it.
    std::string mac(m_szMac, strnlen(m_szMac, sizeof m_szMac));
    if (mac.empty()) mac.assign(rec->szMac, strnlen(rec->szMac, sizeof rec->szMac));
    if (mac.empty()) {
        eng::LogWarning("ranking: no device id yet, score %d not sent", score);
        return;
    }
    BaseSend(UploadUrl(s_szServerUrl, mac, name, rec->RoleChoose(), score));
}

void CNetBase::BaseSend(const std::string& url) {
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
    if (reply.body.size() <= 9) return;
    FindAllRanking(reply.body);
    ListChanged();
}

void CNetBase::FindAllRanking(std::string_view text) {
    if (text.size() > kMaxTextList) text = text.substr(0, kMaxTextList);
    m_cHaveList = 1;
    ClearEntries();
    // Past the end every byte reads as 0, so the two look-ahead bytes stay inside.
    auto at = [&](size_t k) -> char { return k < text.size() ? text[k] : '\0'; };
    int i = 0;
    int state = 0;
    size_t mark = 0;
    for (size_t k = 0; k < text.size() && i < kMaxEntries; ++k) {
        char c = at(k), c1 = at(k + 1), c2 = at(k + 2);
        if (c == 0 && c1 == 0) break;
        auto field = [&] { return text.substr(mark, k - mark); };
        switch (state) {
        case 0:
            if (c == '{' && c1 == 's' && c2 == '[') {
                mark = k + 3;
            } else if (c == ']' && c1 == 'e' && c2 == '}') {
                CopyName(m_pPaiHang[i].userName, mark <= k ? field() : std::string_view());
                mark = k + 3;
                state = 1;
            }
            break;
        case 1:
            if (c == ',') {
                m_pPaiHang[i].num = ParseNum(field());
                mark = k + 1;
                state = 2;
            }
            break;
        case 2:
            if (c == ',') {
                m_pPaiHang[i].score = ParseNum(field());
                mark = k + 1;
                state = 3;
            }
            break;
        default:
            if (c == ';') {
                m_pPaiHang[i].face = ParseNum(field());
                mark = k + 1;
                ++i;
                state = 0;
            }
            break;
        }
    }
    // A record cut short keeps what it had read, but is not counted.
    if (i < kMaxEntries) std::memset(&m_pPaiHang[i], 0, sizeof m_pPaiHang[i]);
    m_nCount = i;
}

void CNetBase::SetAllRanking(const std::string& json) {
    m_cHaveList = 1;
    ClearEntries();
    m_nCount = 0;
    eng::JsonDoc doc = eng::JsonDoc::parse(json, "ranking list");
    eng::JsonValue root = doc.root();
    size_t n = root.isArray() ? root.childCount() : 0;
    if (doc.isValid() && !root.isArray()) eng::LogWarning("ranking list: not a JSON array, ignored");
    for (size_t k = 0; k < n && m_nCount < kMaxEntries; ++k) {
        eng::JsonValue e = root.childAt(k);
        if (!e.isObject()) continue;
        sMunePaiHang& p = m_pPaiHang[m_nCount];
        p.num = JsonInt(e, "num");
        p.face = JsonInt(e, "face");
        p.score = JsonInt(e, "score");
        p.userId = JsonInt(e, "userId");
        CopyName(p.userName, e.member("userName").isString() ? e.getString("userName") : std::string());
        eng::Log("nRanking:%d, nPicPos:%d, nScore:%d, cgName:%s, ", p.num, p.face, p.score, p.userName);
        ++m_nCount;
    }
    ChangeRanging();
}

void CNetBase::ChangeRanging() {
    CSaveData* rec = GetSaveData();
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
    m_pPaiHang[index].userName[sizeof entry.userName - 1] = 0;
    m_nCount = index + 1;
}

void CNetBase::ListChanged() {
    if (g_bInGame) return;
}
