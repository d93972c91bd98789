#pragma once
// A counted node of the scene graph: a name, a parent (not counted) and its children in
// insertion order, each holding one reference. The children list has a lock of its own.
#include "oxCriticalSection.h"
#include "oxFixedString.h"
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

enum sgEObjectClassID : u32
{
    sgEObjectClassID_NODE = 2,
    sgEObjectClassID_CAMERA = 10,
};

class sgNode : public oxRefCounted
{
public:
    sgNode();
    ~sgNode() override;
    sgNode(const sgNode&) = delete;
    sgNode& operator=(const sgNode&) = delete;

    static oxRefPtr<sgNode> s_Create();

    virtual u32 GetClassID() const { return sgEObjectClassID_NODE; }
    virtual const char* GetTypeName() const { return "Node"; }

    // The name is interned; an empty name leaves the node unnamed.
    void SetName(const char* name);
    const oxFixedString& GetName() const { return m_Name; }

    // Takes the child from its old parent (when it has one), appends it and becomes its parent.
    // A node is never made a child of itself or of one of its own descendants.
    bool AddChild(const oxRefPtr<sgNode>& child);
    // False when the node is not a child of this one.
    bool RemoveChild(sgNode* child);
    void DetachFromParent();

    sgNode* GetParent() const { return m_pParent; }
    u32 GetChildCount() const;
    // Null past the last child.
    oxRefPtr<sgNode> GetChild(u32 index) const;

private:
    bool IsAncestorOrSelf(const sgNode* node) const;

    u32 m_uReserved = 0;
    sgNode* m_pParent = nullptr;
    oxVector<oxRefPtr<sgNode>> m_vChildren;
    mutable oxCriticalSection m_ChildrenLock;
    oxFixedString m_Name;
};
typedef oxRefPtr<sgNode> sgNodePtr;
