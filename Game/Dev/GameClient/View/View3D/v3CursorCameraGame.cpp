/*
 * Answers two questions for the game view: how high the ground is under a point, and how a key
 * press shifts the camera. GetGroundHeight tries a downward pick on entities when the camera data
 * asks for it and otherwise falls back to the level's height. A successful pick also records the
 * entity it chose, and the next pick reads that record, so results depend on the calls before. The
 * three moves share one pattern: s_ViewFrame gives axes and speed, Shift applies them.
 */
#include "v3CursorCameraGame.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "ceComponent.h"
#include "ceEntity.h"
#include "dbCursorManager.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "dsSceneUtils.h"
#include "mgCamera.h"
#include "sgNode.h"
#include "slvLevelManager.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "v3CameraData.h"

namespace
{
// The landscape's display component type.
constexpr s32 kGameCameraLandscapeType = 16;
// How far above the terrain the downward pick starts.
constexpr f32 kGameCameraPickLift = 2000.f;

// Null when the node has no owner record, or the record no component, so EntityHeight passes over
// a hit on such a node.
ceEntity* GameCameraEntityOf(const sgNodePtr& node)
{
    dsNodeUserData* record = dsSceneUtils::s_FindOwnerRecord(node);
    auto* component = record ? static_cast<ceComponent*>(record->GetComponent()) : nullptr;
    return component ? component->GetEntity() : nullptr;
}
bool GameCameraHolds(const oxVector<ceEntity*>& list, const ceEntity* entity)
{
    return std::find(list.begin(), list.end(), entity) != list.end();
}
} // namespace

v3CursorCameraGame::v3CursorCameraGame() = default;

v3CursorCameraGame::~v3CursorCameraGame() = default;

// out, the ground entity and the junction list change only on success; each false return leaves
// the previous ones in place.
bool v3CursorCameraGame::EntityHeight(f32 x, f32 y, f32& out)
{
    slvLevelManager* level = slvLevelManager::s_FindInstance();
    dbCursorManager* cursor = dbCursorManager::s_FindInstance();
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    if (!level || !level->GetLevelComponent() || !cursor || !scenes)
        return false;
    // The level keeps no single reference height: the pick starts high above the
    // terrain at (x, y), above anything built there.
    const f32 start = level->GetHeight(x, y, false) + kGameCameraPickLift;
    const mgRay ray{P3f(x, y, start), P3f(0.f, 0.f, -1.f)};
    std::vector<dbPickHit> hits;
    cursor->Pick(hits, &ray, scenes->GetCurrentSceneObject());
    const dbPickHit* chosen = nullptr;
    ceEntity* chosenEntity = nullptr;
    for (const dbPickHit& hit : hits)
    {
        ceEntity* entity = GameCameraEntityOf(hit.m_pNode);
        if (!entity)
            continue;
        // The first owned hit is the fallback, and a later hit on the entity stood on last, or on
        // a junction of that road, replaces it and ends the search. With hits on a tree and then
        // that road, the road wins.
        if (!chosen)
        {
            chosen = &hit;
            chosenEntity = entity;
        }
        const bool standing = entity == m_pGroundEntity || GameCameraHolds(m_vpGroundSubEntities, entity);
        if (standing && entity->IsEnabled() && !entity->GetComponent(kGameCameraLandscapeType))
        {
            chosen = &hit;
            chosenEntity = entity;
            break;
        }
    }
    if (!chosen)
        return false;
    out = chosen->m_Position.z;
    // On the landscape the water surface counts as ground: terrain at 12 under water at 15 gives
    // 15.
    if (chosenEntity->GetComponent(kGameCameraLandscapeType))
    {
        const f32 water = slvLevelManager::GetWaterLevel();
        if (water > out)
            out = water;
    }
    m_pGroundEntity = chosenEntity;
    // Rebuilt for each chosen entity, so junctions of a road left behind are no longer preferred;
    // one junction at both ends is listed once.
    m_vpGroundSubEntities.clear();
    if (auto* road = static_cast<stCoTransportLine*>(chosenEntity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE)))
        for (u32 end = 0; end < 2; ++end)
            if (stCoTransportJunction* junction = road->GetJunctionAt(end))
                if (ceEntity* entity = junction->GetEntity(); entity && !GameCameraHolds(m_vpGroundSubEntities, entity))
                    m_vpGroundSubEntities.push_back(entity);
    return true;
}

f32 v3CursorCameraGame::GetGroundHeight(f32 x, f32 y)
{
    const v3CameraData* data = s_CurrentCameraData();
    f32 height = -std::numeric_limits<f32>::max();
    if (data && data->m_bAdjustOnEntities && EntityHeight(x, y, height))
        return height;
    // The terrain, or the water where it stands higher; 0 without a level.
    slvLevelManager* level = slvLevelManager::s_FindInstance();
    return level ? level->GetHeight(x, y, true) : 0.f;
}

void v3CursorCameraGame::MoveSide(f32 amount)
{
    P3f right, up, forward;
    f32 speed = 0.f;
    bool flyby = false;
    if (!s_ViewFrame(right, up, forward, speed, flyby))
        return v3CursorCamera::MoveSide(amount);
    Shift(P3f(right.x, right.y, 0.f), speed, amount);
}

void v3CursorCameraGame::MoveForward(f32 amount)
{
    P3f right, up, forward;
    f32 speed = 0.f;
    bool flyby = false;
    if (!s_ViewFrame(right, up, forward, speed, flyby))
        return v3CursorCamera::MoveForward(amount);
    if (!flyby || s_IsCapsLockOn())
        forward.z = 0.f;
    Shift(forward, speed, amount);
}

void v3CursorCameraGame::MoveVertical(f32 amount)
{
    P3f right, up, forward;
    f32 speed = 0.f;
    bool flyby = false;
    if (!s_ViewFrame(right, up, forward, speed, flyby))
        return v3CursorCamera::MoveVertical(amount);
    if (flyby)
        Shift(P3f(0.f, 0.f, up.z), speed, amount);
}
