// The scene graph drawn for real on the GL back end into a 64 x 64 target (an orthographic
// camera 8 units high: 8 pixels a unit) and read back pixel by pixel: hidden parents, moved
// parents, the transparent quad of the "Alpha" pass, a refused pass, and the scene shot's file.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "mgGlPixelFixture.h"
#include "mgMeshTestFixture.h"
#include "fxRenderTarget.h"
#include "mgTextureUtils.h"
#include "oxPath.h"
#include "sgRenderContext.h"
#include "sgSceneShotScene.h"

namespace
{
typedef std::vector<std::vector<std::string>> ScenePixels;

const char* const kSceneBlack = "0,0,0,255";
const char* const kSceneWhite = "255,255,255,255";
const char* const kSceneQuad = "51,0,0,255";          // red at 0.2 over black
const char* const kSceneQuadOver = "255,204,204,255"; // red at 0.2 over white

// A rectangle of pixels (columns x0..x1, rows y0..y1, inclusive) of one colour.
struct SceneRect
{
    u32 x0, x1, y0, y1;
    const char* colour;
};

class ScenePixelTest : public mgGlPixelTestOn<mgMeshTest>
{
protected:
    ScenePixelTest() : mgGlPixelTestOn<mgMeshTest>(u"ScenePixelTest") {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgMeshTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        ASSERT_TRUE(m_Scene.Build(64, 64));
    }
    void TearDown() override
    {
        m_Scene = sgSceneShotScene();
        mgGlPixelTestOn<mgMeshTest>::TearDown();
    }
    ScenePixels Drawn()
    {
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
        ASSERT_EQ(64u, pixels.size());
        for (u32 y = 0; y < 64; ++y)
            for (u32 x = 0; x < 64; ++x)
            {
                const char* expected = kSceneBlack;
                for (const SceneRect& r : rects)
                    if (x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1)
                        expected = r.colour;
                ASSERT_EQ(expected, pixels[y][x]) << x << "," << y;
            }
    }
    // Level 0 of a surface as "r,g,b,a" texts, top row first.
    static ScenePixels SurfaceTexts(const WrapperDx11::SurfacePtr& surface)
    {
        ScenePixels out;
        D3D11_MAPPED_SUBRESOURCE m{};
        if (!surface || !surface->Map(m) || !m.pData)
            return out;
        const bool bgra = surface->GetFormat() == DXGI_FORMAT_B8G8R8A8_UNORM;
        for (u32 y = 0; y < surface->GetHeight(); ++y)
        {
            out.emplace_back();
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
    m_Scene.m_pQuad->DetachFromParent();
    struct Row
    {
        const char* what;
        bool hidden;
        P3f holder;
        SceneRect right;
    };
    const SceneRect left{12, 19, 28, 35, kSceneWhite};
    const SceneRect none{0, 0, 0, 0, kSceneBlack};
    const Row rows[] = {{"hidden holder", true, P3f(2, 0, 0), none},
                        {"shown holder", false, P3f(2, 0, 0), SceneRect{44, 51, 28, 35, kSceneWhite}},
                        {"holder moved by (-1, -1)", false, P3f(1, -1, 0), SceneRect{36, 43, 36, 43, kSceneWhite}}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_Scene.m_pHolder->SetHidden(row.hidden);
        m_Scene.m_pHolder->SetLocalTransform(row.holder, mmQuat(0, 0, 0, 1), P3f(1, 1, 1));
        ExpectRects(Drawn(), {left, row.right});
        EXPECT_EQ(!row.hidden, m_Scene.m_pRight->IsVisible());
    }
}

TEST_F(ScenePixelTest, TheTransparentQuadBlendsInTheAlphaPassAfterTheOpaqueBox)
{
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
    m_Scene.m_pGraph->PassEnd.connect([&ends](sgRenderContext& context) { ends.push_back(context.GetPassMask()); });
    ExpectRects(Drawn(), {SceneRect{8, 23, 24, 39, kSceneQuad}});
    EXPECT_EQ((std::vector<u32>{1, 2, 4}), ends);
}

TEST_F(ScenePixelTest, TheSceneShotFileDecodesToTheFrameReadBack)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("ScenePixelTest_" + std::to_string(::getpid()));
    const char* oldPictures = std::getenv("XDG_PICTURES_DIR");
    const std::string kept = oldPictures ? oldPictures : "";
    setenv("XDG_PICTURES_DIR", folder.string().c_str(), 1);
    oxUniFileFunc::StoreApplicationDirName();
    // The frame of the engine's own back buffer (64 x 32 here), camera of the same shape.
    const u32 width = m_pEngine->GetBackBufferWidth(), height = m_pEngine->GetBackBufferHeight();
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
    std::filesystem::remove_all(folder);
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
    m_Scene.m_Camera.Activate();
    m_Scene.m_pGraph->Cull(m_Scene.m_Camera, true, sgNodePtr());
    sgRenderContext context;
    EXPECT_EQ(4u, m_Scene.m_pGraph->RenderPasses(context, passes, m_Scene.m_pGraph->GetTraversal1(), sgNodePtr()));
    EXPECT_FALSE(target->IsInScene());
    // Only the opaque boxes take part in pass 1.
    ExpectRects(Read(*target->GetTexture()),
                {SceneRect{12, 19, 28, 35, kSceneWhite}, SceneRect{44, 51, 28, 35, kSceneWhite}});
}
