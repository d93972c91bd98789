// A tourist's days: a new day, the day's satisfaction folded into the stay, and
// the day's spending curve.
#include "ceEntity.h"
#include "sgmCoCompanyAgent.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoDayHoliday.h"
#include "stoRecordChunk.h"
#include "stoTouristManager.h"

namespace
{
constexpr u32 kTouristDayActivities = 8;

// A satisfaction value: the whole part within 0 to 100.
f32 WholeSatisfaction(f32 value) { return stoWholeNumber(value, 0.0f, 100.0f); }

// The running average of a value over k days, each day counted once.
f32 RunningAverage(f32 value, f32 sample, u64 k)
{
    // The first day replaces the old value. The test also catches k of 0, where k - 1 would wrap
    // around and the division would be by zero.
    if (k <= 1)
        return WholeSatisfaction(sample);
    // With an average of 80 over two days and a third day of 50, (2 * 80 + 50) / 3 gives 70.
    return WholeSatisfaction(((f32)(k - 1) * value + sample) / (f32)k);
}
} // namespace

void stoCoTourist::StartNewDay()
{
    m_uMatchingActivityCount = 0;
    // Read before the push, so the new day cannot affect the number. With no days passed, the new
    // day gets number 1.
    const u32 started = m_Stay.m_Planning.GetNbDaysPassed();
    stoDayHoliday day;
    day.m_uDayNumber = (u64)started + 1;
    day.m_vActivities.reserve(kTouristDayActivities);
    m_Stay.m_Planning.m_vDays.push_back(day);
    // On days 1 and 2 the hotel figure starts from the hotel's present satisfaction.
    if (m_Stay.m_pHotel && started < 2)
        m_Stay.m_Satisfaction.m_fHotel = m_Stay.m_pHotel->GetSatisfaction();
}

void stoCoTourist::ProcessDaySatisfaction(stoDayHoliday& day)
{
    stoStaySatisfaction& stay = m_Stay.m_Satisfaction;
    stoCoTouristHotel* hotel = m_Stay.m_pHotel;
    const ceEntity* hotelEntity = hotel ? hotel->GetEntity() : nullptr;
    // A hotel without the company agent is not rated: activities are set to 100, or to 0 without a
    // hotel, and the other figures stay unchanged.
    if (!hotelEntity || !hotelEntity->GetComponentExact(sgmCoCompanyAgent::E_COMPONENT_TYPE))
    {
        stay.m_fActivities = hotel ? 100.0f : 0.0f;
        return;
    }
    const f32 activities = day.GetDaySatisfaction();
    const f32 hotelSample = hotel->GetSatisfaction();
    const f32 spent = (f32)day.m_dMoneySpent;
    const f32 budget = (f32)day.m_dMaxMoneyToSpend;
    f32 money = 0.0f;
    // Spending 30 of 40 gives 75. Overspending gives a sample above 100; the limit is applied only
    // to the resulting average.
    if (budget != 0.0f)
        money = spent / budget * 100.0f;
    else
        ReportZeroDivisor("MaxMoneyToSpend");
    f32 fun = 0.0f;
    if (!day.m_vActivities.empty())
    {
        f32 sum = 0.0f;
        for (const stoActivity& booked : day.m_vActivities)
        {
            const stoCoTouristActivity* component = booked.m_pTouristActivity;
            if (!component)
                continue;
            if (component->GetEntertainmentPoints() == 0)
            {
                ReportZeroDivisor("EntertainmentPoints");
                continue;
            }
            sum += (f32)booked.m_uFunScore / (f32)component->GetEntertainmentPoints() * 100.0f;
        }
        // Divides by all bookings, so a skipped one counts as 0: scores of 50 and 100 plus one
        // skipped booking give 50.
        fun = sum / (f32)day.m_vActivities.size();
    }
    const u64 k = day.m_uDayNumber;
    stay.m_fActivities = RunningAverage(stay.m_fActivities, activities, k);
    stay.m_fHotel = RunningAverage(stay.m_fHotel, hotelSample, k);
    stay.m_fMoney = RunningAverage(stay.m_fMoney, money, k);
    stay.m_fFun = RunningAverage(stay.m_fFun, fun, k);
    const stoTouristManager* tourism = stoTouristManager::s_FindInstance();
    f32 w[4];
    for (u32 term = 0; term < 4; ++term)
        w[term] = tourism ? tourism->GetSatisfactionWeight(GetRichnessId(), term) : 1.0f;
    const f32 weights = w[0] + w[1] + w[2] + w[3];
    const f32 weighted = w[0] * stay.m_fActivities + w[1] * stay.m_fHotel + w[2] * stay.m_fMoney + w[3] * stay.m_fFun;
    // Weights 2, 1, 1, 0 on figures 80, 60, 40, 90 give 260 / 4 = 65. Without a manager the
    // weights are equal.
    stay.m_fStay = weights != 0.0f ? WholeSatisfaction(weighted / weights) : 0.0f;
    for (const stoActivity& booked : day.m_vActivities)
        if (booked.m_pTouristActivity &&
            booked.m_pTouristActivity->GetMainAttractiveness() == m_ePreferredAttractiveness)
            ++m_uMatchingActivityCount;
}

// Gives, for each hour, the share of the day's budget spent so far, as a fraction. With a budget
// of 100, a booking from 9 to 11 for 20 and one from 14 to 15 for 30, hours 0 to 8 hold 0, hours 9
// to 13 hold 0.2 and hours from 14 on hold 0.5. The hour only moves forward, so bookings must be
// in time order.
void stoCoTourist::GetDaySpendingCurve(f32 (&out)[E_HOURS_PER_DAY]) const
{
    const auto& days = m_Stay.m_Planning.m_vDays;
    f32 current = 0.0f;
    u32 hour = 0;
    if (!days.empty() && m_Stay.m_uStayDayDuration != 0)
    {
        const stoDayHoliday& day = days.back();
        f64 total = 0.0;
        for (const stoActivity& booked : day.m_vActivities)
        {
            for (; hour < booked.m_TimeSlot.m_uStartTime && hour < (u32)E_HOURS_PER_DAY; ++hour)
                out[hour] = current;
            total += booked.m_dMoneySpent;
            current = day.m_dMaxMoneyToSpend != 0.0 ? (f32)(total / day.m_dMaxMoneyToSpend) : 0.0f;
            for (; hour < booked.m_TimeSlot.m_uEndTime && hour < (u32)E_HOURS_PER_DAY; ++hour)
                out[hour] = current;
        }
    }
    // Completes the array in every case; with no day it fills all hours with 0.
    for (; hour < (u32)E_HOURS_PER_DAY; ++hour)
        out[hour] = current;
}
