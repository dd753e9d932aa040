// Ranked runs from the desktop through a real server and its verifier
// processes: a named player with a ranking server holds a ticket before the
// battle, plays the endless mode from the menus with the ticket's seed, and the
// new best at the results goes up as a replay that the server plays again and
// lists as verified. Without a ticket nothing is recorded or sent.

#include "RankTestServer.h"
#include "GameSession.h"
#include "TestSupport.h"

#include "VerifierPool.h"
#include "autoplay/AutoPlayer.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GameUi.h"
#include "data/GameData.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "menus/MenuTitle.h"
#include "platform/desktop/RunUploader.h"
#include "ranking/NetBase.h"
#include "ranking/NetWorker.h"
#include "record/SaveData.h"
#include "replay/Replay.h"
#include "shell/AppDelegate.h"
#include "shell/LoadPic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>

#ifndef SQUADLINE_VERIFY_BINARY
#define SQUADLINE_VERIFY_BINARY "squadline-verify"
#endif

namespace {

// The real verifiers, behind a front that says "busy" a given number of times first.
struct BusyFirst : rank::RunVerifier {
    rank::RunVerifier* inner = nullptr;
    int busy = 0;
    bool Reserve() override {
        if (busy > 0) {
            --busy;
            return false;
        }
        return inner->Reserve();
    }
    void Unreserve() override { inner->Unreserve(); }
    rank::RunOutcome Verify(const rank::RunJob& job) override { return inner->Verify(job); }
};

// The server's clock: an hour on at every reading, so a run always arrives
// long enough after its ticket, and well within its life.
std::atomic<int64_t> s_clock{1'800'000'000};
int64_t HourlyClock() {
    return s_clock += 3600;
}

class RankedRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_signer.SetSecret("ranked run tests' secret");
        // Generous budget: a sanitizer build on a busy machine is many times slower.
        m_pool = std::make_unique<rank::VerifierPool>(
            SQUADLINE_VERIFY_BINARY,
            std::vector<std::string>{"--worker", "--assets", SQUADLINE_ASSETS, "--budget", "300"}, 1, 1);
        ASSERT_TRUE(m_pool->Start());
        m_runs.signer = &m_signer;
        m_runs.now = HourlyClock;
        m_runs.ticketSeconds = 24 * 3600;
        m_busy.inner = m_pool.get();
        m_busy.busy = 0;
        m_runs.verifier = &m_busy;
        m_srv = std::make_unique<ranktest::TestServer>(ranktest::StoreKind::Sqlite, 0, 8, &m_runs);
        ASSERT_TRUE(m_srv->Ok());
        eng::FileUtils::instance().setAssetRoot(SQUADLINE_ASSETS);
        eng::FileUtils::instance().setWritablePath(m_data.path());
        eng::KeyValueStore::resetInstance();
        eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
        CSaveData* rec = GetSaveData();
        std::strcpy(rec->szName, "Amy");
        std::strcpy(rec->szMac, "dev1");
        rec->nBestScore = 0; // every run here is a new best
        rec->SaveData();
    }
    void TearDown() override {
        CNetWorker::instance().WaitIdle();
        m_uploader.reset();
        GetReplay()->Reset();
        testsupport::ReleaseGame(m_app);
        CNetBase::SetServerUrl("");
    }
    // The menus up, with whatever the network has answered by then.
    void LaunchMenus() {
        m_uploader = std::make_unique<host::RunUploader>(m_data.path());
        m_app = std::make_unique<AppDelegate>(-1);
        ASSERT_TRUE(m_app->applicationDidFinishLaunching());
        for (int i = 0; i < 60 && !FindMenuTitle(); ++i) {
            testsupport::StepFrames(1);
            CNetWorker::instance().WaitIdle();
        }
        testsupport::StepFrames(1);
        ASSERT_NE(FindMenuTitle(), nullptr);
    }
    // Plays the battle with the weak autoplayer until its results, then lets
    // the upload go through; the results' score.
    int PlayToResults() {
        CAutoPlayer player(sAutoSettings::Weak(), 2, [](const sReplayEvent& e) { GetReplay()->Inject(e); });
        int score = -1;
        for (int i = 0; i < 20000 && score < 0; ++i) {
            player.Update();
            testsupport::StepFrames(1);
            if (CGaUiJieSuan* results = testsupport::SettledResults()) score = testsupport::ShownScore(results);
        }
        testsupport::StepFrames(1); // the replay ends and is sent
        CNetWorker::instance().WaitIdle();
        testsupport::StepFrames(1); // the answer arrives
        return score;
    }
    // The level map's start, as a touch would press it: inside a frame.
    static void Start(int level) {
        eng::MainThreadQueue::instance().post([level] { GetMenuTitle()->InGame(level); });
        testsupport::StepFrames(1);
    }
    std::string Listed() {
        std::vector<rank::RankEntry> list;
        // The clock has moved on a day at most since the run's ticket.
        EXPECT_TRUE(m_srv->Store().ListDaily(rank::UtcDay(s_clock), "dev1", 20, list));
        if (list.empty()) {
            EXPECT_TRUE(m_srv->Store().ListDaily(rank::UtcDay(s_clock) - 1, "dev1", 20, list));
        }
        return rank::FormatTextList(list);
    }

    rank::TicketSigner m_signer;
    std::unique_ptr<rank::VerifierPool> m_pool;
    BusyFirst m_busy;
    rank::RunSettings m_runs;
    std::unique_ptr<ranktest::TestServer> m_srv;
    testsupport::TempDir m_data;
    std::unique_ptr<host::RunUploader> m_uploader;
    std::unique_ptr<AppDelegate> m_app;
};

TEST_F(RankedRunTest, ANewEndlessBestIsListedOnceTheServerHasReplayedIt) {
    struct Case {
        const char* what;
        int busy; // answers of "busy" before the verifiers take the run
    } cases[] = {{"taken at once", 0}, {"after the verifiers were busy twice", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_busy.busy = c.busy;
        CNetBase::SetServerUrl(m_srv->Url());
        LaunchMenus();
        ASSERT_TRUE(m_uploader->HasTicket()) << "a ticket is in hand before any battle";
        Start(0);
        EXPECT_TRUE(m_uploader->InPlay());
        EXPECT_EQ(GetReplay()->GetMode(), CReplay::eMode::Record);
        int score = PlayToResults();
        ASSERT_GT(score, 0);
        // Each retry waits longer than the one before.
        for (int attempt = 1; attempt <= c.busy; ++attempt) {
            EXPECT_EQ(m_uploader->LastAnswer(), "verifier busy");
            testsupport::StepFrames(static_cast<int>(host::RunUploader::kRetryFrames) * attempt + 1);
            CNetWorker::instance().WaitIdle();
            testsupport::StepFrames(1);
        }
        EXPECT_EQ(m_uploader->Sent(), 1);
        EXPECT_EQ(m_uploader->LastAnswer(), "verified " + std::to_string(score));
        EXPECT_EQ(Listed(), "{s[Amy]e}1," + std::to_string(score) + "," +
                                std::to_string(GetSaveData()->RoleChoose()) + ";");
        EXPECT_EQ(m_srv->Server().Verified(), 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(RankedRunTest, WithoutATicketNothingIsRecordedOrSent) {
    struct Case {
        const char* what;
        bool server;
        int level;
    } cases[] = {{"no server answers", false, 0}, {"not the endless mode", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A closed port: the ticket request fails and the game plays on.
        CNetBase::SetServerUrl(c.server ? m_srv->Url() : "http://127.0.0.1:" + std::to_string(ranktest::FreeLoopbackPort()));
        LaunchMenus();
        EXPECT_EQ(m_uploader->HasTicket(), c.server);
        Start(c.level);
        testsupport::StepFrames(30);
        EXPECT_FALSE(m_uploader->InPlay());
        EXPECT_EQ(GetReplay()->GetMode(), CReplay::eMode::Off);
        EXPECT_FALSE(std::filesystem::exists(m_data.file(host::RunUploader::kReplayFile)));
        EXPECT_EQ(m_uploader->Sent(), 0);
        TearDown();
        SetUp();
    }
    EXPECT_EQ(Listed(), "");
}

} // namespace
