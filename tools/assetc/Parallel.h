#pragma once
// Runs fn(i) for i in [0, count) on up to `jobs` threads (0: one per core).
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace assetkit {

inline void ParallelFor(size_t count, unsigned jobs, const std::function<void(size_t)>& fn) {
    if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
    jobs = static_cast<unsigned>(std::min<size_t>(jobs, count));
    if (jobs <= 1) {
        for (size_t i = 0; i < count; ++i)
            fn(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < jobs; ++t)
        threads.emplace_back([&] {
            for (size_t i = next++; i < count; i = next++)
                fn(i);
        });
    for (std::thread& t : threads)
        t.join();
}

} // namespace assetkit
