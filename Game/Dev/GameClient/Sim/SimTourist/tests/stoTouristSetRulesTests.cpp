// The tourism set's rules: counters by richness and their bounds, town halls,
// domains by name, averages, the scripts' statistics, Reset, what each kind of
// removed component takes with it, the faults the set guards against, and a
// component of another class under a tourism id refused by its list.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <boost/signals2/connection.hpp>
#include <lauxlib.h>
#include <lua.h>

#include "ceEntityManager.h"
#include "sbSimMessenger.h"
#include "stoTownHallWorld.h"

namespace
{
// Fixture over the town-hall world that can also log departures. The pointers it records are
// compared with entity addresses and are not followed, so an entry may outlive its entity.
class TouristSetRules : public stoTownHallWorld
{
protected:
    // Records the entities of message 0 (an entity leaving the world), in order.
    void WatchLeaving(sbSimMessenger& messenger, boost::signals2::scoped_connection& watch)
    {
        // The handler captures this, so the caller's scoped_connection has to end before the
        // fixture does. The scoped_connection disconnects when it is destroyed.
        watch = messenger.Connect([this](const cmeMessage& m) {
            if (m.GetType() == 0)
                m_vpLeft.push_back(m.GetData());
        });
    }
    // Held as untyped pointers because the message carries its data that way. A case that compares
    // against it builds its expected list as void* too.
    std::vector<void*> m_vpLeft;
};

// The number of entries of the table at index, counted 1, 2, ... until a nil.
u32 EntriesOf(lua_State* L, s32 index, const char* field)
{
    // The index is resolved before the field is pushed, so a caller may pass -1 for the table on
    // top of the stack. A field that is no table skips the loop and counts 0, as an empty table
    // does.
    lua_getfield(L, index, field);
    u32 n = 0;
    while (lua_istable(L, -1))
    {
        // Lua lists start at 1, hence n + 1. Each probe pushes one value and pops it again, which
        // leaves the table on top for the next pass. With two entries, keys 1 and 2 are present
        // and key 3 is nil, so the result is 2.
        lua_rawgeti(L, -1, (s32)n + 1);
        const bool present = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!present)
            break;
        ++n;
    }
    // Takes off the field itself, table or nil, so the caller's stack is as deep after the call as
    // before.
    lua_pop(L, 1);
    return n;
}

// An entity manager that frees a released entity at once, as a removal can.
class stoFreeingEntities : public ceEntityManager
{
public:
    using ceEntityManager::ListEntity;
    // Disables and destroys the entity inside the call, so a caller that wants to read the entity
    // or its component must do so before releasing. The address is stored first for the case to
    // compare.
    void ReleaseEntity(ceEntity* entity) override
    {
        m_vpReleased.push_back(entity);
        entity->Disable();
        entity->Destroy();
    }
    std::vector<ceEntity*> m_vpReleased;
};
} // namespace

TEST_F(TouristSetRules, CountersKeepToTheirRichnessLevels)
{
    // One expected array serves both the turn counters and the since-start counters, because no
    // row ends a turn. Index 0 stands for richness 1, index 3 for richness 4.
    struct Row
    {
        const char* what;
        std::function<void(stoTouristSet&)> op;
        u32 immigrants[4], emigrants[4]; // this turn = since start after the op
        const char* report;              // an assertion or warning, or none
    };
    // The two counters treat a bad id differently. An emigrant is still counted, at the nearest
    // level: id 0 goes to level 1 without a report, id 9 to level 4 with one. An immigrant with id
    // 0 or 5 is dropped and reported. The report texts are compared whole, so the trailing blank
    // in the immigrant ones matters.
    const std::vector<Row> rows = {
        {"nothing yet", [](stoTouristSet&) {}, {0, 0, 0, 0}, {0, 0, 0, 0}, nullptr},
        {"immigrants (2, 3)", [](stoTouristSet& s) { s.AddImmigrantValue(2, 3); }, {0, 3, 0, 0}, {0, 0, 0, 0}, nullptr},
        {"emigrant of id 0", [](stoTouristSet& s) { s.AddEmigrantValue(0, 1); }, {0, 0, 0, 0}, {1, 0, 0, 0}, nullptr},
        {"emigrant of id 9",
         [](stoTouristSet& s) { s.AddEmigrantValue(9, 1); },
         {0, 0, 0, 0},
         {0, 0, 0, 1},
         "AddEmigrantValue : richness id 9 counted as 4"},
        {"immigrant of id 0",
         [](stoTouristSet& s) { s.AddImmigrantValue(0, 1); },
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         "AddImmigrantValue : Invalid RichnessId <0> "},
        {"immigrant of id 5",
         [](stoTouristSet& s) { s.AddImmigrantValue(5, 1); },
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         "AddImmigrantValue : Invalid RichnessId <5> "},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A new set for each row starts the counters at zero. Ignite must come before the
        // operation, since it gives the set its richness levels, and the log is cleared after it
        // so that setup is not counted.
        stoTouristSet set;
        set.Ignite(0);
        m_Log.Clear();
        row.op(set);
        u32 immigrants = 0, emigrants = 0;
        for (u32 r = 1; r <= 4; ++r)
        {
            EXPECT_EQ(set.GetNbImmigrantThisTurn(r), row.immigrants[r - 1]) << r;
            EXPECT_EQ(set.GetNbImmigrantSinceStart(r), row.immigrants[r - 1]) << r;
            EXPECT_EQ(set.GetNbEmigrantThisTurn(r), row.emigrants[r - 1]) << r;
            EXPECT_EQ(set.GetNbEmigrantSinceStart(r), row.emigrants[r - 1]) << r;
            // The getters without an argument must equal the sum over the four levels, so the
            // expected totals are added up from the row instead of being written out a second
            // time.
            immigrants += row.immigrants[r - 1];
            emigrants += row.emigrants[r - 1];
        }
        EXPECT_EQ(set.GetNbImmigrantThisTurn(), immigrants);
        EXPECT_EQ(set.GetNbImmigrantSinceStart(), immigrants);
        EXPECT_EQ(set.GetNbEmigrantSinceStart(), emigrants);
        // One entry of these types in all, together with one entry of the expected text below,
        // shows that the expected report is the sole one.
        EXPECT_EQ(m_Log.CountTypes(oxLogType_ASSERT | oxLogType_WARNING), row.report ? 1u : 0u);
        if (row.report)
        {
            EXPECT_EQ(m_Log.CountIf([&](const auto& r) { return r.m_sText == row.report; }), 1u);
        }
        // Reads outside the levels answer 0 and are logged.
        m_Log.Clear();
        // Ids 0 and 5 lie just outside the range 1 to 4. Passing 0 asks for a level and is not the
        // same as passing nothing: after the row for the emigrant of id 0 the total is 1, yet this
        // read answers 0.
        EXPECT_EQ(set.GetNbEmigrantSinceStart(0), 0u);
        EXPECT_EQ(set.GetNbImmigrantThisTurn(5), 0u);
        EXPECT_EQ(m_Log.Count(oxLogType_WARNING), 2u);
    }
    // Before Ignite the counters have no level: nothing is counted, the loss is logged.
    stoTouristSet bare;
    m_Log.Clear();
    // Id 2 is a valid richness, so the loss can come just from the missing levels and not from the
    // id.
    bare.AddEmigrantValue(2, 1);
    EXPECT_EQ(bare.GetNbEmigrantSinceStart(), 0u);
    EXPECT_EQ(
        m_Log.Count(oxLogType_WARNING, "AddEmigrantValue : the set has no richness levels; 1 emigrants not counted"),
        1u);
}

TEST_F(TouristSetRules, TownHallsDomainsAndAverages)
{
    stoTouristSet* set = CurrentSkiSet();
    // Town halls: in with their company, out with it, the later of two by tag.
    ceEntity* first = NewTaggedCompany("TownHall GemSki")->GetEntity();
    ceEntity* second = NewTaggedCompany("TownHall GemSki")->GetEntity();
    NewTaggedCompany("GemSki");
    // The third company has a tag without the town-hall part, so it must not show up here. The
    // list keeps the order in which the two town halls entered.
    EXPECT_EQ(set->GetTownHalls(), (oxVector<ceEntity*>{first, second}));
    // Both town halls carry the same tag, so the lookup has to choose, and the later one wins.
    // Once that one is removed, the lookup must fall back to the first, not to nothing.
    EXPECT_EQ(set->GetTownHallByTag("GemSki"), second);
    Remove(second);
    EXPECT_EQ(set->GetTownHalls(), (oxVector<ceEntity*>{first}));
    EXPECT_EQ(set->GetTownHallByTag("GemSki"), first);
    // A second domain of a name is reported; the first is found.
    auto* north = NewComponent<stoCoGemDomain>(8);
    ceEntity* twin = NewEntity(8);
    m_Log.Clear();
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
    // The duplicate name is given while the twin is out of the world. Enable then adds the domain
    // to the set again, now under north's name, and that is the moment the set compares names and
    // reports the clash.
    twin->Disable();
    static_cast<stoCoGemDomain*>(twin->GetComponent(68))->SetName(north->GetName().c_str());
    twin->Enable();
    EXPECT_EQ(m_Log.CountAsserts("stoTouristSet::AddGemDomain : there is already a gem domain named"), 1u);
    // Domains go the other way round from town halls: of two with the same name the earlier one is
    // found.
    EXPECT_EQ(set->GetGemDomainByName(north->GetName()), north);
    // Averages: 100 without tourists, and for a richness no tourist has.
    struct Row
    {
        // Zero selects the getter without an argument; it is not handed to the set as a richness.
        u32 richness; // 0: all
        f32 stay, hotel;
    };
    for (const Row& row : {Row{0, 100.0f, 100.0f}, Row{1, 100.0f, 100.0f}})
    {
        EXPECT_FLOAT_EQ(
            row.richness ? set->GetAverageStaySatisfaction(row.richness) : set->GetAverageStaySatisfaction(), row.stay);
        EXPECT_FLOAT_EQ(row.richness ? set->GetAverageHotelSatisfaction(row.richness)
                                     : set->GetAverageHotelSatisfaction(),
                        row.hotel);
    }
    // Stay satisfaction averages to (40 + 20) / 2 = 30 and hotel satisfaction to (60 + 80) / 2 =
    // 70.
    NewTourist(1, 40.0f, 60.0f);
    NewTourist(1, 20.0f, 80.0f);
    // Both tourists have richness 1, so the average over all equals that of level 1. Level 2 still
    // has nobody and keeps the default of 100.
    const Row rows[] = {{0, 30.0f, 70.0f}, {1, 30.0f, 70.0f}, {2, 100.0f, 100.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.richness);
        EXPECT_FLOAT_EQ(
            row.richness ? set->GetAverageStaySatisfaction(row.richness) : set->GetAverageStaySatisfaction(), row.stay);
        EXPECT_FLOAT_EQ(row.richness ? set->GetAverageHotelSatisfaction(row.richness)
                                     : set->GetAverageHotelSatisfaction(),
                        row.hotel);
    }
}

TEST_F(TouristSetRules, TheScriptsStatisticsAndReset)
{
    stoTouristSet* set = CurrentSkiSet();
    // A bare state without the standard libraries is enough, since the statistics are plain tables
    // read through the C interface.
    lua_State* L = luaL_newstate();
    for (u32 hotels : {0u, 3u})
    {
        SCOPED_TRACE(hotels);
        // Makes just the hotels still lacking, as the set carries over from pass to pass: none for
        // a target of 0, then three for a target of 3.
        for (u32 i = set->GetNbHotels(); i < hotels; ++i)
            NewSectionHotel(1, 4);
        lua_newtable(L);
        ASSERT_TRUE(set->GetLuaStats(L, -1));
        // The five worker entries are there whatever the set lists, unlike the other tables, whose
        // length follows the number of components. With no barrack in the set all their figures
        // are 0.
        EXPECT_EQ(EntriesOf(L, -1, "Workers"), 5u);
        lua_getfield(L, -1, "Workers");
        for (s32 entry = 1; entry <= 5; ++entry)
        {
            lua_rawgeti(L, -1, entry);
            for (const char* field : {"Available", "Max", "Current"})
            {
                lua_getfield(L, -1, field);
                EXPECT_EQ(lua_tointeger(L, -1), 0) << entry << field;
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
        EXPECT_EQ(EntriesOf(L, -1, "Activities"), 0u);
        EXPECT_EQ(EntriesOf(L, -1, "DomainActivities"), 0u);
        EXPECT_EQ(EntriesOf(L, -1, "Tourists"), 0u);
        EXPECT_EQ(EntriesOf(L, -1, "Hotels"), hotels);
        // Each hotel fills its entry.
        lua_getfield(L, -1, "Hotels");
        for (s32 entry = 1; entry <= (s32)hotels; ++entry)
        {
            lua_rawgeti(L, -1, entry);
            lua_getfield(L, -1, "GemHotel");
            EXPECT_TRUE(lua_istable(L, -1)) << entry;
            // Drops the GemHotel field and its entry, which brings the Hotels table back to the
            // top for the next index.
            lua_pop(L, 2);
        }
        // Drops the Hotels table and the statistics table, so each pass begins with the stack it
        // found.
        lua_pop(L, 2);
    }
    // Activities with and without a domain, each filling its entry.
    auto* domain = NewComponent<stoCoGemDomain>(8);
    auto* member = NewComponent<stoCoTouristActivity>(3);
    NewComponent<stoCoTouristActivity>(3);
    NewComponent<stoCoTouristActivity>(3);
    stoJoinDomain(domain, member);
    lua_newtable(L);
    ASSERT_TRUE(set->GetLuaStats(L, -1));
    // Three activities were made and one joined the domain. The two tables share them out without
    // overlap: two in Activities, one in DomainActivities.
    const std::pair<const char*, u32> activityTables[] = {{"Activities", 2u}, {"DomainActivities", 1u}};
    for (const auto& [name, count] : activityTables)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(EntriesOf(L, -1, name), count);
        lua_getfield(L, -1, name);
        for (s32 entry = 1; entry <= (s32)count; ++entry)
        {
            lua_rawgeti(L, -1, entry);
            lua_getfield(L, -1, "GemActivity");
            EXPECT_TRUE(lua_istable(L, -1)) << entry;
            lua_pop(L, 2);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // A tourist fills its entry.
    NewTourist(2);
    lua_newtable(L);
    ASSERT_TRUE(set->GetLuaStats(L, -1));
    EXPECT_EQ(EntriesOf(L, -1, "Tourists"), 1u);
    lua_getfield(L, -1, "Tourists");
    lua_rawgeti(L, -1, 1);
    lua_getfield(L, -1, "Profile");
    EXPECT_TRUE(lua_istable(L, -1));
    // Four values are on the stack at this point: the profile, the tourist's entry, the Tourists
    // table and the statistics table.
    lua_pop(L, 4);
    lua_close(L);
    // Reset keeps the worker statistics and the counters' lengths.
    set->StatsAddMaxWorker(3, 4);
    // Gives the since-start counter something to lose, so that the zero after Reset means it was
    // cleared.
    set->AddImmigrantValue(1, 2);
    set->Reset(0);
    EXPECT_EQ(set->GetNbHotels(), 0u);
    // Index 2 holds worker type 3. The values are current, available and maximum: adding four
    // places with nobody hired gives 0, 4, 4, and Reset leaves them alone although it empties the
    // hotel list.
    EXPECT_EQ(set->GetWorkerInfos()[2], stoWorkerInfo(0, 4, 4));
    EXPECT_EQ(set->GetNbRichnessLevels(), 4u);
    EXPECT_EQ(set->GetNbImmigrantSinceStart(), 0u);
}

TEST_F(TouristSetRules, EachRemovedKindTakesWhatIsItsOwn)
{
    sbSimMessenger messenger;
    // Declared after the messenger so that it is destroyed first and disconnects while the
    // messenger still exists.
    boost::signals2::scoped_connection watch;
    WatchLeaving(messenger, watch);
    stoTouristSet* set = CurrentSkiSet();
    struct Row
    {
        const char* what;
        // Builds the case and returns the entity to remove and the check after.
        std::function<std::pair<ceEntity*, std::function<void()>>()> make;
    };
    // Each check runs after its make function has returned, so it captures the builder's locals by
    // value. Capturing them by reference would leave it with dead stack variables.
    const std::vector<Row> rows = {
        {"a hotel's guests are sent away",
         [&]() -> std::pair<ceEntity*, std::function<void()>> {
             stoCoTouristHotel* hotel = NewSectionHotel(1, 4);
             stoCoTourist* guest = NewTourist(1);
             set->SetTouristHotel(guest, hotel);
             EXPECT_EQ(guest->GetHotel(), hotel);
             // The guest loses the hotel but stays in the set: removing a hotel does not remove
             // the people staying there.
             return {hotel->GetEntity(), [=] {
                         EXPECT_EQ(guest->GetHotel(), nullptr);
                         EXPECT_TRUE(set->HasTourist(guest));
                     }};
         }},
        {"an entrance is forgotten in every day",
         [&]() -> std::pair<ceEntity*, std::function<void()>> {
             auto* entrance = NewComponent<stoCoParkEntrance>(2);
             stoCoTourist* tourist = NewTourist(2);
             // The tourist holds the entrance in two places, the visited list here and the planned
             // days below, and the removal has to clear both.
             tourist->AddParkEntrance(entrance);
             auto& days = tourist->GetStay().m_Planning.m_vDays;
             days.resize(2);
             for (stoDayHoliday& day : days)
             {
                 // The entrance sits in the second activity of both days, so a removal that
                 // stopped at the first day or the first activity would leave a dangling pointer
                 // behind.
                 day.m_vActivities.resize(2);
                 day.m_vActivities[1].m_pParkEntrance = entrance;
             }
             return {entrance->GetEntity(), [=] {
                         EXPECT_FALSE(tourist->HasVisitedParkEntrance(entrance));
                         for (const stoDayHoliday& day : tourist->GetStay().m_Planning.m_vDays)
                             for (const stoActivity& activity : day.m_vActivities)
                                 EXPECT_EQ(activity.m_pParkEntrance, nullptr);
                     }};
         }},
        {"a barrack's workers are relocated",
         [&]() -> std::pair<ceEntity*, std::function<void()>> {
             auto* leaving = NewComponent<stoTestBarrack>(4);
             auto* staying = NewComponent<stoTestBarrack>(4);
             stoFitBarrack(leaving, set, {{2, 3, 2}});
             stoFitBarrack(staying, set, {{2, 5}});
             // The leaving barrack has 3 places with 2 workers, the staying one 5 places and
             // nobody. After the move the staying one holds both workers, and the statistics for
             // type 2 fall from 8 places to 5: 2 current, 3 available.
             return {leaving->GetEntity(), [=] {
                         EXPECT_EQ(staying->FindWorkerType(2)->m_uCurrentWorkers, 2u);
                         EXPECT_EQ(set->GetWorkerInfos()[1], stoWorkerInfo(2, 3, 5));
                     }};
         }},
        {"a job provider's workers are dismissed",
         [&]() -> std::pair<ceEntity*, std::function<void()>> {
             auto* barrack = NewComponent<stoTestBarrack>(4);
             stoFitBarrack(barrack, set, {{1, 4, 2}});
             // Uses worker type 1, while the barrack left over from the row before was fitted for
             // type 2, so the two rows do not disturb each other in the shared set.
             auto* provider = NewComponent<stoCoGemTourismJobProvider>(5);
             provider->m_vJobs.push_back({1, 3, {}});
             std::vector<void*> workers;
             for (u32 i = 0; i < 2; ++i)
             {
                 ceComponent* worker = NewComponent<ceComponent>(6);
                 provider->AddWorker(1, worker);
                 workers.push_back(worker->GetEntity());
             }
             // Forgets departures recorded up to now, so that the comparison covers just those
             // caused by removing the provider.
             m_vpLeft.clear();
             return {provider->GetEntity(), [this, barrack, workers] {
                         EXPECT_EQ(barrack->FindWorkerType(1)->m_uCurrentWorkers, 0u);
                         // The workers' entities must leave in the order they were added, and no
                         // other entity may be reported with them. The barrack's count falls from
                         // 2 to 0 because both dismissed workers are given up there.
                         EXPECT_EQ(m_vpLeft, workers);
                     }};
         }},
        {"a domain is detached",
         [&]() -> std::pair<ceEntity*, std::function<void()>> {
             auto* domain = NewComponent<stoCoGemDomain>(8);
             auto* entrance = NewComponent<stoCoParkEntrance>(2);
             stoJoinDomain(domain, entrance);
             EXPECT_EQ(entrance->GetParentDomain(), domain);
             return {domain->GetEntity(), [=] {
                         EXPECT_EQ(entrance->GetParentDomain(), nullptr);
                         // Zero is right because this row's domain is the single one made in the
                         // test. The entrance stays and merely loses its parent.
                         EXPECT_EQ(set->GetNbGemDomains(), 0u);
                     }};
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The case is built before the log is cleared, so that reports from building it do not
        // count against the removal.
        auto [entity, check] = row.make();
        m_Log.Clear();
        Remove(entity);
        check();
        EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
        // The set marks itself while it removes a component. The mark must be down again after
        // each kind, or later calls would take the set to be still in a removal.
        EXPECT_FALSE(set->IsRemovingComponent());
    }
}

TEST_F(TouristSetRules, FaultsTheSetGuardsAgainst)
{
    stoTouristSet* set = CurrentSkiSet();
    struct Row
    {
        const char* what;
        std::function<void()> run;
    };
    const std::vector<Row> rows = {
        {"a removed tourist is unlisted before an immediate removal frees it",
         [&] {
             stoFreeingEntities entities;
             stoCoTouristHotel* hotel = NewSectionHotel(2, 3);
             stoCoTourist* tourist = NewTourist(2);
             // Listing the entity with this manager routes the release through the override above,
             // so the tourist is destroyed while RemoveTourist is still running. The set and the
             // hotel must have let go of it by then.
             entities.ListEntity(tourist->GetEntity());
             set->SetTouristHotel(tourist, hotel);
             // Read before the removal, because the tourist may not be followed afterwards. From
             // there on its pointer serves as a value to look up.
             ceEntity* entity = tourist->GetEntity();
             set->RemoveTourist(tourist);
             EXPECT_EQ(entities.m_vpReleased, std::vector<ceEntity*>{entity});
             EXPECT_FALSE(set->HasTourist(tourist));
             EXPECT_EQ(hotel->GetNbTourists(), 0u);
             EXPECT_EQ(set->GetNbEmigrantSinceStart(2), 1u);
         }},
        {"a refresh that removes another component passes it over",
         [&] {
             auto* first = static_cast<stoTestHotel*>(NewSectionHotel(1, 1));
             auto* second = static_cast<stoTestHotel*>(NewSectionHotel(1, 1));
             bool secondRefreshed = false;
             // The first hotel stands ahead of the second in the list, so its hook removes the
             // second before the update gets to it. The flag would show a refresh of the removed
             // hotel, and the counter of 1 shows that the first is not visited twice when the list
             // shrinks.
             second->m_fnOnRefresh = [&] { secondRefreshed = true; };
             first->m_fnOnRefresh = [&] { Remove(second->GetEntity()); };
             set->Update(nullptr);
             EXPECT_EQ(first->m_iRefreshes, 1);
             EXPECT_FALSE(secondRefreshed);
             EXPECT_TRUE(set->HasHotel(first));
             EXPECT_FALSE(set->HasHotel(second));
             // The hook captures this row's locals and would remove the second hotel once more if
             // it ran again, so it is taken off before the row ends.
             first->m_fnOnRefresh = nullptr;
             Remove(first->GetEntity());
         }},
        {"a corrupted tourist leaves at the update",
         [&] {
             stoCoTourist* tourist = NewTourist(3);
             // A tourist's richness runs from 1 to 4, so 0 marks it as corrupted. The emigrant
             // counter turns id 0 into level 1, and that is where the departure shows.
             tourist->GetProfile().m_uRichnessId = 0;
             const u32 before = set->GetNbEmigrantSinceStart(1);
             set->Update(nullptr);
             EXPECT_FALSE(set->HasTourist(tourist));
             EXPECT_EQ(set->GetNbEmigrantSinceStart(1), before + 1);
         }},
        {"a component destroyed while its entity is in the world leaves the set",
         [&] {
             stoCoTouristHotel* hotel = NewSectionHotel(1, 2);
             ASSERT_TRUE(set->HasHotel(hotel));
             // The entity is destroyed without being disabled first, so the component goes while
             // still listed. The manager has to take it out of the set, and it logs a warning for
             // it.
             hotel->GetEntity()->Destroy();
             EXPECT_FALSE(set->HasHotel(hotel));
             EXPECT_EQ(
                 m_Log.Count(oxLogType_WARNING,
                             "stoTouristManager : a destroyed STOCOTOURISTHOTEL component leaves its tourism set"),
                 1u);
         }},
        {"an activity and a small company destroyed in the world leave the set",
         [&] {
             auto* activity = NewComponent<stoCoTouristActivity>(3);
             auto* company = NewComponent<stoCoGemCompany>(7);
             ASSERT_TRUE(set->HasActivity(activity));
             // Taken after the company was made, so it includes it, and the expected value is
             // exactly one less.
             const u32 companies = set->GetNbSmallCompanies();
             ASSERT_TRUE(set->IsListed(company));
             activity->GetEntity()->Destroy();
             company->GetEntity()->Destroy();
             EXPECT_FALSE(set->HasActivity(activity));
             EXPECT_EQ(set->GetNbSmallCompanies(), companies - 1);
             for (const char* kind : {"STOCOTOURISTACTIVITY", "STOCOGEMTOURISMSMALLCOMPANY"})
                 EXPECT_EQ(m_Log.Count(oxLogType_WARNING, (std::string("stoTouristManager : a destroyed ") + kind +
                                                           " component leaves its tourism set")
                                                              .c_str()),
                           1u)
                     << kind;
         }},
        {"hotel sums are kept to the largest 32-bit count",
         [&] {
             // 0xFFFFFFF0 + 0x20 is 0x100000010, which would wrap to 0x10 in 32 bits. The sum
             // stops at 0xFFFFFFFF instead, for the level and for the total alike.
             NewSectionHotel(4, 0xFFFFFFF0u);
             NewSectionHotel(4, 0x20u);
             EXPECT_EQ(set->GetNbTotalHotelSlotCount(4), 0xFFFFFFFFu);
             EXPECT_EQ(set->GetNbTotalHotelSlotCount(), 0xFFFFFFFFu);
             EXPECT_EQ(set->GetNbOccupiedHotelSlot(4), 0u);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_Log.Clear();
        row.run();
        // Warnings are left out of this check, since the rows that destroy a component in the
        // world expect one.
        EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 0u);
    }
}

namespace
{
// A plain component that takes the pool of tourism kind K of stoTourismKinds.
template <size_t K>
class stoTestForeignKind : public ceComponent
{
public:
    // Binding to the pool makes the component report that pool's name, although its class has
    // nothing to do with the real kind. One class per K gives each pool its own type.
    stoTestForeignKind() { BindPool(stoTourismKinds()[K].m_szPool); }
};

// A world whose tourism pools, under their names and ids, make plain components.
class TouristSetRulesForeignClasses : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pManager = std::make_unique<stoTouristManager>();
        // The world and the manager must exist by now, since each pool is added to the one and
        // given the other. The 9 has to match the number of kinds, because the test walks the
        // whole table.
        AddPools(std::make_index_sequence<9>());
        m_pManager->CreateTouristSet("GemSki");
        m_pSet = m_pManager->GetTouristSet("GemSki");
        m_pSet->Ignite(0);
        ASSERT_TRUE(m_pManager->SetCurrentTouristSet("GemSki"));
    }
    void TearDown() override
    {
        // Entities go first, while the manager and the world they belong to are still alive; the
        // rest follows in the reverse order of SetUp.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pManager.reset();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }
    // The pool's class is a template argument and must be known at compile time, so a fold over
    // the index pack takes the place of a loop. It adds the pools in the order of K.
    template <size_t... K>
    void AddPools(std::index_sequence<K...>)
    {
        (m_pWorld->AddPool<stoTestForeignKind<K>>(stoTourismKinds()[K].m_szPool, stoTourismKinds()[K].m_iType, 0,
                                                  nullptr, m_pManager.get()),
         ...);
    }
    ceEntity* NewEntity(size_t k)
    {
        const char* pool = stoTourismKinds()[k].m_szPool;
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(entity->Init(m_pWorld->AddPrototype(m_pWorld->AddPattern(pool, {pool}))));
        entity->Enable();
        return entity;
    }

    // Declared first and so destroyed last, after the members that may still log.
    tfRecordingLog m_Log;
    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<stoTouristManager> m_pManager;
    // Belongs to the manager and is invalid once that is reset.
    stoTouristSet* m_pSet = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

// Every list of the set, one count a kind.
u32 ListedCount(const stoTouristSet& set)
{
    // Adds up all nine lists, so one zero proves that the component landed in none of them, not
    // even the wrong one.
    return set.GetNbTourists() + set.GetNbHotels() + (u32)set.GetParkEntrances().size() + set.GetNbActivities() +
           set.GetNbBarracks() + set.GetNbJobProviders() + set.GetNbWorkers() + set.GetNbSmallCompanies() +
           set.GetNbGemDomains();
}
} // namespace

TEST_F(TouristSetRulesForeignClasses, AComponentOfAnotherClassUnderATourismIdIsRefusedByItsList)
{
    for (size_t k = 0; k < stoTourismKinds().size(); ++k)
    {
        const stoTourismKind& kind = stoTourismKinds()[k];
        SCOPED_TRACE(kind.m_szPool);
        m_Log.Clear();
        ceEntity* entity = NewEntity(k);
        // The lookup by type id succeeds and the name fits as well. The id alone therefore cannot
        // justify a cast to the kind's class, and the set has to check the class itself.
        ceComponent* component = entity->GetComponent(kind.m_iType);
        ASSERT_NE(component, nullptr);
        ASSERT_EQ(component->GetTypeName(), std::string(kind.m_szPool));
        // Both entry points end their message the same way and differ in the function name put in
        // front.
        const std::string refused = std::string(" : component <") + kind.m_szPool + "> of type " +
                                    std::to_string(kind.m_iType) + " is of another class; it is not listed";
        // Registration and a save's reference are both refused, each reported.
        EXPECT_FALSE(m_pSet->IsListed(component));
        EXPECT_EQ(ListedCount(*m_pSet), 0u);
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "stoTouristSet::AddComponentToWorld" + refused), 1u);
        EXPECT_FALSE(m_pSet->AddLoadedComponent(kind.m_iType, component));
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "stoTouristSet::AddLoadedComponent" + refused), 1u);
        EXPECT_EQ(ListedCount(*m_pSet), 0u);
        // Its removal reaches no list and touches nothing.
        entity->Disable();
        entity->Destroy();
        m_pSet->Update(nullptr);
        EXPECT_EQ(ListedCount(*m_pSet), 0u);
        // The two errors are the two refusals above, so disabling, destroying and updating have
        // added none.
        EXPECT_EQ(m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT), 2u);
    }
    // The hotel pool's plain component is no tourist's hotel either.
    m_Log.Clear();
    ceComponent* notAHotel = NewEntity(1)->GetComponent(stoETourismComponent_HOTEL);
    // A tourist on the stack, outside any entity or set, is enough here: the refusal concerns the
    // hotel argument, and the tourist must simply be left without a hotel.
    stoCoTourist tourist;
    m_pSet->SetTouristHotel(&tourist, notAHotel);
    EXPECT_EQ(tourist.GetHotel(), nullptr);
    EXPECT_EQ(
        m_Log.Count(oxLogType_ERROR, "stoTouristSet::SetTouristHotel : component <STOCOTOURISTHOTEL> is not a hotel"),
        1u);
}
