#pragma once
// The cursor camera of the earth view: it stays where it is (the keys turn the
// view camera instead), has no ground, and stores nothing with the city.
#include "v3CursorCamera.h"

class v3CursorCameraEV : public v3CursorCamera
{
public:
    v3CursorCameraEV();
    ~v3CursorCameraEV() override;

    // Nothing is written or read; true.
    bool SerializeTransform(oxStreamIO& stream) override;
    void MoveSide(f32 amount) override;
    void MoveForward(f32 amount) override;
    void MoveVertical(f32 amount) override;
    // The arrows turn the view camera.
    void OnArrow(const camEvent& event) override;
};
