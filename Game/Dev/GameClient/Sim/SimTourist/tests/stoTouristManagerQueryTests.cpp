// The tourism manager's queries: answered by the current set, or without one
// from the manager's own fields and neutral values; the property paths.
#include <gtest/gtest.h>

#include <lauxlib.h>
#include <lua.h>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "stoTourismWorld.h"

namespace
{
// Checks what the tourism manager answers through its getters, its property paths and its Lua
// export, before and after a set becomes current. The fixture builds the shared tourism world and
// adds a property manager if there is none yet. A test that needs a set calls CurrentSkiSet before
// it creates tourists, because a component is recorded only by the set that is current at that
// moment. Values are then written on one side, manager or set, and read back on the other.
class TourismManagerQueries : public stoTourismWorld
{
protected:
    void SetUp() override
    {
        stoTourismWorld::SetUp();
        // An instance that already exists is used as it is. The flag remembers the choice, because
        // a second Create or a Destroy of a foreign instance would disturb its owner.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
            mpPropertyManager::Create(false);
    }
    void TearDown() override
    {
        // The world goes first, so the property manager is still there while the base tears its
        // objects down.
        stoTourismWorld::TearDown();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
    }
    // The text of a path of the manager; "-" when it does not exist.
    std::string Read(const char* path) { return stoReadPath(*m_pManager, path); }
    // True only if SetUp created the property manager; TearDown destroys it in that case alone.
    bool m_bOwnsProperties = false;
};
} // namespace

TEST_F(TourismManagerQueries, WithoutASetTheOwnFieldsAndNeutralValuesAnswer)
{
    m_pManager->Ignite(cmIgniteContext());
    // This tourist exists in the world but no set is current to record it, so the tourist counts
    // below must stay 0.
    NewTourist(2, 40.0f);
    // Each path must exist and give 0. A missing path would read as "-" and fail, so the table
    // also tells absent nodes from empty ones.
    const std::vector<std::pair<const char*, const char*>> paths = {
        {"Tourists/NbTourists", "0"},
        {"Tourists/NbImmigrantSinceStart", "0"},
        {"Tourists/NbImmigrantSinceTurnStart", "0"},
        {"Tourists/NbEmigrantSinceStart", "0"},
        {"Tourists/NbEmigrantSinceTurnStart", "0"},
        {"Hotels/NbHotels", "0"},
        {"Activities/NbActivities", "0"},
        {"Workers/T1/CurrentWorkers", "0"},
        {"Workers/Total/MaxWorkers", "0"},
    };
    for (const auto& [path, value] : paths)
        EXPECT_EQ(Read(path), value) << path;
    // Worker nodes exist for single richness levels and for the total, but not for a level 5.
    EXPECT_EQ(Read("Workers/T5/MaxWorkers"), "-");
    // Without a set the average is 0, while a set with no tourists answers 100, as
    // TouristsAndAveragesComeFromTheSet shows.
    EXPECT_FLOAT_EQ(m_pManager->GetAverageStaySatisfaction(), 0.0f);
    EXPECT_EQ(m_pManager->GetNbTouristsOfRichness(2), 0u);
    EXPECT_FALSE(m_pManager->GetShowCompanyDifficultyIcon());
    EXPECT_FLOAT_EQ(m_pManager->GetLowSlotFillRate(), 0.0f);
    EXPECT_EQ(m_pManager->GetGemDomainByName("Domain"), nullptr);
    // Commands without a set change nothing.
    m_pManager->AddEmigrantValue(1, 5);
    // The request is dropped, not kept for a later set: the read below still gives a default-built
    // request.
    m_pManager->SetTouristProfileRequest({3, 3, 3, 3, 3, 3});
    EXPECT_EQ(m_pManager->GetNbEmigrantSinceStartOfRichness(1), 0u);
    EXPECT_EQ(m_pManager->GetTouristProfileRequest(), stoTouristProfileRequest());
    // Satisfaction weights are 1 for every richness and term.
    EXPECT_FLOAT_EQ(m_pManager->GetSatisfactionWeight(4, 3), 1.0f);
}

// Emigrants of a richness outside 1 to 4 are moved to the nearest valid level, whereas immigrants
// outside that range are refused. The two paths must not be unified without changing these
// expectations.
TEST_F(TourismManagerQueries, RichnessIdsAreClampedEverywhere)
{
    CurrentSkiSet();
    struct Row
    {
        u32 given;
        u32 counted; // the richness the value lands on
    };
    // For example, 0 is counted on richness 1 and 7 on richness 4, while 1, 3 and 4 stay where
    // they are.
    const Row rows[] = {{0, 1}, {1, 1}, {3, 3}, {4, 4}, {7, 4}};
    for (const Row& row : rows)
    {
        // Both groups of counters are cleared for each row, since start and turn are counted
        // separately. Without this the rows would add up, and the second row, also landing on
        // richness 1, would read 4 instead of 2.
        m_pManager->ResetCountersSinceStart();
        m_pManager->ResetCountersOfTurn();
        m_pManager->AddEmigrantValue(row.given, 2);
        EXPECT_EQ(m_pManager->GetNbEmigrantSinceStartOfRichness(row.counted), 2u) << row.given;
        EXPECT_EQ(m_pManager->GetNbEmigrantSinceTurnStartOfRichness(row.counted), 2u) << row.given;
        EXPECT_EQ(m_pManager->GetNbEmigrantSinceStart(), 2u) << row.given;
        // Reads clamp the same way.
        EXPECT_EQ(m_pManager->GetNbEmigrantSinceStartOfRichness(row.given), 2u) << row.given;
    }
    // Immigrants of an invalid id are reported and not counted.
    m_Log.Clear();
    // Ids 0 and 5 lie just outside the valid range. Each gives one assert and adds nothing, so
    // only the 3 immigrants of richness 2 reach the totals.
    m_pManager->AddImmigrantValue(0, 1);
    m_pManager->AddImmigrantValue(5, 1);
    m_pManager->AddImmigrantValue(2, 3);
    EXPECT_EQ(m_Log.CountAsserts("AddImmigrantValue : Invalid RichnessId <0> "), 1u);
    EXPECT_EQ(m_Log.CountAsserts("AddImmigrantValue : Invalid RichnessId <5> "), 1u);
    EXPECT_EQ(m_pManager->GetNbImmigrantSinceStart(), 3u);
    EXPECT_EQ(m_pManager->GetNbImmigrantSinceTurnStartOfRichness(2), 3u);
}

TEST_F(TourismManagerQueries, TouristsAndAveragesComeFromTheSet)
{
    CurrentSkiSet();
    // A set with nobody in it counts as fully satisfied, so the averages start at 100 and not at
    // 0.
    EXPECT_FLOAT_EQ(m_pManager->GetAverageStaySatisfaction(), 100.0f);
    EXPECT_FLOAT_EQ(m_pManager->GetAverageHotelSatisfactionOfRichness(2), 100.0f);
    // The arguments are the richness, the stay satisfaction and the hotel satisfaction.
    NewTourist(1, 40.0f, 10.0f);
    NewTourist(1, 60.0f, 30.0f);
    NewTourist(3, 90.0f, 80.0f);
    struct Row
    {
        u32 richness; // 0: all
        f32 stay, hotel;
        u32 count;
    };
    // Over all three tourists the stay average is (40 + 60 + 90) / 3 = 190 / 3 and the hotel
    // average (10 + 30 + 80) / 3 = 40. Richness 1 gives (40 + 60) / 2 = 50 and (10 + 30) / 2 = 20.
    // Richness 2 has no tourist and keeps the neutral 100.
    const Row rows[] = {
        {0, 190.0f / 3.0f, 40.0f, 3}, {1, 50.0f, 20.0f, 2}, {2, 100.0f, 100.0f, 0}, {3, 90.0f, 80.0f, 1}};
    for (const Row& row : rows)
    {
        // The row for everyone uses the getters without a richness, and also checks that the
        // property path shows the same count as the getter.
        if (row.richness == 0)
        {
            EXPECT_FLOAT_EQ(m_pManager->GetAverageStaySatisfaction(), row.stay);
            EXPECT_FLOAT_EQ(m_pManager->GetAverageHotelSatisfaction(), row.hotel);
            EXPECT_EQ(m_pManager->GetNbTourists(), row.count);
            EXPECT_EQ(Read("Tourists/NbTourists"), std::to_string(row.count));
            continue;
        }
        EXPECT_FLOAT_EQ(m_pManager->GetAverageStaySatisfactionOfRichness(row.richness), row.stay) << row.richness;
        EXPECT_FLOAT_EQ(m_pManager->GetAverageHotelSatisfactionOfRichness(row.richness), row.hotel) << row.richness;
        EXPECT_EQ(m_pManager->GetNbTouristsOfRichness(row.richness), row.count) << row.richness;
    }
}

// The manager keeps no second copy that could differ: what is set on the set is read from the
// manager, and the other way round.
TEST_F(TourismManagerQueries, SettingsAreTheSetsAsTheRulesGaveThem)
{
    stoTouristSet* ski = CurrentSkiSet();
    // Both values are tried, so a getter that gives a constant cannot pass.
    for (bool show : {true, false})
    {
        ski->SetShowCompanyDifficultyIcon(show);
        EXPECT_EQ(m_pManager->GetShowCompanyDifficultyIcon(), show);
    }
    m_pManager->SetLowSlotFillRate(0.25f);
    EXPECT_FLOAT_EQ(ski->GetLowSlotFillRate(), 0.25f);
    const u32 weights[4] = {1, 2, 3, 4};
    m_pManager->SetActivityWorkersInfluence(false, weights);
    // Starts as the opposite of the stored value, so the false expected below must have been
    // written by the getter.
    bool enabled = true;
    u32 read[4] = {};
    m_pManager->GetActivityWorkersInfluence(enabled, read);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(read[3], 4u);
    m_pManager->SetTouristProfileRequest({5, 4, 3, 2, 1, 2});
    EXPECT_EQ(ski->GetTouristProfileParams(), (stoTouristProfileRequest{5, 4, 3, 2, 1, 2}));
    ski->SetDebugAllSlotsAvailable(true);
    EXPECT_TRUE(m_pManager->IsDebugAllSlotsAvailable());
}

TEST_F(TourismManagerQueries, GemCountsReadTheSetOfTheirGemOnceItExists)
{
    // With no set for the gem, the count stored in its gem record is the answer.
    m_pManager->AddGem("GemSki")->SetCount(30);
    EXPECT_EQ(m_pManager->GetGemTouristCount("GemSki"), 30u);
    CurrentSkiSet();
    NewTourist(2);
    // The live set now takes over: its single tourist replaces the stored 30, and the two are not
    // added.
    EXPECT_EQ(m_pManager->GetGemTouristCount("GemSki"), 1u);
    EXPECT_EQ(m_pManager->GetGemTouristCountByRichness("GemSki", 2), 1u);
    EXPECT_EQ(m_pManager->GetGemTouristCountByRichness("GemSki", 5), 0u);
}

// The export needs a current set, fills the table it is given and leaves the Lua stack as it found
// it. The lists are checked by length only, the worker records by value.
TEST_F(TourismManagerQueries, TheScriptsSeeTheWorkersAndTheComponentsOfTheSet)
{
    lua_State* L = luaL_newstate();
    lua_newtable(L);
    // Without a current set the export reports failure. The same table is used again for the
    // successful export below.
    EXPECT_FALSE(m_pManager->ExportToLua(L, -1));
    stoTouristSet* set = CurrentSkiSet();
    // Four places at richness 3 with one worker present, which leaves 4 - 1 = 3 available.
    set->StatsAddMaxWorker(3, 4);
    set->StatsAddCurrentWorker(3, 1);
    NewTourist(1);
    NewTourist(2);
    // These three entities are the hotels expected in the list check at the end.
    for (int i = 0; i < 3; ++i)
        NewEntity(1);
    // Two activities are created, but only this one joins a gem domain. It is exported under
    // "DomainActivities" and the other under "Activities", so each list has one entry.
    auto* inDomain = NewComponent<ceComponent>(3);
    NewEntity(3);
    stoJoinDomain(NewComponent<stoCoGemDomain>(8), inDomain);
    ASSERT_TRUE(m_pManager->ExportToLua(L, -1));
    // Only the table itself may remain; a leftover value would shift the relative indices of a
    // caller.
    EXPECT_EQ(lua_gettop(L), 1);
    lua_getfield(L, 1, "Workers");
    ASSERT_TRUE(lua_istable(L, -1));
    EXPECT_EQ((int)lua_objlen(L, -1), 5);
    // Records 1 to 4 are the richness levels and record 5 is the total. Its Max of 4 is the sum 0
    // + 0 + 4 + 0, and untouched level 1 still has a record with zeros.
    const struct
    {
        int record;
        const char* key;
        lua_Integer value;
    } workers[] = {{3, "Available", 3}, {3, "Max", 4}, {3, "Current", 1}, {5, "Max", 4}, {1, "Current", 0}};
    for (const auto& w : workers)
    {
        // This pushes the record and the next call its field. Popping both brings the "Workers"
        // table back to the top, where the next round expects it at -1.
        lua_rawgeti(L, -1, w.record);
        lua_getfield(L, -1, w.key);
        EXPECT_EQ(lua_tointeger(L, -1), w.value) << w.record << w.key;
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    const std::pair<const char*, int> lists[] = {
        {"Activities", 1}, {"DomainActivities", 1}, {"Tourists", 2}, {"Hotels", 3}};
    for (const auto& [name, count] : lists)
    {
        // The exported table is addressed from the bottom of the stack, so the index holds
        // whatever lies above it.
        lua_getfield(L, 1, name);
        ASSERT_TRUE(lua_istable(L, -1)) << name;
        EXPECT_EQ((int)lua_objlen(L, -1), count) << name;
        lua_pop(L, 1);
    }
    lua_close(L);
}
