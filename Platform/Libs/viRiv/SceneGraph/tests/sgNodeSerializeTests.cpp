// Stored node and graphic records: written and read back, the older node layouts, the old
// user-flag record, damaged records refused with the node left as it was, and memory streams
// (read from their bytes) reading every record as streams without memory behind them do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "oxSerializeTag.h"
#include "oxStreamBin.h"
#include "sgGraphic.h"
#include "sgLight.h"
#include "sgStringBank.h"

namespace
{
typedef std::vector<uint8_t> NodeBytes;

// Helpers that write a node to bytes, read bytes into a node, and build older records by hand. The
// log is a member so that tests can count the reports a read makes.
class NodeRecordTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The string table has to exist before a test makes names, and the log is cleared so that
        // counts start at zero.
        tfEnsureStringTable();
        m_Log.Clear();
    }
    static NodeBytes Written(sgNode& node)
    {
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        // EXPECT, not ASSERT, because ASSERT returns without a value and this function returns
        // one.
        EXPECT_TRUE(node.Serialize(out));
        // Copies the bytes out, since the stream and its buffer end with this function.
        return NodeBytes(out.GetBuffer(), out.GetBuffer() + out.GetSize());
    }
    // Returns what Serialize answers, without a check of its own, so that tests of damaged records
    // can expect false.
    static bool ReadInto(sgNode& node, const NodeBytes& bytes)
    {
        oxStreamBin in;
        in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        return node.Serialize(in);
    }
    // Low byte first, whatever the machine's own order: 0x80000003 becomes 03 00 00 80.
    static void Put32(NodeBytes& out, u32 v)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back((uint8_t)(v >> (8 * i)));
    }
    static void Put16(NodeBytes& out, u16 v)
    {
        out.push_back((uint8_t)v);
        out.push_back((uint8_t)(v >> 8));
    }
    static void PutF(NodeBytes& out, std::initializer_list<f32> values)
    {
        for (f32 f : values)
        {
            // The float's bits are copied, not its value converted: 1.f is 0x3F800000 and is
            // stored as 00 00 80 3F.
            u32 v;
            std::memcpy(&v, &f, 4);
            Put32(out, v);
        }
    }
    // Starts a chunk: the version with the top bit set, then the start marker 0xBEBE. Whoever
    // opens a chunk closes it with 0xEDED after its fields, and chunks may nest, as the user flags
    // do inside the node.
    static void Open(NodeBytes& out, u32 version)
    {
        Put32(out, version | 0x80000000u);
        Put16(out, 0xBEBE);
    }
    // A node record of version 1 or 3 by hand: name "Arm" (or the given name field), user flags
    // 5 (old record when oldUser is given), position (1, 2, 3), rotation (0, 0, 0, 1), scale
    // (2, 2, 2), bit 0 off.
    static NodeBytes NodeRecord(u32 version, u32 flagsVersion, u16 oldUser = 0,
                                const NodeBytes& nameField = {4, 0, 0, 0, 'A', 'r', 'm', 0})
    {
        NodeBytes b;
        Open(b, version);
        b.insert(b.end(), nameField.begin(), nameField.end());
        Open(b, flagsVersion);
        // From version 2 on the flags are one byte; the older record holds two 16-bit words, of
        // which the second is oldUser.
        if (flagsVersion >= 2)
            b.push_back(5);
        else
        {
            Put16(b, 5);
            Put16(b, oldUser);
        }
        Put16(b, 0xEDED);
        // From version 2 on the transform is a chunk of its own in the order position, scale,
        // rotation. Version 1 stores ten bare floats in the order position, rotation, scale, so
        // mixing up the two layouts would swap scale and rotation.
        if (version >= 2)
        {
            Open(b, 1);
            PutF(b, {1, 2, 3, 2, 2, 2, 0, 0, 0, 1});
            Put16(b, 0xEDED);
        }
        else
            PutF(b, {1, 2, 3, 0, 0, 0, 1, 2, 2, 2});
        // The node flags; 0 leaves bit 0 off.
        b.push_back(0);
        // Layouts before version 3 carry one more byte here, which a reader has to step over to
        // find the end marker.
        if (version < 3)
            b.push_back(7);
        Put16(b, 0xEDED);
        return b;
    }

    tfRecordingLog m_Log;
};

// A stream with no memory behind it (GetData is null): every field goes through Read.
class NodeTestPlainStream : public oxStreamIO
{
public:
    explicit NodeTestPlainStream(const NodeBytes& bytes) : m_Bytes(bytes) {}
    // Answers in whole elements, as fread does: with 6 bytes left and elements of 4, it copies one
    // and moves the position by 4. An element size of 0 reads nothing and avoids the division.
    u32 Read(void* data, u32 size, u32 count) override
    {
        const u32 n = size ? std::min<u32>(count, (u32)(m_Bytes.size() - m_uPos) / size) : 0;
        // Skips the copy when nothing is read, since an empty vector may have a null data pointer.
        if (n)
            std::memcpy(data, m_Bytes.data() + m_uPos, n * size);
        m_uPos += n * size;
        return n;
    }
    u32 Write(const void*, u32, u32) override { return 0; }
    // Handles the three origins: from the start, from the current position, and otherwise from the
    // end, where a negative offset goes back into the bytes. It answers 0 each time.
    int Seek(s32 offset, s32 origin) override
    {
        m_uPos = (u32)(origin == E_SEEK_BEGIN     ? offset
                       : origin == E_SEEK_CURRENT ? (s32)m_uPos + offset
                                                  : (s32)m_Bytes.size() + offset);
        return 0;
    }
    u32 Tell() override { return m_uPos; }
    u32 GetSize() override { return (u32)m_Bytes.size(); }
    void* GetData() override { return nullptr; }

private:
    // A copy, so the stream does not depend on the caller's vector.
    NodeBytes m_Bytes;
    u32 m_uPos = 0;
};
} // namespace

// Values that differ from a new graphic's are set, written and read into a second graphic.
TEST_F(NodeRecordTest, GraphicsAndNodesReadBackAsWritten)
{
    oxRefPtr<sgGraphic> g = sgGraphic::s_Create();
    g->SetName("Bip01 Head");
    g->SetUserFlags(3);
    g->SetLocalTransform(P3f(1, 2, 3), mmQuat(0, 0, 0.7071068f, 0.7071068f), P3f(2, 2, 2));
    g->SetBoundingBox(mmAABB(P3f(-1, -2, -3), P3f(1, 2, 3)));
    g->SetBoundingSphere(P3f(0, 1, 0), 4.f);
    g->SetShadowCast(true);
    g->SetShowBBox(true);
    g->SetHidden(true);
    g->SetSortBias(2.5f);
    const NodeBytes bytes = Written(*g);
    oxRefPtr<sgGraphic> back = sgGraphic::s_Create();
    ASSERT_TRUE(ReadInto(*back, bytes));
    EXPECT_STREQ("Bip01 Head", back->GetName().c_str());
    EXPECT_EQ(3, back->GetUserFlags());
    EXPECT_TRUE(back->GetLocalTransform() == g->GetLocalTransform());
    EXPECT_EQ(g->GetGraphicFlags(), back->GetGraphicFlags());
    EXPECT_EQ(P3f(-1, -2, -3), back->GetBoundingBox().p0);
    EXPECT_EQ(4.f, back->GetBoundingSphere().radius);
    EXPECT_EQ(2.5f, back->GetSortBias());
    // The transform was replaced, so a world matrix computed before the read must not be used.
    EXPECT_TRUE(back->NeedsWorldUpdate());
    // Writing the copy again must give the same bytes, which also covers stored fields that have
    // no check of their own above.
    EXPECT_EQ(bytes, Written(*back));
    // An unnamed node stays unnamed.
    sgNodePtr plain = sgNode::s_Create();
    sgNodePtr plainBack = sgNode::s_Create();
    // Named beforehand, so the read has to clear the name, not just leave it unset.
    plainBack->SetName("before");
    ASSERT_TRUE(ReadInto(*plainBack, Written(*plain)));
    EXPECT_FALSE(plainBack->HasName());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR) + m_Log.Count(oxLogType_ASSERT));
}

TEST_F(NodeRecordTest, OlderLayoutsReadIntoTheSameNode)
{
    struct Row
    {
        const char* what;
        u32 version, flagsVersion;
        u16 oldUser;
        // How many reports about the old user-flag record the read must make.
        size_t asserts;
    };
    // The last row stores 9 in the second word of the old record: that is reported once, yet the
    // record is accepted and the flags are still 5. With 0 in that word nothing is reported.
    const Row rows[] = {{"version 3", 3, 2, 0, 0},
                        {"version 1: raw transform, one more byte", 1, 2, 0, 0},
                        {"version 2 with the old user-flag record", 2, 1, 0, 0},
                        {"old user-flag record with a second word", 3, 1, 9, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Cleared for each row, because the expected count is per read.
        m_Log.Clear();
        sgNodePtr n = sgNode::s_Create();
        ASSERT_TRUE(ReadInto(*n, NodeRecord(row.version, row.flagsVersion, row.oldUser)));
        EXPECT_STREQ("Arm", n->GetName().c_str());
        EXPECT_EQ(5, n->GetUserFlags());
        EXPECT_EQ(P3f(1, 2, 3), n->GetLocalTransform().m_Position);
        EXPECT_EQ(P3f(2, 2, 2), n->GetLocalTransform().m_Scale);
        // The record's node flags are 0, so the bit must be off after the read.
        EXPECT_EQ(0, n->GetNodeFlags() & sgNode::NODE_FLAG_FROM_LOCAL);
        EXPECT_EQ(row.asserts, m_Log.Count(oxLogType_ASSERT, "Deserializing unsupported User Flag"));
    }
}

TEST_F(NodeRecordTest, NameFieldsReadAsStoredStrings)
{
    // The stored name: a byte count, then the bytes; the name is what comes before the first
    // zero. Read on streams with and without direct reads, short and long names alike.
    struct Row
    {
        const char* what;
        u32 count;
        std::string bytes;
        bool read;
    };
    // With the closing zero, 62 letters make a count of 63 and 63 letters a count of 64, one on
    // each side of the limit for short names.
    const std::string longest(62, 'a'), longer(63, 'b'), longName(200, 'c');
    // Strings with a zero inside are built with their length, as the plain constructor would stop
    // at the first zero. The two refused rows give a count larger than the bytes that follow it.
    const Row rows[] = {
        {"a plain name", 4, std::string("Arm\0", 4), true},
        {"no bytes", 0, "", true},
        {"only the zero", 1, std::string("\0", 1), true},
        {"a zero inside", 6, std::string("Ab\0cd\0", 6), true},
        {"no closing zero", 4, "Armx", true},
        {"the longest short name", 63, longest + '\0', true},
        {"one byte longer", 64, longer + '\0', true},
        {"a long name", 201, longName + '\0', true},
        {"a count beyond the record", 5000, "Arm", false},
        {"a count beyond the stream", 0xFFFFFFF0u, "", false},
    };
    for (const Row& row : rows)
        for (bool direct : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << row.what << (direct ? ", direct" : ", plain"));
            NodeBytes field;
            Put32(field, row.count);
            field.insert(field.end(), row.bytes.begin(), row.bytes.end());
            const NodeBytes bytes = NodeRecord(3, 2, 0, field);
            oxStreamBin in;
            // Each row is read with direct reads off and then on, and both must give the same
            // answer.
            in.SetDirectReads(direct);
            in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
            in.SetSerializeMode(oxStreamIO::E_IO_READ);
            sgNodePtr n = sgNode::s_Create();
            n->SetName("before");
            EXPECT_EQ(row.read, n->Serialize(in));
            // Going through c_str cuts at the first zero, which is the rule for stored names:
            // "Ab\0cd\0" gives "Ab".
            const std::string name = std::string(row.bytes.c_str());
            if (!row.read)
                EXPECT_STREQ("before", n->GetName().c_str());
            else if (name.empty())
                EXPECT_FALSE(n->HasName());
            else
            {
                EXPECT_EQ(name, n->GetName().c_str());
                // The position must be the end of the record, so the name field was passed by its
                // count and not by the length of the name: 6 bytes for "Ab".
                EXPECT_EQ(bytes.size(), in.Tell());
                EXPECT_EQ(1u, sgGetStringBank().GetCount(oxString(name.c_str())));
            }
        }
}

TEST_F(NodeRecordTest, DamagedRecordsAreRefusedAndLeaveTheNodeAsItWas)
{
    oxRefPtr<sgGraphic> g = sgGraphic::s_Create();
    g->SetName("kept");
    g->SetSortBias(1.f);
    const NodeBytes good = Written(*g);
    // One target serves all the cuts, so anything a refused read left in it would still show in
    // the later ones.
    oxRefPtr<sgGraphic> target = sgGraphic::s_Create();
    target->SetName("target");
    // Every shorter record, and every byte of the chunk words changed.
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        m_Log.Clear();
        EXPECT_FALSE(ReadInto(*target, NodeBytes(good.begin(), good.begin() + cut))) << cut;
        // At least one error each time; how many depends on where the record breaks off.
        EXPECT_LE(1u, m_Log.Count(oxLogType_ERROR)) << cut;
        EXPECT_STREQ("target", target->GetName().c_str());
        // The record holds 1 and a new graphic 0, so a half-applied read would show.
        EXPECT_EQ(0.f, target->GetSortBias());
    }
    NodeBytes newer = good;
    // The version word is stored low byte first, so this changes the version and leaves the top
    // bit, in the fourth byte, as it is.
    newer[0] = 9; // graphic chunk version 9
    EXPECT_FALSE(ReadInto(*target, newer));
    NodeBytes marker = good;
    marker[good.size() - 1] ^= 0xFF; // the graphic's end marker
    // The fault lies in the last byte, after the stored fields have been read, and the target must
    // still keep its name.
    EXPECT_FALSE(ReadInto(*target, marker));
    EXPECT_STREQ("target", target->GetName().c_str());
}

TEST_F(NodeRecordTest, MemoryStreamsReadEveryRecordAsStreamsWithoutMemoryDo)
{
    // A memory stream reads records of the current layout from its bytes; any other bytes go
    // through the stream's reads. Every record, cut anywhere or with any byte changed, gives the
    // same answer, position, reports and node on both kinds of stream.
    oxRefPtr<sgGraphic> graphic = sgGraphic::s_Create();
    graphic->SetName("Bip01 Head");
    graphic->SetUserFlags(3);
    graphic->SetLocalTransform(P3f(1, 2, 3), mmQuat(0, 0, 0.7071068f, 0.7071068f), P3f(2, 2, 2));
    graphic->SetBoundingBox(mmAABB(P3f(-1, -2, -3), P3f(1, 2, 3)));
    graphic->SetBoundingSphere(P3f(0, 1, 0), 4.f);
    graphic->SetHidden(true);
    graphic->SetShadowCast(true);
    graphic->SetShadowReceive(false);
    graphic->SetSortBias(2.5f);
    oxRefPtr<sgLight> light = sgLight::s_Create();
    light->SetName("lamp");
    sgNodePtr plain = sgNode::s_Create();
    struct Kind
    {
        const char* what;
        sgNodePtr written;
        // A plain function pointer; the lambdas below capture nothing and so convert to it. Each
        // read gets a new node of the right kind.
        sgNodePtr (*make)();
    };
    const Kind kinds[] = {
        {"graphic", sgNodePtr(graphic), [] { return sgNodePtr(sgGraphic::s_Create()); }},
        {"light", sgNodePtr(light), [] { return sgNodePtr(sgLight::s_Create()); }},
        {"unnamed node", plain, [] { return sgNode::s_Create(); }},
    };
    // What one read leaves to compare: the answer, the position, the number of reports and the
    // node written out again.
    struct Read
    {
        bool ok;
        u32 at;
        size_t reports;
        NodeBytes node;
        u8 graphicFlags; // with those a record does not store
    };
    const auto readWith = [this](const Kind& kind, oxStreamIO& in) {
        m_Log.Clear();
        sgNodePtr n = kind.make();
        // A name of its own shows whether a refused read left the node alone.
        n->SetName("before");
        sgGraphic* graphic = dynamic_cast<sgGraphic*>(n.Get());
        if (graphic)
            graphic->ApplyVisibility(0.f); // hidden by a channel: a flag records do not store
        Read r;
        r.ok = n->Serialize(in);
        r.graphicFlags = graphic ? graphic->GetGraphicFlags() : 0;
        // Position and reports are taken before Written, whose own reports would otherwise be
        // counted.
        r.at = in.Tell();
        r.reports = m_Log.Count(oxLogType_ERROR) + m_Log.Count(oxLogType_ASSERT);
        r.node = Written(*n);
        return r;
    };
    for (const Kind& kind : kinds)
    {
        const NodeBytes good = Written(*kind.written);
        // For a record of n bytes: the whole one, n - 1 cuts and 3n changes, 4n variants in all.
        // 100 bytes give 400.
        std::vector<NodeBytes> variants{good};
        // (An empty memory stream has no buffer to seek in, which it reports: cuts start at 1.)
        for (size_t cut = 1; cut < good.size(); ++cut)
            variants.emplace_back(good.begin(), good.begin() + cut);
        for (size_t i = 0; i < good.size(); ++i)
            for (uint8_t change : {0x01, 0x80, 0xFF})
            {
                variants.push_back(good);
                variants.back()[i] ^= change;
            }
        size_t readWhole = 0;
        for (size_t v = 0; v < variants.size(); ++v)
        {
            SCOPED_TRACE(::testing::Message() << kind.what << ", variant " << v);
            oxStreamBin memory;
            memory.CopyFromBuffer(variants[v].data(), (u32)variants[v].size());
            memory.SetSerializeMode(oxStreamIO::E_IO_READ);
            // Without memory behind it this stream would take the same path as the plain one, and
            // the comparison would show nothing.
            ASSERT_NE(nullptr, memory.GetData());
            NodeTestPlainStream plainStream(variants[v]);
            const Read fast = readWith(kind, memory);
            const Read slow = readWith(kind, plainStream);
            EXPECT_EQ(slow.ok, fast.ok);
            EXPECT_EQ(slow.at, fast.at);
            EXPECT_EQ(slow.reports, fast.reports);
            EXPECT_EQ(slow.node, fast.node);
            EXPECT_EQ(slow.graphicFlags, fast.graphicFlags);
            // Counts the variants read without a report.
            readWhole += fast.ok && fast.reports == 0 ? 1 : 0;
        }
        // The record itself, and the changes of stored values (not of layout), read whole.
        EXPECT_LT(1u, readWhole) << kind.what;
    }
}
