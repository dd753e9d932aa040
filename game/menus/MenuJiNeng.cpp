/*
 * Lists the skills rank by rank in a scroll view paired with a slider, and spends skill points on
 * them. A tap on a slot runs OnSlot and then ChooseLvl, which copies the table entry into the
 * m_nChoose fields; the learn button runs OnLearn and then LvlUp, which acts on that stored
 * choice. Scroll view and slider each move the other and pass a percentage to UpdataShow, which
 * leaves only the nearby rows visible. During the tutorial OnSlot and OnLearn ignore taps that the
 * current step does not expect.
 */
#include "menus/MenuJiNeng.h"

#include "analytics/Umeng.h"
#include "audio/VoiceControl.h"
#include "data/GameData.h"
#include "data/GameText.h"
#include "data/Globals.h"
#include "engine/base/Log.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Widget.h"
#include "menus/MenuTeach.h"
#include "record/SaveData.h"

#include <cstdio>

namespace {
CMenuJiNeng* s_pMenuJiNeng = nullptr;

// The pattern must take exactly one int. A null widget or one that is not an ImageView is skipped,
// so callers can pass FindWidget results unchecked.
void LoadFrame(eng::ui::Widget* image, const char* pattern, int n) {
    auto* view = dynamic_cast<eng::ui::ImageView*>(image);
    if (!view) return;
    char name[32];
    std::snprintf(name, sizeof name, pattern, n);
    view->loadTexture(name);
}
} // namespace

CMenuJiNeng* GetMenuJiNeng() {
    if (!s_pMenuJiNeng) s_pMenuJiNeng = CMenuJiNeng::create();
    return s_pMenuJiNeng;
}

CMenuJiNeng* CMenuJiNeng::create() {
    auto* panel = new CMenuJiNeng();
    panel->autorelease();
    return panel;
}

CMenuJiNeng::CMenuJiNeng() {
    // Set first, so a GetMenuJiNeng call made while the rows are built finds this panel.
    s_pMenuJiNeng = this;
    AddLayout(kLayoutFile, &m_pRoot);
    m_pLearn = FindWidget(m_pRoot, "Button_shengji");
    if (m_pLearn)
        m_pLearn->addTouchEventListener([this](eng::ui::Widget*, eng::ui::TouchEventType type) {
            if (type != eng::ui::TouchEventType::Ended) return;
            GetVoiceControl()->ShowMenuButton();
            OnLearn();
        });
    m_pIcon = FindWidget(m_pRoot, "icon_miaoshu");
    m_pText = FindWidget(m_pRoot, "text_jinengmiaoshu");
    m_pPoints = FindWidget(m_pRoot, "jinengdian2");
    m_pSlider = dynamic_cast<eng::ui::Slider*>(FindWidget(m_pRoot, "huadong"));
    m_pScroll = dynamic_cast<eng::ui::ScrollView*>(FindWidget(m_pRoot, "gundong"));

    if (m_pScroll) {
        m_pScroll->setInnerContainerSize({m_pScroll->getContentSize().width, kContentHeight});
        for (int r = 0; r < kRanks; ++r)
            InitOneLevel(r);
        // The distance the list can travel: 2000 points of content in a 500 point window leave
        // 1500. It has to be taken after the inner size is set.
        m_fRange = m_pScroll->getInnerContainerSize().height - m_pScroll->getContentSize().height;
        m_pScroll->addEventListener([this](eng::ui::ScrollView*, eng::ui::ScrollViewEventType type) {
            if (type == eng::ui::ScrollViewEventType::Scrolling) OnScroll();
        });
    }
    if (m_pSlider)
        m_pSlider->addEventListener([this](eng::ui::Slider*, eng::ui::SliderEventType) { OnSlider(); });

    ShowRankPictures();
    SetNumber(m_pPoints, GetSaveData()->SkillPoint());
    // List, slider and visible rows must start in agreement; 0 percent is the top of the list.
    if (m_pScroll) m_pScroll->jumpToTop();
    if (m_pSlider) m_pSlider->setPercent(0);
    UpdataShow(0);
    ChooseLvl(0, 0);
}

CMenuJiNeng::~CMenuJiNeng() {
    if (s_pMenuJiNeng == this) s_pMenuJiNeng = nullptr;
}

void CMenuJiNeng::ShowRankPictures() {
    const int rank = GetSaveData()->RankIndex();
    // Ranks count from 0 but their pictures from 1.
    LoadFrame(FindWidget(m_pRoot, "icon_junxian"), "MU_Jun_Show_%d.png", rank + 1);
    LoadFrame(FindWidget(m_pRoot, "junxian_wenzi1"), "MU_JunXian_%d.png", rank + 1);
}

void CMenuJiNeng::InitOneLevel(int r) {
    if (r < 0 || r >= kRanks || !m_pScroll) return;
    eng::ui::Widget* row = eng::ui::GUIReader::getInstance()->widgetFromJsonFile(kRowFile);
    if (!row) {
        eng::LogError("skills: %s could not be built", kRowFile);
        return;
    }
    m_pRow[r] = row;
    // The y axis points up, so row 0 lies 80 points below the top of the content and each further
    // row kRowSpace lower.
    row->setPosition(230.0f, kContentHeight - r * kRowSpace - 80.0f);
    m_pScroll->addChild(row);

    eng::ui::Widget* body = FindWidget(row, "junxian_2");
    if (!body) return;
    LoadFrame(FindWidget(body, "junxian_icon_0"), "MU_Jun_Show_%d.png", r + 1);
    LoadFrame(FindWidget(body, "junxian_wenzi3"), "MU_JunXian_%d.png", r + 1);

    CSaveData* save = GetSaveData();
    CGameData* data = GetGameData();
    const bool reached = save->RankIndex() >= r;
    for (int s = 0; s < kSlots; ++s) {
        char name[32];
        std::snprintf(name, sizeof name, "shengji%d", s + 1);
        m_pHave[r][s] = FindWidget(body, name);
        if (m_pHave[r][s]) m_pHave[r][s]->setVisible(save->SkillHave(r, s));
        std::snprintf(name, sizeof name, "heidi_%d", s + 1);
        eng::ui::Widget* cover = FindWidget(body, name);
        // The cover stays on the slots of ranks the player has not reached.
        if (cover && reached) cover->setVisible(false);
        std::snprintf(name, sizeof name, "jinengicon%d_0", s + 1);
        eng::ui::Widget* icon = FindWidget(body, name);
        std::snprintf(name, sizeof name, "kuang%d", s + 1);
        eng::ui::Widget* frame = FindWidget(body, name);
        m_pKuang[r][s] = frame;

        const int type = data->m_SkillHave[r][s].nType;
        if (type > 0) LoadFrame(icon, "MU_Skill_%d.png", type);
        // An empty third slot loses its icon, frame and cover, and the continue leaves it without
        // a touch listener.
        if (s == 2 && type < 1) {
            for (eng::ui::Widget* w : {icon, frame, cover})
                if (w) w->setVisible(false);
            continue;
        }
        if (!frame) continue;
        frame->setTouchEnabled(true);
        // r and s are captured by value, so each frame remembers its own slot after the loop moves
        // on. The type parameter is the touch event and hides the skill type above.
        frame->addTouchEventListener([this, r, s](eng::ui::Widget*, eng::ui::TouchEventType type) {
            if (type != eng::ui::TouchEventType::Ended) return;
            GetVoiceControl()->ShowMenuButton();
            OnSlot(r, s);
        });
    }
}

// Bad indices and empty slots return before a field is written, so the previous choice stays in
// force for LvlUp.
void CMenuJiNeng::ChooseLvl(int r, int s) {
    if (r < 0 || r >= kRanks || s < 0 || s >= kSlots) return;
    const sSkillHave& skill = GetGameData()->m_SkillHave[r][s];
    if (skill.nType < 1) return;
    m_nChooseRank = r;
    m_nChooseSlot = s;
    m_nChooseType = skill.nType;
    m_nChooseValue = skill.nValue;
    m_nChooseText = skill.nText;
    // The text table has 10 entries; an index outside 0..9 shows an empty text instead of reading
    // past it.
    const bool known = m_nChooseText >= 0 && m_nChooseText < 10;
    SetText(m_pText, known ? g_szSkillText[m_nChooseText] : "");
    LoadFrame(m_pIcon, "MU_Skill_%d.png", m_nChooseType);

    CSaveData* save = GetSaveData();
    // Learning needs the rank reached, a point to spend and a slot not yet learned. LvlUp and
    // OnSlot make the same test, so the three must change together.
    const bool can = save->RankIndex() >= r && save->SkillPoint() > 0 && !save->SkillHave(r, s);
    if (m_pLearn) m_pLearn->setEnabled(can);
}

bool CMenuJiNeng::LvlUp() {
    CSaveData* save = GetSaveData();
    const int r = m_nChooseRank;
    const int s = m_nChooseSlot;
    // The button is only enabled when this holds; a record changed since must not slip through.
    if (save->RankIndex() < r || save->SkillPoint() <= 0 || save->SkillHave(r, s)) return false;
    // Type 1 pays its value out as money at the moment of learning; other types only get their
    // slot marked here.
    if (m_nChooseType == 1) {
        save->AddMoney(m_nChooseValue);
        GetUmeng()->GetItem(4, m_nChooseValue, 1);
    }
    save->cSkillPoint -= 1;
    // The slots lie in one flat array: with 3 per rank, rank 2 slot 1 is entry 7. The SkillHave
    // test above keeps a slot from being counted twice.
    save->cSkillHave[r * kSlots + s] += 1;
    save->SaveData();
    SetNumber(m_pPoints, save->SkillPoint());
    if (m_pHave[r][s]) m_pHave[r][s]->setVisible(true);
    // Choosing the same slot again re-evaluates the learn button, which is now disabled because
    // the slot is learned.
    ChooseLvl(r, s);
    return true;
}

void CMenuJiNeng::UpdataShow(int percent) {
    for (eng::ui::Widget* row : m_pRow)
        if (row) row->setVisible(false);
    // With 13 ranks, 50 percent gives 650 / 100 = 6 and shows rows 4 to 8. At 100 percent k is 13,
    // one past the end, and only rows 11 and 12 appear.
    const int k = percent * kRanks / 100;
    for (int r = k - 2; r <= k + 2; ++r)
        SetLvlShow(r);
}

// The range test lets UpdataShow ask for rows beyond either end, such as -2 at the top.
void CMenuJiNeng::SetLvlShow(int r) {
    if (r >= 0 && r < kRanks && m_pRow[r]) m_pRow[r]->setVisible(true);
}

void CMenuJiNeng::OnScroll() {
    // Content no taller than the window has no travel, and the division below needs a positive
    // range.
    if (!m_pScroll || m_fRange <= 0.0f) return;
    // The inner container's y runs from -m_fRange at the top to 0 at the bottom. With a range of
    // 1500, -1500 gives 0 percent, -375 gives 75 and 0 gives 100.
    const int percent =
        static_cast<int>((m_fRange + m_pScroll->getInnerContainer()->getPositionY()) / m_fRange * 100.0f);
    if (m_pSlider) m_pSlider->setPercent(percent);
    UpdataShow(percent);
}

void CMenuJiNeng::OnSlider() {
    if (!m_pSlider) return;
    if (m_pScroll) m_pScroll->jumpToPercentVertical(static_cast<float>(m_pSlider->getPercent()));
    // Refreshes the rows directly, without relying on the jump to raise a Scrolling event.
    UpdataShow(m_pSlider->getPercent());
}

void CMenuJiNeng::OnLearn() {
    if (g_bTeach) {
        // Without a tutorial object the step is -1, so the button does nothing while g_bTeach is
        // set.
        const int step = TeachNowStep();
        if (step != 21 && step != 23) return;
        TeachEndOnce(step);
    }
    LvlUp();
}

void CMenuJiNeng::OnSlot(int r, int s) {
    IMenuTeach* teach = FindMenuTeach();
    if (g_bTeach && teach) {
        const int step = teach->GetNowStep();
        // Step 20 waits for the first slot of rank 0 and step 22 for the second; other taps are
        // dropped.
        const bool wanted = (step == 20 && r == 0 && s == 0) || (step == 22 && r == 0 && s == 1);
        if (!wanted) return;
        // Nothing to learn here: the step that waits for the learn button is done too.
        CSaveData* save = GetSaveData();
        const bool learnable = save->RankIndex() >= r && save->SkillPoint() > 0 && !save->SkillHave(r, s);
        teach->EndSelect(static_cast<char>(step), learnable);
    }
    ChooseLvl(r, s);
}

void CMenuJiNeng::OpenOn() {
    // Opening only replays the animation; the contents stay as the constructor and later choices
    // left them.
    eng::ui::ActionManagerEx::getInstance()->playActionByName(kAnimFile, "open_ui");
    OpenBase();
}
