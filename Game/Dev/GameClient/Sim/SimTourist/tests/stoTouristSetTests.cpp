// The tourism set: components filed by their id and removed, the counters, the
// worker statistics with their reports, the domains and the companies' cash flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <boost/signals2/connection.hpp>
#include <lauxlib.h>
#include <lua.h>

#include "ceEntityManager.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sbSimMessenger.h"
#include "stoTownHallWorld.h"

namespace
{
// The empty fixtures add nothing to their bases. GoogleTest names a suite after its fixture class,
// so each one only gives its tests a suite of their own.
class TourismSetLists : public stoTourismWorld
{};
class TourismSetWorkers : public stoTourismWorld
{};
class TourismSetCashFlow : public stoTourismWorld
{};

class TourismSetTownHalls : public stoTownHallWorld
{};

// The size of the set's list of the kind of index k of stoTourismKinds.
u32 ListSize(const stoTouristSet& set, size_t k)
{
    // The order must follow stoTourismKinds: 0 is tourists, 4 barracks, 8 gem domains. The tests
    // pass the same indices as plain numbers to NewEntity and NewComponent, so a kind inserted in
    // the middle shifts those calls as well as this array.
    const std::function<u32()> sizes[] = {
        [&] { return set.GetNbTourists(); },
        [&] { return set.GetNbHotels(); },
        [&] { return (u32)set.GetParkEntrances().size(); },
        [&] { return set.GetNbActivities(); },
        [&] { return set.GetNbBarracks(); },
        [&] { return set.GetNbJobProviders(); },
        [&] { return set.GetNbWorkers(); },
        [&] { return set.GetNbSmallCompanies(); },
        [&] { return set.GetNbGemDomains(); },
    };
    // There is no bounds check: k must stay below the nine entries, so a kind added to
    // stoTourismKinds needs an entry here before the loops over kinds reach it.
    return sizes[k]();
}
} // namespace

TEST_F(TourismSetLists, EachComponentIsFiledByItsIdAndRemoved)
{
    stoTouristSet* set = CurrentSkiSet();
    const auto& kinds = stoTourismKinds();
    std::vector<ceEntity*> first, second;
    // Both entities of each kind exist before the first removal, so a component filed in another
    // kind's list shows up as a count other than 2.
    for (size_t k = 0; k < kinds.size(); ++k)
    {
        first.push_back(NewEntity(k));
        second.push_back(NewEntity(k));
        // A domain name is listed once: the second domain takes a name of its own.
        if (kinds[k].m_iType == stoCoGemDomain::E_COMPONENT_TYPE)
        {
            // The name has to change while the entity is disabled, because Enable is when the set
            // files the domain and checks its name against those already listed.
            second.back()->Disable();
            static_cast<stoCoGemDomain*>(second.back()->GetComponent(kinds[k].m_iType))->SetName("Second");
            second.back()->Enable();
        }
    }
    for (size_t k = 0; k < kinds.size(); ++k)
    {
        SCOPED_TRACE(kinds[k].m_szPool);
        EXPECT_EQ(ListSize(*set, k), 2u);
        // Filed twice: listed once.
        ceComponent* component = first[k]->GetComponent(kinds[k].m_iType);
        // These calls go straight to the set and leave the entity alive, so the list is tested
        // apart from the entity's own removal.
        set->AddComponentToWorld(first[k], component);
        EXPECT_EQ(ListSize(*set, k), 2u);
        set->RemoveComponentFromWorld(first[k], component);
        EXPECT_EQ(ListSize(*set, k), 1u);
        // A component removed while not listed changes nothing.
        set->RemoveComponentFromWorld(first[k], component);
        EXPECT_EQ(ListSize(*set, k), 1u);
        // The component has already been taken off the list by hand, so destroying its entity must
        // not take the second one with it: the count stays at 1.
        Remove(first[k]);
        EXPECT_EQ(ListSize(*set, k), 1u);
        Remove(second[k]);
        EXPECT_EQ(ListSize(*set, k), 0u);
    }
    // The flag is only raised while a removal runs; it must be down again after the last one,
    // including the removals that found nothing to remove.
    EXPECT_FALSE(set->IsRemovingComponent());
}

TEST_F(TourismSetLists, RemovalKeepsTheOrderOfTheOthers)
{
    stoTouristSet* set = CurrentSkiSet();
    std::vector<stoCoTourist*> tourists;
    for (u32 i = 0; i < 7; ++i)
        tourists.push_back(NewTourist(1 + i % 4));
    // The list goes 0123456, 012346, 12346, 1246, 126. A removal that moved the last entry into
    // the gap would end as 6, 1, 2 instead, which is why the exact order is compared below.
    for (u32 i : {5u, 0u, 3u, 4u})
        Remove(tourists[i]->GetEntity());
    EXPECT_EQ(set->GetTourists(), (oxVector<stoCoTourist*>{tourists[1], tourists[2], tourists[6]}));
    EXPECT_TRUE(set->HasTourist(tourists[2]));
    EXPECT_FALSE(set->HasTourist(tourists[3]));
}

TEST_F(TourismSetLists, CountersAreSizedByIgniteAndEmptyBefore)
{
    // A set built by hand, apart from the manager, so that its state before Ignite can be seen.
    stoTouristSet set;
    // Nothing is indexed before Ignite.
    set.AddEmigrantValue(2, 1);
    set.AddImmigrantValue(2, 1);
    EXPECT_EQ(set.GetNbEmigrantSinceStart(2), 0u);
    EXPECT_EQ(set.GetNbImmigrantThisTurn(0), 0u);
    EXPECT_EQ(set.GetNbImmigrantSinceStart(), 0u);
    set.Ignite(0);
    EXPECT_EQ(set.GetNbRichnessLevels(), 4u);
    set.AddImmigrantValue(2, 3);
    // Level 9 is above the four levels that Ignite set up. It is not lost: the emigrant is counted
    // at level 4, the highest.
    set.AddEmigrantValue(9, 1);
    EXPECT_EQ(set.GetNbImmigrantThisTurn(2), 3u);
    // The total is 3 and not 4: the immigrant added before Ignite was dropped, not held back until
    // the counters had a size.
    EXPECT_EQ(set.GetNbImmigrantSinceStart(), 3u);
    EXPECT_EQ(set.GetNbEmigrantThisTurn(4), 1u);
    // Only the turn's figures go back to zero; the totals since the start survive until Reset.
    set.ClearThisTurnCounters();
    EXPECT_EQ(set.GetNbImmigrantThisTurn(), 0u);
    EXPECT_EQ(set.GetNbImmigrantSinceStart(2), 3u);
    // Reset keeps the levels and the worker records.
    set.StatsAddMaxWorker(1, 2);
    set.Reset(0);
    EXPECT_EQ(set.GetNbRichnessLevels(), 4u);
    EXPECT_EQ(set.GetNbImmigrantSinceStart(), 0u);
    // Worker type IDs start at 1 while the records start at 0, so type 1 is read at index 0.
    EXPECT_EQ(set.GetWorkerInfos()[0].m_uMaxWorkers, 2u);
}

TEST_F(TourismSetLists, DomainsAreFoundByNameAndDuplicatesReported)
{
    stoTouristSet* set = CurrentSkiSet();
    ceEntity* first = NewEntity(8);
    first->Disable();
    // GetComponent takes the component type ID and the result is cast unchecked, so the number and
    // the class must agree: 68 goes with stoCoGemDomain, as 66 goes with the companies and 65 with
    // the workers below.
    auto* domain = static_cast<stoCoGemDomain*>(first->GetComponent(68));
    domain->SetName("North");
    first->Enable();
    ceEntity* second = NewEntity(8);
    second->Disable();
    static_cast<stoCoGemDomain*>(second->GetComponent(68))->SetName("North");
    // Cleared between the renaming and Enable, so the single report counted next can only come
    // from filing the second domain.
    m_Log.Clear();
    second->Enable();
    EXPECT_EQ(m_Log.CountAsserts("stoTouristSet::AddGemDomain : there is already a gem domain named North"), 1u);
    // The second domain of the name is not listed.
    EXPECT_EQ(set->GetNbGemDomains(), 1u);
    // The first domain keeps the name: the refused one neither replaces it nor hides it from the
    // search, whether asked through the set or the manager.
    EXPECT_EQ(set->GetGemDomainByName("North"), domain);
    EXPECT_EQ(m_pManager->GetGemDomainByName("North"), domain);
    EXPECT_EQ(set->GetGemDomainByName("South"), nullptr);
    // A removed member leaves its domain; a removed domain lets go of its members.
    auto* activity = NewComponent<ceComponent>(3);
    stoJoinDomain(domain, activity);
    EXPECT_TRUE(domain->HasMember(activity));
    Remove(activity->GetEntity());
    EXPECT_FALSE(domain->HasMember(activity));
    auto* entrance = NewComponent<stoCoParkEntrance>(2);
    stoJoinDomain(domain, entrance);
    EXPECT_EQ(entrance->GetParentDomain(), domain);
    // Seen as the manager hears it, before the entity frees the domain: the member
    // forgets its domain, the domain keeps its list.
    m_pManager->OnComponentRemoved(first, domain);
    EXPECT_EQ(entrance->GetParentDomain(), nullptr);
    EXPECT_EQ(domain->GetParkEntrances().size(), 1u);
    Remove(first);
    EXPECT_EQ(set->GetGemDomainByName("North"), nullptr);
}

TEST_F(TourismSetLists, TheScriptsGetADomainsTableByItsName)
{
    CurrentSkiSet();
    ceEntity* entity = NewEntity(8);
    entity->Disable();
    auto* domain = static_cast<stoCoGemDomain*>(entity->GetComponent(68));
    domain->SetName("North");
    entity->Enable();
    stoJoinDomain(domain, NewComponent<ceComponent>(3));

    lua_State* L = luaL_newstate();
    // The table to fill sits at index 1, which is also -1 as long as nothing lies above it. Both
    // calls to GetGemDomainLuaInfo rely on that.
    lua_newtable(L);
    m_Log.Clear();
    // An unknown name is reported and the table stays empty.
    EXPECT_FALSE(m_pManager->GetGemDomainLuaInfo("South", L, -1));
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "stoTouristManager::GetGemDomainLuaInfo : South domain does not exist."),
              1u);
    lua_pushnil(L);
    // On an empty table lua_next pops the nil key and pushes nothing, so the table is on top again
    // and -1 still names it in the next call.
    EXPECT_EQ(lua_next(L, 1), 0);
    ASSERT_TRUE(m_pManager->GetGemDomainLuaInfo("North", L, -1));
    // The table is filled in place and the stack is left balanced; anything left on top would make
    // the caller's relative indices point at the wrong value.
    EXPECT_EQ(lua_gettop(L), 1);
    lua_getfield(L, 1, "Name");
    EXPECT_STREQ(lua_tostring(L, -1), "North");
    // The index is the absolute 1 because the Name string now lies on top of the table.
    lua_getfield(L, 1, "Business");
    ASSERT_TRUE(lua_istable(L, -1));
    lua_close(L);
}

TEST_F(TourismSetWorkers, StatisticsAddAndRemoveWithTheirReports)
{
    stoTouristSet* set = CurrentSkiSet();
    using Op = void (stoTouristManager::*)(u32, u32);
    // One call on the manager and the state expected after it, for the type's own record and for
    // the total. A stoWorkerInfo reads as current, available, max.
    struct Row
    {
        const char* what;
        Op op;
        u32 type, count;
        stoWorkerInfo typeAfter, totalAfter;
        std::vector<std::string> reports;
    };
    // The rows build on each other and cannot be reordered. Adding past the available places is
    // refused whole, while removing too many is reported and stops at 0. Releasing 5 of 4 housed
    // leaves 0 current, yet all 5 go to available: 6 + 5 = 11. Type 3 has no places to lose, but
    // the total still drops by 1, from 11 available and 10 max to 10 and 9, which are the figures
    // the later reports on global workers quote.
    const std::vector<Row> rows = {
        {"places", &stoTouristManager::StatsAddMaxWorker, 2, 10, {0, 10, 10}, {0, 10, 10}, {}},
        {"housed", &stoTouristManager::StatsAddCurrentWorker, 2, 4, {4, 6, 10}, {4, 6, 10}, {}},
        {"too many housed",
         &stoTouristManager::StatsAddCurrentWorker,
         2,
         7,
         {4, 6, 10},
         {4, 6, 10},
         {"stoTouristSet::StatsAddCurrentWorker : request to remove 7 workers of type ID 2 while there are only 6 "
          "available"}},
        {"released past the housed",
         &stoTouristManager::StatsRemoveCurrentWorker,
         2,
         5,
         {0, 11, 10},
         {0, 11, 10},
         {"stoTouristSet::StatsRemoveCurrentWorker : request to remove 5 workers of type ID 2 while there are only 4 "
          "working",
          "stoTouristSet::StatsRemoveCurrentWorker : request to remove 5 global workers while there are only 4 "
          "working"}},
        {"places of another type",
         &stoTouristManager::StatsRemoveMaxWorker,
         3,
         1,
         {0, 0, 0},
         {0, 10, 9},
         {"stoTouristSet::StatsRemoveMaxWorker : request to remove 1 workers of type ID 3 while there are only 0 "
          "available",
          "stoTouristSet::StatsRemoveMaxWorker : request to remove 1 workers of type ID 3 while there are only 0 max"}},
        {"all places",
         &stoTouristManager::StatsRemoveMaxWorker,
         2,
         12,
         {0, 0, 0},
         {0, 0, 0},
         {"stoTouristSet::StatsRemoveMaxWorker : request to remove 12 workers of type ID 2 while there are only 11 "
          "available",
          "stoTouristSet::StatsRemoveMaxWorker : request to remove 12 workers of type ID 2 while there are only 10 max",
          "stoTouristSet::StatsRemoveMaxWorker : request to remove 12 global workers while there are only 10 "
          "available",
          "stoTouristSet::StatsRemoveMaxWorker : request to remove 12 global workers while there are only 9 max"}},
        {"type 0",
         &stoTouristManager::StatsAddMaxWorker,
         0,
         1,
         {0, 0, 0},
         {0, 0, 0},
         {"stoTouristSet::StatsAddMaxWorker : out of range worker type ID 0"}},
        {"type 5",
         &stoTouristManager::StatsRemoveCurrentWorker,
         5,
         1,
         {0, 0, 0},
         {0, 0, 0},
         {"stoTouristSet::StatsRemoveCurrentWorker : out of range worker type ID 5"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_Log.Clear();
        (m_pManager.get()->*row.op)(row.type, row.count);
        // A valid type is checked in its own record, type 2 at index 1. The out of range types 0
        // and 5 have none, so they look at type 2's record, which must stay as the row before left
        // it.
        const u32 index = (row.type >= 1 && row.type <= 4) ? row.type - 1 : 1;
        EXPECT_EQ(set->GetWorkerInfos()[index], row.typeAfter);
        // The total over all types follows the four type records, at index 4.
        EXPECT_EQ(set->GetWorkerInfos()[4], row.totalAfter);
        // The number of asserts is compared as well as each text, so an extra report that no row
        // expects also fails.
        EXPECT_EQ(m_Log.CountAsserts(), row.reports.size());
        for (const std::string& report : row.reports)
            EXPECT_EQ(m_Log.CountAsserts(report), 1u) << report;
    }
}

TEST_F(TourismSetCashFlow, CompaniesOfADomainMemberAreLeftToTheDomain)
{
    stoTouristSet* set = CurrentSkiSet();
    auto* plain = NewComponent<stoTestCompany>(7);
    // This prototype carries an activity (60) and a company (66) on one entity. Two entities are
    // made from it, so that the only difference between them is membership of the domain.
    ceEntity* member = NewEntityOf(m_pActivityCompany);
    auto* memberCompany = static_cast<stoTestCompany*>(member->GetComponent(66));
    ceEntity* loose = NewEntityOf(m_pActivityCompany);
    auto* looseCompany = static_cast<stoTestCompany*>(loose->GetComponent(66));
    auto* domain = NewComponent<stoCoGemDomain>(8);
    // It is the activity that joins, not the company. The company is passed over because of
    // another component on its own entity.
    stoJoinDomain(domain, member->GetComponent(60));
    ASSERT_EQ(set->GetNbSmallCompanies(), 3u);
    m_pManager->UpdateCashFlow();
    m_pManager->ResetCashFlow();
    struct Row
    {
        stoTestCompany* company;
        s32 updates, resets;
    };
    // The member's company is left out of the update but not of the reset, which reaches all
    // three. The loose company has the same components and is updated, so having an activity is
    // not enough to be skipped.
    const Row rows[] = {{plain, 1, 1}, {memberCompany, 0, 1}, {looseCompany, 1, 1}};
    for (const Row& row : rows)
    {
        EXPECT_EQ(row.company->m_iUpdates, row.updates);
        EXPECT_EQ(row.company->m_iResets, row.resets);
    }
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
}

TEST_F(TourismSetWorkers, RelocationFillsOtherBarracksThenDismissesFromTheLeastStaffed)
{
    sbSimMessenger messenger;
    // Declared before the connection because the handler writes to it: locals are destroyed in
    // reverse order, so the scoped connection is cut before this vector and the messenger go away.
    std::vector<void*> left;
    boost::signals2::scoped_connection watch = messenger.Connect([&](const cmeMessage& m) {
        if (m.GetType() == 0)
            left.push_back(m.GetData());
    });
    stoTouristSet* set = CurrentSkiSet();
    auto* source = NewComponent<stoTestBarrack>(4);
    auto* open = NewComponent<stoTestBarrack>(4);
    auto* closed = NewComponent<stoTestBarrack>(4);
    // Each entry is type, places and workers housed. Five workers must leave the source, the open
    // barrack has 4 - 1 = 3 free places, and the ten in the closed one, fitted with false, must
    // not count. That leaves 5 - 3 = 2 to dismiss.
    stoFitBarrack(source, set, {{2, 5, 5}});
    stoFitBarrack(open, set, {{2, 4, 1}});
    stoFitBarrack(closed, set, {{2, 10}}, false);
    stoBarrackWorkerType* leaving = source->FindWorkerType(2);
    const stoBarrackWorkerType* room = open->FindWorkerType(2);
    const stoBarrackWorkerType* shut = closed->FindWorkerType(2);
    // Providers with 2 and 1 workers of type 2, and one with a type-1 worker only.
    struct Staff
    {
        u32 type, max, workers;
    };
    // The workers are numbered across the providers: 0 and 1 belong to the first, 2 to the second
    // and 3 to the third. The type-1 worker is there to show that dismissal keeps to the type
    // being relocated.
    const Staff staff[] = {{2, 3, 2}, {2, 2, 1}, {1, 2, 1}};
    std::vector<stoCoGemTourismJobProvider*> providers;
    std::vector<ceComponent*> workers;
    for (const Staff& s : staff)
    {
        auto* provider = NewComponent<stoCoGemTourismJobProvider>(5);
        provider->m_vJobs.push_back({s.type, s.max, {}});
        for (u32 i = 0; i < s.workers; ++i)
        {
            workers.push_back(NewComponent<ceComponent>(6));
            provider->AddWorker(s.type, workers.back());
        }
        providers.push_back(provider);
    }
    m_pManager->RelocateWorkers(5, leaving);
    // Three re-housed where there was room, none in the barrack out of service.
    EXPECT_EQ(room->m_uCurrentWorkers, 4u);
    // The two dismissed below leave their places as well.
    EXPECT_EQ(leaving->m_uCurrentWorkers, 0u);
    EXPECT_EQ(shut->m_uCurrentWorkers, 0u);
    // Two dismissed: one from each type-2 provider, the one with fewer first.
    const u32 kept[] = {1, 0, 1};
    for (size_t i = 0; i < providers.size(); ++i)
        EXPECT_EQ(providers[i]->FindJobType(staff[i].type)->GetCurrentWorkers(), kept[i]) << i;
    // Each provider lets its first-come worker of the type go first.
    EXPECT_EQ(left, (std::vector<void*>{workers[2]->GetEntity(), workers[0]->GetEntity()}));
    // Places are untouched by the move: 5 + 4 + 10 = 19 max. Of the 6 workers housed at the start
    // 4 remain, which leaves 15 available.
    EXPECT_EQ(set->GetWorkerInfos()[1], stoWorkerInfo(4, 15, 19));
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
    // The emptied record houses nobody: no worker housed elsewhere is dismissed for it.
    m_pManager->RelocateWorkers(9, leaving);
    EXPECT_EQ(left.size(), 2u);
    EXPECT_EQ(providers[0]->FindJobType(2)->GetCurrentWorkers(), 1u);
    EXPECT_EQ(set->GetWorkerInfos()[1], stoWorkerInfo(4, 15, 19));
}

namespace
{
// Makes the worker entities from the test's prototypes: a worker, or (type 3) an
// entity without its worker component.
class stoTestEntities : public ceEntityManager
{
public:
    stoTestEntities(ceEntityPrototype* worker, ceEntityPrototype* broken) : m_pWorker(worker), m_pBroken(broken) {}
    using ceEntityManager::CreateEntity;
    // No design file is read: the path is only recorded and used to pick a prototype. This
    // override would hide the base overload that takes a prototype, hence the using declaration
    // above; entities made through that overload are not recorded in m_vPaths.
    ceEntity* CreateEntity(const char* path, bool listed) override
    {
        m_vPaths.push_back(path);
        const bool broken = m_vPaths.back().find("T3") != std::string::npos;
        return ceEntityManager::CreateEntity(broken ? m_pBroken : m_pWorker, listed);
    }
    std::vector<std::string> m_vPaths;

private:
    // Both prototypes are borrowed from the fixture, not owned, and must outlive this manager.
    ceEntityPrototype* m_pWorker;
    ceEntityPrototype* m_pBroken;
};
} // namespace

TEST_F(TourismSetWorkers, WorkersAreMadeHousedAndDismissedThroughTheSet)
{
    stoTouristSet* set = CurrentSkiSet();
    // The hiring below reaches this manager without being handed it, so it has to exist before
    // HireAllWorkers runs. The prototype of kind 2 serves as the broken one because it has no
    // worker component.
    stoTestEntities entities(m_vPrototypes[6], m_vPrototypes[2]);
    auto* barrack = NewComponent<stoTestBarrack>(4);
    stoFitBarrack(barrack, set, {{1, 4}, {3, 2}, {4, 1}});
    const stoBarrackWorkerType* t1 = barrack->FindWorkerType(1);
    const stoBarrackWorkerType* t4 = barrack->FindWorkerType(4);
    auto* provider = NewComponent<stoCoGemTourismJobProvider>(5);
    provider->m_vJobs.push_back({1, 3, {}});
    provider->m_vJobs.push_back({4, 1, {}});
    // The jobs are listed as 1, 4, 3 on purpose of the order checked below: hiring goes by type
    // number, so T3 is tried before T4.
    provider->m_vJobs.push_back({3, 2, {}});
    ceEntity* hired = entities.CreateEntity(m_vPrototypes[6], true);
    hired->Enable();
    provider->AddWorker(1, hired->GetComponent(65));
    // Adding a worker to a provider does not house it, so its place in the barrack is taken by
    // hand. Without this the barrack would count one type-1 worker fewer than the provider.
    EXPECT_TRUE(barrack->HireWorkers(1, 1));
    // T1 twice, T3 (its design file has no worker: reported, nothing hired), then T4.
    m_pManager->HireAllWorkers(provider);
    // The type-1 job has 3 places and 1 worker, so two are made. The type-3 job has 2 places but
    // its path appears once: a failed creation ends the attempts for that type, and hiring still
    // goes on to type 4.
    EXPECT_EQ(entities.m_vPaths, (std::vector<std::string>{"Data/Design/Gem/GemTourismWorkerT1.class",
                                                           "Data/Design/Gem/GemTourismWorkerT1.class",
                                                           "Data/Design/Gem/GemTourismWorkerT3.class",
                                                           "Data/Design/Gem/GemTourismWorkerT4.class"}));
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR,
                          "stoTouristManager::CreateNewGemTourismWorker : missing STOCOGEMTOURISMWORKER "
                          "component from Data/Design/Gem/GemTourismWorkerT3.class"),
              1u);
    EXPECT_EQ(provider->FindJobType(1)->GetCurrentWorkers(), 3u);
    EXPECT_EQ(provider->FindJobType(4)->GetCurrentWorkers(), 1u);
    EXPECT_EQ(provider->FindJobType(3)->GetCurrentWorkers(), 0u);
    EXPECT_EQ(t1->m_uCurrentWorkers, 3u);
    EXPECT_EQ(t4->m_uCurrentWorkers, 1u);
    // One worker was added by hand, two were made for type 1 and one for type 4; the entity
    // without a worker component is not filed here.
    EXPECT_EQ(set->GetNbWorkers(), 4u);
    // Refused: the job is full, or no barrack has room.
    const size_t made = entities.m_vPaths.size();
    EXPECT_EQ(m_pManager->CreateNewGemTourismWorker(4, provider), nullptr);
    // The job now has a free place, 1 of 2, but the barrack's single type-4 place is taken, so the
    // second refusal comes from the housing and not from the job.
    provider->m_vJobs[1].m_uMaxWorkers = 2;
    EXPECT_EQ(m_pManager->CreateNewGemTourismWorker(4, provider), nullptr);
    // Both conditions are checked before an entity is made, so a refusal leaves nothing to clean
    // up.
    EXPECT_EQ(entities.m_vPaths.size(), made);
    // Dismissed: the made workers leave the world and the barrack.
    m_pManager->RemoveAllWorkers(provider);
    EXPECT_EQ(provider->FindJobType(1)->GetCurrentWorkers(), 0u);
    EXPECT_EQ(provider->FindJobType(4)->GetCurrentWorkers(), 0u);
    EXPECT_EQ(t1->m_uCurrentWorkers, 0u);
    EXPECT_EQ(t4->m_uCurrentWorkers, 0u);
    // All places are free again: 4 + 2 + 1 = 7 over the three types.
    EXPECT_EQ(set->GetWorkerInfos()[4], stoWorkerInfo(0, 7, 7));
    EXPECT_FALSE(m_pManager->RemoveOneWorker(1, provider));
    EXPECT_EQ(set->GetNbWorkers(), 0u);
    // The worker added by hand goes the same way as those made by the manager: dismissal destroys
    // its entity.
    EXPECT_FALSE(entities.HasEntity(hired));
    entities.DestroyAllEntities();
}

TEST_F(TourismSetWorkers, AReleasedProviderEmptiesTheBarracksOfItsWorkers)
{
    stoTouristSet* set = CurrentSkiSet();
    auto* first = NewComponent<stoTestBarrack>(4);
    auto* second = NewComponent<stoTestBarrack>(4);
    // The barracks house 2 + 3 = 5 workers and the provider employs 4, so the release has to
    // spread over both: 2 from the first, then 2 from the second, which keeps 1.
    stoFitBarrack(first, set, {{2, 2, 2}});
    stoFitBarrack(second, set, {{2, 5, 3}});
    const stoBarrackWorkerType* a = first->FindWorkerType(2);
    const stoBarrackWorkerType* b = second->FindWorkerType(2);
    auto* provider = NewComponent<stoCoGemTourismJobProvider>(5);
    provider->m_vJobs.push_back({2, 4, {}});
    for (u32 i = 0; i < 4; ++i)
        provider->AddWorker(2, NewComponent<ceComponent>(6));
    m_pManager->ReleaseWorkersOfType(2, provider);
    EXPECT_EQ(a->m_uCurrentWorkers, 0u);
    EXPECT_EQ(b->m_uCurrentWorkers, 1u);
    EXPECT_EQ(provider->FindJobType(2)->GetCurrentWorkers(), 0u);
    // The provider has no job of type 1, so this call must change nothing; the totals below still
    // show 1 housed of 7 places.
    m_pManager->ReleaseWorkersOfType(1, provider);
    EXPECT_EQ(set->GetWorkerInfos()[1], stoWorkerInfo(1, 6, 7));
}

TEST_F(TourismSetLists, ANullEntryLeftByALoadIsSkippedByTheNameSearchAndDroppedByTheRelink)
{
    struct Row
    {
        const char* what;
        std::vector<const char*> names; // null: a reference that did not resolve
        s32 found;                      // index among names, -1 for none
        u32 asserts;
    };
    // The search reports a null entry only when it passes over one, and it stops at the first
    // match. A null entry after the match is therefore never reached, and gives no assert.
    const std::vector<Row> rows = {
        {"null entry before the match", {nullptr, "North"}, 1, 1},
        {"match before the null entry", {"North", nullptr}, 0, 0},
        {"only a null entry", {nullptr}, -1, 1},
        {"no null entry", {"South", "North"}, 1, 0},
    };
    const char* const nullText = "stoTouristManager::GetGemDomainByName : NULL gem domain component found";
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        stoTouristSet set;
        set.Ignite(0);
        std::vector<stoCoGemDomain*> domains;
        for (const char* name : row.names)
        {
            stoCoGemDomain* domain = name ? NewComponent<stoCoGemDomain>(8) : nullptr;
            if (domain)
                domain->SetName(name);
            domains.push_back(domain);
            // A null reference is accepted for a valid kind, unlike the kind of -1 at the end,
            // which is refused.
            EXPECT_TRUE(set.AddLoadedComponent(stoETourismComponent_GEMDOMAIN, domain));
        }
        m_Log.Clear();
        EXPECT_EQ(set.GetGemDomainByName("North"), row.found < 0 ? nullptr : domains[(size_t)row.found]);
        EXPECT_EQ(m_Log.CountAsserts(nullText), row.asserts);
        const u32 nulls = (u32)std::count(domains.begin(), domains.end(), nullptr);
        m_Log.Clear();
        set.Update(nullptr);
        // The text holds the number 1, so it fits rows with at most one null entry; nulls is then
        // how often the warning appears, 0 or 1. A row with two nulls would need another text.
        EXPECT_EQ(m_Log.Count(oxLogType_WARNING, "stoTouristSet::Update : 1 null entries passed over"), nulls);
        EXPECT_EQ(set.GetNbGemDomains(), (u32)row.names.size() - nulls);
        m_Log.Clear();
        // A second search and relink must both be silent, which shows that the first Update took
        // the null entry out of the list and did not merely skip it.
        set.GetGemDomainByName("North");
        set.Update(nullptr);
        EXPECT_EQ(m_Log.CountTypes(oxLogType_ASSERT | oxLogType_WARNING), 0u);
    }
    // A reference of another kind, or one listed already, is refused.
    stoTouristSet set;
    set.Ignite(0);
    auto* hotel = NewComponent<ceComponent>(1);
    EXPECT_FALSE(set.AddLoadedComponent(stoETourismComponent_GEMDOMAIN, hotel));
    EXPECT_TRUE(set.AddLoadedComponent(stoETourismComponent_HOTEL, hotel));
    EXPECT_FALSE(set.AddLoadedComponent(stoETourismComponent_HOTEL, hotel));
    EXPECT_FALSE(set.AddLoadedComponent(-1, nullptr));
    EXPECT_EQ(set.GetNbHotels(), 1u);
}

TEST_F(TourismSetTownHalls, CompaniesTaggedTownHallAreTheTownHallsFoundByTheirGemTag)
{
    stoTouristSet* set = CurrentSkiSet();
    ceEntity* skiFirst = NewTaggedCompany("TownHall GemSki")->GetEntity();
    ceEntity* beach = NewTaggedCompany("TownHall GemBeach")->GetEntity();
    // This one has the gem tag but not the TownHall tag: it counts among the four companies and
    // stays out of the three town halls.
    NewTaggedCompany("GemSki");
    ceEntity* skiLast = NewTaggedCompany("GemSki TownHall")->GetEntity();
    EXPECT_EQ(set->GetNbSmallCompanies(), 4u);
    // Halls are kept in the order they were filed, and the order of the tags within a company
    // makes no difference, as skiLast shows.
    EXPECT_EQ(set->GetTownHalls(), (oxVector<ceEntity*>{skiFirst, beach, skiLast}));
    struct Row
    {
        const char* tag;
        ceEntity* hall; // the last town hall with the tag
    };
    const std::vector<Row> rows = {
        {"GemSki", skiLast}, {"GemBeach", beach}, {"TownHall", skiLast}, {"GemDesert", nullptr}, {nullptr, nullptr}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.tag ? row.tag : "null");
        EXPECT_EQ(m_pManager->GetTownHallWithTag(row.tag), row.hall);
    }
    // A town hall that goes leaves the list.
    Remove(skiLast);
    // With the last match gone the search falls back to the earlier hall of the same tag.
    EXPECT_EQ(m_pManager->GetTownHallWithTag("GemSki"), skiFirst);
    Remove(skiFirst);
    Remove(beach);
    EXPECT_EQ(m_pManager->GetTownHallWithTag("TownHall"), nullptr);
    ceEntity* again = NewTaggedCompany("TownHall GemSki")->GetEntity();
    EXPECT_EQ(set->GetTownHalls(), (oxVector<ceEntity*>{again}));
    // Companies read from a save: the relink pass makes the empty list again.
    stoTouristSet loaded;
    loaded.Ignite(0);
    stoCoGemCompany* plain = NewTaggedCompany("GemBeach");
    EXPECT_TRUE(loaded.AddLoadedComponent(stoETourismComponent_SMALLCOMPANY, plain));
    EXPECT_TRUE(loaded.AddLoadedComponent(stoETourismComponent_SMALLCOMPANY, again->GetComponent(66)));
    // Loading files the companies only. The halls are picked out by Update, which must run before
    // the first search by tag; the untagged company is then left out.
    EXPECT_TRUE(loaded.GetTownHalls().empty());
    loaded.Update(nullptr);
    EXPECT_EQ(loaded.GetTownHalls(), (oxVector<ceEntity*>{again}));
    // Without a set there is no town hall.
    m_pManager->Reset(0);
    // The entity of the last hall still exists with its tags, so the null comes from the manager
    // having no set to search.
    EXPECT_EQ(m_pManager->GetTownHallWithTag("GemSki"), nullptr);
}
