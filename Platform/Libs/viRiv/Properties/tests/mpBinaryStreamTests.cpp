/*
 * Checks the binary form of variables and property trees, from the exact bytes of one record up to
 * whole trees written to memory and read back. The tests share one pattern: write to a stream,
 * seek to its start, switch it to reading, then compare the values, the log and the position where
 * the reader stopped. That position matters because records store where they end, which lets a
 * reader pass over a value it cannot use. The last test damages a sound stream in several places
 * and expects the read to fail with a report.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mpGenre.h"
#include "mpPropertySet.h"
#include "mpSerializeBinary.h"
#include "mpTreeTestSupport.h"
#include "mpValueTypes.h"
#include "oxStreamBin.h"

namespace
{
bool Logged(const mpTreeTestLog& log, const std::string& text)
{
    for (const mpTreeTestLog::Record& r : log.m_Records)
        if (r.m_sText.find(text) != std::string::npos)
            return true;
    return false;
}

std::vector<u8> Bytes(oxStreamBin& stream)
{
    const u8* data = stream.GetBuffer();
    return std::vector<u8>(data, data + stream.GetSize());
}

// Every value type the manager knows, one son each, with a value other than the default.
void FillAllTypes(mpPropertyTree& tree)
{
    static const char* const kSamples[] = {"7",      "1.5",         "true",       "hello",         "1;2;3;4",
                                           "2:1;2;", "2:;abc;def;", "2:1.5;2.5;", "2:\"a\";\"b\";"};
    std::vector<s32> numbers;
    // Each type number is tried plain and with the vector bit. Numbers without a name or without a
    // variable are passed over below, so gaps in the numbering do no harm.
    for (s32 i = 0; i < mpEValueType_COUNT; ++i)
    {
        numbers.push_back(i);
        numbers.push_back((s32)(i | E_MP_VECTOR_BIT));
    }
    for (s32 number : numbers)
    {
        const char* name = mpGetTypeName(number);
        if (!name)
            continue;
        mpBaseVariable* variable = mpPropertyManager::s_GetInstance()->CreateVariable(name);
        if (!variable)
            continue;
        oxString before;
        variable->ToString(before);
        // Samples are tried until one is parsed and also changes the printed text. A value equal
        // to the default would prove nothing, since a freshly created target already holds it.
        for (const char* sample : kSamples)
        {
            oxString after;
            if (variable->FromString(oxString(sample)) && variable->ToString(after) && after != before)
                break;
        }
        variable->SetFlags(mpEFlag_SAVABLE);
        oxString path;
        path.Format("Types/T%d", number & 0xFF);
        // The vector bit is the sign bit, so vector types are the negative numbers. The low byte
        // names the son: f32 is type 9 and becomes Types/T9, its vector Vectors/V9.
        if (number < 0)
            path.Format("Vectors/V%d", number & 0xFF);
        mpProperty* node = tree.CreatePath(path.c_str());
        node->SetVariable(variable, nullptr);
        node->SetHelp(name);
    }
}
} // namespace

class mpBinaryStreamTest : public mpTreeTest
{};

TEST_F(mpBinaryStreamTest, F32RecordIsTwentyOneBytesAndReadsBack)
{
    mpDynVariable<f32> source(1.5f, 0);
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(source.Serialize(stream, false));
    // Marker (4 bytes), version (1), end position (4), type number (4), value (4), closing marker
    // (4) make 21. The end position 17 is where the closing marker starts, 9 is the type f32, and
    // 1.5f is 0x3FC00000 with its lowest byte first.
    const std::vector<u8> expected = {0xBE, 0xBE, 0xBE, 0xBE, 0x00, 17,   0,    0,    0,    9,   0,
                                      0,    0,    0x00, 0x00, 0xC0, 0x3F, 0xED, 0xED, 0xED, 0xED};
    EXPECT_EQ(expected, Bytes(stream));

    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    mpDynVariable<f32> target(0.0f, 0);
    EXPECT_TRUE(mpSerializeVariableChecked(target, stream, false));
    EXPECT_EQ(1.5f, *target.GetValuePtr());
    EXPECT_EQ(21u, stream.Tell());
    EXPECT_TRUE(m_Log.m_Records.empty());
}

TEST_F(mpBinaryStreamTest, TypeMismatchIsSkipped)
{
    mpDynVariable<s32> stored(77, 0);
    mpDynVariable<f32> next(6.5f, 0);
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    stored.Serialize(stream, false);
    const u32 first = stream.Tell();
    next.Serialize(stream, false);
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);

    mpDynVariable<f32> target(2.5f, 0);
    mpSerializeVariableChecked(target, stream, false);
    EXPECT_EQ(2.5f, *target.GetValuePtr());
    // The s32 record is left at its end although its value was not taken. Otherwise the second
    // read would start inside it and 6.5 could not be found.
    EXPECT_EQ(first, stream.Tell());
    EXPECT_TRUE(Logged(m_Log, "Type is incompatible. Expecting 9, found 3"));
    EXPECT_TRUE(mpSerializeVariableChecked(target, stream, false));
    EXPECT_EQ(6.5f, *target.GetValuePtr());
}

TEST_F(mpBinaryStreamTest, EveryTypeRoundTripsThroughMemory)
{
    mpPropertyTree source;
    FillAllTypes(source);
    // T9 is the f32 son. Inherited values are not written, so the loop below expects it to be
    // missing from the target.
    source.FindByPath("Types/T9")->GetRawVariable()->SetFlag(mpEFlag_INHERITED);
    oxStreamBin stream;
    stream.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(mpSerializePropertySet(source, stream, 3));

    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    mpPropertyTree target;
    target.CreateRoot();
    ASSERT_TRUE(mpSerializePropertySet(target, stream, 1));
    EXPECT_EQ(stream.GetSize(), stream.Tell());

    u32 compared = 0;
    for (const char* branch : {"Types", "Vectors"})
    {
        mpProperty* from = source.FindByPath(branch);
        ASSERT_NE(nullptr, from);
        for (s32 i = 0; i < from->GetChildCount(); ++i)
        {
            mpProperty* son = from->GetChild(i);
            oxString path;
            path.Format("%s/%s", branch, son->GetName().c_str());
            mpProperty* back = target.FindByPath(path.c_str());
            if (son->GetRawVariable()->HasFlag(mpEFlag_INHERITED))
            {
                EXPECT_EQ(nullptr, back) << path.c_str();
                continue;
            }
            ASSERT_NE(nullptr, back) << path.c_str();
            mpBaseVariable* a = son->GetRawVariable();
            mpBaseVariable* b = back->GetRawVariable();
            ASSERT_NE(nullptr, b) << path.c_str();
            EXPECT_STREQ(a->GetTypeName(), b->GetTypeName());
            EXPECT_TRUE(a->IsEqual(b)) << path.c_str();
            EXPECT_EQ(a->GetFlags(), b->GetFlags());
            EXPECT_STREQ(son->GetHelp().c_str(), back->GetHelp().c_str());
            ++compared;
        }
    }
    // Guards against a test that passes because the creation loop produced few sons or none.
    EXPECT_GE(compared, 40u);
}

TEST_F(mpBinaryStreamTest, CorruptedStreamsAreRefusedWithoutCrash)
{
    mpPropertyTree source;
    source.AddVariable("A/X", (f32*)nullptr, 0);
    source.AddVariable("A/Y", (s32*)nullptr, 0);
    source.AddVariable("B", (oxString*)nullptr, 0);
    source.FindByPath("B")->GetRawVariable()->FromString(oxString("text"));
    oxStreamBin written;
    written.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(mpSerializePropertySet(source, written, 3));
    const std::vector<u8> good = Bytes(written);
    // Root: marker(4) version(1) count(4), then the first son entry's end position at 9.
    struct Case
    {
        const char* m_pName;
        size_t m_uOffset;
        u8 m_uValue;
        // The new size of the stream for the case that cuts it short; 0 means that a byte is
        // changed instead.
        size_t m_uTruncate;
        const char* m_pMessage;
    } cases[] = {
        {"end past record", 12, 0x7F, 0, "outside its record"},
        {"bad begin marker", 0, 0x00, 0, "Invalid tag"},
        {"bad son marker", 0, 0, 0, "Invalid tag"},
        {"truncated", 0, 0, good.size() - 7, ""},
        {"name past its entry", 0, 0, 0, "son entry cut short"},
    };
    for (Case& c : cases)
    {
        std::vector<u8> bytes = good;
        if (std::string(c.m_pName) == "bad son marker")
        {
            // First son's node record starts after its entry header; find its marker.
            for (size_t i = 13; i + 4 < bytes.size(); ++i)
                if (bytes[i] == 0xBE && bytes[i + 1] == 0xBE && bytes[i + 2] == 0xBE && bytes[i + 3] == 0xBE)
                {
                    // The search starts at 13, past the root's marker and the first end position,
                    // so the first match is a son's marker. One wrong byte in it is enough to have
                    // the record refused.
                    bytes[i] = 0x11;
                    break;
                }
        }
        else if (std::string(c.m_pName) == "name past its entry")
        {
            // The first son's name count (after its end position) reaches one byte past that
            // end, while the stream holds the bytes: refused all the same.
            u32 end = 0;
            std::memcpy(&end, &bytes[9], 4);
            ASSERT_LT(end + 1, bytes.size());
            // The name starts at 17, after the end position at 9 and the count at 13. With an end
            // of 60 the count becomes 44 and the name would reach 61. The check before it keeps
            // that byte inside the stream, so the entry's end is the limit being tested, not the
            // stream's.
            const u32 count = end + 1 - 17;
            std::memcpy(&bytes[13], &count, 4);
        }
        else if (c.m_uTruncate)
            bytes.resize(c.m_uTruncate);
        else
            bytes[c.m_uOffset] = c.m_uValue;
        oxStreamBin stream;
        stream.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        stream.Seek(0, oxStream::E_SEEK_BEGIN);
        stream.SetSerializeMode(oxStreamIO::E_IO_READ);
        mpPropertyTree target;
        target.CreateRoot();
        m_Log.Clear();
        EXPECT_FALSE(mpSerializePropertySet(target, stream, 1)) << c.m_pName;
        EXPECT_TRUE(Logged(m_Log, c.m_pMessage)) << c.m_pName;
        // A false end position or count must not carry the reader beyond the data it was given.
        EXPECT_LE(stream.Tell(), (u32)bytes.size()) << c.m_pName;
    }
    // The sound stream still reads whole.
    oxStreamBin stream;
    stream.CopyFromBuffer(good.data(), (u32)good.size());
    stream.Seek(0, oxStream::E_SEEK_BEGIN);
    stream.SetSerializeMode(oxStreamIO::E_IO_READ);
    mpPropertyTree target;
    target.CreateRoot();
    EXPECT_TRUE(mpSerializePropertySet(target, stream, 1));
    oxString text;
    ASSERT_NE(nullptr, target.FindByPath("B"));
    target.FindByPath("B")->GetRawVariable()->ToString(text);
    EXPECT_STREQ("text", text.c_str());
}
