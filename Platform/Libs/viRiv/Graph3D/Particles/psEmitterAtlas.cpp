// The emitter's texture: texture names, the single texture and the atlas built from them.
#include <cctype>
#include <string>

#include "DeviceContext.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mgTextureUtils.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "psEmitter.h"
#include "psManager.h"
#include "psSystem.h"

namespace
{
const u32 k_AtlasLine = 1024; // pixels of atlas row the tile count is laid out against
// Mip levels of an atlas, counting the full-size one; very small tiles get fewer.
const u32 k_AtlasLevels = 3;

void LowerWithSlashes(std::string& text)
{
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char& c : text)
        c = c == '\\' ? '/' : (char)std::tolower((unsigned char)c);
}

u32 MaxTextureSide()
{
    const mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Without an engine to ask, 8192 serves as the limit.
    return engine ? engine->GetMaxTextureWidth() : 8192;
}
} // namespace

oxString NormalizeTexturePath(const oxString& name)
{
    const std::string text = name.c_str();
    std::string result = text;
    const size_t separator = text.find_last_of("/\\");
    if (separator != std::string::npos)
    {
        std::string folder = text.substr(0, separator);
        LowerWithSlashes(folder);
        // The first match decides, so c:/data/game/data/gfx/a.png becomes
        // data/game/data/gfx/a.png. A name without a match keeps its whole path and only has its
        // case and slashes changed.
        const size_t data = folder.find("/data/");
        if (data != std::string::npos)
            result = folder.substr(data + 1) + "/" + text.substr(separator + 1);
    }
    LowerWithSlashes(result);
    return oxString(result.c_str());
}

bool psEmitter::IsLoadableName(const oxString& name) const
{
    if (oxIsConfinedPath(name.c_str()))
        return true;
    OX_ERROR("GRAPH3D", "Emitter %s: the texture %s lies outside the game's folders and is not loaded", m_sName.c_str(),
             name.c_str());
    return false;
}

WrapperDx11::TexturePtr psEmitter::LoadSingleTexture(const oxString& name) const
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* ctrl = engine ? engine->GetTextureCtrl() : nullptr;
    // An empty pointer stands for no engine, no texture controller or a refused name alike.
    if (!ctrl || !IsLoadableName(name))
        return WrapperDx11::TexturePtr();
    const bool async = psManager::ms_pInstance && psManager::ms_pInstance->IsAsyncTextureLoading();
    return async ? ctrl->GetTextureDXT5(name, 0, true) : ctrl->LoadTexture(name);
}

void psEmitter::SetTexture(u32 slot, const oxString& name)
{
    // The limit also keeps slot + 1 below from wrapping to 0 for the largest index.
    if (slot >= k_MaxTextureNames)
    {
        OX_ERROR("GRAPH3D", "Emitter %s: texture slot %u is refused (at most %u)", m_sName.c_str(), slot,
                 (u32)k_MaxTextureNames);
        return;
    }
    // Slots added in between hold empty names, which BuildAtlas skips.
    if (slot >= m_vTextureNames.size())
        m_vTextureNames.resize(slot + 1);
    m_vTextureNames[slot] = NormalizeTexturePath(name);
    // A copy, because SetMaterial at the end submits it again with the texture and coordinates
    // just built.
    const psMaterialDesc desc = GetMaterialDesc();
    BuildAtlas(desc.m_uTileCount, desc.m_uTileSize);
    SetMaterial(desc);
}

void psEmitter::ComputeAtlasLayout(u32 tileCount, u32 tileSize, u32& columns, u32& rows)
{
    // Sixteen tiles of up to 256 pixels form a 4 by 4 square. The 64-bit factor keeps the product
    // from wrapping for huge tile sizes.
    if (tileCount == 16 && 4ull * tileSize <= k_AtlasLine)
    {
        columns = rows = 4;
        return;
    }
    columns = tileCount;
    // Tiles wider than the line still take one row each.
    const u32 perRow = tileSize <= k_AtlasLine ? k_AtlasLine / tileSize : 1;
    // The test keeps the division from giving 0 rows: two tiles of 256 pixels, with four to a
    // line, take 1 row.
    rows = tileCount < perRow ? 1 : tileCount / perRow;
}

// Fills only the emitter's members; the caller must submit them with SetMaterial. The result is
// false only for a refused budget, so true does not mean that a texture exists.
bool psEmitter::BuildAtlas(u32 tileCount, u32 tileSize)
{
    // Returns before anything is cleared, so the present texture and coordinates stay.
    if (tileCount == 0 || tileSize == 0)
    {
        OX_ERROR("GRAPH3D", "Emitter %s: an atlas of %u tiles of %u pixels is refused", m_sName.c_str(), tileCount,
                 tileSize);
        return true;
    }
    // Cleared up front, so that no later exit leaves the old texture or its byte count behind.
    m_pTexture.reset();
    m_vAtlasTexCoords.clear();
    m_uAtlasBytes = 0;
    if (tileCount == 1)
    {
        // A single tile uses the first non-empty name alone, without atlas coordinates, and its
        // bytes are not counted.
        for (const oxString& name : m_vTextureNames)
            if (!name.IsEmpty())
            {
                m_pTexture = LoadSingleTexture(name);
                break;
            }
        return true;
    }
    u32 columns = 0, rows = 0;
    ComputeAtlasLayout(tileCount, tileSize, columns, rows);
    // Widened to 64 bits before multiplying, so that a huge count or size cannot wrap and pass the
    // limit below.
    const u64 width = (u64)columns * tileSize, height = (u64)rows * tileSize;
    if (width > MaxTextureSide() || height > MaxTextureSide())
    {
        OX_ERROR("GRAPH3D", "Emitter %s: an atlas of %llu x %llu pixels is too large", m_sName.c_str(),
                 (unsigned long long)width, (unsigned long long)height);
        return true;
    }
    // Each entry holds left, top, right and bottom as fractions of the atlas, in the same
    // row-by-row order as the slots below. In a 4 by 4 atlas, slot 5 gets 0.25, 0.25, 0.5, 0.5.
    for (u32 row = 0; row < rows; ++row)
        for (u32 column = 0; column < columns; ++column)
            m_vAtlasTexCoords.push_back(P4f((f32)column / (f32)columns, (f32)row / (f32)rows,
                                            (f32)(column + 1) / (f32)columns, (f32)(row + 1) / (f32)rows));
    // The name of each slot, row by row: empty names are skipped, a slot past the names or
    // whose file is missing stays empty.
    oxVector<const oxString*> slots;
    bool anyFile = false;
    u32 n = 0;
    const u32 count = (u32)m_vTextureNames.size();
    for (u32 slot = 0; slot < columns * rows; ++slot)
    {
        // Names "", a, "", b put a in slot 0 and b in slot 1. A named file that is missing still
        // uses up its slot, so the tiles after it do not move.
        while (n < count && m_vTextureNames[n].IsEmpty())
            ++n;
        const oxString* name = n < count ? &m_vTextureNames[n++] : nullptr;
        if (name && (!IsLoadableName(*name) || !oxFileFunc::FileExist(*name)))
            name = nullptr;
        slots.push_back(name);
        anyFile = anyFile || name;
    }
    // The coordinates stay although there is no texture.
    if (!anyFile)
        return true;
    const u64 bytes = width * height * 4;
    const u64 others = m_pSystem ? m_pSystem->GetAtlasBytes(this) : 0;
    // Checked before any tile is loaded. Exactly 2048 x 2048 pixels, 16777216 bytes, still passes
    // the emitter's limit.
    if (bytes > k_AtlasBudgetBytes || others + bytes > psSystem::k_AtlasBudgetBytes)
    {
        OX_ERROR("GRAPH3D",
                 "%s: the atlas of emitter %s (%llu x %llu pixels, %llu bytes) is past the budget of %llu bytes an "
                 "emitter and %llu bytes a system may take (%llu taken); the atlas is refused",
                 m_pSystem ? m_pSystem->GetSource() : "A particle system", m_sName.c_str(), (unsigned long long)width,
                 (unsigned long long)height, (unsigned long long)bytes, (unsigned long long)k_AtlasBudgetBytes,
                 (unsigned long long)psSystem::k_AtlasBudgetBytes, (unsigned long long)others);
        // A refused atlas leaves no coordinates either, unlike the exits that return true after
        // the layout.
        m_vAtlasTexCoords.clear();
        return false;
    }
    // Stops at the last level where a tile still has a pixel: a tile size of 2 gives two levels, a
    // size of 1 gives one.
    u32 levels = k_AtlasLevels;
    while (levels > 1 && (tileSize >> (levels - 1)) == 0)
        --levels;
    // The tiles are loaded before the atlas is made: no atlas when none of them loads.
    oxVector<WrapperDx11::TexturePtr> tiles(slots.size());
    bool anyTile = false;
    for (u32 slot = 0; slot < slots.size(); ++slot)
    {
        if (!slots[slot])
            continue;
        mgTextureUtils::SurfacePtr image = mgTextureUtils::LoadFromFile(*slots[slot]);
        // Tiles are brought to the atlas's format and to the exact tile size because the copy
        // below neither converts nor scales.
        image = mgTextureUtils::ConvertFormat(image, DXGI_FORMAT_R8G8B8A8_UNORM);
        image = mgTextureUtils::Resize(image, tileSize, tileSize, true);
        WrapperDx11::TexturePtr tile = WrapperDx11::Texture::s_Create();
        // A tile that fails is left out and its slot stays unfilled; the others go on.
        if (!image || !image->GetResource() || !tile || !tile->CreateWithMips(*image, levels))
            continue;
        tiles[slot] = tile;
        anyTile = true;
    }
    WrapperDx11::TexturePtr atlas = anyTile ? WrapperDx11::Texture::s_Create() : WrapperDx11::TexturePtr();
    DeviceContext* context = mgDevCtx();
    if (!atlas || !context ||
        !atlas->Create((u32)width, (u32)height, DXGI_FORMAT_R8G8B8A8_UNORM, levels, WrapperDx11::TextureUsage_DEFAULT))
        return true;
    for (u32 slot = 0; slot < tiles.size(); ++slot)
    {
        if (!tiles[slot])
            continue;
        // Slot 5 of a 4 by 4 atlas with 256-pixel tiles lands at 256, 256, and its next level at
        // 128, 128. Tiles and atlas have the same number of levels, so each level copies whole.
        const u32 x = (slot % columns) * tileSize, y = (slot / columns) * tileSize;
        for (u32 m = 0; m < levels; ++m)
            context->CopySubresourceRegion(atlas->GetResource(), m, x >> m, y >> m, 0, tiles[slot]->GetResource(), m,
                                           nullptr);
    }
    // Set only once every tile is copied; a failure before this leaves the emitter with no texture
    // and a count of 0.
    m_pTexture = atlas;
    m_uAtlasBytes = bytes;
    return true;
}
