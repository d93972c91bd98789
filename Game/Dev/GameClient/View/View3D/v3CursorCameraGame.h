#pragma once
// The cursor camera of the game view, with the behaviour of its base.
#include "v3CursorCamera.h"

class v3CursorCameraGame : public v3CursorCamera
{
public:
    v3CursorCameraGame();
    ~v3CursorCameraGame() override;
};
