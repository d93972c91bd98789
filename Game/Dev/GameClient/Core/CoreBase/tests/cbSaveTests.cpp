/*
 * Writes saves into memory streams, and once into a temporary file, then reads them back and
 * compares bytes, stream positions and logged reports. A cbSerializeTag opens a chunk when it is
 * built and closes it when it goes out of scope, so the inner braces decide where a chunk ends.
 * Which chunk layout is used depends on cbSave's process-wide version and size table, so the
 * fixture resets both around a test. Most chunk tests share the fixture's current stream, table
 * and log; the pointer tests give a writer and a reader streams of their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cbSave.h"
#include "TestSupport/tfStringTable.h"
#include "cbVersion.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxStreamBin.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
using Bytes = std::vector<u8>;

const char* const kInvalidPosition = "cbSerializeTag: Corrupted file, Invalid stream position";
// Written as the bytes 11 EE FF C0, low byte first, straight after a chunk; reading it back shows
// that the close left the stream at the chunk's end.
const u32 kMarker = 0xC0FFEE11u;
const u8 kLead = 0x5A;

Bytes Contents(oxStreamBin& stream)
{
    const u8* data = stream.GetBuffer();
    return Bytes(data, data + stream.GetSize());
}

// Bytes run 3, 10, 17 and so on, cut to 8 bits: index 37 gives 262, stored as 6. The pattern
// repeats after 256 bytes, so a payload shifted by a few bytes does not compare equal.
Bytes Payload(u32 size)
{
    Bytes payload(size);
    for (u32 i = 0; i < size; ++i)
        payload[i] = (u8)(i * 7 + 3);
    return payload;
}

// Resets the process-wide save state around every test and keeps the reports.
class cbSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 0;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
    }
    void TearDown() override
    {
        cbSave::s_uCurrentVersion = 0;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
    }

    // The save state of one file version; the table is used only when asked.
    void UseVersion(u32 version, bool table)
    {
        cbSave::s_uCurrentVersion = version;
        // The callback looks m_pStream up on each call, so the table follows when a test changes
        // from its writing to its reading stream. It must not run while m_pStream is null or after
        // the fixture has gone.
        if (table)
            cbSave::s_SetChunkSizeState(&m_oTable, [this] { return m_pStream->Tell(); });
        else
            cbSave::s_SetChunkSizeState(nullptr, nullptr);
    }
    oxStreamBin& NewStream(u32 mode)
    {
        // Replaces the current stream: references from an earlier NewStream or StreamOf are dead
        // after this, so take Contents first.
        m_pStream = std::make_unique<oxStreamBin>();
        m_pStream->SetSerializeMode(mode);
        return *m_pStream;
    }
    oxStreamBin& StreamOf(const Bytes& bytes)
    {
        oxStreamBin& stream = NewStream(oxStreamIO::E_IO_READ);
        stream.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        return stream;
    }
    // Lead byte, one chunk holding payload, a marker.
    Bytes WriteChunk(u16 version, const Bytes& payload)
    {
        oxStreamBin& stream = NewStream(oxStreamIO::E_IO_WRITE);
        u8 lead = kLead;
        stream.Serialize(&lead, 1, 1);
        {
            // The braces end the tag, which closes the chunk and settles its size before the
            // marker is written.
            cbSerializeTag tag(stream, version);
            if (!payload.empty())
                stream.Write(payload.data(), 1, (u32)payload.size());
        }
        u32 marker = kMarker;
        stream.SerializeU32(marker);
        return Contents(stream);
    }
    u32 ReadMarker()
    {
        u32 marker = 0;
        m_pStream->SerializeU32(marker);
        return marker;
    }
    size_t Faults() const { return m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT); }

    tfRecordingLog m_Log;
    cbChunkSizeMap m_oTable;
    std::unique_ptr<oxStreamBin> m_pStream;
};

// --- chunk layouts -----------------------------------------------------------------

struct LayoutCase
{
    const char* m_pName;
    u32 m_uFileVersion;
    bool m_bTable;
    u16 m_uChunkVersion;
    u32 m_uPayload;
    Bytes m_Prefix; // bytes before the payload, lead byte included
};

TEST_F(cbSaveTest, ChunkLayoutsAreWrittenByteExactAndReadBack)
{
    // In the legacy layout AA AA comes first, then the version as two bytes, 0x0102 as 02 01, then
    // a four-byte size, low byte first, that counts itself: 5 + 4 = 9, and 70000 + 4 = 0x11174.
    // The inline layout has a one-byte version and a three-byte size, high byte first, that counts
    // its own three bytes: 5 + 3 = 8, and 70000 + 3 = 0x11173. With the table just the version
    // byte is in the stream, and the size goes into the map.
    const LayoutCase cases[] = {
        {"legacy", 20, false, 0x0102, 5, {kLead, 0xAA, 0xAA, 0x02, 0x01, 0x09, 0x00, 0x00, 0x00}},
        {"legacy 70000", 20, false, 3, 70000, {kLead, 0xAA, 0xAA, 0x03, 0x00, 0x74, 0x11, 0x01, 0x00}},
        {"inline 21", 21, false, 4, 5, {kLead, 0x04, 0x00, 0x00, 0x08}},
        {"inline 21, 70000 bytes", 21, false, 4, 70000, {kLead, 0x04, 0x01, 0x11, 0x73}},
        {"inline 35, empty", 35, false, 0, 0, {kLead, 0x00, 0x00, 0x00, 0x03}},
        {"36 without table", 36, false, 9, 5, {kLead, 0x09, 0x00, 0x00, 0x08}},
        {"37 with table", 37, true, 6, 5, {kLead, 0x06}},
        {"37 with table, 70000 bytes", 37, true, 6, 70000, {kLead, 0x06}},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        // The table filled while writing is the one the read below looks sizes up in, so it is
        // cleared per case and not between the two.
        m_oTable.clear();
        m_Log.Clear();
        UseVersion(c.m_uFileVersion, c.m_bTable);
        const Bytes payload = Payload(c.m_uPayload);
        const Bytes written = WriteChunk(c.m_uChunkVersion, payload);

        Bytes expected = c.m_Prefix;
        expected.insert(expected.end(), payload.begin(), payload.end());
        expected.insert(expected.end(), {0x11, 0xEE, 0xFF, 0xC0});
        EXPECT_TRUE(written == expected);
        if (c.m_bTable)
        {
            // Keyed by the position right after the version byte, counting the payload only.
            ASSERT_EQ(1u, m_oTable.size());
            EXPECT_EQ(c.m_uPayload, m_oTable[(u32)c.m_Prefix.size()]);
        }

        oxStreamBin& stream = StreamOf(written);
        u8 lead = 0;
        stream.Serialize(&lead, 1, 1);
        {
            cbSerializeTag tag(stream, c.m_uChunkVersion);
            EXPECT_TRUE(tag.IsValid());
            EXPECT_EQ(c.m_uChunkVersion, tag.GetVersion());
            Bytes read(c.m_uPayload);
            if (!read.empty())
            {
                EXPECT_EQ(c.m_uPayload, stream.Read(read.data(), 1, c.m_uPayload));
            }
            EXPECT_TRUE(read == payload);
            EXPECT_TRUE(tag.IsAtEnd());
        }
        EXPECT_EQ(kMarker, ReadMarker());
        EXPECT_EQ(0u, Faults());
    }
}

TEST_F(cbSaveTest, NestedChunksCloseAtTheirOwnEnds)
{
    for (u32 version : {20u, 21u, 37u})
    {
        SCOPED_TRACE(version);
        m_oTable.clear();
        // With the table the outer payload starts at 2 and the inner one at 7, so the map gets 17
        // for key 2 and 8 for key 7; the outer 17 is 4 + 1 + 8 + 4.
        UseVersion(version, version == 37);
        oxStreamBin& out = NewStream(oxStreamIO::E_IO_WRITE);
        u8 lead = kLead;
        out.Serialize(&lead, 1, 1);
        {
            cbSerializeTag outer(out, 1);
            u32 a = 11;
            out.SerializeU32(a);
            {
                cbSerializeTag inner(out, 2);
                u32 b = 22, c = 33;
                out.SerializeU32(b);
                out.SerializeU32(c);
            }
            u32 d = 44;
            out.SerializeU32(d);
        }
        const Bytes written = Contents(out);

        oxStreamBin& in = StreamOf(written);
        in.Serialize(&lead, 1, 1);
        u32 a = 0, d = 0;
        {
            cbSerializeTag outer(in, 1);
            in.SerializeU32(a);
            {
                cbSerializeTag inner(in, 2);
                u32 b = 0;
                in.SerializeU32(b); // the second value is left for the close to pass over
                EXPECT_EQ(22u, b);
            }
            // Gives 44 if the inner close moved over the unread four bytes; without that move it
            // would read 33.
            in.SerializeU32(d);
        }
        EXPECT_EQ(11u, a);
        EXPECT_EQ(44u, d);
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, kInvalidPosition)); // the inner chunk was read short
        EXPECT_EQ(1u, Faults());
        m_Log.Clear();
    }
}

// A memory stream that cannot tell its length, as one read in pieces from a deflated entry.
class cbUnknownLengthStream : public oxStreamBin
{
protected:
    // 0xFFFFFFFF stands for an unknown length; GetBytesLeft gives it back while no chunk is open.
    u32 GetSourceBytesLeft() override { return 0xFFFFFFFFu; }
};

// While a chunk is read, the stream's bytes left are what the chunk holds, also on a stream
// of unknown length; the bound goes back to the outer chunk's, then to none, as chunks close.
TEST_F(cbSaveTest, OpenChunksBoundTheBytesLeftOfStreamsOfUnknownLength)
{
    for (u32 version : {20u, 21u, 37u})
    {
        SCOPED_TRACE(version);
        m_oTable.clear();
        UseVersion(version, version == 37);
        oxStreamBin& out = NewStream(oxStreamIO::E_IO_WRITE);
        {
            cbSerializeTag outer(out, 1);
            u32 words[3] = {1, 2, 3};
            out.Serialize(words, 4, 3);
            {
                cbSerializeTag inner(out, 2);
                u32 count = 0x7FFFFFFFu; // a damaged count: no such list fits
                out.SerializeU32(count);
                out.SerializeU32(count);
            }
        }
        u32 marker = kMarker;
        out.SerializeU32(marker);
        const Bytes written = Contents(out);

        cbUnknownLengthStream in;
        in.CopyFromBuffer(written.data(), (u32)written.size());
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        // UseVersion's callback looks at m_pStream, so for the table it is replaced below by one
        // that asks the local stream.
        m_pStream.reset();
        // The table's positions are the stream's own.
        if (version == 37)
            cbSave::s_SetChunkSizeState(&m_oTable, [&in] { return in.Tell(); });
        EXPECT_EQ(0xFFFFFFFFu, in.GetBytesLeft());
        {
            cbSerializeTag outer(in, 1);
            // The outer chunk holds 12 bytes of words, the inner header and 8 inner bytes. That is
            // 28 for version 20 with its 8-byte header, 24 for version 21 with 4, and 21 for
            // version 37 with 1.
            const u32 outerLeft = outer.GetBytesLeft();
            ASSERT_NE(cbSerializeTag::E_SIZE_UNKNOWN, outerLeft);
            EXPECT_EQ(outerLeft, in.GetBytesLeft());
            u32 words[3] = {};
            in.Serialize(words, 4, 3);
            EXPECT_EQ(outerLeft - 12, in.GetBytesLeft());
            {
                cbSerializeTag inner(in, 2);
                u32 count = 0;
                in.SerializeU32(count);
                EXPECT_EQ(0x7FFFFFFFu, count);
                EXPECT_EQ(4u, in.GetBytesLeft());
                // Widened to 64 bits because four times 0x7FFFFFFF does not fit in 32; the claimed
                // list needs more than 8,000,000,000 bytes while 4 are left.
                EXPECT_GT((u64)count * 4u, in.GetBytesLeft());
                in.SerializeU32(count);
                EXPECT_EQ(0u, in.GetBytesLeft());
            }
            // The inner chunk was the outer one's last content, so both sides are 0 here and the
            // bound is the outer chunk's again.
            EXPECT_EQ(outer.GetBytesLeft(), in.GetBytesLeft());
        }
        EXPECT_EQ(0xFFFFFFFFu, in.GetBytesLeft());
        u32 read = 0;
        in.SerializeU32(read);
        EXPECT_EQ(kMarker, read);
        EXPECT_EQ(0u, Faults());
        // The callback refers to the local stream, which dies with this pass of the loop.
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
    }
}

// --- recovery ------------------------------------------------------------------------

struct RecoveryCase
{
    u32 m_uFileVersion;
    bool m_bTable;
};
// Covers the ways of finding a chunk's end: the legacy header, the inline size (21, and 36 without
// a table), and the table.
const RecoveryCase kRecoveryCases[] = {{20, false}, {21, false}, {36, false}, {37, true}};

TEST_F(cbSaveTest, NewerChunkIsReportedAndTheStreamEndsAtTheChunkEnd)
{
    for (const RecoveryCase& c : kRecoveryCases)
    {
        SCOPED_TRACE(c.m_uFileVersion);
        m_oTable.clear();
        m_Log.Clear();
        UseVersion(c.m_uFileVersion, c.m_bTable);
        const Bytes written = WriteChunk(7, Payload(10));
        oxStreamBin& stream = StreamOf(written);
        u8 lead = 0;
        stream.Serialize(&lead, 1, 1);
        {
            cbSerializeTag tag(stream, 3); // this reader knows versions up to 3
            EXPECT_EQ(7, tag.GetVersion());
            u8 some[3];
            stream.Read(some, 1, 3);
        }
        EXPECT_EQ(kMarker, ReadMarker());
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "cbSerializeTag: Wrong file version"));
        EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, kInvalidPosition));
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
        // One report is for version 7 met by a reader of version 3, the other for the chunk being
        // closed after 3 of its 10 bytes.
        EXPECT_EQ(2u, Faults());
    }
}

TEST_F(cbSaveTest, SkipMovesToTheChunkEndSilently)
{
    for (const RecoveryCase& c : kRecoveryCases)
    {
        SCOPED_TRACE(c.m_uFileVersion);
        m_oTable.clear();
        m_Log.Clear();
        UseVersion(c.m_uFileVersion, c.m_bTable);
        const Bytes written = WriteChunk(2, Payload(10));
        oxStreamBin& stream = StreamOf(written);
        u8 lead = 0;
        stream.Serialize(&lead, 1, 1);
        {
            cbSerializeTag tag(stream, 2);
            u8 some[4];
            stream.Read(some, 1, 4);
            EXPECT_FALSE(tag.IsAtEnd());
            // Passes over the 6 bytes left, so the close finds the stream where it belongs and,
            // unlike after a plain short read, logs nothing.
            tag.Skip();
            EXPECT_TRUE(tag.IsAtEnd());
        }
        EXPECT_EQ(kMarker, ReadMarker());
        EXPECT_EQ(0u, Faults());
    }
}

TEST_F(cbSaveTest, SkipInWriteModeIsReportedAndChangesNothing)
{
    UseVersion(21, false);
    oxStreamBin& stream = NewStream(oxStreamIO::E_IO_WRITE);
    u8 lead = kLead;
    stream.Serialize(&lead, 1, 1);
    {
        cbSerializeTag tag(stream, 1);
        u8 value = 9;
        stream.Serialize(&value, 1, 1);
        tag.Skip();
        EXPECT_FALSE(tag.IsAtEnd());
    }
    EXPECT_TRUE(m_Log.Has(oxLogType_ERROR, "cbSerializeTag:Skip() Invalid call in write mode"));
    // The size 4 is the one payload byte plus the three bytes of the size itself, so the refused
    // Skip left the chunk as it was.
    EXPECT_TRUE(Contents(stream) == (Bytes{kLead, 0x01, 0x00, 0x00, 0x04, 0x09}));
}

// --- damaged chunks ------------------------------------------------------------------

struct DamageCase
{
    const char* m_pName;
    u32 m_uFileVersion;
    bool m_bTable;
    Bytes m_Bytes;    // starts with the lead byte
    u32 m_uTableSize; // table entry at position 2 when the table is used
    u32 m_uRead;      // payload bytes the reader asks for
    bool m_bValid;
    const char* m_pError;     // expected Error text, or null
    const char* m_pCondition; // expected assertion condition, or null
    u32 m_uEnd;               // stream position after the close
};

TEST_F(cbSaveTest, DamagedChunksAreRefusedWithoutCrash)
{
    // In the first row 0x20 claims 32 - 3 = 29 payload bytes where 4 are left, so the chunk is
    // refused and ends at 9, the stream's end. A size of 2 is smaller than the three bytes that
    // hold it, so that chunk ends right behind the size, at 5. The legacy row with BB BB has a
    // sound size, 6 = 4 + 2, so it stays valid despite the error and ends at 11. The last row's
    // table value marks a chunk never closed: an assertion replaces the error and the stream stays
    // at 2.
    const DamageCase cases[] = {
        {"size past the stream end",
         21,
         false,
         {kLead, 1, 0x00, 0x00, 0x20, 1, 2, 3, 4},
         0,
         4,
         false,
         kInvalidPosition,
         nullptr,
         9},
        {"size below its own field",
         21,
         false,
         {kLead, 1, 0x00, 0x00, 0x02, 1, 2},
         0,
         0,
         false,
         kInvalidPosition,
         nullptr,
         5},
        {"stream ends inside the size", 21, false, {kLead, 1, 0x00}, 0, 0, false, kInvalidPosition, nullptr, 3},
        {"stream ends before the version", 21, false, {kLead}, 0, 0, false, kInvalidPosition, nullptr, 1},
        {"legacy size far past the end",
         20,
         false,
         {kLead, 0xAA, 0xAA, 1, 0, 0xF0, 0xFF, 0xFF, 0xFF, 7},
         0,
         1,
         false,
         kInvalidPosition,
         nullptr,
         10},
        {"legacy wrong tag, sound size",
         20,
         false,
         {kLead, 0xBB, 0xBB, 1, 0, 6, 0, 0, 0, 7, 8},
         0,
         2,
         true,
         "cbSerializeTag: Corrupted file, Invalid tag",
         nullptr,
         11},
        {"table size past the end", 37, true, {kLead, 1, 7, 8}, 50, 2, false, kInvalidPosition, nullptr, 4},
        {"table chunk never closed",
         37,
         true,
         {kLead, 1, 7, 8},
         0xFFFFFFFFu,
         0,
         false,
         nullptr,
         "( m_iChunkSize != U32_ERROR)",
         2},
    };
    for (const DamageCase& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        m_oTable.clear();
        m_Log.Clear();
        UseVersion(c.m_uFileVersion, c.m_bTable);
        if (c.m_bTable)
            m_oTable[2] = c.m_uTableSize;
        oxStreamBin& stream = StreamOf(c.m_Bytes);
        u8 lead = 0;
        stream.Serialize(&lead, 1, 1);
        {
            cbSerializeTag tag(stream, 1);
            EXPECT_EQ(c.m_bValid, tag.IsValid());
            u8 buffer[8] = {};
            if (c.m_uRead)
                stream.Read(buffer, 1, c.m_uRead);
        }
        EXPECT_EQ(c.m_uEnd, stream.Tell());
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD)); // a damaged save never ends the process
        if (c.m_pError)
        {
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, c.m_pError));
        }
        if (c.m_pCondition)
        {
            EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "cbSerializeTag: Invalid ChunkSize", c.m_pCondition));
        }
        // Opening and closing together report the damage once; the close must not repeat what the
        // open has said.
        EXPECT_EQ(1u, Faults());
    }
}

TEST_F(cbSaveTest, ChildChunkCannotReachPastItsParent)
{
    UseVersion(21, false);
    // Parent of 3 + 6 bytes; its child claims 3 + 50, then the parent's last byte, a marker.
    const Bytes bytes = {kLead, 1, 0x00, 0x00, 0x09, 2, 0x00, 0x00, 0x35, 0xAB, 0xCD, 0x11, 0xEE, 0xFF, 0xC0};
    // The parent's payload runs from position 5 up to 11. After the child's version and size two
    // bytes are left, fewer than the 50 claimed, so the child is refused and its close stops at 11
    // instead of running into the marker.
    oxStreamBin& stream = StreamOf(bytes);
    u8 lead = 0;
    stream.Serialize(&lead, 1, 1);
    {
        cbSerializeTag parent(stream, 1);
        EXPECT_TRUE(parent.IsValid());
        {
            cbSerializeTag child(stream, 2);
            EXPECT_FALSE(child.IsValid());
        }
        EXPECT_TRUE(parent.IsAtEnd());
    }
    EXPECT_EQ(kMarker, ReadMarker());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, kInvalidPosition));
    EXPECT_EQ(1u, Faults());
}

// --- header ----------------------------------------------------------------------------

TEST_F(cbSaveTest, HeaderCarriesTheFullDataFlagFromVersion23)
{
    struct Case
    {
        s32 m_iVersion;
        u32 m_uSize;
    } cases[] = {{22, 8}, {23, 9}, {37, 9}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_iVersion);
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave writer(c.m_iVersion, 2);
        writer.SetFullData(false);
        writer.SetStream(out);
        ASSERT_TRUE(writer.OpenMemory("city", cbSave::E_MODE_WRITE));
        // Eight bytes hold the version and the header id; from version 23 on one more holds the
        // full-data flag.
        EXPECT_EQ(c.m_uSize, out->GetSize());

        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(out->GetBuffer(), out->GetSize());
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        // Starts from zeros, so the values compared below must have come from the header.
        cbSave reader(0, 0);
        reader.SetStream(in);
        ASSERT_TRUE(reader.OpenMemory("city", cbSave::E_MODE_READ));
        EXPECT_EQ(c.m_iVersion, reader.GetVersion());
        EXPECT_EQ(2, reader.GetHeaderId());
        // Older saves have no flag and hold every array.
        EXPECT_EQ(c.m_iVersion < 23, reader.IsFullData());
        EXPECT_EQ(c.m_uSize, in->Tell());
    }
}

TEST_F(cbSaveTest, OpenRefusesOtherModesAndShortHeaders)
{
    cbSave save(37, 0);
    EXPECT_FALSE(save.Open("unused.sav", 3));
    EXPECT_FALSE(save.OpenMemory("unused", 0));

    auto in = std::make_shared<oxStreamBin>();
    // Holds the four-byte version 37 and one byte more, short of the nine bytes that version
    // needs.
    const u8 shortHeader[5] = {37, 0, 0, 0, 1};
    in->CopyFromBuffer(shortHeader, 5);
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    save.SetStream(in);
    EXPECT_FALSE(save.OpenMemory("short", cbSave::E_MODE_READ));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
}

TEST_F(cbSaveTest, FileSaveRoundTrip)
{
    const std::string path = std::string(tfTestTempRoot()) + "/cbSave_roundtrip.sav";
    // The tag picks its layout from this value, not from the writer's own version; 30 falls in the
    // range with the inline size.
    cbSave::s_uCurrentVersion = 30;
    {
        cbSave writer(30, 1);
        ASSERT_TRUE(writer.Open(path.c_str(), cbSave::E_MODE_WRITE));
        oxStreamIO& stream = *writer.GetStream();
        // Built after the writer and so destroyed before it: the chunk is closed while the
        // writer's stream still exists.
        cbSerializeTag tag(stream, 2);
        cbVersion version(1, 0, 406, 0);
        version.Serialize(stream);
    }
    cbSave reader(0, 0);
    ASSERT_TRUE(reader.Open(path.c_str(), cbSave::E_MODE_READ));
    EXPECT_EQ(30, reader.GetVersion());
    EXPECT_EQ(1, reader.GetHeaderId());
    oxStreamIO& stream = *reader.GetStream();
    {
        cbSerializeTag tag(stream, 2);
        cbVersion version;
        EXPECT_TRUE(version.Serialize(stream));
        EXPECT_EQ(406, version.m_iBuildNumber);
        EXPECT_TRUE(tag.IsAtEnd());
    }
    EXPECT_EQ(0u, Faults());
    reader.Close();
    EXPECT_EQ(nullptr, reader.GetStream());
}

TEST_F(cbSaveTest, VersionPropertiesNameThreeOfItsFourFields)
{
    // The property manager is process-wide; the inner braces make the version and the iterator go
    // before it is destroyed.
    mpPropertyManager::Create(false);
    {
        cbVersion version(1, 0, 406, 9);
        mpIterator it;
        version.GetProperties(it);
        struct Case
        {
            const char* m_pPath;
            s32 m_iValue;
        } cases[] = {{"Version/Major", 1}, {"Version/Minor", 0}, {"Version/BuildNumber", 406}};
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.m_pPath);
            ASSERT_TRUE(it.MoveToPath(c.m_pPath));
            s32 value = -1;
            ASSERT_NE(nullptr, it.GetVariable());
            EXPECT_TRUE(it.GetVariable()->GetAsS32(value));
            EXPECT_EQ(c.m_iValue, value);
        }
        ASSERT_TRUE(it.MoveToPath("Version/Major"));
        // Counts the entry the iterator stands on, then one per step: 3 in total, so the fourth
        // field, 9 here, has no entry.
        u32 sons = 1;
        while (it.Next())
            ++sons;
        EXPECT_EQ(3u, sons);
    }
    mpPropertyManager::Destroy();
}

// --- progress --------------------------------------------------------------------------

TEST_F(cbSaveTest, SetPercentClampsTheOverallValueButReportsTheStep)
{
    struct Case
    {
        f32 m_fPercent;
        f32 m_fOverall;
        f32 m_fStep;
    } cases[] = {{150.0f, 20.0f, 150.0f}, {-5.0f, 10.0f, 0.0f}, {50.0f, 15.0f, 50.0f}, {100.0f, 20.0f, 100.0f}};
    // The step value maps onto the range 10 to 20: 50 gives 10 + 10 * 0.5 = 15. At 150 the overall
    // value stops at 20 while the step stays 150; -5 gives step 0 and overall 10, which are the
    // values already held, so neither callback fires.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_fPercent);
        cbSave save(37, 0);
        std::vector<f32> overall, step;
        save.SetOverallProgressCallback([&](f32 v) { overall.push_back(v); });
        save.SetStepProgressCallback([&](f32 v) { step.push_back(v); });
        save.SetProgressRange(10.0f, 20.0f);
        // Setting the range reports its start and a step of 0 once each; clearing the lists leaves
        // just what SetPercent sends.
        EXPECT_TRUE(overall == std::vector<f32>{10.0f});
        EXPECT_TRUE(step == std::vector<f32>{0.0f});
        overall.clear();
        step.clear();

        save.SetPercent(c.m_fPercent);
        EXPECT_FLOAT_EQ(c.m_fOverall, save.GetProgress());
        EXPECT_FLOAT_EQ(c.m_fStep, save.GetPercent());
        // Callbacks fire only for values that changed.
        EXPECT_EQ(c.m_fStep != 0.0f ? 1u : 0u, step.size());
        EXPECT_EQ(c.m_fOverall != 10.0f ? 1u : 0u, overall.size());
        if (!overall.empty())
        {
            EXPECT_FLOAT_EQ(c.m_fOverall, overall[0]);
        }
    }
}

TEST_F(cbSaveTest, AddPercentAccumulatesTheStep)
{
    cbSave save(37, 0);
    save.SetProgressRange(0.0f, 50.0f);
    save.AddPercent(30.0f);
    save.AddPercent(30.0f);
    EXPECT_FLOAT_EQ(60.0f, save.GetPercent());
    EXPECT_FLOAT_EQ(30.0f, save.GetProgress());
    // A value that is not a number counts as 0 and takes the overall value back to the range's
    // start.
    save.SetPercent(std::numeric_limits<f32>::quiet_NaN());
    EXPECT_FLOAT_EQ(0.0f, save.GetPercent());
    EXPECT_FLOAT_EQ(0.0f, save.GetProgress());
}

// --- pointer relocation ---------------------------------------------------------------

struct Node
{
    int m_iValue = 0;
    Node* m_pNext = nullptr;
};

// Gives the reader a rewound copy, so the written stream keeps its contents and can be read back
// again.
std::shared_ptr<oxStreamBin> ReadBack(oxStreamBin& written)
{
    auto in = std::make_shared<oxStreamBin>();
    in->CopyFromBuffer(written.GetBuffer(), written.GetSize());
    in->Seek(0, oxStream::E_SEEK_BEGIN);
    in->SetSerializeMode(oxStreamIO::E_IO_READ);
    return in;
}

TEST_F(cbSaveTest, PointerSavedBeforeItsTargetIsResolvedLater)
{
    Node a{1}, b{2}, c{3};
    a.m_pNext = &b; // b is saved after a
    b.m_pNext = &a; // a is saved before b
    c.m_pNext = nullptr;

    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave writer(37, 0);
    writer.SetStream(out);
    for (Node* node : {&a, &b, &c})
    {
        writer.RegisterObject(node);
        // The pointer's id goes out right after its owner's; the reader must make the same two
        // calls per node in the same order.
        writer.SerializePointer(node->m_pNext);
    }
    // Ids, not addresses: 1 (a), 2 (b, first seen as a's target), 3 (c).
    const u32 expectedIds[] = {1, 2, 2, 1, 3, 0};
    ASSERT_EQ(sizeof(expectedIds), out->GetSize());
    EXPECT_EQ(0, std::memcmp(expectedIds, out->GetBuffer(), sizeof(expectedIds)));

    cbSave reader(37, 0);
    reader.SetStream(ReadBack(*out));
    Node loaded[3];
    for (Node& node : loaded)
    {
        reader.RegisterObject(&node);
        // The first node asks for id 2 before an object has it, so the place of its m_pNext is
        // queued; the nodes must stay where they are until ResolvePointers has run.
        reader.SerializePointer(node.m_pNext);
    }
    EXPECT_EQ(&loaded[0], loaded[1].m_pNext); // known at once
    EXPECT_EQ(nullptr, loaded[2].m_pNext);
    EXPECT_EQ(1u, reader.GetPendingCount());
    EXPECT_TRUE(reader.ResolvePointers(false));
    EXPECT_EQ(&loaded[1], loaded[0].m_pNext);
    EXPECT_EQ(0u, reader.GetPendingCount());
}

TEST_F(cbSaveTest, UnresolvedPointersStayPendingUntilTheFinalPass)
{
    Node a{1}, ghost{2};
    a.m_pNext = &ghost; // ghost is never saved

    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave writer(37, 0);
    writer.SetStream(out);
    writer.RegisterObject(&a);
    writer.SerializePointer(a.m_pNext);
    writer.SkipPointer();
    writer.SkipPointerList();

    cbSave reader(37, 0);
    reader.SetStream(ReadBack(*out));
    Node loaded;
    reader.RegisterObject(&loaded);
    reader.SerializePointer(loaded.m_pNext);
    reader.SkipPointer();
    reader.SkipPointerList();
    // The first pass leaves the pointer to ghost queued, as its object might still come. The final
    // pass gives up: the queue is emptied and the pointer is null, with false as the one sign,
    // since nothing is logged.
    EXPECT_FALSE(reader.ResolvePointers(false));
    EXPECT_EQ(1u, reader.GetPendingCount());
    EXPECT_FALSE(reader.ResolvePointers(true));
    EXPECT_EQ(nullptr, loaded.m_pNext);
    EXPECT_EQ(0u, reader.GetPendingCount());
    EXPECT_EQ(0u, Faults());
}

TEST_F(cbSaveTest, TaggedPointersResolveOnlyToTheirClass)
{
    // Three nodes point at a (registered with tag 7): asked for as 7, as 9 and untagged;
    // the last two resolve only later, through the queue.
    Node a{1}, b{2}, c{3};
    b.m_pNext = &a;
    c.m_pNext = &a;
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave writer(37, 0);
    writer.SetStream(out);
    writer.RegisterObject(&a, 7);
    writer.SerializePointer(b.m_pNext, 7);
    writer.SerializePointer(b.m_pNext, 9);
    writer.SerializePointer(c.m_pNext);

    cbSave reader(37, 0);
    reader.SetStream(ReadBack(*out));
    Node loaded, same, other;
    reader.RegisterObject(&loaded, 7);
    reader.SerializePointer(same.m_pNext, 7);
    // The object with this id has tag 7, so asking for 9 gives null and the single error counted
    // below.
    reader.SerializePointer(other.m_pNext, 9);
    Node untagged;
    reader.SerializePointer(untagged.m_pNext);
    EXPECT_EQ(&loaded, same.m_pNext);
    EXPECT_EQ(nullptr, other.m_pNext);
    EXPECT_EQ(&loaded, untagged.m_pNext);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));

    // A queued pointer is checked when it resolves.
    auto later = std::make_shared<oxStreamBin>();
    later->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave laterWriter(37, 0);
    laterWriter.SetStream(later);
    // Written ahead of its object, so the reader cannot check the tag yet and has to queue the
    // pointer.
    laterWriter.SerializePointer(b.m_pNext, 9);
    laterWriter.RegisterObject(&a, 7);
    cbSave laterReader(37, 0);
    laterReader.SetStream(ReadBack(*later));
    Node waiting;
    laterReader.SerializePointer(waiting.m_pNext, 9);
    laterReader.RegisterObject(&loaded, 7);
    // True although the pointer ends up null: the object was found, and the wrong tag is reported
    // instead of counting as unresolved.
    EXPECT_TRUE(laterReader.ResolvePointers(true));
    EXPECT_EQ(nullptr, waiting.m_pNext);
    EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(cbSaveTest, KindTagsResolveBesideTheClassTag)
{
    // a is registered with class tag 7 and kind tag 48; pointers asked for as 7, as 48
    // (at once and through the queue), as 9 and untagged.
    Node a{1}, b{2};
    b.m_pNext = &a;
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave writer(37, 0);
    writer.SetStream(out);
    writer.SerializePointer(b.m_pNext, 48);
    writer.RegisterObject(&a, 7, 48);
    // Written without tags and read below as 7, 48, 9 and untagged: the pointer's tag is a check
    // made by the reader and not part of the stream.
    for (int i = 0; i < 4; ++i)
        writer.SerializePointer(b.m_pNext);

    cbSave reader(37, 0);
    reader.SetStream(ReadBack(*out));
    Node loaded, queued, asClass, asKind, asOther, untagged;
    // Comes first in the stream, before its object is registered, so it waits in the queue with
    // its wanted tag 48.
    reader.SerializePointer(queued.m_pNext, 48);
    reader.RegisterObject(&loaded, 7, 48);
    reader.SerializePointer(asClass.m_pNext, 7);
    reader.SerializePointer(asKind.m_pNext, 48);
    reader.SerializePointer(asOther.m_pNext, 9);
    reader.SerializePointer(untagged.m_pNext);
    EXPECT_TRUE(reader.ResolvePointers(true));
    EXPECT_EQ(&loaded, queued.m_pNext);
    EXPECT_EQ(&loaded, asClass.m_pNext);
    EXPECT_EQ(&loaded, asKind.m_pNext);
    EXPECT_EQ(nullptr, asOther.m_pNext);
    EXPECT_EQ(&loaded, untagged.m_pNext);
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));

    // Registered again without a kind: the kind no longer matches.
    reader.Close();
    auto again = std::make_shared<oxStreamBin>();
    again->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave second(37, 0);
    second.SetStream(again);
    second.RegisterObject(&a, 7, 48);
    // The reader registers twice as well, since each registration puts an id into the stream.
    second.RegisterObject(&a, 7);
    second.SerializePointer(b.m_pNext);
    cbSave secondReader(37, 0);
    secondReader.SetStream(ReadBack(*again));
    secondReader.RegisterObject(&loaded, 7, 48);
    secondReader.RegisterObject(&loaded, 7);
    Node kindless;
    // The second registration has replaced the first one's kind 48, so the request finds class tag
    // 7 alone and gives null.
    secondReader.SerializePointer(kindless.m_pNext, 48);
    EXPECT_EQ(nullptr, kindless.m_pNext);
}

TEST_F(cbSaveTest, SkippedPointerListsQueueNothing)
{
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // A list written by an older program: count then ids of objects saved later.
    u32 words[] = {2, 7, 8};
    out->Write(words, 4, 3);
    cbSave reader(37, 0);
    reader.SetStream(ReadBack(*out));
    reader.SkipPointerList();
    EXPECT_EQ(0u, reader.GetPendingCount());
    // Three words of 4 bytes: the count and its two ids are passed over in full.
    EXPECT_EQ(12u, reader.GetStream()->Tell());

    // A count the stream cannot hold is refused.
    auto bad = std::make_shared<oxStreamBin>();
    bad->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    // Four times 0x40000000 is 2 to the power of 32, which is 0 when cut to 32 bits, so a size
    // check in 32-bit arithmetic would let this count through. One word follows it.
    u32 huge[] = {0x40000000u, 1};
    bad->Write(huge, 4, 2);
    cbSave damaged(37, 0);
    damaged.SetStream(ReadBack(*bad));
    damaged.SkipPointerList();
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(cbSaveTest, ObjectListsAndClose)
{
    cbSave save(37, 0);
    int x = 0, y = 0, z = 0;
    EXPECT_TRUE(save.AddUnique(&x));
    EXPECT_FALSE(save.AddUnique(&x));
    EXPECT_TRUE(save.AddUnique(&y));
    EXPECT_EQ(2u, save.GetUniqueList().size());
    // The indexed list is separate from the unique one: z comes first here and gets index 0, while
    // x, already in the unique list, gets 1.
    EXPECT_EQ(0u, save.FindOrAdd(&z));
    EXPECT_EQ(1u, save.FindOrAdd(&x));
    EXPECT_EQ(0u, save.FindOrAdd(&z));
    int values[] = {5, 1, 3};
    for (int& v : values)
        save.GetSortableList().push_back(&v);
    // The entries are plain void pointers, so the comparison must cast them to the type that was
    // put in; 5, 1, 3 becomes 1, 3, 5.
    save.Sort([](void* l, void* r) { return *static_cast<int*>(l) < *static_cast<int*>(r); });
    EXPECT_EQ(1, *static_cast<int*>(save.GetSortableList()[0]));
    EXPECT_EQ(5, *static_cast<int*>(save.GetSortableList()[2]));
    // Empties the lists without touching the objects, which are locals of this test.
    save.Close();
    EXPECT_TRUE(save.GetUniqueList().empty());
    EXPECT_TRUE(save.GetIndexedList().empty());
    EXPECT_TRUE(save.GetSortableList().empty());
}
TEST_F(cbSaveTest, SharedObjectsAreKeyedByIdAndUnknownKeysGiveNull)
{
    auto first = std::make_shared<int>(7);
    auto second = std::make_shared<int>(9);
    cbSave writer(37, 0);
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    writer.SetStream(out);
    const u32 k1 = writer.GetSharedKey(first.get());
    EXPECT_EQ(k1, writer.GetSharedKey(first.get()));
    EXPECT_NE(k1, writer.GetSharedKey(second.get()));
    EXPECT_EQ(0u, writer.GetSharedKey(nullptr));

    cbSave reader(37, 0);
    reader.RecordShared(k1, first);
    EXPECT_EQ(first, reader.FindShared(k1));
    EXPECT_EQ(nullptr, reader.FindShared(0));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    // Nothing was recorded under this key, so it gives null and logs once, whereas key 0 means
    // null and stays silent.
    EXPECT_EQ(nullptr, reader.FindShared(k1 + 40));
    EXPECT_EQ(
        1u, m_Log.Count(oxLogType_ERROR, "Can't relocate weak ptr on the fly, serialize shared_ptr before wreak_ptr"));
    reader.Close();
    EXPECT_EQ(nullptr, reader.FindShared(k1));
}
TEST_F(cbSaveTest, WeakPointersWaitForTheirSharedObject)
{
    const char* kLost = "Can't relocate weak ptr on the fly, serialize shared_ptr before wreak_ptr";
    auto object = std::make_shared<int>(5);
    // Write a weak pointer to the object, a dead one and an empty one.
    cbSave writer(37, 0);
    auto out = std::make_shared<oxStreamBin>();
    out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    writer.SetStream(out);
    std::weak_ptr<int> live = object;
    std::weak_ptr<int> dead;
    {
        auto gone = std::make_shared<int>(1);
        // The sole owner goes at the closing brace, so dead is expired when it is written.
        dead = gone;
    }
    std::weak_ptr<int> none;
    writer.SerializeWeakPointer(live);
    writer.SerializeWeakPointer(dead);
    writer.SerializeWeakPointer(none);
    const u32 key = writer.GetSharedKey(object.get());
    // Rows say whether the holder is recorded before the weak pointer is read, after it, or not at
    // all, and whether the waiting slot is cancelled. Without a holder the final pass logs one
    // loss; a cancelled slot is dropped without a report.
    const struct
    {
        const char* m_szCase;
        bool m_bRecordFirst;
        bool m_bRecord;
        bool m_bCancel;
        bool m_bSet;
        size_t m_uLost;
    } rows[] = {{"holder first", true, true, false, true, 0},
                {"holder later", false, true, false, true, 0},
                {"no holder", false, false, false, false, 1},
                {"slot cancelled", false, false, true, false, 0}};
    for (const auto& row : rows)
    {
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(out->GetBuffer(), out->GetSize());
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave reader(37, 0);
        reader.SetStream(in);
        // Held by this local as well, since a weak pointer alone would not keep the object alive
        // until the check.
        auto loaded = std::make_shared<int>(6);
        if (row.m_bRecordFirst)
            reader.RecordShared(key, loaded);
        std::weak_ptr<int> a, b, c;
        reader.SerializeWeakPointer(a);
        reader.SerializeWeakPointer(b);
        reader.SerializeWeakPointer(c);
        // At most the live pointer waits: the dead and the empty one are settled on reading.
        EXPECT_EQ(row.m_bRecordFirst ? 0u : 1u, reader.GetPendingWeakCount()) << row.m_szCase;
        // A slot is named by its own address, the one given to SerializeWeakPointer; once
        // cancelled, the final pass has nothing left to write to it.
        if (row.m_bCancel)
            reader.CancelPending(&a);
        if (row.m_bRecord && !row.m_bRecordFirst)
            reader.RecordShared(key, loaded);
        m_Log.Clear();
        reader.ResolvePointers(true);
        EXPECT_EQ(row.m_bSet ? loaded : nullptr, a.lock()) << row.m_szCase;
        EXPECT_TRUE(b.expired()) << row.m_szCase;
        EXPECT_TRUE(c.expired()) << row.m_szCase;
        EXPECT_EQ(0u, reader.GetPendingWeakCount()) << row.m_szCase;
        EXPECT_EQ(row.m_uLost, m_Log.Count(oxLogType_ERROR, kLost)) << row.m_szCase;
    }
}
} // namespace
