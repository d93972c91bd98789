// The surfaces drawn through the "Surface" effect: one draw a material record in the main pass
// only, counted under "Surface", and on the GL back end the pixels of a surface in its material
// colour and of a highlighted one beside it.
#include <gtest/gtest.h>

#include <cstdio>

#include "DeviceContext.h"
#include "Shader.h"
#include "ggRenderFlags.h"
#include "lndTextureContainer.h"
#include "mgEngineTestFixture.h"
#include "mgGlPixelFixture.h"
#include "mgStats.h"
#include "mgViewport.h"
#include "sgRenderContext.h"
#include "suGeometryManager.h"
#include "suManager.h"
#include "suRenderManager.h"
#include "suSurface.h"
#include "suTesselationManager.h"
#include "../../Landscape/tests/lndTestLandscape.h"
#include "tfD3D11Control.h"

namespace
{
// Passed as the detail distances of SetMaterial. Using the same four values throughout keeps the
// parameters of two surfaces equal, which is what lets them share a record.
const f32 k_aNoDetail[4] = {0, 0, 1, 1};

// The corners start at (x0, y0) and go round, so index 2 is the corner opposite index 0. Add takes
// its box from those two.
oxVector<P3f> Square(f32 x0, f32 y0, f32 x1, f32 y1)
{
    return oxVector<P3f>{P3f(x0, y0, 0), P3f(x1, y0, 0), P3f(x1, y1, 0), P3f(x0, y1, 0)};
}

// The surface managers over an engine; surfaces made flat with a material of no detail.
template <class Base>
class SurfaceRenderOn : public Base
{
protected:
    using Base::Base;
    void SetUp() override
    {
        Base::SetUp();
        // A skip or a fatal failure inside Base::SetUp returns only from that function, so it has
        // to be tested again here before any manager is built on a missing engine.
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        m_pManager = suManagerPtr(OX_NEW(2) suManager());
        m_pManager->Init();
        // Borrowed from the manager, which is why TearDown clears both pointers together.
        m_pRender = m_pManager->GetRenderManager();
        ASSERT_TRUE(m_pRender->GetShader());
        ASSERT_TRUE(m_pRender->GetShader()->GetEffect() && m_pRender->GetShader()->GetEffect()->GetFX());
    }
    void TearDown() override
    {
        // The surfaces hold indices into the manager's material records, so they go first, then
        // the manager, and the engine under both last.
        m_vSurfaces.clear();
        m_pManager = nullptr;
        m_pRender = nullptr;
        Base::TearDown();
    }
    // The outline needs at least three points, with the box minimum first and the maximum third,
    // as Square gives them. The returned reference survives later calls because the vector holds
    // pointers; it ends when m_vSurfaces is cleared.
    suSurface& Add(const oxVector<P3f>& outline, const WrapperDx11::TexturePtr& diffuse = WrapperDx11::TexturePtr(),
                   u32 kind = suEKind_FLAT)
    {
        P3f lo = outline[0], hi = outline[2];
        m_vSurfaces.push_back(
            suSurfacePtr(OX_NEW(2) suSurface(outline, lo, hi, kind, suETechnique_DEFAULT, suETexCoordMode_XY)));
        suSurface& s = *m_vSurfaces.back();
        s.SetMaterial(oxString(), oxString(), k_aNoDetail, P2f(0, 0), 0.0f, P2f(0, 0), 0.0f);
        // The texture is written into the material record, not the surface, so each surface
        // sharing that record gets it too.
        if (diffuse)
            m_pManager->GetMaterial(s.GetMaterialIndex())->m_pDiffuse = diffuse;
        return s;
    }
    // Each call renders with a fresh context that carries just the pass mask, so no state passes
    // from one draw to the next through it.
    u32 Draw(u32 mask)
    {
        sgRenderContext context;
        context.SetPassMask(mask);
        m_pRender->Render(context);
        return m_pRender->GetLastDrawCount();
    }

    suManagerPtr m_pManager;
    suRenderManager* m_pRender = nullptr;
    std::vector<suSurfacePtr> m_vSurfaces;
};

class SurfaceRender : public SurfaceRenderOn<mgEngineTest>
{
protected:
    SurfaceRender() : SurfaceRenderOn<mgEngineTest>(u"SurfaceRenderTest") {}
};

TEST_F(SurfaceRender, OneDrawARecordWithItsTechniqueInTheMainPassOnly)
{
    suSurface& plain = Add(Square(0, 0, 10, 10));
    suSurface& lit = Add(Square(20, 0, 30, 10));
    // Equal parameters share one record and one draw.
    EXPECT_EQ(plain.GetMaterialIndex(), lit.GetMaterialIndex());
    EXPECT_EQ(1u, Draw(1));
    // The highlight is part of what tells records apart: lit leaves the shared record for a second
    // one, and the next draw count rises from 1 to 2.
    lit.SetHighlighted(true);
    ASSERT_NE(plain.GetMaterialIndex(), lit.GetMaterialIndex());
    EXPECT_EQ(2u, m_pManager->GetMaterials().size());

    // The draw made above has already been counted, so the statistics and the call log are both
    // emptied before the draw that is measured.
    m_pEngine->GetStats()->m_Primitives.clear();
    tfD3D11ClearCallLog();
    EXPECT_EQ(2u, Draw(1));
    EXPECT_EQ(2u, tfD3D11CountCalls("DrawIndexed"));
    const mgStatsPrimitives& stats = m_pEngine->GetStats()->m_Primitives["Surface"];
    EXPECT_EQ(2u, stats.m_uPrimitives);
    // Two squares of two triangles each.
    EXPECT_EQ(4u, stats.m_uTriangles);
    // The index reads as two bits: 1 picks the oriented and scaled variant, 2 the highlighted one,
    // and 3 both.
    EXPECT_STREQ("DefaultSurface", suRenderManager::s_GetTechniqueName(0));
    EXPECT_STREQ("OrientedScaledSurface", suRenderManager::s_GetTechniqueName(1));
    EXPECT_STREQ("DefaultSurfaceHighlighted", suRenderManager::s_GetTechniqueName(2));
    EXPECT_STREQ("OrientedScaledSurfaceHighlighted", suRenderManager::s_GetTechniqueName(3));
    // The highlighted technique is drawn last: records are sorted by technique.
    const boost::shared_ptr<WrapperDx11::Effect> effect = m_pRender->GetShader()->GetEffect();
    D3DX11_TECHNIQUE_DESC desc{};
    ASSERT_TRUE(effect->GetCurrentTechnique());
    effect->GetCurrentTechnique()->GetDesc(&desc);
    EXPECT_STREQ("DefaultSurfaceHighlighted", desc.Name);

    // Mask 3 contains the main pass bit and still draws nothing: the mask must equal 1, having bit
    // 0 set is not enough.
    for (u32 mask : {0u, 2u, 8u, 0x800u, 0x1000u, 0x2000u, 3u})
    {
        tfD3D11ClearCallLog();
        EXPECT_EQ(0u, Draw(mask)) << mask;
        EXPECT_EQ(0u, tfD3D11CountCalls("DrawIndexed")) << mask;
    }
    // The render flag ShowSurface switches every surface off.
    ggRenderFlags flags;
    // What is published is the address of a local, so it must be withdrawn before the test
    // returns. The checks in between are EXPECT, not ASSERT, so that a failure cannot jump over
    // the reset.
    ggPublishRenderFlags(&flags);
    flags.Set(ggERenderFlag_ShowSurface, false);
    EXPECT_EQ(0u, Draw(1));
    flags.Set(ggERenderFlag_ShowSurface, true);
    EXPECT_EQ(2u, Draw(1));
    ggPublishRenderFlags(nullptr);
}

TEST_F(SurfaceRender, DeviceBuffersFollowTheStagingSideAtTheNextDraw)
{
    suSurface& a = Add(Square(0, 0, 10, 10));
    const u32 material = (u32)a.GetMaterialIndex();
    suGeometryManager& geometry = *m_pManager->GetGeometryManager();
    EXPECT_EQ(1u, Draw(1));
    const WrapperDx11::VertexBufferPtr vertices = geometry.GetDeviceVertexBuffer(material);
    ASSERT_TRUE(vertices);
    // The buffer has room for 1000 vertices, of which the square uses 4. The used count is the one
    // that follows the geometry.
    EXPECT_EQ(1000u, vertices->GetCount());
    EXPECT_EQ(4u, vertices->GetUsedCount());
    Add(Square(20, 0, 30, 10));
    // The second square has equal parameters and joins the same record: still one draw, now over 8
    // vertices.
    EXPECT_EQ(1u, Draw(1));
    // The buffer is asked for again instead of reusing vertices, so the check holds whether the
    // draw refilled the old buffer or made another.
    EXPECT_EQ(8u, geometry.GetDeviceVertexBuffer(material)->GetUsedCount());
    std::vector<u16> indices(geometry.GetDeviceIndexBuffer(material)->GetCount());
    ASSERT_TRUE(geometry.GetDeviceIndexBuffer(material)->ReadBack(indices.data()));
    // Two squares of six indices; the rest of the buffer is not compared.
    for (u32 i = 0; i < 12; ++i)
        EXPECT_EQ(geometry.GetStagingIndices(material)[i], indices[i]) << i;
    // Every surface gone: the record stays and draws nothing.
    m_vSurfaces.clear();
    EXPECT_EQ(0u, Draw(1));
}

// The frame seen from above: world x and y of [-32, 32] fill the 64 x 64 pixels, one metre a
// pixel, y up.
class SurfaceRenderPixels : public SurfaceRenderOn<mgGlPixelTestOn<mgEngineTest>>
{
protected:
    SurfaceRenderPixels() : SurfaceRenderOn<mgGlPixelTestOn<mgEngineTest>>(u"SurfaceRenderPixelsTest", 64, 64) {}

    std::vector<std::vector<std::string>> Frame()
    {
        DeviceContext* context = mgDevCtx();
        const boost::shared_ptr<WrapperDx11::Texture>& colour = m_pEngine->GetColorTarget();
        context->SetRenderTarget(colour->GetRenderTargetView(), nullptr);
        context->SetViewport(mgViewport(0, 0, (f32)colour->GetWidth(), (f32)colour->GetHeight(), 0, 1));
        const f32 clear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Cleared to zero in all four channels, alpha included, so an untouched pixel reads back
        // as "0,0,0,0".
        context->ClearRenderTarget(colour->GetRenderTargetView(), clear);
        m_pEngine->SetViewMatrix(mmMatrix44(true));
        // With an identity view, scaling by 1/32 takes world -32..32 to clip -1..1: x = 16 lands
        // at 0.5, three quarters of the way across the 64 pixels.
        m_pEngine->SetProjMatrix(mmMatrix44(1 / 32.f, 0, 0, 0, 0, 1 / 32.f, 0, 0, 0, 0, 0, 0.5f, 0, 0, 0, 1));
        context->ApplyRenderStates();
        Draw(1);
        m_pEngine->ResolveBackBuffer();
        return this->Read(*colour);
    }
    // Inside the world rectangle [x0, x1] x [y0, y1] (pixel centres).
    static bool Inside(u32 px, u32 py, f32 x0, f32 y0, f32 x1, f32 y1)
    {
        // Pixel (0, 0) has its centre at (-31.5, 31.5), since rows run down while y runs up.
        // Centres lie on halves and the rectangles used here on whole metres, so no centre falls
        // on an edge and the strict comparisons are never in doubt.
        const f32 x = (f32)px + 0.5f - 32.0f, y = 32.0f - ((f32)py + 0.5f);
        return x > x0 && x < x1 && y > y0 && y < y1;
    }
};

TEST_F(SurfaceRenderPixels, ASquareCoversItsRectangleAndTheHighlightChangesOnlyItsSurface)
{
    const WrapperDx11::TexturePtr red = lndTextureContainer::s_GetSolidTexture(200, 40, 40, 255);
    ASSERT_TRUE(red);
    // A flat terrain meshed every 4 metres: the first square is draped over it, its sides cutting
    // the grid's cells, and must still cover exactly its rectangle.
    lndTestLandscape terrain;
    // 64 samples over 256 metres give the 4 metre spacing asserted below.
    lndHeightMap& map = *terrain.m_pLandscape->GetHeightMap();
    map.GetFloatMap().Resize(64, 64);
    map.SetSize(256.0f, 256.0f);
    map.SetScale(1.0f);
    m_pManager->GetTesselationManager()->SetLandscape(terrain.m_pLandscape.Get());
    ASSERT_FLOAT_EQ(4.0f, m_pManager->GetTesselationManager()->GetTerrainSpacing());
    const suSurface& draped = Add(Square(-15, -7, 9, 17), red, suEKind_DRAPED);
    // The landscape is needed only while the draped surface is built. Taking it back also keeps
    // the manager from holding a pointer to the local terrain.
    m_pManager->GetTesselationManager()->SetLandscape(nullptr);
    EXPECT_EQ((u32)suEKind_DRAPED, draped.GetKind());
    // The square is 24 metres wide, or 6 by 6 cells of two triangles, which makes 216 indices.
    // Cells cut by its sides add more, so a greater count shows the mesh was really clipped.
    EXPECT_GT(draped.GetIndices().size(), 6u * 6u * 6u);
    suSurface& other = Add(Square(12, -28, 28, -12), red);

    const std::string material = "200,40,40,255", none = "0,0,0,0";
    auto frame = Frame();
    ASSERT_EQ(64u, frame.size());
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x)
        {
            const bool in = Inside(x, y, -15, -7, 9, 17) || Inside(x, y, 12, -28, 28, -12);
            // ASSERT stops at the first wrong pixel instead of reporting up to 4096 of them.
            ASSERT_EQ(in ? material : none, frame[y][x]) << x << "," << y;
        }

    // Half way to the white highlight colour.
    other.SetHighlighted(true);
    frame = Frame();
    u32 r = 0, g = 0, b = 0, a = 0;
    // Pixel (50, 50) is centred on (18.5, -18.5), well inside the second square.
    ASSERT_EQ(4, std::sscanf(frame[50][50].c_str(), "%u,%u,%u,%u", &r, &g, &b, &a));
    // (200 + 255) / 2 = 227.5 and (40 + 255) / 2 = 147.5; the tolerance of 1 takes rounding either
    // way. The red has to follow the surface into its new highlighted record for these values to
    // come out.
    EXPECT_NEAR(228.0, r, 1.0);
    EXPECT_NEAR(148.0, g, 1.0);
    EXPECT_NEAR(148.0, b, 1.0);
    for (u32 y = 0; y < 64; ++y)
        for (u32 x = 0; x < 64; ++x)
        {
            // Compared with the probed pixel and not with a fixed string, so the highlight must be
            // uniform however it was rounded.
            if (Inside(x, y, 12, -28, 28, -12))
                ASSERT_EQ(frame[50][50], frame[y][x]) << x << "," << y;
            else
                ASSERT_EQ(Inside(x, y, -15, -7, 9, 17) ? material : none, frame[y][x]) << x << "," << y;
        }
}
} // namespace
