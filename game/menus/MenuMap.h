#pragma once
// The level map: a scrolling picture with the 32 level buttons, each with its
// number and best stars or a lock, clouds over the part not yet reached and a
// pulsing glow on the newest open level. Tapping an open level starts it.

#include "menus/MenuBase.h"

#include <cstdint>

namespace eng::ui {
class ScrollView;
class Widget;
} // namespace eng::ui

class CMenuMap : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/xuanguan.ExportJson";
    static constexpr const char* kLevelFile = "ui/xuanguan_xiao.ExportJson";
    static constexpr int kLevels = 32;
    static constexpr int kClouds = 12;
    // Scroll position (vertical percent) by the index of the first locked level.
    static constexpr float kPagePercent[kLevels] = {
        97.0f,    93.1875f, 88.625f,  85.125f, 82.1875f, 79.5f,    77.8125f, 73.1875f,
        72.4375f, 70.125f,  65.625f,  64.5f,   61.875f,  59.1875f, 55.8125f, 52.9375f,
        50.9375f, 48.1875f, 45.0f,    41.0f,   35.125f,  38.125f,  38.25f,   32.875f,
        28.3125f, 26.9375f, 21.6875f, 22.875f, 18.4375f, 14.0625f, 10.875f,  5.3125f};

    static CMenuMap* create();
    ~CMenuMap() override;

    // Opens and saves the record.
    void OpenOn() override;
    // Glow, clouds and scroll position from progress; once per menu scene.
    void ChangeMapPos();
    void ChooseMap(int level);
    eng::ui::Widget* GetMap(char index);
    void InitCloud();
    void ShowSmallGuang(char index);

    // The cloud layer's offset from the map's centre, as progress places it.
    eng::Vec2 GetCloudOffset() const;

    eng::ui::ScrollView* GetScroll() const { return m_pScroll; }
    eng::ui::Widget* GetLevelButton(int index) const { return m_pButton[index]; }
    eng::ui::Widget* GetLevelWidget(int index) const { return m_pLevel[index]; }
    eng::ui::Widget* GetGlow(int index) const { return m_pGuang[index]; }
    eng::ui::Widget* GetCloudLayer() const { return m_pCloud; }
    int GetLevelState(int index) const { return m_cLevelState[index]; }

private:
    CMenuMap();
    void OnLevel(int index);

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::ScrollView* m_pScroll = nullptr;
    eng::ui::Widget* m_pMapBg = nullptr;
    eng::ui::Widget* m_pCloud = nullptr;
    uint8_t m_cLevelState[kLevels] = {};
    eng::ui::Widget* m_pButton[kLevels] = {};
    eng::ui::Widget* m_pGuang[kLevels] = {};
    eng::ui::Widget* m_pLevel[kLevels] = {};
};

CMenuMap* GetMenuMap();
