/*
 * Tests how ski lines, their sections and ski slopes are saved and loaded, including older chunk
 * versions and damaged chunks. Current data goes through Save and Load and is compared with golden
 * files; older and broken chunks are put together field by field with sbPut, so the order of those
 * calls has to match the reader. Objects are saved as ids, given by their place in the objects
 * list and counted from 1. Loading takes two steps, Serialize and then PostLoad, and for chunks up
 * to version 2 the levels and the length are computed again from the geometry.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "pesCoGemTourismBuilding.h"
#include "pesCoSkiSlope.h"
#include "pesSkiLineWorld.h"

namespace
{
class SkiLineChunk : public pesSkiLineTest
{
protected:
    void SetUp() override
    {
        pesSkiLineTest::SetUp();
        // The ground drops by half a unit for each unit of x, so a line running towards larger x
        // descends: at x = 64 the height is -32.
        m_fnHeight = [](f32 x, f32) { return -0.5f * x; };
        // The step at x = 128 sets the levels the tests expect. A section from 0 to 64 stays below
        // it and comes out Red, while one from 64 to 192 reaches past it and comes out Black.
        SetSlope([](f32 x, f32) { return x < 128.0f ? 60.0f : 90.0f; });
    }
    // A descending line of three sections, two tourists, counters, closed.
    pesCoSkiLine* Filled(pesCoGemTourist* a, pesCoGemTourist* b)
    {
        // Four points give sections of 64, 128 and 128, so the length is 320.
        pesCoSkiLine* ski = NewSkiLine({{0, 0}, {64, 0}, {192, 0}, {320, 0}});
        ski->ComputeLevels();
        // The first tourist rides twice, so the use frequency becomes 3 while the list holds two
        // distinct tourists.
        for (pesCoGemTourist* tourist : {a, b, a})
        {
            ski->IncUseFrequency();
            ski->AddTourist(tourist);
        }
        ski->IncCounter(oxFixedString("Rides"), 12);
        // The counter does not exist yet and goes straight to -3, which checks that negative
        // values are saved too.
        ski->DecCounter(oxFixedString("Queue"), 3);
        // Closed differs from what a line is when its chunk stores no such flag, so the flag must
        // really come from the chunk.
        ski->SetOpen(false);
        return ski;
    }
    static std::vector<u8> SaveLine(pesCoSkiLine& ski, const Objects& objects)
    {
        return Save(objects, [&](oxStreamIO& stream, cbSave& save) { return ski.Serialize(stream, &save); });
    }
    // Runs Serialize alone; tests that look at the finished line use LoadAndFix.
    static bool LoadLine(const std::vector<u8>& bytes, pesCoSkiLine& ski, const Objects& objects)
    {
        return Load(bytes, objects, [&](oxStreamIO& stream, cbSave& save) {
            const bool ok = ski.Serialize(stream, &save);
            return ok;
        });
    }
    static bool LoadAndFix(const std::vector<u8>& bytes, pesCoSkiLine& ski, const Objects& objects)
    {
        const bool ok = LoadLine(bytes, ski, objects);
        // Runs even after a failed load, so the checks on a refused chunk see the line as PostLoad
        // leaves it.
        ski.PostLoad(nullptr);
        return ok;
    }
    // A section chunk of that version, owner id given from v1 on.
    static void PutSection(oxStreamIO& out, u16 version, f32 slope, u32 level, u32 owner, f32 length)
    {
        // Each section is a chunk of its own inside the line's chunk, with a version that is
        // independent of the line's version.
        cbSerializeTag tag(out, version);
        sbPut(out, slope);
        sbPut(out, level);
        // The level is written twice, for the level and for the revert level, so both carry the
        // same value.
        sbPut(out, level);
        if (version >= 1)
            sbPut(out, owner);
        if (version >= 2)
            sbPut(out, length);
    }
    // A line chunk of an older version: two sections of that section version,
    // stored levels Black / Green, a length of 7, one tourist id 1, closed.
    static std::vector<u8> OldLine(u16 version, u16 sectionVersion)
    {
        return sbChunkBytes(version, [&](oxStreamIO& out) {
            // A chunk of version 0 has no body.
            if (version < 1)
                return;
            sbPut<u32>(out, 2);
            // Level 3 is Black. The geometry used with this chunk would make the first section
            // Red, so the result tells stored levels from computed ones.
            PutSection(out, sectionVersion, 0.25f, 3, 0, 5.0f);
            PutSection(out, sectionVersion, 0.5f, 3, 0, 6.0f);
            // The revert flag came with version 3 but stands before the two levels that came with
            // version 2. Appending the fields in the order of their versions would shift
            // everything after it.
            if (version >= 3)
                sbPut<u8>(out, 1);
            if (version >= 2)
            {
                // The line's own level, Black, is followed by its revert level, Green.
                sbPut<u32>(out, 3);
                sbPut<u32>(out, 0);
            }
            // Differs from the real length of 192, so a stored length can be told from a computed
            // one.
            if (version >= 4)
                sbPut<f32>(out, 7.0f);
            if (version >= 5)
            {
                // One tourist, then its id, which is 1, followed by the two frequencies.
                sbPut<u32>(out, 1);
                sbPut<u32>(out, 1);
                sbPut<u32>(out, 4);
                sbPut<u32>(out, 1);
            }
            // Zero means closed. Chunks below version 6 lack this byte, and their lines load as
            // open.
            if (version >= 6)
                sbPut<u8>(out, 0);
        });
    }
};

std::vector<pesESkiLevel> LevelsOf(const pesCoSkiLine& ski)
{
    std::vector<pesESkiLevel> out;
    for (const pesSkiSection& section : ski.GetSkiSections())
        out.push_back(section.m_eSkiLevel);
    return out;
}
} // namespace

TEST_F(SkiLineChunk, TheLineChunkRoundTripsByteForByte)
{
    pesCoGemTourist* a = NewTourist();
    pesCoGemTourist* b = NewTourist();
    pesCoSkiLine* ski = Filled(a, b);
    // The line is in the list as well, because its sections save the id of their owner.
    const Objects objects = {{a, ceSaveTag::E_COMPONENT}, {b, ceSaveTag::E_COMPONENT}, {ski, ceSaveTag::E_COMPONENT}};
    const std::vector<u8> bytes = SaveLine(*ski, objects);
    tfExpectGolden(Golden("ski_line_v7.bin"), bytes);

    // Loaded on a line without transport line: nothing is computed.
    pesCoSkiLine* loaded = SkiOf(NewEntity(m_pBarePattern));
    ASSERT_TRUE(LoadAndFix(bytes, *loaded, objects));
    EXPECT_EQ(LevelsOf(*ski), LevelsOf(*loaded));
    // Three sections, of which the first ends at x = 64 and the other two reach x = 128 or beyond.
    EXPECT_EQ((std::vector<pesESkiLevel>{pesESkiLevel_Red, pesESkiLevel_Black, pesESkiLevel_Black}), LevelsOf(*loaded));
    for (const pesSkiSection& section : loaded->GetSkiSections())
        EXPECT_EQ(loaded, section.m_pOwner);
    EXPECT_EQ(ski->GetSkiLevel(), loaded->GetSkiLevel());
    EXPECT_EQ(pesESkiLevel_Revert, loaded->GetRevertSkiLevel());
    EXPECT_FALSE(loaded->IsRevert());
    // The sum of the section lengths 64, 128 and 128, read from the chunk because this line has no
    // geometry to measure.
    EXPECT_EQ(320.0f, loaded->GetStoredLength());
    EXPECT_EQ((std::vector<pesCoGemTourist*>{a, b}),
              std::vector<pesCoGemTourist*>(loaded->GetTourists().begin(), loaded->GetTourists().end()));
    // Both numbers go back to the three rides of two tourists made in Filled.
    EXPECT_EQ(3u, loaded->GetUseFrequency());
    EXPECT_EQ(2u, loaded->GetUniqueFrequency());
    EXPECT_FALSE(loaded->IsOpen());
    EXPECT_EQ(-3, loaded->GetCounter(oxFixedString("Queue")));
    EXPECT_EQ(12, loaded->GetCounter(oxFixedString("Rides")));
    // The sections name their line: the loaded one takes the saved one's id.
    const Objects again = {{a, ceSaveTag::E_COMPONENT}, {b, ceSaveTag::E_COMPONENT}, {loaded, ceSaveTag::E_COMPONENT}};
    EXPECT_EQ(bytes, SaveLine(*loaded, again));
}

TEST_F(SkiLineChunk, SectionAndSlopeChunksRoundTripByteForByte)
{
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {64, 0}});
    pesCoSkiLine* other = NewSkiLine({{0, 0}, {0, 64}});
    const Objects objects = {{ski, ceSaveTag::E_COMPONENT}, {other, ceSaveTag::E_COMPONENT}};
    pesSkiSection section;
    // Exact binary fractions, so the values can be compared for equality after the round trip.
    section.m_fSlope = 0.125f;
    section.m_fLength = 64.0f;
    section.m_eSkiLevel = pesESkiLevel_Blue;
    section.m_eRevertSkiLevel = pesESkiLevel_Black;
    const std::vector<u8> bytes =
        Save(objects, [&](oxStreamIO& stream, cbSave& save) { return section.Serialize(stream, &save, ski); });
    tfExpectGolden(Golden("ski_section_v2.bin"), bytes);
    pesSkiSection loaded;
    ASSERT_TRUE(
        Load(bytes, objects, [&](oxStreamIO& stream, cbSave& save) { return loaded.Serialize(stream, &save, ski); }));
    EXPECT_EQ(0.125f, loaded.m_fSlope);
    EXPECT_EQ(64.0f, loaded.m_fLength);
    EXPECT_EQ(pesESkiLevel_Blue, loaded.m_eSkiLevel);
    EXPECT_EQ(pesESkiLevel_Black, loaded.m_eRevertSkiLevel);
    EXPECT_EQ(ski, loaded.m_pOwner);

    // A stored owner naming the other line is read, and the section stays this line's.
    const std::vector<u8> foreign =
        Save(objects, [&](oxStreamIO& stream, cbSave& save) { return section.Serialize(stream, &save, other); });
    pesSkiSection taken;
    ASSERT_TRUE(
        Load(foreign, objects, [&](oxStreamIO& stream, cbSave& save) { return taken.Serialize(stream, &save, ski); }));
    EXPECT_EQ(ski, taken.m_pOwner);

    // A slope that is no number reads as 0.
    for (const f32 stored : {NAN, INFINITY})
    {
        auto in = std::make_shared<oxStreamBin>();
        in->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        // Written field by field to put the bad slope into the stream directly, with owner id 0 as
        // no objects are given to Load.
        PutSection(*in, 2, stored, 1, 0, 3.0f);
        const std::vector<u8> bytes(static_cast<const u8*>(in->GetBuffer()),
                                    static_cast<const u8*>(in->GetBuffer()) + in->GetSize());
        pesSkiSection odd;
        // Starts at 9 to show that the 0 is set by loading and is not just the initial value.
        odd.m_fSlope = 9.0f;
        EXPECT_TRUE(
            Load(bytes, {}, [&](oxStreamIO& stream, cbSave& save) { return odd.Serialize(stream, &save, ski); }));
        EXPECT_EQ(0.0f, odd.m_fSlope);
        // The length comes after the slope in the chunk, so reading 3 here shows that the repair
        // did not disturb the rest.
        EXPECT_EQ(3.0f, odd.m_fLength);
    }

    // Serialized as a plain local object, without a pool or an entity.
    pesCoSkiSlope slope;
    const std::vector<u8> empty =
        Save(objects, [&](oxStreamIO& stream, cbSave& save) { return slope.Serialize(stream, &save); });
    tfExpectGolden(Golden("ski_slope_v0.bin"), empty);
    EXPECT_TRUE(Load(empty, objects, [&](oxStreamIO& stream, cbSave& save) { return slope.Serialize(stream, &save); }));
}

TEST_F(SkiLineChunk, OlderLineAndSectionVersionsLoad)
{
    pesCoGemTourist* tourist = NewTourist();
    // A single object, so the tourist has id 1, the id that OldLine writes.
    const Objects objects = {{tourist, ceSaveTag::E_COMPONENT}};
    // What the geometry gives for sections of 64 and 128; the other vector is what OldLine stores,
    // level 3 for both.
    const std::vector<pesESkiLevel> computed = {pesESkiLevel_Red, pesESkiLevel_Black};
    const std::vector<pesESkiLevel> stored = {pesESkiLevel_Black, pesESkiLevel_Black};
    const struct
    {
        u16 m_uVersion;
        u16 m_uSectionVersion;
        std::vector<pesESkiLevel> m_vLevels; // computed again up to v2
        pesESkiLevel m_eSkiLevel;
        // True from version 3 on, where the stored flag is kept. Below that the chunk has no such
        // flag.
        bool m_bIsRevert;
        // Up to version 2 the length is computed as 64 + 128 = 192. Version 3 neither computes nor
        // stores it, which leaves 0, and from version 4 on the stored 7 is used.
        f32 m_fLength;
        // Tourists are stored from version 5 on, so the earlier rows expect none.
        u32 m_uTourists;
        bool m_bOpen;
    } rows[] = {
        {1, 0, computed, pesESkiLevel_Black, false, 192.0f, 0, true},
        {1, 1, computed, pesESkiLevel_Black, false, 192.0f, 0, true},
        {2, 2, computed, pesESkiLevel_Black, false, 192.0f, 0, true},
        {3, 2, stored, pesESkiLevel_Black, true, 0.0f, 0, true},
        {4, 1, stored, pesESkiLevel_Black, true, 7.0f, 0, true},
        {5, 2, stored, pesESkiLevel_Black, true, 7.0f, 1, true},
        {6, 0, stored, pesESkiLevel_Black, true, 7.0f, 1, false},
    };
    for (const auto& row : rows)
    {
        // Names both versions in a failure, since version 1 appears in two rows.
        SCOPED_TRACE(testing::Message() << "v" << row.m_uVersion << " sections v" << row.m_uSectionVersion);
        // Sections of 64 and 128: the first Red, the second Black, descending.
        pesCoSkiLine* ski = NewSkiLine({{0, 0}, {64, 0}, {192, 0}});
        ASSERT_TRUE(LoadAndFix(OldLine(row.m_uVersion, row.m_uSectionVersion), *ski, objects));
        EXPECT_EQ(row.m_vLevels, LevelsOf(*ski));
        EXPECT_EQ(row.m_eSkiLevel, ski->GetSkiLevel());
        EXPECT_EQ(row.m_bIsRevert, ski->IsRevert());
        EXPECT_EQ(row.m_fLength, ski->GetStoredLength());
        EXPECT_EQ(row.m_uTourists, (u32)ski->GetTourists().size());
        EXPECT_EQ(row.m_uTourists, ski->GetUniqueFrequency());
        EXPECT_EQ(row.m_bOpen, ski->IsOpen());
        // OldLine writes no counters for these versions, and none may appear.
        EXPECT_TRUE(ski->GetCounters().empty());
        // The chunks store owner 0 or no owner at all, yet each section must belong to the line
        // that loaded it.
        for (const pesSkiSection& section : ski->GetSkiSections())
            EXPECT_EQ(ski, section.m_pOwner);
    }
}

TEST_F(SkiLineChunk, BadChunksAreRefusedOrRepaired)
{
    pesCoGemTourist* tourist = NewTourist();
    pesCoGemTourismBuilding* building =
        static_cast<pesCoGemTourismBuilding*>(m_pBuildings->CreateComponent(nullptr, nullptr));
    // Ids by place: 1 is the tourist and 2 is the building.
    const Objects objects = {{tourist, ceSaveTag::E_COMPONENT}, {building, ceSaveTag::E_COMPONENT}};
    // The rows are of two kinds. A count larger than the rest of the chunk could hold makes the
    // load fail with an error, while a bad value inside a chunk of the right shape is replaced or
    // dropped and the load succeeds.
    const struct
    {
        const char* m_szCase;
        std::vector<u8> m_vBytes;
        bool m_bRead;
        // Null where the repair is checked by its result alone and the row expects no particular
        // message.
        const char* m_szError;
    } rows[] = {
        {"more sections than bytes", sbChunkBytes(7, [](oxStreamIO& out) { sbPut<u32>(out, 1000000); }), false,
         "pesCoSkiLine::Serialize : 1000000 sections, more than the chunk holds"},
        {"more tourists than bytes",
         sbChunkBytes(7,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 0);
                          sbPut<u8>(out, 0);
                          sbPut<u32>(out, 0);
                          sbPut<u32>(out, 0);
                          sbPut<f32>(out, 1.0f);
                          // Nine tourists are announced, but only one id follows, so the list
                          // cannot fit.
                          sbPut<u32>(out, 9);
                          sbPut<u32>(out, 1);
                      }),
         false, "pesCoSkiLine::Serialize : 9 tourists, more than the chunk holds"},
        {"more counters than bytes",
         sbChunkBytes(7,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 0);
                          sbPut<u8>(out, 0);
                          sbPut<u32>(out, 0);
                          sbPut<u32>(out, 0);
                          sbPut<f32>(out, 1.0f);
                          sbPut<u32>(out, 0);
                          sbPut<u32>(out, 0);
                          sbPut<u32>(out, 0);
                          sbPut<u8>(out, 1);
                          // The counters come last, after the open flag, and nothing follows this
                          // count.
                          sbPut<u32>(out, 70000);
                      }),
         false, "pesCoSkiLine::Serialize : 70000 counters, more than the chunk holds"},
        {"a level past Revert",
         sbChunkBytes(3,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 0);
                          sbPut<u8>(out, 0);
                          // Level 9 is replaced by Green. The next word, 4, is Revert, the highest
                          // value a stored level may have.
                          sbPut<u32>(out, 9);
                          sbPut<u32>(out, 4);
                      }),
         true, "pesCoSkiLine::Serialize : ski level 9 refused, Green used"},
        {"a distinct count without tourists",
         sbChunkBytes(5,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 0);
                          sbPut<u8>(out, 0);
                          sbPut<u32>(out, 0);
                          sbPut<u32>(out, 4);
                          sbPut<f32>(out, 1.0f);
                          // No tourists, yet the two words after it are not 0. The unique
                          // frequency must still be 0, the size of the list.
                          sbPut<u32>(out, 0);
                          sbPut<u32>(out, 2);
                          sbPut<u32>(out, 7);
                      }),
         true, nullptr},
        {"a building among the tourists",
         sbChunkBytes(5,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 0);
                          sbPut<u8>(out, 0);
                          sbPut<u32>(out, 0);
                          sbPut<u32>(out, 4);
                          sbPut<f32>(out, 1.0f);
                          // Three ids, 2, 1 and 2, so the building is named twice and the tourist
                          // once. Only the tourist may stay, which gives a unique frequency of 1
                          // although the words stored after the ids are 5 and 3.
                          sbPut<u32>(out, 3);
                          sbPut<u32>(out, 2);
                          sbPut<u32>(out, 1);
                          sbPut<u32>(out, 2);
                          sbPut<u32>(out, 5);
                          sbPut<u32>(out, 3);
                      }),
         true, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        m_Log.Clear();
        // A fresh line for each row, so nothing carries over; it has no geometry, so PostLoad adds
        // no sections either.
        pesCoSkiLine* ski = SkiOf(NewEntity(m_pBarePattern));
        EXPECT_EQ(row.m_bRead, LoadAndFix(row.m_vBytes, *ski, objects));
        if (row.m_szError)
        {
            // Exactly one report is expected for the chunk, not one for each entry that does not
            // fit.
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, row.m_szError));
        }
        // Holds for refused and repaired chunks alike, because no row stores a readable section.
        EXPECT_TRUE(ski->GetSkiSections().empty());
        EXPECT_LE((u32)ski->GetTourists().size(), 1u);
        for (pesCoGemTourist* listed : ski->GetTourists())
            EXPECT_EQ(tourist, listed);
        // The unique frequency has to follow the list that was really loaded, whatever number the
        // chunk gave.
        EXPECT_EQ((u32)ski->GetTourists().size(), ski->GetUniqueFrequency());
    }
}
