// The gun's line table: fans, parallel lines, odd and even counts, and rows out of range.

#include "squad/GunLines.h"

#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

sPlayerBulletAtt Row(int type, int amount, float range) {
    sPlayerBulletAtt row{};
    row.id = 9;
    row.Type = type;
    row.LineAmount = amount;
    row.LineRange = range;
    return row;
}

float Deg(float rad) {
    return rad * 180.0f / 3.1415927f;
}

} // namespace

TEST(GunLines, FanAndParallelLines) {
    struct Case {
        int type, amount;
        float range;
        std::vector<float> want; // fan: degrees; parallel: x offsets
    };
    const Case cases[] = {
        {1, 3, 15, {0, -15, 15}},          {1, 2, 15, {-7.5f, 7.5f}}, {1, 1, 15, {0}},
        {1, 5, 10, {0, -10, 10, -20, 20}}, {0, 2, 20, {-10, 10}},     {2, 4, 10, {-5, 5, -15, 15}},
        {8, 3, 12, {0, -12, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " lines " << c.amount);
        sGunLines lines = InitBulletNormal(Row(c.type, c.amount, c.range));
        ASSERT_EQ(lines.nLineAmount, c.amount);
        for (int i = 0; i < c.amount; ++i) {
            if (c.type == 1) {
                EXPECT_NEAR(Deg(lines.fAngle[i]), c.want[i], 1e-4f) << "line " << i;
                EXPECT_EQ(lines.ptOffset[i], eng::Vec2(0, 0));
            } else {
                EXPECT_EQ(lines.fAngle[i], 0.0f);
                EXPECT_EQ(lines.ptOffset[i], eng::Vec2(c.want[i], 0)) << "line " << i;
            }
        }
    }
}

TEST(GunLines, CountsOutsideTheTable) {
    eng::ScopedLogCapture log;
    // More lines than slots: cut to ten with one logged line, the tenth pair still spread.
    sGunLines wide = InitBulletNormal(Row(1, 13, 10));
    EXPECT_EQ(wide.nLineAmount, 10);
    EXPECT_NEAR(Deg(wide.fAngle[8]), -45.0f, 1e-4f);
    EXPECT_NEAR(Deg(wide.fAngle[9]), 45.0f, 1e-4f);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("LineAmount 13"));

    // None or negative: no lines, nothing logged, the table stays zero.
    for (int amount : {0, -3}) {
        sGunLines none = InitBulletNormal(Row(0, amount, 10));
        EXPECT_EQ(none.nLineAmount, 0);
        for (int i = 0; i < kGunLineMax; ++i)
            EXPECT_EQ(none.ptOffset[i], eng::Vec2(0, 0));
    }
    EXPECT_EQ(log.lines().size(), 1u);
}
