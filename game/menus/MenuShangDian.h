#pragma once
// The shop hub: the hero, weapon and partner pages behind three tabs. It only
// switches pages; buying and upgrading happen on the pages.

#include "menus/MenuBase.h"

namespace eng::ui {
class CheckBox;
class Widget;
} // namespace eng::ui

class CMenuShopPage;

class CMenuShangDian : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/shangdian.ExportJson";
    static constexpr int kPages = 3;

    static CMenuShangDian* create();
    ~CMenuShangDian() override;

    void OpenOn() override { OpenOn(0); }
    void OpenOn(int page);
    void ChangePage(int page);
    void ChoiceBut(int tab);

    int GetPage() const { return m_nPage; }
    eng::ui::CheckBox* GetTab(int tab) const { return m_pTab[tab]; }
    CMenuShopPage* GetShopPage(int page) const { return m_pPage[page]; }
    eng::ui::Widget* GetLayout() const { return m_pRoot; }

private:
    CMenuShangDian();
    void OnCheckBox(int tab, bool selected);

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Widget* m_pPanel = nullptr;
    eng::ui::CheckBox* m_pTab[kPages] = {};
    CMenuShopPage* m_pPage[kPages] = {};
    int m_nPage = -1;
};

CMenuShangDian* GetMenuShangDian();
