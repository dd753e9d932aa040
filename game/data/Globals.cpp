/*
 * Start values of the shared globals: endless mode, no battle running.
 */
#include "data/Globals.h"

int g_nMapChoose = 0;
bool g_bInGame = false;
bool g_bTeach = false;
bool g_bSprint = false;
float g_fMapMoveSpeed = 50.0f;
float g_fMapBaseMoveSpeed = 50.0f;
uint32_t g_nRunFrameLimit = 0;
