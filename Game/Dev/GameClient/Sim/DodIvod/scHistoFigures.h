#pragma once
// The rules that turn the managers' figures into history records, apart from the
// managers themselves so that each rule reads plain values.
#include "oxTypes.h"
#include "oxVector.h"

class scCityInfo;
class scHistoCitizen;
class scHistoMoney;
class scHistoResourceData;
class scHistoTourist;
class srsResourceType;
struct sczSatisfactionSummary;
class oxFixedString;

// A resource line from its type: counters, prices, and the four differences
// (demand less production, production less use, import and export less their
// bases), each 0 when not positive.
void scHistoFillResource(scHistoResourceData& line, const srsResourceType& type);

// The money figures of the city account and the budget categories.
struct scHistoMoneySource
{
    f64 Money = 0.0;
    f64 CashFlow = 0.0;
    f64 AvgCashFlowThisTurn = 0.0;
    f64 Income = 0.0;
    f64 Expense = 0.0;
    f64 Debt = 0.0;
    f64 Upkeep = 0.0;
    f64 CitizenTax = 0.0;
    f64 FirmTax = 0.0;
    u32 Demand = 0;
    u32 Offer = 0;
};
void scHistoFillMoney(scHistoMoney& money, const scHistoMoneySource& source);

// The satisfaction values of a summary (null: none) and its layer values by the
// layer names: values past the summary's six layers are 0.
void scHistoFillSatisfaction(scHistoCitizen& record, const sczSatisfactionSummary* summary,
                             const oxVector<oxFixedString>& layers, bool allSeven);

// The whole city's sums and citizen-weighted averages over the first n richness
// records; infos[i] is the city information of richness id i+1 (null counts as
// zero values). No citizens: reputation, prices, cost of living and taxes 100, rate 0.
void scHistoAverageCitizens(scHistoCitizen& all, const oxVector<scHistoCitizen>& richness, u32 n,
                            const oxVector<const scCityInfo*>& infos, u32 totalCitizens);

// A tourist record of one richness level (park 100, stay 0) or of the whole city
// (park, hotel and activities 100, stay as given).
void scHistoFillRichnessTourist(scHistoTourist& record, u32 tourists, u32 hotelSlots);
void scHistoFillCityTourist(scHistoTourist& record, u32 tourists, u32 hotelSlots, f32 stay);
