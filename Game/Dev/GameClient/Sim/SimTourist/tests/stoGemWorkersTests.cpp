// Gem tourism workers through the tourism set: the statistics by type with their
// reports, workers made, hired, dismissed and relocated, and the companies' cash
// flow left to their domain.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <boost/signals2/connection.hpp>

#include "ceEntityManager.h"
#include "sbSimMessenger.h"
#include "stoTourismWorld.h"

namespace
{
// Makes every worker design's entity from the test's worker prototype and keeps
// the design paths asked for.
class stoWorkerFactory : public ceEntityManager
{
public:
    explicit stoWorkerFactory(ceEntityPrototype* worker) : m_pWorker(worker) {}
    using ceEntityManager::CreateEntity;
    // Notes the path, then makes the entity from the fixed prototype through the base's other
    // overload. The path itself is not used for the making, so no design file is needed, and a
    // test can tell from the list both what was asked for and that nothing was.
    ceEntity* CreateEntity(const char* path, bool listed) override
    {
        m_vPaths.push_back(path);
        return ceEntityManager::CreateEntity(m_pWorker, listed);
    }
    // Grows with each request, so a test clears it before the step it wants to look at.
    std::vector<std::string> m_vPaths;

private:
    // Held but not deleted here; it has to stay alive as long as workers are being made.
    ceEntityPrototype* m_pWorker;
};

class GemWorkers : public stoTourismWorld
{
protected:
    // A job is given as type, places and workers, so {1, 3, {}} is an empty job with three places
    // for type 1. The jobs are put straight into the provider.
    stoCoGemTourismJobProvider* NewProvider(const std::vector<stoGemTourismJob>& jobs)
    {
        auto* provider = NewComponent<stoCoGemTourismJobProvider>(5);
        provider->m_vJobs = oxVector<stoGemTourismJob>(jobs.begin(), jobs.end());
        return provider;
    }
    // count workers of the type given to the provider (entities of the test's pool).
    void Staff(stoCoGemTourismJobProvider* provider, u32 type, u32 count)
    {
        for (u32 i = 0; i < count; ++i)
            provider->AddWorker(type, NewComponent<ceComponent>(6));
    }
    // Collects the data pointer of each message of type 0, in the order sent; the tests compare
    // these with the entities of dismissed workers.
    void WatchLeaving(sbSimMessenger& messenger)
    {
        m_Watch = messenger.Connect([this](const cmeMessage& m) {
            if (m.GetType() == 0)
                m_vpLeft.push_back(m.GetData());
        });
    }
    // Scoped, so the handler, which captures this fixture, is disconnected when the connection is
    // destroyed.
    boost::signals2::scoped_connection m_Watch;
    std::vector<void*> m_vpLeft;
};
} // namespace

TEST_F(GemWorkers, StatisticsFollowTheirTypeAndReport)
{
    stoTouristSet set;
    set.Ignite(0);
    struct Row
    {
        const char* what;
        std::function<void()> op;
        u32 type;
        stoWorkerInfo typeAfter, totalAfter;
        u32 reports;
    };
    // The rows share one set, so each starts from the numbers the last one left and their order
    // matters. The figures are current, free and total places: after 10 places and 4 workers that
    // is {4, 6, 10}, and a further 7 do not fit into 6, so nothing changes. The last two rows use
    // a type outside 1 to 4 and look at type 2 to show it untouched.
    const std::vector<Row> rows = {
        {"10 places", [&] { set.StatsAddMaxWorker(2, 10); }, 2, {0, 10, 10}, {0, 10, 10}, 0},
        {"4 housed", [&] { set.StatsAddCurrentWorker(2, 4); }, 2, {4, 6, 10}, {4, 6, 10}, 0},
        {"7 refused for both entries", [&] { set.StatsAddCurrentWorker(2, 7); }, 2, {4, 6, 10}, {4, 6, 10}, 1},
        {"5 of 4 released", [&] { set.StatsRemoveCurrentWorker(2, 5); }, 2, {0, 11, 10}, {0, 11, 10}, 2},
        {"places of type 3 removed from none", [&] { set.StatsRemoveMaxWorker(3, 1); }, 3, {0, 0, 0}, {0, 10, 9}, 2},
        {"type 0", [&] { set.StatsAddMaxWorker(0, 1); }, 2, {0, 11, 10}, {0, 10, 9}, 1},
        {"type 5", [&] { set.StatsAddCurrentWorker(5, 1); }, 2, {0, 11, 10}, {0, 10, 9}, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_Log.Clear();
        row.op();
        // Types 1 to 4 sit at indices 0 to 3, and index 4 holds the total over the types.
        EXPECT_EQ(set.GetWorkerInfos()[row.type - 1], row.typeAfter);
        EXPECT_EQ(set.GetWorkerInfos()[4], row.totalAfter);
        EXPECT_EQ(m_Log.CountAsserts(), row.reports);
    }
    // The log was last cleared at the start of the final row, so the report for type 5 is still
    // there.
    EXPECT_EQ(m_Log.CountAsserts("stoTouristSet::StatsAddCurrentWorker : out of range worker type ID 5"), 1u);
}

TEST_F(GemWorkers, WorkersAreMadeOnlyForRoomInAJobAndABarrack)
{
    stoTouristSet* set = CurrentSkiSet();
    stoWorkerFactory entities(m_vPrototypes[6]);
    auto* barrack = NewComponent<stoTestBarrack>(4);
    // Five places for type 1 and two for type 4, seven in all, and none for type 2.
    stoFitBarrack(barrack, set, {{1, 5}, {4, 2}});
    struct Row
    {
        const char* what;
        std::vector<stoGemTourismJob> jobs;
        u32 staffedT1;
        std::function<void(stoCoGemTourismJobProvider*)> op;
        std::vector<std::string> paths;
        u32 t1, t4; // the job's workers after
    };
    // The first row has room in the barrack but not in the job, the second the reverse. Both must
    // return null without asking for an entity, hence the empty path lists. In the third one of
    // three T1 places is taken, so two T1 are hired and then one T4.
    const std::vector<Row> rows = {
        {"a full job",
         {{1, 1, {}}},
         1,
         [&](stoCoGemTourismJobProvider* p) { EXPECT_EQ(set->CreateNewGemTourismWorker(1, p), nullptr); },
         {},
         1,
         0},
        {"no barrack place of the type",
         {{2, 3, {}}},
         0,
         [&](stoCoGemTourismJobProvider* p) { EXPECT_EQ(set->CreateNewGemTourismWorker(2, p), nullptr); },
         {},
         0,
         0},
        {"hired T1, T1, T4",
         {{1, 3, {}}, {4, 1, {}}},
         1,
         [&](stoCoGemTourismJobProvider* p) { set->HireWorkers(p); },
         {"Data/Design/Gem/GemTourismWorkerT1.class", "Data/Design/Gem/GemTourismWorkerT1.class",
          "Data/Design/Gem/GemTourismWorkerT4.class"},
         3,
         1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        stoCoGemTourismJobProvider* provider = NewProvider(row.jobs);
        Staff(provider, 1, row.staffedT1);
        entities.m_vPaths.clear();
        row.op(provider);
        EXPECT_EQ(entities.m_vPaths, row.paths);
        const stoGemTourismJob* t1 = provider->FindJobType(1);
        const stoGemTourismJob* t4 = provider->FindJobType(4);
        // A provider without a job of the type gives null, which counts as no workers.
        EXPECT_EQ(t1 ? t1->GetCurrentWorkers() : 0u, row.t1);
        EXPECT_EQ(t4 ? t4->GetCurrentWorkers() : 0u, row.t4);
    }
    // The hired workers are housed: two of type 1, one of type 4.
    EXPECT_EQ(barrack->FindWorkerType(1)->m_uCurrentWorkers, 2u);
    EXPECT_EQ(barrack->FindWorkerType(4)->m_uCurrentWorkers, 1u);
    // Three housed and four of the seven places free. The T1 job holds three workers, but the one
    // staffed by hand never took a barrack place.
    EXPECT_EQ(set->GetWorkerInfos()[4], stoWorkerInfo(3, 4, 7));
    // The factory's workers go before it does.
    entities.DestroyAllEntities();
}

TEST_F(GemWorkers, DismissalsFreeTheJobThePlaceAndTheWorker)
{
    sbSimMessenger messenger;
    WatchLeaving(messenger);
    stoTouristSet* set = CurrentSkiSet();
    auto* barrack = NewComponent<stoTestBarrack>(4);
    // The third number is the places already taken: 2 of 4, matching the two type 1 workers
    // staffed next.
    stoFitBarrack(barrack, set, {{1, 4, 2}});
    stoCoGemTourismJobProvider* provider = NewProvider({{1, 3, {}}, {3, 2, {}}});
    Staff(provider, 1, 2);
    // One of type 3 that no barrack houses (as a save may leave it).
    Staff(provider, 3, 1);
    // The entities are noted before anything is dismissed, because the job lists lose them;
    // afterwards the pointers are only compared.
    const std::vector<void*> workers = {provider->FindJobType(1)->m_vpWorkers[0]->GetEntity(),
                                        provider->FindJobType(1)->m_vpWorkers[1]->GetEntity(),
                                        provider->FindJobType(3)->m_vpWorkers[0]->GetEntity()};
    m_Log.Clear();
    EXPECT_TRUE(set->DismissOneWorker(3, provider));
    // It leaves the world all the same, logged.
    EXPECT_EQ(m_vpLeft, std::vector<void*>{workers[2]});
    EXPECT_EQ(m_Log.Count(oxLogType_WARNING, "stoTouristSet::DismissOneWorker : no barrack houses a worker of type 3; "
                                             "the worker leaves all the same"),
              1u);
    EXPECT_EQ(provider->FindJobType(3)->GetCurrentWorkers(), 0u);
    // The one worker of type 3 is gone, and with nobody left to dismiss the answer is false.
    EXPECT_FALSE(set->DismissOneWorker(3, provider));
    set->DismissAllWorkers(provider);
    EXPECT_EQ(m_vpLeft, (std::vector<void*>{workers[2], workers[0], workers[1]}));
    EXPECT_EQ(provider->FindJobType(1)->GetCurrentWorkers(), 0u);
    EXPECT_EQ(barrack->FindWorkerType(1)->m_uCurrentWorkers, 0u);
    // Both places are free again, so the statistics are back to 0 taken and 4 free of 4.
    EXPECT_EQ(set->GetWorkerInfos()[0], stoWorkerInfo(0, 4, 4));
}

TEST_F(GemWorkers, RelocationRehousesThenDismissesTheLeastStaffedFirstInRegistrationOrder)
{
    sbSimMessenger messenger;
    WatchLeaving(messenger);
    stoTouristSet* set = CurrentSkiSet();
    auto* source = NewComponent<stoTestBarrack>(4);
    auto* other = NewComponent<stoTestBarrack>(4);
    // A full barrack of five and an empty one with three places: of the five to be moved three
    // find room and two must go.
    stoFitBarrack(source, set, {{2, 5, 5}});
    stoFitBarrack(other, set, {{2, 3}});
    // Providers with 2, 1 and 2 workers of type 2: the second, then the first
    // (before the third, registered later, with as many) give one each.
    const u32 staff[] = {2, 1, 2};
    std::vector<stoCoGemTourismJobProvider*> providers;
    for (u32 workers : staff)
    {
        providers.push_back(NewProvider({{2, 3, {}}}));
        Staff(providers.back(), 2, workers);
    }
    // Listed in the order in which they should leave, and noted before the move because dismissing
    // shortens the jobs' lists.
    const std::vector<void*> dismissed = {providers[1]->FindJobType(2)->m_vpWorkers[0]->GetEntity(),
                                          providers[0]->FindJobType(2)->m_vpWorkers[0]->GetEntity()};
    set->RelocateWorkers(5, source->FindWorkerType(2));
    EXPECT_EQ(other->FindWorkerType(2)->m_uCurrentWorkers, 3u);
    EXPECT_EQ(source->FindWorkerType(2)->m_uCurrentWorkers, 0u);
    EXPECT_EQ(m_vpLeft, dismissed);
    // The second provider has nobody after giving its worker, so it is passed over for the next
    // dismissal although it is now the least staffed.
    const u32 kept[] = {1, 0, 2};
    for (size_t i = 0; i < providers.size(); ++i)
        EXPECT_EQ(providers[i]->FindJobType(2)->GetCurrentWorkers(), kept[i]) << i;
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
}

TEST_F(GemWorkers, CashFlowSkipsACompanyWhoseActivityOrEntranceBelongsToADomain)
{
    stoTouristSet* set = CurrentSkiSet();
    ceEntityPrototype* gate = m_pWorld->AddPrototype(m_pWorld->AddPattern(
        "GATECOMPANY", {"STOCOTOURISTACTIVITY", "STOCOPARKENTRANCE", "STOCOGEMTOURISMSMALLCOMPANY"}));
    auto* domain = NewComponent<stoCoGemDomain>(8);
    struct Row
    {
        const char* what;
        bool activityInDomain, entranceInDomain;
        s32 updates;
    };
    // Either link to a domain is enough to keep the set from updating the company, because the
    // domain updates its members' cash flow itself.
    const Row rows[] = {
        {"activity in a domain, entrance not", true, false, 0},
        {"entrance in a domain", false, true, 0},
        {"neither", false, false, 1},
    };
    std::vector<stoTestCompany*> companies;
    for (const Row& row : rows)
    {
        ceEntity* entity = NewEntityOf(gate);
        if (row.activityInDomain)
            stoJoinDomain(domain, entity->GetComponent(stoETourismComponent_ACTIVITY));
        if (row.entranceInDomain)
            stoJoinDomain(domain, entity->GetComponent(stoETourismComponent_PARKENTRANCE));
        companies.push_back(static_cast<stoTestCompany*>(entity->GetComponent(stoETourismComponent_SMALLCOMPANY)));
    }
    set->UpdateCashFlow();
    set->ResetCashFlow();
    // Checked in a second loop because the set walks its companies in one go, after all three
    // exist.
    for (size_t i = 0; i < companies.size(); ++i)
    {
        SCOPED_TRACE(rows[i].what);
        EXPECT_EQ(companies[i]->m_iUpdates, rows[i].updates);
        // Resetting makes no exception for domains: each company is reset once, including those
        // whose update was skipped.
        EXPECT_EQ(companies[i]->m_iResets, 1);
    }
}
