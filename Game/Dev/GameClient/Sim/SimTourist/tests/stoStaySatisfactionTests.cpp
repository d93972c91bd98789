// Stay satisfaction: the new record, its settable properties, the stream order of
// its chunk and values that are not numbers.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "stoRecordTestSupport.h"
#include "stoStaySatisfaction.h"

namespace
{
// Pins how stoStaySatisfaction starts out, takes values through property paths and travels through
// a chunk. A test writes a record with Written, or builds the chunk by hand with sbChunkBytes,
// then loads it with ReadBack and compares members or bytes. Stay starts at -1 and the other four
// values at 100, and the same numbers step in when a loaded value is not finite. The fixture adds
// nothing to stoRecordTest.
class StaySatisfactionTest : public stoRecordTest
{};
} // namespace

TEST_F(StaySatisfactionTest, NewRecordAndItsProperties)
{
    stoStaySatisfaction satisfaction;
    struct Row
    {
        const char* path;
        const char* initial;
    };
    const std::vector<Row> rows = {
        {"Stay", "-1"}, {"Hotel", "100"}, {"Money", "100"}, {"Fun", "100"}, {"Activities", "100"},
    };
    for (const Row& row : rows)
    {
        // The initial text has to be read before the write to the same path, which would replace
        // it with 42.
        EXPECT_EQ(row.initial, stoPropertyText(satisfaction, row.path)) << row.path;
        EXPECT_TRUE(stoSetPropertyText(satisfaction, row.path, "42")) << row.path;
    }
    EXPECT_EQ(42.0f, satisfaction.m_fStay);
    EXPECT_EQ(42.0f, satisfaction.m_fActivities);

    // Saved and loaded, a new record keeps its values.
    const stoStaySatisfaction fresh;
    // The target starts with 42 in its five members, so the -1 and 100 checked below must come
    // from the stream and not from its own defaults.
    stoStaySatisfaction loaded = satisfaction;
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave&) { stoStaySatisfaction(fresh).Serialize(out); });
    EXPECT_TRUE(ReadBack(bytes, [&](oxStreamIO& in, cbSave&) { return loaded.Serialize(in); }));
    EXPECT_EQ(-1.0f, loaded.m_fStay);
    EXPECT_EQ(100.0f, loaded.m_fHotel);
    EXPECT_EQ(100.0f, loaded.m_fActivities);
}

TEST_F(StaySatisfactionTest, StreamOrder)
{
    stoStaySatisfaction satisfaction;
    // Five different values, so that two members swapped in Serialize change the bytes and also
    // land in the wrong member on loading.
    satisfaction.m_fStay = 1.0f;
    satisfaction.m_fHotel = 2.0f;
    satisfaction.m_fMoney = 3.0f;
    satisfaction.m_fFun = 4.0f;
    satisfaction.m_fActivities = 5.0f;
    const std::vector<u8> expected = sbChunkBytes(0, [](oxStreamIO& out) {
        for (f32 value : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
            sbPut<f32>(out, value);
    });
    EXPECT_EQ(expected, Written([&](oxStreamIO& out, cbSave&) { satisfaction.Serialize(out); }));
    stoStaySatisfaction loaded;
    EXPECT_TRUE(ReadBack(expected, [&](oxStreamIO& in, cbSave&) { return loaded.Serialize(in); }));
    EXPECT_EQ(1.0f, loaded.m_fStay);
    EXPECT_EQ(2.0f, loaded.m_fHotel);
    EXPECT_EQ(3.0f, loaded.m_fMoney);
    EXPECT_EQ(4.0f, loaded.m_fFun);
    EXPECT_EQ(5.0f, loaded.m_fActivities);
}

TEST_F(StaySatisfactionTest, ValuesThatAreNoNumbersTakeTheirInitialValue)
{
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    const std::vector<u8> bytes = sbChunkBytes(0, [&](oxStreamIO& out) {
        // NaN, inf and -inf hit Stay, Hotel and Fun, while Money and Activities keep 30 and 50.
        // The load still succeeds, and the three bad values share one error.
        for (f32 value : {nan, inf, 30.0f, -inf, 50.0f})
            sbPut<f32>(out, value);
    });
    stoStaySatisfaction loaded;
    // Neither the initial value nor a streamed one: ending at -1 shows that a NaN resets the
    // member instead of leaving what it held.
    loaded.m_fStay = 80.0f;
    EXPECT_TRUE(ReadBack(bytes, [&](oxStreamIO& in, cbSave&) { return loaded.Serialize(in); }));
    EXPECT_EQ(-1.0f, loaded.m_fStay);
    EXPECT_EQ(100.0f, loaded.m_fHotel);
    EXPECT_EQ(30.0f, loaded.m_fMoney);
    EXPECT_EQ(100.0f, loaded.m_fFun);
    EXPECT_EQ(50.0f, loaded.m_fActivities);
    // Reported once for the chunk.
    EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR));
    EXPECT_TRUE(m_pLog->Contains(oxLogType_ERROR, "not a finite number"));
}

TEST_F(StaySatisfactionTest, GoldenChunk)
{
    stoStaySatisfaction satisfaction;
    satisfaction.m_fStay = 55.0f;
    satisfaction.m_fHotel = 80.0f;
    satisfaction.m_fMoney = 50.0f;
    satisfaction.m_fFun = 40.0f;
    satisfaction.m_fActivities = 50.0f;
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave&) { satisfaction.Serialize(out); });
    ExpectGolden("stoStaySatisfaction_v0.bin", bytes);
    stoStaySatisfaction read;
    EXPECT_TRUE(
        ReadBack(Golden("stoStaySatisfaction_v0.bin"), [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
    // Writing the loaded record again must give the same bytes, so a member lost on the way in
    // shows up here.
    EXPECT_EQ(bytes, Written([&](oxStreamIO& out, cbSave&) { read.Serialize(out); }));
}
