#pragma once
// Every battle plays from its own seed: two draws of the game stream as it stands
// when the battle scene is made, both streams seeded from them as the battle's
// first step starts. What drives a battle from outside (the replay recorder, above
// the shell) hears of each battle scene here first and may seed it itself.

#include <cstdint>

class IBattleSceneHook {
public:
    virtual ~IBattleSceneHook() = default;
    // The battle scene is being created. True when the hook seeds this battle
    // itself (one it records or plays back); false leaves it to the shell.
    virtual bool OnBattleSceneCreated() = 0;
};

// Installs the hook (nullptr uninstalls); the caller keeps it alive while installed.
void SetBattleSceneHook(IBattleSceneHook* hook);
IBattleSceneHook* GetBattleSceneHook();

// The battle scene announces itself: the hook seeds the battle, or else the shell
// does, exactly as a recorded battle is seeded, so adding a recording to a run
// replays that very run.
void AnnounceBattleScene();
// Two draws from the game stream: varied by the launch seed, fixed by a fixed one.
uint64_t DrawBattleSeed();
// Seeds the game stream with `seed` and the looks stream with its LooksSeed.
void ReseedBattle(uint64_t seed);
// Drops a plain battle's seeding that still waits for its first step.
void CancelPlainBattleSeed();
