// Quad and grid meshes: their vertex and index lists, refused sizes and counts, and the mesh
// node with its material and its entry in the mesh bank.
#include <string>
#include <vector>

#include "mgMeshTestFixture.h"
#include "mshBank.h"
#include "sgGeomUtils.h"

namespace
{
// Checks the vertex and index lists that BuildQuad and BuildGrid fill in, then the mesh nodes that
// CreateQuad and CreateGrid return. The list tests go through the helpers here, which turn the
// lists into plain vectors that compare with literals. The node tests work on the shared mesh
// bank, so a name they register has to be removed again.
struct GeomVertex
{
    P3f position;
    P2f uv;
};

// Pairs by index, so texture coordinate set 0 must hold at least as many entries as the position
// list.
std::vector<GeomVertex> GeomVertices(const mgTriMeshData& lists)
{
    std::vector<GeomVertex> out;
    for (size_t i = 0; i < lists.m_vPositions.size(); ++i)
        out.push_back({lists.m_vPositions[i], lists.m_avTexCoords[0][i]});
    return out;
}

// The count is asserted first because the loop indexes the actual list by the expected size.
// Positions must match exactly, texture coordinates within float tolerance.
void GeomExpectVertices(const std::vector<GeomVertex>& expected, const mgTriMeshData& lists)
{
    const std::vector<GeomVertex> actual = GeomVertices(lists);
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].position, actual[i].position) << i;
        EXPECT_FLOAT_EQ(expected[i].uv.x, actual[i].uv.x) << i;
        EXPECT_FLOAT_EQ(expected[i].uv.y, actual[i].uv.y) << i;
        EXPECT_EQ(P3f(0.f, 0.f, 1.f), lists.m_vNormals[i]) << i;
    }
}

std::vector<u16> GeomIndices(const mgTriMeshData& lists)
{
    return std::vector<u16>(lists.m_vIndices.begin(), lists.m_vIndices.end());
}

class GeomUtilsTest : public mgMeshTest
{
protected:
    GeomUtilsTest() : mgMeshTest(u"GeomUtilsTest") {}
};
} // namespace

TEST_F(GeomUtilsTest, TheQuadRunsItsTextureFromRightToLeft)
{
    mgTriMeshData lists;
    ASSERT_TRUE(sgGeomUtils::BuildQuad(lists, P2f(2.f, 1.f), P2f(1.f, 1.f)));
    // Width 2 at 1 unit a repeat gives u = 2 / 1 = 2 at the left edge, falling to 0 at the right.
    // Vertices go column by column, bottom before top.
    GeomExpectVertices({{P3f(-1, -0.5f, 0), P2f(2, 0)},
                        {P3f(-1, 0.5f, 0), P2f(2, 1)},
                        {P3f(1, -0.5f, 0), P2f(0, 0)},
                        {P3f(1, 0.5f, 0), P2f(0, 1)}},
                       lists);
    // Both triangles run counter-clockwise seen from +Z, the side the normals point to.
    EXPECT_EQ((std::vector<u16>{1, 0, 2, 3, 1, 2}), GeomIndices(lists));
    ASSERT_TRUE(sgGeomUtils::BuildQuad(lists, P2f(2.f, 1.f), P2f(0.5f, 0.25f)));
    // Vertex 1 is the upper left corner: u = 2 / 0.5 = 4 and v = 1 / 0.25 = 4. It also shows that
    // a second build replaces the lists, as appended data would leave the old 2 and 1 here.
    EXPECT_FLOAT_EQ(4.f, lists.m_avTexCoords[0][1].x);
    EXPECT_FLOAT_EQ(4.f, lists.m_avTexCoords[0][1].y);
}

TEST_F(GeomUtilsTest, TheGridGoesRowByRowWithUGrowingWithX)
{
    mgTriMeshData lists;
    ASSERT_TRUE(sgGeomUtils::BuildGrid(lists, P2f(2.f, 1.f), P2f(1.f, 1.f), 2, 2));
    GeomExpectVertices({{P3f(-1, -0.5f, 0), P2f(0, 0)},
                        {P3f(1, -0.5f, 0), P2f(2, 0)},
                        {P3f(-1, 0.5f, 0), P2f(0, 1)},
                        {P3f(1, 0.5f, 0), P2f(2, 1)}},
                       lists);
    EXPECT_EQ((std::vector<u16>{0, 1, 2, 2, 1, 3}), GeomIndices(lists));
    // Three rows of four columns: six cells, vertex (i, j) at index 4j + i.
    ASSERT_TRUE(sgGeomUtils::BuildGrid(lists, P2f(3.f, 2.f), P2f(1.f, 2.f), 3, 4));
    EXPECT_EQ(12u, lists.m_vPositions.size());
    EXPECT_EQ(36u, lists.m_vIndices.size());
    // Vertex i = 2, j = 1: x = -1.5 + 2 = 0.5 and y = -1 + 1 = 0. Its distance from the lower left
    // corner over the repeat size gives u = 2 / 1 = 2 and v = 1 / 2 = 0.5.
    EXPECT_FLOAT_EQ(0.5f, lists.m_vPositions[4 + 2].x);
    EXPECT_EQ(0.f, lists.m_vPositions[4 + 2].y);
    EXPECT_FLOAT_EQ(2.f, lists.m_avTexCoords[0][4 + 2].x);
    EXPECT_FLOAT_EQ(0.5f, lists.m_avTexCoords[0][4 + 2].y);
    // A row has 3 cells, so cell 4 counted from 0 is the second one of the second row, with
    // corners 5, 6, 9 and 10.
    EXPECT_EQ((std::vector<u16>{5, 6, 9, 9, 6, 10}),
              std::vector<u16>(lists.m_vIndices.begin() + 6 * 4, lists.m_vIndices.begin() + 6 * 5));
}

TEST_F(GeomUtilsTest, DegenerateGridsAndSizesAreRefusedWithAReport)
{
    struct Row
    {
        const char* what;
        P2f size, repeat;
        u32 rows, columns;
    };
    // A cell needs 2 rows and 2 columns. NaN compares false with everything, so a plain size <= 0
    // test would let it through. 300 * 300 = 90000 vertices exceed the 65536 a 16-bit index can
    // address.
    const Row rows[] = {{"one row", P2f(1, 1), P2f(1, 1), 1, 4},
                        {"one column", P2f(1, 1), P2f(1, 1), 4, 1},
                        {"zero width", P2f(0, 1), P2f(1, 1), 2, 2},
                        {"zero repeat", P2f(1, 1), P2f(1, 0), 2, 2},
                        {"NaN height", P2f(1, std::nanf("")), P2f(1, 1), 2, 2},
                        {"beyond 16-bit indices", P2f(1, 1), P2f(1, 1), 300, 300}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_Log.Clear();
        EXPECT_FALSE(
            sgGeomUtils::CreateGrid(oxString("bad"), oxString(""), row.size, row.repeat, row.rows, row.columns));
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    }
    m_Log.Clear();
    EXPECT_FALSE(sgGeomUtils::CreateQuad(oxString("bad"), oxString(""), P2f(1, 1), P2f(0, 1)));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_FALSE(mshBank::GetInstance()->Find(oxString("bad")));
}

TEST_F(GeomUtilsTest, TheNodeHoldsABankMeshWithOneMaterialNamedAfterIt)
{
    struct Row
    {
        const char* name;
        const char* texture;
        bool grid;
    };
    for (const Row& row : {Row{"GeomPanel", "panel.dds", false}, Row{"GeomFloor", "", true}})
    {
        SCOPED_TRACE(row.name);
        const sgMeshPtr node =
            row.grid ? sgGeomUtils::CreateGrid(oxString(row.name), oxString(row.texture), P2f(4, 4), P2f(1, 1), 3, 3)
                     : sgGeomUtils::CreateQuad(oxString(row.name), oxString(row.texture), P2f(2, 1), P2f(1, 1));
        ASSERT_TRUE(node);
        ASSERT_TRUE(node->GetMesh());
        EXPECT_STREQ(row.name, node->GetName().c_str());
        // The lookup takes the lowered name, while the node and its material keep the spelling
        // given.
        const mshMeshIndirectPtr registered = mshBank::GetInstance()->Find(mshBank::Lower(oxString(row.name)));
        ASSERT_TRUE(registered);
        EXPECT_EQ(node->GetMesh(), registered->GetMesh());
        const mshMesh& mesh = *node->GetMesh();
        ASSERT_EQ(1u, mesh.GetMaterials().size());
        EXPECT_STREQ(row.name, mesh.GetMaterials()[0]->m_Name.c_str());
        const shdTexture* map = mesh.GetMaterials()[0]->GetTexture(shdESlot_DIFFUSE);
        EXPECT_EQ(*row.texture != 0, map != nullptr);
        if (map)
        {
            EXPECT_STREQ(row.texture, map->m_FileName.c_str());
        }
        ASSERT_EQ(1u, mesh.GetIndexRanges().size());
        EXPECT_EQ(0u, mesh.GetIndexRanges()[0].m_Min);
        // A 3 x 3 grid has 2 * 2 = 4 cells and so 24 indices; the quad has 2 triangles and so 6.
        EXPECT_EQ(row.grid ? 24u : 6u, mesh.GetIndexRanges()[0].m_Max);
        EXPECT_EQ(row.grid ? 24u : 6u, mesh.GetIndexCount());
        // The bank outlives the test, so the entry is taken out here.
        mshBank::GetInstance()->Remove(oxString(row.name));
    }
}
