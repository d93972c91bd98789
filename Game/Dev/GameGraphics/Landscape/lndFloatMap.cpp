#include "lndFloatMap.h"

#include <new>

lndFloatMap::lndFloatMap() { Resize(32, 32); }

lndFloatMap::~lndFloatMap() = default;

bool lndFloatMap::Resize(u32 width, u32 height)
{
    if (width == 0 || height == 0)
        return false;
    try
    {
        m_vSamples.assign((size_t)width * height, 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_uWidth = width;
    m_uHeight = height;
    Fill(0.0f);
    return true;
}

void lndFloatMap::Fill(f32 value)
{
    for (f32& sample : m_vSamples)
        sample = value;
    Widen(value);
}

void lndFloatMap::Set(u32 x, u32 y, f32 value)
{
    m_vSamples[Index(x, y)] = value;
    Widen(value);
}
