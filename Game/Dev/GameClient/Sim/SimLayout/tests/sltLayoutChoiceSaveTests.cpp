// Saves of the layout choice: the layouts component's chunk (version 2, older
// ones read) and the layout manager's list of components, byte for byte, and
// the faults of damaged chunks.
#include "TestSupport/tfGolden.h"
#include "ceSaveTag.h"
#include "cmNotificationIds.h"
#include "sltLayoutComponentWorld.h"

// Writes layout components and the layout manager through cbSave into memory streams, reads the
// bytes back and compares state, stream position and logged errors. Current formats are checked
// against golden files; older and damaged chunks are written field by field. Current chunks hold
// tags and components as references, so writer and reader register the same objects before
// serializing. For the manager, reading is followed by resolving the pointers and by a
// notification before its list is checked.
class LayoutChoiceSave : public sltLayoutComponentWorld
{
protected:
    static std::string Golden(const char* file) { return tfGoldenPath("SimLayout", file); }
    // A loose component with fixed seeds, tags and pending state.
    void Fill(sltCoLayouts& layouts)
    {
        // Four different bytes make a wrong byte order visible in the golden file. The initial
        // seed is not set here, so reading back gives 0 for it.
        layouts.SetSeed(0x01020304u);
        layouts.SetTags(TagsOf({"Res", "Old"}), false, false);
        layouts.SetPending(true);
    }
    // The tags' references as a save of the tag manager registers them.
    void RegisterTags(cbSave& save)
    {
        // Registration runs through the save's stream, so the reader has to take the tags in the
        // order in which the writer put them.
        save.RegisterObject(m_pTags->GetTag("Res"));
        save.RegisterObject(m_pTags->GetTag("Old"));
    }
    // A hand-written component chunk of an older version.
    std::shared_ptr<oxStreamBin> OldChunk(u16 version)
    {
        auto out = NewWriter();
        {
            // The chunk is closed when this object is destroyed, so the inner block must end
            // before ReaderOf takes the bytes.
            cbSerializeTag chunk(*out, version);
            // Variables rather than literals, because the same Serialize calls fill their argument
            // when the stream is reading.
            u32 seed = 0x0A0B0C0Du;
            u32 initial = 0x11223344u;
            out->SerializeU32(seed);
            out->SerializeU32(initial);
            ctTagContainer tags = TagsOf({"Com"});
            tags.Serialize(*out);
            if (version >= 1)
            {
                // The two flags differ, so a reader that took them in the wrong order would report
                // not pending.
                u8 pending = 1;
                u8 applied = 0;
                out->SerializeU8(pending);
                out->SerializeU8(applied);
            }
        }
        return ReaderOf(*out);
    }
};

TEST_F(LayoutChoiceSave, ComponentChunkVersion2)
{
    sltCoLayouts written;
    Fill(written);
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        RegisterTags(save);
        ASSERT_TRUE(written.Serialize(*out, &save));
    }
    // The compared bytes cover the registration as well as the chunk, so the order in RegisterTags
    // is part of the golden file.
    tfExpectGolden(Golden("layouts_component_v2.bin"), BytesOf(*out));
    sltCoLayouts read;
    auto in = ReaderOf(*out);
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(in);
    RegisterTags(save);
    ASSERT_TRUE(read.Serialize(*in, &save));
    EXPECT_EQ(0x01020304u, read.GetSeed());
    EXPECT_EQ(0u, read.GetInitialSeed());
    EXPECT_EQ(TagsOf({"Res", "Old"}).GetTags(), read.GetTags(false).GetTags());
    EXPECT_TRUE(read.IsPending());
    EXPECT_EQ(0u, in->GetBytesLeft());
}

// A scene save keeps chunk sizes in a table and is read back streamed out of its pack,
// a few bytes at a time: the chunk must end where its writer ended it, so the next
// chunk's bytes are where the table says.
TEST_F(LayoutChoiceSave, ComponentChunkReadsBackStreamedWithTableSizes)
{
    cbSave::s_uCurrentVersion = E_SAVE_VERSION;
    cbChunkSizeMap sizes;
    sltCoLayouts written;
    Fill(written);
    auto out = NewWriter();
    // Writer and reader must report the same position for the same chunk, or the size taken from
    // the table would belong elsewhere.
    cbSave::s_SetChunkSizeState(&sizes, [&out] { return out->Tell(); });
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        RegisterTags(save);
        ASSERT_TRUE(written.Serialize(*out, &save));
        // A marker directly behind the chunk: if reading stops early or runs over, the value read
        // later is not this one.
        u32 next = 0xC0FFEE11u;
        out->SerializeU32(next);
    }
    const std::vector<u8> bytes = BytesOf(*out);
    // Pieces of three or five bytes do not line up with four-byte fields, so values get split
    // across refills; 64 equals the stream's allocation.
    for (u32 piece : {3u, 5u, 16u, 64u})
    {
        SCOPED_TRACE(piece);
        auto in = std::make_shared<oxStreamBin>();
        in->Allocate(64);
        in->SetBuffered(true);
        in->SetChunkSize(piece);
        in->SetChunkFill(0);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        size_t served = 0;
        // Hands out no more than is asked for and no more than is left, and returns 0 once all
        // bytes are served.
        in->SetReadBufferedCallBack([&](void* destination, u32 maximum) -> u32 {
            const u32 n = (u32)std::min<size_t>(maximum, bytes.size() - served);
            memcpy(destination, bytes.data() + served, n);
            served += n;
            return n;
        });
        // GetTotal counts across refills and ends at the full byte count, so it corresponds to the
        // writer's Tell.
        cbSave::s_SetChunkSizeState(&sizes, [&in] { return in->GetTotal(); });
        // The log carries over from one piece size to the next, so errors are compared with a
        // count taken beforehand.
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        sltCoLayouts read;
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        RegisterTags(save);
        ASSERT_TRUE(read.Serialize(*in, &save));
        EXPECT_EQ(TagsOf({"Res", "Old"}).GetTags(), read.GetTags(false).GetTags());
        EXPECT_TRUE(read.IsPending());
        u32 next = 0;
        in->SerializeU32(next);
        EXPECT_EQ(0xC0FFEE11u, next);
        EXPECT_EQ((u32)bytes.size(), in->GetTotal());
        EXPECT_EQ(errors, m_Log.Count(oxLogType_ERROR));
    }
    // The size state is static and points to the local table, so it is cleared before the table
    // goes out of scope.
    cbSave::s_SetChunkSizeState(nullptr, nullptr);
}

TEST_F(LayoutChoiceSave, OlderComponentChunks)
{
    struct Case
    {
        const char* name;
        u16 version;
        bool pending;
    };
    const std::vector<Case> cases = {{"version 1", 1, true}, {"version 0", 0, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sltCoLayouts read;
        // Starts from the opposite value, so the result must come from reading. Version 0 has no
        // pending byte, yet a component that was pending ends up not pending.
        read.SetPending(!c.pending);
        auto in = OldChunk(c.version);
        // No tags are registered for this save: the old chunk's tag container was serialized
        // without one.
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        ASSERT_TRUE(read.Serialize(*in, &save));
        EXPECT_EQ(0x0A0B0C0Du, read.GetSeed());
        EXPECT_EQ(0x11223344u, read.GetInitialSeed());
        EXPECT_EQ(TagsOf({"Com"}).GetTags(), read.GetTags(false).GetTags());
        EXPECT_EQ(c.pending, read.IsPending());
    }
    // A save of version 12 holds nothing of the component: the seed stays.
    sltCoLayouts read;
    read.SetSeed(99u);
    auto in = OldChunk(1);
    // The save's version decides before the chunk's own. The chunk is a complete version 1, yet
    // the call succeeds with the stream still at 0.
    cbSave save(12, 0);
    save.SetStream(in);
    ASSERT_TRUE(read.Serialize(*in, &save));
    EXPECT_EQ(99u, read.GetSeed());
    EXPECT_EQ(0u, in->Tell());
}

TEST_F(LayoutChoiceSave, DamagedComponentChunks)
{
    struct Case
    {
        const char* name;
        u32 tagCount;
        u32 bytesAfter; // bytes written after the count
    };
    // In the second case three references of four bytes need 12 bytes and 10 follow the count. The
    // third has neither count nor tail, which makes the writer below stop after the first seed.
    const std::vector<Case> cases = {
        {"count past the chunk", 1000000u, 8},
        {"count one past the chunk", 3u, 10},
        {"chunk cut in the seeds", 0u, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto out = NewWriter();
        {
            cbSerializeTag chunk(*out, 2);
            u32 seed = 5;
            out->SerializeU32(seed);
            if (c.bytesAfter > 0 || c.tagCount > 0)
            {
                out->SerializeU32(seed);
                u32 count = c.tagCount;
                out->SerializeU32(count);
                for (u32 i = 0; i < c.bytesAfter; ++i)
                {
                    u8 zero = 0;
                    out->SerializeU8(zero);
                }
            }
        }
        sltCoLayouts read;
        auto in = ReaderOf(*out);
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        EXPECT_FALSE(read.Serialize(*in, &save));
        EXPECT_LT(errors, m_Log.Count(oxLogType_ERROR));
        // A failed read may leave some tags behind, but a count of 1000000 must not become the
        // size of the list.
        EXPECT_LE(read.GetTags(false).GetTags().size(), 3u);
    }
}

TEST_F(LayoutChoiceSave, ManagerChunk)
{
    Layout("saved.layout", "", {sltELayoutEntryType_DUMMY});
    std::vector<ceEntity*> entities = {Building({"saved.layout"}), Building({"saved.layout"}),
                                       Building({"saved.layout"})};
    // Building the entities is enough to put their components on the manager's list.
    ASSERT_EQ(3u, m_pLayouts->GetLayoutComponents().size());
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        for (ceEntity* entity : entities)
            save.RegisterObject(static_cast<ceComponent*>(LayoutsOf(entity)), ceSaveTag::E_COMPONENT);
        ASSERT_TRUE(m_pLayouts->SceneSerialize(*out, save));
    }
    tfExpectGolden(Golden("layouts_manager_v1.bin"), BytesOf(*out));
    // Read back in another order of registration: the list follows the references.
    m_pLayouts->Reset(0);
    EXPECT_TRUE(m_pLayouts->GetLayoutComponents().empty());
    auto in = ReaderOf(*out);
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(in);
    for (ceEntity* entity : entities)
        save.RegisterObject(static_cast<ceComponent*>(LayoutsOf(entity)), ceSaveTag::E_COMPONENT);
    ASSERT_TRUE(m_pLayouts->SceneSerialize(*in, save));
    // Reading yields references, ResolvePointers turns them into components, and the notification
    // lets the manager take them over, so the list is checked after both calls.
    save.ResolvePointers(true);
    m_pLayouts->OnNotify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
    ASSERT_EQ(3u, m_pLayouts->GetLayoutComponents().size());
    for (u32 i = 0; i < 3; ++i)
        EXPECT_EQ(LayoutsOf(entities[i]), m_pLayouts->GetLayoutComponents()[i]);
}

TEST_F(LayoutChoiceSave, ManagerChunkFaultsAndVersion0)
{
    Layout("saved.layout", "", {sltELayoutEntryType_DUMMY});
    ceEntity* entity = Building({"saved.layout"});
    ceComponent* position = entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE);
    struct Case
    {
        const char* name;
        u16 version;
        u32 count;
        std::vector<u32> ids; // 1: the layouts component, 2: the position component, 9: unknown
        bool ok;
        u32 listed;
    };
    // In 1, 0, 1 the null reference is dropped and the repeated component is listed twice, giving
    // 2. In the last case a count of 3 needs 12 bytes and two ids give 8, so the chunk is refused
    // and not even its valid ids are listed.
    const std::vector<Case> cases = {
        {"an empty version 0 chunk (scenes saved before the list)", 0, 0, {}, true, 0},
        {"version 0 without the controller's part", 0, 3, {1, 0, 1}, true, 2},
        {"a reference to another kind of component is dropped", 1, 2, {2, 1}, true, 1},
        {"an unknown reference is dropped", 1, 2, {9, 1}, true, 1},
        {"a count past the chunk", 1, 1000000, {1}, false, 0},
        {"a count one past the chunk", 0, 3, {1, 1}, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto out = NewWriter();
        {
            cbSerializeTag chunk(*out, c.version);
            u32 count = c.count;
            // A count of 0 in version 0 writes nothing, which leaves the chunk entirely empty.
            if (c.version > 0 || count > 0)
                out->SerializeU32(count);
            for (u32 id : c.ids)
                out->SerializeU32(id);
            // As the sole statement of the if, the tag opens and closes at once and leaves an
            // empty nested chunk.
            if (c.version >= 1)
                cbSerializeTag controller(*out, 0);
        }
        // The ids go through a stream of their own, so the chunk holds nothing but the
        // hand-written fields. Registering the layouts component first and the position component
        // second gives them the ids 1 and 2 of the table.
        auto registered = NewWriter();
        {
            cbSave ids(E_SAVE_VERSION, 0);
            ids.SetStream(registered);
            ids.RegisterObject(static_cast<ceComponent*>(LayoutsOf(entity)), ceSaveTag::E_COMPONENT);
            ids.RegisterObject(position, ceSaveTag::E_COMPONENT);
        }
        auto in = ReaderOf(*registered);
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        save.RegisterObject(static_cast<ceComponent*>(LayoutsOf(entity)), ceSaveTag::E_COMPONENT);
        save.RegisterObject(position, ceSaveTag::E_COMPONENT);
        auto chunk = ReaderOf(*out);
        // Switches from the registered ids to the chunk; the save keeps the objects it has
        // registered.
        save.SetStream(chunk);
        m_pLayouts->Reset(0);
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        // An EXPECT, so a refused chunk also goes through resolving and notifying, which must
        // leave the list empty.
        EXPECT_EQ(c.ok, m_pLayouts->SceneSerialize(*chunk, save));
        save.ResolvePointers(true);
        m_pLayouts->OnNotify(E_NOTIFY_POINTERS_RESOLVED, 0, nullptr);
        EXPECT_EQ(c.listed, m_pLayouts->GetLayoutComponents().size());
        // A refused chunk and a dropped reference must both be logged. The empty version 0 chunk
        // lists 0 of 0 and demands no error.
        if (!c.ok || c.listed < c.count)
        {
            EXPECT_LT(errors, m_Log.Count(oxLogType_ERROR));
        }
    }
}
