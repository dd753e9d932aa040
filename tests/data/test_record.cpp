/*
 * Exercises CSaveData, the player's record, against a real key-value store in a temporary folder.
 * The fixture gives each test an empty store and swaps in hooks that log their calls as text, so
 * tests can check field values, the stored base64 text and the messages sent to the platform side.
 * Opening a record on an empty store writes the defaults; reopening builds a new store from the
 * same file, so what is read back has been on disk. Hooks, battle flag, scramble key and shared
 * instances are process-wide, so whatever a test changes there has to be put back before the next
 * one runs.
 */
#include "DataTestUtil.h"

#include "analytics/Umeng.h"
#include "data/Globals.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Language.h"
#include "record/RecordHooks.h"
#include "record/SaveData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Flattens each hook call into one line of text, so a single vector comparison checks which calls
// came, their arguments and their order.
class RecordingHooks : public CRecordHooks {
public:
    // Not owned: the vector has to outlive the installed hooks. The fixture ensures this by taking
    // the hooks out in TearDown, before its members are destroyed.
    std::vector<std::string>* calls;
    explicit RecordingHooks(std::vector<std::string>* c) : calls(c) {}
    void UploadRank(const std::string& name, int score, int face) override {
        calls->push_back("UploadRank " + name + " " + std::to_string(score) + " " + std::to_string(face));
    }
    void MoreGames() override { calls->push_back("MoreGames"); }
    void SetAllRanking(const std::string& text) override { calls->push_back("SetAllRanking " + text); }
    void SetMac(const std::string& text) override { calls->push_back("SetMac " + text); }
    void UpdataMoney() override { calls->push_back("UpdataMoney"); }
    void EndDirector() override { calls->push_back("EndDirector"); }
    void SaveFailed() override { calls->push_back("SaveFailed"); }
};

// Gives each test its own folder, store and call log. Records are opened by the test itself, so it
// can prepare the store or the language first.
class Record : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops a process-wide record that earlier code may have left, so it cannot carry over
        // into this test.
        DestroySaveData();
        m_previousHooks = SetRecordHooks(std::make_unique<RecordingHooks>(&m_calls));
        m_store = std::make_unique<eng::KeyValueStore>(m_dir.file("store.kvs"));
    }
    void TearDown() override {
        DestroySaveData();
        // Puts the earlier hooks back. The recording ones are released here, while m_calls still
        // exists.
        SetRecordHooks(std::move(m_previousHooks));
        // The flag is a global and outlives the fixture; left true, it would silence the money
        // refresh in later tests.
        g_bInGame = false;
    }
    // A record created the way GetSaveData() creates one, on the test's store.
    std::unique_ptr<CSaveData> Open() { return std::make_unique<CSaveData>(m_store.get()); }
    // The store as a fresh process would see it on disk.
    std::unique_ptr<CSaveData> Reopen() {
        // Replacing the store destroys the previous one, so a record opened on the old store must
        // not save after this.
        m_store = std::make_unique<eng::KeyValueStore>(m_dir.file("store.kvs"));
        return Open();
    }

    // Declared first and therefore destroyed last, after the store that keeps its file in this
    // folder.
    TempDir m_dir;
    std::unique_ptr<eng::KeyValueStore> m_store;
    std::vector<std::string> m_calls;
    std::unique_ptr<CRecordHooks> m_previousHooks;
};

// A text fixture without its closing newline.
std::string ReadText(const std::string& path) {
    std::string s = testsupport::ReadFile(path);
    // Strips carriage returns as well, so a fixture checked out with Windows line ends still
    // compares equal.
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

} // namespace

TEST_F(Record, FirstStartStoresTheDefaults) {
    // The language is read while the record is being constructed, so the override is needed only
    // around Open(). It is cleared at once because it is process-wide.
    eng::Language::setOverride(eng::LanguageType::Chinese);
    eng::ScopedLogCapture log;
    auto rec = Open();
    eng::Language::setOverride(std::nullopt);
    EXPECT_TRUE(log.contains("current language is Chinese"));
    EXPECT_EQ(rec->nMoney, 3000);
    EXPECT_EQ(rec->cLevelState[0], 1);
    EXPECT_EQ(rec->cLevelState[1], 1);
    EXPECT_EQ(rec->cLevelState[2], 0);
    EXPECT_EQ(rec->cGunLevel[0], 1);
    EXPECT_EQ(rec->cGunLevel[1], 0);
    EXPECT_EQ(rec->cRoleLevel[0], 1);
    for (uint8_t l : rec->cNpcLevel)
        EXPECT_EQ(l, 1);
    EXPECT_EQ(rec->cSkillPoint, 2);
    for (int n : rec->nItem)
        EXPECT_EQ(n, 1);
    EXPECT_EQ(rec->szName[0], 0);
    EXPECT_TRUE(m_store->getBoolForKey("isHaveSaveFileXml", false));
    std::string text = m_store->getStringForKey("Vork1", "");
    // The stored form is 512 bytes: 170 full groups of three plus two bytes over, so 171 groups of
    // four characters make 684, and the last group ends in exactly one '='.
    EXPECT_EQ(text.size(), 684u);
    EXPECT_EQ(text.back(), '=');
    EXPECT_EQ(text.find('='), 683u);
    // The stored format never changes for the default key: records on players' devices depend on it.
    EXPECT_EQ(text, ReadText(FixtureDir("record/default_vork1.txt")));
    // Both survive on disk.
    eng::KeyValueStore onDisk(m_dir.file("store.kvs"));
    // Read through a second store object, so the text must have reached the file and not just the
    // first store's memory.
    EXPECT_EQ(onDisk.getStringForKey("Vork1", ""), text);
}

TEST_F(Record, RoundTripsEveryByteReservedIncluded) {
    uint8_t expected[CSaveData::kBlockSize];
    {
        auto rec = Open();
        auto* bytes = reinterpret_cast<uint8_t*>(&rec->Block());
        // Neighbouring bytes get different values, so a shifted or swapped byte shows up. Byte
        // 103, for example, is 3822 mod 256 = 238.
        for (int i = 0; i < CSaveData::kBlockSize; ++i)
            bytes[i] = static_cast<uint8_t>(i * 37 + 11);
        // Keep rank, gold and items non-negative: negative ones are corrected on load.
        rec->nRank = 7;
        // Clears only the sign bit and leaves the rest of the pattern in place.
        rec->nMoney &= INT32_MAX;
        for (int32_t& n : rec->nItem)
            n &= INT32_MAX;
        // Copied after the adjustments above, so the expectation includes them.
        std::memcpy(expected, bytes, sizeof expected);
        rec->SaveData();
    }
    auto again = Reopen();
    const auto* bytes = reinterpret_cast<const uint8_t*>(&again->Block());
    for (int i = 0; i < CSaveData::kBlockSize; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << "byte " << i;
    EXPECT_EQ(again->nRank, 7);
    // The two reserved fields are also checked by name, which pins them to offsets 103 and 204 to
    // 215 of the block.
    EXPECT_EQ(again->cReserved103, static_cast<uint8_t>(103 * 37 + 11));
    EXPECT_EQ(again->cReserved204[11], static_cast<uint8_t>(215 * 37 + 11));
}

TEST_F(Record, NegativeRankIsCorrectedOnLoad) {
    {
        auto rec = Open();
        rec->nRank = -4;
        rec->nMoney = 12345;
        rec->SaveData();
    }
    auto again = Reopen();
    EXPECT_EQ(again->nRank, 0);
    // The correction touches the rank alone; a bad rank does not throw the rest of the record
    // away.
    EXPECT_EQ(again->nMoney, 12345);
}

TEST_F(Record, StoredTextsThatDecodeShortOrLongNeverOverrun) {
    { Open(); } // first start: defaults stored
    // The damaged texts are cut from a genuine record. Four characters carry three bytes, so the
    // 100-character case decodes to 75 bytes and the 300-character one to 225, both short of 512.
    const std::string valid = m_store->getStringForKey("Vork1", "");
    const struct {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"empty", "", false},
        {"short", valid.substr(0, 100), false},
        {"invalid character early", valid.substr(0, 40) + "*" + valid.substr(41), false},
        {"just the block", valid.substr(0, 300), false},
        {"one byte short", valid.substr(0, 680), false},
        {"huge", valid.substr(0, 683) + std::string(200000, 'A'), false},
        {"padding inside", valid.substr(0, 300) + "==" + std::string(5000, 'B'), false},
        {"exactly the stored size", valid, true},
    };
    for (const auto& c : cases) {
        m_store->setStringForKey("Vork1", c.text);
        eng::ScopedLogCapture log;
        CSaveData rec(m_store.get());
        // The valid text holds the defaults too, so these values are the same whether or not the
        // load succeeded. The error count below tells the two apart.
        EXPECT_EQ(rec.nMoney, 3000) << c.what;
        EXPECT_EQ(rec.cLevelState[1], 1) << c.what;
        EXPECT_EQ(rec.nItem[3], 1) << c.what;
        EXPECT_EQ(log.errorCount(), c.loads ? 0 : 1) << c.what;
        if (!c.loads) {
            EXPECT_TRUE(log.contains("not 512")) << c.what;
        }
    }
    // A record that loads does replace the defaults.
    {
        auto rec = Reopen();
        rec->nMoney = 777;
        rec->SaveData();
    }
    // The stored text ends in '=' and decoding stops there, so the 100 extra characters add no
    // bytes and the record still loads.
    m_store->setStringForKey("Vork1", m_store->getStringForKey("Vork1", "") + std::string(100, '/'));
    EXPECT_EQ(Open()->nMoney, 777);
}

TEST_F(Record, Base64) {
    // The last case has a zero byte and a byte above 127, so it needs an explicit length. Bytes 00
    // FF 10 split into the six-bit values 0, 15, 60 and 16, which give "AP8Q".
    const struct {
        std::string raw, text;
    } cases[] = {
        {"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {std::string("\0\xff\x10", 3), "AP8Q"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CSaveData::ZelSaveData(reinterpret_cast<const uint8_t*>(c.raw.data()), c.raw.size()),
                  c.text);
        auto back = CSaveData::ZelParseData(c.text);
        EXPECT_EQ(std::string(back.begin(), back.end()), c.raw);
    }
    auto partial = [](const std::string& t) {
        auto v = CSaveData::ZelParseData(t);
        return std::string(v.begin(), v.end());
    };
    EXPECT_EQ(partial("TWE"), "Ma");        // a final group of three gives two bytes
    EXPECT_EQ(partial("TQ"), "M");          // of two, one byte
    EXPECT_EQ(partial("T"), "");            // of one, nothing
    EXPECT_EQ(partial("TWFu TWFu"), "Man"); // stops at the first character outside the alphabet
    EXPECT_EQ(partial("TQ==TWFu"), "M");    // and at the first '='
}

TEST_F(Record, ScrambleKeyIsASetting) {
    {
        auto rec = Open();
        EXPECT_EQ(rec->GetKey(), CSaveData::kDefaultScrambleKey);
        EXPECT_EQ(std::strlen(CSaveData::kDefaultScrambleKey), 32u);
        // Byte 0 of the stored text is the low byte of the gold XOR the first key character.
        auto raw = CSaveData::ZelParseData(m_store->getStringForKey("Vork1", ""));
        ASSERT_EQ(raw.size(), 512u);
        // 3000 is 0x0BB8, so the byte being scrambled is 0xB8.
        EXPECT_EQ(raw[0], static_cast<uint8_t>((3000 & 0xff) ^ CSaveData::kDefaultScrambleKey[0]));
        EXPECT_EQ(raw[300], 0); // bytes past the block stay zero
    }
    eng::ScopedLogCapture log;
    // An empty key and one with spaces and a digit are both refused, with one error line each.
    EXPECT_FALSE(CSaveData::SetScrambleKeySetting(""));
    EXPECT_FALSE(CSaveData::SetScrambleKeySetting("has digit 1"));
    EXPECT_EQ(log.errorCount(), 2);
    ASSERT_TRUE(CSaveData::SetScrambleKeySetting("AnotherKeyForTests"));
    {
        auto other = Reopen(); // the stored block was scrambled with the default key
        // A wrong key is not noticed as such: the text still decodes to 512 bytes, only the values
        // come out different.
        EXPECT_NE(other->nMoney, 3000);
    }
    // The key is static and would otherwise stay changed for every later test in the process.
    ASSERT_TRUE(CSaveData::SetScrambleKeySetting(CSaveData::kDefaultScrambleKey));
    // The gold reads correctly again, so loading with the other key did not write anything back
    // over the stored block.
    EXPECT_EQ(Reopen()->nMoney, 3000);
}

TEST_F(Record, MoneyAndItems) {
    auto rec = Open();
    rec->nMoney = 300;
    // A cost above the balance is refused whole and leaves the gold alone; spending exactly
    // everything, as below, is allowed.
    EXPECT_FALSE(rec->AddMoney(-500));
    EXPECT_EQ(rec->nMoney, 300);
    EXPECT_TRUE(rec->AddMoney(-300));
    EXPECT_EQ(rec->nMoney, 0);
    EXPECT_TRUE(rec->AddMoney(0));
    // Gains saturate at the 32-bit limit instead of wrapping into debt.
    rec->nMoney = INT_MAX - 10;
    eng::ScopedLogCapture log;
    EXPECT_TRUE(rec->AddMoney(100000));
    EXPECT_EQ(rec->nMoney, INT_MAX);
    EXPECT_TRUE(rec->AddMoney(INT_MAX));
    EXPECT_EQ(rec->nMoney, INT_MAX);
    EXPECT_TRUE(rec->AddMoney(-5));
    EXPECT_EQ(rec->nMoney, INT_MAX - 5);
    // The most negative int has no positive counterpart, so a check that negates the amount would
    // overflow. The true sum here is -6, hence a refusal.
    EXPECT_FALSE(rec->AddMoney(INT_MIN));
    EXPECT_EQ(rec->nMoney, INT_MAX - 5);

    // Valid item indexes are 0 to 3.
    rec->nItem[3] = 0;
    EXPECT_FALSE(rec->AddItem(3, -1));
    EXPECT_FALSE(rec->CanUseItem(3));
    EXPECT_TRUE(rec->AddItem(3, 2));
    EXPECT_TRUE(rec->CanUseItem(3));
    EXPECT_EQ(rec->nItem[3], 2);
    EXPECT_FALSE(rec->AddItem(4, 1)); // no such item
    EXPECT_FALSE(rec->AddItem(-1, 1));
    EXPECT_FALSE(rec->CanUseItem(9));
    EXPECT_EQ(rec->nItem[0], 1);
}

TEST_F(Record, MoneyDisplayRefreshesOnlyOutsideABattle) {
    auto rec = Open();
    // Forgets anything logged while opening, so only the calls below are compared.
    m_calls.clear();
    rec->AddMoney(10);
    rec->AddItem(0, 1);
    rec->AddMoney(-999999); // refused: no refresh
    EXPECT_EQ(m_calls, (std::vector<std::string>{"UpdataMoney", "UpdataMoney"}));
    g_bInGame = true;
    m_calls.clear();
    rec->AddMoney(10);
    rec->AddItem(0, 1);
    EXPECT_TRUE(m_calls.empty());
}

TEST_F(Record, StarTotalStopsAtTheFirstLockedLevel) {
    auto rec = Open();
    std::memset(rec->cLevelState, 0, sizeof rec->cLevelState);
    const uint8_t levels[] = {4, 3, 1, 0, 4};
    std::memcpy(rec->cLevelState, levels, sizeof levels);
    // An open level counts its state minus one, and the first 0 ends the sum: 4, 3, 1 give 3 + 2 +
    // 0 = 5, and the 4 behind the locked level is not counted.
    EXPECT_EQ(rec->UpdataStarAmount(), 5);
    std::memset(rec->cLevelState, 4, sizeof rec->cLevelState);
    // With no locked level the sum must end with the array: 32 levels of three stars each.
    EXPECT_EQ(rec->UpdataStarAmount(), 96);
}

TEST_F(Record, HandOffs) {
    auto rec = Open();
    m_calls.clear();
    rec->UploadScore(); // no name yet: nothing
    EXPECT_TRUE(m_calls.empty());
    // UploadScore sends all 32 bytes of such a buffer, while Name() reads at most 31.
    std::memset(rec->szName, 'x', sizeof rec->szName); // a full buffer without a terminator
    rec->nBestScore = 4321;
    rec->cRoleChoose = 3;
    rec->UploadScore();
    rec->GetAllRank("[1,2]");
    rec->JavaGetMac("dev-1");
    rec->OnMoreGames();
    auto sink = std::make_shared<CRecordingAnalyticsSink>();
    auto previousSink = GetUmeng()->GetSink();
    GetUmeng()->SetSink(sink);
    // Closing makes one analytics call and then shows up as "EndDirector" in the hook log.
    rec->menuCloseCallback(nullptr);
    GetUmeng()->SetSink(nullptr);
    (void)previousSink;
    EXPECT_EQ(m_calls,
              (std::vector<std::string>{"UploadRank " + std::string(32, 'x') + " 4321 3",
                                        "SetAllRanking [1,2]", "SetMac dev-1", "MoreGames", "EndDirector"}));
    ASSERT_EQ(sink->calls.size(), 1u);
}

// The daily challenge plays a copy of the server's record: nothing of it is
// stored or handed on, and the player's own record comes back as it was.
TEST_F(Record, APlayedCopyIsNeverStoredAndTheOwnRecordComesBack) {
    auto rec = Open();
    std::strcpy(rec->szName, "Amy");
    std::strcpy(rec->szMac, "dev1");
    rec->nMoney = 500;
    rec->nBestScore = 40;
    ASSERT_TRUE(rec->SaveData());
    // A snapshot of the whole block, compared byte for byte once the copy has ended.
    sSaveBlock own = rec->Block();
    sSaveBlock copy{};
    copy.nMoney = 7;
    copy.cTeachStep = 27;
    rec->PlayCopy(copy);
    EXPECT_TRUE(rec->IsPlayingCopy());
    EXPECT_EQ(rec->nMoney, 7);
    EXPECT_EQ(rec->OwnName(), "Amy");
    EXPECT_EQ(rec->OwnMac(), "dev1");
    // What the battle earns and spends stays in the copy; a save stores nothing.
    rec->AddMoney(1000);
    rec->nBestScore = 99999;
    // Reports success although nothing is written, so callers need no special case during a copy.
    // The reopened store further down still holds 500.
    EXPECT_TRUE(rec->SaveData());
    rec->UploadScore();
    EXPECT_EQ(std::count_if(m_calls.begin(), m_calls.end(),
                            [](const std::string& c) { return c.rfind("UploadRank", 0) == 0; }),
              0)
        << "the copy's best never goes to the platform side";
    // The device id arriving meanwhile is the player's.
    std::strcpy(rec->Own().szMac, "dev2");
    EXPECT_EQ(rec->szMac[0], 0);
    // A second copy (a retry) replaces the first, the own record stays aside.
    rec->PlayCopy(copy);
    EXPECT_EQ(rec->nMoney, 7);
    EXPECT_EQ(Reopen()->nMoney, 500);
    rec->EndCopy();
    EXPECT_FALSE(rec->IsPlayingCopy());
    // The snapshot predates the new device id, the one change the own record is expected to show.
    std::strcpy(own.szMac, "dev2");
    EXPECT_EQ(std::memcmp(&rec->Block(), &own, sizeof own), 0);
    rec->EndCopy(); // twice is once
    EXPECT_EQ(std::memcmp(&rec->Block(), &own, sizeof own), 0);
}

TEST_F(Record, SingleValuesAndPresenceFlags) {
    auto rec = Open();
    const int values[] = {0, 7, -12345, 2147483647, INT_MIN};
    for (int v : values) {
        rec->SaveDataIntValue(3, v);
        EXPECT_EQ(rec->loadDataByKey(3), v);
        // A single value is stored as 32 bytes: 11 groups of four characters make 44.
        EXPECT_EQ(m_store->getStringForKey("Vork3", "").size(), 44u); // 32 bytes
    }
    rec->saveDataByKeyValue(5, "abc");
    EXPECT_EQ(m_store->getStringForKey("Vork5", ""), "YWJj");  // not scrambled
    EXPECT_EQ(rec->loadDataByKey(42), 0);                      // absent
    m_store->setStringForKey("Vork6", std::string(5000, 'Q')); // longer than its buffer
    // The 5000 characters decode to 3750 bytes. No particular result is expected, only that the
    // call returns.
    rec->loadDataByKey(6);
    EXPECT_FALSE(rec->IsHaveSaveFileByType(2));
    rec->SetSaveFileByType(2);
    EXPECT_TRUE(rec->IsHaveSaveFileByType(2));
    // A new store sees the flag, so SetSaveFileByType() flushes by itself.
    EXPECT_TRUE(eng::KeyValueStore(m_dir.file("store.kvs")).getBoolForKey("IsHave2", false));
}

TEST_F(Record, IndexAccessorsStayInRangeOnADamagedRecord) {
    auto rec = Open();
    rec->cRoleChoose = 203;
    rec->cGunChoose = 255;
    rec->cLevelState[31] = 200;
    rec->cSkillHave[38] = 1;
    rec->cRoleLevel[4] = 9;
    // Choices out of range wrap around: 203 % 5 is 3, and 255 % 7 is also 3.
    EXPECT_EQ(rec->RoleChoose(), 203 % 5);
    EXPECT_EQ(rec->GunChoose(), 255 % 7);
    // Levels are numbered from 1, so level 32 reads index 31, and its 200 is capped at 4.
    // RoleLevel below counts from 0 and returns the 9 uncapped.
    EXPECT_EQ(rec->LevelState(32), 4);
    EXPECT_EQ(rec->LevelState(1), 1);
    EXPECT_EQ(rec->RoleLevel(4), 9);
    // Skills lie in rows of three, so (12, 2) is index 12 * 3 + 2 = 38, the one set above.
    EXPECT_TRUE(rec->SkillHave(12, 2));
    for (int bad : {-1, 0, 33, 1000})
        EXPECT_EQ(rec->LevelState(bad), 0) << bad;
    EXPECT_EQ(rec->RoleLevel(5), 0);
    EXPECT_EQ(rec->GunLevel(-1), 0);
    EXPECT_EQ(rec->NpcLevel(7), 0);
    EXPECT_FALSE(rec->SkillHave(13, 0));
    // The column needs its own check: (0, 3) would otherwise land on index 3, which belongs to row
    // 1.
    EXPECT_FALSE(rec->SkillHave(0, 3));
    const struct {
        int32_t stored;
        int read;
    } ranks[] = {{-5, 0}, {0, 0}, {7, 7}, {12, 12}, {13, 12}, {INT32_MAX, 12}};
    for (const auto& r : ranks) {
        rec->nRank = r.stored;
        // Ranks are clamped to 0 to 12 rather than wrapped, so 13 reads as 12 and -5 as 0.
        EXPECT_EQ(rec->RankIndex(), r.read) << r.stored;
    }
}

TEST_F(Record, NameIsReadBoundedAndAsValidUtf8) {
    auto rec = Open();
    EXPECT_EQ(rec->Name(), "");
    // 32 bytes with no terminator: at most 31 are read.
    std::memset(rec->szName, 'a', sizeof rec->szName);
    EXPECT_EQ(rec->Name(), std::string(31, 'a'));
    // "队长" then a torn sequence: the valid prefix survives.
    std::memset(rec->szName, 0, sizeof rec->szName);
    std::strcpy(rec->szName, "\xe9\x98\x9f\xe9\x95\xbf\xe4\xb8");
    EXPECT_EQ(rec->Name(), "\xe9\x98\x9f\xe9\x95\xbf");
    std::strcpy(rec->szMac, "0a1b2c3d4e5f60718293a4b5");
    EXPECT_EQ(rec->Mac(), "0a1b2c3d4e5f60718293a4b5");
}

TEST_F(Record, NegativeGoldAndItemCountsReadAsZero) {
    {
        auto rec = Open();
        rec->nMoney = -50;
        rec->nItem[0] = INT_MIN;
        rec->nItem[2] = 4;
        rec->SaveData();
    }
    auto again = Reopen();
    EXPECT_EQ(again->nMoney, 0);
    EXPECT_EQ(again->nItem[0], 0);
    // A valid count beside the corrected ones is kept.
    EXPECT_EQ(again->nItem[2], 4);
}

TEST_F(Record, FailedSaveIsReportedOnceAndTheNextSaveRetries) {
    // A file turns up where the store's folder should be: no flush can succeed.
    m_store = std::make_unique<eng::KeyValueStore>(m_dir.file("blocked/store.kvs"));
    m_dir.write("blocked", "");
    eng::ScopedLogCapture log;
    auto rec = Open(); // the first start's save fails too
    rec->nMoney = 5;
    EXPECT_FALSE(rec->SaveData());
    EXPECT_FALSE(rec->SaveData());
    // Three saves have failed by now, counting the one inside Open(), but only the first reached
    // the hook.
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "SaveFailed"), 1);
    std::filesystem::remove(m_dir.file("blocked"));
    // With the obstacle gone the same store object creates its folder and writes. This success
    // also lets the next failure be reported again.
    EXPECT_TRUE(rec->SaveData());
    EXPECT_EQ(eng::KeyValueStore(m_dir.file("blocked/store.kvs")).getStringForKey("Vork1", "").size(), 684u);
    // Held once, a later failure is news again.
    m_store->setFlushFaultForTest(eng::KeyValueStore::FlushFault::CrashMidWrite);
    EXPECT_FALSE(rec->SaveData());
    EXPECT_EQ(std::count(m_calls.begin(), m_calls.end(), "SaveFailed"), 2);
}

TEST_F(Record, FirstStartWritesFlagAndRecordInOneFlush) {
    // The first flush dies: with two flushes the second would still land a flag
    // and a record; with one, the next start is simply a first start again.
    m_store->setFlushFaultForTest(eng::KeyValueStore::FlushFault::CrashBeforeRename);
    { Open(); }
    eng::KeyValueStore onDisk(m_dir.file("store.kvs"));
    EXPECT_FALSE(onDisk.hasKey("isHaveSaveFileXml"));
    EXPECT_FALSE(onDisk.hasKey("Vork1"));
    { Reopen(); }
    // The second start found neither key, so it wrote the defaults afresh, and both keys are now
    // on disk together.
    eng::KeyValueStore after(m_dir.file("store.kvs"));
    EXPECT_TRUE(after.getBoolForKey("isHaveSaveFileXml", false));
    EXPECT_EQ(after.getStringForKey("Vork1", "").size(), 684u);
}

TEST_F(Record, OnlyGetSaveDataInstallsTheProcessWideRecord) {
    std::string saved = eng::FileUtils::instance().getWritablePath();
    // Points the shared store at the test's folder. The store instance is reset after the path
    // changes, so that the next use creates it there.
    eng::FileUtils::instance().setWritablePath(m_dir.file("global"));
    eng::KeyValueStore::resetInstance();
    {
        auto mine = Open();
        CSaveData* global = GetSaveData();
        EXPECT_NE(global, mine.get());
        DestroySaveData(); // deletes the one it made, never `mine`
        mine->nMoney = 1;
        // The test's own record still works after the process-wide one is gone.
        EXPECT_TRUE(mine->SaveData());
    }
    EXPECT_NE(GetSaveData(), nullptr);
    // The record goes before the shared store is reset, and the old path returns last.
    DestroySaveData();
    eng::KeyValueStore::resetInstance();
    eng::FileUtils::instance().setWritablePath(saved);
}
