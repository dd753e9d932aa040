#pragma once
// CGameData: every gameplay table, read once per scene from the JSON assets
// (bullets, enemies, groups, bosses, per-level difficulty, the spawn schedule of
// g_nMapChoose) plus the built-in hero, partner, rank and skill tables.
//
// Tables are fixed-capacity arrays with a row count, read by row index. A missing
// or broken file leaves its table empty with a logged error naming the file; rows
// beyond a table's capacity are dropped with one logged line.

#include "data/DataTypes.h"
#include "engine/json/JsonDoc.h"

#include <cstdint>

class CGameData {
public:
    static constexpr int kMonTurretMax = 300;
    static constexpr int kMapEnemyAddMax = 32;
    static constexpr int kEnemyTeamMax = 100;
    static constexpr int kEnemyAttMax = 1000;
    static constexpr int kBossMax = 50;
    static constexpr int kPlayerBulletMax = 30;
    static constexpr int kEnemyBornMax = 2500;
    static constexpr int kHeroCount = 5;
    static constexpr int kNpcCount = 5;
    static constexpr int kRankCount = 13;
    static constexpr int kSkillSlots = 3;

    // Builds the built-in tables, then loads every file (InitAllData).
    CGameData();
    // Clears the singleton when it is the one destroyed.
    ~CGameData();
    CGameData(const CGameData&) = delete;
    CGameData& operator=(const CGameData&) = delete;

    // Clears the file tables and loads them again, schedule for the current g_nMapChoose.
    void InitAllData();
    // Reads and parses a whole asset; an invalid document when it is missing or broken.
    eng::JsonDoc JsonLoad(const char* path);

    void LoadPlayerBullet();
    void LoadMonBullet();
    void LoadEnemyAtt();
    void LoadEnemyTeam();
    void LoadBossAtt();
    void LoadMapAdd();

    // Spawn schedules.
    void LoadMapBorn();
    void LoadEnemyBorn();                 // json/EnemyBorn.json, keyed rows
    void LoadEnemyBorn(const char* path); // map/map_guan_N.json, positional rows
    void LoadMapScore();
    float GetBornInterval(int i) const;

    // Built-in progression tables.
    void InitLvlData();
    void InitSkill();
    void SetOneLvlRole(int index, int hpBase, int hpAdd, int price, int value5, int lvlMax, int attBase,
                       int attAdd);
    void SetOneLvlNpc(int index, int hpBase, int hpAdd, int value4, int lvlMax, int attBase, int attAdd);
    void SetOnceSkillHave(int rank, int slot, int type, int value, int text);
    int GetLevelByStar(int stars) const;
    int GetNowLvlHaveStar() const;
    int GetTypeAdd(int type) const;
    float GetTypePerAdd(int type) const;

    // Bounds-checked row access by the numbers schedules use; nullptr when out of range.
    const EnemyAtt* GetEnemyAttRow(int monster) const;    // monster 1..
    const EnemyTeam* GetEnemyTeamRow(int team) const;     // team 1..
    const sBossAtt* GetBossRow(int monster) const;        // monster 10001..
    const MonTurret* GetMonTurretRow(int turretId) const; // turret id 1..

    // Configuration tables.
    MonTurret m_MonTurret[kMonTurretMax];
    int32_t m_nMonTurretCount;
    MapEnemyAdd m_MapEnemyAdd[kMapEnemyAddMax];
    EnemyTeam m_EnemyTeam[kEnemyTeamMax];
    int32_t m_nEnemyTeamCount;
    EnemyAtt m_EnemyAtt[kEnemyAttMax];
    int32_t m_nEnemyAttCount;
    sBossAtt m_BossAtt[kBossMax];
    int32_t m_nBossCount;
    sPlayerBulletAtt m_PlayerBullet[kPlayerBulletMax];
    int32_t m_nPlayerBulletCount;
    // Chance in percent: row 0 cage carriers, 1 ordinary enemies, 2 bosses; column i pickup 1103 + i.
    float m_fDropChance[3][5];

    // The spawn schedule and the level's full score.
    EnemyBorn m_EnemyBorn[kEnemyBornMax];
    int32_t m_nEnemyBornCount;
    int32_t MapScore;

    // Progression tables.
    sLvlRole m_LvlRole[kHeroCount];
    sLvlNpc m_LvlNpc[kNpcCount];
    int32_t m_nRankStarAdd[kRankCount]; // stars each rank adds
    int32_t m_nRankStar[kRankCount];    // cumulative threshold
    sSkillHave m_SkillHave[kRankCount][kSkillSlots];

private:
    void ClearTables();
    // Root of a table file whose children are rows; invalid (logged) when unusable.
    bool OpenTable(const char* path, eng::JsonDoc& doc, eng::JsonValue& rows);
    void ReadBornRowTail(EnemyBorn& row);
};

// The single instance, created (and loaded) on first use.
CGameData* GetGameData();
// Destroys the instance, if any, so the next GetGameData() loads afresh.
void DestroyGameData();
