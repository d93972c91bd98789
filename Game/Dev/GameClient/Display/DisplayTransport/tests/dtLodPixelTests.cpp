// The far-road level of detail drawn for real on the GL back end: a tile's carriageway drawn
// flat into its rectangle of the 512 x 512 LOD road texture and read back from the readable
// copy; every tile drawn again, in creation order, at the first update after a device reset;
// the far quad of a section seen from above in the road colour where its tile holds road and
// the clear colour elsewhere, drawn in passes 0 and 1 only, at most 4998 quads a draw.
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
constexpr u32 k_LodView = 128;

class TransportLodPixels : public mgGlPixelTestOn<mgShaderTest>, public stNetworkUpdateWorld
{
protected:
    TransportLodPixels() : mgGlPixelTestOn<mgShaderTest>(u"TransportLodPixels") {}
    void SetUp() override
    {
        mgGlPixelTestOn<mgShaderTest>::SetUp();
        if (IsSkipped())
            return;
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        m_pRegistry = std::make_unique<cmRegistrySet>();
        ASSERT_TRUE(Open());
        m_bWorld = true;
        m_pManager = std::make_unique<dtTransportManager>();
        ASSERT_TRUE(m_pManager->Init());
        ASSERT_TRUE(m_pManager->Ignite(cmIgniteContext()));
        m_pLod = m_pManager->GetLodManager();
        ASSERT_NE(nullptr, m_pLod->GetTextureRenderer());
        ASSERT_TRUE(m_pLod->GetTextureRenderer()->HasTextures());
        // The library's carriageway drawn as a 40 x 10 strip centred on its axis.
        m_pWay = m_pManager->FindRoadMeshModel(oxFixedString("r_wy_twolanes_10x40"));
        ASSERT_NE(nullptr, m_pWay);
        m_pWay->AdoptDrawData(dtTestRoadShader(), dtTestStrip(2, 40.0f, 5.0f, false));
    }
    void TearDown() override
    {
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
        const boost::shared_ptr<WrapperDx11::Texture>& texture = m_pLod->GetTextureRenderer()->GetTexture();
        EXPECT_TRUE(texture != nullptr);
        return texture ? Read(*texture) : std::vector<std::vector<std::string>>();
    }
    static std::vector<f32> Rectangle(const dtLodTile& tile)
    {
        return {tile.GetLeft(), tile.GetTop(), tile.GetRight(), tile.GetBottom()};
    }
    // The road (0, 0)-(120, 0) and a set of its section 1 (x 40 to 80) with the carriageway 4 left
    // of the axis (y from -1 to 9).
    void BuildSet(dtRoadSectionSet& set)
    {
        ASSERT_TRUE(Place(P3f(0, 0, 0), P3f(120, 0, 0)));
        stCoTransportLine* line = LineAt(P3f(0, 0, 0), P3f(120, 0, 0));
        ASSERT_NE(nullptr, line);
        m_Entry.SetModel(oxString("Data/Gfx/Road/r_wy_twolanes_10x40.sgbin"));
        m_Entry.SetPosition(P3f(0.0f, 4.0f, 0.0f));
        m_Binding.Bind(nullptr, &m_Entry);
        oxVector<sltLayoutEntryBinding*> objects{&m_Binding};
        set.Build(1, *line, objects);
        ASSERT_TRUE(set.GetLodQuad().HasLodData());
    }
    // The far sections drawn in that road pass, seen from above over x 0 to 128, y -64 to 64;
    // the draws counted.
    std::vector<std::vector<std::string>> DrawPass(u32 pass, u32& draws)
    {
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
        tfD3D11ClearCallLog();
        sgRenderContext context;
        m_pManager->Render(context, pass);
        draws = (u32)dtTestCalls("DrawIndexed").size();
        target->EndScene();
        return Read(*target);
    }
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

const std::string k_LodRoad = "102,102,115,255";
const std::string k_LodEmpty = "0,0,0,0";
} // namespace

TEST_F(TransportLodPixels, ATileIsDrawnFlatIntoItsRectangle)
{
    if (!m_bGl)
        return;
    dtLodTile* first = m_pLod->GetOrCreateTile(Way(0.0f), P2f(40.0f, 20.0f));
    dtLodTile* second = m_pLod->GetOrCreateTile(Way(4.0f), P2f(40.0f, 20.0f));
    ASSERT_TRUE(first && second && first->IsPlaced() && second->IsPlaced());
    // Texel centres of (0, 0)-(40, 20), then the rectangle below it in the same column.
    const f32 s = 512.0f;
    EXPECT_EQ((std::vector<f32>{0.5f / s, 0.5f / s, 39.5f / s, 19.5f / s}), Rectangle(*first));
    EXPECT_EQ((std::vector<f32>{0.5f / s, 20.5f / s, 39.5f / s, 39.5f / s}), Rectangle(*second));
    const auto pixels = Texture();
    ASSERT_EQ(512u, pixels.size());
    // Row 0 is y = +10 of the tile, row 20 y = -10: the 10-wide strip covers rows 5 to 14.
    EXPECT_EQ(k_LodRoad, pixels[10][20]) << "the first tile's axis";
    EXPECT_EQ(k_LodEmpty, pixels[2][20]) << "beside the first tile's carriageway";
    EXPECT_EQ(k_LodRoad, pixels[20 + 3][20]) << "the second tile's carriageway, 4 to the left";
    EXPECT_EQ(k_LodEmpty, pixels[20 + 16][20]) << "right of the second tile's carriageway";
    EXPECT_EQ(k_LodEmpty, pixels[10][45]) << "past the column";
}

TEST_F(TransportLodPixels, AfterADeviceResetEveryTileIsDrawnAgainAtTheNextUpdateInCreationOrder)
{
    if (!m_bGl)
        return;
    std::vector<dtLodTile*> tiles = {m_pLod->GetOrCreateTile(Way(0.0f), P2f(40.0f, 20.0f)),
                                     m_pLod->GetOrCreateTile(Way(4.0f), P2f(40.0f, 20.0f)),
                                     m_pLod->GetOrCreateTile(Way(0.0f), P2f(20.0f, 10.0f))};
    std::vector<std::vector<f32>> before;
    for (const dtLodTile* tile : tiles)
    {
        ASSERT_TRUE(tile && tile->IsPlaced());
        before.push_back(Rectangle(*tile));
    }
    const auto drawn = Texture();
    ASSERT_EQ(3u, m_pLod->GetTextureRenderer()->GetRenderedCount());
    m_pEngine->OnWindowResize();
    EXPECT_TRUE(m_pLod->AreTilesDirty());
    ASSERT_TRUE(m_pLod->GetTextureRenderer()->HasTextures()) << "made again at the reset";
    EXPECT_EQ(0u, m_pLod->GetTextureRenderer()->GetRenderedCount()) << "nothing drawn before the update";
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
    for (u32 i = 0; i < 12 * 25; ++i)
        placed += m_pLod->GetOrCreateTile(Way(0.001f * i), P2f(40.0f, 20.0f))->IsPlaced() ? 1 : 0;
    EXPECT_EQ(300u, placed);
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
    m_pLod->AddFarSection(&set.GetLodQuad(), false);
    u32 draws = 0;
    const auto main = DrawPass(0, draws);
    EXPECT_EQ(1u, draws);
    ASSERT_EQ(k_LodView, main.size());
    EXPECT_EQ(k_LodRoad, At(main, 60.5f, 7.5f)) << "on the carriageway, left of the axis";
    EXPECT_EQ(k_LodRoad, At(main, 60.5f, 0.5f)) << "on the carriageway at the axis";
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
    for (u32 i = 0; i < 5000; ++i)
        m_pLod->AddFarSection(&set.GetLodQuad(), false);
    m_pLod->AddFarSection(&without, false);
    u32 draws = 0;
    DrawPass(0, draws);
    const auto calls = dtTestCalls("DrawIndexed");
    ASSERT_EQ(2u, calls.size());
    EXPECT_EQ(4998 * 6, calls[0][0]);
    EXPECT_EQ(2 * 6, calls[1][0]) << "the quad without a tile is skipped";
}
