// The sky drawn on the GL back end and read back: the dome's colour looking at the zenith at noon
// is the scattering of "SkyDome.fx" for each pixel's direction; at night the dome is dark and
// the stars of the stars file light their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ggShaderSettings.h"
#include "ggSkyManager.h"
#include "ggStarField.h"
#include "mgCamera.h"
#include "mgGlPixelFixture.h"
#include "mgRenderContext.h"
#include "mgShaderTestFixture.h"
#include "ndManager.h"
#include "oxMem.h"
#include "oxStreamBin.h"

namespace
{
constexpr u32 kSize = 64;

// "SkyDome.fx"'s scattering of a unit direction with the sky's constants, as bytes.
P3f Expected(const ggScatteringSettings& s, const P3f& v)
{
    P4f k[ggScatteringSettings::k_ConstantCount];
    s.GetConstants(ggScatteringSettings::k_ModeSky, k);
    auto at = [&](const char* name) {
        for (u32 i = 0; i < ggScatteringSettings::k_ConstantCount; ++i)
            if (std::string(ggScatteringSettings::GetConstantName(i)) == name)
                return k[i];
        return P4f(0, 0, 0, 0);
    };
    const P4f sun = at("ScatteringSunDir");
    const f32 c = v.x * sun.x + v.y * sun.y + v.z * sun.z;
    const f32 d = at("SkyDistance").x * at("ScatteringDistanceMultiplier").x;
    const P4f betaRM = at("BetaRPlusBetaM"), hg = at("HGg"), dashR = at("BetaDashR"), dashM = at("BetaDashM");
    const P4f inverse = at("OneOverBetaRPlusBetaM"), sunColour = at("ScatteringSunColorAndIntensity");
    const P4f haze = at("HazeColor");
    const f32 h =
        std::clamp(1.0f - (v.z - at("HazePosition").x) * at("HazeHeight").x, 0.0f, 1.0f) * at("HazeIntensity").x;
    const f32 mie = hg.x / std::pow(std::max(hg.y - hg.z * c, 1e-4f), 1.5f);
    const f32 multiplier = at("ScatteringMultipliers").x * at("ScatteringDensity").x;
    const f32 beta[3] = {betaRM.x, betaRM.y, betaRM.z}, r[3] = {dashR.x, dashR.y, dashR.z},
              m[3] = {dashM.x, dashM.y, dashM.z}, inv[3] = {inverse.x, inverse.y, inverse.z},
              col[3] = {sunColour.x, sunColour.y, sunColour.z}, hz[3] = {haze.x, haze.y, haze.z};
    f32 out[3];
    for (u32 i = 0; i < 3; ++i)
    {
        const f32 e = std::exp(-beta[i] * (d * at("ScatteringExtinction").x));
        const f32 colour = (r[i] * 0.75f * (1.0f + c * c) + m[i] * mie) * inv[i] * (1.0f - e) * col[i] * multiplier;
        out[i] = std::clamp(colour + hz[i] * h * 0.25f, 0.0f, 1.0f) * 255.0f;
    }
    return P3f(out[0], out[1], out[2]);
}

class SkyShaderTest : public mgShaderTest
{
protected:
    explicit SkyShaderTest(const char16_t* windowClass) : mgShaderTest(windowClass) {}
};

class SkyPixels : public mgGlPixelTestOn<SkyShaderTest>
{
protected:
    SkyPixels() : mgGlPixelTestOn<SkyShaderTest>(u"SkyDomePixelTest") {}

    void SetUp() override
    {
        mgGlPixelTestOn<SkyShaderTest>::SetUp();
        if (IsSkipped())
            return;
        m_pSettings = ggShaderSettingsPtr(OX_NEW(25) ggShaderSettings());
        m_pSky = ggSkyManagerPtr(OX_NEW(25) ggSkyManager());
        m_pNightDay = ndManagerPtr(OX_NEW(25) ndManager());
        m_pSky->Init(m_pSettings.Get());
        m_pSky->SetNightDay(m_pNightDay.Get());
        // Straight up from the origin, a quarter turn wide.
        m_Camera.m_Position = P3f(0.0f, 0.0f, 0.0f);
        m_Camera.m_Target = P3f(0.0f, 0.0f, 1.0f);
        m_Camera.m_Up = P3f(0.0f, 1.0f, 0.0f);
        m_Camera.SetProjection(3.14159265f / 2.0f, 1.0f, 1.0f, 100000.0f);
        m_Camera.Activate();
    }
    void TearDown() override
    {
        if (m_pNightDay)
            m_pNightDay->Shutdown();
        if (m_pSky)
            m_pSky->Shutdown();
        m_pNightDay = nullptr;
        m_pSky = nullptr;
        m_pSettings = nullptr;
        mgGlPixelTestOn<SkyShaderTest>::TearDown();
    }
    // The time of day of that day ratio, applied by the night-and-day manager.
    void At(f32 ratio) { m_pNightDay->SetTime(ratio * m_pNightDay->GetDayLength()); }
    std::vector<std::vector<std::string>> Draw()
    {
        auto target = MakeTarget(kSize, kSize, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(255, 0, 255, 255));
        target->BeginScene(nullptr, true, true, false);
        m_Camera.Activate();
        mgRenderContext context;
        context.m_uPassNumber = 1;
        m_pSky->Render(context);
        target->EndScene();
        return Read(*target);
    }
    // The unit direction of the ray through the centre of pixel (x, y).
    static P3f PixelDirection(u32 x, u32 y)
    {
        const f32 nx = ((f32)x + 0.5f) / (kSize / 2.0f) - 1.0f;
        const f32 ny = 1.0f - ((f32)y + 0.5f) / (kSize / 2.0f);
        return P3f(-nx, ny, 1.0f).GetNormalized();
    }
    static P3f Channels(const std::string& text)
    {
        u32 c[4] = {};
        std::sscanf(text.c_str(), "%u,%u,%u,%u", &c[0], &c[1], &c[2], &c[3]);
        return P3f((f32)c[0], (f32)c[1], (f32)c[2]);
    }

    ggShaderSettingsPtr m_pSettings;
    ggSkyManagerPtr m_pSky;
    ndManagerPtr m_pNightDay;
    mgCamera m_Camera;
};

class SkyDomePixels : public SkyPixels
{};

// Noon is the key whose sun course is 90 degrees (a sixth of the day): the sky over the camera is
// blue, and every probed pixel is the shader's scattering of its own ray within 1 a channel.
TEST_F(SkyDomePixels, TheZenithAtNoonIsTheScatteringOfEachPixelsDirection)
{
    m_pNightDay->Init(m_pSettings, nullptr, m_pSky.Get(), nullptr);
    At(1.0f / 6.0f);
    const ggScatteringSettings& scattering = *m_pSettings->GetScatteringSettings();
    ASSERT_GT(scattering.m_SunDirection.z, 0.5f) << "the sun is high";
    EXPECT_EQ(16000.0f, scattering.m_fSkyDistance) << "half the dome's radius";
    const auto pixels = Draw();
    ASSERT_EQ(kSize, pixels.size());
    const P3f zenith = Channels(pixels[32][32]);
    EXPECT_GT(zenith.z, zenith.x + 20.0f) << "a blue sky: " << pixels[32][32];
    for (const auto& [x, y] : std::vector<std::pair<u32, u32>>{{32, 32}, {31, 31}, {0, 0}, {63, 10}, {20, 50}})
    {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y) + ": " + pixels[y][x]);
        const P3f expected = Expected(scattering, PixelDirection(x, y));
        const P3f read = Channels(pixels[y][x]);
        EXPECT_NEAR(expected.x, read.x, 1.0f);
        EXPECT_NEAR(expected.y, read.y, 1.0f);
        EXPECT_NEAR(expected.z, read.z, 1.0f);
    }
}

// The dome is drawn only with the sky shown and visible; a disabled dome draws nothing either.
TEST_F(SkyDomePixels, AHiddenSkyLeavesTheTargetAsCleared)
{
    At(1.0f / 6.0f);
    m_pSky->GetMoon().SetBlending(0.0f);
    m_pSky->SetVisible(false);
    EXPECT_EQ("255,0,255,255", Draw()[32][32]);
    m_pSky->SetVisible(true);
    m_pSky->GetDome().SetEnabled(false);
    EXPECT_EQ("255,0,255,255", Draw()[32][32]);
    m_pSky->GetDome().SetEnabled(true);
    EXPECT_NE("255,0,255,255", Draw()[32][32]);
}

// With the shipped environment "Clear" chosen the dome shows its cube maps: halfway between K1
// and K3 the zenith is half day, half sunset; between K4 and K6 the night alone. The moon and
// the stars are not drawn over a cube-map sky.
TEST_F(SkyDomePixels, AChosenEnvironmentShowsItsCubeMapsBlendedOverTheDay)
{
    m_pNightDay->Init(m_pSettings, nullptr, m_pSky.Get(), nullptr);
    ASSERT_TRUE(m_pSky->SelectEnvironmentByName(oxString("Clear")));
    for (ndKey& key : m_pNightDay->GetSequence().GetTrack().m_Keys)
        key.m_State.m_MoonStars.m_fStarsBrightness = 1.0f;
    m_pSky->GetMoon().SetBlending(1.0f);
    // The generator's zenith and horizon colours of the day, sunset and night sets; the four
    // texels around a face's centre point 0.9847 of the way up.
    const f32 up = 1.0f / std::sqrt(1.0f + 2.0f * 0.125f * 0.125f);
    auto set = [&](P3f zenith, P3f horizon) {
        const P3f c = horizon + (zenith - horizon) * up;
        return P3f(std::round(c.x), std::round(c.y), std::round(c.z));
    };
    const P3f day = set(P3f(40, 100, 220), P3f(170, 200, 235));
    const P3f sunset = set(P3f(60, 50, 120), P3f(240, 130, 60));
    const P3f night = set(P3f(5, 8, 25), P3f(20, 25, 50));
    const ndTrack& track = m_pNightDay->GetSequence().GetTrack();
    const struct
    {
        const char* m_szCase;
        f32 m_fRatio;
        P3f m_Expected;
    } rows[] = {
        {"halfway from K1 to K3", (track.m_Keys[1].m_fTime + track.m_Keys[3].m_fTime) / 2.0f, (day + sunset) * 0.5f},
        {"between K4 and K6", 0.6f, night},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        At(row.m_fRatio);
        const auto pixels = Draw();
        ASSERT_EQ(kSize, pixels.size());
        // The centre pixel looks 0.7 degrees off the zenith: the four centre texels of +Z.
        const P3f read = Channels(pixels[32][32]);
        EXPECT_NEAR(row.m_Expected.x, read.x, 2.0f) << pixels[32][32];
        EXPECT_NEAR(row.m_Expected.y, read.y, 2.0f) << pixels[32][32];
        EXPECT_NEAR(row.m_Expected.z, read.z, 2.0f) << pixels[32][32];
    }
    m_pSky->SelectEnvironment(-1);
}

class SkyManagerPixels : public SkyPixels
{};

// At night (day ratio 0.5, the sun course on the horizon) with the stars' brightness at 1 the
// dome keeps its dim scattering between two stars of the stars file, which light the pixels their
// quads cover; with a brightness of 2 the same pixels show the dome alone.
TEST_F(SkyManagerPixels, AtNightTheStarsShowWhereTheirFilePutsThem)
{
    m_pNightDay->Init(m_pSettings, nullptr, m_pSky.Get(), nullptr);
    for (ndKey& key : m_pNightDay->GetSequence().GetTrack().m_Keys)
        key.m_State.m_MoonStars.m_fStarsBrightness = 1.0f;
    At(0.5f);
    ASSERT_TRUE(m_pNightDay->IsNight());
    ASSERT_FLOAT_EQ(1.0f, m_pSky->GetStars().GetBrightnessFactor());
    // Two stars 1000 units up: one left of the zenith (world +X shows on the left), one right.
    std::vector<ggStarVertex> vertices;
    std::vector<u16> indices;
    for (const f32 cx : {300.0f, -300.0f})
    {
        const u16 base = (u16)vertices.size();
        const f32 corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        for (const auto& corner : corners)
        {
            ggStarVertex v;
            v.m_Position = P3f(cx + corner[0] * 100.0f, corner[1] * 100.0f, 1000.0f);
            v.m_fU = (corner[0] + 1.0f) * 0.5f;
            v.m_fV = (1.0f - corner[1]) * 0.5f;
            v.m_fLight = 1.0f;
            vertices.push_back(v);
        }
        for (u16 i : {0, 2, 1, 1, 2, 3})
            indices.push_back((u16)(base + i));
    }
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(ggWriteStarField(out, vertices, indices, indices, 2));
    oxStreamBin in;
    in.CopyFromBuffer(out.GetBuffer(), out.GetSize());
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    ASSERT_TRUE(m_pSky->GetStars().Read(in));

    const auto pixels = Draw();
    ASSERT_EQ(kSize, pixels.size());
    // Star centres: x = 32 -/+ 0.3 x 32, on the middle row.
    const ggScatteringSettings& scattering = *m_pSettings->GetScatteringSettings();
    for (const auto& [x, y] : std::vector<std::pair<u32, u32>>{{22, 32}, {41, 32}})
        EXPECT_GT(Channels(pixels[y][x]).x, Expected(scattering, PixelDirection(x, y)).x + 100.0f)
            << x << "," << y << ": " << pixels[y][x];
    auto expectDome = [&](const std::vector<std::vector<std::string>>& shot, u32 x, u32 y) {
        const P3f expected = Expected(scattering, PixelDirection(x, y));
        const P3f read = Channels(shot[y][x]);
        EXPECT_NEAR(expected.x, read.x, 1.0f) << x << "," << y << ": " << shot[y][x];
        EXPECT_NEAR(expected.z, read.z, 1.0f) << x << "," << y << ": " << shot[y][x];
    };
    for (const auto& [x, y] : std::vector<std::pair<u32, u32>>{{32, 32}, {0, 0}, {63, 63}, {32, 5}})
        expectDome(pixels, x, y);
    // A brightness of 2 hides the stars.
    for (ndKey& key : m_pNightDay->GetSequence().GetTrack().m_Keys)
        key.m_State.m_MoonStars.m_fStarsBrightness = 2.0f;
    At(0.5f);
    const auto none = Draw();
    expectDome(none, 22, 32);
    expectDome(none, 41, 32);
}
} // namespace
