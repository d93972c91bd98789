// The road's landscape update: one shape update per section with a surface
// piece, a section prototype's own terraform widths, an empty update still
// handed on, and the ground under a straight road over a hill after Apply.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "cbPools.h"
#include "ceEntityPrototype.h"
#include "oxMem.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "vplLandscapeRoadUpdate.h"
#include "vplLandscapeWorld.h"
#include "vplPSPlacement.h"
#include "vplPlacementWorld.h"

namespace
{
// A line along x from x0 in sections of the given length at height z, its
// cut and full arrays alike.
void RoadUpdateTestSections(stCoTransportLine& line, f32 x0, f32 length, u32 count, f32 z)
{
    oxVector<stTransportSection>& cut = line.EditSections(false);
    cut.clear();
    for (u32 i = 0; i < count; ++i)
    {
        stTransportSection section;
        section.SetStart(P3f(x0 + (f32)i * length, 0.f, z));
        section.SetDirection(P2f(1.f, 0.f));
        section.SetBorder(P2f(0.f, 1.f));
        section.SetBorderScale(1.f);
        section.SetType(stETransportSectionType_NONE);
        section.SetLength(length);
        cut.push_back(section);
    }
    line.EditSections(true) = cut;
    line.GetPlug(0)->SetPosition(P3f(x0, 0.f, z));
    line.GetPlug(1)->SetPosition(P3f(x0 + (f32)count * length, 0.f, z));
}

vplTerraformingParams RoadUpdateTestParams(f32 level, f32 cut)
{
    vplTerraformingParams params;
    params.m_bEnabled = true;
    params.m_fDigDepth = 0.f;
    params.m_fLevelWidth = level;
    params.m_fCutWidth = cut;
    return params;
}
} // namespace

TEST(LandscapeRoadUpdate, ALineWithoutSurfacePiecesGivesAnEmptyUpdateStillHandedOn)
{
    vplLandscapeWorld world(64);
    stCoTransportLine line;
    ASSERT_TRUE(line.OnCreate(nullptr, nullptr));
    auto* update = OX_NEW(E_POOL_VIEW) vplLandscapeRoadUpdate(RoadUpdateTestParams(4.f, 2.f));
    EXPECT_TRUE(update->Build(line));
    EXPECT_TRUE(update->GetChildren().empty());
    // Handed on, the terraforming manager owns it and lets go of an update that
    // covers no cell of the landscape.
    world.Manager().AddUpdate(update);
    EXPECT_TRUE(world.Manager().GetUpdates().empty());
}

TEST(LandscapeRoadUpdate, ABridgeSectionWithItsOwnPlacementUsesItsWidths)
{
    vplPlacementWorld entities;
    vplLandscapeWorld world(256);
    ceEntityPrototype* bridge = entities.m_oEntities.GetPrototype("road_bridge.class");
    ASSERT_NE(nullptr, bridge);
    ASSERT_NE(nullptr, bridge->GetSection(sbEPrototypeSection_PLACEMENT, false));
    ceEntityPrototype* plain = entities.m_oEntities.GetPrototype("plain.class");
    ASSERT_NE(nullptr, plain);
    stCoTransportLine line;
    ASSERT_TRUE(line.OnCreate(nullptr, nullptr));
    RoadUpdateTestSections(line, -60.f, 40.f, 3, 0.f);
    scnTransportFoundationRef own;
    own.m_pPrototype = bridge;
    line.EditSections(false)[1].SetFoundation(own);
    // A section prototype without PLACEMENT section takes the road's widths.
    scnTransportFoundationRef bare;
    bare.m_pPrototype = plain;
    line.EditSections(false)[2].SetFoundation(bare);
    vplLandscapeRoadUpdate update(RoadUpdateTestParams(6.f, 3.f));
    ASSERT_TRUE(update.Build(line));
    ASSERT_EQ(3u, update.GetChildren().size());
    const struct
    {
        const char* label;
        f32 level;
        f32 cut;
    } expected[] = {{"road", 6.f, 3.f}, {"bridge", 2.f, 1.f}, {"plain prototype", 6.f, 3.f}};
    for (u32 i = 0; i < 3; ++i)
    {
        const auto* child = dynamic_cast<const vplLandscapeRoadShapeUpdate*>(update.GetChildren()[i]);
        ASSERT_NE(nullptr, child) << expected[i].label;
        EXPECT_EQ(expected[i].level, child->GetParams().m_fLevelWidth) << expected[i].label;
        EXPECT_EQ(expected[i].cut, child->GetParams().m_fCutWidth) << expected[i].label;
        EXPECT_TRUE(child->GetParams().m_abFlags[0]) << expected[i].label;
        // The widened outline reaches half the width (10) plus both widths across.
        f32 rect[4];
        child->GetWidenedOutline().GetBoundingRect(rect, 0.f);
        EXPECT_NEAR(10.f + expected[i].level + expected[i].cut, rect[3], 0.5f) << expected[i].label;
    }
    // Neighbouring sections are linked.
    EXPECT_FALSE(update.GetChildren()[1]->GetLinks().empty());
    update.Clear();
}

TEST(LandscapeRoadUpdate, TheGroundUnderAStraightRoadOverAHillIsTheRoadsHeight)
{
    vplLandscapeWorld world(128);
    // A hill 2 m high across the road, from x = -10 to 10.
    lndHeightMap& landscape = world.Landscape();
    for (u32 j = 0; j < 128; ++j)
        for (u32 i = 0; i < 128; ++i)
        {
            const P2f at = landscape.GridToWorld(i, j);
            landscape.SetRawHeight((s32)i, (s32)j, std::fabs(at.x) < 10.f ? 2.f : 0.f);
        }
    const f32 road = 1.f;
    stCoTransportLine line;
    ASSERT_TRUE(line.OnCreate(nullptr, nullptr));
    RoadUpdateTestSections(line, -40.f, 20.f, 4, road);
    auto* update = OX_NEW(E_POOL_VIEW) vplLandscapeRoadUpdate(RoadUpdateTestParams(3.f, 6.f));
    ASSERT_TRUE(update->Build(line));
    ASSERT_EQ(4u, update->GetChildren().size());
    update->Compute();
    world.Manager().AddUpdate(update);
    world.Manager().Apply();
    u32 checked = 0;
    for (u32 j = 0; j < 128; ++j)
        for (u32 i = 0; i < 128; ++i)
        {
            const P2f at = landscape.GridToWorld(i, j);
            // Under the road: its 20 m width, away from the ends.
            if (std::fabs(at.y) <= 9.f && std::fabs(at.x) <= 35.f)
            {
                EXPECT_NEAR(road, landscape.GetHeight((s32)i, (s32)j), 1e-4f) << at.x << ", " << at.y;
                ++checked;
            }
        }
    EXPECT_GT(checked, 1000u);
    // Far from the road the hill stays.
    const P2s32 far = landscape.WorldToCell(0.f, 50.f);
    EXPECT_EQ(2.f, landscape.GetHeight(far.x, far.y));
}
