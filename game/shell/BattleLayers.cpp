/*
 * Joins the battle's layers to the scene, starts the battle once they exist, and opens the pause
 * panel when the app leaves the foreground.
 */
#include "shell/BattleLayers.h"

#include "battle/BattleUiHooks.h"
#include "battle/GameAll.h"
#include "battle_ui/GaUiBattle.h"
#include "battle_ui/GaUiTeach.h"
#include "battle_ui/GameUi.h"
#include "engine/anim/ArmatureDataManager.h"
#include "ranking/NetBase.h"
#include "shell/GameScene.h"
#include "widgets/NodeZelDialog.h"

void AddBattleLayers(CGameScene* scene) {
    // The battle layers join in their z-order places as they are built.
    InstallGaUiBattle();
    scene->addChild(GetGameAll(), 1);
    // The HUD's hit flash.
    eng::ArmatureDataManager::instance().addArmatureFileInfo("act/a_xuemu.png", "act/a_xuemu.plist",
                                                             "act/a_xuemu.ExportJson");
    scene->addChild(GetGameUi(), 2);
    scene->addChild(GetNetBase(), 3);
    scene->addChild(GetGaUiTeach(), 4);
    scene->addChild(GetNodeZelDialog(), 99);
}

void StartBattle(CGameScene*) {
    if (CGameAll* all = PeekGameAll()) all->GameStart();
}

void PauseBattleForBackground() {
    // There may be no controller yet: g_bInGame is true from the scene's constructor on, but the
    // layers join only at loading step 5.
    if (!PeekGameAll()) return;
    if (IBattleUi* ui = GetBattleUi()) ui->SetPauseGame();
}
