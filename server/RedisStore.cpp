#include "RedisStore.h"

#include "ServerOptions.h"
#include "engine/base/Log.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <cstring>

namespace rank {

namespace {
// One hash slot for every key ({squadline}), so a cluster keeps them together.
//   rank     sorted set: member = 15-digit order + ":" + mac, score = -best,
//            so ZRANGE gives higher scores first and equal scores by order.
//   names    hash: name -> the mac that first used it
//   devices  hash: mac -> JSON {id, face, score, member, name}
//   counters hash: seq (submission order), uid (user numbers)
const char* const kKeys[] = {"{squadline}:rank", "{squadline}:names", "{squadline}:devices",
                             "{squadline}:counters"};

const std::string kSubmitScript = R"lua(
local mac, name, face, score = ARGV[1], ARGV[2], tonumber(ARGV[3]), tonumber(ARGV[4])
local owner = redis.call('HGET', KEYS[2], name)
if owner and owner ~= mac then return 0 end
if not owner then redis.call('HSET', KEYS[2], name, mac) end
local raw = redis.call('HGET', KEYS[3], mac)
local d
if raw then
  d = cjson.decode(raw)
  d.name = name
  d.face = face
  if score > d.score then
    redis.call('ZREM', KEYS[1], d.member)
    d = {id = d.id, face = face, name = name, score = score}
  end
else
  d = {id = redis.call('HINCRBY', KEYS[4], 'uid', 1), face = face, name = name, score = score}
end
if not d.member then
  local seq = redis.call('HINCRBY', KEYS[4], 'seq', 1)
  d.member = string.format('%015d:', seq) .. mac
  redis.call('ZADD', KEYS[1], -d.score, d.member)
end
redis.call('HSET', KEYS[3], mac, cjson.encode(d))
return 1
)lua";

// Flat reply: for each entry position, id, face, score, name, mac.
const std::string kListScript = R"lua(
local top = redis.call('ZRANGE', KEYS[1], 0, tonumber(ARGV[2]) - 1)
local out = {}
local own = false
local function add(pos, mac)
  local raw = redis.call('HGET', KEYS[3], mac)
  if not raw then return end
  local d = cjson.decode(raw)
  for _, v in ipairs({pos, d.id, d.face, d.score}) do out[#out + 1] = tostring(v) end
  out[#out + 1] = d.name
  out[#out + 1] = mac
end
for i, m in ipairs(top) do
  local mac = string.sub(m, 17)
  if mac == ARGV[1] then own = true end
  add(i, mac)
end
if not own then
  local raw = redis.call('HGET', KEYS[3], ARGV[1])
  if raw then
    local r = redis.call('ZRANK', KEYS[1], cjson.decode(raw).member)
    if r then add(r + 1, ARGV[1]) end
  end
end
return out
)lua";

bool ToInt(const redisReply* r, int& out) {
    if (!r || r->type != REDIS_REPLY_STRING) return false;
    char* end = nullptr;
    long long v = std::strtoll(r->str, &end, 10);
    if (end == r->str || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}
} // namespace

RedisStore::~RedisStore() {
    for (redisContext* c : m_idle)
        redisFree(c);
}

redisContext* RedisStore::Connect() {
    timeval tv{2, 0};
    redisContext* c = redisConnectWithTimeout(m_host.c_str(), m_nPort, tv);
    if (!c || c->err) {
        eng::LogError("rank store: cannot reach Redis at %s:%d: %s", m_host.c_str(), m_nPort,
                      c ? c->errstr : "out of memory");
        if (c) redisFree(c);
        return nullptr;
    }
    redisSetTimeout(c, tv);
    return c;
}

bool RedisStore::Open(const std::string& hostPort) {
    if (!SplitHostPort(hostPort, m_host, m_nPort)) {
        eng::LogError("rank store: Redis address %s is not HOST:PORT", hostPort.c_str());
        return false;
    }
    redisContext* c = Connect();
    if (!c) return false;
    bool ok = true;
    for (auto [script, sha] :
         {std::pair{&kSubmitScript, &m_submitSha}, std::pair{&kListScript, &m_listSha}}) {
        auto* r = static_cast<redisReply*>(redisCommand(c, "SCRIPT LOAD %b", script->data(), script->size()));
        if (!r || r->type != REDIS_REPLY_STRING) {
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

redisContext* RedisStore::Acquire() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_idle.empty()) {
            redisContext* c = m_idle.back();
            m_idle.pop_back();
            return c;
        }
    }
    return Connect();
}

void RedisStore::Release(redisContext* c, bool healthy) {
    if (!c) return;
    if (!healthy || c->err) {
        redisFree(c);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_idle.push_back(c);
}

redisReply* RedisStore::Eval(redisContext* c, const std::string& script, const std::string& sha,
                             const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<size_t> lens;
    auto push = [&](const char* p, size_t n) {
        argv.push_back(p);
        lens.push_back(n);
    };
    std::string numKeys = std::to_string(std::size(kKeys));
    push("EVALSHA", 7);
    push(sha.data(), sha.size());
    push(numKeys.data(), numKeys.size());
    for (const char* k : kKeys)
        push(k, std::strlen(k));
    for (const std::string& a : args)
        push(a.data(), a.size());
    auto t0 = std::chrono::steady_clock::now();
    auto* r = static_cast<redisReply*>(
        redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data()));
    if (r && r->type == REDIS_REPLY_ERROR && std::strncmp(r->str, "NOSCRIPT", 8) == 0) {
        // A restarted or failed-over Redis has lost the cached script.
        freeReplyObject(r);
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

SubmitStatus RedisStore::Submit(const std::string& mac, const std::string& name, int face, int score) {
    redisContext* c = Acquire();
    if (!c) return SubmitStatus::Failed;
    redisReply* r =
        Eval(c, kSubmitScript, m_submitSha, {mac, name, std::to_string(face), std::to_string(score)});
    SubmitStatus st = SubmitStatus::Failed;
    if (r && r->type == REDIS_REPLY_INTEGER)
        st = r->integer == 1 ? SubmitStatus::Stored : SubmitStatus::NameTaken;
    Release(c, r != nullptr);
    freeReplyObject(r);
    return st;
}

bool RedisStore::List(const std::string& mac, int top, std::vector<RankEntry>& out) {
    out.clear();
    redisContext* c = Acquire();
    if (!c) return false;
    redisReply* r = Eval(c, kListScript, m_listSha, {mac, std::to_string(top)});
    bool ok = r && r->type == REDIS_REPLY_ARRAY && r->elements % 6 == 0;
    for (size_t i = 0; ok && i < r->elements; i += 6) {
        RankEntry e;
        redisReply** f = r->element + i;
        ok = ToInt(f[0], e.num) && ToInt(f[1], e.userId) && ToInt(f[2], e.face) && ToInt(f[3], e.score) &&
             f[4]->type == REDIS_REPLY_STRING && f[5]->type == REDIS_REPLY_STRING;
        if (!ok) break;
        e.userName.assign(f[4]->str, f[4]->len);
        e.mac.assign(f[5]->str, f[5]->len);
        out.push_back(std::move(e));
    }
    if (r && !ok) eng::LogError("rank store: Redis list reply has an unexpected shape");
    Release(c, r != nullptr);
    freeReplyObject(r);
    if (!ok) out.clear();
    return ok;
}

} // namespace rank
