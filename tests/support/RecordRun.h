#pragma once
// Records an endless run the way the desktop records a ranked one: from the
// battle scene, with a run ticket's seed, the autoplayer at the controls, ended
// with the step its results opened in (or after `maxFrames`, results or not),
// with a trip to the background and back when asked. Given a record, the run is
// one of the daily challenge: played from a copy of it, ended at `frameLimit`.
// For the verifier's tests and benchmarks; it leaves the game's state cleared.

#include "GameSession.h"
#include "TestSupport.h"

#include "autoplay/AutoPlayer.h"
#include "battle_ui/GaUiJieSuan.h"
#include "battle_ui/GaUiZanTing.h"
#include "battle_ui/GameUi.h"
#include "data/GameData.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "ranking/DailyChallenge.h"
#include "record/SaveData.h"
#include "replay/Replay.h"
#include "shell/AppDelegate.h"
#include "shell/LoadPic.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace ranktest {

struct RecordedRun {
    std::string bytes;
    int score = -1; // what the results showed; -1: they never opened
    uint32_t frames = 0;
};

inline RecordedRun RecordEndlessRun(const std::string& assets, uint64_t seed, const sAutoSettings& player,
                                    uint32_t maxFrames = 20000, bool backgroundTrip = false,
                                    const sSaveBlock* record = nullptr, uint32_t frameLimit = 0) {
    RecordedRun run;
    testsupport::TempDir dir;
    std::string file = dir.file("run.rep");
    eng::FileUtils::instance().setAssetRoot(assets);
    eng::FileUtils::instance().setWritablePath(dir.path());
    eng::KeyValueStore::resetInstance();
    eng::AudioEngine::instance().init(eng::AudioEngine::Mode::Silent);
    if (record) {
        // As the game enters the challenge with a ticket in hand.
        sDailyTicket ticket;
        ticket.szToken = "00";
        ticket.nSeed = seed;
        ticket.nLife = 7200;
        ticket.nFrames = frameLimit;
        ticket.record = *record;
        GetDailyChallenge()->Hold(ticket);
        GetDailyChallenge()->Begin();
    }
    GetReplay()->SetBattleStartHook([&file, seed] {
        GetReplay()->StartRecord(file);
        GetReplay()->SetRecordSeed(seed);
    });
    CAutoPlayer autoplayer(player, seed, [](const sReplayEvent& e) { GetReplay()->Inject(e); });
    auto app = std::make_unique<AppDelegate>(0);
    AppDelegate* live = app.get();
    GetReplay()->SetBackgroundHandler([live](bool background) {
        if (background)
            live->applicationDidEnterBackground();
        else
            live->applicationWillEnterForeground();
    });
    if (app->applicationDidFinishLaunching()) {
        bool ending = false, ended = false;
        auto end = [&] {
            ending = true;
            GetReplay()->EndRecordingAfterStep([&](const std::string&, uint32_t frames) {
                run.frames = frames;
                ended = true;
            });
        };
        for (uint32_t steps = 0; !ended && steps < maxFrames + 1000; ++steps) {
            autoplayer.Update();
            // A trip to the background a few seconds in, as a player who looks away,
            // then a tap on the pause panel's continue.
            const uint32_t f = GetReplay()->GetBattleFrame();
            if (backgroundTrip && (f == 400 || f == 460)) {
                sReplayEvent e;
                e.kind = f == 400 ? eReplayKind::Background : eReplayKind::Foreground;
                GetReplay()->Inject(e);
            }
            CGameUi* hud = PeekGameUi();
            eng::ui::Widget* resume = hud && hud->GetZanTing() && hud->GetZanTing()->GetLayout()
                                          ? eng::ui::Helper::seekWidgetByName(hud->GetZanTing()->GetLayout(), "Button_jixu")
                                          : nullptr;
            if (backgroundTrip && (f == 520 || f == 522) && resume) {
                sReplayEvent e;
                e.kind = f == 520 ? eReplayKind::TouchBegan : eReplayKind::TouchEnded;
                e.id = 9;
                eng::Size size = resume->getContentSize();
                eng::Vec2 p = resume->convertToWorldSpace({size.width / 2, size.height / 2});
                e.x = p.x;
                e.y = p.y;
                GetReplay()->Inject(e);
            }
            eng::Director::getInstance()->step();
            if (ending) continue;
            if (CGaUiJieSuan* results = testsupport::SettledResults()) {
                run.score = testsupport::ShownScore(results);
                end();
            } else if (GetReplay()->GetBattleFrame() >= maxFrames) {
                end();
            }
        }
    }
    GetReplay()->SetBattleStartHook(nullptr);
    GetReplay()->SetBackgroundHandler(nullptr);
    GetReplay()->Reset();
    testsupport::ReleaseGame(app);
    std::ifstream in(file, std::ios::binary);
    run.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

} // namespace ranktest
