// Tourist arrivals: how many tourists of each richness arrive (fixed quotas, a
// rate from the departures, or a balance of the present and departed
// tourists), the hotel each takes, and the interest profile newcomers copy
// from the domain's most satisfied tourists.
#include <algorithm>

#include "ceEntity.h"
#include "oxLog.h"
#include "pesInfoTourists.h"
#include "pesInfoWorkers.h"
#include "pesManagerTourist.h"
#include "pesTourismParams.h"
#include "scTimeManager.h"
#include "stoCoTourist.h"
#include "stoCoTouristHotel.h"
#include "stoDayHoliday.h"
#include "stoPsTouristHotel.h"
#include "stoTouristSet.h"

namespace
{
// The free share of a hotel's beds: 1 - guests / basis.
f32 ImmigrationFreeShare(const stoCoTouristHotel* hotel)
{
    // Without beds the guests themselves form the basis: 5 guests and 0 beds give 1 - 5/5 = 0,
    // while an empty hotel without beds divides by 1 and gives 1. More guests than beds gives a
    // negative share, such as -0.2 for 12 guests in 10 beds.
    const u32 guests = hotel->GetNbTourists();
    const u32 beds = hotel->GetMaxTourist();
    const u32 basis = beds != 0 ? beds : (guests != 0 ? guests : 1);
    return 1.0f - (f32)guests / (f32)basis;
}

// Mean satisfaction of a tourist's day records (0 without one).
f32 ImmigrationMeanDaySatisfaction(stoCoTourist* tourist)
{
    oxVector<stoDayHoliday>& days = tourist->GetStay().m_Planning.m_vDays;
    // Tourists without a day record thus enter the ranking of PreGenerateTouristProfile at 0, and
    // the division below is avoided.
    if (days.empty())
        return 0.0f;
    f32 sum = 0.0f;
    for (stoDayHoliday& day : days)
        sum += day.GetDaySatisfaction();
    return sum / (f32)days.size();
}
} // namespace

// Runs one wave of arrivals: profile table, census of the present tourists, count and housing per
// richness, then publishing and clearing the departures. The order matters, because the counts
// draw on the census and the departures, and each newcomer reads the profile table.
void pesManagerTourist::ComputeTouristImmigration()
{
    const scTimeManager* time = TimeManager();
    const u32 turn = time ? time->GetActiveTurn() : 0;
    const u32 step = time ? time->GetActiveStep() : 0;
    // Recorded before the gate below, so a call that returns early updates them too.
    m_uLastImmigrationTurn = turn;
    m_uLastImmigrationStep = step;
    // The run goes ahead if a request is pending or if the present turn and step are the planned
    // ones. ComputeTouristProcess sets the flag before it calls, so its calls pass.
    if ((turn != m_uNextImmigrationTurn || step != m_uNextImmigrationStep) && !m_bImmigrationPending)
        return;
    // Cleared at once, so the same request cannot start a second run.
    m_bImmigrationPending = false;

    if (step == 0)
    {
        m_LastMonth.m_uNbIncommingTourists = m_uNbIncommingTourists;
        m_LastMonth.m_uNbFailedIncommingTourists = m_uNbFailedIncommingTourists;
    }
    PreGenerateTouristProfile();

    // The census starts from zero at each run.
    const u32 levels = (u32)m_vuSatisfiedByRichness.size();
    std::fill(m_vuSatisfiedByRichness.begin(), m_vuSatisfiedByRichness.end(), 0u);
    // Takes its length from the satisfied vector to keep the two parallel. If that vector is
    // empty, levels is 0 and no richness gets arrivals.
    m_vuUnsatisfiedByRichness.assign(levels, 0u);
    if (m_pTouristSet)
        for (const stoCoTourist* tourist : m_pTouristSet->GetTourists())
        {
            if (!tourist)
                continue;
            const u32 richness = tourist->GetRichnessId();
            if (!IsKnownRichness(richness) || richness > levels)
                continue;
            const f32 threshold = m_pParams ? m_pParams->m_afTouristDepartureSatisfactionThreshold[richness - 1] : 0.0f;
            // Uses the threshold and the tie rule of CountDeparture, so a tourist is judged alike
            // while present and when leaving.
            if (tourist->GetStaySatisfaction() < threshold)
                ++m_vuUnsatisfiedByRichness[richness - 1];
            else
                ++m_vuSatisfiedByRichness[richness - 1];
        }

    const u32 last = std::min<u32>(levels, E_RICHNESS_COUNT);
    // Starts at 2 because richness 1 has no arrivals: ComputeNbIncomingTourists returns 0 for it.
    for (u32 richness = 2; last >= 2 && richness <= last; ++richness)
    {
        u32 stay = 0;
        const s32 wanted = ComputeNbIncomingTourists(richness, stay);
        // A negative count arrives no one.
        const u32 count = wanted > 0 ? (u32)wanted : 0u;
        u32 arrived = 0;
        u32 failed = 0;
        for (u32 i = 0; i < count; ++i)
        {
            // Asked again for each tourist, because placing the previous one can change which
            // hotel comes first.
            stoCoTouristHotel* hotel = ChooseHotel(richness);
            if (!hotel)
            {
                // The first miss ends this richness and counts as one failure, whatever is still
                // owed: with 10 wanted and 4 placed, 4 arrived and 1 failed are reported.
                ++m_uNbFailedIncommingTourists;
                failed = 1;
                break;
            }
            // AddNewTourist returns nothing and reports through m_bImmigrationTouristMade, which
            // has to be read before the next call resets it.
            AddNewTourist(richness, hotel, stay);
            // A tourist that could not be made ends this richness's arrivals.
            if (!m_bImmigrationTouristMade)
                break;
            ++m_uNbIncommingTourists;
            ++arrived;
        }
        if (m_pInfoTourists)
        {
            m_pInfoTourists->AddIncomingTourists(step, richness, arrived);
            m_pInfoTourists->AddFailedIncomingTourists(step, richness, failed);
        }
    }

    // Keeps the old total before it is replaced below.
    if (step == 0)
        m_LastMonth.m_uTotalPopulation = m_uTotalPopulation;
    const u32 workers = m_pInfoWorkers ? m_pInfoWorkers->GetTotal().m_uNbWorkers : 0;
    m_uTotalPopulation = workers + (m_pTouristSet ? m_pTouristSet->GetNbTourists() : 0);

    if (m_pTouristSet)
    {
        // Counted down after the arrivals, so a request with DurationInDays 1 still shapes this
        // run and is then used up. The request is a local copy, which is why it is handed back to
        // the set.
        stoTouristProfileRequest request = m_pTouristSet->GetTouristProfileParams();
        if (request.DurationInDays > 0)
        {
            --request.DurationInDays;
            m_pTouristSet->SetTouristProfileParams(request);
        }
    }

    // The tallies move to the records shown under Stats/_LeavingTourist and start again from 0.
    // Clearing them before the arrival loop would leave the count formulas without departures.
    for (u32 i = 0; i < E_RICHNESS_COUNT; ++i)
    {
        m_aLeavingTourist[i].m_uSatisfied = m_auSatisfiedDepartures[i];
        m_aLeavingTourist[i].m_uUnsatisfied = m_auUnsatisfiedDepartures[i];
        m_aLeavingTourist[i].m_uTotal = m_auTotalDepartures[i];
        m_auSatisfiedDepartures[i] = 0;
        m_auUnsatisfiedDepartures[i] = 0;
        m_auTotalDepartures[i] = 0;
    }
}

// Picks one of three rules by m_bNewTourismImmigration and m_bTouristImmigrationByTurn. The
// balance rule at the end can give a negative number, which the caller treats as none. stayDays is
// 0 when the richness is refused.
s32 pesManagerTourist::ComputeNbIncomingTourists(u32 richness, u32& stayDays)
{
    stayDays = 0;
    if (richness < 2 || richness > E_RICHNESS_COUNT || !m_pParams)
        return 0;
    const pesTourismParams& params = *m_pParams;
    const u32 index = richness - 1;
    // Two table shapes meet in this method: stay and quota tables start at richness 2, hence
    // richness - 2, while the departure and default tables start at richness 1 and use index.
    stayDays = params.m_auTouristStayDurationInDays[richness - 2];

    if (!m_bNewTourismImmigration)
    {
        // Fractions are dropped twice: a maximum of 10 with a boost of 1.25 gives 12, and an
        // average satisfaction of 60 turns that into 7.2, so 7 arrive. Without a tourist set the
        // full quota applies.
        s32 n = (s32)((f32)params.m_auTouristNbMaxIncomming[richness - 2] * params.m_fTouristBoostFactorIncomming);
        const f32 satisfaction = m_pTouristSet ? m_pTouristSet->GetAverageStaySatisfaction(richness) : 100.0f;
        return (s32)(satisfaction / 100.0f * (f32)n);
    }

    // Signed copies, because the balance below subtracts and unsigned values would wrap.
    const s32 satisfied = (s32)m_auSatisfiedDepartures[index];
    const s32 unsatisfied = (s32)m_auUnsatisfiedDepartures[index];
    const s32 total = (s32)m_auTotalDepartures[index];
    const s32 defaultIncoming = (s32)params.m_auTouristImmigrationDefaultIncoming[index];

    if (params.m_bTouristImmigrationByTurn)
    {
        // std::max avoids a division by zero when no one has left.
        const f32 ratio = (f32)satisfied / (f32)std::max(total, 1);
        const f32 k = params.m_fTouristImmigrationCoefficient;
        // With k = 0.5 and 3 satisfied among 4 departures the ratio is 0.75, so richness 2 gets
        // (0.5 + 0.75) * 4 = 5 and a higher one 0.5 * 0.75 * 4 = 1.5. A rate of exactly 0, as when
        // no one left, falls back to the default spread over the frequency: 10 over 4 gives 2.5.
        f32 rate = richness == 2 ? (k + ratio) * (f32)total : k * ratio * (f32)total;
        // A frequency of 0 gives no default rate.
        if (rate == 0.0f)
            rate = params.m_uTouristImmigrationFrequency != 0
                       ? (f32)defaultIncoming / (f32)params.m_uTouristImmigrationFrequency
                       : 0.0f;
        s32 n = (s32)rate;
        // Whole tourists arrive now and the fraction is carried over: a steady rate of 2.5 gives 2
        // with 0.5 left, then 3 with nothing left. Without a slot for this richness the fraction
        // is dropped.
        if (index < m_vfImmigrationRemainder.size())
        {
            f32& remainder = m_vfImmigrationRemainder[index];
            remainder += rate - (f32)n;
            while (remainder >= 1.0f)
            {
                ++n;
                remainder -= 1.0f;
            }
        }
        return n;
    }

    const s32 present = index < m_vuSatisfiedByRichness.size() ? (s32)m_vuSatisfiedByRichness[index] : 0;
    const s32 unhappy = index < m_vuUnsatisfiedByRichness.size() ? (s32)m_vuUnsatisfiedByRichness[index] : 0;
    // Integer arithmetic, so each half is rounded towards zero. For richness 2 with 9 satisfied
    // and 4 unsatisfied tourists present, and 3 satisfied and 1 unsatisfied departures: (4 - 2 - 1
    // + 3) / 2 + 4 = 6. Exactly 0 is replaced by the default, a negative result is not.
    s32 n = (present / 2 - unhappy / 2 - unsatisfied + satisfied) / (s32)richness + total;
    if (n == 0)
        n = defaultIncoming;
    return n;
}

// Ranks the hotels, then returns the first that has the right richness, meets the satisfaction
// threshold if one applies and passes the bed test. Null ends the arrivals of this richness.
stoCoTouristHotel* pesManagerTourist::ChooseHotel(u32 richness)
{
    if (!m_pTouristSet || !m_pParams)
        return nullptr;
    const pesTourismParams& params = *m_pParams;
    // The list is a member so that repeated searches can reuse its storage; its contents hold only
    // until the next call.
    m_vpHotelScratch.clear();
    for (ceComponent* element : m_pTouristSet->GetHotels())
        if (auto* hotel = static_cast<stoCoTouristHotel*>(element))
            m_vpHotelScratch.push_back(hotel);
    // The setting changes both ranking and filter: when it is on, the free share alone orders the
    // hotels and no satisfaction is asked for.
    const bool anyHotel = params.m_bHotelEnterOnLowSatisfaction;
    if (anyHotel)
        std::stable_sort(m_vpHotelScratch.begin(), m_vpHotelScratch.end(),
                         [](const stoCoTouristHotel* a, const stoCoTouristHotel* b) {
                             return ImmigrationFreeShare(a) > ImmigrationFreeShare(b);
                         });
    else
        std::stable_sort(m_vpHotelScratch.begin(), m_vpHotelScratch.end(),
                         [](const stoCoTouristHotel* a, const stoCoTouristHotel* b) {
                             // Weighs quality against space: satisfaction 80 with half the beds
                             // free scores 40 and comes after 50 with 90 percent free, which
                             // scores 45.
                             return a->GetSatisfaction() * ImmigrationFreeShare(a) >
                                    b->GetSatisfaction() * ImmigrationFreeShare(b);
                         });

    f32 threshold = 0.0f;
    if (!anyHotel)
    {
        // A starting value that stands if FindScenarioBracket returns false.
        threshold = IsKnownRichness(richness) ? params.m_afHotelArrivalSatisfactionThreshold[richness - 1]
                                              : params.m_fHotelLowSatisfactionThreshold;
        u32 lowerKey = 0;
        u32 upperKey = 0;
        f32 lower = 0.0f;
        f32 upper = 0.0f;
        const u32 key = m_pTouristSet->GetNbTourists();
        // Adding richness - 1 to the first key works only while the keys of the richness ids
        // follow one another in the enum.
        if (IsKnownRichness(richness) &&
            params.FindScenarioBracket(key, params.GetKey(pesTourismParams::E_KEY_HOTEL_R1_ATTRACTIVITY + richness - 1),
                                       lowerKey, upperKey, lower, upper))
        {
            threshold = lower;
            // Linear between the two points: 150 tourists between 100 (value 40) and 200 (value
            // 60) give 40 + 0.5 * 20 = 50. Equal keys would divide by zero, so the lower value
            // stands. Casting before subtracting keeps unsigned differences from wrapping.
            if (upperKey != lowerKey)
                threshold = lower + ((f32)key - (f32)lowerKey) / ((f32)upperKey - (f32)lowerKey) * (upper - lower);
        }
    }

    for (stoCoTouristHotel* hotel : m_vpHotelScratch)
    {
        if (hotel->GetRichness() != richness)
            continue;
        if (!anyHotel && hotel->GetSatisfaction() < threshold)
            continue;
        if (hotel->GetNbAvailableBeds() > hotel->GetNbTourists())
            return hotel;
    }
    return nullptr;
}

void pesManagerTourist::AddNewTourist(u32 richness, stoCoTouristHotel* hotel, u32 stayDays)
{
    // Stays false on the two early returns, which is how the arrival loop learns that no tourist
    // was made.
    m_bImmigrationTouristMade = false;
    ceEntity* entity = m_pTouristSet ? m_pTouristSet->CreateTourist(richness) : nullptr;
    OX_ASSERT_TEXT(entity != nullptr, s_szModule, "pEntity", "pesManagerTourist::AddNewTourist: pEntity is NULL");
    if (!entity)
        return;
    auto* tourist = static_cast<stoCoTourist*>(entity->GetComponent(stoCoTourist::E_COMPONENT_TYPE));
    OX_ASSERT_TEXT(tourist != nullptr, s_szModule, "pCoTourist",
                   "pesManagerTourist::AddNewTourist: pCoTourist is NULL");
    if (!tourist)
        return;
    m_bImmigrationTouristMade = true;

    const scTimeManager* time = TimeManager();
    const u32 turn = time ? time->GetActiveTurn() : 0;
    const u32 step = time ? time->GetActiveStep() : 0;
    stoStay& stay = tourist->GetStay();
    stay.m_uArrivalTurn = turn;
    stay.m_uArrivalStep = step;
    tourist->m_uCreationTurn = turn;
    tourist->m_uCreationStep = step;
    stay.m_uStayDayDuration = stayDays;

    GenerateProfileValues();
    // Zero-filled, so an attribute without an entry in the table ends up as 0 in the profile.
    u32 values[E_PROFILE_ENTRIES] = {};
    s32 best = 0;
    u32 dominant = stoETouristAttractiveness_Consumer;
    for (const psImmigrationProfileValueInfo& entry : m_vProfiles)
    {
        // An attribute outside the five (a damaged save) is passed over.
        if (entry.m_iAttribute < 0 || entry.m_iAttribute >= (s32)E_PROFILE_ENTRIES)
            continue;
        values[entry.m_iAttribute] = entry.m_iGeneratedValue > 0 ? (u32)entry.m_iGeneratedValue : 0u;
        // Richness takes no part, and the strict comparison keeps the earlier entry on a tie. With
        // no value above 0 the preference stays Consumer.
        if (entry.m_iAttribute != stoETouristAttractiveness_Richness && entry.m_iGeneratedValue > best)
        {
            best = entry.m_iGeneratedValue;
            dominant = (u32)entry.m_iAttribute;
        }
    }
    tourist->m_ePreferredAttractiveness = (stoETouristAttractiveness)dominant;
    stoTouristProfile& profile = tourist->GetProfile();
    profile.m_uConsumer = values[stoETouristAttractiveness_Consumer];
    profile.m_uSociability = values[stoETouristAttractiveness_Sociability];
    profile.m_uAthletic = values[stoETouristAttractiveness_Athletic];
    profile.m_uGluttony = values[stoETouristAttractiveness_Gluttony];
    // Richness comes from the caller and not from the table, because the hotel was chosen for that
    // richness.
    profile.SetRichness(richness);
    profile.BuildRanking();

    const pesTourismParams* params = m_pParams;
    // Richness 2 reads slot 0 and richness 3 slot 1; any other value reads slot 2.
    const f64 money = params ? params->m_adTouristInitialMoney[richness == 2 || richness == 3 ? richness - 2 : 2] : 0.0;
    stay.m_dInitialMoney = money;
    stay.m_dCurrentMoney = money;
    stay.m_uTotalStayFun = 0;

    m_pTouristSet->AddImmigrantValue(richness, 1);
    m_pTouristSet->SetTouristHotel(tourist, hotel);
    // Takes the newcomer into a first day by the same path as the daily rollover.
    RunTouristDayEnd(tourist);
    // Written after the day end, so that call cannot alter the starting satisfaction.
    stay.m_Satisfaction.m_fStay = IsKnownRichness(richness) ? m_afInitialStaySatisfaction[richness - 1] : 0.0f;
}

u32 pesManagerTourist::DrawProfileValue(u32 low, u32 high)
{
    // Drawn even if the range holds a single value, so the generator advances once per call
    // whatever the bounds. Both ends are included: low 2, high 4 and a draw of 7 give 2 + 7 % 3 =
    // 3.
    const u32 draw = GetRandom().Next15();
    return high > low ? low + draw % (high - low + 1) : low;
}

void pesManagerTourist::GenerateProfileValues()
{
    const stoTouristProfileRequest* request = m_pTouristSet ? &m_pTouristSet->GetTouristProfileParams() : nullptr;
    if (request && request->DurationInDays > 0)
    {
        // The asked values go to the entries of their attributes.
        const u32 asked[E_PROFILE_ENTRIES] = {request->Consumer, request->Sociability, request->Athletic,
                                              request->Gluttony, request->Richness};
        // Looked up by attribute and not by position, since the table may be in ranked order. This
        // route takes nothing from the generator.
        for (psImmigrationProfileValueInfo& entry : m_vProfiles)
            if (entry.m_iAttribute >= 0 && entry.m_iAttribute < (s32)E_PROFILE_ENTRIES)
                entry.m_iGeneratedValue = (s32)asked[entry.m_iAttribute];
        return;
    }
    // Levels go by rank, not by attribute: PreGenerateTouristProfile has ordered the table, so its
    // leading attribute other than richness gets 3 and becomes the preferred one in AddNewTourist.
    static constexpr u32 kLevels[E_PROFILE_ENTRIES - 1] = {3, 2, 1, 1};
    u32 next = 0;
    for (psImmigrationProfileValueInfo& entry : m_vProfiles)
    {
        if (entry.m_iAttribute == stoETouristAttractiveness_Richness || next >= E_PROFILE_ENTRIES - 1)
            continue;
        // next moves only when a level is handed out, so a richness entry in the middle uses none
        // up.
        const u32 level = kLevels[next++];
        // Equal bounds make the result the level itself, though a draw is still used up.
        entry.m_iGeneratedValue = (s32)DrawProfileValue(level, level);
    }
}

// Leaves m_vProfiles ranked for the newcomers of this run. While a profile request is active the
// table is only brought to its size, and GenerateProfileValues supplies the asked values.
void pesManagerTourist::PreGenerateTouristProfile()
{
    m_vProfiles.resize(E_PROFILE_ENTRIES);
    if (m_pTouristSet && m_pTouristSet->GetTouristProfileParams().DurationInDays > 0)
        return;

    oxVector<std::pair<f32, stoCoTourist*>> ranked;
    if (m_pTouristSet)
        for (stoCoTourist* tourist : m_pTouristSet->GetTourists())
            if (tourist)
                ranked.push_back({ImmigrationMeanDaySatisfaction(tourist), tourist});
    // Stable, so tourists with equal means keep the set's order and the same state yields the same
    // sample.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    const u32 sample = m_pParams ? m_pParams->m_uTouristImmigrationMostSatisfiedSampleSize : 0;
    // Capped at the number of tourists; it is 0 without parameters or without tourists.
    const u32 m = std::min<u32>(sample, (u32)ranked.size());
    if (m == 0)
    {
        // With no sample the entries go back to attribute order with a mean of 2, and the fixed
        // levels are then handed out in that order.
        for (u32 k = 0; k < E_PROFILE_ENTRIES; ++k)
            m_vProfiles[k] = {(s32)k, 0, 2.0f, 0};
        return;
    }
    // Each run samples afresh.
    for (psImmigrationProfileValueInfo& entry : m_vProfiles)
    {
        entry.m_fMean = 0.0f;
        entry.m_iNbTopValues = 0;
    }
    for (u32 i = 0; i < m; ++i)
    {
        // This order ties position k to attribute k, which is stored in m_iAttribute below, so it
        // has to agree with the order of the asked values in GenerateProfileValues.
        const stoTouristProfile& profile = ranked[i].second->GetProfile();
        const u32 values[E_PROFILE_ENTRIES] = {profile.m_uConsumer, profile.m_uSociability, profile.m_uAthletic,
                                               profile.m_uGluttony, profile.m_uRichnessId};
        for (u32 k = 0; k < E_PROFILE_ENTRIES; ++k)
        {
            m_vProfiles[k].m_fMean += (f32)values[k];
            if (values[k] == 4)
                ++m_vProfiles[k].m_iNbTopValues;
        }
    }
    for (u32 k = 0; k < E_PROFILE_ENTRIES; ++k)
    {
        m_vProfiles[k].m_fMean /= (f32)m;
        // Set anew on each run, since an earlier sort may have left the entries in another order.
        m_vProfiles[k].m_iAttribute = (s32)k;
    }
    // Insertion sort in table order: greater mean or greater count goes first.
    for (u32 i = 1; i < E_PROFILE_ENTRIES; ++i)
    {
        const psImmigrationProfileValueInfo entry = m_vProfiles[i];
        u32 j = i;
        // The two criteria are joined by or, so this is not a strict ordering: mean 3.0 with 1 top
        // value against 2.5 with 2 passes either way round, and the entry later in the table moves
        // ahead. std::sort needs a consistent order and cannot replace this loop.
        while (j > 0 &&
               (entry.m_fMean > m_vProfiles[j - 1].m_fMean || entry.m_iNbTopValues > m_vProfiles[j - 1].m_iNbTopValues))
        {
            m_vProfiles[j] = m_vProfiles[j - 1];
            --j;
        }
        m_vProfiles[j] = entry;
    }
}
