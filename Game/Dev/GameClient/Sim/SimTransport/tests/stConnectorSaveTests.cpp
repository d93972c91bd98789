/*
 * Writes connector save chunks in their current and older versions, reads them back into fresh
 * connectors and checks the result, for the base part as well as for lines, junctions and
 * buildings. stSaveBench holds the writing and the reading save of a case and registers owner and
 * pattern in the same order in both, which makes saved ids resolve. Current chunks are written by
 * the connectors themselves and older ones are put together by hand. After a read the tests look
 * at the return value, the stream position, the plugs and pattern, and the save's unique list,
 * where the owners of pieces that must be rebuilt are queued.
 */
#include <cstring>

#include "oxString.h"
#include "stConnectorBuilding.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stConnectorTestKit.h"
#include "strTrackPattern.h"

namespace
{
using ConnectorSave = stConnectorTest;

std::string stSaveGolden(const char* file) { return tfGoldenPath("SimTransport", file); }

// A base chunk of an older version, as the game wrote it.
void stWriteOldBase(oxStreamIO& out, cbSave& save, u16 version, void* owner, void* pattern, u8 hasPattern,
                    const char* name)
{
    // Stays open until the function returns, so all fields below belong to this one chunk.
    cbSerializeTag tag(out, version);
    static u32 s_uConnectorStandIn = 0;
    save.RegisterObject(&s_uConnectorStandIn, strESaveTag_CONNECTOR);
    save.SerializePointer(owner);
    // Versions 3 and 4 alone carry the simple flag. It is written as 1, so a connector read from
    // them must report itself simple, and one read from another version must not.
    if (version == 3 || version == 4)
    {
        u8 simple = 1;
        out.SerializeU8(simple);
    }
    // From version 2 on the pattern is a pointer, stored as an id of the save. Before that it is a
    // name to be looked up.
    if (version >= 2)
        save.SerializePointer(pattern);
    else
    {
        // Version 1 stores whether a name follows. Version 0 has no such flag and its reader
        // expects a name, so callers pass hasPattern as 1 for it.
        if (version == 1)
            out.SerializeU8(hasPattern);
        if (hasPattern)
        {
            oxString text(name);
            text.SerializeStr(out);
        }
    }
}

// The connector saves of one test: the owner's entity, registered as the
// game registers components ahead of their connectors.
struct stSaveBench
{
    std::shared_ptr<oxStreamBin> m_pOut;
    std::unique_ptr<cbSave> m_pSave;
    std::shared_ptr<oxStreamBin> m_pIn;
    std::unique_ptr<cbSave> m_pLoad;

    // The returned save belongs to the bench. A second call replaces it and its stream, so a
    // reference from the first call must not be used any more.
    cbSave& Writer(s32 version, ceComponent* owner, strTrackPattern* pattern)
    {
        m_pOut = std::make_shared<oxStreamBin>();
        m_pOut->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        m_pSave = std::make_unique<cbSave>(version, 0);
        m_pSave->SetStream(m_pOut);
        Register(*m_pSave, owner, pattern);
        return *m_pSave;
    }
    // Builds its own stream from a copy of the bytes, rewound to the first byte before reading
    // starts. The returned save is replaced by the next call, as with Writer.
    cbSave& Reader(const std::vector<u8>& bytes, s32 version, ceComponent* owner, strTrackPattern* pattern)
    {
        m_pIn = std::make_shared<oxStreamBin>();
        m_pIn->CopyFromBuffer(bytes.data(), (u32)bytes.size());
        m_pIn->Seek(0, oxStream::E_SEEK_BEGIN);
        m_pIn->SetSerializeMode(oxStreamIO::E_IO_READ);
        m_pLoad = std::make_unique<cbSave>(version, 0);
        m_pLoad->SetStream(m_pIn);
        Register(*m_pLoad, owner, pattern);
        return *m_pLoad;
    }
    // Shared by both directions because the order of registration decides the ids: owner first,
    // then pattern. Objects a test registers on its own must follow in the same order on both
    // sides too.
    static void Register(cbSave& save, ceComponent* owner, strTrackPattern* pattern)
    {
        save.RegisterObject(owner);
        save.RegisterObject(pattern, strESaveTag_PATTERN);
    }
    // Copies the bytes out, so the result does not depend on the stream afterwards. Writer must
    // have been called first, as there is no stream before it.
    std::vector<u8> Written() const
    {
        const u8* p = static_cast<const u8*>(m_pOut->GetBuffer());
        return std::vector<u8>(p, p + m_pOut->GetSize());
    }
};

// Derives the whole shape from x, so that a test can tell plugs apart and work out what it
// expects: x = 5 gives position (5, 10, 1), direction (1, 0) and side (0, 1).
void stShapePlug(stConnectorPlug* plug, f32 x)
{
    plug->SetPosition(P3f(x, 2.0f * x, 1.0f));
    plug->SetDirection(P2f(1.0f, 0.0f));
    plug->SetSideFromDirection(plug->GetDirection());
}
} // namespace

TEST_F(ConnectorSave, BaseChunkOfEveryVersion)
{
    strTrackPattern* complete = Pattern("Complete");
    ASSERT_NE(nullptr, complete);
    struct Case
    {
        u16 m_uVersion;
        bool m_bObsolete;
        u8 m_bHasPattern;
        const char* m_pName;
        bool m_bResult;
        bool m_bQueued;
        bool m_bPattern;
        const char* m_pText;
    };
    // With a pattern pointer an obsolete pattern queues the piece but the read still succeeds,
    // except in version 4, which does not queue. With a name, a missing or obsolete pattern queues
    // the piece and also makes the read return false; the obsolete one is still set. Names match
    // without regard to case, and version 1 without a pattern is a normal, successful read.
    const Case cases[] = {
        {4, true, 1, "", true, false, true, "a v4 chunk never queues"},
        {3, true, 1, "", true, true, true, "v3 obsolete"},
        {2, true, 1, "", true, true, true, "v2 obsolete"},
        {2, false, 1, "", true, false, true, "v2 current"},
        {1, false, 1, "Complete", true, false, true, "v1 by name"},
        {1, false, 1, "DATA\\NOWHERE.XML", false, true, false, "v1 missing"},
        {1, false, 0, "", true, false, false, "v1 without pattern"},
        {1, true, 1, "complete", false, true, true, "v1 obsolete"},
        {0, false, 1, "COMPLETE", true, false, true, "v0 by name"},
        {0, false, 1, "Nowhere", false, true, false, "v0 missing"},
        {0, false, 1, "data/../../etc/passwd", false, true, false, "v0 name outside the data folder"},
    };
    for (const Case& c : cases)
    {
        // The flag sits on the pattern and not on the connector, so it is set anew for each case
        // and cleared after the loop; otherwise it would carry over to later users of the pattern.
        complete->SetObsolete(c.m_bObsolete);
        ceEntity* entity = NewPieceEntity();
        stPieceOwnerDouble* owner = OwnerOf(entity);
        stSaveBench bench;
        cbSave& save = bench.Writer(E_SAVE_VERSION, owner, complete);
        stWriteOldBase(*bench.m_pOut, save, c.m_uVersion, owner, complete, c.m_bHasPattern, c.m_pName);
        // A marker behind the chunk. Reading it back intact shows that the stream stands right
        // after the chunk, including in the cases where the read returns false.
        u32 marker = 0x5A5A5A5Au;
        bench.m_pOut->SerializeU32(marker);

        cbSave& load = bench.Reader(bench.Written(), E_SAVE_VERSION, owner, complete);
        stConnectorLine line;
        ASSERT_TRUE(line.Init(owner));
        // The qualified call bypasses the line's own Serialize, since the stream holds just the
        // base chunk and no line data.
        EXPECT_EQ(c.m_bResult, line.stConnectorBase::Serialize(*bench.m_pIn, load)) << c.m_pText;
        u32 after = 0;
        bench.m_pIn->SerializeU32(after);
        EXPECT_EQ(marker, after) << c.m_pText;
        EXPECT_EQ(c.m_bQueued ? 1u : 0u, load.GetUniqueList().size()) << c.m_pText;
        if (c.m_bQueued && !load.GetUniqueList().empty())
        {
            // The cast through ceComponent picks the address under which the owner was registered,
            // which may differ from that of the derived object.
            EXPECT_EQ(static_cast<void*>(static_cast<ceComponent*>(owner)), load.GetUniqueList()[0]);
        }
        EXPECT_EQ(c.m_bPattern ? complete : nullptr, line.GetTrackPattern()) << c.m_pText;
        EXPECT_EQ(owner, line.GetOwner());
        EXPECT_EQ(c.m_uVersion == 3 || c.m_uVersion == 4, line.IsSimple()) << c.m_pText;
        line.Exit();
    }
    complete->SetObsolete(false);
}

// The saved owner id may name any object of the save: only the component that made
// the connector is taken, another is reported and the maker kept.
TEST_F(ConnectorSave, SavedOwnerOtherThanTheMakerIsRefused)
{
    strTrackPattern* complete = Pattern("Complete");
    stPieceOwnerDouble* maker = OwnerOf(NewPieceEntity());
    stPieceOwnerDouble* other = OwnerOf(NewPieceEntity());
    // The first case is the control: the id leads back to the maker and nothing is logged. In the
    // second it leads to another component and one error is expected.
    const struct
    {
        stPieceOwnerDouble* m_pNamed;
        size_t m_uErrors;
    } cases[] = {{maker, 0}, {other, 1}};
    for (const auto& c : cases)
    {
        // The fixture's log keeps growing across the cases, so each case counts what it added
        // itself.
        const size_t before = m_Log.Count(oxLogType_ERROR);
        stSaveBench bench;
        cbSave& save = bench.Writer(E_SAVE_VERSION, maker, complete);
        stWriteOldBase(*bench.m_pOut, save, 4, maker, complete, 1, "");
        // The id written for the maker now stands for the named component.
        cbSave& load = bench.Reader(bench.Written(), E_SAVE_VERSION, c.m_pNamed, complete);
        stConnectorLine line;
        ASSERT_TRUE(line.Init(maker));
        // A foreign owner is reported but does not fail the read: the rest of the chunk is still
        // good and the connector keeps its maker.
        EXPECT_TRUE(line.stConnectorBase::Serialize(*bench.m_pIn, load));
        EXPECT_EQ(maker, line.GetOwner());
        EXPECT_EQ(c.m_uErrors, m_Log.Count(oxLogType_ERROR) - before);
        line.Exit();
    }
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Connector: its saved owner is not the component that made it"));
}

// An old line chunk's attached plugs may name the line's own end plug: leaving then
// still asks every plug while the meta objects go (a use after free under the
// address checker before).
TEST_F(ConnectorSave, OwnPlugAmongTheAttachedOnesOutlivesTheExit)
{
    stPieceOwnerDouble* owner = OwnerOf(NewPieceEntity());
    stConnectorLine line;
    ASSERT_TRUE(line.Init(owner));
    // The line now lists the same plug twice, once as its end and once as attached, hence 3 plugs:
    // two ends and one attachment. Exit frees the end plugs, so it must not go through the
    // attached list after that.
    line.AttachPlug(line.GetEndPlug(0));
    ASSERT_EQ(3u, line.GetPlugCount());
    EXPECT_TRUE(line.Exit());
    EXPECT_EQ(nullptr, line.GetEndPlug(0));
}

// Reading the same obsolete piece twice queues its entity once.
TEST_F(ConnectorSave, ObsoletePatternQueuesOnce)
{
    strTrackPattern* complete = Pattern("Complete");
    complete->SetObsolete(true);
    ceEntity* entity = NewPieceEntity();
    stPieceOwnerDouble* owner = OwnerOf(entity);
    stSaveBench bench;
    cbSave& save = bench.Writer(E_SAVE_VERSION, owner, complete);
    // Two chunks in one stream, of versions 2 and 3. Both queue an obsolete pattern, whereas a
    // version 4 chunk would not and would prove nothing here.
    stWriteOldBase(*bench.m_pOut, save, 2, owner, complete, 1, "");
    stWriteOldBase(*bench.m_pOut, save, 3, owner, complete, 1, "");
    cbSave& load = bench.Reader(bench.Written(), E_SAVE_VERSION, owner, complete);
    stConnectorLine line;
    ASSERT_TRUE(line.Init(owner));
    // Each call consumes one chunk, so the second goes on where the first stopped. Both ask for
    // the same owner to be queued, and the list must hold it once.
    EXPECT_TRUE(line.stConnectorBase::Serialize(*bench.m_pIn, load));
    EXPECT_TRUE(line.stConnectorBase::Serialize(*bench.m_pIn, load));
    EXPECT_EQ(1u, load.GetUniqueList().size());
    line.Exit();
    complete->SetObsolete(false);
}

TEST_F(ConnectorSave, CurrentChunksRoundTrip)
{
    strTrackPattern* complete = Pattern("Complete");
    ceEntity* entity = NewPieceEntity();
    stPieceOwnerDouble* owner = OwnerOf(entity);
    struct Case
    {
        const char* m_pGolden;
        int m_iKind; // 0 base, 1 line, 2 junction
    };
    // The number in each file name is the current version of that chunk. A new version needs a new
    // golden file, and the old layout then belongs with the older versions.
    const Case cases[] = {
        {"connector_base_v5.bin", 0},
        {"connector_line_v2.bin", 1},
        {"connector_junction_v1.bin", 2},
    };
    for (const Case& c : cases)
    {
        stConnectorLine line;
        stConnectorJunction junction;
        ASSERT_TRUE(line.Init(owner));
        ASSERT_TRUE(junction.Init(owner));
        line.SetTrackPattern(complete);
        junction.SetTrackPattern(complete);
        stShapePlug(line.GetEndPlug(0), 1.0f);
        stShapePlug(line.GetEndPlug(1), 2.0f);
        stShapePlug(junction.GetCentralPlug(), 3.0f);
        // Attachments are not saved: the network rebuilds them.
        stConnectorPlug building;
        // Attached to show that it does not reach the chunk: the plug counts after reading are 2
        // for the line and 1 for the junction, their own plugs alone.
        line.AttachPlug(&building);
        junction.AttachPlug(&building);
        stSaveBench bench;
        cbSave& save = bench.Writer(E_SAVE_VERSION, owner, complete);
        stConnectorBase* written = c.m_iKind == 2 ? static_cast<stConnectorBase*>(&junction) : &line;
        // Kind 0 names the base version explicitly to write the base chunk alone. The others go
        // through the virtual call and write base and plugs.
        ASSERT_TRUE(c.m_iKind == 0 ? written->stConnectorBase::Serialize(*bench.m_pOut, save)
                                   : written->Serialize(*bench.m_pOut, save));
        tfExpectGolden(stSaveGolden(c.m_pGolden), bench.Written());
        // Both leave here, while the local plug attached to them still exists. It is declared
        // after them and so is destroyed before them.
        line.Exit();
        junction.Exit();

        std::vector<u8> bytes;
        ASSERT_TRUE(tfReadGolden(stSaveGolden(c.m_pGolden), bytes));
        cbSave& load = bench.Reader(bytes, E_SAVE_VERSION, owner, complete);
        stConnectorLine readLine;
        stConnectorJunction readJunction;
        ASSERT_TRUE(readLine.Init(owner));
        ASSERT_TRUE(readJunction.Init(owner));
        stConnectorBase* read = c.m_iKind == 2 ? static_cast<stConnectorBase*>(&readJunction) : &readLine;
        ASSERT_TRUE(c.m_iKind == 0 ? read->stConnectorBase::Serialize(*bench.m_pIn, load)
                                   : read->Serialize(*bench.m_pIn, load))
            << c.m_pGolden;
        EXPECT_TRUE(load.ResolvePointers(true));
        // All bytes must be used up, and the next check adds that a current chunk with a valid
        // pattern queues nothing for rebuilding.
        EXPECT_EQ(bench.m_pIn->GetSize(), bench.m_pIn->Tell()) << c.m_pGolden;
        EXPECT_TRUE(load.GetUniqueList().empty());
        EXPECT_EQ(complete, read->GetTrackPattern());
        EXPECT_EQ(owner, read->GetOwner());
        if (c.m_iKind == 1)
        {
            EXPECT_EQ(P3f(1.0f, 2.0f, 1.0f), readLine.GetEndPlug(0)->GetPosition());
            EXPECT_EQ(P3f(2.0f, 4.0f, 1.0f), readLine.GetEndPlug(1)->GetPosition());
            EXPECT_EQ(&readLine, readLine.GetEndPlug(1)->GetOwner());
            EXPECT_EQ(2u, readLine.GetPlugCount());
            EXPECT_TRUE(readLine.GetInnerPlugs().empty());
        }
        if (c.m_iKind == 2)
        {
            EXPECT_EQ(P3f(3.0f, 6.0f, 1.0f), readJunction.GetCentralPlug()->GetPosition());
            EXPECT_EQ(1u, readJunction.GetPlugCount());
            // Reading must leave the central plug with the metajunction it needs.
            EXPECT_NE(nullptr, readJunction.GetCentralPlug()->GetMetaJunction());
        }
        readLine.Exit();
        readJunction.Exit();
    }
}

// Older line and junction chunks carry their attached plugs and, for lines
// of version 1, the inner plugs.
TEST_F(ConnectorSave, OlderLineAndJunctionChunks)
{
    strTrackPattern* complete = Pattern("Complete");
    ceEntity* entity = NewPieceEntity();
    stPieceOwnerDouble* owner = OwnerOf(entity);
    struct Case
    {
        bool m_bJunction;
        u16 m_uVersion;
        u32 m_uInner;
    };
    // Junction version 0, line version 0, and line version 1 with two inner plugs. These are the
    // layouts that still list attached plugs.
    const Case cases[] = {{true, 0, 0}, {false, 0, 0}, {false, 1, 2}};
    for (const Case& c : cases)
    {
        stSaveBench bench;
        cbSave& save = bench.Writer(E_SAVE_VERSION, owner, complete);
        stConnectorPlug attachedStandIn[2];
        // Registered after owner and pattern, and the reading side registers its own pair at the
        // same point, so the first saved id leads to readAttached[0] and the second to
        // readAttached[1].
        save.RegisterObject(&attachedStandIn[0], strESaveTag_CONNECTORPLUG);
        save.RegisterObject(&attachedStandIn[1], strESaveTag_CONNECTORPLUG);
        // A line writes the junction case too. Its first end plug takes the place of the central
        // plug, as both are written as a plain plug chunk.
        stConnectorLine writer;
        ASSERT_TRUE(writer.Init(owner));
        writer.SetTrackPattern(complete);
        {
            cbSerializeTag tag(*bench.m_pOut, c.m_uVersion);
            ASSERT_TRUE(writer.stConnectorBase::Serialize(*bench.m_pOut, save));
            const u32 plugs = c.m_bJunction ? 1 : 2;
            for (u32 i = 0; i < plugs; ++i)
            {
                stShapePlug(writer.GetEndPlug(i), 5.0f + (f32)i);
                ASSERT_TRUE(writer.GetEndPlug(i)->Serialize(*bench.m_pOut, save));
            }
            u32 count = 2;
            bench.m_pOut->SerializeU32(count);
            void* a = &attachedStandIn[0];
            void* b = &attachedStandIn[1];
            save.SerializePointer(a);
            save.SerializePointer(b);
            // Inner plugs are stored whole, one plug chunk each, unlike the attached ones, which
            // are just pointers.
            if (!c.m_bJunction && c.m_uVersion >= 1)
            {
                u32 inner = c.m_uInner;
                bench.m_pOut->SerializeU32(inner);
                for (u32 i = 0; i < inner; ++i)
                {
                    stConnectorPlug plug;
                    stShapePlug(&plug, 10.0f + (f32)i);
                    ASSERT_TRUE(plug.Serialize(*bench.m_pOut, save));
                }
            }
        }
        writer.Exit();

        cbSave& load = bench.Reader(bench.Written(), E_SAVE_VERSION, owner, complete);
        stConnectorPlug readAttached[2];
        load.RegisterObject(&readAttached[0], strESaveTag_CONNECTORPLUG);
        load.RegisterObject(&readAttached[1], strESaveTag_CONNECTORPLUG);
        stConnectorLine line;
        stConnectorJunction junction;
        ASSERT_TRUE(line.Init(owner));
        ASSERT_TRUE(junction.Init(owner));
        stConnectorBase* read = c.m_bJunction ? static_cast<stConnectorBase*>(&junction) : &line;
        ASSERT_TRUE(read->Serialize(*bench.m_pIn, load)) << c.m_uVersion;
        // The attached plugs were saved as ids, so they are compared after the pointers have been
        // resolved.
        EXPECT_TRUE(load.ResolvePointers(true));
        EXPECT_EQ(bench.m_pIn->GetSize(), bench.m_pIn->Tell());
        // A junction has its central plug and two attached, a line its two ends and two attached.
        // Inner plugs are not part of this count: the line with two of them still reports 4.
        ASSERT_EQ(c.m_bJunction ? 3u : 4u, read->GetPlugCount());
        // GetPlug lists a connector's own plugs first, so the attached ones start at index 1 for a
        // junction and at 2 for a line.
        const u32 first = c.m_bJunction ? 1 : 2;
        EXPECT_EQ(&readAttached[0], read->GetPlug(first));
        EXPECT_EQ(&readAttached[1], read->GetPlug(first + 1));
        if (!c.m_bJunction)
        {
            // The second end plug was shaped with x = 5 + 1 = 6, hence (6, 12, 1).
            EXPECT_EQ(P3f(6.0f, 12.0f, 1.0f), line.GetEndPlug(1)->GetPosition());
            ASSERT_EQ(c.m_uInner, line.GetInnerPlugs().size());
            for (u32 i = 0; i < c.m_uInner; ++i)
            {
                // The second inner plug has x = 11 and so sits at (11, 22, 1). Inner plugs belong
                // to the line that read them, so their owner is checked as well.
                EXPECT_EQ(P3f(10.0f + (f32)i, 20.0f + 2.0f * (f32)i, 1.0f), line.GetInnerPlugs()[i]->GetPosition());
                EXPECT_EQ(&line, line.GetInnerPlugs()[i]->GetOwner());
            }
        }
        // Both connectors are asked, although just one of them holds the plugs: detaching a plug
        // that is not attached must do no harm. What remains is the connector's own plugs.
        junction.DetachPlug(&readAttached[0]);
        junction.DetachPlug(&readAttached[1]);
        line.DetachPlug(&readAttached[0]);
        line.DetachPlug(&readAttached[1]);
        EXPECT_EQ(c.m_bJunction ? 1u : 2u, read->GetPlugCount());
        line.Exit();
        junction.Exit();
    }
}

// Counts past the chunk's bytes are refused before any room is made, and
// the piece is queued for rebuilding.
TEST_F(ConnectorSave, CountsLargerThanTheChunkAreRefused)
{
    strTrackPattern* complete = Pattern("Complete");
    ceEntity* entity = NewPieceEntity();
    stPieceOwnerDouble* owner = OwnerOf(entity);
    struct Case
    {
        bool m_bJunction;
        u16 m_uVersion;
        bool m_bInner;
        const char* m_pText;
    };
    const Case cases[] = {
        {true, 0, false, "Junction connector: 40000000 attached plugs run past the end of the save"},
        {false, 0, false, "Line connector: 40000000 attached plugs run past the end of the save"},
        {false, 1, true, "Line connector: 40000000 inner plugs run past the end of the save"},
    };
    for (const Case& c : cases)
    {
        stSaveBench bench;
        cbSave& save = bench.Writer(E_SAVE_VERSION, owner, complete);
        stConnectorLine writer;
        ASSERT_TRUE(writer.Init(owner));
        {
            cbSerializeTag tag(*bench.m_pOut, c.m_uVersion);
            ASSERT_TRUE(writer.stConnectorBase::Serialize(*bench.m_pOut, save));
            for (u32 i = 0; i < (c.m_bJunction ? 1u : 2u); ++i)
            {
                ASSERT_TRUE(writer.GetEndPlug(i)->Serialize(*bench.m_pOut, save));
            }
            // For the inner case the attached count is 0, so that reading gets as far as the inner
            // count. Whichever count is the large one is the last value in the chunk, with nothing
            // behind it.
            u32 attached = c.m_bInner ? 0u : 40000000u;
            bench.m_pOut->SerializeU32(attached);
            if (c.m_bInner)
            {
                u32 inner = 40000000u;
                bench.m_pOut->SerializeU32(inner);
            }
        }
        writer.Exit();
        cbSave& load = bench.Reader(bench.Written(), E_SAVE_VERSION, owner, complete);
        stConnectorLine line;
        stConnectorJunction junction;
        ASSERT_TRUE(line.Init(owner));
        ASSERT_TRUE(junction.Init(owner));
        stConnectorBase* read = c.m_bJunction ? static_cast<stConnectorBase*>(&junction) : &line;
        // Created after writing, right before the read whose single error it has to show.
        tfRecordingLog log;
        EXPECT_FALSE(read->Serialize(*bench.m_pIn, load)) << c.m_pText;
        EXPECT_EQ(1u, log.Count(oxLogType_ERROR, c.m_pText)) << c.m_pText;
        // A refused count fails the read and also queues the owner, once, so the piece gets
        // rebuilt from its pattern.
        ASSERT_EQ(1u, load.GetUniqueList().size());
        EXPECT_EQ(static_cast<void*>(static_cast<ceComponent*>(owner)), load.GetUniqueList()[0]);
        // The connector keeps the plugs it owns and gains none from the refused list.
        EXPECT_EQ(c.m_bJunction ? 1u : 2u, read->GetPlugCount());
        line.Exit();
        junction.Exit();
    }
}

// A pattern pointer that names nothing in the save is dropped and the piece rebuilt.
TEST_F(ConnectorSave, UnknownPatternIsDroppedAndRebuilt)
{
    strTrackPattern* complete = Pattern("Complete");
    ceEntity* entity = NewPieceEntity();
    stPieceOwnerDouble* owner = OwnerOf(entity);
    stSaveBench bench;
    cbSave& save = bench.Writer(E_SAVE_VERSION, owner, complete);
    // Left unregistered on purpose, so the pointer written for it names nothing the reading save
    // knows.
    strTrackPattern stray;
    stWriteOldBase(*bench.m_pOut, save, 5, owner, &stray, 1, "");
    cbSave& load = bench.Reader(bench.Written(), E_SAVE_VERSION, owner, complete);
    stConnectorLine line;
    ASSERT_TRUE(line.Init(owner));
    tfRecordingLog log;
    // The read succeeds all the same: losing the pattern is put right by rebuilding the piece,
    // which is why its owner is queued.
    EXPECT_TRUE(line.stConnectorBase::Serialize(*bench.m_pIn, load));
    EXPECT_EQ(nullptr, line.GetTrackPattern());
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR, "Connector: its pattern is not in the save, the piece is rebuilt"));
    EXPECT_EQ(1u, load.GetUniqueList().size());
    // The unknown pointer must not wait for ResolvePointers either, where it could never be
    // matched.
    EXPECT_EQ(0u, load.GetPendingCount());
    line.Exit();
}

// Building connectors write version 4: the base chunk and whether layer
// values follow. Plugs come from the pattern again; chunks of versions 0 to
// 2 still carry them, version 3 carries nothing more.
TEST_F(ConnectorSave, BuildingChunkOfEveryVersion)
{
    ceEntity* entity = NewPieceEntity();
    stPieceOwnerDouble* owner = OwnerOf(entity);
    struct Case
    {
        const char* m_pGolden;
        const char* m_pPattern;
        u16 m_uVersion; // 4: written by the connector itself
        u32 m_uPlugs;   // plugs read back
        bool m_bValues;
    };
    // Versions 0 and 1 come back with layer values although the chunk written here stores none,
    // while versions 2 and 3 come back without. In version 4 the stored flag decides: Complete
    // gives a building without values, TwoDoors one with them.
    const Case cases[] = {
        {"connector_building_v4_simple.bin", "Complete", 4, 0, false},
        {"connector_building_v4_values.bin", "TwoDoors", 4, 0, true},
        {"connector_building_v3.bin", "TwoDoors", 3, 0, false},
        {"connector_building_v2.bin", "TwoDoors", 2, 2, false},
        {"connector_building_v1.bin", "TwoDoors", 1, 2, true},
        {"connector_building_v0.bin", "TwoDoors", 0, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pGolden);
        strTrackPattern* pattern = Pattern(c.m_pPattern);
        ASSERT_NE(nullptr, pattern);
        stConnectorBuilding building;
        ASSERT_TRUE(building.Init(owner));
        building.SetTrackPattern(pattern);
        building.BuildFromPattern();
        building.UpdateLayerValues();
        // A value block exists exactly when the building has more than one plug, so the two
        // patterns cover both forms.
        ASSERT_EQ(building.GetPlugCount() > 1, building.GetLayerValues() != nullptr);
        stSaveBench bench;
        cbSave& save = bench.Writer(E_SAVE_VERSION, owner, pattern);
        if (c.m_uVersion == 4)
        {
            ASSERT_TRUE(building.Serialize(*bench.m_pOut, save));
        }
        else
        {
            // The older forms are written field by field under a tag of their version, because the
            // connector itself writes version 4 and nothing older.
            cbSerializeTag tag(*bench.m_pOut, c.m_uVersion);
            ASSERT_TRUE(building.stConnectorBase::Serialize(*bench.m_pOut, save));
            // Version 3 stops after the base chunk. Versions 0 to 2 go on with a plug count and
            // that many plug chunks.
            if (c.m_uVersion <= 2)
            {
                u32 count = building.GetPlugCount();
                bench.m_pOut->SerializeU32(count);
                for (u32 i = 0; i < count; ++i)
                {
                    // The pattern's positions are overwritten with x = 5 and 6, so the check after
                    // reading can tell saved plugs from plugs built out of the pattern.
                    stShapePlug(building.GetPlug(i), 5.0f + (f32)i);
                    ASSERT_TRUE(building.GetPlug(i)->Serialize(*bench.m_pOut, save));
                }
            }
        }
        tfExpectGolden(stSaveGolden(c.m_pGolden), bench.Written());
        building.Exit();

        std::vector<u8> bytes;
        ASSERT_TRUE(tfReadGolden(stSaveGolden(c.m_pGolden), bytes));
        cbSave& load = bench.Reader(bytes, E_SAVE_VERSION, owner, pattern);
        stConnectorBuilding read;
        ASSERT_TRUE(read.Init(owner));
        ASSERT_TRUE(read.Serialize(*bench.m_pIn, load));
        EXPECT_TRUE(load.ResolvePointers(true));
        EXPECT_EQ(bench.m_pIn->GetSize(), bench.m_pIn->Tell());
        EXPECT_TRUE(load.GetUniqueList().empty());
        EXPECT_EQ(pattern, read.GetTrackPattern());
        // For versions 3 and 4 this is 0: reading alone makes no plugs, and BuildFromPattern is
        // not called on this building.
        ASSERT_EQ(c.m_uPlugs, read.GetPlugCount());
        EXPECT_EQ(c.m_bValues, read.GetLayerValues() != nullptr);
        for (u32 i = 0; i < c.m_uPlugs; ++i)
        {
            EXPECT_EQ(P3f(5.0f + (f32)i, 2.0f * (5.0f + (f32)i), 1.0f), read.GetPlug(i)->GetPosition());
            // Version 0 names no plug prototypes: the pattern's are taken by index.
            EXPECT_EQ(c.m_uVersion == 0 ? pattern->GetPlugs()[i] : nullptr, read.GetPlug(i)->GetPsPlug());
        }
        // Written again today's way: the version 4 form with or without values.
        stSaveBench again;
        cbSave& rewrite = again.Writer(E_SAVE_VERSION, owner, pattern);
        ASSERT_TRUE(read.Serialize(*again.m_pOut, rewrite));
        std::vector<u8> today;
        ASSERT_TRUE(tfReadGolden(
            stSaveGolden(c.m_bValues ? "connector_building_v4_values.bin" : "connector_building_v4_simple.bin"),
            today));
        // Byte for byte equal to a version 4 file, whatever version was read. The simple file was
        // written with Complete but also matches buildings with TwoDoors, because the pattern is
        // stored as an id given by registration order and not by name.
        EXPECT_EQ(today, again.Written());
        read.Exit();
    }
}

// Damaged or foreign building chunks: refused with an error and the building
// queued for rebuilding; the empty chunk of the earlier form reads as no data.
TEST_F(ConnectorSave, BuildingChunkFaults)
{
    ceEntity* entity = NewPieceEntity();
    stPieceOwnerDouble* owner = OwnerOf(entity);
    strTrackPattern* pattern = Pattern("TwoDoors");
    struct Case
    {
        const char* m_pName;
        u16 m_uVersion;
        u32 m_uCount; // plugs claimed (versions below 3)
        bool m_bRead;
        s32 m_iLogType;
    };
    // TwoDoors gives two real plugs, so a count of 3 makes the reader want one that is not there,
    // and 100000 lies far past the end. Version 5 with nothing inside is the one case that reads
    // successfully, with a warning in place of an error.
    const Case cases[] = {
        {"empty chunk of the earlier form", 5, 0, true, oxLogType_WARNING},
        {"plug count past the end", 2, 100000, false, oxLogType_ERROR},
        {"plug count of one more than there is", 1, 3, false, oxLogType_ERROR},
        {"unknown version", 9, 0, false, oxLogType_ERROR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pName);
        stConnectorBuilding building;
        ASSERT_TRUE(building.Init(owner));
        building.SetTrackPattern(pattern);
        building.BuildFromPattern();
        stSaveBench bench;
        cbSave& save = bench.Writer(E_SAVE_VERSION, owner, pattern);
        {
            cbSerializeTag tag(*bench.m_pOut, c.m_uVersion);
            // For version 5 nothing is written between opening and closing the tag, which leaves
            // an empty chunk.
            if (c.m_uVersion != 5)
            {
                ASSERT_TRUE(building.stConnectorBase::Serialize(*bench.m_pOut, save));
            }
            if (c.m_uVersion <= 2)
            {
                u32 count = c.m_uCount;
                bench.m_pOut->SerializeU32(count);
                // Writes the plugs that really exist, whatever the count before them claims.
                for (u32 i = 0; i < building.GetPlugCount(); ++i)
                {
                    ASSERT_TRUE(building.GetPlug(i)->Serialize(*bench.m_pOut, save));
                }
            }
        }
        building.Exit();
        const std::vector<u8> bytes = bench.Written();
        cbSave& load = bench.Reader(bytes, E_SAVE_VERSION, owner, pattern);
        // Drops whatever building and writing logged, so the counts below speak of the read alone.
        m_Log.Clear();
        stConnectorBuilding read;
        ASSERT_TRUE(read.Init(owner));
        EXPECT_EQ(c.m_bRead, read.Serialize(*bench.m_pIn, load));
        // Asks for at least one message of the kind, not for an exact number or wording.
        EXPECT_LE(1u, m_Log.Count(c.m_iLogType));
        if (c.m_bRead)
        {
            EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
        }
        // Every case queues the owner once, the accepted empty chunk included: it carries no data,
        // so the building has to be made again from its pattern.
        ASSERT_EQ(1u, load.GetUniqueList().size());
        EXPECT_EQ(owner, load.GetUniqueList()[0]);
        read.Exit();
    }
}
