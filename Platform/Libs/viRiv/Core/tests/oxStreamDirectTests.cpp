// Direct reads of a memory stream: every read answers, moves and fills exactly as a stream
// without them, through every change of buffer, size and mode.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "oxStreamBin.h"

namespace
{
// The factor 13 is odd, so no value repeats within 256 bytes and a read from a slightly wrong
// offset gives different bytes. The pattern starts 5, 18, 31, 44.
std::vector<u8> DirectPattern(size_t n)
{
    std::vector<u8> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = (u8)(i * 13 + 5);
    return bytes;
}

// Three 4-byte floats with no padding, so all 12 bytes come from the stream and can be compared as
// raw memory.
struct Vec3Bytes
{
    f32 x, y, z;
};

// What a and b of a Step mean depends on the operation, as noted beside each value. Operations
// without a note use neither.
enum DirectOp
{
    OP_U8,
    OP_U16,
    OP_U32,
    OP_F32,
    OP_OBJECT,     // a 12-byte plain object
    OP_BYTES,      // Serialize(a, b)
    OP_SEEK,       // Seek(a, b)
    OP_MODE,       // SetSerializeMode(a)
    OP_APPEND,     // a bytes written at the end in write mode, then back to reading at b
    OP_REWRAP,     // a caller's buffer of a bytes, content ending at b
    OP_CLOSE,      // Close, then an owned copy of a pattern bytes
    OP_BUFFERED,   // buffered reading from a source of a bytes in chunks of b
    OP_UNBUFFERED, // back to plain reading of what the chunk holds
    OP_PEEK2,      // PeekField<2>
    OP_PEEK4       // PeekField<4>
};

// Both operands are unsigned, so a negative seek offset is written as its 32-bit pattern:
// 0xFFFFFFFC turns back into -4 when Apply casts it.
struct Step
{
    DirectOp op;
    u32 a = 0, b = 0;
};

// What one step gave: its answer, the bytes it filled and where the stream stood after it.
struct Outcome
{
    // Wide and signed, so it can hold the unsigned element counts as well as the negative results
    // of Seek.
    s64 answer;
    std::vector<u8> filled;
    u32 position;
    bool operator==(const Outcome& o) const
    {
        return answer == o.answer && filled == o.filled && position == o.position;
    }
};

// Plays a list of steps on one stream and notes the outcome of each. Two scripts given the same
// steps differ only in the direct read setting, so a difference in outcomes comes from that
// setting.
class Script
{
public:
    explicit Script(bool direct) { m_Stream.SetDirectReads(direct); }

    // The stream is kept from step to step, so each outcome also depends on the position, buffer
    // and mode the earlier steps left.
    std::vector<Outcome> Run(const std::vector<u8>& content, u32 maxOffset, const std::vector<Step>& steps)
    {
        m_Stream.CopyFromBuffer(content.data(), (u32)content.size(), maxOffset);
        std::vector<Outcome> out;
        for (const Step& s : steps)
            out.push_back(Apply(s));
        return out;
    }

private:
    template <class T>
    Outcome Field(u32 (oxStreamIO::*serialize)(T&))
    {
        T value;
        // The fill value makes untouched bytes visible: after a refused read the outcome holds
        // 0xAA in every byte, and a partial fill would show as well.
        std::memset(&value, 0xAA, sizeof(value));
        const u32 got = (m_Stream.*serialize)(value);
        return Filled(got, &value, sizeof(value));
    }

    // Tell is asked here, after the operation has run, so the position belongs to the outcome of
    // that step. Steps that fill nothing pass null and size 0, which gives an empty vector.
    Outcome Filled(s64 answer, const void* data, size_t size)
    {
        const u8* p = static_cast<const u8*>(data);
        return {answer, std::vector<u8>(p, p + size), m_Stream.Tell()};
    }

    Outcome Apply(const Step& s)
    {
        switch (s.op)
        {
        case OP_U8:
            return Field(&oxStreamIO::SerializeU8);
        case OP_U16:
            return Field(&oxStreamIO::SerializeU16);
        case OP_U32:
            return Field(&oxStreamIO::SerializeU32);
        case OP_F32:
            return Field(&oxStreamIO::SerializeF32);
        case OP_OBJECT:
        {
            Vec3Bytes v;
            std::memset(&v, 0xAA, sizeof(v));
            const u32 got = m_Stream.SerializeObject(v);
            return Filled(got, &v, sizeof(v));
        }
        case OP_BYTES:
        {
            // The buffer has exactly the requested size. For a request such as 0 elements of 3
            // bytes it is empty, and the stream gets a pointer that must not be used.
            std::vector<u8> data((size_t)s.a * s.b, 0xAA);
            const u32 got = m_Stream.Serialize(data.data(), s.a, s.b);
            return Filled(got, data.data(), data.size());
        }
        case OP_SEEK:
            return Filled(m_Stream.Seek((s32)s.a, (s32)s.b), nullptr, 0);
        case OP_MODE:
            m_Stream.SetSerializeMode(s.a);
            return Filled(0, nullptr, 0);
        case OP_APPEND:
        {
            // Growing the content can move the buffer, so a later direct read must not use an
            // address kept from before the append. The answer is the number of bytes written.
            const std::vector<u8> more = DirectPattern(s.a);
            m_Stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
            m_Stream.Seek(0, oxStream::E_SEEK_END);
            const u32 got = m_Stream.Serialize(const_cast<u8*>(more.data()), 1, s.a);
            m_Stream.SetSerializeMode(oxStreamIO::E_IO_READ);
            m_Stream.Seek((s32)s.b, oxStream::E_SEEK_BEGIN);
            return Filled(got, nullptr, 0);
        }
        case OP_REWRAP:
            // The stream works on this memory without owning it, so the bytes are a member that
            // lasts beyond the step, not a local.
            m_Caller = DirectPattern(s.a);
            m_Stream.UseBuffer(m_Caller.data(), s.a, s.b);
            return Filled(m_Stream.GetSize(), nullptr, 0);
        case OP_CLOSE:
        {
            m_Stream.Close();
            const std::vector<u8> fresh = DirectPattern(s.a);
            // The copy is owned by the stream, so the local vector may go away when the step ends.
            m_Stream.CopyFromBuffer(fresh.data(), s.a);
            return Filled(m_Stream.GetSize(), nullptr, 0);
        }
        case OP_BUFFERED:
        {
            m_Source = DirectPattern(s.a);
            m_uSourceAt = 0;
            m_Stream.Allocate(s.b);
            m_Stream.SetChunkSize(s.b);
            // A fill of 0 marks the chunk as empty, so the first read has to call the source
            // instead of taking what Allocate left there.
            m_Stream.SetChunkFill(0);
            m_Stream.SetReadBufferedCallBack([this](void* to, u32 most) {
                // Serves what is left, at most what was asked. Once the source is used up it
                // returns 0, which tells the stream that nothing more comes.
                const u32 n = std::min<u32>(most, (u32)m_Source.size() - m_uSourceAt);
                std::memcpy(to, m_Source.data() + m_uSourceAt, n);
                m_uSourceAt += n;
                return n;
            });
            m_Stream.SetBuffered(true);
            return Filled(0, nullptr, 0);
        }
        case OP_UNBUFFERED:
            m_Stream.SetBuffered(false);
            return Filled(0, nullptr, 0);
        case OP_PEEK2:
        {
            u8 bytes[2] = {0xAA, 0xAA};
            return Filled(m_Stream.PeekField<2>(bytes), bytes, sizeof bytes);
        }
        case OP_PEEK4:
        {
            u8 bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
            return Filled(m_Stream.PeekField<4>(bytes), bytes, sizeof bytes);
        }
        }
        // Reached only with a value that is not in the enum.
        return Filled(-1, nullptr, 0);
    }

    oxStreamBin m_Stream;
    std::vector<u8> m_Caller;
    std::vector<u8> m_Source;
    u32 m_uSourceAt = 0;
};

struct ScriptCase
{
    const char* name;
    u32 content, maxOffset;
    std::vector<Step> steps;
};

// A memory stream whose Read is watched: the reads its callers make reach it.
class WatchedStream : public oxStreamBin
{
public:
    // Counts the call and then reads as the base does, so watching changes no result.
    u32 Read(void* data, u32 elementSize, u32 count) override
    {
        ++m_uReads;
        return oxStreamBin::Read(data, elementSize, count);
    }
    u32 m_uReads = 0;
};
} // namespace

// The stream without direct reads is the reference. The cases hold no expected values of their
// own; each step must only give the same answer, bytes and position in both streams.
TEST(StreamDirectTest, ReadsMatchAStreamWithoutDirectReads)
{
    // In the short blocks case 4x3 and 1x7 take 19 of 23 bytes; 3x2 then gets one element and
    // stops at 22, 5x1 and 2x4 get nothing, and 1x1 takes the last byte. In the seek case the seek
    // to 13 is beyond the 12 bytes, so reading goes on from 6, and -4 from the end leads to 8.
    const ScriptCase cases[] = {
        {"fields to the end",
         23,
         0,
         {{OP_U32}, {OP_U8}, {OP_U16}, {OP_F32}, {OP_OBJECT}, {OP_U16}, {OP_U8}, {OP_U32}, {OP_U8}, {OP_U8}}},
        {"content ends before the buffer", 23, 17, {{OP_OBJECT}, {OP_U32}, {OP_U8}, {OP_U8}, {OP_U16}, {OP_U8}}},
        {"short blocks keep whole elements",
         23,
         0,
         {{OP_BYTES, 4, 3}, {OP_BYTES, 1, 7}, {OP_BYTES, 3, 2}, {OP_BYTES, 5, 1}, {OP_BYTES, 2, 4}, {OP_BYTES, 1, 1}}},
        {"long and odd blocks",
         80,
         0,
         {{OP_BYTES, 1, 17}, {OP_BYTES, 1, 9}, {OP_BYTES, 1, 5}, {OP_BYTES, 1, 3}, {OP_BYTES, 8, 5}, {OP_BYTES, 1, 9}}},
        {"empty requests", 8, 0, {{OP_BYTES, 0, 3}, {OP_BYTES, 4, 0}, {OP_U32}}},
        {"seeks back and past the end",
         12,
         0,
         {{OP_U32},
          {OP_SEEK, 2, 0},
          {OP_U32},
          {OP_SEEK, 13, 0},
          {OP_U32},
          {OP_SEEK, 0xFFFFFFFCu, 2},
          {OP_U32},
          {OP_U8}}},
        {"write mode writes, read mode reads",
         12,
         0,
         {{OP_U32},
          {OP_MODE, oxStreamIO::E_IO_WRITE},
          {OP_U32},
          {OP_MODE, oxStreamIO::E_IO_READWRITE},
          {OP_U16},
          {OP_MODE, oxStreamIO::E_IO_READ},
          {OP_SEEK, 0, 0},
          {OP_BYTES, 1, 12}}},
        {"growth moves the buffer",
         6,
         0,
         {{OP_U32}, {OP_APPEND, 300, 4}, {OP_BYTES, 1, 40}, {OP_SEEK, 290, 0}, {OP_BYTES, 4, 5}}},
        {"another caller's buffer",
         20,
         0,
         {{OP_U32}, {OP_REWRAP, 10, 7}, {OP_U32}, {OP_U32}, {OP_U8}, {OP_REWRAP, 9, 0}, {OP_BYTES, 2, 5}}},
        {"close and a new copy", 20, 0, {{OP_U32}, {OP_CLOSE, 5}, {OP_U32}, {OP_U32}, {OP_U8}}},
        {"buffered reading pulls chunks",
         4,
         0,
         {{OP_BUFFERED, 30, 8},
          {OP_U32},
          {OP_BYTES, 1, 9},
          {OP_OBJECT},
          {OP_U32},
          {OP_U32},
          {OP_UNBUFFERED},
          {OP_U32}}},
        {"peeks leave the stream where it stood",
         11,
         9,
         {{OP_PEEK4},
          {OP_PEEK2},
          {OP_U32},
          {OP_PEEK4},
          {OP_BYTES, 1, 2},
          {OP_PEEK4},
          {OP_PEEK2},
          {OP_U8},
          {OP_PEEK2},
          {OP_PEEK4},
          {OP_SEEK, 0, 2},
          {OP_PEEK2},
          {OP_SEEK, 1, 0},
          {OP_PEEK4}}},
        {"peeks while reading in chunks", 4, 0, {{OP_BUFFERED, 30, 8}, {OP_PEEK4}, {OP_U32}, {OP_PEEK4}, {OP_PEEK2}}},
    };
    // Some steps, such as the seek past the end, make the stream report; the recorder takes those
    // reports while the cases run.
    tfRecordingLog log;
    for (const ScriptCase& c : cases)
    {
        const std::vector<u8> content = DirectPattern(c.content);
        // New scripts for each case, so no mode, buffer or callback carries over from the case
        // before.
        Script plain(false), direct(true);
        const std::vector<Outcome> expected = plain.Run(content, c.maxOffset, c.steps);
        const std::vector<Outcome> got = direct.Run(content, c.maxOffset, c.steps);
        // Stops here on a mismatch, as the loop below indexes both lists with one counter.
        ASSERT_EQ(expected.size(), got.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_EQ(expected[i].answer, got[i].answer) << c.name << ", step " << i;
            EXPECT_EQ(expected[i].filled, got[i].filled) << c.name << ", step " << i;
            EXPECT_EQ(expected[i].position, got[i].position) << c.name << ", step " << i;
        }
    }
}

TEST(StreamDirectTest, FieldsReadStraightFromTheBufferStopAtItsEnd)
{
    // The plain reads' answers, pinned: a field that does not fit whole is not read at all.
    const std::vector<u8> content = DirectPattern(7);
    // Both kinds of stream are held to the same literal values. The comparison test above would
    // not notice if both were wrong in the same way.
    for (bool direct : {false, true})
    {
        oxStreamBin s;
        s.SetDirectReads(direct);
        s.CopyFromBuffer(content.data(), 7);
        u32 word = 0;
        EXPECT_EQ(1u, s.SerializeU32(word));
        EXPECT_EQ(0, std::memcmp(&word, content.data(), 4));
        // Four of the 7 bytes are read, so three remain and a word does not fit. The variable must
        // keep its value and the position must stay at 4.
        u32 cut = 0x12345678u;
        EXPECT_EQ(0u, s.SerializeU32(cut)) << direct;
        EXPECT_EQ(0x12345678u, cut);
        EXPECT_EQ(4u, s.Tell());
        u16 half = 0;
        EXPECT_EQ(1u, s.SerializeU16(half));
        u8 bytes[4] = {};
        // With elements of one byte a short read is partial instead: after the u16 one byte is
        // left, so one of four elements arrives and the position reaches 7.
        EXPECT_EQ(1u, s.Serialize(bytes, 1, 4));
        EXPECT_EQ(content[6], bytes[0]);
        EXPECT_EQ(7u, s.Tell());
    }
}

TEST(StreamDirectTest, APeekGivesTheNextReadsBytesAndStaysPut)
{
    const std::vector<u8> content = DirectPattern(6);
    for (bool direct : {false, true})
    {
        SCOPED_TRACE(direct ? "direct" : "plain");
        oxStreamBin s;
        s.SetDirectReads(direct);
        s.CopyFromBuffer(content.data(), 6);
        u32 peeked = 0, read = 0;
        // The peek and the read after it must give the same word, and only the read moves the
        // position, from 0 to 4.
        EXPECT_EQ(1u, s.PeekField<4>(&peeked));
        EXPECT_EQ(0u, s.Tell());
        EXPECT_EQ(1u, s.SerializeU32(read));
        EXPECT_EQ(read, peeked);
        u32 cut = 0x12345678u;
        EXPECT_EQ(0u, s.PeekField<4>(&cut)); // two bytes left: a word is not peeked
        EXPECT_EQ(0x12345678u, cut);
        u16 half = 0;
        EXPECT_EQ(1u, s.PeekField<2>(&half));
        // The refused word peek did no harm: the two bytes at offset 4 can still be peeked, and
        // the position stays at 4.
        EXPECT_EQ(0, std::memcmp(&half, content.data() + 4, 2));
        EXPECT_EQ(4u, s.Tell());
    }
}

TEST(StreamDirectTest, DirectReadsAreChosenAndKept)
{
    WatchedStream s;
    EXPECT_FALSE(s.HasDirectReads()); // a stream whose Read is overridden sees every read
    const std::vector<u8> content = DirectPattern(8);
    s.CopyFromBuffer(content.data(), 8);
    u32 value = 0;
    s.SerializeU32(value);
    // Even a field read goes through the virtual Read. Taking the bytes straight from the buffer
    // would bypass the override and leave the count at 0.
    EXPECT_EQ(1u, s.m_uReads);

    oxStreamBin kept;
    // Set explicitly, so what is tested is that the setting lasts, not which default a plain
    // stream starts with.
    kept.SetDirectReads(true);
    kept.Close();
    EXPECT_TRUE(kept.HasDirectReads()); // across Close and a new buffer
    kept.Allocate(4);
    EXPECT_TRUE(kept.HasDirectReads());
}
