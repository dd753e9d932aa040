// The schedule loaders: the input is a positional level file and the keyed endless
// file; rows are read, timed and scored against whatever tables exist.

#include "FuzzCommon.h"

#include "data/GameData.h"
#include "data/Globals.h"

#include <cmath>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzDir();
    FuzzWrite("map/map_guan_1.json", data, size);
    FuzzWrite("json/EnemyBorn.json", data, size);
    static CGameData* d = new CGameData();
    for (int level : {1, 0}) {
        g_nMapChoose = level;
        d->InitAllData();
        if (d->m_nEnemyBornCount < 0 || d->m_nEnemyBornCount > CGameData::kEnemyBornMax) std::abort();
        for (int i = 0; i < d->m_nEnemyBornCount; ++i) {
            const EnemyBorn& r = d->m_EnemyBorn[i];
            if (std::isinf(r.MoveTime1) && r.speed1 <= 0) std::abort();
            if (std::isinf(r.MoveTime2) && r.speed2 <= 0) std::abort();
            (void)d->GetBornInterval(i);
        }
    }
    return 0;
}
