/*
 * Checks the saved bytes of the gem tourism record and of the gem history part that holds such
 * records. A record filled on the fixture's ski gem is written through a stream with a cbSave on
 * it, compared with a golden file and read into a fresh object, whose fields and rewritten bytes
 * must agree. Older record layouts are written by hand and must match their golden files before
 * they are read. The last test cuts, patches or forges chunks and expects a refusal and a logged
 * message for each.
 */
#include <gtest/gtest.h>

#include "cbSave.h"
#include "oxStreamBin.h"
#include "scBudgetStream.h"
#include "scGemHistoryTestSupport.h"

namespace
{
class GemHistoryChunks : public scGemHistoryWorld
{
protected:
    scHistoGemTourism FilledRecord() const
    {
        scHistoGemTourism record;
        record.Init();
        record.Bind(m_pSki.get());
        record.Cash = 1.5;
        record.CashFlow = -2.5;
        record.LastCash = 3.0;
        record.LastCashFlow = 4.0;
        record.TouristAll.NbTourist = 7;
        record.TouristAll.HotelSlotCount = 9;
        record.TouristAll.Satisfaction.Stay = 55.0f;
        // Record i holds i + 1, so four cultures give 1, 2, 3, 4: the number tells which record
        // came back, and 0 is left for one that was not in the chunk.
        for (u32 i = 0; i < record.TouristRichness.size(); ++i)
            record.TouristRichness[i].NbIncomingTourist = i + 1;
        return record;
    }
    // The bytes write puts on a fresh writer with a save on it.
    template <class Write>
    static std::vector<u8> Written(Write write)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        write(*out, save);
        return BytesOf(*out);
    }
    // read on a reader of the bytes with a save on it; true when it answered true
    // and used every byte.
    template <class Read>
    static bool ReadBack(const std::vector<u8>& bytes, Read read)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        const bool ok = read(*in, save);
        // Runs after the read whatever it answered, and before the tests look at GemManager.
        save.ResolvePointers(true);
        return ok && in->Tell() == in->GetSize();
    }
    static std::vector<u8> Golden(const char* file)
    {
        std::vector<u8> bytes;
        EXPECT_TRUE(tfReadGolden(GoldenPath(file), bytes)) << file;
        return bytes;
    }
    // An older record chunk: version 1 or 0, with that many richness records.
    static void WriteOldRecord(oxStreamIO& out, u16 version, scHistoGemTourism record, u32 richness)
    {
        cbSerializeTag tag(out, version);
        // Version 0 has neither the money nor the reference; version 1 still lacks LastCash and
        // LastCashFlow.
        if (version >= 1)
        {
            scSerializeF64(out, record.Cash);
            scSerializeF64(out, record.CashFlow);
            // Stands where the gem manager's reference goes. It is a fixed 1 that no save handed
            // out, yet a version 1 read must still end with GemManager on the ski gem.
            u32 reference = 1;
            out.SerializeU32(reference);
        }
        record.GemName.Serialize(out);
        record.TouristAll.Serialize(out);
        out.SerializeU32(richness);
        // The index wraps round: six records out of four are 0, 1, 2, 3, 0, 1. A richness above 0
        // needs a record whose levels are already sized, or the modulo would divide by zero.
        for (u32 i = 0; i < richness; ++i)
            record.TouristRichness[i % record.TouristRichness.size()].Serialize(out);
    }
};

// Version 2 round-trips and finds its gem manager again by name; versions 1 and 0
// keep what they do not hold, and every chunk's richness records are fitted to
// the four cultures.
TEST_F(GemHistoryChunks, RecordVersions)
{
    scHistoGemTourism written = FilledRecord();
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) { written.Serialize(out, &save); });
    tfExpectGolden(GoldenPath("histo_gem_tourism_v2.bin"), bytes);
    struct Row
    {
        const char* file;
        u16 version;
        u32 richness;
    };
    // The last two rows hold too few and too many levels. Two levels must still give four records,
    // with TouristRichness[3] at 0; six must give four as well, with the 4 of the fourth record
    // kept.
    const Row rows[] = {{"histo_gem_tourism_v2.bin", 2, 4},
                        {"histo_gem_tourism_v1.bin", 1, 4},
                        {"histo_gem_tourism_v0.bin", 0, 4},
                        {"histo_gem_tourism_v1_two_levels.bin", 1, 2},
                        {"histo_gem_tourism_v1_six_levels.bin", 1, 6}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.file);
        if (row.version < 2)
            tfExpectGolden(GoldenPath(row.file), Written([&](oxStreamIO& out, cbSave&) {
                               WriteOldRecord(out, row.version, written, row.richness);
                           }));
        scHistoGemTourism read;
        // Neither value is one that was written (3.0 and 1.5), so finding 8.0 or 9.0 after the
        // read shows that the chunk's version left the field alone.
        read.LastCash = 8.0;
        read.Cash = 9.0;
        ASSERT_TRUE(
            ReadBack(Golden(row.file), [&](oxStreamIO& in, cbSave& save) { return read.Serialize(in, &save); }));
        EXPECT_EQ(oxFixedString("GemSki"), read.GemName);
        EXPECT_EQ(row.version >= 1 ? m_pSki.get() : nullptr, read.GemManager);
        EXPECT_EQ(row.version >= 2 ? 3.0 : 8.0, read.LastCash);
        EXPECT_EQ(row.version >= 1 ? 1.5 : 9.0, read.Cash);
        EXPECT_EQ(7u, read.TouristAll.NbTourist);
        EXPECT_EQ(55.0f, read.TouristAll.Satisfaction.Stay);
        ASSERT_EQ(4u, read.TouristRichness.size());
        EXPECT_EQ(2u, read.TouristRichness[1].NbIncomingTourist);
        EXPECT_EQ(row.richness > 3 ? 4u : 0u, read.TouristRichness[3].NbIncomingTourist);
        if (row.version == 2)
        {
            // An older chunk cannot pass this: without LastCash in it the record keeps 8.0 and
            // would write other bytes.
            EXPECT_EQ(bytes, Written([&](oxStreamIO& out, cbSave& save) { read.Serialize(out, &save); }));
        }
    }
}

// The gem part: step records, then the gem records; it reads back and rewrites
// the same bytes.
TEST_F(GemHistoryChunks, PartVersion1)
{
    scHistoGemBase part;
    part.RecordStep(3, 4);
    part.GetGemRecords().push_back(FilledRecord());
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave& save) { part.SceneSerialize(out, save); });
    tfExpectGolden(GoldenPath("histo_gem_part_v1.bin"), bytes);
    scHistoGemBase read;
    ASSERT_TRUE(ReadBack(Golden("histo_gem_part_v1.bin"),
                         [&](oxStreamIO& in, cbSave& save) { return read.SceneSerialize(in, save); }));
    ASSERT_EQ(1u, read.GetRecords().size());
    ASSERT_EQ(1u, read.GetGemRecords().size());
    EXPECT_EQ(m_pSki.get(), read.GetGemRecords()[0].GemManager);
    EXPECT_EQ(bytes, Written([&](oxStreamIO& out, cbSave& save) { read.SceneSerialize(out, save); }));
    // Without gem records the part writes the step records' version 0.
    scHistoGemBase plain;
    plain.RecordStep(1, 2);
    const std::vector<u8> v0 = Written([&](oxStreamIO& out, cbSave& save) { plain.SceneSerialize(out, save); });
    EXPECT_EQ(0u, v0[0]);
}

// Faults: a record asked without the archive asserts and reads nothing; a part
// whose record fails answers false; counts beyond the bytes left are refused.
TEST_F(GemHistoryChunks, DamagedChunks)
{
    scHistoGemTourism record = FilledRecord();
    const std::vector<u8> good = Written([&](oxStreamIO& out, cbSave& save) { record.Serialize(out, &save); });
    {
        m_pLog->Clear();
        auto in = ReaderOf(good.data(), (u32)good.size());
        scHistoGemTourism read;
        EXPECT_FALSE(read.Serialize(*in, nullptr));
        // The null check has to come before the first read, so that the stream still stands at the
        // start of the chunk.
        EXPECT_EQ(0u, in->Tell());
        EXPECT_EQ(1u, m_pLog->CountAsserts("scHistoGemTourism::Serialize NULL pointer!"));
    }
    scHistoGemBase part;
    // Two records, so that the 8 bytes cut off the end damage the second one while the first is
    // whole.
    part.GetGemRecords().push_back(FilledRecord());
    part.GetGemRecords().push_back(FilledRecord());
    const std::vector<u8> partBytes = Written([&](oxStreamIO& out, cbSave& save) { part.SceneSerialize(out, save); });
    std::vector<u8> cut(partBytes.begin(), partBytes.end() - 8);
    // No step records, then 268435456 gem records announced with no byte behind them; the count
    // has to be held against the bytes left before room is made for it.
    std::vector<u8> huge = Written([&](oxStreamIO& out, cbSave&) {
        cbSerializeTag tag(out, 1);
        u32 steps = 0, gems = 0x10000000u;
        out.SerializeU32(steps);
        out.SerializeU32(gems);
    });
    std::vector<u8> richness = Written([&](oxStreamIO& out, cbSave&) { WriteOldRecord(out, 1, record, 0); });
    // A count of richness records beyond the chunk: the count word follows the
    // tourist record at the end.
    richness[richness.size() - 4] = 0xFF;
    // With the 0xFF set above, the little-endian count word goes from 0 to 0x7F0000FF.
    richness[richness.size() - 1] = 0x7F;
    struct Row
    {
        const char* name;
        const std::vector<u8>* bytes;
        bool part;
    };
    const Row rows[] = {{"record cut short", &cut, true},
                        {"gem count beyond the bytes", &huge, true},
                        {"richness count beyond the bytes", &richness, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_pLog->Clear();
        auto in = ReaderOf(row.bytes->data(), (u32)row.bytes->size());
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        if (row.part)
        {
            scHistoGemBase read;
            EXPECT_FALSE(read.SceneSerialize(*in, save));
            // At most one record: the whole one ahead of the cut may stay, and the huge count must
            // not have sized the list.
            EXPECT_GE(1u, (u32)read.GetGemRecords().size());
        }
        else
        {
            scHistoGemTourism read;
            read.Cash = 5.0;
            EXPECT_FALSE(read.Serialize(*in, &save));
            // In version 1 the money comes before the richness count, so the 1.5 has already gone
            // by when the count is refused. The record must still hold its 5.0, so values may not
            // go straight into it while reading.
            EXPECT_EQ(5.0, read.Cash);
        }
        EXPECT_LE(1u, m_pLog->Count(oxLogType_ERROR) + m_pLog->Count(oxLogType_ASSERT));
    }
}
} // namespace
