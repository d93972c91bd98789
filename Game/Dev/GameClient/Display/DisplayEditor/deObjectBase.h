#pragma once
// The editor display object: what shows one entry of the edited layout in the building and layout
// editors. A root node carries the object's transform; under it hang the model node (the loaded
// model, or an empty node for the editor dummy models) and the class's own nodes. Each update
// draws a marker box in the size and colour the editor configuration gives for the entry's kind.
#include "doObject.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxVector.h"

struct sgPickHit;
class ceComponent;
class ceEntity;
class sltCoEditableData;
class sltLayoutEntry;
struct mmTransform;

// What the editor's selection tests of an object: a box in a matrix.
struct deObjectPickInfo
{
    u8 m_uValid = 0;
    u8 m_uFlag = 0;
    mmAABB m_Box;
    mmMatrix44 m_Matrix{true};
};

class deObjectBase : public doObject
{
public:
    // The models that load nothing: only the marker box shows such an entry.
    static constexpr const char* k_aszDummyModels[] = {
        "data/gfx/editor/dummy.sgbin",
        "data/gfx/editor/dummy-person.sgbin",
        "data/gfx/editor/junction.sgbin",
        "data/gfx/editor/track.sgbin",
    };
    static constexpr const char* k_szArrowModel = "data/gfx/editor/arrow.sgbin";

    deObjectBase() = default;
    ~deObjectBase() override;

    // doObject's Setup, the root node, the model node under it (the description's model unless it
    // is an editor dummy model; an empty node when nothing loads), the description's transform.
    bool Setup(const doObjectDesc& desc) override;
    // The root detached from its parent.
    bool Shutdown() override;
    // The nodes and the owner let go.
    bool Destroy() override;
    void SetTransform(const mmTransform& transform) override;
    void OnLink(doObjectCollection* collection) override;
    void OnUnlink() override;
    sgNodePtr GetNodePtr() const override { return m_ptrRoot; }

    // UpdateFromEntry with the argument and the entry.
    virtual void Refresh(s32 argument);
    virtual const mmTransform& GetLocalTransform() const;
    // direct: the transform copied into the root node; otherwise the root's local matrix from it.
    virtual void SetLocalTransform(const mmTransform& transform, bool direct);
    sgNodePtr GetRootNode() const { return m_ptrRoot; }
    void AttachChild(const sgNodePtr& node);
    static void s_DetachChild(const sgNodePtr& node);
    // The marker lookup and the marker box; the derived classes rebuild their model here.
    virtual void UpdateFromEntry(s32 flag, sltLayoutEntry* entry);
    // The owner component (its entity carries the editable data).
    virtual void SetOwner(ceComponent* owner);
    ceComponent* GetOwner() const { return m_pOwner; }
    ceEntity* GetOwnerEntity() const;
    sltCoEditableData* GetOwnerData() const;
    // The entry of the owner's editable data; null without owner.
    sltLayoutEntry* GetEntry() const;
    virtual void SetAttached(bool attached);
    bool IsAttached() const { return m_bAttached; }
    virtual void SetParent(const sgNodePtr& parent);
    // True once SetOwner hung the object under the editor object of the element containing it:
    // its transform is then taken in that element's frame.
    bool IsInContainer() const { return m_bInContainer; }
    virtual void ShowModel(bool show);
    bool IsModelShown() const { return m_bModelShown; }
    sgNodePtr GetModelNode() const { return m_ptrModel; }
    // The editor component's shown flag: attached and model shown together.
    virtual void SetShown(bool shown);
    // The editor-wide display flag of the collection.
    virtual void SetDisplayFlag(bool flag) { m_bDisplayFlag = flag; }
    bool GetDisplayFlag() const { return m_bDisplayFlag; }

    // The box and matrix the selection tests: the collision box of the entry (a box computed from
    // the mesh or given) in the root's transform, else the model's bounding box in its world
    // matrix when the model is a graphic, else the pick box in the root's transform at unit scale; the matrix
    // then scaled by 1.005 on each axis so that the box encloses the object slightly.
    virtual void GetPickInfo(deObjectPickInfo& out) const;
    // Outside the PLAY state and for an enabled (or no) owner: the ray against the pick box in the
    // pick matrix; a hit adds the model node, the point and its distance along the ray.
    virtual bool Pick(const P3f& origin, const P3f& direction, oxVector<sgPickHit>& results) const;

    const P3f& GetMarkerSize() const { return m_MarkerSize; }
    const mgColor& GetMarkerColor() const { return m_MarkerColor; }
    const mmAABB& GetPickBox() const { return m_PickBox; }
    const mmMatrix44& GetPickMatrix() const { return m_PickMatrix; }

    // True when the file is one of the editor dummy models (without case).
    static bool s_IsDummyModel(const oxString& file);

protected:
    // No update in the PLAY state, nor for an object whose owner entity is disabled.
    bool CanUpdate() const;
    // Takes the size and colour of that parameter set once, while the size is still (0, 0, 0).
    void LookUpMarker(const char* type, const char* name);
    // The marker box and pick record of the base update (steps after the lookup).
    void DrawMarker();
    void ReplaceModelNode(const sgNodePtr& node);

    sgNodePtr m_ptrRoot;
    sgNodePtr m_ptrModel;
    sgNodePtr m_ptrParent;
    bool m_bModelShown = true;
    bool m_bAttached = true;
    bool m_bInContainer = false;
    bool m_bDisplayFlag = true;
    mmAABB m_PickBox;
    mmMatrix44 m_PickMatrix{true};
    P3f m_MarkerSize{0.0f, 0.0f, 0.0f};
    mgColor m_MarkerColor{128, 0, 128, 150};
    ceComponent* m_pOwner = nullptr;
};
