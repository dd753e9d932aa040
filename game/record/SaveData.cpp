/*
 * Holds the player record in memory and moves it to and from the key-value store. Construction
 * fills in defaults, then either loads the stored record or, on the first run, saves. The block is
 * XORed with a repeating key and written as base64 text; loading reverses both steps. Another
 * record can be played as a copy while the player's own is set aside, and saving the block then
 * writes nothing. Changes that concern the menus, ranking or Java side go out through the record
 * hooks.
 */
#include "record/SaveData.h"

#include "analytics/Umeng.h"
#include "data/Globals.h"
#include "data/PlayerProgress.h"
#include "data/Saturate.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Language.h"
#include "record/RecordHooks.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

CSaveData* s_pSaveData = nullptr;

// The tables' view of the process-wide record, created on first use as by
// GetSaveData(). Installed before main: the tables may ask before anything else
// has touched the record.
class CRecordProgress final : public IPlayerProgress {
public:
    int UpdataStarAmount() const override { return GetSaveData()->UpdataStarAmount(); }
    bool SkillHave(int rank, int slot) const override { return GetSaveData()->SkillHave(rank, slot); }
};
const CRecordProgress s_RecordProgress;
// Initialised only for its side effect. It must stay below s_RecordProgress, since objects in one
// source file are constructed in order of declaration.
[[maybe_unused]] const bool s_bProgressInstalled = (SetPlayerProgress(&s_RecordProgress), true);
std::string s_strKeySetting = CSaveData::kDefaultScrambleKey;

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// The longest valid UTF-8 prefix of a zero-padded text field, never past its last byte
// (a field is kept zero-terminated, so at most size - 1 bytes are text).
std::string BoundedText(const char* field, size_t size) {
    const size_t n = strnlen(field, size - 1);
    // Trims one byte at a time until the whole view is valid: "ab" followed by two bytes of a
    // three-byte character gives "ab". An invalid byte in the middle drops everything after it
    // too.
    std::string_view text(field, n);
    while (!text.empty() && !eng::utf8::isValid(text)) text.remove_suffix(1);
    return std::string(text);
}

} // namespace

CSaveData* GetSaveData() {
    if (!s_pSaveData) s_pSaveData = new CSaveData();
    return s_pSaveData;
}

void DestroySaveData() {
    CSaveData* record = s_pSaveData;
    // Cleared before the delete, so the destructor's own check finds nothing to do. The next
    // GetSaveData() builds a new record.
    s_pSaveData = nullptr;
    delete record;
}

bool CSaveData::SetScrambleKeySetting(const std::string& key) {
    // Digits and '-' are barred because SaveDataIntValue XORs decimal text with the key. A key
    // byte equal to the text byte would give zero, which loadDataByKey takes as the end of the
    // number. An empty key would make the index i % m_nKeyLen divide by zero.
    bool ok = !key.empty() && key.size() <= 64;
    for (unsigned char c : key)
        ok = ok && c > 0x20 && c < 0x7f && !(c >= '0' && c <= '9') && c != '-';
    if (!ok) {
        eng::LogError("record scramble key refused: it must be 1 to 64 printable ASCII characters without "
                      "digits or '-'");
        return false;
    }
    // Each record copies the key when it is constructed, so a change here reaches only records
    // built later.
    s_strKeySetting = key;
    return true;
}

CSaveData::CSaveData(eng::KeyValueStore* store) : sSaveBlock{}, m_pStore(store) {
    // The key must be in place before GetFirstSaveData, which may scramble or unscramble at once.
    // Defaults also come first: if loadStruct refuses the stored text, they remain as the record.
    m_szKey = s_strKeySetting;
    m_nKeyLen = static_cast<int32_t>(m_szKey.size());
    SetDefaults();
    GetFirstSaveData();
    if (nRank < 0) nRank = 0;
    switch (eng::Language::current()) {
    case eng::LanguageType::English:
        eng::Log("%s", "current language is English");
        break;
    case eng::LanguageType::Chinese:
        eng::Log("%s", "current language is Chinese");
        break;
    }
}

CSaveData::~CSaveData() {
    // A record built separately from the shared one leaves the shared pointer alone.
    if (s_pSaveData == this) s_pSaveData = nullptr;
}

eng::KeyValueStore& CSaveData::Store() const {
    return m_pStore ? *m_pStore : eng::KeyValueStore::instance();
}

// Number 1 belongs to the whole block, as SaveStruct uses it; storing another value under 1 would
// overwrite the player's record.
std::string CSaveData::RecordKey(int k) {
    char key[32];
    std::snprintf(key, sizeof key, "%s%d", kRecordPrefix, k);
    return key;
}

void CSaveData::SetDefaults() {
    Block() = sSaveBlock{};
    nMoney = 3000;
    // Levels 1 and 2 start open with no stars; the block was zeroed above, so the other levels are
    // locked.
    cLevelState[0] = 1;
    cLevelState[1] = 1;
    cGunLevel[0] = 1;
    cRoleLevel[0] = 1;
    std::fill(std::begin(cNpcLevel), std::end(cNpcLevel), uint8_t{1});
    cSkillPoint = 2;
    std::fill(std::begin(nItem), std::end(nItem), 1);
}

void CSaveData::GetFirstSaveData() {
    if (isHaveSaveFile())
        LoadData();
    else
        SaveData();
}

bool CSaveData::isHaveSaveFile() {
    eng::KeyValueStore& store = Store();
    // Asking has a side effect: the first call on a fresh store returns false and sets the flag,
    // and later calls return true. A second query is therefore no test for a first run.
    if (store.getBoolForKey(kSaveFlagKey, false)) return true;
    store.setBoolForKey(kSaveFlagKey, true);
    return false;
}

bool CSaveData::Flush() {
    if (Store().flush()) {
        m_bSaveFailReported = false;
        return true;
    }
    // A run of failed saves tells the player once; the next successful flush allows a new report.
    if (!m_bSaveFailReported) {
        m_bSaveFailReported = true;
        GetRecordHooks()->SaveFailed();
    }
    return false;
}

void CSaveData::PlayCopy(const sSaveBlock& copy) {
    // Only the first copy sets the player's record aside. A second PlayCopy before EndCopy
    // replaces the copy and leaves m_Own intact; saving unconditionally would overwrite it with
    // the earlier copy.
    if (!m_bCopy) m_Own = Block();
    m_bCopy = true;
    Block() = copy;
}

void CSaveData::EndCopy() {
    if (!m_bCopy) return;
    m_bCopy = false;
    Block() = m_Own;
}

std::string CSaveData::OwnName() const {
    return BoundedText(Own().szName, sizeof Own().szName);
}

std::string CSaveData::OwnMac() const {
    return BoundedText(Own().szMac, sizeof Own().szMac);
}

bool CSaveData::SaveStruct() {
    // A copy in play is never stored: the store keeps the player's own record.
    if (m_bCopy) return true;
    // The whole buffer is encoded, so the stored length is fixed and loadStruct can check it. Any
    // bytes beyond kBlockSize stay zero and unscrambled.
    uint8_t buf[kStoredSize] = {};
    std::memcpy(buf, &Block(), kBlockSize);
    for (int i = 0; i < kBlockSize; ++i)
        buf[i] ^= static_cast<uint8_t>(m_szKey[i % m_nKeyLen]);
    Store().setStringForKey(RecordKey(1), ZelSaveData(buf, sizeof buf));
    return Flush();
}

void CSaveData::loadStruct() {
    std::string text = Store().getStringForKey(RecordKey(1), "");
    std::vector<uint8_t> bytes = ZelParseData(text);
    if (bytes.size() != static_cast<size_t>(kStoredSize)) {
        // Every save writes exactly kStoredSize bytes: anything else was not written
        // by us (a torn or doctored value), and part of it would mix with the current
        // record. Keep the block whole as it is.
        eng::LogError("stored record %s holds %zu bytes, not %d; keeping the current record",
                      RecordKey(1).c_str(), bytes.size(), kStoredSize);
        return;
    }
    uint8_t buf[kStoredSize] = {};
    std::memcpy(buf, bytes.data(), kBlockSize);
    for (int i = 0; i < kBlockSize; ++i)
        buf[i] ^= static_cast<uint8_t>(m_szKey[i % m_nKeyLen]);
    // Reached only after the length check, and XORing with the same key has restored the bytes, so
    // the block is replaced in one piece.
    std::memcpy(&Block(), buf, kBlockSize);
    // No game path makes a count negative; a damaged one would only block spending.
    nMoney = std::max<int32_t>(nMoney, 0);
    for (int32_t& count : nItem)
        count = std::max<int32_t>(count, 0);
}

std::string CSaveData::ZelSaveData(const uint8_t* bytes, size_t length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        uint8_t b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        out.push_back(kBase64[b0 >> 2]);
        out.push_back(kBase64[((b0 & 3) << 4) | (b1 >> 4)]);
        out.push_back(kBase64[((b1 & 15) << 2) | (b2 >> 6)]);
        out.push_back(kBase64[b2 & 63]);
    }
    // One leftover byte gives two characters and "==", two give three and "=": 0x4D becomes
    // "TQ==", and 0x4D 0x61 becomes "TWE=".
    size_t rest = length - i;
    if (rest > 0) {
        uint8_t b0 = bytes[i], b1 = rest > 1 ? bytes[i + 1] : 0;
        out.push_back(kBase64[b0 >> 2]);
        out.push_back(kBase64[((b0 & 3) << 4) | (b1 >> 4)]);
        out.push_back(rest > 1 ? kBase64[(b1 & 15) << 2] : '=');
        out.push_back('=');
    }
    return out;
}

std::vector<uint8_t> CSaveData::ZelParseData(const std::string& text) {
    // Decoding stops at the end, the first '=' or the first character outside the
    // alphabet; the output grows as needed, so no input length can overrun it.
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 2);
    int group[4];
    int n = 0;
    for (unsigned char c : text) {
        int v = Base64Value(c);
        if (v < 0) break;
        group[n++] = v;
        if (n == 4) {
            out.push_back(static_cast<uint8_t>((group[0] << 2) | (group[1] >> 4)));
            out.push_back(static_cast<uint8_t>(((group[1] & 15) << 4) | (group[2] >> 2)));
            out.push_back(static_cast<uint8_t>(((group[2] & 3) << 6) | group[3]));
            n = 0;
        }
    }
    // Two leftover characters hold one byte and three hold two, so "TWE=" yields 0x4D 0x61. A
    // single one carries only six bits and is dropped.
    if (n >= 2) out.push_back(static_cast<uint8_t>((group[0] << 2) | (group[1] >> 4)));
    if (n == 3) out.push_back(static_cast<uint8_t>(((group[1] & 15) << 4) | (group[2] >> 2)));
    return out;
}

bool CSaveData::AddMoney(int delta) {
    // Summed in 64 bits so the addition cannot overflow. Spending 500 from 300 returns false and
    // changes nothing, while a gain past the limit is capped and still returns true.
    int64_t sum = int64_t{nMoney} + delta;
    if (delta < 0 && sum < 0) return false;
    if (sum > INT32_MAX) {
        eng::LogWarning("gold %d + %d passes the 32-bit limit; kept at %d", nMoney, delta, INT32_MAX);
        sum = INT32_MAX;
    }
    nMoney = static_cast<int32_t>(sum);
    // The title bar is told only outside a battle.
    if (!g_bInGame) GetRecordHooks()->UpdataMoney();
    return true;
}

bool CSaveData::AddItem(int item, int delta) {
    if (item < 0 || item >= 4) {
        eng::LogError("AddItem: no item %d", item);
        return false;
    }
    int64_t sum = int64_t{nItem[item]} + delta;
    // Taking more than is held is refused with the count unchanged; a large gain saturates
    // instead.
    if (sum < 0) return false;
    nItem[item] = SaturateToInt32(sum);
    if (!g_bInGame) GetRecordHooks()->UpdataMoney();
    return true;
}

bool CSaveData::CanUseItem(int item) const {
    return item >= 0 && item < 4 && nItem[item] > 0;
}

int CSaveData::UpdataStarAmount() const {
    int total = 0;
    for (int level = 0; level < 32; ++level) {
        // Counting stops at the first locked level, so stars beyond a gap are ignored. States 4,
        // 3, 1, 0 give 3 + 2 + 0 = 5.
        if (cLevelState[level] == 0) break;
        total += cLevelState[level] - 1;
    }
    return total;
}

void CSaveData::UploadScore() {
    // A copy in play must not be uploaded as the player's own score, and a record without a name
    // has nothing to be listed under.
    if (m_bCopy || szName[0] == 0) return;
    std::string name(szName, strnlen(szName, sizeof szName));
    GetRecordHooks()->UploadRank(name, nBestScore, cRoleChoose);
}

void CSaveData::GetAllRank(const std::string& text) {
    GetRecordHooks()->SetAllRanking(text);
}

void CSaveData::JavaGetMac(const std::string& text) {
    GetRecordHooks()->SetMac(text);
}

void CSaveData::OnMoreGames() {
    GetRecordHooks()->MoreGames();
}

void CSaveData::menuCloseCallback(eng::Ref* /*sender*/) {
    GetUmeng()->Init(3);
    GetRecordHooks()->EndDirector();
}

void CSaveData::SaveDataIntValue(int k, int value) {
    uint8_t buf[32] = {};
    int len = std::snprintf(reinterpret_cast<char*>(buf), sizeof buf, "%d", value);
    // Only the digits and sign are scrambled: 42 gives two XORed bytes and 30 plain zeros.
    // loadDataByKey relies on those zeros to find the end.
    for (int i = 0; i < len && i < 32; ++i)
        buf[i] ^= static_cast<uint8_t>(m_szKey[i % m_nKeyLen]);
    Store().setStringForKey(RecordKey(k), ZelSaveData(buf, sizeof buf));
    Flush();
}

void CSaveData::saveDataByKeyValue(int k, const std::string& text) {
    // Stored as base64 without the key, so loadDataByKey, which unscrambles, cannot read these
    // values back.
    Store().setStringForKey(RecordKey(k),
                            ZelSaveData(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    Flush();
}

int CSaveData::loadDataByKey(int k) {
    std::vector<uint8_t> bytes = ZelParseData(Store().getStringForKey(RecordKey(k), ""));
    // The 33rd byte stays zero, so strtol finds a terminator even when all 32 stored bytes are
    // text. An absent key leaves the buffer empty and the result is 0.
    char buf[33] = {};
    // An absent key decodes to nothing, and an empty vector may hold no buffer at all.
    if (!bytes.empty()) std::memcpy(buf, bytes.data(), std::min<size_t>(bytes.size(), 32));
    // Only the text bytes were scrambled; the zero padding after them was not.
    for (int i = 0; i < 32 && buf[i] != 0; ++i)
        buf[i] = static_cast<char>(buf[i] ^ m_szKey[i % m_nKeyLen]);
    errno = 0;
    long v = std::strtol(buf, nullptr, 10);
    // Matters where long is wider than int: a damaged value such as 9999999999 becomes INT_MAX
    // rather than wrapping.
    return static_cast<int>(std::clamp<long>(v, INT_MIN, INT_MAX));
}

bool CSaveData::IsHaveSaveFileByType(int k) {
    char key[32];
    std::snprintf(key, sizeof key, "IsHave%d", k);
    return Store().getBoolForKey(key, false);
}

void CSaveData::SetSaveFileByType(int k) {
    char key[32];
    std::snprintf(key, sizeof key, "IsHave%d", k);
    Store().setBoolForKey(key, true);
    Flush();
}

int CSaveData::RoleChoose() const {
    // Wraps a damaged value into 0 to 4 so it can serve as an index: 7 reads as 2. The stored byte
    // is not changed.
    return cRoleChoose % 5;
}

int CSaveData::GunChoose() const {
    return cGunChoose % 7;
}

int CSaveData::RankIndex() const {
    // Ranks run from 0 to 12, matching the 13 rows of three skills in cSkillHave.
    return std::clamp<int32_t>(nRank, 0, 12);
}

int CSaveData::LevelState(int level) const {
    // Levels count from 1 but the array from 0. A level out of range reads as locked, and a state
    // above 4 reads as three stars.
    if (level < 1 || level > 32) return 0;
    return std::min<int>(cLevelState[level - 1], 4);
}

int CSaveData::RoleLevel(int hero) const {
    return hero >= 0 && hero < 5 ? cRoleLevel[hero] : 0;
}

int CSaveData::GunLevel(int gun) const {
    return gun >= 0 && gun < 7 ? cGunLevel[gun] : 0;
}

int CSaveData::NpcLevel(int npc) const {
    return npc >= 0 && npc < 5 ? cNpcLevel[npc] : 0;
}

bool CSaveData::SkillHave(int rank, int slot) const {
    if (rank < 0 || rank > 12 || slot < 0 || slot > 2) return false;
    // The bounds above keep the index inside the 39 entries: rank 12, slot 2 is 38, the last.
    return cSkillHave[rank * 3 + slot] != 0;
}

int CSaveData::SkillPoint() const {
    return cSkillPoint;
}

int CSaveData::TeachStep() const {
    return cTeachStep;
}

std::string CSaveData::Name() const {
    // Reads the block in play, so between PlayCopy and EndCopy this is the copy's name; Mac
    // behaves the same way.
    return BoundedText(szName, sizeof szName);
}

std::string CSaveData::Mac() const {
    return BoundedText(szMac, sizeof szMac);
}
