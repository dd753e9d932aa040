/*
 * Turns leaderboard lists from outside, as delimited text or as JSON, into an array of 21 fixed
 * entries. Both parsers clear the array first, fill it from the front and return how many entries
 * are filled, so callers read only that many. They share CopyRankName for names, while each format
 * has its own saturating number helper. Nothing is kept between calls.
 */
#include "ranking/RankList.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/json/JsonDoc.h"

#include <climits>
#include <cstring>

namespace {
// Leading decimal digits, 0 when there are none, saturated at INT_MAX.
int ParseNum(std::string_view s) {
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v stays far below the long long limit however long the
        // digit run is. "12a" gives 12, and "-5" gives 0 because the sign already ends the loop.
        if (v > INT_MAX) return INT_MAX;
    }
    return static_cast<int>(v);
}

// A JSON number as an int: truncated toward zero and saturated; 0 for anything else.
int JsonInt(const eng::JsonValue& obj, const char* key) {
    const rapidjson::Value* v = obj.member(key).raw();
    if (!v || !v->IsNumber()) return 0;
    if (v->IsInt()) return v->GetInt();
    double d = v->GetDouble();
    // The range is tested before the cast, since casting a double outside int's range is
    // undefined; 1e10 becomes INT_MAX, 12.9 becomes 12.
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}
} // namespace

void CopyRankName(char (&out)[32], std::string_view text) {
    std::memset(out, 0, sizeof out);
    std::string_view cut = eng::utf8::truncateBytes(text, kRankNameBytes);
    // Keep the valid part only: a hostile list must not hand the labels broken text.
    size_t n = 0;
    while (n < cut.size()) {
        unsigned char c = static_cast<unsigned char>(cut[n]);
        // The lead byte gives the character's length: 0x41 is 1, 0xC3 is 2, 0xE4 is 3, 0xF0 is 4.
        // A stray continuation byte such as 0x80 gives 0 and ends the name there.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || n + len > cut.size() || c < 0x20 || c == 0x7f ||
            !eng::utf8::isValid(cut.substr(n, len)))
            break;
        n += len;
    }
    std::memcpy(out, cut.data(), n);
}

int ParseRankText(std::string_view text, sMunePaiHang (&out)[kRankEntries]) {
    if (text.size() > kMaxRankText) text = text.substr(0, kMaxRankText);
    std::memset(out, 0, sizeof out);
    // Past the end every byte reads as 0, so the two look-ahead bytes stay inside.
    auto at = [&](size_t k) -> char { return k < text.size() ? text[k] : '\0'; };
    int i = 0;
    int state = 0;
    size_t mark = 0;
    for (size_t k = 0; k < text.size() && i < kRankEntries; ++k) {
        char c = at(k), c1 = at(k + 1), c2 = at(k + 2);
        // Two zero bytes in a row, or one as the last byte, end the text.
        if (c == 0 && c1 == 0) break;
        auto field = [&] { return text.substr(mark, k - mark); };
        switch (state) {
        case 0:
            // For "{s[Ann]e}3,1200,2;" mark is 3 at the opener and the closer is met at k = 6, so
            // the name is "Ann"; mark then moves to 9, where the first number begins.
            if (c == '{' && c1 == 's' && c2 == '[') {
                mark = k + 3;
            } else if (c == ']' && c1 == 'e' && c2 == '}') {
                CopyRankName(out[i].userName, mark <= k ? field() : std::string_view());
                mark = k + 3;
                state = 1;
            }
            break;
        case 1:
            if (c == ',') {
                out[i].num = ParseNum(field());
                mark = k + 1;
                state = 2;
            }
            break;
        case 2:
            if (c == ',') {
                out[i].score = ParseNum(field());
                mark = k + 1;
                state = 3;
            }
            break;
        default:
            if (c == ';') {
                out[i].face = ParseNum(field());
                mark = k + 1;
                // Only the ';' completes an entry. userId keeps the 0 from the clearing, as this
                // format carries none.
                ++i;
                state = 0;
            }
            break;
        }
    }
    // A record cut short keeps what it had read, but is not counted.
    if (i < kRankEntries) std::memset(&out[i], 0, sizeof out[i]);
    return i;
}

int ParseRankJson(const std::string& json, sMunePaiHang (&out)[kRankEntries]) {
    std::memset(out, 0, sizeof out);
    int count = 0;
    eng::JsonDoc doc = eng::JsonDoc::parse(json, "ranking list");
    eng::JsonValue root = doc.root();
    size_t n = root.isArray() ? root.childCount() : 0;
    if (doc.isValid() && !root.isArray()) eng::LogWarning("ranking list: not a JSON array, ignored");
    for (size_t k = 0; k < n && count < kRankEntries; ++k) {
        eng::JsonValue e = root.childAt(k);
        // Skipped without advancing count, so the filled entries stay contiguous.
        if (!e.isObject()) continue;
        sMunePaiHang& p = out[count];
        p.num = JsonInt(e, "num");
        p.face = JsonInt(e, "face");
        p.score = JsonInt(e, "score");
        p.userId = JsonInt(e, "userId");
        CopyRankName(p.userName, e.member("userName").isString() ? e.getString("userName") : std::string());
        eng::Log("nRanking:%d, nPicPos:%d, nScore:%d, cgName:%s, ", p.num, p.face, p.score, p.userName);
        ++count;
    }
    return count;
}
