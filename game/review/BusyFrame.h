#pragma once
// For review shots: how busy the battle on screen is, and the frame where it was
// busiest, so a second run of the same seed can shoot exactly that frame.

#include <cstdint>

namespace review {

// Battle objects whose centre is on the 480 x 800 screen and that are shown:
// the hero, partners, enemies and bosses, both sides' bullets, pickups, gold and
// effects. 0 outside a battle and while it is paused (a panel covers it).
int CountBattleObjectsOnScreen();
// Enemies and enemy bullets drawn wholly inside an opaque HUD piece (one at full
// opacity): what a player cannot see. The HUD fades a piece with one under it.
int CountHostilesHiddenUnderHud();

// The busiest frame seen so far (the first of equals).
class BusyFrame {
public:
    // `hidden` is asked for only when the frame is the busiest yet.
    template <class Hidden> void Observe(int64_t frame, int count, Hidden hidden) {
        if (count > m_nBest) {
            m_nBest = count;
            m_nFrame = frame;
            m_nHidden = hidden();
        }
    }
    void Observe(int64_t frame, int count) {
        Observe(frame, count, [] { return 0; });
    }
    int64_t Frame() const { return m_nFrame; } // -1 before any battle object
    int Count() const { return m_nBest; }
    // Hostiles hidden under the HUD at the busiest frame.
    int Hidden() const { return m_nHidden; }

private:
    int64_t m_nFrame = -1;
    int m_nBest = 0;
    int m_nHidden = 0;
};

} // namespace review
