/*
 * Follows the player avatar by copying its position, or its partner's during a conversation, on
 * each Update. The m_bCloseUp flag remembers which view was chosen last, so cameras are switched
 * only when a conversation starts or ends. GetGroundHeight starts from the terrain and may replace
 * it with the height of an entity picked from above. The Move calls do nothing because the next
 * followed Update would overwrite the position anyway.
 */
#include "v3CursorCameraAvatar.h"

#include <vector>

#include "ceComponent.h"
#include "ceEntity.h"
#include "dbCursorManager.h"
#include "dsNodeUserData.h"
#include "dsSceneManager.h"
#include "dsSceneUtils.h"
#include "mgCamera.h"
#include "oxFixedString.h"
#include "sgNode.h"
#include "slvLevelManager.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "vbViewLinks.h"

namespace
{
constexpr f32 kAvatarCameraPickLift = 2000.f;

void AvatarCameraNodeState(u32 state)
{
    if (const auto set = vbViewLinks::s_Get().m_pfnSetPlayerAvatarNodeState)
        set(state);
}
} // namespace

v3CursorCameraAvatar::v3CursorCameraAvatar() = default;

v3CursorCameraAvatar::~v3CursorCameraAvatar() = default;

void v3CursorCameraAvatar::Update(const cglTimeDesc&)
{
    const auto avatarSource = vbViewLinks::s_Get().m_pfnPlayerAvatar;
    vbPlayerAvatarPose avatar;
    // Without a pose, or below the followed state, the last position and the close-up flag are
    // kept.
    if (!avatarSource || !avatarSource(avatar) || avatar.m_iState < k_iFollowedState)
        return;
    v3CameraManager* manager = v3CameraManager::s_FindInstance();
    if (avatar.m_bInConversation && !m_bCloseUp)
    {
        m_bCloseUp = true;
        AvatarCameraNodeState(0);
        if (manager)
        {
            manager->SelectCameraByName(oxFixedString("AVATAR_CHAT"));
            manager->SnapActiveCamera();
            // The active camera is fetched after the selection, so the yaw goal goes to the camera
            // now in use. The goal is the partner's heading less a quarter turn: a heading of 2.0
            // gives about 0.43.
            if (v3Camera* camera = manager->GetActiveCamera())
                camera->SetGoal(v3Camera::k_iYaw, avatar.m_fPartnerHeading - 1.5707964f);
        }
    }
    else if (!avatar.m_bInConversation && m_bCloseUp)
    {
        m_bCloseUp = false;
        AvatarCameraNodeState(1);
        if (manager)
        {
            manager->SelectCameraByName(oxFixedString("AVATAR_10M"));
            manager->SnapActiveCamera();
        }
    }
    SetPosition(avatar.m_bInConversation ? avatar.m_PartnerPosition : avatar.m_Position);
}

f32 v3CursorCameraAvatar::GetGroundHeight(f32 x, f32 y)
{
    dsSceneManager* scenes = dsSceneManager::s_FindInstance();
    slvLevelManager* level = slvLevelManager::s_FindInstance();
    const bool editorScene = scenes && (s32)scenes->GetCurrentScene() == k_iAvatarEditorScene;
    // The height is 0 in the editor scene or without a level manager.
    const f32 d = editorScene || !level ? 0.f : level->GetHeight(x, y, false);
    const v3CameraData* data = s_CurrentCameraData();
    dbCursorManager* cursor = dbCursorManager::s_FindInstance();
    if (!data || !data->m_bAdjustOnEntities || !cursor || !scenes)
        return d;
    // The ray starts 2000 above the base height and points straight down: over terrain at 120 it
    // starts at z 2120.
    const mgRay ray{P3f(x, y, d + kAvatarCameraPickLift), P3f(0.f, 0.f, -1.f)};
    std::vector<dbPickHit> hits;
    cursor->Pick(hits, &ray, scenes->GetCurrentSceneObject());
    // Hits are tried in the order Pick returned them. Those without an owner record, component or
    // entity, or with a disabled entity, are passed over; if none qualifies, the base height
    // stands.
    for (const dbPickHit& hit : hits)
    {
        dsNodeUserData* record = dsSceneUtils::s_FindOwnerRecord(hit.m_pNode);
        auto* component = record ? static_cast<ceComponent*>(record->GetComponent()) : nullptr;
        ceEntity* entity = component ? component->GetEntity() : nullptr;
        if (entity && entity->IsEnabled())
            return hit.m_Position.z;
    }
    return d;
}

void v3CursorCameraAvatar::MoveSide(f32) {}

void v3CursorCameraAvatar::MoveForward(f32) {}

void v3CursorCameraAvatar::MoveVertical(f32) {}

void v3CursorCameraAvatar::OnArrow(const camEvent& event)
{
    if (v3CameraManager* manager = v3CameraManager::s_FindInstance())
        manager->RotateByArrow(event);
}
