#pragma once
// The line table of a gun: where each line of a volley starts and which way it flies.
// The battle gun and the menus' bullet preview build it the same way.

#include "data/DataTypes.h"
#include "engine/base/Geometry.h"

constexpr int kGunLineMax = 10;

struct sGunLines {
    float fAngle[kGunLineMax];       // radians from straight up, clockwise
    eng::Vec2 ptOffset[kGunLineMax]; // start offset from the gun, in the gun's coordinates
    int nLineAmount;                 // lines a volley fires: LineAmount within 0..10
};

// Builds the table from a row: a fan for Type 1 (LineRange in degrees), parallel lines
// otherwise (LineRange in points). An odd count puts line 0 straight ahead at the gun.
// LineAmount above 10 is cut to 10 (logged); 0 or less gives no lines.
sGunLines InitBulletNormal(const sPlayerBulletAtt& row);
