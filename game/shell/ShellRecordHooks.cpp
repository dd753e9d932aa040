/*
 * Passes each call from the player record straight on to the object that can act on it, looked up
 * anew every time, so the hooks keep no state.
 */
#include "shell/ShellRecordHooks.h"

#include "engine/app/Director.h"
#include "ranking/JavaSide.h"
#include "ranking/NetBase.h"
#include "widgets/NodeZelDialog.h"
#include "menus/MenuTitle.h"

void CShellRecordHooks::UploadRank(const std::string& name, int score, int face) {
    GetJavaSide()->UploadRank(name, score, face);
}

void CShellRecordHooks::MoreGames() {
    GetJavaSide()->MoreGames();
}

void CShellRecordHooks::SetAllRanking(const std::string& text) {
    GetNetBase()->SetAllRanking(text);
}

void CShellRecordHooks::SetMac(const std::string& text) {
    GetNetBase()->SetMac(text);
}

void CShellRecordHooks::EndDirector() {
    eng::Director::getInstance()->end();
}

void CShellRecordHooks::SaveFailed() {
    // The base class handles the failure first; the toast comes on top of that.
    CRecordHooks::SaveFailed();
    GetNodeZelDialog()->Show(CNodeZelDialog::kSaveFailedMessage);
}

void CShellRecordHooks::UpdataMoney() {
    if (CMenuTitle* title = FindMenuTitle()) title->UpdataMoney();
}
