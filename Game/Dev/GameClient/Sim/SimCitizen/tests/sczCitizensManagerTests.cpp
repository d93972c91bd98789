// The citizen manager's lists and moves over a small city.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "sbSimLinks.h"
#include "sbSimMessages.h"
#include "sczCitizenWorld.h"

namespace
{
class CitizensManager : public sczCitizenWorld
{
protected:
    template <class T>
    static bool Holds(const oxVector<T*>& list, const T* entry)
    {
        return std::find(list.begin(), list.end(), entry) != list.end();
    }
    // Where the citizen is listed: citizens, homeless, jobless, its richness's citizens and jobless.
    std::vector<bool> Listing(const sczCoCitizen* citizen) const
    {
        const u32 r = citizen->GetRichnessId();
        return {Holds(m_pManager->GetCitizens(), citizen), Holds(m_pManager->GetHomelessCitizens(), citizen),
                Holds(m_pManager->GetJoblessCitizens(), citizen), Holds(m_pManager->GetCitizensOfRichness(r), citizen),
                Holds(m_pManager->GetJoblessOfRichness(r), citizen)};
    }

    // Two homes, two firms (with budget agents), five employed citizens of which four
    // housed, one citizen in a token job and one jobless; messages cleared.
    struct City
    {
        std::vector<sczCoCitizenHome*> homes;
        std::vector<sczCoJobProvider*> firms;
        std::vector<sczCoCitizen*> citizens;
        std::vector<u32> emigrantsBefore;
    };
    // What a whole-city move leaves behind, by the city's own indices.
    struct Outcome
    {
        std::vector<u32> homes;     // richness id, residents and occupancy (percent) per home
        std::vector<u32> firms;     // workers and budget-agent workforce mark per firm
        std::vector<u32> occupancy; // the budget agent's job occupancy (percent) per firm
        std::vector<u32> records;   // free and occupied jobs of the four records
        std::vector<s32> vacancies; // the city's firms in each vacancy list, -1 ends a list
        std::vector<s32> jobs;      // job (firm index or -1), token job and job search state per citizen
        std::vector<s32> jobless;   // the city's citizens in the jobless list, then in each richness's
        std::vector<u32> tokens;    // token jobs per richness
        std::vector<s32> messages;  // message types in order
        std::vector<u32> emigrants; // emigrants per richness since the city was built
        bool operator==(const Outcome&) const = default;
    };
    static scCoBudgetAgent* Agent(const sczCoJobProvider* firm)
    {
        return static_cast<scCoBudgetAgent*>(firm->GetEntity()->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE));
    }
    std::vector<u32> Emigrants() const
    {
        const auto& counts = m_pManager->GetMigrationStatsSinceStart().m_vNbEmigrantByRichnessIndex;
        return std::vector<u32>(counts.begin(), counts.begin() + 4);
    }
    City BuildCity()
    {
        City city;
        city.homes = {NewHome(4, 1), NewHome(2, 2)};
        city.firms = {NewFirm({2, 2}), NewFirm({1, 1, 1})};
        const u32 cultures[5] = {0, 1, 0, 1, 2};
        const s32 homeOf[5] = {0, 1, 0, 1, -1};
        const u32 firmOf[5] = {0, 0, 1, 1, 1};
        for (u32 i = 0; i < 5; ++i)
        {
            sczCoCitizen* citizen = NewCitizen(cultures[i]);
            if (homeOf[i] >= 0)
                m_pManager->SetCitizenHome(citizen, city.homes[homeOf[i]]);
            m_pManager->SetCitizenJob(citizen, city.firms[firmOf[i]]);
            city.citizens.push_back(citizen);
        }
        // The jobless of the richness listed before this city get a token job first and
        // give it back: the city's own jobless one gets the last.
        const u32 before = (u32)m_pManager->GetJoblessOfRichness(2).size();
        city.citizens.push_back(NewCitizen(1));
        city.citizens.push_back(NewCitizen(1));
        m_pManager->AssignTokenVirtualJobs(before + 1, 2);
        m_pManager->ReleaseTokenVirtualJobs(before, 2);
        EXPECT_TRUE(city.citizens[5]->IsInTokenVirtualJob());
        for (sczCoJobProvider* firm : city.firms)
            Agent(firm)->SetWorkforceMark(9);
        city.emigrantsBefore = Emigrants();
        m_vMessages.clear();
        return city;
    }
    template <class T>
    static s32 IndexIn(const std::vector<T*>& list, const T* entry)
    {
        const auto at = std::find(list.begin(), list.end(), entry);
        return at == list.end() ? -1 : (s32)(at - list.begin());
    }
    // The city's members listed, by their index in the city; -1 ends the list.
    template <class T>
    static void AppendListed(std::vector<s32>& out, const oxVector<T*>& listed, const std::vector<T*>& members)
    {
        for (const T* entry : listed)
            if (const s32 index = IndexIn(members, entry); index >= 0)
                out.push_back(index);
        out.push_back(-1);
    }
    Outcome OutcomeOf(const City& city)
    {
        Outcome out;
        for (const sczCoCitizenHome* home : city.homes)
            out.homes.insert(out.homes.end(), {home->GetRichnessId(), (u32)home->GetResidents().size(),
                                               (u32)(home->GetOccupancy(-1) * 100.0f)});
        for (sczCoJobProvider* firm : city.firms)
        {
            out.firms.insert(out.firms.end(), {firm->GetWorkerCount(), Agent(firm)->GetWorkforceMark()});
            out.occupancy.push_back((u32)(Agent(firm)->GetCurrentTurn().m_fJobOccupancy * 100.0f));
        }
        for (u32 r = 1; r <= 4; ++r)
        {
            out.records.insert(out.records.end(), {Record(r).FreeJobs, Record(r).OccupiedJobs});
            AppendListed(out.vacancies, Record(r).Providers, city.firms);
            out.tokens.push_back(m_pManager->GetNbTokenVirtualJob(r));
        }
        for (const sczCoCitizen* citizen : city.citizens)
            out.jobs.insert(out.jobs.end(),
                            {IndexIn(city.firms, citizen->GetJob()), citizen->IsInTokenVirtualJob() ? 1 : 0,
                             (s32)citizen->GetJobSearchState()});
        AppendListed(out.jobless, m_pManager->GetJoblessCitizens(), city.citizens);
        for (u32 r = 1; r <= 4; ++r)
            AppendListed(out.jobless, m_pManager->GetJoblessOfRichness(r), city.citizens);
        for (const auto& message : m_vMessages)
            out.messages.push_back(message.first);
        const std::vector<u32> now = Emigrants();
        for (u32 r = 0; r < 4; ++r)
            out.emigrants.push_back(now[r] - city.emigrantsBefore[r]);
        return out;
    }
    // The second city's outcome when the first one's employers stay listed: the records
    // count their free jobs once more.
    static Outcome WithFirstCityStillListed(const Outcome& first)
    {
        Outcome expected = first;
        for (u32 i = 0; i < 8; i += 2)
            expected.records[i] += first.records[i];
        return expected;
    }
};
} // namespace

TEST_F(CitizensManager, NewCitizensAreListedHomelessJoblessAndAlternate)
{
    const u32 cultures[] = {0, 1, 3, 2};
    bool alternate = false;
    for (u32 culture : cultures)
    {
        sczCoCitizen* citizen = NewCitizen(culture);
        ASSERT_NE(nullptr, citizen);
        EXPECT_EQ(culture + 1, citizen->GetRichnessId());
        EXPECT_EQ(std::vector<bool>({true, true, true, true, true}), Listing(citizen)) << culture;
        EXPECT_EQ(nullptr, citizen->GetHome());
        EXPECT_EQ(nullptr, citizen->GetJob());
        EXPECT_EQ(alternate, citizen->GetAlternate()) << culture;
        alternate = !alternate;
    }
    EXPECT_EQ(4u, m_pManager->GetCitizenCount());
    EXPECT_EQ(1u, m_pManager->GetCitizenCountByRichness(3));
    EXPECT_EQ(0u, m_pLog->CountAsserts());
}

TEST_F(CitizensManager, NullTargetsEqualFiringAndMakingHomeless)
{
    sczCoJobProvider* firm = NewFirm({4, 4, 4, 4});
    sczCoCitizenHome* home = NewHome(4, 1);
    // Each pair: the null-argument move and its named equivalent, from the same start.
    struct Case
    {
        const char* name;
        void (*move)(sczCitizenManager&, sczCoCitizen*);
        bool jobMove;
    };
    const Case cases[] = {
        {"null job", [](sczCitizenManager& m, sczCoCitizen* c) { m.SetCitizenJob(c, nullptr); }, true},
        {"fire", [](sczCitizenManager& m, sczCoCitizen* c) { m.FireCitizen(c); }, true},
        {"null home", [](sczCitizenManager& m, sczCoCitizen* c) { m.SetCitizenHome(c, nullptr); }, false},
        {"homeless", [](sczCitizenManager& m, sczCoCitizen* c) { m.MakeHomeless(c); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sczCoCitizen* citizen = NewCitizen(0);
        m_pManager->SetCitizenHome(citizen, home);
        m_pManager->SetCitizenJob(citizen, firm);
        ASSERT_EQ(firm, citizen->GetJob());
        ASSERT_EQ(home, citizen->GetHome());
        c.move(*m_pManager, citizen);
        if (c.jobMove)
        {
            EXPECT_EQ(nullptr, citizen->GetJob());
            EXPECT_FALSE(Holds(firm->GetWorkers(), citizen));
            EXPECT_TRUE(Holds(m_pManager->GetJoblessCitizens(), citizen));
            EXPECT_EQ(home, citizen->GetHome());
        }
        else
        {
            EXPECT_EQ(nullptr, citizen->GetHome());
            EXPECT_FALSE(Holds(home->GetResidents(), citizen));
            EXPECT_TRUE(Holds(m_pManager->GetHomelessCitizens(), citizen));
            EXPECT_EQ(firm, citizen->GetJob());
        }
        m_pManager->FireCitizen(citizen);
        m_pManager->MakeHomeless(citizen);
    }
}

TEST_F(CitizensManager, TokenVirtualJobsGoToJoblessCitizensOfTheRichness)
{
    sczCoJobProvider* firm = NewFirm({0, 4});
    std::vector<sczCoCitizen*> citizens;
    for (u32 i = 0; i < 4; ++i)
        citizens.push_back(NewCitizen(1));
    m_pManager->SetCitizenJob(citizens[1], firm);
    NewCitizen(0);
    struct Case
    {
        u32 count;
        u32 expected;
    };
    for (const Case& c : {Case{0, 0}, Case{5, 3}})
    {
        m_pManager->AssignTokenVirtualJobs(c.count, 2);
        EXPECT_EQ(c.expected, m_pManager->GetNbTokenVirtualJob(2)) << c.count;
    }
    EXPECT_FALSE(citizens[1]->IsInTokenVirtualJob());
    EXPECT_TRUE(m_pManager->GetJoblessOfRichness(2).empty());
    EXPECT_EQ(1u, m_pManager->GetJoblessCitizens().size()); // the culture-0 citizen
    m_pManager->ReleaseTokenVirtualJobs(2, 2);
    EXPECT_EQ(1u, m_pManager->GetNbTokenVirtualJob(2));
    EXPECT_EQ(2u, m_pManager->GetJoblessOfRichness(2).size());
    // A real job ends the token one and its listing.
    m_pManager->SetCitizenJob(citizens[3], firm);
    EXPECT_FALSE(citizens[3]->IsInTokenVirtualJob());
    EXPECT_EQ(0u, m_pManager->GetNbTokenVirtualJob(2));
}

TEST_F(CitizensManager, RepartitionSpreadsUpdateSteps)
{
    for (u32 i = 0; i < 4; ++i)
        NewCitizen(i % 4);
    EXPECT_EQ(0u, m_pManager->GenerateRepartitionForUpdate(10, 10));
    for (const sczCoCitizen* citizen : m_pManager->GetCitizens())
        EXPECT_EQ(0u, citizen->GetUpdateStep());
    EXPECT_EQ(100u, m_pManager->GenerateRepartitionForUpdate(0, 100));
    std::vector<u32> steps;
    for (const sczCoCitizen* citizen : m_pManager->GetCitizens())
        steps.push_back(citizen->GetUpdateStep());
    EXPECT_EQ(std::vector<u32>({0, 25, 50, 75}), steps);
}

TEST_F(CitizensManager, ObjectivesOutsideTheRichnessIdsOrUnknownAreMinusOne)
{
    m_pManager->SetObjective(oxFixedString("Environment"), 2, 40);
    struct Case
    {
        const char* name;
        u32 richness;
        s32 expected;
    };
    const Case cases[] = {{"Environment", 2, 40},
                          {"Environment", 0, -1},
                          {"Environment", 5, -1},
                          {"Environment", 3, -1},
                          {"Unheard", 2, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, m_pManager->GetObjective(oxFixedString(c.name), c.richness)) << c.name << c.richness;
}

TEST_F(CitizensManager, EmployerSearchStartsAtTheSeedThenFromTheFirst)
{
    EXPECT_EQ(nullptr, m_pManager->FindJobProviderWithFreeJob(1, 7));
    std::vector<sczCoJobProvider*> firms;
    for (u32 i = 0; i < 3; ++i)
        firms.push_back(NewFirm({2}));
    ASSERT_EQ(3u, Record(1).Providers.size());
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(firms[i], Record(1).Providers[i]) << i;
        EXPECT_TRUE(firms[i]->HasFreeJobForRichness(1)) << i;
    }
    EXPECT_EQ(firms[1], m_pManager->FindJobProviderWithFreeJob(1, 7));
    // The seeded one cannot hire (it is cut off from the city): the first that can.
    static_cast<sbCoEntityPosition*>(firms[1]->GetEntity()->GetComponent(0))->SetPosition(P3f(-5.0f, 0.0f, 0.0f));
    EXPECT_EQ(firms[0], m_pManager->FindJobProviderWithFreeJob(1, 4));
    static_cast<sbCoEntityPosition*>(firms[0]->GetEntity()->GetComponent(0))->SetPosition(P3f(-5.0f, 0.0f, 0.0f));
    EXPECT_EQ(firms[2], m_pManager->FindJobProviderWithFreeJob(1, 1));
    EXPECT_EQ(nullptr, m_pManager->FindJobProviderWithFreeJob(2, 0));
}

TEST_F(CitizensManager, LeavingTheCityCountsAnEmigrantAndEmptiesEveryList)
{
    sczCoJobProvider* firm = NewFirm({2, 2});
    sczCoCitizenHome* home = NewHome(2, 2);
    sczCoCitizen* citizen = NewCitizen(1);
    m_pManager->SetCitizenHome(citizen, home);
    m_pManager->SetCitizenJob(citizen, firm);
    ceEntity* entity = citizen->GetEntity();
    m_vMessages.clear();
    m_pManager->DoCitizenLeaveCity(citizen);
    EXPECT_FALSE(entity->IsEnabled());
    EXPECT_EQ(std::vector<bool>({false, false, false, false, false}), Listing(citizen));
    EXPECT_TRUE(home->GetResidents().empty());
    EXPECT_TRUE(firm->GetWorkers().empty());
    EXPECT_EQ(1u, m_pManager->GetMigrationStatsSinceStart().m_vNbEmigrantByRichnessIndex[1]);
    EXPECT_EQ(1u, m_pManager->GetMigrationStatsThisTurn().m_vNbEmigrantByRichnessIndex[1]);
    EXPECT_EQ(std::vector<void*>({entity}), MessagesOf(0));
    EXPECT_EQ(0u, m_pManager->GetCitizenCount());
    EXPECT_EQ(2u, Record(2).FreeJobs);
}

// The whole city leaving at once ends as the same departures made one by one: homes
// back to their section's richness and empty, employers empty and told, the job
// records and vacancy lists alike, the messages in the same order.
TEST_F(CitizensManager, AWholeCityLeavingEndsLikeDeparturesOneByOne)
{
    City one = BuildCity();
    for (sczCoCitizen* citizen : one.citizens)
        m_pManager->DoCitizenLeaveCity(citizen);
    const Outcome oneByOne = OutcomeOf(one);
    City all = BuildCity();
    m_pManager->AllCitizensLeaveCity();
    EXPECT_EQ(std::vector<u32>({1, 0, 0, 2, 0, 0}), oneByOne.homes);
    EXPECT_EQ(std::vector<u32>({0, 0, 0, 0}), oneByOne.firms);
    EXPECT_EQ(std::vector<u32>({2, 4, 1, 0}), oneByOne.emigrants);
    EXPECT_EQ(WithFirstCityStillListed(oneByOne), OutcomeOf(all));
    EXPECT_EQ(0u, m_pManager->GetCitizenCount());
    EXPECT_TRUE(m_pManager->GetJoblessCitizens().empty());
    EXPECT_TRUE(m_pManager->GetHomelessCitizens().empty());
}

namespace
{
// The figures a whole-city move leaves that the outcome above does not hold: the
// changes of the satisfaction sums per richness, each citizen's stamps and job states,
// each home's shares per culture and richness stamp, each firm's workers per culture
// and job occupancy per culture, and the lengths of the per-richness lists.
struct sczMoveDetail
{
    std::vector<s64> sums;
    std::vector<u32> citizens;
    std::vector<u32> homes;
    std::vector<u32> firms;
    std::vector<u32> lists;
    bool operator==(const sczMoveDetail&) const = default;
};

std::vector<s32> sczSummarySums(sczCitizenManager& manager)
{
    std::vector<s32> out;
    for (u32 r = 1; r <= 4; ++r)
    {
        const sczSatisfactionSummary& s = *manager.FindSatisfactionSummary(r);
        out.insert(out.end(), {s.GlobalSum, s.JobSum, s.EnvironmentSum, s.ServicesSum, (s32)s.Count});
        out.insert(out.end(), std::begin(s.CategorySums), std::end(s.CategorySums));
    }
    return out;
}

// The two whole-city runs, each with the move it does to every citizen.
struct sczWholeCityRun
{
    const char* name;
    void (*one)(sczCitizenManager&, sczCoCitizen*);
    void (*all)(sczCitizenManager&);
};
const sczWholeCityRun k_WholeCityRuns[] = {
    {"leaving", [](sczCitizenManager& m, sczCoCitizen* c) { m.DoCitizenLeaveCity(c); },
     [](sczCitizenManager& m) { m.AllCitizensLeaveCity(); }},
    {"firing", [](sczCitizenManager& m, sczCoCitizen* c) { m.FireCitizen(c); },
     [](sczCitizenManager& m) { m.FireAllCitizens(); }},
};
} // namespace

// Satisfactions the sums take in (truncated, wrapping, out of range and NaN as 0): the
// whole city leaving at once takes from the sums, stamps, homes, firms and lists what
// the departures one by one take, and firing everyone what firing one by one does.
TEST_F(CitizensManager, WholeCityMovesKeepTheSumsStampsAndSharesOfMovesOneByOne)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const auto detailOf = [&](const City& city, const std::vector<s32>& sumsBefore) {
        sczMoveDetail out;
        const std::vector<s32> now = sczSummarySums(*m_pManager);
        for (size_t i = 0; i < now.size(); ++i)
            out.sums.push_back((s64)(u32)now[i] - (s64)(u32)sumsBefore[i]);
        for (const sczCoCitizen* citizen : city.citizens)
        {
            u32 turn = 0, step = 0, homeTurn = 0, homeStep = 0;
            citizen->GetJobStamp(turn, step);
            citizen->GetHomeStamp(homeTurn, homeStep);
            out.citizens.insert(out.citizens.end(),
                                {turn, step, homeTurn, homeStep, (u32)citizen->GetJobState(),
                                 citizen->GetJobSearchState(), citizen->GetHomeSatisfaction() ? 1u : 0u});
        }
        for (const sczCoCitizenHome* home : city.homes)
        {
            out.homes.push_back(home->GetRichnessStamp());
            for (f32 share : home->GetOccupancyByCulture())
                out.homes.push_back((u32)(share * 1000.0f));
        }
        for (sczCoJobProvider* firm : city.firms)
        {
            const oxVector<u32>& counts = firm->GetWorkerCountPerCulture().GetValues();
            out.firms.insert(out.firms.end(), counts.begin(), counts.end());
            for (f32 share : Agent(firm)->GetCurrentTurn().m_vJobOccupancyPerCulture)
                out.firms.push_back((u32)(share * 1000.0f));
        }
        for (u32 r = 1; r <= 4; ++r)
            out.lists.insert(out.lists.end(),
                             {(u32)m_pManager->GetCitizensOfRichness(r).size(),
                              (u32)m_pManager->GetJoblessOfRichness(r).size(), m_pManager->GetNbTokenVirtualJob(r)});
        return out;
    };
    const auto build = [&](u32 turn, u32 step) {
        Timer()->SetCounters(turn, step, 0);
        City city = BuildCity();
        for (u32 i = 0; i < city.citizens.size(); ++i)
        {
            sczCitizenSatisfaction& s = city.citizens[i]->GetSatisfaction();
            s.Global = 10.7f * (f32)i;
            s.Job = -3.2f - (f32)i;
            s.Environment = i % 2 ? 3.0e9f : 254.9f;
            s.Services = i % 3 ? nan : 99.5f;
            for (u32 k = 0; k < sczCitizenSatisfaction::E_CATEGORY_COUNT; ++k)
                s.Categories[k] = k == 5 ? 2147483600 : (s32)(i * 7 + k) - 20;
            m_pManager->FindSatisfactionSummary(city.citizens[i]->GetRichnessId())->AddCitizen(s);
        }
        Timer()->SetCounters(turn + 2, step + 3, 0);
        return city;
    };
    for (const sczWholeCityRun& c : k_WholeCityRuns)
    {
        SCOPED_TRACE(c.name);
        m_pManager->AllCitizensLeaveCity();
        City one = build(5, 1);
        std::vector<s32> before = sczSummarySums(*m_pManager);
        for (sczCoCitizen* citizen : oxVector<sczCoCitizen*>(m_pManager->GetCitizens()))
            c.one(*m_pManager, citizen);
        const sczMoveDetail oneByOne = detailOf(one, before);
        m_pManager->AllCitizensLeaveCity();
        City all = build(5, 1);
        before = sczSummarySums(*m_pManager);
        c.all(*m_pManager);
        EXPECT_EQ(oneByOne, detailOf(all, before));
        EXPECT_EQ(7u, oneByOne.citizens[7 * 2]);
    }
}

// Listeners of the departures may move citizens during a whole-city run: a newcomer
// created then stays listed (once, in its richness's list too) and a later citizen sent
// off early leaves with the rest; every other citizen is gone from every list.
TEST_F(CitizensManager, CitizensMovedByListenersDuringAWholeCityRunAreListedRight)
{
    struct Case
    {
        const char* name;
        bool newcomer;
    };
    for (const Case& c : {Case{"a newcomer", true}, Case{"a later one sent off early", false}})
    {
        SCOPED_TRACE(c.name);
        m_pManager->AllCitizensLeaveCity();
        City city = BuildCity();
        sczCoCitizen* newcomer = nullptr;
        bool done = false;
        boost::signals2::scoped_connection listener = m_pMessenger->Connect([&](const cmeMessage& m) {
            if (done || m.GetType() != sbESimMessage_CITIZEN_LEAVES_CITY)
                return;
            done = true;
            if (c.newcomer)
                newcomer = NewCitizen(1);
            else
                m_pManager->DoCitizenLeaveCity(city.citizens[4]);
        });
        m_pManager->AllCitizensLeaveCity();
        listener.disconnect();
        const std::vector<sczCoCitizen*> expected =
            c.newcomer ? std::vector<sczCoCitizen*>{newcomer} : std::vector<sczCoCitizen*>{};
        const auto plain = [](const oxVector<sczCoCitizen*>& list) {
            return std::vector<sczCoCitizen*>(list.begin(), list.end());
        };
        EXPECT_EQ(expected, plain(m_pManager->GetCitizens()));
        EXPECT_EQ(expected, plain(m_pManager->GetCitizensOfRichness(2)));
        EXPECT_EQ(expected, plain(m_pManager->GetHomelessCitizens()));
        EXPECT_EQ(expected, plain(m_pManager->GetJoblessOfRichness(2)));
        for (u32 r : {1u, 3u, 4u})
            EXPECT_TRUE(m_pManager->GetCitizensOfRichness(r).empty()) << r;
        for (const sczCoJobProvider* firm : city.firms)
            EXPECT_TRUE(firm->GetWorkers().empty());
        EXPECT_EQ((u32)expected.size(), m_pManager->GetCitizenCount());
    }
}

// A citizen whose component goes while the manager does not hear it has not left: the
// whole-city run keeps it listed, in its richness's list too, with its home and job,
// and every other citizen is gone from the lists.
TEST_F(CitizensManager, ACitizenUnheardDuringAWholeCityRunStaysListed)
{
    City city = BuildCity();
    sczCoCitizen* unheard = city.citizens[1];
    ceComponentPool* pool = unheard->GetPool();
    boost::signals2::scoped_connection listener = m_pMessenger->Connect([&](const cmeMessage& m) {
        if (m.GetType() != sbESimMessage_CITIZEN_LEAVES_CITY)
            return;
        // Deaf from the first departure to the unheard citizen's own.
        if (m.GetData() == city.citizens[0]->GetEntity())
            pool->SetManager(nullptr);
        else if (m.GetData() == unheard->GetEntity())
            pool->SetManager(m_pManager.get());
    });
    m_pManager->AllCitizensLeaveCity();
    listener.disconnect();
    pool->SetManager(m_pManager.get());
    const auto plain = [](const oxVector<sczCoCitizen*>& list) {
        return std::vector<sczCoCitizen*>(list.begin(), list.end());
    };
    EXPECT_EQ(std::vector<sczCoCitizen*>{unheard}, plain(m_pManager->GetCitizens()));
    EXPECT_EQ(std::vector<sczCoCitizen*>{unheard}, plain(m_pManager->GetCitizensOfRichness(2)));
    for (u32 r : {1u, 3u, 4u})
        EXPECT_TRUE(m_pManager->GetCitizensOfRichness(r).empty()) << r;
    EXPECT_EQ(city.homes[1], unheard->GetHome());
    EXPECT_EQ(city.firms[0], unheard->GetJob());
    EXPECT_EQ(std::vector<sczCoCitizen*>{unheard}, plain(city.firms[0]->GetWorkers()));
    EXPECT_EQ(1u, m_pManager->GetCitizenCount());
}

// Firing everyone leaves every citizen jobless and listed so, no token job, the homes
// as they were, the employers empty and told, the jobs free; firing them one by one
// ends the same.
TEST_F(CitizensManager, FiringEveryoneLeavesAllJoblessLikeFiringOneByOne)
{
    City one = BuildCity();
    const std::vector<u32> homesBefore = OutcomeOf(one).homes;
    for (sczCoCitizen* citizen : oxVector<sczCoCitizen*>(m_pManager->GetCitizens()))
        m_pManager->FireCitizen(citizen);
    const Outcome oneByOne = OutcomeOf(one);
    std::vector<void*> employed;
    for (u32 i = 0; i < 5; ++i)
        employed.push_back(one.citizens[i]->GetEntity());
    EXPECT_EQ(employed, MessagesOf(sbESimMessage_CITIZEN_JOB_CHANGED));
    City all = BuildCity();
    m_pManager->FireAllCitizens();
    const Outcome atOnce = OutcomeOf(all);

    EXPECT_EQ(homesBefore, oneByOne.homes);
    EXPECT_EQ(std::vector<u32>({0, 0, 0, 0}), oneByOne.firms);
    EXPECT_EQ(std::vector<u32>({0, 0}), oneByOne.occupancy);
    // Every citizen: no job (-1), no token job, searching (1).
    for (u32 i = 0; i < 7; ++i)
        EXPECT_EQ(std::vector<s32>({-1, 0, 1}),
                  std::vector<s32>(oneByOne.jobs.begin() + 3 * i, oneByOne.jobs.begin() + 3 * i + 3))
            << i;
    // The jobless, then each richness's: the one jobless before first, the rest in order.
    EXPECT_EQ(std::vector<s32>({6, 0, 1, 2, 3, 4, 5, -1, 0, 2, -1, 6, 1, 3, 5, -1, 4, -1, -1}), oneByOne.jobless);
    EXPECT_EQ(std::vector<u32>({0, 0, 0, 0}), oneByOne.tokens);
    EXPECT_EQ(std::vector<u32>({3, 0, 3, 0, 1, 0, 0, 0}), oneByOne.records);
    EXPECT_EQ(WithFirstCityStillListed(oneByOne), atOnce);
    EXPECT_EQ(14u, m_pManager->GetJoblessCitizens().size());
    EXPECT_EQ(0u, m_pLog->CountAsserts());
}

// Whole-city moves list the vacancies in the order of the departures, as one by one:
// two full firms, the first's worker of richness 1, the second's of richness 1, then
// the first's of richness 2, so the second firm is emptied first but listed second
// for richness 1.
TEST_F(CitizensManager, RunsListVacanciesInTheOrderOfTheDepartures)
{
    struct Case
    {
        const char* name;
        void (*move)(sczCitizenManager&, const std::vector<sczCoCitizen*>&);
    };
    const Case cases[] = {
        {"leaving one by one",
         [](sczCitizenManager& m, const std::vector<sczCoCitizen*>& people) {
             for (sczCoCitizen* c : people)
                 m.DoCitizenLeaveCity(c);
         }},
        {"all leaving", [](sczCitizenManager& m, const std::vector<sczCoCitizen*>&) { m.AllCitizensLeaveCity(); }},
        {"firing one by one",
         [](sczCitizenManager& m, const std::vector<sczCoCitizen*>& people) {
             for (sczCoCitizen* c : people)
                 m.FireCitizen(c);
         }},
        {"firing all", [](sczCitizenManager& m, const std::vector<sczCoCitizen*>&) { m.FireAllCitizens(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<sczCoJobProvider*> firms = {NewFirm({1, 1}), NewFirm({1})};
        std::vector<sczCoCitizen*> people;
        for (const auto& [culture, firm] : {std::pair<u32, u32>{0, 0}, {0, 1}, {1, 0}})
        {
            people.push_back(NewCitizen(culture));
            m_pManager->SetCitizenJob(people.back(), firms[firm]);
        }
        std::vector<s32> listed;
        AppendListed(listed, Record(1).Providers, firms);
        AppendListed(listed, Record(2).Providers, firms);
        ASSERT_EQ(std::vector<s32>({-1, -1}), listed);
        c.move(*m_pManager, people);
        listed.clear();
        AppendListed(listed, Record(1).Providers, firms);
        AppendListed(listed, Record(2).Providers, firms);
        EXPECT_EQ(std::vector<s32>({0, 1, -1, 0, -1}), listed);
        for (sczCoJobProvider* firm : firms)
            EXPECT_TRUE(firm->GetWorkers().empty());
    }
    EXPECT_EQ(0u, m_pLog->CountAsserts());
}

// Runs over many more people than they read ahead of the one that moves, whose homes
// and employers come back out of order (residents of several cultures, workers of every
// richness, some homeless or jobless), end like the moves one by one.
TEST_F(CitizensManager, LongWholeCityRunsOverScatteredHomesAndFirmsEndLikeMovesOneByOne)
{
    const auto crowd = [&] {
        City city;
        for (u32 h = 0; h < 10; ++h)
            city.homes.push_back(NewHome(4, 1 + h % 4));
        for (u32 f = 0; f < 6; ++f)
            city.firms.push_back(NewFirm({3, 3, 2, 2}));
        for (u32 i = 0; i < 41; ++i)
        {
            sczCoCitizen* citizen = NewCitizen(i % 4);
            if (i % 9 != 8)
                m_pManager->SetCitizenHome(citizen, city.homes[(i * 3) % 10]);
            if (i % 7 != 6)
                m_pManager->SetCitizenJob(citizen, city.firms[(i * 5) % 6]);
            city.citizens.push_back(citizen);
        }
        // Every home holds residents of two cultures or more, every firm workers of two
        // richness ids or more.
        const auto kinds = [](const oxVector<sczCoCitizen*>& people, u32 (sczCoCitizen::*of)() const) {
            std::vector<u32> seen;
            for (const sczCoCitizen* person : people)
                if (std::find(seen.begin(), seen.end(), (person->*of)()) == seen.end())
                    seen.push_back((person->*of)());
            return (u32)seen.size();
        };
        for (const sczCoCitizenHome* home : city.homes)
            EXPECT_LE(2u, kinds(home->GetResidents(), &sczCoCitizen::GetCultureIndex));
        for (sczCoJobProvider* firm : city.firms)
        {
            EXPECT_LE(2u, kinds(firm->GetWorkers(), &sczCoCitizen::GetRichnessId));
            Agent(firm)->SetWorkforceMark(9);
        }
        city.emigrantsBefore = Emigrants();
        m_vMessages.clear();
        return city;
    };
    for (const sczWholeCityRun& c : k_WholeCityRuns)
    {
        SCOPED_TRACE(c.name);
        m_pManager->AllCitizensLeaveCity();
        std::vector<u32> recordsBefore;
        for (u32 r = 1; r <= 4; ++r)
            recordsBefore.insert(recordsBefore.end(), {Record(r).FreeJobs, Record(r).OccupiedJobs});
        City one = crowd();
        for (sczCoCitizen* citizen : oxVector<sczCoCitizen*>(m_pManager->GetCitizens()))
            c.one(*m_pManager, citizen);
        const Outcome oneByOne = OutcomeOf(one);
        City all = crowd();
        c.all(*m_pManager);
        // The records hold the free jobs of each city's firms: the second city's once more.
        Outcome expected = oneByOne;
        for (size_t i = 0; i < expected.records.size(); ++i)
            expected.records[i] += oneByOne.records[i] - recordsBefore[i];
        EXPECT_EQ(expected, OutcomeOf(all));
    }
    EXPECT_EQ(0u, m_pLog->CountAsserts());
}

TEST_F(CitizensManager, RemovedHomesAndFirmsLetTheirPeopleGo)
{
    sczCoJobProvider* firm = NewFirm({3});
    sczCoCitizenHome* home = NewHome(3, 1);
    std::vector<sczCoCitizen*> citizens;
    for (u32 i = 0; i < 3; ++i)
    {
        citizens.push_back(NewCitizen(0));
        m_pManager->SetCitizenHome(citizens.back(), home);
        m_pManager->SetCitizenJob(citizens.back(), firm);
    }
    EXPECT_TRUE(m_pManager->GetHomelessCitizens().empty());
    EXPECT_EQ(3u, Record(1).OccupiedJobs);
    m_pEntities->DisableEntity(firm->GetEntity());
    m_pEntities->DisableEntity(home->GetEntity());
    for (const sczCoCitizen* citizen : citizens)
    {
        EXPECT_EQ(nullptr, citizen->GetHome());
        EXPECT_EQ(nullptr, citizen->GetJob());
    }
    EXPECT_EQ(3u, m_pManager->GetHomelessCitizens().size());
    EXPECT_EQ(3u, m_pManager->GetJoblessCitizens().size());
    EXPECT_TRUE(m_pManager->GetHomes().empty());
    EXPECT_TRUE(m_pManager->GetJobProviders().empty());
    EXPECT_EQ(0u, m_pManager->GetCitizenHomeCount());
}

TEST_F(CitizensManager, SatisfactionComponentsAreFiledByTheirRichnessTag)
{
    sczCoCitizenHome* tagged = NewHome(2, 3, "Executive");
    NewHome(2, 1);
    const auto& satisfactions = m_pManager->GetSatisfactions();
    ASSERT_EQ(2u, satisfactions.size());
    for (u32 index = 0; index < 4; ++index)
        EXPECT_EQ(index == 2 ? 1u : 0u, m_pManager->GetSatisfactionsOfRichness(index).size()) << index;
    EXPECT_EQ(tagged->GetEntity(), m_pManager->GetSatisfactionsOfRichness(2)[0]->GetEntity());
    EXPECT_TRUE(m_pManager->GetSatisfactionsOfRichness(9).empty());
}

// The employer's job occupancy follows its workers when they leave the city, alone or
// with the whole population.
TEST_F(CitizensManager, AnEmployersOccupancyFollowsCitizensLeavingTheCity)
{
    const struct
    {
        bool all;
        u32 leaving;
        u32 occupancy; // percent of the firm's four jobs
    } rows[] = {{false, 1, 75}, {false, 4, 0}, {true, 4, 0}};
    for (const auto& row : rows)
    {
        sczCoJobProvider* firm = NewFirm({4});
        std::vector<sczCoCitizen*> workers;
        for (u32 i = 0; i < 4; ++i)
        {
            workers.push_back(NewCitizen(0));
            m_pManager->SetCitizenJob(workers.back(), firm);
        }
        EXPECT_EQ(100u, (u32)(Agent(firm)->GetCurrentTurn().m_fJobOccupancy * 100.0f + 0.5f));
        if (row.all)
            m_pManager->AllCitizensLeaveCity();
        else
            for (u32 i = 0; i < row.leaving; ++i)
                m_pManager->DoCitizenLeaveCity(workers[i]);
        EXPECT_EQ(row.occupancy, (u32)(Agent(firm)->GetCurrentTurn().m_fJobOccupancy * 100.0f + 0.5f))
            << row.all << " " << row.leaving;
    }
}

namespace
{
// Stands for the view's information component of a building: only its type matters.
class sczTestHomeSimInfo : public ceComponent
{
public:
    sczTestHomeSimInfo() { BindPool("VINCOSIMINFO"); }
};

// Homes carrying the view's information component, and the icons posted through the
// link while it is set.
class CitizensDepartureIcons : public CitizensManager
{
protected:
    void SetUp() override
    {
        CitizensManager::SetUp();
        m_pWorld->AddPool<sczTestHomeSimInfo>("VINCOSIMINFO", 11);
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern(
            "INFOHOME", {"SCZCOSATISFACTION", "SBCOENTITYPOSITION", "SCZCOCITIZENHOME", "VINCOSIMINFO"}));
        s_vIcons.clear();
    }
    void TearDown() override
    {
        sbSimLinks::s_Get().m_pfnPostSimInfo = nullptr;
        CitizensManager::TearDown();
    }
    sczCoCitizenHome* NewInfoHome()
    {
        ceEntity* entity = Place(Prototype("infohome", "<X><Entity><Type>INFOHOME</Type></Entity><CitizenHome>"
                                                       "<MaxCitizen>4</MaxCitizen><Richness>1</Richness>"
                                                       "</CitizenHome></X>"));
        return static_cast<sczCoCitizenHome*>(entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE));
    }
    static void Record(ceComponent* simInfo, const char* message, f32 value)
    {
        s_vIcons.push_back({simInfo, std::string(message) + " " + std::to_string((s32)value)});
    }
    static inline std::vector<std::pair<ceComponent*, std::string>> s_vIcons;
};
} // namespace

// A departing resident posts "CitizenOut" for 30 on its home's information component
// while the view's link is set, alone or with the whole city; a homeless one posts
// nothing, and nothing is posted while the link is unset.
TEST_F(CitizensDepartureIcons, ResidentsLeavingPostCitizenOutOnTheirHome)
{
    struct Case
    {
        const char* name;
        bool link;
        bool all;
        u32 icons;
    };
    const Case cases[] = {{"one by one", true, false, 2}, {"all", true, true, 2}, {"no link", false, true, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_vIcons.clear();
        sbSimLinks::s_Get().m_pfnPostSimInfo = c.link ? &CitizensDepartureIcons::Record : nullptr;
        sczCoCitizenHome* home = NewInfoHome();
        ceComponent* info = home->GetEntity()->GetComponent(11);
        ASSERT_NE(nullptr, info);
        std::vector<sczCoCitizen*> people = {NewCitizen(0), NewCitizen(0), NewCitizen(1)};
        m_pManager->SetCitizenHome(people[0], home);
        m_pManager->SetCitizenHome(people[1], home);
        if (c.all)
            m_pManager->AllCitizensLeaveCity();
        else
            for (sczCoCitizen* citizen : people)
                m_pManager->DoCitizenLeaveCity(citizen);
        ASSERT_EQ(c.icons, s_vIcons.size());
        for (const auto& icon : s_vIcons)
        {
            EXPECT_EQ(info, icon.first);
            EXPECT_EQ("CitizenOut 30", icon.second);
        }
        EXPECT_TRUE(home->GetResidents().empty());
        EXPECT_EQ(0u, m_pManager->GetCitizenCount());
    }
}
