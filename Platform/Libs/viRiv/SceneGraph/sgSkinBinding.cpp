/*
 * Poses the skins of a multiple-skinned mesh from scene nodes. SetBone fills the bone slots;
 * s_Recompute then, under the mesh's skin lock, lets each binding turn its slots into world
 * matrices before the engine mesh updates its skins from them.
 */
#include "sgSkinBinding.h"

#include "sgMesh.h"

void sgSkinBinding::SetBone(u32 i, const sgNodePtr& node, u32 count)
{
    if (i >= count)
        return;
    if (m_vBones.size() != count)
        m_vBones.resize(count);
    if (m_vMatrices.size() != count)
        m_vMatrices.resize(count, mmMatrix44(true));
    m_vBones[i] = node;
}

void sgSkinBinding::UpdateMatrices(const mshSkinMdl& model, const mmMatrix44& world)
{
    const u32 count = (u32)model.m_vBones.size();
    m_vMatrices.resize(count, mmMatrix44(true));
    for (u32 b = 0; b < count; ++b)
    {
        // The bone list can be shorter than the model's, for example before any SetBone, so a slot
        // past its end counts as empty.
        sgNode* bone = b < m_vBones.size() ? m_vBones[b].Get() : nullptr;
        if (bone)
            m_vMatrices[b] = bone->GetWorldMatrix();
        else
            mmMatrix44::Multiply(m_vMatrices[b], world, model.m_vBones[b].m_Bind);
    }
}

void sgSkinBinding::s_Recompute(sgMesh& mesh)
{
    const mshMeshPtr& engineMesh = mesh.GetMesh();
    mshMultipleSkinning* skinning = engineMesh ? engineMesh->GetMultipleSkinning() : nullptr;
    if (!skinning)
        return;
    oxCriticalSectionScope guard(mesh.GetSkinLock());
    const mmMatrix44& world = mesh.GetWorldMatrix();
    for (u32 s = 0; s < skinning->GetSkinCount(); ++s)
    {
        const mshSkinMdl* model = skinning->GetSkin(s)->GetSkinMdl();
        // A binding of another class gives null here and is passed over.
        auto* binding = dynamic_cast<sgSkinBinding*>(skinning->GetBinding(s));
        if (model && binding)
            binding->UpdateMatrices(*model, world);
    }
    skinning->m_bDirty = 1;
    engineMesh->UpdateMultipleSkinning(world);
}
