#pragma once
// Request limit per key (a device id, a client address): a token bucket of
// `perMinute` requests that refills evenly over a minute. 0 turns it off.
// O(1) a request and bounded: the keys are the client's to choose, so at most
// `maxKeys` are remembered, least recently seen dropped first. A key unseen for
// a minute has refilled and is forgotten at no cost; one dropped earlier than
// that (only when more keys are live than the bound) starts again full.

#include <chrono>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rank {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t kDefaultKeys = 1 << 17;
    explicit RateLimiter(int perMinute = 60, size_t maxKeys = kDefaultKeys);
    // True when the key may make one more request now (and counts it).
    bool Allow(std::string_view key, Clock::time_point now = Clock::now());
    int PerMinute() const { return m_nPerMinute; }
    // Keys remembered now, and keys dropped before they had refilled.
    size_t Keys() const;
    size_t Dropped() const;
    size_t MaxKeys() const { return m_nShardKeys * kShards; }

private:
    struct Bucket {
        std::string key;
        double tokens;
        Clock::time_point last;
    };
    // Most recent first; the index points into it (list nodes never move).
    struct Shard {
        mutable std::mutex mutex;
        std::list<Bucket> recent;
        std::unordered_map<std::string_view, std::list<Bucket>::iterator> index;
        size_t dropped = 0;
    };
    static constexpr size_t kShards = 16;
    int m_nPerMinute;
    size_t m_nShardKeys;
    Shard m_shards[kShards];
};

} // namespace rank
