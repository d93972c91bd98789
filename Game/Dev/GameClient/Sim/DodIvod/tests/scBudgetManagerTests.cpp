// The budget manager's accounts: the city account, company accounts by name,
// their figures by property path, and the reset of a new game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxString.h"
#include "scBudgetAccount.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"

namespace
{
// The path is resolved in two steps, first to a node and then to that node's variable for this
// manager. A null at either step, or a text that FromString refuses, gives false, so a wrong path
// fails the caller's assertion and no null pointer is followed.
bool BudgetPropertySet(scBudgetManager& manager, const char* path, const char* value)
{
    mpProperty* node = manager.GetProperty(path);
    mpBaseVariable* variable = node ? node->GetVariable(&manager) : nullptr;
    return variable && variable->FromString(oxString(value));
}
// The marker "<no value>" covers a missing node, a missing variable and a failed conversion alike,
// which keeps an absent account distinct from one whose text is empty.
std::string BudgetPropertyText(scBudgetManager& manager, const char* path)
{
    mpProperty* node = manager.GetProperty(path);
    mpBaseVariable* variable = node ? node->GetVariable(&manager) : nullptr;
    oxString text;
    if (!variable || !variable->ToString(text))
        return "<no value>";
    return text.c_str();
}
class scBudgetManagerTest : public sbSimTest
{};
} // namespace

TEST_F(scBudgetManagerTest, InstanceAndCityAccount)
{
    EXPECT_EQ(scBudgetManager::s_FindInstance(), nullptr);
    {
        // The inner block ends the manager's life before the last check, which needs
        // s_FindInstance to give null again once Exit and the destructor have run.
        scBudgetManager manager;
        EXPECT_EQ(scBudgetManager::s_GetInstance(), &manager);
        // Construction alone makes no city account, and the cash then reads 0. The account exists
        // only after Init, where it takes index 0.
        EXPECT_EQ(manager.GetCityAccount(), nullptr);
        EXPECT_DOUBLE_EQ(manager.GetCash(), 0.0);
        ASSERT_TRUE(manager.Init());
        ASSERT_NE(manager.GetCityAccount(), nullptr);
        EXPECT_EQ(manager.GetAccount(0), manager.GetCityAccount());
        // A second call keeps the one account (the call made before the getter reads it).
        scCityAccount* again = manager.CreateCityAccount();
        EXPECT_EQ(again, manager.GetCityAccount());
        EXPECT_EQ(manager.GetAccountCount(), 1u);
        manager.Exit();
    }
    EXPECT_EQ(scBudgetManager::s_FindInstance(), nullptr);
}

TEST_F(scBudgetManagerTest, FiguresByPropertyPath)
{
    scBudgetManager manager;
    ASSERT_TRUE(manager.Init());
    // Created after Init, so it stands second in the list, behind the city account. The paths
    // count from 1: Gem2 is this account, and Gem3 is already past the end.
    scBudgetAccount* ski = manager.CreateOwnedCompanyAccount("GemSki");
    struct Case
    {
        const char* path;
        const char* value;
        const scBudgetAccount* account;
        // Chooses the getter that must show the written value: GetMoney when true, GetCashFlow
        // when false.
        bool money;
    };
    const std::vector<Case> cases = {
        {"CityAccount/Money", "1500", manager.GetCityAccount(), true},
        {"CityAccount/CashFlow", "-20", manager.GetCityAccount(), false},
        {"Gem/Gem2/Money", "75", ski, true},
        {"Gem/Gem2/CashFlow", "3.5", ski, false},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(BudgetPropertySet(manager, c.path, c.value)) << c.path;
        const double expected = std::stod(c.value);
        EXPECT_DOUBLE_EQ(c.money ? c.account->GetMoney() : c.account->GetCashFlow(), expected) << c.path;
    }
    EXPECT_DOUBLE_EQ(manager.GetCash(), 1500.0);
    // A second path to the same figure: 900 written here replaces the 1500 that the first case
    // stored in the city account's money.
    EXPECT_TRUE(BudgetPropertySet(manager, "Budget/City/Cash", "900"));
    EXPECT_DOUBLE_EQ(manager.GetCityAccount()->GetMoney(), 900.0);
    EXPECT_EQ(BudgetPropertyText(manager, "Gem/Gem2/_Name"), "GemSki");
    // Past the end of the list there is no account.
    EXPECT_EQ(BudgetPropertyText(manager, "Gem/Gem3/Money"), "<no value>");
    manager.Exit();
}

TEST_F(scBudgetManagerTest, CompanyAccountsByName)
{
    scBudgetManager manager;
    ASSERT_TRUE(manager.Init());
    scBudgetAccount first("GemSea");
    scBudgetAccount second("GemSea");
    manager.AddCompanyAccount(&first);
    // Two accounts may share a name. The optional index then picks among the namesakes in the
    // order they were added, and the comparison is case-sensitive.
    manager.AddCompanyAccount(&second);
    EXPECT_EQ(manager.FindBudgetAccount("GemSea"), &first);
    EXPECT_EQ(manager.FindBudgetAccount("GemSea", 1), &second);
    EXPECT_EQ(manager.FindBudgetAccount("GemSea", 2), nullptr);
    EXPECT_EQ(manager.FindBudgetAccount("gemsea"), nullptr);
    // With the first namesake gone, the second moves up to index 0. Both accounts are locals of
    // the test, so both are taken out before Exit and the manager keeps no pointer to them.
    manager.RemoveCompanyAccount(&first);
    EXPECT_EQ(manager.FindBudgetAccount("GemSea"), &second);
    manager.RemoveCompanyAccount(&second);
    EXPECT_EQ(manager.FindBudgetAccount("GemSea"), nullptr);
    manager.Exit();
}

TEST_F(scBudgetManagerTest, ResetAccountsClearsTurnTotals)
{
    scBudgetManager manager;
    ASSERT_TRUE(manager.Init());
    scBudgetAccount* ski = manager.CreateOwnedCompanyAccount("GemSki");
    manager.GetCityAccount()->SetCashFlow(40.0);
    // Cash is the figure that must outlive the reset: both cash flows, 40 and -5, go to 0 while
    // the 300 stays.
    manager.SetCash(300.0);
    ski->SetCashFlow(-5.0);
    manager.ResetAccounts();
    EXPECT_DOUBLE_EQ(manager.GetCityAccount()->GetCashFlow(), 0.0);
    EXPECT_DOUBLE_EQ(ski->GetCashFlow(), 0.0);
    EXPECT_DOUBLE_EQ(manager.GetCash(), 300.0);
    manager.Exit();
}
