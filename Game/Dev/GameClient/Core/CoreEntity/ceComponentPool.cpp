/*
 * Registers a pool by name, answers kind questions along the chain of parent pools and finds the
 * components of an entity. The entity table is built by the first FindByEntity; until then
 * NoteListed and NoteUnlisted do nothing, and afterwards they keep it current. Both use GetEntity
 * as the key, so a component must have the same entity when it is noted in and when it is noted
 * out.
 */
#include "ceComponentPool.h"

#include <algorithm>

#include "ceComponent.h"
#include "cmNameRegistry.h"

ceComponentPool::ceComponentPool() : m_iTypeId(-1), m_pManager(nullptr), m_pParentPool(nullptr), m_iScene(0) {}

ceComponentPool::~ceComponentPool()
{
    // A pool deleted without Exit must not stay reachable by name.
    cmComponentPoolRegistry::s_Unregister(m_Name, this);
}

bool ceComponentPool::Init() { return Register(); }
bool ceComponentPool::Exit() { return Unregister(); }

bool ceComponentPool::Register() { return cmComponentPoolRegistry::s_Register(m_Name, this); }

bool ceComponentPool::Unregister()
{
    if (!m_Name.IsEmpty())
        if (cmComponentPoolRegistry* registry = cmComponentPoolRegistry::s_GetInstance())
            registry->Erase(m_Name);
    return true;
}

bool ceComponentPool::IsKindOf(s32 typeId) const
{
    // With a pool of type 5 whose parent has type 2, IsKindOf(2) is true on the second step, while
    // the parent denies 5. The parent links must end in null, or the walk would not stop.
    for (const ceComponentPool* pool = this; pool; pool = pool->m_pParentPool)
        if (pool->m_iTypeId == typeId)
            return true;
    return false;
}

const std::vector<ceComponent*>* ceComponentPool::FindByEntity(const void* entity)
{
    if (!m_bByEntityBuilt)
    {
        m_mByEntity.clear();
        for (s32 i = 0; i < GetComponentCount(); ++i)
            if (ceComponent* component = GetComponent(i))
                m_mByEntity[component->GetEntity()].push_back(component);
        m_bByEntityBuilt = true;
    }
    const auto found = m_mByEntity.find(entity);
    // The pointer leads into the table: NoteListed and NoteUnlisted change that list, and removing
    // its last component erases it, so it must not be held across them.
    return found != m_mByEntity.end() && !found->second.empty() ? &found->second : nullptr;
}

void ceComponentPool::NoteListed(ceComponent* component)
{
    if (!m_bByEntityBuilt || !component)
        return;
    // A table built while the component was being made holds it already.
    std::vector<ceComponent*>& list = m_mByEntity[component->GetEntity()];
    if (std::find(list.begin(), list.end(), component) == list.end())
        list.push_back(component);
}

void ceComponentPool::NoteUnlisted(ceComponent* component)
{
    if (!m_bByEntityBuilt || !component)
        return;
    const auto found = m_mByEntity.find(component->GetEntity());
    if (found == m_mByEntity.end())
        return;
    std::vector<ceComponent*>& list = found->second;
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
    if (list.empty())
        m_mByEntity.erase(found);
}
