// The message collection: its order, its ten records, the messages of one prototype, removal by
// key, the priority ageing of its other callers and its property paths.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scTimerConfig.h"
#include "vinMessageCollection.h"
#include "vinSimInfoManager.h"

namespace
{
// The tests fill a vinMessageCollection through Add and read it back in three ways: keys in stored
// order, priorities by index, and property paths as text. AddMessage is where most rules meet: it
// stamps the message, refreshes an entry of the same prototype, or inserts and sorts within a
// limit of ten. The fixtures supply what this needs, a property manager for the paths and a
// distinct prototype for each message that must not refresh another.
std::vector<std::string> Ids(const vinMessageCollection& collection)
{
    std::vector<std::string> ids;
    for (const vinMessage& message : collection.GetMessages())
        ids.push_back(message.m_strId.c_str());
    return ids;
}

std::vector<u32> Priorities(const vinMessageCollection& collection)
{
    std::vector<u32> priorities;
    for (u32 i = 0; i < collection.GetCount(); ++i)
        priorities.push_back(collection.GetMessage(i).m_uPriority);
    return priorities;
}

// The value at the path as text; "-" when the path resolves to nothing.
std::string PathText(vinMessageCollection& collection, const char* path)
{
    // Three cases end in "-": no node at the path, a node without a variable for this collection,
    // and a variable that cannot be written as text. The variable is asked for with the collection
    // because the nodes describe the class, not one object.
    mpProperty* node = collection.GetProperty(path);
    mpBaseVariable* variable = node ? node->GetVariable(&collection) : nullptr;
    oxString text;
    if (!variable || !variable->ToString(text))
        return "-";
    return text.c_str();
}

// Builds a named message because AddMessage writes the turn and step stamp into the one it is
// given. That stamped local is dropped here, so a test that wants to see it must call AddMessage
// itself. Without a prototype the message can never refresh an entry.
void Add(vinMessageCollection& collection, const std::string& id, u32 priority,
         const vinSimInfoMessageProto* proto = nullptr)
{
    vinMessage message(oxString(id.c_str()), priority, proto);
    collection.AddMessage(message);
}
} // namespace

// The class property sets the paths build are the property manager's to free.
class vinMessageTest : public sbSimTest
{
protected:
    // Creates the property manager only when none exists and remembers having done so, so that
    // TearDown destroys just the one made here and leaves one set up elsewhere alone.
    void SetUp() override
    {
        sbSimTest::SetUp();
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
    }
    void TearDown() override
    {
        // The manager goes before the base fixture is taken down, the reverse of the order in
        // SetUp.
        if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }

private:
    bool m_bOwnsProperties = false;
};

using MessageCollectionOrder = vinMessageTest;

TEST_F(MessageCollectionOrder, DescendingCountersAndEqualCountersNeitherFirst)
{
    struct Row
    {
        std::vector<u32> counters;
        std::vector<std::string> order;
    };
    // Each row gives the counters in order of arrival and the keys expected afterwards. For 3, 7,
    // 0 the keys are m3, m7, m0 and the stored order is m7, m3, m0. The second row holds the
    // largest u32, which would sort last if it were compared as a signed number.
    for (const Row& row : {Row{{3, 7, 0}, {"m7", "m3", "m0"}}, Row{{0, 0xFFFFFFFFu, 1}, {"m4294967295", "m1", "m0"}},
                           Row{{0, 3, 7}, {"m7", "m3", "m0"}}})
    {
        vinMessageCollection collection;
        for (u32 counter : row.counters)
            Add(collection, "m" + std::to_string(counter), counter);
        EXPECT_EQ(Ids(collection), row.order);
    }
    vinMessage a{oxString("a"), 4}, b{oxString("b"), 4}, c{oxString("c"), 9};
    // Neither of two equal messages stands before the other. A sort needs such a strict
    // comparison: answering true both ways would break its ordering rule.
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
    // The sort must be stable: "third" with 5 moves to the front, while "first" and "second", both
    // 2, stay as they came.
    vinMessageCollection collection;
    Add(collection, "first", 2);
    Add(collection, "second", 2);
    Add(collection, "third", 5);
    EXPECT_EQ(Ids(collection), (std::vector<std::string>{"third", "first", "second"}));
}

using MessageCollectionRecords = vinMessageTest;

TEST_F(MessageCollectionRecords, TenRecordsAgeingAndPaths)
{
    vinMessageCollection collection;
    // The priorities run from 99 for M1 down to 88 for M12. After ten the lowest held is M10 with
    // 90, so M11 with 89 and M12 with 88 find no place.
    for (u32 i = 1; i <= 12; ++i)
        Add(collection, "M" + std::to_string(i), 100 - i);
    ASSERT_EQ(collection.GetNbMessages(), 10u);
    // The eleventh and twelfth stand below every record held: they are dropped.
    EXPECT_EQ(Ids(collection).back(), "M10");
    EXPECT_FALSE(collection.HasMessage("M11"));
    EXPECT_FALSE(collection.HasMessage("M12"));
    EXPECT_EQ(PathText(collection, "Message1/LocKey"), "M1");
    EXPECT_EQ(PathText(collection, "Message10/LocKey"), "M10");
    EXPECT_EQ(PathText(collection, "NbMessages"), "10");
    collection.Clear();
    Add(collection, "A", 1);
    Add(collection, "B", 0);
    // Each update lowers a priority by one and stops at zero. A goes 1, 0, 0 and B stays at 0;
    // without the stop the unsigned counter would wrap to 4294967295 and put a spent message
    // first.
    collection.Update();
    collection.Update();
    EXPECT_EQ(collection.GetMessages()[0].m_uPriority, 0u);
    EXPECT_EQ(collection.GetMessages()[1].m_uPriority, 0u);
    // Only two messages are held after the Clear, so the third path gives no text although it
    // would have reached a record before.
    EXPECT_EQ(PathText(collection, "Message3/LocKey"), "-");
    EXPECT_EQ(PathText(collection, "NbMessages"), "2");
}

class MessageCollection : public vinMessageTest
{
protected:
    // A prototype of its own for every message that asks for one.
    const vinSimInfoMessageProto* Proto(s32 priority = 0)
    {
        // The deque matters: growing it at the end leaves the earlier prototypes where they are,
        // so the pointers already handed to messages stay valid. A vector could move them. The
        // category is numbered after the insertion, so the first prototype has "Category1".
        m_Protos.emplace_back();
        m_Protos.back().m_iPriority = priority;
        m_Protos.back().m_strCategoryId = oxString(("Category" + std::to_string(m_Protos.size())).c_str());
        return &m_Protos.back();
    }
    std::deque<vinSimInfoMessageProto> m_Protos;
};

TEST_F(MessageCollection, AFullCollectionKeepsTheBestTenAndDropsWhatIsNotAboveItsLowest)
{
    struct Row
    {
        const char* m_pName;
        // The first value must be the lowest of the row, since the check for the new message below
        // compares against the front.
        std::vector<u32> m_vHeld;
        u32 m_uNew;
        std::vector<u32> m_vAfter;
    };
    // A new message enters a full collection only if it is above the lowest held: 11 replaces 1,
    // but 5 does not replace 5. In the last row 80000 is above 65535 and is still dropped, because
    // a stored priority of 65535 or more is protected from replacement.
    const Row rows[] = {
        {"eleven prototypes of 1 to 11 leave 11 to 2",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         11,
         {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}},
        {"5 into a full collection whose lowest is 5 is dropped",
         {5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
         5,
         {14, 13, 12, 11, 10, 9, 8, 7, 6, 5}},
        {"the lowest of two equal lowest is the first one replaced",
         {9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
         10,
         {10, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"stored messages of 65535 and more are never replaced",
         {65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 70000},
         80000,
         {70000, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535, 65535}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pName);
        vinMessageCollection collection;
        // Every message gets its own prototype. With a shared one the second Add would refresh the
        // first entry and the collection would never fill.
        for (u32 i = 0; i < row.m_vHeld.size(); ++i)
            Add(collection, "held" + std::to_string(i), row.m_vHeld[i], Proto());
        Add(collection, "new", row.m_uNew, Proto());
        EXPECT_EQ(row.m_vAfter, Priorities(collection));
        // The new key is expected when its priority beats the lowest and that lowest is below
        // 65535. For 11 against 1 both hold, giving 1; for 80000 against 65535 the second fails,
        // giving 0. The priorities alone would not show which message was kept.
        EXPECT_EQ(row.m_uNew > row.m_vHeld.front() && row.m_vHeld.front() < 65535 ? 1 : 0,
                  collection.HasMessage("new") ? 1 : 0);
    }
    // The replaced message is the first of the lowest ones.
    vinMessageCollection collection;
    // Ten equal priorities keep their arrival order, so held0 is the first of the lowest and the
    // one that gives way to the 10.
    for (u32 i = 0; i < 10; ++i)
        Add(collection, "held" + std::to_string(i), 9, Proto());
    Add(collection, "new", 10, Proto());
    EXPECT_FALSE(collection.HasMessage("held0"));
    EXPECT_TRUE(collection.HasMessage("held1"));
}

TEST_F(MessageCollection, AStoredPrototypeTakesTheNewPriorityWithoutReSortingWhateverItsKey)
{
    vinMessageCollection collection;
    // Kept in a variable because two messages below must carry the same prototype.
    const vinSimInfoMessageProto* low = Proto();
    Add(collection, "A", 3, Proto());
    Add(collection, "B", 2, Proto());
    Add(collection, "C", 1, low);
    // Another key of the same prototype refreshes the entry: nothing appended, the order stale.
    Add(collection, "C again", 9, low);
    EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), Ids(collection));
    // The entry keeps the key "C" and its third place but now has 9, so the list is out of order
    // until something sorts it.
    EXPECT_EQ((std::vector<u32>{3, 2, 9}), Priorities(collection));
    // The next insertion sorts.
    Add(collection, "D", 0, Proto());
    // The priorities at this sort are A 3, B 2, C 9 and D 0, which brings the refreshed C to the
    // front.
    EXPECT_EQ((std::vector<std::string>{"C", "A", "B", "D"}), Ids(collection));
    // Messages without a prototype are never one another's.
    Add(collection, "E", 4);
    Add(collection, "F", 4);
    // Six entries, A to F: "C again" added none, and E and F stay separate although both have a
    // null prototype. Comparing null prototypes as equal would have merged them.
    EXPECT_EQ(6u, collection.GetCount());
    collection.Sort();
    // The priorities are now 9, 4, 4, 3, 2, 0, with E ahead of F because it came first.
    EXPECT_EQ((std::vector<std::string>{"C", "E", "F", "A", "B", "D"}), Ids(collection));
}

TEST_F(MessageCollection, PathsReachTheHeldMessagesAndTheirPrototypeAndTheCountIsReadOnly)
{
    vinMessageCollection collection;
    const vinSimInfoMessageProto* proto = Proto(7);
    Add(collection, "NEED_WORKERS", 7, proto);
    Add(collection, "NEED_POWER", 5, Proto());
    // A key with format characters must come back unchanged, which it would not if it were ever
    // used as a format string.
    Add(collection, "%s%n", 3, Proto());
    struct Row
    {
        const char* m_pPath;
        const char* m_pText;
    };
    // Message numbers in the paths start at 1 and follow the stored order. With three messages
    // held, Message4 and Message10 resolve to no text, while NbMessages still answers.
    const Row rows[] = {
        {"Message1/LocKey", "NEED_WORKERS"},
        {"Message1/Priority", "7"},
        {"Message1/CreationTurn", "0"},
        {"Message1/MessageProto/DefaultPriority", "7"},
        {"Message1/MessageProto/CategoryID", proto->m_strCategoryId.c_str()},
        {"Message3/LocKey", "%s%n"},
        {"Message4/LocKey", "-"},
        {"Message4/Priority", "-"},
        {"Message10/LocKey", "-"},
        {"NbMessages", "3"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.m_pText, PathText(collection, row.m_pPath)) << row.m_pPath;
    // One path ends in the collection and the other in a prototype that the messages merely point
    // to; neither may be changed through a path.
    for (const char* path : {"NbMessages", "Message1/MessageProto/DefaultPriority"})
    {
        mpProperty* node = collection.GetProperty(path);
        ASSERT_NE(nullptr, node) << path;
        mpBaseVariable* variable = node->GetVariable(&collection);
        ASSERT_NE(nullptr, variable) << path;
        EXPECT_TRUE(variable->HasFlag(mpEFlag_READONLY)) << path;
        // The write is tried in spite of the flag and its result is not looked at. What counts is
        // that the values read afterwards are still 3 and 7, not 42.
        variable->FromString(oxString("42"));
    }
    EXPECT_EQ("3", PathText(collection, "NbMessages"));
    EXPECT_EQ(7, proto->m_iPriority);
}

TEST_F(MessageCollection, RemovalFindsTheFirstKeyEqualWithoutRegardToCase)
{
    struct Row
    {
        const char* m_pKey;
        bool m_bRemoved;
        std::vector<std::string> m_vLeft;
    };
    // The collection holds two keys that differ only in case, and "need_workers" removes just the
    // first of them. A null key removes the entry with the empty key, and "NEED" matches nothing
    // because the whole key is compared, not its start.
    const Row rows[] = {
        {"need_workers", true, {"NEED_POWER", "", "Need_Workers"}},
        {"NEED_POWER", true, {"NEED_WORKERS", "", "Need_Workers"}},
        {nullptr, true, {"NEED_WORKERS", "NEED_POWER", "Need_Workers"}},
        {"NEED", false, {"NEED_WORKERS", "NEED_POWER", "", "Need_Workers"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pKey ? row.m_pKey : "null");
        vinMessageCollection collection;
        // The priorities fall from 9 to 6 so that the stored order equals the order of these
        // calls, and the expected remainders can be read straight from them.
        Add(collection, "NEED_WORKERS", 9, Proto());
        Add(collection, "NEED_POWER", 8, Proto());
        Add(collection, "", 7, Proto());
        Add(collection, "Need_Workers", 6, Proto());
        EXPECT_EQ(row.m_bRemoved, collection.RemoveMessage(row.m_pKey));
        EXPECT_EQ(row.m_vLeft, Ids(collection));
    }
}

TEST_F(MessageCollection, MessagesAreStampedWithTheActiveTimersTurnAndStepAndARefreshTakesTheNewStamp)
{
    // The stamp is read from the active timer, so the timer has to be created, made active and
    // given its counters before the first message is added.
    scTimeManager clock;
    clock.CreateTimer(scTimerConfig("Sim", "", ""));
    scTimer* timer = clock.GetTimer(oxFixedString("Sim"));
    ASSERT_NE(nullptr, timer);
    clock.SetActiveTimer(oxFixedString("Sim"));
    timer->SetCounters(12, 3, 0);
    vinMessageCollection collection;
    const vinSimInfoMessageProto* proto = Proto();
    // Added directly and not through Add, because the stamp on the caller's own message is checked
    // below.
    vinMessage first(oxString("NEED_WORKERS"), 4, proto);
    collection.AddMessage(first);
    // The message handed in is stamped too.
    EXPECT_EQ(12u, first.m_uCreationTurn);
    EXPECT_EQ(3u, first.m_uCreationStep);
    timer->SetCounters(13, 1, 0);
    Add(collection, "NEED_POWER", 2, Proto());
    timer->SetCounters(14, 6, 0);
    // The same prototype as the first message, now at turn 14, step 6. The entry takes priority 1
    // and the new stamp but keeps the key NEED_WORKERS, and it stays ahead of NEED_POWER with 2
    // because a refresh does not sort.
    Add(collection, "REFRESHED", 1, proto);
    struct Row
    {
        const char* m_pPath;
        const char* m_pText;
    };
    // The refreshed entry keeps its place (no re-sort) with its new priority and stamp.
    const Row rows[] = {
        {"Message1/LocKey", "NEED_WORKERS"}, {"Message1/Priority", "1"},
        {"Message1/CreationTurn", "14"},     {"Message1/CreationStep", "6"},
        {"Message2/LocKey", "NEED_POWER"},   {"Message2/CreationTurn", "13"},
        {"Message2/CreationStep", "1"},      {"NbMessages", "2"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.m_pText, PathText(collection, row.m_pPath)) << row.m_pPath;
    // A copy carries all five fields.
    const vinMessage copy = collection.GetMessage(0);
    EXPECT_EQ(proto, copy.m_pProto);
    EXPECT_EQ(14u, copy.m_uCreationTurn);
    EXPECT_EQ(6u, copy.m_uCreationStep);
    EXPECT_EQ(1u, copy.m_uPriority);
    EXPECT_STREQ("NEED_WORKERS", copy.m_strId.c_str());
}
