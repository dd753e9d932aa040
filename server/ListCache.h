#pragma once
// The JSON list answer, with the formatted top of the ladder kept between answers:
// every device's list starts with the same top entries, and formatting them was a
// good part of answering. Checked against the entries each time, so a changed
// ladder is simply formatted anew; one per thread, so no lock is taken.

#include "RankStore.h"

#include <string>
#include <vector>

namespace rank {

class ListCache {
public:
    // FormatJsonList(entries) (RankServer.h), the first `top` entries from the kept text
    // when they are the ones it was made from.
    std::string Json(const std::vector<RankEntry>& entries, size_t top);

    // The answers that reused the kept top, for tests.
    uint64_t Reused() const { return m_nReused; }

private:
    std::vector<RankEntry> m_top; // what m_text was made from
    std::string m_text;           // "[" and those entries, comma-separated
    uint64_t m_nReused = 0;
};

// Appends one entry of the JSON list (no separator).
void AppendJsonEntry(std::string& out, const RankEntry& e);

} // namespace rank
