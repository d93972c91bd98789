#pragma once
// The optional parts of an avatar head (hair, beards, hats, glasses). A colourised one takes
// the avatar's hair colour, fed to its shader as "HairColor"; a mesh accessory has a mesh of
// its own, drawn with the accessory technique of its one shader.
#include <map>

#include "ggAvatarHeadPart.h"
#include "mpColor.h"
#include "sgMesh.h"

class sgRenderContext;
namespace ShaderDx11
{
class Param;
}

class ggAvatarHeadAccessory : public ggAvatarHeadPart
{
public:
    static constexpr const char* k_HairColorName = "HairColor";

    // A colourised accessory with a material node replaces any "HairColor" on that material
    // by its own.
    ggAvatarHeadAccessory(const oxString& name, const sgNodePtr& materialNode, mgColor colour, bool colourised);
    // Takes its own "HairColor" off the material (one added by another accessory stays).
    ~ggAvatarHeadAccessory() override;

    // The textures of the material's three channel parameters rebuilt for the quality level.
    virtual void ApplyTextureQuality(u32 level);

    // 1 mesh accessory, 2 colourised mesh accessory, 3 colourised texture accessory (no mesh of
    // its own: its textures lie on the head part).
    virtual u32 GetKind() const { return k_KindTexture; }
    enum : u32
    {
        k_KindMesh = 1,
        k_KindColorizedMesh = 2,
        k_KindTexture = 3,
    };
    // The accessory family ("Hair", "Hat", ...) and the variant number of its file.
    void SetIdentity(const oxString& typeName, u16 variant)
    {
        m_TypeName = typeName;
        m_uVariant = variant;
    }
    const oxString& GetAccessoryType() const { return m_TypeName; }
    u16 GetVariant() const { return m_uVariant; }

    void CreateHairColorParam();
    void SetColor(mgColor colour) { m_Color = colour; }
    const mgColor& GetColor() const { return m_Color; }
    bool IsColourised() const { return m_bColourised; }
    // This accessory's "HairColor" on its material, or null.
    ShaderDx11::Param* GetHairColorParam() const;

private:
    mgColor m_Color;
    bool m_bColourised;
    oxString m_TypeName;
    u16 m_uVariant = 0;
    // Its own parameter while the material lists it (looked up by owner, never kept dangling).
    bool m_bHasHairColorParam = false;
};

class ggAvatarHeadMeshAccessory : public ggAvatarHeadAccessory
{
public:
    static constexpr const char* k_Technique = "tAccessory";

    ggAvatarHeadMeshAccessory(ggAvatarHeadOwner* owner, const oxString& name, const sgNodePtr& materialNode,
                              mgColor colour, bool colourised);
    ~ggAvatarHeadMeshAccessory() override;

    void ApplyTextureQuality(u32 level) override;
    u32 GetKind() const override { return IsColourised() ? k_KindColorizedMesh : k_KindMesh; }
    // The mesh with the accessory technique, the hair colour and the channel textures; the
    // owner is told afterwards. Nothing is drawn while the mesh has no shader.
    virtual void Draw(sgRenderContext& context);
    // Each channel texture mixed into the part's texture of that channel: diffuse tinted by
    // the colour over the part's, the others through the head's mixer.
    void MixIntoHead(ggAvatarHeadPart& part);

    void SetMeshNode(const oxRefPtr<sgMesh>& mesh) { m_pMeshNode = mesh; }
    const oxRefPtr<sgMesh>& GetMeshNode() const { return m_pMeshNode; }
    std::map<u32, WrapperDx11::TexturePtr>& GetChannelTextures() { return m_ChannelTextures; }
    const sgNodePtr& GetChildNode() const { return m_pChildNode; }

private:
    ggAvatarHeadOwner* m_pOwner;
    oxRefPtr<sgMesh> m_pMeshNode;
    std::map<u32, WrapperDx11::TexturePtr> m_ChannelTextures;
    sgNodePtr m_pChildNode;
};
