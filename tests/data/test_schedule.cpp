#include "DataTestUtil.h"

#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

TEST(SpawnSchedule, KeyedRowsStopAtTheFirstLaterTimeOfZero) {
    auto d = LoadGameDataFrom(FixtureDir("basic"), 0);
    ASSERT_EQ(d->m_nEnemyBornCount, 3); // times 2, 5, 5, 0, 7
    EXPECT_FLOAT_EQ(d->GetBornInterval(0), 3.0f);
    EXPECT_FLOAT_EQ(d->GetBornInterval(1), 1.0f); // equal times follow one second apart
    EXPECT_FLOAT_EQ(d->GetBornInterval(2), 9999.0f);
    EXPECT_FLOAT_EQ(d->GetBornInterval(-1), 9999.0f);
    const EnemyBorn& r = d->m_EnemyBorn[0];
    EXPECT_FLOAT_EQ(r.MoveTime1, 5.0f);          // (0,0) -> (30,40) at 10
    EXPECT_FLOAT_EQ(r.MoveTime2, 0.0f);          // end 2 = end 1: one leg
    EXPECT_EQ(d->m_EnemyBorn[1].monster, 10002); // "TIME" matched without regard to case
    // 500 x amount 8 (all members count, though at most 5 spawn) + boss record 1's
    // two live phases (100 + 200); the row without a group adds nothing.
    EXPECT_EQ(d->MapScore, 4000 + 300);
}

TEST(SpawnSchedule, PositionalRowsByChildPosition) {
    auto d = LoadGameDataFrom(FixtureDir("basic"), 1);
    ASSERT_EQ(d->m_nEnemyBornCount, 4);
    const EnemyBorn& r = d->m_EnemyBorn[0];
    EXPECT_EQ(r.time, 0.0f); // a first row may start at 0
    EXPECT_EQ(r.monster, 3);
    EXPECT_EQ(r.star, eng::Vec2(0, 0));
    EXPECT_EQ(r.end1, eng::Vec2(30, 40));
    EXPECT_FLOAT_EQ(r.speed1, 10.0f);
    EXPECT_EQ(r.frameID1, 4);
    EXPECT_FLOAT_EQ(r.attack1, 1.5f);
    EXPECT_EQ(r.end2, eng::Vec2(30, 100));
    EXPECT_FLOAT_EQ(r.speed2, 20.0f);
    EXPECT_EQ(r.frameID2, 5);
    EXPECT_FLOAT_EQ(r.attack2, 6.0f);
    EXPECT_EQ(r.team, 2);
    EXPECT_FLOAT_EQ(r.MoveTime1, 5.0f);
    EXPECT_FLOAT_EQ(r.MoveTime2, 3.0f);
    // An object row is read by position, its member names ignored.
    EXPECT_EQ(d->m_EnemyBorn[2].monster, 10001);
    EXPECT_EQ(d->m_EnemyBorn[2].team, 1);
    EXPECT_FLOAT_EQ(d->GetBornInterval(2), 1.0f);
    // 700 x 3 + boss record 0 (10 + 20 + 40) + 100 x 3.
    EXPECT_EQ(d->MapScore, 2100 + 70 + 300);
}

TEST(SpawnSchedule, HostileRowsReadAsZeroAndNeverGiveInfiniteTimes) {
    eng::ScopedLogCapture log;
    auto keyed = LoadGameDataFrom(FixtureDir("hostile"), 0);
    ASSERT_EQ(keyed->m_nEnemyBornCount, 5);
    EXPECT_EQ(keyed->m_EnemyBorn[0].MoveTime1, 0.0f); // speed 0
    EXPECT_EQ(keyed->m_EnemyBorn[0].MoveTime2, 0.0f); // speed -5
    for (int i = 0; i < keyed->m_nEnemyBornCount; ++i) {
        EXPECT_TRUE(std::isfinite(keyed->m_EnemyBorn[i].MoveTime1)) << i;
        EXPECT_TRUE(std::isfinite(keyed->m_EnemyBorn[i].MoveTime2)) << i;
    }
    EXPECT_EQ(keyed->m_EnemyBorn[4].monster, INT32_MAX); // 3e10 saturates
    EXPECT_EQ(keyed->MapScore, 0);                       // rows naming rows outside the tables add nothing

    auto positional = LoadGameDataFrom(FixtureDir("hostile"), 1);
    ASSERT_EQ(positional->m_nEnemyBornCount, 2); // the third member is not a row: time 0 ends it
    const EnemyBorn& shortRow = positional->m_EnemyBorn[0];
    EXPECT_EQ(shortRow.end1, eng::Vec2(30, 40));
    EXPECT_EQ(shortRow.speed1, 0.0f); // missing children read 0
    EXPECT_EQ(shortRow.team, 0);
    EXPECT_EQ(shortRow.MoveTime1, 0.0f);
    EXPECT_EQ(positional->m_EnemyBorn[1].MoveTime2, 0.0f);

    EXPECT_EQ(LoadGameDataFrom(FixtureDir("hostile"), 2)->m_nEnemyBornCount, 0); // header only
    EXPECT_EQ(LoadGameDataFrom(FixtureDir("hostile"), 3)->m_nEnemyBornCount, 0); // shorter than a header
    {
        eng::ScopedLogCapture missing;
        auto none = LoadGameDataFrom(FixtureDir("hostile"), 31);
        EXPECT_EQ(none->m_nEnemyBornCount, 0);
        EXPECT_EQ(none->MapScore, 0);
        EXPECT_TRUE(missing.contains("map/map_guan_31.json"));
    }
}

TEST(SpawnSchedule, RowsBeyondCapacityAreDroppedWithOneLine) {
    TempDir dir;
    std::string text = "[{}, {}";
    for (int i = 0; i < CGameData::kEnemyBornMax + 3; ++i)
        text += ",\n[" + std::to_string(i + 1) + ", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1]";
    dir.write("map/map_guan_4.json", text + "]");
    eng::ScopedLogCapture log;
    auto d = LoadGameDataFrom(dir.path(), 4);
    EXPECT_EQ(d->m_nEnemyBornCount, CGameData::kEnemyBornMax);
    EXPECT_EQ(d->m_EnemyBorn[CGameData::kEnemyBornMax - 1].time,
              static_cast<float>(CGameData::kEnemyBornMax));
    int lines = 0;
    for (auto& [level, line] : log.lines())
        lines += line.find("map/map_guan_4.json: 2503 rows") != std::string::npos;
    EXPECT_EQ(lines, 1);
}
