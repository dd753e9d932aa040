#pragma once
// Strings and booleans by key, kept in one text file in the data directory.
//
// File layout (one record per line, every key and value %XX-escaped so any bytes
// survive):
//     <application name>-kvs 1
//     s <key> <value>
//     b <key> 0|1
//     end <crc32 of every byte before this line, 8 hex digits>
// flush() writes a temporary "<file>.tmp.<pid>.<n>", fsyncs it, renames it over the
// file and fsyncs the directory, so a crash leaves either the old or the new file
// whole. A file that fails the checks is moved aside to "<file>.corrupt-<n>" and the
// store starts empty.
//
// The process holds "<file>.lock" for its whole life. A store that cannot take it
// (another instance uses the folder) or cannot read its file for any reason but
// its absence (permissions, too many open files, I/O) keeps working in memory and
// refuses to save, so it never overwrites what it could not read.
//
// The store is bounded: a key and its value take at most kMaxEntryBytes, all
// keys and values together kMaxStoreBytes. A set past either is refused and
// logged, the old value kept. A file holding more (another program's key) loads
// without the over-size entries, the largest dropped first, each named in the
// log; the file as it was is kept beside as "<file>.oversize-<n>" before the
// next save rewrites it. A file past kMaxFileBytes is not read at all: the store
// runs without saving and the file stays as it is.
//
// A store in memory alone (Backing::Memory) reads, writes and locks nothing: it
// starts empty and its flush() keeps what it holds. A process replaying
// untrusted input runs the game on one and has no file to write.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace eng {

class KeyValueStore {
public:
    static constexpr size_t kMaxEntryBytes = 64u << 10;
    static constexpr size_t kMaxStoreBytes = 1u << 20;
    static constexpr size_t kMaxFileBytes = 64u << 20;

    // The application's name, given by the host before the first instance(): it
    // names the file ("<name>.kvs") and heads it. The engine itself knows no name.
    static void setApplicationName(const std::string& name);
    static std::string applicationName();
    static std::string fileName();

    enum class Backing { File, Memory };
    // What instance() makes from now on (File until told otherwise).
    static void setBacking(Backing backing);
    static Backing backing();

    // Bound to FileUtils' writable path at first use (in memory under Backing::Memory).
    static KeyValueStore& instance();
    // Drops the instance so the next instance() binds to the current writable path.
    static void resetInstance();

    explicit KeyValueStore(std::string path, Backing backing = Backing::File);

    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
    // False (logged, the old value kept) past the store's bounds.
    bool setStringForKey(const std::string& key, const std::string& value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    bool setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key) const;

    // Writes the store to disk; false (with a logged error) when it could not.
    bool flush();
    // Why this store refuses to save; "" while it may.
    const std::string& saveRefusal() const { return m_refusal; }

    const std::string& path() const { return m_path; }
    bool inMemory() const { return m_backing == Backing::Memory; }

    // Test hook: make the next flush stop part-way, as a crash would.
    enum class FlushFault { None, CrashMidWrite, CrashBeforeRename };
    void setFlushFaultForTest(FlushFault fault) { m_fault = fault; }

    // Serialisation, exposed for tests and tools.
    static uint32_t checksum(const std::string& body);
    static std::string escape(const std::string& raw);
    static bool unescape(const std::string& escaped, std::string& raw);

private:
    struct Entry {
        bool isBool = false;
        std::string text;
        bool flag = false;
        size_t size(const std::string& key) const { return key.size() + (isBool ? 1 : text.size()); }
    };
    void load();
    // Sets the entry when it is within the bounds (caller holds m_mutex).
    bool put(const std::string& key, Entry e);
    void dropOverSize(const std::string& content);
    bool parse(const std::string& content);
    std::string serialise() const;
    void moveAside(const char* reason);
    bool takeLock();
    void refuseSaving(const std::string& why);

    std::string m_path;
    Backing m_backing;
    std::map<std::string, Entry> m_entries;
    size_t m_bytes = 0; // keys and values together
    mutable std::mutex m_mutex;
    FlushFault m_fault = FlushFault::None;
    std::string m_refusal;

    static std::unique_ptr<KeyValueStore> s_instance;
};

} // namespace eng
