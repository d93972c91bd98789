#pragma once
// The owner record hung on a scene node: who owns the node (a component or a display object),
// of which kind, and the node's grid record in the game scene. The owner keeps and frees it;
// the node only points at it.
#include <memory>

#include "oxTypes.h"
#include "sgNode.h"

class gsSceneGridObject;

class dsNodeUserData
{
public:
    enum : s32
    {
        eOwner_COMPONENT = 0,
        eOwner_ENTITY = 1,
        eOwner_LIVE_ACTOR = 2,
        eOwner_DEAD_ACTOR = 3,
    };

    dsNodeUserData() = default;
    ~dsNodeUserData() { Release(); }
    dsNodeUserData(const dsNodeUserData&) = delete;
    dsNodeUserData& operator=(const dsNodeUserData&) = delete;

    void SetOwner(s32 kind, void* owner)
    {
        m_iOwnerKind = kind;
        m_pOwner = owner;
    }
    // No owner and no grid record; the kind stays until the next SetOwner.
    void Clear()
    {
        m_pOwner = nullptr;
        m_pGridObject.reset();
    }
    // Drops the grid record (and with it, once the scene grid lets go too, its node reference).
    void Release() { m_pGridObject.reset(); }
    // Drops any grid record; a graphic node gets a new one holding a reference to it.
    void Register(const sgNodePtr& node);

    void* GetOwner() const { return m_pOwner; }
    s32 GetOwnerKind() const { return m_iOwnerKind; }
    // The owner when it is an entity component (kind 0), else null whatever the owner field holds.
    void* GetComponent() const { return m_iOwnerKind == eOwner_COMPONENT ? m_pOwner : nullptr; }
    const std::shared_ptr<gsSceneGridObject>& GetGridObject() const { return m_pGridObject; }

private:
    void* m_pOwner = nullptr;
    std::shared_ptr<gsSceneGridObject> m_pGridObject;
    s32 m_iOwnerKind = eOwner_COMPONENT;
};
