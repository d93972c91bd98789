// Shapes and meshes drawn for real on the GL back end into a 64 x 64 target, seen by an
// orthographic camera 8 units high looking along z, and read back pixel by pixel.
#include <string>
#include <vector>

#include "mgGlPixelFixture.h"
#include "mgMeshTestFixture.h"
#include "mgShape3D.h"
#include "mmAABB.h"
#include "mshBank.h"
#include "mshMeshIndirect.h"
#include "mshMeshLoader.h"

namespace
{
// Draws boxes, meshes, cubes, lines and spheres into a small target and compares the pixels as
// texts. SetUp fixes the matrices so that 8 world units span 64 pixels, which makes a unit 8
// pixels and puts the world origin at the corner between pixels 31 and 32. Drawn wraps a drawing
// callback in a cleared scene and reads the target back. The expected columns and rows follow from
// that scale, or go the other way through RowY and ColumnX.
typedef std::vector<std::vector<std::string>> Pixels;

const char* const k_Clear = "0,0,0,255";
const char* const k_Red = "255,0,0,255";
const char* const k_Blue = "0,0,255,255";
const char* const k_White = "255,255,255,255";

class Shape3DPixelTest : public mgGlPixelTestOn<mgMeshTest>
{
protected:
    Shape3DPixelTest() : mgGlPixelTestOn<mgMeshTest>(u"Shape3DPixelTest") {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgMeshTest>::SetUp();
        // Without GL, or after a fatal failure, m_pShape stays null and no matrices are set.
        if (!m_bGl || HasFatalFailure())
            return;
        m_pShape = m_pEngine->GetShape3D();
        ASSERT_TRUE(m_pShape && m_pShape->HasDevice());
        mmMatrix44 ortho;
        ortho.SetOrthoRH(8.f, 8.f, -50.f, 50.f);
        // View and world are identity, so coordinates given to the shapes reach the projection
        // unchanged.
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(ortho);
        m_pEngine->SetWorldMatrix(mmMatrix44(true));
    }
    void TearDown() override
    {
        // The bank goes before the base fixture is torn down. It is null unless the test made one.
        OX_DELETE(m_pBank);
        m_pBank = nullptr;
        mgGlPixelTestOn<mgMeshTest>::TearDown();
    }
    // Draws into a cleared 64 x 64 target and reads it back.
    template <class Draw>
    Pixels Drawn(Draw draw)
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        draw();
        target->EndScene();
        Pixels pixels = Read(*target);
        EXPECT_EQ(64u, pixels.size());
        return pixels;
    }
    // Every pixel inside the rectangle (inclusive) has the colour, every other one is clear.
    static void ExpectRectangle(const Pixels& pixels, u32 x0, u32 x1, u32 y0, u32 y1, const char* colour)
    {
        for (u32 y = 0; y < pixels.size(); ++y)
            for (u32 x = 0; x < pixels[y].size(); ++x)
            {
                const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
                ASSERT_EQ(inside ? colour : k_Clear, pixels[y][x]) << x << "," << y;
            }
    }
    // Y of the row whose pixel centres lie on world y.
    static f32 RowY(u32 row) { return 4.f * (1.f - (row + 0.5f) / 32.f); }
    // The half addresses the pixel centre: ColumnX(16) is 4 * (16.5 / 32 - 1) = -1.9375.
    static f32 ColumnX(u32 column) { return 4.f * ((column + 0.5f) / 32.f - 1.f); }

    mgShape3D* m_pShape = nullptr;
    mshBank* m_pBank = nullptr;
};
} // namespace

TEST_F(Shape3DPixelTest, ABoxCoversExactlyItsExtent)
{
    const Pixels pixels =
        Drawn([&] { m_pShape->DrawAABox(mmAABB(P3f(-1, -2, -3), P3f(1, 2, 3)), mgColor(255, 0, 0)); });
    // x from -1 to 1 gives columns 32 - 8 = 24 up to 39, and y from -2 to 2 gives rows 32 - 16 =
    // 16 up to 47. The edges at 40 and 48 lie past the last pixel covered.
    ExpectRectangle(pixels, 24, 39, 16, 47, k_Red);
}

TEST_F(Shape3DPixelTest, AMeshItsStoredFormAndItsPackedCopyGiveTheSamePixels)
{
    const mshMeshPtr built = Built("data/mesh/box.msh", BoxMesh(2, 4, 6));
    const mgBytes bytes = Stored(*built);
    // Qualified because the pixel fixture's own Read, which takes a surface, hides the one for
    // mesh bytes.
    const mshMeshPtr reread = mgMeshTest::Read(bytes);
    ASSERT_TRUE(reread);
    // The member owns the bank, so TearDown deletes it even if an ASSERT below ends the test
    // early.
    m_pBank = OX_NEW(22) mshBank(mshBank::Cache::Clock(), false);
    RegisterPack({{"data/mesh/box.msh", bytes}});
    const mshMeshIndirectPtr packed = m_pEngine->GetMeshLoader()->Load(oxString("data/mesh/box.msh"), true, false);
    ASSERT_TRUE(packed && packed->GetMesh());
    const mshMeshPtr meshes[] = {built, reread, packed->GetMesh()};
    std::vector<Pixels> drawn;
    for (const mshMeshPtr& mesh : meshes)
        drawn.push_back(Drawn([&] { mesh->Render(nullptr, mmMatrix44(true)); }));
    // The shape effect's mesh technique in its default colour, white.
    ExpectRectangle(drawn[0], 24, 39, 16, 47, k_White);
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_EQ(drawn[0], drawn[2]);
}

TEST_F(Shape3DPixelTest, CubeFacesAndEdgesShowTheirColours)
{
    // Edges through the centres of columns and rows 16 and 47.
    const f32 size = 2.f * -ColumnX(16);
    const Pixels pixels = Drawn([&] {
        // Both batches are open around DrawCube because it adds edges as lines as well as faces as
        // triangles.
        m_pShape->DrawLineBegin();
        m_pShape->DrawTriangleBegin("ColoredShape", 0.f);
        m_pShape->DrawCube(P3f(0, 0, 0), size, mgColor(255, 0, 0), mgColor(0, 0, 255));
        m_pShape->DrawTriangleEnd();
        m_pShape->DrawLineEnd();
    });
    // Runs from 17 to 46, the pixels strictly between the edges, so the four corner pixels are not
    // checked.
    for (u32 i = 17; i <= 46; ++i)
    {
        for (u32 j = 17; j <= 46; ++j)
            ASSERT_EQ(k_Blue, pixels[i][j]) << j << "," << i;
        for (u32 edge : {16u, 47u})
        {
            EXPECT_EQ(k_Red, pixels[i][edge]) << edge << "," << i;
            EXPECT_EQ(k_Red, pixels[edge][i]) << i << "," << edge;
        }
        for (u32 outside : {15u, 48u})
        {
            EXPECT_EQ(k_Clear, pixels[i][outside]) << outside << "," << i;
            EXPECT_EQ(k_Clear, pixels[outside][i]) << i << "," << outside;
        }
    }
}

TEST_F(Shape3DPixelTest, AHorizontalLineColoursItsRowOnly)
{
    const Pixels pixels = Drawn([&] {
        m_pShape->DrawLineBegin();
        m_pShape->DrawLine(P3f(-2, RowY(20), 0), P3f(2, RowY(20), 0), mgColor(0, 0, 255));
        m_pShape->DrawLineEnd();
    });
    // The line spans columns 16 to 47; the outermost ones are left out, as the pixels at a line's
    // ends depend on the rasteriser's end rule.
    for (u32 x = 17; x <= 46; ++x)
        for (u32 y : {19u, 20u, 21u})
            EXPECT_EQ(y == 20 ? k_Blue : k_Clear, pixels[y][x]) << x << "," << y;
}

TEST_F(Shape3DPixelTest, ASphereOfRadiusTwoSpansThirtyTwoPixels)
{
    const Pixels pixels = Drawn([&] { m_pShape->DrawSphere(P3f(0, 0, 0), 2.f, mgColor(255, 0, 0)); });
    // first and last start at the opposite ends, so the first coloured pixel replaces both.
    u32 widest = 0, first = 64, last = 0;
    for (const auto& row : pixels)
    {
        u32 count = 0;
        for (u32 x = 0; x < row.size(); ++x)
            if (row[x] != k_Clear)
            {
                EXPECT_EQ(k_Red, row[x]);
                ++count;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        widest = std::max(widest, count);
    }
    // Radius 2 is 16 pixels, so the widest row reaches from 32 - 16 = 16 to 32 + 16 - 1 = 47.
    EXPECT_EQ(32u, widest);
    EXPECT_EQ(16u, first);
    EXPECT_EQ(47u, last);
}
