/*
 * Drives the expansion front with small hand-computed layouts and checks the segments it leaves
 * behind. Seeds lie on the x axis and regions are squares around the origin, so expected
 * coordinates can be read off directly. Propagate works on one segment by index and changes the
 * list that GetFront exposes, which is why the tests fill that list, call it, then inspect
 * positions and marks. The coverage check, ray cast and sample order are tested as static
 * functions without a front.
 */
#include "cbPools.h"
#include "oxMem.h"
#include "ssfExpansionFront.h"
#include "ssfExpansionTestKit.h"
#include "ssfSOInfo.h"
#include "ssfVertexBuffer.h"

namespace
{
class ExpansionFront : public ExpansionTest
{
protected:
    ssfExpandSegment Seed(f32 x0, f32 x1)
    {
        ssfExpandSegment seed;
        seed.m_Start = P3f(x0, 0, 0);
        seed.m_End = P3f(x1, 0, 0);
        return seed;
    }
    // Takes half the side: Region(20) is 40 by 40 and reaches from -20 to 20 on both axes.
    static ssfOrientedRect Region(f32 half)
    {
        ssfOrientedRect region;
        region.SetFromCentreAndAxis(P2f(0, 0), P2f(1, 0), 2.0f * half, 2.0f * half, 0.0f);
        return region;
    }
};
} // namespace

TEST_F(ExpansionFront, AShortSeedGivesNothing)
{
    ssfExpansionFront front(m_pSurfaces.get());
    ssfExpandResult result;
    // The seed is 0.3 long, under the limit of 0.5. It stays in the front with mark 2 and yields
    // no buffer.
    front.Expand(Region(100), {Seed(0, 0.3f)}, {}, {}, result);
    EXPECT_TRUE(result.m_vVertexBuffers.empty());
    EXPECT_EQ(0.0f, result.m_fTotalLength);
    ASSERT_EQ(1u, front.GetFront().size());
    EXPECT_EQ(2u, front.GetFront()[0].m_uMark);
}

TEST_F(ExpansionFront, AFrontPointInAnObstacleSplitsTheSeedAtItsMiddle)
{
    ssfExpansionFront front(m_pSurfaces.get());
    front.SetRegionRect(Region(100));
    // The lower side lies at y = 0.1, nearer than the front distance of 0.2, so a point put that
    // far in front of the seed falls inside the wall. The seed from 0 to 4 is then cut at x = 2.
    ExOutlineShape wall({P3f(-5, 0.1f, 0), P3f(-5, 20, 0), P3f(20, 20, 0), P3f(20, 0.1f, 0)});
    front.SetObstacles({&wall});
    front.GetFront() = {Seed(0, 4)};
    ASSERT_TRUE(front.Propagate(0, true));
    ASSERT_EQ(2u, front.GetFront().size());
    EXPECT_EQ(2.0f, front.GetFront()[0].m_End.x);
    EXPECT_EQ(2.0f, front.GetFront()[1].m_Start.x);
    EXPECT_EQ(&wall, front.GetFront()[0].m_pShape);
    EXPECT_EQ(3u, front.GetFront()[0].m_uIndex); // the side along y = 0.1
}

TEST_F(ExpansionFront, NothingInFrontGivesTheStripsFarSidesOnce)
{
    struct Row
    {
        f32 m_fRegion;
        size_t m_uSides;
    };
    // The clip distance is 100. Region 200 leaves room for the whole strip, while region 20 ends
    // it at y = 20 and one side fewer joins the front.
    for (const Row& row : {Row{200, 3}, Row{20, 2}})
    {
        ssfExpansionFront front(m_pSurfaces.get());
        front.SetRegionRect(Region(row.m_fRegion));
        front.GetFront() = {Seed(0, 4)};
        ASSERT_TRUE(front.Propagate(0, true)) << row.m_fRegion;
        // The seed keeps index 0 with mark 0, and the new sides are appended after it with mark 1.
        ASSERT_EQ(1 + row.m_uSides, front.GetFront().size()) << row.m_fRegion;
        EXPECT_EQ(0u, front.GetFront()[0].m_uMark);
        for (size_t i = 1; i < front.GetFront().size(); ++i)
        {
            EXPECT_EQ(1u, front.GetFront()[i].m_uMark);
            EXPECT_LE(front.GetFront()[i].m_Start.y, row.m_fRegion + 1e-3f);
            EXPECT_LE(front.GetFront()[i].m_End.y, row.m_fRegion + 1e-3f);
        }
        // The far sides themselves are not extended again.
        const size_t count = front.GetFront().size();
        EXPECT_FALSE(front.Propagate(1, false)) << row.m_fRegion;
        EXPECT_EQ(count, front.GetFront().size());
    }
}

TEST_F(ExpansionFront, CoverageBelowTheMinimumIsRefused)
{
    ssfVertexBuffer buffer;
    ASSERT_TRUE(buffer.Create({P3f(0, 0, 0), P3f(0, 4, 0), P3f(4, 4, 0), P3f(4, 0, 0)}));
    ssfVertexBuffer empty;
    ssfSOInfoExpand info;
    *info.GetCreationCoverageMin() = 0.5f;
    ssfExpandResult withInfo;
    withInfo.m_pInfo = &info;
    ssfExpandResult without;
    EXPECT_FALSE(ssfExpansionFront::CheckCoverage(buffer, withInfo, 0.0f));
    // Coverage equal to the minimum of 0.5 passes, so the bound is inclusive. Without an info even
    // 0 is accepted, but an empty buffer is refused even at full coverage.
    EXPECT_TRUE(ssfExpansionFront::CheckCoverage(buffer, withInfo, 0.5f));
    EXPECT_TRUE(ssfExpansionFront::CheckCoverage(buffer, without, 0.0f));
    EXPECT_FALSE(ssfExpansionFront::CheckCoverage(empty, without, 1.0f));
}

TEST_F(ExpansionFront, SampleOrderAndRayCastAnswers)
{
    ssfExpandSegment wall;
    wall.m_Start = P3f(-5, 5, 0);
    wall.m_End = P3f(5, 5, 0);
    const oxVector<ssfExpandSegment> walls = {wall};
    struct Row
    {
        P3f m_Target;
        oxVector<ssfExpandSegment> m_vSegments;
        u32 m_uAnswer;
    };
    const Row rows[] = {
        {P3f(0, 10, 0), walls, 1}, // the wall lies before the target
        {P3f(0, 3, 0), walls, 0},  // the nearest hit is beyond it
        {P3f(0, 10, 0), {}, 2},    // nothing to hit
    };
    for (const Row& row : rows)
    {
        ssfFrontSample hit;
        EXPECT_EQ(row.m_uAnswer, ssfExpansion::CastRay(P3f(0, 0, 0), row.m_Target, row.m_vSegments, hit))
            << row.m_Target.y;
        // Answer 2 means no hit, so there is no sample to check. In the second row the target is
        // at y = 3 and the hit is still reported at y = 5: the ray runs on past its target.
        if (row.m_uAnswer != 2)
        {
            EXPECT_FLOAT_EQ(5.0f, hit.m_Pos.y);
            EXPECT_FLOAT_EQ(0.5f, hit.m_fParam);
        }
    }
    // Behind the origin along v first, then by turning; a tie by the larger parameter.
    const P3f v(1, 0, 0);
    // Along v = (1, 0, 0) this sample lies at -1 and the next at 2, so only this one is behind the
    // origin.
    const ssfFrontSample behind{P3f(-1, 3, 0), 0.0f, nullptr};
    const ssfFrontSample ahead{P3f(2, 3, 0), 0.0f, nullptr};
    EXPECT_TRUE(ssfExpansion::SampleBefore(P3f(0, 0, 0), v, behind, ahead));
    EXPECT_FALSE(ssfExpansion::SampleBefore(P3f(0, 0, 0), v, ahead, behind));
    const ssfFrontSample late{P3f(2, 3, 0), 1.0f, nullptr};
    EXPECT_TRUE(ssfExpansion::SampleBefore(P3f(0, 0, 0), v, late, ahead));
    // Given in the wrong order, so the sort has to swap them.
    oxVector<ssfFrontSample> samples = {ahead, behind};
    ssfExpansion::SortSamples(P3f(0, 0, 0), v, samples);
    EXPECT_EQ(-1.0f, samples[0].m_Pos.x);
}
