/*
 * Grants or refuses requests with a token bucket per key, spread by hash over shards that have a
 * lock apiece. In a shard the list orders buckets by last use and the index finds them by key, so
 * both must change together under that lock. Tokens are added when a key is seen again, with no
 * background work.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <functional>

namespace rank {

namespace {
// A bucket refills from empty in a minute: one unseen that long is as good as new.
constexpr auto kRefill = std::chrono::seconds(60);
// Refilled buckets forgotten per call at most, so no call pays for a long quiet spell.
constexpr int kForgetPerCall = 4;
} // namespace

// The bound is split evenly, with at least one key a shard: 100 keys over 16 shards gives 6 each,
// 96 in all.
RateLimiter::RateLimiter(int perMinute, size_t maxKeys)
    : m_nPerMinute(perMinute), m_nShardKeys(std::max<size_t>(1, maxKeys / kShards)) {
    if (m_nPerMinute > 0)
        for (Shard& s : m_shards)
            s.index.reserve(m_nShardKeys + 1);
}

bool RateLimiter::Allow(std::string_view key, Clock::time_point now) {
    if (m_nPerMinute <= 0) return true;
    const double capacity = m_nPerMinute;
    const double perSecond = capacity / 60.0;
    Shard& s = m_shards[std::hash<std::string_view>()(key) % kShards];
    std::lock_guard<std::mutex> lock(s.mutex);
    auto found = s.index.find(key);
    Bucket* b = nullptr;
    if (found != s.index.end()) {
        s.recent.splice(s.recent.begin(), s.recent, found->second);
        b = &*found->second;
        double secs = std::chrono::duration<double>(now - b->last).count();
        // At 60 a minute a token returns each second: 0.5 tokens become 2.5 after two seconds.
        if (secs > 0) b->tokens = std::min(capacity, b->tokens + secs * perSecond);
        b->last = now;
    } else {
        for (int i = 0; i < kForgetPerCall && !s.recent.empty() && now - s.recent.back().last >= kRefill;
             ++i) {
            // The index key is a view into the node's own string, so the index entry has to go
            // before the node does.
            s.index.erase(s.recent.back().key);
            s.recent.pop_back();
        }
        if (s.recent.size() >= m_nShardKeys) {
            s.index.erase(s.recent.back().key);
            s.recent.pop_back();
            ++s.dropped;
        }
        s.recent.push_front(Bucket{std::string(key), capacity, now});
        b = &s.recent.front();
        s.index.emplace(b->key, s.recent.begin());
    }
    if (b->tokens < 1.0) return false;
    b->tokens -= 1.0;
    return true;
}

size_t RateLimiter::Keys() const {
    size_t n = 0;
    for (const Shard& s : m_shards) {
        std::lock_guard<std::mutex> lock(s.mutex);
        n += s.recent.size();
    }
    return n;
}

size_t RateLimiter::Dropped() const {
    size_t n = 0;
    for (const Shard& s : m_shards) {
        std::lock_guard<std::mutex> lock(s.mutex);
        n += s.dropped;
    }
    return n;
}

} // namespace rank
