/*
 * Drives ciScaleformManager from Init to Exit and checks what reaches the movie kit by reading the
 * kit's call log, which tests clear just before the step they measure. The fixture supplies
 * settings, a recording log and an engine whose size, device, signals and permissions a test can
 * change. Settings have to be placed before Start, which creates the manager and runs Init. New
 * movies are hidden, so tests use Shown for those that are to advance, draw or take input. After
 * each test no kit object may be left alive.
 */
#include <gtest/gtest.h>

#include <string>

#include "cglTimeDesc.h"
#include "ciMouseClickText.h"
#include "ciScaleformManager.h"
#include "ciTestDoubles.h"
#include "tfGFx.h"
#include "tfGFxControl.h"

namespace
{
// The settings, log and engine are members and the manager is deleted in TearDown, so they outlive
// it.
struct CiManagerFixture : ::testing::Test
{
    ciTestSettings m_oSettings;
    tfStringTableLog m_oLog;
    ciTestEngine m_oEngine;
    ciScaleformManager* m_pManager = nullptr;

    void SetUp() override { tfGFxReset(); }
    // Takes the manager down in the order Stop, Exit, delete, and only then counts the kit's live
    // objects: a movie, definition or loader that was not released makes the count differ from 0.
    // The reset follows the count, as it would otherwise wipe what is being checked.
    void TearDown() override
    {
        if (m_pManager)
        {
            m_pManager->Stop();
            m_pManager->Exit();
            delete m_pManager;
        }
        EXPECT_EQ(tfGFxGetLiveCount(), 0);
        tfGFxReset();
    }
    // Kept apart from SetUp so that a test can place settings before Init reads them. It uses
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    ciScaleformManager& Start()
    {
        m_pManager = new ciScaleformManager();
        EXPECT_TRUE(m_pManager->Init());
        return *m_pManager;
    }
    // Creates a movie and makes it visible; a failed creation is passed on as null for the test to
    // assert on.
    GFxMovieView* Shown(const char* file)
    {
        GFxMovieView* movie = m_pManager->CreateMovie(oxString(ciTestData(file).c_str()));
        if (movie)
            movie->SetVisible(true);
        return movie;
    }
    // Counts the assert records of this manager with exactly this text. Comparing with 1 therefore
    // also shows that a message was not repeated.
    size_t Asserts(const std::string& text) const
    {
        return m_oLog.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ASSERT && r.m_sModule == "SCALEFORMMANAGER" && r.m_sText == text;
        });
    }
};

TEST_F(CiManagerFixture, InitSetsTheLoaderStatesInOrder)
{
    Start();
    ASSERT_NE(m_pManager->GetLoader(), nullptr);
    const std::vector<std::string> states = tfGFxFindCalls("Loader.SetState");
    // The whole list is compared, so a state set twice, left out or moved fails the test.
    const std::vector<std::string> expected = {"Loader.SetState 10", "Loader.SetState 8", "Loader.SetState 1",
                                               "Loader.SetState 2", "Loader.SetState 3"};
    EXPECT_EQ(states, expected);
    EXPECT_EQ(tfGFxFindCalls("RenderConfig.Create 16").size(), 1u);
    EXPECT_NE(GFxGetSysAlloc(), nullptr);
    // The engine's signals reach the renderer and the movies.
    ASSERT_TRUE(m_oEngine.m_fnLost);
    ASSERT_TRUE(m_oEngine.m_fnResize);
    tfGFxClearCallLog();
    // The first check stops the test if the manager did not connect, since calling an empty
    // function object would throw. The log is cleared in between, so the one release counted comes
    // from the signal and not from Init.
    m_oEngine.m_fnLost();
    EXPECT_EQ(tfGFxFindCalls("Renderer.ReleaseResources").size(), 1u);
}

// Init still succeeds with the interface off. CreateMovie then has to return null before it gets
// to the loader, which does not exist.
TEST_F(CiManagerFixture, WithTheInterfaceOffNoLoaderExists)
{
    m_oSettings.Get().GetUIntOrAdd("Interface/Activate", 0);
    Start();
    EXPECT_EQ(m_pManager->GetLoader(), nullptr);
    EXPECT_EQ(m_pManager->CreateMovie(oxString(ciTestData("main.txt").c_str())), nullptr);
    EXPECT_TRUE(tfGFxFindCalls("Loader.").empty());
}

TEST_F(CiManagerFixture, MoviesAreCachedByPathNamedByTitleAndStartHidden)
{
    Start();
    GFxMovieView* first = m_pManager->CreateMovie(oxString(ciTestData("main.txt").c_str()));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->GetVisible());
    // Creation already advances the movie once, before anyone shows it.
    EXPECT_EQ(first->GetAdvanceCount(), 1u);
    EXPECT_EQ(m_pManager->FindMovie("MAIN"), first);
    // The viewport takes the 800 by 600 size that the engine reports.
    EXPECT_EQ(first->GetViewport().m_iWidth, 800);
    EXPECT_EQ(first->GetViewport().m_iBufferHeight, 600);
    EXPECT_EQ(first->GetBackgroundAlpha(), 0.0f);
    EXPECT_EQ(first->GetViewScaleMode(), GFxMovieView::SM_ExactFit);
    auto* control = static_cast<GFxActionControl*>(first->GetState(GFxState_ActionControl));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetActionFlags(), 10u);
    // Loading the same path twice loads its definition once.
    GFxMovieView* second = m_pManager->CreateMovie(oxString(ciTestData("main.txt").c_str()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(tfGFxFindCalls("Loader.CreateMovie").size(), 1u);
    EXPECT_EQ(m_pManager->GetMovieDefCount(), 1u);
    EXPECT_EQ(m_pManager->GetMovieCount(), 1u);
    // The text field went through the translator.
    std::u16string text;
    EXPECT_TRUE(second->GetText("name", text));
    EXPECT_EQ(text, u"&Menu_Ok");
}

TEST_F(CiManagerFixture, MissingMoviesAndFailedInstancesAreReported)
{
    Start();
    EXPECT_EQ(m_pManager->CreateMovie(oxString(ciTestData("nothing.txt").c_str())), nullptr);
    EXPECT_EQ(Asserts("CreateMovie: Movie " + ciTestData("nothing.txt") + " creation failed"), 1u);
    // The failed load stays cached.
    EXPECT_EQ(m_pManager->CreateMovie(oxString(ciTestData("nothing.txt").c_str())), nullptr);
    EXPECT_EQ(tfGFxFindCalls("Loader.CreateMovie").size(), 1u);
    // Now the definition loads but no movie can be made from it; the caller gets the same null and
    // the same message as for a missing file.
    tfGFxSetInstanceFails(true);
    EXPECT_EQ(m_pManager->CreateMovie(oxString(ciTestData("side.txt").c_str())), nullptr);
    EXPECT_EQ(Asserts("CreateMovie: Movie " + ciTestData("side.txt") + " creation failed"), 1u);
}

TEST_F(CiManagerFixture, WithoutAnEngineNoMovieIsMade)
{
    Start();
    ciEngineLink::s_SetInstance(nullptr);
    EXPECT_EQ(m_pManager->CreateMovie(oxString(ciTestData("main.txt").c_str())), nullptr);
    EXPECT_EQ(Asserts("CreateMovie: g_pEngine NULL"), 1u);
    // The engine is put back so that TearDown runs under the same conditions as in the other
    // tests.
    ciEngineLink::s_SetInstance(&m_oEngine);
}

TEST_F(CiManagerFixture, TheNoScaleSettingChoosesTheScaleMode)
{
    // Placed before Start, so it is there for Init as well as for CreateMovie. Without it the mode
    // is SM_ExactFit, as the caching test shows.
    m_oSettings.Get().GetBoolOrAdd("Interface/ScaleformNoScale", true);
    Start();
    GFxMovieView* movie = Shown("main.txt");
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetViewScaleMode(), GFxMovieView::SM_NoScale);
}

TEST_F(CiManagerFixture, OnlyVisibleMoviesAdvanceAndFaultsStayPerMovie)
{
    Start();
    GFxMovieView* main = Shown("main.txt");
    GFxMovieView* rounds = Shown("rounds.txt");
    GFxMovieView* side = m_pManager->CreateMovie(oxString(ciTestData("side.txt").c_str()));
    ASSERT_TRUE(main && rounds && side);
    cglTimeDesc desc;
    desc.m_fDeltaTime = 0.5f;
    tfGFxClearCallLog();
    m_pManager->Advance(desc);
    // Name order, catch-up of 2, the hidden one left alone.
    const std::vector<std::string> expected = {"View.Advance " + ciTestData("main.txt") + " 0.5 2",
                                               "View.Advance " + ciTestData("rounds.txt") + " 0.5 2"};
    EXPECT_EQ(tfGFxFindCalls("View.Advance"), expected);

    // Both movies fail in the same Advance: one with a text, one with an exception that carries
    // none. Two messages prove that the fault in MAIN is caught per movie and does not keep ROUNDS
    // from its turn.
    tfGFxFailNextAdvance(main, "bad frame");
    tfGFxFailNextAdvance(rounds, nullptr);
    m_pManager->Advance(desc);
    EXPECT_EQ(Asserts("Fatal error : Exception \"bad frame\" on MAIN->Advance(DeltaCPUTime). "), 1u);
    EXPECT_EQ(Asserts("Fatal error : unknown Exception on ROUNDS->Advance(DeltaCPUTime). "), 1u);

    // Not while inactive, nor while the engine holds the interface.
    tfGFxClearCallLog();
    m_pManager->SetActive(false);
    m_pManager->Advance(desc);
    // The manager is made active again so that the second call is held back by the engine's flag
    // alone. The single check at the end covers both calls.
    m_pManager->SetActive(true);
    m_oEngine.m_bAdvance = false;
    m_pManager->Advance(desc);
    EXPECT_TRUE(tfGFxFindCalls("View.Advance").empty());
}

// Nothing is taken here, because the position lies outside every shape and no text field has the
// focus; the events must reach the visible movie all the same.
TEST_F(CiManagerFixture, InputEventsReachTheVisibleMovies)
{
    Start();
    ASSERT_NE(Shown("main.txt"), nullptr);
    ASSERT_NE(m_pManager->CreateMovie(oxString(ciTestData("side.txt").c_str())), nullptr);
    tfGFxClearCallLog();
    // Kind, position, button, wheel, key, character, wide character, modifiers.
    EXPECT_FALSE(m_pManager->OnMouseMove(700, 500));
    EXPECT_FALSE(m_pManager->OnMouseWheel(-120, 700, 500));
    EXPECT_FALSE(m_pManager->OnMouseButton(true, 1, 700, 500));
    EXPECT_FALSE(m_pManager->OnMouseButton(false, 2, 700, 500));
    EXPECT_FALSE(m_pManager->OnKey(2, 0x41, 'a', u'a', 0x01));
    EXPECT_FALSE(m_pManager->OnKey(3, 0x41, 'a', u'a', 0));
    EXPECT_FALSE(m_pManager->OnKey(1, 0x41, 'A', u'A', 0));
    const std::string view = "View.HandleEvent " + ciTestData("main.txt") + " ";
    // Key events carry no position. Key kind 2 becomes event 5, while 3 and 1 both become 6. The
    // modifiers arrive with 128 added: 0x01 gives 129 and 0 gives 128. Key 0x41 is logged as 65
    // and 'a' as 97.
    const std::vector<std::string> expected = {
        view + "1 700 500 0 0 0 0 0 0",  view + "4 700 500 0 -120 0 0 0 0", view + "2 700 500 1 0 0 0 0 0",
        view + "3 700 500 2 0 0 0 0 0",  view + "5 0 0 0 0 65 97 97 129",   view + "6 0 0 0 0 65 97 97 128",
        view + "6 0 0 0 0 65 65 65 128",
    };
    EXPECT_EQ(tfGFxFindCalls("View.HandleEvent"), expected);
    // Each event is followed by an advance of 0.
    EXPECT_EQ(tfGFxFindCalls("View.Advance " + ciTestData("main.txt") + " 0 0").size(), expected.size());

    tfGFxClearCallLog();
    m_pManager->SetActive(false);
    // The position 20, 20 lies on a shape of this movie, so only the inactive state can explain
    // that the press is not taken. The log is empty altogether, so not even an advance happens.
    EXPECT_FALSE(m_pManager->OnMouseButton(true, 0, 20, 20));
    EXPECT_TRUE(tfGFxGetCallLog().empty());
}

TEST_F(CiManagerFixture, ClicksOnShapesOrWithFocusAreTaken)
{
    Start();
    ASSERT_NE(Shown("main.txt"), nullptr);
    // 800x600 over a 400x300 movie: exact fit doubles. (40, 40) is on "ok".
    struct Row
    {
        s32 x, y;
        bool taken;
        bool focus;
    };
    // Positions are in window pixels and are halved for the movie: 40, 40 is 20, 20 there and 40,
    // 220 is 20, 110. The rows run in order, as the last one needs the focus that the row before
    // it set.
    const Row rows[] = {
        {700, 500, false, false}, // outside every shape, nothing focused
        {40, 40, true, false},    // on the button
        {40, 220, true, true},    // on the text field: it takes the focus
        {700, 500, false, false}, // outside: the press itself ends the focus
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(m_pManager->OnMouseButton(true, 0, row.x, row.y), row.taken) << row.x << "," << row.y;
        EXPECT_EQ(m_pManager->HasFocus(), row.focus) << row.x << "," << row.y;
        // The button is let go after each row so that the next press starts from a released
        // button.
        m_pManager->OnMouseButton(false, 0, row.x, row.y);
    }
    // While a text field has the focus, keys and moves are taken.
    m_pManager->OnMouseButton(true, 0, 40, 220);
    EXPECT_TRUE(m_pManager->OnKey(2, 0x42, 'b', u'b', 0));
    EXPECT_TRUE(m_pManager->OnMouseMove(700, 500));
}

// Recording needs three things at once: the left button, full recording and no running replay. Of
// the four calls at 640, 480 only the left press and release are posted, the release with 100000
// added to both numbers.
TEST_F(CiManagerFixture, LeftClicksAreRecordedOnlyLiveWithFullRecord)
{
    Start();
    ciTestCommands commands;
    ASSERT_NE(Shown("main.txt"), nullptr);
    m_pManager->OnMouseButton(true, 0, 640, 480);
    m_pManager->OnMouseButton(false, 0, 640, 480);
    m_pManager->OnMouseButton(true, 1, 640, 480);
    m_pManager->OnMouseButton(false, 2, 640, 480);
    ASSERT_EQ(commands.m_vPosted.size(), 2u);
    EXPECT_EQ(commands.m_vPosted[0].m_sType, "UIMOUSECLICK");
    EXPECT_EQ(commands.m_vPosted[1].m_sType, "UIMOUSECLICK");
    EXPECT_EQ(commands.m_vPosted[0].m_sA1 + "," + commands.m_vPosted[0].m_sA2, "640,480");
    EXPECT_EQ(commands.m_vPosted[1].m_sA1 + "," + commands.m_vPosted[1].m_sA2, "100640,100480");

    commands.m_vPosted.clear();
    commands.m_bReplaying = true;
    m_pManager->OnMouseButton(true, 0, 1, 2);
    // The replay flag is cleared before full recording is turned off, so each of the two presses
    // is held back by just one condition.
    commands.m_bReplaying = false;
    commands.m_bFullRecord = false;
    m_pManager->OnMouseButton(true, 0, 1, 2);
    EXPECT_TRUE(commands.m_vPosted.empty());
}

// A live click has already reached the movies when it is recorded, so carrying out its command
// must not deliver it again. In a replay the command is the only source of the click and has to
// deliver it.
TEST_F(CiManagerFixture, RecordedClicksReplayIntoTheInterfaceOnly)
{
    Start();
    ciTestCommands commands;
    ASSERT_NE(Shown("main.txt"), nullptr);
    // Live, with everything recorded: one command per press and release, and
    // carrying them out changes nothing.
    m_pManager->OnMouseButton(true, 0, 40, 40);
    m_pManager->OnMouseButton(false, 0, 40, 40);
    ASSERT_EQ(commands.m_vPosted.size(), 2u);
    tfGFxClearCallLog();
    // The loop runs over a copy, because a command that was wrongly posted again would grow the
    // vector and invalidate the iteration.
    for (const ciTestCommands::Posted& posted : std::vector<ciTestCommands::Posted>(commands.m_vPosted))
    {
        ciMouseClickText click;
        ASSERT_TRUE(click.Parse(posted.m_sA1.c_str(), posted.m_sA2.c_str()));
        EXPECT_TRUE(m_pManager->ExecuteRecordedClick(click));
    }
    EXPECT_TRUE(tfGFxGetCallLog().empty());
    EXPECT_EQ(commands.m_vPosted.size(), 2u);

    // In a replay the press reaches the movies at its position and is not recorded again.
    commands.m_bReplaying = true;
    ciMouseClickText press;
    ASSERT_TRUE(press.Parse("640", "480"));
    EXPECT_TRUE(m_pManager->ExecuteRecordedClick(press));
    ciMouseClickText release;
    ASSERT_TRUE(release.Parse("100640", "100480"));
    EXPECT_TRUE(m_pManager->ExecuteRecordedClick(release));
    const std::string view = "View.HandleEvent " + ciTestData("main.txt") + " ";
    EXPECT_EQ(tfGFxFindCalls("View.HandleEvent"),
              (std::vector<std::string>{view + "2 640 480 0 0 0 0 0 0", view + "3 640 480 0 0 0 0 0 0"}));
    // Still the two live commands: posting replayed clicks as well would double them in the
    // recording.
    EXPECT_EQ(commands.m_vPosted.size(), 2u);
}

TEST_F(CiManagerFixture, RenderingDrawsVisibleMoviesUnderTheLock)
{
    Start();
    cmIgniteContext context;
    m_pManager->Ignite(context);
    ASSERT_NE(Shown("main.txt"), nullptr);
    ASSERT_NE(m_pManager->CreateMovie(oxString(ciTestData("side.txt").c_str())), nullptr);
    tfGFxClearCallLog();
    m_pManager->RenderIfVisible(nullptr);
    EXPECT_EQ(tfGFxFindCalls("View.Display").size(), 1u);
    // No draw sink is set, yet the movie's primitives and triangles are counted and reported to
    // the engine.
    EXPECT_EQ(m_oEngine.m_uPrimitives, 2u);
    EXPECT_EQ(m_oEngine.m_uTriangles, 4u);
    // The lock count has to stand at 0 after drawing, and the device state is restored once per
    // rendered frame.
    EXPECT_EQ(m_oEngine.m_iLocks, 0);
    EXPECT_EQ(m_oEngine.m_iRestores, 1);
    // Two gates are tried one at a time: first the hidden interface, then an engine that does not
    // allow rendering. The log is not cleared, so the totals staying at 1 show that neither call
    // drew or restored anything.
    m_pManager->HideInterface();
    m_pManager->RenderIfVisible(nullptr);
    m_pManager->ShowInterface();
    m_oEngine.m_bRender = false;
    m_pManager->RenderIfVisible(nullptr);
    EXPECT_EQ(tfGFxFindCalls("View.Display").size(), 1u);
    EXPECT_EQ(m_oEngine.m_iRestores, 1);
}

// The engine's resize signal gives the movies the new window size, while SetViewportAll sets the
// buffer size, position and size as passed, in that order.
TEST_F(CiManagerFixture, VideoModeAndViewportsFollowTheWindow)
{
    Start();
    GFxMovieView* movie = Shown("main.txt");
    ASSERT_NE(movie, nullptr);
    m_oEngine.m_fWidth = 1024.0f;
    m_oEngine.m_fHeight = 768.0f;
    m_oEngine.m_fnResize();
    EXPECT_EQ(movie->GetViewport().m_iWidth, 1024);
    EXPECT_EQ(movie->GetViewport().m_iHeight, 768);
    m_pManager->SetViewportAll(2048, 1536, 10, 20, 300, 200);
    EXPECT_EQ(movie->GetViewport().m_iBufferWidth, 2048);
    EXPECT_EQ(movie->GetViewport().m_iLeft, 10);
    EXPECT_EQ(movie->GetViewport().m_iHeight, 200);
    ID3D11Device* device = m_oEngine.m_pDevice;
    // Without a device both calls must log and leave the viewports alone, so the buffer width
    // stays 2048 and does not become 1. The device is put back before the checks.
    m_oEngine.m_pDevice = nullptr;
    m_pManager->UpdateVideoMode();
    m_pManager->SetViewportAll(1, 1, 0, 0, 1, 1);
    m_oEngine.m_pDevice = device;
    EXPECT_EQ(Asserts("UpdateVideoMode: D3dDevice NULL"), 1u);
    EXPECT_EQ(Asserts("UpdateVideoMode: Dx11Device NULL"), 1u);
    EXPECT_EQ(movie->GetViewport().m_iBufferWidth, 2048);
}

// After this test TearDown calls Stop a second time, so Stop also has to work with no movies left.
// The remaining loader is released later, as the fixture's count of 0 requires.
TEST_F(CiManagerFixture, StopDropsMoviesAndDefinitions)
{
    Start();
    ASSERT_NE(Shown("main.txt"), nullptr);
    ASSERT_NE(Shown("side.txt"), nullptr);
    EXPECT_TRUE(m_pManager->Stop());
    EXPECT_EQ(m_pManager->GetMovieCount(), 0u);
    EXPECT_EQ(m_pManager->GetMovieDefCount(), 0u);
    // Only the loader is left in the kit.
    EXPECT_EQ(tfGFxGetLiveCount(), 1);
}
} // namespace

namespace
{
// TOP is made before MAIN on purpose: by name MAIN would come first, so drawing TOP first proves
// that the order of creation counts and not the order of the map.
TEST_F(CiManagerFixture, MoviesAreDrawnInTheOrderMadeAndAPressStopsAtTheTopMovieItHits)
{
    Start();
    cmIgniteContext context;
    m_pManager->Ignite(context);
    ASSERT_NE(Shown("top.txt"), nullptr);
    ASSERT_NE(Shown("main.txt"), nullptr);
    const std::string main = ciTestData("main.txt");
    const std::string top = ciTestData("top.txt");
    tfGFxClearCallLog();
    m_pManager->RenderIfVisible(nullptr);
    EXPECT_EQ(tfGFxFindCalls("View.Display"),
              (std::vector<std::string>{"View.Display " + top, "View.Display " + main}));
    // Made again, the top movie is drawn last.
    ASSERT_NE(Shown("top.txt"), nullptr);
    EXPECT_EQ(m_pManager->GetDrawOrder(), (std::vector<std::string>{"MAIN", "TOP"}));
    tfGFxClearCallLog();
    m_pManager->RenderIfVisible(nullptr);
    EXPECT_EQ(tfGFxFindCalls("View.Display"),
              (std::vector<std::string>{"View.Display " + main, "View.Display " + top}));
    // A press on both movies' shapes reaches the top one only; its release reaches both.
    tfGFxClearCallLog();
    // A press is offered from the movie drawn last downwards and stops at the first one whose
    // shape it hits, so MAIN below gets nothing. Releases go to both, so a movie that saw an
    // earlier press is not left with its button down.
    EXPECT_TRUE(m_pManager->OnMouseButton(true, 0, 20, 20));
    EXPECT_EQ(tfGFxFindCalls("View.HandleEvent " + main).size(), 0u);
    EXPECT_EQ(tfGFxFindCalls("View.HandleEvent " + top).size(), 1u);
    m_pManager->OnMouseButton(false, 0, 20, 20);
    EXPECT_EQ(tfGFxFindCalls("View.HandleEvent " + main).size(), 1u);
    // A press beside every shape reaches both movies and is not taken.
    tfGFxClearCallLog();
    // With no shape hit, nothing stops the press on its way down, which is why both movies see it
    // and the result is false.
    EXPECT_FALSE(m_pManager->OnMouseButton(true, 0, 700, 500));
    EXPECT_EQ(tfGFxFindCalls("View.HandleEvent " + main).size(), 1u);
    EXPECT_EQ(tfGFxFindCalls("View.HandleEvent " + top).size(), 1u);
}
} // namespace
