/*
 * Runs the time slots, price, income, satisfaction and client limit of one tourist activity. A
 * visit passes from TryVisit through HasRoomInSlot to SubscribeTourist, which raises the slot, day
 * and month counts; OnNewDay then turns the day's counts into yesterday's figures. UpdateCapacity
 * works out the client limit from the prototype section, the dynamic parameters and the staff. An
 * activity that belongs to a domain also asks the activity on the domain's entity, so a closed
 * parent closes it as well, and it offers nothing while that parent cannot be found. Electricity
 * and waste coverage must both be above 0 for the limit to count.
 */
#include "stoCoTouristActivity.h"

#include <algorithm>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "scBudgetAccount.h"
#include "scCompanyAccount.h"
#include "scTimeManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "stoCoGemDomain.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoParkEntrance.h"
#include "stoPsTouristActivity.h"
#include "stoRecordChunk.h"
#include "stoTouristManager.h"

bool stoCoTouristActivity::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    ceComponent::OnCreate(entity, prototype);
    cePrototypeSection* section =
        prototype ? prototype->GetSection(stoPsTouristActivity::E_SECTION_TYPE, true) : nullptr;
    // The cast gives null for a missing section or one of another class. The rest of the class
    // treats a null section as an activity with no prototype values.
    m_pSection = dynamic_cast<stoPsTouristActivity*>(section);
    m_dPrice = m_pSection ? (f64)m_pSection->GetCustomerPriceDefault() : 0.0;
    // The section must be set before this call, which reads its capacity. The limit starts at 0,
    // so nobody can book until UpdateCapacity or another caller raises it.
    SetNbMaxClients(0);
    m_uCapacity = m_pSection ? m_pSection->GetCustomerCapacity() : 0;
    RebuildSlots();
    m_pParentDomain = nullptr;
    // IsDomainEnabled is false without a section, which makes the section pointer valid inside
    // this branch. A name that finds no domain leaves the parent null, and IsGatedOut then holds.
    if (IsDomainEnabled())
        if (stoTouristManager* manager = stoTouristManager::s_FindInstance())
            m_pParentDomain = manager->GetGemDomainByName(m_pSection->GetParentDomain());
    UpdatePricePercent();
    return true;
}

void stoCoTouristActivity::RebuildSlots()
{
    // Each slot is made afresh from the prototype, so counts and the unlocked and closed states
    // are lost, and pointers given out by FindSlot no longer hold.
    m_vTimeSlots.clear();
    if (m_pSection)
        for (const stTimeSlot& slot : m_pSection->GetTimeSlots())
            m_vTimeSlots.push_back(stoTimeSlotActivity(slot));
}

void stoCoTouristActivity::UpdatePricePercent()
{
    // The result is a fraction and not a percentage: a price of 30 with a maximum of 40 gives
    // 0.75. A maximum of 0 gives 0 instead of a division by zero.
    const f32 max = m_pSection ? m_pSection->GetCustomerMaxPrice() : 0.0f;
    m_fPricePercent = max > 0.0f ? (f32)m_dPrice / max : 0.0f;
}

u32 stoCoTouristActivity::GetEntertainmentPoints() const
{
    // The section's value wins; the member counts only for an activity without a section.
    return m_pSection ? m_pSection->GetEntertainmentPoints() : m_uEntertainmentPoints;
}

stoETouristAttractiveness stoCoTouristActivity::GetMainAttractiveness() const
{
    return m_pSection ? (stoETouristAttractiveness)m_pSection->GetMainAttractiveness() : m_eMainAttractiveness;
}

bool stoCoTouristActivity::IsDomainEnabled() const { return m_pSection && m_pSection->IsDomainEnabled(); }

stoCoTouristActivity* stoCoTouristActivity::GetParentActivity() const
{
    // The parent is the activity component on the entity that carries the domain. Several methods
    // here call themselves on the parent, so the chain of parents must end and never lead back to
    // this activity.
    ceEntity* entity = m_pParentDomain ? m_pParentDomain->GetEntity() : nullptr;
    return entity ? static_cast<stoCoTouristActivity*>(entity->GetComponent(E_COMPONENT_TYPE)) : nullptr;
}

// Tells the two reasons for a null parent apart: an activity outside a domain is free to run,
// while one flagged for a domain but without a parent activity is shut.
bool stoCoTouristActivity::IsGatedOut() const { return IsDomainEnabled() && !GetParentActivity(); }

// Looks at this activity's slots only; callers must test the gate and the parent themselves. A
// forced search accepts slots that are not open, but still no always locked one. The pointer leads
// into m_vTimeSlots and lasts until the slots are rebuilt.
stoTimeSlotActivity* stoCoTouristActivity::FindSlot(const stTimeSlot& slot, bool forced)
{
    for (stoTimeSlotActivity& own : m_vTimeSlots)
        if (!own.m_bAlwaysLocked && (own.IsOpen() || forced) && own.Matches(slot))
            return &own;
    return nullptr;
}

stoTimeSlotActivity* stoCoTouristActivity::FindSlotAtTime(u32 hour, bool forced)
{
    if (IsGatedOut())
        return nullptr;
    // The forced flag makes the parent count its locked slots too, yet a parent slot marked closed
    // still refuses the search. Only this activity's own closed mark is overridden.
    if (const stoCoTouristActivity* parent = GetParentActivity())
        if (parent->IsTimeClosed(hour, forced))
            return nullptr;
    for (stoTimeSlotActivity& own : m_vTimeSlots)
        if (own.Covers(hour) && !own.m_bAlwaysLocked && (own.IsOpen() || forced))
            return &own;
    return nullptr;
}

bool stoCoTouristActivity::IsSlotUnlocked(const stTimeSlot& slot) const
{
    if (IsGatedOut())
        return false;
    if (const stoCoTouristActivity* parent = GetParentActivity())
        if (!parent->IsSlotUnlocked(slot))
            return false;
    // The first matching slot that is not always locked gives the answer, and later matches are
    // not looked at. No match counts as locked.
    for (const stoTimeSlotActivity& own : m_vTimeSlots)
        if (own.Matches(slot) && !own.m_bAlwaysLocked)
            return own.m_bUnlocked;
    return false;
}

bool stoCoTouristActivity::IsSlotClosed(const stTimeSlot& slot, bool includeLocked) const
{
    if (IsGatedOut())
        return true;
    if (const stoCoTouristActivity* parent = GetParentActivity())
        if (parent->IsSlotClosed(slot, includeLocked))
            return true;
    // With includeLocked false, locked slots are passed over, so an hour with nothing but a locked
    // slot reports closed. With true, that slot's own closed flag is the answer.
    for (const stoTimeSlotActivity& own : m_vTimeSlots)
        if (own.Matches(slot) && !own.m_bAlwaysLocked && (own.m_bUnlocked || includeLocked))
            return own.m_bClosed;
    return true;
}

const stTimeSlot* stoCoTouristActivity::FindFirstUsableSlot(const oxVector<stTimeSlot>& slots, u32 hour,
                                                            const stoTimeSlotActivity*& own) const
{
    // Cleared first, so the caller finds null here on every failed search.
    own = nullptr;
    const stoCoTouristActivity* parent = GetParentActivity();
    // Gated out: no slot is unlocked.
    if (IsDomainEnabled() && !parent)
        return nullptr;
    for (const stTimeSlot& slot : slots)
    {
        // A slot that starts exactly at the hour still counts. For hour 10 and slots listed as 8,
        // 10 and 14, the search begins with 10. The list order decides, not the earliest start.
        if (slot.m_uStartTime < hour)
            continue;
        if (parent && (!parent->IsSlotUnlocked(slot) || parent->IsSlotClosed(slot, false)))
            continue;
        // The first own slot of those hours that is not always locked decides both: it
        // must be unlocked, and being unlocked it is the one that tells whether it is
        // closed, and the first open one FindSlot gives.
        const stoTimeSlotActivity* decides = nullptr;
        for (const stoTimeSlotActivity& each : m_vTimeSlots)
            if (each.Matches(slot) && !each.m_bAlwaysLocked)
            {
                decides = &each;
                break;
            }
        if (!decides || !decides->m_bUnlocked || decides->m_bClosed)
            continue;
        own = decides;
        // The result points into the caller's list, while own points into m_vTimeSlots, so both
        // must outlive the use of the pair.
        return &slot;
    }
    return nullptr;
}

bool stoCoTouristActivity::IsTimeClosed(u32 hour, bool includeLocked) const
{
    if (IsGatedOut())
        return true;
    if (const stoCoTouristActivity* parent = GetParentActivity())
        if (parent->IsTimeClosed(hour, includeLocked))
            return true;
    // Works like IsSlotClosed, except that the slot has to cover the hour instead of matching a
    // given slot.
    for (const stoTimeSlotActivity& own : m_vTimeSlots)
        if (own.Covers(hour) && !own.m_bAlwaysLocked && (own.m_bUnlocked || includeLocked))
            return own.m_bClosed;
    return true;
}

bool stoCoTouristActivity::IsSlotAvailable(const stTimeSlot& slot) const
{
    if (IsGatedOut())
        return false;
    if (const stoCoTouristActivity* parent = GetParentActivity())
        if (!parent->IsSlotAvailable(slot))
            return false;
    // Here the first matching slot decides even when it is always locked, whereas the lock and
    // closed tests pass over such slots.
    for (const stoTimeSlotActivity& own : m_vTimeSlots)
        if (own.Matches(slot))
            return !own.m_bAlwaysLocked;
    return false;
}

u32 stoCoTouristActivity::GetEffectiveMaxClients() const
{
    // Lost coverage turns the limit to 0 without touching m_uNbMaxClients, so the old limit is
    // back as soon as both coverages are above 0 again.
    return m_fElecCoverage > 0.0f && m_fWasteCoverage > 0.0f ? m_uNbMaxClients : 0;
}

bool stoCoTouristActivity::HasRoomInSlot(const stTimeSlot& slot)
{
    const stoTimeSlotActivity* own = FindSlot(slot, false);
    if (!own || IsGatedOut())
        return false;
    // FindSlot knows nothing of the parent, so the parent's hours are tested separately. A slot
    // open here but closed there has no room.
    if (const stoCoTouristActivity* parent = GetParentActivity())
        if (parent->IsSlotClosed(slot, false))
            return false;
    if (IsSlotClosed(slot, false))
        return false;
    // The comparison is strict: with a limit of 20, a slot holding 19 takes one more and a slot
    // holding 20 takes none.
    return own->m_uTouristToday < GetEffectiveMaxClients();
}

bool stoCoTouristActivity::HasRoomAtTime(u32 hour)
{
    const stoTimeSlotActivity* own = FindSlotAtTime(hour, false);
    if (!own || IsGatedOut() || IsTimeClosed(hour, false))
        return false;
    return own->m_uTouristToday < GetEffectiveMaxClients();
}

void stoCoTouristActivity::CheckSlotCounts(const char* who) const
{
    // The counts are compared with the effective limit, which is 0 without coverage. This only
    // reports; no count is corrected.
    const u32 max = GetEffectiveMaxClients();
    for (const stoTimeSlotActivity& own : m_vTimeSlots)
        OX_ASSERT_TEXT(max >= own.m_uTouristToday, kstoRecordModule, "( uMaxclients >= rSlot.GetNbTourist() )",
                       "%s : GetNbMaxClients=%u rSlot.GetNbTourist=%u", who, max, own.m_uTouristToday);
}

bool stoCoTouristActivity::SubscribeTourist(const stTimeSlot& slot, u32 richnessId, bool forced)
{
    // The parent is not asked here. TryVisit does that through HasRoomInSlot before it books, and
    // other callers have to do the same where the parent matters.
    stoTimeSlotActivity* own = FindSlot(slot, forced);
    if (!own)
        return false;
    const u32 max = GetEffectiveMaxClients();
    if (own->m_uTouristToday >= max)
        return false;
    own->AddTourist();
    // A forced booking takes a place in the slot but pays nothing and stays out of the client,
    // income and richness figures.
    if (forced)
        return true;
    ++m_uTouristsThisMonth;
    ++m_uClientsToday;
    AddIncome(m_dPrice);
    u32 open = 0;
    for (const stoTimeSlotActivity& each : m_vTimeSlots)
    {
        OX_ASSERT_TEXT(max >= each.m_uTouristToday, kstoRecordModule, "( uMaxclients >= rSlot.GetNbTourist() )",
                       "stoCoTouristActivity::OnNewDay : GetNbMaxClients=%u rSlot.GetNbTourist=%u", max,
                       each.m_uTouristToday);
        open += each.m_bWasOpenYesterday ? 1 : 0;
    }
    // The divisor counts slots flagged m_bWasOpenYesterday, not those open at this moment. With 30
    // clients, 2 such slots and a limit of 20, the result is 30 / 40 * 100 = 75. Multiplying as
    // f64 avoids a u32 overflow.
    m_fCustomerPercentage = open > 0 && max > 0 ? (f32)((f64)m_uClientsToday / ((f64)open * (f64)max) * 100.0) : 0.0f;
    const bool known = richnessId >= 1 && richnessId <= E_RICHNESS_COUNT;
    OX_ASSERT_TEXT(known, kstoRecordModule, "( 1 <= _uRichnessID ) && ( 4 >= _uRichnessID )",
                   "stoCoTouristActivity::SubscribeTourist : invalid richness ID=%u", richnessId);
    // An id outside the range keeps its booking and its payment; only the breakdown by richness
    // leaves it out. Id 1 is stored at index 0.
    if (known)
    {
        ++m_auClientsByRichness[richnessId - 1];
        m_adIncomeByRichness[richnessId - 1] += m_dPrice;
    }
    return true;
}

void stoCoTouristActivity::SetNbMaxClients(u32 count)
{
    // The section's capacity is a ceiling only without dynamic parameters, since UpdateCapacity
    // may go above it with them.
    if (!m_pDynamicParameters)
    {
        const u32 capacity = m_pSection ? m_pSection->GetCustomerCapacity() : 0;
        OX_ASSERT_TEXT(capacity >= count, kstoRecordModule, "( uProtoCapacity >= _uNbMaxClients )",
                       "stoCoTouristActivity::SetNbMaxClients : _uNbMaxClients=%u ProtoMax=%u", count, capacity);
        if (count > capacity)
            count = capacity;
        // Open slots are trimmed to the new limit so that they keep the rule CheckSlotCounts
        // tests: a slot with 35 tourists drops to 30 under a limit of 30. The day's client count
        // is not changed.
        for (stoTimeSlotActivity& own : m_vTimeSlots)
            if (own.IsOpen() && own.m_uTouristToday > count)
                own.m_uTouristToday = count;
    }
    m_uNbMaxClients = count;
}

void stoCoTouristActivity::SetPrice(f64 price)
{
    // A price outside the section's bounds is ignored, not clamped, so the old price stays. Both
    // bounds themselves are accepted.
    if (!m_pSection || price < (f64)m_pSection->GetCustomerMinPrice() || price > (f64)m_pSection->GetCustomerMaxPrice())
        return;
    m_dPrice = price;
    UpdatePricePercent();
}

void stoCoTouristActivity::AddIncome(f64 amount)
{
    // This field is replaced while the other two add up, so it holds the latest amount until
    // OnNewDay writes the whole day's figure.
    m_dIncomeYesterday = amount;
    m_dIncomeToBeCashed += amount;
    m_dIncomeSinceStart += amount;
}

void stoCoTouristActivity::AddUpkeep(f64 amount)
{
    // Replaced and not added to: OnNewDay passes the whole day's upkeep in a single call.
    m_dUpkeepYesterday = amount;
    m_dUpkeepToBePaid += amount;
    m_dUpkeepSinceStart += amount;
}

f64 stoCoTouristActivity::GetOpenSlotsUpkeep() const
{
    f64 sum = 0.0;
    // Slots that are not open cost no upkeep.
    for (const stoTimeSlotActivity& own : m_vTimeSlots)
        if (own.IsOpen())
            sum += own.m_dUpkeepCost;
    return sum;
}

void stoCoTouristActivity::OnNewDay(bool newMonth)
{
    // The month's counters are moved before the day is closed, but the satisfaction is handled at
    // the end, so that the day just finished still counts in its month.
    if (newMonth)
    {
        m_uTouristsLastMonth = m_uTouristsThisMonth;
        m_uTouristsThisMonth = 0;
        for (u32 i = 0; i < E_RICHNESS_COUNT; ++i)
        {
            m_auClientsByRichness[i] = 0;
            m_adIncomeByRichness[i] = 0.0;
        }
        m_uMonthlyCapacity = GetMaxTouristCapacityPerDay() * E_DAYS_PER_MONTH;
    }
    m_uOpenSlotsYesterday = 0;
    m_uClientsYesterday = 0;
    CheckSlotCounts("stoCoTouristActivity::OnNewDay");
    // The slot figures are read before each slot's own OnNewDay runs. The sum can exceed the
    // paying visits because forced bookings fill slots too: 12 tourists with 2 forced ones leave
    // 10 paying clients.
    for (stoTimeSlotActivity& own : m_vTimeSlots)
    {
        m_uClientsYesterday += own.m_uTouristToday;
        m_uOpenSlotsYesterday += own.m_bWasOpenYesterday ? 1 : 0;
        own.OnNewDay();
    }
    // The paying visits win over the slot sum.
    if (m_uClientsYesterday != m_uClientsToday)
        m_uClientsYesterday = m_uClientsToday;
    m_uClientsToday = 0;
    m_fCustomerPercentage = 0.0f;
    // Assigned directly instead of through AddIncome, because SubscribeTourist has already added
    // each payment to the running totals and they would count twice. Ten clients at a price of 25
    // show 250.
    m_dIncomeYesterday = (f64)m_uClientsYesterday * m_dPrice;
    AddUpkeep(GetOpenSlotsUpkeep());
    // The reported sum is divided by the paying clients: 240 over 4 clients gives 60. A day
    // without clients gives 0 and avoids the division.
    m_fSatisfaction = m_uClientsYesterday > 0 ? m_fSatisfactionSumToday / (f32)m_uClientsYesterday : 0.0f;
    m_fSatisfactionSumToday = 0.0f;
    m_fSatisfactionReportsToday = 0.0f;
    m_fSatisfactionMonthSum += m_fSatisfaction;
    if (newMonth)
    {
        // The divisor is a fixed 30, whatever number of days went into the sum.
        m_fSatisfactionLastMonth = m_fSatisfactionMonthSum / 30.0f;
        m_fSatisfactionMonthSum = 0.0f;
    }
}

void stoCoTouristActivity::AddSatisfaction(f32 satisfaction)
{
    m_fSatisfactionSumToday += satisfaction;
    m_fSatisfactionReportsToday += 1.0f;
}

u32 stoCoTouristActivity::CountOpenSlots() const
{
    if (IsGatedOut())
        return 0;
    // The parent is asked only about the hour at which each slot starts. With 3 open slots and a
    // parent closed at the start of one, the count is 2.
    const stoCoTouristActivity* parent = GetParentActivity();
    u32 count = 0;
    for (const stoTimeSlotActivity& own : m_vTimeSlots)
        if (own.IsOpen() && (!parent || !parent->IsTimeClosed(own.m_uStartTime, false)))
            ++count;
    return count;
}

u32 stoCoTouristActivity::GetTouristCapacityPerDay() const
{
    // A limit of 20 clients over 3 open slots gives 60 for the day.
    return m_fElecCoverage > 0.0f && m_fWasteCoverage > 0.0f ? m_uNbMaxClients * CountOpenSlots() : 0;
}

u32 stoCoTouristActivity::GetMaxTouristCapacityPerDay() const
{
    // Uses the section's capacity in place of the current limit, so missing staff does not lower
    // this figure. OnNewDay builds the monthly capacity from it.
    const u32 capacity = m_pSection ? m_pSection->GetCustomerCapacity() : 0;
    return m_fElecCoverage > 0.0f && m_fWasteCoverage > 0.0f ? capacity * CountOpenSlots() : 0;
}

f32 stoCoTouristActivity::GetAvgTouristsPerDayLastMonth() const
{
    // The daily mean is scaled by 0.125 for each slot open now: 240 tourists and 4 slots give 240
    // / 30 * 0.125 * 4 = 4.
    return (f32)((f64)m_uTouristsLastMonth / 30.0 * 0.125 * (f64)CountOpenSlots());
}

u32 stoCoTouristActivity::GetAvgTouristPerSlotToday() const
{
    CheckSlotCounts("stoCoTouristActivity::GetAvgTouristPerSlotToday");
    u32 sum = 0;
    u32 open = 0;
    for (const stoTimeSlotActivity& own : m_vTimeSlots)
    {
        sum += own.m_uTouristToday;
        open += own.m_bUnlocked && !own.m_bClosed ? 1 : 0;
    }
    // Whole-number division rounds down: 25 tourists over 2 open slots give 12.
    return open > 0 ? sum / open : 0;
}

f32 stoCoTouristActivity::GetSlotFillRate(u32 startHour) const
{
    const u32 capacity = m_pSection ? m_pSection->GetCustomerCapacity() : 0;
    // The first slot with that start hour settles the answer. The rate is measured against the
    // section's capacity and not the staffed limit, so 10 tourists of 40 give 25.
    for (const stoTimeSlotActivity& own : m_vTimeSlots)
        if (own.m_uStartTime == startHour)
            return own.IsOpen() && capacity > 0 ? (f32)((f64)own.m_uTouristToday * 100.0 / (f64)capacity) : 0.0f;
    return 0.0f;
}

u32 stoCoTouristActivity::GetClientsOfRichness(u32 richnessId) const
{
    // Ids run from 1, so the test also keeps an id of 0 from wrapping the index.
    return richnessId >= 1 && richnessId <= E_RICHNESS_COUNT ? m_auClientsByRichness[richnessId - 1] : 0;
}

f64 stoCoTouristActivity::GetIncomeOfRichness(u32 richnessId) const
{
    return richnessId >= 1 && richnessId <= E_RICHNESS_COUNT ? m_adIncomeByRichness[richnessId - 1] : 0.0;
}

void stoCoTouristActivity::UnlockTimeSlot(const stTimeSlot& slot)
{
    if (IsGatedOut())
        return;
    // A slot cannot be unlocked ahead of its parent's, as it would stay unusable while still being
    // paid for.
    if (const stoCoTouristActivity* parent = GetParentActivity())
        if (!parent->IsSlotUnlocked(slot))
            return;
    for (stoTimeSlotActivity& own : m_vTimeSlots)
    {
        // Slots already unlocked are passed over, so a repeated call does not charge for the same
        // slot again.
        if (!own.Matches(slot) || own.m_bAlwaysLocked || own.m_bUnlocked)
            continue;
        ceEntity* entity = GetEntity();
        auto* agent = entity
                          ? static_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
                          : nullptr;
        scCompanyAccount* account = agent && agent->GetCompany() ? agent->GetCompany()->GetAccount() : nullptr;
        if (!agent)
            OX_ERROR("AppliMain",
                     "stoCoTouristActivity::UnlockTimeSlot : Can't find company component for an activity");
        else if (!account)
            OX_ERROR("AppliMain", "stoCoTouristActivity::UnlockTimeSlot : Can't find company account for an activity");
        else
            account->AddMoney(-own.m_dUnlockCost);
        // Reached on the error paths as well: without an agent or account the slot is unlocked and
        // nothing is charged. One call unlocks one slot at most.
        own.m_bUnlocked = true;
        return;
    }
}

bool stoCoTouristActivity::SetSlotClosed(const stTimeSlot& slot, bool closed)
{
    if (IsGatedOut())
        return true;
    const stoCoTouristActivity* parent = GetParentActivity();
    if (parent && parent->IsSlotClosed(slot, false) == closed)
        return true;
    for (stoTimeSlotActivity& own : m_vTimeSlots)
    {
        if (!own.Matches(slot) || own.m_bAlwaysLocked || !own.m_bUnlocked || own.m_bClosed == closed)
            continue;
        own.m_bClosed = closed;
        // Closing does not clear this flag, so a slot that was open for part of the day still
        // counts in SubscribeTourist and OnNewDay.
        if (!closed)
            own.m_bWasOpenYesterday = true;
        const scTimeManager* clock = scTimeManager::s_FindInstance();
        // Both values are in pairs of steps. With 60 steps and step 20 active, half is 30 and done
        // is 11, so 19 remain, and a limit of 20 clients changes the capacity by 380. Without a
        // clock the change is 0.
        const u32 half = clock ? clock->GetActiveTurnStepCount() / 2 : 0;
        const u32 done = clock ? clock->GetActiveStep() / 2 + 1 : 0;
        // The steps left of the turn, never wrapped below 0.
        const u64 change = (u64)GetEffectiveMaxClients() * (u64)(half > done ? half - done : 0);
        // Closing stops at 0 and opening stops at the largest u32; the 64-bit sum keeps either
        // from wrapping.
        if (closed)
            m_uMonthlyCapacity = change >= m_uMonthlyCapacity ? 0 : m_uMonthlyCapacity - (u32)change;
        else
            m_uMonthlyCapacity = (u32)std::min<u64>(0xFFFFFFFFull, m_uMonthlyCapacity + change);
        return closed;
    }
    return true;
}

bool stoCoTouristActivity::TryVisit(oxVector<f32>& gauges, f32& money, u32 richnessId, u32 hour)
{
    ceEntity* entity = GetEntity();
    // All refusals come before the first change, so a failed visit leaves the gauges and the money
    // as they were. Writing the coverage tests as a negated comparison also refuses a NaN.
    if (!m_pSection || (entity && entity->GetComponent(stoCoParkEntrance::E_COMPONENT_TYPE)) || !m_pParentDomain ||
        (f64)money < m_dPrice || !(m_fElecCoverage > 0.0f) || !(m_fWasteCoverage > 0.0f))
        return false;
    if (hour != 0xFFFFFFFFu && IsTimeClosed(hour, false))
        return false;
    bool needed = false;
    // The visit is worth making only if some gauge above 50 would be lowered. A gauge of 70 with
    // an effect of -30 qualifies; one at exactly 50 does not.
    for (u32 i = 0; i < stoPsTouristActivity::E_GAUGE_COUNT && i < gauges.size(); ++i)
        needed = needed || (gauges[i] > 50.0f && m_pSection->GetGauge(i) < 0.0f);
    if (!needed)
        return false;
    const stTimeSlot* slot = nullptr;
    // The slot has to start at this very hour; an hour in the middle of a slot finds none.
    for (const stTimeSlot& each : m_pSection->GetTimeSlots())
        if (each.m_uStartTime == hour)
        {
            slot = &each;
            break;
        }
    if (!slot || !HasRoomInSlot(*slot))
        return false;
    for (u32 i = 0; i < stoPsTouristActivity::E_GAUGE_COUNT && i < gauges.size(); ++i)
    {
        const f32 effect = m_pSection->GetGauge(i);
        if (effect != 0.0f)
        {
            // Gauges stop at 0 but have no upper bound here: 20 with an effect of -30 becomes 0,
            // and 70 becomes 40.
            const f32 value = gauges[i] + effect;
            gauges[i] = value < 0.0f ? 0.0f : value;
        }
    }
    money -= (f32)m_dPrice;
    // The result needs no test, because HasRoomInSlot has just found the same slot open and below
    // the same limit.
    SubscribeTourist(*slot, richnessId, false);
    return true;
}

void stoCoTouristActivity::UpdateCapacity()
{
    bool enabled = true;
    u32 weights[4] = {0, 0, 0, 0};
    stoTouristManager* manager = stoTouristManager::s_FindInstance();
    if (manager)
        manager->GetActivityWorkersInfluence(enabled, weights);
    ceEntity* entity = GetEntity();
    auto* jobs = entity ? static_cast<stoCoGemTourismJobProvider*>(
                              entity->GetComponent(stoCoGemTourismJobProvider::E_COMPONENT_TYPE))
                        : nullptr;
    // Without a job provider both the capacity and the client limit keep their earlier values.
    if (!jobs)
        return;
    u32 capacity = m_pSection ? m_pSection->GetCustomerCapacity() : 0;
    if (m_pDynamicParameters && m_pDynamicParameters->IsDefined())
    {
        // A negative value means that no target was set. The tourist percentage goes first, and
        // the track percentage is used only when it is not above 0.
        f64 wanted = -1.0;
        const auto* domain =
            entity ? static_cast<const stoCoGemDomain*>(entity->GetComponent(stoCoGemDomain::E_COMPONENT_TYPE))
                   : nullptr;
        if (m_pDynamicParameters->GetTouristPercentage() > 0.0f)
            wanted = (f64)(manager ? manager->GetNbTourists() : 0) *
                     ((f64)m_pDynamicParameters->GetTouristPercentage() / 100.0);
        else if (m_pDynamicParameters->GetTrackPercentage() > 0.0f && domain)
            wanted = (f64)domain->GetTotalTrackLength() * ((f64)m_pDynamicParameters->GetTrackPercentage() / 100.0);
        if (wanted >= 0.0)
        {
            // Clamped before the cast, since converting a value too large for u32 is undefined.
            // The target can only raise the capacity: 10 percent of 500 tourists gives 50, which
            // replaces 40, while a target of 30 leaves 40.
            const u32 target = wanted >= 4294967295.0 ? 0xFFFFFFFFu : (u32)wanted;
            capacity = target >= capacity ? target : capacity;
        }
    }
    // Stored before the staff ratio is applied, so m_uCapacity is the fully staffed figure and
    // m_uNbMaxClients the current one.
    m_uCapacity = capacity;
    // The jobs follow the capacity the dynamic parameters give above the section's.
    jobs->ApplyDynamicParameters(m_pSection ? m_pSection->GetCustomerCapacity() : 0, capacity);
    if (enabled)
    {
        // Each job type counts by its weight. With 4 of 4 workers at weight 2 and 1 of 2 at weight
        // 4, the ratio is 12 / 16 = 0.75, and a capacity of 40 becomes 30, rounded down. Without a
        // manager the weights stay 0 and staff sets no limit.
        u64 current = 0;
        u64 maximum = 0;
        for (u32 type = 1; type <= 4; ++type)
            if (const stoGemTourismJob* job = jobs->FindJobType(type))
            {
                current += (u64)job->GetCurrentWorkers() * weights[type - 1];
                maximum += (u64)job->m_uMaxWorkers * weights[type - 1];
            }
        // No weighted jobs asked: the staff does not limit the capacity.
        if (maximum > 0)
        {
            const f32 ratio = (f32)((f64)current / (f64)maximum);
            capacity = (u32)((f64)capacity * (f64)ratio);
        }
    }
    SetNbMaxClients(capacity);
}

f32 stoCoTouristActivity::DomainCoverage(f32 coverage, f32 stoCoTouristActivity::*field) const
{
    // Inside a domain the passed coverage is ignored and the parent's field is copied, or 0
    // without a parent activity. The copy is taken at the time of the call, so the parent has to
    // be updated first.
    if (!m_pParentDomain)
        return coverage;
    const stoCoTouristActivity* parent = GetParentActivity();
    return parent ? parent->*field : 0.0f;
}

void stoCoTouristActivity::SetElecCoverage(f32 coverage)
{
    // Tests the domain flag and not the domain pointer, so an activity whose domain was not found
    // gets 0 here instead of the passed value.
    if (!IsDomainEnabled())
        m_fElecCoverage = coverage;
    else
    {
        const stoCoTouristActivity* parent = GetParentActivity();
        m_fElecCoverage = parent ? parent->m_fElecCoverage : 0.0f;
    }
}

void stoCoTouristActivity::SetWasteCoverage(f32 coverage)
{
    m_fWasteCoverage = DomainCoverage(coverage, &stoCoTouristActivity::m_fWasteCoverage);
}

void stoCoTouristActivity::SetHealthCoverage(f32 coverage)
{
    m_fHealthCoverage = DomainCoverage(coverage, &stoCoTouristActivity::m_fHealthCoverage);
}

void stoCoTouristActivity::SetSecurityCoverage(f32 coverage)
{
    m_fSecurityCoverage = DomainCoverage(coverage, &stoCoTouristActivity::m_fSecurityCoverage);
}

bool stoCoTouristActivity::OnDestroy()
{
    // The manager is told before the base class takes the component down.
    stoTouristManager::s_ForgetDestroyed(this);
    return ceComponent::OnDestroy();
}
