/*
 * Checks how the faces of a cube map are laid out as a flat cross and when that cross is drawn.
 * The layout test builds the vertices in plain memory and needs no device, while the drawing test
 * runs on the engine fixture and counts device calls. Both use a 300 by 400 area, which the cross
 * divides into 3 columns and 4 rows of 100 by 100 cells.
 */
#include <gtest/gtest.h>

#include "CubeTexture.h"
#include "mgEngineTestFixture.h"
#include "mgShapeCubemap.h"
#include "mmPnt.h"
#include "TestSupport/tfStringTable.h"

namespace
{
class mgShapeCubemapTest : public mgEngineTest
{
protected:
    mgShapeCubemapTest() : mgEngineTest(u"mgShapeCubemapTest") {}
    void SetUp() override
    {
        tfEnsureStringTable(); // the vertex buffer's name is interned
        mgEngineTest::SetUp();
    }
};
} // namespace

TEST(mgShapeCubemapLayout, EachFaceFillsItsCellWithItsDirections)
{
    f32 v[mgShapeCubemap::E_VERTEX_COUNT * mgShapeCubemap::E_VERTEX_FLOATS];
    mgShapeCubemap::s_BuildVertices(P2f(0.f, 0.f), P2f(300.f, 400.f), 0.5f, v);
    struct Row
    {
        u32 column, row;
        f32 centre[3];
    };
    // Column and row of each face's cell, followed by the direction its centre looks in.
    const Row rows[6] = {{1, 0, {0, 0, 1}}, {1, 2, {0, 0, -1}}, {0, 1, {-1, 0, 0}},
                         {2, 1, {1, 0, 0}}, {1, 1, {0, 1, 0}},  {1, 3, {0, -1, 0}}};
    for (u32 face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        f32 minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, dir[3] = {0, 0, 0};
        for (u32 k = 0; k < 6; ++k)
        {
            // Each face has six vertices of six floats: the position first, then the direction.
            const f32* p = v + (face * 6 + k) * 6;
            minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
            minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
            EXPECT_EQ(p[2], 0.5f);
            for (int c = 0; c < 3; ++c)
                dir[c] += p[3 + c];
        }
        EXPECT_EQ(minX, 100.f * rows[face].column);
        EXPECT_EQ(maxX, 100.f * (rows[face].column + 1));
        EXPECT_EQ(minY, 100.f * rows[face].row);
        EXPECT_EQ(maxY, 100.f * (rows[face].row + 1));
        // The six corner directions (two shared) average to the face's centre direction axis.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(dir[c] / 6.f, rows[face].centre[c]) << c;
    }
}

TEST_F(mgShapeCubemapTest, DrawsThirtySixVerticesOnlyWithACubeTexture)
{
    mgShapeCubemap view;
    ASSERT_TRUE(view.Init());
    // Cleared after Init, so only the calls made by Draw are counted.
    tfD3D11ClearCallLog();
    view.Draw(P2f(0.f, 0.f), P2f(300.f, 400.f), 0.f, boost::shared_ptr<WrapperDx11::CubeTexture>());
    EXPECT_EQ(tfD3D11CountCalls("Draw"), 0u);
    // Memory from OX_NEW has to go back through OX_DELETE, so the pointer needs its own deleter.
    boost::shared_ptr<WrapperDx11::CubeTexture> cube(OX_NEW(24) WrapperDx11::CubeTexture(),
                                                     [](WrapperDx11::CubeTexture* p) { OX_DELETE(p); });
    ASSERT_TRUE(cube->Create(8, 1, DXGI_FORMAT_R8G8B8A8_UNORM, WrapperDx11::TextureUsage_RENDERTARGET));
    view.Draw(P2f(0.f, 0.f), P2f(300.f, 400.f), 0.f, cube);
    EXPECT_EQ(tfD3D11CountCalls("Draw"), 1u);
    EXPECT_EQ(tfD3D11CountCalls("PSSetShaderResources"), 1u);
    EXPECT_EQ(m_Log.CountAsserts(), 0u);
}
