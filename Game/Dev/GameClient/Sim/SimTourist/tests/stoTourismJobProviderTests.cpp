// Tourism job providers: the GEMTOURISMJOBPROVIDER section read from design text,
// the job counts and workers, automatic hiring, dynamic extra jobs, the staffing
// ratio, the Lua table and the save chunks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include <lauxlib.h>
#include <lua.h>

#include "TestSupport/sbChunkBytes.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sbSimMessenger.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "stoPsGemTourismJobProvider.h"
#include "stoPsTouristActivity.h"
#include "stoRecordTestSupport.h"
#include "stoTourismWorld.h"

namespace
{
// Keeps the types of the messages its entity is handed.
class stoJobMessageLog : public ceComponent
{
public:
    // BindPool ties the component to the pool of this name, which SetUp adds under the number 91
    // that LogOf uses to fetch it. The three places have to stay in step.
    stoJobMessageLog() { BindPool("JOBMESSAGELOG"); }
    // Only the type survives, so a test can ask how often a message came but not who sent it or
    // what it carried.
    void OnMessage(s32, const cmeMessage& message) override { m_vTypes.push_back(message.GetType()); }
    size_t Count(s32 type) const { return (size_t)std::count(m_vTypes.begin(), m_vTypes.end(), type); }
    std::vector<s32> m_vTypes;
};

// Worker entities of the "GemTourismWorkerT%u.class" files made from one prototype.
class stoJobWorkerEntities : public ceEntityManager
{
public:
    explicit stoJobWorkerEntities(ceEntityPrototype* worker) : m_pWorker(worker) {}
    using ceEntityManager::CreateEntity;
    // The path is recorded but does not choose the prototype: whatever file is asked for, the
    // entity comes from m_pWorker. This lets a test check the requested files without any design
    // data on disk. The using line above keeps the base overloads visible, which this override
    // would otherwise hide; the call below needs the one that takes a prototype.
    ceEntity* CreateEntity(const char* path, bool listed) override
    {
        m_vPaths.push_back(path);
        m_vMade.push_back(ceEntityManager::CreateEntity(m_pWorker, listed));
        return m_vMade.back();
    }
    // The made entities still in the world.
    size_t CountAlive() const
    {
        // m_vMade keeps the pointers of entities that have since been destroyed, so an entry is
        // only passed to HasEntity and must not be dereferenced here.
        return (size_t)std::count_if(m_vMade.begin(), m_vMade.end(), [this](ceEntity* e) { return HasEntity(e); });
    }
    std::vector<std::string> m_vPaths;
    std::vector<ceEntity*> m_vMade;

private:
    ceEntityPrototype* m_pWorker;
};

// The section made from the body of a GemTourismJobProvider element.
std::unique_ptr<stoPsGemTourismJobProvider> stoJobSectionOf(const std::string& body)
{
    oxXML document;
    const std::string text = "<Class><GemTourismJobProvider>" + body + "</GemTourismJobProvider></Class>";
    // EXPECT rather than ASSERT, because the fatal gtest macros return without a value and cannot
    // be used in a function that returns one.
    EXPECT_TRUE(document.Parse(text.c_str())) << text;
    // The name has to be set before Create, which quotes it in its error reports; the expected
    // texts below end in "in file <jobs.class>".
    document.SetFileName("jobs.class");
    auto section = std::make_unique<stoPsGemTourismJobProvider>();
    section->Create(&document, document.GetFirstChild()->FindPath("GemTourismJobProvider"));
    return section;
}

// One "id:max/auto " group per record, in the order of the section, each with a trailing blank. A
// type 1 with three jobs and no automatic hiring gives "1:3/0 ", so expected texts need that last
// blank too.
std::string stoJobTypesText(const stoPsGemTourismJobProvider& section)
{
    std::string text;
    for (const stoGemTourismJobType& type : section.GetJobs())
        text += std::to_string(type.m_uTypeId) + ":" + std::to_string(type.m_uMaxJobs) + "/" +
                std::to_string(type.m_uAuto) + " ";
    return text;
}

// An empty argument leaves its node out altogether, which is not the same as an empty node.
// stoJobType(2, "", "1") gives <Type2><Auto>1</Auto></Type2>, a type that lacks MaxJobs.
std::string stoJobType(u32 n, const std::string& max, const std::string& autoHire = "")
{
    const std::string tag = "Type" + std::to_string(n);
    return "<" + tag + ">" + (max.empty() ? "" : "<MaxJobs>" + max + "</MaxJobs>") +
           (autoHire.empty() ? "" : "<Auto>" + autoHire + "</Auto>") + "</" + tag + ">";
}
} // namespace

// Needs no entity world: these tests only parse a section and look at its records and reports.
class TourismJobProviderSection : public stoRecordTest
{};

TEST_F(TourismJobProviderSection, JobTypesAreReadUntilTheFirstMissingNodeOrMaxJobs)
{
    // A null error means that no error at all may be reported; otherwise exactly one is expected,
    // and it has to match the text.
    struct Row
    {
        const char* name;
        std::string body;
        std::string types;
        const char* error;
        size_t warnings;
    };
    // Reading walks Type1, Type2 and so on, and stops at the first gap. In the first row Auto 5 is
    // cut to the 3 jobs of type 1, type 2 ends the reading with an error, and the valid type 3 is
    // never reached. A missing TypeN node ends it silently, while a MaxJobs without a number
    // counts as missing. In the last row types 5 and 6 are both kept, yet only one warning is
    // given.
    const Row rows[] = {
        {"Auto above MaxJobs, then a type without MaxJobs",
         "<Types>" + stoJobType(1, "3", "5") + stoJobType(2, "", "1") + stoJobType(3, "2") + "</Types>", "1:3/3 ",
         "stoPsGemTourismJobProvider::Create : Can't find Types/Type2/MaxJobs in file <jobs.class>", 0},
        {"no type 1 node", "<Types>" + stoJobType(2, "4") + "</Types>", "", nullptr, 0},
        {"no Types at all", "", "", nullptr, 0},
        {"blank before the number, no Auto", "<Types>" + stoJobType(1, " 12") + "</Types>", "1:12/0 ", nullptr, 0},
        {"MaxJobs without a number", "<Types>" + stoJobType(1, "many") + "</Types>", "",
         "stoPsGemTourismJobProvider::Create : Can't find Types/Type1/MaxJobs in file <jobs.class>", 0},
        {"a fifth type is kept and reported once",
         "<Types>" + stoJobType(1, "1") + stoJobType(2, "1") + stoJobType(3, "1") + stoJobType(4, "1") +
             stoJobType(5, "2", "1") + stoJobType(6, "1") + "</Types>",
         "1:1/0 2:1/0 3:1/0 4:1/0 5:2/1 6:1/0 ", nullptr, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A fresh log for each row, made before the section is read, so the counts below start at
        // zero and belong to this row alone.
        tfRecordingLog log;
        auto section = stoJobSectionOf(row.body);
        EXPECT_EQ(stoJobTypesText(*section), row.types);
        // The total is checked as well as the text, so a second, unexpected error fails the row
        // even when the expected one is there.
        EXPECT_EQ(log.Count(oxLogType_ERROR), row.error ? 1u : 0u);
        if (row.error)
        {
            EXPECT_EQ(log.Count(oxLogType_ERROR, row.error), 1u);
        }
        EXPECT_EQ(log.Count(oxLogType_WARNING), row.warnings);
    }
}

// Job providers built on sections of design text, in an entity world with a
// tourism set, barracks, worker entities, a messenger and a message log.
class TourismJobProviderTest : public stoTourismWorld
{
protected:
    // The base fixture comes first because it makes m_pWorld and the prototypes used here. The
    // pools are added before the pattern that names them, and the tags are declared before
    // NewProvider reads a Tag node.
    void SetUp() override
    {
        stoTourismWorld::SetUp();
        m_pSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsGemTourismJobProvider>>();
        ceTestWorld::InitSections(*m_pSections, "GEMTOURISMJOBPROVIDER", "GemTourismJobProvider",
                                  stoPsGemTourismJobProvider::E_SECTION_TYPE);
        // 91 is the component number of the log; LogOf fetches it by the same number.
        m_pWorld->AddPool<stoJobMessageLog>("JOBMESSAGELOG", 91);
        m_pWorld->AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE);
        m_pPattern =
            m_pWorld->AddPattern("JOBS", {"STOCOGEMTOURISMJOBPROVIDER", "JOBMESSAGELOG", "SCNCOCONSTRUCTIONSTATE"});
        m_pMessenger = std::make_unique<sbSimMessenger>();
        // Prototype 6 is the one NewWorker uses too, so entities made by the manager under test
        // carry the same worker component as those the tests make by hand.
        m_pEntities = std::make_unique<stoJobWorkerEntities>(m_vPrototypes[6]);
        m_pSet = CurrentSkiSet();
        m_pTags = std::make_unique<ctTagManager>();
        // Each tag gets a bit of its own: 0x80000000 for CivicService, then 0x40000000 for Other
        // after the shift. Sharing a bit could make the two tags look alike.
        u32 family = 0x80000000u;
        for (const char* name : {"CivicService", "Other"})
        {
            oxXML document;
            ASSERT_TRUE(document.Parse((std::string("<") + name + "/>").c_str()));
            m_pTags->DeclareTag(name)->Load(*document.GetFirstChild(), nullptr, family);
            family >>= 1;
        }
    }
    // Taken down from the users to what they use: the entities go before m_vTagged, which holds
    // the prototypes they were made from, then the tags, messenger and section pool go, and the
    // world of the base fixture comes last.
    void TearDown() override
    {
        m_pEntities->DestroyAllEntities();
        m_pEntities.reset();
        ceTestWorld::DestroyEntities(m_vEntities);
        m_vTagged.clear();
        m_pTags.reset();
        m_pMessenger.reset();
        m_pSections->Exit();
        m_pSections.reset();
        stoTourismWorld::TearDown();
    }

    // A provider whose section has that body; tags go on its prototype.
    stoCoGemTourismJobProvider* NewProvider(const std::string& body, const char* tag = nullptr)
    {
        auto prototype = std::make_unique<ceEntityPrototype>();
        // Made with plain new because AddSection takes the section over, just as it does with the
        // released job section further down.
        auto* entitySection = new cePsEntity();
        entitySection->m_EntityType = m_pPattern->GetName();
        prototype->AddSection(entitySection);
        oxXML document;
        // Without a tag the node is still there but empty, so tagged and untagged providers go
        // through the same reading.
        EXPECT_TRUE(document.Parse((std::string("<X><Tag>") + (tag ? tag : "") + "</Tag></X>").c_str()));
        prototype->Create(&document);
        prototype->SetPattern(m_pPattern);
        // Numbered by the prototypes made so far, jobs0.class, jobs1.class and so on, which keeps
        // the file names distinct within a test.
        prototype->SetFilename(("jobs" + std::to_string(m_vTagged.size()) + ".class").c_str());
        // The job section is parsed on its own from the body and added after Create, because the
        // small document read above holds nothing but the tag.
        prototype->AddSection(stoJobSectionOf(body).release());
        // The prototype has to be stored before the entity is made and must outlive it. The vector
        // holds owning pointers, so its growth does not move a prototype that an entity already
        // uses.
        m_vTagged.push_back(std::move(prototype));
        return static_cast<stoCoGemTourismJobProvider*>(
            NewEntityOf(m_vTagged.back().get())->GetComponent(stoCoGemTourismJobProvider::E_COMPONENT_TYPE));
    }
    static stoJobMessageLog* LogOf(const ceComponent* component)
    {
        return static_cast<stoJobMessageLog*>(component->GetEntity()->GetComponent(91));
    }
    // A barrack with places of these (type, capacity) pairs, counted in the set.
    stoTestBarrack* NewBarrack(const std::vector<std::pair<u32, u32>>& places)
    {
        // 4 is the index of the barrack prototype in the base fixture, as 6 is that of the worker.
        auto* barrack = NewComponent<stoTestBarrack>(4);
        std::vector<stoBarrackPlaces> types;
        for (const auto& [type, capacity] : places)
            types.push_back({type, capacity});
        stoFitBarrack(barrack, m_pSet, types);
        return barrack;
    }
    // The worker is made directly and not through the manager, so it takes no barrack place. Tests
    // that check the places hire through m_pManager or the automatic hiring instead.
    ceComponent* NewWorker() { return NewComponent<stoCoGemTourismWorker>(6); }

    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsGemTourismJobProvider>> m_pSections;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
    std::unique_ptr<stoJobWorkerEntities> m_pEntities;
    std::unique_ptr<ctTagManager> m_pTags;
    std::vector<std::unique_ptr<ceEntityPrototype>> m_vTagged;
    // Neither this pattern nor the set below is owned here; both are plain pointers that SetUp
    // obtains from the base fixture.
    ceEntityPattern* m_pPattern = nullptr;
    stoTouristSet* m_pSet = nullptr;
};

// Runs each row on a new provider: add the given number of workers to one type, then ask for some
// back, and compare the per-type count, the counted total and the stored total after it.
TEST_F(TourismJobProviderTest, WorkersJoinAndLeaveTheirTypeWithinItsJobs)
{
    struct Row
    {
        const char* name;
        std::string body;
        u32 type;
        u32 adds;
        u32 taken;
        u32 removes;
        u32 removed;
    };
    const std::string two = "<Types>" + stoJobType(1, "2") + stoJobType(2, "1") + "</Types>";
    // In the first row the missing Type1 leaves the section without records, so even the Type2 in
    // the text offers no job. In the second, three workers meet two jobs: two are taken, one is
    // removed and one stays. In the third, removing from a count of 0 must give null; an unsigned
    // count lowered there would become 4294967295.
    const Row rows[] = {
        {"no type 1 node: always refused", "<Types>" + stoJobType(2, "1") + "</Types>", 1, 3, 0, 2, 0},
        {"a full type is refused", two, 1, 3, 2, 1, 1},
        {"an empty type gives nobody and does not wrap", two, 2, 0, 0, 2, 0},
        {"an unknown type", two, 3, 1, 0, 1, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        stoCoGemTourismJobProvider* jobs = NewProvider(row.body);
        std::vector<ceComponent*> workers;
        u32 taken = 0;
        for (u32 i = 0; i < row.adds; ++i)
        {
            workers.push_back(NewWorker());
            taken += jobs->AddWorker(row.type, workers.back()) ? 1 : 0;
        }
        EXPECT_EQ(taken, row.taken);
        // Tried before the messages are counted, so the check that follows also shows that
        // refusing a null worker sends no message 16.
        EXPECT_FALSE(jobs->AddWorker(row.type, nullptr));
        // One message 16 per worker taken, none for a refusal.
        EXPECT_EQ(LogOf(jobs)->Count(16), row.taken);
        EXPECT_EQ(jobs->GetCurrentJobs(row.type), row.taken);
        u32 removed = 0;
        for (u32 i = 0; i < row.removes; ++i)
            if (ceComponent* worker = jobs->RemoveWorker(row.type))
            {
                // RemoveWorker hands back the workers in the order they were added.
                EXPECT_EQ(worker, workers[removed]);
                // Also serves as the index of the next worker expected, which is what makes the
                // check above a test of the order.
                ++removed;
            }
        EXPECT_EQ(removed, row.removed);
        // Only row.type ever gets workers, so its own count and both totals have to be the same
        // number.
        EXPECT_EQ(jobs->GetCurrentJobs(row.type), row.taken - row.removed);
        EXPECT_EQ(jobs->GetNbCurrentWorkers(), row.taken - row.removed);
        // The stored total is read as it is, while GetNbCurrentWorkers can repair it first; the
        // chunk tests below rely on that difference.
        EXPECT_EQ(jobs->GetStoredCurrentJobs(), row.taken - row.removed);
        // m_Log lives for the whole test, so a report from an earlier row would show up in the
        // later ones as well.
        EXPECT_EQ(m_Log.CountAsserts(), 0u);
    }
}

// GemTourismJobProvider paths reach the live records and GemTourismJobProviderProto paths reach
// the section they came from. Reading and refused writing are both covered.
TEST_F(TourismJobProviderTest, PropertyPathsReachTheRecordsAndTheSection)
{
    stoCoGemTourismJobProvider* provider =
        NewProvider("<Types>" + stoJobType(1, "3", "2") + stoJobType(2, "1") + "</Types>");
    ASSERT_TRUE(provider->AddWorker(1, NewWorker()));
    struct Row
    {
        const char* path;
        const char* value;
    };
    // Type1 to Type4 exist as nodes whether or not the provider has such a record: Type3 answers
    // without a value, while Type5 is no node at all. MaxJobs without a type is the sum over the
    // records, here 3 + 1 = 4.
    const Row rows[] = {
        {"GemTourismJobProvider/Type1/TypeID", "1"},
        {"GemTourismJobProvider/Type1/CurrentJobs", "1"},
        {"GemTourismJobProvider/Type2/MaxJobs", "1"},
        {"GemTourismJobProvider/Type3/MaxJobs", "<no value>"},
        {"GemTourismJobProvider/MaxJobs", "4"},
        {"GemTourismJobProvider/CurrentJobs", "1"},
        {"GemTourismJobProvider/IsLayerModifier", "0"},
        {"GemTourismJobProviderProto/Type1/Auto", "2"},
        {"GemTourismJobProviderProto/Type2/MaxJobs", "1"},
        {"GemTourismJobProviderProto/Type3/TypeID", "<no value>"},
        {"GemTourismJobProvider/Type5/TypeID", "<no node>"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(stoPropertyText(*provider, row.path), row.value) << row.path;
    // A total and a field of a record both refuse to be set from outside; the count read
    // afterwards is still that of the one worker added.
    EXPECT_FALSE(stoSetPropertyText(*provider, "GemTourismJobProvider/CurrentJobs", "3"));
    EXPECT_FALSE(stoSetPropertyText(*provider, "GemTourismJobProvider/Type1/MaxJobs", "9"));
    EXPECT_EQ(provider->GetCurrentJobs(1), 1u);
}

TEST_F(TourismJobProviderTest, EachTypeIsStaffedAutomaticallyOnce)
{
    // Ten places for each type, more than the automatic hiring asks for, so Auto and not the
    // barrack sets the number of workers.
    NewBarrack({{1, 10}, {2, 10}});
    stoCoGemTourismJobProvider* jobs =
        NewProvider("<Types>" + stoJobType(1, "4", "2") + stoJobType(2, "3", "1") + stoJobType(3, "2") + "</Types>");
    // Built: message 3 with the state NORMAL hires the Auto workers.
    auto* state = static_cast<scnCoConstructionState*>(
        jobs->GetEntity()->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE));
    // The same message 3 is sent in both states. While the state is CONSTRUCTING it must hire
    // nobody, which shows that the state decides and not the arrival of the message.
    state->SetState(scnEConstructionState_CONSTRUCTING);
    EXPECT_EQ(jobs->GetNbCurrentWorkers(), 0u);
    jobs->OnMessage(0, cmeMessage(3, jobs->GetEntity()));
    EXPECT_EQ(jobs->GetNbCurrentWorkers(), 0u);
    state->SetState(scnEConstructionState_NORMAL);
    jobs->OnMessage(0, cmeMessage(3, jobs->GetEntity()));
    // The numbers follow Auto, not MaxJobs: 2 of 4 and 1 of 3. Type 3 has two open jobs but no
    // Auto, so it stays empty.
    EXPECT_EQ(jobs->GetCurrentJobs(1), 2u);
    EXPECT_EQ(jobs->GetCurrentJobs(2), 1u);
    EXPECT_EQ(jobs->GetCurrentJobs(3), 0u);
    EXPECT_EQ(m_pEntities->m_vPaths, (std::vector<std::string>{"Data/Design/Gem/GemTourismWorkerT1.class",
                                                               "Data/Design/Gem/GemTourismWorkerT1.class",
                                                               "Data/Design/Gem/GemTourismWorkerT2.class"}));
    // Laid off, then messages 17 and 3 again: the staffed types hire nobody.
    EXPECT_TRUE(m_pManager->RemoveOneWorker(1, jobs));
    // Type 1 now stands at one worker although its Auto is 2. What keeps it there is the mark that
    // it was staffed once; comparing the count with Auto would hire the lost worker again.
    jobs->OnMessage(0, cmeMessage(17, jobs->GetEntity()));
    jobs->OnMessage(0, cmeMessage(3, jobs->GetEntity()));
    EXPECT_EQ(jobs->GetCurrentJobs(1), 1u);
    EXPECT_EQ(m_pEntities->m_vPaths.size(), 3u);
    EXPECT_TRUE(jobs->IsAutoStaffed(1));
    // Type 3 had nothing to hire, and that does not mark it as staffed.
    EXPECT_FALSE(jobs->IsAutoStaffed(3));
    // The set's statistics follow the records.
    EXPECT_EQ(m_pSet->GetWorkerInfos()[0], stoWorkerInfo(1, 9, 10));
    // The three numbers are workers housed, places free and places in all. Type 1 hired two and
    // lost one, type 2 hired one, so both end at one used and nine free out of ten.
    EXPECT_EQ(m_pSet->GetWorkerInfos()[1], stoWorkerInfo(1, 9, 10));
}

// A type counts as staffed only once it has really hired, so a provider that comes before its
// barrack gets another chance.
TEST_F(TourismJobProviderTest, AWorkerBarrackThatStartsWorkingLetsTheUnstaffedTypesHire)
{
    stoCoGemTourismJobProvider* jobs = NewProvider("<Types>" + stoJobType(1, "3", "3") + "</Types>");
    // No barrack place: the automatic hiring finds no worker and tries again later.
    jobs->StaffAutomatically();
    EXPECT_EQ(jobs->GetCurrentJobs(1), 0u);
    // With nobody hired the mark has to stay off. If it were set here, message 17 below would find
    // nothing to do and the building would stay empty.
    EXPECT_FALSE(jobs->IsAutoStaffed(1));
    // Two places for an Auto of 3, so the second attempt can be only partly filled.
    NewBarrack({{1, 2}});
    jobs->OnMessage(0, cmeMessage(17, jobs->GetEntity()));
    EXPECT_EQ(jobs->GetCurrentJobs(1), 2u);
    // Two of three are enough for the mark: a part hire ends the automatic hiring of that type.
    EXPECT_TRUE(jobs->IsAutoStaffed(1));
}

// The extra jobs are the capacity above the base divided by the divisor of the type, rounded down
// and added to the maximum from the design text.
TEST_F(TourismJobProviderTest, DynamicParametersAddJobsPerTypeDivisor)
{
    struct Row
    {
        const char* name;
        u32 divisors[4];
        u32 type;
        u32 max;
        u32 base;
        u32 capacity;
        u32 expected;
        size_t warnings;
    };
    // Traced by hand: 25 / 10 gives 2 on top of 2, and 9 / 3 gives 3 on top of 1. Types 4 and 5
    // divide by a million whatever T4 says, so 999999 adds none, 1000000 adds one and 2000000 adds
    // two. A capacity of 50 under a base of 100 has to add nothing; an unsigned difference taken
    // there would wrap to a huge number.
    const Row rows[] = {
        {"T1 = 10: 25 more gives 2 more", {10, 0, 0, 0}, 1, 2, 100, 125, 4, 0},
        {"T2 = 3 (type 1 has no divisor: reported)", {0, 3, 0, 0}, 2, 1, 100, 109, 4, 1},
        {"type 4 ignores T4: one per million", {1, 1, 1, 1}, 4, 1, 0, 999999, 1, 0},
        {"type 4 at a million", {1, 1, 1, 1}, 4, 1, 0, 1000000, 2, 0},
        {"a divisor of 0 adds nothing, reported once", {0, 0, 0, 0}, 1, 2, 100, 500, 2, 1},
        {"a capacity below the base adds nothing", {10, 0, 0, 0}, 1, 2, 100, 50, 2, 0},
        {"a fifth type uses the million divisor", {1, 1, 1, 1}, 5, 1, 0, 2000000, 3, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string body = "<Types>";
        // The lower types are present with a maximum of 0, because reading stops at the first
        // missing one and the type under test would not be reached.
        for (u32 n = 1; n <= row.type; ++n)
            body += stoJobType(n, n == row.type ? std::to_string(row.max) : "0");
        stoCoGemTourismJobProvider* jobs = NewProvider(body + "</Types>");
        stoPsDynamicActivityParameters parameters;
        parameters.m_bDefined = true;
        // The divisors are stored from 0, so entry t belongs to type t + 1. There are only four,
        // which is why the fifth type needs its own rule.
        for (u32 t = 0; t < 4; ++t)
            parameters.m_auAdditionalWorkers[t] = row.divisors[t];
        // The log is shared by the rows, so each row compares against the number of warnings
        // before it.
        const size_t warnings = m_Log.Count(oxLogType_WARNING);
        // Without parameters nothing happens.
        jobs->ApplyDynamicParameters(row.base, row.capacity);
        EXPECT_EQ(jobs->GetMaxJobs(row.type), row.max);
        jobs->SetDynamicParameters(&parameters);
        jobs->ApplyDynamicParameters(row.base, row.capacity);
        // The second call must change nothing. Extra jobs are counted from the design maximum, so
        // the first row stays at 4; adding to the last result would give 6. A missing divisor is
        // also reported just once over both calls.
        jobs->ApplyDynamicParameters(row.base, row.capacity);
        EXPECT_EQ(jobs->GetMaxJobs(row.type), row.expected);
        EXPECT_EQ(m_Log.Count(oxLogType_WARNING) - warnings, row.warnings);
        // The flag tells of layoffs, and raising or keeping a maximum lays nobody off.
        EXPECT_FALSE(jobs->HasWorkersBeenRemoved());
        // The total follows without a report while there are parameters.
        u32 total = 0;
        // Summed from the records instead of listed in the table, since the same parameters apply
        // to the lower types as well.
        for (u32 n = 1; n <= row.type; ++n)
            total += jobs->GetMaxJobs(n);
        EXPECT_EQ(jobs->GetNbMaxWorkers(), total);
        EXPECT_EQ(m_Log.CountAsserts(), 0u);
    }
}

// Hires up to a raised maximum, lowers the capacity again and follows the laid-off workers out of
// the records, the barrack and the world.
TEST_F(TourismJobProviderTest, ALoweredCapacityLaysOffTheWorkersAboveTheNewMaximum)
{
    NewBarrack({{1, 10}});
    stoCoGemTourismJobProvider* jobs = NewProvider("<Types>" + stoJobType(1, "2") + "</Types>");
    stoPsDynamicActivityParameters parameters;
    parameters.m_bDefined = true;
    parameters.m_auAdditionalWorkers[0] = 10;
    jobs->SetDynamicParameters(&parameters);
    // 25 above the base with a divisor of 10 adds two jobs, so the maximum goes from 2 to 4 and
    // the four hires below all fit.
    jobs->ApplyDynamicParameters(100, 125);
    // Hired through the manager, so each worker gets a barrack place and an entity; AddWorker
    // alone would leave neither to check.
    for (u32 i = 0; i < 4; ++i)
        EXPECT_NE(m_pManager->CreateNewGemTourismWorker(1, jobs), nullptr);
    EXPECT_EQ(m_pSet->GetWorkerInfos()[0], stoWorkerInfo(4, 6, 10));
    // The capacity equals the base, so the extra falls to 0 and the maximum back to 2. Two of the
    // four workers are now too many.
    jobs->ApplyDynamicParameters(100, 100);
    EXPECT_EQ(jobs->GetMaxJobs(1), 2u);
    EXPECT_EQ(jobs->GetCurrentJobs(1), 2u);
    EXPECT_TRUE(jobs->HasWorkersBeenRemoved());
    // The laid-off workers left their barrack places and the world.
    EXPECT_EQ(m_pSet->GetWorkerInfos()[0], stoWorkerInfo(2, 8, 10));
    EXPECT_EQ(m_pEntities->CountAlive(), 2u);
    // The same call again finds nobody above the maximum. The flag describes the latest call only
    // and has to go back to false.
    jobs->ApplyDynamicParameters(100, 100);
    EXPECT_FALSE(jobs->HasWorkersBeenRemoved());
}

// The two providers differ only in their tag, so every difference in the results comes from
// CivicService.
TEST_F(TourismJobProviderTest, ACivicServiceBuildingWeighsItsStaffByType)
{
    const std::string body = "<Types>" + stoJobType(1, "2") + stoJobType(2, "0") + stoJobType(3, "1") + "</Types>";
    stoCoGemTourismJobProvider* civic = NewProvider(body, "CivicService");
    stoCoGemTourismJobProvider* plain = NewProvider(body, "Other");
    for (stoCoGemTourismJobProvider* jobs : {civic, plain})
    {
        // One of two jobs of type 1 and the single job of type 3 are filled. The expected values
        // fit a weight equal to the type number: (1 * 1 + 1 * 3) / (2 * 1 + 1 * 3) = 4 / 5 = 0.8,
        // and without the type 3 worker 1 / 5 = 0.2.
        jobs->AddWorker(1, NewWorker());
        jobs->AddWorker(3, NewWorker());
        jobs->Refresh();
    }
    EXPECT_TRUE(civic->IsLayerModifier());
    EXPECT_FLOAT_EQ(civic->GetStaffingRatio(), 0.8f);
    EXPECT_TRUE(civic->HasChanged());
    // 5 lies outside the range of a ratio, so it shows whether the call wrote to the variable or
    // left it alone.
    f32 ratio = 5.0f;
    civic->GetLayerStaffingRatio(ratio);
    EXPECT_FLOAT_EQ(ratio, 0.8f);
    // Fetching the ratio is what clears the change flag, so a reader that polls sees each change
    // once.
    EXPECT_FALSE(civic->HasChanged());
    civic->Refresh();
    // A refresh that finds the same ratio must not raise the flag again.
    EXPECT_FALSE(civic->HasChanged());
    civic->RemoveWorker(3);
    // The flag is up as soon as the worker leaves, before any refresh; the new ratio itself is
    // checked after the next Refresh.
    EXPECT_TRUE(civic->HasChanged());
    civic->Refresh();
    EXPECT_FLOAT_EQ(civic->GetStaffingRatio(), 0.2f);
    // Not civic service: no ratio, the value asked for is left as it was.
    EXPECT_FALSE(plain->IsLayerModifier());
    ratio = 5.0f;
    plain->GetLayerStaffingRatio(ratio);
    EXPECT_EQ(ratio, 5.0f);
    // -1 stands for no ratio and cannot be mistaken for 0, which would mean a building without
    // staff.
    EXPECT_EQ(plain->GetStaffingRatio(), -1.0f);
    EXPECT_FALSE(plain->HasChanged());
}

// Message 13 asks the provider to describe itself in the Lua table on top of the stack it is
// given.
TEST_F(TourismJobProviderTest, TheLuaTableListsTheFirstFourJobs)
{
    stoCoGemTourismJobProvider* jobs =
        NewProvider("<Types>" + stoJobType(1, "2") + stoJobType(2, "1") + stoJobType(3, "1") + stoJobType(4, "1") +
                    stoJobType(5, "1") + "</Types>");
    jobs->AddWorker(2, NewWorker());
    lua_State* L = luaL_newstate();
    // The table has to be on the stack before the message is sent, since the provider adds its
    // fields to it. Reading from -1 afterwards also shows that the provider left the stack as high
    // as it found it.
    lua_newtable(L);
    cmeMessage message(13, jobs->GetEntity());
    message.SetParam<lua_State*>(0, L);
    jobs->OnMessage(0, message);
    lua_getfield(L, -1, "GemJobProvider");
    ASSERT_TRUE(lua_istable(L, -1));
    lua_getfield(L, -1, "Jobs");
    // The provider has five records, but the list ends at four.
    EXPECT_EQ(lua_objlen(L, -1), 4u);
    lua_rawgeti(L, -1, 2);
    // Every push moves the job entry one place down, hence -1, -2 and -3 for the same table.
    // Afterwards Current lies at -3, Max at -2 and Type at -1.
    lua_getfield(L, -1, "Current");
    lua_getfield(L, -2, "Max");
    lua_getfield(L, -3, "Type");
    EXPECT_EQ(lua_tonumber(L, -3), 1.0);
    EXPECT_EQ(lua_tonumber(L, -2), 1.0);
    EXPECT_EQ(lua_tonumber(L, -1), 2.0);
    // Drops the three values, the job entry and the Jobs list, which puts the GemJobProvider table
    // back on top for the fields below.
    lua_pop(L, 5);
    lua_getfield(L, -1, "Current");
    lua_getfield(L, -2, "Max");
    lua_getfield(L, -3, "IsLayerModifier");
    EXPECT_EQ(lua_tonumber(L, -3), 1.0);
    // 2 + 1 + 1 + 1 + 1 = 6: the total counts the fifth type although the list leaves it out.
    EXPECT_EQ(lua_tonumber(L, -2), 6.0);
    EXPECT_TRUE(lua_isboolean(L, -1));
    lua_close(L);
    // Without a Lua table nothing is written.
    cmeMessage empty(13, jobs->GetEntity());
    jobs->OnMessage(0, empty);
}

// Releasing has to undo a hire everywhere: in the records, both stored totals, the barrack places
// and the world.
TEST_F(TourismJobProviderTest, ReleasingAllWorkersEmptiesTheJobsAndTheBarracks)
{
    NewBarrack({{1, 5}, {2, 5}});
    stoCoGemTourismJobProvider* jobs =
        NewProvider("<Types>" + stoJobType(1, "2", "2") + stoJobType(2, "2", "1") + "</Types>");
    jobs->StaffAutomatically();
    ASSERT_EQ(jobs->GetNbCurrentWorkers(), 3u);
    // The hiring above has sent its own messages 16, so only the count from here on tells whether
    // the release was quiet.
    const size_t messages = LogOf(jobs)->Count(16);
    jobs->ReleaseAllWorkers();
    EXPECT_EQ(jobs->GetCurrentJobs(1) + jobs->GetCurrentJobs(2), 0u);
    EXPECT_EQ(jobs->GetStoredCurrentJobs(), 0u);
    // The stored maximum is cleared too, not only the number of workers.
    EXPECT_EQ(jobs->GetStoredMaxJobs(), 0u);
    // Released quietly: no message 16.
    EXPECT_EQ(LogOf(jobs)->Count(16), messages);
    // Entry 4 comes after those of the single types and sums them: 5 + 5 places, all free again.
    EXPECT_EQ(m_pSet->GetWorkerInfos()[4], stoWorkerInfo(0, 10, 10));
    EXPECT_EQ(m_pEntities->CountAlive(), 0u);
}

namespace
{
// A job type record chunk of an older version: v1 holds TypeID and MaxJobs.
std::vector<u8> stoJobTypeChunk(u16 version, u32 type, u32 max, u32 autoHire)
{
    return sbChunkBytes(version, [&](oxStreamIO& s) {
        // Newer fields stand in front of the older ones, so Auto leads from version 2 on. For
        // version 1 the argument is ignored.
        if (version >= 2)
            sbPut<u32>(s, autoHire);
        sbPut<u32>(s, type);
        sbPut<u32>(s, max);
    });
}

// A job provider chunk of that version: type 1 staffed once, the worker ids (from
// version 3), saved totals and records (type, max, current).
std::vector<u8> stoJobProviderChunk(u16 version, u32 current, u32 max, const std::vector<std::array<u32, 3>>& jobs,
                                    const std::vector<u32>& workers = {})
{
    // As in the job type record, each version puts its fields before those of the last one, so the
    // checks run from the newest to the oldest and their order must not change.
    return sbChunkBytes(version, [&](oxStreamIO& s) {
        if (version >= 5)
            for (u8 flag : {0, 0, 0})
                sbPut<u8>(s, flag);
        // The staffing marks of the types: with 1 the reader must find type 1 staffed and type 2
        // not.
        if (version >= 4)
            sbPut<u8>(s, 1);
        if (version >= 3)
        {
            sbPut<u32>(s, (u32)workers.size());
            for (u32 id : workers)
                sbPut<u32>(s, id);
        }
        if (version >= 2)
        {
            sbPut<u32>(s, current);
            sbPut<u32>(s, max);
        }
        // The records come last in every version, and each is a chunk of its own with its own
        // version number, whatever the version around it.
        sbPut<u32>(s, (u32)jobs.size());
        for (const std::array<u32, 3>& job : jobs)
        {
            const std::vector<u8> record = sbChunkBytes(1, [&](oxStreamIO& r) {
                for (u32 value : job)
                    sbPut<u32>(r, value);
            });
            // Serialize takes a pointer that is not const because the same call serves reading.
            // This stream writes, so the bytes are only copied out of the record.
            s.Serialize(const_cast<u8*>(record.data()), (u32)record.size(), 1);
        }
    });
}
} // namespace

// The counter checks' reports (a provider made outside a world also reports its missing pool).
constexpr const char* kJobChecks = "stoCoGemTourismJobProvider::";

// Providers and sections stand alone here, without an entity world; the checks are about bytes,
// stored totals and reports.
class TourismJobProviderChunks : public stoRecordTest
{};

TEST_F(TourismJobProviderChunks, TheSectionRoundTripsAndReadsItsOlderRecords)
{
    stoPsGemTourismJobProvider section;
    section.m_voJobs = {{1, 4, 2}, {2, 3, 0}, {3, 1, 1}};
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave&) { section.Serialize(out); });
    ExpectGolden("stoPsGemTourismJobProvider_v1.bin", bytes);
    stoPsGemTourismJobProvider read;
    // Reads the golden file and not the bytes just written, so a change made to writer and reader
    // alike would still be noticed.
    EXPECT_TRUE(ReadBack(Golden("stoPsGemTourismJobProvider_v1.bin"),
                         [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
    EXPECT_EQ(stoJobTypesText(read), "1:4/2 2:3/0 3:1/1 ");
    // Writing what was read has to give the same bytes, which shows that no field is lost or
    // altered on the way.
    EXPECT_EQ(Written([&](oxStreamIO& out, cbSave&) { read.Serialize(out); }), bytes);
    // Records of version 1 have no Auto.
    const std::vector<u8> old = sbChunkBytes(1, [](oxStreamIO& s) {
        sbPut<u32>(s, 2);
        for (u32 t : {1u, 2u})
        {
            // The 9 is not written for version 1. If it turned up as Auto the text below would not
            // read "1:5/0 2:10/0 ".
            const std::vector<u8> record = stoJobTypeChunk(1, t, t * 5, 9);
            s.Serialize(const_cast<u8*>(record.data()), (u32)record.size(), 1);
        }
    });
    ExpectGolden("stoGemTourismJobType_v1.bin", old);
    stoPsGemTourismJobProvider older;
    EXPECT_TRUE(ReadBack(old, [&](oxStreamIO& in, cbSave&) { return older.Serialize(in); }));
    EXPECT_EQ(stoJobTypesText(older), "1:5/0 2:10/0 ");
}

TEST_F(TourismJobProviderChunks, DamagedSectionChunksFailWithAReport)
{
    struct Row
    {
        const char* name;
        std::vector<u8> bytes;
        size_t kept;
    };
    // A complete record, used as the part in front of the damage in the second row.
    const std::vector<u8> good = stoJobTypeChunk(2, 1, 2, 1);
    // kept is the number of records still in the section after the failure. The first row
    // announces a million records with none behind the count. In the second the first record is
    // whole and stays, while the next holds only the first of its three values. The third has a
    // version above the 1 that the section writes.
    const Row rows[] = {
        {"a count past the bytes left", sbChunkBytes(1, [](oxStreamIO& s) { sbPut<u32>(s, 1000000); }), 0},
        {"a record cut off",
         sbChunkBytes(1,
                      [&](oxStreamIO& s) {
                          sbPut<u32>(s, 2);
                          s.Serialize(const_cast<u8*>(good.data()), (u32)good.size(), 1);
                          const std::vector<u8> cut = sbChunkBytes(2, [](oxStreamIO& r) { sbPut<u32>(r, 1); });
                          s.Serialize(const_cast<u8*>(cut.data()), (u32)cut.size(), 1);
                      }),
         1},
        {"a newer section", sbChunkBytes(2, [](oxStreamIO& s) { sbPut<u32>(s, 0); }), 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const size_t errors = m_pLog->Count(oxLogType_ERROR);
        stoPsGemTourismJobProvider read;
        EXPECT_FALSE(ReadBack(row.bytes, [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
        EXPECT_EQ(read.GetJobs().size(), row.kept);
        // At least one more error, since the record and the section around it may each report the
        // same damage.
        EXPECT_GE(m_pLog->Count(oxLogType_ERROR), errors + 1);
    }
}

// The expected chunks are built by hand for versions 5 down to 1. The hand-made version 5 is held
// against the same golden file as the one Serialize writes, which ties the layout in
// stoJobProviderChunk to the real one.
TEST_F(TourismJobProviderChunks, TheProviderRoundTripsAndReadsItsOlderChunks)
{
    // Two more providers play the workers, because a record holds plain component pointers and a
    // save only needs objects it can register.
    stoCoGemTourismJobProvider first;
    stoCoGemTourismJobProvider second;
    ceComponent* a = &first;
    ceComponent* b = &second;
    stoCoGemTourismJobProvider source;
    // Pushed straight into the records, which leaves the stored totals behind.
    source.m_vJobs.push_back({1, 3, {}});
    source.m_vJobs.push_back({2, 1, {}});
    ASSERT_TRUE(source.AddWorker(1, a));
    ASSERT_TRUE(source.AddWorker(1, b));
    stoPsDynamicActivityParameters parameters;
    source.SetDynamicParameters(&parameters);
    // With parameters set, asking for the total brings the stored maximum up to 3 + 1 = 4 without
    // a report. The parameters are removed again before the provider is written.
    EXPECT_EQ(source.GetNbMaxWorkers(), 4u);
    source.SetDynamicParameters(nullptr);
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) {
        save.RegisterObject(a);
        save.RegisterObject(b);
        source.Serialize(out, &save);
    });
    ExpectGolden("stoCoGemTourismJobProvider_v5.bin", bytes);
    // The two registered ids lead the bytes.
    ASSERT_GE(bytes.size(), 8u);
    // Two ids of four bytes each, written by the two RegisterObject calls. They are put before
    // every hand-made chunk so that its worker ids can be resolved.
    const std::vector<u8> prefix(bytes.begin(), bytes.begin() + 8);
    u32 ids[2];
    std::memcpy(ids, bytes.data(), 8);
    const std::vector<std::array<u32, 3>> jobs = {{1, 3, 2}, {2, 1, 0}};
    struct Row
    {
        u16 version;
        const char* file;
    };
    for (const Row& row : {Row{5, "stoCoGemTourismJobProvider_v5.bin"}, Row{4, "stoCoGemTourismJobProvider_v4.bin"},
                           Row{3, "stoCoGemTourismJobProvider_v3.bin"}, Row{2, "stoCoGemTourismJobProvider_v2.bin"},
                           Row{1, "stoCoGemTourismJobProvider_v1.bin"}})
    {
        SCOPED_TRACE(row.file);
        std::vector<u8> chunk = prefix;
        const std::vector<u8> body = stoJobProviderChunk(row.version, 2, 4, jobs, {ids[0], ids[1]});
        chunk.insert(chunk.end(), body.begin(), body.end());
        ExpectGolden(row.file, chunk);
        const size_t asserts = m_pLog->CountAsserts(kJobChecks);
        stoCoGemTourismJobProvider read;
        EXPECT_TRUE(ReadBack(Golden(row.file), [&](oxStreamIO& in, cbSave& save) {
            // Registered in the order used for writing, a and then b, so that the ids at the front
            // of the chunk lead to the right objects.
            save.RegisterObject(a, 0, 65);
            save.RegisterObject(b, 0, 65);
            return read.Serialize(in, &save);
        }));
        // Version 1 keeps no totals: the check reports both and the stored ones stay 0.
        EXPECT_EQ(m_pLog->CountAsserts(kJobChecks) - asserts, row.version == 1 ? 2u : 0u);
        EXPECT_EQ(read.GetStoredCurrentJobs(), row.version >= 2 ? 2u : 0u);
        EXPECT_EQ(read.GetCurrentJobs(1), 2u);
        EXPECT_EQ(read.GetMaxJobs(1), 3u);
        EXPECT_EQ(read.GetMaxJobs(2), 1u);
        EXPECT_EQ(read.IsAutoStaffed(1), row.version >= 4);
        EXPECT_FALSE(read.IsAutoStaffed(2));
        // Until PostLoad the workers sit in a separate list; only then do they reach their
        // records. Versions 1 and 2 saved no ids, so for them the list is empty.
        EXPECT_EQ(read.GetLoadedWorkers().size(), row.version >= 3 ? 2u : 0u);
        read.PostLoad(nullptr);
        const stoGemTourismJob* type1 = read.FindJobType(1);
        ASSERT_NE(type1, nullptr);
        // An older save ends up with two current jobs but no worker behind them, the case the last
        // branch below deals with.
        EXPECT_EQ(type1->m_vpWorkers, (row.version >= 3 ? oxVector<ceComponent*>{a, b} : oxVector<ceComponent*>{}));
        if (row.version == 5)
        {
            EXPECT_EQ(Written([&](oxStreamIO& out, cbSave& save) {
                          save.RegisterObject(a);
                          save.RegisterObject(b);
                          read.Serialize(out, &save);
                      }),
                      bytes);
        }
        else if (row.version < 3)
        {
            // Removing a worker an old save did not list lowers the count all the same.
            EXPECT_EQ(read.RemoveWorker(1), nullptr);
            // Null is returned because there is no worker to hand back, yet the count goes from 2
            // to 1. Otherwise such jobs could never be emptied.
            EXPECT_EQ(read.GetCurrentJobs(1), 1u);
            // The rest go at once, without one step per job.
            EXPECT_EQ(read.DropUnlistedJobs(1), 1u);
            EXPECT_EQ(read.GetCurrentJobs(1), 0u);
            // For version 1 this total started at 0 with two jobs in the records, so lowering it
            // must not wrap below zero.
            EXPECT_EQ(read.GetStoredCurrentJobs(), 0u);
        }
    }
}

// The chunks claim totals of 9 and 11 while their records add up to 2 and 4. Loading reports this
// but keeps the saved numbers.
TEST_F(TourismJobProviderChunks, SavedTotalsThatDisagreeAreReportedKeptAndRepairedWhenRead)
{
    struct Row
    {
        u16 version;
        size_t asserts;
    };
    // Version 2 checks once (the counter check); version 3 checks on reading and again.
    for (const Row& row : {Row{2, 2}, Row{3, 4}, Row{5, 2}})
    {
        SCOPED_TRACE(row.version);
        const size_t asserts = m_pLog->CountAsserts(kJobChecks);
        stoCoGemTourismJobProvider read;
        EXPECT_TRUE(ReadBack(stoJobProviderChunk(row.version, 9, 11, {{1, 3, 2}, {2, 1, 0}}),
                             [&](oxStreamIO& in, cbSave& save) { return read.Serialize(in, &save); }));
        EXPECT_EQ(m_pLog->CountAsserts(kJobChecks) - asserts, row.asserts);
        EXPECT_EQ(read.GetStoredCurrentJobs(), 9u);
        EXPECT_EQ(read.GetStoredMaxJobs(), 11u);
        // The next read of a total repairs both from the records.
        EXPECT_EQ(read.GetNbCurrentWorkers(), 2u);
        // Only the current total was asked for above, and the stored maximum is right as well.
        EXPECT_EQ(read.GetStoredMaxJobs(), 4u);
        EXPECT_EQ(read.GetNbMaxWorkers(), 4u);
    }
    // A count of jobs or workers past the bytes left fails with a report.
    for (const std::vector<u8>& bytes : {sbChunkBytes(5, [](oxStreamIO& s) { sbPut<u32>(s, 0); }),
                                         sbChunkBytes(1, [](oxStreamIO& s) { sbPut<u32>(s, 900000); }),
                                         sbChunkBytes(3, [](oxStreamIO& s) { sbPut<u32>(s, 900000); })})
    {
        // In the version 5 chunk the four zero bytes are used up by three flags and the staffing
        // marks, so nothing is left for the worker count. The 900000 is a count of jobs in version
        // 1 and of workers in version 3. After each failure the provider must hold no records.
        stoCoGemTourismJobProvider read;
        EXPECT_FALSE(ReadBack(bytes, [&](oxStreamIO& in, cbSave& save) { return read.Serialize(in, &save); }));
        EXPECT_TRUE(read.m_vJobs.empty());
    }
}
