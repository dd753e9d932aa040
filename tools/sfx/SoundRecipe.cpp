#include "tools/sfx/SoundRecipe.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Log.h"

namespace sfx {

namespace {

using Obj = rapidjson::Value;

double num(const Obj& o, const char* key, double def) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : def;
}

bool readVoice(const Obj& o, const std::string& where, Voice& v, bool needFreq) {
    if (!o.IsObject()) {
        eng::LogError("%s: a voice must be an object", where.c_str());
        return false;
    }
    std::string wave = o.HasMember("wave") && o["wave"].IsString() ? o["wave"].GetString() : "sine";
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
    v.fixedLength = o.HasMember("length");
    v.length = num(o, "length", v.length);
    v.freq = num(o, "freq", needFreq ? v.freq : 0);
    if (o.HasMember("note") && o["note"].IsString() &&
        !SoundRecipe::noteFrequency(o["note"].GetString(), v.freq)) {
        eng::LogError("%s: bad note '%s'", where.c_str(), o["note"].GetString());
        return false;
    }
    v.freqEnd = num(o, "freqEnd", v.freqEnd);
    if (o.HasMember("sweep") && o["sweep"].IsString())
        v.expSweep = std::string(o["sweep"].GetString()) != "linear";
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
    v.seed = static_cast<unsigned>(num(o, "seed", v.seed));
    if (o.HasMember("filter") && o["filter"].IsString()) {
        std::string f = o["filter"].GetString();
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
    if (v.length <= 0 || v.length > 120 || v.start < 0 || v.attack < 0 || v.decay < 0 || v.release < 0 ||
        v.resonance <= 0.05 || v.cutoff <= 0 || (needFreq && v.freq <= 0 && v.wave != Wave::Noise)) {
        eng::LogError("%s: voice timing, frequency or filter out of range", where.c_str());
        return false;
    }
    return true;
}

} // namespace

bool SoundRecipe::noteFrequency(const std::string& note, double& hz) {
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return false;
    int semi = kSemis[note[0] - 'A'];
    size_t i = 1;
    if (note[i] == '#') {
        ++semi;
        ++i;
    } else if (note[i] == 'b') {
        --semi;
        ++i;
    }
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
        if (octave > 10) return false;
    }
    if (neg) octave = -octave;
    int midi = (octave + 1) * 12 + semi;
    hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

bool SoundRecipe::parse(const std::string& json, const std::string& name, SoundRecipe& out) {
    out = SoundRecipe{};
    out.name = name;
    out.output = "Sound/" + name + ".mp3";
    rapidjson::Document d;
    d.Parse(json.c_str(), json.size());
    if (d.HasParseError() || !d.IsObject()) {
        eng::LogError("sound %s: not a JSON object (%s at %zu)", name.c_str(),
                      rapidjson::GetParseError_En(d.GetParseError()), d.GetErrorOffset());
        return false;
    }
    if (d.HasMember("output") && d["output"].IsString()) out.output = d["output"].GetString();
    out.rate = static_cast<int>(num(d, "rate", out.rate));
    out.normalize = num(d, "normalize", out.normalize);
    out.duration = num(d, "duration", 0);
    out.loop = d.HasMember("loop") && d["loop"].IsBool() && d["loop"].GetBool();
    out.bitrate = static_cast<int>(num(d, "bitrate", 0));
    if (out.rate < 8000 || out.rate > 96000 || out.normalize <= 0 || out.normalize > 1 || out.duration < 0 ||
        out.duration > 300) {
        eng::LogError("sound %s: rate, normalize or duration out of range", name.c_str());
        return false;
    }
    if (d.HasMember("voices") && d["voices"].IsArray()) {
        int i = 0;
        for (auto& v : d["voices"].GetArray()) {
            Voice voice;
            voice.seed = static_cast<unsigned>(i + 1);
            if (!readVoice(v, "sound " + name + " voice " + std::to_string(i), voice, true)) return false;
            out.voices.push_back(voice);
            ++i;
        }
    }
    out.bars = static_cast<int>(num(d, "bars", 0));
    if (out.bars > 0) {
        out.bpm = num(d, "bpm", 0);
        out.stepsPerBeat = static_cast<int>(num(d, "stepsPerBeat", 4));
        out.stepsPerBar = static_cast<int>(num(d, "stepsPerBar", 16));
        if (out.bpm < 20 || out.bpm > 400 || out.stepsPerBeat < 1 || out.stepsPerBar < 1 || out.bars > 512) {
            eng::LogError("sound %s: bpm, steps or bars out of range", name.c_str());
            return false;
        }
        if (!d.HasMember("instruments") || !d["instruments"].IsObject() || !d.HasMember("tracks") ||
            !d["tracks"].IsArray()) {
            eng::LogError("sound %s: music needs instruments and tracks", name.c_str());
            return false;
        }
        for (auto& m : d["instruments"].GetObject()) {
            Voice v;
            if (!readVoice(m.value, "sound " + name + " instrument " + m.name.GetString(), v, false))
                return false;
            out.instruments[m.name.GetString()] = v;
        }
        int ti = 0;
        for (auto& t : d["tracks"].GetArray()) {
            Track track;
            std::string where = "sound " + name + " track " + std::to_string(ti++);
            if (!t.IsObject() || !t.HasMember("instrument") || !t["instrument"].IsString() ||
                !t.HasMember("bars") || !t["bars"].IsArray() || t["bars"].Empty()) {
                eng::LogError("%s: needs instrument and bars", where.c_str());
                return false;
            }
            track.instrument = t["instrument"].GetString();
            if (!out.instruments.count(track.instrument)) {
                eng::LogError("%s: unknown instrument '%s'", where.c_str(), track.instrument.c_str());
                return false;
            }
            track.gain = num(t, "gain", 1.0);
            track.transpose = static_cast<int>(num(t, "transpose", 0));
            for (auto& b : t["bars"].GetArray()) {
                if (!b.IsString()) {
                    eng::LogError("%s: bars are strings", where.c_str());
                    return false;
                }
                track.bars.push_back(b.GetString());
            }
            out.tracks.push_back(std::move(track));
        }
    } else if (out.voices.empty()) {
        eng::LogError("sound %s: no voices", name.c_str());
        return false;
    }
    return true;
}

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
