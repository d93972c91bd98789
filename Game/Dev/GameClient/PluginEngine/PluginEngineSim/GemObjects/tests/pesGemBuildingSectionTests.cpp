/*
 * Exercises the tourism building section from its XML design to its Lua tables, its property tree
 * and its binary chunk. Most tests build a design as XML text, have the fixture parse it into a
 * section, and then look at the upgrade records inside. Lua checks turn one upgrade into a table
 * on the fixture's shared Lua stack and read keys back by absolute stack index, so what a test
 * leaves on that stack matters to the steps after it. The last test writes the section out,
 * compares the bytes with golden files and loads them again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cbSave.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "pesGemObjectsWorld.h"

namespace
{
// Adds helpers to the base fixture for parsing a design and for reading an upgrade's Lua table.
// HasKey and IntegerAt pop what they push, while LuaOf leaves its table behind on purpose, so its
// caller owns that stack slot.
class GemBuildingSection : public pesGemSkiTest
{
protected:
    std::unique_ptr<pesPsGemTourismBuilding> Read(const std::string& inner)
    {
        // Callers pass just the inside of the root element; the wrapper is added here.
        auto section = SectionFrom<pesPsGemTourismBuilding>(*m_pBuildings,
                                                            "<GemTourismBuilding>" + inner + "</GemTourismBuilding>");
        // A non-fatal check, because GoogleTest's ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_NE(nullptr, section);
        return section;
    }
    static std::string Upgrade1(const std::string& inner)
    {
        return "<Upgrades><Upgrade1>" + inner + "</Upgrade1></Upgrades>";
    }

    // The upgrade's Lua table, left on the stack.
    s32 LuaOf(const gtbPsUpgrade& upgrade)
    {
        // The new table sits on top, which is why -1 names it in the call below. The index
        // returned is taken from the top of the stack afterwards, so it is the table's own index
        // only if GetLuaInfo leaves the stack as high as it found it. Being absolute, it stays
        // valid while more values are pushed above.
        lua_newtable(m_pLua);
        EXPECT_TRUE(upgrade.GetLuaInfo(m_pLua, -1));
        return lua_gettop(m_pLua);
    }
    // Lua does not tell a missing key from one set to nil, so both give false. A key holding 0 or
    // false still counts as present.
    bool HasKey(s32 table, const char* key)
    {
        lua_getfield(m_pLua, table, key);
        const bool has = !lua_isnil(m_pLua, -1);
        lua_pop(m_pLua, 1);
        return has;
    }
    // lua_tointeger gives 0 for a missing or non-numeric value, so an expected 0 would not prove
    // that the key exists. Use HasKey for that.
    lua_Integer IntegerAt(s32 table, const char* key)
    {
        lua_getfield(m_pLua, table, key);
        const lua_Integer value = lua_tointeger(m_pLua, -1);
        lua_pop(m_pLua, 1);
        return value;
    }
};

// The full design of a hotel with one upgrade set in every record.
const char* const kHotelDesign = "<Name>SnowLodge</Name><Upgrades><Upgrade1>"
                                 "<Base><Category>HOTEL</Category><StepCost>12</StepCost><OpenCost>300</OpenCost>"
                                 "<CloseCost>40</CloseCost><NoiseMinimum>3</NoiseMinimum><IsHotel>1</IsHotel></Base>"
                                 "<Hotel><SleepQuality>7</SleepQuality></Hotel>"
                                 "<Consommation><Resource1><Type>CITYTOKEN</Type><Name>electricity</Name>"
                                 "<Quantity>5</Quantity></Resource1><Resource2><Type>GEMSKIRESOURCE</Type>"
                                 "<Name>worker2</Name><Quantity>3</Quantity></Resource2></Consommation>"
                                 "<Production><Resource1><Type>CITYTOKEN</Type><Name>waste</Name>"
                                 "<Quantity>2</Quantity></Resource1></Production>"
                                 "</Upgrade1><Upgrade4><Base><Category>HOTEL</Category><StepCost>30</StepCost></Base>"
                                 "</Upgrade4></Upgrades>";
} // namespace

// Both the stored text and the id are checked, since rejected input replaces the text as well:
// "hotel" differs from "HOTEL" only in case, yet is stored as "UNKNOWN".
TEST_F(GemBuildingSection, CategoriesAreKnownOnlyByTheirExactText)
{
    const struct
    {
        const char* m_szText;
        const char* m_szStored;
        gtbCategoryId m_eId;
    } rows[] = {
        {"TRADE", "TRADE", gtbCategoryId_TRADE},          {"HOTEL", "HOTEL", gtbCategoryId_HOTEL},
        {"LEISURE", "LEISURE", gtbCategoryId_LEISURE},    {"DOMAIN", "DOMAIN", gtbCategoryId_DOMAIN},
        {"SERVICES", "SERVICES", gtbCategoryId_SERVICES}, {"hotel", "UNKNOWN", gtbCategoryId_UNKNOWN},
        {"SPA", "UNKNOWN", gtbCategoryId_UNKNOWN},
    };
    for (const auto& row : rows)
    {
        auto section = Read(Upgrade1(std::string("<Base><Category>") + row.m_szText + "</Category></Base>"));
        // The reference points into the section, which has to stay alive until the row's checks
        // are done.
        const gtbPsBase& base = section->GetUpgrades()[0].m_Base;
        EXPECT_STREQ(row.m_szStored, base.GetCategory().c_str()) << row.m_szText;
        EXPECT_EQ(row.m_eId, base.GetCategoryId()) << row.m_szText;
    }
    // Unset, the category is "UNKNOWN".
    EXPECT_STREQ("UNKNOWN", gtbPsBase().GetCategory().c_str());
}

// A recognised type keeps the spelling it came with, so "citytoken" is stored in lower case but
// gets the CITYTOKEN id. Names must match whole and in case: "wastetreatment" is not taken for
// "waste", and "Security" becomes "unknown". The fallback text differs too, "UNKNOWN" for a type
// and "unknown" for a name.
TEST_F(GemBuildingSection, ResourceTypesIgnoreCaseAndNamesDoNot)
{
    const struct
    {
        const char* m_szType;
        const char* m_szName;
        const char* m_szStoredType;
        gtbResourceTypeId m_eType;
        const char* m_szStoredName;
        gtbResourceNameId m_eName;
    } rows[] = {
        {"citytoken", "waste", "citytoken", gtbResourceTypeId_CITYTOKEN, "waste", gtbResourceNameId_waste},
        {"GemSkiResource", "worker4", "GemSkiResource", gtbResourceTypeId_GEMSKIRESOURCE, "worker4",
         gtbResourceNameId_worker4},
        {"CITYTOKEN", "wastetreatment", "CITYTOKEN", gtbResourceTypeId_CITYTOKEN, "unknown", gtbResourceNameId_unknown},
        {"TOKEN", "health", "UNKNOWN", gtbResourceTypeId_UNKNOWN, "health", gtbResourceNameId_health},
        {"CITYTOKEN", "Security", "CITYTOKEN", gtbResourceTypeId_CITYTOKEN, "unknown", gtbResourceNameId_unknown},
    };
    for (const auto& row : rows)
    {
        auto section = Read(Upgrade1(std::string("<Consommation><Resource1><Type>") + row.m_szType + "</Type><Name>" +
                                     row.m_szName + "</Name></Resource1></Consommation>"));
        // Not const, unlike the resource entry below, because the consumption count is asked of
        // this same object.
        gtbPsUpgrade& upgrade = section->GetUpgrades()[0];
        const gtbPsResource& entry = upgrade.m_vConsumption[0];
        EXPECT_STREQ(row.m_szStoredType, entry.GetType().c_str()) << row.m_szType;
        EXPECT_EQ(row.m_eType, entry.GetTypeId()) << row.m_szType;
        EXPECT_STREQ(row.m_szStoredName, entry.GetName().c_str()) << row.m_szName;
        EXPECT_EQ(row.m_eName, entry.GetNameId()) << row.m_szName;
        // An entry of unknown type counts as empty; an unknown name alone does not.
        EXPECT_EQ(row.m_eType == gtbResourceTypeId_UNKNOWN ? 0 : 1, upgrade.GetConsumptionCount()) << row.m_szType;
    }
}

// Consumption fills slots 1 and 3, so the count stops at 1 while the Lua list holds two entries,
// renumbered 1 and 2. Production fills slot 2 alone, which gives a count of 0 and a list of length
// 1.
TEST_F(GemBuildingSection, CountsStopAtTheFirstGapWhileLuaListsSkipIt)
{
    auto section = Read(Upgrade1("<Consommation><Resource1><Type>CITYTOKEN</Type><Name>electricity</Name>"
                                 "<Quantity>4</Quantity></Resource1><Resource3><Type>CITYTOKEN</Type>"
                                 "<Name>waste</Name><Quantity>9</Quantity></Resource3></Consommation>"
                                 "<Production><Resource2><Type>CITYTOKEN</Type><Name>waste</Name></Resource2>"
                                 "</Production>"));
    gtbPsUpgrade& upgrade = section->GetUpgrades()[0];
    EXPECT_EQ(1, upgrade.GetConsumptionCount());
    EXPECT_EQ(0, upgrade.GetProductionCount());
    // The counts are kept once computed.
    upgrade.m_vConsumption[1].SetType(oxString("CITYTOKEN"));
    // With slot 2 now typed, slots 1 to 3 are all filled and a fresh count would be 3. Getting 1
    // shows that the earlier result is reused.
    EXPECT_EQ(1, upgrade.GetConsumptionCount());
    // Makes slot 2 empty again so that the Lua list below still has a gap to skip.
    upgrade.m_vConsumption[1].SetType(oxString("none"));

    const s32 table = LuaOf(upgrade);
    lua_getfield(m_pLua, table, "ResConsommation");
    const s32 list = lua_gettop(m_pLua);
    ASSERT_TRUE(lua_istable(m_pLua, list));
    EXPECT_EQ(2u, (u32)lua_objlen(m_pLua, list));
    const struct
    {
        s32 m_iIndex;
        const char* m_szName;
        lua_Integer m_iQuantity;
    } rows[] = {{1, "electricity", 4}, {2, "waste", 9}};
    for (const auto& row : rows)
    {
        lua_rawgeti(m_pLua, list, row.m_iIndex);
        const s32 entry = lua_gettop(m_pLua);
        lua_getfield(m_pLua, entry, "Name");
        EXPECT_STREQ(row.m_szName, lua_tostring(m_pLua, -1));
        lua_getfield(m_pLua, entry, "Type");
        EXPECT_STREQ("CITYTOKEN", lua_tostring(m_pLua, -1));
        // The Name and Type strings still lie above the entry, so it has to be addressed by its
        // absolute index.
        EXPECT_EQ(row.m_iQuantity, IntegerAt(entry, "Quantity"));
        // Drops the entry and both strings at once, leaving the list on top for the next row.
        lua_settop(m_pLua, list);
    }
    lua_getfield(m_pLua, table, "ResProduction");
    EXPECT_EQ(1u, (u32)lua_objlen(m_pLua, -1));
}

// Each row supplies the same activity and hotel values and varies just the flags, so a missing key
// can only be due to its flag. The two flags act independently, as the last row shows with both
// set.
TEST_F(GemBuildingSection, ActivityAndHotelKeysFollowTheirFlags)
{
    const char* const activityKeys[] = {"NoisePerTourist", "PriceForTourist", "TouristCapacity"};
    const struct
    {
        const char* m_szFlags;
        bool m_bActivity;
        bool m_bHotel;
    } rows[] = {
        {"", false, false},
        {"<IsActivity>1</IsActivity>", true, false},
        {"<IsHotel>1</IsHotel>", false, true},
        {"<IsActivity>1</IsActivity><IsHotel>1</IsHotel>", true, true},
    };
    for (const auto& row : rows)
    {
        // LuaOf leaves a table behind on each pass; clearing the stack keeps the rows from piling
        // up.
        lua_settop(m_pLua, 0);
        auto section =
            Read(Upgrade1(std::string("<Base><Category>LEISURE</Category>") + row.m_szFlags +
                          "</Base><Activity><NoisePerTourist>-2.75</NoisePerTourist>"
                          "<PriceForTourist>15</PriceForTourist><TouristCapacityPerStep>6"
                          "</TouristCapacityPerStep></Activity><Hotel><SleepQuality>4</SleepQuality></Hotel>"));
        const s32 table = LuaOf(section->GetUpgrades()[0]);
        for (const char* key : activityKeys)
            EXPECT_EQ(row.m_bActivity, HasKey(table, key)) << key << row.m_szFlags;
        EXPECT_EQ(row.m_bHotel, HasKey(table, "SleepQuality")) << row.m_szFlags;
        // The base keys are always there; the category goes as its id.
        EXPECT_EQ(gtbCategoryId_LEISURE, IntegerAt(table, "Category"));
        for (const char* key : {"IsTourismOffice", "IsUtility", "StepCost", "NoiseMinimum", "OpenCost", "CloseCost"})
            EXPECT_TRUE(HasKey(table, key)) << key;
        if (row.m_bActivity)
        {
            // Read as a number instead of through IntegerAt, whose integer conversion could hide a
            // leftover fraction. Rounding down would turn -2.75 into -3, so -2 pins the direction.
            lua_getfield(m_pLua, table, "NoisePerTourist");
            EXPECT_EQ(-2.0, lua_tonumber(m_pLua, -1)); // truncated toward zero
            lua_pop(m_pLua, 1);
            // The value set in the XML as TouristCapacityPerStep appears in Lua under the shorter
            // key TouristCapacity.
            EXPECT_EQ(6, IntegerAt(table, "TouristCapacity"));
        }
    }
}

// The name is derived from the key of a view section in the same prototype, with the leading "#"
// dropped: "#SkiSchool" gives "SkiSchool".
TEST_F(GemBuildingSection, TheNameComesOnceFromTheViewKey)
{
    ceEntityPrototype prototype;
    auto* view = new pesTestViewSection();
    view->m_NameKey = "#SkiSchool";
    prototype.AddSection(view);
    auto section = Read(Upgrade1("<Base><Category>LEISURE</Category></Base>"));
    // The unique_ptr gives up ownership before the prototype receives the section; the raw pointer
    // remains for the checks.
    pesPsGemTourismBuilding* raw = section.release();
    prototype.AddSection(raw);
    // This first call has to come before the key changes, because it is the one that settles the
    // name.
    EXPECT_STREQ("SkiSchool", raw->GetName().c_str());
    view->m_NameKey = "#Other";
    EXPECT_STREQ("SkiSchool", raw->GetName().c_str());

    // A stored name wins; without a key or prototype the name stays empty.
    auto named = Read("<Name>Igloo</Name>");
    EXPECT_STREQ("Igloo", named->GetName().c_str());
    auto orphan = Read("");
    EXPECT_STREQ("", orphan->GetName().c_str());
}

// Property paths count from 1 and ignore case, while the vectors count from 0. The rows probe both
// sides of each limit: Upgrade4 exists but Upgrade0 and Upgrade5 do not, and resources end at 20
// for consumption and 10 for production, matching the vector sizes.
TEST_F(GemBuildingSection, ASectionHasFourUpgradesOfReadOnlyLeaves)
{
    pesPsGemTourismBuilding section;
    EXPECT_EQ(4u, (u32)section.GetUpgrades().size());
    for (const gtbPsUpgrade& upgrade : section.GetUpgrades())
    {
        EXPECT_EQ(20u, (u32)upgrade.m_vConsumption.size());
        EXPECT_EQ(10u, (u32)upgrade.m_vProduction.size());
    }
    const struct
    {
        const char* m_szPath;
        bool m_bExists;
    } rows[] = {
        {"Upgrades/Upgrade1/Base/Category", true},
        {"Upgrades/Upgrade2/Activity/TouristCapacityPerStep", true},
        {"Upgrades/Upgrade3/Hotel/SleepQuality", true},
        {"Upgrades/Upgrade4/Consommation/Resource20/Quantity", true},
        {"upgrades/upgrade1/production/resource1/name", true},
        {"Upgrades/Upgrade1/Production/Resource10/Type", true},
        {"Name", true},
        {"Upgrades/Upgrade5/Base/Category", false},
        {"Upgrades/Upgrade1/Consommation/Resource21/Quantity", false},
        {"Upgrades/Upgrade1/Production/Resource11/Type", false},
        {"Upgrades/Upgrade0/Base/StepCost", false},
    };
    for (const auto& row : rows)
    {
        mpBaseVariable* variable = section.GetProperty(row.m_szPath);
        EXPECT_EQ(row.m_bExists, variable != nullptr) << row.m_szPath;
        if (variable)
        {
            EXPECT_TRUE(variable->HasFlag(mpEFlag_READONLY)) << row.m_szPath;
            oxString before, after;
            ASSERT_TRUE(variable->ToString(before));
            // "7" is valid both as text and as a number, so an unchanged value can't be put down
            // to input that failed to parse. The call's result is ignored; the comparison of the
            // text before and after decides.
            variable->FromString(oxString("7"));
            ASSERT_TRUE(variable->ToString(after));
            EXPECT_STREQ(before.c_str(), after.c_str()) << row.m_szPath;
        }
    }
}

// Saving, loading and saving again must give identical bytes, and the golden file ties them to a
// fixed layout. A change to what is written, or to its order, shows up here.
TEST_F(GemBuildingSection, TheChunkRoundTripsByteForByteAndVersion0HoldsNothing)
{
    auto section = Read(kHotelDesign);
    // The design fills Upgrade1 and Upgrade4 and leaves the two between unset, so indices 0 and 3
    // also show that records keep their positions. These checks are fatal so that a failed parse
    // is not mistaken for a changed format.
    ASSERT_EQ(12u, section->GetUpgrades()[0].m_Base.m_uStepCost);
    ASSERT_EQ(30u, section->GetUpgrades()[3].m_Base.m_uStepCost);
    auto out = NewWriter();
    ASSERT_TRUE(section->Serialize(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    tfExpectGolden(Golden("gem_building_section_v1.bin"), bytes);

    pesPsGemTourismBuilding loaded;
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(loaded.Serialize(*in));
    // The reader must end exactly at the end of the data; stopping short would mean that something
    // written was not read back.
    EXPECT_EQ(in->GetSize(), in->Tell());
    const gtbPsUpgrade& first = loaded.GetUpgrades()[0];
    EXPECT_STREQ("HOTEL", first.m_Base.GetCategory().c_str());
    EXPECT_EQ(gtbCategoryId_HOTEL, first.m_Base.GetCategoryId());
    EXPECT_EQ(7u, first.m_Hotel.m_uSleepQuality);
    EXPECT_EQ(gtbResourceNameId_worker2, first.m_vConsumption[1].GetNameId());
    EXPECT_EQ(2u, first.m_vProduction[0].m_uQuantity);
    EXPECT_EQ(30u, loaded.GetUpgrades()[3].m_Base.m_uStepCost);
    EXPECT_STREQ("SnowLodge", loaded.GetName().c_str());
    // Catches a field that is written but not restored, even if none of the checks above looks at
    // it.
    auto again = NewWriter();
    ASSERT_TRUE(loaded.Serialize(*again));
    EXPECT_EQ(bytes, BytesOf(*again));

    // A chunk of version 0 is accepted without data and leaves the defaults.
    auto old = NewWriter();
    {
        // The inner braces end the tag's lifetime before the bytes are collected. Nothing is
        // written inside it, so the chunk carries a version and no fields.
        cbSerializeTag tag(*old, 0);
    }
    const std::vector<u8> empty = BytesOf(*old);
    tfExpectGolden(Golden("gem_building_section_v0.bin"), empty);
    pesPsGemTourismBuilding fresh;
    auto oldIn = ReaderOf(empty.data(), (u32)empty.size());
    EXPECT_TRUE(fresh.Serialize(*oldIn));
    EXPECT_EQ(oldIn->GetSize(), oldIn->Tell());
    EXPECT_STREQ("UNKNOWN", fresh.GetUpgrades()[0].m_Base.GetCategory().c_str());
}
