#pragma once
// The battle interface as the battle sees it: each call of the battle and the
// squad lands on this battle's HUD, panels or tutorial layer. It holds no state
// of its own; calls made while a piece does not exist (before the HUD is built,
// after the scene is gone) do nothing, and nothing is ever created from here.

#include "battle/BattleUiHooks.h"

class CGaUiBattle : public IBattleUi {
public:
    void SetBuffTime(float percent, int slot) override;
    void SetHpPro(float percent) override;
    void ShowArm(int kind) override;
    void AddScore(int value) override;
    void SetPauseGame() override;
    void OpenJieSuan(bool win) override;
    void OpenFuHuo() override;
    int GetRunningPanels(eng::Node** out, int capacity) override;
    bool IsTeach(char step) override;
    void SetNowArrow(eng::Vec2 point) override;
    void StartOther(char tip) override;
    char GetTeachStep() override;
};

// The game's one implementation.
CGaUiBattle* GetGaUiBattle();
// Installs it for the battle about to be built, unless another implementation
// (a test's recorder) is installed already.
void InstallGaUiBattle();
