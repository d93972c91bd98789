/*
 * Books a member building's result and a sub-company's loss as account lines, then derives income,
 * expense and a profitability percentage from those lines. Both booking paths end in
 * UpdateTotals(), so the totals follow the lines after each booking. A sub-company's loss goes
 * into the parent's account, not into this one. Loading reads a versioned chunk, and a failure
 * skips the rest of it so that the stream stands at the chunk's end.
 */
#include "scCompanyAccount.h"

#include <algorithm>
#include <cmath>

#include "cbSave.h"
#include "ceEntity.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "scCoBudgetAgent.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(scCompanyAccount, scBudgetAccount)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scCompanyAccount, GetProperties)

void scCompanyAccount::s_FillPropertySet(mpPropertySet<scCompanyAccount>& set)
{
    set.AddVariable("PublicService", &scCompanyAccount::m_bPublicService, 0);
    set.AddVariable("Bankrupt/ProfitabilityPercent", &scCompanyAccount::m_fProfitabilityPercent, 0);
    set.AddVariable("Bankrupt/BankruptProfitabilityPercent", &scCompanyAccount::m_fBankruptProfitabilityPercent, 0);
    set.AddVariable("Bankrupt/NbTurn", &scCompanyAccount::m_uNbTurn, 0);
    set.AddVariable("Bankrupt/NbTurnRestore", &scCompanyAccount::m_uNbTurnRestore, 0);
}

namespace
{
constexpr const char* kCompanyAccountModule = "SIM";
const oxFixedString& ImportLine()
{
    static const oxFixedString name("IMPORT");
    return name;
}
const oxFixedString& ExportLine()
{
    static const oxFixedString name("EXPORT");
    return name;
}
const oxFixedString& UpkeepLine()
{
    static const oxFixedString name("UPKEEP");
    return name;
}
const oxFixedString& FirmTaxLine()
{
    static const oxFixedString name("FIRMTAX");
    return name;
}
const oxFixedString& NoSubLine()
{
    static const oxFixedString name("");
    return name;
}
} // namespace

scCompanyAccount::scCompanyAccount() = default;

scCompanyAccount::scCompanyAccount(const oxFixedString& name) : scBudgetAccount(name) {}

scCompanyAccount::~scCompanyAccount() = default;

// A zero expense is handled first because it would divide by zero: a positive income then counts
// as 100 and a negative one as -100. Otherwise 150 earned on 100 spent gives 1.5 - 1 = 0.5, so 50;
// 300 on 100 gives 2, held to 1, so 100.
f32 scCompanyAccount::s_ComputeProfitability(f64 income, f64 expense)
{
    if (expense == 0.0)
        return income > 0.0 ? 100.0f : (income < 0.0 ? -100.0f : 0.0f);
    const f32 ratio = (f32)income / (f32)expense - 1.0f;
    // Infinite lines give no ratio: no profitability rather than a NaN figure.
    if (std::isnan(ratio))
        return 0.0f;
    return std::clamp(ratio, -1.0f, 1.0f) * 100.0f;
}

void scCompanyAccount::UpdateTotals()
{
    const f64 income = GetTotalIncome();
    const f64 expense = GetTotalExpense();
    SetTurnTotals(income, expense, income - expense);
    m_fProfitabilityPercent = s_ComputeProfitability(income, expense);
}

// With a gross balance and surplus of 50 the deduction is 50 and the net balance 50 - 50 = 0. A
// gross balance of -30 with a deficit of 30 gets a subsidy of 30 and ends at 0 too.
void scCompanyAccount::ComputeBalance(scCoBudgetAgent& agent)
{
    scBudgetAgentTurn& turn = agent.GetCurrentTurn();
    turn.m_dDeduction = turn.m_dGrossSurplus > 0.0 ? turn.m_dGrossSurplus : 0.0;
    turn.m_dSubsidy = turn.m_dGrossDeficit > 0.0 ? turn.m_dGrossDeficit : 0.0;
    turn.m_dNetBalance = turn.m_dGrossBalance - turn.m_dDeduction + turn.m_dSubsidy;
    AddToLine(ImportLine(), NoSubLine(), turn.m_dSubsidy);
    AddToLine(ExportLine(), NoSubLine(), turn.m_dDeduction);
    UpdateTotals();
}

// Finds the parent through the co-company's entity and its agent; a missing link leaves both
// accounts as they were.
void scCompanyAccount::ChargeDeficitToParent()
{
    if (!m_pCompany || m_pCompany->IsTopLevel())
        return;
    ceComponent* coCompany = m_pCompany->GetCoCompany();
    ceEntity* entity = coCompany ? coCompany->GetEntity() : nullptr;
    auto* agent = entity
                      ? static_cast<sgmCoCompanyAgent*>(entity->GetComponentExact(sgmCoCompanyAgent::E_COMPONENT_TYPE))
                      : nullptr;
    sgmCompany* parent = agent ? agent->GetCompany() : nullptr;
    // A company that turns out to be its own parent is left out, or it would charge its deficit to
    // itself.
    scCompanyAccount* account = parent && parent != m_pCompany ? parent->GetAccount() : nullptr;
    if (!account)
        return;
    const f64 balance = GetIncome() - GetExpense();
    m_dFirmTaxAmount = 0.0;
    // Income 80 and expense 100 give a balance of -20 and an upkeep of 20; a company in profit
    // charges 0.
    m_dUpkeepAmount = balance < 0.0 ? -balance : 0.0;
    account->AddToLine(FirmTaxLine(), NoSubLine(), m_dFirmTaxAmount);
    account->AddToLine(UpkeepLine(), NoSubLine(), m_dUpkeepAmount);
    account->UpdateTotals();
}

bool scCompanyAccount::Serialize(oxStreamIO& stream, cbSave* save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_COMPANY_CHUNK_VERSION);
    const u16 version = tag.GetVersion();
    auto fail = [&](const char* what) {
        OX_ERROR(kCompanyAccountModule, "scCompanyAccount::Serialize: account <%s>: %s", GetName().c_str(), what);
        if (loading)
            tag.Skip();
        return false;
    };
    if (!tag.IsValid() || (loading && version > E_COMPANY_CHUNK_VERSION))
        return fail("damaged chunk");
    // Newer data stands in front of older: a version 3 chunk starts with the company, version 2
    // with the profitability, version 1 with the base account.
    if (version >= 3)
    {
        if (save)
            save->SerializePointer(m_pCompany, sgmCompany::E_SAVE_TAG);
        else
        {
            // Without a save object a zero u32 holds the company's place; on loading it is read
            // past and the link is cleared.
            u32 none = 0;
            if (stream.SerializeU32(none) != 1)
                return fail("the chunk is cut off");
            if (loading)
                m_pCompany = nullptr;
        }
    }
    f32 profitability = m_fProfitabilityPercent;
    if (version >= 2 && stream.Serialize(&profitability, 4, 1) != 1)
        return fail("the chunk is cut off");
    // NaN is tested first because it fails both of clamp's comparisons and would come through
    // unchanged.
    if (loading && version >= 2)
        m_fProfitabilityPercent = std::isnan(profitability) ? 0.0f : std::clamp(profitability, -100.0f, 100.0f);
    if (version < 1)
        return true;
    if (!scBudgetAccount::Serialize(stream, save))
    {
        if (loading)
            tag.Skip();
        return false;
    }
    // Read into locals, so that a short read or a non-finite amount leaves these four members
    // unchanged.
    f64 amounts[2] = {m_dFirmTaxAmount, m_dUpkeepAmount};
    u32 counts[2] = {m_uNbTurnCount, m_uNbTurnRestoreCount};
    if (stream.Serialize(amounts, 8, 2) != 2 || stream.Serialize(counts, 4, 2) != 2)
        return fail("the chunk is cut off");
    if (loading)
    {
        if (!std::isfinite(amounts[0]) || !std::isfinite(amounts[1]))
            return fail("an amount is no finite number");
        m_dFirmTaxAmount = amounts[0];
        m_dUpkeepAmount = amounts[1];
        m_uNbTurnCount = counts[0];
        m_uNbTurnRestoreCount = counts[1];
    }
    return true;
}
