#pragma once
// For review shots: how busy the battle on screen is, and the frame where it was
// busiest, so a second run of the same seed can shoot exactly that frame.

#include <cstdint>

namespace review {

// Battle objects whose centre is on the 480 x 800 screen and that are shown:
// the hero, partners, enemies and bosses, both sides' bullets, pickups, gold and
// effects. 0 outside a battle and while it is paused (a panel covers it).
int CountBattleObjectsOnScreen();

// The busiest frame seen so far (the first of equals).
class BusyFrame {
public:
    void Observe(int64_t frame, int count) {
        if (count > m_nBest) {
            m_nBest = count;
            m_nFrame = frame;
        }
    }
    int64_t Frame() const { return m_nFrame; } // -1 before any battle object
    int Count() const { return m_nBest; }

private:
    int64_t m_nFrame = -1;
    int m_nBest = 0;
};

} // namespace review
