/*
 * Checks the engine's base layer through its public calls: seeded random numbers, reference
 * counting with a release pool, 2D geometry, UTF-8 text and a cache of small memory blocks. The
 * tests use no fixture. The live object count and the block cache belong to the whole process, so
 * their tests read a starting value and mostly check the change against it.
 */
#include "engine/base/BlockCache.h"
#include "engine/base/Geometry.h"
#include "engine/base/Random31.h"
#include "engine/base/Ref.h"
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <vector>

using namespace eng;

TEST(Random31, SameSeedSameSequenceAndRange) {
    Random31 a(12345), b(12345), c(54321);
    bool differs = false;
    for (int i = 0; i < 1000; ++i) {
        int32_t x = a.next();
        EXPECT_EQ(x, b.next());
        EXPECT_GE(x, 0);
        differs |= x != c.next();
    }
    EXPECT_TRUE(differs);
    // Pinned values: the sequence must never change across platforms or releases,
    // recorded runs depend on it.
    Random31 p(42);
    EXPECT_EQ(p.next(), 949498741);
    EXPECT_EQ(p.next(), 507315883);
    EXPECT_EQ(p.next(), 2048004277);
}

TEST(Random31, HelpersStayInRange) {
    Random31 r(7);
    for (int i = 0; i < 10000; ++i) {
        double u = r.uniform();
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
        EXPECT_LT(r.uniformf(), 1.0f);
        int32_t m = r.modulo(6);
        EXPECT_GE(m, 0);
        EXPECT_LT(m, 6);
    }
    EXPECT_EQ(r.modulo(0), 0);
    EXPECT_EQ(r.modulo(-3), 0);
}

TEST(Ref, PoolReleasesAtDrainAndIdsAreUnique) {
    int before = Ref::liveCount();
    Ref* a = createAutoreleased<Ref>();
    Ref* b = createAutoreleased<Ref>();
    EXPECT_LT(a->getObjectId(), b->getObjectId());
    // The drain gives back one reference for each pooled object, so a falls from 1 to 0 and is
    // destroyed, while b falls from 2 to 1 and stays.
    b->retain();
    EXPECT_EQ(Ref::liveCount(), before + 2);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(Ref::liveCount(), before + 1);
    {
        // adopt takes over the remaining reference without adding one. If it retained, the count
        // would read 2 and b would outlive this block.
        RefPtr<Ref> keep = RefPtr<Ref>::adopt(b);
        EXPECT_EQ(keep->getReferenceCount(), 1);
    }
    EXPECT_EQ(Ref::liveCount(), before);
}

TEST(Geometry, RectContainmentAndTransforms) {
    Rect r(10, 20, 100, 50);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    // The far edges count as inside: 10 + 100 = 110 and 20 + 50 = 70.
    EXPECT_TRUE(r.containsPoint({110, 70}));
    EXPECT_FALSE(r.containsPoint({111, 70}));
    EXPECT_FLOAT_EQ(r.distanceTo({110, 73}), 3.0f);
    EXPECT_FLOAT_EQ(r.distanceTo({50, 40}), 0.0f);
    // A clockwise quarter turn maps up (0,1) onto right (1,0).
    Vec2 v = Affine::rotationCW(90).apply({0, 1});
    EXPECT_NEAR(v.x, 1, 1e-6);
    EXPECT_NEAR(v.y, 0, 1e-6);
    // The left transform applies first: (1,1) scales to (2,3), then moves to (7,10). The other
    // order would give (12,24).
    Affine t = Affine::scaling(2, 3).then(Affine::translation(5, 7));
    Vec2 p = t.apply({1, 1});
    EXPECT_EQ(p, Vec2(7, 10));
    Vec2 back = t.inverted().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-6);
    EXPECT_NEAR(back.y, 1, 1e-6);
}

TEST(Utf8, ValidationTruncationAndDecode) {
    std::string zh = "中文ab"; // 3 + 3 + 1 + 1 bytes
    EXPECT_TRUE(utf8::isValid(zh));
    EXPECT_EQ(utf8::length(zh), 4u);
    // Four bytes would hold 中 and only the first byte of 文, so the cut moves back to the character
    // boundary at 3.
    EXPECT_EQ(utf8::truncateBytes(zh, 4), "中");
    EXPECT_EQ(utf8::truncateBytes(zh, 6), "中文");
    EXPECT_EQ(utf8::truncateBytes(zh, 2), "");
    EXPECT_FALSE(utf8::isValid("\xc0\xaf"));     // overlong
    EXPECT_FALSE(utf8::isValid("\xed\xa0\x80")); // surrogate
    EXPECT_FALSE(utf8::isValid("\xe4\xb8"));     // cut short
    EXPECT_EQ(utf8::decode("a\xffz").size(), 3u);
    std::string s = "a中";
    utf8::popBack(s);
    EXPECT_EQ(s, "a");
}

TEST(BlockCache, ReusesSmallBlocksUpToItsBound) {
    if (!blockcache::Enabled()) {
        // Sanitizer build: every block comes from the heap and goes straight back,
        // so a use after free is still caught.
        void* a = blockcache::Allocate(64);
        ASSERT_GE(malloc_usable_size(a), 64u);
        blockcache::Free(a, 64);
        EXPECT_EQ(blockcache::CachedBlocks(64), 0u);
        return;
    }
    struct Case {
        size_t size, again; // freed at `size`, asked for again at `again`
        bool reused;
    };
    // Sizes are grouped in steps of 16 bytes: 1 and 16 share a group, so do 17 and 32, and 1009
    // and 1024, while 33 starts the next one. 1025 is above the largest cached size.
    const Case cases[] = {{1, 16, true}, {17, 32, true}, {32, 33, false}, {1024, 1009, true}, {1025, 1025, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        void* a = blockcache::Allocate(c.size);
        std::memset(a, 0xab, c.size);
        // Read after the allocation, which may itself have taken a block out of the cache, so that
        // only the free changes the count.
        const size_t kept = blockcache::CachedBlocks(c.size);
        blockcache::Free(a, c.size);
        EXPECT_EQ(blockcache::CachedBlocks(c.size), kept + (c.size <= 1024 ? 1 : 0));
        void* b = blockcache::Allocate(c.again);
        ASSERT_GE(malloc_usable_size(b), c.again); // a reused block is big enough
        std::memset(b, 0xcd, c.again);
        if (c.reused) {
            EXPECT_EQ(a, b);
        } else if (c.size <= 1024) {
            EXPECT_NE(a, b); // still waiting for its own size
        }
        blockcache::Free(b, c.again);
    }
    // One size keeps at most 512 KiB; the rest goes back to the heap.
    std::vector<void*> blocks;
    for (int i = 0; i < 600; ++i)
        blocks.push_back(blockcache::Allocate(1000));
    for (void* b : blocks)
        blockcache::Free(b, 1000);
    // A request for 1000 bytes rounds up to 1008, and 524288 / 1008 gives 520 whole blocks, so 80
    // of the 600 must not be kept.
    EXPECT_EQ(blockcache::CachedBlocks(1000), 512u * 1024 / 1008);
}
