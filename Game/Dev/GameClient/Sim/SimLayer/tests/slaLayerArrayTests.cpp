// The array layer: its Display settings, the grid over the scene, the cell lookup,
// the refresh and the bytes of its texture.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "sbSceneManager.h"
#include "slaLayerArray.h"
#include "slaLayerTestKit.h"

namespace
{
// The fixture keeps no state: both helpers are static, so each test makes the layers it needs and
// no cell or range passes from one test to the next.
class LayerArray : public slaLayerTest
{
protected:
    // A w x h layer over the default 4096 scene, range lo to hi.
    static void Make(slaLayerArray& layer, u32 w, u32 h, f32 lo, f32 hi)
    {
        // Size and range go in before Initialize, which makes the grid from the size it finds.
        layer.SetCellCount(w, h);
        layer.SetRange(lo, hi);
        // A failure here only leaves Make, not the calling test, which then goes on with a layer
        // that has no grid.
        ASSERT_TRUE(layer.Initialize());
    }
    static std::vector<u8> Bytes(const slaLayerArray& layer)
    {
        // The buffer holds one byte a cell. The fill of 0xEE makes a byte the conversion leaves
        // unwritten show up as 238 rather than as a plausible 0.
        std::vector<u8> bytes(layer.GetWidth() * layer.GetHeight(), 0xEE);
        layer.ConvertToBytes(bytes.data(), layer.GetWidth());
        return bytes;
    }
};
} // namespace

TEST_F(LayerArray, DisplaySettings)
{
    struct Case
    {
        const char* display; // null: no Display element
        bool loaded;
        u32 width, height;
        s32 param;
        bool visibleOnly;
    };
    // Without Display the load fails, and size 0, parameter -1 and visible-only stay as
    // constructed. With it, Width decides whether the size is read at all: Height alone is ignored
    // and leaves 1024 x 1024, while Width alone gives height 0.
    const Case cases[] = {
        {nullptr, false, 0, 0, -1, true},
        {"", true, 1024, 1024, 0, false},
        {"<Height>64</Height>", true, 1024, 1024, 0, false},
        {"<Width>32</Width><Height>16</Height><UpdateFuncParam>3</UpdateFuncParam>", true, 32, 16, 3, false},
        {"<Width>32</Width>", true, 32, 0, 0, false},
        {"<RefreshMode>visibleonly</RefreshMode>", true, 1024, 1024, 0, true},
        {"<RefreshMode>ALWAYS</RefreshMode>", true, 1024, 1024, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.display ? c.display : "no Display");
        slaLayerArray layer;
        // A null display leaves the element out altogether, while an empty text still gives an
        // empty Display element. The two load differently, so they must stay separate cases.
        const std::string display = c.display ? std::string("<Display>") + c.display + "</Display>" : "";
        EXPECT_EQ(c.loaded, layer.LoadFromXML(Element("<Layer>A<Type>ARRAY</Type>" + display + "</Layer>")));
        EXPECT_EQ(c.width, layer.GetWidth());
        EXPECT_EQ(c.height, layer.GetHeight());
        EXPECT_EQ(c.param, layer.GetUpdateFuncParam());
        EXPECT_EQ(c.visibleOnly, layer.GetUpdateIfVisibleOnly());
    }
    slaLayerArray layer;
    EXPECT_FALSE(layer.LoadFromXML(nullptr)); // a script layer: nothing read, no report
    ASSERT_TRUE(layer.LoadFromXML(Element("<Layer>A<Display><ParentLayer>P</ParentLayer><RenderToTexture>0</"
                                          "RenderToTexture><AutoRange>true</AutoRange></Display></Layer>")));
    EXPECT_STREQ("P", layer.GetParentLayer().c_str());
    EXPECT_FALSE(layer.GetRenderToTexture());
    EXPECT_FALSE(layer.GetAutoRange()); // "true" is no number
}

TEST_F(LayerArray, CellsOverTheScene)
{
    slaLayerArray layer;
    Make(layer, 8, 4, 0.0f, 100.0f);
    // The cell size comes from the width: 4096 / 8 = 512. Cells are square, so the four rows cover
    // y from -2048 to 0 only, not the whole scene.
    EXPECT_EQ(512.0f, layer.GetCellSize());
    EXPECT_EQ(-2048.0f, layer.GetOrigin().x);
    const P2f centre = layer.GetCellCenter(1, 2);
    // Centres lie half a cell past the corner: column 1 is at -2048 + 768 = -1280, and row 2 at
    // -2048 + 1280 = -768.
    EXPECT_EQ(-2048.0f + 1.5f * 512.0f, centre.x);
    EXPECT_EQ(-2048.0f + 2.5f * 512.0f, centre.y);
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    struct Case
    {
        f32 x, y;
        u32 column, row;
    };
    // Positions outside the grid are clamped to its nearest cell. For y = 0, (0 + 2048) / 512 = 4
    // is past the last row and gives 3. A cell's lower edge belongs to it: -1537 is still in
    // column 0, -1536 already in row 1. NaN ends in cell 0, and 1e30 in the last column without
    // overflowing.
    const Case cases[] = {{-5000.0f, 0.0f, 0, 3},     {0.0f, 5000.0f, 4, 3}, {-2048.0f, -2048.0f, 0, 0},
                          {-1537.0f, -1536.0f, 0, 1}, {nan, nan, 0, 0},      {1e30f, -1e30f, 7, 0}};
    for (const Case& c : cases)
    {
        // 99 lies outside the grid, so an output that is never written fails the checks.
        u32 column = 99, row = 99;
        layer.GetCellAt(c.x, c.y, column, row);
        EXPECT_EQ(c.column, column) << c.x;
        EXPECT_EQ(c.row, row) << c.y;
    }
    layer.SetValue(0, 3, 7.0f);
    EXPECT_EQ(7.0f, layer.GetValueAt(P3f(-9000.0f, 9000.0f, 0.0f))); // left of column 0, beyond row h - 1

    slaLayerArray empty; // only "Width": height 0
    empty.SetCellCount(16, 0);
    // A height of 0 is accepted here. It is the later calls that must cope with having no cells:
    // lookups answer cell 0, 0 and value 0, and the texture and the parent refresh answer false.
    EXPECT_TRUE(empty.Initialize());
    u32 column = 9, row = 9;
    empty.GetCellAt(100.0f, 100.0f, column, row);
    EXPECT_EQ(0u, column);
    EXPECT_EQ(0u, row);
    EXPECT_EQ(0.0f, empty.GetValueAt(P3f(0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(empty.RenderToTexture());
    EXPECT_FALSE(empty.UpdateFromParentLayer());
}

TEST_F(LayerArray, GridsAboveTheLimitAreRefused)
{
    struct Case
    {
        u32 w, h;
        bool ok;
    };
    // 8192 x 2048 is 16777216 cells and passes; 4096 x 4097 is 16781312 and does not. 8193 x 1
    // holds few cells, so there it is the side that is refused.
    for (const Case& c : {Case{8192, 2048, true}, Case{8193, 1, false}, Case{4096, 4097, false}})
    {
        tfRecordingLog log;
        slaLayerArray layer;
        layer.SetCellCount(c.w, c.h);
        EXPECT_EQ(c.ok, layer.Initialize()) << c.w << "x" << c.h;
        EXPECT_EQ(c.ok, layer.GetGrid().HasStorage());
        EXPECT_EQ(c.ok ? 0u : 1u, log.Count(oxLogType_ERROR));
    }
}

TEST_F(LayerArray, TextureBytes)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    struct Case
    {
        f32 lo, hi;
        f32 cell;
        u8 byte;
    };
    // The cell loses its fraction before it is scaled: 50.9 counts as 50, and 50 / 100 * 255 =
    // 127.5 is cut to 127, where 50.9 itself would give 129. When both ends of the range are equal
    // nothing is scaled and the low byte of the whole number is left: 300 - 256 = 44. NaN gives 0
    // in both situations.
    const Case cases[] = {
        {0, 100, 50.9f, 127},   {0, 100, 100.0f, 255}, {0, 100, 150.0f, 255},
        {0, 100, -3.0f, 0},     {0, 100, nan, 0},      {0, 100, inf, 255},
        {300, 300, 300.7f, 44}, {300, 300, nan, 0},    {-1e30f, 1e30f, 0.0f, 127},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.cell);
        slaLayerArray layer;
        Make(layer, 2, 1, c.lo, c.hi);
        layer.SetValue(1, 0, c.cell);
        EXPECT_EQ(c.byte, Bytes(layer)[1]);
    }

    // Auto range: between the detected extremes; right after a reset nothing overflows.
    slaLayerArray layer;
    Make(layer, 3, 1, 0.0f, 100.0f);
    layer.SetAutoRange(true);
    layer.ResetDetectedRange();
    EXPECT_EQ(std::vector<u8>({0, 0, 0}), Bytes(layer));
    layer.SetValue(0, 0, 10.0f);
    layer.SetValue(1, 0, 20.0f);
    layer.SetValue(2, 0, 30.0f);
    // SetValue has widened the detected range to 10 to 30, so 20 gives 10 / 20 * 255 = 127.5, cut
    // to 127. The set range of 0 to 100 would have given 25, 51 and 76.
    EXPECT_EQ(std::vector<u8>({0, 127, 255}), Bytes(layer));
    EXPECT_FALSE(layer.RenderToTexture()); // no engine: no texture
}

TEST_F(LayerArray, UpdateThroughTheBoundFunction)
{
    slaLayerArray layer;
    ASSERT_TRUE(layer.LoadFromXML(Element("<Layer>A<Display><UpdateFunc>Spin</UpdateFunc><UpdateFuncParam>4</"
                                          "UpdateFuncParam><Width>2</Width><Height>2</Height></Display></Layer>")));
    EXPECT_FALSE(layer.Update()); // nothing bound
    s32 seen = 0;
    // The function keeps the processor busy for at least 3 ms, which gives the measured duration a
    // known lower bound.
    auto spin = [&seen](slaLayerArray*, s32 param) {
        seen = param;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(3);
        while (std::chrono::steady_clock::now() < until)
        {}
        return false; // the answer is not used
    };
    // Binding goes by the name in UpdateFunc: another name is refused and leaves the layer without
    // a function.
    EXPECT_FALSE(layer.BindUpdateFunction(oxFixedString("Other"), spin));
    EXPECT_TRUE(layer.BindUpdateFunction(oxFixedString("Spin"), spin));
    EXPECT_TRUE(layer.Update());
    EXPECT_EQ(4, seen);
    const f32 spun = layer.GetLastUpdateDuration();
    // The duration is in milliseconds: a spin of at least 3 must measure above 2.
    EXPECT_GT(spun, 2.0f);
    slaLayerArray idle;
    idle.SetCellCount(2, 2);
    EXPECT_FALSE(idle.Update()); // timed all the same
    EXPECT_LT(idle.GetLastUpdateDuration(), spun);
    EXPECT_GE(idle.GetLastUpdateDuration(), 0.0f);
}

TEST_F(LayerArray, EmptyChunk)
{
    tfRecordingLog log; // a chunk of a later version is reported by the chunk reader
    slaLayerArray layer;
    Make(layer, 2, 2, 0.0f, 100.0f);
    layer.SetValue(1, 1, 5.0f);
    cbSave save(E_SAVE_VERSION, 0);
    auto out = NewWriter();
    ASSERT_TRUE(layer.Serialize(*out, save));
    tfExpectGolden(Golden("layer_array_v4.bin"), BytesOf(*out));
    // 4 is the version written above, 1 an older one and 9 a later one. For each, the reader must
    // skip the four bytes it does not know and stop exactly at the end of the chunk.
    for (u16 version : {4, 1, 9})
    {
        auto any = NewWriter();
        {
            // The tag lives in a block of its own, so that it is destroyed, and the chunk
            // finished, before the bytes are read.
            cbSerializeTag chunk(*any, version);
            u32 junk = 77;
            any->SerializeU32(junk);
        }
        auto in = ReaderOf(*any);
        EXPECT_TRUE(layer.Serialize(*in, save));
        EXPECT_EQ(in->GetSize(), in->Tell()) << version;
        EXPECT_EQ(5.0f, layer.GetGrid()(1, 1)); // values are never restored
    }
}
