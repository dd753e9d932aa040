// The daily challenge end to end, through a real server and its verifier
// processes. From the leaderboard the game takes a ticket, plays the endless
// mode from a copy of the ticket's record with the ticket's seed, and at the
// results sends the replay; played by recorded inputs (a person's stand-in) the
// run is verified and listed, and the player's own record comes back untouched.
// Played by the built-in player (`--level 0 --rank-server URL --autoplay`, the
// scriptable run) it is verified, marked and not listed.

#include "RankTestServer.h"
#include "GameSession.h"
#include "TestSupport.h"

#include "DailyChallenge.h"
#include "VerifierPool.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GameUi.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Text.h"
#include "menus/MenuPaiHang.h"
#include "menus/MenuTitle.h"
#include "platform/desktop/RunUploader.h"
#include "ranking/DailyChallenge.h"
#include "ranking/NetBase.h"
#include "ranking/NetWorker.h"
#include "record/SaveData.h"
#include "replay/Replay.h"
#include "replay/ReplayFile.h"
#include "shell/AppDelegate.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>

#ifndef SQUADLINE_VERIFY_BINARY
#define SQUADLINE_VERIFY_BINARY "squadline-verify"
#endif

namespace {

// The server's clock: set by the test, so the run arrives as long after its
// ticket as it took to play.
std::atomic<int64_t> s_now{1'800'000'000}; // 08:00 UTC
int64_t TestNow() {
    return s_now.load();
}
// A run of the challenge ends here: the recorded inputs do not answer the revive panel.
constexpr uint32_t kFrameLimit = 4800;

// The touches of a committed replay, by battle frame: someone else's hands.
std::vector<sReplayEvent> RecordedTouches() {
    sReplayHeader h;
    std::vector<sReplayEvent> events;
    std::string error;
    EXPECT_TRUE(CReplayFile::Read(std::string(SQUADLINE_SOURCE_DIR) + "/replays/endless.rep", h, events, error))
        << error;
    std::erase_if(events, [](const sReplayEvent& e) {
        return e.kind != eReplayKind::TouchBegan && e.kind != eReplayKind::TouchMoved &&
               e.kind != eReplayKind::TouchEnded;
    });
    return events;
}

class DailyRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_signer.SetSecret("daily run tests' secret");
        // Generous budget: a sanitizer build on a busy machine is many times slower.
        m_pool = std::make_unique<rank::VerifierPool>(
            SQUADLINE_VERIFY_BINARY,
            std::vector<std::string>{"--worker", "--assets", SQUADLINE_ASSETS, "--budget", "300"}, 1, 1);
        ASSERT_TRUE(m_pool->Start());
        m_runs.signer = &m_signer;
        m_runs.verifier = m_pool.get();
        m_runs.now = TestNow;
        m_runs.frameLimit = kFrameLimit;
        m_srv = std::make_unique<ranktest::TestServer>(ranktest::StoreKind::Sqlite, 0, 8, &m_runs);
        ASSERT_TRUE(m_srv->Ok());
        eng::FileUtils::instance().setAssetRoot(SQUADLINE_ASSETS);
        eng::FileUtils::instance().setWritablePath(m_data.path());
        eng::KeyValueStore::resetInstance();
        eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
        // The player's own record: what the challenge must leave as it is.
        CSaveData* rec = GetSaveData();
        std::strcpy(rec->szName, "Amy");
        std::strcpy(rec->szMac, "dev1");
        rec->nMoney = 777;
        rec->nBestScore = 55;
        rec->cTeachStep = 27; // past the tutorial, which has the menus to itself
        rec->cTeachOther = 1;
        for (int32_t& n : rec->nItem)
            n = 0;
        rec->SaveData();
        std::memcpy(&m_own, &rec->Block(), sizeof m_own);
        CNetBase::SetServerUrl(m_srv->Url());
    }
    void TearDown() override {
        CNetWorker::instance().WaitIdle();
        m_uploader.reset();
        GetReplay()->Reset();
        testsupport::ReleaseGame(m_app);
        CNetBase::SetServerUrl("");
    }
    // Runs `fn` inside a frame, as a touch's handler would.
    static void InFrame(std::function<void()> fn) {
        eng::MainThreadQueue::instance().post(std::move(fn));
        testsupport::StepFrames(1);
    }
    // A frame, with whatever the network answered by then.
    static void Settle() {
        CNetWorker::instance().WaitIdle();
        testsupport::StepFrames(1);
    }
    void LaunchMenus() {
        m_uploader = std::make_unique<host::RunUploader>(m_data.path(), false, false);
        m_app = std::make_unique<AppDelegate>(-1);
        ASSERT_TRUE(m_app->applicationDidFinishLaunching());
        for (int i = 0; i < 60 && !FindMenuTitle(); ++i)
            Settle();
        testsupport::StepFrames(1);
        ASSERT_NE(FindMenuTitle(), nullptr);
    }
    std::string Listed(int32_t day) {
        std::vector<rank::RankEntry> list;
        EXPECT_TRUE(m_srv->Store().ListDaily(day, "dev1", 20, list));
        return rank::FormatTextList(list);
    }

    rank::TicketSigner m_signer;
    std::unique_ptr<rank::VerifierPool> m_pool;
    rank::RunSettings m_runs;
    std::unique_ptr<ranktest::TestServer> m_srv;
    testsupport::TempDir m_data;
    std::unique_ptr<host::RunUploader> m_uploader;
    std::unique_ptr<AppDelegate> m_app;
    sSaveBlock m_own{};
};

TEST_F(DailyRunTest, ARunByRecordedInputsIsVerifiedListedAndLeavesTheRecordAlone) {
    const int32_t day = rank::UtcDay(s_now);
    LaunchMenus();
    InFrame([] { GetMenuTitle()->OpenUiState(CMenuTitle::kStatePaiHang); });
    Settle();
    CMenuPaiHang* board = FindMenuPaiHang();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(GetDailyChallenge()->GetLists().bHave) << "the panel asked for the day's lists";

    // The challenge's button: a ticket, then into its battle.
    InFrame([] { GetMenuPaiHang()->StartDaily(); });
    Settle();
    for (int i = 0; i < 30 && !PeekGameUi(); ++i)
        testsupport::StepFrames(1);
    ASSERT_NE(PeekGameUi(), nullptr) << "the battle started";
    const sDailyTicket* ticket = GetDailyChallenge()->InPlay();
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->nDay, day);
    EXPECT_EQ(ticket->nFrames, kFrameLimit);
    EXPECT_EQ(GetReplay()->GetMode(), CReplay::eMode::Record);
    // The battle plays the day's record, not the player's.
    const sSaveBlock dayRecord = rank::DailyRecord(day);
    EXPECT_EQ(std::memcmp(&GetSaveData()->Block(), &dayRecord, sizeof dayRecord), 0);
    EXPECT_STREQ(GetSaveData()->Own().szName, "Amy");

    const std::vector<sReplayEvent> touches = RecordedTouches();
    size_t next = 0;
    int score = -1;
    for (int i = 0; i < 20000 && score < 0; ++i) {
        const uint32_t frame = GetReplay()->GetBattleFrame() + 1;
        while (next < touches.size() && touches[next].frame <= frame)
            GetReplay()->Inject(touches[next++]);
        testsupport::StepFrames(1);
        if (CGaUiJieSuan* results = testsupport::SettledResults()) score = results->GetScore();
    }
    ASSERT_GE(score, 0);
    EXPECT_LE(GetReplay()->GetBattleFrame(), kFrameLimit);
    // Half an hour later by the server's clock, the run goes up.
    s_now += 1800;
    testsupport::StepFrames(1);
    Settle();
    testsupport::StepFrames(1);
    EXPECT_EQ(m_uploader->Sent(), 1);
    EXPECT_EQ(m_uploader->LastAnswer(), "verified " + std::to_string(score));
    EXPECT_EQ(Listed(day), "{s[Amy]e}1," + std::to_string(score) + "," + std::to_string(dayRecord.cRoleChoose) + ";");

    // Back to the menus: the player's own record, as it was, in memory and on disk.
    InFrame([] { PeekGameUi()->GetJieSuan()->GoBack(); });
    for (int i = 0; i < 30 && !FindMenuTitle(); ++i)
        Settle();
    EXPECT_FALSE(GetSaveData()->IsPlayingCopy());
    EXPECT_EQ(std::memcmp(&GetSaveData()->Block(), &m_own, sizeof m_own), 0) << "nothing earned or spent is kept";
    eng::KeyValueStore::resetInstance();
    CSaveData stored;
    EXPECT_EQ(std::memcmp(&stored.Block(), &m_own, sizeof m_own), 0);

    // The panel's today tab lists the run with the player's place.
    InFrame([] { GetMenuTitle()->OpenUiState(CMenuTitle::kStatePaiHang); });
    Settle();
    board = FindMenuPaiHang();
    ASSERT_NE(board, nullptr);
    InFrame([board] { board->ChangeTab(CMenuPaiHang::kTabToday); });
    ASSERT_EQ(board->GetDailyRows().size(), 1u);
    auto* place = dynamic_cast<eng::ui::Text*>(eng::ui::Helper::seekWidgetByName(board->GetLayout(), "text_mingci"));
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->getString(), "我的名次：第1名");
}

// The clock a child process's run meets: its ticket now, every later reading
// half an hour on (the run took that long).
std::atomic<int> s_readings{0};
int64_t LaterAfterTheTicket() {
    return static_cast<int64_t>(std::time(nullptr)) + (s_readings++ == 0 ? 0 : 1800);
}

TEST_F(DailyRunTest, TheBuiltInPlayersScriptedRunIsVerifiedMarkedAndNotListed) {
    // The server of SetUp, on a clock for a run played in another process.
    m_srv.reset();
    m_runs.now = LaterAfterTheTicket;
    m_srv = std::make_unique<ranktest::TestServer>(ranktest::StoreKind::Sqlite, 0, 8, &m_runs);
    ASSERT_TRUE(m_srv->Ok());
    testsupport::TempDir data;
    testsupport::ProgramRun run = testsupport::RunHost(
        {"--headless", "--assets", SQUADLINE_ASSETS, "--data-dir", data.path(), "--level", "0", "--autoplay=weak",
         "--seed", "3", "--name", "Bot", "--rank-server", m_srv->Url()},
        0, testsupport::Stderr::kDiscarded);
    EXPECT_EQ(run.code, 0) << run.output;
    const size_t line = run.output.find("{\"ranked\":");
    ASSERT_NE(line, std::string::npos) << run.output;
    const int32_t day = rank::UtcDay(static_cast<int64_t>(std::time(nullptr)));
    EXPECT_EQ(run.output.substr(line, run.output.find('\n', line) - line)
                  .find("{\"ranked\":{\"day\":" + std::to_string(day) + ",\"status\":200,\"answer\":\"verified "),
              0u)
        << run.output;
    EXPECT_NE(run.output.find("(the built-in player's: kept, not listed)"), std::string::npos) << run.output;
    EXPECT_EQ(m_srv->Server().Verified(), 1u);
    EXPECT_EQ(Listed(day), "");
    // Kept, marked as the built-in player's.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_srv->DbPath().c_str(), &db), SQLITE_OK);
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name, auto FROM daily", -1, &q, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "Bot");
    EXPECT_EQ(sqlite3_column_int(q, 1), 1);
    EXPECT_EQ(sqlite3_step(q), SQLITE_DONE);
    sqlite3_finalize(q);
    sqlite3_close(db);
}

TEST_F(DailyRunTest, WithoutATicketNothingIsRecordedOrSent) {
    struct Case {
        const char* what;
        bool server;
    } cases[] = {{"no server answers", false}, {"the player's own endless mode", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A closed port: the ticket request fails and the game plays on.
        if (!c.server) CNetBase::SetServerUrl("http://127.0.0.1:" + std::to_string(ranktest::FreeLoopbackPort()));
        LaunchMenus();
        if (!c.server) {
            InFrame([] { GetMenuTitle()->OpenUiState(CMenuTitle::kStatePaiHang); });
            InFrame([] { GetMenuPaiHang()->StartDaily(); });
            Settle();
            auto* note = dynamic_cast<eng::ui::Text*>(
                eng::ui::Helper::seekWidgetByName(FindMenuPaiHang()->GetLayout(), "text_shuoming"));
            ASSERT_NE(note, nullptr);
            EXPECT_EQ(note->getString(), "暂时无法挑战，请稍后再试");
            EXPECT_EQ(PeekGameUi(), nullptr);
        } else {
            InFrame([] { GetMenuTitle()->InGame(0); });
            testsupport::StepFrames(30);
            ASSERT_NE(PeekGameUi(), nullptr);
        }
        EXPECT_FALSE(GetSaveData()->IsPlayingCopy());
        EXPECT_EQ(GetDailyChallenge()->InPlay(), nullptr);
        EXPECT_EQ(GetReplay()->GetMode(), CReplay::eMode::Off);
        EXPECT_FALSE(std::filesystem::exists(m_data.file(host::RunUploader::kReplayFile)));
        EXPECT_EQ(m_uploader->Sent(), 0);
        TearDown();
        SetUp();
    }
    EXPECT_EQ(Listed(rank::UtcDay(s_now)), "");
}

} // namespace
