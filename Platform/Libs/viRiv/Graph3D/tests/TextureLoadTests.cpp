/*
 * Drives textures and surfaces from image bytes to GPU resources and back, checking sizes,
 * formats, mip levels and what gets logged. The fixture loads data files through a memory stream
 * and reads single levels back through a staging surface, so tests can compare texels byte by
 * byte. Decoder counters and the recording log are shared by the steps of a test, so loops that
 * compare exact counts clear them first. Files written by a test go to a scratch folder that is
 * removed after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "DeviceContext.h"
#include "Surface.h"
#include "Texture.h"
#include "mgEngineDx.h"
#include "mgEngineTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"
#include "oxFileUtils.h"
#include "oxFileWatcher.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "tfD3D11Control.h"
#include "tfDirectXTex.h"
#include "tfWin32Control.h"

using WrapperDx11::Surface;
using WrapperDx11::Texture;
using WrapperDx11::TexturePtr;

namespace
{
std::vector<uint8_t> ReadData(const std::string& name)
{
    return tfReadBytes<std::vector<uint8_t>>(std::string(TF_TEST_DATA_DIR "/") + name);
}

class TextureLoadTest : public mgEngineTest
{
protected:
    TextureLoadTest() : mgEngineTest(u"TextureLoadTestClass") {}
    void SetUp() override
    {
        // The counters are reached through free functions rather than the fixture, so counts from
        // an earlier test would otherwise carry over.
        tfDirectXTexResetCounters();
        mgEngineTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        // The process id keeps test processes running side by side out of each other's folder.
        // Tests within one process reuse the name, which is why TearDown deletes the folder.
        m_Dir = std::filesystem::temp_directory_path() / ("tex_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_Dir);
        mgEngineTest::TearDown();
    }
    // The result of CreateFromStream is not passed on, so a caller that depends on success has to
    // check GetResource(). A level count of 0 leaves the chain to the loader.
    TexturePtr Load(const std::string& name, u32 levels)
    {
        const std::vector<uint8_t> bytes = ReadData(name);
        oxStreamBin stream;
        stream.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        TexturePtr t = Texture::s_Create();
        t->CreateFromStream(stream, levels);
        return t;
    }
    // Every level's bytes through a capture.
    static std::vector<uint8_t> LevelBytes(Texture& t, u32 level)
    {
        WrapperDx11::SurfacePtr s = t.ExtractMipLevel(level);
        D3D11_MAPPED_SUBRESOURCE m;
        EXPECT_TRUE(s->Map(m));
        UINT row, rows;
        // For block formats a row is a row of blocks: an 8x8 BC1 level has 2 rows of 16 bytes, not
        // 8 rows.
        tfDxgiComputePitch(s->GetFormat(), s->GetWidth(), s->GetHeight(), row, rows);
        std::vector<uint8_t> out;
        // The mapped RowPitch may be larger than the texel bytes of a row. Copying only the row
        // bytes leaves the padding out, so that two results can be compared directly.
        for (UINT y = 0; y < rows; ++y)
            out.insert(out.end(), (uint8_t*)m.pData + y * m.RowPitch, (uint8_t*)m.pData + y * m.RowPitch + row);
        s->Unmap();
        return out;
    }
    std::filesystem::path m_Dir;
};
} // namespace

TEST_F(TextureLoadTest, LoadingPicksTheDecoderAndTheChain)
{
    struct Case
    {
        const char* file;
        u32 levels;
        // An 8 texel wide image halves through 8, 4, 2, 1 and has 4 levels. A 3 texel wide one
        // goes from 3 to 1, since halving rounds down, and has 2.
        u32 mips, width;
        // DXGI has no 24 bit RGB format, so the 24 bit TGA is expected with four channels.
        DXGI_FORMAT format;
        // The zeros matter as much as the ones: they show that the other two decoders did not
        // count a load.
        u64 dds, png, tga;
        size_t asserts;
    };
    const Case cases[] = {
        {"bc3_single.dds", 0, 4, 8, DXGI_FORMAT_BC3_UNORM, 1, 0, 0, 0}, // a chain down to 1x1 is made
        {"bc1_chain.dds", 0, 4, 8, DXGI_FORMAT_BC1_UNORM, 1, 0, 0, 0},  // the file's chain is kept
        {"bc1_chain.dds", 2, 4, 8, DXGI_FORMAT_BC1_UNORM, 1, 0, 0, 1},  // another count: reported, kept
        {"texels.png", 0, 2, 3, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 1, 0, 0},
        {"plain24.tga", 0, 2, 3, DXGI_FORMAT_R8G8B8A8_UNORM, 0, 0, 1, 0},
    };
    for (const Case& c : cases)
    {
        // Counts are compared exactly per case. Without both resets the second DDS row would
        // already see 2.
        tfDirectXTexResetCounters();
        m_Log.Clear();
        TexturePtr t = Load(c.file, c.levels);
        ASSERT_NE(nullptr, t->GetResource()) << c.file;
        EXPECT_EQ(c.mips, t->GetMipLevels()) << c.file;
        EXPECT_EQ(c.width, t->GetWidth()) << c.file;
        EXPECT_EQ(c.format, t->GetFormat()) << c.file;
        EXPECT_EQ(c.dds, tfDirectXTexGetCounter("dds")) << c.file;
        EXPECT_EQ(c.png, tfDirectXTexGetCounter("png")) << c.file;
        EXPECT_EQ(c.tga, tfDirectXTexGetCounter("tga")) << c.file;
        EXPECT_EQ(c.asserts, m_Log.CountAsserts()) << c.file;
        EXPECT_EQ(WrapperDx11::TextureUsage_DEFAULT, t->GetUsage());
        // Only the row asking for 2 levels of a 4 level chain gets here: 2 is neither 0 nor the
        // file's count, so the logged condition fails although the load succeeds.
        if (c.asserts)
        {
            EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "DX11 : not implemented for levels 2 ",
                                  "_Levels == 0 || _Levels == metadata.mipLevels"));
        }
    }
}

TEST_F(TextureLoadTest, UndecodableBytesLeaveTheTextureEmpty)
{
    oxStreamBin stream;
    const char junk[] = "not an image at all";
    // sizeof takes in the terminating zero, so the stream holds 20 bytes.
    stream.CopyFromBuffer(junk, sizeof junk);
    TexturePtr t = Texture::s_Create();
    EXPECT_FALSE(t->CreateFromStream(stream, 0));
    EXPECT_EQ(nullptr, t->GetResource());
    EXPECT_EQ(0u, t->GetMipLevels());
    // The whole failed load has to give one error, not one for each decoder.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(TextureLoadTest, TypelessFormatsGetTheirTwinViews)
{
    struct Case
    {
        DXGI_FORMAT format;
        s32 usage;
        // In a row without a shader resource view the depth format is not looked at.
        DXGI_FORMAT srv, dsv; // UNKNOWN: no view
        size_t errors;
    };
    const Case cases[] = {
        {DXGI_FORMAT_R32_TYPELESS, WrapperDx11::TextureUsage_DEPTHSTENCIL_SHADERRESOURCE, DXGI_FORMAT_R32_FLOAT,
         DXGI_FORMAT_D32_FLOAT, 0},
        {DXGI_FORMAT_R24G8_TYPELESS, WrapperDx11::TextureUsage_DEPTHSTENCIL_SHADERRESOURCE,
         DXGI_FORMAT_R24_UNORM_X8_TYPELESS, DXGI_FORMAT_D24_UNORM_S8_UINT, 0},
        {DXGI_FORMAT_R8G8B8A8_TYPELESS, WrapperDx11::TextureUsage_DEFAULT, DXGI_FORMAT_UNKNOWN, DXGI_FORMAT_UNKNOWN, 1},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        TexturePtr t = Texture::s_Create();
        ASSERT_TRUE(t->Create(8, 8, c.format, 1, c.usage));
        D3D11_VIEW_DESC view{};
        if (c.srv == DXGI_FORMAT_UNKNOWN)
        {
            // This call is part of what the error count below covers: asking for the view of an
            // unsupported typeless format is reported and answered with null.
            EXPECT_EQ(nullptr, t->GetShaderResourceView());
        }
        else
        {
            ASSERT_NE(nullptr, t->GetShaderResourceView());
            t->GetShaderResourceView()->GetDesc(&view);
            EXPECT_EQ(c.srv, view.Format);
            ASSERT_NE(nullptr, t->GetDepthStencilView());
            t->GetDepthStencilView()->GetDesc(&view);
            EXPECT_EQ(c.dsv, view.Format);
        }
        EXPECT_EQ(c.errors, m_Log.Count(oxLogType_ERROR)) << c.format;
    }
    // The log is cleared at the start of each round, so it still holds the last case here. The
    // unsupported format therefore has to stay the last row.
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "Texture::GetShaderResourceView : Typless format 27 not supported !"));
}

TEST_F(TextureLoadTest, DroppingTheTopLevelKeepsTheLowerLevels)
{
    TexturePtr t = Texture::s_Create();
    // 1024 is 2 to the 10th, so the full chain down to 1x1 has 11 levels.
    ASSERT_TRUE(t->Create(1024, 512, DXGI_FORMAT_R8G8B8A8_UNORM, 11, WrapperDx11::TextureUsage_DEFAULT));
    ID3D11DeviceContext* raw = mgDevCtx()->GetDX11DeviceContext();
    std::vector<std::vector<uint8_t>> before;
    for (u32 l = 0; l < 11; ++l)
    {
        // The shorter side reaches 1 first: 512 >> 10 is 0 and has to be raised to 1.
        const u32 w = std::max(1024u >> l, 1u), h = std::max(512u >> l, 1u);
        std::vector<uint8_t> bytes(w * h * 4);
        // The pattern starts at another value on each level, 0 on level 0 and 31 on level 1, so a
        // level copied to the wrong place shows up.
        for (size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = (uint8_t)(k * 7 + l * 31);
        // With a single array slice the subresource index equals the mip level. The null box means
        // the whole level, and the depth pitch is not used for a 2D texture.
        raw->UpdateSubresource(t->GetResource(), l, nullptr, bytes.data(), w * 4, 0);
        before.push_back(bytes);
    }
    ASSERT_TRUE(t->DropTopMipLevel());
    EXPECT_EQ(512u, t->GetWidth());
    EXPECT_EQ(256u, t->GetHeight());
    ASSERT_EQ(10u, t->GetMipLevels());
    for (u32 l = 0; l < 10; ++l)
        EXPECT_EQ(before[l + 1], LevelBytes(*t, l)) << l;
    // Three more levels go, four in all: 1024 >> 4 is 64, 10 - 3 leaves 7, and the new top level
    // is the old level 4.
    ASSERT_TRUE(t->DropTopMipLevels(3));
    EXPECT_EQ(64u, t->GetWidth());
    EXPECT_EQ(7u, t->GetMipLevels());
    EXPECT_EQ(before[4], LevelBytes(*t, 0));
}

TEST_F(TextureLoadTest, DroppingEveryLevelIsRefused)
{
    struct Case
    {
        u32 levels, drop;
    };
    // A drop must remove at least one level and leave at least one. The rows try all of them, more
    // than there are, and none.
    for (const Case c : {Case{1, 1}, Case{3, 3}, Case{3, 5}, Case{3, 0}})
    {
        m_Log.Clear();
        TexturePtr t = Texture::s_Create();
        ASSERT_TRUE(t->Create(16, 16, DXGI_FORMAT_R8G8B8A8_UNORM, c.levels, WrapperDx11::TextureUsage_DEFAULT));
        // The pointer is kept only for comparison: the same address afterwards shows that a
        // refused drop did not replace the resource.
        ID3D11Texture2D* res = t->GetResource();
        EXPECT_FALSE(c.drop == 1 ? t->DropTopMipLevel() : t->DropTopMipLevels(c.drop));
        EXPECT_EQ(res, t->GetResource());
        EXPECT_EQ(16u, t->GetWidth());
        EXPECT_EQ(c.levels, t->GetMipLevels());
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    }
}

TEST_F(TextureLoadTest, SmallLevelOfABlockTextureExtractsAsOneBlock)
{
    TexturePtr t = Texture::s_Create();
    ASSERT_TRUE(t->Create(16, 16, DXGI_FORMAT_BC1_UNORM, 5, WrapperDx11::TextureUsage_DEFAULT));
    // Level 3 of a 16x16 texture is 2x2, smaller than a BC1 block, so the surface size is rounded
    // up to 4x4.
    WrapperDx11::SurfacePtr s = t->ExtractMipLevel(3);
    ASSERT_NE(nullptr, s->GetResource());
    EXPECT_EQ(4u, s->GetWidth());
    EXPECT_EQ(4u, s->GetHeight());
    EXPECT_EQ(3, s->GetType());
    // Staging usage is what lets the CPU map the surface, which LevelBytes depends on.
    EXPECT_EQ(WrapperDx11::TextureUsage_STAGING_READWRITE, s->GetUsage());
}

TEST_F(TextureLoadTest, SavingAsImagesAndDds)
{
    TexturePtr t = Load("texels.png", 1);
    const std::string png = (m_Dir / "out.png").string();
    // PNG is lossless, so the texels read back can be compared byte for byte.
    EXPECT_TRUE(t->SaveSurfaceToFile(png.c_str(), WrapperDx11::TextureImage_PNG, 0));
    TexturePtr again = Texture::s_Create();
    ASSERT_TRUE(again->CreateFromFile(png.c_str(), 1));
    EXPECT_EQ(LevelBytes(*t, 0), LevelBytes(*again, 0));
    // An unknown image type writes nothing and answers true.
    const std::string none = (m_Dir / "none.img").string();
    EXPECT_TRUE(t->SaveSurfaceToFile(none.c_str(), 7, 0));
    EXPECT_FALSE(std::filesystem::exists(none));
    // A folder that does not exist: reported.
    EXPECT_FALSE(t->SaveSurfaceToFile((m_Dir / "no" / "x.tga").string().c_str(), WrapperDx11::TextureImage_TGA, 0));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "Texture::SaveSurfaceToFile : Failed to save surface"));
    // Without resource nothing is written.
    oxStreamBin dds;
    EXPECT_FALSE(Texture::s_Create()->SaveDDS(dds));
}

TEST_F(TextureLoadTest, SerializeRoundTrip)
{
    TexturePtr t = Load("bc1_chain.dds", 0);
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(t->Serialize(stream));
    // Writing leaves the position at the end, so the stream has to be rewound before the same
    // Serialize call reads from it.
    stream.Seek(0, SEEK_SET);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    TexturePtr back = Texture::s_Create();
    ASSERT_TRUE(back->Serialize(stream));
    ASSERT_NE(nullptr, back->GetResource());
    EXPECT_EQ(4u, back->GetMipLevels());
    oxStreamBin a, b;
    ASSERT_TRUE(t->SaveDDS(a));
    ASSERT_TRUE(back->SaveDDS(b));
    const std::vector<uint8_t> file = ReadData("bc1_chain.dds");
    // Saving gives back the loaded file exactly, header included. The size is asserted first
    // because memcmp reads that many bytes from both buffers.
    ASSERT_EQ(file.size(), a.GetSize());
    EXPECT_EQ(0, std::memcmp(file.data(), a.GetBuffer(), file.size()));
    ASSERT_EQ(a.GetSize(), b.GetSize());
    EXPECT_EQ(0, std::memcmp(a.GetBuffer(), b.GetBuffer(), a.GetSize()));
}

TEST_F(TextureLoadTest, RewrittenWatchedFileReloads)
{
    // The extension names no image format. PNG bytes and later DDS bytes load under this one name,
    // so the content decides the decoder.
    const std::string path = (m_Dir / "watched.img").string();
    std::filesystem::copy_file(std::string(TF_TEST_DATA_DIR "/texels.png"), path);
    TexturePtr t = Texture::s_Create();
    ASSERT_TRUE(t->CreateFromFile(path.c_str(), 0));
    EXPECT_EQ(3u, t->GetWidth());
    // copy_file treats an existing target as an error unless overwriting is asked for.
    std::filesystem::copy_file(std::string(TF_TEST_DATA_DIR "/bc3_single.dds"), path,
                               std::filesystem::copy_options::overwrite_existing);
    oxString watched;
    oxFileFunc::CleanPathCopy(watched, path.c_str());
    // The watcher is notified by hand, so the test does not wait for file system events. The
    // reload is complete when Notify returns: the width has gone from 3 to 8.
    oxFileWatcher::GetInstance()->Notify(watched);
    EXPECT_EQ(8u, t->GetWidth());
    EXPECT_EQ(DXGI_FORMAT_BC3_UNORM, t->GetFormat());
}

TEST_F(TextureLoadTest, SurfaceTexelsWrapAndNeedAnUpdate)
{
    WrapperDx11::SurfacePtr s = Surface::s_Create(4, 3, DXGI_FORMAT_B8G8R8A8_UNORM);
    ASSERT_NE(nullptr, s->GetResource());
    // Without an open update: reported, nothing touched.
    s->SetPixel(0, 0, mgColor(1, 2, 3, 4));
    EXPECT_EQ(1u, m_Log.CountAsserts());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "call BeginUpdate() first", "m_pLockedBuffer"));
    s->BeginUpdate();
    ASSERT_TRUE(s->IsUpdating());
    // Coordinates wrap at the surface size: on 4x3 texels, x = 5 becomes 1 and y = 3 becomes 0.
    // GetPixelAt(1, 0) therefore finds the texel.
    s->SetPixel(4 + 1, 3, mgColor(10, 20, 30, 40));
    EXPECT_EQ(mgColor(10, 20, 30, 40).GetARGB(), s->GetPixelAt(1, 0).GetARGB());
    EXPECT_EQ(mgColor(10, 20, 30, 40).GetARGB(), s->GetPixel(5, 3).GetARGB());
    // x = 4 wraps to 0, the texel that the refused SetPixel aimed at. It still reads 0, so that
    // call wrote nothing.
    EXPECT_EQ(0u, s->GetPixel(4, 0).GetARGB());
    s->EndUpdate();
    EXPECT_EQ(1u, m_Log.CountAsserts());
    // Other formats cannot be opened.
    WrapperDx11::SurfacePtr bc = Surface::s_Create(4, 4, DXGI_FORMAT_BC1_UNORM);
    bc->BeginUpdate();
    // BeginUpdate returns no result here, so IsUpdating is how a caller learns that the surface
    // did not open.
    EXPECT_FALSE(bc->IsUpdating());
    EXPECT_EQ(2u, m_Log.CountAsserts());
}
