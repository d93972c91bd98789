// The bitmap layer over the engine's headless stand-in: grey images loaded through the
// texture controller, flipped once, sampled over the scene and by array layers.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfHeadlessEngine.h"
#include "TestSupport/tfTestSupport.h"
#include "mgTextureCtrl.h"
#include "sbSceneManager.h"
#include "slaLayerArray.h"
#include "slaLayerBitmap.h"
#include "slaLayerTestKit.h"
#include "tfD3D11Control.h"

namespace
{
// The names are lower case although SetUp creates Data/Layers. This is the form a layer gives back
// for a name read from XML, as UseCounterAndReload checks.
const char* const kGrey = "data/layers/grey256x128.png"; // y + 128 in the right half
const char* const kSmall = "data/layers/grey64.png";     // 4 x
const char* const kRgba = "data/layers/rgba8x4.png";     // alpha 10 x + y

// The byte of a column and row of the 256 x 128 image once flipped.
f32 GreyFlipped(u32 column, u32 row) { return (f32)(row + (255 - column >= 128 ? 128 : 0)); }

// Gives each test a headless engine, a scene manager and a working directory that holds the three
// images. The scene is 2048 units square around the origin, so the image 256 wide gets cells of 8
// units and those 64 wide get cells of 32.
class GridLayerBitmap : public slaLayerTest
{
protected:
    void SetUp() override
    {
        slaLayerTest::SetUp();
        // The images sit in Data/Layers below a folder of the test's own.
        m_OldDir = std::filesystem::current_path();
        const std::filesystem::path dir = std::filesystem::path(tfTestTempRoot()) / "gridbitmap";
        std::filesystem::create_directories(dir / "Data" / "Layers");
        // Files left by an earlier run are overwritten; without the option copy_file fails on an
        // existing target.
        for (const char* file : {"grey256x128.png", "grey64.png", "rgba8x4.png"})
            std::filesystem::copy_file(Golden(file), dir / "Data" / "Layers" / file,
                                       std::filesystem::copy_options::overwrite_existing);
        // The image names are relative, so the directory has to change before a test loads one.
        std::filesystem::current_path(dir);

        // A failed assert ends SetUp and skips the test body, but gtest still runs TearDown, which
        // therefore has to cope with a scene manager that was never made.
        ASSERT_TRUE(tfStartHeadlessEngine(u"GridLayerBitmap", m_pEngine, m_hWnd));
        m_pScenes = std::make_unique<sbSceneManager>();
        ASSERT_TRUE(m_pScenes->Init());
        m_pScenes->SetSceneDimension(0, 2048.0f, 2048.0f, 1.0f);
    }
    // The engine is deleted before the scene manager, and the two resets run only once both are
    // gone.
    void TearDown() override
    {
        OX_DELETE(m_pEngine);
        if (m_pScenes)
            m_pScenes->Exit();
        m_pScenes.reset();
        tfWin32Reset();
        tfD3D11Reset();
        // The working directory belongs to the whole process, so a later test would otherwise
        // start in this folder.
        std::filesystem::current_path(m_OldDir);
        slaLayerTest::TearDown();
    }
    // A script layer over a file.
    static bool Load(slaLayerBitmap& layer, const char* file, bool flip = true)
    {
        // Initialize does the loading, so the flip flag and the name are set before it. Its result
        // is passed on: false means no usable bytes.
        layer.SetNeedHorizontalFlip(flip);
        layer.SetTextureFilename(oxFixedString(file));
        return layer.Initialize();
    }

    std::filesystem::path m_OldDir;
    std::unique_ptr<sbSceneManager> m_pScenes;
    mgEngineDx* m_pEngine = nullptr;
    HWND m_hWnd = nullptr;
};
} // namespace

TEST_F(GridLayerBitmap, ImageOverTheScene)
{
    slaLayerBitmap layer;
    ASSERT_TRUE(Load(layer, kGrey));
    EXPECT_FALSE(layer.GetNeedReload());
    EXPECT_EQ(256u, layer.GetWidth());
    EXPECT_EQ(128u, layer.GetHeight());
    // 2048 units over 256 columns give 8. Rows use the same cell size from the same origin, so the
    // 128 rows reach only from y = -1024 to y = 0.
    EXPECT_EQ(8.0f, layer.GetCellSize());
    EXPECT_EQ(-1024.0f, layer.GetOrigin().x);
    EXPECT_EQ(-1024.0f, layer.GetOrigin().y);
    EXPECT_EQ(0.0f, layer.GetMinValueDetected());
    // The largest byte is 127 + 128, from the last row of the brighter half.
    EXPECT_EQ(255.0f, layer.GetMaxValueDetected());
    // Centres lie half a cell in: -1024 + 0.5 * 8 = -1020 and -1024 + 1.5 * 8 = -1012.
    const P2f centre = layer.CellToWorld(0, 1);
    EXPECT_EQ(-1020.0f, centre.x);
    EXPECT_EQ(-1012.0f, centre.y);
    struct Case
    {
        f32 x, y;
        u32 column, row;
    };
    // Left of the scene reads column 0, right of it 255; above y = 0 every point reads row 127.
    const Case cases[] = {{-5000.0f, -1020.0f, 0, 0},
                          {5000.0f, -1020.0f, 255, 0},
                          {0.0f, 1.0f, 128, 127},
                          {-1020.0f, 900.0f, 0, 127},
                          {-1.0f, -9.0f, 127, 126}};
    for (const Case& c : cases)
    {
        // 999 is no valid column or row here, so an output that WorldToCell leaves unwritten fails
        // the checks below.
        u32 column = 999, row = 999;
        layer.WorldToCell(c.x, c.y, column, row);
        EXPECT_EQ(c.column, column) << c.x;
        EXPECT_EQ(c.row, row) << c.y;
        // For (-1, -9) the cell is (127, 126), as 1023 / 8 and 1015 / 8 round down. Column 127
        // comes from source column 128, in the brighter half, so the byte is 126 + 128 = 254.
        EXPECT_EQ(GreyFlipped(c.column, c.row), layer.GetValue(c.x, c.y)) << c.x << "," << c.y;
        EXPECT_EQ(layer.GetValue(c.x, c.y), layer.GetValueAt(P3f(c.x, c.y, 0.0f)));
    }
    slaLayerBitmap plain;
    ASSERT_TRUE(Load(plain, kSmall, false));
    // (-984 + 1024) / 32 = 1.25 gives column 1, hence 4 * 1. Flipped, it would read source column
    // 62, or 248.
    EXPECT_EQ(4.0f, plain.GetValue(-984.0f, 0.0f)); // column 1 (cells of 32), not flipped
}

TEST_F(GridLayerBitmap, OneFileFlipsOnce)
{
    slaLayerBitmap first, second;
    ASSERT_TRUE(Load(first, kSmall));
    ASSERT_TRUE(Load(second, kSmall)); // found in the cache: not flipped back
    EXPECT_EQ(first.GetTexture(), second.GetTexture());
    EXPECT_EQ(first.GetGrid(), second.GetGrid());
    // Column 0 holds source column 63, 4 * 63 = 252. A second flip would bring back 0 here and 252
    // at the end.
    EXPECT_EQ(252, first.GetGrid()[0]);
    EXPECT_EQ(0, first.GetGrid()[63]);
}

TEST_F(GridLayerBitmap, FilesThatGiveNoImage)
{
    // Missing, outside Data/, climbing out of it.
    const std::string absolute = (std::filesystem::current_path() / kSmall).string();
    for (const char* file : {"data/layers/none.png", absolute.c_str(), "data/../data/layers/grey64.png"})
    {
        SCOPED_TRACE(file);
        slaLayerBitmap layer;
        // The second attempt sets the same name again, yet it must try and report anew, because a
        // failed load leaves the reload flag set.
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            tfRecordingLog log;
            EXPECT_FALSE(Load(layer, file));
            EXPECT_TRUE(
                log.Has(oxLogType_ERROR,
                        (std::string("[slaLayerBitmap::LoadFromFile] can't open file : \"") + file + "\"").c_str()));
            EXPECT_TRUE(layer.GetNeedReload());
        }
        // The largest finite float is what a layer without a grid answers, not zero.
        EXPECT_EQ(3.4028235e38f, layer.GetValue(0.0f, 0.0f));
        EXPECT_EQ(nullptr, layer.GetTexture());
    }
    tfRecordingLog log;
    slaLayerBitmap bare;
    EXPECT_FALSE(bare.Texture2Array());
    EXPECT_TRUE(log.Has(oxLogType_ERROR, "[slaLayerBitmap::Texture2Array] cannot convert texture to array"));
}

TEST_F(GridLayerBitmap, UseCounterAndReload)
{
    slaLayerBitmap script;
    ASSERT_TRUE(Load(script, kSmall));
    EXPECT_EQ(1u, script.GetUseCounter());
    const auto texture = script.GetTexture();
    // ResetUse drops the hold but keeps the name and the texture, which is why the next lines need
    // no reload.
    script.ResetUse();
    EXPECT_FALSE(script.IsInUse());
    script.SetTextureFilename(oxFixedString(kSmall)); // the same name: held again, no reload
    EXPECT_EQ(1u, script.GetUseCounter());
    EXPECT_FALSE(script.GetNeedReload());
    EXPECT_TRUE(script.Initialize());
    EXPECT_EQ(texture, script.GetTexture());
    script.Clear();
    EXPECT_EQ(0u, script.GetUseCounter());

    slaLayerBitmap fromFile;
    // The mixed-case name comes back in lower case.
    ASSERT_TRUE(fromFile.LoadFromXML(Element("<Layer>R<TextureFilename>Data/Layers/GREY64.png</TextureFilename>"
                                             "<NeedHorizontalFlip>0</NeedHorizontalFlip></Layer>")));
    EXPECT_STREQ(kSmall, fromFile.GetTextureFilename().c_str());
    EXPECT_FALSE(fromFile.GetNeedHorizontalFlip());
    // A layer read from XML starts with its own counter value, not with the 1 of a script layer.
    // Clear does not take it out of use, as shown below; ResetUse does.
    EXPECT_EQ(slaLayerBitmap::E_FROM_FILE, fromFile.GetUseCounter());
    fromFile.SetTextureFilename(oxFixedString(kGrey));
    fromFile.Clear();
    EXPECT_TRUE(fromFile.IsInUse());
    // The name changed before Clear, so Initialize now loads the wider image.
    EXPECT_TRUE(fromFile.Initialize());
    EXPECT_EQ(256u, fromFile.GetWidth());
    fromFile.ResetUse();
    EXPECT_FALSE(fromFile.IsInUse());
    mpBaseVariable* reload = fromFile.GetProperty("NeedReload");
    EXPECT_NE(nullptr, reload);
    EXPECT_NE(nullptr, fromFile.GetProperty("AssociatedTextureFilename"));
    EXPECT_NE(nullptr, fromFile.GetProperty("RangeMin")); // the base's set too
}

TEST_F(GridLayerBitmap, FourByteTexelsAndPaddedRows)
{
    // A 32-bit texture gives the fourth byte of each texel.
    slaLayerBitmap layer;
    // The texture is handed over directly, without a file name or a flip, so the grid keeps the
    // order of the source columns.
    layer.SetTexture(m_pEngine->GetTextureCtrl()->LoadTexture(oxString(kRgba), 1));
    ASSERT_NE(nullptr, layer.GetTexture());
    ASSERT_EQ(4.0f, layer.GetTexture()->GetBytesPerPixel());
    ASSERT_TRUE(layer.Texture2Array());
    // The grid is stored row by row, 8 bytes a row. The last texel gives 10 * 7 + 3 = 73.
    for (u32 j = 0; j < 4; ++j)
        for (u32 i = 0; i < 8; ++i)
            EXPECT_EQ((u8)(10 * i + j), layer.GetGrid()[j * 8 + i]) << i << "," << j;

    // One-byte texels in padded rows are not taken: false, and the grid stays zero.
    tfD3D11SetPadRowPitch(true);
    slaLayerBitmap padded;
    EXPECT_FALSE(Load(padded, kSmall));
    EXPECT_EQ(64u * 64u, padded.GetGrid().size());
    EXPECT_EQ(std::vector<u8>(64 * 64, 0), std::vector<u8>(padded.GetGrid().begin(), padded.GetGrid().end()));
    tfD3D11SetPadRowPitch(false);
}

TEST_F(GridLayerBitmap, SampledByArrays)
{
    slaLayerBitmap bitmap, failed;
    ASSERT_TRUE(Load(bitmap, kGrey));
    struct Case
    {
        // Size of the array layer, then the functions from its cells to the bitmap column and row
        // they should read.
        u32 w, h;
        u32 (*column)(u32 x);
        u32 (*row)(u32 y);
    };
    // Finer grids repeat each byte; coarser ones take the middle of each block. The width
    // ratio serves both ways, so rows past 127 read row 127.
    const Case cases[] = {
        {1024, 1024, [](u32 x) { return x / 4; }, [](u32 y) { return y / 4 < 127 ? y / 4 : 127; }},
        {64, 32, [](u32 x) { return 4 * x + 2; }, [](u32 y) { return 4 * y + 2; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.w);
        slaLayerArray added, set, band;
        // All three start at 1, so adding gives 1 + 2 v, setting replaces the 1, and the band
        // keeps it or writes 0.
        for (slaLayerArray* layer : {&added, &set, &band})
        {
            layer->SetCellCount(c.w, c.h);
            ASSERT_TRUE(layer->Initialize());
            layer->Fill(1.0f, false);
        }
        EXPECT_TRUE(added.AddFromBitmapLayer(&bitmap, 2.0f));
        EXPECT_TRUE(set.SetFromBitmapLayer(&bitmap, 0.5f));
        EXPECT_TRUE(band.ZeroOutsideBitmapBand(&bitmap, 100.0f, 200.0f));
        // Steps of 3 and 5 share no factor with the block size of 4, so every position inside a
        // block gets its turn on the fine grid.
        for (u32 y = 0; y < c.h; y += 3)
            for (u32 x = 0; x < c.w; x += 5)
            {
                const f32 v = GreyFlipped(c.column(x), c.row(y));
                ASSERT_EQ(1.0f + 2.0f * v, added.GetGrid()(x, y)) << x << "," << y;
                ASSERT_EQ(0.5f * v, set.GetGrid()(x, y)) << x << "," << y;
                // Both limits are exclusive: bytes of exactly 100 or 200 become 0.
                ASSERT_EQ(v > 100.0f && v < 200.0f ? 1.0f : 0.0f, band.GetGrid()(x, y)) << x << "," << y;
            }
        if (c.w == 1024)
        {
            // Row 1023 / 4 = 255 lies past the image and reads row 127, so the value is 0.5 * (127
            // + 128) = 127.5.
            EXPECT_EQ(0.5f * GreyFlipped(0, 127), set.GetGrid()(0, 1023));
        }
    }
    // A bitmap without bytes samples nothing.
    slaLayerArray layer;
    layer.SetCellCount(8, 8);
    ASSERT_TRUE(layer.Initialize());
    // The layer named failed was never loaded. It is refused just like a null pointer, with false.
    EXPECT_FALSE(layer.AddFromBitmapLayer(&failed, 1.0f));
    EXPECT_FALSE(layer.SetFromBitmapLayer(nullptr, 1.0f));
    EXPECT_FALSE(layer.ZeroOutsideBitmapBand(&failed, 0.0f, 1.0f));
}
