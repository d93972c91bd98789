/*
 * Init parses a sub-command name and its ';'-separated fields into members, and Execute applies
 * the matching change to the budget manager or its city account. Execute can also meet a command
 * whose members came from the property set; if no type was given there, it infers one from the tax
 * rates. The properties hold neither firm type nor loan index, so those two come from Init. A
 * missing budget manager makes Init refuse a loan, while Execute just does nothing for it and
 * still reports success.
 */
#include "vcmCommandCityBudget.h"

#include <vector>

#include "mmText.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"

namespace
{
// The fields of a text cut at every ';': an empty piece after a final ';' is no field.
std::vector<oxString> vcmBudgetFields(const oxString* text)
{
    std::vector<oxString> fields;
    if (!text || text->IsEmpty())
        return fields;
    const char* start = text->c_str();
    for (const char* c = start;; ++c)
    {
        if (*c != ';' && *c != 0)
            continue;
        // Inner empty pieces are kept so that later fields hold their position: "a;;b;" gives "a",
        // "" and "b".
        if (*c != 0 || c != start)
            fields.emplace_back(std::string(start, c).c_str());
        if (*c == 0)
            break;
        start = c + 1;
    }
    return fields;
}

// The field's number clamped to 0..100; unchanged when the field holds none.
void vcmReadPercent(const oxString& field, f32& percent)
{
    u32 pos = 0;
    f32 value = 0.0f;
    if (!mpParseNextF32(value, field, pos))
        return;
    // A parsed 150 is stored as 100 and a parsed -5 as 0.
    percent = value < 0.0f ? 0.0f : (value > 100.0f ? 100.0f : value);
}

scCityAccount* vcmBudgetCityAccount()
{
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    return budget ? budget->GetCityAccount() : nullptr;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandCityBudget, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandCityBudget)

void vcmCommandCityBudget::s_FillPropertySet(mpPropertySet<vcmCommandCityBudget>& set)
{
    set.AddVariable("InfoType", &vcmCommandCityBudget::m_eInfoType, 0, "");
    set.AddVariable("PercentTaxOnProfit", &vcmCommandCityBudget::m_fPercentTaxOnProfit, 0, "");
    set.AddVariable("PercentTaxOnSalary", &vcmCommandCityBudget::m_fPercentTaxOnSalary, 0, "");
    set.AddVariable("RichnessIdArg", &vcmCommandCityBudget::m_uRichnessIdArg, 0, "");
}

vcmCommandCityBudget::vcmCommandCityBudget(ccmCommandDesc* desc) : vcmCommandBase(desc) {}

vcmCommandCityBudget::~vcmCommandCityBudget() = default;

ccmCommand* vcmCommandCityBudget::Clone() { return OX_NEW(E_POOL) vcmCommandCityBudget(m_pDesc); }

bool vcmCommandCityBudget::Init(const oxString* first, const oxString* second)
{
    if (!first)
        return false;
    oxString name = *first;
    // The enum's names are matched in upper case, which is what lets the caller write them in any
    // case.
    name.MakeUpper();
    oxEnum<vcmECommandCityBudgetType> type;
    u32 pos = 0;
    if (!type.ReadText(name, pos))
    {
        (void)type.GetValue(); // reports the unset value
        return false;
    }
    const std::vector<oxString> fields = vcmBudgetFields(second);
    switch (type.GetValue())
    {
    case vcmECommandCityBudgetType_TAXPERCENTBENEF:
        // The count is checked before any member changes, so a refused text leaves the command as
        // it was. "7;X" sets a rate of 7 for firm type "X".
        if (fields.size() != 1 && fields.size() != 2)
            return false;
        m_eInfoType = type;
        vcmReadPercent(fields[0], m_fPercentTaxOnProfit);
        // A single field clears the firm type, so one left by an earlier Init cannot linger.
        m_strFirmType = fields.size() == 2 ? fields[1] : oxString();
        return true;
    case vcmECommandCityBudgetType_TAXPERCENTSALARY:
        if (fields.size() != 1 && fields.size() != 2)
            return false;
        m_eInfoType = type;
        vcmReadPercent(fields[0], m_fPercentTaxOnSalary);
        // Starts from all levels, so a second field without a number still means all. "20;2" sets
        // 20 percent for level 2 alone.
        m_uRichnessIdArg = E_ALL_RICHNESS;
        if (fields.size() == 2)
        {
            s32 richness = 0;
            u32 at = 0;
            if (mpParseNextS32(richness, fields[1], at))
                m_uRichnessIdArg = (u32)richness;
        }
        return true;
    case vcmECommandCityBudgetType_TAKELOAN:
    {
        if (fields.empty())
            return false;
        m_eInfoType = type;
        s32 loan = 0;
        u32 at = 0;
        // Without a number in the field the index keeps its value, 0 on a new command. A negative
        // number wraps in the cast, -1 becoming 4294967295, and IsValidLoanIndex has to judge the
        // result.
        if (mpParseNextS32(loan, fields[0], at))
            m_uLoanIndex = (u32)loan;
        const scCityAccount* account = vcmBudgetCityAccount();
        // The type and index are already stored when this answers false, so the caller must drop
        // the command: Execute does not check the index again.
        return account && account->IsValidLoanIndex(m_uLoanIndex);
    }
    default:
        return false;
    }
}

bool vcmCommandCityBudget::Execute()
{
    scBudgetManager* budget = scBudgetManager::s_FindInstance();
    if (m_eInfoType == vcmECommandCityBudgetType_UNKNOWNCOMMAND)
    {
        // With no type, no rate above zero and no loan index, the command resets both taxes to
        // zero. If just the loan index is set, no type is inferred below and the call ends with
        // false.
        if (!(m_fPercentTaxOnProfit > 0.0f) && !(m_fPercentTaxOnSalary > 0.0f) && m_uLoanIndex == 0)
        {
            if (budget)
            {
                budget->SetFirmTypeProfitTaxPercent(0.0f, oxString());
                budget->SetTaxOnSalaryPercent(0.0f);
            }
            return true;
        }
        // The profit tax wins when both rates are above zero: 10 on profit and 5 on salary applies
        // just the 10. The inferred type is stored, so a second Execute skips this block.
        if (m_fPercentTaxOnProfit > 0.0f)
            m_eInfoType = vcmECommandCityBudgetType_TAXPERCENTBENEF;
        else if (m_fPercentTaxOnSalary > 0.0f)
            m_eInfoType = vcmECommandCityBudgetType_TAXPERCENTSALARY;
    }
    if (!m_eInfoType.IsValid())
        return false;
    switch (m_eInfoType.GetValue())
    {
    case vcmECommandCityBudgetType_TAXPERCENTBENEF:
        if (budget)
            budget->SetFirmTypeProfitTaxPercent(m_fPercentTaxOnProfit, m_strFirmType);
        return true;
    case vcmECommandCityBudgetType_TAXPERCENTSALARY:
        if (budget)
        {
            // E_ALL_RICHNESS is a marker, not a level, so it must not reach SetCitizenTaxOnSalary
            // as an id.
            if (m_uRichnessIdArg == E_ALL_RICHNESS)
                budget->SetTaxOnSalaryPercent(m_fPercentTaxOnSalary);
            else
                budget->SetCitizenTaxOnSalary(m_uRichnessIdArg, m_fPercentTaxOnSalary);
        }
        return true;
    case vcmECommandCityBudgetType_TAKELOAN:
        if (scCityAccount* account = budget ? budget->GetCityAccount() : nullptr)
            account->TakeLoan(m_uLoanIndex);
        return true;
    default:
        return false;
    }
}
