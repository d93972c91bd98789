// The forest tool over a small world: a brush entity with a forest position
// component, the forest manager's grid over a flat map 2000 wide, a ground
// picker at height 0 with water below, and a species table the tests give.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "oxRandom.h"
#include "slaLayerHeightmap.h"
#include "slvCoForestPosition.h"
#include "slvForestManager.h"
#include "slvForestOperation.h"
#include "vplGroundPicker.h"
#include "vplPlacementForest.h"
#include "vplPlacementManager.h"
#include "vplPlacementWorld.h"

namespace
{
// Drives the forest brush from preview to planted trees on a flat map. The fixture registers the
// brush component, starts the forest manager and makes this picker the global ground source; the
// tool then scatters preview trees, filters them where the brush stands and plants or removes them
// through forest operations. Tests change the tool's settings or the picker's fields, refresh the
// preview by enabling a species, reopening the tool or moving the brush, and count the results.
// PreviewCount gives the scattered trees, Selected those that passed the filter and StandingTrees
// those in the manager's grid.
class vplForestPicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out.clear(); }
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        // Level and rising rays are refused, which also keeps the division below away from a zero
        // z.
        if (ray.m_Direction.z >= 0.f)
            return false;
        const f32 t = -ray.m_Origin.z / ray.m_Direction.z;
        out = P3f(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, 0.f);
        return true;
    }
    f32 GetHeight(f32, f32, bool) override { return 0.f; }
    f32 GetWaterLevel() override { return m_fWater; }
    // A landscape whose slope test answers positive east of m_fSlopeFrom; the last threshold
    // and scale asked.
    bool GetForestTestParameters(f32& p1, f32& p2) override
    {
        p1 = m_fP1;
        p2 = m_fP2;
        // Both parameters are written even when the answer is false, so a false answer alone must
        // stop the tool from testing slopes.
        return m_bLandscape;
    }
    f32 GetSlopeTest(f32 x, f32, f32 threshold, f32 scale) override
    {
        // Kept so that a test can check what the tool asked for, not just what it did with the
        // answer.
        m_fThreshold = threshold;
        m_fScale = scale;
        return x > m_fSlopeFrom ? 1.f : -1.f;
    }

    // The ground is at 0, so the default water drowns nothing until a test raises it.
    f32 m_fWater = -10.f;
    bool m_bLandscape = false;
    f32 m_fP1 = 0.4f, m_fP2 = 0.25f, m_fSlopeFrom = 0.f;
    // Neither value is -1 in the calls the tests expect, so a -1 still here means the slope test
    // was never asked.
    f32 m_fThreshold = -1.f, m_fScale = -1.f;
};

// The sphere's radius is what the tool spaces trees by, and count is the number of trees of the
// species taken as standing already.
vplForestSpecies Species(const char* name, f32 radius, u32 count = 0)
{
    vplForestSpecies species;
    species.m_Name = name;
    species.m_Sphere = mmSphere(P3f(0.f, 0.f, 0.f), radius);
    species.m_uCount = count;
    return species;
}

struct ForestPlacement : ::testing::Test
{
    ForestPlacement()
    {
        world.m_oWorld.AddPool<slvCoForestPosition>("SLVCOFORESTPOSITION", slvCoForestPosition::E_COMPONENT_TYPE, 0,
                                                    nullptr, &forests);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("VPLFORESTBRUSH", {"SLVCOFORESTPOSITION"}));
        EXPECT_TRUE(forests.Init());
        height.SetLandscape([](f32, f32) { return 0.f; }, 2000.f);
        forests.SetHeightLayer(&height);
        forests.CanSave(0);
        vplPlacementContext context;
        context.m_pGroundPicker = &picker;
        vplPlacement::s_SetContext(context);
        tool.Init();
        // A fixed seed makes the scattered trees the same on each run, so the count limits in the
        // tests do not waver.
        tool.SetSeed(7);
        tool.SetSpeciesTable({Species("oak", 3.f), Species("pine", 4.f)});
        EXPECT_TRUE(state.PrepareFromPrototype(world.m_oEntities.GetPrototype("forest_brush.class")));
    }
    // The order matters: the tool closes while the state still has its brush, the state lets go
    // before the entities are destroyed, and the manager, which the component pool was given,
    // exits after them. The context is emptied last because it points at this fixture's picker.
    ~ForestPlacement() override
    {
        tool.Close(&state);
        state.Reset();
        forests.Reset(0);
        world.m_oEntities.DestroyAllEntities();
        forests.Exit();
        vplPlacement::s_SetContext(vplPlacementContext());
    }

    // Needs a state that holds an entity, since the entity is used unchecked. A missing component
    // gives null, which PreviewCount turns into 0.
    slvCoForestPosition* Brush() const
    {
        return static_cast<slvCoForestPosition*>(
            state.GetEntity()->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE));
    }
    u32 PreviewCount() const { return Brush() ? Brush()->GetTreeCount() : 0; }
    u32 StandingTrees() const
    {
        u32 count = 0;
        // Grid cells may be null, and those count as no trees.
        for (slvCoForestPosition* cell : forests.GetGrid())
            count += cell ? cell->GetTreeCount() : 0;
        return count;
    }
    // The brush over (x, y), its preview filtered there.
    void Move(f32 x, f32 y)
    {
        // Only the origin is set; the direction stays as the ray's constructor leaves it.
        vplPlacementRay ray;
        ray.m_Origin = P3f(x, y, 100.f);
        tool.UpdateCursor(&state, ray);
    }
    u32 Selected() const
    {
        u32 count = 0;
        // The selection has one bit per preview tree, in the order of GetTrees for that species. A
        // set bit means the tree passed the filter.
        for (const auto& [species, bits] : tool.GetSelection())
            for (bool bit : bits)
                count += bit ? 1u : 0u;
        return count;
    }

    vplPlacementWorld world;
    slvForestManager forests;
    slaLayerHeightmap height;
    vplForestPicker picker;
    vplPlacementForest tool;
    vplPlacementState state;
};

TEST_F(ForestPlacement, WithEveryDefaultTheBrushPlantsNothing)
{
    ASSERT_TRUE(tool.Open(&state));
    EXPECT_TRUE(state.m_bComplete);
    EXPECT_FLOAT_EQ(600.f, Brush()->GetSize());
    // No species has been enabled yet, so the brush is open and complete but has nothing to
    // scatter.
    EXPECT_EQ(0u, PreviewCount());
    EXPECT_FALSE(tool.HasCost(&state));
    EXPECT_FALSE(tool.UsesLuaRules());
}

TEST_F(ForestPlacement, ABrushOfSizeZeroMakesOneAttemptAtTheCentre)
{
    ASSERT_TRUE(tool.Open(&state));
    tool.SetBrushSize(0.f);
    // Enabling a species scatters the preview again at once, which is why the attempts can be read
    // on the next line.
    tool.SetSpeciesEnabled(1, true);
    EXPECT_EQ(1u, tool.GetLastAttempts());
    ASSERT_EQ(1u, PreviewCount());
    const slvTree& tree = Brush()->GetTrees(1).front();
    EXPECT_EQ(0.f, tree.m_Position.x);
    EXPECT_EQ(0.f, tree.m_Position.y);
    EXPECT_FLOAT_EQ(4.f, tree.m_Sphere.radius);
    EXPECT_FLOAT_EQ(0.f, Brush()->GetSize());
}

// One species of spacing 300 gives a brush of 600 one attempt; with the whole
// brush as falloff ring the tree is kept only when the ring's draw is 2. The
// draws are made again from the same seed beside the tool.
TEST_F(ForestPlacement, InTheFalloffRingOnlyTheDrawTwoSurvives)
{
    tool.SetSpeciesTable({Species("wide", 300.f)});
    tool.m_fDensity = 0.5f;
    ASSERT_TRUE(tool.Open(&state));
    struct Row
    {
        f32 falloff;
        bool ringDraw;
    };
    // A falloff of 1 makes the whole brush a ring, so a tree inside the circle also needs the
    // lucky draw. With 0 there is no ring and the circle alone decides.
    for (const Row& row : {Row{1.f, true}, Row{0.f, false}})
    {
        tool.m_fFalloff = row.falloff;
        u32 kept = 0, dropped = 0;
        for (u32 seed = 1; seed <= 40; ++seed)
        {
            // The seed has to be set before the species is enabled, because enabling makes the
            // draws.
            tool.SetSeed(seed);
            tool.SetSpeciesEnabled(0, true);
            ASSERT_EQ(1u, tool.GetLastAttempts());
            // Repeats the tool's draws in the same order: x, y, then the ring. The ring draw is
            // made only for a point inside the circle; drawing in another order would give
            // different numbers from the tool's.
            oxRandom draws(seed);
            const f32 u1 = draws.GetUnitFloat(), u2 = draws.GetUnitFloat();
            // Maps a unit draw onto the brush's width of 600 around its centre: 0.75 gives 150,
            // and 0 gives -300. The corners of that square lie outside the circle and are dropped.
            const f32 x = u1 * 600.f - 300.f, y = u2 * 600.f - 300.f;
            bool expected = std::sqrt(x * x + y * y) <= 300.f;
            if (expected && row.ringDraw)
                expected = draws.GetInt(5) == 2;
            EXPECT_EQ(expected ? 1u : 0u, PreviewCount()) << "seed " << seed << " falloff " << row.falloff;
            (expected ? kept : dropped) += 1;
        }
        // Guards against a run in which no seed keeps a tree, where the comparison above would
        // hold without showing much.
        EXPECT_GT(kept, 0u) << row.falloff;
        if (row.ringDraw)
        {
            EXPECT_GT(dropped, kept) << "the ring keeps one draw in six";
        }
    }
}

TEST_F(ForestPlacement, SpacingsThreeAndFourCollideAtFiveAndNotBeyond)
{
    tool.m_fDensity = 0.5f;
    ASSERT_TRUE(tool.Open(&state));
    tool.SetBrushSize(0.f);
    tool.SetSpeciesEnabled(0, true);
    ASSERT_EQ(1u, PreviewCount());
    // Spacings are passed squared, indexed by species. The limit is the root of their sum, 9 + 16
    // = 25, so 5 and not 3 + 4 = 7. The tree at the centre is species 0 and the point asked about
    // is species 1: (3, 4) lies at exactly 25 and collides, while 5.0001 squared is just over and
    // does not.
    const std::vector<f32> squared = {9.f, 16.f};
    struct Row
    {
        P2f position;
        bool collides;
    };
    for (const Row& row : {Row{P2f(5.f, 0.f), true}, Row{P2f(3.f, 4.f), true}, Row{P2f(0.f, -5.f), true},
                           Row{P2f(5.0001f, 0.f), false}, Row{P2f(0.f, 5.0001f), false}})
        EXPECT_EQ(row.collides, tool.Collides(row.position, 1, squared)) << row.position.x << ", " << row.position.y;
}

TEST_F(ForestPlacement, DensityScalesTheSpeciesRadii)
{
    // A larger density value spreads the trees further apart. The factor is 1 at 0.5, falls to 0.1
    // at 0 and rises by 10 for each quarter above the middle, giving 11 at 0.75 and 21 at 1.
    struct Row
    {
        f32 density;
        f32 factor;
    };
    for (const Row& row : {Row{0.5f, 1.f}, Row{1.f, 21.f}, Row{0.f, 0.1f}, Row{0.75f, 11.f}})
    {
        tool.m_fDensity = row.density;
        std::vector<f32> squared;
        f32 mean = 0.f;
        tool.ComputeSpacings({Species("a", 2.f), Species("b", 4.f)}, squared, mean);
        ASSERT_EQ(2u, squared.size());
        // The spacings come back squared, the form Collides takes, but the mean does not. At
        // density 1 the radii 2 and 4 become 42 and 84, so the squares are 1764 and 7056 and the
        // mean is 63.
        EXPECT_NEAR(2.f * row.factor * 2.f * row.factor, squared[0], 1e-3f) << row.density;
        EXPECT_NEAR(4.f * row.factor * 4.f * row.factor, squared[1], 1e-3f) << row.density;
        EXPECT_NEAR(3.f * row.factor, mean, 1e-4f) << row.density;
    }
}

// A mean spacing of 0 would divide by zero: the attempts stop at the preview's
// tree limit, and the preview never passes it whatever stands already.
TEST_F(ForestPlacement, AZeroSpacingIsBoundedByTheTreeLimit)
{
    tool.m_fDensity = 0.5f;
    EXPECT_EQ(20000u, tool.AttemptCount(0.f));
    EXPECT_EQ(20000u, tool.AttemptCount(1e-6f));
    EXPECT_EQ(1u, tool.AttemptCount(300.f));
    struct Row
    {
        u32 standing;
        u32 most;
    };
    // In the second row two species with 9998 standing trees each make 19996, which leaves room
    // for 4 of the 20000. The attempts still run to the full limit.
    for (const Row& row : {Row{0, 20000}, Row{9998, 4}})
    {
        tool.SetSpeciesTable({Species("seed", 0.f, row.standing), Species("dust", 0.f, row.standing)});
        // Written directly, so nothing is scattered yet. Closing and opening the tool makes the
        // preview from the new table and flags.
        tool.m_vbSpecies = {true, true, false, false};
        tool.Close(&state);
        ASSERT_TRUE(tool.Open(&state));
        EXPECT_EQ(20000u, tool.GetLastAttempts());
        EXPECT_LE(PreviewCount(), row.most);
        // An empty preview would also meet the upper bound, so at least one tree is required.
        EXPECT_GT(PreviewCount(), 0u);
    }
}

TEST_F(ForestPlacement, ARightClickOnAnIncompletePlacementChangesNothing)
{
    tool.m_fDensity = 0.5f;
    ASSERT_TRUE(tool.Open(&state));
    tool.SetSpeciesEnabled(0, true);
    Move(100.f, 100.f);
    ASSERT_TRUE(tool.OnPointAdded(&state));
    const u32 standing = StandingTrees();
    ASSERT_GT(standing, 0u);
    // Held to show that the ignored click neither replaces nor drops the current operation.
    const auto planted = tool.GetCurrentOperation();
    state.m_bComplete = false;
    // The right click reports true although it removes nothing. The last action stays 0, where a
    // real removal leaves 1, and a left click in the same state returns false.
    EXPECT_TRUE(tool.RemoveLastPoint(&state));
    EXPECT_EQ(standing, StandingTrees());
    EXPECT_EQ(planted, tool.GetCurrentOperation());
    EXPECT_EQ(0, tool.GetLastAction());
    EXPECT_FALSE(tool.OnPointAdded(&state));
    EXPECT_EQ(standing, StandingTrees());
}

// A stroke plants the accepted preview trees and keeps them in its operation;
// a removing stroke over the same spot takes them away again, and undoing it
// puts them back.
TEST_F(ForestPlacement, PlantAndRemoveAreForestOperations)
{
    tool.m_fDensity = 0.5f;
    ASSERT_TRUE(tool.Open(&state));
    tool.SetSpeciesEnabled(0, true);
    tool.SetSpeciesEnabled(1, true);
    Move(250.f, -120.f);
    // Counted before the click, as the number of trees the plant operation must take over.
    const u32 accepted = Selected();
    ASSERT_GT(accepted, 10u);
    ASSERT_TRUE(tool.OnPointAdded(&state));
    EXPECT_EQ(accepted, StandingTrees());
    // Keeps the plant operation in hand, because the removal below becomes the current one.
    auto plant = tool.GetCurrentOperation();
    ASSERT_TRUE(plant);
    EXPECT_TRUE(plant->IsPlant());
    EXPECT_TRUE(plant->IsApplied());
    EXPECT_EQ(accepted, plant->GetTreeCount());
    ASSERT_TRUE(tool.RemoveLastPoint(&state));
    EXPECT_EQ(1, tool.GetLastAction());
    auto removal = tool.GetCurrentOperation();
    ASSERT_TRUE(removal);
    EXPECT_FALSE(removal->IsPlant());
    EXPECT_EQ(accepted, removal->GetTreeCount());
    EXPECT_EQ(0u, StandingTrees());
    // Passing true runs the removal backwards, so the standing trees go from 0 back to the planted
    // number.
    removal->Apply(true);
    EXPECT_EQ(accepted, StandingTrees());
}

// Trees off the map or at or under the water are not planted.
TEST_F(ForestPlacement, TheFilterDropsTreesOffTheMapAndInTheWater)
{
    tool.m_fDensity = 0.5f;
    ASSERT_TRUE(tool.Open(&state));
    tool.SetSpeciesEnabled(0, true);
    Move(0.f, 0.f);
    const u32 all = Selected();
    ASSERT_EQ(PreviewCount(), all);
    // The map is centred on the origin and ends at x = 1000, so half of the brush, which reaches
    // from 700 to 1300, hangs over the edge. The bounds of a quarter and three quarters leave room
    // for uneven scatter.
    Move(1000.f, 0.f);
    EXPECT_LT(Selected(), all * 3 / 4);
    EXPECT_GT(Selected(), all / 4);
    // The water now stands exactly at ground height, which already counts as under water, so no
    // tree is left.
    picker.m_fWater = 0.f;
    Move(0.f, 0.f);
    EXPECT_EQ(0u, Selected());
}

// The landscape's slope test keeps trees off the slopes: a tree is dropped where the test at its
// place answers a positive value, asked with the threshold the altitude setting makes of p1 and
// with the scale 1 / p2; without a landscape, or with a p2 of 0, nothing is tested.
TEST_F(ForestPlacement, TheLandscapesSlopeTestKeepsTreesOffTheSlopes)
{
    tool.m_fDensity = 0.5f;
    ASSERT_TRUE(tool.Open(&state));
    tool.SetSpeciesEnabled(0, true);
    Move(0.f, 0.f);
    const u32 all = Selected();
    ASSERT_EQ(PreviewCount(), all);
    ASSERT_GT(all, 10u);
    EXPECT_FLOAT_EQ(-1.f, picker.m_fThreshold) << "no landscape: no test";
    // The slope begins at x = 0 and the brush is centred there, so about half the trees must go.
    picker.m_bLandscape = true;
    Move(0.f, 0.f);
    EXPECT_LT(Selected(), all * 3 / 4);
    EXPECT_GT(Selected(), all / 4);
    for (const auto& [species, bits] : tool.GetSelection())
        for (u32 t = 0; t < (u32)bits.size(); ++t)
            if (bits[t])
            {
                // The same index t names the bit and the tree. With the brush at the origin, the
                // tree's x can be compared directly with the slope's start at 0.
                EXPECT_LE(Brush()->GetTrees(species)[t].m_Position.x, 0.f) << "a tree on the slope";
            }
    // The scale is 1 / p2, here 1 / 0.25 = 4.
    EXPECT_FLOAT_EQ(4.f, picker.m_fScale);
    const struct
    {
        // With p1 = 0.4 the middle setting 0.5 asks for p1 itself. Above it the threshold falls
        // evenly to 0 at 1, passing 0.2 at 0.75. Below it the threshold climbs towards 1 but
        // covers only 80 percent of the way: 0.4 + 0.8 * 0.6 = 0.88 at 0, and 0.64 at 0.25.
        f32 altitude, threshold;
    } rows[] = {{0.5f, 0.4f}, {1.f, 0.f}, {0.75f, 0.2f}, {0.25f, 0.64f}, {0.f, 0.88f}};
    for (const auto& row : rows)
    {
        tool.m_fAltitude = row.altitude;
        Move(0.f, 0.f);
        EXPECT_NEAR(row.threshold, picker.m_fThreshold, 1e-5f) << row.altitude;
    }
    // A p2 of 0 has no usable 1 / p2, so the test is skipped and the full count returns even with
    // the landscape still on.
    picker.m_fP2 = 0.f;
    Move(0.f, 0.f);
    EXPECT_EQ(all, Selected());
}

// The brush needs its forest position: without one the tool says so and refuses.
TEST_F(ForestPlacement, ABrushWithoutForestPositionIsRefused)
{
    vplPlacementState other;
    ASSERT_TRUE(other.PrepareFromPrototype(world.m_oEntities.GetPrototype("earth_view.class")));
    EXPECT_FALSE(tool.Open(&other));
    EXPECT_EQ(nullptr, tool.GetForest());
    EXPECT_TRUE(world.m_oLog.Has(oxLogType_ERROR_BUILD,
                                 "[vplPlacementForest] : Missing component SLVCOFORESTPOSITION on entity"));
    vplPlacementRay ray;
    // After the refusal the tool has no forest, and moving the cursor must cope with that and not
    // pick one up.
    tool.UpdateCursor(&other, ray);
    EXPECT_EQ(nullptr, tool.GetForest());
    // The fixture's destructor resets only its own state, so this one lets go of its entity here.
    other.Reset();
}

TEST_F(ForestPlacement, TheManagerMakesTheForestTool)
{
    vplPlacementManager manager(nullptr);
    ASSERT_TRUE(manager.Init());
    // The cast gives null both for a missing placement and for one of another type, so a single
    // check covers both.
    EXPECT_NE(nullptr, dynamic_cast<vplPlacementForest*>(manager.GetPlacement(vplEPlacementType_FOREST)));
    manager.Exit();
}
} // namespace
