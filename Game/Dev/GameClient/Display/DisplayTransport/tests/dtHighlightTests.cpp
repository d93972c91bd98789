// The road highlight colours and the highlight state: cell coordinates inset by half a texel,
// the cache, colours without a cell or outside the table, the ramp read from the strip, and the
// state's opacity byte and its "Color" property read by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/tfTestSupport.h"
#include "dtHighlight.h"
#include "dtHighlightState.h"
#include "dtTransportManager.h"
#include "mgEngineTestFixture.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpVariable.h"
#include "mpXMLSerializer.h"
#include "oxXML.h"

namespace
{
// Checks how a highlight colour and an opacity become a horizontal texture coordinate, and how
// that coordinate picks a colour from the ramp. The first tests use small atlases written here,
// whose four cells of 64 texels keep the expected values easy to work out; others use the shipped
// atlas and strip. Coordinates need Init or InitFromFile first, and ramp colours need the ramp
// loaded. A highlight state gets its coordinate through the transport manager, so that test brings
// a manager up first.
std::string WriteAtlas(const std::string& name, const std::string& names)
{
    const std::string path = std::string(tfTestTempRoot()) + "/" + name;
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // caller loads it.
    std::ofstream(path) << "<?xml version=\"1.0\"?>\n<Atlas><TextureWidth>256</TextureWidth><TextureHeight>4"
                           "</TextureHeight><IconMaxCountWidth>4</IconMaxCountWidth><IconMaxCountHeight>1"
                           "</IconMaxCountHeight><IconNames>"
                        << names << "</IconNames></Atlas>\n";
    return path;
}

class TransportHighlight : public testing::Test
{
protected:
    tfStringTableLog m_Log;
};

TEST_F(TransportHighlight, CoordinatesAreTheInsetEdgesOfTheColoursCell)
{
    dtHighlight highlight;
    // Before Init every colour answers 0.
    for (s32 c = 0; c < (s32)dtEHighlightColor_COUNT; ++c)
        EXPECT_EQ(0.0f, highlight.GetCoordinate((dtEHighlightColor)c, 0.7f)) << c;
    // RED is the third of four names, so its cell runs from 0.5 to 0.75.
    ASSERT_TRUE(highlight.InitFromFile(WriteAtlas("highlight4.xml", "NONE,GREEN,RED,BLUE").c_str()));
    // Half a texel, about 0.00195, moves each end onto a texel centre, so filtering does not mix
    // in the neighbouring cell.
    const f32 half = 0.5f / 256.0f;
    // At opacity 0.5 the two insets cancel and RED gives the plain middle, 0.625. The last row
    // repeats the first after other colours were asked for, which would expose a stale cached
    // value.
    struct Case
    {
        dtEHighlightColor color;
        f32 t;
        f32 expected;
    } cases[] = {
        {dtEHighlightColor_RED, 0.0f, 0.5f + half},  {dtEHighlightColor_RED, 1.0f, 0.75f - half},
        {dtEHighlightColor_RED, 0.5f, 0.625f},       {dtEHighlightColor_GREEN, 0.0f, 0.25f + half},
        {dtEHighlightColor_BLUE, 1.0f, 1.0f - half}, {dtEHighlightColor_RED, 0.0f, 0.5f + half},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, highlight.GetCoordinate(c.color, c.t)) << (s32)c.color << " at " << c.t;
    // No cell of that name: half a texel, whatever the opacity.
    EXPECT_FLOAT_EQ(half, highlight.GetCoordinate(dtEHighlightColor_GREY, 0.9f));
    // A colour that merely lacks a cell is not an error, unlike a value outside the table.
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(TransportHighlight, ColoursOutsideTheTableAreRefusedWithOneReport)
{
    dtHighlight highlight;
    ASSERT_TRUE(highlight.InitFromFile(WriteAtlas("highlight_bad.xml", "NONE,GREEN,RED,BLUE").c_str()));
    // The highest valid colour value is 12, so 13 is the first one past the end. Three refused
    // lookups still leave a single report.
    for (s32 bad : {13, 255, -1})
        EXPECT_FLOAT_EQ(0.5f / 256.0f, highlight.GetCoordinate((dtEHighlightColor)bad, 1.0f)) << bad;
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "DisplayTransport"));
}

TEST_F(TransportHighlight, TheShippedAtlasNamesEveryColour)
{
    dtHighlight highlight;
    ASSERT_TRUE(highlight.Init());
    // Starting from 0 makes the first cell prove its inset too. Each left edge must lie beyond the
    // previous right edge, so the cells follow the enum's order without overlap. A colour missing
    // from the atlas would get the same coordinate at both ends and fail.
    f32 previous = 0.0f;
    for (s32 c = 0; c < (s32)dtEHighlightColor_COUNT; ++c)
    {
        const f32 left = highlight.GetCoordinate((dtEHighlightColor)c, 0.0f);
        const f32 right = highlight.GetCoordinate((dtEHighlightColor)c, 1.0f);
        EXPECT_GT(left, previous) << c;
        EXPECT_GT(right, left) << c;
        previous = right;
    }
    EXPECT_LT(previous, 1.0f);
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(TransportHighlight, StateDefaultsAndOpacityByte)
{
    dtHighlightState state;
    EXPECT_EQ(dtEHighlightColor_NONE, state.GetColor());
    EXPECT_EQ(1.0f, state.GetOpacity());
    // Opacity is stored as a byte, cut off rather than rounded: 0.5 * 255 = 127.5 becomes 127,
    // which reads back as about 0.498.
    state.SetOpacity(0.5f);
    EXPECT_EQ(127, state.GetOpacityByte());
    EXPECT_EQ(127.0f / 255.0f, state.GetOpacity());
    // Values are clamped before the conversion; 2.0 * 255 = 510 would not fit in the byte.
    for (f32 outside : {-0.5f, 2.0f})
    {
        state.SetOpacity(outside);
        EXPECT_EQ(outside < 0.0f ? 0 : 255, state.GetOpacityByte()) << outside;
    }
}

TEST_F(TransportHighlight, ColorPropertyReadsTheColourName)
{
    // The path scripts set by name.
    dtHighlightState state;
    mpProperty* color = state.GetProperty("Color");
    ASSERT_NE(nullptr, color);
    mpIterator iterator;
    state.GetProperties(iterator);
    ASSERT_TRUE(iterator.MoveToPath("Color"));
    ASSERT_NE(nullptr, iterator.GetVariable());
    // The variable writes straight into the state the iterator was filled from, so GetColor sees
    // the change with no further step.
    EXPECT_TRUE(iterator.GetVariable()->FromString(oxString("RED")));
    EXPECT_EQ(dtEHighlightColor_RED, state.GetColor());
    oxString text;
    EXPECT_TRUE(iterator.GetVariable()->ToString(text));
    EXPECT_STREQ("RED", text.c_str());

    // A property file.
    const std::string path = std::string(tfTestTempRoot()) + "/highlight_state.xml";
    struct Case
    {
        const char* name;
        u8 byte;
    } cases[] = {{"RED", 2}, {"BLUE", 3}, {"GREY", 12}};
    for (const Case& c : cases)
    {
        // Each case overwrites the same file, and the stream is closed before the document loads
        // it.
        std::ofstream(path) << "<?xml version=\"1.0\"?>\n<State><Color>" << c.name
                            << "</Color><Opacity>64</Opacity></State>\n";
        // A fresh state for each case, so a value left from the previous name cannot pass for a
        // successful read.
        dtHighlightState read;
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile(path.c_str())) << c.name;
        ASSERT_TRUE(
            mpSerializeXML(*dtHighlightState::s_GetPropertySet()->EnsureRoot(), document.GetFirstChild(), 0, &read))
            << c.name;
        // The colour byte holds the value of the name.
        EXPECT_EQ(c.byte, (u8)read.GetColor()) << c.name;
        // The file gives opacity as the raw byte, 64, not as a fraction from 0 to 1.
        EXPECT_EQ(64, read.GetOpacityByte()) << c.name;
    }
}

// The strip read back through the headless engine's texture loader.
class TransportHighlightRamp : public mgEngineTest
{
protected:
    TransportHighlightRamp() : mgEngineTest(u"TransportHighlightRamp") {}
    tfStringTableLog m_Log;
};

TEST_F(TransportHighlightRamp, RampIsTheFirstRowOfTheStrip)
{
    dtHighlight highlight;
    // Until a ramp is loaded every lookup answers opaque white.
    EXPECT_EQ(mgColor(255, 255, 255, 255), highlight.GetRampColor(0.3f));
    ASSERT_TRUE(highlight.ReloadRamp());
    ASSERT_EQ(256u, highlight.GetRamp().size());
    // u = 0.5 is texel 127.5 rounded up: 128, in the seventh cell (BLACK, 19 texels a cell).
    const mgColor middle = highlight.GetRampColor(0.5f);
    EXPECT_EQ(highlight.GetRamp()[128], middle);
    EXPECT_EQ(mgColor(0, 0, 0, 195), middle);
    // The second cell is green, its alpha climbing across the cell.
    const mgColor green = highlight.GetRamp()[19 + 18];
    EXPECT_EQ(mgColor(40, 200, 60, 248), green);
    // Coordinates outside 0 to 1 are held to the first and last texel, so they never index past
    // the ramp.
    EXPECT_EQ(highlight.GetRamp()[0], highlight.GetRampColor(-3.0f));
    EXPECT_EQ(highlight.GetRamp()[255], highlight.GetRampColor(7.0f));

    EXPECT_FALSE(highlight.LoadRamp(oxString("Data/Engine/Road/missing_strip.tga")));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "dtHighlight can't read texture <Data/Engine/Road/missing_strip.tga>"));
}

TEST_F(TransportHighlightRamp, StateAsksTheManagersHighlight)
{
    dtHighlightState state;
    state.SetColor(dtEHighlightColor_RED);
    // With no manager initialised the state answers 0, even with a colour set.
    EXPECT_EQ(0.0f, state.GetRampCoordinate());
    // The state is not handed this manager, yet it finds the highlight once Init has run.
    dtTransportManager manager;
    ASSERT_TRUE(manager.Init());
    state.SetOpacity(1.0f);
    const f32 u = state.GetRampCoordinate();
    // RED is cell 2 and full opacity means its right edge: 3 * 19 = 57 texels less half a texel,
    // so 56.5 / 256, about 0.2207.
    EXPECT_FLOAT_EQ(3.0f * 19.0f / 256.0f - 0.5f / 256.0f, u);
    // Loaded before the colour is read, because a lookup without a ramp would give white instead
    // of the red expected below.
    ASSERT_TRUE(manager.GetHighlight()->ReloadRamp());
    mgColor colour;
    state.GetRampColor(colour);
    EXPECT_EQ(220, colour.r);
    EXPECT_EQ(40, colour.g);
    manager.Exit();
}
} // namespace
