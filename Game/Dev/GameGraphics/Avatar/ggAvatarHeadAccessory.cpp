/*
 * Feeds an accessory's colour to the material's shader, rebuilds its textures for a quality level,
 * and draws mesh accessories or blends them into a head part. The shader parameter reads the
 * colour through a pointer into the accessory, so the accessory has to take it off the material
 * before it goes away. A later colourised accessory on the same material replaces the earlier
 * one's parameter, which is why ownership is decided by the stored owner and not by the name
 * alone. Mesh accessories keep their textures in a map by channel, shared by drawing, quality
 * changes and mixing.
 */
#include "ggAvatarHeadAccessory.h"

#include "Effect.h"
#include "Param.h"
#include "Shader.h"
#include "Surface.h"
#include "ggAvatarHeadUtils.h"
#include "ggAvatarTexture.h"
#include "mgTextureUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgRenderContext.h"
#include "tfEffects11.h"

namespace
{
// The accessory's hair colour as four floats, read at every apply.
class ggHairColorParam : public ShaderDx11::Param
{
public:
    // Keeps the address of the colour, not a copy: a later SetColor shows at the next apply
    // without a new parameter.
    ggHairColorParam(const ggAvatarHeadAccessory* owner, const mgColor* colour)
        : ShaderDx11::Param(false)
        , m_pOwner(owner)
        , m_pColour(colour)
    {}
    void Set(WrapperDx11::Effect& effect) override
    {
        f32 v[4];
        m_pColour->ToVector4(v);
        effect.SetVector(GetVariable(), P4f(v[0], v[1], v[2], v[3]));
    }
    const ggAvatarHeadAccessory* GetOwner() const { return m_pOwner; }

private:
    const ggAvatarHeadAccessory* m_pOwner;
    const mgColor* m_pColour;
};

// Null both for a null parameter and for one of another class.
const ggHairColorParam* AsHairColor(ShaderDx11::Param* param) { return dynamic_cast<ggHairColorParam*>(param); }
} // namespace

ggAvatarHeadAccessory::ggAvatarHeadAccessory(const oxString& name, const sgNodePtr& materialNode, mgColor colour,
                                             bool colourised)
    : ggAvatarHeadPart(name, materialNode)
    , m_Color(colour)
    , m_bColourised(colourised)
{
    if (m_bColourised && GetMaterialNode())
    {
        // The old parameter has to go first, since CreateHairColorParam backs out when the name is
        // already taken.
        ShaderDx11::Param* previous = ggAvatarHeadUtils::RemoveParam(GetMaterialNode(), k_HairColorName);
        OX_DELETE(previous);
        CreateHairColorParam();
    }
}

ggAvatarHeadAccessory::~ggAvatarHeadAccessory()
{
    if (m_bHasHairColorParam && GetMaterialNode())
    {
        ShaderDx11::Shader* shader = ggAvatarHeadUtils::GetFirstShader(GetMaterialNode());
        // The parameter points at m_Color, so it must leave the shader before this object's
        // members die. The owner check keeps a parameter that a later accessory put there.
        if (shader && GetHairColorParam())
            OX_DELETE(shader->TakeParam(k_HairColorName));
    }
    m_bHasHairColorParam = false;
    ReleasePart();
}

ShaderDx11::Param* ggAvatarHeadAccessory::GetHairColorParam() const
{
    if (!m_bHasHairColorParam)
        return nullptr;
    ShaderDx11::Param* param = ggAvatarHeadUtils::FindParam(GetMaterialNode(), k_HairColorName);
    const ggHairColorParam* own = AsHairColor(param);
    // The flag can outlive the parameter when another accessory replaces it; the owner comparison
    // then gives null.
    return own && own->GetOwner() == this ? param : nullptr;
}

void ggAvatarHeadAccessory::CreateHairColorParam()
{
    if (!m_bColourised || !GetMaterialNode())
        return;
    if (ggAvatarHeadUtils::FindParam(GetMaterialNode(), k_HairColorName))
        return;
    ShaderDx11::Param* param = OX_NEW(25) ggHairColorParam(this, &m_Color);
    // The material has the parameter only if AddParam accepts it; otherwise it is still ours to
    // delete.
    if (ggAvatarHeadUtils::AddParam(GetMaterialNode(), param, k_HairColorName))
        m_bHasHairColorParam = true;
    else
        OX_DELETE(param);
}

void ggAvatarHeadAccessory::ApplyTextureQuality(u32 level)
{
    sgNode* node = GetMaterialNode();
    for (u32 slot = 0; slot < ggAvatarHeadUtils::k_ChannelCount; ++slot)
    {
        const u32 channel = ggAvatarHeadUtils::GetChannelOfSlot(slot);
        auto* param = dynamic_cast<ShaderDx11::ShaderTextureParam*>(
            ggAvatarHeadUtils::FindParam(node, ggAvatarHeadUtils::GetParamName(channel)));
        // SetTexture puts the rebuilt texture back in the same parameter; channels without a
        // texture parameter or texture are skipped.
        if (param && param->GetTexture())
            param->SetTexture(ggAvatarHeadUtils::ApplyTextureQuality(param->GetTexture(), level));
    }
}

ggAvatarHeadMeshAccessory::ggAvatarHeadMeshAccessory(ggAvatarHeadOwner* owner, const oxString& name,
                                                     const sgNodePtr& materialNode, mgColor colour, bool colourised)
    : ggAvatarHeadAccessory(name, materialNode, colour, colourised)
    , m_pOwner(owner)
    , m_pChildNode(sgNode::s_Create())
{
    if (m_pChildNode)
    {
        m_pChildNode->SetName(name);
        // Without an owner or a head scene the child node still exists, but hangs under no parent.
        if (sgNode* scene = m_pOwner ? m_pOwner->GetHeadScene() : nullptr)
            scene->AddChild(m_pChildNode);
    }
}

ggAvatarHeadMeshAccessory::~ggAvatarHeadMeshAccessory()
{
    if (m_pChildNode)
        m_pChildNode->DetachFromParent();
    m_pChildNode = nullptr;
    m_ChannelTextures.clear();
    m_pMeshNode = nullptr;
}

// Works on the channel map instead of the material's parameters, and does not call the base
// version.
void ggAvatarHeadMeshAccessory::ApplyTextureQuality(u32 level)
{
    for (auto& [channel, texture] : m_ChannelTextures)
        texture = ggAvatarHeadUtils::ApplyTextureQuality(texture, level);
}

void ggAvatarHeadMeshAccessory::Draw(sgRenderContext& context)
{
    if (!m_pMeshNode || !m_pMeshNode->GetMesh())
        return;
    const auto& vpsShaders = m_pMeshNode->GetMesh()->GetShaders();
    if (vpsShaders.empty())
        return;
    OX_ASSERT(vpsShaders.size() == 1, "GameGraphics", "This mesh should only have one shader.");
    ShaderDx11::Shader& shader = *vpsShaders[0];
    boost::shared_ptr<WrapperDx11::Effect> effect = shader.GetEffect();
    if (!effect)
        return;
    // The effect outlives this draw, so the technique found here is put back after rendering.
    ID3DX11EffectTechnique* previous = effect->GetCurrentTechnique();
    effect->SetTechnique(k_Technique);
    f32 colour[4];
    GetColor().ToVector4(colour);
    // Set straight on the effect, whether or not the accessory is colourised.
    effect->SetVector(k_HairColorName, P4f(colour[0], colour[1], colour[2], colour[3]));
    for (const auto& [channel, texture] : m_ChannelTextures)
        ggAvatarHeadUtils::SetTextureParam(m_pMeshNode.Get(), texture, channel, "");
    // Drawn straight through the engine mesh with the node's world matrix: the node's own
    // pass and visibility handling belong to the traversal, which does not draw accessories.
    m_pMeshNode->GetMesh()->Render(&context, m_pMeshNode->GetWorldMatrix());
    if (previous)
        effect->SetTechnique(previous);
    // Reached only after a render; the early returns above leave the owner untold.
    if (m_pOwner)
        m_pOwner->OnAccessoryDrawn(*this);
}

void ggAvatarHeadMeshAccessory::MixIntoHead(ggAvatarHeadPart& part)
{
    for (auto& [channel, texture] : m_ChannelTextures)
    {
        auto target = part.GetTextures().find(channel);
        if (!texture || target == part.GetTextures().end() || !target->second)
            continue;
        WrapperDx11::TexturePtr top = texture;
        if (top->GetWidth() != target->second->GetWidth() || top->GetHeight() != target->second->GetHeight())
        {
            // Mixing needs equal sizes. A 256x256 accessory texture over a 1024x1024 part has its
            // top level extracted, converted to RGBA8 if needed, and resized to 1024x1024.
            WrapperDx11::SurfacePtr level = top->ExtractMipLevel(0);
            if (level && level->GetFormat() != DXGI_FORMAT_R8G8B8A8_UNORM)
                level = mgTextureUtils::ConvertFormat(level, DXGI_FORMAT_R8G8B8A8_UNORM);
            WrapperDx11::SurfacePtr resized =
                level ? mgTextureUtils::Resize(level, target->second->GetWidth(), target->second->GetHeight(), true)
                      : WrapperDx11::SurfacePtr();
            WrapperDx11::TexturePtr copy = WrapperDx11::Texture::s_Create();
            // A failed step skips this channel alone; the part keeps its texture and the other
            // channels go on.
            if (!resized || !copy || !copy->CreateWithMips(*resized, 1))
                continue;
            top = copy;
        }
        WrapperDx11::TexturePtr mixed;
        // Without an owner only the diffuse channel is mixed.
        if (channel == ggAvatarHeadUtils::k_ChannelDiffuse)
            mixed = ggAvatarTexture::s_MixDiffuse(top, target->second, ggEAvatarMix_TINTED_ALPHA, GetColor().GetARGB());
        else if (m_pOwner)
            mixed = m_pOwner->MixPartTexture(top, target->second, 1, 0);
        if (mixed)
            target->second = mixed;
    }
}
