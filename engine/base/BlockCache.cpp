/*
 * Keeps freed small blocks in per-thread lists, one per 16-byte size class, and hands them out
 * again. Allocate pops from the list or asks the heap; Free pushes back until the class is full.
 * Blocks carry no size, so a wrong size given to Free puts the block in the wrong list.
 */
#include "engine/base/BlockCache.h"

#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ENG_BLOCKCACHE_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENG_BLOCKCACHE_OFF 1
#endif
#endif

namespace eng::blockcache {

namespace {
constexpr std::size_t kGrain = 16;
constexpr std::size_t kMaxBlock = 1024;
constexpr std::size_t kClasses = kMaxBlock / kGrain;
constexpr std::size_t kMaxCachedBytes = 512 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Cache {
    FreeBlock* head[kClasses] = {};
    std::size_t count[kClasses] = {};
};

// Never freed: objects may still be released while the program's statics go away.
thread_local Cache* t_cache = nullptr;

Cache& ThisThread() {
    if (!t_cache) t_cache = new Cache();
    return *t_cache;
}

std::size_t ClassOf(std::size_t size) {
    // 1 to 16 bytes give class 0, 17 gives 1 and 1024 gives 63; 0 would wrap round, so callers
    // rule it out.
    return (size + kGrain - 1) / kGrain - 1;
}
} // namespace

void* Allocate(std::size_t size) {
#ifdef ENG_BLOCKCACHE_OFF
    return ::operator new(size);
#else
    if (size == 0 || size > kMaxBlock) return ::operator new(size);
    const std::size_t c = ClassOf(size);
    Cache& cache = ThisThread();
    if (FreeBlock* b = cache.head[c]) {
        cache.head[c] = b->next;
        --cache.count[c];
        return b;
    }
    // Rounded up so the block fits any later request of its class: 17 asks for 32 bytes.
    return ::operator new((c + 1) * kGrain);
#endif
}

void Free(void* block, std::size_t size) noexcept {
    if (!block) return;
#ifdef ENG_BLOCKCACHE_OFF
    ::operator delete(block);
#else
    if (size == 0 || size > kMaxBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t c = ClassOf(size);
    Cache& cache = ThisThread();
    // Counts the block about to be added: in class 63, 512 blocks of 1024 bytes fit and the next
    // goes to the heap.
    if ((cache.count[c] + 1) * (c + 1) * kGrain > kMaxCachedBytes) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = cache.head[c];
    cache.head[c] = b;
    ++cache.count[c];
#endif
}

bool Enabled() {
#ifdef ENG_BLOCKCACHE_OFF
    return false;
#else
    return true;
#endif
}

std::size_t CachedBlocks(std::size_t size) {
    if (!t_cache || size == 0 || size > kMaxBlock) return 0;
    return t_cache->count[ClassOf(size)];
}

} // namespace eng::blockcache
