// Interface movies drawn for real by the engine's drawer on the GL back end into a 64 x 32
// target: a filled rectangle, a text field bound to a variable (the fixture font's glyphs
// 'A' and 'B') and a button, each at its rectangle in its colours.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "mgFontTestFixture.h"
#include "mgGlPixelFixture.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "vinMovieDrawSink.h"

namespace
{
// Each test draws a small text-described movie into a black target and judges the pixels read back
// as "r,g,b,a" strings, indexed by row and then column. The description reaches the loader through
// an in-memory file opener, and the renderer passes what the view displays to a draw sink. The
// font must be set on the engine and the sink on the renderer before anything is displayed. Drawn
// makes one frame per call, so a test changes a variable, draws, and compares frames.
typedef std::vector<std::vector<std::string>> Pixels;
// The same colour as the target is cleared to, so any other value means that something was drawn
// there.
const char* const kBlack = "0,0,0,255";

// The four numbers of an element are left, top, width and height. The box at 2 2 10 6 covers
// columns 2 to 11 and rows 2 to 7; the button at 36 12 24 14 covers columns 36 to 59 and rows 12
// to 25.
const char* const kMovie = "movie 64 32\n"
                           "shape M.box 2 2 10 6\n"
                           "style M.box fill=FF0000\n"
                           "text M.cash 2 12 30 8 A\n"
                           "style M.cash bind=M.cashText color=00FF00 size=4\n"
                           "button M.go 36 12 24 14 Go - AB\n"
                           "style M.go fill=0000FF line=FFFFFF hover=FFFF00 color=FF00FF size=4\n";

// A file over a copy of a text.
class TextFile : public GFxFile
{
public:
    explicit TextFile(std::string bytes) : m_sBytes(std::move(bytes)) {}
    const char* GetFilePath() override { return "pixels.gfx"; }
    int GetLength() override { return (int)m_sBytes.size(); }
    int Tell() override { return m_iPos; }
    int Read(void* buffer, int n) override
    {
        // The count is held between zero and what is left: with 10 bytes left a request for 64
        // copies 10, and a negative one copies none. The position therefore never passes the end,
        // and BytesAvailable never goes below zero.
        const int count = n < 0 ? 0 : (n < BytesAvailable() ? n : BytesAvailable());
        std::memcpy(buffer, m_sBytes.data() + m_iPos, (size_t)count);
        m_iPos += count;
        return count;
    }
    int SkipBytes(int n) override
    {
        const int count = n < 0 ? 0 : (n < BytesAvailable() ? n : BytesAvailable());
        m_iPos += count;
        return count;
    }
    int BytesAvailable() override { return GetLength() - m_iPos; }
    int Seek(int offset, int) override
    {
        // The offset counts from the start of the text, whatever the second argument says, and is
        // held between 0 and the length.
        m_iPos = offset < 0 ? 0 : (offset > GetLength() ? GetLength() : offset);
        return m_iPos;
    }

private:
    std::string m_sBytes;
    int m_iPos = 0;
};

class TextOpener : public GFxFileOpener
{
public:
    GFxFile* OpenFile(const char* url) override
    {
        // Each opening gives a new file that starts at position 0. Any other name gives null.
        return url && std::strcmp(url, "pixels.gfx") == 0 ? new TextFile(kMovie) : nullptr;
    }
};

class MovieDrawTest : public mgFontTest
{
protected:
    // Supplies the argument mgFontTest needs, so that this class can be default-constructed as the
    // base of the pixel fixture.
    MovieDrawTest() : mgFontTest(u"MovieDrawTestClass") {}
};

class MovieDrawPixels : public mgGlPixelTestOn<MovieDrawTest>
{
protected:
    void SetUp() override
    {
        mgGlPixelTestOn<MovieDrawTest>::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here. Going on would use an engine or a GL context that may not be there.
        if (HasFatalFailure() || IsSkipped())
            return;
        tfGFxReset();
        mgFontDx* font = Load(mgFontFixtureFile::Small());
        ASSERT_NE(nullptr, font);
        m_pEngine->SetFont(font);
        m_pRenderer = GFxRendererD3D11::CreateRenderer();
        m_pRenderer->SetDrawSink(&m_Sink);
        m_pLoader = new GFxLoader(false, false, nullptr);
        auto* opener = new TextOpener();
        auto* config = new GFxRenderConfig(m_pRenderer, 0);
        m_pLoader->SetState(GFxState_FileOpener, opener);
        m_pLoader->SetState(GFxState_RenderConfig, config);
        // The loader has been given both states, so the references held here are dropped; from
        // then on they live as long as the loader keeps them.
        opener->Release();
        config->Release();
        m_pDef = m_pLoader->CreateMovie("pixels.gfx");
        ASSERT_NE(nullptr, m_pDef);
        m_pView = m_pDef->CreateInstance(true);
        // The viewport has the size of the movie and the scaling is an exact fit, so one movie
        // unit is one pixel and the expected rectangles can be taken straight from the
        // description.
        m_pView->SetViewport(64, 32, 0, 0, 64, 32);
        m_pView->SetViewScaleMode(GFxMovieView::SM_ExactFit);
    }
    void TearDown() override
    {
        // TearDown also runs after a SetUp that stopped early, so the pointers may still be null.
        // The view goes before its definition, then the loader and the renderer, and the sink's
        // images are released while the base fixture is still up.
        if (m_pView)
            m_pView->Release();
        if (m_pDef)
            m_pDef->Release();
        delete m_pLoader;
        if (m_pRenderer)
            m_pRenderer->Release();
        m_Sink.ReleaseImages();
        tfGFxReset();
        mgGlPixelTestOn<MovieDrawTest>::TearDown();
    }
    Pixels Drawn()
    {
        // A new target for each frame, cleared to black, so nothing of an earlier frame can be
        // counted in a later one.
        auto target = MakeTarget(64, 32, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        m_pView->Display();
        target->EndScene();
        return Read(*target);
    }
    // Pixels of the rectangle (right and bottom exclusive) that are not black.
    static u32 Covered(const Pixels& pixels, u32 left, u32 top, u32 right, u32 bottom)
    {
        u32 count = 0;
        for (u32 y = top; y < bottom; ++y)
            for (u32 x = left; x < right; ++x)
                count += pixels[y][x] != kBlack ? 1 : 0;
        return count;
    }

    vinMovieDrawSink m_Sink;
    GFxRendererD3D11* m_pRenderer = nullptr;
    GFxLoader* m_pLoader = nullptr;
    GFxMovieDef* m_pDef = nullptr;
    GFxMovieView* m_pView = nullptr;
};
} // namespace

TEST_F(MovieDrawPixels, ARectangleATextAndAButtonAreDrawnAtTheirRectanglesInTheirColours)
{
    m_pView->SetVariable("M.cashText", "AB");
    const Pixels pixels = Drawn();
    // Asserted first because the loops below index the rows without a check of their own.
    ASSERT_EQ(32u, pixels.size());
    // The box: red over exactly its 10 x 6 pixels.
    for (u32 y = 0; y < 10; ++y)
        for (u32 x = 0; x < 14; ++x)
        {
            const bool inside = x >= 2 && x < 12 && y >= 2 && y < 8;
            // The scan reaches two pixels past the box on every side, so a box that is too large
            // or shifted fails as well as one that is too small.
            ASSERT_EQ(inside ? "255,0,0,255" : kBlack, pixels[y][x]) << x << "," << y;
        }
    // The text: green glyph pixels inside its field only (4 high, centred in the 8 rows).
    u32 green = 0;
    // Stops at column 33, short of the button's left edge at 36, so what is found outside the box
    // can only belong to the text.
    for (u32 y = 0; y < 32; ++y)
        for (u32 x = 0; x < 34; ++x)
        {
            const std::string& p = pixels[y][x];
            const bool box = x >= 2 && x < 12 && y >= 2 && y < 8;
            if (box || p == kBlack)
                continue;
            // The field has rows 12 to 19. Glyphs 4 high leave (8 - 4) / 2 = 2 rows above them,
            // hence rows 14 to 17.
            EXPECT_TRUE(x >= 2 && x < 32 && y >= 14 && y < 18) << "text pixel outside its field at " << x << "," << y;
            const size_t comma = p.find(',');
            EXPECT_EQ(p.substr(0, comma), "0") << "no red in the green text at " << x << "," << y;
            ++green;
        }
    // Without this count a movie that drew no text at all would pass the loop above.
    EXPECT_GT(green, 0u);
    // The button: a white outline on its border pixels, blue inside where the label does not
    // cover, nothing outside.
    const char* const white = "255,255,255,255";
    const char* const blue = "0,0,255,255";
    // Rows 12 and 25 are the first and last of the button, since 12 + 14 - 1 = 25. In the same way
    // its last column is 36 + 24 - 1 = 59.
    for (u32 x = 36; x < 60; ++x)
    {
        EXPECT_EQ(pixels[12][x], white) << x;
        EXPECT_EQ(pixels[25][x], white) << x;
    }
    for (u32 y = 12; y < 26; ++y)
    {
        EXPECT_EQ(pixels[y][36], white) << y;
        EXPECT_EQ(pixels[y][59], white) << y;
    }
    EXPECT_EQ(pixels[13][37], blue);
    EXPECT_EQ(pixels[14][38], blue);
    EXPECT_EQ(pixels[22][56], blue);
    // These three points lie one pixel above, left of, and diagonally beyond the button.
    EXPECT_EQ(pixels[11][36], kBlack);
    EXPECT_EQ(pixels[18][35], kBlack);
    EXPECT_EQ(pixels[26][60], kBlack);
    // Its label, 7 pixels wide, centred: pixels other than blue around the middle only.
    u32 label = 0;
    for (u32 y = 13; y < 25; ++y)
        for (u32 x = 37; x < 59; ++x)
            if (pixels[y][x] != blue)
            {
                // A 7 pixel label in a width of 24 starts at 36 + 8.5 = 44.5, so it may touch
                // columns 44 to 51. Rows 16 to 21 are the middle six of the button's fourteen.
                EXPECT_TRUE(x >= 44 && x < 52 && y >= 16 && y < 22) << "label pixel at " << x << "," << y;
                ++label;
            }
    EXPECT_GT(label, 0u);
}

TEST_F(MovieDrawPixels, ChangingTheBoundVariableChangesTheTextsCoverage)
{
    m_pView->SetVariable("M.cashText", "A");
    // The rectangle is that of the text field, 2 12 30 8, with its right and bottom edges
    // exclusive.
    const u32 one = Covered(Drawn(), 2, 12, 32, 20);
    m_pView->SetVariable("M.cashText", "AAAA");
    const u32 four = Covered(Drawn(), 2, 12, 32, 20);
    m_pView->SetVariable("M.cashText", "");
    // An empty bound value shows nothing, not the field's own text.
    const u32 none = Covered(Drawn(), 2, 12, 32, 20);
    EXPECT_GT(one, 0u);
    // Four equal glyphs should cover about four times the pixels of one. Asking for more than
    // three times shows that the fourth is drawn too, with some room for overlap at the edges.
    EXPECT_GT(four, 3 * one);
    EXPECT_EQ(none, 0u);
}

TEST_F(MovieDrawPixels, AHiddenViewOrPanelDrawsNothingAndAHoveredButtonIsHighlighted)
{
    m_pView->SetVisible(false);
    EXPECT_EQ(Covered(Drawn(), 0, 0, 64, 32), 0u);
    m_pView->SetVisible(true);
    // Hiding the panel M must take the box, the text and the button with it, as all three are
    // named below it.
    m_pView->SetVariable("M._visible", "0");
    EXPECT_EQ(Covered(Drawn(), 0, 0, 64, 32), 0u);
    m_pView->SetVariable("M._visible", "1");
    GFxEvent move;
    move.m_eType = GFxEvent::MouseMove;
    // The point 40, 20 lies inside the button. The hover changes its fill from blue to yellow and
    // leaves the white outline as it was.
    move.m_fX = 40;
    move.m_fY = 20;
    m_pView->HandleEvent(move);
    const Pixels pixels = Drawn();
    EXPECT_EQ(pixels[14][38], "255,255,0,255");
    EXPECT_EQ(pixels[12][36], "255,255,255,255");
}
