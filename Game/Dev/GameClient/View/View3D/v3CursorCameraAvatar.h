#pragma once
// The cursor camera of the avatar view, with the behaviour of its base.
#include "v3CursorCamera.h"

class v3CursorCameraAvatar : public v3CursorCamera
{
public:
    v3CursorCameraAvatar();
    ~v3CursorCameraAvatar() override;
};
