// The view messenger's one-frame window, its purge at the reset notification
// and its polling by target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/signals2/connection.hpp>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfStringTable.h"
#include "cmNotification.h"
#include "cmeMessage.h"
#include "vbViewMessenger.h"

namespace
{
// Drives the messenger through its public calls and reads it back as a polling reader would. Post
// builds a message from a type, an optional target and one integer, and Send hands it to connected
// handlers at once. Poll walks the messages a reader can see until it gets null. A posted message
// comes into a reader's view only through Update, so the tests call Update between Post and Poll.
class ViewMessenger : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(m_oMessenger.Init());
    }
    void TearDown() override
    {
        m_oMessenger.Exit();
        sbSimTest::TearDown();
    }

    void Post(s32 type, void* target = nullptr, s32 first = 0)
    {
        cmeMessage message(type, target);
        message.SetParam<s32>(0, first);
        m_oMessenger.Send(message);
    }
    // The types a reader polling now sees, in order (only the target's with one).
    std::vector<s32> Poll(const void* target = nullptr) const
    {
        std::vector<s32> types;
        // The cursor is local to the call, so one Poll uses up nothing: several polls in the same
        // frame, with different targets, each start again at the first message.
        u32 cursor = m_oMessenger.GetFirstMessageIndex();
        while (const cmeMessage* message = m_oMessenger.GetNextMessage(cursor, target))
            types.push_back(message->GetType());
        return types;
    }

    tfStringTableFirst m_oTable; // the messenger interns its name when it is built
    tfRecordingLog m_oLog;
    vbViewMessenger m_oMessenger;
};

// Only the addresses matter, as targets to compare; the integers are never read.
int g_aEntities[3];
} // namespace

TEST_F(ViewMessenger, HandlersSeeAMessageAtOnceReadersDuringTheNextFrameOnly)
{
    std::vector<std::string> handled;
    boost::signals2::connection connection = m_oMessenger.Connect([&](const cmeMessage& message) {
        handled.push_back(std::to_string(message.GetType()) + "/" + std::to_string(message.GetParam<s32>(0)));
    });
    Post(vbEMessageType_REQUESTSTATECHANGE, nullptr, 3); // frame N
    EXPECT_EQ((std::vector<std::string>{"0/3"}), handled);
    // No Update has run since the Post, so a reader still sees nothing although the handler has
    // already run.
    EXPECT_TRUE(Poll().empty());

    // The first Update brings the message into view, the second takes it out and the third shows
    // that it does not come back.
    const std::vector<s32> frames[] = {{vbEMessageType_REQUESTSTATECHANGE}, {}, {}}; // N+1, N+2, N+3
    for (const auto& expected : frames)
    {
        m_oMessenger.Update();
        EXPECT_EQ(expected, Poll());
    }
    EXPECT_EQ(0u, m_oMessenger.GetMessageCount());
    EXPECT_EQ(1u, handled.size());
    connection.disconnect();
}

TEST_F(ViewMessenger, TheResetNotificationDropsSelectionAndEditableEntityMessagesOnly)
{
    const struct
    {
        s32 type;
        bool kept;
    } cases[] = {
        {vbEMessageType_REQUESTSTATECHANGE, true},
        {vbEMessageType_REQUESTCURSORCHANGE, true},
        {vbEMessageType_ONSELECT, false},
        {vbEMessageType_ONDESELECT, false},
        {vbEMessageType_ONDESELECTALL, false},
        {vbEMessageType_ONLOADSCENE, true},
        {vbEMessageType_ONCREATESCENE, true},
        {vbEMessageType_ONCAMERACHANGE, true},
        {vbEMessageType_ONEDITABLEENTITY_ADDED, false},
        {vbEMessageType_ONEDITABLEENTITY_REMOVED, false},
        {vbEMessageType_ONEDITABLEENTITY_CHANGED, false},
    };
    std::vector<s32> kept;
    for (const auto& c : cases)
    {
        // Every message carries the same target, so only its type can decide whether it is
        // dropped.
        Post(c.type, &g_aEntities[0]);
        if (c.kept)
            kept.push_back(c.type);
    }
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, 4, 0, nullptr); // another notification: nothing
    // All 11 messages are still held here, before any Update.
    EXPECT_EQ(std::size(cases), m_oMessenger.GetMessageCount());
    cmNotification::SendAll(cmNotification::E_NOTIFY_ALL, 5, 0, nullptr);
    // The purge came while the messages were still waiting for their frame; this Update brings the
    // 5 kept ones into view, in the order they were posted.
    m_oMessenger.Update();
    EXPECT_EQ(kept, Poll());
}

TEST_F(ViewMessenger, PollingWithATargetYieldsOnlyThatEntitysMessages)
{
    Post(vbEMessageType_ONSELECT, &g_aEntities[0]);
    Post(vbEMessageType_ONSELECT, &g_aEntities[1]);
    Post(vbEMessageType_ONDESELECTALL);
    Post(vbEMessageType_ONEDITABLEENTITY_CHANGED, &g_aEntities[0]);
    m_oMessenger.Update();
    // A null target filters nothing and yields all four messages, including the one posted without
    // a target; the third entity was never a target and yields none.
    const struct
    {
        const void* target;
        std::vector<s32> expected;
    } cases[] = {
        {&g_aEntities[0], {vbEMessageType_ONSELECT, vbEMessageType_ONEDITABLEENTITY_CHANGED}},
        {&g_aEntities[1], {vbEMessageType_ONSELECT}},
        {&g_aEntities[2], {}},
        {nullptr,
         {vbEMessageType_ONSELECT, vbEMessageType_ONSELECT, vbEMessageType_ONDESELECTALL,
          vbEMessageType_ONEDITABLEENTITY_CHANGED}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Poll(c.target));
}
