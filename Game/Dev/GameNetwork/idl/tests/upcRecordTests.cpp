// The city-update and client-update value records of upcTypes and upcliTypes:
// round trips, their bytes, the server's counts kept as sent, copies, the
// plain patch record, the update constants and the golden files (written by
// the emitted code and by the Python peer's encoder).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <thrift/Thrift.h>
#include <thrift/protocol/TProtocolException.h>

#include "mnuRecordTestSupport.h"
#include "upcTypes_types.h"
#include "upcliTypes_types.h"
#include "vknNetapiConstants.h"

namespace tp = apache::thrift::protocol;

namespace updaterecords
{
// The catch-all for records without nested records: it looks at the record's own flags and no
// deeper. The non-template overloads below win for the types that hold other records, so a new
// record type with nested ones needs its own overload, or its inner flags go unchecked.
template <class R>
bool AllFlags(const R& r, bool value)
{
    return IssetFlagsAre(r, value);
}
// Goes one level down, into each offer and into the macro's own flags. The macro's gems are not
// visited here; the test ACityWithItsMacroAndTwoOffers looks at those. A city without offers
// passes the loop and is judged by its own and the macro's flags.
bool AllFlags(const upcCityFullDesc& r, bool value)
{
    for (const upcSalesOffer& o : r.m_SaleOffers)
        if (!IssetFlagsAre(o, value))
            return false;
    return IssetFlagsAre(r, value) && IssetFlagsAre(r.m_CitySave, value);
}
// Must stay below the overload for upcCityFullDesc: the call in the loop sees only what is
// declared above it, and would otherwise take the template and quietly stop checking offers and
// macro.
bool AllFlags(const upcCityBatch& r, bool value)
{
    for (const upcCityFullDesc& c : r.m_Cities)
        if (!AllFlags(c, value))
            return false;
    return IssetFlagsAre(r, value);
}
bool AllFlags(const upcBatch& r, bool value)
{
    for (const upcBatchItem& i : r.m_vItems)
        if (!IssetFlagsAre(i, value))
            return false;
    return IssetFlagsAre(r, value);
}

// ---- filled records (the golden files hold the same values) ----

upcSalesOffer Offer(int32_t id, int32_t type, int32_t resource, int32_t amount, int32_t price, std::string date)
{
    // Plain assignment leaves the __isset flags false, here and in the other builders. That is why
    // the copy test raises flags by hand, and why a true flag after a read can only come from the
    // reader.
    upcSalesOffer o;
    o.m_DBId = id;
    o.m_OfferType = type;
    o.m_Resource = resource;
    o.m_Amount = amount;
    o.m_UnitPrice = price;
    o.m_Date = std::move(date);
    return o;
}

// Only some of the macro's fields are given values; the others keep their defaults and are still
// compared by the round trips. Changing a value in any builder that the golden rows use also
// changes the bytes those files must hold.
mnuCitySaveMacro Macro()
{
    mnuCitySaveMacro m;
    m.m_nCityId = 12;
    m.m_nPlayerId = 7;
    m.m_fBudget = 1.5;
    m.m_vPopulationWealth = {1, 2};
    mnuCitySaveGem gem;
    gem.m_fCash = 2.5;
    gem.m_nTotalTourist = 3;
    m.m_vGems = {gem};
    return m;
}

upcCityFullDesc City()
{
    upcCityFullDesc c;
    c.m_UpdateId = 1;
    c.m_UpdateBatchId = 2;
    c.m_UpdateType = "full";
    c.m_CityId = 12;
    c.m_CityName = "Big Town";
    c.m_PlayerId = 7;
    c.m_PlayerName = "Ann";
    c.m_PlayerConnected = 1;
    c.m_RegionId = 4;
    c.m_RegionName = "North";
    c.m_ContinentId = 5;
    c.m_ContinentName = "Oria";
    c.m_PlanetId = 6;
    c.m_PlanetName = "Terra";
    c.m_MetropolisId = -1;
    c.m_LocationX = 1.5;
    c.m_LocationY = -2.25;
    // Far below the smallest float, so a path that narrowed the double on its way would bring back
    // zero and fail the comparison.
    c.m_LocationZ = 1e-300;
    c.m_Money = -500;
    c.m_CitySave = Macro();
    c.m_Resources = "wood:3";
    c.m_Friends = "Bob";
    c.m_GEMs = "g1";
    // The two offers differ on purpose: one has a negative price and a date, the other the largest
    // int32 amount and an empty date, so sign, range and empty text are all covered in one list.
    c.m_SaleOffers = {Offer(41, 2, 7, 300, -15, "2026-12-18"), Offer(42, 1, 3, INT32_MAX, 9, "")};
    c.m_TradingPartners = "13,14";
    c.m_Ranking = "3";
    c.m_Transports = "road";
    c.m_SlotId = 8;
    c.m_Level = "L3";
    return c;
}

upcCityBatch CityBatch()
{
    upcCityBatch b;
    b.m_BatchId = 3;
    // Deliberately not the size of the list, which holds one city. A reader that recomputed the
    // count from m_Cities would return 1 and be caught.
    b.m_NbCities = 5;
    b.m_Cities = {City()};
    b.m_iPlanetId = 6;
    return b;
}

upcError Error()
{
    upcError e;
    e.m_nCode = 5;
    e.m_strMsg = "done";
    return e;
}

upcBatchItem Item(int32_t type, std::string data)
{
    upcBatchItem i;
    i.m_eType = type;
    i.m_strData = std::move(data);
    return i;
}

upcBatch Batch()
{
    upcBatch b;
    b.m_iBatchId = 9;
    // Five announced against three items sent, for the same reason as in CityBatch.
    b.m_iItemCount = 5;
    b.m_iPlanetId = 6;
    // The types match the EUCI_ values checked further down: 3 is CITYCREATE, 1 is PLAYERCONNECT
    // and 7 is CITYPOPULATION. The record carries m_strData as one text; the semicolons inside it
    // are not split by reading or writing.
    b.m_vItems = {Item(3, "12;3;pl1;city1;L2"), Item(1, "pl1"), Item(7, "12;4500")};
    return b;
}

upcliError ClientError()
{
    upcliError e;
    e.m_nCode = 8;
    e.m_strMsg = "up to date";
    return e;
}

upcliPatchInfo PatchInfo()
{
    upcliPatchInfo p;
    p.m_strFileName = "patch/a.pak";
    p.m_strFileHash = "9e107d9d372bb6826bd81d3542a419d6";
    p.m_FileSize = 123456;
    return p;
}

upcliCatalogueUpdateInfo Catalogue()
{
    upcliCatalogueUpdateInfo c;
    c.m_strResourceFileName = "res.pak";
    c.m_nBuildNumber = 77;
    c.m_strArchiveFileName = "cat.zip";
    c.m_nCatalogueVersion = 4;
    return c;
}

// ---- round trips ----

template <class R>
MenuRoundTrip Trip(const char* name, R value)
{
    // The lambda fixes R, so the AllFlags overload is chosen here at compile time, while every row
    // ends up with the same MenuRoundTrip type and can share one parameterised test.
    return MenuTrip(name, value, [](const R& r) { return AllFlags(r, true); });
}

class UpdateRecordRoundTrip : public testing::TestWithParam<MenuRoundTrip>
{};

TEST_P(UpdateRecordRoundTrip, ReadBackIntoAFreshRecordWithEveryFlagSet) { GetParam().check(); }

// Each record type appears filled and fresh. The fresh ones must also come back with all flags
// true, because the writer sends fields that still hold their defaults. The names become part of
// the test names, so they have to be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(UpdateRecord, UpdateRecordRoundTrip,
                         testing::Values(Trip("offer", Offer(41, 2, 7, 300, -15, "2026-12-18")),
                                         Trip("offer_empty", upcSalesOffer()), Trip("city", City()),
                                         Trip("city_empty", upcCityFullDesc()), Trip("city_batch", CityBatch()),
                                         Trip("city_batch_empty", upcCityBatch()), Trip("error", Error()),
                                         Trip("error_empty", upcError()), Trip("item", Item(3, "12;3;pl1;city1;L2")),
                                         Trip("item_empty", upcBatchItem()), Trip("batch", Batch()),
                                         Trip("batch_empty", upcBatch()), Trip("client_error", ClientError()),
                                         Trip("client_error_empty", upcliError()), Trip("patch_info", PatchInfo()),
                                         Trip("patch_info_empty", upcliPatchInfo()), Trip("catalogue", Catalogue()),
                                         Trip("catalogue_empty", upcliCatalogueUpdateInfo())),
                         [](const testing::TestParamInfo<MenuRoundTrip>& i) { return std::string(i.param.name); });

// ---- bytes and reads ----

TEST(UpdateRecordWire, EveryFieldOfACityInOrderWithItsWireType)
{
    // i i32, s string, d double, r struct, L list; field 21 the macro, 25 the offers.
    const std::string kinds = "iisisisiisisisisdddirsssLsssis";
    // Guards the indexing in the loop below, which reads kinds[0] to kinds[29]; a shorter string
    // would be read past its end.
    ASSERT_EQ(30u, kinds.size());
    std::vector<std::pair<int16_t, tp::TType>> expected;
    for (int16_t id = 1; id <= 30; ++id)
    {
        const char k = kinds[id - 1];
        // Field ids start at 1 and the string at 0, so id 21 takes kinds[20], the 'r' of the
        // macro. Any letter not named here counts as a string.
        expected.emplace_back(id, k == 'i'   ? tp::T_I32
                                  : k == 'd' ? tp::T_DOUBLE
                                  : k == 'r' ? tp::T_STRUCT
                                  : k == 'L' ? tp::T_LIST
                                             : tp::T_STRING);
    }
    EXPECT_EQ(expected, TopFields(WriteRecord(upcCityFullDesc()))) << "defaults written in full";
    EXPECT_EQ(expected, TopFields(WriteRecord(City())));
    // Index 7 is field id 8. The two comparisons above have already tied this table to the written
    // bytes, so this line pins the wire type itself, not just the table.
    EXPECT_EQ(tp::T_I32, expected[7].second) << "m_PlayerConnected is a number";
}

TEST(UpdateRecordWire, KnownBytes)
{
    struct Row
    {
        const char* what;
        std::string bytes;
        const char* hex;
    };
    // In the compact protocol a short field header holds the step from the previous id in its high
    // half and the type in its low half. So 15 00 is the next field, an i32, with value 0; 18 00
    // is an empty string; 19 0C is a list of no structs; the last 00 ends the record.
    const Row rows[] = {
        {"a fresh batch: three i32 and an empty struct list", WriteRecord(upcBatch()), "15 00 15 00 15 00 19 0C 00"},
        {"a fresh city batch", WriteRecord(upcCityBatch()), "15 00 15 00 19 0C 15 00 00"},
        {"a fresh item", WriteRecord(upcBatchItem()), "15 00 18 00 00"},
        {"a fresh patch file", WriteRecord(upcliPatchInfo()), "18 00 18 00 15 00 00"},
        {"a fresh catalogue update", WriteRecord(upcliCatalogueUpdateInfo()), "18 00 15 00 18 00 15 00 00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.hex, Hex(row.bytes)) << row.what;
    uint32_t count = 0;
    // Uses a filled batch so that the returned count has to add up through the list, the city, its
    // macro and the gems. A nested write whose result was dropped would make the count too small.
    const std::string batch = WriteRecord(CityBatch(), &count);
    EXPECT_EQ(batch.size(), count) << "the write returns the bytes it moved, the nested macro included";
}

TEST(UpdateRecordRead, TheServersCountsAreKeptAsSent)
{
    upcBatch b = Batch();
    ASSERT_EQ(3u, b.m_vItems.size());
    const upcBatch back = ReadRecord<upcBatch>(WriteRecord(b));
    EXPECT_EQ(5, back.m_iItemCount);
    ASSERT_EQ(3u, back.m_vItems.size());
    EXPECT_EQ("12;4500", back.m_vItems[2].m_strData);
    upcCityBatch c = CityBatch();
    // A negative count next to one real city shows that the number is plain data: it neither sizes
    // the list nor makes the read fail.
    c.m_NbCities = -4;
    const upcCityBatch cities = ReadRecord<upcCityBatch>(WriteRecord(c));
    EXPECT_EQ(-4, cities.m_NbCities);
    EXPECT_EQ(1u, cities.m_Cities.size());
}

TEST(UpdateRecordRead, ACityWithItsMacroAndTwoOffers)
{
    const upcCityFullDesc back = ReadRecord<upcCityFullDesc>(WriteRecord(City()));
    // Equality leaves the __isset flags out: City() has them all false while the record read back
    // has them true, and the two still compare equal. Flags therefore always need their own
    // checks.
    EXPECT_EQ(City(), back);
    EXPECT_EQ(Macro(), back.m_CitySave);
    ASSERT_EQ(2u, back.m_SaleOffers.size());
    EXPECT_EQ(INT32_MAX, back.m_SaleOffers[1].m_Amount);
    EXPECT_TRUE(IssetFlagsAre(back.m_CitySave.m_vGems[0], true)) << "the macro's gems are read whole";
    // Fields of the wrong wire type are skipped and leave their flags false.
    const upcCityFullDesc odd = ReadRecord<upcCityFullDesc>(
        StructBytes().Str(8, "yes").I32(21, 4).I32(25, 1).Double(29, 2.0).I32(30, 3).Str(3, "kept").Done());
    // The bytes above send a string for field 8, an i32 for 21, 25 and 30, and a double for 29.
    // Field 3 is correct but sent last, so it arrives intact only if each unwanted value was
    // skipped to exactly its end.
    EXPECT_EQ(0, odd.m_PlayerConnected);
    EXPECT_FALSE(odd.__isset.m_PlayerConnected || odd.__isset.m_CitySave || odd.__isset.m_SaleOffers ||
                 odd.__isset.m_SlotId || odd.__isset.m_Level);
    EXPECT_EQ("kept", odd.m_UpdateType);
    EXPECT_TRUE(odd.__isset.m_UpdateType);
}

TEST(UpdateRecordRead, ACutOffCityBatchFailsWithinTheBytes)
{
    const std::string bytes = WriteRecord(CityBatch());
    // The cuts fall at different depths. Three bytes end right after the second field's header,
    // before its value; the last cut drops just the final stop byte, so every field is there and
    // the read must still fail.
    for (size_t cut : {size_t(3), size_t(10), bytes.size() / 2, bytes.size() - 1})
    {
        SCOPED_TRACE(cut);
        upcCityBatch b;
        EXPECT_THROW(ReadInto(b, bytes.substr(0, cut)), apache::thrift::TException);
        // The list announces one city, so a failed read may leave a partly filled one behind but
        // never more than that.
        EXPECT_LE(b.m_Cities.size(), 1u);
    }
}

// ---- room made at once from the count a list announces ----

// A batch of n cities, each an empty struct: one byte each on the wire.
std::string EmptyCities(uint32_t n)
{
    // The single zero byte is the stop mark of a struct without fields. A thousand cities thus
    // cost about a thousand bytes to send but a thousand full records in memory, which is the gap
    // the budget has to cover.
    return StructBytes().List(3, tp::T_STRUCT, std::vector<std::string>(n, std::string(1, '\0'))).Done();
}

// The connection's protocol over some bytes, with a decoded-bytes budget of its own.
struct BudgetReader
{
    // Holds the input for as long as the reader lives, because the memory buffer only looks at
    // these bytes and does not copy them. The order of the members matters too: m_Protocol is
    // built from m_pBuffer and must come after it.
    std::string m_Bytes;
    std::shared_ptr<apache::thrift::transport::TMemoryBuffer> m_pBuffer =
        std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    rzsBoundedCompactProtocol m_Protocol{m_pBuffer, rzsThriftManager::E_MAX_STRING_BYTES,
                                         rzsThriftManager::E_MAX_CONTAINER_ELEMENTS};
    BudgetReader(std::string bytes, uint64_t limit) : m_Bytes(std::move(bytes))
    {
        m_pBuffer->resetBuffer(reinterpret_cast<uint8_t*>(m_Bytes.data()), static_cast<uint32_t>(m_Bytes.size()));
        // Has to happen before the first read, since the charge is made while reading. The tests
        // use a limit of 0 to mean no budget.
        m_Protocol.SetDecodedLimit(limit);
    }
};

constexpr uint64_t s_CityBytes = sizeof(upcCityFullDesc);
// The tests below tell a charge for real room from a charge by estimate. They can do so only while
// a city is clearly larger than E_STRUCT_COST; if the record shrank or the estimate grew, they
// would prove nothing, so the build stops instead.
static_assert(s_CityBytes > 2 * rzsBoundedCompactProtocol::E_STRUCT_COST, "a city takes more than its estimate");

TEST(UpdateRecordRoom, ACountWithinTheBudgetIsAllocatedOnceAndCharged)
{
    struct Row
    {
        const char* what;
        uint64_t limit;
        size_t capacity; // 0: any other than the count
        uint64_t chargedAtLeast, chargedBelow;
    };
    // With a budget, the list gets room for exactly 1000 cities and their full size is charged.
    // With limit 0 the list grows as cities arrive and the capacity lands elsewhere; doubling from
    // 8, for example, would end at 1024.
    const Row rows[] = {
        {"the connection's budget", rzsThriftManager::E_MAX_DECODED_BYTES, 1000, 1000 * s_CityBytes, UINT64_MAX},
        {"no budget: no room made, only the estimate charged", 0, 0, 0, 1000 * s_CityBytes},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        BudgetReader r(EmptyCities(1000), row.limit);
        upcCityBatch b;
        b.read(&r.m_Protocol);
        ASSERT_EQ(1000u, b.m_Cities.size());
        // The last city is compared as well as the count, to show that an empty struct yields a
        // default record right to the end of the list.
        EXPECT_EQ(upcCityFullDesc(), b.m_Cities[999]);
        if (row.capacity)
            EXPECT_EQ(row.capacity, b.m_Cities.capacity());
        else
            EXPECT_NE(1000u, b.m_Cities.capacity());
        EXPECT_GE(r.m_Protocol.GetDecodedBytes(), row.chargedAtLeast);
        EXPECT_LT(r.m_Protocol.GetDecodedBytes(), row.chargedBelow);
    }
    // Nested lists and lists of numbers get their room too; eight or fewer grow from their first element.
    upcCityBatch batch = CityBatch();
    // Nine is the first count above the limit of eight, so the capacity must be exactly 9. The one
    // city in the batch stays below it and its list ends with room for 8, as the last check
    // expects.
    batch.m_Cities[0].m_SaleOffers.resize(9);
    batch.m_Cities[0].m_CitySave.m_vTokenProduction.assign(30, 4);
    const upcCityBatch back = ReadRecord<upcCityBatch>(WriteRecord(batch));
    EXPECT_EQ(batch, back);
    EXPECT_EQ(9u, back.m_Cities[0].m_SaleOffers.capacity());
    EXPECT_EQ(30u, back.m_Cities[0].m_CitySave.m_vTokenProduction.capacity());
    EXPECT_EQ(8u, back.m_Cities.capacity());
}

// A count whose room would pass the budget refuses the message before the
// room is made, whether the list alone passes it or the lists read before it
// in the same message took the rest.
TEST(UpdateRecordRoom, ACountPastTheBudgetIsRefusedBeforeAllocating)
{
    // Each element's estimate fits the connection's budget; the cities themselves do not.
    const uint32_t many = 120000;
    // These two preconditions make the first row meaningful: the estimates alone would be
    // accepted, so a refusal can only come from the charge for the real room. If the limits
    // change, many has to be chosen again to keep both true.
    ASSERT_LT(many * rzsBoundedCompactProtocol::E_STRUCT_COST, rzsThriftManager::E_MAX_DECODED_BYTES);
    ASSERT_GT(many * s_CityBytes, rzsThriftManager::E_MAX_DECODED_BYTES);
    // Two batches of 1000 read by one protocol: the estimate of the second fits, its room does not.
    const uint64_t one = [] {
        BudgetReader r(EmptyCities(1000), rzsThriftManager::E_MAX_DECODED_BYTES);
        upcCityBatch b;
        b.read(&r.m_Protocol);
        return r.m_Protocol.GetDecodedBytes();
    }();
    // Added to what one batch costs, this gives a limit under which the first batch fits and the
    // second one's estimate fits with 64 bytes to spare. The room for 1000 cities is more than
    // twice that estimate, so the second list must be refused.
    const uint64_t secondEstimate = 1000 * rzsBoundedCompactProtocol::E_STRUCT_COST + 64;
    struct Row
    {
        const char* what;
        std::string bytes;
        uint64_t limit;
        int batchesRead;
    };
    const std::string thousand = EmptyCities(1000);
    const Row rows[] = {
        {"one list of 120,000 empty cities", EmptyCities(many), rzsThriftManager::E_MAX_DECODED_BYTES, 0},
        {"a second list after a first took the budget", thousand + thousand, one + secondEstimate, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        BudgetReader r(row.bytes, row.limit);
        upcCityBatch first;
        // Reads through the same protocol as the batch under test, so its charge is still counted
        // when the second list arrives. The two structs simply follow each other in the buffer,
        // and the first read stops at its own stop byte.
        if (row.batchesRead == 1)
            first.read(&r.m_Protocol);
        upcCityBatch b;
        // Started only after the first batch is read, so the room that batch rightly takes is not
        // counted against the refused one.
        if (AllocationProbeWorks())
            StartAllocationProbe();
        try
        {
            b.read(&r.m_Protocol);
            // A non-fatal failure, so the test goes on and the probe started above is still
            // stopped.
            ADD_FAILURE() << "read without an error";
        }
        catch (const apache::thrift::protocol::TProtocolException& e)
        {
            EXPECT_EQ(apache::thrift::protocol::TProtocolException::SIZE_LIMIT, e.getType()) << e.what();
        }
        if (AllocationProbeWorks())
        {
            // The bound is not zero because raising the exception may itself allocate a little,
            // such as its message text. Room for the refused cities would be far above it.
            EXPECT_LT(StopAllocationProbe(), 4096u);
        }
        // Holds on builds where the probe does not work, too: a vector with no capacity never
        // received room.
        EXPECT_EQ(0u, b.m_Cities.capacity());
        EXPECT_EQ(size_t(row.batchesRead ? 1000 : 0), first.m_Cities.size());
    }
}

// ---- copies, shapes and the plain patch ----

TEST(UpdateRecordCopies, DeepWithTheMacroTheOffersAndEveryFlag)
{
    // One flag is raised at each level, namely batch, city, macro and offer, so a copy that
    // dropped the flags at any depth is noticed.
    upcCityBatch source = CityBatch();
    source.__isset.m_Cities = true;
    source.m_Cities[0].__isset.m_CitySave = true;
    source.m_Cities[0].m_CitySave.__isset.m_vGems = true;
    source.m_Cities[0].m_SaleOffers[1].__isset.m_Date = true;
    const upcCityBatch copied(source);
    upcCityBatch assigned;
    assigned = source;
    // The inner lists are emptied before the outer one, while m_Cities[0] still exists. Copies
    // that shared storage with the source would lose their contents here.
    source.m_Cities[0].m_SaleOffers.clear();
    source.m_Cities[0].m_CitySave.m_vGems.clear();
    source.m_Cities.clear();
    // The cast gives both pointers the same type, which the braced list needs; &assigned alone
    // would be a pointer to non-const.
    for (const upcCityBatch* c : {&copied, static_cast<const upcCityBatch*>(&assigned)})
    {
        EXPECT_EQ(CityBatch(), *c);
        EXPECT_TRUE(c->__isset.m_Cities);
        EXPECT_TRUE(c->m_Cities[0].__isset.m_CitySave);
        EXPECT_TRUE(c->m_Cities[0].m_CitySave.__isset.m_vGems);
        EXPECT_TRUE(c->m_Cities[0].m_SaleOffers[1].__isset.m_Date);
        // The first offer's flag was never raised, so a copy that set all flags instead of
        // carrying each one over would fail here.
        EXPECT_FALSE(c->m_Cities[0].m_SaleOffers[0].__isset.m_Date);
    }
}

TEST(UpdateRecordPatch, ConstructorsAndEquality)
{
    static_assert(!std::is_polymorphic_v<upcPatch>, "a plain record");
    static_assert(std::has_virtual_destructor_v<upcCityFullDesc> && std::has_virtual_destructor_v<upcliPatchInfo>);
    const upcPatch none;
    EXPECT_EQ(0, none.m_iFrom + none.m_iTo + none.m_iFileSize);
    EXPECT_EQ("", none.m_strFileName + none.m_strFileHash);
    const upcPatch a(1, 2, "a", "b", 3);
    EXPECT_EQ(1, a.m_iFrom);
    EXPECT_EQ(2, a.m_iTo);
    EXPECT_EQ("a", a.m_strFileName);
    EXPECT_EQ("b", a.m_strFileHash);
    EXPECT_EQ(3, a.m_iFileSize);
    EXPECT_TRUE(a == upcPatch(1, 2, "a", "b", 3));
    struct Row
    {
        const char* what;
        upcPatch other;
    };
    // Each row differs from a in a single field, so a comparison that forgot one is named by its
    // row. The name differs only in case. The hash with a zero byte has length 2 and must be
    // unequal to "b"; comparing as C strings would stop at the zero and call them equal.
    const Row rows[] = {
        {"from", upcPatch(0, 2, "a", "b", 3)},
        {"to", upcPatch(1, 0, "a", "b", 3)},
        {"name", upcPatch(1, 2, "A", "b", 3)},
        {"hash", upcPatch(1, 2, "a", "c", 3)},
        {"hash with a zero byte after it", upcPatch(1, 2, "a", std::string("b\0", 2), 3)},
        {"size", upcPatch(1, 2, "a", "b", 4)},
    };
    for (const Row& row : rows)
        EXPECT_FALSE(a == row.other) << row.what;
    upcPatch copy(a);
    EXPECT_TRUE(copy == a);
}

TEST(UpdateRecordDefaults, AnEmptyStructGivesDefaultsWithFlagsFalse)
{
    // The argument only supplies the type R. The flags go through AllFlags, so for a city the
    // macro that was never sent must have its flags false as well.
    const auto check = [](auto record) {
        using R = decltype(record);
        const R r = ReadRecord<R>(StructBytes().Done());
        EXPECT_EQ(R(), r);
        EXPECT_TRUE(AllFlags(r, false));
    };
    check(upcSalesOffer());
    check(upcCityFullDesc());
    check(upcCityBatch());
    check(upcError());
    check(upcBatchItem());
    check(upcBatch());
    check(upcliError());
    check(upcliPatchInfo());
    check(upcliCatalogueUpdateInfo());
    // One whole byte for each of the 30 fields. Flags packed as single bits would take 4 bytes, so
    // this fixes the layout as well as the number of flags.
    EXPECT_EQ(30u, sizeof(upcCityFullDesc().__isset));
}

// ---- the update constants of the module ----

TEST(UpdateRecordConstants, ItemKindsErrorCodesAndTheTextConstants)
{
    struct Group
    {
        const char* prefix;
        std::vector<const char*> names; // values 0, 1, 2, ...
    };
    // A name's place in its list is its expected value, so BATCH_TOO_OLD must be 4 and SUCCESS
    // after it 5. Inserting or reordering a name shifts all that follow.
    const Group groups[] = {
        {"EUCI_",
         {"UNKNOWN", "PLAYERCONNECT", "PLAYERDISCONNECT", "CITYCREATE", "CITYDELETE", "NEWTRADINGCONTRACT",
          "DELTRADINGCONTRACT", "CITYPOPULATION", "MAX"}},
        {"upcEError_", {"NOTSET", "FAILED", "SERVICENOTAVAILABLE", "NODATA", "BATCH_TOO_OLD", "SUCCESS", "COUNT"}},
        {"upcliEErrCode_",
         {"NOTSET", "FAILED", "SERVICENOTAVAILABLE", "INVALID_PARAM", "NODATA", "VERSION_NOT_FOUND",
          "VERSION_NOT_ACTIVE", "CLIENT_UPTODATE", "SUCCESS", "BAD_GAMEDATA", "COUNT"}},
    };
    u32 count = 0;
    const vknNetapiConstant* rows = vknGetNetapiConstants(count);
    for (const Group& g : groups)
    {
        SCOPED_TRACE(g.prefix);
        for (size_t i = 0; i < g.names.size(); ++i)
        {
            const std::string full = std::string(g.prefix) + g.names[i];
            const vknNetapiConstant* c = vknFindNetapiConstant(full.c_str());
            // Fatal on purpose, because the next lines read through the pointer.
            ASSERT_NE(nullptr, c) << full;
            EXPECT_EQ(static_cast<s32>(i), c->m_iValue) << full;
            EXPECT_EQ(vknNetapiConstant::E_KIND_INTEGER, c->m_eKind) << full;
        }
        // The lookups above prove that each listed name exists; this count proves the reverse,
        // that the table has no further name with the prefix. A constant added to the module fails
        // here until it is listed.
        size_t withPrefix = 0;
        for (u32 i = 0; i < count; ++i)
            withPrefix += std::strncmp(rows[i].m_pName, g.prefix, std::strlen(g.prefix)) == 0;
        EXPECT_EQ(g.names.size(), withPrefix) << "no value beyond those listed";
    }
    const vknNetapiConstant* delimiter = vknFindNetapiConstant("SERIALIZEDELIMITER");
    ASSERT_NE(nullptr, delimiter);
    EXPECT_EQ(';', delimiter->m_iValue);
    EXPECT_EQ(vknNetapiConstant::E_KIND_CHARACTER, delimiter->m_eKind);
    const vknNetapiConstant* size = vknFindNetapiConstant("DESERIALIZEBUFFERSIZE");
    ASSERT_NE(nullptr, size);
    EXPECT_EQ(512, size->m_iValue);
}

// ---- golden files ----

const std::vector<MenuGolden>& UpdateGoldens()
{
    // Built once, on the first call, and shared by both golden tests, so the emitted writer and
    // the Python peer are held to the same rows. The filled rows call the same builders as the
    // round trips.
    static const std::vector<MenuGolden> rows = {
        {"upcSalesOffer.defaults.hex", Writes(upcSalesOffer())},
        {"upcSalesOffer.filled.hex", Writes(Offer(41, 2, 7, 300, -15, "2026-12-18"))},
        {"upcCityFullDesc.defaults.hex", Writes(upcCityFullDesc())},
        {"upcCityFullDesc.filled.hex", Writes(City())},
        {"upcCityBatch.defaults.hex", Writes(upcCityBatch())},
        {"upcCityBatch.filled.hex", Writes(CityBatch())},
        {"upcError.defaults.hex", Writes(upcError())},
        {"upcError.filled.hex", Writes(Error())},
        {"upcBatchItem.defaults.hex", Writes(upcBatchItem())},
        {"upcBatchItem.filled.hex", Writes(Item(3, "12;3;pl1;city1;L2"))},
        {"upcBatch.defaults.hex", Writes(upcBatch())},
        {"upcBatch.filled.hex", Writes(Batch())},
        {"upcliError.defaults.hex", Writes(upcliError())},
        {"upcliError.filled.hex", Writes(ClientError())},
        {"upcliPatchInfo.defaults.hex", Writes(upcliPatchInfo())},
        {"upcliPatchInfo.filled.hex", Writes(PatchInfo())},
        {"upcliCatalogueUpdateInfo.defaults.hex", Writes(upcliCatalogueUpdateInfo())},
        {"upcliCatalogueUpdateInfo.filled.hex", Writes(Catalogue())},
    };
    return rows;
}

TEST(UpdateRecordGolden, EmittedWriterMatchesEveryFile) { ExpectEmittedWriterMatches(UpdateGoldens(), "upc"); }

TEST(UpdateRecordGolden, PythonPeerMatchesEveryFile) { ExpectPythonPeerMatches(UpdateGoldens(), "upc"); }

} // namespace updaterecords
