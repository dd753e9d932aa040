#pragma once
// The built-in player's campaign: levels 1 to 32 in order on one record. After
// each battle it leaves through the results panel's way back to the menus,
// spends the gold (CAutoSpend) and starts the next battle that CCampaignPlan
// picks: the next level after a win; after a loss the same level again when the
// shopping bought something, otherwise a battle for gold (the level it last won
// or the endless mode) until it does. It stops once level 32 is won or after
// kMaxBattles battles. A line of JSON per battle and one summing up go to the
// line sink. A battle that never reaches its results (CAutoPlayer::IsStalled)
// ends the campaign.
//
// From a new record the menus run their part of the tutorial after each of the
// first battles: while it is on, the campaign answers every step it shows by
// tapping where its arrow points, through the same touches as in battle, and the
// tutorial's own taps on the level map start the next battle. Only once it has
// ended (or stopped answering: a step that gives way to no tap) does the
// campaign spend by its policy. Launched in the menus, it first goes in by the
// front door as a player does: closes the announcement, takes the day's reward
// and presses start.

#include "autoplay/AutoPlayer.h"
#include "autoplay/AutoSpend.h"
#include "autoplay/CampaignPlan.h"

#include <functional>
#include <memory>
#include <string>

class CAutoCampaign {
public:
    static constexpr int kFirstLevel = CCampaignPlan::kFirstLevel;
    static constexpr int kLastLevel = CCampaignPlan::kLastLevel;
    // Battles a campaign may take, grinding included: a bound far above what
    // climbing the levels should need.
    static constexpr int kMaxBattles = 200;

    using LineSink = std::function<void(const std::string&)>;

    // The game starts in the menus as launched (StartsInMenus) or in battle
// kFirstLevel; touches go to `sink`, lines to `lines`.
    CAutoCampaign(const sAutoSettings& settings, uint64_t seed, CAutoPlayer::Sink sink, LineSink lines,
                  bool startsInMenus = false);

    // Once before every Director step.
    void Update();
    bool IsFinished() const { return m_eState == eState::Done; }
    // Stops early (the host's frame bound): the summary line, once.
    void Stop();

    // The battle being played (0: the endless mode).
    int GetLevel() const { return m_nLevel; }
    const CCampaignPlan& GetPlan() const { return m_Plan; }
    int GetLevelsWon() const { return m_nWon; }
    int GetGoldSpent() const { return m_nSpentTotal; }

private:
    enum class eState { Battle, ToMenus, Menus, Done };
    static constexpr int kTutorialTapFrames = 12; // between two answers, as the hint is read
    static constexpr int kTutorialTries = 8;      // taps one step may take (the hero's upgrades take 5)
    void BattleOver();
    // Answers the menus' tutorial; false once it is over or has stopped answering.
    bool AnswerTutorial();
    // The launch's way in: the announcement, the daily reward, the start screen.
    bool FrontDoor();
    void Tap(eng::Vec2 p);
    void Emit(eReplayKind kind, eng::Vec2 p);
    void Summary(const char* end);
    // Starts the battle on `level` from the menus.
    void Start(int level);

    uint64_t m_nSeed;
    CAutoPlayer::Sink m_Sink;
    std::unique_ptr<CAutoPlayer> m_pPlayer;
    LineSink m_Lines;
    eState m_eState = eState::Battle;
    CCampaignPlan m_Plan;
    int m_nLevel = kFirstLevel;
    int m_nSpent = 0; // before the battle being played
    int m_nMoney = 0; // the record's gold as it started
    int m_nGrinds = 0, m_nLongestGrind = 0;
    int m_nSpentTotal = 0;
    int m_nWon = 0;
    int m_nBattles = 0;
    int m_nStars = 0;
    int64_t m_nFrames = 0;
    CAutoSpend::sSpent m_Bought; // over the whole campaign
    int m_nWait = 0;
    // The menus' tutorial.
    bool m_bMenusSeen = false;  // the menu scene of this visit has loaded
    bool m_bTutorialGone = false; // stopped answering: a step took no tap
    int m_nLastMoney = 0;
    int m_nMenuSpent = 0; // gold gone in this visit before the policy
    bool m_bTapDown = false;
    eng::Vec2 m_ptTap;
    int m_nTutorialCool = 0;
    int m_nTutorialStep = -1, m_nTutorialTaps = 0;
};
