// The replay session in one process, as the host drives it: live input and the
// background switch recorded through Inject(), then played back into a fresh
// game with nothing live, verifying every checkpoint.

#include "GameSession.h"
#include "TestSupport.h"
#include "battle/GameAll.h"
#include "data/GameData.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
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

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

class ReplaySessionTest : public ::testing::Test {
protected:
    void TearDown() override {
        Clean();
        GetReplay()->Reset();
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
    float RecordDragAndBackground(const std::string& file);
    void PlayToTheEnd();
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
    testsupport::TempDir m_files;
    std::unique_ptr<testsupport::TempDir> m_data;
    std::unique_ptr<AppDelegate> m_app;
};

// Records level 2: a drag, then a trip to the background; the hero's x at the end.
float ReplaySessionTest::RecordDragAndBackground(const std::string& file) {
    EXPECT_TRUE(GetReplay()->StartRecord(file));
    Launch(2);
    testsupport::StepFrames(70);
    Send(eReplayKind::TouchBegan, 240, 400);
    testsupport::StepFrames(1);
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
    if (!PeekPlayerNode() || !PeekGameAll()) {
        ADD_FAILURE() << "no battle";
        return 0;
    }
    float heroX = PeekPlayerNode()->getPosition().x;
    EXPECT_GT(heroX, 240.0f) << "the drag moved the hero";
    EXPECT_TRUE(PeekGameAll()->IsPause()) << "the background paused the battle";
    EXPECT_EQ(GetReplay()->GetBattleFrame(), 201u);
    EXPECT_EQ(GetReplay()->Finish(), 0);
    return heroX;
}

// Plays the session started (from a file or bytes) to its end.
void ReplaySessionTest::PlayToTheEnd() {
    Launch(GetReplay()->GetHeader().level);
    int steps = 0;
    while (!GetReplay()->IsPlaybackDone() && steps++ < 400)
        testsupport::StepFrames(1);
}

TEST_F(ReplaySessionTest, ADragAndATripToTheBackgroundPlayBackTheSame) {
    std::string file = m_files.file("bg.rep");
    float heroX = RecordDragAndBackground(file);
    ASSERT_FALSE(HasFailure());

    std::string error;
    ASSERT_TRUE(GetReplay()->StartPlay(file, true, error)) << error;
    EXPECT_EQ(GetReplay()->GetHeader().level, 2);
    Launch(GetReplay()->GetHeader().level);
    // Live input during playback is not the recording's: it is dropped.
    Send(eReplayKind::TouchBegan, 10, 10);
    int steps = 0;
    while (!GetReplay()->IsPlaybackDone() && steps++ < 400)
        testsupport::StepFrames(1);
    EXPECT_EQ(GetReplay()->GetBattleFrame(), 201u);
    ASSERT_NE(PeekPlayerNode(), nullptr);
    EXPECT_EQ(PeekPlayerNode()->getPosition().x, heroX);
    EXPECT_TRUE(PeekGameAll()->IsPause());
    EXPECT_EQ(GetReplay()->Finish(), 0);
    EXPECT_FALSE(GetReplay()->HasMismatch());
}

// An upload is played from memory: the same battle as from its file, and a
// changed one diverges with nothing written beside it (the verifier may write
// no file at all).
TEST_F(ReplaySessionTest, AReplayInMemoryPlaysTheSameAndDivergesWithoutWriting) {
    std::string file = m_files.file("bg.rep");
    float heroX = RecordDragAndBackground(file);
    ASSERT_FALSE(HasFailure());
    const std::string bytes = testsupport::ReadFile(file);
    auto filesIn = [](const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> recorded = filesIn(m_files.path());
    // A name-less session would write relative to here.
    testsupport::TempDir here;
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(here.path());

    std::string error;
    ASSERT_TRUE(GetReplay()->StartPlayBytes(bytes, true, error)) << error;
    PlayToTheEnd();
    EXPECT_EQ(GetReplay()->GetBattleFrame(), 201u);
    ASSERT_NE(PeekPlayerNode(), nullptr);
    EXPECT_EQ(PeekPlayerNode()->getPosition().x, heroX);
    EXPECT_EQ(GetReplay()->Finish(), 0);

    // The drag moved further: the checkpoint after it differs.
    sReplayHeader h;
    std::vector<sReplayEvent> events;
    ASSERT_TRUE(CReplayFile::Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "bg", h, events,
                                   error))
        << error;
    std::vector<uint8_t> changed = CReplayFile::EncodeHeader(h);
    for (sReplayEvent& e : events) {
        if (e.kind == eReplayKind::TouchMoved) e.x += 40;
        std::vector<uint8_t> b = CReplayFile::EncodeEvent(e);
        changed.insert(changed.end(), b.begin(), b.end());
    }
    eng::ScopedLogCapture log;
    ASSERT_TRUE(GetReplay()->StartPlayBytes(std::string(changed.begin(), changed.end()), true, error)) << error;
    PlayToTheEnd();
    EXPECT_EQ(GetReplay()->Finish(), 3);
    EXPECT_EQ(GetReplay()->GetMismatchFrame(), 120u);
    EXPECT_TRUE(log.contains("diverges at frame 120"));
    std::filesystem::current_path(was);
    EXPECT_EQ(filesIn(m_files.path()), recorded);
    EXPECT_TRUE(filesIn(here.path()).empty());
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
