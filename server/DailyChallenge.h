#pragma once
// The daily challenge: what every verified run starts from. The server, not the
// game, chooses it: for each UTC day one standard record (a fixed mid-game
// loadout, the tutorial over, no name and no device id), the same for every
// player; each ticket adds a seed of its own. A verified score is then a run of
// the day's challenge whose inputs reach that score, nothing the client chose.

#include "game/record/SaveBlock.h"

#include <cstdint>

namespace rank {

constexpr int64_t kDaySeconds = 24 * 3600;

// The UTC day of a moment (seconds since the epoch): days since 1970-01-01.
int32_t UtcDay(int64_t seconds);
// When a UTC day starts, in seconds since the epoch.
int64_t DayStart(int32_t day);

// The day's standard record. The hero and the weapon take turns by the day; the
// rest is one loadout: levels 1 to 16 won with three stars, hero and weapon at
// level 15, every partner at 8, the first two skills of each rank reached, a
// few items.
// The record's daily-reward date is the day's (year - 1900) * 10000 + month * 100
// + day, so no two days' records are alike.
sSaveBlock DailyRecord(int32_t day);

// What a ticket binds its run to besides its seed.
struct DailyTerms {
    int32_t day = 0;
    uint32_t frameLimit = 0; // the game ends the run here
    uint32_t simulation = 0; // the simulation version the day is played on
    sSaveBlock record{};
};
DailyTerms TermsFor(int32_t day, uint32_t frameLimit);

} // namespace rank
