/*
 * Drives menu and battle sound against a silent backend that records its calls, then counts plays,
 * stops and preloads in that record. Menu tests go through GetVoiceControl(), while battle tests
 * put the layer from GetGameVoice() into a running scene. The globals g_bgMusic[0] for music and
 * g_bgMusic[1] for effects are shared by both sides, so the fixture sets them to 1 before and
 * after each test. Gates that limit repeated sounds reopen as the director steps, so time passes
 * by stepping, not by waiting.
 */
#include "audio/GameVoice.h"
#include "audio/VoiceControl.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

using eng::AudioEngine;

namespace {
struct AudioTest : ::testing::Test {
    void SetUp() override {
        eng::Director::getInstance()->reset();
        AudioEngine::instance().init(AudioEngine::Mode::Silent);
        g_bgMusic[0] = g_bgMusic[1] = 1;
    }
    void TearDown() override {
        eng::Director::getInstance()->reset();
        ClearVoiceControl();
        g_bgMusic[0] = g_bgMusic[1] = 1;
    }
    eng::SilentAudioBackend& rec() { return *AudioEngine::instance().recorder(); }
    int plays(const std::string& file) {
        int n = 0;
        // The comparison adds 0 or 1, so only effects with exactly this file name count.
        for (auto& c : rec().calls())
            n += c.op == "playEffect" && c.name == file;
        return n;
    }
    // A battle scene with the sound layer, already entered.
    CGameVoice* startBattleVoice() {
        // With music on, entering the scene starts the battle track, so callers already find one
        // playMusic in the record.
        auto* scene = eng::Scene::create();
        CGameVoice* voice = GetGameVoice();
        scene->addChild(voice, 1);
        eng::Director::getInstance()->runWithScene(scene);
        return voice;
    }
    void stepSeconds(float s) {
        // Counts 60 steps to the second; the added 0.5 rounds to the nearest step, so 0.9 s gives
        // 54.
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i)
            eng::Director::getInstance()->step();
    }
};
} // namespace

TEST_F(AudioTest, EffectsOffSilencesEveryEffectButNotMusic) {
    g_bgMusic[1] = 0;
    GetVoiceControl()->LoadMenu();
    GetVoiceControl()->ShowMenuBackMusic();
    GetVoiceControl()->ShowMenuButton();
    GetVoiceControl()->ShowGameButton();
    CGameVoice* voice = startBattleVoice();
    for (int n = 0; n < 12; ++n)
        voice->ShowItemSound(n);
    voice->ShowItemStar();
    voice->ShowMonsterDead();
    EXPECT_EQ(rec().countOf("playEffect"), 0);
    EXPECT_EQ(rec().currentMusic(), "Sound/background2.mp3");
}

TEST_F(AudioTest, MenuMusicSwitchMutesWithoutStoppingAndNeverStartsALateTrack) {
    CVoiceControl* vc = GetVoiceControl();
    vc->LoadMenu();
    vc->ShowMenuBackMusic();
    EXPECT_EQ(rec().countOf("playMusic"), 1);
    // The menu mutes through the volume alone: the track runs on at 0, and switching back raises
    // the volume without a second playMusic.
    vc->SetMusicIsOpen(false);
    EXPECT_FLOAT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(rec().countOf("stopMusic"), 0);
    vc->SetMusicIsOpen(true);
    EXPECT_FLOAT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(rec().countOf("playMusic"), 1);

    // Music off while the menu loads: switching it on later does not start the track.
    rec().clearCalls();
    vc->SetMusicIsOpen(false);
    vc->ShowMenuBackMusic();
    vc->SetMusicIsOpen(true);
    EXPECT_EQ(rec().countOf("playMusic"), 0);
}

TEST_F(AudioTest, BattleMusicSwitchRestartsTheTrack) {
    CGameVoice* voice = startBattleVoice();
    EXPECT_EQ(rec().countOf("playMusic"), 1);
    // Unlike the menu, a battle stops the track, so switching on has to play it again and the
    // count goes from 1 to 2.
    voice->SetMusicIsOpen(false);
    EXPECT_EQ(rec().countOf("stopMusic"), 1);
    voice->SetMusicIsOpen(true);
    EXPECT_EQ(rec().countOf("playMusic"), 2);
    EXPECT_EQ(rec().currentMusic(), "Sound/background2.mp3");
    voice->SetSoundIsOpen(false);
    EXPECT_EQ(rec().countOf("stopAllEffects"), 1);
    EXPECT_EQ(g_bgMusic[1], 0);
}

TEST_F(AudioTest, MusicSwitchedOnInBattleIsAudibleAfterTheMenuMutedIt) {
    // Music off in the settings (volume 0), then a battle with the track stopped.
    GetVoiceControl()->SetMusicIsOpen(false);
    GetVoiceControl()->CleatVoice();
    CGameVoice* voice = startBattleVoice();
    EXPECT_EQ(rec().countOf("playMusic"), 0);
    // Starting the track is not enough here: the menu left the volume at 0, so the switch must
    // raise it too.
    voice->SetMusicIsOpen(true);
    EXPECT_EQ(rec().currentMusic(), "Sound/background2.mp3");
    EXPECT_FLOAT_EQ(AudioEngine::instance().getBackgroundMusicVolume(), 1.0f);
}

TEST_F(AudioTest, ItemSoundTable) {
    CGameVoice* voice = startBattleVoice();
    const std::pair<int, const char*> table[] = {
        {0, "Sound/anniu.mp3"},   {1, "Sound/anniu.mp3"},   {2, "Sound/anniu.mp3"},
        {3, "Sound/jiaxue.mp3"},  {4, "Sound/jiagong.mp3"}, {5, "Sound/citie.mp3"},
        {6, "Sound/chongci.mp3"}, {7, "Sound/anniu.mp3"},   {8, "Sound/chixiaoren.mp3"},
        {9, "Sound/win.mp3"},     {10, "Sound/lose.mp3"},   {11, "Sound/jinggao.mp3"},
    };
    for (auto [n, file] : table) {
        // Cleared for each row because 0, 1, 2 and 7 share one file; without this the count for 7
        // would be 4.
        rec().clearCalls();
        voice->ShowItemSound(n);
        EXPECT_EQ(plays(file), 1) << n;
    }
    rec().clearCalls();
    // 12 and -1 lie just outside the table on either side and must play nothing.
    voice->ShowItemSound(12);
    voice->ShowItemSound(-1);
    EXPECT_EQ(rec().countOf("playEffect"), 0);
}

TEST_F(AudioTest, DeathAndStarGatesLimitRepeats) {
    CGameVoice* voice = startBattleVoice();
    rec().clearCalls();
    // Ten deaths within 0.2 s: at most one of each file.
    for (int i = 0; i < 10; ++i) {
        voice->ShowMonsterDead();
        eng::Director::getInstance()->step();
    }
    int total = 0;
    for (const char* f : {"Sound/siwang1.mp3", "Sound/siwang2.mp3", "Sound/siwang3.mp3"}) {
        EXPECT_LE(plays(f), 1) << f;
        total += plays(f);
    }
    // Only bounds are checked: at least one death is heard, and three files at one play each allow
    // no more than three.
    EXPECT_GE(total, 1);
    EXPECT_LE(total, 3);

    // Gates reopen: after 0.8 s every death sound may play again.
    stepSeconds(0.9f);
    for (int g = CGameVoice::kGateDead1; g <= CGameVoice::kGateDead3; ++g)
        EXPECT_TRUE(voice->IsGateOpen(g));

    // Two stars 0.5 s apart: one sound; a third after the gate reopened plays.
    rec().clearCalls();
    voice->ShowItemStar();
    stepSeconds(0.5f);
    voice->ShowItemStar();
    EXPECT_EQ(plays("Sound/chixing.mp3"), 1);
    // 30 and 24 steps put the third star 0.9 s after the first. The blocked star at 0.5 s must not
    // restart the wait, or this one would come only 0.4 s into it.
    stepSeconds(0.4f);
    voice->ShowItemStar();
    EXPECT_EQ(plays("Sound/chixing.mp3"), 2);
}

TEST_F(AudioTest, BattleLayerPreloadsItsEffectsAndClearsItsHolderWhenDestroyed) {
    startBattleVoice();
    EXPECT_EQ(rec().countOf("preloadEffect"), 4);
    EXPECT_EQ(rec().currentMusic(), "Sound/background2.mp3");
    eng::Director::getInstance()->reset(); // the battle scene goes away with its layer
    // Starts a new record, so the 4 below counts the second layer's preloads alone. That layer
    // never enters a scene, which shows that preloading happens when it is built.
    AudioEngine::instance().init(AudioEngine::Mode::Silent);
    // The holder was cleared: the next battle builds a fresh layer that preloads again.
    GetGameVoice();
    EXPECT_EQ(rec().countOf("preloadEffect"), 4);
}
