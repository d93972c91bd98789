#include "scCoBudgetAgent.h"

scCoBudgetAgent::scCoBudgetAgent() { BindPool("SCCOBUDGETAGENT"); }

scCoBudgetAgent::~scCoBudgetAgent() = default;

f32 scCoBudgetAgent::GetLayerFactor(s32 cultureIndex) const
{
    if (m_bBankrupt)
        return -1.0f;
    if (cultureIndex < 0)
        return m_fProductionCapacityPercent / 100.0f;
    return (u32)cultureIndex < m_vfFilledJobShareByCulture.size() ? m_vfFilledJobShareByCulture[(u32)cultureIndex]
                                                                  : 0.0f;
}
