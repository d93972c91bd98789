// The scene graph drawn for real on the GL back end into a 64 x 64 target (an orthographic
// camera 8 units high: 8 pixels a unit) and read back pixel by pixel: hidden parents, moved
// parents, the transparent quad of the "Alpha" pass, a refused pass, the scene shot's file, and
// the scene saved into a model file and loaded back, boxes lit by an omni light they reach, and
// the debug shapes of a light.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "mgGlPixelFixture.h"
#include "mgMeshTestFixture.h"
#include "fxRenderTarget.h"
#include "mgTextureUtils.h"
#include "oxFileSystem.h"
#include "oxPath.h"
#include "ShapeGeometry.h"
#include "sgDummy.h"
#include "sgLight.h"
#include "sgRenderContext.h"
#include "sgSceneShotScene.h"
#include "sgSerializer.h"
#include "sgTraversal.h"

namespace
{
// Indexed as pixels[row][column] with row 0 at the top; each pixel is its "r,g,b,a" text, so a
// failed comparison prints readable colours.
typedef std::vector<std::vector<std::string>> ScenePixels;

const char* const kSceneBlack = "0,0,0,255";
const char* const kSceneWhite = "255,255,255,255";
// Red at 0.2 leaves 0.2 * 255 = 51 over black. Over white the red stays 255, while green and blue
// keep 0.8 * 255 = 204.
const char* const kSceneQuad = "51,0,0,255";          // red at 0.2 over black
const char* const kSceneQuadOver = "255,204,204,255"; // red at 0.2 over white

// A rectangle of pixels (columns x0..x1, rows y0..y1, inclusive) of one colour.
struct SceneRect
{
    // Columns come before rows in the braces: {12, 19, 28, 35} is columns 12 to 19 and rows 28 to
    // 35, which is 8 by 8 pixels because both ends count.
    u32 x0, x1, y0, y1;
    const char* colour;
};

// Gives each test a freshly built 64 x 64 scene in m_Scene, a way to draw it into a cleared
// target, and a comparison of the result with a list of rectangles.
class ScenePixelTest : public mgGlPixelTestOn<mgMeshTest>
{
protected:
    ScenePixelTest() : mgGlPixelTestOn<mgMeshTest>(u"ScenePixelTest") {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgMeshTest>::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here before a scene is built on a half-made fixture.
        if (!m_bGl || HasFatalFailure())
            return;
        ASSERT_TRUE(m_Scene.Build(64, 64));
    }
    void TearDown() override
    {
        // The member itself is destroyed only after TearDown has finished, so the scene is emptied
        // here to let go of what it holds while the base fixture is still up.
        m_Scene = sgSceneShotScene();
        mgGlPixelTestOn<mgMeshTest>::TearDown();
    }
    ScenePixels Drawn()
    {
        // Each call makes its own target and clears it to opaque black, so nothing from an earlier
        // row of a test can show through. The pixels are read after EndScene.
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        m_Scene.Render();
        target->EndScene();
        return Read(*target);
    }
    // The later rectangles lie over the earlier ones; every other pixel is black.
    static void ExpectRects(const ScenePixels& pixels, std::initializer_list<SceneRect> rects)
    {
        // Guards the indexing below: an empty read-back would otherwise be indexed out of range. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(64u, pixels.size());
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                const char* expected = kSceneBlack;
                // There is no break, so the last matching rectangle wins. With the quad listed
                // before the left box, pixel (15, 30) lies in both and is expected in the box's
                // colour.
                for (const SceneRect& r : rects)
                    if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1)
                        expected = r.colour;
                // Stops at the first wrong pixel, so a wrong picture reports one failure and not
                // thousands.
                ASSERT_EQ(expected, pixels[y][x]) << x << "," << y;
            }
    }
    // Level 0 of a surface as "r,g,b,a" texts, top row first.
    static ScenePixels SurfaceTexts(const WrapperDx11::SurfacePtr& surface)
    {
        // A null surface or a failed Map gives an empty result, so callers must check the size
        // before they trust a comparison of two results.
        ScenePixels out;
        D3D11_MAPPED_SUBRESOURCE m{};
        if (!surface || !surface->Map(m) || !m.pData)
            return out;
        // Only the BGRA format has red and blue swapped on reading; every other format is taken as
        // four bytes in RGBA order.
        const bool bgra = surface->GetFormat() == DXGI_FORMAT_B8G8R8A8_UNORM;
        for (u32 y = 0; y < surface->GetHeight(); ++y)
        {
            out.emplace_back();
            // Rows are stepped by RowPitch, since a mapped surface may have padding after its
            // width * 4 bytes.
            const uint8_t* row = static_cast<const uint8_t*>(m.pData) + (size_t)y * m.RowPitch;
            for (u32 x = 0; x < surface->GetWidth(); ++x)
            {
                const uint8_t* p = row + x * 4;
                out.back().push_back(bgra ? Text(p[2], p[1], p[0], p[3]) : Text(p[0], p[1], p[2], p[3]));
            }
        }
        surface->Unmap();
        return out;
    }

    sgSceneShotScene m_Scene;
};
} // namespace

TEST_F(ScenePixelTest, HiddenParentsHideTheirChildrenAndMovedParentsMoveThem)
{
    // Without the quad the left box is plain white in every row and serves as the part that must
    // not change.
    m_Scene.m_pQuad->DetachFromParent();
    struct Row
    {
        const char* what;
        bool hidden;
        P3f holder;
        SceneRect right;
    };
    const SceneRect left{12, 19, 28, 35, kSceneWhite};
    // Stands for "no right box": one black pixel in a corner that is black anyway, so the
    // rectangle list keeps the same shape for all rows.
    const SceneRect none{0, 0, 0, 0, kSceneBlack};
    const Row rows[] = {{"hidden holder", true, P3f(2, 0, 0), none},
                        {"shown holder", false, P3f(2, 0, 0), SceneRect{44, 51, 28, 35, kSceneWhite}},
                        {"holder moved by (-1, -1)", false, P3f(1, -1, 0), SceneRect{36, 43, 36, 43, kSceneWhite}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Only the holder is changed, never the right box itself, so any difference must have come
        // down from the parent. At (1, -1) the box's centre moves to column 32 + 8 = 40 and, as y
        // points up, to row 32 + 8 = 40, hence 36 to 43 both ways.
        m_Scene.m_pHolder->SetHidden(row.hidden);
        m_Scene.m_pHolder->SetLocalTransform(row.holder, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        ExpectRects(Drawn(), {left, row.right});
        EXPECT_EQ(!row.hidden, m_Scene.m_pRight->IsVisible());
    }
}

TEST_F(ScenePixelTest, TheTransparentQuadBlendsInTheAlphaPassAfterTheOpaqueBox)
{
    // The quad is 2 units wide around x = -2, so it covers columns 8 to 23. The 204 in green and
    // blue proves that the white box was already in the target when the quad was blended.
    ExpectRects(Drawn(), {SceneRect{8, 23, 24, 39, kSceneQuad}, SceneRect{12, 19, 28, 35, kSceneQuadOver},
                          SceneRect{44, 51, 28, 35, kSceneWhite}});
}

TEST_F(ScenePixelTest, APassBeginListenerRefusingOpacLeavesOnlyTheTransparentQuad)
{
    std::vector<u32> ends;
    const u32 refused = 1;
    m_Scene.m_pGraph->PassBegin.connect([refused](bool& proceed, sgRenderContext& context) {
        if (context.GetPassMask() == refused)
            proceed = false;
    });
    // PassEnd is recorded for the refused pass as well, so the list below still starts with 1. The
    // vector is captured by reference, so the graph may draw only while it is alive.
    m_Scene.m_pGraph->PassEnd.connect([&ends](sgRenderContext& context) { ends.push_back(context.GetPassMask()); });
    ExpectRects(Drawn(), {SceneRect{8, 23, 24, 39, kSceneQuad}});
    EXPECT_EQ((std::vector<u32>{1, 2, 4}), ends);
}

TEST_F(ScenePixelTest, TheSceneShotFileDecodesToTheFrameReadBack)
{
    // The process id in the folder name keeps test processes running side by side apart.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ScenePixelTest_" + std::to_string(::getpid()));
    const char* oldPictures = std::getenv("XDG_PICTURES_DIR");
    // The text is copied because setenv may invalidate what getenv returned. Afterwards the old
    // pointer only tells whether the variable was set at all, which an empty copy could not.
    const std::string kept = oldPictures ? oldPictures : "";
    setenv("XDG_PICTURES_DIR", folder.string().c_str(), 1);
    oxUniFileFunc::StoreApplicationDirName();
    // The frame of the engine's own back buffer (64 x 32 here), camera of the same shape.
    const u32 width = m_pEngine->GetBackBufferWidth(), height = m_pEngine->GetBackBufferHeight();
    // A scene of its own, since the fixture's was built for 64 x 64 and not for the shape of the
    // back buffer.
    sgSceneShotScene shot;
    ASSERT_TRUE(shot.Build(width, height));
    ASSERT_TRUE(shot.RenderAndSave(oxString("scene.png"), oxPathTypeValues::E_MYPICTURES));
    const ScenePixels frame = SurfaceTexts(mgTextureUtils::CaptureBackBuffer());
    const ScenePixels decoded =
        SurfaceTexts(mgTextureUtils::LoadFromFile(oxString("scene.png"), oxPathTypeValues::E_MYPICTURES));
    if (oldPictures)
        setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
    // Removed before the comparisons, so the folder is gone even when one of them fails.
    std::filesystem::remove_all(folder);
    // Two failed reads would both be empty and compare equal; the height check rules that out.
    ASSERT_EQ(height, frame.size());
    EXPECT_EQ(frame, decoded);
    // The frame shows the scene: 4 pixels a unit here, the left box 2 units left of the centre
    // under the blended quad.
    EXPECT_EQ(kSceneQuadOver, frame[height / 2][width / 2 - 8]);
}

TEST_F(ScenePixelTest, APassWithARenderTargetDrawsIntoItsTarget)
{
    fxRenderTargetPtr target = fxRenderTarget::s_Create();
    ASSERT_TRUE(target->Create(64, 64, DXGI_FORMAT_R8G8B8A8_UNORM, false, false));
    target->GetTexture()->SetClearColor(mgColor(0, 0, 0, 255));
    oxVector<sgRenderPass> passes;
    passes.push_back(sgRenderPass("Target", 1, 0, target, 1, 0, 0));
    // The steps are run by hand here, without the scene's own Render: camera, cull, then the pass
    // list with the graph's first traversal.
    m_Scene.m_Camera.Activate();
    m_Scene.m_pGraph->Cull(m_Scene.m_Camera, true, sgNodePtr());
    sgRenderContext context;
    EXPECT_EQ(4u, m_Scene.m_pGraph->RenderPasses(context, passes, m_Scene.m_pGraph->GetTraversal1(), sgNodePtr()));
    EXPECT_FALSE(target->IsInScene());
    // Only the opaque boxes take part in pass 1.
    ExpectRects(Read(*target->GetTexture()),
                {SceneRect{12, 19, 28, 35, kSceneWhite}, SceneRect{44, 51, 28, 35, kSceneWhite}});
}

TEST_F(ScenePixelTest, AModelLoadedFromItsFileDrawsLikeTheSceneInMemory)
{
    // Taken before the root is reset, as the reference for the loaded model.
    const ScenePixels inMemory = Drawn();
    const std::string path = (m_Dir / "scene.sgbin").string();
    ASSERT_TRUE(m_Scene.m_pGraph->SaveGraph(oxString(path.c_str()), sgNodePtr()));
    sgNodePtr loaded = m_Scene.m_pGraph->LoadGraph(oxString(path.c_str()));
    ASSERT_TRUE(loaded);
    sgSerializer serializer;
    EXPECT_TRUE(serializer.PostLoad(*m_Scene.m_pGraph, loaded));
    // Takes the nodes in memory out of the graph, so that the second picture shows the loaded ones
    // and the search by name cannot find the original quad. m_pQuad still holds that one, so its
    // fade state can be copied below.
    m_Scene.m_pGraph->ResetRoot();
    m_Scene.m_pGraph->AddToRoot(loaded);
    // The fade state is run-time state of the game graphics, not part of the file.
    sgNodePtr quad;
    m_Scene.m_pGraph->FindNodeByName(quad, oxString("QUAD"), sgNodePtr());
    // The class check is what permits the static_cast to sgMesh further down.
    ASSERT_TRUE(quad && quad->IsClassCompatible(sgEObjectClassID_MESH));
    EXPECT_NE(m_Scene.m_pQuad.Get(), quad.Get());
    static_cast<sgMesh&>(*quad).SetFadeState(m_Scene.m_pQuad->GetFadeState());
    EXPECT_EQ(inMemory, Drawn());
    m_Scene.m_pGraph->ResetRoot();
    oxFileSystem::DestroyOwnedInstance();
}

namespace
{
// Meshes in white where the pass hands them an omni light (the light's colour), dark grey where
// it hands none.
const char* const kOmniLitFx = R"(
float4x4 World;
float4x4 ViewProj;
int OmniCount;
float4 OmniArray[9];
struct MeshIn
{
    float3 Pos : POSITION;
    float3 Normal : NORMAL;
};
struct ColorOut
{
    float4 Pos : SV_Position;
    float4 Color : COLOR0;
};
ColorOut MeshVS(MeshIn v)
{
    ColorOut o;
    o.Pos = mul(mul(float4(v.Pos, 1), World), ViewProj);
    o.Color = OmniCount > 0 ? float4(OmniArray[0].w, OmniArray[1].x, OmniArray[1].y, 1)
                            : float4(0.25, 0.25, 0.25, 1) * min(1.0, 1.0 + abs(v.Normal.x));
    return o;
}
float4 ColorPS(ColorOut i) : SV_Target { return i.Color; }
technique11 OmniLit { pass p0 { VS_COMPILE_COMMAND MeshVS(); PS_COMPILE_COMMAND ColorPS(); } }
)";
} // namespace

TEST_F(ScenePixelTest, AnOmniLightLightsTheBoxItReachesAndNotTheOneBeyond)
{
    const std::string shader = "SgOmniLit" + std::to_string(::getpid());
    const std::string file = "Data/Shader/" + shader + ".fx";
    // The temporary stream is closed at the end of this statement, so the whole shader is on disk
    // before it is registered.
    std::ofstream(file, std::ios::binary) << kOmniLitFx;
    struct Removed
    {
        std::string path;
        // Runs on every way out of the test, a failed ASSERT included, so the shader file does not
        // stay in the data folder.
        ~Removed() { std::filesystem::remove(path); }
    } removed{file};
    ASSERT_TRUE(sgSceneShotScene::RegisterPassShader(shader.c_str(), 1));
    mgTriMeshData box;
    ShaderDx11::ShapeGeometry::MakeBox(box, 1.f, 1.f, 1.f);
    const mshMeshPtr mesh = sgSceneShotScene::BuildMesh("omnilit/box.msh", box, shader.c_str());
    ASSERT_TRUE(mesh);

    sgGraphEngine& graph = *m_Scene.m_pGraph;
    graph.ResetRoot();
    // Both nodes share one mesh and one shader, so a difference in colour can come only from the
    // lights each node was given.
    sgMeshPtr boxes[2] = {sgMesh::s_Create(), sgMesh::s_Create()};
    const f32 xs[2] = {-2.f, 2.f};
    for (u32 i = 0; i < 2; ++i)
    {
        boxes[i]->SetMesh(oxString(i ? "far" : "near"), mesh);
        boxes[i]->SetLocalTransform(P3f(xs[i], 0, 0), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        graph.AddToRoot(sgNodePtr(boxes[i]));
    }
    sgLightPtr light = sgLight::s_Create();
    light->SetAttenuated(true);
    light->SetRange(2.f);
    graph.AddToRoot(sgNodePtr(light));

    // The shader's unlit colour: 0.25 * 255 = 63.75, rounded to 64. Its min() factor is 1 for any
    // normal. White relies on the colour the light has from its creation, as the test sets none.
    const char* const grey = "64,64,64,255";
    struct Row
    {
        const char* what;
        P3f light;
        bool on;
        u32 nearLights, farLights;
        const char* nearColour;
        const char* farColour;
    };
    // The far box's sphere (radius about 0.87) is 4.5 from the light: beyond range + radius.
    const Row rows[] = {{"above the near box", P3f(-2, 0, 2), true, 1, 0, kSceneWhite, grey},
                        {"switched off", P3f(-2, 0, 2), false, 0, 0, grey, grey},
                        {"above the far box", P3f(2, 0, 2), true, 0, 1, grey, kSceneWhite},
                        {"between, out of reach of both", P3f(0, 0, 4), true, 0, 0, grey, grey}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        light->SetLocalTransform(row.light, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        if (row.on)
            light->On();
        else
            light->Off();
        // The light has just been moved or switched, so the nodes are updated before the light
        // sets are made. The counts are read before Drawn and therefore come from these two calls.
        graph.UpdateNodes(sgNodePtr());
        graph.PrepareLightSets(sgNodePtr());
        EXPECT_EQ(row.nearLights, boxes[0]->GetLightCount());
        EXPECT_EQ(row.farLights, boxes[1]->GetLightCount());
        ExpectRects(Drawn(), {SceneRect{12, 19, 28, 35, row.nearColour}, SceneRect{44, 51, 28, 35, row.farColour}});
    }
    graph.ResetRoot();
}

TEST_F(ScenePixelTest, LightsDrawTheirDebugShapesInTheOpacPassOfADebugTraversal)
{
    // 16 pixels a unit: both markers (10 and 5 long) reach past the view, so only the lines
    // between the light and its target, and the sphere, end inside it.
    m_Scene.m_Camera.m_fOrthoHeight = 4.f;
    // World position of a pixel's centre in the z = 0 plane, for a view reaching 2 units each way.
    // Column 24 gives (24.5 / 32 - 1) * 2 = -0.46875; row 24 gives +0.46875, as rows count
    // downwards. Aiming at centres puts each marker line squarely on one column or row.
    const auto at = [](u32 column, u32 row) {
        return P3f(((column + 0.5f) / 32.f - 1.f) * 2.f, (1.f - (row + 0.5f) / 32.f) * 2.f, 0.f);
    };
    sgGraphEngine& graph = *m_Scene.m_pGraph;
    graph.ResetRoot();
    sgLightPtr light = sgLight::s_Create();
    light->SetLocalTransform(at(24, 24), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    sgNodePtr target = sgTarget::s_Create();
    target->SetName("aim");
    target->SetLocalTransform(at(38, 38), mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
    graph.AddToRoot(sgNodePtr(light));
    graph.AddToRoot(target);

    const std::string lightColour = "100,16,90,255", targetColour = "250,250,64,255", sphereColour = "200,180,16,255";
    // Captured by reference, so one listener serves all rows and each row only flips the flag;
    // connecting inside the loop would add another listener each time.
    bool refuseOpac = false;
    m_Scene.m_pGraph->PassBegin.connect([&refuseOpac](bool& proceed, sgRenderContext& context) {
        if (refuseOpac && context.GetPassMask() == 1)
            proceed = false;
    });
    struct Row
    {
        const char* what;
        bool debug, targeted, refused;
        f32 range;
        u32 listed;
    };
    // Stands for an endless range, for which no sphere is expected. The comparison with row.range
    // below depends on the rows using this same value.
    const f32 none = std::sqrt(FLT_MAX);
    // A range of 16.5 pixels: the sphere's rim lies between pixel centres.
    const f32 sphere = 16.5f / 16.f;
    // The listed count is taken at culling, before any pass, so the refused row still lists 1
    // although nothing is drawn. A target does not raise the count.
    const Row rows[] = {{"debug switch off", false, true, false, none, 0},
                        {"a light and its target", true, true, false, none, 1},
                        {"no target, an endless range", true, false, false, none, 1},
                        {"no target, a range", true, false, false, sphere, 1},
                        {"the Opac pass refused", true, true, true, sphere, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        graph.GetTraversal1()->SetDebug(row.debug);
        graph.GetTraversal2()->SetDebug(row.debug);
        light->SetTarget(row.targeted ? target : sgNodePtr());
        if (!row.targeted)
            light->SetTargetName(oxString());
        light->SetRange(row.range);
        refuseOpac = row.refused;
        m_Scene.m_Camera.Activate();
        EXPECT_EQ(row.listed, graph.Cull(m_Scene.m_Camera, true, sgNodePtr()));
        const ScenePixels pixels = Drawn();
        ASSERT_EQ(64u, pixels.size());
        const bool drawn = row.debug && !row.refused;
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                // Where two lines of different colours cross, either may lie on top.
                std::vector<std::string> expected;
                // The light's marker crosses the whole view along column 24 and row 24.
                if (drawn && (x == 24 || y == 24))
                    expected.push_back(lightColour);
                // The target's marker crosses at 38, and the line from light to target runs down
                // the diagonal in the target's colour. Pixel (30, 30) may have only that colour,
                // while (24, 38) may have either.
                if (drawn && row.targeted && (x == 38 || y == 38 || (x == y && x >= 24 && x <= 38)))
                    expected.push_back(targetColour);
                // The float literals make the subtraction a float one; unsigned columns left of 24
                // would otherwise wrap around.
                const f32 d = std::hypot(x - 24.f, y - 24.f);
                // The sphere is expected only where no marker line runs, so the lines must show on
                // top of it. At (34, 30) d is 11.7 and the sphere's colour is due; at (39, 34) d
                // is 18.03 and the pixel must be black.
                if (drawn && !row.targeted && row.range < none && expected.empty())
                {
                    if (d > 15.f && d < 18.f)
                        continue; // the rim of the tessellated sphere
                    if (d <= 15.f)
                        expected.push_back(sphereColour);
                }
                if (expected.empty())
                    expected.push_back(kSceneBlack);
                ASSERT_TRUE(std::find(expected.begin(), expected.end(), pixels[y][x]) != expected.end())
                    << x << "," << y << ": " << pixels[y][x];
            }
    }
    graph.GetTraversal1()->SetDebug(false);
    graph.GetTraversal2()->SetDebug(false);
    graph.ResetRoot();
}
