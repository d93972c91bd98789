#pragma once
// The 32-bit colour value that properties hold. The four bytes are stored
// blue, green, red, alpha (the order of the engine's 32-bit render targets),
// so a colour travels in files and streams as those four bytes in that order.
#include "oxTypes.h"

struct mgColor
{
    u8 b = 0;
    u8 g = 0;
    u8 r = 0;
    u8 a = 0;

    mgColor() = default;
    constexpr mgColor(u8 red, u8 green, u8 blue, u8 alpha = 255) : b(blue), g(green), r(red), a(alpha) {}

    // The colour as one 32-bit word: blue in the low byte, alpha in the high one.
    constexpr u32 GetARGB() const { return (u32)b | ((u32)g << 8) | ((u32)r << 16) | ((u32)a << 24); }
    static constexpr mgColor FromARGB(u32 argb)
    {
        return mgColor((u8)(argb >> 16), (u8)(argb >> 8), (u8)argb, (u8)(argb >> 24));
    }

    constexpr bool operator==(const mgColor& o) const { return GetARGB() == o.GetARGB(); }
    constexpr bool operator!=(const mgColor& o) const { return !(*this == o); }
};

static_assert(sizeof(mgColor) == 4, "mgColor is one 32-bit word");
