// The history records: every stored version of each record read field by field,
// the current one written back byte for byte; their text dump and Lua tables; the
// history text writer.
#include <gtest/gtest.h>

#include <string>

#include "scCityHistoryTestSupport.h"
#include "scHistoCitizen.h"
#include "scHistoRecords.h"
#include "scHistoTextWriter.h"
#include "scHistoTourist.h"

namespace
{
using F = scHistoLayoutField;

// Rows stand in stored order, and a row's position also sets its value: position 0 is written as
// 10, position 1 as 20.5, position 23 (CityExpense) as 240.5. Inserting or moving a row therefore
// changes the bytes compared with the golden files and breaks the checks below that name a
// position by number. The unnamed 'f' row is not looked up by name, yet version 8 must still write
// its 140 again for the byte comparison to hold.
const std::vector<F> k_MoneyLayout = {
    {8, 8, 'd', "AvgCashFlowThisTurn"},
    {7, 8, 'd', "PublicServicesExpenseUtility"},
    {7, 8, 'd', "PublicServicesExpenseZone"},
    {5, 8, 'd', "PublicServicesExpenseGeneric"},
    {5, 8, 'd', "PublicServicesExpenseHealth"},
    {5, 8, 'd', "PublicServicesExpenseFire"},
    {5, 8, 'd', "PublicServicesExpensePolice"},
    {5, 8, 'd', "PublicServicesExpenseEnvironment"},
    {5, 8, 'd', "PublicServicesExpenseEducation"},
    {5, 8, 'd', "PublicServicesExpenseTownHall"},
    {6, 8, 'd', "PublicServicesExpenseRoad"},
    {4, 8, 'u', "ResourceTotalQtyDemand"},
    {4, 8, 'u', "ResourceTotalQtyOffer"},
    {3, 8, 'f', nullptr},
    {1, 8, 'd', "Cash"},
    {1, 8, 'd', "CashFlow"},
    {1, 8, 'd', "NextTurnForecastBalance"},
    {1, 8, 'd', "NextTurnForecastIncomes"},
    {1, 8, 'd', "NextTurnForecastExpenses"},
    {1, 8, 'd', "DebtRepayment"},
    {1, 8, 'd', "PublicServicesExpense"},
    {1, 8, 'd', "ImportExpense"},
    {1, 8, 'd', "CityIncome"},
    {2, 8, 'd', "CityExpense"},
    {1, 8, 'd', "TotalCitizenIncomeTax"},
    {1, 8, 'd', "TotalFirmTaxOnBenefit"},
    {1, 8, 'd', "ExportIncome"},
    {1, 8, 'r', nullptr},
    {1, 8, 'r', nullptr},
    {1, 8, 'r', nullptr},
    {1, 8, 'r', nullptr},
    {1, 8, 'r', nullptr},
    {1, 8, 'd', "DebtCount"},
};

// Kind 'u' drops the half that odd positions carry, so HealthState at position 1 is written and
// expected as 20, not 20.5. scHistoExpectLayout passes over the string row; its "wood" is compared
// separately in the version test.
const std::vector<F> k_ResourceLayout = {
    {3, 3, 'u', "NbStepsSinceStateChanged"},
    {3, 3, 'u', "HealthState"},
    {2, 3, 'u', "QtyImportContract"},
    {2, 3, 'u', "QtyExportContract"},
    {1, 3, 's', "ResourceName"},
    {1, 3, 'u', "QtyProduced"},
    {1, 3, 'u', "QtyUsed"},
    {1, 3, 'd', "UnitaryPrice"},
    {1, 3, 'd', "TotalImportationCost"},
    {1, 3, 'd', "TotalExportationIncomes"},
    {1, 3, 'd', "MinPricePerUnit"},
    {1, 3, 'd', "MaxPricePerUnit"},
    {1, 3, 'u', "QtyImported"},
    {1, 3, 'u', "QtyExported"},
    {1, 3, 'u', "UnsatisfiedDemand"},
    {1, 3, 'u', "Overproduction"},
};

// Version 1 matches no row, so its chunk holds no field and the named values must read as 0.
// Global sits at position 6 and is written as 70, a number the citizen check looks up again.
const std::vector<F> k_SatisfactionLayout = {
    {5, 5, 'f', "Prices"},      {5, 5, 'f', "LifeCost"}, {4, 5, 'f', "Taxes"},  {3, 5, 'f', "Services"},
    {3, 5, 'f', "Environment"}, {2, 5, 'f', "Job"},      {2, 5, 'f', "Global"}, {2, 5, 'L', nullptr},
};

// The last row is the nested satisfaction record, which has a chunk and a version of its own.
// Version 0 matches no row at all, so reading it must leave the nested record empty as well.
const std::vector<F> k_CitizenLayout = {
    {10, 10, 'f', "PercentCriticalJobless"},
    {9, 10, 'u', "NbImmigrantTentativesFailedLastTurn"},
    {8, 10, 'u', "NbAvailableZACCompatibleWithRichness"},
    {7, 10, 'f', "ImmigrationRate"},
    {6, 10, 'd', "TotalIncomeTax"},
    {5, 10, 'u', "NbImmigrantThisTurn"},
    {5, 10, 'u', "NbImmigrantLastTurn"},
    {5, 10, 'u', "NbImmigrantTentativesLastTurn"},
    {5, 10, 'u', "NbEmigrantThisTurn"},
    {5, 10, 'u', "NbEmigrantLastTurn"},
    {4, 10, 'u', "NbTotalJobSlot"},
    {3, 10, 'u', "NbHomeless"},
    {2, 10, 'f', "PercentReputation"},
    {1, 10, 'u', "NbCitizen"},
    {1, 10, 'u', "NbAvailableHomeSlot"},
    {1, 10, 'u', "NbTotalHomeSlot"},
    {1, 10, 'u', "NbAvailableJobs"},
    {1, 10, 'u', "NbJobless"},
    {1, 10, 'u', "NbImmigrantSinceStart"},
    {1, 10, 'u', "NbEmigrantSinceStart"},
    {1, 10, 'f', "PercentJobless"},
    {1, 10, 'n', nullptr},
};

// Park and Stay appear twice because versions 1 and 2 store them at different positions. Version 2
// expects Park as 10, version 1 as 50, and version 0, which has reserved words and a table, as 0.
// The old 'L' tables are not compared with anything, but the read still has to end exactly at the
// end of the stream.
const std::vector<F> k_TouristSatisfactionLayout = {
    {2, 2, 'f', "Park"}, {2, 2, 'f', "Stay"},  {2, 2, 'f', "Hotel"}, {2, 2, 'f', "Activities"}, {1, 1, 'f', "Park"},
    {1, 1, 'f', "Stay"}, {1, 1, 'L', nullptr}, {0, 0, 'r', nullptr}, {0, 0, 'r', nullptr},      {0, 0, 'L', nullptr},
};

// Version 0 is both the first and the current version here, so the two reserved words are written
// as 0 and the record must write them back as 0.
const std::vector<F> k_TouristLayout = {
    {0, 0, 'u', "NbTourist"},         {0, 0, 'u', "HotelSlotCount"},    {0, 0, 'r', nullptr}, {0, 0, 'r', nullptr},
    {0, 0, 'u', "NbIncomingTourist"}, {0, 0, 'u', "NbOutgoingTourist"}, {0, 0, 'n', nullptr},
};

const std::vector<F> k_GlobalsLayout = {{1, 1, 'u', "CurrentTurn"}, {1, 1, 'u', "CurrentStep"}};

// A record's Lua table, read by key.
template <class T>
double LuaField(const T& record, const char* name)
{
    // Each call builds a new Lua state and exports the whole record again, so no value can be left
    // over from an earlier read. A key that the record does not export gives NaN, which equals no
    // expected number.
    scHistoTestLua lua;
    lua_newtable(lua.L);
    record.GetLuaInfo(lua.L, lua_gettop(lua.L));
    // The table's index is taken from the stack top again, so GetLuaInfo must leave the stack
    // balanced; anything left above the table would be read in its place.
    return scHistoLuaNumber(lua.L, lua_gettop(lua.L), name);
}

class CityHistoryRecords : public sbSimTest
{};
} // namespace

// Some records are read back through their Lua table and others through property paths, so both
// ways out of a record are exercised. One log spans all of them: an old version that yields the
// right values but logs an error still fails the test.
TEST_F(CityHistoryRecords, EveryStoredVersionReadsItsOwnFields)
{
    tfRecordingLog log;
    scHistoCheckVersions<scHistoMoney>("histo_money", 0, 8, k_MoneyLayout, LuaField<scHistoMoney>);
    // The extra function covers the name, which is not a number: version 0 has no string row and
    // must leave it empty, and from version 1 it is "wood".
    scHistoCheckVersions<scHistoResourceData>(
        "histo_resource", 0, 3, k_ResourceLayout, LuaField<scHistoResourceData>, nullptr,
        [](scHistoResourceData& r, unsigned v) { EXPECT_STREQ(v >= 1 ? "wood" : "", r.ResourceName.c_str()); });
    scHistoCheckVersions<scHistoCitizenSatisfaction>(
        "histo_citizen_satisfaction", 1, 5, k_SatisfactionLayout,
        [](scHistoCitizenSatisfaction& s, const char* name) { return scHistoPropertyNumber(s, name); }, nullptr,
        [](scHistoCitizenSatisfaction& s, unsigned v) {
            // When the table has the wrong size, this ASSERT leaves the lambda before the results
            // of FindLayer are dereferenced.
            ASSERT_EQ(v >= 2 ? 2u : 0u, s.LayerSat.size());
            if (v >= 2)
            {
                EXPECT_EQ(11.5f, *s.FindLayer("Noise"));
                EXPECT_EQ(12.5f, *s.FindLayer("Pollution"));
            }
        });
    // The nested chunk is written at version 5 whatever the citizen version is, since the two
    // version numbers are independent of each other.
    const auto satisfaction = [](oxStreamIO& s) { scHistoWriteLayout(s, 5, k_SatisfactionLayout); };
    scHistoCheckVersions<scHistoCitizen>(
        "histo_citizen", 0, 10, k_CitizenLayout,
        [](scHistoCitizen& c, const char* name) { return scHistoPropertyNumber(c, name); }, satisfaction,
        [](scHistoCitizen& c, unsigned v) {
            // Position 6 in the satisfaction layout is Global, so 70 is expected from version 1
            // on. A version 0 citizen has no nested chunk and keeps 0 and no layers.
            EXPECT_EQ(v >= 1 ? (f32)scHistoLayoutValue(6) : 0.0f, c.Satisfaction.Global);
            EXPECT_EQ(v >= 1 ? 2u : 0u, (u32)c.Satisfaction.LayerSat.size());
        });
    scHistoCheckVersions<scHistoTouristSatisfaction>("histo_tourist_satisfaction", 0, 2, k_TouristSatisfactionLayout,
                                                     LuaField<scHistoTouristSatisfaction>);
    // In the nested version 2 chunk, Activities is at position 3 and is written as 40.5. That
    // version has no reserved rows, so the junk that scHistoWriteLayout puts there by default
    // cannot upset the byte comparison.
    scHistoCheckVersions<scHistoTourist>(
        "histo_tourist", 0, 0, k_TouristLayout, LuaField<scHistoTourist>,
        [](oxStreamIO& s) { scHistoWriteLayout(s, 2, k_TouristSatisfactionLayout); },
        [](scHistoTourist& t, unsigned) { EXPECT_EQ((f32)scHistoLayoutValue(3), t.Satisfaction.Activities); });
    scHistoCheckVersions<scHistoGlobals>(
        "histo_globals", 0, 1, k_GlobalsLayout,
        [](scHistoGlobals& g, const char* name) { return scHistoPropertyNumber(g, name); });
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

// In a fresh record the road expense is already 0, so the version loop cannot tell clearing from
// leaving alone. Here it starts at 9, and the version 5 chunk does not hold it because its row
// begins at version 6. CityExpense going from 3 to 240.5 shows that the chunk was really read.
TEST_F(CityHistoryRecords, VersionFiveMoneyClearsTheRoadExpense)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    scHistoWriteLayout(out, 5, k_MoneyLayout);
    auto in = ReaderOf(out);
    scHistoMoney money;
    money.PublicServicesExpenseRoad = 9.0;
    money.CityExpense = 3.0;
    ASSERT_TRUE(money.Serialize(*in));
    EXPECT_EQ(0.0, money.PublicServicesExpenseRoad);
    EXPECT_EQ(scHistoLayoutValue(23), money.CityExpense);
}

TEST_F(CityHistoryRecords, AContractIsAnEmptyChunkAndSkipsWhatAnOldOneHolds)
{
    scHistoContract contract;
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(contract.Serialize(out));
    const std::vector<u8> bytes = scHistoBytesOf(out);
    tfExpectGolden(scGoldenPath("histo_contract_v1.bin"), bytes);
    oxStreamBin old;
    old.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // This gives the chunk a string and the number 20, content that a contract does not write
    // today. The chunk's tag goes out of scope inside scHistoWriteLayout, so the marker written
    // next lies behind the chunk.
    scHistoWriteLayout(old, 1, {{1, 1, 's', nullptr}, {1, 1, 'u', nullptr}});
    u32 marker = 0xC0FFEEu;
    old.SerializeU32(marker);
    auto in = ReaderOf(old);
    EXPECT_TRUE(contract.Serialize(*in));
    u32 after = 0;
    in->SerializeU32(after);
    // Getting the marker back proves that the read moved to the end of the chunk instead of
    // stopping at the content it did not use.
    EXPECT_EQ(marker, after);
}

// Each case sets a few fields and compares the complete text, which fixes the order, the
// separators and the number formats together with the values.
TEST_F(CityHistoryRecords, DumpsWriteTheirEntriesUnderThePrefix)
{
    const struct
    {
        const char* name;
        std::function<void(scHistoTextWriter&)> dump;
        const char* text;
    } cases[] = {
        {"Wood",
         [](scHistoTextWriter& w) {
             // A resource dumps as a single entry whose parts are joined by '|'. There are 14
             // parts while the version 3 layout has 16 rows, so the dump is not a full copy of the
             // stored record.
             scHistoResourceData wood;
             wood.ResourceName = "Wood";
             wood.QtyProduced = 12;
             wood.QtyUsed = 7;
             wood.UnitaryPrice = 3.5;
             wood.Dump("P:", w);
         },
         "P:ResourceData;Wood|12|7|3.50|0.00|0.00|0.00|0.00|0|0|0|0|0|0;"},
        {"citizen without citizens",
         [](scHistoTextWriter& w) {
             // Global is 50 on purpose: with NbCitizen at 0 the whole satisfaction part is left
             // out, whatever it holds.
             scHistoCitizen c;
             c.NbJobless = 3;
             c.Satisfaction.Global = 50.0f;
             c.Dump("C:", w);
         },
         "C:NbCitizen;0;C:NbAvailableHomeSlot;0;C:NbTotalHomeSlot;0;C:NbAvailableJobs;0;C:NbJobless;3;"
         "C:NbHomeless;0;C:NbImmigrantSinceStart;0;C:NbEmigrantSinceStart;0;C:PercentJobless;0.00;"
         "C:PercentReputation;0.00;C:ImmigrationRate;0.00;"},
        {"layers after the seven values",
         [](scHistoTextWriter& w) {
             // Layers follow the seven fixed values in the order they were set, and a negative one
             // is written as it is.
             scHistoCitizenSatisfaction s;
             s.Global = 1.0f;
             s.Taxes = 7.25f;
             s.SetLayer("Noise", 2.5f);
             s.SetLayer("Pollution", -1.0f);
             s.Dump("S:", w);
         },
         "S:Global;1.00;S:Job;0.00;S:Environment;0.00;S:Services;0.00;S:Prices;0.00;S:LifeCost;0.00;S:Taxes;7.25;"
         "S:Noise;2.50;S:Pollution;-1.00;"},
        {"citizen with citizens",
         [](scHistoTextWriter& w) {
             // A population above 0 brings the satisfaction in, zeros included, with
             // "Satisfaction:" added after the caller's prefix.
             scHistoCitizen c;
             c.NbCitizen = 2;
             c.Dump("", w);
         },
         "NbCitizen;2;NbAvailableHomeSlot;0;NbTotalHomeSlot;0;NbAvailableJobs;0;NbJobless;0;NbHomeless;0;"
         "NbImmigrantSinceStart;0;NbEmigrantSinceStart;0;PercentJobless;0.00;PercentReputation;0.00;"
         "ImmigrationRate;0.00;Satisfaction:Global;0.00;Satisfaction:Job;0.00;Satisfaction:Environment;0.00;"
         "Satisfaction:Services;0.00;Satisfaction:Prices;0.00;Satisfaction:LifeCost;0.00;Satisfaction:Taxes;0.00;"},
        {"tourist without tourists",
         [](scHistoTextWriter& w) {
             // Tourists follow the same rule: Stay is 9 but stays out of the text while NbTourist
             // is 0, and the slot count is still written.
             scHistoTourist t;
             t.HotelSlotCount = 4;
             t.Satisfaction.Stay = 9.0f;
             t.Dump("T:", w);
         },
         "T:NbTourist;0;T:HotelSlotCount;4;T:NbIncomingTourist;0;T:NbOutgoingTourist;0;"},
        {"tourist with tourists",
         [](scHistoTextWriter& w) {
             scHistoTourist t;
             t.NbTourist = 1;
             t.Satisfaction.Stay = 9.0f;
             t.Dump("T:", w);
         },
         "T:NbTourist;1;T:HotelSlotCount;0;T:NbIncomingTourist;0;T:NbOutgoingTourist;0;T:Satisfaction:Stay;9.00;"
         "T:Satisfaction:Park;0.00;T:Satisfaction:Hotel;0.00;T:Satisfaction:Activities;0.00;"},
        {"globals",
         [](scHistoTextWriter& w) {
             scHistoGlobals g;
             g.CurrentTurn = 4;
             g.CurrentStep = 2;
             g.Dump("G:", w);
         },
         "G:CurrentTurn;4;G:CurrentStep;2;"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A writer drops a value that its name already had, so cases sharing one would lose
        // entries: "T:NbIncomingTourist;0;" occurs in both tourist cases.
        scHistoTextWriter writer;
        c.dump(writer);
        EXPECT_EQ(c.text, writer.GetText());
    }
}

// The average is set to 5 so that its absence cannot be put down to a zero value; zeros such as
// ImportExpense are dumped anyway. Each searched piece spans neighbouring entries and so fixes
// their order too.
TEST_F(CityHistoryRecords, MoneyDumpLeavesOutTheTurnAverage)
{
    scHistoMoney money;
    money.AvgCashFlowThisTurn = 5.0;
    money.PublicServicesExpenseZone = 2.0;
    money.ResourceTotalQtyOffer = 6;
    scHistoTextWriter writer;
    money.Dump("M:", writer);
    const std::string text = writer.GetText();
    EXPECT_EQ(std::string::npos, text.find("AvgCashFlowThisTurn"));
    EXPECT_NE(std::string::npos, text.find("M:PublicServicesExpenseZone;2.00;M:ImportExpense;0.00;"));
    EXPECT_NE(std::string::npos, text.find("M:DebtCount;0.00;M:ResourceTotalQtyDemand;0;M:ResourceTotalQtyOffer;6;"));
}

TEST_F(CityHistoryRecords, CitizenLuaTablesCountWorkersAndFillSubTablesInPlace)
{
    // Workers are citizens minus jobless, stopped at 0: 120 and 20 give 100, while 3 and 8 give 0
    // instead of an unsigned number wrapped round to a huge value.
    const struct
    {
        u32 citizens;
        u32 jobless;
        double workers;
    } cases[] = {{120, 20, 100}, {5, 5, 0}, {3, 8, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.citizens);
        scHistoCitizen record;
        record.NbCitizen = c.citizens;
        record.NbJobless = c.jobless;
        record.NbImmigrantSinceStart = 9;
        record.Satisfaction.Job = 4.0f;
        record.Satisfaction.SetLayer("Noise", 3.0f);
        scHistoTestLua lua;
        // The sub-tables exist before the export and hold entries the record does not know. Kept
        // and Old surviving shows that GetLuaInfo fills the tables it finds and does not replace
        // them.
        ASSERT_EQ(0, luaL_dostring(lua.L, "t = {CitizenSatisfaction = {Kept = 1, LayerSat = {Old = 2}}}"));
        lua_getglobal(lua.L, "t");
        // The table is passed by the relative index -1, which stops pointing at it as soon as
        // something is pushed, so GetLuaInfo has to allow for that.
        record.GetLuaInfo(lua.L, -1);
        const int t = lua_gettop(lua.L);
        EXPECT_EQ(c.workers, scHistoLuaNumber(lua.L, t, "NbWorkers"));
        EXPECT_EQ(9.0, scHistoLuaNumber(lua.L, t, "NbImmigrant"));
        EXPECT_EQ(4.0, scHistoLuaNumber(lua.L, t, "CitizenSatisfaction/Job"));
        EXPECT_EQ(1.0, scHistoLuaNumber(lua.L, t, "CitizenSatisfaction/Kept"));
        EXPECT_EQ(2.0, scHistoLuaNumber(lua.L, t, "CitizenSatisfaction/LayerSat/Old"));
        EXPECT_EQ(3.0, scHistoLuaNumber(lua.L, t, "CitizenSatisfaction/LayerSat/Noise"));
    }
}

// Each case writes a damaged chunk and reads it with the matching record. The read must return
// false and log, yet leave the stream where the next record starts.
TEST_F(CityHistoryRecords, DamagedChunksFailAndAreLogged)
{
    const struct
    {
        const char* name;
        std::function<void(oxStreamIO&)> write;
        std::function<bool(oxStreamIO&)> read;
    } cases[] = {
        {"layer count past the chunk",
         [](oxStreamIO& s) {
             cbSerializeTag tag(s, 5);
             f32 values[7] = {};
             for (f32& v : values)
                 s.SerializeF32(v);
             // The count promises far more entries than the chunk has bytes for. The seven values
             // before it are readable zeros, so Global still being 3 shows that nothing is stored
             // in the record until the whole chunk has proved good.
             u32 count = 0x10000000u;
             s.SerializeU32(count);
         },
         [](oxStreamIO& s) {
             scHistoCitizenSatisfaction record;
             record.Global = 3.0f;
             const bool ok = record.Serialize(s);
             EXPECT_EQ(3.0f, record.Global); // untouched
             return ok;
         }},
        {"money cut short",
         [](oxStreamIO& s) {
             // The version 8 chunk ends after its first value, which is AvgCashFlowThisTurn. That
             // value could be read, but must not reach the record when the rest is absent.
             cbSerializeTag tag(s, 8);
             f64 one = 1.0;
             s.Serialize(&one, 8, 1);
         },
         [](oxStreamIO& s) {
             scHistoMoney money;
             const bool ok = money.Serialize(s);
             EXPECT_EQ(0.0, money.AvgCashFlowThisTurn);
             return ok;
         }},
        {"newer citizen chunk",
         [](oxStreamIO& s) {
             // Version 11 is one above the newest citizen layout, so its content cannot be
             // interpreted and the read has to refuse it.
             cbSerializeTag tag(s, 11);
             u32 word = 5;
             s.SerializeU32(word);
         },
         [](oxStreamIO& s) {
             scHistoCitizen citizen;
             return citizen.Serialize(s);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        tfRecordingLog log;
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        c.write(out);
        // The marker stands directly behind the chunk, whose tag closed when the write function
        // returned. Reading it back shows that a failed read still skips to the end of the chunk.
        u32 marker = 0xABCDu;
        out.SerializeU32(marker);
        auto in = ReaderOf(out);
        EXPECT_FALSE(c.read(*in));
        u32 after = 0;
        in->SerializeU32(after);
        EXPECT_EQ(marker, after);
        EXPECT_LE(1u, log.Count(oxLogType_ERROR));
    }
}

namespace
{
class CityHistoryWriter : public ::testing::Test
{};
} // namespace

// The writer remembers the last value of each name. Values are compared without regard to case, so
// "HIGH" after "high" sends nothing, while names are case sensitive, so "a" and "A" are separate
// entries.
TEST_F(CityHistoryWriter, SendsAValueOnlyWhenItChanged)
{
    const struct
    {
        const char* name;
        std::function<void(scHistoTextWriter&)> run;
        const char* text;
    } cases[] = {
        {"repeated",
         [](scHistoTextWriter& w) {
             w.Put("a", "1");
             w.Put("a", "1");
         },
         "a;1;"},
        {"case only",
         [](scHistoTextWriter& w) {
             w.Put("a", "high");
             w.Put("a", "HIGH");
         },
         "a;high;"},
        {"changed",
         [](scHistoTextWriter& w) {
             w.Put("a", "1");
             w.Put("a", "2");
         },
         "a;1;a;2;"},
        {"names keep case",
         [](scHistoTextWriter& w) {
             w.Put("a", "1");
             w.Put("A", "1");
         },
         "a;1;A;1;"},
        {"after ClearText",
         [](scHistoTextWriter& w) {
             w.Put("a", "1");
             w.PutInt("b", 2);
             // ClearText empties the text but keeps the remembered values, so putting the same
             // ones again yields nothing.
             w.ClearText();
             w.Put("a", "1");
             w.PutInt("b", 2);
         },
         ""},
        {"after Reset",
         [](scHistoTextWriter& w) {
             w.Put("a", "1");
             w.PutInt("b", 2);
             // Reset forgets the remembered values as well, so both entries are sent in full
             // again.
             w.Reset();
             w.Put("a", "1");
             w.PutInt("b", 2);
         },
         "a;1;b;2;"},
        {"formats",
         [](scHistoTextWriter& w) {
             w.PutDouble("d", 2.5);
             w.PutInt("i", -3);
             w.PutFloat("f", 1.25f);
             w.Put("name", "");
         },
         "d;2.50;i;-3;f;1.25;name;;"},
        {"empty again",
         [](scHistoTextWriter& w) {
             // A name with no value yet differs from one whose value is empty: the first empty
             // value is sent, the second is a repeat.
             w.Put("e", "");
             w.Put("e", "");
         },
         "e;;"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        scHistoTextWriter writer;
        c.run(writer);
        oxString text;
        writer.GetText(text);
        EXPECT_STREQ(c.text, text.c_str());
    }
}

// Blocks are counted when they end, not when they start: two starts and one end give depth 1 and
// count 1.
TEST_F(CityHistoryWriter, CountsItsBlocks)
{
    scHistoTextWriter writer;
    writer.Start();
    writer.Start();
    writer.End();
    EXPECT_EQ(1u, writer.GetDepth());
    EXPECT_EQ(1u, writer.GetBlockCount());
    writer.End();
    // With no block open, a further End leaves the depth at 0 and does not wrap it round, but it
    // still raises the count, here from 2 to 3.
    writer.End();
    EXPECT_EQ(0u, writer.GetDepth());
    EXPECT_EQ(3u, writer.GetBlockCount());
    writer.Reset();
    EXPECT_EQ(0u, writer.GetBlockCount());
}
