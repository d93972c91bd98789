/*
 * Stores components by pool and by slot: an entity takes one slot number, which selects its entry
 * in each pool's table. Pool list, optional flags and tables are parallel vectors, so an index
 * into one is valid in the others and they must change together. Adding an entity fills the tables
 * through the pools, enabling and disabling walk the entries and tell the pools' managers, and
 * removal empties the entries and frees the slot for reuse. Lookups by type go through a derived
 * kind table that is rebuilt lazily when its stamp is out of date. ChangePrototype combines these
 * steps to refit a live entity, possibly into another pattern.
 */
#include "ceEntityPattern.h"

#include <algorithm>

#include "ceComponent.h"
#include "ceComponentManager.h"
#include "ceComponentPool.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cePsEntity.h"
#include "cmNameRegistry.h"
#include "oxLog.h"

ceEntityPattern::ceEntityPattern() : m_iSlotCount(0), m_iScene(0), m_iId(-1) {}

ceEntityPattern::~ceEntityPattern() { cmEntityPatternRegistry::s_Unregister(m_Name, this); }

void ceEntityPattern::Build(const NameList& mandatory, const NameList& optional)
{
    OX_ASSERT(m_vpComponentPool.empty(), "CoreEntity", "m_vpComponentPool must be empty");
    const size_t total = m_vpComponentPool.size() + mandatory.size() + optional.size();
    m_vpComponentPool.reserve(total);
    m_vbOptional.reserve(total);
    m_vvpComponent.reserve(total);
    AddPools(mandatory, optional);
}

// Mandatory names go first, so a name present in both lists stays mandatory: its second AddPool
// finds the pool already there and returns false.
void ceEntityPattern::AddPools(const NameList& mandatory, const NameList& optional)
{
    for (const oxFixedString& name : mandatory)
        AddPool(name, false);
    for (const oxFixedString& name : optional)
        AddPool(name, true);
}

bool ceEntityPattern::AddPool(const oxFixedString& name, bool optional)
{
    cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance();
    ceComponentPool* pool = registry ? registry->Find(name) : nullptr;
    if (!pool)
        return false;
    // The scene must be set before pools are added, since each pool is compared with the value
    // held at that moment, 0 by default.
    if (pool->GetScene() != m_iScene)
    {
        OX_ERROR("CoreEntity", "Component pool <%s> scene %d does not match with entity pattern scene %d", name.c_str(),
                 pool->GetScene(), m_iScene);
        return false;
    }
    if (std::find(m_vpComponentPool.begin(), m_vpComponentPool.end(), pool) != m_vpComponentPool.end())
        return false;
    m_vpComponentPool.push_back(pool);
    // Zeroing the stamp makes the next FindComponent rebuild the kind table; this relies on the
    // shared kind stamp not being 0.
    ForgetKinds();
    m_vbOptional.push_back(optional);
    // The new table starts empty even if entities already hold slots; At gives null for them until
    // Set grows it.
    m_vvpComponent.emplace_back();
    return true;
}

bool ceEntityPattern::RemovePool(const oxFixedString& name)
{
    for (size_t i = 0; i < m_vpComponentPool.size(); ++i)
        if (m_vpComponentPool[i]->GetName() == name)
        {
            // Pools behind the erased one move down by one index. The kind table stores such
            // indexes, so it has to be dropped as well.
            m_vpComponentPool.erase(m_vpComponentPool.begin() + (std::ptrdiff_t)i);
            ForgetKinds();
            m_vbOptional.erase(m_vbOptional.begin() + (std::ptrdiff_t)i);
            m_vvpComponent.erase(m_vvpComponent.begin() + (std::ptrdiff_t)i);
            return true;
        }
    return false;
}

void ceEntityPattern::RemovePools(const NameList& first, const NameList& second)
{
    for (const oxFixedString& name : first)
        RemovePool(name);
    for (const oxFixedString& name : second)
        RemovePool(name);
}

bool ceEntityPattern::Register() { return cmEntityPatternRegistry::s_Register(m_Name, this); }

bool ceEntityPattern::Unregister()
{
    if (!m_Name.IsEmpty())
        if (cmEntityPatternRegistry* registry = cmEntityPatternRegistry::s_GetInstance())
            registry->Erase(m_Name);
    return true;
}

bool ceEntityPattern::HasComponent(const oxFixedString& name, const cePsEntity* section) const
{
    // A mandatory pool counts for any section, even null; an optional one counts only when the
    // section asks for it by name.
    for (size_t i = 0; i < m_vpComponentPool.size(); ++i)
        if (m_vpComponentPool[i]->GetName() == name)
            return !m_vbOptional[i] || (section && section->HasOptionalComponent(name));
    return false;
}

s32 ceEntityPattern::GetEntityCount() const
{
    // Freed slots stay in the vector, so with five slots of which two are empty this gives 3,
    // while GetSlotCount still gives 5.
    return (s32)std::count(m_vbEmptySlot.begin(), m_vbEmptySlot.end(), false);
}

ceComponent* ceEntityPattern::At(u32 pool, s32 slot) const
{
    const oxVector<ceComponent*>& table = m_vvpComponent[pool];
    return (slot >= 0 && (size_t)slot < table.size()) ? table[(size_t)slot] : nullptr;
}

// Tables grow only when a real component needs the room: slot 4 in a table of size 2 resizes it to
// 5 with null in 2 and 3, while a null for slot 4 changes nothing. The slot must not be negative.
void ceEntityPattern::Set(u32 pool, s32 slot, ceComponent* component)
{
    oxVector<ceComponent*>& table = m_vvpComponent[pool];
    if ((size_t)slot >= table.size())
    {
        if (!component)
            return;
        table.resize((size_t)slot + 1, nullptr);
        // The kind table points into the tables' storage.
        ForgetKinds();
    }
    table[(size_t)slot] = component;
}

// Reuses the lowest empty slot, otherwise appends one. With flags {false, true, false} the entity
// gets slot 1; with {false, false} it gets slot 2 and the slot count becomes 3. Without a section
// it fails before anything is changed.
bool ceEntityPattern::TakeSlot(ceEntity* entity, bool makeComponents)
{
    ceEntityPrototype* prototype = entity->GetPrototype();
    const cePsEntity* section = prototype ? static_cast<const cePsEntity*>(prototype->GetSection(0, true)) : nullptr;
    if (!section)
    {
        OX_ERROR("CoreEntity", "Could not find Entity section within prototype");
        return false;
    }
    auto free = std::find(m_vbEmptySlot.begin(), m_vbEmptySlot.end(), true);
    const s32 slot = free != m_vbEmptySlot.end() ? (s32)(free - m_vbEmptySlot.begin()) : m_iSlotCount;
    for (u32 i = 0; i < m_vpComponentPool.size(); ++i)
    {
        ceComponent* component = nullptr;
        if (makeComponents && (!m_vbOptional[i] || section->HasOptionalComponent(m_vpComponentPool[i]->GetName())))
            component = m_vpComponentPool[i]->CreateComponent(entity, prototype);
        Set(i, slot, component);
    }
    if (free != m_vbEmptySlot.end())
        *free = false;
    else
    {
        m_vbEmptySlot.push_back(false);
        ++m_iSlotCount;
    }
    // The entity learns its slot only after the tables are filled, so during CreateComponent its
    // index does not yet lead to the new components.
    entity->SetIndex(slot);
    return true;
}

bool ceEntityPattern::AddEntity(ceEntity* entity) { return TakeSlot(entity, true); }
// Takes the slot but leaves its entries null; ChangePrototype uses this and fills them itself with
// carried-over or new components.
bool ceEntityPattern::AddEntitySlot(ceEntity* entity) { return TakeSlot(entity, false); }

// The slot is flagged empty rather than erased, because erasing it would shift the indexes of the
// entities behind it.
bool ceEntityPattern::RemoveEntity(ceEntity* entity)
{
    const s32 slot = entity->GetIndex();
    // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295. Such an entity
    // is reported and left unchanged, yet the result is still true.
    if ((u32)slot >= m_vbEmptySlot.size())
    {
        static bool s_bSite = true;
        oxLogReportAssert(&s_bSite, "CoreEntity", __FILE__, __LINE__, "iSlot >= 0 && iSlot < m_vbEmptySlot.size()",
                          "SlotIndex %d out of range [0,%d]", slot, (s32)m_vbEmptySlot.size());
        return true;
    }
    for (u32 i = 0; i < m_vpComponentPool.size(); ++i)
        if (ceComponent* component = At(i, slot))
        {
            // The entry is cleared before the component is destroyed, so a lookup made during
            // destruction no longer finds it.
            Set(i, slot, nullptr);
            m_vpComponentPool[i]->DestroyComponent(component);
        }
    m_vbEmptySlot[(size_t)slot] = true;
    entity->SetIndex(-1);
    return true;
}

void ceEntityPattern::EnableComponent(ceComponentPool* pool, ceEntity* entity, ceComponent* component)
{
    // The manager is told between OnPreEnable and the flag, so it sees a prepared component that
    // this call has not yet marked enabled. DisableComponent goes the other way round, flag first
    // and manager second.
    component->OnPreEnable();
    if (ceComponentManager* manager = pool->GetManager())
        manager->OnComponentAdded(entity, component);
    component->SetEnabled(true);
}

void ceEntityPattern::DisableComponent(ceComponentPool* pool, ceEntity* entity, ceComponent* component)
{
    component->SetEnabled(false);
    if (ceComponentManager* manager = pool->GetManager())
        manager->OnComponentRemoved(entity, component);
}

void ceEntityPattern::EnableEntity(ceEntity* entity)
{
    if (!entity->IsValid())
        return;
    for (u32 i = 0; i < m_vpComponentPool.size(); ++i)
        if (ceComponent* component = At(i, entity->GetIndex()))
            EnableComponent(m_vpComponentPool[i], entity, component);
}

void ceEntityPattern::DisableEntity(ceEntity* entity)
{
    if (!entity->IsValid())
        return;
    for (u32 i = 0; i < m_vpComponentPool.size(); ++i)
        if (ceComponent* component = At(i, entity->GetIndex()))
            DisableComponent(m_vpComponentPool[i], entity, component);
}

// The index is read again for each pool. If a handler removes the entity from the pattern, the
// index becomes -1 and the remaining pools yield null.
void ceEntityPattern::SendToComponents(ceEntity* entity, s32 code, const cmeMessage& message)
{
    if (!entity->IsValid())
        return;
    // By index: a component may answer by sending further messages to this entity.
    for (u32 i = 0; i < m_vpComponentPool.size(); ++i)
        if (ceComponent* component = At(i, entity->GetIndex()))
            component->OnMessage(code, message);
}

// Example: pool 0 has type 3 and pool 1 has type 5, both with parent type 1. Six entries are made;
// kind 1 points at pool 0's table with pool 1 as its one extra, while kinds 3 and 5 each point at
// their own pool's table with no extras.
void ceEntityPattern::RebuildKinds() const
{
    m_vKindSlot.clear();
    m_vKindExtra.clear();
    s32 highest = -1;
    for (const ceComponentPool* pool : m_vpComponentPool)
        for (const ceComponentPool* kind = pool; kind; kind = kind->GetParentPool())
            highest = std::max(highest, kind->GetTypeId());
    m_vKindSlot.assign((size_t)(highest + 1), KindSlot{nullptr, 0, 0, 0});
    for (s32 typeId = 0; typeId <= highest; ++typeId)
    {
        KindSlot& kind = m_vKindSlot[(size_t)typeId];
        bool first = true;
        // Extras of one kind are pushed in one go, so a start and a count are enough to describe
        // its run in the shared vector.
        kind.m_uExtraFirst = (u32)m_vKindExtra.size();
        for (u32 i = 0; i < m_vpComponentPool.size(); ++i)
        {
            if (!m_vpComponentPool[i]->IsKindOf(typeId))
                continue;
            if (first)
            {
                kind.m_ppData = m_vvpComponent[i].data();
                kind.m_uSize = (u32)m_vvpComponent[i].size();
                first = false;
            }
            else
                m_vKindExtra.push_back(i);
        }
        kind.m_uExtraCount = (u32)m_vKindExtra.size() - kind.m_uExtraFirst;
    }
    m_uKindStamp = ceComponentPool::s_GetKindStamp();
}

// Reached when the first pool of the kind has nothing in this slot; the earliest further pool with
// a component wins.
ceComponent* ceEntityPattern::FindInFurtherPools(s32 slot, const KindSlot& kind) const
{
    for (u32 k = kind.m_uExtraFirst; k < kind.m_uExtraFirst + kind.m_uExtraCount; ++k)
        if (ceComponent* component = At(m_vKindExtra[k], slot))
            return component;
    return nullptr;
}

ceComponent* ceEntityPattern::GetComponent(const ceEntity* entity, s32 typeId) const
{
    return entity->IsValid() ? FindComponent(entity->GetIndex(), typeId) : nullptr;
}

ceComponent* ceEntityPattern::GetComponentExact(const ceEntity* entity, s32 typeId) const
{
    if (!entity->IsValid())
        return nullptr;
    // Ancestor ids do not match here, and the search ends at the first pool with this id even if
    // its entry is null.
    for (u32 i = 0; i < m_vpComponentPool.size(); ++i)
        if (m_vpComponentPool[i]->GetTypeId() == typeId)
            return At(i, entity->GetIndex());
    return nullptr;
}

ceComponent* ceEntityPattern::GetComponentByName(const ceEntity* entity, const oxFixedString& name) const
{
    if (!entity->IsValid())
        return nullptr;
    for (u32 i = 0; i < m_vpComponentPool.size(); ++i)
        if (m_vpComponentPool[i]->GetName() == name)
            return At(i, entity->GetIndex());
    return nullptr;
}

void ceEntityPattern::GatherComponents(const ceEntity* entity, oxVector<ceComponent*>& list) const
{
    if (!entity->IsValid())
        return;
    for (u32 i = 0; i < m_vpComponentPool.size(); ++i)
        if (ceComponent* component = At(i, entity->GetIndex()))
            list.push_back(component);
}

// Fits the components to the prototype the entity holds now, so the new prototype must be set on
// the entity before the call.
bool ceEntityPattern::ChangePrototype(ceEntity* entity)
{
    if (!entity->IsValid())
        return false;
    ceEntityPrototype* prototype = entity->GetPrototype();
    const cePsEntity* section = prototype ? static_cast<const cePsEntity*>(prototype->GetSection(0, true)) : nullptr;
    if (!section)
    {
        OX_ERROR("CoreEntity", "Could not find Entity section within prototype");
        return false;
    }
    // A prototype without a pattern of its own leaves the entity in this one.
    ceEntityPattern* target = prototype->GetPattern() ? prototype->GetPattern() : this;
    const s32 slot = entity->GetIndex();

    for (u32 i = 0; i < m_vpComponentPool.size(); ++i)
    {
        ceComponent* component = At(i, slot);
        // Disables what the target will not have and what will be rebuilt. Components kept across
        // the change stay enabled throughout.
        if (component && component->IsEnabled() &&
            (!target->HasComponent(m_vpComponentPool[i]->GetName(), section) || !component->IsKeptOnPrototypeChange()))
            DisableComponent(m_vpComponentPool[i], entity, component);
    }
    oxVector<ceComponent*> kept;
    for (u32 i = 0; i < m_vpComponentPool.size(); ++i)
    {
        ceComponent* component = At(i, slot);
        if (!component)
            continue;
        // Emptying the entry is what protects carried-over components: RemoveEntity below destroys
        // whatever it still finds in the slot.
        Set(i, slot, nullptr);
        if (target->HasComponent(m_vpComponentPool[i]->GetName(), section))
        {
            // Such a component is not returned to its pool; the same object is torn down here and
            // set up again with Create further down.
            if (!component->IsKeptOnPrototypeChange())
                component->Destroy();
            kept.push_back(component);
        }
        else
            m_vpComponentPool[i]->DestroyComponent(component);
    }
    if (target != this)
    {
        RemoveEntity(entity);
        target->AddEntitySlot(entity);
        entity->SetPattern(target);
    }
    // Read only now, because moving to another pattern has given the entity a different slot.
    const s32 newSlot = entity->GetIndex();
    for (u32 j = 0; j < target->m_vpComponentPool.size(); ++j)
    {
        ceComponentPool* pool = target->m_vpComponentPool[j];
        if (!target->HasComponent(pool->GetName(), section))
            continue;
        auto it = std::find_if(kept.begin(), kept.end(), [&](ceComponent* c) {
            return c->GetPool() && c->GetPool()->GetName() == pool->GetName();
        });
        if (it != kept.end())
        {
            ceComponent* component = *it;
            kept.erase(it);
            if (!component->IsKeptOnPrototypeChange())
                component->Create(entity, prototype);
            target->Set(j, newSlot, component);
        }
        else
            target->Set(j, newSlot, pool->CreateComponent(entity, prototype));
    }
    // Components kept across the change were not disabled above, so enabling them again would
    // announce them to their manager a second time.
    if (entity->IsEnabled())
        for (u32 j = 0; j < target->m_vpComponentPool.size(); ++j)
        {
            ceComponent* component = target->At(j, newSlot);
            if (component && !component->IsKeptOnPrototypeChange())
                EnableComponent(target->m_vpComponentPool[j], entity, component);
        }
    // Runs last, so a component reacting to the new prototype finds the target's entries already
    // filled.
    for (u32 j = 0; j < target->m_vpComponentPool.size(); ++j)
    {
        ceComponent* component = target->At(j, newSlot);
        if (component && component->IsKeptOnPrototypeChange())
            component->OnPrototypeChanged(prototype);
    }
    return true;
}
