/*
 * Lets the base Init go first and adds the live actors' collections only if it succeeded; the
 * result says nothing about the collections themselves.
 */
#include "dlActorManager.h"

#include "dlActorCollection.h"
#include "oxMem.h"

bool dlActorManager::Init()
{
    const bool result = doObjectManager::Init();
    if (!result)
        return result;
    AdoptCollection(OX_NEW(10) dlGenericActorCollection());
    AdoptCollection(OX_NEW(10) dlStaticCollection());
    AdoptCollection(OX_NEW(10) dlVehicleCollection());
    AdoptCollection(OX_NEW(10) dlPedestrianCollection());
    AdoptCollection(OX_NEW(10) dlAvatarCollection());
    return result;
}
