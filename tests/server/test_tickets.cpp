// Run tickets and the run endpoint's own checks, over each store, with a
// verifier that answers what the test tells it (the real one has its own tests):
// signatures, devices, expiry, single use, the size limit, a full verifier; the
// daily challenge's terms a ticket carries, its lists, its bounds.

#include "RankTestServer.h"
#include "ScriptedVerifier.h"
#include "game/replay/ReplayVersion.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <cstdio>
#include <string>

using ranktest::StoreKind;
using ranktest::TestServer;

namespace {

// Checks run tickets from issue to use: what a signed ticket holds, what a server does with a
// ticket, a run and a day's list, and how the stores keep daily scores. The server tests issue a
// ticket over HTTP, parse it, post a run with it, then read the store directly to see what was
// kept. A scripted verifier supplies the outcome, so no replay is played. Time comes from this one
// clock, which tests move and which keeps its value for later tests in the same process; they
// therefore work out the day from it instead of assuming one. The closing tests use the SQLite
// store without a server.
std::atomic<int64_t> s_now{1'800'000'000};
// Handed to the server as its clock through m_runs.now, so setting s_now changes the time the
// server sees. The start value falls 28800 s into day 20833, well away from either midnight.
int64_t TestNow() {
    return s_now.load();
}

using ranktest::ScriptedVerifier;

// The fields of one /ticket answer. An empty token means the answer did not parse; the other
// numbers may then be partly filled, so the token is the one to test.
struct Ticket {
    std::string token;
    uint64_t seed = 0;
    int expires = 0;
    int day = 0;
    unsigned frames = 0, simulation = 0;
    long long next = 0;
    std::string record; // hex
};

Ticket ReadTicket(const std::string& body) {
    Ticket t;
    // Each buffer is one larger than its width in the format below, leaving room for the
    // terminator. A record of more than 499 hex digits would be cut there without sscanf failing,
    // so these sizes have to grow with sSaveBlock.
    char token[1100] = {}, record[500] = {};
    unsigned long long seed = 0;
    if (std::sscanf(body.c_str(), "ticket %1099s seed %llu expires %d day %d frames %u simulation %u next %lld record %499s",
                    token, &seed, &t.expires, &t.day, &t.frames, &t.simulation, &t.next, record) == 8) {
        t.token = token;
        t.seed = seed;
        t.record = record;
    }
    return t;
}

// Writes the block's bytes in memory order as two lower-case digits each, to compare with the
// record text in a ticket answer. A byte of 10 becomes "0a".
std::string Hex(const sSaveBlock& b) {
    std::string out;
    char buf[3];
    for (size_t i = 0; i < sizeof b; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", reinterpret_cast<const uint8_t*>(&b)[i]);
        out += buf;
    }
    return out;
}

// Joins the values without URL escaping, so callers must pass text that needs none. The fixed face
// of 1 is the last number of each entry in the daily lists expected below.
std::string RunQuery(const std::string& mac, const std::string& name, int score, const std::string& ticket) {
    return "/run?mac=" + mac + "&name=" + name + "&face=1&score=" + std::to_string(score) + "&ticket=" + ticket;
}

// Each TEST_P runs once per store kind. The settings point at this fixture's signer and verifier,
// and tests change limits in m_runs before they build the TestServer that takes its address.
class TicketTest : public ::testing::TestWithParam<StoreKind> {
protected:
    // The small limits are what the refusal cases lean on: a ticket is dead 601 s after issue, and
    // a body of 1001 bytes is over size.
    TicketTest() {
        m_signer.SetSecret("a secret for the tests only");
        m_runs.signer = &m_signer;
        m_runs.verifier = &m_verifier;
        m_runs.ticketSeconds = 600;
        m_runs.maxReplayBytes = 1000;
        m_runs.now = TestNow;
    }
    Ticket Issue(TestServer& srv, const std::string& mac) {
        auto r = srv.GetPath("/ticket?mac=" + mac);
        EXPECT_EQ(r.status, 200);
        return ReadTicket(r.body);
    }
    // Reads the game's own list, not the daily one. "nobody" has no score, so no row for the
    // caller's own place is added to the top 100.
    std::string Listed(rank::RankStore& store) {
        std::vector<rank::RankEntry> list;
        EXPECT_TRUE(store.List("nobody", 100, list));
        return rank::FormatJsonList(list);
    }
    std::string Daily(rank::RankStore& store, int32_t day, const std::string& mac = "nobody") {
        std::vector<rank::RankEntry> list;
        EXPECT_TRUE(store.ListDaily(day, mac, 100, list));
        return rank::FormatTextList(list);
    }
    // Follows the test clock, so a test that crosses midnight saves the value first when it still
    // needs the earlier day.
    static int32_t Today() { return rank::UtcDay(s_now.load()); }
    rank::TicketSigner m_signer;
    ScriptedVerifier m_verifier;
    rank::RunSettings m_runs;
};

TEST(TicketSigner, OpensOnlyItsOwnTicketsForTheirDeviceInTime) {
    rank::TicketSigner signer, other;
    signer.SetSecret("the server's own secret");
    other.SetSecret("some other server's secret");
    const rank::DailyTerms terms = rank::TermsFor(20000, 3600);
    std::string token, foreign;
    rank::RunTicket issued = signer.Issue("dev1", 1000, 60, terms, token);
    // Same device, time, life and terms as the ticket above, but another secret, so this token is
    // well formed and can be refused only for its signature.
    other.Issue("dev1", 1000, 60, terms, foreign);
    ASSERT_EQ(token.size(), rank::TicketSigner::kTokenChars);
    // Changes one digit to a different valid hex digit, so the token keeps its length and form and
    // has to fail on the signature, not as malformed. Two digits make a byte: flip(2 * 49) alters
    // the high half of byte 49.
    auto flip = [&](size_t at) {
        std::string t = token;
        t[at] = t[at] == '0' ? '1' : '0';
        return t;
    };
    using C = rank::TicketSigner::Check;
    // The ticket is issued at 1000 for 60 s, so 1059 is its last good second and 1060 is already
    // expired. The cut token loses one whole byte, while the two bad-digit tokens keep the full
    // length, so length and alphabet are tested apart.
    struct Case {
        const char* what;
        std::string token, mac;
        int64_t now;
        C expect;
    } cases[] = {
        {"good", token, "dev1", 1059, C::Ok},
        {"at its expiry", token, "dev1", 1060, C::Expired},
        {"another device", token, "dev2", 1010, C::OtherDevice},
        {"a changed seed", flip(40), "dev1", 1010, C::BadSignature},
        {"a changed day", flip(2 * 49), "dev1", 1010, C::BadSignature},
        {"a changed frame limit", flip(2 * 53), "dev1", 1010, C::BadSignature},
        {"a changed record", flip(2 * (61 + 51)), "dev1", 1010, C::BadSignature},
        {"another server's", foreign, "dev1", 1010, C::BadSignature},
        {"cut short", token.substr(2), "dev1", 1010, C::Malformed},
        {"not hex", std::string(token.size(), 'z'), "dev1", 1010, C::Malformed},
        {"upper-case hex", std::string(token.size(), 'A'), "dev1", 1010, C::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rank::RunTicket opened;
        EXPECT_EQ(signer.Open(c.token, c.mac, c.now, opened), c.expect);
        if (c.expect == C::Ok) {
            EXPECT_EQ(opened.seed, issued.seed);
            EXPECT_EQ(opened.IdText(), issued.IdText());
            EXPECT_EQ(opened.terms.day, 20000);
            EXPECT_EQ(opened.terms.frameLimit, 3600u);
            EXPECT_EQ(opened.terms.simulation, kSimulationVersion);
            // Compares the whole block as bytes, so the record must come back from the token
            // exactly, not just in the fields named above.
            EXPECT_EQ(std::memcmp(&opened.terms.record, &terms.record, sizeof terms.record), 0);
        }
    }
    // Two tickets never share an id or a seed, on one day or two.
    std::string second, nextDay;
    // Every argument matches the first Issue, so an id or seed worked out from the arguments alone
    // would repeat here and fail.
    rank::RunTicket again = signer.Issue("dev1", 1000, 60, terms, second);
    rank::RunTicket later = signer.Issue("dev1", 1000, 60, rank::TermsFor(20001, 3600), nextDay);
    EXPECT_NE(again.IdText(), issued.IdText());
    EXPECT_NE(again.seed, issued.seed);
    EXPECT_NE(later.seed, issued.seed);
    EXPECT_NE(later.seed, again.seed);
}

TEST(DailyChallenge, OneRecordADayTheSameForEveryoneWithItsTutorialOver) {
    // The date packs (year - 1900) * 10000 + month * 100 + day: 2000-02-29 gives 100 * 10000 + 229
    // = 1000229. The -1 row makes the day count round down, since truncating division would put
    // the last second of 1969 in day 0.
    struct Case {
        int64_t seconds;
        int32_t day;
        int date; // the record's daily-reward date
    } cases[] = {
        {0, 0, 700101},
        {86399, 0, 700101},
        {86400, 1, 700102},
        {-1, -1, 691231},
        {951782400, 11016, 1000229}, // 2000-02-29
        {1'800'000'000, 20833, 1270115},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(rank::UtcDay(c.seconds), c.day);
        // A day includes its first second and excludes the next day's. For -1, day -1 runs from
        // -86400 up to but not including 0.
        EXPECT_LE(rank::DayStart(c.day), c.seconds);
        EXPECT_GT(rank::DayStart(c.day + 1), c.seconds);
        sSaveBlock b = rank::DailyRecord(c.day);
        EXPECT_EQ(b.nDayDate, c.date);
        EXPECT_EQ(b.cTeachStep, 27);
        EXPECT_EQ(b.cTeachOther, 1);
        // One record serves all players of the day, so it must not carry anyone's name or device.
        EXPECT_EQ(b.szName[0], 0);
        EXPECT_EQ(b.szMac[0], 0);
        // In C++ the remainder of a negative number is negative, so 5 is added before the second
        // remainder: day -1 gives (-1 + 5) % 5 = 4, a usable index. Day 20833 gives role 3 and gun
        // 1.
        EXPECT_EQ(b.cRoleChoose, ((c.day % 5) + 5) % 5);
        EXPECT_EQ(b.cGunChoose, ((c.day % 7) + 7) % 7);
        EXPECT_EQ(b.cRoleLevel[b.cRoleChoose], 15);
        EXPECT_EQ(b.cGunLevel[b.cGunChoose], 15);
        EXPECT_EQ(b.nBestScore, 0);
        sSaveBlock again = rank::DailyRecord(c.day), next = rank::DailyRecord(c.day + 1);
        // A byte comparison covers any padding too, so the record has to be built the same way
        // down to unset bytes.
        EXPECT_EQ(std::memcmp(&b, &again, sizeof b), 0);
        EXPECT_NE(std::memcmp(&b, &next, sizeof b), 0);
    }
}

TEST(TicketSigner, SecretComesFromItsFileOrSettingAndIsLongEnough) {
    std::string dir = ranktest::ScratchDir("secret");
    std::string file = dir + "/secret";
    FILE* f = std::fopen(file.c_str(), "w");
    // The file ends in a newline and the setting used later does not. Each must still give the
    // same secret, so the line end cannot count as part of it.
    std::fputs("0123456789abcdef-from-the-file\n", f);
    std::fclose(f);
    rank::TicketSigner fromFile, fromSetting, random, shortOne;
    std::string error;
    ASSERT_TRUE(fromFile.Init(file, "ignored-when-a-file-is-named", error)) << error;
    EXPECT_FALSE(fromFile.FromProcess());
    ASSERT_TRUE(fromSetting.Init("", "0123456789abcdef-from-the-file", error)) << error;
    // The same secret either way: each opens the other's ticket.
    std::string token;
    fromFile.Issue("d", 0, 60, rank::TermsFor(0, 60), token);
    rank::RunTicket t;
    EXPECT_EQ(fromSetting.Open(token, "d", 1, t), rank::TicketSigner::Check::Ok);
    // With a null setting Init still succeeds, on a secret the process makes for itself. Tickets
    // signed with the file's secret then fail on their signature.
    ASSERT_TRUE(random.Init("", nullptr, error));
    EXPECT_TRUE(random.FromProcess());
    EXPECT_EQ(random.Open(token, "d", 1, t), rank::TicketSigner::Check::BadSignature);
    EXPECT_FALSE(shortOne.Init("", "short", error));
    // This looks for the bare word, so an error message that merely said "too short" would fail
    // here as well.
    EXPECT_EQ(error.find("short"), std::string::npos) << "the error never repeats the secret";
    // A named file that cannot be read is an error; Init does not fall back to a secret of the
    // process's own.
    EXPECT_FALSE(shortOne.Init(dir + "/missing", "", error));
    std::filesystem::remove_all(dir);
}

TEST_P(TicketTest, ATicketCarriesTheDaysRecordAndItsRunCountsForThatDay) {
    m_runs.frameLimit = 7200;
    TestServer srv(GetParam(), 0, 8, &m_runs);
    ASSERT_TRUE(srv.Ok());
    const int32_t day = Today();
    // The ticket lives 600 s and is issued 100 s before midnight, so it is still good when the run
    // arrives 105 s later, on the next day.
    s_now = rank::DayStart(day + 1) - 100; // late in the day
    Ticket t = Issue(srv, "dev1");
    ASSERT_FALSE(t.token.empty());
    // `expires` counts the seconds the ticket has left, while `next` below is an absolute time.
    EXPECT_EQ(t.expires, 600);
    EXPECT_EQ(t.day, day);
    EXPECT_EQ(t.frames, 7200u);
    EXPECT_EQ(t.simulation, kSimulationVersion);
    EXPECT_EQ(t.next, rank::DayStart(day + 1));
    EXPECT_EQ(t.record, Hex(rank::DailyRecord(day)));
    // The game's own upload ranks in the game's lists only.
    ASSERT_EQ(srv.Get("type=2&mac=dev2&name=Bob&face=0&score=9000").status, 200);
    // Sent after the day ended, within the ticket's life: it counts for the ticket's day.
    s_now = rank::DayStart(day + 1) + 5;
    auto r = srv.Post(RunQuery("dev1", "Amy", 5000, t.token), "replay bytes");
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body, "verified 5000\n");
    // The query carries no seed or frame limit, so what the verifier received can only have come
    // from the opened ticket.
    EXPECT_EQ(m_verifier.lastSeed, t.seed);
    EXPECT_EQ(m_verifier.lastJob.frameLimit, 7200u);
    EXPECT_EQ(m_verifier.lastJob.record.size(), sizeof(sSaveBlock));
    EXPECT_EQ(srv.Server().Verified(), 1u);
    EXPECT_EQ(Daily(srv.Store(), day), "{s[Amy]e}1,5000,1;");
    EXPECT_EQ(Daily(srv.Store(), day + 1), "");
    // Bob's upload shows here and not in the daily list, and Amy's run the other way round, so the
    // two kinds of score stay apart.
    EXPECT_EQ(Listed(srv.Store()), R"([{"num":1,"face":0,"score":9000,"userId":1,"userName":"Bob"}])");
    // GET /daily: today's list (now the day after) and yesterday's.
    auto d = srv.GetPath("/daily?mac=dev1");
    EXPECT_EQ(d.status, 200);
    // The clock is now in day + 1, so the next challenge starts with day + 2 and Amy's run has
    // become yesterday's. An empty list leaves just the label and its space.
    EXPECT_EQ(d.body, "day " + std::to_string(day + 1) + "\nnext " + std::to_string(rank::DayStart(day + 2)) +
                          "\ntoday \nyesterday {s[Amy]e}1,5000,1;\n");
}

TEST_P(TicketTest, DailyListsKeepEachDevicesBestAndLeaveTheBuiltInPlayerOut) {
    TestServer srv(GetParam(), 0, 8, &m_runs);
    ASSERT_TRUE(srv.Ok());
    const int32_t day = Today();
    struct Run {
        const char* mac;
        const char* name;
        int score;
        bool autoplayed;
        const char* answer;
    } runs[] = {
        {"dev1", "Amy", 5000, false, "verified 5000\n"},
        {"dev2", "Bob", 7000, false, "verified 7000\n"},
        {"dev1", "Amy", 4000, false, "verified 4000\n"}, // not her best
        {"dev3", "Cy", 9000, true, "verified 9000 (the built-in player's: kept, not listed)\n"},
        {"dev1", "Amy", 9500, true, "verified 9500 (the built-in player's: kept, not listed)\n"},
        {"dev4", "Dee", 5000, false, "verified 5000\n"}, // ties go to who reached it first
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        // A ticket is good for one run, so each row needs a fresh one, Amy's repeats included.
        Ticket t = Issue(srv, run.mac);
        auto r = srv.Post(RunQuery(run.mac, run.name, run.score, t.token) + (run.autoplayed ? "&auto=1" : ""),
                          "replay");
        EXPECT_EQ(r.status, 200) << r.body;
        EXPECT_EQ(r.body, run.answer);
    }
    // Amy keeps her 5000: the 4000 is lower and the 9500 was autoplayed. Dee equals her score but
    // came later, so she is third.
    EXPECT_EQ(Daily(srv.Store(), day), "{s[Bob]e}1,7000,1;{s[Amy]e}2,5000,1;{s[Dee]e}3,5000,1;");
    // The caller's own place follows the top; the built-in player's runs have none.
    std::vector<rank::RankEntry> top;
    // With a limit of 1 the top holds Bob alone, and dev4's row is added after it with its true
    // place, 3, not 2.
    ASSERT_TRUE(srv.Store().ListDaily(day, "dev4", 1, top));
    EXPECT_EQ(rank::FormatTextList(top), "{s[Bob]e}1,7000,1;{s[Dee]e}3,5000,1;");
    ASSERT_TRUE(srv.Store().ListDaily(day, "dev3", 1, top));
    EXPECT_EQ(rank::FormatTextList(top), "{s[Bob]e}1,7000,1;");
    EXPECT_EQ(Listed(srv.Store()), "[]") << "no run reaches the game's own lists";
}

TEST_P(TicketTest, TicketsAreBoundedPerDeviceAndPerAddressEachDay) {
    m_runs.ticketsPerDevice = 2;
    m_runs.ticketsPerAddress = 3;
    TestServer srv(GetParam(), 0, 8, &m_runs);
    ASSERT_TRUE(srv.Ok());
    const int32_t day = Today();
    // The order matters. dev1's third ask hits the device limit and must not use up the address's
    // count, or dev2 could not get the third and last ticket. dev3 has asked for nothing before,
    // so only the address limit can stop it.
    struct Ask {
        const char* mac;
        int status;
        const char* says;
    } asks[] = {
        {"dev1", 200, "ticket "},
        {"dev1", 200, "ticket "},
        {"dev1", 429, "no more tickets today (2 a day per device)"},
        {"dev2", 200, "ticket "},
        {"dev3", 429, "no more tickets today (3 a day per address)"},
    };
    for (const Ask& a : asks) {
        SCOPED_TRACE(a.mac);
        auto r = srv.GetPath(std::string("/ticket?mac=") + a.mac);
        EXPECT_EQ(r.status, a.status) << r.body;
        // rfind with position 0 can match only at the start, so this means "begins with" and
        // leaves the rest of the body free.
        EXPECT_EQ(r.body.rfind(a.says, 0), 0u) << r.body;
    }
    // The next day starts afresh.
    s_now = rank::DayStart(day + 1);
    EXPECT_EQ(srv.GetPath("/ticket?mac=dev1").status, 200);
    EXPECT_EQ(srv.GetPath("/ticket?mac=dev3").status, 200);
}

TEST_P(TicketTest, ADayStaysOnTheSimulationItStartedOn) {
    TestServer srv(GetParam(), 0, 8, &m_runs);
    ASSERT_TRUE(srv.Ok());
    const int32_t day = Today();
    // Another server (an older deploy) handed out the day's first ticket.
    uint32_t dayVersion = 0;
    // The first version stored for a day wins, and later callers get that one back whatever they
    // propose. Calling the store directly stands for the other server.
    ASSERT_TRUE(srv.Store().DaySimulation(day, kSimulationVersion - 1, dayVersion));
    EXPECT_EQ(dayVersion, kSimulationVersion - 1);
    auto r = srv.GetPath("/ticket?mac=dev1");
    EXPECT_EQ(r.status, 503);
    EXPECT_EQ(r.body.rfind("today's challenge is played on simulation " + std::to_string(kSimulationVersion - 1), 0),
              0u)
        << r.body;
    // From the next day on the version is this server's.
    s_now = rank::DayStart(day + 1) + 1;
    Ticket t = Issue(srv, "dev1");
    EXPECT_EQ(t.simulation, kSimulationVersion);
    // Proposing a different version and getting this server's back shows that issuing the ticket
    // above had already fixed the day's version in the store.
    ASSERT_TRUE(srv.Store().DaySimulation(day + 1, kSimulationVersion + 5, dayVersion));
    EXPECT_EQ(dayVersion, kSimulationVersion);
}

TEST_P(TicketTest, RefusedRunsStoreNothingAndAreCounted) {
    TestServer srv(GetParam(), 0, 8, &m_runs);
    ASSERT_TRUE(srv.Ok());
    Ticket old = Issue(srv, "dev1");
    s_now += 601; // `old` expires
    Ticket used = Issue(srv, "dev1");
    ASSERT_EQ(srv.Post(RunQuery("dev1", "Amy", 100, used.token), "replay").status, 200);
    const std::string before = Daily(srv.Store(), Today());
    // Two of the cases below send this ticket and are refused, for the wrong device and for size.
    // Neither may use it up, because the score-mismatch check afterwards needs it to reach the
    // verifier.
    Ticket good = Issue(srv, "dev1");
    std::string forged = good.token;
    // Swaps in another valid lower-case digit, so the ticket is refused for its signature and not
    // for its form.
    forged[5] = forged[5] == 'a' ? 'b' : 'a';
    using R = rank::RunRefusal;
    struct Case {
        const char* what;
        std::string query, body;
        int status;
        R reason;
    } cases[] = {
        {"reused ticket", RunQuery("dev1", "Amy", 900, used.token), "replay", 422, R::ReusedTicket},
        {"expired ticket", RunQuery("dev1", "Amy", 900, old.token), "replay", 422, R::ExpiredTicket},
        {"forged ticket", RunQuery("dev1", "Amy", 900, forged), "replay", 422, R::BadTicket},
        {"another device's ticket", RunQuery("dev2", "Bob", 900, good.token), "replay", 422, R::BadTicket},
        {"over the size limit", RunQuery("dev1", "Amy", 900, good.token), std::string(1001, 'r'), 413,
         R::OverSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read anew for each case because two of them share BadTicket; a fixed expected total
        // would depend on their order.
        uint64_t counted = srv.Server().Refused(c.reason);
        auto r = srv.Post(c.query, c.body);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_EQ(r.body.rfind(std::string("refused: ") + rank::RefusalKey(c.reason), 0), 0u) << r.body;
        EXPECT_EQ(srv.Server().Refused(c.reason), counted + 1);
        EXPECT_EQ(Daily(srv.Store(), Today()), before);
    }
    // The single run is the accepted one that spent `used`. Ticket and size checks therefore come
    // before the costly verifying.
    EXPECT_EQ(m_verifier.runs.load(), 1) << "none of them reached the verifier";
    // What the verifier refuses is stored nowhere either, and burns the ticket.
    m_verifier.outcome = rank::RunOutcome{};
    m_verifier.outcome.refusal = R::ScoreMismatch;
    auto r = srv.Post(RunQuery("dev1", "Amy", 900, good.token), "replay");
    EXPECT_EQ(r.status, 422);
    EXPECT_EQ(r.body.rfind("refused: score-mismatch", 0), 0u) << r.body;
    EXPECT_EQ(Daily(srv.Store(), Today()), before);
    m_verifier.outcome = ScriptedVerifier::Verified();
    // The verifier would now accept this run, so the refusal shows that the earlier failed attempt
    // spent the ticket.
    EXPECT_EQ(srv.Post(RunQuery("dev1", "Amy", 900, good.token), "replay").body.rfind("refused: reused-ticket", 0),
              0u);
    // A run of 601 frames cannot have been played in the 10 s since its ticket.
    Ticket fast = Issue(srv, "dev1");
    s_now += 10;
    // At 60 frames a second 601 frames take just over 10 s, so 10 s is too soon, though the
    // message rounds the time down to 10. The 600 frames tried next take exactly 10 s and pass.
    m_verifier.outcome.frames = 601;
    r = srv.Post(RunQuery("dev1", "Amy", 900, fast.token), "replay");
    EXPECT_EQ(r.status, 422);
    EXPECT_EQ(r.body, "refused: too-soon: arrived sooner after its ticket than the run takes to play (601 frames "
                      "(10 s) arrived 10 s after the ticket)\n");
    Ticket intime = Issue(srv, "dev1");
    s_now += 10;
    m_verifier.outcome.frames = 600;
    EXPECT_EQ(srv.Post(RunQuery("dev1", "Amy", 900, intime.token), "replay").status, 200);
    // A ticket for a day played on another simulation (issued before a deploy).
    rank::DailyTerms older = rank::TermsFor(Today(), 3600);
    older.simulation = kSimulationVersion - 1;
    std::string oldToken;
    // Signed with the server's own secret for today and this device, so the older simulation is
    // the one thing left to refuse.
    m_signer.Issue("dev1", s_now, 600, older, oldToken);
    r = srv.Post(RunQuery("dev1", "Amy", 900, oldToken), "replay");
    EXPECT_EQ(r.status, 422);
    EXPECT_EQ(r.body.rfind("refused: other-version", 0), 0u) << r.body;
    // Bad parameters are a 400 like the lists'.
    EXPECT_EQ(srv.Post("/run?mac=dev1&name=Amy&face=1&score=9", "replay").status, 400);
    EXPECT_EQ(srv.GetPath("/ticket?mac=").status, 400);
    EXPECT_EQ(srv.GetPath("/ticket?mac=a&x=1").status, 400);
}

TEST_P(TicketTest, AFullVerifierTurnsRunsAwayAndTheTicketStaysGood) {
    TestServer srv(GetParam(), 0, 8, &m_runs);
    ASSERT_TRUE(srv.Ok());
    Ticket t = Issue(srv, "dev1");
    // With no place to reserve, the run is turned away with 429 before its ticket is marked as
    // used, which is why the same ticket succeeds once a place is free.
    m_verifier.places = 0;
    auto r = srv.Post(RunQuery("dev1", "Amy", 300, t.token), "replay");
    EXPECT_EQ(r.status, 429);
    EXPECT_EQ(Daily(srv.Store(), Today()), "");
    m_verifier.places = 1;
    EXPECT_EQ(srv.Post(RunQuery("dev1", "Amy", 300, t.token), "replay").status, 200);
    EXPECT_EQ(m_verifier.places.load(), 1) << "the place is given back";
}

INSTANTIATE_TEST_SUITE_P(Stores, TicketTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         [](const auto& info) {
                             // Names the instances in place of gtest's default index. Any further
                             // kind would also come out as "Redis", and gtest rejects duplicate
                             // names, so a new store needs its own branch here.
                             return info.param == StoreKind::Sqlite ? "Sqlite" : "Redis";
                         });

} // namespace

namespace {

TEST(SqliteStore, FilesOfEarlierServersOpenAndDailyRunsSurviveReopening) {
    std::string dir = ranktest::ScratchDir("rankdb");
    std::string path = dir + "/r.db";
    {
        // A file as the server before the daily challenge wrote it, its verified
        // scores in columns of their own.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The old layout is spelled out by hand so that it stays fixed while the store's own
        // tables change. One player and the claim on his name are there for the store to carry
        // over.
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE players(id INTEGER PRIMARY KEY AUTOINCREMENT, mac TEXT NOT NULL UNIQUE,"
                               " name TEXT NOT NULL, face INTEGER NOT NULL, score INTEGER NOT NULL,"
                               " seq INTEGER NOT NULL, vscore INTEGER NOT NULL DEFAULT -1,"
                               " vseq INTEGER NOT NULL DEFAULT 0);"
                               "CREATE TABLE names(name TEXT PRIMARY KEY, mac TEXT NOT NULL) WITHOUT ROWID;"
                               "CREATE TABLE tickets(id TEXT PRIMARY KEY, expires INTEGER NOT NULL) WITHOUT ROWID;"
                               "INSERT INTO players(mac, name, face, score, seq, vscore, vseq)"
                               " VALUES('old', 'Old', 2, 400, 1, 400, 2);"
                               "INSERT INTO names VALUES('Old', 'old');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    {
        // Kept in a scope of its own so this store is closed before the file is opened again; what
        // is read afterwards has to come from disk.
        rank::SqliteStore s;
        ASSERT_TRUE(s.Open(path));
        ASSERT_EQ(s.Submit("new", "New", 1, 300), rank::SubmitStatus::Stored);
        ASSERT_EQ(s.SubmitDaily(100, "new", "New", 1, 800, false), rank::SubmitStatus::Stored);
        ASSERT_EQ(s.SubmitDaily(100, "old", "Old", 2, 900, true), rank::SubmitStatus::Stored);
        // The claim on "Old" comes from the hand-written file, so this refusal shows that old
        // names still bind daily runs.
        ASSERT_EQ(s.SubmitDaily(100, "x", "Old", 2, 900, false), rank::SubmitStatus::NameTaken);
    }
    rank::SqliteStore s;
    ASSERT_TRUE(s.Open(path));
    std::vector<rank::RankEntry> list;
    ASSERT_TRUE(s.List("x", 20, list));
    EXPECT_EQ(rank::FormatJsonList(list), R"([{"num":1,"face":2,"score":400,"userId":1,"userName":"Old"},)"
                                          R"({"num":2,"face":1,"score":300,"userId":2,"userName":"New"}])");
    // Asked for by "old", whose only run that day was autoplayed: it was stored, yet gives him no
    // row, not even as the caller's own place.
    ASSERT_TRUE(s.ListDaily(100, "old", 20, list));
    EXPECT_EQ(rank::FormatTextList(list), "{s[New]e}1,800,1;");
    // The day after a later run of the same day: its seq comes after every one before.
    ASSERT_EQ(s.SubmitDaily(100, "z", "Zed", 0, 800, false), rank::SubmitStatus::Stored);
    ASSERT_TRUE(s.ListDaily(100, "old", 20, list));
    // Both have 800, so only the order of arrival separates them. A count that began again on
    // reopening could put Zed first.
    EXPECT_EQ(rank::FormatTextList(list), "{s[New]e}1,800,1;{s[Zed]e}2,800,0;");
    std::filesystem::remove_all(dir);
}

TEST(SqliteStore, DaysPastTheMirrorAreReadAgainAndStayRight) {
    std::string dir = ranktest::ScratchDir("rankdb");
    rank::SqliteStore s;
    ASSERT_TRUE(s.Open(dir + "/r.db"));
    // Three days more than the mirror holds, so some days must be read from the file whatever the
    // constant is.
    const int days = static_cast<int>(rank::SqliteStore::kDaysMirrored) + 3;
    for (int d = 0; d < days; ++d)
        ASSERT_EQ(s.SubmitDaily(d, "dev", "Amy", 1, 100 + d, false), rank::SubmitStatus::Stored);
    std::vector<rank::RankEntry> list;
    // Newest first fills the mirror; the oldest are read from the file each time,
    // and a run added to one of them after shows.
    for (int d = days - 1; d >= 0; --d) {
        ASSERT_TRUE(s.ListDaily(d, "x", 20, list));
        // Each day has its own score, 100 + d, so a list served for the wrong day would show.
        EXPECT_EQ(rank::FormatTextList(list), "{s[Amy]e}1," + std::to_string(100 + d) + ",1;");
    }
    ASSERT_EQ(s.SubmitDaily(0, "dev", "Amy", 1, 999, false), rank::SubmitStatus::Stored);
    // This must beat the score already there, 100 + days - 1, to be listed, which holds while
    // kDaysMirrored is below 896. Day 0 and the newest day are both updated so that a day outside
    // the mirror and one inside it are each checked for stale lists.
    ASSERT_EQ(s.SubmitDaily(days - 1, "dev", "Amy", 1, 998, false), rank::SubmitStatus::Stored);
    ASSERT_TRUE(s.ListDaily(0, "x", 20, list));
    EXPECT_EQ(rank::FormatTextList(list), "{s[Amy]e}1,999,1;");
    ASSERT_TRUE(s.ListDaily(days - 1, "x", 20, list));
    EXPECT_EQ(rank::FormatTextList(list), "{s[Amy]e}1,998,1;");
    std::filesystem::remove_all(dir);
}

} // namespace
