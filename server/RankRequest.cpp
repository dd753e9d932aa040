/*
 * Turns raw query strings into checked request values. A request parser first has SplitQuery cut
 * the query up, decode it and match it against a fixed table of keys, then tests the values in
 * turn and stops at the first bad one, leaving the reason in error. The output structs are filled
 * as the checks pass, so they count only when the parser returns true. Names also go through
 * CheckName, which needs a WordList filled beforehand.
 */
#include "RankRequest.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>

namespace rank {

namespace {
// Caps a mac, a name and a forbidden word alike. The error texts spell the number out, so they
// have to change with it.
constexpr size_t kMaxField = 31;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseBounded(const std::string& text, int lo, int hi, int& out) {
    // Ten digits are enough for 2147483647 and cannot overflow v. Signs and spaces fail the digit
    // test, so "-1" and "+5" are refused, and out stays untouched on failure.
    if (text.empty() || text.size() > 10) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    long long v = 0;
    auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    if (res.ec != std::errc() || v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}

bool ValidMac(const std::string& mac) {
    if (mac.empty() || mac.size() > kMaxField) return false;
    for (unsigned char c : mac) {
        bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ':' ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}
} // namespace

bool WordList::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        eng::LogError("forbidden words: cannot read %s", path.c_str());
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    SetText(text);
    return true;
}

void WordList::SetText(std::string_view text) {
    m_words.clear();
    size_t p = 0;
    while (p < text.size()) {
        size_t end = text.find(';', p);
        if (end == std::string_view::npos) end = text.size();
        // A run of 40 bytes gives a word of 31, drops the 32nd byte and leaves the last 8 as a
        // second word. For a word that fits, the dropped byte is the separator.
        size_t len = std::min(end - p, kMaxField);
        // An empty word, as between two separators in a row, would be found in every name and
        // refuse them all.
        if (len > 0) m_words.emplace_back(text.substr(p, len));
        // Same walk as the game's check: the next word starts one byte past this
        // one, so both sides refuse the same names.
        p += len + 1;
    }
}

bool WordList::Matches(std::string_view name) const {
    for (const std::string& w : m_words)
        if (name.find(w) != std::string_view::npos) return true;
    return false;
}

std::string CheckName(std::string_view name, const WordList& words) {
    if (name.empty() || name.size() > kMaxField) return "name must be 1 to 31 bytes";
    if (!eng::utf8::isValid(name)) return "name is not valid UTF-8";
    // Unsigned, because the bytes of multi-byte characters are 0x80 and up and would compare as
    // negative, so below 0x20, where char is signed.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f) return "name holds a control byte";
    // FormatTextList writes the name unescaped between these two marks, so a name holding one
    // would shift the fields for whoever reads the list.
    if (name.find("{s[") != std::string_view::npos || name.find("]e}") != std::string_view::npos)
        return "name holds a list mark";
    if (words.Matches(name)) return "name holds a forbidden word";
    return "";
}

bool PercentDecode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '%') {
            // Both digits must be there: in "%41" i + 2 is 2, the last index, while "%4" is
            // refused. Decoding is done once, so "%2541" gives "%41".
            if (i + 2 >= in.size()) return false;
            int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            out.push_back(static_cast<char>(hi * 16 + lo));
            i += 2;
        } else if (c == '+') {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return true;
}

namespace {
// Splits a raw query into the values of `keys`; false with the reason for a
// malformed, unknown or repeated parameter.
template <size_t N>
bool SplitQuery(std::string_view query, const char* const (&keys)[N], std::string (&values)[N], bool (&seen)[N],
                std::string& error) {
    size_t p = 0;
    // Running up to p == size makes a trailing '&' yield one more, empty part, which is refused as
    // malformed. An empty query skips the loop and leaves seen all false for the caller to judge.
    while (p <= query.size() && !query.empty()) {
        size_t end = query.find('&', p);
        if (end == std::string_view::npos) end = query.size();
        std::string_view part = query.substr(p, end - p);
        // Cut at '&' and '=' before decoding, so an escaped %26 or %3D can stand inside a value.
        size_t eq = part.find('=');
        std::string key, value;
        if (eq == std::string_view::npos || !PercentDecode(part.substr(0, eq), key) ||
            !PercentDecode(part.substr(eq + 1), value)) {
            error = "malformed parameter";
            return false;
        }
        int k = -1;
        for (size_t i = 0; i < N; ++i)
            if (key == keys[i]) k = static_cast<int>(i);
        if (k < 0) {
            error = "unknown parameter";
            return false;
        }
        if (seen[k]) {
            error = "repeated parameter " + key;
            return false;
        }
        seen[k] = true;
        values[k] = std::move(value);
        p = end + 1;
    }
    return true;
}

constexpr const char* kMacError = "mac must be 1 to 31 of [0-9A-Za-z:._-]";
} // namespace

bool ParseRankRequest(std::string_view query, const WordList& words, RankRequest& out, std::string& error) {
    out = RankRequest();
    // type, mac, name, face, score
    static constexpr const char* kKeys[] = {"type", "mac", "name", "face", "score"};
    // The indexes below follow the order of kKeys, so a key cannot be moved or inserted there
    // alone.
    std::string values[5];
    bool seen[5] = {};
    if (!SplitQuery(query, kKeys, values, seen, error)) return false;
    if (!seen[0] || !ParseBounded(values[0], 1, 2, out.type)) {
        error = "type must be 1 or 2";
        return false;
    }
    if (!seen[1] || !ValidMac(values[1])) {
        error = kMacError;
        return false;
    }
    out.mac = values[1];
    if (out.type == 1) {
        // Tests seen, not the values, so even an empty "name=" is refused in a list request.
        if (seen[2] || seen[3] || seen[4]) {
            error = "a list request takes only type and mac";
            return false;
        }
        return true;
    }
    if (!seen[2]) {
        error = "name missing";
        return false;
    }
    // An empty answer means the name passed, which also leaves error empty on success.
    error = CheckName(values[2], words);
    if (!error.empty()) return false;
    out.name = values[2];
    if (!seen[3] || !ParseBounded(values[3], 0, 4, out.face)) {
        error = "face must be 0 to 4";
        return false;
    }
    if (!seen[4] || !ParseBounded(values[4], 0, INT_MAX, out.score)) {
        error = "score must be 0 to 2147483647";
        return false;
    }
    return true;
}

bool ParseTicketRequest(std::string_view query, std::string& mac, std::string& error) {
    static constexpr const char* kKeys[] = {"mac"};
    std::string values[1];
    bool seen[1] = {};
    if (!SplitQuery(query, kKeys, values, seen, error)) return false;
    if (!seen[0] || !ValidMac(values[0])) {
        error = kMacError;
        return false;
    }
    mac = values[0];
    return true;
}

bool ParseRunRequest(std::string_view query, const WordList& words, RunRequest& out, std::string& error) {
    out = RunRequest();
    static constexpr const char* kKeys[] = {"mac", "name", "face", "score", "ticket", "auto", "frames"};
    std::string values[7];
    bool seen[7] = {};
    if (!SplitQuery(query, kKeys, values, seen, error)) return false;
    if (!seen[0] || !ValidMac(values[0])) {
        error = kMacError;
        return false;
    }
    out.mac = values[0];
    if (!seen[1]) {
        error = "name missing";
        return false;
    }
    error = CheckName(values[1], words);
    if (!error.empty()) return false;
    out.name = values[1];
    if (!seen[2] || !ParseBounded(values[2], 0, 4, out.face)) {
        error = "face must be 0 to 4";
        return false;
    }
    if (!seen[3] || !ParseBounded(values[3], 0, INT_MAX, out.score)) {
        error = "score must be 0 to 2147483647";
        return false;
    }
    // Only the length is checked here; HandleRun finds out whether the ticket is genuine.
    if (!seen[4] || values[4].empty() || values[4].size() > kMaxTicketText) {
        error = "ticket missing";
        return false;
    }
    out.ticket = values[4];
    int autoplayed = 0;
    if (seen[5] && !ParseBounded(values[5], 0, 1, autoplayed)) {
        error = "auto must be 0 or 1";
        return false;
    }
    out.autoplayed = autoplayed == 1;
    // When left out, frames keeps its -1 and HandleRun skips its early check of the run's length.
    if (seen[6] && !ParseBounded(values[6], 0, INT_MAX, out.frames)) {
        error = "frames must be 0 to 2147483647";
        return false;
    }
    return true;
}

} // namespace rank
