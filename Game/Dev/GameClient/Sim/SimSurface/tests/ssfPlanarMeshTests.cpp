/*
 * Exercises the planar mesh from single vertices and edges up to splitting and cutting faces,
 * returning elements to their pools and building a surface from the result. The fixture owns one
 * factory, and the meshes in the test bodies are created on it and draw their elements from its
 * pools. Polygons are added clockwise, and a face is read back by walking its edges, with each
 * edge's ends taken as seen from that face. A listener and a splitter stand in for the callers'
 * callbacks, to refuse creations and to steer a split.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "oxMemoryPool.h"
#include "ssfMeshSurface.h"
#include "ssfPlanarMesh.h"
#include "ssfPlanarMeshFactory.h"

namespace
{
// A new fixture, and so a new factory, is made for every test, which keeps pool counts from
// leaking between tests.
class ExpansionMesh : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no mesh is used on a
        // factory that did not start.
        ASSERT_TRUE(m_Factory.Init());
        ASSERT_TRUE(m_Factory.Ignite());
    }
    // The face's walk as the positions of its starts.
    std::vector<P2f> Loop(ssfPlanarMesh& mesh, ssfPlanarFace* face)
    {
        ssfMeshFaceWalk walk;
        std::vector<P2f> out;
        // A failed walk leaves the list empty, which callers then see as zero edges and zero area.
        if (walk.WalkFace(&mesh, face))
            for (ssfPlanarEdge* edge : walk.GetEdges())
                out.push_back(edge->GetVertex(0, face)->m_Pos);
        return out;
    }
    // Shoelace sum, with the sign dropped so that the winding does not matter. The 2 by 2 square
    // sums to -8 and gives 4; an empty loop gives 0.
    static f32 Area(const std::vector<P2f>& loop)
    {
        f32 twice = 0.0f;
        for (size_t i = 0; i < loop.size(); ++i)
        {
            const P2f& a = loop[i];
            const P2f& b = loop[(i + 1) % loop.size()];
            twice += a.x * b.y - b.x * a.y;
        }
        return std::fabs(twice) * 0.5f;
    }

    // The meshes hold a pointer to this factory. They are locals of the test bodies, so they are
    // gone before the fixture destroys it.
    ssfPlanarMeshFactory m_Factory;
};

// Vetoes the creation of one element kind and counts the notifications.
struct PmListener : ssfPlanarMeshListener
{
    // The default of -1 matches no kind, so nothing is refused.
    int m_iVeto = -1; // 0 vertex, 1 edge, 2 face
    // Indexed by kind, then by notification code, without a range check, so codes have to stay
    // within 0 to 3.
    int m_aCodes[3][4] = {};
    bool OnVertex(s32 code, ssfPlanarVertex*) override { return Seen(0, code); }
    bool OnEdge(s32 code, ssfPlanarEdge*) override { return Seen(1, code); }
    bool OnFace(s32 code, ssfPlanarFace*) override { return Seen(2, code); }
    bool Seen(int kind, s32 code)
    {
        // Counted before the answer is chosen, so a refused request still shows up under
        // E_BEFORE_CREATE.
        ++m_aCodes[kind][code];
        return !(code == E_BEFORE_CREATE && kind == m_iVeto);
    }
};

// Splits along its one ray, from a vertex of the boundary.
struct PmSplitter : ssfPlanarSplitter
{
    ssfPlanarRay m_Ray;
    oxVector<ssfPlanarEdge*> m_vBoundary;
    int m_iFinished = 0;
    bool AcceptFace(ssfPlanarMesh& mesh, ssfPlanarFace* face) override
    {
        ssfMeshFaceWalk walk;
        walk.WalkFace(&mesh, face);
        // The ray's start edge is an index into this list, so the order of the walk matters.
        m_vBoundary = walk.GetEdges();
        return true;
    }
    void Finish() override { ++m_iFinished; }
    // Hands out the address of a member, so the splitter has to outlive the split.
    void FillRays(oxVector<ssfPlanarRay*>& rays) override { rays.push_back(&m_Ray); }
    bool AcceptHit(const ssfPlanarHit&) override { return true; }
    // -1 stands for no ray left to choose; otherwise the first is taken.
    s32 ChooseRay(const oxVector<ssfPlanarRay*>& rays) override { return rays.empty() ? -1 : 0; }
    const oxVector<ssfPlanarEdge*>& GetBoundary() const override { return m_vBoundary; }
};

// Clockwise, as the surface code builds them.
class ExpansionMeshSurface : public ExpansionMesh
{};

const oxVector<P2f> kPmSquare = {P2f(0, 0), P2f(0, 2), P2f(2, 2), P2f(2, 0)};
} // namespace

TEST_F(ExpansionMesh, VerticesSnapUnlessTheSnapValueIsMax)
{
    struct Row
    {
        f32 m_fSnap;
        u32 m_uVertices;
    };
    // FLT_MAX switches snapping off rather than making everything snap, so the same position gives
    // two vertices. With the small value the second call returns the first vertex again.
    for (const Row& row : {Row{1e-6f, 1}, Row{FLT_MAX, 2}})
    {
        ssfPlanarMesh mesh(&m_Factory);
        mesh.SetSnapDistance2(row.m_fSnap);
        ssfPlanarVertex* a = mesh.AddVertex(P2f(1, 1));
        ssfPlanarVertex* b = mesh.AddVertex(P2f(1, 1));
        EXPECT_EQ(row.m_uVertices, mesh.GetVertexCount()) << row.m_fSnap;
        EXPECT_EQ(row.m_uVertices == 1, a == b);
    }
}

TEST_F(ExpansionMesh, QuadtreeChildByQuadrant)
{
    struct Row
    {
        P2f m_Pos;
        u32 m_uChild;
    };
    // The child index adds 1 when x is greater than the root's and 2 when y is greater. Equal
    // coordinates count as not greater, so (0, 1) goes to child 2 and (0, 0) to child 0.
    const Row rows[] = {{P2f(0, 1), 2}, {P2f(0, 0), 0}, {P2f(1, 1), 3}, {P2f(1, -1), 1}, {P2f(-1, 0), 0}};
    for (const Row& row : rows)
    {
        ssfPlanarMesh mesh(&m_Factory);
        // Without this the row at (0, 0) would snap to the first vertex and no child would be
        // made.
        mesh.SetSnapDistance2(FLT_MAX);
        mesh.AddVertex(P2f(0, 0));
        ssfPlanarVertex* v = mesh.AddVertex(row.m_Pos);
        const ssfQuadNode* root = mesh.GetQuadRoot();
        ASSERT_NE(nullptr, root);
        for (u32 c = 0; c < 4; ++c)
        {
            const ssfPlanarVertex* held = root->m_apChildren[c] ? root->m_apChildren[c]->m_pVertex : nullptr;
            EXPECT_EQ(c == row.m_uChild ? v : nullptr, held) << row.m_Pos.x << "," << row.m_Pos.y << " child " << c;
        }
    }
}

TEST_F(ExpansionMesh, EdgesPolygonsAndVetoes)
{
    ssfPlanarMesh mesh(&m_Factory);
    ssfPlanarFace* face = mesh.AddFace();
    ssfPlanarVertex* v = mesh.AddVertex(P2f(3, 3));
    // An edge from a vertex to itself, with one face on both sides, is counted by the mesh but
    // entered in neither the vertex's nor the face's edge list.
    ssfPlanarEdge* loop = mesh.AddEdge(v, v, face, face);
    ASSERT_NE(nullptr, loop);
    EXPECT_EQ(1u, mesh.GetEdgeCount());
    EXPECT_TRUE(v->m_vpEdges.empty());
    EXPECT_TRUE(face->m_vpEdges.empty());

    ssfPlanarMesh tri(&m_Factory);
    ASSERT_TRUE(tri.AddPolygon({P2f(0, 0), P2f(0, 1), P2f(1, 0)}));
    ASSERT_EQ(1u, tri.GetFaceCount());
    EXPECT_EQ(3u, tri.GetVertexCount());
    ASSERT_EQ(3u, tri.GetEdgeCount());
    for (u32 i = 0; i < 3; ++i)
    {
        // AddPolygon puts the new face on side 1 of its edges and leaves side 0 empty. Ids follow
        // the order of creation.
        EXPECT_EQ(nullptr, tri.GetEdge(i)->m_vpFaces[0]);
        EXPECT_EQ(tri.GetFace(0), tri.GetEdge(i)->m_vpFaces[1]);
        EXPECT_EQ(i, tri.GetEdge(i)->m_uId);
    }
    EXPECT_EQ(3u, tri.GetFace(0)->m_vpEdges.size());

    struct Row
    {
        int m_iVeto;
        bool m_bAnswer;
        u32 m_uFaces, m_uVertices, m_uEdges;
    };
    // Only a refused face makes AddPolygon answer false. With vertices refused the face remains
    // without vertices or edges, and with edges refused it keeps three loose vertices, so true
    // does not promise a usable outline.
    for (const Row& row : {Row{0, true, 1, 0, 0}, Row{1, true, 1, 3, 0}, Row{2, false, 0, 0, 0}})
    {
        ssfPlanarMesh vetoed(&m_Factory);
        PmListener listener;
        listener.m_iVeto = row.m_iVeto;
        EXPECT_EQ(row.m_bAnswer, vetoed.AddPolygon({P2f(0, 0), P2f(0, 1), P2f(1, 0)}, &listener)) << row.m_iVeto;
        EXPECT_EQ(row.m_uFaces, vetoed.GetFaceCount()) << row.m_iVeto;
        EXPECT_EQ(row.m_uVertices, vetoed.GetVertexCount()) << row.m_iVeto;
        EXPECT_EQ(row.m_uEdges, vetoed.GetEdgeCount()) << row.m_iVeto;
        EXPECT_EQ(0, listener.m_aCodes[row.m_iVeto][ssfPlanarMeshListener::E_CREATED]);
    }
}

TEST_F(ExpansionMesh, WalkFromAVertexBackToItGoesRoundOnce)
{
    ssfPlanarMesh mesh(&m_Factory);
    ASSERT_TRUE(mesh.AddPolygon(kPmSquare));
    ssfPlanarFace* face = mesh.GetFace(0);
    ssfPlanarVertex* s = mesh.GetVertex(1);
    ssfMeshFaceWalk walk;
    // Start and end are the same vertex, which has to mean one full round of four edges and not an
    // empty walk.
    ASSERT_TRUE(walk.WalkBetween(&mesh, face, s, s));
    ASSERT_EQ(4u, walk.GetEdges().size());
    const ssfPlanarVertex* at = s;
    for (ssfPlanarEdge* edge : walk.GetEdges())
    {
        // Each edge must start where the one before it ended, which proves the order and not just
        // the count.
        EXPECT_EQ(at, edge->GetVertex(0, face));
        at = edge->GetVertex(1, face);
    }
    EXPECT_EQ(s, at);
    EXPECT_EQ(mesh.GetVertex(2), s->GetNextVertex(face));
    EXPECT_EQ(mesh.GetVertex(0), s->GetPreviousVertex(face));
    EXPECT_FALSE(walk.WalkFace(nullptr, face));
    EXPECT_FALSE(walk.WalkFace(&mesh, nullptr));
}

TEST_F(ExpansionMesh, SplitEdgeKeepsEitherEnd)
{
    struct Row
    {
        u32 m_uWhich;
        bool m_bFromSide0; // the face is on the edge's side 0, so its ends read reversed
        P2f m_NewFrom, m_NewTo, m_OldFrom, m_OldTo;
    };
    // m_uWhich names the end that the old edge keeps, as the face sees it; the new piece takes the
    // other. With 1 on side 1, the old edge keeps (1, 0) to (2, 0) and the piece gets (0, 0) to
    // (1, 0). On side 0 the face sees the edge from (2, 0) to (0, 0), so the same value leaves the
    // old edge with (1, 0) to (0, 0).
    const Row rows[] = {
        {1, false, P2f(0, 0), P2f(1, 0), P2f(1, 0), P2f(2, 0)},
        {0, false, P2f(1, 0), P2f(2, 0), P2f(0, 0), P2f(1, 0)},
        {1, true, P2f(2, 0), P2f(1, 0), P2f(1, 0), P2f(0, 0)},
        {0, true, P2f(1, 0), P2f(0, 0), P2f(2, 0), P2f(1, 0)},
    };
    for (const Row& row : rows)
    {
        ssfPlanarMesh mesh(&m_Factory);
        ssfPlanarFace* face = mesh.AddFace();
        // C++ does not fix which of the two AddVertex arguments runs first, so either end may
        // become vertex 0. The checks on vertices 0 and 1 below are alike for that reason; vertex
        // 2 is the split point in both cases.
        ssfPlanarEdge* edge = row.m_bFromSide0
                                  ? mesh.AddEdge(mesh.AddVertex(P2f(0, 0)), mesh.AddVertex(P2f(2, 0)), face, nullptr)
                                  : mesh.AddEdge(mesh.AddVertex(P2f(0, 0)), mesh.AddVertex(P2f(2, 0)), nullptr, face);
        int data = 7;
        edge->m_pData = &data;
        ssfPlanarEdge* piece = mesh.SplitEdge(edge, face, P2f(1, 0), row.m_uWhich);
        ASSERT_NE(nullptr, piece);
        const auto same = [](const P2f& a, const P2f& b) { return a.x == b.x && a.y == b.y; };
        EXPECT_TRUE(same(row.m_NewFrom, piece->GetVertex(0, face)->m_Pos)) << row.m_uWhich << row.m_bFromSide0;
        EXPECT_TRUE(same(row.m_NewTo, piece->GetVertex(1, face)->m_Pos)) << row.m_uWhich << row.m_bFromSide0;
        EXPECT_TRUE(same(row.m_OldFrom, edge->GetVertex(0, face)->m_Pos)) << row.m_uWhich << row.m_bFromSide0;
        EXPECT_TRUE(same(row.m_OldTo, edge->GetVertex(1, face)->m_Pos)) << row.m_uWhich << row.m_bFromSide0;
        // The new piece takes over the data pointer and the faces on both sides.
        EXPECT_EQ(&data, piece->m_pData);
        EXPECT_EQ(edge->m_vpFaces[0], piece->m_vpFaces[0]);
        EXPECT_EQ(edge->m_vpFaces[1], piece->m_vpFaces[1]);
        EXPECT_EQ(2u, face->m_vpEdges.size());
        // The middle vertex lists both pieces, the ends one each.
        EXPECT_EQ(2u, mesh.GetVertex(2)->m_vpEdges.size());
        EXPECT_EQ(1u, mesh.GetVertex(0)->m_vpEdges.size());
        EXPECT_EQ(1u, mesh.GetVertex(1)->m_vpEdges.size());
    }
}

TEST_F(ExpansionMesh, SplitterHalvesARectangle)
{
    ssfPlanarMesh mesh(&m_Factory);
    // Clockwise, with a vertex in the middle of the bottom side.
    ASSERT_TRUE(mesh.AddPolygon({P2f(0, 0), P2f(0, 2), P2f(4, 2), P2f(4, 0), P2f(2, 0)}));
    ssfPlanarFace* face = mesh.GetFace(0);
    PmSplitter splitter;
    splitter.m_Ray.m_Start = P2f(2, 0);
    // The ray ends beyond the top side, so it crosses it at (2, 2), where a vertex has to be
    // inserted. Each half is then 2 by 2 with four edges.
    splitter.m_Ray.m_End = P2f(2, 3);
    splitter.m_Ray.m_pStartVertex = mesh.GetVertex(4);
    splitter.m_Ray.m_iStartEdge = 4; // the edge leaving (2, 0)
    int data = 3;
    splitter.m_Ray.m_pData = &data;
    // The new face is the part left of the upward ray, and the original face object keeps the part
    // on the right.
    ssfPlanarFace* made = mesh.SplitFace(face, splitter);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(1, splitter.m_iFinished);
    EXPECT_EQ(2u, mesh.GetFaceCount());
    const std::vector<P2f> left = Loop(mesh, made);
    const std::vector<P2f> right = Loop(mesh, face);
    EXPECT_EQ(4u, left.size());
    EXPECT_EQ(4u, right.size());
    EXPECT_FLOAT_EQ(4.0f, Area(left));
    EXPECT_FLOAT_EQ(4.0f, Area(right));
    for (const P2f& p : left)
        EXPECT_LE(p.x, 2.0f);
    for (const P2f& p : right)
        EXPECT_GE(p.x, 2.0f);
    // The edge added last carries the data pointer that was set on the ray.
    EXPECT_EQ(&data, mesh.GetEdge(mesh.GetEdgeCount() - 1)->m_pData);

    // A ray that meets nothing changes nothing.
    PmSplitter blind;
    blind.m_Ray.m_Start = P2f(2, 0);
    // Points down, out of the face, so it starts on the boundary but crosses no other side.
    blind.m_Ray.m_End = P2f(2, -3);
    blind.m_Ray.m_pStartVertex = mesh.GetVertex(4);
    const u32 edges = mesh.GetEdgeCount();
    EXPECT_EQ(nullptr, mesh.SplitFace(face, blind));
    EXPECT_EQ(2u, mesh.GetFaceCount());
    EXPECT_EQ(edges, mesh.GetEdgeCount());
    // Finish is also called when the split comes to nothing.
    EXPECT_EQ(1, blind.m_iFinished);
}

TEST_F(ExpansionMesh, CutFaceByLineKeepsThePositiveSide)
{
    struct Row
    {
        const char* m_szName;
        P2f m_From, m_To;
        size_t m_uLoop; // edges round the face afterwards
        f32 m_fArea;
    };
    // The positive side is on the right when looking from m_From to m_To. Going down at x = 5
    // keeps the whole square, going up there removes all of it, and going down at x = 1 keeps the
    // strip from 0 to 1 with area 2.
    const Row rows[] = {
        {"misses, face positive", P2f(5, 10), P2f(5, -10), 4, 4.0f},
        {"misses, face negative", P2f(5, -10), P2f(5, 10), 0, 0.0f},
        {"halves", P2f(1, 10), P2f(1, -10), 4, 2.0f},
    };
    for (const Row& row : rows)
    {
        ssfPlanarMesh mesh(&m_Factory);
        ASSERT_TRUE(mesh.AddPolygon(kPmSquare));
        ssfPlanarFace* face = mesh.GetFace(0);
        ssfPlanarRay line;
        line.m_Start = row.m_From;
        line.m_End = row.m_To;
        // The result is null in all three rows, even when the face was cut, so it does not tell
        // whether anything changed. The face pointer stays in use even after the face has lost all
        // its edges.
        EXPECT_EQ(nullptr, mesh.CutFaceByLine(face, nullptr, line)) << row.m_szName;
        const std::vector<P2f> loop = Loop(mesh, face);
        EXPECT_EQ(row.m_uLoop, loop.size()) << row.m_szName;
        EXPECT_FLOAT_EQ(row.m_fArea, Area(loop)) << row.m_szName;
        for (const P2f& p : loop)
            EXPECT_LE(p.x, std::min(row.m_From.x, 2.0f)) << row.m_szName;
        // Agreement with the walk shows that no cut-off edge is left in the face's own list.
        EXPECT_EQ(row.m_uLoop, face->m_vpEdges.size()) << row.m_szName;
    }
}

TEST_F(ExpansionMesh, ClearReturnsEveryElementToThePools)
{
    ssfPlanarMesh mesh(&m_Factory);
    oxVector<P2f> ring;
    // 600 points exceed one block of 500 vertices and so force a second. Their x values are all
    // different, so none of them snap together.
    for (int i = 0; i < 600; ++i)
        ring.push_back(P2f((f32)i, (f32)(i % 7)));
    ASSERT_TRUE(mesh.AddPolygon(ring));
    s32 blocks[4];
    for (u32 p = 0; p < 4; ++p)
        blocks[p] = m_Factory.GetPool(p)->GetBlockCount();
    EXPECT_EQ(2, blocks[0]); // blocks of 500 vertices
    mesh.Clear();
    EXPECT_EQ(0u, mesh.GetVertexCount());
    EXPECT_EQ(0u, mesh.GetEdgeCount());
    EXPECT_EQ(0u, mesh.GetFaceCount());
    EXPECT_EQ(nullptr, mesh.GetQuadRoot());
    // Elements that Clear failed to hand back would pile up over the refills and push a pool into
    // more blocks; unchanged counts show they are reused.
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE(mesh.AddPolygon(ring));
        mesh.Clear();
    }
    for (u32 p = 0; p < 4; ++p)
        EXPECT_EQ(blocks[p], m_Factory.GetPool(p)->GetBlockCount()) << "pool " << p;
}

TEST_F(ExpansionMeshSurface, BuildsAPartPerWalkableFace)
{
    ssfMeshSurface surface;
    // A mesh surface cannot be made from a plain list of points: Create answers false and leaves
    // no parts.
    EXPECT_FALSE(surface.Create({P3f(0, 0, 0), P3f(1, 0, 0), P3f(0, 1, 0)}));
    EXPECT_TRUE(surface.GetParts().empty());
    EXPECT_EQ(ssfESurfaceType_MESH, surface.GetType());

    ssfPlanarMesh empty(&m_Factory);
    // A mesh without faces is not an error; it gives a surface with nothing in it.
    EXPECT_TRUE(surface.BuildFromMesh(empty));
    EXPECT_TRUE(surface.GetVertices().empty());
    EXPECT_TRUE(surface.GetParts().empty());

    ssfPlanarMesh mesh(&m_Factory);
    ASSERT_TRUE(mesh.AddPolygon(kPmSquare));
    ASSERT_TRUE(surface.BuildFromMesh(mesh));
    ASSERT_EQ(1u, surface.GetParts().size());
    ASSERT_EQ(5u, surface.GetVertices().size()); // closes on its first point
    EXPECT_EQ(surface.GetVertices().front().x, surface.GetVertices().back().x);
    EXPECT_EQ(5u, surface.GetOutline().GetPoints().size());
    // The old parts stay until Destroy; a mesh without faces adds none.
    EXPECT_TRUE(surface.BuildFromMesh(empty));
    EXPECT_EQ(1u, surface.GetParts().size());
    // Unlike the parts, the vertices are replaced by each build.
    EXPECT_TRUE(surface.GetVertices().empty());
    EXPECT_TRUE(surface.Destroy());
    EXPECT_TRUE(surface.GetParts().empty());

    // Face 0 has no edge: no outline, the later face still gives its part.
    ssfPlanarMesh late(&m_Factory);
    late.AddFace();
    ASSERT_TRUE(late.AddPolygon(kPmSquare));
    ssfMeshSurface second;
    ASSERT_TRUE(second.BuildFromMesh(late));
    // Vertices and outline come from face 0 alone, while parts are gathered from each face that
    // can be walked, so one can be empty without the other.
    EXPECT_TRUE(second.GetVertices().empty());
    EXPECT_TRUE(second.GetOutline().GetPoints().empty());
    EXPECT_EQ(1u, second.GetParts().size());
}
