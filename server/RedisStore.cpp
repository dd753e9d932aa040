/*
 * Keeps rankings, name claims, ticket claims and quotas in Redis. Rules that touch several values
 * run as Lua scripts, which Redis executes atomically; plain commands serve the ticket claim, the
 * name check and the day's simulation version. Open has to succeed first: it sets the address and
 * loads the scripts, whose hashes later calls send. An operation then borrows a connection with
 * Acquire, sends through Eval or Command, turns the reply into a status or entries, and gives the
 * connection back with Release. The idle connections are shared under m_mutex, while a borrowed
 * one belongs to a single call.
 */
#include "RedisStore.h"

#include "DailyChallenge.h"
#include "ServerOptions.h"
#include "engine/base/Log.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace rank {

namespace {
// One hash slot for every key ({squadline}), so a cluster keeps them together.
//   rank     sorted set: member = 15-digit order + ":" + mac, score = -best,
//            so ZRANGE gives higher scores first and equal scores by order.
//   names    hash: name -> the mac that first used it
//   devices  hash: mac -> "id,face,best,order,name" (flat, so a list reads it
//            without decoding; records written as JSON {id, face, score,
//            member, name} by earlier servers are still read, and rewritten
//            flat on the device's next upload)
//   counters hash: seq (submission order), uid (user numbers)
//   tickets  keys {squadline}:ticket:ID, set once, expiring with the ticket
//   simulation hash: day -> the simulation version it is played on
// Each day of the daily challenge, expiring a week after it ends:
//   daily:D        sorted set like rank, of the day's listed runs
//   daily:D:runs   hash: mac -> "face,best,order,name" of the listed runs,
//                  "auto:" + mac -> the same of the built-in player's
//   quota:D        hash: "d:" + mac and "a:" + address -> tickets issued
// (vrank and vbest, the verified lists of earlier servers, are left alone.)
const char* const kKeys[] = {"{squadline}:rank", "{squadline}:names", "{squadline}:devices",
                             "{squadline}:counters"};
// One hash serves all days and is given no expiry here, unlike the daily keys, so a day's recorded
// version does not lapse with its lists.
constexpr const char* kSimulationKey = "{squadline}:simulation";
// Daily keys live a week past their day, so yesterday's list is always there.
constexpr int64_t kDailyKeep = 8 * 24 * 3600;

// Names the sorted set of a day's listed runs; callers append ":runs" for the hash with their
// records. Day 20000 gives {squadline}:daily:20000.
std::string DailyKey(int32_t day) {
    return "{squadline}:daily:" + std::to_string(day);
}

// Shared by both scripts: a device record as id, face, best, order.
#define SQUADLINE_READ_DEVICE                                                                                \
    "local function device(raw)\n"                                                                           \
    "  if string.byte(raw, 1) == 123 then\n"                                                                 \
    "    local d = cjson.decode(raw)\n"                                                                      \
    "    return d.id, d.face, d.score, tonumber(string.sub(d.member, 1, 15)), d.name\n"                      \
    "  end\n"                                                                                                \
    "  local id, face, best, seq, name = string.match(raw, '^(%d+),(%d+),(%d+),(%d+),(.*)$')\n"              \
    "  if not id then return redis.error_reply('bad device record') end\n"                                   \
    "  return tonumber(id), tonumber(face), tonumber(best), tonumber(seq), name\n"                           \
    "end\n"

// Shared by the list scripts: `add` the top's entries in order with their
// records from `hash`; true when the caller (ARGV[1]) is among them.
#define SQUADLINE_LIST_TOP                                                                                   \
    "local function listTop(top, hash, add)\n"                                                               \
    "  if #top == 0 then return false end\n"                                                                 \
    "  local macs, own = {}, false\n"                                                                        \
    "  for i, m in ipairs(top) do\n"                                                                         \
    "    macs[i] = string.sub(m, 17)\n"                                                                      \
    "    if macs[i] == ARGV[1] then own = true end\n"                                                        \
    "  end\n"                                                                                                \
    "  local raws = redis.call('HMGET', hash, unpack(macs))\n"                                               \
    "  for i, mac in ipairs(macs) do add(i, mac, raws[i]) end\n"                                             \
    "  return own\n"                                                                                         \
    "end\n"

// KEYS follow kKeys: rank, names, devices, counters. Order numbers are padded to 15 digits because
// Redis sorts members of equal score as text. A first score of 500 with order 7 is stored as
// 000000000000007:mac with score -500. A later 450 leaves that member alone and rewrites just the
// record's name and face. A later 600 removes it, and the nil seq makes the script draw a new
// order number and add a new member. A taken name returns 0 before anything is written.
const std::string kSubmitScript = SQUADLINE_READ_DEVICE R"lua(
local mac, name, face, score = ARGV[1], ARGV[2], tonumber(ARGV[3]), tonumber(ARGV[4])
local owner = redis.call('HGET', KEYS[2], name)
if owner and owner ~= mac then return 0 end
local raw = redis.call('HGET', KEYS[3], mac)
local id, best, seq
if raw then
  local oldFace
  id, oldFace, best, seq = device(raw)
  if type(id) == 'table' then return id end
  if score > best then
    redis.call('ZREM', KEYS[1], string.format('%015d:', seq) .. mac)
    best, seq = score, nil
  end
else
  id, best = redis.call('HINCRBY', KEYS[4], 'uid', 1), score
end
if not owner then redis.call('HSET', KEYS[2], name, mac) end
if not seq then
  seq = redis.call('HINCRBY', KEYS[4], 'seq', 1)
  redis.call('ZADD', KEYS[1], -best, string.format('%015d:', seq) .. mac)
end
redis.call('HSET', KEYS[3], mac, string.format('%d,%d,%d,%d,', id, face, best, seq) .. name)
return 1
)lua";

// Flat reply: for each entry position, mac and its record; Redis does no more
// than look them up, the server reads them.
const std::string kListScript = SQUADLINE_READ_DEVICE SQUADLINE_LIST_TOP R"lua(
local top = redis.call('ZRANGE', KEYS[1], 0, tonumber(ARGV[2]) - 1)
local out = {}
local function add(pos, mac, raw)
  if not raw then return end
  if string.byte(raw, 1) == 123 then
    local id, face, best, seq, name = device(raw)
    raw = string.format('%d,%d,%d,%d,', id, face, best, seq) .. name
  end
  out[#out + 1] = tostring(pos)
  out[#out + 1] = mac
  out[#out + 1] = raw
end
if not listTop(top, KEYS[3], add) then
  local raw = redis.call('HGET', KEYS[3], ARGV[1])
  if raw then
    local id, face, best, seq = device(raw)
    if type(id) == 'table' then return id end
    local r = redis.call('ZRANK', KEYS[1], string.format('%015d:', seq) .. ARGV[1])
    if r then add(r + 1, ARGV[1], raw) end
  end
end
return out
)lua";

// A daily run: KEYS names, counters, daily:D, daily:D:runs; ARGV mac, name,
// face, score, auto ("1": the built-in player's), the keys' expiry (seconds
// since the epoch).
const std::string kDailySubmitScript = R"lua(
local mac, name, face, score = ARGV[1], ARGV[2], tonumber(ARGV[3]), tonumber(ARGV[4])
local owner = redis.call('HGET', KEYS[1], name)
if owner and owner ~= mac then return 0 end
if not owner then redis.call('HSET', KEYS[1], name, mac) end
local field = mac
if ARGV[5] == '1' then field = 'auto:' .. mac end
local raw = redis.call('HGET', KEYS[4], field)
local best, seq = -1, nil
if raw then
  local b, q = string.match(raw, '^%d+,(%d+),(%d+),')
  best, seq = tonumber(b), tonumber(q)
end
if score > best then
  if seq and ARGV[5] ~= '1' then redis.call('ZREM', KEYS[3], string.format('%015d:', seq) .. mac) end
  best, seq = score, redis.call('HINCRBY', KEYS[2], 'seq', 1)
  if ARGV[5] ~= '1' then redis.call('ZADD', KEYS[3], -best, string.format('%015d:', seq) .. mac) end
end
redis.call('HSET', KEYS[4], field, string.format('%d,%d,%d,', face, best, seq) .. name)
redis.call('EXPIREAT', KEYS[3], ARGV[6])
redis.call('EXPIREAT', KEYS[4], ARGV[6])
return 1
)lua";

// A day's list: KEYS daily:D, daily:D:runs; ARGV mac, top. Flat reply as the
// list script's.
const std::string kDailyListScript = SQUADLINE_LIST_TOP R"lua(
local top = redis.call('ZRANGE', KEYS[1], 0, tonumber(ARGV[2]) - 1)
local out = {}
local function add(pos, mac, raw)
  if not raw then return end
  out[#out + 1] = tostring(pos)
  out[#out + 1] = mac
  out[#out + 1] = '0,' .. raw
end
if not listTop(top, KEYS[2], add) then
  local raw = redis.call('HGET', KEYS[2], ARGV[1])
  if raw then
    local seq = string.match(raw, '^%d+,%d+,(%d+),')
    local r = redis.call('ZRANK', KEYS[1], string.format('%015d:', tonumber(seq)) .. ARGV[1])
    if r then add(r + 1, ARGV[1], raw) end
  end
end
return out
)lua";

// Tickets of a day: KEYS quota:D; ARGV device field, address field, their
// bounds (0: none), the key's expiry. 1 counted, 2 the device is full, 3 the
// address is.
const std::string kQuotaScript = R"lua(
local bounds = {tonumber(ARGV[3]), tonumber(ARGV[4])}
for i = 1, 2 do
  local n = tonumber(redis.call('HGET', KEYS[1], ARGV[i]) or '0')
  if bounds[i] > 0 and n >= bounds[i] then return i + 1 end
end
redis.call('HINCRBY', KEYS[1], ARGV[1], 1)
redis.call('HINCRBY', KEYS[1], ARGV[2], 1)
redis.call('EXPIREAT', KEYS[1], ARGV[5])
return 1
)lua";

#undef SQUADLINE_READ_DEVICE
#undef SQUADLINE_LIST_TOP

// "id,face,best,order,name" into the entry; false when it is not that.
bool ReadDevice(const char* p, size_t n, RankEntry& e) {
    // The name is whatever follows the fourth comma, so it may hold commas itself:
    // "12,3,4500,7,Ann,B" gives user 12, face 3, score 4500 and name "Ann,B". The order field has
    // to be present but is not handed on. The entry is written only after the checks have passed.
    const char* end = p + n;
    long long v[4];
    for (long long& x : v) {
        const char* at = p;
        x = 0;
        // Eighteen digits always fit a long long. A nineteenth ends the loop and is then found
        // where the comma should be, so the record is refused instead of overflowing.
        while (p < end && *p >= '0' && *p <= '9' && p - at < 18)
            x = x * 10 + (*p++ - '0');
        if (p == at || p == end || *p != ',') return false;
        ++p;
    }
    if (v[0] > INT32_MAX || v[1] > INT32_MAX || v[2] > INT32_MAX) return false;
    e.userId = static_cast<int>(v[0]);
    e.face = static_cast<int>(v[1]);
    e.score = static_cast<int>(v[2]);
    e.userName.assign(p, static_cast<size_t>(end - p));
    return true;
}

// Positions come as strings because the list scripts pass them through tostring. A number too long
// for strtoll is clamped to the long long limits, which the range check then refuses.
bool ToInt(const redisReply* r, int& out) {
    if (!r || r->type != REDIS_REPLY_STRING) return false;
    char* end = nullptr;
    long long v = std::strtoll(r->str, &end, 10);
    if (end == r->str || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}
} // namespace

// Frees the idle connections alone; one still borrowed is not in the list, so calls have to be
// finished before the store is destroyed.
RedisStore::~RedisStore() {
    for (redisContext* c : m_idle)
        redisFree(c);
}

// Returns a connection the caller owns, or null after logging why.
redisContext* RedisStore::Connect() {
    timeval tv{2, 0};
    redisContext* c = redisConnectWithTimeout(m_host.c_str(), m_nPort, tv);
    // hiredis reports a failed connect through err on a context that still has to be freed; a null
    // context means that it could not be allocated.
    if (!c || c->err) {
        eng::LogError("rank store: cannot reach Redis at %s:%d: %s", m_host.c_str(), m_nPort,
                      c ? c->errstr : "out of memory");
        if (c) redisFree(c);
        return nullptr;
    }
    // The connect timeout does not cover later commands. This puts the same two seconds on socket
    // reads and writes, so a stalled Redis ends in a null reply and not in a thread that waits
    // forever.
    redisSetTimeout(c, tv);
    return c;
}

// Writes the address and the script hashes without a lock, so it has to finish before other
// threads use the store.
bool RedisStore::Open(const std::string& hostPort) {
    if (!SplitHostPort(hostPort, m_host, m_nPort)) {
        eng::LogError("rank store: Redis address %s is not HOST:PORT", hostPort.c_str());
        return false;
    }
    redisContext* c = Connect();
    if (!c) return false;
    bool ok = true;
    // Pairs each script with the member that receives its hash. A refusal does not end the loop,
    // so one start-up logs every script that Redis turns down.
    for (auto [script, sha] :
         {std::pair{&kSubmitScript, &m_submitSha}, std::pair{&kListScript, &m_listSha},
          std::pair{&kDailySubmitScript, &m_dailySubmitSha}, std::pair{&kDailyListScript, &m_dailyListSha},
          std::pair{&kQuotaScript, &m_quotaSha}}) {
        auto* r = static_cast<redisReply*>(redisCommand(c, "SCRIPT LOAD %b", script->data(), script->size()));
        if (!r || r->type != REDIS_REPLY_STRING) {
            // An error reply carries its own text; with no reply at all the reason is in the
            // context.
            eng::LogError("rank store: Redis refused the scripts: %s", r && r->str ? r->str : c->errstr);
            ok = false;
        } else {
            *sha = r->str;
        }
        freeReplyObject(r);
    }
    Release(c, ok);
    return ok;
}

std::string RedisStore::Describe() const {
    return "Redis " + m_host + ":" + std::to_string(m_nPort);
}

// Lends out the connection returned last, or opens a new one when none is idle, so the pool grows
// to as many as were in use at once. The caller must hand it to Release.
redisContext* RedisStore::Acquire() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_idle.empty()) {
            redisContext* c = m_idle.back();
            m_idle.pop_back();
            return c;
        }
    }
    // Connecting happens after the lock is released, so a slow connect does not hold up threads
    // that could take or return an idle connection.
    return Connect();
}

// Takes back a connection from Acquire; the caller must not use it afterwards.
void RedisStore::Release(redisContext* c, bool healthy) {
    if (!c) return;
    // A hiredis context with err set cannot be used again, so it is closed here and a later
    // Acquire connects afresh.
    if (!healthy || c->err) {
        redisFree(c);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_idle.push_back(c);
}

// Runs a script by its hash and returns a reply the caller must free, or null once the failure is
// logged. Script errors also come back as null, so callers see only usable replies.
redisReply* RedisStore::Eval(redisContext* c, const std::string& script, const std::string& sha,
                             const std::vector<std::string>& keys, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    // Only pointers and lengths are stored, so numKeys, keys and args must stay unchanged until
    // the last send. Explicit lengths let names contain spaces or zero bytes without being split
    // or cut.
    auto push = [&](const char* p, size_t n) {
        argv.push_back(p);
        lens.push_back(n);
    };
    std::string numKeys = std::to_string(keys.size());
    push("EVALSHA", 7);
    push(sha.data(), sha.size());
    push(numKeys.data(), numKeys.size());
    for (const std::string& k : keys)
        push(k.data(), k.size());
    for (const std::string& a : args)
        push(a.data(), a.size());
    auto t0 = std::chrono::steady_clock::now();
    auto* r = static_cast<redisReply*>(
        redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()));
    // NOSCRIPT means that nothing ran, so sending again cannot count a score or ticket twice.
    if (r && r->type == REDIS_REPLY_ERROR && std::strncmp(r->str, "NOSCRIPT", 8) == 0) {
        // A restarted or failed-over Redis has lost the cached script.
        freeReplyObject(r);
        // EVAL takes the same arguments with the source in place of the hash, so two slots change
        // and the rest is reused. Redis caches the source as it runs it, and the next EVALSHA
        // finds it again.
        argv[0] = "EVAL";
        lens[0] = 4;
        argv[1] = script.data();
        lens[1] = script.size();
        r = static_cast<redisReply*>(
            redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()));
    }
    m_nRoundTripNanos += static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count());
    if (!r) {
        eng::LogError("rank store: Redis %s:%d: %s", m_host.c_str(), m_nPort, c->errstr);
    } else if (r->type == REDIS_REPLY_ERROR) {
        eng::LogError("rank store: Redis script failed: %s", r->str);
        freeReplyObject(r);
        r = nullptr;
    }
    return r;
}

// For the two submit scripts, which answer 1 when stored and 0 when another device holds the name.
// A missing reply, a script error or another reply type stays Failed.
SubmitStatus RedisStore::Run(const std::string& script, const std::string& sha, const std::vector<std::string>& keys,
                             const std::vector<std::string>& args) {
    redisContext* c = Acquire();
    if (!c) return SubmitStatus::Failed;
    redisReply* r = Eval(c, script, sha, keys, args);
    SubmitStatus st = SubmitStatus::Failed;
    if (r && r->type == REDIS_REPLY_INTEGER)
        st = r->integer == 1 ? SubmitStatus::Stored : SubmitStatus::NameTaken;
    // Eval gives null for script errors too, so the connection is closed in that case as well as
    // after a transport failure.
    Release(c, r != nullptr);
    freeReplyObject(r);
    return st;
}

SubmitStatus RedisStore::Submit(const std::string& mac, const std::string& name, int face, int score) {
    return Run(kSubmitScript, m_submitSha, {std::begin(kKeys), std::end(kKeys)},
               {mac, name, std::to_string(face), std::to_string(score)});
}

// Reads the flat reply of either list script: position, mac and record for each entry. The result
// is all or nothing, as one malformed entry empties the list and returns false.
bool RedisStore::ReadList(const std::string& script, const std::string& sha, const std::vector<std::string>& keys,
                          const std::vector<std::string>& args, std::vector<RankEntry>& out) {
    out.clear();
    redisContext* c = Acquire();
    if (!c) return false;
    redisReply* r = Eval(c, script, sha, keys, args);
    // An empty ranking is a valid answer: zero elements pass the check and leave the list empty
    // with true.
    bool ok = r && r->type == REDIS_REPLY_ARRAY && r->elements % 3 == 0;
    for (size_t i = 0; ok && i < r->elements; i += 3) {
        RankEntry e;
        redisReply** f = r->element + i;
        ok = ToInt(f[0], e.num) && f[1]->type == REDIS_REPLY_STRING && f[2]->type == REDIS_REPLY_STRING &&
             ReadDevice(f[2]->str, f[2]->len, e);
        if (!ok) break;
        e.mac.assign(f[1]->str, f[1]->len);
        out.push_back(std::move(e));
    }
    if (r && !ok) eng::LogError("rank store: Redis list reply has an unexpected shape");
    Release(c, r != nullptr);
    freeReplyObject(r);
    if (!ok) out.clear();
    return ok;
}

// The script reads ranks 0 to top - 1, so 20 covers 0 to 19. `top` must be at least 1, since 0
// would give the end index -1, which Redis takes as the whole set. A caller outside the top is
// looked up by ZRANK and appended: rank 57 becomes position 58. Older JSON records are flattened
// in the script, so ReadDevice meets one format.
bool RedisStore::List(const std::string& mac, int top, std::vector<RankEntry>& out) {
    return ReadList(kListScript, m_listSha, {std::begin(kKeys), std::end(kKeys)}, {mac, std::to_string(top)}, out);
}

// The script starts from a best of -1, so a first run scoring 0 still counts. After a best of 300,
// a run of 250 updates name and face but keeps 300 and its order. An autoplayed run goes under
// "auto:" plus the mac and is not added to the sorted set, which keeps it out of ListDaily.
SubmitStatus RedisStore::SubmitDaily(int32_t day, const std::string& mac, const std::string& name, int face,
                                     int score, bool autoplayed) {
    const std::string key = DailyKey(day);
    // The expiry is a fixed moment counted from the day's end, so setting it again with each
    // upload does not lengthen the keys' life.
    return Run(kDailySubmitScript, m_dailySubmitSha, {kKeys[1], kKeys[3], key, key + ":runs"},
               {mac, name, std::to_string(face), std::to_string(score), autoplayed ? "1" : "0",
                std::to_string(DayStart(day + 1) + kDailyKeep)});
}

// Daily records have no user number. The script puts "0," in front, so "3,900,12,Ann" becomes
// "0,3,900,12,Ann" and ReadDevice can read it. The caller's own place is looked up under the bare
// mac, so a device with only autoplayed runs gets no entry of its own.
bool RedisStore::ListDaily(int32_t day, const std::string& mac, int top, std::vector<RankEntry>& out) {
    const std::string key = DailyKey(day);
    return ReadList(kDailyListScript, m_dailyListSha, {key, key + ":runs"}, {mac, std::to_string(top)}, out);
}

// The script checks both bounds before it raises either count, so a refused ticket uses up
// nothing. With 30 per device, the thirtieth request sees 29 and passes, and the thirty-first sees
// 30 and is refused. The "d:" and "a:" prefixes keep devices and addresses apart within one hash.
QuotaStatus RedisStore::TakeTicketQuota(int32_t day, const std::string& mac, const std::string& address,
                                        int perDevice, int perAddress) {
    redisContext* c = Acquire();
    if (!c) return QuotaStatus::Failed;
    redisReply* r = Eval(c, kQuotaScript, m_quotaSha, {"{squadline}:quota:" + std::to_string(day)},
                         {"d:" + mac, "a:" + address, std::to_string(perDevice), std::to_string(perAddress),
                          std::to_string(DayStart(day + 2))});
    QuotaStatus st = QuotaStatus::Failed;
    if (r && r->type == REDIS_REPLY_INTEGER)
        st = r->integer == 1   ? QuotaStatus::Taken
             : r->integer == 2 ? QuotaStatus::DeviceFull
                               : QuotaStatus::AddressFull;
    Release(c, r != nullptr);
    freeReplyObject(r);
    return st;
}

// HSETNX writes only when the day has no version yet, and HGET then reads whichever was first. If
// 7 is recorded and a server asks with 8, it gets 7 back. The two steps need no script because the
// field is not changed once set.
bool RedisStore::DaySimulation(int32_t day, uint32_t version, uint32_t& dayVersion) {
    const std::string field = std::to_string(day);
    if (!Command({"HSETNX", kSimulationKey, field, std::to_string(version)}, [](const redisReply*) {}))
        return false;
    bool ok = false;
    Command({"HGET", kSimulationKey, field}, [&](const redisReply* r) {
        if (r->type != REDIS_REPLY_STRING) return;
        char* end = nullptr;
        unsigned long long v = std::strtoull(r->str, &end, 10);
        // Text without digits and values above 32 bits are refused. dayVersion is assigned even
        // then, so it means something only when the result is true.
        ok = end != r->str && v <= UINT32_MAX;
        dayVersion = static_cast<uint32_t>(v);
    });
    return ok;
}

// This looks without reserving: another device may take the name before the score is stored, so a
// submit can still answer NameTaken after Usable.
NameStatus RedisStore::MayUseName(const std::string& mac, const std::string& name) {
    NameStatus st = NameStatus::Failed;
    Command({"HGET", kKeys[1], name}, [&](const redisReply* r) {
        if (r->type == REDIS_REPLY_NIL)
            st = NameStatus::Usable;
        else if (r->type == REDIS_REPLY_STRING)
            st = std::string_view(r->str, r->len) == mac ? NameStatus::Usable : NameStatus::Taken;
    });
    return st;
}

// SET with NX tests and writes in one step, so of two simultaneous claims one gets OK and the
// other nil. If the reply is lost the result is Failed, even though Redis may have marked the
// ticket.
ClaimStatus RedisStore::ClaimTicket(const std::string& id, int64_t expires, int64_t now) {
    std::string key = "{squadline}:ticket:" + id;
    // Redis rejects an expiry of zero or less, hence the minimum of one second. Expiry 1000 at
    // time 940 gives 60, and at 1005 gives 1. An expired ticket is therefore not refused here;
    // that is for the caller to check.
    std::string ttl = std::to_string(std::max<int64_t>(1, expires - now));
    ClaimStatus st = ClaimStatus::Failed;
    Command({"SET", key, "1", "NX", "EX", ttl}, [&](const redisReply* r) {
        if (r->type == REDIS_REPLY_STATUS)
            st = ClaimStatus::Claimed;
        else if (r->type == REDIS_REPLY_NIL)
            st = ClaimStatus::Used;
    });
    return st;
}

// Sends one plain command and passes the reply to `read`, which must copy what it needs because
// the reply is freed on return. Without a reply `read` is not called, so callers preset their
// failure value. True means only that a reply came: Redis error replies reach `read` too, and it
// has to check the type.
bool RedisStore::Command(std::initializer_list<std::string_view> args,
                         const std::function<void(const redisReply*)>& read) {
    redisContext* c = Acquire();
    if (!c) return false;
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    for (std::string_view a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    auto* r = static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()));
    if (r)
        read(r);
    else
        eng::LogError("rank store: Redis %s:%d: %s", m_host.c_str(), m_nPort, c->errstr);
    Release(c, r != nullptr);
    freeReplyObject(r);
    return r != nullptr;
}

} // namespace rank
