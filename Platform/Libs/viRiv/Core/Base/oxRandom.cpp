/*
 * Holds a block of 624 state words, regenerates it as a whole in Reload, and hands the words out
 * in order through Next, which scrambles each one on its way out. Every seeding path goes through
 * Seed, which fills the words but leaves none to draw, so the first draw always comes from a
 * reloaded block. The cursor and the count of words left move together, and copying or restoring a
 * state must set both. The device path and the fallback counter are shared by all generators; the
 * state itself belongs to one object and has no lock.
 */
#include "oxRandom.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace
{
constexpr u32 N = oxRandom::E_STATE_WORDS;
constexpr u32 M = 397;
constexpr u32 MATRIX = 0x9908B0DFu;
constexpr u32 UPPER = 0x80000000u;
constexpr u32 LOWER = 0x7FFFFFFFu;

// Changes only the value handed out; the state word stays as it was, since Reload builds on the
// raw words.
inline u32 Temper(u32 y)
{
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

// Joins the top bit of a with the low 31 bits of b, shifts right by one and lets the bit shifted
// out select MATRIX. Twist(0, 0, 1) is MATRIX; Twist(0, 0x80000000, 2) is 0x40000001.
inline u32 Twist(u32 m, u32 a, u32 b) { return m ^ (((a & UPPER) | (b & LOWER)) >> 1) ^ ((b & 1u) ? MATRIX : 0u); }

// Counter of fallback seedings, so two in the same second differ.
std::atomic<u32> s_FallbackCount{0};

std::mutex& DevicePathLock()
{
    static std::mutex s_Lock;
    return s_Lock;
}
std::string& DevicePath()
{
    static std::string s_Path = "/dev/urandom";
    return s_Path;
}
} // namespace

oxRandom::oxRandom() { SeedFromDevice(); }

oxRandom::oxRandom(u32 seed)
{
    Seed(seed);
    Reload();
}

void oxRandom::Seed(u32 seed)
{
    m_State[0] = seed;
    // Adding i keeps seed 0 from giving only zeros: word 1 is then 1. The products wrap modulo
    // 2^32 by design of the unsigned type.
    for (u32 i = 1; i < N; ++i)
        m_State[i] = 1812433253u * (m_State[i - 1] ^ (m_State[i - 1] >> 30)) + i;
    // Nothing drawn until Reload; a draw before it reloads by itself.
    m_iLeft = 0;
    m_pNext = m_State;
}

void oxRandom::SeedByArray(const u32* values, u32 count)
{
    if (!values)
        count = 0;
    Seed(19650218u);
    u32 i = 1;
    u32 j = 0;
    // Runs for the larger of the two counts, so each value is used at least once and a short array
    // is cycled.
    for (u32 k = (N > count ? N : count); k; --k)
    {
        // Without values the mixing adds nothing (there is nothing to cycle over).
        const u32 key = count ? values[j] + j : 0u;
        m_State[i] = (m_State[i] ^ ((m_State[i - 1] ^ (m_State[i - 1] >> 30)) * 1664525u)) + key;
        ++i;
        ++j;
        if (i >= N)
        {
            // Word 0 takes the last word, because the step for word 1 reads its predecessor.
            m_State[0] = m_State[N - 1];
            i = 1;
        }
        if (j >= count)
            j = 0;
    }
    // Goes on from wherever i stopped; 623 steps visit each of the words 1 to 623 once.
    for (u32 k = N - 1; k; --k)
    {
        m_State[i] = (m_State[i] ^ ((m_State[i - 1] ^ (m_State[i - 1] >> 30)) * 1566083941u)) - i;
        ++i;
        if (i >= N)
        {
            m_State[0] = m_State[N - 1];
            i = 1;
        }
    }
    m_State[0] = 0x80000000u; // guarantees a non-zero state
    Reload();
}

u32 oxRandom::MakeFallbackSeed(s64 seconds, u32 clock)
{
    u32 h1 = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&seconds);
    for (size_t i = 0; i < sizeof(seconds); ++i)
        h1 = h1 * 257u + p[i];
    u32 h2 = 0;
    p = reinterpret_cast<const unsigned char*>(&clock);
    for (size_t i = 0; i < sizeof(clock); ++i)
        h2 = h2 * 257u + p[i];
    // The same time and clock give different seeds: if h1 is 0 and h2 is 8, counter values 0 and 1
    // give 8 and 9.
    const u32 d = s_FallbackCount.fetch_add(1u);
    return (h1 + d) ^ h2;
}

void oxRandom::SetDevicePath(const char* path)
{
    std::lock_guard<std::mutex> guard(DevicePathLock());
    DevicePath() = (path && *path) ? path : "/dev/urandom";
}

void oxRandom::SeedFromDevice()
{
    std::string path;
    {
        std::lock_guard<std::mutex> guard(DevicePathLock());
        // Copied under the lock, so the file is read without holding it.
        path = DevicePath();
    }
    if (FILE* f = fopen(path.c_str(), "rb"))
    {
        u32 words[N];
        const size_t got = fread(words, sizeof(u32), N, f);
        fclose(f);
        // A short read is dropped whole and handled like a device that did not open.
        if (got == N)
        {
            SeedByArray(words, N);
            return;
        }
    }
    Seed(MakeFallbackSeed((s64)time(nullptr), (u32)clock()));
    Reload();
}

// Works in place and must go upwards. For i below 227 the word M ahead is still old; from 227 on
// the index wraps (227 + 397 - 624 = 0) and reads words already renewed, as does the last step
// with word 0.
void oxRandom::Reload()
{
    u32 i = 0;
    for (; i < N - M; ++i)
        m_State[i] = Twist(m_State[i + M], m_State[i], m_State[i + 1]);
    for (; i < N - 1; ++i)
        m_State[i] = Twist(m_State[i + M - N], m_State[i], m_State[i + 1]);
    m_State[N - 1] = Twist(m_State[M - 1], m_State[N - 1], m_State[0]);
    m_iLeft = (s32)N;
    m_pNext = m_State;
}

u32 oxRandom::Next()
{
    if (m_iLeft <= 0)
        Reload();
    --m_iLeft;
    return Temper(*m_pNext++);
}

// Must follow the formula of Seed exactly, or the result no longer equals the first draw of a
// seeded generator.
u32 oxRandom::s_FirstDraw(u32 seed)
{
    // The first reloaded word twists seeded words 0, 1 and M.
    const u32 first = seed;
    const u32 second = 1812433253u * (seed ^ (seed >> 30)) + 1u;
    u32 word = second;
    for (u32 i = 2; i <= M; ++i)
        word = 1812433253u * (word ^ (word >> 30)) + i;
    return Temper(Twist(word, first, second));
}

// Fills in all bits below the highest set bit of n and redraws while the masked value is too
// large. For n = 5 the mask is 7, and 6 and 7 are rejected. The number of draws varies, but
// averages below two; n = 0 still uses one.
u32 oxRandom::GetInt(u32 n)
{
    u32 mask = n;
    mask |= mask >> 1;
    mask |= mask >> 2;
    mask |= mask >> 4;
    mask |= mask >> 8;
    mask |= mask >> 16;
    u32 v;
    do
        v = Next() & mask;
    while (v > n);
    return v;
}

f32 oxRandom::ToUnitFloat(u32 draw)
{
    // The product is rounded to double precision (the start-up thread's 53-bit
    // floating-point setting), then to float; 2^32 - 1 maps exactly onto 1.
    const double scale = 1.0 / 4294967295.0;
    return (f32)((double)draw * scale);
}

f32 oxRandom::GetUnitFloat() { return ToUnitFloat(Next()); }

void oxSeededRandom::SetSeed(u32 seed)
{
    m_uSeed = seed;
    m_Random.Seed(seed);
    m_Random.Reload();
}

oxSeededRandom& oxSeededRandom::s_GetGlobal()
{
    // Default construction seeds from the device; never reseeded by the game.
    static oxSeededRandom s_Global;
    return s_Global;
}

oxRandom::oxRandom(const oxRandom& other) { *this = other; }

oxRandom& oxRandom::operator=(const oxRandom& other)
{
    if (this == &other)
        return *this;
    for (u32 i = 0; i < E_STATE_WORDS; ++i)
        m_State[i] = other.m_State[i];
    m_iLeft = other.m_iLeft;
    // The cursor points into this object's words, not into the original's.
    m_pNext = m_State + (other.m_pNext - other.m_State);
    return *this;
}

void oxRandom::CopyState(u32 (&words)[E_STATE_WORDS], u32& position) const
{
    for (u32 i = 0; i < E_STATE_WORDS; ++i)
        words[i] = m_State[i];
    // The position is enough to restore the count as well: 600 means 24 words left.
    position = (u32)(m_pNext - m_State);
}

void oxRandom::SetState(const u32 (&words)[E_STATE_WORDS], u32 position)
{
    for (u32 i = 0; i < E_STATE_WORDS; ++i)
        m_State[i] = words[i];
    // A position of 624 leaves no words, so the next draw reloads before it touches the cursor.
    if (position > E_STATE_WORDS)
        position = E_STATE_WORDS;
    m_pNext = m_State + position;
    m_iLeft = (s32)(E_STATE_WORDS - position);
}
