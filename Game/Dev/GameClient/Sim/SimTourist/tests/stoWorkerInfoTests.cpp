// The worker record: copy, sum, its chunk of version 1 byte for byte, and a
// version 0 chunk that holds nothing.
#include <gtest/gtest.h>

#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "stoWorkerInfo.h"

namespace
{
class TourismSetWorkerInfo : public sbSimTest
{
protected:
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(TourismSetWorkerInfo, CopiesAndSums)
{
    stoWorkerInfo a(1, 2, 3);
    stoWorkerInfo b = a;
    // Summing into the copy shows that it shares no state with its source: a must still read 1, 2,
    // 3 afterwards.
    b += stoWorkerInfo(10, 20, 30);
    EXPECT_EQ(a, stoWorkerInfo(1, 2, 3));
    EXPECT_EQ(b, stoWorkerInfo(11, 22, 33));
}

TEST_F(TourismSetWorkerInfo, ChunksRoundTripAndOldOnesHoldNothing)
{
    stoWorkerInfo info(12, 0, 12);
    auto out = NewWriter();
    ASSERT_TRUE(info.Serialize(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    tfExpectGolden(tfGoldenPath("SimTourist", "worker_info_v1.bin"), bytes);
    struct Row
    {
        const char* what;
        std::vector<u8> bytes;
        bool ok;
        stoWorkerInfo read;
    };
    // The version 0 row succeeds yet expects the sevens the record starts with, because such a
    // chunk has nothing to set. The failing rows expect them too, so a refused or half-read chunk
    // must leave no partial values; the last row drops the final 4 bytes of the chunk written
    // above.
    const std::vector<Row> rows = {
        {"version 1", bytes, true, {12, 0, 12}},
        {"version 0", sbChunkBytes(0, [](oxStreamIO&) {}), true, {7, 7, 7}},
        {"version 2", sbChunkBytes(2, [](oxStreamIO& s) { sbPut<u32>(s, 1); }), false, {7, 7, 7}},
        {"cut off", std::vector<u8>(bytes.begin(), bytes.end() - 4), false, {7, 7, 7}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Sevens differ from every value written in the chunks, so a field that was touched shows
        // up.
        stoWorkerInfo read(7, 7, 7);
        auto in = ReaderOf(row.bytes.data(), (u32)row.bytes.size());
        EXPECT_EQ(read.Serialize(*in), row.ok);
        EXPECT_EQ(read, row.read);
    }
}
