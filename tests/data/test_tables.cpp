#include "DataTestUtil.h"

#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <memory>

TEST(GameDataTables, PlayerBulletDerivedFieldsDefaultsAndCase) {
    eng::ScopedLogCapture log;
    auto d = LoadGameDataFrom(FixtureDir("basic"), 0);
    ASSERT_EQ(d->m_nPlayerBulletCount, 3);
    const sPlayerBulletAtt& a = d->m_PlayerBullet[0];
    EXPECT_EQ(a.ResId, 0); // stored zero-based
    EXPECT_EQ(a.DamageMax, 20);
    EXPECT_FLOAT_EQ(a.Impact, 20.0f);
    EXPECT_FLOAT_EQ(a.Interval, 0.5f);
    EXPECT_EQ(a.AmountSmall, 3);
    EXPECT_EQ(a.LineAmount, 2);
    const sPlayerBulletAtt& b = d->m_PlayerBullet[1];
    EXPECT_EQ(b.Type, 1);   // "type" matches "Type"
    EXPECT_EQ(b.Damage, 7); // the first of "damage" and "DAMAGE" wins
    EXPECT_FLOAT_EQ(b.Impact, 12.5f);
    EXPECT_EQ(b.ResId, -1);                              // missing ResId reads 0, stored minus one
    EXPECT_FLOAT_EQ(d->m_PlayerBullet[2].Impact, 20.0f); // negative Impact
    EXPECT_EQ(log.errorCount(), 0);
}

TEST(GameDataTables, MonBulletAnglesAndLineFields) {
    auto d = LoadGameDataFrom(FixtureDir("basic"), 0);
    ASSERT_EQ(d->m_nMonTurretCount, 4);
    const MonTurret& parallel = d->m_MonTurret[0];
    EXPECT_EQ(parallel.LineHalf, 2);
    EXPECT_FLOAT_EQ(parallel.LineOffset, 15.0f);
    EXPECT_FLOAT_EQ(parallel.AngleChange, 30.0f); // points, not converted
    EXPECT_EQ(parallel.SendAngle, 1.5707964f);
    EXPECT_NEAR(parallel.Bullet.BulletAngle, 0.1745329f, 1e-6f);
    EXPECT_EQ(parallel.Bullet.MoveSpeed, 400);
    EXPECT_EQ(parallel.Bullet.damage, 0);
    EXPECT_EQ(parallel.Born, eng::Vec2(5, -7));
    const MonTurret& fan = d->m_MonTurret[1];
    EXPECT_NEAR(fan.AngleChange, 0.5235988f, 1e-6f);
    EXPECT_FLOAT_EQ(fan.LineOffset, 15.0f); // from the value before conversion
    EXPECT_EQ(fan.SendAngle, 1.5707964f);
    EXPECT_FLOAT_EQ(d->m_MonTurret[2].LineOffset, 0.0f);
    EXPECT_EQ(d->m_MonTurret[2].LineHalf, 1);
    // -3 % 2 is -1: a negative odd count counts as even.
    EXPECT_FLOAT_EQ(d->m_MonTurret[3].LineOffset, 15.0f);
    EXPECT_EQ(d->m_MonTurret[3].LineHalf, -1);
}

TEST(GameDataTables, EnemiesGroupsDifficultyAndDrops) {
    auto d = LoadGameDataFrom(FixtureDir("basic"), 0);
    ASSERT_EQ(d->m_nEnemyAttCount, 3);
    EXPECT_FLOAT_EQ(d->m_EnemyAtt[0].impact, 20.0f);
    EXPECT_FLOAT_EQ(d->m_EnemyAtt[1].impact, 30.0f);
    EXPECT_EQ(d->m_EnemyAtt[0].turretid, 1);
    ASSERT_EQ(d->m_nEnemyTeamCount, 2);
    EXPECT_EQ(d->m_EnemyTeam[0].amount, 8);
    EXPECT_EQ(d->m_EnemyTeam[1].space, eng::Vec2(0, 50));
    // 40 rows in the file, 32 kept.
    EXPECT_FLOAT_EQ(d->m_MapEnemyAdd[31].hp, 33.0f);
    EXPECT_FLOAT_EQ(d->m_MapEnemyAdd[0].attack, 1.0f);
    for (auto& row : d->m_fDropChance)
        for (float f : row)
            EXPECT_EQ(f, 1.0f);
}

TEST(GameDataTables, BossGroupsOfThreeRows) {
    auto d = LoadGameDataFrom(FixtureDir("basic"), 0);
    EXPECT_EQ(d->m_nBossCount, 2); // seven rows: two bosses, the seventh row stored uncounted
    const sBossAtt& b0 = d->m_BossAtt[0];
    EXPECT_EQ(b0.PhaseAmount, 3);
    EXPECT_EQ(b0.phase[0].TurretAmount, 1); // 3, 0, 5: stops at the first id <= 0
    EXPECT_EQ(b0.phase[0].impact, 20);
    EXPECT_EQ(b0.phase[2].impact, 1);
    EXPECT_EQ(d->m_BossAtt[1].bossID, 9); // the last row read wins
    EXPECT_EQ(d->m_BossAtt[1].PhaseAmount, 2);
    EXPECT_EQ(d->m_BossAtt[1].phase[0].TurretAmount, 4);
    EXPECT_EQ(d->m_BossAtt[2].phase[0].score, 1000);
    EXPECT_EQ(d->m_BossAtt[2].PhaseAmount, 1);
}

TEST(GameDataTables, HostileFilesLogAndStayInBounds) {
    eng::ScopedLogCapture log;
    auto d = LoadGameDataFrom(FixtureDir("hostile"), 0);
    // 31 rows: 30 kept, one line about the rest.
    EXPECT_EQ(d->m_nPlayerBulletCount, 30);
    EXPECT_EQ(d->m_PlayerBullet[29].Damage, 29);
    EXPECT_TRUE(log.contains("json/PlayerBullet.json: 31 rows"));
    // Broken JSON, missing file, a root that is a number: empty tables, named files.
    EXPECT_EQ(d->m_nMonTurretCount, 0);
    EXPECT_TRUE(log.contains("json/MonBullet.json"));
    EXPECT_EQ(d->m_nEnemyAttCount, 0);
    EXPECT_TRUE(log.contains("json/EnemyAtt.json"));
    EXPECT_EQ(d->m_nEnemyTeamCount, 0);
    EXPECT_TRUE(log.contains("table json/EnemyTeam.json not loaded"));
    // 155 boss rows: 50 bosses.
    EXPECT_EQ(d->m_nBossCount, 50);
    EXPECT_EQ(d->m_BossAtt[49].bossID, 149);
    EXPECT_TRUE(log.contains("json/Boss.json: 155 rows"));
    // A root object works like an array.
    EXPECT_FLOAT_EQ(d->m_MapEnemyAdd[1].hp, 5.0f);
    // The drop table is set even when files fail.
    EXPECT_EQ(d->m_fDropChance[2][4], 1.0f);
}

TEST(GameDataTables, SingletonReloadsWithTheLevelOfTheMoment) {
    ScopedAssetRoot assets(FixtureDir("basic"));
    DestroyGameData();
    g_nMapChoose = 12;
    CGameData* d = GetGameData();
    EXPECT_EQ(GetGameData(), d);
    EXPECT_EQ(d->m_nEnemyBornCount, 2); // map/map_guan_12.json
    DestroyGameData();
    g_nMapChoose = 0;
    EXPECT_EQ(GetGameData()->m_nEnemyBornCount, 3); // json/EnemyBorn.json
    DestroyGameData();
}

TEST(GameDataTables, EachLoadStartsFromAnEmptyTable) {
    auto d = LoadGameDataFrom(FixtureDir("basic"), 0);
    {
        // Loading the same files again neither keeps nor doubles anything.
        ScopedAssetRoot assets(FixtureDir("basic"));
        d->LoadBossAtt();
        d->LoadBossAtt();
        d->LoadMapBorn();
        d->LoadMapScore();
    }
    EXPECT_EQ(d->m_nBossCount, 2);
    EXPECT_EQ(d->m_BossAtt[0].PhaseAmount, 3);
    EXPECT_EQ(d->m_BossAtt[1].PhaseAmount, 2);
    EXPECT_EQ(d->m_nEnemyBornCount, 3);

    // Shorter files after longer ones leave no old rows behind.
    TempDir shorter;
    shorter.write("json/PlayerBullet.json", R"([{"id": 9}])");
    shorter.write("json/MonBullet.json", R"([{"id": 9}])");
    shorter.write("json/EnemyAtt.json", R"([{"resID": 9, "score": 5}])");
    shorter.write("json/EnemyTeam.json", R"([{"id": 9, "amount": 2}])");
    shorter.write("json/MapEnemyAdd.json", R"([{"hp": 9}])");
    shorter.write("json/Boss.json", R"([{"bossID": 9, "life": 1}])");
    shorter.write("json/EnemyBorn.json", R"([{"time": 1, "monster": 1, "team": 1}])");
    ScopedAssetRoot assets(shorter.path());
    d->LoadPlayerBullet();
    d->LoadMonBullet();
    d->LoadEnemyAtt();
    d->LoadEnemyTeam();
    d->LoadMapAdd();
    d->LoadBossAtt();
    d->LoadMapBorn();
    d->LoadMapScore();
    EXPECT_EQ(d->m_nPlayerBulletCount, 1);
    EXPECT_EQ(d->m_PlayerBullet[1].Damage, 0);
    EXPECT_EQ(d->m_nMonTurretCount, 1);
    EXPECT_EQ(d->m_MonTurret[1].Bullet.MoveSpeed, 0);
    EXPECT_EQ(d->m_nEnemyAttCount, 1);
    EXPECT_EQ(d->m_EnemyAtt[1].life, 0);
    EXPECT_EQ(d->m_nEnemyTeamCount, 1);
    EXPECT_EQ(d->m_EnemyTeam[1].amount, 0);
    EXPECT_FLOAT_EQ(d->m_MapEnemyAdd[0].hp, 9.0f);
    EXPECT_FLOAT_EQ(d->m_MapEnemyAdd[31].hp, 0.0f);
    EXPECT_EQ(d->m_nBossCount, 0); // one row of a boss's three: stored, uncounted
    EXPECT_EQ(d->m_BossAtt[0].PhaseAmount, 1);
    EXPECT_EQ(d->m_BossAtt[1].bossID, 0);
    EXPECT_EQ(d->m_nEnemyBornCount, 1);
    EXPECT_EQ(d->m_EnemyBorn[1].monster, 0);
    EXPECT_EQ(d->MapScore, 10);
}
