/*
 * Builds one widget per level from a shared layout file, hangs them and the clouds on the map
 * picture, and turns a tap into the start of a level. GetMap() copies each level's state from the
 * save record into m_cLevelState, and the glow, the scroll position and the tap check all work
 * from that copy. The widgets must therefore exist before ChangeMapPos() runs. Arrays count levels
 * from 0, while the record, the labels and ChooseMap() count from 1.
 */
#include "menus/MenuMap.h"

#include "audio/VoiceControl.h"
#include "data/Globals.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widget.h"
#include "menus/MenuTitle.h"
#include "record/SaveData.h"

#include <cstdio>

namespace {
CMenuMap* s_pMenuMap = nullptr;

// Cloud places, relative to the cloud layer; group by group, clouds 1 to 3.
constexpr float kCloudPos[CMenuMap::kClouds][2] = {{-140, 150}, {40, 190},   {70, -60},   {-140, 0},
                                                   {40, 40},    {-40, -90},  {-140, 300}, {40, 340},
                                                   {20, 85},    {-140, 400}, {40, 440},   {10, 240}};
} // namespace

CMenuMap* GetMenuMap() {
    if (!s_pMenuMap) s_pMenuMap = CMenuMap::create();
    return s_pMenuMap;
}

CMenuMap* CMenuMap::create() {
    auto* panel = new CMenuMap();
    panel->autorelease();
    return panel;
}

CMenuMap::CMenuMap() {
    s_pMenuMap = this;
    AddLayout(kLayoutFile, &m_pRoot);
    m_pScroll = dynamic_cast<eng::ui::ScrollView*>(FindWidget(m_pRoot, "ScrollView_gundong_0"));
    m_pMapBg = FindWidget(m_pRoot, "beijing");
    // Without the picture there is nothing to hang levels on; all states stay 0, which reads as
    // locked.
    if (!m_pMapBg) return;

    m_pCloud = eng::ui::Widget::create();
    // Layer 2 puts the clouds above the level widgets, which go in at layer 1.
    m_pMapBg->addChild(m_pCloud, 2);
    for (int n = 1; n <= kLevels; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "guanqia_%d", n);
        eng::ui::Widget* place = FindWidget(m_pRoot, name);
        eng::ui::Widget* level = GetMap(static_cast<char>(n - 1));
        if (!level) continue;
        m_pMapBg->addChild(level, 1);
        if (place) level->setPosition(place->getPosition());
    }
    InitCloud();
}

CMenuMap::~CMenuMap() {
    if (s_pMenuMap == this) s_pMenuMap = nullptr;
}

// Builds the widget for a level index from 0 and returns it unattached, so the caller has to add
// it to the map. State 0 is locked, 1 is open without stars, and higher states carry one star
// fewer than their number: state 3 lights two stars. An index out of range or a layout that fails
// to load gives null and leaves the stored state as it was.
eng::ui::Widget* CMenuMap::GetMap(char index) {
    const int i = index;
    if (i < 0 || i >= kLevels) return nullptr;
    const int s = GetSaveData()->LevelState(i + 1);
    eng::ui::Widget* level = eng::ui::GUIReader::getInstance()->widgetFromJsonFile(kLevelFile);
    if (!level) {
        eng::LogError("level map: %s could not be built", kLevelFile);
        return nullptr;
    }
    m_pLevel[i] = level;
    m_pButton[i] = FindWidget(level, "Button_guanqia");
    // Every fourth level ends on a boss: its node is the red one.
    if (auto* node = dynamic_cast<eng::ui::Button*>(m_pButton[i]); node && (i + 1) % 4 == 0)
        node->loadTextureNormal("MU_Map_Node_Boss.png");
    if (m_pButton[i])
        m_pButton[i]->addTouchEventListener([this, i](eng::ui::Widget*, eng::ui::TouchEventType type) {
            if (type == eng::ui::TouchEventType::Ended) OnLevel(i);
        });
    SetNumber(FindWidget(level, "guanqia_shuzi"), i + 1);

    m_pGuang[i] = FindWidget(level, "guang");
    eng::ui::Widget* grey = FindWidget(level, "guanqia_hui");
    eng::ui::Widget* star[3] = {};
    eng::ui::Widget* outline[3] = {};
    for (int k = 0; k < 3; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "xingxing%d", k + 1);
        star[k] = FindWidget(level, name);
        std::snprintf(name, sizeof name, "xingxing%d_hui", k + 1);
        outline[k] = FindWidget(level, name);
    }
    // Everything that depends on the state is hidden first, so the branches below only need to
    // switch on what applies. The glow stays off until ShowSmallGuang().
    for (eng::ui::Widget* w : {m_pGuang[i], grey, star[0], star[1], star[2]})
        if (w) w->setVisible(false);
    if (s == 0) {
        if (grey) grey->setVisible(true);
        for (eng::ui::Widget* w : outline)
            if (w) w->setVisible(false);
    } else {
        for (int k = 0; k < s - 1 && k < 3; ++k)
            if (star[k]) star[k]->setVisible(true);
    }
    m_cLevelState[i] = static_cast<uint8_t>(s);
    return level;
}

// Places four groups of three clouds, with c % 3 + 1 choosing the picture: cloud 5 uses number 3.
// Each drifts 50 to the right in three seconds and back again, so repeating the pair never carries
// it away from its place.
void CMenuMap::InitCloud() {
    if (!m_pCloud) return;
    for (int c = 0; c < kClouds; ++c) {
        char name[32];
        std::snprintf(name, sizeof name, "MU_Map_Cloud%d.png", c % 3 + 1);
        eng::ui::ImageView* cloud = eng::ui::ImageView::create(name);
        cloud->setPosition(kCloudPos[c][0], kCloudPos[c][1]);
        // The third cloud of the first two groups is thinner.
        if (c == 2 || c == 5) cloud->setOpacity(192);
        m_pCloud->addChild(cloud);
        eng::MoveBy* drift = eng::MoveBy::create(3.0f, {50.0f, 0.0f});
        cloud->runAction(eng::RepeatForever::create(eng::Sequence::create({drift, drift->reverse()})));
    }
}

// Undoes the centring done in ChangeMapPos(): with 12 levels open the result is {0, 365}.
eng::Vec2 CMenuMap::GetCloudOffset() const {
    if (!m_pCloud || !m_pMapBg) return {0.0f, 0.0f};
    eng::Size size = m_pMapBg->getContentSize();
    return m_pCloud->getPosition() - eng::Vec2{size.width / 2, size.height / 2};
}

void CMenuMap::ChangeMapPos() {
    // Searching from the end finds the furthest level that is open but has no stars yet. If there
    // is none, nothing glows.
    for (int i = kLevels - 1; i >= 0; --i) {
        if (m_cLevelState[i] == 1) {
            ShowSmallGuang(static_cast<char>(i));
            break;
        }
    }
    // k becomes the index of the first locked level, or kLevels if none is locked. With levels 1
    // to 12 open it is 12, which puts the clouds at 365 and scrolls to 61.875 percent.
    int k = 0;
    while (k < kLevels && m_cLevelState[k] != 0)
        ++k;

    // The clouds hang over the map's centre, like the map's own art.
    float cloudY = 890.0f;
    // Early on the scroll area is shortened as well. This has to come before the jump below, since
    // a percentage is measured against the inner size.
    if (k <= 9) {
        cloudY = -140.0f;
        if (m_pScroll) m_pScroll->setInnerContainerSize({480.0f, 680.0f});
    } else if (k <= 22) {
        cloudY = 365.0f;
    }
    if (m_pCloud && m_pMapBg) {
        eng::Size size = m_pMapBg->getContentSize();
        m_pCloud->setPosition(size.width / 2, size.height / 2 + cloudY);
    }
    // Every level open: as high as the last locked page.
    if (m_pScroll) m_pScroll->jumpToPercentVertical(kPagePercent[k < kLevels ? k : kLevels - 1]);
}

void CMenuMap::ShowSmallGuang(char index) {
    const int i = index;
    if (i < 0 || i >= kLevels || !m_pGuang[i]) return;
    eng::ui::Widget* glow = m_pGuang[i];
    glow->setVisible(true);
    // Shrinking and growing take two seconds together, the same as the full turn, so both parts
    // finish at once and the loop repeats without a jump.
    auto* pulse = eng::Sequence::create({eng::ScaleTo::create(1.0f, 0.7f), eng::ScaleTo::create(1.0f, 1.0f)});
    glow->runAction(
        eng::RepeatForever::create(eng::Spawn::create({pulse, eng::RotateBy::create(2.0f, 360.0f)})));
}

void CMenuMap::OpenOn() {
    OpenBase();
    GetSaveData()->SaveData();
}

void CMenuMap::ChooseMap(int level) {
    g_nMapChoose = level;
    GetMenuTitle()->InGame(level);
}

void CMenuMap::OnLevel(int index) {
    // The sound comes before the lock check, so a locked level still answers the tap audibly.
    GetVoiceControl()->ShowMenuButton();
    if (m_cLevelState[index] == 0) return;
    // The first two levels are tied to tutorial steps 1 and 17, and do not start if TeachEndOnce()
    // refuses.
    if (index == 0 && !TeachEndOnce(1)) return;
    if (index == 1 && !TeachEndOnce(17)) return;
    ChooseMap(index + 1);
}
