#pragma once
// The cursor camera of the free flight view, with the behaviour of its base.
#include "v3CursorCamera.h"

class v3CursorCameraFlyby : public v3CursorCamera
{
public:
    v3CursorCameraFlyby();
    ~v3CursorCameraFlyby() override;
};
