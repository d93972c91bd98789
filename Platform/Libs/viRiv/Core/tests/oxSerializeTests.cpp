#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "oxSerializeTag.h"
#include "TestSupport/tfRecordingLog.h"
#include "oxStreamBin.h"

#include "oxTestHelpers.h"

namespace
{
const u8 k_Payload[5] = {1, 2, 3, 4, 5};

// A version-3 chunk around the payload, as written.
std::vector<u8> WriteChunk(u32 version, const u8* payload, u32 size)
{
    oxStreamBin s;
    s.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    {
        oxSerializeTag tag(s, version);
        s.Serialize(const_cast<u8*>(payload), 1, size);
    }
    return std::vector<u8>(s.GetBuffer(), s.GetBuffer() + s.GetSize());
}

class SerializeTest : public ::testing::Test
{
protected:
    tfRecordingLog m_Log;
};
} // namespace

TEST_F(SerializeTest, ChunkLayout)
{
    const std::vector<u8> expected = {0x03, 0x00, 0x00, 0x80, 0xBE, 0xBE, 1, 2, 3, 4, 5, 0xED, 0xED};
    EXPECT_EQ(expected, WriteChunk(3, k_Payload, 5));
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(SerializeTest, ReadingAcceptsOlderVersionsOnly)
{
    struct Case
    {
        u32 current;
        bool valid;
    };
    const Case cases[] = {{4, true}, {3, true}, {2, false}};
    const std::vector<u8> bytes = WriteChunk(3, k_Payload, 5);
    for (const Case& c : cases)
    {
        m_Log.Clear();
        oxStreamBin s;
        s.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        u8 payload[5] = {};
        bool valid;
        {
            oxSerializeTag tag(s, c.current);
            EXPECT_EQ(3u, tag.GetVersion());
            EXPECT_EQ(5u, s.Serialize(payload, 1, 5));
            valid = tag.IsValid();
        }
        EXPECT_EQ(c.valid, valid) << c.current;
        EXPECT_EQ(!c.valid, HasRecord(m_Log, oxLogType_ERROR, "oxSerializeTag: Wrong file version")) << c.current;
        EXPECT_FALSE(HasRecord(m_Log, oxLogType_ERROR, "Invalid tag")) << c.current;
        EXPECT_EQ(0, memcmp(payload, k_Payload, 5));
        EXPECT_EQ(bytes.size(), s.Tell());
    }
}

TEST_F(SerializeTest, ShortPayloadReaderHitsTheEndCheck)
{
    const std::vector<u8> bytes = WriteChunk(3, k_Payload, 5);
    oxStreamBin s;
    s.CopyFromBuffer(bytes.data(), (u32)bytes.size());
    {
        oxSerializeTag tag(s, 3);
        u8 payload[4];
        s.Serialize(payload, 1, 4); // one byte too few
        EXPECT_TRUE(tag.IsValid());
    }
    EXPECT_TRUE(HasRecord(m_Log, oxLogType_ERROR, "oxSerializeTag: Corrupted file, Invalid tag"));
}

TEST_F(SerializeTest, DamagedOrTruncatedChunksAreRefused)
{
    const std::vector<u8> good = WriteChunk(3, k_Payload, 5);
    struct Case
    {
        const char* name;
        size_t keep;
        int damagedByte; // -1: none
        const char* message;
    };
    const Case cases[] = {
        {"bad begin marker", good.size(), 4, "Invalid tag"},
        {"bad end marker", good.size(), 12, "Invalid tag"},
        {"no end marker", 11, -1, "Invalid tag"},
        {"half a word", 2, -1, "stream too short"},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        std::vector<u8> bytes(good.begin(), good.begin() + c.keep);
        if (c.damagedByte >= 0)
            bytes[c.damagedByte] ^= 0x5A;
        oxStreamBin s;
        s.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        bool beginValid;
        {
            oxSerializeTag tag(s, 3);
            beginValid = tag.IsValid();
            u8 payload[5];
            if (beginValid)
                s.Serialize(payload, 1, 5);
        }
        EXPECT_TRUE(HasRecord(m_Log, oxLogType_ERROR, c.message)) << c.name;
        EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR)) << c.name; // one report per chunk
    }
}

TEST_F(SerializeTest, NestedChunksRoundTrip)
{
    oxStreamBin s;
    s.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    auto body = [&](oxStreamIO& stream, u32& a, u16& b, u32& c) {
        oxSerializeTag outer(stream, 7);
        stream.SerializeU32(a);
        {
            oxSerializeTag inner(stream, 2);
            stream.SerializeU16(b);
        }
        stream.SerializeU32(c);
        return outer.IsValid();
    };
    u32 a = 0xA1A2A3A4u, c = 42;
    u16 b = 0xB1B2;
    ASSERT_TRUE(body(s, a, b, c));
    EXPECT_EQ(6u + 4 + 6 + 2 + 2 + 4 + 2, s.GetSize());
    s.Seek(0, 0);
    s.SetSerializeMode(oxStreamIO::E_IO_READ);
    u32 ra = 0, rc = 0;
    u16 rb = 0;
    EXPECT_TRUE(body(s, ra, rb, rc));
    EXPECT_EQ(a, ra);
    EXPECT_EQ(b, rb);
    EXPECT_EQ(c, rc);
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(SerializeTest, WordWithoutFlagIsReadWithoutMarkers)
{
    // Files written before chunks carried markers: the word is the version alone and
    // neither marker is stored; a version newer than the reader is still refused.
    const struct
    {
        u8 version;
        bool valid;
    } cases[] = {{0, true}, {5, true}, {6, true}, {7, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE((int)c.version);
        m_Log.Clear();
        const u8 bytes[] = {c.version, 0x00, 0x00, 0x00, 0xBE, 0xBE, 9};
        oxStreamBin s;
        s.CopyFromBuffer(bytes, sizeof(bytes));
        u16 payload = 0;
        {
            oxSerializeTag tag(s, 6);
            EXPECT_EQ(c.valid, tag.IsValid());
            EXPECT_EQ((u32)c.version, tag.GetVersion());
            EXPECT_EQ(4u, s.Tell()); // no begin marker read
            s.SerializeU16(payload);
        }
        EXPECT_EQ(0xBEBEu, payload);
        EXPECT_EQ(6u, s.Tell()); // no end marker read
        EXPECT_EQ(c.valid ? 0u : 1u, m_Log.m_Records.size());
        EXPECT_EQ(!c.valid, HasRecord(m_Log, oxLogType_ERROR, "oxSerializeTag: Wrong file version"));
    }
}

TEST_F(SerializeTest, ModuleHeader)
{
    oxStreamBin w;
    w.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    u32 version = 100;
    ASSERT_TRUE(w.SerializeModuleHeader(version, 100, 'M', 'P', 'A', 'K', "mgMeshPacker"));
    const std::vector<u8> header(w.GetBuffer(), w.GetBuffer() + w.GetSize());
    EXPECT_EQ((std::vector<u8>{'M', 'P', 'A', 'K', 100, 0, 0, 0}), header);

    struct Case
    {
        const char* name;
        std::vector<u8> bytes;
        u32 minimum;
        bool ok;
        u32 versionAfter;
        const char* message;
    };
    const Case cases[] = {
        {"matching", header, 100, true, 100, nullptr},
        {"older than required", header, 101, false, 100,
         "module <mgMeshPacker> version is too old (100) expected (101)"},
        {"other tag", {'M', 'P', 'A', 'X', 100, 0, 0, 0}, 1, false, 12345, "Stream content is not a <mgMeshPacker>"},
        {"tag cut short", {'M', 'P'}, 1, false, 12345, "Stream content is not a <mgMeshPacker>"},
        {"version cut short", {'M', 'P', 'A', 'K', 100}, 1, false, 12345, "header is truncated"},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        oxStreamBin r;
        r.CopyFromBuffer(c.bytes.data(), (u32)c.bytes.size());
        u32 v = 12345;
        EXPECT_EQ(c.ok, r.SerializeModuleHeader(v, c.minimum, 'M', 'P', 'A', 'K', "mgMeshPacker")) << c.name;
        EXPECT_EQ(c.versionAfter, v) << c.name;
        if (c.message)
            EXPECT_TRUE(HasRecord(m_Log, oxLogType_ERROR, c.message)) << c.name;
        else
            EXPECT_TRUE(m_Log.m_Records.empty()) << c.name;
    }
}

TEST_F(SerializeTest, ModuleHeaderWriteSucceedsFromTheMinimumUp)
{
    for (u32 version : {100u, 101u, 5000u})
    {
        oxStreamBin w;
        w.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        u32 v = version;
        EXPECT_TRUE(w.SerializeModuleHeader(v, 100, 'M', 'P', 'A', 'K', "mgMeshPacker"));
        EXPECT_EQ(version, v);
    }
}

TEST_F(SerializeTest, PlainObjectsGoAsOneBlock)
{
    struct Plain
    {
        u32 a;
        u16 b;
        u8 c, d;
    };
    oxStreamBin w;
    w.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    Plain p{0x01020304u, 0x0506, 7, 8};
    EXPECT_EQ(1u, w.Serialize(p));
    EXPECT_EQ((std::vector<u8>{4, 3, 2, 1, 6, 5, 7, 8}), std::vector<u8>(w.GetBuffer(), w.GetBuffer() + 8));

    oxStreamBin r;
    r.CopyFromBuffer(w.GetBuffer(), 6); // two bytes short
    Plain q{};
    EXPECT_EQ(0u, r.SerializeObject(q));
    const tfRecordingLog::Record* a = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ("w == 1", a->m_sCondition);
    EXPECT_EQ("size_t w = Serialize(&_Object, sizeof(_Object), 1) has failed", a->m_sText);
}
