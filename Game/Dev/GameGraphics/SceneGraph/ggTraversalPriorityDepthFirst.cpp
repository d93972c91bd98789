/*
 * Sorts the meshes of one cull into lists that can be drawn with few effect and texture changes,
 * and plays them back for the passes. Nodes enter through Insert and Visit; Offer finds a mesh's
 * key, files the mesh into the technique groups and writes one Item to the main bucket, with
 * copies for the marked and shadow buckets. Iterate and IteratePass later walk the base list, the
 * borrowed slots and the main bucket, in that order. Clear must run between two culls, because the
 * counters, lists and shader answers otherwise carry over.
 */
#include "ggTraversalPriorityDepthFirst.h"

#include "Param.h"
#include "Shader.h"
#include "ggLodActor.h"
#include "ggLodMesh.h"
#include "ggRenderFlags.h"
#include "oxLog.h"
#include "sgAction.h"
#include "sgMesh.h"
#include "sgNode.h"

namespace
{
// The texture of a shader's parameter of that name, null when it has none.
const void* TextureOf(const ShaderDx11::Shader& shader, const char* name)
{
    // The cast turns both a missing parameter and one of another kind into null. The address
    // returned holds no reference to the texture and serves as a key only.
    const auto* param = dynamic_cast<const ShaderDx11::ShaderTexturePtrParam*>(shader.FindParam(name));
    return param ? param->GetTexture().get() : nullptr;
}

bool RenderByShader()
{
    // Without a flags object, bucketing counts as switched on.
    const ggRenderFlags* flags = ggGetRenderFlags();
    return flags ? flags->Get(ggERenderFlag_RenderByShader) : true;
}

// A mesh of a marked vehicle or character (its nearest actor above it), or a marked building.
bool IsMarked(const sgNode& node)
{
    // The class tests first: most meshes are neither, and a cast costs more than the test.
    if (node.IsClassCompatible(ggEClassID_BUILDING))
    {
        const auto* building = dynamic_cast<const ggBuilding*>(&node);
        return building && building->IsMarked();
    }
    // The walk starts at the parent and ends at the nearest LOD actor, whatever its answer: a
    // marked vehicle further up does not mark a mesh that sits below an unmarked actor of its own.
    for (const sgNode* up = node.GetParent(); up; up = up->GetParent())
        if (up->IsClassCompatible(ggEClassID_LOD_ACTOR))
        {
            const auto* actor = dynamic_cast<const ggLodActor*>(up);
            return actor &&
                   (up->IsClassCompatible(ggEClassID_VEHICLE) || up->IsClassCompatible(ggEClassID_CHARACTER)) &&
                   actor->IsMarked();
        }
    return false;
}
} // namespace

ggTraversalPriorityDepthFirst::ggTraversalPriorityDepthFirst() = default;

ggTraversalPriorityDepthFirst::~ggTraversalPriorityDepthFirst()
{
    m_pLastList = nullptr;
    ClearGroups();
    Empty(m_MarkedBucket);
    Empty(m_ShadowBucket);
    Empty(m_MainBucket);
}

void ggTraversalPriorityDepthFirst::Insert(f32 priority, const sgNodePtr& node) { Visit(priority, node); }

void ggTraversalPriorityDepthFirst::Visit(f32 priority, const sgNodePtr& node)
{
    if (!node || !m_bDrawQueue)
        return;
    bool bucketed = false;
    if (RenderByShader() && node->IsClassCompatible(sgEObjectClassID_MESH))
        bucketed = Offer(node);
    // Counts bucketed and listed nodes alike, but not those turned away above.
    ++m_uVisits;
    if (!bucketed)
        sgTraversalList::Insert(priority, node);
}

namespace
{
// The first sub-mesh's shader of a mesh that can be bucketed (not fading, with a sub-mesh).
const ShaderDx11::Shader* BucketShader(const sgNode& node)
{
    const auto* mesh = dynamic_cast<const sgMesh*>(&node);
    // Fading is asked of the node on each call and is kept out of the cached shader answers, since
    // two nodes sharing a shader can differ in it.
    if (!mesh || mesh->IsTransparent() || !mesh->GetMesh())
        return nullptr;
    const auto& shaders = mesh->GetMesh()->GetShaders();
    return shaders.empty() ? nullptr : shaders[0].get();
}

// The effect's "t0", else the sub-mesh's own texture; whether the effect reads a shadow map.
void Answer(const ShaderDx11::Shader& shader, const void*& texture, const void*& effect, bool& shadowMap)
{
    texture = TextureOf(shader, "t0");
    if (!texture)
        texture = TextureOf(shader, ShaderDx11::Shader::GetTextureSlotName(0));
    effect = shader.PeekEffect();
    shadowMap = shader.FindParam("tShadowMap") != nullptr;
}
} // namespace

bool ggTraversalPriorityDepthFirst::s_KeyOf(const sgNode& node, Key& out, bool& hasShadowMap)
{
    hasShadowMap = false;
    const ShaderDx11::Shader* shader = BucketShader(node);
    if (!shader)
        return false;
    const void* texture = nullptr;
    const void* effect = nullptr;
    Answer(*shader, texture, effect, hasShadowMap);
    if (!texture)
        return false;
    out.m_pEffect = effect;
    out.m_pTexture = texture;
    return true;
}

bool ggTraversalPriorityDepthFirst::KeyOf(const sgNode& node, Key& out, bool& hasShadowMap)
{
    hasShadowMap = false;
    const ShaderDx11::Shader* shader = BucketShader(node);
    if (!shader)
        return false;
    // The parameter lookups run once per shader, when try_emplace adds a new answer. A shader
    // without a texture is remembered too, so its later meshes are refused without another lookup.
    auto [at, added] = m_ShaderAnswers.try_emplace(shader);
    ShaderAnswer& answer = at->second;
    if (added)
        Answer(*shader, answer.m_pTexture, answer.m_pEffect, answer.m_bShadowMap);
    if (!answer.m_pTexture)
        return false;
    out.m_pEffect = answer.m_pEffect;
    out.m_pTexture = answer.m_pTexture;
    hasShadowMap = answer.m_bShadowMap;
    return true;
}

bool ggTraversalPriorityDepthFirst::Offer(const sgNodePtr& node)
{
    OX_ASSERT_TEXT(node->IsClassCompatible(sgEObjectClassID_MESH), "GAMEGRAPHICS",
                   "_pNode->IsClassCompatible(sgEObjectClassID_MESH)", "not a mesh");
    Key key;
    bool hasShadowMap = false;
    // This test has to come first: it proves that the node is an sgMesh with geometry, which the
    // cast and the dereferences below rely on, and a refused mesh leaves nothing behind in the
    // technique groups.
    if (!KeyOf(*node, key, hasShadowMap))
        return false;
    const bool marked = IsMarked(*node);
    const Item item{node, static_cast<const sgMesh&>(*node).GetMesh().get(), FileTechniqueGroups(node, marked)};
    // From an empty start, meshes with keys A, A, B, A cost three map lookups: the second A reuses
    // the list, the last one does not, as just one key is remembered. The pointer survives later
    // insertions, which never move a std::map's elements, and Clear, which empties the lists but
    // erases no key.
    if (!m_pLastList || !(key == m_LastKey))
    {
        m_pLastList = &m_MainBucket[key];
        m_LastKey = key;
    }
    m_pLastList->push_back(item);
    if (marked)
        Add(m_MarkedBucket, key, item);
    // This asks for an effect parameter named tShadowMap, whereas the shadow groups ask for a
    // technique of that name, so a mesh can be in one and not in the other.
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
    m_vBorrowed.clear();
    for (oxVector<sgNodePtr>& list : m_avLists)
        list.clear();
    Empty(m_MainBucket);
    Empty(m_ShadowBucket);
    Empty(m_MarkedBucket);
    // The answers are keyed by shader address. Once the nodes are released a shader may die and
    // its address be reused, and an old answer would then describe the wrong shader.
    m_ShaderAnswers.clear();
    ClearGroups();
    m_uBucketed = 0;
    m_uVisits = 0;
}

void ggTraversalPriorityDepthFirst::IterateBorrowed(sgAction& action, u32 direction)
{
    // The lent slots lie in the lender's array, their nodes apart in memory: the node a few
    // places on is asked for while this one is visited.
    constexpr size_t k_uAhead = 8;
    const size_t count = m_vBorrowed.size();
    for (size_t i = 0; i < count; ++i)
    {
        // With 10 slots and i = 1, the forward walk visits slot 1 and prefetches slot 9; the
        // backward walk visits slot 8 and prefetches slot 0. The test also keeps the unsigned
        // subtraction from wrapping below zero.
        if (i + k_uAhead < count)
            sgPrefetchNode(m_vBorrowed[direction == 0 ? i + k_uAhead : count - 1 - i - k_uAhead]->Get());
        action.Visit(*m_vBorrowed[direction == 0 ? i : count - 1 - i]);
    }
}

void ggTraversalPriorityDepthFirst::Iterate(sgAction& action, u32 direction)
{
    sgTraversalList::Iterate(action, direction);
    IterateBorrowed(action, direction);
    // The direction does not reach the bucket: its meshes come in key order, and in filing order
    // within a key.
    for (auto& [key, items] : m_MainBucket)
        for (const Item& item : items)
            action.Visit(item.m_pNode);
}

void ggTraversalPriorityDepthFirst::IteratePass(sgAction& action, u32 direction, u32 passMask)
{
    sgTraversalList::Iterate(action, direction);
    IterateBorrowed(action, direction);
    for (auto& [key, items] : m_MainBucket)
        for (const Item& item : items)
            if (!(item.m_uGroupPasses & passMask))
                action.Visit(item.m_pNode);
}

u32 ggTraversalPriorityDepthFirst::GetCount() const
{
    // A mesh counts once however many buckets hold it, because Offer raises m_uBucketed once per
    // mesh.
    return sgTraversalList::GetCount() + (u32)m_vBorrowed.size() + m_uBucketed;
}
