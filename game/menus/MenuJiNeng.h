#pragma once
// Skills and rank: the thirteen ranks as a scrolling list, each with up to three
// skill slots; skill points are spent on slots of ranks already reached.

#include "menus/MenuBase.h"

#include <cstdint>

namespace eng::ui {
class ScrollView;
class Slider;
class Widget;
} // namespace eng::ui

class CMenuJiNeng : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/jineng.ExportJson";
    static constexpr const char* kRowFile = "ui/jineng_0.ExportJson";
    static constexpr const char* kAnimFile = "jineng.ExportJson";
    static constexpr int kRanks = 13;
    static constexpr int kSlots = 3;
    static constexpr float kRowSpace = 200.0f;
    static constexpr float kContentHeight = 2600.0f;

    static CMenuJiNeng* create();
    ~CMenuJiNeng() override;

    void OpenOn() override;
    void InitOneLevel(int rank);
    void ChooseLvl(int rank, int slot);
    // Learns the selected slot; false (nothing changed) when it may not be learned.
    bool LvlUp();
    void UpdataShow(int percent);
    void SetLvlShow(int rank);

    int GetChooseRank() const { return m_nChooseRank; }
    int GetChooseSlot() const { return m_nChooseSlot; }
    eng::ui::Widget* GetLayout() const { return m_pRoot; }
    eng::ui::Widget* GetRow(int rank) const { return m_pRow[rank]; }
    eng::ui::Widget* GetSlotFrame(int rank, int slot) const { return m_pKuang[rank][slot]; }
    eng::ui::Widget* GetLearnButton() const { return m_pLearn; }
    eng::ui::ScrollView* GetScroll() const { return m_pScroll; }
    eng::ui::Slider* GetSlider() const { return m_pSlider; }

private:
    CMenuJiNeng();
    void OnLearn();
    void OnSlot(int rank, int slot);
    void OnScroll();
    void OnSlider();
    void ShowRankPictures();

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Widget* m_pLearn = nullptr;
    eng::ui::Widget* m_pIcon = nullptr;
    eng::ui::Widget* m_pText = nullptr;
    eng::ui::Widget* m_pPoints = nullptr;
    eng::ui::Slider* m_pSlider = nullptr;
    eng::ui::ScrollView* m_pScroll = nullptr;
    eng::ui::Widget* m_pRow[kRanks] = {};
    eng::ui::Widget* m_pKuang[kRanks][kSlots] = {};
    eng::ui::Widget* m_pHave[kRanks][kSlots] = {};
    float m_fRange = 0.0f;
    int m_nChooseRank = 0;
    int m_nChooseSlot = 0;
    int m_nChooseType = 0;
    int m_nChooseValue = 0;
    int m_nChooseText = 0;
};

CMenuJiNeng* GetMenuJiNeng();
