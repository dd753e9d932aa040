/*
 * Turns small integer event codes into calls on one shared sink. Without a sink each method
 * returns at once, and a code outside the handled range makes no call, so callers need no checks
 * of their own.
 */
#include "analytics/Umeng.h"

CUmeng* GetUmeng() {
    // Lives for the whole process: it holds no scene objects.
    static CUmeng s_umeng;
    return &s_umeng;
}

void CUmeng::Init(int event) {
    if (!m_sink) return;
    switch (event) {
    case 0:
        m_sink->StartWithAppkey(m_appKey, m_channel);
        break;
    case 1:
        m_sink->EnterBackground();
        break;
    case 2:
        m_sink->EnterForeground();
        break;
    case 3:
        m_sink->End();
        break;
    default:
        break;
    }
}

void CUmeng::InMap(int kind, int level) {
    if (!m_sink) return;
    std::string text = std::to_string(level);
    switch (kind) {
    case 5:
        m_sink->StartLevel(text);
        break;
    case 6:
        m_sink->FinishLevel(text);
        break;
    case 7:
        m_sink->FailLevel(text);
        break;
    default:
        break;
    }
}

void CUmeng::GetItem(int kind, int value, int source) {
    if (!m_sink) return;
    // The value has two meanings: for kind 4 it is the gold amount, for kinds 0 to 3 it becomes
    // the item's text, so GetItem(2, 7, 1) sends BonusItem("7", 1, 1.0, 1).
    if (kind == 4)
        m_sink->Bonus(static_cast<double>(value), source);
    else if (kind >= 0 && kind <= 3)
        m_sink->BonusItem(std::to_string(value), 1, 1.0, source);
}

void CUmeng::UseItem(int kind, int count) {
    if (!m_sink || kind < 0 || kind > 4) return;
    m_sink->Use(std::to_string(count), count, 0.0);
}

void CUmeng::UseMoney(int amount) {
    if (!m_sink) return;
    // The gold travels in the price slot: 500 sends Use("1", 1, 500.0).
    m_sink->Use("1", 1, static_cast<double>(amount));
}
