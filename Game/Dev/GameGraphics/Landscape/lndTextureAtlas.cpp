/*
 * Packs a list of image files into one texture so that the terrain material can reach them all
 * through a single resource. Fill makes the texture through MakeTexture on the first call, then
 * hands each name and its tile corner to FillTile, which loads, resizes, converts and copies it.
 * Later calls write into the same texture, so skipped tiles keep their earlier content.
 */
#include "lndTextureAtlas.h"

#include "DeviceContext.h"
#include "Surface.h"
#include "mgTextureUtils.h"
#include "oxFileUtils.h"
#include "oxLog.h"

using WrapperDx11::SurfacePtr;
using WrapperDx11::Texture;

lndTextureAtlas::lndTextureAtlas() = default;

lndTextureAtlas::~lndTextureAtlas() = default;

// FillTile uses m_pTexture without a test, so this must have succeeded first.
bool lndTextureAtlas::MakeTexture()
{
    if (m_pTexture && m_pTexture->GetResource())
        return true;
    WrapperDx11::TexturePtr texture = Texture::s_Create();
    if (!texture || !texture->Create(E_WIDTH, E_HEIGHT, DXGI_FORMAT_R8G8B8A8_UNORM, E_MIP_LEVELS,
                                     WrapperDx11::TextureUsage_DEFAULT))
    {
        OX_ERROR("LANDSCAPE", "lndTextureAtlas::Fill: the atlas texture of %u x %u cannot be made", (u32)E_WIDTH,
                 (u32)E_HEIGHT);
        return false;
    }
    m_pTexture = texture;
    return true;
}

void lndTextureAtlas::FillTile(const oxString& name, u32 x, u32 y)
{
    if (!oxFileFunc::FileExist(name))
        return;
    SurfacePtr tile = mgTextureUtils::LoadFromFile(name);
    if (!tile || !tile->GetResource())
        return; // the loader has reported why
    tile = mgTextureUtils::ConvertFormat(mgTextureUtils::Resize(tile, E_TILE_SIDE, E_TILE_SIDE, true),
                                         DXGI_FORMAT_R8G8B8A8_UNORM);
    DeviceContext* context = mgDevCtx();
    if (!tile || !tile->GetResource() || !context)
        return;
    // Levels are 512, 256 and 128 texels wide, and the corner is halved along with them: (1024,
    // 512) becomes (256, 128) at level 2. Resizing the tile alone keeps its neighbours from
    // bleeding into the smaller levels.
    for (u32 level = 0; level < E_MIP_LEVELS; ++level)
    {
        // Each level of the tile resampled from the full tile, like the atlas's own chain.
        SurfacePtr part = mgTextureUtils::Resize(tile, E_TILE_SIDE >> level, E_TILE_SIDE >> level, true);
        if (part && part->GetResource())
            context->CopySubresourceRegion(m_pTexture->GetResource(), level, x >> level, y >> level, 0,
                                           part->GetResource(), 0, nullptr);
    }
}

bool lndTextureAtlas::Fill(const oxVector<oxString>& names)
{
    if (!MakeTexture())
        return false;
    if (names.size() > E_TILE_COUNT)
        OX_WARNING("LANDSCAPE",
                   "lndTextureAtlas::Fill: %u of the %u names have no tile (the atlas holds %u) and are ignored",
                   (u32)(names.size() - E_TILE_COUNT), (u32)names.size(), (u32)E_TILE_COUNT);
    // Name 6 goes to column 2 of row 1, so its corner is (1024, 512).
    for (u32 i = 0; i < names.size() && i < E_TILE_COUNT; ++i)
        FillTile(names[i], (i % E_TILES_PER_ROW) * E_TILE_SIDE, (i / E_TILES_PER_ROW) * E_TILE_SIDE);
    // True means that the atlas exists; a tile that could not be loaded does not change it.
    return true;
}
