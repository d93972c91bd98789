// The citizen manager's chunk and the components' save forms: golden files of the
// current forms, older forms read, and damaged saves refused or cleaned.
#include <gtest/gtest.h>

#include "TestSupport/tfFixedRandomDevice.h"
#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "oxRandom.h"
#include "sczCitizenWorld.h"

namespace
{
// Holds the byte builders and the loader that the tests share. Old chunks are put together field
// by field with U32, U8, F32 and Table, so a test fixes the exact layout of a version itself,
// while the reading side goes through the real Serialize and SceneSerialize methods.
class CitizensSave : public sczCitizenWorld
{
protected:
    static std::string Golden(const char* file) { return tfGoldenPath("SimCitizen", file); }
    static std::vector<u8> ReadGoldenBytes(const char* file)
    {
        std::vector<u8> bytes;
        // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and do
        // not compile in a function that returns a vector. After a failed read the caller goes on
        // with whatever bytes there are.
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return bytes;
    }
    // A save over the stream (its references go through it).
    static std::unique_ptr<cbSave> SaveOn(const std::shared_ptr<oxStreamBin>& stream)
    {
        // The save version is the same for each load here, so an older form is told apart by the
        // version in its chunk's tag alone.
        auto save = std::make_unique<cbSave>(E_SAVE_VERSION, 0);
        save->SetStream(stream);
        return save;
    }
    // Bytes written by the writer into one chunk of the version.
    template <class Body>
    static std::vector<u8> Chunk(u16 version, const Body& body)
    {
        auto out = NewWriter();
        {
            cbSerializeTag tag(*out, version);
            body(*out);
        }
        return BytesOf(*out);
    }
    static void U32(oxStreamIO& s, u32 v) { s.SerializeU32(v); }
    static void U8(oxStreamIO& s, u8 v) { s.SerializeU8(v); }
    static void F32(oxStreamIO& s, f32 v) { s.SerializeF32(v); }
    // Writes the count first and then the values, so an empty table is a single zero word.
    static void Table(oxStreamIO& s, std::vector<u32> values)
    {
        U32(s, (u32)values.size());
        for (u32 v : values)
            U32(s, v);
    }
    // A migration statistics chunk of version 2 with one value per table.
    static void Stats(oxStreamIO& s, u32 value)
    {
        cbSerializeTag tag(s, 2);
        for (u32 t = 0; t < 4; ++t)
            Table(s, {value + t, 0, 0, 0});
        U32(s, 0); // the byte vector, empty
        for (u32 t = 4; t < 8; ++t)
            Table(s, {value + t, 0, 0, 0});
        U32(s, value);
        U32(s, value + 1);
    }
    // Writes lists of zero references in the order citizens, jobless, homeless, homes, providers.
    // The reserved word goes between the citizens and the rest. counts needs at least one entry,
    // since counts[0] is read unconditionally; passing fewer than five cuts the chunk short.
    static void Lists(oxStreamIO& s, u32 satisfactions, bool reserved, std::vector<u32> counts)
    {
        // 0xFFFFFFFF leaves the satisfaction list out altogether, while 0 still writes the count
        // of an empty list.
        if (satisfactions != 0xFFFFFFFFu)
            Table(s, std::vector<u32>(satisfactions, 0));
        Table(s, std::vector<u32>(counts[0], 0));
        if (reserved)
            U32(s, 0);
        for (size_t i = 1; i < counts.size(); ++i)
            Table(s, std::vector<u32>(counts[i], 0));
    }
    bool ReadManager(const std::vector<u8>& bytes, sczCitizenManager& manager)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        auto save = SaveOn(in);
        const bool ok = manager.SceneSerialize(*in, *save);
        // The reader has to stop exactly at the end of the bytes, so a field skipped or read twice
        // shows up even when the load reports success.
        EXPECT_EQ(in->GetSize(), in->Tell());
        save->ResolvePointers(true);
        return ok;
    }

    // Generators seeded from the device read fixed words here.
    tfFixedRandomDevice m_oDevice;
};
} // namespace

TEST_F(CitizensSave, ManagerChunkMatchesItsGoldenFileAndRewritesUnchanged)
{
    // The two values are chosen to be found again after the load: 7 at token index 2, and 2
    // emigrants of richness 3, which land at index 2 of the statistics table.
    m_pManager->SetTheoricTokenVirtualJobNumber(2, 7);
    m_pManager->AddEmigrantValue(3, 2);
    auto out = NewWriter();
    auto save = SaveOn(out);
    ASSERT_TRUE(m_pManager->SceneSerialize(*out, *save));
    const std::vector<u8> written = BytesOf(*out);
    tfExpectGolden(Golden("citizen_manager_v8.bin"), written);

    // This is the same manager that was just written, so both values are cleared first. The 7 and
    // the 2 checked below can then come only from the golden file.
    sczCitizenManager& loaded = *m_pManager;
    loaded.Reset(0);
    loaded.SetTheoricTokenVirtualJobNumber(2, 0);
    ASSERT_TRUE(ReadManager(ReadGoldenBytes("citizen_manager_v8.bin"), loaded));
    EXPECT_EQ(7u, loaded.GetTheoricTokenVirtualJobNumber(2));
    EXPECT_EQ(2u, loaded.GetMigrationStatsSinceStart().m_vNbEmigrantByRichnessIndex[2]);
    // Writing the loaded state again and comparing it with the first bytes catches a field that
    // the reader drops or alters without any getter showing it.
    auto again = NewWriter();
    auto saveAgain = SaveOn(again);
    ASSERT_TRUE(loaded.SceneSerialize(*again, *saveAgain));
    EXPECT_EQ(written, BytesOf(*again));
}

TEST_F(CitizensSave, OlderManagerChunksReadWhatTheyHold)
{
    // The first of the three statistics blocks is the one since the start, which is why this
    // version's row expects 10 immigrants and not 20 or 30.
    const std::vector<u8> v7 = Chunk(7, [](oxStreamIO& s) {
        Stats(s, 10);
        Stats(s, 20);
        Stats(s, 30);
        U32(s, 0);
        U32(s, 0);
        // The block is written as raw 4-byte words with no count in front, one word more than
        // E_STATE_WORDS, so its length here has to match what the manager reads or all the fields
        // after it shift.
        std::vector<u32> block(oxRandom::E_STATE_WORDS + 1, 5u);
        s.Serialize(block.data(), 4, (u32)block.size());
        U32(s, 0);
        U32(s, 0);
        Lists(s, 1, true, {2, 1, 1, 0, 0});
    });
    // This version has no statistics, so the immigrant count is expected to stay at 0 after the
    // Reset.
    const std::vector<u8> v5 = Chunk(5, [](oxStreamIO& s) {
        std::vector<u32> block(oxRandom::E_STATE_WORDS + 1, 9u);
        s.Serialize(block.data(), 4, (u32)block.size());
        U32(s, 0);
        U32(s, 0);
        Lists(s, 0, true, {3, 0, 3, 0, 0});
    });
    // The oldest layout here is the five lists alone, without statistics, random block,
    // satisfaction list or reserved word.
    const std::vector<u8> v1 = Chunk(1, [](oxStreamIO& s) { Lists(s, 0xFFFFFFFFu, false, {2, 2, 1, 0, 1}); });
    tfExpectGolden(Golden("citizen_manager_v7.bin"), v7);
    tfExpectGolden(Golden("citizen_manager_v5.bin"), v5);
    tfExpectGolden(Golden("citizen_manager_v1.bin"), v1);
    struct Case
    {
        const char* file;
        u32 sinceStartImmigrants;  // 0: the reset state
        std::vector<size_t> sizes; // satisfactions, citizens, jobless, homeless, homes, providers
    };
    const Case cases[] = {{"citizen_manager_v7.bin", 10, {1, 2, 1, 1, 0, 0}},
                          {"citizen_manager_v5.bin", 0, {0, 3, 0, 3, 0, 0}},
                          {"citizen_manager_v1.bin", 0, {0, 2, 2, 1, 0, 1}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        m_pManager->Reset(0);
        // A non-zero value set before the load shows that a chunk below version 8 leaves the token
        // numbers as they are: had the reader cleared them, the 4 expected below would be gone.
        m_pManager->SetTheoricTokenVirtualJobNumber(1, 4);
        ASSERT_TRUE(ReadManager(ReadGoldenBytes(c.file), *m_pManager));
        EXPECT_EQ(c.sinceStartImmigrants, m_pManager->GetMigrationStatsSinceStart().m_vNbImmigrantByRichnessIndex[0]);
        EXPECT_EQ(4u, m_pManager->GetTheoricTokenVirtualJobNumber(1)); // no version 8 item
        const std::vector<size_t> sizes = {
            m_pManager->GetSatisfactions().size(),   m_pManager->GetCitizens().size(),
            m_pManager->GetJoblessCitizens().size(), m_pManager->GetHomelessCitizens().size(),
            m_pManager->GetHomes().size(),           m_pManager->GetJobProviders().size()};
        // The sizes are compared before the purge because the zero references still hold their
        // places in the lists at this point.
        EXPECT_EQ(c.sizes, sizes);
        // The null references go at the purge.
        m_pManager->PurgeNullEntries();
        EXPECT_TRUE(m_pManager->GetCitizens().empty());
        EXPECT_TRUE(m_pManager->GetJobProviders().empty());
    }
}

TEST_F(CitizensSave, DamagedManagerChunksAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<u8> bytes;
    };
    // The first chunk announces 100000 entries and ends. The second holds one citizen, the
    // reserved word and an empty jobless list, then stops before the homeless list. The third has
    // a single word where the whole random block should be.
    const Case cases[] = {
        {"count past the chunk", Chunk(1, [](oxStreamIO& s) { U32(s, 100000); })},
        {"lists cut short", Chunk(3,
                                  [](oxStreamIO& s) {
                                      Lists(s, 0xFFFFFFFFu, true, {1, 0});
                                  })},
        {"short random block", Chunk(5, [](oxStreamIO& s) { U32(s, 1); })},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The log is cleared for each case so that the error counted at the end belongs to this
        // chunk and not to the one before.
        m_pLog->Clear();
        auto in = ReaderOf(c.bytes.data(), (u32)c.bytes.size());
        auto save = SaveOn(in);
        EXPECT_FALSE(m_pManager->SceneSerialize(*in, *save));
        // A refused load must leave nothing half done: no reference waiting for ResolvePointers
        // and no citizen in the list.
        EXPECT_EQ(0u, save->GetPendingCount());
        EXPECT_TRUE(m_pManager->GetCitizens().empty());
        EXPECT_GE(m_pLog->Count(oxLogType_ERROR), 1u);
    }
}

TEST_F(CitizensSave, CitizenFormsAndTheirOlderVersions)
{
    sczCoCitizen* citizen = NewCitizen(2);
    citizen->SetJobSearchState(3);
    citizen->SetAlternate(true);
    citizen->SetUpdateStep(12);
    // Satisfaction is saved as a byte, so 55.7 comes back as 55. The largest float has a byte of
    // its own and survives unchanged.
    citizen->GetSatisfaction().Global = 55.7f;
    citizen->GetSatisfaction().Job = 3.40282347e38f;
    auto out = NewWriter();
    auto save = SaveOn(out);
    ASSERT_TRUE(citizen->Serialize(*out, save.get()));
    const std::vector<u8> written = BytesOf(*out);
    tfExpectGolden(Golden("citizen_v11.bin"), written);
    {
        // The copy starts from culture 0, so culture 2 and richness 3 have to come from the file.
        sczCoCitizen* copy = NewCitizen(0);
        const std::vector<u8> bytes = ReadGoldenBytes("citizen_v11.bin");
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        auto load = SaveOn(in);
        ASSERT_TRUE(copy->Serialize(*in, load.get()));
        EXPECT_EQ(2u, copy->GetCultureIndex());
        EXPECT_EQ(3u, copy->GetRichnessId());
        EXPECT_EQ(3u, copy->GetJobSearchState());
        EXPECT_TRUE(copy->GetAlternate());
        EXPECT_EQ(12u, copy->GetUpdateStep());
        EXPECT_EQ(55.0f, copy->GetSatisfaction().Global);
        EXPECT_EQ(3.40282347e38f, copy->GetSatisfaction().Job);
        EXPECT_EQ(55.0f, copy->GetSatisfactionCopy().Global);
        auto again = NewWriter();
        auto saveAgain = SaveOn(again);
        ASSERT_TRUE(copy->Serialize(*again, saveAgain.get()));
        // The bytes match although the copy holds 55 and the first citizen 55.7, since both are
        // cut to the same byte.
        EXPECT_EQ(written, BytesOf(*again));
    }
    // Older forms: culture 1 and a job reference (id 0 or an id nothing registered).
    const auto satisfaction = [](oxStreamIO& s, u16 version) {
        // Version 0 stores four floats and version 1 four bytes. Both hold 40, so one expectation
        // serves each older citizen form.
        cbSerializeTag tag(s, version);
        for (u32 i = 0; i < 4; ++i)
            version ? U8(s, 40) : F32(s, 40.0f);
    };
    // The step is a single byte in this form, and 255 there is read as 0xFFFFFFFF.
    const std::vector<u8> v10 = Chunk(10, [&](oxStreamIO& s) {
        U8(s, 1);
        U8(s, 0);
        U32(s, 1);
        U8(s, 255);
        U32(s, 2);
        U8(s, 3);
        U8(s, 4);
        U32(s, 5);
        U32(s, 6);
        U32(s, 7);
        U8(s, 8);
        U32(s, 9);
        U8(s, 10);
        U32(s, 11);
        U32(s, 1);
        satisfaction(s, 1);
        U32(s, 0);
        U32(s, 0);
    });
    // The step is a full word here, so 300 comes back whole, where the byte form would have
    // stopped at 254. The second byte is 1 in this chunk and 0 in version 10, which gives the
    // different token results.
    const std::vector<u8> v8 = Chunk(8, [&](oxStreamIO& s) {
        U8(s, 1);
        U8(s, 1);
        for (u32 v : {1u, 300u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 1u})
            U32(s, v);
        satisfaction(s, 0);
        U32(s, 0);
        U32(s, 0);
    });
    const std::vector<u8> v5 = Chunk(5, [&](oxStreamIO& s) {
        for (u32 v : {2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u})
            U32(s, v);
        satisfaction(s, 0);
        U32(s, 6);
        U32(s, 1);
        U32(s, 0);  // the ignored reference
        U32(s, 0);  // home
        U32(s, 77); // job: an id (resolves to nothing later)
    });
    tfExpectGolden(Golden("citizen_v10.bin"), v10);
    tfExpectGolden(Golden("citizen_v8.bin"), v8);
    tfExpectGolden(Golden("citizen_v5.bin"), v5);
    struct Case
    {
        const char* file;
        u32 searchState;
        u32 updateStep;
        bool alternate;
        bool token;
        s32 jobState;
    };
    // The version 5 row expects fallback values: search state 0, no alternate, no token job and
    // job state -1.
    const Case cases[] = {{"citizen_v10.bin", 1, 0xFFFFFFFFu, true, false, 1},
                          {"citizen_v8.bin", 1, 300, true, true, 1},
                          {"citizen_v5.bin", 0, 6, false, false, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        sczCoCitizen* copy = NewCitizen(3);
        const std::vector<u8> bytes = ReadGoldenBytes(c.file);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        auto load = SaveOn(in);
        ASSERT_TRUE(copy->Serialize(*in, load.get()));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(1u, copy->GetCultureIndex());
        EXPECT_EQ(2u, copy->GetRichnessId());
        EXPECT_EQ(c.searchState, copy->GetJobSearchState());
        EXPECT_EQ(c.updateStep, copy->GetUpdateStep());
        EXPECT_EQ(c.alternate, copy->GetAlternate());
        EXPECT_EQ(c.token, copy->IsInTokenVirtualJob());
        EXPECT_EQ(40.0f, copy->GetSatisfaction().Global);
        EXPECT_EQ(c.jobState, copy->GetJobState());
        // The job is checked only after this call, because id 77 is looked up here and, matching
        // nothing, has to end as a null job.
        load->ResolvePointers(true);
        EXPECT_EQ(nullptr, copy->GetJob());
    }
}

TEST_F(CitizensSave, StepAndSatisfactionBytesSaturate)
{
    struct Step
    {
        u32 value;
        u8 byte;
        u32 back;
    };
    // Byte 255 is kept for 0xFFFFFFFF, so ordinary steps stop at 254. A step of 255 is written as
    // 254; stored as 255 it would load as 0xFFFFFFFF.
    for (const Step& c : {Step{0, 0, 0}, Step{254, 254, 254}, Step{255, 254, 254}, Step{300, 254, 254},
                          Step{0xFFFFFFFFu, 255, 0xFFFFFFFFu}})
    {
        EXPECT_EQ(c.byte, sczStepToByte(c.value)) << c.value;
        EXPECT_EQ(c.back, sczStepFromByte(c.byte)) << c.value;
    }
    struct Satisfaction
    {
        f32 value;
        u8 byte;
    };
    // Fractions are cut and not rounded, so 99.9 gives 99. Negative values and NaN give 0, and
    // large values stop at 254, because 255 is reserved for the largest float.
    for (const Satisfaction& c :
         {Satisfaction{-3.0f, 0}, Satisfaction{0.0f, 0}, Satisfaction{99.9f, 99}, Satisfaction{254.5f, 254},
          Satisfaction{1000.0f, 254}, Satisfaction{NAN, 0}, Satisfaction{3.40282347e38f, 255}})
        EXPECT_EQ(c.byte, sczSatisfactionToByte(c.value)) << c.value;
    EXPECT_EQ(3.40282347e38f, sczSatisfactionFromByte(255));
    EXPECT_EQ(17.0f, sczSatisfactionFromByte(17));
}

TEST_F(CitizensSave, HomeAndJobProviderForms)
{
    sczCoCitizenHome* home = NewHome(4, 3);
    auto out = NewWriter();
    auto save = SaveOn(out);
    ASSERT_TRUE(home->Serialize(*out, save.get()));
    tfExpectGolden(Golden("home_v3.bin"), BytesOf(*out));
    // The second word is the richness in versions 1 and 2. Version 0 ends before it, and its row
    // expects the 1 that the home was created with.
    const std::vector<u8> v2 = Chunk(2, [](oxStreamIO& s) {
        U32(s, 0);
        U32(s, 2);
        Table(s, {0, 0, 0, 0});
        F32(s, 0.0f);
    });
    const std::vector<u8> v1 = Chunk(1, [](oxStreamIO& s) {
        U32(s, 0);
        U32(s, 4);
    });
    const std::vector<u8> v0 = Chunk(0, [](oxStreamIO& s) { U32(s, 0); });
    tfExpectGolden(Golden("home_v2.bin"), v2);
    tfExpectGolden(Golden("home_v1.bin"), v1);
    tfExpectGolden(Golden("home_v0.bin"), v0);
    struct Case
    {
        const char* file;
        u32 richness;
    };
    for (const Case& c :
         {Case{"home_v3.bin", 3}, Case{"home_v2.bin", 2}, Case{"home_v1.bin", 4}, Case{"home_v0.bin", 1}})
    {
        SCOPED_TRACE(c.file);
        sczCoCitizenHome* copy = NewHome(4, 1);
        const std::vector<u8> bytes = ReadGoldenBytes(c.file);
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        auto load = SaveOn(in);
        ASSERT_TRUE(copy->Serialize(*in, load.get()));
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(c.richness, copy->GetRichnessId());
        // The name has to follow the loaded id, which counts from one while the cultures count
        // from zero: richness 3 takes the name of culture 2.
        EXPECT_EQ(m_pCultures->GetCultureFixedName(c.richness - 1), copy->GetRichnessName());
    }
    sczCoJobProvider* firm = NewFirm({2});
    auto jobs = NewWriter();
    auto jobSave = SaveOn(jobs);
    ASSERT_TRUE(firm->Serialize(*jobs, jobSave.get()));
    tfExpectGolden(Golden("jobprovider_component_v0.bin"), BytesOf(*jobs));
    // A worker count the chunk cannot hold is refused.
    const std::vector<u8> bad = Chunk(0, [](oxStreamIO& s) { U32(s, 5000); });
    auto in = ReaderOf(bad.data(), (u32)bad.size());
    auto load = SaveOn(in);
    EXPECT_FALSE(firm->Serialize(*in, load.get()));
    // The chunk ends right after the count, and the refusal must leave the firm without workers,
    // not with 5000 empty places.
    EXPECT_EQ(0u, firm->GetWorkerCount());
}
