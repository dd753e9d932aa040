/*
 * Writes samples as a 44-byte header followed by 16-bit little-endian PCM, and reads such data
 * back by walking the file's chunks. Numbers are built and taken apart byte by byte, so the host's
 * byte order does not matter. Both directions scale by 32767, so 1.0 comes back as 1.0.
 */
#include "tools/sfx/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/base/Log.h"

namespace sfx {

namespace {

void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}
// The caller must make sure four bytes are there. The top byte is widened first because shifting a
// large one by 24 would overflow int.
uint32_t get32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t get16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

bool WavFile::write(const std::string& path, const std::vector<float>& samples, int rate) {
    std::string s;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    s += "RIFF";
    // Counts everything after this field: 36 more header bytes plus the samples.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    // Format tag 1 means PCM; the 1 after it is the channel count.
    put16(s, 1);
    put16(s, 1);
    put32(s, static_cast<uint32_t>(rate));
    put32(s, static_cast<uint32_t>(rate) * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, dataBytes);
    s.reserve(s.size() + dataBytes);
    for (float x : samples) {
        // Clamping first keeps the result within -32767..32767, which fits int16_t.
        long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        put16(s, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(s.data(), static_cast<std::streamsize>(s.size()));
    if (!f.good()) {
        eng::LogError("cannot write %s", path.c_str());
        return false;
    }
    return true;
}

// A file that cannot be opened reads as empty and fails the header test below.
bool WavFile::read(const std::string& path, std::vector<float>& samples, int& rate) {
    std::ifstream f(path, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(d.data());
    if (d.size() < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        eng::LogError("%s: not a WAV file", path.c_str());
        return false;
    }
    size_t pos = 12;
    int channels = 0, bits = 0;
    rate = 0;
    while (pos + 8 <= d.size()) {
        uint32_t len = get32(p + pos + 4);
        // A chunk claiming more bytes than remain ends the walk. The subtraction cannot wrap, as
        // the loop condition guarantees pos + 8 bytes.
        if (len > d.size() - pos - 8) break;
        if (std::memcmp(p + pos, "fmt ", 4) == 0 && len >= 16) {
            channels = get16(p + pos + 10);
            rate = static_cast<int>(get32(p + pos + 12));
            bits = get16(p + pos + 22);
        } else if (std::memcmp(p + pos, "data", 4) == 0) {
            // The format chunk has to come before the data, or the frame size is unknown.
            if (channels < 1 || bits != 16) break;
            size_t frames = len / (2u * channels);
            samples.resize(frames);
            for (size_t i = 0; i < frames; ++i)
                samples[i] = static_cast<int16_t>(get16(p + pos + 8 + i * 2 * channels)) / 32767.0f;
            return true;
        }
        // Chunks are padded to an even size, so a length of 5 advances by 14.
        pos += 8 + len + (len & 1);
    }
    eng::LogError("%s: no 16-bit PCM data", path.c_str());
    return false;
}

} // namespace sfx
