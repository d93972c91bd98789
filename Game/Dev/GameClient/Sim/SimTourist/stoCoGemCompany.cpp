/*
 * Finds and keeps the budget account of a small company, and gives neutral answers for the figures
 * and records a derived company may supply. The account is looked up in PostLoad or Refresh, not
 * at creation, and is kept once found.
 */
#include "stoCoGemCompany.h"

#include "ceEntity.h"
#include "scCompanyAccount.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "stoTouristManager.h"

stoCoGemCompany::stoCoGemCompany() = default;
stoCoGemCompany::~stoCoGemCompany() = default;

bool stoCoGemCompany::OnCreate(ceEntity*, ceEntityPrototype*)
{
    // A component created again must not keep the account of its former entity.
    m_pAccount = nullptr;
    return true;
}

void stoCoGemCompany::PostLoad(cbSave*) { Refresh(); }

void stoCoGemCompany::Refresh()
{
    // Until the agent has a company, the account stays null and each later refresh tries again.
    if (m_pAccount || !GetEntity())
        return;
    auto* agent = static_cast<sgmCoCompanyAgent*>(GetEntity()->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
    if (agent && agent->GetCompany())
        m_pAccount = agent->GetCompany()->GetAccount();
}

f32 stoCoGemCompany::GetExtraMonthlyUpkeep() const { return 0.0f; }
f32 stoCoGemCompany::GetExtraFigure2() const { return 0.0f; }
f32 stoCoGemCompany::GetExtraFigure3() const { return 0.0f; }

bool stoCoGemCompany::GetTotalPeriodGrossBalance(f64&) const { return false; }

bool stoCoGemCompany::GetCashFlowRecord(stoECashFlowPeriod, stoGemCashFlowRecord&) const { return false; }

bool stoCoGemCompany::OnDestroy()
{
    // The manager drops its pointer before the base class tears the component down.
    stoTouristManager::s_ForgetDestroyed(this);
    return ceComponent::OnDestroy();
}
