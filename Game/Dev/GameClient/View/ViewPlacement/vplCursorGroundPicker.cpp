// The program form of the ground picker: the display's cursor manager and the
// level manager. Kept in one file: it is the one place that calls the cursor
// manager for the placement tools.
#include "ceComponent.h"
#include "dbCursorManager.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "dsSceneUtils.h"
#include "ggManager.h"
#include "lgManager.h"
#include "mgCamera.h"
#include "sgNode.h"
#include "slvLevelManager.h"
#include "vplGroundPicker.h"

namespace
{
// The entity that owns the node's record, or that of its nearest ancestor with one.
ceEntity* EntityOf(const sgNodePtr& node)
{
    dsNodeUserData* record = dsSceneUtils::s_FindOwnerRecord(node);
    auto* component = record ? static_cast<ceComponent*>(record->GetComponent()) : nullptr;
    return component ? component->GetEntity() : nullptr;
}
} // namespace

void vplCursorGroundPicker::Pick(const vplPlacementRay& ray, std::vector<vplGroundPick>& out)
{
    out.clear();
    dbCursorManager* cursor = dbCursorManager::s_FindInstance();
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    if (!cursor || !scenes)
        return;
    const mgRay pickRay{ray.m_Origin, ray.m_Direction};
    std::vector<dbPickHit> hits;
    cursor->Pick(hits, &pickRay, scenes->GetCurrentSceneObject());
    for (const dbPickHit& hit : hits)
    {
        vplGroundPick pick;
        pick.m_pPicked = hit.m_pNode;
        pick.m_pEntity = EntityOf(hit.m_pNode);
        pick.m_Position = hit.m_Position;
        pick.m_Normal = hit.m_Normal;
        out.push_back(pick);
    }
}

bool vplCursorGroundPicker::GetGroundPosition(const vplPlacementRay& ray, P3f& out)
{
    dbCursorManager* cursor = dbCursorManager::s_FindInstance();
    const mgRay groundRay{ray.m_Origin, ray.m_Direction};
    return cursor && cursor->GetGroundPosition(out, &groundRay);
}

f32 vplCursorGroundPicker::GetHeight(f32 x, f32 y, bool withWater)
{
    slvLevelManager* level = slvLevelManager::s_FindInstance();
    return level ? level->GetHeight(x, y, withWater) : 0.f;
}

f32 vplCursorGroundPicker::GetWaterLevel() { return slvLevelManager::GetWaterLevel(); }

namespace
{
const lndManager* LoadedLandscape()
{
    const ggManager* graphics = ggManager::s_GetInstanceIfAny();
    const lndManager* landscapes = graphics ? graphics->GetLandscapeManager() : nullptr;
    return landscapes && landscapes->GetLandscape() ? landscapes : nullptr;
}
} // namespace

bool vplCursorGroundPicker::GetForestTestParameters(f32& p1, f32& p2)
{
    const lndManager* landscapes = LoadedLandscape();
    return landscapes && landscapes->GetForestTestParameters(p1, p2);
}

f32 vplCursorGroundPicker::GetSlopeTest(f32 x, f32 y, f32 threshold, f32 scale)
{
    const lndManager* landscapes = LoadedLandscape();
    return landscapes ? landscapes->GetSlopeWeight(x, y, threshold, scale) : 0.f;
}
