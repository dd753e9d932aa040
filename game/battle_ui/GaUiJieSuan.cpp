/*
 * Turns the outcome of a battle into score, gold, stars and unlocks, then shows them in a timed
 * sequence. The constructor loads the layout and leaves the panel hidden. OpenOn passes a one-time
 * guard, shows the panel, starts the animation and computes the totals; SetScole writes the
 * labels, changes the save data in memory, adds milestone rewards and saves at the end.
 * UpdataAnime then reschedules itself from step to step, reading the stars and the win flag the
 * settlement left. The buttons replace the scene.
 */
#include "battle_ui/GaUiJieSuan.h"

#include "analytics/Umeng.h"
#include "audio/GameVoice.h"
#include "audio/VoiceControl.h"
#include "battle/GameAll.h"
#include "battle_ui/GaUiTeach.h"
#include "battle_ui/GameUi.h"
#include "data/GameData.h"
#include "data/Globals.h"
#include "data/Saturate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ActionManagerEx.h"
#include "engine/ui/GUIReader.h"
#include "engine/ui/Helper.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TouchGroup.h"
#include "engine/ui/Widget.h"
#include "menus/ShellScenes.h"
#include "ranking/NetBase.h"
#include "record/SaveData.h"
#include "shell/LoadPic.h"
#include "squad/NpcControl.h"
#include "widgets/NodeZelDialog.h"

#include <cstdio>

namespace {
CGaUiJieSuan* s_pGaUiJieSuan = nullptr;

struct sLevelReward {
    int nLevel;
    int nGold;
    int nToast;
};
// Row i goes with cLevelReward[i] in the save, so reordering the rows would match existing flags
// with other rewards.
constexpr sLevelReward kLevelRewards[] = {{8, 10000, 7}, {16, 20000, 8}, {24, 30000, 9}, {32, 50000, 10}};

struct sScoreReward {
    int nScore;
    int nGold;
    int nItem;
    int nToast;
};
// Bomb, first aid, invincibility, revive.
constexpr sScoreReward kScoreRewards[] = {
    {100000, 10000, 3, 11}, {200000, 30000, 2, 12}, {350000, 60000, 1, 13}, {650000, 100000, 0, 14}};

// Each name serves twice: as the star's widget in the layout and as the action that animates it.
constexpr const char* kStarAnime[3] = {"xingxing1", "xingxing2", "xingxing3"};

void PlayAnime(const char* name) {
    eng::ui::ActionManagerEx::getInstance()->playActionByName(CGaUiJieSuan::kActionFile, name);
}
} // namespace

CGaUiJieSuan* GetGaUiJieSuan() {
    if (!s_pGaUiJieSuan) s_pGaUiJieSuan = CGaUiJieSuan::create();
    return s_pGaUiJieSuan;
}

CGaUiJieSuan* CGaUiJieSuan::create() {
    auto* panel = new CGaUiJieSuan();
    panel->autorelease();
    return panel;
}

eng::ui::Widget* CGaUiJieSuan::Find(const char* name) const {
    // Without a root each lookup quietly gives null, as the constructor has already logged the
    // failed layout; callers have to check the result.
    eng::ui::Widget* w = m_pRoot ? eng::ui::Helper::seekWidgetByName(m_pRoot, name) : nullptr;
    if (!w && m_pRoot) eng::LogError("results panel: widget %s is missing from its layout", name);
    return w;
}

CGaUiJieSuan::CGaUiJieSuan() {
    s_pGaUiJieSuan = this;
    m_pRoot = eng::ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    if (m_pRoot) {
        m_pGroup = eng::ui::TouchGroup::create();
        m_pGroup->addWidget(m_pRoot);
        addChild(m_pGroup);
    } else {
        eng::LogError("results panel: layout %s could not be built", kLayoutFile);
    }
    auto bind = [this](const char* name, void (CGaUiJieSuan::*action)()) {
        eng::ui::Widget* button = Find(name);
        if (button)
            button->addTouchEventListener([this, action](eng::ui::Widget*, eng::ui::TouchEventType type) {
                if (type != eng::ui::TouchEventType::Ended) return;
                GetVoiceControl()->ShowGameButton();
                (this->*action)();
            });
        return button;
    };
    m_pBack = bind("Button_fanhui", &CGaUiJieSuan::GoBack);
    m_pRetry = bind("Button_zailai", &CGaUiJieSuan::Retry);
    m_pNext = bind("Button_xiayiguan", &CGaUiJieSuan::NextLevel);
    for (const char* name : {"jiacheng1", "jiacheng2"})
        if (eng::ui::Widget* w = Find(name)) w->setVisible(true);
    for (int i = 0; i < 3; ++i) {
        m_pStar[i] = Find(kStarAnime[i]);
        if (m_pStar[i]) m_pStar[i]->setVisible(false);
    }
    for (const char* name :
         {"shuzi_1", "shuzi_2", "shuzi_3", "shuzi_4", "jiacheng_shuzi1", "jiacheng_shuzi2"})
        SetNum(Find(name), 0);

    const char* flameNames[2] = {"huoyan1", "huoyan2"};
    for (int i = 0; i < 2; ++i) {
        // The flames are children of the panel, not of the layout, so they borrow the positions of
        // two layout widgets; if one is missing, its flame keeps the default point.
        if (eng::ui::Widget* w = Find(flameNames[i])) m_ptFlame[i] = w->getPosition();
        m_pFlame[i] = eng::Sprite::createWithSpriteFrameName("EffO_10_1.png");
        m_pFlame[i]->setPosition(m_ptFlame[i]);
        m_pFlame[i]->setFlippedX(i == 1);
        if (eng::Animate* burn = GetLoadPic()->ShowEffectOnce(9, 0.1f))
            m_pFlame[i]->runAction(eng::RepeatForever::create(burn));
        m_pFlame[i]->setVisible(false);
        addChild(m_pFlame[i], 99);
    }
    CloseOn();
}

CGaUiJieSuan::~CGaUiJieSuan() {
    if (s_pGaUiJieSuan == this) s_pGaUiJieSuan = nullptr;
}

void CGaUiJieSuan::SetNum(eng::ui::Widget* label, int value) {
    auto* atlas = dynamic_cast<eng::ui::TextAtlas*>(label);
    if (!atlas) return;
    char text[16];
    std::snprintf(text, sizeof text, "%i", value);
    atlas->setStringValue(text);
}

void CGaUiJieSuan::ShowButton(eng::ui::Widget* button, bool on) {
    if (!button) return;
    button->setVisible(on);
    button->setTouchEnabled(on);
}

void CGaUiJieSuan::CloseOn() {
    setVisible(false);
    setTouchEnabled(false);
    if (m_pGroup) m_pGroup->setTouchEnabled(false);
    for (eng::ui::Widget* b : {m_pBack, m_pRetry, m_pNext})
        if (b) b->setTouchEnabled(false);
}

void CGaUiJieSuan::OpenOn(bool win) {
    // Gold and rewards are added further down, so a second call must leave here before it can pay
    // them again.
    if (m_bSettled) return;
    m_bSettled = true;
    // Any other time scale left by the battle would stretch or squeeze the delays of UpdataAnime.
    eng::Director::getInstance()->getScheduler().setTimeScale(1.0f);

    setVisible(true);
    setTouchEnabled(true);
    if (m_pGroup) m_pGroup->setTouchEnabled(true);
    // The panel's own timers run although the battle has paused the HUD.
    resumeSchedulerAndActions();
    ShowButton(m_pBack, true);
    // There is no next level after the endless mode: its win offers another run.
    bool next = win && g_nMapChoose != 0;
    ShowButton(m_pNext, next);
    ShowButton(m_pRetry, !next);
    // While the tutorial is unfinished just the back button remains, which leads to the menus.
    if (GetSaveData()->TeachStep() <= CGaUiTeach::kLastStep) {
        ShowButton(m_pNext, false);
        ShowButton(m_pRetry, false);
    }

    m_bWin = win;
    if (eng::ui::Widget* w = Find("donghua1")) w->setVisible(win);
    if (eng::ui::Widget* w = Find("donghua2")) w->setVisible(!win);
    for (eng::Sprite* flame : m_pFlame)
        flame->setVisible(false);

    // Stars are known only after settling; the first step does not need them.
    UpdataAnime(0.0f);

    GetGameVoice()->ShowItemSound(win ? 9 : 10);
    GetUmeng()->InMap(win ? 6 : 7, g_nMapChoose);

    CNpcControl* npcs = PeekNpcControl();
    int partners = npcs ? npcs->GetNpcCount() : 0;
    int partnerPoints = partners * kPartnerPoints;
    CGameUi* hud = PeekGameUi();
    // The sum is made in 64 bits and then clamped, so a HUD score near the int limit cannot wrap.
    // Without bonuses, 9000 points and 2 partners give 9000 + 1000 = 10000, and 10000 / 49.73 is
    // about 201 gold. The type 6 bonus raises the score before gold is derived from it, so it
    // raises the gold too; the type 2 bonus comes on top.
    int base = SaturateToInt32(int64_t{hud ? hud->GetScore() : 0} + partnerPoints);
    CGameData* data = GetGameData();
    float fb = static_cast<float>(base);
    int score = SaturatedFromFloat(fb + fb * data->GetTypePerAdd(6));
    int gold0 = SaturatedFromFloat(static_cast<float>(score) / kGoldDivisor);
    float fg = static_cast<float>(gold0);
    int gold = SaturatedFromFloat(fg + fg * data->GetTypePerAdd(2));
    SetScole(partners, partnerPoints, score, gold);
}

void CGaUiJieSuan::SetScole(int partners, int partnerPoints, int score, int gold) {
    m_nScore = score;
    CGameData* data = GetGameData();
    SetNum(Find("shuzi_1"), partners);
    SetNum(Find("shuzi_2"), partnerPoints);
    SetNum(Find("shuzi_3"), score);
    SetNum(Find("shuzi_4"), gold);
    SetNum(Find("jiacheng_shuzi1"), data->GetTypeAdd(6));
    SetNum(Find("jiacheng_shuzi2"), data->GetTypeAdd(2));

    CSaveData* save = GetSaveData();
    int level = g_nMapChoose;
    bool endless = level == 0;
    if (endless && score > save->nBestScore) {
        save->nBestScore = score;
        if (eng::ui::Widget* w = Find("jilu")) w->setVisible(true);
        GetNetBase()->UploadScore(score);
        save->UploadScore();
    }

    bool levelMode = level >= 1 && level <= kLastLevel;
    if (m_bWin && levelMode) {
        // The first level gives three stars for any win. Elsewhere, with a full score of 20000, a
        // score of 15000 earns two stars, as it is above 14000, and 13000 earns one.
        int full = data->MapScore;
        if (level == 1 || score >= full)
            m_cStars = 3;
        else if (static_cast<double>(score) >= 0.7 * static_cast<double>(full))
            m_cStars = 2;
        else
            m_cStars = 1;
        HuoJiangLiG(level);
        save->AddMoney(gold);
        GetUmeng()->GetItem(4, gold, 1);
        // The stored state is the stars plus one, so >= lets just a better result through. When
        // LevelState gives 3, three stars store 4, while two stars change nothing.
        if (m_cStars >= save->LevelState(level))
            save->cLevelState[level - 1] = static_cast<uint8_t>(m_cStars + 1);
        // Counting from zero, index level is the next level's entry. It changes from 0 to 1 to
        // open that level; a level already open or played keeps its state.
        if (level <= kLastLevel - 1 && save->cLevelState[level] == 0) save->cLevelState[level] = 1;
        // Counted after this level's state is written, so that newly won stars already help the
        // rank.
        int rank = data->GetLevelByStar(save->UpdataStarAmount());
        // The rank climbs one step per won battle even if the stars allow more: a stored 3 with 6
        // reached becomes 4. The step's skill point stops at 255, the limit of its byte.
        if (save->nRank < rank) {
            if (save->cSkillPoint < 255) save->cSkillPoint = static_cast<uint8_t>(save->cSkillPoint + 1);
            save->nRank += 1;
        }
    } else {
        // A loss, or any end of the endless mode (which has no stars or levels to open).
        m_cStars = 0;
        HuoJiangLiW(score);
        save->AddMoney(gold);
        GetUmeng()->GetItem(4, gold, 1);
    }
    // The gold, states and reward flags changed above reach the save in this one write, so an
    // early return before it would skip saving them.
    save->SaveData();
}

void CGaUiJieSuan::HuoJiangLiG(int level) {
    CSaveData* save = GetSaveData();
    for (int i = 0; i < 4; ++i) {
        const sLevelReward& r = kLevelRewards[i];
        if (r.nLevel != level || save->cLevelReward[i]) continue;
        save->cLevelReward[i] = 1;
        save->AddMoney(r.nGold);
        GetNodeZelDialog()->HuoDong(r.nToast);
    }
}

void CGaUiJieSuan::HuoJiangLiW(int score) {
    if (g_nMapChoose != 0) return;
    CSaveData* save = GetSaveData();
    for (int i = 0; i < 4; ++i) {
        const sScoreReward& r = kScoreRewards[i];
        // The score must exceed the threshold, so exactly 100000 pays nothing. One run can pass
        // several rows: 210000 pays the first two, 40000 gold and one each of items 3 and 2,
        // unless their flags are already set.
        if (score <= r.nScore || save->cScoreReward[i]) continue;
        save->cScoreReward[i] = 1;
        save->AddMoney(r.nGold);
        save->AddItem(r.nItem, 1);
        GetNodeZelDialog()->HuoDong(r.nToast);
    }
}

void CGaUiJieSuan::UpdataAnime(float) {
    unschedule(&CGaUiJieSuan::UpdataAnime);
    ++m_cAnimeStep;
    // Stars that were not earned are skipped by jumping to step 5: one star runs steps 1, 2, 5 and
    // 6, no stars 1, 5 and 6. With two stars the last step comes after 0.1 + 0.4 + 0.4 + 0.3 = 1.2
    // seconds.
    if ((m_cAnimeStep == 2 && m_cStars == 0) || (m_cAnimeStep == 3 && m_cStars <= 1) ||
        (m_cAnimeStep == 4 && m_cStars <= 2))
        m_cAnimeStep = 5;
    switch (m_cAnimeStep) {
    case 1:
        PlayAnime("open_ui");
        scheduleOnce(&CGaUiJieSuan::UpdataAnime, 0.1f);
        break;
    case 2:
    case 3:
    case 4:
        PlayAnime(kStarAnime[m_cAnimeStep - 2]);
        if (m_pStar[m_cAnimeStep - 2]) m_pStar[m_cAnimeStep - 2]->setVisible(true);
        scheduleOnce(&CGaUiJieSuan::UpdataAnime, 0.4f);
        break;
    case 5:
        PlayAnime("paotong");
        scheduleOnce(&CGaUiJieSuan::UpdataAnime, 0.3f);
        break;
    // Nothing is scheduled here, so the sequence stops. The flames follow the win flag and not the
    // stars, so a won endless run, which has no stars, lights them too.
    case 6:
        if (m_bWin)
            for (eng::Sprite* flame : m_pFlame)
                flame->setVisible(true);
        PlayAnime("Animation0");
        break;
    default:
        break;
    }
}

void CGaUiJieSuan::GoBack() {
    eng::Director::getInstance()->replaceScene(GetShellScenes()->MenuScene(true));
}

void CGaUiJieSuan::Retry() {
    if (CGameAll* all = PeekGameAll()) all->PauseGame(true);
    eng::Director::getInstance()->replaceScene(GetShellScenes()->LoadScene());
}

void CGaUiJieSuan::NextLevel() {
    if (g_nMapChoose >= kLastLevel) {
        GetNodeZelDialog()->Show(kLastLevelToast);
        return;
    }
    if (CGameAll* all = PeekGameAll()) all->PauseGame(true);
    // The number moves on before LoadScene is called, so the new scene is made with the next level
    // already chosen.
    g_nMapChoose += 1;
    eng::Director::getInstance()->replaceScene(GetShellScenes()->LoadScene());
}
