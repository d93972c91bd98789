/*
 * Checks how sbSimMessenger stores, purges and delivers messages, and how its single instance
 * comes and goes. The fixture owns one initialised messenger with a counting handler connected to
 * it, while probe components write what they hear to a global list. Stored messages age by purges,
 * from OnFrame or the frame slot, whereas messages sent to an entity go straight to its
 * components.
 */
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfStringTable.h"
#include "ceComponent.h"
#include "cglFrameSlots.h"
#include "cglTimeDesc.h"
#include "cmeMessage.h"
#include "sbSimMessenger.h"

namespace
{
// What the entity's components heard, as "<pool> <code> <type>".
std::vector<std::string> g_MessengerHeard;

// The character makes each instantiation a class of its own with its own static name: 'A' gives
// "MSGA", the name under which its pool is added.
template <char Name>
class MessengerProbe : public ceComponent
{
public:
    MessengerProbe() { BindPool(s_PoolName()); }
    static const char* s_PoolName()
    {
        static const char name[] = {'M', 'S', 'G', Name, 0};
        return name;
    }
    void OnMessage(s32 code, const cmeMessage& message) override
    {
        g_MessengerHeard.push_back(std::string(s_PoolName()) + " " + std::to_string(code) + " " +
                                   std::to_string(message.GetType()));
    }
};
} // namespace

struct SimMessenger : ::testing::Test
{
    void SetUp() override
    {
        // The list is global and would otherwise carry entries over from an earlier test.
        g_MessengerHeard.clear();
        ASSERT_TRUE(m_pMessenger->Init());
        m_oConnection = m_pMessenger->Connect([this](const cmeMessage&) { ++m_uHandled; });
    }
    void TearDown() override
    {
        m_oConnection.disconnect();
        // Null once a test has released the messenger itself, as the last one does.
        if (m_pMessenger)
            m_pMessenger->Exit();
    }

    // Declared before the messenger, so it is built first and destroyed after it.
    tfStringTableLog m_oLog;
    std::unique_ptr<sbSimMessenger> m_pMessenger = std::make_unique<sbSimMessenger>();
    boost::signals2::connection m_oConnection;
    u32 m_uHandled = 0;
};

// A message lives through the purge that follows its sending and goes at the next one,
// whether the purge comes from the scheduler's frame slot or from OnFrame.
TEST_F(SimMessenger, AMessageIsKeptOneFrame)
{
    cglFrameSlots::FrameHandlerSource source = cglFrameSlots::s_GetSlot(cglEFrameSlot_SIMMESSENGER);
    ASSERT_NE(nullptr, source);
    const cglTimerHandler fromSlot = source();
    ASSERT_TRUE((bool)fromSlot);
    const struct
    {
        const char* m_pszName;
        std::function<void()> m_fnPurge;
    } rows[] = {
        {"OnFrame", [this] { m_pMessenger->OnFrame(cglTimeDesc()); }},
        {"frame slot", [&fromSlot] { fromSlot(cglTimeDesc()); }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        // Traced counts: 3 is sent (1) and survives the first purge (1); 4 is sent (2); the second
        // purge drops 3 and keeps 4 (1); the third drops 4 (0). The row ends with an empty store,
        // ready for the next one.
        m_pMessenger->Send(cmeMessage(3, nullptr));
        EXPECT_EQ(1u, m_pMessenger->GetMessageCount());
        row.m_fnPurge();
        EXPECT_EQ(1u, m_pMessenger->GetMessageCount());
        m_pMessenger->Send(cmeMessage(4, nullptr)); // sent between the purges: one more frame
        row.m_fnPurge();
        ASSERT_EQ(1u, m_pMessenger->GetMessageCount());
        u32 cursor = m_pMessenger->GetFirstMessageIndex();
        const cmeMessage* kept = m_pMessenger->GetNextMessage(cursor);
        ASSERT_NE(nullptr, kept);
        EXPECT_EQ(4, kept->GetType());
        row.m_fnPurge();
        EXPECT_EQ(0u, m_pMessenger->GetMessageCount());
    }
}

TEST_F(SimMessenger, OnlyNotificationFiveEmptiesTheStore)
{
    for (s32 type : {0, 4, 6, 7, 16, 36, 5})
    {
        SCOPED_TRACE(type);
        m_pMessenger->Send(cmeMessage(1, nullptr));
        m_pMessenger->Send(cmeMessage(2, nullptr));
        m_pMessenger->OnFrame(cglTimeDesc()); // the ages do not matter
        // The store now mixes two messages that have been through a purge with a fresh one, so
        // type 5 has to remove both kinds.
        m_pMessenger->Send(cmeMessage(3, nullptr));
        const u32 before = m_pMessenger->GetMessageCount();
        m_pMessenger->OnNotify(type, 1, reinterpret_cast<void*>(0x10)); // parameter and data unread
        EXPECT_EQ(type == 5 ? 0u : before, m_pMessenger->GetMessageCount());
        // Empties the store for the next type; after the row for 5 itself there is nothing left to
        // remove.
        m_pMessenger->OnNotify(5, 0, nullptr);
    }
}

TEST_F(SimMessenger, DirectDeliveryReachesEveryComponentOnceAndIsNeverKept)
{
    ceTestWorld world;
    world.AddPool<MessengerProbe<'A'>>("MSGA", 0);
    world.AddPool<MessengerProbe<'B'>>("MSGB", 1);
    world.AddPool<MessengerProbe<'C'>>("MSGC", 2);
    // C is optional and this prototype does not ask for it: no component, skipped.
    ceEntityPrototype* prototype = world.AddPrototype(world.AddPattern("MSG", {"MSGB", "MSGA"}, {"MSGC"}));
    ceEntity valid;
    ASSERT_TRUE(valid.Init(prototype));
    ceEntity destroyed;
    ASSERT_TRUE(destroyed.Init(prototype));
    ASSERT_TRUE(destroyed.Destroy());
    ceEntity neverMade;
    const struct
    {
        const char* m_pszName;
        void* m_pEntity;
        // Entries follow the pattern's order, B before A, although A's pool was added first. "MSGB
        // 0 15" means code 0 and message type 15.
        std::vector<std::string> m_vHeard;
    } rows[] = {
        {"no entity", nullptr, {}},
        {"entity never made", &neverMade, {}},
        {"entity destroyed", &destroyed, {}},
        {"valid entity", &valid, {"MSGB 0 15", "MSGA 0 15"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        g_MessengerHeard.clear();
        m_pMessenger->SendToEntity(cmeMessage(15, row.m_pEntity));
        EXPECT_EQ(row.m_vHeard, g_MessengerHeard);
        EXPECT_EQ(0u, m_pMessenger->GetMessageCount());
        // Direct delivery also bypasses the connected handler, which would have raised this count.
        EXPECT_EQ(0u, m_uHandled);
    }
    valid.Destroy();
}

TEST_F(SimMessenger, TheInstanceGoesWithTheMessenger)
{
    EXPECT_EQ(m_pMessenger.get(), sbSimMessenger::s_FindInstance());
    EXPECT_STREQ("sbSimMessenger", m_pMessenger->GetName().c_str());
    // Done here because the messenger is released below; the second disconnect in TearDown has no
    // effect.
    m_oConnection.disconnect();
    m_pMessenger->Exit();
    m_pMessenger.reset();
    EXPECT_EQ(nullptr, sbSimMessenger::s_FindInstance());
    EXPECT_FALSE(sbSimMessenger::s_HasInstance());
    // The frame slot then hands no handler.
    cglFrameSlots::FrameHandlerSource source = cglFrameSlots::s_GetSlot(cglEFrameSlot_SIMMESSENGER);
    // The slot keeps its source after the messenger is gone, so a caller must test the handler it
    // returns as well as the source.
    ASSERT_NE(nullptr, source);
    EXPECT_FALSE((bool)source());
}
