/*
 * Turns a battle recording into bytes and back. Writing goes through Create, then Append for each
 * event, then Close, which share one open file handle; reading goes from Read into Parse, or
 * straight to Parse for bytes already in memory. The Put functions and Reader mirror each other
 * field by field, so a change of order or width on one side needs the same change on the other.
 * Parse repairs nothing: the first failed check ends it with a message and false.
 */
#include "replay/ReplayFile.h"

#include "engine/base/Log.h"
#include "replay/ReplayVersion.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

void PutU8(std::vector<uint8_t>& out, uint8_t v) {
    out.push_back(v);
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    for (int i = 0; i < 2; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies the bit pattern rather than the value, then lets PutU32 fix the byte order: 1.0f is
// 0x3F800000 and is stored as 00 00 80 3F.
void PutF32(std::vector<uint8_t>& out, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    PutU32(out, v);
}

// Bounded reads over the file's bytes: a short or damaged file fails, never overruns.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_b(data), m_size(size) {}
    bool Bytes(void* out, size_t n) {
        // m_pos never passes m_size, so this subtraction cannot wrap; testing m_pos + n instead
        // could overflow for a large n.
        if (m_size - m_pos < n) return false;
        // An empty text or version asks for zero bytes, and memcpy must not be given a null
        // pointer even then.
        if (n) std::memcpy(out, m_b + m_pos, n);
        m_pos += n;
        return true;
    }
    // Builds the value from the lowest byte up, whatever the host's byte order: 2C 01 read as 16
    // bits gives 0x012C, 300. When too few bytes are left, `out` keeps its old value.
    template <typename T> bool Uint(T& out) {
        uint8_t raw[sizeof(T)];
        if (!Bytes(raw, sizeof raw)) return false;
        T v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v = static_cast<T>(v | (static_cast<T>(raw[i]) << (8 * i)));
        out = v;
        return true;
    }
    bool F32(float& out) {
        uint32_t v;
        if (!Uint(v)) return false;
        std::memcpy(&out, &v, 4);
        return true;
    }
    bool AtEnd() const { return m_pos == m_size; }
    size_t Pos() const { return m_pos; }

private:
    const uint8_t* m_b;
    size_t m_size;
    size_t m_pos = 0;
};

bool IsTouch(eReplayKind k) {
    return k == eReplayKind::TouchBegan || k == eReplayKind::TouchMoved || k == eReplayKind::TouchEnded ||
           k == eReplayKind::TouchCancelled;
}

// Must list the same values as eReplayKind. Records carry no length, so a kind that is not known
// here cannot be skipped, and Parse reports the file as damaged.
bool KnownKind(uint8_t k) {
    return (k >= 1 && k <= 10) || k == 32 || k == 33;
}

} // namespace

const char* ReplayGameVersion() {
    return SQUADLINE_VERSION;
}

CReplayFile::~CReplayFile() {
    Close();
}

// The caller sets h.format, which starts at 0, a value Parse refuses. It also decides the layout:
// a format 1 header stops after the seed, a format 2 header has four more bytes.
std::vector<uint8_t> CReplayFile::EncodeHeader(const sReplayHeader& h) {
    std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
    PutU16(out, h.format);
    // The length has to fit the single byte written next, and Parse refuses one above
    // kMaxVersionText.
    std::string v = h.gameVersion.substr(0, kMaxVersionText);
    PutU8(out, static_cast<uint8_t>(v.size()));
    out.insert(out.end(), v.begin(), v.end());
    PutU32(out, h.simulation);
    PutU32(out, static_cast<uint32_t>(h.level));
    out.insert(out.end(), std::begin(h.record), std::end(h.record));
    PutU64(out, h.seed);
    if (h.format >= 2) PutU32(out, h.frameLimit);
    return out;
}

// The kind alone tells how long a record is: 17 bytes for a touch, 13 for a hash, 7 plus the text
// for Text, and 5 for the rest, which have no value.
std::vector<uint8_t> CReplayFile::EncodeEvent(const sReplayEvent& e) {
    std::vector<uint8_t> out;
    PutU32(out, e.frame);
    PutU8(out, static_cast<uint8_t>(e.kind));
    if (IsTouch(e.kind)) {
        PutU32(out, static_cast<uint32_t>(e.id));
        PutF32(out, e.x);
        PutF32(out, e.y);
    } else if (e.kind == eReplayKind::Text) {
        // Parse reads text into a buffer of kMaxText bytes and takes a larger count as damage.
        std::string t = e.text.substr(0, kMaxText);
        PutU16(out, static_cast<uint16_t>(t.size()));
        out.insert(out.end(), t.begin(), t.end());
    } else if (e.kind == eReplayKind::Hash) {
        PutU64(out, e.hash);
    }
    return out;
}

bool CReplayFile::Create(const std::string& path, const sReplayHeader& header) {
    // An earlier recording still open on this object is closed first, or its handle would be lost.
    Close();
    m_pFile = std::fopen(path.c_str(), "wb");
    if (!m_pFile) {
        eng::LogError("replay: cannot write '%s': %s", path.c_str(), std::strerror(errno));
        return false;
    }
    m_szPath = path;
    std::vector<uint8_t> bytes = EncodeHeader(header);
    // The flush hands the buffered bytes to the system, so a write error that fwrite did not yet
    // see shows up here.
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_pFile) != bytes.size() || std::fflush(m_pFile) != 0) {
        eng::LogError("replay: writing the header of '%s' failed", path.c_str());
        Close();
        return false;
    }
    return true;
}

bool CReplayFile::Append(const sReplayEvent& event) {
    if (!m_pFile) return false;
    std::vector<uint8_t> bytes = EncodeEvent(event);
    // A failed write may leave part of a record at the end of the file, and anything after it
    // would be read from the wrong byte. The handle is dropped, so later calls return false at the
    // top.
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_pFile) != bytes.size() || std::fflush(m_pFile) != 0) {
        eng::LogError("replay: writing '%s' failed; the recording stops here", m_szPath.c_str());
        std::fclose(m_pFile);
        m_pFile = nullptr;
        return false;
    }
    return true;
}

// With nothing open this succeeds, which lets Create and the destructor call it at any time. The
// handle is cleared even when fclose fails, since it may not be used again.
bool CReplayFile::Close() {
    if (!m_pFile) return true;
    bool ok = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    if (!ok) eng::LogError("replay: closing '%s' failed", m_szPath.c_str());
    return ok;
}

bool CReplayFile::Read(const std::string& path, sReplayHeader& h, std::vector<sReplayEvent>& events,
                       std::string& error) {
    events.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the replay '" + path + "'";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Parse(bytes.data(), bytes.size(), path, h, events, error);
}

bool CReplayFile::Parse(const uint8_t* data, size_t size, const std::string& name, sReplayHeader& h,
                        std::vector<sReplayEvent>& events, std::string& error) {
    events.clear();
    Reader r(data, size);
    char magic[8];
    if (!r.Bytes(magic, 8) || std::memcmp(magic, kMagic, 8) != 0) {
        error = "'" + name + "' is not a replay";
        return false;
    }
    uint8_t versionLen = 0;
    if (!r.Uint(h.format)) {
        error = "the replay '" + name + "' is cut short in its header";
        return false;
    }
    // Checked before the other fields because the format says which of them follow.
    if (h.format < kOldestFormat || h.format > kFormatVersion) {
        error = "the replay '" + name + "' has format " + std::to_string(h.format) + "; this game reads formats " +
                std::to_string(kOldestFormat) + " to " + std::to_string(kFormatVersion);
        return false;
    }
    char version[256];
    uint32_t level = 0;
    // The order counts: the length is held to 64 before that many bytes are copied into `version`,
    // and the frame limit is read only where the format has one.
    if (!r.Uint(versionLen) || versionLen > kMaxVersionText || !r.Bytes(version, versionLen) ||
        !r.Uint(h.simulation) || !r.Uint(level) || !r.Bytes(h.record, sizeof h.record) || !r.Uint(h.seed) ||
        (h.format >= 2 && !r.Uint(h.frameLimit))) {
        error = "the replay '" + name + "' is cut short in its header";
        return false;
    }
    // The caller's header may still hold a limit from an earlier file.
    if (h.format < 2) h.frameLimit = 0;
    h.gameVersion.assign(version, versionLen);
    h.level = static_cast<int32_t>(level);
    if (h.gameVersion != ReplayGameVersion() || h.simulation != kSimulationVersion) {
        error = "the replay '" + name + "' was recorded by game version " + h.gameVersion + " (simulation " +
                std::to_string(h.simulation) + "); this is version " + ReplayGameVersion() + " (simulation " +
                std::to_string(kSimulationVersion) + ") and cannot play it";
        return false;
    }
    if (h.level < 0 || h.level > 32) {
        error = "the replay '" + name + "' names level " + std::to_string(h.level) + ", not 0 to 32";
        return false;
    }
    while (!r.AtEnd()) {
        // Kept so that the message names the start of the bad record, not the field inside it that
        // failed.
        size_t at = r.Pos();
        sReplayEvent e;
        uint8_t kind = 0;
        bool ok = r.Uint(e.frame) && r.Uint(kind) && KnownKind(kind);
        if (ok) {
            e.kind = static_cast<eReplayKind>(kind);
            if (IsTouch(e.kind)) {
                uint32_t id = 0;
                // A NaN or infinite coordinate counts as damage too, so the touches handed back
                // have finite positions.
                ok = r.Uint(id) && r.F32(e.x) && r.F32(e.y) && std::isfinite(e.x) && std::isfinite(e.y);
                e.id = static_cast<int32_t>(id);
            } else if (e.kind == eReplayKind::Text) {
                uint16_t n = 0;
                char text[kMaxText];
                ok = r.Uint(n) && n <= kMaxText && r.Bytes(text, n);
                if (ok) e.text.assign(text, n);
            } else if (e.kind == eReplayKind::Hash) {
                ok = r.Uint(e.hash);
            }
        }
        if (!ok) {
            error = "the replay '" + name + "' is damaged at byte " + std::to_string(at);
            return false;
        }
        events.push_back(std::move(e));
    }
    // Records for frames 5, 3, 5 come back as 3, 5, 5, with the two of frame 5 in their file
    // order.
    std::stable_sort(events.begin(), events.end(),
                     [](const sReplayEvent& a, const sReplayEvent& b) { return a.frame < b.frame; });
    // A file that stops cleanly between records also gets here, with or without an End event; a
    // caller that needs the end has to look for it.
    return true;
}
