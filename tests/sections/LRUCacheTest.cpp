/*
 * Pins down a bounded cache that drops the least recently used entry: what counts as a use, which
 * value wins, and what survives a failed insertion or concurrent callers. The tests drive it
 * through put, get, contains and clear, and one also reads its public fields, a list of keys
 * ordered by use and a map whose entries point into that list. The two have to change together.
 */
#include <qarn2/sections/LRUCache.hpp>

#include <gtest/gtest.h>
#include <support/threads.hpp>

namespace {

using qarn2::geom::LRUCache;
using Cache = LRUCache<int, double>;

TEST(LRUCache, OnlyANewEntryOrAHitCountsAsAUse) {
    struct Case {
        char const* name;
        void (*touchFirst)(Cache&);
        int evicted;
    };
    for (Case const& c : {Case{"get", [](Cache& cache) { EXPECT_EQ(cache.get(1), 10.0); }, 2},
                          Case{"contains", [](Cache& cache) { EXPECT_TRUE(cache.contains(1)); }, 1},
                          Case{"put again", [](Cache& cache) { cache.put(1, 99.0); }, 1}}) {
        SCOPED_TRACE(c.name);
        Cache cache(2);
        cache.put(1, 10.0);
        cache.put(2, 20.0);
        c.touchFirst(cache);
        // The cache is full, so this put evicts whichever key was used longest ago. That is 2 if
        // touching 1 counted as a use, and 1 otherwise.
        cache.put(3, 30.0);
        for (int const key : {1, 2, 3})
            EXPECT_EQ(cache.get(key), key == c.evicted ? std::nullopt : std::optional(10.0 * key));
    }
}

TEST(LRUCache, ItsFieldsHoldEachKeyOnceInTheOrderOfUse) {
    Cache cache(3);
    for (int const key : {1, 2, 3, 4})
        cache.put(key, 10.0 * key);
    cache.get(3);
    // The front is the latest use. Putting 4 evicts 1 and leaves 4, 3, 2; getting 3 then moves it
    // to the front.
    EXPECT_EQ(cache.keyList.data, (std::list<int>{3, 4, 2}));
    ASSERT_EQ(cache.entryMap.data.size(), 3u);
    for (auto const& [key, entry] : cache.entryMap.data) {
        EXPECT_EQ(entry.first, 10.0 * key);
        EXPECT_EQ(*entry.second, key);
    }
    EXPECT_EQ(cache.maxEntries, 3u);
}

TEST(LRUCache, KeepsTheFirstValueUntilCleared) {
    Cache cache;
    cache.put(1, 10.0);
    // A put for a key already present is ignored, so 11.0 is stored only after the clear.
    cache.put(1, 11.0);
    EXPECT_EQ(cache.get(1), 10.0);
    EXPECT_TRUE(cache.clear());
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.capacity(), 10000u);
    cache.put(1, 11.0);
    EXPECT_EQ(cache.get(1), 11.0);
}

TEST(LRUCache, NeverExceedsItsCapacity) {
    for (std::size_t const capacity : {0, 1, 3}) {
        Cache cache(capacity);
        for (int key = 0; key < 5; ++key)
            cache.put(key, key);
        // With a capacity of 0 a put succeeds but stores nothing. Otherwise the newest key, 4,
        // must be among those kept.
        EXPECT_EQ(cache.size(), capacity);
        EXPECT_EQ(cache.contains(4), capacity > 0);
    }
}

TEST(LRUCache, AFailedCopyChangesNothing) {
    struct Fragile {
        explicit Fragile(bool failsToCopy) : fails(failsToCopy) {}
        // Declaring this constructor suppresses the implicit move constructor, so moving a value
        // would also end up here and throw.
        Fragile(Fragile const& other) : fails(other.fails) {
            if (fails)
                throw std::bad_alloc();
        }
        bool fails;
    };
    LRUCache<int, Fragile> cache(1);
    cache.put(1, Fragile(false));
    // The cache is full at this point, so key 1 survives only if the value is copied before
    // anything is evicted.
    EXPECT_THROW(cache.put(2, Fragile(true)), std::bad_alloc);
    EXPECT_TRUE(cache.contains(1));
    cache.put(3, Fragile(false));
    EXPECT_TRUE(cache.contains(3));
    EXPECT_EQ(cache.size(), 1u);
}

TEST(LRUCache, ThreadsSeeOnlyWhatWasPut) {
    Cache cache(8);
    qarn2::test::runOnThreads(6, [&](int thread) {
        for (int i = 0; i < 1000; ++i) {
            // Thirteen keys compete for eight places, so entries keep being evicted. As 7 and 13
            // share no factor, a thread passes through all the keys in every 13 rounds.
            int const key = (i * 7 + thread) % 13;
            cache.put(key, 0.5 * key);
            // Another thread may evict or clear the key between the two calls, so a miss is
            // allowed. A hit must have the one value that any thread puts for that key.
            EXPECT_EQ(cache.get(key).value_or(0.5 * key), 0.5 * key);
            EXPECT_FALSE(cache.contains(-1));
            EXPECT_LE(cache.size(), 8u);
            // Thread 2, for example, clears at i = 2, 102 and so on up to 902, while the others
            // are still putting.
            if (i % 100 == thread)
                cache.clear();
        }
    });
}

} // namespace
