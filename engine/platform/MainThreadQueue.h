#pragma once
// Work that other threads hand to the main thread (calls from the Java side,
// finished downloads). The Director drains it at the start of each frame.

#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // Safe from any thread.
    void post(std::function<void()> fn);
    // Main thread: runs what was posted before the call, in posting order; work
    // posted while draining waits for the next drain. Returns how many ran.
    size_t drain();
    size_t pending() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::function<void()>> m_queue;
};

} // namespace eng
