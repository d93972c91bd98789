// The activity's sim-info messages and alert of the turn, and its Lua table.
#include <cmath>

#include <lua.h>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "saCoSimAlert.h"
#include "sbCoEntityPosition.h"
#include "sbSimLinks.h"
#include "scHistoLua.h"
#include "scTimeManager.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "stoCoGemCompany.h"
#include "stoCoGemDomain.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoParkEntrance.h"
#include "stoCoTouristActivity.h"
#include "stoETouristLeavingCause.h"
#include "stoPsTouristActivity.h"
#include "stoTouristManager.h"

namespace
{
// Turns the activity's state into what the player sees, along two paths that both start in
// OnMessage. The rebuild path clears the entity's sim-info messages and current alert, posts
// messages anew from the entity's other components, and then raises at most one alert. The Lua
// path only reads the activity and writes a nested table into the one the request left on the Lua
// stack. The alert path depends on order: the old alert has to be cleared before new ones are
// offered, because the first one raised blocks the rest.
constexpr s32 kActivitySimInfoType = 11;   // VINCOSIMINFO
constexpr s32 kActivityAlertType = 69;     // SACOSIMALERT
constexpr s32 kActivityPositionType = 0;   // SBCOENTITYPOSITION
constexpr s32 kActivityRebuildMessage = 2; // rebuild the sim-info messages
constexpr s32 kActivityLuaMessage = 13;    // Lua information request
// Slots starting before this many hours after the current step count for the fill rate.
constexpr u32 kFillRateLookAhead = 8;

// Posting goes through a function pointer in sbSimLinks; while that is not set, the message is
// dropped silently.
void PostActivityMessage(ceComponent* simInfo, const char* message)
{
    if (sbSimLinks::s_Get().m_pfnAddSimInfoMessage)
        sbSimLinks::s_Get().m_pfnAddSimInfoMessage(simInfo, message);
}

// Looks a component up by the type number its own class declares. The cast is unchecked, so
// E_COMPONENT_TYPE has to be the number that class is registered under. A null entity gives null,
// which lets callers test a single pointer.
template <class Component>
Component* ActivityPart(const ceEntity* entity)
{
    return entity ? static_cast<Component*>(entity->GetComponent(Component::E_COMPONENT_TYPE)) : nullptr;
}
} // namespace

// Dispatch goes by the message's own type; the code argument is ignored. Without a time manager
// the rebuild runs with turn 0.
void stoCoTouristActivity::OnMessage(s32, const cmeMessage& message)
{
    if (message.GetType() == kActivityRebuildMessage)
    {
        const scTimeManager* clock = scTimeManager::s_FindInstance();
        UpdateAlerts(clock ? clock->GetActiveTurn() : 0);
    }
    else if (message.GetType() == kActivityLuaMessage)
    {
        lua_State* L = message.GetParam<lua_State*>(0);
        // The request's table must be on top of the stack; anything else there leaves the request
        // unanswered.
        if (L && lua_istable(L, -1))
            FillLuaInfo(L, -1);
    }
}

// The pointer is kept after the first successful lookup. A failed lookup is not remembered, so the
// next call searches again.
saCoSimAlert* stoCoTouristActivity::FindAlert()
{
    if (!m_pAlert && GetEntity())
        m_pAlert = static_cast<saCoSimAlert*>(GetEntity()->GetComponent(kActivityAlertType));
    return m_pAlert;
}

// The stored name is cleared even when no alert component is found, since SetAlert shows nothing
// new while a name is stored.
void stoCoTouristActivity::ClearCurrentAlert()
{
    if (!m_strCurrentAlert.IsEmpty())
        if (saCoSimAlert* alert = FindAlert())
            alert->Remove(oxFixedString(m_strCurrentAlert.c_str()));
    m_strCurrentAlert.Clear();
}

// Expects ClearCurrentAlert to have run first and each id to be passed once per rebuild. A raised
// id that finds another alert current takes the else branch and is removed: with electricity and
// waste both raised in that order, electricity is stored and shown, and waste is removed.
void stoCoTouristActivity::SetAlert(bool raise, const char* id)
{
    saCoSimAlert* alert = FindAlert();
    if (!alert || !id)
        return;
    if (raise && m_strCurrentAlert.IsEmpty())
    {
        m_strCurrentAlert = id;
        alert->Add(oxFixedString(id), nullptr);
    }
    else
        alert->Remove(oxFixedString(id));
}

void stoCoTouristActivity::PostBusinessMessages(ceComponent* simInfo, u32 turn, u32 completionTurn) const
{
    const auto* company = ActivityPart<stoCoGemCompany>(GetEntity());
    f64 balance = 0.0;
    // Results are reported from the second turn after completion: completed in turn 10, turn 11
    // gives 1 and stops here, turn 12 gives 2 and goes on. The balance is requested last because
    // that call also fills the variable used below.
    if (!company || turn - completionTurn < 2 || !company->GetTotalPeriodGrossBalance(balance))
        return;
    PostActivityMessage(simInfo, balance > 0.0   ? "GEMSKI_ACTIVITY_BALANCE_POSITIVE"
                                 : balance < 0.0 ? "GEMSKI_ACTIVITY_BALANCE_NEGATIVE"
                                                 : "GEMSKI_ACTIVITY_BALANCE_NEUTRAL");
    const scTimeManager* clock = scTimeManager::s_FindInstance();
    // Only the upper end is bounded, so slots that have already started count too. At step 10 the
    // horizon is 18, and a slot starting at 17 counts while one starting at 18 does not.
    const u32 horizon = (clock ? clock->GetActiveStep() : 0) + kFillRateLookAhead;
    f32 sum = 0.0f;
    u32 slots = 0;
    for (const stoTimeSlotActivity& slot : m_vTimeSlots)
        if (slot.m_uStartTime < horizon && slot.m_bWasOpenYesterday)
        {
            ++slots;
            if (m_uNbMaxClients > 0)
                sum += (f32)slot.m_uTouristToday / (f32)m_uNbMaxClients;
        }
    // Without a qualifying slot or a maximum the rate is undefined: nothing is posted.
    if (slots == 0 || m_uNbMaxClients == 0)
        return;
    // The mean of the slots' own rates, in percent. With a maximum of 20 and two slots holding 10
    // and 5 tourists, the sum is 0.5 + 0.25 = 0.75 and the rate 37.5.
    const f32 rate = sum / (f32)slots * 100.0f;
    const stoTouristManager* tourism = stoTouristManager::s_FindInstance();
    // The comparison is strict, so a rate equal to the manager's threshold posts nothing.
    if (std::isfinite(rate) && tourism && tourism->GetLowSlotFillRate() > rate)
        PostActivityMessage(simInfo, "GEMSKI_ACTIVITY_LOW_SLOT_FILLRATE");
}

// Acts only when the entity itself carries the domain component; belonging to a domain through
// m_pParentDomain is not enough. Both counter updates run before the counts are read further down.
void stoCoTouristActivity::PostDomainMessages(ceComponent* simInfo) const
{
    auto* domain = ActivityPart<stoCoGemDomain>(GetEntity());
    if (!domain)
        return;
    domain->UpdateTrackCounters();
    domain->UpdateStaffCounters();
    if (domain->GetParkEntrances().empty())
        PostActivityMessage(simInfo, "GEMSKI_DOMAIN_MISSING_PARKENTRANCE");
    if (domain->GetActivities().empty())
        PostActivityMessage(simInfo, "GEMSKI_DOMAIN_MISSING_ACTIVITIES");
    if (domain->GetUnavailableTrackCount() != 0)
        PostActivityMessage(simInfo, "GEMSKI_DOMAIN_UNAVAILABLE_TRACKS");
    if (domain->GetUnstaffedActivityCount() != 0)
        PostActivityMessage(simInfo, "GEMSKI_DOMAIN_NO_WORKERS");
}

// Without a sim-info component nothing happens at all, and an alert shown earlier stays as it is.
void stoCoTouristActivity::UpdateAlerts(u32 turn)
{
    ceEntity* entity = GetEntity();
    ceComponent* simInfo = entity ? entity->GetComponent(kActivitySimInfoType) : nullptr;
    if (!simInfo)
        return;
    if (sbSimLinks::s_Get().m_pfnClearSimInfo)
        sbSimLinks::s_Get().m_pfnClearSimInfo(simInfo);
    ClearCurrentAlert();
    bool needElectricity = false, needWaste = false, needWorker = false;
    const auto* entrance = ActivityPart<stoCoParkEntrance>(entity);
    // An entity without a park entrance passes; one that has an entrance must have a selectable
    // one. Otherwise the three flags stay false and the calls at the end take their alerts away.
    if (!entrance || stoCoGemDomain::IsSelectableParkEntrance(entrance))
    {
        const auto* state = static_cast<const scnCoConstructionState*>(
            entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE));
        // Workers, balance and domain are examined only in the normal construction state. The
        // coverage tests after this block run in every state.
        if (state && state->GetState() == scnEConstructionState_NORMAL)
        {
            if (const auto* jobs = ActivityPart<stoCoGemTourismJobProvider>(entity))
            {
                const u32 current = jobs->GetNbCurrentWorkers();
                // Only a complete lack of workers raises the alert: 0 workers sets needWorker,
                // while 3 of 5 posts just the milder message.
                if (current == 0)
                {
                    PostActivityMessage(simInfo, "GEMSKI_NEED_WORKERS");
                    needWorker = true;
                }
                else if (jobs->GetNbMaxWorkers() > current)
                    PostActivityMessage(simInfo, "GEMSKI_ACTIVITY_NEED_MORE_WORKERS");
                if (jobs->HasWorkersBeenRemoved())
                    PostActivityMessage(simInfo, "GEMSKI_ACTIVITY_WORKERS_HAVE_BEEN_REMOVED");
            }
            PostBusinessMessages(simInfo, turn, state->GetCompletionTurn());
            if (IsDomainEnabled() && !m_pParentDomain)
                PostActivityMessage(simInfo, "GEMSKI_ACTIVITY_MISSING_PARENT_DOMAIN");
            PostDomainMessages(simInfo);
        }
        // Anything but exactly 100 counts as a need, including the initial -1 of a coverage that
        // was never set.
        needElectricity = m_fElecCoverage != 100.0f;
        needWaste = m_fWasteCoverage != 100.0f;
        if (needElectricity)
            PostActivityMessage(simInfo, "GEMSKI_NEED_ELECTRICITY");
        if (needWaste)
            PostActivityMessage(simInfo, "GEMSKI_NEED_WASTESTATION");
    }
    // The order of these calls is the priority: electricity, waste, workers. They run even with
    // false flags, so an alert whose need has gone is removed.
    SetAlert(needElectricity, "GemNeedElectricity");
    SetAlert(needWaste, "GemNeedWasteTreatment");
    SetAlert(needWorker, "GemNeedWorker");
}

// The table argument must be an absolute stack index, because the pushes here would shift a
// relative one. Each entry is popped by lua_rawseti and the list by lua_setfield.
void stoCoTouristActivity::FillLuaSlots(lua_State* L, s32 table) const
{
    lua_newtable(L);
    const s32 list = lua_gettop(L);
    // Lua sequences start at 1, so the first slot gets key 1.
    s32 index = 1;
    for (const stoTimeSlotActivity& slot : m_vTimeSlots)
    {
        lua_newtable(L);
        const s32 entry = lua_gettop(L);
        // Flags are written as the integers 1 and 0. Lua treats 0 as true, so a script has to
        // compare the value instead of testing it directly.
        scHistoSetInteger(L, entry, "AlwaysLocked", slot.m_bAlwaysLocked ? 1 : 0);
        scHistoSetInteger(L, entry, "Closed", slot.m_bClosed ? 1 : 0);
        scHistoSetInteger(L, entry, "Unlocked", slot.m_bUnlocked ? 1 : 0);
        scHistoSetInteger(L, entry, "WasOpenYesterday", slot.m_bWasOpenYesterday ? 1 : 0);
        scHistoSetNumber(L, entry, "UnlockCost", slot.m_dUnlockCost);
        scHistoSetNumber(L, entry, "UpkeepCost", slot.m_dUpkeepCost);
        scHistoSetInteger(L, entry, "TouristPreviousDay", slot.m_uTouristPreviousDay);
        scHistoSetInteger(L, entry, "TouristToday", slot.m_uTouristToday);
        scHistoSetInteger(L, entry, "EndTime", slot.m_uEndTime);
        scHistoSetInteger(L, entry, "StartTime", slot.m_uStartTime);
        lua_rawseti(L, list, index++);
    }
    lua_setfield(L, table, "TimeSlots");
}

// Without a section each key is still written, with the value 0, so scripts need not check for
// missing fields.
void stoCoTouristActivity::FillLuaProto(lua_State* L, s32 table) const
{
    lua_newtable(L);
    const s32 proto = lua_gettop(L);
    const stoPsTouristActivity* section = m_pSection;
    const auto attractiveness = [section](u32 index) { return section ? section->GetAttractiveness(index) : 0u; };
    const auto gauge = [section](u32 index) { return section ? section->GetGauge(index) : 0.0f; };
    scHistoSetInteger(L, proto, "AttractivenessAthletic", attractiveness(stoETouristAttractiveness_Athletic));
    scHistoSetInteger(L, proto, "AttractivenessConsumer", attractiveness(stoETouristAttractiveness_Consumer));
    scHistoSetInteger(L, proto, "AttractivenessGluttony", attractiveness(stoETouristAttractiveness_Gluttony));
    scHistoSetInteger(L, proto, "AttractivenessRichness", attractiveness(stoETouristAttractiveness_Richness));
    scHistoSetInteger(L, proto, "AttractivenessSociability", attractiveness(stoETouristAttractiveness_Sociability));
    scHistoSetNumber(L, proto, "GaugeEnergy", gauge(stoETouristGauge_Energy));
    scHistoSetNumber(L, proto, "GaugeFun", gauge(stoETouristGauge_Fun));
    scHistoSetNumber(L, proto, "GaugeSatiety", gauge(stoETouristGauge_Satiety));
    scHistoSetNumber(L, proto, "GaugeSecurity", gauge(stoETouristGauge_Security));
    scHistoSetNumber(L, proto, "GaugeTemperatureComfort", gauge(stoETouristGauge_TemperatureComfort));
    scHistoSetNumber(L, proto, "GaugeWC", gauge(stoETouristGauge_WC));
    scHistoSetInteger(L, proto, "CustomerCapacity", section ? section->GetCustomerCapacity() : 0);
    // This is the section's default price; the price in force is the "Price" of the enclosing
    // table.
    scHistoSetNumber(L, proto, "Price", section ? section->GetCustomerPriceDefault() : 0.0f);
    scHistoSetNumber(L, proto, "MinPrice", section ? section->GetCustomerMinPrice() : 0.0f);
    scHistoSetNumber(L, proto, "MaxPrice", section ? section->GetCustomerMaxPrice() : 0.0f);
    lua_setfield(L, table, "Proto");
}

void stoCoTouristActivity::FillLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    // Made absolute before anything is pushed: with the request's table at position 5, an index of
    // -1 means 5 now but would mean the new table at 6 after lua_newtable.
    const s32 parent = scHistoAbsIndex(L, tableIndex);
    lua_newtable(L);
    const s32 table = lua_gettop(L);
    // A light userdata is a bare pointer: Lua neither owns the activity nor keeps it alive. The
    // const_cast is needed because the call takes a non-const void pointer.
    lua_pushlightuserdata(L, const_cast<stoCoTouristActivity*>(this));
    lua_setfield(L, table, "ID");
    FillLuaSlots(L, table);
    FillLuaProto(L, table);
    lua_pushstring(L, GetPrototypeName().c_str());
    lua_setfield(L, table, "Name");
    scHistoSetNumber(L, table, "AvgTouristsPerDayLastMonth", GetAvgTouristsPerDayLastMonth());
    scHistoSetInteger(L, table, "TouristCapacityPerDay", GetTouristCapacityPerDay());
    scHistoSetNumber(L, table, "Price", m_dPrice);
    scHistoSetNumber(L, table, "PricePercent", m_fPricePercent);
    scHistoSetNumber(L, table, "IncomeToBeCashed", m_dIncomeToBeCashed);
    scHistoSetNumber(L, table, "IncomeYesterday", m_dIncomeYesterday);
    scHistoSetNumber(L, table, "IncomeSinceStart", m_dIncomeSinceStart);
    scHistoSetInteger(L, table, "NumberOfClientsYesterday", m_uClientsYesterday);
    scHistoSetInteger(L, table, "NumberOfClientsToday", m_uClientsToday);
    scHistoSetInteger(L, table, "TotalTouristsThisMonth", m_uTouristsThisMonth);
    scHistoSetInteger(L, table, "TotalTouristsLastMonth", m_uTouristsLastMonth);
    // Takes the computed limit from GetEffectiveMaxClients, whereas the low fill rate message
    // divides by the stored m_uNbMaxClients.
    scHistoSetInteger(L, table, "NbMaxClients", GetEffectiveMaxClients());
    scHistoSetNumber(L, table, "CustomerPercentage", m_fCustomerPercentage);
    scHistoSetNumber(L, table, "ElecCoverage", m_fElecCoverage);
    scHistoSetNumber(L, table, "WasteCoverage", m_fWasteCoverage);
    scHistoSetNumber(L, table, "HealthCoverage", m_fHealthCoverage);
    scHistoSetNumber(L, table, "SecurityCoverage", m_fSecurityCoverage);
    scHistoSetNumber(L, table, "Satisfaction", m_fSatisfaction);
    scHistoSetInteger(L, table, "Capacity", m_uCapacity);
    // Without a position component the keys X, Y and Z are left out instead of being set to 0.
    if (const auto* position = static_cast<const sbCoEntityPosition*>(
            GetEntity() ? GetEntity()->GetComponent(kActivityPositionType) : nullptr))
    {
        const P3f& at = position->GetPosition();
        scHistoSetInteger(L, table, "X", scHistoClampedInteger(at.x));
        scHistoSetInteger(L, table, "Y", scHistoClampedInteger(at.y));
        scHistoSetInteger(L, table, "Z", scHistoClampedInteger(at.z));
    }
    // Pops the finished table into the request's table, replacing any earlier "GemActivity" entry
    // there.
    lua_setfield(L, parent, "GemActivity");
}
