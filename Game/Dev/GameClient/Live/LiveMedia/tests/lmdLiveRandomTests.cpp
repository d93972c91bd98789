#include <gtest/gtest.h>

#include <set>

#include "TestSupport/tfFixedRandomDevice.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "lmdLiveRandom.h"
#include "oxRandom.h"

namespace
{
// The state word whose tempered form is the given draw (the tempering of MT19937 inverted).
u32 Untemper(u32 y)
{
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    // (y << 7) & 0x9D2C5680 undone seven bits at a time.
    u32 x = y;
    for (int i = 0; i < 5; ++i)
        x = y ^ ((x << 7) & 0x9D2C5680u);
    // y >> 11 undone: two rounds cover the 32 bits.
    u32 z = x;
    for (int i = 0; i < 3; ++i)
        z = x ^ (z >> 11);
    return z;
}

// Makes the generator's next draw the given word.
void SetNextDraw(oxRandom& generator, u32 draw)
{
    u32 words[oxRandom::E_STATE_WORDS] = {};
    u32 position = 0;
    generator.CopyState(words, position);
    words[0] = Untemper(draw);
    generator.SetState(words, 0);
}
} // namespace

TEST(LiveRandom, ConstructedFromTheDeviceWithSeedZero)
{
    tfRecordingLog log;
    tfFixedRandomDevice device;
    u32 first = 0;
    {
        lmdLiveRandom random;
        EXPECT_EQ(&random, lmdLiveRandom::s_GetInstance());
        EXPECT_EQ(0u, random.GetSeed());
        EXPECT_EQ(clSimpleton::EState_INSTANCE, random.GetInternalState());
        first = random.GetGenerator().Next();
    }
    // The device is the fixed one: a new instance draws the same.
    {
        lmdLiveRandom random;
        EXPECT_EQ(first, random.GetGenerator().Next());
    }
    EXPECT_FALSE(lmdLiveRandom::s_HasInstance());
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(LiveRandom, RandomIntDrawsBelowItsBound)
{
    tfRecordingLog log;
    lmdLiveRandom random;
    random.Reseed(2027u);
    EXPECT_EQ(2027u, random.GetSeed());
    // One value below 1, one draw consumed.
    oxRandom alike(2027u);
    EXPECT_EQ(0u, random.RandomInt(1));
    alike.Next();
    EXPECT_EQ(alike.Next(), random.GetGenerator().Next());

    // Mask 7 for 5: 5, 6 and 7 are drawn and thrown back, never answered.
    std::set<u32> seen;
    for (int i = 0; i < 10000; ++i)
    {
        const u32 value = random.RandomInt(5);
        ASSERT_LT(value, 5u);
        seen.insert(value);
    }
    EXPECT_EQ((std::set<u32>{0, 1, 2, 3, 4}), seen);
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(LiveRandom, RandomFloatReachesItsBoundWithTheLargestDraw)
{
    tfRecordingLog log;
    tfFixedRandomDevice device;
    lmdLiveRandom random;
    const struct
    {
        u32 m_uDraw;
        f32 m_fX;
        f32 m_fExpected;
    } rows[] = {
        {0xFFFFFFFFu, 8.0f, 8.0f},
        {0u, 8.0f, 0.0f},
        {0x7FFFFFFFu, 2.0f, 2.0f * oxRandom::ToUnitFloat(0x7FFFFFFFu)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_uDraw);
        SetNextDraw(random.GetGenerator(), row.m_uDraw);
        const f32 value = random.RandomFloat(row.m_fX);
        EXPECT_EQ(row.m_fExpected, value);
        EXPECT_LE(value, row.m_fX);
    }
    // Over many seeded draws nothing goes past the bound.
    random.Reseed(5u);
    for (int i = 0; i < 10000; ++i)
        ASSERT_LE(random.RandomFloat(8.0f), 8.0f);
    EXPECT_TRUE(log.m_Records.empty());
}

TEST(LiveRandom, ASecondInstanceIsCorruption)
{
    tfRecordingLog log;
    tfEnsureStringTable();
    lmdLiveRandom first;
    {
        lmdLiveRandom second;
        EXPECT_TRUE(log.Has(oxLogType_ASSERT, "Corruption!", "ms_pInstance == NULL"));
    }
    EXPECT_GE(log.CountAsserts(), 1u);
    for (const auto& record : log.m_Records)
        EXPECT_EQ("clSingleton<>", record.m_sModule);
}
