/*
 * Scales draws from one generator to a float or integer range, and rebuilds that generator from a
 * stored seed.
 */
#include "lmdLiveRandom.h"

// oxRandom's default constructor seeds from the device.
lmdLiveRandom::lmdLiveRandom() = default;

lmdLiveRandom::~lmdLiveRandom() = default;

f32 lmdLiveRandom::RandomFloat(f32 x) { return x * m_Random.GetUnitFloat(); }

u32 lmdLiveRandom::RandomInt(u32 n) { return m_Random.GetInt(n - 1); }

void lmdLiveRandom::Reseed(u32 seed)
{
    m_uSeed = seed;
    m_Random.Seed(seed);
    m_Random.Reload();
}
