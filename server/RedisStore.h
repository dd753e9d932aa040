#pragma once
// The shared store: Redis sorted sets, for several servers over one (replicated)
// Redis. Each upload and each list is one script run inside Redis, so it is
// atomic and costs one round trip.

#include "RankStore.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string_view>
#include <vector>

struct redisContext;
struct redisReply;

namespace rank {

class RedisStore : public RankStore {
public:
    ~RedisStore() override;
    // Connects once to check the server is there; false with a logged error.
    bool Open(const std::string& hostPort);
    SubmitStatus Submit(const std::string& mac, const std::string& name, int face, int score) override;
    bool List(const std::string& mac, int top, std::vector<RankEntry>& out) override;
    NameStatus MayUseName(const std::string& mac, const std::string& name) override;
    ClaimStatus ClaimTicket(const std::string& id, int64_t expires, int64_t now) override;
    SubmitStatus SubmitDaily(int32_t day, const std::string& mac, const std::string& name, int face, int score,
                             bool autoplayed) override;
    bool ListDaily(int32_t day, const std::string& mac, int top, std::vector<RankEntry>& out) override;
    QuotaStatus TakeTicketQuota(int32_t day, const std::string& mac, const std::string& address, int perDevice,
                                int perAddress) override;
    bool DaySimulation(int32_t day, uint32_t version, uint32_t& dayVersion) override;
    std::string Describe() const override;
    // Time spent waiting on Redis (nanoseconds), for the load test.
    uint64_t RoundTripNanos() const { return m_nRoundTripNanos.load(); }

private:
    redisContext* Acquire();
    void Release(redisContext* c, bool healthy);
    redisContext* Connect();
    // One command on a pooled connection, its reply handed to `read`; false
    // (logged) when Redis could not be reached.
    bool Command(std::initializer_list<std::string_view> args, const std::function<void(const redisReply*)>& read);
    // Runs a script by its hash, loading it when this Redis does not know it.
    redisReply* Eval(redisContext* c, const std::string& script, const std::string& sha,
                     const std::vector<std::string>& keys, const std::vector<std::string>& args);
    // An upload script: 1 stored, 0 the name is taken.
    SubmitStatus Run(const std::string& script, const std::string& sha, const std::vector<std::string>& keys,
                     const std::vector<std::string>& args);
    // A list script's flat reply (position, mac, "id,face,best,order,name") read into `out`.
    bool ReadList(const std::string& script, const std::string& sha, const std::vector<std::string>& keys,
                  const std::vector<std::string>& args, std::vector<RankEntry>& out);

    std::string m_host;
    int m_nPort = 0;
    std::string m_submitSha, m_listSha, m_dailySubmitSha, m_dailyListSha, m_quotaSha;
    std::mutex m_mutex;
    std::vector<redisContext*> m_idle;
    std::atomic<uint64_t> m_nRoundTripNanos{0};
};

} // namespace rank
