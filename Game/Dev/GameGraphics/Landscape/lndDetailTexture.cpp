/*
 * Loads the terrain's detail textures and packs them into one texture for the shader. Each detail
 * keeps a path and its own texture, but the combined build reads the image files again from those
 * paths and does not use the loaded textures. Storing a new path therefore changes no texture
 * until a load or a combined build follows. A failed build leaves the former combined texture in
 * place.
 */
#include "lndDetailTexture.h"

#include <cstdio>
#include <strings.h>

#include "Surface.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mgTextureUtils.h"
#include "mpPropertySet.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"

using WrapperDx11::Surface;
using WrapperDx11::SurfacePtr;
using WrapperDx11::Texture;
using WrapperDx11::TexturePtr;

const char* const lndDetailTexture::s_DefaultPath = "Data/Gfx/Landscape/Textures/DefaultDetail.dds";

namespace
{
// The texture of an existing file from the engine's texture controller; empty otherwise.
TexturePtr RequestTexture(const oxString& path)
{
    if (path.IsEmpty() || !oxFileFunc::FileExist(path))
        return TexturePtr();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    // Without an engine instance the result is empty too, and Load then keeps the former texture
    // and path.
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    return textures ? textures->LoadTexture(path, 0, false, true) : TexturePtr();
}

// A texture of one level made from a surface of 8-bit texels.
TexturePtr TextureFromSurface(const SurfacePtr& surface)
{
    TexturePtr texture = Texture::s_Create();
    if (!texture || !surface || !surface->GetResource() || !texture->CreateWithMips(*surface, 1))
        return TexturePtr();
    return texture;
}
} // namespace

void lndDetailTexture::Load(const oxString& path)
{
    TexturePtr texture = RequestTexture(path);
    if (!texture)
        return;
    m_pTexture = texture;
    // SetDefault and ReloadAll pass m_sPath itself, so the address test keeps the string from
    // being assigned to itself.
    if (&path != &m_sPath)
        m_sPath = path;
}

void lndDetailTexture::SetDefault()
{
    // The path is stored before the load, so it stays the default even when the file is missing;
    // the former texture is then kept.
    m_sPath = s_DefaultPath;
    Load(m_sPath);
}

void lndDetailTexture::Clear()
{
    m_pTexture.reset();
    m_sPath = oxString();
}

void lndDetailTexture::SetPath(const oxString& path)
{
    // A change of case alone is ignored: with "Data/A.dds" stored, "data/a.dds" leaves the old
    // spelling.
    if (strcasecmp(path.c_str(), m_sPath.c_str()) != 0)
        m_sPath = path;
}

void lndDetailTexture::RegisterProperties(const oxString& prefix, mpPropertyTree& set)
{
    oxString path = prefix, far = prefix, near = prefix;
    path += "Path";
    far += "FarTiling";
    near += "NearTiling";
    // The path goes through callbacks on this object and the tilings go by address, so the object
    // must exist for as long as the tree uses them.
    set.AddVariable(
        path.c_str(), [this]() -> oxString { return GetPath(); }, [this](const oxString& text) { SetPath(text); }, 0u,
        "");
    set.AddVariable(far.c_str(), &m_fFarTiling, 0u, "");
    set.AddVariable(near.c_str(), &m_fNearTiling, 0u, "");
}

lndDetailTextureManager::lndDetailTextureManager()
{
    for (lndDetailTexturePtr& detail : m_apDetails)
        detail = lndDetailTexturePtr(OX_NEW(2) lndDetailTexture);
}

void lndDetailTextureManager::RegisterProperties(const oxString& prefix, mpPropertyTree& set)
{
    for (u32 i = 0; i < E_DETAIL_COUNT; ++i)
    {
        char index[16];
        // The prefix "Detail/" gives "Detail/2/" for the third texture, which then adds its own
        // names, as in "Detail/2/FarTiling".
        std::snprintf(index, sizeof(index), "%u/", i);
        oxString key = prefix;
        key += index;
        m_apDetails[i]->RegisterProperties(key, set);
    }
}

void lndDetailTextureManager::SetDefaultAll()
{
    for (lndDetailTexturePtr& detail : m_apDetails)
        detail->SetDefault();
}

void lndDetailTextureManager::ReloadAll()
{
    for (lndDetailTexturePtr& detail : m_apDetails)
        detail->Load(detail->GetPath());
}

void lndDetailTextureManager::ClearAll()
{
    for (lndDetailTexturePtr& detail : m_apDetails)
        detail->Clear();
}

bool lndDetailTextureManager::BuildCombined()
{
    // A slot that is skipped stays null and does not shift the others: with path 1 missing, green
    // is 0 and blue still comes from path 2.
    SurfacePtr images[E_DETAIL_COUNT];
    for (u32 k = 0; k < E_DETAIL_COUNT; ++k)
    {
        const oxString& path = m_apDetails[k]->GetPath();
        if (path.IsEmpty() || !oxFileFunc::FileExist(path))
            continue;
        SurfacePtr image = mgTextureUtils::LoadFromFile(path);
        if (!image || !image->GetResource())
            continue; // the loader has reported why
        // One common format and size put the red of texel x at byte x * 4 of its row in each
        // source, which the copy loop relies on.
        image = mgTextureUtils::ConvertFormat(image, DXGI_FORMAT_R8G8B8A8_UNORM);
        images[k] = mgTextureUtils::Resize(image, E_COMBINED_SIDE, E_COMBINED_SIDE, true);
    }
    SurfacePtr combined = Surface::s_Create(E_COMBINED_SIDE, E_COMBINED_SIDE, DXGI_FORMAT_B8G8R8A8_UNORM);
    if (!combined || !combined->GetResource())
    {
        OX_ERROR("LANDSCAPE", "lndDetailTextureManager::BuildCombined: the combined detail image cannot be made");
        return false;
    }
    // Each source's red byte, read straight from its RGBA texels (byte 0 of every texel).
    D3D11_MAPPED_SUBRESOURCE maps[E_DETAIL_COUNT] = {};
    // A null pData marks a source that is absent or could not be mapped. The copy loop and the
    // unmap loop both test it, so only mapped surfaces are read and unmapped.
    for (u32 k = 0; k < E_DETAIL_COUNT; ++k)
        if (images[k] && images[k]->GetResource() && !images[k]->Map(maps[k]))
            maps[k].pData = nullptr;
    D3D11_MAPPED_SUBRESOURCE out{};
    if (combined->Map(out) && out.pData)
    {
        for (u32 y = 0; y < E_COMBINED_SIDE; ++y)
        {
            // Rows lie RowPitch bytes apart, which can be more than 512 * 4 = 2048, so each image
            // is stepped by its own pitch.
            u8* row = static_cast<u8*>(out.pData) + (size_t)y * out.RowPitch;
            for (u32 x = 0; x < E_COMBINED_SIDE; ++x)
            {
                u8 red[E_DETAIL_COUNT] = {0, 0, 0, 0};
                for (u32 k = 0; k < E_DETAIL_COUNT; ++k)
                    if (maps[k].pData)
                        red[k] = static_cast<const u8*>(maps[k].pData)[(size_t)y * maps[k].RowPitch + x * 4];
                // BGRA bytes: blue, green, red, alpha.
                row[x * 4 + 0] = red[2];
                row[x * 4 + 1] = red[1];
                row[x * 4 + 2] = red[0];
                row[x * 4 + 3] = red[3];
            }
        }
        combined->Unmap();
    }
    for (u32 k = 0; k < E_DETAIL_COUNT; ++k)
        if (maps[k].pData)
            images[k]->Unmap();
    TexturePtr texture = TextureFromSurface(combined);
    if (!texture)
        return false;
    m_pCombined = texture;
    return true;
}

bool lndDetailTextureManager::BuildDefaultCombined()
{
    SurfacePtr image = Surface::s_Create(E_DEFAULT_SIDE, E_DEFAULT_SIDE, DXGI_FORMAT_R8G8B8A8_UNORM);
    D3D11_MAPPED_SUBRESOURCE out{};
    if (!image || !image->GetResource() || !image->Map(out) || !out.pData)
        return false;
    for (u32 y = 0; y < E_DEFAULT_SIDE; ++y)
    {
        u8* row = static_cast<u8*>(out.pData) + (size_t)y * out.RowPitch;
        for (u32 x = 0; x < E_DEFAULT_SIDE; ++x)
        {
            row[x * 4 + 0] = 128;
            row[x * 4 + 1] = 128;
            row[x * 4 + 2] = 128;
            // Detail 3 sits in alpha, so it reads 255 here while the other three read 128.
            row[x * 4 + 3] = 255;
        }
    }
    image->Unmap();
    TexturePtr texture = TextureFromSurface(image);
    if (!texture)
        return false;
    m_pCombined = texture;
    return true;
}
