// What the clients write: requests made by the service objects and written by
// the send rows, and the bytes of a few messages fixed by the servers.
#include <gtest/gtest.h>

#include <functional>

#include "rpcTestSupport.h"
#include "rzsRpc.h"
#include "vkBackupAnticheatService.h"
#include "vkBackupAnticheatServiceRequests.h"
#include "vkChatService.h"
#include "vkChatServiceRequests.h"
#include "vkLoginService.h"
#include "vkLoginServiceRequests.h"
#include "vkSimService.h"
#include "vkSimServiceRequests.h"
#include "vknEContainer.h"
#include "vknRequestID.h"
#include "vknSendRow.h"

namespace
{
const vknSendRow* FindRow(s32 type)
{
    u32 count = 0;
    const vknSendRow* rows = vknGetSendRows(count);
    for (u32 i = 0; i < count; ++i)
        if (rows[i].m_iType == type)
            return &rows[i];
    return nullptr;
}

// Sends the oldest outgoing request through its row and returns the bytes written.
std::string SendOldest(RpcConnection& c)
{
    std::unique_ptr<vknContainer> r(c.m_Pipes.Outgoing().PopMessage());
    if (!r)
        return "no request queued";
    const vknSendRow* row = FindRow(static_cast<s32>(r->GetType()));
    if (!row)
        return "no send row";
    if (!row->m_pWrite(*c.Bundle(*row->m_pService).GetClient(), *r))
        return "row refused the record";
    return c.TakeOutput();
}

struct GoldenCase
{
    const char* file;
    std::function<void(RpcConnection&)> write;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.file; }

class GoldenBytes : public ::testing::TestWithParam<GoldenCase>
{};
} // namespace

TEST_P(GoldenBytes, ClientWritesTheServersBytes)
{
    RpcConnection c;
    GetParam().write(c);
    const std::string expected = ReadDataFile(GetParam().file);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Hex(c.TakeOutput()), Hex(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GoldenBytes,
    ::testing::Values(
        GoldenCase{"Ping_7.bin",
                   [](RpcConnection& c) {
                       dynamic_cast<vkLoginServiceClient*>(c.Bundle(gServId_LOGIN).GetClient())->Ping(7);
                   }},
        GoldenCase{"Notify_x.bin", [](RpcConnection& c) { c.Bundle(gServId_CHAT).GetClient()->Notify("x"); }},
        GoldenCase{"Report_2_bob_spam.bin",
                   [](RpcConnection& c) {
                       dynamic_cast<vkChatServiceClient*>(c.Bundle(gServId_CHAT).GetClient())->Report(2, "bob", "spam");
                   }},
        GoldenCase{"NotifyChat_3_ann_hi_200.bin",
                   [](RpcConnection& c) {
                       dynamic_cast<vkChatServiceClient*>(c.Bundle(gServId_CHAT).GetClient())
                           ->NotifyChat(3, "ann", "hi", static_cast<int8_t>(200));
                   }},
        GoldenCase{"CheckAchievement_5_17.bin",
                   [](RpcConnection& c) {
                       dynamic_cast<vkSimServiceClient*>(c.Bundle(gServId_SIM).GetClient())->CheckAchievement(5, 17);
                   }},
        GoldenCase{"ListCitySaveUploadsNeeded.bin",
                   [](RpcConnection& c) {
                       dynamic_cast<vkBackupAnticheatServiceClient*>(c.Bundle(gServId_BACKUPANTICHEAT).GetClient())
                           ->ListCitySaveUploadsNeeded();
                   }},
        GoldenCase{"Login_a_b_c.bin",
                   [](RpcConnection& c) {
                       dynamic_cast<vkLoginServiceClient*>(c.Bundle(gServId_LOGIN).GetClient())->Login("a", "b", "c");
                   }}),
    [](const ::testing::TestParamInfo<GoldenCase>& info) {
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

// The same bytes when the request goes the whole way: service object, queue, send row.
struct RequestCase
{
    const char* file;
    s32 type;
    std::function<u32(vknPipeManager*)> request;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.file; }

class RequestPath : public ::testing::TestWithParam<RequestCase>
{};

TEST_P(RequestPath, RequestObjectQueuesARecordThatItsRowWrites)
{
    RpcConnection c;
    const u32 before = gLastRequestID.load();
    const u32 id = GetParam().request(&c.m_Pipes);
    EXPECT_EQ(id, before + 1);
    ASSERT_EQ(c.m_Pipes.Outgoing().GetMessageCount(), 1u);
    vknContainer* queued = c.m_Pipes.Outgoing().PeekMessageNoType();
    EXPECT_EQ(static_cast<s32>(queued->GetType()), GetParam().type);
    EXPECT_EQ(queued->GetRequestID(), id);
    EXPECT_EQ(Hex(SendOldest(c)), Hex(ReadDataFile(GetParam().file)));
    EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RequestPath,
    ::testing::Values(
        RequestCase{"Ping_7.bin", 26, [](vknPipeManager* p) { return vkLoginService(p).Ping(7); }},
        RequestCase{"Report_2_bob_spam.bin", 64,
                    [](vknPipeManager* p) { return vkChatService(p).Report(2, "bob", "spam"); }},
        RequestCase{"CheckAchievement_5_17.bin", 206,
                    [](vknPipeManager* p) { return vkSimService(p).CheckAchievement(5, 17); }},
        RequestCase{"ListCitySaveUploadsNeeded.bin", 15,
                    [](vknPipeManager* p) { return vkBackupAnticheatService(p).ListCitySaveUploadsNeeded(); }},
        RequestCase{"Login_a_b_c.bin", 28, [](vknPipeManager* p) { return vkLoginService(p).Login("a", "b", "c"); }}),
    [](const ::testing::TestParamInfo<RequestCase>& info) {
        std::string n = info.param.file;
        return n.substr(0, n.find('.'));
    });

TEST(SendRows, EveryRequestHasOneRowOfItsServiceAndNoNotificationHasOne)
{
    u32 count = 0;
    const vknSendRow* rows = vknGetSendRows(count);
    std::vector<s32> types;
    for (u32 i = 0; i < count; ++i)
        types.push_back(rows[i].m_iType);
    // backup 5-15, login 26-31 and 33-43, chat 62-64, trading 72-90, main menu 111-134, 136 and
    // 138-145, city update 182-183, client update 187-190, simulation's even ids 196-208
    std::vector<s32> expected;
    for (s32 t = 5; t <= 15; ++t)
        expected.push_back(t);
    for (s32 t = 26; t <= 43; ++t)
        if (t != 32)
            expected.push_back(t);
    for (s32 t = 62; t <= 64; ++t)
        expected.push_back(t);
    for (s32 t = 72; t <= 90; ++t)
        expected.push_back(t);
    for (s32 t = 111; t <= 145; ++t)
        if (t != 135 && t != 137)
            expected.push_back(t);
    for (s32 t : {182, 183, 187, 188, 189, 190})
        expected.push_back(t);
    for (s32 t = 196; t <= 208; t += 2)
        expected.push_back(t);
    EXPECT_EQ(types, expected);
    EXPECT_EQ(FindRow(37)->m_pService, &gServId_LOGIN);
    EXPECT_EQ(FindRow(64)->m_pService, &gServId_CHAT);
    EXPECT_EQ(FindRow(206)->m_pService, &gServId_SIM);
    EXPECT_EQ(FindRow(72)->m_pService, &gServId_TRADING);
    EXPECT_EQ(FindRow(90)->m_pService, &gServId_TRADING);
    EXPECT_EQ(FindRow(111)->m_pService, &gServId_MAINMENU);
    EXPECT_EQ(FindRow(145)->m_pService, &gServId_MAINMENU);
    EXPECT_EQ(FindRow(135), nullptr);
    EXPECT_EQ(FindRow(146), nullptr);
    EXPECT_EQ(FindRow(182)->m_pService, &gServId_UPDATECITY);
    EXPECT_EQ(FindRow(190)->m_pService, &gServId_UPDATECLIENT);
    EXPECT_EQ(FindRow(184), nullptr);
    EXPECT_EQ(FindRow(5)->m_pService, &gServId_BACKUPANTICHEAT);
}

TEST(SendRows, ARowRefusesAnotherServicesClientOrRecord)
{
    RpcConnection c;
    vkLoginService(&c.m_Pipes).Ping(1);
    std::unique_ptr<vknContainer> ping(c.m_Pipes.Outgoing().PopMessage());
    const vknSendRow* pingRow = FindRow(26);
    const vknSendRow* whoRow = FindRow(63);
    EXPECT_FALSE(pingRow->m_pWrite(*c.Bundle(gServId_CHAT).GetClient(), *ping));
    EXPECT_FALSE(whoRow->m_pWrite(*c.Bundle(gServId_CHAT).GetClient(), *ping));
    EXPECT_EQ(c.TakeOutput(), "");
}

TEST(WireFields, LoginFormsPutTheirFieldsInOrder)
{
    // Login2 adds the cookie as field 4; ReLogin has the cookie as field 2.
    RpcConnection c;
    auto* login = dynamic_cast<vkLoginServiceClient*>(c.Bundle(gServId_LOGIN).GetClient());
    login->Login2("l", "p", "m", "k");
    EXPECT_EQ(Hex(c.TakeOutput()),
              Hex(WireWriter().Begin("Login2").Str(1, "l").Str(2, "p").Str(3, "m").Str(4, "k").End().Bytes()));
    login->ReLogin("l", "k", "m");
    EXPECT_EQ(Hex(c.TakeOutput()),
              Hex(WireWriter().Begin("ReLogin").Str(1, "l").Str(2, "k").Str(3, "m").End().Bytes()));
    login->SetPublicKey("123", "37");
    EXPECT_EQ(Hex(c.TakeOutput()), Hex(WireWriter().Begin("SetPublicKey").Str(1, "123").Str(2, "37").End().Bytes()));
}

TEST(RecordTypes, EnumerationMatchesTheBlocks)
{
    EXPECT_EQ(vknEContainer_vknEvent_ConnectionResetByPeer, 1);
    EXPECT_EQ(vknEContainer_vknEvent_SocketError, 2);
    EXPECT_EQ(vknEContainer_vkBackupAnticheatService_GetCitySaveInfo, 5);
    EXPECT_EQ(vknEContainer_vkBackupAnticheatService_NotifyUploadCitySaveForUploadManager, 23);
    EXPECT_EQ(vknEContainer_vkLoginService_Login2, 29);
    EXPECT_EQ(vknEContainer_vkLoginService_GetMyNickname, 33);
    EXPECT_EQ(vknEContainer_vkLoginService_NotifyPlayerLoginAction, 48);
    EXPECT_EQ(vknEContainer_vkLoginService_NotifySetPublicKey, 58);
    EXPECT_EQ(vknEContainer_vkLoginService_NotifyGetAssetList, 59);
    EXPECT_EQ(___VKLOGINSERVICE_START, 25);
    EXPECT_EQ(___VKLOGINSERVICE_END, 60);
    EXPECT_EQ(vknEContainer_vkChatService_NotifyWho, 69);
    EXPECT_EQ(___VKTRADINGSERVICE_START, 71);
    EXPECT_EQ(___VKMAINMENUSERVICE_END, 180);
    EXPECT_EQ(___VKUPDATECLIENTSERVICE_START, 186);
    EXPECT_EQ(vknEContainer_vkSimService_BuildMulti, 200);
    EXPECT_EQ(vknEContainer_vkSimService_NotifyPlayerAchievements, 209);
    EXPECT_EQ(___VKSIMSERVICE_END, 210);
    EXPECT_EQ(vknEContainer_COUNT, 211);
}
