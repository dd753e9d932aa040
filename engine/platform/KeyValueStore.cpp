/*
 * Holds string and boolean values in memory by key and saves them as one checksummed text file. A
 * File store loads that file on construction; after that the setters change only memory, and flush
 * writes the whole content to a temporary file and renames it over the old one. A lock file keeps
 * two processes from saving to the same path. Where a save could destroy data, as after a failed
 * read, refuseSaving records a reason that makes later flushes fail while the values stay usable.
 * The application name and the backing have to be set before the first instance() call, which
 * fixes the path.
 */
#include "engine/platform/KeyValueStore.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include "engine/platform/WebStore.h"
#endif

namespace eng {

std::unique_ptr<KeyValueStore> KeyValueStore::s_instance;

namespace {

std::string s_applicationName = "app";
KeyValueStore::Backing s_backing = KeyValueStore::Backing::File;

// First line of the file, "app-kvs 1" under the default name. parse demands an exact match, so a
// file saved under another application name is rejected.
std::string header() {
    return s_applicationName + "-kvs 1";
}

// The common reflected CRC-32, one bit at a time. Empty input gives 0, the complement of the
// all-ones start value.
uint32_t crc32(const char* data, size_t n) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        // Without the cast a char above 0x7f could be sign-extended and flip the upper 24 bits as
        // well.
        crc ^= static_cast<uint8_t>(data[i]);
        // 0 - (crc & 1) is a mask: all ones when the low bit is set, so the polynomial is applied,
        // and zero otherwise.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// "data/app.kvs" gives "data", "/app.kvs" gives "/", and a bare "app.kvs" gives ".", so the result
// can always be opened as a directory.
std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// mkdir -p; an existing directory is fine.
bool makeDirectories(const std::string& dir) {
    // These need no creating, and they end the recursion, since directoryOf shortens a path until
    // it reaches one of them.
    if (dir.empty() || dir == "." || dir == "/") return true;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    if (!makeDirectories(directoryOf(dir))) return false;
    // EEXIST counts as success because another process may have made the directory since the stat
    // above.
    return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

// A single write may take only part of the data, so the loop goes on from where it stopped. On
// failure errno is left for the caller's message.
bool writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

bool fileExists(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a dangling symbolic link also counts as a name in use.
    return ::lstat(path.c_str(), &st) == 0;
}

// The lock files this process holds. They stay open (and locked) until the process
// ends, and every store of the process on the same file shares its lock.
std::mutex s_lockMutex;
std::set<std::string> s_heldLocks;

std::string uniqueTempName(const std::string& path) {
    // The process id separates processes and the counter separates flushes within one, so two
    // writers never share a temporary file. It sits beside the store, which keeps the later rename
    // within one directory.
    static std::atomic<unsigned> counter{0};
    return path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(counter++);
}

// Temporary files of interrupted flushes never replaced the store: drop them. Only
// done while holding the lock, so no other instance is writing one now.
void removeStaleTemporaries(const std::string& path) {
    std::string dir = directoryOf(path);
    // For "data/app.kvs" this is "app.kvs.tmp", the start of what uniqueTempName builds; the two
    // must change together. The lock file and the files kept aside don't match it.
    std::string prefix = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1) + ".tmp";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) == 0)
            ::unlink((dir + "/" + e->d_name).c_str());
    }
    ::closedir(d);
}

} // namespace

void KeyValueStore::setApplicationName(const std::string& name) {
    // An empty name is ignored and the current one stays.
    if (!name.empty()) s_applicationName = name;
}

std::string KeyValueStore::applicationName() {
    return s_applicationName;
}

std::string KeyValueStore::fileName() {
    return s_applicationName + ".kvs";
}

void KeyValueStore::setBacking(Backing backing) {
    // Read only when instance() builds the store; one that already exists keeps the backing it was
    // made with.
    s_backing = backing;
}

KeyValueStore::Backing KeyValueStore::backing() {
    return s_backing;
}

KeyValueStore& KeyValueStore::instance() {
    if (!s_instance) {
        // A memory store doesn't ask for the writable path; its file name then only serves log
        // messages.
        std::string dir = s_backing == Backing::Memory ? "" : FileUtils::instance().getWritablePath();
        s_instance = std::make_unique<KeyValueStore>(dir + fileName(), s_backing);
    }
    return *s_instance;
}

void KeyValueStore::resetInstance() {
    // References obtained from instance() dangle after this. The next call builds a new store,
    // which with the File backing reads the file again.
    s_instance.reset();
}

KeyValueStore::KeyValueStore(std::string path, Backing backing) : m_path(std::move(path)), m_backing(backing) {
    // load takes no mutex, as no other thread can know the object while it is being constructed.
    if (m_backing == Backing::File) load();
}

uint32_t KeyValueStore::checksum(const std::string& body) {
    return crc32(body.data(), body.size());
}

// Turns any bytes into one token without spaces or line breaks, which is what lets parse split
// lines on them. Printable ASCII other than '%' stays as it is: "a b%" becomes "a%20b%25".
std::string KeyValueStore::escape(const std::string& raw) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(raw.size());
    for (unsigned char c : raw) {
        if (c > 0x20 && c < 0x7f && c != '%') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    // An empty text still needs a token on its line.
    return out.empty() ? std::string("%") : out;
}

// The inverse of escape; only upper-case hex digits are accepted, as escape writes no others. On
// false, raw may hold the part decoded so far.
bool KeyValueStore::unescape(const std::string& escaped, std::string& raw) {
    raw.clear();
    if (escaped == "%") return true;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        if (c != '%') {
            raw.push_back(c);
            continue;
        }
        // Two characters must follow the '%'. "%4" has size 2, so at i = 0 the test 2 >= 2 refuses
        // it; "%41" passes and gives 4 * 16 + 1 = 65, 'A'.
        if (i + 2 >= escaped.size()) return false;
        int hi = digit(escaped[i + 1]), lo = digit(escaped[i + 2]);
        if (hi < 0 || lo < 0) return false;
        raw.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// Writes the header, one line per entry and the checksum line. A text "Bob B" under "name" becomes
// "s name Bob%20B", a true flag under "on" becomes "b on 1". It takes no lock itself; flush calls
// it with m_mutex held.
std::string KeyValueStore::serialise() const {
    std::string body = header();
    body += '\n';
    for (const auto& [key, e] : m_entries) {
        body += e.isBool ? "b " : "s ";
        body += escape(key);
        body += ' ';
        body += e.isBool ? (e.flag ? "1" : "0") : escape(e.text);
        body += '\n';
    }
    char tail[32];
    // The checksum covers the header and the entry lines with their line breaks. This line is
    // always 13 bytes: "end ", eight digits and the line break.
    std::snprintf(tail, sizeof tail, "end %08x\n", crc32(body.data(), body.size()));
    return body + tail;
}

bool KeyValueStore::parse(const std::string& content) {
    // The checksum line is the last line; everything before it is covered.
    if (content.size() < 14 || content.back() != '\n') return false;
    // The search starts just before the final line break and so finds the one that closes the line
    // above. An empty store named "app" has a 10-byte body and a 13-byte tail.
    size_t endLine = content.rfind('\n', content.size() - 2);
    if (endLine == std::string::npos) return false;
    std::string body = content.substr(0, endLine + 1);
    std::string tail = content.substr(endLine + 1);
    unsigned crc = 0;
    char extra = 0;
    // Both conversions must succeed: the number, and the character after it, which has to be the
    // line break. A file cut short fails here or at the checksum.
    if (tail.size() != 13 || std::sscanf(tail.c_str(), "end %8x%c", &crc, &extra) != 2 || extra != '\n')
        return false;
    if (crc != crc32(body.data(), body.size())) return false;

    // Entries are collected aside, so a bad line further down leaves m_entries untouched.
    std::map<std::string, Entry> entries;
    size_t pos = 0;
    bool first = true;
    while (pos < body.size()) {
        size_t nl = body.find('\n', pos);
        std::string line = body.substr(pos, nl - pos);
        pos = nl + 1;
        if (first) {
            if (line != header()) return false;
            first = false;
            continue;
        }
        // The shortest entry is five bytes, such as "s a b": type, space, key, space, value. Empty
        // keys and texts are written as "%", so no field has zero length.
        if (line.size() < 5 || (line[0] != 's' && line[0] != 'b') || line[1] != ' ') return false;
        size_t sp = line.find(' ', 2);
        // Exactly two spaces are allowed, as escape turns those inside keys and texts into "%20".
        if (sp == std::string::npos || line.find(' ', sp + 1) != std::string::npos) return false;
        std::string key, value;
        if (!unescape(line.substr(2, sp - 2), key)) return false;
        Entry e;
        if (line[0] == 'b') {
            std::string v = line.substr(sp + 1);
            if (v != "0" && v != "1") return false;
            e.isBool = true;
            e.flag = v == "1";
        } else if (!unescape(line.substr(sp + 1), e.text)) {
            return false;
        }
        // If a key occurs twice, the later line wins.
        entries[key] = std::move(e);
    }
    if (first) return false;
    m_entries = std::move(entries);
    // m_bytes is the sum of the entry sizes that put checks against the store's bound. No bounds
    // are applied here; load calls dropOverSize for that.
    m_bytes = 0;
    for (const auto& [key, e] : m_entries)
        m_bytes += e.size(key);
    return true;
}

namespace {
// A key as a log line shows it: escaped, and cut short.
std::string shownKey(const std::string& key) {
    // The key is cut before it is escaped, so no "%XX" is split; 40 bytes grow to at most 120
    // characters.
    std::string shown = KeyValueStore::escape(key.substr(0, 40));
    return key.size() > 40 ? shown + "..." : shown;
}
} // namespace

// The one way for the setters into m_entries, called with m_mutex held. A refused value leaves the
// old one in place.
bool KeyValueStore::put(const std::string& key, Entry e) {
    size_t size = e.size(key);
    if (size > kMaxEntryBytes) {
        LogError("key-value store '%s': refusing the value of '%s' (%zu bytes; a key and its value take at most "
                 "%zu)",
                 m_path.c_str(), shownKey(key).c_str(), size, kMaxEntryBytes);
        return false;
    }
    auto it = m_entries.find(key);
    // The entry being replaced is taken out of the total first. With 100 bytes stored, changing an
    // entry from 30 to 50 bytes gives 100 - 30 + 50 = 120.
    size_t total = m_bytes - (it == m_entries.end() ? 0 : it->second.size(key)) + size;
    if (total > kMaxStoreBytes) {
        LogError("key-value store '%s': refusing the value of '%s' (%zu bytes): the store would hold %zu bytes, "
                 "at most %zu",
                 m_path.c_str(), shownKey(key).c_str(), size, total, kMaxStoreBytes);
        return false;
    }
    m_bytes = total;
    m_entries[key] = std::move(e);
    return true;
}

// A file over the bounds was not written by this store: its over-size entries
// go, the largest first, and the file as it was is kept beside.
void KeyValueStore::dropOverSize(const std::string& content) {
    // Lists the entries over the single-entry bound, or every entry when the store as a whole is
    // too big, since then smaller ones may have to go too.
    std::vector<std::pair<size_t, std::string>> bySize;
    for (const auto& [key, e] : m_entries)
        if (e.size(key) > kMaxEntryBytes || m_bytes > kMaxStoreBytes) bySize.emplace_back(e.size(key), key);
    if (m_bytes <= kMaxStoreBytes && bySize.empty()) return;
    std::sort(bySize.begin(), bySize.end(), std::greater<>());
    std::string aside;
    for (int n = 1; n < 10000 && aside.empty(); ++n)
        if (!fileExists(m_path + ".oversize-" + std::to_string(n))) aside = m_path + ".oversize-" + std::to_string(n);
    // A hard link keeps the old file whole at no cost; else it is written out.
    bool kept = !aside.empty() && ::link(m_path.c_str(), aside.c_str()) == 0;
    if (!kept && !aside.empty()) {
        // O_EXCL makes the open fail if the name has been taken meanwhile, so no existing file is
        // overwritten.
        int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        kept = fd >= 0 && writeAll(fd, content.data(), content.size()) && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
    }
    // Without a copy kept aside nothing is dropped: the entries stay in memory and saving is
    // refused, so the file on disk remains the full record.
    if (!kept) {
        refuseSaving("the key-value store '" + m_path + "' is over its bounds and could not be kept aside (" +
                     std::strerror(errno) + ")");
        return;
    }
    for (const auto& [size, key] : bySize) {
        // Sizes only fall from here on, so once this entry and the total fit, the rest do too.
        // With bounds of 10 and 25 and entries of 12, 9, 8 and 7 (36 in all), the 12 goes, 24
        // remain, and the loop stops at the 9.
        if (size <= kMaxEntryBytes && m_bytes <= kMaxStoreBytes) break;
        LogError("key-value store '%s': dropped the over-size entry '%s' (%zu bytes; a key and its value take at "
                 "most %zu, the store %zu); the file as it was is kept as '%s'",
                 m_path.c_str(), shownKey(key).c_str(), size, kMaxEntryBytes, kMaxStoreBytes, aside.c_str());
        m_bytes -= size;
        m_entries.erase(key);
    }
}

void KeyValueStore::moveAside(const char* reason) {
    for (int n = 1; n < 10000; ++n) {
        std::string aside = m_path + ".corrupt-" + std::to_string(n);
        // rename would silently replace an existing target, so names already used for earlier
        // corrupt files are skipped.
        if (fileExists(aside)) continue;
        if (std::rename(m_path.c_str(), aside.c_str()) == 0) {
            LogError("key-value store '%s' is %s; moved it to '%s' and starting with an empty store",
                     m_path.c_str(), reason, aside.c_str());
        } else {
            LogError("key-value store '%s' is %s and could not be moved aside (%s); starting with an "
                     "empty store",
                     m_path.c_str(), reason, std::strerror(errno));
        }
        return;
    }
    LogError("key-value store '%s' is %s; starting with an empty store", m_path.c_str(), reason);
}

// Returns true when this process holds the lock. Only a competing owner is recorded as a refusal;
// after other failures, such as a lock file that can't be opened, the next flush tries again.
bool KeyValueStore::takeLock() {
    std::lock_guard<std::mutex> guard(s_lockMutex);
    // flock treats two opens of one file as rivals even within a process, so a second store on
    // this path would be locked out by the first without this check.
    if (s_heldLocks.count(m_path)) return true;
#ifdef __EMSCRIPTEN__
    // flock does nothing in the browser; the page holds the data folder's Web Lock.
    if (!webstore::ownsDataFolder()) {
        refuseSaving("another tab is running the game");
        return false;
    }
#endif
    std::string lockPath = m_path + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // LOCK_NB returns at once instead of hanging the start until the other instance quits.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved because close may change errno.
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            refuseSaving("another instance of the game is using the data folder '" + directoryOf(m_path) +
                         "'");
        return false;
    }
    s_heldLocks.insert(m_path); // fd stays open: the lock lasts as long as the process
    return true;
}

void KeyValueStore::refuseSaving(const std::string& why) {
    // The first reason is kept, and only that one is logged here; flush repeats it whenever it
    // declines to save.
    if (m_refusal.empty()) {
        m_refusal = why;
        LogError("%s; the game runs without saving", why.c_str());
    }
}

void KeyValueStore::load() {
    m_entries.clear();
    m_bytes = 0;
    // A folder that does not exist yet is locked by the first flush, which makes it.
    struct stat st;
    // Without the lock the load still goes on, so the game can run on the saved values; only the
    // clean-up of temporary files depends on it.
    if (::stat(directoryOf(m_path).c_str(), &st) == 0 && takeLock()) removeStaleTemporaries(m_path);

    FILE* f = std::fopen(m_path.c_str(), "rb");
    if (!f) {
        // Only a file that is not there is a fresh start; anything else may hide a
        // good record, which a save would then overwrite.
        if (errno != ENOENT)
            refuseSaving("cannot read the key-value store '" + m_path + "' (" + std::strerror(errno) + ")");
        return;
    }
    std::string content;
    char buf[65536];
    size_t n;
    // Reading stops soon after the bound is passed, at most one buffer beyond it. That is enough
    // for the size check below without pulling a huge file into memory.
    while (content.size() <= kMaxFileBytes && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
        content.append(buf, n);
    bool readError = std::ferror(f) != 0;
    // Taken before fclose, which may overwrite it.
    int err = errno;
    std::fclose(f);
    if (readError) {
        refuseSaving("cannot read the key-value store '" + m_path + "' (" + std::strerror(err) + ")");
        return;
    }
    if (content.size() > kMaxFileBytes) {
        refuseSaving("the key-value store '" + m_path + "' is over " + std::to_string(kMaxFileBytes >> 20) +
                     " MiB, far past its bounds; it is left as it is");
        return;
    }
    // parse has to come before dropOverSize, which works on the entries and the m_bytes that parse
    // sets.
    if (!parse(content)) {
        moveAside("torn or corrupt");
        return;
    }
    dropOverSize(content);
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return defaultValue;
    // A value stored as a flag reads as text here; getBoolForKey does the reverse for the texts
    // "true" and "false".
    if (it->second.isBool) return it->second.flag ? "true" : "false";
    return it->second.text;
}

// Changes memory only; the value is on disk after the next successful flush. It also replaces a
// flag stored under the same key.
bool KeyValueStore::setStringForKey(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry next;
    next.text = value;
    return put(key, std::move(next));
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return defaultValue;
    if (it->second.isBool) return it->second.flag;
    if (it->second.text == "true") return true;
    if (it->second.text == "false") return false;
    // Any other text, "1" or "True" included, counts as no flag and gives the default.
    return defaultValue;
}

bool KeyValueStore::setBoolForKey(const std::string& key, bool value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Entry next;
    next.isBool = true;
    next.flag = value;
    return put(key, std::move(next));
}

bool KeyValueStore::hasKey(const std::string& key) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.count(key) != 0;
}

// Returns true once the new file is in place, or at once for a memory store. On failure the
// previous file stays as it was and the values remain in memory, so a later call can try again
// unless saving has been refused.
bool KeyValueStore::flush() {
    if (m_backing == Backing::Memory) return true;
    std::string content;
    FlushFault fault;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The content is copied under the mutex and written after it is released, so getters and
        // setters don't wait for the disk.
        content = serialise();
        fault = m_fault;
        // A fault is used up by one flush; the next one runs normally.
        m_fault = FlushFault::None;
    }
    if (!m_refusal.empty()) {
        LogError("not saving '%s': %s", m_path.c_str(), m_refusal.c_str());
        return false;
    }
    std::string dir = directoryOf(m_path);
    // Comes before takeLock, whose lock file lies in this directory.
    if (!makeDirectories(dir)) {
        LogError("cannot create the data directory '%s' (%s)", dir.c_str(), std::strerror(errno));
        return false;
    }
    if (!takeLock()) {
        // An empty refusal means the lock failed for a system reason, so errno is reported
        // instead.
        if (m_refusal.empty())
            LogError("cannot lock '%s.lock' (%s)", m_path.c_str(), std::strerror(errno));
        else
            LogError("not saving '%s': %s", m_path.c_str(), m_refusal.c_str());
        return false;
    }
    std::string tmp = uniqueTempName(m_path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogError("cannot write '%s' (%s)", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // The simulated crash writes half: 101 bytes of content leave 50 in the temporary file.
    size_t toWrite = fault == FlushFault::CrashMidWrite ? content.size() / 2 : content.size();
    // The data must be on disk before the rename, or a power cut could leave the store's name on
    // an incomplete file.
    bool ok = writeAll(fd, content.data(), toWrite) && ::fsync(fd) == 0;
    int err = errno;
    ::close(fd);
    // The temporary file is left behind on purpose, as after a real crash; removeStaleTemporaries
    // clears it at a later load that holds the lock.
    if (fault != FlushFault::None) return false; // the simulated crash: nothing after this point ran
    if (!ok) {
        LogError("cannot write '%s' (%s)", tmp.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return false;
    }
    // rename swaps the file in one step, so a reader sees either the old store or the new one,
    // never a partial file.
    if (std::rename(tmp.c_str(), m_path.c_str()) != 0) {
        LogError("cannot replace '%s' (%s)", m_path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename is only durable once the directory entry is on disk.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // If the directory can't be opened the flush still succeeds, as the new file is already in
    // place under its name.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
#ifdef __EMSCRIPTEN__
    webstore::commit(); // the browser's disk: the folder's copy in IndexedDB
#endif
    return true;
}

} // namespace eng
