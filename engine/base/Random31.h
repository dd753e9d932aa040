#pragma once
// Seedable generator of 31-bit non-negative integers, identical on every
// platform (PCG-XSH-RR with 64-bit state, top 31 bits of each output).
//
// The game draws from GameRandom(); cosmetic randomness (decorations, particle
// jitter) draws from LooksRandom(), so a change to how something looks can never
// change how a battle plays out.

#include <cstdint>

namespace eng {

class Random31 {
public:
    static constexpr int32_t kMax = 0x7fffffff;

    explicit Random31(uint64_t seed = 1) { seed_(seed); }
    void seed(uint64_t s) { seed_(s); }

    // Next integer in [0, 2^31).
    int32_t next() {
        uint64_t old = m_state;
        m_state = old * 6364136223846793005ULL + m_inc;
        uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        uint32_t out = (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
        return static_cast<int32_t>(out >> 1);
    }
    // next() x 2^-31, in [0, 1). Double, so the top of the range never rounds to 1.
    double uniform() { return next() * (1.0 / 2147483648.0); }
    // uniform() as a float, kept strictly below 1.
    float uniformf() {
        float f = static_cast<float>(uniform());
        return f < 1.0f ? f : 0.99999994f;
    }
    // next() modulo range; a range of 0 or less yields 0 instead of dividing by zero.
    int32_t modulo(int32_t range) { return range > 0 ? next() % range : 0; }

private:
    void seed_(uint64_t s) {
        m_state = 0;
        m_inc = (0xda3e39cb94b95bdbULL << 1u) | 1u;
        next();
        m_state += s;
        next();
    }
    uint64_t m_state = 0;
    uint64_t m_inc = 1;
};

Random31& GameRandom();
Random31& LooksRandom();

} // namespace eng
