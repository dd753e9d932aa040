// What the game reads of the daily challenge from the server, outside input:
// a ticket reply as the real server writes it reads back to the ticket's
// terms; anything short of one is refused whole, never half read.

#include "RankTestServer.h"

#include "DailyChallenge.h"
#include "ranking/DailyChallenge.h"
#include "replay/ReplayVersion.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

// Changes only the first match and returns the text untouched when there is none. A case below
// whose pattern is not in the reply would therefore still parse, and fail its EXPECT_FALSE.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(DailyClient, ATicketReplyReadsBackToItsTermsAndNothingLessIsTaken) {
    rank::TicketSigner signer;
    signer.SetSecret("the daily client tests' secret");
    rank::RunSettings runs;
    runs.signer = &signer;
    runs.frameLimit = 5400;
    rank::WordList words;
    rank::SqliteStore store;
    const std::string dir = ranktest::ScratchDir("dailyclient");
    ASSERT_TRUE(store.Open(dir + "/rank.db"));
    rank::RankServer server(store, words, 0);
    server.SetRuns(runs);
    // Calls the handler directly, without HTTP. The token is issued to device "dev1", the same
    // name it is opened with below.
    const std::string body = server.HandleTicket("mac=dev1", "127.0.0.1").body;

    sDailyTicket t;
    ASSERT_TRUE(ParseDailyTicket(body, t)) << body;
    const int32_t day = rank::UtcDay(static_cast<int64_t>(std::time(nullptr)));
    EXPECT_EQ(t.nDay, day);
    EXPECT_EQ(t.nFrames, 5400u);
    EXPECT_EQ(t.nSimulation, kSimulationVersion);
    EXPECT_EQ(t.nNextDay, rank::DayStart(day + 1));
    EXPECT_EQ(t.nLife, runs.ticketSeconds);
    EXPECT_EQ(t.szToken.size(), rank::TicketSigner::kTokenChars);
    // The whole record is compared byte for byte, so the client has to rebuild exactly the block
    // the server derives from the day.
    const sSaveBlock record = rank::DailyRecord(day);
    EXPECT_EQ(std::memcmp(&t.record, &record, sizeof record), 0);
    rank::RunTicket opened;
    // Opening the token gives the seed the server put in it, which has to be the seed the client
    // read from the plain text.
    ASSERT_EQ(signer.Open(t.szToken, "dev1", std::time(nullptr), opened), rank::TicketSigner::Check::Ok);
    EXPECT_EQ(opened.seed, t.nSeed);

    // Skips the 7 characters of "record " and takes 448 hex digits, 224 bytes at two digits each.
    // The short case drops two digits, one whole byte, so the length check is met and not just an
    // odd digit count.
    const std::string record448 = body.substr(body.find("record ") + 7, 448);
    struct Case {
        const char* what;
        std::string body;
    } refused[] = {
        {"nothing", ""},
        {"no record", Replace(body, "record ", "recrod ")},
        {"a record cut short", Replace(body, "record " + record448, "record " + record448.substr(2))},
        {"a record not hex", Replace(body, "record " + record448, "record " + std::string(448, 'g'))},
        {"a token not hex", Replace(body, "ticket ", "ticket Z")},
        {"a seed past 64 bits", Replace(body, "seed ", "seed 99999999999999999999")},
        {"no life", Replace(body, "expires " + std::to_string(runs.ticketSeconds), "expires 0")},
        {"a day not a number", Replace(body, "day ", "day x")},
        {"no simulation", Replace(body, "simulation ", "simul ")},
    };
    // The 77 set beforehand shows whether a parser that fails late has already written into the
    // caller's ticket.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        sDailyTicket kept;
        kept.nSeed = 77;
        EXPECT_FALSE(ParseDailyTicket(c.body, kept));
        EXPECT_EQ(kept.nSeed, 77u) << "nothing of a refused reply is taken";
    }
    std::filesystem::remove_all(dir);
}

TEST(DailyClient, ListsReadAsTheServerWritesThem) {
    // Places 1 and 5 leave a gap on purpose: num has to come from the text, not from the row's
    // position.
    std::vector<rank::RankEntry> today(2), yesterday(1);
    today[0] = {1, 2, 7000, 0, "Bob", "d2"};
    today[1] = {5, 1, 300, 0, "小明", "d1"};
    yesterday[0] = {1, 0, 9000, 0, "Cy", "d3"};
    sDailyLists lists;
    ASSERT_TRUE(ParseDailyLists(rank::FormatDailyLists(20000, today, yesterday), lists));
    EXPECT_TRUE(lists.bHave);
    EXPECT_EQ(lists.nDay, 20000);
    EXPECT_EQ(lists.nNextDay, rank::DayStart(20001));
    ASSERT_EQ(lists.nToday, 2);
    EXPECT_STREQ(lists.today[1].userName, "小明");
    EXPECT_EQ(lists.today[1].num, 5);
    ASSERT_EQ(lists.nYesterday, 1);
    EXPECT_EQ(lists.yesterday[0].score, 9000);
    // Parses into the lists just filled, so the count of 2 has to fall back to 0.
    ASSERT_TRUE(ParseDailyLists(rank::FormatDailyLists(20000, {}, {}), lists));
    EXPECT_EQ(lists.nToday, 0);
    // The empty reply has no lines at all, the second lacks its yesterday line, and the third
    // lacks day and next.
    for (const char* bad : {"", "day 1\nnext 2\ntoday \n", "today {s[A]e}1,2,3;\nyesterday \n"})
        EXPECT_FALSE(ParseDailyLists(bad, lists)) << bad;
}

} // namespace
