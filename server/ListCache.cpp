/*
 * Builds the JSON text of a list by copying a kept opening part, rebuilt when the leading entries
 * differ in a shown field, and formatting the rest afresh on each call.
 */
#include "ListCache.h"

#include "engine/json/JsonQuote.h"

#include <algorithm>
#include <cstdio>

namespace rank {

void AppendJsonEntry(std::string& out, const RankEntry& e) {
    char buf[96];
    // Four ints of at most 11 characters and 46 fixed ones fit in the 96 bytes.
    std::snprintf(buf, sizeof buf, "{\"num\":%d,\"face\":%d,\"score\":%d,\"userId\":%d,\"userName\":", e.num, e.face,
                  e.score, e.userId);
    out += buf;
    out += eng::JsonQuote(e.userName);
    out += '}';
}

namespace {
// Everything the JSON shows of an entry.
bool SameShown(const RankEntry& a, const RankEntry& b) {
    return a.num == b.num && a.face == b.face && a.score == b.score && a.userId == b.userId &&
           a.userName == b.userName;
}
} // namespace

std::string ListCache::Json(const std::vector<RankEntry>& entries, size_t top) {
    top = std::min(top, entries.size());
    // With top 0 nothing counts as kept: an untouched cache has an empty m_text, and reusing it
    // would lose the opening bracket.
    const bool kept = top > 0 && m_top.size() == top &&
                      std::equal(m_top.begin(), m_top.end(), entries.begin(), SameShown);
    if (kept) {
        ++m_nReused;
    } else {
        m_top.assign(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(top));
        m_text.clear();
        m_text += '[';
        for (size_t i = 0; i < top; ++i) {
            if (i) m_text += ',';
            AppendJsonEntry(m_text, entries[i]);
        }
    }
    std::string out(m_text);
    for (size_t i = top; i < entries.size(); ++i) {
        if (i) out += ',';
        AppendJsonEntry(out, entries[i]);
    }
    out += ']';
    return out;
}

} // namespace rank
