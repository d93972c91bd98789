#pragma once
// The player's decisions on the city budget screen: the profit tax rate of one
// firm type or of all of them, the salary tax rate of one richness level or of all
// of them, and taking one of the city's allowed loans.
#include "oxEnumText.h"
#include "oxString.h"
#include "vcmCommandBase.h"

OX_ENUM(vcmECommandCityBudgetType, vcmECommandCityBudgetType_UNKNOWNCOMMAND = 0,
        vcmECommandCityBudgetType_TAXPERCENTBENEF, vcmECommandCityBudgetType_TAXPERCENTSALARY,
        vcmECommandCityBudgetType_TAKELOAN)

class vcmCommandCityBudget : public vcmCommandBase
{
    CCM_DECLARE_COMMAND_PROPERTIES(vcmCommandCityBudget)

public:
    static constexpr u32 E_ALL_RICHNESS = 0xFFFFFFFFu;

    explicit vcmCommandCityBudget(ccmCommandDesc* desc);
    ~vcmCommandCityBudget() override;
    // True when an action was carried out or asked for.
    bool Execute() override;
    ccmCommand* Clone() override;
    // first: the sub-command (a name of vcmECommandCityBudgetType without case, or its
    // number); second: the fields cut at ';'. False discards the command.
    bool Init(const oxString* first, const oxString* second) override;

    const oxEnum<vcmECommandCityBudgetType>& GetInfoType() const { return m_eInfoType; }
    f32 GetPercentTaxOnProfit() const { return m_fPercentTaxOnProfit; }
    f32 GetPercentTaxOnSalary() const { return m_fPercentTaxOnSalary; }
    u32 GetRichnessId() const { return m_uRichnessIdArg; }
    u32 GetLoanIndex() const { return m_uLoanIndex; }
    const oxString& GetFirmType() const { return m_strFirmType; }

private:
    f32 m_fPercentTaxOnProfit = 0.0f;
    oxString m_strFirmType;
    f32 m_fPercentTaxOnSalary = 0.0f;
    u32 m_uLoanIndex = 0;
    oxEnum<vcmECommandCityBudgetType> m_eInfoType = vcmECommandCityBudgetType_UNKNOWNCOMMAND;
    u32 m_uRichnessIdArg = E_ALL_RICHNESS;
};
