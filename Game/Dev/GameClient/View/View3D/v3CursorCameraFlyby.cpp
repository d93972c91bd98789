/*
 * Moves by asking s_ViewFrame for the view camera's axes and speed and passing one axis to Shift;
 * when s_ViewFrame fails, the move is dropped.
 */
#include "v3CursorCameraFlyby.h"

v3CursorCameraFlyby::v3CursorCameraFlyby() = default;

v3CursorCameraFlyby::~v3CursorCameraFlyby() = default;

void v3CursorCameraFlyby::SetPosition(const P3f&) {}

void v3CursorCameraFlyby::MoveSide(f32 amount)
{
    P3f right, up, forward;
    f32 speed = 0.f;
    bool flyby = false;
    // Dropping right.z keeps the strafe level even when the view camera is rolled.
    if (s_ViewFrame(right, up, forward, speed, flyby))
        Shift(P3f(right.x, right.y, 0.f), speed, amount);
}

void v3CursorCameraFlyby::MoveForward(f32 amount)
{
    P3f right, up, forward;
    f32 speed = 0.f;
    bool flyby = false;
    if (s_ViewFrame(right, up, forward, speed, flyby))
        Shift(forward, speed, amount);
}

void v3CursorCameraFlyby::MoveVertical(f32 amount)
{
    P3f right, up, forward;
    f32 speed = 0.f;
    bool flyby = false;
    if (s_ViewFrame(right, up, forward, speed, flyby))
        Shift(up, speed, amount);
}
