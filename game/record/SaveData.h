#pragma once
// CSaveData: the player record. Its fields are the 224-byte stored block
// (sSaveBlock); screens read and change them directly and call SaveData() when a
// change must survive. The block is stored in the key-value store under "Vork1",
// XOR-scrambled with a 32-character key and Base64-encoded.

#include "record/SaveBlock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class KeyValueStore;
class Ref;
} // namespace eng

class CSaveData : public sSaveBlock {
public:
    // The built-in scramble key. Stored records depend on it: changing it makes
    // every existing record unreadable. It has no digits and no '-', so a scrambled
    // decimal text (SaveDataIntValue) never contains a zero byte.
    static constexpr const char* kDefaultScrambleKey = "QsLnWkRvTbHzXpMcYdGfJaUeKwNrVtBy";
    static constexpr const char* kSaveFlagKey = "isHaveSaveFileXml";
    static constexpr const char* kRecordPrefix = "Vork";
    static constexpr int kBlockSize = 224;
    static constexpr int kStoredSize = 512;

    // The key records created from now on use (the setting; default above). Refused
    // (false, logged) when empty, longer than 64 characters, or holding anything but
    // printable ASCII other than digits and '-'.
    static bool SetScrambleKeySetting(const std::string& key);

    // Creation as GetSaveData() does it: defaults, then load or first save, then the
    // language line. nullptr: the process-wide key-value store. Only GetSaveData()
    // makes a record the process-wide one.
    explicit CSaveData(eng::KeyValueStore* store = nullptr);
    virtual ~CSaveData();
    CSaveData(const CSaveData&) = delete;
    CSaveData& operator=(const CSaveData&) = delete;

    // Lifetime and persistence. A save returns whether it reached the disk; the
    // first failure after a good save is reported once through the record hooks,
    // and every later save tries again.
    void GetFirstSaveData();
    // The flag is set in memory only: the first start's SaveData() writes it with
    // the record in one flush, so a crash never leaves a flag without a record.
    bool isHaveSaveFile();
    bool SaveData() { return SaveStruct(); }
    void LoadData() { loadStruct(); }
    bool SaveStruct();
    // Takes the stored block only when it decodes to exactly kStoredSize bytes;
    // anything else keeps the current record with a logged error. Gold and item
    // counts below 0 read as 0.
    void loadStruct();
    static std::string ZelSaveData(const uint8_t* bytes, size_t length);
    static std::vector<uint8_t> ZelParseData(const std::string& text);

    // Record operations. AddMoney refuses (false, nothing changed) a spend below 0
    // and saturates a gain at the 32-bit maximum so the balance never wraps.
    bool AddMoney(int delta);
    bool AddItem(int item, int delta);
    bool CanUseItem(int item) const;
    int UpdataStarAmount() const;

    // The daily challenge plays a copy of a record the ranking server chose: the
    // player's own block waits aside, untouched, until EndCopy brings it back.
    // While the copy plays nothing is saved (nothing earned or spent in it is
    // kept) and nothing of it goes to the Java side; the device id and the name
    // stay the player's own (Own()).
    void PlayCopy(const sSaveBlock& copy);
    void EndCopy();
    bool IsPlayingCopy() const { return m_bCopy; }
    // The player's own block: the live one, or the one aside while a copy plays.
    sSaveBlock& Own() { return m_bCopy ? m_Own : Block(); }
    const sSaveBlock& Own() const { return m_bCopy ? m_Own : Block(); }
    // Name() and Mac() of the player's own block.
    std::string OwnName() const;
    std::string OwnMac() const;

    // Hand-offs to the Java bridge and the ranking client.
    void UploadScore();
    void GetAllRank(const std::string& text);
    void JavaGetMac(const std::string& text);
    void OnMoreGames();
    // The quit path: analytics end, then the director ends.
    virtual void menuCloseCallback(eng::Ref* sender);

    // Optional single values under "Vork<k>" and presence flags "IsHave<k>".
    void SaveDataIntValue(int k, int value);
    void saveDataByKeyValue(int k, const std::string& text);
    int loadDataByKey(int k);
    bool IsHaveSaveFileByType(int k);
    void SetSaveFileByType(int k);

    // Bounded reads of the fields that index tables or arrays: a damaged record never
    // reaches past one. The choices wrap (mod 5, mod 7) as the screens always have;
    // the rest clamp; an index out of range reads as 0.
    int RoleChoose() const;
    int GunChoose() const;
    int RankIndex() const;             // 0..12
    int LevelState(int level) const;   // level 1..32: 0 locked, 1 open, 2..4 stars + 1
    int RoleLevel(int hero) const;     // hero 0..4
    int GunLevel(int gun) const;       // gun 0..6
    int NpcLevel(int npc) const;       // partner 0..4
    bool SkillHave(int rank, int slot) const;
    int SkillPoint() const;
    int TeachStep() const;
    // The name and the device id up to their first zero byte (at most 31 bytes), cut
    // at the first byte that is not valid UTF-8.
    std::string Name() const;
    std::string Mac() const;

    sSaveBlock& Block() { return *this; }
    const sSaveBlock& Block() const { return *this; }
    const std::string& GetKey() const { return m_szKey; }

private:
    void SetDefaults();
    eng::KeyValueStore& Store() const;
    static std::string RecordKey(int k);
    bool Flush();

    std::string m_szKey;
    int32_t m_nKeyLen;
    eng::KeyValueStore* m_pStore;
    bool m_bSaveFailReported = false;
    bool m_bCopy = false;
    sSaveBlock m_Own{};
};

// The single record, created on first use.
CSaveData* GetSaveData();
// Destroys it (tests, host shutdown); the next GetSaveData() loads afresh.
void DestroySaveData();
