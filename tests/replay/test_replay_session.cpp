// The replay session in one process, as the host drives it: live input and the
// background switch recorded through Inject(), then played back into a fresh
// game with nothing live, verifying every checkpoint.

#include "GameSession.h"
#include "TestSupport.h"
#include "battle/GameAll.h"
#include "data/GameData.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "record/SaveData.h"
#include "replay/BattleHash.h"
#include "replay/Replay.h"
#include "shell/AppDelegate.h"
#include "shell/LoadPic.h"
#include "squad/PlayerNode.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Plays the game through m_app on a scratch folder made anew by each Launch(). A test arms the
// replay with StartRecord() or StartPlay() before Launch(), so Launch() clears the old game but
// leaves that recording or playback in place; Reset() waits for TearDown().
class ReplaySessionTest : public ::testing::Test {
protected:
    void TearDown() override {
        Clean();
        GetReplay()->Reset();
        // The handler captures this fixture, so it must not stay set once the test object is gone.
        GetReplay()->SetBackgroundHandler(nullptr);
    }
    // A fresh game on a fresh store, launched as the host does it.
    void Launch(int level) {
        Clean();
        m_data = std::make_unique<testsupport::TempDir>();
        eng::FileUtils::instance().setAssetRoot(SQUADLINE_ASSETS);
        eng::FileUtils::instance().setWritablePath(m_data->path());
        eng::KeyValueStore::resetInstance();
        eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
        m_app = std::make_unique<AppDelegate>(level);
        GetReplay()->SetBackgroundHandler([this](bool background) {
            if (background)
                m_app->applicationDidEnterBackground();
            else
                m_app->applicationWillEnterForeground();
        });
        ASSERT_TRUE(m_app->applicationDidFinishLaunching());
    }
    // The game goes before the folder it writes to. On the first Launch() m_app is still empty, so
    // ReleaseGame() has to accept that.
    void Clean() {
        testsupport::ReleaseGame(m_app);
        m_data.reset();
    }
    static void Send(eReplayKind kind, float x = 0, float y = 0) {
        sReplayEvent e;
        e.kind = kind;
        e.x = x;
        e.y = y;
        GetReplay()->Inject(e);
    }
    // Holds the recording apart from m_data, so that bg.rep survives the Clean() in the second
    // Launch().
    testsupport::TempDir m_files;
    std::unique_ptr<testsupport::TempDir> m_data;
    std::unique_ptr<AppDelegate> m_app;
};

TEST_F(ReplaySessionTest, ADragAndATripToTheBackgroundPlayBackTheSame) {
    std::string file = m_files.file("bg.rep");
    ASSERT_TRUE(GetReplay()->StartRecord(file));
    Launch(2);
    testsupport::StepFrames(70);
    Send(eReplayKind::TouchBegan, 240, 400);
    testsupport::StepFrames(1);
    // The finger moves from 244 to 320 in steps of 4, one per frame, and is then lifted at the
    // same 320.
    for (int i = 1; i <= 20; ++i) {
        Send(eReplayKind::TouchMoved, 240 + 4.0f * i, 400);
        testsupport::StepFrames(1);
    }
    Send(eReplayKind::TouchEnded, 320, 400);
    testsupport::StepFrames(40);
    Send(eReplayKind::Background);
    testsupport::StepFrames(20);
    Send(eReplayKind::Foreground);
    testsupport::StepFrames(50);
    ASSERT_NE(PeekPlayerNode(), nullptr);
    float heroX = PeekPlayerNode()->getPosition().x;
    EXPECT_GT(heroX, 240.0f) << "the drag moved the hero";
    ASSERT_NE(PeekGameAll(), nullptr);
    // Checked 50 frames after Foreground: coming back must not resume the battle by itself.
    EXPECT_TRUE(PeekGameAll()->IsPause()) << "the background paused the battle";
    // 70 + 1 + 20 + 40 + 20 + 50 steps make 201, so frames count on through the background and the
    // pause.
    EXPECT_EQ(GetReplay()->GetBattleFrame(), 201u);
    EXPECT_EQ(GetReplay()->Finish(), 0);

    std::string error;
    ASSERT_TRUE(GetReplay()->StartPlay(file, true, error)) << error;
    EXPECT_EQ(GetReplay()->GetHeader().level, 2);
    Launch(GetReplay()->GetHeader().level);
    // Live input during playback is not the recording's: it is dropped.
    Send(eReplayKind::TouchBegan, 10, 10);
    int steps = 0;
    // The cap of 400 steps, about twice the recording, ends a playback that does not finish
    // instead of hanging the test.
    while (!GetReplay()->IsPlaybackDone() && steps++ < 400)
        testsupport::StepFrames(1);
    EXPECT_EQ(GetReplay()->GetBattleFrame(), 201u);
    ASSERT_NE(PeekPlayerNode(), nullptr);
    // Compared without a tolerance: playback has to reach the very same float.
    EXPECT_EQ(PeekPlayerNode()->getPosition().x, heroX);
    EXPECT_TRUE(PeekGameAll()->IsPause());
    EXPECT_EQ(GetReplay()->Finish(), 0);
    EXPECT_FALSE(GetReplay()->HasMismatch());
}

} // namespace

TEST_F(ReplaySessionTest, TimersOfBattleObjectsArePartOfTheState) {
    Launch(2);
    testsupport::StepFrames(70);
    CPlayerNode* hero = PeekPlayerNode();
    ASSERT_NE(hero, nullptr);
    const uint32_t frame = 70;
    // The hashes here all get the same frame number and no step runs between them, so a difference
    // can come only from the battle's state.
    uint64_t before = CBattleHash::Hash(frame);
    EXPECT_EQ(CBattleHash::Hash(frame), before) << "hashing changes nothing";

    // A timer that positions and lives do not show: the hash and the dump see it.
    hero->schedule([](float) {}, "probe", 0.5f);
    uint64_t withProbe = CBattleHash::Hash(frame);
    EXPECT_NE(withProbe, before);
    std::string dump = CBattleHash::Dump(frame);
    EXPECT_NE(dump.find("probe elapsed=0 interval=0.5"), std::string::npos) << dump;
    // Only its interval changed: still another state.
    hero->schedule([](float) {}, "probe", 0.25f);
    EXPECT_NE(CBattleHash::Hash(frame), withProbe);
    // One unschedule() must bring back the first hash: the second schedule() under the key "probe"
    // replaced the timer rather than adding another, and a removed timer leaves no trace.
    hero->unschedule("probe");
    EXPECT_EQ(CBattleHash::Hash(frame), before);
}
