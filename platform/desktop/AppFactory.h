#pragma once
// Which application the desktop host drives: the game (from the menus, or
// straight into one battle), the engine showcase, or a single layout.

#include "engine/app/Application.h"

#include <memory>
#include <string>

// level < 0: the menus; 0 to 32: that battle at once.
std::unique_ptr<eng::Application> CreateSquadlineApplication(int level = -1);
std::unique_ptr<eng::Application> CreateShowcaseApplication();
