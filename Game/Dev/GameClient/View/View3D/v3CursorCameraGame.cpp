#include "v3CursorCameraGame.h"

v3CursorCameraGame::v3CursorCameraGame() = default;

v3CursorCameraGame::~v3CursorCameraGame() = default;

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
    if (!flyby)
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
