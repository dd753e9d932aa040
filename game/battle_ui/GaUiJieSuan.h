#pragma once
// The results panel that closes every battle, as a win or a loss. Opening it
// settles the battle once: the final score and the gold, the stars of a won
// level, the milestone rewards, unlocks, the rank step, the endless best, then
// one save. It then offers back to the menus, retry or the next level.

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace eng {
class Sprite;
namespace ui {
class TouchGroup;
class Widget;
} // namespace ui
} // namespace eng

class CGaUiJieSuan : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "ui/jiesuan.ExportJson";
    static constexpr const char* kActionFile = "jiesuan.ExportJson";
    static constexpr int kPartnerPoints = 500;
    static constexpr float kGoldDivisor = 49.73f;
    static constexpr int kLastLevel = 32;
    // Toast of the next-level button on the last level: "已经是最后一关了^_^".
    static constexpr int kLastLevelToast = 4;

    static CGaUiJieSuan* create();
    ~CGaUiJieSuan() override;

    // Settles and shows the result; a panel settles only once, later calls do nothing.
    void OpenOn(bool win);
    void CloseOn();
    // Writes the labels and the record, and saves it.
    void SetScole(int partners, int partnerPoints, int score, int gold);
    void HuoJiangLiG(int level);
    void HuoJiangLiW(int score);
    void UpdataAnime(float dt);

    void GoBack();
    void Retry();
    void NextLevel();

    bool IsWin() const { return m_bWin; }
    bool IsSettled() const { return m_bSettled; }
    // The final score the battle settled with (0 before).
    int GetScore() const { return m_nScore; }
    int GetStars() const { return m_cStars; }
    int GetAnimeStep() const { return m_cAnimeStep; }
    eng::ui::Widget* GetLayout() const { return m_pRoot; }
    eng::Sprite* GetFlame(int i) const { return m_pFlame[i]; }

private:
    CGaUiJieSuan();
    eng::ui::Widget* Find(const char* name) const;
    static void ShowButton(eng::ui::Widget* button, bool on);
    static void SetNum(eng::ui::Widget* label, int value);

    eng::ui::TouchGroup* m_pGroup = nullptr;
    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Widget* m_pBack = nullptr;
    eng::ui::Widget* m_pRetry = nullptr;
    eng::ui::Widget* m_pNext = nullptr;
    eng::ui::Widget* m_pStar[3] = {};
    eng::Sprite* m_pFlame[2] = {};
    eng::Vec2 m_ptFlame[2];

    bool m_bWin = true;
    bool m_bSettled = false;
    int m_cStars = 0;
    int m_cAnimeStep = 0;
    int m_nScore = 0;
};

// The results panel of this battle, created on first call.
CGaUiJieSuan* GetGaUiJieSuan();
