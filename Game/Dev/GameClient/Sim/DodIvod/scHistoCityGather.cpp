// The city history's gathering: each history step's figures from the managers.
#include "scBudgetAccount.h"
#include "scBudgetManager.h"
#include "scCityManager.h"
#include "scFirmsStats.h"
#include "scHistoCity.h"
#include "scHistoFigures.h"
#include "scnConstructionManager.h"
#include "sczCitizenManager.h"
#include "scuCultureManager.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"
#include "stoTouristManager.h"

namespace
{
// The entry of a per-richness table, 0 past its end.
u32 TableEntry(const oxVector<u32>& table, u32 index) { return index < (u32)table.size() ? table[index] : 0u; }

// Refusing 0 matters as much as the upper bound, since id - 1 would wrap round to 4294967295 as an
// index.
bool ValidRichness(u32 id, u32 count) { return id >= 1 && id <= count; }
} // namespace

// Line i belongs to resource type i. Without a resource manager the lines of the last step remain.
void scHistoCity::GatherResources()
{
    if (!m_pResourceManager)
        return;
    const oxVector<srsResourceType*>& types = m_pResourceManager->GetResourceTypes();
    oxVector<scHistoResourceData>& lines = m_pCurrentStep->Resource;
    if (lines.size() != types.size())
        lines.resize(types.size());
    for (u32 i = 0; i < (u32)types.size(); ++i)
        if (types[i])
            scHistoFillResource(lines[i], *types[i]);
        else
            lines[i] = scHistoResourceData();
}

void scHistoCity::GatherCitizenRichness()
{
    if (!m_pCultureManager)
        return;
    const oxVector<u32>& ids = m_pCultureManager->GetRichnessList();
    const u32 n = (u32)ids.size();
    oxVector<scHistoCitizen>& records = m_pCurrentStep->CitizenRichness;
    // When the number of levels changes, the records are emptied first so that none carries
    // figures over from the former layout. At the same size they are kept and reset one by one
    // below.
    if (records.size() != n)
    {
        records.clear();
        records.resize(n);
    }
    // Comes before the citizen manager check, so the city infos are fitted even when no citizen
    // figures can be gathered, and before GetCityInfo is read in the loop.
    if (m_pCityManager)
        m_pCityManager->GetCityInfos().FitToCultures();
    if (!m_pCitizenManager)
        return;
    const sczCitizenManager& citizens = *m_pCitizenManager;
    const oxVector<sczSatisfactionSummary>& summaries = citizens.GetSatisfactionSummaries();
    for (u32 id : ids)
    {
        // An id outside 1..n was reported when the links were fetched.
        if (!ValidRichness(id, n))
            continue;
        scHistoCitizen& r = records[id - 1];
        // Clears what may not be written below, such as the job slots without a job record or the
        // immigration rate without a city info. It also clears the empty plot count, which
        // GatherCitizenAll fills in afterwards.
        r.Reset();
        r.NbCitizen = citizens.GetNbCitizenOfRichness(id);
        citizens.GetHomeSlots(id, r.NbAvailableHomeSlot, r.NbTotalHomeSlot);
        if (const scRichnessJobStats* jobs = m_oJobStats.GetRecord(id - 1))
        {
            r.NbTotalJobSlot = jobs->OfferedJobs;
            r.NbAvailableJobs = jobs->FreeJobs;
        }
        r.NbJobless = citizens.GetNbJoblessOfRichness(id);
        r.NbHomeless = citizens.GetNbHomelessOfRichness(id);
        const sczMigrationStats& since = citizens.GetMigrationStatsSinceStart();
        const sczMigrationStats& now = citizens.GetMigrationStatsThisTurn();
        const sczMigrationStats& last = citizens.GetMigrationStatsLastTurn();
        // The migration tables are indexed from 0, hence id - 1, while the manager's own getters
        // take the id itself. A table shorter than the richness list gives 0.
        r.NbImmigrantSinceStart = TableEntry(since.m_vNbImmigrantByRichnessIndex, id - 1);
        r.NbImmigrantThisTurn = TableEntry(now.m_vNbImmigrantByRichnessIndex, id - 1);
        r.NbImmigrantLastTurn = TableEntry(last.m_vNbImmigrantByRichnessIndex, id - 1);
        r.NbImmigrantTentativesLastTurn = TableEntry(last.m_vNbImmigrantTentativesByRichness, id - 1);
        r.NbImmigrantTentativesFailedLastTurn = citizens.GetNbImmigrantTentativesFailedLastTurn(id);
        r.NbEmigrantSinceStart = TableEntry(since.m_vNbEmigrantByRichnessIndex, id - 1);
        r.NbEmigrantThisTurn = TableEntry(now.m_vNbEmigrantByRichnessIndex, id - 1);
        r.NbEmigrantLastTurn = TableEntry(last.m_vNbEmigrantByRichnessIndex, id - 1);
        r.PercentCriticalJobless = citizens.GetCriticalJoblessPercentOfRichness(id);
        r.PercentJobless = citizens.GetJoblessPercentOfRichness(id);
        r.PercentReputation = citizens.GetReputationPercentOfRichness(id);
        if (const scCityInfo* info = m_pCityManager ? m_pCityManager->GetCityInfo(id) : nullptr)
            r.ImmigrationRate = info->m_fImmigrationRate;
        r.TotalIncomeTax = RichnessTaxLine(id - 1);
        // Summary 0 is the whole city's, so the levels start at 1 and the id is used unshifted: id
        // 2 fills records[1] from summaries[2]. Three levels therefore need four summaries; a
        // missing one is passed as null.
        scHistoFillSatisfaction(r, id < (u32)summaries.size() ? &summaries[id] : nullptr,
                                citizens.GetSatisfactionLayerNames(), true);
    }
}

// Counts come straight from the managers; scHistoAverageCitizens then works from the richness
// records, so those must already be gathered. CitizenAll is not reset first: a figure that neither
// this method nor that helper writes keeps its last value.
void scHistoCity::GatherCitizenAll()
{
    scHistoCitizen& all = m_pCurrentStep->CitizenAll;
    const oxVector<scHistoCitizen>& richness = m_pCurrentStep->CitizenRichness;
    const u32 n = (u32)richness.size();
    // Stands in when there is no citizen manager: the total of the last step is then passed on to
    // the averaging.
    u32 totalCitizens = all.NbCitizen;
    if (m_pCitizenManager)
    {
        const sczCitizenManager& citizens = *m_pCitizenManager;
        totalCitizens = all.NbCitizen = (u32)citizens.GetCitizens().size();
        // The city's job totals are those SumRecords made earlier in the same Update.
        all.NbTotalJobSlot = m_oJobStats.OfferedJobs;
        all.NbAvailableJobs = m_oJobStats.FreeJobs;
        all.NbJobless = (u32)citizens.GetJoblessCitizens().size();
        all.NbHomeless = (u32)citizens.GetHomelessCitizens().size();
        all.NbImmigrantSinceStart = citizens.GetNbImmigrantSinceStart();
        all.NbImmigrantThisTurn = citizens.GetNbImmigrantThisTurn();
        all.NbImmigrantLastTurn = citizens.GetNbImmigrantLastTurn();
        all.NbImmigrantTentativesLastTurn = citizens.GetNbImmigrantTentativesLastTurn();
        all.NbImmigrantTentativesFailedLastTurn = citizens.GetNbImmigrantTentativesFailedLastTurn();
        all.NbEmigrantSinceStart = citizens.GetNbEmigrantSinceStart();
        all.NbEmigrantThisTurn = citizens.GetNbEmigrantThisTurn();
        all.NbEmigrantLastTurn = citizens.GetNbEmigrantLastTurn();
        all.PercentCriticalJobless = 0.0f;
        all.PercentJobless = citizens.GetJoblessPercent();
        const oxVector<sczSatisfactionSummary>& summaries = citizens.GetSatisfactionSummaries();
        scHistoFillSatisfaction(all, summaries.empty() ? nullptr : &summaries[0], citizens.GetSatisfactionLayerNames(),
                                false);
    }
    if (m_pConstructionManager)
    {
        // One call gives both results: the returned total for the city and, in m_vZoneCounts, the
        // count of each level.
        all.NbAvailableZACCompatibleWithRichness =
            m_pConstructionManager->CountEmptyResidencePlotsByRichness(m_vZoneCounts);
        // Has to follow GatherCitizenRichness, whose reset would set these counts back to 0. With
        // counts 4, 1 and three levels, the records get 4, 1 and 0.
        for (u32 i = 0; i < n; ++i)
            m_pCurrentStep->CitizenRichness[i].NbAvailableZACCompatibleWithRichness = TableEntry(m_vZoneCounts, i);
    }
    oxVector<const scCityInfo*> infos;
    infos.reserve(n);
    // Entry i is the info of richness id i + 1. A missing info is pushed as null, so the list
    // stays in step with the richness records.
    for (u32 i = 0; i < n; ++i)
        infos.push_back(m_pCityManager ? m_pCityManager->GetCityInfo(i + 1) : nullptr);
    scHistoAverageCitizens(all, richness, n, infos, totalCitizens);
}

void scHistoCity::GatherTourists()
{
    const u32 n = m_pCultureManager ? m_pCultureManager->GetNbRichness() : 0u;
    oxVector<scHistoTourist>& records = m_pCurrentStep->TouristRichness;
    // Emptied on every step, so each record starts from its defaults. Without a culture manager n
    // is 0 and the list stays empty.
    records.clear();
    records.resize(n);
    const stoTouristManager* tourists = m_pTouristManager;
    for (u32 j = 0; j < n; ++j)
    {
        const u32 id = m_pCultureManager->GetRichnessList()[j];
        scHistoFillRichnessTourist(records[j], tourists ? tourists->GetNbTouristsOfRichness(id) : 0u,
                                   tourists ? tourists->GetHotelSlotCountOfRichness(id) : 0u);
    }
    // The city line uses the manager's own totals, not a sum of the richness records, so it is
    // filled even when there are none.
    scHistoFillCityTourist(m_pCurrentStep->TouristAll, tourists ? tourists->GetNbTourists() : 0u,
                           tourists ? tourists->GetTotalHotelSlotCount() : 0u,
                           tourists ? tourists->GetAverageStaySatisfaction() : 0.0f);
}

// Collects the inputs first and derives the record in one go. With no account the source keeps its
// initial values for the account's figures and the four category totals are 0; the money record is
// still rewritten.
void scHistoCity::GatherMoney()
{
    scHistoMoneySource source;
    if (const scBudgetAccount* account = CityAccount())
    {
        source.Money = account->GetMoney();
        source.CashFlow = account->GetCashFlow();
        source.AvgCashFlowThisTurn = account->GetAvgCashFlowThisTurn();
        source.Income = account->GetIncome();
        source.Expense = account->GetExpense();
    }
    source.Debt = CategoryTotal(E_CATEGORY_DEBT);
    source.Upkeep = CategoryTotal(E_CATEGORY_UPKEEP);
    source.CitizenTax = CategoryTotal(E_CATEGORY_CITIZENTAX);
    source.FirmTax = CategoryTotal(E_CATEGORY_FIRMTAX);
    if (m_pResourceManager)
    {
        source.Demand = m_pResourceManager->GetInCityMarketConsumption();
        source.Offer = m_pResourceManager->GetInCityMarketProduction();
    }
    scHistoFillMoney(m_pCurrentStep->Money, source);
}

void scHistoCity::GatherFirms()
{
    // Without a budget manager the firm figures of the last step stay as they are.
    if (!m_pBudgetManager)
        return;
    scFirmsStats& firms = m_pBudgetManager->GetFirmsStats();
    m_pCurrentStep->FirmsAll.Copy(firms.GetAllFirms());
    const oxVector<scFirmTypeStats>& types = firms.GetFirmTypes();
    oxVector<scHistoFirm>& records = m_pCurrentStep->FirmsType;
    // Resized only when the number of firm types changes; the loop overwrites each record, so
    // record i follows type i.
    if (records.size() != types.size())
        records.resize(types.size());
    for (u32 i = 0; i < (u32)types.size(); ++i)
        records[i].Copy(types[i]);
}
