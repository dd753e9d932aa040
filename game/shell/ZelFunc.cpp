#include "shell/ZelFunc.h"

#include "engine/base/Random31.h"
#include "engine/platform/Clock.h"

namespace {
std::optional<uint64_t> s_fixedSeed;
}

CZelFunc* GetZelFunc() {
    static CZelFunc s_zelFunc;
    return &s_zelFunc;
}

CZelFunc::CZelFunc() {
    Init();
}

void CZelFunc::SetFixedSeed(std::optional<uint64_t> seed) {
    s_fixedSeed = seed;
}

uint64_t CZelFunc::LooksSeed(uint64_t seed) {
    // SplitMix64 of the seed: a different number for every seed, so the looks
    // stream never replays the game stream's sequence.
    uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

void CZelFunc::Init() {
    uint64_t seed = s_fixedSeed ? *s_fixedSeed : static_cast<uint64_t>(eng::GetClock().nowSeconds());
    eng::GameRandom().seed(seed);
    eng::LooksRandom().seed(LooksSeed(seed));
}
