#pragma once
// The display object of a live actor: the node that shows one actor of a scripted scene, of the
// traffic or of the player's surroundings. It can be faded, hung as the owner of its node for
// picking, and carry another actor's display under one of its named sub-nodes. Its collection
// links it under a scene root or into the game scene's actor zones.
#include "doObject.h"
#include "dsNodeUserData.h"
#include "mmPnt.h"

class gsSceneGrid;
class sgGraphic;

class dlActor : public doObject
{
public:
    // The display class ids: each class answers IsActorClass for its own id and its bases'.
    enum EClass : s32
    {
        E_CLASS_ACTOR = 0,
        E_CLASS_STATIC = 1,
        E_CLASS_PAWN = 2,
        E_CLASS_VEHICLE = 3,
        E_CLASS_PEDESTRIAN = 4,
        E_CLASS_AVATAR = 5,
    };

    dlActor();
    ~dlActor() override;

    // Detaches the node, clears the owner and the collection, then the base step.
    bool Shutdown() override;
    // Takes the owner record off the node (the node itself goes with the object).
    bool Destroy() override;
    // The base step, then the model (or its placeholder) loaded into a new node handed to
    // SetNode; only the description's position is applied, scale and rotation stay the
    // model's. False when nothing could be loaded; otherwise SetNode's answer.
    bool Setup(const doObjectDesc& desc) override;
    // Position, scale and rotation into the node's local transform.
    void SetTransform(const mmTransform& transform) override;
    // The node's local transform; out untouched without a node.
    void GetTransform(mmTransform& out) const override;
    // A graphic node's local box; otherwise the base box.
    void GetBoundingBox(mmAABB& out) const override;
    void SetVisible(bool visible) override;
    // Remembers the collection and applies the visibility flag to the node.
    void OnLink(doObjectCollection* collection) override;
    sgNodePtr GetNodePtr() const override { return m_ptrNode; }
    // The same node without a count taken on it, for a look that keeps no hold.
    const sgNodePtr& GetNode() const { return m_ptrNode; }

    // Takes the node; true.
    virtual bool SetNode(const sgNodePtr& node);
    // A graphic node's local position; out untouched otherwise.
    virtual void GetPosition(P3f& out) const;
    // The fade of a graphic node's shader values (its first alpha); 1 without them.
    virtual void SetFade(f32 value);
    virtual f32 GetFade() const;
    virtual bool IsActorClass(s32 id) const { return id == E_CLASS_ACTOR; }
    // Told when another actor carries this one, and when it lets it go.
    virtual void OnAttached() {}
    virtual void OnDetached() {}

    // Writes kind and owner into the node's owner record; a null owner takes the record off.
    void SetOwner(s32 kind, void* owner);
    const dsNodeUserData& GetOwnerRecord() const { return m_oUserData; }
    // This actor's node for an empty name or a name no node below it carries; otherwise the
    // node of that name below it.
    sgNodePtr FindAttachNode(const oxString& name) const;
    // Hangs the child's node (placed at the identity) under the named node of this actor, once
    // its collection unlinked it. Nothing when either has no node.
    void AttachChild(dlActor* child, const oxString& attachName);
    // Lets a carried actor go: out of its parent and linked again by its collection, in the
    // scene current now.
    void Detach();

    doObjectCollection* GetCollection() const { return m_pCollection; }
    // The game scene whose actor zones hold the node (null while it hangs elsewhere): the
    // collection takes it out of there whatever scene is current at unlink.
    const oxRefPtr<gsSceneGrid>& GetZoneScene() const { return m_pZoneScene; }
    void SetZoneScene(const oxRefPtr<gsSceneGrid>& scene);

protected:
    // The node when it is a graphic, else null.
    sgGraphic* Graphic() const;

    sgNodePtr m_ptrNode;
    doObjectCollection* m_pCollection = nullptr;
    dsNodeUserData m_oUserData;

private:
    // Counted, so that a scene dropped meanwhile is never touched through a dangling pointer.
    oxRefPtr<gsSceneGrid> m_pZoneScene;
};
