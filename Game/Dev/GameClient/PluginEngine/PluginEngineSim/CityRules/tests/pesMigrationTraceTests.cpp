// Five turns of the fixture city grown by zones, driven by the game's own
// Citizens.lua, with the city timer's generator seeded: per turn the arrivals,
// departures, residences built, looks changed and the "ANTICHEAT" lines must match
// the golden file byte for byte. TF_UPDATE_GOLDEN=1 rewrites the file.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pesGoldenTrace.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "pesMigrationWorld.h"

namespace
{
// The folder macro and the file name are joined as string literals at compile time, so
// TF_TEST_DATA_DIR must be a literal without a trailing slash.
constexpr const char* k_MigrationGolden = TF_TEST_DATA_DIR "/migration_trace.txt";
constexpr u32 k_MigrationTurns = 5;
// With four richness ids this makes 12 zones, the total from which TraceTurn derives the number
// built.
constexpr u32 k_ZonesPerRichness = 3;

// The repository's Data folder, seven levels above the test data folder.
std::string pesRepositoryFile(const char* relative)
{
    // Each parent_path() drops one path component, so moving the test data folder to another depth
    // means changing the 7 as well.
    std::filesystem::path root(TF_TEST_DATA_DIR);
    for (int i = 0; i < 7; ++i)
        root = root.parent_path();
    return (root / relative).string();
}
} // namespace

class MigrationTrace : public MigrationWorld
{
protected:
    void SetUp() override
    {
        MigrationWorld::SetUp();
        m_pScripts = std::make_unique<csScriptManager>();
        ASSERT_TRUE(m_pScripts->Init());
        std::ifstream in(pesRepositoryFile("Data/Design/Script/Sim/Citizens.lua"), std::ios::binary);
        ASSERT_TRUE(in.good());
        std::stringstream text;
        text << in.rdbuf();
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString(text.str().c_str()));
        // These rates are set after Citizens.lua has run, so they stand over any the script itself
        // gives and the golden counts do not follow its tuning.
        ASSERT_TRUE(m_pScripts->GetLuaState()->DoString("Citizens.ArrivalsPerStep = { 0.3, 0.25, 0.2, 0.15 "
                                                        "}\nCitizens.DeparturesPerStep = { 0.02, 0.02, 0.01, 0 }"));
        ASSERT_TRUE(m_pBuilding->Ignite(cmIgniteContext()));
    }
    void TearDown() override
    {
        m_pScripts->Exit();
        m_pScripts.reset();
        MigrationWorld::TearDown();
    }
    std::string TraceTurn(u32 turn, u32 arrivals, u32 departures)
    {
        u32 employed = 0, housed = 0, zones = 0, building = 0;
        for (const sczCoCitizen* citizen : m_pManager->GetCitizens())
        {
            employed += citizen->HasAnyJob() ? 1u : 0u;
            housed += citizen->GetHome() ? 1u : 0u;
        }
        for (ceEntity* zone : m_vZones)
        {
            // Searching backwards from position 0 can only match at the start, which makes this a
            // prefix test. A zone that has grown keeps its entity but no longer has a "#zone_"
            // prototype.
            zones += PrototypeName(zone).rfind("#zone_", 0) == 0 ? 1u : 0u;
            building += State(zone)->GetState() == scnEConstructionState_CONSTRUCTING ? 1u : 0u;
        }
        char line[256];
        // The built figure is this turn's share of a running total: with 9 zones left and 2 built
        // before, 12 - 9 - 2 gives 1. The subtraction is unsigned, so a residence turning back
        // into a zone would wrap to a huge number.
        std::snprintf(line, sizeof(line),
                      "turn %u arrivals=%u departures=%u built=%u looks=%u citizens=%u housed=%u employed=%u "
                      "zones=%u building=%u\n",
                      turn, arrivals, departures, (u32)(k_ZonesPerRichness * 4 - zones) - m_uBuiltBefore,
                      m_pBuilding->GetLooksChanged(), (u32)m_pManager->GetCitizens().size(), housed, employed, zones,
                      building);
        m_uBuiltBefore = (u32)(k_ZonesPerRichness * 4 - zones);
        std::string out = line;
        // CountIf serves only to walk the records: the lambda appends to the trace and returns
        // false, and the count is ignored.
        m_pLog->CountIf([&](const tfRecordingLog::Record& r) {
            if (r.m_sModule == "ANTICHEAT")
                out += "  " + r.m_sText + "\n";
            return false;
        });
        return out;
    }

    std::unique_ptr<csScriptManager> m_pScripts;
    std::vector<ceEntity*> m_vZones;
    u32 m_uBuiltBefore = 0;
};

TEST_F(MigrationTrace, FiveTurnsMatchTheGoldenTrace)
{
    BuildCity();
    for (u32 r = 1; r <= 4; ++r)
    {
        for (u32 k = 0; k < 5; ++k)
            NewJobSite(r, false);
        for (u32 z = 0; z < k_ZonesPerRichness; ++z)
            m_vZones.push_back(NewZone(r, 1.0f + (f32)z));
    }
    // Both managers are notified once the job sites and zones exist, and the log is cleared
    // afterwards so that lines from the setup stay out of turn 0.
    m_pRules->OnNotify(pesManagerCitizen::E_NOTIFY_CITY_LOADED, 0, nullptr);
    m_pBuilding->OnNotify(pesManagerBuilding::E_NOTIFY_CITY_LOADED, 0, nullptr);
    m_pLog->Clear();
    std::string trace;
    for (u32 turn = 0; turn < k_MigrationTurns; ++turn)
    {
        u32 arrivals = 0, departures = 0;
        for (u32 step = 0; step < k_StepsPerTurn; ++step)
        {
            // The residences started a turn ago are finished.
            if (step == 0)
            {
                // The list is copied because SetState changes the very state it is selected by,
                // and the loop must not walk a list that shifts beneath it.
                const oxVector<scnCoConstructionState*> started = m_pRules->GetResidencesUnderConstruction();
                for (scnCoConstructionState* state : started)
                    state->SetState(scnEConstructionState_NORMAL);
            }
            RunAt(turn, step);
            m_pBuilding->ComputeBuildingProcess();
            m_pRules->ComputeCitizenImmigrationAndEmigrationFromLUA();
            // The counters cover a single step, so they are added up after each computation to
            // give the turn's totals.
            arrivals += m_pRules->GetNbCitizenAddedThisStep();
            departures += m_pRules->GetNbCitizenRemovedThisStep();
        }
        // TraceTurn reads the log, so it must run before the Clear that keeps this turn's lines
        // out of the next one.
        trace += TraceTurn(turn, arrivals, departures);
        m_pLog->Clear();
    }
    // A rewrite skips the rest of the test, so the expectations below are checked only in a
    // comparing run.
    if (pesRewriteOrCompareTrace(k_MigrationGolden, trace))
        GTEST_SKIP() << "golden trace rewritten";
    // Every zone grew a residence, and the arrivals live and work in the city.
    EXPECT_NE(std::string::npos, trace.find("zones=0 building=0"));
    // Residences are finished at step 0 of a later turn, so one started during the last turn would
    // still be CONSTRUCTING here. All 12 must therefore have started by turn 3, counting from 0.
    for (ceEntity* zone : m_vZones)
        EXPECT_EQ(scnEConstructionState_NORMAL, State(zone)->GetState()) << PrototypeName(zone);
}
