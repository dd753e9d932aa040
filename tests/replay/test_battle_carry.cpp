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
#include "shell/GameScene.h"
#include "shell/ZelFunc.h"
#include "squad/PlayerNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kSeed = 1;
constexpr int kCheckpoint = 60;

struct sPlayed {
    std::vector<std::string> states; // the battle's state every second, as a verify dumps it
};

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
    int frames = 0;
    for (int i = 0; i < 60 * 60 && frames < battleFrames && !player.IsFinished(); ++i) {
        player.Update();
        CGameScene* scene = CGameScene::GetRunning();
        const bool inBattle = scene && scene->GetLoadingStep() >= CGameScene::kLoadingSteps;
        if (inBattle)
            if (CPlayerNode* hero = PeekPlayerNode()) hero->SetKeepAlive(true);
        eng::Director::getInstance()->step();
        if (!inBattle) continue;
        if (++frames % kCheckpoint == 0) out.states.push_back(CBattleHash::Dump(static_cast<uint32_t>(frames)));
    }
    testsupport::ReleaseGame(app);
    CZelFunc::SetFixedSeed(std::nullopt);
    return out;
}

// The first line two dumps differ in, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    size_t from = a.rfind('\n', i);
    from = from == std::string::npos ? 0 : from + 1;
    auto line = [&](const std::string& s) { return s.substr(from, s.find('\n', from) - from); };
    return "first: " + line(a) + "\nlater: " + line(b);
}

void ExpectSame(const sPlayed& first, const sPlayed& later) {
    ASSERT_EQ(first.states.size(), later.states.size());
    for (size_t i = 0; i < first.states.size(); ++i)
        ASSERT_EQ(first.states[i], later.states[i])
            << "at battle frame " << (i + 1) * kCheckpoint << "\n" << FirstDifference(first.states[i], later.states[i]);
}

TEST(BattleCarry, ALevelPlaysTheSameAfterAnotherBattleInTheSameProcess) {
    const sPlayed alone = Play(2, 600);
    ASSERT_FALSE(alone.states.empty());
    Play(1, 600);
    ExpectSame(alone, Play(2, 600));
}

} // namespace
