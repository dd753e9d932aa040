/*
 * Chooses between another try at the goal level and a battle for gold. Played stores what each
 * battle paid, Next compares those rates, and the m_bGrinding flag they share keeps a win in a
 * replay from advancing the goal.
 */
#include "autoplay/CampaignPlan.h"

void CCampaignPlan::Played(int level, bool won, int gold, int frames) {
    // At 60 frames a second, 500 gold in 1800 frames is stored as 1000 a minute.
    if (level >= 0 && level <= kLastLevel)
        m_Rate[static_cast<std::size_t>(level)] = frames > 0 ? 3600.0 * gold / frames : 0.0;
    if (!m_bGrinding && level == m_nGoal && won) {
        ++m_nGoal;
        m_nAttempt = 0;
    }
}

int CCampaignPlan::TryGoal() {
    m_bGrinding = false;
    m_nGrindRun = 0;
    ++m_nAttempt;
    return m_nGoal;
}

int CCampaignPlan::Next(bool upgraded, bool endlessOpen) {
    // Nothing won yet leaves nothing to replay.
    const int lastWon = m_nGoal - 1;
    if (m_nAttempt == 0 || upgraded || lastWon < kFirstLevel || IsDone()) return TryGoal();
    m_bGrinding = true;
    ++m_nGrindRun;
    const double level = GetRate(lastWon), endless = GetRate(kEndless);
    if (endlessOpen && (endless < 0.0 || endless > level)) return kEndless;
    return lastWon;
}

double CCampaignPlan::GetRate(int level) const {
    return level >= 0 && level <= kLastLevel ? m_Rate[static_cast<std::size_t>(level)] : -1.0;
}
