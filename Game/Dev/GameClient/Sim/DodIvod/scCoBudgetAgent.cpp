#include "scCoBudgetAgent.h"

#include "ceEntity.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbPropertyXML.h"
#include "sczCoJobProvider.h"
#include "sczPsJobProvider.h"

MP_IMPLEMENT_PROPERTY_SET(scCoBudgetAgent)

void scCoBudgetAgent::s_FillPropertySet(mpPropertySet<scCoBudgetAgent>& set)
{
    set.AddVariable("BudgetAgent/BankruptFlag", &scCoBudgetAgent::GetBankruptFlag, &scCoBudgetAgent::SetBankruptFlag,
                    0);
}

mpIterator& scCoBudgetAgent::GetIterator(mpIterator& out)
{
    if (mpPropertySet<scCoBudgetAgent>* set = sbGetClassPropertySet<scCoBudgetAgent>())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* scCoBudgetAgent::GetProperty(const char* path)
{
    mpPropertySet<scCoBudgetAgent>* set = sbGetClassPropertySet<scCoBudgetAgent>();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    if (node)
        node->GetVariable(this);
    return node;
}

scCoBudgetAgent::scCoBudgetAgent() { BindPool("SCCOBUDGETAGENT"); }

scCoBudgetAgent::~scCoBudgetAgent() = default;

void scCoBudgetAgent::SetBankruptFlag(u32 flag)
{
    const bool was = IsBankrupt();
    m_uBankruptFlag = flag;
    if (was == IsBankrupt())
        return;
    ceEntity* entity = GetEntity();
    if (auto* provider =
            entity ? static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE)) : nullptr)
        provider->SetBankrupt(IsBankrupt());
}

void scCoBudgetAgent::UpdateWorkforceRatios()
{
    m_fWorkforceRatio = 0.0f;
    m_vWorkforceRatioPerCulture.clear();
    ceEntity* entity = GetEntity();
    auto* provider =
        entity ? static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE)) : nullptr;
    const sczPsJobProvider* section = provider ? provider->FindPrototype() : nullptr;
    if (!section)
        return;
    if (section->GetMaxJob() != 0)
        m_fWorkforceRatio = (f32)provider->GetWorkerCount() / (f32)section->GetMaxJob();
    const oxVector<u32>& counts = provider->GetWorkerCountPerCulture().GetValues();
    const oxVector<u32>& maxima = section->GetMaxJobValues();
    m_vWorkforceRatioPerCulture.assign(counts.size(), 0.0f);
    for (u32 c = 0; c < (u32)counts.size() && c < (u32)maxima.size(); ++c)
        if (maxima[c] != 0)
            m_vWorkforceRatioPerCulture[c] = (f32)counts[c] / (f32)maxima[c];
}
