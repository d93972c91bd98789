// What the handlers queue, and the request ids of both directions.
#include <gtest/gtest.h>

#include "rpcTestSupport.h"
#include "rzsRpcHandler.h"
#include "TestSupport/tfRecordingLog.h"
#include "vkBackupAnticheatServiceRequests.h"
#include "vkChatServiceRecords.h"
#include "vkChatServiceRequests.h"
#include "vkLoginServiceRecords.h"
#include "vkLoginServiceRequests.h"
#include "vkSimServiceRequests.h"
#include "vknRequestID.h"

// The fed id 4242 must come back on the queued record, so it has to pass from the packet through
// dispatch to the handler, since the message body itself holds only the value 5.
TEST(Handler, RecordCarriesTheDispatchedPacketsRequestId)
{
    RpcConnection c;
    EXPECT_TRUE(c.Feed(gServId_LOGIN, WireWriter().Begin("NotifyPing").I32(1, 5).End().Bytes(), 4242));
    auto r = c.Pop<vkLoginService_NotifyPing_data_t>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetRequestID(), 4242u);
    EXPECT_EQ(static_cast<s32>(r->GetType()), 44);
}

TEST(Handler, TenNotificationsQueueInArrivalOrder)
{
    RpcConnection c;
    // The loop index goes into the type, the name and the request id, so for i = 3 the record must
    // hold 3, "p3" and 103. A record paired with another packet's id would show up here.
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(c.Feed(gServId_CHAT,
                           WireWriter().Begin("NotifyChat").I32(1, i).Str(2, "p" + std::to_string(i)).End().Bytes(),
                           100 + i));
    ASSERT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 10u);
    for (int i = 0; i < 10; ++i)
    {
        auto r = c.Pop<vkChatService_NotifyChat_data_t>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_iType, i);
        EXPECT_EQ(r->m_strFrom, "p" + std::to_string(i));
        EXPECT_EQ(r->GetRequestID(), static_cast<u32>(100 + i));
    }
}

// The counter is shared by the whole process and other tests may have raised it already, so the
// ids are compared with the first one returned rather than with fixed numbers.
TEST(Handler, RequestIdsRiseByOneAcrossServices)
{
    RpcConnection c;
    const u32 first = vkLoginService(&c.m_Pipes).Ping(1);
    EXPECT_EQ(vkChatService(&c.m_Pipes).Who(), first + 1);
    EXPECT_EQ(vkSimService(&c.m_Pipes).InitMulti(), first + 2);
    RpcConnection other; // another connection does not restart the count
    EXPECT_EQ(vkBackupAnticheatService(&other.m_Pipes).WouldLikeToSaveCity(3), first + 3);

    std::vector<std::pair<s32, u32>> queued;
    // PopMessage hands over ownership of each record and returns null once the queue is empty. The
    // fourth request went to the other connection's queue, so only three pairs are expected here.
    while (vknContainer* r = c.m_Pipes.Outgoing().PopMessage())
    {
        queued.emplace_back(static_cast<s32>(r->GetType()), r->GetRequestID());
        delete r;
    }
    EXPECT_EQ(queued, (std::vector<std::pair<s32, u32>>{{26, first}, {63, first + 1}, {196, first + 2}}));
}

TEST(Handler, RequestIdSkipsZeroAfterAWrap)
{
    RpcConnection c;
    // The counter outlives this test, so its value is kept and put back at the end.
    const u32 saved = gLastRequestID.load();
    // Adding one to 0xFFFFFFFF wraps a u32 to 0. The next id must then be 1, as 0 is not handed
    // out.
    gLastRequestID.store(0xFFFFFFFFu);
    EXPECT_EQ(vkChatService(&c.m_Pipes).Chat("hello"), 1u);
    std::unique_ptr<vknContainer> r(c.m_Pipes.Outgoing().PopMessage());
    EXPECT_EQ(r->GetRequestID(), 1u);
    gLastRequestID.store(saved);
}

TEST(Handler, WithoutQueuesANotificationIsDroppedNotCrashed)
{
    tfRecordingLog log;
    RpcConnection c;
    // Feed still returns true without queues: the message decodes, and the loss shows only as one
    // logged error.
    c.Bundle(gServId_CHAT).GetHandler()->SetMessageQueues(nullptr);
    EXPECT_TRUE(c.Feed(gServId_CHAT, ReadDataFile("NotifyChat_3_ann_hi_200.bin")));
    EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
}

TEST(Handler, LoginSecretsNeverReachTheLog)
{
    tfRecordingLog log;
    RpcConnection c;
    vkLoginService login(&c.m_Pipes);
    login.Login("player", "hunter2-password", "00:11");
    login.ReLogin("player", "c00kie-secret", "00:11");
    while (vknContainer* r = c.m_Pipes.Outgoing().PopMessage())
        delete r;
    // Undecodable answers that carry a cookie and an upload ticket.
    const std::string loginAnswer = WireWriter().Begin("NotifyLogin").Str(2, "c00kie-secret").Bytes() + "\x1C";
    EXPECT_FALSE(c.Feed(gServId_LOGIN, loginAnswer + std::string(3, '\xFF')));
    const std::string ticket =
        WireWriter().Begin("NotifyUploadCitySave").Str(5, "ticket-secret").Bytes() + std::string(4, '\xFF');
    EXPECT_FALSE(c.Feed(gServId_BACKUPANTICHEAT, ticket));
    // Both answers must have been reported, otherwise the search below would pass simply because
    // nothing was logged.
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 2u);
    // The player's name counts as a secret too. "hunter2" and "c00kie" are only the first parts of
    // the values, so a shortened secret in the log is also caught.
    for (const char* secret : {"hunter2", "c00kie", "ticket-secret", "player"})
        EXPECT_EQ(
            log.CountIf([&](const tfRecordingLog::Record& r) { return r.m_sText.find(secret) != std::string::npos; }),
            0u)
            << secret;
}
