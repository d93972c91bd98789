// The layer functions that read the road traffic and the citizens' objectives, on
// the layer rules' world with its 3 x 3 grid of roads (cells of 64 units over the
// 4096-unit scene).
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport/sbTestCultures.h"
#include "pesLayerFunctions.h"
#include "pesLayerRoadWorld.h"
#include "pesLayerTraffic.h"
#include "sczCitizenManager.h"
#include "scuCultureManager.h"

using namespace pesLayerFunc;

namespace
{
class LayerRulesRoads : public pesLayerRoadWorld
{
protected:
    // The base SetUp has to run first, because IgniteRules writes to the global settings that it
    // creates. The grid comes last, so a test body starts with ignited rules and roads in place.
    void SetUp() override
    {
        pesLayerRoadWorld::SetUp();
        IgniteRules();
        BuildGrid();
    }
    // The cell holding a world point.
    static void CellOf(const P3f& at, u32& x, u32& y)
    {
        // The scene runs from -2048 to 2048 on both axes, so adding 2048 moves it to start at
        // zero, and the cast drops the fraction: 1500 gives 3548 / 64 = 55.4, cell 55. The point
        // must lie inside the scene, since nothing is clamped here and 2048 itself would give 64,
        // one past the last cell.
        x = (u32)((at.x + 2048.0f) / 64.0f);
        y = (u32)((at.y + 2048.0f) / 64.0f);
    }
    f32 CellAt(slaLayerArray* layer, const P3f& at) const
    {
        u32 x = 0, y = 0;
        CellOf(at, x, y);
        return layer->GetGrid()(x, y);
    }
    static f32 Sum(slaLayerArray* layer)
    {
        // Adds up a copy of the whole grid, so a test can show with one number that nothing was
        // written outside the cells it checked.
        f32 total = 0.0f;
        for (f32 cell : Cells(layer))
            total += cell;
        return total;
    }
};
using LayerRulesLaneLevel = testing::Test;
} // namespace

TEST(LayerRulesLaneLevel, VehiclesOverCapacityGiveTheLevel)
{
    struct Row
    {
        f32 vehicles, capacity, level;
    };
    // The level is not the plain ratio: 3 over 4 gives 83, but 0.75 over 1 gives 66. Between the
    // marks the rows fit straight lines. With capacity 4 the marks are 33 at one vehicle and 66 at
    // two, so 1 + 7/33 vehicles give 33 + 33 * 7/33 = 40. With 10.5, three vehicles give 66 + 34 *
    // 1/8.5 = 70. Above capacity the level stays at 100.
    const Row rows[] = {
        {0.0f, 4.0f, 0.0f},   {1.0f, 4.0f, 33.0f},
        {2.0f, 4.0f, 66.0f},  {3.0f, 4.0f, 83.0f},
        {4.0f, 4.0f, 100.0f}, {7.0f, 4.0f, 100.0f},
        {0.5f, 1.0f, 33.0f},  {0.75f, 1.0f, 66.0f},
        {1.0f, 1.0f, 100.0f}, {1.5f, 2.0f, 66.0f},
        {2.0f, 2.0f, 100.0f}, {3.0f, 0.0f, 0.0f},                 // no room: level 0, never 0 / 0
        {3.0f, 10.5f, 70.0f}, {1.0f + 7.0f / 33.0f, 4.0f, 40.0f}, // 40 takes a part of a vehicle
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.vehicles << " / " << row.capacity);
        EXPECT_FLOAT_EQ(row.level, pesLayerTraffic::ComputeLevel({row.vehicles, row.capacity}));
    }
}

TEST_F(LayerRulesRoads, TrafficTermAddsTheVehiclesOfTheLanesOverEachSection)
{
    // A second lane on road 0 from its section 2; vehicles on both.
    GridRoad& road = m_vGridRoads[0];
    // The new lane becomes lane 1 and covers the sections from 2 on, so its vehicles must not show
    // in sections 0 and 1.
    ASSERT_TRUE(road.track->AddLane(&m_oNetLane, 2));
    struct Row
    {
        u32 first, second;
        f32 factor;
        f32 cells[k_Sections];
    };
    // With 3 and 2 vehicles the first two sections hold 3 and the others 3 + 2 = 5. The factor
    // scales the sum, so 0.5 turns these into 1.5 and 2.5.
    const Row rows[] = {
        {3, 0, 1.0f, {3, 3, 3, 3, 3}},
        {3, 2, 1.0f, {3, 3, 5, 5, 5}},
        {3, 2, 0.5f, {1.5f, 1.5f, 2.5f, 2.5f, 2.5f}},
        {0, 0, 1.0f, {0, 0, 0, 0, 0}},
    };
    slaLayerArray grid;
    grid.SetCellCount(64, 64);
    ASSERT_TRUE(grid.Initialize());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.first << " + " << row.second << " x " << row.factor);
        SetVehicles(*road.track->GetLane(0), row.first);
        SetVehicles(*road.track->GetLane(1), row.second);
        // Cleared for each row, so that vehicles counted for the row before cannot stay in the
        // cells.
        grid.Fill(0.0f, false);
        pesLayerTraffic::AddRoadTraffic(grid, row.factor);
        f32 expected = 0.0f;
        for (u32 s = 0; s < k_Sections; ++s)
        {
            // Each section is read at its middle and is expected to have a cell to itself. The
            // running total relies on that when it is compared with the sum of the grid.
            EXPECT_FLOAT_EQ(row.cells[s], CellAt(&grid, SectionMiddle(road, s))) << s;
            expected += row.cells[s];
        }
        // Nothing anywhere else: the other roads carry no vehicle.
        EXPECT_FLOAT_EQ(expected, Sum(&grid));
    }
}

TEST_F(LayerRulesRoads, AirFromRoadsIsTheBlurredTrafficLessTheAntiPollution)
{
    struct Row
    {
        // The param works as a percentage, and zero or less switches the traffic off. For 50 the
        // cell is 3 * 0.25 * 50 / 100 = 0.375. The anti-pollution value is taken off after that:
        // 0.75 - 0.5 = 0.25, while 0.75 - 2 ends at 0.
        s32 param;
        f32 anti;
        f32 cell; // at the middle of road 0's first section
    };
    // Three vehicles, alone in their cell: a quarter stays there after the blur.
    const Row rows[] = {
        {0, 0.0f, 0.0f},    {-20, 0.0f, 0.0f},  {100, 0.0f, 0.75f},
        {50, 0.0f, 0.375f}, {100, 0.5f, 0.25f}, {100, 2.0f, 0.0f}, // never below the range
    };
    SetVehicles(*m_vGridRoads[0].track->GetLane(0), 3);
    slaLayerArray* roads = Array("Array_AirRoads");
    slaLayerArray* anti = Array("Array_AntiPollutionAirSubLayer");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.param);
        // A stale 9 in every cell shows that the function replaces the old content instead of
        // adding to it.
        roads->Fill(9.0f, false);
        anti->Fill(row.anti, false);
        UpdateLayerArray_PollutionAirRoads(roads, row.param);
        EXPECT_FLOAT_EQ(row.cell, CellAt(roads, SectionMiddle(m_vGridRoads[0], 0)));
        if (row.param <= 0)
        {
            EXPECT_EQ(0.0f, Sum(roads));
        }
        // No traffic reaches this corner, so an anti-pollution value of 0.5 or 2 would push it
        // below zero if the result were not held at 0.
        EXPECT_EQ(0.0f, roads->GetGrid()(0, 0));
    }
}

TEST_F(LayerRulesRoads, NoiseIsTheShapesAndFromTenPercentTheTraffic)
{
    ShapeAt("PollutionNoise", 1500.0f, 1500.0f, 300.0f, 40.0f);
    SetVehicles(*m_vGridRoads[0].track->GetLane(0), 4);
    slaLayerArray* noise = Array("Array_Noise");
    // The shapes alone: no vehicle counted.
    SetVehicles(*m_vGridRoads[0].track->GetLane(0), 0);
    // The param is 100 here, so the traffic part is switched on and adds nothing only because the
    // lane is empty. That makes the result a baseline for the rows below.
    UpdateLayerArray_PollutionNoise(noise, 100);
    // Cells returns a copy, which is needed because the later updates write to the same layer.
    const std::vector<f32> shapesOnly = Cells(noise);
    // Guards the baseline: if the shape had left no noise, the comparisons with it would prove
    // little.
    EXPECT_LT(0.0f, CellAt(noise, P3f(1500.0f, 1500.0f, 0.0f)));
    SetVehicles(*m_vGridRoads[0].track->GetLane(0), 4);
    struct Row
    {
        s32 param;
        f32 road; // at the middle of road 0's first section
    };
    // The traffic counts from 10 on and is cut off completely at 9. Four vehicles give 1.0 at 100,
    // a quarter for each, so 10 gives 4 * 0.25 * 10 / 100 = 0.1.
    const Row rows[] = {{0, 0.0f}, {9, 0.0f}, {10, 0.1f}, {50, 0.5f}, {100, 1.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.param);
        noise->Fill(7.0f, false);
        UpdateLayerArray_PollutionNoise(noise, row.param);
        EXPECT_FLOAT_EQ(row.road, CellAt(noise, SectionMiddle(m_vGridRoads[0], 0)));
        if (row.road == 0.0f)
        {
            // Below the threshold the whole grid must match the baseline exactly, not just the
            // road's cell.
            EXPECT_EQ(shapesOnly, Cells(noise));
        }
        // The shapes' cells, far from the road, are those of the shapes alone.
        u32 x = 0, y = 0;
        CellOf(P3f(1500.0f, 1500.0f, 0.0f), x, y);
        // The copy is flat and stored row by row, so cell (55, 55) is at 55 * 64 + 55 = 3575.
        EXPECT_EQ(shapesOnly[y * 64 + x], noise->GetGrid()(x, y));
    }
}

namespace
{
// The roads' world with the four test cultures and a citizen manager whose
// objectives the satisfaction function reads.
class LayerRulesSatisfaction : public pesLayerRulesWorld
{
protected:
    // Builds straight on pesLayerRulesWorld, so there are no roads here. The cultures are ignited
    // before the citizen manager is made, and the rules manager comes last.
    void SetUp() override
    {
        pesLayerRulesWorld::SetUp();
        m_CultureFolder = sbWriteTestCultures("pesLayerSat");
        m_pCultures = std::make_unique<scuCultureManager>();
        m_pCultures->SetCultureFolder(m_CultureFolder.string().c_str());
        m_pCultures->Init();
        ASSERT_TRUE(m_pCultures->Ignite(cmIgniteContext()));
        ASSERT_EQ(4u, m_pCultures->GetNbCultures());
        m_pCitizens = std::make_unique<sczCitizenManager>();
        m_pCitizens->Init();
        IgniteRules();
    }
    // Takes things down against the order of SetUp: citizens, then cultures, then the folder once
    // the culture manager is gone, and the base world last.
    void TearDown() override
    {
        m_pCitizens->Exit();
        m_pCitizens.reset();
        m_pCultures->Stop();
        m_pCultures->Exit();
        m_pCultures.reset();
        std::filesystem::remove_all(m_CultureFolder);
        pesLayerRulesWorld::TearDown();
    }

    std::filesystem::path m_CultureFolder;
    std::unique_ptr<scuCultureManager> m_pCultures;
    std::unique_ptr<sczCitizenManager> m_pCitizens;
};
} // namespace

TEST_F(LayerRulesSatisfaction, EachRichnessLayerIsTheShapesRemappedToItsObjective)
{
    ShapeAt("Hub", 0.0f, 0.0f, 1200.0f, 80.0f);
    slaLayerArray* layer = Array("Array_Sat");
    slaLayerArray* first = Array("Array_Sat_SatR1");  // range 10 to 90
    slaLayerArray* second = Array("Array_Sat_SatR2"); // range 0 to 100
    const oxFixedString hub("Hub");
    struct Row
    {
        s32 objective1, objective2; // -1: none
    };
    // Each of the two layers meets a missing objective, a zero one and a positive one across these
    // rows.
    const Row rows[] = {{50, -1}, {50, 0}, {-1, 200}, {0, 50}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.objective1 << " " << row.objective2);
        m_pCitizens->SetObjective(hub, 1, row.objective1);
        m_pCitizens->SetObjective(hub, 2, row.objective2);
        first->Fill(3.0f, false);
        second->Fill(3.0f, false);
        tfRecordingLog log;
        ASSERT_TRUE(layer->Update());
        // The third is a shape layer: reported, left alone; there is no fourth.
        EXPECT_EQ(1u, log.CountAsserts("UpdateLayerArray_Parent2Satisfaction pLayerBaseDest is invalid layer type"));
        EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
        // The shapes, blurred once.
        EXPECT_LT(50.0f, layer->GetGrid()(32, 32));
        EXPECT_EQ(0.0f, layer->GetGrid()(0, 0));
        const std::pair<slaLayerArray*, s32> targets[] = {{first, row.objective1}, {second, row.objective2}};
        for (const auto& [target, objective] : targets)
            for (u32 y = 0; y < 64; ++y)
                for (u32 x = 0; x < 64; ++x)
                {
                    // The expectation starts from the parent's values after the update, so only
                    // the remapping is checked. With range 10 to 90 and objective 50, a cell of 25
                    // becomes 10 + 80 * 25 / 50 = 50. Without a positive objective every cell is
                    // 100, even on the layer whose range ends at 90.
                    const f32 v = layer->GetGrid()(x, y);
                    const f32 lo = target->GetRangeMin(), hi = target->GetRangeMax();
                    f32 expected = 100.0f;
                    if (objective > 0)
                        expected = v <= 0.0f ? lo : (v >= (f32)objective ? hi : lo + (hi - lo) * v / (f32)objective);
                    // The fatal form ends the test at the first wrong cell, where a plain EXPECT
                    // could report thousands.
                    ASSERT_NEAR(expected, target->GetGrid()(x, y), 1e-4f) << x << "," << y;
                }
    }
}

TEST_F(LayerRulesSatisfaction, AMissingOrWrongParentStopsBeforeTheRichnessLayers)
{
    // Filled so that the layer could not end at zero if this wrong parent's values were copied
    // into it.
    Array("Array_Oil")->Fill(4.0f, false);
    struct Row
    {
        const char* parent;
        const char* error;
        size_t asserts;
    };
    const Row rows[] = {
        {"", "UpdateLayerArray_Parent2Satisfaction parent layer is null for layer <Array_Sat>", 1},
        {"Missing", "UpdateLayerArray_Parent2Satisfaction parent layer is null for layer <Array_Sat>", 0},
        {"Array_Oil",
         "UpdateLayerArray_Parent2Satisfaction pLayerBaseDest is invalid layer type for layer <Array_Sat> (parent is "
         "<Array_Oil>)",
         0},
    };
    slaLayerArray* layer = Array("Array_Sat");
    slaLayerArray* first = Array("Array_Sat_SatR1");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.parent);
        layer->SetParentLayer(row.parent);
        layer->Fill(9.0f, false);
        first->Fill(3.0f, false);
        tfRecordingLog log;
        UpdateLayerArray_Parent2Satisfaction(layer, 0);
        EXPECT_EQ(row.asserts, log.CountAsserts("UpdateLayerArray_Parent2Satisfaction layers parent is empty"));
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR, row.error));
        // The two fills tell the steps apart: the layer's own 9 is wiped to 0 even on failure,
        // while the richness layer keeps its 3 because the function stopped before it.
        EXPECT_EQ(0.0f, layer->GetGrid()(10, 10));
        EXPECT_EQ(3.0f, first->GetGrid()(10, 10));
    }
}
