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

void CZelFunc::Init() {
    uint64_t seed = s_fixedSeed ? *s_fixedSeed : static_cast<uint64_t>(eng::GetClock().nowSeconds());
    eng::GameRandom().seed(seed);
}
