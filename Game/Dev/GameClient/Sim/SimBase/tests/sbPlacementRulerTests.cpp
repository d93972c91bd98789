// Placement rules: the file, the grid and junction helpers.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfTestSupport.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "sbPlacementRuler.h"

namespace
{
class sbPlacementRulerTest : public sbSimTest
{
protected:
    // The static counter gives each file its own name, so no case reads the rules of another. The
    // path comes back even when the file could not be opened.
    std::string WriteRules(const std::string& inner)
    {
        static u32 s_uRulesFile = 0;
        const std::string path = std::string(tfTestTempRoot()) + "/rules" + std::to_string(++s_uRulesFile) + ".cfg";
        if (FILE* f = std::fopen(path.c_str(), "w"))
        {
            std::fputs(("<PlacementRules>" + inner + "</PlacementRules>").c_str(), f);
            std::fclose(f);
        }
        return path;
    }
    sbPlacementRuler m_oRuler;
};
} // namespace

TEST_F(sbPlacementRulerTest, GridCellsRoundHalfAwayFromZero)
{
    s32 cell[2];
    // With the default step of 20, -30 is -1.5 cells and goes to -2, and 30 is 1.5 cells and goes
    // to 2.
    m_oRuler.ToGridCell(P2f(-30.0f, 30.0f), cell);
    EXPECT_EQ(-2, cell[0]);
    EXPECT_EQ(2, cell[1]);
    const struct
    {
        P2f in;
        P2f out;
    } snaps[] = {
        {P2f(9.99f, -10.0f), P2f(0.0f, -20.0f)}, {P2f(10.0f, -9.99f), P2f(20.0f, 0.0f)}, {P2f(0, 0), P2f(0, 0)}};
    // The half step decides: 9.99 falls back to 0 and 10 goes on to 20, and the same holds with
    // the signs turned, so -10 goes to -20.
    for (const auto& s : snaps)
    {
        P2f p = s.in;
        m_oRuler.SnapToGrid(p);
        EXPECT_EQ(s.out.x, p.x) << s.in.x;
        EXPECT_EQ(s.out.y, p.y) << s.in.y;
    }
    P2f back;
    const s32 from[2] = {-3, 4};
    m_oRuler.FromGridCell(from, back);
    EXPECT_EQ(-60.0f, back.x);
    EXPECT_EQ(80.0f, back.y);
}

TEST_F(sbPlacementRulerTest, GridStepThroughTheFileAndTheProperties)
{
    tfRecordingLog log;
    // A step of zero, below zero or not a number is refused with one error and leaves 20 in place,
    // while the rest of the file still counts: the snap distance of 3 is taken beside the bad
    // step. A file without a step is no error.
    const struct
    {
        const char* inner;
        f32 step;
        f32 snapLine;
        size_t errors;
    } cases[] = {
        {"<GridStep>8</GridStep>", 8.0f, 10.0f, 0},
        {"<GridStep>0</GridStep><SnapLineDistance>3</SnapLineDistance>", 20.0f, 3.0f, 1},
        {"<GridStep>-4</GridStep>", 20.0f, 10.0f, 1},
        {"<GridStep>nan</GridStep>", 20.0f, 10.0f, 1}, // does not read as a number
        {"<Terraform><Cost>2</Cost></Terraform>", 20.0f, 10.0f, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.inner);
        sbPlacementRuler ruler;
        ruler.SetRulesFile(WriteRules(c.inner).c_str());
        const size_t before = log.Count(oxLogType_ERROR);
        cmIgniteContext context;
        EXPECT_TRUE(ruler.Ignite(context));
        EXPECT_EQ(c.step, ruler.GetGridStep());
        EXPECT_EQ(c.step * 0.5f, ruler.GetHalfGridStep());
        EXPECT_EQ(c.snapLine, ruler.GetSnapLineDistance());
        EXPECT_EQ(c.errors, log.Count(oxLogType_ERROR) - before);
        ruler.Stop();
    }
    // Through the property set: 8 gives a half step of 4.
    cmIgniteContext context;
    m_oRuler.SetRulesFile(WriteRules("").c_str());
    m_oRuler.Ignite(context);
    mpProperty* step = m_oRuler.GetOwnPropertySet().FindByPath("PlacementRules/GridStep");
    ASSERT_NE(nullptr, step);
    // The text goes in through the property alone, with no second Ignite, so the half step has to
    // follow the write itself and not be left at its old 10.
    ASSERT_TRUE(step->GetVariable(mpPropertyTree::s_GetPlaceholderInstance())->FromString(oxString("8")));
    EXPECT_EQ(4.0f, m_oRuler.GetHalfGridStep());
    EXPECT_NE(nullptr, m_oRuler.GetOwnPropertySet().FindByPath("PlacementRules/Forest/TreeDestructionCost"));
    m_oRuler.Stop();
    EXPECT_EQ(nullptr, m_oRuler.GetOwnPropertySet().FindByPath("PlacementRules/GridStep"));
}

TEST_F(sbPlacementRulerTest, MissingFileKeepsTheDefaults)
{
    tfRecordingLog log;
    m_oRuler.SetRulesFile("Data/Config/NoSuchRules.cfg");
    cmIgniteContext context;
    // A missing file is logged once but does not fail Ignite; the ruler goes on with its built-in
    // values.
    EXPECT_TRUE(m_oRuler.Ignite(context));
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Can't serialize <Data/Config/NoSuchRules.cfg>"));
    EXPECT_EQ(20.0f, m_oRuler.GetGridStep());
    EXPECT_EQ(-0.3f, m_oRuler.GetRoadHeightOffset());
    EXPECT_EQ(200000.0f, m_oRuler.GetRoadmapMaxArea());
    m_oRuler.Stop();
}

TEST_F(sbPlacementRulerTest, JunctionPointsAndExtendedSegments)
{
    // Points match when they are less than 0.01 apart, with the limit itself left out, and height
    // plays no part: z 99 against a flat point is still the same junction.
    const struct
    {
        P2f a;
        P3f b;
        bool same;
    } points[] = {
        {P2f(0, 0), P3f(0.005f, 0.005f, 99), true},
        {P2f(0, 0), P3f(0.01f, 0, 0), false},
        {P2f(0, 0), P3f(0, -0.0099f, 0), true},
    };
    for (const auto& p : points)
        EXPECT_EQ(p.same, m_oRuler.IsSameJunctionPoint(p.a, p.b)) << p.b.x << " " << p.b.y;
    // The 3D form adds a height limit: 10 apart is too far, 9.9 is not.
    EXPECT_FALSE(m_oRuler.IsSameJunctionPoint3D(P3f(1, 1, 0), P3f(1, 1, 10)));
    EXPECT_TRUE(m_oRuler.IsSameJunctionPoint3D(P3f(1, 1, 0), P3f(1, 1, 9.9f)));

    const struct
    {
        // Selects the ends to lengthen by 0.004: -1 neither, 0 both, 1 the first point, 2 the
        // second.
        s32 ends;
        f32 ax, bx;
    } extend[] = {{-1, 0.0f, 10.0f}, {0, -0.004f, 10.004f}, {1, -0.004f, 10.0f}, {2, 0.0f, 10.004f}};
    for (const auto& e : extend)
    {
        P3f a(0, 0, 1), b(10, 0, 2);
        m_oRuler.ExtendSegment(a, b, e.ends);
        EXPECT_FLOAT_EQ(e.ax, a.x) << e.ends;
        EXPECT_FLOAT_EQ(e.bx, b.x) << e.ends;
        EXPECT_EQ(0.0f, a.y);
        EXPECT_EQ(1.0f, a.z);
    }
    // The two points differ only in height, so the segment has no direction in the plane to be
    // extended along.
    P3f a(5, 5, 0), b(5, 5, 3);
    m_oRuler.ExtendSegment(a, b, 0); // no length: both points stay
    EXPECT_EQ(5.0f, a.x);
    EXPECT_EQ(5.0f, b.y);
}

TEST_F(sbPlacementRulerTest, NearestGridCrossing)
{
    // The crossing nearest the reference wins. From (5, 5) the line x = 0 is 5 away and x = 20 is
    // 15 away, so the second row gives (0, 5). The last segment meets y = 0 about 7.1 from the
    // reference and y = 20 about 15.8 from it.
    const struct
    {
        P2f s, e, reference;
        bool found;
        P2f crossing;
    } cases[] = {
        {P2f(5, 5), P2f(25, 5), P2f(5, 5), true, P2f(20, 5)},    // crosses x = 20
        {P2f(-5, 5), P2f(25, 5), P2f(5, 5), true, P2f(0, 5)},    // x = 0 is nearer than x = 20
        {P2f(2, 0), P2f(18, 0), P2f(5, 5), false, P2f(0, 0)},    // along y = 0: parallel, no crossing
        {P2f(5, 5), P2f(15, 15), P2f(5, 5), false, P2f(0, 0)},   // inside the cell
        {P2f(10, -5), P2f(10, 30), P2f(5, 5), true, P2f(10, 0)}, // y = 0 before y = 20
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.s.x);
        P2f crossing;
        EXPECT_EQ(c.found, m_oRuler.NearestGridCrossing(c.s, c.e, c.reference, crossing));
        if (c.found)
        {
            EXPECT_FLOAT_EQ(c.crossing.x, crossing.x);
            EXPECT_FLOAT_EQ(c.crossing.y, crossing.y);
        }
    }
}
