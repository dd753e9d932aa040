// Battles played one after another in one process: each must depend only on its
// seed, record and inputs. The server verifies every uploaded battle of a session
// in a fresh process, so nothing one battle leaves behind may change the next.

#include "GameSession.h"
#include "TestSupport.h"
#include "autoplay/AutoPlayer.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "replay/BattleHash.h"
#include "replay/Replay.h"
#include "shell/AppDelegate.h"
#include "data/Globals.h"
#include "shell/GameScene.h"
#include "shell/LoadScene.h"
#include "shell/ZelFunc.h"
#include "squad/PlayerNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kSeed = 1;
constexpr int kCheckpoint = 60;

struct sPlayed {
    std::vector<std::string> states; // the battle's state every second, as a verify dumps it
};

bool InBattle() {
    CGameScene* scene = CGameScene::GetRunning();
    return scene && scene->GetLoadingStep() >= CGameScene::kLoadingSteps;
}

// Steps with the autoplayer until the battle has run that many frames; after
// each battle step, onFrame gets the battle frame just played.
void PlayFrames(CAutoPlayer& player, int battleFrames, const std::function<void(int)>& onFrame = nullptr) {
    int frames = 0;
    for (int i = 0; i < 60 * 60 && frames < battleFrames && !player.IsFinished(); ++i) {
        player.Update();
        const bool inBattle = InBattle();
        eng::Director::getInstance()->step();
        if (!inBattle) continue;
        ++frames;
        if (onFrame) onFrame(frames);
    }
}

// A level from a new record with the autoplayer, as the sweep benchmark plays
// it: the hero kept alive, so every run covers the same stretch.
sPlayed Play(int level, int battleFrames) {
    sPlayed out;
    testsupport::TempDir data;
    eng::FileUtils::instance().setAssetRoot(SQUADLINE_ASSETS);
    eng::FileUtils::instance().setWritablePath(data.path());
    eng::KeyValueStore::resetInstance();
    eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
    CZelFunc::SetFixedSeed(kSeed);
    auto app = std::make_unique<AppDelegate>(level);
    EXPECT_TRUE(app->applicationDidFinishLaunching());
    CAutoPlayer player(sAutoSettings::Strong(), kSeed, [](const sReplayEvent& e) { GetReplay()->Inject(e); });
    PlayFrames(player, battleFrames, [&](int frame) {
        if (CPlayerNode* hero = PeekPlayerNode()) hero->SetKeepAlive(true);
        if (frame % kCheckpoint == 0) out.states.push_back(CBattleHash::Dump(static_cast<uint32_t>(frame)));
    });
    testsupport::ReleaseGame(app);
    CZelFunc::SetFixedSeed(std::nullopt);
    return out;
}

// The first line two dumps differ in (past their hash line), for the message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream sa(a), sb(b);
    std::string la, lb;
    std::getline(sa, la);
    std::getline(sb, lb);
    while (std::getline(sa, la) && std::getline(sb, lb))
        if (la != lb) return "first: " + la + "\nlater: " + lb;
    return "the dumps differ in length";
}

void ExpectSame(const sPlayed& first, const sPlayed& later) {
    ASSERT_EQ(first.states.size(), later.states.size());
    for (size_t i = 0; i < first.states.size(); ++i)
        ASSERT_TRUE(first.states[i] == later.states[i])
            << "at battle frame " << (i + 1) * kCheckpoint << "\n" << FirstDifference(first.states[i], later.states[i]);
}

TEST(BattleCarry, ALevelPlaysTheSameAfterAnotherBattleInTheSameProcess) {
    const sPlayed alone = Play(2, 300);
    ASSERT_FALSE(alone.states.empty());
    Play(1, 300);
    ExpectSame(alone, Play(2, 300));
}

// A session's second battle, entered the way the results panel leaves the first,
// recorded, then verified by the program in a fresh process, as the server does.
TEST(BattleCarry, TheSecondBattleOfASessionVerifiesInAFreshProcess) {
    testsupport::TempDir data, files;
    const std::string file = files.file("second.rep");
    eng::FileUtils::instance().setAssetRoot(SQUADLINE_ASSETS);
    eng::FileUtils::instance().setWritablePath(data.path());
    eng::KeyValueStore::resetInstance();
    eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
    CZelFunc::SetFixedSeed(kSeed);
    auto app = std::make_unique<AppDelegate>(1);
    ASSERT_TRUE(app->applicationDidFinishLaunching());
    {
        CAutoPlayer first(sAutoSettings::Strong(), kSeed, [](const sReplayEvent& e) { GetReplay()->Inject(e); });
        PlayFrames(first, 300);
    }
    ASSERT_TRUE(GetReplay()->StartRecord(file));
    g_nMapChoose = 2;
    eng::Director::getInstance()->replaceScene(CLoadScene::scene());
    CAutoPlayer second(sAutoSettings::Strong(), kSeed + 1, [](const sReplayEvent& e) { GetReplay()->Inject(e); });
    PlayFrames(second, 300);
    EXPECT_EQ(GetReplay()->Finish(), 0);
    GetReplay()->Reset();
    testsupport::ReleaseGame(app);
    CZelFunc::SetFixedSeed(std::nullopt);

    testsupport::ProgramRun v =
        testsupport::RunHost({"--headless", "--assets", SQUADLINE_ASSETS, "--input", file, "--verify"});
    EXPECT_EQ(v.code, 0) << v.output;
}

} // namespace
