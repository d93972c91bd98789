/*
 * Checks how building sections read home and job data from XML and how they answer and report bad
 * input. The fixture writes four culture files and initialises one section pool per section class,
 * but leaves the cultures unloaded, so a test calls StartCultures itself at the point where it
 * needs them. Sections are then made through a pool or filled by a direct Create, and their
 * getters are compared with expected values. Error texts go to the recording log of the base
 * fixture, which the tables of cases compare word for word.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cePrototypeSection.h"
#include "oxXML.h"
#include "scuCultureTestWorld.h"
#include "scuCultureValueTable.h"
#include "scuPsCulture.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"

namespace
{
class CultureSections : public scuCultureTestWorld
{
protected:
    void SetUp() override
    {
        // The base comes first because it makes the scratch folder that WriteCulture writes into.
        scuCultureTestWorld::SetUp();
        Pool(m_oHomes, "CITIZENHOME", "CitizenHome", sczPsCitizenHome::E_SECTION_TYPE);
        Pool(m_oJobs, "JOBPROVIDER", "JobProvider", sczPsJobProvider::E_SECTION_TYPE);
        Pool(m_oCultures, "CULTURE", "Culture", scuPsCulture::E_SECTION_TYPE);
        // Index and richness differ by one on purpose: Harbour is index 0 with richness 1, Summit
        // index 3 with richness 4. Expected tables below are ordered by index, so {10, 0, 5, 0}
        // means Harbour 10 and Meadow 5.
        WriteCulture("Harbour.xml", 0, 1);
        WriteCulture("Uplands.xml", 1, 2);
        WriteCulture("Meadow.xml", 2, 3);
        WriteCulture("Summit.xml", 3, 4);
    }
    void TearDown() override
    {
        // The pools exit in the reverse order of their Init, and before the base stops the
        // cultures and destroys the tag and property managers.
        m_oCultures.Exit();
        m_oJobs.Exit();
        m_oHomes.Exit();
        scuCultureTestWorld::TearDown();
    }
    template <class T>
    static void Pool(ceTypedPrototypeSectionPool<T>& pool, const char* name, const char* element, s32 type)
    {
        pool.SetName(name);
        pool.SetElementName(element);
        pool.SetTypeId(type);
        pool.Init();
    }
    // A section made by its pool from a prototype file's text.
    template <class T>
    std::unique_ptr<T> Make(ceTypedPrototypeSectionPool<T>& pool, const std::string& body, const char* file)
    {
        oxXML document;
        // EXPECT is used because the fatal ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(document.Parse(("<Building>" + body + "</Building>").c_str()));
        document.SetFileName(file);
        // The caller owns the section. The document dies on return, so tests may read only what
        // the section holds itself. The file name set above is the one that appears in the
        // expected reports, such as <home.class>.
        return std::unique_ptr<T>(static_cast<T*>(pool.CreateSection(&document, nullptr)));
    }
    // Uses CountIf as a plain visitor: the predicate stores the text of each record whose type
    // shares a bit with the mask and returns false, since the count itself is not wanted.
    std::vector<std::string> Reports(s32 types) const
    {
        std::vector<std::string> out;
        m_oLog.CountIf([&](const tfRecordingLog::Record& r) {
            if (r.m_iType & types)
                out.push_back(r.m_sText);
            return false;
        });
        return out;
    }

    ceTypedPrototypeSectionPool<sczPsCitizenHome> m_oHomes;
    ceTypedPrototypeSectionPool<sczPsJobProvider> m_oJobs;
    ceTypedPrototypeSectionPool<scuPsCulture> m_oCultures;
};
} // namespace

TEST_F(CultureSections, HomeSection)
{
    ASSERT_TRUE(StartCultures());
    struct Case
    {
        const char* m_pTitle;
        std::string m_sBody;
        u32 m_uMaxCitizen;
        u32 m_uRichness;
        const char* m_pLevelTag;
        const char* m_pRichnessName;
        std::vector<std::string> m_vReports;
    };
    // Absent elements leave MaxCitizen and Richness at 1. Level words match in either case, and
    // "t3 T2" gives T3, while T5 is no level and falls back to T1. A bad number is reported but
    // kept: Richness 7 still reads back as 7, and only its name falls back to UnqualifiedWorker.
    const Case cases[] = {
        {"no CitizenHome element", "", 1, 1, "T1", "UnqualifiedWorker", {}},
        {"level from the tag words", "<Tag>residential, t3 T2</Tag>", 1, 1, "T3", "UnqualifiedWorker", {}},
        {"no level word", "<Tag>T5 X</Tag>", 1, 1, "T1", "UnqualifiedWorker", {}},
        {"level among punctuation", "<TAG>(house)[t4]</TAG>", 1, 1, "T4", "UnqualifiedWorker", {}},
        {"richness 3",
         "<CitizenHome><MaxCitizen>12</MaxCitizen><Richness>3</Richness></CitizenHome>",
         12,
         3,
         "T1",
         "Executive",
         {}},
        {"richness 7",
         "<CitizenHome><Richness>7</Richness></CitizenHome>",
         1,
         7,
         "T1",
         "UnqualifiedWorker",
         {"sczPsCitizenHome::Create invalid Richness 7 in file <home.class> (1..4)"}},
        {"richness 0",
         "<CitizenHome><Richness>0</Richness></CitizenHome>",
         1,
         0,
         "T1",
         "UnqualifiedWorker",
         {"sczPsCitizenHome::Create invalid Richness 0 in file <home.class> (1..4)"}},
        {"no citizen",
         "<CitizenHome><MaxCitizen>0</MaxCitizen><Richness>4</Richness></CitizenHome>",
         0,
         4,
         "T1",
         "VeryRich",
         {"sczPsCitizenHome::Create invalid MaxCitizen in file <home.class>"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pTitle);
        // Without this, reports from the previous case would appear in the comparison below.
        m_oLog.Clear();
        std::unique_ptr<sczPsCitizenHome> home = Make(m_oHomes, c.m_sBody, "home.class");
        EXPECT_EQ(c.m_uMaxCitizen, home->GetMaxCitizen());
        EXPECT_EQ(c.m_uRichness, home->GetRichness());
        EXPECT_STREQ(c.m_pLevelTag, home->GetLevelTag().c_str());
        EXPECT_STREQ(c.m_pRichnessName, home->GetRichnessName().c_str());
        EXPECT_EQ(c.m_vReports, Reports(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
        // Reports keeps only texts, not types, so this separately pins that none of them was
        // logged as a build error.
        EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
    }
}

TEST_F(CultureSections, JobProviderSection)
{
    ASSERT_TRUE(StartCultures());
    const std::string attractive = "<JobAttractivityPerCulture><Harbour>0.5</Harbour></JobAttractivityPerCulture>";
    struct Case
    {
        const char* m_pTitle;
        std::string m_sJobProvider;
        bool m_bCreated;
        u32 m_uMaxJob;
        std::vector<u32> m_vJobs;
        std::vector<std::string> m_vReports;
    };
    // Each count lands at the index of its culture, whatever the case of the name: <meadow> " 5
    // jobs" puts 5 at index 2, and 10 + 5 gives a maximum of 15. An unknown name ends the read, so
    // the Harbour 10 after Nowhere is lost, yet Create still succeeds. A missing attractivity list
    // makes Create fail, although the job counts have been read by then.
    const Case cases[] = {
        {"two cultures",
         "<MaxJobPerCulture><Harbour>10</Harbour><meadow> 5 jobs</meadow></MaxJobPerCulture>" + attractive,
         true,
         15,
         {10, 0, 5, 0},
         {}},
        {"an unknown first culture stops the read",
         "<MaxJobPerCulture><Nowhere>3</Nowhere><Harbour>10</Harbour></MaxJobPerCulture>" + attractive,
         true,
         0,
         {0, 0, 0, 0},
         {"Unknown culture name = Nowhere",
          "sczPsJobProvider::Create : invalid section JobProvider/MaxJobPerCulture in file <jobs.class>",
          "sczPsJobProvider::Create : invalid MaxJobPerCulture values (all 0) in file <jobs.class>",
          "sczPsJobProvider::SetMaxJob : invalid maxjob : 0"}},
        {"no attractivity",
         "<MaxJobPerCulture><Summit>2</Summit></MaxJobPerCulture>",
         false,
         2,
         {0, 0, 0, 2},
         {"sczPsJobProvider::Create : Unknown culture name JobProvider/JobAttractivityPerCulture in file "
          "<jobs.class>"}},
        {"a count without a number is 0",
         "<MaxJobPerCulture><Uplands>many</Uplands><Summit>4</Summit></MaxJobPerCulture>" + attractive,
         true,
         4,
         {0, 0, 0, 4},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pTitle);
        m_oLog.Clear();
        oxXML document;
        ASSERT_TRUE(
            document.Parse(("<Building><JobProvider>" + c.m_sJobProvider + "</JobProvider></Building>").c_str()));
        document.SetFileName("jobs.class");
        // Create is called directly instead of through Make, because the test needs its return
        // value.
        sczPsJobProvider jobs;
        EXPECT_EQ(c.m_bCreated, jobs.Create(&document, nullptr));
        EXPECT_EQ(c.m_uMaxJob, jobs.GetMaxJob());
        EXPECT_EQ(c.m_vJobs, std::vector<u32>(jobs.GetMaxJobValues().begin(), jobs.GetMaxJobValues().end()));
        EXPECT_EQ(c.m_vReports, Reports(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT));
        EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
    }
}

TEST_F(CultureSections, MainCultureChoice)
{
    ASSERT_TRUE(StartCultures());
    struct Case
    {
        std::vector<f32> m_vAttractivity;
        std::vector<u32> m_vJobs;
        u32 m_uMain;
    };
    // The expected indexes fit one pass from index 0 that moves on when either value beats its
    // highest so far. In the third case index 0 sets 0.9 and 1 job, then index 1 wins with 5 jobs
    // despite its 0.2. Ties keep the earlier culture, and with nothing above zero the answer is 0.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f, 0.0f}, {0, 8, 8, 0}, 1}, {{0.4f, 0.9f, 0.9f, 0.0f}, {5, 0, 0, 0}, 1},
        {{0.9f, 0.2f, 0.0f, 0.0f}, {1, 5, 0, 0}, 1}, {{-1.0f, -0.5f, 0.0f, 0.0f}, {0, 0, 0, 0}, 0},
        {{0.0f, 0.0f, 0.0f, 0.1f}, {9, 9, 9, 0}, 3},
    };
    for (const Case& c : cases)
    {
        sczPsJobProvider jobs;
        // The tables are filled by hand so that ChooseMainCulture is tested apart from the XML
        // read.
        jobs.GetAttractivityTable().GetValues().assign(c.m_vAttractivity.begin(), c.m_vAttractivity.end());
        jobs.GetMaxJobTable().GetValues().assign(c.m_vJobs.begin(), c.m_vJobs.end());
        jobs.ChooseMainCulture();
        EXPECT_EQ(c.m_uMain, jobs.GetMainCultureIndex());
    }
}

TEST_F(CultureSections, GettersOutsideTheTablesAnswerZeroAfterAReport)
{
    ASSERT_TRUE(StartCultures());
    sczPsJobProvider jobs;
    jobs.GetMaxJobTable().GetValues() = {1, 2, 3, 4};
    jobs.GetAttractivityTable().GetValues() = {0.1f, 0.2f, 0.3f, 0.4f};
    struct Case
    {
        u32 m_uIndex;
        u32 m_uByCulture;
        u32 m_uByRichness;
        f32 m_fAttractivity;
        size_t m_uReports;
    };
    // The same number is passed as culture index and as richness. Richness 4 belongs to index 3,
    // so 4 is valid as a richness but not as an index: two getters report and one answers 4. For 0
    // it is the other way round, with one report, and 0xFFFFFFFF fails in all three.
    const Case cases[] = {
        {0, 1, 0, 0.1f, 1}, {1, 2, 1, 0.2f, 0}, {3, 4, 3, 0.4f, 0}, {4, 0, 4, 0.0f, 2}, {0xFFFFFFFFu, 0, 0, 0.0f, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uIndex);
        m_oLog.Clear();
        EXPECT_EQ(c.m_uByCulture, jobs.GetMaxJobByCulture(c.m_uIndex));
        EXPECT_EQ(c.m_uByRichness, jobs.GetMaxJobByRichness(c.m_uIndex));
        EXPECT_FLOAT_EQ(c.m_fAttractivity, jobs.GetJobAttractivityByCulture(c.m_uIndex));
        EXPECT_EQ(c.m_uReports, m_oLog.CountFrom(oxLogType_ERROR, "SIM"));
    }
    m_oLog.Clear();
    // No culture has richness 0, so the lookup yields culture id -1, which the report prints
    // beside the table size.
    EXPECT_EQ(0u, jobs.GetMaxJobByRichness(0));
    EXPECT_TRUE(m_oLog.Has(oxLogType_ERROR,
                           "sczPsJobProvider::GetMaxJobByRichness : invalid _iRichnessId <0> (CultureId "
                           "<-1>) or m_oMaxJobValues size <4>"));
    // A salary that was never cached reads as -1, which keeps it apart from a real 0.
    EXPECT_DOUBLE_EQ(-1.0, jobs.GetCachedSalary());
    jobs.SetCachedSalary(1234.5);
    EXPECT_DOUBLE_EQ(1234.5, jobs.GetCachedSalary());
}

TEST_F(CultureSections, TablesBuiltBeforeTheCulturesLoad)
{
    // A pool's default section is built with no culture loaded: its tables are empty.
    sczPsJobProvider early;
    // This table is never touched by a Create, so it shows that loading cultures does not resize
    // existing tables: its size is still 0 at the end.
    scuCultureValueTableF32 empty;
    EXPECT_EQ(0u, early.GetMaxJobTable().GetSize());
    EXPECT_EQ(0u, empty.GetSize());
    EXPECT_FLOAT_EQ(0.0f, empty.GetValue(0));
    ASSERT_TRUE(StartCultures());
    oxXML document;
    ASSERT_TRUE(document.Parse("<Building><JobProvider><MaxJobPerCulture><Summit>6</Summit></MaxJobPerCulture>"
                               "<JobAttractivityPerCulture><Summit>0.3</Summit></JobAttractivityPerCulture>"
                               "</JobProvider></Building>"));
    // Create has to bring the table to the four cultures now loaded; otherwise index 3, where
    // Summit's 6 belongs, would lie outside it.
    EXPECT_TRUE(early.Create(&document, nullptr));
    EXPECT_EQ(4u, early.GetMaxJobTable().GetSize());
    EXPECT_EQ(6u, early.GetMaxJobByCulture(3));
    EXPECT_EQ(6u, early.GetMaxJob());
    EXPECT_EQ(3u, early.GetMainCultureIndex());
    EXPECT_EQ(0u, empty.GetSize());
}

TEST_F(CultureSections, SectionPoolsMakeTheirClasses)
{
    ASSERT_TRUE(StartCultures());
    // The cast checks the real class of the default section, and a null section would fail here
    // too.
    EXPECT_NE(nullptr, dynamic_cast<sczPsCitizenHome*>(m_oHomes.GetDefaultSection()));
    EXPECT_NE(nullptr, dynamic_cast<scuPsCulture*>(m_oCultures.GetDefaultSection()));
    std::unique_ptr<scuPsCulture> culture = Make(m_oCultures, "<Culture/>", "c.class");
    EXPECT_EQ(&m_oCultures, culture->GetPool());
    // An empty building has no JobProvider element, but the pool still hands back a section that
    // points to its pool.
    std::unique_ptr<sczPsJobProvider> jobs = Make(m_oJobs, "", "j.class");
    EXPECT_EQ(&m_oJobs, jobs->GetPool());
}
