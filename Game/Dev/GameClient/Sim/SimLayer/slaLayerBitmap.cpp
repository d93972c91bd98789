/*
 * Turns an 8-bit image into a grid of values laid over the scene and answers value queries from
 * it. LoadFromXML or SetTextureFilename records a name and marks a reload pending; Initialize then
 * calls LoadFromFile, which ends in Texture2Array. The grid, its size, origin and cell size are
 * set together there, and GetValue relies on them agreeing. The use counter either holds a marker
 * for layers described in XML, which Clear and SetTextureFilename leave alone, or shows whether a
 * script layer is in use.
 */
#include "slaLayerBitmap.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "Surface.h"
#include "Texture.h"
#include "cbSave.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mgTextureUtils.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxFileUtils.h"
#include "oxXML.h"
#include "oxXMLValue.h"
#include "sbSceneManager.h"

namespace
{
const char* const kBitmapModule = "LAYER";
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(slaLayerBitmap, slaLayerBase)

void slaLayerBitmap::s_FillPropertySet(mpPropertySet<slaLayerBitmap>& set)
{
    // The strings are the paths by which GetProperty finds a member, so renaming one breaks
    // lookups that use the old text.
    set.AddVariable("CellSize", &slaLayerBitmap::m_fCellSize, 0);
    set.AddVariable("UseCounter", &slaLayerBitmap::m_uUseCounter, 0);
    set.AddVariable("NeedReload", &slaLayerBitmap::m_bNeedReload, 0);
    set.AddVariable("MinValueDetected", &slaLayerBitmap::m_fMinValueDetected, 0);
    set.AddVariable("MaxValueDetected", &slaLayerBitmap::m_fMaxValueDetected, 0);
    set.AddVariable("NeedHorizontalFlip", &slaLayerBitmap::m_bNeedHorizontalFlip, 0);
    set.AddVariable("AssociatedTextureFilename", &slaLayerBitmap::m_AssociatedTextureFilename, 0);
}

slaLayerBitmap::slaLayerBitmap() = default;

slaLayerBitmap::~slaLayerBitmap() = default;

void slaLayerBitmap::GetIterator(mpIterator& out)
{
    if (mpPropertySet<slaLayerBitmap>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
}

// Answers null for a null path, for a path the set doesn't know, and while there is no property
// set.
mpBaseVariable* slaLayerBitmap::GetProperty(const char* path)
{
    mpPropertySet<slaLayerBitmap>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    return node ? node->GetVariable(this) : nullptr;
}

bool slaLayerBitmap::LoadFromXML(const oxXMLElement* node)
{
    if (!node)
        return true;
    oxString file;
    if (oxXMLReadValue(node, "TextureFilename", file))
    {
        // tolower is undefined for negative values, so each char goes through unsigned char first;
        // bytes above 127 would otherwise be negative where char is signed.
        std::string lower(file.c_str());
        for (char& c : lower)
            c = (char)std::tolower((unsigned char)c);
        SetTextureFilename(oxFixedString(lower.c_str()));
    }
    oxXMLReadValue(node, "NeedHorizontalFlip", m_bNeedHorizontalFlip);
    // Must follow SetTextureFilename, which may have just put 1 in the counter.
    m_uUseCounter = E_FROM_FILE;
    // Set outright because SetTextureFilename asks for a reload only when the name differs.
    m_bNeedReload = true;
    return true;
}

bool slaLayerBitmap::Shutdown()
{
    // clear alone keeps the capacity; shrink_to_fit asks for the memory back. From here GetValue
    // answers s_fUnset until a grid is built again.
    m_vGrid.clear();
    m_vGrid.shrink_to_fit();
    return slaLayerBase::Shutdown();
}

bool slaLayerBitmap::Initialize()
{
    const bool result = slaLayerBase::Initialize();
    // If the file can't be opened the flag stays set, so the next Initialize tries again.
    if (result && m_bNeedReload && !m_AssociatedTextureFilename.IsEmpty())
        return LoadFromFile(m_AssociatedTextureFilename);
    return result;
}

bool slaLayerBitmap::Clear()
{
    if (m_uUseCounter != E_FROM_FILE)
        m_uUseCounter = 0;
    return slaLayerBase::Clear();
}

void slaLayerBitmap::SetTextureFilename(const oxFixedString& name)
{
    if (m_uUseCounter != E_FROM_FILE)
        m_uUseCounter = 1;
    if (!(name == m_AssociatedTextureFilename))
    {
        m_bNeedReload = true;
        m_AssociatedTextureFilename = name;
    }
}

boost::shared_ptr<WrapperDx11::Texture> slaLayerBitmap::GetTexture() const { return m_pTexture; }

void slaLayerBitmap::SetTexture(const boost::shared_ptr<WrapperDx11::Texture>& texture) { m_pTexture = texture; }

bool slaLayerBitmap::LoadFromFile(const oxFixedString& file)
{
    const char* name = file.c_str();
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    const oxString path(name);
    // Names from Layers.cfg follow the rule of script names: relative, inside Data/.
    const bool exists = slaIsDataPath(name) && oxFileFunc::FileExist(path);
    boost::shared_ptr<WrapperDx11::Texture> texture;
    bool cached = false;
    if (exists && textures)
    {
        // Looked up before the load, since afterwards a fresh texture could not be told from one
        // that was already there.
        const boost::shared_ptr<WrapperDx11::Texture> hit =
            textures->FindTexture(mgTextureCtrl::ConcatNames(path, oxString("_L8")));
        cached = hit && hit->GetResource();
        texture = textures->GetTextureL8(path, 0, false);
        // A file that decodes to nothing leaves the missing-texture placeholder in place.
        const boost::shared_ptr<WrapperDx11::Texture>& missing = textures->GetMissingTexture();
        if (texture && (!texture->GetResource() || (missing && texture->GetResource() == missing->GetResource())))
        {
            textures->RemoveTexture(texture);
            texture.reset();
        }
    }
    // Assigned before the check, so a failed load also drops the texture held before.
    m_pTexture = texture;
    if (!texture)
    {
        OX_ERROR(kBitmapModule, "[slaLayerBitmap::LoadFromFile] can't open file : \"%s\"", name);
        return false;
    }
    // The flip changes the shared texture in place, so flipping one found in the cache would
    // mirror it a second time and undo the first. A failed flip is only asserted; loading goes on.
    if (m_bNeedHorizontalFlip && !cached)
    {
        const bool bResult = mgTextureUtils::MirrorTexture8Bit(*texture, true);
        OX_ASSERT_TEXT(bResult, kBitmapModule, "bResult",
                       "[slaLayerBitmap::LoadFromFile] can't flip texture file : \"%s\"", name);
    }
    m_bNeedReload = false;
    return Texture2Array();
}

bool slaLayerBitmap::Texture2Array()
{
    if (!m_pTexture)
    {
        OX_ERROR(kBitmapModule, "[slaLayerBitmap::Texture2Array] cannot convert texture to array");
        return false;
    }
    m_uWidth = m_pTexture->GetWidth();
    m_uHeight = m_pTexture->GetHeight();
    // Checked before the grid is sized. At the limit it takes 16384 * 16384 = 268435456 bytes.
    if (m_uWidth > E_MAX_SIDE || m_uHeight > E_MAX_SIDE)
    {
        OX_ERROR(kBitmapModule, "[slaLayerBitmap::Texture2Array] a texture of %u x %u is above %u a side", m_uWidth,
                 m_uHeight, E_MAX_SIDE);
        m_uWidth = m_uHeight = 0;
        m_vGrid.clear();
        return false;
    }
    sbSceneDimension scene;
    if (const sbSceneManager* scenes = sbSceneManager::s_FindInstance())
        scene = scenes->GetSceneDimension(0);
    // The scene is centred on (0, 0), so cell (0, 0) starts at minus half its size. One cell size,
    // taken from the width, serves both axes: a scene 2048 wide under a 1024-pixel image gives
    // cells of 2 and an x origin of -1024.
    m_oOrigin = P2f(-scene.m_fX * 0.5f, -scene.m_fY * 0.5f);
    m_fCellSize = m_uWidth ? scene.m_fX / (f32)m_uWidth : 0.0f;
    // Zeroed at full size before the texels are read, so a later failure leaves a grid that
    // answers 0 rather than s_fUnset.
    m_vGrid.assign((size_t)m_uWidth * m_uHeight, 0);
    if (m_vGrid.empty())
        return false;

    WrapperDx11::SurfacePtr copy = m_pTexture->ExtractMipLevel(0);
    D3D11_MAPPED_SUBRESOURCE mapped{};
    if (!copy || !copy->Map(mapped))
        return false;
    const f32 bytesPerPixel = m_pTexture->GetBytesPerPixel();
    const u8* data = static_cast<const u8*>(mapped.pData);
    // Reversed extremes, so the first byte replaces both. If the texel format is refused they stay
    // this way, with the minimum above the maximum.
    m_fMinValueDetected = s_fUnset;
    m_fMaxValueDetected = -s_fUnset;
    bool copied = false;
    // One block copy is right only when rows have no padding; with a wider pitch, padding bytes
    // would land in the grid and shift every later row.
    if (data && bytesPerPixel == 1.0f && mapped.RowPitch == m_uWidth)
    {
        std::memcpy(m_vGrid.data(), data, m_vGrid.size());
        copied = true;
    }
    else if (data && bytesPerPixel == 4.0f && mapped.RowPitch >= (u64)m_uWidth * 4)
    {
        for (u32 j = 0; j < m_uHeight; ++j)
        {
            // Rows are stepped by pitch in the source and by width in the grid. Texel 2 of a row,
            // for instance, gives its byte 11 (4 * 2 + 3).
            const u8* row = data + (u64)mapped.RowPitch * j;
            u8* cells = m_vGrid.data() + (u64)m_uWidth * j;
            for (u32 i = 0; i < m_uWidth; ++i)
                cells[i] = row[4 * (u64)i + 3];
        }
        copied = true;
    }
    if (copied)
        for (u8 byte : m_vGrid)
        {
            // Two independent tests, because the first byte has to set both ends.
            const f32 value = (f32)byte;
            if (value < m_fMinValueDetected)
                m_fMinValueDetected = value;
            if (value > m_fMaxValueDetected)
                m_fMaxValueDetected = value;
        }
    // Reached for refused formats too, so each successful Map is paired with an Unmap.
    copy->Unmap();
    return copied;
}

f32 slaLayerBitmap::GetValue(f32 x, f32 y) const
{
    // A grid that isn't empty has at least one row and column, so the clamped indices below stay
    // inside it. Points off the map read the nearest edge cell.
    if (m_vGrid.empty())
        return s_fUnset;
    u32 column = 0;
    u32 row = 0;
    WorldToCell(x, y, column, row);
    return (f32)m_vGrid[(u64)row * m_uWidth + column];
}

P2f slaLayerBitmap::CellToWorld(u32 column, u32 row) const
{
    // Gives the centre of the cell, hence the 0.5: with cells of 2 and an origin of -1024, column
    // 11 lies at x = -1001. The indices aren't checked against the grid size.
    return P2f(((f32)column + 0.5f) * m_fCellSize + m_oOrigin.x, ((f32)row + 0.5f) * m_fCellSize + m_oOrigin.y);
}

void slaLayerBitmap::WorldToCell(f32 x, f32 y, u32& column, u32& row) const
{
    // With the same numbers, x = -1000.5 is an offset of 23.5, which falls in column 11.
    column = slaCellIndex(x - m_oOrigin.x, m_fCellSize, m_uWidth);
    row = slaCellIndex(y - m_oOrigin.y, m_fCellSize, m_uHeight);
}

bool slaLayerBitmap::Serialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (stream.IsLoading() && tag.GetVersion() == 1)
    {
        // The old contents are read only to move the stream past them; a short read fails the
        // load.
        u8 dropped[20];
        return stream.Serialize(dropped, 1, 20) == 20;
    }
    return true;
}
