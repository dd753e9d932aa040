/*
 * Turns a bullet row into a table of volley lines, filled in pairs mirrored about straight ahead,
 * left line first.
 */
#include "squad/GunLines.h"

#include "engine/base/Log.h"

sGunLines InitBulletNormal(const sPlayerBulletAtt& row) {
    sGunLines lines{};
    int n = row.LineAmount;
    if (n > kGunLineMax) {
        eng::LogWarning("bullet %d: LineAmount %d cut to %d lines", row.id, n, kGunLineMax);
        n = kGunLineMax;
    }
    lines.nLineAmount = n > 0 ? n : 0;
    const float r = row.LineRange;
    const int pairs = n / 2;
    int first = 0;
    // An even count has no middle line, so the pairs shift by half a step: 4 lines at range 10
    // give 5 and 15 to each side, 3 lines give 0 and 10.
    float shift = r * 0.5f;
    if (n % 2 == 1) {
        first = 1;
        shift = 0.0f;
    }
    for (int k = 0; k < pairs; ++k) {
        const int m = k + first;
        const int i = first + 2 * k;
        const float spread = static_cast<float>(m) * r + shift;
        if (row.Type == 1) {
            lines.fAngle[i] = -spread / 180.0f * 3.1415927f;
            lines.fAngle[i + 1] = spread / 180.0f * 3.1415927f;
        } else {
            lines.ptOffset[i] = eng::Vec2(-spread, 0.0f);
            lines.ptOffset[i + 1] = eng::Vec2(spread, 0.0f);
        }
    }
    return lines;
}
