// The corner divider on faces of a real planar mesh: which corners propose
// rays, which ray it picks, and how a ray keeps its nearest hit.
#include <gtest/gtest.h>

#include "ssfPlanarMesh.h"
#include "ssfPlanarMeshFactory.h"
#include "vplzMeshDivider.h"

namespace
{
class MeshDivider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Factory.Init());
        ASSERT_TRUE(m_Factory.Ignite());
    }
    ssfPlanarMeshFactory m_Factory;
};

// A ray's own hit at a point, on an edge index.
ssfPlanarHit Hit(f32 x, f32 y, s32 edge)
{
    ssfPlanarHit hit;
    hit.m_Point = P2f(x, y);
    hit.m_iEdge = edge;
    return hit;
}
} // namespace

// The outlines run clockwise, the way the face's walk turns against its
// inside at a re-entrant corner.
TEST_F(MeshDivider, CornersThatProposeRays)
{
    const struct
    {
        const char* label;
        oxVector<P2f> outline;
        size_t candidates;
        P2f corner; // of the first candidate
    } rows[] = {
        {"convex square", {P2f(0.f, 0.f), P2f(0.f, 10.f), P2f(10.f, 10.f), P2f(10.f, 0.f)}, 0, P2f(0.f, 0.f)},
        {"L shape, one re-entrant corner",
         {P2f(0.f, 0.f), P2f(0.f, 20.f), P2f(10.f, 20.f), P2f(10.f, 10.f), P2f(20.f, 10.f), P2f(20.f, 0.f)},
         2,
         P2f(10.f, 10.f)},
        // (10, 0.05) bends by about 0.57 degrees against the walk: below one degree.
        {"turn under one degree",
         {P2f(0.f, 0.f), P2f(0.f, 10.f), P2f(20.f, 10.f), P2f(20.f, 0.f), P2f(10.f, 0.05f)},
         0,
         P2f(0.f, 0.f)},
        // (10, 1) bends by about 11 degrees against the walk.
        {"turn over one degree",
         {P2f(0.f, 0.f), P2f(0.f, 10.f), P2f(20.f, 10.f), P2f(20.f, 0.f), P2f(10.f, 1.f)},
         2,
         P2f(10.f, 1.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        ssfPlanarMesh mesh(&m_Factory);
        ASSERT_TRUE(mesh.AddPolygon(row.outline));
        vplzCornerDivider divider;
        ASSERT_TRUE(divider.Begin(mesh, mesh.GetFace(0)));
        oxVector<vplzCornerRay> candidates;
        divider.CollectCandidates(candidates);
        ASSERT_EQ(row.candidates, candidates.size());
        EXPECT_EQ(-1, divider.ChooseCandidate(candidates));
        if (!candidates.empty())
        {
            const vplzCornerRay& back = candidates[0];
            const vplzCornerRay& forth = candidates[1];
            EXPECT_EQ(vplzEMeshLineType_START_HALFLINE, back.m_iLimitType);
            EXPECT_EQ(row.corner.x, back.m_Start.x);
            EXPECT_EQ(row.corner.y, back.m_Start.y);
            EXPECT_EQ(1, back.GetSide());
            EXPECT_TRUE(back.m_bOrientation);
            EXPECT_EQ(0, forth.GetSide());
            EXPECT_FALSE(forth.m_bOrientation);
            EXPECT_EQ((back.GetEdge() + 1) % (s32)row.outline.size(), forth.GetEdge());
            EXPECT_EQ(forth.GetEdge(), forth.m_iStartEdge);
            ASSERT_NE(nullptr, back.GetVertex());
            EXPECT_EQ(back.GetVertex(), forth.GetVertex());
        }
        EXPECT_TRUE(divider.End());
        EXPECT_TRUE(divider.GetEdges().empty());
    }
}

// Hits by squared distance from the corner vertex: the nearer wins, a tie
// keeps the first.
TEST_F(MeshDivider, RayKeepsNearestHit)
{
    ssfPlanarVertex corner;
    corner.m_Pos = P2f(1.f, 1.f);
    const struct
    {
        const char* label;
        ssfPlanarHit first, second;
        s32 keptEdge;
        f32 distance2;
    } rows[] = {
        {"equal hits keep the first", Hit(4.f, 1.f, 2), Hit(1.f, 4.f, 5), 2, 9.f},
        {"nearer replaces", Hit(4.f, 1.f, 2), Hit(1.f, 3.f, 5), 5, 4.f},
        {"farther is dropped", Hit(3.f, 1.f, 2), Hit(6.f, 1.f, 5), 2, 4.f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        vplzCornerRay ray(&corner);
        EXPECT_EQ(nullptr, ray.GetBestHit());
        ray.Visit(row.first);
        ray.UpdateBestHit(row.second); // the mesh's call
        ASSERT_NE(nullptr, ray.GetBestHit());
        EXPECT_EQ(row.keptEdge, ray.GetBestHit()->m_iEdge);
        EXPECT_FLOAT_EQ(row.distance2, ray.GetBestDistance());
    }
}

// The L shape's two rays from its re-entrant corner: without hits neither
// can be chosen; with hits the cheaper side wins, a candidate without a hit
// is skipped, and the mesh splits the face along the chosen one.
TEST_F(MeshDivider, ChoosesCheapestHitRay)
{
    const oxVector<P2f> shape = {P2f(0.f, 0.f),   P2f(0.f, 20.f),  P2f(10.f, 20.f),
                                 P2f(10.f, 10.f), P2f(30.f, 10.f), P2f(30.f, 0.f)};
    ssfPlanarMesh mesh(&m_Factory);
    ASSERT_TRUE(mesh.AddPolygon(shape));
    vplzCornerDivider divider;
    ASSERT_TRUE(divider.Begin(mesh, mesh.GetFace(0)));
    oxVector<vplzCornerRay> candidates;
    divider.CollectCandidates(candidates);
    ASSERT_EQ(2u, candidates.size());
    // Edge 2 runs (10,20)-(10,10), edge 3 (10,10)-(30,10). The backwards ray
    // (side 1) continues edge 3 backwards, left to edge 0 at (0,10); the
    // forwards one continues edge 2 down to edge 5 at (10,0).
    const struct
    {
        const char* label;
        bool hitBack, hitForth;
        s32 chosen;
    } rows[] = {
        {"no hits", false, false, -1},
        {"only forwards hit", false, true, 1},
        {"only backwards hit", true, false, 0},
        // Squared lengths cut off: backwards edges 0..2 = 400+100+100,
        // forwards edges 3..5 = 400+100+900.
        {"both hit", true, true, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        oxVector<vplzCornerRay> work = candidates;
        if (row.hitBack)
            work[0].Visit(Hit(0.f, 10.f, 0));
        if (row.hitForth)
            work[1].Visit(Hit(10.f, 0.f, 5));
        EXPECT_EQ(row.chosen, divider.ChooseCandidate(work));
    }
    divider.End();

    // The mesh casts the rays itself and splits along the backwards one.
    vplzCornerDivider splitter;
    ssfPlanarFace* made = mesh.SplitFace(mesh.GetFace(0), splitter);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(2u, mesh.GetFaceCount());
    ASSERT_EQ(2u, splitter.GetCandidates().size());
    ASSERT_NE(nullptr, splitter.GetCandidates()[0].GetBestHit());
    EXPECT_FLOAT_EQ(0.f, splitter.GetCandidates()[0].GetBestHit()->m_Point.x);
    EXPECT_FLOAT_EQ(10.f, splitter.GetCandidates()[0].GetBestHit()->m_Point.y);
    ASSERT_NE(nullptr, splitter.GetCandidates()[1].GetBestHit());
    EXPECT_EQ(5, splitter.GetCandidates()[1].GetBestHit()->m_iEdge);
    EXPECT_TRUE(splitter.GetEdges().empty()); // ended
    // Both pieces are convex now: dividing all faces changes nothing more.
    vplzCornerDivider again;
    EXPECT_TRUE(mesh.SplitAllFaces(again));
    EXPECT_EQ(2u, mesh.GetFaceCount());
}
