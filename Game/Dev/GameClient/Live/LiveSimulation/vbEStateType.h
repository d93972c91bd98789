#pragma once
// The view states by number, with their text table ("PLAY" ...). Declared with the live
// layer's missions, which name the states they run in, so that both the missions and the
// view's state manager above them read the one enumeration.
// It keeps the prefix of the view's state manager (ViewBase) that numbers the states.
#include "oxEnumText.h"

OX_ENUM(vbEStateType, vbEStateType_UNKNOWN = -1, vbEStateType_PLAY = 0, vbEStateType_SCREENGENERIC = 1,
        vbEStateType_BEQ = 2, vbEStateType_LANDSCAPE = 3, vbEStateType_EARTHVIEW = 4, vbEStateType_PLAYBACK_SAYNETE = 5,
        vbEStateType_PLAYBACK_BEQ = 6, vbEStateType_PLANET_EDITOR = 7, vbEStateType_AVATAR = 8, vbEStateType_VISIT = 9,
        vbEStateType_AVATAR_EDITOR = 10, vbEStateType_LOADING = 11, vbEStateType_SPACEVIEW = 12,
        vbEStateType_MENULOADSAVE = 13, vbEStateType_COUNT = 14)
