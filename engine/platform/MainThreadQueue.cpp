/*
 * Collects callables under one mutex and runs them in batches on whichever thread calls drain().
 */
#include "engine/platform/MainThreadQueue.h"

namespace eng {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue s_queue;
    return s_queue;
}

void MainThreadQueue::post(std::function<void()> fn) {
    if (!fn) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(fn));
}

size_t MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping under the lock lets the batch run unlocked, so a callable that calls post()
        // does not deadlock.
        batch.swap(m_queue);
    }
    for (auto& fn : batch)
        fn();
    return batch.size();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

} // namespace eng
