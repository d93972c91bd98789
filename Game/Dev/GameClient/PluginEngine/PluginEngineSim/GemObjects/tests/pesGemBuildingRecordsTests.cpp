/*
 * Checks the arithmetic, the Lua values and the saved form of the records a tourism building
 * keeps. For a round trip a record is filled, written by SaveBudget, compared with a golden file
 * and read by LoadBudget into a fresh record. Owners and tourists are stored as numbers taken from
 * their place in an object list, so the lists given to save and load decide which object a number
 * becomes. Chunks of version 1 are written field by field under their own tag and must load with
 * set values for what they lack.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "gtbCoRecords.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "pesGemTouristWorld.h"

namespace
{
// Both templates take any record that has Serialize(stream, cbSave*) and FixReferences, so the
// base, hotel and activity records go through them as well as the budget.
class GemBuildingRecords : public pesGemTouristTest
{
protected:
    static gtbCoBudget Budget(f32 incomes, f32 expenses, f32 salaries, f32 maintenance, f32 cash, f32 cashFlow)
    {
        gtbCoBudget budget;
        budget.m_fIncomes = incomes;
        budget.m_fExpenses = expenses;
        budget.m_fSalaries = salaries;
        budget.m_fMaintenance = maintenance;
        budget.m_fCash = cash;
        budget.m_fCashFlow = cashFlow;
        return budget;
    }
    // Lists the six amounts in the argument order of Budget and leaves out m_pOwner, so tests
    // compare the owner separately.
    static std::vector<f32> Values(const gtbCoBudget& b)
    {
        return {b.m_fIncomes, b.m_fExpenses, b.m_fSalaries, b.m_fMaintenance, b.m_fCash, b.m_fCashFlow};
    }
    // The objects are numbered before the record is written, because its pointers go into the
    // chunk as those numbers. They count from 1 in list order: with {owner, first, second} the
    // owner is 1 and second is 3.
    template <class Record>
    std::vector<u8> SaveBudget(Record& budget, const std::vector<std::pair<const void*, u32>>& objects)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        Number(save, objects, false);
        save.SetStream(out);
        EXPECT_TRUE(budget.Serialize(*out, &save));
        return BytesOf(*out);
    }
    // Returns true when Serialize succeeds and the reader stands exactly at the end, so a chunk
    // with bytes left over counts as a failure. The objects list need not be the one used to save:
    // a different order or object makes the same number resolve to something else, which the owner
    // and tourist checks use.
    template <class Record>
    bool LoadBudget(const std::vector<u8>& bytes, Record& budget,
                    const std::vector<std::pair<const void*, u32>>& objects)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        Number(load, objects, true);
        load.SetStream(in);
        const bool ok = budget.Serialize(*in, &load);
        // Pointers are resolved once the reading is done, and FixReferences comes after that, when
        // the record can be given real objects in place of numbers. A reference to an object of
        // the wrong kind is gone by the time this returns.
        load.ResolvePointers(true);
        budget.FixReferences();
        return ok && in->Tell() == in->GetSize();
    }
};
} // namespace

TEST_F(GemBuildingRecords, BudgetOperationsKeepTheOwner)
{
    pesCoGemTourismBuilding* owner = NewBuilding();
    gtbCoBudget total = Budget(1, 2, 3, 4, 5, 6);
    total.m_pOwner = owner;
    total.Add(Budget(10, 20, 30, 40, 50, 60));
    EXPECT_EQ((std::vector<f32>{11, 22, 33, 44, 55, 66}), Values(total));
    // Declared first and assigned after, so this tests the assignment operator and not the copy
    // constructor. The amounts come over, but the copy does not take the owner.
    gtbCoBudget copy;
    copy = total;
    EXPECT_EQ(Values(total), Values(copy));
    EXPECT_EQ(nullptr, copy.m_pOwner);
    // Both cash values are replaced, not added to: 55 and 66 become 11 - 22 = -11. Salaries and
    // maintenance are not subtracted on top of the expenses.
    total.UpdateCash();
    EXPECT_EQ(-11.0f, total.m_fCash);
    EXPECT_EQ(-11.0f, total.m_fCashFlow);
    total.Reset();
    EXPECT_EQ((std::vector<f32>{0, 0, 0, 0, 0, 0}), Values(total));
    EXPECT_EQ(owner, total.m_pOwner);
}

TEST_F(GemBuildingRecords, BudgetLuaValuesAreTruncatedIntegers)
{
    // The amounts are chosen for the edges of the conversion: -3.7 must become -3 (towards zero,
    // not down to -4), and 1e20 and -1e20 must stop at the ends of the 32-bit range. Profits is no
    // stored amount: 10.9 - 3.2 = 7.7 gives 7.
    gtbCoBudget budget = Budget(10.9f, 3.2f, -3.7f, 1e20f, -1e20f, 0.5f);
    lua_newtable(m_pLua);
    const s32 table = lua_gettop(m_pLua);
    budget.GetLuaInfo(m_pLua, table);
    const struct
    {
        const char* m_szKey;
        lua_Integer m_iValue;
    } rows[] = {
        {"Incomes", 10},           {"Expenses", 3}, {"Profits", 7}, {"Salaries", -3}, {"Maintenance", 2147483647},
        {"Cash", -2147483647 - 1}, {"CashFlow", 0}};
    for (const auto& row : rows)
    {
        lua_getfield(m_pLua, table, row.m_szKey);
        EXPECT_EQ(LUA_TNUMBER, lua_type(m_pLua, -1)) << row.m_szKey;
        EXPECT_EQ(row.m_iValue, lua_tointeger(m_pLua, -1)) << row.m_szKey;
        lua_pop(m_pLua, 1);
    }
    // The four stored amounts are read-only properties; the cash values are not listed.
    for (const char* path : {"Incomes", "Expenses", "Salaries", "Maintenance"})
    {
        mpProperty* node = budget.GetProperty(path);
        ASSERT_NE(nullptr, node) << path;
        ASSERT_NE(nullptr, node->GetVariable(&budget)) << path;
        EXPECT_TRUE(node->GetVariable(&budget)->HasFlag(mpEFlag_READONLY)) << path;
    }
    EXPECT_EQ(nullptr, budget.GetProperty("Cash"));
}

TEST_F(GemBuildingRecords, BudgetChunksRoundTripAndVersion1LacksTheCash)
{
    pesCoGemTourismBuilding* owner = NewBuilding();
    // A component of another class, used below to stand where the chunk expects a building.
    pesCoGemTourist* stranger = NewTourist();
    gtbCoBudget budget = Budget(100.5f, 40, 25, 15, 60.5f, 60.5f);
    budget.m_pOwner = owner;
    const std::vector<std::pair<const void*, u32>> objects = {{owner, ceSaveTag::E_COMPONENT}};
    const std::vector<u8> bytes = SaveBudget(budget, objects);
    tfExpectGolden(Golden("gem_building_budget_v2.bin"), bytes);
    gtbCoBudget loaded;
    ASSERT_TRUE(LoadBudget(bytes, loaded, objects));
    EXPECT_EQ(Values(budget), Values(loaded));
    EXPECT_EQ(owner, loaded.m_pOwner);
    EXPECT_EQ(bytes, SaveBudget(loaded, objects));

    // Version 1: owner and the four amounts.
    auto out = NewWriter();
    {
        // The inner block ends the tag's life before BytesOf takes the bytes, so the chunk is
        // closed by then.
        cbSerializeTag tag(*out, 1);
        u32 id = 1;
        out->SerializeU32(id);
        for (f32 value : {7.0f, 3.0f, 2.0f, 1.0f})
            out->SerializeF32(value);
    }
    const std::vector<u8> old = BytesOf(*out);
    tfExpectGolden(Golden("gem_building_budget_v1.bin"), old);
    // The same bytes are loaded twice. Number 1 is the building in the first row and a tourist in
    // the second, where the load still succeeds but the owner ends up null.
    const struct
    {
        const void* m_pObject;
        pesCoGemTourismBuilding* m_pOwner;
    } rows[] = {{owner, owner}, {stranger, nullptr}};
    for (const auto& row : rows)
    {
        // Cash and cash flow start at 9 so that the test can tell a reset from an untouched field:
        // a version 1 chunk must set both to 0.
        gtbCoBudget early = Budget(0, 0, 0, 0, 9, 9);
        ASSERT_TRUE(LoadBudget(old, early, {{row.m_pObject, ceSaveTag::E_COMPONENT}}));
        EXPECT_EQ((std::vector<f32>{7, 3, 2, 1, 0, 0}), Values(early));
        EXPECT_EQ(row.m_pOwner, early.m_pOwner);
    }
}

TEST_F(GemBuildingRecords, MessageChunksPutTheOKByteFirst)
{
    gtbMessage message;
    message.m_LocKey = oxFixedString("#Comment_Good");
    message.m_iHour = 6;
    message.m_iLifeTime = 3;
    message.m_bIsOK = true;
    auto out = NewWriter();
    ASSERT_TRUE(message.Serialize(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    // Writing and reading would agree on any order of fields, so the round trip below cannot prove
    // where the OK byte lies. The golden bytes fix it.
    tfExpectGolden(Golden("gem_building_message_v2.bin"), bytes);
    gtbMessage loaded;
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    ASSERT_TRUE(loaded.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_STREQ("#Comment_Good", loaded.m_LocKey.c_str());
    EXPECT_EQ(6, loaded.m_iHour);
    EXPECT_EQ(3, loaded.m_iLifeTime);
    EXPECT_TRUE(loaded.m_bIsOK);
    auto again = NewWriter();
    ASSERT_TRUE(loaded.Serialize(*again));
    EXPECT_EQ(bytes, BytesOf(*again));

    // Version 1 holds no OK byte: the comment keeps its initial, not positive, kind.
    auto oldOut = NewWriter();
    {
        cbSerializeTag tag(*oldOut, 1);
        oxFixedString key("#Comment_Bad");
        key.Serialize(*oldOut);
        s32 hour = 2, life = 1;
        oldOut->SerializeS32(hour);
        oldOut->SerializeS32(life);
    }
    const std::vector<u8> old = BytesOf(*oldOut);
    tfExpectGolden(Golden("gem_building_message_v1.bin"), old);
    gtbMessage early;
    auto oldIn = ReaderOf(old.data(), (u32)old.size());
    ASSERT_TRUE(early.Serialize(*oldIn));
    EXPECT_EQ(oldIn->GetSize(), oldIn->Tell());
    EXPECT_STREQ("#Comment_Bad", early.m_LocKey.c_str());
    EXPECT_EQ(2, early.m_iHour);
    EXPECT_EQ(1, early.m_iLifeTime);
    EXPECT_FALSE(early.m_bIsOK);
}

TEST_F(GemBuildingRecords, BaseAndHotelChunksRoundTrip)
{
    pesCoGemTourismBuilding* owner = NewBuilding();
    const std::vector<std::pair<const void*, u32>> objects = {{owner, ceSaveTag::E_COMPONENT}};
    gtbCoBase base;
    EXPECT_EQ(9u, (u32)base.m_vFlags.size());
    base.m_pOwner = owner;
    // The values set here differ from those of a fresh record, so a load that skipped them would
    // be noticed. m_bOpen is left as it is and must come back true.
    base.m_vFlags[3] = 0;
    base.m_iResourceProblem = 2;
    base.m_bActive = false;
    const std::vector<u8> baseBytes = SaveBudget(base, objects);
    tfExpectGolden(Golden("gem_building_base_v1.bin"), baseBytes);
    gtbCoBase loadedBase;
    ASSERT_TRUE(LoadBudget(baseBytes, loadedBase, objects));
    EXPECT_EQ(base.m_vFlags, loadedBase.m_vFlags);
    EXPECT_EQ(2, loadedBase.m_iResourceProblem);
    EXPECT_TRUE(loadedBase.m_bOpen);
    EXPECT_FALSE(loadedBase.m_bActive);
    EXPECT_EQ(owner, loadedBase.m_pOwner);
    EXPECT_EQ(baseBytes, SaveBudget(loadedBase, objects));
    // A flag count past the chunk is refused.
    std::vector<u8> damaged = baseBytes;
    // The flag count 9 as a little-endian u32. Setting its third byte to 0x10 makes it 0x00100009
    // = 1048585, far more flags than the chunk has bytes for. The load must fail with one logged
    // error.
    const u8 nine[] = {9, 0, 0, 0};
    auto at = std::search(damaged.begin(), damaged.end(), std::begin(nine), std::end(nine));
    ASSERT_NE(damaged.end(), at);
    at[2] = 0x10;
    m_Log.Clear();
    gtbCoBase refused;
    EXPECT_FALSE(LoadBudget(damaged, refused, objects));
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "PluginEngineSim"));

    gtbCoHotel hotel;
    hotel.m_pOwner = owner;
    hotel.m_uSleepQuality = 6;
    const std::vector<u8> hotelBytes = SaveBudget(hotel, objects);
    tfExpectGolden(Golden("gem_building_hotel_v1.bin"), hotelBytes);
    gtbCoHotel loadedHotel;
    ASSERT_TRUE(LoadBudget(hotelBytes, loadedHotel, objects));
    EXPECT_EQ(6u, loadedHotel.m_uSleepQuality);
    EXPECT_EQ(owner, loadedHotel.m_pOwner);
    EXPECT_EQ(hotelBytes, SaveBudget(loadedHotel, objects));
}

TEST_F(GemBuildingRecords, ActivityChunksKeepFiveCommentsAndOnlyTourists)
{
    pesCoGemTourismBuilding* owner = NewBuilding();
    pesCoGemTourist* first = NewTourist();
    pesCoGemTourist* second = NewTourist();
    // The order gives the owner number 1, first number 2 and second number 3. The crossed load
    // below swaps the first two.
    const std::vector<std::pair<const void*, u32>> objects = {
        {owner, ceSaveTag::E_COMPONENT}, {first, ceSaveTag::E_COMPONENT}, {second, ceSaveTag::E_COMPONENT}};
    gtbCoActivity activity;
    activity.m_pOwner = owner;
    activity.m_vpTourists = {first, second};
    activity.m_vpRanked = {second, first};
    for (s32 i = 0; i < 7; ++i)
    {
        gtbMessage comment;
        comment.m_LocKey = oxFixedString(("#C" + std::to_string(i)).c_str());
        comment.m_iHour = i;
        activity.m_vComments.push_back(comment);
    }
    activity.m_ManagerAdvise.m_LocKey = oxFixedString("#Advice");
    activity.m_fNoise = 4.5f;
    activity.m_fOccupancy = 0.5f;
    activity.m_fMaintenanceState = 80.0f;
    const std::vector<u8> bytes = SaveBudget(activity, objects);
    tfExpectGolden(Golden("gem_building_activity_v2.bin"), bytes);
    gtbCoActivity loaded;
    ASSERT_TRUE(LoadBudget(bytes, loaded, objects));
    EXPECT_EQ((oxVector<pesCoGemTourist*>{first, second}), loaded.m_vpTourists);
    EXPECT_EQ((oxVector<pesCoGemTourist*>{second, first}), loaded.m_vpRanked);
    // Seven saved, the newest five kept, oldest first.
    ASSERT_EQ(5u, (u32)loaded.m_vComments.size());
    EXPECT_STREQ("#C2", loaded.m_vComments[0].m_LocKey.c_str());
    EXPECT_STREQ("#C6", loaded.m_vComments[4].m_LocKey.c_str());
    EXPECT_STREQ("#Advice", loaded.m_ManagerAdvise.m_LocKey.c_str());
    EXPECT_EQ(80.0f, loaded.m_fMaintenanceState);
    EXPECT_EQ(owner, loaded.m_pOwner);

    // The owner named as a tourist, a tourist named as the building: both dropped.
    gtbCoActivity crossed;
    // The chunk says owner 1 and tourists 2 and 3. Here 1 is a tourist and 2 is the building, so
    // the owner becomes null, the first tourist is dropped, and 3 still resolves to second.
    ASSERT_TRUE(LoadBudget(
        bytes, crossed,
        {{first, ceSaveTag::E_COMPONENT}, {owner, ceSaveTag::E_COMPONENT}, {second, ceSaveTag::E_COMPONENT}}));
    EXPECT_EQ(nullptr, crossed.m_pOwner);
    EXPECT_EQ((oxVector<pesCoGemTourist*>{second}), crossed.m_vpTourists);

    // Version 1 has no maintenance state: the record keeps 100.
    auto out = NewWriter();
    {
        cbSerializeTag tag(*out, 1);
        // Number 1 names the owner, and the three zeros stand for empty lists.
        u32 id = 1, none = 0;
        out->SerializeU32(id);
        out->SerializeU32(none);
        out->SerializeU32(none);
        out->SerializeU32(none);
        // The advice is a chunk inside the chunk with a version of its own, so an activity of
        // version 1 can hold a message written in the current form.
        gtbMessage advice;
        EXPECT_TRUE(advice.Serialize(*out));
        f32 noise = 2.0f, occupancy = 0.25f;
        out->SerializeF32(noise);
        out->SerializeF32(occupancy);
    }
    const std::vector<u8> old = BytesOf(*out);
    tfExpectGolden(Golden("gem_building_activity_v1.bin"), old);
    gtbCoActivity early;
    ASSERT_TRUE(LoadBudget(old, early, objects));
    EXPECT_EQ(100.0f, early.m_fMaintenanceState);
    EXPECT_EQ(2.0f, early.m_fNoise);
    EXPECT_EQ(0.25f, early.m_fOccupancy);
    EXPECT_TRUE(early.m_vpTourists.empty());
}
