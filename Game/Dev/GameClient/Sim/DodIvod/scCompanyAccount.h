#pragma once
// The budget account of a company: a member building's turn settled into
// "IMPORT" and "EXPORT", its profitability in percent, the charge of a
// sub-company's deficit to its parent's "UPKEEP" (and "FIRMTAX"), and the
// bankruptcy parameters and counters it shows and saves. The owner company is
// not owned.
#include "scBudgetAccount.h"

class sgmCompany;

class scCompanyAccount : public scBudgetAccount
{
public:
    enum : u16
    {
        E_COMPANY_CHUNK_VERSION = 3,
    };

    scCompanyAccount();
    explicit scCompanyAccount(const oxFixedString& name);
    ~scCompanyAccount() override;

    // The budget account's paths, then "PublicService" and "Bankrupt/...".
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    static mpPropertySet<scCompanyAccount>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<scCompanyAccount>& set);
    static mpPropertySet<scCompanyAccount>* ms_pPropertySet;

    // Chunk of version 3: the company, the profitability, the base chunk and the
    // four trailing values. False, logged, on a damaged chunk.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // A member's gross balance goes to the company: its surplus as "EXPORT", its
    // loss as "IMPORT"; the member's net balance is 0.
    void ComputeBalance(scCoBudgetAgent& agent) override;
    bool IsKindOf(s32 kind) const override { return kind == E_KIND_COMPANY || scBudgetAccount::IsKindOf(kind); }

    // Income, expense and cash flow from the categories, then the profitability.
    void UpdateTotals();
    // A sub-company's deficit booked on its parent company's "UPKEEP".
    virtual void ChargeDeficitToParent();
    virtual bool IsBankruptQuery() const { return false; }

    sgmCompany* GetCompany() const { return m_pCompany; }
    void SetCompany(sgmCompany* company) { m_pCompany = company; }
    bool IsPublicService() const { return m_bPublicService; }
    f64 GetFirmTaxAmount() const { return m_dFirmTaxAmount; }
    f64 GetUpkeepAmount() const { return m_dUpkeepAmount; }
    f32 GetProfitabilityPercent() const { return m_fProfitabilityPercent; }
    f32 GetBankruptProfitabilityPercent() const { return m_fBankruptProfitabilityPercent; }
    u32 GetNbTurnCount() const { return m_uNbTurnCount; }
    u32 GetNbTurn() const { return m_uNbTurn; }
    u32 GetNbTurnRestoreCount() const { return m_uNbTurnRestoreCount; }
    u32 GetNbTurnRestore() const { return m_uNbTurnRestore; }

    // Percent in [-100, 100] of income over expense; 0 for no ratio (NaN).
    static f32 s_ComputeProfitability(f64 income, f64 expense);

private:
    bool m_bPublicService = false;
    f64 m_dFirmTaxAmount = 0.0;
    f64 m_dUpkeepAmount = 0.0;
    f32 m_fProfitabilityPercent = 0.0f;
    f32 m_fBankruptProfitabilityPercent = 0.0f;
    u32 m_uNbTurnCount = 0;
    u32 m_uNbTurn = 0;
    u32 m_uNbTurnRestoreCount = 0;
    u32 m_uNbTurnRestore = 0;
    sgmCompany* m_pCompany = nullptr;
};
