/*
 * Tests the parts that surface operations share: the geometry of a planar part, the parameter
 * section read from XML, the link to a layout definition and the defaults of an operation. A
 * section's Create picks a parameter record by type name and keeps area info only for usable
 * limits. LinkTo gathers the carpet entries of a definition into a link object and chooses one
 * main entry among them. A failed LinkTo and Destroy both drop that link.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntryCarpetPattern.h"
#include "ssfPlanarPart.h"
#include "ssfPsSurfaceOperation.h"
#include "ssfSOPatternFill.h"
#include "ssfSurfaceOperationTestKit.h"
#include "ssfSurfaceTestShapes.h"

namespace
{
class SurfaceOperationBase : public ssfOperationTest
{
protected:
    // A carpet entry of that tessellation type added to the definition.
    sltLayoutEntry* Carpet(sltLayoutDefinition& definition, sltETesselationType type)
    {
        // The raw pointer is handed to the definition and is never deleted here. Tests use the
        // returned pointer just to compare identities with what the link collected.
        auto* entry = new sltLayoutEntryCarpetPattern();
        entry->SetTesselationType(type);
        definition.AddEntry(entry);
        return entry;
    }
    sltLayoutEntry* Dummy(sltLayoutDefinition& definition)
    {
        auto* entry = new sltLayoutEntryDummy();
        definition.AddEntry(entry);
        return entry;
    }
};

// A pattern fill as the operation under test of the base behaviour.
class BoLinkedOperation : public ssfSOPatternFill
{};
} // namespace

TEST_F(SurfaceOperationBase, PlanarPartOfTwoVerticesHoldsNothing)
{
    ssfPlanarPart part;
    // Two vertices build successfully but enclose nothing. The normal stays straight up, and the
    // centroid is the midpoint: x = (0 + 4) / 2 = 2 and z = (3 + 5) / 2 = 4.
    ASSERT_TRUE(part.Build({P3f(0, 0, 3), P3f(4, 0, 5)}));
    EXPECT_FLOAT_EQ(1.0f, part.GetNormal().z);
    EXPECT_FLOAT_EQ(0.0f, part.GetNormal().x);
    EXPECT_FLOAT_EQ(0.0f, part.ComputeArea());
    EXPECT_FLOAT_EQ(2.0f, part.GetCentroid().x);
    EXPECT_FLOAT_EQ(4.0f, part.GetCentroid().z);
    P3f position;
    P3f normal(0, 0, 1);
    EXPECT_FALSE(part.GetHeight(position, P2f(2, 0), normal));
    EXPECT_FALSE(part.GetOutline().Contains(P2f(1, 0)));
}

TEST_F(SurfaceOperationBase, PlanarPartHeightsOnASlope)
{
    ssfPlanarPart part;
    ASSERT_TRUE(part.Build({P3f(0, 0, 0), P3f(0, 10, 10), P3f(10, 10, 10), P3f(10, 0, 0)}));
    struct Case
    {
        P2f point;
        f32 height;
        bool inside;
    };
    // Heights are measured from the centroid (5, 5, 5), so an error in the slope grows with the
    // distance from y = 5. At y = 8 the height is about 7.985 rather than 8. Points outside return
    // false but still receive the extended plane's height.
    const Case cases[] = {
        {P2f(5, 5), 5.0f, true},
        {P2f(15, 5), 5.0f, false},
        // The sum's (0, 0, 1) start tilts the plane: the slope is 200 / 201.
        {P2f(5, 8), 5.0f + 3.0f * 200.0f / 201.0f, true},
        {P2f(2, -4), 5.0f - 9.0f * 200.0f / 201.0f, false},
    };
    for (const Case& c : cases)
    {
        P3f position;
        P3f normal(0, 0, 1);
        EXPECT_EQ(c.inside, part.GetHeight(position, c.point, normal)) << c.point.x << " " << c.point.y;
        EXPECT_NEAR(c.height, position.z, 1e-4f) << c.point.x << " " << c.point.y;
        EXPECT_FLOAT_EQ(c.point.x, position.x);
    }
    // The area is that of the outline seen from above, 10 * 10 = 100; the sloped face itself would
    // measure about 141.4.
    EXPECT_FLOAT_EQ(100.0f, part.ComputeArea());
    EXPECT_GT(part.GetNormal().z, 0.0f);
}

TEST_F(SurfaceOperationBase, VerticalPlanarPartGivesTheCentroidHeight)
{
    // The (0, 0, 1) start of the sum keeps a sliver of z that a large wall
    // normalises below 1e-6: the division must not meet it.
    ssfPlanarPart upright;
    // The wall's doubled area is 2e12, so a start of 1 in z normalises to about 5e-13. A smaller
    // wall would keep more z and might not reach the case under test. The centroid height expected
    // instead is 500000.
    ASSERT_TRUE(upright.Build({P3f(0, 0, 0), P3f(0, 0, 1e6f), P3f(1e6f, 0, 1e6f), P3f(1e6f, 0, 0)}));
    P3f position;
    P3f normal(0, 0, 1);
    EXPECT_FALSE(upright.GetHeight(position, P2f(5, 0), normal));
    EXPECT_FLOAT_EQ(upright.GetCentroid().z, position.z);
    EXPECT_TRUE(std::isfinite(position.z));
}

TEST_F(SurfaceOperationBase, AreaInfoOnlyWithUsableLimits)
{
    struct Case
    {
        const char* text;
        bool record;
    };
    // Limits too close together are no failure: Create still returns true and just leaves out the
    // area info, as it does when the key is absent.
    const Case cases[] = {
        {"<SurfaceOperation><AreaLimits>100 100.0005</AreaLimits></SurfaceOperation>", false},
        {"<SurfaceOperation><AreaLimits>100 500</AreaLimits></SurfaceOperation>", true},
        {"<SurfaceOperation></SurfaceOperation>", false},
    };
    for (const Case& c : cases)
    {
        ssfPsSurfaceOperation section;
        EXPECT_TRUE(section.Create(nullptr, Parse(c.text))) << c.text;
        EXPECT_EQ(c.record, section.GetAreaInfo() != nullptr) << c.text;
    }
}

TEST_F(SurfaceOperationBase, SectionRecordFromTheType)
{
    struct Case
    {
        const char* label;
        const char* text;
        bool ok;
        s32 type; // -1: no record
    };
    const Case cases[] = {
        {"no type: no record", "<SurfaceOperation><RandomizeLayout>1</RandomizeLayout></SurfaceOperation>", true, -1},
        {"pattern fill", "<SurfaceOperation><Type>PATTERNFILL</Type></SurfaceOperation>", true, 1},
        {"the node is the section's parent",
         "<Root><SurfaceOperation><Type>EXPANDSOURCE</Type></SurfaceOperation></Root>", true, 3},
        {"an unknown type name keeps no record", "<SurfaceOperation><Type>CARPET</Type></SurfaceOperation>", true, -1},
        {"a brush without outline fails",
         "<SurfaceOperation><Type>BRUSH</Type><AreaLimits>1 2</AreaLimits></SurfaceOperation>", false, 4},
    };
    for (const Case& c : cases)
    {
        m_oLog.Clear();
        ssfPsSurfaceOperation section;
        EXPECT_EQ(c.ok, section.Create(nullptr, Parse(c.text))) << c.label;
        // The record is checked even when Create fails. The brush row expects false and one logged
        // error, yet its record of type 4 is still there, so a non-null GetInfo does not prove a
        // successful Create.
        EXPECT_EQ(c.type, section.GetInfo() ? (s32)section.GetInfo()->GetType() : -1) << c.label;
        EXPECT_EQ(c.ok ? 0u : 1u, Errors()) << c.label;
        EXPECT_TRUE(section.Destroy());
        EXPECT_EQ(nullptr, section.GetInfo());
    }
}

TEST_F(SurfaceOperationBase, LinkCollectsTheCarpetEntries)
{
    sltLayoutDefinition definition;
    sltLayoutEntry* plain = Carpet(definition, sltETesselationType_NONEWPOINTS);
    sltLayoutEntry* terrain = Carpet(definition, sltETesselationType_TERRAIN);
    sltLayoutEntry* fundament = Carpet(definition, sltETesselationType_FUNDAMENT);
    Dummy(definition);
    BoLinkedOperation operation;
    ASSERT_TRUE(operation.LinkTo(&definition));
    ssfSurfaceOperationLink* link = operation.GetLink();
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(&definition, link->m_pTarget);
    EXPECT_EQ(plain, link->m_pMainEntry);
    // The list does not follow the order of adding: the terrain entry comes first although the
    // plain one was added before it. The dummy entry is left out. The main entry is therefore not
    // simply the first of the list.
    EXPECT_EQ((std::vector<sltLayoutEntry*>{terrain, plain, fundament}),
              std::vector<sltLayoutEntry*>(link->m_vpEntries.begin(), link->m_vpEntries.end()));

    // Without an entry of no new points the first carpet entry is the main one;
    // a later one of no new points takes its place.
    sltLayoutDefinition later;
    sltLayoutEntry* first = Carpet(later, sltETesselationType_TERRAIN_EDGES_MS12);
    sltLayoutEntry* laterPlain = Carpet(later, sltETesselationType_NONEWPOINTS);
    ASSERT_TRUE(operation.LinkTo(&later));
    // Linking again refills the same link object, so the pointer taken earlier now shows the
    // entries of the second definition.
    EXPECT_EQ(link, operation.GetLink());
    EXPECT_EQ(laterPlain, link->m_pMainEntry);
    EXPECT_EQ((std::vector<sltLayoutEntry*>{laterPlain, first}),
              std::vector<sltLayoutEntry*>(link->m_vpEntries.begin(), link->m_vpEntries.end()));
    sltLayoutDefinition terrainOnly;
    sltLayoutEntry* only = Carpet(terrainOnly, sltETesselationType_TERRAIN);
    Carpet(terrainOnly, sltETesselationType_FUNDAMENT);
    ASSERT_TRUE(operation.LinkTo(&terrainOnly));
    EXPECT_EQ(only, operation.GetLink()->m_pMainEntry);

    // No carpet entry: false and the link is gone.
    sltLayoutDefinition bare;
    Dummy(bare);
    EXPECT_FALSE(operation.LinkTo(&bare));
    EXPECT_EQ(nullptr, operation.GetLink());
    EXPECT_FALSE(operation.LinkTo(nullptr));
    EXPECT_EQ(nullptr, operation.GetLink());

    // Link once more, because the failed calls above left nothing for Destroy to drop.
    ASSERT_TRUE(operation.LinkTo(&definition));
    EXPECT_TRUE(operation.Destroy());
    EXPECT_EQ(nullptr, operation.GetLink());
}

TEST_F(SurfaceOperationBase, ReferencePointIsTheFirstPartsCentroid)
{
    SfSurfaceDouble<ssfSurfaceOperation, ssfESurfaceType_SO_BRUSH> operation;
    P3f out(7, 7, 7);
    operation.GetReferencePoint(out);
    // Without parts the output is left untouched, so a caller has to preset it. With the 4 by 2
    // rectangle at height 1 it becomes the centroid (2, 1, 1).
    EXPECT_FLOAT_EQ(7.0f, out.x);
    ssfPlanarPart part;
    part.Build(SfRect(0, 0, 4, 2, 1));
    operation.m_vpParts.push_back(&part);
    operation.GetReferencePoint(out);
    EXPECT_FLOAT_EQ(2.0f, out.x);
    EXPECT_FLOAT_EQ(1.0f, out.y);
    EXPECT_FLOAT_EQ(1.0f, out.z);
    EXPECT_EQ(-1, operation.GetIndex());
    EXPECT_FALSE(operation.GetFlag());
    EXPECT_EQ(nullptr, operation.GetInfo());
    EXPECT_FALSE(operation.CountsInArea());
}
