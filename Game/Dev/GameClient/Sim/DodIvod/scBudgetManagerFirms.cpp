// The budget manager's firm type operations: profit tax rates, the script counters
// of firm immigration and emigration, firm age and the salary costs of jobs.
#include <cmath>
#include <limits>

#include "csLuaState.h"
#include "oxLog.h"
#include "pesSimParams.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scPsBudgetAgent.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"
#include "scuCultureValueTable.h"
#include "stoCoGemTourismJobProvider.h"

namespace
{
// Firm type operations that share one kind of record, scFirmTypeStats, held by the firm statistics
// member. An agent reaches its record through the firm type index in its section, while a tax
// change reaches it by name, or touches every record when the name is empty. Each rate change goes
// through one helper that stores the rate and then calls the Lua scripts. The counters are kept as
// floats, lowered by whole steps and read back as clamped integers. The salary functions use no
// record: they multiply the standard salaries of the culture manager by job counts.
constexpr const char* kFirmTypesModule = "SIM";

// The rate told to the scripts: rounded to two decimals, the name as one argument.
void TellScripts(f32 rate, const oxString& name)
{
    // Without a Lua state the scripts miss the change, but the record already holds the new rate.
    csLuaState* lua = scFirmsLuaState();
    if (!lua)
        return;
    // Only the scripts get the rounded value, the record keeps full precision: 0.126 becomes 12.6,
    // then 13, and is sent as 0.13.
    const f64 rounded = std::round((f64)rate * 100.0) / 100.0;
    lua->DoMethod("FIRMS", "OnChangeFirmsTypeTaxesRate", "ds", rounded, name.c_str());
}

void ApplyRate(scFirmTypeStats& record, f32 rate)
{
    if (rate < record.m_fTaxeRateMin || rate > record.m_fTaxeRateMax)
        OX_ERROR(kFirmTypesModule,
                 "SetFirmTypeProfitTaxPercent : set tax rate (%.2f) out of range [%.2f ; %.2f]for firm type <%s>",
                 (f64)rate, (f64)record.m_fTaxeRateMin, (f64)record.m_fTaxeRateMax, record.m_strFirmType.c_str());
    // Stored before the scripts are called, so a handler that reads the rate back gets the new
    // one.
    record.m_fTaxeRateCurrent = rate;
    TellScripts(rate, record.m_strFirmType);
}

// A counter truncated toward 0; beyond the 32-bit range it stops at the range's ends.
s32 CounterValue(const scFirmTypeStats* record, f32 scFirmTypeStats::*counter)
{
    if (!record)
        return 0;
    const f32 value = record->*counter;
    // NaN is the one value unequal to itself; it reads as 0 because converting it to an integer is
    // undefined.
    if (!(value == value))
        return 0;
    // As a float this constant is 2147483648, one past the s32 maximum, so >= catches every value
    // the cast below could not hold.
    if (value >= 2147483647.0f)
        return std::numeric_limits<s32>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<s32>::min();
    // The fraction is dropped: 2.9 reads as 2 and -0.6 as 0.
    return (s32)value;
}
} // namespace

scFirmTypeStats* scBudgetManager::GetFirmTypeStats(const scCoBudgetAgent* agent)
{
    OX_ASSERT_TEXT(agent, kFirmTypesModule, "_pBudgetAgent", "NULL pointer!");
    if (!agent)
        return nullptr;
    const scPsBudgetAgent* psBudgetAgent = agent->GetProto();
    OX_ASSERT_TEXT(psBudgetAgent, kFirmTypesModule, "psBudgetAgent", "NULL pointer!");
    if (!psBudgetAgent)
        return nullptr;
    const std::vector<u32>& vuFirmTypesIndexes = psBudgetAgent->m_vFirmTypeIndices;
    OX_ASSERT_TEXT(vuFirmTypesIndexes.size() <= 1, kFirmTypesModule, "vuFirmTypesIndexes.size() <= 1",
                   "GetFirmTypeProfitTaxPercent : multiple firm types");
    return vuFirmTypesIndexes.empty() ? nullptr : m_oFirmsStats.GetFirmType(vuFirmTypesIndexes[0]);
}

f32 scBudgetManager::GetFirmTypeProfitTaxPercent(const scCoBudgetAgent* agent) const
{
    OX_ASSERT_TEXT(agent, kFirmTypesModule, "_pBudgetAgent", "NULL pointer!");
    if (!agent)
        return 0.0f;
    // The cast is needed because the lookup is not const; the record is only read here.
    const scFirmTypeStats* record = const_cast<scBudgetManager*>(this)->GetFirmTypeStats(agent);
    return record ? record->m_fTaxeRateCurrent : 0.0f;
}

void scBudgetManager::SetFirmTypeProfitTaxPercent(f32 rate, const oxString& firmType)
{
    if (firmType.IsEmpty())
    {
        // The scripts get one call per firm type, not one for the whole change.
        for (scFirmTypeStats& record : m_oFirmsStats.GetFirmTypes())
            ApplyRate(record, rate);
        return;
    }
    scFirmTypeStats* record = m_oFirmsStats.FindFirmType(firmType.c_str());
    if (!record)
    {
        OX_ERROR(kFirmTypesModule, "SetFirmTypeProfitTaxPercent : unknowed firm type <%s>", firmType.c_str());
        return;
    }
    ApplyRate(*record, rate);
}

void scBudgetManager::DecrementImmigrationCounter(scFirmTypeStats* record)
{
    if (record)
        record->m_fImmigrationCounter -= 1.0f;
}

void scBudgetManager::DecrementEmigrationCounter(scFirmTypeStats* record)
{
    if (record)
        record->m_fEmigrationCounter -= 1.0f;
}

void scBudgetManager::DecrementEmigrationRandCounter(scFirmTypeStats* record)
{
    if (record)
        record->m_fEmigrationRandCounter -= 1.0f;
}

s32 scBudgetManager::GetImmigrationCounter(const scFirmTypeStats* record)
{
    return CounterValue(record, &scFirmTypeStats::m_fImmigrationCounter);
}

s32 scBudgetManager::GetEmigrationCounter(const scFirmTypeStats* record)
{
    return CounterValue(record, &scFirmTypeStats::m_fEmigrationCounter);
}

s32 scBudgetManager::GetEmigrationRandCounter(const scFirmTypeStats* record)
{
    return CounterValue(record, &scFirmTypeStats::m_fEmigrationRandCounter);
}

f32 scBudgetManager::GetFirmTypeTaxRate(const scFirmTypeStats* record)
{
    return record ? record->m_fTaxeRateCurrent : 0.0f;
}

bool scBudgetManager::IsFirmTooYoungToDie(const scCoBudgetAgent* agent) const
{
    // A creation turn of -1 means none was recorded; such a firm, like a null agent, counts as too
    // young.
    if (!agent || agent->GetCreationTurn() == -1)
        return true;
    const pesSimParams* params = pesSimParams::s_FindInstance();
    const u32 youngTurns = params ? params->m_uCompanyNbTurnsTooYoungToDie : 5;
    // The limit itself is old enough: with the fallback of 5, turns 0 to 4 are too young and turn
    // 5 is not.
    return agent->GetTurnsSinceCreation() < youngTurns;
}

f64 scBudgetManager::GetGemJobProviderSalaryCost(const stoCoGemTourismJobProvider* jobProvider) const
{
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    if (!jobProvider || !cultures)
        return 0.0;
    // The salary list: each richness level's standard salary is that of the worker
    // type of the same number, paid to each current worker of that type.
    f64 cost = 0.0;
    // Jobs are looked up by the culture's richness id, not its place in the list. Salaries of 100
    // and 200 with 3 and 2 workers give 700.
    for (const scuConfigCulture* culture : cultures->GetConfigCultures())
        if (culture)
            cost += (f64)culture->m_fStandardSalary * (f64)jobProvider->GetCurrentJobs(culture->m_uRichness);
    return cost;
}

f64 scBudgetManager::GetSalaryCostOfJobCounts(const scuCultureValueTableU32* jobCounts) const
{
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    if (!jobCounts || !cultures)
        return 0.0;
    const oxVector<scuConfigCulture*>& configs = cultures->GetConfigCultures();
    const oxVector<u32>& counts = jobCounts->GetValues();
    f64 cost = 0.0;
    // Here salary and count are paired by position, and the shorter list ends the sum: salaries 10
    // and 20 with counts 3, 4 and 5 give 110. A null culture is passed over but keeps its index,
    // so later pairs stay aligned.
    for (u32 i = 0; i < configs.size() && i < counts.size(); ++i)
        if (configs[i])
            cost += (f64)configs[i]->m_fStandardSalary * (f64)counts[i];
    return cost;
}
