/*
 * Keeps entities for reuse by prototype, so a released one can be handed out again instead of
 * being created anew. Releasing only marks an entity as free; the pool owns it until Clear deletes
 * it.
 */
#include "stPreviewEntityPool.h"

#include <algorithm>

#include "ceEntity.h"
#include "ceEntityManager.h"

ceEntity* stPreviewEntityPool::Acquire(ceEntityPrototype* prototype, bool& created)
{
    created = false;
    if (!prototype)
        return nullptr;
    for (Item& item : m_vItems)
        if (!item.m_bInUse && item.m_pEntity->GetPrototype() == prototype)
        {
            item.m_bInUse = true;
            return item.m_pEntity;
        }
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // If creation fails nothing is recorded, and the caller gets null with created false.
    ceEntity* entity = entities ? entities->CreateEntity(prototype, false) : nullptr;
    if (!entity)
        return nullptr;
    m_vItems.push_back({entity, true});
    created = true;
    return entity;
}

void stPreviewEntityPool::ReleaseAll(const std::function<void(ceEntity*)>& reset)
{
    for (Item& item : m_vItems)
        if (item.m_bInUse)
        {
            // The reset must not add or remove pool items, because the loop holds references into
            // the list.
            if (reset)
                reset(item.m_pEntity);
            item.m_bInUse = false;
        }
}

bool stPreviewEntityPool::Release(ceEntity* entity, const std::function<void(ceEntity*)>& reset)
{
    for (Item& item : m_vItems)
        if (item.m_pEntity == entity)
        {
            // An entity already free is not reset again, yet the result is still true because the
            // pool owns it.
            if (item.m_bInUse && reset)
                reset(entity);
            item.m_bInUse = false;
            return true;
        }
    return false;
}

void stPreviewEntityPool::Clear()
{
    oxVector<Item> items;
    // The list is emptied first, so the pool owns nothing while the entities are torn down.
    // Entities in use are deleted too, so pointers to them become invalid.
    items.swap(m_vItems);
    for (Item& item : items)
    {
        ceEntity* entity = item.m_pEntity;
        if (entity->IsEnabled())
            entity->Disable();
        entity->Destroy();
        delete entity;
    }
}

bool stPreviewEntityPool::Owns(const ceEntity* entity) const
{
    return std::any_of(m_vItems.begin(), m_vItems.end(), [entity](const Item& i) { return i.m_pEntity == entity; });
}

u32 stPreviewEntityPool::GetInUseCount() const
{
    return (u32)std::count_if(m_vItems.begin(), m_vItems.end(), [](const Item& i) { return i.m_bInUse; });
}
