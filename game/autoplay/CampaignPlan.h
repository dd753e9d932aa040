#pragma once
// Which battle the campaign plays next, as a player stuck on a level would
// choose it. The campaign goes for the first level not yet won (its goal).
// After a loss there, once the shopping is done: when it upgraded (or has
// nothing left to buy), the goal again; otherwise it plays for gold until the
// next upgrade is affordable, replaying the level it last won or the endless
// mode, whichever paid more gold a minute the last time it played each (the
// endless mode is tried once, the first time it grinds, to know). Nothing here
// reads the game: the campaign tells it what each battle paid and took, and
// what the shopping bought.

#include <array>
#include <cstddef>

class CCampaignPlan {
public:
    static constexpr int kEndless = 0;
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 32;

    // A battle on `level` (kEndless for the endless mode) ended.
    void Played(int level, bool won, int gold, int frames);
    // The next battle, after the shopping that followed the last one.
    // `upgraded`: it bought something, or nothing is left to buy;
    // `endlessOpen`: the endless mode can be entered (the tutorial is over).
    int Next(bool upgraded, bool endlessOpen);
    // The next battle is the goal whatever the plan would choose (the tutorial's
    // own tap on the level map starts it); returns the goal.
    int TryGoal();

    // The first level not yet won.
    int GetGoal() const { return m_nGoal; }
    bool IsDone() const { return m_nGoal > kLastLevel; }
    // The battle Next chose is played for gold, not for the goal.
    bool IsGrinding() const { return m_bGrinding; }
    // Battles played for gold since the goal was last tried.
    int GetGrindRun() const { return m_nGrindRun; }
    // The goal's battles since it became the goal (0: not yet tried).
    int GetAttempt() const { return m_nAttempt; }
    // Gold a minute the last battle on `level` paid; below 0 before any.
    double GetRate(int level) const;

private:
    int m_nGoal = kFirstLevel;
    int m_nAttempt = 0;
    int m_nGrindRun = 0;
    bool m_bGrinding = false;
    std::array<double, kLastLevel + 1> m_Rate = MakeUnmeasured();

    static std::array<double, kLastLevel + 1> MakeUnmeasured() {
        std::array<double, kLastLevel + 1> a{};
        a.fill(-1.0);
        return a;
    }
};
