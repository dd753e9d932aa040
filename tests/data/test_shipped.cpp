// The shipped tables and schedules in the runtime tree: what the game loads must be
// what the level generator says it wrote, and every value must stay inside the
// limits the game's code relies on.

#include "DataTestUtil.h"

#include "data/GameData.h"
#include "data/Globals.h"
#include "engine/base/Log.h"
#include "engine/json/JsonDoc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

namespace {

const std::string kAssets = SQUADLINE_ASSETS;
const std::string kReport = kAssets + "/../levelgen/report.json";

class Shipped : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(kAssets + "/map/map_guan_1.json") || !std::filesystem::exists(kReport))
            GTEST_SKIP() << "no generated asset tree at " << kAssets;
        std::ifstream f(kReport);
        std::stringstream ss;
        ss << f.rdbuf();
        m_report = eng::JsonDoc::parse(ss.str(), kReport);
        ASSERT_TRUE(m_report.isValid());
    }
    std::unique_ptr<CGameData> Load(int level) {
        ScopedAssetRoot assets(kAssets);
        g_nMapChoose = level;
        eng::ScopedLogCapture log;
        auto d = std::make_unique<CGameData>();
        g_nMapChoose = 0;
        EXPECT_EQ(log.errorCount(), 0) << "level " << level;
        return d;
    }
    eng::JsonDoc m_report;
};

} // namespace

TEST_F(Shipped, TablesLoadWhole) {
    auto d = Load(0);
    eng::JsonValue tables = m_report.root().member("tables");
    EXPECT_EQ(d->m_nPlayerBulletCount, tables.getInt("PlayerBullet"));
    EXPECT_EQ(d->m_nPlayerBulletCount, 12); // seven main weapons, five partner weapons
    EXPECT_EQ(d->m_nMonTurretCount, tables.getInt("MonBullet"));
    EXPECT_EQ(d->m_nEnemyAttCount, tables.getInt("EnemyAtt"));
    EXPECT_EQ(d->m_nEnemyTeamCount, tables.getInt("EnemyTeam"));
    EXPECT_EQ(d->m_nBossCount * 3, tables.getInt("Boss"));
    EXPECT_EQ(tables.getInt("MapEnemyAdd"), 32);

    for (int i = 0; i < d->m_nPlayerBulletCount; ++i) {
        const sPlayerBulletAtt& b = d->m_PlayerBullet[i];
        EXPECT_GE(b.LineAmount, 1) << i;
        EXPECT_LE(b.LineAmount, 10) << i;
        EXPECT_GT(b.Interval, 0.0f) << i;
        EXPECT_GT(b.Speed, 0.0f) << i;
        EXPECT_GE(b.AmountSmall, 1) << i;
        EXPECT_TRUE(std::set<int>({0, 1, 2, 3, 4, 5, 6, 7, 8}).count(b.Type)) << i;
        if (b.Type == 5 || b.Type == 6) {
            EXPECT_TRUE(b.id >= 1 && b.id <= 10) << i;
        } // beam picture
        EXPECT_TRUE(b.ResId >= 0 && b.ResId < 10) << i;
    }
    for (int i = 0; i < d->m_nMonTurretCount; ++i) {
        const MonTurret& t = d->m_MonTurret[i];
        EXPECT_GT(t.Bullet.MoveSpeed, 0) << i;
        EXPECT_LE(t.Bullet.MoveSpeed, 950) << i;
        EXPECT_GE(t.Bullet.BulletAmount, 1) << i;
        EXPECT_GT(t.Bullet.BigInterval, 0.0f) << i;
        EXPECT_GT(t.Bullet.StartBulletInterval, 0.0f) << i;
        EXPECT_TRUE(t.Bullet.Pic >= 1 && t.Bullet.Pic <= 19) << i;
        EXPECT_TRUE(t.LineType == 0 || t.LineType == 1) << i;
    }
    for (int i = 0; i < d->m_nEnemyAttCount; ++i) {
        const EnemyAtt& e = d->m_EnemyAtt[i];
        bool armed = e.resID >= 1 && e.resID <= 11;
        bool special =
            e.resID == 1001 || e.resID == 1002 || e.resID == 1003 || (e.resID > 1100 && e.resID <= 1104);
        EXPECT_TRUE(armed || special) << i;
        if (armed) {
            EXPECT_NE(d->GetMonTurretRow(e.turretid), nullptr) << i;
        }
        if (armed) {
            EXPECT_LE(e.turretid, d->m_nMonTurretCount) << i;
        }
        EXPECT_TRUE(e.score == 0 || (e.score >= 100 && e.score % 100 == 0 && e.score <= 50000)) << i;
        EXPECT_TRUE(e.resDead >= 1 && e.resDead <= 25) << i;
    }
    for (int i = 0; i < d->m_nEnemyTeamCount; ++i)
        EXPECT_TRUE(d->m_EnemyTeam[i].amount >= 1 && d->m_EnemyTeam[i].amount <= 5);
    for (int b = 0; b < d->m_nBossCount; ++b) {
        const sBossAtt& boss = d->m_BossAtt[b];
        EXPECT_TRUE(boss.phase[0].resID >= 1 && boss.phase[0].resID <= 7) << b;
        EXPECT_GE(boss.PhaseAmount, 1) << b;
        for (int p = 0; p < boss.PhaseAmount; ++p) {
            EXPECT_GE(boss.phase[p].TurretAmount, 1) << b;
            for (int t = 0; t < boss.phase[p].TurretAmount; ++t)
                EXPECT_LE(boss.phase[p].turretId[t], d->m_nMonTurretCount) << b;
        }
        // The reward is the last phase's score and must pass the drop's 100000 cap.
        EXPECT_LE(boss.phase[boss.PhaseAmount - 1].score, 100000) << b;
    }
    for (int k = 1; k < 32; ++k) {
        EXPECT_GE(d->m_MapEnemyAdd[k].attack, d->m_MapEnemyAdd[k - 1].attack) << k;
        EXPECT_GE(d->m_MapEnemyAdd[k].hp, d->m_MapEnemyAdd[k - 1].hp) << k;
    }
}

TEST_F(Shipped, SchedulesMatchTheGeneratorAndStayInLimits) {
    eng::JsonValue levels = m_report.root().member("levels");
    int scores[33] = {};
    for (int level = 0; level <= 32; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        auto d = Load(level);
        eng::JsonValue r = levels.member(level == 0 ? "endless" : std::to_string(level).c_str());
        ASSERT_TRUE(r.isValid());
        EXPECT_EQ(d->m_nEnemyBornCount, r.getInt("rows"));
        EXPECT_EQ(d->MapScore, r.getInt("score"));
        ASSERT_GT(d->m_nEnemyBornCount, 20);
        bool lastIsBoss = false;
        int bosses = 0;
        for (int i = 0; i < d->m_nEnemyBornCount; ++i) {
            const EnemyBorn& row = d->m_EnemyBorn[i];
            if (i > 0) {
                EXPECT_GT(row.time, d->m_EnemyBorn[i - 1].time) << i;
            }
            EXPECT_GT(row.speed1, 0.0f) << i;
            EXPECT_GT(row.speed2, 0.0f) << i;
            if (row.monster > 10000) {
                EXPECT_NE(d->GetBossRow(row.monster), nullptr) << i;
                EXPECT_LT(row.monster - 10001, d->m_nBossCount) << i;
                EXPECT_GT(row.team, 0) << i; // counted in the full score
                ++bosses;
            } else if (row.monster > 0) {
                ASSERT_LE(row.monster, d->m_nEnemyAttCount) << i;
                const EnemyAtt& e = d->m_EnemyAtt[row.monster - 1];
                if (e.resID == 1002) {
                    EXPECT_EQ(row.team, 0) << i;
                } else {
                    EXPECT_TRUE(row.team >= 1 && row.team <= d->m_nEnemyTeamCount) << i;
                }
                // Every ordinary enemy leaves the field at the end of its path.
                EXPECT_LE(row.end2.y, -99.0f) << i;
            }
            // A boss is never the last row, so its death never waits the 9999 s interval.
            lastIsBoss = row.monster > 10000 && i == d->m_nEnemyBornCount - 1;
        }
        EXPECT_FALSE(lastIsBoss);
        // The win comes once the last row has fired and no pickup is left, enemies still
        // walking or not: every schedule ends on a row that spawns nothing, and a level
        // without a boss leaves its last wave time to be shot, or three stars (the full
        // score) could not be reached.
        const int n = d->m_nEnemyBornCount;
        EXPECT_EQ(d->m_EnemyBorn[n - 1].monster, 0);
        EXPECT_EQ(d->m_EnemyBorn[n - 1].team, 0);
        if (level > 0 && level % 4 != 0) {
            EXPECT_GE(d->m_EnemyBorn[n - 1].time - d->m_EnemyBorn[n - 2].time, 7.99f);
        }
        if (level > 0) {
            EXPECT_EQ(bosses, level % 4 == 0 ? 1 : 0);
            float duration = d->m_EnemyBorn[d->m_nEnemyBornCount - 1].time;
            if (level == 1) {
                EXPECT_GT(duration, 80.0f);
                EXPECT_LT(duration, 100.0f);
            } else {
                EXPECT_GT(duration, 100.0f);
                EXPECT_LT(duration, 200.0f);
            }
            // Level 1 row 9 is the cage of the tutorial's cage lesson.
            if (level == 1) {
                EXPECT_EQ(d->m_EnemyAtt[d->m_EnemyBorn[9].monster - 1].resID, 1001);
            }
            // The full score grows over the campaign: each level pays more than the one
            // at the same place of the previous four-level stretch.
            scores[level] = d->MapScore;
            if (level > 4) {
                EXPECT_GT(scores[level], scores[level - 4]);
            }
        } else {
            EXPECT_GE(bosses, 7);
        }
    }
}
