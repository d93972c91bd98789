/*
 * Checks how vertex buffers are built, queried, changed, saved and loaded, and how a pattern fill
 * wraps one. Tests mostly go through a shared helper, which sets the tessellator number on the
 * fixture's manager and then creates a buffer from an outline. The buffer is never handed the
 * manager, so the choice reaches it as shared state and stays in force until the next change.
 * Error and warning counts come from one recording log per test, so they add up in the order of
 * the calls. Serialization tests write a chunk to memory, compare it with a stored golden file or
 * damage it on purpose, and read it back.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "ssfSOPatternFill.h"
#include "ssfSurfaceManager.h"
#include "ssfSurfacePart.h"
#include "ssfSurfaceTestShapes.h"
#include "ssfTrianglePart.h"
#include "ssfVertexBuffer.h"

namespace
{
// GoogleTest builds a new fixture for every test, so log counts start at zero in each test and the
// manager's tessellator setting does not leak from one test to the next.
class VertexBufferTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The manager is made after the base set-up and released before the base tear-down, so it
        // lives wholly within the simulation environment that the base provides.
        m_pManager = std::make_unique<ssfSurfaceManager>(nullptr);
    }
    void TearDown() override
    {
        m_pManager.reset();
        sbSimTest::TearDown();
    }
    // Builds a buffer with the given tessellator and returns it by value. The setting outlives the
    // call: a later direct Create or CreateOptimized uses whatever was set last, and a call
    // without the second argument puts it back to 1.
    ssfVertexBuffer Made(const oxVector<P3f>& outline, u32 tesselator = 1)
    {
        m_pManager->SetTesselator(tesselator);
        ssfVertexBuffer buffer;
        EXPECT_TRUE(buffer.Create(outline));
        return buffer;
    }
    // Counts the matching errors since the test began, not since the last check, so a later
    // expectation has to include the earlier ones.
    size_t Errors(const char* text) const { return m_oLog.Count(oxLogType_ERROR, text); }

    std::unique_ptr<ssfSurfaceManager> m_pManager;
    tfRecordingLog m_oLog;
};

// A surface made of given parts, to watch the base's defaults.
typedef SfSurfaceDouble<ssfSurface, ssfESurfaceType_PLANE> VbPartList;
} // namespace

TEST_F(VertexBufferTest, CreationCountsCentroidAndArea)
{
    // A centroid normally comes from the triangles, but two points give no triangle and three
    // points on a line give one of area 0. Both rows expect the mean of the points instead: for
    // (0,0,0), (1,0,3) and (2,0,6) that is (1,0,3).
    const struct
    {
        const char* m_szWhat;
        oxVector<P3f> m_vOutline;
        u32 m_uTesselator;
        u32 m_uTriangles;
        f32 m_fArea;
        P3f m_Centroid;
    } rows[] = {
        {"square, split", SfRect(0, 0, 10, 20, 3), 1, 2, 200, P3f(5, 10, 3)},
        {"square, ear clipping", SfRect(0, 0, 10, 20, 3), 0, 2, 200, P3f(5, 10, 3)},
        {"square, math library", SfRect(0, 0, 10, 20, 3), 2, 2, 200, P3f(5, 10, 3)},
        {"two points", {P3f(0, 0, 0), P3f(4, 2, 2)}, 1, 0, 0, P3f(2, 1, 1)},
        {"two points, ear clipping", {P3f(0, 0, 0), P3f(4, 2, 2)}, 0, 0, 0, P3f(2, 1, 1)},
        {"flat line (no area): mean", {P3f(0, 0, 0), P3f(1, 0, 3), P3f(2, 0, 6)}, 1, 1, 0, P3f(1, 0, 3)},
    };
    for (const auto& row : rows)
    {
        ssfVertexBuffer buffer = Made(row.m_vOutline, row.m_uTesselator);
        EXPECT_EQ(row.m_uTriangles, buffer.GetTriangleCount()) << row.m_szWhat;
        EXPECT_EQ(3u * row.m_uTriangles, buffer.GetIndices().size()) << row.m_szWhat;
        EXPECT_FLOAT_EQ(row.m_fArea, buffer.ComputeArea()) << row.m_szWhat;
        EXPECT_NEAR(row.m_Centroid.x, buffer.GetCentroid().x, 1e-4f) << row.m_szWhat;
        EXPECT_NEAR(row.m_Centroid.y, buffer.GetCentroid().y, 1e-4f) << row.m_szWhat;
        EXPECT_NEAR(row.m_Centroid.z, buffer.GetCentroid().z, 1e-4f) << row.m_szWhat;
        EXPECT_EQ(ssfESurfaceType_VERTEXBUFFER, buffer.GetType());
        EXPECT_EQ(row.m_vOutline.size(), buffer.GetOutline().GetPointCount());
    }
}

TEST_F(VertexBufferTest, HeightQueriesAndTheSelectedTriangle)
{
    // One sloped triangle: z = x.
    ssfVertexBuffer buffer = Made({P3f(0, 0, 0), P3f(0, 10, 0), P3f(10, 0, 10)});
    P3f position, normal;
    // The point (2, 3) lies inside because 2 + 3 is below 10, and on the plane z = x its height is
    // 2. The hit also selects triangle 0, which the later checks rely on.
    EXPECT_TRUE(buffer.GetHeight(position, P2f(2, 3), normal));
    EXPECT_NEAR(2.0f, position.z, 1e-4f);
    EXPECT_EQ(0u, buffer.GetSelectedTriangle());
    // A miss inside the triangle's box: false with the triangle's plane.
    EXPECT_FALSE(buffer.GetHeight(position, P2f(8, 8), normal));
    // At (8, 8) the sum 16 is past the slanted side x + y = 10, yet both coordinates are within
    // 0..10. The height is still that of the plane, 8, and the normal is (-1, 0, 1) scaled to
    // length 1.
    EXPECT_NEAR(8.0f, position.z, 1e-4f);
    EXPECT_NEAR(-0.70710677f, normal.x, 1e-5f);
    EXPECT_NEAR(0.70710677f, normal.z, 1e-5f);

    // Past the end: logged, the selection stays.
    buffer.SelectTriangle(1);
    EXPECT_EQ(1u, Errors("Attempting to index a wrong triangle"));
    EXPECT_EQ(0u, buffer.GetSelectedTriangle());
    // A bad index passed directly is reported with the same text as a bad selection, so the
    // running count goes to 2.
    EXPECT_FALSE(buffer.GetTriangleHeight(5, position, P2f(1, 1), normal));
    EXPECT_EQ(2u, Errors("Attempting to index a wrong triangle"));

    // A second creation without Destroy is reported and drops the selection.
    EXPECT_TRUE(buffer.Create(SfRect(0, 0, 4, 4)));
    EXPECT_EQ(1u, Errors("Nobody called Destroy before Create !?"));
    EXPECT_EQ(ssfVertexBuffer::E_NO_TRIANGLE, buffer.GetSelectedTriangle());
    EXPECT_TRUE(buffer.GetHeight(position, P2f(3, 1), normal));
    // With Destroy in between, the next Create adds no report and the count stays at 1.
    EXPECT_TRUE(buffer.Destroy());
    EXPECT_TRUE(buffer.Create(SfRect(0, 0, 4, 4)));
    EXPECT_EQ(1u, Errors("Nobody called Destroy before Create !?"));

    // Empty lists answer false; a vertical triangle answers false with finite outputs.
    ssfVertexBuffer empty;
    EXPECT_FALSE(empty.GetHeight(position, P2f(0, 0), normal));
    ssfVertexBuffer wall = Made({P3f(0, 0, 0), P3f(0, 0, 10), P3f(10, 0, 0)});
    // The wall has y = 0 at all three corners, so seen from above it is a line and has no height
    // to solve for. Starting from NaN proves that the query wrote the position itself even though
    // it returned false.
    position = P3f(NAN, NAN, NAN);
    EXPECT_FALSE(wall.GetHeight(position, P2f(5, 0), normal));
    EXPECT_TRUE(std::isfinite(position.z));
    EXPECT_TRUE(std::isfinite(normal.y));
}

TEST_F(VertexBufferTest, PartsFollowTheTriangles)
{
    ssfVertexBuffer buffer = Made(SfRect(0, 0, 10, 10, 2));
    const oxVector<ssfSurfacePart*>& parts = buffer.GetParts();
    ASSERT_EQ(2u, parts.size());
    for (u32 t = 0; t < 2; ++t)
    {
        auto* part = dynamic_cast<ssfTrianglePart*>(parts[t]);
        ASSERT_NE(nullptr, part);
        // The buffer came out of the helper by value, so a part must refer to the caller's object
        // and not to the helper's local one.
        EXPECT_EQ(&buffer, part->GetBuffer());
        EXPECT_EQ(t, part->GetIndex());
        EXPECT_EQ(3u, part->GetVertices().size());
        EXPECT_NEAR(1.0f, part->GetNormal().z, 1e-5f);
        EXPECT_NEAR(2.0f, part->GetCentroid().z, 1e-5f);
        EXPECT_EQ(3u, part->GetOutline().GetPointCount());
        // A part reports area 0 although its triangle covers 50. The sum over the part list
        // further down is 0 for the same reason, so use the buffer's own ComputeArea for a real
        // area.
        EXPECT_EQ(0.0f, part->ComputeArea());
    }
    P3f position, normal;
    EXPECT_TRUE(parts[1]->GetHeight(position, P2f(parts[1]->GetCentroid().x, parts[1]->GetCentroid().y), normal));
    // The copy has no parts of its own.
    ssfVertexBuffer copy(buffer);
    EXPECT_EQ(buffer.GetIndices(), copy.GetIndices());
    EXPECT_EQ(2u, copy.GetParts().size());
    // Different pointers show that the two buffers do not share parts. The list below depends on
    // this, as it uses the copy's parts after the source buffer has been destroyed.
    EXPECT_NE(parts[0], copy.GetParts()[0]);
    EXPECT_TRUE(buffer.Destroy());
    EXPECT_TRUE(buffer.GetParts().empty());
    EXPECT_EQ(0u, buffer.GetTriangleCount());
    // Nothing is checked afterwards: the call just has to get through a buffer with no triangles.
    buffer.LimitSlopes(0.5f);

    // The surface defaults skip null parts.
    VbPartList list;
    list.m_vpParts = {nullptr, copy.GetParts()[0], nullptr, copy.GetParts()[1]};
    EXPECT_TRUE(list.GetHeight(position, P2f(5, 5), normal));
    EXPECT_FLOAT_EQ(0.0f, list.ComputeArea());
    list.m_vpParts = {nullptr};
    EXPECT_FALSE(list.GetHeight(position, P2f(5, 5), normal));
}

TEST_F(VertexBufferTest, RotationTrialAndFlatness)
{
    // A square lifted at one corner: the diagonal 0-2 keeps one triangle flat.
    const oxVector<P3f> lifted{P3f(0, 0, 0), P3f(0, 10, 0), P3f(10, 10, 0), P3f(10, 0, 8)};
    // On the same four corners tessellator 1 tries one rotation of the outline, while 0 and 2 try
    // ten.
    const struct
    {
        u32 m_uTesselator;
        u32 m_uRotations;
    } rows[] = {{1, 1}, {0, 10}, {2, 10}};
    for (const auto& row : rows)
    {
        m_pManager->SetTesselator(row.m_uTesselator);
        ssfVertexBuffer flat;
        ASSERT_TRUE(flat.CreateOptimized(SfRect(0, 0, 10, 10)));
        EXPECT_EQ(row.m_uRotations, flat.GetRotationsTried());
        EXPECT_EQ(0.0f, flat.GetVertices()[0].x); // ties keep rotation 0
        EXPECT_EQ(0.0f, flat.GetVertices()[0].y);
        // Scores are negative and the larger one is better: two level triangles facing up give -2.
        EXPECT_FLOAT_EQ(-2.0f, flat.ComputeFlatnessScore());
        ssfVertexBuffer best;
        ASSERT_TRUE(best.CreateOptimized(lifted));
        ssfVertexBuffer plain = Made(lifted, row.m_uTesselator);
        // The plain buffer uses the outline as given, which is rotation 0 and one of the
        // candidates, so the optimized result can tie with it but not fall below it.
        EXPECT_GE(best.ComputeFlatnessScore(), plain.ComputeFlatnessScore()) << row.m_uTesselator;
    }
    // Facing down costs 1000.
    ssfVertexBuffer down = Made({P3f(0, 0, 0), P3f(5, 0, 0), P3f(0, 5, 0)});
    EXPECT_FLOAT_EQ(-1000.0f, down.ComputeFlatnessScore());
    // Every score not a number: rotation 0 kept, with a warning.
    m_pManager->SetTesselator(0);
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    ssfVertexBuffer broken;
    ASSERT_TRUE(broken.CreateOptimized({P3f(0, 0, nan), P3f(0, 5, 1), P3f(5, 5, 2), P3f(5, 0, 3)}));
    ASSERT_EQ(4u, broken.GetVertices().size());
    // Corner 0 has a NaN height, which compares unequal even to itself, so the kept order is
    // recognised by corner 1 and its height of 1.
    EXPECT_EQ(1.0f, broken.GetVertices()[1].z);
    EXPECT_EQ(2u, broken.GetTriangleCount());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_WARNING));
}

TEST_F(VertexBufferTest, HeightRangeAndSlopeLimit)
{
    ssfVertexBuffer buffer = Made({P3f(0, 0, 0), P3f(0, 5, 10), P3f(5, 0, 0)});
    const f32 offsets[2] = {-20.0f, 20.0f};
    buffer.ComputeHeightRange(offsets);
    // The corners span 0 to 10, so the offsets give 0 - 20 = -20 and 10 + 20 = 30.
    EXPECT_FLOAT_EQ(-20.0f, buffer.GetOutline().GetMinZ());
    EXPECT_FLOAT_EQ(30.0f, buffer.GetOutline().GetMaxZ());
    ssfVertexBuffer empty;
    empty.ComputeHeightRange(offsets);
    // With no vertices the range stays inverted, minimum above maximum. An offset of 20 is lost in
    // rounding next to FLT_MAX, so these values are exact.
    EXPECT_EQ(FLT_MAX, empty.GetOutline().GetMinZ());
    EXPECT_EQ(-FLT_MAX, empty.GetOutline().GetMaxZ());

    buffer.LimitSlopes(35.0f * 0.017453292f);
    // The raised corner is 5 away from the edge along y = 0, so at 35 degrees it may rise to 5 *
    // tan(35) = 3.501. It is lowered from 10 to that, and the two low corners stay put.
    EXPECT_NEAR(3.501f, buffer.GetVertices()[1].z, 0.001f);
    EXPECT_EQ(0.0f, buffer.GetVertices()[0].z);
    EXPECT_EQ(0.0f, buffer.GetVertices()[2].z);
    // Already flat enough: nothing moves.
    buffer.LimitSlopes(60.0f * 0.017453292f);
    EXPECT_NEAR(3.501f, buffer.GetVertices()[1].z, 0.001f);

    // Lowest first: least height, then top, then sum (0.01 tolerance), then index.
    const struct
    {
        const char* m_szWhat;
        f32 m_aZ[4];
        bool m_bByIndex;
    } rows[] = {
        {"sums differ", {0, 0, 5, 5}, false},
        {"within the tolerance", {0, 0.005f, 0, 0.005f}, true},
    };
    for (const auto& row : rows)
    {
        oxVector<P3f> square = SfRect(0, 0, 10, 10);
        for (u32 i = 0; i < 4; ++i)
            square[i].z = row.m_aZ[i];
        ssfVertexBuffer pair = Made(square);
        ASSERT_EQ(2u, pair.GetTriangleCount());
        f32 sums[2];
        for (u32 t = 0; t < 2; ++t)
        {
            const oxVector<P3f>& v = pair.GetTriangleVertices(t);
            sums[t] = v[0].z + v[1].z + v[2].z;
        }
        // Cut along 0-2, heights 0, 0, 5, 5 give sums of 5 and 10 with equal lowest and highest
        // points, so the sum decides. In the second row the sums match to within 0.01 and the
        // lower index wins. The order is taken from the sums, so the test does not depend on which
        // triangle is listed first.
        const u32 low = row.m_bByIndex || sums[0] < sums[1] ? 0u : 1u;
        EXPECT_TRUE(pair.CompareTrianglesByHeight(low, 1 - low)) << row.m_szWhat;
        EXPECT_FALSE(pair.CompareTrianglesByHeight(1 - low, low)) << row.m_szWhat;
        // A triangle must not come before itself, as a strict ordering for sorting requires.
        EXPECT_FALSE(pair.CompareTrianglesByHeight(low, low)) << row.m_szWhat;
    }
}

TEST_F(VertexBufferTest, OversizedOutlinesAreRefused)
{
    // One point more than 16-bit indices can address: they end at 65535, and the last point here
    // would need 65536.
    oxVector<P3f> huge(65537, P3f(0, 0, 0));
    ssfVertexBuffer buffer = Made(SfRect(0, 0, 1, 1));
    EXPECT_FALSE(buffer.Create(huge));
    EXPECT_FALSE(buffer.CreateOptimized(huge));
    EXPECT_FALSE(buffer.CreateDirect(huge));
    EXPECT_EQ(3u, m_oLog.CountFrom(oxLogType_ERROR, "SIM"));
    // The buffer held a square before, so a refused creation also drops the old content.
    EXPECT_TRUE(buffer.GetVertices().empty());
    EXPECT_EQ(0u, buffer.GetTriangleCount());
    ssfVertexBuffer direct;
    EXPECT_TRUE(direct.CreateDirect(SfRect(0, 0, 2, 2)));
    EXPECT_EQ(2u, direct.GetTriangleCount());
}

TEST_F(VertexBufferTest, GoldenChunks)
{
    // Four different heights make a change in vertex order show up in the bytes.
    ssfVertexBuffer buffer = Made({P3f(0, 0, 1), P3f(0, 10, 2), P3f(10, 10, 3), P3f(10, 0, 4)});
    auto out = NewWriter();
    ASSERT_TRUE(buffer.Serialize(*out, nullptr));
    tfExpectGolden(tfGoldenPath("SimSurface", "vertexbuffer_v2.bin"), BytesOf(*out));
    auto in = ReaderOf(*out);
    ssfVertexBuffer back;
    ASSERT_TRUE(back.Serialize(*in, nullptr));
    // The reader must stop exactly at the end of the chunk, or whatever follows it in a stream
    // would be misread.
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(buffer.GetIndices(), back.GetIndices());
    EXPECT_EQ(2u, back.GetTriangleCount());
    EXPECT_FLOAT_EQ(buffer.GetCentroid().z, back.GetCentroid().z);

    // Version 1: the outline polygon, then the vertices.
    auto v1 = NewWriter();
    {
        // The inner block destroys the tag before the bytes are taken, so the chunk is complete by
        // then.
        cbSerializeTag tag(*v1, 1);
        ssfPolygon outline = buffer.GetOutline();
        outline.Serialize(*v1);
        u32 count = 3;
        v1->SerializeU32(count);
        for (f32 v : {0.f, 0.f, 5.f, 0.f, 4.f, 5.f, 4.f, 0.f, 5.f})
            v1->SerializeF32(v);
    }
    tfExpectGolden(tfGoldenPath("SimSurface", "vertexbuffer_v1.bin"), BytesOf(*v1));
    auto v1In = ReaderOf(*v1);
    ssfVertexBuffer fromV1;
    ASSERT_TRUE(fromV1.Serialize(*v1In, nullptr));
    EXPECT_EQ(3u, fromV1.GetVertices().size());
    EXPECT_EQ(1u, fromV1.GetTriangleCount());
    // The stored polygon has four points but three vertices follow it, so a count of 3 shows that
    // the outline is rebuilt from the vertices.
    EXPECT_EQ(3u, fromV1.GetOutline().GetPointCount());

    // Version 0 holds nothing: an empty buffer.
    auto v0 = NewWriter();
    {
        cbSerializeTag tag(*v0, 0);
    }
    tfExpectGolden(tfGoldenPath("SimSurface", "vertexbuffer_v0.bin"), BytesOf(*v0));
    auto v0In = ReaderOf(*v0);
    // Starts out filled, so that the empty result proves loading cleared the old content.
    ssfVertexBuffer fromV0 = Made(SfRect(0, 0, 1, 1));
    ASSERT_TRUE(fromV0.Serialize(*v0In, nullptr));
    EXPECT_TRUE(fromV0.GetVertices().empty());
    EXPECT_EQ(0u, fromV0.GetTriangleCount());
}

TEST_F(VertexBufferTest, DamagedChunksAreRefused)
{
    // A count of 1000 needs 12000 bytes of coordinates where 36 are present, 70000 is past the
    // 65536 points that u16 can index, and a count of 3 has no coordinates behind it.
    const struct
    {
        const char* m_szWhat;
        u32 m_uCount;
        u32 m_uFloats;
    } rows[] = {
        {"count beyond the bytes", 1000, 9},
        {"count beyond 16-bit indices", 70000, 0},
        {"cut short", 3, 0},
    };
    for (const auto& row : rows)
    {
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, 2);
            u32 count = row.m_uCount;
            out->SerializeU32(count);
            for (u32 i = 0; i < row.m_uFloats; ++i)
            {
                f32 v = 1.0f;
                out->SerializeF32(v);
            }
        }
        auto in = ReaderOf(*out);
        ssfVertexBuffer buffer;
        EXPECT_FALSE(buffer.Serialize(*in, nullptr)) << row.m_szWhat;
        // Even a refused chunk is skipped to its end, so a caller can go on with the data after
        // it.
        EXPECT_EQ(in->GetSize(), in->Tell()) << row.m_szWhat;
        EXPECT_TRUE(buffer.GetVertices().empty()) << row.m_szWhat;
    }
    EXPECT_EQ(3u, m_oLog.CountFrom(oxLogType_ERROR, "SIM"));
}

TEST_F(VertexBufferTest, PatternFillHoldsOneBufferWithWideHeights)
{
    ssfSOPatternFill fill;
    ASSERT_TRUE(fill.Create(SfRect(0, 0, 4, 4, 2)));
    // The fill widens the height range by 20 both ways: the square at height 2 spans -18 to 22.
    EXPECT_FLOAT_EQ(-18.0f, fill.GetOutline().GetMinZ());
    EXPECT_FLOAT_EQ(22.0f, fill.GetOutline().GetMaxZ());
    EXPECT_EQ(2u, fill.GetParts().size());
    // The square ends at 4, so 9 is a value that the reference point cannot keep by chance.
    P3f reference(9, 9, 9);
    fill.GetReferencePoint(reference);
    EXPECT_NE(9.0f, reference.x);
    EXPECT_EQ(-1, fill.GetIndex());
    fill.SetIndex(4);
    EXPECT_EQ(4, fill.GetIndex());
    ssfVertexBuffer source = Made(SfRect(0, 0, 8, 8));
    EXPECT_TRUE(fill.CreateFromSurface(source));
    EXPECT_FLOAT_EQ(64.0f, fill.ComputeArea());
    EXPECT_TRUE(fill.Destroy());
    EXPECT_TRUE(fill.GetVertices().empty());

    // An older chunk holds the outline polygon.
    auto old = NewWriter();
    {
        // This 2 is the fill's own version, not the vertex buffer's: a polygon follows here, not a
        // vertex count.
        cbSerializeTag tag(*old, 2);
        ssfPolygon outline;
        outline.SetPoints(SfFlat(SfRect(0, 0, 3, 3)));
        outline.Serialize(*old);
    }
    auto in = ReaderOf(*old);
    ASSERT_TRUE(fill.Serialize(*in, nullptr));
    EXPECT_FLOAT_EQ(9.0f, fill.ComputeArea());
    // The flat polygon carries no heights, so the vertices land at 0 and the range starts at -20.
    EXPECT_FLOAT_EQ(-20.0f, fill.GetOutline().GetMinZ());
    EXPECT_EQ(in->GetSize(), in->Tell());
}
