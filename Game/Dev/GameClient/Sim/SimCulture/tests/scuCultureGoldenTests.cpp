/*
 * Checks the saved form of culture data byte by byte. The golden tests write an object through
 * Write, compare the bytes with a stored file, then read that file into a fresh object and compare
 * its values. The other tests build damaged or inconsistent chunks and expect a failed read or a
 * corrected value. The fixture starts four cultures before anything else, because a value table
 * takes its size from the number of cultures at the moment it is built.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "ceTypedComponentPool.h"
#include "cePrototypeSection.h"
#include "oxXML.h"
#include "scuCoCulture.h"
#include "scuCultureTestWorld.h"
#include "scuCultureValueTable.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"

namespace
{
class CultureGolden : public scuCultureTestWorld
{
protected:
    void SetUp() override
    {
        scuCultureTestWorld::SetUp();
        WriteCulture("Harbour.xml", 0, 1);
        WriteCulture("Uplands.xml", 1, 2);
        WriteCulture("Meadow.xml", 2, 3);
        WriteCulture("Summit.xml", 3, 4);
        // Has to come before a test builds a value table: with the indices 0 to 3 loaded, each new
        // table gets four entries.
        ASSERT_TRUE(StartCultures());
        m_oCulturePool.SetName("SCUCOCULTURE");
        m_oCulturePool.SetTypeId(scuCoCulture::E_COMPONENT_TYPE);
        m_oCulturePool.Init();
        m_oHomes.SetName("CITIZENHOME");
        // The pool's name and the XML element differ in case, so both are set; the Building
        // documents below use the element's spelling.
        m_oHomes.SetElementName("CitizenHome");
        m_oHomes.SetTypeId(sczPsCitizenHome::E_SECTION_TYPE);
        m_oHomes.Init();
        m_oJobs.SetName("JOBPROVIDER");
        m_oJobs.SetElementName("JobProvider");
        m_oJobs.SetTypeId(sczPsJobProvider::E_SECTION_TYPE);
        m_oJobs.Init();
        // Drops whatever the setup logged, so that a test can demand an entirely empty log at its
        // end.
        m_oLog.Clear();
    }
    void TearDown() override
    {
        // The pools exit in the reverse order of their Init, ahead of the base class's own
        // teardown.
        m_oJobs.Exit();
        m_oHomes.Exit();
        m_oCulturePool.Exit();
        scuCultureTestWorld::TearDown();
    }
    static std::string Golden(const char* file) { return tfGoldenPath("SimCulture", file); }
    // Each call gets a fresh writer and returns its bytes, so that two saves can be compared
    // directly.
    static std::vector<u8> Write(const std::function<void(oxStreamIO&)>& writer)
    {
        auto out = NewWriter();
        writer(*out);
        return BytesOf(*out);
    }
    // The golden file's reader, checked to end where the chunk ends.
    static std::shared_ptr<oxStreamBin> ReadGolden(const char* file)
    {
        std::vector<u8> bytes;
        // EXPECT instead of ASSERT, since the ASSERT macros of gtest return without a value and
        // cannot stand in a function that returns one. A missing file still fails the test.
        EXPECT_TRUE(tfReadGolden(Golden(file), bytes)) << file;
        return ReaderOf(bytes.data(), (u32)bytes.size());
    }

    ceTypedComponentPool<scuCoCulture> m_oCulturePool;
    ceTypedPrototypeSectionPool<sczPsCitizenHome> m_oHomes;
    ceTypedPrototypeSectionPool<sczPsJobProvider> m_oJobs;
};
} // namespace

TEST_F(CultureGolden, CultureComponent)
{
    struct Case
    {
        const char* m_pFile;
        u16 m_uVersion;
        u32 m_uCulture;
    };
    // Version 1 stores the culture index; version 0 stores nothing after its tag and has to load
    // as culture 0.
    const Case cases[] = {{"culture_component_v1.bin", 1, 2}, {"culture_component_v0.bin", 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pFile);
        const std::vector<u8> stored = Write([&](oxStreamIO& stream) {
            // The tag stays in scope until the lambda ends, so the index is written while its
            // chunk is open.
            cbSerializeTag tag(stream, c.m_uVersion);
            if (c.m_uVersion)
            {
                u32 culture = c.m_uCulture;
                stream.SerializeU32(culture);
            }
        });
        tfExpectGolden(Golden(c.m_pFile), stored);
        scuCoCulture component;
        auto in = ReadGolden(c.m_pFile);
        ASSERT_TRUE(component.Serialize(*in, nullptr));
        // Equal positions prove that the read left no bytes of the chunk behind.
        EXPECT_EQ(in->GetSize(), in->Tell());
        EXPECT_EQ(c.m_uCulture, component.GetCulture());
        const std::vector<u8> again = Write([&](oxStreamIO& stream) { component.Serialize(stream, nullptr); });
        if (c.m_uVersion == scuCoCulture::E_CHUNK_VERSION)
            EXPECT_EQ(stored, again);
        else
            EXPECT_EQ(stored.size() + 4, again.size()); // the current form adds the index
    }
    EXPECT_EQ(0u, m_oLog.CountTypes(~0));
}

TEST_F(CultureGolden, ValueTables)
{
    scuCultureValueTableU32 jobs;
    jobs.GetValues() = {3, 0, 7, 1};
    scuCultureValueTableF32 attractivity;
    attractivity.GetValues() = {0.5f, 0.25f, 0.0f, 2.0f};
    const std::vector<u8> jobBytes = Write([&](oxStreamIO& stream) { jobs.Serialize(stream); });
    const std::vector<u8> attractivityBytes = Write([&](oxStreamIO& stream) { attractivity.Serialize(stream); });
    tfExpectGolden(Golden("value_table_u32.bin"), jobBytes);
    tfExpectGolden(Golden("value_table_f32.bin"), attractivityBytes);
    // New tables start as zeros, so the values compared below can only come from the golden files.
    scuCultureValueTableU32 jobsRead;
    scuCultureValueTableF32 attractivityRead;
    auto in = ReadGolden("value_table_u32.bin");
    ASSERT_TRUE(jobsRead.Serialize(*in));
    EXPECT_EQ(jobs.GetValues(), jobsRead.GetValues());
    in = ReadGolden("value_table_f32.bin");
    ASSERT_TRUE(attractivityRead.Serialize(*in));
    EXPECT_EQ(attractivity.GetValues(), attractivityRead.GetValues());
    // The stored u32 7 is answered as 7.0.
    EXPECT_FLOAT_EQ(7.0f, jobsRead.GetValue(2));
    // Four entries end at index 3, so 4 is the first index past the table and answers 0.
    EXPECT_FLOAT_EQ(0.0f, jobsRead.GetValue(4));
    EXPECT_FLOAT_EQ(2.0f, attractivityRead.GetValue(3));
    EXPECT_EQ(0u, m_oLog.CountTypes(~0));
}

TEST_F(CultureGolden, BadValueTableChunksFail)
{
    struct Case
    {
        const char* m_pTitle;
        u32 m_uCount;
        u32 m_uValues; // values actually stored
    };
    // The stored count promises more than follows. A count of 3 needs 12 bytes where only 8 are
    // present, and 1000 would need 4000.
    const Case cases[] = {
        {"count past the chunk", 1000, 2}, {"count of the whole 32 bits", 0xFFFFFFFFu, 1}, {"one value short", 3, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pTitle);
        const std::vector<u8> bytes = Write([&](oxStreamIO& stream) {
            cbSerializeTag tag(stream, 0);
            u32 count = c.m_uCount;
            stream.SerializeU32(count);
            for (u32 i = 0; i < c.m_uValues; ++i)
            {
                u32 value = 9;
                stream.SerializeU32(value);
            }
        });
        m_oLog.Clear();
        scuCultureValueTableU32 table;
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        EXPECT_FALSE(table.Serialize(*in));
        // A failed read must leave the four entries from construction in place, neither emptied
        // nor resized to the bad count.
        EXPECT_EQ(4u, table.GetSize());
        EXPECT_EQ(1u, m_oLog.CountFrom(oxLogType_ERROR, "SimCulture"));
    }
}

TEST_F(CultureGolden, JobProviderSection)
{
    oxXML document;
    // The maximum is the sum of the job table, 2 + 6 = 8. The main culture is 2, Meadow, the one
    // with an attractivity, although Summit has the most jobs.
    ASSERT_TRUE(document.Parse("<Building><JobProvider><MaxJobPerCulture><Harbour>2</Harbour><Summit>6</Summit>"
                               "</MaxJobPerCulture><JobAttractivityPerCulture><Meadow>0.75</Meadow>"
                               "</JobAttractivityPerCulture></JobProvider></Building>"));
    std::unique_ptr<cePrototypeSection> made(m_oJobs.CreateSection(&document, nullptr));
    sczPsJobProvider& jobs = static_cast<sczPsJobProvider&>(*made);
    ASSERT_EQ(8u, jobs.GetMaxJob());
    ASSERT_EQ(2u, jobs.GetMainCultureIndex());
    const std::vector<u8> stored = Write([&](oxStreamIO& stream) { jobs.Serialize(stream); });
    tfExpectGolden(Golden("jobprovider_v1.bin"), stored);
    sczPsJobProvider loaded;
    auto in = ReadGolden("jobprovider_v1.bin");
    ASSERT_TRUE(loaded.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(8u, loaded.GetMaxJob());
    EXPECT_EQ(2u, loaded.GetMainCultureIndex());
    EXPECT_EQ(jobs.GetMaxJobValues(), loaded.GetMaxJobValues());
    EXPECT_EQ(jobs.GetAttractivityTable().GetValues(), loaded.GetAttractivityTable().GetValues());
    // Saving the loaded section must give the same bytes, which also covers fields that have no
    // check of their own.
    EXPECT_EQ(stored, Write([&](oxStreamIO& stream) { loaded.Serialize(stream); }));
    // The older form: the section's property tree, which holds nothing of its own.
    const std::vector<u8> old = Write([&](oxStreamIO& stream) { jobs.cePrototypeSection::Serialize(stream); });
    // These bytes come from the base class's Serialize, called by name to get past the section's
    // own override.
    tfExpectGolden(Golden("jobprovider_v0.bin"), old);
    sczPsJobProvider older;
    in = ReadGolden("jobprovider_v0.bin");
    EXPECT_TRUE(older.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    // The old form has no maximum, yet the load succeeds and leaves 0.
    EXPECT_EQ(0u, older.GetMaxJob());
    EXPECT_EQ(0u, m_oLog.CountTypes(~0));
}

TEST_F(CultureGolden, LoadedMaxJobFollowsItsTable)
{
    struct Case
    {
        u32 m_uStored;
        std::vector<u32> m_vJobs;
        u32 m_uLoaded;
        std::vector<std::string> m_vReports;
    };
    // The table decides, not the stored number: 99 is replaced by 1 + 2 + 3 + 4 = 10. A table of
    // zeros gives 0 and a report. A table with one entry for four cultures is reported too, but
    // the load still succeeds, with 3.
    const Case cases[] = {
        {99, {1, 2, 3, 4}, 10, {}},
        {10, {1, 2, 3, 4}, 10, {}},
        {5, {0, 0, 0, 0}, 0, {"sczPsJobProvider::SetMaxJob : invalid maxjob : 0"}},
        {3, {3}, 3, {"sczPsJobProvider::Serialize : invalid m_oMaxJobValues"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uStored);
        const std::vector<u8> bytes = Write([&](oxStreamIO& stream) {
            // Builds the version 1 layout by hand: maximum, main culture, job table, attractivity
            // table. Only this way can the maximum disagree with the table.
            cbSerializeTag tag(stream, 1);
            u32 maxJob = c.m_uStored, main = 0;
            stream.SerializeU32(maxJob);
            stream.SerializeU32(main);
            scuCultureValueTableU32 jobs;
            // Replaces the four entries made by the constructor, so the stored count can differ
            // from the number of cultures.
            jobs.GetValues().assign(c.m_vJobs.begin(), c.m_vJobs.end());
            jobs.Serialize(stream);
            scuCultureValueTableF32 attractivity;
            attractivity.Serialize(stream);
        });
        m_oLog.Clear();
        sczPsJobProvider loaded;
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        EXPECT_TRUE(loaded.Serialize(*in));
        EXPECT_EQ(c.m_uLoaded, loaded.GetMaxJob());
        std::vector<std::string> reports;
        // CountIf serves as a loop over the log: the predicate collects each text and returns
        // false, and the count is not used.
        m_oLog.CountIf([&](const tfRecordingLog::Record& r) {
            reports.push_back(r.m_sText);
            return false;
        });
        EXPECT_EQ(c.m_vReports, reports);
    }
}

TEST_F(CultureGolden, BadJobProviderChunksFail)
{
    auto stored = Write([&](oxStreamIO& stream) {
        sczPsJobProvider jobs;
        jobs.GetMaxJobTable().GetValues() = {1, 2, 3, 4};
        // Agrees with the table, 1 + 2 + 3 + 4 = 10, so the chunk is sound until it is cut.
        jobs.SetMaxJob(10);
        jobs.Serialize(stream);
    });
    // Cut inside the job table, and inside the attractivity table.
    for (size_t cut : {size_t(14), stored.size() - 3})
    {
        SCOPED_TRACE(cut);
        std::vector<u8> bytes(stored.begin(), stored.begin() + cut);
        // The chunk's own size field says what is left.
        const u32 size = (u32)cut - 1;
        // The size takes bytes 1 to 3, high byte first, and counts everything after byte 0. A cut
        // at 14 gives 13, stored as 0, 0, 13. The outer chunk then matches the shortened data, and
        // the failure has to be found in the tables inside.
        bytes[1] = (u8)(size >> 16);
        bytes[2] = (u8)(size >> 8);
        bytes[3] = (u8)size;
        m_oLog.Clear();
        sczPsJobProvider loaded;
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        EXPECT_FALSE(loaded.Serialize(*in));
        EXPECT_TRUE(m_oLog.Has(oxLogType_ERROR, "sczPsJobProvider::Serialize : unreadable chunk"));
    }
}

TEST_F(CultureGolden, CitizenHomeSection)
{
    oxXML document;
    ASSERT_TRUE(document.Parse("<Building><CitizenHome><MaxCitizen>12</MaxCitizen><Richness>3</Richness>"
                               "</CitizenHome></Building>"));
    std::unique_ptr<cePrototypeSection> made(m_oHomes.CreateSection(&document, nullptr));
    const std::vector<u8> stored = Write([&](oxStreamIO& stream) { made->Serialize(stream); });
    tfExpectGolden(Golden("citizenhome.bin"), stored);
    // Built directly and not from the XML, so the 12 and the 3 checked below must come from the
    // file.
    sczPsCitizenHome loaded;
    auto in = ReadGolden("citizenhome.bin");
    ASSERT_TRUE(loaded.Serialize(*in));
    EXPECT_EQ(in->GetSize(), in->Tell());
    EXPECT_EQ(12u, loaded.GetMaxCitizen());
    EXPECT_EQ(3u, loaded.GetRichness());
    EXPECT_EQ(stored, Write([&](oxStreamIO& stream) { loaded.Serialize(stream); }));
    EXPECT_EQ(0u, m_oLog.CountTypes(~0));
}
