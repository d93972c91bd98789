#pragma once
// Pseudo-random numbers: a Mersenne Twister (MT19937) with the reference
// seedings, a bounded integer draw without modulo bias and a unit draw.
// A generator has no lock: share one between threads only behind your own.
#include "oxTypes.h"

class oxRandom
{
public:
    enum : u32
    {
        E_STATE_WORDS = 624,
    };

    // Seeds itself from the system's random source (see SeedFromDevice).
    oxRandom();
    // Seeds with Seed(seed) then Reload: a reproducible sequence.
    explicit oxRandom(u32 seed);
    // A copy draws what the original would draw next (its own next-word cursor).
    oxRandom(const oxRandom& other);
    oxRandom& operator=(const oxRandom& other);

    // Reference single-word seeding; call Reload before the next draw.
    void Seed(u32 seed);
    // Reference array seeding (Reload included). A null array counts as no values.
    void SeedByArray(const u32* values, u32 count);
    // 624 words of /dev/urandom, else a seed mixed from the time and the processor clock.
    void SeedFromDevice();
    // Regenerates the 624 state words; the next draw starts at the first one.
    void Reload();

    // Next tempered 32-bit word.
    u32 Next();
    // The first word oxRandom(seed).Next() draws, computed from the 398 state
    // words it depends on instead of seeding and reloading all 624.
    static u32 s_FirstDraw(u32 seed);
    // Uniform on [0, n], both ends included (masked rejection, no modulo bias).
    u32 GetInt(u32 n);
    // Uniform on [0, 1], both ends possible.
    f32 GetUnitFloat();
    // 0..32767.
    u32 Next15() { return Next() & 0x7FFFu; }
    // The unit value of one 32-bit draw: draw / (2^32 - 1).
    static f32 ToUnitFloat(u32 draw);

    // Copies the 624 state words and the index of the next word to draw (a save form).
    void CopyState(u32 (&words)[E_STATE_WORDS], u32& position) const;
    // Takes back a state CopyState gave; a position past the words means all drawn.
    void SetState(const u32 (&words)[E_STATE_WORDS], u32 position);

    // Hash of the time and the processor clock used when the device cannot be read;
    // a process-wide counter makes two calls in the same second differ.
    static u32 MakeFallbackSeed(s64 seconds, u32 clock);
    // Test seam: the device path SeedFromDevice reads (null restores "/dev/urandom").
    static void SetDevicePath(const char* path);

private:
    u32 m_State[E_STATE_WORDS];
    s32 m_iLeft;
    u32* m_pNext;
};

// A generator with the seed it was last seeded with; the global instance has this form.
class oxSeededRandom
{
public:
    oxSeededRandom() : m_uSeed(0) {}
    explicit oxSeededRandom(u32 seed) : m_uSeed(seed), m_Random(seed) {}

    // Stores the seed, then Seed and Reload.
    void SetSeed(u32 seed);
    u32 GetSeed() const { return m_uSeed; }

    u32 Next() { return m_Random.Next(); }
    u32 GetInt(u32 n) { return m_Random.GetInt(n); }
    f32 GetUnitFloat() { return m_Random.GetUnitFloat(); }
    u32 Next15() { return m_Random.Next15(); }
    oxRandom& GetGenerator() { return m_Random; }

    // The game's generator, seeded from the device once, on first use.
    static oxSeededRandom& s_GetGlobal();

private:
    u32 m_uSeed;
    oxRandom m_Random;
};
