// The axis gizmo drawn for real on the GL back end and read back: 64 x 64 pixels, an
// orthographic camera 20 units wide looking down -z at the gizmo at the origin with scale 1
// (the camera 100 units away); the draw log of one frame with planes; and the axis shot's
// picture, decoded from its PNG, against its frame read back.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgShape3D.h"
#include "mgTextureUtils.h"
#include "oxPath.h"
#include "tfD3D11Control.h"
#include "vplAxis.h"
#include "vplAxisShotScene.h"

namespace
{
typedef std::vector<std::vector<std::string>> Pixels;

struct Rgba
{
    int r = 0, g = 0, b = 0, a = 0;
};

Rgba Parse(const std::string& text)
{
    Rgba c;
    char comma;
    std::istringstream(text) >> c.r >> comma >> c.g >> comma >> c.b >> comma >> c.a;
    return c;
}

// A surface's texels as "r,g,b,a" texts, top row first (either byte order).
Pixels Rows(const WrapperDx11::SurfacePtr& surface)
{
    Pixels out;
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (!surface || !surface->Map(mapped) || !mapped.pData)
        return out;
    const bool bgra = surface->GetFormat() == DXGI_FORMAT_B8G8R8A8_UNORM;
    for (u32 y = 0; y < surface->GetHeight(); ++y)
    {
        out.emplace_back();
        const uint8_t* row = static_cast<const uint8_t*>(mapped.pData) + (size_t)y * mapped.RowPitch;
        for (u32 x = 0; x < surface->GetWidth(); ++x)
        {
            const uint8_t* p = row + x * 4;
            out.back().push_back(std::to_string(bgra ? p[2] : p[0]) + "," + std::to_string(p[1]) + "," +
                                 std::to_string(bgra ? p[0] : p[2]) + "," + std::to_string(p[3]));
        }
    }
    surface->Unmap();
    return out;
}

class AxisPixels : public mgGlPixelTestOn<mgEngineTest>
{
protected:
    AxisPixels() : mgGlPixelTestOn<mgEngineTest>(u"AxisPixels", 64, 64) {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgEngineTest>::SetUp();
        if (!m_bGl || HasFatalFailure())
            return;
        ASSERT_TRUE(m_pEngine->GetShape3D() && m_pEngine->GetShape3D()->HasDevice());
        mmMatrix44 ortho;
        ortho.SetOrthoRH(20.f, 20.f, -50.f, 50.f);
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(ortho);
        m_pEngine->SetWorldMatrix(mmMatrix44(true));
    }
    // One frame of the gizmo with the cursor ray straight down onto (x, y), read back.
    Pixels Frame(vplAxis& axis, f32 x, f32 y)
    {
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        axis.Update(k_Camera, vplPlacementRay{P3f(x, y, 100.f), P3f(0.f, 0.f, -1.f)});
        target->EndScene();
        Pixels pixels = Read(*target);
        EXPECT_EQ(64u, pixels.size());
        return pixels;
    }
    // The pixel whose centre lies nearest the world point (x, y).
    static Rgba At(const Pixels& pixels, f32 x, f32 y)
    {
        const u32 column = (u32)((x + 10.f) / 20.f * 64.f), row = (u32)((10.f - y) / 20.f * 64.f);
        return Parse(pixels[row][column]);
    }

    static constexpr P3f k_Camera = P3f(0.f, 0.f, 100.f);
};

// Lit in the red, green or blue channel alone (the technique shades by at most a half).
void ExpectChannel(const Rgba& c, u32 channel)
{
    const int values[3] = {c.r, c.g, c.b};
    for (u32 k = 0; k < 3; ++k)
        if (k == channel)
        {
            EXPECT_GE(values[k], 127) << k;
            EXPECT_LE(values[k], 255) << k;
        }
        else
            EXPECT_EQ(0, values[k]) << k;
}
} // namespace

TEST_F(AxisPixels, TheShaftsShowTheirAxisChannelAndTheSelectedArrowIsWhite)
{
    if (!m_bGl)
        return;
    // No rings: seen from above the ring about y would lie over the x shaft.
    vplAxis axis;
    ASSERT_TRUE(axis.Init(true, false, true));
    axis.SetPosition(0.f, 0.f, 0.f);
    const Pixels idle = Frame(axis, -9.f, -9.f);
    EXPECT_EQ(-1, axis.GetSelectedHandle());
    ExpectChannel(At(idle, 4.f, 0.1f), 0);
    ExpectChannel(At(idle, 0.1f, 4.f), 1);
    // The square of normal z: white without blue.
    const Rgba square = At(idle, 1.5f, 1.5f);
    EXPECT_GT(square.r, 0);
    EXPECT_EQ(square.r, square.g);
    EXPECT_EQ(0, square.b);
    EXPECT_EQ("0,0,0,255", idle[0][0]) << "the ground";

    // The cursor on the x shaft selects it: the same pixel white, the y shaft unchanged.
    const Pixels selected = Frame(axis, 4.f, 0.1f);
    ASSERT_EQ((s32)vplAxis::E_HANDLE_ARROWS, axis.GetSelectedHandle());
    const Rgba white = At(selected, 4.f, 0.1f);
    EXPECT_GE(white.r, 127);
    EXPECT_EQ(white.r, white.g);
    EXPECT_EQ(white.r, white.b);
    EXPECT_EQ(At(idle, 0.1f, 4.f).g, At(selected, 0.1f, 4.f).g);
    ExpectChannel(At(selected, 0.1f, 4.f), 1);
}

TEST_F(AxisPixels, OneFrameWithPlanesDrawsTwelveTriangles)
{
    if (!m_bGl)
        return;
    struct Row
    {
        bool arrows, rotation;
    } rows[] = {{false, false}, {true, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.arrows);
        vplAxis axis;
        ASSERT_TRUE(axis.Init(row.arrows, row.rotation, true));
        tfD3D11SetCallLogging(true);
        tfD3D11ClearCallLog();
        Frame(axis, -9.f, -9.f);
        std::vector<int64_t> draws;
        u32 indexed = 0;
        for (const tfD3D11Call& call : tfD3D11GetCallLog())
        {
            const std::string name = call.m_pCall;
            if (name == "Draw")
                draws.push_back(call.m_aArgs[0]);
            indexed += name == "DrawIndexed" ? 1u : 0u;
        }
        // Four triangles for each of the three planes, in one draw of the triangle cache.
        EXPECT_EQ(std::vector<int64_t>{3 * 12}, draws);
        EXPECT_EQ(row.arrows, indexed > 0u) << "the cylinders draw indexed";
    }
}

TEST_F(AxisPixels, TheShotsPictureIsTheFrameItDraws)
{
    if (!m_bGl)
        return;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("AxisShot_" + std::to_string(::getpid()));
    const char* oldPictures = std::getenv("XDG_PICTURES_DIR");
    const std::string kept = oldPictures ? oldPictures : "";
    setenv("XDG_PICTURES_DIR", folder.string().c_str(), 1);
    oxUniFileFunc::StoreApplicationDirName();
    Pixels frame, decoded;
    {
        auto target = MakeTarget(vplAxisShotScene::k_uSize, vplAxisShotScene::k_uSize, DXGI_FORMAT_D24_UNORM_S8_UINT);
        vplAxisShotScene::Draw(*target);
        frame = Read(*target);
        ASSERT_TRUE(vplAxisShotScene::RenderAndSave(oxString("axis.png"), oxPathTypeValues::E_MYPICTURES));
        const WrapperDx11::SurfacePtr file =
            mgTextureUtils::LoadFromFile(oxString("axis.png"), oxPathTypeValues::E_MYPICTURES);
        ASSERT_TRUE(file);
        decoded = Rows(file);
        // A name that leaves the pictures folder is refused.
        EXPECT_FALSE(vplAxisShotScene::RenderAndSave(oxString("../axis.png"), oxPathTypeValues::E_MYPICTURES));
    }
    if (oldPictures)
        setenv("XDG_PICTURES_DIR", kept.c_str(), 1);
    else
        unsetenv("XDG_PICTURES_DIR");
    std::filesystem::remove_all(folder);
    ASSERT_EQ((size_t)vplAxisShotScene::k_uSize, frame.size());
    EXPECT_EQ(frame, decoded);
    // Something of each colour is in the picture, on a black ground.
    u32 red = 0, green = 0, blue = 0;
    for (const auto& row : frame)
        for (const std::string& text : row)
        {
            const Rgba c = Parse(text);
            red += c.r > 0 && c.g == 0 && c.b == 0;
            green += c.g > 0 && c.r == 0 && c.b == 0;
            blue += c.b > 0 && c.r == 0 && c.g == 0;
        }
    EXPECT_GT(red, 0u);
    EXPECT_GT(green, 0u);
    EXPECT_GT(blue, 0u);
    EXPECT_EQ("0,0,0,255", frame[0][0]);
}
