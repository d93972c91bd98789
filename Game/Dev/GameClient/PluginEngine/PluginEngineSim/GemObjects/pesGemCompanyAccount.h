#pragma once
// The budget account of a gem company: a company account whose lines come from
// the gem tourism objects. "UPKEEP" takes the small companies' building and time
// slot upkeeps, their salaries and the company's road upkeep; "SALES" their hotel
// and activity sales. Lines the design file does not declare are not written.
#include "scCompanyAccount.h"
#include "stoCoGemCompany.h"

class ceComponent;

// The current period of a small gem tourism company (component type 66), the
// figures the account books.
using pesGemCompanyPeriod = stoGemCashFlowRecord;

// What a small gem tourism company component gives the account: its record
// "GemTourismSmallCompany/CurrentPeriod".
class pesGemCompanyPeriodSource
{
public:
    virtual ~pesGemCompanyPeriodSource() = default;
    virtual const pesGemCompanyPeriod& GetCurrentPeriod() const = 0;
};

class pesGemCompanyAccount : public scCompanyAccount
{
public:
    // Component type of the small gem tourism companies (STOCOGEMTOURISMSMALLCOMPANY).
    static constexpr s32 E_SMALL_COMPANY_TYPE = 66;

    explicit pesGemCompanyAccount(const oxFixedString& name);
    ~pesGemCompanyAccount() override;

    // A small company's current period (its cash-flow record of the current
    // month, or the period source's) added to the lines; false, booking nothing,
    // for another component (or one without the record), else whether the
    // "SALES" category exists.
    bool AddEntityLines(ceComponent* component);
    // The entity's small-company component, as above.
    void AddEntityLines(ceEntity* entity) override;
    // With the owner company's flag set: the tourism lines zeroed, the tourist
    // manager's cash flows gathered, the road upkeep, then the totals.
    void UpdateLines() override;
    // The base turn end (samples averaged into the money), then, with the flag
    // set, the tourist manager's cash flows reset.
    void EndTurn();
    void ApplyTurnCashFlow() override { EndTurn(); }

private:
    // The owner company's flag given by its gem manager.
    bool IsOwnerFlagged() const;
};
