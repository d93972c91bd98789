#pragma once
// A building's budget agent as the data layers read it: bankruptcy, the production
// capacity of the current turn and the filled share of each culture's jobs.
#include "ceComponent.h"
#include "oxVector.h"

class scCoBudgetAgent : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 7, // SCCOBUDGETAGENT
    };

    scCoBudgetAgent();
    ~scCoBudgetAgent() override;

    // -1 when bankrupt; for culture -1 the production capacity percentage divided by
    // 100; else the filled share of that culture's jobs (0 for a culture without jobs).
    f32 GetLayerFactor(s32 cultureIndex) const;

    bool m_bBankrupt = false;
    f32 m_fProductionCapacityPercent = 100.0f;
    oxVector<f32> m_vfFilledJobShareByCulture;
};
