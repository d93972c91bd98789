// The program form of the ground picker: the display's cursor manager and the
// level manager. Kept in one file: it is the one place that calls the cursor
// manager for the placement tools.
#include "ceComponent.h"
#include "dbCursorManager.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "mgCamera.h"
#include "sgNode.h"
#include "slvLevelManager.h"
#include "vplGroundPicker.h"

namespace
{
// The owner record on the node or on the nearest of its parents that has one.
ceEntity* EntityOf(sgNode* node)
{
    for (; node; node = node->GetParent())
        if (auto* record = static_cast<dsNodeUserData*>(node->GetUserData()))
        {
            auto* component = static_cast<ceComponent*>(record->GetComponent());
            return component ? component->GetEntity() : nullptr;
        }
    return nullptr;
}

// The cursor manager's ground position when it offers one (output point and ray).
template <class Cursor>
bool CursorGroundPosition(Cursor& cursor, const mgRay& ray, P3f& out)
{
    if constexpr (requires { cursor.GetGroundPosition(out, &ray); })
        return cursor.GetGroundPosition(out, &ray);
    else
        return false;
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
    cursor->Pick(pickRay, hits, scenes->GetCurrentSceneObject());
    for (const dbPickHit& hit : hits)
    {
        vplGroundPick pick;
        pick.m_pPicked = hit.m_pNode;
        pick.m_pEntity = EntityOf(hit.m_pNode.Get());
        pick.m_Position = hit.m_Position;
        pick.m_Normal = hit.m_Normal;
        out.push_back(pick);
    }
}

bool vplCursorGroundPicker::GetGroundPosition(const vplPlacementRay& ray, P3f& out)
{
    dbCursorManager* cursor = dbCursorManager::s_FindInstance();
    return cursor && CursorGroundPosition(*cursor, mgRay{ray.m_Origin, ray.m_Direction}, out);
}

f32 vplCursorGroundPicker::GetHeight(f32 x, f32 y, bool withWater)
{
    slvLevelManager* level = slvLevelManager::s_FindInstance();
    return level ? level->GetHeight(x, y, withWater) : 0.f;
}

f32 vplCursorGroundPicker::GetWaterLevel() { return slvLevelManager::GetWaterLevel(); }
