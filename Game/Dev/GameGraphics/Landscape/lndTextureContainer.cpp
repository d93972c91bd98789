/*
 * Holds the terrain's diffuse, normal and detail mask textures, and fits the first two to a
 * quality setting by dropping top mip levels. Init supplies plain textures, Serialize replaces
 * them from the landscape stream, and BuildNormalMap makes the normal texture anew from the
 * heights. Dropped levels are gone from memory, so ApplyQuality returns to a finer level by
 * reading the file again at the position Serialize kept. The setting's callback records just the
 * wanted level; ApplyQuality brings the textures to it.
 */
#include "lndTextureContainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "lndHeightMap.h"
#include "lndPaths.h"
#include "lndSection.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mgTextureUtils.h"
#include "mpPropertySet.h"
#include "oxBuffer.h"
#include "oxFile.h"
#include "oxLog.h"
#include "oxStreamBin.h"
#include "rsManager.h"

using WrapperDx11::Surface;
using WrapperDx11::SurfacePtr;
using WrapperDx11::Texture;
using WrapperDx11::TexturePtr;

namespace
{
// Adding and removing the property share this key, so the two cannot drift apart.
const char k_QualityKey[] = "Landscape/FirstMipLevels";

// One texture record: an empty one gives an empty texture and true (nothing stored); bytes the
// engine cannot decode give false.
bool ReadTexture(oxStreamIO& stream, TexturePtr& out, bool& stored)
{
    // The caller's texture is assigned on full success alone, so an empty or failed record leaves
    // it as it was.
    oxBuffer block;
    if (!block.Serialize(stream))
        return false;
    stored = block.GetSize() != 0;
    if (!stored)
        return true;
    oxStreamBin bytes;
    bytes.UseBuffer(block.GetData(), block.GetSize(), block.GetSize());
    TexturePtr texture = Texture::s_Create();
    if (!texture || !texture->CreateFromStream(bytes, 0) || !texture->GetResource())
        return false;
    out = texture;
    return true;
}

bool WriteTexture(oxStreamIO& stream, const TexturePtr& texture)
{
    // A missing texture is written as an empty block, which ReadTexture reports as not stored. The
    // record keeps its place, so the ones after it are still read in step.
    oxBuffer block;
    oxStreamBin dds;
    if (texture && texture->GetResource())
    {
        if (!texture->SaveDDS(dds))
            return false;
        block.Copy(dds.GetBuffer(), dds.GetSize());
    }
    return block.Serialize(stream);
}

// Drops count top levels of a texture at least E_QUALITY_MIN_WIDTH wide; narrower ones stay.
void Lower(const TexturePtr& texture, u32 count)
{
    // The width is tested once, before anything is dropped, so the result may end up narrower than
    // the limit.
    if (count && texture && texture->GetResource() && texture->GetWidth() >= lndTextureContainer::E_QUALITY_MIN_WIDTH)
        texture->DropTopMipLevels(count);
}

// A normal component as a byte, (c * 0.5 + 0.5) * 255 truncated; a map holding heights that
// are not numbers gives components that are none, which count as level (127).
u8 NormalByte(f32 c)
{
    // Has to come before the cast: turning NaN into an integer is undefined, and the comparisons
    // below would let it through.
    if (!std::isfinite(c))
        return 127;
    // -1 gives 0, 0 gives 127 (127.5 cut off) and 1 gives 255.
    const f32 v = (c * 0.5f + 0.5f) * 255.0f;
    return (u8)(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
}

// A texel's normal as the terrain effect reads it: x from blue, y from alpha, z completing it.
void DecodeNormal(const u8* texel, f32 (&n)[3])
{
    n[0] = (f32)texel[2] / 255.0f * 2.0f - 1.0f;
    n[1] = (f32)texel[3] / 255.0f * 2.0f - 1.0f;
    // Rounding to bytes can make x and y longer than a unit vector; with both at 255 the rest is 1
    // - 1 - 1 = -1. The max keeps the root from becoming NaN, and z is never negative.
    n[2] = std::sqrt(std::max(0.0f, 1.0f - n[0] * n[0] - n[1] * n[1]));
}

// A component of a made level as the nearest byte, so that a byte read and written again stays.
u8 RoundedNormalByte(f32 c)
{
    // Byte 200 decodes to about 0.5686 and may come back as 199.9999; cutting that off would lose
    // one at each pass, rounding gives 200.
    const f32 v = std::round((c * 0.5f + 0.5f) * 255.0f);
    return (u8)std::clamp(v, 0.0f, 255.0f);
}

// The level below one of W x H texels (8-bit RGBA rows of W * 4 bytes): each texel the mean of
// the 2 x 2 normals above it (a side one texel wide counts its texel twice), made unit length again.
std::vector<u8> HalveNormals(const std::vector<u8>& above, u32 w, u32 h)
{
    const u32 nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
    std::vector<u8> below((size_t)nw * nh * 4, 0);
    for (u32 y = 0; y < nh; ++y)
        for (u32 x = 0; x < nw; ++x)
        {
            f32 sum[3] = {0.0f, 0.0f, 0.0f};
            for (u32 dy = 0; dy < 2; ++dy)
                for (u32 dx = 0; dx < 2; ++dx)
                {
                    // The clamp matters when one side has already reached a single texel: going
                    // from 4 x 1 to 2 x 1, both values of dy read row 0.
                    const u32 sx = std::min(2 * x + dx, w - 1), sy = std::min(2 * y + dy, h - 1);
                    f32 n[3];
                    DecodeNormal(&above[((size_t)sy * w + sx) * 4], n);
                    for (u32 k = 0; k < 3; ++k)
                        sum[k] += n[k];
                }
            // The sum is not divided by four, since making it unit length removes that factor
            // anyway. Opposed flat normals can cancel to zero; the texel is then written as level
            // instead of dividing by zero.
            const f32 length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
            u8* out = &below[((size_t)y * nw + x) * 4];
            out[2] = length > 0.0f ? RoundedNormalByte(sum[0] / length) : 127;
            out[3] = length > 0.0f ? RoundedNormalByte(sum[1] / length) : 127;
        }
    return below;
}

// A plain texture holding the normal image (made a power of two wide and high, as the block
// compression asks) at level 0 and each level below made from the one above (HalveNormals).
TexturePtr BuildNormalChain(const SurfacePtr& image)
{
    const SurfacePtr top = mgTextureUtils::ResizeToPowerOfTwo(image);
    D3D11_MAPPED_SUBRESOURCE in{};
    if (!top || !top->GetResource() || top->GetFormat() != DXGI_FORMAT_R8G8B8A8_UNORM || !top->Map(in) || !in.pData)
        return TexturePtr();
    u32 w = top->GetWidth(), h = top->GetHeight();
    std::vector<u8> level((size_t)w * h * 4);
    // Copied row by row because the mapped rows may be padded (RowPitch can exceed w * 4), while
    // the vector is packed tight as HalveNormals expects.
    for (u32 y = 0; y < h; ++y)
        std::memcpy(&level[(size_t)y * w * 4], static_cast<const u8*>(in.pData) + (size_t)y * in.RowPitch,
                    (size_t)w * 4);
    top->Unmap();
    u32 levels = 1;
    // Counts the sizes down to one texel on the longer side: 1024 x 512 gives 11 levels.
    while ((std::max(w, h) >> levels) != 0)
        ++levels;
    TexturePtr chain = Texture::s_Create();
    if (!chain || !chain->Create(w, h, DXGI_FORMAT_R8G8B8A8_UNORM, levels, WrapperDx11::TextureUsage_DEFAULT))
        return TexturePtr();
    for (u32 i = 0; i < levels; ++i)
    {
        // w and h are those of level i here, as they shrink at the end of each pass.
        SurfacePtr surface = Surface::s_Create(w, h, DXGI_FORMAT_R8G8B8A8_UNORM);
        D3D11_MAPPED_SUBRESOURCE out{};
        if (!surface || !surface->GetResource() || !surface->Map(out) || !out.pData)
            return TexturePtr();
        for (u32 y = 0; y < h; ++y)
            std::memcpy(static_cast<u8*>(out.pData) + (size_t)y * out.RowPitch, &level[(size_t)y * w * 4],
                        (size_t)w * 4);
        surface->Unmap();
        chain->CopyFrom(*surface, i);
        if (i + 1 < levels)
        {
            level = HalveNormals(level, w, h);
            // Must follow the same halving as HalveNormals, and only after it was called with the
            // old size, or the next rows would be read with a wrong width.
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
    return chain;
}

bool ContainerError(const char* what)
{
    // Returns false so that a caller can report and leave in one statement.
    OX_ERROR("LANDSCAPE", "lndTextureContainer::Serialize: %s", what);
    return false;
}
} // namespace

lndTextureContainer::lndTextureContainer() = default;

// The property's callbacks capture this object, so they have to leave the settings tree before it
// is gone.
lndTextureContainer::~lndTextureContainer() { UnregisterProperties(); }

TexturePtr lndTextureContainer::s_GetSolidTexture(u8 r, u8 g, u8 b, u8 a)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgTextureCtrl* textures = engine ? engine->GetTextureCtrl() : nullptr;
    if (!textures)
        return TexturePtr();
    oxString key;
    key.Format("[%d.%d.%d.%d]_RGBA", (s32)r, (s32)g, (s32)b, (s32)a);
    if (TexturePtr hit = textures->FindTexture(key))
        if (hit->GetResource())
            return hit;
    SurfacePtr image = Surface::s_Create(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM);
    D3D11_MAPPED_SUBRESOURCE map{};
    if (!image || !image->GetResource() || !image->Map(map) || !map.pData)
        return TexturePtr();
    for (u32 y = 0; y < 4; ++y)
    {
        u8* row = static_cast<u8*>(map.pData) + (size_t)y * map.RowPitch;
        for (u32 x = 0; x < 4; ++x)
        {
            row[x * 4 + 0] = r;
            row[x * 4 + 1] = g;
            row[x * 4 + 2] = b;
            row[x * 4 + 3] = a;
        }
    }
    image->Unmap();
    // With its whole chain, as a texture read back from a landscape file has it.
    TexturePtr texture = Texture::s_Create();
    if (!texture || !texture->CreateWithMips(*image, 0))
        return TexturePtr();
    texture->SetRescalable(false);
    return textures->InsertTexture(key, texture);
}

void lndTextureContainer::Init()
{
    m_pDiffuse = s_GetSolidTexture(s_aSolidDiffuse[0], s_aSolidDiffuse[1], s_aSolidDiffuse[2], s_aSolidDiffuse[3]);
    m_pNormal = s_GetSolidTexture(128, 128, 128, 128);
    // A second reference to the flat normal texture, which stays available once m_pNormal is
    // replaced by a loaded or built one.
    m_pSolidNormal = m_pNormal;
    m_pDetailMask = s_GetSolidTexture(128, 128, 128, 255);
    if (oxRefPtr<rsManager> settings = rsManager::s_GetInstance())
        RegisterProperties(settings->GetProperties());
}

void lndTextureContainer::RegisterProperties(mpPropertyTree& set)
{
    // Registering again first takes the property out of the tree that holds it now.
    UnregisterProperties();
    // The address is kept for UnregisterProperties, so the tree has to live until that has run.
    m_pSettings = &set;
    set.AddVariable(
        k_QualityKey, [this]() -> u32 { return m_uTargetLevel; },
        [this](const u32& level) {
            // Limited before the cast, since 256 would otherwise wrap to 0 and ask for full
            // quality.
            m_uTargetLevel = (u8)(level < 255u ? level : 255u);
            if (m_fnQualityChanged)
                m_fnQualityChanged();
        },
        0u, "Top mip levels dropped from the terrain's diffuse and normal textures");
}

void lndTextureContainer::UnregisterProperties()
{
    if (m_pSettings)
        m_pSettings->RemovePath(k_QualityKey);
    // Clearing the pointer makes a second call harmless, as from the destructor after an explicit
    // one.
    m_pSettings = nullptr;
}

void lndTextureContainer::Release()
{
    // The levels, the stream position and the registered property are left as they are.
    m_pNormal.reset();
    m_pSolidNormal.reset();
    m_pDiffuse.reset();
    m_pDetailMask.reset();
}

bool lndTextureContainer::Serialize(oxStreamIO& stream)
{
    lndSection section(stream, E_TEXTURE_BLOCK_VERSION);
    if (!section.IsValid())
        return ContainerError("the texture block does not read");
    if (!stream.IsLoading())
        return WriteTexture(stream, m_pDiffuse) && WriteTexture(stream, m_pNormal) &&
               WriteTexture(stream, m_pDetailMask);
    // Taken after the section's header, so it points straight at the diffuse record. ApplyQuality
    // seeks to it in the landscape file, so it has to count from the start of that file.
    const u32 position = stream.Tell();
    TexturePtr read[3];
    bool stored[3] = {false, false, false};
    // All three are read into locals and the section's end is checked before a member changes, so
    // a damaged block leaves the former textures in place.
    for (u32 i = 0; i < 3; ++i)
    {
        if (!ReadTexture(stream, read[i], stored[i]))
            return ContainerError("a texture of the texture block does not read");
    }
    if (!section.EndsHere())
        return ContainerError("the texture block does not end after its three textures");
    m_iStreamPosition = (s32)position;
    if (stored[0])
        m_pDiffuse = read[0];
    if (stored[1])
        m_pNormal = read[1];
    if (stored[2])
        m_pDetailMask = read[2];
    // The mask is cut to a fixed width whatever the quality level. The break ends the loop when no
    // level can be dropped, as the width would then never shrink.
    while (m_pDetailMask && m_pDetailMask->GetResource() && m_pDetailMask->GetWidth() > E_QUALITY_MIN_WIDTH)
        if (!m_pDetailMask->DropTopMipLevel())
            break;
    if (m_uCurrentLevel != 0)
    {
        // Textures just read have their full chain, so the level in force is asked for again from
        // 0: at level 2, two levels are dropped. This is always a lowering, which needs no file,
        // hence the empty name.
        m_uTargetLevel = m_uCurrentLevel;
        m_uCurrentLevel = 0;
        ApplyQuality(oxString());
    }
    return true;
}

void lndTextureContainer::ApplyQuality(const oxString& landscapeName)
{
    const u8 target = m_uTargetLevel, current = m_uCurrentLevel;
    if (target == current)
        return;
    if (m_pDiffuse && m_pNormal)
    {
        // The textures already lack the current number of levels, so just the difference goes:
        // from 1 to 3 drops two.
        if (target > current)
        {
            Lower(m_pDiffuse, (u32)(target - current));
            Lower(m_pNormal, (u32)(target - current));
        }
        else if (!landscapeName.IsEmpty() && m_iStreamPosition >= 0)
        {
            const oxString path = lndGetLandscapePath(landscapeName);
            oxFile file;
            if (path.IsEmpty() || !file.Open(path, "rb"))
            {
                OX_ERROR("CORE", "failed to open file <%s>", path.c_str());
                // The current level is left alone on this path and on a failed read, so it still
                // differs from the target and a later call tries again.
                return;
            }
            TexturePtr diffuse = m_pDiffuse, normal = m_pNormal;
            bool storedDiffuse = false, storedNormal = false;
            // The records are read in the order Serialize writes them, diffuse before normal. The
            // mask comes third and is not needed here.
            const bool read = file.Seek(m_iStreamPosition, oxStream::E_SEEK_BEGIN) == 0 &&
                              ReadTexture(file, diffuse, storedDiffuse) && ReadTexture(file, normal, storedNormal);
            file.Close();
            if (!read)
            {
                OX_ERROR("LANDSCAPE",
                         "lndTextureContainer::ApplyQuality: the textures of <%s> do not read back; the level stays %u",
                         path.c_str(), (u32)current);
                return;
            }
            // These start from the file's full chain, so the whole target is dropped, not the
            // difference: going from 3 to 1 drops one.
            Lower(diffuse, target);
            Lower(normal, target);
            // Both members change together, after both reads have succeeded, so diffuse and normal
            // stay at the same level.
            m_pDiffuse = diffuse;
            m_pNormal = normal;
        }
    }
    m_uCurrentLevel = target;
}

SurfacePtr lndTextureContainer::s_BuildNormalImage(const lndHeightMap& map)
{
    const P2u32 grid = map.GetGridSize();
    SurfacePtr image = Surface::s_Create(grid.x, grid.y, DXGI_FORMAT_R8G8B8A8_UNORM);
    D3D11_MAPPED_SUBRESOURCE out{};
    if (!image || !image->GetResource() || !image->Map(out) || !out.pData)
        return SurfacePtr();
    for (u32 j = 0; j < grid.y; ++j)
    {
        u8* row = static_cast<u8*>(out.pData) + (size_t)j * out.RowPitch;
        for (u32 i = 0; i < grid.x; ++i)
        {
            const P3f n = map.GetSmoothNormal((s32)i, (s32)j);
            // x goes to blue and y to alpha, where DecodeNormal looks for them; z is not stored
            // because it follows from the other two.
            row[i * 4 + 0] = 0;
            row[i * 4 + 1] = 0;
            row[i * 4 + 2] = NormalByte(n.x);
            row[i * 4 + 3] = NormalByte(n.y);
        }
    }
    image->Unmap();
    return image;
}

bool lndTextureContainer::BuildNormalMap(const lndHeightMap& map)
{
    // The smaller levels are averaged from uncompressed texels and compressed afterwards, so
    // compression errors do not add up down the chain.
    const TexturePtr chain = BuildNormalChain(s_BuildNormalImage(map));
    TexturePtr texture = Texture::s_Create();
    // BC3 compresses alpha apart from colour, so y in alpha and x in blue do not disturb each
    // other.
    if (!chain || !texture || !texture->CreateBCnOfLevels(*chain, DXGI_FORMAT_BC3_UNORM))
    {
        OX_ERROR("LANDSCAPE", "lndTextureContainer::BuildNormalMap: the normal texture cannot be made");
        return false;
    }
    // Assigned last, so a failure keeps the former normal texture.
    m_pNormal = texture;
    return true;
}
