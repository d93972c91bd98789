/*
 * Fills history records for resources, money, citizens and tourists from plain figures passed in
 * by the caller. The functions share no state, and each writes straight into the record it is
 * given. Some overwrite only part of that record, so what a reused record held before can remain.
 * For the whole-city citizen record, scHistoFillSatisfaction without allSeven leaves out three
 * values that scHistoAverageCitizens computes.
 */
#include "scHistoFigures.h"

#include "oxFixedString.h"
#include "scCityInfo.h"
#include "scHistoCitizen.h"
#include "scHistoRecords.h"
#include "scHistoTourist.h"
#include "sczSatisfactionSummary.h"
#include "srsResourceType.h"

namespace
{
// The parameter is 64-bit and signed so that a difference can go below zero before the test; 30 -
// 50 gives -20 and so 0, not a huge unsigned number.
u32 PositivePart(s64 value) { return value > 0 ? (u32)value : 0u; }
} // namespace

void scHistoFillResource(scHistoResourceData& line, const srsResourceType& type)
{
    const srsResourceTypeState& s = type.GetState();
    line.ResourceName = type.GetName();
    line.QtyProduced = (u32)s.m_iCityProductionCurrent;
    line.QtyUsed = (u32)s.m_iCityConsumptionCurrent;
    line.UnitaryPrice = (f64)s.m_fCityPrice;
    // The state's four counters: import cost, export income, import base, export base.
    line.TotalImportationCost = (f64)s.m_aiStepCounters[0];
    line.TotalExportationIncomes = (f64)s.m_aiStepCounters[1];
    line.MinPricePerUnit = (f64)type.GetProto().m_fMarketMinPrice;
    line.MaxPricePerUnit = (f64)type.GetProto().m_fMarketMaxPrice;
    line.QtyImported = (u32)s.m_iCityImport;
    line.QtyExported = (u32)s.m_iCityExport;
    // Widening the first operand makes the whole subtraction 64-bit. With demand 120, production
    // 90 and consumption 80, the unsatisfied demand is 30 and the overproduction 10, so both can
    // be above zero at once.
    line.UnsatisfiedDemand = PositivePart((s64)s.m_iCityConsumptionTotalDemand - s.m_iCityProductionCurrent);
    line.Overproduction = PositivePart((s64)s.m_iCityProductionCurrent - s.m_iCityConsumptionCurrent);
    line.QtyImportContract = PositivePart((s64)s.m_iCityImport - s.m_aiStepCounters[2]);
    line.QtyExportContract = PositivePart((s64)s.m_iCityExport - s.m_aiStepCounters[3]);
    line.NbStepsSinceStateChanged = s.m_uNbStepsSinceStateChanged;
    line.HealthState = (u32)s.m_eHealthState;
}

void scHistoFillMoney(scHistoMoney& m, const scHistoMoneySource& source)
{
    m.Cash = source.Money;
    m.CashFlow = source.CashFlow;
    m.AvgCashFlowThisTurn = source.AvgCashFlowThisTurn;
    // Uses the two fields set just above, so they must be assigned first: cash 1000 with a flow of
    // -250 forecasts 750.
    m.NextTurnForecastBalance = m.Cash + m.CashFlow;
    m.NextTurnForecastIncomes = m.CityIncome = source.Income;
    m.NextTurnForecastExpenses = m.CityExpense = source.Expense;
    m.DebtRepayment = source.Debt;
    m.DebtCount = m.DebtRepayment;
    m.PublicServicesExpense = source.Upkeep;
    m.TotalCitizenIncomeTax = source.CitizenTax;
    m.TotalFirmTaxOnBenefit = source.FirmTax;
    // The source carries no trade amounts, so both are zeroed, which also clears the values of a
    // reused record.
    m.ImportExpense = 0.0;
    m.ExportIncome = 0.0;
    m.ResourceTotalQtyDemand = source.Demand;
    m.ResourceTotalQtyOffer = source.Offer;
}

void scHistoFillSatisfaction(scHistoCitizen& record, const sczSatisfactionSummary* summary,
                             const oxVector<oxFixedString>& layers, bool allSeven)
{
    scHistoCitizenSatisfaction& s = record.Satisfaction;
    // Without a summary the named values keep what the record held, while the layers below are
    // still rebuilt, all with 0.
    if (summary)
    {
        s.Global = summary->Global;
        s.Job = summary->Job;
        s.Environment = summary->Environment;
        s.Services = summary->Services;
        if (allSeven)
        {
            s.Prices = summary->Prices;
            s.LifeCost = summary->LifeCost;
            s.Taxes = summary->Taxes;
        }
    }
    // Emptied first so that a layer no longer in the list does not survive from an earlier fill.
    s.LayerSat.clear();
    for (u32 k = 0; k < (u32)layers.size(); ++k)
    {
        // The index is tested before Categories is read, since the name list may be longer than
        // the array.
        const f32 value =
            (summary && k < (u32)sczSatisfactionSummary::E_CATEGORY_COUNT) ? summary->Categories[k] : 0.0f;
        s.SetLayer(layers[k].c_str(), value);
    }
}

void scHistoAverageCitizens(scHistoCitizen& all, const oxVector<scHistoCitizen>& richness, u32 n,
                            const oxVector<const scCityInfo*>& infos, u32 totalCitizens)
{
    u32 available = 0;
    u32 total = 0;
    f64 tax = 0.0;
    f32 prices = 0.0f;
    f32 lifeCost = 0.0f;
    f32 taxes = 0.0f;
    f32 rate = 0.0f;
    f32 reputation = 0.0f;
    // Bounded by both n and the vector, so an n larger than the list is harmless.
    for (u32 i = 0; i < n && i < (u32)richness.size(); ++i)
    {
        const scHistoCitizen& r = richness[i];
        available += r.NbAvailableHomeSlot;
        total += r.NbTotalHomeSlot;
        tax += r.TotalIncomeTax;
        const f32 citizens = (f32)r.NbCitizen;
        reputation += citizens * r.PercentReputation;
        // Missing city information adds nothing to these four sums, but its citizens still weigh
        // in the divisor and pull the averages down. Reputation comes from the record itself and
        // is unaffected.
        if (const scCityInfo* info = i < (u32)infos.size() ? infos[i] : nullptr)
        {
            prices += citizens * info->m_fPricesSat;
            lifeCost += citizens * info->m_fLifeCostSat;
            taxes += citizens * info->m_fTaxesSat;
            rate += citizens * info->m_fImmigrationRate;
        }
    }
    all.NbAvailableHomeSlot = available;
    all.NbTotalHomeSlot = total;
    all.TotalIncomeTax = tax;
    // Must come before the divisions; the slot and tax sums are already stored and hold in this
    // case too.
    if (totalCitizens == 0)
    {
        all.PercentReputation = all.Satisfaction.Prices = all.Satisfaction.LifeCost = all.Satisfaction.Taxes = 100.0f;
        all.ImmigrationRate = 0.0f;
        return;
    }
    // 100 citizens at 50 and 300 at 90 give 32000 / 400 = 80. The divisor is the caller's total,
    // not a sum taken here, so it has to match the NbCitizen values of the records.
    const f32 count = (f32)totalCitizens;
    all.Satisfaction.Prices = prices / count;
    all.Satisfaction.LifeCost = lifeCost / count;
    all.Satisfaction.Taxes = taxes / count;
    all.ImmigrationRate = rate / count;
    all.PercentReputation = reputation / count;
}

void scHistoFillRichnessTourist(scHistoTourist& record, u32 tourists, u32 hotelSlots)
{
    // The whole record is replaced, so fields not set below return to their defaults;
    // scHistoFillCityTourist instead keeps the fields it does not set.
    record = scHistoTourist();
    record.NbTourist = tourists;
    record.HotelSlotCount = hotelSlots;
    record.Satisfaction.Park = 100.0f;
    record.Satisfaction.Stay = 0.0f;
}

void scHistoFillCityTourist(scHistoTourist& record, u32 tourists, u32 hotelSlots, f32 stay)
{
    record.NbTourist = tourists;
    record.HotelSlotCount = hotelSlots;
    record.Satisfaction.Park = 100.0f;
    record.Satisfaction.Stay = stay;
    record.Satisfaction.Hotel = 100.0f;
    record.Satisfaction.Activities = 100.0f;
}
