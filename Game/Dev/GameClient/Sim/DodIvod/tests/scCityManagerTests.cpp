// The city manager makes the city's twelve managers in a fixed order, each one the
// live instance of its class until the city exits; the transport manager
// owns the route manager the same way.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/tfRecordingLog.h"
#include "ctTagManager.h"
#include "oxXML.h"
#include "sbSimManagerLinks.h"
#include "scBonusManager.h"
#include "scBudgetManager.h"
#include "scCityManager.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "scnConstructionManager.h"
#include "sczCitizenManager.h"
#include "sgmCityGemsManager.h"
#include "snetNetworkManager.h"
#include "splCondition.h"
#include "splPlayerManager.h"
#include "srsImportExportManager.h"
#include "srsResourceManager.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "stoTouristManager.h"

namespace
{
// Checks the lifetime, order and ownership of the city's managers, then a money condition, the
// transport manager and the bonus tables that sit on top of them. scOwned turns a manager class
// into a table row pairing its static instance lookup with the matching city getter. The lifetime
// test walks those rows before Init, after Init and after Exit, while the order test compares
// their names with the clash reports left in the recording log. Each test builds its own objects
// on the stack, and the later tests drive theirs directly without the table.
struct scCityOwned
{
    const char* name;
    std::function<cmBaseManager*()> live;
    // The city's getter; null for a manager reached only through its instance.
    std::function<cmBaseManager*(const scCityManager&)> held;
};

// M is deduced from the getter, but has to be spelled out when nullptr is passed. Both lookups
// convert to cmBaseManager*, so rows of different classes share one type and their results compare
// directly.
template <class M>
scCityOwned scOwned(M* (scCityManager::*getter)() const)
{
    std::function<cmBaseManager*(const scCityManager&)> held;
    // The wrapper is made only for a real getter. A lambda around a null member pointer would
    // still make held test as true, and the tests' check on row.held would then let through a call
    // that cannot be made.
    if (getter)
        held = [getter](const scCityManager& city) -> cmBaseManager* { return (city.*getter)(); };
    // live looks the instance up at each call and stores no pointer, so one table built before
    // Init gives the right answer at every later stage.
    return {M::s_szInstanceName, [] { return static_cast<cmBaseManager*>(M::s_FindInstance()); }, held};
}

// In creation order.
std::vector<scCityOwned> scCityOwnedTable()
{
    // The row order is itself an expectation: ManagersAreMadeInTheirOrder compares it with the
    // order of the reports. A manager added to the city needs its row at the position where it is
    // created.
    return {
        scOwned<splPlayerManager>(&scCityManager::GetPlayerManager),
        scOwned<scTimeManager>(&scCityManager::GetTimeManager),
        scOwned<sczCitizenManager>(&scCityManager::GetCitizenManager),
        scOwned<scBudgetManager>(&scCityManager::GetBudgetManager),
        scOwned<srsResourceManager>(&scCityManager::GetResourceManager),
        scOwned<scnConstructionManager>(&scCityManager::GetConstructionManager),
        scOwned<sgmCityGemsManager>(nullptr),
        scOwned<stoTouristManager>(&scCityManager::GetTouristManager),
        scOwned<srsImportExportManager>(&scCityManager::GetImportExportManager),
        scOwned<snetNetworkManager>(&scCityManager::GetNetworkManager),
        scOwned<scHistoryManager>(&scCityManager::GetHistoryManager),
        scOwned<scBonusManager>(&scCityManager::GetBonusManager),
    };
}

class scCityManagerTest : public sbSimTest
{};
} // namespace

TEST_F(scCityManagerTest, EachManagerIsLiveFromInitUntilExit)
{
    tfRecordingLog log; // the clock's configuration file is missing here
    sbSimManagerLinks links;
    scCityManager city(&links);
    const std::vector<scCityOwned> table = scCityOwnedTable();
    // Constructing the city must not make the managers; that is left to Init.
    for (const scCityOwned& row : table)
        EXPECT_EQ(nullptr, row.live()) << row.name;

    city.Init();
    for (const scCityOwned& row : table)
    {
        SCOPED_TRACE(row.name);
        // Fatal, because the next check dereferences the pointer.
        ASSERT_NE(nullptr, row.live());
        EXPECT_STREQ(row.name, row.live()->GetName().c_str());
        if (row.held)
        {
            EXPECT_EQ(row.live(), row.held(city));
        }
    }

    // Exit is called explicitly so that the getters can still be asked on a living city. They must
    // give null then and not a pointer to a destroyed manager.
    city.Exit();
    for (const scCityOwned& row : table)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(nullptr, row.live());
        if (row.held)
        {
            EXPECT_EQ(nullptr, row.held(city));
        }
    }
}

TEST_F(scCityManagerTest, ManagersAreMadeInTheirOrder)
{
    // A manager of each class already lives, so each one the city makes
    // reports the clash at its construction: the reports give the order.
    tfRecordingLog log;
    // These twelve stay alive to the end of the test, past the inner scope, so they hold the
    // instance places during the city's whole life.
    auto players = std::make_unique<splPlayerManager>();
    auto clock = std::make_unique<scTimeManager>();
    auto citizens = std::make_unique<sczCitizenManager>();
    auto budget = std::make_unique<scBudgetManager>();
    auto resources = std::make_unique<srsResourceManager>();
    auto construction = std::make_unique<scnConstructionManager>();
    auto gems = std::make_unique<sgmCityGemsManager>();
    auto tourists = std::make_unique<stoTouristManager>();
    auto trade = std::make_unique<srsImportExportManager>();
    auto network = std::make_unique<snetNetworkManager>();
    auto history = std::make_unique<scHistoryManager>();
    auto bonuses = std::make_unique<scBonusManager>();
    // Drops whatever the twelve constructions above logged, leaving only reports from the city's
    // own managers.
    log.Clear();
    {
        sbSimManagerLinks links;
        scCityManager city(&links);
        city.Init();
        // The earlier ones keep their place.
        EXPECT_EQ(budget.get(), scBudgetManager::s_FindInstance());
        // The city still gets a budget manager of its own, so its getter and the static lookup
        // differ here, unlike in the normal case.
        EXPECT_NE(budget.get(), city.GetBudgetManager());
        city.Exit();
    }
    const std::string suffix = ": an instance exists already";
    std::vector<std::string> made;
    // Keeps the assert records that end in the suffix and cuts it off: "scBudgetManager: an
    // instance exists already" has 43 characters, the suffix 28, so the first 15 remain as the
    // name. The size test comes first because the unsigned subtraction would wrap on a shorter
    // text.
    for (const tfRecordingLog::Record& record : log.m_Records)
        if (record.m_iType == oxLogType_ASSERT && record.m_sText.size() > suffix.size() &&
            record.m_sText.compare(record.m_sText.size() - suffix.size(), suffix.size(), suffix) == 0)
            made.push_back(record.m_sText.substr(0, record.m_sText.size() - suffix.size()));
    std::vector<std::string> expected;
    for (const scCityOwned& row : scCityOwnedTable())
        expected.push_back(row.name);
    EXPECT_EQ(expected, made);
    EXPECT_EQ(budget.get(), scBudgetManager::s_FindInstance());
}

TEST_F(scCityManagerTest, CityMoneyConditionReadsTheCityBudget)
{
    tfRecordingLog log;
    const struct
    {
        f64 cash;
        f64 needed;
        bool passes;
    } cases[] = {
        {99.5, 100.0, false},
        {100.0, 100.0, true},
        {5000.0, 100.0, true},
        {0.0, 1.0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.cash);
        sbSimManagerLinks links;
        scCityManager city(&links);
        city.Init();
        ASSERT_NE(nullptr, city.GetBudgetManager());
        // The cash can be set only after Init, since the budget manager does not exist before it.
        city.GetBudgetManager()->SetCash(c.cash);
        splCondition condition;
        condition.m_dCityMoney = c.needed;
        EXPECT_EQ(c.passes, condition.Check(nullptr, true));
        EXPECT_EQ(c.passes ? 0 : (s32)splCondition::E_FAIL_CITY_MONEY, condition.GetFailureCode());

        // Without a city there is no money.
        city.Exit();
        // A fresh condition, so its failure code cannot be left over from the check above. Even
        // 5000.0 against 100.0, which passed with the city, has to fail now.
        splCondition after;
        after.m_dCityMoney = c.needed;
        EXPECT_FALSE(after.Check(nullptr, true));
        EXPECT_EQ((s32)splCondition::E_FAIL_CITY_MONEY, after.GetFailureCode());
    }
}

TEST_F(scCityManagerTest, TransportManagerOwnsTheRouteManager)
{
    // The track manager the transport manager makes reads the game's vehicles when it ignites.
    ctTagManager tags;
    // The tags are set up before the transport manager ignites and are shut down only after it has
    // exited.
    tags.Init();
    oxXML document;
    ASSERT_TRUE(document.Parse("<Vehicle><Pedestrian/><Bicycle/><Car/><Bus/><Metro/><FreightTruck/></Vehicle>"));
    tags.DeclareTag("Vehicle")->Load(*document.GetFirstChild(), nullptr, 0x80000000u);
    sbSimManagerLinks links;
    stTransportManager transport(&links);
    // The constructor alone makes no route manager; it appears with Init and is gone after Exit.
    EXPECT_EQ(nullptr, stTransportRouteManager::s_FindInstance());
    EXPECT_TRUE(transport.Init());
    ASSERT_NE(nullptr, transport.GetRouteManager());
    EXPECT_EQ(transport.GetRouteManager(), stTransportRouteManager::s_FindInstance());
    EXPECT_TRUE(transport.Ignite(cmIgniteContext()));
    EXPECT_TRUE(transport.Stop());
    EXPECT_TRUE(transport.Exit());
    EXPECT_EQ(nullptr, transport.GetRouteManager());
    EXPECT_EQ(nullptr, stTransportRouteManager::s_FindInstance());
    tags.Exit();
}

TEST_F(scCityManagerTest, BonusManagerResourceTablesAnswerNamesWithoutCase)
{
    scBonusManager bonuses;
    // The table may hold the same name twice in different case. "food" must give 50.0 from the
    // first entry, neither 7.0 from the second nor their sum 57.0.
    bonuses.m_mCityConsumption = {{oxString("Food"), 50.0f}, {oxString("FOOD"), 7.0f}, {oxString("goods"), -150.0f}};
    bonuses.m_mFirmConsumption = {{oxString("energy"), 12.5f}};
    bonuses.m_mFirmProduction = {{oxString("Goods"), 20.0f}};
    const struct
    {
        // A member pointer lets one case table drive the three lookups. The tables are separate,
        // so "energy" gives 0.0 for the city but 12.5 for the firms. Unknown and null names give
        // 0.0, and "good" must not match "Goods" by its beginning.
        f32 (scBonusManager::*get)(const char*) const;
        const char* name;
        f32 percent;
    } cases[] = {
        {&scBonusManager::GetCityConsumptionBonus, "food", 50.0f}, // the first match
        {&scBonusManager::GetCityConsumptionBonus, "GOODS", -150.0f},
        {&scBonusManager::GetCityConsumptionBonus, "energy", 0.0f},
        {&scBonusManager::GetCityConsumptionBonus, nullptr, 0.0f},
        {&scBonusManager::GetFirmConsumptionBonus, "Energy", 12.5f},
        {&scBonusManager::GetFirmConsumptionBonus, "food", 0.0f},
        {&scBonusManager::GetFirmProductionBonus, "goods", 20.0f},
        {&scBonusManager::GetFirmProductionBonus, "good", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ((bonuses.*c.get)(c.name), c.percent) << (c.name ? c.name : "null");
}
