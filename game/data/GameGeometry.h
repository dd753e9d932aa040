#pragma once
// Shared geometry constants: the design area is 480 x 800 points.

#include "engine/base/Geometry.h"

extern const eng::Vec2 g_ptZero;
extern const eng::Size g_sizeZero;
extern const eng::Rect g_rectZero;
extern const eng::Size g_sizeDesign;
extern const eng::Rect g_rectDesign;
extern const eng::Vec2 g_ptCenter;
