// The main-menu value records of mnuTypes: their bytes, their reads of what a
// peer may send, their defaults and their golden files (written by the emitted
// code and by the Python peer's own encoder).
#include <gtest/gtest.h>

#include <functional>

#include <thrift/transport/TTransportException.h>

#include "TestSupport/tfRecordingLog.h"
#include "mnuRecordTestSupport.h"
#include "mnuTypes_types.h"
#include "rpcTestSupport.h"
#include "vkMainMenuService.h"
#include "vkMainMenuServiceRecords.h"

using apache::thrift::protocol::TCompactProtocol;
using apache::thrift::protocol::TProtocol;
using apache::thrift::transport::TMemoryBuffer;
namespace tp = apache::thrift::protocol;

namespace
{
// The fields are assigned directly, so the __isset flags stay false. A flag that is true after a
// read therefore came from the read, and the round trips rely on that.
template <class D>
D Def(int32_t id, const std::string& name)
{
    D d;
    d.m_Id = id;
    d.m_strName = name;
    return d;
}

mnuRegionTopology Region(int32_t id, const std::string& name)
{
    mnuRegionTopology r;
    r.m_Def = Def<mnuRegionDef>(id, name);
    return r;
}

mnuContinentTopology Continent(int32_t id, const std::string& name, std::vector<mnuRegionTopology> regions)
{
    mnuContinentTopology c;
    c.m_Def = Def<mnuContinentDef>(id, name);
    c.m_Regions = std::move(regions);
    return c;
}

// Encodes to 78 bytes: 13 for the definition and the list header, 38 for North, 26 for South and
// one stop byte. The cut-off tests take fixed offsets into these bytes (3, 30 and 6 from the end),
// so a change to a name, an id or a region moves where those cuts fall.
mnuPlanetTopology TwoContinents()
{
    mnuPlanetTopology p;
    p.m_Def = Def<mnuPlanetDef>(5, "Terra");
    p.m_Continents = {Continent(1, "North", {Region(10, "Coast"), Region(11, "Hills")}),
                      Continent(2, "South", {Region(20, "Delta")})};
    return p;
}

// Every flag of a record and of the records inside it.
bool AllSet(const mnuError& r) { return r.__isset.m_nCode && r.__isset.m_strMsg; }
// Serves the definition types, which share m_Id and m_strName. For the error and topology records
// the plain overloads win over this template. A record with other fields needs its own overload,
// declared above Trip, because the call in Trip's lambda finds only the overloads already declared
// there.
template <class D>
bool AllSet(const D& d)
{
    return d.__isset.m_Id && d.__isset.m_strName;
}
bool AllSet(const mnuRegionTopology& r) { return r.__isset.m_Def && AllSet(r.m_Def); }
bool AllSet(const mnuContinentTopology& c)
{
    // With no regions the loop adds nothing, so an empty list passes on the continent's own flags
    // and those of its definition.
    bool all = c.__isset.m_Def && c.__isset.m_Regions && AllSet(c.m_Def);
    for (const auto& r : c.m_Regions)
        all = all && AllSet(r);
    return all;
}
bool AllSet(const mnuPlanetTopology& p)
{
    bool all = p.__isset.m_Def && p.__isset.m_Continents && AllSet(p.m_Def);
    for (const auto& c : p.m_Continents)
        all = all && AllSet(c);
    return all;
}
// Not the opposite of AllSet: a record with one of its two flags set fails both.
template <class D>
bool NoneSet(const D& d)
{
    return !d.__isset.m_Id && !d.__isset.m_strName;
}
// The region list is not walked, nor is the continent list in the planet's overload. Both are
// called on default-constructed records, whose lists are empty.
bool NoneSet(const mnuContinentTopology& c) { return !c.__isset.m_Def && !c.__isset.m_Regions && NoneSet(c.m_Def); }
bool NoneSet(const mnuPlanetTopology& p) { return !p.__isset.m_Def && !p.__isset.m_Continents && NoneSet(p.m_Def); }

// Binds the AllSet overload for R into a lambda and returns a MenuRoundTrip, which does not depend
// on R. That is what lets records of different types stand in one parameter list.
template <class R>
MenuRoundTrip Trip(const char* name, R value)
{
    return MenuTrip(name, value, [](const R& r) { return AllSet(r); });
}

class MenuCoreRoundTrip : public testing::TestWithParam<MenuRoundTrip>
{};

TEST_P(MenuCoreRoundTrip, WrittenAndReadBackIntoAFreshRecord) { GetParam().check(); }

mnuError Error(int32_t code, const std::string& msg)
{
    mnuError e;
    e.m_nCode = code;
    e.m_strMsg = msg;
    return e;
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores. The zero-byte row passes the length 3 because a plain literal would end at "a".
// INT32_MAX and INT32_MIN zigzag to 0xFFFFFFFE and 0xFFFFFFFF, which take the longest varint of an
// i32, five bytes.
INSTANTIATE_TEST_SUITE_P(
    MenuCore, MenuCoreRoundTrip,
    testing::Values(Trip("error", Error(7, "x")), Trip("error_empty", Error(0, "")),
                    Trip("error_zero_byte", Error(-1, std::string("a\0b", 3))),
                    Trip("planet", Def<mnuPlanetDef>(3, "Terra Nova")), Trip("planet_empty", Def<mnuPlanetDef>(-1, "")),
                    Trip("continent", Def<mnuContinentDef>(INT32_MAX, "North")),
                    Trip("region", Def<mnuRegionDef>(INT32_MIN, "Lowlands")),
                    Trip("city_forty_characters", Def<mnuCityDef>(70000, std::string(40, 'c'))),
                    Trip("metropolis", Def<mnuMetropolisDef>(64, "Harbour")),
                    Trip("continent_topology", Continent(1, "North", {Region(10, "Coast"), Region(11, "")})),
                    Trip("continent_topology_no_regions", Continent(1, "", {})),
                    Trip("planet_topology", TwoContinents()),
                    Trip("planet_topology_no_continents", mnuPlanetTopology())),
    [](const testing::TestParamInfo<MenuRoundTrip>& i) { return std::string(i.param.name); });

TEST(MenuCoreWire, KnownBytesAndCounts)
{
    uint32_t count = 0;
    // 15 is field 1 as an i32 (id step 1, type 5) and 0E is 7 in zigzag form. 18 is field 2 as a
    // string (id step 1, type 8), 01 its length and 78 the "x". 00 ends the struct.
    EXPECT_EQ("15 0E 18 01 78 00", Hex(WriteRecord(Error(7, "x"), &count)));
    EXPECT_EQ(6u, count) << "the write returns the bytes it moved";
    // The default id -1 zigzags to 01, and an empty name still costs its field header and a zero
    // length.
    EXPECT_EQ("15 01 18 00 00", Hex(WriteRecord(mnuCityDef(), &count)));
    EXPECT_EQ(5u, count);
    const std::string planet = WriteRecord(TwoContinents(), &count);
    EXPECT_EQ(planet.size(), count) << "nested writes and list headers counted";
}

TEST(MenuCoreWire, DefaultRecordsAreWrittenInFullWithFlagsFalse)
{
    const mnuCityDef city;
    EXPECT_TRUE(NoneSet(city));
    const mnuCityDef back = ReadRecord<mnuCityDef>(WriteRecord(city));
    EXPECT_EQ(-1, back.m_Id) << "field 1 was written with -1";
    EXPECT_EQ("", back.m_strName);
    EXPECT_TRUE(AllSet(back)) << "both fields were on the wire";
    const mnuContinentTopology continent;
    EXPECT_TRUE(NoneSet(continent));
    // 1C opens field 1 as a struct, and the next five bytes are a default definition with its own
    // stop. 19 is field 2 as a list, 0C a header with count 0 and element type struct, and 00 the
    // continent's stop.
    EXPECT_EQ("1C 15 01 18 00 00 19 0C 00", Hex(WriteRecord(continent))) << "a definition at -1 and an empty list";
    const mnuPlanetTopology planet = ReadRecord<mnuPlanetTopology>(WriteRecord(mnuPlanetTopology()));
    EXPECT_TRUE(planet.m_Continents.empty());
    EXPECT_TRUE(planet.__isset.m_Continents) << "an empty list still arrives";
}

// Spells out the protocol calls of a plain nested write as the reference, so a writer that puts
// the regions out by a shorter path must still give the same bytes.
TEST(MenuCoreWire, ContinentWritesEachRegionInlineAsAStructWriteWould)
{
    const mnuContinentTopology c = Continent(4, "East", {Region(40, "Reef"), Region(-1, "")});
    MenuWire w;
    w->writeStructBegin("mnuContinentTopology");
    w->writeFieldBegin("m_Def", tp::T_STRUCT, 1);
    c.m_Def.write(&w.m_Protocol);
    w->writeFieldEnd();
    w->writeFieldBegin("m_Regions", tp::T_LIST, 2);
    w->writeListBegin(tp::T_STRUCT, 2);
    for (const auto& r : c.m_Regions)
    {
        // Writes no byte itself but starts the field ids again from 0. Without it the last id
        // would still be 2 from m_Regions, and m_Def with id 1 would get the long header instead
        // of 1C. writeStructEnd restores the outer id.
        w->writeStructBegin("mnuRegionTopology");
        w->writeFieldBegin("m_Def", tp::T_STRUCT, 1);
        r.m_Def.write(&w.m_Protocol);
        w->writeFieldEnd();
        w->writeFieldStop();
        w->writeStructEnd();
    }
    w->writeListEnd();
    w->writeFieldEnd();
    w->writeFieldStop();
    w->writeStructEnd();
    EXPECT_EQ(Hex(w.Bytes()), Hex(WriteRecord(c)));
}

// ---- reads of what a peer may send ----

std::string RegionBytes(int32_t id, const std::string& name)
{
    return StructBytes().Raw(1, tp::T_STRUCT, StructBytes().I32(1, id).Str(2, name).Done()).Done();
}

// One input and what mnuCityDef must hold after it. Where idSet is false, id is the constructor's
// -1, since a field that did not arrive leaves the default in place.
struct MenuReadRow
{
    const char* name;
    std::string bytes;
    int32_t id;
    const char* text;
    bool idSet, textSet;
};
// GoogleTest calls this to show the parameter in its messages; without it the struct would be
// printed as raw bytes. It has to stay in the namespace of MenuReadRow to be found.
void PrintTo(const MenuReadRow& r, std::ostream* os) { *os << r.name; }

class MenuCoreReadDef : public testing::TestWithParam<MenuReadRow>
{};

TEST_P(MenuCoreReadDef, FieldsAndFlagsAsReceived)
{
    const MenuReadRow& row = GetParam();
    const mnuCityDef d = ReadRecord<mnuCityDef>(row.bytes);
    EXPECT_EQ(row.id, d.m_Id);
    EXPECT_EQ(row.text, d.m_strName);
    EXPECT_EQ(row.idSet, d.__isset.m_Id);
    EXPECT_EQ(row.textSet, d.__isset.m_strName);
    // The same shape read into mnuError: the shared read fills its fields alike.
    const mnuError e = ReadRecord<mnuError>(row.bytes);
    // A missing code stays at 0 in mnuError, not at -1 as in the definitions, so the row's id
    // counts only when the field arrived.
    EXPECT_EQ(row.idSet ? row.id : 0, e.m_nCode);
    EXPECT_EQ(row.text, e.m_strMsg);
    EXPECT_EQ(row.idSet, e.__isset.m_nCode);
    EXPECT_EQ(row.textSet, e.__isset.m_strMsg);
}

// A field of the wrong type is skipped like an unknown id, and its flag stays false. In the
// unknown-ids row field 1 comes last, so its 5 is read correctly only if the i32 of field 3 and
// the nested struct of field 9 were skipped to their exact ends.
INSTANTIATE_TEST_SUITE_P(
    MenuCore, MenuCoreReadDef,
    testing::Values(
        MenuReadRow{"out_of_order", StructBytes().Str(2, "b").I32(1, 9).Done(), 9, "b", true, true},
        MenuReadRow{"scalar_twice_second_kept", StructBytes().I32(1, 1).I32(1, 2).Done(), 2, "", true, false},
        MenuReadRow{"i32_sent_as_string", StructBytes().Str(1, "7").Str(2, "n").Done(), -1, "n", false, true},
        MenuReadRow{"unknown_ids_skipped",
                    StructBytes().I32(3, 4).Raw(9, tp::T_STRUCT, RegionBytes(1, "x")).I32(1, 5).Done(), 5, "", true,
                    false},
        MenuReadRow{"only_field_2", StructBytes().Str(2, "late").Done(), -1, "late", false, true},
        MenuReadRow{"empty_struct", StructBytes().Done(), -1, "", false, false},
        MenuReadRow{"forty_characters", StructBytes().Str(2, std::string(40, 'n')).Done(), -1,
                    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", false, true}),
    [](const testing::TestParamInfo<MenuReadRow>& i) { return std::string(i.param.name); });

TEST(MenuCoreRead, ErrorWithOnlyFieldTwo)
{
    const mnuError e = ReadRecord<mnuError>(StructBytes().Str(2, "no code").Done());
    EXPECT_EQ(0, e.m_nCode);
    EXPECT_FALSE(e.__isset.m_nCode);
    EXPECT_EQ("no code", e.m_strMsg);
    EXPECT_TRUE(e.__isset.m_strMsg);
}

TEST(MenuCoreRead, ListsOfATopology)
{
    struct Row
    {
        const char* what;
        std::string bytes;
        std::vector<int32_t> ids; // the regions' ids after the read
        std::vector<bool> idFlags;
        bool listSet;
    };
    const std::string a = RegionBytes(1, "a"), b = RegionBytes(2, "b"), c = RegionBytes(3, "c");
    // An element without field 1, after one that had it.
    const std::string nameOnly = StructBytes().Raw(1, tp::T_STRUCT, StructBytes().Str(2, "n").Done()).Done();
    // The element type in a list header does not steer the read: elements announced as i32 are
    // still read as structs and give 1 and 2. A repeated list replaces the first one, so {a, b}
    // followed by {c} leaves only 3.
    const std::vector<Row> rows = {
        {"three in wire order",
         StructBytes().List(2, tp::T_STRUCT, {a, b, c}).Done(),
         {1, 2, 3},
         {true, true, true},
         true},
        {"a list twice holds the second only",
         StructBytes().List(2, tp::T_STRUCT, {a, b}).List(2, tp::T_STRUCT, {c}).Done(),
         {3},
         {true},
         true},
        {"a header naming another element type",
         StructBytes().List(2, tp::T_I32, {a, b}).Done(),
         {1, 2},
         {true, true},
         true},
        {"an empty list", StructBytes().List(2, tp::T_STRUCT, {}).Done(), {}, {}, true},
        {"a missing field 1 reads -1 whatever came before",
         StructBytes().List(2, tp::T_STRUCT, {a, nameOnly}).Done(),
         {1, -1},
         {true, false},
         true},
        {"a list field sent as a string is skipped", StructBytes().Str(2, "x").Done(), {7}, {true}, false},
        {"a region with other fields skipped",
         StructBytes()
             .List(2, tp::T_STRUCT,
                   {StructBytes().I32(2, 5).Raw(1, tp::T_STRUCT, StructBytes().I32(1, 8).Done()).Str(3, "z").Done()})
             .Done(),
         {8},
         {true},
         true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        mnuContinentTopology t;
        // An old element tells a replaced list from an untouched one. It must vanish when a list
        // arrives, even an empty one, and survive with id 7 when field 2 is skipped as a string.
        // Its flag is set by hand because Region leaves it false.
        t.m_Regions = {Region(7, "before")};
        t.m_Regions[0].m_Def.__isset.m_Id = true;
        ReadInto(t, row.bytes);
        // Must stop the test on a mismatch, as the loop below indexes both vectors by the expected
        // size.
        ASSERT_EQ(row.ids.size(), t.m_Regions.size());
        for (size_t i = 0; i < row.ids.size(); ++i)
        {
            EXPECT_EQ(row.ids[i], t.m_Regions[i].m_Def.m_Id) << i;
            EXPECT_EQ(row.idFlags[i], t.m_Regions[i].m_Def.__isset.m_Id) << i;
        }
        EXPECT_EQ(row.listSet, t.__isset.m_Regions);
        EXPECT_FALSE(t.__isset.m_Def) << "field 1 was not sent";
    }
    // The element without field 1 has the name and only the name's flag.
    const auto t = ReadRecord<mnuContinentTopology>(StructBytes().List(2, tp::T_STRUCT, {a, nameOnly}).Done());
    EXPECT_EQ("n", t.m_Regions[1].m_Def.m_strName);
    EXPECT_TRUE(t.m_Regions[1].m_Def.__isset.m_strName);
    EXPECT_TRUE(t.m_Regions[1].__isset.m_Def);
}

// A read does not reset the record first. The list that arrives replaces the two old continents,
// while the definition, absent from the second input, stays as it was.
TEST(MenuCoreRead, SecondTopologyIntoTheSameRecord)
{
    mnuPlanetTopology p = ReadRecord<mnuPlanetTopology>(WriteRecord(TwoContinents()));
    const std::string continentOnly = WriteRecord(Continent(9, "West", {}));
    ReadInto(p, StructBytes().List(2, tp::T_STRUCT, {continentOnly}).Done());
    ASSERT_EQ(1u, p.m_Continents.size());
    EXPECT_EQ(9, p.m_Continents[0].m_Def.m_Id);
    EXPECT_EQ("Terra", p.m_Def.m_strName) << "m_Def keeps the first value";
}

TEST(MenuCoreRead, ACutOffListKeepsTheElementsReadAndItsFlag)
{
    const std::string full = WriteRecord(TwoContinents());
    const std::string second = WriteRecord(TwoContinents().m_Continents[1]);
    // Cut inside the second continent's region list.
    const std::string cut = full.substr(0, full.size() - 6);
    // Checks that the cut lies past the start of the second continent. With 78 bytes in all and 26
    // for South, 52 is less than the cut's 72. The cut then falls after "Del" of the name "Delta",
    // whose length byte promises five characters.
    ASSERT_LT(full.size() - second.size(), cut.size());
    mnuPlanetTopology p;
    EXPECT_ANY_THROW(ReadInto(p, cut));
    // The list header announced two continents. The first was complete and stays after the throw,
    // so a caller that catches the exception holds a partly filled record.
    ASSERT_EQ(1u, p.m_Continents.size()) << "the continent being read is not kept";
    EXPECT_EQ("North", p.m_Continents[0].m_Def.m_strName);
    EXPECT_EQ(2u, p.m_Continents[0].m_Regions.size());
    EXPECT_FALSE(p.__isset.m_Continents) << "the list's flag keeps its previous value";
    EXPECT_TRUE(p.__isset.m_Def);
}

TEST(MenuCoreRead, ShortOrOversizedInputFailsBeforeAllocating)
{
    // A list of 1,000,000 elements claimed in a few bytes, a string of 2^31 - 1.
    MenuWire w;
    w->writeStructBegin("s");
    w->writeFieldBegin("m_Continents", tp::T_LIST, 2);
    w->writeListBegin(tp::T_STRUCT, 1000000);
    // One real continent follows the header, so the input is not simply empty: the count has to be
    // held against the bytes that remain.
    const std::string hugeList = w.Bytes() + WriteRecord(Continent(1, "a", {}));
    MenuWire s;
    s->writeStructBegin("s");
    s->writeFieldBegin("m_strName", tp::T_STRING, 2);
    s->writeI32(0); // placeholder replaced below
    std::string hugeString = s.Bytes();
    // Drops the one-byte varint 0 and keeps the field header before it. The five bytes added next
    // are the varint of 2^31 - 1, a length with only "abc" behind it.
    hugeString.resize(hugeString.size() - 1);
    hugeString += std::string("\xFF\xFF\xFF\xFF\x07", 5) + "abc";
    const std::string full = WriteRecord(TwoContinents());
    struct Row
    {
        const char* what;
        std::string bytes;
    };
    // Byte 30 falls in the first region, right after the header of its name field. Byte 3 falls in
    // the planet's definition, right after its id.
    for (const Row& row : {Row{"a count beyond the bytes left", hugeList}, Row{"a cut-off list", full.substr(0, 30)},
                           Row{"a cut-off struct", full.substr(0, 3)}})
    {
        SCOPED_TRACE(row.what);
        // The probe starts before the record is built and stops after the failed read, so it
        // covers both. Room for 1,000,000 continents would go far beyond the 4096 allowed below.
        if (AllocationProbeWorks())
            StartAllocationProbe();
        mnuPlanetTopology p;
        EXPECT_ANY_THROW(ReadInto(p, row.bytes));
        if (AllocationProbeWorks())
        {
            EXPECT_LT(StopAllocationProbe(), 4096u);
        }
    }
    mnuCityDef d;
    EXPECT_ANY_THROW(ReadInto(d, hugeString));
    EXPECT_EQ("", d.m_strName);
}

// ---- defaults ----

TEST(MenuCoreDefaults, ConstructionValues)
{
    const mnuMetropolisDef m;
    EXPECT_EQ(-1, m.m_Id);
    EXPECT_EQ("", m.m_strName);
    EXPECT_TRUE(NoneSet(m));
    const mnuMultipartInfo parts;
    EXPECT_EQ(1, parts.m_NumParts);
    EXPECT_EQ(0, parts.m_PartIndex);
    EXPECT_FALSE(parts.__isset.m_NumParts || parts.__isset.m_PartIndex);
    mnuGlobeLocation g;
    EXPECT_EQ(0.0, g.m_Longitude);
    EXPECT_EQ(0.0, g.m_Latitude);
    g.m_Latitude = 45.5;
    EXPECT_EQ(45.5, g.m_Latitude);
    EXPECT_FALSE(g.__isset.m_Longitude || g.__isset.m_Latitude);
    const mnuPlanetTopology p;
    EXPECT_EQ(-1, p.m_Def.m_Id);
    EXPECT_TRUE(NoneSet(p));
}

// Equality compares values and not flags: the message test below finds a flagless TwoContinents
// equal to a decoded one with all flags set. That is why the flags are checked on their own here,
// one at the top and one three levels down.
TEST(MenuCoreDefaults, CopiesCarryFlagsAndWholeTrees)
{
    mnuPlanetTopology p = TwoContinents();
    p.__isset.m_Continents = true;
    p.m_Continents[1].m_Regions[0].m_Def.__isset.m_strName = true;
    mnuPlanetTopology copy(p);
    EXPECT_EQ(p, copy);
    EXPECT_TRUE(copy.__isset.m_Continents);
    EXPECT_TRUE(copy.m_Continents[1].m_Regions[0].m_Def.__isset.m_strName);
    // Emptying a list inside the copy shows that the nested vectors are not shared with the
    // source.
    copy.m_Continents[0].m_Regions.clear();
    EXPECT_EQ(2u, p.m_Continents[0].m_Regions.size()) << "the source is unchanged";
    mnuPlanetTopology assigned;
    assigned = p;
    EXPECT_EQ(p, assigned);
    EXPECT_TRUE(assigned.__isset.m_Continents);
    const mnuCityDef longName = Def<mnuCityDef>(1, std::string(40, 'q'));
    EXPECT_EQ(40u, ReadRecord<mnuCityDef>(WriteRecord(longName)).m_strName.size());
}

// ---- golden files ----

const std::vector<MenuGolden>& MenuGoldens()
{
    // Built once and used by both golden tests, so the emitted writer and the Python peer are held
    // to the same files. A new row needs its file as well. The name with \xC3\xAB has three
    // characters but four bytes, and the length on the wire counts bytes.
    static const std::vector<MenuGolden> rows = {
        {"mnuError.defaults.hex", Writes(mnuError())},
        {"mnuError.filled.hex", Writes(Error(7, "x"))},
        {"mnuPlanetDef.defaults.hex", Writes(mnuPlanetDef())},
        {"mnuPlanetDef.filled.hex", Writes(Def<mnuPlanetDef>(3, "Terra Nova"))},
        {"mnuContinentDef.defaults.hex", Writes(mnuContinentDef())},
        {"mnuContinentDef.filled.hex", Writes(Def<mnuContinentDef>(INT32_MAX, "zo\xC3\xAB"))},
        {"mnuRegionDef.defaults.hex", Writes(mnuRegionDef())},
        {"mnuRegionDef.filled.hex", Writes(Def<mnuRegionDef>(INT32_MIN, "Lowlands"))},
        {"mnuCityDef.defaults.hex", Writes(mnuCityDef())},
        {"mnuCityDef.filled.hex", Writes(Def<mnuCityDef>(70000, "A city name of forty characters, exactly"))},
        {"mnuMetropolisDef.defaults.hex", Writes(mnuMetropolisDef())},
        {"mnuMetropolisDef.filled.hex", Writes(Def<mnuMetropolisDef>(64, "Harbour"))},
        {"mnuContinentTopology.defaults.hex", Writes(mnuContinentTopology())},
        {"mnuContinentTopology.filled.hex", Writes(Continent(1, "North", {Region(10, "Coast"), Region(11, "")}))},
        {"mnuPlanetTopology.defaults.hex", Writes(mnuPlanetTopology())},
        {"mnuPlanetTopology.filled.hex", Writes(TwoContinents())},
    };
    return rows;
}

TEST(MenuCoreGolden, EmittedWriterMatchesEveryFile) { ExpectEmittedWriterMatches(MenuGoldens()); }

TEST(MenuCoreGolden, PythonPeerMatchesEveryFile) { ExpectPythonPeerMatches(MenuGoldens()); }
// ---- inside main-menu notifications ----

TEST(MenuCoreMessage, ThreeRegionsArriveInWireOrder)
{
    RpcConnection c;
    WireWriter w;
    // The count 3 must match the elements written below. A compact list has no end marker, so a
    // wrong count would make the reader take the following bytes for something else.
    w.Begin("NotifyListRegions").StructBegin(1).I32(1, 14).StructEnd().ListBegin(2, tp::T_STRUCT, 3);
    w.ElemStructBegin().I32(1, 30).Str(2, "Coast").ElemStructEnd();
    w.ElemStructBegin().Str(2, "Hills").ElemStructEnd(); // no field 1
    w.ElemStructBegin().I32(1, 32).ElemStructEnd();      // no field 2
    ASSERT_TRUE(c.Feed(gServId_MAINMENU, w.ListEnd().End().Bytes()));
    const auto r = c.Pop<vkMainMenuService_NotifyListRegions_data_t>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(14, r->m_Error.m_nCode);
    ASSERT_EQ(3u, r->m_vRegionsDef.size());
    // Each gap must show the default and not the neighbour's value: the second region has -1
    // rather than 30, and the third an empty name rather than "Hills".
    const struct
    {
        int32_t id;
        const char* name;
        bool idSet, nameSet;
    } expected[] = {{30, "Coast", true, true}, {-1, "Hills", false, true}, {32, "", true, false}};
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const mnuRegionDef& d = r->m_vRegionsDef[i];
        EXPECT_EQ(expected[i].id, d.m_Id);
        EXPECT_EQ(expected[i].name, d.m_strName);
        EXPECT_EQ(expected[i].idSet, d.__isset.m_Id);
        EXPECT_EQ(expected[i].nameSet, d.__isset.m_strName);
    }
}

// A topology cut off anywhere inside its lists leaves the notification
// undecoded: nothing is queued, one error is logged, and the connection reads
// the next message.
TEST(MenuCoreMessage, ACutOffTopologyQueuesNothing)
{
    RpcConnection writer;
    auto* client = dynamic_cast<vkMainMenuServiceClient*>(writer.Bundle(gServId_MAINMENU).GetClient());
    ASSERT_NE(client, nullptr);
    client->NotifyTopology(Error(14, "ok"), TwoContinents());
    const std::string full = writer.TakeOutput();
    const std::string planet = WriteRecord(TwoContinents());
    // A nested struct has the same bytes as one written alone, so the planet's own encoding can be
    // searched for to find where it starts in the message.
    const size_t start = full.find(planet);
    ASSERT_NE(std::string::npos, start);
    const size_t n = planet.size();
    // With n = 78 the cuts keep 19, 39, 58 and 77 bytes of the planet: inside the name "North",
    // just after the second region's first header, inside "South", and with nothing but the
    // planet's stop byte missing.
    for (size_t cut : {start + n / 4, start + n / 2, start + 3 * n / 4, start + n - 1})
    {
        SCOPED_TRACE(cut);
        tfRecordingLog log;
        RpcConnection c;
        EXPECT_FALSE(c.Feed(gServId_MAINMENU, full.substr(0, cut)));
        EXPECT_EQ(0u, c.m_Pipes.Incoming().GetMessageCount());
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "NETWORK"));
        // The whole message goes to the same connection, so leftover bytes or decoder state from
        // the failed one would show up here.
        ASSERT_TRUE(c.Feed(gServId_MAINMENU, full));
        const auto r = c.Pop<vkMainMenuService_NotifyTopology_data_t>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(TwoContinents(), r->m_PlanetTopo);
        EXPECT_TRUE(AllSet(r->m_PlanetTopo));
    }
}
} // namespace
