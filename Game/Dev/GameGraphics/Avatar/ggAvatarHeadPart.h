#pragma once
// What an avatar head part is to the accessories: its name, the scene node whose first
// material carries its shader parameters, and its texture per channel (0 diffuse, 5 specular,
// 8 normal). The head owning the parts mixes accessory textures into them and is told when a
// mesh accessory was drawn.
#include <map>

#include "Texture.h"
#include "oxString.h"
#include "sgNode.h"

class ggAvatarHeadMeshAccessory;

class ggAvatarHeadPart
{
public:
    ggAvatarHeadPart(const oxString& name, const sgNodePtr& materialNode) : m_Name(name), m_pMaterialNode(materialNode)
    {}
    virtual ~ggAvatarHeadPart() = default;
    ggAvatarHeadPart(const ggAvatarHeadPart&) = delete;
    ggAvatarHeadPart& operator=(const ggAvatarHeadPart&) = delete;

    virtual const oxString& GetName() const { return m_Name; }
    virtual sgNode* GetMaterialNode() const { return m_pMaterialNode.Get(); }

    std::map<u32, WrapperDx11::TexturePtr>& GetTextures() { return m_Textures; }
    const std::map<u32, WrapperDx11::TexturePtr>& GetTextures() const { return m_Textures; }

protected:
    void ReleasePart()
    {
        m_pMaterialNode = nullptr;
        m_Name = oxString();
    }

private:
    oxString m_Name;
    sgNodePtr m_pMaterialNode;
    std::map<u32, WrapperDx11::TexturePtr> m_Textures;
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
