#include "shell/ShellRecordHooks.h"

#include "engine/app/Director.h"
#include "widgets/NodeZelDialog.h"

void CShellRecordHooks::EndDirector() {
    eng::Director::getInstance()->end();
}

void CShellRecordHooks::SaveFailed() {
    CRecordHooks::SaveFailed();
    GetNodeZelDialog()->Show(CNodeZelDialog::kSaveFailedMessage);
}
