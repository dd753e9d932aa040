#pragma once
// The game's shared globals.

#include <cstdint>

// 0 the endless mode, 1..32 a level of the level mode.
extern int g_nMapChoose;
// A battle scene exists.
extern bool g_bInGame;
// The tutorial runs in this scene.
extern bool g_bTeach;
// The squad rides the sprint vehicle.
extern bool g_bSprint;
// Current and normal ground speed, points per second.
extern float g_fMapMoveSpeed;
extern float g_fMapBaseMoveSpeed;
// A ranked run's frame limit: the battle ends there as given up (0: none).
extern uint32_t g_nRunFrameLimit;
