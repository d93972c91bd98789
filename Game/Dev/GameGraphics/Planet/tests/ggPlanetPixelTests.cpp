// The planet drawn for real on the GL back end into a 64 x 64 target, seen from +x with the
// planet filling the middle: the sea where no continent lies, the continent's colour at its
// centre and nothing outside the disc.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "DeviceContext.h"
#include "ggPlanet.h"
#include "ggPlanetContinent.h"
#include "ggPlanetManager.h"
#include "mgGlPixelFixture.h"
#include "mgShaderTestFixture.h"
#include "mmMatrix44.h"
#include "sgRenderContext.h"
#include "tfDirectXTex.h"

namespace
{
// A 16 x 16 continent texture: opaque green in its middle 4 x 4 texels, clear around.
void WritePlanetTestContinent(const std::string& path)
{
    // Each side is written to the header as a single byte followed by a zero, so sides above 255
    // would not fit.
    const u32 w = 16, h = 16;
    unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, (unsigned char)w, 0, (unsigned char)h, 0, 32, 8};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof(header));
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
        {
            // Columns and rows 6 to 9, with six clear texels on either side. The square is
            // symmetric, so the picture is the same whichever row the reader takes as the top.
            const bool land = x >= 6 && x < 10 && y >= 6 && y < 10;
            // Texels are stored blue, green, red, alpha. Red and blue are zero everywhere, so any
            // blue seen on the planet must come from the sea.
            const unsigned char bgra[4] = {0, (unsigned char)(land ? 255 : 0), 0, (unsigned char)(land ? 255 : 0)};
            out.write(reinterpret_cast<const char*>(bgra), 4);
        }
}

std::vector<u32> PlanetChannels(const std::string& pixel)
{
    // Zeros stay for whatever sscanf cannot read, so a malformed pixel text counts as black.
    // "0,255,0,255" gives {0, 255, 0, 255}.
    unsigned r = 0, g = 0, b = 0, a = 0;
    std::sscanf(pixel.c_str(), "%u,%u,%u,%u", &r, &g, &b, &a);
    return {r, g, b, a};
}

class PlanetPixels : public mgGlPixelTestOn<mgShaderTest>
{
protected:
    PlanetPixels() : mgGlPixelTestOn<mgShaderTest>(u"PlanetPixels") {}
    // Runs after a failed ASSERT too, so the texture file does not stay in the data folder.
    void TearDown() override
    {
        // Empty in a test that wrote no texture, where there is nothing to remove.
        if (!m_strTexture.empty())
            std::remove(m_strTexture.c_str());
        mgGlPixelTestOn<mgShaderTest>::TearDown();
    }
    // The planet manager with one continent of the test texture at +x, beaches off.
    ggPlanetManagerPtr MakePlanet()
    {
        // The process id keeps test programs running at the same time from overwriting or deleting
        // each other's file.
        m_strTexture = "Data/Gfx/Planet/PlanetPixelTest" + std::to_string(getpid()) + ".tga";
        WritePlanetTestContinent(m_strTexture);
        ggPlanetManagerPtr planet(OX_NEW(0) ggPlanetManager());
        // No direction is set, so the tests rely on a new continent lying at +x.
        ggPlanetContinent* continent = OX_NEW(0) ggPlanetContinent();
        continent->SetTexturePath(oxString(m_strTexture.c_str()));
        continent->UpdateOrientation();
        continent->UpdateMatrix();
        continent->LoadTextures();
        // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
        // returns one.
        EXPECT_TRUE(continent->GetTexture());
        planet->AddContinent(continent);
        // Without beaches the pixels hold just sea and continent, which is what the colour checks
        // tell apart.
        planet->SetDrawBeaches(false);
        return planet;
    }
    std::string m_strTexture;
};
} // namespace

TEST_F(PlanetPixels, TheDrawHandlerDrawsTheMainPassInPassOneFromTheEnginesCamera)
{
    ggPlanetManagerPtr planet = MakePlanet();
    ggPlanetPtr node(OX_NEW(0) ggPlanet());
    node->SetPlanet(planet.Get());
    ASSERT_TRUE(node->InitResources());
    // The camera at +x looking back at the centre: the view moves the world by -3 along x, the
    // projection takes clip x and y from y and z and the depth from the view's x.
    mmMatrix44 view(true);
    // Element 12 shifts x, so a point at x = 1 has view x = -2 and the eye sits at x = 3.
    view.m[12] = -3.0f;
    mmMatrix44 projection;
    projection.SetZero();
    // A point's y goes to clip x and its z to clip y, both times 0.8, so a unit sphere reaches 0.8
    // of the half width: about 25.6 of 32 pixels from the centre.
    projection.m[4] = 0.8f;
    projection.m[9] = 0.8f;
    // With the shift of -3 the depth is 0.5 - 0.25x: 0.25 at the near point x = 1 and 0.75 at the
    // far point x = -1, both within the depth range and the nearer one smaller.
    projection.m[2] = -0.25f;
    projection.m[14] = -0.25f;
    // Nothing else feeds w, so it stays one and the view has no perspective.
    projection.m[15] = 1.0f;
    // Masks 4 and 8 must leave the target untouched; mask 1 must draw the planet.
    const struct
    {
        u32 m_uMask;
        bool m_bDrawn;
    } rows[] = {{4u, false}, {8u, false}, {1u, true}};
    for (const auto& row : rows)
    {
        // A new target for each row, cleared to zero, so a pass that draws nothing reads back as
        // "0,0,0,0" and no row sees the picture of another.
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 0));
        target->BeginScene(nullptr, true, true, false);
        m_pEngine->SetViewMatrix(view);
        m_pEngine->SetProjMatrix(projection);
        mgDevCtx()->ApplyRenderStates();
        sgRenderContext context;
        context.SetPassMask(row.m_uMask);
        node->Render(context);
        target->EndScene();
        const auto pixels = Read(*target);
        // Checked before any row is indexed, since a failed read could return fewer.
        ASSERT_EQ(64u, pixels.size());
        if (!row.m_bDrawn)
        {
            EXPECT_EQ("0,0,0,0", pixels[32][32]) << "pass " << row.m_uMask;
            continue;
        }
        // The continent faces the camera at +x, so it is drawn over the sea.
        const std::vector<u32> land = PlanetChannels(pixels[32][32]);
        EXPECT_GT(land[1], land[2] + 20) << "the continent's green at its centre: " << pixels[32][32];
        // Row 12, column 32 is 20 rows from the centre: still on the disc with its radius of about
        // 25.6, but away from the small green square. Pixels are indexed by row, then column.
        const std::vector<u32> sea = PlanetChannels(pixels[12][32]);
        EXPECT_GT(sea[2], sea[1] + 20) << "the sea's blue away from the continent: " << pixels[12][32];
    }
}

TEST_F(PlanetPixels, SeaAndContinentColoursOnTheDiscAtTheCentre)
{
    // The same planet as MakePlanet builds, set up here so that a texture that fails to load ends
    // the test at once.
    m_strTexture = "Data/Gfx/Planet/PlanetPixelTest" + std::to_string(getpid()) + ".tga";
    WritePlanetTestContinent(m_strTexture);
    ggPlanetManagerPtr planet(OX_NEW(0) ggPlanetManager());
    ggPlanetContinent* continent = OX_NEW(0) ggPlanetContinent();
    continent->SetTexturePath(oxString(m_strTexture.c_str()));
    continent->UpdateOrientation();
    continent->UpdateMatrix();
    continent->LoadTextures();
    ASSERT_TRUE(continent->GetTexture());
    planet->AddContinent(continent);
    planet->SetDrawBeaches(false);
    ggPlanetPtr node(OX_NEW(0) ggPlanet());
    node->SetPlanet(planet.Get());
    ASSERT_TRUE(node->InitResources());

    auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
    target->SetClearColor(mgColor(0, 0, 0, 0));
    target->BeginScene(nullptr, true, true, false);
    // Seen from +x: clip x = y / 1.25, clip y = z / 1.25, depth from x.
    mmMatrix44 projection;
    projection.SetZero();
    projection.m[4] = 0.8f;
    projection.m[9] = 0.8f;
    projection.m[2] = -0.25f;
    // The view is the identity here, so 0.5 takes over what the shift of -3 does in the test
    // above: the depth is again 0.5 - 0.25x, from 0.25 in front to 0.75 behind.
    projection.m[14] = 0.5f;
    projection.m[15] = 1.0f;
    m_pEngine->SetViewMatrix(mmMatrix44(true));
    m_pEngine->SetProjMatrix(projection);
    mgDevCtx()->ApplyRenderStates();
    EXPECT_EQ(2u, node->RenderMainPass(P3f(3.0f, 0.0f, 0.0f), P2f(-1.0f, 0.0f)));
    target->EndScene();
    const auto pixels = Read(*target);
    ASSERT_EQ(64u, pixels.size());

    // The corner is about 45 pixels from the centre, well outside the disc's 25.6, so it must keep
    // the clear colour.
    EXPECT_EQ("0,0,0,0", pixels[0][0]) << "outside the planet's disc";
    const std::vector<u32> land = PlanetChannels(pixels[32][32]);
    // Bounds instead of exact values: the checks settle which channel leads, and leave room for
    // how bright the planet is drawn.
    EXPECT_GT(land[1], 40u) << pixels[32][32];
    EXPECT_GT(land[1], land[2] + 20) << "the continent's green at its centre: " << pixels[32][32];
    // The texture has no red, so next to none may show up.
    EXPECT_LT(land[0], 20u) << pixels[32][32];
    const std::vector<u32> sea = PlanetChannels(pixels[12][32]);
    EXPECT_GT(sea[2], 40u) << pixels[12][32];
    EXPECT_GT(sea[2], sea[1] + 20) << "the sea's blue away from the continent: " << pixels[12][32];
    EXPECT_GT(sea[2], sea[0] + 20) << pixels[12][32];
}

TEST_F(PlanetPixels, TheCubeMapHoldsTheContinentOnTheFaceItLiesOn)
{
    ggPlanetManagerPtr planet = MakePlanet();
    ggPlanetPtr node(OX_NEW(0) ggPlanet());
    node->SetPlanet(planet.Get());
    ASSERT_TRUE(node->InitResources());
    // Taken before the call and compared at the end: drawing the faces must leave as many render
    // targets on the stack as it found.
    const u32 targets = mgDevCtx()->GetRenderTargetStackSize();
    const std::string file = "PlanetCubeTest" + std::to_string(getpid()) + ".dds";
    ASSERT_TRUE(node->RenderCubeMap(oxString(file.c_str()), 32));
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes are in memory by now, so the file goes before the checks that could end the test.
    std::remove(file.c_str());
    DirectX::TexMetadata metadata;
    DirectX::ScratchImage image;
    ASSERT_TRUE(
        SUCCEEDED(DirectX::LoadFromDDSMemory(bytes.data(), bytes.size(), DirectX::DDS_FLAGS_NONE, &metadata, image)));
    EXPECT_TRUE(metadata.IsCubemap());
    // Six images for a cube map mean one per face, so there is a single mip level.
    ASSERT_EQ(6u, image.GetImageCount());
    // The continent lies at +x, face 0; the opposite face, -x, is left clear.
    const auto centre = [&](size_t face) {
        const DirectX::Image* slice = image.GetImage(0, face, 0);
        // The middle texel: for a side of 32 it is row 16, column 16, found at 16 row pitches plus
        // 64 bytes. The row pitch is used because a row may be longer than its texels; a texel is
        // taken as four bytes.
        const uint8_t* texel = slice->pixels + (slice->height / 2) * slice->rowPitch + (slice->width / 2) * 4;
        return std::vector<u32>{texel[0], texel[1], texel[2], texel[3]};
    };
    const std::vector<u32> land = centre(0);
    EXPECT_GT(land[1], 200u) << "the continent's green at the +x face's centre";
    // Red and blue are checked as a sum, so it makes no difference which of the two the file
    // stores first.
    EXPECT_LT(land[0] + land[2], 40u) << "green only";
    // This covers the four side faces as well as the opposite one, so a continent drawn on a wrong
    // face, or on several, is caught.
    for (size_t face = 1; face < 6; ++face)
        EXPECT_EQ((std::vector<u32>{0, 0, 0, 0}), centre(face)) << "nothing at the centre of face " << face;
    // The bound target is given back.
    EXPECT_EQ(targets, mgDevCtx()->GetRenderTargetStackSize());
}

TEST_F(PlanetPixels, ASaveAskedOfThePlanetIsDoneInTheNextMainPass)
{
    ggPlanetManagerPtr planet = MakePlanet();
    ggPlanetPtr node(OX_NEW(0) ggPlanet());
    node->SetPlanet(planet.Get());
    ASSERT_TRUE(node->InitResources());
    // The save lies in a folder of its own that does not exist yet.
    const std::string name = "PlanetSaveTest" + std::to_string(getpid());
    // The folder carries the process id, so it belongs to this run alone and can be removed whole
    // at the end.
    ASSERT_TRUE(planet->SetSaveName((name + "/Full.png").c_str()));
    const std::string map = planet->GetSaveName().c_str();
    // The cube map's name is the map's without the four characters of ".png", plus "Cube.dds".
    const std::string cube = map.substr(0, map.size() - 4) + "Cube.dds";
    sgRenderContext context;
    // Only the main pass saves.
    context.SetPassMask(2);
    // With mask 2 the save must stay pending; the same request is then carried out by the render
    // with mask 1.
    node->Render(context);
    EXPECT_TRUE(planet->IsSavePending());
    context.SetPassMask(1);
    node->Render(context);
    EXPECT_FALSE(planet->IsSavePending());
    std::error_code ec;
    // The error-code form of exists does not throw, so a failed look-up just counts as a file that
    // is not there.
    EXPECT_TRUE(std::filesystem::exists(map, ec)) << map;
    EXPECT_TRUE(std::filesystem::exists(cube, ec)) << cube;
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    // Takes away the folder with both files; errors go into ec, so the clean-up cannot fail the
    // test.
    std::filesystem::remove_all(std::filesystem::path(map).parent_path(), ec);
}

TEST_F(PlanetPixels, TheUnwrappedMapHoldsTheRegionValueOrInAFullSaveTheColours)
{
    ggPlanetManagerPtr planet = MakePlanet();
    // A value unlike the colours of the texture, whose channels are 0 or 255, so that 200 in a
    // pixel can only be the draw order.
    planet->GetContinent(0)->SetDrawOrder(200);
    ggPlanetPtr node(OX_NEW(0) ggPlanet());
    node->SetPlanet(planet.Get());
    ASSERT_TRUE(node->InitResources());
    const struct
    {
        const char* m_pWhat;
        bool m_bFullSave;
    } rows[] = {{"region map", false}, {"full save", true}};
    // The order of the rows matters: a save name turns the unwrapped map into a full save, and
    // nothing here clears it again, so the region map has to come first.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pWhat);
        if (row.m_bFullSave)
        {
            ASSERT_TRUE(planet->SetSaveName(("PlanetUnwrapTest" + std::to_string(getpid()) + "/Map.png").c_str()));
        }
        // Twice as wide as high. Column 48 of 64 and row 16 of 32 are the three quarters and the
        // half used below.
        auto target = MakeTarget(64, 32, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 0));
        target->BeginScene(nullptr, true, true, false);
        mgDevCtx()->ApplyRenderStates();
        EXPECT_EQ(2u, node->RenderUnwrapped());
        target->EndScene();
        const auto pixels = Read(*target);
        ASSERT_EQ(32u, pixels.size());
        // The continent at +x lies three quarters across the map, half way down: the pixel the
        // region pick reads for +x.
        const std::vector<u32> land = PlanetChannels(pixels[16][48]);
        if (row.m_bFullSave)
        {
            // In the region map red and green are equal, so a lead of 100 for green also proves
            // that the colours were drawn and not the region value.
            EXPECT_GT(land[1], land[0] + 100) << "the continent's own green: " << pixels[16][48];
        }
        else
        {
            // Two steps of leeway allow for rounding on the way through the eight-bit target.
            EXPECT_NEAR(200.0, (double)land[1], 2.0) << "the region value in green: " << pixels[16][48];
            EXPECT_NEAR(200.0, (double)land[0], 2.0) << pixels[16][48];
        }
        // The far side (-x, a quarter across) and the left edge hold no continent.
        EXPECT_EQ("0,0,0,0", pixels[16][16]);
        EXPECT_EQ("0,0,0,0", pixels[16][0]);
    }
}

TEST_F(PlanetPixels, QuickModeDrawsTheContinentsFromTheLastCubeUntilTheTexturedPlanetDropsIt)
{
    ggPlanetManagerPtr planet = MakePlanet();
    ggPlanetPtr node(OX_NEW(0) ggPlanet());
    node->SetPlanet(planet.Get());
    ASSERT_TRUE(node->InitResources());
    const std::string file = "PlanetQuickCube" + std::to_string(getpid()) + ".dds";
    ASSERT_TRUE(node->RenderCubeMap(oxString(file.c_str()), 32));
    // The file is deleted at once, so the land in the first row below must come from the cube the
    // node still holds, not from disk.
    std::remove(file.c_str());
    // The centre of the disc seen from +x, where the continent lies.
    const auto centre = [&](bool quick) {
        // Switching the mode is part of each shot, so the calls build on each other through the
        // state of the node and the planet.
        planet->SetQuickRender(quick);
        auto target = MakeTarget(64, 64, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 0));
        target->BeginScene(nullptr, true, true, false);
        mmMatrix44 projection;
        projection.SetZero();
        projection.m[4] = 0.8f;
        projection.m[9] = 0.8f;
        projection.m[2] = -0.25f;
        projection.m[14] = 0.5f;
        projection.m[15] = 1.0f;
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(projection);
        mgDevCtx()->ApplyRenderStates();
        node->RenderMainPass(P3f(3.0f, 0.0f, 0.0f), P2f(-1.0f, 0.0f));
        target->EndScene();
        const auto pixels = Read(*target);
        // A lambda with a result cannot use ASSERT, so a read of the wrong size gives four zeros
        // instead of indexing past its rows.
        return pixels.size() == 64u ? PlanetChannels(pixels[32][32]) : std::vector<u32>{0, 0, 0, 0};
    };
    const struct
    {
        const char* m_pWhat;
        bool m_bQuick;
        bool m_bLand;
    } rows[] = {
        {"quick: the land of the cube", true, true},
        {"textured: the continent itself, the cube dropped", false, true},
        {"quick again: no cube, no land", true, false},
    };
    // The rows only work in this order: the first needs the cube made above, the second draws
    // textured and so drops it, and the third repeats the first with no cube left.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pWhat);
        const std::vector<u32> c = centre(row.m_bQuick);
        if (row.m_bLand)
            EXPECT_GT(c[1], c[2] + 20) << c[0] << "," << c[1] << "," << c[2];
        else
            EXPECT_LT(c[1], c[2] + 20) << c[0] << "," << c[1] << "," << c[2];
    }
    // Switched off again so that the mode does not carry over into the tests that follow.
    planet->SetQuickRender(false);
}

// The map's name serves as the request to read it: a quick main pass uses the name up, while a
// textured one leaves it alone.
TEST_F(PlanetPixels, QuickModeReadsThePlanetsMapOnceAndSpendsItsName)
{
    ggPlanetManagerPtr planet(OX_NEW(0) ggPlanetManager());
    ASSERT_TRUE(planet->Load("Sample"));
    EXPECT_EQ(std::string("Data/Planet/Sample/Sample.tga"), planet->GetPlanetTexturePath().c_str());
    ggPlanetPtr node(OX_NEW(0) ggPlanet());
    node->SetPlanet(planet.Get());
    ASSERT_TRUE(node->InitResources());
    // Outside the quick mode the name stays.
    node->RenderMainPass(P3f(3.0f, 0.0f, 0.0f), P2f(-1.0f, 0.0f));
    EXPECT_FALSE(planet->GetPlanetTexturePath().IsEmpty());
    planet->SetQuickRender(true);
    node->RenderMainPass(P3f(3.0f, 0.0f, 0.0f), P2f(-1.0f, 0.0f));
    // Switched back before the checks, which look only at the name and the log, so the mode is off
    // again whatever they find.
    planet->SetQuickRender(false);
    EXPECT_TRUE(planet->GetPlanetTexturePath().IsEmpty());
    // An empty name alone could also come from a failed read; with no error logged, the map was
    // found and read.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}
