/*
 * Turns the period figures of small gem companies into the upkeep and sales lines of a budget
 * account. UpdateLines clears the tourism lines, has the tourist manager gather its cash flows,
 * then sets the road line and takes the totals; AddEntityLines accumulates one company's figures.
 * The turn end applies the base cash flow before resetting the gathered flows. The tourist manager
 * is shared, so only an account whose company is top level drives it.
 */
#include "pesGemCompanyAccount.h"

#include "ceComponent.h"
#include "ceEntity.h"
#include "sgmCompany.h"
#include "stTransportManager.h"
#include "stoTouristManager.h"

namespace
{
const oxFixedString& GemAccountUpkeep()
{
    static const oxFixedString s_Name("UPKEEP");
    return s_Name;
}
const oxFixedString& GemAccountSales()
{
    static const oxFixedString s_Name("SALES");
    return s_Name;
}
} // namespace

pesGemCompanyAccount::pesGemCompanyAccount(const oxFixedString& name) : scCompanyAccount(name) {}

pesGemCompanyAccount::~pesGemCompanyAccount() = default;

bool pesGemCompanyAccount::AddEntityLines(ceComponent* component)
{
    if (!component || !component->IsKindOf(E_SMALL_COMPANY_TYPE))
        return false;
    pesGemCompanyPeriod period;
    if (const auto* company = dynamic_cast<const stoCoGemCompany*>(component))
    {
        // Leaving here keeps a company without a current record from booking anything.
        if (!company->GetCashFlowRecord(stoECashFlowPeriod_CURRENT_MONTH, period))
            return false;
    }
    else if (const auto* source = dynamic_cast<const pesGemCompanyPeriodSource*>(component))
        period = source->GetCurrentPeriod();
    else
        return false;
    const oxFixedString& upkeep = GemAccountUpkeep();
    const oxFixedString& sales = GemAccountSales();
    const oxFixedString building("BUILDING"), timeSlot("TIMESLOT"), salary("SALARY");
    const oxFixedString hotel("HOTEL"), activity("ACTIVITY");
    AddToLine(upkeep, building, (f64)period.m_fGlobalUpkeeps);
    AddToLine(upkeep, timeSlot, (f64)period.m_fTimeSlotUpkeeps);
    // The four salary kinds add up on one line: 10, 20, 5 and 1 book 36.
    AddToLine(upkeep, salary, (f64)period.m_fHotelSalaries);
    AddToLine(upkeep, salary, (f64)period.m_fActivitySalaries);
    AddToLine(upkeep, salary, (f64)period.m_fBarrackSalaries);
    AddToLine(upkeep, salary, (f64)period.m_fMiscSalaries);
    AddToLine(sales, hotel, (f64)period.m_fHotelSales);
    AddToLine(sales, activity, (f64)period.m_fActivitySales);
    // Tells of the category, not the amounts: zero sales still give true.
    return FindCategory(sales) != nullptr;
}

void pesGemCompanyAccount::AddEntityLines(ceEntity* entity)
{
    if (!entity)
        return;
    AddEntityLines(entity->GetComponent(E_SMALL_COMPANY_TYPE));
}

bool pesGemCompanyAccount::IsOwnerFlagged() const { return GetCompany() && GetCompany()->IsTopLevel(); }

void pesGemCompanyAccount::UpdateLines()
{
    // For other accounts the lines and totals stay as they are.
    if (!IsOwnerFlagged())
        return;
    const oxFixedString& upkeep = GemAccountUpkeep();
    const oxFixedString& sales = GemAccountSales();
    // Lines that are added to must restart from zero, or repeated updates would pile up on earlier
    // amounts.
    SetLine(upkeep, oxFixedString("BUILDING"), 0.0);
    SetLine(upkeep, oxFixedString("TIMESLOT"), 0.0);
    SetLine(upkeep, oxFixedString("SALARY"), 0.0);
    SetLine(sales, oxFixedString("HOTEL"), 0.0);
    SetLine(sales, oxFixedString("ACTIVITY"), 0.0);
    if (stoTouristManager* tourists = stoTouristManager::s_FindInstance())
        tourists->UpdateCashFlow();
    // The roads whose company agent belongs to this company, by the company's name.
    const stTransportManager* transport = stTransportManager::s_FindInstance();
    // Set rather than added, so it needs no clearing first; without a transport manager it is 0.
    const s64 roads = transport ? transport->SumLineUpkeep(GetName().c_str()) : 0;
    SetLine(upkeep, oxFixedString("ROAD"), (f64)roads);
    // Read only after the lines are written: income 500 and expense 300 give a balance of 200.
    const f64 income = GetTotalIncome();
    const f64 expense = GetTotalExpense();
    SetTurnTotals(income, expense, income - expense);
}

void pesGemCompanyAccount::EndTurn()
{
    // The qualified call matters: ApplyTurnCashFlow is overridden to call EndTurn, so a virtual
    // call would recurse without end.
    scBudgetAccount::ApplyTurnCashFlow();
    if (IsOwnerFlagged())
        if (stoTouristManager* tourists = stoTouristManager::s_FindInstance())
            tourists->ResetCashFlow();
}
