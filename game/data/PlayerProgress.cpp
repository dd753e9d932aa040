/*
 * Keeps one non-owning pointer, null until SetPlayerProgress installs a record's progress.
 */
#include "data/PlayerProgress.h"

namespace {
const IPlayerProgress* s_pPlayerProgress = nullptr;
}

void SetPlayerProgress(const IPlayerProgress* progress) {
    s_pPlayerProgress = progress;
}

const IPlayerProgress* GetPlayerProgress() {
    return s_pPlayerProgress;
}
