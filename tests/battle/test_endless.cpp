// Long endless play stays bounded: the endless schedule's first minute (with its boss)
// looped back to back, the hero kept alive and firing, and the live objects counted
// loop by loop. A holder that keeps what it should drop, or a pass that adds per frame,
// shows here as a count that climbs from loop to loop.

#include "BattleFixture.h"

#include "squad/PlayerNode.h"

#include <algorithm>
#include <vector>

namespace {

class EndlessLoop : public BattleFixture {
protected:
    // Repeats the loaded schedule's rows up to `length` seconds back to back, as often
    // as the table holds: row k of loop n starts n * length seconds after row k.
    static int LoopSchedule(float length) {
        CGameData* d = GetGameData();
        int n = 0;
        while (n < d->m_nEnemyBornCount && d->m_EnemyBorn[n].time < length)
            ++n;
        if (n == 0) return 0;
        const int total = CGameData::kEnemyBornMax / n * n;
        for (int i = n; i < total; ++i) {
            d->m_EnemyBorn[i] = d->m_EnemyBorn[i % n];
            d->m_EnemyBorn[i].time += static_cast<float>(i / n) * length;
        }
        d->m_nEnemyBornCount = total;
        return n;
    }
};

TEST_F(EndlessLoop, LiveObjectsStayBoundedLoopAfterLoop) {
    CPlayerGunNode::SetHoldFire(false);
    StartBattle(0);
    constexpr float kLoop = 65.0f; // the first minute and its boss
    ASSERT_GT(LoopSchedule(kLoop), 0);
    PeekPlayerNode()->SetKeepAlive(true);
    // The fewest live objects of a loop is its floor: the field between waves. Steady
    // play keeps it level; anything left behind raises it loop after loop.
    constexpr int kLoops = 4;
    const int loopFrames = static_cast<int>(kLoop * 60.0f);
    std::vector<int> floor(kLoops, 1 << 30), most(kLoops, 0);
    for (int loop = 0; loop < kLoops; ++loop) {
        for (int i = 0; i < loopFrames; ++i) {
            Director()->step();
            if (i % 30 != 0) continue;
            floor[loop] = std::min(floor[loop], eng::Ref::liveCount());
            most[loop] = std::max(most[loop], eng::Ref::liveCount());
        }
    }
    // Loop 0 starts from an empty field; loop 1 is the first steady one.
    for (int loop = 2; loop < kLoops; ++loop) {
        EXPECT_LE(floor[loop], floor[1] * 5 / 4) << "loop " << loop << " against loop 1's " << floor[1];
        EXPECT_LE(most[loop], most[1] * 2) << "loop " << loop << " against loop 1's " << most[1];
    }
}

} // namespace
