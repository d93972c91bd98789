// The ski transport manager's path work on a city of roads whose footways
// take skiers: the ski request made at Ignite, the search of a tourist's ski
// path and the walk of a stored path through the path finder's step callback.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "cmNameRegistry.h"
#include "pesSkiPathContext.h"
#include "pesSkiPathsCity.h"
#include "pesSkiPathsWorld.h"
#include "pesSkiTransportManager.h"
#include "stCoPath.h"
#include "stPFCrossingCost.h"
#include "stPath.h"

namespace
{
// Joins the simulation fixture with a city of roads and a set of ski parameters. Tests call Ignite
// themselves, so that one of them can look at the path finder before it.
class SkiPathsSearch : public sbSimTest, public pesSkiCity, public pesSkiParamsKit
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs. It then meets a
        // null manager, on which reset does nothing.
        ASSERT_TRUE(OpenSkiCity());
        ASSERT_TRUE(PlaceGrid());
        // The numbers come back in the tests: the maximum fatigue of 1500 becomes the request's
        // cost limit, and fun 4 and energy 2 apply per 40 m. A fun damping of 0 keeps the expected
        // gauges proportional to length, and the satisfaction lists fun alone.
        OpenParams(std::string(kProfiles) +
                   "<PFParams><SectionLength>40</SectionLength><MaxFatigue>1500</MaxFatigue>"
                   "<FunDamping>0</FunDamping><SatisfactionParams><Fun>1</Fun></SatisfactionParams></PFParams>"
                   "<SkiParams><SkierLevel>Black<Green><Fun>4</Fun><Energy>2</Energy></Green></SkierLevel>"
                   "</SkiParams>");
        m_pManager = std::make_unique<pesSkiTransportManager>();
        // The two tourists stand 230 apart in x, on opposite sides of the grid, so a path between
        // them has to cross several segments.
        m_pFrom = PlaceTourist(P3f(-15, 60, 0), P2f(-1, 0));
        m_pTo = PlaceTourist(P3f(215, 140, 0), P2f(1, 0));
        // Messages from building the city are dropped, so a test counts only what its own calls
        // log.
        m_Log.Clear();
    }
    void TearDown() override
    {
        // The reverse of the order in SetUp: the manager goes while the city it worked on is still
        // there.
        m_pManager.reset();
        CloseParams();
        CloseSkiCity();
        sbSimTest::TearDown();
    }
    void Ignite()
    {
        cmIgniteContext context;
        ASSERT_TRUE(m_pManager->Ignite(context));
    }

    std::unique_ptr<pesSkiTransportManager> m_pManager;
    stoCoTourist* m_pFrom = nullptr;
    stoCoTourist* m_pTo = nullptr;
    tfRecordingLog m_Log;
};

// A context of another maker on a path.
class SkiPathsForeignAttachment : public stPathAttachment
{
public:
    // Only the type and this name set it apart. The cast to pesSkiPathContext fails on it, so a
    // test can see whether it was replaced.
    const char* GetMakerName() const override { return "SomeOtherGem"; }
    bool Serialize(oxStreamIO&, cbSave&) override { return true; }
};
} // namespace

TEST_F(SkiPathsSearch, IgniteMakesTheSkiRequestAndLeavesThePathKindsPresetsAlone)
{
    // Taken before Ignite, as the test is about the count not changing across that call.
    const u32 presets = m_pPathfinder->GetSearchPresetCount();
    Ignite();
    const stPFSearchParams& request = m_pManager->GetSkiPathRequest();
    EXPECT_EQ(1500.0f, request.m_fMaxCost);
    EXPECT_TRUE(request.m_bAllowLoops);
    EXPECT_FALSE(request.m_bStopAtEndPoints);
    EXPECT_TRUE(request.m_bExplore);
    ASSERT_EQ(1u, request.m_vuStartVehicles.size());
    EXPECT_EQ(m_uSki, request.m_vuStartVehicles[0]);
    // Restoring a loaded path of kind k takes preset k: a ski preset there
    // would stand for another kind's paths.
    EXPECT_EQ(presets, m_pPathfinder->GetSearchPresetCount());
    EXPECT_EQ(pesSkiTransportManager::E_NO_SKI_PATH_SETTINGS, m_pManager->GetSkiPathSettingsIndex());
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_WARNING | oxLogType_ERROR));
    m_pManager->Stop();
}

TEST_F(SkiPathsSearch, ComputeSearchesFromTheTouristAndKeepsThePathAsTheSlotsRecord)
{
    Ignite();
    const struct
    {
        const char* m_szCase;
        bool m_bPath;
        bool m_bTourist;
        // Number of searches the call should start: one when both the path component and the
        // tourist are given, otherwise none.
        u32 m_uSearches;
    } rows[] = {
        {"tourist and path component", true, true, 1},
        {"no path component", false, true, 0},
        {"no tourist", true, false, 0},
        {"a second search fills the same record", true, true, 1},
    };
    for (const auto& row : rows)
    {
        // The statistics are running totals over all rows, so each row compares against the values
        // from just before its call.
        const u32 before = m_pPathfinder->GetStatistics().m_uSearches;
        const u32 failed = m_pPathfinder->GetStatistics().m_uFailed;
        stCoPath* paths = PathsOf(m_pFrom);
        // The call returns false in all four rows, also where a search ran and left a path. The
        // outcome is therefore read from the statistics and the record, not from the return value.
        EXPECT_FALSE(m_pManager->ComputeSkiPath(row.m_bPath ? paths : nullptr, 7, row.m_bTourist ? m_pFrom : nullptr,
                                                Profile("Racer")))
            << row.m_szCase;
        EXPECT_EQ(before + row.m_uSearches, m_pPathfinder->GetStatistics().m_uSearches) << row.m_szCase;
        EXPECT_EQ(failed, m_pPathfinder->GetStatistics().m_uFailed) << row.m_szCase;
        // The path found is the record of slot 7 and the ski kind, with the search's
        // context attached; the component holds that one path only.
        ASSERT_EQ(1u, paths->GetPaths().size()) << row.m_szCase;
        // In the two rows without a search this is still the record from the first row, so a
        // refused call must not clear it. The last row finds one path in the component, not two.
        stPath* record = paths->FindPathRecord(7, 4);
        ASSERT_NE(nullptr, record) << row.m_szCase;
        EXPECT_FALSE(record->IsInvalid()) << row.m_szCase;
        EXPECT_LE(2u, (u32)record->GetNodes(false).size()) << row.m_szCase;
        EXPECT_NE(nullptr, std::dynamic_pointer_cast<pesSkiPathContext>(record->GetAttachment())) << row.m_szCase;
        EXPECT_EQ(nullptr, paths->FindPathRecord(7, 0)) << row.m_szCase;
    }
    m_pManager->Stop();
}

TEST_F(SkiPathsSearch, EvaluateWalksEverySegmentThroughTheStepCallbackAndPutsItBack)
{
    Ignite();
    stPath& path = NewPath();
    ASSERT_TRUE(FindSkiPath(m_pFrom, m_pTo, path));
    const u32 nodes = (u32)path.GetNodes(false).size();
    ASSERT_LE(3u, nodes);
    ASSERT_LT(200.0f, path.ComputeLength());
    bool called = false;
    // Stands in for a callback someone else installed. It must stay silent during the evaluation
    // and be in place again afterwards.
    m_pPathfinder->SetStepCallback([&called](smtMetaTrack*, f32, f32, u16, bool, u32, stPFCrossingCost&) {
        called = true;
        return true;
    });
    pesSkiPathResult result;
    // A marker value, checked after the call to show that the evaluation leaves this field of the
    // result alone.
    result.m_uLeading = 0xABCD;
    f32 money = 80.0f;
    const f32 satisfaction = m_pManager->EvaluateSkiPath(path, Profile("Racer"), result, money, 2, -1);
    auto context = std::dynamic_pointer_cast<pesSkiPathContext>(path.GetAttachment());
    ASSERT_NE(nullptr, context);
    // Racer skis Green at 4 fun and 2 energy per 40 m, fun over 0 to 1000.
    const f32 length = path.ComputeLength();
    const pesSkiGaugeStep& last = context->GetLastStep();
    // The division by 10 turns the range 0 to 1000 into percent. A path of 200 m has 5 sections,
    // so fun is 4 * 5 / 10 = 2 percent and energy 100 - 2 * 5 / 10 = 99.
    EXPECT_NEAR(4.0f * length / 40.0f / 10.0f, last.m_vfGauges[stoETouristGauge_Fun], 1e-3f);
    EXPECT_NEAR(100.0f - 2.0f * length / 40.0f / 10.0f, last.m_vfGauges[stoETouristGauge_Energy], 1e-3f);
    // The last step carries the index of the path's last node: three nodes give 2.
    EXPECT_EQ(nodes - 1, last.m_uSegment);
    EXPECT_EQ(Profile("Racer"), context->GetProfile());
    EXPECT_EQ(2u, context->GetRichnessId());
    EXPECT_FLOAT_EQ(last.m_vfGauges[stoETouristGauge_Fun], satisfaction);
    EXPECT_EQ(0xABCDu, result.m_uLeading);
    EXPECT_FLOAT_EQ(satisfaction, result.m_fSatisfaction);
    EXPECT_FLOAT_EQ(last.m_vfGauges[stoETouristGauge_Fun], result.m_fFun);
    EXPECT_FLOAT_EQ(last.m_vfGauges[stoETouristGauge_Energy], result.m_fEnergy);
    // The percentage is relative to the money at the start. Nothing was bought, so 80 of 80 is
    // 100.
    EXPECT_EQ(100.0f, result.m_fMoneyPercent);
    EXPECT_EQ(80.0f, money);
    // The callback of before is back, and the context no longer reached.
    EXPECT_FALSE(called);
    stPFCrossingCost cost;
    // Walking a segment directly reaches whichever callback is installed now, which shows that the
    // earlier one really was put back.
    EXPECT_TRUE(m_pPathfinder->WalkSegment(path, 0, cost));
    EXPECT_TRUE(called);

    // Evaluated again, the path keeps its context.
    EXPECT_FLOAT_EQ(satisfaction, m_pManager->EvaluateSkiPath(path, Profile("Racer"), result, money, 2, -1));
    // The very same context object is kept, but the gauges start over. Otherwise the second
    // satisfaction would have grown beyond the first.
    EXPECT_EQ(context, path.GetAttachment());
    m_pManager->Stop();
}

TEST_F(SkiPathsSearch, EvaluateReplacesAnotherGemsContextAndTakesNoMoneyFromNone)
{
    Ignite();
    stPath& path = NewPath();
    ASSERT_TRUE(FindSkiPath(m_pFrom, m_pTo, path));
    // Set after the search, so that it takes the place of whatever the search attached.
    path.SetAttachment(std::make_shared<SkiPathsForeignAttachment>());
    pesSkiPathResult result;
    f32 money = 0.0f;
    m_pManager->EvaluateSkiPath(path, Profile("Cruiser"), result, money, 3, 10);
    auto context = std::dynamic_pointer_cast<pesSkiPathContext>(path.GetAttachment());
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(10, context->GetHour());
    // With no money at the start there is nothing to take a percentage of, and the result is 0
    // instead of 0 / 0.
    EXPECT_EQ(0.0f, result.m_fMoneyPercent);
    EXPECT_EQ(0.0f, money);
    // No callback was set before the evaluation, so an empty one has to be put back.
    EXPECT_FALSE(m_pPathfinder->GetStepCallback());
    m_pManager->Stop();
}

TEST_F(SkiPathsSearch, APathOfFewerThanTwoNodesWalksNothing)
{
    Ignite();
    stPath& path = NewPath();
    pesSkiPathResult result;
    f32 money = 50.0f;
    EXPECT_EQ(0.0f, m_pManager->EvaluateSkiPath(path, Profile("Racer"), result, money, 2, -1));
    auto context = std::dynamic_pointer_cast<pesSkiPathContext>(path.GetAttachment());
    ASSERT_NE(nullptr, context);
    // The context is attached even so and holds just its initial step, since further steps come
    // from walked segments.
    EXPECT_EQ(1u, context->GetSteps().size());
    EXPECT_EQ(50.0f, money);
    m_pManager->Stop();
}

// A city whose tags name no Ski vehicle (as the shipped Tags.cfg): the ski
// request has no start vehicle and no ski search is run.
TEST(SkiPathsNoSkiVehicle, TheRequestStartsWithNoVehicleAndNothingIsSearched)
{
    tfEnsureStringTable();
    cmRegistrySet registries;
    tfRecordingLog log;
    // Declared before the manager. Locals are destroyed in reverse order, so the manager goes
    // first.
    stPathfinder finder;
    pesSkiTransportManager manager;
    cmIgniteContext context;
    ASSERT_TRUE(manager.Ignite(context));
    EXPECT_EQ(-1, manager.GetSkiVehicleType());
    EXPECT_TRUE(manager.GetSkiPathRequest().m_vuStartVehicles.empty());
    EXPECT_EQ(0u, finder.GetSearchPresetCount());
    stCoPath paths;
    stoCoTourist tourist;
    // Component and tourist are both given, so neither of the null cases tested above is what
    // keeps the search count at 0.
    EXPECT_FALSE(manager.ComputeSkiPath(&paths, 1, &tourist, nullptr));
    EXPECT_EQ(0u, finder.GetStatistics().m_uSearches);
    EXPECT_EQ(0u, log.CountTypes(oxLogType_ERROR | oxLogType_WARNING));
    manager.Stop();
}
