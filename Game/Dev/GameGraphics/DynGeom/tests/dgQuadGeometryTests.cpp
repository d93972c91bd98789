// Quad corners and vertices, the billboard quad's writers and default corners, and the vertex
// declarations of the nine record kinds.
#include <cstring>

#include "VertexDeclaration.h"
#include "dgBalloon.h"
#include "dgBillboard.h"
#include "dgCircle.h"
#include "dgCube.h"
#include "dgDynTestSupport.h"
#include "dgInstanceGeometry.h"
#include "dgLineQuad.h"
#include "dgSpriteQuad.h"
#include "dgTStaticBatch.h"

namespace
{
// Checks the quad records in which six vertices form the triangles 0, 1, 2 and 0, 2, 3 over four
// corners, then the vertex layouts of all record kinds. Circle vertices with numbered positions
// show where a corner write lands. The billboard tests rely on the corner index stored in each
// vertex, which new records must already hold before texture coordinates can be assigned. The
// layout test builds each declaration through a batch and compares it with a table. Reported
// errors are read from the fixture's log, so tests that provoke them clear it before each case.
typedef dgTQuadGeometry<dgCircleVertex> dgTestCircleQuad;

dgCircleVertex CircleVertexAt(f32 x)
{
    dgCircleVertex vertex;
    vertex.m_Position = P3f(x, x + 1.f, x + 2.f);
    vertex.m_Color = mgColor(1, 2, 3, 4);
    return vertex;
}
// Position x of each vertex: which corner write reached it.
std::vector<f32> Xs(const dgTestCircleQuad& quad)
{
    std::vector<f32> out;
    for (const dgCircleVertex& vertex : quad.m_aVertices)
        out.push_back(vertex.m_Position.x);
    return out;
}
// The vertices get x from -1 to -6, all different and all negative, so an untouched vertex can be
// told from a written 10 or 20 and from its neighbours.
dgTestCircleQuad NumberedQuad()
{
    dgTestCircleQuad quad;
    for (s32 i = 0; i < 6; ++i)
        quad.m_aVertices[i] = CircleVertexAt(-1.f - (f32)i);
    return quad;
}

class DynQuadTest : public dgDynTest
{};
} // namespace

TEST_F(DynQuadTest, EachCornerWritesItsVerticesOnly)
{
    struct Row
    {
        s32 m_iCorner;
        std::vector<f32> m_Expected; // untouched vertices keep -1 - index
    };
    // Corners 0 and 2 lie on the diagonal shared by both triangles, so each is written twice:
    // corner 0 to vertices 0 and 3, corner 2 to vertices 2 and 4. Corner 1 reaches only vertex 1
    // and corner 3 only vertex 5.
    const Row rows[] = {
        {0, {10, -2, -3, 10, -5, -6}},
        {1, {-1, 10, -3, -4, -5, -6}},
        {2, {-1, -2, 10, -4, 10, -6}},
        {3, {-1, -2, -3, -4, -5, 10}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_iCorner);
        dgTestCircleQuad quad = NumberedQuad();
        quad.SetCorner(row.m_iCorner, CircleVertexAt(10.f));
        EXPECT_EQ(row.m_Expected, Xs(quad));
    }
    // Corner 0 then corner 2: the shared diagonal written twice, 1 and 5 untouched.
    dgTestCircleQuad quad = NumberedQuad();
    quad.SetCorner(0, CircleVertexAt(10.f));
    quad.SetCorner(2, CircleVertexAt(20.f));
    EXPECT_EQ((std::vector<f32>{10, -2, 20, 10, 20, -6}), Xs(quad));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(DynQuadTest, ACornerOutsideTheFourReportsAndWritesNothing)
{
    // 4 is the first index past the end, and -1 shows that the signed index is also checked from
    // below.
    for (s32 corner : {4, -1, 100})
    {
        SCOPED_TRACE(corner);
        // Without this the count of one below would include the reports of the earlier corners.
        m_Log.Clear();
        const dgTestCircleQuad before = NumberedQuad();
        dgTestCircleQuad quad = before;
        quad.SetCorner(corner, CircleVertexAt(10.f));
        // Comparing the whole record catches a write to any field, not just to the x that the
        // other tests look at.
        EXPECT_EQ(0, std::memcmp(&before, &quad, sizeof(quad)));
        EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "only 4 corners in a cube...", "Assert"));
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ASSERT, "CORE"));
    }
}

TEST_F(DynQuadTest, VerticesMapToTheirCornersAndAnIndexOutsideReportsZero)
{
    const s32 expected[] = {0, 1, 2, 0, 2, 3};
    for (s32 vertex = 0; vertex < 6; ++vertex)
        EXPECT_EQ(expected[vertex], dgTestCircleQuad::GetCornerOfVertex(vertex)) << vertex;
    // Checked before the loop, because its Clear would throw away a report made by a valid index.
    EXPECT_EQ(0u, m_Log.CountAsserts());
    for (s32 vertex : {6, -1})
    {
        m_Log.Clear();
        // 0 is also the right answer for vertices 0 and 3, so only the assertion tells an invalid
        // index apart.
        EXPECT_EQ(0, dgTestCircleQuad::GetCornerOfVertex(vertex));
        EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "invalid index", "Assert"));
        EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ASSERT, "GAMEGRAPHICS"));
    }
}

TEST_F(DynQuadTest, BillboardWritersFillAllSixVertices)
{
    struct Row
    {
        dgTexRect m_Rect;
        std::vector<P2f> m_Expected;
    };
    // The expected coordinates are in vertex order, so corners 0 and 2 appear twice. The corners
    // run left top, left bottom, right bottom, right top. The second rectangle has four different
    // edges, so a swapped pair would show.
    const Row rows[] = {
        {{0.f, 0.f, 1.f, 1.f}, {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}}},
        {{0.25f, 0.5f, 0.75f, 1.f}, {{0.25f, 0.5f}, {0.25f, 1}, {0.75f, 1}, {0.25f, 0.5f}, {0.75f, 1}, {0.75f, 0.5f}}},
    };
    for (const Row& row : rows)
    {
        dgBillboardQuad quad;
        quad.SetTexCoords(row.m_Rect);
        dgBillboardQuad set;
        // The size is passed whole and stored halved: 3 becomes 1.5. All six vertices share the
        // centre and differ only in texture coordinate and corner index.
        set.Set(P3f(1.f, 2.f, 3.f), 3.f, row.m_Rect);
        for (s32 i = 0; i < 6; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(row.m_Expected[i], quad.m_aVertices[i].m_TexCoord);
            EXPECT_EQ(row.m_Expected[i], set.m_aVertices[i].m_TexCoord);
            EXPECT_EQ(P3f(1.f, 2.f, 3.f), set.m_aVertices[i].m_Position);
            EXPECT_EQ(1.5f, set.m_aVertices[i].m_fHalfSize);
        }
        // The XY quad made whole: every vertex at the centre with the colour and half extents,
        // its corner of the rectangle and its corner index, as a default record then filled.
        const dgBillboardXYQuad made(P3f(1.f, 2.f, 3.f), mgColor(9, 8, 7, 6), P2f(0.5f, 2.f), row.m_Rect);
        dgBillboardXYQuad filled;
        for (s32 i = 0; i < 6; ++i)
        {
            SCOPED_TRACE(i);
            dgBillboardXYVertex& vertex = filled.m_aVertices[i];
            vertex.m_Position = P3f(1.f, 2.f, 3.f);
            vertex.m_Color = mgColor(9, 8, 7, 6);
            vertex.m_HalfExtents = P2f(0.5f, 2.f);
            vertex.m_TexCoord = row.m_Expected[i];
            EXPECT_EQ(row.m_Expected[i], made.m_aVertices[i].m_TexCoord);
            EXPECT_EQ(dgBillboardXYQuad::GetCornerOfVertex(i), made.m_aVertices[i].m_iCorner);
        }
        // The loop never sets the corner index of the filled record, so the two match only if
        // default construction already did. The fields add up to 12 + 4 + 8 + 8 + 4 = 36 bytes, a
        // sixth of the 216-byte record, so no padding can disturb the comparison.
        EXPECT_EQ(0, std::memcmp(&made, &filled, sizeof(made)));
    }
    dgBillboardQuad sized;
    sized.SetSize(3.f);
    for (const dgBillboardVertex& vertex : sized.m_aVertices)
        EXPECT_EQ(1.5f, vertex.m_fHalfSize);
    // A corner index outside 0..3 takes (0, 0).
    dgBillboardQuad odd;
    // The coordinate is chosen by the stored index and not by the position in the array; vertex 2
    // would otherwise get (1, 1). The rectangle has no edge at 0, so (0, 0) can only come from the
    // fallback.
    odd.m_aVertices[2].m_iCorner = 7;
    odd.SetTexCoords({0.5f, 0.5f, 1.f, 1.f});
    EXPECT_EQ(P2f(0.f, 0.f), odd.m_aVertices[2].m_TexCoord);
}

TEST_F(DynQuadTest, NewBillboardRecordsHoldTheirCornerIndices)
{
    const std::vector<s32> expected = {0, 1, 2, 0, 2, 3};
    dgTStaticBatch<dgBillboardQuad> billboards;
    billboards.Reserve(2);
    dgTStaticBatch<dgBillboardXYQuad> quads;
    quads.Reserve(2);
    dgTestBatch shapes;
    dgGeometryHandle handle;
    shapes.Reserve(1);
    ASSERT_TRUE(shapes.AddGeometry(handle));
    // The records come from two kinds of batch, one appending directly and one handing out a
    // handle. Both must deliver constructed records, not raw storage, or the corner indices would
    // be missing. The pointers lead into the batches, and nothing more is added to those while
    // they are read.
    const dgBillboardQuad* records[] = {billboards.AppendGeometry(), shapes.GetGeometry(handle)};
    for (const dgBillboardQuad* record : records)
    {
        std::vector<s32> corners;
        for (const dgBillboardVertex& vertex : record->m_aVertices)
            corners.push_back(vertex.m_iCorner);
        EXPECT_EQ(expected, corners);
    }
    std::vector<s32> corners;
    for (const dgBillboardXYVertex& vertex : quads.AppendGeometry()->m_aVertices)
        corners.push_back(vertex.m_iCorner);
    EXPECT_EQ(expected, corners);
    shapes.RemoveGeometry(handle);
}

namespace
{
// One declared element in comparable form. The semantic is a string because the D3D11 description
// only holds a character pointer: comparing that would compare addresses, and the copy also
// outlives the declaration.
struct dgTestElement
{
    u32 m_uOffset;
    DXGI_FORMAT m_Format;
    std::string m_Semantic;
    u32 m_uIndex;
    bool operator==(const dgTestElement&) const = default;
};
// Lets gtest print a mismatch as readable elements; it is found because it shares the namespace of
// the type.
std::ostream& operator<<(std::ostream& out, const dgTestElement& e)
{
    return out << "(" << e.m_uOffset << ", " << (u32)e.m_Format << ", " << e.m_Semantic << ", " << e.m_uIndex << ")";
}
// Builds the declaration of one record kind and returns its elements. Slot and input class come
// back through the references, taken from the last element, and stay unchanged if there is none.
// Every instantiation has the same signature, so the table below can hold them as plain function
// pointers.
template <class TGeometry>
std::vector<dgTestElement> Declared(u32& slot, u32& stride, bool& perInstance)
{
    WrapperDx11::VertexDeclaration declaration;
    // This element is bait: if the batch appended to the declaration instead of starting anew, the
    // tangent would turn up at the head of the list.
    declaration.AddElement(WrapperDx11::VertexType_FLOAT4, WrapperDx11::VertexUsage_TANGENT, 0); // cleared first
    dgTStaticBatch<TGeometry> batch;
    EXPECT_TRUE(batch.BuildVertexDeclaration(declaration));
    std::vector<dgTestElement> out;
    for (u32 i = 0; i < declaration.GetElementCount(); ++i)
    {
        const D3D11_INPUT_ELEMENT_DESC& e = declaration.GetElement(i);
        out.push_back({e.AlignedByteOffset, e.Format, e.SemanticName, e.SemanticIndex});
        slot = e.InputSlot;
        perInstance = e.InputSlotClass == D3D11_INPUT_PER_INSTANCE_DATA;
    }
    stride = declaration.GetStride(slot);
    EXPECT_EQ((s32)stride, batch.GetVertexSize());
    return out;
}
} // namespace

TEST_F(DynQuadTest, TheNineKindsDeclareTheirVertices)
{
    const DXGI_FORMAT f1 = DXGI_FORMAT_R32_FLOAT, f2 = DXGI_FORMAT_R32G32_FLOAT, f3 = DXGI_FORMAT_R32G32B32_FLOAT,
                      f4 = DXGI_FORMAT_R32G32B32A32_FLOAT, colour = DXGI_FORMAT_B8G8R8A8_UNORM,
                      corner = DXGI_FORMAT_R32_SINT;
    typedef std::vector<dgTestElement> (*Builder)(u32&, u32&, bool&);
    struct Row
    {
        const char* m_szKind;
        Builder m_Build;
        s32 m_iRecordSize;
        u32 m_uSlot;
        bool m_bPerInstance;
        std::vector<dgTestElement> m_Expected;
    };
    // Position and colour take 12 + 4 = 16 bytes, which is why every tail added to them starts at
    // offset 16.
    const std::vector<dgTestElement> positionColour = {{0, f3, "POSITION", 0}, {12, colour, "COLOR", 0}};
    auto with = [&](std::vector<dgTestElement> tail) {
        std::vector<dgTestElement> all = positionColour;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    // The record size is the vertex count times the stride. The sprite quad has 4 vertices of 24
    // bytes, 96 in all; the line quad adds a float for 4 * 28 = 112. The cube has 36 * 28 = 1008,
    // and the balloon is as large as twelve balloon quads, 12 * 240 = 2880. The instance is a
    // single element of 64 bytes and the only kind read per instance, from slot 1.
    const Row rows[] = {
        {"indexed sprite quad", &Declared<dgSpriteQuad>, 96, 0, false, with({{16, f2, "TEXCOORD", 0}})},
        {"line quad", &Declared<dgLineQuad>, 112, 0, false, with({{16, f2, "TEXCOORD", 0}, {24, f1, "TEXCOORD", 1}})},
        {"cube", &Declared<dgCubeGeometry>, 1008, 0, false, with({{16, f3, "NORMAL", 0}})},
        {"balloon quad", &Declared<dgBalloonQuad>, 240, 0, false,
         with({{16, f2, "TEXCOORD", 0}, {24, f2, "TEXCOORD", 1}, {32, f2, "TEXCOORD", 2}})},
        {"balloon", &Declared<dgBalloonGeometry>, 2880, 0, false,
         with({{16, f2, "TEXCOORD", 0}, {24, f2, "TEXCOORD", 1}, {32, f2, "TEXCOORD", 2}})},
        {"billboard",
         &Declared<dgBillboardQuad>,
         168,
         0,
         false,
         {{0, f3, "POSITION", 0}, {12, f1, "TEXCOORD", 0}, {16, f2, "TEXCOORD", 1}, {24, corner, "BLENDINDICES", 0}}},
        {"circle", &Declared<dgCircleQuad>, 192, 0, false, with({{16, f2, "TEXCOORD", 0}, {24, f2, "TEXCOORD", 1}})},
        {"corner-indexed quad", &Declared<dgBillboardXYQuad>, 216, 0, false,
         with({{16, f2, "TEXCOORD", 0}, {24, f2, "TEXCOORD", 1}, {32, corner, "BLENDINDICES", 0}})},
        {"instance",
         &Declared<dgInstanceGeometry>,
         64,
         1,
         true,
         {{0, f4, "TEXCOORD", 4}, {16, f4, "TEXCOORD", 5}, {32, f4, "TEXCOORD", 6}, {48, f4, "TEXCOORD", 7}}},
    };
    // Matched to the rows by index, so a new kind has to go to the same place in both lists.
    const s32 recordSizes[] = {
        dgTStaticBatch<dgSpriteQuad>().GetGeometrySize(),      dgTStaticBatch<dgLineQuad>().GetGeometrySize(),
        dgTStaticBatch<dgCubeGeometry>().GetGeometrySize(),    dgTStaticBatch<dgBalloonQuad>().GetGeometrySize(),
        dgTStaticBatch<dgBalloonGeometry>().GetGeometrySize(), dgTStaticBatch<dgBillboardQuad>().GetGeometrySize(),
        dgTStaticBatch<dgCircleQuad>().GetGeometrySize(),      dgTStaticBatch<dgBillboardXYQuad>().GetGeometrySize(),
        dgTStaticBatch<dgInstanceGeometry>().GetGeometrySize()};
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        const Row& row = rows[i];
        SCOPED_TRACE(row.m_szKind);
        // No row expects slot 99, so a declaration without elements cannot pass as slot 0.
        u32 slot = 99, stride = 0;
        bool perInstance = false;
        // This call fills slot and perInstance, so it has to come before their checks.
        EXPECT_EQ(row.m_Expected, row.m_Build(slot, stride, perInstance));
        EXPECT_EQ(row.m_uSlot, slot);
        EXPECT_EQ(row.m_bPerInstance, perInstance);
        EXPECT_EQ(row.m_iRecordSize, recordSizes[i]);
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
}
