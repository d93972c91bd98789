#pragma once
// The difficulty levels of the ski resort's lines, written by name in design
// files ("Green" ... "Revert") and stored as a 32-bit word. Revert marks a
// direction in which a line is not skied; COUNT is not a level.
#include "oxEnumText.h"

OX_ENUM(pesESkiLevel, pesESkiLevel_Green = 0, pesESkiLevel_Blue, pesESkiLevel_Red, pesESkiLevel_Black,
        pesESkiLevel_Revert, pesESkiLevel_COUNT)
