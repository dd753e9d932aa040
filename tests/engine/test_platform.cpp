/*
 * Exercises the platform layer against real files, processes and threads: the key-value store,
 * asset lookup, locale names, the clock and the main-thread queue. The store tests mostly follow
 * one pattern: an instance sets values and flushes, then a second instance opened on the same path
 * shows what reached the disk. Log lines are part of the expected behaviour, so a capture is
 * opened just before the step whose output is checked. FileUtils, the store's shared instance, the
 * language override and the clock are process-wide, so the tests that change them put them back
 * before they end.
 */
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/FakeClock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Language.h"
#include "engine/platform/MainThreadQueue.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace eng;
namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

TEST(KeyValueStore, RoundTripsAnyBytesAndSeesValuesBeforeFlush) {
    TempDir dir;
    std::string path = dir.file("sub/dir/store.kvs"); // flush creates the directories
    // The explicit length is needed because construction from a plain C string would stop at the
    // NUL after 'a'. Twelve bytes reach up to \xb8, so the value also ends inside a multi-byte
    // UTF-8 sequence, and the "%20" checks that text which already looks escaped comes back
    // unchanged.
    const std::string binary("a\0b\n%20 =\xff\xe4\xb8\xad", 12);
    {
        KeyValueStore s(path);
        EXPECT_EQ(s.getStringForKey("missing", "dflt"), "dflt");
        EXPECT_TRUE(s.getBoolForKey("missing", true));
        s.setStringForKey("Vork1", "QUJD=");
        s.setStringForKey(binary, binary);
        s.setStringForKey("empty", "");
        s.setBoolForKey("isHaveSaveFileXml", true);
        s.setBoolForKey("off", false);
        EXPECT_EQ(s.getStringForKey(binary), binary); // visible before any flush
        ASSERT_TRUE(s.flush());
    }
    KeyValueStore t(path);
    EXPECT_EQ(t.getStringForKey("Vork1"), "QUJD=");
    EXPECT_EQ(t.getStringForKey(binary), binary);
    EXPECT_TRUE(t.hasKey("empty"));
    // The default differs from the stored value, so a store that treated an empty value as a
    // missing key would return "x" and fail here. The two bool reads below use the opposite
    // default for the same reason.
    EXPECT_EQ(t.getStringForKey("empty", "x"), "");
    EXPECT_TRUE(t.getBoolForKey("isHaveSaveFileXml", false));
    EXPECT_FALSE(t.getBoolForKey("off", true));
    // The file is plain text: no raw control bytes in it.
    std::string content = ReadFile(path);
    // rfind with position 0 can match only at the start, which makes this a "starts with" test for
    // the header line.
    EXPECT_EQ(content.rfind(KeyValueStore::applicationName() + "-kvs 1\n", 0), 0u);
    EXPECT_EQ(content.find('\0'), std::string::npos);
}

TEST(KeyValueStore, InterruptedFlushLeavesTheOldFileWhole) {
    for (auto fault :
         {KeyValueStore::FlushFault::CrashMidWrite, KeyValueStore::FlushFault::CrashBeforeRename}) {
        TempDir dir;
        std::string path = dir.file("store.kvs");
        {
            KeyValueStore s(path);
            s.setStringForKey("gold", "3000");
            ASSERT_TRUE(s.flush());
        }
        // The reference is the raw bytes, not the parsed values, so even a harmless rewrite of the
        // file during the failed flush would show.
        std::string before = ReadFile(path);
        {
            KeyValueStore s(path);
            s.setStringForKey("gold", "999999");
            s.setStringForKey("new", "value");
            s.setFlushFaultForTest(fault);
            EXPECT_FALSE(s.flush());
        }
        EXPECT_EQ(ReadFile(path), before);
        // The capture starts before the reopening, so the zero error count below says that a
        // leftover of an interrupted flush is an ordinary event and not reported as damage.
        ScopedLogCapture log;
        KeyValueStore t(path);
        EXPECT_EQ(t.getStringForKey("gold"), "3000");
        EXPECT_FALSE(t.hasKey("new"));
        EXPECT_EQ(log.errorCount(), 0);
        for (const auto& e : fs::directory_iterator(dir.path())) // the stale temp file is cleaned up
            EXPECT_EQ(e.path().filename().string().find("store.kvs.tmp"), std::string::npos);
    }
}

TEST(KeyValueStore, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    std::string path = dir.file("store.kvs");
    {
        KeyValueStore s(path);
        s.setStringForKey("gold", "3000");
        ASSERT_TRUE(s.flush());
    }
    std::string good = ReadFile(path);
    // Built from a good file so that each of the derived entries breaks one thing: half the
    // length, one byte, or the last line, which rfind locates by its "end" mark.
    const std::string damaged[] = {
        good.substr(0, good.size() / 2),       // torn
        "",                                    // empty
        std::string(good).replace(20, 1, "X"), // one byte changed: checksum fails
        "garbage\n",                           // not ours
        good.substr(0, good.rfind("end")),     // checksum line missing
    };
    // Counts from 1 in step with the suffix of the file moved aside. All rounds share one folder,
    // so round 3 must find corrupt-1 and corrupt-2 taken and use corrupt-3, leaving the earlier
    // copies alone.
    int n = 0;
    for (const std::string& bad : damaged) {
        ++n;
        WriteFile(path, bad);
        ScopedLogCapture log;
        KeyValueStore s(path);
        EXPECT_FALSE(s.hasKey("gold")) << n;
        EXPECT_EQ(log.errorCount(), 1) << n;
        EXPECT_TRUE(log.contains("corrupt-" + std::to_string(n))) << n;
        // The damaged file must be gone from its old place, moved and not copied. The flush at the
        // end of the round creates it again, and the next round overwrites that with its own
        // damage.
        EXPECT_FALSE(fs::exists(path)) << n;
        EXPECT_EQ(ReadFile(path + ".corrupt-" + std::to_string(n)), bad) << n; // kept for a look later
        // The empty store works and writes a fresh file.
        s.setStringForKey("gold", "1");
        EXPECT_TRUE(s.flush());
        EXPECT_EQ(KeyValueStore(path).getStringForKey("gold"), "1");
    }
}

TEST(KeyValueStore, OpenErrorsOtherThanAbsenceKeepTheFileAndRefuseToSave) {
    TempDir dir;
    fs::create_directories(dir.file("isdir.kvs"));
    WriteFile(dir.file("plain"), "x");
    // Both paths fail with something other than "no such file". Absence means a new player and an
    // empty store that may save; these errors mean there may be data that could not be read, so
    // saving has to stay off.
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"a folder where the file should be", dir.file("isdir.kvs")},     // EISDIR on read
        {"a file where a folder should be", dir.file("plain/store.kvs")}, // ENOTDIR on open
    };
    for (const auto& c : cases) {
        ScopedLogCapture log;
        KeyValueStore s(c.path);
        // An empty string means saving is allowed; otherwise it holds the reason for the refusal.
        EXPECT_NE(s.saveRefusal(), "") << c.what;
        EXPECT_TRUE(log.contains("runs without saving")) << c.what;
        s.setStringForKey("gold", "1"); // works in memory
        EXPECT_EQ(s.getStringForKey("gold"), "1") << c.what;
        EXPECT_FALSE(s.flush()) << c.what;
    }
    EXPECT_TRUE(fs::is_directory(dir.file("isdir.kvs"))); // nothing moved aside
    EXPECT_FALSE(fs::exists(dir.file("isdir.kvs.corrupt-1")));
    EXPECT_EQ(ReadFile(dir.file("plain")), "x");
}

TEST(KeyValueStore, SecondInstanceOnTheFolderRunsWithoutSaving) {
    TempDir dir;
    std::string path = dir.file("store.kvs");
    // An earlier run wrote the store (in a child: this process's lock lasts its life).
    pid_t child = fork();
    // The child leaves through _exit so that it does not run the test framework's exit handlers a
    // second time. Its exit code carries the result of the flush back to the parent.
    if (child == 0) {
        KeyValueStore s(path);
        s.setStringForKey("gold", "3000");
        _exit(s.flush() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // WIFEXITED comes first because the exit status has a meaning only when the child ended
    // normally and not by a signal.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string before = ReadFile(path);
    // Another process holds the folder and is writing its temporary file.
    int other = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    // A flock belongs to the open file description, so a lock taken through this separate open
    // conflicts with the store's own even inside one process. That lets the test play the other
    // instance. LOCK_NB turns an unexpected holder into a failed assertion instead of a hang.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    WriteFile(path + ".tmp.99999.0", "theirs");
    {
        ScopedLogCapture log;
        KeyValueStore s(path);
        EXPECT_TRUE(log.contains("another instance"));
        EXPECT_EQ(s.getStringForKey("gold"), "3000"); // it still reads
        s.setStringForKey("gold", "1");
        EXPECT_FALSE(s.flush());
    }
    EXPECT_EQ(ReadFile(path), before);
    // Without the lock the store must not clean up temporary files, since this one may belong to a
    // flush in progress elsewhere.
    EXPECT_EQ(ReadFile(path + ".tmp.99999.0"), "theirs");
    ::close(other);
    // Once the other is gone the folder is ours: its leftover goes, saving works.
    KeyValueStore s(path);
    // Closing the descriptor released the lock, so this new instance could take the folder.
    EXPECT_EQ(s.saveRefusal(), "");
    EXPECT_FALSE(fs::exists(path + ".tmp.99999.0"));
    s.setStringForKey("gold", "2");
    EXPECT_TRUE(s.flush());
}

// The process-wide store on a scratch writable path under the name "testapp"
// for one test; the path, the name and the backing are put back after it.
class ScopedStoreFolder {
public:
    // The member initialisers below have already run when this body starts, so m_saved and
    // m_savedName hold the values from before the change. The reset comes last, so the next
    // instance is made with the new path and name.
    ScopedStoreFolder() {
        FileUtils::instance().setWritablePath(dir.path());
        KeyValueStore::setApplicationName("testapp");
        KeyValueStore::resetInstance();
    }
    // The members are destroyed after this body, so the writable path has stopped pointing into
    // dir by the time dir goes. The backing is restored here too, which covers a test that fails
    // while the store is set to memory.
    ~ScopedStoreFolder() {
        KeyValueStore::setBacking(KeyValueStore::Backing::File);
        KeyValueStore::resetInstance();
        KeyValueStore::setApplicationName(m_savedName);
        FileUtils::instance().setWritablePath(m_saved);
    }
    TempDir dir;

private:
    std::string m_saved = FileUtils::instance().getWritablePath();
    std::string m_savedName = KeyValueStore::applicationName();
};

TEST(KeyValueStore, InstanceBindsToTheWritablePathUnderTheApplicationsName) {
    ScopedStoreFolder folder;
    KeyValueStore::instance().setBoolForKey("k", true);
    EXPECT_TRUE(KeyValueStore::instance().flush());
    EXPECT_EQ(ReadFile(folder.dir.file("testapp.kvs")).rfind("testapp-kvs 1\n", 0), 0u);
    // Drops the values held in memory, so the read below has to get "k" from the file flushed
    // above.
    KeyValueStore::resetInstance();
    EXPECT_TRUE(KeyValueStore::instance().getBoolForKey("k"));
}

// Every set stays within the bounds: past them it is refused with a log line
// and the value before it stays (a 16 MB value was rewritten and fsynced on
// every save).
TEST(KeyValueStore, ASetPastItsBoundsIsRefusedAndTheOldValueStays) {
    TempDir dir;
    std::string path = dir.file("store.kvs");
    const size_t entry = KeyValueStore::kMaxEntryBytes;
    KeyValueStore s(path);
    ASSERT_TRUE(s.setStringForKey("gold", "3000"));
    // The bound applies to key and value together. "gold" is 4 bytes, so a value of entry - 3
    // makes entry + 1 and is refused; "fill00" is 6, so entry - 6 makes exactly entry and is
    // taken.
    const struct {
        const char* what;
        std::string key, value;
        bool taken;
    } cases[] = {
        {"a value one byte too large", "gold", std::string(entry - 3, 'x'), false},
        {"a key too large", std::string(entry, 'k'), "1", false},
        {"a key and value at the bound", "fill00", std::string(entry - 6, 'v'), true},
    };
    for (const auto& c : cases) {
        ScopedLogCapture log;
        EXPECT_EQ(s.setStringForKey(c.key, c.value), c.taken) << c.what;
        EXPECT_EQ(log.contains("refusing the value of"), !c.taken) << c.what;
    }
    EXPECT_EQ(s.getStringForKey("gold"), "3000");
    {
        ScopedLogCapture log;
        // The key alone fills the whole entry, so even the short stored form of a bool goes past
        // the bound.
        EXPECT_FALSE(s.setBoolForKey(std::string(entry, 'b'), true));
        EXPECT_TRUE(log.contains("refusing the value of 'bbbb"));
    }
    // Fifteen full entries and "gold" fit in the store; a sixteenth does not.
    for (int i = 1; i < 15; ++i) {
        // "fill" and two digits make 6 characters plus the NUL, which fits in 8. The fixed width
        // matters: with a 6-byte key, a value of entry - 6 fills the entry exactly.
        char key[8];
        std::snprintf(key, sizeof key, "fill%02d", i);
        ASSERT_TRUE(s.setStringForKey(key, std::string(entry - 6, 'v'))) << key;
    }
    {
        ScopedLogCapture log;
        EXPECT_FALSE(s.setStringForKey("fill15", std::string(entry - 6, 'v')));
        // A different message from the one above: this entry is within its own bound, and it is
        // the total that refuses it.
        EXPECT_TRUE(log.contains("the store would hold"));
    }
    // The total counts the new value in place of the old one, so "fill14" shrinks from a full
    // entry to 6 + 5 = 11 bytes. The room this frees is what lets "fill15" in on the next line.
    EXPECT_TRUE(s.setStringForKey("fill14", "short")) << "a smaller value for a key there makes room";
    EXPECT_TRUE(s.setStringForKey("fill15", std::string(entry - 6, 'v')));
    ASSERT_TRUE(s.flush());
    KeyValueStore t(path);
    EXPECT_EQ(t.getStringForKey("gold"), "3000");
    EXPECT_TRUE(t.hasKey("fill15"));
}

// A file holding more than the store takes (another program's key): the
// record in it loads, the over-size entries are dropped (largest first) and
// named in the log, the file as it was is kept beside, and the next save
// writes a file of the store's own size.
TEST(KeyValueStore, AnOverSizeFileLoadsWithoutItsOverSizeEntriesAndKeepsTheRecord) {
    const size_t entry = KeyValueStore::kMaxEntryBytes;
    // Writes a file in the store's own format: header, one "s key value" line per entry with both
    // parts escaped, then the checksum of all that precedes it. The checksum has to be right, or
    // the load would treat the file as corrupt and not get as far as the sizes.
    auto fileOf = [](const std::vector<std::pair<std::string, std::string>>& entries) {
        std::string body = KeyValueStore::applicationName() + "-kvs 1\n";
        for (const auto& [k, v] : entries)
            body += "s " + KeyValueStore::escape(k) + " " + KeyValueStore::escape(v) + "\n";
        char tail[32];
        std::snprintf(tail, sizeof tail, "end %08x\n", KeyValueStore::checksum(body));
        return body + tail;
    };
    std::vector<std::pair<std::string, std::string>> many = {{"Vork1", "the record"}};
    // Each of these is within the entry bound, and only their sum is too large. The sizes fall as
    // i grows, so foreign0 to foreign3 are the four largest, which the checks on foreign3 and
    // foreign4 rely on.
    for (int i = 0; i < 20; ++i)
        many.emplace_back("foreign" + std::to_string(i), std::string(entry - 100 - i, 'f'));
    const struct {
        const char* what;
        std::string content;
        int dropped;
    } cases[] = {
        {"one foreign key of 2 MB", fileOf({{std::string(2u << 20, 'K'), "1"}, {"Vork1", "the record"}}), 1},
        // 1.31 MB in all: the four largest go.
        {"many foreign values, together past the store's bound", fileOf(many), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string path = dir.file("store.kvs");
        WriteFile(path, c.content);
        {
            ScopedLogCapture log;
            KeyValueStore s(path);
            EXPECT_EQ(s.getStringForKey("Vork1"), "the record");
            EXPECT_EQ(s.saveRefusal(), "");
            int lines = 0;
            for (const auto& [level, line] : log.lines())
                lines += line.find("dropped the over-size entry") != std::string::npos;
            EXPECT_EQ(lines, c.dropped);
            EXPECT_TRUE(log.contains("kept as '" + path + ".oversize-1'"));
            EXPECT_EQ(ReadFile(path + ".oversize-1"), c.content) << "nothing is lost";
            if (c.dropped > 1) {
                // The largest went first.
                EXPECT_FALSE(s.hasKey("foreign0"));
                EXPECT_FALSE(s.hasKey("foreign3"));
                EXPECT_TRUE(s.hasKey("foreign4"));
            }
            ASSERT_TRUE(s.setStringForKey("Vork1", "the record, saved again"));
            ASSERT_TRUE(s.flush());
        }
        // Measured on the file, where escaping and line framing add to the bytes held in memory,
        // hence the multiple of the store's bound.
        EXPECT_LE(ReadFile(path).size(), KeyValueStore::kMaxStoreBytes * 3);
        ScopedLogCapture log;
        KeyValueStore t(path);
        EXPECT_EQ(t.getStringForKey("Vork1"), "the record, saved again");
        // No error and no second .oversize copy: the file just saved is within the bounds, so
        // dropping entries happens once and not at every start.
        EXPECT_EQ(log.errorCount(), 0);
        EXPECT_FALSE(fs::exists(path + ".oversize-2"));
    }
}

// A file far past the bounds is not even read: it stays as it is and the store
// runs without saving over it.
TEST(KeyValueStore, AFileFarPastItsBoundsIsLeftAloneAndNotSavedOver) {
    TempDir dir;
    std::string path = dir.file("store.kvs");
    {
        std::ofstream out(path, std::ios::binary);
        // One chunk is 1 MiB and the loop includes its upper end, so it writes one chunk more than
        // the whole mebibytes in kMaxFileBytes. A limit of 4 MiB, say, would give 5 chunks. The
        // block then closes the stream, so the size read below is final.
        std::string chunk(1u << 20, 'z');
        for (size_t i = 0; i <= KeyValueStore::kMaxFileBytes >> 20; ++i)
            out << chunk;
    }
    const auto size = fs::file_size(path);
    ScopedLogCapture log;
    KeyValueStore s(path);
    EXPECT_TRUE(log.contains("far past its bounds"));
    EXPECT_NE(s.saveRefusal(), "");
    s.setStringForKey("gold", "1");
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(fs::file_size(path), size);
}

// Under Backing::Memory the store neither reads the file in the data folder nor
// writes, locks or cleans anything there; a flush keeps what it holds.
TEST(KeyValueStore, InMemoryTouchesNoFile) {
    ScopedStoreFolder folder;
    const TempDir& dir = folder.dir;
    {
        KeyValueStore s(dir.file("testapp.kvs"));
        s.setStringForKey("gold", "3000");
        ASSERT_TRUE(s.flush());
    }
    // A file-backed store that owns the folder would delete this leftover on opening, so finding
    // it still in the listing shows that the in-memory store cleaned nothing.
    WriteFile(dir.file("testapp.kvs.tmp.99999.0"), "leftover");
    const std::string before = ReadFile(dir.file("testapp.kvs"));
    // Sorted because directory iteration has no defined order, and the two listings are compared
    // as vectors.
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> files = listing();

    KeyValueStore::setBacking(KeyValueStore::Backing::Memory);
    // The backing is chosen when an instance is made, so the reset must follow the switch for it
    // to take effect.
    KeyValueStore::resetInstance();
    KeyValueStore& s = KeyValueStore::instance();
    EXPECT_TRUE(s.inMemory());
    EXPECT_FALSE(s.hasKey("gold")) << "nothing read from the folder";
    s.setStringForKey("gold", "999999");
    s.setBoolForKey("isHaveSaveFileXml", true);
    EXPECT_TRUE(s.flush());
    EXPECT_EQ(s.saveRefusal(), "");
    EXPECT_EQ(s.getStringForKey("gold"), "999999");
    EXPECT_EQ(listing(), files);
    EXPECT_EQ(ReadFile(dir.file("testapp.kvs")), before);
    KeyValueStore::resetInstance();
    EXPECT_FALSE(KeyValueStore::instance().hasKey("gold")) << "a new instance starts empty again";

    KeyValueStore::setBacking(KeyValueStore::Backing::File);
    KeyValueStore::resetInstance();
    // The value from the file, not the 999999 set in memory, so nothing crossed over between the
    // two backings.
    EXPECT_EQ(KeyValueStore::instance().getStringForKey("gold"), "3000");
}

TEST(FileUtils, ReadsFromRootsInOrderAndRefusesEscapingNames) {
    TempDir a, b;
    fs::create_directories(a.file("json"));
    WriteFile(a.file("json/t.json"), "[1]");
    // The length of 3 keeps the NUL and the 'y' after it, to show that getDataFromFile does not
    // stop at a zero byte.
    WriteFile(b.file("only_b.txt"), std::string("x\0y", 3));
    WriteFile(b.file("json_t_shadow"), "");
    auto& fu = FileUtils::instance();
    auto saved = fu.searchPaths();
    fu.setAssetRoot(a.path());
    fu.addSearchPath(b.path());
    EXPECT_EQ(fu.getStringFromFile("json/t.json"), "[1]");
    // The first root has no such file, so the lookup has to go on to the second.
    EXPECT_EQ(fu.getDataFromFile("only_b.txt"), (std::vector<uint8_t>{'x', 0, 'y'}));
    EXPECT_TRUE(fu.isFileExist("json/t.json"));
    // A folder of that name exists in the first root, but folders do not count as files.
    EXPECT_FALSE(fu.isFileExist("json"));
    {
        ScopedLogCapture log;
        EXPECT_EQ(fu.getStringFromFile("nope.json"), "");
        EXPECT_TRUE(log.contains("nope.json"));
    }
    // In order: a parent step at the start, one that climbs out after entering a real folder, an
    // absolute path, a bare "..", a backslash, and an empty name.
    for (const char* bad : {"../etc/passwd", "json/../../x", "/etc/passwd", "..", "a\\b", ""}) {
        ScopedLogCapture log;
        EXPECT_EQ(fu.fullPathFor(bad), "") << bad;
        EXPECT_EQ(fu.getStringFromFile(bad), "") << bad;
        // At least one, because two calls were made with the bad name and the count per call is
        // not part of what is tested.
        EXPECT_GE(log.errorCount(), 1) << bad;
    }
    // Dots inside a name are allowed, so the check cannot be a plain search for ".." in the text.
    EXPECT_TRUE(FileUtils::isSafeAssetName("a..b/c...png"));
    // The first saved path goes back as the asset root and the rest are added behind it in their
    // old order, starting from index 1 so that the root is not added twice.
    fu.setAssetRoot(saved.empty() ? "" : saved[0]);
    for (size_t i = 1; i < saved.size(); ++i)
        fu.addSearchPath(saved[i]);
}

TEST(Language, ChineseLocalesAndOverride) {
    EXPECT_EQ(Language::fromLocaleName("zh_CN.UTF-8"), LanguageType::Chinese);
    EXPECT_EQ(Language::fromLocaleName("zh"), LanguageType::Chinese);
    EXPECT_EQ(Language::fromLocaleName("en_US.UTF-8"), LanguageType::English);
    // "C" and a null name stand for a system with no language set; both fall back to English.
    EXPECT_EQ(Language::fromLocaleName("C"), LanguageType::English);
    EXPECT_EQ(Language::fromLocaleName(nullptr), LanguageType::English);
    // Both languages are forced in turn, so whichever one the machine itself uses, at least one of
    // the checks can pass only through the override. The nullopt at the end removes it for later
    // tests.
    Language::setOverride(LanguageType::Chinese);
    EXPECT_EQ(Language::current(), LanguageType::Chinese);
    Language::setOverride(LanguageType::English);
    EXPECT_EQ(Language::current(), LanguageType::English);
    Language::setOverride(std::nullopt);
}

TEST(Clock, FakeClockReplacesTheSystemClock) {
    int64_t real = GetClock().nowSeconds();
    // High enough to tell seconds since the Unix epoch from a counter that starts at boot.
    EXPECT_GT(real, 1600000000);
    LocalDate d;
    d.yearsSince1900 = 124;
    d.month = 1;
    d.day = 29;
    auto previous = SetClock(std::make_unique<FakeClock>(12345, d));
    EXPECT_EQ(GetClock().nowSeconds(), 12345);
    EXPECT_EQ(GetClock().localDate().day, 29);
    // A null clock brings the system clock back. The check after it compares with the reading
    // taken at the start, which the fake's 12345 would fail.
    SetClock(nullptr);
    EXPECT_GE(GetClock().nowSeconds(), real);
}

TEST(MainThreadQueue, RunsPostedWorkInOrderOnDrain) {
    MainThreadQueue q;
    std::vector<int> seen;
    std::thread t([&] {
        for (int i = 0; i < 100; ++i)
            q.post([&seen, i] { seen.push_back(i); });
    });
    // Joining first makes it valid to read seen here without a lock, and it puts all 100 posts
    // ahead of the one below.
    t.join();
    EXPECT_TRUE(seen.empty()); // nothing runs until the main thread drains
    // The outer task posts another one while the queue is being drained.
    q.post([&] { q.post([&] { seen.push_back(-1); }); });
    // 100 from the thread plus the outer task. A drain that ran until the queue was empty would
    // give 102, and a task that kept posting itself would then hold up the frame for good.
    EXPECT_EQ(q.drain(), 101u);
    // Still 100 and not 101, because the outer task adds nothing to seen itself.
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_EQ(q.pending(), 1u); // posted during the drain: next frame
    EXPECT_EQ(q.drain(), 1u);
    EXPECT_EQ(seen.back(), -1);
}
