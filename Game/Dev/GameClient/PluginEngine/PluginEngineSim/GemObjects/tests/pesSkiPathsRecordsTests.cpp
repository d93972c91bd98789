// The tourism building records of an upgrade level as the domain scripts read
// them: text fields checked against their tables, the used resource counts,
// the script form and the property paths, and a resource record's stored form.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "gtbPsRecords.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"

namespace
{
// Every test gets a fresh Lua state. The property manager is global, so the fixture creates one
// only when none exists and destroys only the one it made.
class SkiPathsRecords : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // Remembers who created the manager. Without the flag, TearDown would also destroy an
        // instance that was there before this test, or leave its own one behind for the next.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
        {
            mpPropertyManager::Create(false);
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        }
        m_pLua = luaL_newstate();
    }
    void TearDown() override
    {
        lua_close(m_pLua);
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }

    // Type and name go through their setters, so a text outside the tables is already replaced in
    // the returned record: "CITYTOKENS" comes back as "UNKNOWN". The quantity is written straight
    // to the field and passes no check.
    static gtbPsResource Resource(const char* type, const char* name, u32 quantity)
    {
        gtbPsResource resource;
        resource.SetType(oxString(type));
        resource.SetName(oxFixedString(name));
        resource.m_uQuantity = quantity;
        return resource;
    }
    // The upgrade's script form in a new table, left on the stack.
    s32 ScriptOf(const gtbPsUpgrade& upgrade)
    {
        lua_newtable(m_pLua);
        EXPECT_TRUE(upgrade.GetLuaInfo(m_pLua, -1));
        // The index is absolute, counted from the bottom of the stack, so it stays valid while the
        // helpers below push and pop above the table. This relies on GetLuaInfo leaving the table
        // on top.
        return lua_gettop(m_pLua);
    }
    // The type of table[key].
    s32 TypeAt(s32 table, const char* key)
    {
        lua_getfield(m_pLua, table, key);
        const s32 type = lua_type(m_pLua, -1);
        lua_pop(m_pLua, 1);
        // A key that was never written gives LUA_TNIL, which is how the tests tell an absent key
        // from one holding 0 or false.
        return type;
    }
    lua_Number NumberAt(s32 table, const char* key)
    {
        lua_getfield(m_pLua, table, key);
        // lua_tonumber turns nil into 0, so a missing key reads as 0 here. Check the key with
        // TypeAt where that difference matters.
        const lua_Number value = lua_tonumber(m_pLua, -1);
        lua_pop(m_pLua, 1);
        return value;
    }
    // table[list][index][key] as text.
    std::string EntryText(s32 table, const char* list, s32 index, const char* key)
    {
        // The list itself must be a table, because lua_rawgeti needs one. An index past its end is
        // fine and gives an empty text, as does a missing key in an entry.
        lua_getfield(m_pLua, table, list);
        lua_rawgeti(m_pLua, -1, index);
        std::string text;
        if (lua_istable(m_pLua, -1))
        {
            lua_getfield(m_pLua, -1, key);
            const char* value = lua_tostring(m_pLua, -1);
            // The text is copied before the pop, since the pointer belongs to the Lua string on
            // the stack. Numbers arrive as text too: a quantity of 4 reads as "4".
            text = value ? value : "";
            lua_pop(m_pLua, 1);
        }
        // Two values are left on either branch, the entry (or nil) and the list, so the stack is
        // level again for the caller.
        lua_pop(m_pLua, 2);
        return text;
    }
    // The record's leaves written through its class property set.
    template <class Record>
    static std::vector<u8> Write(Record& record)
    {
        auto out = NewWriter();
        mpIterator iterator;
        record.GetIterator(iterator);
        EXPECT_TRUE(iterator.IsValid());
        EXPECT_TRUE(iterator.SerializeAll(*out, 3));
        return BytesOf(*out);
    }
    template <class Record>
    static bool Read(const std::vector<u8>& bytes, Record& record)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        mpIterator iterator;
        record.GetIterator(iterator);
        // Succeeds only if the whole stream was used up. A record that reads fewer bytes than were
        // written fails here, even when each field looked fine.
        return iterator.IsValid() && iterator.SerializeAll(*in, 0) && in->Tell() == in->GetSize();
    }

    lua_State* m_pLua = nullptr;
    bool m_bOwnsProperties = false;
    // Records from construction on, so it also holds what SetUp logged. The round trip test reads
    // it at its end.
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(SkiPathsRecords, TextFieldsAreCheckedAgainstTheirTables)
{
    // Categories by exact text.
    const struct
    {
        const char* m_szText;
        const char* m_szStored;
        s32 m_iCode;
    } categories[] = {
        {"TRADE", "TRADE", 5},   {"HOTEL", "HOTEL", 2},       {"LEISURE", "LEISURE", 1},
        {"DOMAIN", "DOMAIN", 3}, {"SERVICES", "SERVICES", 4}, {"SHOP", "UNKNOWN", 0},
        {"Trade", "UNKNOWN", 0}, {"", "UNKNOWN", 0},          {"UNKNOWN", "UNKNOWN", 0},
    };
    for (const auto& row : categories)
    {
        gtbPsBase base;
        // A valid category goes in first, so the rows with an unknown text prove that a rejected
        // text overwrites the old value with "UNKNOWN" instead of leaving "HOTEL" in place.
        base.SetCategory(oxFixedString("HOTEL"));
        base.SetCategory(oxFixedString(row.m_szText));
        // The comparison is case sensitive: "TRADE" is stored with code 5, while "Trade" falls to
        // "UNKNOWN" with code 0.
        EXPECT_STREQ(row.m_szStored, base.GetCategory().c_str()) << row.m_szText;
        EXPECT_EQ(row.m_iCode, (s32)base.GetCategoryId()) << row.m_szText;
    }
    // Types in any letter case, kept as written; names by exact text.
    const struct
    {
        const char* m_szType;
        const char* m_szStoredType;
        s32 m_iKind;
        const char* m_szName;
        const char* m_szStoredName;
        s32 m_iCode;
    } resources[] = {
        {"citytoken", "citytoken", 1, "waste", "waste", 2},
        {"GemSkiResource", "GemSkiResource", 2, "electricity", "electricity", 1},
        {"CITYTOKEN", "CITYTOKEN", 1, "wastetreatment", "unknown", 0},
        {"", "UNKNOWN", 0, "worker1", "worker1", 3},
        {"CITYTOKENS", "UNKNOWN", 0, "health", "health", 8},
        {"GEMSKIRESOURCE", "GEMSKIRESOURCE", 2, "Worker4", "unknown", 0},
    };
    for (const auto& row : resources)
    {
        // The two fallback texts differ in case, "UNKNOWN" for a type and "unknown" for a name.
        // Each field is checked alone: an empty type beside "worker1" loses the type but keeps the
        // name and its code 3.
        const gtbPsResource resource = Resource(row.m_szType, row.m_szName, 1);
        EXPECT_STREQ(row.m_szStoredType, resource.GetType().c_str()) << row.m_szType;
        EXPECT_EQ(row.m_iKind, (s32)resource.GetTypeId()) << row.m_szType;
        EXPECT_STREQ(row.m_szStoredName, resource.GetName().c_str()) << row.m_szName;
        EXPECT_EQ(row.m_iCode, (s32)resource.GetNameId()) << row.m_szName;
    }
    // A resource never named has code 0 and the "UNKNOWN" type.
    const gtbPsResource fresh;
    EXPECT_STREQ("UNKNOWN", fresh.GetType().c_str());
    EXPECT_EQ(gtbResourceNameId_unknown, fresh.GetNameId());
}

// Two ways of handling gaps are set against each other. The counts stop at the first empty entry
// and are computed once, while the script form skips empty entries and goes on to the end.
TEST_F(SkiPathsRecords, CountsStopAtTheFirstEmptyEntryWhileTheScriptFormListsEveryUsedOne)
{
    gtbPsUpgrade upgrade;
    upgrade.m_vConsumption[0] = Resource("CITYTOKEN", "electricity", 4);
    upgrade.m_vConsumption[1] = Resource("GEMSKIRESOURCE", "worker2", 2);
    upgrade.m_vConsumption[3] = Resource("citytoken", "waste", 9);
    upgrade.m_vProduction[1] = Resource("CITYTOKEN", "waste", 1);
    // -1 means not computed yet, which is distinct from a computed count of 0.
    EXPECT_EQ(-1, upgrade.m_iConsumptionCount);
    // A copy made before the counts are asked for keeps them unknown.
    const gtbPsUpgrade early(upgrade);
    // Entries 0 and 1 are used and entry 2 is empty, so the count is 2 although entry 3 is used as
    // well.
    EXPECT_EQ(2, upgrade.GetConsumptionCount());
    // Entry 0 is empty, so the count is 0 even though entry 1 holds waste.
    EXPECT_EQ(0, upgrade.GetProductionCount());
    // Kept once computed, and copied as they are.
    upgrade.m_vConsumption[2] = Resource("CITYTOKEN", "security", 1);
    // With entry 2 filled the first four entries are all used, yet the stored 2 is returned.
    // Entries have to be filled before the first request for the count to include them.
    EXPECT_EQ(2, upgrade.GetConsumptionCount());
    const gtbPsUpgrade late(upgrade);
    EXPECT_EQ(2, late.m_iConsumptionCount);
    EXPECT_EQ(-1, early.m_iConsumptionCount);
    EXPECT_EQ(-1, early.m_iProductionCount);
    // The copy takes all entries, also those the count does not reach.
    EXPECT_STREQ("waste", late.m_vConsumption[3].GetName().c_str());

    // The fourth entry is listed third; empty entries leave no hole.
    gtbPsUpgrade gap(early);
    // The copy comes from early, which was made before entry 2 was filled and therefore still has
    // the gap.
    const s32 table = ScriptOf(gap);
    lua_getfield(m_pLua, table, "ResConsommation");
    // Entries 0, 1 and 3 become list positions 1, 2 and 3. Without holes, lua_objlen gives a
    // reliable length.
    EXPECT_EQ(3u, (u32)lua_objlen(m_pLua, -1));
    lua_pop(m_pLua, 1);
    const struct
    {
        s32 m_iIndex;
        const char* m_szType;
        const char* m_szName;
        const char* m_szQuantity;
    } rows[] = {
        {1, "CITYTOKEN", "electricity", "4"}, {2, "GEMSKIRESOURCE", "worker2", "2"}, {3, "citytoken", "waste", "9"}};
    for (const auto& row : rows)
    {
        // The type keeps the letter case it was given, so scripts see "citytoken" in the third row
        // and "CITYTOKEN" in the first.
        EXPECT_EQ(row.m_szType, EntryText(table, "ResConsommation", row.m_iIndex, "Type")) << row.m_iIndex;
        EXPECT_EQ(row.m_szName, EntryText(table, "ResConsommation", row.m_iIndex, "Name")) << row.m_iIndex;
        EXPECT_EQ(row.m_szQuantity, EntryText(table, "ResConsommation", row.m_iIndex, "Quantity")) << row.m_iIndex;
    }
    EXPECT_EQ("", EntryText(table, "ResConsommation", 4, "Name"));
    lua_getfield(m_pLua, table, "ResProduction");
    EXPECT_EQ(1u, (u32)lua_objlen(m_pLua, -1));
    lua_pop(m_pLua, 1);
    // The list above has one entry while the count is 0, so the count must not be used as the
    // length of the script list.
    EXPECT_EQ(0, gap.GetProductionCount());
}

TEST_F(SkiPathsRecords, TheScriptFormFollowsTheKindFlags)
{
    const char* const activityKeys[] = {"NoisePerTourist", "PriceForTourist", "TouristCapacity"};
    const struct
    {
        const char* m_szCase;
        bool m_bActivity;
        bool m_bHotel;
        f32 m_fNoise;
        // The noise is written as a whole number, cut towards zero: 2.75 becomes 2, -2.75 becomes
        // -2 and not -3, and 0.5 becomes 0.
        lua_Number m_fWritten;
    } rows[] = {
        {"neither", false, false, 2.75f, 0},
        {"activity", true, false, 2.75f, 2},
        {"activity, negative noise", true, false, -2.75f, -2},
        {"hotel", false, true, 2.75f, 0},
        {"both", true, true, 0.5f, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        // Drops the table of the row before, so the stack does not grow from row to row.
        lua_settop(m_pLua, 0);
        gtbPsUpgrade upgrade;
        upgrade.m_Base.SetCategory(oxFixedString("LEISURE"));
        upgrade.m_Base.m_bIsActivity = row.m_bActivity;
        upgrade.m_Base.m_bIsHotel = row.m_bHotel;
        upgrade.m_Base.m_uStepCost = 12;
        upgrade.m_Activity.m_fNoisePerTourist = row.m_fNoise;
        upgrade.m_Activity.m_uPriceForTourist = 30;
        upgrade.m_Activity.m_uTouristCapacityPerStep = 6;
        upgrade.m_Hotel.m_uSleepQuality = 4;
        const s32 table = ScriptOf(upgrade);
        // Without the activity flag the keys are absent, not 0, although the activity fields were
        // filled above. The hotel key follows its own flag, so one upgrade can carry both groups.
        for (const char* key : activityKeys)
            EXPECT_EQ(row.m_bActivity ? LUA_TNUMBER : LUA_TNIL, TypeAt(table, key)) << key;
        EXPECT_EQ(row.m_bHotel ? LUA_TNUMBER : LUA_TNIL, TypeAt(table, "SleepQuality"));
        if (row.m_bActivity)
        {
            EXPECT_EQ(row.m_fWritten, NumberAt(table, "NoisePerTourist"));
            // The key takes its value from m_uTouristCapacityPerStep, unchanged.
            EXPECT_EQ(6, NumberAt(table, "TouristCapacity"));
        }
        // The base keys always, the category by its code.
        EXPECT_EQ(1, NumberAt(table, "Category"));
        EXPECT_EQ(12, NumberAt(table, "StepCost"));
        // The flags are written even when false. A false flag has the type LUA_TBOOLEAN, so a
        // skipped key would show up here as nil.
        for (const char* key : {"IsTourismOffice", "IsDomain", "IsActivity", "IsHotel", "IsShuttle", "IsRestaurant",
                                "IsShop", "IsLeisure", "IsUtility"})
            EXPECT_EQ(LUA_TBOOLEAN, TypeAt(table, key)) << key;
        // No resource was set in these rows, yet both lists exist as tables, so a script can walk
        // them without testing for nil.
        for (const char* key : {"ResConsommation", "ResProduction"})
            EXPECT_EQ(LUA_TTABLE, TypeAt(table, key)) << key;
    }
}

TEST_F(SkiPathsRecords, PathsReachExistingEntriesOnlyAndEveryLeafIsReadOnly)
{
    gtbPsUpgrade upgrade;
    const struct
    {
        // Entries are numbered from 1 in paths: Resource20 is the last of consumption and
        // Resource10 the last of production, while Resource0 reaches nothing. The category's code
        // has no path of its own, only its text has.
        const char* m_szPath;
        bool m_bExists;
    } rows[] = {
        {"Base/Category", true},
        {"Base/IsUtility", true},
        {"Activity/NoisePerTourist", true},
        {"Hotel/SleepQuality", true},
        {"Consommation/Resource1/Type", true},
        {"Consommation/Resource20/Quantity", true},
        {"Production/Resource10/Name", true},
        {"Consommation/Resource21/Quantity", false},
        {"Production/Resource11/Type", false},
        {"Consommation/Resource0/Type", false},
        {"Base/CategoryId", false},
    };
    for (const auto& row : rows)
    {
        mpProperty* node = upgrade.GetProperty(row.m_szPath);
        EXPECT_EQ(row.m_bExists, node != nullptr) << row.m_szPath;
        if (!node)
            continue;
        // The property describes the class. The variable is what binds it to this upgrade object,
        // and it carries the flag tested below.
        mpBaseVariable* variable = node->GetVariable(&upgrade);
        ASSERT_NE(nullptr, variable) << row.m_szPath;
        EXPECT_TRUE(variable->HasFlag(mpEFlag_READONLY)) << row.m_szPath;
    }
    // A shortened list has no property past its end.
    upgrade.m_vProduction.resize(3);
    // Resource4 was reachable while the list had its full length. Either answer is accepted after
    // the cut, no property at all or a property that yields no variable.
    mpProperty* past = upgrade.GetProperty("Production/Resource4/Quantity");
    EXPECT_TRUE(past == nullptr || past->GetVariable(&upgrade) == nullptr);
}

TEST_F(SkiPathsRecords, AResourceRecordRoundTripsByteForByte)
{
    gtbPsResource resource = Resource("GemSkiResource", "worker3", 17);
    const std::vector<u8> bytes = Write(resource);
    // Pins the byte layout itself. A reordered field would still pass the round trip below,
    // because Write and Read would change together.
    tfExpectGolden(tfGoldenPath("PluginEngineSim", "ski_paths_resource_record.bin"), bytes);
    gtbPsResource loaded;
    ASSERT_TRUE(Read(bytes, loaded));
    EXPECT_STREQ("GemSkiResource", loaded.GetType().c_str());
    EXPECT_EQ(gtbResourceTypeId_GEMSKIRESOURCE, loaded.GetTypeId());
    EXPECT_STREQ("worker3", loaded.GetName().c_str());
    EXPECT_EQ(gtbResourceNameId_worker3, loaded.GetNameId());
    EXPECT_EQ(17u, loaded.m_uQuantity);
    EXPECT_EQ(bytes, Write(loaded));
    // Texts outside the tables read back through the same checks.
    gtbPsResource odd = Resource("CITYTOKEN", "wastetreatment", 3);
    const std::vector<u8> oddBytes = Write(odd);
    // The target starts with other valid texts, so a field that the read left alone would still
    // show "health" or GEMSKIRESOURCE.
    gtbPsResource oddLoaded = Resource("GEMSKIRESOURCE", "health", 0);
    ASSERT_TRUE(Read(oddBytes, oddLoaded));
    EXPECT_STREQ("unknown", oddLoaded.GetName().c_str());
    EXPECT_EQ(gtbResourceNameId_unknown, oddLoaded.GetNameId());
    EXPECT_EQ(gtbResourceTypeId_CITYTOKEN, oddLoaded.GetTypeId());
    // An unknown name read back is not reported as an error, it just becomes "unknown".
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
