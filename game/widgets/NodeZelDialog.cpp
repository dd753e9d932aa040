/*
 * Shows one short notice at a time on a shared layer. A request is only stored, and a callback on
 * the next tick turns the stored kind and index into text or a picture and makes the layer
 * visible. Plain messages and pictures then start a one-second timer, while milestone and money
 * notices start none and stay up until a touch or a call to CloseOn. Since all kinds use the same
 * fields and the same callback, nothing queues.
 */
#include "widgets/NodeZelDialog.h"

#include "data/GameText.h"

#include <cstdio>

namespace {
CNodeZelDialog* s_pNodeZelDialog = nullptr;
constexpr float kMessageSeconds = 1.0f;
} // namespace

// The constructor has already stored the pointer when create returns. The pointer does not retain
// the autoreleased object, so the dialog needs a parent to keep it alive. After it is destroyed,
// the next call builds a new one.
CNodeZelDialog* GetNodeZelDialog() {
    if (!s_pNodeZelDialog) s_pNodeZelDialog = CNodeZelDialog::create();
    return s_pNodeZelDialog;
}

CNodeZelDialog* CNodeZelDialog::create() {
    auto* dialog = new CNodeZelDialog();
    dialog->autorelease();
    return dialog;
}

CNodeZelDialog::CNodeZelDialog() {
    s_pNodeZelDialog = this;
    // A toast closes at the next touch anywhere: it sees every touch that begins,
    // even one a panel registered after it claims and swallows.
    setTouchEnabled(true);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setWatchesAllTouches(true);

    m_pPicture = eng::Sprite::create("Pic/ShowBTL.png");
    // An empty sprite stands in for a picture that fails to load, so later code can use the
    // pointer without a null check.
    if (!m_pPicture) m_pPicture = eng::Sprite::create();
    m_pPicture->setPosition(240, 300);
    m_pPicture->setVisible(false);
    addChild(m_pPicture);

    m_pBack = eng::Sprite::create("Pic/ShowBack.png");
    if (!m_pBack) m_pBack = eng::Sprite::create();
    m_pBack->setPosition(240, 400);
    addChild(m_pBack);

    m_pLabel =
        eng::Label::create("edd", "Arial", 32, {}, eng::TextHAlignment::Center, eng::TextVAlignment::Center);
    m_pLabel->setPosition(240, 400);
    addChild(m_pLabel);

    setVisible(false);
}

CNodeZelDialog::~CNodeZelDialog() {
    // A newer dialog may have taken the pointer over in its constructor; clearing it
    // unconditionally would lose that one.
    if (s_pNodeZelDialog == this) s_pNodeZelDialog = nullptr;
}

const char* CNodeZelDialog::MessageText(int index) {
    switch (index) {
    case 1:
        return "购买成功";
    case 2:
        return "复活币不足";
    case kSaveFailedMessage:
        return "存档失败,进度未保存";
    case kNameTakenMessage:
        return "名字已被使用,请重新命名";
    case 4:
        return "已经是最后一关了^_^";
    case 6:
        return "包含敏感字,请重新命名";
    default:
        return "";
    }
}

void CNodeZelDialog::Pend(int kind, int index, int a, int b) {
    m_nKind = kind;
    m_nIndex = index;
    m_nNum[0] = a;
    m_nNum[1] = b;
    // Already pending: scheduling again only keeps the interval, so the newest call wins.
    schedule(&CNodeZelDialog::UpdataShow, 0.0f);
}

void CNodeZelDialog::Show(int index) {
    Pend(kMessage, index, 0, 0);
}
void CNodeZelDialog::HuoDong(int index) {
    Pend(kMilestone, index, 0, 0);
}
void CNodeZelDialog::ShowMoney(int index, int amount) {
    Pend(kMoney, index, amount, 0);
}
void CNodeZelDialog::ShowNum(int index, int a, int b) {
    Pend(kPicture, index, a, b);
}

void CNodeZelDialog::UpdataShow(float) {
    // An interval of 0 would fire every frame, so the callback removes itself and runs once per
    // request.
    unschedule(&CNodeZelDialog::UpdataShow);
    m_pBack->setPosition(240, 400);
    m_pLabel->setPosition(240, 380);
    m_pBack->setVisible(true);
    m_pLabel->setVisible(true);
    m_pPicture->setVisible(false);
    setVisible(true);
    // A toast replacing one that was about to close keeps its own time.
    unschedule(&CNodeZelDialog::UpdataClose);
    switch (m_nKind) {
    case kMessage:
        m_pLabel->setString(MessageText(m_nIndex));
        scheduleOnce(&CNodeZelDialog::UpdataClose, kMessageSeconds);
        break;
    case kMilestone:
        m_pLabel->setString(GetHuoDongText(m_nIndex));
        break;
    case kMoney: {
        // An index outside 0 to 3 gets no prefix: index 7 with amount 50 shows just "50".
        const char* prefix = m_nIndex >= 0 && m_nIndex < 4 ? g_szMoneyText[m_nIndex] : "";
        char text[256];
        std::snprintf(text, sizeof text, "%s%d", prefix, m_nNum[0]);
        m_pLabel->setString(text);
        break;
    }
    default:
        m_pBack->setVisible(false);
        m_pLabel->setVisible(false);
        m_pPicture->setVisible(true);
        scheduleOnce(&CNodeZelDialog::UpdataClose, kMessageSeconds);
        break;
    }
    m_nShow = 1;
}

void CNodeZelDialog::UpdataClose(float) {
    unschedule(&CNodeZelDialog::UpdataClose);
    CloseOn();
}

void CNodeZelDialog::CloseOn() {
    m_nShow = 0;
    setVisible(false);
}

bool CNodeZelDialog::onTouchBegan(const eng::Touch&) {
    if (m_nShow == 1) {
        unschedule(&CNodeZelDialog::UpdataClose);
        CloseOn();
    }
    return true;
}
