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

    // Red, green and blue with alpha 255, or all four.
    void SetRGB(u8 red, u8 green, u8 blue) { Set(red, green, blue, 255); }
    void Set(u8 red, u8 green, u8 blue, u8 alpha)
    {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }

    // Each channel clamped to 0..1, times 255.99, truncated; alpha 255 for the three-channel form.
    void FromVector3(f32 red, f32 green, f32 blue);
    void FromVector4(f32 red, f32 green, f32 blue, f32 alpha);
    // Each channel / 255.
    void ToVector4(f32 out[4]) const;
    // Clamps each component to 0..1 in place.
    static void Clamp3(f32 v[3]);
    static void Clamp4(f32 v[4]);

    // Per channel LerpChannel.
    static mgColor Lerp(const mgColor& from, const mgColor& to, f32 t);
    // a + (b - a) * t as f32 (t clamped to 0..1), truncated, plus 1 when the dropped
    // fraction is above one half.
    static u8 LerpChannel(u8 from, u8 to, f32 t);

    // "r,g,b" or "r,g,b,a" (blanks allowed, one separator after each number) from text at
    // position (which advances past what was read); alpha 255 when absent. False for an
    // empty text or a missing number.
    bool Parse(const char* text, u32& position);

    constexpr bool operator==(const mgColor& o) const { return GetARGB() == o.GetARGB(); }
    constexpr bool operator!=(const mgColor& o) const { return !(*this == o); }
};

static_assert(sizeof(mgColor) == 4, "mgColor is one 32-bit word");
