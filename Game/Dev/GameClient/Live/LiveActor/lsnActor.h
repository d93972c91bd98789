#pragma once
// Base of the live layer's actors: a staged live object made from a prototype, with a class, a
// transform (position, rotation angles about X, Y and Z, scale), the display object that draws it,
// the Lua table through which the scene scripts reach it ("pReference", "px", "py", "pz") and the
// actors attached to it.
//
// Transform changes are recorded, not applied: the first change of a frame lists the actor in the
// post-transform list, and s_PostProcess (once a frame, from the saynete manager, which makes and
// deletes the list) hands every listed actor's world transform to its display object once.
#include <memory>
#include <vector>

#include <boost/weak_ptr.hpp>

#include "clSimpleton.h"
#include "lsnActorAttachements.h"
#include "lsnEActorClass.h"
#include "lsnPrototype.h"
#include "mmPnt.h"
#include "mmTransform.h"
#include "oxString.h"
#include "sgNode.h"

class cglTimeDesc;
class dlActor;
class lsnBehaviour;
class lsnMetaBehaviour;
struct mmAABB;
struct mmRay;
namespace LuaPlus
{
class LuaObject;
}

class lsnActor : public clSimpleton
{
public:
    enum : u32
    {
        E_CHANGE_POSITION = 0x1,
        E_CHANGE_ROTATION = 0x2,
        E_CHANGE_SCALE = 0x4,
        E_CHANGE_ALL = 0x7,
    };

    // An UNDEFINED class is reported ("Corruption!") and the actor is built all the same.
    explicit lsnActor(lsnEActorClass actorClass);
    // Lets go of children still attached and leaves the post-transform list when still in it, so
    // that neither a child nor the list keeps a pointer to a freed actor.
    ~lsnActor() override;
    lsnActor(const lsnActor&) = delete;
    lsnActor& operator=(const lsnActor&) = delete;

    // The staged step, then (without a display object yet) one of the generic actor display
    // made from the prototype's display description when it names a model; a pickable
    // prototype makes the actor the owner (kind 2) of its display object.
    bool Init() override;
    bool Start() override;
    // Children and parent let go, the Lua table unbound, the post-transform entry dropped, then
    // the staged step.
    bool Shutdown() override;
    // The display object's owner cleared and the object handed back (to the generic actor
    // collection, else to any collection of the display manager), the post-transform entry
    // dropped, then the staged step.
    bool Destroy() override;

    // False for every class: each derived actor answers for its own class, then asks its base.
    virtual bool IsKindOf(lsnEActorClass actorClass) const;
    // The stored prototype; each actor class checks that it is of its family first.
    virtual const lsnPrototypePtr& GetPrototype() const;
    // True binds: the table is made once in the script manager's Lua state with "pReference"
    // (this actor) and "px", "py", "pz" at 0, and takes the global "actor" as its metatable
    // (false, logged, when there is none: the table stays bound). False unbinds ("pReference"
    // set to nil first, for a script that kept the table): true.
    virtual bool LuaBind(bool bind);
    // With a table and Lua dirty bits: the position goes to "px", "py", "pz" when bit 1 is set,
    // then the bits are cleared. Without a table the bits are kept.
    virtual void UpdateLua();
    // Whether the segment (origin, along its direction) meets the display object's box; false
    // without a display object.
    virtual bool IntersectSegment(const mmRay& segment) const;

    // --- transform (recorded through SetPostTransform; applied by s_PostProcess)
    void SetPosition(const P3f& position);
    void Translate(const P3f& offset);
    // Each angle wrapped by the float remainder of 2 pi (its sign kept).
    void SetRotation(const P3f& rotation);
    void Rotate(const P3f& angles);
    void SetScale(const P3f& scale);
    void AddScale(const P3f& scale);
    // Rotation from the normalised direction d: X = pitch ? atan2(d.z, |d.xy|) : 0, Y = 0,
    // Z = (yaw ? atan2(d.y, d.x) : 0) + pi/2, so an actor looking along +X has Z = pi/2.
    void SetDirection(const P3f& direction, bool yaw, bool pitch);
    void LookAt(const P3f& target, bool yaw, bool pitch);
    // Position, scale and the three angles taken from the transform's matrix. Deferred: listed
    // with every change bit; otherwise the transform-follow flag is set and applied at once.
    void SetTransform(const mmTransform& transform, bool deferred);
    // Lists the actor when it has no change bits yet, then ORs the bits into the change bits and
    // the Lua dirty bits; answers the change bits.
    u32 SetPostTransform(u32 bits)
    {
        // Inline: every moving actor changes twice a frame (position, then direction), and only
        // its first change lists it.
        if (m_uPostTransform == 0)
            ListForPostTransform();
        m_uPostTransform |= bits;
        m_uLuaDirty |= bits;
        return m_uPostTransform;
    }
    // While the transform-follow flag is set, the world transform goes to the display object;
    // the change bits are cleared in every case.
    void ApplyTransform();
    // The frame's pass over the post-transform list (the time is not used): every listed actor
    // applied, entries appended meanwhile included. An actor whose display fails is logged and
    // the walk goes on; the list is emptied with every entry's change bits.
    static void s_PostProcess(const cglTimeDesc& time);
    // What ApplyTransform hands the display object: translation x rotation (about Z, then the
    // negated X angle, then Y) x scale, as a transform. Whatever the follow flag.
    mmTransform GetWorldTransform() const;
    static void s_BuildWorldTransform(const P3f& position, const P3f& rotation, const P3f& scale, mmTransform& out);

    // Whether the pointer names an actor constructed and not yet destroyed (the constructor
    // and the destructor keep the set): what scripts hand back as an actor is checked here.
    static bool s_IsLive(const void* actor);

    // --- the post-transform list, made and deleted by the saynete manager
    static void s_CreateTransformActors(u32 room);
    static void s_DestroyTransformActors();
    // Null while there is none.
    static const std::vector<lsnActor*>* s_GetTransformActors() { return ms_pCtTransformActors; }

    // --- display
    dlActor* GetDisplayObject() const { return m_pDisplayObject; }
    // The display object's scene node; empty without a display object.
    sgNodePtr GetNode() const;
    bool IsVisible() const;
    // The display object's opacity (its fade); 0 without a display object.
    f32 GetOpacity() const;
    // With a display object: it writes its box into out, true. Without: false, out untouched.
    bool GetBoundingBox(mmAABB& out) const;
    // Shows or hides the display object, then every attached child, down the tree.
    void SetVisible(bool visible);
    // The display object's opacity; above 0 shows a hidden display, 0 hides a shown one; then
    // every attached child, down the tree.
    void SetOpacity(f32 opacity);

    // --- attachments
    // Moves the child here: out of its old parent, into this actor's list, its display node
    // linked under this display at the named bone (the root for an empty name). Null is ignored;
    // this actor itself or one of its ancestors is refused ("LIVE" assertion), as it would make
    // a cycle.
    void Attach(const lsnActorPtr& child, const oxString& bone);
    // Out of the parent's list, its display node back in its collection's scene.
    void Detach();
    // Every child let go the same way, then the list emptied.
    void DetachAll();
    lsnActor* GetParent() const { return m_pParent; }
    const lsnActorAttachements& GetAttachments() const { return m_oAttachments; }

    // --- accessors
    void SetPrototype(const lsnPrototypePtr& prototype) { m_pPrototype = prototype; }
    const P3f& GetPosition() const { return m_vPosition; }
    const P3f& GetRotation() const { return m_vRotation; }
    const P3f& GetScale() const { return m_vScale; }
    lsnEActorClass GetActorClass() const { return m_eClass; }
    u32 GetPostTransformBits() const { return m_uPostTransform; }
    u32 GetLuaDirtyBits() const { return m_uLuaDirty; }
    bool IsFollowingTransform() const { return m_bFollowTransform; }
    // Null while unbound.
    LuaPlus::LuaObject* GetScriptTable() const { return m_pScriptTable; }
    // -1 until the actor pool registers the actor; the pool writes it.
    s32 GetPoolIndex() const { return m_iPoolIndex; }
    void SetPoolIndex(s32 index) { m_iPoolIndex = index; }
    // The traffic behaviour that moves the actor (set by the behaviours), or expired.
    const std::weak_ptr<lsnBehaviour>& GetBehaviour() const { return m_wpBehaviour; }
    void SetBehaviour(const std::weak_ptr<lsnBehaviour>& behaviour) { m_wpBehaviour = behaviour; }
    // The meta behaviour that moves the actor along its lane (set by the meta behaviours' s_Create),
    // or expired.
    const boost::weak_ptr<lsnMetaBehaviour>& GetMetaBehaviour() const { return m_wpMetaBehaviour; }
    void SetMetaBehaviour(const boost::weak_ptr<lsnMetaBehaviour>& behaviour) { m_wpMetaBehaviour = behaviour; }

protected:
    // Whether the description names a model to make a display object of.
    bool WantsDisplay() const;
    // Leaves the parent; the reference the parent held comes back, so that the caller outlives
    // the step even when the parent held its only one.
    lsnActorPtr DetachFromParent();
    // Out of the post-transform list when listed (the text names the asking step when the list
    // is missing); the change bits cleared.
    void LeaveTransformList(const char* missingText);

    // What a moving actor's every frame writes and reads comes first, together (the traffic moves
    // thousands of actors a frame, apart in memory): the transform, its change bits, the display
    // object, the attachments its opacity reaches and the follow flag of the post-transform pass.
    P3f m_vPosition{0.0f, 0.0f, 0.0f};
    P3f m_vRotation{0.0f, 0.0f, 0.0f};
    P3f m_vScale{1.0f, 1.0f, 1.0f};
    u32 m_uPostTransform = 0;
    u32 m_uLuaDirty = 0;
    dlActor* m_pDisplayObject = nullptr;
    lsnActorAttachements m_oAttachments;
    bool m_bFollowTransform = true;
    // Set while this actor's display node hangs under its parent's display node.
    bool m_bDisplayLinked = false;
    lsnEActorClass m_eClass;
    LuaPlus::LuaObject* m_pScriptTable = nullptr;
    lsnActor* m_pParent = nullptr;
    s32 m_iPoolIndex = -1;
    std::weak_ptr<lsnBehaviour> m_wpBehaviour;
    boost::weak_ptr<lsnMetaBehaviour> m_wpMetaBehaviour;
    lsnPrototypePtr m_pPrototype;

private:
    // Appended to the post-transform list (asserted when the list is missing).
    void ListForPostTransform();

    static std::vector<lsnActor*>* ms_pCtTransformActors;
};
