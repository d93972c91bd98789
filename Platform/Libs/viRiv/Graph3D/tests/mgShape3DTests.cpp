// The 3D shape drawer on the recording device: bracket misuse, what each shape puts into its
// cache and how the caches draw, the cylinder's vertices, the rounding of path corners and
// the mesh shapes' world matrices.
#include <cmath>
#include <vector>

#include "mgEngineTestFixture.h"
#include "mgLight.h"
#include "Texture.h"
#include "mgShape3D.h"
#include "mmOBB.h"
#include "mgTextureCtrl.h"
#include "mgVertexCache.h"
#include "mmAABB.h"
#include "mmPrimitives.h"
#include "oxMem.h"

namespace
{
// Connects the tests to the drawer owned by the fixture engine. SetUp clears both the device call
// log and the message log once the engine is up, so each test counts just the calls and messages
// it causes itself. A test that needs a second count in the same body has to clear the logs again.
class Shape3DTest : public mgEngineTest
{
protected:
    Shape3DTest() : mgEngineTest(u"Shape3DTest") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_pShape = m_pEngine->GetShape3D();
        // The assertion stops SetUp before the logs are touched when the engine has no drawer or
        // the drawer has no device.
        ASSERT_TRUE(m_pShape && m_pShape->HasDevice());
        tfD3D11ClearCallLog();
        m_Log.Clear();
    }
    // Vertex counts of the draws without indices, in order.
    static std::vector<int64_t> Draws()
    {
        std::vector<int64_t> out;
        // The name is compared whole, so "DrawIndexed" calls are left out. The first argument of a
        // Direct3D 11 Draw is its vertex count.
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
            if (std::string(call.m_pCall) == "Draw")
                out.push_back(call.m_aArgs[0]);
        return out;
    }
    // Makes a zigzag so that neighbouring points always differ: Points(3) gives (0,0,0), (1,1,0),
    // (2,0,0).
    static oxVector<P3f> Points(u32 count)
    {
        oxVector<P3f> points;
        for (u32 i = 0; i < count; ++i)
            points.push_back(P3f((f32)i, (f32)(i % 2), 0.f));
        return points;
    }

    mgShape3D* m_pShape = nullptr;
};

// The origin and two more points.
oxVector<P3f> Three(const P3f& b, const P3f& c)
{
    oxVector<P3f> points;
    for (const P3f& p : {P3f(0, 0, 0), b, c})
        points.push_back(p);
    return points;
}

// Compares each component on its own with an absolute tolerance, since the rotated and projected
// values below carry rounding errors that an exact comparison would reject.
void ExpectNear(const P3f& expected, const P3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}

// Sends a local point through a world matrix, so the tests can check where a matrix puts known
// mesh points without depending on its element layout.
P3f Moved(const mmMatrix44& m, const P3f& p)
{
    P3f out;
    mmMatrix44::TransformPoint(out, m, p);
    return out;
}
} // namespace

TEST_F(Shape3DTest, TheEngineMakesTheDrawerWithTheDeviceAndReleasesItWithIt)
{
    EXPECT_EQ(0u, m_Log.CountAsserts());
    m_pEngine->ReleaseDevice();
    // Drops whatever the release itself logged, so the assertion found below can come only from
    // GetShape3D, which then answers null.
    m_Log.Clear();
    EXPECT_EQ(nullptr, m_pEngine->GetShape3D());
    EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, "m_pShape3D is a NULL pointer, (Shape3D without 3D engine!)"));
}

TEST_F(Shape3DTest, BracketMisuseIsReportedAndTheWorkGoesOn)
{
    // The lambdas capture nothing and so convert to plain function pointers, and the comma
    // operator runs their calls from left to right.
    struct Case
    {
        const char* m_pText;
        void (*m_pMisuse)(mgShape3D&);
    };
    // The double begins and the line case finish with the matching End call, so no bracket stays
    // open and the next case starts from the same state. The stray End calls and the unbracketed
    // cylinder open nothing that needs closing.
    const Case cases[] = {
        {"Trying to call DrawLineBegin twice. Please use DrawLineEnd before.",
         [](mgShape3D& s) { s.DrawLineBegin(), s.DrawLineBegin(), s.DrawLineEnd(); }},
        {"Trying to draw line without calling DrawLineBegin.",
         [](mgShape3D& s) { s.DrawLine(P3f(0, 0, 0), P3f(1, 0, 0), mgColor(1, 2, 3)), s.DrawLineEnd(); }},
        {"Trying to call DrawTriangleBegin twice. Please use DrawTriangleEnd before.",
         [](mgShape3D& s) {
             s.DrawTriangleBegin("ColoredShape", 0.f), s.DrawTriangleBegin("ColoredShape", 0.f);
             s.DrawTriangleEnd();
         }},
        {"Trying to end draw triangle but it was never started using DrawTriangleBegin.",
         [](mgShape3D& s) { s.DrawTriangleEnd(); }},
        {"Trying to call DrawCylinderBegin twice. Please use DrawCylinderEnd before.",
         [](mgShape3D& s) {
             s.DrawCylinderBegin("ColoredSpecularShape"), s.DrawCylinderBegin("ColoredSpecularShape");
             s.DrawCylinderEnd();
         }},
        {"Trying to end draw cylinder but it was never started using DrawCylinderBegin.",
         [](mgShape3D& s) { s.DrawCylinderEnd(); }},
        {"Trying to draw cylinder without calling DrawCylinderBegin.",
         [](mgShape3D& s) { s.DrawCylinder(P3f(0, 0, 0), P3f(0, 0, 1), 1.f, 1.f, 2.f, mgColor(1, 2, 3)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pText);
        m_Log.Clear();
        c.m_pMisuse(*m_pShape);
        // Exactly one assertion is allowed for the whole sequence. A second Begin must therefore
        // leave the bracket usable for the End that follows, and DrawLineEnd after an unbracketed
        // DrawLine must not add a report of its own.
        EXPECT_EQ(1u, m_Log.CountAsserts());
        EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, c.m_pText));
    }
    // The line drawn outside its bracket still went into the cache and was drawn.
    tfD3D11ClearCallLog();
    m_pShape->DrawLine(P3f(0, 0, 0), P3f(1, 0, 0), mgColor(1, 2, 3));
    m_pShape->DrawLineEnd();
    EXPECT_EQ(std::vector<int64_t>{2}, Draws());
}

TEST_F(Shape3DTest, PolylinesReportTheirLimitsAndDrawTheirSegments)
{
    // m_pReport is null where no assertion is expected. An empty m_vDraws means no Draw call at
    // all, not a Draw of zero vertices.
    struct Case
    {
        u32 m_uPoints;
        const char* m_pReport;
        std::vector<int64_t> m_vDraws;
    };
    // A line of n points has n - 1 segments of two vertices each: 512 points give 1022 vertices
    // without a report. With 600 points the limit is reported, yet all 599 segments are still
    // drawn as 1198 vertices. A single point is reported and draws nothing.
    const Case cases[] = {
        {1, "il faut au moins 2 points pour tracer une ligne", {}},
        {600, "Trop grand nombre de points dans la ligne", {2 * 599}},
        {512, nullptr, {2 * 511}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uPoints);
        m_Log.Clear();
        tfD3D11ClearCallLog();
        m_pShape->DrawLineBegin();
        m_pShape->DrawPolyline(Points(c.m_uPoints), mgColor(10, 20, 30));
        m_pShape->DrawLineEnd();
        EXPECT_EQ(c.m_pReport ? 1u : 0u, m_Log.CountAsserts());
        if (c.m_pReport)
        {
            // The text must match the drawer's own message letter for letter, which is why it
            // stays in French here.
            EXPECT_TRUE(m_Log.Find(oxLogType_ASSERT, c.m_pReport));
        }
        EXPECT_EQ(c.m_vDraws, Draws());
    }
}

TEST_F(Shape3DTest, ManySegmentsAreDrawnInBatchesOfTheLineCache)
{
    // The 40000 segments need 80000 vertices. The cache is drawn whenever 32000 have gathered,
    // that is after 16000 segments, so two full batches leave 16000 vertices for DrawLineEnd. A
    // segment must never be split between batches, and the even batch size ensures that.
    m_pShape->DrawLineBegin();
    for (u32 i = 0; i < 40000; ++i)
        m_pShape->DrawLine(P3f((f32)i, 0, 0), P3f((f32)i, 1, 0), mgColor(1, 1, 1));
    m_pShape->DrawLineEnd();
    EXPECT_EQ((std::vector<int64_t>{32000, 32000, 16000}), Draws());
}

TEST_F(Shape3DTest, CubeEdgesAndFacesFollowTheirColoursAlpha)
{
    struct Case
    {
        u8 m_uEdgeAlpha, m_uFaceAlpha;
        u32 m_uLineVertices, m_uTriangleVertices;
    };
    // Twelve edges of two vertices make 24, and six faces of two triangles make 36. A colour with
    // alpha 0 leaves its part out entirely, so the edges and the faces are switched off
    // independently.
    const Case cases[] = {{255, 255, 24, 36}, {255, 0, 24, 0}, {0, 255, 0, 36}, {0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (int)c.m_uEdgeAlpha << " " << (int)c.m_uFaceAlpha);
        tfD3D11ClearCallLog();
        // Both brackets have to be open before DrawCube, because it feeds the line cache and the
        // triangle cache in one call.
        m_pShape->DrawLineBegin();
        m_pShape->DrawTriangleBegin("ColoredSpecularShape", 0.f);
        m_pShape->DrawCube(P3f(1, 2, 3), 2.f, mgColor(255, 0, 0, c.m_uEdgeAlpha), mgColor(0, 0, 255, c.m_uFaceAlpha));
        // The counts are read while the brackets are still open, before the End calls draw the
        // caches. Each case expects only its own vertices, so nothing may carry over from the case
        // before.
        EXPECT_EQ(c.m_uLineVertices, m_pShape->GetLineCache()->GetVertexCount());
        EXPECT_EQ(c.m_uTriangleVertices, m_pShape->GetTriangleCache()->GetVertexCount());
        m_pShape->DrawTriangleEnd();
        m_pShape->DrawLineEnd();
        std::vector<int64_t> draws;
        // The triangles come first because DrawTriangleEnd runs before DrawLineEnd. An empty cache
        // must issue no Draw, so zero counts are skipped.
        for (u32 n : {c.m_uTriangleVertices, c.m_uLineVertices})
            if (n)
                draws.push_back(n);
        EXPECT_EQ(draws, Draws());
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(Shape3DTest, SolidShapesPutTheirTrianglesIntoTheTriangleCache)
{
    const mgColor colour(10, 20, 30, 40);
    struct Case
    {
        const char* m_pName;
        void (*m_pDraw)(mgShape3D&, const mgColor&);
        u32 m_uVertices;
    };
    // The counts are three vertices per triangle: 36 for the box is twelve triangles, 18 for a
    // pyramid is six, 6 for a ribbon is two. A ribbon running purely along Z adds nothing. Of
    // eight loose points the last two form no whole triangle and are dropped. A straight thick
    // polyline takes 6 vertices for each of its two segments, while the same number of points with
    // a right-angle turn takes 30.
    const Case cases[] = {
        {"box", [](mgShape3D& s, const mgColor& c) { s.DrawFilledBox(P3f(0, 0, 0), P3f(1, 2, 3), mgColor(), c); }, 36},
        {"pyramid", [](mgShape3D& s, const mgColor& c) { s.DrawPyramid(P3f(0, 0, 0), 2.f, c); }, 18},
        {"pyramid Y", [](mgShape3D& s, const mgColor& c) { s.DrawPyramidY(P3f(0, 0, 0), 2.f, c); }, 18},
        {"ribbon", [](mgShape3D& s, const mgColor& c) { s.DrawRibbon(P3f(0, 0, 0), P3f(4, 0, 0), c, 2.f); }, 6},
        {"flat ribbon", [](mgShape3D& s, const mgColor& c) { s.DrawRibbon(P3f(0, 0, 0), P3f(0, 0, 4), c, 2.f); }, 0},
        {"triangle",
         [](mgShape3D& s, const mgColor& c) {
             s.DrawTriangle(mmTriangle(P3f(0, 0, 0), P3f(1, 0, 0), P3f(0, 1, 0)), c);
         },
         3},
        {"two and a half triangles",
         [](mgShape3D& s, const mgColor& c) {
             oxVector<P3f> points(8, P3f(1, 1, 1));
             s.AddTriangleList(points, c);
         },
         6},
        {"straight thick polyline",
         [](mgShape3D& s, const mgColor& c) { s.DrawThickPolyline(Three(P3f(1, 0, 0), P3f(2, 0, 0)), c, 1.f); }, 12},
        {"bent thick polyline",
         [](mgShape3D& s, const mgColor& c) { s.DrawThickPolyline(Three(P3f(1, 0, 0), P3f(1, 1, 0)), c, 1.f); },
         4 * 6 + 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // The bracket is opened and closed for every case, so each count starts from an empty
        // cache.
        m_pShape->DrawTriangleBegin("ColoredSpecularShape", 0.f);
        c.m_pDraw(*m_pShape, colour);
        EXPECT_EQ(c.m_uVertices, m_pShape->GetTriangleCache()->GetVertexCount());
        m_pShape->DrawTriangleEnd();
    }
    // No line bracket is open in this test, so a shape that called DrawLine would be reported
    // here.
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(Shape3DTest, FrustumCornersComeBackFromTheProjection)
{
    // Without a view or projection that can be inverted nothing is drawn, with an error.
    mmMatrix44 zero;
    // An all-zero projection has no inverse, and the frustum's corners are found by taking the
    // corners of projection space back through that inverse.
    zero.SetZero();
    // The brackets span both frustums. The failed one must leave the caches empty, otherwise the
    // counts after the second would be too high.
    m_pShape->DrawLineBegin();
    m_pShape->DrawTriangleBegin("ColoredShape", 0.f);
    m_pShape->DrawFrustum(mmMatrix44(true), zero, mgColor(1, 2, 3));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(0u, m_pShape->GetLineCache()->GetVertexCount());
    // An orthographic box: 12 lines, 8 side triangles.
    mmMatrix44 ortho;
    // The box is 4 wide and 2 high and reaches from depth 1 to depth 11.
    ortho.SetOrthoRH(4.f, 2.f, 1.f, 11.f);
    m_pShape->DrawFrustum(mmMatrix44(true), ortho, mgColor(1, 2, 3));
    // Twelve edges of two vertices and eight triangles of three vertices both come to 24. The near
    // and far ends get outlines but no triangles.
    EXPECT_EQ(24u, m_pShape->GetLineCache()->GetVertexCount());
    EXPECT_EQ(24u, m_pShape->GetTriangleCache()->GetVertexCount());
    m_pShape->DrawTriangleEnd();
    m_pShape->DrawLineEnd();
}

TEST_F(Shape3DTest, CylindersAddTheirVerticesAndIndicesInOneCall)
{
    m_pShape->DrawCylinderBegin("ColoredSpecularShape");
    m_pShape->DrawCylinder(P3f(1, 2, 3), P3f(0, 0, 1), 1.f, 2.f, 5.f, mgColor(9, 8, 7));
    // Two cap centres and 60 ring positions with a bottom and a top vertex each make 2 + 120 = 122
    // vertices.
    EXPECT_EQ(122u, m_pShape->GetCylinderCache()->GetVertexCount());
    // The 60 ring positions leave 59 steps. Each step takes 6 indices for its side quad and 6 for
    // its two cap triangles, so 59 * 12 = 708.
    EXPECT_EQ(708u, m_pShape->GetCylinderCache()->GetIndexCount());
    m_pShape->DrawCylinderEnd();
    const std::vector<tfD3D11Call> log = tfD3D11GetCallLog();
    u32 indexed = 0;
    for (const tfD3D11Call& call : log)
        if (std::string(call.m_pCall) == "DrawIndexed")
        {
            // The first argument of DrawIndexed is the index count, so the whole cylinder must go
            // out in one call.
            EXPECT_EQ(708, call.m_aArgs[0]);
            ++indexed;
        }
    EXPECT_EQ(1u, indexed);
}

TEST_F(Shape3DTest, CylinderVerticesFollowTheAxis)
{
    std::vector<mgShape3D::SolidVertex> v(mgShape3D::k_CylinderVertices);
    // Has room for 60 steps of 12 indices, a little more than the 708 that a cylinder draws.
    std::vector<u16> indices(720);
    struct Case
    {
        P3f m_Axis;
        P3f m_Top;
    };
    // Straight down has no rotation axis: a half turn about X.
    const Case cases[] = {{P3f(0, 0, 1), P3f(0, 0, 5)}, {P3f(1, 0, 0), P3f(5, 0, 0)}, {P3f(0, 0, -1), P3f(0, 0, -5)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_Axis.x << "," << c.m_Axis.y << "," << c.m_Axis.z);
        // The radii are passed top first: 1 at the top and 2 at the bottom. Position, height and
        // colour are the same for every axis, so only the rotation differs between cases.
        mgShape3D::s_BuildCylinder(mgShape3D::s_AxisRotation(c.m_Axis), P3f(1, 2, 3), 1.f, 2.f, 5.f, mgColor(9, 8, 7),
                                   v.data(), indices.data());
        // Vertex 0 is the bottom centre and vertex 1 the top centre. After them each ring position
        // k has its bottom vertex at 2 + 2k and its top vertex at 3 + 2k.
        ExpectNear(P3f(1, 2, 3), v[0].m_Pos);
        ExpectNear(P3f(1, 2, 3) + c.m_Top, v[1].m_Pos);
        // Bottom ring at radius 2, top ring at radius 1 around the top.
        EXPECT_NEAR(2.f, (v[2].m_Pos - v[0].m_Pos).Length(), 1e-5f);
        EXPECT_NEAR(1.f, (v[3].m_Pos - v[1].m_Pos).Length(), 1e-5f);
        for (const mgShape3D::SolidVertex& vertex : v)
            EXPECT_EQ(mgColor(9, 8, 7), vertex.m_Color);
    }
    // The last ring position repeats the first: 59 side quads.
    ExpectNear(v[2].m_Pos, v[2 + 2 * 59].m_Pos);
    // The first quad is split into (bottom 0, top 0, bottom 1) and (bottom 1, top 0, top 1).
    const u16 firstSide[6] = {2, 3, 4, 4, 3, 5};
    // One bottom and one top triangle, each fanning out from its centre. The top one lists its
    // ring vertices in the opposite order, so that both caps face outwards.
    const u16 firstCaps[6] = {0, 2, 4, 1, 5, 3};
    for (u32 i = 0; i < 6; ++i)
    {
        EXPECT_EQ(firstSide[i], indices[i]);
        // The cap indices start after all 59 side quads, at index 354.
        EXPECT_EQ(firstCaps[i], indices[59 * 6 + i]);
    }
    // The last cap triangle closes the top over the last ring.
    EXPECT_EQ(121, indices[706]);
    // For the last step, k = 58, the top triangle is (1, 5 + 2k, 3 + 2k) = (1, 121, 119), stored
    // at indices 705 to 707.
    EXPECT_EQ(119, indices[707]);
}

TEST_F(Shape3DTest, PathCornersAreRoundedByTheirTurn)
{
    struct Case
    {
        f32 m_fCosine;
        u32 m_uPoints;
    };
    // The cosine is taken between the directions into and out of the corner: 1 goes straight on, 0
    // is a right angle and -0.5 turns by 120 degrees. Sharper turns get more points, with 6 as the
    // highest count here. Between 0.987 and 0.99, at a turn of roughly 8 to 9 degrees, the
    // rounding stops.
    const Case cases[] = {{0.f, 6}, {-0.5f, 6}, {0.63f, 6}, {0.7f, 5}, {0.9f, 2}, {0.987f, 2}, {0.99f, 0}, {1.f, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_fCosine);
        EXPECT_EQ(c.m_uPoints, mgShape3D::s_CornerSubdivisions(c.m_fCosine));
        // A corner at the origin between a segment along X and one turned by acos(c).
        const f32 sine = std::sqrt(1.f - c.m_fCosine * c.m_fCosine);
        oxVector<P3f> path;
        path.push_back(P3f(-10, 0, 1));
        path.push_back(P3f(0, 0, 1));
        path.push_back(P3f(10 * c.m_fCosine, 10 * sine, 1));
        const oxVector<P3f> smooth = mgShape3D::s_SmoothPath(path);
        // A rounded corner is replaced by its new points, while an unrounded one keeps its single
        // original point. With the two ends, a cosine of 0 gives 8 points and a cosine of 0.99
        // gives 3.
        const u32 inner = c.m_uPoints ? c.m_uPoints : 1;
        ASSERT_EQ(2u + inner, smooth.size());
        EXPECT_EQ(path.front(), smooth.front());
        EXPECT_EQ(path.back(), smooth.back());
        if (c.m_uPoints)
            for (size_t i = 1; i + 1 < smooth.size(); ++i)
            {
                // The sharp corner itself must be gone from a rounded path. The input lies in the
                // plane z = 1, and the curve may not leave it.
                EXPECT_FALSE(smooth[i] == path[1]) << i;
                EXPECT_FLOAT_EQ(1.f, smooth[i].z);
            }
    }
    // A straight line and repeated points add nothing.
    oxVector<P3f> line;
    for (f32 x : {0.f, 1.f, 1.f, 2.f, 3.f})
        line.push_back(P3f(x, x, 0));
    // Of the five points the repeated (1,1,0) collapses into one. The inner points of the straight
    // line stay, which leaves four.
    EXPECT_EQ(4u, mgShape3D::s_SmoothPath(line).size());
}

TEST_F(Shape3DTest, MeshShapesPlaceTheirUnitMeshes)
{
    mmMatrix44 lift(true);
    // The lift along Z shows that the parent matrix is applied after the shape's own placement:
    // the sphere centre (1,2,3) ends up at (1,2,13).
    lift.SetTranslation(P3f(0, 0, 10));
    // The unit sphere has diameter 1: radius 2 reaches 2 from the centre.
    ExpectNear(P3f(3, 2, 13), Moved(mgShape3D::s_SphereWorld(lift, P3f(1, 2, 3), 2.f), P3f(0.5f, 0, 0)));
    // The corners -0.5 and 0.5 of the unit cube must land on the two given corners. On X the scale
    // is 3 and the centre -0.5, so -0.5 * 3 - 0.5 = -2 and 0.5 * 3 - 0.5 = 1.
    const mmMatrix44 box = mgShape3D::s_BoxWorld(mmMatrix44(true), P3f(-2, 1, -5), P3f(1, 3, 4));
    ExpectNear(P3f(-2, 1, -5), Moved(box, P3f(-0.5f, -0.5f, -0.5f)));
    ExpectNear(P3f(1, 3, 4), Moved(box, P3f(0.5f, 0.5f, 0.5f)));
    struct Case
    {
        mgShape3D::eAxis m_eAxis;
        P3f m_Along;
    };
    // The meshes' own Y axis (half length 0.5) ends on the asked axis at half the height.
    const Case cases[] = {
        {mgShape3D::E_AXIS_Z, P3f(0, 0, 1)}, {mgShape3D::E_AXIS_X, P3f(1, 0, 0)}, {mgShape3D::E_AXIS_Y, P3f(0, 1, 0)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_eAxis);
        const mmMatrix44 w = mgShape3D::s_AxisWorld(lift, P3f(1, 2, 3), 2.f, 6.f, c.m_eAxis);
        // With height 6 the mesh's end at 0.5 lies 3 from the lifted centre (1,2,13).
        ExpectNear(P3f(1, 2, 13) + c.m_Along * 3.f, Moved(w, P3f(0, 0.5f, 0)));
        // A rim point stays at the radius from the axis.
        const P3f rim = Moved(w, P3f(1, 0, 0)) - P3f(1, 2, 13);
        EXPECT_NEAR(2.f, rim.Length(), 1e-5f);
        // A zero dot product means that the rim lies in the plane across the axis. Together with
        // the length this rules out a skewed or wrongly turned matrix.
        EXPECT_NEAR(0.f, P3f::Dot(rim, c.m_Along), 1e-5f);
    }
}

TEST_F(Shape3DTest, MeshShapesDrawAtOnceWithoutABracket)
{
    m_pShape->DrawSphere(P3f(0, 0, 0), 1.f, mgColor(1, 2, 3));
    m_pShape->DrawAABox(mmAABB(P3f(0, 0, 0), P3f(1, 1, 1)), mgColor(1, 2, 3));
    m_pShape->DrawTorus(P3f(0, 0, 0), 1.f, mgColor(1, 2, 3));
    m_pShape->DrawCone(mmMatrix44(true), P3f(0, 0, 0), 1.f, 2.f, mgColor(1, 2, 3));
    m_pShape->DrawCylinderMesh(P3f(0, 0, 0), P3f(0, 1, 0), 3.f, 1.f, mgColor(1, 2, 3));
    // Every one of the five shapes issues its own indexed draw at once, with no Begin or End
    // around it.
    EXPECT_EQ(5u, tfD3D11CountCalls("DrawIndexed"));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(Shape3DTest, WithoutADeviceOnlyLinesAreKept)
{
    // This drawer is built apart from the engine and so has no device, although the fixture's
    // engine has one.
    mgShape3D shape;
    EXPECT_FALSE(shape.HasDevice());
    shape.DrawLineBegin();
    shape.DrawLine(P3f(0, 0, 0), P3f(1, 0, 0), mgColor(1, 2, 3), mgColor(4, 5, 6));
    shape.DrawCube(P3f(0, 0, 0), 1.f, mgColor(1, 1, 1), mgColor(2, 2, 2));
    shape.DrawSphere(P3f(0, 0, 0), 1.f, mgColor(1, 2, 3));
    shape.DrawLineEnd();
    // The two-colour line and the cube's twelve edges make 13. The cube's faces and the sphere add
    // no lines.
    ASSERT_EQ(13u, shape.GetLines().size());
    EXPECT_EQ(mgColor(4, 5, 6), shape.GetLines()[0].m_ToColor);
    // The call log was cleared in SetUp, so a sum of zero covers everything this drawer did.
    EXPECT_EQ(0u, tfD3D11CountCalls("Draw") + tfD3D11CountCalls("DrawIndexed"));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(Shape3DTest, WithoutADeviceShapesAreRecordedInDrawingOrder)
{
    mgShape3D shape;
    mmMatrix44 frame(true);
    frame.SetTranslation(P3f(5, 0, 0));
    oxVector<P3f> points = Three(P3f(1, 0, 0), P3f(1, 1, 0));
    // A second colour with alpha 0 is still recorded as given; the reader of the record has to
    // check the alpha.
    shape.DrawCube(P3f(1, 2, 3), 4.f, mgColor(1, 1, 1), mgColor(2, 2, 2, 0));
    shape.DrawSphere(P3f(0, 0, 1), 0.5f, mgColor(3, 3, 3), mgColor(4, 4, 4, 60));
    shape.DrawSphere(frame, P3f(0, 0, 0), 2.f, mgColor(5, 5, 5));
    shape.DrawAABox(frame, P3f(-1, -1, 0), P3f(1, 1, 2), mgColor(6, 6, 6));
    shape.DrawAABox(mmAABB(P3f(0, 0, 0), P3f(1, 2, 3)), mgColor(7, 7, 7));
    shape.DrawPolyline(points, mgColor(8, 8, 8));
    shape.DrawCurve(points, mgColor(9, 9, 9));
    shape.DrawOrientedBox(mmOBB(mmAABB(P3f(-1, -2, 0), P3f(1, 2, 3)), frame), mgColor(10, 10, 10), 1);
    const std::vector<mgShape3D::Shape>& shapes = shape.GetShapes();
    ASSERT_EQ(8u, shapes.size());
    const mgShape3D::Shape::eKind kinds[8] = {mgShape3D::Shape::E_CUBE,     mgShape3D::Shape::E_SPHERE,
                                              mgShape3D::Shape::E_SPHERE,   mgShape3D::Shape::E_OBJECT_BOX,
                                              mgShape3D::Shape::E_AXIS_BOX, mgShape3D::Shape::E_POLYLINE,
                                              mgShape3D::Shape::E_CURVE,    mgShape3D::Shape::E_OBJECT_BOX};
    for (u32 i = 0; i < 8; ++i)
        EXPECT_EQ(kinds[i], shapes[i].m_eKind) << i;
    EXPECT_EQ(4.f, shapes[0].m_fSize);
    EXPECT_EQ(mgColor(2, 2, 2, 0), shapes[0].m_SecondColor);
    ExpectNear(P3f(1, 2, 3), shapes[0].m_vPoints[0]);
    EXPECT_EQ(mgColor(4, 4, 4, 60), shapes[1].m_SecondColor);
    // A placed sphere keeps its world centre; a one-colour sphere has no second colour.
    ExpectNear(P3f(5, 0, 0), shapes[2].m_vPoints[0]);
    EXPECT_EQ(0, shapes[2].m_SecondColor.a);
    ExpectNear(P3f(5, 0, 0), Moved(shapes[3].m_Frame, P3f(0, 0, 0)));
    ExpectNear(P3f(1, 2, 3), shapes[4].m_vPoints[1]);
    EXPECT_EQ(3u, shapes[5].m_vPoints.size());
    EXPECT_EQ(mgColor(9, 9, 9), shapes[6].m_Color);
    // The oriented box: its local box in its world frame, in its one colour.
    ExpectNear(P3f(5, 0, 0), Moved(shapes[7].m_Frame, P3f(0, 0, 0)));
    ExpectNear(P3f(-1, -2, 0), shapes[7].m_vPoints[0]);
    ExpectNear(P3f(1, 2, 3), shapes[7].m_vPoints[1]);
    EXPECT_EQ(mgColor(10, 10, 10), shapes[7].m_Color);
    // Cube edges, the polyline and the curve are lines as well.
    EXPECT_EQ(12u + 2u + 2u, shape.GetLines().size());
    shape.ClearShapes();
    EXPECT_TRUE(shape.GetShapes().empty());
}

TEST_F(Shape3DTest, WithADeviceNoShapeIsRecorded)
{
    m_pShape->DrawSphere(P3f(0, 0, 0), 1.f, mgColor(1, 2, 3), mgColor(1, 2, 3, 10));
    m_pShape->DrawAABox(mmAABB(P3f(0, 0, 0), P3f(1, 1, 1)), mgColor(1, 2, 3));
    // Recording is the substitute for drawing, so a drawer with a device must not fill the list,
    // which would otherwise grow with every shape.
    EXPECT_TRUE(m_pShape->GetShapes().empty());
    // The two-colour sphere draws twice.
    EXPECT_EQ(3u, tfD3D11CountCalls("DrawIndexed"));
}

TEST_F(Shape3DTest, TheCameraLightFollowsTheView)
{
    mmMatrix44 view(true);
    // A view matrix moves the world against the camera. Without rotation, a translation of
    // (-1,-2,-3) belongs to a camera at (1,2,3).
    view.SetTranslation(P3f(-1, -2, -3));
    m_pEngine->SetViewMatrix(view);
    // The light takes its position from the view set at this moment, so SetViewMatrix has to come
    // first.
    m_pShape->UpdateCameraPosition();
    ExpectNear(P3f(1, 2, 3), m_pShape->GetLight()->m_Position);
}

TEST_F(Shape3DTest, PathsAreRibbonsShadedByTheLineGradient)
{
    // The vertex counts further down say nothing about the texture, so its loading and size are
    // checked on their own.
    WrapperDx11::TexturePtr gradient =
        m_pEngine->GetTextureCtrl()->GetTextureDXT1(oxString("Data/Engine/LineGradient.tga"), 0, false);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(64u, gradient->GetWidth());
    EXPECT_EQ(4u, gradient->GetHeight());
    oxVector<P3f> corner;
    corner.push_back(P3f(-10, 0, 0));
    corner.push_back(P3f(0, 0, 0));
    corner.push_back(P3f(0, 10, 0));
    m_pShape->DrawTriangleBegin("ColoredGradientShape", 0.f);
    // The right angle gives way to six points: seven pieces of two triangles.
    m_pShape->DrawPath(corner, mgColor(1, 2, 3), 2.f);
    // The two ends and the six corner points make eight points, joined by seven pieces.
    EXPECT_EQ(7u * 6u, m_pShape->GetTriangleCache()->GetVertexCount());
    m_pShape->DrawTriangleEnd();
    EXPECT_EQ(std::vector<int64_t>{42}, Draws());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
