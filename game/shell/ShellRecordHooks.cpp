#include "shell/ShellRecordHooks.h"

#include "engine/app/Director.h"

void CShellRecordHooks::EndDirector() {
    eng::Director::getInstance()->end();
}
