/*
 * Ignores moves, turns the view camera with the arrows, and leaves the stream untouched in
 * SerializeTransform while reporting success, so its transform takes no stream bytes.
 */
#include "v3CursorCameraEV.h"

#include "v3CameraManager.h"

v3CursorCameraEV::v3CursorCameraEV() = default;

v3CursorCameraEV::~v3CursorCameraEV() = default;

bool v3CursorCameraEV::SerializeTransform(oxStreamIO&) { return true; }

void v3CursorCameraEV::MoveSide(f32) {}

void v3CursorCameraEV::MoveForward(f32) {}

void v3CursorCameraEV::MoveVertical(f32) {}

void v3CursorCameraEV::OnArrow(const camEvent& event)
{
    if (v3CameraManager* manager = v3CameraManager::s_FindInstance())
        manager->RotateByArrow(event);
}
