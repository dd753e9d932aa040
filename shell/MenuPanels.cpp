#include "shell/MenuPanels.h"

#include "shell/MenuScene.h"
#include "widgets/NodeZelDialog.h"

void AddMenuPanels(CMenuScene* scene) {
    // Panels join this list, in their fixed places, as they are built.
    scene->addChild(GetNodeZelDialog(), 9);
}

void FinishMenuPanels(CMenuScene*, bool) {}
