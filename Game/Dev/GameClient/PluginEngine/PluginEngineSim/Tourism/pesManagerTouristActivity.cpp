// Activity choice and visit: each hour every tourist scores the domain's
// activities (the profile score, lower is better, or the legacy score, higher
// is better), books the best slot starting now and pays; the visit then gives
// the tourist entertainment and the booking its satisfaction.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ceEntity.h"
#include "oxLog.h"
#include "pesManagerTourist.h"
#include "pesTourismParams.h"
#include "sbCoBasePosition.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "sgmGemManager.h"
#include "stoActivity.h"
#include "stoCoGemDomain.h"
#include "stoCoParkEntrance.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoDayHoliday.h"
#include "stoPsTouristActivity.h"
#include "stoTouristProfile.h"
#include "stoTouristSet.h"

namespace
{
// Picks, books and evaluates one tourist's activities. ChooseActivity sets the day's budget, lets
// FindBestActivity filter, score and compare the candidates, and hands the winner to BookActivity,
// which moves the money and takes the place; ProcessActivity later turns the booking into fun and
// satisfaction. m_bNewActivityAttractiveness selects the scoring mode and flips the meaning of a
// score, so every comparison has to respect it. Two members carry state between methods:
// m_ChoiceTourist caches the tourist's values during one search, and m_uLastBestScore brings the
// winning score to the booking, where the visit reads it.
constexpr s32 kActivityPathComponentType = 3;

stoCoGemDomain* ActivityDomainOf(const stoCoTouristActivity* activity)
{
    const ceEntity* entity = activity ? activity->GetEntity() : nullptr;
    // The static_cast relies on the component type id belonging to exactly this class. Null here
    // means the activity stands outside any domain, which callers use to choose between cases.
    return entity ? static_cast<stoCoGemDomain*>(entity->GetComponent(stoCoGemDomain::E_COMPONENT_TYPE)) : nullptr;
}

// The five profile levels in attractiveness order, the richness id last.
void ActivityProfileLevels(const stoCoTourist* tourist, s32 (&levels)[stoETouristAttractiveness_COUNT])
{
    // Levels are stored by attractiveness index so that levels[k] lines up with the section's
    // GetAttractiveness(k). PrepareChoiceTourist counts on richness being last: it treats all
    // indices below it as tastes.
    const stoTouristProfile& profile = tourist->GetProfile();
    levels[stoETouristAttractiveness_Consumer] = (s32)profile.m_uConsumer;
    levels[stoETouristAttractiveness_Sociability] = (s32)profile.m_uSociability;
    levels[stoETouristAttractiveness_Athletic] = (s32)profile.m_uAthletic;
    levels[stoETouristAttractiveness_Gluttony] = (s32)profile.m_uGluttony;
    levels[stoETouristAttractiveness_Richness] = (s32)tourist->GetRichnessId();
}

P3f ActivityPositionOf(const ceEntity* entity)
{
    // An entity that is null or has no position component is placed at the origin, and distances
    // are then measured from there.
    P3f at{0.0f, 0.0f, 0.0f};
    if (const sbCoBasePosition* position = pesManagerTourist::PositionOf(entity))
        position->CopyPosition(at);
    return at;
}

// The company of an entrance's company agent with its gem manager; null without.
sgmGemManager* ActivityEntranceGem(const stoCoParkEntrance* entrance)
{
    const ceEntity* entity = entrance ? entrance->GetEntity() : nullptr;
    const auto* agent =
        entity ? static_cast<const sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
               : nullptr;
    const sgmCompany* company = agent ? agent->GetCompany() : nullptr;
    return company ? company->GetGemManager() : nullptr;
}
} // namespace

// Null means nothing is booked this hour. The returned pointer refers to an element of today's
// activity vector, so it holds until the next booking is added to that day.
stoActivity* pesManagerTourist::ChooseActivity(stoCoTourist* tourist, u32 hour)
{
    if (!tourist || !tourist->GetHotel())
        return nullptr;
    oxVector<stoDayHoliday>& days = tourist->GetStay().m_Planning.m_vDays;
    if (days.empty())
        return nullptr;
    stoDayHoliday& today = days.back();
    if (!today.m_vActivities.empty())
    {
        const stoActivity& last = today.m_vActivities.back();
        // The tourist is busy until the end time, which is itself free again: with a slot ending
        // at 12, hour 11 returns here and hour 12 goes on.
        if (hour < last.m_TimeSlot.m_uEndTime)
            return nullptr;
        // The tourist leaves the domain of the last booking before choosing again. That booking
        // stays last while nothing new is booked, so this can run for it in several hours of the
        // same day.
        if (stoCoGemDomain* domain = ActivityDomainOf(last.m_pTouristActivity))
            domain->OnChildRemoved(tourist->GetEntity(), tourist);
    }
    // A budget of 0 stands for "not worked out yet". Once set it stays fixed for the day, and
    // later bookings reduce the remainder through m_dMoneySpent, not the budget itself.
    if (today.m_dMaxMoneyToSpend == 0.0)
        today.m_dMaxMoneyToSpend = ComputeDailyBudget(tourist, (u32)days.size());
    const f64 remaining = today.m_dMaxMoneyToSpend - today.m_dMoneySpent;
    if (remaining <= 0.0 || hour > 23)
        return nullptr;
    stTimeSlot slot;
    s32 score = 0;
    stoCoTouristActivity* activity = FindBestActivity(tourist, today, hour, remaining, slot, score);
    // In legacy mode the best candidate may start later than now. The tourist then books nothing
    // and chooses afresh in the next hour, even if a lesser activity could have started at once.
    if (!activity || slot.m_uStartTime != hour)
        return nullptr;
    const bool profileMode = m_bNewActivityAttractiveness;
    // The threshold is a minimum, so it applies to the legacy score alone, where higher is better.
    // Capping it at 0x7FFFFFFF keeps the cast to s32 from turning a huge setting negative.
    if (!profileMode && m_pParams && score < (s32)std::min<u32>(m_pParams->m_uActivityScoreThreshold, 0x7FFFFFFFu))
        return nullptr;
    stoActivity* booking = BookActivity(tourist, today, activity, slot);
    if (booking && profileMode)
        booking->m_uAttractivenessScore = m_uLastBestScore;
    return booking;
}

f64 pesManagerTourist::ComputeDailyBudget(stoCoTourist* tourist, u32 days)
{
    const stoStay& stay = tourist->GetStay();
    const u32 consumer = tourist->GetProfile().m_uConsumer;
    // Consumer levels 2, 3 and 4 use boost entries 1, 2 and 3; any other level uses entry 0.
    const u32 index = consumer >= 2 && consumer <= 4 ? consumer - 1 : 0;
    const f64 boost = m_pParams ? m_pParams->m_adTouristBoostConsumer[index] : 1.0;
    // The days after today. The subtraction is unsigned, so days must not exceed the stay's
    // duration.
    const u32 left = stay.m_uStayDayDuration - days;
    // The last day of the stay spends what is left.
    if (left == 0)
        return stay.m_dCurrentMoney;
    // With 600 money on day 2 of 5 and a boost of 1.5, three days are left and the budget is 1.5 *
    // 600 / 3 = 300. The cap matters when the boost exceeds the days left: a tourist cannot plan
    // more than is in hand.
    return std::min(boost * stay.m_dCurrentMoney / (f64)left, stay.m_dCurrentMoney);
}

stoCoTouristActivity* pesManagerTourist::FindBestActivity(stoCoTourist* tourist, stoDayHoliday& today, u32 hour,
                                                          f64 remaining, stTimeSlot& slot, s32& score)
{
    stoCoTouristActivity* best = nullptr;
    slot = stTimeSlot();
    score = 0;
    if (!m_pTouristSet || !m_pParams)
        return nullptr;
    const bool restrict = m_pParams->m_uActivityRestrictToSameRichness != 0;
    stTimeSlot candidateSlot;
    // Levels, weights and the starting position are the same for every candidate, so they are made
    // once ahead of the loop.
    PrepareChoiceTourist(tourist, today, m_ChoiceTourist);
    for (ceComponent* element : m_pTouristSet->GetActivities())
    {
        auto* activity = static_cast<stoCoTouristActivity*>(element);
        const stoPsTouristActivity* section = activity ? activity->GetSection() : nullptr;
        if (!section || section->IsDomainEnabled())
            continue;
        // Every test is a plain read, each must pass: the activity's own (price, slot,
        // room) come before the look-up of its domain, which most activities fail first.
        if (!FindCandidateSlot(hour, remaining, activity, candidateSlot))
            continue;
        // An activity inside a domain depends on an active park entrance at this hour and skips
        // the richness restriction; that restriction is tested just for activities without a
        // domain.
        if (const stoCoGemDomain* domain = ActivityDomainOf(activity))
        {
            if (!domain->HasActiveParkEntrance(hour))
                continue;
        }
        else if (restrict && section->GetAttractiveness(stoETouristAttractiveness_Richness) != tourist->GetRichnessId())
            continue;
        const s32 candidateScore = ScoreActivity(tourist, today, hour, activity, candidateSlot);
        // A negative score means no candidate. This also drops a legacy activity whose malus
        // outweighs its base score.
        if (candidateScore >= 0)
            KeepBestCandidate(today, activity, candidateSlot, candidateScore, best, slot, score);
    }
    // The pointer marks the cache as valid. Left set, it would let a later scoring call for the
    // same tourist use old levels and an old position.
    m_ChoiceTourist.m_pTourist = nullptr;
    return best;
}

// Ties keep the earlier candidate in both modes, so the order of the set's activity list decides
// between equal scores.
bool pesManagerTourist::KeepBestCandidate(const stoDayHoliday& today, stoCoTouristActivity* candidate,
                                          const stTimeSlot& candidateSlot, s32 candidateScore,
                                          stoCoTouristActivity*& best, stTimeSlot& bestSlot, s32& bestScore)
{
    if (m_bNewActivityAttractiveness)
    {
        // No best yet stands for the largest score.
        if (candidateScore < 0 || (best && candidateScore >= bestScore))
            return false;
        // In profile mode an activity already booked today cannot win again. Legacy mode has no
        // such test; there repeats are held back by the redundancy malus, when malus is applied.
        for (const stoActivity& booking : today.m_vActivities)
            if (booking.m_pTouristActivity == candidate)
                return false;
        // Written with each new best, so after the search it holds the winner's score, which
        // ChooseActivity copies into the booking.
        m_uLastBestScore = (u32)candidateScore;
    }
    else
    {
        candidateScore = std::max(candidateScore, 0);
        if (best && candidateScore <= bestScore)
            return false;
    }
    best = candidate;
    bestSlot = candidateSlot;
    bestScore = candidateScore;
    return true;
}

// Tests and scores a single activity without the domain and richness checks, which
// FindBestActivity makes between these two steps. The score stays -1 when no slot fits.
bool pesManagerTourist::EvaluateActivity(stoCoTourist* tourist, stoDayHoliday& today, u32 hour, f64 remaining,
                                         stoCoTouristActivity* activity, stTimeSlot& slot, s32& score)
{
    score = -1;
    if (!FindCandidateSlot(hour, remaining, activity, slot))
        return false;
    score = ScoreActivity(tourist, today, hour, activity, slot);
    return score >= 0;
}

bool pesManagerTourist::FindCandidateSlot(u32 hour, f64 remaining, stoCoTouristActivity* activity, stTimeSlot& slot)
{
    const stoPsTouristActivity* section = activity ? activity->GetSection() : nullptr;
    // A price equal to what remains is still affordable.
    if (!section || !m_pParams || activity->GetPrice() > remaining)
        return false;
    // The first slot from that hour that is unlocked and not closed; only that one is
    // tried, and in profile mode one starting later scores nothing.
    const stoTimeSlotActivity* own = nullptr;
    const stTimeSlot* found = activity->FindFirstUsableSlot(section->GetTimeSlots(), hour, own);
    if (!found)
        return false;
    // The slot is written before the last two tests, so it may be filled even when the result is
    // false; callers must go by the result.
    slot = *found;
    // The room HasRoomInSlot finds in that slot.
    return !(m_bNewActivityAttractiveness && found->m_uStartTime != hour) &&
           own->m_uTouristToday < activity->GetEffectiveMaxClients();
}

void pesManagerTourist::PrepareChoiceTourist(stoCoTourist* tourist, const stoDayHoliday& today,
                                             psChoiceTourist& choice) const
{
    choice.m_pTourist = tourist;
    ActivityProfileLevels(tourist, choice.m_aiLevels);
    choice.m_afWeights[stoETouristAttractiveness_Richness] =
        m_pParams ? m_pParams->m_afProfilComparison[stoETouristAttractiveness_Richness] : 0.0f;
    // Each taste weighs 0.5, and 0.5 more for each other taste of a lower level.
    for (u32 k = 0; k < stoETouristAttractiveness_Richness; ++k)
    {
        // Levels 3, 1, 2 and 3 give weights 1.5, 0.5, 1.0 and 1.5: the tourist's strongest tastes
        // count most, and equal levels add nothing to each other. The range is 0.5 to 2.0.
        f32 weight = 0.5f;
        for (u32 j = 0; j < stoETouristAttractiveness_Richness; ++j)
            if (j != k && choice.m_aiLevels[j] < choice.m_aiLevels[k])
                weight += 0.5f;
        choice.m_afWeights[k] = weight;
    }
    const stoCoTouristActivity* last =
        today.m_vActivities.empty() ? nullptr : today.m_vActivities.back().m_pTouristActivity;
    // The way starts at the hotel for the first activity of the day, and afterwards at the last
    // activity booked.
    const P3f from = today.m_vActivities.empty() ? tourist->GetStay().m_HotelPosition
                                                 : ActivityPositionOf(last ? last->GetEntity() : nullptr);
    choice.m_afFrom[0] = from.x;
    choice.m_afFrom[1] = from.y;
    choice.m_afFrom[2] = from.z;
}

// Expects m_pParams, the activity and its section to be present; FindCandidateSlot has tested all
// three before the calls in this file.
s32 pesManagerTourist::ScoreActivity(stoCoTourist* tourist, const stoDayHoliday& today, u32 hour,
                                     stoCoTouristActivity* activity, const stTimeSlot& slot)
{
    const pesTourismParams& params = *m_pParams;
    const stoPsTouristActivity* section = activity->GetSection();
    // The booster is a divisor in profile mode, so a setting of 0 is taken as 1.
    const s64 booster = params.m_iActivityScoreBonusBooster != 0 ? params.m_iActivityScoreBonusBooster : 1;
    s64 base = 0;
    if (m_bNewActivityAttractiveness)
    {
        // A slot starting later, or an unsuited activity, is no candidate: no malus to weigh.
        base = slot.m_uStartTime == hour ? ComputeProfileScore(tourist, activity) : -1;
        if (base < 0)
            return -1;
    }
    else
        base = ComputeLegacyProfileScore(tourist, section);
    s64 malus = 0;
    if (params.m_bActivityApplyAttractivityMalus)
    {
        // A divisor of 0 leaves its term out.
        const u32 waitDivider = params.m_uActivityWaitTimeDividerMalus;
        // Hours until the slot starts, in whole divider steps: a slot at 14 seen from hour 10 with
        // a divider of 2 gives 2. The slot must not start before the hour, or the unsigned
        // difference would wrap. In profile mode the term is 0.
        const s64 wait = waitDivider ? (s64)((slot.m_uStartTime - hour) / waitDivider) : 0;
        const u32 redundancyDivider = params.m_uActivityRedundancyDividerMalus;
        const s64 redundancy = redundancyDivider ? (s64)(ComputeRedundancy(tourist, section) / redundancyDivider) : 0;
        s64 distance = 0;
        const f32 distanceDivider = params.m_fActivityDistanceDividerMalus;
        if (distanceDivider != 0.0f)
        {
            psChoiceTourist alone;
            // Outside a search the cache does not belong to this tourist, so the starting position
            // is worked out locally and the member stays untouched.
            if (m_ChoiceTourist.m_pTourist != tourist)
                PrepareChoiceTourist(tourist, today, alone);
            const psChoiceTourist& choice = m_ChoiceTourist.m_pTourist == tourist ? m_ChoiceTourist : alone;
            const P3f to = ActivityPositionOf(activity->GetEntity());
            const f32 dx = to.x - choice.m_afFrom[0];
            const f32 dy = to.y - choice.m_afFrom[1];
            const f32 dz = to.z - choice.m_afFrom[2];
            distance = (s64)(std::sqrt(dx * dx + dy * dy + dz * dz) / distanceDivider);
        }
        malus = redundancy + distance + wait;
    }
    // The malus worsens the score in both modes: it is added where lower is better and subtracted
    // where higher is better. With base 40, booster 10 and malus 25, profile mode gives (400 + 25)
    // / 10 = 42 and legacy mode 400 - 25 = 375. A larger booster therefore weakens the malus.
    const s64 score = m_bNewActivityAttractiveness ? (base * booster + malus) / booster : base * booster - malus;
    return (s32)std::clamp<s64>(score, std::numeric_limits<s32>::min(), std::numeric_limits<s32>::max());
}

u32 pesManagerTourist::ComputeRedundancy(stoCoTourist* tourist, const stoPsTouristActivity* prototype)
{
    u32 redundancy = 0;
    const u32 malus = prototype ? prototype->GetRedundancyMalus() : 0;
    for (const stoDayHoliday& day : tourist->GetStay().m_Planning.m_vDays)
    {
        // Older visits fade by half with each day. For a malus of 20, two visits on day one, none
        // on day two and one on day three give 40, then 20, then 10 + 20 = 30.
        redundancy /= 2;
        u32 count = 0;
        // Sections are compared, not activities, so two buildings that share a section count as
        // the same experience.
        for (const stoActivity& booking : day.m_vActivities)
            if (booking.m_pTouristActivity && booking.m_pTouristActivity->GetSection() == prototype)
                ++count;
        redundancy += count * malus;
    }
    return redundancy;
}

s32 pesManagerTourist::ComputeLegacyProfileScore(stoCoTourist* tourist, const stoPsTouristActivity* prototype)
{
    s32 levels[stoETouristAttractiveness_COUNT];
    ActivityProfileLevels(tourist, levels);
    s64 sum = 0;
    for (u32 k = 0; k < stoETouristAttractiveness_COUNT; ++k)
        sum += (s64)levels[k] * (s64)(prototype ? prototype->GetAttractiveness(k) : 0);
    return (s32)std::clamp<s64>(sum, std::numeric_limits<s32>::min(), std::numeric_limits<s32>::max());
}

f32 pesManagerTourist::ComputePriceTerm(s32 difference, f32 weight, f32 pricePercent)
{
    const pesTourismParams* params = m_pParams;
    const f32 readjustMin = params ? (f32)params->m_iPenalityReadjustmentMinPrice : 0.0f;
    const f32 readjustMax = params ? (f32)params->m_iPenalityReadjustmentMaxPrice : 0.0f;
    const f32 penaltyMin = params ? params->m_fAttractivnessPenalityMinPrice : 0.0f;
    const f32 penaltyMax = params ? params->m_fAttractivnessPenalityMaxPrice : 0.0f;
    const f32 low = weight * ((f32)difference + readjustMin + penaltyMin);
    const f32 high = weight * ((f32)difference + readjustMax + penaltyMax);
    // Interpolates between the cheap and the dear end: a difference of 2 with weight 1.5, minimum
    // additions of 1 and maximum additions of 5 gives 4.5 and 10.5, and a price of 0.5 lands on
    // 7.5. The price is not clamped here.
    return low + pricePercent * (high - low);
}

s32 pesManagerTourist::ComputeProfileScore(stoCoTourist* tourist, stoCoTouristActivity* activity)
{
    const stoPsTouristActivity* section = activity ? activity->GetSection() : nullptr;
    if (!tourist || !section)
        return -1;
    // Scored alone, the tourist's values are made for this call only.
    psChoiceTourist alone;
    const bool cached = m_ChoiceTourist.m_pTourist == tourist;
    // The empty day affects just the starting position, which this score does not use.
    if (!cached)
        PrepareChoiceTourist(tourist, stoDayHoliday(), alone);
    const psChoiceTourist& choice = cached ? m_ChoiceTourist : alone;
    const f32 price = activity->GetPricePercent();
    f32 sum = 0.0f;
    for (u32 k = 0; k < stoETouristAttractiveness_COUNT; ++k)
    {
        const s32 difference =
            stoProfileAttractiveness::s_ComputeGap(choice.m_aiLevels[k], (s32)section->GetAttractiveness(k));
        sum += ComputePriceTerm(difference, choice.m_afWeights[k], price);
    }
    // A negative sum counts as 0, the best score.
    const f32 bounded = std::isnan(sum) ? 0.0f : std::clamp(sum, 0.0f, 2147483647.0f);
    const u32 total = (u32)bounded;
    // The mismatch may not exceed the section's entertainment points: with 60 points a total of 60
    // is still accepted and 61 is rejected.
    if (section->GetEntertainmentPoints() < total)
        return -1;
    // The float bound above rounds up to 2147483648, one more than s32 holds, so the total is
    // capped once more before the cast.
    return (s32)std::min<u32>(total, 0x7FFFFFFFu);
}

stoActivity* pesManagerTourist::BookActivity(stoCoTourist* tourist, stoDayHoliday& today,
                                             stoCoTouristActivity* activity, const stTimeSlot& slot)
{
    // Both slot tests come before the first change, so a refused booking leaves money, planning
    // and slot occupancy as they were.
    if (!tourist || !activity || !activity->IsSlotUnlocked(slot) || activity->IsSlotClosed(slot, false))
        return nullptr;
    const f64 price = activity->GetPrice();
    // Adding an element may move the vector's storage, so pointers to earlier bookings of this day
    // must not be kept across this call.
    today.m_vActivities.push_back(stoActivity());
    stoActivity& booking = today.m_vActivities.back();
    booking.m_dMoneySpent = price;
    booking.m_TimeSlot = slot;
    booking.m_pTouristActivity = activity;
    m_dMoneySpentByTourists += price;
    const ceEntity* entity = activity->GetEntity();
    auto* entrance =
        entity ? static_cast<stoCoParkEntrance*>(entity->GetComponent(stoETourismComponent_PARKENTRANCE)) : nullptr;
    booking.m_pParkEntrance = entrance;
    if (entrance)
    {
        tourist->AddParkEntrance(entrance);
        entrance->AddTourist(tourist);
    }
    // The same price goes to the booking, the domain total, the day and the tourist's purse. Keep
    // these in step, since the remaining budget is worked out from the day's sum.
    today.m_dMoneySpent += price;
    tourist->GetStay().m_dCurrentMoney -= price;
    activity->SubscribeTourist(slot, tourist->GetRichnessId(), false);
    if (stoCoGemDomain* domain = ActivityDomainOf(activity))
        domain->OnTouristEnter(tourist, &slot);
    return &booking;
}

// Three cases: inside a domain the path is checked through the first entrance the tourist knows
// and the visit is rated; a booking of an entrance itself gets the path check alone; any other
// activity is rated directly.
void pesManagerTourist::ProcessActivity(stoCoTourist* tourist, stoActivity* booking)
{
    if (!tourist || !booking)
        return;
    OX_ASSERT_TEXT(booking->m_pTouristActivity != nullptr, s_szModule, "( NULL != _pActivity->m_pTouristActivity )",
                   "pesManagerTourist::ProcessActivity : NULL tourist activity component found");
    if (!booking->m_pTouristActivity)
        return;
    ceEntity* touristEntity = tourist->GetEntity();
    ceComponent* path = touristEntity ? touristEntity->GetComponent(kActivityPathComponentType) : nullptr;
    if (ActivityDomainOf(booking->m_pTouristActivity))
    {
        const oxVector<stoCoParkEntrance*>& known = tourist->GetStay().m_vpKnownParkEntrance;
        stoCoParkEntrance* first = known.empty() ? nullptr : known.front();
        sgmGemManager* gem = ActivityEntranceGem(first);
        if (path && gem)
        {
            // The entrance is lent to the booking for the path check and taken back afterwards, so
            // a booking inside a domain does not end up looking like a booking of the entrance.
            booking->m_pParkEntrance = first;
            gem->CheckPath(*booking, path, tourist);
            booking->m_pParkEntrance = nullptr;
        }
        ComputeVisitSatisfaction(tourist, booking);
    }
    else if (booking->m_pParkEntrance)
    {
        sgmGemManager* gem = ActivityEntranceGem(booking->m_pParkEntrance);
        if (path && gem)
            gem->CheckPath(*booking, path, tourist);
    }
    else
        ComputeVisitSatisfaction(tourist, booking);
    // Adds to a running total, so each booking should be processed once or its fun counts again.
    tourist->GetStay().m_uTotalStayFun += booking->m_uFunScore;
}

void pesManagerTourist::ComputeVisitSatisfaction(stoCoTourist*, stoActivity* booking)
{
    stoCoTouristActivity* activity = booking ? booking->m_pTouristActivity : nullptr;
    const stoPsTouristActivity* section = activity ? activity->GetSection() : nullptr;
    if (!section)
        return;
    const f32 points = (f32)section->GetEntertainmentPoints();
    OX_ASSERT_TEXT(0.0f < points, s_szModule, "( 0.0f < fNbMaxEntertainmentPoints )",
                   "pesManagerTourist::ProcessActivity : an activity does not provide entertainment points");
    stoActivitySatisfaction& satisfaction = booking->m_Satisfaction;
    // Reads the global satisfaction before profile mode overwrites it below, so this order has to
    // stay. A satisfaction of 75 with 40 points gives 30 fun, and a completely full slot lowers
    // that to 27.
    u32 gained = (u32)std::max(0.0f, satisfaction.m_fGlobalActivity / 100.0f * points);
    if (activity->GetSlotFillRate(booking->m_TimeSlot.m_uStartTime) == 100.0f)
        gained = (u32)((f32)gained * 0.9f);
    booking->m_uFunScore = gained;
    if (m_bNewActivityAttractiveness && points > 0.0f && m_pParams)
    {
        // Half the attractiveness score is taken off the points, then the price factor scales the
        // rest. With 50 points, a score of 20 and a factor of 0.75, the result is 0.75 * 40 / 50 *
        // 100 = 60 percent.
        const f32 base = points - (f32)booking->m_uAttractivenessScore * 0.5f;
        const f32 price = activity->GetPricePercent();
        const f32 low = m_pParams->m_fSatisfactionPenalityMinPrice;
        const f32 factor = low + price * (m_pParams->m_fSatisfactionPenalityMaxPrice - low);
        const f32 value = std::clamp(factor * base / points * 100.0f, 0.0f, 100.0f);
        // std::clamp lets a NaN through, so it is replaced here before the value reaches the
        // activity's own satisfaction record.
        satisfaction.m_fGlobalActivity = std::isnan(value) ? 0.0f : value;
        activity->AddSatisfaction(satisfaction.m_fGlobalActivity);
    }
}
