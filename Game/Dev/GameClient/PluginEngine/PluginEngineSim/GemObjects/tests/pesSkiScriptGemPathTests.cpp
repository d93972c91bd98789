// The ski gem manager's visitor path check and trip information, on the ski
// path tests' city of roads whose footways take skiers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "TestSupport/tfRecordingLog.h"
#include "pesGemSkiManager.h"
#include "pesSkiPathsCity.h"
#include "pesSkiPathsWorld.h"
#include "pesSkiTransportManager.h"
#include "smtSpawnRequest.h"
#include "stCoPath.h"

namespace
{
// A trip whose variables are kept by name.
class SkiGemTrip : public smtSpawnRequest
{
public:
    // The empty overrides satisfy the interface, so flags, lane indexes and attached path data
    // leave no trace in a test.
    void SetFlag(u8) override {}
    // A second write under the same name replaces the first, so the map holds the last text given
    // for each parameter.
    void SetParameter(const char* name, const char* text) override { m_Parameters[name] = text; }
    void SetLaneIndex(u32) override {}
    void AttachPathData(stPath*) override {}
    std::map<std::string, std::string> m_Parameters;
};
} // namespace

// The fixture joins the road city with the parameter kit and keeps a gem manager and an ignited
// transport manager. Tests let the gem do the work, then compare it with calls made directly on
// the transport manager.
class SkiScriptGemPath : public sbSimTest, public pesSkiCity, public pesSkiParamsKit
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(OpenSkiCity());
        ASSERT_TRUE(PlaceGrid());
        OpenParams(std::string(kProfiles) +
                   "<PFParams><SectionLength>40</SectionLength><MaxFatigue>1500</MaxFatigue>"
                   "<FunDamping>0</FunDamping><SatisfactionParams><Fun>1</Fun></SatisfactionParams></PFParams>"
                   "<SkiParams><SkierLevel>Black<Green><Fun>4</Fun><Energy>2</Energy></Green></SkierLevel>"
                   "</SkiParams>");
        m_pGem = std::make_unique<pesGemSkiManager>();
        m_pSki = std::make_unique<pesSkiTransportManager>();
        cmIgniteContext context;
        ASSERT_TRUE(m_pSki->Ignite(context));
        // The tourists stand at opposite ends of the grid, x -15 and x 215, which gives
        // FindSkiPath a route to search between them.
        m_pFrom = PlaceTourist(P3f(-15, 60, 0), P2f(-1, 0));
        m_pTo = PlaceTourist(P3f(215, 140, 0), P2f(1, 0));
    }
    void TearDown() override
    {
        // The ski manager is stopped before it is destroyed, and both managers are gone before the
        // parameters and the city they were set up on are closed.
        m_pSki->Stop();
        m_pSki.reset();
        m_pGem.reset();
        CloseParams();
        CloseSkiCity();
        sbSimTest::TearDown();
    }
    // A check of a Racer's level (4 finds the Black profile) over a node from 10 to 30.
    pesSkiPathCheck Check(stPath* held)
    {
        pesSkiPathCheck check;
        check.m_uSkierLevel = 4;
        check.m_fLastNodeStart = 10.0f;
        check.m_fLastNodeEnd = 30.0f;
        check.m_uRichnessId = 2;
        check.m_pTourist = m_pFrom;
        check.m_pSkiPath = held;
        // Starts at -1 so that a test can tell a written satisfaction from an untouched one: a
        // refused check leaves 0, an evaluated path more than 0.
        check.m_fSatisfaction = -1.0f;
        return check;
    }

    std::unique_ptr<pesSkiTransportManager> m_pSki;
    std::unique_ptr<pesGemSkiManager> m_pGem;
    stoCoTourist* m_pFrom = nullptr;
    stoCoTourist* m_pTo = nullptr;
    tfRecordingLog m_Log;
};

TEST_F(SkiScriptGemPath, AValidHeldPathIsEvaluatedWithTheNodesSpanAsItsMoney)
{
    // The held path stays unevaluated until CheckSkiPath runs, so the context found on it at the
    // end comes from the check.
    stPath& path = NewPath();
    ASSERT_TRUE(FindSkiPath(m_pFrom, m_pTo, path));
    ASSERT_FALSE(path.IsInvalid());
    pesSkiPathCheck check = Check(&path);
    ASSERT_TRUE(m_pGem->CheckSkiPath(PathsOf(m_pFrom), check));
    EXPECT_EQ(&path, check.m_pSkiPath);
    // The same evaluation made directly: a Racer's walk with 20 of money.
    stPath& again = NewPath();
    // A second path between the same tourists is used for the comparison, which leaves the first
    // path's attachment as the check made it.
    ASSERT_TRUE(FindSkiPath(m_pFrom, m_pTo, again));
    pesSkiPathResult expected;
    // The money is the node's span, 30 - 10 = 20. EvaluateSkiPath takes it by reference and leaves
    // the remainder, which is needed below. The richness 2 is the one set in Check.
    f32 money = 20.0f;
    const f32 satisfaction = m_pSki->EvaluateSkiPath(again, Profile("Racer"), expected, money, 2, -1);
    EXPECT_LT(0.0f, satisfaction);
    EXPECT_FLOAT_EQ(satisfaction, check.m_fSatisfaction);
    EXPECT_FLOAT_EQ(expected.m_fFun, check.m_Result.m_fFun);
    EXPECT_FLOAT_EQ(expected.m_fEnergy, check.m_Result.m_fEnergy);
    // The node lasts the span the walk left: no activity took any of it here.
    EXPECT_FLOAT_EQ(30.0f - money, check.m_fLastNodeStart);
    EXPECT_FLOAT_EQ(30.0f, check.m_fLastNodeEnd);
    auto context = std::dynamic_pointer_cast<pesSkiPathContext>(path.GetAttachment());
    ASSERT_NE(nullptr, context);
    EXPECT_EQ(Profile("Racer"), context->GetProfile());
}

TEST_F(SkiScriptGemPath, WithoutAHeldPathTheSearchedOneIsKeptAndWithoutAProfileTheNodeStays)
{
    const struct
    {
        const char* what;
        u32 level;
        bool invalidHeld;
        bool answer;
    } rows[] = {
        {"no path held: one is searched and kept", 4, false, true},
        {"an invalid held path is dropped for the kept one", 4, true, true},
        {"no profile of the level (Green)", 1, false, false},
        {"no profile, the invalid path kept", 0, true, false},
    };
    // The rows share one tourist, so their order counts: the path recorded by the first row is
    // still there when the second brings an invalid one.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A path fresh from NewPath has never been searched, which makes it the invalid one.
        stPath& invalid = NewPath();
        pesSkiPathCheck check = Check(row.invalidHeld ? &invalid : nullptr);
        check.m_uSkierLevel = row.level;
        EXPECT_EQ(row.answer, m_pGem->CheckSkiPath(PathsOf(m_pFrom), check));
        const stPath* kept = PathsOf(m_pFrom)->FindPathRecord(pesGemSkiManager::E_SKI_PATH_SLOT, 4);
        if (row.answer)
        {
            // The search's path is the tourist's record of the slot, and it is evaluated.
            ASSERT_NE(nullptr, kept);
            EXPECT_FALSE(kept->IsInvalid());
            // The check hands the path back through m_pSkiPath, so the caller's pointer must now
            // be the recorded path and neither null nor the invalid one.
            EXPECT_EQ(kept, check.m_pSkiPath);
            EXPECT_LT(0.0f, check.m_fSatisfaction);
            continue;
        }
        // A refused check leaves the span at 10 to 30 and the held pointer as given, but it does
        // overwrite the satisfaction, from -1 to 0.
        EXPECT_FLOAT_EQ(10.0f, check.m_fLastNodeStart);
        EXPECT_FLOAT_EQ(30.0f, check.m_fLastNodeEnd);
        EXPECT_EQ(0.0f, check.m_fSatisfaction);
        EXPECT_EQ(row.invalidHeld ? &invalid : nullptr, check.m_pSkiPath);
    }
}

TEST_F(SkiScriptGemPath, TheTripTakesTheSkierLevelOfThePathsProfile)
{
    stPath& path = NewPath();
    ASSERT_TRUE(FindSkiPath(m_pFrom, m_pTo, path));
    SkiGemTrip trip;
    // No ski context yet: nothing is written.
    m_pGem->FillPathInfo(m_pFrom, &path, &trip);
    // A null path is accepted too and writes nothing.
    m_pGem->FillPathInfo(m_pFrom, nullptr, &trip);
    EXPECT_TRUE(trip.m_Parameters.empty());
    pesSkiPathResult result;
    f32 money = 5.0f;
    // Evaluating attaches the context from which FillPathInfo takes the profile; here Cruiser
    // gives Blue. Comparing the whole map also shows that no other parameter is written.
    m_pSki->EvaluateSkiPath(path, Profile("Cruiser"), result, money, 3, -1);
    m_pGem->FillPathInfo(m_pFrom, &path, &trip);
    EXPECT_EQ((std::map<std::string, std::string>{{"skierlevel", "Blue"}}), trip.m_Parameters);
    // Evaluating the same path again changes its profile to Racer, and the next fill must follow
    // it instead of keeping the earlier Blue.
    m_pSki->EvaluateSkiPath(path, Profile("Racer"), result, money, 3, -1);
    m_pGem->FillPathInfo(m_pFrom, &path, &trip);
    EXPECT_EQ("Black", trip.m_Parameters["skierlevel"]);
}
