/*
 * Holds the single installed battle interface pointer, which starts out null.
 */
#include "battle/BattleUiHooks.h"

namespace {
IBattleUi* s_pBattleUi = nullptr;
}

void SetBattleUi(IBattleUi* ui) {
    s_pBattleUi = ui;
}

IBattleUi* GetBattleUi() {
    return s_pBattleUi;
}
