#pragma once
// One kind of entity: the ordered pools of its components, and per pool a table
// of components indexed by the entity's slot.
#include "ceComponentPool.h"
#include "oxFixedString.h"
#include "oxTypes.h"
#include "oxVector.h"

class ceComponent;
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
    ceComponentPool* GetPool(u32 index) const
    {
        return index < m_vpComponentPool.size() ? m_vpComponentPool[index] : nullptr;
    }
    bool IsOptional(u32 index) const { return index < m_vbOptional.size() && m_vbOptional[index]; }

    bool AddEntity(ceEntity* entity);
    bool AddEntitySlot(ceEntity* entity);
    bool RemoveEntity(ceEntity* entity);
    bool ChangePrototype(ceEntity* entity);
    void EnableEntity(ceEntity* entity);
    void DisableEntity(ceEntity* entity);
    void SendToComponents(ceEntity* entity, s32 code, const cmeMessage& message);

    ceComponent* GetComponent(const ceEntity* entity, s32 typeId) const;
    // The component of that kind (own id or an ancestor's) in the slot, no validity test.
    inline ceComponent* FindComponent(s32 slot, s32 typeId) const;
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

    // Per type id, where the components of that kind are: the table of the first pool
    // of that kind (its data and size), and the further pools of that kind in
    // m_vKindExtra. Read on every component lookup, so it is a flat table indexed by
    // the id; rebuilt when the pool list, a table's storage or any pool's kind changes.
    struct KindSlot
    {
        ceComponent* const* m_ppData;
        u32 m_uSize;
        u32 m_uExtraFirst;
        u32 m_uExtraCount;
    };
    void RebuildKinds() const;
    void ForgetKinds() { m_uKindStamp = 0; }
    ceComponent* FindInFurtherPools(s32 slot, const KindSlot& kind) const;
    mutable oxVector<KindSlot> m_vKindSlot;
    mutable oxVector<u32> m_vKindExtra;
    mutable u32 m_uKindStamp = 0;

    s32 m_iSlotCount;
    oxVector<bool> m_vbOptional;
    oxVector<bool> m_vbEmptySlot;
    s32 m_iScene;
    oxFixedString m_Name;
    s32 m_iId;
    oxVector<ceComponentPool*> m_vpComponentPool;
    oxVector<oxVector<ceComponent*>> m_vvpComponent;
};

inline ceComponent* ceEntityPattern::FindComponent(s32 slot, s32 typeId) const
{
    if (m_uKindStamp != ceComponentPool::s_GetKindStamp())
        RebuildKinds();
    if ((u32)typeId >= (u32)m_vKindSlot.size())
        return nullptr;
    const KindSlot& kind = m_vKindSlot[(size_t)typeId];
    if ((u32)slot < kind.m_uSize)
        if (ceComponent* component = kind.m_ppData[(u32)slot])
            return component;
    return kind.m_uExtraCount ? FindInFurtherPools(slot, kind) : nullptr;
}
