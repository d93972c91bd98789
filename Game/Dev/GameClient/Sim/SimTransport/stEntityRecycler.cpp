/*
 * Hands out entities by prototype and takes them back for reuse, creating one when no free entry
 * matches. Acquire and Release both announce the change through the simulation messenger. Release
 * also disconnects the plugs of the entity's line or junction, while the entity itself stays
 * listed for the next Acquire.
 */
#include "stEntityRecycler.h"

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "sbSimMessenger.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorPlug.h"

namespace
{
// Without a messenger the notice is dropped, yet Acquire and Release still complete.
void SendRecycled(ceEntity* entity, u8 taken)
{
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    if (!messenger)
        return;
    cmeMessage message(stEntityRecycler::E_MESSAGE_RECYCLED, entity);
    message.SetParam<u8>(0, taken);
    message.SetParam<u8>(1, 0);
    messenger->Send(message);
}

// The preview's line or junction lets go of whatever it was joined to.
void DisconnectPlugs(ceEntity* entity)
{
    // The line component is tried first, and an entity that has one returns before the junction
    // lookup.
    if (auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE)))
    {
        for (u32 end = 0; end < 2; ++end)
            if (stConnectorPlug* plug = line->GetPlug(end))
                plug->Disconnect();
        return;
    }
    auto* junction = static_cast<stCoTransportJunction*>(entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE));
    if (!junction || !junction->GetJunctionConnector())
        return;
    // A copy: each detachment edits the connector's list.
    const oxVector<stConnectorPlug*> attached = junction->GetJunctionConnector()->GetAttachedPlugs();
    for (stConnectorPlug* plug : attached)
        plug->Disconnect();
}
} // namespace

ceEntity* stEntityRecycler::Acquire(ceEntityPrototype* prototype)
{
    Entry* found = nullptr;
    for (Entry& entry : m_vEntries)
        if (!entry.m_bInUse && entry.m_pEntity && entry.m_pEntity->GetPrototype() == prototype)
        {
            found = &entry;
            break;
        }
    if (!found)
    {
        ceEntityManager* entities = ceEntityManager::s_FindInstance();
        ceEntity* made = (entities && prototype) ? entities->CreateEntity(prototype, true) : nullptr;
        // Nothing is listed for an entity that could not be made.
        if (!made)
            return nullptr;
        // Listed as free and marked in use below, the same way as a reused entry. The pointer is
        // taken after the push_back, which may move the entries.
        m_vEntries.push_back(Entry{false, made});
        found = &m_vEntries.back();
    }
    found->m_bInUse = true;
    SendRecycled(found->m_pEntity, 1);
    return found->m_pEntity;
}

// Null or an unlisted entity does nothing. The entry becomes free after the message and the
// disconnects, so it still counts as taken while they run.
void stEntityRecycler::Release(ceEntity* entity)
{
    if (!entity)
        return;
    for (Entry& entry : m_vEntries)
        if (entry.m_pEntity == entity)
        {
            SendRecycled(entity, 0);
            DisconnectPlugs(entity);
            entry.m_bInUse = false;
            return;
        }
}
