/*
 * Lets scripts steer the path finder's drawing and rebuild the road network. The transport manager
 * is looked up afresh on each call and the path finder is reached through it, so a call made while
 * either is missing does nothing.
 */
#include "ascPathfinderAPI.h"

#include "cbPools.h"
#include "ceEntityManager.h"
#include "oxMem.h"
#include "stPathfinder.h"
#include "stTransportManager.h"

ascScriptBaseAPI* ascPathfinderAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascPathfinderAPI(); }

bool ascPathfinderAPI::Register()
{
    const char* const t = "Pathfinder";
    RegisterTable(t);
    RegisterFunction(t, "FindJob", &ascPathfinderAPI::FindJob);
    RegisterFunction(t, "ValidateTravelTime", &ascPathfinderAPI::ValidateTravelTime);
    RegisterFunction(t, "IsEmptyPath", &ascPathfinderAPI::IsEmptyPath);
    RegisterFunction(t, "_SetRenderPathEntity", &ascPathfinderAPI::_SetRenderPathEntity);
    RegisterFunction(t, "ForceComputeRoads", &ascPathfinderAPI::ForceComputeRoads);
    return ascScriptBaseAPI::Register();
}

void ascPathfinderAPI::_SetRenderPathEntity(void* handle)
{
    stTransportManager* transport = stTransportManager::s_FindInstance();
    stPathfinder* pathfinder = transport ? transport->GetPathfinder() : nullptr;
    if (!pathfinder)
        return;
    // The drawing reads the entity every frame: only a live entity is kept.
    ceEntity* entity = static_cast<ceEntity*>(handle);
    const ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // The handle is a raw pointer from a script, so it is looked up in the entity manager and not
    // dereferenced here. Without an entity manager no handle can be confirmed and the drawn entity
    // is cleared.
    if (entity && !(entities && entities->HasEntity(entity)))
        entity = nullptr;
    pathfinder->SetInspectedEntity(entity);
}

void ascPathfinderAPI::ForceComputeRoads()
{
    stTransportManager* transport = stTransportManager::s_FindInstance();
    if (!transport)
        return;
    // Cleared ahead of the empty test, so pending changes are dropped even when there is no line
    // or junction to rebuild.
    transport->ClearChanges(false);
    if (transport->GetLines().empty() && transport->GetJunctions().empty())
        return;
    transport->RebuildNetwork();
}
