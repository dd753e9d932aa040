/*
 * Answers the ranking service's HTTP requests: scores and lists, tickets for the day's challenge,
 * the daily lists and uploaded runs. Route picks a lane and a body limit from the request head;
 * Serve applies the limit per address, calls a handler and copies its HandlerResult into the
 * response. A run depends on an earlier ticket request: HandleTicket issues the terms, and
 * HandleRun opens them, claims the ticket and has the replay verified before the store takes the
 * score. Settings, limiters and counters are shared by the serving threads, so SetFront belongs
 * before Start or Run.
 */
#include "RankServer.h"

#include "ListCache.h"
#include "StaticFiles.h"
#include "engine/base/Log.h"
#include "engine/json/JsonQuote.h"
#include "game/replay/ReplayVersion.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace rank {

namespace {
// Bodies of the requests that take none.
constexpr size_t kMaxPlainBody = 4096;

// GET (or HEAD) /varkoth with type=1: a list, which uploads nothing. Only decides where
// it is answered; the handler still parses it as any other.
bool IsListRequest(const HttpRequest& head) {
    if ((head.method != "GET" && head.method != "HEAD") || head.Path() != "/varkoth") return false;
    std::string_view q = head.Query();
    bool list = false;
    while (!q.empty()) {
        const size_t amp = q.find('&');
        const std::string_view param = q.substr(0, amp);
        // The last type parameter decides, and the text is compared undecoded: "type=%31" is not
        // seen as a list here, though the parser accepts it.
        if (param.substr(0, 5) == "type=") list = param == "type=1";
        if (amp == std::string_view::npos) break;
        q.remove_prefix(amp + 1);
    }
    return list;
}
} // namespace

// An entry with num 1, score 500 and face 2 becomes "{s[Ann]e}1,500,2;", the score standing before
// the face. The name bypasses buf, so its length does not matter to the 64 bytes.
std::string FormatTextList(const std::vector<RankEntry>& entries) {
    std::string out;
    char buf[64];
    for (const RankEntry& e : entries) {
        out += "{s[";
        out += e.userName;
        std::snprintf(buf, sizeof buf, "]e}%d,%d,%d;", e.num, e.score, e.face);
        out += buf;
    }
    return out;
}

// ListCache::Json has to give the same text for the same entries, so a change to the brackets or
// separators here belongs there too.
std::string FormatJsonList(const std::vector<RankEntry>& entries) {
    std::string out = "[";
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i) out += ',';
        AppendJsonEntry(out, entries[i]);
    }
    out += ']';
    return out;
}

// One "key value" pair a line. The lists can share this format because CheckName refuses control
// bytes, so a name that passed it cannot break a line.
std::string FormatDailyLists(int32_t day, const std::vector<RankEntry>& today,
                             const std::vector<RankEntry>& yesterday) {
    return "day " + std::to_string(day) + "\nnext " + std::to_string(DayStart(day + 1)) + "\ntoday " +
           FormatTextList(today) + "\nyesterday " + FormatTextList(yesterday) + "\n";
}

// The address limiter gets a placeholder rate until SetFront replaces it, so Serve can use the
// pointer without a null test.
RankServer::RankServer(RankStore& store, const WordList& words, int ratePerMinute)
    : m_store(store), m_words(words), m_limiter(ratePerMinute),
      m_addressLimiter(std::make_unique<RateLimiter>(0)) {}

// Ends the serving thread before the members go: destroying a std::thread that is still joinable
// terminates the program.
RankServer::~RankServer() {
    Stop();
}

// The device limit is keyed by the mac, which is known only after parsing, so a malformed request
// does not count against any device. An upload is stored first and the list read afterwards, so
// the answer can already show the new score.
HandlerResult RankServer::Handle(std::string_view query) {
    auto t0 = std::chrono::steady_clock::now();
    HandlerResult r;
    RankRequest req;
    std::string error;
    if (!ParseRankRequest(query, m_words, req, error)) {
        r.status = 400;
        r.body = "bad request: " + error + "\n";
    } else if (!m_limiter.Allow(req.mac)) {
        r.status = 429;
        r.body = "too many requests\n";
    } else {
        // A type 1 request submits nothing and keeps this value, which lets both types go on to
        // the same List call.
        SubmitStatus st = SubmitStatus::Stored;
        if (req.type == 2) st = m_store.Submit(req.mac, req.name, req.face, req.score);
        std::vector<RankEntry> list;
        if (st == SubmitStatus::NameTaken) {
            r.status = 409;
            r.body = "name taken\n";
        } else if (st == SubmitStatus::Failed || !m_store.List(req.mac, kListTop, list)) {
            r.status = 503;
            r.body = "store unavailable\n";
        } else if (req.type == 2) {
            r.body = FormatTextList(list);
        } else {
            // Each thread keeps the top of the ladder formatted.
            thread_local ListCache lists;
            r.body = lists.Json(list, kListTop);
            r.contentType = "application/json; charset=utf-8";
        }
    }
    auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    // Refused requests are counted as well, so the sum divided by m_nRequests is the mean over
    // both. HandleRun adds to the same totals; tickets and daily lists do not.
    m_nHandleNanos += static_cast<uint64_t>(ns);
    m_nRequests += 1;
    return r;
}

// Seconds on the wall clock, not a steady one, because days and ticket expiry are worked out from
// it. A clock set in m_runs.now takes its place.
int64_t RankServer::Now() const {
    if (m_runs.now) return m_runs.now();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The common start of the ticket and daily requests. On false, r already holds the whole answer
// and the caller returns it as it is.
bool RankServer::AdmitDevice(std::string_view query, std::string& mac, HandlerResult& r) {
    std::string error;
    if (!ParseTicketRequest(query, mac, error)) {
        r.status = 400;
        r.body = "bad request: " + error + "\n";
        return false;
    }
    if (!m_limiter.Allow(mac)) {
        r.status = 429;
        r.body = "too many requests\n";
        return false;
    }
    return true;
}

// The order of the checks matters: the day's simulation is compared before the quota is taken, so
// a device turned away for the version loses none of its tickets for the day.
HandlerResult RankServer::HandleTicket(std::string_view query, const std::string& address) {
    HandlerResult r;
    std::string mac;
    if (!AdmitDevice(query, mac, r)) return r;
    if (!m_runs.signer) {
        r.status = 404;
        r.body = "this server takes no runs\n";
        return r;
    }
    const int64_t now = Now();
    const int32_t day = UtcDay(now);
    // Seconds left of the day, 3600 when the next one starts in an hour. It is both shown in the
    // refusals and sent as their retry time.
    const int64_t untilNext = DayStart(day + 1) - now;
    // One day is played on one simulation: a server of another version waits
    // for the next day rather than list two simulations side by side.
    uint32_t dayVersion = 0;
    if (!m_store.DaySimulation(day, kSimulationVersion, dayVersion)) {
        r.status = 503;
        r.body = "store unavailable\n";
        return r;
    }
    if (dayVersion != kSimulationVersion) {
        // exchange returns the day logged last, so when several threads refuse at once one of them
        // writes the line and the others stay quiet for that day.
        if (m_nOtherVersionDay.exchange(day) != day)
            eng::Log("squadline-rank: day %d is played on simulation %u, this server's is %u: no tickets until "
                     "the next day starts",
                     day, dayVersion, kSimulationVersion);
        r.status = 503;
        r.body = "today's challenge is played on simulation " + std::to_string(dayVersion) + ", this server's is " +
                 std::to_string(kSimulationVersion) + ": tickets again in " + std::to_string(untilNext) + " s\n";
        r.retryAfter = untilNext;
        return r;
    }
    QuotaStatus quota =
        m_store.TakeTicketQuota(day, mac, address, m_runs.ticketsPerDevice, m_runs.ticketsPerAddress);
    if (quota == QuotaStatus::Failed) {
        r.status = 503;
        r.body = "store unavailable\n";
        return r;
    }
    if (quota != QuotaStatus::Taken) {
        // Taken and Failed are dealt with above, so any status other than DeviceFull is reported
        // as the address limit.
        const bool device = quota == QuotaStatus::DeviceFull;
        r.status = 429;
        r.body = "no more tickets today (" +
                 std::to_string(device ? m_runs.ticketsPerDevice : m_runs.ticketsPerAddress) + " a day per " +
                 (device ? "device" : "address") + "): the next day starts in " + std::to_string(untilNext) +
                 " s\n";
        r.retryAfter = untilNext;
        return r;
    }
    std::string token;
    RunTicket t = m_runs.signer->Issue(mac, now, m_runs.ticketSeconds, TermsFor(day, m_runs.frameLimit), token);
    // An empty token is how a failed Issue shows; t must not be used then.
    if (token.empty()) {
        r.status = 503;
        r.body = "no ticket now\n";
        return r;
    }
    // "expires" is a length in seconds from now, while "next" is a point in time. The record goes
    // out as the hex of its raw bytes, the same bytes HandleRun gives the verifier, so changing
    // that struct's layout changes what both receive.
    r.body = "ticket " + token + "\nseed " + std::to_string(t.seed) + "\nexpires " +
             std::to_string(m_runs.ticketSeconds) + "\nday " + std::to_string(day) + "\nframes " +
             std::to_string(t.terms.frameLimit) + "\nsimulation " + std::to_string(t.terms.simulation) +
             "\nnext " + std::to_string(DayStart(day + 1)) + "\nrecord " +
             HexText(&t.terms.record, sizeof t.terms.record) + "\n";
    return r;
}

HandlerResult RankServer::HandleDaily(std::string_view query) {
    HandlerResult r;
    std::string mac;
    if (!AdmitDevice(query, mac, r)) return r;
    // The clock is read once, so the day number and both lists agree even when midnight passes
    // during the request.
    const int32_t day = UtcDay(Now());
    std::vector<RankEntry> today, yesterday;
    // Both lists must be read: if either fails, the answer is a 503 and not half a result.
    if (!m_store.ListDaily(day, mac, kListTop, today) || !m_store.ListDaily(day - 1, mac, kListTop, yesterday)) {
        r.status = 503;
        r.body = "store unavailable\n";
        return r;
    }
    r.body = FormatDailyLists(day, today, yesterday);
    return r;
}

// The single way out for a run turned down on its merits: it counts, logs and builds the answer
// together. The body reads "refused: key: description (detail)", with the brackets left out when
// there is no detail.
HandlerResult RankServer::Refuse(RunRefusal why, const std::string& mac, const std::string& detail) {
    // Indexed by the enum's value, so m_nRefused needs a slot for each RunRefusal, a newly added
    // one included.
    uint64_t n = ++m_nRefused[static_cast<int>(why)];
    // The device and the reason; never the ticket, which is as good as a key until it expires.
    eng::Log("squadline-rank: run of %s refused: %s%s%s (%llu so far)", mac.empty() ? "?" : mac.c_str(),
             DescribeRefusal(why), detail.empty() ? "" : ": ", detail.c_str(), static_cast<unsigned long long>(n));
    HandlerResult r;
    r.status = why == RunRefusal::OverSize ? 413 : 422;
    r.body = std::string("refused: ") + RefusalKey(why) + ": " + DescribeRefusal(why) +
             (detail.empty() ? "" : " (" + detail + ")") + "\n";
    return r;
}

// Used before the query is parsed, so no device is known and the log shows "?" in its place.
HandlerResult RankServer::RefuseOversized(size_t bytes) {
    return Refuse(RunRefusal::OverSize, "",
                  std::to_string(bytes) + " bytes, the limit is " + std::to_string(m_runs.maxReplayBytes));
}

// Checks run from those that cost the player nothing to those that do. Up to the verifier's
// Reserve the ticket is unspent and the run can be sent again; once ClaimTicket succeeds, it is
// spent whatever the outcome. A new check that a player could satisfy by retrying therefore
// belongs before the claim.
HandlerResult RankServer::HandleRun(std::string_view query, const std::string& replay) {
    auto t0 = std::chrono::steady_clock::now();
    HandlerResult r;
    RunRequest req;
    std::string error;
    if (!ParseRunRequest(query, m_words, req, error)) {
        r.status = 400;
        r.body = "bad request: " + error + "\n";
    } else if (!m_runs.signer) {
        r.status = 404;
        r.body = "this server takes no runs\n";
    } else if (!m_limiter.Allow(req.mac)) {
        r.status = 429;
        r.body = "too many requests\n";
    } else if (replay.size() > m_runs.maxReplayBytes) {
        // The same limit Route gives the HTTP server, kept here for a replay handed in directly.
        r = Refuse(RunRefusal::OverSize, req.mac,
                   std::to_string(replay.size()) + " bytes, the limit is " + std::to_string(m_runs.maxReplayBytes));
    } else {
        RunTicket ticket;
        // Read before verification and not again, so the time spent waiting for the verifier does
        // not count as time to play the run.
        const int64_t now = Now();
        TicketSigner::Check check = m_runs.signer->Open(req.ticket, req.mac, now, ticket);
        if (check == TicketSigner::Check::Expired) {
            r = Refuse(RunRefusal::ExpiredTicket, req.mac, "");
        } else if (check != TicketSigner::Check::Ok) {
            r = Refuse(RunRefusal::BadTicket, req.mac, TicketSigner::Describe(check));
        } else if (ticket.terms.simulation != kSimulationVersion) {
            // A ticket from before a deploy that changed the simulation: its day's
            // runs can no longer be played here.
            r = Refuse(RunRefusal::OtherVersion, req.mac,
                       "the ticket's day is played on simulation " + std::to_string(ticket.terms.simulation) +
                           ", this server's is " + std::to_string(kSimulationVersion));
        } else if (req.frames >= 0 && (now - ticket.issued) * 60 < req.frames) {
            // Early by the game's own count: the ticket stays good for when the
            // run could have been played.
            const int64_t wait = std::max<int64_t>(1, (req.frames + 59) / 60 - (now - ticket.issued));
            r.status = 425;
            r.body = "too soon: the run takes " + std::to_string(req.frames / 60) + " s to play; send it again in " +
                     std::to_string(wait) + " s\n";
            r.retryAfter = wait;
        } else if (NameStatus name = m_store.MayUseName(req.mac, req.name); name != NameStatus::Usable) {
            // Before the ticket is spent: the game may send the run again under another name.
            r.status = name == NameStatus::Taken ? 409 : 503;
            // The name can still be taken while the run is being verified, which is why the result
            // of SubmitDaily is checked for it again.
            r.body = name == NameStatus::Taken ? "name taken\n" : "store unavailable\n";
        } else if (!m_runs.verifier) {
            r.status = 503;
            r.body = "no verifier\n";
        } else if (!m_runs.verifier->Reserve()) {
            // Full: the ticket stays good, so the game may send the run again later.
            r.status = 429;
            r.body = "verifier busy\n";
        } else {
            // Claimed before the replay is played, so of two uploads with the same ticket one gets
            // ClaimStatus::Used and is not verified. It follows Reserve so that a busy verifier
            // does not use the ticket up.
            ClaimStatus claim = m_store.ClaimTicket(ticket.IdText(), ticket.expires, now);
            if (claim != ClaimStatus::Claimed) {
                // Verify is not reached on this path, so the reserved place has to be given back
                // here or it would stay taken.
                m_runs.verifier->Unreserve();
                if (claim == ClaimStatus::Used) {
                    r = Refuse(RunRefusal::ReusedTicket, req.mac, "");
                } else {
                    r.status = 503;
                    r.body = "store unavailable\n";
                }
            } else {
                RunJob job;
                job.replay = replay;
                // Seed, record and frame limit come from the opened ticket and not from the
                // request, so the run is judged on the terms it was issued with. The score is the
                // one value here that the game merely claims.
                job.seed = ticket.seed;
                job.claimedScore = req.score;
                job.record.assign(reinterpret_cast<const char*>(&ticket.terms.record), sizeof ticket.terms.record);
                job.frameLimit = ticket.terms.frameLimit;
                RunOutcome out = m_runs.verifier->Verify(job);
                // Played at most at the speed of the game: a run cannot arrive
                // sooner after its ticket than its frames take at 60 a second.
                if (out.verified && (now - ticket.issued) * 60 < static_cast<int64_t>(out.frames)) {
                    // With 6000 verified frames, 100 s of play, a run arriving after 99 s has 99 *
                    // 60 = 5940 and is refused; after 100 s it passes. Clearing verified sends it
                    // down the refusal path below.
                    out.verified = false;
                    out.refusal = RunRefusal::TooSoon;
                    out.detail = std::to_string(out.frames) + " frames (" + std::to_string(out.frames / 60) +
                                 " s) arrived " + std::to_string(now - ticket.issued) + " s after the ticket";
                }
                // Tested before verified: here the verifier itself broke down, which says nothing
                // about the run, so it is logged as an error and not counted as a refusal.
                if (out.failed) {
                    eng::LogError("squadline-rank: the verifier failed on a run of %s: %s", req.mac.c_str(),
                                  out.detail.c_str());
                    r.status = 503;
                    r.body = "verifier unavailable\n";
                } else if (!out.verified) {
                    r = Refuse(out.refusal, req.mac, out.detail);
                } else {
                    // Stores the score the verifier found, not the claimed one, under the ticket's
                    // day. A run begun before midnight and sent after it still counts for the day
                    // it was issued for.
                    SubmitStatus st = m_store.SubmitDaily(ticket.terms.day, req.mac, req.name, req.face, out.score,
                                                          req.autoplayed);
                    if (st == SubmitStatus::NameTaken) {
                        r.status = 409;
                        r.body = "name taken\n";
                    } else if (st == SubmitStatus::Failed) {
                        r.status = 503;
                        r.body = "store unavailable\n";
                    } else {
                        // Counted once the store has accepted the score, so a verified run that
                        // lost its name or met a failing store is not included.
                        uint64_t n = ++m_nVerified;
                        eng::Log("squadline-rank: run of %s verified for day %d: score %d over %u frames in %.2f s%s "
                                 "(%llu so far)",
                                 req.mac.c_str(), ticket.terms.day, out.score, out.frames, out.cpuSeconds,
                                 req.autoplayed ? ", the built-in player's" : "", static_cast<unsigned long long>(n));
                        r.body = "verified " + std::to_string(out.score) +
                                 (req.autoplayed ? " (the built-in player's: kept, not listed)\n" : "\n");
                    }
                }
            }
        }
    }
    auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    // Includes the wait for the verifier, so runs raise the mean far more than lists do.
    m_nHandleNanos += static_cast<uint64_t>(ns);
    m_nRequests += 1;
    return r;
}

// Call it before Start or Run: the limiter is replaced without a lock while Serve may be using it,
// and Bind copies the other settings into the server's options, where later changes do not reach.
void RankServer::SetFront(const FrontSettings& front) {
    m_front = front;
    m_addressLimiter = std::make_unique<RateLimiter>(front.addressRatePerMinute);
}

// All zero before the first successful Bind. Stop keeps m_http, so the counts can still be read
// afterwards.
HttpCounts RankServer::Counts() const {
    return m_http ? m_http->Counts() : HttpCounts{};
}

HttpRoute RankServer::Route(const HttpRequest& head) {
    HttpRoute route;
    if (head.Path() == "/run") {
        // A run waits for a verifier: it must not hold a thread the lists need.
        route.lane = HttpRoute::Lane::Long;
        // Without a signer HandleRun refuses each run, so there is no reason to take in a body of
        // replay size.
        route.maxBody = m_runs.signer ? m_runs.maxReplayBytes : kMaxPlainBody;
    } else {
        route.maxBody = kMaxPlainBody;
        // A list from a store that keeps it in memory waits on nothing: the loop answers.
        if (IsListRequest(head) && m_store.ListsFromMemory()) route.lane = HttpRoute::Lane::Loop;
    }
    return route;
}

// Stands in for Serve when the body is over Route's limit, so no handler runs and neither rate
// limiter is asked.
HttpResponse RankServer::TooLarge(const HttpRequest& head, size_t bytes) {
    HttpResponse res;
    HandlerResult r;
    if (head.Path() == "/run" && m_runs.signer) {
        r = RefuseOversized(bytes);
    } else {
        r.status = 413;
        r.body = "body too large: " + std::to_string(bytes) + " bytes\n";
    }
    res.status = r.status;
    res.body = std::move(r.body);
    res.contentType = std::move(r.contentType);
    // The connection cannot be reused: what is left of an unread body would be taken for the next
    // request.
    res.close = true;
    return res;
}

HttpResponse RankServer::Serve(const HttpRequest& req) {
    std::string_view path = req.Path();
    HttpResponse res;
    const bool isRun = path == "/run";
    if (isRun || path == "/varkoth" || path == "/ticket" || path == "/daily") {
        const bool get = req.method == "GET" || req.method == "HEAD";
        // /run takes POST alone, the other three GET or HEAD. A wrong method is answered before
        // the address limiter, so it uses up none of the allowance.
        if (isRun ? req.method != "POST" : !get) {
            res.status = 405;
            res.body = "method not allowed\n";
            res.headers.emplace_back("Allow", isRun ? "POST" : "GET, HEAD");
            return res;
        }
        HandlerResult r;
        // Comes before the handlers and their limit per device, so an address that keeps changing
        // its mac still meets one limit. Static files below do not pass through it.
        if (!m_addressLimiter->Allow(req.client)) {
            r.status = 429;
            r.body = "too many requests from your address\n";
        } else if (isRun) {
            r = HandleRun(req.Query(), req.body);
        } else if (path == "/ticket") {
            r = HandleTicket(req.Query(), req.client);
        } else if (path == "/daily") {
            r = HandleDaily(req.Query());
        } else {
            r = Handle(req.Query());
        }
        res.status = r.status;
        res.body = std::move(r.body);
        res.contentType = std::move(r.contentType);
        // 429 and 425 carry the header whatever the value; other answers do when a handler set
        // more than a second, as the 503 for a day on another simulation does.
        if (r.status == 429 || r.status == 425 || r.retryAfter > 1)
            res.headers.emplace_back("Retry-After", std::to_string(r.retryAfter));
        return res;
    }
    // Reached for other paths only, so a file in the web directory named like one of the four
    // routes is never served in its place.
    if (m_static) return m_static->Serve(req);
    res.status = 404;
    res.body = "not found\n";
    return res;
}

bool RankServer::Bind(const std::string& host, int port, int threads) {
    // The old server has to be stopped first, since its threads may still be using the m_static
    // and m_http replaced below.
    Stop();
    m_static.reset();
    if (!m_front.webDir.empty()) {
        m_static = std::make_unique<StaticFiles>();
        if (!m_static->Open(m_front.webDir)) return false;
    }
    HttpServerOptions o;
    o.host = host;
    o.port = port;
    o.loops = m_front.loops;
    // Zero or a negative count means the default of 16. The long lane gets at least one thread, or
    // runs would have none to wait on.
    o.threads = threads > 0 ? threads : 16;
    o.longThreads = std::max(1, m_runs.threads);
    o.limits = m_front.limits;
    o.trustedProxies = m_front.trustedProxies;
    o.tlsCert = m_front.tlsCert;
    o.tlsKey = m_front.tlsKey;
    m_http = std::make_unique<HttpServer>(*this);
    m_nPort = 0;
    if (!m_http->Bind(o)) {
        // Dropped on failure, so Stop and Counts do not deal with a server that never bound.
        m_http.reset();
        return false;
    }
    m_nPort = m_http->Port();
    return true;
}

bool RankServer::Start(const std::string& host, int port, int threads) {
    if (!Bind(host, port, threads)) return false;
    // The thread uses this object, which must therefore stay in place until Stop has joined it;
    // the destructor sees to that.
    m_thread = std::thread([this] { m_http->Run(); });
    return true;
}

// Serves on the calling thread and returns after the server's loop ends, so Stop has to come from
// elsewhere. A false return means nothing was served.
bool RankServer::Run(const std::string& host, int port, int threads) {
    if (!Bind(host, port, threads)) return false;
    m_http->Run();
    return true;
}

// The loop is told to end before the join, which would otherwise wait for ever. After Run, or on a
// second call, there is no thread to join and that step is skipped.
void RankServer::Stop() {
    if (!m_http) return;
    m_http->Stop();
    if (m_thread.joinable()) m_thread.join();
}

} // namespace rank
