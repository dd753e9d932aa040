#pragma once
// The built-in player. Once before every step it reads the battle through the
// game's public accessors and answers with the touches a finger would make: one
// held drag that steers the hero, taps on the HUD's item buttons, the revive
// panel and whatever the tutorial points at. The touches go to a sink (the replay
// session, as live input does), so a run it plays records and replays like any
// other. It never draws from the game's random stream: its noise comes from its
// own generator.
//
// Steering: every few frames (its reaction, with noise) it looks a short way
// ahead along the paths of the enemy bullets, the lasers and the enemies near the
// hero, tries a small set of moves (stay, or a step in one of several directions)
// and keeps the one that stays clear longest, preferring, among the safe ones, the
// one nearest its goal: a freed cage, a pickup, or a firing spot under the
// lowest enemy.

#include "engine/base/Geometry.h"
#include "engine/base/Random31.h"
#include "data/DataTypes.h"
#include "replay/ReplayFile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Node;
}
class CGameScene;
class CPlayerNode;

// How good a player it is.
struct sAutoSettings {
    const char* szName = "strong";
    int nHoldFrames = 1;       // frames a chosen move is held before the next look
    int nHoldNoise = 1;        // plus 0..this many, from its own generator
    int nLookahead = 36;       // frames looked ahead along the threats' paths
    float fMargin = 0.0f;      // clearance kept beyond the hit area, points
    float fAimNoise = 0.0f;    // error on every chosen point, points
    float fLowLife = 0.4f;     // first aid below this fraction of life
    int nTapDelay = 6;         // frames before answering a panel or the tutorial
    int nDirections = 16;      // step directions tried
    int nSecondMoves = 6;      // when nothing stays clear: moves tried again with a second move
    bool bChaseItems = true;   // goes for pickups, not only cages
    bool bUseShield = true;    // the shield or the bomb when a hit cannot be dodged
    bool bForesee = true;      // reads the turrets' timers: the bullets still to come out of them
    bool bRevive = true;       // spends a revive item at the revive panel (false: gives up)

    static sAutoSettings Strong();
    static sAutoSettings Weak();
    // "strong" or "weak"; false for anything else.
    static bool FromName(const std::string& name, sAutoSettings& out);
};

// What one battle came to.
struct sAutoResult {
    enum eCause { kBullet = 0, kLaser = 1, kContact = 2, kOther = 3, kCauses = 4 };
    bool bFinished = false; // the results panel settled
    bool bWon = false;
    int nStars = 0;
    int nScore = 0;     // the results' final score (the HUD's while unfinished)
    int nFullScore = 0; // the level's full score
    int nGold = 0;      // the results' gold
    int nFrames = 0;    // battle frames played
    int nPartners = 0;
    int nDeaths = 0;    // times the hero's life reached zero
    int nItemsUsed = 0; // HUD items spent (invincibility, bomb, first aid)
    int nRevives = 0;
    int nCause[kCauses] = {};
    // The first minutes, in battle frames (-1: not yet): the first kill, the
    // first partner freed, the first pickup taken; and the hits the hero took
    // before the tutorial pointed at the first cage (step 2; -1 when it never did).
    int nFirstKill = -1, nFirstCage = -1, nFirstPickup = -1;
    int nHitsBeforeStep2 = -1;
};

class CAutoPlayer {
public:
    static constexpr int kDragId = 7; // its own fingers, apart from the mouse's and the keys'
    static constexpr int kTapId = 8;
    static constexpr float kDragStartX = 240.0f, kDragStartY = 400.0f;
    // A battle this long is given up on (an endless run with no --frames, a level
    // whose end never comes): 15 minutes of play.
    static constexpr int kMaxBattleFrames = 60 * 60 * 15;

    using Sink = std::function<void(const sReplayEvent&)>;

    CAutoPlayer(const sAutoSettings& settings, uint64_t seed, Sink sink);

    // Once before every Director step.
    void Update();
    // The battle it plays has reached its results.
    bool IsFinished() const { return m_Result.bFinished; }
    // The battle ran past kMaxBattleFrames without reaching its results.
    bool IsStalled() const { return !m_Result.bFinished && m_Result.nFrames > kMaxBattleFrames; }
    // The battle so far (or as it ended).
    const sAutoResult& GetResult() const { return m_Result; }
    const sAutoSettings& GetSettings() const { return m_Settings; }
    // The keys of a result line, without the braces, e.g. "level":1,"setting":"strong",...
    static std::string ResultFields(const sAutoResult& r, int level, const char* setting, uint64_t seed);
    // One JSON object on one line, no newline.
    std::string ResultJson(int level, uint64_t seed) const;

    // Planning cost counters (benchmarks).
    uint64_t GetPlans() const { return m_nPlans; }

private:
    struct sThreat {
        eng::Vec2 p;      // now
        eng::Vec2 v;      // per frame
        float hx = 0, hy = 0; // rect: half extents of the hit area around p
        float r = 0;      // circle: reach (hit when closer)
        bool bRect = false;
        float sx = 0, sy = 0, sr = 0; // half the stretch covered in a frame
        int from = 0;     // first frame it is on the field (a bullet still in its turret)
        int until = 1 << 20; // last frame it is looked at
    };
    // A turret's coming volley aimed at wherever the hero will stand: its paths
    // depend on the move, so they are laid out for each move tried.
    struct sVolley {
        MonTurret rec;
        eng::Vec2 at, v;  // the turret now, and per frame (its owner's drift)
        int aim = 0;      // frame the aim is taken
        int fire = 0;     // frame the first bullets leave
        float offset = 0; // turn added to every line
        float muzzle = 0;
    };
    struct sSeen {
        unsigned id;
        eng::Vec2 p;
    };

    void NewBattle(CGameScene* scene);
    void Emit(eReplayKind kind, int id, eng::Vec2 p);
    // A tap takes two frames: pressed now, released before the next step.
    void Tap(eng::Vec2 p);
    bool TapButton(const char* name);
    void EndDrag();
    void ObserveHero(CPlayerNode* hero);
    void ObserveFirsts();
    int ClassifyHit(CPlayerNode* hero, int lost) const;
    void Settle();
    bool AnswerPanels(CPlayerNode* hero);
    void UseItems(CPlayerNode* hero);
    void Steer(CPlayerNode* hero);
    void GatherThreats(eng::Vec2 hero, float heroRadius);
    void AddThreat(sThreat t);
    // What each turret of an enemy (at `at`, drifting `v` a frame) is about to fire.
    void ForeseeTurrets(eng::Node* turrets, eng::Vec2 v);
    // One line of bullets: `count` of them from `spawn` + the drift, the first in
    // frame `first`, then one every `every` frames, each turned by the row's BulletAngle.
    void AddLine(const MonBullet& b, eng::Vec2 spawn, eng::Vec2 drift, float direction, int first, int count,
                 int every, std::vector<sThreat>& out) const;
    // The lines of one volley fired in frame `frame` from a turret at `at` toward `d`.
    void AddVolley(const MonTurret& rec, float muzzle, eng::Vec2 at, eng::Vec2 drift, int frame, float d,
                   float offset, std::vector<sThreat>& out) const;
    // Frames until a timer with this state next runs, counting from the coming step.
    int FramesUntil(double elapsed, double due) const;
    eng::Vec2 ChooseGoal(eng::Vec2 hero) const;
    // First frame (1..lookahead) a hero walking from `from` to `to` is hit; lookahead + 1 if never.
    // The walk starts `start` frames ahead.
    int FirstHit(eng::Vec2 from, eng::Vec2 to, float& clearance, int start) const;
    eng::Vec2 Clamp(CPlayerNode* hero, eng::Vec2 p) const;
    int HoldFrames();

    sAutoSettings m_Settings;
    eng::Random31 m_Rng;
    Sink m_Sink;
    sAutoResult m_Result;

    CGameScene* m_pScene = nullptr;
    bool m_bDragDown = false;
    eng::Vec2 m_ptAnchorFinger, m_ptAnchorHero; // the HUD measures the drag from these
    eng::Vec2 m_ptTarget;
    bool m_bHasTarget = false;
    int m_nHold = 0;
    bool m_bTapDown = false;
    eng::Vec2 m_ptTap;
    int m_nTapCool = 0;
    int m_nPanelWait = 0;
    int m_nLastHp = -1;
    int m_nHits = 0; // times the hero lost life
    int m_nItems[4] = {};
    int m_nFirstHit = 0; // of the move chosen last
    int m_nSinceSeen = 0; // frames since the enemies' positions were taken

    std::vector<sThreat> m_vecThreat; // reused, so a steady frame allocates nothing
    std::vector<sVolley> m_vecAimed;
    mutable std::vector<sThreat> m_vecMoveThreat; // the aimed volleys laid out for one move
    float m_fHeroRadius = 0.0f;
    eng::Vec2 m_ptHero; // where the hero stood at the last look
    float m_fFrameTime = 1.0f / 60.0f; // scaled seconds a step counts on the timers
    std::vector<sSeen> m_vecSeen, m_vecSeenNext;
    std::vector<eng::Vec2> m_vecCand;
    struct sScored {
        eng::Vec2 c;
        float score, rest, clear;
        int hit;
    };
    std::vector<sScored> m_vecScored;
    uint64_t m_nPlans = 0;
};
