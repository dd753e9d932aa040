// Runs of the daily challenge verified by replaying them: a run is recorded
// here the way the desktop records one (a copy of the day's record in play,
// from the battle scene to the step its results opened in, with its ticket's
// seed and frame limit, an autoplayer at the controls, a trip to the background
// on the way), then sent to a real server whose verifier processes play it
// again. The honest run is listed; every hostile or refused form (the doctored
// record of issue 25, another day's record or seed, a changed input or score,
// ...) is turned away with its reason and stores nothing.

#include "RankTestServer.h"
#include "RecordRun.h"

#include "DailyChallenge.h"
#include "record/SaveBlock.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayVersion.h"
#include "VerifierPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>

#ifndef SQUADLINE_VERIFY_BINARY
// Used only when the build doesn't say where the verifier program is.
#define SQUADLINE_VERIFY_BINARY "squadline-verify"
#endif

using ranktest::StoreKind;
using ranktest::TestServer;

namespace {

constexpr uint64_t kRunSeed = 0x5eed0000feedULL;
constexpr uint32_t kFrameLimit = 6000; // the runs end here (the loadout outlives the weak player's 20000 frames)
constexpr size_t kMaxReplay = 1u << 20;
// Tickets are issued this long before the run arrives: long enough to have played it.
constexpr int64_t kPlayedFor = 500;

using ranktest::RecordedRun;

int32_t Today() {
    return rank::UtcDay(static_cast<int64_t>(std::time(nullptr)) - kPlayedFor);
}

RecordedRun RecordDailyRun(const sSaveBlock& record, uint64_t seed = kRunSeed) {
    return ranktest::RecordEndlessRun(SQUADLINE_ASSETS, seed, sAutoSettings::Weak(), 20000, true, &record,
                                      kFrameLimit);
}

// The replay decoded, changed by `edit` and written back.
template <typename Edit> std::string Rewrite(const std::string& bytes, Edit edit) {
    sReplayHeader h;
    std::vector<sReplayEvent> events;
    std::string error;
    EXPECT_TRUE(CReplayFile::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "in", h, events,
                                   error))
        << error;
    edit(h, events);
    std::vector<uint8_t> out = CReplayFile::EncodeHeader(h);
    for (const sReplayEvent& e : events) {
        std::vector<uint8_t> b = CReplayFile::EncodeEvent(e);
        out.insert(out.end(), b.begin(), b.end());
    }
    return std::string(out.begin(), out.end());
}

class VerifyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_run = new RecordedRun(RecordDailyRun(rank::DailyRecord(Today()))); }
    static void TearDownTestSuite() {
        delete s_run;
        s_run = nullptr;
    }
    void SetUp() override {
        ASSERT_GT(s_run->score, 0) << "the recorded battle reached its results";
        ASSERT_GT(s_run->frames, 600u);
        m_signer.SetSecret("the verify tests' own secret");
        // A budget far over the run's cost: a sanitizer build on a busy machine
        // is many times slower, and only the budget test below means to hit it.
        m_pool = std::make_unique<rank::VerifierPool>(
            SQUADLINE_VERIFY_BINARY,
            std::vector<std::string>{"--worker", "--assets", SQUADLINE_ASSETS, "--max-frames", "30000", "--budget",
                                     "300"},
            1, 1);
        ASSERT_TRUE(m_pool->Start());
        m_runs.signer = &m_signer;
        m_runs.verifier = m_pool.get();
        m_runs.maxReplayBytes = kMaxReplay;
        m_srv = std::make_unique<TestServer>(StoreKind::Sqlite, 0, 8, &m_runs);
        ASSERT_TRUE(m_srv->Ok());
    }
    // Today's ticket for the recorded seed, issued long enough ago for the run
    // to have been played since; `issued` 0: now.
    std::string Ticket(uint64_t seed = kRunSeed, int64_t issued = -1) {
        std::string token;
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        const int64_t at = issued < 0 ? now - kPlayedFor : issued == 0 ? now : issued;
        m_signer.IssueForSeed("dev1", at, 3600, seed, rank::TermsFor(rank::UtcDay(at), kFrameLimit), token);
        return token;
    }
    TestServer::Reply Send(const std::string& bytes, int score, const std::string& ticket) {
        return m_srv->Post("/run?mac=dev1&name=Amy&face=2&score=" + std::to_string(score) + "&ticket=" + ticket,
                           bytes);
    }
    std::string Listed() {
        std::vector<rank::RankEntry> list;
        EXPECT_TRUE(m_srv->Store().ListDaily(Today(), "dev1", 20, list));
        return rank::FormatTextList(list);
    }
    static RecordedRun* s_run;
    rank::TicketSigner m_signer;
    std::unique_ptr<rank::VerifierPool> m_pool;
    rank::RunSettings m_runs;
    std::unique_ptr<TestServer> m_srv;
};

RecordedRun* VerifyTest::s_run = nullptr;

TEST_F(VerifyTest, AnHonestRunVerifiesAndIsListed) {
    auto r = Send(s_run->bytes, s_run->score, Ticket());
    EXPECT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body, "verified " + std::to_string(s_run->score) + "\n");
    EXPECT_EQ(Listed(), "{s[Amy]e}1," + std::to_string(s_run->score) + ",2;");
}

TEST_F(VerifyTest, HostileAndChangedRunsAreRefusedWithTheirReasonAndStoreNothing) {
    using R = rank::RunRefusal;
    const std::string& honest = s_run->bytes;
    // Issue 25's attack: the record edited to a better weapon and five revives, a
    // run recorded from it on a real ticket's seed; the replay agrees with itself.
    sSaveBlock doctored = rank::DailyRecord(Today());
    doctored.cGunLevel[doctored.cGunChoose % 7] = 40;
    doctored.nItem[0] = 5;
    const RecordedRun cheat = RecordDailyRun(doctored);
    ASSERT_GT(cheat.score, 0);
    // Another ticket's seed: yesterday's, searched offline the day long.
    std::string yesterdays;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const uint64_t yesterdaySeed =
        m_signer.Issue("dev1", now - 86400, 3600, rank::TermsFor(Today() - 1, kFrameLimit), yesterdays).seed;
    auto header = [&](auto edit) {
        return Rewrite(honest, [&](sReplayHeader& h, std::vector<sReplayEvent>&) { edit(h); });
    };
    std::string otherSeed = header([&](sReplayHeader& h) { h.seed = yesterdaySeed; });
    std::string otherDay = header([&](sReplayHeader& h) {
        const sSaveBlock yesterday = rank::DailyRecord(Today() - 1);
        std::memcpy(h.record, &yesterday, sizeof h.record);
    });
    std::string otherLimit = header([](sReplayHeader& h) { h.frameLimit = kFrameLimit * 2; });
    std::string otherVersion = header([](sReplayHeader& h) { h.simulation = kSimulationVersion + 1; });
    std::string otherGame = header([](sReplayHeader& h) { h.gameVersion = "0.0.1-other"; });
    std::string notEndless = header([](sReplayHeader& h) { h.level = 3; });
    // The drags of ten seconds of play, after the trip to the background, moved sideways.
    std::string changedInput = Rewrite(honest, [](sReplayHeader&, std::vector<sReplayEvent>& events) {
        for (sReplayEvent& e : events)
            if (e.kind == eReplayKind::TouchMoved && e.frame > 700 && e.frame < 1300) e.x -= 60;
    });
    std::string noEnd = Rewrite(honest, [](sReplayHeader&, std::vector<sReplayEvent>& events) {
        std::erase_if(events, [](const sReplayEvent& e) { return e.kind == eReplayKind::End; });
    });
    std::string endsEarly = Rewrite(honest, [](sReplayHeader&, std::vector<sReplayEvent>& events) {
        // Cut at 600 frames with a consistent end: the results never open there.
        std::erase_if(events, [](const sReplayEvent& e) { return e.frame > 600; });
        sReplayEvent end;
        end.frame = 600;
        end.kind = eReplayKind::End;
        events.push_back(end);
    });
    const std::string usedTicket = Ticket();
    ASSERT_EQ(Send(honest, s_run->score, usedTicket).status, 200);
    const std::string before = Listed();
    struct Case {
        const char* what;
        std::string bytes;
        int score;
        std::string ticket;
        int status;
        R reason;
    } cases[] = {
        {"the doctored record, recorded on the ticket's seed", cheat.bytes, cheat.score, Ticket(), 422,
         R::RecordMismatch},
        {"a record from another day", otherDay, s_run->score, Ticket(), 422, R::RecordMismatch},
        {"another day's seed", otherSeed, s_run->score, Ticket(), 422, R::SeedMismatch},
        {"another frame limit", otherLimit, s_run->score, Ticket(), 422, R::LimitMismatch},
        {"a changed score", honest, s_run->score + 100, Ticket(), 422, R::ScoreMismatch},
        {"a changed input stream", changedInput, s_run->score, Ticket(), 422, R::Diverged},
        {"a reused ticket", honest, s_run->score, usedTicket, 422, R::ReusedTicket},
        {"an expired ticket", honest, s_run->score, Ticket(kRunSeed, 1000), 422, R::ExpiredTicket},
        {"sooner than it takes to play", honest, s_run->score, Ticket(kRunSeed, 0), 422, R::TooSoon},
        {"another simulation version", otherVersion, s_run->score, Ticket(), 422, R::OtherVersion},
        {"another game version", otherGame, s_run->score, Ticket(), 422, R::OtherVersion},
        {"not the endless mode", notEndless, s_run->score, Ticket(), 422, R::NotEndless},
        {"an oversized replay", honest + std::string(kMaxReplay, '\0'), s_run->score, Ticket(), 413, R::OverSize},
        {"a damaged replay", honest.substr(0, 100), s_run->score, Ticket(), 422, R::Damaged},
        {"no end mark", noEnd, s_run->score, Ticket(), 422, R::Damaged},
        {"no results at its end", endsEarly, s_run->score, Ticket(), 422, R::NoResults},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t counted = m_srv->Server().Refused(c.reason);
        auto r = Send(c.bytes, c.score, c.ticket);
        EXPECT_EQ(r.status, c.status) << r.body;
        EXPECT_EQ(r.body.rfind(std::string("refused: ") + rank::RefusalKey(c.reason), 0), 0u) << r.body;
        EXPECT_EQ(m_srv->Server().Refused(c.reason), counted + 1);
        EXPECT_EQ(Listed(), before);
    }
}

TEST_F(VerifyTest, ARunOverItsFramesOrItsCpuTimeIsOverBudget) {
    struct Case {
        const char* what;
        const char* option;
        const char* value;
        const char* detail;
    } cases[] = {{"longer than the frame limit", "--max-frames", "600", "frames, at most 600"},
                 {"over its CPU time", "--budget", "0.02", "s of CPU at frame"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rank::VerifierPool limited(SQUADLINE_VERIFY_BINARY, {"--worker", "--assets", SQUADLINE_ASSETS, c.option, c.value},
                                   1, 0);
        ASSERT_TRUE(limited.Start());
        ASSERT_TRUE(limited.Reserve());
        EXPECT_FALSE(limited.Reserve()) << "one place: the second run is turned away";
        rank::RunJob job;
        job.replay = s_run->bytes;
        job.seed = kRunSeed;
        job.claimedScore = s_run->score;
        const sSaveBlock record = rank::DailyRecord(Today());
        job.record.assign(reinterpret_cast<const char*>(&record), sizeof record);
        job.frameLimit = kFrameLimit;
        rank::RunOutcome out = limited.Verify(job);
        EXPECT_FALSE(out.verified);
        EXPECT_EQ(out.refusal, rank::RunRefusal::OverBudget) << out.detail;
        EXPECT_NE(out.detail.find(c.detail), std::string::npos) << out.detail;
        EXPECT_TRUE(limited.Reserve()) << "the place is free again";
    }
}

} // namespace
