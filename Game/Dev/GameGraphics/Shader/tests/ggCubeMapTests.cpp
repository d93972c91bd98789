// The ambient cube maps: when the blurs run (dirty switch, defaults, lost device), what the day
// hands them, the reflection slots; and on the GL back end the copy keeping every face's
// layout, one blur pass reading back the kernel's weights and the blend's mix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CubeTexture.h"
#include "Effect.h"
#include "ggCubeMapBlend.h"
#include "ggCubeMapBlur.h"
#include "ggCubeMapManager.h"
#include "ggShaderSettings.h"
#include "mgGlPixelFixture.h"
#include "mgShaderTestFixture.h"
#include "mgTextureCtrl.h"
#include "ndManager.h"
#include "oxMem.h"
#include "oxStreamBin.h"

using WrapperDx11::CubeTexture;

namespace
{
// A cube DDS of size x size texels a face (+X, -X, +Y, -Y, +Z, -Z), 32-bit BGRA, one level, each
// texel colour(face, x, y) as (r, g, b).
std::string CubeDds(u32 size, const std::function<mgColor(u32, u32, u32)>& colour)
{
    std::string out = "DDS ";
    auto word = [&](u32 v) {
        for (u32 i = 0; i < 4; ++i)
            out.push_back((char)((v >> (8 * i)) & 0xFF));
    };
    const u32 header[7] = {124, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000, size, size, size * 4, 0, 1};
    for (u32 v : header)
        word(v);
    out.append(44, '\0');
    for (u32 v : {32u, 0x41u, 0u, 32u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        word(v);
    for (u32 v : {0x1008u, 0xFE00u, 0u, 0u, 0u})
        word(v);
    for (u32 face = 0; face < 6; ++face)
        for (u32 y = 0; y < size; ++y)
            for (u32 x = 0; x < size; ++x)
            {
                const mgColor c = colour(face, x, y);
                out.push_back((char)c.b);
                out.push_back((char)c.g);
                out.push_back((char)c.r);
                out.push_back((char)255);
            }
    return out;
}

boost::shared_ptr<CubeTexture> MakeCube(u32 size, const std::function<mgColor(u32, u32, u32)>& colour)
{
    const std::string bytes = CubeDds(size, colour);
    oxStreamBin stream;
    stream.CopyFromBuffer(bytes.data(), (u32)bytes.size());
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    boost::shared_ptr<CubeTexture> cube(OX_NEW(24) CubeTexture(), [](CubeTexture* p) { OX_DELETE(p); });
    EXPECT_TRUE(cube->CreateFromStream(stream, 1));
    return cube;
}

// The direction of the centre of texel (u, v) in -1..1 (v down) of a face, in the cube's frame.
P3f FaceDirection(u32 face, f32 u, f32 v)
{
    const P3f d[6] = {P3f(1, -v, -u), P3f(-1, -v, u), P3f(u, 1, v), P3f(u, -1, -v), P3f(u, -v, 1), P3f(-u, -v, -1)};
    return d[face].GetNormalized();
}

class CubeMap : public mgShaderTest
{
protected:
    CubeMap() : mgShaderTest(u"CubeMapTest") {}
    explicit CubeMap(const char16_t* windowClass) : mgShaderTest(windowClass) {}
};

// ---- when the blurs run ------------------------------------------------------------------

// The defaults (and the default day's two passes of 12 degrees) draw 6 x (1 + 3 x 2) = 42 faces
// once; nothing more until a value changes, and the same value again changes nothing.
TEST_F(CubeMap, TheDefaultsBlurFortyTwoFacesOnceThenNone)
{
    ggCubeMapManager manager;
    ASSERT_TRUE(manager.Init());
    manager.Update();
    for (u32 i = 0; i < ggECubeBlur_COUNT; ++i)
        EXPECT_EQ(42u, manager.GetBlur((ggECubeBlur)i).GetFacesRendered()) << i;
    EXPECT_FALSE(manager.GetAmbientBlend().IsDirty()) << "blended once";
    manager.Update();
    ggCubeMapBlur& blur = manager.GetBlur(ggECubeBlur_CURRENT_AMBIENT);
    EXPECT_EQ(42u, blur.GetFacesRendered());
    // The blends draw again only for a new factor or a new blur of their sources.
    manager.GetAmbientBlend().SetFactor(0.0f);
    EXPECT_FALSE(manager.GetAmbientBlend().IsDirty());
    manager.GetTreesBlend().SetFactor(0.5f);
    EXPECT_TRUE(manager.GetTreesBlend().IsDirty());
    manager.Update();
    EXPECT_FALSE(manager.GetTreesBlend().IsDirty());
    const struct
    {
        const char* m_szCase;
        std::function<void()> m_Change;
        bool m_bDirty;
    } rows[] = {
        {"the same source", [&] { blur.SetSource(oxString("Data/Engine/rnl_cross.dds")); }, false},
        {"the same size", [&] { blur.SetSize(6.0f); }, false},
        {"the same passes", [&] { blur.SetPasses(2); }, false},
        {"twelve degrees", [&] { blur.SetSize(12.0f); }, true},
        {"one pass", [&] { blur.SetPasses(1); }, true},
        {"another source", [&] { blur.SetSource(oxString("Data/Engine/DefaultCubemap.dds")); }, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        const u32 before = blur.GetFacesRendered();
        row.m_Change();
        EXPECT_EQ(row.m_bDirty, blur.IsDirty());
        manager.Update();
        EXPECT_FALSE(blur.IsDirty());
        EXPECT_FALSE(manager.GetAmbientBlend().IsDirty());
        EXPECT_EQ(before + (row.m_bDirty ? 6u * (1u + 3u * (u32)blur.GetPasses()) : 0u), blur.GetFacesRendered());
    }
}

// A source that cannot be loaded keeps the blur dirty (tried at each update) and its result.
TEST_F(CubeMap, AMissingSourceStaysDirtyAndKeepsTheResult)
{
    ggCubeMapManager manager;
    ASSERT_TRUE(manager.Init());
    manager.Update();
    ggCubeMapBlur& blur = manager.GetBlur(ggECubeBlur_NEXT_TREES);
    const boost::shared_ptr<CubeTexture> result = blur.GetResult();
    blur.SetSource(oxString("Data/Engine/NoSuchCube.dds"));
    for (int i = 0; i < 2; ++i)
    {
        manager.Update();
        EXPECT_TRUE(blur.IsDirty());
        EXPECT_EQ(42u, blur.GetFacesRendered());
        EXPECT_EQ(result, blur.GetResult());
    }
    // A blend without both sources draws nothing.
    ggCubeMapBlend blend;
    ASSERT_TRUE(blend.Init(const_cast<ggCubeMapGeometry*>(&manager.GetGeometry())));
    blend.SetSources(result, boost::shared_ptr<CubeTexture>());
    EXPECT_FALSE(blend.Render());
    m_Log.Clear();
    ggCubeMapBlend unbound;
    EXPECT_FALSE(unbound.Init(nullptr));
    EXPECT_EQ(1u, m_Log.CountAsserts("_pCubeMapGeometry != 0"));
}

// The engine's lost device frees the work and result cubes; its reset makes them again and
// blurs anew.
TEST_F(CubeMap, ALostDeviceReleasesTheTargetsAndTheResetBlursAgain)
{
    ggCubeMapManager manager;
    ASSERT_TRUE(manager.Init());
    manager.Update();
    m_pEngine->OnLostDevice();
    for (u32 i = 0; i < ggECubeBlur_COUNT; ++i)
        EXPECT_FALSE(manager.GetBlur((ggECubeBlur)i).GetResult()) << i;
    EXPECT_FALSE(manager.GetAmbientBlend().GetResult());
    EXPECT_FALSE(manager.GetTreesBlend().GetResult());
    manager.Update(); // nothing to draw into: nothing happens
    m_pEngine->OnResetDevice();
    for (u32 i = 0; i < ggECubeBlur_COUNT; ++i)
    {
        EXPECT_TRUE(manager.GetBlur((ggECubeBlur)i).GetResult()) << i;
        EXPECT_TRUE(manager.GetBlur((ggECubeBlur)i).IsDirty()) << i;
    }
    EXPECT_TRUE(manager.GetAmbientBlend().GetResult());
    manager.Update();
    EXPECT_EQ(84u, manager.GetBlur(ggECubeBlur_CURRENT_AMBIENT).GetFacesRendered());
    // Once shut down the signals reach it no more.
    manager.Shutdown();
    m_pEngine->OnResetDevice();
    EXPECT_FALSE(manager.GetAmbientBlend().GetResult());
}

// What the day hands the four blurs and the two blends: each key's maps and blur settings, a
// trees' pass count of -1 taking the ambient passes and size, the key ratio as the factor.
TEST_F(CubeMap, TheDayHandsItsKeysToTheBlursAndTreesOfMinusOneFollowTheAmbient)
{
    ggShaderSettingsPtr settings(OX_NEW(25) ggShaderSettings());
    ggCubeMapManagerPtr cubes(OX_NEW(25) ggCubeMapManager());
    ndManagerPtr nightDay(OX_NEW(25) ndManager());
    nightDay->Init(settings, cubes.Get(), nullptr, nullptr);
    ASSERT_TRUE(nightDay->SetDayLength(1.0f));
    ndTrack& track = nightDay->GetSequence().GetTrack();
    ASSERT_EQ(9u, track.m_Keys.size());
    ndAmbient& first = track.m_Keys[0].m_State.m_Ambient;
    first.m_strCubeMap = "Data/Gfx/Sky/Cubemaps/Clear_day.dds";
    first.m_iBlurPass = 3;
    first.m_fBlurSize = 9.0f;
    first.m_strTreesCubeMap = "Data/Gfx/Sky/Cubemaps/Clear_night.dds";
    first.m_iTreesBlurPass = -1;
    first.m_fTreesBlurSize = 1.0f;
    ndAmbient& second = track.m_Keys[1].m_State.m_Ambient;
    second.m_iBlurPass = 1;
    second.m_fBlurSize = 4.0f;
    second.m_iTreesBlurPass = 5;
    second.m_fTreesBlurSize = 7.0f;
    nightDay->SetTime(1.0f / 24.0f); // a quarter of the way from key 0 to key 1
    const struct
    {
        ggECubeBlur m_eBlur;
        const char* m_szSource;
        s32 m_iPasses;
        f32 m_fSize;
    } rows[] = {
        {ggECubeBlur_CURRENT_AMBIENT, "Data/Gfx/Sky/Cubemaps/Clear_day.dds", 3, 9.0f},
        {ggECubeBlur_CURRENT_TREES, "Data/Gfx/Sky/Cubemaps/Clear_night.dds", 3, 9.0f},
        {ggECubeBlur_NEXT_AMBIENT, "Data/Engine/rnl_cross.dds", 1, 4.0f},
        {ggECubeBlur_NEXT_TREES, "Data/Engine/rnl_cross.dds", 5, 7.0f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_eBlur);
        const ggCubeMapBlur& blur = cubes->GetBlur(row.m_eBlur);
        EXPECT_STREQ(row.m_szSource, blur.GetSource().c_str());
        EXPECT_EQ(row.m_iPasses, blur.GetPasses());
        EXPECT_EQ(row.m_fSize, blur.GetSize());
    }
    EXPECT_NEAR(0.25f, cubes->GetAmbientBlend().GetFactor(), 1e-5f);
    EXPECT_NEAR(0.25f, cubes->GetTreesBlend().GetFactor(), 1e-5f);
    nightDay->Shutdown();
}

// ---- reflection slots --------------------------------------------------------------------

TEST_F(CubeMap, AFreshSlotServesTheDefaultCubeMapAndAnEmptyNameKeepsTheCurrentOne)
{
    ggSkyBoxSettings slot;
    EXPECT_FALSE(slot.HasCubeMap());
    const boost::shared_ptr<CubeTexture> fallback = slot.GetCubeMap();
    ASSERT_TRUE(fallback);
    EXPECT_STREQ("Data/Engine/DefaultCubemap.dds", fallback->GetName().c_str());
    slot.Load(oxString("Data/Engine/rnl_cross.dds"));
    const boost::shared_ptr<CubeTexture> loaded = slot.GetCubeMap();
    EXPECT_STREQ("Data/Engine/rnl_cross.dds", loaded->GetName().c_str());
    EXPECT_STREQ("Data/Engine/rnl_cross.dds", slot.GetName().c_str());
    slot.Load(oxString());
    EXPECT_EQ(loaded, slot.GetCubeMap());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    // A map that cannot be loaded is reported at every attempt; the cube and its name stay.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        slot.Load(oxString("Data/Engine/NoSuchCube.dds"));
        EXPECT_EQ(loaded, slot.GetCubeMap());
        EXPECT_STREQ("Data/Engine/rnl_cross.dds", slot.GetName().c_str());
    }
    EXPECT_GE(m_Log.CountAsserts("Could not load cubemap : 'Data/Engine/NoSuchCube.dds'"), 1u);
}

// ---- drawn on the GL back end ------------------------------------------------------------

// Reads a cube at directions: pixel i of a row samples Dirs[i] with a point sampler.
const char* const kProbeFx = R"(
float4 Dirs[24];
float Count;
TextureCube CubeTex;
float4 PS(VOut i) : SV_Target
{
    int index = (int)floor(i.Uv.x * Count);
    return CubeTex.Sample(Point, Dirs[index].xyz);
}
technique11 probe { pass p0 { VS_COMPILE_COMMAND VS(); PS_COMPILE_COMMAND PS();
    SetDepthStencilState(NoDepth, 0); SetRasterizerState(NoCull); } }
)";

class CubeMapPixels : public mgGlPixelTestOn<CubeMap>
{
protected:
    CubeMapPixels() : mgGlPixelTestOn<CubeMap>(u"CubeMapPixelTest") {}

    void SetUp() override
    {
        mgGlPixelTestOn<CubeMap>::SetUp();
        if (IsSkipped())
            return;
        m_pManager = ggCubeMapManagerPtr(OX_NEW(25) ggCubeMapManager());
        ASSERT_TRUE(m_pManager->Init());
        m_pProbe = LoadPixelEffect("CubeProbe", std::string(kFxPixelCommon) + kProbeFx);
        ASSERT_TRUE(m_pProbe);
    }
    void TearDown() override
    {
        m_pProbe.reset();
        m_pManager = nullptr; // its cubes and effects go before the engine
        mgGlPixelTestOn<CubeMap>::TearDown();
    }
    // The cube's colours at the directions, as "r,g,b,a" texts.
    std::vector<std::string> Probe(const boost::shared_ptr<CubeTexture>& cube, const std::vector<P3f>& dirs)
    {
        std::vector<P4f> packed;
        for (const P3f& d : dirs)
            packed.push_back(P4f(d, 0.0f));
        m_pProbe->SetVectorArray("Dirs", &packed[0].x, (u32)packed.size());
        m_pProbe->SetFloat("Count", (f32)dirs.size());
        m_pProbe->SetTexture("CubeTex", cube);
        auto target = MakeTarget((u32)dirs.size(), 1, DXGI_FORMAT_UNKNOWN);
        target->BeginScene(nullptr, true, false, false);
        DrawQuad(*m_pProbe, "probe", -1, -1, 1, 1);
        target->EndScene();
        m_pProbe->SetTexture("CubeTex", boost::shared_ptr<CubeTexture>());
        const auto pixels = Read(*target);
        return pixels.empty() ? std::vector<std::string>() : pixels[0];
    }
    static u32 Red(const std::string& text) { return (u32)std::stoul(text.substr(0, text.find(','))); }

    ggCubeMapManagerPtr m_pManager;
    WrapperDx11::EffectPtr m_pProbe;
};

// The copy pass keeps every quadrant of every face where the cube files it: no face is mirrored
// or turned by the cameras of this right-handed world.
TEST_F(CubeMapPixels, TheCopyKeepsEveryQuadrantOfEveryFace)
{
    auto colour = [](u32 face, u32 x, u32 y) {
        const u32 quadrant = (x >= 4 ? 1 : 0) + (y >= 4 ? 2 : 0);
        return mgColor((u8)(40 * face + 10), (u8)(60 * quadrant + 20), (u8)((face * 4 + quadrant) * 10), 255);
    };
    const boost::shared_ptr<CubeTexture> source = MakeCube(8, colour);
    ggCubeMapBlur& blur = m_pManager->GetBlur(ggECubeBlur_CURRENT_AMBIENT);
    blur.Pass(source, blur.GetResult(), 0.0f, 0);
    std::vector<P3f> dirs;
    std::vector<std::string> expected;
    for (u32 face = 0; face < 6; ++face)
        for (u32 quadrant = 0; quadrant < 4; ++quadrant)
        {
            const f32 u = quadrant & 1 ? 0.5f : -0.5f;
            const f32 v = quadrant & 2 ? 0.5f : -0.5f;
            dirs.push_back(FaceDirection(face, u, v));
            const mgColor c = colour(face, quadrant & 1 ? 6 : 1, quadrant & 2 ? 6 : 1);
            expected.push_back(Text(c.r, c.g, c.b, 255));
        }
    EXPECT_EQ(expected, Probe(source, dirs)) << "the probe reads the source as filed";
    EXPECT_EQ(expected, Probe(blur.GetResult(), dirs));
}

// One pass of quarter turns about Z over a cube lit only on +Y: each face centre reads the sum
// of the weights (1, 8, 28, 56, 70, 56, 28, 8, 1) / 256 of the turns that reach +Y.
TEST_F(CubeMapPixels, OnePassReadsBackTheKernelWeights)
{
    const boost::shared_ptr<CubeTexture> source =
        MakeCube(8, [](u32 face, u32, u32) { return face == 2 ? mgColor(255, 255, 255) : mgColor(0, 0, 0); });
    ggCubeMapBlur& blur = m_pManager->GetBlur(ggECubeBlur_CURRENT_AMBIENT);
    blur.Pass(source, blur.GetResult(), 3.14159265f / 2.0f, 2);
    const struct
    {
        const char* m_szFace;
        P3f m_Direction;
        f32 m_fWeight; // of 256
    } rows[] = {
        {"+X", P3f(1, 0, 0), 8 + 56},   {"-X", P3f(-1, 0, 0), 56 + 8}, {"+Y", P3f(0, 1, 0), 1 + 70 + 1},
        {"-Y", P3f(0, -1, 0), 28 + 28}, {"+Z", P3f(0, 0, 1), 0},       {"-Z", P3f(0, 0, -1), 0},
    };
    std::vector<P3f> dirs;
    for (const auto& row : rows)
        dirs.push_back(row.m_Direction);
    const std::vector<std::string> read = Probe(blur.GetResult(), dirs);
    ASSERT_EQ(6u, read.size());
    for (u32 i = 0; i < 6; ++i)
        EXPECT_NEAR(rows[i].m_fWeight / 256.0f * 255.0f, (f32)Red(read[i]), 1.0f) << rows[i].m_szFace << " " << read[i];
}

TEST_F(CubeMapPixels, TheBlendMixesItsSourcesByItsFactor)
{
    const boost::shared_ptr<CubeTexture> a = MakeCube(8, [](u32, u32, u32) { return mgColor(200, 0, 40); });
    const boost::shared_ptr<CubeTexture> b = MakeCube(8, [](u32, u32, u32) { return mgColor(0, 100, 240); });
    ggCubeMapBlend& blend = m_pManager->GetAmbientBlend();
    blend.SetSources(a, b);
    for (f32 factor : {0.0f, 0.25f, 1.0f})
    {
        SCOPED_TRACE(factor);
        blend.SetFactor(factor);
        ASSERT_TRUE(blend.Render());
        const std::vector<std::string> read = Probe(blend.GetResult(), {P3f(1, 0, 0), P3f(0, 0, -1)});
        ASSERT_EQ(2u, read.size());
        const u32 r = Red(read[0]);
        EXPECT_NEAR(200.0f * (1.0f - factor), (f32)r, 1.0f) << read[0];
        EXPECT_EQ(read[0], read[1]);
    }
}
} // namespace
