// The table loaders: the input becomes every configuration file at once (each
// table reads it through its own keys), then the whole data object loads.

#include "FuzzCommon.h"

#include "data/GameData.h"
#include "data/Globals.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDir();
    for (const char* name : {"json/PlayerBullet.json", "json/MonBullet.json", "json/Boss.json",
                             "json/EnemyAtt.json", "json/EnemyTeam.json", "json/MapEnemyAdd.json"})
        FuzzWrite(name, data, size);
    g_nMapChoose = 0;
    FuzzWrite("json/EnemyBorn.json", data, size);
    // One object reloaded each time, as a scene change reloads it.
    static CGameData* d = new CGameData();
    d->InitAllData();
    if (d->m_nPlayerBulletCount > CGameData::kPlayerBulletMax ||
        d->m_nMonTurretCount > CGameData::kMonTurretMax || d->m_nBossCount > CGameData::kBossMax ||
        d->m_nEnemyAttCount > CGameData::kEnemyAttMax || d->m_nEnemyTeamCount > CGameData::kEnemyTeamMax ||
        d->m_nEnemyBornCount > CGameData::kEnemyBornMax)
        std::abort();
    return 0;
}
