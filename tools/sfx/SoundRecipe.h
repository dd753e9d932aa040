#pragma once
// A sound recipe (art/sound/*.json): voices for an effect, or instruments and step
// patterns for a music loop. See art/sound/README.md for the keys.
#include <map>
#include <string>
#include <vector>

namespace sfx {

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct Voice {
    Wave wave = Wave::Sine;
    double start = 0;    // seconds
    double length = 0.1; // seconds, release included
    double freq = 440;
    double freqEnd = -1; // <= 0: no sweep
    bool expSweep = true;
    double duty = 0.5;
    double gain = 0.5;
    double attack = 0.002, decay = 0.0, sustain = 1.0, release = 0.02;
    double vibratoRate = 0, vibratoDepth = 0; // Hz, semitones
    FilterType filter = FilterType::None;
    double cutoff = 2000, cutoffEnd = -1, resonance = 0.707;
    double drive = 0; // soft saturation amount, 0 = clean
    unsigned seed = 1;
    bool fixedLength = false; // instruments: "length" given, notes ignore their hold
};

struct Track {
    std::string instrument;
    double gain = 1.0;
    int transpose = 0;             // semitones
    std::vector<std::string> bars; // cycled over the song's bars
};

struct SoundRecipe {
    std::string name;   // file stem of the recipe
    std::string output; // runtime path, default "Sound/<name>.mp3"
    int rate = 44100;
    double normalize = 0.89; // peak after rendering
    double duration = 0;     // effects; 0: until the last voice ends
    bool loop = false;
    std::vector<Voice> voices;
    // Music.
    double bpm = 0;
    int stepsPerBeat = 4;
    int stepsPerBar = 16;
    int bars = 0;
    std::map<std::string, Voice> instruments;
    std::vector<Track> tracks;
    int bitrate = 0; // 0: 96 for effects, 128 for music

    bool isMusic() const { return bars > 0; }
    // Parses a recipe; false with a logged error naming the file and the bad key.
    static bool parse(const std::string& json, const std::string& name, SoundRecipe& out);
    static bool load(const std::string& path, SoundRecipe& out);
    // "A4" -> 440; "C#3", "Bb2"; false when not a note name.
    static bool noteFrequency(const std::string& note, double& hz);
};

} // namespace sfx
