// The citizen manager's lists and moves over a small city.
#include <gtest/gtest.h>

#include <algorithm>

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
    struct City
    {
        std::vector<sczCoCitizenHome*> homes;
        std::vector<sczCoJobProvider*> firms;
        std::vector<sczCoCitizen*> citizens;
    };
    struct Outcome
    {
        std::vector<u32> homes;     // richness id, residents and occupancy (percent) per home
        std::vector<u32> firms;     // workers and budget-agent workforce mark per firm
        std::vector<u32> records;   // free and occupied jobs of the four records
        std::vector<s32> vacancies; // the city's firms in each vacancy list, by index
        std::vector<s32> messages;  // message types in order
        std::vector<u32> emigrants;
        bool operator==(const Outcome&) const = default;
    };
    const auto build = [&] {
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
        for (sczCoJobProvider* firm : city.firms)
            static_cast<scCoBudgetAgent*>(firm->GetEntity()->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE))
                ->SetWorkforceMark(9);
        m_vMessages.clear();
        return city;
    };
    const auto outcome = [&](const City& city) {
        Outcome out;
        for (const sczCoCitizenHome* home : city.homes)
            out.homes.insert(out.homes.end(), {home->GetRichnessId(), (u32)home->GetResidents().size(),
                                               (u32)(home->GetOccupancy(-1) * 100.0f)});
        for (sczCoJobProvider* firm : city.firms)
            out.firms.insert(out.firms.end(), {firm->GetWorkerCount(),
                                               static_cast<scCoBudgetAgent*>(
                                                   firm->GetEntity()->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE))
                                                   ->GetWorkforceMark()});
        for (u32 r = 1; r <= 4; ++r)
        {
            out.records.insert(out.records.end(), {Record(r).FreeJobs, Record(r).OccupiedJobs});
            for (const sczCoJobProvider* listed : Record(r).Providers)
            {
                const auto at = std::find(city.firms.begin(), city.firms.end(), listed);
                if (at != city.firms.end())
                    out.vacancies.push_back((s32)(at - city.firms.begin()));
            }
            out.vacancies.push_back(-1);
        }
        for (const auto& message : m_vMessages)
            out.messages.push_back(message.first);
        for (u32 r = 0; r < 4; ++r)
            out.emigrants.push_back(m_pManager->GetMigrationStatsSinceStart().m_vNbEmigrantByRichnessIndex[r]);
        return out;
    };

    City one = build();
    for (sczCoCitizen* citizen : one.citizens)
        m_pManager->DoCitizenLeaveCity(citizen);
    const Outcome oneByOne = outcome(one);
    // The first city's employers stay listed; the records count them once more.
    City all = build();
    m_pManager->AllCitizensLeaveCity();
    Outcome atOnce = outcome(all);
    for (u32 r = 0; r < 4; ++r)
        atOnce.emigrants[r] -= oneByOne.emigrants[r];
    Outcome expected = oneByOne;
    for (u32 i = 0; i < 8; i += 2)
        expected.records[i] += oneByOne.records[i];
    EXPECT_EQ(std::vector<u32>({1, 0, 0, 2, 0, 0}), oneByOne.homes);
    EXPECT_EQ(std::vector<u32>({0, 0, 0, 0}), oneByOne.firms);
    EXPECT_EQ(expected, atOnce);
    EXPECT_EQ(0u, m_pManager->GetCitizenCount());
    EXPECT_TRUE(m_pManager->GetJoblessCitizens().empty());
    EXPECT_TRUE(m_pManager->GetHomelessCitizens().empty());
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
