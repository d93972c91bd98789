// The safe forms: counters that never wrap, lists indexed inside their size, hires
// that the firm refuses, and the published counts over real citizens.
#include <gtest/gtest.h>

#include <algorithm>

#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "sczCitizenWorld.h"

namespace
{
// Drives the citizen manager with input at or past its limits and checks that it answers with an
// empty, refused or clamped result. Citizens, homes and firms are made through the fixture's
// helpers, then read back through the manager's lists, the firms' worker lists and the property
// tree. A citizen of culture n is found under richness n + 1, so culture 1 shows up under richness
// 2.
class CitizensSoundForms : public sczCitizenWorld
{};
} // namespace

TEST_F(CitizensSoundForms, CountersStopAtZeroWithAnAssertion)
{
    struct Case
    {
        u32 counter;
        u32 amount;
        u32 expected;
        size_t asserts;
    };
    // Taking 2 from 2 reaches 0 silently. Taking 3 from 1 would wrap a u32 to 4294967294, so the
    // counter is held at 0 and one assertion is logged.
    for (const Case& c : {Case{5, 2, 3, 0}, Case{2, 2, 0, 0}, Case{1, 3, 0, 1}, Case{0, 1, 0, 1}})
    {
        m_pLog->Clear();
        u32 counter = c.counter;
        scJobCounters::s_Decrease(counter, c.amount);
        EXPECT_EQ(c.expected, counter) << c.counter << "-" << c.amount;
        EXPECT_EQ(c.asserts, m_pLog->CountAsserts()) << c.counter << "-" << c.amount;
    }
}

TEST_F(CitizensSoundForms, RichnessListsOutsideTheRecordsAreEmpty)
{
    NewCitizen(1);
    // Levels run from 1 to 4. 0 matters most: an unsigned index made as richness - 1 would wrap
    // for it.
    for (u32 richness : {0u, 5u, 99u})
    {
        EXPECT_TRUE(m_pManager->GetCitizensOfRichness(richness).empty()) << richness;
        EXPECT_TRUE(m_pManager->GetHomesOfRichness(richness).empty()) << richness;
        EXPECT_TRUE(m_pManager->GetJoblessOfRichness(richness).empty()) << richness;
        EXPECT_EQ(0u, m_pManager->GetNbTokenVirtualJob(richness)) << richness;
        m_pManager->AssignTokenVirtualJobs(3, richness);
        EXPECT_EQ(nullptr, m_pManager->FindJobProviderWithFreeJob(richness, 0)) << richness;
    }
    EXPECT_GE(m_pLog->CountAsserts("invalid index"), 1u);
    // The bad calls left the one real citizen listed.
    EXPECT_EQ(1u, m_pManager->GetCitizensOfRichness(2).size());
}

TEST_F(CitizensSoundForms, RefusedHiresLeaveTheCitizenJoblessAndListedOnce)
{
    struct Case
    {
        const char* name;
        bool open;
        u32 alreadyHired;
    };
    // The firm has one job: the first case never opens it, the second fills it with another
    // citizen first.
    for (const Case& c : {Case{"closed", false, 0}, Case{"full", true, 1}})
    {
        SCOPED_TRACE(c.name);
        sczCoJobProvider* firm = NewFirm({1}, "FIRM", c.open);
        for (u32 i = 0; i < c.alreadyHired; ++i)
            m_pManager->SetCitizenJob(NewCitizen(0), firm);
        sczCoJobProvider* previous = NewFirm({2});
        sczCoCitizen* citizen = NewCitizen(0);
        m_pManager->SetCitizenJob(citizen, previous);
        // The old job is given up even though the new one is refused, so the citizen ends with
        // neither.
        m_pManager->SetCitizenJob(citizen, firm);
        EXPECT_EQ(nullptr, citizen->GetJob());
        EXPECT_FALSE(std::count(firm->GetWorkers().begin(), firm->GetWorkers().end(), citizen));
        EXPECT_FALSE(std::count(previous->GetWorkers().begin(), previous->GetWorkers().end(), citizen));
        const auto& jobless = m_pManager->GetJoblessCitizens();
        // A count of 1 catches both a citizen missing from the list and one entered twice by the
        // two job changes.
        EXPECT_EQ(1, std::count(jobless.begin(), jobless.end(), citizen));
        EXPECT_EQ(1, std::count(m_pManager->GetJoblessOfRichness(1).begin(), m_pManager->GetJoblessOfRichness(1).end(),
                                citizen));
        m_pManager->FireCitizen(citizen);
    }
}

TEST_F(CitizensSoundForms, PublishedCountsFollowRealCitizens)
{
    sczCoCitizenHome* home = NewHome(4, 1);
    for (u32 culture : {0u, 1u, 1u, 3u, 3u, 3u})
        NewCitizen(culture);
    NewHome(2, 2);
    // The first citizen made has culture 0, which is why nCitizenR1 falls back to 0 and five of
    // the six remain.
    m_pManager->DoCitizenLeaveCity(m_pManager->GetCitizens()[0]);
    struct Case
    {
        const char* path;
        const char* value;
    };
    // The homes stand empty because nobody was moved in, so all five citizens count as homeless.
    const Case cases[] = {{"nCitizen", "5"},          {"nCitizenR1", "0"},
                          {"nCitizenR2", "2"},        {"nCitizenR3", "0"},
                          {"nCitizenR4", "3"},        {"Citizen/Count", "5"},
                          {"Citizen/HomeCount", "2"}, {"Citizen/Homeless", "5"},
                          {"Citizen/Jobless", "5"},   {"Citizen/JobProviderCount", "0"}};
    for (const Case& c : cases)
    {
        mpProperty* node = m_pManager->GetProperty(c.path);
        mpBaseVariable* variable = node ? node->GetVariable(m_pManager.get()) : nullptr;
        ASSERT_NE(nullptr, variable) << c.path;
        oxString text;
        variable->ToString(text);
        EXPECT_STREQ(c.value, text.c_str()) << c.path;
    }
    EXPECT_EQ(2u, m_pManager->GetCitizenHomeCount());
    (void)home;
}
