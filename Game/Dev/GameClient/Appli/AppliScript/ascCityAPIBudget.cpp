// The City table's budget part: the budget, loan and inter-city link reports, the
// city's cash, the budget lines of the city and company accounts, the budget agents'
// figures of a building and the taxes on salaries.
#include <cstring>
#include <strings.h>

#include "ascCityAPI.h"
#include "ascEntAPI.h"
#include "ceEntity.h"
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxVector.h"
#include "scAllowedLoanProto.h"
#include "scBudgetAccount.h"
#include "scBudgetCategory.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scCoBudgetAgent.h"
#include "scCreditAccount.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "sgmCityGemsManager.h"
#include "sgmGemManager.h"

namespace
{
const char* const kBudgetScriptModule = "SCRIPTAPI";

// The manager is looked up again at each call and may be null, so callers test the pointer before
// they use it.
scBudgetManager* CityBudgetManager() { return scBudgetManager::s_FindInstance(); }

// Null means either no budget manager or a manager without a city account. The functions below
// treat both cases alike: getters answer 0 and setters do nothing.
scCityAccount* CityBudgetAccount()
{
    scBudgetManager* budget = CityBudgetManager();
    return budget ? budget->GetCityAccount() : nullptr;
}

// Without a time manager the turn reads 0. A taken loan then shows as still in repayment, since
// its end turn cannot be below 0.
u32 CityActiveTurn()
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    return time ? time->GetActiveTurn() : 0;
}

// The index-th company account (from 0) whose name is the gem's; null for a negative
// index, a missing manager or fewer such accounts. The names are compared as texts, so
// a script's text is never interned; the city account is no company account.
const scBudgetAccount* CityCompanyAccount(const char* gem, s32 index)
{
    scBudgetManager* budget = CityBudgetManager();
    if (!budget || !gem || index < 0)
        return nullptr;
    // Counts matching accounts, so the index is a rank among the gem's own accounts and not a
    // position in the manager's list. With accounts city, A, B, A and the gem A, index 1 gives the
    // fourth account.
    s32 seen = 0;
    for (u32 i = 0; i < budget->GetAccountCount(); ++i)
    {
        const scBudgetAccount* account = budget->GetAccount(i);
        // The city account is recognised by its pointer, so it stays out even when its name equals
        // the gem's.
        if (!account || account == budget->GetCityAccount() || std::strcmp(account->GetName().c_str(), gem) != 0)
            continue;
        if (seen == index)
            return account;
        ++seen;
    }
    return nullptr;
}

// The value of a category found without case: the sum of its entries for an empty
// sub-category, else the first entry whose name matches without case; 0 when none.
double CityCategoryValue(const scBudgetAccount* account, const char* category, const char* subCategory)
{
    // A null account is accepted on purpose: callers pass the result of an account lookup straight
    // in, and a failed lookup becomes 0 here.
    if (!account || !category)
        return 0.0;
    const scBudgetCategory* found = account->FindCategoryByText(category);
    if (!found)
        return 0.0;
    // Null and empty text both ask for the whole category. With entries of 10, 20 and 5 the answer
    // is 35, and a category without entries gives 0.
    if (!subCategory || !*subCategory)
    {
        double total = 0.0;
        for (const scBudgetSubCategory& entry : found->GetSubCategories())
            total += entry.m_dValue;
        return total;
    }
    // An unnamed entry cannot be picked out here, because an empty sub-category has already been
    // answered with the sum above.
    for (const scBudgetSubCategory& entry : found->GetSubCategories())
        if (strcasecmp(entry.m_Name.c_str(), subCategory) == 0)
            return entry.m_dValue;
    return 0.0;
}

// The budget agent of a building handle; a handle the entity manager does not list, and
// an entity without an agent, give null without a report.
scCoBudgetAgent* CityBuildingAgent(void* building)
{
    // The handle comes from a script, so it is checked against the entity manager before it is
    // used as a ceEntity. The cast relies on the component being asked for by scCoBudgetAgent's
    // own type.
    ceEntity* entity = building ? ascEntAPI::s_CheckEntity(building) : nullptr;
    return entity ? static_cast<scCoBudgetAgent*>(entity->GetComponentExact(scCoBudgetAgent::E_COMPONENT_TYPE))
                  : nullptr;
}

// Accepts a null agent, so a caller can pass the result of CityBuildingAgent untested and may
// dereference the agent once this returns true. An agent without a prototype counts as not public.
bool CityAgentIsPublic(const scCoBudgetAgent* agent)
{
    return agent && agent->GetProto() && agent->GetProto()->m_bIsPublicBuilding;
}

// One detail table per category of the type: its entries by name, the unnamed one (or
// a category without entries) under the category's own name with the category's value.
void CityFillBudgetDetail(LuaPlus::LuaObject& detail, const scBudgetAccount& account, scEBudgetCategory type)
{
    for (const scBudgetCategory* category : account.GetCategories())
    {
        if (!category || !category->IsOfType(type))
            continue;
        // The category's name serves twice: as the key of its table and as the row key for figures
        // that have no name of their own.
        const oxFixedString& name = category->GetName();
        LuaPlus::LuaObject rows = detail.CreateTable(name.c_str());
        const oxVector<scBudgetSubCategory>& entries = category->GetSubCategories();
        if (entries.empty())
        {
            // The empty second name asks the account for the line of the category itself, so a
            // category without entries still shows one row.
            rows.SetNumber(name.c_str(), account.GetLine(name, oxFixedString()));
            continue;
        }
        // Rows are keyed by name, so an unnamed entry and an entry called like its category share
        // one key, and the one written last stays. The values come from the account's GetLine, not
        // from the entry.
        for (const scBudgetSubCategory& entry : entries)
            rows.SetNumber(entry.m_Name.IsEmpty() ? name.c_str() : entry.m_Name.c_str(),
                           account.GetLine(name, entry.m_Name));
    }
}

// The row of allowed loan number (from 1) of the offer.
void CityFillLoanRow(LuaPlus::LuaObject& row, const scAllowedLoanProto& offer, const scCreditAccount& credit,
                     u32 number, u32 now)
{
    // These three figures are the terms of the offer. They are written whether or not the loan was
    // taken, so a panel can show them beforehand.
    row.SetNumber("IfTakenMoneyForPlayer", offer.m_dDirectMoneyForPlayer);
    row.SetNumber("IfTakenTotalNbTurnRepayment", (double)offer.m_uRepaymentNbTurn);
    row.SetNumber("IfTakenRepaymentByTurn", offer.m_dRepaymentByTurn);
    // Loans are matched to offers by number alone, the same number from 1 that keys the row, so
    // the order of the offers must agree with the numbers kept in the credit account.
    const scLoan* loan = credit.FindLoan(number);
    // An offer that was not taken still gets the full set of keys. The turn limits read -1, the
    // same value as for an offer without a reactivation delay, while amounts and turns read 0.
    if (!loan)
    {
        row.SetBoolean("IsTakenByPlayer", false);
        row.SetBoolean("IsInRepayment", false);
        row.SetBoolean("IsFinishedRepayedByPlayer", false);
        row.SetNumber("CurrentDebtForThisLoan", 0.0);
        row.SetNumber("CurrentRepaymentByTurn", 0.0);
        row.SetNumber("CurrentRepaymentNbTurnYet", 0.0);
        row.SetNumber("CurrentTurnStarted", 0.0);
        row.SetNumber("CurrentTurnEnded", 0.0);
        row.SetNumber("NbTurnMaxAfterRepayment", -1.0);
        row.SetNumber("NbTurnLeftForLoanReactivation", -1.0);
        return;
    }
    // Turn sums in 64 bits: a late start turn plus a long repayment does not wrap.
    const s32 delay = offer.m_iReactiveLoanNbTurnAfterRepayed;
    // A loan started on turn 10 with 20 repayment turns ends on turn 30.
    const u64 end = (u64)loan->m_uStartTurn + offer.m_uRepaymentNbTurn;
    // A negative delay means the loan never becomes available again, so it stays taken for good.
    // Otherwise the last blocked turn is included: with end 30 and delay 5 the loan is taken up to
    // turn 35 and free on turn 36.
    const bool taken = delay < 0 || (u64)now <= end + (u64)delay;
    row.SetBoolean("IsTakenByPlayer", taken);
    // This flag and the next are exact opposites. With end 30 the loan is in repayment on turn 30
    // and finished from turn 31, and it stays finished after the reactivation turn, when it no
    // longer counts as taken.
    row.SetBoolean("IsInRepayment", end >= now);
    row.SetBoolean("IsFinishedRepayedByPlayer", now > end);
    row.SetNumber("CurrentDebtForThisLoan", credit.GetRemainingDebt(number));
    row.SetNumber("CurrentRepaymentByTurn", loan->m_dRepaymentByTurn);
    row.SetNumber("CurrentRepaymentNbTurnYet",
                  (double)scCreditAccount::s_RepaymentsLeft(loan->m_uStartTurn, offer.m_uRepaymentNbTurn, now));
    row.SetNumber("CurrentTurnStarted", (double)loan->m_uStartTurn);
    row.SetNumber("CurrentTurnEnded", (double)end);
    row.SetNumber("NbTurnMaxAfterRepayment", delay >= 0 ? (double)delay : -1.0);
    // Reported as an unsigned 32-bit difference: past the reactivation turn it wraps
    // (4294967295 one turn after), as the budget panels have always read it.
    row.SetNumber("NbTurnLeftForLoanReactivation", delay >= 0 ? (double)(u32)(end + (u64)delay - (u64)now) : -1.0);
}
} // namespace

// Fills the caller's table in place. Every key is written even without a city account, so a script
// can read the figures and walk the detail tables without testing for nil.
void ascCityAPI::GetAllCityBudgetInfo(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        return;
    const scCityAccount* city = CityBudgetAccount();
    table.SetNumber("Cash", city ? city->GetMoney() : 0.0);
    table.SetNumber("CashFlow", city ? city->GetCashFlow() : 0.0);
    table.SetNumber("AvgCashFlowThisTurn", city ? city->GetAvgCashFlowThisTurn() : 0.0);
    table.SetNumber("Incomes", city ? city->GetTotalIncome() : 0.0);
    table.SetNumber("Expenses", city ? city->GetTotalExpense() : 0.0);
    // Both detail tables are made before the city test below, so they exist, though empty, when
    // there is no city account.
    LuaPlus::LuaObject incomes = table.CreateTable("IncomesDetail");
    LuaPlus::LuaObject expenses = table.CreateTable("ExpensesDetail");
    if (!city)
        return;
    CityFillBudgetDetail(incomes, *city, scEBudgetCategory_INCOME);
    CityFillBudgetDetail(expenses, *city, scEBudgetCategory_EXPENSE);
}

void ascCityAPI::GetAllLoanInfo(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        return;
    table.Remove(-1);
    const scCityAccount* city = CityBudgetAccount();
    // Without a city account the debt is written as 0 and PossibleLoans is not created.
    if (!city)
    {
        table.SetNumber("CurrentTotalDebt", 0.0);
        return;
    }
    const scCreditAccount& credit = city->GetCreditAccount();
    table.SetNumber("CurrentTotalDebt", credit.GetTotalRemainingDebt());
    LuaPlus::LuaObject loans = table.CreateTable("PossibleLoans");
    const oxVector<scAllowedLoanProto>& offers = city->GetAllowedLoans();
    // The turn is read once, so all rows of one report are judged against the same turn.
    const u32 now = CityActiveTurn();
    for (u32 i = 0; i < (u32)offers.size(); ++i)
    {
        // Row keys start at 1 as in a Lua list, and the same i + 1 is the loan number looked up in
        // the credit account.
        LuaPlus::LuaObject row = loans.CreateTable((int)(i + 1));
        CityFillLoanRow(row, offers[i], credit, i + 1, now);
    }
}

void ascCityAPI::GetAllCityLinkInterCityInfo(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        return;
    // Names and tables share the index r: 0 is freight, 1 is passengers. Both arrays must keep the
    // same order, or the figures land under the wrong resource.
    const oxFixedString* resources[2] = {&m_sFreightResource, &m_sPassengerResource};
    LuaPlus::LuaObject perResource[2] = {table.CreateTable(resources[0]->c_str()),
                                         table.CreateTable(resources[1]->c_str())};
    const scBudgetManager* budget = CityBudgetManager();
    const oxEnumText<scETransportInterCity>* names = oxEnumText<scETransportInterCity>::s_GetInstance();
    // The walk starts at the "no" kind, whose row is reported under the key Global, and stops
    // before the enum's count.
    for (s32 kind = scETransportInterCity_no; kind < scETransportInterCity_Number; ++kind)
    {
        const oxFixedString* text = kind == scETransportInterCity_no ? nullptr : names->GetText(kind);
        // A kind without a text is filed under the empty key instead of being skipped.
        const char* key = kind == scETransportInterCity_no ? "Global" : (text ? text->c_str() : "");
        for (u32 r = 0; r < 2; ++r)
        {
            // Set to zero for each row because the manager call fills them by reference. Without a
            // manager the rows are still written, with zeros.
            u32 current = 0, maximum = 0, range = 0;
            if (budget)
                budget->GetCityLinkResourceTotals(kind, *resources[r], current, maximum, range);
            LuaPlus::LuaObject figures = perResource[r].CreateTable(key);
            figures.SetNumber("CurrentCapacity", (double)current);
            figures.SetNumber("MaxCapacity", (double)maximum);
            figures.SetNumber("InterCityRange", (double)range);
        }
    }
}

// A result of 0 can mean an empty treasury or no city account; a script cannot tell them apart
// from this value.
double ascCityAPI::GetCurCityCash()
{
    const scCityAccount* city = CityBudgetAccount();
    return city ? city->GetMoney() : 0.0;
}

// Replaces the balance instead of changing it by an amount. A double holds every s32 exactly, so
// the conversion loses nothing.
void ascCityAPI::SetCityCash(s32 amount)
{
    if (scCityAccount* city = CityBudgetAccount())
        city->SetMoney((double)amount);
}

// The amount is signed and is handed on with its sign. Without a city account the call has no
// effect.
void ascCityAPI::AddCityCash(s32 amount)
{
    if (scCityAccount* city = CityBudgetAccount())
        city->AddMoney((double)amount);
}

double ascCityAPI::GetCurCityCashFlow()
{
    const scCityAccount* city = CityBudgetAccount();
    return city ? city->GetCashFlow() : 0.0;
}

// An empty or null sub-category gives the total of the category. Unknown names give 0 and are not
// reported here.
double ascCityAPI::GetBudgetValue(const char* category, const char* subCategory)
{
    return CityCategoryValue(CityBudgetAccount(), category, subCategory);
}

// Works as GetBudgetValue does, on the index-th account of the gem. An index past the gem's
// accounts gives a null account, which CityCategoryValue turns into 0.
double ascCityAPI::GetCompanyBudgetValue(const char* gem, s32 index, const char* category, const char* subCategory)
{
    return CityCategoryValue(CityCompanyAccount(gem, index), category, subCategory);
}

double ascCityAPI::GetCompanyCash(const char* gem, s32 index)
{
    const scBudgetAccount* account = CityCompanyAccount(gem, index);
    return account ? account->GetMoney() : 0.0;
}

double ascCityAPI::GetCompanyCashFlow(const char* gem, s32 index)
{
    const scBudgetAccount* account = CityCompanyAccount(gem, index);
    return account ? account->GetCashFlow() : 0.0;
}

// The count comes from the gem manager, while the company functions above search the budget
// accounts. An index below this count can therefore still read 0 if no matching account is found.
u32 ascCityAPI::GetGemCompanyCount(const char* gem)
{
    const sgmCityGemsManager* gems = sgmCityGemsManager::s_FindInstance();
    if (!gems || !gem)
        return 0;
    // The first manager with the gem's name answers. The comparison is exact, case included.
    for (const sgmGemManager* manager : gems->GetGemManagers())
        if (manager && std::strcmp(manager->GetGemName().c_str(), gem) == 0)
            return manager->GetCompanyCount();
    return 0;
}

// The assert reports a null handle and the lookup accepts one, so where execution goes on after
// the assert the answer is false. The other building functions below follow the same pattern and
// answer 0.
bool ascCityAPI::IsEntBuildingPublicService(void* building)
{
    OX_ASSERT_TEXT(building != nullptr, kBudgetScriptModule, "_pBuildingEntity!=0",
                   "IsEntBuildingPublicService: BuildingEntity is null");
    return CityAgentIsPublic(CityBuildingAgent(building));
}

// Reads the agent's own cash, whereas the sale, cost and tax functions below read its turn record.
double ascCityAPI::GetEntBuildingLastCash(void* building)
{
    OX_ASSERT_TEXT(building != nullptr, kBudgetScriptModule, "_pBuildingEntity!=0",
                   "GetEntBuildingLastCash: BuildingEntity is null");
    const scCoBudgetAgent* agent = CityBuildingAgent(building);
    return agent ? agent->GetCash() : 0.0;
}

// Despite "Last" in the name, the figure comes from the record of the agent's current turn, as do
// the costs and taxes below.
double ascCityAPI::GetEntBuildingLastResourceSale(void* building)
{
    OX_ASSERT_TEXT(building != nullptr, kBudgetScriptModule, "_pBuildingEntity!=0",
                   "GetEntBuildingLastResourceSale: BuildingEntity is null");
    const scCoBudgetAgent* agent = CityBuildingAgent(building);
    return agent ? agent->GetCurrentTurn().m_dResourceSold : 0.0;
}

double ascCityAPI::GetEntBuildingLastUpkeepCost(void* building)
{
    OX_ASSERT_TEXT(building != nullptr, kBudgetScriptModule, "_pBuildingEntity!=0",
                   "GetEntBuildingLastUpkeepCost: BuildingEntity is null");
    const scCoBudgetAgent* agent = CityBuildingAgent(building);
    return agent ? agent->GetCurrentTurn().m_dUpkeepPaid : 0.0;
}

double ascCityAPI::GetEntBuildingLastWorkerCost(void* building)
{
    OX_ASSERT_TEXT(building != nullptr, kBudgetScriptModule, "_pBuildingEntity!=0",
                   "GetEntBuildingLastWorkerCost: BuildingEntity is null");
    const scCoBudgetAgent* agent = CityBuildingAgent(building);
    return agent ? agent->GetCurrentTurn().m_dSalaryPaid : 0.0;
}

double ascCityAPI::GetEntBuildingLastResourceCost(void* building)
{
    OX_ASSERT_TEXT(building != nullptr, kBudgetScriptModule, "_pBuildingEntity!=0",
                   "GetEntBuildingLastResourceCost: BuildingEntity is null");
    const scCoBudgetAgent* agent = CityBuildingAgent(building);
    return agent ? agent->GetCurrentTurn().m_dResourcePaid : 0.0;
}

// The same upkeep figure as GetEntBuildingLastUpkeepCost, but counted for public buildings alone.
// With 50 paid, a public building gives 50 in both functions, a private one 50 there and 0 here.
double ascCityAPI::GetEntBuildingLastCityUpkeepCost(void* building)
{
    OX_ASSERT_TEXT(building != nullptr, kBudgetScriptModule, "_pBuildingEntity!=0",
                   "GetEntBuildingLastCityUpkeepCost: BuildingEntity is null");
    const scCoBudgetAgent* agent = CityBuildingAgent(building);
    // The public test also rejects a null agent, so it must stay ahead of the dereference.
    return CityAgentIsPublic(agent) ? agent->GetCurrentTurn().m_dUpkeepPaid : 0.0;
}

// Salaries paid by a public building; a private one gives 0 here, while
// GetEntBuildingLastWorkerCost still gives its figure.
double ascCityAPI::GetEntBuildingLastCityWorkCost(void* building)
{
    OX_ASSERT_TEXT(building != nullptr, kBudgetScriptModule, "_pBuildingEntity!=0",
                   "GetEntBuildingLastCityWorkCost: BuildingEntity is null");
    const scCoBudgetAgent* agent = CityBuildingAgent(building);
    return CityAgentIsPublic(agent) ? agent->GetCurrentTurn().m_dSalaryPaid : 0.0;
}

// Not limited to public buildings, unlike the two functions before it: the taxes are read for
// whatever agent is found.
double ascCityAPI::GetEntBuildingLastCityTaxOnProfit(void* building)
{
    OX_ASSERT_TEXT(building != nullptr, kBudgetScriptModule, "_pBuildingEntity!=0",
                   "GetEntBuildingLastCityTaxOnProfit: BuildingEntity is null");
    const scCoBudgetAgent* agent = CityBuildingAgent(building);
    return agent ? agent->GetCurrentTurn().m_dTaxes : 0.0;
}

float ascCityAPI::GetTaxOnSalaryPercent()
{
    const scBudgetManager* budget = CityBudgetManager();
    // The rate is kept by the manager, yet it is given out only when a city account exists too. A
    // manager without one reads as a 0 rate.
    return budget && budget->GetCityAccount() ? budget->GetTaxOnSalaryPercent() : 0.0f;
}

float ascCityAPI::GetTaxOnSalaryPercentByRichness(s32 richnessId)
{
    // The city account checks the id against its list (asserted, 0 outside it); a
    // negative id reaches it as a number past every list.
    const scCityAccount* city = CityBudgetAccount();
    if (!city)
        return 0.0f;
    // The cast turns -1 into 4294967295.
    return (float)city->GetCitizenTaxOnSalaryPercent((u32)richnessId);
}

void ascCityAPI::ReBuildFirmTypes()
{
    if (scBudgetManager* budget = CityBudgetManager())
        budget->ReBuildFirmTypes();
}
