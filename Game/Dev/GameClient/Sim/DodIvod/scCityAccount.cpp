/*
 * Keeps the money of the city: reads the design file's tax rates, loan offers and immigration
 * curve, books each turn's taxes, upkeep and subsidies, and saves the result. During a turn
 * BookBudgetAgent settles single firms and UpdateDebtLine books the repayments, then UpdateLines
 * adds the remaining lines and hands the totals to AddTurnTotals, which records one sample.
 * ApplyTurnCashFlow later turns the collected samples into one movement of money. The income and
 * expense samples run parallel to the base account's cash-flow samples, and AlignTurnSamples
 * restores that match wherever it may be lost. Richness ids and loan indices start at 1, while the
 * vectors behind them start at 0.
 */
#include "scCityAccount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "sbSimLinks.h"
#include "cbSave.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbPropertyXML.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scHistoryManager.h"
#include "scnConstructionManager.h"
#include "scuCultureManager.h"
#include "srsImportExportManager.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(scCityAccount, scBudgetAccount)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scCityAccount, GetProperties)

template <u32... Ids>
void scCityAccount::s_AddRentProperties(mpPropertySet<scCityAccount>& set)
{
    // The comma fold runs left to right, so one buffer serves all ids: each path is written and
    // registered before the next overwrites it. Ids 1 to 4 give ResidenceRent/R1 to
    // ResidenceRent/R4.
    char path[32];
    ((std::snprintf(path, sizeof(path), "ResidenceRent/R%u", Ids),
      set.AddVariable(path, &scCityAccount::GetRentProperty<Ids>, &scCityAccount::SetRentProperty<Ids>, 0)),
     ...);
}

// The loan properties are skipped as a group when scAllowedLoanProto has no property set; the
// others are registered either way.
void scCityAccount::s_FillPropertySet(mpPropertySet<scCityAccount>& set)
{
    if (mpPropertySet<scAllowedLoanProto>* offers = sbGetClassPropertySet<scAllowedLoanProto>())
        for (u32 i = 0; i < E_PROPERTY_LOANS; ++i)
        {
            char path[32];
            // The index is 0-based and the path 1-based, so i = 0 becomes Credit/AllowedLoan1, the
            // same numbering LoadProto reads from the design file.
            std::snprintf(path, sizeof(path), "Credit/AllowedLoan%u", i + 1);
            // The access goes through the vector member and an index, not the address of an offer,
            // because LoadProto swaps the whole vector.
            set.Aggregate(offers,
                          mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<scCityAccount, scAllowedLoanProto>>(
                              &scCityAccount::m_vAllowedLoans, i),
                          path);
        }
    set.AddVariable("FirmBankrupt/ProfitabilityPercent", &scCityAccount::m_fFirmBankruptProfitabilityPercent, 0);
    set.AddVariable("FirmBankrupt/NbTurn", &scCityAccount::m_uFirmBankruptNbTurn, 0);
    set.AddVariable("FirmBankrupt/NbTurnRestore", &scCityAccount::m_uFirmBankruptNbTurnRestore, 0);
    set.AddVariable("FirmImmigration/NbByTurn", &scCityAccount::m_uFirmImmigrationNbByTurn, 0);
    s_AddRentProperties<1, 2, 3, 4>(set);
    // Read-only here: the value enters the cash flow in AddTurnTotals and is saved, but cannot be
    // set through the property set.
    set.AddVariable("TokenBonusMalusCashFlow", &scCityAccount::m_dTokenBonusMalusCashFlow, mpEFlag_READONLY);
}

namespace
{
constexpr const char* kCityModule = "SIM";

// Percent within [0, 100]; a NaN would pass a clamp and stands for no rate.
f32 ClampTaxRate(f32 percent) { return std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f); }
} // namespace

scCityAccount::scCityAccount()
    : scBudgetAccount(oxFixedString("City"))
    , m_CitizenTaxLine("CITIZENTAX")
    , m_RoadUpkeepLine("TRANSPORT_ROAD")
    , m_BusUpkeepLine("TRANSPORT_BUS")
    , m_ZoneUpkeepLine("CITY_ZONE")
    , m_FirmTaxLine("FIRMTAX")
    , m_UpkeepLine("UPKEEP")
    , m_DebtLine("DEBT")
    , m_EmptyLine("")
{
    // The optional hook runs in the constructor body, when the base and all members, line names
    // included, are already built.
    if (sbSimLinks::CityAccountBuiltFn built = sbSimLinks::s_Get().m_pfnCityAccountBuilt)
        built(*this);
}

scCityAccount::~scCityAccount() = default;

// Requirement points and offers are parsed into locals and swapped in only after both were read,
// so a bad number there returns false with the old ones still in place. The rents are cleared
// first, whatever the outcome. Without a design document there is nothing to read and the load
// counts as good.
bool scCityAccount::LoadProto()
{
    m_vResidenceRents.clear();
    if (!scBudgetAccount::LoadProto())
        return false;
    const oxXML* proto = GetProto();
    if (!proto)
        return true;
    const oxString path = GetDesignPath();
    const char* file = path.c_str();

    // A missing node is asserted but does not stop the load: the offers and taxes are still read,
    // and the immigration curve stays as it was.
    const oxXMLElement* cityNode = proto->FindPath("Budget/City");
    OX_ASSERT_TEXT(cityNode, kCityModule, "pCityNode",
                   "scCityAccount::LoadProto: invalid Account proto : Budget/City node is missing");
    // Tells an absent list from an empty one. An absent list keeps the present curve; an empty one
    // replaces it with no points, for which GetFirmImmigrationRequirement answers 100.
    bool haveRequirement = false;
    oxVector<Point> requirement;
    if (const oxXMLElement* list = cityNode ? cityNode->FindPath("FirmImmigration/Requirement") : nullptr)
    {
        haveRequirement = true;
        for (const oxXMLElement* child = list->GetFirstChild(); child; child = child->GetNextSibling())
        {
            if (std::strcmp(child->GetName(), "CityFirmSatisfaction") != 0)
                continue;
            Point point;
            const char* names[2] = {"CitizenMax", "Val"};
            f32* targets[2] = {&point.m_fX, &point.m_fY};
            for (u32 a = 0; a < 2; ++a)
            {
                // A missing attribute leaves the point's default coordinate; one that is present
                // but no number fails the whole load.
                const oxXMLAttribute* attribute = child->FindAttribute(names[a]);
                if (attribute && !scParseBudgetNumber(attribute->GetValue(), *targets[a]))
                {
                    OX_ERROR(kCityModule, "Budget file <%s>: a CityFirmSatisfaction has %s <%s>, which is no number",
                             file, names[a], attribute->GetValue());
                    return false;
                }
            }
            requirement.push_back(point);
        }
    }

    // Starts empty and is swapped in even when the file has no Budget/Credit node, so a reload
    // without offers removes the earlier ones.
    oxVector<scAllowedLoanProto> offers;
    bool negativeWaitReported = false;
    if (const oxXMLElement* credit = proto->FindPath("Budget/Credit"))
        for (u32 i = 1; i <= E_MAX_LOAN_OFFERS; ++i)
        {
            char name[32];
            std::snprintf(name, sizeof(name), "AllowedLoan%u", i);
            const oxXMLElement* element = credit->FindPath(name);
            // The first gap ends the list: with AllowedLoan1, AllowedLoan2 and AllowedLoan4 in the
            // file, two offers are read. An offer's place in the vector therefore always matches
            // its number less one.
            if (!element)
                break;
            scAllowedLoanProto offer;
            // Only a negative result is a failure.
            if (scReadBudgetValue(element, "DirectMoneyForPlayer", offer.m_dDirectMoneyForPlayer, file) < 0 ||
                scReadBudgetValue(element, "RepaymentByTurn", offer.m_dRepaymentByTurn, file) < 0 ||
                scReadBudgetValue(element, "RepaymentNbTurn", offer.m_uRepaymentNbTurn, file) < 0 ||
                scReadBudgetValue(element, "ReactiveLoanNbTurnAfterRepayed", offer.m_iReactiveLoanNbTurnAfterRepayed,
                                  file) < 0)
                return false;
            if (offer.m_iReactiveLoanNbTurnAfterRepayed < 0)
            {
                // A negative wait would free the offer before its last repayment.
                if (!negativeWaitReported)
                    OX_WARNING(kCityModule,
                               "Budget file <%s>: AllowedLoan%u waits %d turns after its repayments; read as 0", file,
                               i, offer.m_iReactiveLoanNbTurnAfterRepayed);
                // Every negative wait is set to 0, but only the first one in the file is reported.
                negativeWaitReported = true;
                offer.m_iReactiveLoanNbTurnAfterRepayed = 0;
            }
            offers.push_back(offer);
        }

    if (haveRequirement)
        m_vFirmImmigrationRequirement.swap(requirement);
    m_vAllowedLoans.swap(offers);
    // The taxes come last and decide the result: if they fail, the offers and the curve are
    // already the new ones while the old rates stay.
    return ReloadInitialTaxes();
}

// Also called by the budget manager's ResetSimulation, to put the design rates back over those set
// during play. All values are read before the first member changes, so a failed read leaves the
// rates alone.
bool scCityAccount::ReloadInitialTaxes()
{
    const oxXML* proto = GetProto();
    if (!proto)
        return true;
    const oxString path = GetDesignPath();
    const char* file = path.c_str();
    // Preset with the current default, which stays when the file gives none.
    f32 defaultRate = m_fDefaultTaxOnSalaryPercent;
    if (scReadBudgetValue(proto, "Budget/City/InitTaxPercent/OnCitizenSalary", defaultRate, file) < 0)
        return false;
    oxVector<f32> rates;
    // Reads R1, R2 and so on until a key is absent, with no upper limit: rates past the city's
    // level count are kept.
    for (u32 id = 1;; ++id)
    {
        char key[64];
        std::snprintf(key, sizeof(key), "Budget/City/InitTaxPercent/OnCitizenSalaryR%u", id);
        f32 rate = 0.0f;
        const s32 read = scReadBudgetValue(proto, key, rate, file);
        if (read < 0)
            return false;
        if (read == 0)
            break;
        rates.push_back(rate);
    }
    const u32 levels = s_GetRichnessLevelCount();
    // With a default of 8, four levels and only R1 = 10 and R2 = 12 in the file, the rates become
    // 10, 12, 8, 8.
    const bool padded = rates.size() < levels;
    if (padded)
    {
        // Without a rate a level would pay no tax at all: it takes the default one.
        OX_WARNING(kCityModule,
                   "Budget file <%s>: %u tax rates on salary for %u richness levels; the others take the default %g",
                   file, (u32)rates.size(), levels, (f64)defaultRate);
        rates.resize(levels, defaultRate);
    }
    // Remembered for Serialize: when a chunk without stored rates is loaded, padded rates give way
    // to the saved default, while a full set from the design file is kept.
    m_bRatesPadded = padded;
    m_fDefaultTaxOnSalaryPercent = defaultRate;
    m_vPercentTaxOnSalary.swap(rates);
    return true;
}

void scCityAccount::EnsureRichnessLineNames(u32 count)
{
    // The names depend only on the count, so the call made each turn rebuilds them just when the
    // number of levels has changed.
    if (m_vRichnessLineNames.size() == count)
        return;
    m_vRichnessLineNames.clear();
    for (u32 id = 1; id <= count; ++id)
    {
        char name[16];
        std::snprintf(name, sizeof(name), "R%u", id);
        m_vRichnessLineNames.push_back(oxFixedString(name));
    }
}

// The reference points into the account, and a name's reference holds only until
// EnsureRichnessLineNames rebuilds the list. An id out of range gives the empty line name.
const oxFixedString& scCityAccount::GetRichnessLineName(u32 richnessId) const
{
    return richnessId >= 1 && richnessId <= m_vRichnessLineNames.size() ? m_vRichnessLineNames[richnessId - 1]
                                                                        : m_EmptyLine;
}

// Each owner has its own bit, so reporting one that is absent does not silence the report for
// another. The result is false on every call, reported or not.
bool scCityAccount::HasOwner(const void* owner, u32 ownerBit, const char* what)
{
    if (owner)
        return true;
    // Once per account: a city without that owner books the line as 0 every turn.
    if ((m_uMissingOwnersReported & ownerBit) == 0)
    {
        m_uMissingOwnersReported |= ownerBit;
        OX_ERROR(kCityModule, "scCityAccount::UpdateLines: no %s; its line is 0", what);
    }
    return false;
}

// The budget manager calls this after the other accounts' lines, the bankruptcy checks and all
// debt lines. It has to stay last, because it ends by summing every line into the turn's totals.
void scCityAccount::UpdateLines()
{
    // Runs ahead of the totals, so that whatever the trade books on this account counts in the
    // same turn.
    if (srsImportExportManager* trade = srsImportExportManager::s_FindInstance())
        trade->Update();
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const u32 levels = s_GetRichnessLevelCount();
    EnsureRichnessLineNames(levels);
    // The short circuit means that without cultures the history manager is neither asked for nor
    // reported.
    if (HasOwner(cultures, E_OWNER_CULTURES, "culture manager") &&
        HasOwner(scHistoryManager::s_FindInstance(), E_OWNER_HISTORY, "history manager"))
    {
        const scHistoStep* step = scHistoryManager::s_FindInstance()->GetCityHistory().GetCurrentStep();
        // A history without a current step books no citizen tax; the null check sits in the loop
        // condition.
        for (u32 id = 1; step && id <= levels; ++id)
        {
            // The history may hold fewer richness entries than there are levels; a level without
            // an entry counts no citizens.
            const u32 citizens = id <= step->CitizenRichness.size() ? step->CitizenRichness[id - 1].NbCitizen : 0;
            if (citizens == 0)
                continue;
            const scuConfigCulture* culture = cultures->GetCultureIdFromRichness(id);
            const f64 salary = culture ? culture->m_fStandardSalary : 0.0f;
            const f64 rate = (f32)GetCitizenTaxOnSalaryPercent(id);
            // Salary times citizens times percent: a salary of 50, 200 citizens and a rate of 10
            // book 1000 on the level's line.
            AddToLine(m_CitizenTaxLine, m_vRichnessLineNames[id - 1], salary * (f64)citizens * rate / 100.0);
        }
    }
    const stTransportManager* roads = stTransportManager::s_FindInstance();
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    const scnConstructionManager* construction = scnConstructionManager::s_FindInstance();
    const f64 roadUpkeep =
        HasOwner(roads, E_OWNER_ROADS, "transport manager") ? (f64)roads->SumLineUpkeep(nullptr) : 0.0;
    const f64 busUpkeep = HasOwner(routes, E_OWNER_ROUTES, "route manager") ? (f64)routes->GetTotalUpkeepCost() : 0.0;
    const f64 zoneUpkeep = HasOwner(construction, E_OWNER_CONSTRUCTION, "construction manager")
                               ? construction->GetEmptyZacPlotsUpkeep()
                               : 0.0;
    AddToLine(m_UpkeepLine, m_RoadUpkeepLine, roadUpkeep);
    AddToLine(m_UpkeepLine, m_BusUpkeepLine, busUpkeep);
    AddToLine(m_UpkeepLine, m_ZoneUpkeepLine, zoneUpkeep);
    // The application's global expense factor is 1.0: the expense is the lines' total.
    AddTurnTotals(GetTotalIncome(), GetTotalExpense());
}

// The cash flow is more than income less expense: with 1000 income, 700 expense, a token bonus of
// 50 and a trade cash of -20 it is 330. ApplyTurnCashFlow relies on this formula to find the token
// part again.
void scCityAccount::AddTurnTotals(f64 income, f64 expense)
{
    const f64 cashFlow = income - expense + m_dTokenBonusMalusCashFlow + m_dTradeCash;
    SetTurnTotals(income, expense, cashFlow);
    // Must come before the new sample is added. Afterwards the cash flows would be one longer than
    // the other two lists, which would then be rebuilt every turn and gain one sample too many.
    AlignTurnSamples();
    AddCashFlowSample(cashFlow);
    m_vIncomeSamples.push_back(income);
    m_vExpenseSamples.push_back(expense);
    // Signalled last, so a listener finds the totals and samples of this turn already stored.
    m_CashFlowSignal(cashFlow);
}

// When the lengths differ, both lists are rebuilt from the cash flows. The expense of each sample
// is then the account's current one, and the income is solved so that the flow comes out again: a
// flow of 330 with expense 700, token 50 and trade cash -20 gives 330 - 50 + 20 + 700 = 1000.
void scCityAccount::AlignTurnSamples()
{
    const oxVector<f64>& flows = GetCashFlowSamples();
    if (m_vIncomeSamples.size() == flows.size() && m_vExpenseSamples.size() == flows.size())
        return;
    m_vIncomeSamples.clear();
    m_vExpenseSamples.clear();
    for (f64 flow : flows)
    {
        m_vExpenseSamples.push_back(GetExpense());
        m_vIncomeSamples.push_back(flow - m_dTokenBonusMalusCashFlow - m_dTradeCash + GetExpense());
    }
}

namespace
{
f64 ToTheCent(f64 amount) { return std::round(amount * 100.0) / 100.0; }
} // namespace

void scCityAccount::ApplyTurnCashFlow()
{
    // The base applies the mean of every sample but the last, which it carries over to
    // the next turn: the booked figures are the means of the same samples, in whole
    // cents, and the city's money moves by exactly their difference (with the mean
    // token bonus, in cents too), so that the cash the city shows goes from turn to
    // turn by the income minus the expense it shows.
    AlignTurnSamples();
    // After the alignment all three lists have the same length, so one index serves them all.
    const oxVector<f64>& flows = GetCashFlowSamples();
    const size_t count = m_vIncomeSamples.size();
    f64 income = 0.0, expense = 0.0, flow = 0.0;
    // Written as i + 1 < count because count - 1 would wrap for an empty list.
    for (size_t i = 0; i + 1 < count; ++i)
    {
        income += m_vIncomeSamples[i];
        expense += m_vExpenseSamples[i];
        flow += flows[i];
    }
    // The last sample is left out of the mean: incomes of 100, 200 and 300 book 150 and carry 300
    // over. With one sample or none nothing is booked, and the 1.0 only keeps the divisor from
    // being 0.
    const f64 applied = count > 1 ? (f64)(count - 1) : 1.0;
    m_dBookedIncome = count > 1 ? ToTheCent(income / applied) : 0.0;
    m_dBookedExpense = count > 1 ? ToTheCent(expense / applied) : 0.0;
    // Taking income less expense out of the flow leaves the token bonus together with the trade
    // cash, so both reach the city's money through this figure.
    const f64 token = count > 1 ? ToTheCent((flow - income + expense) / applied) : 0.0;
    const f64 lastIncome = count ? m_vIncomeSamples.back() : 0.0;
    const f64 lastExpense = count ? m_vExpenseSamples.back() : 0.0;
    // Read before the base moves the money: the sum set below starts from here and replaces the
    // base's unrounded movement. Means of 100.004 and 40.006 are booked as 100.00 and 40.01, and
    // the money moves by 59.99.
    const f64 money = GetMoney();
    scBudgetAccount::ApplyTurnCashFlow();
    if (count > 1)
        SetMoney(money + (m_dBookedIncome - m_dBookedExpense + token));
    // Only the carried sample stays, matching the one the base keeps. Empty lists become a single
    // 0 each.
    m_vIncomeSamples.assign(1, lastIncome);
    m_vExpenseSamples.assign(1, lastExpense);
}

u32 scCityAccount::s_GetRichnessLevelCount()
{
    // Before the cultures are loaded the rates take the game's four levels.
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    // A count of 0 is treated like an absent manager, so callers never get 0 levels.
    const u32 levels = cultures ? cultures->GetNbRichness() : 0;
    return levels != 0 ? levels : (u32)scuCultureManager::E_RICHNESS_COUNT;
}

// Booked before the city's UpdateLines in the same turn, so the repayments are on their line when
// the totals are summed.
void scCityAccount::UpdateDebtLine() { AddToLine(m_DebtLine, m_EmptyLine, GetCreditAccount().GetCurrentRepayments()); }

f64 scCityAccount::GetCitizenTaxOnSalaryPercent(u32 richnessId) const
{
    // For id 0 this wraps to the largest u32; the test for richnessId >= 1 rejects that case
    // before the index is used.
    const u32 uRichnessIndex = richnessId - 1;
    const bool valid = richnessId >= 1 && m_vPercentTaxOnSalary.size() > uRichnessIndex;
    OX_ASSERT_TEXT(valid, kCityModule, "m_vPercentTaxOnSalary.size() > uRichnessIndex",
                   "scCityAccount::GetCitizenTaxOnSalaryPercent: invalid richness id");
    return valid ? m_vPercentTaxOnSalary[uRichnessIndex] : 0.0;
}

// The rate is kept within 0 to 100, and a NaN becomes 0. An invalid id asserts and changes
// nothing.
void scCityAccount::SetCitizenTaxOnSalary(u32 richnessId, f32 percent)
{
    const u32 uRichnessIndex = richnessId - 1;
    const bool valid = richnessId >= 1 && m_vPercentTaxOnSalary.size() > uRichnessIndex;
    OX_ASSERT_TEXT(valid, kCityModule, "m_vPercentTaxOnSalary.size() > uRichnessIndex",
                   "scCityAccount::SetCitizenTaxOnSalary: invalid richness id");
    if (valid)
        m_vPercentTaxOnSalary[uRichnessIndex] = ClampTaxRate(percent);
}

// The default follows the new rate, so a level that first appears when a save is loaded takes it
// too. Rates beyond the current level count are dropped by the resize.
void scCityAccount::SetAllCitizenTaxOnSalary(f32 percent)
{
    const f32 rate = ClampTaxRate(percent);
    m_fDefaultTaxOnSalaryPercent = rate;
    m_bRatesPadded = false;
    m_vPercentTaxOnSalary.resize(s_GetRichnessLevelCount(), 0.0f);
    std::fill(m_vPercentTaxOnSalary.begin(), m_vPercentTaxOnSalary.end(), rate);
}

// A level whose rent was never set has a rent of 0.0, as has an invalid id.
f64 scCityAccount::GetResidenceRent(u32 richnessId) const
{
    return richnessId >= 1 && richnessId <= m_vResidenceRents.size() ? m_vResidenceRents[richnessId - 1] : 0.0;
}

void scCityAccount::SetResidenceRent(u32 richnessId, f64 rent)
{
    // Id 0 has no slot, and the subtraction below would wrap.
    if (richnessId == 0)
        return;
    // Grows on demand: setting the rent of level 3 on an empty list stores 0, 0 and the rent.
    if (m_vResidenceRents.size() < richnessId)
        m_vResidenceRents.resize(richnessId, 0.0);
    m_vResidenceRents[richnessId - 1] = rent;
}

// Interpolates linearly between the design file's points, which have to be in rising order of
// citizens. With points (100, 20) and (300, 60), 200 citizens give t = 100 / 200 and a requirement
// of 40; from 300 citizens on it stays at 60. Without points it is 100.
f32 scCityAccount::GetFirmImmigrationRequirement(u32 citizenCount) const
{
    const oxVector<Point>& points = m_vFirmImmigrationRequirement;
    if (points.empty())
        return 100.0f;
    // Truncation stays in floating point: no point's x can overflow an integer.
    const f64 count = (f64)citizenCount;
    if (count >= std::trunc((f64)points.back().m_fX))
        return points.back().m_fY;
    for (size_t b = 0; b < points.size(); ++b)
    {
        // Finds the first point at or above the count. Only this comparison truncates, so a point
        // at 100.9 already holds for 100 citizens; the interpolation uses the full value.
        if (std::trunc((f64)points[b].m_fX) < count)
            continue;
        // Below the first point the line starts from a default Point.
        const Point previous = b == 0 ? Point() : points[b - 1];
        const f32 d = points[b].m_fX - previous.m_fX;
        // Two points with the same x would divide by 0; the value halfway between them is taken.
        const f32 t = d > 0.0f ? ((f32)citizenCount - previous.m_fX) / d : 0.5f;
        return previous.m_fY + (points[b].m_fY - previous.m_fY) * t;
    }
    return points.back().m_fY;
}

// The index is 1-based. Its validity is tested first, since both the credit account's check and
// the subscript depend on it. Without a time manager the loan is dated turn 0.
bool scCityAccount::TakeLoan(u32 loanIndex)
{
    scCreditAccount& credit = GetCreditAccount();
    if (!IsValidLoanIndex(loanIndex) || !credit.CanTakeLoan(loanIndex))
        return false;
    const scAllowedLoanProto& offer = m_vAllowedLoans[loanIndex - 1];
    const scTimeManager* time = scTimeManager::s_FindInstance();
    return credit.AddNewLoan(offer.m_dDirectMoneyForPlayer, time ? time->GetActiveTurn() : 0, offer.m_dRepaymentByTurn,
                             loanIndex);
}

// Fields are stored in this order: tax rates (from version 4), token cash flow (from 3), base
// account, an unused float, the default rate, samples and booked figures (from 5), trade cash
// (from 6). A new field needs a new version and its own version test. The city's own fields are
// read into locals and taken over only at the end, so a refused chunk leaves them as they were.
bool scCityAccount::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CITY_CHUNK_VERSION);
    if (!scIsReadableChunk(tag, E_CITY_CHUNK_VERSION))
        return false;
    const u16 version = tag.GetVersion();
    const bool loading = stream.IsLoading();
    // A version 1 chunk is passed over whole and counts as loaded; the account keeps what it has.
    if (loading && version == 1)
    {
        tag.Skip();
        return true;
    }
    // On load it reports the reason and moves past the chunk, so that reading can go on behind it.
    // On a failed write it only returns false.
    auto Refuse = [&](const char* what) {
        if (loading)
        {
            OX_ERROR(kCityModule, "scCityAccount::Serialize: %s", what);
            tag.Skip();
        }
        return false;
    };
    // The reader refuses amounts that are no finite numbers (a turn's sums can overflow): such an
    // account is not written either, so that no save is made that could not be loaded.
    if (!loading)
    {
        bool finite = std::isfinite(m_dTokenBonusMalusCashFlow) && std::isfinite(m_fDefaultTaxOnSalaryPercent) &&
                      std::isfinite(m_dBookedIncome) && std::isfinite(m_dBookedExpense) && std::isfinite(m_dTradeCash);
        for (f32 rate : m_vPercentTaxOnSalary)
            finite = finite && std::isfinite(rate);
        for (const oxVector<f64>* samples : {&m_vIncomeSamples, &m_vExpenseSamples})
            for (f64 sample : *samples)
                finite = finite && std::isfinite(sample);
        if (!finite)
        {
            OX_ERROR(kCityModule,
                     "scCityAccount::Serialize: the city account holds an amount that is no finite number");
            return false;
        }
    }
    oxVector<f32> rates = m_vPercentTaxOnSalary;
    f64 token = m_dTokenBonusMalusCashFlow;
    if (version >= 4)
    {
        u32 count = (u32)rates.size();
        if (stream.SerializeU32(count) != 1)
            return Refuse("the tax rates are cut off");
        if (loading)
        {
            const u32 left = stream.GetBytesLeft();
            // Dividing the bytes left avoids the overflow that count * 4 could have: 40 bytes
            // allow at most 10 rates. The check has to precede the resize, or a damaged count
            // would reserve memory for values that are not there.
            if (left != 0xFFFFFFFFu && count > left / 4)
                return Refuse("more tax rates than bytes left");
            rates.resize(count);
        }
        for (f32& rate : rates)
            if (stream.SerializeF32(rate) != 1)
                return Refuse("the tax rates are cut off");
    }
    if (version >= 3 && stream.Serialize(&token, 8, 1) != 1)
        return Refuse("the token cash flow is cut off");
    if (version < 2)
        return true;
    // Checked before the base account is read, so bad values here are refused while the base is
    // still untouched.
    if (loading)
    {
        bool finite = std::isfinite(token);
        for (f32 rate : rates)
            finite = finite && std::isfinite(rate);
        if (!finite)
            return Refuse("a tax rate or the token cash flow is no finite number");
    }
    if (!scBudgetAccount::Serialize(stream, save))
    {
        if (loading)
            tag.Skip();
        return false;
    }
    // Holds a place in the layout: written as 0 and ignored when read. Removing it would shift
    // every field behind it.
    f32 unused = 0.0f;
    f32 defaultRate = m_fDefaultTaxOnSalaryPercent;
    if (stream.SerializeF32(unused) != 1 || stream.SerializeF32(defaultRate) != 1)
        return Refuse("the default tax rate is cut off");
    // One count is written for both lists, so they must be equally long before they are copied.
    if (!loading)
        AlignTurnSamples();
    oxVector<f64> incomes = m_vIncomeSamples;
    oxVector<f64> expenses = m_vExpenseSamples;
    f64 booked[2] = {m_dBookedIncome, m_dBookedExpense};
    if (version >= 5)
    {
        u32 count = (u32)incomes.size();
        if (stream.SerializeU32(count) != 1)
            return Refuse("the income and expense samples are cut off");
        if (loading)
        {
            const u32 left = stream.GetBytesLeft();
            // Each count stands for two 8-byte values, one income and one expense: 160 bytes allow
            // at most 10.
            if (left != 0xFFFFFFFFu && count > left / 16)
                return Refuse("more income and expense samples than bytes left");
            incomes.resize(count);
            expenses.resize(count);
        }
        // All incomes come first, then all expenses; they are not stored in pairs.
        for (oxVector<f64>* samples : {&incomes, &expenses})
            for (f64& sample : *samples)
                if (stream.Serialize(&sample, 8, 1) != 1)
                    return Refuse("the income and expense samples are cut off");
        for (f64& figure : booked)
            if (stream.Serialize(&figure, 8, 1) != 1)
                return Refuse("the booked income and expense are cut off");
    }
    else if (loading)
    {
        // Rebuilt from the cash-flow samples at their next use.
        incomes.clear();
        expenses.clear();
        booked[0] = booked[1] = 0.0;
    }
    // Older chunks knew no cash trade.
    f64 tradeCash = loading ? 0.0 : m_dTradeCash;
    if (version >= 6 && stream.Serialize(&tradeCash, 8, 1) != 1)
        return Refuse("the trade cash is cut off");
    if (!loading)
        return true;
    // These values follow the base account in the stream, so they can be checked only after it was
    // read.
    if (!std::isfinite(tradeCash))
        return Refuse("the trade cash is no finite number");
    if (!std::isfinite(defaultRate))
        return Refuse("the default tax rate is no finite number");
    bool finiteSamples = std::isfinite(booked[0]) && std::isfinite(booked[1]);
    for (const oxVector<f64>* samples : {&incomes, &expenses})
        for (f64 sample : *samples)
            finiteSamples = finiteSamples && std::isfinite(sample);
    if (!finiteSamples)
        return Refuse("an income or expense sample is no finite number");
    // Rates the file did not hold (older chunks) come from the saved default, unless
    // the design file gave one for every level; a level past the saved rates takes the
    // default too. The saved rates are kept as they were, one per level or more (a
    // design file may list more than the city has levels).
    const u32 levels = s_GetRichnessLevelCount();
    // With four levels and a saved default of 12, a version 3 chunk over padded rates gives 12,
    // 12, 12, 12; a version 4 chunk that holds 10 and 11 gives 10, 11, 12, 12.
    if (version < 4 && m_bRatesPadded)
        rates.assign(levels, defaultRate);
    else if (rates.size() < levels)
        rates.resize(levels, defaultRate);
    // The rates no longer stem from padding, so loading an older chunk later does not replace
    // them.
    m_bRatesPadded = false;
    m_vPercentTaxOnSalary.swap(rates);
    m_dTokenBonusMalusCashFlow = token;
    m_dTradeCash = tradeCash;
    m_fDefaultTaxOnSalaryPercent = defaultRate;
    m_vIncomeSamples.swap(incomes);
    m_vExpenseSamples.swap(expenses);
    m_dBookedIncome = booked[0];
    m_dBookedExpense = booked[1];
    return true;
}

// Settles a firm's turn from its gross figures. A city link pays nothing, a public building hands
// over its whole surplus, and other firms pay their type's percentage. City links and public
// buildings get their deficit back in full: a gross balance of -300 with a deficit of 300 nets 0.
// Being a city link takes precedence for the rate.
void scCityAccount::s_SettleAgentTurn(const scPsBudgetAgent* section, f32 profitTaxPercent, scBudgetAgentTurn& turn)
{
    const bool cityLink = section && section->IsCityLinkBuilding();
    const bool isPublic = section && section->m_bIsPublicBuilding;
    const f32 rate = cityLink ? 0.0f : (isPublic ? 1.0f : profitTaxPercent / 100.0f);
    f64 taxes = 0.0;
    if (turn.m_dGrossSurplus > 0.0)
    {
        // Computed in f32 and cut to whole units: a surplus of 1234.5 at 10 percent is taxed 123.
        // A product that overflows to infinity books no tax instead of an infinite one.
        const f32 product = (f32)turn.m_dGrossSurplus * rate;
        taxes = std::isfinite(product) ? std::trunc((f64)product) : 0.0;
    }
    turn.m_dTaxes = taxes;
    turn.m_dDeduction = taxes;
    turn.m_dSubsidy = ((cityLink || isPublic) && turn.m_dGrossDeficit > 0.0) ? turn.m_dGrossDeficit : 0.0;
    turn.m_dNetBalance = turn.m_dSubsidy + turn.m_dGrossBalance - turn.m_dTaxes;
}

f32 scCityAccount::s_GetProfitTaxPercent(const scBudgetManager* budget, const scCoBudgetAgent& agent)
{
    // City links and public buildings have fixed rates: their firm type is not looked up.
    const scPsBudgetAgent* section = agent.GetProto();
    // The 0 is never applied to these buildings, as s_SettleAgentTurn sets their rate itself. For
    // other firms without a budget manager it means no tax.
    if (!budget || (section && (section->IsCityLinkBuilding() || section->m_bIsPublicBuilding)))
        return 0.0f;
    return budget->GetFirmTypeProfitTaxPercent(&agent);
}

// Settles the agent's current turn in place, then books the city's side: the tax as firm tax, the
// subsidy split evenly over the section's expense categories. Without a category no subsidy line
// is booked.
void scCityAccount::BookBudgetAgent(scCoBudgetAgent& agent, const scBudgetManager* budget)
{
    scBudgetAgentTurn& turn = agent.GetCurrentTurn();
    const scPsBudgetAgent* section = agent.GetProto();
    s_SettleAgentTurn(section, s_GetProfitTaxPercent(budget, agent), turn);
    if (turn.m_dTaxes != 0.0)
        AddToLine(m_FirmTaxLine, m_EmptyLine, turn.m_dTaxes);
    const oxVector<oxFixedString>* categories = section ? &section->GetBudgetExpenseCategory() : nullptr;
    if (turn.m_dSubsidy <= 0.0 || !categories || categories->empty())
        return;
    // Rounded to whole units per share, so the lines can add up to slightly more or less than the
    // subsidy: 100 over three categories books 33 each, 99 in all.
    const f64 share = std::floor(turn.m_dSubsidy / (f64)categories->size() + 0.5);
    // Each share is an upkeep line of the city: UPKEEP/<category>. A line the design
    // file lacks is added to UPKEEP (made as an expense when the file has none), so the
    // subsidy is paid and counted with the rest of the upkeep all the same.
    scBudgetCategory* upkeep = FindCategory(m_UpkeepLine);
    if (!upkeep)
    {
        upkeep = &FindOrCreateCategory(m_UpkeepLine);
        // The type is set only on a category made here; one from the design file keeps its own.
        upkeep->SetType(scEBudgetCategory_EXPENSE);
    }
    for (const oxFixedString& name : *categories)
    {
        upkeep->FindOrAddSubCategory(name);
        AddToLine(m_UpkeepLine, name, share);
    }
}

// Accepts only names that already are upkeep lines, so that MoveSavedCategory finds its target and
// an unknown name is not turned into a new line.
bool scCityAccount::AcceptsSavedCategory(const oxFixedString& name) const
{
    // An older game booked a public building's subsidy into a category of the
    // building's expense-category name; such a name is one of the upkeep lines now.
    const scBudgetCategory* upkeep = FindCategory(m_UpkeepLine);
    return upkeep && !name.IsEmpty() && upkeep->FindSubCategory(name) != nullptr;
}

void scCityAccount::MoveSavedCategory(const oxFixedString& name, f64 amount)
{
    AddToLine(m_UpkeepLine, name, amount);
    OX_INFO(kCityModule,
            "scCityAccount::Serialize: the saved category <%s> (%.2f) is moved under %s/%s, where the city books "
            "that subsidy now",
            name.c_str(), amount, m_UpkeepLine.c_str(), name.c_str());
}
