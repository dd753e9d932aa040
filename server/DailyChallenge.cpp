/*
 * Works out the terms of a day's challenge from nothing but the day number and a frame limit, so
 * two calls for one day give the same record. TermsFor wraps DailyRecord, which fills a zeroed
 * save block, picks hero and gun by remainder and stamps the date through CivilDate. UtcDay and
 * DayStart convert between seconds and days.
 */
#include "DailyChallenge.h"

#include "game/replay/ReplayVersion.h"

#include <cstring>

namespace rank {

namespace {
constexpr int kHeroes = 5;
constexpr int kGuns = 7;
constexpr int kLevelsWon = 16;
constexpr uint8_t kHeroLevel = 15;
constexpr uint8_t kGunLevel = 15;
constexpr uint8_t kPartnerLevel = 8;
// 16 levels at three stars: 48 stars, rank 7 (the eighth).
constexpr int kRank = 7;
constexpr uint8_t kTeachOver = 27;

// Days since 1970-01-01 to the civil date (the proleptic Gregorian calendar).
void CivilDate(int32_t days, int& year, int& month, int& day) {
    // Counts from 0000-03-01, so a leap day falls at the end of the counted year. Day 0 gives z
    // 719468, era 4, doe 135080, yoe 369, doy 306 and mp 10, hence 1970-01-01.
    int64_t z = static_cast<int64_t>(days) + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int Mod(int64_t a, int b) {
    // The remainder takes the sign of a: -1 % 5 is -1, moved up to 4, so days before 1970 still
    // index in range.
    int r = static_cast<int>(a % b);
    return r < 0 ? r + b : r;
}
} // namespace

int32_t UtcDay(int64_t seconds) {
    int64_t d = seconds / kDaySeconds;
    // Division truncates toward zero: second -1 has to land on day -1, while -86400 divides evenly
    // and needs no step.
    if (seconds < 0 && d * kDaySeconds != seconds) --d;
    return static_cast<int32_t>(d);
}

int64_t DayStart(int32_t day) {
    return static_cast<int64_t>(day) * kDaySeconds;
}

sSaveBlock DailyRecord(int32_t day) {
    sSaveBlock b;
    std::memset(&b, 0, sizeof b);
    const int hero = Mod(day, kHeroes);
    const int gun = Mod(day, kGuns);
    b.cRoleChoose = static_cast<uint8_t>(hero);
    b.cGunChoose = static_cast<uint8_t>(gun);
    // The first hero and the pistol come with every record.
    b.cRoleLevel[0] = 1;
    b.cGunLevel[0] = 1;
    // Written after the level 1 entries, so when hero or gun is 0 the 15 stands.
    b.cRoleLevel[hero] = kHeroLevel;
    b.cGunLevel[gun] = kGunLevel;
    for (uint8_t& level : b.cNpcLevel)
        level = kPartnerLevel;
    for (int i = 0; i < kLevelsWon; ++i)
        b.cLevelState[i] = 4;
    b.cLevelState[kLevelsWon] = 1;
    b.nRank = kRank;
    // Every rank has its first two slots.
    for (int r = 0; r <= kRank; ++r)
        for (int s = 0; s < 2; ++s)
            b.cSkillHave[3 * r + s] = 1;
    b.nItem[0] = 1; // revive
    b.nItem[1] = 3; // invincibility
    b.nItem[2] = 3; // first aid
    b.nItem[3] = 2; // bomb
    b.cTeachStep = kTeachOver;
    b.cTeachOther = 1;
    int y = 0, m = 0, d = 0;
    CivilDate(day, y, m, d);
    // Day 0 gives 700101.
    b.nDayDate = (y - 1900) * 10000 + m * 100 + d;
    return b;
}

DailyTerms TermsFor(int32_t day, uint32_t frameLimit) {
    DailyTerms t;
    t.day = day;
    t.frameLimit = frameLimit;
    t.simulation = kSimulationVersion;
    t.record = DailyRecord(day);
    return t;
}

} // namespace rank
