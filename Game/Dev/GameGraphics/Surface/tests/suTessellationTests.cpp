// The surface's triangulation (flat, draped over the terrain, ribbon), its texture coordinates,
// its material values and the 2D segment tests the draping cuts with.
#include <gtest/gtest.h>

#include <cmath>

#include "../../Landscape/tests/lndTestLandscape.h"
#include "mmPolygon.h"
#include "mmPolygonFunc.h"
#include "suManager.h"
#include "suSurface.h"
#include "suTesselationManager.h"
#include "TestSupport/tfRecordingLog.h"

namespace
{
// Builds surfaces with no engine or device. The members depend on their order: the log comes first
// so that it is there when the manager is made, and m_Tess is read out of m_pManager, which must
// already exist.
class SurfaceTess : public testing::Test
{
protected:
    static oxVector<P3f> Square(f32 x0, f32 y0, f32 x1, f32 y1, f32 z = 0.0f)
    {
        return oxVector<P3f>{P3f(x0, y0, z), P3f(x1, y0, z), P3f(x1, y1, z), P3f(x0, y1, z)};
    }
    // The box is the true minimum and maximum of the points, whatever their order, so triangles
    // and concave outlines work too. The outline must not be empty, as its first point seeds both
    // corners.
    static suSurfacePtr Make(const oxVector<P3f>& outline, u32 kind, u32 mode = suETexCoordMode_XY)
    {
        P3f lo = outline[0], hi = outline[0];
        for (const P3f& p : outline)
        {
            lo = P3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = P3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        return suSurfacePtr(OX_NEW(2) suSurface(outline, lo, hi, kind, suETechnique_DEFAULT, mode));
    }
    // Twice the signed area of each triangle, summed.
    static f32 Area(const suSurface& s)
    {
        f32 sum = 0.0f;
        const oxVector<P3f>& v = s.GetVertices();
        const oxVector<u16>& i = s.GetIndices();
        for (size_t k = 0; k + 2 < i.size(); k += 3)
        {
            const P3f &a = v[i[k]], &b = v[i[k + 1]], &c = v[i[k + 2]];
            // Half the absolute cross product of two edges, so winding does not matter and
            // triangles of opposite winding cannot cancel out. Only x and y enter: a draped
            // surface is measured in plan, and overlapping triangles count twice and push the sum
            // above the outline's area.
            sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
        }
        return sum;
    }

    tfRecordingLog m_Log;
    suManagerPtr m_pManager{OX_NEW(2) suManager()};
    suTesselationManager& m_Tess = *m_pManager->GetTesselationManager();
};

TEST_F(SurfaceTess, AnOutlineEndingOnItsFirstPointIsNotClosedTwice)
{
    oxVector<P3f> open = Square(0, 0, 10, 10);
    oxVector<P3f> closed = open;
    // Five points, the last equal to the first. Both outlines must end up with the same 4 vertices
    // and 6 indices, with no zero-length closing edge.
    closed.push_back(open[0]);
    const suSurfacePtr a = Make(open, suEKind_FLAT), b = Make(closed, suEKind_FLAT);
    EXPECT_EQ(4u, a->GetVertices().size());
    EXPECT_EQ(a->GetVertices(), b->GetVertices());
    EXPECT_EQ(a->GetIndices(), b->GetIndices());
    EXPECT_EQ(6u, b->GetIndices().size());
    EXPECT_FLOAT_EQ(100.0f, Area(*b));
}

TEST_F(SurfaceTess, WithoutTerrainMeshADrapedSurfaceIsFlat)
{
    // No landscape: the mesh spacing is 0, below 0.01.
    ASSERT_LT(m_Tess.GetTerrainSpacing(), 0.01f);
    const suSurfacePtr s = Make(Square(-5, -5, 5, 15, 3.0f), suEKind_DRAPED);
    // The kind itself is changed, not just the mesh: a draped request without terrain reports FLAT
    // afterwards and keeps the outline's own height of 3.
    EXPECT_EQ((u32)suEKind_FLAT, s->GetKind());
    EXPECT_EQ(6u, s->GetIndices().size());
    for (const P3f& p : s->GetVertices())
        EXPECT_EQ(3.0f, p.z);
    EXPECT_FLOAT_EQ(200.0f, Area(*s));
}

TEST_F(SurfaceTess, DrapedSurfaceCoversItsOutlineOnTheTerrain)
{
    lndTestLandscape terrain;
    lndHeightMap& map = *terrain.m_pLandscape->GetHeightMap();
    map.GetFloatMap().Resize(64, 64);
    // Uneven ground with heights between 8 and 32, so a vertex left at the outline's z of 0 cannot
    // pass for a draped one.
    for (u32 j = 0; j < 64; ++j)
        for (u32 i = 0; i < 64; ++i)
            map.SetRawHeight((s32)i, (s32)j, 20.0f + 12.0f * std::sin((f32)i * 0.21f) * std::cos((f32)j * 0.17f));
    map.SetSize(256.0f, 256.0f);
    map.SetScale(1.0f);
    m_Tess.SetLandscape(terrain.m_pLandscape.Get());
    ASSERT_FLOAT_EQ(4.0f, m_Tess.GetTerrainSpacing());

    struct Row
    {
        const char* name;
        oxVector<P3f> outline;
        // Zero means that the expected area is worked out from the outline by mmPolygonFunc.
        f32 area;
    };
    // The rows cover cells cut on all sides, sides lying exactly on grid lines, slanted sides, and
    // a notch with reversed winding. The first area is (13.2 + 10.5) x (9.9 + 7.3) = 407.64.
    const Row rows[] = {
        {"square off the grid", Square(-10.5f, -7.3f, 13.2f, 9.9f), 23.7f * 17.2f},
        {"square on grid lines", Square(-8, -8, 8, 4), 16.0f * 12.0f},
        {"triangle", oxVector<P3f>{P3f(-20, -20, 0), P3f(10, -18, 0), P3f(-3, 17, 0)}, 0.0f},
        {"concave L, clockwise",
         oxVector<P3f>{P3f(-9.5f, -9.5f, 0), P3f(-9.5f, 14.2f, 0), P3f(-1.3f, 14.2f, 0), P3f(-1.3f, -1.7f, 0),
                       P3f(11.1f, -1.7f, 0), P3f(11.1f, -9.5f, 0)},
         0.0f},
    };
    for (const Row& row : rows)
    {
        const suSurfacePtr s = Make(row.outline, suEKind_DRAPED);
        EXPECT_EQ((u32)suEKind_DRAPED, s->GetKind()) << row.name;
        mmPolygon2D flat;
        for (const P3f& p : row.outline)
            flat.push_back(P2f(p.x, p.y));
        // The absolute value lets the clockwise L be compared like the others: 8.2 x 23.7 + 12.4 x
        // 7.8 = 291.06.
        const f32 expected = row.area > 0.0f ? row.area : std::fabs(mmPolygonFunc::GetArea(flat));
        // The tolerance grows with the area, about 0.04 for the first row.
        EXPECT_NEAR(expected, Area(*s), expected * 1e-4f) << row.name;
        const oxVector<P3f>& v = s->GetVertices();
        const oxVector<u16>& idx = s->GetIndices();
        ASSERT_FALSE(idx.empty()) << row.name;
        for (size_t k = 0; k + 2 < idx.size(); k += 3)
        {
            const P3f &a = v[idx[k]], &b = v[idx[k + 1]], &c = v[idx[k + 2]];
            const P2f centre((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3);
            // The area alone would miss a hole made up for by a triangle outside the outline, for
            // instance in the notch of the L, so each triangle's centre is tested as well.
            EXPECT_TRUE(mmPolygonFunc::IsPointInPolygon(flat, centre, false)) << row.name << " triangle " << k / 3;
        }
        // Vertices made by cutting cells must also sit on the ground, not just those taken from
        // the grid.
        for (const P3f& p : v)
            EXPECT_FLOAT_EQ(terrain.m_pLandscape->GetHeight(p.x, p.y), p.z) << row.name;
        // The box is the geometry's: it follows the ground's heights.
        EXPECT_GT(s->GetBoxMax().z, s->GetBoxMin().z) << row.name;
    }
    // The terrain dies with this test while the manager lives on in the fixture, so the pointer is
    // withdrawn first.
    m_Tess.SetLandscape(nullptr);
}

TEST_F(SurfaceTess, RibbonHangsOneTextureUnitBelowAPolylineOfFourPointsOrMore)
{
    mmPolygon three(suEKind_RIBBON, suETexCoordMode_RIBBON);
    three.m_vVertices = {P3f(0, 0, 5), P3f(10, 0, 5), P3f(10, 10, 5)};
    // BuildRibbon works in place: the polyline goes in as m_vVertices and is replaced by the
    // ribbon's vertices, or by nothing when it is too short.
    m_Tess.BuildRibbon(three);
    EXPECT_TRUE(three.m_vVertices.empty());
    EXPECT_EQ(0u, three.GetIndexCount());

    // Two points closed by the surface make a polyline of three: nothing to draw.
    const suSurfacePtr empty = Make(oxVector<P3f>{P3f(0, 0, 0), P3f(30, 0, 0)}, suEKind_RIBBON, suETexCoordMode_RIBBON);
    EXPECT_TRUE(empty->GetIndices().empty());

    mmPolygon four(suEKind_RIBBON, suETexCoordMode_RIBBON);
    // Passed straight to BuildRibbon, these points are not closed: four points give three
    // segments.
    four.m_vVertices = {P3f(0, 0, 5), P3f(30, 0, 5), P3f(30, 50, 5), P3f(0, 50, 5)};
    m_Tess.BuildRibbon(four);
    // Three segments, each with its own two ends, on two rows.
    ASSERT_EQ(12u, four.m_vVertices.size());
    // The top row is 0 to 5 and the lower one 6 to 11. The first segment has top ends 0 and 1
    // above 6 and 7, giving triangles (0, 6, 1) and (1, 6, 7); each later segment adds 2 to every
    // index, since neighbours share no vertex.
    const oxVector<u16> expected = {0, 6, 1, 1, 6, 7, 2, 8, 3, 3, 8, 9, 4, 10, 5, 5, 10, 11};
    EXPECT_EQ(expected, four.m_vIndexLists[0]);
    for (u32 i = 0; i < 6; ++i)
    {
        EXPECT_EQ(four.m_vVertices[i].x, four.m_vVertices[6 + i].x);
        // Vertex 6 + i hangs straight under vertex i, 40 lower: from 5 to -35.
        EXPECT_FLOAT_EQ(5.0f - 40.0f, four.m_vVertices[6 + i].z);
    }
    // Going through the surface, the square is closed to five points, so there are four segments:
    // 4 x 2 ends x 2 rows = 16 vertices, against 12 above.
    const suSurfacePtr s = Make(Square(0, 0, 30, 50, 5.0f), suEKind_RIBBON, suETexCoordMode_RIBBON);
    // u runs along the top row's length in texture units; v is 0 on top and 1 below.
    oxVector<P3f> v = s->GetVertices();
    ASSERT_EQ(16u, v.size());
}

TEST_F(SurfaceTess, TextureCoordinatesFollowTheModeFromTheBoxMinimum)
{
    struct Row
    {
        u32 mode;
        P3f point;
        P2f uv;
    };
    // Worked from the box set below, whose minimum is (10, 0, 5) and whose sides are all 40. In
    // XZ, z is turned over: the bottom, z = 5, gives v = 1 and the top, z = 45, gives v = 0. In
    // YZ, y = 40 gives u = 40 / 40 = 1.
    const Row rows[] = {
        {suETexCoordMode_XZ, P3f(10, 7, 5), P2f(0, 1)},
        {suETexCoordMode_XZ, P3f(50, 7, 45), P2f(1, 0)},
        {suETexCoordMode_XY, P3f(30, 20, 5), P2f(0.5f, 0.5f)},
        {suETexCoordMode_YZ, P3f(10, 40, 25), P2f(1, 0.5f)},
    };
    const suSurfacePtr s = Make(Square(10, 0, 50, 40, 5.0f), suEKind_FLAT);
    // The flat square has no height of its own, so the box is set by hand to give z an extent.
    s->SetBox(P3f(10, 0, 5), P3f(50, 40, 45));
    for (const Row& row : rows)
    {
        mmPolygon polygon(suEKind_FLAT, row.mode);
        polygon.m_vVertices = {row.point};
        m_Tess.ComputeTexCoords(*s, polygon);
        ASSERT_EQ(1u, polygon.m_vTexCoords.size());
        EXPECT_FLOAT_EQ(row.uv.x, polygon.m_vTexCoords[0].x) << row.mode;
        EXPECT_FLOAT_EQ(row.uv.y, polygon.m_vTexCoords[0].y) << row.mode;
    }
    mmPolygon ribbon(suEKind_RIBBON, suETexCoordMode_RIBBON);
    ribbon.m_vVertices = {P3f(0, 0, 0),   P3f(30, 0, 0),   P3f(30, 0, 0),   P3f(30, 50, 0),
                          P3f(0, 0, -40), P3f(30, 0, -40), P3f(30, 0, -40), P3f(30, 50, -40)};
    m_Tess.ComputeTexCoords(*s, ribbon);
    // The top row runs 30 along x and then 50 along y: 30 / 40 = 0.75 and 80 / 40 = 2. The doubled
    // point at the joint gets the same u twice, so the texture runs on without a jump. The box
    // minimum plays no part, or u would not start at 0.
    const f32 us[4] = {0.0f, 0.75f, 0.75f, 2.0f};
    for (u32 i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(us[i], ribbon.m_vTexCoords[i].x) << i;
        EXPECT_FLOAT_EQ(us[i], ribbon.m_vTexCoords[4 + i].x) << i;
        EXPECT_EQ(0.0f, ribbon.m_vTexCoords[i].y);
        EXPECT_EQ(1.0f, ribbon.m_vTexCoords[4 + i].y);
    }
}

TEST_F(SurfaceTess, MaterialWrapsTheAngleAndScalesTheTextureOverTheBox)
{
    const f32 distances[4] = {10, 100, 2, 8};
    struct Row
    {
        const char* name;
        f32 angle;
        P2f offset, tile;
        f32 angleAfter, offsetU, offsetV, scaleU, scaleV;
    };
    // The box is 40 by 20. In the first row the offsets are -8 / 40 = -0.2, negated on u only, and
    // 10 / 20 = 0.5; the scales are 40 / 10 = 4 and 20 / 20 = 1. A tile of 0 gives a scale of 1 on
    // that axis instead of a division by zero, and leaves the other axis alone: 20 / 5 = 4, 40 /
    // 20 = 2.
    const Row rows[] = {
        {"7 radians", 7.0f, P2f(8, 10), P2f(10, 20), 7.0f - 6.2831855f, -0.2f, 0.5f, 4.0f, 1.0f},
        {"tile 0 on x", 1.0f, P2f(0, 0), P2f(0, 5), 1.0f, 0.0f, 0.0f, 1.0f, 4.0f},
        {"tile 0 on y", 0.5f, P2f(0, 0), P2f(20, 0), 0.5f, 0.0f, 0.0f, 2.0f, 1.0f},
    };
    for (const Row& row : rows)
    {
        const suSurfacePtr s = Make(Square(0, 0, 40, 20), suEKind_FLAT);
        s->SetMaterial(oxString(), oxString(), distances, row.offset, row.angle, row.tile, 0.5f);
        const suMaterial* m = m_pManager->GetMaterial(s->GetMaterialIndex());
        ASSERT_NE(nullptr, m) << row.name;
        // x, y and z hold cos, -sin and sin of the wrapped angle.
        EXPECT_FLOAT_EQ(std::cos(row.angleAfter), m->m_Rotation.x) << row.name;
        EXPECT_FLOAT_EQ(-std::sin(row.angleAfter), m->m_Rotation.y) << row.name;
        EXPECT_FLOAT_EQ(std::sin(row.angleAfter), m->m_Rotation.z) << row.name;
        // Planar on x and y and not a ribbon: the detail is not turned.
        EXPECT_EQ(0.0f, m->m_Rotation.w) << row.name;
        EXPECT_EQ(P4f(10, 100, 2, 8), m->m_DetailDistances) << row.name;
        EXPECT_FLOAT_EQ(row.offsetU, s->GetTextureOffsetU()) << row.name;
        EXPECT_FLOAT_EQ(row.offsetV, s->GetTextureOffsetV()) << row.name;
        EXPECT_FLOAT_EQ(row.scaleU, s->GetTextureScaleU()) << row.name;
        EXPECT_FLOAT_EQ(row.scaleV, s->GetTextureScaleV()) << row.name;
        // Once SetMaterial returns, the surface is registered and no polygon is left waiting.
        EXPECT_TRUE(s->IsRegistered()) << row.name;
        EXPECT_EQ(nullptr, s->GetPendingPolygon()) << row.name;
    }
    // 7 is past a full turn and loses 6.2831855, leaving about 0.717; 6 is short of one and stays
    // as it is.
    EXPECT_FLOAT_EQ(7.0f - 6.2831855f, suSurface::s_WrapAngle(7.0f));
    EXPECT_FLOAT_EQ(6.0f, suSurface::s_WrapAngle(6.0f));
}

TEST_F(SurfaceTess, SegmentTestsCrossTouchOrMissAndAlwaysWriteThePoint)
{
    struct Row
    {
        P3f b0, b1;
        suESegment result;
        P2f point;
    };
    const P3f a0(0, 0, 0), a1(10, 0, 0);
    // The first segment runs from 0 to 10 on the x axis. A crossing at 5 is inside it, one at 10
    // is on its end and only touches, and one at 20 is past it: the result is NONE, yet the point
    // where the lines meet is still written.
    const Row rows[] = {
        {P3f(5, -5, 0), P3f(5, 5, 0), suESegment_CROSS, P2f(5, 0)},
        {P3f(10, -5, 0), P3f(10, 5, 0), suESegment_TOUCH, P2f(10, 0)},
        {P3f(20, -5, 0), P3f(20, 5, 0), suESegment_NONE, P2f(20, 0)},
    };
    for (const Row& row : rows)
    {
        // Preset to -1, a value no row expects, so a point that was not written shows up.
        P3f out(-1, -1, 0), out2(-1, -1, 0);
        EXPECT_EQ(row.result, suTesselationManager::s_Intersect(a0, a1, row.b0, row.b1, out, out2)) << row.b0.x;
        EXPECT_FLOAT_EQ(row.point.x, out.x) << row.b0.x;
        EXPECT_FLOAT_EQ(row.point.y, out.y) << row.b0.x;
    }
    // Parallel segments: the collinear overlap, its two ends written.
    P3f out, out2;
    // The shared stretch goes from 4, where the second segment starts, to 10, where the first
    // ends. Parallel segments 3 apart give NONE, and their output points are not checked.
    EXPECT_EQ(suESegment_OVERLAP, suTesselationManager::s_Intersect(a0, a1, P3f(4, 0, 0), P3f(15, 0, 0), out, out2));
    EXPECT_EQ(4.0f, out.x);
    EXPECT_EQ(10.0f, out2.x);
    EXPECT_EQ(suESegment_NONE, suTesselationManager::s_Intersect(a0, a1, P3f(0, 3, 0), P3f(10, 3, 0), out, out2));
}

TEST_F(SurfaceTess, OrientationCountsBelowHalfAUnitAsCollinear)
{
    const P3f p0(0, 0, 0), p1(1, 0, 0);
    struct Row
    {
        f32 y;
        s32 result;
    };
    // With a base of length 1 along x the cross product is simply y, so 0.4 still counts as
    // collinear and 0.6 does not. The sign gives the side: positive y is 1, negative y is -1.
    for (const Row& row : {Row{0.4f, 0}, Row{0.6f, 1}, Row{-0.4f, 0}, Row{-0.6f, -1}})
        EXPECT_EQ(row.result, suTesselationManager::s_Orientation(p0, p1, P3f(0, row.y, 0))) << row.y;
    // The third point is the one tested against the segment made by the first two; an end point
    // counts as on it.
    EXPECT_TRUE(suTesselationManager::s_OnSegment(P3f(0, 0, 0), P3f(0, 10, 0), P3f(0, 10, 0)));
    EXPECT_FALSE(suTesselationManager::s_OnSegment(P3f(0, 0, 0), P3f(0, 10, 0), P3f(0, 11, 0)));
}

TEST_F(SurfaceTess, ASecondTessellationManagerIsReportedAndReplacesTheFirst)
{
    // The fixture's manager already holds the instance, so this constructor logs the assert, then
    // takes its place all the same.
    oxRefPtr<suTesselationManager> second(OX_NEW(2) suTesselationManager());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[suTesselationManager] already instanciated.", "( ms_pInstance == NULL)"));
    EXPECT_EQ(second.Get(), suTesselationManager::s_GetInstance());
    // Releasing the second manager leaves no instance at all; the first one, though still alive,
    // is not put back.
    second = nullptr;
    EXPECT_EQ(nullptr, suTesselationManager::s_GetInstance());
}

TEST_F(SurfaceTess, AnEmptyPointListIsReportedAndBuildsAnEmptySurface)
{
    // Built directly because Make reads the first point. The assert is only logged, so the
    // constructor must carry on and leave a surface that can be queried.
    const suSurfacePtr s(OX_NEW(2) suSurface(oxVector<P3f>(), P3f(0, 0, 0), P3f(0, 0, 0), suEKind_FLAT,
                                             suETechnique_DEFAULT, suETexCoordMode_XY));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "Empty surface", "m_vSurfaceVertices.size() > 0"));
    EXPECT_TRUE(s->GetVertices().empty());
    EXPECT_TRUE(s->GetIndices().empty());
}
} // namespace
