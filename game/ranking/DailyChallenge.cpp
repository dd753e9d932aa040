/*
 * Fetches the day's ticket and lists from the ranking server and swaps the player's record for the
 * ticket's copy while the challenge runs. A ticket moves from RequestTicket through OnTicket into
 * m_Ticket; Begin puts its record in play, and OnBattleScene moves the ticket to m_InPlay, so it
 * serves one battle. Spent drops it from play, and End gives the player's record back. Replies
 * reach the shared session through GetDailyChallenge, and the parsers write their result only when
 * the whole text is good.
 */
#include "ranking/DailyChallenge.h"

#include "data/Globals.h"
#include "engine/base/Log.h"
#include "ranking/NetBase.h"
#include "ranking/NetWorker.h"
#include "ranking/RankBoard.h"
#include "record/SaveData.h"
#include "replay/ReplayVersion.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {
using Clock = std::chrono::steady_clock;

// Takes lower-case digits only; anything else, 'A' to 'F' included, gives -1.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The text after "KEY " on its own line of `body`, or nothing.
bool Line(std::string_view body, std::string_view key, std::string_view& out) {
    size_t at = 0;
    while (at < body.size()) {
        size_t end = body.find('\n', at);
        if (end == std::string_view::npos) end = body.size();
        std::string_view line = body.substr(at, end - at);
        // The space after the key is part of the match, so "day" does not match a line that starts
        // with "days".
        if (line.size() > key.size() && line.substr(0, key.size()) == key && line[key.size()] == ' ') {
            out = line.substr(key.size() + 1);
            return true;
        }
        // A key alone on its line counts as present with empty text, which lets a list line
        // without entries through.
        if (line == key) {
            out = {};
            return true;
        }
        at = end + 1;
    }
    return false;
}

// Reads a whole decimal number or fails. At most 20 characters are copied, so the zeroed 24-byte
// buffer stays terminated, and strtoll has to use them all. The cast back catches values that do
// not fit T: 4294967296 becomes 0 in a uint32_t and is refused, as is -1.
template <typename T> bool Number(std::string_view body, std::string_view key, T& out) {
    std::string_view text;
    if (!Line(body, key, text) || text.empty() || text.size() > 20) return false;
    char buf[24] = {};
    std::memcpy(buf, text.data(), text.size());
    char* end = nullptr;
    long long v = std::strtoll(buf, &end, 10);
    if (end != buf + text.size()) return false;
    out = static_cast<T>(v);
    return static_cast<long long>(out) == v;
}
} // namespace

bool ParseDailyTicket(const std::string& body, sDailyTicket& out) {
    sDailyTicket t;
    std::string_view token, record, seed;
    if (!Line(body, "ticket", token) || token.empty() || token.size() > 1024 || !Line(body, "seed", seed) ||
        seed.empty() || seed.size() > 20 || !Number(body, "expires", t.nLife) || t.nLife <= 0 ||
        !Number(body, "day", t.nDay) || !Number(body, "frames", t.nFrames) ||
        !Number(body, "simulation", t.nSimulation) || !Number(body, "next", t.nNextDay) ||
        !Line(body, "record", record) || record.size() != 2 * sizeof t.record)
        return false;
    for (char c : token)
        if (HexValue(c) < 0) return false;
    uint64_t s = 0;
    for (char c : seed) {
        if (c < '0' || c > '9') return false;
        const uint64_t next = s * 10 + static_cast<uint64_t>(c - '0');
        // A wrapped product no longer divides back to s. For 18446744073709551616 the last step
        // wraps to 0, and 0 / 10 differs from s, so the seed is refused.
        if (next / 10 != s) return false;
        s = next;
    }
    // The hex text is the record's bytes in memory order, two digits each: "1f" becomes 31. Its
    // length was checked above, so the loop stays inside both.
    auto* bytes = reinterpret_cast<uint8_t*>(&t.record);
    for (size_t i = 0; i < sizeof t.record; ++i) {
        int hi = HexValue(record[2 * i]), lo = HexValue(record[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    t.szToken.assign(token);
    t.nSeed = s;
    out = t;
    return true;
}

bool ParseDailyLists(const std::string& body, sDailyLists& out) {
    sDailyLists l;
    std::string_view today, yesterday;
    if (!Number(body, "day", l.nDay) || !Number(body, "next", l.nNextDay) || !Line(body, "today", today) ||
        !Line(body, "yesterday", yesterday))
        return false;
    l.nToday = ParseRankText(today, l.today);
    l.nYesterday = ParseRankText(yesterday, l.yesterday);
    l.bHave = true;
    out = l;
    return true;
}

CDailyChallenge* GetDailyChallenge() {
    static CDailyChallenge s_daily;
    return &s_daily;
}

void CDailyChallenge::RequestLists() {
    const std::string& server = CNetBase::GetServerUrl();
    const std::string mac = GetSaveData()->OwnMac();
    if (server.empty() || mac.empty()) return;
    CNetWorker::instance().Get(server + "/daily?mac=" + CNetWorker::Escape(mac),
                               [](const sNetReply& reply) { GetDailyChallenge()->OnLists(reply); });
}

void CDailyChallenge::OnLists(const sNetReply& reply) {
    // On a bad reply the lists fetched earlier stay in place.
    if (!reply.bOk || !ParseDailyLists(reply.body, m_Lists)) {
        eng::Log("daily challenge: no lists (code %d %s)", static_cast<int>(reply.nHttpCode), reply.error.c_str());
        return;
    }
    if (IRankBoard* board = FindRankBoard()) board->DailyChanged();
}

// An expired ticket stays stored with its flag set; the time check makes it count as none.
bool CDailyChallenge::HasTicket() const {
    return m_bHasTicket && Clock::now() < m_Ticket.until;
}

void CDailyChallenge::RequestTicket(std::function<void()> done) {
    const std::string& server = CNetBase::GetServerUrl();
    const std::string mac = GetSaveData()->OwnMac();
    // Without a way to send the run (a host that records none) there is nothing to rank.
    m_eAsk = server.empty() || !CNetBase::HasRunUploader() ? eAsk::NoServer
             : mac.empty()                                  ? eAsk::NoDevice
                                                            : eAsk::Asking;
    if (m_eAsk != eAsk::Asking) {
        if (done) done();
        return;
    }
    m_fnAsked = std::move(done);
    CNetWorker::instance().Get(server + "/ticket?mac=" + CNetWorker::Escape(mac),
                               [](const sNetReply& reply) { GetDailyChallenge()->OnTicket(reply); });
}

void CDailyChallenge::OnTicket(const sNetReply& reply) {
    sDailyTicket t;
    m_szRefusal.clear();
    if (reply.bOk && ParseDailyTicket(reply.body, t)) {
        if (t.nSimulation != kSimulationVersion) {
            // The server plays the day on another simulation: this game's runs would be refused.
            eng::Log("daily challenge: the server plays day %d on simulation %u, this game is %u", t.nDay,
                     t.nSimulation, kSimulationVersion);
            m_eAsk = eAsk::OtherVersion;
        } else {
            // A life of 3600 seconds lets a battle start for 1800 seconds from the reply. The
            // steady clock keeps this free of changes to the system time.
            t.until = Clock::now() + std::chrono::seconds(t.nLife / 2);
            m_Ticket = t;
            m_bHasTicket = true;
            m_eAsk = eAsk::Ready;
        }
    } else if (reply.nHttpCode >= 400) {
        // Only the first line is kept; without a line break find gives npos and substr takes the
        // whole body.
        m_szRefusal = reply.body.substr(0, reply.body.find('\n'));
        eng::Log("daily challenge: no ticket: %d %s", static_cast<int>(reply.nHttpCode), m_szRefusal.c_str());
        m_eAsk = eAsk::Refused;
    } else {
        eng::Log("daily challenge: no ticket (code %d %s)", static_cast<int>(reply.nHttpCode), reply.error.c_str());
        // A successful reply that does not parse ends here too, not just a failed connection.
        m_eAsk = eAsk::Unreachable;
    }
    // Moved to a local first, so the callback can ask for another ticket without replacing the
    // function that is running. The state it may read is already set.
    if (auto done = std::move(m_fnAsked)) done();
}

// Leaves the ticket in hand; OnBattleScene is what uses it up.
bool CDailyChallenge::Begin() {
    if (!HasTicket()) return false;
    CSaveData* rec = GetSaveData();
    // What the player has stays as it was, on disk too.
    if (!m_bActive) rec->SaveData();
    m_bActive = true;
    m_Record = m_Ticket.record;
    m_nFrames = m_Ticket.nFrames;
    rec->PlayCopy(m_Record);
    g_nRunFrameLimit = m_nFrames;
    eng::Log("daily challenge: day %d, %u frames at most", m_Ticket.nDay, m_nFrames);
    return true;
}

void CDailyChallenge::OnBattleScene() {
    if (!m_bActive) return;
    // Cleared first, so a retry without a new ticket does not run under the last battle's ticket.
    // It still gets that day's record and frame limit from m_Record and m_nFrames.
    m_bInPlay = false;
    if (HasTicket()) {
        m_InPlay = m_Ticket;
        m_bInPlay = true;
        m_bHasTicket = false;
        m_Record = m_InPlay.record;
        m_nFrames = m_InPlay.nFrames;
    } else {
        eng::Log("daily challenge: no ticket in hand; this run is practice, not ranked");
    }
    GetSaveData()->PlayCopy(m_Record);
    g_nRunFrameLimit = m_nFrames;
}

// The copy stays in play and the challenge active; only InPlay turns to nullptr.
void CDailyChallenge::Spent() {
    m_bInPlay = false;
}

void CDailyChallenge::End() {
    // Makes a second call harmless and pairs EndCopy with an earlier Begin.
    if (!m_bActive) return;
    m_bActive = false;
    m_bInPlay = false;
    g_nRunFrameLimit = 0;
    GetSaveData()->EndCopy();
}

void CDailyChallenge::Hold(const sDailyTicket& ticket) {
    m_Ticket = ticket;
    // ParseDailyTicket leaves until at its default, which is taken as not set. A life below 2
    // counts as 2, giving at least one second.
    if (m_Ticket.until == Clock::time_point{})
        m_Ticket.until = Clock::now() + std::chrono::seconds(std::max(ticket.nLife, 2) / 2);
    m_bHasTicket = true;
    m_eAsk = eAsk::Ready;
}

void CDailyChallenge::Reset() {
    // Must come before the assignment, which clears m_bActive: End would then return early and
    // leave the copy and the frame limit in force.
    End();
    *this = CDailyChallenge();
}
