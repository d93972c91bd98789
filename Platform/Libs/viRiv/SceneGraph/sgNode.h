#pragma once
// A counted node of the scene graph: an interned name, a parent (not counted) and its children
// in insertion order (each holding one reference, guarded by the node's own lock), a local
// transform and a world matrix recomputed lazily from the nearest out-of-date ancestor down.
#include <atomic>

#include "mmMatrix44.h"
#include "mmTransform.h"
#include "mpPropertySet.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "sgMatrixSlab.h"
#include "sgNodeLock.h"
#include "sgTypes.h"

namespace boost
{
template <class T>
class shared_ptr;
}
class motActorMotion;
class motMotion;
class mpIterator;
class mpBaseVariable;
class oxStreamIO;
class sgGraphEngine;
class sgRecordReader;
struct sgGraphImage;

class sgNode : public oxRefCounted
{
    MP_DECLARE_PROPERTY_SET(sgNode)

public:
    enum : u8
    {
        NODE_FLAG_FROM_LOCAL = 1, // the world matrix is derived from the local transform
        NODE_FLAG_OUT_OF_DATE = 2,
    };
    enum : u8
    {
        USER_FLAG_MAIN_BONE = 1,
        USER_FLAG_BIPED = 2,            // ApplyChannel takes the factor form
        USER_FLAG_CHANNEL_POSITION = 4, // the factor form takes the position from the channel
    };

    sgNode();
    ~sgNode() override;
    sgNode(const sgNode&) = delete;
    sgNode& operator=(const sgNode&) = delete;

    static oxRefPtr<sgNode> s_Create();
    // Changes whenever a node anywhere is attached, detached or renamed: what was looked up by
    // name over a tree holds while it stays the same.
    static u32 s_GetHierarchyStamp();
    // While one lives on a thread, the attachments, detachments and renamings that thread makes
    // change the stamp once, when the last one ends: for building a tree no other thread can reach
    // yet, whose 2 changes a node would each be a locked add on the shared stamp.
    class HierarchyChangesHeld
    {
    public:
        HierarchyChangesHeld();
        ~HierarchyChangesHeld();
        HierarchyChangesHeld(const HierarchyChangesHeld&) = delete;
        HierarchyChangesHeld& operator=(const HierarchyChangesHeld&) = delete;
    };

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpBaseVariable* GetProperty(const char* path);
    virtual u32 GetClassID() const { return sgEObjectClassID_NODE; }
    // Writes the type name into out and returns it.
    virtual oxString& GetTypeName(oxString& out) const;
    virtual bool IsClassCompatible(u32 id) const { return id == GetClassID(); }
    // Final: every world-matrix update walks the chain through it, called directly.
    virtual bool NeedsWorldUpdate() const final;
    virtual void UpdateWorldMatrix();
    virtual void Invalidate();
    // Final, and called by Invalidate only for a node with children.
    virtual void InvalidateChildren() final;
    virtual void OnAttached() {}
    virtual void OnDetached() {}
    // The node payload (a version 3 chunk: name, user flags, local transform, node-flag bit 0);
    // versions 1 and 2 are read too. False, with the node unchanged, on refused bytes.
    virtual bool Serialize(oxStreamIO& stream);
    // After a read: puts what Serialize set into the image's last entry (the kind's own fields
    // into its own list, their index into form); false for a kind that keeps none, whose graphs
    // are then always read.
    virtual bool KeepStoredForm(sgGraphImage& image, u32& form) const;
    // On a new node of the kind: sets the fields of the image's entry as its read did.
    virtual void TakeStoredForm(const sgGraphImage& image, u32 entry);
    // Set-up after loading; false stops the post-load pass below this node.
    virtual bool Prepare(sgGraphEngine& engine);
    virtual void ResolveReferences(sgGraphEngine& engine, const oxRefPtr<sgNode>& graph);

    // ---- Motion channels (times in seconds, frames of the motion's channels)
    // The channels of GetBipName(bipIndex) evaluated at the time, each applied with the weight;
    // then the same on every child.
    virtual void ApplyMotion(motActorMotion& motion, f32 time, u32 bipIndex, f32 weight);
    // Blends pairwise when both motions have as many channels for this node, else applies B's;
    // then the same on every child.
    virtual void BlendMotions(motActorMotion& motionA, f32 timeA, motActorMotion& motionB, f32 timeB, f32 weight,
                              u32 bipIndex);
    // A transform channel's transform becomes the local transform (user-flag bit 1: the factor
    // form); other kinds are ignored here.
    virtual void ApplyChannel(const boost::shared_ptr<motMotion>& channel, f32 factor);
    // Two transform channels at their frames, interpolated into the local transform without
    // invalidating.
    virtual void BlendChannels(const boost::shared_ptr<motMotion>& channelA, f32 frameA,
                               const boost::shared_ptr<motMotion>& channelB, f32 frameB, f32 weight);

    // ---- Hierarchy
    // Takes the child from its old parent and appends it. A node is never placed below itself
    // or one of its descendants (reported, false).
    bool AddChild(oxRefPtr<sgNode> child);
    // False when the node is not a child of this one.
    bool RemoveChild(sgNode* child);
    void RemoveLastChild();
    void RemoveAllChildren();
    void DetachFromParent();
    u32 GetNbChild() const;
    // Room for that many more children, so a reader that knows the count appends without growing.
    void ReserveChildren(u32 count);
    // Null with a report for an index not below GetNbChild.
    oxRefPtr<sgNode> GetChild(u32 index) const;
    // Null without a report: for walks whose handlers may remove children.
    oxRefPtr<sgNode> FindChild(u32 index) const;
    oxRefPtr<sgNode> GetFather() const;
    sgNode* GetParent() const { return m_pParent; }
    void GetChildrenOfClass(oxVector<oxRefPtr<sgNode>>& out, u32 id) const;
    // Children whose subtree holds a graphic node; 0 lets walks skip the subtree.
    u32 GetGraphicCount() const { return m_uGraphicCount.load(std::memory_order_relaxed); }

    // ---- Name (interned; compared without case)
    const oxString& GetName() const;
    bool HasName() const { return m_pName != nullptr; }
    void SetName(const oxString& name);
    void SetName(const char* name) { SetName(oxString(name ? name : "")); }
    // The name of this node's channels for biped number bipIndex.
    oxString GetBipName(u32 bipIndex) const;
    bool IsNamed(const oxString& name) const;

    // ---- Transform
    const mmMatrix44& GetWorldMatrix()
    {
        UpdateWorldMatrix();
        return m_pMatrices->m_World;
    }
    P3f GetWorldPosition();
    void GetLocalMatrix(mmMatrix44& out) const { m_Transform.GetMatrix(out); }
    const mmTransform& GetLocalTransform() const { return m_Transform; }
    void SetLocalMatrix(const mmMatrix44& m);
    void SetLocalTransform(const P3f& position, const mmQuat& rotation, const P3f& scale);
    void SetLocalTransformRaw(const mmTransform& transform);
    void SetRotationFromMatrix(const mmMatrix44& m);
    void SetRotationAxisAngle(const P3f& axis, f32 angle);
    // Yaw a, pitch b, roll c.
    void SetRotationAngles(f32 a, f32 b, f32 c);
    P3f GetRotationAngles() const;
    void SetWorldMatrix(const mmMatrix44& m, bool updateLocal);

    // The state given to this node and, one by one, to every node below it.
    void SetStateRecursive(u32 state);
    u32 GetState() const { return m_uState; }
    // The node's own motion: what the display holding the node moves by itself (a vehicle's
    // wheels). Paused, that display leaves it still until it is resumed.
    void PauseMotion() { m_bMotionPaused = true; }
    void ResumeMotion() { m_bMotionPaused = false; }
    bool IsMotionPaused() const { return m_bMotionPaused; }

    u8 GetUserFlags() const { return m_uUserFlags; }
    void SetUserFlags(u8 flags) { m_uUserFlags = flags; }
    u8 GetNodeFlags() const { return m_uNodeFlags; }
    void SetNodeFlags(u8 flags) { m_uNodeFlags = flags; }

    // The owner record of the display object or component that owns the node (null: none);
    // the owner keeps and frees it, the node only points at it.
    void* GetUserData() const { return m_pUserData; }
    void SetUserData(void* record) { m_pUserData = record; }

protected:
    // What the node payload stores; read into a record first, so a refused payload changes
    // nothing.
    struct NodeRecord
    {
        enum : u32
        {
            SHORT_NAME_BYTES = 63
        };
        // The name as written; a name read whole from a stream that knows its length and of at
        // most SHORT_NAME_BYTES stored bytes lies in m_ShortName instead (m_bShortName).
        oxString m_Name;
        bool m_bShortName = false;
        u32 m_uShortNameLength = 0;
        char m_ShortName[SHORT_NAME_BYTES + 1];
        u8 m_uUserFlags = 0;
        mmTransform m_Transform;
        bool m_bFromLocal = true;
    };
    NodeRecord GetNodeRecord() const;
    // Reads or writes the record by the stream's mode; false (reported) on refused bytes.
    static bool SerializeNodeRecord(oxStreamIO& stream, NodeRecord& record);
    // The record in its current stored form, from the reader's bytes; false (nothing reported)
    // for any other bytes, which SerializeNodeRecord then reads.
    static bool ReadCurrentNodeRecord(sgRecordReader& reader, NodeRecord& record);
    // The record's name, by the stream's mode.
    static bool SerializeRecordName(oxStreamIO& stream, NodeRecord& record);
    // Takes the record (the name interned, an empty one unnamed), then Invalidate.
    void SetNodeRecord(const NodeRecord& record);
    // The world matrix as last computed, without asking for an update: for an UpdateWorldMatrix
    // override once its update is done. Asking GetWorldMatrix there would enter the override
    // again, and without end while an ancestor that declines its own update (a hidden
    // foundation) keeps the chain out of date.
    const mmMatrix44& GetStoredWorldMatrix() const { return m_pMatrices->m_World; }
    // The node part of KeepStoredForm and TakeStoredForm, for the kinds built on this one.
    bool KeepNodeForm(sgGraphImage& image) const;
    void TakeNodeForm(const sgGraphImage& image, u32 entry);

private:
    // A child counts towards its parent's graphic counter while this holds.
    bool HoldsGraphic() const { return IsClassCompatible(sgEObjectClassID_GRAPHIC) || GetGraphicCount() != 0; }
    // The child list's count and emptiness for readers without the lock, after a change of it.
    void PublishChildCount();
    void RaiseGraphicCount();
    void LowerGraphicCount();
    bool IsAncestorOrSelf(const sgNode* node) const;
    // Holds the interned name, letting the one held before go.
    void TakeName(const oxString* interned);
    // SetNodeRecord's work for a name interned with a holder for this node (null: unnamed).
    void SetStoredFields(const oxString* interned, u8 userFlags, const mmTransform& transform, bool fromLocal);
    // Whether one of the first `steps` nodes of the chain from n decides for an update.
    static bool ChainNeedsWorldUpdate(const sgNode* n, u32 steps);
    // The same answer for a node of those flags and parent, its first step without a call.
    static bool FirstStepNeedsWorldUpdate(u8 nodeFlags, const sgNode* parent, u32 steps);
    // The world matrix of a node marked up to date that needed it: the local matrix rebuilt when
    // stale, the parent's brought up to date first.
    [[gnu::noinline]] void RefreshWorldMatrix();
    oxString GetFatherName() const;
    void IgnoreFatherName(const oxString&) {}
    oxString GetNameValue() const { return GetName(); }
    void SetNameValue(const oxString& name) { SetName(name); }

    // The fields a world-matrix update reads lie together at the front, right after the
    // reference count; the matrices lie in the slab, beside those of the nodes created with
    // this one.
    u8 m_uNodeFlags = NODE_FLAG_FROM_LOCAL | NODE_FLAG_OUT_OF_DATE;
    bool m_bLocalMatrixStale = true; // the local matrix waits for the transform
    bool m_bMotionPaused = false;
    // Whether the child list is empty, stored with the count: an invalidation reaching a leaf
    // reads nothing past the node's first bytes.
    std::atomic<bool> m_bHasChildren{false};
    u8 m_uUserFlags = 0;
    sgNode* m_pParent = nullptr;
    sgMatrixBlock* m_pMatrices;
    // The child count, kept under the lock, read without it by GetNbChild.
    std::atomic<u32> m_uChildCount{0};
    std::atomic<u32> m_uGraphicCount{0};
    // The display state the node and its children were last given (0: off).
    u32 m_uState = 0;
    oxVector<oxRefPtr<sgNode>> m_vChildren;
    mutable sgNodeLock m_ChildrenLock;
    const oxString* m_pName = nullptr;
    mmTransform m_Transform;
    void* m_pUserData = nullptr;
};
typedef oxRefPtr<sgNode> sgNodePtr;

// Whether the chunk about to be opened carries markers: always when writing; when reading, when
// its stored word has the flag bit (files written before chunks had markers store none). The
// stream stays where it was.
bool sgNextChunkMarked(oxStreamIO& stream);
// Asks for a node's first line and for the first fields of its kind (derived kinds keep there
// what walks read), ahead of a visit.
inline void sgPrefetchNode(const sgNode* node)
{
    __builtin_prefetch(node);
    __builtin_prefetch(reinterpret_cast<const char*>(node) + sizeof(sgNode));
}
// True when the chunk end marker comes next, or when the chunk carries no markers; the stream
// stays where it was. Readers check it before they take what they read.
bool sgPeekEndMarker(oxStreamIO& stream, bool marked = true);
