// The job provider: hiring, firing, opening, closing and the job statistics it keeps.
#include <gtest/gtest.h>

#include <algorithm>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "sczCitizenWorld.h"

namespace
{
// Checks that a firm, its workers, the manager's jobless list and the job statistics per richness
// stay in step through hiring, firing, opening and closing. Most hires go through the manager,
// which sets the citizen's job as well as the firm's worker list; a few tests call the firm
// directly to see its own answer. The recurring method is to copy the statistics, make a change,
// undo it and compare the copies, so a job counted twice or given back in the wrong column shows
// up. A firm has to be open before it offers or accepts anything.
class JobProvider : public sczCitizenWorld
{
protected:
    // Hires n new citizens of the culture into the firm.
    std::vector<sczCoCitizen*> Hire(sczCoJobProvider* firm, u32 culture, u32 n)
    {
        // The citizens come back in hiring order, which the capacity test depends on. A citizen is
        // returned even if the firm refused the hire, so callers must leave enough room.
        std::vector<sczCoCitizen*> out;
        for (u32 i = 0; i < n; ++i)
        {
            out.push_back(NewCitizen(culture));
            m_pManager->SetCitizenJob(out.back(), firm);
        }
        return out;
    }
    static bool Lists(const scRichnessJobStats& record, const sczCoJobProvider* firm)
    {
        return record.HasProvider(firm);
    }
    scCoBudgetAgent* Agent(sczCoJobProvider* firm)
    {
        // Null when the entity carries no budget agent; the opening test checks for that before
        // using it.
        return static_cast<scCoBudgetAgent*>(firm->GetEntity()->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
    }
    // The ten counters of every record.
    std::vector<scJobCounters> Counters()
    {
        // These are copies, so a snapshot keeps its values while the live records go on changing.
        // The lists of providers are not part of it and have to be checked separately.
        std::vector<scJobCounters> out;
        for (u32 r = 1; r <= 4; ++r)
            out.push_back(Record(r));
        return out;
    }
    static bool Same(const std::vector<scJobCounters>& a, const std::vector<scJobCounters>& b)
    {
        for (size_t i = 0; i < a.size(); ++i)
            if (!a[i].SameCounters(b[i]))
                return false;
        return a.size() == b.size();
    }
};
} // namespace

TEST_F(JobProvider, RegistrationCountsOnlyOfferedCulturesAndOnlyOnce)
{
    // Created closed, so the snapshot below is taken before any of its 3 + 2 jobs are counted.
    sczCoJobProvider* firm = NewFirm({3, 0, 2}, "FIRM", false);
    const std::vector<scJobCounters> before = Counters();
    struct Case
    {
        u32 richness;
        u32 offered;
        bool listed;
    };
    for (u32 times = 0; times < 2; ++times)
    {
        // The second round opens a firm that is already registered. Counting it again would give 6
        // offered jobs for richness 1 instead of 3.
        firm->OpenJobs();
        for (const Case& c : {Case{1, 3, true}, Case{2, 0, false}, Case{3, 2, true}, Case{4, 0, false}})
        {
            EXPECT_EQ(c.offered, Record(c.richness).OfferedJobs) << c.richness;
            EXPECT_EQ(c.offered, Record(c.richness).FreeRealJobs) << c.richness;
            EXPECT_EQ(c.listed ? 1u : 0u, Record(c.richness).ProviderCount) << c.richness;
            EXPECT_EQ(c.listed, Lists(Record(c.richness), firm)) << c.richness;
        }
    }
    firm->OnJobsClose();
    EXPECT_TRUE(Same(before, Counters()));
    firm->OnJobsClose(); // unregistered: nothing more
    EXPECT_TRUE(Same(before, Counters()));
    EXPECT_EQ(0u, m_pLog->CountAsserts());
}

TEST_F(JobProvider, CapacityZeroBecomesOneWhereJobsExist)
{
    sczCoJobProvider* firm = NewFirm({2, 0, 5});
    // Three maxima were given but four values are stored; a richness without a maximum gets 0.
    EXPECT_EQ(oxVector<u32>({2, 0, 5, 0}), firm->GetWorkerCapacityPerRichness().GetValues());
    struct Case
    {
        u32 richness;
        u32 capacity;
        u32 stored;
    };
    // The rows act on the same firm in turn. Richness 2 offers no job, so its 0 stays 0, while
    // richness 3 goes from 5 to 4 and then, asked for 0, stops at 1.
    for (const Case& c : {Case{1, 0, 1}, Case{2, 0, 0}, Case{3, 4, 4}, Case{3, 0, 1}})
    {
        firm->SetWorkerCapacity(c.richness, c.capacity);
        EXPECT_EQ(c.stored, firm->GetWorkerCapacityPerRichness().GetValues()[c.richness - 1]) << c.richness;
    }
}

// A building made again from a prototype (a new firm started on the plot of a bankrupt one)
// keeps its job provider component, which is created again: its worker capacity of a richness
// is the sum of the new prototype's maxima of that richness, not that sum on top of the old one.
TEST_F(JobProvider, ACapacityMadeAgainForAPrototypeIsThatPrototypesMaxima)
{
    sczCoJobProvider* firm = NewFirm({2, 0, 5});
    ceEntity* entity = firm->GetEntity();
    ceEntityPrototype* first = entity->GetPrototype();
    // The second firm is built only to obtain a different prototype.
    ceEntityPrototype* other = NewFirm({3, 1})->GetEntity()->GetPrototype();
    const struct
    {
        const char* name;
        ceEntityPrototype* prototype;
        oxVector<u32> capacity;
    } rows[] = {
        {"another prototype", other, {3, 1, 0, 0}},
        {"the first again", first, {2, 0, 5, 0}},
        {"the same once more", first, {2, 0, 5, 0}},
    };
    // The order matters, since each row starts from the capacity the row before it left. Adding on
    // top of the old values would give {5, 1, 5, 0} in the first row instead of {3, 1, 0, 0}, and
    // the last row shows that repeating the same prototype does not double it.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_pEntities->ChangePrototype(entity, row.prototype));
        // The component is created again by the change, so it has to be fetched from the entity
        // each time; the pointer held in firm must not be used after this point.
        auto* made = static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(row.capacity, made->GetWorkerCapacityPerRichness().GetValues());
    }
}

TEST_F(JobProvider, LoweringTheCapacityFiresTheEarliestOfThatRichness)
{
    sczCoJobProvider* firm = NewFirm({2, 5});
    std::vector<sczCoCitizen*> first = Hire(firm, 1, 2);
    // Hired between the two groups of richness 2, this citizen shows that the firings pass over
    // workers of another richness.
    std::vector<sczCoCitizen*> poor = Hire(firm, 0, 1);
    std::vector<sczCoCitizen*> later = Hire(firm, 1, 3);
    // Five workers of richness 2 against a capacity of 3 means two must go, and they are the two
    // hired first.
    firm->SetWorkerCapacity(2, 3);
    for (sczCoCitizen* citizen : first)
        EXPECT_EQ(nullptr, citizen->GetJob());
    for (sczCoCitizen* citizen : later)
        EXPECT_EQ(firm, citizen->GetJob());
    EXPECT_EQ(firm, poor[0]->GetJob());
    EXPECT_EQ(3u, firm->GetWorkerCountByRichness(2));
    EXPECT_EQ(3u, Record(2).OccupiedJobs);
    // Free jobs are the 5 offered less the 3 occupied. The lowered capacity does not reduce the
    // number offered.
    EXPECT_EQ(2u, Record(2).FreeJobs);
}

TEST_F(JobProvider, HiringRefusalsAndRepeats)
{
    sczCoJobProvider* firm = NewFirm({3});
    std::vector<sczCoCitizen*> workers = Hire(firm, 0, 2);
    scCoBudgetAgent* agent = Agent(firm);
    // Again the same worker: true, nothing counted, the workforce told.
    agent->SetWorkforceMark(9);
    const std::vector<scJobCounters> two = Counters();
    EXPECT_TRUE(firm->AddWorker(workers[0]));
    // The mark dropping from 9 to 0 is the visible sign that the budget agent was told about the
    // workforce.
    EXPECT_EQ(0u, agent->GetWorkforceMark());
    EXPECT_EQ(2u, firm->GetWorkerCount());
    EXPECT_TRUE(Same(two, Counters()));
    Hire(firm, 0, 1);
    const std::vector<scJobCounters> full = Counters();
    // Full: false, nothing changed.
    sczCoCitizen* extra = NewCitizen(0);
    // Called on the firm directly, to see its own refusal before the manager handles the same case
    // below.
    EXPECT_FALSE(firm->AddWorker(extra));
    EXPECT_EQ(3u, firm->GetWorkerCount());
    EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, "Trying to add a citizen to a job provider that is full"));
    // Through the manager: the citizen stays jobless rather than hold a job the firm does not list.
    m_pManager->SetCitizenJob(extra, firm);
    EXPECT_EQ(nullptr, extra->GetJob());
    EXPECT_TRUE(std::count(m_pManager->GetJoblessCitizens().begin(), m_pManager->GetJoblessCitizens().end(), extra));
    // A stranger leaving changes nothing and tells nobody.
    agent->SetWorkforceMark(9);
    firm->RemoveWorker(extra);
    EXPECT_EQ(9u, agent->GetWorkforceMark());
    EXPECT_TRUE(Same(full, Counters()));
}

TEST_F(JobProvider, TheLastJobLeavesTheVacancyListAndADepartureReturnsIt)
{
    sczCoJobProvider* other = NewFirm({4});
    sczCoJobProvider* firm = NewFirm({2});
    std::vector<sczCoCitizen*> workers = Hire(firm, 0, 1);
    EXPECT_TRUE(Lists(Record(1), firm));
    workers.push_back(Hire(firm, 0, 1)[0]);
    // Two of two jobs are taken, so the firm is no longer listed as having a vacancy.
    EXPECT_FALSE(Lists(Record(1), firm));
    m_pManager->FireCitizen(workers[0]);
    // The size is asserted because the next lines index the list. The returning firm is placed
    // after the one that never left.
    ASSERT_EQ(2u, Record(1).Providers.size());
    EXPECT_EQ(other, Record(1).Providers[0]);
    EXPECT_EQ(firm, Record(1).Providers[1]);
    EXPECT_EQ(1u, Record(1).OccupiedJobs);
    // 4 jobs at the other firm plus the one just vacated here.
    EXPECT_EQ(5u, Record(1).FreeJobs);
}

TEST_F(JobProvider, ClosingFiresEveryoneAndRestoresTheStatistics)
{
    // Taken before the firm exists, so closing has to withdraw its offered jobs as well as its
    // occupied and free ones.
    const std::vector<scJobCounters> before = Counters();
    sczCoJobProvider* firm = NewFirm({3, 3});
    std::vector<sczCoCitizen*> workers = Hire(firm, 0, 2);
    std::vector<sczCoCitizen*> more = Hire(firm, 1, 2);
    workers.insert(workers.end(), more.begin(), more.end());
    firm->OnJobsClose();
    for (sczCoCitizen* citizen : workers)
    {
        EXPECT_EQ(nullptr, citizen->GetJob());
        EXPECT_TRUE(
            std::count(m_pManager->GetJoblessCitizens().begin(), m_pManager->GetJoblessCitizens().end(), citizen));
    }
    EXPECT_TRUE(Same(before, Counters()));
    EXPECT_FALSE(firm->IsJobStateOpen());
    EXPECT_FALSE(firm->IsRegisteredInStatistics());
    // Closed: no free job to count, and hiring is refused with nothing changed.
    EXPECT_EQ(0u, firm->GetFreeJobCountForCulture(0));
    EXPECT_FALSE(firm->HasFreeJobForRichness(1));
    EXPECT_FALSE(firm->AddWorker(workers[0]));
    EXPECT_EQ(0u, firm->GetWorkerCount());
    EXPECT_TRUE(Same(before, Counters()));
    EXPECT_EQ(1u, m_pLog->CountAsserts("Can't add new worker in a closed firm"));
}

// A firm destroyed with its workers still hired (as a city is torn down) gives back
// the jobs it counted: occupied ones as occupied, never more free ones than it had.
TEST_F(JobProvider, DestroyingAFirmWithWorkersRestoresTheStatistics)
{
    // Taken before the firm is created, so a match at the end means nothing of it is left in the
    // counters.
    const std::vector<scJobCounters> before = Counters();
    sczCoJobProvider* firm = NewFirm({3, 3});
    Hire(firm, 0, 2);
    Hire(firm, 1, 3);
    EXPECT_EQ(2u, Record(1).OccupiedJobs);
    EXPECT_EQ(1u, Record(1).FreeJobs);
    // Destroyed without being closed first, so this path must withdraw the jobs itself.
    firm->OnDestroy();
    EXPECT_FALSE(firm->IsRegisteredInStatistics());
    EXPECT_TRUE(Same(before, Counters()));
    // Giving back all 3 jobs of richness 1 as free, when only 1 is, would take that counter below
    // 0. It would be held at 0 and could look right, so the assertion is checked as well as the
    // counters.
    EXPECT_EQ(0u, m_pLog->CountAsserts("job statistics: a counter would go below 0"));
}

TEST_F(JobProvider, OpeningFollowsTheBudgetAgentAndTheConstructionState)
{
    struct Case
    {
        const char* kind;
        s32 state;
        u32 bankrupt;
        bool open;
    };
    // Of the states tried, only 2 opens a firm, and then only with a budget agent that is not
    // bankrupt.
    const Case cases[] = {{"BAREFIRM", 2, 0, false}, {"FIRM", 2, 0, true},  {"FIRM", 2, 1, false},
                          {"FIRM", 1, 0, false},     {"FIRM", 3, 0, false}, {"SITE", 2, 0, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        sczCoJobProvider* firm = NewFirm({2}, c.kind, false);
        if (scCoBudgetAgent* agent = Agent(firm))
            agent->SetBankruptFlag(c.bankrupt);
        // The firm is notified directly here, so these rows do not depend on a construction state
        // component.
        firm->OnConstructionStateChanged(0, c.state);
        EXPECT_EQ(c.open, firm->IsJobStateOpen()) << c.state << c.bankrupt;
        EXPECT_EQ(c.open, firm->IsRegisteredInStatistics());
        // Closing after each row removes its jobs from the statistics; for the rows that never
        // opened, it is a close without a registration.
        firm->OnJobsClose();
    }
    // The construction state component tells its firm; bankruptcy closes, recovery opens.
    sczCoJobProvider* site = NewFirm({2}, "SITE", false);
    auto* state =
        static_cast<scnCoConstructionState*>(site->GetEntity()->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    state->SetState(scnEConstructionState_NORMAL);
    EXPECT_TRUE(site->HasFreeJobForRichness(1));
    EXPECT_EQ(2u, site->GetFreeJobCountForCulture(0));
    Agent(site)->SetBankruptFlag(1);
    EXPECT_FALSE(site->IsJobStateOpen());
    EXPECT_EQ(0u, site->GetFreeJobCountForCulture(0));
    // Recovery alone reopens the firm because the construction state is still normal. Neither
    // condition is enough without the other, as the upgrade below shows.
    Agent(site)->SetBankruptFlag(0);
    EXPECT_TRUE(site->IsJobStateOpen());
    state->SetState(scnEConstructionState_UPGRADING);
    EXPECT_FALSE(site->IsJobStateOpen());
}

TEST_F(JobProvider, FiguresByPropertyPath)
{
    sczCoJobProvider* firm = NewFirm({2, 3});
    Hire(firm, 1, 2);
    struct Case
    {
        const char* path;
        const char* value;
    };
    // The maximum of 5 is the sum over all richness levels, 2 + 3. Both workers have culture 1 and
    // so count under R2, leaving R1 at 0.
    const Case cases[] = {{"JobProvider/WorkerCount", "2"},      {"JobProvider/MaxWorkerCount", "5"},
                          {"JobProvider/NbWorkersR2", "2"},      {"JobProvider/NbWorkersR1", "0"},
                          {"JobProvider/WorkerCapacityR2", "3"}, {"JobProvider/WorkerCapacityR4", "0"}};
    for (const Case& c : cases)
    {
        mpProperty* node = firm->GetProperty(c.path);
        // The property node describes the figure; the variable is what reads it from this
        // particular firm. A mistyped path gives a null node and stops at the assertion below.
        mpBaseVariable* variable = node ? node->GetVariable(firm) : nullptr;
        ASSERT_NE(nullptr, variable) << c.path;
        oxString text;
        variable->ToString(text);
        EXPECT_STREQ(c.value, text.c_str()) << c.path;
    }
}
