/*
 * Turns the JSON text of a recipe into a SoundRecipe and rejects values the renderer could not
 * work with. load reads a file and hands its text and stem to parse, which resets the result,
 * overrides defaults from the keys it finds and checks ranges as it goes. Effect voices and music
 * instruments share one reader, so both get the same defaults and limits. The first failure is
 * logged and returned at once with the result partly filled, so a caller must not use it then.
 * Track bars are only stored here; their notes are decoded at render time.
 */
#include "tools/sfx/SoundRecipe.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/json/JsonDoc.h"

namespace sfx {

namespace {

using Obj = eng::JsonValue;

// A missing key and a key of the wrong type both give def without a log, so "gain": "loud" just
// keeps the default gain.
double num(const Obj& o, const char* key, double def) {
    const Obj v = o.member(key);
    return v.isNumber() ? v.asDouble() : def;
}

// A string member, or `def` when absent or not a string.
std::string text(const Obj& o, const char* key, const std::string& def = "") {
    const Obj v = o.member(key);
    return v.isString() ? v.asString() : def;
}

// v arrives holding its defaults, including a seed preset by the caller, and each key found
// replaces one of them. needFreq is true for effect voices, which must carry their own pitch, and
// false for instruments, which get it from the track's notes.
bool readVoice(const Obj& o, const std::string& where, Voice& v, bool needFreq) {
    if (!o.isObject()) {
        eng::LogError("%s: a voice must be an object", where.c_str());
        return false;
    }
    std::string wave = text(o, "wave", "sine");
    if (wave == "sine")
        v.wave = Wave::Sine;
    else if (wave == "square")
        v.wave = Wave::Square;
    else if (wave == "triangle")
        v.wave = Wave::Triangle;
    else if (wave == "saw")
        v.wave = Wave::Saw;
    else if (wave == "noise")
        v.wave = Wave::Noise;
    else {
        eng::LogError("%s: unknown wave '%s'", where.c_str(), wave.c_str());
        return false;
    }
    v.start = num(o, "start", v.start);
    // Records that the key is present, not its value: Synth::render gives each note of such an
    // instrument this length instead of one worked out from its hold.
    v.fixedLength = o.hasMember("length");
    v.length = num(o, "length", v.length);
    // An instrument without "freq" gets 0, not 440. The renderer then has no base pitch to scale
    // from and takes freqEnd as an absolute target for each note.
    v.freq = num(o, "freq", needFreq ? v.freq : 0);
    // Read after "freq" and written over it, so the note wins when both are given.
    if (const Obj note = o.member("note");
        note.isString() && !SoundRecipe::noteFrequency(note.asString(), v.freq)) {
        eng::LogError("%s: bad note '%s'", where.c_str(), note.asString().c_str());
        return false;
    }
    v.freqEnd = num(o, "freqEnd", v.freqEnd);
    // Any string other than "linear" selects the exponential sweep; without the key the default
    // stays.
    if (o.member("sweep").isString()) v.expSweep = text(o, "sweep") != "linear";
    v.duty = num(o, "duty", v.duty);
    v.gain = num(o, "gain", v.gain);
    v.attack = num(o, "attack", v.attack);
    v.decay = num(o, "decay", v.decay);
    v.sustain = num(o, "sustain", v.sustain);
    v.release = num(o, "release", v.release);
    v.vibratoRate = num(o, "vibratoRate", v.vibratoRate);
    v.vibratoDepth = num(o, "vibratoDepth", v.vibratoDepth);
    v.cutoff = num(o, "cutoff", v.cutoff);
    v.cutoffEnd = num(o, "cutoffEnd", v.cutoffEnd);
    v.resonance = num(o, "resonance", v.resonance);
    v.drive = num(o, "drive", v.drive);
    // Clamped before the cast because converting a double outside the unsigned range is undefined;
    // -5 becomes 0.
    v.seed = static_cast<unsigned>(std::clamp(num(o, "seed", v.seed), 0.0, 4294967295.0));
    if (o.member("filter").isString()) {
        std::string f = text(o, "filter");
        if (f == "lowpass")
            v.filter = FilterType::Lowpass;
        else if (f == "highpass")
            v.filter = FilterType::Highpass;
        else if (f == "bandpass")
            v.filter = FilterType::Bandpass;
        else if (f == "none")
            v.filter = FilterType::None;
        else {
            eng::LogError("%s: unknown filter '%s'", where.c_str(), f.c_str());
            return false;
        }
    }
    // The renderer divides by resonance and, in a filter sweep, by cutoff, so neither may reach
    // zero. Noise is exempt from the frequency test because it has no pitch.
    if (v.length <= 0 || v.length > 120 || v.start < 0 || v.attack < 0 || v.decay < 0 || v.release < 0 ||
        v.resonance <= 0.05 || v.cutoff <= 0 || (needFreq && v.freq <= 0 && v.wave != Wave::Noise)) {
        eng::LogError("%s: voice timing, frequency or filter out of range", where.c_str());
        return false;
    }
    return true;
}

} // namespace

// Takes an upper-case letter, one optional '#' or 'b', an optional minus and a decimal octave. hz
// is written only on success. "C#3" gives semi 1 and octave 3, so midi is 4 * 12 + 1 = 49 and hz
// about 138.6.
bool SoundRecipe::noteFrequency(const std::string& note, double& hz) {
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return false;
    int semi = kSemis[note[0] - 'A'];
    size_t i = 1;
    if (note[i] == '#') {
        ++semi;
        ++i;
    } else if (note[i] == 'b') {
        // semi may leave 0..11 here, which the sum below absorbs: "Cb4" gives 60 - 1 = 59, the
        // same as "B3".
        --semi;
        ++i;
    }
    // "A#" ends here without an octave.
    if (i >= note.size()) return false;
    int octave = 0;
    bool neg = false;
    if (note[i] == '-') {
        neg = true;
        ++i;
    }
    if (i >= note.size()) return false;
    for (; i < note.size(); ++i) {
        if (note[i] < '0' || note[i] > '9') return false;
        octave = octave * 10 + (note[i] - '0');
        // Tested after each digit, so a long run of digits cannot overflow octave.
        if (octave > 10) return false;
    }
    if (neg) octave = -octave;
    // Octave -1 starts at 0, which puts A4 at 5 * 12 + 9 = 69, the reference for 440 Hz.
    int midi = (octave + 1) * 12 + semi;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

bool SoundRecipe::parse(const std::string& json, const std::string& name, SoundRecipe& out) {
    // Clears whatever an earlier parse left in a reused object.
    out = SoundRecipe{};
    out.name = name;
    out.output = "Sound/" + name + ".mp3";
    eng::JsonDoc doc = eng::JsonDoc::parse(json, "sound " + name);
    const Obj d = doc.root();
    if (!d.isObject()) {
        eng::LogError("sound %s: not a JSON object", name.c_str());
        return false;
    }
    out.output = text(d, "output", out.output);
    out.rate = static_cast<int>(num(d, "rate", out.rate));
    out.normalize = num(d, "normalize", out.normalize);
    out.duration = num(d, "duration", 0);
    // The type is tested first, so a number or string under "loop" counts as false.
    out.loop = d.member("loop").isBool() && d.getBool("loop");
    out.bitrate = static_cast<int>(num(d, "bitrate", 0));
    if (out.rate < 8000 || out.rate > 96000 || out.normalize <= 0 || out.normalize > 1 || out.duration < 0 ||
        out.duration > 300) {
        eng::LogError("sound %s: rate, normalize or duration out of range", name.c_str());
        return false;
    }
    if (const Obj voices = d.member("voices"); voices.isArray()) {
        for (size_t i = 0; i < voices.childCount(); ++i) {
            Voice voice;
            // A different default seed per voice keeps two noise voices in one effect from playing
            // identical noise; an explicit "seed" replaces it.
            voice.seed = static_cast<unsigned>(i + 1);
            if (!readVoice(voices.childAt(i), "sound " + name + " voice " + std::to_string(i), voice, true))
                return false;
            out.voices.push_back(voice);
        }
    }
    // A positive count makes this a music recipe, the same test as isMusic. Zero or less leads to
    // the effect branch, which needs at least one voice.
    out.bars = static_cast<int>(num(d, "bars", 0));
    if (out.bars > 0) {
        out.bpm = num(d, "bpm", 0);
        out.stepsPerBeat = static_cast<int>(num(d, "stepsPerBeat", 4));
        out.stepsPerBar = static_cast<int>(num(d, "stepsPerBar", 16));
        // Synth::stepSamples divides by bpm and stepsPerBeat, so both need a lower bound.
        if (out.bpm < 20 || out.bpm > 400 || out.stepsPerBeat < 1 || out.stepsPerBar < 1 || out.bars > 512) {
            eng::LogError("sound %s: bpm, steps or bars out of range", name.c_str());
            return false;
        }
        const Obj instruments = d.member("instruments");
        const Obj tracks = d.member("tracks");
        if (!instruments.isObject() || !tracks.isArray()) {
            eng::LogError("sound %s: music needs instruments and tracks", name.c_str());
            return false;
        }
        // Instruments must be read before the tracks, whose names are looked up among them.
        for (size_t i = 0; i < instruments.childCount(); ++i) {
            Voice v;
            const std::string inst = instruments.childName(i);
            if (!readVoice(instruments.childAt(i), "sound " + name + " instrument " + inst, v, false))
                return false;
            out.instruments[inst] = v;
        }
        for (size_t ti = 0; ti < tracks.childCount(); ++ti) {
            const Obj t = tracks.childAt(ti);
            const Obj bars = t.member("bars");
            Track track;
            std::string where = "sound " + name + " track " + std::to_string(ti);
            // An empty bar list is refused because the renderer picks bars modulo their count.
            if (!t.isObject() || !t.member("instrument").isString() || !bars.isArray() ||
                bars.childCount() == 0) {
                eng::LogError("%s: needs instrument and bars", where.c_str());
                return false;
            }
            track.instrument = text(t, "instrument");
            // Synth::render fetches the instrument with at(), which throws on an unknown name, and
            // relies on this check.
            if (!out.instruments.count(track.instrument)) {
                eng::LogError("%s: unknown instrument '%s'", where.c_str(), track.instrument.c_str());
                return false;
            }
            track.gain = num(t, "gain", 1.0);
            track.transpose = static_cast<int>(num(t, "transpose", 0));
            for (size_t b = 0; b < bars.childCount(); ++b) {
                if (!bars.childAt(b).isString()) {
                    eng::LogError("%s: bars are strings", where.c_str());
                    return false;
                }
                // Kept as raw text: the number of steps and the note names are checked in
                // Synth::render.
                track.bars.push_back(bars.childAt(b).asString());
            }
            out.tracks.push_back(std::move(track));
        }
    } else if (out.voices.empty()) {
        eng::LogError("sound %s: no voices", name.c_str());
        return false;
    }
    return true;
}

// The file stem becomes the recipe's name, so hit.json writes to Sound/hit.mp3 unless it has an
// "output" key.
bool SoundRecipe::load(const std::string& path, SoundRecipe& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        eng::LogError("cannot open sound recipe %s", path.c_str());
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parse(ss.str(), std::filesystem::path(path).stem().string(), out);
}

} // namespace sfx
