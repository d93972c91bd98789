/*
 * Pins the followed point to the selected actor and eases the view camera's yaw toward the actor's
 * heading. Moves send a notification first and then run the inherited move. While the actor stays
 * selected and valid, the next Update puts the point back on it.
 */
#include "v3CursorCameraChase.h"

#include <cmath>

#include "cglTimeDesc.h"
#include "cmNotification.h"
#include "v3Camera.h"
#include "v3CameraData.h"
#include "v3CameraManager.h"
#include "vbViewLinks.h"

namespace
{
bool ChaseSelectedActor(vbLiveActorPose& out)
{
    const auto selected = vbViewLinks::s_Get().m_pfnSelectedActor;
    return selected && selected(out);
}
} // namespace

v3CursorCameraChase::v3CursorCameraChase() = default;

v3CursorCameraChase::~v3CursorCameraChase() = default;

void v3CursorCameraChase::Update(const cglTimeDesc& time)
{
    vbLiveActorPose actor;
    if (!ChaseSelectedActor(actor) || !actor.m_bValid)
        return;
    SetPosition(actor.m_Position);
    v3CameraManager* manager = v3CameraManager::s_FindInstance();
    v3Camera* camera = manager ? manager->GetActiveCamera() : nullptr;
    const v3CameraData* data = camera ? camera->GetCameraData() : nullptr;
    if (!data)
        return;
    f32 target = actor.m_fHeading + 1.5707964f;
    f32 current = camera->GetCurrent(v3Camera::k_iYaw);
    // Brings both angles onto the same turn so that the difference is the short way round. A
    // current yaw of 0.1 and a target of 6.2 differ by 6.1; adding a full turn to the current yaw
    // leaves about 0.18.
    if (std::fabs(current - target) > 3.1415927f)
    {
        if (current < target)
            current += 6.2831855f;
        else
            target += 6.2831855f;
    }
    const f32 diff = current - target;
    // Only a short turn is followed: a heading far from the view is left alone.
    if (current != target && std::fabs(diff) <= 1.57f)
    {
        // Yaw applies the inversion again, so the view always turns toward the heading.
        const f32 sign = data->m_bInvertYaw ? 1.f : -1.f;
        // The step is proportional to the remaining angle, so the turn slows as it nears the
        // heading.
        camera->Yaw(time.m_fRasterDelta[0] * 0.5f * diff * sign);
    }
}

f32 v3CursorCameraChase::GetGroundHeight(f32, f32)
{
    vbLiveActorPose actor;
    return ChaseSelectedActor(actor) ? actor.m_Position.z : 0.f;
}

void v3CursorCameraChase::NotifyMove()
{
    vbLiveActorPose actor;
    // Without a selected actor nothing is sent, but the caller's move still goes ahead.
    if (ChaseSelectedActor(actor))
        cmNotification::SendAll(255, k_iMoveNotification, k_iMoveParameter, nullptr);
}

void v3CursorCameraChase::MoveSide(f32 amount)
{
    NotifyMove();
    v3CursorCameraGame::MoveSide(amount);
}

void v3CursorCameraChase::MoveForward(f32 amount)
{
    NotifyMove();
    v3CursorCameraGame::MoveForward(amount);
}
