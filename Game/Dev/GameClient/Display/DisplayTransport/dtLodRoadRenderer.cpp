/*
 * Packs tiles into one shared render target and hands out a copy of it with smaller levels. A
 * refresh runs BeginRefresh first, then RenderTile for each tile, then GetTexture, which copies
 * only if the target changed since the last copy. RenderTile reserves a rectangle, lends temporary
 * pieces to the transport manager, draws them through an orthographic camera and clears the
 * manager's frame again. The out-of-date flag links drawing and copying, so new code that changes
 * the target must set it.
 */
#include "dtLodRoadRenderer.h"

#include <cmath>
#include <memory>
#include <vector>

#include "Texture.h"
#include "dtInstancingData.h"
#include "dtLodTile.h"
#include "dtRoadMesh.h"
#include "dtRoadMeshInstance.h"
#include "dtTransportManager.h"
#include "mgEngineDx.h"
#include "mgRenderTextureDx.h"
#include "mgViewport.h"
#include "oxMem.h"
#include "sgRenderContext.h"

namespace
{
// GetTexture returns a reference, so its null answer needs an object that outlives the call.
const boost::shared_ptr<WrapperDx11::Texture> k_LodRoadNoTexture;

// Texels of a tile side: its rounded length in world units times the scale, at least one.
u32 LodRoadTexels(f32 size)
{
    // A length of 23.6 gives 24 texels; 0.4 rounds to 0 and is raised to 1.
    const f32 texels = std::round(size) * dtLodRoadRenderer::k_TexelsPerUnit;
    return texels >= 1.0f ? (u32)texels : 1u;
}
} // namespace

dtLodRoadRenderer::dtLodRoadRenderer() = default;

dtLodRoadRenderer::~dtLodRoadRenderer() = default;

bool dtLodRoadRenderer::HasTextures() const { return m_spTarget && m_spReadable; }

bool dtLodRoadRenderer::CreateTextures()
{
    ReleaseTextures();
    m_uTextureSize = k_TextureSize;
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    if (!engine || !engine->GetDeviceContext())
        return false;
    boost::shared_ptr<mgRenderTextureDx> target(OX_NEW(25) mgRenderTextureDx(),
                                                [](mgRenderTextureDx* p) { OX_DELETE(p); });
    boost::shared_ptr<WrapperDx11::Texture> readable = WrapperDx11::Texture::s_Create();
    if (!target->Create(m_uTextureSize, m_uTextureSize, (DXGI_FORMAT)k_Format, (DXGI_FORMAT)0) || !readable ||
        !readable->Create(m_uTextureSize, m_uTextureSize, (DXGI_FORMAT)k_Format, k_Levels,
                          WrapperDx11::TextureUsage_DEFAULT))
        return false;
    target->SetClearColor(mgColor(0, 0, 0, 0));
    // The members are set only once both textures exist, so a failed call leaves neither of them.
    m_spTarget = target;
    m_spReadable = readable;
    m_bCopyOutOfDate = true;
    m_uRendered = 0;
    m_uCopies = 0;
    return true;
}

void dtLodRoadRenderer::BeginRefresh()
{
    m_vColumns.clear();
    if (m_spTarget)
    {
        m_spTarget->BeginScene(nullptr, true, false, false);
        m_spTarget->EndScene();
        m_bCopyOutOfDate = true;
    }
}

bool dtLodRoadRenderer::Allocate(u32 width, u32 height, u32& left, u32& top)
{
    if (width > m_uTextureSize || height > m_uTextureSize)
        return false;
    // Only columns of exactly this width are reused, which leaves no gap beside a tile. With 450
    // of 512 texels used, a tile 100 high does not fit and the search goes on.
    for (Column& column : m_vColumns)
        if (column.m_uWidth == width && column.m_uUsedHeight + height <= m_uTextureSize)
        {
            left = column.m_uLeft;
            top = column.m_uUsedHeight;
            column.m_uUsedHeight += height;
            return true;
        }
    const u32 next = m_vColumns.empty() ? 0 : m_vColumns.back().m_uLeft + m_vColumns.back().m_uWidth;
    if (next + width > m_uTextureSize)
        return false;
    m_vColumns.push_back(Column{width, next, height});
    left = next;
    top = 0;
    return true;
}

bool dtLodRoadRenderer::RenderTile(dtLodTile& tile)
{
    // Done before any check, so a tile that fails keeps no rectangle from an earlier refresh.
    tile.ClearRectangle();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    dtTransportManager* manager = dtTransportManager::s_FindInstance();
    if (!HasTextures() || !engine || !engine->GetDeviceContext() || !manager)
        return false;
    // Along u the tile's length (the road's direction), along v its width.
    const f32 length = tile.GetSize().x, width = tile.GetSize().y;
    const u32 w = LodRoadTexels(length), h = LodRoadTexels(width);
    u32 left = 0, top = 0;
    if (!Allocate(w, h, left, top))
        return false;
    const f32 size = (f32)m_uTextureSize;
    // Inset by half a texel so that sampling the top level at an edge does not blend in the
    // neighbouring tile: 64 texels from 0 run from 0.5 / 512 to 63.5 / 512.
    tile.SetRectangle((left + 0.5f) / size, (top + 0.5f) / size, (left + w - 0.5f) / size, (top + h - 0.5f) / size);

    // The tile's pieces laid freely in its frame: x along 0 to its length, y across it.
    const dtLodTileSources& sources = tile.GetSources();
    // Both vectors get their full size at once, because the manager is given the address of each
    // piece and growth would move them.
    std::vector<dtPsRoadMesh> entries(sources.size());
    std::vector<dtRoadMeshInstance> pieces(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const dtLodTileSource& source = sources[i];
        if (!source.m_pModel ||
            !entries[i].Create(source.m_Position, source.m_bRevert, source.m_fTextureTranslation, source.m_pModel))
            continue;
        manager->PrepareRoadMeshModel(*source.m_pModel);
        pieces[i].PlaceFree(entries[i]);
        manager->AddSectionPiece(&pieces[i], false);
    }

    // Looking straight down on the tile: x from 0 to the length across the rectangle's width,
    // y = +width / 2 at its top. A tile without area shows nothing.
    if (length > 0.0f && width > 0.0f)
    {
        m_oCamera.m_Position = P3f(length / 2.0f, 0.0f, k_CameraHeight);
        m_oCamera.m_Target = P3f(length / 2.0f, 0.0f, 0.0f);
        m_oCamera.m_Up = P3f(0.0f, 1.0f, 0.0f);
        m_oCamera.m_fRoll = 0.0f;
        m_oCamera.m_bOrtho = true;
        m_oCamera.m_fOrthoHeight = width;
        // The view is width high and length wide: a 40 by 10 tile gives an aspect of 4, so 40
        // units fill the rectangle's width.
        m_oCamera.m_fAspect = length / width;
        m_oCamera.m_fNear = k_CameraNear;
        m_oCamera.m_fFar = k_CameraFar;
        engine->PushMatrices();
        m_oCamera.Activate();
        const mgViewport viewport((f32)left, (f32)top, (f32)w, (f32)h, 0.0f, 1.0f);
        m_spTarget->BeginScene(&viewport, false, false, false);
        sgRenderContext context;
        manager->Render(context, dtERoadPass_LOD_TILE);
        m_spTarget->EndScene();
        engine->PopMatrices();
    }
    // Must run before pieces goes out of scope, as the manager was given pointers into it.
    manager->ClearFrame();
    m_bCopyOutOfDate = true;
    ++m_uRendered;
    return true;
}

const boost::shared_ptr<WrapperDx11::Texture>& dtLodRoadRenderer::GetTexture()
{
    if (!HasTextures())
        return k_LodRoadNoTexture;
    if (m_bCopyOutOfDate)
    {
        m_spReadable->CopyFrom(*m_spTarget, 0);
        m_spReadable->BuildMipChain();
        m_bCopyOutOfDate = false;
        ++m_uCopies;
    }
    return m_spReadable;
}

void dtLodRoadRenderer::Release()
{
    ReleaseTextures();
    m_vColumns.clear();
}

void dtLodRoadRenderer::ReleaseTextures()
{
    m_spTarget.reset();
    m_spReadable.reset();
}
