// What a budget agent records when its firm fails, and the turns counted since its
// bankruptcy and since its creation.
#include <cmath>

#include "pesSimParams.h"
#include "scCoResourceAgent.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scTimeManager.h"
#include "scuCultureManager.h"
#include "sczPsJobProvider.h"

namespace
{
// Records the state a firm is in when it fails, and turns clock readings into whole-turn counts.
// The capture fills one record per agent from three sources: the averages and current turn kept by
// the agent, the job provider's section, and the flow healths of the building. The values below
// sort those flows, and a health of 2 matches none of them and is never recorded. The counters
// change nothing and fall back to a fixed value when the clock is absent.
enum : s32
{
    E_HEALTH_HEAVY_UNDER = 0,
    E_HEALTH_LIGHT_UNDER = 1,
    E_HEALTH_LIGHT_OVER = 3,
    E_HEALTH_HEAVY_OVER = 4,
};
} // namespace

void scCoBudgetAgent::CaptureBankruptInfo()
{
    scBudgetAgentBankruptInfo& info = MakeBankruptInfo();
    info.Clear();
    const pesSimParams* params = pesSimParams::s_FindInstance();
    const u32 averaged = params ? params->m_uCompanyNbTurnsMarginAvg : 5;
    // GetAverages returns false with zeros once the bankrupt flag is set, so the averages are real
    // only when the capture runs before that flag.
    GetAverages(info.m_dAvgBalance, info.m_fAvgMargin, info.m_uNbTurnFound, info.m_bAllNegative, averaged);
    info.m_fMarginPercent = m_oCurrentTurn.m_fMargin;
    info.m_fProdPercent = (f32)m_oCurrentTurn.m_uProdCapacityPercent;
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const u32 count = cultures ? cultures->GetNbCultures() : 0;
    // A richness level without jobs keeps this 100, so it does not look understaffed.
    info.m_vWorkerPercentByRichness.assign(count, 100);
    if (const sczPsJobProvider* jobs = scBudgetManager::s_GetJobProviderSection(GetJobProvider()))
        for (u32 richness = 1; richness <= count; ++richness)
            if (jobs->GetMaxJobByRichness(richness) != 0)
            {
                // Richness counts from 1, the vector from 0. A share of 0.756 is stored as 75,
                // since the conversion truncates; a level beyond the vector gives 0.
                const oxVector<f32>& occupancy = m_oCurrentTurn.m_vJobOccupancyPerCulture;
                const f32 share = richness - 1 < occupancy.size() ? occupancy[richness - 1] : 0.0f;
                const f32 percent = share * 100.0f;
                // A share that is no number or far out of range would not convert.
                info.m_vWorkerPercentByRichness[richness - 1] =
                    percent == percent && std::fabs(percent) < 2.0e9f ? (s32)percent : 0;
            }
    scCoResourceAgent::FlowHealths required, produced;
    if (scCoResourceAgent::s_GetFlowHealthsOf(GetEntity(), required, produced))
    {
        // Only shortages count for required flows, and only surpluses for produced ones.
        for (const auto& flow : required)
            if (flow.second == E_HEALTH_HEAVY_UNDER || flow.second == E_HEALTH_LIGHT_UNDER)
                scBudgetAgentBankruptInfo::s_Set(info.m_vBadResourceBuyState, flow.first.c_str(), flow.second);
        for (const auto& flow : produced)
            if (flow.second == E_HEALTH_LIGHT_OVER || flow.second == E_HEALTH_HEAVY_OVER)
                scBudgetAgentBankruptInfo::s_Set(info.m_vBadResourceSellState, flow.first.c_str(), flow.second);
    }
    for (const scBudgetAgentLayerEffect& effect : m_vLayerEffects)
        if (effect.m_fThresholdPercent != 0.0f)
            info.m_vBadLayerEffects.push_back(effect);
    scTimeManager* time = scTimeManager::s_FindInstance();
    info.m_uReason = time ? time->GetRandomNumber(0, 100) : 0;
}

u32 scCoBudgetAgent::GetNbTurnsSinceBankrupt() const
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    if (!IsBankrupt() || !time || !time->GetActiveTimer())
        return 0xFFFFFFFFu;
    const u32 steps = time->GetActiveTurnStepCount();
    if (steps == 0)
        return 0xFFFFFFFFu;
    // Counted in steps, so a part turn is dropped: with 4 steps per turn, from turn 10 step 3 to
    // turn 12 step 1 is 8 + 1 - 3 = 6 steps, which gives 1 turn.
    const u32 elapsed = (time->GetActiveTurn() - m_uBankruptTurn) * steps + time->GetActiveStep() - m_uBankruptStep;
    return elapsed / steps;
}

u32 scCoBudgetAgent::GetTurnsSinceCreation() const
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    return time ? GetTurnsSinceCreationAt(time->GetActiveTurn()) : 0;
}
