#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "stConnectorLine.h"
#include "stPathfinder.h"
#include "stTrafficTestGraph.h"
#include "strJunctionTraffic.h"

namespace
{
// A derived finder takes the general walk (virtual expansion steps), so it is
// the reference the compact records must agree with.
class stGeneralWalkFinder : public stPathfinder
{};

// Every label of the current stamp, with junctions and metatracks as indices,
// and the results in their order.
struct CompactSnapshot
{
    using Label = std::tuple<u32, u32, f32, f32, u16, u16, u16, u16, s32, s32>;
    bool m_bFound = false;
    std::vector<Label> m_vLabels;
    std::vector<std::tuple<s32, u16, f32>> m_vResults;

    bool operator==(const CompactSnapshot& other) const
    {
        return m_bFound == other.m_bFound && m_vLabels == other.m_vLabels && m_vResults == other.m_vResults;
    }
};

s32 IndexOfJunction(const stTrafficTestGraph& graph, const smtMetaJunction* junction)
{
    for (size_t i = 0; i < graph.m_vJunctions.size(); ++i)
        if (graph.m_vJunctions[i].get() == junction)
            return (s32)i;
    return -1;
}

s32 IndexOfTrack(const stTrafficTestGraph& graph, const smtMetaTrack* track)
{
    for (size_t i = 0; i < graph.m_vTracks.size(); ++i)
        if (graph.m_vTracks[i].get() == track)
            return (s32)i;
    return -1;
}

CompactSnapshot TakeCompactSnapshot(stTrafficTestGraph& graph, stPathfinder& finder, bool found,
                                    const oxVector<stPFMetaNode>& results)
{
    CompactSnapshot snapshot;
    snapshot.m_bFound = found;
    for (u32 j = 0; j < graph.m_vJunctions.size(); ++j)
    {
        smtMetaJunction* junction = graph.m_vJunctions[j].get();
        if (junction->GetStamp() != finder.GetSearchStamp())
            continue;
        for (u32 i = 0; i < junction->GetLabelCount(); ++i)
        {
            const stPFMetaValue* label = junction->GetLabel((u16)i);
            snapshot.m_vLabels.emplace_back(
                j, i, label->m_fCost, label->m_fTime, label->m_uVehicle, label->m_uSubKey, label->m_uPredIndex,
                label->m_uStep, IndexOfJunction(graph, label->m_pPredJunction), IndexOfTrack(graph, label->m_pTrack));
        }
    }
    for (const stPFMetaNode& result : results)
        snapshot.m_vResults.emplace_back(IndexOfJunction(graph, result.m_pJunction), result.m_uIndex, result.m_fCost);
    return snapshot;
}

// Runs one search with a fresh finder of the given kind (the metatracks call
// the finder constructed last, so one lives at a time).
template <class Finder>
CompactSnapshot RunCompactSearch(stTrafficTestGraph& graph, const std::function<void(stPFSearchParams&)>& setup,
                                 bool ignoreSaturation)
{
    Finder finder;
    finder.SetIgnoreSaturation(ignoreSaturation);
    oxVector<stPFMetaNode> results;
    stPFSearchParams params;
    params.m_pResults = &results;
    setup(params);
    bool found = finder.PFSearch(params);
    if (params.m_bIterative)
    {
        u32 guard = 0;
        while (finder.DoIterativeStep() && ++guard < 1000000u)
        {}
        found = !results.empty();
    }
    return TakeCompactSnapshot(graph, finder, found, results);
}

struct CompactCaseGraph
{
    // Owners of the traffic junctions' metatracks; they outlive the graph.
    stConnectorLine m_aOwners[2];
    stTrafficTestGraph graph;
    smtMetaTrack* m_pTwoLanes = nullptr;
    smtMetaTrack* m_pJammed = nullptr;
    smtMetaTrack* m_pWithStop = nullptr;
    strJunctionTraffic* m_pStop = nullptr;
    // Lists the first metatrack but is not yet registered along it.
    strJunctionTraffic* m_pSpareStop = nullptr;
    strJunctionTraffic* m_pFork = nullptr;
    smtMetaTrack* m_pForkToSide = nullptr;
    smtMetaTrack* m_pSideBack = nullptr;

    smtMetaJunction* At(u32 index) { return graph.m_vJunctions[index].get(); }

    // A 4 x 4 grid with the odd cases beside it: two lanes of opposite
    // directions (one carrying a vehicle type past the cached speeds), a
    // jammed lane, a loop, a metatrack with a stop along it, a stop that is
    // the end of a metatrack, and two traffic junctions whose metatracks
    // share owners: arriving at the fork over one owner's lane, the search
    // may not leave over the short lane of that owner to the side junction.
    CompactCaseGraph()
    {
        graph.BuildGrid(4, 3);
        stTrafficTestLane forward{{{0, 4.0f}, {9, 3.0f}}, strETrackOrientation_NORMAL};
        stTrafficTestLane backward{{{0, 12.0f}, {1, 2.0f}}, strETrackOrientation_REVERT};
        m_pTwoLanes = graph.Connect(At(0), At(15), 40.0f, {forward, backward});
        m_pJammed = graph.Connect(At(3), At(12), 5.0f, {stTrafficTestLane{{{0, 20.0f}, {1, 20.0f}}}});
        for (u32 i = 0; i < 150; ++i)
            m_pJammed->GetLane(0)->IncrementCount();
        graph.Connect(At(5), At(5), 10.0f, {stTrafficTestLane{{{0, 10.0f}}}});
        m_pWithStop = graph.Connect(At(1), At(14), 30.0f, {stTrafficTestLane{{{0, 6.0f}, {1, 3.0f}}}});
        m_pStop = graph.AddJunction<strJunctionTraffic>();
        m_pStop->SetMetaTrack(m_pWithStop);
        m_pStop->SetDistance(12.0f);
        m_pStop->AddLane(m_pWithStop);
        m_pWithStop->AddIntermediate(m_pStop);
        smtMetaJunction* beyond = graph.AddJunction();
        graph.Connect(m_pStop, beyond, 7.0f, {stTrafficTestLane{{{0, 7.0f}, {1, 7.0f}}}});
        graph.Connect(beyond, At(10), 9.0f, {stTrafficTestLane{{{0, 3.0f}}}});
        m_pSpareStop = graph.AddJunction<strJunctionTraffic>();
        m_pSpareStop->SetMetaTrack(graph.m_vTracks[0].get());
        m_pSpareStop->SetDistance(1.0f);
        m_pSpareStop->AddLane(graph.m_vTracks[0].get());
        strJunctionTraffic* fork = m_pFork = graph.AddJunction<strJunctionTraffic>();
        strJunctionTraffic* side = graph.AddJunction<strJunctionTraffic>();
        const stTrafficTestLane quick{{{0, 20.0f}, {1, 10.0f}, {9, 5.0f}}};
        const stTrafficTestLane slow{{{0, 1.0f}, {1, 1.0f}, {9, 1.0f}}};
        graph.Connect(At(2), fork, 4.0f, {quick})->SetOwner(&m_aOwners[0]);
        m_pForkToSide = graph.Connect(fork, side, 2.0f, {quick});
        m_pForkToSide->SetOwner(&m_aOwners[0]);
        graph.Connect(fork, At(11), 6.0f, {quick})->SetOwner(&m_aOwners[1]);
        m_pSideBack = graph.Connect(side, At(11), 30.0f, {slow});
        m_pSideBack->SetOwner(&m_aOwners[1]);
        graph.Connect(side, At(7), 40.0f, {slow});
    }
};

struct CompactSearchCase
{
    const char* m_szName;
    std::function<void(stPFSearchParams&, CompactCaseGraph&)> m_Setup;
    bool m_bIgnoreSaturation;
};

bool OwnCrossingCost(smtMetaTrack*, f32 from, f32 to, u16 vehicle, bool, u32, u32, stPFCrossingCost& out)
{
    if (vehicle == 9 && to < from)
        return false;
    out.m_fCost = std::fabs(to - from) * (1.0f + 0.5f * (f32)vehicle) + (from > to ? 1.0f : 0.0f);
    out.m_fTime = std::fabs(to - from);
    return true;
}

std::vector<CompactSearchCase> CompactSearchCases()
{
    auto sources = [](stPFSearchParams& params, CompactCaseGraph& world) {
        params.m_vpSrcJunctions = {world.At(0), world.At(15)};
        params.m_vuStartVehicles = {0, 1, 9};
        params.m_fMaxCost = FLT_MAX;
    };
    return {
        {"whole graph, three vehicle types", sources, false},
        {"ignoring saturation", sources, true},
        {"cost limit leaves a frontier",
         [sources](stPFSearchParams& params, CompactCaseGraph& world) {
             sources(params, world);
             params.m_fMaxCost = 6.0f;
         },
         false},
        {"time limit of one vehicle type",
         [sources](stPFSearchParams& params, CompactCaseGraph& world) {
             sources(params, world);
             params.m_vfMaxTimeByVehicle = {4.0f};
         },
         false},
        {"allowed vehicle types",
         [sources](stPFSearchParams& params, CompactCaseGraph& world) {
             sources(params, world);
             params.m_vuAllowedVehicles = {0, 9};
         },
         false},
        {"loops allowed",
         [sources](stPFSearchParams& params, CompactCaseGraph& world) {
             sources(params, world);
             params.m_bAllowLoops = true;
         },
         false},
        {"highest fallback",
         [](stPFSearchParams& params, CompactCaseGraph& world) {
             params.m_pSrcJunction = world.At(6);
             params.m_vuStartVehicles = {0};
             params.m_fMaxCost = FLT_MAX;
             params.m_bKeepLowestBest = false;
         },
         false},
        {"exact, with a cost limit",
         [sources](stPFSearchParams& params, CompactCaseGraph& world) {
             sources(params, world);
             params.m_fMaxCost = 8.0f;
             params.m_IsDestination = [](stConnectorBase*, stPathfinder*, void*) { return true; };
         },
         false},
        // Frontier labels become destinations; accepting them lowers the
        // vehicle's time limit while the walk goes on.
        {"accepted frontier lowers a time limit",
         [sources](stPFSearchParams& params, CompactCaseGraph& world) {
             sources(params, world);
             params.m_vfMaxTimeByVehicle = {9.0f, 9.0f};
             params.m_AcceptDestination = [](smtMetaJunction*, u16, stPathfinder*, void*) { return true; };
         },
         false},
        {"stepped",
         [sources](stPFSearchParams& params, CompactCaseGraph& world) {
             sources(params, world);
             params.m_bIterative = true;
         },
         false},
        // The search's own cost: it depends on the direction and the vehicle
        // type, refuses one type backwards, and its time is not its cost.
        {"own crossing cost, time limit",
         [sources](stPFSearchParams& params, CompactCaseGraph& world) {
             sources(params, world);
             params.m_vfMaxTimeByVehicle = {60.0f, 80.0f, 90.0f};
             params.m_CrossingCost = OwnCrossingCost;
         },
         false},
        {"own crossing cost, observed",
         [sources](stPFSearchParams& params, CompactCaseGraph& world) {
             sources(params, world);
             params.m_CrossingCost = OwnCrossingCost;
             params.m_OnLabel = [](smtMetaJunction*, const stPFMetaValue&, bool) {};
         },
         false},
        {"own crossing cost, loops allowed",
         [sources](stPFSearchParams& params, CompactCaseGraph& world) {
             sources(params, world);
             params.m_bAllowLoops = true;
             params.m_CrossingCost = OwnCrossingCost;
         },
         false},
    };
}

TEST(TrafficSearchCompact, CompactWalkMatchesTheGeneralWalk)
{
    for (const CompactSearchCase& c : CompactSearchCases())
    {
        CompactCaseGraph world;
        auto setup = [&](stPFSearchParams& params) { c.m_Setup(params, world); };
        const CompactSnapshot general =
            RunCompactSearch<stGeneralWalkFinder>(world.graph, setup, c.m_bIgnoreSaturation);
        // Twice: the second search reads records built by the first.
        for (u32 round = 0; round < 2; ++round)
        {
            const CompactSnapshot compact = RunCompactSearch<stPathfinder>(world.graph, setup, c.m_bIgnoreSaturation);
            EXPECT_TRUE(compact == general) << c.m_szName << ", round " << round;
        }
        EXPECT_GT(general.m_vLabels.size(), 4u) << c.m_szName;
    }
}

// A search from the grid's first corner for the vehicle types 0, 1 and 9, unbounded.
std::function<void(stPFSearchParams&)> SearchFromTheFirstCorner(CompactCaseGraph& world)
{
    return [&world](stPFSearchParams& params) {
        params.m_pSrcJunction = world.At(0);
        params.m_vuStartVehicles = {0, 1, 9};
        params.m_fMaxCost = FLT_MAX;
    };
}

TEST(TrafficSearchCompact, GraphChangesReachTheNextSearch)
{
    struct Case
    {
        const char* m_szName;
        std::function<void(CompactCaseGraph&)> m_Change;
    };
    const std::vector<Case> cases = {
        {"lane loaded",
         [](CompactCaseGraph& w) {
             for (u32 i = 0; i < 40; ++i)
                 w.graph.m_vTracks[0]->GetLane(0)->IncrementCount();
         }},
        {"lane unloaded",
         [](CompactCaseGraph& w) {
             while (w.m_pJammed->GetLane(0)->DecrementCount())
             {}
         }},
        {"load reset", [](CompactCaseGraph& w) { w.m_pJammed->GetLane(0)->ResetCount(); }},
        {"capacity factor", [](CompactCaseGraph& w) { w.m_pJammed->GetLane(0)->SetCapacityFactor(100.0f); }},
        {"orientation",
         [](CompactCaseGraph& w) { w.graph.m_vTracks[0]->GetLane(0)->SetOrientation(strETrackOrientation_REVERT); }},
        {"speed refreshed",
         [](CompactCaseGraph& w) {
             smtMetaLane* lane = w.graph.m_vTracks[0]->GetLane(0);
             lane->GetParams()->m_vVehicles[0].m_fMaxSpeed = 100.0f;
             lane->RefreshParams();
         }},
        {"length", [](CompactCaseGraph& w) { w.graph.m_vTracks[0]->SetLength(1.0f); }},
        {"lane removed from a junction", [](CompactCaseGraph& w) { w.At(0)->RemoveLane(w.graph.m_vTracks[0].get()); }},
        {"lanes cleared", [](CompactCaseGraph& w) { w.At(0)->ClearLanes(); }},
        {"end moved", [](CompactCaseGraph& w) { w.m_pTwoLanes->SetEnd(1, w.At(11)); }},
        {"ends swapped", [](CompactCaseGraph& w) { w.m_pTwoLanes->SetEnds(w.At(15), w.At(0)); }},
        {"metatrack added",
         [](CompactCaseGraph& w) {
             w.graph.Connect(w.At(0), w.At(10), 1.0f, {stTrafficTestLane{{{0, 50.0f}}}});
         }},
        {"lane added to a metatrack",
         [](CompactCaseGraph& w) {
             w.graph.m_vTracks[0]->AddLane(w.graph.MakePrototype(stTrafficTestLane{{{0, 90.0f}}}), 0);
         }},
        {"stop registered along a metatrack",
         [](CompactCaseGraph& w) { w.graph.m_vTracks[0]->AddIntermediate(w.m_pSpareStop); }},
        {"stop removed", [](CompactCaseGraph& w) { w.m_pWithStop->RemoveIntermediate(w.m_pStop); }},
        {"owner of a traffic junction's lane", [](CompactCaseGraph& w) { w.m_pForkToSide->SetOwner(&w.m_aOwners[1]); }},
        {"traffic junction given a metatrack", [](CompactCaseGraph& w) { w.m_pFork->SetMetaTrack(w.m_pSideBack); }},
    };
    const auto setup = SearchFromTheFirstCorner;
    for (const Case& c : cases)
    {
        CompactCaseGraph world;
        const CompactSnapshot before = RunCompactSearch<stPathfinder>(world.graph, setup(world), false);
        c.m_Change(world);
        const CompactSnapshot after = RunCompactSearch<stPathfinder>(world.graph, setup(world), false);
        const CompactSnapshot general = RunCompactSearch<stGeneralWalkFinder>(world.graph, setup(world), false);
        EXPECT_TRUE(after == general) << c.m_szName;
        EXPECT_FALSE(after == before) << c.m_szName << " changed nothing the search sees";
    }
}

// The factors a metatrack's entries keep outlive a load change elsewhere, and
// a change of the metatrack's own lanes after it still reaches the search: a
// change far away first, then the metatrack's own (each kind of change), a
// search after each, every one as the general walk finds it.
TEST(TrafficSearchCompact, OwnLoadChangeAfterAnotherReachesTheSearch)
{
    // Each change: the count moved by a step (up or down) a number of times, or
    // reset, or the capacity factor set.
    struct Case
    {
        const char* m_szName;
        s32 m_iSteps;
        bool m_bReset;
        f32 m_fFactor;
    };
    const Case cases[] = {
        {"loaded", 40, false, 0.0f},
        {"unloaded", -25, false, 0.0f},
        {"reset", 0, true, 0.0f},
        {"capacity factor", 0, false, 0.01f},
    };
    const auto setup = SearchFromTheFirstCorner;
    for (const Case& c : cases)
    {
        CompactCaseGraph world;
        smtMetaLane& own = *world.graph.m_vTracks[0]->GetLane(0);
        for (u32 i = 0; i < 30; ++i)
            own.IncrementCount();
        RunCompactSearch<stPathfinder>(world.graph, setup(world), false);
        world.m_pJammed->GetLane(0)->DecrementCount();
        const CompactSnapshot elsewhere = RunCompactSearch<stPathfinder>(world.graph, setup(world), false);
        EXPECT_TRUE(elsewhere == RunCompactSearch<stGeneralWalkFinder>(world.graph, setup(world), false)) << c.m_szName;
        for (s32 i = 0; i < std::abs(c.m_iSteps); ++i)
            c.m_iSteps > 0 ? own.IncrementCount() : (void)own.DecrementCount();
        if (c.m_bReset)
            own.ResetCount();
        if (c.m_fFactor > 0.0f)
            own.SetCapacityFactor(c.m_fFactor);
        const CompactSnapshot after = RunCompactSearch<stPathfinder>(world.graph, setup(world), false);
        EXPECT_TRUE(after == RunCompactSearch<stGeneralWalkFinder>(world.graph, setup(world), false)) << c.m_szName;
        EXPECT_FALSE(after == elsewhere) << c.m_szName << " changed nothing the search sees";
    }
}

// A label observer is told of every offer, refused ones too: the compact
// walk must not drop refusals it could settle without Relax.
TEST(TrafficSearchCompact, LabelObserverHearsEveryOffer)
{
    using Offer = std::tuple<s32, f32, bool>;
    auto observe = [](stTrafficTestGraph& graph, std::vector<Offer>& offers, smtMetaJunction* source) {
        return [&graph, &offers, source](stPFSearchParams& params) {
            params.m_pSrcJunction = source;
            params.m_vuStartVehicles = {0};
            params.m_fMaxCost = FLT_MAX;
            params.m_OnLabel = [&graph, &offers](smtMetaJunction* junction, const stPFMetaValue& label, bool stored) {
                offers.emplace_back(IndexOfJunction(graph, junction), label.m_fCost, stored);
            };
        };
    };
    CompactCaseGraph world;
    std::vector<Offer> general;
    std::vector<Offer> compact;
    RunCompactSearch<stGeneralWalkFinder>(world.graph, observe(world.graph, general, world.At(6)), false);
    RunCompactSearch<stPathfinder>(world.graph, observe(world.graph, compact, world.At(6)), false);
    EXPECT_EQ(compact, general);
    const size_t refused =
        (size_t)std::count_if(general.begin(), general.end(), [](const Offer& offer) { return !std::get<2>(offer); });
    EXPECT_GT(refused, 4u);
}

// An offer log holds every offer a label observer hears, in the same order,
// with the predecessor's cost as the observer reads it when told; and the
// search with a log leaves the labels and results of the general walk.
TEST(TrafficSearchCompact, AnOfferLogHoldsWhatTheObserverHearsInItsOrder)
{
    // Junction, predecessor and metatrack as indices, the costs, stored.
    using Offer = std::tuple<s32, s32, s32, f32, f32, bool>;
    for (const CompactSearchCase& c : CompactSearchCases())
    {
        CompactCaseGraph world;
        std::vector<Offer> heard;
        auto observed = [&](stPFSearchParams& params) {
            c.m_Setup(params, world);
            params.m_OnLabel = [&world, &heard](smtMetaJunction* junction, const stPFMetaValue& label, bool stored) {
                const stPFMetaValue* from =
                    label.m_pPredJunction ? label.m_pPredJunction->GetLabel(label.m_uPredIndex) : nullptr;
                heard.emplace_back(IndexOfJunction(world.graph, junction),
                                   IndexOfJunction(world.graph, label.m_pPredJunction),
                                   IndexOfTrack(world.graph, label.m_pTrack), label.m_fCost,
                                   from ? from->m_fCost : label.m_fCost, stored);
            };
        };
        RunCompactSearch<stGeneralWalkFinder>(world.graph, observed, c.m_bIgnoreSaturation);
        const CompactSnapshot general = RunCompactSearch<stGeneralWalkFinder>(
            world.graph, [&](stPFSearchParams& params) { c.m_Setup(params, world); }, c.m_bIgnoreSaturation);
        // Twice: the second search reads records built by the first.
        for (u32 round = 0; round < 2; ++round)
        {
            oxVector<stPFOffer> offers;
            auto logged = [&](stPFSearchParams& params) {
                c.m_Setup(params, world);
                params.m_OnLabel = nullptr;
                params.m_pOffers = &offers;
            };
            const CompactSnapshot compact = RunCompactSearch<stPathfinder>(world.graph, logged, c.m_bIgnoreSaturation);
            EXPECT_TRUE(compact == general) << c.m_szName << ", round " << round;
            std::vector<Offer> log;
            u32 ownerMismatches = 0;
            for (const stPFOffer& offer : offers)
            {
                log.emplace_back(IndexOfJunction(world.graph, offer.m_pJunction),
                                 IndexOfJunction(world.graph, offer.m_pFrom), IndexOfTrack(world.graph, offer.m_pTrack),
                                 offer.m_fCost, offer.m_fFromCost, offer.m_bStored);
                // The owners logged are the junctions' own.
                ownerMismatches += offer.m_pOwner != (offer.m_pJunction ? offer.m_pJunction->GetOwner() : nullptr);
                ownerMismatches += offer.m_pFromOwner != (offer.m_pFrom ? offer.m_pFrom->GetOwner() : nullptr);
            }
            EXPECT_EQ(heard, log) << c.m_szName << ", round " << round;
            EXPECT_EQ(0u, ownerMismatches) << c.m_szName << ", round " << round;
        }
        EXPECT_GT(heard.size(), 4u) << c.m_szName;
    }
}

TEST(TrafficSearchCompact, DestroyedJunctionLeavesNoLabelsToItsSuccessor)
{
    stPFMetaValue label;
    label.m_uVehicle = 3;
    label.m_fCost = 2.0f;
    u32 slot = 0;
    {
        smtMetaJunction gone;
        slot = gone.GetSlotIndex();
        ASSERT_EQ(0, gone.StoreLabel(77, label, false));
        ASSERT_EQ(1u, gone.GetLabelCount());
    }
    smtMetaJunction next;
    EXPECT_EQ(slot, next.GetSlotIndex());
    EXPECT_EQ(0u, next.GetLabelCount());
    EXPECT_EQ(0u, next.GetStamp());
    EXPECT_EQ(nullptr, next.GetLabel(0));
    EXPECT_EQ(nullptr, next.FindLabel(77, 3, stPFMetaValue::E_NO_ROUTE));
    EXPECT_EQ(nullptr, next.GetOwner());
}

TEST(TrafficSearchCompact, LabelsPastTheFirstFollowTheStamp)
{
    smtMetaJunction junction;
    stPFMetaValue label;
    const u16 vehicles[] = {4, 0, 9, 2};
    for (u16 i = 0; i < 4; ++i)
    {
        label.m_uVehicle = vehicles[i];
        label.m_fCost = (f32)i;
        ASSERT_EQ(i, junction.StoreLabel(5, label, true));
    }
    for (u16 i = 0; i < 4; ++i)
    {
        EXPECT_EQ(i, junction.FindLabelIndex(vehicles[i], stPFMetaValue::E_NO_ROUTE));
        EXPECT_EQ((f32)i, junction.GetLabel(i)->m_fCost);
    }
    // A replacing store of a later key overwrites it in place; an appending
    // one adds a further label that wins the look-up.
    label.m_uVehicle = 9;
    label.m_fCost = 10.0f;
    EXPECT_EQ(2, junction.StoreLabel(5, label, true));
    EXPECT_EQ(10.0f, junction.GetLabel(2)->m_fCost);
    EXPECT_EQ(4, junction.StoreLabel(5, label, false));
    EXPECT_EQ(4, junction.FindLabelIndex(9, stPFMetaValue::E_NO_ROUTE));
    // Another stamp empties the store, and the first label is slot 0 again.
    label.m_uVehicle = 2;
    EXPECT_EQ(nullptr, junction.FindLabel(6, 4, stPFMetaValue::E_NO_ROUTE));
    EXPECT_EQ(0u, junction.GetLabelCount());
    EXPECT_EQ(0, junction.StoreLabel(6, label, false));
    EXPECT_EQ(1, junction.StoreLabel(6, label, false));
    EXPECT_EQ(1, junction.FindLabelIndex(2, stPFMetaValue::E_NO_ROUTE));
    EXPECT_EQ(nullptr, junction.GetLabel(2));
}
} // namespace
