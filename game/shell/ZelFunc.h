#pragma once
// Seeds both random streams once at launch: the game's and, from it, the looks'.

#include <cstdint>
#include <optional>

class CZelFunc {
public:
    CZelFunc();
    // Seeds the game's random generator with the current time in seconds, or
    // with the fixed seed when the host asked for one (replays, tests), and the
    // looks generator with LooksSeed of the same seed.
    void Init();
    static uint64_t LooksSeed(uint64_t seed);

    static void SetFixedSeed(std::optional<uint64_t> seed);
};

CZelFunc* GetZelFunc();
