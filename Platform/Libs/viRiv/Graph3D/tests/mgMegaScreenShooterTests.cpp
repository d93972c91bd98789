// Mega screenshots: refused starts, tile columns and projections, the bounded part search,
// tiles that were not saved or come back at another size, and tiled frames on the GL back end
// that equal one large frame pixel for pixel, whole or in parts.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "mgCamera.h"
#include "mgMegaScreenShooter.h"
#include "mgScreenShooter.h"
#include "mgScreenShotFixture.h"
#include "tfWin32Control.h"

namespace
{
// The lookup is a non-fatal check, so a failure is recorded and whatever the path then holds is
// returned.
std::string PictureDisk(const std::string& name)
{
    std::string path;
    EXPECT_TRUE(oxFileFunc::GetDiskPath(oxString(name.c_str()), oxPathTypeValues::E_MYPICTURES, path));
    return path;
}

// Tiles saved without drawing (on the headless device they hold its blank texels).
void ShootAllTiles(mgMegaScreenShooter& mega, const std::function<void(u32)>& afterTile = nullptr)
{
    // The count is taken up front, and IsActive is asked before each tile so that the loop ends if
    // the shooter stops early. The last NextTile also runs the assembly, so a change made in
    // afterTile can affect the following tiles, but after the last one it comes too late for the
    // assembled image.
    const u32 tiles = mega.GetTilesPerSide() * mega.GetTilesPerSide();
    for (u32 i = 0; i < tiles && mega.IsActive(); ++i)
    {
        mega.BeginTile();
        mega.NextTile();
        if (afterTile)
            afterTile(i);
    }
}

// A fixed view in which just the kind of projection and the aspect vary. At aspect 1.5 the ortho
// view is 6 high and 9 wide.
mgCameraMdl Camera(bool ortho, f32 aspect)
{
    mgCameraMdl camera;
    camera.m_bOrtho = ortho;
    camera.m_fOrthoHeight = 6.f;
    camera.m_fFov = 1.2f;
    camera.m_fAspect = aspect;
    camera.m_fNear = 1.f;
    camera.m_fFar = 100.f;
    return camera;
}

// The projection of the whole view, built independently of the tiles.
mmMatrix44 WholeProjection(const mgCameraMdl& camera)
{
    mmMatrix44 m;
    if (camera.m_bOrtho)
    {
        // The ortho height is the full height, so 6 at aspect 1.5 gives h = 3 and w = 4.5, and the
        // view runs from -4.5 to 4.5 across.
        const f32 h = camera.m_fOrthoHeight / 2.f, w = h * camera.m_fAspect;
        m.SetOrthoOffCenterRH(-w, w, -h, h, camera.m_fNear, camera.m_fFar);
    }
    else
        m.SetPerspectiveFovRH(camera.m_fFov, camera.m_fAspect, camera.m_fNear, camera.m_fFar);
    return m;
}

// Clip-space x, y of a view-space point through a projection (row vectors).
std::pair<f32, f32> Project(const mmMatrix44& m, f32 x, f32 y, f32 z)
{
    // With row vectors the translation sits in elements 12 to 14. The divide by cw matters for
    // perspective; for ortho cw is 1 and it changes nothing. The point must not give cw = 0, which
    // nothing here checks.
    const f32 cx = x * m.m[0] + y * m.m[4] + z * m.m[8] + m.m[12];
    const f32 cy = x * m.m[1] + y * m.m[5] + z * m.m[9] + m.m[13];
    const f32 cw = x * m.m[3] + y * m.m[7] + z * m.m[11] + m.m[15];
    return {cx / cw, cy / cw};
}

class ScreenShotMegaTest : public mgEngineTest
{
protected:
    ScreenShotMegaTest() : mgEngineTest(u"ScreenShotMegaTest") {}
    void TearDown() override
    {
        // The shooter is released before the base class's teardown, so that what it holds, such as
        // its colour target, does not outlast what the base fixture set up.
        m_pMega.reset();
        mgEngineTest::TearDown();
    }
    // Made together with the fixture object, which is before SetUp runs, so constructing a shooter
    // cannot rely on what SetUp prepares.
    std::unique_ptr<mgMegaScreenShooter> m_pMega = std::make_unique<mgMegaScreenShooter>();
};

class ScreenShotMegaPixelTest : public ScreenShotGlTest
{
protected:
    ScreenShotMegaPixelTest() : ScreenShotGlTest(u"ScreenShotMegaPixelTest") {}

    // Both sizes divide by 2 and by 3, so tiles are whole pixels: 24x18 for N = 2 and 16x12 for N
    // = 3. A size that left a remainder would make the tiled image smaller than the large frame.
    static constexpr u32 kWidth = 48, kHeight = 36;
    // Axis-aligned flat rectangles across the tile borders of N = 2 and N = 3, in pixels of the
    // whole frame.
    static std::vector<ShotRect> Scene()
    {
        // The first rectangle spans x 4 to 30 and y 3 to 20, so it crosses the N = 2 borders at 24
        // and 18 and the N = 3 borders at 16 and 12. Red and green overlap from (20, 14) to (30,
        // 20), where the order of the list matters because DrawScene puts them at one depth.
        return {ShotRect{4, 3, 30, 20, mgColor(255, 0, 0)}, ShotRect{20, 14, 46, 33, mgColor(0, 255, 0)},
                ShotRect{33, 2, 47, 9, mgColor(0, 0, 255)}, ShotRect{1, 25, 12, 35, mgColor(255, 255, 0)},
                ShotRect{15, 30, 40, 34, mgColor(0, 255, 255)}};
    }
    // The scene drawn as rectangles at depth 10 in front of the camera, whose frame they fill as
    // given in pixels.
    void DrawScene(const mgCameraMdl& camera, const mmMatrix44& proj)
    {
        const f32 depth = 10.f;
        f32 w, h;
        if (camera.m_bOrtho)
        {
            h = camera.m_fOrthoHeight / 2.f;
            w = h * camera.m_fAspect;
        }
        else
        {
            // The field of view is taken as the horizontal angle, and h comes down to w / aspect.
            // With 1.2 radians and aspect 4:3, t is about 0.684, so at depth 10 the half extents
            // are about 6.84 and 5.13.
            const f32 t = std::tan(camera.m_fFov / 2.f);
            w = depth * t;
            h = depth * std::tan(std::atan(t / camera.m_fAspect));
        }
        // Pixels count down from the top left while view space counts up from the centre, hence
        // the minus in front of the y terms. In the ortho view, with w = 4 and h = 3, pixel x 4
        // becomes -4 + 8 * 4 / 48 = -3.33 and pixel y 20 becomes 3 - 6 * 20 / 36 = -0.33.
        for (const ShotRect& r : Scene())
            DrawRect(-w + 2.f * w * r.left / kWidth, h - 2.f * h * r.bottom / kHeight, -w + 2.f * w * r.right / kWidth,
                     h - 2.f * h * r.top / kHeight, -depth, r.colour, proj);
    }
    ShotPixels LargeFrame(const mgCameraMdl& camera)
    {
        // The reference for the tiles: the same scene drawn once at full size through the whole
        // projection, over the same opaque black that ShootTiles clears to.
        auto target = MakeTarget(kWidth, kHeight, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        DrawScene(camera, WholeProjection(camera));
        target->EndScene();
        return Read(*target);
    }
    // Every tile frame: projection, redirection, a black clear, the scene.
    void ShootTiles(mgMegaScreenShooter& mega, const mgCameraMdl& camera)
    {
        const f32 black[4] = {0, 0, 0, 1};
        // The loop goes on from the shooter's current tile rather than from tile 0, so a test may
        // shoot some tiles itself first and leave the rest to this.
        while (mega.IsActive())
        {
            // The order matters. The projection belongs to the current tile, so it is fetched
            // before NextTile moves on; BeginTile redirects drawing, so the clear and the scene
            // come after it. NextTile after the last tile assembles the image and makes IsActive
            // false, which ends the loop.
            const mmMatrix44 proj = mega.ApplyTileProjection(camera);
            EXPECT_EQ(m_pEngine->GetProjMatrix(), proj);
            mega.BeginTile();
            m_pEngine->GetDeviceContext()->ClearRenderTarget(mega.GetShooter().GetColorTarget()->GetRenderTargetView(),
                                                             black);
            DrawScene(camera, proj);
            mega.NextTile();
        }
    }
    static ShotPixels Slice(const ShotPixels& from, u32 left, u32 top, u32 width, u32 height)
    {
        ShotPixels out;
        // The rectangle must lie inside the picture: neither the rows nor the columns are checked,
        // and going past the end would be undefined behaviour.
        for (u32 y = top; y < top + height; ++y)
            out.emplace_back(from[y].begin() + left, from[y].begin() + left + width);
        return out;
    }
};

std::string g_sMessage;
int KeepMessage(void*, HWND, LPCWSTR text, LPCWSTR, UINT)
{
    // Characters outside ASCII become '?', which is why the text expected further down contains "?
    // la main". The text is appended, so a test has to clear g_sMessage before it starts to
    // listen.
    for (const char16_t* p = text; *p; ++p)
        g_sMessage += *p < 0x80 ? (char)*p : '?';
    // Answers as if the user had pressed OK, so the code that shows the box carries on.
    return IDOK;
}
} // namespace

TEST_F(ScreenShotMegaTest, StartsOutsideTheRulesAreRefused)
{
    // Puts two files on disk for the last rows of the table: one has the name that tile 1 of
    // "mega/taken" would use, the other the name of the finished image of "mega/done". Start has
    // to refuse both rather than overwrite them.
    mgScreenShooter toucher(true);
    ASSERT_TRUE(toucher.RequestShot(oxString("mega/taken.tmp1.png"), 0, 0, 2));
    ASSERT_TRUE(toucher.FinishFrame());
    ASSERT_TRUE(toucher.RequestShot(oxString("mega/done.png"), 0, 0, 2));
    ASSERT_TRUE(toucher.FinishFrame());
    struct Row
    {
        const char* base;
        u32 n;
        const char* extension;
        u32 width, height;
    };
    // The rows go through unusable extensions, zero tiles, paths that leave the pictures folder, a
    // zero height or width, sizes that are too large and names already in use. 70000 tiles of
    // 70000 pixels would be 4,900,000,000 across, more than 32 bits hold.
    for (const Row& row :
         {Row{"mega/a", 2, "gif", 8, 8}, Row{"mega/a", 2, "", 8, 8}, Row{"mega/a", 2, "dds", 8, 8},
          Row{"mega/a", 0, "png", 8, 8}, Row{"../a", 2, "png", 8, 8}, Row{"/tmp/a", 2, "png", 8, 8},
          Row{"mega/a", 2, "png", 8, 0}, Row{"mega/a", 2, "png", 0, 8}, Row{"mega/a", 2, "png", 9000, 16},
          Row{"mega/a", 70000, "png", 70000, 8}, Row{"mega/taken", 2, "png", 8, 8}, Row{"mega/done", 2, "png", 8, 8}})
    {
        SCOPED_TRACE(testing::Message() << row.base << " " << row.n << " " << row.extension << " " << row.width << "x"
                                        << row.height);
        // Cleared for each row, so that the error counted below belongs to this start and not to
        // an earlier one.
        m_Log.Clear();
        EXPECT_FALSE(m_pMega->Start(oxString(row.base), row.n, oxString(row.extension), row.width, row.height));
        // A refused start must leave nothing behind: no active run and no shot waiting in the
        // inner shooter.
        EXPECT_FALSE(m_pMega->IsActive());
        EXPECT_FALSE(m_pMega->GetShooter().IsPending());
        EXPECT_GE(m_Log.Count(oxLogType_ERROR), 1u);
    }
    // "jpeg" is accepted, its tiles are jpg; a second start while one runs is refused.
    ASSERT_TRUE(m_pMega->Start(oxString("mega/j"), 2, oxString("JPEG"), 8, 4));
    EXPECT_EQ(std::string(m_pMega->GetTileNames()[3].c_str()), "mega/j.tmp3.jpg");
    EXPECT_EQ(m_pMega->GetTotalSize(), std::make_pair(16u, 8u));
    EXPECT_EQ(m_pMega->GetShooter().GetSize(), std::make_pair(8u, 4u));
    // The refusal must not disturb the running job, which the checks after it prove by finishing
    // "mega/j" at its full 16x8.
    EXPECT_FALSE(m_pMega->Start(oxString("mega/k"), 2, oxString("png"), 8, 4));
    ShootAllTiles(*m_pMega);
    EXPECT_TRUE(m_pMega->WasAssembled());
    // The finished image keeps the extension as the caller spelled it, while the tile names use
    // the lower-case "jpg".
    FIBITMAP* image = FreeImage_Load(FIF_JPEG, PictureDisk("mega/j.JPEG").c_str(), 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(FreeImage_GetWidth(image), 16u);
    EXPECT_EQ(FreeImage_GetHeight(image), 8u);
    FreeImage_Unload(image);
    // Once the image is assembled, its tile files are gone from the disk.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(std::filesystem::exists(PictureDisk("mega/j.tmp" + std::to_string(i) + ".jpg")));
    // Without tile sizes the tiles take the back buffer's.
    ASSERT_TRUE(m_pMega->Start(oxString("mega/b"), 3, oxString("png"), 0, 0));
    EXPECT_EQ(m_pMega->GetTotalSize(),
              std::make_pair(3 * m_pEngine->GetBackBufferWidth(), 3 * m_pEngine->GetBackBufferHeight()));
}

TEST_F(ScreenShotMegaTest, TileColumnsAndTextureTransformsFollowTheReversal)
{
    struct Row
    {
        u32 n;
        bool reversed;
        std::vector<u32> columns;
    };
    for (const Row& row : {Row{1, false, {0}}, Row{1, true, {0}}, Row{2, false, {0, 1, 0, 1}},
                           Row{3, false, {0, 1, 2, 0, 1, 2, 0, 1, 2}}, Row{3, true, {2, 1, 0, 2, 1, 0, 2, 1, 0}}})
    {
        SCOPED_TRACE(testing::Message() << row.n << " " << row.reversed);
        mgMegaScreenShooter mega;
        mega.SetReversedColumns(row.reversed);
        // The name differs for each row because the files of an earlier row stay on disk and Start
        // refuses a name already taken.
        const std::string base = std::string("columns/c") + (row.reversed ? "r" : "s") + std::to_string(row.n);
        ASSERT_TRUE(mega.Start(oxString(base.c_str()), row.n, oxString("png"), 4, 4));
        // GetTileColumn answers for a given index, so the whole table can be checked before the
        // first tile is shot.
        for (u32 i = 0; i < row.columns.size(); ++i)
            EXPECT_EQ(mega.GetTileColumn(i), row.columns[i]) << i;
        for (u32 i = 0; i < row.columns.size(); ++i)
        {
            ASSERT_EQ(mega.GetCurrentTile(), i);
            mmMatrix44 t;
            mega.GetTileTextureTransform(t);
            const f32 n = (f32)row.n;
            EXPECT_FLOAT_EQ(t.m[0], 1.f / n);
            EXPECT_FLOAT_EQ(t.m[5], 1.f / n);
            EXPECT_FLOAT_EQ(t.m[10], 1.f);
            // For n = 3 with reversed columns, tile 3 has column 2 and row 1, so the offsets are
            // (3 - 1 - 2) / 3 = 0 and 1 / 3. The integer division i / row.n yields the row and
            // must happen before the cast.
            EXPECT_FLOAT_EQ(t.m[12], (n - 1.f - (f32)row.columns[i]) / n);
            EXPECT_FLOAT_EQ(t.m[13], (f32)(i / row.n) / n);
            // The transform is that of the current tile, so the shooter has to be moved on before
            // the next one can be checked.
            mega.BeginTile();
            mega.NextTile();
        }
        EXPECT_FALSE(mega.IsActive());
    }
}

TEST_F(ScreenShotMegaTest, TileProjectionsShowTheirPartOfTheWholeView)
{
    // A view-space point lands in tile (column, row) of the image at the same place as in the
    // whole view: ortho with columns as they come, perspective with reversed columns.
    struct Row
    {
        bool ortho, reversed;
        u32 n;
    };
    // The points lie inside both views and off the tile borders, so each is compared in exactly
    // one tile per row of the table. The differing depths make the perspective divide count.
    const P3f points[] = {P3f(-1.7f, 0.9f, -10.f), P3f(0.3f, -2.1f, -10.f), P3f(2.9f, 2.2f, -30.f),
                          P3f(-0.1f, -0.2f, -3.f)};
    for (const Row& row : {Row{true, false, 1}, Row{true, false, 2}, Row{true, false, 3}, Row{false, true, 1},
                           Row{false, true, 2}, Row{false, true, 3}})
    {
        SCOPED_TRACE(testing::Message() << row.ortho << " " << row.n);
        const mgCameraMdl camera = Camera(row.ortho, 1.5f);
        const mmMatrix44 whole = WholeProjection(camera);
        mgMegaScreenShooter mega;
        mega.SetReversedColumns(row.reversed);
        ASSERT_TRUE(mega.Start(oxString(("proj/p" + std::to_string(row.ortho) + std::to_string(row.n)).c_str()), row.n,
                               oxString("png"), 4, 4));
        for (u32 i = 0; i < row.n * row.n; ++i)
        {
            const mmMatrix44 tile = mega.BuildTileProjection(camera);
            const f32 n = (f32)row.n;
            for (const P3f& p : points)
            {
                // Take the first point in ortho with n = 2: x is -1.7 / 4.5 = -0.378 and y is 0.9
                // / 3 = 0.3, so u = 0.622 and v = 0.7, which is tile 0. There it must appear at 2
                // * 0.622 - 1 = 0.244 and 1 - 2 * 0.7 = -0.4.
                const std::pair<f32, f32> w = Project(whole, p.x, p.y, p.z);
                // Image position in tiles, x from the left and y from the top.
                const f32 u = (w.first + 1.f) / 2.f * n, v = (1.f - w.second) / 2.f * n;
                // The place in the image follows from i alone, even when the columns are reversed:
                // tile i shows image column i % n and row i / n.
                if (std::floor(u) != (f32)(i % row.n) || std::floor(v) != (f32)(i / row.n))
                    continue;
                const std::pair<f32, f32> t = Project(tile, p.x, p.y, p.z);
                EXPECT_NEAR(t.first, (u - std::floor(u)) * 2.f - 1.f, 1e-4f);
                EXPECT_NEAR(t.second, 1.f - (v - std::floor(v)) * 2.f, 1e-4f);
            }
            mega.BeginTile();
            mega.NextTile();
        }
    }
}

TEST_F(ScreenShotMegaTest, ThePartSearchStopsAtOneTileParts)
{
    std::vector<std::pair<int, int>> asked;
    // Refusing each request drives the search to its end while asked records the sizes tried. The
    // lambda refers to a local, so the shooter must not allocate after the test body returns.
    m_pMega->SetImageAllocator([&](int w, int h, int) -> FIBITMAP* {
        asked.emplace_back(w, h);
        return nullptr;
    });
    ASSERT_TRUE(m_pMega->Start(oxString("search/none"), 3, oxString("png"), 8, 4));
    ShootAllTiles(*m_pMega);
    EXPECT_FALSE(m_pMega->WasAssembled());
    // Across, then down, each halving; the last part column and row are the largest.
    const std::vector<std::pair<int, int>> expected = {{24, 12}, {16, 12}, {16, 8}, {8, 8}, {8, 4}};
    // With 3x3 tiles of 8x4 the part counts go 1x1, 2x1, 2x2, 3x2, 3x3. Two parts over three tiles
    // are one tile and two tiles, so the larger is 16 wide, and that is the size asked for.
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(m_pMega->GetPartCount(), std::make_pair(3u, 3u));
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "not even a part of one tile (8x4) can be allocated"));
    // Nothing written; the tiles stay for the user.
    EXPECT_FALSE(std::filesystem::exists(PictureDisk("search/none.png")));
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(std::filesystem::exists(PictureDisk("search/none.tmp" + std::to_string(i) + ".png")));
}

TEST_F(ScreenShotMegaTest, ATileThatWasNotSavedFailsTheAssemblyWithNoImage)
{
    ASSERT_TRUE(m_pMega->Start(oxString("unsaved/m"), 2, oxString("png"), 8, 4));
    ShootAllTiles(*m_pMega, [](u32 i) {
        // The folder has to appear after Start, which would refuse a tile name already in use, and
        // before tile 1 is saved.
        if (i == 0) // tile 1's name taken by a folder: its save is refused
            std::filesystem::create_directories(PictureDisk("unsaved/m.tmp1.png"));
    });
    EXPECT_FALSE(m_pMega->IsActive());
    EXPECT_FALSE(m_pMega->WasAssembled());
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "tile unsaved/m.tmp1.png was not saved"));
    EXPECT_FALSE(std::filesystem::exists(PictureDisk("unsaved/m.png")));
    // Tiles that were saved are kept when the assembly fails.
    EXPECT_TRUE(std::filesystem::exists(PictureDisk("unsaved/m.tmp0.png")));
}

// Tiles read back: one of each format as FreeImage writes it reads at its size; the same files
// cut short, and a targa whose identification field runs past the file's end (FreeImage asked
// for an allocation of nearly 2^64 bytes on it), are refused by their header with one Error
// naming the tile, before FreeImage decodes them.
TEST_F(ScreenShotMegaTest, TileFilesWhoseHeaderTheirBytesCannotHoldAreRefused)
{
    // The files below are written directly through FreeImage, which does not create missing
    // folders.
    std::filesystem::create_directories(PictureDisk("read"));
    const auto pathOf = [](const char* extension) { return PictureDisk(std::string("read/tile.") + extension); };
    for (const char* extension : {"png", "jpg", "bmp", "tga"})
    {
        const std::pair<int, int> format = mgMegaScreenShooter::ImageFormatOf(oxString(extension));
        // The pair holds the FreeImage format and the bits per pixel. The format is needed again
        // for saving and reading, and the depth is also what ReadTile is told to expect.
        FIBITMAP* image = FreeImage_Allocate(8, 6, format.second);
        ASSERT_TRUE(FreeImage_Save((FREE_IMAGE_FORMAT)format.first, image, pathOf(extension).c_str(), 0));
        FreeImage_Unload(image);
        FIBITMAP* tile =
            mgMegaScreenShooter::ReadTile(pathOf(extension), format.first, 8, 6, format.second, oxString("whole"));
        EXPECT_NE(nullptr, tile) << extension;
        // ReadTile hands the bitmap over, so the caller unloads it.
        if (tile)
            FreeImage_Unload(tile);
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    const std::string finding = PictureDisk("read/finding.tga");
    std::filesystem::copy_file(TF_TEST_DATA_DIR "/megatile_tga_id_past_end.tga", finding);
    // The figures follow from 8x6 pixels of 4 bytes, 192 in all: with the 18-byte targa header
    // that makes 210, with the 54 bytes of bitmap headers 246.
    const struct
    {
        std::string path;
        const char* extension;
        u32 width, height;
        u32 keptBytes; // 0: the file as it is
        const char* problem;
    } rows[] = {
        {finding, "tga", 40, 7, 0, "its targa header asks for 59 bytes where the file holds 21"},
        {pathOf("tga"), "tga", 8, 6, 100, "its targa header asks for 210 bytes where the file holds 100"},
        {pathOf("bmp"), "bmp", 8, 6, 100, "its bitmap header asks for 246 bytes where the file holds 100"},
        {pathOf("bmp"), "bmp", 8, 6, 30, "its bitmap header asks for 54 bytes where the file holds 30"},
        {pathOf("png"), "png", 8, 6, 20, "it is no png"},
        {pathOf("jpg"), "jpg", 8, 6, 2, "it is no jpeg"},
    };
    for (const auto& row : rows)
    {
        // Rows may share a file, so the kept sizes must go down from row to row, as with the
        // bitmap's 100 and then 30; resizing upwards would pad the file with zeros.
        if (row.keptBytes)
            std::filesystem::resize_file(row.path, row.keptBytes);
        m_Log.Clear();
        const std::pair<int, int> format = mgMegaScreenShooter::ImageFormatOf(oxString(row.extension));
        EXPECT_EQ(nullptr, mgMegaScreenShooter::ReadTile(row.path, format.first, row.width, row.height, format.second,
                                                         oxString("t")))
            << row.problem;
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, std::string("mgMegaScreenShooter: tile t is damaged (") + row.problem +
                                                   "); its area stays empty"))
            << row.problem;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR)) << row.problem;
    }
}

TEST_F(ScreenShotMegaPixelTest, TiledFramesEqualOneLargeFrame)
{
    struct Row
    {
        u32 n;
        bool ortho, reversed;
        u32 maxWidth, maxHeight; // larger images are refused (0: none)
        u32 across, down;
    };
    const u32 w = kWidth, h = kHeight;
    // The limits decide the parts. With n = 3 and at most 16x24, the search refuses 48x36, 32x36
    // and 32x24 and accepts 16x24, which is 3 across and 2 down. With at most 32 across and no
    // limit on height, 2 by 1 is enough.
    for (const Row& row :
         {Row{2, true, false, 0, 0, 1, 1}, Row{3, true, false, 0, 0, 1, 1}, Row{2, false, true, 0, 0, 1, 1},
          Row{3, false, true, 0, 0, 1, 1}, Row{2, true, false, w / 2, h / 2, 2, 2},
          Row{3, false, true, 2 * w / 3, 0, 2, 1}, Row{3, true, false, w / 3, 2 * h / 3, 3, 2}})
    {
        // The limits are part of the name because the same n and projection occur with and without
        // them.
        const std::string base = "tiled/n" + std::to_string(row.n) + (row.ortho ? "o" : "p") +
                                 std::to_string(row.maxWidth) + "x" + std::to_string(row.maxHeight);
        SCOPED_TRACE(base);
        const mgCameraMdl camera = Camera(row.ortho, (f32)w / (f32)h);
        const ShotPixels large = LargeFrame(camera);
        // Checked against the computed picture first; otherwise an empty or wrong reference could
        // match equally wrong tiles.
        ASSERT_EQ(large, Expected(Scene(), mgColor(0, 0, 0, 255), w, h)); // the scene is as meant
        mgMegaScreenShooter mega;
        mega.SetReversedColumns(row.reversed);
        if (row.maxWidth)
            mega.SetImageAllocator([&](int iw, int ih, int bpp) -> FIBITMAP* {
                return (u32)iw > row.maxWidth || (row.maxHeight && (u32)ih > row.maxHeight)
                           ? nullptr
                           : FreeImage_Allocate(iw, ih, bpp);
            });
        g_sMessage.clear();
        // The hook catches the message box announcing separate parts, so the test neither waits
        // for a user nor loses the text.
        tfWin32SetMessageBoxHook(&KeepMessage, nullptr);
        ASSERT_TRUE(mega.Start(oxString(base.c_str()), row.n, oxString("png"), w / row.n, h / row.n));
        ShootTiles(mega, camera);
        tfWin32SetMessageBoxHook(nullptr, nullptr);
        EXPECT_TRUE(mega.WasAssembled());
        ASSERT_EQ(mega.GetPartCount(), std::make_pair(row.across, row.down));
        // The message must come exactly when the image was split, and its text must begin with
        // these words.
        EXPECT_EQ(g_sMessage.find("Dimensions du MegaScreenShot trop grandes,\nil faudra assembler les images ? la "
                                  "main ...") == 0,
                  row.across * row.down > 1);
        if (row.across * row.down == 1)
            EXPECT_EQ(Decode((base + ".png").c_str()), large);
        else
        {
            // Every tile in exactly one part; the last column and row of parts take the rest.
            const u32 tw = w / row.n, th = h / row.n;
            for (u32 pj = 0; pj < row.down; ++pj)
                for (u32 pi = 0; pi < row.across; ++pi)
                {
                    // With n = 3 and two parts across, 3 / 2 = 1 tile per part: part 0 takes
                    // column 0, and part 1, being the last, takes columns 1 and 2, which is 32
                    // pixels. Parts are numbered row by row from the top left.
                    const u32 c0 = pi * (row.n / row.across), r0 = pj * (row.n / row.down);
                    const u32 c1 = pi + 1 == row.across ? row.n : c0 + row.n / row.across;
                    const u32 r1 = pj + 1 == row.down ? row.n : r0 + row.n / row.down;
                    const std::string part = base + ".part" + std::to_string(pi + pj * row.across) + ".png";
                    EXPECT_EQ(Decode(part.c_str()), Slice(large, c0 * tw, r0 * th, (c1 - c0) * tw, (r1 - r0) * th))
                        << part;
                }
            EXPECT_FALSE(Exists((base + ".png").c_str()));
        }
        for (u32 i = 0; i < row.n * row.n; ++i)
            EXPECT_FALSE(Exists((base + ".tmp" + std::to_string(i) + ".png").c_str()));
    }
}

TEST_F(ScreenShotMegaPixelTest, ATileOfAnotherSizeLeavesItsAreaEmpty)
{
    const mgCameraMdl camera = Camera(true, (f32)kWidth / (f32)kHeight);
    mgMegaScreenShooter mega;
    ASSERT_TRUE(mega.Start(oxString("odd/m"), 2, oxString("png"), kWidth / 2, kHeight / 2));
    // Tile 0 is shot by hand so that its file can be exchanged before the others follow. It needs
    // no clear, as its picture is thrown away.
    const mmMatrix44 first = mega.ApplyTileProjection(camera);
    mega.BeginTile();
    DrawScene(camera, first);
    mega.NextTile();
    // Tile 0 replaced by a 3 x 3 image.
    FIBITMAP* small = FreeImage_Allocate(3, 3, 32);
    // The exchange works because tile files are read back after the last tile, not as they are
    // saved.
    ASSERT_TRUE(std::filesystem::remove(Disk(oxString("odd/m.tmp0.png"))));
    ASSERT_TRUE(FreeImage_Save(FIF_PNG, small, Disk(oxString("odd/m.tmp0.png")).c_str(), 0));
    FreeImage_Unload(small);
    ShootTiles(mega, camera);
    EXPECT_FALSE(mega.WasAssembled());
    EXPECT_TRUE(m_Log.Contains(oxLogType_ERROR, "tile odd/m.tmp0.png is 3x3, not 24x18; its area stays empty"));
    ShotPixels expected = Expected(Scene(), mgColor(0, 0, 0, 255), kWidth, kHeight);
    // Tile 0 is the top left 24x18 pixels. The area left empty is transparent, alpha 0, unlike the
    // opaque black of the cleared background.
    for (u32 y = 0; y < kHeight / 2; ++y)
        for (u32 x = 0; x < kWidth / 2; ++x)
            expected[y][x] = "0,0,0,0";
    EXPECT_EQ(Decode("odd/m.png"), expected);
    EXPECT_TRUE(Exists("odd/m.tmp1.png")); // kept: the image is not whole
}
