/*
 * Tests movies, the video engine and subtitles against an in-memory screen and a controllable Bink
 * and Miles. The VideoTest fixture creates an engine per test; Screen adds a display, PatternMovie
 * writes a movie whose pixels can be computed, and Frame plays one game frame. Results are read
 * from the texture pixels, the recorded Bink copies, the link's lists and the log. The Subtitle
 * tests need no fixture, as they parse text directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mvMovie.h"
#include "mvMovieBackbuffer.h"
#include "mvMovieTexture.h"
#include "mvSubtitle.h"
#include "mvTestEngine.h"
#include "mvVideoEngine.h"
#include "oxLog.h"
#include "oxMem.h"
#include "tfBinkControl.h"
#include "tfMilesControl.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
// Puts in an exit hook that does nothing for as long as the log lives, and removes it afterwards.
class VideoLog : public tfRecordingLog
{
public:
    VideoLog()
    {
        oxSetExitProcessHook([](void*, s32) {}, nullptr);
    }
    ~VideoLog() override { oxSetExitProcessHook(nullptr, nullptr); }
};

std::string Temp(const std::string& name) { return std::string(tfTestTempRoot()) + "/" + name; }

// A pattern movie file of that size; frames at num/div per second.
std::string PatternMovie(u32 w, u32 h, u32 frames, u32 num = 10, u32 div = 1)
{
    tfBinkMovieHeader header;
    header.width = w, header.height = h, header.frames = frames;
    // The default rate of 10/1 makes a frame last 100 ms, which is why many tests step the clock
    // by 100.
    header.rateNumerator = num, header.rateDivisor = div, header.flags = TF_BINK_PATTERN;
    // The rate is not part of the name: two movies of equal size and frame count share one file,
    // and the later call rewrites it.
    const std::string path =
        Temp("movie_" + std::to_string(w) + "x" + std::to_string(h) + "_" + std::to_string(frames) + ".tfmv");
    EXPECT_TRUE(tfBinkWriteFile(path, tfBinkContainer(header)));
    return path;
}

// Gives each test a fresh engine, log and clock. There is no link until the test calls Screen, so
// a test can also run without a display.
class VideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfMilesReset();
        tfBinkReset();
        m_pLog.reset(new VideoLog);
        m_pEngine.reset(new mvVideoEngine);
        mvVideoEngine::SetInstance(m_pEngine.get());
        // Sound is off by default; the sound test calls Init again.
        m_pEngine->Init(false, nullptr);
    }
    void TearDown() override
    {
        // The engine goes first, because its movies hand their textures back through the link.
        // Only then can the count of open movies be expected to be 0.
        m_pEngine.reset();
        m_pLink.reset();
        EXPECT_EQ(tfBinkOpenMovies(), 0u);
        m_pLog.reset();
        tfBinkReset();
        tfMilesReset();
    }
    void Screen(u32 w, u32 h) { m_pLink.reset(new TestEngineLink(w, h)); }
    // One frame of the game: the clock moves, movies update and render.
    void Frame(u32 ms)
    {
        tfMilesAdvance(ms);
        m_pEngine->UpdateMovies();
        m_pEngine->RenderMovies();
    }

    std::unique_ptr<VideoLog> m_pLog;
    std::unique_ptr<mvVideoEngine> m_pEngine;
    std::unique_ptr<TestEngineLink> m_pLink;
};

// Checks the texture size and movie position for each way of fitting a movie to the screen, then
// the pixels at the corners of the picture and in the bands.
TEST_F(VideoTest, FullscreenTextureSizes)
{
    struct Case
    {
        u32 movieW, movieH, screenW, screenH;
        bool keepAspect;
        // Expected values: with keepAspect, 1280x720 on 1280x1024 gets a 1280x1024 texture, and
        // (1024 - 720) / 2 puts the movie at row 152.
        u32 texW, texH, x, y;
    } cases[] = {
        {1280, 720, 1920, 1200, true, 1280, 800, 0, 40},
        {1280, 720, 1280, 1024, true, 1280, 1024, 0, 152},
        {640, 480, 1920, 1080, true, 853, 480, 106, 0},
        {640, 480, 1920, 1080, false, 1920, 1080, 640, 300},
    };
    for (const Case& c : cases)
    {
        // A new link for each case empties its lists, so the counts of 1 below hold every time.
        Screen(c.screenW, c.screenH);
        mvMovieFullscreenTexture* m = static_cast<mvMovieFullscreenTexture*>(
            m_pEngine->CreateMovieFullscreenTexture(PatternMovie(c.movieW, c.movieH, 2).c_str(), 0.99f, c.keepAspect));
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m_pLink->m_Dynamic.size(), 1u);
        const TestEngineLink::Dynamic& d = m_pLink->m_Dynamic[0];
        MemTexture* tex = static_cast<MemTexture*>(d.texture.get());
        EXPECT_EQ(tex->GetWidth(), c.texW) << c.movieW << " on " << c.screenW << "x" << c.screenH;
        EXPECT_EQ(tex->GetHeight(), c.texH);
        EXPECT_EQ(d.format, 87u);
        EXPECT_EQ(d.levels, 1u);
        EXPECT_EQ((u32)m->GetX(), c.x);
        EXPECT_EQ((u32)m->GetY(), c.y);
        EXPECT_EQ(m->GetWidth(), (f32)c.screenW);
        EXPECT_EQ(m->GetHeight(), (f32)c.screenH);

        // Movies start paused; without this no frame would be decoded.
        m->SetPaused(false);
        // The clock need not move, since the first frame is due at once.
        Frame(0);
        ASSERT_EQ(m_pLink->m_Draws.size(), 1u);
        EXPECT_EQ(m_pLink->m_Draws[0].texture, tex);
        EXPECT_EQ(m_pLink->m_Draws[0].z, 0.99f);
        EXPECT_EQ(tex->At(c.x, c.y), tfBinkPatternPixel(0, 0, 1));
        // The last pixel shows that the whole movie was copied, unscaled, into the texture.
        EXPECT_EQ(tex->At(c.x + c.movieW - 1, c.y + c.movieH - 1), tfBinkPatternPixel(c.movieW - 1, c.movieH - 1, 1));
        // Without a band on the left, x - 1 would wrap around.
        if (c.x > 0)
        {
            EXPECT_EQ(tex->At(c.x - 1, c.y), 0u) << "band keeps the first content";
        }
        if (c.y > 0)
        {
            EXPECT_EQ(tex->At(c.x, c.y - 1), 0u) << "band keeps the first content";
        }
        m_pEngine->DestroyMovie(m);
        // The release is recorded while the link still exists; the texture pointer stays valid
        // through m_Dynamic.
        ASSERT_EQ(m_pLink->m_Released.size(), 1u);
        EXPECT_EQ(m_pLink->m_Released[0], tex);
    }
}

// A movie of 2000x1200 on 1920x1080 is reported but still plays. Its centred position would be
// (-40, -60); it is held at (0, 0) and the right and bottom edges are cut off.
TEST_F(VideoTest, OversizedBackbufferMovieIsClipped)
{
    Screen(1920, 1080);
    mvMovie* m = m_pEngine->CreateMovieFullscreenBackbuffer(PatternMovie(2000, 1200, 1).c_str());
    ASSERT_NE(m, nullptr);
    const tfRecordingLog::Record* r =
        m_pLog->FindAssert("mvMovieFullscreenBackbuffer::mvMovieFullscreenBackbuffer : movie cannot fit in screen");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_sCondition, "(m_hBink->Width <= uScreenWidth) && (m_hBink->Height <= uScreenHeight)");
    EXPECT_EQ(static_cast<mvMovieBackbuffer*>(m)->GetX(), 0);
    EXPECT_EQ(static_cast<mvMovieBackbuffer*>(m)->GetY(), 0);
    m->SetPaused(false);
    Frame(0);
    const tfBinkCopy& copy = tfBinkCopies().back();
    EXPECT_EQ(copy.copiedWidth, 1920u);
    EXPECT_EQ(copy.copiedHeight, 1080u);
    // The bottom right screen pixel shows movie pixel (1919, 1079), so the picture is cut and not
    // shrunk.
    EXPECT_EQ(m_pLink->m_pBack->At(1919, 1079), tfBinkPatternPixel(1919, 1079, 1));
}

// The centre position is ((64 - 20) / 2, (48 - 10) / 2) = (22, 19), so the last movie pixel lands
// on (41, 28). Pixels outside that area must come from the screen copy.
TEST_F(VideoTest, BackbufferMovieSitsOnTheScreenCopy)
{
    Screen(64, 48);
    mvMovieBackbuffer* m =
        static_cast<mvMovieBackbuffer*>(m_pEngine->CreateMovieFullscreenBackbuffer(PatternMovie(20, 10, 3).c_str()));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetX(), 22);
    EXPECT_EQ(m->GetY(), 19);
    m_pLink->m_pBack->At(0, 0) = 0xABCDEF01u; // drawn after the copy was taken
    m->SetPaused(false);
    Frame(0);
    MemTexture& back = *m_pLink->m_pBack;
    EXPECT_EQ(back.At(22, 19), tfBinkPatternPixel(0, 0, 1));
    EXPECT_EQ(back.At(41, 28), tfBinkPatternPixel(19, 9, 1));
    // One pixel left of the movie: still the fill colour of the test screen.
    EXPECT_EQ(back.At(21, 19), 0x11223344u);
    EXPECT_EQ(back.At(0, 0), 0x11223344u) << "the screen as it was at creation";
    const tfBinkCopy& copy = tfBinkCopies().back();
    EXPECT_EQ(copy.pitch, 64 * 4);
    // The flags CopyFrameTo passes: BINKCOPYALL together with BINKSURFACE32A.
    EXPECT_EQ(copy.flags, 0x80000005u);
    // A back-buffer movie copies on every render, new frame or not.
    const size_t copies = tfBinkCopies().size();
    // Renders without an update, so no new frame can be the cause of the extra copy.
    m_pEngine->RenderMovies();
    EXPECT_EQ(tfBinkCopies().size(), copies + 1);
    m_pEngine->DestroyAllMovies();
}

// An 8x8 movie at (28, 30) on a 32x32 screen has room for 4 columns and 2 rows, so the last screen
// pixel shows movie pixel (3, 1).
TEST_F(VideoTest, PlacedBackbufferMovie)
{
    Screen(32, 32);
    mvMovie* m = m_pEngine->CreateMovieBackbuffer(PatternMovie(8, 8, 1).c_str(), 28, 30, true);
    ASSERT_NE(m, nullptr);
    // The preload argument must reach BinkOpen as its only flag, since back-buffer movies never
    // ask for alpha.
    EXPECT_EQ(tfBinkGetState(m->GetBinkHandle()).m_uOpenFlags, (u32)BINKPRELOADALL);
    m->SetPaused(false);
    Frame(0);
    EXPECT_EQ(m_pLink->m_pBack->At(28, 30), tfBinkPatternPixel(0, 0, 1));
    EXPECT_EQ(m_pLink->m_pBack->At(31, 31), tfBinkPatternPixel(3, 1, 1));
    EXPECT_EQ(tfBinkCopies().back().copiedWidth, 4u);
    EXPECT_EQ(tfBinkCopies().back().copiedHeight, 2u);
}

// With 100 ms per frame, the second frame is not due after 50 ms, and the target must be left
// alone until another 50 ms have passed.
TEST_F(VideoTest, TextureMovieCopiesOnlyNewFrames)
{
    Screen(16, 16);
    auto target = std::make_shared<MemTexture>(8, 8);
    mvMovie* m = m_pEngine->CreateMovieTexture(PatternMovie(8, 8, 5).c_str(), target, false);
    ASSERT_NE(m, nullptr);
    m->SetPaused(false);
    Frame(0);
    EXPECT_EQ(target->At(3, 3), tfBinkPatternPixel(3, 3, 1));
    Frame(50); // next frame not yet due
    EXPECT_FALSE(m->IsFrameReady());
    // Still the one copy made for the first frame.
    EXPECT_EQ(tfBinkCopies().size(), 1u);
    Frame(50);
    EXPECT_EQ(tfBinkCopies().size(), 2u);
    EXPECT_EQ(target->At(3, 3), tfBinkPatternPixel(3, 3, 2));
}

// The texture follows the movie's 12x6 pixels while the drawn rectangle keeps the 30x40 it was
// given; the two sizes are independent.
TEST_F(VideoTest, TextureRectangleUsesTheMovieSize)
{
    Screen(100, 100);
    mvMovieFullscreenTexture* m = static_cast<mvMovieFullscreenTexture*>(
        m_pEngine->CreateMovieTextureRect(PatternMovie(12, 6, 2).c_str(), 10, 20, 30, 40, 0.5f, false, true));
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->IsAlpha());
    EXPECT_EQ(tfBinkGetState(m->GetBinkHandle()).m_uOpenFlags, (u32)BINKALPHA);
    EXPECT_EQ(m_pLink->m_Dynamic[0].texture->GetWidth(), 12u);
    EXPECT_EQ(m_pLink->m_Dynamic[0].texture->GetHeight(), 6u);
    // Hidden before the first frame, so neither a copy nor a draw may happen.
    m->SetVisible(false);
    m->SetPaused(false);
    Frame(0);
    EXPECT_TRUE(m_pLink->m_Draws.empty());
    m->SetVisible(true);
    // No update in between: the frame decoded above is still marked ready, so it is copied and
    // drawn now.
    m_pEngine->RenderMovies();
    ASSERT_EQ(m_pLink->m_Draws.size(), 1u);
    const TestEngineLink::Draw& d = m_pLink->m_Draws[0];
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, 20);
    EXPECT_EQ(d.w, 30);
    EXPECT_EQ(d.h, 40);
    EXPECT_EQ(d.z, 0.5f);
}

// Three frames fall due at 0, 100 and 200 ms. The third finishes the plain movie, while the
// looping one goes back to frame 1 and never reports an end.
TEST_F(VideoTest, LoopingAndFinishing)
{
    Screen(16, 16);
    EXPECT_TRUE(m_pEngine->AreMoviesFinished()) << "no movies";
    auto target = std::make_shared<MemTexture>(4, 4);
    mvMovie* once = m_pEngine->CreateMovieTexture(PatternMovie(4, 4, 3).c_str(), target, false);
    mvMovie* looping = m_pEngine->CreateMovieTexture(PatternMovie(4, 4, 3).c_str(), target, false);
    looping->SetLoop(true);
    once->SetPaused(false);
    looping->SetPaused(false);
    Frame(0);
    Frame(100);
    EXPECT_FALSE(m_pEngine->AreMoviesFinished());
    Frame(100);
    EXPECT_TRUE(once->IsFinished());
    EXPECT_FALSE(looping->IsFinished());
    EXPECT_FALSE(m_pEngine->AreMoviesFinished());
    // Far more steps than the movie has frames, so the looping movie must wrap several times.
    for (int i = 0; i < 20; ++i)
        Frame(100);
    EXPECT_FALSE(looping->IsFinished());
    EXPECT_EQ(once->GetBinkHandle()->LastFrameNum, 3u) << "the last frame stays";
    EXPECT_GT(tfBinkGetState(looping->GetBinkHandle()).m_uFramesDecoded, 10u);
    // Once the looping movie is gone, only the finished one counts.
    m_pEngine->DestroyMovie(looping);
    EXPECT_TRUE(m_pEngine->AreMoviesFinished());
}

// 500 ms would be enough for five frames, but Update returns before asking Bink for any.
TEST_F(VideoTest, PausedMovieDecodesNothing)
{
    Screen(16, 16);
    auto target = std::make_shared<MemTexture>(4, 4);
    mvMovie* m = m_pEngine->CreateMovieTexture(PatternMovie(4, 4, 3).c_str(), target, false);
    EXPECT_TRUE(m->IsPaused());
    Frame(500);
    EXPECT_EQ(tfBinkGetState(m->GetBinkHandle()).m_uFramesDecoded, 0u);
    EXPECT_FALSE(m->IsFrameReady());
}

// Both a damaged file and an absent one must give null from the Create methods and leave nothing
// in the engine's table.
TEST_F(VideoTest, BadContainerGivesNull)
{
    Screen(64, 64);
    const std::string path = Temp("bad_movie.tfmv");
    // Six bytes that begin like a container but cannot be opened as a movie.
    ASSERT_TRUE(tfBinkWriteFile(path, std::vector<uint8_t>{'T', 'F', 'M', 'V', 1, 0}));
    for (const std::string& p : {path, Temp("no_movie.tfmv")})
    {
        // Emptied so that the assertion found below belongs to this path.
        m_pLog->Clear();
        EXPECT_EQ(m_pEngine->CreateMovieFullscreenTexture(p.c_str(), 0.5f, true), nullptr);
        EXPECT_EQ(m_pEngine->CreateMovieFullscreenBackbuffer(p.c_str()), nullptr);
        EXPECT_EQ(m_pEngine->CreateMovieTexture(p.c_str(), std::make_shared<MemTexture>(4, 4), false), nullptr);
        // The message comes from the mvMovie constructor and is the same for all kinds, despite
        // the class it names.
        EXPECT_NE(m_pLog->FindAssert("mvMovieBackbuffer::mvMovieBackbuffer : unable to open bink handle to file " + p),
                  nullptr);
    }
    EXPECT_EQ(m_pEngine->GetMovieCount(), 0u);
    // No texture may be requested for a movie that did not open.
    EXPECT_TRUE(m_pLink->m_Dynamic.empty());
}

// Screen is not called, so mvEngineLink::Get returns null. The files are valid and do open, and
// the constructors close them again; TearDown checks that no handle is left.
TEST_F(VideoTest, NoEngineLinkMeansNoScreenMovie)
{
    EXPECT_EQ(m_pEngine->CreateMovieFullscreenTexture(PatternMovie(4, 4, 1).c_str(), 0.5f, true), nullptr);
    EXPECT_EQ(m_pEngine->CreateMovieFullscreenBackbuffer(PatternMovie(4, 4, 1).c_str()), nullptr);
    EXPECT_EQ(m_pEngine->GetMovieCount(), 0u);
}

// A movie the engine did not create is not in its table, so DestroyMovie reports it and leaves it
// alive.
TEST_F(VideoTest, DestroyingAStrangerOnlyAsserts)
{
    Screen(16, 16);
    mvMovie* stranger =
        OX_NEW(36) mvMovieTexture(PatternMovie(4, 4, 2).c_str(), std::make_shared<MemTexture>(4, 4), false);
    m_pEngine->DestroyMovie(stranger);
    const tfRecordingLog::Record* r = m_pLog->FindAssert("mvVideoEngine::DestroyMovie : cannot find movie to destroy");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_sCondition, "it!=m_apMovieTable.end()");
    EXPECT_TRUE(stranger->IsOpened()) << "left alone";
    // The test owns this movie and must delete it before TearDown counts the open ones.
    OX_DELETE(stranger);
}

// Checks that Init passes the driver on, that movie memory is booked to allocator 36, and that
// sound follows the flag.
TEST_F(VideoTest, InitSetsMemoryAndSound)
{
    oxMem* mem = oxMem::s_GetInstance();
    m_pEngine->Init(true, reinterpret_cast<HDIGDRIVER>(0x5000));
    EXPECT_EQ(tfBinkSoundDriver(), 0x5000u);
    EXPECT_STREQ(mem->GetAllocatorName(36), "Video");
    // Taken before the movie is created, so the rise and the return to this value belong to the
    // movie.
    const u64 before = mem->GetAllocatorBytes(36);
    Screen(16, 16);
    mvMovie* m =
        m_pEngine->CreateMovieTexture(PatternMovie(8, 8, 2).c_str(), std::make_shared<MemTexture>(8, 8), false);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(tfBinkGetState(m->GetBinkHandle()).m_iSoundOn, 1);
    // One 32-bit image of the movie is 8 * 8 * 4 = 256 bytes; at least that much must be booked.
    EXPECT_GE(mem->GetAllocatorBytes(36), before + 8 * 8 * 4);
    m_pEngine->DestroyAllMovies();
    EXPECT_EQ(mem->GetAllocatorBytes(36), before);

    // Forgets the driver set above; otherwise the check for 0 would see the old value.
    tfBinkReset();
    // A driver alone is not enough: with sound off, Init must not pass it on.
    m_pEngine->Init(false, reinterpret_cast<HDIGDRIVER>(0x5000));
    EXPECT_EQ(tfBinkSoundDriver(), 0u);
    m = m_pEngine->CreateMovieTexture(PatternMovie(8, 8, 2).c_str(), std::make_shared<MemTexture>(8, 8), false);
    EXPECT_EQ(tfBinkGetState(m->GetBinkHandle()).m_iSoundOn, 0);
}

// 90 frames at 30000/1001 per second last 90 * 1001 / 30 = 3003 ms. The current time is 0 before
// the first decode and one frame, about 33.37 ms, after it.
TEST_F(VideoTest, Times)
{
    Screen(16, 16);
    mvMovie* m = m_pEngine->CreateMovieTexture(PatternMovie(4, 4, 90, 30000, 1001).c_str(),
                                               std::make_shared<MemTexture>(4, 4), false);
    EXPECT_NEAR(m->GetMaxTime(), 3003.0f, 0.01f);
    EXPECT_EQ(m->GetCurrentTime(), 0.0f);
    m->SetPaused(false);
    Frame(0);
    EXPECT_NEAR(m->GetCurrentTime(), 33.3667f, 0.01f);
}

// ---- subtitles

TEST(Subtitle, TimedLines)
{
    mvSubtitle s;
    ASSERT_TRUE(s.LoadText("0\t1000\tA\n1500\t3000\tB\n", 5000));
    // Both ends of an entry are inclusive: A still shows at 1000 and is gone at 1001, and B starts
    // exactly at 1500.
    const struct
    {
        f32 time;
        const char* text;
    } steps[] = {{0, "A"}, {1000, "A"}, {1001, ""}, {1499, ""}, {1500, "B"}, {3000, "B"}, {3001, ""}};
    for (const auto& step : steps)
    {
        s.Update(step.time);
        EXPECT_EQ(s.GetCurrentText(), step.text) << step.time;
    }
}

// The step is 9000 / 3 = 3000 ms. Each line ends 1 ms before the next begins, and the last one
// runs to the end of the movie.
TEST(Subtitle, LinesWithoutTimesShareTheMovie)
{
    mvSubtitle s;
    ASSERT_TRUE(s.LoadText("\t\tone\n\t\ttwo\n\t\tthree\n", 9000));
    const f32 expected[3][2] = {{0, 2999}, {3000, 5999}, {6000, 9000}};
    ASSERT_EQ(s.GetEntryCount(), 3u);
    for (u32 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(s.GetEntry(i)->m_f32Start, expected[i][0]) << i;
        EXPECT_EQ(s.GetEntry(i)->m_f32End, expected[i][1]) << i;
        EXPECT_EQ(s.GetEntry(i)->m_s32Index, (s32)i);
    }
}

TEST(Subtitle, LineForms)
{
    // Covers blank lines, a kept carriage return, absent tabs, fields that are not numbers and a
    // last line without a line feed. Where the end time is 0 or missing, it becomes the movie
    // length of 700.
    const struct
    {
        const char* text;
        u32 count;
        f32 start, end;
        const char* first;
    } cases[] = {
        {"0\t500\tscore 10 to 0\n", 1, 0, 500, "score 10 to 0"},
        {"\n\n100\t200\tx\r\n\n", 1, 100, 200, "x\r"},
        {"100\t200\n", 1, 100, 200, ""},
        {"no tabs here\n", 1, 0, 700, ""},
        {"abc\tdef\tword\n", 1, 0, 700, "word"},
        {"10\t20\tlast line without feed", 1, 10, 20, "last line without feed"},
        {"5\t0\tonly\n", 1, 5, 700, "only"},
    };
    for (const auto& c : cases)
    {
        mvSubtitle s;
        ASSERT_TRUE(s.LoadText(c.text, 700)) << c.text;
        ASSERT_EQ(s.GetEntryCount(), c.count) << c.text;
        EXPECT_EQ(s.GetEntry(0)->m_f32Start, c.start) << c.text;
        EXPECT_EQ(s.GetEntry(0)->m_f32End, c.end) << c.text;
        EXPECT_EQ(s.GetEntry(0)->m_strText, c.first) << c.text;
    }
    // Blank lines give no entries, and a text without entries counts as not loaded.
    mvSubtitle empty;
    EXPECT_FALSE(empty.LoadText("\n\n", 700));
}

// Collects what the subtitle callback reports; passed to it as user data.
struct Heard
{
    std::vector<std::string> texts;
    mvMovie* movie = nullptr;
};

void Listen(mvMovie* movie, const char* text, void* user)
{
    Heard* h = static_cast<Heard*>(user);
    h->movie = movie;
    // Stores a copy, because the pointer refers to the subtitle's current text, which the next
    // update changes.
    h->texts.push_back(text);
}

// Entry b lies inside B's time and comes later in the file, so it is never chosen. The callback
// therefore hears A, the gap, B and the end.
TEST_F(VideoTest, SubtitleCallbackAtEachChange)
{
    Screen(16, 16);
    const std::string subs = Temp("subs.txt");
    const std::string text = "100\t1000\tA\n1500\t3000\tB\n1600\t1700\tb\n";
    ASSERT_TRUE(tfBinkWriteFile(subs, std::vector<uint8_t>(text.begin(), text.end())));
    mvMovie* m =
        m_pEngine->CreateMovieTexture(PatternMovie(4, 4, 40).c_str(), std::make_shared<MemTexture>(4, 4), false);
    // Passed by address, so it has to exist as long as the movie is being updated.
    Heard heard;
    ASSERT_TRUE(m->SetSubtitles(subs.c_str(), Listen, &heard));
    m->SetPaused(false);
    // The first decoded frame already puts the time at 100 ms, where A begins.
    Frame(0);
    // The movie has 40 frames; the extra steps check that staying on the last frame brings no more
    // calls.
    for (int i = 0; i < 45; ++i)
        Frame(100);
    EXPECT_EQ(heard.texts, (std::vector<std::string>{"A", "", "B", ""}));
    EXPECT_EQ(heard.movie, m);
}

// A failed load is logged with its path and returned as false, but the movie itself stays usable.
TEST_F(VideoTest, MissingSubtitleFile)
{
    Screen(16, 16);
    mvMovie* m =
        m_pEngine->CreateMovieTexture(PatternMovie(4, 4, 4).c_str(), std::make_shared<MemTexture>(4, 4), false);
    const std::string path = Temp("absent_subs.txt");
    EXPECT_FALSE(m->SetSubtitles(path.c_str(), Listen, nullptr));
    const tfRecordingLog::Record* r = m_pLog->Last(oxLogType_ERROR);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_sText, "Can't load " + path);
    EXPECT_EQ(r->m_sModule, "VIDEO");
    // The empty subtitle object stays attached and is updated along with the movie.
    m->SetPaused(false);
    Frame(0);
    Frame(100); // plays without text
}
} // namespace
