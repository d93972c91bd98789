// The main manager's life cycle over its rule managers, the sixteen steps it
// registers with every timer, the gem budget steps and the arrow fading.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "dgArrowManager.h"
#include "dgRainbowArrow.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "pesManager.h"
#include "pesManagerBuilding.h"
#include "pesManagerCitizen.h"
#include "pesManagerLayer.h"
#include "pesManagerPathfinding.h"
#include "pesManagerSeaSide.h"
#include "pesLiveInfoPool.h"
#include "pesSimParams.h"
#include "pesViewLinks.h"
#include "sbSimManagerLinks.h"
#include "scCityManager.h"
#include "scCompanyAccount.h"
#include "scSimFunction.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"

namespace
{
// A function-local static, built at the first call and shared by pesNoting and pesNotingAccount.
// It outlives a test, so SetUp clears it before anything is noted.
std::vector<std::string>& MainJournal()
{
    static std::vector<std::string> s_Journal;
    return s_Journal;
}

// A rule manager that notes each life-cycle call, then does what its class does.
template <class Base>
class pesNoting : public Base
{
public:
    // The note goes in before the base class runs, so the journal keeps the order in which calls
    // were entered, even for one that returns false. The name comes from the template argument,
    // which must therefore have an s_szInstanceName.
    bool Init() override
    {
        MainJournal().push_back(std::string("Init ") + Base::s_szInstanceName);
        return Base::Init();
    }
    bool Ignite(const cmIgniteContext& context) override
    {
        MainJournal().push_back(std::string("Ignite ") + Base::s_szInstanceName);
        return Base::Ignite(context);
    }
    bool Stop() override
    {
        MainJournal().push_back(std::string("Stop ") + Base::s_szInstanceName);
        return Base::Stop();
    }
    bool Exit() override
    {
        MainJournal().push_back(std::string("Exit ") + Base::s_szInstanceName);
        return Base::Exit();
    }
};

// The seaside rules have no manager name of their own.
class pesNotingSeaSide : public pesManagerSeaSide
{
public:
    static constexpr const char* s_szInstanceName = "pesManagerSeaSide";
};

// A gem company account that notes the budget calls the gem steps make.
class pesNotingAccount : public scCompanyAccount
{
public:
    explicit pesNotingAccount(const char* name) : m_sName(name) {}
    // None of the three overrides calls scCompanyAccount, so no budget is worked out and the
    // journal lines are their whole effect. ApplyTurnCashFlow is noted as EndTurn, the word the
    // expected rows use.
    void UpdateLines() override { MainJournal().push_back("UpdateLines " + m_sName); }
    void ApplyTurnCashFlow() override { MainJournal().push_back("EndTurn " + m_sName); }
    void ResetTurn() override { MainJournal().push_back("ResetTurn " + m_sName); }

private:
    std::string m_sName;
};

class pesNamedGem : public sgmGemManager
{
public:
    explicit pesNamedGem(const char* name) { m_GemName = name; }
};

// Returns what follows the operation in the matching lines, in journal order: Calls("Init") turns
// Init pesManagerLayer into pesManagerLayer. rfind with position 0 matches at the start of a line
// alone, and the space in the prefix keeps a longer word from matching.
std::vector<std::string> Calls(const char* operation)
{
    std::vector<std::string> out;
    const std::string prefix = std::string(operation) + " ";
    for (const std::string& line : MainJournal())
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line.substr(prefix.size()));
    return out;
}

std::vector<std::pair<s32, f32>> s_vFades;
// The program's arrow list, as the application wires it.
void FadeArrowList(s32 kind, f32 amount)
{
    // Noted first, then passed on, so a test can check both the request and what becomes of the
    // arrows. A dgArrowManager must exist by then, since the instance is used without a check.
    s_vFades.push_back({kind, amount});
    dgArrowManager::s_GetInstance()->FadeArrows(kind, amount);
}
} // namespace

class MainManagerLifeCycle : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The timers' property sets, built when TimeManager.cfg is read, belong to a
        // property manager that goes with the test.
        m_bOwnsProperties = mpPropertyManager::s_GetInstance() == nullptr;
        // An existing property manager is left alone; the flag makes TearDown destroy just the one
        // created here.
        if (m_bOwnsProperties)
            mpPropertyManager::Create(false);
        MainJournal().clear();
        pesManagerFactory factory;
        factory.m_fnSimParams = [] { return static_cast<pesSimParams*>(OX_NEW(7) pesNoting<pesSimParams>()); };
        factory.m_fnPathfinding = [] {
            return static_cast<pesManagerPathfinding*>(OX_NEW(7) pesNoting<pesManagerPathfinding>());
        };
        factory.m_fnLayer = [] { return static_cast<pesManagerLayer*>(OX_NEW(7) pesNoting<pesManagerLayer>()); };
        factory.m_fnBuilding = [] {
            return static_cast<pesManagerBuilding*>(OX_NEW(7) pesNoting<pesManagerBuilding>());
        };
        factory.m_fnCitizen = [] { return static_cast<pesManagerCitizen*>(OX_NEW(7) pesNoting<pesManagerCitizen>()); };
        factory.m_fnSeaSide = [] { return static_cast<pesManagerSeaSide*>(OX_NEW(7) pesNoting<pesNotingSeaSide>()); };
        // The factory is static, so it has to be set before a test makes its pesManager and is
        // reset in TearDown, or later tests would get noting managers too.
        pesManager::s_SetFactory(factory);
    }
    void TearDown() override
    {
        pesManager::s_ResetFactory();
        pesViewLinks::s_Get().m_pfnFadeArrows = nullptr;
        s_vFades.clear();
        // The city goes before the property manager, because its timers' property sets belong to
        // that manager.
        DropCity();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    bool m_bOwnsProperties = false;
    // The city with its managers, the time manager's timers read from TimeManager.cfg.
    void MakeCity()
    {
        // The city is given the address of m_Links and so must not outlive it. The helper returns
        // void because a failing ASSERT returns from the function it stands in, here the helper
        // and not the test.
        m_pCity = std::make_unique<scCityManager>(&m_Links);
        ASSERT_TRUE(m_pCity->Init());
        ASSERT_NE(nullptr, Time());
        ASSERT_FALSE(Time()->GetTimers().empty());
    }
    // Exit comes before the object is destroyed. The pointer is null afterwards, so a second call,
    // as from TearDown, does nothing.
    void DropCity()
    {
        if (m_pCity)
            m_pCity->Exit();
        m_pCity.reset();
    }
    scTimeManager* Time() const { return m_pCity ? m_pCity->GetTimeManager() : nullptr; }
    // Whether every timer knows the step, and with a callback.
    void ExpectStep(const char* name, bool withCallback)
    {
        for (scTimer* timer : Time()->GetTimers())
        {
            scSimFunction* function = timer->FindSimFunction(oxFixedString(name));
            ASSERT_NE(nullptr, function) << name << " in " << timer->GetName().c_str();
            EXPECT_EQ(withCallback, function->HasCallback()) << name << " in " << timer->GetName().c_str();
        }
    }

    tfStringTableLog m_oLog;
    // Declared before m_pCity: members are destroyed in reverse order, so the links are still
    // there when the city goes.
    sbSimManagerLinks m_Links;
    std::unique_ptr<scCityManager> m_pCity;
};

// Init and Ignite differ in one place: Building comes before Citizen at Init and after it at
// Ignite. Stop is the exact reverse of Ignite, and Exit the exact reverse of Init.
TEST_F(MainManagerLifeCycle, RuleManagersInTheirOrders)
{
    MakeCity();
    {
        // The inner block destroys the manager before the journal is read and while the city still
        // exists, so a life-cycle call made by its destructor would show up in the lists below.
        pesManager manager;
        EXPECT_TRUE(manager.Init());
        EXPECT_NE(nullptr, manager.GetLiveInfoPool());
        manager.Ignite(cmIgniteContext());
        EXPECT_TRUE(manager.Stop());
        EXPECT_TRUE(manager.Exit());
        EXPECT_EQ(nullptr, manager.GetLiveInfoPool());
        EXPECT_EQ(nullptr, manager.GetSeaSide());
        EXPECT_EQ(nullptr, manager.GetCitizen());
        EXPECT_EQ(nullptr, manager.GetSimParams());
    }
    const std::vector<std::string> initOrder = {"pesSimParams",       "pesManagerPathfinding", "pesManagerLayer",
                                                "pesManagerBuilding", "pesManagerCitizen",     "pesManagerSeaSide"};
    const std::vector<std::string> igniteOrder = {"pesSimParams",      "pesManagerPathfinding", "pesManagerLayer",
                                                  "pesManagerCitizen", "pesManagerBuilding",    "pesManagerSeaSide"};
    const std::vector<std::string> stopOrder = {"pesManagerSeaSide", "pesManagerBuilding",    "pesManagerCitizen",
                                                "pesManagerLayer",   "pesManagerPathfinding", "pesSimParams"};
    const std::vector<std::string> exitOrder = {"pesManagerSeaSide", "pesManagerCitizen",     "pesManagerBuilding",
                                                "pesManagerLayer",   "pesManagerPathfinding", "pesSimParams"};
    EXPECT_EQ(initOrder, Calls("Init"));
    EXPECT_EQ(igniteOrder, Calls("Ignite"));
    EXPECT_EQ(stopOrder, Calls("Stop"));
    EXPECT_EQ(exitOrder, Calls("Exit"));
    DropCity();
}

TEST_F(MainManagerLifeCycle, StepsRegisteredInEveryTimerAndEmptiedByStop)
{
    MakeCity();
    pesManager manager;
    ASSERT_TRUE(manager.Init());
    manager.Ignite(cmIgniteContext());
    // The loop below would not notice a name registered twice; the count does.
    ASSERT_EQ((size_t)pesManager::E_STEP_COUNT, manager.GetRegisteredSteps().size());
    for (const char* name : pesManager::s_aszStepNames)
        ExpectStep(name, true);
    EXPECT_STREQ("ComputeCityBonus", manager.GetRegisteredSteps().front().c_str());
    EXPECT_STREQ("UpdateTraficStats", manager.GetRegisteredSteps().back().c_str());
    manager.Stop();
    // The names stay, with nothing to run; a later Ignite gives them their callbacks again.
    for (const char* name : pesManager::s_aszStepNames)
        ExpectStep(name, false);
    manager.Ignite(cmIgniteContext());
    for (const char* name : pesManager::s_aszStepNames)
        ExpectStep(name, true);
    manager.Stop();
    manager.Exit();
    DropCity();
}

// There is no MakeCity here, so Ignite finds no city manager: it must return false, assert once
// and leave the list of steps empty. Stop and Exit are still called after the failed Ignite.
TEST_F(MainManagerLifeCycle, WithoutCityManagerIgniteAssertsAndRegistersNothing)
{
    pesManager manager;
    ASSERT_TRUE(manager.Init());
    m_oLog.Clear();
    EXPECT_FALSE(manager.Ignite(cmIgniteContext()));
    EXPECT_EQ(1u, m_oLog.Count(oxLogType_ASSERT, "CityManager is null."));
    EXPECT_TRUE(manager.GetRegisteredSteps().empty());
    manager.Stop();
    manager.Exit();
}

TEST_F(MainManagerLifeCycle, GemBudgetStepsActOnTheFirstAccountOfTheActiveTimersGem)
{
    MakeCity();
    pesManager manager;
    pesNamedGem ski("GemSki"), skiToo("GemSki"), beach("GemBeach");
    sgmCompany skiCompany(&ski), skiTooCompany(&skiToo), beachCompany(&beach), subCompany(&ski);
    // This company has the GemSki gem too and its account is added first. Not being top level, it
    // must be passed over, so the search ends at first.
    subCompany.SetTopLevel(false);
    pesNotingAccount sub("sub"), first("first"), second("second"), sand("sand");
    sub.SetCompany(&subCompany);
    first.SetCompany(&skiCompany);
    second.SetCompany(&skiTooCompany);
    sand.SetCompany(&beachCompany);
    // The order of adding is the order of the search: second has the same gem name as first but
    // comes later, and sand has another gem.
    for (scCompanyAccount* account : std::initializer_list<scCompanyAccount*>{&sub, &first, &second, &sand})
        manager.AddCompanyAccount(account);
    // The timer carries the name of the gem; this match is what leads the budget steps from the
    // active timer to an account.
    Time()->CreateTimer(scTimerConfig("GemSki", "", ""));
    Time()->SetActiveTimer(oxFixedString("GemSki"));
    scTimer* timer = Time()->GetActiveTimer();
    ASSERT_NE(nullptr, timer);
    const struct
    {
        const char* step;
        // The update runs at step 0 and at step 3 alike, while the compute step acts at step 0 and
        // does nothing at step 1. At step 0 the turn is closed before it is reset.
        u32 activeStep;
        std::vector<std::string> calls;
    } rows[] = {
        {"GemTourismUpdateBudget", 0, {"UpdateLines first"}},
        {"GemTourismUpdateBudget", 3, {"UpdateLines first"}},
        {"GemTourismComputeBudget", 0, {"EndTurn first", "ResetTurn first"}},
        {"GemTourismComputeBudget", 1, {}},
    };
    for (const auto& row : rows)
    {
        MainJournal().clear();
        timer->SetCounters(0, row.activeStep, 0);
        if (std::string(row.step) == "GemTourismUpdateBudget")
            manager.GemTourismUpdateBudget();
        else
            manager.GemTourismComputeBudget();
        // The journal was emptied for this row and is compared whole, so a call on sub, second or
        // sand would fail it.
        EXPECT_EQ(row.calls, MainJournal()) << row.step << " at step " << row.activeStep;
    }
    // A timer named after no gem: nothing.
    Time()->SetActiveTimer(oxFixedString("Sim"));
    MainJournal().clear();
    manager.GemTourismUpdateBudget();
    EXPECT_TRUE(MainJournal().empty());
    DropCity();
}

TEST_F(MainManagerLifeCycle, MiscGraphicsFadeTheCitizenMoveArrowsByTheSetting)
{
    pesManager manager;
    ASSERT_TRUE(manager.Init());
    dgArrowManager arrows;
    auto make = [&](s32 tag, f32 life) {
        dgRainbowArrow* arrow = arrows.CreateArrow();
        arrow->SetTag(tag);
        arrow->SetRemainingLife(life);
        return arrow;
    };
    // Looks for the address without following it, so it can be asked about an arrow that has been
    // removed.
    auto listed = [&](const dgRainbowArrow* arrow) {
        return std::find(arrows.GetArrows().begin(), arrows.GetArrows().end(), arrow) != arrows.GetArrows().end();
    };
    // With a fade of 5, this arrow is used up exactly and leaves the list, the next keeps 5.5 - 5
    // = 0.5, and the one tagged 7 is of another kind and keeps its 5.
    make(42, 5.0f);
    const dgRainbowArrow* fading = make(42, 5.5f);
    const dgRainbowArrow* other = make(7, 5.0f);
    manager.UpdateMiscGraphics(); // no link: nothing fades
    EXPECT_EQ(3u, arrows.GetArrows().size());
    pesViewLinks::s_Get().m_pfnFadeArrows = &FadeArrowList;
    manager.GetSimParams()->m_fShowCitizenMoveFadeOutPercent = 5.0f;
    manager.UpdateMiscGraphics();
    ASSERT_EQ(1u, s_vFades.size());
    EXPECT_EQ(42, s_vFades[0].first);
    EXPECT_FLOAT_EQ(5.0f, s_vFades[0].second);
    ASSERT_EQ(2u, arrows.GetArrows().size()); // the spent one is gone
    // The arrow is read only once it is known to be in the list still.
    ASSERT_TRUE(listed(fading));
    EXPECT_FLOAT_EQ(0.5f, fading->GetRemainingLife());
    EXPECT_EQ(1, fading->GetColor().a);
    ASSERT_TRUE(listed(other));
    EXPECT_FLOAT_EQ(5.0f, other->GetRemainingLife());
    manager.Exit();
}
