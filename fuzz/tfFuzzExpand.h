#pragma once
// Selector bytes of fuzz_expand: the chunk that follows the byte.
#include "oxTypes.h"

enum tfEFuzzExpandInput : u8
{
    tfEFuzzExpandInput_EXPAND = 0,
    tfEFuzzExpandInput_EXPANDSOURCE = 1,
    tfEFuzzExpandInput_BRUSH = 2,
    tfEFuzzExpandInput_COUNT = 3,
};
