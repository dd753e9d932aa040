/*
 * Takes a leaderboard name from a text field, checks it and stores it in the save record. A touch
 * that begins inside a fixed area opens the keyboard. The layout's button runs GetString, which
 * either refuses the name with a toast and leaves the panel open, or saves it, closes the panel,
 * opens the leaderboard and calls FindRanking. A static pointer, set by the constructor and
 * cleared by the destructor, lets the menus find the panel.
 */
#include "menus/MenuPaiName.h"

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/TextField.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "menus/MenuPaiHang.h"
#include "ranking/NetBase.h"
#include "record/SaveData.h"
#include "widgets/NodeZelDialog.h"

#include <algorithm>
#include <cstring>

namespace {
CMenuPaiName* s_pMenuPaiName = nullptr;
constexpr float kDesignHeight = 800.0f;
} // namespace

CMenuPaiName* GetMenuPaiName() {
    if (!s_pMenuPaiName) s_pMenuPaiName = CMenuPaiName::create();
    return s_pMenuPaiName;
}

CMenuPaiName* FindMenuPaiName() {
    return s_pMenuPaiName;
}

CMenuPaiName* CMenuPaiName::create() {
    auto* panel = new CMenuPaiName();
    panel->autorelease();
    return panel;
}

CMenuPaiName::CMenuPaiName() {
    s_pMenuPaiName = this;
    // The layout's widgets hear touches after the panel's own keyboard area.
    if (eng::ui::TouchGroup* group = AddLayout(kLayoutFile, &m_pRoot))
        group->setTouchPriority(kTouchPriority + 1);
    m_pTextField = eng::ui::TextField::create("", "name", 32);
    m_pTextField->setMaxLengthEnabled(true);
    m_pTextField->setMaxLength(kNameBytes);
    m_pTextField->setPosition(kFieldX, kFieldY);
    // Dark on the field's cream, as the panel's own title is.
    m_pTextField->setColor(kFieldText);
    m_pTextField->setPlaceHolderColor(kFieldText);
    // Without a layout the field hangs on the panel itself, so GetString still has a field to
    // read.
    if (m_pRoot)
        m_pRoot->addChild(m_pTextField, 10);
    else
        addChild(m_pTextField, 10);
    BindButton(m_pRoot, "Button_queding", [this] { GetString(); });
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(true);
    CloseBase();
    setPosition(kAsideX, 0.0f);
}

// Another panel may have registered itself since, so the pointer is cleared only if it still names
// this one.
CMenuPaiName::~CMenuPaiName() {
    if (s_pMenuPaiName == this) s_pMenuPaiName = nullptr;
}

void CMenuPaiName::OpenOn() {
    OpenBase();
    m_bActive = true;
}

// The field gives up the keyboard first, or typing could still reach it while the panel waits
// aside.
void CMenuPaiName::CloseOn() {
    if (m_pTextField) m_pTextField->detachWithIME();
    CloseBase();
    m_bActive = false;
    setPosition(kAsideX, 0.0f);
}

bool CMenuPaiName::onTouchBegan(const eng::Touch& touch) {
    if (!m_bActive) return false;
    eng::Vec2 p = touch.getLocation();
    // With the 800-point height, a touch at p.y 471 gives 329, the top edge of the area, and 371
    // gives 429, the bottom edge.
    float viewY = kDesignHeight - p.y; // view coordinates run down from the top
    return p.x >= kTapX && p.x <= kTapX + kTapW && viewY >= kTapY && viewY <= kTapY + kTapH;
}

void CMenuPaiName::onTouchMoved(const eng::Touch&) {}

void CMenuPaiName::onTouchEnded(const eng::Touch&) {
    if (m_pTextField) m_pTextField->attachWithIME();
}

// A plain byte search, so letter case matters. The bound i + m <= n keeps memcmp inside the text,
// and a word longer than the text gets no pass at all.
bool CMenuPaiName::OnceStringHave(const char* text, const char* word, int n, int m) {
    if (m <= 0) return false;
    for (int i = 0; i + m <= n; ++i)
        if (text[i] == word[0] && std::memcmp(text + i, word, static_cast<size_t>(m)) == 0) return true;
    return false;
}

bool CMenuPaiName::InitString(const std::string& text) {
    // Read afresh on every check.
    std::string words = eng::FileUtils::instance().getStringFromFile(kWordFile);
    // Words are separated by ';'. In "ab;cd" the first pass tests bytes 0 and 1, then p moves to
    // 3, past the separator. After the last word find returns npos, which min turns into the end
    // of the data. An empty entry has length 0 and matches nothing.
    size_t p = 0;
    while (p < words.size()) {
        size_t end = std::min(words.find(';', p), words.size());
        size_t len = std::min<size_t>(end - p, kNameBytes);
        if (OnceStringHave(text.data(), words.data() + p, static_cast<int>(text.size()),
                           static_cast<int>(len)))
            return true;
        p += len + 1;
    }
    return false;
}

bool CMenuPaiName::HasBadBytes(const std::string& text) {
    if (!eng::utf8::isValid(text)) return true;
    // The bytes must be unsigned: with a signed char, the bytes of multi-byte UTF-8 characters
    // would be negative and count as control bytes.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return text.find("{s[") != std::string::npos || text.find("]e}") != std::string::npos;
}

void CMenuPaiName::GetString() {
    std::string text = m_pTextField ? m_pTextField->getString() : std::string();
    if (HasBadBytes(text) || InitString(text)) {
        eng::Log("name refused: %s", text.c_str());
        GetNodeZelDialog()->Show(kRefusedMessage);
        return;
    }
    // The checks above ran on the whole text; only now is it cut to kNameBytes. The result is a
    // view into text, which must stay alive until the copy.
    std::string_view name = eng::utf8::truncateBytes(text, kNameBytes);
    CSaveData* rec = GetSaveData();
    // Zeroing first removes the tail of a longer earlier name, since memcpy writes only the new
    // bytes.
    std::memset(rec->szName, 0, sizeof rec->szName);
    std::memcpy(rec->szName, name.data(), name.size());
    CloseOn();
    rec->SaveData();
    GetMenuPaiHang()->OpenOn();
    GetNetBase()->FindRanking();
}
