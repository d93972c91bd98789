#pragma once
// The cursor camera of the free flight view: ignores SetPosition (and so writes of
// its "Position" property); strafes flat, flies forward and up along the view
// camera's axes at the camera data's strafe speed.
#include "v3CursorCamera.h"

class v3CursorCameraFlyby : public v3CursorCamera
{
public:
    v3CursorCameraFlyby();
    ~v3CursorCameraFlyby() override;

    void SetPosition(const P3f& position) override;
    void MoveSide(f32 amount) override;
    void MoveForward(f32 amount) override;
    void MoveVertical(f32 amount) override;
};
