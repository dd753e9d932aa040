#include "engine/base/Ref.h"

#include "engine/base/BlockCache.h"

#include <algorithm>
#include <atomic>

namespace eng {

namespace {
std::atomic<uint32_t> g_nextObjectId{1};
std::atomic<int> g_liveRefs{0};
} // namespace

Ref::Ref() : m_objectId(g_nextObjectId.fetch_add(1, std::memory_order_relaxed)) {
    g_liveRefs.fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref() {
    g_liveRefs.fetch_sub(1, std::memory_order_relaxed);
}

void* Ref::operator new(std::size_t size) {
    return blockcache::Allocate(size);
}

void Ref::operator delete(void* block, std::size_t size) noexcept {
    blockcache::Free(block, size);
}

int Ref::liveCount() {
    return g_liveRefs.load(std::memory_order_relaxed);
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* obj) {
    if (obj) m_objects.push_back(obj);
}

void AutoreleasePool::drain() {
    // Destructors may autorelease further objects; keep draining until the
    // pool settles so nothing outlives the frame it was dropped in.
    // A drain from a destructor leaves the objects to the running one.
    if (m_inDrain) return;
    m_inDrain = true;
    while (!m_objects.empty()) {
        m_draining.swap(m_objects);
        for (Ref* obj : m_draining)
            obj->release();
        m_draining.clear();
    }
    m_inDrain = false;
}

bool AutoreleasePool::contains(const Ref* obj) const {
    return std::find(m_objects.begin(), m_objects.end(), obj) != m_objects.end();
}

} // namespace eng
