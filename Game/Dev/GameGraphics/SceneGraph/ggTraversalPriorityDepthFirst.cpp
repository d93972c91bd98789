#include "ggTraversalPriorityDepthFirst.h"

#include "Param.h"
#include "Shader.h"
#include "ggLodActor.h"
#include "ggLodMesh.h"
#include "ggRenderFlags.h"
#include "oxLog.h"
#include "sgAction.h"
#include "sgMesh.h"

namespace
{
// The texture of a shader's parameter of that name, null when it has none.
const void* TextureOf(const ShaderDx11::Shader& shader, const char* name)
{
    const auto* param = dynamic_cast<const ShaderDx11::ShaderTexturePtrParam*>(shader.FindParam(name));
    return param ? param->GetTexture().get() : nullptr;
}

bool RenderByShader()
{
    const ggRenderFlags* flags = ggGetRenderFlags();
    return flags ? flags->Get(ggERenderFlag_RenderByShader) : true;
}

// A mesh of a marked vehicle or character (its nearest actor above it), or a marked building.
bool IsMarked(const sgNode& node)
{
    if (const auto* building = dynamic_cast<const ggBuilding*>(&node))
        return building->IsMarked();
    for (const sgNode* up = node.GetParent(); up; up = up->GetParent())
        if (const auto* actor = dynamic_cast<const ggLodActor*>(up))
            return (actor->IsClassCompatible(ggEClassID_VEHICLE) || actor->IsClassCompatible(ggEClassID_CHARACTER)) &&
                   actor->IsMarked();
    return false;
}
} // namespace

ggTraversalPriorityDepthFirst::ggTraversalPriorityDepthFirst() = default;

ggTraversalPriorityDepthFirst::~ggTraversalPriorityDepthFirst()
{
    m_pLastList = nullptr;
    Empty(m_MarkedBucket);
    Empty(m_ShadowBucket);
    Empty(m_MainBucket);
}

void ggTraversalPriorityDepthFirst::Insert(f32 priority, const sgNodePtr& node) { Visit(priority, node); }

void ggTraversalPriorityDepthFirst::Visit(f32 priority, const sgNodePtr& node)
{
    if (!node)
        return;
    bool bucketed = false;
    if (RenderByShader() && node->IsClassCompatible(sgEObjectClassID_MESH))
        bucketed = Offer(node);
    ++m_uVisits;
    if (!bucketed)
        sgTraversalList::Insert(priority, node);
}

bool ggTraversalPriorityDepthFirst::s_KeyOf(const sgNode& node, Key& out, bool& hasShadowMap)
{
    hasShadowMap = false;
    const auto* mesh = dynamic_cast<const sgMesh*>(&node);
    if (!mesh || mesh->IsTransparent() || !mesh->GetMesh())
        return false;
    const auto& shaders = mesh->GetMesh()->GetShaders();
    if (shaders.empty() || !shaders[0])
        return false;
    const ShaderDx11::Shader& shader = *shaders[0];
    const void* texture = TextureOf(shader, "t0");
    if (!texture)
        texture = TextureOf(shader, ShaderDx11::Shader::GetTextureSlotName(0));
    if (!texture)
        return false;
    out.m_pEffect = shader.PeekEffect();
    out.m_pTexture = texture;
    hasShadowMap = shader.FindParam("tShadowMap") != nullptr;
    return true;
}

bool ggTraversalPriorityDepthFirst::Offer(const sgNodePtr& node)
{
    OX_ASSERT_TEXT(node->IsClassCompatible(sgEObjectClassID_MESH), "GAMEGRAPHICS",
                   "_pNode->IsClassCompatible(sgEObjectClassID_MESH)", "not a mesh");
    Key key;
    bool hasShadowMap = false;
    if (!s_KeyOf(*node, key, hasShadowMap))
        return false;
    const Item item{node, static_cast<const sgMesh&>(*node).GetMesh().get()};
    if (!m_pLastList || !(key == m_LastKey))
    {
        m_pLastList = &m_MainBucket[key];
        m_LastKey = key;
    }
    m_pLastList->push_back(item);
    if (IsMarked(*node))
        Add(m_MarkedBucket, key, item);
    if (m_bShadowBucketing && hasShadowMap)
        Add(m_ShadowBucket, key, item);
    ++m_uBucketed;
    return true;
}

void ggTraversalPriorityDepthFirst::Add(Bucket& bucket, const Key& key, const Item& item)
{
    bucket[key].push_back(item);
}

void ggTraversalPriorityDepthFirst::Empty(Bucket& bucket)
{
    for (auto& [key, items] : bucket)
        items.clear();
}

void ggTraversalPriorityDepthFirst::Clear()
{
    sgTraversalList::Clear();
    for (oxVector<sgNodePtr>& list : m_avLists)
        list.clear();
    Empty(m_MainBucket);
    Empty(m_ShadowBucket);
    Empty(m_MarkedBucket);
    m_uBucketed = 0;
    m_uVisits = 0;
}

void ggTraversalPriorityDepthFirst::Iterate(sgAction& action, u32 direction)
{
    sgTraversalList::Iterate(action, direction);
    for (auto& [key, items] : m_MainBucket)
        for (const Item& item : items)
            action.Visit(item.m_pNode);
}

u32 ggTraversalPriorityDepthFirst::GetCount() const { return sgTraversalList::GetCount() + m_uBucketed; }
