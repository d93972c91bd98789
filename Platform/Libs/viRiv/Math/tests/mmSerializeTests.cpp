/*
 * Pins the bytes that points, matrices, quaternions and transforms put on a binary stream, then
 * reads them back and expects equal values. The first four tests fill a stream in write mode,
 * compare its raw buffer with bytes built by hand, and rewind it into read mode. Short or damaged
 * buffers then show what a failed read returns and what it leaves in the target. The last test
 * cuts a transform chunk at every length and holds the result against a reading made of separate
 * blocks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mmCoreTestLog.h"
#include "mmMatrix44.h"
#include "mmQuat.h"
#include "mmTransform.h"
#include "oxSerializeTag.h"
#include "oxStreamBin.h"

namespace
{
std::vector<u8> Bytes(oxStreamBin& s) { return std::vector<u8>(s.GetBuffer(), s.GetBuffer() + s.GetSize()); }

// Little-endian bytes of a float.
std::vector<u8> LE(std::initializer_list<f32> values)
{
    std::vector<u8> out;
    for (f32 f : values)
    {
        // The bits are copied out and shifted low byte first, so the expected bytes do not depend
        // on the byte order of the host: 1.0f is 0x3F800000 and gives 00 00 80 3F.
        u32 b;
        std::memcpy(&b, &f, 4);
        for (u32 i = 0; i < 4; ++i)
            out.push_back((u8)(b >> (8 * i)));
    }
    return out;
}

void Rewind(oxStreamBin& s)
{
    // After writing, the position sits behind the last byte; without the seek the first read would
    // find nothing left.
    s.Seek(0, oxStream::E_SEEK_BEGIN);
    s.SetSerializeMode(oxStreamIO::E_IO_READ);
}

TEST(mmSerialize, PointIsOneTwelveByteBlock)
{
    oxStreamBin s;
    s.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    P3f p(1, -2.5f, 1e-3f);
    ASSERT_TRUE(p.Serialize(s));
    EXPECT_EQ(LE({1, -2.5f, 1e-3f}), Bytes(s));

    Rewind(s);
    P3f q;
    ASSERT_TRUE(q.Serialize(s));
    EXPECT_EQ(p, q);
    P3f r(7, 7, 7);
    EXPECT_FALSE(r.Serialize(s)); // nothing left: unchanged
    EXPECT_EQ(P3f(7, 7, 7), r);
}

TEST(mmSerialize, MatrixForms)
{
    mmMatrix44 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    oxStreamBin s;
    s.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // Both calls append the same 64 bytes, so the buffer must hold the sixteen elements twice. The
    // elements are all different, which makes a transposed order show up.
    ASSERT_TRUE(m.Serialize(s));
    ASSERT_TRUE(m.Write(s));
    std::vector<u8> expected;
    for (u32 i = 0; i < 16; ++i)
    {
        const std::vector<u8> one = LE({m.m[i]}); // elements in order m0..m15
        expected.insert(expected.end(), one.begin(), one.end());
    }
    std::vector<u8> twice = expected;
    twice.insert(twice.end(), expected.begin(), expected.end());
    EXPECT_EQ(twice, Bytes(s));

    Rewind(s);
    mmMatrix44 a, b;
    ASSERT_TRUE(a.Serialize(s));
    ASSERT_TRUE(b.Read(s));
    EXPECT_EQ(m, a);
    EXPECT_EQ(m, b);
    // The two reads above used up all 128 bytes, so this one starts at the end and the identity
    // must survive it.
    mmMatrix44 c(true);
    EXPECT_FALSE(c.Read(s));
    EXPECT_TRUE(c.IsIdentity());
}

TEST(mmSerialize, QuaternionForms)
{
    const mmQuat q(0.1f, -0.2f, 0.3f, 0.9f);
    oxStreamBin s;
    s.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // Serialize also reads into its object when the stream is in read mode, so it gets a mutable
    // copy; Write runs on the const value.
    mmQuat w = q;
    ASSERT_TRUE(w.Serialize(s));
    ASSERT_TRUE(q.Write(s));
    std::vector<u8> expected = LE({0.1f, -0.2f, 0.3f, 0.9f});
    expected.insert(expected.end(), expected.begin(), expected.end());
    EXPECT_EQ(expected, Bytes(s));

    Rewind(s);
    mmQuat a, b;
    ASSERT_TRUE(a.Serialize(s));
    ASSERT_TRUE(b.Read(s));
    EXPECT_TRUE(a == q && b == q);

    // A stream that ends inside the value: false, value unchanged.
    oxStreamBin shortStream;
    // 12 of the 16 bytes hold x, y and z but not w. A reader that stored components as they
    // arrived would leave 0.1, -0.2, 0.3 in c.
    ASSERT_TRUE(shortStream.CopyFromBuffer(expected.data(), 12));
    shortStream.SetSerializeMode(oxStreamIO::E_IO_READ);
    mmQuat c;
    EXPECT_FALSE(c.Read(shortStream));
    EXPECT_TRUE(c.IsIdentity());
}

TEST(mmSerialize, TransformChunk)
{
    mmCoreTestLog log;
    const mmTransform t(P3f(1, 2, 3), mmQuat(0, 0, 0.6f, 0.8f), P3f(4, 5, 6));
    oxStreamBin s;
    s.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    mmTransform w = t;
    ASSERT_TRUE(w.Serialize(s));

    std::vector<u8> expected = {0x01, 0x00, 0x00, 0x80, 0xBE, 0xBE}; // version 1 | 0x80000000, begin marker
    // The stream order is position, scale, rotation, while the constructor takes the rotation
    // before the scale. With the tag the chunk is 4 + 2 + 12 + 12 + 16 + 2 = 48 bytes.
    for (const std::vector<u8>& part : {LE({1, 2, 3}), LE({4, 5, 6}), LE({0, 0, 0.6f, 0.8f})})
        expected.insert(expected.end(), part.begin(), part.end());
    expected.push_back(0xED); // end marker 60909
    expected.push_back(0xED);
    const std::vector<u8> written = Bytes(s);
    EXPECT_EQ(expected, written);

    Rewind(s);
    mmTransform r;
    ASSERT_TRUE(r.Serialize(s));
    EXPECT_EQ(t, r);
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));

    // A damaged end marker is reported.
    std::vector<u8> damaged = written;
    // The last byte is the high half of the end marker, which now reads 0x00ED; the values before
    // it are intact. No error was logged up to here, so the count of 1 belongs to this read.
    damaged.back() = 0x00;
    oxStreamBin d;
    ASSERT_TRUE(d.CopyFromBuffer(damaged.data(), (u32)damaged.size()));
    d.SetSerializeMode(oxStreamIO::E_IO_READ);
    mmTransform x;
    x.Serialize(d);
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));

    // A damaged begin marker or a truncated chunk fails and changes nothing.
    std::vector<u8> badBegin = written;
    // Index 4 is the first byte after the four version bytes, so the begin marker reads 0xBE00.
    badBegin[4] = 0x00;
    // 20 bytes hold the tag (6), the position (12) and 2 bytes of the scale, so the cut falls
    // inside a float.
    const std::vector<u8> truncated(written.begin(), written.begin() + 20);
    for (const std::vector<u8>& bytes : {badBegin, truncated})
    {
        oxStreamBin b;
        ASSERT_TRUE(b.CopyFromBuffer(bytes.data(), (u32)bytes.size()));
        b.SetSerializeMode(oxStreamIO::E_IO_READ);
        mmTransform y;
        EXPECT_FALSE(y.Serialize(b));
        EXPECT_EQ(mmTransform(), y);
    }
}

TEST(mmSerialize, TransformChunkCutAnywhereReadsAsItsThreeBlocks)
{
    // The chunk cut at every length and read on streams with and without direct reads, against
    // a reading of its tag and three component blocks: the same answer, the same position after
    // it, and the transform changed only by a whole chunk.
    mmCoreTestLog log;
    const mmTransform t(P3f(1, 2, 3), mmQuat(0, 0, 0.6f, 0.8f), P3f(4, 5, 6));
    oxStreamBin s;
    s.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    mmTransform w = t;
    ASSERT_TRUE(w.Serialize(s));
    const std::vector<u8> written = Bytes(s);
    // Differs from t in position, rotation and scale, so a block that was taken over from a cut
    // chunk is noticed.
    const mmTransform start(P3f(-1, -1, -1), mmQuat(0, 1, 0, 0), P3f(2, 2, 2));
    for (u32 cut = 0; cut <= (u32)written.size(); ++cut)
        for (bool direct : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << cut << " bytes, direct " << direct);
            oxStreamBin blocks, chunk;
            for (oxStreamBin* b : {&blocks, &chunk})
            {
                b->SetDirectReads(direct);
                ASSERT_TRUE(b->CopyFromBuffer(written.data(), cut));
                b->SetSerializeMode(oxStreamIO::E_IO_READ);
            }
            mmTransform byBlocks = start;
            bool expected;
            {
                oxSerializeTag tag(blocks, 1);
                expected = tag.IsValid();
                // The read stands left of && on purpose: with the operands swapped, a first
                // failure would skip the later blocks and leave the stream at another position.
                expected = byBlocks.m_Position.Serialize(blocks) && expected;
                expected = byBlocks.m_Scale.Serialize(blocks) && expected;
                expected = byBlocks.m_Rotation.Serialize(blocks) && expected;
            }
            mmTransform read = start;
            EXPECT_EQ(expected, read.Serialize(chunk));
            EXPECT_EQ(blocks.Tell(), chunk.Tell());
            // byBlocks may be half overwritten after a cut, so it supplies just the answer and the
            // position; the value is compared with t or start.
            EXPECT_EQ(expected ? t : start, read);
        }
}
} // namespace
