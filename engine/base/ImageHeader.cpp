/*
 * Reads width and height from the headers of a PNG or JPEG without decoding pixels. ReadImageSize
 * tries PNG, then JPEG; each reader checks its signature and tests bounds before touching bytes.
 * The outputs mean something only when the result is true.
 */
#include "engine/base/ImageHeader.h"

#include <cstring>

namespace eng {

namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool pngSize(const uint8_t* b, size_t n, int& w, int& h) {
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature, the chunk length, IHDR and both sides.
    if (n < 24 || std::memcmp(b, sig, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    const uint32_t pw = be32(b + 16), ph = be32(b + 20);
    // PNG limits sides to 2^31 - 1.
    if (pw == 0 || ph == 0 || pw > 0x7fffffffu || ph > 0x7fffffffu) return false;
    w = static_cast<int>(pw);
    h = static_cast<int>(ph);
    return true;
}

bool jpegSize(const uint8_t* b, size_t n, int& w, int& h) {
    if (n < 4 || b[0] != 0xff || b[1] != 0xd8) return false;
    size_t i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xff) return false;
        const uint8_t m = b[i + 1];
        if (m == 0xff) {
            ++i; // fill byte
            continue;
        }
        const size_t len = (size_t{b[i + 2]} << 8) | b[i + 3];
        if (len < 2) return false;
        // The three excluded codes sit in the frame-header range but mark other segments.
        const bool sof = m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
        if (sof) {
            if (i + 9 > n) return false;
            // Height comes before width, after one precision byte; 0x01 0xE0 reads as 480.
            h = (b[i + 5] << 8) | b[i + 6];
            w = (b[i + 7] << 8) | b[i + 8];
            return w > 0 && h > 0;
        }
        // len counts its own two bytes but not the marker's: at i = 2, a len of 16 leads to 20.
        i += 2 + len;
    }
    return false;
}

} // namespace

bool ReadImageSize(const uint8_t* data, size_t size, int& width, int& height) {
    if (!data) return false;
    return pngSize(data, size, width, height) || jpegSize(data, size, width, height);
}

} // namespace eng
