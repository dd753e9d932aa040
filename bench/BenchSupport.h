// Shared by the benchmark programs: a heap allocation counter and the teardown
// between runs. Each benchmark is a single source file, so this header is
// included once per program; it replaces the global operator new and delete.
#pragma once

#include "data/GameData.h"
#include "engine/app/Director.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "record/SaveData.h"
#include "shell/LoadPic.h"
#include "shell/SceneUtil.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Heap allocations, counted while g_countAllocs is set. new and delete both go to
// malloc and free here, which GCC cannot see across the replacement.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
static std::atomic<long> g_allocs{0};
static std::atomic<bool> g_countAllocs{false};
void* operator new(std::size_t n) {
    if (g_countAllocs.load(std::memory_order_relaxed)) g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace benchsupport {

// Everything a run leaves behind, so the next run starts from a new record.
inline void Clean() {
    eng::Director::getInstance()->reset();
    ReleaseGameState();
}

} // namespace benchsupport
