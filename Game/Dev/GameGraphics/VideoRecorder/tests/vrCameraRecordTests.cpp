// The camera record: its serial form (a new record's bytes, the committed two-key record read
// and written back), sampling between, before and after the keys, playing onto a camera, and
// the damaged files the reader refuses.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mgCamera.h"
#include "oxStreamBin.h"
#include "TestSupport/tfRecordingLog.h"
#include "vrCameraRecord.h"
#include "vrCameraTrack.h"

namespace
{
const std::string kCrGoldenPath =
    std::string(TF_GG_SOURCE_DIR) + "/Game/Dev/GameGraphics/VideoRecorder/tests/data/two_keys.camera";

// The record is not const because Serialize is one function for both directions. The length goes
// to the string explicitly since the bytes contain zeros.
std::string CrWritten(vrCameraRecord& record)
{
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    EXPECT_TRUE(record.Serialize(out));
    return std::string((const char*)out.GetBuffer(), out.GetSize());
}

// Hands back what Serialize answers, so refused files can be checked as well as good ones. Empty
// input skips the copy, which leaves the stream with nothing to read.
bool CrReadInto(vrCameraRecord& record, const std::string& bytes)
{
    oxStreamBin in;
    if (!bytes.empty())
        in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
    in.SetSerializeMode(oxStreamIO::E_IO_READ);
    return record.Serialize(in);
}

// These helpers copy the value's own memory, so the expected bytes follow the machine's byte
// order: on a little-endian one CrU32(3) is 03 00 00 00.
std::string CrU32(u32 v) { return std::string((const char*)&v, 4); }
std::string CrF32(f32 v) { return std::string((const char*)&v, 4); }
std::string CrU16(u16 v) { return std::string((const char*)&v, 2); }
// A chunk opens with 6 bytes: the version with its top bit set, then 0xBEBE. Version 1 is
// therefore stored as 0x80000001.
std::string CrTag(u32 version) { return CrU32(version | 0x80000000u) + CrU16(0xBEBE); }

mgCamera CrCameraAt(const P3f& position, const P3f& target)
{
    mgCamera camera;
    camera.m_Position = position;
    camera.m_Target = target;
    return camera;
}

// Keys at 0 and 2: positions (0, 0, 0) and (2, 4, 6), targets (1, 1, 1) and (3, 3, 3).
void CrRecordTwoKeys(vrCameraRecord& record)
{
    record.RecordKey(CrCameraAt(P3f(0, 0, 0), P3f(1, 1, 1)), 0.0f);
    record.RecordKey(CrCameraAt(P3f(2, 4, 6), P3f(3, 3, 3)), 2.0f);
}

void CrExpectPoint(const P3f& expected, const P3f& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}
} // namespace

// The sizes add up as 6 + 6 for the tags, 4 for the count, 12 for Start, End and time scale, and 2
// + 2 for the end markers: 32 bytes. Start lies above End while there are no keys, so the first
// key's min and max set both.
TEST(CameraRecord, ANewRecordIsItsTwoTagsCountZeroAndTheEmptySpan)
{
    vrCameraRecord record;
    EXPECT_TRUE(record.GetTrack().m_Keys.empty());
    const std::string expected =
        CrTag(1) + CrTag(1) + CrU32(0) + CrF32(FLT_MAX) + CrF32(-FLT_MAX) + CrF32(1.0f) + CrU16(0xEDED) + CrU16(0xEDED);
    ASSERT_EQ(32u, expected.size());
    EXPECT_EQ(expected, CrWritten(record));
}

// The committed record (two keys) is what the writer makes of them, byte for byte, and reads
// back to the same keys and span.
TEST(CameraRecord, TheGoldenRecordRoundTrips)
{
    vrCameraRecord made;
    CrRecordTwoKeys(made);
    const std::string bytes = CrWritten(made);
    // Writing comes before reading, so a run with the variable set compares against the fresh
    // file. The stream is a temporary that closes at the end of this statement, before the file is
    // opened again.
    if (std::getenv("TF_WRITE_GOLDEN"))
        std::ofstream(kCrGoldenPath, std::ios::binary) << bytes;
    std::ifstream file(kCrGoldenPath, std::ios::binary);
    const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(golden.empty()) << "TF_WRITE_GOLDEN=1 writes " << kCrGoldenPath;
    // The frame takes 32 bytes and each key 44, so two keys make 120.
    EXPECT_EQ(32u + 2 * vrCameraTrack::kStoredKeyBytes, golden.size());
    EXPECT_EQ(golden, bytes);

    tfRecordingLog log;
    vrCameraRecord read;
    ASSERT_TRUE(CrReadInto(read, golden));
    const vrCameraTrack& track = read.GetTrack();
    ASSERT_EQ(2u, track.m_Keys.size());
    EXPECT_EQ(2.0f, track.m_Keys[1].m_fTime);
    CrExpectPoint(P3f(2, 4, 6), track.m_Keys[1].m_Position);
    CrExpectPoint(P3f(3, 3, 3), track.m_Keys[1].m_Target);
    EXPECT_EQ(0.0f, track.m_fStart);
    EXPECT_EQ(2.0f, track.m_fEnd);
    EXPECT_EQ(2.0f, read.GetDuration());
    EXPECT_EQ(golden, CrWritten(read));
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
}

// Sampling: between the keys, clamped before and after them, a time on a key, one key, and two
// keys of one time (no fraction between them: the first key's values).
TEST(CameraRecord, SamplingClampsAndBlendsBetweenTheBracketingKeys)
{
    struct Key
    {
        f32 m_fTime;
        P3f m_Position;
    };
    // In the first row the ratio is 1 - (2 - 0.5) / 2 = 0.25, which gives (0.5, 1, 1.5). The
    // four-key rows make the halving loop run: time 2.25 ends between keys 2 and 3 with ratio
    // 0.25, so x is 20 + 10 * 0.25 = 22.5.
    const struct
    {
        const char* m_szCase;
        std::vector<Key> m_Keys;
        f32 m_fTime;
        P3f m_Expected;
    } rows[] = {
        {"halfway a quarter", {{0, P3f(0, 0, 0)}, {2, P3f(2, 4, 6)}}, 0.5f, P3f(0.5f, 1, 1.5f)},
        {"before the first", {{0, P3f(0, 0, 0)}, {2, P3f(2, 4, 6)}}, -1.0f, P3f(0, 0, 0)},
        {"after the last", {{0, P3f(0, 0, 0)}, {2, P3f(2, 4, 6)}}, 5.0f, P3f(2, 4, 6)},
        {"on key 1 of four: keys 0 and 1, ratio 1",
         {{0, P3f(0, 0, 0)}, {1, P3f(10, 0, 0)}, {2, P3f(20, 0, 0)}, {3, P3f(30, 0, 0)}},
         1.0f,
         P3f(10, 0, 0)},
        {"between keys 2 and 3 of four",
         {{0, P3f(0, 0, 0)}, {1, P3f(10, 0, 0)}, {2, P3f(20, 0, 0)}, {3, P3f(30, 0, 0)}},
         2.25f,
         P3f(22.5f, 0, 0)},
        {"one key at any time", {{4, P3f(7, 8, 9)}}, -100.0f, P3f(7, 8, 9)},
        {"two keys of one time", {{1, P3f(1, 2, 3)}, {1, P3f(9, 9, 9)}}, 1.0f, P3f(1, 2, 3)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        vrCameraRecord record;
        // Each target is its position plus (0, 0, 1), so it has to blend by the same fraction and
        // the expected target can be derived from the expected position.
        for (const Key& key : row.m_Keys)
            record.RecordKey(CrCameraAt(key.m_Position, key.m_Position + P3f(0, 0, 1)), key.m_fTime);
        vrCameraKey out;
        ASSERT_TRUE(record.GetTrack().Evaluate(out, row.m_fTime));
        CrExpectPoint(row.m_Expected, out.m_Position);
        CrExpectPoint(row.m_Expected + P3f(0, 0, 1), out.m_Target);
        EXPECT_FALSE(std::isnan(out.m_Position.x));
    }
}

TEST(CameraRecord, RecordingWidensTheSpanAndPlayingMovesTheCamera)
{
    vrCameraRecord record;
    mgCamera untouched = CrCameraAt(P3f(5, 5, 5), P3f(0, 0, 0));
    untouched.UpdateMatrices();
    const mmMatrix44 before = untouched.m_View;
    record.Play(untouched, 1.0f);
    CrExpectPoint(P3f(5, 5, 5), untouched.m_Position);
    EXPECT_EQ(0, std::memcmp(&before, &untouched.m_View, sizeof(before))) << "an empty record changes nothing";

    CrRecordTwoKeys(record);
    EXPECT_EQ(0.0f, record.GetTrack().m_fStart);
    EXPECT_EQ(2.0f, record.GetTrack().m_fEnd);
    EXPECT_EQ(2.0f, record.GetDuration());

    mgCamera played = CrCameraAt(P3f(5, 5, 5), P3f(0, 0, 0));
    // Time 1 is half way between the keys, and a ratio of 0.5 on these small whole numbers is
    // exact in floats. That is why the view matrices below can be compared byte for byte.
    record.Play(played, 1.0f);
    CrExpectPoint(P3f(1, 2, 3), played.m_Position);
    CrExpectPoint(P3f(2, 2, 2), played.m_Target);
    mgCamera expected = CrCameraAt(P3f(1, 2, 3), P3f(2, 2, 2));
    expected.UpdateMatrices();
    EXPECT_EQ(0, std::memcmp(&expected.m_View, &played.m_View, sizeof(expected.m_View))) << "matrices rebuilt";
}

// Damaged files: each gives an Error; a count the bytes cannot hold loads nothing; a key that
// does not read keeps the keys before it, spanning them.
TEST(CameraRecord, DamagedFilesAreRefusedWithAnError)
{
    vrCameraRecord two;
    CrRecordTwoKeys(two);
    const std::string good = CrWritten(two);
    // The two opening tags take 12 bytes and the count 4, so the keys start at 16 and the second
    // one at 60.
    const size_t countAt = 12, firstKeyAt = 16, secondKeyAt = 16 + vrCameraTrack::kStoredKeyBytes;
    std::string hugeCount = good;
    // 0x40000000 keys of 44 bytes come to exactly 0 in 32-bit arithmetic, so this row passes only
    // if the reader multiplies in 64 bits.
    hugeCount.replace(countAt, 4, CrU32(0x40000000u));
    std::string threeCounted = good;
    // Three keys and the tail need 3 * 44 + 14 = 146 bytes, but 104 follow the count.
    threeCounted.replace(countAt, 4, CrU32(3));
    std::string newerKey = good;
    newerKey.replace(secondKeyAt, 4, CrU32(2u | 0x80000000u));
    std::string brokenValuesEnd = good;
    // 40 bytes into the key, past its tag, time, values tag and six floats, stands the end marker
    // of the values chunk.
    brokenValuesEnd.replace(secondKeyAt + 6 + 4 + 6 + 24, 2, CrU16(0x1234));
    std::string newerRecord = good;
    newerRecord.replace(0, 4, CrU32(2u | 0x80000000u));
    const struct
    {
        const char* m_szCase;
        std::string m_sBytes;
        size_t m_uKeysKept;
    } rows[] = {
        {"a count past the bytes", hugeCount, 0},
        {"three keys counted, two stored", threeCounted, 0},
        {"the second key of a newer version", newerKey, 1},
        {"the second key's values unclosed", brokenValuesEnd, 1},
        {"a newer record", newerRecord, 0},
        {"cut in the first key", good.substr(0, firstKeyAt + 10), 0},
        {"cut before the record's end", good.substr(0, good.size() - 2), 2},
        {"empty", std::string(), 0},
    };
    // The two cuts fail at different places. The one in the first key leaves 10 bytes after the
    // count, so the size check refuses it before a key is read. The last one leaves 102, exactly
    // what two keys and the tail need, so the track loads whole and the record's own end marker is
    // what is missing.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        tfRecordingLog log;
        vrCameraRecord record;
        EXPECT_FALSE(CrReadInto(record, row.m_sBytes));
        EXPECT_GE(log.Count(oxLogType_ERROR), 1u);
        const vrCameraTrack& track = record.GetTrack();
        ASSERT_EQ(row.m_uKeysKept, track.m_Keys.size());
        if (row.m_uKeysKept > 0)
        {
            EXPECT_EQ(0.0f, track.m_fStart);
            // With one key kept, End has to be that key's time 0 and not the stored 2. With both
            // kept it is 2.
            EXPECT_EQ(track.m_Keys.back().m_fTime, track.m_fEnd);
        }
        else
        {
            EXPECT_EQ(FLT_MAX, track.m_fStart);
        }
    }
}
