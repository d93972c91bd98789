#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "oxRandom.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
// Restores the real device after a test that points the seeding elsewhere.
struct DevicePathScope
{
    explicit DevicePathScope(const std::string& path) { oxRandom::SetDevicePath(path.c_str()); }
    ~DevicePathScope() { oxRandom::SetDevicePath(nullptr); }
};

std::string WriteWords(const char* name, const std::vector<u32>& words, size_t bytes)
{
    const std::string path = std::string(tfTestTempRoot()) + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(nullptr, f);
    if (f)
    {
        fwrite(words.data(), 1, bytes, f);
        fclose(f);
    }
    return path;
}
} // namespace

TEST(RandomTest, SingleSeedFollowsTheReferenceSequence)
{
    oxRandom r;
    r.Seed(5489);
    r.Reload();
    EXPECT_EQ(3499211612u, r.Next());

    // The standard library's MT19937 is an independent reference; 1500 draws cross two reloads.
    for (const u32 seed : {0u, 1u, 5489u, 19650218u, 0xFFFFFFFFu})
    {
        oxRandom mine(seed);
        std::mt19937 reference(seed);
        for (int i = 0; i < 1500; ++i)
            ASSERT_EQ((u32)reference(), mine.Next()) << "seed " << seed << " draw " << i;
    }
}

TEST(RandomTest, FirstDrawMatchesSeedingAndReloading)
{
    EXPECT_EQ(3499211612u, oxRandom::s_FirstDraw(5489));
    for (const u32 seed : {0u, 1u, 7u, 5489u, 19650218u, 0x80000000u, 2654435761u, 0xFFFFFFFFu})
        EXPECT_EQ(oxRandom(seed).Next(), oxRandom::s_FirstDraw(seed)) << "seed " << seed;
}

TEST(RandomTest, DrawBeforeReloadReloadsByItself)
{
    oxRandom withReload(7);
    oxRandom withoutReload(1);
    withoutReload.Seed(7); // no Reload: the first draw must start a fresh block anyway
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(withReload.Next(), withoutReload.Next()) << i;
}

TEST(RandomTest, ArraySeedingFollowsTheReferenceSequence)
{
    std::vector<u32> longKey(700);
    for (u32 i = 0; i < 700; ++i)
        longKey[i] = i * 2654435761u;
    struct Case
    {
        std::vector<u32> key;
        std::vector<u32> expected; // outputs of the reference implementation
    };
    const Case cases[] = {
        {{0x123, 0x234, 0x345, 0x456}, {1067595299u, 955945823u, 477289528u, 4107218783u, 4228976476u}},
        {{5489}, {3382763572u}},
        {{0}, {3626764237u, 1654615998u, 3255389356u}},
        {longKey, {1179226133u, 532799835u, 517808143u}}, // more words than the state holds
    };
    for (const Case& c : cases)
    {
        oxRandom r(0);
        r.SeedByArray(c.key.data(), (u32)c.key.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(c.expected[i], r.Next()) << "key of " << c.key.size() << " words, draw " << i;
    }

    // No values at all still gives a working, deterministic generator.
    oxRandom a(0), b(1);
    a.SeedByArray(nullptr, 5);
    b.SeedByArray(nullptr, 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.Next(), b.Next());
}

TEST(RandomTest, GetIntStaysInRangeAndRejectsAboveTheBound)
{
    const u32 bounds[] = {0u, 1u, 2u, 5u, 6u, 7u, 8u, 100u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    for (const u32 n : bounds)
    {
        u32 mask = 0;
        while (mask < n)
            mask = (mask << 1) | 1u;
        oxRandom r(12345);
        oxRandom twin(12345);
        for (int i = 0; i < 2000; ++i)
        {
            const u32 v = r.GetInt(n);
            ASSERT_LE(v, n) << "n " << n;
            // The same draws through the mask, rejecting those above n.
            u32 expected;
            do
                expected = twin.Next() & mask;
            while (expected > n);
            ASSERT_EQ(expected, v) << "n " << n << " draw " << i;
        }
    }

    // GetInt(0xFFFFFFFF) is the raw draw; GetInt(0) is always 0 but still consumes a draw.
    oxRandom a(99), b(99);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(b.Next(), a.GetInt(0xFFFFFFFFu));
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ(0u, a.GetInt(0));
        b.Next();
    }
    EXPECT_EQ(b.Next(), a.Next());
}

TEST(RandomTest, GetIntCoversSmallRangesEvenly)
{
    for (const u32 n : {1u, 2u, 5u, 6u})
    {
        oxRandom r(2024);
        std::vector<int> hits(n + 1, 0);
        const int draws = 12000;
        for (int i = 0; i < draws; ++i)
            ++hits[r.GetInt(n)];
        const double expected = double(draws) / (n + 1);
        for (u32 v = 0; v <= n; ++v)
        {
            EXPECT_GT(hits[v], expected * 0.9) << "n " << n << " value " << v;
            EXPECT_LT(hits[v], expected * 1.1) << "n " << n << " value " << v;
        }
    }
}

TEST(RandomTest, UnitFloatCoversZeroToOne)
{
    struct Case
    {
        u32 draw;
        f32 expected;
    };
    const Case cases[] = {{0u, 0.0f}, {0xFFFFFFFFu, 1.0f}, {0x80000000u, 0.5f}, {1u, 2.3283064e-10f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.expected, oxRandom::ToUnitFloat(c.draw)) << c.draw;
    EXPECT_EQ(0.0f, oxRandom::ToUnitFloat(0));
    EXPECT_EQ(1.0f, oxRandom::ToUnitFloat(0xFFFFFFFFu));
    // Near 1 the product's own rounding decides the float: in double precision,
    // not in extended precision (which gives 0x3F7FFFFD and 0x3F7FFFFF).
    const struct
    {
        u32 draw;
        u32 bits;
    } nearOne[] = {{4294966655u, 0x3F7FFFFEu}, {4294967167u, 0x3F800000u}};
    for (const auto& c : nearOne)
    {
        const f32 v = oxRandom::ToUnitFloat(c.draw);
        u32 bits = 0;
        std::memcpy(&bits, &v, sizeof(bits));
        EXPECT_EQ(c.bits, bits) << c.draw;
    }

    oxRandom r(31337), twin(31337);
    double sum = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i)
    {
        const f32 v = r.GetUnitFloat();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        ASSERT_EQ(oxRandom::ToUnitFloat(twin.Next()), v);
        sum += v;
    }
    EXPECT_NEAR(0.5, sum / draws, 0.01);
}

TEST(RandomTest, FifteenBitDrawIsTheLowBits)
{
    oxRandom r(8), twin(8);
    for (int i = 0; i < 1000; ++i)
    {
        const u32 v = r.Next15();
        ASSERT_LE(v, 32767u);
        ASSERT_EQ(twin.Next() & 0x7FFFu, v);
    }
}

TEST(RandomTest, DeviceSeedingReadsTheWholeStateOrFallsBack)
{
    std::vector<u32> words(oxRandom::E_STATE_WORDS);
    for (u32 i = 0; i < words.size(); ++i)
        words[i] = i * 0x9E3779B9u + 17u;

    {
        // A full read seeds by array with the words read.
        DevicePathScope device(WriteWords("full.bin", words, words.size() * 4));
        oxRandom fromDevice;
        oxRandom byArray(0);
        byArray.SeedByArray(words.data(), (u32)words.size());
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(byArray.Next(), fromDevice.Next());
    }
    {
        // One byte short: not taken, and two seedings in the same second still differ.
        DevicePathScope device(WriteWords("short.bin", words, words.size() * 4 - 1));
        oxRandom a, b;
        oxRandom byArray(0);
        byArray.SeedByArray(words.data(), (u32)words.size() - 1);
        const u32 first = a.Next();
        EXPECT_NE(first, b.Next());
        EXPECT_NE(byArray.Next(), first);
    }
    {
        DevicePathScope device(std::string(tfTestTempRoot()) + "/no-such-device");
        oxRandom a, b;
        bool differ = false;
        for (int i = 0; i < 4 && !differ; ++i)
            differ = a.Next() != b.Next();
        EXPECT_TRUE(differ);
    }

    // The fallback hash of the same time and clock changes with every use.
    const u32 h1 = oxRandom::MakeFallbackSeed(1700000000, 12345);
    const u32 h2 = oxRandom::MakeFallbackSeed(1700000000, 12345);
    EXPECT_NE(h1, h2);
}

TEST(RandomTest, SeededWrapperKeepsItsSeedAndTheGlobalIsShared)
{
    oxSeededRandom s;
    s.SetSeed(4242);
    EXPECT_EQ(4242u, s.GetSeed());
    oxRandom reference(4242);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(reference.Next(), s.Next());
    s.SetSeed(4242); // reseeding restarts the sequence
    oxRandom again(4242);
    EXPECT_EQ(again.GetInt(1000), s.GetInt(1000));

    oxSeededRandom& global = oxSeededRandom::s_GetGlobal();
    EXPECT_EQ(&global, &oxSeededRandom::s_GetGlobal());
    EXPECT_LE(global.GetInt(9), 9u);
}

// A copy, or a generator assigned from one that is then gone, draws on from the
// original's place in its own words (the cursor does not point into the original).
TEST(RandomTest, CopiesAndAssignmentsDrawOnFromTheOriginalsPlace)
{
    oxRandom original(77u);
    for (int i = 0; i < 5; ++i)
        original.Next();
    oxRandom copied(original);
    oxRandom assigned(1u);
    {
        oxRandom gone(original);
        assigned = gone;
        // What the gone one's words held is overwritten before the assigned one draws.
        gone.Seed(2u);
        gone.Reload();
    }
    u32 words[oxRandom::E_STATE_WORDS];
    u32 position = 0;
    assigned.CopyState(words, position);
    EXPECT_EQ(5u, position);
    for (int i = 0; i < 1300; ++i) // past two reloads
    {
        const u32 expected = original.Next();
        ASSERT_EQ(expected, copied.Next()) << i;
        ASSERT_EQ(expected, assigned.Next()) << i;
    }
}
