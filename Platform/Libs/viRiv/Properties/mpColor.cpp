#include "mpColor.h"

namespace
{
f32 Clamp01(f32 v)
{
    // NaN counts as 0.
    return v > 1.f ? 1.f : (v > 0.f ? v : 0.f);
}

u8 ToByte(f32 v) { return (u8)(Clamp01(v) * 255.99f); }

bool ReadNumber(const char* text, u32& pos, u32& value)
{
    while (text[pos] == ' ' || text[pos] == '\t')
        ++pos;
    if (text[pos] < '0' || text[pos] > '9')
        return false;
    u32 v = 0;
    while (text[pos] >= '0' && text[pos] <= '9')
    {
        v = v * 10 + (u32)(text[pos] - '0');
        if (v > 0xFFFFFFu)
            v = 0xFFFFFFu;
        ++pos;
    }
    while (text[pos] == ' ' || text[pos] == '\t')
        ++pos;
    value = v;
    return true;
}
} // namespace

void mgColor::FromVector3(f32 red, f32 green, f32 blue) { Set(ToByte(red), ToByte(green), ToByte(blue), 255); }

void mgColor::FromVector4(f32 red, f32 green, f32 blue, f32 alpha)
{
    Set(ToByte(red), ToByte(green), ToByte(blue), ToByte(alpha));
}

void mgColor::ToVector4(f32 out[4]) const
{
    out[0] = r / 255.f;
    out[1] = g / 255.f;
    out[2] = b / 255.f;
    out[3] = a / 255.f;
}

void mgColor::Clamp3(f32 v[3])
{
    for (int i = 0; i < 3; ++i)
        v[i] = Clamp01(v[i]);
}

void mgColor::Clamp4(f32 v[4])
{
    for (int i = 0; i < 4; ++i)
        v[i] = Clamp01(v[i]);
}

u8 mgColor::LerpChannel(u8 from, u8 to, f32 t)
{
    // Outside 0..1 the value would leave the byte range (an undefined cast): clamp t.
    t = Clamp01(t);
    const f32 v = (f32)from + ((f32)to - (f32)from) * t;
    const u32 whole = (u32)v;
    return (u8)(whole + (v - (f32)whole > 0.5f ? 1 : 0));
}

mgColor mgColor::Lerp(const mgColor& from, const mgColor& to, f32 t)
{
    return mgColor(LerpChannel(from.r, to.r, t), LerpChannel(from.g, to.g, t), LerpChannel(from.b, to.b, t),
                   LerpChannel(from.a, to.a, t));
}

bool mgColor::Parse(const char* text, u32& position)
{
    if (!text || !text[position])
        return false;
    u32 pos = position;
    u32 v[4] = {0, 0, 0, 255};
    for (int i = 0; i < 3; ++i)
    {
        if (!ReadNumber(text, pos, v[i]))
            return false;
        // One separator follows each number (the last one may end the text).
        if (text[pos])
            ++pos;
    }
    // The separator after blue was a comma: alpha follows.
    if (pos > 0 && text[pos - 1] == ',')
    {
        u32 alphaPos = pos;
        if (ReadNumber(text, alphaPos, v[3]))
        {
            pos = alphaPos;
            if (text[pos])
                ++pos;
        }
        else
            return false;
    }
    Set((u8)v[0], (u8)v[1], (u8)v[2], (u8)v[3]);
    position = pos;
    return true;
}
