#pragma once
// One kind of entity: the ordered pools of its components, and per pool a table
// of components indexed by the entity's slot.
#include "oxFixedString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceComponent;
class ceComponentPool;
class ceEntity;
class cePsEntity;
class cmeMessage;

class ceEntityPattern
{
public:
    using NameList = oxVector<oxFixedString>;

    ceEntityPattern();
    virtual ~ceEntityPattern();
    ceEntityPattern(const ceEntityPattern&) = delete;
    ceEntityPattern& operator=(const ceEntityPattern&) = delete;

    void SetName(const char* name) { m_Name = name; }
    const oxFixedString& GetName() const { return m_Name; }
    void SetScene(s32 scene) { m_iScene = scene; }
    s32 GetScene() const { return m_iScene; }
    void SetId(s32 id) { m_iId = id; }
    s32 GetId() const { return m_iId; }

    void Build(const NameList& mandatory, const NameList& optional);
    void AddPools(const NameList& mandatory, const NameList& optional);
    // False for an unknown name, a pool of another scene (reported) or a pool already there.
    bool AddPool(const oxFixedString& name, bool optional);
    // The pool's table goes with it; its components are left to their pool.
    bool RemovePool(const oxFixedString& name);
    void RemovePools(const NameList& first, const NameList& second);
    bool Register();
    bool Unregister();

    bool HasComponent(const oxFixedString& name, const cePsEntity* section) const;
    s32 GetEntityCount() const;
    s32 GetSlotCount() const { return m_iSlotCount; }
    u32 GetPoolCount() const { return (u32)m_vpComponentPool.size(); }
    ceComponentPool* GetPool(u32 index) const { return index < m_vpComponentPool.size() ? m_vpComponentPool[index] : nullptr; }
    bool IsOptional(u32 index) const { return index < m_vbOptional.size() && m_vbOptional[index]; }

    bool AddEntity(ceEntity* entity);
    bool AddEntitySlot(ceEntity* entity);
    bool RemoveEntity(ceEntity* entity);
    bool ChangePrototype(ceEntity* entity);
    void EnableEntity(ceEntity* entity);
    void DisableEntity(ceEntity* entity);
    void SendToComponents(ceEntity* entity, s32 code, const cmeMessage& message);

    ceComponent* GetComponent(const ceEntity* entity, s32 typeId) const;
    ceComponent* GetComponentExact(const ceEntity* entity, s32 typeId) const;
    ceComponent* GetComponentByName(const ceEntity* entity, const oxFixedString& name) const;
    void GatherComponents(const ceEntity* entity, oxVector<ceComponent*>& list) const;

private:
    bool TakeSlot(ceEntity* entity, bool makeComponents);
    // Null for a slot past the end of a table added after the slot was taken.
    ceComponent* At(u32 pool, s32 slot) const;
    void Set(u32 pool, s32 slot, ceComponent* component);
    static void EnableComponent(ceComponentPool* pool, ceEntity* entity, ceComponent* component);
    static void DisableComponent(ceComponentPool* pool, ceEntity* entity, ceComponent* component);

    // Per type id, the pools that are of that kind, in pattern order; filled on
    // first use and forgotten when the pool list changes.
    const oxVector<u32>& KindPools(s32 typeId) const;
    mutable oxVector<oxVector<u32>> m_vKindPools;
    mutable oxVector<bool> m_vKindKnown;

    s32 m_iSlotCount;
    oxVector<bool> m_vbOptional;
    oxVector<bool> m_vbEmptySlot;
    s32 m_iScene;
    oxFixedString m_Name;
    s32 m_iId;
    oxVector<ceComponentPool*> m_vpComponentPool;
    oxVector<oxVector<ceComponent*>> m_vvpComponent;
};
