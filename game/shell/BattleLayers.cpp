#include "shell/BattleLayers.h"

#include "battle/BattleUiHooks.h"
#include "battle/GameAll.h"
#include "battle_ui/GaUiTeach.h"
#include "ranking/NetBase.h"
#include "shell/GameScene.h"
#include "widgets/NodeZelDialog.h"

void AddBattleLayers(CGameScene* scene) {
    // The battle layers join in their z-order places as they are built.
    scene->addChild(GetGameAll(), 1);
    scene->addChild(GetNetBase(), 3);
    scene->addChild(GetGaUiTeach(), 4);
    scene->addChild(GetNodeZelDialog(), 99);
}

void StartBattle(CGameScene*) {
    if (CGameAll* all = PeekGameAll()) all->GameStart();
}

void PauseBattleForBackground() {
    if (!PeekGameAll()) return;
    if (IBattleUi* ui = GetBattleUi()) ui->SetPauseGame();
}
