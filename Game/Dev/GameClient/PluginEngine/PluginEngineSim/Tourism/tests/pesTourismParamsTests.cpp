// Tourism parameters: built-in values, the settings file of a domain, the
// scenario file it names (confined below Data/), the stable scenario order,
// the profile comparison weights over Ignite and Stop, and the bracket lookup.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfTestSupport.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "pesScenario.h"
#include "pesTourismParams.h"

namespace
{
// Writes a scenario with one criterion and one float parameter. The rate is text, so it reaches
// the parser exactly as given: ("A", 10, "0.5") has criterion 10 and HotelR1Attractivity 0.5.
std::string pesParamsScenario(const char* name, u32 criterion, const char* rate)
{
    return std::string("<Scenario><Name>") + name + "</Name><CriteriaList><ParamUInt><Name>N</Name><Value>" +
           std::to_string(criterion) +
           "</Value></ParamUInt></CriteriaList><ParamList><ParamFloat><Name>"
           "HotelR1Attractivity</Name><Value>" +
           rate + "</Value></ParamFloat></ParamList></Scenario>";
}
} // namespace

// Gives each test a fresh directory as its current one, because the settings and scenario files
// are named by relative paths such as Data/Config/TestTourism.cfg.
class TourismParams : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_Saved = std::filesystem::current_path();
        m_Root = std::filesystem::path(tfTestTempRoot()) / "tourism_params";
        // Clears what an interrupted run may have left, so that a test for a missing file does not
        // find one.
        std::filesystem::remove_all(m_Root);
        std::filesystem::create_directories(m_Root / "Data/Config");
        std::filesystem::current_path(m_Root);
        m_pLog = std::make_unique<tfRecordingLog>();
    }
    void TearDown() override
    {
        m_pLog.reset();
        // Leaves the directory before deleting it, as some platforms refuse to remove the current
        // directory.
        std::filesystem::current_path(m_Saved);
        std::filesystem::remove_all(m_Root);
        sbSimTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // parameters are read. It replaces an existing file but creates no directory; SetUp made
    // Data/Config.
    static void Write(const std::string& relative, const std::string& text) { std::ofstream(relative) << text; }
    // A settings file with a sample size, the scenario file name and more settings.
    static void WriteSettings(const std::string& scenarii, const std::string& more = "")
    {
        // The sample size of 5 keeps the assertion about a size of 0 quiet. The additional
        // settings go inside Settings, after the scenario file name.
        Write("Data/Config/TestTourism.cfg",
              "<tourism><Settings><Tourist><Immigration><MostSatisfiedSampleSize>5</MostSatisfiedSampleSize>"
              "</Immigration></Tourist><Scenarii><Filename>" +
                  scenarii + "</Filename></Scenarii>" + more + "</Settings></tourism>");
    }
    static void Ignite(pesTourismParams& params)
    {
        // The domain name determines the settings path, so it is set before anything is loaded. A
        // failed ASSERT leaves just this helper, and the calling test continues.
        params.SetDomainName("Test");
        ASSERT_TRUE(params.Init());
        ASSERT_TRUE(params.Ignite(cmIgniteContext()));
    }
    static std::string Text(pesTourismParams& params, const char* path)
    {
        mpProperty* node = params.GetOwnPropertySet().FindByPath(path);
        mpBaseVariable* variable = node ? node->GetVariable(nullptr) : nullptr;
        oxString text;
        return variable && variable->ToString(text) ? text.c_str() : "<none>";
    }

    std::filesystem::path m_Saved;
    std::filesystem::path m_Root;
    std::unique_ptr<tfRecordingLog> m_pLog;
};

TEST_F(TourismParams, AMissingFileKeepsTheBuiltInValues)
{
    pesTourismParams params;
    Ignite(params);
    EXPECT_EQ("Data/Config/TestTourism.cfg", std::string(params.GetSettingsPath().c_str()));
    // The missing file is reported, yet Init and Ignite have both succeeded.
    EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, "Can't serialize <Data/Config/TestTourism.cfg>"));
    EXPECT_EQ(1u, m_pLog->CountAsserts());
    // Values are compared as text, which also pins down their precision: 1.6000000000000000888 is
    // the double nearest to 1.6, written with 20 digits. The empty Filename exists as a setting,
    // while Settings/Unknown does not.
    const struct
    {
        const char* path;
        const char* expected;
    } rows[] = {
        {"Settings/NbStepPerDay", "2"},
        {"Settings/HelpMessagesEveryNStep", "20"},
        {"Settings/Activity/DistanceDividerMalus", "80"},
        {"Settings/Activity/WorkersWeightR4", "3"},
        {"Settings/Tourist/R4/InitialMoney", "2000"},
        {"Settings/Tourist/Profile/BoostConsumer4", "1.6000000000000000888"},
        {"Settings/Activity/Attractivness/ProfilComparison/Lvl4", "0"},
        {"Settings/Hotel/LayersForceValue/wastetreatment", "0"},
        {"Settings/Tourist/R4/SatisfactionCoefficient/Fun", "0"},
        {"Settings/Scenarii/Filename", ""},
        {"Settings/Unknown", "<none>"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.expected, Text(params, row.path)) << row.path;
    EXPECT_TRUE(params.GetScenarios().empty());
    // The five weights are there even without a file.
    EXPECT_EQ(5u, params.GetProfileComparisonWeights().size());
}

TEST_F(TourismParams, AZeroSampleSizeRaisesItsAssertionAndIgniteGoesOn)
{
    const char* const text = "pesTourismParams::Ignite : tourist immigration most satisfacted sample size is 0";
    // The first row's file asks for 3 steps per day, but every row expects 2, because the file
    // cannot change that value.
    const struct
    {
        const char* name;
        std::string settings;
        size_t asserts;
        u32 stepsPerDay;
    } rows[] = {
        {"no sample size", "<tourism><Settings><NbStepPerDay>3</NbStepPerDay></Settings></tourism>", 1, 2},
        {"sample size 0",
         "<tourism><Settings><Tourist><Immigration><MostSatisfiedSampleSize>0</MostSatisfiedSampleSize>"
         "</Immigration></Tourist><HelpMessagesEveryNStep>4</HelpMessagesEveryNStep></Settings></tourism>",
         1, 2},
        {"sample size 1",
         "<tourism><Settings><Tourist><Immigration><MostSatisfiedSampleSize>1</MostSatisfiedSampleSize>"
         "</Immigration></Tourist></Settings></tourism>",
         0, 2},
    };
    for (const auto& row : rows)
    {
        // A new log for each row keeps the counts of earlier rows out of this one.
        m_pLog = std::make_unique<tfRecordingLog>();
        Write("Data/Config/TestTourism.cfg", row.settings);
        pesTourismParams params;
        Ignite(params);
        EXPECT_EQ(row.asserts, m_pLog->CountAsserts(text)) << row.name;
        EXPECT_EQ(row.stepsPerDay, params.m_uNbStepPerDay) << row.name;
        // The scenario file name is empty: reported, no scenario, no keys.
        EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, "pesTourismParams::LoadScenarii : Can't load <>")) << row.name;
        EXPECT_TRUE(params.GetScenarios().empty()) << row.name;
        EXPECT_EQ(0u, params.GetKey(pesTourismParams::E_KEY_TOURIST_R1_LEAVE)) << row.name;
    }
    // The settings after the sample size are still read.
    m_pLog = std::make_unique<tfRecordingLog>();
    // In this row the size of 0 stands before the help message setting. Reading 4 instead of the
    // built-in 20 shows that the assertion did not cut the reading short.
    Write("Data/Config/TestTourism.cfg", rows[1].settings);
    pesTourismParams params;
    Ignite(params);
    EXPECT_EQ(4u, params.m_uHelpMessagesEveryNStep);
}

TEST_F(TourismParams, TheFileSetsValuesButNotTheReadOnlyStepCount)
{
    // Sets a read-only value, a profile weight and a layer name together, so one file shows which
    // of them take effect.
    WriteSettings("Data/Config/TestScenarii.xml",
                  "<NbStepPerDay>7</NbStepPerDay><Activity><Attractivness><ProfilComparison><Lvl2>0.5</Lvl2>"
                  "</ProfilComparison></Attractivness></Activity><Hotel><LayersName><supply>Supply</supply>"
                  "</LayersName></Hotel>");
    Write("Data/Config/TestScenarii.xml", "<ScenariiList>" + pesParamsScenario("A", 10, "0.5") + "</ScenariiList>");
    pesTourismParams params;
    Ignite(params);
    EXPECT_EQ(0u, m_pLog->CountAsserts());
    // The file's 7 is ignored and the built-in 2 stays.
    EXPECT_EQ("2", Text(params, "Settings/NbStepPerDay"));
    EXPECT_EQ(5u, params.m_uTouristImmigrationMostSatisfiedSampleSize);
    // The supply layer has index 4 in the name array.
    EXPECT_STREQ("Supply", params.m_asHotelLayersName[4].c_str());
    ASSERT_EQ(5u, params.GetProfileComparisonWeights().size());
    // Lvl2 lands at index 2 of the weights. 0.5 is exact in a float, so plain equality holds.
    EXPECT_EQ(0.5f, params.GetProfileComparisonWeights()[2]);
    ASSERT_EQ(1u, params.GetScenarios().size());
    EXPECT_EQ(pesScenarioKey("HotelR1Attractivity"), params.GetKey(pesTourismParams::E_KEY_HOTEL_R1_ATTRACTIVITY));
    // A key is computed from the exact spelling of the name, so changing a single letter here
    // would give another key.
    EXPECT_EQ(pesScenarioKey("RequiredSercurityLevel"), params.GetKey(pesTourismParams::E_KEY_SECURITY_LEVEL));

    // Ignite after Stop: still five weights, the scenarios read anew.
    ASSERT_TRUE(params.Stop());
    EXPECT_TRUE(params.GetScenarios().empty());
    ASSERT_TRUE(params.Ignite(cmIgniteContext()));
    // Weights that were merely appended by the second Ignite would number ten.
    EXPECT_EQ(5u, params.GetProfileComparisonWeights().size());
    EXPECT_EQ(1u, params.GetScenarios().size());
    EXPECT_TRUE(params.Stop());
}

TEST_F(TourismParams, ScenarioFilesOutsideDataAreNotRead)
{
    // A well-formed scenario file outside Data, so a row that names it fails because of its path
    // and not its content.
    Write("x.xml", "<ScenariiList>" + pesParamsScenario("Out", 1, "1") + "</ScenariiList>");
    Write("Data/Config/In.xml", "<ScenariiList>" + pesParamsScenario("In", 1, "1") + "</ScenariiList>");
    // Names the same file as the last row; just the absolute form makes the difference between
    // refused and read.
    const std::string absolute = (m_Root / "Data/Config/In.xml").string();
    struct Row
    {
        std::string file;
        bool read;
    };
    // "Data/../x.xml" starts with Data/ but leads out of it, so checking the prefix alone would
    // not be enough. The missing file lies inside Data and ends in the same error as the refused
    // paths.
    const Row rows[] = {
        {"", false},
        {"../x.xml", false},
        {"Data/../x.xml", false},
        {absolute, false},
        {"x.xml", false},
        {"Data/Config/Missing.xml", false},
        {"Data/Config/In.xml", true},
    };
    for (const Row& row : rows)
    {
        m_pLog = std::make_unique<tfRecordingLog>();
        WriteSettings(row.file);
        pesTourismParams params;
        Ignite(params);
        EXPECT_EQ(row.read ? 1u : 0u, params.GetScenarios().size()) << row.file;
        EXPECT_EQ(row.read ? 0u : 1u,
                  m_pLog->Count(oxLogType_ERROR, "pesTourismParams::LoadScenarii : Can't load <" + row.file + ">"))
            << row.file;
        // The keys are computed only with the scenarios read.
        EXPECT_EQ(row.read ? pesScenarioKey("HotelR2Attractivity") : 0u,
                  params.GetKey(pesTourismParams::E_KEY_HOTEL_R2_ATTRACTIVITY))
            << row.file;
    }
}

TEST_F(TourismParams, ScenariosSortStablyAndStopAtTheFirstFaultyOne)
{
    WriteSettings("Data/Config/S.xml");
    // The criteria come as 300, 100, 50, 100, then a faulty element. "Late" has criterion 1 and
    // would sort first if reading went on after the fault.
    Write("Data/Config/S.xml", "<ScenariiList>" + pesParamsScenario("C", 300, "3") + pesParamsScenario("B1", 100, "1") +
                                   pesParamsScenario("A", 50, "0.5") + pesParamsScenario("B2", 100, "2") +
                                   "<Scenario><Bad/></Scenario>" + pesParamsScenario("Late", 1, "9") +
                                   "</ScenariiList>");
    pesTourismParams params;
    Ignite(params);
    std::string order;
    for (const pesScenario* scenario : params.GetScenarios())
        order += std::string(scenario->GetName().c_str()) + " ";
    // B1 and B2 share criterion 100 and keep their order from the file.
    EXPECT_EQ("A B1 B2 C ", order);

    const u32 key = params.GetKey(pesTourismParams::E_KEY_HOTEL_R1_ATTRACTIVITY);
    struct Row
    {
        u32 value;
        u32 lower, upper;
        f32 lowerValue, upperValue;
    };
    // The upper end is the first scenario whose criterion is greater than the value, and the lower
    // end the one before it. For 150 these are C with 3.0 and B2, the later of the two with 100,
    // with 2.0. For 50 the lower end is A itself. Outside the range both ends are the same
    // scenario: A for 10, C for 900.
    const Row rows[] = {
        {10, 50, 50, 0.5f, 0.5f}, {50, 50, 100, 0.5f, 1.0f}, {150, 100, 300, 2.0f, 3.0f}, {900, 300, 300, 3.0f, 3.0f}};
    for (const Row& row : rows)
    {
        u32 lower = 0, upper = 0;
        f32 lowerValue = 0.0f, upperValue = 0.0f;
        // The assertion ends the test on a failed lookup, since the checks below would then
        // compare the initial zeros.
        ASSERT_TRUE(params.FindScenarioBracket(row.value, key, lower, upper, lowerValue, upperValue)) << row.value;
        EXPECT_EQ(row.lower, lower) << row.value;
        EXPECT_EQ(row.upper, upper) << row.value;
        EXPECT_EQ(row.lowerValue, lowerValue) << row.value;
        EXPECT_EQ(row.upperValue, upperValue) << row.value;
    }
    params.Stop();
    // Stop has emptied the scenarios, so the lookup fails. The value 7 shows that lower is left as
    // it was.
    u32 lower = 7, upper = 7;
    f32 lowerValue = 7.0f, upperValue = 7.0f;
    EXPECT_FALSE(params.FindScenarioBracket(10, key, lower, upper, lowerValue, upperValue));
    EXPECT_EQ(7u, lower);
}

TEST_F(TourismParams, TheShippedBeachFilesLoad)
{
    std::filesystem::create_directories("Data/Config");
    // The files are copied below the temporary directory because a scenario file is accepted by a
    // relative path under Data.
    for (const char* name : {"GemBeachTourism.cfg", "GemBeachTourismScenarii.xml"})
        std::filesystem::copy_file(std::filesystem::path(TF_SOURCE_DIR) / "Data/Config" / name,
                                   std::filesystem::path("Data/Config") / name,
                                   std::filesystem::copy_options::overwrite_existing);
    pesTourismParams params;
    // Leads to Data/Config/GemBeachTourism.cfg, so the name must match the copied file.
    params.SetDomainName("GemBeach");
    ASSERT_TRUE(params.Init());
    ASSERT_TRUE(params.Ignite(cmIgniteContext()));
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
    EXPECT_EQ(0u, m_pLog->CountAsserts());
    // These numbers come from the shipped files and have to change along with them.
    EXPECT_EQ(4u, params.GetScenarios().size());
    EXPECT_EQ(10u, params.m_uTouristImmigrationMostSatisfiedSampleSize);
    EXPECT_EQ(1.0f, params.GetProfileComparisonWeights()[0]);
    params.Stop();
}
