#pragma once
// Seeds the game's random stream once at launch.

#include <cstdint>
#include <optional>

class CZelFunc {
public:
    CZelFunc();
    // Seeds the game's random generator with the current time in seconds, or
    // with the fixed seed when the host asked for one (replays, tests).
    void Init();

    static void SetFixedSeed(std::optional<uint64_t> seed);
};

CZelFunc* GetZelFunc();
