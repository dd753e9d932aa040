#include "engine/base/Trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

using namespace eng;

namespace {
// Distance in representable floats (0 for the same bits, also for +0 and -0).
int64_t UlpDistance(float a, float b) {
    auto ord = [](float f) {
        int32_t i;
        std::memcpy(&i, &f, 4);
        return i < 0 ? -static_cast<int64_t>(i & 0x7fffffff) : static_cast<int64_t>(i);
    };
    return std::llabs(ord(a) - ord(b));
}
} // namespace

TEST(Trig, ExactAndSignedCases) {
    const float pi = static_cast<float>(3.14159265358979323846), half = static_cast<float>(1.57079632679489661923);
    struct Case {
        const char* what;
        float got, want;
    } cases[] = {
        {"sin 0", Sin(0.0f), 0.0f},
        {"cos 0", Cos(0.0f), 1.0f},
        {"atan2 right", Atan2(0.0f, 1.0f), 0.0f},
        {"atan2 up", Atan2(1.0f, 0.0f), half},
        {"atan2 down", Atan2(-1.0f, 0.0f), -half},
        {"atan2 left, +0", Atan2(0.0f, -1.0f), pi},
        {"atan2 left, -0", Atan2(-0.0f, -1.0f), -pi},
        {"atan2 origin from -0", Atan2(0.0f, -0.0f), pi},
        {"atan2 diagonal", Atan2(3.0f, 3.0f), static_cast<float>(0.78539816339744830962)},
        {"atan2 huge", Atan2(std::numeric_limits<float>::infinity(), 1.0f), half},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_TRUE(std::signbit(Sin(-0.0f)));
    EXPECT_TRUE(std::signbit(Atan2(-0.0f, 1.0f)));
    EXPECT_TRUE(std::isnan(Sin(std::numeric_limits<float>::infinity())));
    EXPECT_TRUE(std::isnan(Cos(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(Atan2(std::numeric_limits<float>::quiet_NaN(), 1.0f)));
}

// Within an ulp of the double functions rounded to float, over every angle and vector
// shape the battle makes (several turns, whole degrees, field-sized and tiny vectors).
TEST(Trig, MatchesTheDoubleFunctionsRoundedToFloat) {
    int64_t worst = 0;
    for (int i = -40000; i <= 40000; ++i) {
        const float a = static_cast<float>(i) * 0.000314159f;
        worst = std::max(worst, UlpDistance(Sin(a), static_cast<float>(std::sin(static_cast<double>(a)))));
        worst = std::max(worst, UlpDistance(Cos(a), static_cast<float>(std::cos(static_cast<double>(a)))));
    }
    for (int d = -3600; d <= 3600; ++d) {
        const float a = static_cast<float>(d) * 3.1415927f / 180.0f;
        worst = std::max(worst, UlpDistance(Sin(a), static_cast<float>(std::sin(static_cast<double>(a)))));
        worst = std::max(worst, UlpDistance(Cos(a), static_cast<float>(std::cos(static_cast<double>(a)))));
    }
    for (float scale : {1e-3f, 1.0f, 7.5f}) {
        for (int y = -60; y <= 60; ++y) {
            for (int x = -80; x <= 80; ++x) {
                const float fy = static_cast<float>(y) * scale, fx = static_cast<float>(x) * scale * 0.75f;
                const float want = static_cast<float>(std::atan2(static_cast<double>(fy), static_cast<double>(fx)));
                worst = std::max(worst, UlpDistance(Atan2(fy, fx), want));
            }
        }
    }
    EXPECT_LE(worst, 1);
}

// The same bits on every build: this sum of the results' bits is what x86-64 (gcc and
// clang, with or without FMA) and wasm print. A build that evaluates differently (x87,
// a changed constant, reordered terms) fails here before any replay does.
TEST(Trig, SameBitsOnEveryBuild) {
    uint64_t h = 0xcbf29ce484222325ULL;
    auto mix = [&](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        for (int i = 0; i < 4; ++i) {
            h ^= (b >> (8 * i)) & 255;
            h *= 0x100000001b3ULL;
        }
    };
    for (int i = -20000; i <= 20000; ++i) {
        const float a = static_cast<float>(i) * 0.000628318f;
        mix(Sin(a));
        mix(Cos(a));
    }
    for (int y = -60; y <= 60; ++y)
        for (int x = -40; x <= 40; ++x)
            mix(Atan2(static_cast<float>(y) * 7.5f, static_cast<float>(x) * 6.25f));
    EXPECT_EQ(h, 0x41390f243a70a694ULL);
}
