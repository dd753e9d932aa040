/*
 * Holds the tutorial pointer the menus ask for, without owning it.
 */
#include "menus/MenuTeach.h"

namespace {
IMenuTeach* s_pMenuTeach = nullptr;
}

void SetMenuTeach(IMenuTeach* teach) {
    s_pMenuTeach = teach;
}

IMenuTeach* FindMenuTeach() {
    return s_pMenuTeach;
}
