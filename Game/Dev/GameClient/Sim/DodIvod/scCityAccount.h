#pragma once
// The city's budget account ("City"): citizen taxes by richness, firm taxes,
// road, bus and zone upkeep, loan repayments, the tax rates on salaries, the
// loan offers and the firm-immigration requirement curve. Every UpdateLines
// ends by emitting the cash flow to whoever connected to CashFlowSignal.
// Beside the cash-flow samples it keeps the income and expense of each, so that a
// turn end can tell the booked income and expense: the means whose difference
// (with the token bonus) moved the money.
#include <boost/signals2/signal.hpp>

#include "scAllowedLoanProto.h"
#include "scBudgetAccount.h"

class scBudgetManager;
class scBudgetAgentTurn;
class scCoBudgetAgent;
class scPsBudgetAgent;

class scCityAccount : public scBudgetAccount
{
public:
    enum : u16
    {
        E_CITY_CHUNK_VERSION = 6,
    };
    enum : u32
    {
        E_MAX_LOAN_OFFERS = 100,
        E_PROPERTY_LOANS = 3, // "Credit/AllowedLoan1" to "Credit/AllowedLoan3"
        E_PROPERTY_RENTS = 4, // "ResidenceRent/R1" to "ResidenceRent/R4"
    };
    struct Point
    {
        f32 m_fX = 0.0f;
        f32 m_fY = 0.0f;
    };
    typedef boost::signals2::signal<void(f64)> CashFlowSignalType;

    scCityAccount();
    ~scCityAccount() override;

    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    static mpPropertySet<scCityAccount>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<scCityAccount>& set);
    static mpPropertySet<scCityAccount>* ms_pPropertySet;

    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    bool LoadProto() override;
    void UpdateLines() override;
    // One computation's totals, the last step of UpdateLines: Income, Expense and the
    // cash flow (with the token bonus) become the turn's, a sample of each is kept and
    // the cash flow is emitted.
    void AddTurnTotals(f64 income, f64 expense);
    // The turn end: books the means of the turn's income and expense samples (all but
    // the last, carried over as the base does) and moves the money by their difference.
    void ApplyTurnCashFlow() override;
    bool IsKindOf(s32 kind) const override { return kind == E_KIND_CITY || scBudgetAccount::IsKindOf(kind); }
    // The city-wide and per-richness taxes on salary from the design file.
    bool ReloadInitialTaxes() override;
    void UpdateDebtLine() override;
    // Sets the agent's current Deduction, Taxes, Subsidy and NetBalance, then books a
    // non-zero tax as firm tax income and a subsidy, in equal rounded shares, as expense
    // under each of the section's BudgetExpenseCategory names.
    // The budget manager gives the firm type's profit tax.
    void BookBudgetAgent(scCoBudgetAgent& agent, const scBudgetManager* budget);
    // Those four figures alone. The rate is 0 for a city link, 1 for a public building,
    // else the profit tax percent / 100; taxes are truncated on 32-bit floats.
    static void s_SettleAgentTurn(const scPsBudgetAgent* section, f32 profitTaxPercent, scBudgetAgentTurn& turn);
    // The profit tax percent of the agent's firm type; 0 without a manager and for city
    // links and public buildings, whose rates do not use it.
    static f32 s_GetProfitTaxPercent(const scBudgetManager* budget, const scCoBudgetAgent& agent);

    // Rates in percent by richness id (from 1); a bad id asserts, answers 0, stores nothing.
    f64 GetCitizenTaxOnSalaryPercent(u32 richnessId) const;
    void SetCitizenTaxOnSalary(u32 richnessId, f32 percent);
    void SetAllCitizenTaxOnSalary(f32 percent);
    f32 GetDefaultTaxOnSalaryPercent() const { return m_fDefaultTaxOnSalaryPercent; }
    const oxVector<f32>& GetPercentTaxOnSalary() const { return m_vPercentTaxOnSalary; }
    // Richness id from 1; id 0 reads 0 and is not stored.
    f64 GetResidenceRent(u32 richnessId) const;
    void SetResidenceRent(u32 richnessId, f64 rent);
    f32 GetFirmImmigrationRequirement(u32 citizenCount) const;
    const oxVector<Point>& GetFirmImmigrationRequirementPoints() const { return m_vFirmImmigrationRequirement; }

    // Offer numbers from 1.
    bool TakeLoan(u32 loanIndex);
    bool IsValidLoanIndex(u32 loanIndex) const { return loanIndex >= 1 && loanIndex <= m_vAllowedLoans.size(); }
    const oxVector<scAllowedLoanProto>& GetAllowedLoans() const { return m_vAllowedLoans; }
    // Test seam (only tests call it): offers a design file cannot give (a negative wait);
    // the game reads them from the design file.
    void SetAllowedLoans(const oxVector<scAllowedLoanProto>& offers) { m_vAllowedLoans = offers; }

    f64 GetTokenBonusMalusCashFlow() const { return m_dTokenBonusMalusCashFlow; }
    // The money cash trade brings (positive) or costs (negative), added into every cash
    // flow the account computes, as the token bonus is; each trade result replaces the
    // last. Saved from chunk version 6 on.
    f64 GetTradeCash() const { return m_dTradeCash; }
    void SetTradeCash(f64 amount) { m_dTradeCash = amount; }
    void SetTokenBonusMalusCashFlow(f64 amount) { m_dTokenBonusMalusCashFlow = amount; }
    CashFlowSignalType& GetCashFlowSignal() { return m_CashFlowSignal; }

    // The income and expense booked at the last turn end: the means of the samples that
    // moved the money then, to the cent (0 and 0 when none did). The money moved by
    // exactly their difference plus the mean token bonus of those samples, to the cent.
    f64 GetBookedIncome() const { return m_dBookedIncome; }
    f64 GetBookedExpense() const { return m_dBookedExpense; }
    const oxVector<f64>& GetIncomeSamples() const { return m_vIncomeSamples; }
    const oxVector<f64>& GetExpenseSamples() const { return m_vExpenseSamples; }

    // Line names.
    const oxFixedString& GetRichnessLineName(u32 richnessId) const;

protected:
    bool AcceptsSavedCategory(const oxFixedString& name) const override;
    void MoveSavedCategory(const oxFixedString& name, f64 amount) override;

private:
    // Income and expense samples beside each cash-flow sample; where they are missing
    // (an older save, samples set from outside) the expense is taken as the last one
    // computed and the income as what makes the sample's cash flow.
    void AlignTurnSamples();
    template <u32 RichnessId>
    f64 GetRentProperty() const
    {
        return GetResidenceRent(RichnessId);
    }
    template <u32 RichnessId>
    void SetRentProperty(f64 rent)
    {
        SetResidenceRent(RichnessId, rent);
    }
    template <u32... Ids>
    static void s_AddRentProperties(mpPropertySet<scCityAccount>& set);
    void EnsureRichnessLineNames(u32 count);
    // The richness levels of the culture manager, the game's four without cultures.
    static u32 s_GetRichnessLevelCount();
    // True with the owner; without it an Error, once per account and owner.
    bool HasOwner(const void* owner, u32 ownerBit, const char* what);
    enum : u32
    {
        E_OWNER_CULTURES = 1u << 0,
        E_OWNER_HISTORY = 1u << 1,
        E_OWNER_ROADS = 1u << 2,
        E_OWNER_ROUTES = 1u << 3,
        E_OWNER_CONSTRUCTION = 1u << 4,
    };
    u32 m_uMissingOwnersReported = 0;

    oxVector<scAllowedLoanProto> m_vAllowedLoans;
    CashFlowSignalType m_CashFlowSignal;
    f32 m_fDefaultTaxOnSalaryPercent = 0.0f;
    f32 m_fFirmBankruptProfitabilityPercent = 0.0f;
    u32 m_uFirmBankruptNbTurn = 0;
    u32 m_uFirmBankruptNbTurnRestore = 0;
    u32 m_uFirmImmigrationNbByTurn = 0;
    oxVector<Point> m_vFirmImmigrationRequirement;
    oxVector<f64> m_vResidenceRents;
    f64 m_dTokenBonusMalusCashFlow = 0.0;
    f64 m_dTradeCash = 0.0;
    oxVector<f32> m_vPercentTaxOnSalary;
    oxVector<f64> m_vIncomeSamples;
    oxVector<f64> m_vExpenseSamples;
    f64 m_dBookedIncome = 0.0;
    f64 m_dBookedExpense = 0.0;
    // The design file gave fewer rates than levels and the default filled the others.
    bool m_bRatesPadded = false;
    oxVector<oxFixedString> m_vRichnessLineNames;
    oxFixedString m_CitizenTaxLine;
    oxFixedString m_RoadUpkeepLine;
    oxFixedString m_BusUpkeepLine;
    oxFixedString m_ZoneUpkeepLine;
    oxFixedString m_FirmTaxLine;
    oxFixedString m_UpkeepLine;
    oxFixedString m_DebtLine;
    oxFixedString m_EmptyLine;
};
