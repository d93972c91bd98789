#pragma once
// Base of the component pools: one pool per component class, registered by the
// class's upper-case name, bound to the manager that runs those components.
#include <unordered_map>
#include <vector>

#include "oxFixedString.h"
#include "oxTypes.h"

class ceComponent;
class ceComponentManager;
class ceEntity;
class ceEntityPrototype;

class ceComponentPool
{
public:
    ceComponentPool();
    virtual ~ceComponentPool();
    ceComponentPool(const ceComponentPool&) = delete;
    ceComponentPool& operator=(const ceComponentPool&) = delete;

    virtual bool Init();
    virtual bool Exit();
    // An empty name registers nothing and succeeds; a taken name is refused.
    virtual bool Register();
    virtual bool Unregister();

    virtual ceComponent* GetComponent(s32 index) = 0;
    virtual ceComponent* CreateComponent(ceEntity* entity, ceEntityPrototype* prototype) = 0;
    virtual void DestroyComponent(ceComponent* component) = 0;
    virtual s32 GetComponentCount() const = 0;

    void SetName(const char* name) { m_Name = name; }
    void SetTypeId(s32 typeId)
    {
        m_iTypeId = typeId;
        ++s_uKindStamp;
    }
    void SetManager(ceComponentManager* manager) { m_pManager = manager; }
    void SetScene(s32 scene) { m_iScene = scene; }
    void SetParentPool(ceComponentPool* parent)
    {
        m_pParentPool = parent;
        ++s_uKindStamp;
    }

    const oxFixedString& GetName() const { return m_Name; }
    s32 GetTypeId() const { return m_iTypeId; }
    ceComponentManager* GetManager() const { return m_pManager; }
    ceComponentPool* GetParentPool() const { return m_pParentPool; }
    s32 GetScene() const { return m_iScene; }

    // Own type id, or one of an ancestor pool.
    bool IsKindOf(s32 typeId) const;
    // Changes whenever a type id or a parent link changes anywhere, so that tables
    // built from the kinds of pools know when to be rebuilt.
    static u32 s_GetKindStamp() { return s_uKindStamp; }

    // The components of this pool whose entity is the given object, in the pool's
    // order; null when there is none. The first call builds a table of the pool's
    // components by entity, which the pool then keeps up as it makes and destroys them.
    const std::vector<ceComponent*>* FindByEntity(const void* entity);

protected:
    static inline u32 s_uKindStamp = 1;
    // Called by the pools once a new component knows its entity, and when one leaves.
    void NoteListed(ceComponent* component);
    void NoteUnlisted(ceComponent* component);

    oxFixedString m_Name;
    s32 m_iTypeId;
    ceComponentManager* m_pManager;
    ceComponentPool* m_pParentPool;
    s32 m_iScene;

private:
    std::unordered_map<const void*, std::vector<ceComponent*>> m_mByEntity;
    bool m_bByEntityBuilt = false;
};
