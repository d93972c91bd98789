// The citizen manager's numbers: migration statistics, unemployment, home and job
// slots, job statistics, satisfaction summaries and the published properties.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxStreamBin.h"
#include "pesSimParams.h"
#include "scCityInfo.h"
#include "scCityManager.h"
#include "sczCitizenWorld.h"

namespace
{
// A standard vector lets the tests compare with plain lists and print both sides on a failure.
std::vector<u32> Plain(const oxVector<u32>& values) { return std::vector<u32>(values.begin(), values.end()); }

class CitizenStats : public sczCitizenWorld
{
protected:
    // Citizens of the culture (richness id culture + 1), employed through token jobs
    // but for the jobless count.
    std::vector<sczCoCitizen*> Population(u32 culture, u32 count, u32 jobless)
    {
        std::vector<sczCoCitizen*> out;
        for (u32 i = 0; i < count; ++i)
            out.push_back(NewCitizen(culture));
        // The jobless count must not exceed count, as the unsigned difference would wrap to a huge
        // number of jobs.
        m_pManager->AssignTokenVirtualJobs(count - jobless, culture + 1);
        return out;
    }
    const sczMigrationStats& ThisTurn() const { return m_pManager->GetMigrationStatsThisTurn(); }
    const sczMigrationStats& LastTurn() const { return m_pManager->GetMigrationStatsLastTurn(); }
    const sczMigrationStats& SinceStart() const { return m_pManager->GetMigrationStatsSinceStart(); }
};
} // namespace

// A richness may have an absolute limit of jobless citizens or a percentage. Under a limit of 20
// percent, 10 jobless of 100 give a pressure of 50, 19 give 95, and 20 reach the limit and are
// refused. With both limits at 0 immigration is refused even with nobody jobless.
TEST_F(CitizenStats, ImmigrationFollowsTheJoblessLimits)
{
    pesSimParams params;
    // The manager is expected to read its limits from the current instance, so the edits below
    // must be made on that one.
    ASSERT_EQ(&params, pesSimParams::s_FindInstance());
    const struct
    {
        u32 joblessMax, percentMax, citizens, jobless;
        bool allowed;
        f32 pressure;
    } rows[] = {
        {50, 0, 100, 10, true, 0.0f},    {0, 20, 100, 10, true, 50.0f}, {0, 20, 100, 19, true, 95.0f},
        {0, 20, 100, 20, false, 100.0f}, {0, 0, 100, 0, false, 100.0f},
    };
    for (const auto& row : rows)
    {
        // The rows share one manager, so each must start from an empty city for its counts to
        // hold.
        m_pManager->AllCitizensLeaveCity();
        Population(0, row.citizens, row.jobless);
        ASSERT_EQ(row.jobless, m_pManager->GetNbJoblessOfRichness(1));
        // The limits are indexed from 0, so this entry belongs to richness 1.
        params.m_auJoblessMax[0] = row.joblessMax;
        params.m_auPercentJoblessMax[0] = row.percentMax;
        // No row expects -1, so a call that leaves the pressure unwritten is noticed.
        f32 pressure = -1.0f;
        EXPECT_EQ(row.allowed, m_pManager->IsImmigrationAllowedByUnemployment(1, pressure)) << row.jobless;
        EXPECT_FLOAT_EQ(row.pressure, pressure) << row.jobless;
    }
}

// Three failures of richness 2 are followed by one immigrant. The failure counts stay in both
// records, while the block itself is lifted.
TEST_F(CitizenStats, FailedAttemptsBlockUntilAnImmigrantArrives)
{
    for (u32 i = 0; i < 3; ++i)
        m_pManager->AddImmigrantTentativeFailed(2);
    m_pManager->AddImmigrantValue(2, 1);
    const std::vector<u32> failed = {0, 3, 0, 0};
    EXPECT_EQ(failed, Plain(ThisTurn().m_vNbImmigrantTentativesFailedByRichness));
    EXPECT_EQ(failed, Plain(SinceStart().m_vNbImmigrantTentativesFailedByRichness));
    EXPECT_EQ(std::vector<u32>({0, 1, 0, 0}), Plain(ThisTurn().m_vNbImmigrantByRichnessIndex));
    const struct
    {
        // The arrival sets this turn's flag back to 0, but the record since the start keeps its
        // total of 3. The accumulator is 0 in both.
        const sczMigrationStats* stats;
        u32 flag, accumulator;
    } rows[] = {{&ThisTurn(), 0, 0}, {&SinceStart(), 3, 0}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.flag, row.stats->m_uFlagImmigrationBlocked);
        EXPECT_EQ(row.accumulator, row.stats->m_uImmigrationBlockedAccumulator);
    }
    // A construction start and a wait for one clear the block as an immigrant does.
    m_pManager->AddImmigrantTentativeFailed(1);
    m_pManager->AddZACConstructionStart(1);
    EXPECT_EQ(0u, ThisTurn().m_uImmigrationBlockedAccumulator);
    m_pManager->AddImmigrantTentativeFailed(1);
    m_pManager->AddImmigrantWaitForConstructionFinish(3);
    EXPECT_EQ(0u, ThisTurn().m_uFlagImmigrationBlocked);
    EXPECT_EQ(std::vector<u32>({1, 0, 0, 0}), Plain(SinceStart().m_vNbZACConstructionStartByRichnessIndex));
    EXPECT_EQ(std::vector<u32>({0, 0, 1, 0}),
              Plain(SinceStart().m_vNbImmigrantWaitForConstructionFinishByRichnessIndex));
}

// The four numbers, 4, 6, 2 and 1, all differ, so a value moved into the wrong table shows up.
TEST_F(CitizenStats, TheEndOfATurnMovesThisTurnToLastTurn)
{
    m_pManager->AddImmigrantValue(1, 4);
    m_pManager->AddImmigrantTentativeValue(1, 6);
    m_pManager->AddEmigrantValue(3, 2);
    m_pManager->AddImmigrantTentativeFailed(4);
    m_pManager->EndTurnStatistics();
    EXPECT_EQ(4u, m_pManager->GetNbImmigrantLastTurn());
    EXPECT_EQ(6u, m_pManager->GetNbImmigrantTentativesLastTurn());
    EXPECT_EQ(2u, m_pManager->GetNbEmigrantLastTurn());
    EXPECT_EQ(1u, m_pManager->GetNbImmigrantTentativesFailedLastTurn());
    EXPECT_EQ(1u, m_pManager->GetNbImmigrantTentativesFailedLastTurn(4));
    // The end of the turn empties this turn's counts but leaves the totals since the start alone.
    EXPECT_EQ(0u, m_pManager->GetNbImmigrantThisTurn());
    EXPECT_EQ(4u, m_pManager->GetNbImmigrantSinceStart());
    EXPECT_EQ(2u, m_pManager->GetNbEmigrantSinceStart());
    // A second end of turn leaves last turn empty, of the right size; the accumulator
    // spans turns.
    m_pManager->EndTurnStatistics();
    // Goes through the tables by index, so a table added later is checked as well.
    for (u32 t = 0; t < sczMigrationStats::E_TABLE_COUNT; ++t)
        EXPECT_EQ(std::vector<u32>(4, 0u), Plain(*LastTurn().GetTable(t))) << t;
    EXPECT_EQ(0u, m_pManager->GetNbEmigrantThisTurn());
    // The one failed attempt is still counted after two ends of turn, whereas the flag below
    // starts each turn at 0.
    EXPECT_EQ(1u, ThisTurn().m_uImmigrationBlockedAccumulator);
    EXPECT_EQ(0u, ThisTurn().m_uFlagImmigrationBlocked);
}

// The target has two levels and the source three, so the source's third value, 20, has no place to
// go and is dropped.
TEST_F(CitizenStats, AddingStatisticsSumsTheCountedTables)
{
    sczMigrationStats a, b;
    a.Reset(2);
    b.Reset(3);
    // The first value is the table's number plus 1, so a sum that landed in the wrong table is
    // recognised.
    for (u32 t = 0; t < sczMigrationStats::E_TABLE_COUNT; ++t)
        *b.GetTable(t) = {t + 1, 10, 20};
    b.m_uFlagImmigrationBlocked = 5;
    b.m_uImmigrationBlockedAccumulator = 7;
    a.AddMigrationStats(b);
    // Table 4 is the exception: it is not summed and keeps its zeros. The flag is added, 0 and 5
    // giving 5, but the accumulator is not.
    for (u32 t = 0; t < sczMigrationStats::E_TABLE_COUNT; ++t)
        EXPECT_EQ(t == 4 ? std::vector<u32>({0, 0}) : std::vector<u32>({t + 1, 10}), Plain(*a.GetTable(t))) << t;
    EXPECT_EQ(5u, a.m_uFlagImmigrationBlocked);
    EXPECT_EQ(0u, a.m_uImmigrationBlockedAccumulator);
}

// Ids outside the tables change nothing, whether the id is invalid or the table was
// read from a save with fewer richness levels.
TEST_F(CitizenStats, RichnessIdsOutsideTheTablesChangeNothing)
{
    // Loading this record leaves the totals since the start with two levels, while this turn's
    // tables still have four.
    sczMigrationStats saved;
    saved.Reset(2);
    saved.m_vNbImmigrantByRichnessIndex = {7, 8};
    auto stream = std::make_shared<oxStreamBin>();
    stream->SetSerializeMode(oxStreamIO::E_IO_WRITE);
    ASSERT_TRUE(saved.Serialize(*stream));
    // Writing left the position at the end, so the stream must go back to the start before it is
    // read.
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    ASSERT_TRUE(m_pManager->GetMigrationStatsSinceStart().Serialize(*stream));
    const struct
    {
        // Ids 0 and 5 are outside every table. Ids 3 and 4 fit this turn's tables but not the
        // loaded totals, and this turn must not change for them either: an event counts in both
        // records or in neither.
        u32 richness;
    } rows[] = {{0}, {5}, {4}, {3}};
    for (const auto& row : rows)
    {
        // These are copies, not references, so the state before the calls is still there to
        // compare with.
        const sczMigrationStats thisTurn = ThisTurn();
        const sczMigrationStats sinceStart = SinceStart();
        m_pManager->AddImmigrantValue(row.richness, 1);
        m_pManager->AddImmigrantTentativeValue(row.richness, 1);
        m_pManager->AddEmigrantValue(row.richness, 1);
        m_pManager->AddImmigrantTentativeFailed(row.richness);
        m_pManager->AddZACConstructionStart(row.richness);
        m_pManager->AddImmigrantWaitForConstructionFinish(row.richness);
        EXPECT_TRUE(thisTurn == ThisTurn()) << row.richness;
        EXPECT_TRUE(sinceStart == SinceStart()) << row.richness;
        EXPECT_EQ(0u, m_pManager->GetNbImmigrantTentativesFailedLastTurn(row.richness));
    }
    EXPECT_EQ(std::vector<u32>({7, 8}), Plain(SinceStart().m_vNbImmigrantByRichnessIndex));
}

// One jobless citizen of four gives 25 percent for richness 1. Richness 4 has nobody: its global
// satisfaction is answered as 100, its job satisfaction and jobless percentage as 0.
TEST_F(CitizenStats, ARichnessWithoutCitizensAnswersItsDefaults)
{
    Population(0, 4, 1);
    m_pManager->ComputeSatisfactionSummaries();
    const struct
    {
        u32 richness;
        f32 joblessPercent, averageGlobal, averageJob, summary;
    } rows[] = {{4, 0.0f, 100.0f, 0.0f, 100.0f}, {1, 25.0f, 0.0f, 0.0f, 0.0f}};
    for (const auto& row : rows)
    {
        EXPECT_FLOAT_EQ(row.joblessPercent, m_pManager->GetJoblessPercentOfRichness(row.richness));
        // The index form counts from 0, one below the richness id.
        EXPECT_FLOAT_EQ(row.joblessPercent, m_pManager->GetJoblessPercentOfRichnessIndex(row.richness - 1));
        EXPECT_FLOAT_EQ(row.averageGlobal, m_pManager->GetAverageGlobalSatisfactionOfRichness(row.richness));
        EXPECT_FLOAT_EQ(row.averageJob, m_pManager->GetAverageJobSatisfactionOfRichness(row.richness));
        EXPECT_FLOAT_EQ(row.summary, m_pManager->GetSummaryGlobalSatisfaction(row.richness));
    }
    // The four citizens of richness 1 are the whole city, so its percentage is the same.
    EXPECT_FLOAT_EQ(25.0f, m_pManager->GetJoblessPercent());
    EXPECT_FLOAT_EQ(100.0f, m_pManager->GetAverageCategorySatisfaction(oxFixedString("Noise")));
}

// Six residents in a home for four leave 0 places free, where an unsigned 4 - 6 would wrap to a
// huge number.
TEST_F(CitizenStats, HomeSlotsCountNoMoreThanAHomeHolds)
{
    const struct
    {
        u32 maxCitizen, residents, available, total;
    } rows[] = {{4, 6, 0, 4}, {4, 1, 3, 4}, {2, 0, 2, 2}};
    // The homes stay from row to row, so the expected sums grow with them: 0, 3 and 5 places
    // available out of 4, 8 and 10.
    u32 available = 0, total = 0;
    for (const auto& row : rows)
    {
        sczCoCitizenHome* home = NewHome(row.maxCitizen, 3);
        for (u32 i = 0; i < row.residents; ++i)
            home->AddResident(NewCitizen(2));
        available += row.available;
        total += row.total;
        // Starting from 99 shows that both results are really written, also when the answer is 0.
        u32 a = 99, t = 99;
        m_pManager->GetHomeSlots(3, a, t);
        EXPECT_EQ(available, a) << row.residents;
        EXPECT_EQ(total, t) << row.residents;
        // Every home here is of richness 3, so the city's numbers equal that level's.
        EXPECT_EQ(available, m_pManager->GetNbAvailableHomeSlot());
        EXPECT_EQ(total, m_pManager->GetNbHomeSlot());
    }
    EXPECT_EQ(0u, m_pManager->GetNbHomeSlot(2));
    // Richness 9 does not exist and is answered with 0, like a level without homes.
    EXPECT_EQ(0u, m_pManager->GetNbHomeSlot(9));
}

TEST_F(CitizenStats, JobStatisticsLeaveBankruptProvidersOutAndNeverWrap)
{
    // The firm offers 3 and 2 jobs, five in all, and these turn up again only in the total at the
    // end.
    sczCoJobProvider* bankrupt = NewFirm({3, 2});
    static_cast<scCoBudgetAgent*>(bankrupt->GetEntity()->GetComponent(scCoBudgetAgent::E_COMPONENT_TYPE))
        ->SetBankruptFlag(1);
    m_pManager->ComputeJobStatistics(Stats());
    EXPECT_FALSE(bankrupt->IsRegisteredInStatistics());
    EXPECT_FALSE(bankrupt->IsJobStateOpen());
    // Only the virtual jobs remain: 3 planned of which 5 held for richness 1, 7 planned
    // for richness 2.
    Population(0, 5, 0);
    m_pManager->SetTheoricTokenVirtualJobNumber(1, 3);
    m_pManager->SetTheoricTokenVirtualJobNumber(2, 7);
    m_pManager->ComputeJobStatistics(Stats());
    const struct
    {
        // Richness 1 has 3 planned jobs against 5 held, so its free count must stop at 0. Richness
        // 2 has nobody, so its 7 planned jobs are all free.
        u32 richness, offered, offeredReal, providers, freeVirtual, freeJobs, virtualJobs;
    } rows[] = {{1, 3, 0, 0, 0, 0, 3}, {2, 7, 0, 0, 7, 7, 7}, {3, 0, 0, 0, 0, 0, 0}};
    for (const auto& row : rows)
    {
        const scRichnessJobStats& record = Record(row.richness);
        // Comparing whole lists shows every number of the record at once when one of them is
        // wrong.
        EXPECT_EQ(std::vector<u32>({row.offered, row.offeredReal, row.providers, row.freeVirtual, row.freeJobs,
                                    row.virtualJobs, (u32)record.Providers.size()}),
                  std::vector<u32>({record.OfferedJobs, record.OfferedRealJobs, record.ProviderCount,
                                    record.FreeVirtualJobs, record.FreeJobs, record.VirtualJobs, 0u}))
            << row.richness;
    }
    EXPECT_EQ(7u, Stats().FreeVirtualJobs);
    EXPECT_EQ(10u, Stats().OfferedJobs);
    // The difference between 3 planned and 5 held is reported from both sides: 0 free here, and an
    // excess of 2 on the next line.
    EXPECT_EQ(0u, m_pManager->GetNbFreeTokenVirtualJob(1));
    EXPECT_EQ(2u, m_pManager->GetNbExcessTokenVirtualJob(1));
    EXPECT_EQ(7u, m_pManager->GetNbFreeJobOfRichness(2, false));
    // The 7 free jobs are all virtual, so asking with true finds none.
    EXPECT_EQ(0u, m_pManager->GetNbFreeJobOfRichness(2, true));
    u32 free = 0, occupied = 0, total = 0;
    // The total of 15 is made of 3 and 7 planned virtual jobs and the firm's 5. The 7 free virtual
    // jobs are not reported as free, so free and occupied do not add up to the total.
    m_pManager->GetJobSlots(free, occupied, total);
    // The bankrupt firm's five jobs count in the total, none of them free.
    EXPECT_EQ(std::vector<u32>({0, 5, 15}), std::vector<u32>({free, occupied, total}));
}

TEST_F(CitizenStats, ExportedWorkersCountAsJobsOutsideTheCity)
{
    // Richness 1: 2 token jobs planned, 4 of its 6 citizens held in virtual jobs.
    Population(0, 6, 2);
    m_pManager->SetTheoricTokenVirtualJobNumber(1, 2);
    const struct
    {
        // Offered is planned plus exported. For richness 1 the first row gives 2 + 5 = 7, and with
        // 4 held 3 are free; the second gives 2 + 1 = 3, one fewer than the 4 held, so the excess
        // is 1.
        u32 richness, exported, stored, freeVirtual, excess, offered;
        bool refused;
    } rows[] = {
        {1, 5, 5, 3, 0, 7, false}, // 2 planned + 5 exported against 4 held
        {1, 1, 1, 0, 1, 3, false}, // a later count replaces the earlier one
        {2, 9, 9, 9, 0, 9, false}, // no citizens of richness 2: every exported place is free
        {0, 4, 0, 0, 0, 0, true},  // ids outside the levels are refused
        {5, 4, 0, 0, 0, 0, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.richness);
        // Each row checks the number of errors it caused itself, so earlier ones must be gone.
        m_pLog->Clear();
        m_pManager->SetExportedWorkers(row.richness, row.exported);
        EXPECT_EQ(row.refused ? 1u : 0u, m_pLog->Count(oxLogType_ERROR)) << row.exported;
        // A refused id has no level, so there is no record to look at.
        if (row.refused)
            continue;
        EXPECT_EQ(row.stored, m_pManager->GetExportedWorkers(row.richness));
        // The record is a computed copy and shows the new export only after this call.
        m_pManager->ComputeJobStatistics(Stats());
        EXPECT_EQ(row.freeVirtual, m_pManager->GetNbFreeTokenVirtualJob(row.richness));
        EXPECT_EQ(row.excess, m_pManager->GetNbExcessTokenVirtualJob(row.richness));
        EXPECT_EQ(row.offered, Record(row.richness).OfferedJobs);
        EXPECT_EQ(row.freeVirtual, Record(row.richness).FreeVirtualJobs);
    }
    // The stored planned token jobs are not changed by the exports.
    EXPECT_EQ(2u, m_pManager->GetTheoricTokenVirtualJobNumber(1));
    // A new city starts without exports.
    m_pManager->Reset(0);
    EXPECT_EQ(0u, m_pManager->GetExportedWorkers(1));
    EXPECT_EQ(0u, m_pManager->GetExportedWorkers(2));
}

// Two kinds of average meet here. The summaries are built from truncated satisfactions, so 80 and
// 61.5 give 141 / 2 = 70.5, while the direct averages keep the fractions and give 70.75.
TEST_F(CitizenStats, SummariesAverageTheCitizensAndTheCitysValues)
{
    scCityManager city(nullptr);
    // The prices are 10, 20, 30 and 40, so the whole city's value is their mean, 25, whatever the
    // number of citizens in each richness.
    for (u32 r = 1; r <= 4; ++r)
        city.GetCityInfo(r)->m_fPricesSat = 10.0f * (f32)r;
    // The 150 lies above 100 on purpose: the summary keeps it, but the reported satisfaction stops
    // at 100.
    const f32 globals[] = {80.0f, 61.5f, 150.0f};
    const u32 cultures[] = {0, 0, 2};
    // Housed: the rebuild puts homeless citizens out of the city.
    sczCoCitizenHome* homes[] = {NewHome(4, 1), NewHome(4, 1), NewHome(4, 3)};
    for (u32 i = 0; i < 3; ++i)
    {
        sczCoCitizen* citizen = NewCitizen(cultures[i]);
        m_pManager->SetCitizenHome(citizen, homes[i]);
        citizen->GetSatisfaction().Global = globals[i];
        citizen->GetSatisfaction().Job = 2.0f * (f32)i;
    }
    // The satisfactions above were written directly into the citizens, so the sums must be rebuilt
    // before the summaries are computed from them.
    m_pManager->RebuildAfterLoad();
    m_pManager->ComputeSatisfactionSummaries();
    const auto& summaries = m_pManager->GetSatisfactionSummaries();
    ASSERT_EQ(5u, summaries.size());
    const struct
    {
        // Index 0 is the whole city and the others are richness ids. The city gives (80 + 61 +
        // 150) / 3 = 97. Richness 4 has nobody: its average stays 0, but 100 is reported.
        u32 index, count;
        f32 global, prices, reported;
    } rows[] = {{0, 3, 97.0f, 25.0f, 97.0f},
                {1, 2, 70.5f, 10.0f, 70.5f},
                {3, 1, 150.0f, 30.0f, 100.0f},
                {4, 0, 0.0f, 40.0f, 100.0f}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(row.count, summaries[row.index].Count) << row.index;
        EXPECT_FLOAT_EQ(row.global, summaries[row.index].Global) << row.index;
        EXPECT_FLOAT_EQ(row.prices, summaries[row.index].Prices) << row.index;
        EXPECT_FLOAT_EQ(row.reported, m_pManager->GetSummaryGlobalSatisfaction(row.index)) << row.index;
    }
    f32 global = 0, job = 0, environment = 0, services = 0, prices = -1, lifeCost = -1, taxes = -1;
    EXPECT_TRUE(
        m_pManager->GetAverageSatisfactions(true, 1, global, job, environment, services, prices, lifeCost, taxes));
    EXPECT_FLOAT_EQ(70.75f, global);
    EXPECT_FLOAT_EQ(1.0f, job);
    EXPECT_FLOAT_EQ(10.0f, prices);
    // Richness 2 has no citizens: the call answers false, leaves prices untouched, which the -1
    // makes visible, and still sets the global value to 0.
    prices = -1;
    EXPECT_FALSE(
        m_pManager->GetAverageSatisfactions(true, 2, global, job, environment, services, prices, lifeCost, taxes));
    EXPECT_FLOAT_EQ(-1.0f, prices);
    EXPECT_FLOAT_EQ(0.0f, global);
    EXPECT_FLOAT_EQ((80.0f + 61.5f + 150.0f) / 3.0f, m_pManager->GetAverageGlobalSatisfaction());
    EXPECT_FLOAT_EQ(2.0f, m_pManager->GetAverageJobSatisfaction());
}

// The empty home shows the full effect of the turns: none at turn 3, half at turn 8 and all of it
// at turn 30. In the other home one of two residents is jobless, so it gets half of that each
// time.
TEST_F(CitizenStats, HomeJoblessPressureGrowsWithTheTurnsWithoutWork)
{
    sczCoCitizenHome* empty = NewHome(4, 1);
    sczCoCitizenHome* home = NewHome(4, 1);
    const std::vector<sczCoCitizen*> residents = Population(0, 2, 1);
    for (sczCoCitizen* resident : residents)
        m_pManager->SetCitizenHome(resident, home);
    const struct
    {
        u32 turn;
        f32 empty, home;
    } rows[] = {{3, 0.0f, 0.0f}, {8, 0.5f, 0.25f}, {30, 1.0f, 0.5f}};
    for (const auto& row : rows)
    {
        Timer()->SetCounters(row.turn, 4, 0);
        EXPECT_FLOAT_EQ(row.empty, m_pManager->GetHomeJoblessPressure(empty)) << row.turn;
        EXPECT_FLOAT_EQ(row.home, m_pManager->GetHomeJoblessPressure(home)) << row.turn;
    }
    // No home gives no pressure, even at turn 30 where an empty one gives 1.
    EXPECT_FLOAT_EQ(0.0f, m_pManager->GetHomeJoblessPressure(nullptr));
}

// There are four richness levels, so InfoRichness5 must not resolve. InfoRichness11 must not
// either: a lookup that took only the first digit would find level 1.
TEST_F(CitizenStats, TheManagersPropertiesResolveWithinTheRichnessCount)
{
    const struct
    {
        const char* path;
        bool resolves;
    } rows[] = {
        {"Citizen/Count", true},
        {"Citizen/TheoricTokenVirtualJobNumber", true},
        {"Citizen/Stats/ThisTurn/NbImmigrantByRichness", true},
        {"Citizen/Stats/SinceStart/ImmigrationBlockedAccumulator", true},
        {"Citizen/Params/Objectives/Environment/ScoreLayer/RiValues", true},
        {"InfoRichness4/NbHomeSlot", true},
        {"InfoRichness5/NbHomeSlot", false},
        {"InfoRichness11/NbHomeSlot", false},
    };
    for (const auto& row : rows)
    {
        mpProperty* node = m_pManager->GetProperty(row.path);
        mpBaseVariable* variable = node ? node->GetVariable(m_pManager.get()) : nullptr;
        EXPECT_EQ(row.resolves, variable != nullptr) << row.path;
    }
    // This path ends at a group, not at a value, so only the node itself is checked.
    EXPECT_NE(nullptr, m_pManager->GetProperty("Citizen/Params/Objectives"));
    m_pManager->AddImmigrantValue(2, 3);
    mpBaseVariable* variable =
        m_pManager->GetProperty("Citizen/Stats/ThisTurn/NbImmigrantByRichness")->GetVariable(m_pManager.get());
    oxString text;
    variable->ToString(text);
    // Looks for the digit alone, so the test does not depend on how a list is written as text.
    EXPECT_NE(std::string::npos, std::string(text.c_str()).find('3')) << text.c_str();
}

// The statistics chunk: version 2 written and read back byte for byte; versions 1 and 0
// read what they hold, the tables they lack keep their reset state.
TEST_F(CitizenStats, TheStatisticsChunkMatchesItsGoldenFiles)
{
    sczMigrationStats stats;
    stats.Reset(4);
    // The values differ from table to table, so two tables written in the wrong order change the
    // bytes.
    for (u32 t = 0; t < sczMigrationStats::E_TABLE_COUNT; ++t)
        *stats.GetTable(t) = {t + 1, 10 * t, 0, 3};
    stats.m_uFlagImmigrationBlocked = 5;
    stats.m_uImmigrationBlockedAccumulator = 6;
    auto out = NewWriter();
    ASSERT_TRUE(stats.Serialize(*out));
    const std::vector<u8> v2 = BytesOf(*out);
    tfExpectGolden(tfGoldenPath("SimCitizen", "migration_stats_v2.bin"), v2);

    // Writes the chunk as the older versions hold it: four tables of two values, and from version
    // 1 on a counted run of bytes after them.
    const auto older = [](u16 version) {
        auto writer = NewWriter();
        {
            cbSerializeTag tag(*writer, version);
            for (u32 t = 0; t < 4; ++t)
            {
                // A table is its count followed by its values, so these three words are the count
                // 2 and two numbers.
                u32 words[] = {2, 7 + t, 8};
                writer->Serialize(words, 4, 3);
            }
            if (version >= 1)
            {
                u32 bytes = 3;
                u8 unused[] = {1, 2, 3};
                writer->SerializeU32(bytes);
                writer->Serialize(unused, 1, 3);
            }
        }
        // The inner block has ended the tag by now, so the bytes are taken after its destructor
        // has run.
        return BytesOf(*writer);
    };
    tfExpectGolden(tfGoldenPath("SimCitizen", "migration_stats_v1.bin"), older(1));
    tfExpectGolden(tfGoldenPath("SimCitizen", "migration_stats_v0.bin"), older(0));
    const struct
    {
        const char* file;
    } rows[] = {{"migration_stats_v2.bin"}, {"migration_stats_v1.bin"}, {"migration_stats_v0.bin"}};
    for (const auto& row : rows)
    {
        std::vector<u8> bytes;
        ASSERT_TRUE(tfReadGolden(tfGoldenPath("SimCitizen", row.file), bytes)) << row.file;
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        sczMigrationStats read;
        read.Reset(4);
        // Versions 0 and 1 hold no accumulator, so this 9 must survive reading them; version 2
        // must replace it with 6.
        read.m_uImmigrationBlockedAccumulator = 9;
        ASSERT_TRUE(read.Serialize(*in)) << row.file;
        // The reader must end exactly at the end of the data, which for version 1 means that the
        // three extra bytes are passed over too.
        EXPECT_EQ(in->GetSize(), in->Tell()) << row.file;
        if (bytes == v2)
        {
            EXPECT_TRUE(read == stats);
            continue;
        }
        // The tables found in the file take its size, two values, although the reset gave them
        // four.
        for (u32 t = 0; t < 4; ++t)
            EXPECT_EQ(std::vector<u32>({7 + t, 8}), Plain(*read.GetTable(t))) << row.file << " " << t;
        for (u32 t = 4; t < sczMigrationStats::E_TABLE_COUNT; ++t)
            EXPECT_EQ(std::vector<u32>(4, 0u), Plain(*read.GetTable(t))) << row.file << " " << t;
        EXPECT_EQ(9u, read.m_uImmigrationBlockedAccumulator) << row.file;
    }
    // A count beyond the chunk's bytes fails before any table grows.
    std::vector<u8> damaged = v2;
    // Counts back from the end over 8 bytes, the four 4-byte values of the last table and the
    // count itself, 28 bytes in all. Four bytes of 0xFF make that count 4294967295.
    for (size_t k = 0; k < 4; ++k)
        damaged[damaged.size() - 8 - 4 * 4 - 4 + k] = 0xFF; // the last table's count
    auto in = ReaderOf(damaged.data(), (u32)damaged.size());
    sczMigrationStats read;
    m_pLog->Clear();
    EXPECT_FALSE(read.Serialize(*in));
    // The failure is reported once, not once for each table.
    EXPECT_EQ(1u, m_pLog->CountFrom(oxLogType_ERROR, "SIMCITIZEN"));
}
