/*
 * Keeps one avatar mesh's textures in three maps keyed by channel: what the material shows, the
 * base that replaced it last, and what the model came with. SetTexture, SetSkin and
 * LoadChannelTexture turn an index or a name into file paths, load the files that exist and pass
 * the result to SetChannelTexture, which updates the maps and writes the material parameter. The
 * model's textures are captured in the body-model constructor, before any of these calls can
 * replace them, so that RestoreModelTexture has something to return to. Show and Hide change the
 * mesh's place in the scene and leave the textures alone.
 */
#include "ggAvatarHeadPart.h"

#include <cctype>
#include <cstdio>
#include <string>

#include "Param.h"
#include "ggAvatarHeadManager.h"
#include "ggAvatarHeadTypes.h"
#include "ggAvatarHeadUtils.h"
#include "ggAvatarTexture.h"
#include "mshSkin.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "sgMesh.h"

namespace
{
// Two-digit variant numbers: 00 to 99.
const u16 kMaxVariantTextures = 100;

// A channel whose suffix is null or empty falls back to "dif", so a path is never built from a
// null pointer.
const char* SuffixOf(u32 channel)
{
    const char* suffix = ggAvatarHeadUtils::GetFileSuffix(channel);
    return suffix && *suffix ? suffix : "dif";
}

// Passes channel numbers, not slot numbers, to f; the texture maps and the path helpers are keyed
// by channel.
template <class F>
void ForEachChannel(F f)
{
    for (u32 slot = 0; slot < ggAvatarHeadUtils::k_ChannelCount; ++slot)
        f(ggAvatarHeadUtils::GetChannelOfSlot(slot));
}

// Neither second nor third may be null, because both are appended as C strings; pass "" for an
// unused one. "Y_MA_Jacket03", "_02" and "" give "Y_MA_Jacket03_02".
oxString Joined(const oxString& first, const char* second, const char* third)
{
    return oxString((std::string(first.c_str()) + second + third).c_str());
}

WrapperDx11::TexturePtr TextureOfParam(sgNode* node, u32 channel)
{
    // The cast gives null both for a missing parameter and for one of another type, and either
    // case reads as no texture.
    auto* param = dynamic_cast<ShaderDx11::ShaderTexturePtrParam*>(
        ggAvatarHeadUtils::FindParam(node, ggAvatarHeadUtils::GetParamName(channel)));
    return param ? param->GetTexture() : WrapperDx11::TexturePtr();
}
} // namespace

ggAvatarHeadPart::ggAvatarHeadPart(const oxString& name, const sgNodePtr& materialNode)
    : m_Name(name)
    , m_pMaterialNode(materialNode)
{}

ggAvatarHeadPart::ggAvatarHeadPart(const oxString& name, const oxRefPtr<sgMesh>& mesh, s32 kind, bool active, u8 sex,
                                   ggAvatarHeadManager* manager)
    : m_Name(name)
    , m_uSex(sex)
    , m_pMaterialNode(sgNodePtr(mesh.Get()))
    , m_pMesh(mesh)
    , m_iKind(kind)
{
    std::string shortName, typeName;
    // Runs before the validity test, which needs the type name that the split yields.
    SplitName(name.c_str(), shortName, typeName, m_iVariant);
    m_ShortName = shortName.c_str();
    m_TypeName = typeName.c_str();
    // The name and the type enter texture and accessory paths.
    m_bValid = ggAvatarHeadTypes::IsSafePartName(name.c_str()) &&
               (typeName.empty() || ggAvatarHeadTypes::IsSafeTypeName(typeName));
    if (!m_bValid)
        OX_ERROR("GAMEGRAPHICS",
                 "ggAvatarHeadPart: the part \"%s\" (type \"%s\") is refused: a part name is made of letters, digits, "
                 "'_' and '.', its type of letters, digits and '_'; the part reads no texture",
                 name.c_str(), typeName.c_str());
    // An active part only sets its flag here: no avatar node is at hand, so attaching the mesh is
    // left to Show.
    if (!active)
        Hide();
    else
        m_bActive = true;
    if (kind == k_KindSkin)
    {
        // Skin parts of one sex share this base name whatever their mesh is called, so they read
        // the same skin files.
        char base[64];
        std::snprintf(base, sizeof(base), "Z_%s_Head", ggAvatarHeadTypes::GetSexCode(sex));
        m_BaseName = base;
        m_uTextureCount = ggAvatarHeadTypes::k_SkinCount;
    }
    else
    {
        m_BaseName = name;
        // k_Unknown means not counted yet, which differs from a known count of 0. Without a
        // manager it is the value used, so the files are counted for each part.
        u16 count = manager ? manager->GetTextureCount(name) : ggAvatarHeadManager::k_Unknown;
        if (count == ggAvatarHeadManager::k_Unknown)
        {
            // A refused name must not reach the disk and counts as 0; that result is stored like
            // any other.
            count = m_bValid ? CountVariantTextures(sex, name) : 0;
            if (manager)
                manager->SetTextureCount(name, count);
        }
        m_uTextureCount = count;
    }
    // Must come before the first texture change, or the map would hold a variant instead of the
    // model's texture. Channels without a texture get no entry.
    ForEachChannel([&](u32 channel) {
        if (WrapperDx11::TexturePtr texture = TextureOfParam(m_pMaterialNode.Get(), channel))
            m_ModelTextures[channel] = texture;
    });
}

ggAvatarHeadPart::~ggAvatarHeadPart()
{
    // In a body-model part the mesh is referenced twice, as m_pMesh and as m_pMaterialNode; both
    // references are dropped here, after the textures.
    ReleaseTextures();
    m_pMesh = oxRefPtr<sgMesh>();
    ReleasePart();
}

void ggAvatarHeadPart::ReleasePart()
{
    m_pMaterialNode = nullptr;
    m_Name = oxString();
}

void ggAvatarHeadPart::SplitName(const std::string& name, std::string& shortName, std::string& typeName, s16& variant)
{
    // These defaults are the answer for a name without a digit, which returns early below.
    shortName = name;
    typeName.clear();
    variant = 0;
    // For "Y_MA_Jacket03" the underscores are at 1 and 4, so start is 5 and the first digit is at
    // 11: short name "Jacket03", type "Jacket", variant 3. With fewer than two underscores the
    // scan starts at 0.
    const size_t first = name.find('_');
    const size_t second = first == std::string::npos ? std::string::npos : name.find('_', first + 1);
    const size_t start = second == std::string::npos ? 0 : second + 1;
    size_t digit = start;
    while (digit < name.size() && !std::isdigit((unsigned char)name[digit]))
        ++digit;
    if (digit >= name.size())
        return;
    // The short name ends at the next underscore, but the type runs on to the first digit:
    // "Y_MA_Hat_Big2" gives "Hat" and "Hat_Big".
    const size_t next = name.find('_', start);
    shortName = name.substr(start, next == std::string::npos ? std::string::npos : next - start);
    typeName = name.substr(start, digit - start);
    s32 number = 0;
    // Clamping at every digit keeps the product far below the s32 limit and the result within s16,
    // however many digits the name has.
    for (size_t i = digit; i < name.size() && name[i] != '.' && std::isdigit((unsigned char)name[i]); ++i)
        number = std::min(number * 10 + (name[i] - '0'), 0x7FFF);
    variant = (s16)number;
}

oxString ggAvatarHeadPart::GetTextureFolder(u8 sex)
{
    char folder[128];
    std::snprintf(folder, sizeof(folder), "%s/%s/textures", ggAvatarHeadTypes::k_DataFolder,
                  ggAvatarHeadTypes::GetSexFolder(sex));
    return oxString(folder);
}

// Counts upwards from 00 and stops at the first gap: with 00, 01 and 03 present the result is 2.
// Diffuse files alone decide the count; the other channels of a variant may be missing.
u16 ggAvatarHeadPart::CountVariantTextures(u8 sex, const oxString& name)
{
    const std::string folder = std::string(GetTextureFolder(sex).c_str()) + "/" +
                               ggAvatarHeadUtils::GetFileWord(ggAvatarHeadUtils::k_ChannelDiffuse) + "/" + name.c_str();
    u16 count = 0;
    char file[32];
    while (count < kMaxVariantTextures)
    {
        std::snprintf(file, sizeof(file), "_%02u_dif.tga", (unsigned)count);
        if (!oxFileFunc::FileExist(oxString((folder + file).c_str())))
            break;
        ++count;
    }
    return count;
}

// Builds the path without testing that the file exists; callers do that. The stem
// "Y_MA_Jacket03_02" with the suffix "dif" ends in "Y_MA_Jacket03_02_dif.tga".
oxString ggAvatarHeadPart::ChannelPath(u32 channel, const oxString& stem) const
{
    const std::string path = std::string(GetTextureFolder(m_uSex).c_str()) + "/" +
                             ggAvatarHeadUtils::GetFileWord(channel) + "/" + stem.c_str() + "_" + SuffixOf(channel) +
                             ".tga";
    return oxString(path.c_str());
}

void ggAvatarHeadPart::Show(sgNode& avatar)
{
    // Set before the mesh test, so a part without a mesh still counts as active.
    m_bActive = true;
    if (!m_pMesh)
        return;
    OX_ASSERT_TEXT(m_pMesh->IsClassCompatible(sgEObjectClassID_MESH), "GAMEGRAPHICS",
                   "m_pNode && m_pNode->IsClassCompatible(sgEObjectClassID_MESH)", "Oulah!");
    avatar.AddChild(sgNodePtr(m_pMesh.Get()));
    if (m_pMesh->GetMesh())
        if (mshMultipleSkinning* skinning = m_pMesh->GetMesh()->GetMultipleSkinning())
            skinning->m_bDirty = 1;
}

// m_pMesh keeps its reference after the detachment, so a later Show can attach the same mesh
// again.
void ggAvatarHeadPart::Hide()
{
    m_bActive = false;
    if (m_pMesh)
        m_pMesh->DetachFromParent();
}

void ggAvatarHeadPart::SetTexture(u32 index)
{
    if (m_iKind == k_KindSkin)
    {
        if (index >= ggAvatarHeadTypes::k_SkinCount)
            index = 0;
        if (m_bValid)
            ForEachChannel([&](u32 channel) {
                const oxString path =
                    ChannelPath(channel, Joined(m_BaseName, "_", ggAvatarHeadTypes::GetSkinName(index)));
                // A channel without a file for this skin keeps what it shows, unlike a variant,
                // which goes back to the model's texture.
                if (oxFileFunc::FileExist(path))
                    SetChannelTexture(channel, 0, 0, ggAvatarHeadUtils::LoadTexture(path, 0));
            });
        m_uTextureIndex = (u16)index;
        return;
    }
    // With a count of 0 every index lands here, so 0 is stored before the return below.
    if (index >= m_uTextureCount)
        index = 0;
    m_uTextureIndex = (u16)index;
    if (m_uTextureCount == 0 || !m_bValid)
        return;
    ForEachChannel([&](u32 channel) {
        char variant[8];
        std::snprintf(variant, sizeof(variant), "_%02u", index);
        // The numbered file is combined with the unnumbered one of the same mesh, if present:
        // index 2 of "Y_MA_Jacket03" pairs the stems "Y_MA_Jacket03_02" and "Y_MA_Jacket03".
        const WrapperDx11::TexturePtr texture = LoadTexture(ChannelPath(channel, Joined(m_Name, variant, "")),
                                                            ChannelPath(channel, m_BaseName), channel, 1, 0);
        // Without a result the model's texture returns; otherwise the channel would go on showing
        // the previous variant. Mode 0 makes the finished mix the new base.
        if (texture)
            SetChannelTexture(channel, 0, 0, texture);
        else
            RestoreModelTexture(channel);
    });
}

void ggAvatarHeadPart::SetSkin(const char* skinName)
{
    const std::string name = skinName ? skinName : "";
    if (!ggAvatarHeadTypes::IsSafeTypeName(name))
    {
        OX_ERROR("GAMEGRAPHICS", "ggAvatarHeadPart::SetSkin: the skin name \"%s\" is refused (letters, digits and '_')",
                 name.c_str());
        return;
    }
    // A name that is not among the skins leaves the index unchanged, yet its textures are still
    // looked up below.
    if (m_iKind == k_KindSkin)
        if (const s32 skin = ggAvatarHeadTypes::FindSkin(name.c_str()); skin >= 0)
            m_uTextureIndex = (u16)skin;
    ForEachChannel([&](u32 channel) { LoadChannelTexture(name.c_str(), channel, 0); });
}

void ggAvatarHeadPart::LoadChannelTexture(const char* textureName, u32 channel, s32 mode)
{
    if (!m_bValid || !textureName || !ggAvatarHeadTypes::IsSafeTypeName(textureName))
        return;
    const oxString path = ChannelPath(channel, Joined(m_BaseName, "_", textureName));
    if (oxFileFunc::FileExist(path))
        SetChannelTexture(channel, mode, 0, ggAvatarHeadUtils::LoadTexture(path, 0));
}

WrapperDx11::TexturePtr ggAvatarHeadPart::LoadTexture(const oxString& path1, const oxString& path2, u32 channel,
                                                      s32 mode, u32 weight)
{
    // The first file is required and the second optional. When both exist the result is Combine's,
    // so mode 0 then gives null, not the first texture.
    if (!oxFileFunc::FileExist(path1))
        return WrapperDx11::TexturePtr();
    const WrapperDx11::TexturePtr first = ggAvatarHeadUtils::LoadTexture(path1, 0);
    if (!path2.IsEmpty() && oxFileFunc::FileExist(path2))
        return Combine(channel, mode, weight, first, ggAvatarHeadUtils::LoadTexture(path2, 0));
    return first;
}

WrapperDx11::TexturePtr ggAvatarHeadPart::Combine(u32 channel, s32 mode, u32 weight,
                                                  const WrapperDx11::TexturePtr& first,
                                                  const WrapperDx11::TexturePtr& second)
{
    // Null tells the caller that nothing was combined; SetChannelTexture then leaves the channel
    // as it is.
    if (!first || !second || mode == 0)
        return WrapperDx11::TexturePtr();
    if (mode == 1)
    {
        // Mode 1 picks the mix by channel: diffuse and specular use alpha at any weight, while
        // another channel, such as 8, uses overlay at weight 0 and alpha otherwise. Other modes go
        // straight to the mixer.
        const bool blend = channel == ggAvatarHeadUtils::k_ChannelDiffuse ||
                           channel == ggAvatarHeadUtils::k_ChannelSpecular || weight != 0;
        return blend ? ggAvatarTexture::s_MixDiffuse(second, first, ggEAvatarMix_ALPHA, weight)
                     : ggAvatarTexture::s_MixDiffuse(second, first, ggEAvatarMix_OVERLAY, 0);
    }
    return ggAvatarTexture::s_MixDiffuse(second, first, mode, weight);
}

void ggAvatarHeadPart::SetChannelTexture(u32 channel, s32 mode, u32 weight, const WrapperDx11::TexturePtr& texture)
{
    if (!texture)
        return;
    WrapperDx11::TexturePtr applied = texture;
    if (mode != 0)
    {
        const auto current = m_CurrentTextures.find(channel);
        // A channel showing nothing takes the texture unmixed, and a texture is not mixed with
        // itself when the same one is set twice.
        if (current != m_CurrentTextures.end() && current->second && current->second != texture)
            applied = Combine(channel, mode, weight, current->second, texture);
        // A combination that could not be made keeps what the channel shows.
        if (!applied)
            return;
    }
    m_CurrentTextures[channel] = applied;
    // Combined results stay out of the base map, which lets ResetChannels undo them.
    if (mode == 0)
        m_BaseTextures[channel] = applied;
    if (m_pMaterialNode)
        ggAvatarHeadUtils::SetTextureParam(m_pMaterialNode.Get(), applied, channel, "");
}

void ggAvatarHeadPart::ResetChannels()
{
    ForEachChannel([&](u32 channel) {
        const auto base = m_BaseTextures.find(channel);
        if (base == m_BaseTextures.end() || !base->second)
        {
            m_CurrentTextures.erase(channel);
            return;
        }
        const auto current = m_CurrentTextures.find(channel);
        // Channels already showing their base are skipped, which saves a parameter write. The
        // pointer is copied because the call assigns to the same map entry.
        if (current == m_CurrentTextures.end() || current->second != base->second)
            SetChannelTexture(channel, 0, 0, WrapperDx11::TexturePtr(base->second));
    });
}

// Goes through mode 0, so the model's texture also becomes the base that ResetChannels returns to.
// A channel with no captured texture is left alone.
void ggAvatarHeadPart::RestoreModelTexture(u32 channel)
{
    const auto model = m_ModelTextures.find(channel);
    if (model != m_ModelTextures.end())
        SetChannelTexture(channel, 0, 0, WrapperDx11::TexturePtr(model->second));
}

// Writes the current textures to the material again without mixing them anew; the maps do not
// change.
void ggAvatarHeadPart::ReapplyTextures()
{
    if (!m_pMaterialNode)
        return;
    for (const auto& [channel, texture] : m_CurrentTextures)
        if (texture)
            ggAvatarHeadUtils::SetTextureParam(m_pMaterialNode.Get(), texture, channel, "");
}

// The material's parameters are not touched. The model's textures are captured nowhere but in the
// constructor, so RestoreModelTexture has no effect afterwards.
void ggAvatarHeadPart::ReleaseTextures()
{
    m_BaseTextures.clear();
    m_CurrentTextures.clear();
    m_ModelTextures.clear();
}
