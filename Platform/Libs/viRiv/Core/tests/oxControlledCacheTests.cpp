/*
 * Checks when a cache lets go of its objects, using a clock in milliseconds that the tests set by
 * hand. Time moves when a test stores a new value in it, and a purge pass then compares that time
 * with the last moment an object was seen in use. A shared pointer held by the test counts as use,
 * so tests drop theirs before they expect a release.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "oxControlledCache.h"

namespace
{
struct Item
{
    explicit Item(int v) : m_iValue(v) {}
    int m_iValue;
};

class ControlledCache : public testing::Test
{
protected:
    ControlledCache()
        : m_Cache(
              "TestCache", [this] { return m_Now.load(); }, false)
    {}
    // Declared before the cache, whose clock function reads it: it is built first and destroyed
    // last.
    std::atomic<s64> m_Now{0};
    oxControlledCache<Item> m_Cache;
};
} // namespace

TEST_F(ControlledCache, IdleObjectLivesUntilTheIdleLimit)
{
    struct Case
    {
        s64 findAt;
        bool hit;
    };
    // With passes at 5000 and 8000 the object is still found. By 14000 it has been released, so
    // Find returns the fallback with -1 and counts one miss.
    for (const Case c : {Case{8000, true}, Case{14000, false}})
    {
        m_Cache.Clear();
        m_Now = 0;
        boost::shared_ptr<Item> fallback(new Item(-1));
        {
            // The scope ends the test's own reference; while it lasted, the object would count as
            // in use.
            boost::shared_ptr<Item> item(new Item(7));
            ASSERT_TRUE(m_Cache.Insert("rock", item));
        }
        // Passes at each 5-second tick, as the purge thread makes them.
        for (s64 t = 5000; t <= c.findAt; t += 5000)
        {
            m_Now = t;
            m_Cache.PurgeOnce();
        }
        m_Now = c.findAt;
        m_Cache.PurgeOnce();
        const u32 misses = m_Cache.GetMisses();
        boost::shared_ptr<Item> found = m_Cache.Find("rock", fallback);
        EXPECT_EQ(c.hit ? 7 : -1, found->m_iValue) << c.findAt;
        EXPECT_EQ(c.hit ? misses : misses + 1, m_Cache.GetMisses()) << c.findAt;
    }
}

TEST_F(ControlledCache, ObjectInUseIsNeverReleased)
{
    boost::shared_ptr<Item> item(new Item(1));
    ASSERT_TRUE(m_Cache.Insert("a", item));
    m_Now = 60000;
    EXPECT_EQ(0u, m_Cache.PurgeOnce());
    item.reset();
    // The last sighting in use was at 60 s.
    m_Now = 67000;
    EXPECT_EQ(0u, m_Cache.PurgeOnce());
    // 8001 ms after the last sighting at 60000 the object is over the limit; at 67000 it had been
    // idle for only 7000.
    m_Now = 68001;
    EXPECT_EQ(1u, m_Cache.PurgeOnce());
}

TEST_F(ControlledCache, InsertUnderALiveKeyKeepsTheFirst)
{
    boost::shared_ptr<Item> first(new Item(1)), second(new Item(2));
    EXPECT_TRUE(m_Cache.Insert("k", first));
    // The refused insert leaves the stored object alone, so Find still gives 1.
    EXPECT_FALSE(m_Cache.Insert("k", second));
    EXPECT_EQ(1, m_Cache.Find("k")->m_iValue);
    ASSERT_NE(nullptr, m_Cache.GetKey("k"));
    EXPECT_EQ("k", *m_Cache.GetKey("k"));
    EXPECT_EQ(nullptr, m_Cache.GetKey("other"));
}

TEST_F(ControlledCache, RemovingAnUnknownKeyAnswersFalse)
{
    boost::shared_ptr<Item> item(new Item(1));
    m_Cache.Insert("k", item);
    EXPECT_FALSE(m_Cache.Remove("unknown"));
    EXPECT_EQ(1u, m_Cache.GetKeptCount());
    EXPECT_TRUE(m_Cache.Remove("k"));
    EXPECT_EQ(0u, m_Cache.GetKeptCount());
    EXPECT_FALSE(m_Cache.Find("unknown"));
}

TEST_F(ControlledCache, ManyIdleObjectsGoAHundredAPass)
{
    for (int i = 0; i < 250; ++i)
        m_Cache.Insert(oxString(("item" + std::to_string(i)).c_str()), boost::shared_ptr<Item>(new Item(i)));
    m_Now = 9000;
    // A pass releases at most 100 objects, so 250 go as 100, 100 and 50, and the fourth pass finds
    // nothing.
    EXPECT_EQ(100u, m_Cache.PurgeOnce());
    EXPECT_EQ(100u, m_Cache.PurgeOnce());
    EXPECT_EQ(50u, m_Cache.PurgeOnce());
    EXPECT_EQ(0u, m_Cache.PurgeOnce());
}

TEST(ControlledCacheThread, PurgesOnItsOwnThreadAndStopsWithTheCache)
{
    // The purge thread exists whatever the pool's threading switch says; destruction joins it.
    std::atomic<s64> now{0};
    auto* cache = new oxControlledCache<Item>("Threaded", [&] { return now.load(); });
    EXPECT_TRUE(cache->HasPurgeThread());
    cache->Insert("x", boost::shared_ptr<Item>(new Item(3)));
    now = 20000;
    EXPECT_EQ(1u, cache->PurgeOnce());
    delete cache; // returns at once: the waiting thread is woken and joined
}
