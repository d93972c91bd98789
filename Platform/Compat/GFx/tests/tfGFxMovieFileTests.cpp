// The movie file's lines as the loader reads them: kinds, colours, styles, bounds and the
// Errors that name the file and line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "tfGFx.h"
#include "tfGFxControl.h"
#include "tfGFxTextMovie.h"

namespace
{
using tfGFxMovieFileTest = tfTextMovieTest;

TEST_F(tfGFxMovieFileTest, EveryKindOfLineIsReadWithItsStyle)
{
    // The log has to exist before Load, so that errors given while reading are counted.
    tfRecordingLog log;
    GFxMovieDef* def = Load("movie 640 360\n"
                            "shape back 0 0 640 40\n"
                            "style back fill=102030 line=#FFFFFF80\n"
                            "text HUD.cash 10 5 120 30 0\n"
                            "style HUD.cash font=Small size=20 color=FFD000FF align=right bind=HUD.cashText\n"
                            "button roads 200 5 80 30 OpenRoadMenu - Roads\n"
                            "style roads hover=00FF00FF fill=none\n"
                            "button zone 300 5 80 30 Pick zone-1 Zone it\n"
                            "list items 200 40 160 100 20 Menu.items PickItem\n"
                            "image logo 600 0 40 40 Icons/logo.tga\n");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(log.Count(oxLogType_ERROR), 0u);
    const std::vector<GFxMovieDef::Shape>& shapes = def->GetShapes();
    // The six lines that place something make one shape each; the style lines only change the
    // shape they name.
    ASSERT_EQ(shapes.size(), 6u);
    EXPECT_EQ(shapes[0].m_eKind, GFxMovieDef::Kind_Shape);
    EXPECT_TRUE(shapes[0].m_bFill);
    // Six digits are taken as opaque, 102030 becoming 102030FF, while eight digits bring their own
    // alpha. A leading # is allowed, as in the line colour below.
    EXPECT_EQ(shapes[0].m_uFill, 0x102030FFu);
    EXPECT_TRUE(shapes[0].m_bLine);
    EXPECT_EQ(shapes[0].m_uLine, 0xFFFFFF80u);

    EXPECT_EQ(shapes[1].m_eKind, GFxMovieDef::Kind_Text);
    EXPECT_TRUE(shapes[1].m_bText);
    EXPECT_EQ(shapes[1].m_sText, u"0");
    EXPECT_EQ(shapes[1].m_sFont, "Small");
    EXPECT_EQ(shapes[1].m_fFontSize, 20.0f);
    EXPECT_EQ(shapes[1].m_uTextColour, 0xFFD000FFu);
    EXPECT_EQ(shapes[1].m_eAlign, GFxDrawSink::Align_Right);
    EXPECT_EQ(shapes[1].m_sBind, "HUD.cashText");

    EXPECT_EQ(shapes[2].m_eKind, GFxMovieDef::Kind_Button);
    EXPECT_EQ(shapes[2].m_sCommand, "OpenRoadMenu");
    // A lone "-" holds the argument's place and is read as an empty argument.
    EXPECT_EQ(shapes[2].m_sArgument, "");
    EXPECT_EQ(shapes[2].m_sText, u"Roads");
    EXPECT_FALSE(shapes[2].m_bFill);
    EXPECT_EQ(shapes[2].m_uHover, 0x00FF00FFu);
    EXPECT_EQ(shapes[3].m_sArgument, "zone-1");
    // The label is the rest of the line, spaces included.
    EXPECT_EQ(shapes[3].m_sText, u"Zone it");
    // The file gives x and width while the rectangle keeps its edges: 300 + 80 = 380.
    EXPECT_EQ(shapes[3].m_oRect.m_fRight, 380.0f);

    EXPECT_EQ(shapes[4].m_eKind, GFxMovieDef::Kind_List);
    // In a list line the number after the rectangle is the row height, then come the variable
    // holding the items and the command.
    EXPECT_EQ(shapes[4].m_fRowHeight, 20.0f);
    EXPECT_EQ(shapes[4].m_sItems, "Menu.items");
    EXPECT_EQ(shapes[4].m_sCommand, "PickItem");

    EXPECT_EQ(shapes[5].m_eKind, GFxMovieDef::Kind_Image);
    // The path in the file is relative; the loader puts the interface's texture folder in front of
    // it.
    EXPECT_EQ(shapes[5].m_sImage, "Data/Interface/Texture/Icons/logo.tga");
}

TEST_F(tfGFxMovieFileTest, AnUnknownLineIsAnErrorNamingFileAndLineAndIsLeftOut)
{
    tfRecordingLog log;
    GFxMovieDef* def = Load("movie 100 100\n# a comment\nbanner top 0 0 10 10\nshape a 1 1 2 2\n", "panel.gfx");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GetShapes().size(), 1u);
    EXPECT_EQ(log.Count(oxLogType_ERROR, "panel.gfx(3): unknown line \"banner\", left out"), 1u);
    EXPECT_EQ(tfGFxFindCalls("Loader.UnknownLine panel.gfx 3").size(), 1u);
}

// A movie of many unknown lines (here 524,000 in its megabyte) gives one Error naming the
// first and counting the others; the lines it knows are read as in a movie without them.
TEST_F(tfGFxMovieFileTest, ManyUnknownLinesAreOneErrorCountingThem)
{
    tfRecordingLog log;
    std::string text = "movie 100 100\nshape a 1 1 2 2\n";
    // Each line is two bytes, 1,048,000 in all. The movie must still load, so a higher count has
    // to stay within E_MAX_FILE_BYTES.
    for (u32 i = 0; i < 524000; ++i)
        text += "z\n";
    // A known line after the long run shows that reading goes on past it.
    text += "shape b 3 3 4 4\n";
    GFxMovieDef* def = Load(text, "Hud.gfx");
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->GetShapes().size(), 2u);
    EXPECT_EQ(log.Count(oxLogType_ERROR), 1u);
    EXPECT_EQ(log.Count(oxLogType_ERROR, "Hud.gfx(3): unknown line \"z\", left out (... and 523,999 more in Hud.gfx)"),
              1u);
    EXPECT_EQ(tfGFxFindCalls("Loader.UnknownLine Hud.gfx").size(), 1u);
}

TEST_F(tfGFxMovieFileTest, LinesPastTheBoundsOrMalformedRefuseTheMovieWithAnError)
{
    std::string manyShapes = "movie 10 10\n";
    for (unsigned i = 0; i <= GFxMovieDef::E_MAX_SHAPES; ++i)
        manyShapes += "shape s" + std::to_string(i) + " 0 0 1 1\n";
    std::string manyVariables = "movie 10 10\n";
    // One variable past the bound here too.
    for (unsigned i = 0; i <= GFxMovieDef::E_MAX_VARIABLES; ++i)
        manyVariables += "var v" + std::to_string(i) + " 1\n";
    struct Case
    {
        const char* what;
        std::string text;
        std::string error; // empty: only that some Error was given
    };
    // A malformed known line refuses the whole movie, while an unknown one is merely left out. In
    // the button case "-" is the argument, so no word is left for the label. The oversized file is
    // filled with one long comment line, so that its size alone can refuse it.
    const Case cases[] = {
        {"no header", "shape a 0 0 1 1\n", "movie.txt: no \"movie\" line, movie refused"},
        {"empty movie", "movie 0 10\n", "movie.txt(1): bad \"movie\" line, movie refused"},
        {"huge coordinate", "movie 10 10\nshape a 1e9 0 1 1\n", "movie.txt(2): bad \"shape\" line, movie refused"},
        {"not a number", "movie 10 10\nshape a nan 0 1 1\n", ""},
        {"negative width", "movie 10 10\ntext a 0 0 -1 1 x\n", "movie.txt(2): bad \"text\" line, movie refused"},
        {"button without label", "movie 10 10\nbutton b 0 0 1 1 Go -\n", ""},
        {"list row of zero", "movie 10 10\nlist l 0 0 5 5 0 Items Pick\n", ""},
        {"list with extra words", "movie 10 10\nlist l 0 0 5 5 1 Items Pick more\n", ""},
        {"image climbing out", "movie 10 10\nimage i 0 0 1 1 ../../secret.tga\n", ""},
        {"image from the root", "movie 10 10\nimage i 0 0 1 1 /etc/passwd\n", ""},
        {"unplaced image climbing", "movie 10 10\nimage ../x.dds\n", ""},
        {"style of no shape", "movie 10 10\nstyle ghost fill=FFFFFF\n",
         "movie.txt(2): bad \"style\" line, movie refused"},
        {"bad colour", "movie 10 10\nshape a 0 0 1 1\nstyle a fill=GG0000\n", ""},
        {"unknown style key", "movie 10 10\nshape a 0 0 1 1\nstyle a glow=1\n", ""},
        {"font size zero", "movie 10 10\ntext a 0 0 1 1 x\nstyle a size=0\n", ""},
        {"same name twice", "movie 10 10\nshape a 0 0 1 1\nshape a 1 1 1 1\n", ""},
        {"too many shapes", manyShapes, "movie.txt(1026): bad \"shape\" line, movie refused"},
        {"too many variables", manyVariables, ""},
        {"file too large", "movie 10 10\n" + std::string(GFxMovieDef::E_MAX_FILE_BYTES, '#'), ""},
    };
    for (const Case& c : cases)
    {
        // A new log for each case keeps the errors of earlier cases out of the count.
        tfRecordingLog log;
        EXPECT_EQ(Load(c.text), nullptr) << c.what;
        // Without an expected text the total must be exactly one, so a refusal that reported twice
        // would fail as well.
        if (c.error.empty())
            EXPECT_EQ(log.Count(oxLogType_ERROR), 1u) << c.what;
        else
            EXPECT_EQ(log.Count(oxLogType_ERROR, c.error), 1u) << c.what;
    }
}
} // namespace
