// The beach tourism rules' save chunk: version 6 and the layouts of versions 1
// to 5 against golden files, reads into a manager never initialised, the same
// bytes from a second save, and damaged, newer or oversized chunks refused
// with the manager left as it was; the nested records' goldens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "cbSave.h"
#include "pesManagerTourist.h"

namespace
{
// Fills a manager with known values, writes its chunk to memory in the current or an older layout,
// compares the bytes with golden files and loads them into a manager marked with other values. The
// marks show which fields a load has set and which it has left alone. The chunk opens with the
// state of the random generator, so the generator must start from this fixed seed for the bytes to
// match the goldens on each run. Write and Read do the transport for the whole-chunk tests, while
// the nested records are serialized directly.
constexpr u32 k_BeachChunkSeed = 4242;

// Every stored field with its own value.
void BeachFill(pesManagerTourist& m)
{
    m.m_uDayCounter = 17;
    m.m_uNbIncommingTourists = 3;
    m.m_uNbFailedIncommingTourists = 1;
    m.m_uNbLeavingTourists = 2;
    m.m_uNbActivityProcessed = 9;
    m.m_uTotalPopulation = 41;
    m.m_dMoneySpentByTourists = 120.5;
    m.m_dTotalIncome = 900.25;
    m.m_dSalaries = 300.0;
    m.m_dUtilitiesUpkeep = 11.0;
    m.m_dHotelsUpkeep = 12.0;
    m.m_dCivicServicesUpkeep = 13.0;
    m.m_dActivitiesUpkeep = 14.0;
    m.m_dBarracksUpkeep = 15.0;
    m.m_dTotalExpenses = 365.0;
    m.m_fElecCoverage = 0.75f;
    m.m_fWasteCoverage = 0.5f;
    m.m_bNewActivityAttractiveness = false;
    m.m_fMostImportantActivityDonePerDay = 62.5f;
    m.m_fTouristActivitiesDaySatisfaction = 33.0f;
    m.m_uLastBestScore = 7;
    // Each hour's vector is emptied before it is filled, since push_back would add to what the
    // constructor may have put there. The quarter steps are exact in a float, so the stored bytes
    // do not depend on rounding.
    for (u32 h = 0; h < pesManagerTourist::E_HOURS; ++h)
    {
        m.m_avMoneySpentByHour[h].clear();
        for (u32 r = 0; r < 4; ++r)
            m.m_avMoneySpentByHour[h].push_back((f32)h + 0.25f * (f32)r);
    }
    m.m_LastMonth.m_uNbActivityProcessed = 8;
    m.m_LastMonth.m_uNbLeavingTourists = 4;
    m.m_LastMonth.m_dTotalIncome = 800.0;
    m.m_LastMonth.m_fWasteCoverage = 0.25f;
    m.m_LastMonth.m_fHotelSatisfaction = 55.0f;
    m.m_vProfiles.clear();
    // The fifth profile, k = 4, gets a mean of 2.0 + 0.5 x 4 = 4.0, which the round trip test
    // reads back.
    for (s32 k = 0; k < 5; ++k)
        m.m_vProfiles.push_back({k, k % 3, 2.0f + 0.5f * (f32)k, 4 - k});
    m.m_bNewTourismImmigration = false;
    for (u32 r = 0; r < 4; ++r)
    {
        m.m_auSatisfiedDepartures[r] = r + 1;
        m.m_auUnsatisfiedDepartures[r] = 2 * r;
        m.m_auTotalDepartures[r] = 3 * r + 1;
        // Starts from a fresh record and then sets the three counts by index: entry 1 has a total
        // of 31 and entry 2 holds 12, 22 and 32, values the tests look for after loading.
        m.m_aLeavingTourist[r] = psManagerTouristImmigrationInfo();
        m.m_aLeavingTourist[r].m_uSatisfied = 10 + r;
        m.m_aLeavingTourist[r].m_uUnsatisfied = 20 + r;
        m.m_aLeavingTourist[r].m_uTotal = 30 + r;
    }
    m.m_uLastImmigrationTurn = 5;
    m.m_uLastImmigrationStep = 6;
    m.m_uNextImmigrationTurn = 7;
    m.m_uNextImmigrationStep = 8;
    m.m_bImmigrationPending = true;
    m.m_uHourStep = 4;
    m.m_fHotelLeisureSatisfaction = 61.0f;
    m.m_fHotelNatureSatisfaction = 62.0f;
    m.m_fHotelHealthSatisfaction = 63.0f;
    m.m_fHotelSecuritySatisfaction = 64.0f;
    m.m_fHotelRetailSatisfaction = 65.0f;
    // The mean of the five satisfactions above, (61 + 62 + 63 + 64 + 65) / 5.
    m.m_fHotelSatisfaction = 63.0f;
    m.m_vfImmigrationRemainder = {0.0f, 0.5f, 0.25f, 0.125f};
    m.m_vfReservedByRichness = {0.0f, 0.0f, 0.0f, 0.0f};
}

// Values a load must not touch when the chunk does not hold them.
void BeachMark(pesManagerTourist& m)
{
    m.m_uDayCounter = 999;
    m.m_uHourStep = 99;
    m.m_aLeavingTourist[1].m_uTotal = 77;
    m.m_fHotelSatisfaction = 88.0f;
    m.m_fHotelLeisureSatisfaction = 87.0f;
    // One and two entries against the four of BeachFill, so the length alone tells whether a load
    // has replaced a vector.
    m.m_vfImmigrationRemainder = {9.0f};
    m.m_vfReservedByRichness = {8.0f, 8.0f};
}
} // namespace

class BeachTourismChunk : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // Both managers use the same generator, so a chunk written again after a load carries the
        // same generator block as long as nothing was drawn in between.
        m_oWritten.SetRandom(&m_oRandom);
        m_oRead.SetRandom(&m_oRandom);
        BeachFill(m_oWritten);
    }
    static std::string Golden(const std::string& file) { return tfGoldenPath("PluginEngineSim", file.c_str()); }
    static std::vector<u8> Write(pesManagerTourist& manager, u16 version = pesManagerTourist::E_CHUNK_VERSION)
    {
        // The failed check does not stop the test; the bytes written so far are still returned and
        // compared by the caller.
        auto out = NewWriter();
        EXPECT_TRUE(manager.SerializeChunk(*out, version));
        return BytesOf(*out);
    }
    // True when the chunk read well and to its end.
    static bool Read(pesManagerTourist& manager, const std::vector<u8>& bytes)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        load.SetStream(in);
        const bool ok = manager.SceneSerialize(*in, load);
        // Bytes left over count as a failure too, so a reader that takes less than the writer put
        // in is caught even when it reports success.
        return ok && in->Tell() == in->GetSize();
    }
    // The bytes of an empty chunk: its header.
    static u32 HeaderSize()
    {
        auto out = NewWriter();
        {
            // The tag lives in a block of its own so that it is finished before the stream's bytes
            // are measured.
            cbSerializeTag tag(*out, pesManagerTourist::E_CHUNK_VERSION);
        }
        return (u32)BytesOf(*out).size();
    }

    tfRecordingLog m_oLog;
    // Declared before the managers, so it is built before them and destroyed after them; they hold
    // a pointer to it.
    oxRandom m_oRandom{k_BeachChunkSeed};
    pesManagerTourist m_oWritten;
    // Constructed, never initialised: the reader of old saves uses such a manager.
    pesManagerTourist m_oRead;
};

TEST_F(BeachTourismChunk, VersionSixRoundTripsIntoAManagerNeverInitialised)
{
    const std::vector<u8> bytes = Write(m_oWritten);
    tfExpectGolden(Golden("beach_tourism_chunk_v6.bin"), bytes);
    // A second save gives the same bytes, so writing changes neither the manager nor the
    // generator.
    EXPECT_EQ(bytes, Write(m_oWritten));
    BeachMark(m_oRead);
    ASSERT_TRUE(Read(m_oRead, bytes));
    // Saving the loaded manager again compares all stored fields at once; the single checks below
    // only make a failure easier to read.
    EXPECT_EQ(bytes, Write(m_oRead));
    EXPECT_EQ(17u, m_oRead.m_uDayCounter);
    EXPECT_EQ(4u, m_oRead.m_uHourStep);
    EXPECT_TRUE(m_oRead.m_bImmigrationPending);
    EXPECT_FALSE(m_oRead.m_bNewTourismImmigration);
    ASSERT_EQ(5u, m_oRead.m_vProfiles.size());
    EXPECT_FLOAT_EQ(4.0f, m_oRead.m_vProfiles[4].m_fMean);
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

// What each layout added shows in the thresholds: the day counter came with version 2, the leaving
// tourists with 3, the hour step with 4 and the hotel satisfactions with 5. A field the chunk
// lacks keeps its mark, such as 999 for the day counter in version 1.
TEST_F(BeachTourismChunk, OlderLayoutsRestoreWhatTheyHoldAndKeepTheRest)
{
    for (u16 version = 1; version <= 5; ++version)
    {
        SCOPED_TRACE(version);
        const std::vector<u8> bytes = Write(m_oWritten, version);
        tfExpectGolden(Golden("beach_tourism_chunk_v" + std::to_string(version) + ".bin"), bytes);
        // A new manager for each version, so no value loaded from one layout can pass for a kept
        // mark in the next. It is given no generator, and the load must manage without one.
        pesManagerTourist read;
        BeachMark(read);
        ASSERT_TRUE(Read(read, bytes));
        EXPECT_EQ(version >= 2 ? 17u : 999u, read.m_uDayCounter);
        EXPECT_EQ(version >= 3 ? 31u : 77u, read.m_aLeavingTourist[1].m_uTotal);
        EXPECT_EQ(version >= 4 ? 4u : 99u, read.m_uHourStep);
        // Version 4 and older keep the hotel satisfactions and the two vectors.
        EXPECT_FLOAT_EQ(version >= 5 ? 63.0f : 88.0f, read.m_fHotelSatisfaction);
        EXPECT_FLOAT_EQ(version >= 5 ? 61.0f : 87.0f, read.m_fHotelLeisureSatisfaction);
        // Version 5 leaves these alone as well: both vectors keep their marks in all five layouts
        // tried here.
        EXPECT_EQ(std::vector<f32>{9.0f},
                  std::vector<f32>(read.m_vfImmigrationRemainder.begin(), read.m_vfImmigrationRemainder.end()));
        EXPECT_EQ(2u, read.m_vfReservedByRichness.size());
    }
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}

TEST_F(BeachTourismChunk, TheGeneratorBlockComesFromTheRulesGeneratorAndIsDropped)
{
    const std::vector<u8> first = Write(m_oWritten);
    // One draw changes the generator's state, and that is the only difference between the two
    // saves.
    m_oRandom.Next();
    const std::vector<u8> second = Write(m_oWritten);
    EXPECT_NE(first, second);
    const u32 header = HeaderSize();
    // Past the generator block the two saves agree.
    EXPECT_EQ(std::vector<u8>(first.begin() + header + 2500, first.end()),
              std::vector<u8>(second.begin() + header + 2500, second.end()));
    // Copied before the load, so a draw made while reading would set the two generators apart and
    // the next numbers would differ.
    oxRandom before(m_oRandom);
    ASSERT_TRUE(Read(m_oRead, second));
    // Saving and loading draw nothing from the generator.
    EXPECT_EQ(before.Next(), m_oRandom.Next());
}

// A refused chunk must change nothing, not even the fields that came before the damage. A reader
// that assigned values as it went would already have replaced the day counter when it reached the
// cut in the last vector.
TEST_F(BeachTourismChunk, DamagedChunksAreRefusedAndLeaveTheManagerAsItWas)
{
    const std::vector<u8> good = Write(m_oWritten);
    const u32 header = HeaderSize();
    // The first hourly vector's count: after the generator block, six counters,
    // nine money fields, two coverages, a flag and four words.
    const u32 hourCount = header + 2500 + 24 + 72 + 8 + 1 + 16;
    std::vector<u8> oversized = good;
    // More than two thousand million entries, far beyond what the chunk holds, so the count has to
    // be checked against the remaining bytes before it is used.
    const u32 huge = 0x7FFFFFFFu;
    std::memcpy(oversized.data() + hourCount, &huge, 4);
    const struct
    {
        const char* what;
        std::vector<u8> bytes;
    } rows[] = {
        {"cut in the generator block", std::vector<u8>(good.begin(), good.begin() + header + 100)},
        {"cut in the last vector", std::vector<u8>(good.begin(), good.end() - 2)},
        {"hourly count past the chunk", oversized},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Cleared for each row, so that every damaged chunk has to log an error of its own.
        m_oLog.Clear();
        pesManagerTourist read;
        BeachMark(read);
        EXPECT_FALSE(Read(read, row.bytes));
        EXPECT_LE(1u, m_oLog.Count(oxLogType_ERROR));
        EXPECT_EQ(999u, read.m_uDayCounter);
        EXPECT_EQ(99u, read.m_uHourStep);
        EXPECT_EQ(1u, read.m_vfImmigrationRemainder.size());
    }
}

TEST_F(BeachTourismChunk, ANewerChunkIsRefused)
{
    auto out = NewWriter();
    {
        // One above the highest version the manager writes, followed by 2800 bytes of zeros. Had
        // the load taken any of them, the day counter could show it, as its mark is 999.
        cbSerializeTag tag(*out, pesManagerTourist::E_CHUNK_VERSION + 1);
        u32 word = 0;
        for (u32 i = 0; i < 700; ++i)
            out->SerializeU32(word);
    }
    BeachMark(m_oRead);
    EXPECT_FALSE(Read(m_oRead, BytesOf(*out)));
    EXPECT_LE(1u, m_oLog.Count(oxLogType_ERROR));
    EXPECT_EQ(999u, m_oRead.m_uDayCounter);
}

TEST_F(BeachTourismChunk, NestedRecordsMatchTheirGoldens)
{
    auto info = NewWriter();
    ASSERT_TRUE(m_oWritten.m_LastMonth.Serialize(*info));
    tfExpectGolden(Golden("beach_tourism_info_v2.bin"), BytesOf(*info));
    auto older = NewWriter();
    // The same record in its older layout, written by naming the version.
    ASSERT_TRUE(m_oWritten.m_LastMonth.Serialize(*older, 1));
    const std::vector<u8> v1 = BytesOf(*older);
    tfExpectGolden(Golden("beach_tourism_info_v1.bin"), v1);
    // Version 1 holds no hotel satisfactions: the read record keeps its own.
    psManagerTouristInfo read;
    read.m_fHotelSatisfaction = 12.0f;
    auto in = ReaderOf(v1.data(), (u32)v1.size());
    // No version is named for the read, so the record must learn from the bytes themselves that
    // they are in the older layout.
    ASSERT_TRUE(read.Serialize(*in));
    // The written record has 55 here, so 12 can only be the reader's own value; the next two
    // checks show that the fields version 1 does hold were loaded.
    EXPECT_FLOAT_EQ(12.0f, read.m_fHotelSatisfaction);
    EXPECT_EQ(8u, read.m_uNbActivityProcessed);
    EXPECT_DOUBLE_EQ(800.0, read.m_dTotalIncome);

    auto leaving = NewWriter();
    // Entry 2 is used because BeachFill gives its three counts different values, so two fields
    // swapped in the stream would show.
    ASSERT_TRUE(m_oWritten.m_aLeavingTourist[2].Serialize(*leaving));
    const std::vector<u8> leavingBytes = BytesOf(*leaving);
    tfExpectGolden(Golden("beach_tourism_immigration_info_v1.bin"), leavingBytes);
    psManagerTouristImmigrationInfo record;
    auto leavingIn = ReaderOf(leavingBytes.data(), (u32)leavingBytes.size());
    ASSERT_TRUE(record.Serialize(*leavingIn));
    EXPECT_EQ(12u, record.m_uSatisfied);
    EXPECT_EQ(22u, record.m_uUnsatisfied);
    EXPECT_EQ(32u, record.m_uTotal);
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR));
}
