/*
 * Ties a scene node to its component through an owner record kept in the node's user data, and
 * undoes that tie when the node goes.
 */
#include "dtTransportNodeDisplay.h"

#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "gsSceneGrid.h"
#include "oxMem.h"

gsSceneGrid* dtTransportGameGrid(bool& landscape)
{
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    landscape = scenes ? scenes->GetLoadLandscape() : true;
    return scenes ? scenes->GetGameSceneGrid().Get() : nullptr;
}

dsNodeUserData* dtTransportOwnerRecord(const sgNodePtr& node)
{
    return node ? static_cast<dsNodeUserData*>(node->GetUserData()) : nullptr;
}

void dtTransportOwnNode(const sgNodePtr& node, ceComponent* owner)
{
    dsNodeUserData* record = dtTransportOwnerRecord(node);
    // A node owned twice keeps its first record and only changes the owner named in it.
    if (!record)
        record = OX_NEW(2) dsNodeUserData();
    record->SetOwner(dsNodeUserData::eOwner_COMPONENT, owner);
    record->Register(node);
    node->SetUserData(record);
}

void dtTransportReleaseNode(const sgNodePtr& node)
{
    dsNodeUserData* record = dtTransportOwnerRecord(node);
    bool landscape = true;
    // Grid removal comes first: it needs the grid object from the record, which is freed below.
    if (gsSceneGrid* grid = dtTransportGameGrid(landscape))
        grid->Remove(node, record ? record->GetGridObject().get() : nullptr);
    node->DetachFromParent();
    if (record)
    {
        record->Release();
        OX_DELETE(record);
    }
    // Otherwise a later owner lookup would return the freed record.
    node->SetUserData(nullptr);
}
