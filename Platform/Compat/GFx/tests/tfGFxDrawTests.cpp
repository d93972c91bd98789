// What a view draws through the renderer's sink, where, and what it sends when clicked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tfGFx.h"
#include "tfGFxControl.h"
#include "tfGFxTextMovie.h"

namespace
{
// The tests pick drawn calls by position, so a line added or moved here shifts them: call 0 is
// "begin", 1 the background, 2 P.cash, 3 to 5 the fill, line and label of P.go, and from 6 on a
// fill and a text for each row of P.menu.
const char* const kPanel = "movie 200 100\n"
                           "shape back 0 0 200 20\n"
                           "style back fill=102030FF\n"
                           "text P.cash 10 30 80 20 none\n"
                           "style P.cash bind=P.cashText color=FFD000FF align=right size=10\n"
                           "button P.go 100 30 50 20 OpenRoadMenu road Roads\n"
                           "style P.go fill=203040FF line=FFFFFFFF hover=00FF00FF\n"
                           "list P.menu 100 60 80 30 10 P.items Pick\n"
                           "style P.menu fill=000000FF line=none\n";

// Every command the view sends, as "command argument".
class RecordingHandler : public GFxFSCommandHandler
{
public:
    std::vector<std::string> m_vCommands;
    std::vector<GFxMovieView*> m_vMovies;
    // Copies the command and its argument into one string, so a test can compare them after
    // HandleEvent has returned.
    void Callback(GFxMovieView* movie, const char* command, const char* args) override
    {
        m_vCommands.push_back(std::string(command) + " " + args);
        m_vMovies.push_back(movie);
    }
};

// Puts a recording sink behind the renderer and a recording handler behind the view, so a test can
// send mouse events and compare plain strings. The sink and the render config are in place before
// the movie is loaded and its view made.
class tfGFxDrawTest : public tfTextMovieTest
{
protected:
    void SetUp() override
    {
        tfTextMovieTest::SetUp();
        m_pRenderer = GFxRendererD3D11::CreateRenderer();
        m_pRenderer->SetDrawSink(&m_Sink);
        auto* config = new GFxRenderConfig(m_pRenderer, 0);
        m_pLoader->SetState(GFxState_RenderConfig, config);
        // The loader holds on to the config, so the local reference can go at once.
        config->Release();
        GFxMovieDef* def = Load(kPanel);
        // A failure here leaves m_pView and m_pHandler null. GoogleTest then skips the test body
        // but still runs TearDown, which is why TearDown checks each pointer.
        ASSERT_NE(def, nullptr);
        m_pView = def->CreateInstance(true);
        // Twice the movie's size: every movie unit is two pixels.
        m_pView->SetViewport(400, 200, 0, 0, 400, 200);
        m_pView->SetViewScaleMode(GFxMovieView::SM_ExactFit);
        // The fixture keeps its own reference until TearDown, since the tests read the recorded
        // commands from it.
        m_pHandler = new RecordingHandler();
        m_pView->SetState(GFxState_FSCommandHandler, m_pHandler);
    }
    void TearDown() override
    {
        if (m_pHandler)
            m_pHandler->Release();
        if (m_pView)
            m_pView->Release();
        if (m_pRenderer)
            m_pRenderer->Release();
        tfTextMovieTest::TearDown();
    }
    // Gives the calls of one frame: the sink is emptied before Display, and the result is a copy
    // that the next frame does not change.
    std::vector<std::string> Drawn()
    {
        m_Sink.m_vCalls.clear();
        m_pView->Display();
        return m_Sink.m_vCalls;
    }
    // Takes viewport pixels, not movie units: (250, 80) is (125, 40) in the movie, inside P.go,
    // which spans 100 to 150 by 30 to 50.
    void Mouse(GFxEvent::EventType type, float x, float y, int button = 0)
    {
        GFxEvent e;
        e.m_eType = type;
        e.m_fX = x;
        e.m_fY = y;
        e.m_iButton = button;
        m_pView->HandleEvent(e);
    }
    void Click(float x, float y)
    {
        Mouse(GFxEvent::MouseDown, x, y);
        Mouse(GFxEvent::MouseUp, x, y);
    }

    tfRecordingSink m_Sink;
    GFxRendererD3D11* m_pRenderer = nullptr;
    GFxMovieView* m_pView = nullptr;
    RecordingHandler* m_pHandler = nullptr;
};

TEST_F(tfGFxDrawTest, ShapesTextsAndButtonsAreDrawnScaledInFileOrder)
{
    m_pView->SetVariable("P.cashText", "$ 1200");
    m_pView->SetVariable("P.items", "Road=road|Bulldozer=bulldoze|Zone|Hidden");
    // Font sizes double with the rectangles, so size=10 is drawn as 20. Row texts are inset by 4
    // movie units on both sides: the row at 200, 160 wide, has its text at 208, 144 wide.
    const std::vector<std::string> expected = {
        "begin",
        "fill 0 0 400 40 102030FF",
        "text Default 20 FFD000FF 2 20 60 160 40 $ 1200",
        "fill 200 60 100 40 203040FF",
        "line 200 60 100 40 FFFFFFFF",
        "text Default 32 FFFFFFFF 1 200 60 100 40 Roads",
        // Three rows of 10 units fit the list's 30: the fourth item is left out.
        "fill 200 120 160 20 000000FF",
        "text Default 32 FFFFFFFF 0 208 120 144 20 Road",
        "fill 200 140 160 20 000000FF",
        "text Default 32 FFFFFFFF 0 208 140 144 20 Bulldozer",
        "fill 200 160 160 20 000000FF",
        "text Default 32 FFFFFFFF 0 208 160 144 20 Zone",
        "end",
    };
    EXPECT_EQ(Drawn(), expected);
    GFxRendererD3D11::Stats stats;
    m_pRenderer->GetRenderStats(stats, true);
    // The count goes by shape and not by sink call: background, text, button and list make 4,
    // though the list alone gave six calls.
    EXPECT_EQ(stats.m_uPrimitives, 4u);
}

TEST_F(tfGFxDrawTest, ABoundTextFollowsItsVariableAndFallsBackToItsOwnText)
{
    std::vector<std::string> drawn = Drawn();
    ASSERT_GE(drawn.size(), 3u);
    // P.cashText has not been set yet, so the movie's own text is drawn.
    EXPECT_EQ(drawn[2], "text Default 20 FFD000FF 2 20 60 160 40 none");
    m_pView->SetVariable("P.cashText", GFxValue(250.5));
    drawn = Drawn();
    EXPECT_EQ(drawn[2], "text Default 20 FFD000FF 2 20 60 160 40 250.5");
}

TEST_F(tfGFxDrawTest, HiddenViewsAndHiddenPanelsDrawNothing)
{
    m_pView->SetVisible(false);
    // A hidden view does not even give the "begin" and "end" pair, unlike a visible view whose
    // panel is hidden.
    EXPECT_TRUE(Drawn().empty());
    m_pView->SetVisible(true);
    m_pView->SetVariable("P._visible", "0");
    // Only the background, whose name is outside the hidden panel, is left.
    const std::vector<std::string> expected = {"begin", "fill 0 0 400 40 102030FF", "end"};
    EXPECT_EQ(Drawn(), expected);
    // The point lies in P.go: hiding P takes the button out of hit testing and clicking as well as
    // out of the drawing.
    EXPECT_FALSE(m_pView->HitTest(250, 80));
    Click(250, 80);
    EXPECT_TRUE(m_pHandler->m_vCommands.empty());
    m_pView->SetVariable("P._visible", "1");
    // With the panel shown again, the button alone is hidden; "false" hides just as "0" does.
    m_pView->SetVariable("P.go._visible", "false");
    EXPECT_FALSE(m_pView->HitTest(250, 80));
    EXPECT_TRUE(m_pView->HitTest(50, 70)) << "the text field stays";
}

TEST_F(tfGFxDrawTest, TheHoveredButtonAndRowAreDrawnWithTheHoverFill)
{
    m_pView->SetVariable("P.items", "Road=road|Bulldozer=bulldoze");
    Mouse(GFxEvent::MouseMove, 250, 80);
    EXPECT_EQ(m_pView->GetHoveredShape(), "P.go");
    std::vector<std::string> drawn = Drawn();
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_EQ(drawn[3], "fill 200 60 100 40 00FF00FF");
    Mouse(GFxEvent::MouseMove, 250, 150);
    EXPECT_EQ(m_pView->GetHoveredShape(), "P.menu");
    // Pixel 150 is movie y 75, and (75 - 60) / 10 gives row 1, counted from zero.
    EXPECT_EQ(m_pView->GetHoveredRow(), 1);
    drawn = Drawn();
    EXPECT_EQ(drawn[3], "fill 200 60 100 40 203040FF");
    // Call 8 is the fill of row 1. The style of P.menu names no hover colour, so this one does not
    // come from the movie text.
    EXPECT_EQ(drawn[8], "fill 200 140 160 20 5078B4FF");
    // Below the last row: nothing hovered.
    Mouse(GFxEvent::MouseMove, 250, 170);
    // Movie y 85 is still inside the list's rectangle, but it falls in row 2 and there are only
    // two items.
    EXPECT_EQ(m_pView->GetHoveredShape(), "");
}

TEST_F(tfGFxDrawTest, APressAndReleaseOnOneButtonSendsItsCommandOnceToItsOwnHandler)
{
    m_pView->SetVariable("P.items", "Road=road|Bulldozer=bulldoze|Zone");
    struct Case
    {
        const char* what;
        float downX, downY, upX, upY;
        int button;
        const char* sent; // null: nothing
    };
    // Press and release must meet the same button, not the same point; in a list they must also
    // meet the same row. A row sends the part after "=", or the whole item when it has none, as
    // Zone does.
    const Case cases[] = {
        {"button", 250, 80, 260, 90, 0, "OpenRoadMenu road"},
        {"released beside", 250, 80, 350, 80, 0, nullptr},
        {"pressed beside", 350, 80, 250, 80, 0, nullptr},
        {"right button", 250, 80, 250, 80, 1, nullptr},
        {"text field", 50, 70, 50, 70, 0, nullptr},
        {"second row", 250, 150, 250, 150, 0, "Pick bulldoze"},
        {"row without argument", 250, 170, 250, 170, 0, "Pick Zone"},
        {"pressed on one row, released on another", 250, 130, 250, 150, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        m_pHandler->m_vCommands.clear();
        Mouse(GFxEvent::MouseDown, c.downX, c.downY, c.button);
        Mouse(GFxEvent::MouseUp, c.upX, c.upY, c.button);
        if (c.sent)
        {
            ASSERT_EQ(m_pHandler->m_vCommands.size(), 1u) << c.what;
            EXPECT_EQ(m_pHandler->m_vCommands[0], c.sent) << c.what;
            EXPECT_EQ(m_pHandler->m_vMovies[0], m_pView) << c.what;
        }
        else
            EXPECT_TRUE(m_pHandler->m_vCommands.empty()) << c.what;
    }
    // A second release without a press sends nothing.
    m_pHandler->m_vCommands.clear();
    Click(250, 80);
    Mouse(GFxEvent::MouseUp, 250, 80);
    EXPECT_EQ(m_pHandler->m_vCommands.size(), 1u);
}
} // namespace
