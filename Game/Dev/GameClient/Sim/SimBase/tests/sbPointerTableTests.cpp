// The flat pointer table against a standard map under random inserts and erases:
// small tables with long runs, runs that wrap past the last slot, and keys found
// at their home slot, the next one or further on.
#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

#include "sbPointerTable.h"

namespace
{
struct sbTableKey
{
    u64 m_uPad[3];
};

// Runs count random operations over keys drawn from a pool of size keys and checks
// every key of the pool after each, against the map.
template <class V>
void CheckAgainstMap(u32 seed, u32 keys, u32 count)
{
    std::vector<sbTableKey> pool(keys);
    sbPointerTable<sbTableKey, V> table;
    std::unordered_map<const sbTableKey*, u32> expected;
    std::mt19937 random(seed);
    std::uniform_int_distribution<u32> pick(0, keys - 1);
    for (u32 step = 0; step < count; ++step)
    {
        const sbTableKey* key = &pool[pick(random)];
        const u32 value = step;
        if (random() % 3 != 0)
        {
            const bool fresh = expected.find(key) == expected.end();
            ASSERT_EQ(table.Insert(key, V()), fresh) << "step " << step;
            if (fresh)
                expected[key] = value;
        }
        else
            ASSERT_EQ(table.Erase(key), expected.erase(key) == 1) << "step " << step;
        ASSERT_EQ(table.Size(), (u32)expected.size());
        for (const sbTableKey& each : pool)
            ASSERT_EQ(table.Contains(&each), expected.count(&each) == 1) << "step " << step;
    }
}
} // namespace

TEST(sbPointerTableTest, LookupsAgreeWithAMapUnderRandomChanges)
{
    struct Case
    {
        u32 seed;
        u32 keys;
        u32 count;
    };
    // Up to 40 keys fill 64 slots half and more between growths; 700 keys grow it often.
    const Case cases[] = {{1, 20, 2000}, {2, 40, 3000}, {3, 90, 3000}, {4, 700, 4000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seed);
        CheckAgainstMap<sbNoValue>(c.seed, c.keys, c.count);
        CheckAgainstMap<u32>(c.seed, c.keys, c.count);
    }
}

TEST(sbPointerTableTest, ValuesFollowTheirKeysThroughErases)
{
    std::vector<sbTableKey> pool(300);
    sbPointerTable<sbTableKey> table;
    for (u32 i = 0; i < pool.size(); ++i)
        ASSERT_TRUE(table.Insert(&pool[i], i * 7));
    for (u32 i = 0; i < pool.size(); i += 2)
        ASSERT_TRUE(table.Erase(&pool[i]));
    for (u32 i = 0; i < pool.size(); ++i)
    {
        const u32* value = table.Find(&pool[i]);
        if (i % 2 == 0)
            EXPECT_EQ(value, nullptr) << i;
        else
        {
            ASSERT_NE(value, nullptr) << i;
            EXPECT_EQ(*value, i * 7);
        }
    }
    EXPECT_FALSE(table.Contains(nullptr));
    EXPECT_FALSE(table.Insert(nullptr));
}
