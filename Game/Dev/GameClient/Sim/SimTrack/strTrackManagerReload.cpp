// Rebuilding after layout edits: the patterns made from edited layouts are
// dropped and the entities that used them are refreshed, so they take the
// patterns again, built anew on demand.
#include <algorithm>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "sltCoLayouts.h"
#include "sltLayoutManager.h"
#include "stConnectorBase.h"
#include "stTransportManager.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"

namespace
{
// The component kinds of a line and of a junction position.
constexpr s32 kComponentLine = 1;
constexpr s32 kComponentJunction = 2;

bool strIsLineOrJunction(const ceEntity& entity)
{
    return entity.GetComponent(kComponentLine) || entity.GetComponent(kComponentJunction);
}
} // namespace

void strTrackManager::ReloadLayoutPatterns()
{
    sltLayoutManager* layouts = sltLayoutManager::s_FindInstance();
    oxVector<ceEntity*> entities;
    // Erased now, destroyed once nothing refers to them any more.
    oxVector<strTrackPattern*> dropped;
    for (u32 i = 0; i < m_vpPattern.size();)
    {
        strTrackPattern* pattern = m_vpPattern[i];
        if (!pattern || !layouts || !layouts->HasLayout(pattern->GetName().c_str()))
        {
            ++i;
            continue;
        }
        for (const stConnectorBase* connector : m_vpConnector)
        {
            ceEntity* entity = connector && connector->UsesTrackPattern(pattern) ? connector->GetEntity() : nullptr;
            if (entity && std::find(entities.begin(), entities.end(), entity) == entities.end())
                entities.push_back(entity);
        }
        dropped.push_back(pattern);
        m_vpPattern.erase(m_vpPattern.begin() + i);
        // A configured pattern of that name goes too: the count follows.
        if (i < m_uConfigPatternCount)
            --m_uConfigPatternCount;
    }
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->AddLayoutRefreshEntities(dropped, entities);
    for (strTrackPattern* pattern : dropped)
    {
        pattern->Clear();
        delete pattern;
    }
    if (entities.empty())
        return;
    for (size_t k = entities.size(); k-- > 0;)
        if (sltCoLayouts* own = dynamic_cast<sltCoLayouts*>(entities[k]->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)))
            own->DropLayouts();
    ceEntityManager* manager = ceEntityManager::s_FindInstance();
    for (size_t k = entities.size(); k-- > 0;)
    {
        ceEntity* entity = entities[k];
        if (strIsLineOrJunction(*entity))
        {
            if (manager)
                manager->DisableEntity(entity);
            else
                entity->Disable();
        }
        else if (manager)
            manager->ChangePrototype(entity, entity->GetPrototype());
        else
            entity->SetPrototype(entity->GetPrototype());
    }
    for (ceEntity* entity : entities)
        if (strIsLineOrJunction(*entity))
        {
            if (manager)
                manager->EnableEntity(entity);
            else
                entity->Enable();
        }
}
