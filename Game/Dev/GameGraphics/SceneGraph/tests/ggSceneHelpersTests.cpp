// The scene helpers: the billboard's icon and its cull drawing, the billboard and icon quads, the
// surface's bounds and picking (closest, two-sided, the pick handler), the surface root's cull
// and pick, and the miniquads: the distance cut-off and the quad writer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestSupport/tfStringTable.h"
#include "dgBalloon.h"
#include "dgBillboardRenderer.h"
#include "ggBillboard.h"
#include "ggMiniquadRenderer.h"
#include "ggMiniquadsManager.h"
#include "ggSurface.h"
#include "mgCamera.h"
#include "mgShaderTestFixture.h"
#include "IndexBuffer.h"
#include "Shader.h"
#include "mmMatrix44.h"
#include "mmPrimitives.h"
#include "oxMem.h"
#include "sgAction.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgGraphEngine.h"
#include "suManager.h"
#include "taNamedAtlas.h"

namespace
{
// The tests compare what the helpers write or return: quad vertices, bounds, hits, batch records
// and the list of visible nodes. The fixture holds only the log; nodes, renderers and managers are
// built inside the tests that need them. Many cases are table rows walked by one loop, with the
// row's text in the trace so that a failure names its case.
class SceneHelpers : public testing::Test
{
protected:
    tfStringTableLog m_Log;
};

// A square of side 2 round the origin at height z (counter-clockwise seen from above), and its two
// triangles in the order whose front a ray from above meets.
oxVector<P3f> Square(f32 z) { return {P3f(-1, -1, z), P3f(1, -1, z), P3f(1, 1, z), P3f(-1, 1, z)}; }
// Worked on the first triangle with the pick's normal, (p[i2] - p[i0]) x (p[i1] - p[i0]): (2, 0,
// 0) x (2, 2, 0) = (0, 0, 4), which points up. Swapping two indices of a triangle would turn its
// front downwards.
const oxVector<u16> kFromAbove{0, 2, 1, 0, 3, 2};
} // namespace

TEST_F(SceneHelpers, ABillboardQuadCarriesItsHalfSizeCornersAndRectangle)
{
    dgBillboardQuad quad;
    // The size is the full edge, so 10 is stored as a half size of 5. The position in each vertex
    // is the centre, not the corner; the corner number tells the vertices apart.
    quad.Set(P3f(1, 2, 3), 10.f, dgTexRect{0.f, 0.f, 0.5f, 0.25f});
    // Two triangles, 0 1 2 and 0 2 3, share the diagonal, so corners 0 and 2 appear twice. The
    // corners run top left, bottom left, bottom right, top right of the rectangle, as the texture
    // coordinates show.
    const s32 corners[6] = {0, 1, 2, 0, 2, 3};
    const P2f uvs[6] = {P2f(0, 0), P2f(0, 0.25f), P2f(0.5f, 0.25f), P2f(0, 0), P2f(0.5f, 0.25f), P2f(0.5f, 0)};
    for (s32 i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(5.f, quad.m_aVertices[i].m_fHalfSize);
        EXPECT_EQ(corners[i], quad.m_aVertices[i].m_iCorner);
        EXPECT_EQ(uvs[i], quad.m_aVertices[i].m_TexCoord);
        EXPECT_EQ(P3f(1, 2, 3), quad.m_aVertices[i].m_Position);
    }
}

TEST_F(SceneHelpers, ABalloonIconQuadSitsRoundItsOffsetInFrameUnits)
{
    struct Row
    {
        P2f offset;
        P2f corners[4];
    };
    const P2f size(8, 6);
    // The frame runs from -1 to 1 on both axes. An offset of (8, 6) with a size of (8, 6) moves
    // each corner by 8/8 = 1 and 6/6 = 1, so (1, -1) becomes (2, 0).
    const Row rows[] = {
        {P2f(0, 0), {P2f(1, 1), P2f(1, -1), P2f(-1, -1), P2f(-1, 1)}},
        {P2f(8, 6), {P2f(2, 2), P2f(2, 0), P2f(0, 0), P2f(0, 2)}},
    };
    const dgTexRect rect{0.1f, 0.2f, 0.3f, 0.4f};
    for (const Row& row : rows)
    {
        dgBalloonQuad quad;
        dgBalloonIconQuad::Set(quad, P3f(4, 5, 6), size, row.offset, mgColor(9, 8, 7, 6), rect);
        // Corner 3 is met only in the last of the six vertices. Vertices 3 and 4 repeat corners 0
        // and 2 and are compared with them after this loop.
        const s32 vertexOf[4] = {0, 1, 2, 5};
        for (s32 c = 0; c < 4; ++c)
        {
            const dgBalloonVertex& v = quad.m_aVertices[vertexOf[c]];
            EXPECT_EQ(row.corners[c], v.m_TexCoord1) << "corner " << c;
            EXPECT_EQ(dgGetRectCorner(rect, c), v.m_TexCoord0);
            EXPECT_EQ(size, v.m_TexCoord2);
            EXPECT_EQ(P3f(4, 5, 6), v.m_Position);
            EXPECT_EQ(mgColor(9, 8, 7, 6).GetARGB(), v.m_Color.GetARGB());
        }
        EXPECT_EQ(quad.m_aVertices[0].m_TexCoord1, quad.m_aVertices[3].m_TexCoord1);
        EXPECT_EQ(quad.m_aVertices[2].m_TexCoord1, quad.m_aVertices[4].m_TexCoord1);
    }
}

TEST_F(SceneHelpers, ABillboardNeedsItsRendererForItsIconAndDrawsOneQuadWhenCulled)
{
    ggBillboardPtr billboard(OX_NEW(0) ggBillboard());
    const dgTexRect before{0.1f, 0.2f, 0.3f, 0.4f};
    // A known rectangle goes in first, so that a SetIcon that fails can be seen to leave it as it
    // was.
    billboard->SetIconRect(before);
    billboard->SetIcon("FeedbackWarning");
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "set renderer before.", "m_pRenderer != NULL"));
    EXPECT_EQ(before.m_fRight, billboard->GetIconRect().m_fRight);

    taNamedAtlas atlas;
    ASSERT_TRUE(atlas.Load("Data/Interface/Icons/placement_atlas.xml"));
    dgBillboardRenderer renderer;
    renderer.SetChunkCapacity(4);
    // A renderer without an atlas changes nothing either.
    billboard->SetRenderer(&renderer);
    billboard->SetIcon("FeedbackWarning");
    EXPECT_EQ(before.m_fRight, billboard->GetIconRect().m_fRight);
    renderer.SetAtlas(&atlas);
    // The name is set again now that the atlas is there, and the rectangle then equals that of the
    // atlas cell.
    billboard->SetIcon("FeedbackWarning");
    const taTextureRect cell = atlas.GetTextureRect(atlas.GetIconIndex("FeedbackWarning"));
    EXPECT_EQ(cell.m_fLeft, billboard->GetIconRect().m_fLeft);
    EXPECT_EQ(cell.m_fRight, billboard->GetIconRect().m_fRight);

    // The scale of 6 becomes the quad's size, hence the half size of 3 expected below. It is the
    // same on the three axes, so this case doesn't tell which axis is read.
    billboard->SetLocalTransform(P3f(3, 4, 5), mmQuat(0, 0, 0, 1), P3f(6, 6, 6));
    sgAction action(0);
    struct Row
    {
        const char* what;
        bool hidden;
        s32 records;
    };
    const Row rows[] = {{"shown: one quad", false, 1}, {"hidden: none", true, 0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        billboard->SetHidden(row.hidden);
        // The cull answers true for the hidden billboard too; only the record count tells the two
        // rows apart. No cull parameter is passed.
        EXPECT_TRUE(ggBillboard::s_Cull(sgNodePtr(billboard.Get()), nullptr, action));
        // The hidden row also needs a chunk here, though an empty one, after the Reset that ended
        // the row before.
        ASSERT_GE(renderer.GetChunkCount(), 1);
        const auto& records = renderer.GetChunk(0)->GetBatch()->GetRecords();
        ASSERT_EQ((size_t)row.records, records.size());
        if (row.records)
        {
            EXPECT_EQ(P3f(3, 4, 5), records[0].m_aVertices[0].m_Position);
            EXPECT_FLOAT_EQ(3.f, records[0].m_aVertices[0].m_fHalfSize);
            // Vertex 2 is corner 2, bottom right, so its u is the right edge of the cell.
            EXPECT_FLOAT_EQ(cell.m_fRight, records[0].m_aVertices[2].m_TexCoord.x);
        }
        // Without this the hidden row would still find the quad of the shown row.
        renderer.Reset();
    }
}

TEST_F(SceneHelpers, ASurfaceOfOnePointHasAZeroBoxAndRadius)
{
    // The node is never handed this manager, so it is made before a surface is built. Declared
    // first, it is also the last of the two to be let go.
    suManagerPtr surfaces(OX_NEW(2) suManager());
    ggSurfacePtr node(OX_NEW(2) ggSurface());
    node->BuildFromPoints(oxVector<P3f>{P3f(3, -2, 7)}, suEKind_FLAT, suETechnique_DEFAULT, suETexCoordMode_XY);
    EXPECT_EQ(P3f(3, -2, 7), node->GetBoundingBox().GetMin());
    EXPECT_EQ(P3f(3, -2, 7), node->GetBoundingBox().GetMax());
    EXPECT_EQ(P3f(3, -2, 7), node->GetBoundingSphere().center);
    EXPECT_EQ(0.f, node->GetBoundingSphere().radius);
}

TEST_F(SceneHelpers, SurfaceTrianglesAnswerTheFirstOrTheClosestHitAndTheirSide)
{
    // Two overlapping squares, the lower (z = 0) first in index order, the upper (z = 2) second.
    oxVector<P3f> points = Square(0.f);
    for (const P3f& p : Square(2.f))
        points.push_back(p);
    // The last six indices are those of one square raised by 4, since the upper square's points
    // follow the lower's four.
    const oxVector<u16> both{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6};
    // The point (0.2, 0.3) lies off the diagonal x = y that splits the squares, so the ray crosses
    // the inside of a single triangle in each and never a shared edge.
    const mmRay down(P3f(0.2f, 0.3f, 10.f), P3f(0, 0, -1));
    const mmRay up(P3f(0.2f, 0.3f, -10.f), P3f(0, 0, 1));
    struct Row
    {
        const char* what;
        const mmRay* ray;
        bool closest, twoSided;
        bool hit;
        f32 z;
    };
    // The expected heights include the bias: 2 + 0.5 for the upper square and 0 + 0.5 for the
    // lower. With closest off, the downward ray reports the lower square although the upper is
    // nearer, because its triangles come first.
    const Row rows[] = {
        {"closest: the upper square", &down, true, false, true, 2.5f},
        {"first in index order: the lower square", &down, false, false, true, 0.5f},
        {"from below, one-sided: missed", &up, true, false, false, 0.f},
        {"from below, two-sided: the nearer, lower square", &up, true, true, true, 0.5f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        P3f hit, normal;
        // The surface bias raises the triangles by 0.5.
        ASSERT_EQ(row.hit,
                  ggSurface::s_PickTriangles(points, both, 0.5f, *row.ray, row.closest, row.twoSided, hit, normal));
        // On a miss the point and normal are not looked at.
        if (!row.hit)
            continue;
        EXPECT_FLOAT_EQ(row.z, hit.z);
        EXPECT_FLOAT_EQ(0.2f, hit.x);
        // (p[i2] - p[i0]) x (p[i1] - p[i0]) of the triangle hit: up, not normalised (length 4).
        EXPECT_FLOAT_EQ(4.f, normal.z);
    }
}

TEST_F(SceneHelpers, APickedSurfaceAnswersInTheWorldAndTheHandlerCollectsIt)
{
    suManagerPtr surfaces(OX_NEW(2) suManager());
    ggSurfacePtr node(OX_NEW(2) ggSurface());
    node->BuildFromMesh(Square(0.f), kFromAbove, suEKind_FLAT, suETechnique_DEFAULT, suETexCoordMode_XY);
    // The square now covers x from 9 to 11 in the world. A ray at 10.5 meets it at 0.5 in its own
    // space, while one at 0.5 lands at -9.5 and misses.
    node->SetLocalTransform(P3f(10, 0, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    sgActionCtrl controller;
    ggSurface::s_RegisterHandlers(controller);
    // The handler is fetched through the controller, so the registration under the pick action and
    // the class id is tested along with the function.
    const sgActionHandler pick = controller.GetAction(sgEAction_PICK)->GetHandler(ggEClassID_SURFACE);
    ASSERT_NE(nullptr, pick);
    struct Row
    {
        const char* what;
        f32 x;
        bool hidden;
        u8 sorted;
        bool answer;
        size_t hits;
    };
    // The answer says whether the traversal goes on, not whether something was hit: false comes
    // from a hit that ends the search and from a hidden node alike. Only the hit list tells those
    // two apart.
    const Row rows[] = {
        {"a hit, first hit wanted: stop", 10.5f, false, 0, false, 1},
        {"a hit, all hits wanted: go on", 10.5f, false, 1, true, 1},
        {"a miss: go on", 0.5f, false, 0, true, 0},
        {"hidden: stop, nothing", 10.5f, true, 0, false, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        node->SetHidden(row.hidden);
        sgPickRequest request;
        request.m_Origin = P3f(row.x, 0.f, 5.f);
        // The direction has length 2 on purpose of the case: the normal reported below must still
        // have length 1, unlike the raw length of 4 that s_PickTriangles gives.
        request.m_Direction = P3f(0, 0, -2);
        request.m_uSortedHits = row.sorted;
        oxVector<sgPickHit> hits;
        sgPickParam param{&request, &hits};
        sgAction action(0);
        EXPECT_EQ(row.answer, pick(sgNodePtr(node.Get()), &param, action));
        ASSERT_EQ(row.hits, hits.size());
        if (row.hits)
        {
            EXPECT_NEAR(10.5f, hits[0].m_Point.x, 1e-5f);
            EXPECT_NEAR(1.f, hits[0].m_Normal.z, 1e-5f);
            EXPECT_EQ(node.Get(), hits[0].m_pNode.Get());
        }
    }
}

TEST_F(SceneHelpers, ASurfaceRootIsListedWhenInViewAndKeepsItsSurfacesUnvisited)
{
    sgActionCtrl controller;
    ggSurface::s_RegisterHandlers(controller);
    const sgActionHandler cull = controller.GetAction(sgEAction_CULL)->GetHandler(ggEClassID_SURFACE_ROOT);
    const sgActionHandler pick = controller.GetAction(sgEAction_PICK)->GetHandler(ggEClassID_SURFACE_ROOT);
    ASSERT_NE(nullptr, cull);
    ASSERT_NE(nullptr, pick);
    struct Row
    {
        const char* what;
        P3f centre;
        bool allVisible;
        size_t listed;
    };
    // The camera looks along +x, so x = 50 lies between the near and far planes and x = -50 is
    // behind it. The third row repeats the second with frustum culling off, and the root is listed
    // all the same.
    const Row rows[] = {
        {"inside the view", P3f(50, 0, 0), false, 1},
        {"outside the view", P3f(-50, 0, 0), false, 0},
        {"outside, all visible", P3f(-50, 0, 0), true, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ggSurfaceRootPtr root(OX_NEW(0) ggSurfaceRoot());
        // The bounds are in the root's own space, 0.1 to each side; the transform carries them to
        // the row's centre.
        root->SetBoundingBox(mmAABB(P3f(-0.1f, -0.1f, -0.1f), P3f(0.1f, 0.1f, 0.1f)));
        root->SetBoundingSphere(P3f(0, 0, 0), 0.1f);
        root->SetLocalTransform(row.centre, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        // A camera at the origin looking along +x.
        mgCamera camera;
        camera.m_Position = P3f(0, 0, 0);
        camera.m_Target = P3f(1, 0, 0);
        camera.m_Up = P3f(0, 0, 1);
        camera.m_fFov = 0.5f;
        camera.m_fAspect = 1.f;
        camera.m_fNear = 1.f;
        camera.m_fFar = 1000.f;
        sgCullContext context(camera);
        context.m_bFrustumCulling = !row.allVisible;
        oxVector<sgNodePtr> list;
        // The context only points at the list, which the test owns and must keep alive during the
        // cull.
        context.m_pObjectList = &list;
        sgAction action(0);
        EXPECT_FALSE(cull(sgNodePtr(root.Get()), &context, action)) << "the surfaces below are not visited";
        EXPECT_EQ(row.listed, list.size());

        // Picking goes on into the surfaces only through the root's box.
        sgPickRequest request;
        request.m_Origin = row.centre + P3f(0, 0, 5);
        request.m_Direction = P3f(0, 0, -1);
        // No hit list is given: the root only answers whether to go on and is not expected to
        // record a hit itself.
        sgPickParam param{&request, nullptr};
        EXPECT_TRUE(pick(sgNodePtr(root.Get()), &param, action));
        // Three units to the side is far outside the box's 0.1, so the ray passes by and the
        // surfaces below are skipped.
        request.m_Origin = row.centre + P3f(3, 0, 5);
        EXPECT_FALSE(pick(sgNodePtr(root.Get()), &param, action));
    }
}

TEST(Miniquads, TheCutOffIsPerKindAndTheForceFlagWins)
{
    // The manager is a single shared instance, so the test makes its own and destroys it at the
    // end. The checks are all EXPECT, which carry on after a failure, so the destroy is still
    // reached.
    ggMiniquadsManager::s_Create();
    ggMiniquadsManager& quads = *ggMiniquadsManager::s_GetInstance();
    struct Row
    {
        const char* what;
        f32 apart;
        u32 kind;
        bool force;
        bool beyond;
    };
    // The cut-off is 250 for both kinds at the start and includes its own value: 249 is near, 250
    // is beyond. A kind past the two known ones is never beyond in this table, even at 1000.
    const Row rows[] = {
        {"249 apart: near", 249.f, 0, false, false},          {"250 apart: beyond", 250.f, 0, false, true},
        {"vehicles 249 apart", 249.f, 1, false, false},       {"forced: beyond at 0", 0.f, 0, true, true},
        {"forced vehicles: beyond at 1", 1.f, 1, true, true}, {"no third kind", 1000.f, 2, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        quads.SetForce(row.force, row.kind);
        EXPECT_EQ(row.beyond, quads.IsBeyond(P3f(10, 20, 30), P3f(10, 20 + row.apart, 30), row.kind));
        // The force flag stays set until it is cleared; left on, it would decide the later rows of
        // the same kind.
        quads.SetForce(false, row.kind);
    }
    // Only kind 1 changes, and its stored square must follow: 100 * 100 = 10000, while kind 0
    // keeps 250 and 62500.
    quads.SetDistance(100.f, 1);
    EXPECT_FLOAT_EQ(250.f, quads.Get(ggMiniquadsManager::E_ENTRY_CHARACTERS).m_fDistance);
    EXPECT_FLOAT_EQ(62500.f, quads.Get(ggMiniquadsManager::E_ENTRY_CHARACTERS).m_fSquaredDistance);
    EXPECT_FLOAT_EQ(100.f, quads.Get(ggMiniquadsManager::E_ENTRY_OBJECTS).m_fDistance);
    EXPECT_FLOAT_EQ(10000.f, quads.Get(ggMiniquadsManager::E_ENTRY_OBJECTS).m_fSquaredDistance);
    // The same two points, 100 apart, are beyond for kind 1 and near for kind 0.
    EXPECT_TRUE(quads.IsBeyond(P3f(0, 0, 0), P3f(100, 0, 0), 1));
    EXPECT_FALSE(quads.IsBeyond(P3f(0, 0, 0), P3f(100, 0, 0), 0));
    ggMiniquadsManager::s_Destroy();
}

TEST(Miniquads, AQuadIsWrittenRoundTheMatrixInItsAxes)
{
    struct Row
    {
        const char* what;
        mmMatrix44 m;
        P3f corners[4];
    };
    // Elements 0 to 2 hold the image of the x axis, 4 to 6 that of the y axis and 12 to 14 the
    // position. The corner (-1, 0.5, 0) becomes (0, -1, 0) + (-0.5, 0, 0) + (5, 6, 7) = (4.5, 5,
    // 7).
    mmMatrix44 turned(true); // a quarter turn about z, moved to (5, 6, 7)
    turned.m[0] = 0.f;
    turned.m[1] = 1.f;
    turned.m[4] = -1.f;
    turned.m[5] = 0.f;
    turned.m[12] = 5.f;
    turned.m[13] = 6.f;
    turned.m[14] = 7.f;
    const Row rows[] = {
        {"identity", mmMatrix44(true), {P3f(-1, 0.5f, 0), P3f(-1, -0.5f, 0), P3f(1, -0.5f, 0), P3f(1, 0.5f, 0)}},
        {"turned and moved", turned, {P3f(4.5f, 5, 7), P3f(5.5f, 5, 7), P3f(5.5f, 7, 7), P3f(4.5f, 7, 7)}},
    };
    const dgTexRect rect{0.f, 0.f, 0.5f, 1.f};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        dgSpriteQuad quad;
        // Width 2 and height 1 reach 1 and 0.5 to each side of the centre, along the matrix's x
        // and y axes.
        ggMiniquadRenderer::WriteQuad(row.m, quad, 2.f, 1.f, mgColor(1, 2, 3, 4), rect);
        // This quad has four vertices, not six; the triangles come from an index buffer.
        for (s32 k = 0; k < 4; ++k)
        {
            EXPECT_NEAR(row.corners[k].x, quad.m_aVertices[k].m_Position.x, 1e-6f) << k;
            EXPECT_NEAR(row.corners[k].y, quad.m_aVertices[k].m_Position.y, 1e-6f) << k;
            EXPECT_NEAR(row.corners[k].z, quad.m_aVertices[k].m_Position.z, 1e-6f) << k;
            EXPECT_EQ(dgGetRectCorner(rect, k), quad.m_aVertices[k].m_TexCoord);
            EXPECT_EQ(mgColor(1, 2, 3, 4).GetARGB(), quad.m_aVertices[k].m_Color.GetARGB());
        }
    }
}

namespace
{
// Init compiles an effect, so this test stands on the shader fixture, which the distance and quad
// writer tests do without.
class MiniquadsRenderer : public mgShaderTest
{
protected:
    MiniquadsRenderer() : mgShaderTest(u"MiniquadsRenderer") {}
};
} // namespace

TEST_F(MiniquadsRenderer, ItIsSetUpForSeventyFiveQuadsWithItsAtlasAndReleased)
{
    tfRecordingLog& log = m_Log;
    // The search for errors below should see only what this renderer logs.
    log.Clear();
    ggMiniquadRenderer renderer;
    renderer.SetTechniqueName("tMinishadows");
    EXPECT_TRUE(renderer.Init());
    EXPECT_EQ(75, renderer.GetChunkCapacity());
    ASSERT_TRUE(renderer.GetShader());
    EXPECT_TRUE(renderer.GetShader()->GetEffect()) << "the Miniquads effect compiles";
    ASSERT_TRUE(renderer.GetIndexBuffer());
    // Six indices for each of the 75 quads: 75 * 6 = 450.
    EXPECT_EQ(450u, renderer.GetIndexBuffer()->GetCount());
    EXPECT_EQ(2u, renderer.GetAtlas().GetTextureRectCount());
    const auto* error = log.FindIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ERROR; });
    EXPECT_EQ(nullptr, error) << (error ? error->m_sText : std::string());
    renderer.Release();
    EXPECT_FALSE(renderer.GetShader());
    EXPECT_FALSE(renderer.GetIndexBuffer());
}
