#pragma once
// The battle's head-up display: life bar, score, the three item buttons with
// their counts and cool-downs, the buff slots, the hit flash and the pause
// button. It passes finger drags on to the hero and is the parent of the
// results, pause and revive panels. It also keeps the battle's running score.

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

#include <cstdint>
#include <vector>

namespace eng {
class Armature;
namespace ui {
class LoadingBar;
class TextAtlas;
class TouchGroup;
class Widget;
} // namespace ui
} // namespace eng

class CGaUiJieSuan;
class CGaUiZanTing;
class CGaUiFuHuo;

class CGameUi : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "ui/guanqia.ExportJson";
    static constexpr int kTouchPriority = 108;
    static constexpr float kTickInterval = 0.05f;
    static constexpr float kItemCoolTime = 5.0f;
    // A HUD piece the hero walks under (a button, the life bar, the score, a buff
    // slot) fades to this, so he and the fire around him stay in sight; so does one
    // an enemy or an enemy bullet is under. Buttons still take presses.
    static constexpr int kOverHeroOpacity = 80;
    // The item buttons in their order: invincibility, bomb, first aid.
    enum { kWuDi = 0, kZhaDan = 1, kJiaXue = 2 };
    // Room the boss's life bar keeps from a button; more than the boss moves in a
    // frame, as the bar is placed before the frame's actions run.
    static constexpr float kBarGap = 8.0f;

    // The horizontal shift that takes `bar` clear of each of the `count` buttons
    // it shares a row with (one in the left half of the screen pushes it right,
    // one in the right half pushes it left) and keeps it within 0..width; 0 when
    // it is clear already. With no room between them it is centred in the gap.
    static float ClearOfButtons(const eng::Rect& bar, const eng::Rect* buttons, int count, float width);

    static CGameUi* create();
    ~CGameUi() override;

    void SetHpPro(float percent);
    void AddScore(int points);
    void ChangeItemNum();
    // 100 shows the slot, 0 hides it; other values only set its timer.
    void SetBuffTime(float percent, char slot);
    void ShowArm(int kind);
    void SetCanTouch(bool enabled);
    void SetPauseGame();
    // A ranked run reached its frame limit: the battle ends there as if given up
    // (paused or not, the pause panel closed, revives no longer offered).
    void EndRun();

    void UpdataBuff(float dt);
    void UpdataItem(float dt);
    void UpdataUseItem1(float dt);
    void UpdataUseItem2(float dt);
    void UpdataUseItem3(float dt);
    void UpdataArmEnd(float dt);
    // Every frame: the boss's life bar, centred under the boss, moved clear of the buttons.
    void update(float dt) override;

    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onBackKey() override;

    int GetScore() const { return m_nScore; }
    bool IsItemReady(int button) const { return m_bItemReady[button]; }
    float GetItemCool(int button) const { return m_fItemCool[button]; }
    float GetBuffValue(int slot) const { return m_fBuff[slot]; }
    eng::ui::Widget* GetLayout() const { return m_pRoot; }
    eng::Armature* GetHitFlash() const { return m_pArm; }
    CGaUiJieSuan* GetJieSuan() const { return m_pJieSuan; }
    CGaUiZanTing* GetZanTing() const { return m_pZanTing; }
    CGaUiFuHuo* GetFuHuo() const { return m_pFuHuo; }

private:
    CGameUi();
    void OnButton(int button);
    // Fades each piece with the hero, an enemy or an enemy bullet under it.
    void FadeOverField();
    void PlaceBossBar();
    void UseItem(int button);
    static eng::ui::Widget* Find(eng::ui::Widget* root, const char* name);

    eng::ui::Widget* m_pRoot = nullptr;
    std::vector<eng::Vec2> m_fieldProbes; // scratch of FadeOverField
    // The probes by screen cell, and those off the screen, for FadeOverField.
    struct ProbeGrid {
        static constexpr int kColumns = 8, kRows = 10;
        static constexpr float kCellWidth = 60.0f, kCellHeight = 80.0f;
        static constexpr float kPerColumn = 1.0f / kCellWidth, kPerRow = 1.0f / kCellHeight;
        // Probe indices by cell, the ones off the screen first (start[0] .. start[1]).
        std::vector<uint32_t> start, index;
        void Fill(const std::vector<eng::Vec2>& probes);
        // The screen cell of a point, -1 off the screen (false for NaN too). Any takes its
        // cells by the same products, so a probe inside a box is in one of the box's cells.
        static int Cell(eng::Vec2 p) {
            if (!(p.x >= 0.0f && p.x < kColumns * kCellWidth && p.y >= 0.0f && p.y < kRows * kCellHeight)) return -1;
            const int row = static_cast<int>(p.y * kPerRow), column = static_cast<int>(p.x * kPerColumn);
            return (row < kRows ? row : kRows - 1) * kColumns + (column < kColumns ? column : kColumns - 1);
        }
        // Where a probe under a hit area with this world box may lie: the box widened by
        // far more than rounding, and the cells it covers (none when it is off the screen).
        struct Reach {
            bool everything = false; // not finite: every probe may
            float lx = 0, hx = -1, ly = 0, hy = -1;
            int c0 = 0, c1 = -1, r0 = 0, r1 = -1;
        };
        static Reach ReachOf(eng::Rect box);
        // Whether `hits` holds for a probe that may lie within `reach`, in no particular order.
        template <class Hit>
        bool Any(const std::vector<eng::Vec2>& probes, const Reach& reach, Hit hits) const;

    private:
        std::vector<uint32_t> m_fill; // Fill's scratch
        std::vector<uint8_t> m_cell;
    };
    ProbeGrid m_probeGrid;
    struct Piece {
        eng::ui::Widget* widget;
        eng::Rect area;
        eng::Affine toNode;
        ProbeGrid::Reach reach;
    };
    std::vector<Piece> m_pieces; // scratch of FadeOverField
    eng::ui::Widget* m_pPause = nullptr;
    eng::ui::Widget* m_pButton[3] = {}; // by button
    eng::ui::LoadingBar* m_pHp = nullptr;
    eng::ui::TextAtlas* m_pScore = nullptr;
    eng::ui::LoadingBar* m_pCool[3] = {};   // by button
    eng::ui::TextAtlas* m_pItemNum[3] = {}; // by button
    eng::ui::Widget* m_pBuffFrame[3] = {};  // by slot
    eng::ui::LoadingBar* m_pBuffBar[3] = {};
    eng::Armature* m_pArm = nullptr;
    CGaUiJieSuan* m_pJieSuan = nullptr;
    CGaUiZanTing* m_pZanTing = nullptr;
    CGaUiFuHuo* m_pFuHuo = nullptr;

    int m_nScore = 0;
    bool m_bItemReady[3] = {true, true, true};
    float m_fItemCool[3] = {0, 0, 0};
    float m_fBuff[3] = {0, 0, 0};
    float m_fTick = 1.0f;
    eng::Vec2 m_ptStart;
    bool m_bArmTimer = false;
};

// The HUD of this battle, created on first call.
CGameUi* GetGameUi();
// The HUD if one exists; never creates.
CGameUi* PeekGameUi();
