#pragma once
// The cursor camera of the earth view, with the behaviour of its base.
#include "v3CursorCamera.h"

class v3CursorCameraEV : public v3CursorCamera
{
public:
    v3CursorCameraEV();
    ~v3CursorCameraEV() override;
};
