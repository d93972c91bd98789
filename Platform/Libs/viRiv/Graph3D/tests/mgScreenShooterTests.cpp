// Screenshots: built names, refused names and sizes, own targets across device resets, the
// callback and counter, series that never replace a file, and pictures decoded from each format.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "mgScreenShooter.h"
#include "mgScreenShotFixture.h"
#include "oxDate.h"

namespace
{
// Uses a shooter in copy mode, which takes its picture from the back buffer. Tests that need other
// settings make their own.
class ScreenShotTest : public mgEngineTest
{
protected:
    ScreenShotTest() : mgEngineTest(u"ScreenShotTest") {}
    void TearDown() override
    {
        // The callback function is shared by all shooters and outlives the test. Left set, it
        // could be called in a later test with a user pointer to a local that is gone.
        m_Shooter.SetCallback(nullptr, nullptr);
        mgEngineTest::TearDown();
    }
    // Turns a name as the shooter takes it into the real path below the pictures folder, so that
    // tests look where the shooter writes.
    static std::string Disk(const std::string& name)
    {
        std::string path;
        EXPECT_TRUE(oxFileFunc::GetDiskPath(oxString(name.c_str()), oxPathTypeValues::E_MYPICTURES, path));
        return path;
    }
    // Makes a file that occupies a name. Its four bytes, the text kept, are later used to show
    // that the file was not overwritten.
    static void Touch(const std::string& name)
    {
        const std::filesystem::path path = Disk(name);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "kept";
    }
    mgScreenShooter m_Shooter{true};
};

// Works on frames that are really painted, so that decoded files can be compared pixel by pixel.
class ScreenShotPixelTest : public ScreenShotGlTest
{
protected:
    ScreenShotPixelTest() : ScreenShotGlTest(u"ScreenShotPixelTest") {}
    // Four coloured quadrants of the frame (64 x 32 here).
    std::vector<ShotRect> Quadrants(u8 alpha) const
    {
        // The right and bottom edges are exclusive: at 64 x 32 the split is at x = 32 and y = 16,
        // so the quadrants touch without overlapping and fill the frame.
        const u32 w = m_pEngine->GetBackBufferWidth(), h = m_pEngine->GetBackBufferHeight();
        return {ShotRect{0, 0, w / 2, h / 2, mgColor(255, 0, 0, alpha)},
                ShotRect{w / 2, 0, w, h / 2, mgColor(0, 255, 0, alpha)},
                ShotRect{0, h / 2, w / 2, h, mgColor(0, 0, 255, alpha)},
                ShotRect{w / 2, h / 2, w, h, mgColor(255, 255, 0, alpha)}};
    }
};

// Records what the callback is told. Receive is static so that it can be passed as a plain
// function pointer, and finds its object again through the user pointer. Both lists grow together,
// so equal indices belong to the same save.
struct Saved
{
    std::vector<std::string> m_vPaths;
    std::vector<bool> m_vResults;
    static void Receive(const oxString& path, bool success, void* user)
    {
        Saved* self = static_cast<Saved*>(user);
        self->m_vPaths.push_back(path.c_str());
        self->m_vResults.push_back(success);
    }
};
} // namespace

TEST_F(ScreenShotTest, BuiltNamesCarryTheDateAndTheCounterWhenAsked)
{
    struct Row
    {
        const char* directory;
        const char* base;
        bool date, counter;
        const char* expected;
    };
    // A fixed day is handed to BuildFileName, so the expected names do not depend on the clock.
    const oxDate day(2015, 2, 1, 12, 0, 0);
    for (const Row& row :
         {Row{".", "shoot", true, true, "./shoot_2015_02_01_00007.png"},
          Row{".", "shoot", false, true, "./shoot_00007.png"}, Row{".", "shoot", true, false, "./shoot_2015_02_01.png"},
          Row{".", "shoot", false, false, "./shoot.png"},
          Row{"city/shots", "town", true, true, "city/shots/town_2015_02_01_00007.png"}})
    {
        SCOPED_TRACE(row.expected);
        // Made anew for each row so that the default directory and base name can be checked before
        // they are replaced.
        mgScreenShooter shooter(true);
        EXPECT_EQ(shooter.GetDirectory(), oxString("."));
        EXPECT_EQ(shooter.GetBaseName(), oxString("shoot"));
        ASSERT_TRUE(shooter.SetDirectory(oxString(row.directory)));
        ASSERT_TRUE(shooter.SetBaseName(oxString(row.base)));
        shooter.SetWithDate(row.date);
        shooter.SetWithCounter(row.counter);
        // Sets the counter to 7 as well as the base name. The counter is written with five digits,
        // 00007, and the date with zeros before single digits, 2015_02_01.
        shooter.RequestSeries(oxString(row.base), 7);
        EXPECT_EQ(std::string(shooter.BuildFileName(day).c_str()), row.expected);
    }
}

TEST_F(ScreenShotTest, NamesThatLeaveThePicturesFolderAreRefused)
{
    // A base name is a single file name: both kinds of slash are refused, as are an empty name,
    // the two dot names and a drive prefix.
    for (const char* base : {"../up", "..", "a/b", "a\\b", "", ".", "c:x"})
    {
        SCOPED_TRACE(base);
        m_Log.Clear();
        EXPECT_FALSE(m_Shooter.SetBaseName(oxString(base)));
        EXPECT_FALSE(m_Shooter.RequestSeries(oxString(base), 0));
        EXPECT_FALSE(m_Shooter.IsPending());
        EXPECT_EQ(m_Shooter.GetBaseName(), oxString("shoot"));
        // One Error from each of the two refused calls. The earlier base name stays and no request
        // is left pending.
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 2u);
    }
    // A directory may contain slashes but must stay relative and below the pictures folder.
    // a/../../b begins inside and still ends one level above, so checking the first part alone is
    // not enough.
    for (const char* directory : {"/etc", "../up", "a/../../b", "", "c:/x"})
    {
        SCOPED_TRACE(directory);
        EXPECT_FALSE(m_Shooter.SetDirectory(oxString(directory)));
        EXPECT_EQ(m_Shooter.GetDirectory(), oxString("."));
    }
    // The accepted counterparts: nested directories, and a dot within a name, are fine.
    EXPECT_TRUE(m_Shooter.SetDirectory(oxString("shots/today")));
    EXPECT_TRUE(m_Shooter.SetBaseName(oxString("town.v2")));
}

TEST_F(ScreenShotTest, RequestedSizesChooseTheModeAndOversizeIsRefused)
{
    struct Row
    {
        u32 width, height;
        bool accepted, copyBackBuffer;
    };
    // A 0 in either side means the size of the screen, so 0 x 64 copies the back buffer just as 0
    // x 0 does. Only two non-zero sides give own targets. The limit is 8192 for each side, and one
    // side above it is enough for a refusal.
    for (const Row& row :
         {Row{0, 0, true, true}, Row{0, 64, true, true}, Row{128, 0, true, true}, Row{128, 64, true, false},
          Row{8192, 8192, true, false}, Row{8193, 16, false, false}, Row{16, 8193, false, false}})
    {
        SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
        mgScreenShooter shooter(true);
        m_Log.Clear();
        EXPECT_EQ(shooter.RequestShot(oxString("size.png"), row.width, row.height, 2), row.accepted);
        EXPECT_EQ(shooter.IsPending(), row.accepted);
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR), row.accepted ? 0u : 1u);
        if (!row.accepted)
        {
            // A refused request must leave nothing behind: no target, and no connection to the
            // engine's device signals.
            EXPECT_FALSE(shooter.GetColorTarget());
            EXPECT_FALSE(shooter.IsConnected());
            continue;
        }
        EXPECT_EQ(shooter.IsCopyBackBufferMode(), row.copyBackBuffer);
        EXPECT_EQ(shooter.IsScreenSize(), row.copyBackBuffer);
        EXPECT_EQ(!!shooter.GetColorTarget(), !row.copyBackBuffer);
        if (!row.copyBackBuffer)
        {
            EXPECT_EQ(shooter.GetColorTarget()->GetSize(), std::make_pair(row.width, row.height));
            EXPECT_EQ(shooter.GetColorTarget()->GetFormat(), DXGI_FORMAT_R8G8B8A8_UNORM);
            EXPECT_EQ(shooter.GetDepthTarget()->GetFormat(), DXGI_FORMAT_D24_UNORM_S8_UINT);
        }
        // Ends the request by hand, without a picture. It has to drop the pending flag, the
        // targets and the connection together.
        shooter.EndShot();
        EXPECT_FALSE(shooter.IsPending());
        EXPECT_FALSE(shooter.GetColorTarget());
        EXPECT_FALSE(shooter.IsConnected());
    }
}

TEST_F(ScreenShotTest, AnEmptyViewportGivesNoTargetsAndNoShot)
{
    // The false turns copy mode off. A series gives no size of its own, so this shooter takes the
    // size of the current viewport for its targets, and 0 x 0 leaves nothing to create.
    mgScreenShooter shooter(false);
    m_pEngine->GetDeviceContext()->SetViewport(mgViewport(0, 0, 0, 0, 0, 1));
    EXPECT_FALSE(shooter.RequestSeries(oxString("empty"), 0));
    EXPECT_FALSE(shooter.IsPending());
    EXPECT_FALSE(shooter.GetColorTarget());
    EXPECT_EQ(m_Log.Count(oxLogType_ERROR), 1u);
    // In screen-size mode the targets take the viewport's size.
    m_pEngine->GetDeviceContext()->SetViewport(mgViewport(0, 0, 40, 20, 0, 1));
    ASSERT_TRUE(shooter.RequestSeries(oxString("sized"), 0));
    EXPECT_EQ(shooter.GetColorTarget()->GetSize(), std::make_pair(40u, 20u));
    // Asking for targets in copy mode asserts and goes on.
    mgScreenShooter copying(true);
    // The assert is a notice: CreateTargets still returns true.
    EXPECT_TRUE(copying.CreateTargets());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "create backbuffer and stencil for nothing...", "!m_bCopyBackBufferMode"));
}

TEST_F(ScreenShotTest, ALostThenResetDeviceRecreatesTheOwnTargets)
{
    // A size with two non-zero sides is needed here, because in copy mode there would be no own
    // targets to lose.
    ASSERT_TRUE(m_Shooter.RequestShot(oxString("reset.png"), 128, 64, 2));
    ASSERT_TRUE(m_Shooter.GetColorTarget());
    m_pEngine->OnLostDevice();
    // The lost signal must free both targets while the request itself stays pending, so that the
    // picture can still be taken after the reset.
    EXPECT_FALSE(m_Shooter.GetColorTarget());
    EXPECT_FALSE(m_Shooter.GetDepthTarget());
    m_pEngine->OnResetDevice();
    ASSERT_TRUE(m_Shooter.GetColorTarget());
    ASSERT_TRUE(m_Shooter.GetDepthTarget());
    // The targets come back with the requested size, not that of the back buffer.
    EXPECT_EQ(m_Shooter.GetColorTarget()->GetSize(), std::make_pair(128u, 64u));
    EXPECT_TRUE(m_Shooter.IsPending());
    // After Stop the signals no longer reach it.
    m_Shooter.Stop();
    // A shooter that was still connected would create its targets again on this signal.
    m_pEngine->OnResetDevice();
    EXPECT_FALSE(m_Shooter.GetColorTarget());
}

TEST_F(ScreenShotTest, TheCallbackGetsEverySaveAndTheCounterAdvancesOnFailure)
{
    Saved saved;
    int other = 0;
    // This shooter takes no picture. It registers the same function with an int as user data;
    // Receive casts to Saved, so the test also relies on each shooter passing on its own pointer.
    mgScreenShooter second(true);
    second.SetCallback(&Saved::Receive, &other); // one callback for all; each its own user data
    m_Shooter.SetCallback(&Saved::Receive, &saved);
    Touch("callback/taken.png");
    struct Row
    {
        const char* name;
        bool written;
    };
    u32 counter = m_Shooter.GetCounter();
    // One save that works and three that fail for different reasons: an extension that is not
    // supported, no extension, and a name already taken.
    for (const Row& row : {Row{"callback/shot.png", true}, Row{"callback/shot.gif", false},
                           Row{"callback/noextension", false}, Row{"callback/taken.png", false}})
    {
        SCOPED_TRACE(row.name);
        m_Log.Clear();
        ASSERT_TRUE(m_Shooter.RequestShot(oxString(row.name), 0, 0, 2));
        EXPECT_EQ(m_Shooter.FinishFrame(), row.written);
        // The counter moves on by one whether or not the file was written.
        EXPECT_EQ(m_Shooter.GetCounter(), ++counter);
        ASSERT_FALSE(saved.m_vPaths.empty());
        // The callback is told the name as it was requested, not the path on the disk, and it is
        // called for failures too.
        EXPECT_EQ(saved.m_vPaths.back(), row.name);
        EXPECT_EQ(saved.m_vResults.back(), row.written);
        EXPECT_EQ(m_Log.Count(oxLogType_ERROR) > 0, !row.written);
        m_Shooter.EndShot();
    }
    EXPECT_EQ(saved.m_vPaths.size(), 4u);
    // The refused save must leave the existing file with its old text.
    std::ifstream kept(Disk("callback/taken.png"));
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
    // Nothing pending: no picture and no call.
    EXPECT_FALSE(m_Shooter.FinishFrame());
    EXPECT_EQ(saved.m_vPaths.size(), 4u);
}

TEST_F(ScreenShotTest, ASeriesWritesNumberedFilesAndSkipsTakenNumbers)
{
    ASSERT_TRUE(m_Shooter.SetDirectory(oxString("series")));
    m_Shooter.SetWithDate(false);
    // Takes a number in the middle of the series, so that the series starts normally and has to
    // step over it.
    Touch("series/frame_00006.png");
    ASSERT_TRUE(m_Shooter.RequestSeries(oxString("frame"), 5));
    for (int frame = 0; frame < 3; ++frame)
    {
        // A series stays pending after each picture, so every FinishFrame writes another file
        // until EndShot is called.
        EXPECT_TRUE(m_Shooter.FinishFrame());
        EXPECT_TRUE(m_Shooter.IsPending());
    }
    m_Shooter.EndShot();
    // Counting from 5, the three frames get 5, 7 and 8. More than 8 bytes means more than the PNG
    // signature alone, and also rules out the four-byte placeholder.
    for (const char* name : {"series/frame_00005.png", "series/frame_00007.png", "series/frame_00008.png"})
        EXPECT_GT(std::filesystem::file_size(Disk(name)), 8u) << name;
    // Still the four bytes written by Touch.
    EXPECT_EQ(std::filesystem::file_size(Disk("series/frame_00006.png")), 4u);
    EXPECT_FALSE(std::filesystem::exists(Disk("series/frame_00009.png")));
    // The counter stands on the next number to try: it was moved past the skipped 6 as well as
    // past the three saved ones.
    EXPECT_EQ(m_Shooter.GetCounter(), 9u);
}

TEST_F(ScreenShotPixelTest, EachFormatDecodesToThePaintedFrame)
{
    PaintFrame(Quadrants(255), mgColor(0, 0, 0, 255));
    const u32 w = m_pEngine->GetBackBufferWidth(), h = m_pEngine->GetBackBufferHeight();
    const ShotPixels painted = Expected(Quadrants(255), mgColor(0, 0, 0, 255), w, h);
    // Makes sure the frame itself is right before any file is written, so that a mismatch below
    // points to saving or decoding and not to painting.
    ASSERT_EQ(SurfaceTexts(mgTextureUtils::CaptureBackBuffer()), painted);
    for (const char* name : {"formats/frame.png", "formats/frame.bmp", "formats/frame.tga", "formats/frame.dds"})
    {
        SCOPED_TRACE(name);
        mgScreenShooter shooter(true);
        ASSERT_TRUE(shooter.RequestShot(oxString(name), 0, 0, 2));
        ASSERT_TRUE(shooter.FinishFrame());
        EXPECT_EQ(Decode(name), painted);
    }
    // JPEG at quality 100: what FreeImage gives for the same frame encoded and decoded directly.
    FIBITMAP* frame = FreeImage_Allocate((int)w, (int)h, 24);
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x)
        {
            // The same four colours as Quadrants, chosen pixel by pixel: left or right half first,
            // then top or bottom.
            const mgColor c = x < w / 2 ? (y < h / 2 ? mgColor(255, 0, 0) : mgColor(0, 0, 255))
                                        : (y < h / 2 ? mgColor(0, 255, 0) : mgColor(255, 255, 0));
            RGBQUAD q{c.b, c.g, c.r, 0};
            // FreeImage counts rows from the bottom, so y is turned round; without this the
            // reference would be upside down.
            FreeImage_SetPixelColor(frame, x, h - 1 - y, &q);
        }
    FIMEMORY* memory = FreeImage_OpenMemory();
    ASSERT_TRUE(FreeImage_SaveToMemory(FIF_JPEG, frame, memory, 100));
    // Saving leaves the position at the end of the data, so it has to go back to the start before
    // loading.
    FreeImage_SeekMemory(memory, 0, SEEK_SET);
    FIBITMAP* direct = FreeImage_LoadFromMemory(FIF_JPEG, memory, 0);
    // The texts are taken before the bitmap is unloaded.
    const ShotPixels expected = Texts(direct);
    FreeImage_Unload(direct);
    FreeImage_CloseMemory(memory);
    FreeImage_Unload(frame);
    mgScreenShooter shooter(true);
    // Must equal the quality used for the reference, or the two files would lose different detail.
    shooter.SetJpegQuality(100);
    ASSERT_TRUE(shooter.RequestShot(oxString("formats/frame.jpg"), 0, 0, 2));
    ASSERT_TRUE(shooter.FinishFrame());
    EXPECT_EQ(Decode("formats/frame.jpg"), expected);
}

TEST_F(ScreenShotPixelTest, KeepAlphaKeepsAlphaInPngAndOnlyForOnePicture)
{
    // Alpha 128 is neither 0 nor 255, so a value that was kept can be told from one that was
    // filled in.
    PaintFrame(Quadrants(128), mgColor(0, 0, 0, 128));
    const u32 w = m_pEngine->GetBackBufferWidth(), h = m_pEngine->GetBackBufferHeight();
    struct Row
    {
        const char* name;
        bool keep;
        u8 alpha;
    };
    mgScreenShooter shooter(true);
    // PNG and TGA keep the 128 when asked. Without the wish the alpha becomes 255, and BMP gives
    // 255 even with it.
    for (const Row& row : {Row{"alpha/kept.png", true, 128}, Row{"alpha/dropped.png", false, 255},
                           Row{"alpha/kepttga.tga", true, 128}, Row{"alpha/keptbmp.bmp", true, 255}})
    {
        SCOPED_TRACE(row.name);
        // Set again for each picture, because FinishFrame puts the wish back to false, as checked
        // below. One shooter is used for all the rows so that a wish left over from the first
        // would spoil the second.
        shooter.SetKeepAlpha(row.keep);
        ASSERT_TRUE(shooter.RequestShot(oxString(row.name), 0, 0, 2));
        ASSERT_TRUE(shooter.FinishFrame());
        EXPECT_FALSE(shooter.GetKeepAlpha());
        std::vector<ShotRect> quadrants = Quadrants(row.alpha);
        EXPECT_EQ(Decode(row.name), Expected(quadrants, mgColor(0, 0, 0, row.alpha), w, h));
    }
}

TEST_F(ScreenShotPixelTest, AnOwnTargetShotHasItsSizeAndIsCopiedBackToTheFrame)
{
    // A plain dark frame, unlike any of the four colours drawn later, shows whether the picture
    // was really copied back.
    PaintFrame({}, mgColor(9, 9, 9, 255));
    mgViewport before;
    m_pEngine->GetDeviceContext()->GetViewport(before);
    mgScreenShooter shooter(false);
    ASSERT_TRUE(shooter.RequestShot(oxString("own/shot.png"), 128, 64, 2));
    // From here until FinishFrame drawing goes to the shooter's own target, with a viewport of its
    // full 128 x 64.
    shooter.BeginShot();
    mgViewport inside;
    m_pEngine->GetDeviceContext()->GetViewport(inside);
    EXPECT_EQ(inside, mgViewport(0, 0, 128, 64, 0, 1));
    // These rectangles are in the pixels of the shot, not of the frame.
    const std::vector<ShotRect> quadrants = {
        ShotRect{0, 0, 64, 32, mgColor(255, 0, 0)}, ShotRect{64, 0, 128, 32, mgColor(0, 255, 0)},
        ShotRect{0, 32, 64, 64, mgColor(0, 0, 255)}, ShotRect{64, 32, 128, 64, mgColor(255, 255, 0)}};
    DrawPixelRects(quadrants, 128, 64);
    ASSERT_TRUE(shooter.FinishFrame());
    mgViewport after;
    m_pEngine->GetDeviceContext()->GetViewport(after);
    // FinishFrame has to restore the viewport that was set before BeginShot, or the rest of the
    // frame would be drawn with the size of the shot.
    EXPECT_EQ(after, before);
    EXPECT_EQ(Decode("own/shot.png"), Expected(quadrants, mgColor(0, 0, 0, 255), 128, 64));
    // The frame (64 x 32) shows the picture scaled to it.
    m_pEngine->ResolveBackBuffer();
    const u32 w = m_pEngine->GetBackBufferWidth(), h = m_pEngine->GetBackBufferHeight();
    // If the frame had the size of the shot, the copy would need no scaling and the comparison
    // below would prove less.
    ASSERT_NE(std::make_pair(w, h), std::make_pair(128u, 64u));
    std::vector<ShotRect> scaled;
    // Multiplies before dividing so that the integer division loses nothing: the right edge 64
    // becomes 64 * 64 / 128 = 32 and the bottom edge 32 becomes 32 * 32 / 64 = 16.
    for (const ShotRect& r : quadrants)
        scaled.push_back(ShotRect{r.left * w / 128, r.top * h / 64, r.right * w / 128, r.bottom * h / 64, r.colour});
    EXPECT_EQ(SurfaceTexts(mgTextureUtils::CaptureBackBuffer()), Expected(scaled, mgColor(0, 0, 0, 255), w, h));
    shooter.EndShot();
}
