#pragma once
// The kinds of cursors and cursor cameras the cursor manager keeps one of each,
// index = value, and the cursor cameras' modes. Text forms are the value names.
#include "oxEnumText.h"

OX_ENUM(v3ECursorType, v3ECursorType_PLAY = 0, v3ECursorType_PLACEMENT = 1, v3ECursorType_BUILDINGEDITOR = 2,
        v3ECursorType_LANDSCAPE = 3, v3ECursorType_EARTHVIEW = 4, v3ECursorType_PLANET_EDITOR = 5,
        v3ECursorType_AVATAR = 6, v3ECursorType_VISIT = 7, v3ECursorType_PARTICLES = 8, v3ECursorType_COUNT = 9)

OX_ENUM(v3ECursorCameraType, v3ECursorCameraType_GAME = 0, v3ECursorCameraType_FLYBY = 1,
        v3ECursorCameraType_EARTHVIEW = 2, v3ECursorCameraType_GAME_AVATAR = 3, v3ECursorCameraType_GAME_CHASE = 4,
        v3ECursorCameraType_GAME_VISIT = 5, v3ECursorCameraType_COUNT = 6)

OX_ENUM(v3ECursorCameraMode, v3ECursorCameraMode_DEFAULT = 0, v3ECursorCameraMode_ZOOM_IN = 1)
