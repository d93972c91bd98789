/*
 * Writes small XML configuration files, loads them into the ski and beach gem parameters, and
 * checks the resulting profiles, slope ranges, vehicle gauges and level tables. Parameters are
 * given a file, initialised and then ignited, which is when the file is read; stopping empties the
 * profiles and igniting again reads them back. Most tests build their parameters directly, while
 * the last one has the gem managers create and destroy them. The log is part of the checks, since
 * a faulty entry or an absent file is reported there without making Ignite fail.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "TestSupport/tfTestSupport.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "pesGemBeachManager.h"
#include "pesGemSkiManager.h"
#include "pesGemSkiParams.h"
#include "stPublicTransportKit.h"

namespace
{
class SkiPathsParams : public stPublicTransportTest
{
protected:
    void SetUp() override
    {
        stPublicTransportTest::SetUp();
        // The types are registered here only when the fixture itself owns the property manager;
        // the log is cleared afterwards so that tests can count exact numbers of errors.
        if (m_bOwnsPropertyManager)
            mpPropertyManager::s_GetInstance()->RegisterTypes();
        m_Log.Clear();
    }
    std::string WriteParams(const char* name, const std::string& body) const
    {
        const std::string path = std::string(tfTestTempRoot()) + "/" + name;
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement and can be read as soon as the path is returned. An existing file of that name
        // is replaced.
        std::ofstream(path, std::ios::binary) << "<GemSki>" << body << "</GemSki>";
        return path;
    }
    // Ignites params on a file of body's elements.
    void Load(pesGemVisitParams& params, const char* name, const std::string& body)
    {
        params.SetConfigFile(WriteParams(name, body).c_str());
        params.Init();
        cmIgniteContext context;
        // A failed assertion leaves this helper but not the test that called it, which would carry
        // on with parameters that never ignited.
        ASSERT_TRUE(params.Ignite(context));
    }
    static std::string Profile(const char* name, const char* level)
    {
        // The profile's name is the element's own text and stands before the SkierLevel child.
        return std::string("<SkierProfile>") + name + "<SkierLevel>" + level + "</SkierLevel></SkierProfile>";
    }
    static std::string Gauges(const char* tag, f32 fun, f32 energy)
    {
        // The numbers are written with six decimals, so 0.25 becomes 0.250000. Gauges other than
        // Fun and Energy are left out and are expected to stay at zero.
        return std::string("<") + tag + "><Fun>" + std::to_string(fun) + "</Fun><Energy>" + std::to_string(energy) +
               "</Energy></" + tag + ">";
    }
};
} // namespace

// A request finds the profile aimed one level lower: Red finds the Blue profile, Black the Red one
// and Revert the Black one, while Green and Blue both find Green. When several match, the first in
// the file wins, and when none does the result is null, not the nearest profile.
TEST_F(SkiPathsParams, ProfilesAreFoundByTheLevelTheyAimAt)
{
    const struct
    {
        const char* m_szCase;
        std::string m_sProfiles;
        u32 m_uLevel;
        const char* m_szProfile;
    } rows[] = {
        {"Green", Profile("Family", "Green") + Profile("Sport", "Blue") + Profile("Pro", "Red"), 0, "Family"},
        {"Blue as Green", Profile("Family", "Green") + Profile("Sport", "Blue") + Profile("Pro", "Red"), 1, "Family"},
        {"Red", Profile("Family", "Green") + Profile("Sport", "Blue") + Profile("Pro", "Red"), 2, "Sport"},
        {"Black", Profile("Family", "Green") + Profile("Sport", "Blue") + Profile("Pro", "Red"), 3, "Pro"},
        {"7 is Red", Profile("Family", "Green") + Profile("Sport", "Blue") + Profile("Pro", "Red"), 7, "Sport"},
        {"first in order", Profile("Late", "Blue") + Profile("Early", "Blue") + Profile("Base", "Green"), 2, "Late"},
        {"levels 0 and 2 only", Profile("Family", "Green") + Profile("Pro", "Red"), 2, nullptr},
        {"Revert", Profile("Back", "Black"), 4, "Back"},
    };
    u32 index = 0;
    for (const auto& row : rows)
    {
        pesGemSkiParams params;
        // Each row gets its own file name, so no row can read the profiles of another.
        Load(params, ("profiles" + std::to_string(index++) + ".cfg").c_str(),
             "<SkierProfiles>" + row.m_sProfiles + "</SkierProfiles>");
        const pesSkierProfile* profile = params.GetSkierProfileByLevel(row.m_uLevel);
        if (!row.m_szProfile)
            EXPECT_EQ(nullptr, profile) << row.m_szCase;
        else
        {
            ASSERT_NE(nullptr, profile) << row.m_szCase;
            EXPECT_STREQ(row.m_szProfile, profile->GetName().c_str()) << row.m_szCase;
        }
    }
}

TEST_F(SkiPathsParams, GreenAndBlueShareTheirProfile)
{
    pesGemSkiParams params;
    Load(params, "shared.cfg", "<SkierProfiles>" + Profile("Family", "Green") + "</SkierProfiles>");
    EXPECT_NE(nullptr, params.GetSkierProfileByLevel(0));
    EXPECT_EQ(params.GetSkierProfileByLevel(0), params.GetSkierProfileByLevel(1));
    // Level 5 wraps to 0 and so returns the very same object, not merely an equal one.
    EXPECT_EQ(params.GetSkierProfileByLevel(0), params.GetSkierProfileByLevel(5));
    EXPECT_EQ(nullptr, params.GetSkierProfileByLevel(2));
}

TEST_F(SkiPathsParams, SlopeRangesAreWrittenInDegreesAndKeptInRadians)
{
    pesGemSkiParams params;
    Load(params, "slopes.cfg",
         "<SlopeRange><Green>0,10</Green><Blue>10,20</Blue><Red>20,30</Red><Black>30,60</Black></SlopeRange>");
    EXPECT_NEAR(10.0f * 0.017453292f, params.m_avSlopeRange[pesESkiLevel_Green].y, 1e-6f);
    EXPECT_NEAR(60.0f * 0.017453292f, params.m_avSlopeRange[pesESkiLevel_Black].y, 1e-6f);
    // The file gives no range for Revert, so it stays at zero.
    EXPECT_FLOAT_EQ(0.0f, params.m_avSlopeRange[pesESkiLevel_Revert].y);
    const f32 degree = 0.017453292f;
    const struct
    {
        f32 m_fDegrees;
        u32 m_uLevel;
    } rows[] = {{0.0f, 0}, {5.0f, 0}, {15.0f, 1}, {25.0f, 2}, {45.0f, 3}, {59.9f, 3}, {70.0f, 0}, {-5.0f, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(row.m_uLevel, params.GetSlopeLevel(row.m_fDegrees * degree)) << row.m_fDegrees;
    // A range's maximum is the next range's minimum: it belongs to the next one.
    EXPECT_EQ(1u, params.GetSlopeLevel(params.m_avSlopeRange[pesESkiLevel_Green].y));
    // The top of the last range has no range after it, so exactly 60 degrees falls back to 0 while
    // 59.9 is still Black.
    EXPECT_EQ(0u, params.GetSlopeLevel(params.m_avSlopeRange[pesESkiLevel_Black].y));
    mpProperty* range = params.GetOwnPropertySet().FindByPath("SlopeRange/Red");
    ASSERT_NE(nullptr, range);
}

// The value is placed linearly in the range and clamped: 20 in 10 to 30 is 10 / 20, so 50 percent.
// A range of no width can't be divided by, so it acts as a step: 9 against 10 gives 0, and 10 or
// more gives 100.
TEST_F(SkiPathsParams, PercentInRangeClampsAndNeverDividesByZero)
{
    const struct
    {
        f32 m_fValue;
        P2f m_vRange;
        f32 m_fPercent;
    } rows[] = {
        {5.0f, P2f(10.0f, 30.0f), 0.0f},    {20.0f, P2f(10.0f, 30.0f), 50.0f},  {40.0f, P2f(10.0f, 30.0f), 100.0f},
        {10.0f, P2f(10.0f, 30.0f), 0.0f},   {30.0f, P2f(10.0f, 30.0f), 100.0f}, {9.0f, P2f(10.0f, 10.0f), 0.0f},
        {10.0f, P2f(10.0f, 10.0f), 100.0f}, {11.0f, P2f(10.0f, 10.0f), 100.0f},
    };
    for (const auto& row : rows)
    {
        const f32 percent = pesGemVisitParams::PercentInRange(row.m_fValue, row.m_vRange);
        EXPECT_FALSE(std::isnan(percent)) << row.m_fValue;
        EXPECT_FLOAT_EQ(row.m_fPercent, percent) << row.m_fValue << " in " << row.m_vRange.x << "," << row.m_vRange.y;
    }
}

TEST_F(SkiPathsParams, VehiclesWithoutTheirOwnRecordKeepTheDefault)
{
    pesGemSkiParams params;
    Load(params, "vehicles.cfg",
         Gauges("DefaultVehicleParams", 1.5f, -2.0f) + "<VehicleParams>" + Gauges("Bus", 4.0f, 0.5f) +
             Gauges("Rocket", 9.0f, 9.0f) + "</VehicleParams>");
    // The table has one record for each vehicle type of the track manager and is indexed by
    // vehicle id, so the unknown Rocket must not add an entry.
    ASSERT_EQ(m_pTracks->GetVehicleTypeCount(), (u32)params.m_vVehicle.size());
    for (u32 vehicle = 0; vehicle < params.m_vVehicle.size(); ++vehicle)
    {
        const bool bus = vehicle == Vehicle("Bus");
        // Bus has its own record; the other vehicles take the default gauges, not zero.
        EXPECT_FLOAT_EQ(bus ? 4.0f : 1.5f, params.m_vVehicle[vehicle][stoETouristGauge_Fun]) << vehicle;
        EXPECT_FLOAT_EQ(bus ? 0.5f : -2.0f, params.m_vVehicle[vehicle][stoETouristGauge_Energy]) << vehicle;
        EXPECT_FLOAT_EQ(0.0f, params.m_vVehicle[vehicle][stoETouristGauge_Security]) << vehicle;
    }
    EXPECT_NE(nullptr, params.GetOwnPropertySet().FindByPath("VehicleParams/Bus/Fun"));
    // The unknown vehicle is the file's fault: an error naming it, no build fault.
    EXPECT_EQ(1u,
              m_Log.Count(oxLogType_ERROR, "Unknown vehicle <Rocket> in <" + params.GetConfigFile() + ">, skipped"));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
}

TEST_F(SkiPathsParams, AMissingFileKeepsTheDefaultsAndStillIgnites)
{
    pesGemSkiParams params;
    const std::string path = std::string(tfTestTempRoot()) + "/absent_gemski.cfg";
    params.SetConfigFile(path.c_str());
    ASSERT_TRUE(params.Init());
    // The vehicle table already has its full size after Init, before any file is read, so looking
    // up a vehicle can't run past its end.
    EXPECT_EQ(m_pTracks->GetVehicleTypeCount(), (u32)params.m_vVehicle.size());
    cmIgniteContext context;
    EXPECT_TRUE(params.Ignite(context));
    // Ignite succeeds without the file, so its result doesn't tell whether the configuration was
    // read. IsConfigLoaded does.
    EXPECT_FALSE(params.IsConfigLoaded());
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "Can't serialize <" + path + ">"));
    EXPECT_FLOAT_EQ(40.0f, params.m_fSectionLength);
    EXPECT_FLOAT_EQ(2000.0f, params.m_fMaxFatigue);
    EXPECT_FLOAT_EQ(0.33f, params.m_fFunDamping);
    EXPECT_FLOAT_EQ(2.0f, params.m_fFatigueDamping);
    EXPECT_EQ(0u, params.GetSkierProfiles().GetCount());
    // Every vehicle is still indexable, with zero gauges.
    for (const pesSkierParams& vehicle : params.m_vVehicle)
        EXPECT_FLOAT_EQ(0.0f, vehicle.Sum());
    // The set is completed all the same.
    EXPECT_NE(nullptr, params.GetOwnPropertySet().FindByPath("PFParams/SectionLength"));
    EXPECT_NE(nullptr, params.GetOwnPropertySet().FindByPath("SkiParams/SkierLevel/Red/Black/Energy"));
}

TEST_F(SkiPathsParams, IgniteAfterStopRebuildsWithoutDuplicates)
{
    pesGemSkiParams params;
    Load(params, "again.cfg",
         "<SkierProfiles>" + Profile("Family", "Green") + Profile("Pro", "Black") + Profile("Family", "Red") +
             "</SkierProfiles>");
    // The second Family is refused with one error and the first is kept, which leaves two profiles
    // out of three.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
    EXPECT_EQ(2u, params.GetSkierProfiles().GetCount());
    params.Stop();
    EXPECT_EQ(0u, params.GetSkierProfiles().GetCount());
    cmIgniteContext context;
    // Igniting again reads the file once more without a new Init. Order and indices have to come
    // out as before, with Pro at 1, not continued from the first load.
    ASSERT_TRUE(params.Ignite(context));
    ASSERT_EQ(2u, params.GetSkierProfiles().GetCount());
    EXPECT_STREQ("Family", params.GetSkierProfiles().Get(0)->GetName().c_str());
    EXPECT_STREQ("Pro", params.GetSkierProfiles().Get(1)->GetName().c_str());
    EXPECT_EQ(1, params.GetSkierProfiles().Get(1)->GetIndex());
    EXPECT_NE(nullptr, params.GetOwnPropertySet().FindByPath("SkierProfile/Pro/SkierLevel"));
    // A path that doesn't exist gives null, so the lookup of Pro above does prove that its
    // property was added.
    EXPECT_EQ(nullptr, params.GetOwnPropertySet().FindByPath("SkierProfile/Gone"));
}

// The text of a SkierLevel element picks the first index of the level table, by name or by number,
// and the tag of its child picks the second. Thus Red with Black fills one cell, and 3 with Green
// fills the Black row.
TEST_F(SkiPathsParams, RecordsAndLevelTableAreRead)
{
    pesGemSkiParams params;
    Load(params, "records.cfg",
         "<PFParams><SectionLength>25</SectionLength><FunDamping>0</FunDamping>" + Gauges("WeightParams", 2.0f, 3.0f) +
             Gauges("SatisfactionParams", 1.5f, 2.5f) + "</PFParams>" + "<SkiParams><SkierLevel>Red" +
             Gauges("Black", 7.0f, -1.0f) + "</SkierLevel><SkierLevel>3" + Gauges("Green", 2.0f, 0.0f) +
             "</SkierLevel><SkierLevel>9" + Gauges("Green", 5.0f, 5.0f) + "</SkierLevel><SkierLevel>Steep" +
             Gauges("Green", 5.0f, 5.0f) + "</SkierLevel></SkiParams>" +
             Gauges("GaugeIncreaseBySectionLength", 0.25f, -0.5f));
    EXPECT_FLOAT_EQ(25.0f, params.m_fSectionLength);
    // A zero in the file has to replace the default damping of 0.33, not be taken for a missing
    // value.
    EXPECT_FLOAT_EQ(0.0f, params.m_fFunDamping);
    EXPECT_FLOAT_EQ(2.0f, params.m_oWeight[stoETouristGauge_Fun]);
    EXPECT_FLOAT_EQ(3.0f, params.m_oWeight[stoETouristGauge_Energy]);
    // The total is the sum of the satisfaction gauges: 1.5 + 2.5 = 4.
    EXPECT_FLOAT_EQ(4.0f, params.m_fSatisfactionTotal);
    EXPECT_FLOAT_EQ(7.0f, params.m_aSkierLevel[pesESkiLevel_Red][pesESkiLevel_Black][stoETouristGauge_Fun]);
    EXPECT_FLOAT_EQ(2.0f, params.m_aSkierLevel[pesESkiLevel_Black][pesESkiLevel_Green][stoETouristGauge_Fun]);
    f32 others = 0.0f;
    // The entries 9 and Steep name no level and have to be skipped. Had 9 wrapped around like a
    // profile request, it would have landed in the Revert row, which is why that row is summed
    // along with Green.
    for (u32 level = 0; level < pesGemVisitParams::E_LEVEL_COUNT; ++level)
        others += params.m_aSkierLevel[pesESkiLevel_Green][level].Sum() +
                  params.m_aSkierLevel[pesESkiLevel_Revert][level].Sum();
    EXPECT_FLOAT_EQ(0.0f, others);
    EXPECT_FLOAT_EQ(0.25f, params.m_oGaugeIncreaseBySectionLength[stoETouristGauge_Fun]);
    EXPECT_FLOAT_EQ(-0.5f, params.m_oGaugeIncreaseBySectionLength[stoETouristGauge_Energy]);
}

TEST_F(SkiPathsParams, TheShippedFilesLoadCleanly)
{
    for (const char* file : {"GemSki.cfg", "GemBeach.cfg"})
    {
        // Both files are read through the beach parameters, so the shipped ski file has to be
        // valid for that class as well.
        pesGemBeachParams params;
        params.SetConfigFile((std::string(TF_SOURCE_DIR) + "/Data/Config/" + file).c_str());
        params.Init();
        cmIgniteContext context;
        m_Log.Clear();
        ASSERT_TRUE(params.Ignite(context)) << file;
        EXPECT_TRUE(params.IsConfigLoaded()) << file;
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR)) << file;
        EXPECT_LE(2u, params.GetSkierProfiles().GetCount()) << file;
        EXPECT_NE(nullptr, params.GetSkierProfileByLevel(pesESkiLevel_Green)) << file;
        EXPECT_LT(0.0f, params.m_fSatisfactionTotal) << file;
        EXPECT_LT(0.0f, params.m_avSlopeRange[pesESkiLevel_Black].y) << file;
    }
}

TEST_F(SkiPathsParams, TheInstanceIsTheLiveObject)
{
    // The find call reports null when no object exists, both before the first is built and after
    // the last is gone, so it creates nothing itself.
    EXPECT_EQ(nullptr, pesGemSkiParams::s_FindInstance());
    {
        pesGemSkiParams ski;
        pesGemBeachParams beach;
        EXPECT_EQ(&ski, pesGemSkiParams::s_GetInstance());
        // Ski and beach keep separate instances: building the second object leaves the first one
        // registered.
        EXPECT_EQ(&beach, pesGemBeachParams::s_GetInstance());
        EXPECT_STREQ("pesGemSkiParams", ski.GetName().c_str());
        EXPECT_STREQ("pesGemBeachParams", beach.GetName().c_str());
        EXPECT_EQ(std::string("Data/Config/GemBeach.cfg"), beach.GetConfigFile());
    }
    EXPECT_EQ(nullptr, pesGemSkiParams::s_FindInstance());
    EXPECT_EQ(nullptr, pesGemBeachParams::s_FindInstance());
}

TEST_F(SkiPathsParams, EachGemOwnsItsParametersFromInitToExit)
{
    pesGemSkiManager ski;
    pesGemBeachManager beach;
    const struct
    {
        pesGemTourismBase* m_pGem;
        const char* m_szParams;
        // A plain function pointer is enough because the lambdas capture nothing; their return
        // type converts both classes to the common base for the comparison.
        pesGemVisitParams* (*m_pfnInstance)();
    } rows[] = {
        {&ski, "pesGemSkiParams", []() -> pesGemVisitParams* { return pesGemSkiParams::s_FindInstance(); }},
        {&beach, "pesGemBeachParams", []() -> pesGemVisitParams* { return pesGemBeachParams::s_FindInstance(); }},
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ(nullptr, row.m_pGem->GetParams()) << row.m_szParams;
        ASSERT_TRUE(row.m_pGem->Init()) << row.m_szParams;
        pesGemVisitParams* params = row.m_pGem->GetParams();
        ASSERT_NE(nullptr, params) << row.m_szParams;
        EXPECT_STREQ(row.m_szParams, params->GetName().c_str());
        EXPECT_EQ(params, row.m_pfnInstance()) << row.m_szParams;
        // The file is set between Init, which creates the parameters, and Ignite, which reads
        // them, so the gem's default file isn't used. The second row overwrites the same file.
        params->SetConfigFile(
            WriteParams("owned.cfg", "<SkierProfiles>" + Profile("Family", "Green") + "</SkierProfiles>").c_str());
        row.m_pGem->Ignite(cmIgniteContext());
        EXPECT_EQ(1u, params->GetSkierProfiles().GetCount()) << row.m_szParams;
        row.m_pGem->Stop();
        // Stop empties the profiles but keeps the parameters object; Exit is what destroys it and
        // clears the instance.
        EXPECT_EQ(0u, params->GetSkierProfiles().GetCount()) << row.m_szParams;
        EXPECT_TRUE(row.m_pGem->Exit()) << row.m_szParams;
        EXPECT_EQ(nullptr, row.m_pGem->GetParams()) << row.m_szParams;
        EXPECT_EQ(nullptr, row.m_pfnInstance()) << row.m_szParams;
    }
}
