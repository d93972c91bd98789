#pragma once
// The live layer's own random source, apart from the game's generator: a live
// singleton with the staged life cycle, holding one Mersenne Twister and the seed
// the city save carries. Seeded from the system at construction; the live
// controller's scene load (or a seeded run) reseeds it.
#include "clSingleton.h"
#include "oxRandom.h"
#include "oxTypes.h"

class lmdLiveRandom : public clSingleton<lmdLiveRandom>
{
public:
    lmdLiveRandom();
    ~lmdLiveRandom() override;

    // Reports "Access to NULL pointer!" when there is none.
    static lmdLiveRandom* s_GetInstance() { return clSingleton<lmdLiveRandom>::s_GetInstance(); }

    // x times one unit draw (draw / 4294967295): a value in [0, x].
    f32 RandomFloat(f32 x);
    // Uniform in [0, n - 1]; callers pass n of at least 1.
    u32 RandomInt(u32 n);

    u32 GetSeed() const { return m_uSeed; }
    // Stores the seed and rebuilds the generator's state from it.
    void Reseed(u32 seed);
    oxRandom& GetGenerator() { return m_Random; }

private:
    u32 m_uSeed = 0;
    oxRandom m_Random;
};
