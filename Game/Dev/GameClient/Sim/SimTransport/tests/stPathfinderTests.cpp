/*
 * Exercises the path search on tiny hand-built graphs whose costs can be added up by hand. A test
 * fills a parameter object with a source junction, start vehicles, limits and callbacks, runs the
 * finder, and then looks at three places: the return value, the results written to the parameters
 * or the result list, and the labels left on the junctions. Labels belong to one search and are
 * looked up with the finder's current search stamp, so they must be read before that finder
 * searches again. Stops along a track carry a connector, which is what the destination callbacks
 * are asked about.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "TestSupport/tfRecordingLog.h"
#include "stConnectorBase.h"
#include "stPathfinder.h"
#include "stTrafficTestGraph.h"
#include "strJunctionTraffic.h"

namespace
{
// A connector with no plugs: the search reads only its flags.
class stSearchTestConnector : public stConnectorBase
{
public:
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
};

// The same n gives the same object throughout the run, so two stops can share one owner. n must be
// below 8. A call also clears the end point flag, which keeps one test's setting from leaking into
// the next but undoes a flag set before the call.
stConnectorBase* FakeConnector(u32 n)
{
    static stSearchTestConnector connectors[8];
    connectors[n].SetEndPoint(false);
    return &connectors[n];
}

using stSearchTestFinder = stPathfinder;

// One lane open to vehicles 0 and 1 at the same speed. At the default speed of 1 the cost of a
// track equals its length, which the expected numbers below rely on.
stTrafficTestLane Walk(f32 speed = 1.0f) { return stTrafficTestLane{{{0, speed}, {1, speed}}}; }

// A point along track at distance, owned by owner, listed as an arrival.
strJunctionTraffic* AddStop(stTrafficTestGraph& graph, smtMetaTrack* track, f32 distance, stConnectorBase* owner)
{
    strJunctionTraffic* stop = graph.AddJunction<strJunctionTraffic>();
    stop->Init(nullptr, 0, owner);
    stop->SetMetaTrack(track);
    stop->SetDistance(distance);
    // Stop and track are tied both ways: the stop has the track as a lane, and the track lists the
    // stop as an intermediate. With speed 1, a stop at distance 20 is reached from the track's
    // start at cost 20.
    stop->AddLane(track);
    track->AddIntermediate(stop);
    return stop;
}

// A start vehicle is given, so the missing source is the one reason for the refusal. The finder
// must log it once and keep no current parameters.
TEST(TrafficSearchFinder, NoSourceIsRefused)
{
    tfRecordingLog log;
    stSearchTestFinder finder;
    stPFSearchParams params;
    params.m_vuStartVehicles = {0};
    EXPECT_FALSE(finder.PFSearch(params));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Invalid stPFSearchParams, either specify SrcConnector or SrcJunction"));
    EXPECT_EQ(nullptr, finder.GetCurrentParams());
}

TEST(TrafficSearchFinder, NoStartVehicleFindsNothing)
{
    stTrafficTestGraph graph;
    smtMetaJunction* a = graph.AddJunction();
    smtMetaJunction* b = graph.AddJunction();
    graph.Connect(a, b, 10.0f, {Walk()});
    stSearchTestFinder finder;
    stPFSearchParams params;
    params.m_pSrcJunction = a;
    // An empty vehicle list gives the search nothing to start from, so it fails without expanding
    // a junction. Adding vehicle 0 to the same parameters is enough to make it succeed.
    EXPECT_FALSE(finder.PFSearch(params));
    EXPECT_EQ(0u, finder.GetStatistics().m_uExpanded);
    params.m_vuStartVehicles = {0};
    EXPECT_TRUE(finder.PFSearch(params));
}

TEST(TrafficSearchFinder, NotCostOrderedSearchesNothing)
{
    tfRecordingLog log;
    stTrafficTestGraph graph;
    smtMetaJunction* a = graph.AddJunction();
    smtMetaJunction* b = graph.AddJunction();
    graph.Connect(a, b, 10.0f, {Walk()});
    stSearchTestFinder finder;
    for (bool explore : {true, false})
    {
        SCOPED_TRACE(explore);
        stPFSearchParams params;
        params.m_pSrcJunction = a;
        params.m_vuStartVehicles = {0};
        params.m_bCostOrdered = false;
        params.m_bExplore = explore;
        // An exploring search has no target, while the other kind is given one, so that the
        // missing cost order is what makes both fail.
        params.m_pDstConnector = explore ? nullptr : FakeConnector(0);
        // The statistics add up over the searches of one finder, so the second round has to
        // compare with a snapshot and not with zero.
        const stPFStatistics before = finder.GetStatistics();
        EXPECT_FALSE(finder.PFSearch(params));
        EXPECT_EQ(before.m_uExpanded, finder.GetStatistics().m_uExpanded);
        EXPECT_EQ(before.m_uFailed + 1, finder.GetStatistics().m_uFailed);
        EXPECT_EQ(nullptr, finder.GetCurrentParams());
    }
    // One error for each of the two rounds.
    EXPECT_EQ(2u, log.Count(oxLogType_ERROR, stPathfinder::s_szNotCostOrdered));
}

TEST(TrafficSearchFinder, EqualCostNeverReplaces)
{
    // Two ways of cost 20 to d: the first label stays, the second is reported
    // as not improving.
    stTrafficTestGraph graph;
    smtMetaJunction* s = graph.AddJunction();
    smtMetaJunction* b = graph.AddJunction();
    smtMetaJunction* c = graph.AddJunction();
    smtMetaJunction* d = graph.AddJunction();
    // The costs to d are 10 + 10 through b and 5 + 15 through c. Equal sums make this a test of
    // the tie and not of which way is cheaper.
    graph.Connect(s, b, 10.0f, {Walk()});
    graph.Connect(b, d, 10.0f, {Walk()});
    graph.Connect(s, c, 5.0f, {Walk()});
    graph.Connect(c, d, 15.0f, {Walk()});
    stSearchTestFinder finder;
    stPFSearchParams params;
    params.m_pSrcJunction = s;
    params.m_vuStartVehicles = {0};
    params.m_fMaxCost = 1000.0f;
    std::vector<std::pair<f32, bool>> atD;
    // The callback also hears of labels that were turned down, with improved false. That is how
    // the losing way becomes visible here, since it leaves no change on the junction.
    params.m_OnLabel = [&](smtMetaJunction* j, const stPFMetaValue& label, bool improved) {
        if (j == d)
            atD.push_back({label.m_fCost, improved});
    };
    ASSERT_TRUE(finder.PFSearch(params));
    ASSERT_EQ(2u, atD.size());
    EXPECT_TRUE(atD[0].second);
    EXPECT_FALSE(atD[1].second);
    EXPECT_FLOAT_EQ(20.0f, atD[0].first);
    EXPECT_FLOAT_EQ(20.0f, atD[1].first);
}

TEST(TrafficSearchFinder, OverTheCostLimit)
{
    stTrafficTestGraph graph;
    smtMetaJunction* s = graph.AddJunction();
    smtMetaJunction* e = graph.AddJunction();
    smtMetaJunction* beyond = graph.AddJunction();
    smtMetaTrack* track = graph.Connect(s, e, 100.0f, {Walk()});
    graph.Connect(e, beyond, 1.0f, {Walk()});
    strJunctionTraffic* far = AddStop(graph, track, 10.0f, FakeConnector(1));
    // One round with a destination test and one without. With a test the limit is strict: nothing
    // beyond cost 5 gets a label and the search fails. Without one, an arrival over the limit is
    // still labelled and returned, but the search does not go on from it.
    struct Case
    {
        bool m_bExact;
        bool m_bFound;
    };
    for (const Case c : {Case{true, false}, Case{false, true}})
    {
        stSearchTestFinder finder;
        stPFSearchParams params;
        params.m_pSrcJunction = s;
        params.m_vuStartVehicles = {0};
        // Both arrivals lie over this limit: the stop costs 10 and the far end of the track 100.
        params.m_fMaxCost = 5.0f;
        if (c.m_bExact)
            params.m_IsDestination = [](stConnectorBase*, stPathfinder*, void*) { return false; };
        oxVector<stPFMetaNode> results;
        params.m_pResults = &results;
        EXPECT_EQ(c.m_bFound, finder.PFSearch(params));
        const stPFMetaValue* label = far->FindLabel(finder.GetSearchStamp(), 0, stPFMetaValue::E_NO_ROUTE);
        EXPECT_EQ(c.m_bFound, label != nullptr);
        if (c.m_bFound)
        {
            // Both over-the-limit labels are results, cheapest first, and
            // neither is expanded further.
            ASSERT_EQ(2u, results.size());
            EXPECT_EQ(far, results[0].m_pJunction);
            EXPECT_FLOAT_EQ(10.0f, results[0].m_fCost);
            EXPECT_EQ(e, results[1].m_pJunction);
            // This junction is just 1 further than e, so a label here would mean that an
            // over-the-limit label had been expanded.
            EXPECT_EQ(nullptr, beyond->FindLabel(finder.GetSearchStamp(), 0, stPFMetaValue::E_NO_ROUTE));
        }
    }
}

TEST(TrafficSearchFinder, KeepLowestBestPicksTheFallback)
{
    stTrafficTestGraph graph;
    smtMetaJunction* s = graph.AddJunction();
    smtMetaJunction* a = graph.AddJunction();
    smtMetaJunction* b = graph.AddJunction();
    graph.Connect(s, a, 3.0f, {Walk()});
    graph.Connect(a, b, 4.0f, {Walk()});
    struct Case
    {
        bool m_bKeepLowest;
        smtMetaJunction* m_pExpected;
        f32 m_fCost;
    };
    // The start cost counts towards the labels: s has 2, a has 2 + 3 = 5 and b has 5 + 4 = 9.
    // Keeping the lowest picks the start itself, and otherwise the dearest label reached is
    // picked.
    for (const Case c : {Case{true, s, 2.0f}, Case{false, b, 9.0f}})
    {
        stSearchTestFinder finder;
        stPFSearchParams params;
        params.m_pSrcJunction = s;
        params.m_vuStartVehicles = {0};
        params.m_fStartCost = 2.0f;
        params.m_bKeepLowestBest = c.m_bKeepLowest;
        ASSERT_TRUE(finder.PFSearch(params));
        // Without a result list the search writes its answer into the parameters, as a junction
        // and the index of the label on it. They are therefore built anew for each case.
        EXPECT_EQ(c.m_pExpected, params.m_pDstJunction);
        ASSERT_NE(stPFMetaNode::E_NO_INDEX, params.m_uResultIndex);
        EXPECT_FLOAT_EQ(c.m_fCost, params.m_pDstJunction->GetLabel(params.m_uResultIndex)->m_fCost);
    }
}

TEST(TrafficSearchFinder, AcceptDestinationLowersOnlyItsVehicle)
{
    stTrafficTestGraph graph;
    smtMetaJunction* s = graph.AddJunction();
    smtMetaJunction* e = graph.AddJunction();
    smtMetaTrack* track = graph.Connect(s, e, 100.0f, {Walk()});
    strJunctionTraffic* near = AddStop(graph, track, 20.0f, FakeConnector(1));
    strJunctionTraffic* far = AddStop(graph, track, 60.0f, FakeConnector(2));
    stSearchTestFinder finder;
    stPFSearchParams params;
    params.m_pSrcJunction = s;
    params.m_vuStartVehicles = {0, 1};
    params.m_fMaxCost = 1000.0f;
    // Both stops count as destinations for both vehicles; what differs between the vehicles is
    // decided by the accept callback below.
    params.m_IsDestination = [](stConnectorBase*, stPathfinder*, void*) { return true; };
    // Accepting lowers the limit of the accepted vehicle and does not decide what is a result.
    // Vehicle 0 is accepted at cost 20, so the stop at 60 is out of its reach. Vehicle 1 is
    // refused at the near stop, yet that arrival is listed, and it goes on to the far one under
    // the full limit.
    params.m_AcceptDestination = [&](smtMetaJunction* j, u16 index, stPathfinder*, void*) {
        return j == near && j->GetLabel(index)->m_uVehicle == 0;
    };
    oxVector<stPFMetaNode> results;
    params.m_pResults = &results;
    ASSERT_TRUE(finder.PFSearch(params));
    // Both vehicles reach the near stop at cost 20, so their order in the list is not relied on. A
    // multiset ignores the order but still shows a result listed twice.
    std::multiset<std::pair<smtMetaJunction*, u16>> found;
    for (const stPFMetaNode& r : results)
        found.insert({r.m_pJunction, r.m_pJunction->GetLabel(r.m_uIndex)->m_uVehicle});
    const std::multiset<std::pair<smtMetaJunction*, u16>> expected = {{near, 0}, {near, 1}, {far, 1}};
    EXPECT_EQ(expected, found);
    // Order is checked by cost alone, where ties are allowed.
    for (size_t i = 1; i < results.size(); ++i)
        EXPECT_LE(results[i - 1].m_fCost, results[i].m_fCost);
    EXPECT_EQ(nullptr, params.m_pDstJunction); // left alone when results go to the list
}

TEST(TrafficSearchFinder, DestinationTestPerConnector)
{
    // Two stops of one connector, two vehicles: a refusal is asked once, an
    // acceptance at every arrival.
    struct Case
    {
        bool m_bAnswer;
        u32 m_uAsked;
    };
    // Accepted, each vehicle asks at both stops from the start (a stop or the
    // far end reached over the track does not turn back onto it).
    for (const Case c : {Case{false, 1}, Case{true, 4}})
    {
        stTrafficTestGraph graph;
        smtMetaJunction* s = graph.AddJunction();
        smtMetaJunction* e = graph.AddJunction();
        smtMetaTrack* track = graph.Connect(s, e, 100.0f, {Walk()});
        AddStop(graph, track, 20.0f, FakeConnector(3));
        AddStop(graph, track, 60.0f, FakeConnector(3));
        stSearchTestFinder finder;
        stPFSearchParams params;
        params.m_pSrcJunction = s;
        params.m_vuStartVehicles = {0, 1};
        params.m_fMaxCost = 1000.0f;
        // Counts the calls in one round. A refusal is remembered for the connector across both
        // stops and both vehicles, which gives 1; acceptances give 2 stops times 2 vehicles = 4.
        u32 asked = 0;
        params.m_IsDestination = [&](stConnectorBase* k, stPathfinder*, void*) {
            EXPECT_EQ(FakeConnector(3), k);
            ++asked;
            return c.m_bAnswer;
        };
        // With the only connector refused there is no destination left, so the search itself must
        // fail.
        EXPECT_EQ(c.m_bAnswer, finder.PFSearch(params));
        EXPECT_EQ(c.m_uAsked, asked) << c.m_bAnswer;
    }
}

TEST(TrafficSearchFinder, EndPointsStopArrivals)
{
    stTrafficTestGraph graph;
    smtMetaJunction* s = graph.AddJunction();
    smtMetaJunction* e = graph.AddJunction();
    smtMetaTrack* track = graph.Connect(s, e, 100.0f, {Walk()});
    strJunctionTraffic* stop = AddStop(graph, track, 20.0f, FakeConnector(4));
    stSearchTestFinder finder;
    // This has to come after AddStop was given the connector, because fetching it clears the flag.
    // Another fetch before the search would lose it again.
    FakeConnector(4)->SetEndPoint(true);
    stPFSearchParams params;
    params.m_pSrcJunction = s;
    params.m_vuStartVehicles = {0};
    params.m_fMaxCost = 1000.0f;
    params.m_bStopAtEndPoints = true;
    EXPECT_TRUE(finder.PFSearch(params));
    // The end point keeps its own stop from being labelled but does not block the track: the
    // junction beyond it is still reached.
    EXPECT_EQ(nullptr, stop->FindLabel(finder.GetSearchStamp(), 0, stPFMetaValue::E_NO_ROUTE));
    EXPECT_NE(nullptr, e->FindLabel(finder.GetSearchStamp(), 0, stPFMetaValue::E_NO_ROUTE));
}

TEST(TrafficSearchFinder, ShortTimeListIsPaddedWithTheCostLimit)
{
    stTrafficTestGraph graph;
    smtMetaJunction* s = graph.AddJunction();
    smtMetaJunction* e = graph.AddJunction();
    smtMetaTrack* track = graph.Connect(s, e, 100.0f, {Walk()});
    strJunctionTraffic* stop = AddStop(graph, track, 50.0f, FakeConnector(5));
    stSearchTestFinder finder;
    stPFSearchParams params;
    params.m_pSrcJunction = s;
    params.m_vuStartVehicles = {0, 1};
    params.m_fMaxCost = 1000.0f;
    // Vehicle 0 may spend 10 and cannot reach the stop at 50. Vehicle 1 has no entry and falls
    // back to the general limit of 1000, so it supplies the single result.
    params.m_vfMaxTimeByVehicle = {10.0f}; // nothing for vehicle 1
    params.m_IsDestination = [](stConnectorBase*, stPathfinder*, void*) { return true; };
    oxVector<stPFMetaNode> results;
    params.m_pResults = &results;
    ASSERT_TRUE(finder.PFSearch(params));
    ASSERT_EQ(1u, results.size());
    EXPECT_EQ(stop, results[0].m_pJunction);
    EXPECT_EQ(1, stop->GetLabel(results[0].m_uIndex)->m_uVehicle);
}

TEST(TrafficSearchFinder, IterativeSearchHoldsOthersOff)
{
    stTrafficTestGraph graph;
    smtMetaJunction* s = graph.AddJunction();
    smtMetaJunction* e = graph.AddJunction();
    graph.Connect(s, e, 10.0f, {Walk()});
    stSearchTestFinder finder;
    stPFSearchParams stepped;
    stepped.m_pSrcJunction = s;
    stepped.m_vuStartVehicles = {0};
    stepped.m_bIterative = true;
    // True here means started: the search stays open in the finder until its steps are used up.
    ASSERT_TRUE(finder.PFSearch(stepped));
    // The copy differs in the iterative flag alone, so the refusal that follows comes from the
    // open search and not from the request.
    stPFSearchParams other = stepped;
    other.m_bIterative = false;
    EXPECT_FALSE(finder.PFSearch(other));
    u32 steps = 0;
    // Stepping until false finishes the search and clears the current parameters. The request
    // refused before is then accepted.
    while (finder.DoIterativeStep())
        ++steps;
    EXPECT_GE(steps, 1u);
    EXPECT_EQ(nullptr, finder.GetCurrentParams());
    EXPECT_TRUE(finder.PFSearch(other));
}
} // namespace
