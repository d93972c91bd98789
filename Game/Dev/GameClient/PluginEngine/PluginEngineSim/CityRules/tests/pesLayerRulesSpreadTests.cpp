// The transport layers spread by the layer rules along the 3 x 3 road grid (each
// road 1000 long, crossed at speed 10: a cost of 100), the preview of a layer for
// an entity, and the traffic layer's levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TestSupport/tfGolden.h"
#include "oxRandom.h"
#include "pesLayerRoadWorld.h"
#include "scSimFunction.h"
#include "slaTransportValues.h"
#include "stPathfinder.h"
#include "strJunctionTraffic.h"

namespace
{
// Checks the influence of police buildings, the preview and the traffic levels on a grid of roads,
// with real searches. SetUp creates the finder, ignites the rules, puts the path-finder spread
// back and then builds the grid; PoliceAt attaches a building to a junction and Read turns a
// stored value back into a level. The spread tests compare the sections and junctions with costs
// worked out on the grid or look at the search itself. The traffic tests set the vehicles on
// lanes, run the traffic step and read the sections.
class LayerRulesSpread : public pesLayerRoadWorld
{
protected:
    static constexpr f32 k_RoadCost = 100.0f;

    void SetUp() override
    {
        pesLayerRoadWorld::SetUp();
        m_pFinder = std::make_unique<stPathfinder>();
        IgniteRules();
        // The path-finder spread itself, not the counting one.
        m_pRules->SetSpreadFunction({});
        BuildGrid();
        m_pPolice = Transport("PoliceServices");
        m_pPolice->SetRestrictedVehicles(oxVector<s32>{0});
    }
    void TearDown() override
    {
        // The finder goes before the base fixture takes down the grid that its searches ran on.
        m_pFinder.reset();
        pesLayerRoadWorld::TearDown();
    }
    // A building with a police shape, its base position on the junction's connector.
    ceEntity* PoliceAt(s32 junction, f32 radius, f32 influence)
    {
        ceEntity* entity = ShapeAt("PoliceServices", 0.0f, 0.0f, radius, influence);
        // A junction of -1 leaves the base position without a connector, which gives the tests a
        // building the search cannot start from.
        if (junction >= 0)
            static_cast<slaPositionDouble*>(entity->GetComponent(26))->m_pConnector =
                m_vpGridJunctions[(u32)junction]->GetJunctionConnector();
        return entity;
    }
    f32 Read(slaTransportValues& block, slaLayerTransport* layer, s32 slot) const
    {
        // Stored values are quantized to the range of a layer, so the layer passed here must be
        // the one whose values are in the slot.
        return slaTransportValues::s_Dequantize(*layer, block.GetQuantized(slot));
    }
    // Grid steps between two junctions.
    f32 Steps(u32 a, u32 b) const
    {
        // The operands are cast before the subtraction because an unsigned difference would wrap.
        // Junctions 0 and 8 of the 3 x 3 grid are 2 + 2 = 4 steps apart, a cost of 400.
        const s32 dx = (s32)(a % m_uGridSize) - (s32)(b % m_uGridSize);
        const s32 dy = (s32)(a / m_uGridSize) - (s32)(b / m_uGridSize);
        return (f32)(std::abs(dx) + std::abs(dy));
    }

    std::unique_ptr<stPathfinder> m_pFinder;
    slaLayerTransport* m_pPolice = nullptr;
};
} // namespace

TEST_F(LayerRulesSpread, OneSearchPerGroupFadesTheInfluenceByTheShortestCost)
{
    struct Row
    {
        std::vector<u32> sources;
        f32 radius;
    };
    // The buildings of a row share one radius and so form one group, which is why two sources
    // still expect a single search. With source 0 and a radius of 250, junction 2 at cost 200 is
    // within range and junction 8 at 400 is not.
    const Row rows[] = {{{0}, 250.0f}, {{0, 8}, 250.0f}, {{4}, 120.0f}, {{2, 6}, 400.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.sources.size() << " sources, radius " << row.radius);
        m_pEntities->DestroyAllEntities();
        for (u32 source : row.sources)
            PoliceAt((s32)source, row.radius, 8.0f);
        // The finder lives through all the rows, so its search count is compared with the value
        // just before the computation.
        const u32 searches = m_pFinder->GetStatistics().m_uSearches;
        m_pRules->ComputeTransportLayer(m_pPolice);
        EXPECT_EQ(searches + 1, m_pFinder->GetStatistics().m_uSearches);
        const s32 slot = m_pPolice->GetGroupSlot(0);
        ASSERT_GE(slot, 0);
        // The cost of a point: the nearest source along the grid.
        auto costAt = [&](u32 junction, f32 extra) {
            f32 best = 1e9f;
            for (u32 source : row.sources)
                best = std::min(best, Steps(source, junction) * k_RoadCost + extra);
            return best;
        };
        auto expected = [&](f32 cost) {
            slaTransportValues reference;
            // The expected value passes through the same fading and quantizing as the real one, so
            // the comparison tests the cost that was found and not the fading curve.
            reference.WriteFaded(*m_pPolice, 0, cost, 8.0f, row.radius);
            return Read(reference, m_pPolice, 0);
        };
        // One step of a 16-bit value over a range of 10, plus a little room for float rounding.
        const f32 tolerance = 10.0f / 65535.0f + 1e-5f;
        for (const GridRoad& road : m_vGridRoads)
            for (u32 s = 0; s < k_Sections; ++s)
            {
                // Spreads the sections evenly over the road: the first lies at cost 0 from
                // junction a and the last at the full 100.
                const f32 along = k_RoadCost * (f32)s / (f32)(k_Sections - 1);
                // A section can be reached from either end and the cheaper way counts. Midway on a
                // road from source 0 to junction 1 that is 50, against 100 + 50 = 150 through the
                // far end.
                const f32 cost = std::min(costAt(road.a, along), costAt(road.b, k_RoadCost - along));
                EXPECT_NEAR(expected(cost), Read(road.line->GetSection(s)->GetLayerValues(), m_pPolice, slot),
                            tolerance)
                    << road.a << "-" << road.b << " section " << s;
            }
        for (u32 j = 0; j < m_vpGridJunctions.size(); ++j)
        {
            // The sources are left out; the comparison covers the junctions the search has to
            // travel to.
            if (std::find(row.sources.begin(), row.sources.end(), j) != row.sources.end())
                continue;
            EXPECT_NEAR(expected(costAt(j, 0.0f)), Read(m_vpGridJunctions[j]->GetLayerValues(), m_pPolice, slot),
                        tolerance)
                << "junction " << j;
        }
    }
}

TEST_F(LayerRulesSpread, AGroupWithoutConnectorsAsksTheSearchWithoutSource)
{
    struct Row
    {
        s32 junction; // -1: the building has no connector
        bool result;
        size_t reports;
    };
    // Without a connector the search is still asked for, and the finder refuses it with one error.
    // The result is false, but the parameters checked below have been filled in by then.
    const Row rows[] = {{-1, false, 1}, {4, true, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.junction);
        m_pEntities->DestroyAllEntities();
        ceEntity* entity = PoliceAt(row.junction, 250.0f, 8.0f);
        oxVector<slaShape*> shapes(CoLayerOf(entity)->GetShapes().begin(), CoLayerOf(entity)->GetShapes().end());
        tfRecordingLog log;
        EXPECT_EQ(row.result, m_pRules->SpreadShapeGroup(shapes, m_pPolice, 0, false));
        EXPECT_EQ(row.reports, log.Count(oxLogType_ERROR, stPathfinder::s_szInvalidParams));
        // The search's maximum cost is the shapes' radius; the jam penalty the layer's.
        EXPECT_EQ(250.0f, m_pRules->GetSearchParams()->m_fMaxCost);
        EXPECT_EQ(m_pPolice->GetTrafficJamPenalty(), m_pRules->GetTrafficJamPenalty());
    }
    // An empty group runs no search.
    const u32 searches = m_pFinder->GetStatistics().m_uSearches;
    EXPECT_FALSE(m_pRules->SpreadShapeGroup(oxVector<slaShape*>(), m_pPolice, 0, false));
    EXPECT_EQ(searches, m_pFinder->GetStatistics().m_uSearches);
}

// The cost is the distance over the speed, 500 / 10 = 50, the same in both directions. A load up
// to the capacity adds nothing. With 8 vehicles for 4 places the load is 2, the excess of 1 times
// the penalty of 1 doubles the factor, and the cost becomes 100.
TEST_F(LayerRulesSpread, CrossingCostIsTheDistanceTimesTheLowestLaneCost)
{
    smtMetaTrack* track = m_vGridRoads[0].track;
    struct Row
    {
        f32 from, to;
        u32 mask;
        u32 vehicles; // on the lane, capacity 4
        bool accepted;
        f32 cost;
    };
    const Row rows[] = {
        {0.0f, 500.0f, 0xFFFFFFFFu, 0, true, 50.0f},
        {500.0f, 0.0f, 0xFFFFFFFFu, 0, true, 50.0f},
        {0.0f, 500.0f, 0u, 0, false, 0.0f},
        {0.0f, 500.0f, 0xFFFFFFFFu, 4, true, 50.0f},
        // Twice the capacity: the load above 1 weighs by the jam penalty (1).
        {0.0f, 500.0f, 0xFFFFFFFFu, 8, true, 100.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.from << " " << row.to << " mask " << row.mask);
        SetVehicles(*track->GetLane(0), row.vehicles);
        stPFCrossingCost out;
        EXPECT_EQ(row.accepted, m_pRules->CrossingCost(track, row.from, row.to, 0, false, 0, row.mask, out));
        // The cost is compared only when the crossing is accepted; a refusal promises nothing
        // about the output.
        if (row.accepted)
        {
            EXPECT_FLOAT_EQ(row.cost, out.m_fCost);
            EXPECT_EQ(out.m_fCost, out.m_fTime);
        }
    }
    stPFCrossingCost out;
    // A missing track is refused like a lane mask that matches nothing, without being read.
    EXPECT_FALSE(m_pRules->CrossingCost(nullptr, 0.0f, 1.0f, 0, false, 0, 0xFFFFFFFFu, out));
}

TEST_F(LayerRulesSpread, PreviewWithoutAShapeOfTheLayerLeavesNoGroupNorSlot)
{
    // The pool is added before the pattern that names this component, so that entities made from
    // the pattern can be given one.
    m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
    ceEntityPattern* pattern = m_pWorld->AddPattern("PLACED", {"SBCOBASEPOSITION", "SLACOLAYER", "SBCOENTITYPOSITION"});
    m_pEntities->AddEntityPattern(pattern);
    struct Row
    {
        const char* layer; // of the entity's shape; null: no entity position
        s32 group, slot;
        bool previewLayer;
    };
    // The preview writes into the slot of its own computation layer and not into that of
    // PoliceServices, so the expected slot is read from there.
    const s32 previewSlot = m_pTransport->GetComputationLayer(slaETLayerComputation_TPreviewComp)->GetGroupSlot(0);
    const Row rows[] = {
        {nullptr, -1, -1, false},
        {"Health_1", -1, -1, false},
        {"PoliceServices", 0, previewSlot, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.layer ? row.layer : "no position");
        sbCoEntityPosition* position = nullptr;
        if (row.layer)
        {
            m_vRecords.push_back({Record{0, "CIRCLE", row.layer, 250.0f, 0.0f, 9.0f, 4.0f}});
            ceEntity* entity = Building(Prototype(&m_vRecords.back(), {}, pattern), 0.0f, 0.0f);
            ASSERT_NE(nullptr, entity);
            position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        }
        slaTransportPreviewInfo info;
        // Starts from values no row expects. The rows without a preview then show that the call
        // itself writes -1, rather than leaving the record alone.
        info.m_iGroupId = 5;
        info.m_iSlot = 5;
        const u32 counter = m_pTransport->GetComputationLayer(slaETLayerComputation_TPreviewComp)->GetUpdateCounter();
        const u32 searches = m_pFinder->GetStatistics().m_uSearches;
        m_pTransport->GetPreviewFunction()(position, m_pPolice, info);
        // One search from the entity position's connector, up to the shape's radius.
        EXPECT_EQ(searches + (row.previewLayer ? 1u : 0u), m_pFinder->GetStatistics().m_uSearches);
        EXPECT_EQ(row.group, info.m_iGroupId);
        EXPECT_EQ(row.slot, info.m_iSlot);
        EXPECT_EQ(row.previewLayer ? m_pTransport->GetComputationLayer(slaETLayerComputation_TPreviewComp) : nullptr,
                  info.m_pLayer);
        EXPECT_EQ(counter + (row.previewLayer ? 1u : 0u),
                  m_pTransport->GetComputationLayer(slaETLayerComputation_TPreviewComp)->GetUpdateCounter());
        if (row.previewLayer)
        {
            // Checked only where a search ran, as the other rows leave whatever parameters were
            // there before.
            EXPECT_EQ(250.0f, m_pRules->GetSearchParams()->m_fMaxCost);
        }
    }
}

TEST_F(LayerRulesSpread, TrafficLayerTakesEachSectionsBusiestLaneLevel)
{
    slaLayerTransport* traffic = m_pTransport->GetComputationLayer(slaETLayerComputation_TLayerTrafic);
    ASSERT_NE(nullptr, traffic);
    const s32 slot = traffic->GetGroupSlot(0);
    GridRoad& road = m_vGridRoads[0];
    // A second lane from section 2.
    ASSERT_TRUE(road.track->AddLane(&m_oNetLane, 2));
    struct Row
    {
        u32 first, second;     // vehicles, capacity 4
        f32 cells[k_Sections]; // levels
    };
    // A lane's level for a capacity of 4 is 0, 33, 66, 83 and 100 for 0 to 4 vehicles, and stays
    // at 100 for 9. The second lane counts from section 2 on, so 1 and 3 vehicles give 33 before
    // it and 83 after. The last row follows one full of 100, so it also shows that the step clears
    // the sections before raising them.
    const Row rows[] = {
        {0, 0, {0, 0, 0, 0, 0}},      {1, 0, {33, 33, 33, 33, 33}},    {1, 3, {33, 33, 83, 83, 83}},
        {3, 1, {83, 83, 83, 83, 83}}, {2, 4, {66, 66, 100, 100, 100}}, {9, 0, {100, 100, 100, 100, 100}},
        {0, 2, {0, 0, 66, 66, 66}},
    };
    // The junctions start with a value the step resets.
    m_vpGridJunctions[4]->GetLayerValues().WriteIfLarger(*traffic, slot, 50.0f);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.first << " " << row.second);
        SetVehicles(*road.track->GetLane(0), row.first);
        SetVehicles(*road.track->GetLane(1), row.second);
        const u32 counter = traffic->GetUpdateCounter();
        // The step is called through the clock's sim function, which also shows that the rules
        // attached their callback under this name.
        scSimFunction* step = m_pClock->FindSimFunction(oxFixedString("ComputeTrafficLayer"));
        ASSERT_NE(nullptr, step);
        ASSERT_TRUE(step->HasCallback());
        step->Call();
        EXPECT_EQ(counter + 1, traffic->GetUpdateCounter());
        for (u32 s = 0; s < k_Sections; ++s)
            EXPECT_NEAR(row.cells[s], Read(road.line->GetSection(s)->GetLayerValues(), traffic, slot), 0.01f) << s;
        // Road 1 has no vehicles and stays at 0, so the levels of road 0 do not spill over to its
        // neighbour.
        EXPECT_EQ(0u, m_vGridRoads[1].line->GetSection(0)->GetLayerValues().GetQuantized(slot));
        EXPECT_EQ(0u, m_vpGridJunctions[4]->GetLayerValues().GetQuantized(slot));
    }
}

TEST_F(LayerRulesSpread, TrafficLayerRaisesASectionToItsHigherLaneLevelInEitherOrder)
{
    slaLayerTransport* traffic = m_pTransport->GetComputationLayer(slaETLayerComputation_TLayerTrafic);
    ASSERT_NE(nullptr, traffic);
    const s32 slot = traffic->GetGroupSlot(0);
    // A second lane over the whole road. Whole vehicle counts never give a level
    // strictly between 33 and 66 (one vehicle sits on the first step, two pass
    // the second), so 40 cannot be reached here; 70 is 3 vehicles for a capacity of
    // 10.5 (4 times a factor of 2.625), 33 one vehicle for 4.
    GridRoad& road = m_vGridRoads[0];
    ASSERT_TRUE(road.track->AddLane(&m_oNetLane, 0));
    struct Lane
    {
        u32 vehicles;
        f32 factor;
    };
    struct Row
    {
        Lane first, second;
        f32 level;
    };
    // With three vehicles the levels fit a line from 66 at two vehicles to 100 at the capacity: 66
    // + 34 x 1 / 8.5 = 70 for 10.5 places, and 66 + 34 x 1 / 2 = 83 for 4. The first two rows swap
    // the lanes, so keeping the last lane's level instead of the highest would give 33 in the
    // first.
    const Row rows[] = {
        {{3, 2.625f}, {1, 1.0f}, 70.0f}, {{1, 1.0f}, {3, 2.625f}, 70.0f}, {{3, 2.625f}, {3, 1.0f}, 83.0f},
        {{3, 1.0f}, {3, 2.625f}, 83.0f}, {{3, 2.625f}, {0, 1.0f}, 70.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.first.vehicles << "/" << row.first.factor << " " << row.second.vehicles
                                        << "/" << row.second.factor);
        SetVehicles(*road.track->GetLane(0), row.first.vehicles);
        // The factor is set on both lanes in every row, because the lanes keep the one from the
        // row before.
        road.track->GetLane(0)->SetCapacityFactor(row.first.factor);
        SetVehicles(*road.track->GetLane(1), row.second.vehicles);
        road.track->GetLane(1)->SetCapacityFactor(row.second.factor);
        m_pRules->ComputeTrafficLayer();
        for (u32 s = 0; s < k_Sections; ++s)
            EXPECT_NEAR(row.level, Read(road.line->GetSection(s)->GetLayerValues(), traffic, slot), 0.01f) << s;
    }
}

// Both tracks write to the same sections, so those may be cleared only once per line, before its
// first track. Clearing them per track would leave 33 for 3 and 1 vehicles, the level of the
// second track alone. The last row checks that the 66 before it is cleared again.
TEST_F(LayerRulesSpread, TrafficLayerKeepsTheLevelsOfEveryTrackOfALine)
{
    slaLayerTransport* traffic = m_pTransport->GetComputationLayer(slaETLayerComputation_TLayerTrafic);
    ASSERT_NE(nullptr, traffic);
    const s32 slot = traffic->GetGroupSlot(0);
    // A second road track on road 0, over the same sections.
    GridRoad& road = m_vGridRoads[0];
    smtMetaTrack* second =
        Link(*road.line, MetaOf(*m_vpGridJunctions[road.a]), MetaOf(*m_vpGridJunctions[road.b]), k_Spacing);
    struct Row
    {
        u32 first, second;
        f32 level;
    };
    const Row rows[] = {{3, 1, 83.0f}, {1, 3, 83.0f}, {0, 2, 66.0f}, {0, 0, 0.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.first << " " << row.second);
        SetVehicles(*road.track->GetLane(0), row.first);
        SetVehicles(*second->GetLane(0), row.second);
        m_pRules->ComputeTrafficLayer();
        for (u32 s = 0; s < k_Sections; ++s)
            EXPECT_NEAR(row.level, Read(road.line->GetSection(s)->GetLayerValues(), traffic, slot), 0.01f) << s;
    }
}

TEST_F(LayerRulesSpread, TrafficLayerAfterTwentySeededStepsMatchesItsGolden)
{
    slaLayerTransport* traffic = m_pTransport->GetComputationLayer(slaETLayerComputation_TLayerTrafic);
    ASSERT_NE(nullptr, traffic);
    const s32 slot = traffic->GetGroupSlot(0);
    // Roads 0, 3, 6 and 9 get a second lane, so the golden covers sections with one lane and with
    // two.
    for (u32 r = 0; r < m_vGridRoads.size(); r += 3)
        ASSERT_TRUE(m_vGridRoads[r].track->AddLane(&m_oNetLane, 1 + r % 3));
    // A fixed seed makes the draws repeatable, but they are handed out in road and lane order.
    // Changing the loops, the number of lanes or the number of draws changes each later value and
    // so the golden.
    oxRandom random(2026);
    std::vector<unsigned char> bytes;
    for (u32 step = 0; step < 20; ++step)
    {
        // Each step the vehicles on every lane come and go.
        for (GridRoad& road : m_vGridRoads)
            for (u32 l = 0; l < road.track->GetLaneCount(); ++l)
                SetVehicles(*road.track->GetLane(l), random.Next15() % 6);
        m_pRules->ComputeTrafficLayer();
        for (GridRoad& road : m_vGridRoads)
            for (u32 s = 0; s < k_Sections; ++s)
            {
                const u16 value = road.line->GetSection(s)->GetLayerValues().GetQuantized(slot);
                // The low byte goes first by hand, so the golden does not depend on the byte order
                // of the machine.
                bytes.push_back((unsigned char)(value & 0xFF));
                bytes.push_back((unsigned char)(value >> 8));
            }
    }
    // 20 steps, 12 roads and two bytes per section. A change in the grid or the sections is
    // reported here as a size, apart from a change in the levels.
    EXPECT_EQ(20u * 12u * k_Sections * 2u, bytes.size());
    tfExpectGolden(tfGoldenPath("PluginEngineSim", "traffic_layer_20_steps.bin"), bytes);
}

TEST_F(LayerRulesSpread, SearchModeFourReachesOnlyThePointsARoadMarksWithFour)
{
    // A connection point halfway along road 0, the source at its first junction.
    GridRoad& road = m_vGridRoads[0];
    // A local object that the track refers to once it is added, so it has to be removed again
    // before the test ends.
    strJunctionTraffic point;
    point.SetMetaTrack(road.track);
    point.SetDistance(k_Spacing / 2.0f);
    road.track->AddIntermediate(&point);
    PoliceAt((s32)road.a, 250.0f, 8.0f);
    struct Row
    {
        u32 flags; // the road's mask word
        bool reached;
    };
    // Only bit 4 decides: the point is reached in both rows that have it, with or without the
    // default flags, and in none of the others.
    const Row rows[] = {
        {smtMetaTrack::E_DEFAULT_FLAGS, false},      // route placement only
        {smtMetaTrack::E_DEFAULT_FLAGS | 4u, true},  // a building plug along the road
        {smtMetaTrack::E_DEFAULT_FLAGS | 1u, false}, // bits of other searches
        {smtMetaTrack::E_DEFAULT_FLAGS | 32u, false}, {4u | 32u, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << std::hex << row.flags);
        road.track->ResetFlags();
        // The default flags are taken off as well, so that the road carries exactly the row's
        // word. The last row has none of them.
        road.track->RemoveFlags(smtMetaTrack::E_DEFAULT_FLAGS);
        road.track->AddFlags(row.flags);
        m_pRules->ComputeTransportLayer(m_pPolice);
        const stPFSearchParams& params = *m_pRules->GetSearchParams();
        EXPECT_EQ(4u, params.m_uTrackMask);
        EXPECT_TRUE(params.m_bStopAtEndPoints);
        EXPECT_FALSE(params.m_bAllowLoops);
        EXPECT_EQ(0.0f, params.m_fStartCost);
        // The stamp must be that of the latest search, since labels on the point could otherwise
        // be left over from an earlier row.
        const bool reached = point.GetStamp() == m_pFinder->GetSearchStamp() && point.GetLabelCount() > 0;
        EXPECT_EQ(row.reached, reached);
        // The junction at the road's far end is reached whatever the mask.
        EXPECT_NE(0u, m_vpGridJunctions[road.b]->GetLayerValues().GetQuantized(m_pPolice->GetGroupSlot(0)));
    }
    // Takes the local point off the track before it is destroyed, and gives the road its usual
    // flags back.
    road.track->RemoveIntermediate(&point);
    road.track->ResetFlags();
}

TEST_F(LayerRulesSpread, WithStatisticsOnEachSearchCountsUnderItsLayersName)
{
    ceEntity* entity = PoliceAt(4, 250.0f, 8.0f);
    oxVector<slaShape*> shapes(CoLayerOf(entity)->GetShapes().begin(), CoLayerOf(entity)->GetShapes().end());
    ceEntity* lost = PoliceAt(-1, 250.0f, 8.0f);
    oxVector<slaShape*> unplugged(CoLayerOf(lost)->GetShapes().begin(), CoLayerOf(lost)->GetShapes().end());
    stPFStatistics& stats = m_pFinder->GetStatistics();
    const auto calls = [&stats]() {
        // Uses find because looking the name up with the index operator would add an empty entry
        // to the map being checked.
        const auto it = stats.m_mapNamed.find("PoliceServices");
        return it == stats.m_mapNamed.end() ? 0u : it->second.m_uCalls;
    };
    struct Row
    {
        bool statistics;
        bool plugged;
        u32 calls; // counted under the layer's name after the step
    };
    // The count goes up only for an accepted search with statistics on. The refused one in the
    // fourth row and the one with statistics off in the fifth both leave it at 2.
    const Row rows[] = {{false, true, 0}, {true, true, 1}, {true, true, 2}, {true, false, 2}, {false, true, 2}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.statistics << " " << row.plugged);
        stats.m_bEnabled = row.statistics;
        tfRecordingLog log;
        EXPECT_EQ(row.plugged, m_pRules->SpreadShapeGroup(row.plugged ? shapes : unplugged, m_pPolice, 0, false));
        EXPECT_EQ(row.calls, calls());
        // A refused search leaves no name for the next caller's search.
        EXPECT_TRUE(stats.m_sCurrentName.empty());
    }
}
