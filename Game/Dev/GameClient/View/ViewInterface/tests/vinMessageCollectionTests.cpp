// The message collection: its order, its ten records, the priority ageing and
// its property paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "vinMessageCollection.h"

namespace
{
std::vector<std::string> Ids(const vinMessageCollection& collection)
{
    std::vector<std::string> ids;
    for (const vinMessage& message : collection.GetMessages())
        ids.push_back(message.m_strId.c_str());
    return ids;
}

std::string PathText(vinMessageCollection& collection, const char* path)
{
    mpProperty* node = collection.GetProperty(path);
    mpBaseVariable* variable = node ? node->GetVariable(&collection) : nullptr;
    oxString text;
    if (!variable || !variable->ToString(text))
        return "-";
    return text.c_str();
}
} // namespace

using MessageCollectionOrder = sbSimTest;

TEST_F(MessageCollectionOrder, DescendingCountersAndEqualCountersNeitherFirst)
{
    struct Row
    {
        std::vector<u32> counters;
        std::vector<std::string> order;
    };
    for (const Row& row : {Row{{3, 7, 0}, {"m7", "m3", "m0"}}, Row{{0, 0xFFFFFFFFu, 1}, {"m4294967295", "m1", "m0"}},
                           Row{{0, 3, 7}, {"m7", "m3", "m0"}}})
    {
        vinMessageCollection collection;
        for (u32 counter : row.counters)
            collection.AddMessage(oxString(("m" + std::to_string(counter)).c_str()), counter);
        EXPECT_EQ(Ids(collection), row.order);
    }
    vinMessage a{oxString("a"), 4}, b{oxString("b"), 4}, c{oxString("c"), 9};
    EXPECT_FALSE(vinMessageCollection::s_IsBefore(a, b));
    EXPECT_FALSE(vinMessageCollection::s_IsBefore(b, a));
    EXPECT_TRUE(vinMessageCollection::s_IsBefore(c, a));
    EXPECT_FALSE(vinMessageCollection::s_IsBefore(a, c));
    // Unsigned: the largest counter stands first.
    vinMessage top{oxString("top"), 0x80000000u};
    EXPECT_TRUE(vinMessageCollection::s_IsBefore(top, c));
    EXPECT_TRUE(vinMessageCollection().AcceptsPair(&a, &b));
}

TEST_F(MessageCollectionOrder, EqualCountersKeepTheirArrival)
{
    vinMessageCollection collection;
    collection.AddMessage(oxString("first"), 2);
    collection.AddMessage(oxString("second"), 2);
    collection.AddMessage(oxString("third"), 5);
    EXPECT_EQ(Ids(collection), (std::vector<std::string>{"third", "first", "second"}));
}

using MessageCollectionRecords = sbSimTest;

TEST_F(MessageCollectionRecords, TenRecordsAgeingAndPaths)
{
    vinMessageCollection collection;
    for (u32 i = 1; i <= 12; ++i)
        collection.AddMessage(oxString(("M" + std::to_string(i)).c_str()), 100 - i);
    ASSERT_EQ(collection.GetNbMessages(), 10u);
    // The eleventh and twelfth replaced the lowest record in turn.
    EXPECT_EQ(Ids(collection).back(), "M12");
    EXPECT_FALSE(collection.HasMessage("M10"));
    EXPECT_EQ(PathText(collection, "Message1"), "M1");
    EXPECT_EQ(PathText(collection, "Message10"), "M12");
    EXPECT_EQ(PathText(collection, "NbMessages"), "10");
    // A known identifier takes its new counter and moves.
    collection.AddMessage(oxString("M12"), 200);
    EXPECT_EQ(Ids(collection).front(), "M12");
    EXPECT_EQ(collection.GetNbMessages(), 10u);
    collection.Clear();
    collection.AddMessage(oxString("A"), 1);
    collection.AddMessage(oxString("B"), 0);
    collection.Update();
    collection.Update();
    EXPECT_EQ(collection.GetMessages()[0].m_uPriority, 0u);
    EXPECT_EQ(collection.GetMessages()[1].m_uPriority, 0u);
    EXPECT_EQ(PathText(collection, "Message3"), "");
    EXPECT_EQ(PathText(collection, "NbMessages"), "2");
}
