// Saves of the section layouts component: chunk version 4 byte for byte,
// versions 0 to 3 read, and damaged chunks refused before anything is sized.
#include "TestSupport/tfGolden.h"
#include "sltSectionLayoutWorld.h"

// The tests share two halves: OldSectionChunk writes a chunk of versions 0 to 3 by hand, field by
// field, and RegisterSectionTags prepares a save for version 4. A component is then read from the
// bytes through ReaderOf and checked by its getters.
class SectionLayoutSave : public sltSectionLayoutWorld
{
protected:
    static std::string Golden(const char* file) { return tfGoldenPath("SimLayout", file); }
    // The version 4 test calls this on the writing save and on each reading save, so both sides
    // know the same tags in the same order. The older chunks are read without it.
    void RegisterSectionTags(cbSave& save)
    {
        for (const char* name : {"Res", "Com", "Old", "New"})
            save.RegisterObject(m_pTags->GetTag(name));
    }
    // A chunk of an older version: property-form tags, then the section tags
    // (version 2 and 3) or the legacy list (0 and 1), then pending from 3.
    std::shared_ptr<oxStreamBin> OldSectionChunk(u16 version)
    {
        auto out = NewWriter();
        {
            // The tag lives in its own block, so it is closed before ReaderOf takes the bytes
            // below.
            cbSerializeTag chunk(*out, version);
            // The two seeds differ in each byte, so swapped fields or a wrong byte order fail the
            // checks.
            u32 seed = 0x0A0B0C0Du;
            u32 initial = 0x11223344u;
            out->SerializeU32(seed);
            out->SerializeU32(initial);
            ctTagContainer tags = TagsOf({"Com"});
            tags.Serialize(*out);
            if (version >= 2)
            {
                u32 count = 2;
                out->SerializeU32(count);
                // The lists differ in length and names, so lists that are merged, swapped or cut
                // show up in the text checked by the version 4 test.
                ctTagContainer first = TagsOf({"Res", "Old"});
                ctTagContainer second = TagsOf({"New"});
                first.Serialize(*out);
                second.Serialize(*out);
            }
            else
            {
                u32 count = 3;
                out->SerializeU32(count);
                // The unknown name stands in the middle on purpose: its bytes must still be
                // consumed when it is dropped, or the entry for "Old" would be read out of step.
                // Of three entries two are kept.
                const std::vector<std::pair<u32, const char*>> legacy = {{0, "Res"}, {4, "NoSuchTag"}, {1, "Old"}};
                for (const auto& entry : legacy)
                {
                    u32 index = entry.first;
                    out->SerializeU32(index);
                    oxString name(entry.second);
                    name.SerializeStr(*out);
                }
            }
            if (version >= 3)
            {
                // Both flags are set, so a loaded component that is not pending shows that the
                // byte was missed. A version 2 chunk ends before them.
                u8 pending = 1;
                u8 applied = 1;
                out->SerializeU8(pending);
                out->SerializeU8(applied);
            }
        }
        return ReaderOf(*out);
    }
    // A null tag becomes the text "(null)", so a bad list fails the comparison with a readable
    // message and is not dereferenced.
    static std::vector<std::string> Names(const oxVector<ctTag*>& tags)
    {
        std::vector<std::string> out;
        for (const ctTag* tag : tags)
            out.push_back(tag ? tag->GetName().c_str() : "(null)");
        return out;
    }
};

TEST_F(SectionLayoutSave, ChunkVersion4)
{
    // Filled from a version 3 chunk (fixed seeds), then given its own state.
    sltCoSectionLayouts written;
    {
        auto in = OldSectionChunk(3);
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        ASSERT_TRUE(written.Serialize(*in, &save));
    }
    // The seed, the component's tags and the pending flag are replaced here. The initial seed
    // 0x11223344 and the two section tag lists stay as loaded, which is why the checks below still
    // expect them.
    written.SetSeed(0x01020304u);
    written.SetTags(TagsOf({"Res"}), false, false);
    written.SetPending(false);
    auto out = NewWriter();
    {
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        RegisterSectionTags(save);
        ASSERT_TRUE(written.Serialize(*out, &save));
    }
    // The round trip below would also pass if writer and reader changed in the same way; only the
    // stored bytes catch that.
    tfExpectGolden(Golden("section_layouts_v4.bin"), BytesOf(*out));

    sltCoSectionLayouts read;
    // The flag starts opposite to the saved one, so the check below passes only if Serialize
    // really sets it.
    read.SetPending(true);
    auto in = ReaderOf(*out);
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(in);
    RegisterSectionTags(save);
    ASSERT_TRUE(read.Serialize(*in, &save));
    EXPECT_EQ(0u, in->GetBytesLeft());
    EXPECT_EQ(0x01020304u, read.GetSeed());
    EXPECT_EQ(0x11223344u, read.GetInitialSeed());
    EXPECT_EQ((std::vector<std::string>{"Res"}), Names(read.GetTags(false).GetTags()));
    ASSERT_EQ(2u, read.GetSectionTagsSize());
    EXPECT_FALSE(read.IsPending());
    EXPECT_TRUE(read.GetLegacySectionTags().empty());
    // The section tags are read into a road's component as they were written.
    Layout("a.layout", "", {sltELayoutEntryType_DUMMY});
    // Two sections, one for each of the two stored lists.
    ceEntity* road = SectionRoad({"a.layout"}, 2);
    sltCoSectionLayouts* onRoad = SectionsOf(road);
    // The first reader is at its end by now, so the same bytes need a fresh one.
    auto again = ReaderOf(*out);
    cbSave second(E_SAVE_VERSION, 0);
    second.SetStream(again);
    RegisterSectionTags(second);
    ASSERT_TRUE(onRoad->Serialize(*again, &second));
    EXPECT_EQ((std::vector<std::string>{"Res", "Old"}), Names(onRoad->GetSectionTags(0, false, false)));
    EXPECT_EQ((std::vector<std::string>{"New"}), Names(onRoad->GetSectionTags(1, false, false)));
    // Each section is a quoted list joined by semicolons and followed by a space, the last one
    // too, so the trailing space belongs to the expected text.
    EXPECT_STREQ("\"Res;Old\" \"New\" ", onRoad->GetSectionsTagsText().c_str());
}

TEST_F(SectionLayoutSave, OlderChunks)
{
    struct Case
    {
        const char* name;
        u16 version;
        bool pending;
        u32 sections; // section tag lists read
        u32 legacy;   // legacy entries kept
    };
    const std::vector<Case> cases = {
        {"version 3", 3, true, 2, 0},
        {"version 2: no pending flags", 2, false, 2, 0},
        {"version 1: legacy tags, unknown names dropped", 1, false, 0, 2},
        {"version 0", 0, false, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sltCoSectionLayouts read;
        // Preset to the opposite of the expected value. For version 2 it starts true and must end
        // false although the chunk has no flag, so the reader has to clear it.
        read.SetPending(!c.pending);
        auto in = OldSectionChunk(c.version);
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        ASSERT_TRUE(read.Serialize(*in, &save));
        EXPECT_EQ(0u, in->GetBytesLeft());
        EXPECT_EQ(0x0A0B0C0Du, read.GetSeed());
        EXPECT_EQ(0x11223344u, read.GetInitialSeed());
        EXPECT_EQ((std::vector<std::string>{"Com"}), Names(read.GetTags(false).GetTags()));
        EXPECT_EQ(c.pending, read.IsPending());
        EXPECT_EQ(c.sections, read.GetSectionTagsSize());
        ASSERT_EQ(c.legacy, read.GetLegacySectionTags().size());
        if (c.legacy == 2)
        {
            EXPECT_EQ(0u, read.GetLegacySectionTags()[0].m_uSectionIndex);
            EXPECT_EQ(m_pTags->GetTag("Res"), read.GetLegacySectionTags()[0].m_pTag);
            // The entry for section 4 is gone, and the one for section 1 has moved up from third
            // place to second.
            EXPECT_EQ(1u, read.GetLegacySectionTags()[1].m_uSectionIndex);
            EXPECT_EQ(m_pTags->GetTag("Old"), read.GetLegacySectionTags()[1].m_pTag);
        }
    }
    // A save of version 12 holds nothing of the component.
    sltCoSectionLayouts read;
    read.SetSeed(99u);
    auto in = OldSectionChunk(3);
    cbSave save(12, 0);
    save.SetStream(in);
    ASSERT_TRUE(read.Serialize(*in, &save));
    EXPECT_EQ(99u, read.GetSeed());
    // Success here means nothing was consumed, not even the chunk's header, so whatever follows in
    // the stream is still in place.
    EXPECT_EQ(0u, in->Tell());
}

TEST_F(SectionLayoutSave, DamagedChunks)
{
    struct Case
    {
        const char* name;
        u16 version;
        u32 count;      // section tag lists (2 to 4) or legacy entries (0, 1)
        u32 innerCount; // tag count of the first list (version 4)
        u32 bytesAfter; // zero bytes written after the counts
        u32 nameLength; // of the first legacy name, written when not 0
    };
    // In the second case the inner count and 4 zero bytes leave 8 bytes after the list count. That
    // holds two empty lists of one 4-byte count each, so the third of the claimed 3 has no bytes.
    const std::vector<Case> cases = {
        {"section tag lists past the chunk", 4, 1000000u, 0, 8, 0},
        {"section tag lists one past the chunk", 4, 3, 0, 4, 0},
        {"a tag count past the chunk", 4, 1, 500000u, 8, 0},
        {"legacy entries past the chunk", 1, 1000000u, 0, 8, 0},
        {"a legacy name past the chunk", 1, 1, 0, 8, 0xFFFFFu},
        {"chunk cut after the section tag count", 3, 1, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto out = NewWriter();
        {
            cbSerializeTag chunk(*out, c.version);
            u32 seed = 5;
            out->SerializeU32(seed);
            out->SerializeU32(seed);
            u32 none = 0;
            if (c.version >= 4)
                out->SerializeU32(none); // no component tag
            else
                TagsOf({}).Serialize(*out);
            // The Serialize calls take their value by reference for both directions, so the const
            // case fields are copied into locals first.
            u32 count = c.count;
            out->SerializeU32(count);
            if (c.version >= 4 || c.version < 2)
            {
                // For versions 0 and 1 the same four bytes are read as the section index of the
                // first legacy entry, with its name length next.
                u32 inner = c.innerCount;
                out->SerializeU32(inner);
            }
            if (c.nameLength != 0)
            {
                u32 length = c.nameLength;
                out->SerializeU32(length);
            }
            for (u32 i = 0; i < c.bytesAfter; ++i)
            {
                u8 zero = 0;
                out->SerializeU8(zero);
            }
        }
        sltCoSectionLayouts read;
        auto in = ReaderOf(*out);
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        // The log is compared with its state before the read, so errors of earlier cases do not
        // count for this one.
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        EXPECT_FALSE(read.Serialize(*in, &save));
        EXPECT_LT(errors, m_Log.Count(oxLogType_ERROR));
        // A refused chunk may leave a few entries behind, but a claimed count of 1000000 must not
        // have sized the lists.
        EXPECT_LE(read.GetSectionTagsSize(), 4u);
        EXPECT_LE(read.GetLegacySectionTags().size(), 4u);
    }
}
