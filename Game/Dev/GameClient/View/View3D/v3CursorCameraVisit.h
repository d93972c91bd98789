#pragma once
// The cursor camera of the city visit, with the behaviour of its base.
#include "v3CursorCameraGame.h"

class v3CursorCameraVisit : public v3CursorCameraGame
{
public:
    v3CursorCameraVisit();
    ~v3CursorCameraVisit() override;
};
