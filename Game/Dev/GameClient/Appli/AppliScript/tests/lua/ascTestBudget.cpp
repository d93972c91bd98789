// The Test table's budget hooks: figures set on the running city's real budget manager,
// city account and budget agents, so that the City table's reports read them back.
#include <string>

#include "aenEntityManager.h"
#include "ascEntAPI.h"
#include "ascTestAPI.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "scAllowedLoanProto.h"
#include "scBudgetAccount.h"
#include "scBudgetAgentList.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scCoBudgetAgent.h"
#include "scCreditAccount.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "srsResourceManager.h"

namespace
{
// Ends the calling probe with an exception, so the code after a failed check can use its pointer
// without testing it again.
[[noreturn]] void Refuse(const std::string& text) { throw LuaPlus::LuaException(text.c_str()); }

// A null city is refused before the manager is looked up. The what text is the probe's name and
// opens the message, as in "Firms: no city runs, ...".
scBudgetManager& RunningBudget(const amaMainApplication* city, const char* what)
{
    scBudgetManager* budget = city ? scBudgetManager::s_FindInstance() : nullptr;
    if (!budget)
        Refuse(std::string(what) + ": no city runs, or it has no budget manager");
    return *budget;
}

scCityAccount& RunningCityAccount(const amaMainApplication* city, const char* what)
{
    scCityAccount* account = RunningBudget(city, what).GetCityAccount();
    if (!account)
        Refuse(std::string(what) + ": no city account");
    return *account;
}

scCoBudgetAgent& AgentOf(const amaMainApplication* city, u32 id, const char* what)
{
    // Called only for its check, so that a missing city is reported before the ID is looked up.
    RunningBudget(city, what);
    ceEntity* entity = ascEntAPI::s_FindEntity(id);
    // The static_cast makes no run-time check; it relies on the component having been fetched by
    // scCoBudgetAgent's own type.
    auto* agent =
        entity ? static_cast<scCoBudgetAgent*>(entity->GetComponentExact(scCoBudgetAgent::E_COMPONENT_TYPE)) : nullptr;
    if (!agent)
        Refuse(std::string(what) + ": no budget agent for that ID");
    return *agent;
}

// The number under the key, kept as it is when the table has none.
void TakeFigure(const LuaPlus::LuaObject& figures, const char* key, double& field)
{
    const LuaPlus::LuaObject value = figures.GetByName(key);
    // A value that is not a number also leaves the field untouched, without an error.
    if (value.IsNumber())
        field = value.GetNumber();
}
} // namespace

// Writes into the agent's current turn in place. Given only Taxes = 50, just m_dTaxes changes; the
// net balance is not worked out again here, so a test that needs matching figures has to pass them
// all.
void ascTestAPI::SetBalance(u32 id, LuaPlus::LuaObject figures)
{
    scBudgetAgentTurn& turn = AgentOf(m_pCity, id, "SetBalance").GetCurrentTurn();
    if (!figures.IsTable())
        Refuse("SetBalance: the figures are a table");
    TakeFigure(figures, "NetBalance", turn.m_dNetBalance);
    TakeFigure(figures, "Taxes", turn.m_dTaxes);
    TakeFigure(figures, "Subsidy", turn.m_dSubsidy);
    TakeFigure(figures, "UpkeepPaid", turn.m_dUpkeepPaid);
    TakeFigure(figures, "SalaryPaid", turn.m_dSalaryPaid);
    TakeFigure(figures, "ResourceSold", turn.m_dResourceSold);
    TakeFigure(figures, "ResourcePaid", turn.m_dResourcePaid);
}

void ascTestAPI::SetBankrupt(u32 id, bool bankrupt)
{
    AgentOf(m_pCity, id, "SetBankrupt").SetBankruptFlag(bankrupt ? 1u : 0u);
}

void ascTestAPI::SetLinkRange(u32 id, u32 range)
{
    AgentOf(m_pCity, id, "SetLinkRange").SetCityLinkInterCityRange(range);
}

// Returns a Lua array of entity handles. With true it takes every agent whose section is a public
// building, bankrupt or not; with false it takes those that are neither public nor city link
// buildings and are not bankrupt. A city link building that is not public is thus in neither list.
LuaPlus::LuaObject ascTestAPI::Firms(bool publicOnes)
{
    scBudgetManager& budget = RunningBudget(m_pCity, "Firms");
    // The handles come from the derived manager, so a manager of another type is refused just like
    // a missing one.
    aenEntityManager* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
    if (!entities)
        Refuse("Firms: no entity manager");
    csScriptManager* scripts = csScriptManager::s_GetInstance();
    if (!scripts || !scripts->GetLuaState())
        Refuse("Firms: no script manager runs");
    LuaPlus::LuaObject ids;
    ids.AssignNewTable(scripts->GetLuaState()->GetCState());
    int index = 1;
    budget.GetBudgetAgents().ForEach([&](scCoBudgetAgent* agent) {
        const scPsBudgetAgent* section = agent->GetProto();
        // Section and entity are both used below, so an agent lacking either is left out; the
        // return leaves only this agent's callback, not Firms.
        if (!section || !agent->GetEntity())
            return;
        const bool taken =
            publicOnes ? section->m_bIsPublicBuilding
                       : !section->m_bIsPublicBuilding && !section->IsCityLinkBuilding() && !agent->IsBankrupt();
        // The index advances only for agents taken, so the array has no holes: if the second of
        // three is passed over, the handles are at 1 and 2.
        if (taken)
            ids.SetNumber(index++, (double)entities->GetEntityHandle(agent->GetEntity()));
    });
    return ids;
}

void ascTestAPI::SetBlueprintName(u32 id, const char* name)
{
    scPsBudgetAgent* section = AgentOf(m_pCity, id, "SetBlueprintName").GetProto();
    if (!section)
        Refuse("SetBlueprintName: the budget agent has no section");
    // The name goes into the section object the agent points to, not into the agent, so any other
    // agent pointing to the same section reads the new name too.
    section->m_Blueprint = oxFixedString(name);
}

void ascTestAPI::SetLoanOffers(LuaPlus::LuaObject offers)
{
    scCityAccount& city = RunningCityAccount(m_pCity, "SetLoanOffers");
    if (!offers.IsTable())
        Refuse("SetLoanOffers: the offers are a table");
    oxVector<scAllowedLoanProto> made;
    // Rows are read from 1 up to the first entry that is not a table: with rows at 1, 2 and 4,
    // only two offers are made. An empty table sets an empty list.
    for (int i = 1; offers.GetByIndex(i).IsTable(); ++i)
    {
        const LuaPlus::LuaObject row = offers.GetByIndex(i);
        scAllowedLoanProto offer;
        // The columns go by position: a row {1000, 110, 10, 5} gives 1000 of direct money, 110
        // repaid by turn, 10 repayment turns and 5 for the reactivation field.
        offer.m_dDirectMoneyForPlayer = row.GetByIndex(1).GetNumber();
        offer.m_dRepaymentByTurn = row.GetByIndex(2).GetNumber();
        offer.m_uRepaymentNbTurn = (u32)row.GetByIndex(3).GetNumber();
        offer.m_iReactiveLoanNbTurnAfterRepayed = (s32)row.GetByIndex(4).GetNumber();
        made.push_back(offer);
    }
    city.SetAllowedLoans(made);
}

// Offers are numbered from 1, so offer 1 is element 0 of the list. The credit account is given the
// number as passed, not the element index, and its answer is returned.
bool ascTestAPI::TakeLoan(u32 number, u32 startTurn)
{
    scCityAccount& city = RunningCityAccount(m_pCity, "TakeLoan");
    // Must come before the indexing: number is unsigned, so 0 - 1 would wrap round to 4294967295.
    if (!city.IsValidLoanIndex(number))
        Refuse("TakeLoan: no offer of that number");
    const scAllowedLoanProto& offer = city.GetAllowedLoans()[number - 1];
    return city.GetCreditAccount().AddNewLoan(offer.m_dDirectMoneyForPlayer, startTurn, offer.m_dRepaymentByTurn,
                                              number);
}

u32 ascTestAPI::ActiveTurn()
{
    // The returned manager is not needed; the call refuses when no city runs.
    RunningBudget(m_pCity, "ActiveTurn");
    const scTimeManager* time = scTimeManager::s_FindInstance();
    if (!time)
        Refuse("ActiveTurn: no time manager");
    return time->GetActiveTurn();
}

void ascTestAPI::SetTurn(u32 turn)
{
    RunningBudget(m_pCity, "SetTurn");
    scTimeManager* time = scTimeManager::s_FindInstance();
    scTimer* timer = time ? time->GetActiveTimer() : nullptr;
    if (!timer)
        Refuse("SetTurn: no active timer");
    // Only the turn changes: step and sub-step are read from the timer and handed back as they
    // were.
    timer->SetCounters(turn, timer->GetStep(), timer->GetSubStep());
}

void ascTestAPI::AddResource(const char* name)
{
    RunningBudget(m_pCity, "AddResource");
    srsResourceManager* resources = srsResourceManager::s_FindInstance();
    // A missing manager and a failed AddResourceType both end in this refusal.
    if (!resources || !resources->AddResourceType(name))
        Refuse("AddResource: no resource manager");
}

void ascTestAPI::SetBudgetLine(const char* category, const char* subCategory, double value)
{
    scCityAccount& city = RunningCityAccount(m_pCity, "SetBudgetLine");
    const oxFixedString name(category);
    const oxFixedString entry(subCategory);
    scBudgetCategory* found = city.FindCategory(name);
    // Both names must already be declared by the city account; the probe sets existing lines and
    // refuses to add new ones.
    if (!found || !found->FindSubCategory(entry))
        Refuse("SetBudgetLine: the city account declares no such line");
    city.SetLine(name, entry, value);
}

// Returns how many accounts other than the city's already bore the name: 0 for the first account
// of a name, 1 for the second.
u32 ascTestAPI::AddCompanyAccount(const char* name, double money, double cashFlow)
{
    scBudgetManager& budget = RunningBudget(m_pCity, "AddCompanyAccount");
    const oxFixedString fixed(name);
    u32 index = 0;
    // Counted before the new account is made, which would otherwise count itself. Empty slots are
    // skipped, and the city account is left out by pointer, even if its name is the same.
    for (u32 i = 0; i < budget.GetAccountCount(); ++i)
        if (budget.GetAccount(i) && budget.GetAccount(i) != budget.GetCityAccount() &&
            budget.GetAccount(i)->GetName() == fixed)
            ++index;
    scBudgetAccount* account = budget.CreateOwnedCompanyAccount(fixed);
    if (!account)
        Refuse("AddCompanyAccount: no account made");
    account->SetMoney(money);
    account->SetCashFlow(cashFlow);
    return index;
}
