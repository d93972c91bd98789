// The far-road level of detail drawn for real on the GL back end: a tile's carriageway drawn
// flat into its rectangle of the 512 x 512 LOD road texture and read back from the readable
// copy; every tile drawn again, in creation order, at the first update after a device reset;
// the far quad of a section seen from above in the road colour where its tile holds road and
// the clear colour elsewhere, drawn in passes 0 and 1 only, at most 4998 quads a draw. The
// texture's rectangles, its two lower levels halved from the drawn pixels, and tiles that leave
// their neighbours' pixels alone.
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfStringTable.h"
#include "Texture.h"
#include "cbSave.h"
#include "cglTimeDesc.h"
#include "cmNameRegistry.h"
#include "dtLodRoadRenderer.h"
#include "dtLodTile.h"
#include "dtLodTransportManager.h"
#include "dtRoadMeshModel.h"
#include "dtRoadSectionSet.h"
#include "dtRoadTestSupport.h"
#include "dtTransportManager.h"
#include "mgGlPixelFixture.h"
#include "mgRenderTextureDx.h"
#include "mgShaderTestFixture.h"
#include "mmMatrix44.h"
#include "sgRenderContext.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutEntryLinear.h"

namespace
{
// Side of the square view target in pixels and also of the ground it shows in world units, so one
// pixel covers one unit and a half coordinate such as 60.5 is a pixel's centre.
constexpr u32 k_LodView = 128;

// Pairs the pixel fixture with a road network world: the world supplies the line from which a
// section set is built, the transport manager draws, and the pictures are read back as text or
// bytes. The tests return at once when m_bGl is false, so they pass there without checking
// anything.
class TransportLodPixels : public mgGlPixelTestOn<mgShaderTest>, public stNetworkUpdateWorld
{
protected:
    TransportLodPixels() : mgGlPixelTestOn<mgShaderTest>(u"TransportLodPixels") {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgShaderTest>::SetUp();
        // A skipped test still gets its TearDown, so the steps below may not have run by then;
        // TearDown tests m_pManager and m_bWorld for that reason.
        if (IsSkipped())
            return;
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        m_pRegistry = std::make_unique<cmRegistrySet>();
        ASSERT_TRUE(Open());
        // Set only once Open has succeeded. A failed ASSERT leaves SetUp at that point, and
        // TearDown then closes the world only if this flag is set.
        m_bWorld = true;
        m_pManager = std::make_unique<dtTransportManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_pManager->Ignite(cmIgniteContext()));
        // The LOD manager belongs to the transport manager and is borrowed here, so it can be used
        // only until TearDown resets m_pManager.
        m_pLod = m_pManager->GetLodManager();
        ASSERT_NE(nullptr, m_pLod->GetTextureRenderer());
        ASSERT_TRUE(m_pLod->GetTextureRenderer()->HasTextures());
        // The library's carriageway drawn as a 40 x 10 strip centred on its axis.
        m_pWay = m_pManager->FindRoadMeshModel(oxFixedString("r_wy_twolanes_10x40"));
        ASSERT_NE(nullptr, m_pWay);
        // The strip takes the place of the model's own draw data: 40 long and 5 to each side of
        // the axis. A piece at y = 4 therefore covers y from -1 to 9, which the pixel checks rely
        // on.
        m_pWay->AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 5.0f, false));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse order: the manager is stopped, exited and destroyed while the
        // world is still open, then the world closes, and the registry made before both goes last.
        if (m_pManager)
        {
            m_pManager->Stop();
            m_pManager->Exit();
            m_pManager.reset();
        }
        if (m_bWorld)
            Close();
        m_pRegistry.reset();
        cbSave::s_uCurrentVersion = 0;
        mgGlPixelTestOn<mgShaderTest>::TearDown();
    }
    // One carriageway piece at x = 0, shifted sideways by y. In the tile's own frame x runs from 0
    // to the length and y from -width / 2 to +width / 2, so the 40-long strip fills any tile up to
    // 40 long from end to end. A different y makes a different source, and so a different tile.
    dtLodTileSources Way(f32 y) const
    {
        dtLodTileSource source;
        source.m_pModel = m_pWay;
        source.m_Position = P3f(0.0f, y, 0.0f);
        return dtLodTileSources{source};
    }
    // The readable LOD road texture, as rows of "r,g,b,a".
    std::vector<std::vector<std::string>> Texture()
    {
        // Asking the renderer for the texture is what brings the readable copy up to date with the
        // tiles drawn so far. A null texture gives no rows, so callers that index the result check
        // its size first.
        const boost::shared_ptr<WrapperDx11::Texture>& texture = m_pLod->GetTextureRenderer()->GetTexture();
        EXPECT_TRUE(texture != nullptr);
        return texture ? Read(*texture) : std::vector<std::vector<std::string>>();
    }
    static std::vector<f32> Rectangle(const dtLodTile& tile)
    {
        // Texture coordinates from 0 to 1, in the order left, top, right, bottom. They are
        // compared exactly, which works because the expected values are fractions over 512, a
        // power of two.
        return {tile.GetLeft(), tile.GetTop(), tile.GetRight(), tile.GetBottom()};
    }
    // The road (0, 0)-(120, 0) and a set of its section 1 (x 40 to 80) with the carriageway 4 left
    // of the axis (y from -1 to 9).
    void BuildSet(dtRoadSectionSet& set)
    {
        // ASSERT can be used only in functions that return void, so the set is filled through a
        // parameter. A failure here leaves this helper but not the test that called it.
        ASSERT_TRUE(Place(P3f(0, 0, 0), P3f(120, 0, 0)));
        stCoTransportLine* line = LineAt(P3f(0, 0, 0), P3f(120, 0, 0));
        ASSERT_NE(nullptr, line);
        m_Entry.SetModel(oxString("Data/Gfx/Road/r_wy_twolanes_10x40.sgbin"));
        m_Entry.SetPosition(P3f(0.0f, 4.0f, 0.0f));
        m_Binding.Bind(nullptr, &m_Entry);
        // The set is built from pointers to the fixture's entry and binding, which outlive a set
        // declared inside a test body.
        oxVector<sltLayoutEntryBinding*> objects{&m_Binding};
        set.Build(1, *line, objects);
        ASSERT_TRUE(set.GetLodQuad().HasLodData());
    }
    // The far sections drawn in that road pass, seen from above over x 0 to 128, y -64 to 64;
    // the draws counted.
    std::vector<std::vector<std::string>> DrawPass(u32 pass, u32& draws)
    {
        // Row-vector matrix with the offsets in elements 12 to 14: x = 0 goes to -1 and x = 128 to
        // +1, while y = -64 and 64 go to -1 and +1. Depth is 0.5 whatever the height, so nothing
        // is lost to the near or far plane.
        mmMatrix44 projection(true);
        projection.m[0] = 2.0f / k_LodView;
        projection.m[5] = 2.0f / k_LodView;
        projection.m[10] = 0.0f;
        projection.m[12] = -1.0f;
        projection.m[13] = 0.0f;
        projection.m[14] = 0.5f;
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        m_pEngine->SetProjMatrix(projection);
        auto target = MakeTarget(k_LodView, k_LodView, DXGI_FORMAT_UNKNOWN);
        target->SetClearColor(mgColor(0, 0, 0, 255));
        target->BeginScene(nullptr, true, false, false);
        // The log is emptied just before Render and counted just after it, before EndScene, so
        // draws made while the target is set up or finished are not included.
        tfD3D11ClearCallLog();
        sgRenderContext context;
        m_pManager->Render(context, pass);
        draws = (u32)dtTestCalls("DrawIndexed").size();
        target->EndScene();
        return Read(*target);
    }
    // Turns a world position into a pixel: row 64 - y, column x, both cut to whole numbers. For
    // (60.5, 7.5) that is row 56, column 60. There is no range check, so x must lie in 0 to 128
    // and y in -64 to 64, the far ends excluded. The result refers into the picture, which must
    // stay alive.
    static const std::string& At(const std::vector<std::vector<std::string>>& pixels, f32 x, f32 y)
    {
        return pixels[(u32)(k_LodView / 2 - y)][(u32)x];
    }

    std::unique_ptr<cmRegistrySet> m_pRegistry;
    std::unique_ptr<dtTransportManager> m_pManager;
    dtLodTransportManager* m_pLod = nullptr;
    dtPsRoadMeshModel* m_pWay = nullptr;
    sltLayoutEntryLinear m_Entry;
    sltLayoutEntryBinding m_Binding;
    bool m_bWorld = false;
};

// The strip's colour, opaque, as it is stored in the LOD texture; uncovered texels there keep
// alpha 0. In the view target the ground is cleared to opaque black instead, hence "0,0,0,255" in
// the far quad test.
const std::string k_LodRoad = "102,102,115,255";
const std::string k_LodEmpty = "0,0,0,0";
} // namespace

TEST_F(TransportLodPixels, ATileIsDrawnFlatIntoItsRectangle)
{
    if (!m_bGl)
        return;
    // Equal sizes but different sources, so these are two tiles, and with the same length they
    // share a column one under the other.
    dtLodTile* first = m_pLod->GetOrCreateTile(Way(0.0f), P2f(40.0f, 20.0f));
    dtLodTile* second = m_pLod->GetOrCreateTile(Way(4.0f), P2f(40.0f, 20.0f));
    ASSERT_TRUE(first && second && first->IsPlaced() && second->IsPlaced());
    // Texel centres of (0, 0)-(40, 20), then the rectangle below it in the same column.
    const f32 s = 512.0f;
    // The edges are pulled in by half a texel, so sampling at the quad's border hits the centre of
    // the tile's own outermost texel and does not blend in a neighbour. A 40 x 20 tile at the
    // corner thus runs from 0.5 to 39.5 and from 0.5 to 19.5.
    EXPECT_EQ((std::vector<f32>{0.5f / s, 0.5f / s, 39.5f / s, 19.5f / s}), Rectangle(*first));
    EXPECT_EQ((std::vector<f32>{0.5f / s, 20.5f / s, 39.5f / s, 39.5f / s}), Rectangle(*second));
    const auto pixels = Texture();
    ASSERT_EQ(512u, pixels.size());
    // Row 0 is y = +10 of the tile, row 20 y = -10: the 10-wide strip covers rows 5 to 14.
    EXPECT_EQ(k_LodRoad, pixels[10][20]) << "the first tile's axis";
    EXPECT_EQ(k_LodEmpty, pixels[2][20]) << "beside the first tile's carriageway";
    // The second tile starts at row 20 and its carriageway covers y from -1 to 9, which is rows 21
    // to 30. Row 23 is inside it and row 36 is not.
    EXPECT_EQ(k_LodRoad, pixels[20 + 3][20]) << "the second tile's carriageway, 4 to the left";
    EXPECT_EQ(k_LodEmpty, pixels[20 + 16][20]) << "right of the second tile's carriageway";
    EXPECT_EQ(k_LodEmpty, pixels[10][45]) << "past the column";
}

TEST_F(TransportLodPixels, AfterADeviceResetEveryTileIsDrawnAgainAtTheNextUpdateInCreationOrder)
{
    if (!m_bGl)
        return;
    // The first two tiles share a size and therefore a column, so their places depend on which is
    // drawn first. The third is shorter and takes a column of its own.
    std::vector<dtLodTile*> tiles = {m_pLod->GetOrCreateTile(Way(0.0f), P2f(40.0f, 20.0f)),
                                     m_pLod->GetOrCreateTile(Way(4.0f), P2f(40.0f, 20.0f)),
                                     m_pLod->GetOrCreateTile(Way(0.0f), P2f(20.0f, 10.0f))};
    std::vector<std::vector<f32>> before;
    for (const dtLodTile* tile : tiles)
    {
        ASSERT_TRUE(tile && tile->IsPlaced());
        before.push_back(Rectangle(*tile));
    }
    // Read before the reset into strings of its own, so the picture can still be compared after
    // the renderer has made its textures again.
    const auto drawn = Texture();
    ASSERT_EQ(3u, m_pLod->GetTextureRenderer()->GetRenderedCount());
    m_pEngine->OnWindowResize();
    EXPECT_TRUE(m_pLod->AreTilesDirty());
    ASSERT_TRUE(m_pLod->GetTextureRenderer()->HasTextures()) << "made again at the reset";
    EXPECT_EQ(0u, m_pLod->GetTextureRenderer()->GetRenderedCount()) << "nothing drawn before the update";
    // The reset only marks the tiles dirty; this update does the drawing. Between the two the
    // textures exist but hold no tile.
    m_pLod->Update(cglTimeDesc());
    EXPECT_FALSE(m_pLod->AreTilesDirty());
    EXPECT_EQ(3u, m_pLod->GetTextureRenderer()->GetRenderedCount());
    // Drawn in another order, the two tiles of one size would have swapped rectangles.
    for (size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(before[i], Rectangle(*tiles[i])) << "tile " << i;
    EXPECT_TRUE(drawn == Texture()) << "the same picture as before the reset";
    // The next update has nothing to draw.
    m_pLod->Update(cglTimeDesc());
    EXPECT_EQ(3u, m_pLod->GetTextureRenderer()->GetRenderedCount());
}

TEST_F(TransportLodPixels, AFullTextureLeavesTheTileWithoutLodData)
{
    if (!m_bGl)
        return;
    // 512 x 512 texels hold twelve columns of 40-long tiles, 25 of 20 wide in each.
    u32 placed = 0;
    // The small shift in y gives each tile its own sources, otherwise the same tile would be
    // returned again and take no further room. Twelve columns use 480 of 512 texels and 25 tiles
    // use 500 rows, so neither the 32 columns nor the 12 rows left over can take a 40 x 20 tile.
    for (u32 i = 0; i < 12 * 25; ++i)
        placed += m_pLod->GetOrCreateTile(Way(0.001f * i), P2f(40.0f, 20.0f))->IsPlaced() ? 1 : 0;
    EXPECT_EQ(300u, placed);
    // The shift of 1 lies outside the 0 to 0.299 used above, so this is a new tile. It is still
    // created and returned when there is no room, and callers have to ask IsPlaced.
    dtLodTile* left = m_pLod->GetOrCreateTile(Way(1.0f), P2f(40.0f, 20.0f));
    EXPECT_FALSE(left->IsPlaced());
    dtRoadLodQuad quad;
    EXPECT_FALSE(quad.HasLodData());
}

TEST_F(TransportLodPixels, TheFarQuadShowsItsTileInPassesZeroAndOne)
{
    if (!m_bGl)
        return;
    dtRoadSectionSet set;
    BuildSet(set);
    // The flag chooses the pass: false puts the section among those drawn in pass 0, true among
    // the preview ones drawn in pass 1.
    m_pLod->AddFarSection(&set.GetLodQuad(), false);
    u32 draws = 0;
    const auto main = DrawPass(0, draws);
    EXPECT_EQ(1u, draws);
    ASSERT_EQ(k_LodView, main.size());
    EXPECT_EQ(k_LodRoad, At(main, 60.5f, 7.5f)) << "on the carriageway, left of the axis";
    EXPECT_EQ(k_LodRoad, At(main, 60.5f, 0.5f)) << "on the carriageway at the axis";
    // The tile's texels are empty here, and the black ground shows through with its alpha still
    // 255.
    EXPECT_EQ("0,0,0,255", At(main, 60.5f, -3.5f)) << "on the quad right of the carriageway";
    EXPECT_EQ("0,0,0,255", At(main, 20.5f, 4.5f)) << "before the section";
    EXPECT_EQ("0,0,0,255", At(main, 60.5f, 12.5f)) << "past the quad's left edge";
    DrawPass(2, draws);
    EXPECT_EQ(0u, draws) << "pass 2 draws no far quad";
    DrawPass(1, draws);
    EXPECT_EQ(0u, draws) << "pass 1 without a preview far section";
    m_pLod->AddFarSection(&set.GetLodQuad(), true);
    const auto preview = DrawPass(1, draws);
    EXPECT_EQ(1u, draws);
    unsigned r = 0, g = 0, b = 0, a = 0;
    // Over black, blending leaves the road colour times the preview alpha. The tolerance of 1.5
    // leaves room for rounding when the texture and the target are stored in whole steps.
    std::sscanf(At(preview, 60.5f, 4.5f).c_str(), "%u,%u,%u,%u", &r, &g, &b, &a);
    EXPECT_NEAR(102 * dtLodTransportManager::k_PreviewAlpha, (f32)r, 1.5f) << "blended over the black ground";
    EXPECT_NEAR(115 * dtLodTransportManager::k_PreviewAlpha, (f32)b, 1.5f);
}

TEST_F(TransportLodPixels, AtMost4998QuadsADraw)
{
    if (!m_bGl)
        return;
    dtRoadSectionSet set;
    BuildSet(set);
    dtRoadLodQuad without;
    // The same quad may be added many times and is drawn once for each. 5000 is two more than fit
    // in one draw, so a second draw is needed.
    for (u32 i = 0; i < 5000; ++i)
        m_pLod->AddFarSection(&set.GetLodQuad(), false);
    m_pLod->AddFarSection(&without, false);
    u32 draws = 0;
    DrawPass(0, draws);
    const auto calls = dtTestCalls("DrawIndexed");
    ASSERT_EQ(2u, calls.size());
    // The first argument of DrawIndexed is the index count, six for the two triangles of a quad:
    // 29988 indices in the first draw and 12 in the second. Had the quad without a tile been
    // counted, the second would have 18.
    EXPECT_EQ(4998 * 6, calls[0][0]);
    EXPECT_EQ(2 * 6, calls[1][0]) << "the quad without a tile is skipped";
}

namespace
{
using Texel = std::array<u32, 4>;
using Level = std::vector<std::vector<Texel>>;

// The LOD road texture's rectangles and levels, drawn through the renderer itself.
class LodRoadAtlas : public TransportLodPixels
{
protected:
    dtLodRoadRenderer& Renderer() { return *m_pLod->GetTextureRenderer(); }
    // A tile of the given size, drawn now; the tiles live as long as the test.
    dtLodTile& Draw(const dtLodTileSources& sources, f32 length, f32 width)
    {
        // The tile is made directly and not through the LOD manager, so the test alone decides
        // when and in which order tiles are drawn. Each has its own allocation, so a returned
        // reference stays valid as the vector grows.
        m_vTiles.push_back(std::make_unique<dtLodTile>(sources, P2f(length, width), 0));
        Renderer().RenderTile(*m_vTiles.back());
        return *m_vTiles.back();
    }
    // The rectangle of a placed tile in texels: left, top, width, height.
    static std::vector<u32> Texels(const dtLodTile& tile)
    {
        // An unplaced tile gives an empty list, the same value the table of expected rectangles
        // uses for a refusal.
        if (!tile.IsPlaced())
            return {};
        const f32 s = 512.0f;
        // Takes back the half-texel inset: 0.5 / 512 to 19.5 / 512 becomes left 0 and width 20.
        // Rounding removes the small error of the float products.
        const u32 left = (u32)std::lround(tile.GetLeft() * s - 0.5f), top = (u32)std::lround(tile.GetTop() * s - 0.5f);
        return {left, top, (u32)std::lround(tile.GetRight() * s + 0.5f) - left,
                (u32)std::lround(tile.GetBottom() * s + 0.5f) - top};
    }
    // A level of the readable texture, top row first.
    static Level ReadLevel(const WrapperDx11::Texture& texture, u32 level)
    {
        Level out;
        WrapperDx11::SurfacePtr surface = texture.ExtractMipLevel(level);
        D3D11_MAPPED_SUBRESOURCE mapped{};
        // On failure the level comes back empty, so callers check its size before they index it.
        if (!surface || !surface->Map(mapped) || !mapped.pData)
            return out;
        const u32 side = texture.GetWidth() >> level;
        for (u32 y = 0; y < side; ++y)
        {
            out.emplace_back();
            // Rows are stepped by RowPitch, which may be larger than the four bytes per texel
            // times the width.
            const uint8_t* row = static_cast<const uint8_t*>(mapped.pData) + (size_t)y * mapped.RowPitch;
            for (u32 x = 0; x < side; ++x)
                out.back().push_back(Texel{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]});
        }
        surface->Unmap();
        return out;
    }
    // Every texel of the lower level's left top block of side n against the mean of the four
    // texels above it, within 1 per channel.
    static void ExpectHalved(const Level& above, const Level& below, u32 n, const char* what)
    {
        ASSERT_LE(2 * n, above.size());
        ASSERT_LE(n, below.size());
        for (u32 y = 0; y < n; ++y)
            for (u32 x = 0; x < n; ++x)
                for (u32 c = 0; c < 4; ++c)
                {
                    // The sum of four channel values is whole and is divided as a float, so halves
                    // are kept: 0, 115, 115 and 0 give 57.5. The tolerance of 1 then accepts
                    // rounding either way. Each level is compared with the one read back just
                    // above it, so rounding does not add up from level to level.
                    const f32 mean = (above[2 * y][2 * x][c] + above[2 * y][2 * x + 1][c] + above[2 * y + 1][2 * x][c] +
                                      above[2 * y + 1][2 * x + 1][c]) /
                                     4.0f;
                    EXPECT_NEAR(mean, (f32)below[y][x][c], 1.0f)
                        << what << " texel " << x << ", " << y << " channel " << c;
                }
    }

    // Freed with the fixture object, that is after TearDown has already destroyed the manager and
    // its renderer.
    std::vector<std::unique_ptr<dtLodTile>> m_vTiles;
};

const Texel k_AtlasRoad{102, 102, 115, 255};
const Texel k_AtlasEmpty{0, 0, 0, 0};
} // namespace

TEST_F(LodRoadAtlas, RectanglesAreTakenInColumnsUntilTheTextureIsFullAndAgainAfterARefresh)
{
    if (!m_bGl)
        return;
    // Drops the columns taken so far, so the first tile drawn next lands at the top left.
    Renderer().BeginRefresh();
    const f32 s = 512.0f;
    dtLodTile& first = Draw(Way(0.0f), 20.4f, 9.5f);
    ASSERT_TRUE(first.IsPlaced());
    EXPECT_EQ((std::vector<f32>{0.5f / s, 0.5f / s, 19.5f / s, 9.5f / s}), Rectangle(first))
        << "20.4 x 9.5 rounds to 20 x 10 at the top left";
    // The rows build on each other and on the first tile, so their order matters. Column 0 fills
    // as 10 + 7 + 495 = 512, and the columns start at 0, 20, 50 and 70, the last ending at 70 +
    // 442 = 512. The 442 x 513 tile fits that column's length but not the texture's height.
    const struct
    {
        const char* m_szWhat;
        f32 m_fLength, m_fWidth;
        std::vector<u32> m_vTexels; // empty: refused
    } rows[] = {
        {"the same width under the first", 19.6f, 7.0f, {0, 10, 20, 7}},
        {"another width opens a column at the right edge", 30.0f, 12.0f, {20, 0, 30, 12}},
        {"the first column again, filled to the bottom", 20.0f, 495.0f, {0, 17, 20, 495}},
        {"the full first column refuses: a new column", 20.0f, 1.0f, {50, 0, 20, 1}},
        {"a column reaching the right edge", 442.0f, 3.0f, {70, 0, 442, 3}},
        {"no room right of the last column", 1.0f, 1.0f, {}},
        {"taller than the texture", 442.0f, 513.0f, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        dtLodTile& tile = Draw(Way(0.0f), row.m_fLength, row.m_fWidth);
        EXPECT_EQ(!row.m_vTexels.empty(), tile.IsPlaced());
        EXPECT_EQ(row.m_vTexels, Texels(tile));
    }
    // Still four: the two refused tiles opened no column.
    ASSERT_EQ(4u, Renderer().GetColumns().size());
    EXPECT_EQ(512u, Renderer().GetColumns()[0].m_uUsedHeight);
    EXPECT_EQ(70u, Renderer().GetColumns()[3].m_uLeft);

    Renderer().BeginRefresh();
    EXPECT_TRUE(Renderer().GetColumns().empty());
    EXPECT_EQ((std::vector<u32>{0, 0, 442, 3}), Texels(Draw(Way(0.0f), 442.0f, 3.0f))) << "after the refresh";
}

TEST_F(LodRoadAtlas, TheTileCameraLooksStraightDownOnTheTile)
{
    if (!m_bGl)
        return;
    Renderer().BeginRefresh();
    ASSERT_TRUE(Draw(Way(0.0f), 20.4f, 9.5f).IsPlaced());
    const mgCamera& camera = Renderer().GetCamera();
    // The camera stands over the middle of the tile, 20.4 / 2 = 10.2 along x, and looks down from
    // 200. The ground is then 200 away, between the near plane at 1 and the far plane at 1001.
    // With +y up, the tile's left side becomes its top row.
    EXPECT_EQ(P3f(10.2f, 0.0f, 200.0f), camera.m_Position);
    EXPECT_EQ(P3f(10.2f, 0.0f, 0.0f), camera.m_Target);
    EXPECT_EQ(P3f(0.0f, 1.0f, 0.0f), camera.m_Up);
    EXPECT_TRUE(camera.m_bOrtho);
    // The view takes the exact size, 9.5 high and 9.5 x (20.4 / 9.5) = 20.4 long, not the rounded
    // 20 x 10 texels. The tile therefore fills its rectangle to the edges, slightly stretched.
    EXPECT_FLOAT_EQ(9.5f, camera.m_fOrthoHeight);
    EXPECT_FLOAT_EQ(20.4f / 9.5f, camera.m_fAspect);
    EXPECT_FLOAT_EQ(1.0f, camera.m_fNear);
    EXPECT_FLOAT_EQ(1001.0f, camera.m_fFar);
    // The tile's corners land on the clip space's: x 0 to the length, y -width / 2 to +width / 2.
    const struct
    {
        P3f m_World;
        f32 m_fX, m_fY;
    } corners[] = {{P3f(0.0f, -4.75f, 0.0f), -1.0f, -1.0f}, {P3f(20.4f, 4.75f, 0.0f), 1.0f, 1.0f}};
    for (const auto& corner : corners)
    {
        P3f view, clip;
        mmMatrix44::TransformPoint(view, camera.m_View, corner.m_World);
        mmMatrix44::TransformPoint(clip, camera.m_Projection, view);
        EXPECT_NEAR(corner.m_fX, clip.x, 1e-5f);
        EXPECT_NEAR(corner.m_fY, clip.y, 1e-5f);
        EXPECT_GT(clip.z, 0.0f);
        EXPECT_LT(clip.z, 1.0f);
    }
}

TEST_F(LodRoadAtlas, TheLowerLevelsAreHalvedFromTheDrawnPixelsOnceABatch)
{
    if (!m_bGl)
        return;
    Renderer().BeginRefresh();
    // A 2 x 2 checker: one piece covers the bottom left texel, the other the top right one.
    dtLodTileSources checker = Way(-5.0f);
    // The tile spans x 0 to 2 and y -1 to 1. This piece covers x -39 to 1 and y -10 to 0, which
    // leaves just the bottom left texel; the other covers x 1 to 41 and y 0 to 10, the top right
    // one.
    checker[0].m_Position = P3f(-39.0f, -5.0f, 0.0f);
    dtLodTileSources topRight = Way(5.0f);
    topRight[0].m_Position = P3f(1.0f, 5.0f, 0.0f);
    checker.push_back(topRight[0]);
    ASSERT_TRUE(Draw(checker, 2.0f, 2.0f).IsPlaced());
    // Taken after the draw and before the first read: drawing alone makes no copy, the read does,
    // and one copy then serves until another tile is drawn.
    const u32 copies = Renderer().GetCopyCount();
    const boost::shared_ptr<WrapperDx11::Texture> texture = Renderer().GetTexture();
    ASSERT_TRUE(texture != nullptr);
    EXPECT_EQ(copies + 1, Renderer().GetCopyCount());
    Renderer().GetTexture();
    EXPECT_EQ(copies + 1, Renderer().GetCopyCount()) << "nothing drawn since: no second copy";
    ASSERT_EQ(3u, texture->GetMipLevels());

    const Level top = ReadLevel(*texture, 0), one = ReadLevel(*texture, 1), two = ReadLevel(*texture, 2);
    ASSERT_EQ(512u, top.size());
    ASSERT_EQ(256u, one.size());
    ASSERT_EQ(128u, two.size());
    EXPECT_EQ(k_AtlasEmpty, top[0][0]);
    EXPECT_EQ(k_AtlasRoad, top[0][1]);
    EXPECT_EQ(k_AtlasRoad, top[1][0]);
    EXPECT_EQ(k_AtlasEmpty, top[1][1]);
    ExpectHalved(top, one, 8, "level 1");
    ExpectHalved(one, two, 4, "level 2");
    // Two of the four texels are road, so the one texel they make on level 1 has 115 / 2 in blue
    // and 255 / 2 in alpha.
    EXPECT_NEAR(57.5f, (f32)one[0][0][2], 1.0f) << "half the road's blue";
    EXPECT_NEAR(127.5f, (f32)one[0][0][3], 1.0f) << "half covered";

    // A tile drawn afterwards: the next read copies again and halves the new pixels.
    ASSERT_TRUE(Draw(Way(0.0f), 2.0f, 2.0f).IsPlaced());
    const boost::shared_ptr<WrapperDx11::Texture> again = Renderer().GetTexture();
    EXPECT_EQ(copies + 2, Renderer().GetCopyCount());
    // The second 2 x 2 tile goes into the same column at row 2, which is row 1 on level 1. It lies
    // wholly inside the strip, so that texel is plain road.
    const Level top2 = ReadLevel(*again, 0), one2 = ReadLevel(*again, 1), two2 = ReadLevel(*again, 2);
    EXPECT_EQ(k_AtlasRoad, top2[2][0]) << "the second tile under the first";
    EXPECT_EQ(k_AtlasRoad, one2[1][0]);
    ExpectHalved(top2, one2, 8, "level 1 after the second tile");
    ExpectHalved(one2, two2, 4, "level 2 after the second tile");
}

TEST_F(LodRoadAtlas, ATileLeavesItsNeighboursPixelsAlone)
{
    if (!m_bGl)
        return;
    Renderer().BeginRefresh();
    dtLodTile& first = Draw(Way(0.0f), 20.4f, 9.5f);
    ASSERT_EQ((std::vector<u32>{0, 0, 20, 10}), Texels(first));
    const Level before = ReadLevel(*Renderer().GetTexture(), 0);
    ASSERT_EQ(512u, before.size());
    // The tile is 9.5 wide and the strip 10, so road reaches the rectangle's edges, where a
    // viewport one texel too small or too large would show.
    for (u32 y = 0; y < 10; ++y)
        EXPECT_EQ(k_AtlasRoad, before[y][19]) << "the first tile's right column, row " << y;
    for (u32 x = 0; x < 25; ++x)
        EXPECT_EQ(k_AtlasEmpty, before[10][x]) << "under the first tile, column " << x;
    for (u32 y = 0; y < 15; ++y)
        EXPECT_EQ(k_AtlasEmpty, before[y][20]) << "right of the first tile, row " << y;

    // The right neighbour and the one below, each filled with road to its edges.
    ASSERT_EQ((std::vector<u32>{20, 0, 30, 12}), Texels(Draw(Way(0.0f), 30.0f, 12.0f)));
    ASSERT_EQ((std::vector<u32>{0, 10, 20, 10}), Texels(Draw(Way(0.0f), 20.0f, 10.0f)));
    const Level after = ReadLevel(*Renderer().GetTexture(), 0);
    ASSERT_EQ(512u, after.size());
    // ASSERT stops at the first texel that differs, so a tile overwritten as a whole does not
    // report 200 failures.
    for (u32 y = 0; y < 10; ++y)
        for (u32 x = 0; x < 20; ++x)
            ASSERT_EQ(before[y][x], after[y][x]) << "the first tile's texel " << x << ", " << y;
    // Row 1 and not row 0: this tile is 12 wide and the strip 10, so one empty row remains above
    // and below the carriageway, which fills rows 1 to 10.
    EXPECT_EQ(k_AtlasRoad, after[1][20]) << "the right neighbour's first column, inside its carriageway";
    EXPECT_EQ(k_AtlasRoad, after[10][0]) << "the lower neighbour's first row";
    EXPECT_EQ(k_AtlasEmpty, after[20][0]) << "under the lower neighbour";
    EXPECT_EQ(k_AtlasEmpty, after[0][50]) << "right of the right neighbour";
}
