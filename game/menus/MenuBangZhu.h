#pragma once
// Help: five picture pages with a caption each, flipped with two arrows that
// wrap around. It replaces the start screen while it is open.

#include "menus/MenuBase.h"

namespace eng::ui {
class Text;
class Widget;
} // namespace eng::ui

class CMenuBangZhu : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/bangzhu.ExportJson";
    static constexpr int kPages = 5;

    static CMenuBangZhu* create();
    ~CMenuBangZhu() override;

    // Previous page (0 wraps to 4) or next page (4 wraps to 0).
    void ChangePage(bool backwards);
    // Closes the help and opens the start screen.
    void BackToStart();
    void onBackKey() override;

    int GetPage() const { return m_nPage; }
    eng::ui::Widget* GetPicture(int page) const;
    eng::ui::Widget* GetLayout() const { return m_pRoot; }

    // "Pic/Help_1.jpg" .. "Pic/Help_5.jpg".
    static std::string PictureFile(int page);

private:
    CMenuBangZhu();
    void ShowPage();

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::Text* m_pCaption = nullptr;
    eng::ui::Widget* m_pPicture[kPages] = {};
    int m_nPage = 0;
};

CMenuBangZhu* GetMenuBangZhu();
