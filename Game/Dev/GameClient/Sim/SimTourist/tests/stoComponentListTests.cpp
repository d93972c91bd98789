// The tourism set's component list against a plain ordered vector: the same adds,
// removals, comebacks and null entries must give the same order, size and answers,
// read at every step or only now and then (the list compacts or rebuilds its vector
// when it is read), and its table must keep finding every entry through growth and
// the shifts its removals make.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "stoComponentList.h"

namespace
{
struct Item
{
    int value = 0;
};

// The list's behaviour in its plainest form.
class ReferenceList
{
public:
    bool Add(Item* item, bool loaded)
    {
        if ((!item && !loaded) || Contains(item))
            return false;
        m_vItems.push_back(item);
        return true;
    }
    bool Remove(Item* item)
    {
        auto found = std::find(m_vItems.begin(), m_vItems.end(), item);
        if (found == m_vItems.end())
            return false;
        m_vItems.erase(found);
        return true;
    }
    bool Contains(const Item* item) const
    {
        return std::find(m_vItems.begin(), m_vItems.end(), item) != m_vItems.end();
    }
    const std::vector<Item*>& Get() const { return m_vItems; }

private:
    std::vector<Item*> m_vItems;
};

std::vector<Item*> Listed(const stoComponentList<Item>& list)
{
    const oxVector<Item*>& items = list.Get();
    return std::vector<Item*>(items.begin(), items.end());
}

TEST(stoComponentList, FollowsAPlainOrderedVectorThroughRandomChanges)
{
    struct Row
    {
        const char* what;
        u32 items;       // distinct components that come and go
        u32 steps;       // random changes
        u32 readEvery;   // steps between two reads of the vector (1: every step)
        u32 removeShare; // in a hundred, the chance that a step removes
        bool withNull;   // null entries (a save's unresolved references) come and go too
    };
    const Row rows[] = {
        {"few items, read at every step", 8, 2000, 1, 50, false},
        {"few items with the null entry", 8, 2000, 3, 45, true},
        {"many items read rarely (the vector is rebuilt)", 3000, 40000, 5000, 40, false},
        {"many items, a few removals between reads (compacted)", 3000, 40000, 37, 30, true},
        {"fill and empty again (the table grows and empties)", 5000, 60000, 700, 50, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::vector<Item> items(row.items);
        stoComponentList<Item> list;
        ReferenceList reference;
        std::mt19937 random(row.items * 7 + row.steps);
        for (u32 step = 0; step < row.steps; ++step)
        {
            const bool useNull = row.withNull && random() % 10 == 0;
            Item* item = useNull ? nullptr : &items[random() % row.items];
            if (random() % 100 < row.removeShare)
            {
                const bool removed = useNull ? list.RemoveNull() : list.Remove(item);
                ASSERT_EQ(reference.Remove(item), removed) << "step " << step;
            }
            else
            {
                const bool loaded = useNull || random() % 4 == 0;
                const bool added = loaded ? list.AddLoaded(item) : list.Add(item);
                ASSERT_EQ(reference.Add(item, loaded), added) << "step " << step;
            }
            ASSERT_EQ(reference.Get().size(), list.Size());
            ASSERT_EQ(reference.Contains(nullptr), list.HasNull());
            if (item)
            {
                ASSERT_EQ(reference.Contains(item), list.Contains(item)) << "step " << step;
                ASSERT_EQ(reference.Contains(item), list.ContainsAddress(item)) << "step " << step;
            }
            if ((step + 1) % row.readEvery == 0)
            {
                ASSERT_EQ(reference.Get(), Listed(list)) << "step " << step;
            }
        }
        EXPECT_EQ(reference.Get(), Listed(list));
        for (const Item& item : items)
            EXPECT_EQ(reference.Contains(&item), list.Contains(&item));
    }
}

TEST(stoComponentList, ComebackBeforeTheNextReadGoesToTheEnd)
{
    Item a, b, c;
    stoComponentList<Item> list;
    ASSERT_TRUE(list.Add(&a) && list.Add(&b) && list.Add(&c));
    EXPECT_EQ((std::vector<Item*>{&a, &b, &c}), Listed(list));
    // Removed and added again between two reads: listed once, at the end.
    EXPECT_TRUE(list.Remove(&a));
    EXPECT_TRUE(list.Add(&a));
    EXPECT_FALSE(list.Add(&a));
    EXPECT_EQ((std::vector<Item*>{&b, &c, &a}), Listed(list));
    EXPECT_FALSE(list.Add(nullptr));
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_FALSE(list.RemoveNull());
    EXPECT_TRUE(list.AddLoaded(nullptr));
    EXPECT_FALSE(list.AddLoaded(nullptr));
    EXPECT_EQ((std::vector<Item*>{&b, &c, &a, nullptr}), Listed(list));
    list.Clear();
    EXPECT_TRUE(list.Empty());
    EXPECT_FALSE(list.Contains(&b));
    EXPECT_TRUE(Listed(list).empty());
    EXPECT_TRUE(list.Add(&c));
    EXPECT_EQ((std::vector<Item*>{&c}), Listed(list));
}
} // namespace
