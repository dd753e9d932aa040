#pragma once
// Per-device request limit: a token bucket of `perMinute` requests that refills
// evenly over a minute. 0 turns the limit off.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rank {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    explicit RateLimiter(int perMinute = 60) : m_nPerMinute(perMinute) {}
    // True when the device may make one more request now (and counts it).
    bool Allow(const std::string& device, Clock::time_point now = Clock::now());
    int PerMinute() const { return m_nPerMinute; }

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    int m_nPerMinute;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
};

} // namespace rank
