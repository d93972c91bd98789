#pragma once
// An actor whose body is several separately loaded skinned meshes (body parts, clothes,
// accessories) deformed by one skeleton: each mesh's multiple skinning names its bones, the
// actor binds those names to the nodes of its skeleton and keeps every used bone once with the
// local transform it had when first bound. The skinning of each mesh is recomputed wholly or
// for the vertices of changed bones only. Scene type "sgActor", class id 9, as its base.
#include "mmTransform.h"
#include "sgActor.h"

class mshMultipleSkinning;
class sgMesh;

class ggMultipleSkinnedActor : public sgActor
{
public:
    ggMultipleSkinnedActor();
    ~ggMultipleSkinnedActor() override;

    // Binds every multiple-skinned mesh below the actor, then updates the actor's bones.
    virtual void BindAllSkins();
    // One binding per skin of the data, in skin order, replacing the data's earlier ones:
    // bone i of a skin is the node of its name below the actor. A name no node carries is
    // reported ("Could not find the bone named :'%s'") and its slot stays empty.
    virtual void BindSkin(mshMultipleSkinning& skinning, sgMesh& mesh);
    // Marks the multiple-skinned meshes below for recomputation: with names, only the meshes
    // with vertices weighted to a named bone (those vertices become the ones to recompute);
    // with no names, every one. With now, each marked mesh is recomputed at once.
    virtual void MarkSkinsDirty(bool now, const oxVector<oxString>& boneNames);

    // Every bound bone once, in order of first use, and its local transform when first bound.
    const oxVector<sgNodePtr>& GetBones() const { return m_vBones; }
    const oxVector<mmTransform>& GetRestTransforms() const { return m_vRestTransforms; }

    // The vertices of the skinning weighted (above 0) to at least one named bone, sorted and
    // each once.
    static oxVector<u16> s_VerticesOfBones(const mshMultipleSkinning& skinning, const oxVector<oxString>& boneNames);

protected:
    // The multiple-skinned meshes below the actor, in depth-first order.
    void CollectSkinnedMeshes(oxVector<sgNodePtr>& out);
    // The node of the name below the actor, or null.
    sgNodePtr FindBone(const oxString& name);

private:
    oxVector<sgNodePtr> m_vBones;
    oxVector<mmTransform> m_vRestTransforms;
};
typedef oxRefPtr<ggMultipleSkinnedActor> ggMultipleSkinnedActorPtr;
