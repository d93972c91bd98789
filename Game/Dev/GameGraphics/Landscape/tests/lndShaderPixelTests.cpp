// The terrain drawn for real on the GL back end through the game's landscape manager and its
// shader ("t0" of LandscapeGame.fx), read back pixel by pixel: a flat map in the default
// container's colour, a 45-degree face lit along and across its normal, the layers the ground
// cannot reach left out with the same frame, and the landscape shot
// of the default landscape, whose PNG decodes to the frame and whose map leaves no hole.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "lndLandscapeShotScene.h"
#include "lndHeightMap.h"
#include "lndMaterial.h"
#include "lndMaterialLayer.h"
#include "lndShader.h"
#include "lndTestShotScene.h"
#include "lndTestTextures.h"
#include "lndTextureContainer.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "oxFileUtils.h"
#include "oxPath.h"

namespace
{
typedef std::vector<std::vector<std::string>> LndPixels;

class LndShaderPixels : public lndShotScenePixelTest
{
protected:
    LndShaderPixels() : lndShotScenePixelTest(u"LndShaderPixelsTest") {}
    LndPixels Frame() { return Read(*m_pEngine->GetColorTarget()); }
    // A 64 x 64 map of 1024 m whose height in metres at sample (i, j) is f(i, j).
    template <class F>
    static lndHeightMap Map(F f)
    {
        return s_Map(64, f);
    }
    // The scene over that map, seen from straight above, the map filling the frame.
    void Build(const lndHeightMap& map)
    {
        m_pScene = std::make_unique<lndLandscapeShotScene>();
        ASSERT_TRUE(m_pScene->Init(nullptr));
        ASSERT_TRUE(m_pScene->SetHeights(map));
        m_pScene->SetTopCamera(2000.0f);
    }
    // The decoded PNG below the pictures folder as texts, top row first.
    static LndPixels Decode(const std::string& path)
    {
        LndPixels out;
        const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
        FIBITMAP* image = format == FIF_UNKNOWN ? nullptr : FreeImage_Load(format, path.c_str(), 0);
        if (!image)
            return out;
        FIBITMAP* plain = FreeImage_ConvertTo32Bits(image);
        const u32 w = FreeImage_GetWidth(plain), h = FreeImage_GetHeight(plain);
        for (u32 y = 0; y < h; ++y)
        {
            out.emplace_back();
            const BYTE* line = FreeImage_GetScanLine(plain, (int)(h - 1 - y));
            for (u32 x = 0; x < w; ++x)
                out.back().push_back(Text(line[x * 4 + FI_RGBA_RED], line[x * 4 + FI_RGBA_GREEN],
                                          line[x * 4 + FI_RGBA_BLUE], line[x * 4 + FI_RGBA_ALPHA]));
        }
        FreeImage_Unload(plain);
        FreeImage_Unload(image);
        return out;
    }
};

TEST_F(LndShaderPixels, AFlatMapUnderAWhiteZenithSunIsTheDefaultDiffuseColour)
{
    Build(Map([](u32, u32) { return 0.0f; }));
    m_pScene->SetSun(P3f(0.0f, 0.0f, 1.0f), P4f(1.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_EQ(1u, m_pScene->Render()) << "a map under 128 samples is one leaf";
    const LndPixels frame = Frame();
    ASSERT_EQ(128u, frame.size());
    for (u32 y = 0; y < 128; ++y)
        for (u32 x = 0; x < 128; ++x)
            ASSERT_EQ("32,232,32,255", frame[y][x]) << x << "," << y;
}

TEST_F(LndShaderPixels, AFortyFiveDegreeFaceIsLitByTheCosineOfTheSunAndItsNormal)
{
    // Rising 8 m a 16 m sample along x: the normal map (whose x difference spans two samples
    // over one sample's width) leans it 45 degrees, short of the rock slope.
    Build(Map([](u32 i, u32) { return (f32)i * 8.0f; }));
    // The normal the effect reads: the container's texel in the middle of the face, x in blue,
    // y in alpha, z completing the unit vector.
    const std::vector<u8> texels = lndTestTexels(*m_pScene->GetManager().GetTexContainer()->GetNormalTexture());
    ASSERT_EQ(64u * 64u * 4u, texels.size());
    const u8* texel = &texels[(32 * 64 + 32) * 4];
    const f32 nx = texel[2] / 255.0f * 2.0f - 1.0f, ny = texel[3] / 255.0f * 2.0f - 1.0f;
    const P3f normal(nx, ny, std::sqrt(1.0f - nx * nx - ny * ny));
    ASSERT_NEAR(-std::sqrt(0.5f), normal.x, 0.02f) << "the face leans 45 degrees to -x";
    const f32 s = std::sqrt(0.5f);
    struct Case
    {
        const char* what;
        P3f sun;
    };
    const Case cases[] = {{"along the face's normal", P3f(-s, 0.0f, s)}, {"across it", P3f(s, 0.0f, s)}};
    std::vector<u32> greens;
    for (const Case& c : cases)
    {
        m_pScene->SetSun(c.sun, P4f(1.0f, 1.0f, 1.0f, 1.0f));
        ASSERT_EQ(1u, m_pScene->Render()) << c.what;
        const f32 lit = std::max(0.0f, normal.Dot(c.sun));
        const u32 red = (u32)std::lround(32.0f * lit), green = (u32)std::lround(232.0f * lit);
        const LndPixels frame = Frame();
        // Inside the face, away from its border samples.
        for (u32 y = 32; y < 96; y += 8)
            for (u32 x = 32; x < 96; x += 8)
            {
                u32 r = 0, g = 0, b = 0, a = 0;
                ASSERT_EQ(4, std::sscanf(frame[y][x].c_str(), "%u,%u,%u,%u", &r, &g, &b, &a)) << frame[y][x];
                EXPECT_NEAR((f64)red, (f64)r, 1.0) << c.what << " " << x << "," << y;
                EXPECT_NEAR((f64)green, (f64)g, 1.0) << c.what << " " << x << "," << y;
                EXPECT_NEAR((f64)red, (f64)b, 1.0) << c.what << " " << x << "," << y;
                EXPECT_EQ(255u, a);
            }
        greens.push_back(green);
    }
    EXPECT_GT(greens[0], greens[1] + 50) << "the sun along the normal lights the face more than one across it";
}

// The layers the drawn heights cannot reach are left out of the draw, and the frame is the one
// drawn with all five: with layer 0's band above a ramp of raw heights 0 to 0.63 (then none is
// drawn), and across it (then the layers after it are left out), where the layer shows.
TEST_F(LndShaderPixels, LeavingOutTheLayersTheGroundCannotReachKeepsTheFrame)
{
    Build(Map([](u32 i, u32) { return (f32)i; }));
    m_pScene->SetSun(P3f(0.0f, 0.0f, 1.0f), P4f(1.0f, 1.0f, 1.0f, 1.0f));
    lndShader& shader = *m_pScene->GetManager().GetShader();
    lndMaterialLayer& layer = m_pScene->GetManager().GetMaterial()->GetLayer(0);
    layer.m_fPerturbation = 0.0f;
    struct Case
    {
        const char* what;
        f32 start, end;
    };
    const Case cases[] = {{"band above the ground", 0.9f, 1.0f}, {"band across the ground", 0.3f, 0.4f}};
    std::vector<LndPixels> frames;
    for (const Case& c : cases)
    {
        layer.m_fStart = c.start;
        layer.m_fEnd = c.end;
        shader.ClearDrawnHeights();
        ASSERT_EQ(1u, m_pScene->Render()) << c.what;
        const LndPixels all = Frame();
        shader.SetDrawnHeights(0.0f, 0.63f);
        ASSERT_EQ(1u, m_pScene->Render()) << c.what;
        EXPECT_EQ(all, Frame()) << c.what;
        frames.push_back(all);
    }
    shader.ClearDrawnHeights();
    EXPECT_NE(frames[0], frames[1]) << "the layer across the ground shows";
}

TEST_F(LndShaderPixels, TheLandscapeShotCoversTheMapAndItsPngIsTheFrame)
{
    m_pScene = std::make_unique<lndLandscapeShotScene>();
    ASSERT_TRUE(m_pScene->Init("DefaultMaterial"));
    ASSERT_TRUE(m_pScene->LoadLandscape("DefaultLandscape"));
    m_pScene->SetNoonSun();
    m_pScene->SetPerspectiveCamera(P3f(0.0f, 0.0f, 2400.0f), P3f(0.0f, 300.0f, 0.0f));
    const std::string name = "landscape_" + std::to_string(::getpid()) + ".png";
    ASSERT_TRUE(m_pScene->RenderAndSave(oxString(name.c_str()), oxPathTypeValues::E_MYPICTURES));
    std::string disk;
    ASSERT_TRUE(oxFileFunc::GetDiskPath(oxString(name.c_str()), oxPathTypeValues::E_MYPICTURES, disk));
    const LndPixels frame = Frame();
    EXPECT_EQ(frame, Decode(disk));
    std::filesystem::remove(disk);
    // The map's outline at its lowest height: the terrain lies over all of it.
    lndLandscape& land = *m_pScene->GetManager().GetLandscape();
    const P2f size = land.GetSize();
    const f32 z = land.GetHeightMap()->GetMinHeight();
    const P2f corners[4] = {
        m_pScene->Project(P3f(-size.x / 2, -size.y / 2, z)), m_pScene->Project(P3f(size.x / 2, -size.y / 2, z)),
        m_pScene->Project(P3f(size.x / 2, size.y / 2, z)), m_pScene->Project(P3f(-size.x / 2, size.y / 2, z))};
    // Inside the convex outline by more than a pixel from each edge, whichever way it turns.
    f32 turn = 0.0f;
    for (u32 k = 0; k < 4; ++k)
        turn += corners[k].x * corners[(k + 1) % 4].y - corners[(k + 1) % 4].x * corners[k].y;
    const f32 side = turn > 0.0f ? 1.0f : -1.0f;
    auto inside = [&](f32 px, f32 py) {
        for (u32 k = 0; k < 4; ++k)
        {
            const P2f a = corners[k], b = corners[(k + 1) % 4];
            const f32 ex = b.x - a.x, ey = b.y - a.y;
            const f32 cross = ex * (py - a.y) - ey * (px - a.x);
            if (side * cross / std::sqrt(ex * ex + ey * ey) < 1.5f)
                return false;
        }
        return true;
    };
    u32 covered = 0, outside = 0;
    for (u32 y = 0; y < frame.size(); ++y)
        for (u32 x = 0; x < frame[y].size(); ++x)
        {
            const bool terrain = frame[y][x].size() > 4 && frame[y][x].substr(frame[y][x].size() - 4) == ",255";
            if (inside((f32)x + 0.5f, (f32)y + 0.5f))
            {
                ASSERT_TRUE(terrain) << "a hole at " << x << "," << y << ": " << frame[y][x];
                ++covered;
            }
            else if (!terrain)
                ++outside;
        }
    EXPECT_GT(covered, 128u * 128u / 4u) << "the map fills a good part of the frame";
    EXPECT_GT(outside, 0u) << "the outline lies inside the frame";
}
// With the sky on, the shot's frame has no empty pixel left: the dome fills what the terrain does
// not cover, blue over the noon terrain, darker at night, its PNG the frame; the sun of each time
// lights the terrain.
TEST_F(LndShaderPixels, TheLandscapeShotDrawsTheSkyAtNoonDuskAndNight)
{
    m_pScene = std::make_unique<lndLandscapeShotScene>();
    ASSERT_TRUE(m_pScene->Init("DefaultMaterial"));
    ASSERT_TRUE(m_pScene->LoadLandscape("DefaultLandscape"));
    // Low over the map's edge, looking across it to the horizon.
    m_pScene->SetPerspectiveCamera(P3f(0.0f, -1200.0f, 300.0f), P3f(0.0f, 0.0f, 250.0f));
    struct Shot
    {
        const char* m_szName;
        f32 m_fRatio;
        u32 m_uSkyLight; // red + green + blue at the frame's top
    };
    std::vector<Shot> shots = {{"noon", 1.0f / 6.0f, 0}, {"dusk", 0.375f, 0}, {"night", 0.6f, 0}};
    for (Shot& shot : shots)
    {
        SCOPED_TRACE(shot.m_szName);
        ASSERT_TRUE(m_pScene->SetSkyTime(shot.m_fRatio));
        const std::string name = std::string("landscape_") + shot.m_szName + std::to_string(::getpid()) + ".png";
        ASSERT_TRUE(m_pScene->RenderAndSave(oxString(name.c_str()), oxPathTypeValues::E_MYPICTURES));
        std::string disk;
        ASSERT_TRUE(oxFileFunc::GetDiskPath(oxString(name.c_str()), oxPathTypeValues::E_MYPICTURES, disk));
        const LndPixels frame = Frame();
        EXPECT_EQ(frame, Decode(disk));
        std::filesystem::remove(disk);
        ASSERT_FALSE(frame.empty());
        for (const auto& row : frame)
            for (const std::string& pixel : row)
                ASSERT_EQ(",255", pixel.substr(pixel.size() - 4)) << "nothing left empty: " << pixel;
        u32 r = 0, g = 0, b = 0, a = 0;
        ASSERT_EQ(4, std::sscanf(frame[2][64].c_str(), "%u,%u,%u,%u", &r, &g, &b, &a));
        shot.m_uSkyLight = r + g + b;
        if (shot.m_fRatio < 0.2f)
        {
            EXPECT_GT(b, r + 20) << "a blue sky at noon: " << frame[2][64];
        }
    }
    EXPECT_GT(shots[0].m_uSkyLight, shots[2].m_uSkyLight + 60) << "the noon sky is brighter than the night's";
}
} // namespace

TEST_F(LndShaderPixels, ASampleHouseStandsOnTheGroundWhereItIsPlaced)
{
    // Rising 8 m a sample along x: the ground at x = 200 lies some 350 m up.
    Build(Map([](u32 i, u32) { return (f32)i * 8.0f; }));
    m_pScene->SetSun(P3f(0.0f, 0.0f, 1.0f), P4f(1.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_TRUE(m_pScene->PlaceSampleHouses({P2f(200.0f, 0.0f)}));
    const f32 ground = m_pScene->GetManager().GetLandscape()->GetHeight(200.0f, 0.0f);
    ASSERT_LT(300.0f, ground);
    ASSERT_EQ(1u, m_pScene->GetHouses().size());
    EXPECT_EQ(ground, m_pScene->GetHouses()[0]->GetWorldPosition().z);
    // From some 290 m away and above, down the slope: the coarsest level (yellow) on the ground.
    m_pScene->SetPerspectiveCamera(P3f(-50.0f, 0.0f, ground + 150.0f), P3f(200.0f, 0.0f, ground + 10.0f));
    ASSERT_LE(1u, m_pScene->Render());
    const P2f roof = m_pScene->Project(P3f(200.0f, 0.0f, ground + 10.0f));
    EXPECT_EQ(3u, m_pScene->GetHouses()[0]->GetCurrentLod());
    EXPECT_EQ("230,200,40,255", Frame()[(size_t)roof.y][(size_t)roof.x]);
    const P2f beside = m_pScene->Project(P3f(200.0f, 40.0f, ground));
    EXPECT_NE("230,200,40,255", Frame()[(size_t)beside.y][(size_t)beside.x]) << "the ground around it";
}
