/*
 * Holds the type-independent steps of the decoration collections: picking a layout's entries by
 * type, placing them, and putting their nodes into the game scene. The manager, settings and grid
 * lookups accept a missing singleton and fall back to a default or do nothing.
 */
#include "doDecorationCollection.h"

#include "cbGlobalSettings.h"
#include "dsSceneManager.h"
#include "gsSceneGrid.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "oxRandom.h"
#include "sltLayoutManager.h"

namespace doDecoration
{
void s_CollectEntries(const sltLayoutInstance* instance, sltELayoutEntryType type,
                      oxVector<sltLayoutEntryBinding*>& out)
{
    out.clear();
    if (!instance)
        return;
    for (sltLayoutEntryBinding* entry : instance->GetBindings())
        if (entry && entry->GetEntry() && entry->GetEntry()->GetType() == type)
            out.push_back(entry);
}

void s_GetPlacement(const sltLayoutEntryBinding& entry, const sltCoLayouts& layouts, mmTransform& transform,
                    bool& shown, f32* distance)
{
    ceEntity* entity = layouts.GetEntity();
    bool valid = false;
    // The transform is written even when the entry turns out not to be valid, so callers have to
    // test shown before they rely on it.
    transform = entry.GetPRS(entity, &valid, nullptr, nullptr, 0);
    shown = valid;
    if (distance)
        entry.GetOutlineDistance(entity, *distance);
}

f32 s_Draw()
{
    sltLayoutManager* manager = sltLayoutManager::s_FindInstance();
    // A draw of 0 without the manager lets any probability above 0 pass the strict comparison in
    // doFurnitureCollection::OnEntryAdded.
    return manager ? manager->GetGenerator().GetUnitFloat() : 0.0f;
}

void s_AddToGameScene(const sgNodePtr& node)
{
    const dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    const gsSceneGridPtr grid = scenes ? scenes->GetGameSceneGrid() : gsSceneGridPtr();
    // Unculled: the decoration stays under the grid's root node.
    if (grid && node)
        grid->Insert(node, nullptr, 1u, false);
}

void s_RemoveFromGameScene(const sgNodePtr& node)
{
    if (node)
        node->DetachFromParent();
}

void s_SetWorldTransform(const sgNodePtr& node, const mmTransform& transform)
{
    if (!node)
        return;
    if (!node->GetParent())
    {
        // Without a parent the world transform is the local one, kept exactly.
        node->SetLocalTransformRaw(transform);
        node->Invalidate();
        return;
    }
    mmMatrix44 world;
    transform.GetMatrix(world);
    // Under a parent the local transform has to be derived from the world matrix, so the raw copy
    // above would misplace the node.
    node->SetWorldMatrix(world, true);
}

bool s_GetSettingBool(const char* path, bool defaultValue)
{
    cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny();
    return settings ? settings->GetBoolOrAdd(path, defaultValue) : defaultValue;
}
} // namespace doDecoration
