// Road and deck buffers drawn for real on the GL back end with the shipped road effect, seen
// from above through an orthographic camera over a 128 m square on a 128 x 128 target, the
// pixels written as a PNG file and read back: 41 straight road instances side by side give the
// same picture through shader instancing (two draws of the replicated strip) and through
// hardware instancing (the instance stream), road-coloured at the instance centres with the
// background between them; a deck of six points covers its hexagon.
#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfTestSupport.h"
#include "dtDeckBuffer.h"
#include "dtDeckMeshModel.h"
#include "dtJunctionDeckPiece.h"
#include "dtRoadBuffer.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtHighlight.h"
#include "dtHighlightState.h"
#include "dtRoadTestSupport.h"
#include "dtTransportManager.h"
#include "mgGlPixelFixture.h"
#include "mgShaderTestFixture.h"
#include "mmMatrix44.h"

namespace
{
// The tests share one path: a lambda that renders a buffer goes to Picture, which runs it inside a
// scene, reads the target back as rows of "r,g,b,a" strings, and passes them through a PNG file.
// SetUp fixes the camera so that k_Size is both the target's side in pixels and the world's side
// in metres, making one pixel one square metre. DrawRoads builds the road pieces for two of the
// tests, and At turns a world point into a pixel. Picture returns no rows on failure, so a test
// checks the row count before it calls At.
constexpr u32 k_Size = 128;

class TransportRoadPixels : public mgGlPixelTestOn<mgShaderTest>
{
protected:
    TransportRoadPixels() : mgGlPixelTestOn<mgShaderTest>(u"TransportRoadPixels") {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgShaderTest>::SetUp();
        // The base SetUp can skip the test; the engine is then left untouched.
        if (IsSkipped())
            return;
        // World (0..128, 0..128) onto the clip square, looking down.
        mmMatrix44 projection(true);
        // Maps x to 2x / 128 - 1, so 0 goes to -1, 64 to 0 and 128 to 1; y goes the same way. The
        // offsets sit in elements 12 to 14.
        projection.m[0] = 2.0f / k_Size;
        projection.m[5] = 2.0f / k_Size;
        // With a zero scale here and 0.5 in element 14, every point gets depth 0.5, so height
        // neither clips a surface nor moves it in the picture.
        projection.m[10] = 0.0f;
        projection.m[12] = -1.0f;
        projection.m[13] = -1.0f;
        projection.m[14] = 0.5f;
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(projection);
    }
    void TearDown() override
    {
        // The context is a member and outlives TearDown, so it is reset here while the base
        // fixture is still up.
        m_Context.Reset();
        mgGlPixelTestOn<mgShaderTest>::TearDown();
    }
    // The picture of one draw, through a PNG file of that name.
    template <class Draw>
    std::vector<std::vector<std::string>> Picture(const char* file, Draw draw)
    {
        auto target = MakeTarget(k_Size, k_Size, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        draw();
        target->EndScene();
        const std::vector<std::vector<std::string>> drawn = Read(*target);
        const std::string path = std::string(tfTestTempRoot()) + "/" + file;
        FIBITMAP* image = FreeImage_Allocate((int)k_Size, (int)k_Size, 32);
        for (u32 y = 0; y < k_Size && image; ++y)
        {
            BYTE* line = FreeImage_GetScanLine(image, (int)(k_Size - 1 - y));
            for (u32 x = 0; x < k_Size; ++x)
            {
                unsigned r = 0, g = 0, b = 0, a = 0;
                std::sscanf(drawn[y][x].c_str(), "%u,%u,%u,%u", &r, &g, &b, &a);
                // The FI_RGBA constants give the byte order FreeImage uses on this platform, so
                // the channels are never placed by a fixed index.
                line[x * 4 + FI_RGBA_RED] = (BYTE)r;
                line[x * 4 + FI_RGBA_GREEN] = (BYTE)g;
                line[x * 4 + FI_RGBA_BLUE] = (BYTE)b;
                line[x * 4 + FI_RGBA_ALPHA] = (BYTE)a;
            }
        }
        std::vector<std::vector<std::string>> decoded;
        if (!image)
            return decoded;
        const bool saved = FreeImage_Save(FIF_PNG, image, path.c_str(), PNG_DEFAULT) != 0;
        FreeImage_Unload(image);
        FIBITMAP* read = saved ? FreeImage_Load(FIF_PNG, path.c_str(), PNG_DEFAULT) : nullptr;
        // The conversion makes a new bitmap, so the loaded one and the converted one are each
        // unloaded. It also guarantees the four bytes per pixel that the loop below steps by.
        FIBITMAP* loaded = read ? FreeImage_ConvertTo32Bits(read) : nullptr;
        if (read)
            FreeImage_Unload(read);
        for (u32 y = 0; loaded && y < k_Size; ++y)
        {
            const BYTE* line = FreeImage_GetScanLine(loaded, (int)(k_Size - 1 - y));
            decoded.emplace_back();
            for (u32 x = 0; x < k_Size; ++x)
                decoded.back().push_back(Text(line[x * 4 + FI_RGBA_RED], line[x * 4 + FI_RGBA_GREEN],
                                              line[x * 4 + FI_RGBA_BLUE], line[x * 4 + FI_RGBA_ALPHA]));
        }
        if (loaded)
            FreeImage_Unload(loaded);
        EXPECT_TRUE(decoded == drawn) << "the PNG file holds the drawn pixels";
        return decoded;
    }
    static const std::string& At(const std::vector<std::vector<std::string>>& pixels, f32 x, f32 y)
    {
        // World y points up while rows run down: y = 2.5 gives 125.5, cut to row 125, which covers
        // y from 2 to 3. There is no range check, so y must be above 0 and at most 128, and x from
        // 0 to below 128.
        return pixels[(u32)(k_Size - y)][(u32)x];
    }
    // 41 straight pieces of a 40 x 2 strip from (40, 3i + 2) along x, drawn in pass 0, each
    // with the highlight state when one is given.
    std::vector<std::vector<std::string>> DrawRoads(bool hardware, const char* file,
                                                    const dtHighlightState* highlight = nullptr)
    {
        dtPsRoadMeshModel model;
        EXPECT_TRUE(model.ParseName(oxString(), oxString(hardware ? "r_wy_pixhw_2x40" : "r_wy_pixsh_2x40"), false));
        // The strip reaches 1 m to either side of its axis, so piece i covers y from 3i + 1 to 3i
        // + 3 and leaves a 1 m gap before the next. The last piece ends at 123, inside the target.
        model.AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 1.0f, false));
        dtInstancingData data;
        dtRoadBuffer buffer;
        EXPECT_TRUE(buffer.SetModel(&model, &data, hardware, false));
        std::vector<std::unique_ptr<dtPsRoadMesh>> entries;
        // The buffer is given raw pointers, so each piece lives in its own allocation: growing the
        // vector then moves no piece.
        std::vector<std::unique_ptr<dtRoadMeshInstance>> pieces;
        for (u32 i = 0; i < 41; ++i)
        {
            entries.push_back(std::make_unique<dtPsRoadMesh>());
            EXPECT_TRUE(entries.back()->Create(P3f(40.0f, 3.0f * i + 2.0f, 0.0f), false, 0.0f, &model));
            pieces.push_back(std::make_unique<dtRoadMeshInstance>());
            pieces.back()->PlaceFree(*entries.back());
            if (highlight)
                pieces.back()->SetHighlightState(highlight);
            buffer.AddSectionPiece(pieces.back().get(), false);
        }
        return Picture(file, [&] {
            m_Context.Reset();
            // Only the hardware mode gets an instance stream. It is set after the Reset, on a
            // context that starts fresh for this picture.
            if (hardware)
                m_Context.m_spInstanceStream = WrapperDx11::VertexBuffer::s_Create(
                    dtRoadRenderContext::k_StreamCapacity, 64, "vtx/dtHWInstancing", nullptr, true, false);
            // Cleared right before the render, so the counts below leave out calls made while
            // setting up.
            tfD3D11ClearCallLog();
            buffer.Render(m_Context, dtERoadPass_MAIN);
            // The replicated strip holds 40 copies, so 41 pieces need a draw of 40 and a draw of
            // 1. The instance stream takes all 41 in one call.
            EXPECT_EQ(hardware ? 0u : 2u, tfD3D11CountCalls("DrawIndexed"));
            EXPECT_EQ(hardware ? 1u : 0u, tfD3D11CountCalls("DrawIndexedInstanced"));
            if (m_Context.m_pInstancer)
                m_Context.m_pInstancer->End(m_Context);
        });
    }

    dtRoadRenderContext m_Context;
};

TEST_F(TransportRoadPixels, BothInstancingModesDrawTheSameRoads)
{
    // Without the GL back end there are no pixels to compare, and the test ends without checking
    // anything.
    if (!m_bGl)
        return;
    const auto shader = DrawRoads(false, "roads_shader_instancing.png");
    const auto hardware = DrawRoads(true, "roads_hardware_instancing.png");
    ASSERT_EQ(k_Size, shader.size());
    ASSERT_EQ(k_Size, hardware.size());
    EXPECT_TRUE(shader == hardware) << "the two modes give the same pixels";
    const std::string road = Text(102, 102, 115, 255), ground = Text(0, 0, 0, 255);
    for (u32 i = 0; i < 41; ++i)
    {
        // Samples lie at pixel centres: for piece 0, y = 2.5 is within its 1 to 3, and 3.5 is
        // within the gap from 3 to 4.
        EXPECT_EQ(road, At(shader, 60.5f, 3.0f * i + 2.5f)) << "centre of instance " << i;
        EXPECT_EQ(ground, At(shader, 60.5f, 3.0f * i + 3.5f)) << "between instances " << i << " and " << i + 1;
    }
    // Nothing beyond the pieces' ends.
    EXPECT_EQ(ground, At(shader, 30.5f, 2.5f));
    EXPECT_EQ(ground, At(shader, 90.5f, 2.5f));
}

TEST_F(TransportRoadPixels, RedHighlightGivesTheAtlasCellColour)
{
    if (!m_bGl)
        return;
    dtTransportManager manager;
    ASSERT_TRUE(manager.Init());
    // The ramp has to be loaded before its colour is looked up below.
    ASSERT_TRUE(manager.GetHighlight()->ReloadRamp());
    dtHighlightState red;
    red.SetColor(dtEHighlightColor_RED);
    red.SetOpacity(1.0f);
    const f32 coordinate = red.GetRampCoordinate();
    ASSERT_GT(coordinate, 0.0f);
    const mgColor cell = manager.GetHighlight()->GetRampColor(coordinate);
    ASSERT_GT(cell.a, 240) << "full opacity covers the road almost wholly";
    const auto pixels = DrawRoads(false, "roads_red_highlight.png", &red);
    ASSERT_EQ(k_Size, pixels.size());
    // The road colour (102, 102, 115) covered by the cell's colour by its alpha.
    const f32 cover = cell.a / 255.0f;
    // A plain blend, road + (cell - road) * cover. With an alpha of 241 the cover is about 0.945,
    // so the road's red still adds about 5.6 of its 102.
    const f32 expected[3] = {102 + (cell.r - 102) * cover, 102 + (cell.g - 102) * cover, 115 + (cell.b - 115) * cover};
    EXPECT_GT(cell.r, 2 * std::max(cell.g, cell.b)) << "the red cell";
    // The first, a middle and the last piece: piece 40 falls in the second draw, so both draws
    // must carry the highlight.
    for (u32 i : {0u, 20u, 40u})
    {
        unsigned r = 0, g = 0, b = 0, a = 0;
        std::sscanf(At(pixels, 60.5f, 3.0f * i + 2.5f).c_str(), "%u,%u,%u,%u", &r, &g, &b, &a);
        // The tolerance of 1.5 leaves room for rounding to whole 8-bit channel values.
        EXPECT_NEAR(expected[0], (f32)r, 1.5f) << "instance " << i;
        EXPECT_NEAR(expected[1], (f32)g, 1.5f) << "instance " << i;
        EXPECT_NEAR(expected[2], (f32)b, 1.5f) << "instance " << i;
    }
    // The highlight tints the road only; the gap after piece 0 stays background.
    EXPECT_EQ(Text(0, 0, 0, 255), At(pixels, 60.5f, 3.5f));
    manager.Exit();
}

TEST_F(TransportRoadPixels, DeckCoversItsHexagon)
{
    if (!m_bGl)
        return;
    dtPsDeckMeshModel model;
    ASSERT_TRUE(model.ParseName(oxString(), oxString("r_dk_stone"), false));
    mmAABB bounds;
    bounds.Set(P3f(-4.0f, -2.0f, 0.0f), P3f(4.0f, 2.0f, 0.3f));
    model.AdoptDrawData(dtTestRoadShader(), bounds);
    dtDeckBuffer buffer;
    ASSERT_TRUE(buffer.SetModel(&model, false));
    oxVector<P2f> outline;
    const f32 radius = 40.0f;
    // Steps of 60 degrees in radians, counter-clockwise from (104, 64). Vertices thus point along
    // x, and the top and bottom edges lie flat at 64 ± 34.6, which the samples below rely on.
    for (u32 i = 0; i < 6; ++i)
        outline.push_back(P2f(64.0f + radius * std::cos(1.0471976f * i), 64.0f + radius * std::sin(1.0471976f * i)));
    dtJunctionDeckPiece deck;
    deck.SetOutline(outline, 0.0f, &model);
    buffer.AddDeck(&deck, false);
    const auto pixels = Picture("deck_hexagon.png", [&] {
        m_Context.Reset();
        buffer.Render(m_Context, dtERoadPass_MAIN);
    });
    ASSERT_EQ(k_Size, pixels.size());
    const std::string deckColour = Text(128, 128, 128, 255), ground = Text(0, 0, 0, 255);
    EXPECT_EQ(deckColour, At(pixels, 64.5f, 64.5f)) << "the centre";
    // Inside near a vertex and near the middle of an edge (apothem 34.6).
    EXPECT_EQ(deckColour, At(pixels, 64.5f + 36.0f, 64.5f));
    EXPECT_EQ(deckColour, At(pixels, 64.5f, 64.5f + 32.0f));
    // Outside: the target's corner and just past an edge.
    EXPECT_EQ(ground, At(pixels, 2.5f, 2.5f));
    EXPECT_EQ(ground, At(pixels, 64.5f, 64.5f + 37.0f));
    // Counts only pixels of exactly the deck colour, so a blended edge pixel would not count. The
    // limits leave about 150 pixels either way for the edges.
    u32 covered = 0;
    for (const auto& row : pixels)
        for (const std::string& p : row)
            covered += p == deckColour;
    // A hexagon of circumradius 40: 4157 m2, one pixel per m2.
    EXPECT_GT(covered, 4000u);
    EXPECT_LT(covered, 4300u);
}
} // namespace
