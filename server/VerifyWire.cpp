/*
 * Flattens runs and outcomes to bytes and moves them through a descriptor as length-prefixed
 * frames. The encoders write fields in a fixed order without tags, so a layout change belongs in
 * encoder and decoder alike. A leading magic number turns away a frame of the other kind, and so
 * do bytes left over at the end. A decoder that returns false may have filled part of its output,
 * which the caller must discard.
 */
#include "VerifyWire.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace rank {

namespace {
// Shifts fix the byte order whatever the host's: 0x0102 goes out as 02 01 00 00.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(v >> (8 * i));
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i)
        out += static_cast<char>(v >> (8 * i));
}

// Reads forward through a string that must outlive it. m_pos never passes the size, so the
// subtractions in the length checks cannot wrap, and a failed read moves nothing.
class Cursor {
public:
    explicit Cursor(const std::string& s) : m_s(s) {}
    template <typename T> bool Uint(T& out) {
        if (m_s.size() - m_pos < sizeof(T)) return false;
        T v = 0;
        // Going through uint8_t keeps a byte such as 0xFF from sign-extending over the higher
        // ones.
        for (size_t i = 0; i < sizeof(T); ++i)
            v = static_cast<T>(v | static_cast<T>(static_cast<uint8_t>(m_s[m_pos + i])) << (8 * i));
        m_pos += sizeof(T);
        out = v;
        return true;
    }
    bool Text(size_t n, std::string& out) {
        if (m_s.size() - m_pos < n) return false;
        out.assign(m_s, m_pos, n);
        m_pos += n;
        return true;
    }
    bool AtEnd() const { return m_pos == m_s.size(); }

private:
    const std::string& m_s;
    size_t m_pos = 0;
};

constexpr uint32_t kJobMagic = 0x4b565153;     // "SQVK": with the ticket's record and frame limit
constexpr size_t kMaxRecord = 1024;
constexpr uint32_t kOutcomeMagic = 0x4f565153; // "SQVO"
constexpr size_t kMaxDetail = 512;
} // namespace

std::string EncodeJob(const RunJob& job) {
    std::string out;
    PutU32(out, kJobMagic);
    PutU64(out, job.seed);
    PutU32(out, static_cast<uint32_t>(job.claimedScore));
    PutU32(out, job.frameLimit);
    PutU32(out, static_cast<uint32_t>(job.record.size()));
    out += job.record;
    PutU32(out, static_cast<uint32_t>(job.replay.size()));
    out += job.replay;
    return out;
}

bool DecodeJob(const std::string& frame, RunJob& job) {
    Cursor c(frame);
    uint32_t magic = 0, claimed = 0, records = 0, n = 0;
    // Only the decoder holds the record to kMaxRecord; the replay's length is bounded by the bytes
    // left in the frame.
    if (!c.Uint(magic) || magic != kJobMagic || !c.Uint(job.seed) || !c.Uint(claimed) || !c.Uint(job.frameLimit) ||
        !c.Uint(records) || records > kMaxRecord || !c.Text(records, job.record) || !c.Uint(n) ||
        !c.Text(n, job.replay) || !c.AtEnd())
        return false;
    job.claimedScore = static_cast<int>(claimed);
    return true;
}

std::string EncodeOutcome(const RunOutcome& o) {
    std::string out;
    PutU32(out, kOutcomeMagic);
    out += static_cast<char>(o.verified);
    out += static_cast<char>(o.failed);
    out += static_cast<char>(o.refusal);
    PutU32(out, static_cast<uint32_t>(o.score));
    PutU32(out, o.frames);
    uint64_t bits;
    // Copies the double's bit pattern, so the value arrives exact.
    std::memcpy(&bits, &o.cpuSeconds, 8);
    PutU64(out, bits);
    // The decoder refuses more than kMaxDetail, so a 600-byte text is cut to 512 rather than
    // costing the whole outcome.
    std::string detail = o.detail.substr(0, kMaxDetail);
    PutU32(out, static_cast<uint32_t>(detail.size()));
    out += detail;
    return out;
}

bool DecodeOutcome(const std::string& frame, RunOutcome& o) {
    Cursor c(frame);
    uint32_t magic = 0, score = 0, n = 0;
    uint8_t verified = 0, failed = 0, refusal = 0;
    uint64_t bits = 0;
    if (!c.Uint(magic) || magic != kOutcomeMagic || !c.Uint(verified) || !c.Uint(failed) || !c.Uint(refusal) ||
        refusal >= static_cast<uint8_t>(RunRefusal::Count) || !c.Uint(score) || !c.Uint(o.frames) ||
        !c.Uint(bits) || !c.Uint(n) || n > kMaxDetail || !c.Text(n, o.detail) || !c.AtEnd())
        return false;
    o.verified = verified != 0;
    o.failed = failed != 0;
    o.refusal = static_cast<RunRefusal>(refusal);
    o.score = static_cast<int>(score);
    std::memcpy(&o.cpuSeconds, &bits, 8);
    return true;
}

namespace {
// One write may take only part: 4 of 10 bytes leaves 6 for the next round.
bool WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}
bool ReadAll(int fd, char* p, size_t n) {
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        // Zero is end of file, so a stream closed between two frames also gives false, which ends
        // the worker's loop.
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}
} // namespace

bool WriteFrame(int fd, const std::string& frame) {
    if (frame.size() > kMaxWireFrame) return false;
    std::string len;
    PutU32(len, static_cast<uint32_t>(frame.size()));
    return WriteAll(fd, len.data(), 4) && WriteAll(fd, frame.data(), frame.size());
}

bool ReadFrame(int fd, std::string& frame) {
    char len[4];
    if (!ReadAll(fd, len, 4)) return false;
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<uint32_t>(static_cast<uint8_t>(len[i])) << (8 * i);
    // Tested before the resize, so a garbage length cannot ask for up to 4 GiB.
    if (n > kMaxWireFrame) return false;
    frame.resize(n);
    return ReadAll(fd, frame.data(), n);
}

} // namespace rank
