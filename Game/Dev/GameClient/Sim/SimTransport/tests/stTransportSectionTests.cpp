/*
 * Exercises a transport line section through its marker list and its two stored forms, the chunked
 * one written by Serialize and the compact one written by SerializeCompact. The storage tests
 * write a section, or lay out its bytes by hand, then read the result into a new section and
 * compare fields, stream position and the number of errors logged. Two of them also compare the
 * written bytes with golden files. Tags come from a manager built for each test, while lines and
 * patterns are represented by plain addresses, so objects are told apart by pointer alone.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "ctTagManager.h"
#include "sltLayoutMarker.h"
#include "stTransportSection.h"
#include "strTrackManager.h"

namespace
{
class TransportLineSection : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        m_pA = m_pTags->DeclareTag("MarkA");
        m_pB = m_pTags->DeclareTag("MarkB");
        m_pC = m_pTags->DeclareTag("MarkC");
    }
    // Takes things down in the reverse order of SetUp: the tag manager goes first, while the base
    // fixture is still up.
    void TearDown() override
    {
        m_pTags.reset();
        sbSimTest::TearDown();
    }
    // Only indices 0 and 1 are valid. No line object lies behind the returned pointer, so it can
    // be stored, compared or registered with a save, but never used to reach a line's members.
    stCoTransportLine* Line(u32 i) { return reinterpret_cast<stCoTransportLine*>(&m_aLineStandIns[i]); }

    // The length, layout range and type all differ from a new section's values (12.5 against 0,
    // 0.25 to 0.75 against 0 to 1, RUNEND against NONE), so a field lost on the way through a
    // stream shows up as a default. Only x varies, which lets a test tell several samples apart.
    static stTransportSection Sample(f32 x)
    {
        stTransportSection s;
        s.SetStart(P3f(x, 2.0f, 3.0f));
        s.SetDirection(P2f(1.0f, 0.0f));
        s.SetBorder(P2f(0.0f, 1.0f));
        s.SetBorderScale(1.0f);
        s.SetLength(12.5f);
        s.SetLayoutStart(0.25f);
        s.SetLayoutEnd(0.75f);
        s.SetType(stETransportSectionType_RUNEND);
        return s;
    }

    // GoogleTest builds a new fixture for each test, so counts start at zero there, but they add
    // up over the loop passes inside one test.
    tfRecordingLog m_oLog;
    std::unique_ptr<ctTagManager> m_pTags;
    ctTag* m_pA = nullptr;
    ctTag* m_pB = nullptr;
    ctTag* m_pC = nullptr;
    u32 m_aLineStandIns[2] = {0, 0};
};
} // namespace

// These defaults are also what a section keeps when an older record lacks a field, so changing one
// changes how old saves load; OlderChunksKeepLaterFieldsAtDefaults relies on several of them.
TEST_F(TransportLineSection, Defaults)
{
    stTransportSection s;
    EXPECT_EQ(0.0f, s.GetLength());
    EXPECT_EQ(0.0f, s.GetLayoutStart());
    EXPECT_EQ(1.0f, s.GetLayoutEnd());
    EXPECT_EQ(stETransportSectionType_NONE, s.GetType());
    EXPECT_TRUE(s.IsActive());
    EXPECT_FALSE(s.IsReversed());
    EXPECT_EQ(nullptr, s.GetTrackPattern());
    EXPECT_EQ(0u, s.GetFoundation().m_uIndex);
    EXPECT_EQ(2u, s.GetFoundation().m_eKind);
    EXPECT_EQ(nullptr, s.GetFoundation().m_pPrototype);
    EXPECT_TRUE(s.GetMarkers().empty());
    // The toggle returns the new state, not the previous one: true on the first call, false on the
    // second.
    EXPECT_TRUE(s.ToggleReversed());
    EXPECT_FALSE(s.ToggleReversed());
}

TEST_F(TransportLineSection, MarkerOperations)
{
    stTransportSection s;
    sltLayoutMarkerPtr first = s.AddMarker(m_pA, m_pB, Line(0));
    // A marker is identified by its first tag. Adding m_pA again returns the existing marker, and
    // the new second tag is ignored: it stays m_pB.
    EXPECT_EQ(first, s.AddMarker(m_pA, m_pC, Line(1)));
    ASSERT_EQ(1u, s.GetMarkers().size());
    EXPECT_EQ(m_pB, first->m_pSecondTag);
    sltLayoutMarkerPtr second = s.AddMarker(m_pC, m_pA, Line(0));
    EXPECT_EQ(second, s.FindMarker(m_pC));
    // m_pB is present only as a second tag, and the search looks at first tags alone.
    EXPECT_EQ(nullptr, s.FindMarker(m_pB));
    EXPECT_TRUE(s.HasMarker(first.get()));

    oxVector<ctTag*> tags;
    s.CollectMarkerTags(tags);
    EXPECT_EQ((oxVector<ctTag*>{m_pA, m_pC}), tags);
    // A marker that lost its first tag adds nothing (section tags are sorted by
    // their tags' families, which a null would break).
    second->m_pFirstTag = nullptr;
    tags.clear();
    s.CollectMarkerTags(tags);
    EXPECT_EQ((oxVector<ctTag*>{m_pA}), tags);
    // Puts the tag back, since the swap checks below expect m_pC to return to first place after
    // two swaps.
    second->m_pFirstTag = m_pC;

    s.SwapMarkerTags();
    EXPECT_EQ(m_pB, first->m_pFirstTag);
    EXPECT_EQ(m_pA, first->m_pSecondTag);
    s.SwapMarkerTags();
    EXPECT_EQ(m_pA, first->m_pFirstTag);
    EXPECT_EQ(m_pB, first->m_pSecondTag);
    EXPECT_EQ(m_pC, second->m_pFirstTag);

    // The target list already holds second, so merging appends only first: existing entries keep
    // their place and no duplicate is added.
    sltLayoutMarkerList merged{second};
    s.MergeMarkersInto(merged);
    EXPECT_EQ((sltLayoutMarkerList{second, first}), merged);

    stTransportSection copy = s;
    EXPECT_EQ(first, copy.GetMarkers()[0]); // shared between copies
    // The other marker carries m_pA too, but as its second tag, so one marker remains. Copies
    // share the marker objects but each has its own list, which is why s still counts two after
    // both removals.
    copy.RemoveMarkerByTag(m_pA);
    EXPECT_EQ(1u, copy.GetMarkers().size());
    copy.RemoveMarker(second.get());
    EXPECT_TRUE(copy.GetMarkers().empty());
    EXPECT_EQ(2u, s.GetMarkers().size());
    s.SetMarkersOwner(Line(1));
    EXPECT_EQ(Line(1), first->m_pOwner);
    EXPECT_EQ(m_pA, first->m_pFirstTag);
}

// A marker owned by the adopting line stays the same object. One owned by another line is replaced
// in its slot by a copy with the same tags and the new owner, so the original still belongs to
// Line(1) for whoever else holds it.
TEST_F(TransportLineSection, AdoptMarkersSharesOwnAndCopiesOthers)
{
    stTransportSection s;
    sltLayoutMarkerPtr own = s.AddMarker(m_pA, m_pB, Line(0));
    sltLayoutMarkerPtr other = s.AddMarker(m_pC, m_pA, Line(1));
    s.AdoptMarkers(Line(0));
    EXPECT_EQ(own, s.GetMarkers()[0]);
    ASSERT_NE(other, s.GetMarkers()[1]);
    EXPECT_EQ(Line(0), s.GetMarkers()[1]->m_pOwner);
    EXPECT_EQ(m_pC, s.GetMarkers()[1]->m_pFirstTag);
    EXPECT_EQ(m_pA, s.GetMarkers()[1]->m_pSecondTag);
    EXPECT_EQ(Line(1), other->m_pOwner);
}

TEST_F(TransportLineSection, ChunkRoundTripSharesMarkersBetweenArrays)
{
    stTransportSection full = Sample(1.0f);
    full.AddMarker(m_pA, m_pB, Line(0));
    full.AddMarker(m_pC, nullptr, Line(0));
    full.GetLayerValues().m_vfValues = {1.0f, 2.0f};
    full.GetLayerValues().m_vuQuantized = {3};
    stTransportSection cut = full;
    cut.SetActive(false);

    auto out = NewWriter();
    cbSave writer(E_SAVE_VERSION, 0);
    writer.SetStream(out);
    writer.RegisterObject(Line(0));
    // The last argument decides whether markers are written whole (true) or as keys only (false).
    // The order matters: full goes first, so that the keys in cut refer to markers the reader has
    // already loaded.
    ASSERT_TRUE(full.Serialize(*out, writer, true));
    ASSERT_TRUE(cut.Serialize(*out, writer, false));
    tfExpectGolden(tfGoldenPath("SimTransport", "section_v7.bin"), BytesOf(*out));

    cbSave reader(E_SAVE_VERSION, 0);
    auto in = ReaderOf(*out);
    reader.SetStream(in);
    u32 loadedLine = 0;
    // Registered in the position Line(0) had in the writer, so the stored owner resolves to this
    // address instead.
    reader.RegisterObject(&loadedLine);
    stTransportSection full2, cut2;
    ASSERT_TRUE(full2.Serialize(*in, reader, true));
    ASSERT_TRUE(cut2.Serialize(*in, reader, false));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(full.GetStart(), full2.GetStart());
    EXPECT_EQ(12.5f, full2.GetLength());
    EXPECT_EQ(0.75f, full2.GetLayoutEnd());
    EXPECT_EQ(stETransportSectionType_RUNEND, full2.GetType());
    EXPECT_FALSE(cut2.IsActive());
    EXPECT_EQ((slaFloatSlots{1.0f, 2.0f}), full2.GetLayerValues().m_vfValues);
    ASSERT_EQ(2u, full2.GetMarkers().size());
    ASSERT_EQ(2u, cut2.GetMarkers().size());
    // Pointer equality, not equal contents: the key read for cut2 must lead to the very object
    // loaded for full2.
    EXPECT_EQ(full2.GetMarkers()[0], cut2.GetMarkers()[0]);
    EXPECT_EQ(full2.GetMarkers()[1], cut2.GetMarkers()[1]);
    EXPECT_EQ(m_pA, full2.GetMarkers()[0]->m_pFirstTag);
    EXPECT_EQ(m_pB, full2.GetMarkers()[0]->m_pSecondTag);
    EXPECT_EQ(m_pC, full2.GetMarkers()[1]->m_pSecondTag); // no second tag: the first stands in
    EXPECT_EQ(reinterpret_cast<stCoTransportLine*>(&loadedLine), full2.GetMarkers()[0]->m_pOwner);
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(TransportLineSection, OlderChunksKeepLaterFieldsAtDefaults)
{
    // Each version adds fields to the one before, so the blocks below follow the stored order.
    // Reading must consume exactly what the version holds; an extra field read from an old record
    // would move the end position checked afterwards.
    for (u16 version = 0; version <= 6; ++version)
    {
        auto out = NewWriter();
        cbSave writer(E_SAVE_VERSION, 0);
        writer.SetStream(out);
        {
            cbSerializeTag tag(*out, version);
            // In stored order: start (4, 5, 6), direction (0, 1), border (-1, 0), border scale 1
            // and length 9.5. Version 0 stops after eight values, so its length stays 0.
            f32 geometry[] = {4, 5, 6, 0, 1, -1, 0, 1, 9.5f};
            for (u32 i = 0; i < (version >= 1 ? 9u : 8u); ++i)
                out->SerializeF32(geometry[i]);
            if (version >= 2)
            {
                s32 type = stETransportSectionType_BEGINCUT;
                f32 part[] = {0.5f, 1.0f};
                out->SerializeS32(type);
                out->SerializeF32(part[0]);
                out->SerializeF32(part[1]);
                u8 none = 0;
                u32 nullPointer = 0;
                // Up to version 4 the pattern is a presence byte, followed by a name when set;
                // from version 5 it is a 4-byte id. Zero means no pattern in both.
                if (version >= 5)
                    out->SerializeU32(nullPointer);
                else
                    out->SerializeU8(none);
            }
            if (version >= 3)
            {
                // Stored as inactive because the default is active: versions 0 to 2 must report
                // true, 3 and later false.
                u8 active = 0;
                out->SerializeU8(active);
            }
            if (version >= 4)
            {
                u32 index = 3, kind = 4;
                u8 has = 0;
                out->SerializeU32(index);
                out->SerializeU32(kind);
                out->SerializeU8(has);
            }
            if (version >= 6)
            {
                // Each array is preceded by its own count, the quantized values first, then the
                // floats, with one element in each.
                u32 count = 1;
                u16 quantized = 7;
                f32 value = 7.0f;
                out->SerializeU32(count);
                out->SerializeU16(quantized);
                out->SerializeU32(count);
                out->SerializeF32(value);
            }
        }
        cbSave reader(E_SAVE_VERSION, 0);
        auto in = ReaderOf(*out);
        reader.SetStream(in);
        stTransportSection s;
        ASSERT_TRUE(s.Serialize(*in, reader, true)) << version;
        EXPECT_EQ(in->GetSize(), in->Tell()) << version;
        EXPECT_EQ(P3f(4, 5, 6), s.GetStart());
        EXPECT_EQ(P2f(-1, 0), s.GetBorder());
        EXPECT_EQ(version >= 1 ? 9.5f : 0.0f, s.GetLength()) << version;
        EXPECT_EQ(version >= 2 ? stETransportSectionType_BEGINCUT : stETransportSectionType_NONE, s.GetType());
        EXPECT_EQ(version >= 2 ? 0.5f : 0.0f, s.GetLayoutStart());
        EXPECT_EQ(version < 3, s.IsActive()) << version;
        EXPECT_EQ(version >= 4 ? 4u : 2u, s.GetFoundation().m_eKind) << version;
        EXPECT_EQ(version >= 6 ? 1u : 0u, s.GetLayerValues().m_vuQuantized.size()) << version;
    }
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

// With a template given, the geometry is left to the template and the record supplies its own type
// and markers. The reversed flag survives from save version 29 on; at 16 and 28 it reads back as
// false.
TEST_F(TransportLineSection, CompactFormBySaveVersion)
{
    struct Case
    {
        s32 save;
        const char* golden;
    };
    const Case cases[] = {{16, "section_compact_save16.bin"},
                          {28, "section_compact_save28.bin"},
                          {29, "section_compact_save29.bin"},
                          {E_SAVE_VERSION, "section_compact_save37.bin"}};
    for (const Case& c : cases)
    {
        stTransportSection plain = Sample(1.0f);
        plain.SetReversed(true);
        plain.SetActive(false);
        plain.AddMarker(m_pB, m_pA, Line(0));
        stTransportSection templated = Sample(50.0f);
        templated.SetType(stETransportSectionType_ENDCUT);
        templated.AddMarker(m_pC, m_pC, Line(0));
        auto out = NewWriter();
        cbSave writer(c.save, 0);
        writer.SetStream(out);
        writer.RegisterObject(Line(0));
        ASSERT_TRUE(plain.SerializeCompact(*out, writer, true, nullptr));
        ASSERT_TRUE(templated.SerializeCompact(*out, writer, true, &plain));
        tfExpectGolden(tfGoldenPath("SimTransport", c.golden), BytesOf(*out));

        // Differs on purpose from the template used for writing and from the written section.
        // Start x can be 1, 50 or -8, and only -8 shows that the geometry came from the template
        // passed to the reader.
        stTransportSection model = Sample(-8.0f);
        model.SetLength(3.0f);
        cbSave reader(c.save, 0);
        auto in = ReaderOf(*out);
        reader.SetStream(in);
        reader.RegisterObject(Line(1));
        stTransportSection a, b;
        ASSERT_TRUE(a.SerializeCompact(*in, reader, true, nullptr));
        ASSERT_TRUE(b.SerializeCompact(*in, reader, true, &model));
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.save;
        EXPECT_EQ(plain.GetStart(), a.GetStart());
        EXPECT_TRUE(a.IsActive()); // not stored: always active on reading
        EXPECT_EQ(c.save >= 29, a.IsReversed()) << c.save;
        // The template's geometry with the record's own type and markers.
        EXPECT_EQ(P3f(-8.0f, 2.0f, 3.0f), b.GetStart());
        EXPECT_EQ(3.0f, b.GetLength());
        EXPECT_EQ(stETransportSectionType_ENDCUT, b.GetType());
        ASSERT_EQ(1u, b.GetMarkers().size());
        EXPECT_EQ(m_pC, b.GetMarkers()[0]->m_pFirstTag);
        EXPECT_EQ(Line(1), b.GetMarkers()[0]->m_pOwner);
    }
}

// A key that matches no loaded marker costs only that marker: the record still loads, the list
// keeps its length with a null in the slot, and one error is logged. Code that walks the list must
// therefore expect null entries.
TEST_F(TransportLineSection, UnknownMarkerKeyLeavesTheSlotEmpty)
{
    stTransportSection s = Sample(0.0f);
    s.AddMarker(m_pA, m_pB, nullptr);
    auto out = NewWriter();
    cbSave writer(E_SAVE_VERSION, 0);
    writer.SetStream(out);
    ASSERT_TRUE(s.Serialize(*out, writer, false)); // a key only, never written whole
    cbSave reader(E_SAVE_VERSION, 0);
    auto in = ReaderOf(*out);
    reader.SetStream(in);
    stTransportSection back;
    ASSERT_TRUE(back.Serialize(*in, reader, false));
    ASSERT_EQ(1u, back.GetMarkers().size());
    EXPECT_EQ(nullptr, back.GetMarkers()[0]);
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
    // Operations pass over the empty slot.
    EXPECT_EQ(nullptr, back.FindMarker(m_pA));
    back.SwapMarkerTags();
    oxVector<ctTag*> tags;
    back.CollectMarkerTags(tags);
    EXPECT_TRUE(tags.empty());
}

TEST_F(TransportLineSection, MarkerCountPastTheChunkIsRefused)
{
    auto out = NewWriter();
    cbSave writer(E_SAVE_VERSION, 0);
    writer.SetStream(out);
    stTransportSection s = Sample(0.0f);
    ASSERT_TRUE(s.SerializeCompact(*out, writer, true, nullptr));
    std::vector<u8> bytes = BytesOf(*out);
    // The marker count is the last word of a record without markers.
    bytes[bytes.size() - 4] = 0xFF;
    // Together the four little-endian bytes make 0x7FFFFFFF, or 2147483647 markers, far more than
    // the remaining bytes could hold. The read must fail with the list still empty.
    bytes[bytes.size() - 3] = 0xFF;
    bytes[bytes.size() - 2] = 0xFF;
    bytes[bytes.size() - 1] = 0x7F;
    cbSave reader(E_SAVE_VERSION, 0);
    auto in = ReaderOf(bytes.data(), (u32)bytes.size());
    reader.SetStream(in);
    stTransportSection back;
    EXPECT_FALSE(back.SerializeCompact(*in, reader, true, nullptr));
    EXPECT_TRUE(back.GetMarkers().empty());
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR));
}

// A refused name costs the section its pattern, not the record: reading succeeds, and the length
// and the fields after the name are still consumed in step.
TEST_F(TransportLineSection, PatternNamesGoThroughTheConfinedLookup)
{
    strTrackManager tracks;
    for (const char* name : {"../../etc/passwd", "data/../../secret.layout", "/abs/path"})
    {
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, 3);
            f32 geometry[] = {0, 0, 0, 1, 0, 0, 1, 1, 5};
            for (f32& v : geometry)
                out->SerializeF32(v);
            s32 type = -1;
            f32 part[] = {0, 1};
            out->SerializeS32(type);
            out->SerializeF32(part[0]);
            out->SerializeF32(part[1]);
            u8 has = 1;
            out->SerializeU8(has);
            oxFixedString pattern(name);
            pattern.Serialize(*out);
            u8 active = 1;
            out->SerializeU8(active);
        }
        cbSave reader(E_SAVE_VERSION, 0);
        auto in = ReaderOf(*out);
        reader.SetStream(in);
        stTransportSection s;
        // Any non-null address will do here. It makes the later null check meaningful, since
        // reading has to clear the old pattern rather than leave it.
        s.SetTrackPattern(reinterpret_cast<strTrackPattern*>(&tracks));
        ASSERT_TRUE(s.Serialize(*in, reader, true)) << name;
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(nullptr, s.GetTrackPattern()) << name;
        EXPECT_EQ(5.0f, s.GetLength());
    }
    EXPECT_EQ(6u, m_oLog.Count(oxLogType_ERROR)); // the lookup's refusal and the section's
}

TEST_F(TransportLineSection, PatternIdsNameOnlyKnownPatterns)
{
    // The written pattern's id is read back standing for an object registered with or
    // without the pattern tag, or for nothing yet: only a known pattern is taken, and
    // no slot is left waiting, in both record forms.
    strTrackPattern* const written = reinterpret_cast<strTrackPattern*>(&m_aLineStandIns[0]);
    u32 readBack = 0;
    // The tag applies to the reader's registration only; the writer always registers under the
    // pattern tag. When registered is false, neither side knows the object and the tag is unused.
    const struct
    {
        bool compact;
        bool registered;
        u32 tag;
        bool kept;
    } cases[] = {{false, true, strESaveTag_PATTERN, true},
                 {false, true, 0, false},
                 {false, true, strESaveTag_CONNECTOR, false},
                 {false, false, 0, false},
                 {true, true, strESaveTag_PATTERN, true},
                 {true, true, 0, false},
                 {true, false, 0, false}};
    for (const auto& c : cases)
    {
        stTransportSection s = Sample(0.0f);
        s.SetTrackPattern(written);
        auto out = NewWriter();
        cbSave writer(E_SAVE_VERSION, 0);
        writer.SetStream(out);
        if (c.registered)
            writer.RegisterObject(written, strESaveTag_PATTERN);
        ASSERT_TRUE(c.compact ? s.SerializeCompact(*out, writer, true, nullptr) : s.Serialize(*out, writer, true));
        cbSave reader(E_SAVE_VERSION, 0);
        auto in = ReaderOf(*out);
        reader.SetStream(in);
        if (c.registered)
            reader.RegisterObject(&readBack, c.tag);
        stTransportSection back;
        ASSERT_TRUE(c.compact ? back.SerializeCompact(*in, reader, true, nullptr) : back.Serialize(*in, reader, true));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(c.kept ? reinterpret_cast<strTrackPattern*>(&readBack) : nullptr, back.GetTrackPattern())
            << c.compact << " " << c.registered << " " << c.tag;
        EXPECT_EQ(0u, reader.GetPendingCount());
    }
    // One error for each of the five rows that are not kept. The message counted next accounts for
    // two, matching the two unregistered rows.
    EXPECT_EQ(5u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_EQ(2u, m_oLog.Count(oxLogType_ERROR, "Section: its pattern is not in the save"));
}

TEST_F(TransportLineSection, UnknownTypesRefuseTheRecord)
{
    // The stored type of a written record replaced by another value.
    const struct
    {
        bool compact;
        s32 type;
        bool good;
    } cases[] = {{false, stETransportSectionType_NONE, true},
                 {false, stETransportSectionType_RUNMIDDLE, true},
                 {false, 7, false},
                 {false, -2, false},
                 {false, 100000, false},
                 {true, stETransportSectionType_BEGINBORDER, true},
                 {true, 7, false},
                 {true, -128, false}};
    for (const auto& c : cases)
    {
        stTransportSection s = Sample(0.0f); // of type RUNEND
        auto out = NewWriter();
        cbSave writer(E_SAVE_VERSION, 0);
        writer.SetStream(out);
        ASSERT_TRUE(c.compact ? s.SerializeCompact(*out, writer, false, nullptr) : s.Serialize(*out, writer, false));
        std::vector<u8> bytes = BytesOf(*out);
        // The chunked record keeps it as 4 bytes after its header and 9 values, the
        // compact one as a byte after 11 values.
        const size_t at = c.compact ? 44 : 40;
        // The offsets are 4 + 9 * 4 = 40 for the chunked form and 11 * 4 = 44 for the compact one.
        // Checking for RUNEND first makes a layout change fail here instead of letting the patch
        // overwrite some other field.
        ASSERT_EQ((u8)stETransportSectionType_RUNEND, bytes[at]);
        // The compact form has a single signed byte for the type, so 100000 can only be tried in
        // the chunked form.
        if (c.compact)
            bytes[at] = (u8)(s8)c.type;
        else
            std::memcpy(&bytes[at], &c.type, 4);
        cbSave reader(E_SAVE_VERSION, 0);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        reader.SetStream(in);
        stTransportSection back;
        EXPECT_EQ(c.good,
                  c.compact ? back.SerializeCompact(*in, reader, false, nullptr) : back.Serialize(*in, reader, false))
            << c.compact << " " << c.type;
        if (c.good)
        {
            EXPECT_EQ(c.type, (s32)back.GetType());
        }
    }
    // Five rows are marked as not good, and each must log exactly one error; the three accepted
    // types log none.
    EXPECT_EQ(5u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ERROR, "Section type 100000 is unknown"));
}
