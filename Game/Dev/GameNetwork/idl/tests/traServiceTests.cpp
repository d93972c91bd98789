// The trading service: every message against its golden file (the generated
// client and the Python peer's encoder), the processor on odd messages, and
// the queued request and notification records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "TestSupport/tfRecordingLog.h"
#include "mnuRecordTestSupport.h"
#include "rpcTestSupport.h"
#include "vkLoginServiceRequests.h"
#include "vkTradingService.h"
#include "vkTradingServiceRecords.h"
#include "vkTradingServiceRequests.h"
#include "vknRequestID.h"

using apache::thrift::protocol::T_I32;
using apache::thrift::protocol::T_ONEWAY;
using apache::thrift::protocol::T_REPLY;
using apache::thrift::protocol::T_STRUCT;

namespace tradingservice
{
const std::string s_MsgDir = std::string(TF_TEST_DATA_DIR) + "/tra/msg";

// The "args" and "hex" lines of a golden file.
std::map<std::string, std::string> GoldenLines(const std::string& path)
{
    std::map<std::string, std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t space = line.find(' ');
        if (line.empty() || line[0] == '#' || space == std::string::npos)
            continue;
        lines[line.substr(0, space)] = line.substr(space + 1);
    }
    return lines;
}

// The filled record of the record golden files, read back through the bounded protocol.
template <class R>
R Filled(const char* name)
{
    const std::string hex = GoldenLines(std::string(TF_TEST_DATA_DIR) + "/tra/" + name + ".filled.hex")["hex"];
    EXPECT_FALSE(hex.empty()) << name;
    return ReadRecord<R>(Unhex(hex));
}

traError Err() { return Filled<traError>("traError"); }
traTokenContract Contract() { return Filled<traTokenContract>("traTokenContract"); }
traTokenAllocation Allocation() { return Filled<traTokenAllocation>("traTokenAllocation"); }

vkTradingServiceClient& Client(RpcConnection& c)
{
    return *dynamic_cast<vkTradingServiceClient*>(c.Bundle(gServId_TRADING).GetClient());
}

struct GoldenRow
{
    const char* method;
    std::function<void(vkTradingServiceClient&)> write;
};

void PrintTo(const GoldenRow& r, std::ostream* os) { *os << r.method; }

std::string FileOf(const GoldenRow& r) { return s_MsgDir + "/vkTradingService." + r.method + ".hex"; }

// The arguments of each row are those its file gives.
const std::vector<GoldenRow>& GoldenRows()
{
    using C = vkTradingServiceClient;
    static const std::vector<GoldenRow> rows = {
        {"InitClient", [](C& c) { c.InitClient(); }},
        {"SetCityProd", [](C& c) { c.SetCityProd(7, {}, 1, 2, 3, 4); }},
        {"GetCityTokens", [](C& c) { c.GetCityTokens(12); }},
        {"GetCityContracts", [](C& c) { c.GetCityContracts(-1); }},
        {"GetTokenPriceHistory", [](C& c) { c.GetTokenPriceHistory(5, 48); }},
        {"GetUnboundContracts", [](C& c) { c.GetUnboundContracts(3); }},
        {"SendOffer", [](C& c) { c.SendOffer(Contract()); }},
        {"AcceptOffer", [](C& c) { c.AcceptOffer(12, 77); }},
        {"RejectOffer", [](C& c) { c.RejectOffer(INT32_MAX); }},
        {"CancelOffer", [](C& c) { c.CancelOffer(INT32_MIN); }},
        {"CancelContract", [](C& c) { c.CancelContract(900); }},
        {"TokenSearch",
         [](C& c) {
             c.TokenSearch({4, 5, 6}, 9, 77);
         }},
        {"AllocateToken",
         [](C& c) {
             c.AllocateToken({Allocation(), Allocation()});
         }},
        {"GetCityAllocated", [](C& c) { c.GetCityAllocated(77); }},
        {"InitBlueprints", [](C& c) { c.InitBlueprints(); }},
        {"GetPlayerBlueprints", [](C& c) { c.GetPlayerBlueprints(); }},
        {"GetGpProgress", [](C& c) { c.GetGpProgress(); }},
        {"PoseGp", [](C& c) { c.PoseGp(77, 3, 30); }},
        {"DeleteGp", [](C& c) { c.DeleteGp(77, 3); }},
        {"NotifyInitClient",
         [](C& c) {
             const traTokenDesc d = Filled<traTokenDesc>("traTokenDesc");
             c.NotifyInitClient({d, d});
         }},
        {"NotifySetCityProd", [](C& c) { c.NotifySetCityProd(Err()); }},
        {"NotifyCityTokens", [](C& c) { c.NotifyCityTokens(Filled<traCityTokenSet>("traCityTokenSet"), Err()); }},
        {"NotifyCityContracts", [](C& c) { c.NotifyCityContracts({Contract()}, Err()); }},
        {"NotifyUnboundContracts",
         [](C& c) {
             c.NotifyUnboundContracts(4, {Contract(), Contract()}, Err());
         }},
        {"NotifyTokenPriceHistory",
         [](C& c) { c.NotifyTokenPriceHistory({Filled<traTokenPriceHistory>("traTokenPriceHistory")}, 4, 2, Err()); }},
        {"NotifyNewOffer", [](C& c) { c.NotifyNewOffer(Contract()); }},
        {"NotifyNewContract", [](C& c) { c.NotifyNewContract(Contract()); }},
        {"NotifyChange", [](C& c) { c.NotifyChange(1, 2, 3, 4, 5, 6); }},
        {"NotifyBpChange", [](C& c) { c.NotifyBpChange(-1, 30, 0, 70000, -2, 9); }},
        {"NotifyTokenSearch",
         [](C& c) { c.NotifyTokenSearch({Filled<traTokenSearchResult>("traTokenSearchResult")}, Err()); }},
        {"NotifyAllocateToken", [](C& c) { c.NotifyAllocateToken(Err()); }},
        {"NotifyCityAllocated", [](C& c) { c.NotifyCityAllocated({Allocation()}, Err()); }},
        {"NotifyInitBlueprints", [](C& c) { c.NotifyInitBlueprints({Filled<bpDesc>("bpDesc")}); }},
        {"NotifyGpProgress", [](C& c) { c.NotifyGpProgress({Filled<gpProject>("gpProject")}, Err()); }},
        {"NotifyPlayerBlueprints",
         [](C& c) {
             c.NotifyPlayerBlueprints({30, 31}, Err());
         }},
        {"NotifyPoseGp", [](C& c) { c.NotifyPoseGp(77, 3, 40, Err()); }},
        {"NotifyDeleteGp", [](C& c) { c.NotifyDeleteGp(Err()); }},
    };
    return rows;
}

const std::map<std::string, std::string>& PeerEncodings()
{
    static const std::map<std::string, std::string> encoded = PeerEncodeRows(GoldenRows(), &FileOf);
    return encoded;
}

class TradingGolden : public ::testing::TestWithParam<GoldenRow>
{};

TEST_P(TradingGolden, GeneratedClientWritesTheFile)
{
    const std::string hex = GoldenLines(FileOf(GetParam()))["hex"];
    ASSERT_FALSE(hex.empty()) << FileOf(GetParam());
    RpcConnection c;
    GetParam().write(Client(c));
    EXPECT_EQ(Hex(c.TakeOutput()), hex);
}

TEST_P(TradingGolden, PeerEncoderWritesTheFile)
{
    const std::string name = std::string("vkTradingService.") + GetParam().method + ".hex";
    const auto it = PeerEncodings().find(name);
    ASSERT_NE(it, PeerEncodings().end()) << "the peer gave nothing for " << name;
    EXPECT_EQ(it->second, GoldenLines(FileOf(GetParam()))["hex"]);
}

INSTANTIATE_TEST_SUITE_P(TradingMessages, TradingGolden, ::testing::ValuesIn(GoldenRows()),
                         [](const ::testing::TestParamInfo<GoldenRow>& info) { return info.param.method; });

TEST(TradingGoldenFiles, OneFilePerMessageAndHandCheckedBytes)
{
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(s_MsgDir))
        files.insert(e.path().filename().string());
    std::set<std::string> rows;
    for (const GoldenRow& r : GoldenRows())
        rows.insert(std::string("vkTradingService.") + r.method + ".hex");
    EXPECT_EQ(files, rows);
    EXPECT_EQ(rows.size(), 37u);

    const auto hexOf = [](const char* method) {
        return GoldenLines(s_MsgDir + "/vkTradingService." + method + ".hex")["hex"];
    };
    // call (0x82), compact version 1 and type 1 (0x21), sequence 0, the name, the arguments
    EXPECT_EQ(hexOf("InitClient"), "82 21 00 0A " + Hex("InitClient") + " 00");
    EXPECT_EQ(hexOf("SetCityProd"), "82 21 00 0B " + Hex("SetCityProd") + " 15 0E 19 05 15 02 15 04 15 06 15 08 00");
    for (const char* method : {"InitBlueprints", "GetPlayerBlueprints", "GetGpProgress"})
    {
        const std::string name = method;
        EXPECT_EQ(hexOf(method),
                  "82 21 00 " + Hex(std::string(1, static_cast<char>(name.size()))) + " " + Hex(name) + " 00")
            << method;
    }
}

// ---- processor ----

TEST(TradingProcessor, MessagesOfOddShapes)
{
    // NotifyCityTokens with only its error: a default token set
    {
        RpcConnection c;
        ASSERT_TRUE(c.Feed(
            gServId_TRADING,
            WireWriter().Begin("NotifyCityTokens").StructBegin(2).I32(1, 9).Str(2, "no").StructEnd().End().Bytes()));
        auto r = c.Pop<vkTradingService_NotifyCityTokens_data_t>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_CityTokens, traCityTokenSet());
        EXPECT_FALSE(r->m_CityTokens.__isset.m_iCityId);
        EXPECT_EQ(r->m_Error.m_nCode, 9);
        EXPECT_EQ(r->m_Error.m_strMsg, "no");
    }
    // NotifyChange with a seventh field: skipped, the six kept
    {
        RpcConnection c;
        WireWriter w;
        w.Begin("NotifyChange");
        for (int16_t id = 1; id <= 7; ++id)
            w.I32(id, id * 10);
        ASSERT_TRUE(c.Feed(gServId_TRADING, w.End().Bytes()));
        auto r = c.Pop<vkTradingService_NotifyChange_data_t>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_Code, 10);
        EXPECT_EQ(r->m_ObjectId, 20);
        EXPECT_EQ(r->m_Param1, 30);
        EXPECT_EQ(r->m_Param2, 40);
        EXPECT_EQ(r->m_Param3, 50);
        EXPECT_EQ(r->m_Param4, 60);
    }
    // NotifyNewOffer with field 1 as an i32: skipped, a default contract
    {
        RpcConnection c;
        ASSERT_TRUE(c.Feed(gServId_TRADING, WireWriter().Begin("NotifyNewOffer").I32(1, 5).End().Bytes()));
        auto r = c.Pop<vkTradingService_NotifyNewOffer_data_t>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_Offer, traTokenContract());
        EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    }
}

TEST(TradingProcessor, UnknownNameIsSkippedWholeAndTheNextMessageRead)
{
    tfRecordingLog log;
    RpcConnection c;
    const std::string bogus = WireWriter().Begin("NotifySomethingElse").I32(1, 5).Str(2, "skip me").End().Bytes();
    const std::string change = WireWriter().Begin("NotifyChange").I32(1, 3).I32(6, 8).End().Bytes();
    c.m_Manager.FillInputBuffer(reinterpret_cast<const u8*>((bogus + change).data()),
                                static_cast<u32>(bogus.size() + change.size()));
    c.m_Manager.Dispatch(c.Bundle(gServId_TRADING).GetProcessor());
    EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    c.m_Manager.Dispatch(c.Bundle(gServId_TRADING).GetProcessor());
    auto r = c.Pop<vkTradingService_NotifyChange_data_t>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_Code, 3);
    EXPECT_EQ(r->m_Param4, 8);
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
    EXPECT_FALSE(log.Contains(oxLogType_ERROR, "skip me"));
}

TEST(TradingProcessor, WhatReachesNoHandlerAndSendsNothingBack)
{
    struct Case
    {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"reply type", WireWriter().Begin("NotifyChange", T_REPLY).I32(1, 1).End().Bytes()},
        {"one-way type", WireWriter().Begin("NotifyChange", T_ONEWAY).I32(1, 1).End().Bytes()},
        {"a request from the server", Unhex(GoldenLines(s_MsgDir + "/vkTradingService.SetCityProd.hex")["hex"])},
        {"a struct request from the server", Unhex(GoldenLines(s_MsgDir + "/vkTradingService.SendOffer.hex")["hex"])},
        {"unknown name", WireWriter().Begin("Bogus").End().Bytes()},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        tfRecordingLog log;
        RpcConnection c;
        EXPECT_TRUE(c.Feed(gServId_TRADING, k.message, 5));
        EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
        EXPECT_EQ(c.InputLeft(), "") << "an exception answer stays in the emptied input buffer";
        EXPECT_EQ(c.TakeOutput(), "") << "nothing is written for the server";
        EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
    }
}

TEST(TradingProcessor, EveryNotificationQueuesItsRecordWithThePacketsRequestId)
{
    u32 id = 1;
    for (const GoldenRow& row : GoldenRows())
    {
        const std::string method = row.method;
        if (method.rfind("Notify", 0) != 0)
            continue;
        SCOPED_TRACE(method);
        RpcConnection c;
        ASSERT_TRUE(c.Feed(gServId_TRADING, Unhex(GoldenLines(FileOf(row))["hex"]), id));
        std::unique_ptr<vknContainer> r(c.m_Pipes.Incoming().PopMessage());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetRequestID(), id);
        EXPECT_EQ(static_cast<s32>(r->GetType()), 72 + static_cast<s32>(&row - GoldenRows().data()));
        ++id;
    }
    EXPECT_EQ(id, 19u);
}

TEST(TradingProcessor, FilledNotificationsKeepEveryField)
{
    RpcConnection c;
    const auto feed = [&](const char* method, u32 id) {
        EXPECT_TRUE(
            c.Feed(gServId_TRADING, Unhex(GoldenLines(s_MsgDir + "/vkTradingService." + method + ".hex")["hex"]), id));
    };
    feed("NotifyUnboundContracts", 0);
    auto unbound = c.Pop<vkTradingService_NotifyUnboundContracts_data_t>();
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->GetRequestID(), 0u) << "an unasked notification keeps 0";
    EXPECT_EQ(unbound->m_iTokenType, 4);
    EXPECT_EQ(unbound->m_Contracts, (std::vector<traTokenContract>{Contract(), Contract()}));
    EXPECT_EQ(unbound->m_Error, Err());

    feed("NotifyInitBlueprints", 3);
    auto bp = c.Pop<vkTradingService_NotifyInitBlueprints_data_t>();
    ASSERT_NE(bp, nullptr);
    ASSERT_EQ(bp->m_Blueprints.size(), 1u);
    EXPECT_EQ(bp->m_Blueprints[0], Filled<bpDesc>("bpDesc"));

    feed("NotifyPoseGp", 4);
    auto pose = c.Pop<vkTradingService_NotifyPoseGp_data_t>();
    ASSERT_NE(pose, nullptr);
    EXPECT_EQ(pose->m_iCityId, 77);
    EXPECT_EQ(pose->m_iSimId, 3);
    EXPECT_EQ(pose->m_iGpId, 40);
    EXPECT_EQ(pose->m_Error, Err());
}

// ---- records ----

struct RequestRow
{
    const char* method;
    std::function<u32(vkTradingService&)> call;
};

const std::vector<RequestRow>& RequestRows()
{
    using S = vkTradingService;
    static const std::vector<RequestRow> rows = {
        {"InitClient", [](S& s) { return s.InitClient(); }},
        {"SetCityProd", [](S& s) { return s.SetCityProd(7, {}, 1, 2, 3, 4); }},
        {"GetCityTokens", [](S& s) { return s.GetCityTokens(12); }},
        {"GetCityContracts", [](S& s) { return s.GetCityContracts(-1); }},
        {"GetTokenPriceHistory", [](S& s) { return s.GetTokenPriceHistory(5, 48); }},
        {"GetUnboundContracts", [](S& s) { return s.GetUnboundContracts(3); }},
        {"SendOffer", [](S& s) { return s.SendOffer(Contract()); }},
        {"AcceptOffer", [](S& s) { return s.AcceptOffer(12, 77); }},
        {"RejectOffer", [](S& s) { return s.RejectOffer(INT32_MAX); }},
        {"CancelOffer", [](S& s) { return s.CancelOffer(INT32_MIN); }},
        {"CancelContract", [](S& s) { return s.CancelContract(900); }},
        {"TokenSearch",
         [](S& s) {
             return s.TokenSearch({4, 5, 6}, 9, 77);
         }},
        {"AllocateToken",
         [](S& s) {
             return s.AllocateToken({Allocation(), Allocation()});
         }},
        {"GetCityAllocated", [](S& s) { return s.GetCityAllocated(77); }},
        {"InitBlueprints", [](S& s) { return s.InitBlueprints(); }},
        {"GetPlayerBlueprints", [](S& s) { return s.GetPlayerBlueprints(); }},
        {"GetGpProgress", [](S& s) { return s.GetGpProgress(); }},
        {"PoseGp", [](S& s) { return s.PoseGp(77, 3, 30); }},
        {"DeleteGp", [](S& s) { return s.DeleteGp(77, 3); }},
    };
    return rows;
}

// Sends the queued record through the client, as the network thread's send row does.
std::string SentBytes(vknContainer& record)
{
    RpcConnection c;
    vkTradingServiceClient& client = Client(c);
    const s32 type = static_cast<s32>(record.GetType());
#define TRA_SEND(M, ...)                                                 \
    if (auto* r = dynamic_cast<vkTradingService_##M##_data_t*>(&record)) \
    {                                                                    \
        (void)r;                                                         \
        client.M(__VA_ARGS__);                                           \
    }
    TRA_SEND(InitClient)
    TRA_SEND(SetCityProd, r->m_CityId, r->m_vTokens, r->m_iRoad, r->m_iSea, r->m_iRail, r->m_iAir)
    TRA_SEND(GetCityTokens, r->m_CityId)
    TRA_SEND(GetCityContracts, r->m_CityId)
    TRA_SEND(GetTokenPriceHistory, r->m_TokenId, r->m_iHours)
    TRA_SEND(GetUnboundContracts, r->m_iTokenType)
    TRA_SEND(SendOffer, r->m_Offer)
    TRA_SEND(AcceptOffer, r->m_OfferId, r->m_iCityId)
    TRA_SEND(RejectOffer, r->m_OfferId)
    TRA_SEND(CancelOffer, r->m_OfferId)
    TRA_SEND(CancelContract, r->m_ContractId)
    TRA_SEND(TokenSearch, r->m_WantedTokenList, r->m_PlayerId, r->m_CityId)
    TRA_SEND(AllocateToken, r->m_AllocList)
    TRA_SEND(GetCityAllocated, r->m_iCityId)
    TRA_SEND(InitBlueprints)
    TRA_SEND(GetPlayerBlueprints)
    TRA_SEND(GetGpProgress)
    TRA_SEND(PoseGp, r->m_iCityId, r->m_iSimId, r->m_iBpId)
    TRA_SEND(DeleteGp, r->m_iCityId, r->m_iSimId)
#undef TRA_SEND
    EXPECT_GE(type, 72);
    return Hex(c.TakeOutput());
}

TEST(TradingRecords, EachRequestQueuesItsRecordWithTheNextIdAndItsFields)
{
    vknPipeManager pipes;
    vkTradingService service(&pipes);
    s32 type = 72;
    for (const RequestRow& row : RequestRows())
    {
        SCOPED_TRACE(row.method);
        const u32 id = row.call(service);
        EXPECT_EQ(id, gLastRequestID.load());
        std::unique_ptr<vknContainer> r(pipes.Outgoing().PopMessage());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetRequestID(), id);
        EXPECT_EQ(static_cast<s32>(r->GetType()), type++);
        // the record's fields write the message of the golden file
        EXPECT_EQ(SentBytes(*r), GoldenLines(s_MsgDir + "/vkTradingService." + row.method + ".hex")["hex"]);
    }
    EXPECT_EQ(type, 91);
}

TEST(TradingRecords, TypeIdsOfAllThirtySevenClassesAreTheirRowsAndDistinct)
{
    const traError e;
    const traTokenContract k;
    std::vector<std::unique_ptr<vknContainer>> records;
    records.emplace_back(new vkTradingService_InitClient_data_t());
    records.emplace_back(new vkTradingService_SetCityProd_data_t(0, {}, 0, 0, 0, 0));
    records.emplace_back(new vkTradingService_GetCityTokens_data_t(0));
    records.emplace_back(new vkTradingService_GetCityContracts_data_t(0));
    records.emplace_back(new vkTradingService_GetTokenPriceHistory_data_t(0, 0));
    records.emplace_back(new vkTradingService_GetUnboundContracts_data_t(0));
    records.emplace_back(new vkTradingService_SendOffer_data_t(k));
    records.emplace_back(new vkTradingService_AcceptOffer_data_t(0, 0));
    records.emplace_back(new vkTradingService_RejectOffer_data_t(0));
    records.emplace_back(new vkTradingService_CancelOffer_data_t(0));
    records.emplace_back(new vkTradingService_CancelContract_data_t(0));
    records.emplace_back(new vkTradingService_TokenSearch_data_t({}, 0, 0));
    records.emplace_back(new vkTradingService_AllocateToken_data_t({}));
    records.emplace_back(new vkTradingService_GetCityAllocated_data_t(0));
    records.emplace_back(new vkTradingService_InitBlueprints_data_t());
    records.emplace_back(new vkTradingService_GetPlayerBlueprints_data_t());
    records.emplace_back(new vkTradingService_GetGpProgress_data_t());
    records.emplace_back(new vkTradingService_PoseGp_data_t(0, 0, 0));
    records.emplace_back(new vkTradingService_DeleteGp_data_t(0, 0));
    records.emplace_back(new vkTradingService_NotifyInitClient_data_t({}));
    records.emplace_back(new vkTradingService_NotifySetCityProd_data_t(e));
    records.emplace_back(new vkTradingService_NotifyCityTokens_data_t(traCityTokenSet(), e));
    records.emplace_back(new vkTradingService_NotifyCityContracts_data_t({}, e));
    records.emplace_back(new vkTradingService_NotifyUnboundContracts_data_t(0, {}, e));
    records.emplace_back(new vkTradingService_NotifyTokenPriceHistory_data_t({}, 0, 0, e));
    records.emplace_back(new vkTradingService_NotifyNewOffer_data_t(k));
    records.emplace_back(new vkTradingService_NotifyNewContract_data_t(k));
    records.emplace_back(new vkTradingService_NotifyChange_data_t(0, 0, 0, 0, 0, 0));
    records.emplace_back(new vkTradingService_NotifyBpChange_data_t(0, 0, 0, 0, 0, 0));
    records.emplace_back(new vkTradingService_NotifyTokenSearch_data_t({}, e));
    records.emplace_back(new vkTradingService_NotifyAllocateToken_data_t(e));
    records.emplace_back(new vkTradingService_NotifyCityAllocated_data_t({}, e));
    records.emplace_back(new vkTradingService_NotifyInitBlueprints_data_t({}));
    records.emplace_back(new vkTradingService_NotifyGpProgress_data_t({}, e));
    records.emplace_back(new vkTradingService_NotifyPlayerBlueprints_data_t({}, e));
    records.emplace_back(new vkTradingService_NotifyPoseGp_data_t(0, 0, 0, e));
    records.emplace_back(new vkTradingService_NotifyDeleteGp_data_t(e));
    ASSERT_EQ(records.size(), 37u);
    std::set<s32> seen;
    for (size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ(static_cast<s32>(records[i]->GetType()), 72 + static_cast<s32>(i));
        seen.insert(static_cast<s32>(records[i]->GetType()));
        EXPECT_EQ(records[i]->GetRequestID(), 0u);
    }
    EXPECT_EQ(seen.size(), 37u);
}

TEST(TradingRecords, RequestsCopyTheCallersListsAndStructs)
{
    vknPipeManager pipes;
    vkTradingService service(&pipes);
    std::vector<int32_t> tokens = {1, 2};
    traTokenContract offer = Contract();
    std::vector<traTokenAllocation> allocs = {Allocation()};
    service.SetCityProd(7, tokens, 1, 2, 3, 4);
    service.TokenSearch(tokens, 9, 77);
    service.AllocateToken(allocs);
    service.SendOffer(offer);
    tokens.push_back(3);
    tokens[0] = 100;
    offer.m_Tokens.clear();
    offer.m_iId = -5;
    allocs[0].m_vTokenAmount.push_back(99);
    allocs.push_back(Allocation());

    auto prod = std::unique_ptr<vknContainer>(pipes.Outgoing().PopMessage());
    EXPECT_EQ(dynamic_cast<vkTradingService_SetCityProd_data_t&>(*prod).m_vTokens, (std::vector<int32_t>{1, 2}));
    auto search = std::unique_ptr<vknContainer>(pipes.Outgoing().PopMessage());
    EXPECT_EQ(dynamic_cast<vkTradingService_TokenSearch_data_t&>(*search).m_WantedTokenList,
              (std::vector<int32_t>{1, 2}));
    auto alloc = std::unique_ptr<vknContainer>(pipes.Outgoing().PopMessage());
    EXPECT_EQ(dynamic_cast<vkTradingService_AllocateToken_data_t&>(*alloc).m_AllocList,
              (std::vector<traTokenAllocation>{Allocation()}));
    auto send = std::unique_ptr<vknContainer>(pipes.Outgoing().PopMessage());
    EXPECT_EQ(dynamic_cast<vkTradingService_SendOffer_data_t&>(*send).m_Offer, Contract());
}

TEST(TradingRecords, RequestIdsAreSharedWithTheOtherServicesAndSkipZero)
{
    vknPipeManager pipes;
    vkLoginService login(&pipes);
    vkTradingService trading(&pipes);
    const u32 saved = gLastRequestID.load();

    gLastRequestID.store(4);
    EXPECT_EQ(login.Logout(), 5u);
    EXPECT_EQ(trading.InitClient(), 6u);
    std::unique_ptr<vknContainer> first(pipes.Outgoing().PopMessage());
    std::unique_ptr<vknContainer> second(pipes.Outgoing().PopMessage());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetRequestID(), 5u) << "sent in the order made";
    EXPECT_EQ(static_cast<s32>(first->GetType()), 31);
    EXPECT_EQ(second->GetRequestID(), 6u);
    EXPECT_EQ(static_cast<s32>(second->GetType()), 72);

    gLastRequestID.store(4294967294u);
    EXPECT_EQ(trading.GetGpProgress(), 4294967295u);
    EXPECT_EQ(trading.GetGpProgress(), 1u) << "0 names no request";
    pipes.FlushAll();
    gLastRequestID.store(saved);
}

TEST(TradingRecords, ThePipesOwnTheRecordsAFlushDestroys)
{
    vknPipeManager pipes;
    vkTradingService service(&pipes);
    service.SendOffer(Contract());
    service.AllocateToken({Allocation()});
    EXPECT_EQ(pipes.Outgoing().GetMessageCount(), 2u);
    pipes.FlushAll();
    EXPECT_EQ(pipes.Outgoing().GetMessageCount(), 0u);
}
} // namespace tradingservice
