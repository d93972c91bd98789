// The tourism domain's clock: each process call is one hour of the tourists'
// day; the first call of a turn closes the previous day (rollovers, hotel
// payment, day judgement, check-out) and opens a new one.
#include <algorithm>
#include <utility>

#include "ceEntity.h"
#include "oxLog.h"
#include "pesInfoTourists.h"
#include "pesManagerTourist.h"
#include "pesTourismParams.h"
#include "scCompanyAccount.h"
#include "scTimeManager.h"
#include "stoCoGemCompany.h"
#include "stoCoParkEntrance.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoCoWorkerBarrack.h"
#include "stoDayHoliday.h"
#include "stoTouristSet.h"

// Advances the tourists by one hour per call of ComputeTouristProcess. At step 0 of a turn
// OnNewDay settles the finished day first, because the arrivals that follow depend on the
// departures its check-out has just counted. Layer satisfactions and the activities of the hour
// come after the arrivals. m_uHourStep and m_uDayCounter carry the clock from call to call.
// Richness ids run from 1 to E_RICHNESS_COUNT while arrays start at 0, so this range test has to
// pass before an id minus 1 is used as an index.
bool pesManagerTourist::IsKnownRichness(u32 richness) { return richness >= 1 && richness <= E_RICHNESS_COUNT; }

void pesManagerTourist::ComputeTouristProcess()
{
    // Kept before the reset below. This happens on each call, so these two fields hold the figures
    // of the previous hour.
    m_LastMonth.m_uNbActivityProcessed = m_uNbActivityProcessed;
    m_LastMonth.m_dMoneySpentByTourists = m_dMoneySpentByTourists;
    m_uNbActivityProcessed = 0;
    m_dMoneySpentByTourists = 0.0;

    const scTimeManager* time = TimeManager();
    // Without a time manager no day begins, and the hour step simply goes on rising.
    m_bNewDay = time && time->GetActiveStep() == 0;
    if (m_bNewDay)
    {
        ++m_uDayCounter;
        const bool month = m_uDayCounter % E_DAYS_PER_MONTH == 0;
        // Has to be 0 before the immigration test below, which lets arrivals in only at the first
        // hour.
        m_uHourStep = 0;
        OnNewDay(month);
    }

    // A frequency of 0 never triggers by day.
    const u32 frequency = m_pParams ? m_pParams->m_uTouristImmigrationFrequency : 0;
    // With a frequency of 3, day counts 3, 6 and 9 qualify.
    const bool byDay = frequency != 0 && m_uDayCounter % frequency == 0;
    const bool byTurn = m_pParams && m_pParams->m_bTouristImmigrationByTurn;
    // The hour test applies to both routes and holds them to one run per day.
    m_bImmigrationPending = (byDay || byTurn) && m_uHourStep == 0;
    if (m_bImmigrationPending)
        ComputeTouristImmigration();

    RefreshDirtyJobProviderLayers();
    UpdateLayerSatisfactions();

    // Taken before the increment: on the third call of a day m_uHourStep is 2, so the hour is
    // E_FIRST_HOUR + 2.
    const u32 hour = E_FIRST_HOUR + m_uHourStep;
    ++m_uHourStep;

    if (m_pTouristSet)
    {
        // A copy, so the sort below does not disturb the set's own order.
        oxVector<stoCoTourist*> order = m_pTouristSet->GetTourists();
        if (m_pParams && m_pParams->m_uActivityHighestRichnessFirst != 0)
            std::stable_sort(order.begin(), order.end(), [](const stoCoTourist* a, const stoCoTourist* b) {
                // Null entries count as richness 0 and go last; tourists of equal richness keep
                // the set's order.
                return (a ? a->GetRichnessId() : 0) > (b ? b->GetRichnessId() : 0);
            });
        // Choices are collected first and processed afterwards, so no choice depends on a visit
        // already processed in the same hour.
        oxVector<std::pair<stoCoTourist*, stoActivity*>> visits;
        visits.reserve(order.size());
        for (stoCoTourist* tourist : order)
            if (tourist)
                if (stoActivity* booking = ChooseActivity(tourist, hour))
                    visits.push_back({tourist, booking});
        for (const auto& visit : visits)
            ProcessActivity(visit.first, visit.second);
        m_uNbActivityProcessed += (u32)visits.size();
    }

    UpdateBuildingsForTurn();

    // The amount waits until a domain account is found and is cleared once paid, so each grant is
    // paid a single time.
    if (m_fCheatCash > 0.0f)
        if (scCompanyAccount* account = FindDomainAccount())
        {
            account->AddMoney((f64)m_fCheatCash);
            m_fCheatCash = 0.0f;
        }
}

// Needs a non-null tourist. The last day is judged and the matching count read before StartNewDay
// moves the tourist on. A tourist without any day is not judged and yields 0, but StartNewDay
// still runs; AddNewTourist uses this for arrivals.
u32 pesManagerTourist::RunTouristDayEnd(stoCoTourist* tourist)
{
    oxVector<stoDayHoliday>& days = tourist->GetStay().m_Planning.m_vDays;
    u32 main = 0;
    if (!days.empty())
    {
        tourist->ProcessDaySatisfaction(days.back());
        main = tourist->m_uMatchingActivityCount;
    }
    tourist->StartNewDay();
    return main;
}

void pesManagerTourist::OnNewDay(bool month)
{
    if (m_pTouristSet)
        m_pTouristSet->ClearThisTurnCounters();
    m_uNbIncommingTourists = 0;
    m_uNbFailedIncommingTourists = 0;
    // Has to run before RunTouristDayEnd below, while the finished day is still the last one of
    // each tourist.
    UpdateSpendingByHour();
    // Without a set there is no one to average over, so both averages become 0; the leaving count
    // is still passed on to m_LastMonth.
    if (!m_pTouristSet)
    {
        m_fMostImportantActivityDonePerDay = 0.0f;
        m_fTouristActivitiesDaySatisfaction = 0.0f;
        m_LastMonth.m_uNbLeavingTourists = m_uNbLeavingTourists;
        m_uNbLeavingTourists = 0;
        return;
    }

    for (stoCoParkEntrance* entrance : m_pTouristSet->GetParkEntrances())
        if (entrance)
            entrance->OnNewDay();
    // static_cast keeps a null pointer null, so the condition also skips empty slots.
    for (ceComponent* element : m_pTouristSet->GetActivities())
        if (auto* activity = static_cast<stoCoTouristActivity*>(element))
            activity->OnNewDay(month);
    for (ceComponent* element : m_pTouristSet->GetHotels())
        if (auto* hotel = static_cast<stoCoTouristHotel*>(element))
            hotel->UpdateDailyIncome();

    const bool payHotel = m_pParams && m_pParams->m_bTouristPayHotel;
    u32 count = 0;
    f32 satisfaction = 0.0f;
    f32 mainActivities = 0.0f;
    for (stoCoTourist* tourist : m_pTouristSet->GetTourists())
    {
        if (!tourist)
            continue;
        ++count;
        oxVector<stoDayHoliday>& days = tourist->GetStay().m_Planning.m_vDays;
        if (!days.empty())
        {
            f32 sum = 0.0f;
            for (const stoActivity& booking : days.back().m_vActivities)
                sum += booking.m_Satisfaction.m_fGlobalActivity;
            // The divisor is 8 whatever the number of bookings: four activities at 80 give 320 / 8
            // = 40, so a day with few activities scores low.
            satisfaction += sum / 8.0f;
        }
        // Comes after the sum above, which needs the finished day.
        mainActivities += (f32)RunTouristDayEnd(tourist);
        stoCoTouristHotel* hotel = tourist->GetHotel();
        if (payHotel && !days.empty() && hotel)
        {
            const f64 price = hotel->GetPriceForTourist();
            tourist->GetStay().m_dCurrentMoney -= price;
            days.back().m_dMoneySpent += price;
        }
    }
    m_fTouristActivitiesDaySatisfaction = 0.0f;
    m_fMostImportantActivityDonePerDay = 0.0f;
    // Guards the division. The second figure is matches per hundred tourists: 30 matches among 40
    // tourists give 75.
    if (count > 0)
    {
        m_fTouristActivitiesDaySatisfaction = satisfaction / (f32)count;
        m_fMostImportantActivityDonePerDay = mainActivities / (f32)count * 100.0f;
    }

    for (stoCoGemCompany* company : m_pTouristSet->GetSmallCompanies())
        if (company)
            company->OnNewDay(month);

    // Check-out comes last, so tourists who leave now still count in the averages of the day. The
    // old count is kept before it is replaced.
    m_LastMonth.m_uNbLeavingTourists = m_uNbLeavingTourists;
    m_uNbLeavingTourists = CheckOutAllLeavingTourists();
}

u32 pesManagerTourist::CheckOutAllLeavingTourists()
{
    if (!m_pTouristSet)
        return 0;
    // The walk uses a copy of the list and removal waits for a second loop, so RemoveTourist
    // cannot upset the iteration.
    const oxVector<stoCoTourist*> tourists = m_pTouristSet->GetTourists();
    oxVector<stoCoTourist*> leaving;
    for (stoCoTourist* tourist : tourists)
    {
        if (!tourist)
            continue;
        const u32 richness = tourist->GetRichnessId();
        OX_ASSERT_TEXT(IsKnownRichness(richness), s_szModule,
                       "( ( 0 < pCoTourist->GetRichnessId() ) && ( 5 > pCoTourist->GetRichnessId() ) )",
                       "pesManagerTourist::CheckOutAllLeavingTourists : found tourist with richness=%u", richness);
        if (!tourist->IsLeaving())
            continue;
        leaving.push_back(tourist);
        // Tallied before removal, and only while the arrival rules that read departures are in
        // use.
        if (m_bNewTourismImmigration)
            CountDeparture(tourist);
    }
    for (stoCoTourist* tourist : leaving)
        m_pTouristSet->RemoveTourist(tourist);
    return (u32)leaving.size();
}

void pesManagerTourist::CountDeparture(stoCoTourist* tourist)
{
    if (!tourist || !IsKnownRichness(tourist->GetRichnessId()))
        return;
    const u32 index = tourist->GetRichnessId() - 1;
    // Without parameters the threshold is 0. Reaching it exactly counts as satisfied.
    const f32 threshold = m_pParams ? m_pParams->m_afTouristDepartureSatisfactionThreshold[index] : 0.0f;
    if (tourist->GetStaySatisfaction() >= threshold)
        ++m_auSatisfiedDepartures[index];
    else
        ++m_auUnsatisfiedDepartures[index];
    ++m_auTotalDepartures[index];
}

void pesManagerTourist::UpdateSpendingByHour()
{
    // Zeroes the entries but keeps the length of each vector; a richness beyond that length is
    // skipped further down.
    for (oxVector<f32>& hour : m_avMoneySpentByHour)
        std::fill(hour.begin(), hour.end(), 0.0f);
    // m_pInfoTourists is fed on the same walk: reset first, one AddTourist per tourist, averages
    // at the end.
    if (m_pInfoTourists)
        m_pInfoTourists->ResetInfos();
    u32 counts[E_RICHNESS_COUNT] = {};
    if (m_pTouristSet)
        for (stoCoTourist* tourist : m_pTouristSet->GetTourists())
        {
            if (!tourist)
                continue;
            const u32 richness = tourist->GetRichnessId();
            if (IsKnownRichness(richness))
            {
                ++counts[richness - 1];
                // The buffer has E_HOURS_PER_DAY slots and is read up to E_HOURS, so E_HOURS must
                // not be the larger of the two.
                f32 shares[stoCoTourist::E_HOURS_PER_DAY];
                tourist->GetDaySpendingCurve(shares);
                for (u32 h = 0; h < E_HOURS; ++h)
                    if (richness - 1 < m_avMoneySpentByHour[h].size())
                        m_avMoneySpentByHour[h][richness - 1] += shares[h];
            }
            if (m_pInfoTourists)
                m_pInfoTourists->AddTourist(tourist);
        }
    if (m_pInfoTourists)
        m_pInfoTourists->ComputeAverages();
    // Richness 1 keeps the plain sum.
    for (u32 richness = 2; richness <= E_RICHNESS_COUNT; ++richness)
    {
        if (counts[richness - 1] == 0)
            continue;
        // Turns the sum into an amount per hundred tourists: 50 tourists who spent 300 in an hour
        // give 300 / 0.5 = 600.
        const f32 hundredth = (f32)counts[richness - 1] / 100.0f;
        for (oxVector<f32>& hour : m_avMoneySpentByHour)
            if (richness - 1 < hour.size())
                hour[richness - 1] /= hundredth;
    }
}

// Called after the visits of the hour have been processed, so the buildings are updated with those
// visits behind them.
void pesManagerTourist::UpdateBuildingsForTurn()
{
    if (!m_pTouristSet)
        return;
    const scTimeManager* time = TimeManager();
    const u32 turn = time ? time->GetActiveTurn() : 0;
    for (ceComponent* element : m_pTouristSet->GetHotels())
        if (auto* hotel = static_cast<stoCoTouristHotel*>(element))
            hotel->UpdateSimInfo(&turn);
    for (ceComponent* element : m_pTouristSet->GetActivities())
        if (auto* activity = static_cast<stoCoTouristActivity*>(element))
            activity->UpdateAlerts(turn);
    for (stoCoWorkerBarrack* barrack : m_pTouristSet->GetBarracks())
        if (barrack)
            barrack->UpdateSimInfo(&turn);
}
