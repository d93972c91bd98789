#pragma once
// The owner record of a scene node: how a node leads back to the display object or component
// that owns it. The owner points its node at the record (sgNode::SetOwnerRecord) and frees it
// with the node. Owner kind 0 means the owner is an entity component; readers that want a
// component take it only then.
#include "oxTypes.h"

class ceComponent;

class dsNodeUserData
{
public:
    dsNodeUserData() = default;
    dsNodeUserData(s32 kind, void* owner) : m_pOwner(owner), m_iOwnerKind(kind) {}

    void SetOwner(s32 kind, void* owner)
    {
        m_iOwnerKind = kind;
        m_pOwner = owner;
    }
    // No owner; the kind is written by the next SetOwner.
    void Clear() { m_pOwner = nullptr; }

    void* GetOwner() const { return m_pOwner; }
    s32 GetOwnerKind() const { return m_iOwnerKind; }
    // The owning component, null unless the owner kind is 0.
    ceComponent* GetComponent() const { return m_iOwnerKind == 0 ? static_cast<ceComponent*>(m_pOwner) : nullptr; }

private:
    void* m_pOwner = nullptr;
    s32 m_iOwnerKind = 0;
};
