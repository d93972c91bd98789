// The main-menu records of planets, cities, slots, city data, save summaries
// and players: their bytes, their reads of what a peer may send, copies, the
// module constants of their lists and enumerations, and their golden files.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

#include <thrift/Thrift.h>

#include "TestSupport/tfRecordingLog.h"
#include "mnuRecordTestSupport.h"
#include "mnuTypes_types.h"
#include "rpcTestSupport.h"
#include "vkMainMenuService.h"
#include "vkMainMenuServiceRecords.h"
#include "vknNetapiConstants.h"

namespace tp = apache::thrift::protocol;

namespace menurest
{
// Every flag of a record's __isset (a struct of bools only) at one value.
template <class R>
bool Flags(const R& r, bool value)
{
    using Isset = decltype(r.__isset);
    // Alignment 1 rules out padding, so the bytes of the struct are exactly its flags. With
    // padding, the loop below would compare bytes that belong to no flag and have no defined
    // value.
    static_assert(std::is_trivially_copyable_v<Isset> && alignof(Isset) == 1, "a struct of bools");
    unsigned char bytes[sizeof(Isset)];
    std::memcpy(bytes, &r.__isset, sizeof(Isset));
    // One differing byte is enough for false, so a record with some flags set and some clear fails
    // both Flags(r, true) and Flags(r, false). The second means no flag is set at all; it is not
    // the negation of the first.
    for (unsigned char b : bytes)
        if (b != (value ? 1 : 0))
            return false;
    return true;
}

// Gives the bit pattern of a double, because == is too weak for these tests: it takes -0.0 as
// equal to 0.0 and never finds a NaN equal to itself. memcpy reads the bits without breaking the
// aliasing rules.
uint64_t Bits(double d)
{
    uint64_t u = 0;
    std::memcpy(&u, &d, sizeof(u));
    return u;
}

// The inverse of Bits, used to build a value no plain literal gives, such as a NaN with a chosen
// payload.
double FromBits(uint64_t u)
{
    double d = 0;
    std::memcpy(&d, &u, sizeof(d));
    return d;
}

// ---- filled records (the golden files hold the same values) ----

mnuContinentDef Continent(int32_t id, const char* name)
{
    // The builders here assign the members directly, which leaves the __isset flags false. Round
    // trips still compare equal to a record read back with its flags set, because the records' ==
    // looks at values and not at flags; the flags therefore need checks of their own.
    mnuContinentDef d;
    d.m_Id = id;
    d.m_strName = name;
    return d;
}

// The list lengths follow the PS_ positions checked further down: seven spendings, eight
// population figures, three taxes, seven economy figures. The last spending and the last
// population entry are totals: 1.5 + 2.25 + 0.1 + 4 + 5 + 6 = 18.85 and 1 + 2 + ... + 7 = 28.
// Despite its prefix, m_iPopulation_Polution is a double.
mnuPlanetStats Stats()
{
    mnuPlanetStats s;
    s.m_vfSpending = {1.5, 2.25, 0.1, 4.0, 5.0, 6.0, 18.85};
    s.m_viProduction_Tokens = {10, -20};
    s.m_iProduction_Total = 123456;
    s.m_viPopulation = {1, 2, 3, 4, 5, 6, 7, 28};
    s.m_iPopulation_Polution = 0.25;
    s.m_vfTaxes = {0.5, 0.3, 0.2};
    s.m_viEconomy = {7, 6, 5, 4, 3, 2, 1};
    return s;
}

// Fills the fields that mnuPlanetShortDesc and mnuPlanetInfo share. The two types write name and
// number in opposite orders, so the same values give different bytes, which KnownBytes relies on.
template <class P>
P Planet()
{
    P p;
    p.m_strName = "Terra";
    p.m_Id = 3;
    p.m_strDesc = "A blue planet";
    p.m_NumCities = 120;
    p.m_NumPlayers = 64;
    p.m_NumSlots = 500;
    return p;
}

// Adds the continents to the shared fields, so that a filled record also carries a list of
// structs.
mnuPlanetInfo PlanetInfo()
{
    mnuPlanetInfo p = Planet<mnuPlanetInfo>();
    p.m_vContinents = {Continent(1, "North"), Continent(2, "South")};
    return p;
}

// The volume and mode parameters have the narrow types of the fields, so limits such as INT16_MIN
// and INT8_MAX get here without a conversion.
mnuPlanetTrade Trade(int32_t src, int32_t dst, int16_t volume, int8_t mode)
{
    mnuPlanetTrade t;
    t.m_iSrcCityId = src;
    t.m_iDstCityId = dst;
    t.m_iVolume = volume;
    t.m_iMode = mode;
    return t;
}

// INT32_MIN is the extreme for the zigzag coding of the compact protocol: it maps to the largest
// unsigned 32-bit value and takes the longest varint, five bytes.
mnuCityInfo CityInfo()
{
    mnuCityInfo c;
    c.m_OwnerId = 17;
    c.m_MetropolisId = 4;
    c.m_Size = 3;
    c.m_Population = 25000;
    c.m_Money = INT32_MIN;
    c.m_Level = "Town";
    return c;
}

// Works for any definition type with m_Id and m_strName. Path uses it for its four levels, each
// with its own number and name, so that two swapped levels show up.
template <class D>
D Def(int32_t id, const char* name)
{
    D d;
    d.m_Id = id;
    d.m_strName = name;
    return d;
}

mnuCityPath Path()
{
    mnuCityPath p;
    p.m_Planet = Def<mnuPlanetDef>(3, "Terra");
    p.m_Continent = Def<mnuContinentDef>(1, "North");
    p.m_Region = Def<mnuRegionDef>(10, "Coast");
    p.m_City = Def<mnuCityDef>(77, "Harbour");
    return p;
}

// The coordinates reveal a detour through float: 3.0000001 would round to 3.0 there, and 0.1 would
// change its low bits. The free flag is true because a new mnuCitySlot has false.
mnuCitySlot CitySlot()
{
    mnuCitySlot s;
    s.m_SlotId = 9;
    s.m_RegionId = 10;
    s.m_X = 0.1;
    s.m_Y = -2048.125;
    s.m_Z = 3.0000001;
    s.m_bIsFree = true;
    s.m_nTagsRange1 = 5;
    s.m_nTagsRange2 = 8;
    return s;
}

// Holds the same position as CitySlot in the other slot type. Here the free flag is false, since a
// new mnuSlotData starts as free; a value equal to the default would hide a field that got lost.
mnuSlotData SlotData()
{
    mnuSlotData s;
    s.m_iSlotId = 9;
    s.m_fPosX = 0.1;
    s.m_fPosY = -2048.125;
    s.m_fPosZ = 3.0000001;
    s.m_bIsFree = false;
    s.m_iTagsRange1 = 5;
    s.m_iTagsRange2 = 8;
    return s;
}

// The token list has a zero between a positive and a negative number, so a reader that drops zeros
// or loses signs changes the list.
mnuCitySimInfos SimInfos()
{
    mnuCitySimInfos s;
    s.m_fCashFlow = -1250.75;
    s.m_fCash = 16777217.5; // more than a float holds
    s.m_iPopulation = 48000;
    s.m_fUnemploymentRate = 0.1;
    s.m_fPercentFirmBenefitTax = 12.5;
    s.m_vTokenProduction = {4, 0, -2};
    return s;
}

mnuCityData CityData()
{
    mnuCityData c;
    c.m_iCityId = 77;
    c.m_iPlayerId = 5;
    c.m_iSlotId = 9;
    c.m_strCityName = "Harbour";
    c.m_strPlayerName = "Ada";
    c.m_bPlayerConnected = true;
    c.m_strLevel = "Town";
    c.m_LastSimInfos = SimInfos();
    return c;
}

// k makes gems differ, so a test sees when two of them are swapped or one is repeated. Gem(0) has
// cash 1000.5, budget -0.1, 12 tourists and a last count of 7; Gem(1) has 1001.5, -0.2, 13 and 8.
mnuCitySaveGem Gem(int k)
{
    mnuCitySaveGem g;
    g.m_fCash = 1000.5 + k;
    g.m_fBudget = -0.1 * (k + 1);
    g.m_nTotalTourist = 12 + k;
    g.m_vTourist = {3, 0, 7 + k};
    g.m_fTouristSatisfactionTotal = 0.75;
    g.m_vfTouristSatisfaction = {0.25, 1.0};
    return g;
}

// The scalar fields of the save summary by wire id.
struct MacroI32
{
    int16_t id;
    // A pointer to member lets Macro set the fields in a loop, with the wire id at hand to derive
    // the value from.
    int32_t mnuCitySaveMacro::*field;
};
struct MacroDouble
{
    int16_t id;
    double mnuCitySaveMacro::*field;
};
using M = mnuCitySaveMacro;
// The 18 i32 fields. Id 8 and ids 47 to 51 are in neither table because they are lists, which
// Macro fills by hand. A new scalar field needs a row in the table of its type, or Macro leaves it
// at its default.
const MacroI32 s_MacroI32[] = {
    {1, &M::m_nCityId},
    {2, &M::m_nPlayerId},
    {7, &M::m_nTotalPopulation},
    {16, &M::m_nNewTourist},
    {17, &M::m_nTotalTourist},
    {18, &M::m_nHotels},
    {35, &M::m_nRoad_CapacityTotal},
    {36, &M::m_nRoad_CapacityAvailable},
    {37, &M::m_nRoad_Scope},
    {38, &M::m_nSea_CapacityTotal},
    {39, &M::m_nSea_CapacityAvailable},
    {40, &M::m_nSea_Scope},
    {41, &M::m_nRail_CapacityTotal},
    {42, &M::m_nRail_CapacityAvailable},
    {43, &M::m_nRail_Scope},
    {44, &M::m_nAir_CapacityTotal},
    {45, &M::m_nAir_CapacityAvailable},
    {46, &M::m_nAir_Scope},
};
// The 27 double fields. With the 18 i32 fields above and the six lists they cover ids 1 to 51
// without a gap, the same counts that FreshMacroWritesEveryFieldByItsType expects.
const MacroDouble s_MacroDouble[] = {
    {3, &M::m_fBudget},
    {4, &M::m_fCash},
    {5, &M::m_fExport},
    {6, &M::m_fImport},
    {9, &M::m_fUnemploymentRate},
    {10, &M::m_fPercentWagesTax},
    {11, &M::m_fPublicServicesExpense},
    {12, &M::m_fPercentFirmBenefitTax},
    {13, &M::m_fTotalCitizenIncomeTax},
    {14, &M::m_fCityExpense},
    {15, &M::m_fCityIncome},
    {19, &M::m_fTouristSatisfactionHotel},
    {20, &M::m_fTouristSatisfaction},
    {21, &M::m_fTouristSatisfactionActivities},
    {22, &M::m_fCA_Utilities},
    {23, &M::m_fCA_Factories},
    {24, &M::m_fCA_Hotels},
    {25, &M::m_fCA_Leisure},
    {26, &M::m_fCA_Retail},
    {27, &M::m_fCA_Offices},
    {28, &M::m_fPollutionLevel},
    {29, &M::m_fExpense_Health},
    {30, &M::m_fExpense_Education},
    {31, &M::m_fExpense_Security},
    {32, &M::m_fExpense_Firefighting},
    {33, &M::m_fExpense_Environment},
    {34, &M::m_fExpense_Infrastructure},
};

mnuCitySaveMacro Macro()
{
    mnuCitySaveMacro m;
    // Derives each value from the field's id, so no two fields share one and a mix-up of fields is
    // visible. Odd ids are positive and even ids negative: id 1 gives 1007, id 2 gives -2007.
    for (const MacroI32& f : s_MacroI32)
        m.*f.field = (f.id * 1000 + 7) * (f.id % 2 ? 1 : -1);
    // The same scheme for doubles: id 3 gives 3.1 and id 4 gives -4.1.
    for (const MacroDouble& f : s_MacroDouble)
        m.*f.field = (f.id + 0.1) * (f.id % 2 ? 1 : -1);
    // Each i32 list starts with its own field id, then that id negated, then INT32_MAX, so lists
    // read into each other's place are told apart.
    m.m_vPopulationWealth = {8, -8, INT32_MAX};
    // 1e-300 is far below the range of a float and would become 0 if the list were narrowed on the
    // way.
    m.m_vfUnemploymentRateWealth = {0.05, 0.125, 1e-300};
    m.m_vTokenProduction = {48, -48, INT32_MAX};
    m.m_vGems = {Gem(0), Gem(1)};
    m.m_vGpSimId = {50, -50, INT32_MAX};
    m.m_vGpBpId = {51, -51, INT32_MAX};
    return m;
}

mnuPlayerStatus Status()
{
    mnuPlayerStatus s;
    s.m_strNickname = "Ada";
    s.m_bIsConnected = true;
    s.m_iCityId = 77;
    s.m_strCityName = "Harbour";
    s.m_iPlanetId = 3;
    return s;
}

// The action 9 lies outside the values 0 to 5 that the constants test lists for
// mnuEFriendCityAction. The field travels as a plain i32, so a number without a name has to
// survive the round trip too.
mnuPlayerCityAction Action()
{
    mnuPlayerCityAction a;
    a.m_strNickname = "Ada";
    a.m_eAction = 9;
    a.m_iCityId = 77;
    a.m_strCityName = "Harbour";
    a.m_iPlanetId = 3;
    return a;
}

// Binds the flag check to MenuTrip. Asking for every flag after the read means that the writer may
// leave out no field, not even one that holds its default.
template <class R>
MenuRoundTrip Trip(const char* name, R value)
{
    return MenuTrip(name, value, [](const R& r) { return Flags(r, true); });
}

class MenuRestRoundTrip : public testing::TestWithParam<MenuRoundTrip>
{};

// The parameter carries the whole check as a closure, so one test body serves record types that
// have nothing in common.
TEST_P(MenuRestRoundTrip, WrittenAndReadBackIntoAFreshRecord) { GetParam().check(); }

// Each record is tried filled and, for nearly every type, fresh. The names become test names, so
// they have to be unique and made of letters, digits and underscores, or GoogleTest rejects the
// suite.
INSTANTIATE_TEST_SUITE_P(
    MenuRest, MenuRestRoundTrip,
    testing::Values(Trip("stats", Stats()), Trip("stats_empty", mnuPlanetStats()),
                    Trip("short_desc", Planet<mnuPlanetShortDesc>()), Trip("short_desc_empty", mnuPlanetShortDesc()),
                    Trip("planet_info", PlanetInfo()), Trip("planet_info_empty", mnuPlanetInfo()),
                    Trip("trade", Trade(1, 2, INT16_MIN, INT8_MAX)), Trip("trade_negative", Trade(-1, -2, -2, -1)),
                    Trip("city_info", CityInfo()), Trip("city_info_empty", mnuCityInfo()), Trip("path", Path()),
                    Trip("path_empty", mnuCityPath()), Trip("city_slot", CitySlot()),
                    Trip("city_slot_empty", mnuCitySlot()), Trip("slot_data", SlotData()),
                    Trip("slot_data_empty", mnuSlotData()), Trip("sim_infos", SimInfos()),
                    Trip("sim_infos_empty", mnuCitySimInfos()), Trip("city_data", CityData()),
                    Trip("city_data_empty", mnuCityData()), Trip("gem", Gem(3)), Trip("gem_empty", mnuCitySaveGem()),
                    Trip("macro", Macro()), Trip("macro_empty", mnuCitySaveMacro()), Trip("status", Status()),
                    Trip("status_empty", mnuPlayerStatus()), Trip("action", Action()),
                    Trip("action_empty", mnuPlayerCityAction())),
    [](const testing::TestParamInfo<MenuRoundTrip>& i) { return std::string(i.param.name); });

// ---- bytes of records at their defaults and at known values ----

TEST(MenuRestWire, KnownBytes)
{
    struct Row
    {
        const char* what;
        std::string bytes;
        const char* hex;
    };
    // In the compact protocol a field header holds the id step in its high half and the type in
    // its low half. In the trade row, 14 03 is a step of 1, an i16, and -2 in zigzag form; 13 FF
    // is a byte, and -1 is sent raw there. A bool has no byte of its own: its value is in the
    // type, 11 for true and 12 for false. The final 00 ends the struct.
    const Row rows[] = {
        {"a trade {0, 0, -2, -1}: an i16 and a byte", WriteRecord(Trade(0, 0, -2, -1)), "15 00 15 00 14 03 13 FF 00"},
        {"fresh statistics: double list, i32 list, i32 0, i32 list, 0.0, double list, i32 list",
         WriteRecord(mnuPlanetStats()), "19 07 19 05 15 00 19 05 17 00 00 00 00 00 00 00 00 19 07 19 05 00"},
        {"a fresh city info: -1, -1, 0, 0, 0, empty level", WriteRecord(mnuCityInfo()),
         "15 01 15 01 15 00 15 00 15 00 18 00 00"},
        {"a fresh gem", WriteRecord(mnuCitySaveGem()),
         "17 00 00 00 00 00 00 00 00 17 00 00 00 00 00 00 00 00 15 00 19 05 17 00 00 00 00 00 00 00 00 19 07 00"},
        {"a fresh player status", WriteRecord(mnuPlayerStatus()), "18 00 12 12 15 00 18 00 15 00 00"},
        {"a fresh player city action", WriteRecord(mnuPlayerCityAction()), "18 00 15 00 15 00 18 00 15 00 00"},
        {"a fresh slot: no field 2, so field 3 is a delta of 2", WriteRecord(mnuSlotData()),
         "15 01 27 00 00 00 00 00 00 00 00 17 00 00 00 00 00 00 00 00 17 00 00 00 00 00 00 00 00 11 15 00 15 00 00"},
        {"a fresh summary: no field 5, an empty i32 list", WriteRecord(mnuCitySimInfos()),
         "17 00 00 00 00 00 00 00 00 17 00 00 00 00 00 00 00 00 15 00 17 00 00 00 00 00 00 00 00 27 00 00 00 00 00 "
         "00 00 00 19 05 00"},
        {"a fresh path: four definitions at -1", WriteRecord(mnuCityPath()),
         "1C 15 01 18 00 00 1C 15 01 18 00 00 1C 15 01 18 00 00 1C 15 01 18 00 00 00"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.hex, Hex(row.bytes)) << row.what;
    // The name before the number in a planet entry, the number first in planet information.
    EXPECT_EQ(0, Hex(WriteRecord(Planet<mnuPlanetShortDesc>())).rfind("18 05 54 65 72 72 61 15 06", 0));
    // rfind(prefix, 0) looks at position 0 only, so a result of 0 means "starts with". 15 06 is
    // the number 3 in zigzag form, and 18 05 announces a string of five bytes, "Terra".
    EXPECT_EQ(0, Hex(WriteRecord(PlanetInfo())).rfind("15 06 18 05 54 65 72 72 61", 0));
    uint32_t count = 0;
    // The filled summary is used here because its two gems are written by nested calls, whose
    // counts must be added to the outer one.
    const std::string macro = WriteRecord(Macro(), &count);
    EXPECT_EQ(macro.size(), count) << "the write returns the bytes it moved, gems included";
}

// Walks a fresh save summary's bytes field by field.
TEST(MenuRestWire, FreshMacroWritesEveryFieldByItsType)
{
    const std::string bytes = WriteRecord(mnuCitySaveMacro());
    MenuWire w;
    w.m_pBuffer->write(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    std::string name;
    w->readStructBegin(name);
    int i32s = 0, doubles = 0;
    std::vector<std::pair<int16_t, tp::TType>> lists;
    // The loop asks for ids 1 to 51 in turn. A missing, repeated or reordered field stops the test
    // at the first wrong id, since nothing after that point could be matched to its field.
    for (int16_t expect = 1; expect <= 51; ++expect)
    {
        tp::TType type = tp::T_STOP;
        int16_t id = 0;
        w->readFieldBegin(name, type, id);
        ASSERT_EQ(expect, id) << "fields in id order without a gap";
        if (type == tp::T_I32)
        {
            // Starts at 1, so the check for 0 passes only if the read really stored something.
            int32_t v = 1;
            w->readI32(v);
            EXPECT_EQ(0, v) << id;
            ++i32s;
        }
        else if (type == tp::T_DOUBLE)
        {
            double v = 1;
            w->readDouble(v);
            // Compared as bits, so a default of -0.0 would fail here although it equals 0.0.
            EXPECT_EQ(0u, Bits(v)) << id;
            ++doubles;
        }
        else
        {
            // What is neither an i32 nor a double has to be a list. A fresh list has no elements,
            // so after its header there is nothing to consume; its element type is noted for the
            // comparison at the end.
            ASSERT_EQ(tp::T_LIST, type) << id;
            tp::TType elem = tp::T_STOP;
            uint32_t size = 1;
            w->readListBegin(elem, size);
            EXPECT_EQ(0u, size) << id;
            lists.emplace_back(id, elem);
            w->readListEnd();
        }
        w->readFieldEnd();
    }
    // Starts as a type other than T_STOP, so the stop has to come from the bytes. It proves that
    // nothing follows field 51.
    tp::TType type = tp::T_I32;
    int16_t id = 0;
    w->readFieldBegin(name, type, id);
    EXPECT_EQ(tp::T_STOP, type);
    EXPECT_EQ(18, i32s);
    EXPECT_EQ(27, doubles);
    // Even an empty list names its element type in the header, so the types can be checked without
    // any element.
    const std::vector<std::pair<int16_t, tp::TType>> expected = {
        {8, tp::T_I32}, {47, tp::T_DOUBLE}, {48, tp::T_I32}, {49, tp::T_STRUCT}, {50, tp::T_I32}, {51, tp::T_I32}};
    EXPECT_EQ(expected, lists);
}

TEST(MenuRestWire, DoublesKeepEveryBit)
{
    // Picks values that a conversion or a text form would damage: a fraction without an exact
    // binary form, negative zero, the smallest denormal, the largest finite value, both infinities
    // and a NaN whose payload has to survive.
    const double values[] = {0.1,
                             1.0 / 3.0,
                             -0.0,
                             16777217.5,
                             std::numeric_limits<double>::denorm_min(),
                             DBL_MAX,
                             -DBL_MIN,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             FromBits(0x7FF8000000000123ull)}; // a quiet NaN with a payload
    for (double v : values)
    {
        // Traces the bits instead of the value, because a printed NaN does not show its payload.
        SCOPED_TRACE(Bits(v));
        mnuCitySlot slot;
        slot.m_X = v;
        // The neighbour gets the opposite sign, so if X and Y were swapped the bits of m_X would
        // differ, even for zero.
        slot.m_Y = -v;
        EXPECT_EQ(Bits(v), Bits(ReadRecord<mnuCitySlot>(WriteRecord(slot)).m_X));
        mnuPlanetStats stats;
        stats.m_iPopulation_Polution = v;
        // The value also stands last in the list, after a different one, so the check of element 2
        // shows that the elements before it took up exactly their own bytes.
        stats.m_vfSpending = {v, 1.0, v};
        const mnuPlanetStats back = ReadRecord<mnuPlanetStats>(WriteRecord(stats));
        EXPECT_EQ(Bits(v), Bits(back.m_iPopulation_Polution));
        ASSERT_EQ(3u, back.m_vfSpending.size());
        EXPECT_EQ(Bits(v), Bits(back.m_vfSpending[2]));
        mnuCitySaveMacro macro;
        macro.m_fCash = v;
        // Takes the value down the deepest way a double can go here: a list of doubles in a gem,
        // which is itself an element of a list in the summary.
        macro.m_vGems = {Gem(0)};
        macro.m_vGems[0].m_vfTouristSatisfaction = {v};
        const mnuCitySaveMacro m = ReadRecord<mnuCitySaveMacro>(WriteRecord(macro));
        EXPECT_EQ(Bits(v), Bits(m.m_fCash));
        EXPECT_EQ(Bits(v), Bits(m.m_vGems.at(0).m_vfTouristSatisfaction.at(0)));
    }
}

// ---- reads of what a peer may send ----

std::string DefBytes(int32_t id, const std::string& name) { return StructBytes().I32(1, id).Str(2, name).Done(); }

// The wire type decides, not the value: 7 would fit both narrow fields, yet as an i32 it must be
// skipped. In the compact protocol i16 and i32 share the same varint form, so the bytes alone
// would decode happily and only the type in the header tells them apart.
TEST(MenuRestRead, NarrowFieldsTakeOnlyTheirWireType)
{
    struct Row
    {
        const char* what;
        std::string bytes;
        int16_t volume;
        int8_t mode;
        bool volumeSet, modeSet;
    };
    // Builds a struct with a single field of any type. StructBytes has no methods for i16 and
    // byte, so the caller passes the write of the value itself.
    auto field = [](tp::TType type, int16_t id, auto write) {
        MenuWire w;
        w->writeStructBegin("s");
        w->writeFieldBegin("f", type, id);
        write(w);
        w->writeFieldEnd();
        w->writeFieldStop();
        w->writeStructEnd();
        return w.Bytes();
    };
    const Row rows[] = {
        {"field 3 as an i32", StructBytes().I32(3, 7).Done(), 0, 0, false, false},
        {"field 4 as an i32", StructBytes().I32(4, 7).Done(), 0, 0, false, false},
        {"field 3 as an i16", field(tp::T_I16, 3, [](MenuWire& w) { w->writeI16(-32768); }), -32768, 0, true, false},
        {"field 4 as a byte", field(tp::T_BYTE, 4, [](MenuWire& w) { w->writeByte(-56); }), 0, -56, false, true},
        {"field 4 as an i16", field(tp::T_I16, 4, [](MenuWire& w) { w->writeI16(5); }), 0, 0, false, false},
        {"field 3 as a byte", field(tp::T_BYTE, 3, [](MenuWire& w) { w->writeByte(5); }), 0, 0, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const mnuPlanetTrade t = ReadRecord<mnuPlanetTrade>(row.bytes);
        EXPECT_EQ(row.volume, t.m_iVolume);
        EXPECT_EQ(row.mode, t.m_iMode);
        EXPECT_EQ(row.volumeSet, t.__isset.m_iVolume);
        EXPECT_EQ(row.modeSet, t.__isset.m_iMode);
        // Field 1 is in none of the rows, so its flag must stay clear whichever field was read or
        // skipped.
        EXPECT_FALSE(t.__isset.m_iSrcCityId);
    }
}

TEST(MenuRestRead, Statistics)
{
    // Written by hand in a lambda that runs at once, as StructBytes has a ready method for lists
    // of i32 but not of doubles.
    const std::string three = [] {
        MenuWire w;
        w->writeStructBegin("s");
        w->writeFieldBegin("f", tp::T_LIST, 1);
        w->writeListBegin(tp::T_DOUBLE, 3);
        for (double d : {1.0, 2.5, 0.1})
            w->writeDouble(d);
        w->writeListEnd();
        w->writeFieldEnd();
        w->writeFieldStop();
        w->writeStructEnd();
        return w.Bytes();
    }();
    const mnuPlanetStats s = ReadRecord<mnuPlanetStats>(three);
    EXPECT_EQ((std::vector<double>{1.0, 2.5, 0.1}), s.m_vfSpending);
    EXPECT_TRUE(s.__isset.m_vfSpending);
    EXPECT_FALSE(s.__isset.m_vfTaxes);
    // A list of i32 whose header names i16 is still read as i32.
    MenuWire w;
    w->writeStructBegin("s");
    w->writeFieldBegin("f", tp::T_LIST, 7);
    // The header names i16 while the elements are written as i32. Both are zigzag varints in the
    // compact protocol, so the bytes match what the reader expects, and a reader that refused the
    // list would return it empty.
    w->writeListBegin(tp::T_I16, 2);
    w->writeI32(-4);
    w->writeI32(9);
    w->writeListEnd();
    w->writeFieldEnd();
    w->writeFieldStop();
    w->writeStructEnd();
    EXPECT_EQ((std::vector<int32_t>{-4, 9}), ReadRecord<mnuPlanetStats>(w.Bytes()).m_viEconomy);
    // Field 5 sent as an i32 is skipped: the pollution figure is a double.
    const mnuPlanetStats p = ReadRecord<mnuPlanetStats>(StructBytes().I32(5, 3).I32(3, 8).Done());
    EXPECT_EQ(0.0, p.m_iPopulation_Polution);
    EXPECT_FALSE(p.__isset.m_iPopulation_Polution);
    // Field 3 comes after the skipped field 5, so the 8 arrives only if the skip consumed exactly
    // the bytes of the i32. The falling ids are allowed: when the step is not between 1 and 15,
    // the header carries the full id.
    EXPECT_EQ(8, p.m_iProduction_Total);
}

TEST(MenuRestRead, PlanetEntriesAndInformation)
{
    // An entry without field 2 keeps -1.
    const mnuPlanetShortDesc d = ReadRecord<mnuPlanetShortDesc>(StructBytes().Str(1, "Terra").I32(4, 2).Done());
    EXPECT_EQ(-1, d.m_Id);
    EXPECT_FALSE(d.__isset.m_Id);
    EXPECT_EQ("Terra", d.m_strName);
    // Field 4 follows field 1 directly, so the id is found through the step in the header and not
    // by counting fields.
    EXPECT_EQ(2, d.m_NumCities);
    // Continents: an element lacking field 1 arrives at -1, one lacking field 2 with an empty name.
    const mnuPlanetInfo info = ReadRecord<mnuPlanetInfo>(
        StructBytes()
            .List(7, tp::T_STRUCT,
                  {DefBytes(1, "North"), StructBytes().Str(2, "South").Done(), StructBytes().I32(1, 3).Done()})
            .Done());
    ASSERT_EQ(3u, info.m_vContinents.size());
    // The middle element has only a name. An id of 1 here would mean that the value of the element
    // before it had leaked in.
    EXPECT_EQ(-1, info.m_vContinents[1].m_Id);
    EXPECT_FALSE(info.m_vContinents[1].__isset.m_Id);
    EXPECT_EQ("", info.m_vContinents[2].m_strName);
    EXPECT_TRUE(info.m_vContinents[0].__isset.m_strName);
    // The information itself was sent with field 7 alone, so its own number stays at -1 whatever
    // its continents hold.
    EXPECT_EQ(-1, info.m_Id);
}

TEST(MenuRestRead, Cities)
{
    struct Row
    {
        const char* what;
        std::string bytes;
        int32_t owner, metropolis, size;
        const char* level;
        // The flags in the order of the wire ids, 1 to 6, the same order in which the loop below
        // gathers them from __isset.
        std::vector<bool> flags;
    };
    const Row rows[] = {
        {"only fields 3 and 6",
         StructBytes().I32(3, 4).Str(6, "Village").Done(),
         -1,
         -1,
         4,
         "Village",
         {false, false, true, false, false, true}},
        {"all six out of order",
         StructBytes().Str(6, "L").I32(5, 1).I32(4, 2).I32(3, 3).I32(2, 4).I32(1, 5).Done(),
         5,
         4,
         3,
         "L",
         {true, true, true, true, true, true}},
        {"the level as an i32 and an unknown id 7",
         StructBytes().I32(6, 9).I32(7, 1).I32(1, 2).Done(),
         2,
         -1,
         0,
         "",
         {true, false, false, false, false, false}},
        {"field 1 as a string",
         StructBytes().Str(1, "5").Done(),
         -1,
         -1,
         0,
         "",
         {false, false, false, false, false, false}},
    };
    // Values and flags are both checked, because a value at its default does not tell a field that
    // was not sent from one sent with the default. In the third row the i32 in field 6 and the
    // unknown id 7 are skipped, and field 1 behind them is still read.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        const mnuCityInfo c = ReadRecord<mnuCityInfo>(row.bytes);
        EXPECT_EQ(row.owner, c.m_OwnerId);
        EXPECT_EQ(row.metropolis, c.m_MetropolisId);
        EXPECT_EQ(row.size, c.m_Size);
        EXPECT_EQ(row.level, c.m_Level);
        const std::vector<bool> flags = {c.__isset.m_OwnerId,    c.__isset.m_MetropolisId, c.__isset.m_Size,
                                         c.__isset.m_Population, c.__isset.m_Money,        c.__isset.m_Level};
        EXPECT_EQ(row.flags, flags);
    }
    // A path whose field 3 comes only as an i32: the region at -1 with an empty name and the path's flag unset.
    const mnuCityPath p = ReadRecord<mnuCityPath>(StructBytes()
                                                      .Raw(1, tp::T_STRUCT, DefBytes(3, "Terra"))
                                                      .Raw(2, tp::T_STRUCT, DefBytes(1, "North"))
                                                      .Raw(4, tp::T_STRUCT, StructBytes().Str(2, "Harbour").Done())
                                                      .Raw(3, tp::T_I32, std::string("\x02", 1))
                                                      .Done());
    // The bytes send field 3 last and as an i32 with a one-byte value. The skip must take that one
    // byte and leave the stop byte behind it, otherwise the read would run off the end of the
    // struct.
    EXPECT_EQ(-1, p.m_Region.m_Id);
    EXPECT_EQ("", p.m_Region.m_strName);
    EXPECT_FALSE(p.__isset.m_Region);
    EXPECT_TRUE(p.__isset.m_City);
    EXPECT_EQ(-1, p.m_City.m_Id) << "the city's definition lacked field 1";
    EXPECT_FALSE(p.m_City.__isset.m_Id);
    EXPECT_TRUE(p.m_City.__isset.m_strName);
    EXPECT_TRUE(p.m_Planet.__isset.m_Id && p.m_Planet.__isset.m_strName);
    // A slot whose free flag comes as an i32 keeps its value.
    const mnuCitySlot s = ReadRecord<mnuCitySlot>(StructBytes().I32(6, 1).Double(3, 0.1).Done());
    EXPECT_FALSE(s.m_bIsFree);
    EXPECT_FALSE(s.__isset.m_bIsFree);
    // Field 3 was sent after the mistyped field 6, so this value shows that reading went on
    // correctly after the skip.
    EXPECT_EQ(0.1, s.m_X);
    EXPECT_EQ(-1, s.m_SlotId);
}

TEST(MenuRestRead, CityData)
{
    // An empty slot struct: -1 and free, no flag set.
    const mnuSlotData empty = ReadRecord<mnuSlotData>(StructBytes().Done());
    EXPECT_EQ(-1, empty.m_iSlotId);
    EXPECT_TRUE(empty.m_bIsFree);
    EXPECT_TRUE(Flags(empty, false));
    // Id 2 in a slot and id 5 in a summary are skipped like unknown ids.
    const mnuSlotData slot =
        ReadRecord<mnuSlotData>(StructBytes().Double(2, 9.5).Double(3, 1.5).Double(4, 2.5).Double(5, 3.5).Done());
    // The positions have ids 3, 4 and 5. If they were numbered from 2, m_fPosX would come out as
    // 9.5 and each coordinate would move by one.
    EXPECT_EQ(1.5, slot.m_fPosX);
    EXPECT_EQ(2.5, slot.m_fPosY);
    EXPECT_EQ(3.5, slot.m_fPosZ);
    EXPECT_FALSE(slot.__isset.m_iSlotId);
    const mnuCitySimInfos sim = ReadRecord<mnuCitySimInfos>(StructBytes().Double(5, 9.5).Double(6, 12.5).Done());
    // The tax is field 6. The 9.5 sent under id 5 must reach neither the tax nor the unemployment
    // rate in field 4.
    EXPECT_EQ(12.5, sim.m_fPercentFirmBenefitTax);
    EXPECT_TRUE(sim.__isset.m_fPercentFirmBenefitTax);
    EXPECT_FALSE(sim.__isset.m_fUnemploymentRate);
    // Field 7 replaces the token figures; sent as an i32 it leaves them.
    mnuCitySimInfos held = SimInfos();
    // The record already holds {4, 0, -2}. Reading into it must replace the list; a reader that
    // appended would give five numbers.
    ReadInto(held, StructBytes().I32List(7, {9, 8}).Done());
    EXPECT_EQ((std::vector<int32_t>{9, 8}), held.m_vTokenProduction);
    EXPECT_TRUE(held.__isset.m_vTokenProduction);
    // With the wrong type the field is skipped before the list is touched, so the figures of the
    // previous read stay and are not cleared.
    ReadInto(held, StructBytes().I32(7, 1).Done());
    EXPECT_EQ((std::vector<int32_t>{9, 8}), held.m_vTokenProduction);
    // An empty token list: an i32 list of 0 elements, read back empty with its flag.
    const std::string none = WriteRecord(mnuCitySimInfos());
    EXPECT_NE(std::string::npos, Hex(none).find("19 05 00")) << "list header: count 0, element type i32";
    const mnuCitySimInfos back = ReadRecord<mnuCitySimInfos>(none);
    EXPECT_TRUE(back.m_vTokenProduction.empty());
    EXPECT_TRUE(back.__isset.m_vTokenProduction);
    // The summary inside a city is read in place: fields absent keep their values.
    mnuCityData city = CityData();
    ReadInto(city, StructBytes().Raw(8, tp::T_STRUCT, StructBytes().Double(2, 0.5).Done()).Done());
    // Only cash was sent inside the nested summary, so it becomes 0.5 while the cash flow keeps
    // -1250.75 from before. The flags tell the two apart: CityData sets none, so a flag that is
    // true here comes from this read.
    EXPECT_EQ(0.5, city.m_LastSimInfos.m_fCash);
    EXPECT_EQ(-1250.75, city.m_LastSimInfos.m_fCashFlow);
    EXPECT_TRUE(city.__isset.m_LastSimInfos);
    EXPECT_TRUE(city.m_LastSimInfos.__isset.m_fCash);
    EXPECT_FALSE(city.m_LastSimInfos.__isset.m_fCashFlow);
}

TEST(MenuRestRead, SaveSummary)
{
    // Field 8 with three values over five.
    mnuCitySaveMacro m = Macro();
    // Five values are put in place so that the shorter list of three shows whether a reader keeps
    // the old tail.
    m.m_vPopulationWealth = {1, 2, 3, 4, 5};
    ReadInto(m, StructBytes().I32List(8, {7, 8, 9}).Done());
    EXPECT_EQ((std::vector<int32_t>{7, 8, 9}), m.m_vPopulationWealth);
    EXPECT_TRUE(m.__isset.m_vPopulationWealth);
    // Field 49 as an i32 and field 52 are skipped.
    mnuCitySaveMacro n = Macro();
    ReadInto(n, StructBytes().I32(49, 3).I32(52, 4).I32(18, 6).Done());
    // The two gems from Macro survive, since a mistyped field 49 must not clear the list, and its
    // flag stays false because nothing was read into it.
    EXPECT_EQ(2u, n.m_vGems.size());
    EXPECT_FALSE(n.__isset.m_vGems);
    // Macro gives this field -18007, so 6 can only come from field 18, which was sent after both
    // skipped fields and with a lower id.
    EXPECT_EQ(6, n.m_nHotels);
    EXPECT_TRUE(n.__isset.m_nHotels);
    // Gems decoded each from a fresh record: a gem lacking field 4 has an empty tourist list.
    const mnuCitySaveMacro g = ReadRecord<mnuCitySaveMacro>(
        StructBytes().List(49, tp::T_STRUCT, {WriteRecord(Gem(0)), StructBytes().Double(1, 4.5).Done()}).Done());
    ASSERT_EQ(2u, g.m_vGems.size());
    // The first gem is complete and the second holds just its cash. If one gem object were reused
    // for the whole list, the tourist counts of the first would turn up in the second.
    EXPECT_EQ(Gem(0), g.m_vGems[0]);
    EXPECT_TRUE(g.m_vGems[1].m_vTourist.empty());
    EXPECT_FALSE(g.m_vGems[1].__isset.m_vTourist);
    EXPECT_TRUE(g.m_vGems[1].__isset.m_fCash);
}

// Lists whose headers claim more elements than the bytes hold fail before they allocate.
TEST(MenuRestRead, OversizedListsAreBoundedByTheBytesPresent)
{
    // Writes a list header with any count and then just the given tail, leaving out the list's end
    // and the stop byte. The result is a message that ends long before the number of elements it
    // announced.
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
    // The first three rows overstate the outer list: eight bytes stand against a million i32,
    // sixteen against a million doubles, one gem against a million. In the fourth the outer count
    // is true and the false one sits a level deeper, in a gem. The last is an ordinary cut: the 27
    // doubles of a full summary alone take 216 bytes, so 200 always end inside it.
    const Row rows[] = {
        {"a million i32 in field 8", claim(8, tp::T_I32, 1000000, std::string(8, '\x02'))},
        {"a million doubles in field 47", claim(47, tp::T_DOUBLE, 1000000, std::string(16, '\x00'))},
        {"a million gems in field 49", claim(49, tp::T_STRUCT, 1000000, WriteRecord(Gem(0)))},
        {"a gem claiming a million tourist counts",
         claim(49, tp::T_STRUCT, 1,
               StructBytes().Raw(4, tp::T_LIST, std::string("\xF5\xC0\x84\x3D", 4) + std::string(6, '\x02')).Done())},
        {"a cut-off summary", WriteRecord(Macro()).substr(0, 200)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Measuring depends on the platform, so start and stop have the same condition and stay
        // paired. The summary is created after the start, which counts its construction too.
        if (AllocationProbeWorks())
            StartAllocationProbe();
        mnuCitySaveMacro m;
        EXPECT_THROW(ReadInto(m, row.bytes), apache::thrift::TException);
        if (AllocationProbeWorks())
        {
            EXPECT_LT(StopAllocationProbe(), 4096u);
        }
        // The record outlives the exception and may keep what was decoded before the failure. This
        // bound also works without the probe: a list resized to the claimed million would be seen
        // here.
        EXPECT_LE(m.m_vPopulationWealth.size() + m.m_vfUnemploymentRateWealth.size() + m.m_vGems.size(), 16u);
    }
}

// ---- copies ----

TEST(MenuRestCopies, SaveSummaryCopiesAreDeepAndCarryFlags)
{
    mnuCitySaveMacro source = Macro();
    // Macro leaves the flags clear, so one in the summary and one inside a gem are set by hand.
    // Both must be in place before the copies are made.
    source.__isset.m_fCash = true;
    source.m_vGems[1].__isset.m_vTourist = true;
    // The copy a queued request makes of the caller's record.
    const mnuCitySaveMacro queued(source);
    // Created first and assigned afterwards, so that the assignment operator is tested and not the
    // copy constructor again.
    mnuCitySaveMacro assigned;
    assigned = source;
    // From here the source is changed at every depth: a number, a flag, a list inside a gem, the
    // list of gems. A copy that shared any of this with the source would differ from a new Macro.
    source.m_fCash = 1.0;
    source.__isset.m_fCash = false;
    source.m_vGems[1].m_vTourist.push_back(99);
    source.m_vGems[1].__isset.m_vTourist = false;
    source.m_vGems.clear();
    source.m_vGpBpId.clear();
    // The cast gives both pointers the same const type, without which the list in braces has no
    // common element type.
    for (const mnuCitySaveMacro* copy : {&queued, static_cast<const mnuCitySaveMacro*>(&assigned)})
    {
        EXPECT_EQ(Macro(), *copy);
        // The comparison above ignores flags, so they are checked one by one. The false flag of
        // m_fBudget shows that flags are copied and not simply all set.
        EXPECT_TRUE(copy->__isset.m_fCash);
        EXPECT_FALSE(copy->__isset.m_fBudget);
        EXPECT_TRUE(copy->m_vGems[1].__isset.m_vTourist);
        // Three and not four: the 99 was appended to the source after the copy.
        EXPECT_EQ(3u, copy->m_vGems[1].m_vTourist.size());
    }
    mnuCityData city = CityData();
    city.m_LastSimInfos.__isset.m_fCash = true;
    mnuCityData copy(city);
    city.m_LastSimInfos.m_vTokenProduction.clear();
    EXPECT_EQ(3u, copy.m_LastSimInfos.m_vTokenProduction.size());
    EXPECT_TRUE(copy.m_LastSimInfos.__isset.m_fCash);
    mnuCityPath path = Path();
    path.m_City.__isset.m_strName = true;
    const mnuCityPath pathCopy = path;
    EXPECT_TRUE(pathCopy.m_City.__isset.m_strName);
    // A flag inside the nested city says nothing about the path's own flag for it; the two are
    // kept apart and copied apart.
    EXPECT_FALSE(pathCopy.__isset.m_City);
}

TEST(MenuRestDefaults, ConstructionValues)
{
    EXPECT_EQ(-1, mnuPlanetShortDesc().m_Id);
    EXPECT_EQ(-1, mnuPlanetInfo().m_Id);
    EXPECT_EQ(-1, mnuCityInfo().m_OwnerId);
    EXPECT_EQ(-1, mnuCityInfo().m_MetropolisId);
    EXPECT_EQ(-1, mnuCitySlot().m_SlotId);
    EXPECT_EQ(-1, mnuCitySlot().m_RegionId);
    // The two slot types start differently: mnuCitySlot as taken, mnuSlotData as free. A slot read
    // without its flag therefore means something different in each.
    EXPECT_FALSE(mnuCitySlot().m_bIsFree);
    EXPECT_EQ(-1, mnuSlotData().m_iSlotId);
    EXPECT_TRUE(mnuSlotData().m_bIsFree);
    const mnuCityPath p;
    EXPECT_EQ(-1, p.m_Planet.m_Id);
    EXPECT_EQ(-1, p.m_Continent.m_Id);
    EXPECT_EQ(-1, p.m_Region.m_Id);
    EXPECT_EQ(-1, p.m_City.m_Id);
    const mnuMetropolisDesc m;
    EXPECT_EQ("", m.m_strOwner);
    EXPECT_EQ(0, m.m_NumMembers);
    const mnuVisitorDef v;
    EXPECT_EQ("", v.m_strName);
    EXPECT_FALSE(v.m_bOwner);
    // No flag set in any new record.
    const auto none = [](auto... records) { return (Flags(records, false) && ...); };
    // The records are passed by value, so this also needs the copy constructors to keep the flags
    // clear. The fold stops at the first record with a flag set.
    EXPECT_TRUE(none(mnuPlanetStats(), mnuPlanetShortDesc(), mnuPlanetInfo(), mnuPlanetTrade(), mnuCityInfo(), p, m,
                     mnuCitySlot(), mnuSlotData(), mnuCitySimInfos(), mnuCityData(), mnuCitySaveGem(),
                     mnuCitySaveMacro(), mnuPlayerStatus(), mnuPlayerCityAction(), v));
    // One byte per flag, so the size is the number of fields, 51. A field added to the summary
    // changes it, and the table of the walk over a fresh summary has to follow.
    EXPECT_EQ(51u, sizeof(mnuCitySaveMacro().__isset));
    // The value tests would also pass with wider members, since -2 equals -2 in any integer type.
    // These checks fix the exact types while compiling.
    static_assert(std::is_same_v<decltype(mnuPlanetTrade().m_iVolume), int16_t>);
    static_assert(std::is_same_v<decltype(mnuPlanetTrade().m_iMode), int8_t>);
    static_assert(std::is_same_v<decltype(mnuPlanetStats().m_iPopulation_Polution), double>);
    static_assert(std::is_same_v<decltype(mnuCityInfo().m_Money), int32_t>);
}

// ---- module constants of the lists and enumerations ----

TEST(MenuRestConstants, PositionsBoundsAndActions)
{
    struct Row
    {
        const char* name;
        s32 value;
    };
    // The PS_ names are positions in the lists of mnuPlanetStats and start again at 0 for each
    // list. With the values of Stats, PS_SPENDING_TOTAL is 6 and finds 18.85, and
    // PS_POPULATION_TOTAL is 7 and finds 28.
    const Row rows[] = {
        {"PS_SPENDING_EDUCATION", 0},
        {"PS_SPENDING_ENVIRONMENT", 1},
        {"PS_SPENDING_GDP", 2},
        {"PS_SPENDING_HEALTH", 3},
        {"PS_SPENDING_INFRASTRUCTURE", 4},
        {"PS_SPENDING_SECURITY", 5},
        {"PS_SPENDING_TOTAL", 6},
        {"PS_POPULATION_QWORKERS", 0},
        {"PS_POPULATION_UWORKERS", 1},
        {"PS_POPULATION_EXECUTIVES", 2},
        {"PS_POPULATION_ELITES", 3},
        {"PS_POPULATION_EDUCATIONLVL", 4},
        {"PS_POPULATION_DENSITY", 5},
        {"PS_POPULATION_GDPPERCAPITAL", 6},
        {"PS_POPULATION_TOTAL", 7},
        {"PS_TAXES_POPULATION", 0},
        {"PS_TAXES_FIRM", 1},
        {"PS_TAXES_GLOBAL", 2},
        {"PS_ECONOMY_GDP", 0},
        {"PS_ECONOMY_FACTORIES", 1},
        {"PS_ECONOMY_UTILITIES", 2},
        {"PS_ECONOMY_LEISURE", 3},
        {"PS_ECONOMY_OFFICES", 4},
        {"PS_ECONOMY_RETAIL", 5},
        {"PS_ECONOMY_HOTELS", 6},
        {"mnuCitySaveMacro_EMAX_NUM_CULTURES", 4},
        {"mnuCitySaveMacro_EMAX_NUM_GEMS", 8},
        {"mnuCitySaveMacro_EMAX_NUM_TOKENS", 30},
        {"mnuCitySaveMacro_EMAX_NUM_GP", 50},
        {"mnuEFriendCityAction_CREATECITY", 0},
        {"mnuEFriendCityAction_ENTERCITY", 1},
        {"mnuEFriendCityAction_LEAVECITY", 2},
        {"mnuEFriendCityAction_VISITCITY", 3},
        {"mnuEFriendCityAction_VISITMYCITY", 4},
        {"mnuEFriendCityAction_LEAVEMYCITY", 5},
    };
    for (const Row& row : rows)
    {
        const vknNetapiConstant* c = vknFindNetapiConstant(row.name);
        // Ends the test on an unknown name, because the next line reads through the pointer.
        ASSERT_NE(nullptr, c) << row.name;
        EXPECT_EQ(row.value, c->m_iValue) << row.name;
    }
    // Looking up a name that does not exist yields null. The two COUNT names must stay unknown, so
    // scripts see the positions and actions but not their number.
    EXPECT_EQ(nullptr, vknFindNetapiConstant("PS_SPENDING_COUNT"));
    EXPECT_EQ(nullptr, vknFindNetapiConstant("mnuEFriendCityAction_COUNT"));
}

// ---- golden files ----

const std::vector<MenuGolden>& RestGoldens()
{
    // Built on the first call and then shared by both golden tests. Writes keeps a copy of each
    // record and encodes it when called. A new row needs its file in the data folder, since an
    // empty expected line ends the comparison.
    static const std::vector<MenuGolden> rows = {
        {"mnuPlanetStats.defaults.hex", Writes(mnuPlanetStats())},
        {"mnuPlanetStats.filled.hex", Writes(Stats())},
        {"mnuPlanetShortDesc.defaults.hex", Writes(mnuPlanetShortDesc())},
        {"mnuPlanetShortDesc.filled.hex", Writes(Planet<mnuPlanetShortDesc>())},
        {"mnuPlanetInfo.defaults.hex", Writes(mnuPlanetInfo())},
        {"mnuPlanetInfo.filled.hex", Writes(PlanetInfo())},
        {"mnuPlanetTrade.defaults.hex", Writes(mnuPlanetTrade())},
        {"mnuPlanetTrade.filled.hex", Writes(Trade(11, 42, -2, -1))},
        {"mnuCityInfo.defaults.hex", Writes(mnuCityInfo())},
        {"mnuCityInfo.filled.hex", Writes(CityInfo())},
        {"mnuCityPath.defaults.hex", Writes(mnuCityPath())},
        {"mnuCityPath.filled.hex", Writes(Path())},
        {"mnuCitySlot.defaults.hex", Writes(mnuCitySlot())},
        {"mnuCitySlot.filled.hex", Writes(CitySlot())},
        {"mnuSlotData.defaults.hex", Writes(mnuSlotData())},
        {"mnuSlotData.filled.hex", Writes(SlotData())},
        {"mnuCitySimInfos.defaults.hex", Writes(mnuCitySimInfos())},
        {"mnuCitySimInfos.filled.hex", Writes(SimInfos())},
        {"mnuCityData.defaults.hex", Writes(mnuCityData())},
        {"mnuCityData.filled.hex", Writes(CityData())},
        {"mnuCitySaveGem.defaults.hex", Writes(mnuCitySaveGem())},
        {"mnuCitySaveGem.filled.hex", Writes(Gem(0))},
        {"mnuCitySaveMacro.defaults.hex", Writes(mnuCitySaveMacro())},
        {"mnuCitySaveMacro.filled.hex", Writes(Macro())},
        {"mnuPlayerStatus.defaults.hex", Writes(mnuPlayerStatus())},
        {"mnuPlayerStatus.filled.hex", Writes(Status())},
        {"mnuPlayerCityAction.defaults.hex", Writes(mnuPlayerCityAction())},
        {"mnuPlayerCityAction.filled.hex", Writes(Action())},
    };
    return rows;
}

// Compares the C++ writer's bytes with the hex line stored in each file. Together with the next
// test it ties both encoders to the same stored bytes, so neither can drift without a failure.
TEST(MenuRestGolden, EmittedWriterMatchesEveryFile) { ExpectEmittedWriterMatches(RestGoldens()); }

// Hands the peer the paths of all files in one call and expects one line for each, in the same
// order, made of the file name and the hex.
TEST(MenuRestGolden, PythonPeerMatchesEveryFile) { ExpectPythonPeerMatches(RestGoldens()); }

// ---- inside main-menu notifications ----

mnuError Err()
{
    mnuError e;
    e.m_nCode = 14;
    e.m_strMsg = "ok";
    return e;
}

// A notification's bytes: the message header, then its argument fields.
std::string Message(const char* method, StructBytes& args) { return WireWriter().Begin(method).Bytes() + args.Done(); }

// Elements of one list in a notification, decoded in the order sent, each with
// the values and flags its own fields gave it.
TEST(MenuRestMessage, ListElementsArriveInWireOrderWithTheirFlags)
{
    // Encoded once and used as field 1 of all four notifications below.
    const std::string err = WriteRecord(Err());
    {
        SCOPED_TRACE("slots");
        // Message ends these fields with Done, which writes the stop byte, so a StructBytes serves
        // for one message and each block makes its own.
        StructBytes args;
        args.Raw(1, tp::T_STRUCT, err)
            .List(3, tp::T_STRUCT,
                  {WriteRecord(SlotData()), StructBytes().Done(), StructBytes().Double(2, 9.5).Double(3, 1.5).Done()});
        RpcConnection c;
        ASSERT_TRUE(c.Feed(gServId_MAINMENU, Message("NotifyListSlots", args)));
        const auto r = c.Pop<vkMainMenuService_NotifyListSlots_data_t>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Err(), r->m_Error);
        ASSERT_EQ(3u, r->m_rvSlots.size());
        EXPECT_EQ(SlotData(), r->m_rvSlots[0]);
        EXPECT_TRUE(Flags(r->m_rvSlots[0], true));
        // The middle element is an empty struct. Standing after a filled slot, it must show the
        // defaults and not the values of its neighbour.
        const mnuSlotData& empty = r->m_rvSlots[1];
        EXPECT_EQ(-1, empty.m_iSlotId);
        EXPECT_TRUE(empty.m_bIsFree);
        EXPECT_TRUE(Flags(empty, false));
        EXPECT_EQ(1.5, r->m_rvSlots[2].m_fPosX) << "id 2 skipped";
        EXPECT_TRUE(r->m_rvSlots[2].__isset.m_fPosX);
        // This element sent only ids 2 and 3, so the slot number it lacks must be unset although
        // the first element had one.
        EXPECT_FALSE(r->m_rvSlots[2].__isset.m_iSlotId);
    }
    {
        SCOPED_TRACE("trades");
        StructBytes args;
        args.Raw(1, tp::T_STRUCT, err)
            .I32(2, 3)
            .List(3, tp::T_STRUCT,
                  {WriteRecord(Trade(1, 2, -2, -1)), StructBytes().I32(1, 5).I32(3, 40000).Done(),
                   WriteRecord(Trade(6, 7, 300, 9))});
        RpcConnection c;
        ASSERT_TRUE(c.Feed(gServId_MAINMENU, Message("NotifyGetPlanetTrades", args)));
        const auto r = c.Pop<vkMainMenuService_NotifyGetPlanetTrades_data_t>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(3, r->m_iPlanetId);
        ASSERT_EQ(3u, r->m_vPlanetTrades.size());
        EXPECT_EQ(Trade(1, 2, -2, -1), r->m_vPlanetTrades[0]);
        EXPECT_EQ(5, r->m_vPlanetTrades[1].m_iSrcCityId);
        // 40000 does not fit an i16: a reader that narrowed it would store -25536, so 0 can only
        // mean that the field was left alone.
        EXPECT_EQ(0, r->m_vPlanetTrades[1].m_iVolume) << "the volume sent as an i32 is skipped";
        EXPECT_FALSE(r->m_vPlanetTrades[1].__isset.m_iVolume);
        EXPECT_TRUE(r->m_vPlanetTrades[1].__isset.m_iSrcCityId);
        // A full element after the mistyped one shows that the skip ended exactly at the element's
        // end.
        EXPECT_EQ(Trade(6, 7, 300, 9), r->m_vPlanetTrades[2]);
    }
    {
        SCOPED_TRACE("paths");
        StructBytes args;
        args.Raw(1, tp::T_STRUCT, err)
            .List(2, tp::T_STRUCT,
                  {WriteRecord(Path()),
                   StructBytes()
                       .Raw(1, tp::T_STRUCT, DefBytes(3, "Terra"))
                       .Raw(4, tp::T_STRUCT, DefBytes(78, "Bay"))
                       .Done(),
                   StructBytes().Raw(4, tp::T_STRUCT, StructBytes().Str(2, "Cove").Done()).Done()});
        RpcConnection c;
        ASSERT_TRUE(c.Feed(gServId_MAINMENU, Message("NotifyListMyCities", args)));
        const auto r = c.Pop<vkMainMenuService_NotifyListMyCities_data_t>();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(3u, r->m_rvCitiesPaths.size());
        EXPECT_EQ(Path(), r->m_rvCitiesPaths[0]);
        // Only the planet and the city were sent, with a step from field 1 to field 4. The region
        // keeps its default and not the "Coast" of the first path.
        const mnuCityPath& second = r->m_rvCitiesPaths[1];
        EXPECT_EQ(78, second.m_City.m_Id);
        EXPECT_EQ(-1, second.m_Region.m_Id) << "a path without field 3";
        EXPECT_FALSE(second.__isset.m_Region);
        EXPECT_TRUE(second.__isset.m_Planet && second.__isset.m_City);
        const mnuCityPath& third = r->m_rvCitiesPaths[2];
        EXPECT_EQ("Cove", third.m_City.m_strName);
        EXPECT_EQ(-1, third.m_City.m_Id);
        EXPECT_FALSE(third.m_City.__isset.m_Id);
        EXPECT_FALSE(third.__isset.m_Planet);
    }
    {
        SCOPED_TRACE("city data");
        StructBytes args;
        args.Raw(1, tp::T_STRUCT, err)
            .List(3, tp::T_STRUCT,
                  {WriteRecord(CityData()),
                   StructBytes()
                       .I32(1, 78)
                       .Raw(8, tp::T_STRUCT, StructBytes().Double(1, -3.5).I32List(7, {1, 2}).Done())
                       .Done()});
        RpcConnection c;
        ASSERT_TRUE(c.Feed(gServId_MAINMENU, Message("NotifyListCities", args)));
        const auto r = c.Pop<vkMainMenuService_NotifyListCities_data_t>();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(2u, r->m_rvCities.size());
        EXPECT_EQ(CityData(), r->m_rvCities[0]);
        const mnuCityData& second = r->m_rvCities[1];
        EXPECT_EQ(78, second.m_iCityId);
        // Unlike the slot number in mnuSlotData, which starts at -1, the one in mnuCityData is 0
        // when it was not sent.
        EXPECT_EQ(0, second.m_iSlotId);
        EXPECT_EQ(-3.5, second.m_LastSimInfos.m_fCashFlow);
        EXPECT_EQ((std::vector<int32_t>{1, 2}), second.m_LastSimInfos.m_vTokenProduction);
        EXPECT_EQ(0.0, second.m_LastSimInfos.m_fCash) << "each element decoded from a fresh record";
        EXPECT_FALSE(second.m_LastSimInfos.__isset.m_fCash);
        EXPECT_TRUE(second.__isset.m_LastSimInfos);
        EXPECT_FALSE(second.__isset.m_strCityName);
    }
}

// A notification cut off anywhere inside its records is not decoded: nothing
// is queued, one error is logged, and the connection reads the next message.
TEST(MenuRestMessage, ACutOffNotificationQueuesNothing)
{
    using Client = vkMainMenuServiceClient;
    struct Row
    {
        const char* what;
        std::string first; // the bytes of the first record the message carries
        std::function<void(Client&)> send;
        std::function<void(RpcConnection&)> check;
    };
    // The first row's closures hold this by reference, so it has to be declared before the rows
    // and outlive them.
    const mnuCitySaveMacro macro = Macro();
    const Row rows[] = {
        {"a save summary", WriteRecord(macro), [&](Client& c) { c.NotifyGetCitySaveMacro(Err(), macro); },
         [&](RpcConnection& c) {
             const auto r = c.Pop<vkMainMenuService_NotifyGetCitySaveMacro_data_t>();
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(macro, r->mrCitySaveMacro);
             // A full message sets every flag of the record it carries, although the sender's
             // Macro had none set.
             EXPECT_TRUE(Flags(r->mrCitySaveMacro, true));
         }},
        {"statistics", WriteRecord(Stats()), [](Client& c) { c.NotifyGetPlanetStats(Err(), Stats(), 3); },
         [](RpcConnection& c) {
             const auto r = c.Pop<vkMainMenuService_NotifyGetPlanetStats_data_t>();
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(Stats(), r->m_PlanetStats);
             EXPECT_EQ(3, r->m_iPlanetId);
         }},
        {"two cities with their summaries", WriteRecord(CityData()),
         [](Client& c) {
             c.NotifyListCities(Err(), {CityData(), CityData()});
         },
         [](RpcConnection& c) {
             const auto r = c.Pop<vkMainMenuService_NotifyListCities_data_t>();
             ASSERT_NE(r, nullptr);
             EXPECT_EQ((std::vector<mnuCityData>{CityData(), CityData()}), r->m_rvCities);
         }},
        {"two paths", WriteRecord(Path()),
         [](Client& c) {
             c.NotifyListMyCities(Err(), {Path(), Path()});
         },
         [](RpcConnection& c) {
             const auto r = c.Pop<vkMainMenuService_NotifyListMyCities_data_t>();
             ASSERT_NE(r, nullptr);
             EXPECT_EQ((std::vector<mnuCityPath>{Path(), Path()}), r->m_rvCitiesPaths);
         }},
        {"planet information", WriteRecord(PlanetInfo()), [](Client& c) { c.NotifyPlanetInfo(Err(), PlanetInfo()); },
         [](RpcConnection& c) {
             const auto r = c.Pop<vkMainMenuService_NotifyPlanetInfo_data_t>();
             ASSERT_NE(r, nullptr);
             EXPECT_EQ(PlanetInfo(), r->m_PlanetInfo);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // This connection only sends. Its output serves as the complete message from which the
        // cuts are taken.
        RpcConnection writer;
        auto* client = dynamic_cast<Client*>(writer.Bundle(gServId_MAINMENU).GetClient());
        ASSERT_NE(client, nullptr);
        row.send(*client);
        const std::string full = writer.TakeOutput();
        // Finds where the first record starts, past the message header and the error. Every cut
        // lies after this point, so the failure happens inside the records and not in what
        // precedes them.
        const size_t start = full.find(row.first);
        ASSERT_NE(std::string::npos, start);
        // The records run up to the stop byte of the arguments.
        const size_t n = full.size() - 1 - start;
        // Five cuts from the first byte to the last. For n = 100 they keep 1, 25, 50, 75 and 99
        // bytes from the start of the first record; the last one lacks a single byte of the fields
        // besides the stop byte.
        for (size_t cut : {start + 1, start + n / 4, start + n / 2, start + 3 * n / 4, start + n - 1})
        {
            SCOPED_TRACE(cut);
            // A new log and a new connection for each cut, so the counts below belong to this cut
            // alone.
            tfRecordingLog log;
            RpcConnection c;
            EXPECT_FALSE(c.Feed(gServId_MAINMENU, full.substr(0, cut)));
            EXPECT_EQ(0u, c.m_Pipes.Incoming().GetMessageCount());
            EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "NETWORK"));
            // The complete message goes to the same connection that just failed. It decodes only
            // if no rest of the cut message was kept in front of it.
            ASSERT_TRUE(c.Feed(gServId_MAINMENU, full));
            row.check(c);
        }
    }
}

} // namespace menurest
