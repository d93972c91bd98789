/*
 * Pins the number handling of mgColor and the texture helpers of mgUtils with tables of inputs and
 * exact results. The colour tests cover packing, conversion from floats, blending and parsing from
 * text, where rounding and clamping decide the last bit. The format test covers the estimated
 * memory of a texture, including single-precision rounding and the upper limit, and the names of
 * formats, with a recording log to tell accepted input from reported input.
 */
#include <gtest/gtest.h>

#include "TestSupport/tfRecordingLog.h"
#include "mgUtils.h"
#include "mpColor.h"
#include "tfD3D11.h"

TEST(ColourTest, ConstructionAndConversions)
{
    EXPECT_EQ(0xFFFF0000u, mgColor(255, 0, 0).GetARGB());
    // The constructor takes red, green, blue, alpha, while the packed value has alpha in the top
    // byte. Without a fourth argument alpha is 255.
    EXPECT_EQ(0x80112233u, mgColor(0x11, 0x22, 0x33, 0x80).GetARGB());
    struct Case
    {
        f32 r, g, b;
        u8 er, eg, eb;
    };
    // Values outside 0 to 1 are clamped. Neither plain truncation nor rounding to nearest fits all
    // rows: 0.25 is 63.75 and gives 63, while 0.999 is 254.745 and gives 255.
    const Case cases[] = {
        {1.2f, -0.5f, 0.5f, 255, 0, 127},
        {1.f, 0.f, 0.999f, 255, 0, 255},
        {0.25f, 0.75f, 0.f, 63, 191, 0},
    };
    for (const Case& c : cases)
    {
        mgColor colour;
        colour.FromVector3(c.r, c.g, c.b);
        EXPECT_EQ(c.er, colour.r);
        EXPECT_EQ(c.eg, colour.g);
        EXPECT_EQ(c.eb, colour.b);
        EXPECT_EQ(255, colour.a);
    }
    mgColor four;
    four.FromVector4(0.f, 0.f, 0.f, 0.5f);
    EXPECT_EQ(127, four.a);
    f32 v[4];
    mgColor(255, 0, 51, 0).ToVector4(v);
    EXPECT_FLOAT_EQ(1.f, v[0]);
    // 51 / 255 = 0.2, so the way back divides by 255.
    EXPECT_FLOAT_EQ(0.2f, v[2]);
    EXPECT_FLOAT_EQ(0.f, v[3]);
}

TEST(ColourTest, LerpChannelRoundsAboveOneHalfAndClampsT)
{
    struct Case
    {
        u8 a, b;
        f32 t;
        u8 expected;
    };
    const Case cases[] = {
        {0, 255, 0.5f, 127},   // 127.5: a half is not above one half
        {0, 255, 0.502f, 128}, // 128.01
        {255, 0, 0.25f, 191},  // 191.25
        {10, 20, 2.f, 20},     // t above 1: the far end, not a wrapped byte
        {10, 20, -3.f, 10},    // t below 0: the near end
        {200, 250, 1.f, 250},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, mgColor::LerpChannel(c.a, c.b, c.t)) << (int)c.a << "->" << (int)c.b << " at " << c.t;
    // 255 * 0.502 = 128.01 gives 128, or 0x80, in all four channels: alpha is blended like the
    // colours.
    const mgColor mid = mgColor::Lerp(mgColor(0, 0, 0, 0), mgColor(255, 255, 255, 255), 0.502f);
    EXPECT_EQ(0x80808080u, mid.GetARGB());
}

TEST(ColourTest, ParseReadsThreeOrFourNumbers)
{
    struct Case
    {
        const char* text;
        bool ok;
        u32 argb;
    };
    // Commas and semicolons both separate, and blanks around numbers are skipped. A fourth number
    // is alpha, 40 being 0x28; with three numbers alpha becomes 255.
    const Case cases[] = {
        {"10,20,30", true, 0xFF0A141E},
        {" 10 , 20 , 30 , 40", true, 0x280A141E},
        {"1;2;3", true, 0xFF010203},
        {"", false, 0},
        {"10,20", false, 0},
        {"10,20,30,", false, 0}, // the alpha announced by the comma is missing
        {"red", false, 0},
    };
    for (const Case& c : cases)
    {
        // Starts from a colour that no row yields, so that a failed parse which had already stored
        // its first numbers would be noticed.
        mgColor colour(1, 1, 1, 1);
        u32 position = 0;
        EXPECT_EQ(c.ok, colour.Parse(c.text, position)) << '"' << c.text << '"';
        if (c.ok)
            EXPECT_EQ(c.argb, colour.GetARGB()) << '"' << c.text << '"';
        else
            EXPECT_EQ(0x01010101u, colour.GetARGB()) << "a failed parse changes nothing";
    }
}

TEST(FormatUtilsTest, TextureMemoryAndFormatNames)
{
    tfRecordingLog log;
    struct Case
    {
        u32 w, h, mips;
        DXGI_FORMAT format;
        u32 bytes;
    };
    // With more than one level the size is multiplied by 4/3 for the mip chain, whatever the
    // number of levels: 256 * 256 * 4 = 262144 becomes 349525. BC1 and BC3 get a small addition on
    // top that BC4 does not.
    const Case cases[] = {
        {256, 256, 9, DXGI_FORMAT_R8G8B8A8_UNORM, 349525},
        {256, 256, 1, DXGI_FORMAT_BC1_UNORM, 32782},
        {256, 256, 1, DXGI_FORMAT_BC3_UNORM, 65536 + 27},
        {256, 256, 1, DXGI_FORMAT_BC4_UNORM, 32768},                    // other block formats: bits per pixel only
        {65536, 65536, 1, DXGI_FORMAT_R32G32B32A32_FLOAT, 0xFFFFFFFFu}, // 64 GiB: clamped, not wrapped
        // Sides that are no powers of two: the product with 4/3 rounds in single precision
        // (in double precision these give 47999997, 79999995, 89522175 and 95999983).
        {3000, 3000, 12, DXGI_FORMAT_R8G8B8A8_UNORM, 47999996},
        {5000, 3000, 2, DXGI_FORMAT_R8G8B8A8_UNORM, 79999992},
        {4097, 4097, 13, DXGI_FORMAT_R8G8B8A8_UNORM, 89522168}, // 16785409 texels round to 16785408 first
        {3001, 2999, 12, DXGI_FORMAT_R16G16B16A16_FLOAT, 95999984},
        {1023, 767, 10, DXGI_FORMAT_R8G8B8A8_UNORM, 4184751},
        {2047, 1023, 11, DXGI_FORMAT_R8_UNORM, 2792107},
        {3000, 3000, 1, DXGI_FORMAT_R8G8B8A8_UNORM, 36000000}, // one level: no 4/3
        {100, 60, 7, DXGI_FORMAT_BC1_UNORM, 4013},
        {1000, 1000, 10, DXGI_FORMAT_BC3_UNORM, 1333360},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, mgUtils::ComputeTextureMemorySize(c.w, c.h, c.mips, c.format)) << c.format;
    // None of the sizes above may assert, not even the clamped one. A mip count of 0 is the input
    // that is reported.
    EXPECT_EQ(0u, log.Count(oxLogType_ASSERT));
    mgUtils::ComputeTextureMemorySize(4, 4, 0, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_TRUE(log.Find(oxLogType_ASSERT, "Mipmap count == 0"));

    // Names exist for 1 to 99. The values 0 and 100 lie just outside both ends of that range and
    // must not index past it.
    EXPECT_STREQ("Unknown format", mgUtils::GetFormatName((DXGI_FORMAT)0));
    EXPECT_STREQ("Unknown format", mgUtils::GetFormatName((DXGI_FORMAT)100));
    EXPECT_STREQ("DXGI_FORMAT_R32G32B32A32_TYPELESS", mgUtils::GetFormatName((DXGI_FORMAT)1));
    EXPECT_STREQ("DXGI_FORMAT_R8G8B8A8_UNORM", mgUtils::GetFormatName((DXGI_FORMAT)28));
    EXPECT_STREQ("DXGI_FORMAT_BC7_UNORM_SRGB", mgUtils::GetFormatName((DXGI_FORMAT)99));
}
