#pragma once
// The daily challenge as the game plays it: the ranking server chooses what a
// ranked run starts from (each UTC day one record, the same for every player)
// and hands it out with a ticket of its own seed. The game plays the endless
// mode from a copy of that record, the player's own record set aside and
// untouched (nothing earned or spent in the challenge is kept), ends the run at
// the ticket's frame limit, and sends the replay with the ticket. Today's and
// yesterday's verified lists come from the server too.
//
// The day a run counts for is the ticket's, never this machine's clock; the
// clock only shows when the next day starts, in local time.

#include "ranking/RankList.h"
#include "record/SaveBlock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

struct sNetReply;

struct sDailyTicket {
    std::string szToken;
    uint64_t nSeed = 0;
    int nLife = 0;             // seconds the ticket is good for
    int32_t nDay = 0;          // the UTC day the run counts for (days since 1970-01-01)
    uint32_t nFrames = 0;      // the run ends at this frame
    uint32_t nSimulation = 0;  // the simulation version the day is played on
    int64_t nNextDay = 0;      // when the next day starts, seconds since the epoch
    sSaveBlock record{};       // what the run starts from
    // A battle starts on it only before this: half its life, so a long run still
    // arrives inside it.
    std::chrono::steady_clock::time_point until;
};

struct sDailyLists {
    bool bHave = false;
    int32_t nDay = 0;
    int64_t nNextDay = 0;
    sMunePaiHang today[kRankEntries];
    int nToday = 0;
    sMunePaiHang yesterday[kRankEntries];
    int nYesterday = 0;
};

// GET /ticket's answer: "ticket HEX\nseed N\nexpires S\nday D\nframes N\n
// simulation N\nnext S\nrecord HEX\n"; false for anything else.
bool ParseDailyTicket(const std::string& body, sDailyTicket& out);
// GET /daily's answer: "day D\nnext S\ntoday LIST\nyesterday LIST\n", each list in
// the text form; false for anything else.
bool ParseDailyLists(const std::string& body, sDailyLists& out);

class CDailyChallenge {
public:
    // What asking for a ticket came to, for the panel.
    enum class eAsk { Idle, Asking, Ready, NoServer, NoDevice, Refused, Unreachable, OtherVersion };

    // GET /daily; the board hears of the lists (IRankBoard::DailyChanged).
    void RequestLists();
    const sDailyLists& GetLists() const { return m_Lists; }

    // GET /ticket: one fresh ticket in hand; `done` runs on the main thread
    // when the answer is in (and at once when none can be asked for: no server,
    // no device id, or no run uploader to send the run).
    void RequestTicket(std::function<void()> done = nullptr);
    bool HasTicket() const;
    eAsk GetAsk() const { return m_eAsk; }
    // The server's words when it turned the ask down ("no more tickets today ...").
    const std::string& GetRefusal() const { return m_szRefusal; }

    // Into the challenge with the ticket in hand: the player's record saved and
    // set aside, the ticket's copy in play. False without a fresh ticket.
    bool Begin();
    // A battle scene is being made. In the challenge the copy becomes the
    // ticket's record again (a retry starts where the first run did) and a fresh
    // ticket in hand goes into play; without one the battle is a practice on the
    // day's record, not ranked. Outside the challenge: nothing.
    void OnBattleScene();
    bool IsActive() const { return m_bActive; }
    // The ticket of the battle playing now, if it has one.
    const sDailyTicket* InPlay() const { return m_bInPlay ? &m_InPlay : nullptr; }
    // The run of the battle in play was sent: its ticket is spent.
    void Spent();
    // Out of the challenge: the player's own record back (the menu scene calls it).
    void End();

    // A ticket from elsewhere in hand (tools and tests that take theirs themselves).
    void Hold(const sDailyTicket& ticket);
    // Tests: everything back to a new session.
    void Reset();

private:
    void OnTicket(const sNetReply& reply);
    void OnLists(const sNetReply& reply);

    sDailyLists m_Lists;
    sDailyTicket m_Ticket; // in hand
    bool m_bHasTicket = false;
    sDailyTicket m_InPlay;
    bool m_bInPlay = false;
    bool m_bActive = false;
    sSaveBlock m_Record{}; // the day's record the challenge plays
    uint32_t m_nFrames = 0;
    eAsk m_eAsk = eAsk::Idle;
    std::string m_szRefusal;
    std::function<void()> m_fnAsked;
};

// The process-wide session.
CDailyChallenge* GetDailyChallenge();
