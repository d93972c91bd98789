#pragma once
// One mesh of the avatar's body model (a body-part variant such as Y_MA_Jacket03, or a skin
// part such as Z_MA_Head) with the textures of its material per channel (0 diffuse,
// 5 specular, 8 normal map): the variant textures or skin textures found in the avatar's
// texture folders, their combination, and the model's own textures restored. Accessories are
// head parts too: they name a material node and keep only their current textures.
#include <map>

#include "Texture.h"
#include "oxString.h"
#include "sgNode.h"

class ggAvatarHeadManager;
class ggAvatarHeadMeshAccessory;
class sgMesh;

class ggAvatarHeadPart
{
public:
    typedef std::map<u32, WrapperDx11::TexturePtr> TextureMap;
    enum : s32
    {
        k_KindVariant = 0, // meshes "Y_"
        k_KindSkin = 1,    // meshes "Z_"
    };

    // An accessory's part: a name and the node whose first material carries its parameters.
    ggAvatarHeadPart(const oxString& name, const sgNodePtr& materialNode);
    // A body-model part: the name split into short name, type and variant number; inactive
    // at once detached; the texture count from the manager's cache (counted on disk and stored
    // when missing; no manager: counted each time); the material's own textures kept. A name
    // whose type is not made of letters, digits and '_', or which cannot be a file name, is
    // refused with an Error: the part then reads no file.
    ggAvatarHeadPart(const oxString& name, const oxRefPtr<sgMesh>& mesh, s32 kind, bool active, u8 sex,
                     ggAvatarHeadManager* manager);
    virtual ~ggAvatarHeadPart();
    ggAvatarHeadPart(const ggAvatarHeadPart&) = delete;
    ggAvatarHeadPart& operator=(const ggAvatarHeadPart&) = delete;

    virtual const oxString& GetName() const { return m_Name; }
    virtual sgNode* GetMaterialNode() const { return m_pMaterialNode.Get(); }

    // The current texture of each channel (what the material shows).
    TextureMap& GetTextures() { return m_CurrentTextures; }
    const TextureMap& GetTextures() const { return m_CurrentTextures; }
    const TextureMap& GetBaseTextures() const { return m_BaseTextures; }
    const TextureMap& GetModelTextures() const { return m_ModelTextures; }

    // ---- Body-model parts
    // Attaches the mesh under the avatar and marks its skinning for recomputation / detaches it.
    void Show(sgNode& avatar);
    void Hide();
    // Kind 0: variant texture index (an index not below the count becomes 0; no texture at all
    // stores 0 only); kind 1: skin value. The index is stored.
    void SetTexture(u32 index);
    // A skin part's index becomes the skin's position among the skin names; every part loads
    // the skin's textures of its three channels.
    void SetSkin(const char* skinName);
    // Mode 0 replaces (and becomes the base); another mode combines the texture with the
    // channel's current one. A null texture does nothing.
    void SetChannelTexture(u32 channel, s32 mode, u32 weight, const WrapperDx11::TexturePtr& texture);
    // {folder}/{channel folder}/{base name}_{texture name}_{suffix}.tga when it exists.
    void LoadChannelTexture(const char* textureName, u32 channel, s32 mode);
    void ResetChannels();
    void RestoreModelTexture(u32 channel);
    void ReapplyTextures();
    // The maps emptied (the texture controller keeps what others still use).
    void ReleaseTextures();

    // Path 1 loaded, combined with path 2 when that one is given and exists; null when path 1
    // does not exist.
    static WrapperDx11::TexturePtr LoadTexture(const oxString& path1, const oxString& path2, u32 channel, s32 mode,
                                               u32 weight);
    // The combination of a channel's first and second texture by mode (null for mode 0 or a
    // missing texture).
    static WrapperDx11::TexturePtr Combine(u32 channel, s32 mode, u32 weight, const WrapperDx11::TexturePtr& first,
                                           const WrapperDx11::TexturePtr& second);
    // The parts of a mesh name: the short name (after the second "_" up to the next "_"), the
    // type (after the second "_" up to the first digit) and the variant number (the digits
    // from the first digit up to the first "."). A name without a digit: empty type, number 0,
    // short name the name.
    static void SplitName(const std::string& name, std::string& shortName, std::string& typeName, s16& variant);
    // The textures folder of a sex: data/gfx/avatar/{sex folder}/textures.
    static oxString GetTextureFolder(u8 sex);
    // The number of variant textures NN = 00, 01, ... of a name present in the diffuse folder.
    static u16 CountVariantTextures(u8 sex, const oxString& name);

    const oxString& GetBaseName() const { return m_BaseName; }
    const oxString& GetShortName() const { return m_ShortName; }
    const oxString& GetTypeName() const { return m_TypeName; }
    s16 GetVariantNumber() const { return m_iVariant; }
    u8 GetSex() const { return m_uSex; }
    const oxRefPtr<sgMesh>& GetMesh() const { return m_pMesh; }
    u16 GetTextureCount() const { return m_uTextureCount; }
    s32 GetKind() const { return m_iKind; }
    u16 GetTextureIndex() const { return m_uTextureIndex; }
    bool IsActive() const { return m_bActive; }
    // False for a part whose name was refused.
    bool IsValid() const { return m_bValid; }

protected:
    void ReleasePart();

private:
    // The path of a channel's file: {folder}/{channel folder}/{stem}_{suffix}.tga.
    oxString ChannelPath(u32 channel, const oxString& stem) const;

    oxString m_Name;
    oxString m_BaseName;
    oxString m_ShortName;
    oxString m_TypeName;
    s16 m_iVariant = 0;
    u8 m_uSex = 0;
    sgNodePtr m_pMaterialNode;
    oxRefPtr<sgMesh> m_pMesh;
    u16 m_uTextureCount = 0;
    s32 m_iKind = k_KindVariant;
    u16 m_uTextureIndex = 0;
    TextureMap m_BaseTextures;
    TextureMap m_CurrentTextures;
    TextureMap m_ModelTextures;
    bool m_bActive = true;
    bool m_bValid = true;
};

// The head an accessory belongs to.
class ggAvatarHeadOwner
{
public:
    virtual ~ggAvatarHeadOwner() = default;
    // The head's part mixer for the channels other than diffuse (mode 1 with parameter 0).
    virtual WrapperDx11::TexturePtr MixPartTexture(const WrapperDx11::TexturePtr& top,
                                                   const WrapperDx11::TexturePtr& bottom, s32 mode, u32 parameter) = 0;
    virtual void OnAccessoryDrawn(ggAvatarHeadMeshAccessory& accessory) = 0;
    // The scene a mesh accessory's child node hangs under (null: it is kept detached).
    virtual sgNode* GetHeadScene() = 0;
    // The current texture quality level (0 full).
    virtual u32 GetTextureQuality() const = 0;
};
