// The layer update functions on the 64 x 64 layers of the rules' world (cells of
// 64 units over the 4096-unit scene, cell (32, 32) centred at (32, 32)).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "pesLayerFunctions.h"
#include "pesLayerRoadWorld.h"
#include "slaLayerHeightmap.h"

using namespace pesLayerFunc;

namespace
{
// Runs the layer update functions and compares single cells or whole grids with values worked out
// from the inputs. A test places circles with ShapeAt, fills arrays with SetAll and sets the
// parameters, then calls Update on a layer or the function directly; Falloff and CentreDistance
// give the expected share of a circle. Some functions work only while a flag is raised and lower
// it when done, so tests set the wind, piste colour and mountain slope flags themselves. The last
// test runs the whole function table on one fixed map and compares the bytes with a stored file.
class LayerRulesFunctions : public pesLayerRoadWorld
{
protected:
    void SetUp() override
    {
        pesLayerRoadWorld::SetUp();
        IgniteRules();
    }
    // The value a circle of that radius and value gives a cell centre d away.
    static f32 Falloff(f32 value, f32 radius, f32 d) { return d < radius ? value - value * d / radius : 0.0f; }
    // The scene starts at -2048 and a centre lies half a cell in. Cell (32, 32) is centred at (32,
    // 32), so its distance is sqrt(2048) = 45.25; cell (31, 32) mirrors it at the same distance.
    static f32 CentreDistance(u32 x, u32 y)
    {
        const f32 cx = -2048.0f + 64.0f * (f32)x + 32.0f;
        const f32 cy = -2048.0f + 64.0f * (f32)y + 32.0f;
        return std::sqrt(cx * cx + cy * cy);
    }
    static void SetAll(slaLayerArray* layer, f32 value) { layer->Fill(value, false); }
};
} // namespace

TEST_F(LayerRulesFunctions, PosingTakesFiveTimesTheEmittersOff)
{
    struct Row
    {
        f32 emitter; // 0: none
        f32 cell;    // at (32, 32), 45.25 from the origin
    };
    // For 8 the circle gives 8 - 8 * 45.25 / 100 = 4.38, so the cell is about -21.9. The 40 also
    // marks the row whose emitter stands at (1500, 1500), out of reach of the cell.
    const Row rows[] = {{0.0f, 0.0f}, {8.0f, -5.0f * Falloff(8.0f, 100.0f, CentreDistance(32, 32))}, {40.0f, 0.0f}};
    slaLayerArray* oil = Array("Array_Oil");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.emitter);
        // Shapes of an earlier row would add to this one.
        m_pEntities->DestroyAllEntities();
        // A leftover 3 would show in the result, so the row without an emitter proves that the
        // grid is started afresh.
        SetAll(oil, 3.0f);
        if (row.emitter == 40.0f)
            ShapeAt("Emitter_Oils", 1500.0f, 1500.0f, 100.0f, row.emitter);
        else if (row.emitter > 0.0f)
            ShapeAt("Emitter_Oils", 0.0f, 0.0f, 100.0f, row.emitter);
        ASSERT_TRUE(oil->Update());
        // No source layer: the grid starts at 0; no clamp below the range.
        EXPECT_FLOAT_EQ(row.cell, oil->GetGrid()(32, 32));
        EXPECT_EQ(0.0f, oil->GetGrid()(5, 5));
    }
}

TEST_F(LayerRulesFunctions, HolidaysIsTheEnvironmentLessTheHotels)
{
    ShapeAt("Hotel_Density", 0.0f, 0.0f, 100.0f, 10.0f);
    slaLayerArray* environment = Array("Environment");
    slaLayerArray* holidays = Array("Array_Holidays");
    SetAll(environment, 7.0f);
    UpdateLayerArray_Holidays_Posing(holidays, 0);
    // The corner is outside the hotel circle and keeps the plain environment value.
    EXPECT_EQ(7.0f, holidays->GetGrid()(0, 0));
    // 10 * 0.5475 is taken off, which leaves about 1.53.
    EXPECT_FLOAT_EQ(7.0f - Falloff(10.0f, 100.0f, CentreDistance(31, 32)), holidays->GetGrid()(31, 32));
}

TEST_F(LayerRulesFunctions, StillAirIsPollutionLessAntiPollution)
{
    struct Row
    {
        f32 air, anti;
        bool overlap;
        f32 cell; // at (32, 32)
    };
    // About 0.5475. Both circles share centre and radius, so their values can be subtracted before
    // scaling: 30 against 20 leaves 10 * 0.5475 = 5.47.
    const f32 at = Falloff(1.0f, 100.0f, CentreDistance(32, 32)); // one unit of value there
    // The order of clamping shows in the row of 300 against 250: the cell would get 164 and 137, a
    // difference of 27, but each is first cut to 100 and the result is 0.
    const Row rows[] = {
        {30.0f, 0.0f, false, 30.0f * at},  {30.0f, 20.0f, true, 10.0f * at},
        {30.0f, 50.0f, true, 0.0f},        // never below the range
        {300.0f, 0.0f, false, 100.0f},     // the air sub-layer is clamped first
        {300.0f, 250.0f, true, 0.0f},      // both clamped to 100
        {30.0f, 50.0f, false, 30.0f * at}, // the anti-pollution elsewhere
    };
    slaLayerArray* still = Array("Array_PollutionAirWithoutWind");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.air << " " << row.anti);
        m_pEntities->DestroyAllEntities();
        ShapeAt("PollutionAir", 0.0f, 0.0f, 100.0f, row.air);
        // At x = 1000 the circle of radius 100 cannot reach the tested cell, so nothing is taken
        // off there.
        if (row.anti > 0.0f)
            ShapeAt("AntiPollutionAir", row.overlap ? 0.0f : 1000.0f, 0.0f, 100.0f, row.anti);
        ASSERT_TRUE(still->Update());
        const f32 expected = row.cell >= 100.0f ? 100.0f : row.cell;
        EXPECT_NEAR(expected, still->GetGrid()(32, 32), 1e-4f);
        EXPECT_EQ(0.0f, still->GetGrid()(0, 0));
    }
}

TEST_F(LayerRulesFunctions, WindCarriesTheAirAcrossNeighbours)
{
    struct Row
    {
        bool enable;
        s32 dx, dy;
        u32 divider;
        u32 cx, cy; // centre of the 3 x 3 block that receives the cell
        f32 value;  // of each cell of the block
        size_t errors;
    };
    // The block lies against the direction given: the source is cell (10, 10), and dx = 1 puts the
    // centre at x = 9, dy = -1 at y = 11. Each of the nine cells gets 12 / divider, so a divider
    // of 4 gives 3. A divider of 0 logs one error and leaves zeros.
    const Row rows[] = {
        {true, 1, 0, 12, 9, 10, 1.0f, 0},  {true, 0, -1, 4, 10, 11, 3.0f, 0}, {true, -2, 3, 3, 12, 7, 4.0f, 0},
        {true, 0, 0, 12, 10, 10, 1.0f, 0}, {false, 1, 0, 12, 0, 0, 0.0f, 0},  {true, 1, 0, 0, 0, 0, 0.0f, 1},
        {true, 70, 0, 12, 0, 0, 0.0f, 0}, // blown off the map
    };
    slaLayerArray* air = Array("Array_PollutionAir");
    slaLayerArray* wind = Array("Array_PollutionAirWindOnly");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.dx << "," << row.dy << " / " << row.divider);
        SetAll(air, 0.0f);
        air->GetGrid()(10, 10) = 12.0f;
        m_pParams->m_bWindEnable = row.enable;
        m_pParams->m_iWindXDirection = row.dx;
        m_pParams->m_iWindYDirection = row.dy;
        m_pParams->m_uWindDividerWeight = row.divider;
        // Raised for each row. The function must lower it even when the wind is off or the divider
        // is 0.
        m_pParams->m_bWindNeedUpdate = true;
        // Stale values of 5 make sure that cells outside the block are really cleared, also in
        // rows where nothing is carried.
        SetAll(wind, 5.0f);
        tfRecordingLog log;
        UpdateLayerArray_PollutionAirWindOnly(wind, 0);
        EXPECT_EQ(row.errors, log.Count(oxLogType_ERROR));
        EXPECT_FALSE(m_pParams->m_bWindNeedUpdate);
        f32 total = 0.0f;
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                // Written with + 1 on the left because the coordinates are unsigned and a centre
                // of 0 less one would wrap. The value test rules out the rows without a block.
                const bool inBlock =
                    row.value > 0.0f && x + 1 >= row.cx && x <= row.cx + 1 && y + 1 >= row.cy && y <= row.cy + 1;
                EXPECT_EQ(inBlock ? row.value : 0.0f, wind->GetGrid()(x, y)) << x << "," << y;
                total += wind->GetGrid()(x, y);
            }
        // Exact comparison is fine here, since the sum is made of small whole numbers.
        EXPECT_EQ(9.0f * row.value, total);
    }
}

TEST_F(LayerRulesFunctions, AirPollutionIsTheLargerOfStillAndCarriedAir)
{
    ShapeAt("PollutionAir", 0.0f, 0.0f, 300.0f, 60.0f);
    slaLayerArray* air = Array("Array_PollutionAir");
    slaLayerArray* still = Array("Array_PollutionAirWithoutWind");
    slaLayerArray* carried = Array("Array_PollutionAirWindOnly");
    // Without wind the air layer is the still air, cell by cell.
    m_pParams->m_bWindEnable = false;
    SetAll(air, 0.0f);
    // This update also leaves a filled air grid behind, which the wind part below takes as its
    // source.
    ASSERT_TRUE(air->Update());
    EXPECT_EQ(Cells(still), Cells(air));
    EXPECT_LT(0.0f, air->GetGrid()(32, 32));
    // With wind, the carried part comes from the previous air grid.
    m_pParams->m_bWindEnable = true;
    m_pParams->m_iWindXDirection = 3;
    // A divider of 1 hands a cell's full value to each cell of its block, three cells away, so the
    // carried air can exceed the still air.
    m_pParams->m_uWindDividerWeight = 1;
    ASSERT_TRUE(air->Update());
    const std::vector<f32> a = Cells(still), b = Cells(carried), result = Cells(air);
    bool carriedWins = false;
    for (size_t i = 0; i < result.size(); ++i)
    {
        // The larger of two stored values is copied, not computed, so exact equality holds.
        EXPECT_EQ(std::max(a[i], b[i]), result[i]) << i;
        carriedWins = carriedWins || b[i] > a[i];
    }
    // Without a cell where the carried air is larger, the comparison above would hold for the
    // still air alone and prove nothing about the wind.
    EXPECT_TRUE(carriedWins);
}

TEST_F(LayerRulesFunctions, EnvironmentIsTheWeightedSum)
{
    struct Row
    {
        f32 base, greenery, noise, demography;
        f32 cell; // at (32, 32) with a greenery circle of 10 at the origin, noise 20, demography 8
    };
    const f32 green = Falloff(10.0f, 100.0f, CentreDistance(32, 32));
    // The greenery circle gives 5.47 at the cell, so weight 2 yields 5 + 10.95 = 15.95. Weights
    // carry their own sign: 50 - 20 + 0.25 * 8 = 32. The last two rows reach -10 and 103.5 before
    // the clamp.
    const Row rows[] = {
        {5.0f, 0.0f, 0.0f, 0.0f, 5.0f},     {5.0f, 2.0f, 0.0f, 0.0f, 5.0f + 2.0f * green},
        {50.0f, 0.0f, -1.0f, 0.25f, 32.0f}, {50.0f, 0.0f, -3.0f, 0.0f, 0.0f}, // clamped to the range
        {90.0f, 1.0f, 0.0f, 1.0f, 100.0f},
    };
    ShapeAt("Greenery", 0.0f, 0.0f, 100.0f, 10.0f);
    SetAll(Array("Array_PollutionNoise"), 20.0f);
    SetAll(Array("Demography2"), 8.0f);
    SetAll(Array("Array_PollutionAir"), 40.0f);
    m_pParams->m_fEnvironnementWeightLandmark = 0.0f;
    m_pParams->m_fEnvironnementWeightRisk = 0.0f;
    // With this weight at 0 the air filled with 40 must leave no trace in the sum.
    m_pParams->m_fEnvironnementWeightPollutionAir = 0.0f;
    slaLayerArray* environment = Array("Environment");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.base);
        m_pParams->m_fEnvironnementBaseBonus = row.base;
        m_pParams->m_fEnvironnementWeightGreenery = row.greenery;
        m_pParams->m_fEnvironnementWeightPollutionNoise = row.noise;
        m_pParams->m_fEnvironnementWeightDemography2 = row.demography;
        ASSERT_TRUE(environment->Update());
        EXPECT_FLOAT_EQ(row.cell, environment->GetGrid()(32, 32));
    }
}

TEST_F(LayerRulesFunctions, PosingSatisfactionStopsAtTheFirstBadLayer)
{
    struct Row
    {
        const char* layer;
        const char* parent;
        const char* error; // null: computed
    };
    // Two rows expect the same "invalid layer type" text for different reasons: the copy source is
    // of the wrong type in one, the parent in the other. The cell tells them apart, 0 before the
    // copy and 4 after it.
    const Row rows[] = {
        {"Array_PosingNoCopy", "Hub",
         "UpdateLayerArray_PosingSatisfaction copy from layer is null for layer <Array_PosingNoCopy>"},
        {"Array_PosingShapeCopy", "Hub",
         "UpdateLayerArray_PosingSatisfaction pLayerBaseDest is invalid layer type for layer <Array_PosingShapeCopy> "
         "(parent is <Hub>)"},
        {"Array_PosingSat", "Missing",
         "UpdateLayerArray_PosingSatisfaction parent layer is null for layer <Array_PosingSat>"},
        {"Array_PosingSat", "Array_Oil",
         "UpdateLayerArray_PosingSatisfaction pLayerBaseDest is invalid layer type for layer <Array_PosingSat> (parent "
         "is <Array_Oil>)"},
        {"Array_PosingSat", "Hub", nullptr},
    };
    ShapeAt("Hub", 0.0f, 0.0f, 100.0f, 10.0f);
    SetAll(Array("Array_Oil"), 4.0f);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.parent);
        slaLayerArray* layer = Array(row.layer);
        layer->SetParentLayer(row.parent);
        // A 9 that survives would show that the function did not clear the grid first.
        SetAll(layer, 9.0f);
        tfRecordingLog log;
        UpdateLayerArray_PosingSatisfaction(layer, 0);
        if (row.error)
        {
            EXPECT_EQ(1u, log.Count(oxLogType_ERROR, row.error));
            // Cleared first; a bad parent comes after the copy.
            EXPECT_EQ(std::strstr(row.error, "copy") || std::strstr(row.layer, "ShapeCopy") ? 0.0f : 4.0f,
                      layer->GetGrid()(32, 32));
        }
        else
        {
            EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
            EXPECT_EQ(4.0f, layer->GetGrid()(0, 0));
            // The copied 4 plus the circle's 5.47 gives 9.47.
            EXPECT_FLOAT_EQ(4.0f + Falloff(10.0f, 100.0f, CentreDistance(32, 32)), layer->GetGrid()(32, 32));
        }
    }
    // An empty parent is asserted, then reported missing.
    slaLayerArray* layer = Array("Array_PosingSat");
    layer->SetParentLayer("");
    tfRecordingLog log;
    UpdateLayerArray_PosingSatisfaction(layer, 0);
    // The assert does not end the function: the search for the empty name still runs and logs the
    // one error checked next.
    EXPECT_EQ(1u, log.CountAsserts("UpdateLayerArray_PosingSatisfaction layers parent is empty"));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
}

TEST_F(LayerRulesFunctions, PisteColourAndMountainSlopeRunOncePerFlag)
{
    slaLayerArray* colour = Array("Array_PisteColor");
    ShapeAt("Hub", 0.0f, 0.0f, 100.0f, 10.0f);
    const f32 drawn = 3.0f * Falloff(10.0f, 100.0f, CentreDistance(32, 32));
    struct Row
    {
        bool raise;
        f32 cell;
    };
    // One circle draws 3 * 5.475 = 16.4. The third row still expects that, although a second
    // circle has been added by then, because the flag is down; the fourth raises it and sees both.
    const Row rows[] = {{false, 0.0f}, {true, drawn}, {false, drawn}, {true, 2.0f * drawn}};
    // With the flag down the function leaves the grid alone, so the starting zeros have to be set
    // here.
    SetAll(colour, 0.0f);
    m_pRules->SetPisteColorFlag(false);
    for (const Row& row : rows)
    {
        if (row.raise)
            m_pRules->SetPisteColorFlag(true);
        ASSERT_TRUE(colour->Update());
        // The second update must change nothing: the first one lowered the flag.
        ASSERT_TRUE(colour->Update());
        EXPECT_FALSE(m_pRules->GetPisteColorFlag());
        EXPECT_FLOAT_EQ(row.cell, colour->GetGrid()(32, 32));
        if (row.raise)
            ShapeAt("Hub", 0.0f, 0.0f, 100.0f, 10.0f); // seen only after the next raise
    }

    // The terrain: a slope of 0.5 along x; its heights are read once per raise.
    auto* heights = static_cast<slaLayerHeightmap*>(m_pLayers->FindLayerByName("Heightmap"));
    u32 reads = 0;
    heights->SetLandscape(
        [&reads](f32 x, f32) {
            ++reads;
            return 0.5f * x;
        },
        4096.0f);
    slaLayerArray* slope = Array("Array_MountainSlope");
    m_pRules->SetMountainSlopeFlag(false);
    ASSERT_TRUE(slope->Update());
    // Neither setting the landscape nor an update with the flag down reads a height.
    EXPECT_EQ(0u, reads);
    m_pRules->SetMountainSlopeFlag(true);
    ASSERT_TRUE(slope->Update());
    ASSERT_TRUE(slope->Update());
    // One read for each cell, from two updates: the second finds the flag down.
    EXPECT_EQ(64u * 64u, reads);
    // A plane: gradient 2 cells x 64 units x 0.5, no convexity; border cells 0.
    EXPECT_EQ(7000.0f * 64.0f, slope->GetGrid()(20, 30));
    // The gradient spans the two neighbours of a cell, and a border cell lacks one of them.
    EXPECT_EQ(0.0f, slope->GetGrid()(0, 30));
    EXPECT_EQ(0.0f, slope->GetGrid()(63, 63));

    // The empty piste slope function leaves the grid.
    SetAll(slope, 6.0f);
    UpdateLayerArray_PisteSlope(slope, 0);
    EXPECT_EQ(6.0f, slope->GetGrid()(10, 10));
}

// The stored bytes depend on the order of the function table as well as on the map. Functions
// write into the real layers, so a later one can read what an earlier one left; reordering the
// table or changing an input here can change the file.
TEST_F(LayerRulesFunctions, EveryFunctionOnTheFixtureMapMatchesItsGoldenGrid)
{
    // A fixed map: shapes of every kind the functions read, a wavy terrain, a wind,
    // roads with traffic.
    const struct
    {
        const char* layer;
        f32 x, y, radius, value;
    } shapes[] = {
        {"PollutionAir", -600.0f, 200.0f, 700.0f, 80.0f},   {"PollutionAir", 900.0f, -300.0f, 400.0f, 60.0f},
        {"AntiPollutionAir", -300.0f, 0.0f, 500.0f, 30.0f}, {"Hub", 100.0f, 800.0f, 600.0f, 20.0f},
        {"Emitter_Oils", -1200.0f, -900.0f, 800.0f, 9.0f},  {"Greenery", 0.0f, 0.0f, 1500.0f, 40.0f},
        {"Landmark", 1400.0f, 1200.0f, 500.0f, 25.0f},      {"Risk", -1500.0f, 1500.0f, 900.0f, 35.0f},
        {"Hotel_Density", 500.0f, 500.0f, 300.0f, 15.0f},   {"PollutionNoise", -800.0f, -700.0f, 600.0f, 45.0f},
    };
    for (const auto& s : shapes)
        ShapeAt(s.layer, s.x, s.y, s.radius, s.value);
    // The road grid, each road's lane with its own count of vehicles.
    BuildGrid();
    // Gives 0, 2, 4, 1, 3 and repeats, so the twelve roads cover each load from empty to the full
    // capacity of 4.
    for (u32 r = 0; r < m_vGridRoads.size(); ++r)
        SetVehicles(*m_vGridRoads[r].track->GetLane(0), (r * 7) % 5);
    static_cast<slaLayerHeightmap*>(m_pLayers->FindLayerByName("Heightmap"))
        ->SetLandscape([](f32 x, f32 y) { return 300.0f * std::sin(x / 500.0f) * std::cos(y / 700.0f); }, 4096.0f);
    SetAll(Array("Array_PollutionNoise"), 12.0f);
    SetAll(Array("Demography2"), 30.0f);
    m_pParams->m_iWindXDirection = 2;
    m_pParams->m_iWindYDirection = -1;

    // Receives the output of functions that no array layer names. It has the same 64 x 64 cells,
    // so every function adds equally many bytes.
    slaLayerArray scratch;
    scratch.SetCellCount(64, 64);
    scratch.SetRange(0.0f, 100.0f);
    ASSERT_TRUE(scratch.Initialize());
    // With these flags down, the functions they guard would leave only the zeros written before
    // the call.
    m_pRules->SetPisteColorFlag(true);
    m_pRules->SetMountainSlopeFlag(true);
    std::vector<unsigned char> bytes;
    for (const pesLayerFunction& function : pesGetLayerFunctions())
    {
        slaLayerArray* target = &scratch;
        // The type is tested before the cast, since the list holds other kinds of layers. There is
        // no early exit, so the last layer naming the function is the one used.
        for (slaLayerBase* layer : m_pLayers->GetLayers())
            if (layer->GetClassType() == slaELayerType_ARRAY &&
                static_cast<slaLayerArray*>(layer)->GetUpdateFunc() == function.m_szName)
                target = static_cast<slaLayerArray*>(layer);
        // A function that writes nothing then adds zeros instead of values from an earlier update.
        SetAll(target, 0.0f);
        // The layer's own parameter when it gives one.
        const s32 param = target != &scratch && target->GetUpdateFuncParam() != -1 ? target->GetUpdateFuncParam() : -1;
        function.m_pfnUpdate(target, param);
        for (f32 cell : Cells(target))
        {
            u32 bits;
            // Copies the bit pattern, so the file holds exact floats rather than rounded text. The
            // loop below writes the low byte first on every host: 1.0 becomes 00 00 80 3F.
            std::memcpy(&bits, &cell, sizeof(bits));
            for (u32 b = 0; b < 4; ++b)
                bytes.push_back((unsigned char)(bits >> (8 * b)));
        }
    }
    // Each function accounts for 16384 bytes, so a grid of another size is noticed before the
    // contents are compared.
    EXPECT_EQ(pesGetLayerFunctions().m_uCount * 64u * 64u * 4u, bytes.size());
    tfExpectGolden(tfGoldenPath("PluginEngineSim", "layer_functions_64x64.bin"), bytes);
}
