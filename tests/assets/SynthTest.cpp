// The sound synthesiser: deterministic, lengths as the recipe says, never clipping,
// seamless loops; every committed recipe renders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/base/Log.h"
#include "TestSupport.h"
#include "tools/sfx/SoundRecipe.h"
#include "tools/sfx/Synth.h"
#include "tools/sfx/WavFile.h"

using testsupport::TempDir;

using namespace sfx;

namespace {

SoundRecipe parse(const std::string& json) {
    SoundRecipe r;
    EXPECT_TRUE(SoundRecipe::parse(json, "test", r)) << json;
    return r;
}

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float x : s)
        p = std::max(p, std::fabs(x));
    return p;
}

// A looped pattern whose last note rings over the loop point.
const char* kLoop = R"({ "loop": true, "bpm": 120, "bars": 2, "stepsPerBar": 4, "normalize": 0.8,
  "instruments": { "pad": { "wave": "sine", "attack": 0.01, "release": 0.4 },
                   "hit": { "wave": "noise", "length": 0.05, "decay": 0.04, "sustain": 0 } },
  "tracks": [ { "instrument": "pad", "bars": ["A3 - - -", ". . . A4"] },
              { "instrument": "hit", "gain": 0.3, "bars": ["x . x ."] } ] })";

} // namespace

TEST(Synth, SameRecipeGivesTheSameSamples) {
    SoundRecipe r = parse(kLoop);
    std::vector<float> a, b;
    ASSERT_TRUE(Synth::render(r, a));
    ASSERT_TRUE(Synth::render(r, b));
    EXPECT_EQ(a, b);
    // The noise is seeded: a different seed changes the hit, so the seed is what repeats.
    r.instruments["hit"].seed = 99;
    std::vector<float> c;
    ASSERT_TRUE(Synth::render(r, c));
    EXPECT_NE(a, c);
}

TEST(Synth, LoopPointIsSeamless) {
    SoundRecipe r = parse(kLoop);
    std::vector<float> s;
    ASSERT_TRUE(Synth::render(r, s));
    // 2 bars of 4 steps at 120 bpm, 4 steps per beat: 8 steps of 0.125 s.
    ASSERT_EQ(s.size(), static_cast<size_t>(8 * Synth::stepSamples(r)));
    float maxStep = 0;
    for (size_t i = 1; i < s.size(); ++i)
        maxStep = std::max(maxStep, std::fabs(s[i] - s[i - 1]));
    // The A4 is still sounding at the end, and the wrap from last to first sample is
    // no bigger a step than the waveform takes anywhere else.
    float tail = 0;
    for (size_t i = s.size() - 200; i < s.size(); ++i)
        tail = std::max(tail, std::fabs(s[i]));
    EXPECT_GT(tail, 0.2f);
    EXPECT_LE(std::fabs(s.front() - s.back()), maxStep);

    // Without the wrap the ringing note would be cut: the loop flag is what mends it.
    r.loop = false;
    std::vector<float> cut;
    ASSERT_TRUE(Synth::render(r, cut));
    EXPECT_NE(cut, s);
}

TEST(Synth, RecipesRenderTheirLengthWithoutClipping) {
    struct Case {
        const char* json;
        size_t samples;
    };
    const Case cases[] = {
        {R"({ "rate": 22050, "duration": 0.25, "voices": [ { "wave": "square", "freq": 440, "length": 1.0 } ] })",
         5513},
        {R"({ "rate": 8000, "voices": [ { "freq": 300, "length": 0.1 }, { "start": 0.2, "freq": 500, "length": 0.3,
             "gain": 4 } ] })",
         4000},
        {R"({ "rate": 8000, "bpm": 60, "stepsPerBeat": 1, "stepsPerBar": 2, "bars": 3,
             "instruments": { "b": { "wave": "saw" } }, "tracks": [ { "instrument": "b", "bars": ["C3 -"] } ] })",
         48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        SoundRecipe r = parse(c.json);
        std::vector<float> s;
        ASSERT_TRUE(Synth::render(r, s));
        EXPECT_EQ(s.size(), c.samples);
        EXPECT_NEAR(peak(s), r.normalize, 1e-3); // loud voices are scaled down, never clipped
    }
}

TEST(Synth, BadRecipesAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {"{ not json", "not a JSON object"},
        {R"({ "voices": [ { "wave": "kazoo" } ] })", "unknown wave"},
        {R"({ "voices": [] })", "no voices"},
        {R"({ "voices": [ { "length": -1 } ] })", "out of range"},
        {R"({ "voices": [ { "note": "H2" } ] })", "bad note"},
        {R"({ "bpm": 100, "bars": 1, "instruments": {}, "tracks": [ { "instrument": "x", "bars": ["."] } ] })",
         "unknown instrument"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        eng::ScopedLogCapture log;
        SoundRecipe r;
        EXPECT_FALSE(SoundRecipe::parse(c.json, "bad", r));
        EXPECT_TRUE(log.contains(c.reason));
    }
    // A bar with the wrong number of steps is caught when rendering.
    eng::ScopedLogCapture log;
    SoundRecipe r = parse(R"({ "bpm": 100, "bars": 1, "stepsPerBar": 4, "instruments": { "i": {} },
                               "tracks": [ { "instrument": "i", "bars": ["C4 . ."] } ] })");
    std::vector<float> s;
    EXPECT_FALSE(Synth::render(r, s));
    EXPECT_TRUE(log.contains("3 steps, expected 4"));
}

TEST(Synth, KeysAreReadWithoutRegardToCaseAsEveryJsonFile) {
    SoundRecipe r =
        parse(R"({ "Rate": 8000, "VOICES": [ { "Wave": "square", "FREQ": 220, "length": 0.5 } ] })");
    EXPECT_EQ(r.rate, 8000);
    ASSERT_EQ(r.voices.size(), 1u);
    EXPECT_EQ(r.voices[0].wave, Wave::Square);
    EXPECT_DOUBLE_EQ(r.voices[0].freq, 220.0);
    EXPECT_TRUE(r.voices[0].fixedLength);
}

TEST(Synth, NoteNames) {
    double hz = 0;
    ASSERT_TRUE(SoundRecipe::noteFrequency("A4", hz));
    EXPECT_NEAR(hz, 440.0, 1e-9);
    ASSERT_TRUE(SoundRecipe::noteFrequency("C#5", hz));
    EXPECT_NEAR(hz, 554.365, 1e-3);
    ASSERT_TRUE(SoundRecipe::noteFrequency("Bb2", hz));
    EXPECT_NEAR(hz, 116.541, 1e-3);
    for (const char* bad : {"", "A", "H4", "C#", "A99", "Ax"})
        EXPECT_FALSE(SoundRecipe::noteFrequency(bad, hz)) << bad;
}

TEST(Synth, EveryShippedRecipeRenders) {
    namespace fs = std::filesystem;
    int music = 0, effects = 0;
    for (const auto& entry : fs::directory_iterator(std::string(SQUADLINE_SOURCE_DIR) + "/art/sound")) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        SoundRecipe r;
        ASSERT_TRUE(SoundRecipe::load(entry.path().string(), r));
        std::vector<float> s;
        ASSERT_TRUE(Synth::render(r, s));
        double secs = static_cast<double>(s.size()) / r.rate;
        EXPECT_LE(peak(s), 0.9f);
        EXPECT_GT(peak(s), 0.3f);
        if (r.isMusic()) {
            ++music;
            EXPECT_TRUE(r.loop);
            EXPECT_GE(secs, 30.0);
        } else {
            ++effects;
            EXPECT_GT(secs, 0.03);
            EXPECT_LT(secs, 4.0);
            // Effects end in silence, not in a click.
            EXPECT_LT(std::fabs(s.back()), 0.01f);
        }
    }
    EXPECT_EQ(music, 2);
    EXPECT_GE(effects, 18);
}

TEST(Synth, WavRoundTrip) {
    TempDir dir;
    std::vector<float> s = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 2.0f};
    ASSERT_TRUE(WavFile::write(dir / "a.wav", s, 8000));
    std::vector<float> back;
    int rate = 0;
    ASSERT_TRUE(WavFile::read(dir / "a.wav", back, rate));
    EXPECT_EQ(rate, 8000);
    ASSERT_EQ(back.size(), s.size());
    for (size_t i = 0; i < s.size(); ++i)
        EXPECT_NEAR(back[i], std::clamp(s[i], -1.0f, 1.0f), 1e-4);
}
