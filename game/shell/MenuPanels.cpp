#include "shell/MenuPanels.h"

#include "battle_ui/GaUiTeach.h"
#include "menus/MenuBangZhu.h"
#include "menus/MenuGongGao.h"
#include "menus/MenuJiNeng.h"
#include "menus/MenuKaiShi.h"
#include "menus/MenuMain.h"
#include "menus/MenuMap.h"
#include "menus/MenuMeiRi.h"
#include "menus/MenuPaiHang.h"
#include "menus/MenuPaiName.h"
#include "menus/MenuShangDian.h"
#include "menus/MenuSheZhi.h"
#include "menus/MenuTitle.h"
#include "ranking/NetBase.h"
#include "shell/MenuScene.h"
#include "widgets/NodeZelDialog.h"

namespace {
// A panel that starts closed: CloseOn before it joins the scene.
void AddClosed(CMenuScene* scene, CMenuBase* panel, int z) {
    panel->CloseOn();
    scene->addChild(panel, z);
}
} // namespace

void AddMenuPanels(CMenuScene* scene) {
    // Fixed order: children of equal z draw in the order added, later above.
    scene->addChild(GetNetBase(), 0);
    scene->addChild(GetMenuKaiShi(), 0);
    AddClosed(scene, GetMenuBangZhu(), 0);
    AddClosed(scene, GetMenuTitle(), 0);
    AddClosed(scene, GetMenuJiNeng(), 0);
    AddClosed(scene, GetMenuPaiHang(), 0);
    GetMenuTitle()->SetPaiHang(GetMenuPaiHang());
    AddClosed(scene, GetMenuShangDian(), 0);
    scene->addChild(GetGaUiTeach(), 8);
    AddClosed(scene, GetMenuMap(), 0);
    AddClosed(scene, GetMenuMain(), 0);
    AddClosed(scene, GetMenuSheZhi(), 0);
    AddClosed(scene, GetMenuMeiRi(), 0);
    AddClosed(scene, GetMenuGongGao(), 0);
    scene->addChild(GetMenuPaiName(), 0);
    scene->addChild(GetNodeZelDialog(), 9);
}

void FinishMenuPanels(CMenuScene*, bool backFromBattle) {
    GetNetBase()->FindRanking();
    // The check may open the daily reward; the scene closes it again at once, so
    // on a cold start it shows when the announcement is dismissed.
    GetMenuMeiRi()->CanGet();
    GetMenuMeiRi()->CloseOn();
    GetMenuMap()->ChangeMapPos();
    if (backFromBattle) {
        GetMenuKaiShi()->CloseOn();
        GetMenuTitle()->OpenOn();
    } else {
        GetMenuGongGao()->OpenOn();
    }
}
