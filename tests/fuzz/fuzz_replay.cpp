// The replay parser, the largest input the ranking server takes from outside
// (an upload is parsed before anything else looks at it): any bytes parse
// within bounds or are refused with a reason, and what parses encodes to a
// replay that parses to the same header and events. Each input is tried as it
// is and with its header's versions made this build's, so the seeds (cut from
// replays/) keep reaching the events after a version moves on.

#include "FuzzCommon.h"

#include "replay/ReplayFile.h"
#include "replay/ReplayVersion.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool SameEvent(const sReplayEvent& a, const sReplayEvent& b) {
    return a.frame == b.frame && a.kind == b.kind && a.id == b.id && std::memcmp(&a.x, &b.x, sizeof a.x) == 0 &&
           std::memcmp(&a.y, &b.y, sizeof a.y) == 0 && a.text == b.text && a.hash == b.hash;
}

// The bytes with this build's game and simulation versions in their header,
// or empty when they do not reach that far.
std::vector<uint8_t> WithCurrentVersions(const uint8_t* data, size_t size) {
    const size_t fixed = sizeof CReplayFile::kMagic + 2 + 1;
    if (size < fixed || size < fixed + data[fixed - 1] + 4) return {};
    const std::string version = ReplayGameVersion();
    std::vector<uint8_t> out(data, data + fixed - 1);
    out.push_back(static_cast<uint8_t>(version.size()));
    out.insert(out.end(), version.begin(), version.end());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(kSimulationVersion >> (8 * i)));
    out.insert(out.end(), data + fixed + data[fixed - 1] + 4, data + size);
    return out;
}

void Check(const uint8_t* data, size_t size) {
    sReplayHeader h;
    std::vector<sReplayEvent> events;
    std::string error;
    if (!CReplayFile::Parse(data, size, "fuzz", h, events, error)) {
        if (error.empty()) std::abort(); // a refusal always says why
        return;
    }
    if (h.level < 0 || h.level > 32 || h.gameVersion.size() > CReplayFile::kMaxVersionText) std::abort();
    for (size_t i = 0; i < events.size(); ++i) {
        const sReplayEvent& e = events[i];
        if (e.text.size() > CReplayFile::kMaxText || !std::isfinite(e.x) || !std::isfinite(e.y)) std::abort();
        if (i > 0 && events[i - 1].frame > e.frame) std::abort(); // in frame order
    }
    std::vector<uint8_t> again = CReplayFile::EncodeHeader(h);
    for (const sReplayEvent& e : events) {
        std::vector<uint8_t> b = CReplayFile::EncodeEvent(e);
        again.insert(again.end(), b.begin(), b.end());
    }
    sReplayHeader h2;
    std::vector<sReplayEvent> events2;
    if (!CReplayFile::Parse(again.data(), again.size(), "again", h2, events2, error)) std::abort();
    if (h2.level != h.level || h2.seed != h.seed || h2.gameVersion != h.gameVersion ||
        std::memcmp(h2.record, h.record, sizeof h.record) != 0 || events2.size() != events.size())
        std::abort();
    for (size_t i = 0; i < events.size(); ++i)
        if (!SameEvent(events[i], events2[i])) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDir();
    Check(data, size);
    std::vector<uint8_t> current = WithCurrentVersions(data, size);
    if (!current.empty()) Check(current.data(), current.size());
    return 0;
}
