#pragma once
// The game's shared globals.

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
