// The CitizenMgr and City statistics of workplaces, migration, demands, commutes and
// service satisfaction: worker counts by culture and richness, this turn's immigrants and
// emigrants by richness, the demands of each richness level, the commute report of every
// employed citizen with its two ten-bucket histograms, and a population's satisfaction
// with one service.
#include <cfloat>
#include <cmath>

#include "ascCityAPI.h"
#include "ascCityJobsReport.h"
#include "ascEntAPI.h"
#include "ceEntity.h"
#include "oxLog.h"
#include "oxVector.h"
#include "scHistoCitizen.h"
#include "scHistoCity.h"
#include "scHistoStep.h"
#include "scHistoryManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoJobProvider.h"
#include "sczMigrationStats.h"
#include "stCoPath.h"
#include "stPath.h"

namespace
{
const char* const kStatsModule = "SCRIPTAPI";
constexpr u32 kStatsNoSteps = 0xFFFFFFFFu;

// Entry index of a per-culture worker list; 0 outside it.
u32 StatsWorkers(const ceComponent* component, s64 index)
{
    const auto* jobs = static_cast<const sczCoJobProvider*>(component);
    if (!jobs || index < 0)
        return 0;
    const oxVector<u32>& counts = jobs->GetWorkerCountPerCulture().GetValues();
    return (u64)index < counts.size() ? counts[(size_t)index] : 0u;
}

// The value of the name in the citizen manager's demand table of a richness id; 0 when
// the table lacks it.
u32 StatsDemand(s32 richness, const char* name)
{
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    return citizens ? citizens->GetCurExigence(richness, name) : 0u;
}

// Entry index of a migration table; 0 outside it.
u32 StatsMigration(const oxVector<u32>& table, s32 index)
{
    return index >= 0 && (u32)index < table.size() ? table[(u32)index] : 0u;
}
} // namespace

bool ascCityJobsReport::Add(f32 travelTime, u32 steps)
{
    if (!std::isfinite(travelTime) || travelTime == FLT_MAX || travelTime < 0.0f)
        return false;
    const f32 time = travelTime / 60.0f;
    if (time < m_fMinTime || m_fMinTime == -FLT_MAX)
        m_fMinTime = time;
    if (time > m_fMaxTime || m_fMaxTime == FLT_MAX)
        m_fMaxTime = time;
    // A first commute of 0 steps does not stay the minimum once one has more.
    if (steps < m_uMinSteps || m_uMinSteps == 0)
        m_uMinSteps = steps;
    if (steps > m_uMaxSteps || m_uMaxSteps == kStatsNoSteps)
        m_uMaxSteps = steps;
    m_vTimes.push_back(time);
    m_vSteps.push_back(steps);
    return true;
}

void ascCityJobsReport::Write(LuaPlus::LuaObject& table) const
{
    u32 timeBuckets[kBuckets] = {};
    u32 stepBuckets[kBuckets] = {};
    const f32 timeWidth = m_fMaxTime / (f32)kBuckets;
    const f32 stepWidth = (f32)m_uMaxSteps / (f32)kBuckets;
    if (timeWidth > 0.0f && stepWidth > 0.0f && !m_vTimes.empty())
        for (size_t i = 0; i < m_vTimes.size(); ++i)
        {
            // The widths stay single-precision, the quotient is taken in double: 4 steps
            // over the width 0.8f fall just below 5. The last bucket also takes the
            // largest value itself (10 widths).
            const f64 timeBucket = (f64)m_vTimes[i] / (f64)timeWidth;
            const f64 stepBucket = (f64)m_vSteps[i] / (f64)stepWidth;
            ++timeBuckets[timeBucket >= (f64)(kBuckets - 1) ? kBuckets - 1 : (u32)timeBucket];
            ++stepBuckets[stepBucket >= (f64)(kBuckets - 1) ? kBuckets - 1 : (u32)stepBucket];
        }
    table.SetInteger("nbPaths", (s32)m_vTimes.size());
    table.SetInteger("nbJobPathStepsMin", (s32)m_uMinSteps);
    table.SetInteger("nbJobPathStepsMax", (s32)m_uMaxSteps);
    table.SetNumber("fJobTravelTimeMin", m_fMinTime);
    table.SetNumber("fJobTravelTimeMax", m_fMaxTime);
    LuaPlus::LuaObject times = table.CreateTable("JobTravelTime");
    LuaPlus::LuaObject steps = table.CreateTable("JobPathSteps");
    for (u32 b = 0; b < kBuckets; ++b)
    {
        times.SetInteger((s32)b + 1, (s32)timeBuckets[b]);
        steps.SetInteger((s32)b + 1, (s32)stepBuckets[b]);
    }
}

u32 ascCityAPI::GetNbCultureWorkersInJob(void* building, s32 index)
{
    ceEntity* entity = building ? ascEntAPI::s_CheckEntity(building) : nullptr;
    return entity ? StatsWorkers(entity->GetComponentByName("SCZCOJOBPROVIDER"), index) : 0u;
}

u32 ascCityAPI::GetEntBuildingNbWorkerByRichness(void* building, s32 richness)
{
    ceEntity* entity = building ? ascEntAPI::s_CheckEntity(building) : nullptr;
    return entity ? StatsWorkers(entity->GetComponentExact(sczCoJobProvider::E_COMPONENT_TYPE), (s64)richness - 1) : 0u;
}

u32 ascCityAPI::GetNbImmigrantByCulture(s32 index)
{
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    return citizens ? StatsMigration(citizens->GetMigrationStatsThisTurn().m_vNbImmigrantByRichnessIndex, index) : 0u;
}

u32 ascCityAPI::GetNbEmigrantByCulture(s32 index)
{
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    return citizens ? StatsMigration(citizens->GetMigrationStatsThisTurn().m_vNbEmigrantByRichnessIndex, index) : 0u;
}

u32 ascCityAPI::GetCurExigenceR1(const char* name) { return StatsDemand(1, name); }
u32 ascCityAPI::GetCurExigenceR2(const char* name) { return StatsDemand(2, name); }
u32 ascCityAPI::GetCurExigenceR3(const char* name) { return StatsDemand(3, name); }
u32 ascCityAPI::GetCurExigenceR4(const char* name) { return StatsDemand(4, name); }

void ascCityAPI::GetJobsStats(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        return;
    ascCityJobsReport report;
    if (const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance())
        for (const sczCoCitizen* citizen : citizens->GetCitizens())
        {
            if (!citizen || !citizen->HasJob() || citizen->IsInTokenVirtualJob() || !citizen->GetHome())
                continue;
            ceEntity* entity = citizen->GetEntity();
            auto* path =
                entity ? static_cast<stCoPath*>(entity->GetComponentExact(stCoPath::E_COMPONENT_TYPE)) : nullptr;
            if (!path || path->HasInvalidPath())
                continue;
            const f32 travelTime = path->ComputeTotalCost();
            u32 steps = 0;
            for (const stPath* leg : path->GetPaths())
                steps += leg ? (u32)leg->GetNodeList().size() : 0u;
            report.Add(travelTime, steps);
        }
    report.Write(table);
}

float ascCityAPI::GetSatisfactionServiceOnePop(const char* service, s32 richness)
{
    const u32 level = (u32)richness;
    if (level == 0 || level > 4)
        OX_ERROR_BUILD("Sim", "parametre _Richness = %d [1-4] in City:GetSatisfactionServiceOnePop", richness);
    scHistoryManager* history = scHistoryManager::s_FindInstance();
    const scHistoStep* step = history ? history->GetCityHistory().GetCurrentStep() : nullptr;
    // No citizen record gathered yet: no city history.
    if (!step || step->CitizenRichness.empty())
        return 50.0f;
    const f32* value = level >= 1 && level <= step->CitizenRichness.size()
                           ? step->CitizenRichness[level - 1].Satisfaction.FindLayer(service ? service : "")
                           : nullptr;
    if (!value)
    {
        OX_ERROR(kStatsModule, "ascCityAPI::GetSatisfactionServiceOnePop: service does not exists : <%s>",
                 service ? service : "");
        return 0.0f;
    }
    return *value;
}
