/*
 * Packs the textures of head parts into a shared atlas, sets texture parameters on a node's
 * material and reads facts out of part file names. One channel table drives the parameter names,
 * file words, suffixes and formats. For the atlas, BuildAtlasPart takes a cell from the caller's
 * slot counter, fits it to the part and copies the texels; the caller then passes that same cell
 * to RemapUVs. No state is kept here between calls: the counter and the atlas surfaces belong to
 * the caller.
 */
#include "ggAvatarHeadUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <strings.h>
#include <system_error>

#include "Effect.h"
#include "Param.h"
#include "Shader.h"
#include "mgEngineDx.h"
#include "mgTextureCtrl.h"
#include "mgTextureUtils.h"
#include "mshMesh.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgMesh.h"
#include "tfEffects11.h"

using WrapperDx11::Surface;
using WrapperDx11::SurfacePtr;
using WrapperDx11::Texture;
using WrapperDx11::TexturePtr;

namespace
{
struct ChannelRow
{
    u32 m_uChannel;
    const char* m_szParam;
    const char* m_szWord;
    const char* m_szSuffix;
    DXGI_FORMAT m_Format;
};
// Row order is the slot order, while the ids 0, 5 and 8 have gaps; hence GetChannelOfSlot indexes
// the table and the lookups by id search it through FindChannel. The suffixes turn a base name
// into base, basesp and basebp.
constexpr ChannelRow kChannels[ggAvatarHeadUtils::k_ChannelCount] = {
    {ggAvatarHeadUtils::k_ChannelDiffuse, "DiffTex", "diffuse", "", DXGI_FORMAT_BC1_UNORM},
    {ggAvatarHeadUtils::k_ChannelSpecular, "SpecLevelTex", "specular", "sp", DXGI_FORMAT_BC1_UNORM},
    {ggAvatarHeadUtils::k_ChannelNormal, "NormTex", "normalmap", "bp", DXGI_FORMAT_BC3_UNORM},
};

const ChannelRow* FindChannel(u32 channel)
{
    for (const ChannelRow& row : kChannels)
        if (row.m_uChannel == channel)
            return &row;
    return nullptr;
}

mgTextureCtrl* TextureCtrl()
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetTextureCtrl() : nullptr;
}

// The surface's texels as one 32-bit word each (no format conversion).
void CopyTexels(const Surface& source, Surface& target, u32 x0, u32 y0)
{
    for (u32 y = 0; y < source.GetHeight() && y0 + y < target.GetHeight(); ++y)
        for (u32 x = 0; x < source.GetWidth() && x0 + x < target.GetWidth(); ++x)
            target.SetPixel(x0 + x, y0 + y, source.GetPixel(x, y));
}
} // namespace

u32 ggAvatarHeadUtils::GetChannelOfSlot(u32 slot) { return slot < k_ChannelCount ? kChannels[slot].m_uChannel : ~0u; }

const char* ggAvatarHeadUtils::GetParamName(u32 channel)
{
    const ChannelRow* row = FindChannel(channel);
    return row ? row->m_szParam : "";
}

const char* ggAvatarHeadUtils::GetFileWord(u32 channel)
{
    const ChannelRow* row = FindChannel(channel);
    return row ? row->m_szWord : "";
}

const char* ggAvatarHeadUtils::GetFileSuffix(u32 channel)
{
    const ChannelRow* row = FindChannel(channel);
    return row ? row->m_szSuffix : "";
}

DXGI_FORMAT ggAvatarHeadUtils::GetCompressedFormat(u32 channel)
{
    const ChannelRow* row = FindChannel(channel);
    return row ? row->m_Format : DXGI_FORMAT_UNKNOWN;
}

bool ggAvatarHeadUtils::GetAtlasCell(u32 slot, Cell& out)
{
    // Slots go in groups of three. Each of the first three groups fills three quarters of a square
    // and leaves the lower right quarter to the next: slots 0 to 2 are 512 wide at (0,0), (512,0)
    // and (0,512), slots 3 to 5 are 256 wide from (512,512), slots 6 to 8 are 128 wide from
    // (768,768).
    const u32 level = slot / 3, k = slot % 3;
    u32 offset = 0;
    for (u32 j = 1; j <= level; ++j)
        offset += k_AtlasSize / (2 * j);
    const u32 size = level == 0 ? 512 : 512 / (2 * level);
    Cell cell;
    cell.x0 = offset + size * (k % 2);
    cell.y0 = offset + size * (k / 2);
    cell.x1 = cell.x0 + size;
    cell.y1 = cell.y0 + size;
    // Slot 9 still fits: offset 512 + 256 + 170 = 938 plus size 512 / 6 = 85 ends at 1023. Slot 10
    // would run from 1023 to 1108 and is refused, with out left untouched.
    if (size == 0 || cell.x1 > k_AtlasSize || cell.y1 > k_AtlasSize)
    {
        OX_ERROR("GAMEGRAPHICS",
                 "ggAvatarHeadUtils::GetAtlasCell: slot %u leaves the %u x %u head atlas; the part is not placed", slot,
                 k_AtlasSize, k_AtlasSize);
        return false;
    }
    out = cell;
    return true;
}

ggAvatarHeadUtils::Cell ggAvatarHeadUtils::ClampCell(const Cell& cell, u32 size)
{
    if (cell.GetWidth() > size && cell.GetHeight() > size)
        return {cell.x0, cell.y0, cell.x0 + size, cell.y0 + size};
    return cell;
}

void ggAvatarHeadUtils::RemapUVs(mgTriMeshData& mesh, const Cell& cell)
{
    // Must run once per mesh, since a second call would map the mapped coordinates again. In slot
    // 3's full cell, (512,512) to (768,768), u = 0.5 becomes (256 * 0.5 + 512) / 1024 = 0.625.
    // Inputs outside 0..1 land outside the cell.
    const f32 w = (f32)cell.GetWidth(), h = (f32)cell.GetHeight();
    for (oxVector<P2f>& set : mesh.m_avTexCoords)
        for (P2f& uv : set)
        {
            uv.x = (w * uv.x + (f32)cell.x0) / (f32)k_AtlasSize;
            uv.y = (h * uv.y + (f32)cell.y0) / (f32)k_AtlasSize;
        }
}

bool ggAvatarHeadUtils::BuildAtlasPart(const std::map<u32, TexturePtr>& partTextures, u32& slotCounter,
                                       std::map<u32, SurfacePtr>& atlas, Cell& cell)
{
    Cell slotCell;
    if (!GetAtlasCell(slotCounter, slotCell))
        return false;
    ++slotCounter;
    u32 largest = 0;
    for (const auto& [channel, texture] : partTextures)
        if (texture)
            largest = std::max({largest, texture->GetWidth(), texture->GetHeight()});
    // A part smaller than its slot is not enlarged to fill it: with 256 as its largest side, a
    // part in slot 0 takes 256 x 256 at (0,0). The largest side over all channels decides, so the
    // channels share one cell and one set of coordinates.
    cell = ClampCell(slotCell, largest);
    for (const auto& [channel, texture] : partTextures)
    {
        // A channel without a texture or an atlas surface is passed over and the call still
        // succeeds, so true means that a cell was assigned, not that every channel was copied.
        auto target = atlas.find(channel);
        if (!texture || target == atlas.end() || !target->second)
            continue;
        SurfacePtr level = texture->ExtractMipLevel(0);
        // CopyTexels moves raw words and does not scale, so format and size must match the target
        // before it runs.
        if (level && level->GetFormat() != target->second->GetFormat())
            level = mgTextureUtils::ConvertFormat(level, target->second->GetFormat());
        if (level && (level->GetWidth() != cell.GetWidth() || level->GetHeight() != cell.GetHeight()))
            level = mgTextureUtils::Resize(level, cell.GetWidth(), cell.GetHeight(), true);
        if (!level)
            continue;
        level->BeginUpdate();
        target->second->BeginUpdate();
        CopyTexels(*level, *target->second, cell.x0, cell.y0);
        target->second->EndUpdate();
        level->EndUpdate();
    }
    return true;
}

TexturePtr ggAvatarHeadUtils::LoadTexture(const oxString& path, u32 qualityLevel)
{
    mgTextureCtrl* ctrl = TextureCtrl();
    TexturePtr texture = ctrl ? ctrl->LoadTexture(path) : TexturePtr();
    if (texture && qualityLevel != 0)
        texture = ApplyTextureQuality(texture, qualityLevel);
    return texture;
}

TexturePtr ggAvatarHeadUtils::ApplyTextureQuality(const TexturePtr& texture, u32 level)
{
    if (!texture || !texture->GetResource())
        return texture;
    if (level == 1)
    {
        mgTextureCtrl* ctrl = TextureCtrl();
        const f32 factor = ctrl ? ctrl->GetSizeFactor() : 1.f;
        // Written as a negation so that a NaN factor also keeps the texture.
        if (!(factor < 1.f))
            return texture;
        const DXGI_FORMAT format = texture->GetFormat();
        SurfacePtr top = texture->ExtractMipLevel(0);
        // The reduction works on plain texels; a compressed texture is packed again in its old
        // format below.
        if (top && top->GetFormat() != DXGI_FORMAT_R8G8B8A8_UNORM)
            top = mgTextureUtils::ConvertFormat(top, DXGI_FORMAT_R8G8B8A8_UNORM);
        SurfacePtr reduced = top ? mgTextureUtils::ResizeByFactor(top, factor) : SurfacePtr();
        if (!reduced)
            return texture;
        TexturePtr result = Texture::s_Create();
        const bool made = mgTextureUtils::IsCompressedFormat(format) ? result->CreateBCn(*reduced, format, 0)
                                                                     : result->CreateWithMips(*reduced, 0);
        if (!made)
            return texture;
        // The name must follow the texture, because level 2 uses it as the path of the file to
        // reload.
        result->SetName(texture->GetName());
        return result;
    }
    if (level == 2 && !texture->GetName().IsEmpty())
    {
        TexturePtr result = Texture::s_Create();
        if (result && result->CreateFromFile(texture->GetName(), 0))
            return result;
    }
    return texture;
}

void ggAvatarHeadUtils::HalveTexture(Texture& texture, f32 scale, u32 minSize)
{
    mgTextureCtrl::DownscaleByFactor(texture, scale, minSize);
}

ShaderDx11::Shader* ggAvatarHeadUtils::GetFirstShader(sgNode* node)
{
    // The class id is tested first because static_cast checks nothing itself. The shader returned
    // is borrowed from the mesh.
    sgMesh* mesh = node && node->GetClassID() == sgEObjectClassID_MESH ? static_cast<sgMesh*>(node) : nullptr;
    if (!mesh || !mesh->GetMesh() || mesh->GetMesh()->GetShaders().empty())
        return nullptr;
    return mesh->GetMesh()->GetShaders()[0].get();
}

ShaderDx11::Param* ggAvatarHeadUtils::FindParam(sgNode* node, const char* name)
{
    ShaderDx11::Shader* shader = GetFirstShader(node);
    return shader ? shader->FindParam(name) : nullptr;
}

ShaderDx11::Param* ggAvatarHeadUtils::RemoveParam(sgNode* node, const char* name)
{
    ShaderDx11::Shader* shader = GetFirstShader(node);
    return shader ? shader->TakeParam(name) : nullptr;
}

bool ggAvatarHeadUtils::AddParam(sgNode* node, ShaderDx11::Param* param, const char* name)
{
    ShaderDx11::Shader* shader = GetFirstShader(node);
    if (!shader || !param || !name)
        return false;
    boost::shared_ptr<WrapperDx11::Effect> effect = shader->GetEffect();
    ID3DX11Effect* fx = effect ? effect->GetFX() : nullptr;
    ID3DX11EffectVariable* variable = fx ? fx->GetVariableByName(name) : nullptr;
    // Effects11 answers an unknown name with a non-null but invalid variable, so the null test
    // alone is not enough. The parameter is changed only after this point, so on refusal the
    // caller still holds it unaltered.
    if (!variable || !variable->IsValid())
        return false;
    param->SetName(oxString(name));
    param->SetVariable(variable);
    // Appended parameters are applied with the whole list, after the per-draw ones.
    param->SetPerDraw(false);
    shader->AppendParam(param);
    return true;
}

void ggAvatarHeadUtils::SetTextureParam(sgNode* node, const TexturePtr& texture, u32 channel, const char* name)
{
    const char* paramName = name && *name ? name : GetParamName(channel);
    if (!*paramName)
        return;
    if (auto* existing = dynamic_cast<ShaderDx11::ShaderTextureParam*>(FindParam(node, paramName)))
    {
        existing->SetTexture(texture);
        return;
    }
    ShaderDx11::Param* param = CreateParamTexture(texture);
    // AddParam takes ownership only when it returns true; a refused parameter would leak without
    // this delete.
    if (param && !AddParam(node, param, paramName))
        OX_DELETE(param);
}

ShaderDx11::Param* ggAvatarHeadUtils::CreateParamTexture(const TexturePtr& texture)
{
    ShaderDx11::Param* pParamTexture = OX_NEW(25) ShaderDx11::ShaderTextureParam(texture);
    OX_ASSERT(pParamTexture != 0, "CORE", "ggAvatarTexture.cpp : cannot create a new ParamTexture !");
    return pParamTexture;
}

std::string ggAvatarHeadUtils::GetTextBetweenUnderscores(const std::string& fileName)
{
    const size_t first = fileName.find('_');
    if (first == std::string::npos)
        return std::string();
    // "hair_long_03" gives "long". Two underscores in a row give an empty text, the same answer as
    // fewer than two.
    const size_t second = fileName.find('_', first + 1);
    if (second == std::string::npos)
        return std::string();
    return fileName.substr(first + 1, second - first - 1);
}

s32 ggAvatarHeadUtils::GetPartNumber(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    // Without a dot, rfind gives npos and substr keeps the whole name. "hair_012.dds" gives 12,
    // and "head2_07.dds" gives 2 because only the first run of digits counts.
    const std::string stem = fileName.substr(0, dot);
    size_t i = 0;
    while (i < stem.size() && !std::isdigit((unsigned char)stem[i]))
        ++i;
    if (i == stem.size())
        return -1;
    s64 value = 0;
    // Reading stops once the value reaches the s32 maximum, so one more digit cannot overflow the
    // s64; the result is then capped at 2147483647.
    for (; i < stem.size() && std::isdigit((unsigned char)stem[i]) && value < 0x7FFFFFFF; ++i)
        value = value * 10 + (stem[i] - '0');
    return (s32)std::min<s64>(value, 0x7FFFFFFF);
}

u32 ggAvatarHeadUtils::CountPartFiles(const std::string& base, const std::string& extension)
{
    u32 count = 0;
    for (const ChannelRow& row : kChannels)
    {
        std::error_code error;
        if (std::filesystem::is_regular_file(base + row.m_szSuffix + extension, error))
            ++count;
    }
    return count;
}

std::vector<std::string> ggAvatarHeadUtils::ListSubFolders(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // A missing or unreadable folder gives an empty list instead of an exception, and an error
    // part way ends the walk with the names found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code typeError;
        if (it->is_directory(typeError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    // std::unique removes only neighbours, so it relies on the sort above using the same caseless
    // order. "Hair" and "hair" become one entry; which spelling stays is not fixed.
    names.erase(
        std::unique(names.begin(), names.end(),
                    [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }),
        names.end());
    return names;
}
