/*
 * Tests how an expansion mesh grows edges against collision shapes, merges them and extracts the
 * outline reached, and how outlines are simplified. The fixture holds a mesh with one face; tests
 * put edges on it with Seed or Loop, mark some as lying on a shape with Source, then run a mesh
 * step and read edges, vertices and lengths back. Simplification is checked on small hand-made
 * outlines and against a second, plainly written form that must leave exactly the same points. The
 * last test turns to the manager that lends meshes out and takes them back.
 */
#include <cfloat>
#include <cmath>
#include <random>
#include <thread>
#include <type_traits>

#include "ssfExpandSegment.h"
#include "ssfExpansionTestKit.h"
#include "ssfSOExpandMesh.h"
#include "ssfVertexBuffer.h"
#include "oxMem.h"

namespace
{
// Edges, vertices and the face are raw pointers into m_pMesh, so none of them may be used across a
// Reset.
class ExpansionExpandMesh : public ExpansionTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to come first, since the mesh is built on its m_pSurfaces.
        ExpansionTest::SetUp();
        m_pMesh = std::make_unique<ssfSOExpandMesh>(m_pSurfaces.get());
        ssfOrientedRect region;
        region.SetFromCentreAndAxis(P2f(0, 0), P2f(1, 0), 1000.0f, 1000.0f, 0.0f);
        m_pMesh->SetRegionRect(region);
        m_pFace = m_pMesh->AddFace();
    }
    void TearDown() override
    {
        // The mesh was given the manager's raw pointer, so it goes before the base fixture is torn
        // down.
        m_pMesh.reset();
        ExpansionTest::TearDown();
    }
    void Reset()
    {
        // Clearing drops the face as well, so m_pFace must be renewed, and edge counts start from
        // zero again.
        m_pMesh->Clear();
        m_pFace = m_pMesh->AddFace();
    }
    ssfPlanarVertex* Vertex(f32 x, f32 y) { return m_pMesh->AddVertexAt(m_pMesh->AddPoint(P3f(x, y, 0))); }
    // One free edge from (x0, 0) to (x1, 0) on the face, front toward +y.
    ssfPlanarEdge* Seed(f32 x0, f32 x1)
    {
        ssfPlanarVertex* a = Vertex(x0, 0);
        ssfPlanarVertex* b = Vertex(x1, 0);
        // The face takes the second place and the first stays null, which makes the edge a free
        // one that may grow. The face lies to the right of the direction from a to b, so x0 < x1
        // is needed for a front toward +y.
        return m_pMesh->AddEdge(a, b, nullptr, m_pFace);
    }
    // A closed face of the given corners, every edge free.
    std::vector<ssfPlanarEdge*> Loop(const std::vector<P2f>& corners)
    {
        std::vector<ssfPlanarVertex*> v;
        for (const P2f& c : corners)
            v.push_back(Vertex(c.x, c.y));
        std::vector<ssfPlanarEdge*> edges;
        // The modulo closes the ring: with four corners, edge 3 runs from corner 3 to corner 0.
        // The callers list corners clockwise, which keeps the inside on the face's side as in
        // Seed.
        for (size_t i = 0; i < v.size(); ++i)
            edges.push_back(m_pMesh->AddEdge(v[i], v[(i + 1) % v.size()], nullptr, m_pFace));
        return edges;
    }
    void Source(ssfPlanarEdge* edge, sclCollisionShape* shape, s32 index)
    {
        // The segment spans the whole edge, and index names a side of the shape. Nothing here
        // compares the edge with that side, so a small shape can serve as the source of long
        // edges.
        edge->m_pData = m_pMesh->AddSourceSegment(shape, index, edge->m_vpVertices[0], edge->m_vpVertices[1]);
    }

    std::unique_ptr<ssfSOExpandMesh> m_pMesh;
    ssfPlanarFace* m_pFace = nullptr;
};

// The simplification in its plain form: positions wrapped by loops, distances and
// the collinear test written out. The outline code must agree with it point for point.
template <class Point>
bool EmtPlainSimplify(oxVector<Point>& points, f32 tolerance, bool removeCollinear, bool flat)
{
    // Needs a non-empty list, which the size checks below ensure; with n = 0 the loops would not
    // end.
    auto wrap = [&](s64 i) {
        const s64 n = (s64)points.size();
        while (i < 0)
            i += n;
        while (i >= n)
            i -= n;
        return (size_t)i;
    };
    auto lift = [](const Point& p) {
        if constexpr (std::is_same_v<Point, P3f>)
            return p;
        else
            return P3f(p.x, p.y, 0.0f);
    };
    // Distances leave z out in the 3D form too, so points above one another count as doubled
    // whatever their heights.
    auto flat2 = [](const P3f& a, const P3f& b) { return (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y); };
    auto collinear = [flat](const P3f& prev, const P3f& cur, const P3f& next) {
        const f32 a[3] = {cur.x - prev.x, cur.y - prev.y, flat ? 0.0f : cur.z - prev.z};
        const f32 b[3] = {next.x - prev.x, next.y - prev.y, flat ? 0.0f : next.z - prev.z};
        const f32 cross[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        if (cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2] < 0.0001f)
            return true; // a short cross product
        // Only x and y count from here on, so a height step alone does not break a long straight
        // run: (0,0,0), (5,0,1), (10,0,0) has a cross product of length 10, yet the flat angle is
        // 0 and the middle point is collinear.
        const f32 along = a[0] * b[0] + a[1] * b[1];
        return along > 0.0f && std::fabs(a[0] * b[1] - a[1] * b[0]) < 0.0100003f * along; // below 0.01 radian
    };
    // Removals in the first pass change neighbours, so points it kept can fail in the second.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (points.size() < 3)
            break;
        s64 i = 0;
        s64 back = 1;
        // Two steps beyond the end test the first two points again, as the points behind them may
        // have gone by then.
        while (points.size() >= 3 && i < (s64)points.size() + 2)
        {
            const size_t cur = wrap(i);
            const P3f p = lift(points[wrap(i - back)]);
            const P3f c = lift(points[cur]);
            const P3f n = lift(points[wrap(i + 1)]);
            // The order of the tests decides how much goes: when both neighbours nearly meet, the
            // point is the tip of a spike and is removed together with the next point, while a
            // doubled or collinear point goes alone.
            const bool nearNext = flat2(p, n) < tolerance * tolerance;
            const bool nearCur = !nearNext && flat2(p, c) < tolerance * tolerance;
            const bool inLine = !nearNext && !nearCur && collinear(p, c, n);
            // On a fully straight outline back climbs to size - 1, where the point behind is the
            // next point itself. With x = 0, 1, 2 and i = 0, back goes from 1 to 2, both
            // neighbours are x = 1, and the point is removed as a spike. So a line falls below
            // three points even when collinear points are kept.
            if (inLine && !removeCollinear && flat && back + 1 < (s64)points.size())
            {
                ++back; // a kept collinear point: look one point further back
                continue;
            }
            back = 1;
            if (nearNext || nearCur || (inLine && removeCollinear))
            {
                // i stays, because the following point has moved into this place and needs its own
                // test.
                points.erase(points.begin() + (s64)cur);
                // The next point now sits at cur, or at the front if cur was the last: with five
                // points and cur = 4, 4 % 4 = 0.
                if (nearNext && points.size() >= 3)
                    points.erase(points.begin() + (s64)(cur % points.size()));
            }
            else
                ++i;
        }
    }
    return points.size() > 2;
}

// Outlines as the extraction gives them: corners on a coarse grid, each point
// doubled at times, with short hops, straight runs and height steps; or all on a line.
oxVector<P3f> EmtRandomOutline(std::mt19937& random)
{
    std::uniform_int_distribution<int> count(3, 24), grid(-4, 4), kind(0, 5);
    // Up to 0.08 on each axis gives hops of up to about 0.113, on both sides of the tolerance of
    // 0.1 used by the test.
    std::uniform_real_distribution<f32> jitter(-0.08f, 0.08f);
    oxVector<P3f> points;
    const int n = count(random);
    if (kind(random) == 0)
    {
        // All on one line, some points doubled: the kept collinear points make the test look far back.
        for (int k = 0; k < n; ++k)
        {
            const f32 t = (f32)grid(random) * 1.5f;
            points.push_back(P3f(t, 0.5f * t, 0.0f));
            if (kind(random) < 2)
                points.push_back(points.back());
        }
        return points;
    }
    for (int k = 0; k < n; ++k)
    {
        P3f p((f32)grid(random) * 2.5f, (f32)grid(random) * 2.5f, (f32)(grid(random) > 2 ? 1 : 0));
        switch (kind(random))
        {
        case 0: // a near neighbour of the previous point
            if (!points.empty())
                p = P3f(points.back().x + jitter(random), points.back().y + jitter(random), points.back().z);
            break;
        case 1: // on with the previous step
            // After a doubled point the previous step is zero, so the same point comes once more.
            if (points.size() >= 2)
                p = P3f(2.0f * points.back().x - points[points.size() - 2].x,
                        2.0f * points.back().y - points[points.size() - 2].y, points.back().z);
            break;
        default:
            break;
        }
        points.push_back(p);
        if (kind(random) < 3)
            points.push_back(p);
    }
    return points;
}
} // namespace

TEST_F(ExpansionExpandMesh, ShortEdgesAndEmptyFrontsAreNotMoved)
{
    ssfPlanarEdge* shortEdge = Seed(0, 0.3f);
    EXPECT_FALSE(m_pMesh->GrowEdge(shortEdge, {}));
    EXPECT_EQ(1u, m_pMesh->GetEdgeCount());

    ssfPlanarEdge* edge = Seed(10, 14);
    ssfPlanarVertex* end0 = edge->m_vpVertices[0];
    ssfPlanarVertex* end1 = edge->m_vpVertices[1];
    ASSERT_TRUE(m_pMesh->GrowEdge(edge, {}));
    // The refused short edge, the second seed and one added edge, which therefore has index 2.
    // With nothing in front, both it and the seed lie between the same two vertices.
    ASSERT_EQ(3u, m_pMesh->GetEdgeCount());
    const ssfPlanarEdge* added = m_pMesh->GetEdge(2);
    EXPECT_EQ(end0, added->m_vpVertices[0]);
    EXPECT_EQ(end1, added->m_vpVertices[1]);
    EXPECT_EQ(nullptr, added->m_pData);
    EXPECT_EQ(end0, edge->m_vpVertices[0]);
    EXPECT_EQ(end1, edge->m_vpVertices[1]);
}

TEST_F(ExpansionExpandMesh, AProbeInsideAShapeStopsTheGrowth)
{
    struct Row
    {
        const char* m_szName;
        bool m_bNoEntries;
        bool m_bSourced;
    };
    for (const Row& row : {Row{"no border entries", true, false}, Row{"border entries", false, true}})
    {
        Reset();
        // Side i runs from point i to the next, so side 3 closes the ring from (20, 0.1) back to
        // (-5, 0.1), right in front of the seeded edge.
        ExOutlineShape shape({P3f(-5, 0.1f, 0), P3f(-5, 20, 0), P3f(20, 20, 0), P3f(20, 0.1f, 0)});
        shape.m_bNoEntries = row.m_bNoEntries;
        ssfPlanarEdge* edge = Seed(0, 4);
        EXPECT_FALSE(m_pMesh->GrowEdge(edge, {&shape})) << row.m_szName;
        EXPECT_EQ(1u, m_pMesh->GetEdgeCount()) << row.m_szName;
        EXPECT_EQ(row.m_bSourced, ssfSOExpandMesh::IsSourced(edge)) << row.m_szName;
        if (row.m_bSourced)
        {
            EXPECT_EQ(3, static_cast<ssfSourceSegment*>(edge->m_pData)->m_iIndex); // the side along y = 0.1
        }
    }
}

TEST_F(ExpansionExpandMesh, AnObstacleAlongTheGrownEdgeIsIgnored)
{
    struct Row
    {
        f32 m_fOffset;
        bool m_bChain;
    };
    // At 0.05 the wall all but covers the edge, and growth adds a single edge as in open space; at
    // 3 it is met and the front breaks into more pieces.
    for (const Row& row : {Row{0.05f, false}, Row{3.0f, true}})
    {
        Reset();
        // A flat two-point shape: both its edges run from x = -2 to x = 6.
        ExOutlineShape wall({P3f(-2, row.m_fOffset, 0), P3f(6, row.m_fOffset, 0)});
        ssfPlanarEdge* edge = Seed(0, 4);
        ASSERT_TRUE(m_pMesh->GrowEdge(edge, {&wall})) << row.m_fOffset;
        EXPECT_EQ(row.m_bChain, m_pMesh->GetEdgeCount() > 2) << row.m_fOffset;
        if (row.m_bChain)
        {
            // The first piece now ends on the wall's line.
            const P3f end = ssfSOExpandMesh::GetVertexPosition(edge->GetVertex(1, m_pFace));
            EXPECT_NEAR(row.m_fOffset, end.y, 1e-4f);
        }
    }
}

TEST_F(ExpansionExpandMesh, SimplifyRemovesDoubledAndCollinearPoints)
{
    // Dropping the doubled corner leaves five points, so the mid-side point at y = 5 has to go as
    // well to reach four.
    oxVector<P3f> square3 = {P3f(0, 0, 0), P3f(0, 0, 0), P3f(0, 5, 0), P3f(0, 10, 0), P3f(10, 10, 0), P3f(10, 0, 0)};
    EXPECT_TRUE(SimplifyOutline3D(square3));
    EXPECT_EQ(4u, square3.size());
    oxVector<P2f> square2 = {P2f(0, 0), P2f(0, 0), P2f(0, 5), P2f(0, 10), P2f(10, 10), P2f(10, 0)};
    EXPECT_TRUE(SimplifyOutline2D(square2));
    EXPECT_EQ(4u, square2.size());
    for (const P2f& p : square2)
        EXPECT_TRUE((p.x == 0 || p.x == 10) && (p.y == 0 || p.y == 10)) << p.x << "," << p.y;
    // Without collinear removal the mid-side point stays.
    oxVector<P2f> kept = {P2f(0, 0), P2f(0, 5), P2f(0, 10), P2f(10, 10), P2f(10, 0)};
    // Neighbours are at least 5 apart, far above the tolerance of 0.1, so the last argument alone
    // decides.
    EXPECT_TRUE(SimplifyOutline2D(kept, 0.1f, false));
    EXPECT_EQ(5u, kept.size());
    oxVector<P3f> line = {P3f(0, 0, 0), P3f(1, 0, 0), P3f(2, 0, 0)};
    EXPECT_FALSE(SimplifyOutline3D(line));
}

TEST_F(ExpansionExpandMesh, SimplifyAgreesWithThePlainFormOnRandomOutlines)
{
    // The fixed seed repeats the same outlines on each run with the same standard library.
    std::mt19937 random(8117);
    for (int round = 0; round < 3000; ++round)
    {
        const oxVector<P3f> outline = EmtRandomOutline(random);
        for (const bool removeCollinear : {true, false})
        {
            oxVector<P3f> expected3 = outline, got3 = outline;
            const bool kept3 = EmtPlainSimplify(expected3, 0.1f, removeCollinear, false);
            ASSERT_EQ(kept3, SimplifyOutline3D(got3, 0.1f, removeCollinear)) << round;
            ASSERT_EQ(expected3.size(), got3.size()) << round;
            // Simplification drops points and moves none, so coordinates are compared exactly. The
            // sizes are checked first because both lists are indexed.
            for (size_t i = 0; i < got3.size(); ++i)
                ASSERT_TRUE(expected3[i].x == got3[i].x && expected3[i].y == got3[i].y && expected3[i].z == got3[i].z)
                    << round << " point " << i;

            oxVector<P2f> expected2, got2;
            for (const P3f& p : outline)
                expected2.push_back(P2f(p.x, p.y));
            // The copy must be taken before the plain form shortens expected2.
            got2 = expected2;
            const bool kept2 = EmtPlainSimplify(expected2, 0.1f, removeCollinear, true);
            ASSERT_EQ(kept2, SimplifyOutline2D(got2, 0.1f, removeCollinear)) << round;
            ASSERT_EQ(expected2.size(), got2.size()) << round;
            for (size_t i = 0; i < got2.size(); ++i)
                ASSERT_TRUE(expected2[i].x == got2[i].x && expected2[i].y == got2[i].y) << round << " point " << i;
        }
    }
}

TEST_F(ExpansionExpandMesh, OutlinesCountFreeEdgesOnlyBesideSourcedOnes)
{
    // All free: nothing to extract, the result stays untouched.
    Loop({P2f(0, 0), P2f(0, 20), P2f(10, 20), P2f(10, 0)});
    ssfExpandResult result;
    oxVector<P3f> points;
    EXPECT_FALSE(m_pMesh->ExtractOutline(points, result));
    EXPECT_EQ(0.0f, result.m_fTotalLength);

    Reset();
    ExOutlineShape shape({P3f(0, 0, 0), P3f(0, 1, 0), P3f(1, 1, 0)});
    const std::vector<ssfPlanarEdge*> edges = Loop({P2f(0, 0), P2f(0, 20), P2f(10, 20), P2f(10, 0)});
    Source(edges[0], &shape, 0); // 20 long
    Source(edges[2], &shape, 2); // 20 long, the 10 long sides free between them
    // A start value other than zero shows that lengths are added to the result: 1 + 20 + 10 + 20 +
    // 10 = 61. The covered length counts the two sourced sides, 20 + 20 = 40.
    result.m_fTotalLength = 1.0f;
    ASSERT_TRUE(m_pMesh->ExtractOutline(points, result));
    EXPECT_EQ(4u, points.size());
    EXPECT_FLOAT_EQ(61.0f, result.m_fTotalLength);
    EXPECT_FLOAT_EQ(40.0f, result.m_fCoveredLength);
    ASSERT_TRUE(m_pMesh->BuildVertexBuffer(result));
    ASSERT_EQ(1u, result.m_vVertexBuffers.size());
    EXPECT_NEAR(200.0f, std::fabs(result.m_vVertexBuffers[0]->ComputeArea()), 1e-3f);
    // The buffers are left to the caller, who frees them.
    for (ssfVertexBuffer* buffer : result.m_vVertexBuffers)
        OX_DELETE(buffer);
}

TEST_F(ExpansionExpandMesh, MergeRunsJoinsEdgesOfOneBorderAndDetachesTheRest)
{
    ExOutlineShape shape({P3f(0, 0, 0), P3f(0, 1, 0), P3f(1, 1, 0)});
    const std::vector<ssfPlanarEdge*> edges =
        Loop({P2f(0, 0), P2f(0, 4), P2f(0, 8), P2f(0, 12), P2f(10, 12), P2f(10, 0)});
    for (int i = 0; i < 3; ++i)
        Source(edges[(size_t)i], &shape, 0);
    ssfPlanarVertex* first = m_pFace->GetFirstVertex();
    // The same vertex as start and end takes in the whole ring.
    m_pMesh->MergeRuns(first, first);
    ssfMeshFaceWalk walk;
    ASSERT_TRUE(walk.WalkFace(m_pMesh.get(), m_pFace));
    EXPECT_EQ(4u, walk.GetEdges().size());
    EXPECT_EQ(12.0f, edges[0]->GetVertex(1, m_pFace)->m_Pos.y);
    // The two joined edges leave the face but can still be read through their old pointers.
    for (int i = 1; i < 3; ++i)
    {
        EXPECT_EQ(nullptr, edges[(size_t)i]->m_vpFaces[0]) << i;
        EXPECT_EQ(nullptr, edges[(size_t)i]->m_vpFaces[1]) << i;
    }
    EXPECT_EQ(4u, m_pFace->m_vpEdges.size());
    // Two free edges are never merged.
    EXPECT_FALSE(m_pMesh->MergeEdges(edges[3], edges[4]));
}

// The manager keeps a given-back mesh for the next compute on its igniting thread
// only, and hands it out cleared.
TEST_F(ExpansionExpandMesh, KeptMeshesComeBackClearedOnTheIgnitingThreadOnly)
{
    ssfSOExpandMesh* first = m_pSurfaces->TakeExpandMesh();
    ASSERT_NE(first, nullptr);
    // ReturnExpandMesh sets the caller's pointer to null, so the address is kept apart for
    // comparing.
    ssfSOExpandMesh* const kept = first;
    first->AddFace();
    first->AddVertexAt(first->AddPoint(P3f(1.0f, 2.0f, 0.0f)));
    m_pSurfaces->ReturnExpandMesh(first);
    EXPECT_EQ(first, nullptr);

    ssfSOExpandMesh* other = nullptr;
    std::thread([&] { other = m_pSurfaces->TakeExpandMesh(); }).join();
    EXPECT_NE(other, kept);
    std::thread([&] { m_pSurfaces->ReturnExpandMesh(other); }).join();

    // The other thread's mesh was given back off the igniting thread, so it must not come out
    // here.
    ssfSOExpandMesh* again = m_pSurfaces->TakeExpandMesh();
    EXPECT_EQ(again, kept);
    EXPECT_EQ(again->GetVertexCount(), 0u);
    EXPECT_EQ(again->GetFaceCount(), 0u);
    EXPECT_EQ(again->GetSegmentCount(), 0u);
    EXPECT_EQ(again->GetQuadRoot(), nullptr);
    m_pSurfaces->ReturnExpandMesh(again);
}
