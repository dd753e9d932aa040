#pragma once
// Every call the battle and the squad make into the battle interface (HUD,
// results, revive, pause, tutorial) goes through this one interface. The battle
// interface implements it and the battle scene installs it; tests install a
// recording one. While none is installed the battle simply skips these calls.

#include "engine/base/Geometry.h"

namespace eng {
class Node;
}

class IBattleUi {
public:
    virtual ~IBattleUi() = default;

    // --- HUD ---------------------------------------------------------------------------
    // Buff slot 0 magnet, 1 double damage, 2 shield; percent 100 on, 0 off.
    virtual void SetBuffTime(float percent, int slot) = 0;
    // The hero's life bar, 0..100.
    virtual void SetHpPro(float percent) = 0;
    // The hit flash (0 when the hero is hit).
    virtual void ShowArm(int kind) = 0;
    // A collected star adds its value to the battle score.
    virtual void AddScore(int value) = 0;
    // Going to the background: the HUD opens the pause panel, which pauses the battle.
    virtual void SetPauseGame() = 0;

    // --- results and revive --------------------------------------------------------------
    // The results panel, as a win or a loss.
    virtual void OpenJieSuan(bool win) = 0;
    // The revive panel, after the hero's death has paused the battle.
    virtual void OpenFuHuo() = 0;
    // The panels that keep running while the battle is paused (the results and the
    // revive panel, when they exist): at most `capacity` written to `out`, the
    // count returned. Must not create anything.
    virtual int GetRunningPanels(eng::Node** out, int capacity) = 0;

    // --- tutorial ------------------------------------------------------------------------
    // Starts showing `step` if it is the current one; true when it started.
    virtual bool IsTeach(char step) = 0;
    // The arrow of step 2 points at a freed cage.
    virtual void SetNowArrow(eng::Vec2 point) = 0;
    // The separate tip (5: the first-aid hint at the hero's first hit).
    virtual void StartOther(char tip) = 0;
    // The tutorial's current step.
    virtual char GetTeachStep() = 0;
};

// Installs the implementation (nullptr uninstalls); the caller keeps it alive
// while installed.
void SetBattleUi(IBattleUi* ui);
// The installed implementation, or nullptr.
IBattleUi* GetBattleUi();
