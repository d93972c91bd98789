// The trading value records of traTypes: their bytes, their reads of what a
// peer may send, copies, the plain records, the trading constants and the
// golden files (written by the emitted code and by the Python peer's encoder).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <thrift/Thrift.h>

#include "mnuRecordTestSupport.h"
#include "traTypes_types.h"
#include "vknNetapiConstants.h"

namespace tp = apache::thrift::protocol;

namespace traderecords
{
// Flags of a record and of every record in its lists.
template <class R>
bool AllFlags(const R& r, bool value)
{
    return IssetFlagsAre(r, value);
}
bool AllFlags(const traCityTokenSet& r, bool value)
{
    for (const traTokenUsage& u : r.m_TokenList)
        if (!IssetFlagsAre(u, value))
            return false;
    return IssetFlagsAre(r, value);
}
bool AllFlags(const bpPhase& r, bool value)
{
    for (const bpPhaseToken& t : r.m_vCost)
        if (!IssetFlagsAre(t, value))
            return false;
    return IssetFlagsAre(r, value);
}
bool AllFlags(const bpDesc& r, bool value)
{
    for (const bpPhase& p : r.m_vPhases)
        if (!AllFlags(p, value))
            return false;
    return IssetFlagsAre(r, value);
}
bool AllFlags(const gpProject& r, bool value)
{
    for (const gpTokenPhaseState& s : r.m_vTokenProgress)
        if (!IssetFlagsAre(s, value))
            return false;
    return IssetFlagsAre(r, value);
}

// ---- filled records (the golden files hold the same values) ----

traTokenDesc TokenDesc()
{
    traTokenDesc d;
    d.m_iId = 7;
    d.m_strAlias = "wood";
    d.m_Transport = 1;
    d.m_ExportPrice = 120;
    d.m_ImportPrice = -3;
    return d;
}

traError Error()
{
    traError e;
    e.m_nCode = 2;
    e.m_strMsg = "done";
    return e;
}

traTokenUsage Usage(int32_t token, int32_t production, int32_t contracts, int32_t projects)
{
    traTokenUsage u;
    u.m_iTokenId = token;
    u.m_iProduction = production;
    u.m_iContracts = contracts;
    u.m_iAllocToProjects = projects;
    return u;
}

traCityTokenSet TokenSet()
{
    traCityTokenSet s;
    s.m_iCityId = 77;
    s.m_TokenList = {Usage(4, 250, -10, INT32_MAX), Usage(5, 0, 3, 1)};
    s.m_FreightCapacity = 1000;
    s.m_UsedFreight = 300;
    s.m_PassengerCapacity = 50;
    s.m_UsedPassenger = INT32_MIN;
    return s;
}

traTokenContract Contract()
{
    traTokenContract c;
    c.m_iId = 12;
    c.m_iSourceCityId = 77;
    c.m_iDestCityId = 78;
    c.m_iState = 11;
    c.m_Tokens = {4, 100, 5, -1};
    c.m_CreationDate = "2026-12-01 10:00";
    c.m_EndDate = "2026-12-31 10:00";
    c.m_iContractId = 900;
    return c;
}

traTokenSearchResult Search()
{
    traTokenSearchResult r;
    r.m_CityId = 78;
    r.m_Distance = 1500;
    r.m_CityTokens = {1, 2, 15};
    return r;
}

traTokenAllocation Allocation()
{
    traTokenAllocation a;
    a.m_iCityId = 77;
    a.m_iGpId = 3;
    a.m_vTokenAmount = {10, 0, 20};
    return a;
}

traTokenPriceHistory Price()
{
    traTokenPriceHistory p;
    p.m_iSecSince1970 = 1766000000;
    p.m_iUnitPrice = 0.1;
    return p;
}

bpPhaseToken Cost(int32_t token, int32_t total, int32_t day)
{
    bpPhaseToken t;
    t.m_iTokenId = token;
    t.m_iTotalAmount = total;
    t.m_iMaxAmountDay = day;
    return t;
}

bpPhase Phase(int32_t nb, std::vector<bpPhaseToken> cost)
{
    bpPhase p;
    p.m_iPhaseNb = nb;
    p.m_vCost = std::move(cost);
    return p;
}

bpDesc Blueprint()
{
    bpDesc d;
    d.m_iId = 30;
    d.m_iGpId = 3;
    d.m_strAlias = "Tower";
    d.m_bIsMega = true;
    d.m_vPhases = {Phase(1, {Cost(4, 500, 25), Cost(5, 200, 10)}), Phase(2, {})};
    d.m_iBpType = 2;
    return d;
}

gpTokenPhaseState State(int32_t token, int32_t needed, int32_t sent)
{
    gpTokenPhaseState s;
    s.m_iTokenId = token;
    s.m_iNeeded = needed;
    s.m_iAlreadySent = sent;
    return s;
}

gpProject Project()
{
    gpProject p;
    p.m_iGpCityId = 40;
    p.m_iBpType = 3;
    p.m_iCityId = 77;
    p.m_iProgress = 45;
    p.m_iCurPhase = 2;
    p.m_vTokenProgress = {State(4, 500, 120), State(5, 200, 0)};
    return p;
}

// ---- round trips: every wire record, filled and at its defaults ----

template <class R>
MenuRoundTrip Trip(const char* name, R value)
{
    return MenuTrip(name, value, [](const R& r) { return AllFlags(r, true); });
}

class TradeRecordRoundTrip : public testing::TestWithParam<MenuRoundTrip>
{};

TEST_P(TradeRecordRoundTrip, ReadBackIntoAFreshRecordWithEveryFlagSet) { GetParam().check(); }

INSTANTIATE_TEST_SUITE_P(
    TradeRecord, TradeRecordRoundTrip,
    testing::Values(Trip("token_desc", TokenDesc()), Trip("token_desc_empty", traTokenDesc()), Trip("error", Error()),
                    Trip("error_empty", traError()), Trip("usage", Usage(4, 250, -10, INT32_MAX)),
                    Trip("usage_empty", traTokenUsage()), Trip("token_set", TokenSet()),
                    Trip("token_set_empty", traCityTokenSet()), Trip("contract", Contract()),
                    Trip("contract_empty", traTokenContract()), Trip("search", Search()),
                    Trip("search_empty", traTokenSearchResult()), Trip("allocation", Allocation()),
                    Trip("allocation_empty", traTokenAllocation()), Trip("price", Price()),
                    Trip("price_empty", traTokenPriceHistory()), Trip("phase_token", Cost(4, 500, 25)),
                    Trip("phase_token_empty", bpPhaseToken()), Trip("phase", Phase(1, {Cost(4, 500, 25)})),
                    Trip("phase_empty", bpPhase()), Trip("blueprint", Blueprint()), Trip("blueprint_empty", bpDesc()),
                    Trip("phase_state", State(4, 500, 120)), Trip("phase_state_empty", gpTokenPhaseState()),
                    Trip("project", Project()), Trip("project_empty", gpProject())),
    [](const testing::TestParamInfo<MenuRoundTrip>& i) { return std::string(i.param.name); });

// ---- bytes ----

TEST(TradeRecordWire, KnownBytes)
{
    struct Row
    {
        const char* what;
        std::string bytes;
        const char* hex;
    };
    bpDesc mega;
    mega.m_bIsMega = true;
    const Row rows[] = {
        {"a fresh token set: field 1, field 5 an empty struct list, four ids after field 1",
         WriteRecord(traCityTokenSet()), "15 00 49 0C 15 00 15 00 15 00 15 00 00"},
        {"a fresh contract: field 9 is a delta of 2 after field 7", WriteRecord(traTokenContract()),
         "15 00 15 00 15 00 15 00 19 05 18 00 18 00 25 00 00"},
        {"a fresh price point: an i32 and a double", WriteRecord(traTokenPriceHistory()),
         "15 00 17 00 00 00 00 00 00 00 00 00"},
        {"a fresh blueprint: the bool false at field 4", WriteRecord(bpDesc()), "15 00 15 00 18 00 12 19 0C 15 00 00"},
        {"a mega blueprint: the bool true at field 4", WriteRecord(mega), "15 00 15 00 18 00 11 19 0C 15 00 00"},
        {"a fresh error", WriteRecord(traError()), "15 00 18 00 00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.hex, Hex(row.bytes)) << row.what;
    uint32_t count = 0;
    const std::string project = WriteRecord(Project(), &count);
    EXPECT_EQ(project.size(), count) << "the write returns the bytes it moved, nested lists included";
}

TEST(TradeRecordWire, FieldsInDeclarationOrderWithTheirWireTypes)
{
    using F = std::vector<std::pair<int16_t, tp::TType>>;
    struct Row
    {
        const char* what;
        std::string bytes;
        F fields;
    };
    const Row rows[] = {
        {"blueprint: the bool between the alias and the phases",
         WriteRecord(Blueprint()),
         {{1, tp::T_I32}, {2, tp::T_I32}, {3, tp::T_STRING}, {4, tp::T_BOOL}, {5, tp::T_LIST}, {6, tp::T_I32}}},
        {"token set: ids 2 to 4 unused",
         WriteRecord(TokenSet()),
         {{1, tp::T_I32}, {5, tp::T_LIST}, {6, tp::T_I32}, {7, tp::T_I32}, {8, tp::T_I32}, {9, tp::T_I32}}},
        {"contract: id 8 unused",
         WriteRecord(Contract()),
         {{1, tp::T_I32},
          {2, tp::T_I32},
          {3, tp::T_I32},
          {4, tp::T_I32},
          {5, tp::T_LIST},
          {6, tp::T_STRING},
          {7, tp::T_STRING},
          {9, tp::T_I32}}},
        {"price point", WriteRecord(Price()), {{1, tp::T_I32}, {2, tp::T_DOUBLE}}},
        {"project",
         WriteRecord(Project()),
         {{1, tp::T_I32}, {2, tp::T_I32}, {3, tp::T_I32}, {4, tp::T_I32}, {5, tp::T_I32}, {6, tp::T_LIST}}},
        {"search", WriteRecord(traTokenSearchResult()), {{1, tp::T_I32}, {2, tp::T_I32}, {3, tp::T_LIST}}},
        {"allocation", WriteRecord(traTokenAllocation()), {{1, tp::T_I32}, {2, tp::T_I32}, {3, tp::T_LIST}}},
        {"phase", WriteRecord(bpPhase()), {{1, tp::T_I32}, {2, tp::T_LIST}}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.fields, TopFields(row.bytes)) << row.what;
}

// ---- reads of what a peer may send ----

// One field of any wire type with its value, for the skip rows.
void AnyField(MenuWire& w, int16_t id, tp::TType type)
{
    w->writeFieldBegin("f", type, id);
    switch (type)
    {
    case tp::T_BOOL:
        w->writeBool(true);
        break;
    case tp::T_BYTE:
        w->writeByte(-5);
        break;
    case tp::T_I16:
        w->writeI16(-300);
        break;
    case tp::T_I32:
        w->writeI32(99);
        break;
    case tp::T_I64:
        w->writeI64(-1);
        break;
    case tp::T_DOUBLE:
        w->writeDouble(2.5);
        break;
    case tp::T_STRING:
        w->writeString("skip me");
        break;
    case tp::T_LIST:
        w->writeListBegin(tp::T_I32, 2);
        w->writeI32(1);
        w->writeI32(2);
        w->writeListEnd();
        break;
    case tp::T_SET:
        w->writeSetBegin(tp::T_STRING, 1);
        w->writeString("x");
        w->writeSetEnd();
        break;
    case tp::T_MAP:
        w->writeMapBegin(tp::T_I32, tp::T_STRING, 1);
        w->writeI32(3);
        w->writeString("three");
        w->writeMapEnd();
        break;
    default:
        w->writeStructBegin("n");
        w->writeFieldBegin("g", tp::T_I32, 1);
        w->writeI32(4);
        w->writeFieldEnd();
        w->writeFieldStop();
        w->writeStructEnd();
        break;
    }
    w->writeFieldEnd();
}

TEST(TradeRecordRead, UnusedIdsOfATokenSetAreSkippedWhateverTheirType)
{
    const tp::TType types[] = {tp::T_BOOL,   tp::T_BYTE, tp::T_I16, tp::T_I32, tp::T_I64,   tp::T_DOUBLE,
                               tp::T_STRING, tp::T_LIST, tp::T_SET, tp::T_MAP, tp::T_STRUCT};
    for (int16_t id : {2, 3, 4})
        for (tp::TType type : types)
        {
            SCOPED_TRACE(testing::Message() << "id " << id << " type " << type);
            StructBytes b;
            b.I32(1, 77);
            AnyField(b.w, id, type);
            const traCityTokenSet s = ReadRecord<traCityTokenSet>(b.I32(6, 1000).Done());
            EXPECT_EQ(77, s.m_iCityId);
            EXPECT_EQ(1000, s.m_FreightCapacity) << "the next field is read";
            EXPECT_TRUE(s.m_TokenList.empty());
            EXPECT_TRUE(s.__isset.m_iCityId && s.__isset.m_FreightCapacity);
            EXPECT_FALSE(s.__isset.m_TokenList || s.__isset.m_UsedFreight || s.__isset.m_PassengerCapacity ||
                         s.__isset.m_UsedPassenger);
        }
}

TEST(TradeRecordRead, SkippedAndMistypedFields)
{
    // Contract: field 8 as an i32 is skipped, field 9 fills the contract id.
    const traTokenContract c = ReadRecord<traTokenContract>(StructBytes().I32(8, 5).I32(9, 900).Done());
    EXPECT_EQ(900, c.m_iContractId);
    EXPECT_TRUE(c.__isset.m_iContractId);
    EXPECT_EQ(0, c.m_iState);
    EXPECT_FALSE(c.__isset.m_iState);
    // Price point: field 2 as an i32 is skipped and its flag stays false.
    const traTokenPriceHistory p = ReadRecord<traTokenPriceHistory>(StructBytes().I32(2, 3).I32(1, 60).Done());
    EXPECT_EQ(0.0, p.m_iUnitPrice);
    EXPECT_FALSE(p.__isset.m_iUnitPrice);
    EXPECT_EQ(60, p.m_iSecSince1970);
    // Blueprint: field 4 as an i32 leaves the bool; field 3 as an i32 leaves the alias.
    const bpDesc d = ReadRecord<bpDesc>(StructBytes().I32(4, 1).I32(3, 7).I32(6, 2).Done());
    EXPECT_FALSE(d.m_bIsMega);
    EXPECT_FALSE(d.__isset.m_bIsMega || d.__isset.m_strAlias);
    EXPECT_EQ(2, d.m_iBpType);
    // A field that arrives twice: the second value wins.
    const traTokenDesc t = ReadRecord<traTokenDesc>(StructBytes().Str(2, "a").I32(1, 1).Str(2, "b").Done());
    EXPECT_EQ("b", t.m_strAlias);
    EXPECT_EQ(1, t.m_iId);
}

// An empty struct leaves a fresh record at its defaults with every flag false.
template <class R>
void ExpectEmptyStructGivesDefaults(const char* name)
{
    SCOPED_TRACE(name);
    const R r = ReadRecord<R>(StructBytes().Done());
    EXPECT_EQ(R(), r);
    EXPECT_TRUE(IssetFlagsAre(r, false));
}

TEST(TradeRecordRead, AnEmptyStructGivesDefaultsWithFlagsFalse)
{
    ExpectEmptyStructGivesDefaults<traTokenDesc>("traTokenDesc");
    ExpectEmptyStructGivesDefaults<traError>("traError");
    ExpectEmptyStructGivesDefaults<traTokenUsage>("traTokenUsage");
    ExpectEmptyStructGivesDefaults<traCityTokenSet>("traCityTokenSet");
    ExpectEmptyStructGivesDefaults<traTokenContract>("traTokenContract");
    ExpectEmptyStructGivesDefaults<traTokenSearchResult>("traTokenSearchResult");
    ExpectEmptyStructGivesDefaults<traTokenAllocation>("traTokenAllocation");
    ExpectEmptyStructGivesDefaults<traTokenPriceHistory>("traTokenPriceHistory");
    ExpectEmptyStructGivesDefaults<bpPhaseToken>("bpPhaseToken");
    ExpectEmptyStructGivesDefaults<bpPhase>("bpPhase");
    ExpectEmptyStructGivesDefaults<bpDesc>("bpDesc");
    ExpectEmptyStructGivesDefaults<gpTokenPhaseState>("gpTokenPhaseState");
    ExpectEmptyStructGivesDefaults<gpProject>("gpProject");
}

TEST(TradeRecordRead, ListsReplaceWhatTheRecordHeld)
{
    struct Row
    {
        const char* what;
        std::string bytes;
        size_t tokens;
    };
    const Row rows[] = {
        {"two elements over two", StructBytes().List(5, tp::T_STRUCT, {WriteRecord(Usage(9, 9, 9, 9))}).Done(), 1},
        {"count 0", StructBytes().List(5, tp::T_STRUCT, {}).Done(), 0},
        {"a header naming i32 elements, read as records",
         StructBytes().List(5, tp::T_I32, {WriteRecord(Usage(9, 9, 9, 9)), WriteRecord(Usage(8, 8, 8, 8))}).Done(), 2},
        {"a header naming strings, read as records",
         StructBytes().List(5, tp::T_STRING, {WriteRecord(Usage(9, 9, 9, 9))}).Done(), 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        traCityTokenSet s = TokenSet();
        ReadInto(s, row.bytes);
        ASSERT_EQ(row.tokens, s.m_TokenList.size());
        EXPECT_TRUE(s.__isset.m_TokenList);
        if (row.tokens > 0)
        {
            EXPECT_EQ(Usage(9, 9, 9, 9), s.m_TokenList[0]);
            EXPECT_TRUE(IssetFlagsAre(s.m_TokenList[0], true)) << "a fresh element read whole";
        }
        EXPECT_EQ(77, s.m_iCityId) << "fields absent keep their values";
    }
    // Integer lists: replaced, emptied, and read as i32 whatever the header names.
    traTokenContract c = Contract();
    ReadInto(c, StructBytes().I32List(5, {}).Done());
    EXPECT_TRUE(c.m_Tokens.empty());
    EXPECT_TRUE(c.__isset.m_Tokens);
    MenuWire w;
    w->writeStructBegin("s");
    w->writeFieldBegin("f", tp::T_LIST, 3);
    w->writeListBegin(tp::T_I16, 2);
    w->writeI32(-4);
    w->writeI32(70000);
    w->writeListEnd();
    w->writeFieldEnd();
    w->writeFieldStop();
    w->writeStructEnd();
    traTokenAllocation a = Allocation();
    ReadInto(a, w.Bytes());
    EXPECT_EQ((std::vector<int32_t>{-4, 70000}), a.m_vTokenAmount);
    traTokenSearchResult r = Search();
    ReadInto(r, StructBytes().I32List(3, {5}).Done());
    EXPECT_EQ((std::vector<int32_t>{5}), r.m_CityTokens);
    // Nested lists: a blueprint's phases replaced, each phase's costs read fresh.
    bpDesc d = Blueprint();
    ReadInto(d, StructBytes().List(5, tp::T_STRUCT, {WriteRecord(Phase(7, {Cost(1, 2, 3)}))}).Done());
    ASSERT_EQ(1u, d.m_vPhases.size());
    EXPECT_EQ(Phase(7, {Cost(1, 2, 3)}), d.m_vPhases[0]);
    EXPECT_TRUE(AllFlags(d.m_vPhases[0], true));
}

TEST(TradeRecordRead, AnUnknownFieldWithNestedListsAndMapsIsSkippedWhole)
{
    // Field 20: a struct holding a list of structs, a map of lists and a nested struct.
    MenuWire w;
    w->writeStructBegin("s");
    w->writeFieldBegin("f", tp::T_I32, 1);
    w->writeI32(40);
    w->writeFieldEnd();
    w->writeFieldBegin("u", tp::T_STRUCT, 20);
    w->writeStructBegin("u");
    w->writeFieldBegin("l", tp::T_LIST, 1);
    w->writeListBegin(tp::T_STRUCT, 2);
    for (int i = 0; i < 2; ++i)
        State(i, i, i).write(&w.m_Protocol);
    w->writeListEnd();
    w->writeFieldEnd();
    w->writeFieldBegin("m", tp::T_MAP, 2);
    w->writeMapBegin(tp::T_STRING, tp::T_LIST, 1);
    w->writeString("key");
    w->writeListBegin(tp::T_DOUBLE, 2);
    w->writeDouble(1.5);
    w->writeDouble(-1.5);
    w->writeListEnd();
    w->writeMapEnd();
    w->writeFieldEnd();
    w->writeFieldBegin("n", tp::T_STRUCT, 3);
    Project().write(&w.m_Protocol);
    w->writeFieldEnd();
    w->writeFieldStop();
    w->writeStructEnd();
    w->writeFieldEnd();
    w->writeFieldBegin("f", tp::T_I32, 5);
    w->writeI32(3);
    w->writeFieldEnd();
    w->writeFieldStop();
    w->writeStructEnd();
    const gpProject p = ReadRecord<gpProject>(w.Bytes());
    EXPECT_EQ(40, p.m_iGpCityId);
    EXPECT_EQ(3, p.m_iCurPhase) << "the field after the unknown one is read";
    EXPECT_TRUE(p.m_vTokenProgress.empty());
    EXPECT_FALSE(p.__isset.m_vTokenProgress);
}

// libthrift cannot skip a wire type it does not know: the read fails, and the
// fields read before keep their values.
TEST(TradeRecordRead, AnUnknownWireTypeFailsTheRead)
{
    for (uint8_t type : {13, 14, 15})
    {
        SCOPED_TRACE(static_cast<int>(type));
        std::string bytes = StructBytes().I32(1, 77).Done();
        bytes.back() = static_cast<char>(0x10 | type); // in place of the stop: field delta 1, id 2
        bytes += std::string("\x02\x00", 2);
        traCityTokenSet s;
        EXPECT_THROW(ReadInto(s, bytes), apache::thrift::TException);
        EXPECT_EQ(77, s.m_iCityId);
        EXPECT_TRUE(s.__isset.m_iCityId);
    }
}

// Lists whose headers claim more elements than the bytes hold fail before they allocate.
TEST(TradeRecordRead, OversizedListsAreBoundedByTheBytesPresent)
{
    auto claim = [](int16_t id, tp::TType elem, uint32_t count, const std::string& tail) {
        MenuWire w;
        w->writeStructBegin("s");
        w->writeFieldBegin("f", tp::T_LIST, id);
        w->writeListBegin(elem, count);
        return w.Bytes() + tail;
    };
    struct Row
    {
        const char* what;
        std::string bytes;
    };
    const Row rows[] = {
        {"a million usages", claim(5, tp::T_STRUCT, 1000000, WriteRecord(Usage(1, 2, 3, 4)))},
        {"a million phases", claim(5, tp::T_STRUCT, 1000000, WriteRecord(Phase(1, {})))},
        {"a phase claiming a million costs",
         claim(5, tp::T_STRUCT, 1, StructBytes().Raw(2, tp::T_LIST, std::string("\xFC\xC0\x84\x3D", 4)).Done())},
        {"a cut-off blueprint", WriteRecord(Blueprint()).substr(0, 20)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (AllocationProbeWorks())
            StartAllocationProbe();
        traCityTokenSet s;
        bpDesc d;
        EXPECT_THROW(ReadInto(d, row.bytes), apache::thrift::TException);
        EXPECT_THROW(ReadInto(s, row.bytes), apache::thrift::TException);
        if (AllocationProbeWorks())
        {
            EXPECT_LT(StopAllocationProbe(), 4096u);
        }
        EXPECT_LE(d.m_vPhases.size() + s.m_TokenList.size(), 4u);
    }
}

// ---- copies, defaults and the plain records ----

TEST(TradeRecordCopies, DeepAndWithEveryFlag)
{
    bpDesc source = Blueprint();
    source.__isset.m_strAlias = true;
    source.m_vPhases[0].__isset.m_vCost = true;
    source.m_vPhases[0].m_vCost[1].__isset.m_iTokenId = true;
    const bpDesc copied(source);
    bpDesc assigned;
    assigned = source;
    source.m_vPhases[0].m_vCost.clear();
    source.m_vPhases[0].__isset.m_vCost = false;
    source.__isset.m_strAlias = false;
    source.m_vPhases.clear();
    for (const bpDesc* c : {&copied, static_cast<const bpDesc*>(&assigned)})
    {
        EXPECT_EQ(Blueprint(), *c);
        EXPECT_TRUE(c->__isset.m_strAlias);
        EXPECT_FALSE(c->__isset.m_iId);
        EXPECT_TRUE(c->m_vPhases[0].__isset.m_vCost);
        EXPECT_TRUE(c->m_vPhases[0].m_vCost[1].__isset.m_iTokenId);
        EXPECT_FALSE(c->m_vPhases[0].m_vCost[0].__isset.m_iTokenId);
    }
    traCityTokenSet set = TokenSet();
    set.m_TokenList[0].__isset.m_iContracts = true;
    traCityTokenSet other;
    other = set;
    set.m_TokenList.clear();
    ASSERT_EQ(2u, other.m_TokenList.size());
    EXPECT_TRUE(other.m_TokenList[0].__isset.m_iContracts);
}

template <class R>
constexpr bool HasFlags = requires(R r)
{
    r.__isset;
};

TEST(TradeRecordDefaults, ShapesAndValues)
{
    // Records with flags: one virtual operation, the destructor.
    static_assert(std::has_virtual_destructor_v<traTokenDesc> && std::has_virtual_destructor_v<bpPlayer>);
    static_assert(std::has_virtual_destructor_v<traUnboundContract> && std::has_virtual_destructor_v<traOfferAnswer>);
    static_assert(HasFlags<traUnboundContract> && HasFlags<bpPlayer> && HasFlags<gpProject>);
    // Plain records: no virtual operation, no flags, unsigned and single-precision fields.
    static_assert(!std::is_polymorphic_v<bpInternalDesc> && !std::is_polymorphic_v<bpInternalPlayer>);
    static_assert(!HasFlags<bpInternalDesc> && !HasFlags<bpInternalPlayer>);
    static_assert(std::is_same_v<decltype(bpInternalDesc().m_iId), uint32_t>);
    static_assert(std::is_same_v<decltype(bpInternalDesc().m_iRareness), uint32_t>);
    static_assert(std::is_same_v<decltype(bpInternalDesc().m_iWeight), uint32_t>);
    static_assert(std::is_same_v<decltype(bpInternalDesc().m_iType), uint32_t>);
    static_assert(std::is_same_v<decltype(bpInternalDesc().m_bIsMega), bool>);
    static_assert(std::is_same_v<decltype(bpInternalPlayer().m_fEdLevel), float>);
    // m_bIsSell is a number; the unit price a double.
    static_assert(std::is_same_v<decltype(traUnboundContract().m_bIsSell), int32_t>);
    static_assert(std::is_same_v<decltype(traTokenPriceHistory().m_iUnitPrice), double>);
    const bpInternalDesc d;
    EXPECT_EQ(0u, d.m_iId);
    EXPECT_EQ("", d.m_strAlias);
    EXPECT_EQ(0u, d.m_iRareness + d.m_iWeight + d.m_iType);
    EXPECT_FALSE(d.m_bIsMega);
    EXPECT_EQ(0.0f, bpInternalPlayer().m_fEdLevel);
    const traUnboundContract u;
    EXPECT_EQ(0, u.m_iId + u.m_bIsSell + u.m_iSourceCityId + u.m_iTokenId + u.m_iAmount + u.m_iTotalPrice);
    EXPECT_EQ("", u.m_CreationDate + u.m_EndDate);
    const auto none = [](auto... records) { return (IssetFlagsAre(records, false) && ...); };
    EXPECT_TRUE(none(u, traOfferAnswer(), bpPlayer(), traTokenDesc(), bpDesc(), gpProject()));
    EXPECT_EQ(8u, sizeof(u.__isset));
    EXPECT_EQ(4u, sizeof(traOfferAnswer().__isset));
    EXPECT_EQ(3u, sizeof(bpPlayer().__isset));
}

// ---- the trading constants of the module ----

TEST(TradeRecordConstants, EveryEnumerationAndLimit)
{
    struct Group
    {
        const char* prefix;
        std::vector<std::pair<const char*, s32>> values;
    };
    const Group groups[] = {
        {"traErrorCode_", {{"UNDEFINED", 0}, {"FAILED", 1}, {"SUCCESS", 2}, {"COUNT", 3}}},
        {"traTransport_", {{"UNDEFINED", 0}, {"FREIGHT", 1}, {"PASSENGER", 2}, {"IMMATERIAL", 3}, {"COUNT", 4}}},
        {"traCycle_", {{"UNDEFINED", 0}, {"PAST", 1}, {"CURRENT", 2}, {"FUTURE", 3}, {"MAX", 4}}},
        {"traAnswerState_", {{"UNDEFINED", 0}, {"ACCEPTED", 1}, {"REJECTED", 2}, {"CANCELLED", 3}, {"MAXVALUE", 4}}},
        {"traContractAnswerState_", {{"UNDEFINED", 0}, {"CANCELLED", 1}, {"MAXVALUE", 2}}},
        {"traContractState_",
         {{"UNDEFINED", 0},
          {"OFFER_CREATED", 1},
          {"OFFER_VALID", 2},
          {"OFFER_INVALID", 3},
          {"OFFER_REJECTED", 5},
          {"OFFER_CANCELLED", 6},
          {"OFFER_DEFERRED", 7},
          {"ACTIVE", 11},
          {"CANCELLED", 12},
          {"FINISHED", 13},
          {"ALERTED", 14},
          {"NEGOTIATING", 15},
          {"DEFERRED", 16},
          {"MAXVALUE", 17}}},
        {"bpCycle_", {{"UNDEFINED", 0}, {"PAST", 1}, {"CURRENT", 2}, {"FUTURE", 3}, {"MAX", 4}}},
        {"bpType_", {{"UNDEFINED", 0}, {"LOOTABLE", 1}, {"UNLOCKABLE", 2}, {"MARKETING", 3}, {"MAX", 4}}},
        {"bpPlayerState_",
         {{"UNDEFINED", 0},
          {"PROPOSED", 1},
          {"ACTIVATED", 2},
          {"SENT", 3},
          {"RECEIVED", 4},
          {"USED", 5},
          {"LOST", 6},
          {"MAX", 7}}},
        {"bpMemberAnswerState_", {{"UNDEFINED", 0}, {"ACTIVATED", 1}, {"MAX", 2}}},
        {"bpRequestState_",
         {{"UNDEFINED", 0},
          {"CREATE", 1},
          {"INVALID", 2},
          {"REQUESTED", 3},
          {"DENY", 4},
          {"REJECTED", 5},
          {"ACCEPT", 6},
          {"TRANSFERRED", 7},
          {"MAX", 8}}},
        {"bpMegaRequestState_",
         {{"UNDEFINED", 0},
          {"CREATE", 1},
          {"INVALID", 2},
          {"REQUESTED", 3},
          {"DENY", 4},
          {"REJECTED", 5},
          {"ACCEPT", 6},
          {"CONTRACTED", 7},
          {"MAX", 8}}},
        {"bpAlertState_",
         {{"UNDEFINED", 0},
          {"BLUEPRINT_ACTIVATED", 1},
          {"BLUEPRINT_NEW_OFFER", 2},
          {"BLUEPRINT_OFFER_ACCEPTED", 3},
          {"BLUEPRINT_OFFER_REJECTED", 4},
          {"BLUEPRINT_OFFER_CANCELLED", 5},
          {"MEGA_NEW_OFFER", 6},
          {"MEGA_OFFER_ACCEPTED", 7},
          {"MEGA_OFFER_REJECTED", 8},
          {"MEGA_OFFER_CANCELLED", 9},
          {"MAX", 10}}},
        {"traAlertState_",
         {{"UNDEFINED", 0},
          {"OFFER_VALID", 1},
          {"OFFER_INVALID", 2},
          {"OFFER_ACCEPTED", 3},
          {"OFFER_REJECTED", 4},
          {"CONTRACT_ALERTED", 5},
          {"CONTRACT_CANCELLED", 6},
          {"CONTRACT_FINISHED", 7},
          {"CONTRACT_RENEGOCIATING", 8},
          {"OFFER_CANCELLED", 9},
          {"NEW_SERVER_CYCLE", 10},
          {"NEW_ALLOCATION", 11},
          {"CONTRACT_REACTIVATED", 12},
          {"BAD_CONTRACT_STATE", 101},
          {"OFFER_NOT_BOUND_TO_CONTRACT", 102},
          {"BAD_OFFER_STATE", 103},
          {"INCONSISTENT_EXCHANGELIST", 104},
          {"CITY_NEEDS_MORE_TOKEN", 105},
          {"OFFER_NOT_MINE", 106},
          {"OFFER_NOT_FOUND", 107},
          {"CONTRACT_NOT_FOUND", 108},
          {"SERVCYCLE_NOT_FOUND", 109},
          {"OFFER_NOT_DESTINED_TO_ME", 110},
          {"CONTRACT_NOT_MINE", 111},
          {"CITY_NEEDS_MORE_TRANSPORT", 112},
          {"MAXVALUE", 113}}},
        {"TRA_",
         {{"MAX_TOKEN_ID", 15},
          {"MIN_HISTORY_HOURS", 6},
          {"MAX_HISTORY_HOURS", 168},
          {"HISTORY_FINE_PRECISION", 5},
          {"HISTORY_NORMAL_PRECISION", 60},
          {"HISTORY_LOW_PRECISION", 720},
          {"HISTORY_ITEMS_PER_LEVEL", 12}}},
    };
    u32 count = 0;
    const vknNetapiConstant* rows = vknGetNetapiConstants(count);
    for (const Group& g : groups)
    {
        SCOPED_TRACE(g.prefix);
        for (const auto& [name, value] : g.values)
        {
            const std::string full = std::string(g.prefix) + name;
            const vknNetapiConstant* c = vknFindNetapiConstant(full.c_str());
            ASSERT_NE(nullptr, c) << full;
            EXPECT_EQ(value, c->m_iValue) << full;
            EXPECT_EQ(vknNetapiConstant::E_KIND_INTEGER, c->m_eKind) << full;
        }
        size_t withPrefix = 0;
        for (u32 i = 0; i < count; ++i)
            withPrefix += std::strncmp(rows[i].m_pName, g.prefix, std::strlen(g.prefix)) == 0;
        EXPECT_EQ(g.values.size(), withPrefix) << "no value beyond those listed";
    }
    EXPECT_EQ(592u, count);
    // The token-id bounds are module variables, not constants.
    EXPECT_EQ(nullptr, vknFindNetapiConstant("traResourceType_MAXVALUE"));
    u32 variables = 0;
    const vknNetapiVariable* vars = vknGetNetapiVariables(variables);
    ASSERT_EQ(2u, variables);
    EXPECT_STREQ("traResourceType_INVALIDVALUE", vars[0].m_pName);
    EXPECT_EQ(0, vars[0].m_iValue);
    EXPECT_STREQ("traResourceType_MAXVALUE", vars[1].m_pName);
    EXPECT_EQ(21, vars[1].m_iValue);
}

// ---- golden files ----

const std::vector<MenuGolden>& TradeGoldens()
{
    static const std::vector<MenuGolden> rows = {
        {"traTokenDesc.defaults.hex", Writes(traTokenDesc())},
        {"traTokenDesc.filled.hex", Writes(TokenDesc())},
        {"traError.defaults.hex", Writes(traError())},
        {"traError.filled.hex", Writes(Error())},
        {"traTokenUsage.defaults.hex", Writes(traTokenUsage())},
        {"traTokenUsage.filled.hex", Writes(Usage(4, 250, -10, INT32_MAX))},
        {"traCityTokenSet.defaults.hex", Writes(traCityTokenSet())},
        {"traCityTokenSet.filled.hex", Writes(TokenSet())},
        {"traTokenContract.defaults.hex", Writes(traTokenContract())},
        {"traTokenContract.filled.hex", Writes(Contract())},
        {"traTokenSearchResult.defaults.hex", Writes(traTokenSearchResult())},
        {"traTokenSearchResult.filled.hex", Writes(Search())},
        {"traTokenAllocation.defaults.hex", Writes(traTokenAllocation())},
        {"traTokenAllocation.filled.hex", Writes(Allocation())},
        {"traTokenPriceHistory.defaults.hex", Writes(traTokenPriceHistory())},
        {"traTokenPriceHistory.filled.hex", Writes(Price())},
        {"bpPhaseToken.defaults.hex", Writes(bpPhaseToken())},
        {"bpPhaseToken.filled.hex", Writes(Cost(4, 500, 25))},
        {"bpPhase.defaults.hex", Writes(bpPhase())},
        {"bpPhase.filled.hex", Writes(Phase(1, {Cost(4, 500, 25), Cost(5, 200, 10)}))},
        {"bpDesc.defaults.hex", Writes(bpDesc())},
        {"bpDesc.filled.hex", Writes(Blueprint())},
        {"gpTokenPhaseState.defaults.hex", Writes(gpTokenPhaseState())},
        {"gpTokenPhaseState.filled.hex", Writes(State(4, 500, 120))},
        {"gpProject.defaults.hex", Writes(gpProject())},
        {"gpProject.filled.hex", Writes(Project())},
    };
    return rows;
}

TEST(TradeRecordGolden, EmittedWriterMatchesEveryFile) { ExpectEmittedWriterMatches(TradeGoldens(), "tra"); }

TEST(TradeRecordGolden, PythonPeerMatchesEveryFile) { ExpectPythonPeerMatches(TradeGoldens(), "tra"); }

} // namespace traderecords
