/*
 * Converts between UTF-8 bytes and code points and shortens strings without splitting a character.
 * Validation and decoding both step through the string with decodeOne, which reports a bad
 * sequence as length 0; isValid stops there, while decode substitutes a replacement and goes on.
 * Truncating and deleting look only at the top two bits of each byte, so they never decode.
 */
#include "engine/base/Utf8.h"

namespace eng::utf8 {

namespace {
// Decodes one code point at s[i]; returns its byte length, or 0 when malformed.
size_t decodeOne(std::string_view s, size_t i, char32_t& out) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    size_t n;
    char32_t cp;
    if (c < 0x80) {
        out = c;
        return 1;
    } else if ((c & 0xe0) == 0xc0) {
        n = 2;
        cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
        n = 3;
        cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
        n = 4;
        cp = c & 0x07;
    } else {
        // A continuation byte (0x80 to 0xbf) cannot start a sequence, nor can 0xf8 and above.
        return 0;
    }
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: e2 82 ac starts as 2, becomes 0x82, then 0x20ac.
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    // Smallest value that needs n bytes, indexed by n. It rejects overlong forms: c0 af would give
    // 0x2f, which is below 0x80 and belongs in one byte.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    out = cp;
    return n;
}
} // namespace

bool isValid(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t n = decodeOne(s, i, cp);
        if (!n) return false;
        i += n;
    }
    return true;
}

std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t n = decodeOne(s, i, cp);
        if (!n) {
            out.push_back(0xfffd);
            // Moves on one byte only, so a good character after a broken one survives: e2 82 41
            // gives U+FFFD, U+FFFD, 'A'.
            ++i;
        } else {
            out.push_back(cp);
            i += n;
        }
    }
    return out;
}

std::string encode(char32_t cp) {
    std::string o;
    if (cp < 0x80) {
        o += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 becomes c3 a9: the top bits 3 go into the lead byte, the low six bits 0x29 into
        // the next.
        o += static_cast<char>(0xc0 | (cp >> 6));
        o += static_cast<char>(0x80 | (cp & 0x3f));
    } else if (cp < 0x10000) {
        o += static_cast<char>(0xe0 | (cp >> 12));
        o += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        o += static_cast<char>(0x80 | (cp & 0x3f));
    } else {
        o += static_cast<char>(0xf0 | (cp >> 18));
        o += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        o += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        o += static_cast<char>(0x80 | (cp & 0x3f));
    }
    return o;
}

std::string encode(const std::vector<char32_t>& cps) {
    std::string o;
    for (char32_t c : cps)
        o += encode(c);
    return o;
}

size_t length(std::string_view s) {
    return decode(s).size();
}

std::string_view truncateBytes(std::string_view s, size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    // s[cut] is the first byte left out, and it exists because s is longer than maxBytes. For 61
    // c3 a9 with a limit of 2, s[2] is a continuation byte, so the cut moves to 1.
    size_t cut = maxBytes;
    // Step back over continuation bytes so the cut lands on a code point boundary.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xc0) == 0x80)
        --cut;
    return s.substr(0, cut);
}

void popBack(std::string& s) {
    if (s.empty()) return;
    size_t i = s.size() - 1;
    // Finds the lead byte of the last character; stops at index 0 even if the string holds nothing
    // but continuation bytes.
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xc0) == 0x80)
        --i;
    s.erase(i);
}

} // namespace eng::utf8
