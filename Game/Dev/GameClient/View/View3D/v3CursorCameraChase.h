#pragma once
// The cursor camera of the view that chases a live actor, with the behaviour of its base.
#include "v3CursorCameraGame.h"

class v3CursorCameraChase : public v3CursorCameraGame
{
public:
    v3CursorCameraChase();
    ~v3CursorCameraChase() override;
};
