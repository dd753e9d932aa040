#include "RateLimiter.h"

namespace rank {

namespace {
// Past this many devices, buckets that have refilled completely are dropped:
// they hold nothing a new bucket would not.
constexpr size_t kSweepAt = 100000;
} // namespace

bool RateLimiter::Allow(const std::string& device, Clock::time_point now) {
    if (m_nPerMinute <= 0) return true;
    const double capacity = m_nPerMinute;
    const double perSecond = capacity / 60.0;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_buckets.size() >= kSweepAt) {
        for (auto it = m_buckets.begin(); it != m_buckets.end();) {
            double secs = std::chrono::duration<double>(now - it->second.last).count();
            if (it->second.tokens + secs * perSecond >= capacity)
                it = m_buckets.erase(it);
            else
                ++it;
        }
    }
    auto [it, fresh] = m_buckets.try_emplace(device, Bucket{capacity, now});
    Bucket& b = it->second;
    if (!fresh) {
        double secs = std::chrono::duration<double>(now - b.last).count();
        if (secs > 0) b.tokens = std::min(capacity, b.tokens + secs * perSecond);
        b.last = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

} // namespace rank
