#pragma once
// Texture2D belongs to the renderer now; the hosts, the server and the benchmarks
// still include it from here.

#include "engine/render/Texture2D.h"
