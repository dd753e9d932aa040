/*
 * Renders a parsed recipe by adding voices into a buffer of doubles and then scaling the sum so
 * that its peak equals the recipe's normalize value. Music is laid out on a grid of equal steps,
 * with one voice per note; an effect places each voice at its own start time. Each voice runs
 * through oscillator, filter, drive and envelope with fresh state, so voices share nothing but the
 * buffer. The code relies on the checks in SoundRecipe::parse, such as known instruments and
 * tracks with at least one bar.
 */
#include "tools/sfx/Synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/base/Log.h"

namespace sfx {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Softens the discontinuity of a naive square/saw edge (polynomial band-limited step).
double polyBlep(double t, double dt) {
    // t is the phase in [0, 1) and dt the phase step per sample. The result is nonzero only within
    // one sample of the wrap: with dt 0.01, t 0.005 gives 0.5 + 0.5 - 0.25 - 1 = -0.25.
    if (dt <= 0) return 0;
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0;
}

struct Xorshift {
    uint32_t s;
    // Shifts and xors of zero stay zero, so seed 0 gets a fixed nonzero state. The multiplier is
    // odd, so no other seed can turn into zero.
    explicit Xorshift(uint32_t seed) : s(seed ? seed * 2654435761u : 0x9e3779b9u) {}
    double next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return (s / 4294967295.0) * 2.0 - 1.0;
    }
};

// Topology-preserving state variable filter.
struct Svf {
    // ic1 and ic2 carry the signal from sample to sample. set changes only the coefficients, so
    // the cutoff can move during a voice without a restart.
    double ic1 = 0, ic2 = 0, a1 = 0, a2 = 0, a3 = 0, k = 1;
    void set(double cutoff, double q, int rate) {
        // tan grows without bound as the cutoff nears half the rate, so it stops at 0.45 of it,
        // 19845 Hz at 44100.
        cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
        double g = std::tan(kPi * cutoff / rate);
        k = 1.0 / q;
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    // Advances the state by one sample, so it must run once per sample and in order. All responses
    // come from the same step: v1 is the band, v2 the low part, and the high part is what remains
    // of the input.
    double run(double v0, FilterType type) {
        double v3 = v0 - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (type) {
        case FilterType::Lowpass:
            return v2;
        case FilterType::Bandpass:
            return v1;
        case FilterType::Highpass:
            return v0 - k * v1 - v2;
        default:
            return v0;
        }
    }
};

// Splits on whitespace: "C4 - | . x" gives the four steps C4, -, . and x.
std::vector<std::string> tokens(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string t;
    while (in >> t) {
        if (t == "|") continue; // visual beat separators
        out.push_back(t);
    }
    return out;
}

} // namespace

// At 44100 Hz, 120 bpm and 4 steps per beat a step is 5512.5 samples, rounded to 5513, so the
// tempo shifts very slightly. An effect has no bpm and gets 0.
long Synth::stepSamples(const SoundRecipe& r) {
    if (r.bpm <= 0 || r.stepsPerBeat <= 0) return 0;
    return std::lround(r.rate * 60.0 / r.bpm / r.stepsPerBeat);
}

// Adds to what buf already holds. at must not be negative, since only the upper end is tested.
void Synth::renderVoice(const Voice& v, int rate, double gain, std::vector<double>& buf, long at, bool wrap) {
    long n = std::lround(v.length * rate);
    if (n <= 0 || buf.empty()) return;
    long size = static_cast<long>(buf.size());
    double phase = 0;
    Xorshift rng(v.seed);
    Svf svf;
    bool sweepCut = v.cutoffEnd > 0;
    if (v.filter != FilterType::None) svf.set(v.cutoff, v.resonance, rate);
    // At least one sample long, so t / attack never divides by zero.
    double attack = std::max(v.attack, 1.0 / rate);
    // Dividing by this maps an input of 1 back to 1, so drive changes the shape more than the peak
    // level.
    double driveNorm = v.drive > 0 ? std::tanh(1.0 + v.drive) : 1.0;
    for (long i = 0; i < n; ++i) {
        long idx = at + i;
        if (idx >= size) {
            if (!wrap) break;
            idx %= size;
        }
        double t = static_cast<double>(i) / rate;
        double frac = static_cast<double>(i) / n;
        double f = v.freq;
        // Halfway from 400 to 100 Hz the exponential sweep is at 200 and the linear one at 250.
        // The ratio needs both ends above zero.
        if (v.freqEnd > 0 && v.freq > 0)
            f = v.expSweep ? v.freq * std::pow(v.freqEnd / v.freq, frac)
                           : v.freq + (v.freqEnd - v.freq) * frac;
        if (v.vibratoDepth != 0 && v.vibratoRate > 0)
            f *= std::pow(2.0, v.vibratoDepth * std::sin(2 * kPi * v.vibratoRate * t) / 12.0);
        double dt = f / rate;
        double x = 0;
        switch (v.wave) {
        case Wave::Sine:
            x = std::sin(2 * kPi * phase);
            break;
        case Wave::Square: {
            double duty = std::clamp(v.duty, 0.05, 0.95);
            x = phase < duty ? 1.0 : -1.0;
            x += polyBlep(phase, dt);
            // Phase counted from the falling edge and wrapped into [0, 1): with duty 0.25, phase
            // 0.1 gives 0.85 and phase 0.3 gives 0.05. The correction is subtracted because this
            // edge goes down.
            double p2 = phase - duty + (phase < duty ? 1.0 : 0.0);
            x -= polyBlep(p2, dt);
            break;
        }
        case Wave::Saw:
            x = 2.0 * phase - 1.0 - polyBlep(phase, dt);
            break;
        case Wave::Triangle:
            x = 4.0 * std::fabs(phase - 0.5) - 1.0;
            break;
        case Wave::Noise:
            x = rng.next();
            break;
        }
        phase += dt;
        // polyBlep and the wave shapes expect a phase in [0, 1).
        phase -= std::floor(phase);
        if (v.filter != FilterType::None) {
            // New coefficients cost a pow and a tan, so a sweep updates them on every 16th sample
            // only.
            if (sweepCut && (i & 15) == 0)
                svf.set(v.cutoff * std::pow(v.cutoffEnd / v.cutoff, frac), v.resonance, rate);
            x = svf.run(x, v.filter);
        }
        if (v.drive > 0) x = std::tanh(x * (1.0 + v.drive)) / driveNorm;
        double env;
        if (t < attack)
            env = t / attack;
        else if (t < attack + v.decay)
            env = 1.0 - (1.0 - v.sustain) * (t - attack) / v.decay;
        else
            env = v.sustain;
        // The release lies inside the length and multiplies the other stages: with length 0.1 and
        // release 0.02, t = 0.09 gives 0.5. In a short note it can overlap the attack or decay.
        if (v.release > 0) env *= std::min(1.0, (v.length - t) / v.release);
        buf[static_cast<size_t>(idx)] += x * env * v.gain * gain;
    }
}

bool Synth::render(const SoundRecipe& r, std::vector<float>& out) {
    out.clear();
    std::vector<double> buf;
    if (r.isMusic()) {
        long step = stepSamples(r);
        long steps = static_cast<long>(r.bars) * r.stepsPerBar;
        // Exactly the length of the grid: a release running past the last step is cut, or wraps to
        // the start when looping.
        buf.assign(static_cast<size_t>(step * steps), 0.0);
        for (size_t ti = 0; ti < r.tracks.size(); ++ti) {
            const Track& tr = r.tracks[ti];
            const Voice& inst = r.instruments.at(tr.instrument);
            // Flatten the track into one token per step of the whole song.
            std::vector<std::string> flat;
            for (int b = 0; b < r.bars; ++b) {
                // A short track repeats, so 2 bars fill an 8-bar song four times. Each bar must
                // have the full number of steps or the later ones would slip off the grid.
                std::vector<std::string> bar = tokens(tr.bars[static_cast<size_t>(b) % tr.bars.size()]);
                if (static_cast<int>(bar.size()) != r.stepsPerBar) {
                    eng::LogError("sound %s track %zu bar %zu: %zu steps, expected %d", r.name.c_str(), ti,
                                  static_cast<size_t>(b) % tr.bars.size(), bar.size(), r.stepsPerBar);
                    return false;
                }
                flat.insert(flat.end(), bar.begin(), bar.end());
            }
            for (long s = 0; s < steps; ++s) {
                const std::string& tok = flat[static_cast<size_t>(s)];
                if (tok == "." || tok == "-") continue;
                long hold = 1;
                // "C4 - - ." gives a hold of 3. The count can cross bar lines because flat covers
                // the whole song.
                while (s + hold < steps && flat[static_cast<size_t>(s + hold)] == "-")
                    ++hold;
                std::vector<double> freqs;
                std::stringstream parts(tok);
                std::string note;
                // "C4+E4+G4" becomes three voices on one step, and "x" plays the instrument's own
                // freq.
                while (std::getline(parts, note, '+')) {
                    double hz = inst.freq;
                    if (note != "x" && !SoundRecipe::noteFrequency(note, hz)) {
                        eng::LogError("sound %s track %zu step %ld: bad note '%s'", r.name.c_str(), ti, s,
                                      note.c_str());
                        return false;
                    }
                    freqs.push_back(hz * std::pow(2.0, tr.transpose / 12.0));
                }
                for (size_t k = 0; k < freqs.size(); ++k) {
                    Voice v = inst;
                    v.freq = freqs[k];
                    // Keeps the sweep's ratio: an instrument going from 200 to 100 Hz takes a 440
                    // Hz note down to 220.
                    if (inst.freqEnd > 0 && inst.freq > 0) v.freqEnd = freqs[k] * inst.freqEnd / inst.freq;
                    // The release is added after the held steps, so it sounds over whatever
                    // follows.
                    v.length = hold * step / static_cast<double>(r.rate) + inst.release;
                    if (inst.fixedLength) v.length = inst.length;
                    // Mixing in step, track and chord position makes repeated noise hits differ
                    // while staying the same from run to run.
                    v.seed = inst.seed * 7919u + static_cast<unsigned>(s * 31 + ti * 131 + k);
                    renderVoice(v, r.rate, tr.gain, buf, s * step, r.loop);
                }
            }
        }
    } else {
        double end = r.duration;
        if (end <= 0)
            for (const Voice& v : r.voices)
                end = std::max(end, v.start + v.length);
        buf.assign(static_cast<size_t>(std::max(1L, std::lround(end * r.rate))), 0.0);
        for (const Voice& v : r.voices)
            renderVoice(v, r.rate, 1.0, buf, std::lround(v.start * r.rate), r.loop);
        // At 44100 Hz the fade covers 220 samples and the last one becomes 0. A loop skips it, as
        // it would dip at the seam.
        if (!r.loop) {
            // A short fade keeps a voice cut by the duration from clicking.
            long fade = std::min<long>(static_cast<long>(buf.size()), r.rate / 200);
            for (long i = 0; i < fade; ++i)
                buf[buf.size() - 1 - static_cast<size_t>(i)] *= static_cast<double>(i) / fade;
        }
    }
    double peak = 0;
    for (double x : buf)
        peak = std::max(peak, std::fabs(x));
    // A silent buffer has peak 0 and stays silent instead of dividing by zero.
    double scale = peak > 0 ? r.normalize / peak : 0.0;
    out.resize(buf.size());
    for (size_t i = 0; i < buf.size(); ++i)
        out[i] = static_cast<float>(buf[i] * scale);
    return true;
}

} // namespace sfx
