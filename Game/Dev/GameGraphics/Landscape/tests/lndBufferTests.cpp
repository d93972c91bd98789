// The terrain buffer pools on the headless engine: grid streams and index lists shared by every
// patch of one size and pattern, height streams one per patch, the index patterns against
// their triangle lists, clears, and the two records (read from the golden files, written back
// to the same bytes, refused when damaged).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "TestSupport/tfStringTable.h"
#include "lndBufferManager.h"
#include "lndIndexBufferManager.h"
#include "lndTestStreams.h"
#include "lndVertexBufferManager.h"
#include "mgEngineTestFixture.h"

using WrapperDx11::IndexBufferPtr;
using WrapperDx11::VertexBufferPtr;

namespace
{
// Feeds small generated patches and index requests through the vertex and index managers, reads
// the resulting buffers back and compares them with values worked out by hand or by the pattern
// builders. Patch supplies interleaved vertices, Upload splits them into a grid stream and a
// height stream, and Contents fetches what a buffer holds. The record tests send the managers'
// state through Serialize into a byte string and from there into fresh managers. Tests share no
// pools, since each one builds its own managers, so the buffer counts and byte totals expected
// below start from zero.
class LndBuffers : public mgEngineTest
{
protected:
    LndBuffers() : mgEngineTest(u"LndBuffersTest") { tfEnsureStringTable(); }

    // The vertices of a patch of quads x quads at grid spacing: (u, v, h, u', v', h') with
    // heights from seed, the targets seed / 8 to the right.
    static oxVector<f32> Patch(u32 quads, f32 seed)
    {
        // The result has (quads + 1) squared vertices of six floats, stored row by row, so the
        // vertex at column c of row r is number c + r * (quads + 1). Patch(2, seed) gives 9
        // vertices, or 54 floats.
        oxVector<f32> out;
        for (u32 r = 0; r <= quads; ++r)
            for (u32 c = 0; c <= quads; ++c)
            {
                // The casts come before the division because integer division would turn every
                // coordinate short of the last into 0. quads must not be 0, or both coordinates
                // become 0 / 0.
                const f32 u = (f32)c / (f32)quads, v = (f32)r / (f32)quads;
                // The height grows with column and row while its target falls with the row, so
                // swapped values show up in a comparison. The seed also moves u', which makes two
                // patches of one size differ in their grid part and reveals which of them wrote a
                // shared grid.
                for (f32 value : {u, v, seed + (f32)(c + r), u + seed / 8.0f, v, seed - (f32)r})
                    out.push_back(value);
            }
        return out;
    }
    // T must have a size that divides the buffer's byte size, because the vector is the
    // destination for the whole buffer and the division rounds down. A grid of 9 vertices at 16
    // bytes gives 144 / 4 = 36 floats.
    template <class T, class TBuffer>
    static std::vector<T> Contents(TBuffer& buffer)
    {
        std::vector<T> out(buffer.GetByteSize() / sizeof(T));
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and so do
        // not compile in a function that returns one.
        EXPECT_TRUE(buffer.ReadBack(out.data()));
        return out;
    }
    // Calls the static builders directly, without a pool or a buffer. Tests that compare a buffer
    // with this list therefore check selection and storage; the order of the indices itself is
    // pinned by the handwritten lists in PatternsFollowTheirTriangleLists.
    static std::vector<u16> Pattern(bool alternate, u32 quadsX, u32 quadsY)
    {
        oxVector<u16> indices;
        if (alternate)
            lndIndexBufferManager::BuildAlternating(quadsX, quadsY, indices);
        else
            lndIndexBufferManager::BuildCentreVertex(quadsX, quadsY, indices);
        return std::vector<u16>(indices.begin(), indices.end());
    }
};
} // namespace

TEST_F(LndBuffers, TheDeclarationHasTwoStreams)
{
    lndVertexBufferManager manager;
    const WrapperDx11::VertexDeclaration& declaration = *manager.GetDeclaration();
    // Stops the test here on another count, as the loop below asks for elements 0 to 2 by
    // position.
    ASSERT_EQ(3u, declaration.GetElementCount());
    for (u32 i = 0; i < 3; ++i)
    {
        const D3D11_INPUT_ELEMENT_DESC& e = declaration.GetElement(i);
        EXPECT_STREQ("POSITION", e.SemanticName) << i;
        EXPECT_EQ(i, e.SemanticIndex);
        // Elements 0 and 1, the (u, v) pair and its target, come from the grid stream in slot 0;
        // element 2, the height with its target, comes from slot 1.
        EXPECT_EQ(i < 2 ? 0u : 1u, e.InputSlot) << i;
        EXPECT_EQ(DXGI_FORMAT_R32G32_FLOAT, e.Format) << i;
        EXPECT_EQ(WrapperDx11::VertexType_FLOAT2, declaration.GetElementType(WrapperDx11::VertexUsage_POSITION, i));
    }
    // Two pairs of floats make 16 bytes per grid vertex, one pair makes 8 per height vertex.
    // Together they are the six floats of a Patch vertex.
    EXPECT_EQ(16u, manager.GetGridStride());
    EXPECT_EQ(8u, manager.GetHeightStride());
}

TEST_F(LndBuffers, PatchesOfOneSizeShareTheGridAndTheIndicesNotTheHeights)
{
    lndBufferManager buffers;
    lndVertexBufferManager& vertices = *buffers.GetVertexBufferManager();
    lndIndexBufferManager& indices = *buffers.GetIndexBufferManager();
    VertexBufferPtr grid[2], height[2];
    // Both patches have 129 x 129 = 16641 vertices but different seeds, so the vertex count alone
    // can lead the second upload to the first one's grid.
    ASSERT_TRUE(vertices.Upload(Patch(128, 1.0f), grid[0], height[0]));
    ASSERT_TRUE(vertices.Upload(Patch(128, 7.0f), grid[1], height[1]));
    // The count has to agree with the pattern: 6 indices for each of the 128 x 128 quads is 98304.
    IndexBufferPtr first = indices.GetIndexBuffer(true, 98304, 128, 128);
    IndexBufferPtr second = indices.GetIndexBuffer(true, 98304, 128, 128);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(98304u, first->GetCount());
    EXPECT_EQ(1u, indices.GetBufferCount());

    EXPECT_EQ(grid[0], grid[1]);
    EXPECT_NE(height[0], height[1]);
    EXPECT_EQ(16641u, grid[0]->GetCount());
    EXPECT_EQ(1u, vertices.GetGridBufferCount());
    EXPECT_EQ(16641u * 16, vertices.GetGridBytes());
    // Heights are counted once per patch, hence the factor 2, while the grid bytes above count the
    // shared buffer once.
    EXPECT_EQ(2u * 16641 * 8, vertices.GetHeightBytes());
    EXPECT_STREQ("vtx/LandscapeGrid", grid[0]->GetName().c_str());
    EXPECT_STREQ("vtx/LandscapeHeight", height[0]->GetName().c_str());

    // Each patch's heights are its own; the shared grid keeps what the first patch wrote.
    const std::vector<f32> firstHeights = Contents<f32>(*height[0]), secondHeights = Contents<f32>(*height[1]);
    const std::vector<f32> layout = Contents<f32>(*grid[0]);
    // A row has 129 vertices, so 129 + 1 = 130. With seed 1 its height is 1 + (1 + 1) = 3 and its
    // target 1 - 1 = 0; with seed 7 they are 9 and 6.
    const u32 vertex = 130; // column 1 of row 1
    EXPECT_EQ(3.0f, firstHeights[2 * vertex]);
    EXPECT_EQ(0.0f, firstHeights[2 * vertex + 1]);
    EXPECT_EQ(9.0f, secondHeights[2 * vertex]);
    EXPECT_EQ(6.0f, secondHeights[2 * vertex + 1]);
    const f32 u = 1.0f / 128.0f;
    // The target offset 0.125 is the first seed, 1 / 8. Had the second upload written the shared
    // grid, it would read 7 / 8 = 0.875. All these values are exact in binary, so plain equality
    // holds.
    EXPECT_EQ((std::vector<f32>{u, u, u + 0.125f, u}),
              std::vector<f32>(layout.begin() + 4 * vertex, layout.begin() + 4 * vertex + 4));
    EXPECT_EQ(Pattern(true, 128, 128), Contents<u16>(*first));
}

TEST_F(LndBuffers, EachPatternAndSizeHasItsOwnIndexBuffer)
{
    lndIndexBufferManager indices;
    // Counts follow from the pattern: 6 indices per quad when alternating, 12 with a centre
    // vertex. For example 6 * 128 * 128 = 98304 and 12 * 64 * 64 = 49152.
    const struct
    {
        bool alternate;
        u32 quads;
        u32 count;
    } meshes[] = {{true, 128, 98304}, {false, 64, 49152}, {true, 64, 24576},
                  {false, 32, 12288}, {true, 32, 6144},   {false, 16, 3072}};
    // Raw addresses are enough to tell the buffers apart because the pool keeps each one alive
    // after the loop's own pointer is gone, so no address can be used twice.
    std::set<WrapperDx11::IndexBuffer*> seen;
    for (const auto& m : meshes)
    {
        IndexBufferPtr buffer = indices.GetIndexBuffer(m.alternate, m.count, m.quads, m.quads);
        ASSERT_TRUE(buffer) << m.count;
        EXPECT_EQ(m.count, buffer->GetCount());
        EXPECT_FALSE(buffer->Is32Bit());
        EXPECT_EQ(buffer, indices.GetIndexBuffer(m.alternate, m.count, m.quads, m.quads));
        seen.insert(buffer.get());
    }
    EXPECT_EQ(6u, seen.size());
    EXPECT_EQ(6u, indices.GetBufferCount());

    // One count, two patterns: an alternating 128 x 64 mesh and a centre-vertex 64 x 64 mesh.
    lndIndexBufferManager shared;
    // 6 * 128 * 64 and 12 * 64 * 64 both give 49152. A pool that looked buffers up by count alone
    // would hand the alternating list to the centre-vertex mesh.
    IndexBufferPtr alternating = shared.GetIndexBuffer(true, 49152, 128, 64);
    IndexBufferPtr centre = shared.GetIndexBuffer(false, 49152, 64, 64);
    ASSERT_TRUE(alternating && centre);
    EXPECT_NE(alternating, centre);
    EXPECT_EQ(Pattern(true, 128, 64), Contents<u16>(*alternating));
    EXPECT_EQ(Pattern(false, 64, 64), Contents<u16>(*centre));
}

TEST_F(LndBuffers, PatternsFollowTheirTriangleLists)
{
    // 2 x 2 quads: vertex (x, y) is x + 3 y, the centre (1, 1) is 4.
    const std::vector<u16> alternating = {0, 1, 4, 0, 4, 3, 1, 2, 4, 4, 2, 5, 3, 4, 6, 6, 4, 7, 4, 5, 8, 4, 8, 7};
    EXPECT_EQ(alternating, Pattern(true, 2, 2));
    // One quad of a = 0, b = 1, d = 2, e = 3 and its centre 4: (a, z, d), (a, b, z), (b, e, z), (z, e, d).
    EXPECT_EQ((std::vector<u16>{0, 4, 2, 0, 1, 4, 1, 3, 4, 4, 3, 2}), Pattern(false, 1, 1));
    // 2 x 2 quads: the centres follow the nine grid vertices; quad (1, 0) is b = 1, e = 4, centre 10.
    const std::vector<u16> centre = Pattern(false, 2, 2);
    ASSERT_EQ(48u, centre.size());
    // Each quad takes 12 indices, so the second quad of the first row, (1, 0), occupies positions
    // 12 to 23.
    EXPECT_EQ((std::vector<u16>{1, 10, 4, 1, 2, 10, 2, 5, 10, 10, 5, 4}),
              std::vector<u16>(centre.begin() + 12, centre.begin() + 24));
    // Nine grid vertices and four centres make 13 vertices, so the highest index is 12.
    EXPECT_EQ(12, *std::max_element(centre.begin(), centre.end()));
}

TEST_F(LndBuffers, AlternatingDiagonalsFollowTheQuadParity)
{
    // The sides differ so that a mix-up of columns and rows changes the result. Vertex (x, y) is x
    // + 7 * y.
    const u32 qx = 6, qy = 4, row = qx + 1;
    const std::vector<u16> indices = Pattern(true, qx, qy);
    ASSERT_EQ(6u * qx * qy, indices.size());
    for (u32 y = 0; y < qy; ++y)
        for (u32 x = 0; x < qx; ++x)
        {
            // A triangle whose three vertices all lie in this set belongs to this quad, since
            // neighbouring quads share at most two corners.
            const std::set<u16> corners = {(u16)(x + y * row), (u16)(x + 1 + y * row), (u16)(x + (y + 1) * row),
                                           (u16)(x + 1 + (y + 1) * row)};
            // The two triangles inside the quad share its diagonal.
            std::vector<std::set<u16>> inside;
            for (size_t t = 0; t < indices.size(); t += 3)
            {
                const std::set<u16> triangle = {indices[t], indices[t + 1], indices[t + 2]};
                if (std::includes(corners.begin(), corners.end(), triangle.begin(), triangle.end()))
                    inside.push_back(triangle);
            }
            // Needed before inside[0] and inside[1] are used below.
            ASSERT_EQ(2u, inside.size()) << x << "," << y;
            std::set<u16> diagonal;
            std::set_intersection(inside[0].begin(), inside[0].end(), inside[1].begin(), inside[1].end(),
                                  std::inserter(diagonal, diagonal.begin()));
            // Even quads are cut from (x, y) to (x + 1, y + 1), odd ones along the other diagonal.
            // Quad (1, 0) has corners 1, 2, 8 and 9 and is odd, so its diagonal is {2, 8}.
            const std::set<u16> expected = (x + y) % 2 == 0
                                               ? std::set<u16>{(u16)(x + y * row), (u16)(x + 1 + (y + 1) * row)}
                                               : std::set<u16>{(u16)(x + 1 + y * row), (u16)(x + (y + 1) * row)};
            EXPECT_EQ(expected, diagonal) << "quad " << x << "," << y;
        }
}

TEST_F(LndBuffers, RequestsThatMakeNoPatternAreRefused)
{
    lndBufferManager buffers;
    // Apart from the first row, where 4 x 4 quads would need 96, the counts match their patterns,
    // so the refusal has to come from the sides. 256 x 256 quads have 257 * 257 = 66049 vertices,
    // and 182 x 182 with centres 33489 + 33124 = 66613, both beyond the 65536 that 16 bits can
    // number.
    const struct
    {
        const char* label;
        bool alternate;
        u32 count, qx, qy;
    } refused[] = {
        {"a count beside the pattern's", true, 100, 4, 4},
        {"an odd alternating side", true, 6 * 3 * 4, 3, 4},
        {"no quads", false, 0, 0, 8},
        {"vertices past 16 bits", true, 6 * 256 * 256, 256, 256},
        {"centre vertices past 16 bits", false, 12 * 182 * 182, 182, 182},
    };
    for (const auto& r : refused)
    {
        // A fresh log for each row, so that exactly one error is counted per refused request.
        tfRecordingLog log;
        EXPECT_FALSE(buffers.GetIndexBufferManager()->GetIndexBuffer(r.alternate, r.count, r.qx, r.qy)) << r.label;
        EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "LANDSCAPE")) << r.label;
    }
    EXPECT_EQ(0u, buffers.GetIndexBufferManager()->GetBufferCount());

    tfRecordingLog log;
    VertexBufferPtr grid, height;
    oxVector<f32> partial = Patch(2, 0.0f);
    // Leaves 53 floats, which is no whole number of six-float vertices. An empty list is refused
    // too, and neither upload may leave a grid in the pool.
    partial.pop_back();
    EXPECT_FALSE(buffers.GetVertexBufferManager()->Upload(partial, grid, height));
    EXPECT_FALSE(buffers.GetVertexBufferManager()->Upload(oxVector<f32>(), grid, height));
    EXPECT_EQ(2u, log.CountFrom(oxLogType_ERROR, "LANDSCAPE"));
    EXPECT_EQ(0u, buffers.GetVertexBufferManager()->GetGridBufferCount());
}

TEST_F(LndBuffers, ClearStartsThePoolsAndCountersAgain)
{
    lndBufferManager buffers;
    lndVertexBufferManager& vertices = *buffers.GetVertexBufferManager();
    VertexBufferPtr grid, height;
    ASSERT_TRUE(vertices.Upload(Patch(4, 0.0f), grid, height));
    IndexBufferPtr indices = buffers.GetIndexBufferManager()->GetIndexBuffer(true, 96, 4, 4);
    ASSERT_TRUE(indices);
    // grid and indices still hold the old buffers across the clear. That keeps their addresses
    // taken, so the comparisons below can prove that new buffers were made.
    buffers.Clear();
    EXPECT_EQ(0u, vertices.GetGridBytes());
    EXPECT_EQ(0u, vertices.GetHeightBytes());
    EXPECT_EQ(0u, vertices.GetGridBufferCount());
    EXPECT_EQ(0u, buffers.GetIndexBufferManager()->GetBufferCount());

    bool created = false;
    VertexBufferPtr again = vertices.GetGridBuffer(25, created);
    EXPECT_TRUE(created);
    EXPECT_NE(grid, again);
    EXPECT_EQ(25u * 16, vertices.GetGridBytes());
    vertices.CreateHeightBuffer(25);
    EXPECT_EQ(25u * 8, vertices.GetHeightBytes());
    EXPECT_NE(indices, buffers.GetIndexBufferManager()->GetIndexBuffer(true, 96, 4, 4));

    // Clear leaves the managers in place and usable; Exit drops them. Serialize then writes no
    // bytes and logs one error.
    buffers.Exit();
    EXPECT_FALSE(buffers.GetVertexBufferManager());
    EXPECT_FALSE(buffers.GetIndexBufferManager());
    tfRecordingLog log;
    EXPECT_FALSE(lndWritten([&](oxStreamIO& s) { return buffers.Serialize(s); }).size());
    EXPECT_EQ(1u, log.CountFrom(oxLogType_ERROR, "LANDSCAPE"));
}

TEST_F(LndBuffers, RecordsRoundTrip)
{
    lndBufferManager buffers;
    VertexBufferPtr grid, height;
    ASSERT_TRUE(buffers.GetVertexBufferManager()->Upload(Patch(4, 2.0f), grid, height));
    // Reuses the two pointers, so from here the 25-vertex grid of the first upload is reached
    // through the pool, at position 0.
    ASSERT_TRUE(buffers.GetVertexBufferManager()->Upload(Patch(2, 3.0f), grid, height));
    ASSERT_TRUE(buffers.GetIndexBufferManager()->GetIndexBuffer(true, 48, 4, 2));
    // 6 * 4 * 2 and 12 * 2 * 2 are both 48, so the count cannot tell the two buffers apart and the
    // pattern has to survive in the record.
    ASSERT_TRUE(buffers.GetIndexBufferManager()->GetIndexBuffer(false, 48, 2, 2));
    bool written = false;
    const std::string bytes = lndWritten([&](oxStreamIO& s) { return buffers.Serialize(s); }, &written);
    ASSERT_TRUE(written);

    lndBufferManager back;
    back.GetVertexBufferManager()->GetGridBuffer(7, written); // cleared by the read
    ASSERT_TRUE(lndReadsAll(bytes, [&](oxStreamIO& s) { return back.Serialize(s); }));
    const lndVertexBufferManager& vertices = *back.GetVertexBufferManager();
    ASSERT_EQ(2u, vertices.GetGridBufferCount());
    EXPECT_EQ(25u, vertices.GetGridBufferAt(0)->GetCount());
    EXPECT_EQ(9u, vertices.GetGridBufferAt(1)->GetCount());
    EXPECT_EQ(Contents<f32>(*buffers.GetVertexBufferManager()->GetGridBufferAt(1)),
              Contents<f32>(*vertices.GetGridBufferAt(1)));
    // The byte total for heights is restored along with the grids, although this manager never
    // created a height buffer.
    EXPECT_EQ((25u + 9u) * 8, vertices.GetHeightBytes());
    EXPECT_EQ((25u + 9u) * 16, vertices.GetGridBytes());
    const lndIndexBufferManager& indices = *back.GetIndexBufferManager();
    ASSERT_EQ(2u, indices.GetBufferCount());
    EXPECT_TRUE(indices.IsAlternateAt(0));
    EXPECT_FALSE(indices.IsAlternateAt(1));
    EXPECT_EQ(Pattern(false, 2, 2), Contents<u16>(*indices.GetBufferAt(1)));
    EXPECT_EQ(bytes, lndWritten([&](oxStreamIO& s) { return back.Serialize(s); }));
}

TEST_F(LndBuffers, GoldenRecordsReadAndWriteBack)
{
    const std::string vertexGolden = lndGolden("vertexmanager_v1.bin");
    const std::string indexGolden = lndGolden("indexmanager_v1.bin");
    ASSERT_FALSE(vertexGolden.empty());
    ASSERT_FALSE(indexGolden.empty());

    lndVertexBufferManager vertices;
    ASSERT_TRUE(lndReadsAll(vertexGolden, [&](oxStreamIO& s) { return vertices.Serialize(s); }));
    ASSERT_EQ(1u, vertices.GetGridBufferCount());
    const VertexBufferPtr& grid = vertices.GetGridBufferAt(0);
    EXPECT_EQ(9u, grid->GetCount());
    EXPECT_EQ(16u, grid->GetStride());
    EXPECT_STREQ("vtx/LandscapeGrid", grid->GetName().c_str());
    const std::vector<f32> layout = Contents<f32>(*grid);
    // Floats 28 to 31 are vertex 7, column 1 of row 2 in a 3 x 3 grid: u = 0.5, v = 1, with the
    // target equal to the position.
    EXPECT_EQ((std::vector<f32>{0.5f, 1.0f, 0.5f, 1.0f}), std::vector<f32>(layout.begin() + 28, layout.begin() + 32));
    // 144 bytes are 18 height vertices, two patches' worth for the one 9-vertex grid. The total
    // therefore comes from the record and cannot be worked out from the grid buffer.
    EXPECT_EQ(144u, vertices.GetHeightBytes());
    EXPECT_EQ(144u, vertices.GetGridBytes());
    // Starts as true so that the false expected below proves the call wrote it.
    bool created = true;
    EXPECT_EQ(grid, vertices.GetGridBuffer(9, created)); // the read buffer serves its count
    EXPECT_FALSE(created);
    EXPECT_EQ(vertexGolden, lndWritten([&](oxStreamIO& s) { return vertices.Serialize(s); }));

    lndIndexBufferManager indices;
    ASSERT_TRUE(lndReadsAll(indexGolden, [&](oxStreamIO& s) { return indices.Serialize(s); }));
    ASSERT_EQ(2u, indices.GetBufferCount());
    EXPECT_TRUE(indices.IsAlternateAt(0));
    EXPECT_FALSE(indices.IsAlternateAt(1));
    EXPECT_EQ(Pattern(true, 4, 2), Contents<u16>(*indices.GetBufferAt(0)));
    EXPECT_EQ(Pattern(false, 2, 2), Contents<u16>(*indices.GetBufferAt(1)));
    // Both buffers hold 48 indices, so getting the same objects back shows that the pattern and
    // sides find them after a read, with no new buffer made.
    EXPECT_EQ(indices.GetBufferAt(1), indices.GetIndexBuffer(false, 48, 2, 2));
    EXPECT_EQ(indices.GetBufferAt(0), indices.GetIndexBuffer(true, 48, 4, 2));
    EXPECT_EQ(indexGolden, lndWritten([&](oxStreamIO& s) { return indices.Serialize(s); }));
}

TEST_F(LndBuffers, DamagedRecordsAreRefusedAndLeaveEmptyPools)
{
    const std::string vertexGolden = lndGolden("vertexmanager_v1.bin");
    const std::string indexGolden = lndGolden("indexmanager_v1.bin");
    ASSERT_FALSE(vertexGolden.empty());
    std::string wrongVertexEnd = vertexGolden, wrongIndexEnd = indexGolden;
    wrongVertexEnd[wrongVertexEnd.size() - 1] = 0;
    wrongIndexEnd[wrongIndexEnd.size() - 1] = 0;
    // The grid buffer's count and stride (after the manager's section, its count and the
    // buffer's section): 12 vertices of 12 bytes, the same 144 bytes.
    const std::string narrowGrid = lndWithWord(lndWithWord(vertexGolden, 6 + 4 + 6, 12), 6 + 4 + 6 + 4, 12);
    // The first index buffer as 24 indices of 4 bytes, the same 96 bytes.
    const std::string wideIndices = lndWithWord(lndWithWord(indexGolden, 6 + 4 + 6, 24), 6 + 4 + 6 + 4, 4);
    // Buffer numbers in the messages start at 0: a record that announces two buffers but holds one
    // fails at buffer 1. The cut at 40 bytes falls inside the first grid, whose vertices alone
    // take 144.
    const struct
    {
        const char* label;
        bool vertex;
        std::string bytes;
        const char* error;
    } cases[] = {
        {"vertex manager: wrong end marker", true, wrongVertexEnd, "oxSerializeTag: Corrupted file, Invalid tag"},
        {"vertex manager: two buffers announced", true, lndWithWord(vertexGolden, 6, 2),
         "lndVertexBufferManager::Serialize: grid buffer 1 of 2 does not read"},
        {"vertex manager: a buffer of another stride", true, narrowGrid,
         "lndVertexBufferManager::Serialize: grid buffer 0 has a stride of 12, not 16"},
        {"vertex manager: cut", true, vertexGolden.substr(0, 40),
         "lndVertexBufferManager::Serialize: grid buffer 0 of 1 does not read"},
        {"index manager: wrong end marker", false, wrongIndexEnd, "oxSerializeTag: Corrupted file, Invalid tag"},
        {"index manager: 32-bit indices", false, wideIndices,
         "lndIndexBufferManager::Serialize: index buffer 0 holds 24 indices of 4 bytes, no 16-bit triangle list"},
        {"index manager: three buffers announced", false, lndWithWord(indexGolden, 6, 3),
         "lndIndexBufferManager::Serialize: index buffer 2 of 3 does not read"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        tfRecordingLog log;
        lndReadStream in(c.bytes);
        lndVertexBufferManager vertices;
        lndIndexBufferManager indices;
        EXPECT_FALSE(c.vertex ? vertices.Serialize(in) : indices.Serialize(in));
        // The pools must be empty even when some buffers had already been read, as with the wrong
        // end markers or the third announced index buffer. The manager that the case does not use
        // is empty anyway.
        EXPECT_EQ(0u, vertices.GetGridBufferCount());
        EXPECT_EQ(0u, vertices.GetHeightBytes());
        EXPECT_EQ(0u, indices.GetBufferCount());
        // Checks the message as well as the result, so a case cannot pass by being refused for a
        // different reason.
        EXPECT_TRUE(log.Find(oxLogType_ERROR, c.error));
    }
}
