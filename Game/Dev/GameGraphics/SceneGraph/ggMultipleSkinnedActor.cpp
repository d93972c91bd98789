/*
 * Walks the nodes below an actor to find its skinned meshes, ties the bone names in their skins to
 * skeleton nodes, and later marks those meshes for recomputation. Binding comes first:
 * BindAllSkins gives each mesh fresh bindings and adds newly met bones to the actor's list with
 * their rest transforms. MarkSkinsDirty then turns bone names into vertex indices through the skin
 * weights and leaves that list on the mesh's skinning. Changes to the binding and vertex lists are
 * made under the mesh's skin lock.
 */
#include "ggMultipleSkinnedActor.h"

#include <algorithm>

#include "mshSkin.h"
#include "oxLog.h"
#include "oxMem.h"
#include "sgGraphEngine.h"
#include "sgMesh.h"
#include "sgSkinBinding.h"

namespace
{
// Pre-order below root (root included), children in insertion order, within the graph limit.
void CollectPreOrder(const sgNodePtr& root, oxVector<sgNodePtr>& out, u32 depth = 0)
{
    // The root is at depth 0, so a node at depth sgMaxGraphDepth is dropped together with
    // everything below it, which also bounds the recursion.
    if (depth >= sgMaxGraphDepth)
        return;
    out.push_back(root);
    for (u32 i = 0;; ++i)
    {
        const sgNodePtr child = root->FindChild(i);
        if (!child)
            break;
        CollectPreOrder(child, out, depth + 1);
    }
}

// Doubles as the filter for skinned meshes: null for a null node, another class, a mesh node
// without a mesh, or a mesh without multiple skinning. The class check must precede the cast.
mshMultipleSkinning* SkinningOf(const sgNodePtr& node)
{
    if (!node || !node->IsClassCompatible(sgEObjectClassID_MESH))
        return nullptr;
    const mshMeshPtr& mesh = static_cast<sgMesh&>(*node).GetMesh();
    return mesh ? mesh->GetMultipleSkinning() : nullptr;
}
} // namespace

ggMultipleSkinnedActor::ggMultipleSkinnedActor() = default;

ggMultipleSkinnedActor::~ggMultipleSkinnedActor()
{
    m_vBones.clear();
    m_vRestTransforms.clear();
}

void ggMultipleSkinnedActor::CollectSkinnedMeshes(oxVector<sgNodePtr>& out)
{
    oxVector<sgNodePtr> nodes;
    CollectPreOrder(sgNodePtr(this), nodes);
    // Only nodes with a skinning get into the list, which is why BindAllSkins and MarkSkinsDirty
    // dereference SkinningOf without testing it.
    for (const sgNodePtr& node : nodes)
        if (node.Get() != this && SkinningOf(node))
            out.push_back(node);
}

sgNodePtr ggMultipleSkinnedActor::FindBone(const oxString& name)
{
    const sgNodePtr self(this);
    // An actor attached to an engine leaves the search to it; otherwise the first match in
    // pre-order wins, the actor itself included.
    if (sgGraphEngine* engine = GetGraphEngine())
    {
        sgNodePtr found;
        return engine->FindNodeByName(found, name, self);
    }
    oxVector<sgNodePtr> nodes;
    CollectPreOrder(self, nodes);
    for (const sgNodePtr& node : nodes)
        if (node->IsNamed(name))
            return node;
    return sgNodePtr();
}

void ggMultipleSkinnedActor::BindAllSkins()
{
    oxVector<sgNodePtr> meshes;
    CollectSkinnedMeshes(meshes);
    for (const sgNodePtr& node : meshes)
        BindSkin(*SkinningOf(node), static_cast<sgMesh&>(*node));
    CollectKeyBones();
    UpdateBoundsFromBones();
}

void ggMultipleSkinnedActor::BindSkin(mshMultipleSkinning& skinning, sgMesh& mesh)
{
    oxCriticalSectionScope guard(mesh.GetSkinLock());
    // A binding left from an earlier bind would pose its skin with bones of another skeleton.
    skinning.ClearBindings();
    for (u32 s = 0; s < skinning.GetSkinCount(); ++s)
    {
        sgSkinBinding* binding = OX_NEW(0) sgSkinBinding();
        // Added before the model is checked, so a skin without a model still takes up its place
        // and binding s keeps belonging to skin s.
        skinning.AddBinding(binding);
        const mshSkinMdl* model = skinning.GetSkin(s)->GetSkinMdl();
        if (!model)
            continue;
        const u32 count = (u32)model->m_vBones.size();
        for (u32 b = 0; b < count; ++b)
        {
            const oxString& name = model->m_vBones[b].m_Name;
            const sgNodePtr bone = FindBone(name);
            OX_ASSERT_TEXT(bone, "CORE", "pBone", "Could not find the bone named :'%s'", name.c_str());
            if (!bone)
                continue;
            binding->SetBone(b, bone, count);
            // Meshes share bones, so a bone already listed is skipped. Both vectors grow together,
            // keeping index i the same bone in each, and a later bind does not overwrite the rest
            // transform taken at the first.
            if (std::find(m_vBones.begin(), m_vBones.end(), bone) == m_vBones.end())
            {
                m_vBones.push_back(bone);
                m_vRestTransforms.push_back(bone->GetLocalTransform());
            }
        }
    }
}

oxVector<u16> ggMultipleSkinnedActor::s_VerticesOfBones(const mshMultipleSkinning& skinning,
                                                        const oxVector<oxString>& boneNames)
{
    oxVector<u16> out;
    for (u32 s = 0; s < skinning.GetSkinCount(); ++s)
    {
        const mshSkinMdl* model = skinning.GetSkin(s)->GetSkinMdl();
        if (!model)
            continue;
        // One flag per bone of this skin, so the names are compared once per bone and not again
        // for every influence of every vertex.
        oxVector<bool> listed(model->m_vBones.size(), false);
        for (size_t b = 0; b < model->m_vBones.size(); ++b)
            listed[b] = std::find(boneNames.begin(), boneNames.end(), model->m_vBones[b].m_Name) != boneNames.end();
        // Vertex indices are 16-bit: records past them name no vertex.
        const size_t vertices = std::min<size_t>(model->m_vWeights.size(), 0x10000);
        for (size_t v = 0; v < vertices; ++v)
            for (const mshInfluence& influence : model->m_vWeights[v].m_aInfluences)
                if (influence.m_fWeight > 0.f && influence.m_uBone < listed.size() && listed[influence.m_uBone])
                {
                    out.push_back((u16)v);
                    // One listed bone is enough; going on could add the same vertex again for its
                    // other influences.
                    break;
                }
    }
    // Skins number their vertices separately from 0, so indices can repeat across them, and unique
    // removes only neighbouring duplicates. Skins yielding 2, 5 and 1, 5 end as 1, 2, 5.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

void ggMultipleSkinnedActor::MarkSkinsDirty(bool now, const oxVector<oxString>& boneNames)
{
    oxVector<sgNodePtr> meshes;
    CollectSkinnedMeshes(meshes);
    for (const sgNodePtr& node : meshes)
    {
        mshMultipleSkinning& skinning = *SkinningOf(node);
        sgMesh& mesh = static_cast<sgMesh&>(*node);
        bool marked = boneNames.empty();
        if (marked)
        {
            // Every vertex: a list left from a narrower mark would limit the recomputation.
            oxCriticalSectionScope guard(mesh.GetSkinLock());
            skinning.m_vVertexList.clear();
        }
        else
        {
            oxVector<u16> vertices = s_VerticesOfBones(skinning, boneNames);
            marked = !vertices.empty();
            if (marked)
            {
                // The vertices are worked out before the lock is taken, so it is held only for the
                // move.
                oxCriticalSectionScope guard(mesh.GetSkinLock());
                skinning.m_vVertexList = std::move(vertices);
            }
        }
        // A mesh with no vertex on the named bones keeps its earlier dirty flag and vertex list.
        if (!marked)
            continue;
        skinning.m_bDirty = 1;
        if (now)
            sgSkinBinding::s_Recompute(mesh);
    }
}
