// Sound on the silent backend: what would play, ids, volumes.

#include "TestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace eng;

namespace {

// Exercises the audio engine without needing a sound card. In silent mode the engine passes its
// calls to a recorder, and the tests read back the operations, ids and volumes it noted. The
// startup tests ask for the real device instead and accept whatever the machine offers, as long as
// the engine reports its state truthfully. The engine is one shared object, so whoever opens it
// shuts it down again, and tests that change SDL_AUDIODRIVER restore it.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override { AudioEngine::instance().init(AudioEngine::Mode::Silent); }
    void TearDown() override { AudioEngine::instance().shutdown(); }
};

TEST_F(AudioTest, RecordsMusicAndEffectsInOrder) {
    auto& a = AudioEngine::instance();
    ASSERT_TRUE(a.isSilent());
    SilentAudioBackend* rec = a.recorder();
    ASSERT_NE(rec, nullptr);

    a.preloadBackgroundMusic("Sound/menu.mp3");
    a.playBackgroundMusic("Sound/menu.mp3", true);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(rec->currentMusic(), "Sound/menu.mp3");
    a.pauseBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    a.resumeBackgroundMusic();
    // Music was resumed just before, so the check that follows sees the effect of stop and not of
    // the earlier pause.
    a.stopBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());

    int shot = a.playEffect("Sound/shot.mp3");
    int loop = a.playEffect("Sound/fire.mp3", true);
    EXPECT_GT(shot, 0);
    EXPECT_NE(shot, loop);
    // Only effects started with the loop flag are listed here, each under the id that playEffect
    // returned.
    EXPECT_EQ(rec->loopingEffects().count(loop), 1u);
    a.stopEffect(loop);
    EXPECT_TRUE(rec->loopingEffects().empty());
    // Starts a new loop so that stopAllEffects has something to clear.
    a.playEffect("Sound/fire.mp3", true);
    a.stopAllEffects();
    EXPECT_TRUE(rec->loopingEffects().empty());
    a.unloadEffect("Sound/shot.mp3");

    std::vector<std::string> ops;
    // The order of the calls is the point. Queries such as isBackgroundMusicPlaying leave no entry
    // in the list.
    for (const AudioCall& c : rec->calls())
        ops.push_back(c.op);
    const std::vector<std::string> expected = {"preloadMusic", "playMusic",      "pauseMusic",  "resumeMusic",
                                               "stopMusic",    "playEffect",     "playEffect",  "stopEffect",
                                               "playEffect",   "stopAllEffects", "unloadEffect"};
    EXPECT_EQ(ops, expected);
    EXPECT_TRUE(rec->calls()[1].loop);
    // Entry 7 is the stopEffect call, which must carry the id of the loop and not that of the
    // shot.
    EXPECT_EQ(rec->calls()[7].id, loop);
}

TEST_F(AudioTest, VolumesClampToTheUnitRange) {
    auto& a = AudioEngine::instance();
    struct Case {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        a.setBackgroundMusicVolume(c.in);
        a.setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), c.out);
        EXPECT_FLOAT_EQ(a.getEffectsVolume(), c.out);
        // The recorder gets the clamped volume, not the raw input: 3.0 arrives as 1.0. The last
        // call is the one for effects.
        EXPECT_FLOAT_EQ(a.recorder()->calls().back().value, c.out);
    }
}

TEST(AudioStartup, UsesTheRecorderWhenNoDeviceOpens) {
    // The test run has no sound card; whatever the machine, asking for the device
    // must never fail the program, and a silent start must report itself silent.
    auto& a = AudioEngine::instance();
    bool heard = a.init(AudioEngine::Mode::Device);
    // Either outcome is fine, but the return value and isSilent() must agree.
    EXPECT_EQ(heard, !a.isSilent());
    a.playEffect("Sound/none.mp3"); // a missing file is logged, not fatal
    // Opens again without a shutdown in between: the engine must change over to silent mode.
    a.init(AudioEngine::Mode::Silent);
    EXPECT_TRUE(a.isSilent());
    a.shutdown();
}

TEST(AudioStartup, AMissingDeviceIsToldOnceHoweverOftenTheEngineOpens) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because setenv may invalidate the text that getenv returned. Afterwards the
    // pointer only tells whether the variable was set.
    const std::string saved = was ? was : "";
    // A driver name SDL does not know makes opening fail on any machine, with or without a sound
    // card.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        eng::ScopedLogCapture log;
        auto& a = AudioEngine::instance();
        for (int scene = 0; scene < 3; ++scene) {
            a.init(AudioEngine::Mode::Device);
            EXPECT_TRUE(a.isSilent());
            a.shutdown();
            a.playEffect("Sound/none.mp3"); // opens it again, as the next scene does
        }
        int told = 0;
        for (const auto& [level, line] : log.lines())
            told += line.find("no audio device") != std::string::npos;
        // Once in the process: an earlier test of this program may have said it already.
        EXPECT_LE(told, 1);
        // The last playEffect opened the engine again, so it needs one more shutdown.
        a.shutdown();
    }
    // Unset and empty are different states, so a variable that was absent is removed, not set to
    // an empty text.
    if (was)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioStartup, LooksForASoundOutputBeforeWakingTheSoundLibraries) {
    const char* was = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = was ? was : "";
    // A driver named in the environment would decide the answer, as the last case shows, and hide
    // what the directories say.
    unsetenv("SDL_AUDIODRIVER");
    testsupport::TempDir run, dev;
    EXPECT_FALSE(MixerAudioBackend::soundOutputPresent(run.path(), dev.path()));
    EXPECT_FALSE(MixerAudioBackend::soundOutputPresent("", dev.file("absent")));
    dev.write("pcmC0D0c", ""); // a microphone plays nothing
    dev.write("controlC0", "");
    EXPECT_FALSE(MixerAudioBackend::soundOutputPresent(run.path(), dev.path()));
    // Differs from the microphone's name only in the last letter: p stands for playback, c for
    // capture.
    dev.write("pcmC0D0p", "");
    EXPECT_TRUE(MixerAudioBackend::soundOutputPresent(run.path(), dev.path()));
    testsupport::TempDir run2, dev2;
    // dev2 stays empty, so only the sound server's entry can make this true.
    run2.write("pulse/native", "");
    EXPECT_TRUE(MixerAudioBackend::soundOutputPresent(run2.path(), dev2.path()));
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(MixerAudioBackend::soundOutputPresent("", dev2.path()));
    if (was)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

} // namespace
