// The main-menu service: every message against its golden file (the generated
// client and the Python peer's encoder), the processor on odd messages, and
// the queued request and notification records.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <typeinfo>

#include <thrift/TApplicationException.h>

#include "TestSupport/tfRecordingLog.h"
#include "mnuRecordTestSupport.h"
#include "rpcTestSupport.h"
#include "vkLoginServiceRequests.h"
#include "vkMainMenuService.h"
#include "vkMainMenuServiceRecords.h"
#include "vkMainMenuServiceRequests.h"
#include "vknRequestID.h"
#include "vknSendRow.h"

using apache::thrift::protocol::T_I32;
using apache::thrift::protocol::T_STRING;
using apache::thrift::protocol::T_STRUCT;

namespace mainmenuservice
{
// Compares three writers of each main-menu message with one stored hex file: the generated client,
// the peer encoder and the write function of a queued request. GoldenRows is the central table:
// its rows drive the file tests, and their positions give the expected record type ids. Incoming
// bytes pass through an RpcConnection to the processor, and a notification then comes out as a
// record on the incoming pipe. Requests go the other way, from vkMainMenuService to a record on
// the outgoing pipe and from there through its send row to bytes. The last two tests send city
// batches that must be refused without a large allocation.
const char* const s_MsgFolder = "mnu/msg";

// This name is both the file looked up on disk and the key into PeerEncodings, so the two uses
// have to go through this one function. "CreateCity" gives "vkMainMenuService.CreateCity.hex".
std::string MsgFile(const std::string& method) { return "vkMainMenuService." + method + ".hex"; }
std::string MsgHex(const std::string& method) { return MenuGoldenHex(MsgFile(method).c_str(), s_MsgFolder); }
// The same file as raw bytes, for tests that feed a message in instead of comparing its hex text.
std::string MsgBytes(const std::string& method) { return Unhex(MsgHex(method)); }

// The filled record of a record golden file, read back through the bounded protocol.
template <class R>
R Filled(const char* name, const char* folder = "mnu")
{
    // The joined name is a temporary; it lives to the end of the full expression, so its c_str()
    // is valid during the call.
    const std::string hex = MenuGoldenHex((std::string(name) + ".filled.hex").c_str(), folder);
    // EXPECT is used because an ASSERT macro returns without a value, which does not compile in a
    // function returning R. An empty file is therefore reported here and the read still goes
    // ahead.
    EXPECT_FALSE(hex.empty()) << name;
    return ReadRecord<R>(Unhex(hex));
}

// Nearly every notification row passes this record as its error. It is read again from its file on
// each call, so a caller gets its own copy and cannot disturb another test.
mnuError Err() { return Filled<mnuError>("mnuError"); }
mnuCityDef CityDef() { return Filled<mnuCityDef>("mnuCityDef"); }
mnuCitySaveMacro Macro() { return Filled<mnuCitySaveMacro>("mnuCitySaveMacro"); }
// The batch comes from the "upc" folder, unlike the other records here, which use the default
// "mnu".
upcCityBatch Batch() { return Filled<upcCityBatch>("upcCityBatch", "upc"); }

// Gives the generated client of a connection's main-menu bundle. What is written through it
// collects in that same connection, where TakeOutput fetches it, so a test must pass the
// connection it later reads from.
vkMainMenuServiceClient& Client(RpcConnection& c)
{
    // The MAINMENU bundle has to hold a client of exactly this service, since the result of the
    // cast is dereferenced at once.
    return *dynamic_cast<vkMainMenuServiceClient*>(c.Bundle(gServId_MAINMENU).GetClient());
}

struct GoldenRow
{
    // Serves as the message name on the wire, the middle part of the file name and the suffix of
    // the parameterised test name. GoogleTest wants such a suffix unique and made of letters,
    // digits or underscores.
    const char* method;
    // Writes one message with fixed arguments. Record files are opened when this is called, not
    // when the table is built.
    std::function<void(vkMainMenuServiceClient&)> write;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the method name for a
// failing parameter, where it would otherwise dump the bytes of the struct.
void PrintTo(const GoldenRow& r, std::ostream* os) { *os << r.method; }

// The arguments of each row are those its file gives, in row order.
const std::vector<GoldenRow>& GoldenRows()
{
    using C = vkMainMenuServiceClient;
    // Row order is part of the test: a record's type id is expected to be 111 plus the row's
    // index, so NotifyListSlots at index 24 must be 135. A new row goes where its id puts it, not
    // simply at the end. Several arguments are edge values: -1 is the single zigzag byte 01, while
    // INT32_MAX and INT32_MIN each need the full five varint bytes, and some strings and lists are
    // empty.
    static const std::vector<GoldenRow> rows = {
        {"CreateCity", [](C& c) { c.CreateCity(3, "ab", "L1"); }},
        {"RenameCity", [](C& c) { c.RenameCity(77, "Harbour"); }},
        {"DeleteCity", [](C& c) { c.DeleteCity(77); }},
        {"SelectCity", [](C& c) { c.SelectCity(-1); }},
        {"SelectPlanet", [](C& c) { c.SelectPlanet(3); }},
        {"GetMyCurrentCity", [](C& c) { c.GetMyCurrentCity(); }},
        {"LeaveCurrentCity", [](C& c) { c.LeaveCurrentCity(); }},
        {"SetCityAsLoaded", [](C& c) { c.SetCityAsLoaded(INT32_MAX); }},
        {"GetTopology", [](C& c) { c.GetTopology(3); }},
        {"GetPlanetStats", [](C& c) { c.GetPlanetStats(INT32_MIN); }},
        {"GetPlanetTrades", [](C& c) { c.GetPlanetTrades(3); }},
        {"ListMyCities", [](C& c) { c.ListMyCities(); }},
        {"ListPlanets", [](C& c) { c.ListPlanets(); }},
        {"ListContinents", [](C& c) { c.ListContinents(3); }},
        {"ListRegions", [](C& c) { c.ListRegions(1); }},
        {"ListCitySlots", [](C& c) { c.ListCitySlots(3, -1); }},
        {"ListMetropolisForPlanet", [](C& c) { c.ListMetropolisForPlanet(3); }},
        {"ListMetropolisForContinent", [](C& c) { c.ListMetropolisForContinent(1); }},
        {"ListMetropolisForRegion", [](C& c) { c.ListMetropolisForRegion(10); }},
        {"ListVisitors", [](C& c) { c.ListVisitors(77); }},
        {"GetPlayerStatus", [](C& c) { c.GetPlayerStatus("Ada"); }},
        {"GetPlanetInfo", [](C& c) { c.GetPlanetInfo(3); }},
        {"GetCityInfo", [](C& c) { c.GetCityInfo(77); }},
        {"ListSlots", [](C& c) { c.ListSlots(3); }},
        {"NotifyListSlots",
         [](C& c) {
             // One record is sent twice, so the list has a count above one and the second element
             // must start where the first ends.
             const mnuSlotData s = Filled<mnuSlotData>("mnuSlotData");
             c.NotifyListSlots(Err(), {s, s});
         }},
        {"ListCities", [](C& c) { c.ListCities(3); }},
        {"NotifyListCities", [](C& c) { c.NotifyListCities(Err(), {Filled<mnuCityData>("mnuCityData")}); }},
        {"GetAllCitiesInfo", [](C& c) { c.GetAllCitiesInfo(3); }},
        {"CreateMetropolis", [](C& c) { c.CreateMetropolis(77, "Bay"); }},
        {"ModifyMetropolis", [](C& c) { c.ModifyMetropolis(4, ""); }},
        {"JoinMetropolis", [](C& c) { c.JoinMetropolis(7, 12); }},
        {"LeaveMetropolis", [](C& c) { c.LeaveMetropolis(7, 12); }},
        {"DeleteMetropolis", [](C& c) { c.DeleteMetropolis(4); }},
        {"SetCitySaveMacro", [](C& c) { c.SetCitySaveMacro(77, "save-77", Macro()); }},
        {"GetCitySaveMacro", [](C& c) { c.GetCitySaveMacro(77); }},
        {"NotifyGetPlanetStats",
         [](C& c) { c.NotifyGetPlanetStats(Err(), Filled<mnuPlanetStats>("mnuPlanetStats"), 3); }},
        {"NotifyGetPlanetTrades",
         [](C& c) {
             const mnuPlanetTrade t = Filled<mnuPlanetTrade>("mnuPlanetTrade");
             c.NotifyGetPlanetTrades(Err(), 3, {t, t});
         }},
        {"NotifyTopology", [](C& c) { c.NotifyTopology(Err(), Filled<mnuPlanetTopology>("mnuPlanetTopology")); }},
        {"NotifyListPlanets",
         [](C& c) {
             const mnuPlanetShortDesc d = Filled<mnuPlanetShortDesc>("mnuPlanetShortDesc");
             c.NotifyListPlanets(Err(), {d, d});
         }},
        {"NotifyListContinents",
         [](C& c) { c.NotifyListContinents(Err(), {Filled<mnuContinentDef>("mnuContinentDef")}); }},
        {"NotifyListRegions", [](C& c) { c.NotifyListRegions(Err(), {Filled<mnuRegionDef>("mnuRegionDef")}); }},
        {"NotifyListCitiesForPlanet",
         [](C& c) {
             c.NotifyListCitiesForPlanet(Err(), {CityDef(), CityDef()});
         }},
        {"NotifyListCitiesForContinent", [](C& c) { c.NotifyListCitiesForContinent(Err(), {CityDef()}); }},
        {"NotifyListCitiesForRegion", [](C& c) { c.NotifyListCitiesForRegion(Err(), {}); }},
        {"NotifyListMetropolisForPlanet",
         [](C& c) { c.NotifyListMetropolisForPlanet(Err(), {Filled<mnuMetropolisDef>("mnuMetropolisDef")}); }},
        {"NotifyListMetropolisForContinent",
         [](C& c) {
             const mnuMetropolisDef m = Filled<mnuMetropolisDef>("mnuMetropolisDef");
             c.NotifyListMetropolisForContinent(Err(), {m, m});
         }},
        {"NotifyListMetropolisForRegion", [](C& c) { c.NotifyListMetropolisForRegion(Err(), {}); }},
        {"NotifyGetPlayerStatus",
         [](C& c) { c.NotifyGetPlayerStatus(Err(), Filled<mnuPlayerStatus>("mnuPlayerStatus")); }},
        {"NotifyPlayerCityAction",
         [](C& c) { c.NotifyPlayerCityAction(Filled<mnuPlayerCityAction>("mnuPlayerCityAction")); }},
        {"NotifyGetMyCurrentCity", [](C& c) { c.NotifyGetMyCurrentCity(Err(), CityDef()); }},
        {"NotifyListMyCities", [](C& c) { c.NotifyListMyCities(Err(), {Filled<mnuCityPath>("mnuCityPath")}); }},
        {"NotifyListCitySlots", [](C& c) { c.NotifyListCitySlots(Err(), {Filled<mnuCitySlot>("mnuCitySlot")}); }},
        {"NotifyPlanetInfo", [](C& c) { c.NotifyPlanetInfo(Err(), Filled<mnuPlanetInfo>("mnuPlanetInfo")); }},
        {"NotifyCityInfo", [](C& c) { c.NotifyCityInfo(Err(), Filled<mnuCityInfo>("mnuCityInfo")); }},
        {"NotifyListVisitors",
         [](C& c) {
             c.NotifyListVisitors(Err(), 77, {"Ann", "Bob"});
         }},
        {"NotifyVisitorUpdate", [](C& c) { c.NotifyVisitorUpdate(77, "Ann", true); }},
        {"NotifyAllCitiesInfo", [](C& c) { c.NotifyAllCitiesInfo(Err(), Batch(), 2); }},
        {"NotifyCreateCity", [](C& c) { c.NotifyCreateCity(Err(), 77, 3, "ab", "L1"); }},
        {"NotifyRenameCity", [](C& c) { c.NotifyRenameCity(Err(), 77); }},
        {"NotifyDeleteCity", [](C& c) { c.NotifyDeleteCity(Err(), 77); }},
        {"NotifySelectPlanet", [](C& c) { c.NotifySelectPlanet(Err(), 3); }},
        {"NotifySelectCity", [](C& c) { c.NotifySelectCity(Err(), 77); }},
        {"NotifyLeaveCurrentCity", [](C& c) { c.NotifyLeaveCurrentCity(Err()); }},
        {"NotifyCreateMetropolis", [](C& c) { c.NotifyCreateMetropolis(Err(), 4, "Bay"); }},
        {"NotifyModifyMetropolis", [](C& c) { c.NotifyModifyMetropolis(Err(), 4, "Bay"); }},
        {"NotifyJoinMetropolis", [](C& c) { c.NotifyJoinMetropolis(Err(), 4, "Bay"); }},
        {"NotifyLeaveMetropolis", [](C& c) { c.NotifyLeaveMetropolis(Err(), 4, "Bay"); }},
        {"NotifyDeleteMetropolis", [](C& c) { c.NotifyDeleteMetropolis(Err(), 4, "Bay"); }},
        {"NotifyGetCitySaveMacro", [](C& c) { c.NotifyGetCitySaveMacro(Err(), Macro()); }},
    };
    return rows;
}

// Runs the peer encoder over the whole table on first use and keeps the result for the rest of the
// process, so the parameterised tests share one run. The map goes from the bare file name to the
// hex text the peer produced.
const std::map<std::string, std::string>& PeerEncodings()
{
    // The callback hands over the full path of each row's file, whereas lookups in the result use
    // the name without its folder.
    static const std::map<std::string, std::string> encoded = PeerEncodeRows(
        GoldenRows(), [](const GoldenRow& r) { return MenuGoldenPath(MsgFile(r.method).c_str(), s_MsgFolder); });
    return encoded;
}

// Holds no state of its own. It exists to carry the row parameter, and each test builds the
// connection it needs.
class MainMenuGolden : public ::testing::TestWithParam<GoldenRow>
{};

TEST_P(MainMenuGolden, GeneratedClientWritesTheFile)
{
    const std::string hex = MsgHex(GetParam().method);
    // Stops on an empty file, so that a missing expectation is reported as such and not as a
    // difference in bytes.
    ASSERT_FALSE(hex.empty()) << GetParam().method;
    RpcConnection c;
    GetParam().write(Client(c));
    // Compares the complete output, so an extra byte before or after the message fails as well as
    // a wrong field.
    EXPECT_EQ(Hex(c.TakeOutput()), hex);
}

// Checks the second encoder against the same file as the generated client. When both tests pass
// for a row, the two encoders agree byte for byte on that message.
TEST_P(MainMenuGolden, PeerEncoderWritesTheFile)
{
    const auto it = PeerEncodings().find(MsgFile(GetParam().method));
    // The iterator is dereferenced below, so a row for which the peer returned nothing has to end
    // the test here.
    ASSERT_NE(it, PeerEncodings().end()) << "the peer gave nothing for " << GetParam().method;
    EXPECT_EQ(it->second, MsgHex(GetParam().method));
}

// ValuesIn copies the rows. GoldenRows is a function with a local static, so the table is built on
// demand and does not depend on the initialisation order of globals.
INSTANTIATE_TEST_SUITE_P(MainMenuMessages, MainMenuGolden, ::testing::ValuesIn(GoldenRows()),
                         [](const ::testing::TestParamInfo<GoldenRow>& info) { return info.param.method; });

// Ties the folder and the table together in both directions, then checks some messages against
// bytes worked out by hand. The hand-written values matter because a file made by an encoder would
// otherwise only confirm that encoder.
TEST(MainMenuGoldenFiles, OneFilePerMessageAndHandCheckedBytes)
{
    std::set<std::string> files;
    // An empty file name makes the helper return the folder itself.
    for (const auto& e : std::filesystem::directory_iterator(MenuGoldenPath("", s_MsgFolder)))
        files.insert(e.path().filename().string());
    std::set<std::string> rows;
    for (const GoldenRow& r : GoldenRows())
        rows.insert(MsgFile(r.method));
    // Comparing sets reports a file without a row as well as a row without a file, whatever order
    // the directory is listed in.
    EXPECT_EQ(files, rows);
    // A set drops duplicates, so this counts distinct names: 33 requests and 36 notifications.
    EXPECT_EQ(rows.size(), 69u);

    // call (0x82), compact version 1 and type 1 (0x21), sequence 0, the name, the arguments
    EXPECT_EQ(MsgHex("CreateCity"), "82 21 00 0A " + Hex("CreateCity") + " 15 06 18 02 61 62 18 02 4C 31 00");
    for (const char* method : {"GetMyCurrentCity", "LeaveCurrentCity", "ListMyCities", "ListPlanets"})
    {
        const std::string name = method;
        // A name shorter than 128 bytes has a one-byte length, so a plain char is enough:
        // ListPlanets has 11 letters and gives 0B. With no arguments, the stop byte 00 follows the
        // name directly.
        EXPECT_EQ(MsgHex(method),
                  "82 21 00 " + Hex(std::string(1, static_cast<char>(name.size()))) + " " + Hex(name) + " 00")
            << method;
    }
    // the lists of rows 25 and 27 carry id 3 (delta 2 after the error, list type 9)
    for (const char* method : {"NotifyListSlots", "NotifyListCities"})
        EXPECT_NE(MsgHex(method).find(" 00 29 "), std::string::npos) << method;
    // the visitor names are a list of strings (0x28: two elements of type 8)
    EXPECT_NE(MsgHex("NotifyListVisitors").find("19 28 03 41 6E 6E 03 42 6F 62 00"), std::string::npos);
}

// ---- processor ----

// Records what the processor hands to the request operations, which the
// connection's handler only drops.
class RequestSpy : public vkMainMenuServiceNull
{
public:
    // Both arguments are written out, so a field that was absent from the message shows up as the
    // default it was given.
    void ListCitySlots(const int32_t planet, const int32_t begin) override
    {
        m_Calls.push_back("ListCitySlots " + std::to_string(planet) + " " + std::to_string(begin));
    }
    void DeleteCity(const int32_t city) override { m_Calls.push_back("DeleteCity " + std::to_string(city)); }
    void CreateCity(const int32_t slot, const std::string& name, const std::string& level) override
    {
        m_Calls.push_back("CreateCity " + std::to_string(slot) + " " + name + " " + level);
    }
    // One line per call in the order received. A request with no override here falls through to
    // the Null base class and leaves no trace.
    std::vector<std::string> m_Calls;
};

// Runs one message through a processor that has the spy as its handler and returns the calls seen.
// The bytes go into the connection's input buffer first, because Dispatch reads from there. An
// empty result means that no spied method was reached.
std::vector<std::string> SpyCalls(const std::string& bytes)
{
    RpcConnection c;
    auto spy = std::make_shared<RequestSpy>();
    auto processor = std::make_shared<vkMainMenuServiceProcessor>(spy);
    c.m_Manager.FillInputBuffer(reinterpret_cast<const u8*>(bytes.data()), static_cast<u32>(bytes.size()));
    c.m_Manager.Dispatch(processor);
    return spy->m_Calls;
}

// Shows how the generated reader treats absent, mistyped and repeated fields.
TEST(MainMenuProcessor, RequestFieldsReadAsTheirDefaultsOrSkipped)
{
    struct Case
    {
        const char* name;
        std::string message;
        std::vector<std::string> calls;
    };
    // Planet defaults to 0 and the begin id to -1, so a message with only field 2 set to 40 gives
    // "0 40". A string under an i32 id is skipped and the city stays 0. When field 1 comes twice,
    // as 5 and then 6, the later value wins. Method names are case-sensitive, so "deletecity"
    // reaches no handler.
    const Case cases[] = {
        {"ListCitySlots without _BeginId",
         WireWriter().Begin("ListCitySlots").I32(1, 3).End().Bytes(),
         {"ListCitySlots 3 -1"}},
        {"ListCitySlots with only _BeginId",
         WireWriter().Begin("ListCitySlots").I32(2, 40).End().Bytes(),
         {"ListCitySlots 0 40"}},
        {"ListCitySlots empty", WireWriter().Begin("ListCitySlots").End().Bytes(), {"ListCitySlots 0 -1"}},
        {"DeleteCity with a string _CityId",
         WireWriter().Begin("DeleteCity").Str(1, "77").End().Bytes(),
         {"DeleteCity 0"}},
        {"DeleteCity twice", WireWriter().Begin("DeleteCity").I32(1, 5).I32(1, 6).End().Bytes(), {"DeleteCity 6"}},
        {"CreateCity golden", MsgBytes("CreateCity"), {"CreateCity 3 ab L1"}},
        {"a name in another case", WireWriter().Begin("deletecity").I32(1, 5).End().Bytes(), {}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // A new log for each case keeps what one message reports away from the next.
        tfRecordingLog log;
        EXPECT_EQ(SpyCalls(k.message), k.calls);
    }
}

// Follows an unmatched method name through to the Thrift exception reply and decodes that reply
// field by field.
TEST(MainMenuProcessor, AnUnknownNameIsAnsweredWithItsName)
{
    tfRecordingLog log;
    RpcConnection c;
    const std::string bytes = WireWriter().Begin("createcity").I32(1, 3).End().Bytes();
    c.m_Manager.FillInputBuffer(reinterpret_cast<const u8*>(bytes.data()), static_cast<u32>(bytes.size()));
    // Calls Dispatch with the bundle's own processor, so the reply comes from the same processor a
    // real connection uses.
    c.m_Manager.Dispatch(c.Bundle(gServId_MAINMENU).GetProcessor());
    // the answer is written behind the read message, into the input buffer
    EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    MenuWire w;
    // What remains in the input buffer is the reply alone, since the request in front of it has
    // been consumed.
    const std::string answer = c.InputLeft();
    w.m_pBuffer->write(reinterpret_cast<const uint8_t*>(answer.data()), static_cast<uint32_t>(answer.size()));
    std::string name;
    // Type and sequence start at values that differ from the expected answer or from a normal id,
    // so the type check below cannot pass on an untouched variable.
    apache::thrift::protocol::TMessageType type = apache::thrift::protocol::T_CALL;
    int32_t seq = -1;
    w->readMessageBegin(name, type, seq);
    EXPECT_EQ(name, "createcity");
    EXPECT_EQ(type, apache::thrift::protocol::T_EXCEPTION);
    apache::thrift::TApplicationException x;
    // The exception body follows the message header directly, so it must be read from the same
    // protocol object after readMessageBegin.
    x.read(&w.m_Protocol);
    // The name is quoted as it was received, in lower case, which shows that no case folding took
    // place.
    EXPECT_STREQ(x.what(), "Invalid method name: 'createcity'");
    EXPECT_EQ(x.getType(), apache::thrift::TApplicationException::UNKNOWN_METHOD);
}

// Feeds notifications that are valid on the wire but have misplaced, unusual or absent fields.
// Each must still queue a record, with defaults wherever nothing usable came.
TEST(MainMenuProcessor, NotificationsOfOddShapes)
{
    // rows 25 and 27 with their list under id 2: skipped, an empty list
    {
        RpcConnection c;
        // This message has no error field at all, just a list under an id that the reader does not
        // expect.
        const std::string bytes = WireWriter()
                                      .Begin("NotifyListSlots")
                                      .ListBegin(2, T_STRUCT, 1)
                                      .ElemStructBegin()
                                      .I32(1, 9)
                                      .ElemStructEnd()
                                      .ListEnd()
                                      .End()
                                      .Bytes();
        ASSERT_TRUE(c.Feed(gServId_MAINMENU, bytes));
        auto r = c.Pop<vkMainMenuService_NotifyListSlots_data_t>();
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(r->m_rvSlots.empty());
        // Sent on the same connection as the message before, so it also shows that skipping the
        // first list left the input at a message boundary.
        ASSERT_TRUE(c.Feed(gServId_MAINMENU, WireWriter()
                                                 .Begin("NotifyListCities")
                                                 .StructBegin(1)
                                                 .I32(1, 4)
                                                 .StructEnd()
                                                 .ListBegin(2, T_STRUCT, 1)
                                                 .ElemStructBegin()
                                                 .I32(1, 9)
                                                 .ElemStructEnd()
                                                 .ListEnd()
                                                 .End()
                                                 .Bytes()));
        auto cities = c.Pop<vkMainMenuService_NotifyListCities_data_t>();
        ASSERT_NE(cities, nullptr);
        EXPECT_TRUE(cities->m_rvCities.empty());
        // The error came before the skipped list and keeps its code of 4: a skipped field does not
        // reset what was already read.
        EXPECT_EQ(cities->m_Error.m_nCode, 4);
    }
    // the visitors are strings
    {
        RpcConnection c;
        ASSERT_TRUE(c.Feed(gServId_MAINMENU, WireWriter()
                                                 .Begin("NotifyListVisitors")
                                                 .I32(2, 77)
                                                 .ListBegin(3, T_STRING, 3)
                                                 .ElemStr("Ann")
                                                 .ElemStr("")
                                                 .ElemStr(std::string("B\0b", 3))
                                                 .ListEnd()
                                                 .End()
                                                 .Bytes()));
        auto r = c.Pop<vkMainMenuService_NotifyListVisitors_data_t>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_CityId, 77);
        // The explicit length 3 is needed on both sides, because a string built from the literal
        // alone would end at its zero byte. The empty name must stay in the list as an element of
        // its own.
        EXPECT_EQ(r->m_rvVisitorDef, (std::vector<std::string>{"Ann", "", std::string("B\0b", 3)}));
    }
    // the stop byte alone: a default error
    {
        RpcConnection c;
        // The trailing 8 is the request id of the packet. It is not part of the message bytes, yet
        // it must appear on the record.
        ASSERT_TRUE(c.Feed(gServId_MAINMENU, WireWriter().Begin("NotifyLeaveCurrentCity").End().Bytes(), 8));
        auto r = c.Pop<vkMainMenuService_NotifyLeaveCurrentCity_data_t>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->m_Error, mnuError());
        // An equal value is not enough here: the flags show that no field was read, as opposed to
        // fields read with default values.
        EXPECT_TRUE(IssetFlagsAre(r->m_Error, false));
        EXPECT_EQ(r->GetRequestID(), 8u);
    }
}

TEST(MainMenuProcessor, TheSaveSummaryIsTakenByIdAndTypeAlone)
{
    // Serialised once and reused, so the cases with id 2 and id 3 carry identical content and
    // differ just in the field header.
    const std::string macro = WriteRecord(Macro());
    struct Case
    {
        const char* name;
        std::string message;
        bool filled;
    };
    // Joins a normal message header to an argument struct built by hand, which lets a case choose
    // any pairing of id, type and payload.
    const auto withField = [&](int16_t id, apache::thrift::protocol::TType type, const std::string& value) {
        return WireWriter().Begin("NotifyGetCitySaveMacro").Bytes() + StructBytes().Raw(id, type, value).Done();
    };
    const Case cases[] = {
        {"id 2, type 12", withField(2, T_STRUCT, macro), true},
        {"id 2, an i32", withField(2, T_I32, std::string("\x0E", 1)), false},
        {"id 3, type 12", withField(3, T_STRUCT, macro), false},
        {"the golden file", MsgBytes("NotifyGetCitySaveMacro"), true},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        RpcConnection c;
        ASSERT_TRUE(c.Feed(gServId_MAINMENU, k.message));
        auto r = c.Pop<vkMainMenuService_NotifyGetCitySaveMacro_data_t>();
        ASSERT_NE(r, nullptr);
        // A skipped field leaves the record's summary equal to a default-constructed one, and the
        // notification is queued all the same.
        EXPECT_EQ(r->mrCitySaveMacro, k.filled ? Macro() : mnuCitySaveMacro());
    }
}

// Requests travel from client to server, so one that arrives here is parsed and then dropped by
// the connection's handler, with a single error in the log.
TEST(MainMenuProcessor, ARequestReceivedQueuesNothingAndIsReported)
{
    for (const char* method : {"CreateCity", "SetCitySaveMacro", "ListPlanets", "GetAllCitiesInfo"})
    {
        SCOPED_TRACE(method);
        tfRecordingLog log;
        RpcConnection c;
        // The message is well formed, so Feed still reports success; the drop shows up in the log
        // and in the empty queue.
        EXPECT_TRUE(c.Feed(gServId_MAINMENU, MsgBytes(method), 5));
        EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
        EXPECT_EQ(c.TakeOutput(), "") << "nothing is written for the server";
        EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
        // "ab" is the city name inside the CreateCity file, so finding it in an error would mean
        // that message content had been logged.
        EXPECT_FALSE(log.Contains(oxLogType_ERROR, "ab")) << "names stay out of the log";
    }
}

TEST(MainMenuProcessor, EveryNotificationQueuesItsRecordWithThePacketsRequestId)
{
    // Starts at 2 to the 31, so an id passed through a signed type or cut to fewer bits on the way
    // would be more likely to show up as a mismatch. It grows by one per notification, which gives
    // each record a different id.
    u32 id = 0x80000000u;
    u32 count = 0;
    for (const GoldenRow& row : GoldenRows())
    {
        const std::string method = row.method;
        // With a start position of 0, rfind can match at the very beginning and nowhere else, so
        // this is a starts-with test and requests are passed over.
        if (method.rfind("Notify", 0) != 0)
            continue;
        SCOPED_TRACE(method);
        RpcConnection c;
        ASSERT_TRUE(c.Feed(gServId_MAINMENU, MsgBytes(method), id));
        // The popped record belongs to the caller, and the unique_ptr deletes it at the end of the
        // pass.
        std::unique_ptr<vknContainer> r(c.m_Pipes.Incoming().PopMessage());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetRequestID(), id);
        // The subtraction gives the row's index, which is valid because the loop variable is a
        // reference into the same static vector. For the last row that is 111 + 68 = 179.
        EXPECT_EQ(static_cast<s32>(r->GetType()), 111 + static_cast<s32>(&row - GoldenRows().data()));
        ++id;
        ++count;
    }
    // Guards against a filter that matches nothing, with which the loop would pass without
    // checking a single record.
    EXPECT_EQ(count, 36u);
}

// Compares record members with the arguments given in GoldenRows, picking notifications whose
// fields differ in kind: a nested batch, a list, an empty list, several scalars and a bool.
TEST(MainMenuProcessor, FilledNotificationsKeepEveryField)
{
    RpcConnection c;
    ASSERT_TRUE(c.Feed(gServId_MAINMENU, MsgBytes("NotifyAllCitiesInfo"), 0));
    auto all = c.Pop<vkMainMenuService_NotifyAllCitiesInfo_data_t>();
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->GetRequestID(), 0u) << "an unasked notification keeps 0";
    EXPECT_EQ(all->m_Error, Err());
    EXPECT_EQ(all->m_CityBatch, Batch());
    // Two empty batches would also compare equal, so this makes sure that the check above had
    // cities to compare.
    EXPECT_FALSE(all->m_CityBatch.m_Cities.empty());
    EXPECT_EQ(all->m_NbBatchToExpect, 2);

    ASSERT_TRUE(c.Feed(gServId_MAINMENU, MsgBytes("NotifyListCitiesForPlanet"), 3));
    auto planet = c.Pop<vkMainMenuService_NotifyListCitiesForPlanet_data_t>();
    ASSERT_NE(planet, nullptr);
    EXPECT_EQ(planet->m_vCities, (std::vector<mnuCityDef>{CityDef(), CityDef()}));

    ASSERT_TRUE(c.Feed(gServId_MAINMENU, MsgBytes("NotifyListCitiesForRegion"), 4));
    auto region = c.Pop<vkMainMenuService_NotifyListCitiesForRegion_data_t>();
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->m_vCities.empty()) << "an empty list gives an empty vector";

    ASSERT_TRUE(c.Feed(gServId_MAINMENU, MsgBytes("NotifyCreateCity"), 5));
    auto created = c.Pop<vkMainMenuService_NotifyCreateCity_data_t>();
    ASSERT_NE(created, nullptr);
    // City and slot are both i32 but have different values, 77 and 3, so swapping them would be
    // noticed.
    EXPECT_EQ(created->m_CityId, 77);
    EXPECT_EQ(created->m_CitySlotId, 3);
    EXPECT_EQ(created->m_strCityName, "ab");
    EXPECT_EQ(created->m_strLevel, "L1");

    ASSERT_TRUE(c.Feed(gServId_MAINMENU, MsgBytes("NotifyVisitorUpdate"), 6));
    auto visit = c.Pop<vkMainMenuService_NotifyVisitorUpdate_data_t>();
    ASSERT_NE(visit, nullptr);
    EXPECT_EQ(visit->m_CityId, 77);
    EXPECT_EQ(visit->m_strVisitorName, "Ann");
    EXPECT_TRUE(visit->m_bVisit);
}

// ---- records ----

struct RequestRow
{
    const char* method;
    // Makes the request through the queuing service and returns the request id it was given, where
    // the rows of GoldenRow write bytes directly and return nothing.
    std::function<u32(vkMainMenuService&)> call;
};

// The requests of GoldenRows in the same order and with the same arguments. Both must stay in
// step: the bytes are compared with the same files, and the collected type ids are compared as an
// ordered list.
const std::vector<RequestRow>& RequestRows()
{
    using S = vkMainMenuService;
    static const std::vector<RequestRow> rows = {
        {"CreateCity", [](S& s) { return s.CreateCity(3, "ab", "L1"); }},
        {"RenameCity", [](S& s) { return s.RenameCity(77, "Harbour"); }},
        {"DeleteCity", [](S& s) { return s.DeleteCity(77); }},
        {"SelectCity", [](S& s) { return s.SelectCity(-1); }},
        {"SelectPlanet", [](S& s) { return s.SelectPlanet(3); }},
        {"GetMyCurrentCity", [](S& s) { return s.GetMyCurrentCity(); }},
        {"LeaveCurrentCity", [](S& s) { return s.LeaveCurrentCity(); }},
        {"SetCityAsLoaded", [](S& s) { return s.SetCityAsLoaded(INT32_MAX); }},
        {"GetTopology", [](S& s) { return s.GetTopology(3); }},
        {"GetPlanetStats", [](S& s) { return s.GetPlanetStats(INT32_MIN); }},
        {"GetPlanetTrades", [](S& s) { return s.GetPlanetTrades(3); }},
        {"ListMyCities", [](S& s) { return s.ListMyCities(); }},
        {"ListPlanets", [](S& s) { return s.ListPlanets(); }},
        {"ListContinents", [](S& s) { return s.ListContinents(3); }},
        {"ListRegions", [](S& s) { return s.ListRegions(1); }},
        {"ListCitySlots", [](S& s) { return s.ListCitySlots(3, -1); }},
        {"ListMetropolisForPlanet", [](S& s) { return s.ListMetropolisForPlanet(3); }},
        {"ListMetropolisForContinent", [](S& s) { return s.ListMetropolisForContinent(1); }},
        {"ListMetropolisForRegion", [](S& s) { return s.ListMetropolisForRegion(10); }},
        {"ListVisitors", [](S& s) { return s.ListVisitors(77); }},
        {"GetPlayerStatus", [](S& s) { return s.GetPlayerStatus("Ada"); }},
        {"GetPlanetInfo", [](S& s) { return s.GetPlanetInfo(3); }},
        {"GetCityInfo", [](S& s) { return s.GetCityInfo(77); }},
        {"ListSlots", [](S& s) { return s.ListSlots(3); }},
        {"ListCities", [](S& s) { return s.ListCities(3); }},
        {"GetAllCitiesInfo", [](S& s) { return s.GetAllCitiesInfo(3); }},
        {"CreateMetropolis", [](S& s) { return s.CreateMetropolis(77, "Bay"); }},
        {"ModifyMetropolis", [](S& s) { return s.ModifyMetropolis(4, ""); }},
        {"JoinMetropolis", [](S& s) { return s.JoinMetropolis(7, 12); }},
        {"LeaveMetropolis", [](S& s) { return s.LeaveMetropolis(7, 12); }},
        {"DeleteMetropolis", [](S& s) { return s.DeleteMetropolis(4); }},
        {"SetCitySaveMacro", [](S& s) { return s.SetCitySaveMacro(77, "save-77", Macro()); }},
        {"GetCitySaveMacro", [](S& s) { return s.GetCitySaveMacro(77); }},
    };
    return rows;
}

// Finds the send row for a record type by linear search and returns null when there is none, so
// callers test the result before using it. The count is filled in by the call that returns the
// array.
const vknSendRow* SendRowOf(s32 type)
{
    u32 count = 0;
    const vknSendRow* rows = vknGetSendRows(count);
    for (u32 i = 0; i < count; ++i)
        if (rows[i].m_iType == type)
            return &rows[i];
    return nullptr;
}

// Takes each request along its full outgoing path: the service queues a record, the record's type
// selects a send row, and that row's function writes it through a client.
TEST(MainMenuRecords, EachRequestQueuesItsRecordWithTheNextIdAndSendsTheGoldenBytes)
{
    vknPipeManager pipes;
    vkMainMenuService service(&pipes);
    std::vector<s32> types;
    for (const RequestRow& row : RequestRows())
    {
        SCOPED_TRACE(row.method);
        const u32 id = row.call(service);
        // The id handed to the caller must be the counter's latest value, and the same number must
        // sit on the queued record, since that is what a reply can be matched by.
        EXPECT_EQ(id, gLastRequestID.load());
        // Popping after each call keeps the queue to one record, so the one examined belongs to
        // the current row.
        std::unique_ptr<vknContainer> r(pipes.Outgoing().PopMessage());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetRequestID(), id);
        types.push_back(static_cast<s32>(r->GetType()));
        const vknSendRow* send = SendRowOf(types.back());
        ASSERT_NE(send, nullptr);
        // Compares addresses: the row must point at this very service id object, not at another
        // with an equal value.
        EXPECT_EQ(send->m_pService, &gServId_MAINMENU);
        RpcConnection c;
        // The write function receives the base record, so it relies on the type lookup above
        // having chosen the row that fits.
        ASSERT_TRUE(send->m_pWrite(Client(c), *r));
        EXPECT_EQ(Hex(c.TakeOutput()), MsgHex(row.method));
    }
    std::vector<s32> expected;
    // The range 111 to 145 has 35 ids. 135 and 137 belong to NotifyListSlots and NotifyListCities,
    // which sit among the requests, so 33 are left.
    for (s32 t = 111; t <= 145; ++t)
        if (t != 135 && t != 137)
            expected.push_back(t);
    EXPECT_EQ(types, expected);
}

// Pins the ids at the edges of each run and around the two notifications placed among the
// requests, where an inserted or moved entry would shift the numbers that follow.
TEST(MainMenuRecords, TypeIdsAtTheSeamsOfTheBlock)
{
    const mnuError e;
    struct Case
    {
        std::unique_ptr<vknContainer> record;
        s32 type;
    };
    // The array is not const-copyable because of the unique_ptr members, so the loop below goes
    // through it by reference.
    Case cases[] = {
        {std::make_unique<vkMainMenuService_CreateCity_data_t>(0, "", ""), 111},
        {std::make_unique<vkMainMenuService_ListPlanets_data_t>(), 123},
        {std::make_unique<vkMainMenuService_ListSlots_data_t>(0), 134},
        {std::make_unique<vkMainMenuService_NotifyListSlots_data_t>(e, std::vector<mnuSlotData>()), 135},
        {std::make_unique<vkMainMenuService_ListCities_data_t>(0), 136},
        {std::make_unique<vkMainMenuService_NotifyListCities_data_t>(e, std::vector<mnuCityData>()), 137},
        {std::make_unique<vkMainMenuService_GetAllCitiesInfo_data_t>(0), 138},
        {std::make_unique<vkMainMenuService_SetCitySaveMacro_data_t>(0, "", mnuCitySaveMacro()), 144},
        {std::make_unique<vkMainMenuService_GetCitySaveMacro_data_t>(0), 145},
        {std::make_unique<vkMainMenuService_NotifyGetPlanetStats_data_t>(e, mnuPlanetStats(), 0), 146},
        {std::make_unique<vkMainMenuService_NotifyAllCitiesInfo_data_t>(e, upcCityBatch(), 0), 167},
        {std::make_unique<vkMainMenuService_NotifyGetCitySaveMacro_data_t>(e, mnuCitySaveMacro()), 179},
    };
    for (const Case& k : cases)
    {
        EXPECT_EQ(static_cast<s32>(k.record->GetType()), k.type);
        // A record constructed directly has id 0; the number is given when the service queues it,
        // or taken from the packet on receipt.
        EXPECT_EQ(k.record->GetRequestID(), 0u);
    }
    // Start and end are markers just outside the block, so the ids in use are 111 to 179, which is
    // 69 and matches the number of messages.
    EXPECT_EQ(___VKMAINMENUSERVICE_START, 110);
    EXPECT_EQ(___VKMAINMENUSERVICE_END, 180);
}

TEST(MainMenuRecords, ARequestWithoutFieldsIsTheContainerPartAlone)
{
    vknPipeManager pipes;
    vkMainMenuService service(&pipes);
    service.ListPlanets();
    std::unique_ptr<vknContainer> r(pipes.Outgoing().PopMessage());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<s32>(r->GetType()), 123);
    const vknContainer& record = *r;
    // Applied to a reference to a polymorphic type, typeid gives the type of the actual object, so
    // this proves the concrete class and not just the base.
    EXPECT_TRUE(typeid(record) == typeid(vkMainMenuService_ListPlanets_data_t));
    // Equal sizes show that these request types add no data of their own to the container.
    static_assert(sizeof(vkMainMenuService_ListPlanets_data_t) == sizeof(vknContainer));
    static_assert(sizeof(vkMainMenuService_GetMyCurrentCity_data_t) == sizeof(vknContainer));
}

// Both services write to one pipe and draw from one global counter, so the ids follow the order of
// the calls across services.
TEST(MainMenuRecords, RequestIdsAreSharedWithTheOtherServicesAndPassTwoToThe31)
{
    vknPipeManager pipes;
    vkLoginService login(&pipes);
    vkMainMenuService menu(&pipes);
    const u32 saved = gLastRequestID.load();

    // A fixed start makes the numbers predictable: with 4 stored, the next three requests get 5, 6
    // and 7.
    gLastRequestID.store(4);
    EXPECT_EQ(menu.ListPlanets(), 5u);
    EXPECT_EQ(login.Logout(), 6u);
    EXPECT_EQ(menu.ListPlanets(), 7u) << "the login request took the id between";
    std::unique_ptr<vknContainer> first(pipes.Outgoing().PopMessage());
    std::unique_ptr<vknContainer> second(pipes.Outgoing().PopMessage());
    std::unique_ptr<vknContainer> third(pipes.Outgoing().PopMessage());
    // The queue hands records out in order, so a third record implies that the two before it were
    // there as well.
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->GetRequestID(), 5u) << "sent in the order made";
    EXPECT_EQ(second->GetRequestID(), 6u);
    EXPECT_EQ(static_cast<s32>(second->GetType()), 31);
    EXPECT_EQ(third->GetRequestID(), 7u);

    // The next id crosses the largest signed 32-bit value. As an unsigned counter it simply goes
    // on to 0x80000000 and must reach the record unchanged.
    gLastRequestID.store(0x7FFFFFFFu);
    EXPECT_EQ(menu.GetCityInfo(1), 0x80000000u);
    std::unique_ptr<vknContainer> big(pipes.Outgoing().PopMessage());
    EXPECT_EQ(big->GetRequestID(), 0x80000000u);
    pipes.FlushAll();
    // The counter is global to the process, so its earlier value is put back for whatever runs
    // next.
    gLastRequestID.store(saved);
}

// Changes the arguments after the calls and then looks at the queued records, which must still
// hold the values from the time of the call.
TEST(MainMenuRecords, RequestsCopyTheCallersNamesAndSummary)
{
    vknPipeManager pipes;
    vkMainMenuService service(&pipes);
    // The length of 40 is given explicitly. It takes in the zero byte at index 35 and, as the last
    // character, the literal's own terminator at index 39; without the length the string would end
    // after "ex".
    std::string name = std::string("A city name of forty characters, ex\0tly", 40);
    mnuCitySaveMacro macro = Macro();
    service.CreateCity(3, name, "L1");
    service.SetCitySaveMacro(77, "save-77", macro);
    name[0] = 'Z';
    macro.m_nCityId = -5;
    macro.m_vGems.clear();

    auto create = std::unique_ptr<vknContainer>(pipes.Outgoing().PopMessage());
    // A cast to a reference throws when the type is wrong, so no null test is needed. The result
    // refers into the object owned by create, which has to stay alive while it is used.
    const auto& c = dynamic_cast<vkMainMenuService_CreateCity_data_t&>(*create);
    EXPECT_EQ(c.m_strCityName.size(), 40u) << "a name with a zero byte is queued whole";
    EXPECT_EQ(c.m_strCityName[0], 'A');
    auto save = std::unique_ptr<vknContainer>(pipes.Outgoing().PopMessage());
    // Macro() reads the file afresh, so it is unaffected by the edits made to the local copy
    // above.
    EXPECT_EQ(dynamic_cast<vkMainMenuService_SetCitySaveMacro_data_t&>(*save).m_MacroSave, Macro());
}
} // namespace mainmenuservice

namespace mainmenuservice
{
// The batch's city count is checked against the cap before any city is
// allocated; the message is refused whole.
TEST(MainMenuProcessor, ABatchAnnouncingMoreCitiesThanTheCapQueuesNothing)
{
    // One count is enormous and the other is 1,048,577, just one past 2 to the 20, so the limit is
    // tested close to its edge as well as far beyond it.
    for (uint32_t count : {1u << 30, (1u << 20) + 1})
    {
        SCOPED_TRACE(count);
        tfRecordingLog log;
        RpcConnection c;
        // The list header announces the full count although a single empty element follows, so the
        // refusal has to come from the announced number. The bytes are built before the probe
        // starts, which keeps their own allocation out of the measurement.
        const std::string bytes = WireWriter()
                                      .Begin("NotifyAllCitiesInfo")
                                      .StructBegin(2)
                                      .ListBegin(3, T_STRUCT, count)
                                      .ElemStructBegin()
                                      .ElemStructEnd()
                                      .ListEnd()
                                      .StructEnd()
                                      .End()
                                      .Bytes();
        StartAllocationProbe();
        EXPECT_FALSE(c.Feed(gServId_MAINMENU, bytes, 3));
        const size_t largest = StopAllocationProbe();
        // The size limit is checked just where the probe can measure; the refusal, the empty queue
        // and the log are checked in either case.
        if (AllocationProbeWorks())
        {
            EXPECT_LT(largest, 64u * 1024u);
        }
        EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
        EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
        // Together with the count above, this shows that the one error logged is the one about the
        // budget and not some other parse failure.
        EXPECT_EQ(log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_sText.find("beyond its budget") != std::string::npos;
        }),
                  1u);
    }
}

// A batch of 120,000 cities sent as empty structs: each element's estimate fits
// the decoded-bytes budget, the cities themselves do not, so the message is
// refused before room for them is made.
TEST(MainMenuProcessor, ABatchWhoseCitiesPassTheBudgetQueuesNothing)
{
    const uint32_t count = 120000;
    // States the premise of the test. Should the city struct shrink or the budget grow until the
    // cities fit, the test stops here instead of failing further down for an unclear reason.
    ASSERT_GT(count * sizeof(upcCityFullDesc), rzsThriftManager::E_MAX_DECODED_BYTES);
    WireWriter w;
    w.Begin("NotifyAllCitiesInfo").StructBegin(2).ListBegin(3, T_STRUCT, count);
    // Here the elements are really sent, unlike in the test before. An empty struct is a single
    // stop byte in the compact protocol, so the list takes about 120,000 bytes on the wire and
    // grows greatly once decoded.
    for (uint32_t i = 0; i < count; ++i)
        w.ElemStructBegin().ElemStructEnd();
    const std::string bytes = w.ListEnd().StructEnd().End().Bytes();
    tfRecordingLog log;
    RpcConnection c;
    StartAllocationProbe();
    EXPECT_FALSE(c.Feed(gServId_MAINMENU, bytes, 3));
    const size_t largest = StopAllocationProbe();
    if (AllocationProbeWorks())
    {
        // The message's own buffer, far below the room of the cities.
        EXPECT_LT(largest, 4 * bytes.size());
    }
    EXPECT_EQ(c.m_Pipes.Incoming().GetMessageCount(), 0u);
    EXPECT_EQ(log.CountFrom(oxLogType_ERROR, "NETWORK"), 1u);
    EXPECT_TRUE(log.Contains(oxLogType_ERROR, "beyond its budget"));
}
} // namespace mainmenuservice
