// The zone plot placement surface: its closed outline laid by the surface tool
// with the plot's snapping rule, its answer from the check and the surface
// position, the default prototype, its withdrawal and the block descriptor.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "TestSupport/tfGolden.h"
#include "ceEntityPrototype.h"
#include "ssfCoSurfacePosition.h"
#include "vplzLayoutsProbe.h"
#include "vplzSurfaceWorld.h"

namespace
{
// Builds zone plots whose outlines are laid by a scripted surface tool, on a pattern that carries
// a surface position. Zones made through the helper stay alive until the fixture ends, so rows of
// one test share the tool and the pools but not the zone. Rows therefore set the tool's answer or
// snapping afresh before they use it.
struct PlacementZone : vplzSurfaceWorld
{
    PlacementZone()
    {
        world.m_oWorld.AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        // The pattern lists its components by pool name, so the second name must match the pool
        // added above.
        plot = world.m_oWorld.AddPrototype(world.m_oWorld.AddPattern("PLOT", {"VPLBRICK", "SSFCOSURFACEPOSITION"}));
    }
    ~PlacementZone() override
    {
        for (vplzPlacementZone* zone : zones)
        {
            // Previews go back before the surface is destroyed and released. This runs while the
            // world, a member of the base, still exists.
            zone->Withdraw();
            zone->Destroy();
            vplzPlacementSurface* surface = zone;
            vplzReleasePlacementSurface(surface);
        }
    }
    vplzPlacementZone* Zone(ceEntityPrototype* prototype)
    {
        auto* zone = static_cast<vplzPlacementZone*>(vplzCreatePlacementSurface(ssfESurfaceType_PLACEMENTZONE));
        EXPECT_NE(nullptr, zone);
        zone->SetPrototype(prototype);
        zones.push_back(zone);
        return zone;
    }
    vplzScriptedTool& SurfaceTool() { return Tool(vplEPlacementType_SURFACE); }
    static oxVector<P3f> Square()
    {
        // Four corners without a repeat of the first; closing the ring is left to the code under
        // test.
        return {P3f(0.f, 0.f, 0.f), P3f(10.f, 0.f, 0.f), P3f(10.f, 10.f, 0.f), P3f(0.f, 10.f, 0.f)};
    }

    ceEntityPrototype* plot = nullptr;
    oxVector<vplzPlacementZone*> zones;
};

bool SameSnap(const ssfSurfaceSnapDesc& a, const ssfSurfaceSnapDesc& b)
{
    return a.m_bCurve == b.m_bCurve && a.m_bSnapDirection == b.m_bSnapDirection &&
           a.m_bSnapPosition == b.m_bSnapPosition && a.m_bSnapAltitude == b.m_bSnapAltitude;
}
} // namespace

TEST_F(PlacementZone, APlotSnapsByAltitudeAloneUnlessItIsAMultiLine)
{
    ssfSurfaceSnapDesc own;
    own.m_bCurve = true;
    own.m_bSnapDirection = true;
    own.m_bSnapPosition = true;
    // Altitude is off and the other three are on, the reverse of altitude alone, so a mix-up of
    // the two descriptors shows in each switch.
    own.m_bSnapAltitude = false;
    // Left as constructed: the block row relies on the default having only altitude on.
    ssfSurfaceSnapDesc altitudeOnly;
    const struct
    {
        const char* name;
        bool multiLines;
        ssfSurfaceSnapDesc during;
    } rows[] = {
        {"a multi-line keeps the tool's switches", true, own},
        {"a block snaps by altitude alone", false, altitudeOnly},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        SurfaceTool().SetSnapDesc(own);
        vplzPlacementZone* zone = Zone(plot);
        zone->m_Desc.SetMultiLines(row.multiLines);
        EXPECT_TRUE(zone->Create(Square()));
        // The snapping the tool had while it laid the outline.
        EXPECT_TRUE(SameSnap(row.during, SurfaceTool().m_LastSnap));
        // After the call the tool has its own switches back, so a block's rule does not leak into
        // later users of the shared tool.
        EXPECT_TRUE(SameSnap(own, SurfaceTool().GetSnapDesc()));
    }
}

TEST_F(PlacementZone, TheOutlineIsLaidClosedAndTheAnswerIsTheCheck)
{
    const oxVector<P3f> square = Square();
    oxVector<P3f> closed = square;
    // Five points for the square: the path ends at (0, 0), where it began.
    closed.push_back(square.front());
    const struct
    {
        const char* name;
        bool positioned;
        oxVector<P3f> outline;
        bool answer;
        // True only when the tool accepts and the prototype has a surface position; either one
        // missing makes the update fail.
        bool updated;
        oxVector<P3f> path;
    } rows[] = {
        {"valid with a surface position", true, square, true, true, closed},
        {"refused by the check", true, square, false, false, closed},
        {"no surface position", false, square, true, false, closed},
        {"empty outline", true, {}, true, true, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        vplzPlacementZone* zone = Zone(row.positioned ? plot : preview);
        SurfaceTool().m_bAnswer = row.answer;
        SurfaceTool().m_sCalls.clear();
        EXPECT_EQ(row.updated, zone->UpdatePlot(row.outline, {}));
        // The same calls in every row: neither a refusal nor an empty outline cuts the sequence
        // short.
        EXPECT_EQ("OPU", SurfaceTool().m_sCalls);
        // Fatal, because the loop below indexes the tool's path by the expected size.
        ASSERT_EQ(row.path.size(), SurfaceTool().m_vLastPath.size());
        for (size_t i = 0; i < row.path.size(); ++i)
        {
            EXPECT_EQ(row.path[i].x, SurfaceTool().m_vLastPath[i].x);
            EXPECT_EQ(row.path[i].y, SurfaceTool().m_vLastPath[i].y);
        }
        // A failed update leaves no surface position to ask for, even in the refused row, whose
        // prototype does have the component.
        EXPECT_EQ(row.updated, zone->GetSurfacePosition() != nullptr);
        EXPECT_TRUE(zone->GetState().IsComplete());
        // Without a nested zone the plot answers empty shapes and passes the ground check.
        EXPECT_TRUE(zone->GetParts().empty());
        EXPECT_TRUE(zone->GetVertices().empty());
    }
}

TEST_F(PlacementZone, EveryUpdateTakesOnePreviewAndWithdrawGivesItBack)
{
    vplzPlacementZone* zone = Zone(plot);
    for (int pass = 0; pass < 3; ++pass)
    {
        ASSERT_TRUE(zone->Create(Square()));
        // Still one after three creations: each new preview replaces the earlier one instead of
        // adding to it.
        EXPECT_EQ(1u, InUse(plot)) << "pass " << pass;
    }
    // Both are moved off their cleared values, so the checks after the withdrawal show that it
    // also resets the descriptor.
    zone->m_Desc.SetCheckWater(true);
    zone->m_Desc.SetLineHelper(std::make_shared<int>(3));
    EXPECT_TRUE(zone->Withdraw());
    EXPECT_EQ(0u, InUse(plot));
    EXPECT_FALSE(zone->m_Desc.IsCheckWater());
    EXPECT_EQ(nullptr, zone->m_Desc.GetLineHelper());
}

TEST_F(PlacementZone, WithoutAPrototypeThePlotTakesTheDebugOneOrFails)
{
    // The test's design files hold no debug plot prototype.
    vplzPlacementZone* zone = Zone(nullptr);
    SurfaceTool().m_sCalls.clear();
    EXPECT_FALSE(zone->Create(Square()));
    // The failure comes before the tool is touched, so no path or check is left half done.
    EXPECT_EQ("", SurfaceTool().m_sCalls);
    EXPECT_EQ(nullptr, zone->GetState().GetEntity());
}

TEST_F(PlacementZone, WithoutAPrototypeThePlotTakesTheShippedDebugPlot)
{
    // The shipped tree's design files, with a building-map zone that has a surface position.
    world.m_oEntities.SetDataRoot(tfGoldenPath("ViewPlacementZoning", "../../../../../../..").c_str());
    world.m_oEntities.AddEntityPattern(
        world.m_oWorld.AddPattern("BUILDINGMAPZONE", {"VPLBRICK", "SSFCOSURFACEPOSITION"}));
    vplzPlacementZone* zone = Zone(nullptr);
    EXPECT_TRUE(zone->Create(Square()));
    // The zone was given null, so a prototype here is one it found and kept by itself.
    ASSERT_NE(nullptr, zone->GetPrototype());
    ASSERT_NE(nullptr, zone->GetPrototype()->GetPattern());
    EXPECT_STREQ("BUILDINGMAPZONE", zone->GetPrototype()->GetPattern()->GetName().c_str());
    EXPECT_NE(nullptr, zone->GetSurfacePosition());
}

TEST_F(PlacementZone, TheDescriptorCopiesShareTheLineHelperAndClearResetsAll)
{
    vplzZoneSurfaceDesc desc;
    // Only the address matters; the descriptor never reads the integer in this test.
    int source = 0;
    desc.SetOutlineSource(&source);
    desc.SetHasOutlineSource(true);
    desc.SetMultiLines(true);
    desc.SetCheckWater(true);
    desc.SetLineHelper(std::make_shared<int>(7));
    vplzZoneSurfaceDesc copy = desc;
    EXPECT_EQ(&source, copy.GetOutlineSource());
    EXPECT_TRUE(copy.HasOutlineSource() && copy.IsMultiLines() && copy.IsCheckWater());
    EXPECT_EQ(desc.GetLineHelper(), copy.GetLineHelper());
    // Three owners: the original, the copy and the temporary pointer that the getter returns. Once
    // the copy is cleared, the same expression counts two.
    EXPECT_EQ(3, desc.GetLineHelper().use_count());
    copy.Clear();
    EXPECT_EQ(nullptr, copy.GetOutlineSource());
    EXPECT_FALSE(copy.HasOutlineSource() || copy.IsMultiLines() || copy.IsCheckWater());
    EXPECT_EQ(nullptr, copy.GetLineHelper());
    EXPECT_EQ(2, desc.GetLineHelper().use_count());
}

TEST_F(PlacementZone, ThePlotsLayoutsMergeTheSurfacesTagsWhateverTheCheckSays)
{
    world.m_oWorld.AddPool<vplzLayoutsProbe>(vplzLayoutsProbe::s_szPool, sltCoLayouts::E_COMPONENT_TYPE);
    ceEntityPrototype* furnished = world.m_oWorld.AddPrototype(
        world.m_oWorld.AddPattern("FURNISHEDPLOT", {"VPLBRICK", "SSFCOSURFACEPOSITION", vplzLayoutsProbe::s_szPool}));
    ctTag* tag = world.m_oTags.GetTag("Park");
    ASSERT_NE(nullptr, tag);
    for (const bool answer : {true, false})
    {
        SCOPED_TRACE(answer ? "valid" : "refused by the check");
        vplzPlacementZone* zone = Zone(furnished);
        // Tags are given before the update, since the merge into the preview's layouts takes place
        // during it.
        zone->SetTags({tag});
        SurfaceTool().m_bAnswer = answer;
        EXPECT_EQ(answer, zone->UpdatePlot(Square(), {}));
        auto* layouts =
            dynamic_cast<vplzLayoutsProbe*>(zone->GetState().GetEntity()->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, layouts);
        // One merge even when the check refuses, and the tag is then held once, not twice.
        EXPECT_EQ(1u, layouts->m_uMerges);
        const auto& held = layouts->GetTags(false).GetTags();
        EXPECT_EQ(1, std::count(held.begin(), held.end(), tag));
        zone->Withdraw();
        // Components are pooled, so the next row may meet this one again; the counter and tags are
        // reset to keep its counts at one.
        layouts->m_uMerges = 0;
        layouts->SetTags(ctTagContainer(), false, false);
    }
}
