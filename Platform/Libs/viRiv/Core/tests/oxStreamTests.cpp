/*
 * Checks oxStreamBin with owned, wrapped and chunk-buffered memory, then the oxBuffer, oxString
 * and oxVector readers built on streams. Tests write or load known pattern bytes and compare
 * content, position, sizes and reports. In buffered mode a callback takes each full chunk on
 * writing or refills the chunk on reading, so those tests play the file's part themselves. The
 * fixture records reports, which lets a test demand a certain message or none at all. The last
 * tests feed damaged counts through a stream of unknown length and watch how much memory the
 * readers reserve.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <malloc.h>
#include <numeric>
#include <vector>

#include <cstdio>
#include <string>

#include "oxBuffer.h"
#include "oxVector.h"
#include "oxString.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfFileBytes.h"
#include "oxStreamBin.h"

#include "oxTestHelpers.h"

namespace
{
// The i / 251 term keeps the pattern from repeating every 256 bytes: byte 0 is 0 but byte 256 is
// 1. Without it, data displaced by a whole chunk would look correct.
std::vector<u8> Pattern(size_t n)
{
    std::vector<u8> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = (u8)(i * 7 + i / 251);
    return bytes;
}

// A stream with no memory behind it (GetData is null), like a disk file.
class VectorStream : public oxStreamIO
{
public:
    std::vector<u8> m_Bytes;
    u32 m_uPos = 0;

    // Gives whole elements only, as oxStreamBin does: with 10 bytes left and size 4 it returns 2
    // and moves by 8. The size must not be 0, since it divides.
    u32 Read(void* data, u32 size, u32 count) override
    {
        const u32 n = std::min<u32>(count, (u32)(m_Bytes.size() - m_uPos) / size);
        memcpy(data, m_Bytes.data() + m_uPos, n * size);
        m_uPos += n * size;
        return n;
    }
    u32 Write(const void* data, u32 size, u32 count) override
    {
        const u8* p = static_cast<const u8*>(data);
        m_Bytes.insert(m_Bytes.begin() + m_uPos, p, p + size * count);
        m_uPos += size * count;
        return count;
    }
    int Seek(s32 offset, s32 origin) override
    {
        // Origin 0 counts from the start, 1 from the current position and any other value from the
        // end.
        m_uPos = (u32)(origin == 0 ? offset : origin == 1 ? (s32)m_uPos + offset : (s32)m_Bytes.size() + offset);
        return 0;
    }
    u32 Tell() override { return m_uPos; }
    u32 GetSize() override { return (u32)m_Bytes.size(); }
    // Null tells a reader that it cannot point into the stream and has to copy the bytes out.
    void* GetData() override { return nullptr; }
};

class StreamTest : public ::testing::Test
{
protected:
    // A member of the fixture, so each test starts with an empty record.
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(StreamTest, WritesGrowTheOwnedBuffer)
{
    oxStreamBin s;
    const std::vector<u8> data = Pattern(13);
    ASSERT_EQ(1u, s.Write(data.data(), 10, 1));
    EXPECT_EQ(10u, s.GetBufferSize()); // exactly what the first write needed
    ASSERT_EQ(1u, s.Write(data.data(), 10, 1));
    // The second write needs 20 bytes: 10 doubled is 20, rounded up to a multiple of 16 gives 32.
    // The third needs 33 and doubles 32 to 64.
    EXPECT_EQ(32u, s.GetBufferSize());
    EXPECT_EQ(20u, s.GetSize());
    // A small write doubles the buffer, rounded to 16.
    ASSERT_EQ(1u, s.Write(data.data(), 13, 1));
    EXPECT_EQ(64u, s.GetBufferSize());
    // The second write began at offset 10 and must have survived the later growth to 64 bytes.
    EXPECT_EQ(0, memcmp(s.GetBuffer() + 10, data.data(), 10));
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(StreamTest, ReserveKeepsTheContentAndAvoidsRegrowth)
{
    oxStreamBin s;
    // Reserve changes only the room. Size and position stay 0, so the first write starts at the
    // beginning.
    ASSERT_TRUE(s.Reserve(4096));
    EXPECT_EQ(0u, s.GetSize()); // room, no content
    EXPECT_EQ(0u, s.Tell());
    u8* const reserved = s.GetBuffer();
    const std::vector<u8> data = Pattern(100);
    ASSERT_EQ(1u, s.Write(data.data(), 100, 1));
    // The same address shows that the write did not allocate again.
    EXPECT_EQ(reserved, s.GetBuffer()); // written into the reserved room
    EXPECT_EQ(100u, s.GetSize());
    // Going from 4096 to 8192 bytes may move the buffer, so the content is compared afterwards and
    // the old address is not used again.
    ASSERT_TRUE(s.Reserve(8192));
    EXPECT_EQ(100u, s.GetSize());
    EXPECT_EQ(0, memcmp(s.GetBuffer(), data.data(), 100));
    EXPECT_TRUE(s.Reserve(16)); // smaller: nothing to do

    u8 caller[16] = {};
    oxStreamBin wrapped;
    wrapped.UseBuffer(caller, sizeof(caller));
    EXPECT_FALSE(wrapped.Reserve(64)); // the caller's buffer is never replaced
    EXPECT_EQ(caller, wrapped.GetBuffer());
    // One report in the whole test, for the refused Reserve on the wrapped buffer. The smaller
    // Reserve on the owned one succeeds silently.
    EXPECT_EQ(1u, m_Log.m_Records.size());
}

TEST_F(StreamTest, ReadsStopAtWholeElements)
{
    struct Case
    {
        u32 content, start, elementSize, count, expected, leftAfter;
    };
    const Case cases[] = {
        {10, 0, 4, 3, 2, 2},  // 10 bytes left: two 4-byte elements, 2 bytes stay
        {10, 0, 4, 2, 2, 2},  // exactly what was asked
        {10, 8, 4, 1, 0, 2},  // less than one element: nothing moves
        {10, 10, 1, 1, 0, 0}, // at the end
        {12, 0, 3, 4, 4, 0},  // all of it
    };
    // Longer than the content of any case, so the comparison below has valid source bytes for each
    // start offset.
    const std::vector<u8> content = Pattern(16);
    for (const Case& c : cases)
    {
        oxStreamBin s;
        s.CopyFromBuffer(content.data(), c.content);
        ASSERT_EQ(0, s.Seek((s32)c.start, oxStream::E_SEEK_BEGIN));
        std::vector<u8> out(c.elementSize * c.count, 0xAA);
        EXPECT_EQ(c.expected, s.Read(out.data(), c.elementSize, c.count)) << c.content << "/" << c.elementSize;
        EXPECT_EQ(c.leftAfter, s.GetSize() - s.Tell());
        // Compares only the elements the read reported. With none expected the length is 0 and the
        // comparison passes.
        EXPECT_EQ(0, memcmp(out.data(), content.data() + c.start, c.expected * c.elementSize));
    }
}

TEST_F(StreamTest, SeekOriginsAndBounds)
{
    struct Case
    {
        s32 offset, origin;
        int result;
        u32 position;
    };
    // Each seek starts at 5 in 20 bytes. The results differ by kind: 0 for success, 1 for a target
    // past the end (20 + 1), -1 for a target before the start (5 - 6) or an unknown origin. A
    // refused seek leaves the position at 5.
    const Case cases[] = {
        {20, 0, 0, 20}, // to the end of the content
        {21, 0, 1, 5},  // one byte further: refused, position kept
        {3, 1, 0, 8},   {-5, 1, 0, 0}, {-6, 1, -1, 5}, {-4, 2, 0, 16}, {1, 2, 1, 5}, {0, 3, -1, 5},
    };
    const std::vector<u8> content = Pattern(20);
    for (const Case& c : cases)
    {
        oxStreamBin s;
        s.CopyFromBuffer(content.data(), 20);
        ASSERT_EQ(0, s.Seek(5, 0));
        EXPECT_EQ(c.result, s.Seek(c.offset, c.origin)) << c.offset << "," << c.origin;
        EXPECT_EQ(c.position, s.Tell()) << c.offset << "," << c.origin;
    }
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, "ending offset must be <= MaxOffset"));
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, "ending offset must be >= 0"));
}

TEST_F(StreamTest, WrappedBufferTakesOnlyWholeElementsThatFit)
{
    u8 caller[100] = {};
    oxStreamBin s;
    s.UseBuffer(caller, sizeof(caller));
    EXPECT_FALSE(s.IsOwner());
    // Leaves four bytes of room, so one of the two words fits. The stream writes that one and
    // returns 1 instead of growing or cutting a word.
    ASSERT_EQ(0, s.Seek(96, 0));
    const u32 values[2] = {0x11223344u, 0x55667788u};
    EXPECT_EQ(1u, s.Write(values, 4, 2));
    EXPECT_EQ(100u, s.Tell());
    EXPECT_EQ(caller, s.GetBuffer()); // never reallocated
    // The low byte of 0x11223344 comes first in memory, as on any little-endian machine.
    EXPECT_EQ(0x44, caller[96]);
    EXPECT_EQ(0u, s.Write(values, 4, 1)); // full
    s.Close();
    EXPECT_EQ(nullptr, s.GetBuffer()); // the caller's memory was not freed (ASan would tell)
}

TEST_F(StreamTest, MaxOffsetBeyondTheBufferIsClamped)
{
    u8 caller[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    oxStreamBin wrapped;
    // A content end of 64 in an 8-byte buffer is reported and cut to 8. Without the cut, the read
    // of 64 bytes below would run past the array.
    wrapped.UseBuffer(caller, 8, 64);
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, "UseBuffer : MaxOffset too big"));
    oxStreamBin copied;
    copied.CopyFromBuffer(caller, 8, 64);
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, "CopyFromBuffer : MaxOffset too big"));
    for (oxStreamBin* s : {&wrapped, &copied})
    {
        u8 out[64] = {};
        EXPECT_EQ(8u, s->Read(out, 1, 64)); // never past the buffer
        EXPECT_EQ(0, memcmp(out, caller, 8));
    }
    oxStreamBin shorter;
    // An end below the buffer size is taken as it is: 5 of the 8 bytes count as content.
    shorter.CopyFromBuffer(caller, 8, 5);
    EXPECT_EQ(5u, shorter.GetSize());
}

TEST_F(StreamTest, ReadMisuseIsReported)
{
    oxStreamBin empty;
    u8 out[4];
    // Without a buffer the read returns 0 and reports, rather than touching a null pointer.
    EXPECT_EQ(0u, empty.Read(out, 4, 1));
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, "Read : buffer must have been initialized"));
    oxStreamBin s;
    s.CopyFromBuffer(out, 4);
    // Asking for no elements also returns 0 but counts as misuse and is reported.
    EXPECT_EQ(0u, s.Read(out, 4, 0));
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, "This shouldn't happen in release..."));
}

TEST_F(StreamTest, SerializeFollowsTheMode)
{
    struct Case
    {
        u32 mode;
        bool reading, writeMode, loads;
    };
    // Read-write mode answers yes to both questions, yet serializing in it stores. Code that has
    // to choose a direction must therefore ask IsWriteMode, as IsReading alone does not mean that
    // values are loaded.
    const Case cases[] = {
        {oxStreamIO::E_IO_READ, true, false, true},
        {oxStreamIO::E_IO_WRITE, false, true, false},
        {oxStreamIO::E_IO_READWRITE, true, true, false},
    };
    for (const Case& c : cases)
    {
        oxStreamBin s;
        u32 stored = 0xCAFEF00Du;
        s.CopyFromBuffer(&stored, 4);
        s.SetSerializeMode(c.mode);
        EXPECT_EQ(c.reading, s.IsReading());
        EXPECT_EQ(c.writeMode, s.IsWriteMode());
        // Shows the direction: after a load both the variable and the buffer hold 0xCAFEF00D,
        // after a store both hold 7.
        u32 value = 7;
        ASSERT_EQ(1u, s.SerializeU32(value));
        EXPECT_EQ(c.loads ? 0xCAFEF00Du : 7u, value);
        u32 first = 0;
        memcpy(&first, s.GetBuffer(), 4);
        EXPECT_EQ(c.loads ? 0xCAFEF00Du : 7u, first);
    }
}

TEST_F(StreamTest, BufferedWriteHandsOutFullChunks)
{
    oxStreamBin s;
    ASSERT_TRUE(s.Allocate(oxStreamBin::E_DEFAULT_CHUNK_SIZE));
    s.Seek(0, 0);
    s.SetBuffered(true);
    std::vector<u32> calls;
    std::vector<u8> received;
    // Copies the chunk during the call, because the stream fills the same buffer again from its
    // start afterwards.
    s.SetWriteBufferedCallBack([&](oxStreamBin* stream, u32 bytes) {
        calls.push_back(bytes);
        received.insert(received.end(), stream->GetBuffer(), stream->GetBuffer() + bytes);
    });
    const std::vector<u8> data = Pattern(600000);
    EXPECT_EQ(1u, s.Write(data.data(), (u32)data.size(), 1));
    // 600000 bytes are two chunks of 262144 and a rest of 75712, which stays in the buffer without
    // a call.
    EXPECT_EQ((std::vector<u32>{262144, 262144}), calls);
    EXPECT_EQ(75712u, s.Tell()); // left for the caller to flush
    EXPECT_EQ(600000u, s.GetTotal());
    // The stream does not hand out the last, partly filled chunk on its own. A writer has to take
    // the first Tell() bytes itself, or the end of the data is lost.
    received.insert(received.end(), s.GetBuffer(), s.GetBuffer() + s.Tell());
    EXPECT_EQ(data, received);
}

TEST_F(StreamTest, FirstBufferedWriteAllocatesOneChunkAndStaysBuffered)
{
    oxStreamBin s;
    s.SetBuffered(true);
    // No Allocate call here: the first write has to make the buffer, and it takes the chunk size,
    // not the 10 bytes it needs.
    s.SetChunkSize(16);
    std::vector<u32> calls;
    s.SetWriteBufferedCallBack([&](oxStreamBin*, u32 bytes) { calls.push_back(bytes); });
    const std::vector<u8> data = Pattern(10);
    EXPECT_EQ(1u, s.Write(data.data(), 10, 1));
    EXPECT_EQ(16u, s.GetBufferSize());
    EXPECT_TRUE(s.IsBuffered());
    EXPECT_EQ(16u, s.GetChunkSize());
    EXPECT_EQ(5u, s.Write(data.data(), 2, 5));
    // 10 + 10 bytes fill one chunk of 16, which is handed out once, and leave 4. The total counts
    // both parts.
    EXPECT_EQ(std::vector<u32>{16}, calls);
    EXPECT_EQ(4u, s.Tell());
    EXPECT_EQ(20u, s.GetTotal());
}

TEST_F(StreamTest, BufferedWriteWithoutReceiverStopsAtTheChunk)
{
    oxStreamBin s;
    s.Allocate(16);
    s.SetBuffered(true);
    s.SetChunkSize(16);
    const std::vector<u8> data = Pattern(40);
    // Nobody takes the full chunk, so the write ends after 16 / 4 = 4 elements. Starting the chunk
    // again would destroy bytes that no one received.
    EXPECT_EQ(4u, s.Write(data.data(), 4, 10)); // 16 bytes fit, nothing overwritten
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, "Write : WriteBufferedCallBack must have been initialized"));
    EXPECT_EQ(0, memcmp(s.GetBuffer(), data.data(), 16));
}

TEST_F(StreamTest, BufferedReadPullsChunksFromTheSource)
{
    const std::vector<u8> source = Pattern(50);
    // Size 1 never crosses a chunk edge, 4 divides the chunk of 8 evenly, and 7 makes elements
    // span two chunks.
    for (u32 elementSize : {1u, 4u, 7u})
    {
        oxStreamBin s;
        s.Allocate(8);
        s.SetBuffered(true);
        s.SetChunkSize(8);
        s.SetChunkFill(0);
        size_t served = 0;
        std::vector<u32> asked;
        s.SetReadBufferedCallBack([&](void* destination, u32 maximum) -> u32 {
            asked.push_back(maximum);
            // Serves at most 6 bytes although 8 are asked for, so an element of 7 needs more than
            // one call and the reader cannot take a short answer for the end.
            const u32 n = (u32)std::min<size_t>(std::min<u32>(maximum, 6), source.size() - served);
            memcpy(destination, source.data() + served, n);
            served += n;
            return n;
        });
        EXPECT_EQ(nullptr, s.GetData()); // nothing may point into a chunk
        std::vector<u8> out;
        u8 element[8];
        // Ends when a whole element can no longer be completed, either exactly at the end of the
        // source or with a few bytes left over.
        while (s.Read(element, elementSize, 1) == 1)
            out.insert(out.end(), element, element + elementSize);
        // Of 50 bytes, size 1 gets all, size 4 gets 48 and size 7 gets 49.
        const size_t whole = source.size() / elementSize * elementSize;
        EXPECT_EQ(whole, out.size()) << elementSize;
        EXPECT_TRUE(std::equal(out.begin(), out.end(), source.begin())) << elementSize;
        // The total is 50 in each case: the bytes of an incomplete last element have been taken
        // from the source and are counted.
        EXPECT_EQ(source.size(), s.GetTotal()) << elementSize;
        // The stream offers the whole chunk on each refill, not only the room the current element
        // still needs.
        for (u32 m : asked)
            EXPECT_EQ(8u, m);
    }
}

TEST_F(StreamTest, BufferedReadWithoutSourceIsReported)
{
    oxStreamBin s;
    s.Allocate(8);
    s.SetBuffered(true);
    s.SetChunkSize(8);
    s.SetChunkFill(3);
    u8 out[8];
    // The chunk holds 3 bytes and the element needs 4. With no callback to ask, the read fails and
    // reports, but the 3 bytes still count in the total below.
    EXPECT_EQ(0u, s.Read(out, 4, 1));
    EXPECT_EQ(3u, s.GetTotal());
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ASSERT, "Read : ReadBufferedCallBack must have been initialized"));
}

TEST_F(StreamTest, CloseReturnsToDefaults)
{
    oxStreamBin s;
    s.Allocate(32);
    s.SetBuffered(true);
    s.SetChunkSize(16);
    // Each value set here differs from its default, so a field that Close forgot to reset would
    // show.
    s.SetTotal(5);
    EXPECT_TRUE(s.Close());
    EXPECT_EQ(nullptr, s.GetBuffer());
    EXPECT_FALSE(s.IsBuffered());
    EXPECT_EQ((u32)oxStreamBin::E_DEFAULT_CHUNK_SIZE, s.GetChunkSize());
    EXPECT_EQ(0u, s.GetTotal());
    EXPECT_EQ(0u, s.GetSize());
    EXPECT_TRUE(s.IsOwner());
    EXPECT_TRUE(s.IsGrowable());
}

TEST_F(StreamTest, PrepareBufferedNeverAdoptsACallersBuffer)
{
    u8 caller[64] = {};
    oxStreamBin s;
    s.UseBuffer(caller, sizeof(caller));
    s.PrepareBuffered();
    // Chunks are overwritten again and again, so buffered work moves to memory the stream owns and
    // the caller's array stays untouched.
    EXPECT_NE(caller, s.GetBuffer());
    EXPECT_TRUE(s.IsOwner());
    EXPECT_EQ((u32)oxStreamBin::E_DEFAULT_CHUNK_SIZE, s.GetBufferSize());
    EXPECT_EQ((u32)oxStreamBin::E_DEFAULT_CHUNK_SIZE, s.GetSize());
    EXPECT_EQ(0u, s.Tell());

    // A big enough owned buffer is kept.
    oxStreamBin owned;
    owned.Allocate(oxStreamBin::E_DEFAULT_CHUNK_SIZE);
    u8* before = owned.GetBuffer();
    owned.PrepareBuffered();
    // Preparing again with enough owned room does not allocate, so the address stays the same.
    EXPECT_EQ(before, owned.GetBuffer());
}

TEST_F(StreamTest, BufferReadsInPlaceFromAMemoryStream)
{
    const std::vector<u8> payload = Pattern(37);
    oxStreamBin s;
    s.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    oxBuffer written(payload.data(), (u32)payload.size());
    ASSERT_TRUE(written.Serialize(s));
    const u32 end = s.Tell();
    // Six bytes stand before the size, four hold the size, the payload has 37 and two follow it:
    // 49 in all.
    EXPECT_EQ(6u + 4u + 37u + 2u, end);

    s.Seek(0, 0);
    s.SetSerializeMode(oxStreamIO::E_IO_READ);
    oxBuffer read;
    ASSERT_TRUE(read.Serialize(s));
    // The buffer does not own its bytes, so it is valid only while the stream keeps this memory.
    // Growing or closing the stream would leave it pointing nowhere.
    EXPECT_FALSE(read.IsOwner());
    EXPECT_EQ(s.GetBuffer() + 10, read.GetData()); // points into the stream, no copy
    EXPECT_EQ(37u, read.GetSize());
    EXPECT_EQ(0, memcmp(payload.data(), read.GetData(), 37));
    // The two bytes behind the payload are consumed as well, so the next block can be read
    // straight on.
    EXPECT_EQ(end, s.Tell());
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(StreamTest, BufferCopiesFromAStreamWithoutMemory)
{
    const std::vector<u8> payload = Pattern(21);
    VectorStream v;
    v.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    std::shared_ptr<oxBuffer> written = oxBuffer::Create(payload.data(), (u32)payload.size());
    ASSERT_TRUE(written->Serialize(v));
    v.Seek(0, 0);
    v.SetSerializeMode(oxStreamIO::E_IO_READ);
    oxBuffer read;
    ASSERT_TRUE(read.Serialize(v));
    // There is no memory to point into, so the bytes were copied and the buffer can outlive the
    // stream.
    EXPECT_TRUE(read.IsOwner());
    ASSERT_EQ(21u, read.GetSize());
    EXPECT_EQ(0, memcmp(payload.data(), read.GetData(), 21));
}

TEST_F(StreamTest, BufferRefusesTruncatedOrOversizedStreams)
{
    const std::vector<u8> payload = Pattern(16);
    oxStreamBin good;
    good.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    oxBuffer(payload.data(), 16).Serialize(good);
    // The whole block has 28 bytes: tag 0 to 5, size 6 to 9, payload 10 to 25 and two more. The
    // cut points below refer to this layout.
    const u32 full = good.Tell();

    struct Case
    {
        const char* name;
        u32 keep;       // bytes of the good stream kept
        u32 storedSize; // 0: keep the stored size
        const char* message;
    };
    // Keeping 23 bytes leaves 13 of the 16 payload bytes, keeping 8 cuts the size field in half
    // and keeping 3 ends inside the tag. The huge size is close to the 32-bit limit, so a check
    // that adds to it could wrap around and let it pass.
    const Case cases[] = {
        {"cut inside the payload", full - 5, 0, "exceeds the"},
        {"cut inside the size", 8, 0, "ends before the block size"},
        {"huge stored size", full, 0xFFFFFFF0u, "exceeds the"},
        {"cut inside the tag", 3, 0, "stream too short"},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        std::vector<u8> bytes(good.GetBuffer(), good.GetBuffer() + c.keep);
        // Overwrites the stored size in place; it stands at offset 6, right after the tag.
        if (c.storedSize)
            memcpy(bytes.data() + 6, &c.storedSize, 4);
        // Runs both ways of reading: the copying one for a stream without memory and the one that
        // points into the stream.
        for (int withMemory = 0; withMemory < 2; ++withMemory)
        {
            oxStreamBin memory;
            memory.CopyFromBuffer(bytes.data(), (u32)bytes.size());
            VectorStream disk;
            disk.m_Bytes = bytes;
            oxStreamIO& stream = withMemory ? (oxStreamIO&)memory : (oxStreamIO&)disk;
            oxBuffer read;
            EXPECT_FALSE(read.Serialize(stream)) << c.name;
            // After a failure the buffer must stay empty, so a caller that ignores the result does
            // not find half a block.
            EXPECT_EQ(nullptr, read.GetData()) << c.name;
            EXPECT_TRUE(HasRecord(m_Log, oxLogType_ERROR, c.message)) << c.name;
        }
    }
}

TEST_F(StreamTest, LoadFileFromDisk)
{
    const std::vector<u8> content = Pattern(3000);
    const std::string folder = tfTestTempRoot();
    struct Case
    {
        const char* name;
        size_t size; // bytes written; SIZE_MAX: no file
        bool ok;
    };
    // An existing file of no bytes counts as a failed load, just like a missing one.
    const Case cases[] = {
        {"whole.bin", content.size(), true}, {"empty.bin", 0, false}, {"missing.bin", SIZE_MAX, false}};
    for (const Case& c : cases)
    {
        const std::string path = folder + "/" + c.name;
        if (c.size != SIZE_MAX)
        {
            FILE* f = fopen(path.c_str(), "wb");
            ASSERT_NE(nullptr, f);
            fwrite(content.data(), 1, c.size, f);
            // Closed before loading, since the C library may hold written bytes back until then.
            fclose(f);
        }
        oxStreamBin s;
        EXPECT_EQ(c.ok, s.LoadFile(oxString(path.c_str()))) << c.name;
        if (!c.ok)
            continue;
        EXPECT_EQ(c.size, s.GetSize());
        EXPECT_EQ(0u, s.Tell());
        EXPECT_TRUE(s.IsOwner());
        EXPECT_EQ(0, memcmp(content.data(), s.GetData(), c.size));
    }
}

// A peek on a buffered stream leaves the next read and the total read where they were, also
// when the peeked element runs past the chunk and when the source ends inside it.
TEST_F(StreamTest, BufferedPeekNeverMovesTheStream)
{
    const std::vector<u8> source = Pattern(40);
    // The chunk is 8 bytes and the peek 4: skipping 6 or 7 makes the peek cross the chunk edge, 36
    // leaves exactly one word, and 37 leaves only three bytes, so the peek must fail.
    for (u32 skip : {0u, 3u, 6u, 7u, 36u, 37u})
    {
        SCOPED_TRACE(skip);
        oxStreamBin s;
        s.Allocate(8);
        s.SetBuffered(true);
        s.SetChunkSize(8);
        s.SetChunkFill(0);
        s.SetSerializeMode(oxStreamIO::E_IO_READ);
        size_t served = 0;
        s.SetReadBufferedCallBack([&](void* destination, u32 maximum) -> u32 {
            // Short pieces, so that a peek needs more than one call.
            const u32 n = (u32)std::min<size_t>(std::min<u32>(maximum, 3), source.size() - served);
            memcpy(destination, source.data() + served, n);
            served += n;
            return n;
        });
        // One element more than needed, so the vector is not empty when nothing is skipped.
        std::vector<u8> skipped(skip + 1);
        if (skip)
        {
            ASSERT_EQ(1u, s.Read(skipped.data(), skip, 1));
        }
        u32 peeked = 0;
        const bool whole = skip + 4 <= source.size();
        EXPECT_EQ(whole ? 1u : 0u, s.PeekField<4>(&peeked));
        // The total counts what the reader took, not what the peek made the stream fetch ahead. It
        // stays at the skipped bytes even when the peek fails.
        EXPECT_EQ(skip, s.GetTotal());
        if (whole)
        {
            u32 expected = 0;
            memcpy(&expected, source.data() + skip, 4);
            EXPECT_EQ(expected, peeked);
        }
        // Every byte after the peek is read once, in order.
        std::vector<u8> rest;
        u8 byte = 0;
        while (s.Read(&byte, 1, 1) == 1)
            rest.push_back(byte);
        // The four-iterator form also compares lengths, so a byte lost or delivered twice by the
        // peek fails here.
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), source.begin() + skip, source.end()));
        EXPECT_EQ(source.size() - skip, rest.size());
        EXPECT_EQ(source.size(), s.GetTotal());
    }
}

namespace
{
// Bytes served through a buffered stream, which cannot tell its length (a save streamed
// out of a pack). The callback notes the largest memory mapping seen while it runs, that
// is, while a reader holds whatever it reserved from a stored count.
struct StreamedSource
{
    std::vector<u8> m_Bytes;
    size_t m_Served = 0;
    size_t m_PeakMapped = 0;

    // Turns the stream into a buffered reader of these bytes. The callback keeps a pointer to this
    // object, so the object must stay in place and live for as long as the stream reads.
    void Attach(oxStreamBin& stream, u32 chunk = 64)
    {
        stream.Allocate(chunk);
        stream.SetBuffered(true);
        stream.SetChunkSize(chunk);
        stream.SetChunkFill(0);
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        stream.SetReadBufferedCallBack([this](void* destination, u32 maximum) -> u32 {
            // hblkhd is the number of bytes glibc holds in separately mapped blocks. A very large
            // allocation is served that way, so reserving room for a false count shows here at
            // once.
            m_PeakMapped = std::max(m_PeakMapped, mallinfo2().hblkhd);
            const u32 n = (u32)std::min<size_t>(maximum, m_Bytes.size() - m_Served);
            memcpy(destination, m_Bytes.data() + m_Served, n);
            m_Served += n;
            return n;
        });
    }
};

std::vector<u8> ReadDataFile(const char* name)
{
    return tfReadBytes<std::vector<u8>>(std::string(TF_TEST_DATA_DIR "/save/") + name);
}

// Appends the value low byte first. The vector goes in and comes out by value, so calls can be
// nested: the inner call's word stands before the outer one's.
std::vector<u8> Le32(std::vector<u8> bytes, u32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back((u8)(value >> (8 * i)));
    return bytes;
}
} // namespace

TEST_F(StreamTest, StoredCountsOnStreamsOfUnknownLengthReserveOnlyWhatArrives)
{
    const std::vector<u8> repro = ReadDataFile("save_oxbuffer_oom.bin");
    // 12 header bytes and 8 bytes of the block: its first word and its size. The slice in the
    // cases below depends on this length.
    ASSERT_EQ(20u, repro.size());
    // A tagged block (version 1) claiming the same 3.46 GB as the damaged save, 8 bytes present.
    const std::vector<u8> taggedClaim = Le32(Le32({0x01, 0x00, 0x00, 0x80, 0xBE, 0xBE}, 0xCE800000u), 0x01020304u);
    using Reader = std::function<bool(oxStreamBin&)>;
    const Reader block = [](oxStreamBin& s) {
        oxBuffer b;
        const bool ok = b.Serialize(s);
        // Checked within the reader because the buffer is gone once it returns.
        EXPECT_EQ(nullptr, b.GetData());
        return ok;
    };
    struct Case
    {
        const char* name;
        std::vector<u8> bytes;
        Reader reader;
        const char* message; // null: the reader fails without a report of its own
    };
    // Each count is far larger than the data behind it. 0x3FFFFFFF words of 4 bytes come to
    // 4294967292 bytes, which still fits in 32 bits, so a test for overflow alone would not reject
    // it.
    const Case cases[] = {
        // The block starts after the 12 header bytes: a chunk word without the flag bit
        // (version 0, no markers), then a size of 3.46 GB with nothing behind it.
        {"save_oxbuffer_oom.bin", std::vector<u8>(repro.begin() + 12, repro.end()), block,
         "the stream ends inside a block of 3464495104 bytes"},
        {"tagged block claiming 3.46 GB", taggedClaim, block, "the stream ends inside a block of 3464495104 bytes"},
        {"string claiming 2 GB", Le32({}, 0x7FFFFF00u), [](oxStreamBin& s) { return oxString().SerializeStr(s); },
         nullptr},
        {"vector of words claiming 4 GB", Le32(Le32({}, 0x3FFFFFFFu), 7),
         [](oxStreamBin& s) { return oxVector<u32>().Serialize(s); }, nullptr},
        {"vector of strings claiming 1G entries", Le32(Le32({}, 0x3FFFFFFFu), 0),
         [](oxStreamBin& s) { return oxVString().Serialize(s); }, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Log.Clear();
        StreamedSource source;
        source.m_Bytes = c.bytes;
        oxStreamBin s;
        source.Attach(s);
        // This value means that the length is unknown. It has to hold for the test to mean
        // anything: with a real number of bytes left, a reader could refuse the count by comparing
        // the two.
        ASSERT_EQ(0xFFFFFFFFu, s.GetBytesLeft());
        // Taken after Attach, so the stream's own chunk is already allocated and does not count as
        // growth.
        const size_t before = mallinfo2().hblkhd;
        EXPECT_FALSE(c.reader(s));
        // At most one bounded piece beyond what was mapped before (the stream's own chunk aside).
        EXPECT_LE(source.m_PeakMapped, before + 4 * (size_t)oxBuffer::E_STREAM_PIECE_SIZE);
        if (c.message)
        {
            EXPECT_TRUE(HasRecord(m_Log, oxLogType_ERROR, c.message));
        }
    }
}

TEST_F(StreamTest, LargeBlocksStreamedInPiecesReadBackWhole)
{
    // Sizes around the piece boundaries: the block is assembled across several growths.
    const u32 piece = oxBuffer::E_STREAM_PIECE_SIZE;
    // One byte, exactly one piece, and two full pieces with a rest of 17, which needs a last,
    // shorter step.
    for (u32 size : {1u, piece, 2 * piece + 17})
    {
        SCOPED_TRACE(size);
        const std::vector<u8> payload = Pattern(size);
        oxStreamBin written;
        written.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        ASSERT_TRUE(oxBuffer(payload.data(), size).Serialize(written));
        StreamedSource source;
        source.m_Bytes.assign(written.GetBuffer(), written.GetBuffer() + written.GetSize());
        oxStreamBin s;
        // A chunk of 65536 bytes is used instead of the default 64, so the large blocks need fewer
        // callback calls.
        source.Attach(s, 1u << 16);
        oxBuffer read;
        ASSERT_TRUE(read.Serialize(s));
        // A buffered stream gives out no pointer into its chunk, so the block has to be an owned
        // copy.
        EXPECT_TRUE(read.IsOwner());
        ASSERT_EQ(size, read.GetSize());
        EXPECT_EQ(0, memcmp(payload.data(), read.GetData(), size));
        // The source is used up to its last byte, so the reader also took what follows the
        // payload.
        EXPECT_EQ(source.m_Bytes.size(), source.m_Served);
    }
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(StreamTest, StringsAndVectorsStreamedInPiecesReadBackWhole)
{
    oxString longText;
    // The alphabet repeats every 26 characters, which does not divide the 64-byte chunk evenly, so
    // a chunk lost or read twice would change the text.
    for (int i = 0; i < 30000; ++i)
        longText.AppendChar((char)('a' + i % 26));
    oxVString texts;
    texts.push_back(oxString("one"));
    texts.push_back(longText);
    // 70000 words are 280000 bytes, thousands of times the chunk, and each word has its own value,
    // so one out of place would be found.
    oxVector<u32> words(70000);
    std::iota(words.begin(), words.end(), 5u);

    oxStreamBin written;
    written.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // The three are written back to back without separators, so they have to be read below in the
    // same order. A reader that took too few or too many bytes would spoil the ones after it.
    ASSERT_TRUE(longText.SerializeStr(written));
    ASSERT_TRUE(texts.Serialize(written));
    ASSERT_TRUE(words.Serialize(written));

    StreamedSource source;
    source.m_Bytes.assign(written.GetBuffer(), written.GetBuffer() + written.GetSize());
    oxStreamBin s;
    source.Attach(s);
    oxString text;
    oxVString readTexts;
    oxVector<u32> readWords;
    ASSERT_TRUE(text.SerializeStr(s));
    ASSERT_TRUE(readTexts.Serialize(s));
    ASSERT_TRUE(readWords.Serialize(s));
    EXPECT_STREQ(longText.c_str(), text.c_str());
    ASSERT_EQ(2u, readTexts.size());
    EXPECT_STREQ("one", readTexts[0].c_str());
    // The long text is tested on its own and as an element behind a short one, where it starts at
    // a different offset.
    EXPECT_STREQ(longText.c_str(), readTexts[1].c_str());
    EXPECT_TRUE(readWords == words);
}
