#include "menus/MenuPaiHang.h"

#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "menus/MenuPaiName.h"
#include "menus/MenuTitle.h"
#include "ranking/NetBase.h"
#include "record/SaveData.h"

#include <cstdio>
#include <cstring>

namespace {
CMenuPaiHang* s_pMenuPaiHang = nullptr;

bool HasName() {
    return !GetSaveData()->Name().empty();
}
} // namespace

CMenuPaiHang* GetMenuPaiHang() {
    if (!s_pMenuPaiHang) s_pMenuPaiHang = CMenuPaiHang::create();
    return s_pMenuPaiHang;
}

CMenuPaiHang* FindMenuPaiHang() {
    return s_pMenuPaiHang;
}

CMenuPaiHang* CMenuPaiHang::create() {
    auto* panel = new CMenuPaiHang();
    panel->autorelease();
    return panel;
}

CMenuPaiHang::CMenuPaiHang() {
    s_pMenuPaiHang = this;
    SetRankBoard(this);
    std::memset(m_pPaiHang, 0, sizeof m_pPaiHang);
    AddLayout(kLayoutFile, &m_pRoot);
    m_pScroll = dynamic_cast<eng::ui::ScrollView*>(FindWidget(m_pRoot, "gundong"));
    m_pOffline = FindWidget(m_pRoot, "text_lixian");
    BindButton(m_pRoot, "Button_kaishi", [] { GetMenuTitle()->SetUiBack(); });
}

CMenuPaiHang::~CMenuPaiHang() {
    if (s_pMenuPaiHang == this) s_pMenuPaiHang = nullptr;
    if (FindRankBoard() == this) SetRankBoard(nullptr);
}

void CMenuPaiHang::OpenOn() {
    OpenBase();
    if (!HasName()) {
        setPosition(kAsideX, 0.0f);
        GetMenuPaiName()->OpenOn();
        return;
    }
    // A list that came while the panel was shut is shown now; without one (offline,
    // or the server not answering) the panel says so rather than stand empty.
    InitAll();
    if (m_pOffline) m_pOffline->setVisible(!m_bBuilt);
}

void CMenuPaiHang::CloseOn() {
    if (!HasName()) GetMenuPaiName()->CloseOn();
    CloseBase();
}

void CMenuPaiHang::InitAll() {
    CNetBase* net = FindNetBase();
    if (!net || !net->HasList() || m_bBuilt) return;
    m_bBuilt = true;
    if (m_pOffline) m_pOffline->setVisible(false);
    m_nCount = net->GetCount();
    std::memcpy(m_pPaiHang, net->GetEntries(), sizeof m_pPaiHang);
    m_fHeight = static_cast<float>(m_nCount) * kRowHeight;
    for (int i = 0; i < m_nCount; ++i)
        InitOnce(i);
    if (m_pScroll) {
        m_pScroll->setInnerContainerSize({m_pScroll->getContentSize().width, m_fHeight});
        m_pScroll->jumpToTop();
    }
}

void CMenuPaiHang::InitOnce(int i) {
    if (i < 0 || i >= m_nCount || !m_pScroll) return;
    eng::ui::Widget* row = eng::ui::GUIReader::getInstance()->widgetFromJsonFile(kRowFile);
    if (!row) return;
    row->setPosition(kRowX, m_fHeight - static_cast<float>(i) * kRowHeight - kRowDrop);
    m_pScroll->addChild(row);
    m_rows.push_back(row);
    const sMunePaiHang& e = m_pPaiHang[i];
    eng::ui::Widget* card = FindWidget(row, "mingpian1");
    SetNumber(FindWidget(card, "AtlasLabel_shuzi2"), e.num);
    SetNumber(FindWidget(card, "AtlasLabel_shuzi1"), e.score);
    SetText(FindWidget(card, "text_mingzi"), e.userName);
    if (e.face >= 0 && e.face <= 4) {
        if (auto* face = dynamic_cast<eng::ui::ImageView*>(FindWidget(card, "touxiang_icon"))) {
            char frame[32];
            std::snprintf(frame, sizeof frame, "MU_Rank_Face_%d.png", e.face + 1);
            face->loadTexture(frame);
        }
    }
}
