#pragma once
// How an actor obtains and hands back its display object: through the display collection of the
// display class T, made (initialised, started and registered) on first request by the display
// manager as it does for every object type; and back to that collection, else to whichever
// collection of the display manager holds it. Included by the actor classes' sources only.
#include "dlActor.h"
#include "doObjectDesc.h"
#include "doObjectManager.h"
#include "doTObjectCollection.h"
#include "lsnPrototype.h"

// A display object of T for the prototype's description; null without a collection to make it
// (no display manager) or when the model does not load. The description is copied: the
// collection fills in the current scene.
template <class T>
dlActor* lsnActorDisplay_Create(const lsnPrototype& prototype)
{
    doObjectDesc desc = prototype.GetDisplayDesc();
    if (doTObjectCollection<T>* collection = doTObjectCollection<T>::s_GetInstance(true))
        return collection->Create(desc);
    if (doObjectManager* manager = doObjectManager::s_FindInstance())
        return manager->CreateObject<T>(desc);
    return nullptr;
}

// Whether any collection registered with the display manager took the object back.
bool lsnActorDisplay_ReleaseAnywhere(dlActor* display);

// Whether the collection of T, else any registered collection, took the object back.
template <class T>
bool lsnActorDisplay_Release(dlActor* display)
{
    if (!display)
        return false;
    if (doTObjectCollection<T>* collection = doTObjectCollection<T>::s_GetInstance(true))
        if (collection->Remove(display))
            return true;
    return lsnActorDisplay_ReleaseAnywhere(display);
}
