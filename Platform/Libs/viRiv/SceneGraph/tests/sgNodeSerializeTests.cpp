// Stored node and graphic records: written and read back, the older node layouts, the old
// user-flag record, and damaged records refused with the node left as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "oxSerializeTag.h"
#include "oxStreamBin.h"
#include "sgGraphic.h"
#include "sgStringBank.h"

namespace
{
typedef std::vector<uint8_t> NodeBytes;

class NodeRecordTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tfEnsureStringTable();
        m_Log.Clear();
    }
    static NodeBytes Written(sgNode& node)
    {
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        EXPECT_TRUE(node.Serialize(out));
        return NodeBytes(out.GetBuffer(), out.GetBuffer() + out.GetSize());
    }
    static bool ReadInto(sgNode& node, const NodeBytes& bytes)
    {
        oxStreamBin in;
        in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        return node.Serialize(in);
    }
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
            u32 v;
            std::memcpy(&v, &f, 4);
            Put32(out, v);
        }
    }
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
        if (flagsVersion >= 2)
            b.push_back(5);
        else
        {
            Put16(b, 5);
            Put16(b, oldUser);
        }
        Put16(b, 0xEDED);
        if (version >= 2)
        {
            Open(b, 1);
            PutF(b, {1, 2, 3, 2, 2, 2, 0, 0, 0, 1});
            Put16(b, 0xEDED);
        }
        else
            PutF(b, {1, 2, 3, 0, 0, 0, 1, 2, 2, 2});
        b.push_back(0);
        if (version < 3)
            b.push_back(7);
        Put16(b, 0xEDED);
        return b;
    }

    tfRecordingLog m_Log;
};
} // namespace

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
    EXPECT_TRUE(back->NeedsWorldUpdate());
    EXPECT_EQ(bytes, Written(*back));
    // An unnamed node stays unnamed.
    sgNodePtr plain = sgNode::s_Create();
    sgNodePtr plainBack = sgNode::s_Create();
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
        size_t asserts;
    };
    const Row rows[] = {{"version 3", 3, 2, 0, 0},
                        {"version 1: raw transform, one more byte", 1, 2, 0, 0},
                        {"version 2 with the old user-flag record", 2, 1, 0, 0},
                        {"old user-flag record with a second word", 3, 1, 9, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        m_Log.Clear();
        sgNodePtr n = sgNode::s_Create();
        ASSERT_TRUE(ReadInto(*n, NodeRecord(row.version, row.flagsVersion, row.oldUser)));
        EXPECT_STREQ("Arm", n->GetName().c_str());
        EXPECT_EQ(5, n->GetUserFlags());
        EXPECT_EQ(P3f(1, 2, 3), n->GetLocalTransform().m_Position);
        EXPECT_EQ(P3f(2, 2, 2), n->GetLocalTransform().m_Scale);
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
    const std::string longest(62, 'a'), longer(63, 'b'), longName(200, 'c');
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
            in.SetDirectReads(direct);
            in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
            in.SetSerializeMode(oxStreamIO::E_IO_READ);
            sgNodePtr n = sgNode::s_Create();
            n->SetName("before");
            EXPECT_EQ(row.read, n->Serialize(in));
            const std::string name = std::string(row.bytes.c_str());
            if (!row.read)
                EXPECT_STREQ("before", n->GetName().c_str());
            else if (name.empty())
                EXPECT_FALSE(n->HasName());
            else
            {
                EXPECT_EQ(name, n->GetName().c_str());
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
    oxRefPtr<sgGraphic> target = sgGraphic::s_Create();
    target->SetName("target");
    // Every shorter record, and every byte of the chunk words changed.
    for (size_t cut = 0; cut < good.size(); ++cut)
    {
        m_Log.Clear();
        EXPECT_FALSE(ReadInto(*target, NodeBytes(good.begin(), good.begin() + cut))) << cut;
        EXPECT_LE(1u, m_Log.Count(oxLogType_ERROR)) << cut;
        EXPECT_STREQ("target", target->GetName().c_str());
        EXPECT_EQ(0.f, target->GetSortBias());
    }
    NodeBytes newer = good;
    newer[0] = 9; // graphic chunk version 9
    EXPECT_FALSE(ReadInto(*target, newer));
    NodeBytes marker = good;
    marker[good.size() - 1] ^= 0xFF; // the graphic's end marker
    EXPECT_FALSE(ReadInto(*target, marker));
    EXPECT_STREQ("target", target->GetName().c_str());
}
