/*
 * Checks the image helpers of mgTextureUtils: choosing a file type, loading and saving, resizing,
 * format conversion, channel shuffles, mirroring and capturing the back buffer. Most tests fill a
 * surface with a pattern whose texels encode their own position, run one helper and read single
 * texels back as 32-bit words, so a shifted, swapped or mirrored result shows in the numbers.
 * Failures are read from the fixture's log, and files go to a temporary folder that lasts for one
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgEngineTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "mgTextureUtils.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "tfD3D11Control.h"
#include "tfDirectXTex.h"
#include "tfWin32Control.h"

using WrapperDx11::Surface;
using WrapperDx11::SurfacePtr;

namespace
{
class TextureUtilsTest : public mgEngineTest
{
protected:
    TextureUtilsTest() : mgEngineTest(u"TextureUtilsTestClass") {}
    void SetUp() override
    {
        mgEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        // The process id keeps test processes that run side by side out of each other's folder.
        m_Dir = std::filesystem::temp_directory_path() / ("texutils_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Dir);
        mgEngineTest::TearDown();
    }
    // A format-28 surface whose texel (x, y) is (x, y, x + y, 255).
    static SurfacePtr Pattern(u32 w, u32 h)
    {
        // Read as a word, texel (3, 1) is 0xFF040103: alpha 255, blue 4, green 1, red 3. Values
        // are cut to a byte, so on surfaces wider than 256 the pattern repeats, and x = 256 holds
        // red 0 again.
        SurfacePtr s = Surface::s_Create(w, h, DXGI_FORMAT_R8G8B8A8_UNORM);
        D3D11_MAPPED_SUBRESOURCE m;
        EXPECT_TRUE(s->Map(m));
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x)
            {
                u8* t = (u8*)m.pData + y * m.RowPitch + x * 4;
                t[0] = (u8)x, t[1] = (u8)y, t[2] = (u8)(x + y), t[3] = 255;
            }
        s->Unmap();
        return s;
    }
    // Returns the four bytes with the first one lowest, so red is the low byte of an R8G8B8A8
    // surface. It reads four bytes per texel and must not be used on 8-bit or block formats.
    static u32 Texel(const SurfacePtr& s, u32 x, u32 y)
    {
        D3D11_MAPPED_SUBRESOURCE m;
        EXPECT_TRUE(s->Map(m));
        u32 v;
        std::memcpy(&v, (u8*)m.pData + y * m.RowPitch + x * 4, 4);
        s->Unmap();
        return v;
    }
    std::filesystem::path m_Dir;
};
} // namespace

TEST_F(TextureUtilsTest, FileTypesByExtension)
{
    struct Case
    {
        const char* name;
        u32 type;
        size_t asserts;
    };
    // Case is ignored and only the text after the last dot counts. The .jpeg spelling is not in
    // the table: it gives the unknown type and one assert.
    const Case cases[] = {{"picture.JPG", mgImageFile_JPEG, 0}, {"a.b.Tga", mgImageFile_TGA, 0},
                          {"x.dds", mgImageFile_DDS, 0},        {"x.png", mgImageFile_PNG, 0},
                          {"x.bmp", mgImageFile_BMP, 0},        {"picture.jpeg", mgImageFile_UNKNOWN, 1}};
    for (const Case& c : cases)
    {
        m_Log.Clear();
        EXPECT_EQ(c.type, mgTextureUtils::GetImageFileType(c.name)) << c.name;
        EXPECT_EQ(c.asserts, m_Log.CountAsserts()) << c.name;
    }
    // The log was cleared at the start of each round, so it still holds the assert of the last
    // case.
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "unknown file format extension <picture.jpeg>", "Iff != IMG_FORCE_DWORD"));
}

TEST_F(TextureUtilsTest, UnknownExtensionDecodesThroughTheSystemCodecs)
{
    const std::string path = (m_Dir / "picture.jpeg").string();
    // Real JPEG data under an extension that is not recognised, so nothing but the content can
    // lead to the right decoder.
    std::filesystem::copy_file(std::string(TF_TEST_DATA_DIR "/halves.jpg"), path);
    // The counters outlive a single test, so they are reset before the load that is to be counted.
    tfDirectXTexResetCounters();
    SurfacePtr s = mgTextureUtils::LoadFromFile(path.c_str());
    ASSERT_TRUE(s);
    ASSERT_NE(nullptr, s->GetResource());
    EXPECT_EQ(16u, s->GetWidth());
    EXPECT_EQ(1u, tfDirectXTexGetCounter("jpeg"));
    // The unknown extension is reported once, but the load goes on.
    EXPECT_EQ(1u, m_Log.CountAsserts());
    EXPECT_EQ(WrapperDx11::TextureUsage_STAGING_READWRITE, s->GetUsage());
}

TEST_F(TextureUtilsTest, BadImagesAreReportedAsErrors)
{
    const std::string path = (m_Dir / "bad.png").string();
    FILE* f = std::fopen(path.c_str(), "wb");
    // Starts with the genuine PNG signature, so the file is recognised as PNG and fails later,
    // while it is decoded.
    std::fputs("\x89PNG\r\n\x1a\nnot really", f);
    std::fclose(f);
    SurfacePtr s = mgTextureUtils::LoadFromFile(path.c_str());
    // A failed load returns a surface without a resource, not null. Callers have to test
    // GetResource() too.
    ASSERT_TRUE(s);
    EXPECT_EQ(nullptr, s->GetResource());
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "mgTextureUtils::LoadFromFileStream : failed to load texture"));
    oxStreamBin stream;
    stream.CopyFromBuffer("junk", 4);
    DirectX::TexMetadata md;
    EXPECT_FALSE(mgTextureUtils::GetImageInfo(stream, md));
    // The failure must be logged as a plain error and not as a build error.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "mgTextureUtils::GetImageInfo : failed to get image info"));
}

TEST_F(TextureUtilsTest, PowerOfTwoSides)
{
    // The smallest result is 4. One texel above a power of two still goes down, so 5 gives 4 and
    // 257 gives 256; two above goes up, so 6 gives 8 and 258 gives 512.
    const std::pair<u32, u32> cases[] = {{1, 4},     {2, 4},     {5, 4},     {6, 8},
                                         {256, 256}, {257, 256}, {258, 512}, {300, 512}};
    for (auto [side, expected] : cases)
        EXPECT_EQ(expected, mgTextureUtils::PowerOfTwoSide(side)) << side;
    SurfacePtr one = mgTextureUtils::ResizeToPowerOfTwo(Pattern(1, 1));
    EXPECT_EQ(4u, one->GetWidth());
    EXPECT_EQ(4u, one->GetHeight());
}

TEST_F(TextureUtilsTest, ConversionSizes)
{
    struct Case
    {
        DXGI_FORMAT format;
        u32 width, height;
    };
    SurfacePtr src = Pattern(300, 200);
    // For BC1 and BC3 the sides are first brought to powers of two, 300 to 512 and 200 to 256. BC7
    // and the uncompressed format keep the size of the source.
    for (const Case& c : {Case{DXGI_FORMAT_BC3_UNORM, 512, 256}, Case{DXGI_FORMAT_BC1_UNORM, 512, 256},
                          Case{DXGI_FORMAT_BC7_UNORM, 300, 200}, Case{DXGI_FORMAT_B8G8R8A8_UNORM, 300, 200}})
    {
        SurfacePtr out = mgTextureUtils::ConvertFormat(src, c.format);
        ASSERT_TRUE(out);
        EXPECT_EQ(c.format, out->GetFormat());
        EXPECT_EQ(c.width, out->GetWidth()) << c.format;
        EXPECT_EQ(c.height, out->GetHeight()) << c.format;
    }
    // When the format already matches, the source itself comes back and not a copy, so writing to
    // the result would change the source.
    EXPECT_EQ(src, mgTextureUtils::ConvertFormat(src, DXGI_FORMAT_R8G8B8A8_UNORM));
    // Red and blue trade places in the BGRA copy.
    SurfacePtr bgra = mgTextureUtils::ConvertFormat(src, DXGI_FORMAT_B8G8R8A8_UNORM);
    // Texel (7, 3) is 0xFF0A0307 in the source and 0xFF07030A in the copy. The mask keeps alpha
    // and green in place, and the two shifts put red and blue back.
    EXPECT_EQ(Texel(src, 7, 3), (Texel(bgra, 7, 3) & 0xFF00FF00u) | ((Texel(bgra, 7, 3) >> 16) & 0xFF) |
                                    ((Texel(bgra, 7, 3) & 0xFF) << 16));
}

TEST_F(TextureUtilsTest, HalvingASmallBlockSurfaceGivesTheSourceItself)
{
    // 4 x 4 is a single block, which cannot be made smaller, so the same surface is returned. A
    // factor of 1 does the same. Uncompressed surfaces have no such limit: 8 x 6 becomes 4 x 3.
    SurfacePtr bc = Surface::s_Create(4, 4, DXGI_FORMAT_BC1_UNORM);
    EXPECT_EQ(bc, mgTextureUtils::ResizeByFactor(bc, 0.5f));
    EXPECT_EQ(bc, mgTextureUtils::ResizeByFactor(bc, 1.0f));
    SurfacePtr half = mgTextureUtils::ResizeByFactor(Pattern(8, 6), 0.5f);
    EXPECT_EQ(4u, half->GetWidth());
    EXPECT_EQ(3u, half->GetHeight());
}

TEST_F(TextureUtilsTest, WrapBorderShowsTheOppositeEdge)
{
    SurfacePtr src = Pattern(64, 64);
    // A border of 2 on each side leaves 60 x 60 for the image, made here with the same resize.
    // Framed texel (x, y) is shrunk texel (x - 2, y - 2), wrapped at 60: (0, 0) shows (58, 58),
    // and (3, 63) shows (1, 1), because 61 wraps to 1.
    SurfacePtr shrunk = mgTextureUtils::Resize(src, 60, 60, true);
    SurfacePtr framed = mgTextureUtils::AddWrapBorder(src, 2);
    ASSERT_EQ(64u, framed->GetWidth());
    EXPECT_EQ(Texel(shrunk, 58, 58), Texel(framed, 0, 0));
    EXPECT_EQ(Texel(shrunk, 0, 0), Texel(framed, 2, 2));
    EXPECT_EQ(Texel(shrunk, 1, 1), Texel(framed, 3, 63)); // row 63 wraps to row 1
}

TEST_F(TextureUtilsTest, WritingABlockImageKeepsThePartialBlockRow)
{
    // 8x6 BC1: two rows of blocks, the second only half inside the image.
    SurfacePtr s = Surface::s_Create(8, 6, DXGI_FORMAT_BC1_UNORM);
    // A BC1 block takes 8 bytes, so a row of two blocks is 16 bytes, followed by 16 bytes of
    // padding. Six texel rows need two block rows; dividing 6 by 4 without rounding up would lose
    // the second.
    std::vector<u8> bytes(64, 0);
    for (size_t i = 0; i < 16; ++i)
        bytes[i] = (u8)(i + 1), bytes[32 + i] = (u8)(100 + i); // rows padded to 32 bytes
    DirectX::Image img{8, 6, DXGI_FORMAT_BC1_UNORM, 32, 64, bytes.data()};
    mgTextureUtils::WriteImage(*s, img);
    D3D11_MAPPED_SUBRESOURCE m;
    ASSERT_TRUE(s->Map(m));
    // The surface has its own RowPitch, so the rows are compared one by one and without the
    // padding.
    EXPECT_EQ(0, std::memcmp(bytes.data(), m.pData, 16));
    EXPECT_EQ(0, std::memcmp(bytes.data() + 32, (u8*)m.pData + m.RowPitch, 16));
    s->Unmap();
}

TEST_F(TextureUtilsTest, ChannelShuffles)
{
    SurfacePtr src = Pattern(4, 4);
    // The source texel is 0xFF040103. Copying red (3) to alpha leaves the rest as it was, moving
    // blue (4) to alpha clears blue, and the grey one repeats green (1) in all three colours with
    // alpha kept at 255.
    EXPECT_EQ(0x03040103u, Texel(mgTextureUtils::CopyRedToAlpha(src), 3, 1));
    EXPECT_EQ(0x04000103u, Texel(mgTextureUtils::MoveBlueToAlpha(src), 3, 1));
    EXPECT_EQ(0xFF010101u, Texel(mgTextureUtils::GreyFromGreen(src), 3, 1));
    SurfacePtr colour = mgTextureUtils::CreateColorSurface(mgColor(10, 20, 30, 40));
    // The colour's word is stored unchanged, without the swap to red first.
    EXPECT_EQ(mgColor(10, 20, 30, 40).GetARGB(), Texel(colour, 3, 3));
}

TEST_F(TextureUtilsTest, SavedImagesLoadBack)
{
    SurfacePtr src = Pattern(6, 4);
    for (const char* name : {"out.png", "out.tga", "out.bmp", "out.dds"})
    {
        const std::string path = (m_Dir / name).string();
        ASSERT_TRUE(mgTextureUtils::SaveAs(path.c_str(), mgTextureUtils::GetImageFileType(name), src)) << name;
        SurfacePtr back = mgTextureUtils::LoadFromFile(path.c_str());
        ASSERT_TRUE(back && back->GetResource()) << name;
        // Alpha is masked out, since not all of these formats are sure to keep it.
        EXPECT_EQ(Texel(src, 5, 3) & 0x00FFFFFFu, Texel(back, 5, 3) & 0x00FFFFFFu) << name;
    }
    const std::string jpg = (m_Dir / "shot.jpg").string();
    ASSERT_TRUE(mgTextureUtils::SaveJPEG(jpg.c_str(), src, 0));
    SurfacePtr back = mgTextureUtils::LoadFromFile(jpg.c_str());
    // JPEG is lossy, so the size is compared and not the texels.
    ASSERT_TRUE(back && back->GetResource());
    EXPECT_EQ(6u, back->GetWidth());
}

TEST_F(TextureUtilsTest, SurfaceWithoutResourceGivesEmptyOrFalse)
{
    SurfacePtr none = Surface::s_Create(0, 4, DXGI_FORMAT_R8G8B8A8_UNORM); // cannot be made
    ASSERT_TRUE(none);
    ASSERT_EQ(nullptr, none->GetResource());
    D3D11_MAPPED_SUBRESOURCE m;
    EXPECT_FALSE(none->Map(m));
    // m was not initialised, so this shows that a failed Map clears the pointer.
    EXPECT_EQ(nullptr, m.pData);
    EXPECT_FALSE(mgTextureUtils::SaveAs((m_Dir / "x.png").string().c_str(), mgImageFile_PNG, none));
    EXPECT_FALSE(mgTextureUtils::SaveJPEG((m_Dir / "x.jpg").string().c_str(), none, 0));
    // A save that fails must not leave an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(m_Dir / "x.png"));
    EXPECT_EQ(nullptr, mgTextureUtils::CopyRedToAlpha(none));
    // A null surface pointer is refused in the same way as a surface without a resource.
    EXPECT_FALSE(mgTextureUtils::SaveAs("x.png", mgImageFile_PNG, SurfacePtr()));
}

TEST_F(TextureUtilsTest, CombinedImageTakesAlphaFromAWeightedGrey)
{
    // Colour 4x2 of the pattern; alpha 2x4 of one colour: the result is 4x4.
    SurfacePtr colour = Pattern(4, 2);
    SurfacePtr alpha =
        mgTextureUtils::FillColor(Surface::s_Create(2, 4, DXGI_FORMAT_R8G8B8A8_UNORM), mgColor(0, 0, 0, 0));
    {
        // Bytes 0, 1, 2 of format 28 are 200, 100, 50: floats f0 = 50, f1 = 100, f2 = 200 (/ 255).
        D3D11_MAPPED_SUBRESOURCE m;
        ASSERT_TRUE(alpha->Map(m));
        for (u32 y = 0; y < 4; ++y)
            for (u32 x = 0; x < 2; ++x)
            {
                u8* t = (u8*)m.pData + y * m.RowPitch + x * 4;
                t[0] = 200, t[1] = 100, t[2] = 50, t[3] = 7;
            }
        alpha->Unmap();
    }
    SurfacePtr out = mgTextureUtils::CombineColourAlpha(colour, alpha);
    ASSERT_TRUE(out && out->GetResource());
    EXPECT_EQ(4u, out->GetWidth());
    EXPECT_EQ(4u, out->GetHeight());
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, out->GetFormat());
    // With these bytes it is (0.5 * 50 + 0.3 * 100 + 0.2 * 200) / 255 = 95 / 255, and times
    // 255.99, cut to a whole number, that gives 95. The alpha image's own alpha of 7 plays no
    // part.
    const f32 grey = 0.5f * (50.f / 255.f) + 0.3f * (100.f / 255.f) + 0.2f * (200.f / 255.f);
    const u32 a = (u32)(grey * 255.99f);
    // The result takes the larger side on each axis, so the 4 x 2 colour image is stretched to 4 x
    // 4. The expected colours come from the same resize, which keeps filter results out of the
    // test as fixed numbers.
    SurfacePtr stretched = mgTextureUtils::Resize(colour, 4, 4, true);
    for (u32 y = 0; y < 4; ++y)
        EXPECT_EQ((Texel(stretched, 3, y) & 0x00FFFFFFu) | (a << 24), Texel(out, 3, y)) << y;
    EXPECT_EQ(nullptr, mgTextureUtils::CombineColourAlpha(colour, SurfacePtr()));
}

TEST_F(TextureUtilsTest, EightBitSurfacesMirrorInPlace)
{
    // A 3x2 surface of bytes 1 2 3 / 4 5 6, mirrored each way.
    struct Case
    {
        DXGI_FORMAT m_eFormat;
        bool m_bHorizontal;
        u8 m_aExpected[6];
    };
    // Horizontal reverses the bytes within each row; otherwise the two rows change places.
    const Case cases[] = {{DXGI_FORMAT_R8_UNORM, true, {3, 2, 1, 6, 5, 4}},
                          {DXGI_FORMAT_A8_UNORM, false, {4, 5, 6, 1, 2, 3}}};
    for (const Case& c : cases)
    {
        SurfacePtr s = Surface::s_Create(3, 2, c.m_eFormat);
        ASSERT_TRUE(s && s->GetResource());
        D3D11_MAPPED_SUBRESOURCE m;
        ASSERT_TRUE(s->Map(m));
        for (u32 i = 0; i < 6; ++i)
            ((u8*)m.pData)[(i / 3) * m.RowPitch + i % 3] = (u8)(i + 1);
        s->Unmap();
        EXPECT_TRUE(mgTextureUtils::MirrorSurface8Bit(s, c.m_bHorizontal));
        ASSERT_TRUE(s->Map(m));
        for (u32 i = 0; i < 6; ++i)
            EXPECT_EQ(c.m_aExpected[i], ((u8*)m.pData)[(i / 3) * m.RowPitch + i % 3]) << c.m_bHorizontal << i;
        s->Unmap();
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());

    // A 32-bit surface is reported and mirrored by whole texels.
    SurfacePtr wide = Pattern(4, 2);
    const u32 first = Texel(wide, 0, 1);
    // The wrong format raises an assert, yet the call goes on and returns true. Texel (0, 1)
    // arrives at (3, 1) with its four bytes in their old order.
    EXPECT_TRUE(mgTextureUtils::MirrorSurface8Bit(wide, true));
    EXPECT_EQ(first, Texel(wide, 3, 1));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "Invalid format : should be an 8 bits per pixel format.",
                          "_pSurface->GetFormat() == DXGI_FORMAT_R8_UNORM || _pSurface->GetFormat() == "
                          "DXGI_FORMAT_A8_UNORM"));
}

TEST_F(TextureUtilsTest, EightBitTextureMirrorsItsTopLevel)
{
    WrapperDx11::TexturePtr t = WrapperDx11::Texture::s_Create();
    // Three levels, 4, 2 and 1 wide; the test fills and checks just the top one.
    ASSERT_TRUE(t->Create(4, 4, DXGI_FORMAT_R8_UNORM, 3, WrapperDx11::TextureUsage_DEFAULT));
    SurfacePtr level = Surface::s_Create(4, 4, DXGI_FORMAT_R8_UNORM);
    D3D11_MAPPED_SUBRESOURCE m;
    ASSERT_TRUE(level->Map(m));
    for (u32 y = 0; y < 4; ++y)
        for (u32 x = 0; x < 4; ++x)
            ((u8*)m.pData)[y * m.RowPitch + x] = (u8)(y * 4 + x);
    // Direct3D 11 does not allow a copy from a resource that is still mapped, so Unmap has to come
    // before CopyToTexture.
    level->Unmap();
    level->CopyToTexture(*t, 0);
    EXPECT_TRUE(mgTextureUtils::MirrorTexture8Bit(*t, false));
    SurfacePtr back = t->ExtractMipLevel(0);
    ASSERT_TRUE(back->Map(m));
    EXPECT_EQ(12, ((u8*)m.pData)[0]);                 // (0, 0) shows old row 3
    EXPECT_EQ(2, ((u8*)m.pData)[3 * m.RowPitch + 2]); // (2, 3) shows old row 0
    back->Unmap();

    WrapperDx11::TexturePtr colour = WrapperDx11::Texture::s_Create();
    ASSERT_TRUE(colour->Create(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, 1, WrapperDx11::TextureUsage_DEFAULT));
    // Unlike the surface version, the texture version refuses a format that is not 8-bit: it
    // returns false and raises no assert.
    EXPECT_FALSE(mgTextureUtils::MirrorTexture8Bit(*colour, true));
    EXPECT_EQ(0u, m_Log.CountAsserts());
}

TEST_F(TextureUtilsTest, BackBufferCaptureHoldsTheLastFrame)
{
    const f32 colour[4] = {1.f, 0.f, 0.5f, 1.f};
    m_pEngine->GetDeviceContext()->Clear(colour, 1.f, 0);
    m_pEngine->ResolveBackBuffer();
    // The engine's own resolve just above would be counted too, so the call log is emptied before
    // the capture.
    tfD3D11ClearCallLog();
    SurfacePtr shot = mgTextureUtils::CaptureBackBuffer();
    ASSERT_TRUE(shot && shot->GetResource());
    EXPECT_EQ(64u, shot->GetWidth());
    EXPECT_EQ(32u, shot->GetHeight());
    EXPECT_EQ(DXGI_FORMAT_R8G8B8A8_UNORM, shot->GetFormat());
    // The engine multisamples: resolved into a plain texture first.
    EXPECT_GE(m_pEngine->GetMultisampleCount(), 2u);
    EXPECT_EQ(1u, tfD3D11CountCalls("ResolveSubresource"));
    // The last texel of the 64 x 32 frame, so a capture that is cut short would show. Blue 0.5 *
    // 255 is 127.5, which may be rounded either way, hence the tolerance of 1.
    const u32 texel = Texel(shot, 63, 31);
    EXPECT_EQ(0xFFu, texel & 0xFF);
    EXPECT_EQ(0x00u, (texel >> 8) & 0xFF);
    EXPECT_NEAR(128, (int)((texel >> 16) & 0xFF), 1);
}
