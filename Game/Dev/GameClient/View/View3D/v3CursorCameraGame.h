#pragma once
// The cursor camera of the game view: moves flat over the city along the view
// camera's axes at the camera data's strafe speed; rises and sinks only under the
// FLYBY camera data. Without a camera manager it moves as its base.
#include "v3CursorCamera.h"

class v3CursorCameraGame : public v3CursorCamera
{
public:
    v3CursorCameraGame();
    ~v3CursorCameraGame() override;

    void MoveSide(f32 amount) override;
    // Flat unless the camera data is FLYBY.
    void MoveForward(f32 amount) override;
    // Straight up or down, only under the FLYBY camera data.
    void MoveVertical(f32 amount) override;
};
