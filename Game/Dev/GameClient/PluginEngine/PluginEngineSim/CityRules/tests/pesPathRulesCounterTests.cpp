// The job searches' stop and accept tests: free jobs counted per culture
// against the candidates, once per job provider and per vehicle type, and the
// homes still to reach in the workers' search.
#include <gtest/gtest.h>

#include <vector>

#include "pesPFJobCounters.h"
#include "pesPathRulesWorld.h"
#include "sczCoCitizen.h"
#include "stPFMetaValue.h"

// The tests call the counters and the static stop and accept functions directly, without running a
// search. Candidates gathered in m_vpCandidates go to Reset or Fill, and hand-made junctions then
// stand for what a search would reach. A stop function gets a junction, a label index and the
// counters as an untyped pointer, and the counters keep their state between calls, so the order of
// calls within a test matters.
class PathRulesCounters : public pesPathRulesWorld
{
protected:
    sczCoCitizen* Candidate(u32 culture, sczCoCitizenHome* home = nullptr)
    {
        sczCoCitizen* citizen = NewCitizen(culture);
        if (home)
            m_pManager->SetCitizenHome(citizen, home);
        m_vpCandidates.push_back(citizen);
        return citizen;
    }
    // A metajunction of the entity's building connector, reached by one label
    // of the vehicle type.
    smtMetaJunction* Reached(ceComponent* owner, u16 vehicle)
    {
        // Each junction has its own heap allocation, so pointers returned earlier stay valid when
        // m_vJunctions grows.
        m_vJunctions.push_back(std::make_unique<smtMetaJunction>());
        smtMetaJunction* junction = m_vJunctions.back().get();
        junction->Init(nullptr, 0, Connect(owner));
        stPFMetaValue label;
        label.m_uVehicle = vehicle;
        // The 5 is not the label's index: the tests look this single label up as index 0, and
        // index 3 finds none.
        junction->StoreLabel(5, label, false);
        return junction;
    }
    oxVector<sczCoCitizen*> m_vpCandidates;
};

TEST_F(PathRulesCounters, FreeJobsAreCountedOncePerProviderUntilEveryCultureIsCovered)
{
    Candidate(0);
    Candidate(0);
    Candidate(1);
    pesPFJobCounter counter;
    counter.Reset(m_vpCandidates);
    // The vector index is the culture: two candidates of culture 0 and one of culture 1 give {2,
    // 1}.
    EXPECT_EQ((oxVector<u32>{2, 1}), counter.m_vuCandidates);
    EXPECT_EQ((oxVector<u32>{0, 0}), counter.m_vuFoundJobs);
    sczCoJobProvider* harbour = NewFirm({2, 0});
    sczCoJobProvider* uplands = NewFirm({0, 3});
    sczCoJobProvider* more = NewFirm({1, 1});
    // The rows run in order on one counter, so each expected count includes the rows before it.
    // After harbour, culture 1 is still one job short; uplands brings 3 for it, and the surplus is
    // kept rather than cut to the one candidate.
    const struct
    {
        sczCoJobProvider* provider;
        bool stops;
        std::vector<u32> found;
    } rows[] = {
        {harbour, false, {2, 0}},
        {harbour, false, {2, 0}}, // counted once
        {uplands, true, {2, 3}},  // both cultures covered
        {more, false, {2, 3}},    // complete: nothing more counted
    };
    for (const auto& row : rows)
    {
        // Only the call that completes the counter returns true. The last row returns false
        // although the counter is complete by then.
        EXPECT_EQ(row.stops, counter.Count(*row.provider));
        EXPECT_EQ(oxVector<u32>(row.found.begin(), row.found.end()), counter.m_vuFoundJobs);
    }
    EXPECT_TRUE(counter.m_bComplete);
    // Harbour and uplands: the repeated harbour is not entered twice, and the provider offered
    // after completion is not entered at all.
    EXPECT_EQ(2u, counter.m_vpCounted.size());
    // A new batch starts over.
    m_vpCandidates.clear();
    Candidate(2);
    counter.Reset(m_vpCandidates);
    EXPECT_FALSE(counter.m_bComplete);
    EXPECT_TRUE(counter.m_vpCounted.empty());
    // The vector reaches up to the highest culture among the candidates, so a lone candidate of
    // culture 2 gives three entries.
    EXPECT_EQ((oxVector<u32>{0, 0, 1}), counter.m_vuCandidates);
}

TEST_F(PathRulesCounters, TheJobSearchStopsOnTheCounterOfTheLabelsVehicle)
{
    Candidate(0);
    // One counter per vehicle type, indexed by the label's m_uVehicle: 0 on foot, 1 by car.
    oxVector<pesPFJobCounter> counters(2);
    for (pesPFJobCounter& counter : counters)
        counter.Reset(m_vpCandidates);
    sczCoJobProvider* firm = NewFirm({1});
    smtMetaJunction* byCar = Reached(firm, 1);
    smtMetaJunction* onFoot = Reached(firm, 0);
    // One candidate and one free job of its culture, so the first provider reached already
    // completes the counter.
    EXPECT_TRUE(pesPFJobSearchTests::s_StopJobSearch(byCar, 0, nullptr, &counters));
    EXPECT_TRUE(counters[1].m_bComplete);
    EXPECT_FALSE(counters[0].m_bComplete);
    // The same provider reached on foot completes the other counter.
    EXPECT_TRUE(pesPFJobSearchTests::s_StopJobSearch(onFoot, 0, nullptr, &counters));
    // No job provider there, no label, or a vehicle without counter: no stop.
    EXPECT_FALSE(pesPFJobSearchTests::s_StopJobSearch(Reached(NewHome(4, 1), 0), 0, nullptr, &counters));
    EXPECT_FALSE(pesPFJobSearchTests::s_StopJobSearch(byCar, 3, nullptr, &counters));
    // Vehicle 7 lies beyond the two counters and must not be used as an index into them.
    EXPECT_FALSE(pesPFJobSearchTests::s_StopJobSearch(Reached(NewFirm({1}), 7), 0, nullptr, &counters));
}

TEST_F(PathRulesCounters, JobDestinationsAreProvidersBelowTheirMaximum)
{
    sczCoJobProvider* firm = NewFirm({1});
    stConnectorBase* connector = Connect(firm);
    EXPECT_TRUE(pesPFJobSearchTests::s_AcceptJobDestination(connector, nullptr, nullptr));
    sczCoCitizen* worker = NewCitizen(0);
    // The firm has a single job, so this one worker fills it and the same connector is refused
    // from here on.
    ASSERT_TRUE(firm->AddWorker(worker));
    EXPECT_FALSE(pesPFJobSearchTests::s_AcceptJobDestination(connector, nullptr, nullptr));
    EXPECT_FALSE(pesPFJobSearchTests::s_AcceptJobDestination(Connect(NewHome(4, 1)), nullptr, nullptr));
    EXPECT_FALSE(pesPFJobSearchTests::s_AcceptJobDestination(nullptr, nullptr, nullptr));
}

TEST_F(PathRulesCounters, TheHomeSearchStopsOnceEveryHomeIsReachedByOneVehicle)
{
    sczCoCitizenHome* first = NewHome(4, 1);
    sczCoCitizenHome* second = NewHome(4, 1);
    Candidate(0, first);
    Candidate(0, first);
    Candidate(0, second);
    Candidate(0);
    pesPFResidenceSearch search;
    search.Fill(m_vpCandidates, 2);
    // Homes are listed once, in the order of their first candidate; the candidate without a home
    // adds none.
    EXPECT_EQ((oxVector<sczCoCitizenHome*>{first, second}), search.m_vpHomes);
    ASSERT_EQ(2u, search.m_vCounters.size());
    // Each vehicle's counter starts with its own copy of the list, from which reached homes are
    // taken.
    EXPECT_EQ(search.m_vpHomes, search.m_vCounters[1].m_vpHomes);
    smtMetaJunction* firstByCar = Reached(first, 1);
    smtMetaJunction* secondByCar = Reached(second, 1);
    EXPECT_FALSE(pesPFJobSearchTests::s_StopHomeSearch(firstByCar, 0, nullptr, &search));
    // Reaching the same home again brings the search no nearer to its stop.
    EXPECT_FALSE(pesPFJobSearchTests::s_StopHomeSearch(firstByCar, 0, nullptr, &search));
    EXPECT_TRUE(pesPFJobSearchTests::s_StopHomeSearch(secondByCar, 0, nullptr, &search));
    // The other vehicle still has both to reach.
    EXPECT_EQ(2u, search.m_vCounters[0].m_vpHomes.size());
    // Accepted destinations are the homes' connectors.
    stConnectorBase* connector = Connect(first);
    // Acceptance goes by m_vpConnectors, not m_vpHomes: the first home is searched for, yet its
    // connector is refused until listed.
    EXPECT_FALSE(pesPFJobSearchTests::s_AcceptHomeDestination(connector, nullptr, &search));
    search.m_vpConnectors.push_back(connector);
    EXPECT_TRUE(pesPFJobSearchTests::s_AcceptHomeDestination(connector, nullptr, &search));
    EXPECT_FALSE(pesPFJobSearchTests::s_AcceptHomeDestination(Connect(second), nullptr, &search));
}

TEST_F(PathRulesCounters, ResultsAreGroupedByTheirLabelsVehicleByAscendingCost)
{
    sczCoJobProvider* firm = NewFirm({1});
    smtMetaJunction* byCar = Reached(firm, 1);
    smtMetaJunction* onFoot = Reached(firm, 0);
    auto result = [](smtMetaJunction* junction, f32 cost, u16 label = 0) {
        stPFMetaNode node;
        node.m_pJunction = junction;
        // The node carries no vehicle type of its own; grouping finds it through the junction's
        // label at this index.
        node.m_uIndex = label;
        node.m_fCost = cost;
        return node;
    };
    const oxVector<stPFMetaNode> results{result(byCar, 30.0f), result(onFoot, 50.0f),    result(byCar, 10.0f),
                                         result(byCar, 30.0f), result(onFoot, 20.0f, 4), result(nullptr, 1.0f),
                                         result(onFoot, 40.0f)};
    oxVector<pesPFVehNodeCounter> groups;
    // Five stale groups show that s_Group replaces the output's content instead of adding to it.
    groups.resize(5);
    pesPFVehNodeCounter::s_Group(results, groups);
    ASSERT_EQ(2u, groups.size());
    EXPECT_EQ(0u, groups[0].m_uVehicleType);
    // Of three results on foot, the one at cost 20 names label 4, which the junction lacks, so it
    // is dropped and 40 and 50 remain. The result without a junction is dropped too.
    EXPECT_EQ(2u, groups[0].m_uCount);
    ASSERT_EQ(2u, groups[0].m_vNodes.size());
    EXPECT_FLOAT_EQ(40.0f, groups[0].m_vNodes[0].m_fCost);
    EXPECT_FLOAT_EQ(50.0f, groups[0].m_vNodes[1].m_fCost);
    EXPECT_EQ(1u, groups[1].m_uVehicleType);
    EXPECT_EQ(3u, groups[1].m_uCount);
    std::vector<f32> costs;
    for (const stPFMetaNode& node : groups[1].m_vNodes)
        costs.push_back(node.m_fCost);
    // Equal results are not merged: both entries at cost 30 stay.
    EXPECT_EQ((std::vector<f32>{10.0f, 30.0f, 30.0f}), costs);
    // No result, no group.
    pesPFVehNodeCounter::s_Group(oxVector<stPFMetaNode>(), groups);
    EXPECT_TRUE(groups.empty());
}
