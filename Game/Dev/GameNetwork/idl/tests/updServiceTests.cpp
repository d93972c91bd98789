// The city-update and client-update services: their ten messages against the
// golden files (the generated clients and the Python peer's encoder), the
// processors on odd messages, and the queued request and notification records.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "TestSupport/tfRecordingLog.h"
#include "mnuRecordTestSupport.h"
#include "rpcTestSupport.h"
#include "vkUpdateCityService.h"
#include "vkUpdateCityServiceRecords.h"
#include "vkUpdateCityServiceRequests.h"
#include "vkUpdateClientService.h"
#include "vkUpdateClientServiceRecords.h"
#include "vkUpdateClientServiceRequests.h"
#include "vknRequestID.h"
#include "vknSendRow.h"

using apache::thrift::protocol::T_STRUCT;

namespace updateservices
{
// The message files sit apart from the record files, which UpcFilled reads from the "upc" folder.
const char* const s_UpdMsgFolder = "upd/msg";

std::string UpdFile(const std::string& message) { return message + ".hex"; }
// The hex text is what the tests compare, so a mismatch prints readable bytes; UpdBytes turns the
// same text into raw bytes to feed a connection.
std::string UpdHex(const std::string& message) { return MenuGoldenHex(UpdFile(message).c_str(), s_UpdMsgFolder); }
std::string UpdBytes(const std::string& message) { return Unhex(UpdHex(message)); }

// Builds a record by decoding its own golden file, so the values sent in the notification rows are
// kept in one place. An empty text is reported with EXPECT, because gtest's ASSERT macros need a
// function returning void; the read then goes on.
template <class R>
R UpcFilled(const char* name)
{
    const std::string hex = MenuGoldenHex((std::string(name) + ".filled.hex").c_str(), "upc");
    EXPECT_FALSE(hex.empty()) << name;
    return ReadRecord<R>(Unhex(hex));
}

upcError CityErr() { return UpcFilled<upcError>("upcError"); }
upcBatch CityBatch() { return UpcFilled<upcBatch>("upcBatch"); }
upcliError ClientErr() { return UpcFilled<upcliError>("upcliError"); }
upcliPatchInfo Patch() { return UpcFilled<upcliPatchInfo>("upcliPatchInfo"); }
// Only the name gets a value: the hash stays empty and the size 0, yet all three flags are raised.
// ClientNotificationsKeepTheirFieldsAndFlags expects exactly this back, defaults that count as
// sent.
upcliPatchInfo SecondPatch()
{
    upcliPatchInfo p;
    p.m_strFileName = "patch/b.pak";
    p.__isset.m_strFileName = p.__isset.m_strFileHash = p.__isset.m_FileSize = true;
    return p;
}
upcliCatalogueUpdateInfo Catalogue() { return UpcFilled<upcliCatalogueUpdateInfo>("upcliCatalogueUpdateInfo"); }

// The length must be given: without it the constructor stops at the zero byte and yields "ok"
// instead of the seven bytes o, k, 0, t, a, i, l.
const std::string s_GameData = std::string("ok\0tail", 7);

// C must be the generated client that belongs to id, since the cast result is dereferenced at
// once. The reference points into the connection's bundle, so it must not be used after the
// connection is gone.
template <class C>
C& UpdClient(RpcConnection& c, const phmServiceId& id)
{
    return *dynamic_cast<C*>(c.Bundle(id).GetClient());
}

// One message: its golden file's name (service and method) and how each client writes it.
struct UpdGoldenRow
{
    // Also serves as the stem of the file name, the key into the peer's results and, with its dot
    // replaced, the test name.
    const char* message;
    std::function<void(RpcConnection&)> write;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// UpdGoldenRow; failures then name the message instead of dumping the struct's bytes.
void PrintTo(const UpdGoldenRow& r, std::ostream* os) { *os << r.message; }

// Wraps a lambda on the typed client into one on a connection, so rows of both services fit one
// table. The client is looked up when the row is written, because each test makes its own
// connection.
template <class F>
std::function<void(RpcConnection&)> City(F f)
{
    return [f](RpcConnection& c) { f(UpdClient<vkUpdateCityServiceClient>(c, gServId_UPDATECITY)); };
}

template <class F>
std::function<void(RpcConnection&)> Cli(F f)
{
    return [f](RpcConnection& c) { f(UpdClient<vkUpdateClientServiceClient>(c, gServId_UPDATECLIENT)); };
}

const std::vector<UpdGoldenRow>& UpdGoldenRows()
{
    using Y = vkUpdateCityServiceClient;
    using L = vkUpdateClientServiceClient;
    // Built on the first call, so the table is ready whenever gtest collects the parameters.
    // CityErr, Patch and the like sit inside the lambdas and read their files only when a row is
    // written, so a missing record file fails in the test that needs it.
    static const std::vector<UpdGoldenRow> rows = {
        {"vkUpdateCityService.RequestCityUpdate", City([](Y& c) { c.RequestCityUpdate(17, 3); })},
        {"vkUpdateCityService.StopCityUpdate", City([](Y& c) { c.StopCityUpdate(); })},
        {"vkUpdateCityService.NotifyCityUpdate", City([](Y& c) { c.NotifyCityUpdate(CityErr(), CityBatch(), 3); })},
        {"vkUpdateClientService.SendBenchData", Cli([](L& c) { c.SendBenchData("fps=60;cpu=8"); })},
        {"vkUpdateClientService.SendGameStatus", Cli([](L& c) { c.SendGameStatus(1500, s_GameData); })},
        {"vkUpdateClientService.RequestGameClientUpdateInfo",
         Cli([](L& c) { c.RequestGameClientUpdateInfo(1500, 1600); })},
        {"vkUpdateClientService.RequestGameCatalogueUpdateInfo",
         Cli([](L& c) { c.RequestGameCatalogueUpdateInfo(1500, -1); })},
        {"vkUpdateClientService.NotifyGameClientUpdateInfo", Cli([](L& c) {
             // One full patch and one with default values, so the list covers both kinds of
             // element.
             c.NotifyGameClientUpdateInfo(ClientErr(), 1600, {Patch(), SecondPatch()});
         })},
        {"vkUpdateClientService.NotifyGameCatalogueUpdateInfo",
         Cli([](L& c) { c.NotifyGameCatalogueUpdateInfo(ClientErr(), 1700, {Catalogue()}); })},
        {"vkUpdateClientService.NotifySendGameStatus", Cli([](L& c) { c.NotifySendGameStatus(ClientErr()); })},
    };
    return rows;
}

// The static keeps the peer's answers, so all rows are encoded once however many parameterised
// tests ask. The tests look an answer up by the file name with ".hex", not by the bare message.
const std::map<std::string, std::string>& UpdPeerEncodings()
{
    static const std::map<std::string, std::string> encoded =
        PeerEncodeRows(UpdGoldenRows(), [](const UpdGoldenRow& r) {
            return MenuGoldenPath(UpdFile(r.message).c_str(), s_UpdMsgFolder);
        });
    return encoded;
}

class UpdateServiceGolden : public ::testing::TestWithParam<UpdGoldenRow>
{};

TEST_P(UpdateServiceGolden, GeneratedClientWritesTheFile)
{
    const std::string hex = UpdHex(GetParam().message);
    // Stops here on a missing file; otherwise an empty text would equal the output of a client
    // that wrote nothing and the test would pass.
    ASSERT_FALSE(hex.empty()) << GetParam().message;
    // A new connection per row keeps bytes of another message out of the output.
    RpcConnection c;
    GetParam().write(c);
    EXPECT_EQ(Hex(c.TakeOutput()), hex);
}

TEST_P(UpdateServiceGolden, PeerEncoderWritesTheFile)
{
    const auto it = UpdPeerEncodings().find(UpdFile(GetParam().message));
    // Has to be an ASSERT, since the next line dereferences the iterator.
    ASSERT_NE(it, UpdPeerEncodings().end()) << "the peer gave nothing for " << GetParam().message;
    EXPECT_EQ(it->second, UpdHex(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(UpdateServiceMessages, UpdateServiceGolden, ::testing::ValuesIn(UpdGoldenRows()),
                         [](const ::testing::TestParamInfo<UpdGoldenRow>& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // so vkUpdateCityService.StopCityUpdate becomes
                             // vkUpdateCityService_StopCityUpdate. Each message must contain a
                             // dot, or find gives npos and the index falls outside the string.
                             std::string name = info.param.message;
                             name[name.find('.')] = '_';
                             return name;
                         });

// Compares the folder and the table as sets, so a stray file fails as surely as a row without one.
// The byte strings below are spelled out by hand and so depend on neither encoder.
TEST(UpdateServiceGoldenFiles, OneFilePerMessageAndHandCheckedBytes)
{
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(MenuGoldenPath("", s_UpdMsgFolder)))
        files.insert(e.path().filename().string());
    std::set<std::string> rows;
    for (const UpdGoldenRow& r : UpdGoldenRows())
        rows.insert(UpdFile(r.message));
    EXPECT_EQ(files, rows);
    // A message listed twice would collapse in the set and leave fewer than ten names, which the
    // comparison above cannot tell.
    EXPECT_EQ(rows.size(), 10u);

    // call (0x82), compact version 1 and type 1 (0x21), sequence 0, the name, the arguments
    EXPECT_EQ(UpdHex("vkUpdateCityService.RequestCityUpdate"),
              "82 21 00 11 " + Hex("RequestCityUpdate") + " 15 22 15 06 00");
    // The length byte 0E is 14, the letters of the name; with no arguments only the stop byte
    // follows.
    EXPECT_EQ(UpdHex("vkUpdateCityService.StopCityUpdate"), "82 21 00 0E " + Hex("StopCityUpdate") + " 00");
    // 15 is a field header: step 1 from the previous field id, type 5 for i32. Values are zigzag
    // varints: 1500 doubles to 3000, which is 23 * 128 + 56 and gives B8 17, while 1600 doubles to
    // 3200, which is 25 * 128 and gives 80 19.
    EXPECT_EQ(UpdHex("vkUpdateClientService.RequestGameClientUpdateInfo"),
              "82 21 00 1B " + Hex("RequestGameClientUpdateInfo") + " 15 B8 17 15 80 19 00");
    // field 2, a string of seven bytes, the zero byte among them
    EXPECT_EQ(UpdHex("vkUpdateClientService.SendGameStatus"),
              "82 21 00 0E " + Hex("SendGameStatus") + " 15 B8 17 18 07 " + Hex(s_GameData) + " 00");
}

// ---- processors ----

// Records what the processor hands to the request operations, which the
// connection's handler only drops.
class ClientRequestSpy : public vkUpdateClientServiceNull
{
public:
    void RequestGameClientUpdateInfo(const int32_t mine, const int32_t target) override
    {
        m_Calls.push_back("Client " + std::to_string(mine) + " " + std::to_string(target));
    }
    void RequestGameCatalogueUpdateInfo(const int32_t mine, const int32_t target) override
    {
        m_Calls.push_back("Catalogue " + std::to_string(mine) + " " + std::to_string(target));
    }
    void SendGameStatus(const int32_t mine, const std::string& data) override
    {
        // Keeps the size and not the text: data cut at its zero byte would show as 2 instead of 7.
        m_Calls.push_back("Status " + std::to_string(mine) + " " + std::to_string(data.size()));
    }
    std::vector<std::string> m_Calls;
};

// Runs the processor straight on a spy and reads the arguments it was called with. A missing
// target must arrive as -1, while a missing own version arrives as 0, so the two defaults must not
// be mixed up.
TEST(UpdateServiceProcessor, TheTargetVersionIsMinusOneWhenItsFieldIsMissing)
{
    struct Case
    {
        const char* name;
        std::string message;
        std::vector<std::string> calls;
    };
    // The golden rows at the end show that a value which was sent replaces the default: 1600
    // arrives as 1600, not -1.
    const Case cases[] = {
        {"client info without field 2",
         WireWriter().Begin("RequestGameClientUpdateInfo").I32(1, 1500).End().Bytes(),
         {"Client 1500 -1"}},
        {"catalogue info without field 2",
         WireWriter().Begin("RequestGameCatalogueUpdateInfo").I32(1, 1500).End().Bytes(),
         {"Catalogue 1500 -1"}},
        {"client info empty", WireWriter().Begin("RequestGameClientUpdateInfo").End().Bytes(), {"Client 0 -1"}},
        {"client info with only field 2",
         WireWriter().Begin("RequestGameClientUpdateInfo").I32(2, 7).End().Bytes(),
         {"Client 0 7"}},
        {"client info golden", UpdBytes("vkUpdateClientService.RequestGameClientUpdateInfo"), {"Client 1500 1600"}},
        {"game status golden", UpdBytes("vkUpdateClientService.SendGameStatus"), {"Status 1500 7"}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        tfRecordingLog log;
        RpcConnection c;
        // A new spy for each case, so its list of calls starts empty.
        auto spy = std::make_shared<ClientRequestSpy>();
        auto processor = std::make_shared<vkUpdateClientServiceProcessor>(spy);
        // The size is passed along because the messages hold zero bytes and cannot be measured as
        // C strings.
        c.m_Manager.FillInputBuffer(reinterpret_cast<const u8*>(k.message.data()), static_cast<u32>(k.message.size()));
        c.m_Manager.Dispatch(processor);
        EXPECT_EQ(spy->m_Calls, k.calls);
    }
}

// The item count and the list travel as separate fields, and nothing may size, cut or reject the
// list by the count. Whoever reads the record must take the number of items from the list itself.
TEST(UpdateServiceProcessor, ABatchIsQueuedAsItCameWhateverItsCountsSay)
{
    struct Case
    {
        const char* name;
        std::string message;
        int32_t itemCount;
        size_t items;
        int32_t toExpect;
    };
    // The middle case claims INT32_MAX items but carries one, and expects -4 further batches: both
    // numbers must come through unchanged. The last case has no fields, so the numbers are 0 and
    // the list is empty.
    const Case cases[] = {
        {"the golden file: a count of 5 over three items", UpdBytes("vkUpdateCityService.NotifyCityUpdate"), 5, 3, 3},
        {"a count far above the items",
         WireWriter()
             .Begin("NotifyCityUpdate")
             .StructBegin(2)
             .I32(2, INT32_MAX)
             .ListBegin(4, T_STRUCT, 1)
             .ElemStructBegin()
             .I32(1, 2)
             .ElemStructEnd()
             .ListEnd()
             .StructEnd()
             .I32(3, -4)
             .End()
             .Bytes(),
         INT32_MAX, 1, -4},
        {"the stop byte alone", WireWriter().Begin("NotifyCityUpdate").End().Bytes(), 0, 0, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        RpcConnection c;
        // The last argument, 12, has to come back as the request id of the queued record.
        ASSERT_TRUE(c.Feed(gServId_UPDATECITY, k.message, 12));
        auto r = c.Pop<vkUpdateCityService_NotifyCityUpdate_data_t>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetRequestID(), 12u);
        EXPECT_EQ(static_cast<s32>(r->GetType()), 184);
        EXPECT_EQ(r->m_CityBatch.m_iItemCount, k.itemCount);
        EXPECT_EQ(r->m_CityBatch.m_vItems.size(), k.items);
        EXPECT_EQ(r->m_NbBatchToExpect, k.toExpect);
    }
    // The first loop checks only counts; this second pass compares the whole error and batch with
    // the records they were written from.
    RpcConnection c;
    ASSERT_TRUE(c.Feed(gServId_UPDATECITY, UpdBytes("vkUpdateCityService.NotifyCityUpdate")));
    auto r = c.Pop<vkUpdateCityService_NotifyCityUpdate_data_t>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_Error, CityErr());
    EXPECT_EQ(r->m_CityBatch, CityBatch());
    // Both sides of the comparison above come through the same reader, so a literal pins the text
    // independently of it.
    EXPECT_EQ(r->m_CityBatch.m_vItems[0].m_strData, "12;3;pl1;city1;L2") << "item texts stay undecoded";
}

// Feeds one connection four times and pops after each feed, so each notification is checked alone.
// The point is the difference between a field that was absent and one that was sent with its
// default value.
TEST(UpdateServiceProcessor, ClientNotificationsKeepTheirFieldsAndFlags)
{
    RpcConnection c;
    ASSERT_TRUE(c.Feed(gServId_UPDATECLIENT, WireWriter().Begin("NotifySendGameStatus").End().Bytes(), 4));
    auto status = c.Pop<vkUpdateClientService_NotifySendGameStatus_data_t>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetRequestID(), 4u);
    EXPECT_EQ(status->m_rErr.m_nCode, 0);
    EXPECT_EQ(status->m_rErr.m_strMsg, "");
    // Code 0 and an empty text look the same whether sent or not; only the lowered flags show that
    // neither field came.
    EXPECT_TRUE(IssetFlagsAre(status->m_rErr, false));

    ASSERT_TRUE(c.Feed(gServId_UPDATECLIENT, UpdBytes("vkUpdateClientService.NotifyGameClientUpdateInfo"), 5));
    auto info = c.Pop<vkUpdateClientService_NotifyGameClientUpdateInfo_data_t>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->m_rErr, ClientErr());
    EXPECT_EQ(info->m_VersionNumber, 1600);
    // An ASSERT, because the elements are indexed right after it.
    ASSERT_EQ(info->m_ListPatchInfo.size(), 2u);
    EXPECT_EQ(info->m_ListPatchInfo[0].m_strFileName, "patch/a.pak");
    EXPECT_EQ(info->m_ListPatchInfo[0].m_strFileHash, "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(info->m_ListPatchInfo[0].m_FileSize, 123456);
    EXPECT_EQ(info->m_ListPatchInfo[1].m_strFileName, "patch/b.pak");
    // The second patch was sent with an empty hash and size 0, so the values are defaults but the
    // flags checked below are raised, unlike in the status record above.
    EXPECT_EQ(info->m_ListPatchInfo[1].m_strFileHash, "");
    EXPECT_EQ(info->m_ListPatchInfo[1].m_FileSize, 0);
    for (const upcliPatchInfo& p : info->m_ListPatchInfo)
        EXPECT_TRUE(IssetFlagsAre(p, true));

    ASSERT_TRUE(c.Feed(gServId_UPDATECLIENT, UpdBytes("vkUpdateClientService.NotifyGameCatalogueUpdateInfo"), 6));
    auto cat = c.Pop<vkUpdateClientService_NotifyGameCatalogueUpdateInfo_data_t>();
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->m_VersionNumber, 1700);
    EXPECT_EQ(cat->m_ListCatalogueUpdateInfo, std::vector<upcliCatalogueUpdateInfo>{Catalogue()});

    // With no fields at all the version is 0 and the list empty, and a record is still queued.
    ASSERT_TRUE(c.Feed(gServId_UPDATECLIENT, WireWriter().Begin("NotifyGameClientUpdateInfo").End().Bytes()));
    auto empty = c.Pop<vkUpdateClientService_NotifyGameClientUpdateInfo_data_t>();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->m_VersionNumber, 0);
    EXPECT_TRUE(empty->m_ListPatchInfo.empty());
}

// A request name may arrive from the server although only the client sends it. The message must be
// consumed, leave the incoming queue and the output empty, and cost one NETWORK error that does
// not quote the text it carried.
TEST(UpdateServiceProcessor, ARequestNameSentBackQueuesNothingAndLogsNoPayload)
{
    struct Case
    {
        const phmServiceId* service;
        const char* message;
        // A fragment of the text argument to search the log for, or null when the message has
        // none.
        const char* payload;
    };
    const Case cases[] = {
        {&gServId_UPDATECITY, "vkUpdateCityService.RequestCityUpdate", nullptr},
        {&gServId_UPDATECITY, "vkUpdateCityService.StopCityUpdate", nullptr},
        {&gServId_UPDATECLIENT, "vkUpdateClientService.SendBenchData", "fps=60"},
        {&gServId_UPDATECLIENT, "vkUpdateClientService.SendGameStatus", "tail"},
        {&gServId_UPDATECLIENT, "vkUpdateClientService.RequestGameClientUpdateInfo", nullptr},
        {&gServId_UPDATECLIENT, "vkUpdateClientService.RequestGameCatalogueUpdateInfo", nullptr},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.message);
        // Declared before the connection, so it is destroyed after it and also catches what the
        // connection logs while closing.
        tfRecordingLog log;
        RpcConnection c;
        EXPECT_TRUE(c.Feed(*k.service, UpdBytes(k.message), 5));
        EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
        EXPECT_EQ(c.TakeOutput(), "") << "nothing is written for the server";
        EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
        // std::string::find must not be given a null pointer, so rows without a text skip the
        // search.
        if (k.payload)
        {
            EXPECT_EQ(log.CountIf([&](const tfRecordingLog::Record& r) {
                return r.m_sText.find(k.payload) != std::string::npos;
            }),
                      0u)
                << "the payload stays out of the log";
        }
    }
}

// ---- records ----

struct UpdRequestRow
{
    const char* message;
    s32 type;
    // Takes both services so that all rows share one type; each lambda uses one and returns the
    // request id.
    std::function<u32(vkUpdateCityService&, vkUpdateClientService&)> call;
};

// Finds the table row that writes a given record type, or null when that type is not sent. The
// null is a result the tests rely on, for notifications and block markers.
const vknSendRow* UpdSendRow(s32 type)
{
    u32 count = 0;
    const vknSendRow* rows = vknGetSendRows(count);
    for (u32 i = 0; i < count; ++i)
        if (rows[i].m_iType == type)
            return &rows[i];
    return nullptr;
}

// Follows a request all the way: the service call returns an id and queues a record, the send
// table picks service and writer by type, and the writer must produce the same bytes as a direct
// client call.
TEST(UpdateServiceRecords, EachRequestQueuesItsRecordWithTheNextIdAndSendsTheGoldenBytes)
{
    using Y = vkUpdateCityService;
    using L = vkUpdateClientService;
    const UpdRequestRow rows[] = {
        {"vkUpdateCityService.RequestCityUpdate", 182, [](Y& y, L&) { return y.RequestCityUpdate(17, 3); }},
        {"vkUpdateCityService.StopCityUpdate", 183, [](Y& y, L&) { return y.StopCityUpdate(); }},
        {"vkUpdateClientService.SendBenchData", 187, [](Y&, L& l) { return l.SendBenchData("fps=60;cpu=8"); }},
        {"vkUpdateClientService.SendGameStatus", 188, [](Y&, L& l) { return l.SendGameStatus(1500, s_GameData); }},
        {"vkUpdateClientService.RequestGameClientUpdateInfo", 189,
         [](Y&, L& l) { return l.RequestGameClientUpdateInfo(1500, 1600); }},
        {"vkUpdateClientService.RequestGameCatalogueUpdateInfo", 190,
         [](Y&, L& l) { return l.RequestGameCatalogueUpdateInfo(1500, -1); }},
    };
    vknPipeManager pipes;
    vkUpdateCityService city(&pipes);
    vkUpdateClientService client(&pipes);
    // 0 means no id seen yet. The counter is global, so the first id depends on what ran before
    // and only the later ones can be predicted as last + 1.
    u32 last = 0;
    for (const UpdRequestRow& row : rows)
    {
        SCOPED_TRACE(row.message);
        const u32 id = row.call(city, client);
        EXPECT_EQ(id, gLastRequestID.load());
        if (last != 0)
        {
            EXPECT_EQ(id, last + 1) << "two services share one counter";
        }
        last = id;
        // The popped record belongs to the caller, so the unique_ptr frees it even when an ASSERT
        // leaves the test early.
        std::unique_ptr<vknContainer> r(pipes.Outgoing().PopMessage());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetRequestID(), id);
        EXPECT_EQ(static_cast<s32>(r->GetType()), row.type);
        const vknSendRow* send = UpdSendRow(row.type);
        ASSERT_NE(send, nullptr);
        // 186 is the start marker of the client service's block: 182 and 183 fall below it, 187 to
        // 190 above.
        const bool cityRow = row.type < 186;
        EXPECT_EQ(send->m_pService, cityRow ? &gServId_UPDATECITY : &gServId_UPDATECLIENT);
        RpcConnection c;
        ASSERT_TRUE(send->m_pWrite(*c.Bundle(*send->m_pService).GetClient(), *r));
        EXPECT_EQ(Hex(c.TakeOutput()), UpdHex(row.message));
    }
    // 181, 185, 186 and 194 are block markers; 184, 191, 192 and 193 are notifications, which are
    // received and not sent.
    for (s32 none : {181, 184, 185, 186, 191, 192, 193, 194})
        EXPECT_EQ(UpdSendRow(none), nullptr) << none;
}

TEST(UpdateServiceRecords, TypeIdsAndTheBlocksAroundThem)
{
    struct Case
    {
        std::unique_ptr<vknContainer> record;
        s32 type;
    };
    // Literal numbers on purpose: an enumerator inserted earlier would shift these ids, and a
    // comparison by name would not notice.
    Case cases[] = {
        {std::make_unique<vkUpdateCityService_RequestCityUpdate_data_t>(0, 0), 182},
        {std::make_unique<vkUpdateCityService_StopCityUpdate_data_t>(), 183},
        {std::make_unique<vkUpdateCityService_NotifyCityUpdate_data_t>(upcError(), upcBatch(), 0), 184},
        {std::make_unique<vkUpdateClientService_SendBenchData_data_t>(""), 187},
        {std::make_unique<vkUpdateClientService_SendGameStatus_data_t>(0, ""), 188},
        {std::make_unique<vkUpdateClientService_RequestGameClientUpdateInfo_data_t>(0, 0), 189},
        {std::make_unique<vkUpdateClientService_RequestGameCatalogueUpdateInfo_data_t>(0, 0), 190},
        {std::make_unique<vkUpdateClientService_NotifyGameClientUpdateInfo_data_t>(upcliError(), 0,
                                                                                   std::vector<upcliPatchInfo>()),
         191},
        {std::make_unique<vkUpdateClientService_NotifyGameCatalogueUpdateInfo_data_t>(
             upcliError(), 0, std::vector<upcliCatalogueUpdateInfo>()),
         192},
        {std::make_unique<vkUpdateClientService_NotifySendGameStatus_data_t>(upcliError()), 193},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(static_cast<s32>(k.record->GetType()), k.type);
        // A record built directly has id 0; the request calls of the services are what give it a
        // real one.
        EXPECT_EQ(k.record->GetRequestID(), 0u);
    }
    // The markers enclose their records without being types themselves: 182 to 184 lie between 181
    // and 185, and 187 to 193 between 186 and 194.
    EXPECT_EQ(___VKUPDATECITYSERVICE_START, 181);
    EXPECT_EQ(___VKUPDATECITYSERVICE_END, 185);
    EXPECT_EQ(___VKUPDATECLIENTSERVICE_START, 186);
    EXPECT_EQ(___VKUPDATECLIENTSERVICE_END, 194);
}

// The queued records must own their bytes, zero bytes included, because the caller's strings may
// change before the record is sent.
TEST(UpdateServiceRecords, RequestsCopyTheScriptsBytesWhole)
{
    vknPipeManager pipes;
    vkUpdateClientService client(&pipes);
    std::string bench = std::string("a\0b\0c", 5);
    std::string game = s_GameData;
    client.SendBenchData(bench);
    client.SendGameStatus(-1, game);
    // Changed after the calls and before the pops: a record that merely referred to the caller's
    // string would now begin with Z or be empty.
    bench[0] = 'Z';
    game.clear();
    std::unique_ptr<vknContainer> first(pipes.Outgoing().PopMessage());
    std::unique_ptr<vknContainer> second(pipes.Outgoing().PopMessage());
    ASSERT_NE(second, nullptr);
    // Records leave in the order they were queued. The cast is to a reference, so a wrong type
    // throws and fails the test.
    EXPECT_EQ(dynamic_cast<vkUpdateClientService_SendBenchData_data_t&>(*first).m_strBenchData,
              std::string("a\0b\0c", 5));
    const auto& status = dynamic_cast<vkUpdateClientService_SendGameStatus_data_t&>(*second);
    EXPECT_EQ(status.m_MyVersionNumber, -1);
    EXPECT_EQ(status.m_strGameData, s_GameData);
}
} // namespace updateservices
