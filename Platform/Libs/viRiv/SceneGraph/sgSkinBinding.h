#pragma once
// The scene graph's binding of one skin of a multiple-skinned mesh: the skeleton node of each
// bone name of the skin, and their world matrices the skin is posed by.
#include "mshSkin.h"
#include "sgNode.h"

class sgMesh;

class sgSkinBinding : public mshSkinBinding
{
public:
    // Bone i becomes the node; the bone and matrix lists are first sized to count when they
    // differ. An index past count is refused.
    void SetBone(u32 i, const sgNodePtr& node, u32 count);
    const oxVector<sgNodePtr>& GetBones() const { return m_vBones; }
    // One matrix per bone of the model: the bound node's world matrix, or for an empty slot
    // the bone's bind matrix carried by the mesh's world matrix (the bind pose).
    void UpdateMatrices(const mshSkinMdl& model, const mmMatrix44& world);

    // The mesh's multiple skinning recomputed at once: each binding's matrices from its bones,
    // then the skins and the geometries. Nothing for a mesh without multiple skinning.
    static void s_Recompute(sgMesh& mesh);

private:
    oxVector<sgNodePtr> m_vBones;
};
