// The citizen manager's numbers: migration statistics, per-richness counters, home and
// job slots, unemployment pressure and the satisfaction summaries and averages.
#include "oxLog.h"
#include "pesSimParams.h"
#include "scCityInfo.h"
#include "scCityManager.h"
#include "scCoBudgetAgent.h"
#include "scHistoJobStats.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczCoSatisfaction.h"
#include "sczPsJobProvider.h"

namespace
{
// Answers 0 while no culture manager exists. Code that sizes a table or bounds a loop with it then
// gets an empty table or no passes, so callers need no null test of their own.
u32 sczRichnessCount()
{
    scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    return cultures ? cultures->GetNbRichness() : 0u;
}

// The city manager's satisfaction record of the richness id, or null.
const scCityInfo* sczCityInfo(u32 richness)
{
    scCityManager* city = scCityManager::s_FindInstance();
    return city ? city->GetCityInfo(richness) : nullptr;
}

// Subtraction for unsigned counts that stops at zero. With 3 and 5 the plain u32 difference would
// wrap to 4294967294; here it gives 0. The slot and job counters below rely on this whenever a
// place holds more than its limit.
u32 sczPositive(u32 a, u32 b) { return a > b ? a - b : 0u; }

// The mean of a citizen value over a list; empty answers the given value. Null entries
// are reported and skipped.
template <class Value>
f32 sczMean(const oxVector<sczCoCitizen*>& list, f32 empty, const char* module, const char* message, Value value)
{
    // The sum is kept in f64 and narrowed once at the end, so a long list does not lose small
    // values to f32 rounding. The divisor is the number of entries really read, not the list size:
    // 80, null and 40 give 60, not 40.
    f64 sum = 0.0;
    u32 count = 0;
    for (const sczCoCitizen* citizen : list)
    {
        if (!citizen)
        {
            OX_ASSERT_TEXT(false, module, "pCoCitizen", "%s", message);
            continue;
        }
        sum += (f64)value(*citizen);
        ++count;
    }
    return count ? (f32)(sum / (f64)count) : empty;
}

// The mean of the category over the listed citizens whose home has a satisfaction
// component; 100 when none counts.
f32 sczCategoryMean(const oxVector<sczCoCitizen*>& list, const oxFixedString& category)
{
    f64 sum = 0.0;
    u32 count = 0;
    for (const sczCoCitizen* citizen : list)
    {
        if (!citizen)
        {
            OX_ASSERT_TEXT(false, "SIMCITIZEN", "pCoCitizen", "NULL pointer");
            continue;
        }
        // A citizen without a home satisfaction component is left out of both the sum and the
        // count, so being homeless does not pull the category mean towards zero.
        if (const sczCoSatisfaction* home = citizen->GetHomeSatisfaction())
        {
            sum += (f64)home->GetCategoryValue(category);
            ++count;
        }
    }
    return count ? (f32)(sum / (f64)count) : 100.0f;
}
} // namespace

// ---- migration statistics ----------------------------------------------------------

bool sczCitizenManager::AddToTables(oxVector<u32> sczMigrationStats::*table, u32 richness, u32 value,
                                    const char* condition, const char* operation)
{
    // Richness ids start at 1 and the tables at 0. An id of 0 wraps to the largest u32 here, so
    // the index must pass the range tests below before it is used.
    const u32 index = richness - 1;
    oxVector<u32>& sinceStart = m_oMigrationStatsSinceStart.*table;
    oxVector<u32>& thisTurn = m_oMigrationStatsThisTurn.*table;
    // Both tables are tested before either is written. A rejected id therefore leaves the two
    // records unchanged, and they cannot drift apart by one half-done update. The result tells
    // callers whether the event counted, and some of them act on the blocked counters only when it
    // did.
    if (!sczMigrationStats::s_Has(sinceStart, index) || !sczMigrationStats::s_Has(thisTurn, index))
    {
        OX_ASSERT_TEXT(false, "SIMCITIZEN", condition, "%s : Invalid RichnessId <%d> ", operation, (s32)richness);
        return false;
    }
    sinceStart[index] += value;
    thisTurn[index] += value;
    return true;
}

// Called when immigration has moved forward: an immigrant arrived, a construction started, or an
// immigrant waits for one to finish. Zeroing both accumulators makes them count the failures since
// the last such event, where the since-start one runs on across turns. The since-start
// m_uFlagImmigrationBlocked is not reset here and keeps its total.
void sczCitizenManager::ClearImmigrationBlocked()
{
    m_oMigrationStatsThisTurn.m_uFlagImmigrationBlocked = 0;
    m_oMigrationStatsThisTurn.m_uImmigrationBlockedAccumulator = 0;
    m_oMigrationStatsSinceStart.m_uImmigrationBlockedAccumulator = 0;
}

void sczCitizenManager::AddImmigrantValue(u32 richness, s32 value)
{
    // The signed value is cast to u32 and added with wrapping arithmetic, so a negative value
    // subtracts: a counter of 10 with value -3 becomes 7. This holds only while the counter is at
    // least as large as the amount taken off.
    if (AddToTables(&sczMigrationStats::m_vNbImmigrantByRichnessIndex, richness, (u32)value,
                    "uRichnessIndex<m_oMigrationStatsSinceStart.m_vNbImmigrantByRichnessIndex.size()",
                    "AddImmigrantValue"))
        ClearImmigrationBlocked();
}

void sczCitizenManager::AddImmigrantTentativeValue(u32 richness, s32 value)
{
    // An attempt alone proves no progress, so unlike AddImmigrantValue this leaves the blocked
    // counters as they are.
    AddToTables(&sczMigrationStats::m_vNbImmigrantTentativesByRichness, richness, (u32)value,
                "uRichnessIndex<m_oMigrationStatsSinceStart.m_vNbImmigrantByRichnessIndex.size()",
                "AddImmigrantTentativeValue");
}

void sczCitizenManager::AddEmigrantValue(u32 richness, s32 value)
{
    AddToTables(&sczMigrationStats::m_vNbEmigrantByRichnessIndex, richness, (u32)value,
                "uRichnessIndex<m_oMigrationStatsSinceStart.m_vNbEmigrantByRichnessIndex.size()", "AddEmigrantValue");
}

void sczCitizenManager::AddImmigrantTentativeFailed(u32 richness)
{
    // An invalid richness returns before the blocked counters are touched, so those rise only for
    // failures that were also entered in the tables.
    if (!AddToTables(&sczMigrationStats::m_vNbImmigrantTentativesFailedByRichness, richness, 1u,
                     "uRichnessIndex<m_vNbImmigrantTentativesFailedByRichness.size()", "AddImmigrantTentativeFailed"))
        return;
    for (sczMigrationStats* stats : {&m_oMigrationStatsThisTurn, &m_oMigrationStatsSinceStart})
    {
        ++stats->m_uFlagImmigrationBlocked;
        ++stats->m_uImmigrationBlockedAccumulator;
    }
}

void sczCitizenManager::AddZACConstructionStart(u32 richness)
{
    if (AddToTables(&sczMigrationStats::m_vNbZACConstructionStartByRichnessIndex, richness, 1u,
                    "uRichnessIndex<m_vNbZACConstructionStartByRichnessIndex.size()", "AddZACConstructionStart"))
        ClearImmigrationBlocked();
}

void sczCitizenManager::SetImmigrationStoppedByUnemployment(u32 richness, bool stopped)
{
    // Only the running turn holds this flag, so nothing is written to the since-start record. The
    // test for at least 1 keeps richness - 1 from wrapping, and an id outside the table is ignored
    // without a report.
    oxVector<u32>& table = m_oMigrationStatsThisTurn.m_vIsCitizenImmigrationStopedByUnemployement;
    if (richness >= 1 && richness <= table.size())
        table[richness - 1] = stopped ? 1u : 0u;
}

void sczCitizenManager::AddImmigrantWaitForConstructionFinish(u32 richness)
{
    if (AddToTables(&sczMigrationStats::m_vNbImmigrantWaitForConstructionFinishByRichnessIndex, richness, 1u,
                    "uRichnessIndex<m_vNbImmigrantWaitForConstructionFinishByRichnessIndex.size()",
                    "AddImmigrantWaitForConstructionFinish"))
        ClearImmigrationBlocked();
}

void sczCitizenManager::EndTurnStatistics()
{
    // The copy must come before the reset, or the finished turn would be lost and the LastTurn
    // getters would read empty figures. The since-start record is not touched, as AddToTables has
    // already added every value to it.
    m_oMigrationStatsLastTurn = m_oMigrationStatsThisTurn;
    m_oMigrationStatsThisTurn.Reset(sczRichnessCount());
}

u32 sczCitizenManager::GetNbImmigrantThisTurn() const
{
    return sczMigrationStats::s_Sum(m_oMigrationStatsThisTurn.m_vNbImmigrantByRichnessIndex);
}

u32 sczCitizenManager::GetNbImmigrantLastTurn() const
{
    return sczMigrationStats::s_Sum(m_oMigrationStatsLastTurn.m_vNbImmigrantByRichnessIndex);
}

u32 sczCitizenManager::GetNbImmigrantSinceStart() const
{
    return sczMigrationStats::s_Sum(m_oMigrationStatsSinceStart.m_vNbImmigrantByRichnessIndex);
}

u32 sczCitizenManager::GetNbImmigrantTentativesLastTurn() const
{
    return sczMigrationStats::s_Sum(m_oMigrationStatsLastTurn.m_vNbImmigrantTentativesByRichness);
}

u32 sczCitizenManager::GetNbEmigrantThisTurn() const
{
    return sczMigrationStats::s_Sum(m_oMigrationStatsThisTurn.m_vNbEmigrantByRichnessIndex);
}

u32 sczCitizenManager::GetNbEmigrantLastTurn() const
{
    return sczMigrationStats::s_Sum(m_oMigrationStatsLastTurn.m_vNbEmigrantByRichnessIndex);
}

u32 sczCitizenManager::GetNbEmigrantSinceStart() const
{
    return sczMigrationStats::s_Sum(m_oMigrationStatsSinceStart.m_vNbEmigrantByRichnessIndex);
}

u32 sczCitizenManager::GetNbImmigrantTentativesFailedLastTurn() const
{
    return sczMigrationStats::s_Sum(m_oMigrationStatsLastTurn.m_vNbImmigrantTentativesFailedByRichness);
}

u32 sczCitizenManager::GetNbImmigrantTentativesFailedLastTurn(u32 richness) const
{
    // Richness 0 wraps to the largest index and, like any id the table does not hold, answers 0.
    // Nothing is reported, unlike in AddToTables.
    const oxVector<u32>& table = m_oMigrationStatsLastTurn.m_vNbImmigrantTentativesFailedByRichness;
    return sczMigrationStats::s_Has(table, richness - 1) ? table[richness - 1] : 0u;
}

// ---- counters -------------------------------------------------------------------------

u32 sczCitizenManager::GetNbJoblessOfRichness(u32 richness) const
{
    const sczCitizenMiscInfo* info = FindMiscInfo(richness);
    return info ? (u32)info->JoblessCitizens.size() : 0u;
}

f32 sczCitizenManager::GetReputation(s32 richness) const
{
    // m_aReputation is indexed by the id itself, not by id - 1, so valid slots run from 1 to
    // E_RICHNESS_COUNT inclusive and the array needs one entry more than that count. An id out of
    // range, or a record with no samples, answers the full 100.
    if (richness < 1 || richness > (s32)E_RICHNESS_COUNT || m_aReputation[richness].Count == 0)
        return 100.0f;
    const f32 value = m_aReputation[richness].Value;
    // Written as a negated comparison so that a NaN also ends up as 0. Other values are held to
    // the range 0 to 100: -5 gives 0 and 130 gives 100.
    if (!(value > 0.0f))
        return 0.0f;
    return value < 100.0f ? value : 100.0f;
}

void sczCitizenManager::SetReputationRecord(s32 richness, f32 value, u32 count)
{
    if (richness < 1 || richness > (s32)E_RICHNESS_COUNT)
        return;
    // The value is stored as given, since GetReputation does the clamping on reading. A count of 0
    // makes the record read as 100 whatever the value is.
    m_aReputation[richness].Value = value;
    m_aReputation[richness].Count = count;
}

u32 sczCitizenManager::GetCurExigence(s32 richness, const char* name) const
{
    if (richness < 1 || richness > (s32)E_RICHNESS_COUNT || !name)
        return 0;
    // Uses find and not the index operator, which would insert an entry for each unknown name and
    // could not be called on a const map. An unknown name reads as 0, the same as one stored with
    // 0.
    const auto found = m_aCurExigence[richness].find(name);
    return found != m_aCurExigence[richness].end() ? found->second : 0u;
}

void sczCitizenManager::SetCurExigence(s32 richness, const char* name, u32 value)
{
    if (richness < 1 || richness > (s32)E_RICHNESS_COUNT || !name)
        return;
    m_aCurExigence[richness][name] = value;
}

u32 sczCitizenManager::GetNbCitizenOfRichness(u32 richness) const
{
    const sczCitizenMiscInfo* info = FindMiscInfo(richness);
    return info ? (u32)info->Citizens.size() : 0u;
}

f32 sczCitizenManager::GetJoblessRatioOfRichness(u32 richness) const
{
    // The zero test covers both an unknown richness and one without citizens, and keeps the
    // division valid. With 3 jobless among 12 citizens this gives 0.25, while
    // GetJoblessPercentOfRichness gives 25.
    const u32 citizens = GetNbCitizenOfRichness(richness);
    return citizens ? (f32)GetNbJoblessOfRichness(richness) / (f32)citizens : 0.0f;
}

f32 sczCitizenManager::GetJoblessPercentOfRichness(u32 richness) const
{
    const u32 citizens = GetNbCitizenOfRichness(richness);
    return citizens ? 100.0f * (f32)GetNbJoblessOfRichness(richness) / (f32)citizens : 0.0f;
}

f32 sczCitizenManager::GetJoblessPercent() const
{
    // Works from the manager's own city-wide lists and not from the per-richness records, so it
    // does not depend on the richness count.
    return m_vpCitizen.empty() ? 0.0f : 100.0f * (f32)m_vpJoblessCitizen.size() / (f32)m_vpCitizen.size();
}

namespace
{
// Adds one home to running totals, so the caller must zero them first and must not pass null. An
// overfull home adds nothing to available: a limit of 4 with 6 residents adds 4 to total and 0 to
// available, and does not eat into the free places of other homes.
void sczAddHomeSlots(const sczCoCitizenHome* home, u32& available, u32& total)
{
    const u32 maxCitizen = home->GetMaxCitizen();
    total += maxCitizen;
    available += sczPositive(maxCitizen, (u32)home->GetResidents().size());
}
} // namespace

void sczCitizenManager::GetHomeSlots(u32 richness, u32& available, u32& total) const
{
    // Both outputs are cleared before the lookup, so an unknown richness answers 0 and 0 and not
    // the caller's old values.
    available = total = 0;
    if (const sczCitizenMiscInfo* info = FindMiscInfo(richness))
        for (const sczCoCitizenHome* home : info->Homes)
            if (home)
                sczAddHomeSlots(home, available, total);
}

u32 sczCitizenManager::GetNbAvailableHomeSlot(u32 richness) const
{
    u32 available = 0, total = 0;
    GetHomeSlots(richness, available, total);
    return available;
}

u32 sczCitizenManager::GetNbHomeSlot(u32 richness) const
{
    u32 available = 0, total = 0;
    GetHomeSlots(richness, available, total);
    return total;
}

u32 sczCitizenManager::GetNbAvailableHomeSlot() const
{
    u32 available = 0, total = 0;
    // The city-wide counts take only homes that have a section, while GetHomeSlots takes every
    // non-null home of the richness. Adding up the per-richness results can therefore give a
    // larger number than this.
    for (const sczCoCitizenHome* home : m_vpCitizenHome)
        if (home && home->GetSection())
            sczAddHomeSlots(home, available, total);
    return available;
}

u32 sczCitizenManager::GetNbHomeSlot() const
{
    u32 available = 0, total = 0;
    for (const sczCoCitizenHome* home : m_vpCitizenHome)
        if (home && home->GetSection())
            sczAddHomeSlots(home, available, total);
    return total;
}

u32 sczCitizenManager::GetNbHomelessOfRichness(u32 richness) const
{
    // Walks the whole homeless list at each call, so the cost grows with the number of homeless
    // citizens in the city and not with those of this richness.
    u32 count = 0;
    for (const sczCoCitizen* citizen : m_vpHomelessCitizen)
        if (citizen && citizen->GetRichnessId() == richness)
            ++count;
    return count;
}

u32 sczCitizenManager::GetNbTokenVirtualJob() const
{
    u32 total = 0;
    for (const sczCitizenMiscInfo& info : m_vCitizenMiscInfo)
        total += (u32)info.TokenVirtualJobCitizens.size();
    return total;
}

void sczCitizenManager::GetNbTokenVirtualJobByRichness(oxVector<u32>& out) const
{
    // Resizes and zeroes the caller's vector, so earlier contents are dropped. Entry 0 stands for
    // richness 1. Citizens whose id falls outside the table are skipped, and without a culture
    // manager the result is empty.
    out.assign(sczRichnessCount(), 0u);
    for (const sczCoCitizen* citizen : m_vpCitizen)
        if (citizen && citizen->IsInTokenVirtualJob() && citizen->GetRichnessId() >= 1 &&
            citizen->GetRichnessId() <= out.size())
            ++out[citizen->GetRichnessId() - 1];
}

u32 sczCitizenManager::GetTheoricTokenVirtualJobNumber() const
{
    return sczMigrationStats::s_Sum(m_vTheoricTokenVirtualJobNumber);
}

u32 sczCitizenManager::GetNbFreeTokenVirtualJob(u32 richness) const
{
    // Free and excess are the two sides of one difference, so at most one of them is above zero. A
    // target of 10 with 7 in use gives 3 free and no excess; with 12 in use it gives 0 free and an
    // excess of 2.
    return sczPositive(GetVirtualJobTarget(richness), GetNbTokenVirtualJob(richness));
}

u32 sczCitizenManager::GetNbFreeTokenVirtualJob() const
{
    // Compares the city totals once instead of adding up the per-richness results, so an excess in
    // one richness can hide free places in another.
    return sczPositive(GetVirtualJobTarget(), GetNbTokenVirtualJob());
}

u32 sczCitizenManager::GetNbExcessTokenVirtualJob(u32 richness) const
{
    return sczPositive(GetNbTokenVirtualJob(richness), GetVirtualJobTarget(richness));
}

u32 sczCitizenManager::GetNbExcessTokenVirtualJob() const
{
    return sczPositive(GetNbTokenVirtualJob(), GetVirtualJobTarget());
}

u32 sczCitizenManager::GetNbFreeJobOfRichness(u32 richness, bool realJobsOnly) const
{
    scHistoJobStats* stats = sczCoJobProvider::s_GetJobStats();
    // The job records are indexed from 0, hence richness - 1, and the test for at least 1 stops id
    // 0 from wrapping. Without statistics or a record the real jobs count as 0, but free token
    // virtual jobs are still added unless realJobsOnly is set.
    const scRichnessJobStats* record = (stats && richness >= 1) ? stats->GetRecord(richness - 1) : nullptr;
    const u32 real = record ? record->FreeRealJobs : 0u;
    return realJobsOnly ? real : real + GetNbFreeTokenVirtualJob(richness);
}

u32 sczCitizenManager::GetNbOccupiedJobOfRichness(u32 richness) const
{
    scHistoJobStats* stats = sczCoJobProvider::s_GetJobStats();
    const scRichnessJobStats* record = (stats && richness >= 1) ? stats->GetRecord(richness - 1) : nullptr;
    // Comes from the job statistics alone. Token virtual jobs are not added here, whereas
    // GetJobSlots includes them in its occupied figure.
    return record ? record->OccupiedJobs : 0u;
}

void sczCitizenManager::GetJobSlots(u32& free, u32& occupied, u32& total) const
{
    free = occupied = total = 0;
    for (const sczCoJobProvider* provider : m_vpJobProvider)
    {
        // A null provider gives a null agent, so one test handles both cases and the assert picks
        // its text by which one is missing. Such a provider adds to none of the three counts.
        const scCoBudgetAgent* agent = provider ? provider->GetBudgetAgent() : nullptr;
        if (!provider || !agent)
        {
            OX_ASSERT_TEXT(false, "SIMCITIZEN", provider ? "pCoBudgetAgent" : "pCoJob", "NULL pointer");
            continue;
        }
        const sczPsJobProvider* section = provider->FindPrototype();
        // A provider without a prototype offers no places, yet its workers still count as
        // occupied.
        const u32 maxJob = section ? section->GetMaxJob() : 0u;
        const u32 workers = provider->GetWorkerCount();
        occupied += workers;
        total += maxJob;
        // A bankrupt provider offers no free place but keeps its share of the other two counts.
        // With 10 jobs and 6 workers it adds 6 to occupied, 10 to total and 0 to free, so free
        // plus occupied need not equal total.
        if (!agent->IsBankrupt())
            free += sczPositive(maxJob, workers);
    }
    // Token virtual jobs enter occupied and total only after the loop, as they belong to no
    // provider. The free figure stays limited to real jobs; GetNbFreeTokenVirtualJob answers for
    // the virtual ones.
    occupied += GetNbTokenVirtualJob();
    total += GetVirtualJobTarget();
}

// ---- unemployment ---------------------------------------------------------------------

f32 sczCitizenManager::GetHomeJoblessPressure(const sczCoCitizenHome* home) const
{
    if (!home)
    {
        OX_ASSERT_TEXT(false, "SIM", "_pCoHome", "NULL pointer");
        return 0.0f;
    }
    enum : u32
    {
        E_TURNS_CAP = 10,
    };
    const oxVector<sczCoCitizen*>& residents = home->GetResidents();
    if (residents.empty())
    {
        // An empty home builds up pressure by age alone, from 0 up to 1 after ten turns: 4 turns
        // since the stamp give 0.4. The casts matter, as an integer division would give only 0 or
        // 1.
        const u32 turns = home->GetTurnsSinceRichnessStamp();
        return (f32)(turns < E_TURNS_CAP ? turns : E_TURNS_CAP) / (f32)E_TURNS_CAP;
    }
    u32 jobless = 0, counted = 0, longest = 0;
    for (const sczCoCitizen* resident : residents)
    {
        if (!resident)
            continue;
        ++counted;
        if (!resident->HasAnyJob())
            ++jobless;
        // The longest stay is taken over all residents, with or without a job, and is used only if
        // at least one of them is jobless.
        const u32 turns = resident->GetTurnsInJob();
        longest = turns > longest ? turns : longest;
    }
    // Also covers a list holding nothing but null entries. Past this point counted is at least 1,
    // so the division below is valid.
    if (jobless == 0)
        return 0.0f;
    longest = longest < E_TURNS_CAP ? longest : E_TURNS_CAP;
    // The capped duration is scaled by the jobless share of the home. Four residents, one of them
    // jobless, with a longest value of 6 give 0.6 * 1 / 4 = 0.15. The result stays between 0 and
    // 1.
    return ((f32)longest / (f32)E_TURNS_CAP) * (f32)jobless / (f32)counted;
}

bool sczCitizenManager::IsImmigrationAllowedByUnemployment(u32 richness, f32& pressure) const
{
    const pesSimParams* params = pesSimParams::s_FindInstance();
    // Without parameters both limits are 0. No jobless count is below 0, so the first exit is
    // never taken, the pressure becomes 100 and immigration is refused.
    const u32 joblessMax = params ? params->GetJoblessMax(richness) : 0u;
    const f32 percentMax = params ? (f32)params->GetPercentJoblessMax(richness) : 0.0f;
    pressure = 0.0f;
    const u32 jobless = GetNbJoblessOfRichness(richness);
    // The absolute limit comes first and overrides the percentage. In a small population a single
    // jobless citizen can be a large share, and here that neither blocks immigration nor raises
    // the pressure.
    if (jobless < joblessMax)
        return true;
    const f32 percent = GetJoblessPercentOfRichness(richness);
    // Pressure is the current share measured against the limit, as a percentage: 5 percent jobless
    // under a limit of 10 gives 50. The zero test avoids a division by zero, and a share above the
    // limit is held at 100.
    pressure = (percentMax == 0.0f || percent > percentMax) ? 100.0f : percent * 100.0f / percentMax;
    if (!(percent < percentMax))
        return false;
    // Looks one arrival ahead, counting the newcomer as jobless. With a limit of 10, 9 jobless
    // among 99 citizens is about 9.09 percent and passes the test above, but 10 among 100 is
    // exactly 10 and is refused. The pressure still describes the present state, about 91 here.
    const f32 next = (f32)((f64)(jobless + 1) * 100.0 / (f64)(GetNbCitizenOfRichness(richness) + 1));
    return next < percentMax;
}

// ---- satisfaction -----------------------------------------------------------------------

void sczCitizenManager::ComputeSatisfactionSummaries()
{
    // Entry 0 is the whole city and entries from 1 up are indexed by richness id. The richness
    // entries must be finished first, because the city entry is built from them.
    m_vSatisfactionSummary.resize(E_SUMMARY_COUNT);
    for (sczSatisfactionSummary& summary : m_vSatisfactionSummary)
        summary.PartialReset();
    const u32 richnessCount = sczRichnessCount();
    // The second bound keeps the index inside the summary table if the culture manager knows more
    // richness ids than there are entries.
    for (u32 r = 1; r <= richnessCount && r < E_SUMMARY_COUNT; ++r)
    {
        sczSatisfactionSummary& summary = m_vSatisfactionSummary[r];
        summary.Count = GetNbCitizenOfRichness(r);
        // Without a city record, the three values stay as PartialReset left them.
        if (const scCityInfo* info = sczCityInfo(r))
        {
            summary.Prices = info->m_fPricesSat;
            summary.LifeCost = info->m_fLifeCostSat;
            summary.Taxes = info->m_fTaxesSat;
        }
        summary.ComputeAverages();
    }
    sczSatisfactionSummary& city = m_vSatisfactionSummary[0];
    // The city entry is cleared in full so that a repeated call does not add the richness entries
    // on top of the previous result.
    city.FullReset();
    for (u32 r = 1; r < E_SUMMARY_COUNT; ++r)
        city.Add(m_vSatisfactionSummary[r]);
    // These three values come once per richness and not per citizen, so they are divided by the
    // number of richness ids, and a small group weighs as much as a large one. The test prevents a
    // division by zero when no culture manager exists.
    if (richnessCount)
    {
        city.Prices /= (f32)richnessCount;
        city.LifeCost /= (f32)richnessCount;
        city.Taxes /= (f32)richnessCount;
    }
    city.ComputeAverages();
}

f32 sczCitizenManager::GetSummaryGlobalSatisfaction(u32 index) const
{
    // A missing entry and one without citizens both answer 100, so a city with nobody in it reads
    // as satisfied.
    if (index >= m_vSatisfactionSummary.size() || m_vSatisfactionSummary[index].Count == 0)
        return 100.0f;
    const f32 global = m_vSatisfactionSummary[index].Global;
    return global < 0.0f ? 0.0f : (global > 100.0f ? 100.0f : global);
}

bool sczCitizenManager::GetAverageSatisfactions(bool byRichness, u32 richness, f32& global, f32& job, f32& environment,
                                                f32& services, f32& prices, f32& lifeCost, f32& taxes) const
{
    global = job = environment = services = taxes = 0.0f;
    const oxVector<sczCoCitizen*>& list = byRichness ? GetCitizensOfRichness(richness) : m_vpCitizen;
    f64 sums[4] = {};
    u32 count = 0;
    for (const sczCoCitizen* citizen : list)
    {
        if (!citizen)
        {
            OX_ASSERT_TEXT(false, "SIM", "pCoCitizen", "NULL pointer");
            continue;
        }
        const sczCitizenSatisfaction& s = citizen->GetSatisfaction();
        sums[0] += s.Global;
        sums[1] += s.Job;
        sums[2] += s.Environment;
        sums[3] += s.Services;
        ++count;
    }
    // Nobody to average is reported through the return value, before the divisions below. Callers
    // must check it, since zeros alone could also be real averages.
    if (count == 0)
        return false;
    global = (f32)(sums[0] / count);
    job = (f32)(sums[1] / count);
    environment = (f32)(sums[2] / count);
    services = (f32)(sums[3] / count);
    // Prices, life cost and taxes are not averaged over citizens but read from the city record of
    // this richness, whichever list was used above. The id therefore matters even when byRichness
    // is false.
    const scCityInfo* info = sczCityInfo(richness);
    prices = info ? info->m_fPricesSat : 0.0f;
    lifeCost = info ? info->m_fLifeCostSat : 0.0f;
    taxes = info ? info->m_fTaxesSat : 0.0f;
    return true;
}

namespace
{
// Selects the value that sczMean averages, so the global and job means share one loop and differ
// only in this function and in their answer for an empty list.
f32 sczGlobalOf(const sczCoCitizen& citizen) { return citizen.GetSatisfaction().Global; }
f32 sczJobOf(const sczCoCitizen& citizen) { return citizen.GetSatisfaction().Job; }
} // namespace

f32 sczCitizenManager::GetAverageGlobalSatisfaction() const
{
    return sczMean(m_vpCitizen, 100.0f, "SIM", "NULL pointer!", sczGlobalOf);
}

f32 sczCitizenManager::GetAverageGlobalSatisfactionOfRichness(u32 richness) const
{
    const sczCitizenMiscInfo* info = FindMiscInfo(richness);
    // An unknown richness answers the same 100 as a known one without citizens, so callers cannot
    // tell the two apart.
    return info ? sczMean(info->Citizens, 100.0f, "SIM", "NULL pointer", sczGlobalOf) : 100.0f;
}

f32 sczCitizenManager::GetAverageGlobalSatisfactionOfRichnessIndex(u32 index) const
{
    // Takes an index counted from 0, while the function it forwards to takes an id counted from 1:
    // index 0 means richness 1. The range is tested before the shift, and a bad index is reported
    // and answers 100.
    if (!(m_vCitizenMiscInfo.size() > index))
    {
        OX_ASSERT_TEXT(false, "SIM", "m_vCitizenMiscInfo.size() > _uCultureId", "invalid index");
        return 100.0f;
    }
    return GetAverageGlobalSatisfactionOfRichness(index + 1);
}

f32 sczCitizenManager::GetAverageJobSatisfaction() const
{
    // An empty city answers 0 for job satisfaction, in contrast to the 100 of the global mean.
    return sczMean(m_vpCitizen, 0.0f, "SIM", "NULL pointer", sczJobOf);
}

f32 sczCitizenManager::GetAverageJobSatisfactionOfRichness(u32 richness) const
{
    const sczCitizenMiscInfo* info = FindMiscInfo(richness);
    return info ? sczMean(info->Citizens, 0.0f, "SIM", "NULL pointer", sczJobOf) : 0.0f;
}

f32 sczCitizenManager::GetAverageCategorySatisfaction(const oxFixedString& category) const
{
    return sczCategoryMean(m_vpCitizen, category);
}

f32 sczCitizenManager::GetAverageCategorySatisfactionOfRichness(u32 richness, const oxFixedString& category) const
{
    const sczCitizenMiscInfo* info = FindMiscInfo(richness);
    // The fallback matches the one in sczCategoryMean, so an unknown richness reads like one whose
    // citizens have no home satisfaction component.
    return info ? sczCategoryMean(info->Citizens, category) : 100.0f;
}
