#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestSupport/tfRecordingLog.h"
#include "ctTagManager.h"
#include "stJunctionTestKit.h"
#include "stNetworkRebuildDriver.h"

namespace
{
// Three roads in a row along x: a feeder into the first junction, the road
// under test between the two junctions, and a road leaving the second one.
class NetworkGeometryRebuild : public stJunctionTestKit
{
protected:
    void SetUp() override
    {
        stJunctionTestKit::SetUp();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        m_pTransport = std::make_unique<stTransportManager>(nullptr);
    }
    void TearDown() override
    {
        m_pTransport.reset();
        m_pTags.reset();
        stJunctionTestKit::TearDown();
    }

    // The road between the junctions, rebuilt once everything is plugged.
    stCoTransportLine& BuildRow(f32 length, f32 beginZ = 0.0f, f32 endZ = 0.0f)
    {
        m_pFirst = &MakeJunction(P3f(0, 0, beginZ));
        m_pSecond = &MakeJunction(P3f(length, 0, endZ));
        stCoTransportLine& feeder = MakeLineInto(*m_pFirst, P3f(-100, 0, beginZ));
        stCoTransportLine& road = MakeLineOutOf(*m_pFirst, P3f(length, 0, endZ));
        PlugLineInto(road, E_END, *m_pSecond);
        stCoTransportLine& leaver = MakeLineOutOf(*m_pSecond, P3f(length + 100, 0, endZ));
        stNetworkRebuildDriver driver;
        driver.m_vpLines = {&feeder, &road, &leaver};
        driver.m_vpJunctions = {m_pFirst, m_pSecond};
        driver.m_pManager = m_pTransport.get();
        driver.Run();
        return road;
    }
    // Distance along the cut array to the start of section index.
    static f32 StartOf(const stCoTransportLine& line, s32 index)
    {
        f32 sum = 0.0f;
        for (s32 i = 0; i < index; ++i)
            sum += line.GetSection((u32)i)->GetLength();
        return sum;
    }
    static f32 BorderToBorder(const stCoTransportLine& line)
    {
        const s32 begin = line.FindSectionIndex(stETransportSectionType_BEGINBORDER, false);
        const s32 end = line.FindSectionIndex(stETransportSectionType_ENDBORDER, false);
        EXPECT_GE(begin, 0);
        EXPECT_GT(end, begin);
        return StartOf(line, end) - StartOf(line, begin);
    }
    static f32 HeightOf(const stCoTransportJunction& junction)
    {
        P3f centre;
        junction.GetCenter(centre);
        return centre.z;
    }

    tfRecordingLog m_oLog;
    std::unique_ptr<ctTagManager> m_pTags;
    std::unique_ptr<stTransportManager> m_pTransport;
    stCoTransportJunction* m_pFirst = nullptr;
    stCoTransportJunction* m_pSecond = nullptr;
};
} // namespace

TEST_F(NetworkGeometryRebuild, BorderToBorderLengthGivesTheTiles)
{
    // What the two junctions take of a road does not depend on its length. The
    // lengths keep clear of the rounding point between one and two tiles.
    const f32 taken = 200.0f - BorderToBorder(BuildRow(200.0f));
    ASSERT_GT(taken, 0.0f);
    struct Case
    {
        f32 tiles; // border-to-border length in tile lengths (40)
        bool middle;
    };
    const Case cases[] = {{1.51f, true}, {1.4f, false}, {2.6f, false}};
    for (const Case& c : cases)
    {
        stCoTransportLine& road = BuildRow(c.tiles * 40.0f + taken);
        ASSERT_FALSE(road.IsTooShort()) << c.tiles;
        ASSERT_NEAR(c.tiles * 40.0f, BorderToBorder(road), 1e-3f) << c.tiles;
        const s32 middle = road.FindSectionIndex(stETransportSectionType_RUNMIDDLE, false);
        EXPECT_EQ(c.middle, middle >= 0) << c.tiles;
        if (middle < 0)
            continue;
        const s32 border = road.FindSectionIndex(stETransportSectionType_BEGINBORDER, false);
        EXPECT_NEAR(c.tiles * 20.0f, StartOf(road, middle) - StartOf(road, border), 1e-3f);
        // The second tile starts there.
        EXPECT_EQ(0.0f, road.GetSection((u32)middle)->GetLayoutStart());
        EXPECT_EQ(1.0f, road.GetSection((u32)middle - 1)->GetLayoutEnd());
    }
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(NetworkGeometryRebuild, ShortRoadLevelsBothJunctions)
{
    // Find how far back each junction cuts a long road, then make the free
    // length between the two cuts nearly nothing.
    stCoTransportLine& probe = BuildRow(200.0f);
    const f32 free = StartOf(probe, probe.FindSectionIndex(stETransportSectionType_ENDCUT, false)) -
                     StartOf(probe, probe.FindSectionIndex(stETransportSectionType_BEGINCUT, false));
    const f32 cutBack = (200.0f - free) * 0.5f;
    stCoTransportLine& road = BuildRow(2.0f * cutBack + 0.01f, 0.0f, 4.0f);
    ASSERT_TRUE(road.IsTooShort());
    ASSERT_EQ(road.GetSectionCount(true), road.GetSectionCount(false));
    for (u32 i = 0; i < road.GetSectionCount(true); ++i)
        EXPECT_EQ(road.GetSection(i, true)->GetStart(), road.GetSection(i)->GetStart()) << i;
    // Both junctions take the mean of their heights.
    EXPECT_NEAR(2.0f, HeightOf(*m_pFirst), 1e-4f);
    EXPECT_NEAR(2.0f, HeightOf(*m_pSecond), 1e-4f);
    // A layout point on the road lies across the begin junction's limit.
    const stJunctionLimit* limit = m_pFirst->GetLimitFor(road.GetPlug(0));
    ASSERT_NE(nullptr, limit);
    stEntryPosition p;
    ASSERT_TRUE(road.ComputeEntryPosition(p, P3f(0, 0, 0), 0, 0));
    const P2f middle = (limit->m_vLeftKerbCorner + limit->m_vRightKerbCorner) * 0.5f;
    EXPECT_NEAR(middle.x, p.m_vPoint.x, 1e-3f);
    EXPECT_NEAR(middle.y, p.m_vPoint.y, 1e-3f);
}

TEST_F(NetworkGeometryRebuild, NeighbouringCutsKeepBothJunctionsInReach)
{
    GetDefaultRoad()->m_fMaxSlope = 0.01f;
    stCoTransportLine& road = BuildRow(200.0f, 0.0f, 10.0f);
    ASSERT_FALSE(road.IsTooShort());
    const stJunctionLimit* begin = m_pFirst->GetLimitFor(road.GetPlug(0));
    const stJunctionLimit* end = m_pSecond->GetLimitFor(road.GetPlug(1));
    ASSERT_TRUE(begin && end);
    const f32 reach = (end->m_vCutPoint - begin->m_vCutPoint).Length() * 0.5f * (0.01f * 0.5f);
    // Each junction was outside [5 - reach, 5 + reach] and goes to the nearer end.
    EXPECT_NEAR(5.0f - reach, HeightOf(*m_pFirst), 1e-4f);
    EXPECT_NEAR(5.0f + reach, HeightOf(*m_pSecond), 1e-4f);
    // The cut sections stand on their junctions.
    const s32 cut = road.FindSectionIndex(stETransportSectionType_BEGINCUT, false);
    ASSERT_GE(cut, 0);
    EXPECT_NEAR(HeightOf(*m_pFirst), road.GetSection((u32)cut)->GetStart().z, 1e-3f);
    EXPECT_TRUE(m_pTransport->GetRebuildList().empty());
}
