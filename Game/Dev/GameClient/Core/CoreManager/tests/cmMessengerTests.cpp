#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "cmMessenger.h"
#include "TestSupport/ceTestWorld.h"

namespace
{
// A concrete messenger as the game's are made: a domain code for SendToEntity and
// a reset notification (type 5) that drops what the messenger does not keep.
class TestMessenger : public cmMessenger
{
public:
    explicit TestMessenger(s32 code, bool keepSceneMessages = false) : m_iCode(code), m_bKeepScene(keepSceneMessages) {}
    void SendToEntity(const cmeMessage& message) override { ForwardToEntity(m_iCode, message); }
    void OnNotify(s32 type, s32, void*) override
    {
        if (type != 5)
            return;
        if (!m_bKeepScene)
            ClearMessages();
        else // selection (2 to 4) and editable-entity (10 to 12) messages go
            RemoveMessages([](const cmeMessage& m) {
                return (m.m_iType >= 2 && m.m_iType <= 4) || (m.m_iType >= 10 && m.m_iType <= 12);
            });
    }

    s32 m_iCode;
    bool m_bKeepScene;
};

cmeMessage Named(const char* name, s32 type = 0, void* data = nullptr)
{
    cmeMessage message(type, data);
    message.m_Text = name;
    return message;
}

// Texts of what a polling reader sees now, joined by commas.
std::string Poll(const cmMessenger& messenger, const void* filter = nullptr)
{
    std::string seen;
    u32 cursor = messenger.GetFirstMessageIndex();
    while (const cmeMessage* message = messenger.GetNextMessage(cursor, filter))
        seen += (seen.empty() ? "" : ",") + std::string(message->m_Text.c_str());
    return seen;
}

TEST(cmMessengerTest, PolledDuringTheFrameAfterTheNextUpdate)
{
    // A script of sends (S name), updates (U) and polls (P=expected).
    struct Case
    {
        const char* m_pName;
        const char* m_pScript;
    };
    const Case cases[] = {
        {"not before the next update", "S a P= U P=a P=a U P="},
        {"in sending order", "S a S b S c U P=a,b,c U P="},
        {"the walk stops at a message sent after the update", "S a U S b P=a U P=b U P="},
        {"each message seen between two updates only", "S a U S b S c P=a U P=b,c S d P=b,c U P=d U P="},
        {"nothing sent", "U P= U P="},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        TestMessenger messenger(0);
        std::istringstream script(c.m_pScript);
        std::string token;
        while (script >> token)
        {
            if (token == "S")
            {
                script >> token;
                messenger.Send(Named(token.c_str()));
            }
            else if (token == "U")
                messenger.Update();
            else
                EXPECT_EQ(token.substr(2), Poll(messenger)) << "at " << token;
        }
    }
}

TEST(cmMessengerTest, HandlersRunAtOnceInConnectionOrder)
{
    TestMessenger messenger(0);
    std::vector<std::string> calls;
    const cmeMessage* seen = nullptr;
    auto recorder = [&](const char* who) {
        return [&calls, &seen, who](const cmeMessage& m) {
            calls.push_back(std::string(who) + ":" + m.m_Text.c_str());
            seen = &m;
        };
    };
    boost::signals2::connection first = messenger.Connect(recorder("first"));
    messenger.Connect(recorder("second"));
    messenger.Connect(recorder("front"), cmEConnectPosition_AT_FRONT);
    EXPECT_EQ(3u, messenger.GetHandlerCount());

    const cmeMessage a = Named("a");
    messenger.Send(a);
    EXPECT_EQ((std::vector<std::string>{"front:a", "first:a", "second:a"}), calls);
    EXPECT_EQ(&a, seen); // the caller's message, not the queued copy
    EXPECT_EQ(1u, messenger.GetMessageCount());

    // Connected after the send: not called for it, but a poll sees it after the update.
    calls.clear();
    messenger.Connect(recorder("late"));
    messenger.Update();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ("a", Poll(messenger));

    first.disconnect();
    messenger.Send(Named("b"));
    EXPECT_EQ((std::vector<std::string>{"front:b", "second:b", "late:b"}), calls);

    // An empty handler connects nothing.
    EXPECT_FALSE(messenger.Connect(cmMessageHandler()).connected());
}

TEST(cmMessengerTest, HandlerSendingFromInsideSend)
{
    TestMessenger messenger(0);
    std::vector<std::string> calls;
    messenger.Connect([&](const cmeMessage& m) {
        calls.push_back(m.m_Text.c_str());
        if (m.m_Text == "outer")
            messenger.Send(Named("inner"));
    });
    messenger.Send(Named("outer"));
    EXPECT_EQ((std::vector<std::string>{"outer", "inner"}), calls);
    messenger.Update();
    EXPECT_EQ("outer,inner", Poll(messenger));
}

TEST(cmMessengerTest, ResendingAPolledMessageQueuesAFreshCopy)
{
    TestMessenger messenger(0);
    messenger.Send(Named("a"));
    messenger.Update();
    u32 cursor = 0;
    const cmeMessage polled = *messenger.GetNextMessage(cursor);
    EXPECT_EQ(1, polled.GetAge());
    messenger.Send(polled);
    EXPECT_EQ("a", Poll(messenger)); // the new copy waits for the next update
    messenger.Update();
    EXPECT_EQ("a", Poll(messenger));
    EXPECT_EQ(1u, messenger.GetMessageCount());
}

TEST(cmMessengerTest, DataFilterGivesTheMessagesAboutOneObject)
{
    TestMessenger messenger(0);
    int x = 0, y = 0;
    messenger.Send(Named("x1", 0, &x));
    messenger.Send(Named("y1", 0, &y));
    messenger.Send(Named("none"));
    messenger.Send(Named("x2", 0, &x));
    messenger.Update();
    messenger.Send(Named("x3", 0, &x)); // too young
    EXPECT_EQ("x1,x2", Poll(messenger, &x));
    EXPECT_EQ("y1", Poll(messenger, &y));
    EXPECT_EQ("x1,y1,none,x2", Poll(messenger));
}

TEST(cmMessengerTest, ExitEmptiesTheQueue)
{
    TestMessenger messenger(0);
    EXPECT_TRUE(messenger.Init());
    EXPECT_TRUE(messenger.Ignite(cmIgniteContext()));
    EXPECT_EQ(cmBaseManager::E_STATE_IGNITED, messenger.GetState());
    messenger.Send(Named("a"));
    messenger.Update();
    messenger.Send(Named("b"));
    EXPECT_TRUE(messenger.Stop());
    EXPECT_EQ(2u, messenger.GetMessageCount()); // Stop keeps them
    EXPECT_TRUE(messenger.Exit());
    EXPECT_EQ(cmBaseManager::E_STATE_CREATED, messenger.GetState());
    EXPECT_EQ(0u, messenger.GetMessageCount());
    u32 cursor = messenger.GetFirstMessageIndex();
    EXPECT_EQ(nullptr, messenger.GetNextMessage(cursor));
    EXPECT_EQ(0u, cursor);
}

TEST(cmMessengerTest, ResetNotificationDropsWhatTheMessengerDoesNotKeep)
{
    struct Case
    {
        const char* m_pName;
        bool m_bKeepScene;
        const char* m_pKept;
    };
    const Case cases[] = {
        {"simulation-like: everything goes", false, ""},
        {"view-like: scene and state messages stay", true, "state0,cursor1,load5,save6,camera9"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        TestMessenger messenger(2, c.m_bKeepScene);
        const char* names[] = {"state0", "cursor1", "select2", "deselect3", "deselectAll4", "load5",
                               "save6",  "camera9", "added10", "removed11", "changed12"};
        const s32 types[] = {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12};
        for (size_t i = 0; i < std::size(names); ++i)
            messenger.Send(Named(names[i], types[i]));
        messenger.Update();
        messenger.OnNotify(5, 0, nullptr);
        EXPECT_EQ(c.m_pKept, Poll(messenger));
        messenger.OnNotify(4, 0, nullptr); // other notifications change nothing
        EXPECT_EQ(c.m_pKept, Poll(messenger));
    }
}

// Components of three test classes, each naming itself in the shared log.
std::vector<std::string>* g_pComponentLog = nullptr;

template <char Name>
class TestComponent : public ceComponent
{
public:
    TestComponent() { BindPool(s_PoolName()); }
    static const char* s_PoolName()
    {
        static const char name[] = {'T', 'E', 'S', 'T', Name, 0};
        return name;
    }
    void OnMessage(s32 code, const cmeMessage& message) override
    {
        if (g_pComponentLog)
            g_pComponentLog->push_back(std::string(1, Name) + ":" + std::to_string(code) + ":" +
                                       message.m_Text.c_str());
    }
};

// Two entities: the first holds a and b (pattern AB), the other c (pattern C).
struct MessengerWorld
{
    MessengerWorld()
    {
        tfEnsureStringTable();
        g_pComponentLog = &m_Log;
        m_oWorld.AddPool<TestComponent<'a'>>("TESTa", 0);
        m_oWorld.AddPool<TestComponent<'b'>>("TESTb", 1);
        m_oWorld.AddPool<TestComponent<'c'>>("TESTc", 2);
        m_pAB = m_oWorld.AddPrototype(m_oWorld.AddPattern("AB", {"TESTa", "TESTb"}));
        m_pC = m_oWorld.AddPrototype(m_oWorld.AddPattern("C", {"TESTc"}));
    }
    ~MessengerWorld()
    {
        entity.Destroy();
        other.Destroy();
        g_pComponentLog = nullptr;
    }
    std::vector<std::string> m_Log;
    ceTestWorld m_oWorld;
    ceEntityPrototype* m_pAB;
    ceEntityPrototype* m_pC;
    ceEntity entity, other;
};

TEST(cmMessengerTest, SendToEntityReachesOnlyThatEntitysComponents)
{
    MessengerWorld world;
    std::vector<std::string>& log = world.m_Log;
    ceEntity& entity = world.entity;
    ASSERT_TRUE(entity.Init(world.m_pAB));
    ASSERT_TRUE(world.other.Init(world.m_pC));
    ceComponent* a = entity.GetComponentByName("TESTa");
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(&entity, a->GetEntity());

    struct Case
    {
        const char* m_pName;
        s32 m_iCode;
        ceEntity* m_pEntity;
        std::vector<std::string> m_vExpected;
    };
    const Case cases[] = {
        {"simulation domain", 0, &entity, {"a:0:m", "b:0:m"}},
        {"view domain", 2, &entity, {"a:2:m", "b:2:m"}},
        {"no data reaches nobody", 0, nullptr, {}},
    };
    for (const Case& tc : cases)
    {
        SCOPED_TRACE(tc.m_pName);
        TestMessenger messenger(tc.m_iCode);
        int handlerCalls = 0;
        messenger.Connect([&](const cmeMessage&) { ++handlerCalls; });
        log.clear();
        messenger.SendToEntity(Named("m", 0, tc.m_pEntity));
        EXPECT_EQ(tc.m_vExpected, log);
        EXPECT_EQ(0, handlerCalls);
        EXPECT_EQ(0u, messenger.GetMessageCount());
    }

    // A destroyed entity is no longer valid, has no components and ignores messages.
    TestMessenger messenger(0);
    log.clear();
    entity.Destroy();
    EXPECT_FALSE(entity.IsValid());
    EXPECT_EQ(nullptr, entity.GetComponentByName("TESTa"));
    messenger.SendToEntity(Named("m", 0, &entity));
    EXPECT_TRUE(log.empty());
}

TEST(cmMessengerTest, EntityComponentBookkeeping)
{
    tfStringTableLog testLog;
    MessengerWorld world;
    ceEntity& entity = world.entity;
    ceEntity& other = world.other;
    // Each entity of a pattern gets components of its own.
    ASSERT_TRUE(entity.Init(world.m_pAB));
    ASSERT_TRUE(other.Init(world.m_pAB));
    ceComponent* a = entity.GetComponentByName("TESTa");
    ASSERT_NE(nullptr, a);
    EXPECT_NE(a, other.GetComponentByName("TESTa"));
    EXPECT_EQ(&other, other.GetComponentByName("TESTa")->GetEntity());
    // A pool the pattern does not have gives nothing.
    EXPECT_EQ(nullptr, entity.GetComponentByName("TESTc"));
    EXPECT_EQ(0u, testLog.Count(oxLogType_ASSERT));
    {
        oxVector<ceComponent*> list;
        entity.GatherComponents(list);
        ASSERT_EQ(2u, list.size());
        EXPECT_EQ(a, list[0]);
    }
    // Destroying one entity leaves the other's components.
    other.Destroy();
    {
        oxVector<ceComponent*> list;
        entity.GatherComponents(list);
        EXPECT_EQ(2u, list.size());
    }
    entity.Destroy();
    oxVector<ceComponent*> list;
    entity.GatherComponents(list);
    EXPECT_TRUE(list.empty());
}

TEST(cmMessengerTest, MessageValue)
{
    tfStringTableLog testLog;
    int object = 0;
    cmeMessage fresh(7, &object);
    EXPECT_EQ(7, fresh.GetType());
    EXPECT_EQ(&object, fresh.GetData());
    EXPECT_EQ(0, fresh.GetAge());
    EXPECT_TRUE(fresh.m_Name == "");
    EXPECT_TRUE(fresh.m_Text.IsEmpty());
    EXPECT_EQ(0, fresh.GetParam<s32>(8));

    // The view messenger's scene layout: 32-bit value at 0, flag byte at 4, 32-bit value at 5.
    fresh.SetParam<s32>(0, 2);
    fresh.SetParam<u8>(4, 1);
    fresh.SetParam<s32>(5, -123456);
    fresh.m_Name = "PLACEMENT";
    fresh.m_Text = "Data/Level/city.lvl";
    fresh.m_iAge = 1;

    cmeMessage copy(fresh);
    cmeMessage assigned;
    assigned = fresh;
    for (const cmeMessage* m : {&copy, &assigned})
    {
        EXPECT_EQ(7, m->m_iType);
        EXPECT_EQ(1, m->m_iAge);
        EXPECT_EQ(2, m->GetParam<s32>(0));
        EXPECT_EQ(1, m->GetParam<u8>(4));
        EXPECT_EQ(-123456, m->GetParam<s32>(5));
        EXPECT_TRUE(m->m_Name == "PLACEMENT");
        EXPECT_TRUE(m->m_Text == "Data/Level/city.lvl");
        EXPECT_EQ(&object, m->m_pData);
    }

    // Outside the 12-byte block: reported, nothing read or written.
    EXPECT_EQ(0, fresh.GetParam<s32>(9));
    fresh.SetParam<u64>(8, ~0ull);
    EXPECT_EQ(0, fresh.GetParam<u8>(12));
    EXPECT_EQ(-123456, fresh.GetParam<s32>(5));
    EXPECT_EQ(3u, testLog.Count(oxLogType_ASSERT));
}

TEST(cmMessengerTest, FrameHandlerUpdatesAndDestructionDisconnects)
{
    boost::signals2::connection connection;
    {
        TestMessenger messenger(0);
        connection = messenger.Connect([](const cmeMessage&) {});
        EXPECT_TRUE(connection.connected());
        messenger.Send(Named("a"));
        cglTimerHandler frame = messenger.GetFrameHandler();
        frame(cglTimeDesc());
        EXPECT_EQ("a", Poll(messenger));
        frame(cglTimeDesc());
        EXPECT_EQ(0u, messenger.GetMessageCount());
    }
    EXPECT_FALSE(connection.connected());
}
} // namespace
