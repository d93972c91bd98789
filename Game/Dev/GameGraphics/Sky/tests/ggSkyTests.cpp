// The night sky: the stars file's reader (the shipped field, older and newer versions, damage),
// the blink clock, the sky's rules for drawing the stars and the moon, the moon's placement, and
// both drawn for real on the GL back end and read back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Effect.h"
#include "Shader.h"
#include "ggSkyManager.h"
#include "ggStarField.h"
#include "mgGlPixelFixture.h"
#include "mgRenderContext.h"
#include "mgShaderTestFixture.h"
#include "mgStats.h"
#include "oxMem.h"
#include "oxStreamBin.h"

namespace
{
std::string Bytes(oxStreamBin& out) { return std::string((const char*)out.GetBuffer(), out.GetSize()); }

// The stars file of the given vertices and lists.
std::string Field(const std::vector<ggStarVertex>& vertices, const std::vector<u16>& stars,
                  const std::vector<u16>& blinks, u32 version)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(ggWriteStarField(out, vertices, stars, blinks, version));
    return Bytes(out);
}

// One star filling the clip-space square [-h, h] at depth 0.5 (identity view and projection).
std::vector<ggStarVertex> OneStar(f32 h, f32 light)
{
    std::vector<ggStarVertex> v(4);
    const f32 corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
    for (u32 i = 0; i < 4; ++i)
    {
        v[i].m_Position = P3f(corners[i][0] * h, corners[i][1] * h, 0.5f);
        v[i].m_fU = (corners[i][0] + 1.0f) * 0.5f;
        v[i].m_fV = (1.0f - corners[i][1]) * 0.5f;
        v[i].m_fLight = light;
    }
    return v;
}
const std::vector<u16> kQuad = {0, 2, 1, 1, 2, 3};

class SkyTest : public mgShaderTest
{
protected:
    SkyTest() : mgShaderTest(u"SkyTest") {}
    explicit SkyTest(const char16_t* windowClass) : mgShaderTest(windowClass) {}

    bool ReadBytes(ggStars& stars, const std::string& bytes)
    {
        oxStreamBin in;
        in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        return stars.Read(in);
    }
    u32 Drawn(const char* name) const { return m_pEngine->GetStats()->m_Primitives[oxFixedString(name)].m_uPrimitives; }
    void ClearDraws() { m_pEngine->GetStats()->m_Primitives.clear(); }
    void FlatCamera()
    {
        mmMatrix44 identity;
        identity.SetIdentity();
        m_pEngine->SetViewMatrix(identity);
        m_pEngine->SetProjMatrix(identity);
    }
};

class Stars : public SkyTest
{};

TEST_F(Stars, TheShippedFieldReadsWithItsBlinkList)
{
    ggStars stars;
    ASSERT_TRUE(stars.ReadFile(ggStars::s_DefaultPath));
    EXPECT_TRUE(stars.HasMesh());
    const ggStarFieldDesc desc;
    EXPECT_EQ(desc.m_uStars * 6, stars.GetStarIndexCount());
    EXPECT_EQ((desc.m_uStars + 4) / 5 * 6, stars.GetBlinkIndexCount());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

// What each damaged or foreign file gives: an Error naming the fault, no crash, and no mesh,
// except that a field complete before a damaged end marker is kept (the core serialisation
// reports the marker).
TEST_F(Stars, FilesOfOtherVersionsOrDamagedAreRefused)
{
    const std::string good = Field(OneStar(0.5f, 1.0f), kQuad, kQuad, 2);
    std::string version3 = Field(OneStar(0.5f, 1.0f), kQuad, kQuad, 3);
    std::string farIndex = Field(OneStar(0.5f, 1.0f), {0, 1, 4}, kQuad, 2);
    const struct
    {
        const char* m_szCase;
        std::string m_sBytes;
        const char* m_szError; // null: any Error
        bool m_bKept;
    } rows[] = {
        {"version 3", version3, "oxSerializeTag: Wrong file version", false},
        {"an index past the vertices", farIndex, nullptr, false},
        {"cut in the vertex buffer", good.substr(0, 40), nullptr, false},
        {"cut before the end marker", good.substr(0, good.size() - 2), "oxSerializeTag: Corrupted file, Invalid tag",
         true},
        {"empty", std::string(), nullptr, false},
        {"another tag", std::string("\x02\x00\x00\x80\xAB\xAB", 6) + good.substr(6), nullptr, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Log.Clear();
        ggStars stars;
        EXPECT_EQ(row.m_bKept, ReadBytes(stars, row.m_sBytes));
        EXPECT_EQ(row.m_bKept, stars.HasMesh());
        if (row.m_szError)
        {
            EXPECT_GE(m_Log.Count(oxLogType_ERROR, row.m_szError), 1u);
        }
        else if (!row.m_sBytes.empty())
        {
            EXPECT_GE(m_Log.Count(oxLogType_ERROR) + m_Log.Count(oxLogType_ASSERT), 1u);
        }
    }
    m_Log.Clear();
    ggStars missing;
    EXPECT_FALSE(missing.ReadFile("Data/Gfx/Sky/NoStars.bin"));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "file to open file <Data/Gfx/Sky/NoStars.bin>"));
}

TEST_F(Stars, AVersionOneFileHasNoBlinkListAndBlinkingDrawsNothing)
{
    ggStars stars;
    stars.Init("Data/Gfx/Sky/NoStars.bin");
    ASSERT_TRUE(ReadBytes(stars, Field(OneStar(0.5f, 1.0f), kQuad, kQuad, 1)));
    EXPECT_EQ(6u, stars.GetStarIndexCount());
    EXPECT_EQ(0u, stars.GetBlinkIndexCount());
    ClearDraws();
    stars.Draw(true);
    EXPECT_EQ(0u, Drawn("Sky.Stars"));
    stars.SetBrightnessFactor(1.0f);
    stars.Draw(false);
    EXPECT_EQ(1u, Drawn("Sky.Stars"));
}

// Ten seconds of the sky's updates: the blink clock reads 10 and normal mode uploads 15.
TEST_F(Stars, TheBlinkOffsetIsTheClockTimesOneAndAHalf)
{
    ggSkyManager sky;
    sky.Init();
    for (int i = 0; i < 40; ++i)
        sky.Update(0.25f);
    EXPECT_FLOAT_EQ(15.0f, sky.GetStars().GetBlinkOffset());
    sky.GetStars().SetBrightnessFactor(1.0f);
    sky.GetStars().Draw(false);
    f32 offset = -1.0f;
    sky.GetStars().GetShader()->GetEffect()->GetFX()->GetVariableByName("BlinkOffset")->GetRawValue(&offset, 0, 4);
    EXPECT_FLOAT_EQ(15.0f, offset);
    sky.GetStars().Draw(true);
    sky.GetStars().GetShader()->GetEffect()->GetFX()->GetVariableByName("BlinkOffset")->GetRawValue(&offset, 0, 4);
    EXPECT_FLOAT_EQ(266.94f, offset);
}

// The sky draws the stars below a brightness factor of 2 and the moon above a blending of 0;
// the space view draws only the blinking stars.
TEST_F(Stars, TheSkyDrawsStarsBelowBrightnessTwoAndTheMoonAboveBlendingZero)
{
    ggSkyManager sky;
    sky.Init();
    mgRenderContext context;
    context.m_uPassNumber = 1;
    const struct
    {
        f32 m_fBrightness, m_fBlending;
        bool m_bSpace;
        u32 m_uStars, m_uMoon;
    } rows[] = {
        {2.0f, 0.0f, false, 0, 0}, {1.99f, 0.0f, false, 1, 0}, {2.5f, 0.01f, false, 0, 1},
        {1.0f, 0.3f, false, 1, 1}, {2.0f, 0.3f, true, 1, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_fBrightness);
        sky.GetStars().SetBrightnessFactor(row.m_fBrightness);
        sky.GetMoon().SetBlending(row.m_fBlending);
        sky.SetSpaceView(row.m_bSpace);
        ClearDraws();
        sky.Render(context);
        EXPECT_EQ(row.m_uStars, Drawn("Sky.Stars"));
        EXPECT_EQ(row.m_uMoon, Drawn("Sky.Moon"));
    }
    // The moon draws in the main pass only.
    sky.SetSpaceView(false);
    context.m_uPassNumber = 8;
    ClearDraws();
    sky.Render(context);
    EXPECT_EQ(0u, Drawn("Sky.Moon"));
}

TEST(Moon, TheQuadFacesTheCameraFromAnyEyeWithItsUpFromTheAheadPoint)
{
    ggMoon moon;
    const P3f direction = P3f(0.3f, 0.4f, 0.866f) * (1.0f / P3f(0.3f, 0.4f, 0.866f).Length());
    const P3f ahead = P3f(0.25f, 0.45f, 0.858f) * (1.0f / P3f(0.25f, 0.45f, 0.858f).Length());
    moon.SetDirections(direction, ahead);
    for (const P3f& eye : {P3f(0, 0, 0), P3f(1000, -500, 30), P3f(-7, 3, 9000)})
    {
        const mmMatrix44 m = moon.Placement(eye);
        const P3f p = eye + direction * 30000.0f;
        const P3f q = eye + ahead * 30000.0f;
        P3f toEye = eye - p, up = p - q;
        toEye.Normalize();
        up.Normalize();
        const P3f zRow(m.m[8] / 5000.0f, m.m[9] / 5000.0f, m.m[10] / 5000.0f);
        const P3f yRow(m.m[4] / 5000.0f, m.m[5] / 5000.0f, m.m[6] / 5000.0f);
        EXPECT_NEAR(1.0f, zRow.x * toEye.x + zRow.y * toEye.y + zRow.z * toEye.z, 1e-4f);
        EXPECT_NEAR(1.0f, yRow.x * up.x + yRow.y * up.y + yRow.z * up.z, 1e-3f);
        EXPECT_NEAR(p.x, m.m[12], 1e-2f);
        EXPECT_NEAR(p.z, m.m[14], 1e-2f);
    }
}

// ---- drawn on the GL back end ----------------------------------------------------------

class MoonAndStarsOnGl : public mgGlPixelTestOn<SkyTest>
{
protected:
    MoonAndStarsOnGl() : mgGlPixelTestOn<SkyTest>(u"SkyPixelTest") {}
    std::vector<std::vector<std::string>> DrawInto(u32 w, u32 h, const std::function<void()>& draw)
    {
        auto target = MakeTarget(w, h, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 0));
        target->BeginScene(nullptr, true, true, false);
        FlatCamera();
        draw();
        target->EndScene();
        return Read(*target);
    }
    static u32 Red(const std::string& text) { return (u32)std::stoul(text.substr(0, text.find(','))); }
};

// A star over the middle half of an 8 x 8 target: lit inside, black outside; at a brightness
// factor of 2 the field is faded out entirely.
TEST_F(MoonAndStarsOnGl, AStarLightsItsSquareAndFadesOutAtBrightnessTwo)
{
    ggStars stars;
    stars.Init("Data/Gfx/Sky/NoStars.bin");
    ASSERT_TRUE(ReadBytes(stars, Field(OneStar(0.5f, 1.0f), kQuad, kQuad, 2)));
    for (f32 brightness : {1.0f, 2.0f})
    {
        SCOPED_TRACE(brightness);
        stars.SetBrightnessFactor(brightness);
        const auto pixels = DrawInto(8, 8, [&] { stars.Draw(false); });
        ASSERT_EQ(8u, pixels.size());
        EXPECT_EQ("0,0,0,0", pixels[0][0]);
        EXPECT_EQ("0,0,0,0", pixels[7][7]);
        if (brightness < 2.0f)
        {
            EXPECT_GT(Red(pixels[3][3]), 120u) << pixels[3][3];
        }
        else
        {
            EXPECT_EQ(0u, Red(pixels[3][3])) << pixels[3][3];
        }
    }
}

// The moon's disc over the middle of the target, half as strong at half the blending; the
// corners keep the sky.
TEST_F(MoonAndStarsOnGl, TheMoonBlendsItsDiscOverTheSky)
{
    ggMoon moon;
    moon.Init();
    moon.SetDirections(P3f(0.0f, 0.0f, 1.0f), P3f(0.0f, -1.0f, 1.0f));
    moon.SetDistance(0.5f);
    moon.SetSize(1.5f);
    mgRenderContext context;
    context.m_uPassNumber = 1;
    u32 full = 0;
    for (f32 blending : {1.0f, 0.5f})
    {
        SCOPED_TRACE(blending);
        moon.SetBlending(blending);
        const auto pixels = DrawInto(8, 8, [&] { moon.Draw(context); });
        ASSERT_EQ(8u, pixels.size());
        EXPECT_EQ("0,0,0,0", pixels[0][0]);
        EXPECT_EQ("0,0,0,0", pixels[7][0]);
        const u32 centre = Red(pixels[4][4]);
        if (blending == 1.0f)
        {
            full = centre;
            EXPECT_GT(full, 150u) << pixels[4][4];
        }
        else
        {
            EXPECT_NEAR((f32)full / 2.0f, (f32)centre, 3.0f) << pixels[4][4];
        }
    }
}
} // namespace
