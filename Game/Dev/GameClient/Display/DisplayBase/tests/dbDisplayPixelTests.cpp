// The display frame on the GL back end, read back from the presented image: the locked culling
// frustum seen by a camera that has moved away from it, the metro view's darkening, and the
// passes laying opaque, then blended, then the metro lines over the picture, with stand-in nodes
// and with meshes drawn through the game's shader parameters and pass rule, and the frame asked for
// without a window after undrawn ones.
#include "dbDisplayTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include "cglTimeDesc.h"
#include "Parser.h"
#include "RenderPassSelectorCreator.h"
#include "dgFullScreenQuadCtrl.h"
#include "dsSceneManager.h"
#include "ggRenderPassSelectorCreator.h"
#include "mshMesh.h"
#include "sgMesh.h"
#include "shdStdmat.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mpPropertyManager.h"
#include "mgShape2D.h"
#include "mgShape3D.h"
#include "sgAction.h"
#include "sgActionCtrl.h"
#include "sgGraphEngine.h"
#include "sgRenderContext.h"
#include "sgTraversal.h"
#include "tfD3D11Control.h"

namespace
{
mgCamera* s_pCamera = nullptr;

bool TestCamera(mgCamera& out)
{
    out = *s_pCamera;
    return true;
}

class DisplayFramePixels : public mgGlPixelTestOn<mgEngineTest>
{
    // The class property sets the display's managers build are the property manager's to free.
    bool m_bOwnsProperties = false;

protected:
    explicit DisplayFramePixels(u32 width = 64, u32 height = 32)
        : mgGlPixelTestOn<mgEngineTest>(u"DisplayFramePixels", width, height)
    {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgEngineTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        cbSave::s_uCurrentVersion = 21;
        omp_set_num_threads(1); // as in every display test
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
        cbGlobalSettings::Create();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        s_pCamera = &m_Camera;
        dbDisplayLinks::s_Get().m_pfnActiveCamera = &TestCamera;
        tfD3D11SetPresentReader(&DisplayFramePixels::ReadPresent, this);
    }
    void TearDown() override
    {
        if (m_bGl)
        {
            tfD3D11SetPresentReader(nullptr, nullptr);
            if (m_pDisplay)
            {
                m_pDisplay->Exit();
                OX_DELETE(m_pDisplay);
            }
            m_pRegistry.reset();
            cbGlobalSettings::Destroy();
            if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
                mpPropertyManager::Destroy();
            m_bOwnsProperties = false;
            dbDisplayLinks::s_Get() = dbDisplayLinks();
            cbSave::s_uCurrentVersion = 0;
        }
        mgGlPixelTestOn<mgEngineTest>::TearDown();
    }
    static void ReadPresent(void* user, const uint8_t* bytes, UINT width, UINT height, UINT rowPitch, DXGI_FORMAT)
    {
        DisplayFramePixels* self = static_cast<DisplayFramePixels*>(user);
        self->m_Colours.clear();
        self->m_vRows.assign(height, std::vector<std::string>());
        for (UINT y = 0; y < height; ++y)
            for (UINT x = 0; x < width; ++x)
            {
                const uint8_t* p = bytes + (size_t)y * rowPitch + x * 4;
                ++self->m_Colours[Text(p[0], p[1], p[2], p[3])];
                self->m_vRows[y].push_back(Text(p[0], p[1], p[2], p[3]));
            }
    }

    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    dbTestDisplay* m_pDisplay = nullptr;
    mgCamera m_Camera;
    std::map<std::string, u32> m_Colours;          // of the last present, by "r,g,b,a"
    std::vector<std::vector<std::string>> m_vRows; // of the last present, top row first
};
} // namespace

TEST_F(DisplayFramePixels, LockedFrustumIsDrawnInItsColour)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    // The frustum of a camera looking along x, locked, then seen from the side.
    m_Camera.m_Position = P3f(0.f, 0.f, 0.f);
    m_Camera.m_Target = P3f(1.f, 0.f, 0.f);
    m_Camera.SetProjection(1.f, 1.f, 1.f, 20.f);
    cglTimeDesc time;
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    const std::string clear = Text(8, 14, 20, 0);
    EXPECT_EQ(64u * 32u, m_Colours[clear]); // the frame only cleared

    m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_LockFrustum, true);
    m_Camera.m_Position = P3f(10.f, -40.f, 0.f);
    m_Camera.m_Target = P3f(10.f, 0.f, 0.f);
    m_Camera.SetProjection(1.f, 1.f, 1.f, 200.f);
    ASSERT_TRUE(m_pEngine->GetShape3D()->HasDevice());
    tfD3D11ClearCallLog();
    m_pDisplay->OnFrame(time);
    m_pDisplay->OnFrame(time);
    EXPECT_EQ(2u, tfD3D11CountCalls("Draw"));
    u32 drawn = 0;
    for (const auto& [colour, count] : m_Colours)
        if (colour != clear)
        {
            drawn += count;
            EXPECT_EQ(Text(255, 128, 188, 128), colour);
        }
    EXPECT_GT(drawn, 20u);
}

namespace
{
s32 PlayState() { return 0; }
} // namespace

TEST_F(DisplayFramePixels, MetroViewDarkensThePictureToHalfItsColour)
{
    if (!m_bGl)
        return;
    m_pDisplay = OX_NEW(2) dbTestDisplay(&m_Journal);
    ASSERT_TRUE(m_pDisplay->Init());
    ASSERT_TRUE(m_pDisplay->Ignite(cmIgniteContext()));
    m_pDisplay->SetDomainLinks(nullptr, nullptr);
    dbDisplayLinks::s_Get().m_pfnViewState = &PlayState;
    m_Camera.m_Position = P3f(0.f, -10.f, 0.f);
    m_Camera.m_Target = P3f(0.f, 0.f, 0.f);
    m_Camera.SetProjection(1.f, 1.f, 1.f, 100.f);
    cglTimeDesc time;
    struct Row
    {
        bool m_bMetro;
        bool m_bRenderSim;
        std::string m_sColour;
    };
    // The frame's clear colour (8, 14, 20, 0), halved by the darken pass, alpha kept.
    const Row rows[] = {{false, true, Text(8, 14, 20, 0)},
                        {true, true, Text(4, 7, 10, 0)},
                        {true, false, Text(8, 14, 20, 0)},
                        {false, true, Text(8, 14, 20, 0)}};
    ggRenderFlags& flags = m_pDisplay->GetGraphicsManager()->GetRenderFlags();
    // The sky off: the frame's clear colour is the picture the darken pass halves.
    flags.Set(ggERenderFlag_ShowSky, false);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "metro " << row.m_bMetro << " RenderSim " << row.m_bRenderSim);
        dbRenderPassManager::s_SetMetroRendering(row.m_bMetro);
        flags.Set(ggERenderFlag_RenderSim, row.m_bRenderSim);
        m_pDisplay->OnFrame(time);
        EXPECT_EQ(64u * 32u, m_Colours[row.m_sColour]);
    }
    EXPECT_LT(0u, m_pDisplay->GetFrameCounts().m_uWorldFrames);
    dbRenderPassManager::s_SetMetroRendering(false);
}

namespace
{
// Scene nodes standing for an opaque and a half-transparent mesh: each draws a rectangle in its
// own pass only (Opac or Alpha), as the meshes' pass selectors do.
template <u32 ID>
class dbPassNode : public sgNode
{
public:
    u32 GetClassID() const override { return ID; }
};
constexpr u32 k_uOpaqueNode = 52;
constexpr u32 k_uBlendedNode = 53;

bool DrawPassRect(const sgNodePtr& node, void* param, sgAction&)
{
    const auto* context = static_cast<const sgRenderContext*>(param);
    mgShape2D* shapes = mgEngineDx::s_GetInstance()->GetShape2D();
    const bool opaque = node->GetClassID() == k_uOpaqueNode;
    if (context->GetPassMask() != (opaque ? 0x1u : 0x2u))
        return false;
    const mgColor colour = opaque ? mgColor(200, 0, 0, 255) : mgColor(0, 0, 200, 128);
    shapes->Begin();
    shapes->DrawRect(opaque ? 0.f : 32.f, 0.f, 32.f, 32.f, 0.5f, colour, true);
    shapes->End();
    return false;
}

// The transport display drawing its metro lines as a green row across the picture.
class dbLineTransport : public dtTransportManager
{
public:
    void Render(sgRenderContext& context, u32 step) override
    {
        if (step != 1 || context.GetPassMask() != 0x2000)
            return;
        mgShape2D* shapes = mgEngineDx::s_GetInstance()->GetShape2D();
        shapes->Begin();
        shapes->DrawRect(0.f, 15.f, 64.f, 2.f, 0.5f, mgColor(0, 255, 0, 255), true);
        shapes->End();
    }
};

bool Near(const std::string& text, int r, int g, int b)
{
    int cr = 0, cg = 0, cb = 0, ca = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &cr, &cg, &cb, &ca) != 4)
        return false;
    return std::abs(cr - r) <= 1 && std::abs(cg - g) <= 1 && std::abs(cb - b) <= 1;
}
} // namespace

TEST_F(DisplayFramePixels, PassesLayOpaqueThenBlendedThenTheDarkenedMetroLinesOnTop)
{
    if (!m_bGl)
        return;
    ggManagerPtr graphics(OX_NEW(0) ggManager());
    // The full-screen quad as the graphics root's Init readies it.
    dgFullScreenQuadCtrl::s_GetInstance()->Init();
    sgGraphEnginePtr graph(OX_NEW(0) sgGraphEngine());
    sgAction* render = graph->GetActionCtrl()->GetAction(sgEAction_RENDER);
    ASSERT_TRUE(render->SetHandler(k_uOpaqueNode, &DrawPassRect));
    ASSERT_TRUE(render->SetHandler(k_uBlendedNode, &DrawPassRect));
    sgTraversalList traversal;
    // The blended one first: the Alpha pass still lays it over the opaque one.
    traversal.Insert(1.f, sgNodePtr(OX_NEW(0) dbPassNode<k_uBlendedNode>()));
    traversal.Insert(1.f, sgNodePtr(OX_NEW(0) dbPassNode<k_uOpaqueNode>()));
    dbLineTransport transport;
    {
        dbRenderPassManager passes;
        ASSERT_TRUE(passes.Init());
        ASSERT_TRUE(passes.Setup(cmIgniteContext(), graphics.Get(), graph.Get(), &transport));
        for (const bool metro : {false, true})
        {
            SCOPED_TRACE(metro ? "metro view" : "no metro view");
            dbRenderPassManager::s_SetMetroRendering(metro);
            m_pEngine->BeginScene(false);
            const f32 black[4] = {0.f, 0.f, 0.f, 1.f};
            m_pEngine->GetDeviceContext()->Clear(black, 1.f, 0);
            sgRenderContext context;
            graph->RenderPasses(context, passes.GetPassList(), &traversal, sgNodePtr());
            m_pEngine->EndScene();
            m_pEngine->Present();
            // Opaque red on the left, the half-transparent blue over black on the right; with the
            // metro view both are halved and the green row drawn after stays whole.
            u32 red = 0, blended = 0, green = 0;
            for (const auto& [colour, count] : m_Colours)
            {
                if (Near(colour, metro ? 100 : 200, 0, 0))
                    red += count;
                else if (Near(colour, 0, 0, metro ? 50 : 100))
                    blended += count;
                else if (Near(colour, 0, 255, 0))
                    green += count;
            }
            EXPECT_EQ(metro ? 32u * 30u : 32u * 32u, red);
            EXPECT_EQ(metro ? 32u * 30u : 32u * 32u, blended);
            EXPECT_EQ(metro ? 64u * 2u : 0u, green);
        }
        dbRenderPassManager::s_SetMetroRendering(false);
        passes.Exit();
    }
}

namespace
{
// A mesh effect reading the game's per-object parameters: the highlight colour, and the opacity
// as its alpha, blended over the picture. Its meshes take the game's opacity rule for passes.
const char* const kFxGameMesh = R"(
float4x4 World;
float4x4 ViewProj;
float AlphaValue;
float4 HighlightColor <string Default = "255,255,255";>;
RasterizerState NoCull { CullMode = NONE; };
BlendState AlphaOver
{
    BlendEnable[0] = TRUE;
    SrcBlend = SRC_ALPHA;
    DestBlend = INV_SRC_ALPHA;
    SrcBlendAlpha = ZERO;
    DestBlendAlpha = ONE;
};
struct MeshIn { float3 Pos : POSITION; float3 Normal : NORMAL; };
float4 MeshVS(MeshIn v) : SV_Position
{
    // The normal keeps its place in the layout; the factor is exactly 1.
    return mul(mul(float4(v.Pos * min(1.0, 1.0 + abs(v.Normal.x)), 1), World), ViewProj);
}
float4 MeshPS() : SV_Target { return float4(HighlightColor.rgb, AlphaValue); }
technique11 t0
{
    pass p0
    {
        VS_COMPILE_COMMAND MeshVS();
        PS_COMPILE_COMMAND MeshPS();
        SetRasterizerState(NoCull);
        SetBlendState(AlphaOver, float4(0, 0, 0, 0), 0xFFFFFFFF);
    }
}
)";

// A square of that side in the z = 0 plane, facing +z, drawn with the effect.
mshMeshPtr SquareMesh(const char* key, f32 side, const std::string& effect)
{
    mshLoadContext context;
    context.m_pTriMesh = mgTriMeshData::s_Create();
    const f32 h = side * 0.5f;
    context.m_pTriMesh->m_vPositions = {P3f(-h, -h, 0), P3f(h, -h, 0), P3f(h, h, 0), P3f(-h, h, 0)};
    context.m_pTriMesh->m_vNormals.assign(4, P3f(0, 0, 1));
    context.m_pTriMesh->m_vIndices = {0, 1, 2, 0, 2, 3};
    boost::shared_ptr<shdStdmat> material = shdStdmat::s_Create();
    material->m_Name = "material";
    material->m_ShaderName = oxFixedString(effect.c_str());
    context.m_vMaterials.push_back(material);
    ShaderDx11::GeometryRange range;
    range.m_Min = 0;
    range.m_Max = 6;
    context.m_vIndexRanges.push_back(range);
    mshMeshPtr mesh(OX_NEW(0) mshMesh(), [](mshMesh* p) { OX_DELETE(p); });
    if (!mesh->InitFromLoadContext(oxString(key), context))
        return mshMeshPtr();
    return mesh;
}

// The display whose transport display draws the metro lines as a green row.
class dbMeshDisplay : public dbTestDisplay
{
public:
    using dbTestDisplay::dbTestDisplay;

protected:
    cmBaseManager* CreateSubManager(dbESubManager which) override
    {
        if (which == dbESubManager_TRANSPORT)
            return OX_NEW(2) dbRowTransport();
        return dbTestDisplay::CreateSubManager(which);
    }

private:
    class dbRowTransport : public dtTransportManager
    {
    public:
        void Render(sgRenderContext& context, u32 step) override
        {
            if (step != 1 || context.GetPassMask() != 0x2000)
                return;
            mgShape2D* shapes = mgEngineDx::s_GetInstance()->GetShape2D();
            shapes->Begin();
            shapes->DrawRect(0.f, 30.f, 64.f, 2.f, 0.5f, mgColor(0, 255, 0, 255), true);
            shapes->End();
        }
    };
};

class RenderPassMeshPixels : public DisplayFramePixels
{
protected:
    RenderPassMeshPixels() : DisplayFramePixels(64, 64) {}
    void TearDown() override
    {
        if (!m_sEffectFile.empty())
            std::filesystem::remove(m_sEffectFile);
        DisplayFramePixels::TearDown();
    }
    // The started display in the play state without the sky, and a square of 4 units drawn
    // through the game's shader parameters and pass rule (null when it cannot be made).
    mshMeshPtr StartWithGameSquare()
    {
        m_pDisplay = OX_NEW(2) dbMeshDisplay(&m_Journal);
        if (!m_pDisplay->Init() || !m_pDisplay->Ignite(cmIgniteContext()))
            return mshMeshPtr();
        m_pDisplay->SetDomainLinks(nullptr, nullptr);
        dbDisplayLinks::s_Get().m_pfnViewState = &PlayState;
        // The sky off: the frame's clear colour is the background the meshes are read against.
        m_pDisplay->GetGraphicsManager()->GetRenderFlags().Set(ggERenderFlag_ShowSky, false);
        // The game's pass rule for the test effect, as the graphics root gives it to the game's tags.
        const std::string effect = "RenderPassMesh" + std::to_string(getpid());
        m_sEffectFile = "Data/Shader/" + effect + ".fx";
        std::ofstream(m_sEffectFile, std::ios::binary) << kFxGameMesh;
        m_pEngine->GetShaderParser()->GetSelectorFactory()->Register(
            oxString(effect.c_str()),
            ShaderDx11::RenderPassSelectorCreatorPtr(OX_NEW(0) ggRenderPassSelectorCreator()));
        return SquareMesh("passes/square.msh", 4.f, effect);
    }
    // A node of the square at the position, highlighted in the colour.
    static sgMeshPtr Square(const char* name, const mshMeshPtr& square, const P3f& position, const mgColor& colour)
    {
        sgMeshPtr node = sgMesh::s_Create();
        node->SetMesh(oxString(name), square);
        node->SetLocalTransform(position, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        sgRenderValues& values = node->GetOrCreateDisplayState();
        values.m_bHighlight = true;
        values.m_HighlightColor = colour;
        return node;
    }
    // The camera straight down from 10 units above x, 8 units of the ground over the 64 rows.
    void LookDownAt(f32 x)
    {
        m_Camera.m_Position = P3f(x, 0.f, 10.f);
        m_Camera.m_Target = P3f(x, 0.f, 0.f);
        m_Camera.m_Up = P3f(0.f, 1.f, 0.f);
        m_Camera.m_bOrtho = true;
        m_Camera.m_fOrthoHeight = 8.f;
        m_Camera.m_fAspect = 1.f;
        m_Camera.m_fNear = 1.f;
        m_Camera.m_fFar = 100.f;
    }
    std::string m_sEffectFile;
};

struct Rgb
{
    int r, g, b;
};

bool NearRgb(const std::string& text, const Rgb& c)
{
    int r = 0, g = 0, b = 0, a = 0;
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &r, &g, &b, &a) != 4)
        return false;
    return std::abs(r - c.r) <= 1 && std::abs(g - c.g) <= 1 && std::abs(b - c.b) <= 1;
}

// The pixels of the rows that are not the colour expected(x, y) gives; the first five reported.
template <class Rule>
u32 WrongPixels(const std::vector<std::vector<std::string>>& rows, const Rule& expected)
{
    u32 wrong = 0;
    for (u32 y = 0; y < (u32)rows.size(); ++y)
        for (u32 x = 0; x < (u32)rows[y].size(); ++x)
            if (!NearRgb(rows[y][x], expected(x, y)) && ++wrong <= 5)
                ADD_FAILURE() << x << "," << y << ": " << rows[y][x];
    return wrong;
}
} // namespace

TEST_F(RenderPassMeshPixels, OpaqueMeshThenBlendedMeshThenTheMetroLinesOnTopOfTheFrame)
{
    if (!m_bGl)
        return;
    const mshMeshPtr square = StartWithGameSquare();
    ASSERT_TRUE(square);

    // An opaque red square on the left and, nearer the camera, a blue one at half opacity on
    // the right; 8 pixels a unit, the squares overlapping over columns 24 to 39.
    sgMeshPtr opaque = Square("opaque", square, P3f(-1.f, 0.f, 0.f), mgColor(200, 0, 0, 255));
    sgMeshPtr blended = Square("blended", square, P3f(1.f, 0.f, 1.f), mgColor(0, 0, 200, 255));
    blended->GetOrCreateDisplayState().m_fAlphaFirst = 0.5f;
    const sgNodePtr& root = m_pDisplay->GetSceneManager()->GetGameScene()->GetRoot();
    ASSERT_TRUE(root->AddChild(sgNodePtr(blended))); // listed first: the passes still order them
    ASSERT_TRUE(root->AddChild(sgNodePtr(opaque)));

    LookDownAt(0.f);
    cglTimeDesc time;
    for (const bool metro : {false, true})
    {
        SCOPED_TRACE(metro ? "metro view" : "no metro view");
        dbRenderPassManager::s_SetMetroRendering(metro);
        m_pDisplay->OnFrame(time);
        m_pDisplay->OnFrame(time);
        ASSERT_EQ(64u, m_vRows.size());
        // The frame's clear colour, the opaque red, the blue at half over black, over red; all
        // halved by the metro view, whose lines lie whole over rows 30 and 31.
        const int k = metro ? 2 : 1;
        const Rgb clear{8 / k, 14 / k, 20 / k}, onlyRed{200 / k, 0, 0}, overClear{4 / k, 7 / k, 110 / k},
            overRed{100 / k, 0, 100 / k}, line{0, 255, 0};
        EXPECT_EQ(0u, WrongPixels(m_vRows, [&](u32 x, u32 y) {
                      const bool inRows = y >= 16 && y < 48;
                      const bool inRed = inRows && x >= 8 && x < 40;
                      const bool inBlue = inRows && x >= 24 && x < 56;
                      if (metro && (y == 30 || y == 31))
                          return line;
                      return inBlue ? (inRed ? overRed : overClear) : (inRed ? onlyRed : clear);
                  }));
    }
    dbRenderPassManager::s_SetMetroRendering(false);
    root->RemoveChild(opaque.Get());
    root->RemoveChild(blended.Get());
}

// Without a window only the frames asked for are drawn. The frames between cull without filling
// a draw queue (the visibility flags are still made); the frame asked for culls from its own
// camera, moved after the last undrawn frame, and draws what that camera sees.
TEST_F(RenderPassMeshPixels, AFrameAskedForAfterUndrawnFramesDrawsWhatItsOwnCameraSees)
{
    if (!m_bGl)
        return;
    const mshMeshPtr square = StartWithGameSquare();
    ASSERT_TRUE(square);
    sgMeshPtr opaque = Square("opaque", square, P3f(-1.f, 0.f, 0.f), mgColor(200, 0, 0, 255));
    const sgNodePtr& root = m_pDisplay->GetSceneManager()->GetGameScene()->GetRoot();
    ASSERT_TRUE(root->AddChild(sgNodePtr(opaque)));
    dbDisplayLinks::s_Get().m_pfnWindowShown = [] { return false; };
    const sgGraphEnginePtr engine = m_pDisplay->GetSceneObject();
    ASSERT_TRUE(engine);

    cglTimeDesc time;
    LookDownAt(0.f);
    m_pDisplay->OnFrame(time); // the first frame chooses the render settings
    m_vRows.clear();
    for (u32 i = 0; i < 3; ++i)
        m_pDisplay->OnFrame(time);
    m_pDisplay->WaitForVisibilityJob();
    EXPECT_TRUE(m_vRows.empty()) << "an undrawn frame presents nothing";
    EXPECT_TRUE(opaque->IsVisible()) << "the undrawn frames' cull still finds the square in view";
    EXPECT_EQ(0u, engine->GetTraversal1()->GetCount()) << "the undrawn frame's job fills no draw queue";
    EXPECT_EQ(0u, engine->GetTraversal2()->GetCount());

    // Undrawn frames away from the square, then the camera back over it and one frame asked for.
    LookDownAt(40.f);
    for (u32 i = 0; i < 3; ++i)
        m_pDisplay->OnFrame(time);
    EXPECT_FALSE(opaque->IsVisible());
    LookDownAt(0.f);
    const dbFrameCounts before = m_pDisplay->GetFrameCounts();
    m_pDisplay->RequestDrawnFrame();
    m_pDisplay->OnFrame(time);
    EXPECT_EQ(before.m_uSyncCulls + 1, m_pDisplay->GetFrameCounts().m_uSyncCulls);
    ASSERT_EQ(64u, m_vRows.size());
    const Rgb clear{8, 14, 20}, red{200, 0, 0};
    EXPECT_EQ(0u,
              WrongPixels(m_vRows, [&](u32 x, u32 y) { return y >= 16 && y < 48 && x >= 8 && x < 40 ? red : clear; }));
    m_pDisplay->WaitForVisibilityJob();
    root->RemoveChild(opaque.Get());
}
