#pragma once
// Which application the desktop host drives. The game's shell provides
// CreateSquadlineApplication; until it exists the factory hands out the engine
// showcase, which --showcase asks for explicitly.

#include "engine/app/Application.h"

#include <memory>

std::unique_ptr<eng::Application> CreateSquadlineApplication();
std::unique_ptr<eng::Application> CreateShowcaseApplication();
