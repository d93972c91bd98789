// Satisfaction of citizens and the city's migration flows per richness level.
#include <cfloat>
#include <cstring>

#include "ceEntity.h"
#include "oxLog.h"
#include "pesManagerCitizen.h"
#include "pesRulesMath.h"
#include "pesSimParams.h"
#include "scBonusManager.h"
#include "scCityAccount.h"
#include "scCityInfo.h"
#include "scCityManager.h"
#include "scTimeManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoSatisfaction.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"
#include "stCoPath.h"

namespace
{
// 100 at or below 0, 0 at or above the limit, linear between; 100 for a limit of 0.
f32 pesFallingPercent(f32 value, f32 limit)
{
    // The limit of 0 is dealt with before the division. With a limit of 60, a value of 15 gives
    // 75.
    if (limit == 0.0f || value <= 0.0f)
        return 100.0f;
    if (value >= limit)
        return 0.0f;
    return pesClamp100(100.0f - value * 100.0f / limit);
}

// Null for a homeless citizen, who therefore scores 0 for services and environment.
sczCoSatisfaction* pesHomeSatisfaction(const sczCoCitizen* citizen)
{
    sczCoCitizenHome* home = citizen ? citizen->GetHome() : nullptr;
    ceEntity* entity = home ? home->GetEntity() : nullptr;
    return entity ? static_cast<sczCoSatisfaction*>(entity->GetComponent(sczCoSatisfaction::E_COMPONENT_TYPE))
                  : nullptr;
}

// Converting a float outside the u32 range is undefined. Negative values and NaN give 0, and from
// 4294967040, the largest float below 2^32, the result is held at the maximum.
u32 pesTruncate(f32 value)
{
    if (!(value > 0.0f))
        return 0u;
    return value >= 4294967040.0f ? 0xFFFFFFFFu : (u32)value;
}
} // namespace

// Full satisfaction up to the lower rate, none from the upper one, linear between: with rates 5
// and 25, a tax of 10 gives 100 - 5 * 100 / 20 = 75. A missing account counts as a tax of 0.
f32 pesManagerCitizen::ComputeTaxSatisfaction(u32 richness)
{
    if (!m_pSimParams)
        return 100.0f;
    const f32 tax = m_pCityAccount ? (f32)m_pCityAccount->GetCitizenTaxOnSalaryPercent(richness) : 0.0f;
    const f32 lo = m_pSimParams->m_fCitizenIncomeTaxesRateMin;
    const f32 hi = m_pSimParams->m_fCitizenIncomeTaxesRateMax;
    // Equal bounds give 100 whatever the tax, which also keeps the division below from meeting 0.
    if (lo == hi || tax <= lo)
        return 100.0f;
    if (tax >= hi)
        return 0.0f;
    return pesClamp100(100.0f - (tax - lo) * 100.0f / (hi - lo));
}

void pesManagerCitizen::UpdateTaxSatisfactions()
{
    if (!m_pCityManager)
        return;
    for (u32 r = 1; r <= m_uNbRichness; ++r)
        if (scCityInfo* info = m_pCityManager->GetCityInfo(r))
        {
            info->m_fTaxesSat = ComputeTaxSatisfaction(r);
            // A clamped sum, not an average: prices at 40 and taxes at 75 give 100. The tax value
            // must be stored first, as it is read here.
            info->m_fLifeCostSat = pesClamp100(info->m_fPricesSat + info->m_fTaxesSat);
        }
}

// True only when a usable trip exists; otherwise minutes is 0. An invalid path also changes the
// citizen, whose job state becomes E_JOB_STATE_NO_PATH, and ComputeJobSatisfaction reads that
// state right after.
bool pesManagerCitizen::GetJobTravelTime(sczCoCitizen* citizen, f32& minutes)
{
    minutes = 0.0f;
    ceEntity* entity = citizen ? citizen->GetEntity() : nullptr;
    if (!entity || !citizen->GetHome() || !citizen->GetJob())
        return false;
    auto* path = static_cast<stCoPath*>(entity->GetComponent(stCoPath::E_COMPONENT_TYPE));
    if (!path)
        return false;
    if (path->HasInvalidPath())
    {
        // The paths are cleared only on the change into this state, not at each later call.
        if (citizen->GetJobState() != E_JOB_STATE_NO_PATH)
        {
            path->ClearPaths();
            citizen->SetJobState(E_JOB_STATE_NO_PATH);
        }
        return false;
    }
    const f32 total = path->ComputeTotalCost();
    // FLT_MAX stands for a cost that can't be given. The job state is left alone here.
    if (total == FLT_MAX)
        return false;
    // The cost is divided by 60, so a total of 900 becomes 15 minutes.
    minutes = total / 60.0f;
    return true;
}

// Scores a trip by its length when there is one, otherwise by a fixed value for the job state. It
// needs a citizen and the simulation parameters, both of which ComputeCitizenSatisfaction checks
// first.
f32 pesManagerCitizen::ComputeJobSatisfaction(sczCoCitizen* citizen)
{
    sczCitizenSatisfaction& record = citizen->GetSatisfaction();
    // Cleared first, so that a citizen who lost his trip doesn't keep the time and limit of the
    // last one.
    record.SetJobFactor(0.0f);
    record.JobValueB = 0;
    if (citizen->IsInTokenVirtualJob())
        return m_pSimParams->m_fWorkerJobSatisfVirtualJob;
    f32 minutes = 0.0f;
    if (citizen->HasJob() && GetJobTravelTime(citizen, minutes))
    {
        // The limit is twice the objective, so a trip that just meets it scores 50: with an
        // objective of 30, the limit is 60. Without a citizen manager the limit is 0 and the trip
        // scores 100.
        const f32 limit = m_pCitizenManager
                              ? 2.0f * pesObjective(m_pCitizenManager->GetParams().Objectives.Work.TravelTime,
                                                    citizen->GetRichnessId())
                              : 0.0f;
        record.SetJobFactor(minutes);
        // Copies the bits of the float unconverted, so a reader of JobValueB has to turn them back
        // into a float in the same way.
        std::memcpy(&record.JobValueB, &limit, sizeof(limit));
        return pesFallingPercent(minutes, limit);
    }
    // The state is read only now because GetJobTravelTime may have just changed it.
    switch (citizen->GetJobState())
    {
    case E_JOB_STATE_NO_PATH_YET:
        return m_pSimParams->m_fWorkerJobSatisfNewImmigrantJobButNoPath;
    case E_JOB_STATE_NO_JOB:
        return m_pSimParams->m_fWorkerJobSatisfNoJob;
    case E_JOB_STATE_PATH:
        return m_pSimParams->m_fWorkerJobSatisfJobButInvalidPath;
    case E_JOB_STATE_NO_PATH:
        return m_pSimParams->m_fWorkerJobSatisfJobButNoPath;
    case E_JOB_STATE_NO_ROAD_NEEDED:
        return 100.0f;
    default:
        return 0.0f;
    }
}

// Rises from 0 to 100 as the home's value reaches twice the objective, so an objective of 40 and a
// value of 60 give 75. A homeless citizen or an empty objective table gives 0 before waste is
// looked at.
f32 pesManagerCitizen::ComputeEnvironmentSatisfaction(sczCoCitizen* citizen)
{
    const sczCoSatisfaction* home = pesHomeSatisfaction(citizen);
    if (!m_pCitizenManager || !home ||
        m_pCitizenManager->GetParams().Objectives.Environment.ScoreLayer.RiValues.empty())
        return 0.0f;
    const f32 value = home->m_Satisfaction.m_fEnvironmentValue;
    const f32 objective =
        2.0f * pesObjective(m_pCitizenManager->GetParams().Objectives.Environment.ScoreLayer, citizen->GetRichnessId());
    f32 satisfaction = objective == 0.0f    ? 100.0f
                       : value <= 0.0f      ? 0.0f
                       : value >= objective ? 100.0f
                                            : pesClamp100(value * 100.0f / objective);
    srsResourceManager* resources = srsResourceManager::s_FindInstance();
    srsResourceType* waste = resources ? resources->FindResourceType("rwas_0") : nullptr;
    // Without the waste resource this asserts, and the score goes on without a deduction.
    OX_ASSERT_TEXT(waste, "AppliMain", "psrsResourceType", "NULL pointer!");
    if (waste)
    {
        // One deduction at most, the same for all citizens as it depends on the resource and not
        // on the home; the final clamp keeps the score from falling below 0.
        const srsERessourceHealth health = waste->GetState().m_eHealthState;
        if (health == srsERessourceHealth_HeavyUnderProduction)
            satisfaction -= m_pSimParams->m_fEnvWasteHeavyUnderprodMalus;
        else if (health == srsERessourceHealth_LightUnderProduction)
            satisfaction -= m_pSimParams->m_fEnvWasteLightUnderprodMalus;
    }
    return pesClamp100(satisfaction);
}

f32 pesManagerCitizen::ComputeServicesSatisfaction(sczCoCitizen* citizen)
{
    const sczCoSatisfaction* home = pesHomeSatisfaction(citizen);
    return home ? home->m_Satisfaction.m_fServicesSat : 0.0f;
}

// Recomputes one citizen's record and keeps the level's sums in step with it. The result is true
// even when there is no citizen or no parameters and nothing was done.
bool pesManagerCitizen::ComputeCitizenSatisfaction(sczCoCitizen* citizen)
{
    if (!citizen)
        return true;
    RefreshManagers();
    if (!m_pSimParams)
        return true;
    const u32 richness = citizen->GetRichnessId();
    sczSatisfactionSummary* sums = m_pCitizenManager ? m_pCitizenManager->FindSatisfactionSummary(richness) : nullptr;
    sczCitizenSatisfaction& record = citizen->GetSatisfaction();
    // The old values must be taken out before a field of the record changes, or the sums would
    // drift. No path returns between this and the matching AddCitizen below.
    if (sums)
        sums->RemoveCitizen(record);
    citizen->CopySatisfactionCategories(pesHomeSatisfaction(citizen));
    if (m_pSimParams->m_bCitizenForceMaxSatisfaction)
    {
        record.Services = record.Environment = record.Job = record.Global = 100.0f;
        record.SetJobFactor(0.0f);
        record.JobValueB = 0;
    }
    else
    {
        record.Services = ComputeServicesSatisfaction(citizen);
        record.Environment = ComputeEnvironmentSatisfaction(citizen);
        record.Job = ComputeJobSatisfaction(citizen);
        const f32 ws = m_pSimParams->m_fCitizenSatisfactionWeightServices;
        const f32 we = m_pSimParams->m_fCitizenSatisfactionWeightLifeEnvironment;
        const f32 wj = m_pSimParams->m_fCitizenSatisfactionWeightJobTravelTime;
        const f32 wt = m_pSimParams->m_fCitizenSatisfactionWeightTaxes;
        scCityInfo* info = m_pCityManager ? m_pCityManager->GetCityInfo(richness) : nullptr;
        const f32 lifeCost = info ? info->m_fLifeCostSat : 0.0f;
        // Global is a weighted mean: weights 1, 1, 2, 1 and scores 60, 40, 80, 50 give 310 / 5 =
        // 62. Weights adding up to 0 give 0 instead of a division by zero.
        const f32 weights = ws + we + wj + wt;
        const f32 average =
            weights == 0.0f
                ? 0.0f
                : (ws * record.Services + we * record.Environment + wj * record.Job + wt * lifeCost) / weights;
        const f32 bonus = m_pBonusManager ? m_pBonusManager->GetCitizenGlobalSat(richness) : 0.0f;
        const f32 residenceBonus = info ? info->m_fCitizenGlobalSatBonusRes : 0.0f;
        // The bonuses are added to the finished mean, so they don't depend on the weights.
        record.Global = pesClamp100(average + bonus + residenceBonus);
        // The factor for having no job is applied after the clamp: 62 with a factor of 0.5 becomes
        // 31.
        if (!citizen->HasAnyJob())
            record.Global *= m_pSimParams->m_fWorkerJobSatisfNoJobGlobalSatFactor;
    }
    if (sums)
        sums->AddCitizen(record);
    return true;
}

// Sets each level's flows for the turn. If either divider is 0, both flows stop at all levels, but
// the averages are still refreshed.
void pesManagerCitizen::ComputeCitizenFlows()
{
    if (!m_pSimParams || !m_pCityManager || !m_pCitizenManager)
        return;
    const f32 immigrationDivider = m_pSimParams->m_fDividerPopImmigrants;
    const f32 emigrationDivider = m_pSimParams->m_fDividerPopEmmigrants;
    const bool dividersValid = immigrationDivider != 0.0f && emigrationDivider != 0.0f;
    if (!dividersValid)
        OX_ERROR("Sim", "m_fDividerPopImmigrants ne doivent pas être nuls (%f et %f)", (f64)immigrationDivider,
                 (f64)emigrationDivider);
    // The size of the whole city, not of one level, is the base for the flows of each level.
    const u32 citizens = (u32)m_pCitizenManager->GetCitizens().size();
    for (u32 r = 1; r <= m_uNbRichness; ++r)
        ComputeRichnessFlows(r, citizens, dividersValid);
}

// Writes the level's averages, then the turn totals that SpreadCityFlows later spreads over the
// steps. The caller has already checked the managers used here without a test.
void pesManagerCitizen::ComputeRichnessFlows(u32 richness, u32 citizens, bool dividersValid)
{
    scCityInfo* info = m_pCityManager->GetCityInfo(richness);
    if (!info)
        return;
    const u32 n = m_pCitizenManager->GetNbCitizenOfRichness(richness);
    const f32 jobless = m_pCitizenManager->GetJoblessRatioOfRichness(richness);
    const f32 joblessMax = (f32)m_pSimParams->GetPercentJoblessMax(richness) / 100.0f;
    f32 global = 0.0f, job = 0.0f, environment = 0.0f, services = 0.0f, prices = 0.0f, lifeCost = 0.0f, taxes = 0.0f;
    if (m_pCitizenManager->GetAverageSatisfactions(true, richness, global, job, environment, services, prices, lifeCost,
                                                   taxes))
    {
        info->m_fGlobalSat = global;
        info->m_fJobSat = job;
        info->m_fEnvironmentSat = environment;
        info->m_fServicesSat = services;
    }
    else
    {
        info->m_fPricesSat = 0.0f;
        // Without averages the level gets a neutral 50, at which the formulas below yield neither
        // immigration nor emigration.
        info->m_fGlobalSat = info->m_fJobSat = info->m_fEnvironmentSat = info->m_fServicesSat = 50.0f;
        info->m_fLifeCostSat = info->m_fTaxesSat = 50.0f;
    }
    info->m_fReputation = pesClamp100(info->m_fGlobalSat);
    if (!dividersValid)
    {
        // No flows while a population divider is 0 (reported by the caller).
        info->m_fImmigrationRate = 0.0f;
        info->m_uNbMaxImmigrantsThisTurn = 0;
        info->m_uNbMaxEmigrantsThisTurn = 0;
        return;
    }
    const f32 immigrationBase =
        ((f32)m_pSimParams->GetImmigrationMin(richness) + (f32)citizens) / m_pSimParams->m_fDividerPopImmigrants;
    f32 emigrationBase = (f32)citizens / m_pSimParams->m_fDividerPopEmmigrants;
    // Lets a small city lose citizens now and then: a base of 0.25 becomes 1 when the draw is
    // below 250, and otherwise truncates to no departure at the end.
    if (emigrationBase > 0.0f && emigrationBase < 1.0f && m_pTimeManager)
    {
        const u32 draw = m_pTimeManager->GetRandomNumber(0, 999);
        if (draw < pesTruncate(emigrationBase * 1000.0f))
            emigrationBase = 1.0f;
    }
    const f32 reputation = info->m_fReputation;
    // Maps reputation 50 to 0, 75 to 0.5 and 100 to 1. Below 50 it is negative, and the rate
    // becomes 0.
    const f32 excess = (reputation * 0.01f - 0.5f) * 2.0f;
    f32 rate = excess > 0.0f ? excess : 0.0f;
    // Unemployment slows immigration only once the level has more citizens than the threshold.
    if (n > m_pSimParams->GetImmigrationNbCitizenThreshold(richness))
    {
        if (jobless >= joblessMax)
            rate = 0.0f;
        else
        {
            // The rate shrinks as joblessness nears its maximum. With a maximum of 0.2 and a ratio
            // of 0.05, g is 0.8 and h 0.95, so the factor is 0.15 / 0.2 = 0.75.
            const f32 g = 1.0f - joblessMax;
            const f32 h = 1.0f - jobless;
            rate = h >= 1.0f ? rate : rate * (h - g) / (1.0f - g);
        }
    }
    info->m_fImmigrationRate = rate;
    // Adding 0.5 rounds to the nearest whole number: 2.1 gives 2 and 2.6 gives 3.
    info->m_uNbMaxImmigrantsThisTurn = pesTruncate(rate * immigrationBase + 0.5f);
    // An empty level gets one first immigrant, provided it is the lowest or the level below is
    // inhabited. Testing for richness 1 first avoids asking about a level 0.
    if (n == 0 && info->m_uNbMaxImmigrantsThisTurn == 0 &&
        (richness == 1 || m_pCitizenManager->GetNbCitizenOfRichness(richness - 1) > 0))
    {
        info->m_uNbMaxImmigrantsThisTurn = 1;
        // The rate is made to match the single immigrant: a base of 4 gives 0.25.
        info->m_fImmigrationRate = immigrationBase > 0.0f ? 1.0f / immigrationBase : 0.25f;
    }
    // The mirror of immigration: a base of 10 at reputation 25 gives 10 * 0.25 * 2 = 5 departures,
    // and from 50 upwards none. The result is cut, not rounded.
    const f32 leaving = emigrationBase * (0.5f - reputation * 0.01f) * 2.0f;
    info->m_uNbMaxEmigrantsThisTurn = pesTruncate(leaving > 0.0f ? leaving : 0.0f);
    // Above the threshold at least one citizen leaves each turn, however good the reputation.
    if (n > m_pSimParams->GetEmigrationNbCitizenThreshold(richness) && info->m_uNbMaxEmigrantsThisTurn == 0)
        info->m_uNbMaxEmigrantsThisTurn = 1;
}
