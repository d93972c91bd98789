// Tourism workers: the GEMTOURISMWORKER section read from design text, the worker
// component's type and property, their chunks, and workers made through the
// tourism set from their design files.
#include <gtest/gtest.h>

#include <tuple>

#include "TestSupport/sbChunkBytes.h"
#include "ceEntityManager.h"
#include "cmNotificationIds.h"
#include "ceEntityPrototype.h"
#include "oxXML.h"
#include "stoCoGemTourismWorker.h"
#include "stoRecordTestSupport.h"
#include "stoTourismWorld.h"

// Checks tourism workers at two levels. The first tests read a worker section from design text and
// pass section and component chunks through golden files, with no entities involved. The later
// ones run a tourism manager over barracks, which hold places, and job providers, which hold jobs;
// hiring a worker takes one of each. Entities come from a manager that maps a design file path to
// a prototype and records what it made, so a test can tell a refused hire from one that was
// undone. After most steps the set's statistics are summed again from the barracks' records,
// because the two are kept separately and must agree.
class TourismWorkerSection : public stoRecordTest
{};

TEST_F(TourismWorkerSection, TheTypeIsReadOrReported)
{
    struct Row
    {
        const char* body;
        bool created;
        u32 type;
    };
    // Surrounding blanks are accepted, so " 2" reads as 2. A word, an empty element and a missing
    // element all make Create fail and leave the type at 0.
    const Row rows[] = {
        {"<TypeID>3</TypeID>", true, 3},
        {"<TypeID> 2</TypeID>", true, 2},
        {"<TypeID>two</TypeID>", false, 0},
        {"<TypeID></TypeID>", false, 0},
        {"", false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.body);
        // A log for each row, so the count below starts at zero and covers this row's Create
        // alone.
        tfRecordingLog log;
        oxXML document;
        ASSERT_TRUE(document.Parse(
            (std::string("<Class><GemTourismWorker>") + row.body + "</GemTourismWorker></Class>").c_str()));
        // The error text quotes the document's file name, so it has to be set before Create runs.
        document.SetFileName("Data/Design/Gem/GemTourismWorkerT3.class");
        stoPsGemTourismWorker section;
        EXPECT_EQ(section.Create(&document, document.GetFirstChild()->FindPath("GemTourismWorker")), row.created);
        EXPECT_EQ(section.m_uTypeId, row.type);
        // The whole message is matched: one report for a failed read, and none at all for a good
        // one.
        EXPECT_EQ(log.Count(oxLogType_ERROR, "stoPsGemTourismWorker::Create : Can't find TypeID in file "
                                             "<Data/Design/Gem/GemTourismWorkerT3.class>"),
                  row.created ? 0u : 1u);
    }
}

TEST_F(TourismWorkerSection, SectionAndComponentChunksRoundTrip)
{
    stoPsGemTourismWorker section;
    section.m_uTypeId = 3;
    const std::vector<u8> sectionBytes = Written([&](oxStreamIO& out, cbSave&) { section.Serialize(out); });
    ExpectGolden("stoPsGemTourismWorker_v1.bin", sectionBytes);
    // Reading starts from the golden file and not from the bytes just written, so a change made to
    // both writer and reader still shows up as a difference from the stored format.
    stoPsGemTourismWorker readSection;
    EXPECT_TRUE(ReadBack(Golden("stoPsGemTourismWorker_v1.bin"),
                         [&](oxStreamIO& in, cbSave&) { return readSection.Serialize(in); }));
    EXPECT_EQ(readSection.m_uTypeId, 3u);
    stoCoGemTourismWorker worker;
    // A type other than the section's 3, so a value carried over from the section could not pass
    // for the component's own.
    worker.m_uTypeId = 4;
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) { worker.Serialize(out, &save); });
    ExpectGolden("stoCoGemTourismWorker_v1.bin", bytes);
    stoCoGemTourismWorker read;
    EXPECT_TRUE(ReadBack(Golden("stoCoGemTourismWorker_v1.bin"),
                         [&](oxStreamIO& in, cbSave& save) { return read.Serialize(in, &save); }));
    EXPECT_EQ(read.GetTypeId(), 4u);
    EXPECT_EQ(stoPropertyText(read, "TypeID"), "4");
    // Damaged chunks fail with a report and keep the type.
    for (const std::vector<u8>& damaged : {sbChunkBytes(2, [](oxStreamIO& s) { sbPut<u32>(s, 1); }),
                                           sbChunkBytes(1, [](oxStreamIO& s) { sbPut<u16>(s, 1); })})
    {
        // The log is shared by both damaged chunks, so the count before each read is the base for
        // the check after it.
        const size_t errors = m_pLog->Count(oxLogType_ERROR);
        stoCoGemTourismWorker again;
        // The first chunk has a version above the current 1 and carries the value 1; the second
        // has the right version but two bytes where a four-byte type belongs. Starting from 2
        // shows that neither chunk's content reaches the member.
        again.m_uTypeId = 2;
        EXPECT_FALSE(ReadBack(damaged, [&](oxStreamIO& in, cbSave& save) { return again.Serialize(in, &save); }));
        EXPECT_EQ(again.GetTypeId(), 2u);
        EXPECT_GE(m_pLog->Count(oxLogType_ERROR), errors + 1);
    }
}

namespace
{
// Worker entities of the design file paths: a prototype per type, or the one
// without a worker component for type 3.
class stoWorkerFileEntities : public ceEntityManager
{
public:
    stoWorkerFileEntities(std::vector<ceEntityPrototype*> byType, ceEntityPrototype* broken)
        : m_vByType(std::move(byType))
        , m_pBroken(broken)
    {}
    using ceEntityManager::CreateEntity;
    // Stands in for loading a design file: the path is recorded first, then the type is taken from
    // it and a prototype chosen. Every request leaves a path, so an unchanged path count proves
    // that no worker was even asked for.
    ceEntity* CreateEntity(const char* path, bool listed) override
    {
        m_vPaths.push_back(path);
        // The extension ".class" takes six characters, so the seventh from the end is the digit
        // before it: "GemTourismWorkerT3.class" gives '3'. This holds for one-digit types and
        // needs a path of at least seven characters.
        const char digit = m_vPaths.back()[m_vPaths.back().size() - 7];
        const u32 type = (u32)(digit - '0');
        // Types count from 1 and the vector from 0, so type 4 uses entry 3. Type 3 is diverted to
        // the broken prototype, which leaves entry 2 unused.
        ceEntityPrototype* prototype = type == 3 ? m_pBroken : m_vByType[type - 1];
        m_vMade.push_back(ceEntityManager::CreateEntity(prototype, listed));
        return m_vMade.back();
    }
    std::vector<std::string> m_vPaths;
    // Entities in order of creation. Entries stay after an entity is destroyed, so tests ask
    // HasEntity whether one still exists before relying on it.
    std::vector<ceEntity*> m_vMade;

private:
    std::vector<ceEntityPrototype*> m_vByType;
    ceEntityPrototype* m_pBroken;
};
} // namespace

// Real workers made by the tourism set from per-type prototypes, housed in barracks.
class TourismWorkerTest : public stoTourismWorld
{
protected:
    void SetUp() override
    {
        stoTourismWorld::SetUp();
        m_pSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsGemTourismWorker>>();
        ceTestWorld::InitSections(*m_pSections, "GEMTOURISMWORKER", "GemTourismWorker",
                                  stoPsGemTourismWorker::E_SECTION_TYPE);
        // Bound to the tourism manager, as the game binds the worker pool: it hears a worker go.
        m_pWorld->AddPool<stoCoGemTourismWorker>("REALWORKER", stoCoGemTourismWorker::E_COMPONENT_TYPE, 0, nullptr,
                                                 m_pManager.get());
        ceEntityPattern* pattern = m_pWorld->AddPattern("REALWORKER", {"REALWORKER"});
        std::vector<ceEntityPrototype*> byType;
        // One prototype for each type from 1 to 4, all of the same pattern; they differ just in
        // the section that carries the type. The order matters because the entity manager finds
        // them by type minus one.
        for (u32 t = 1; t <= 4; ++t)
        {
            ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
            auto* section = new stoPsGemTourismWorker();
            section->m_uTypeId = t;
            prototype->AddSection(section);
            byType.push_back(prototype);
        }
        // Index 2 of the base prototypes is the park entrance kind, so a type 3 "worker" is a
        // valid entity that lacks the worker component.
        m_pEntities = std::make_unique<stoWorkerFileEntities>(byType, m_vPrototypes[2]);
        m_pSet = CurrentSkiSet();
    }
    void TearDown() override
    {
        // Workers go first, while the buildings, the tourism manager and the pools still exist,
        // because the worker pool reports each removal to the manager. The base TearDown releases
        // the manager and the world afterwards.
        m_pEntities->DestroyAllEntities();
        m_pEntities.reset();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pSections->Exit();
        m_pSections.reset();
        stoTourismWorld::TearDown();
    }
    // The set's statistics of type t equal the sum of the barracks' records.
    void ExpectStatisticsOfRecords(const std::vector<stoTestBarrack*>& barracks)
    {
        stoWorkerInfo total;
        for (u32 t = 1; t <= 4; ++t)
        {
            stoWorkerInfo sum;
            for (stoTestBarrack* barrack : barracks)
                if (const stoBarrackWorkerType* place = barrack->FindWorkerType(t))
                    sum += stoWorkerInfo(place->m_uCurrentWorkers, place->GetFree(), place->m_uMaxWorkers);
            EXPECT_EQ(m_pSet->GetWorkerInfos()[t - 1], sum) << t;
            total += sum;
        }
        EXPECT_EQ(m_pSet->GetWorkerInfos()[4], total);
    }

    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsGemTourismWorker>> m_pSections;
    std::unique_ptr<stoWorkerFileEntities> m_pEntities;
    stoTouristSet* m_pSet = nullptr;
};

TEST_F(TourismWorkerTest, AWorkerTakesItsTypeFromItsDesignFile)
{
    // The arguments 4 and 5 of NewComponent are positions in stoTourismKinds, the barrack and the
    // job provider, and not component type ids.
    auto* barrack = NewComponent<stoTestBarrack>(4);
    stoFitBarrack(barrack, m_pSet, {{2, 1}});
    auto* provider = NewComponent<stoCoGemTourismJobProvider>(5);
    // Two jobs against one place: after the first hire a job is still open, so the second request
    // can fail for lack of room alone.
    provider->m_vJobs.push_back({2, 2, {}});
    ceEntity* made = m_pManager->CreateNewGemTourismWorker(2, provider);
    ASSERT_NE(made, nullptr);
    auto* worker = static_cast<stoCoGemTourismWorker*>(made->GetComponent(stoCoGemTourismWorker::E_COMPONENT_TYPE));
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(stoPropertyText(*worker, "TypeID"), "2");
    // No room left in any barrack: nobody is made and nothing changes.
    EXPECT_EQ(m_pManager->CreateNewGemTourismWorker(2, provider), nullptr);
    // Still one path, so the refusal comes before an entity is requested and there is nothing to
    // undo.
    EXPECT_EQ(m_pEntities->m_vPaths.size(), 1u);
    EXPECT_EQ(provider->GetCurrentJobs(2), 1u);
}

TEST_F(TourismWorkerTest, APrototypeWithoutTheWorkerComponentIsDestroyedAndTakesNoPlace)
{
    auto* barrack = NewComponent<stoTestBarrack>(4);
    // Two places and two jobs are free, which leaves the missing component as the one reason for
    // the null result.
    stoFitBarrack(barrack, m_pSet, {{3, 2}});
    const stoBarrackWorkerType* place = barrack->FindWorkerType(3);
    auto* provider = NewComponent<stoCoGemTourismJobProvider>(5);
    provider->m_vJobs.push_back({3, 2, {}});
    EXPECT_EQ(m_pManager->CreateNewGemTourismWorker(3, provider), nullptr);
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR, "stoTouristManager::CreateNewGemTourismWorker : missing "
                                           "STOCOGEMTOURISMWORKER component from "
                                           "Data/Design/Gem/GemTourismWorkerT3.class"),
              1u);
    // Unlike a refusal for lack of room, this failure comes after the entity was made. It must be
    // destroyed again, and the place and the job must be left untaken.
    ASSERT_EQ(m_pEntities->m_vMade.size(), 1u);
    EXPECT_FALSE(m_pEntities->HasEntity(m_pEntities->m_vMade[0]));
    EXPECT_EQ(place->m_uCurrentWorkers, 0u);
    EXPECT_EQ(provider->GetCurrentJobs(3), 0u);
}

TEST_F(TourismWorkerTest, HiringRelocatingAndDismissingKeepTheStatisticsOfTheRecords)
{
    auto* first = NewComponent<stoTestBarrack>(4);
    auto* second = NewComponent<stoTestBarrack>(4);
    // Type 1 has 3 + 4 = 7 places for 6 jobs, while types 2 and 4 have exactly as many places as
    // jobs. Hiring therefore fills all 9 jobs and leaves one of the 10 places free.
    stoFitBarrack(first, m_pSet, {{1, 3}, {2, 2}});
    stoFitBarrack(second, m_pSet, {{1, 4}, {4, 1}});
    const std::vector<stoTestBarrack*> barracks = {first, second};
    auto* provider = NewComponent<stoCoGemTourismJobProvider>(5);
    provider->m_vJobs.push_back({1, 6, {}});
    provider->m_vJobs.push_back({2, 2, {}});
    provider->m_vJobs.push_back({4, 1, {}});
    m_pManager->HireAllWorkers(provider);
    EXPECT_EQ(provider->GetNbCurrentWorkers(), 9u);
    ExpectStatisticsOfRecords(barracks);
    // The first barrack's type-1 workers move to the second, where one finds no room.
    m_pManager->RelocateWorkers(3, first->FindWorkerType(1));
    EXPECT_EQ(first->FindWorkerType(1)->m_uCurrentWorkers, 0u);
    EXPECT_EQ(second->FindWorkerType(1)->m_uCurrentWorkers, 4u);
    // With the first barrack emptied, the second's four places are all that type 1 has. Four of
    // the six workers keep their jobs and the other two lose them.
    EXPECT_EQ(provider->GetCurrentJobs(1), 4u);
    ExpectStatisticsOfRecords(barracks);
    // One removal from a type with a single worker, which drops to zero, and one from a type that
    // keeps some.
    EXPECT_TRUE(m_pManager->RemoveOneWorker(4, provider));
    EXPECT_TRUE(m_pManager->RemoveOneWorker(1, provider));
    ExpectStatisticsOfRecords(barracks);
    m_pManager->RemoveAllWorkers(provider);
    EXPECT_EQ(provider->GetNbCurrentWorkers(), 0u);
    ExpectStatisticsOfRecords(barracks);
    // Dismissing workers frees places but doesn't remove them: 3 + 2 + 4 + 1 = 10 places, all
    // free.
    EXPECT_EQ(m_pSet->GetWorkerInfos()[4], stoWorkerInfo(0, 10, 10));
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
}

TEST_F(TourismWorkerTest, ALeavingBarrackOrProviderReleasesItsWorkersOnlyDuringPlay)
{
    struct Row
    {
        const char* name;
        bool barrackLeaves; // else the job provider leaves
        bool teardown;
        // Expected workers in the barrack that stays, jobs still filled, and worker entities
        // destroyed. The jobs are compared just in the barrack rows, since in the others the
        // provider itself is gone.
        u32 keptHoused, jobsLeft, released;
    };
    const Row rows[] = {
        // Two workers move to the barrack with room, the third is dismissed.
        {"a barrack leaves during play", true, false, 2, 2, 1},
        {"a barrack leaves in a teardown", true, true, 0, 3, 0},
        // Every worker leaves its barrack and the world.
        {"a provider leaves during play", false, false, 0, 0, 3},
        {"a provider leaves in a teardown", false, true, 0, 0, 0},
    };
    u32 n = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const std::string name = "Row" + std::to_string(n++);
        // Each row has a set of its own, ignited and made current before its buildings are
        // created, so statistics from an earlier row can't enter its sums.
        m_pManager->CreateTouristSet(name.c_str());
        m_pSet = m_pManager->GetTouristSet(name.c_str());
        m_pSet->Ignite(0);
        ASSERT_TRUE(m_pManager->SetCurrentTouristSet(name.c_str()));
        auto* leaving = NewComponent<stoTestBarrack>(4);
        auto* kept = NewComponent<stoTestBarrack>(4);
        stoFitBarrack(leaving, m_pSet, {{1, 3}});
        stoFitBarrack(kept, m_pSet, {{1, 2}});
        auto* provider = NewComponent<stoCoGemTourismJobProvider>(5);
        provider->m_vJobs.push_back({1, 3, {}});
        // Earlier rows' workers are still in the list, so the count of destroyed workers starts
        // from this index.
        const size_t made = m_pEntities->m_vMade.size();
        m_pManager->HireAllWorkers(provider);
        // All the expected numbers depend on the three workers starting in the leaving barrack,
        // with the two places of the other one empty.
        ASSERT_EQ(leaving->FindWorkerType(1)->m_uCurrentWorkers, 3u);
        if (row.teardown)
            m_pManager->OnNotify(E_NOTIFY_SCENE_DESTROY_PRE, 0, nullptr);
        // The cast gives both branches of the conditional a common pointer type. The removal falls
        // between the two scene notices in a teardown row, so the manager handles it as part of
        // the scene going away.
        Remove((row.barrackLeaves ? static_cast<ceComponent*>(leaving) : provider)->GetEntity());
        if (row.teardown)
            m_pManager->OnNotify(E_NOTIFY_SCENE_DESTROY_POST, 0, nullptr);
        EXPECT_EQ(kept->FindWorkerType(1)->m_uCurrentWorkers, row.keptHoused);
        EXPECT_EQ(kept->GetCurrentWorkers(), row.keptHoused);
        if (!row.barrackLeaves)
        {
            EXPECT_EQ(leaving->FindWorkerType(1)->m_uCurrentWorkers, row.teardown ? 3u : 0u);
            EXPECT_EQ(leaving->GetCurrentWorkers(), row.teardown ? 3u : 0u);
        }
        else
        {
            EXPECT_EQ(provider->GetCurrentJobs(1), row.jobsLeft);
            // Holds in the teardown row as well: the lost barrack's places leave the statistics
            // even though none of its workers is moved or dismissed.
            ExpectStatisticsOfRecords({kept});
        }
        u32 released = 0;
        for (size_t i = made; i < m_pEntities->m_vMade.size(); ++i)
            released += m_pEntities->HasEntity(m_pEntities->m_vMade[i]) ? 0u : 1u;
        EXPECT_EQ(released, row.released);
        EXPECT_EQ(m_Log.CountAsserts(), 0u);
        // The row's buildings leave while its set is current, so no later set lists them.
        Remove(kept->GetEntity());
        Remove((row.barrackLeaves ? static_cast<ceComponent*>(provider) : leaving)->GetEntity());
    }
}

TEST_F(TourismWorkerTest, AWorkerDestroyedOutsideTheSetFreesItsJobAndPlace)
{
    auto* barrack = NewComponent<stoTestBarrack>(4);
    stoFitBarrack(barrack, m_pSet, {{2, 3}});
    auto* provider = NewComponent<stoCoGemTourismJobProvider>(5);
    provider->m_vJobs.push_back({2, 3, {}});
    m_pManager->HireAllWorkers(provider);
    ASSERT_EQ(provider->GetCurrentJobs(2), 3u);
    struct Row
    {
        const char* name;
        bool teardown;
        u32 jobs, housed;
    };
    // In a teardown only the provider's reference goes; during play the job and place too.
    const Row rows[] = {{"during play", false, 2, 2}, {"in a teardown", true, 2, 2}};
    size_t next = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        ceEntity* worker = m_pEntities->m_vMade[next++];
        if (row.teardown)
            m_pManager->OnNotify(E_NOTIFY_SCENE_DESTROY_PRE, 0, nullptr);
        // The worker pool of this frame has no manager: the notice a managed pool gives.
        m_pManager->OnComponentRemoved(worker, worker->GetComponent(stoCoGemTourismWorker::E_COMPONENT_TYPE));
        m_pEntities->ReleaseEntity(worker);
        if (row.teardown)
            m_pManager->OnNotify(E_NOTIFY_SCENE_DESTROY_POST, 0, nullptr);
        EXPECT_EQ(provider->GetCurrentJobs(2), row.jobs);
        EXPECT_EQ(barrack->FindWorkerType(2)->m_uCurrentWorkers, row.housed);
        // The provider's list shrinks in both rows, to 2 and then to 1, since next has already
        // been advanced. After the teardown row it is one shorter than the job count.
        EXPECT_EQ(provider->FindJobType(2)->m_vpWorkers.size(), 3u - next);
    }
    // The provider leaves: the workers it still lists go, none twice.
    m_pManager->RemoveAllWorkers(provider);
    EXPECT_EQ(provider->GetCurrentJobs(2), 0u);
    EXPECT_EQ(barrack->FindWorkerType(2)->m_uCurrentWorkers, 0u);
    ExpectStatisticsOfRecords({barrack});
}

TEST_F(TourismWorkerTest, AnUnlinkedBarrackIsPassedOverWhenAWorkerIsMade)
{
    auto* unlinked = NewComponent<stoTestBarrack>(4);
    // Created first and with five free places, this barrack would be the natural choice if a
    // missing set were not checked.
    stoFitBarrack(unlinked, nullptr, {{2, 5}});
    auto* linked = NewComponent<stoTestBarrack>(4);
    stoFitBarrack(linked, m_pSet, {{2, 1}});
    auto* provider = NewComponent<stoCoGemTourismJobProvider>(5);
    provider->m_vJobs.push_back({2, 3, {}});
    ASSERT_NE(m_pManager->CreateNewGemTourismWorker(2, provider), nullptr);
    EXPECT_EQ(linked->FindWorkerType(2)->m_uCurrentWorkers, 1u);
    EXPECT_EQ(unlinked->FindWorkerType(2)->m_uCurrentWorkers, 0u);
    // No linked place left: nobody is made, not even for a moment.
    EXPECT_EQ(m_pManager->CreateNewGemTourismWorker(2, provider), nullptr);
    EXPECT_EQ(m_pEntities->m_vPaths.size(), 1u);
    ExpectStatisticsOfRecords({linked});
}
