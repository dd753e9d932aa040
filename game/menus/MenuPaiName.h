#pragma once
// The naming panel: where a player without a leaderboard name types one. The
// name is checked against the forbidden words of json/mingan.txt, stored in the
// record, and sent with the first upload.

#include "engine/base/Color.h"
#include "menus/MenuBase.h"

#include <string>

namespace eng::ui {
class TextField;
class Widget;
} // namespace eng::ui

class CMenuPaiName : public CMenuBase {
public:
    static constexpr const char* kLayoutFile = "ui/qiming.ExportJson";
    static constexpr const char* kWordFile = "json/mingan.txt";
    static constexpr int kNameBytes = 31;
    static constexpr float kAsideX = -480.0f;
    // Where the text field sits, and the area (view coordinates, origin top left)
    // a touch must begin in to open the keyboard.
    static constexpr float kFieldX = 171.0f, kFieldY = 424.0f;
    static constexpr eng::Color3B kFieldText{58, 50, 32};
    static constexpr float kTapX = 52.0f, kTapY = 329.0f, kTapW = 252.0f, kTapH = 100.0f;
    static constexpr int kTouchPriority = 10;
    // Toast 6: the name is refused.
    static constexpr int kRefusedMessage = 6;

    static CMenuPaiName* create();
    ~CMenuPaiName() override;

    void OpenOn() override;
    void CloseOn() override;
    // Checks and stores the name in the text field.
    void GetString();
    // True when the text contains a forbidden word.
    bool InitString(const std::string& text);
    // True when the word's m bytes occur in the text's n bytes.
    static bool OnceStringHave(const char* text, const char* word, int n, int m);
    // True when the name holds bytes the leaderboard cannot carry: control bytes,
    // broken UTF-8, or the marks that frame names in the server's list.
    static bool HasBadBytes(const std::string& text);

    bool onTouchBegan(const eng::Touch& touch) override;
    void onTouchMoved(const eng::Touch& touch) override;
    void onTouchEnded(const eng::Touch& touch) override;

    bool IsActive() const { return m_bActive; }
    eng::ui::TextField* GetTextField() const { return m_pTextField; }

private:
    CMenuPaiName();

    eng::ui::Widget* m_pRoot = nullptr;
    eng::ui::TextField* m_pTextField = nullptr;
    bool m_bActive = false;
};

CMenuPaiName* GetMenuPaiName();
// The naming panel when one exists; never creates it.
CMenuPaiName* FindMenuPaiName();
