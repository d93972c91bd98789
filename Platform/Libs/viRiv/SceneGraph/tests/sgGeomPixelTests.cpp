// Quad and grid meshes drawn for real on the GL back end into a 64 x 64 target (an orthographic
// camera 8 units high looking down -Z: 8 pixels a unit) with a 2 x 2 checker texture sampled
// by point, read back pixel by pixel.
#include <string>
#include <unistd.h>
#include <vector>

#include "Surface.h"
#include "mgGlPixelFixture.h"
#include "mgMeshTestFixture.h"
#include "mgTextureUtils.h"
#include "sgGeomUtils.h"
#include "sgRenderContext.h"
#include "sgSceneShotScene.h"

namespace
{
// Draws a grid and a quad with the small shader below and checks the picture against expected
// rectangles of colour. SetUp writes the shader and the checker texture to disk and aims the
// camera; Drawn culls, renders and reads back one mesh, and ExpectRects compares the result. Graph
// and camera live in the fixture, so a mesh has to leave the graph before the next one is drawn.
// In the shader, n * 0 adds nothing to the position, so normals cannot shift the picture.
const char* const kGeomPixelFx = R"(
float4x4 World;
float4x4 ViewProj;
Texture2D DiffTex;
SamplerState GeomPoint { Filter = MIN_MAG_MIP_POINT; AddressU = Wrap; AddressV = Wrap; };
RasterizerState GeomNoCull { CullMode = NONE; };
struct GeomOut { float4 Pos : SV_Position; float2 Uv : TEXCOORD0; };
GeomOut VS(float3 p : POSITION, float3 n : NORMAL, float2 uv : TEXCOORD0)
{
    GeomOut o;
    o.Pos = mul(mul(float4(p + n * 0, 1), World), ViewProj);
    o.Uv = uv;
    return o;
}
float4 PS(GeomOut i) : SV_Target { return DiffTex.Sample(GeomPoint, i.Uv); }
technique11 t { pass p { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS(); SetRasterizerState(GeomNoCull); } }
)";

// Colours are compared as text in the form Read returns. Black is also the clear colour in Drawn,
// so it marks pixels the mesh leaves untouched.
const char* const kGeomBlack = "0,0,0,255";
const char* const kGeomRed = "255,0,0,255";
const char* const kGeomGreen = "0,255,0,255";

struct GeomRect
{
    // Both ends are inclusive: x0 = 16 and x1 = 31 cover 16 columns.
    u32 x0, x1, y0, y1;
    const char* colour;
};

class GeomPixelTest : public mgGlPixelTestOn<mgMeshTest>
{
protected:
    GeomPixelTest() : mgGlPixelTestOn<mgMeshTest>(u"GeomPixelTest") {}
    void SetUp() override
    {
        // A fatal assertion in the base SetUp ends just that function, so the failure has to be
        // asked for here before going on.
        mgGlPixelTestOn<mgMeshTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        m_Shader = WriteShader("GeomChecker", kGeomPixelFx);
        ASSERT_TRUE(sgSceneShotScene::RegisterPassShader(m_Shader.c_str(), 1));
        // Texel (0, 0) red, (1, 0) green, (0, 1) green, (1, 1) red; row 0 is the first row.
        m_Texture = "Data/Shader/geomchecker" + std::to_string(getpid()) + ".tga";
        m_vFiles.push_back(m_Texture);
        WrapperDx11::SurfacePtr checker = WrapperDx11::Surface::s_Create(2, 2, DXGI_FORMAT_R8G8B8A8_UNORM);
        checker->BeginUpdate();
        for (u32 y = 0; y < 2; ++y)
            for (u32 x = 0; x < 2; ++x)
                checker->SetPixel(x, y, Rgba(x == y ? mgColor(255, 0, 0, 255) : mgColor(0, 255, 0, 255)));
        checker->EndUpdate();
        ASSERT_TRUE(mgTextureUtils::SaveAs(oxString(m_Texture.c_str()),
                                           mgTextureUtils::GetImageFileType(oxString(m_Texture.c_str())), checker));
        m_pGraph = sgGraphEnginePtr(OX_NEW(20) sgGraphEngine());
        // The meshes lie in the plane z = 0, 10 units away and so between the near plane at 1 and
        // the far plane at 100.
        m_Camera.m_Position = P3f(0, 0, 10);
        m_Camera.m_Target = P3f(0, 0, 0);
        m_Camera.m_Up = P3f(0, 1, 0);
        m_Camera.m_bOrtho = true;
        m_Camera.m_fOrthoHeight = 8.f;
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 100.f;
    }
    void TearDown() override
    {
        m_pGraph = sgGraphEnginePtr();
        mgGlPixelTestOn<mgMeshTest>::TearDown();
    }
    std::vector<std::vector<std::string>> Drawn(const sgMeshPtr& mesh)
    {
        m_pGraph->AddToRoot(sgNodePtr(mesh));
        Ctrl().WaitForJobs();
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        m_Camera.Activate();
        // Cull fills one traversal list and rendering reads the other, so the swap must come
        // between them.
        m_pGraph->Cull(m_Camera, true, sgNodePtr());
        m_pGraph->SwapTraversals();
        sgRenderContext context;
        m_pGraph->RenderDefaultPasses(context, sgNodePtr());
        m_pGraph->SwapTraversals();
        target->EndScene();
        // Leaves the graph free for the next call, which must show its own mesh alone.
        mesh->DetachFromParent();
        return Read(*target);
    }
    // Pixels outside the rectangles must be black; where rectangles overlap, the last one decides.
    // ASSERT_EQ stops at the first wrong pixel, but it leaves just this helper and not the calling
    // test.
    static void ExpectRects(const std::vector<std::vector<std::string>>& pixels, std::initializer_list<GeomRect> rects)
    {
        ASSERT_EQ(64u, pixels.size());
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                const char* expected = kGeomBlack;
                for (const GeomRect& r : rects)
                    if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1)
                        expected = r.colour;
                ASSERT_EQ(expected, pixels[y][x]) << x << "," << y;
            }
    }

    std::string m_Shader;
    std::string m_Texture;
    sgGraphEnginePtr m_pGraph;
    mgCamera m_Camera;
};
} // namespace

TEST_F(GeomPixelTest, TheGridShowsTheTexelsWithUGrowingWithXAndTheQuadMirrorsThem)
{
    // 4 x 4 units over pixels 16 to 47; one repeat across: texel column 0 where u < 0.5. The
    // bottom rows (y below 0, v below 0.5) show texel row 0.
    struct Row
    {
        const char* what;
        bool grid;
        const char* lowerLeft;
        const char* lowerRight;
    };
    for (const Row& row : {Row{"grid", true, kGeomRed, kGeomGreen}, Row{"quad", false, kGeomGreen, kGeomRed}})
    {
        SCOPED_TRACE(row.what);
        const oxString name((std::string("geompixel_") + row.what).c_str());
        const oxString texture(m_Texture.c_str());
        const oxString shader(m_Shader.c_str());
        const sgMeshPtr mesh = row.grid ? sgGeomUtils::CreateGrid(name, texture, P2f(4, 4), P2f(4, 4), 4, 4, shader)
                                        : sgGeomUtils::CreateQuad(name, texture, P2f(4, 4), P2f(4, 4), shader);
        ASSERT_TRUE(mesh);
        // A 2 x 2 checker has equal colours on its diagonals, so the upper half is the lower half
        // with its sides exchanged: for the grid, red and green below become green and red above.
        const char* upperLeft = row.lowerRight;
        const char* upperRight = row.lowerLeft;
        ExpectRects(Drawn(mesh), {GeomRect{16, 31, 32, 47, row.lowerLeft}, GeomRect{32, 47, 32, 47, row.lowerRight},
                                  GeomRect{16, 31, 16, 31, upperLeft}, GeomRect{32, 47, 16, 31, upperRight}});
    }
}
