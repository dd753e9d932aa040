/*
 * Defines the shared geometry constants; the centre point is half the design size, 240 by 400.
 */
#include "data/GameGeometry.h"

const eng::Vec2 g_ptZero(0.0f, 0.0f);
const eng::Size g_sizeZero(0.0f, 0.0f);
const eng::Rect g_rectZero(0.0f, 0.0f, 0.0f, 0.0f);
const eng::Size g_sizeDesign(480.0f, 800.0f);
const eng::Rect g_rectDesign(0.0f, 0.0f, 480.0f, 800.0f);
const eng::Vec2 g_ptCenter(240.0f, 400.0f);
