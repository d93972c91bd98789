/*
 * Keeps a hotel's lodged tourists, income and satisfaction, and presents them as messages, alerts,
 * icons, properties, Lua tables and save data. AddTourist, RemoveTourist and ReleaseTourists
 * change the list, and each also updates the link between a tourist's stay figure and m_Mean, so
 * that GetAverageTouristSatisfaction can reuse its result while nothing has changed. OnMessage
 * leads either to UpdateSimInfo, which clears and reposts the whole display, or to FillLuaInfo.
 * Loading swaps the list for references that are resolved later, so the average is not kept again
 * until PostLoad has run.
 */
#include "stoCoTouristHotel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <lua.h>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "cmeMessage.h"
#include "saCoSimAlert.h"
#include "sbSimLinks.h"
#include "scHistoLua.h"
#include "scTimeManager.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sgmCoCompanyAgent.h"
#include "sgmPsCompany.h"
#include "stoCoGemCompany.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoTourist.h"
#include "stoPsTouristHotel.h"
#include "stoRecordChunk.h"
#include "stoStaySatisfaction.h"
#include "stoTouristManager.h"

namespace
{
constexpr s32 kHotelSimInfoType = 11;  // VINCOSIMINFO
constexpr s32 kHotelAlertType = 69;    // SACOSIMALERT
constexpr s32 kMessageSimInfo = 2;     // rebuild the sim-info messages
constexpr s32 kMessageLuaInfo = 13;    // Lua information request
constexpr f32 kHotelIconValue = 30.0f; // the floating icons' value
// The two thresholds also split the satisfaction message: below 40 is low, from 40 to below 60 is
// medium, and 60 or more is high.
constexpr f32 kHotelNeedThreshold = 40.0f;
constexpr f32 kHotelHighThreshold = 60.0f;

void PostHotelMessage(ceComponent* simInfo, const char* message)
{
    // The link is a function pointer that may be unset; the message is then dropped.
    if (sbSimLinks::s_Get().m_pfnAddSimInfoMessage)
        sbSimLinks::s_Get().m_pfnAddSimInfoMessage(simInfo, message);
}

// The active timer's step, and the step before it (the last of the turn before step 0).
void HotelSteps(u32& step, u32& previous)
{
    const scTimeManager* clock = scTimeManager::s_FindInstance();
    step = clock ? clock->GetActiveStep() : 0;
    const u32 steps = clock ? clock->GetActiveTurnStepCount() : 0;
    // In a turn of 24 steps, step 5 gives 4 and step 0 gives 23. Without a clock both values are
    // 0.
    previous = step > 0 ? step - 1 : (steps > 0 ? steps - 1 : 0);
}
} // namespace

// The index-th lodged tourist; null past the end of the list.
class stoHotelTouristAccess : public mpAggregationAccessMethod<stoCoTouristHotel, stoCoTourist>
{
public:
    explicit stoHotelTouristAccess(u32 index) : m_uIndex(index) {}
    stoCoTourist* GetMember(stoCoTouristHotel* hotel) const override
    {
        // The list itself may hold null entries, so a valid index can also give null.
        return hotel && m_uIndex < hotel->GetNbTourists() ? hotel->GetTourists()[m_uIndex] : nullptr;
    }

private:
    u32 m_uIndex;
};

MP_IMPLEMENT_PROPERTY_SET(stoCoTouristHotel)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoCoTouristHotel, GetProperties)

void stoCoTouristHotel::s_FillPropertySet(mpPropertySet<stoCoTouristHotel>& set)
{
    using H = stoCoTouristHotel;
    const u32 ro = mpEFlag_READONLY;
    // The number of paths is fixed for the class. Tourists beyond E_TOURIST_PATHS have no path of
    // their own but still count in Hotel/NbTourists.
    for (u32 n = 1; n <= E_TOURIST_PATHS; ++n)
    {
        char path[24];
        // The number is padded to two digits, so index 0 is found under Hotel/Tourist01.
        std::snprintf(path, sizeof(path), "Hotel/Tourist%02u", n);
        set.Aggregate(stoCoTourist::s_GetPropertySet(), mpMakeAccessMethod<stoHotelTouristAccess>(n - 1), path);
    }
    // Values worked out on demand are bound to a getter. Those bound to a field are read and
    // written directly, without passing through a method of the hotel.
    set.AddVariable("Hotel/NbTourists", &H::GetNbTourists, &H::IgnoreCount, ro);
    set.AddVariable("Hotel/NbMaxTouristBeds", &H::m_uNbMaxTouristBeds, 0);
    set.AddVariable("Hotel/TouristMaxCapacity", &H::GetMaxTourist, &H::IgnoreCount, ro);
    set.AddVariable("Hotel/Richness", &H::GetRichness, &H::IgnoreCount, ro);
    set.AddVariable("Hotel/Budget/PriceForTourist", &H::m_dPriceForTourist, 0);
    set.AddVariable("Hotel/Budget/IncomeToBeCashed", &H::m_dIncomeToBeCashed, 0);
    set.AddVariable("Hotel/Budget/IncomeYesterday", &H::m_dIncomeYesterday, 0);
    set.AddVariable("Hotel/Budget/IncomeSinceStart", &H::m_dIncomeSinceStart, ro);
    set.AddVariable("Hotel/Satisfaction/GlobalHotel", &H::m_fSatisfactionGlobalHotel, 0);
    set.AddVariable("Hotel/Satisfaction/Entertainment", &H::m_fSatisfactionEntertainment, 0);
    set.AddVariable("Hotel/Satisfaction/Greenery", &H::m_fSatisfactionGreenery, 0);
    set.AddVariable("Hotel/Satisfaction/HealthServices", &H::m_fSatisfactionHealthServices, 0);
    set.AddVariable("Hotel/Satisfaction/Security", &H::m_fSatisfactionSecurity, 0);
    set.AddVariable("Hotel/Satisfaction/Supply", &H::m_fSatisfactionSupply, 0);
    set.AddVariable("Hotel/ElecCoverage", &H::m_fElecCoverage, ro);
    set.AddVariable("Hotel/WasteCoverage", &H::m_fWasteCoverage, ro);
}

stoCoTouristHotel::stoCoTouristHotel() { BindPool("STOCOTOURISTHOTEL"); }

stoCoTouristHotel::~stoCoTouristHotel() = default;

bool stoCoTouristHotel::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    ceComponent::OnCreate(entity, prototype);
    cePrototypeSection* section = prototype ? prototype->GetSection(stoPsTouristHotel::E_SECTION_TYPE, true) : nullptr;
    // The cast gives null both for a missing section and for one of another type. Creation still
    // succeeds, but the hotel then has a capacity of 0 and no valid richness, so AddTourist turns
    // everyone away.
    m_pPrototype = dynamic_cast<stoPsTouristHotel*>(section);
    // This is only the starting price; a loaded chunk of version 1 or later replaces it.
    m_dPriceForTourist = m_pPrototype ? m_pPrototype->GetDefaultPrice() : 0.0;
    return true;
}

bool stoCoTouristHotel::OnDestroy()
{
    // The manager drops the hotel first, then the tourists are told, and the base class is torn
    // down last, after the steps that belong to the hotel.
    stoTouristManager::s_ForgetDestroyed(this);
    ReleaseTourists();
    return ceComponent::OnDestroy();
}

void stoCoTouristHotel::OnMessage(s32, const cmeMessage& message)
{
    if (message.GetType() == kMessageSimInfo)
    {
        const scTimeManager* clock = scTimeManager::s_FindInstance();
        const u32 turn = clock ? clock->GetActiveTurn() : 0;
        // The turn is 0 when there is no clock, which keeps the balance message in
        // UpdateOperatingMessages from being posted.
        UpdateSimInfo(&turn);
    }
    else if (message.GetType() == kMessageLuaInfo)
    {
        lua_State* L = message.GetParam<lua_State*>(0);
        // The sender must leave the table to fill on top of the Lua stack; anything else there is
        // ignored.
        if (L && lua_istable(L, -1))
            FillLuaInfo(L, -1);
    }
}

u32 stoCoTouristHotel::GetMaxTourist() const { return m_pPrototype ? m_pPrototype->GetMaxTourist() : 0; }
u32 stoCoTouristHotel::GetRichness() const { return m_pPrototype ? m_pPrototype->GetRichness() : 0; }
bool stoCoTouristHotel::HasValidRichness() const { return m_pPrototype && m_pPrototype->HasValidRichness(); }

oxString stoCoTouristHotel::GetPrototypeName() const
{
    const ceEntity* entity = GetEntity();
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    return prototype ? prototype->GetFilename() : oxString();
}

bool stoCoTouristHotel::HasTourist(const stoCoTourist* tourist) const
{
    return std::find(m_vpTourists.begin(), m_vpTourists.end(), tourist) != m_vpTourists.end();
}

// Follows the entity's company agent to its company section and asks the manager for the town hall
// tagged with that company's gem type. A missing link on the way gives null, which ShowIcon
// accepts.
ceEntity* stoCoTouristHotel::FindTownHall() const
{
    const ceEntity* entity = GetEntity();
    const auto* agent =
        entity ? static_cast<const sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
               : nullptr;
    const sgmPsCompany* company = agent ? agent->GetSection() : nullptr;
    const stoTouristManager* tourism = stoTouristManager::s_FindInstance();
    if (!company || !tourism)
        return nullptr;
    return tourism->GetTownHallWithTag(company->GetGemType().c_str());
}

void stoCoTouristHotel::ShowIcon(ceEntity* target, const char* icon)
{
    ceComponent* simInfo = target ? target->GetComponent(kHotelSimInfoType) : nullptr;
    if (simInfo && sbSimLinks::s_Get().m_pfnPostSimInfo)
        sbSimLinks::s_Get().m_pfnPostSimInfo(simInfo, icon, kHotelIconValue);
}

void stoCoTouristHotel::AddTourist(stoCoTourist* tourist)
{
    // Duplicates are refused because a tourist listed twice would count twice in the income and in
    // the average.
    if (!tourist || HasTourist(tourist))
        return;
    // Free beds are not looked at here; GetNbFreeBeds is where a caller learns how many are left.
    if (!HasValidRichness())
    {
        OX_ERROR(kstoRecordModule, "stoCoTouristHotel::AddTourist : hotel <%s> of richness %u lodges nobody",
                 GetPrototypeName().c_str(), GetRichness());
        return;
    }
    m_vpTourists.push_back(tourist);
    CountTowardMean(tourist);
    // The kept average was computed without the new tourist, so it has to be worked out again at
    // the next request.
    ForgetMean();
    ShowIcon(FindTownHall(), "CitizenIn");
}

void stoCoTouristHotel::RemoveTourist(stoCoTourist* tourist)
{
    auto found = std::find(m_vpTourists.begin(), m_vpTourists.end(), tourist);
    // The null test is needed beside the search, since the list may hold null entries and a search
    // for null could succeed.
    if (!tourist || found == m_vpTourists.end())
        return;
    m_vpTourists.erase(found);
    StopCountingTowardMean(tourist);
    ForgetMean();
    ceEntity* target = nullptr;
    // A tourist whose stay has ended is shown leaving at the town hall. One who leaves early is
    // shown at the hotel, and two of the possible causes are also remembered for the messages.
    if (tourist->IsStayOver())
        target = FindTownHall();
    else
    {
        target = GetEntity();
        u32 step = 0, previous = 0;
        HotelSteps(step, previous);
        const stoETouristLeavingCause cause = tourist->GetLeavingCause();
        // Storing the step before the present one keeps the message up for almost a full turn.
        // With 24 steps, a departure at step 5 stores 4, so UpdateDepartureMessages posts the
        // message from step 5 round to step 3 and drops it at step 4.
        if (cause == stoETouristLeavingCause_LowSatisfaction)
            m_iLowSatisfactionDepartureStep = (s32)previous;
        else if (cause == stoETouristLeavingCause_NoMoney)
            m_iNoMoneyDepartureStep = (s32)previous;
    }
    ShowIcon(target, "CitizenOut");
}

void stoCoTouristHotel::ReleaseTourists()
{
    // Taken first: a tourist that forgets the hotel does not call back into the list.
    oxVector<stoCoTourist*> tourists;
    tourists.swap(m_vpTourists);
    ForgetMean();
    for (stoCoTourist* tourist : tourists)
        if (tourist)
        {
            // The figure is unlinked before the tourist hears of the removal, so it no longer
            // points at a mean that goes away with this hotel.
            StopCountingTowardMean(tourist);
            tourist->OnHotelRemoved(this);
        }
}

void stoCoTouristHotel::CountTowardMean(stoCoTourist* tourist)
{
    stoStayFigure& figure = tourist->GetSatisfaction().m_fStay;
    // A figure counts toward one mean at a time. The mean that loses it can no longer rely on its
    // kept value, so that value is marked as out of date.
    if (stoStayMean* before = figure.GetMean())
        before->m_bKept = false;
    figure.SetMean(&m_Mean);
}

void stoCoTouristHotel::StopCountingTowardMean(stoCoTourist* tourist)
{
    stoStayFigure& figure = tourist->GetSatisfaction().m_fStay;
    // The figure may already count toward another hotel's mean, and that link must stay.
    if (figure.GetMean() == &m_Mean)
        figure.SetMean(nullptr);
}

u32 stoCoTouristHotel::GetNbAvailableBeds() const
{
    // Either all beds or none: both coverages must be exactly 100. Lodged tourists are not
    // subtracted, unlike in GetNbFreeBeds.
    return (m_fElecCoverage == 100.0f && m_fWasteCoverage == 100.0f) ? m_uNbMaxTouristBeds : 0;
}

u32 stoCoTouristHotel::GetNbFreeBeds() const
{
    if (m_fElecCoverage != 100.0f || m_fWasteCoverage != 100.0f || !HasValidRichness())
        return 0;
    const u32 beds = GetMaxTourist();
    // The comparison keeps the unsigned subtraction from wrapping: 20 places with 23 tourists give
    // 0, not a huge number. The capacity comes from the prototype section and not from
    // m_uNbMaxTouristBeds.
    return beds > GetNbTourists() ? beds - GetNbTourists() : 0;
}

f32 stoCoTouristHotel::GetSatisfaction() const
{
    // A global figure of -1 means that there is no value yet. Here it reads as 0, as does a hotel
    // without full coverage, while the stored figure stays untouched and is what the Lua tables
    // show.
    if (m_fSatisfactionGlobalHotel == -1.0f || m_fElecCoverage != 100.0f || m_fWasteCoverage != 100.0f)
        return 0.0f;
    return m_fSatisfactionGlobalHotel;
}

f32 stoCoTouristHotel::GetAverageTouristSatisfaction() const
{
    if (m_Mean.m_bKept)
        return m_Mean.m_fValue;
    // Kept only when every lodged tourist's figure counts toward this mean; a
    // listed figure that counts toward none (after a load) is taken on.
    bool keep = m_bMeanKeepable;
    f64 sum = 0.0;
    u32 count = 0;
    for (stoCoTourist* tourist : m_vpTourists)
        if (tourist)
        {
            stoStayFigure& figure = tourist->GetSatisfaction().m_fStay;
            // A figure that counts toward another mean would not tell this one about its changes.
            // The average is then still correct for this call, but it is computed afresh the next
            // time.
            if (keep && figure.GetMean() != &m_Mean)
            {
                if (figure.GetMean())
                    keep = false;
                else
                    figure.SetMean(&m_Mean);
            }
            sum += figure.Get();
            ++count;
        }
    // Figures of 60 and 90 give 75. An empty hotel gives 100, which also avoids dividing by zero.
    const f32 mean = count ? (f32)(sum / count) : 100.0f;
    if (keep)
    {
        m_Mean.m_fValue = mean;
        m_Mean.m_bKept = true;
    }
    return mean;
}

void stoCoTouristHotel::PostLoad(cbSave* save)
{
    ceComponent::PostLoad(save);
    // From here on the list's references can be relied on, so an average may be kept again.
    // ForgetMean drops whatever was worked out before.
    m_bMeanKeepable = true;
    ForgetMean();
}

void stoCoTouristHotel::SetSatisfactionGlobalHotel(f32 value)
{
    // The range starts at 0, so this setter cannot bring back the -1 that GetSatisfaction treats
    // as no value.
    m_fSatisfactionGlobalHotel = stoWholeNumber(value, 0.0f, 100.0f);
}

void stoCoTouristHotel::AddIncome(f64 income)
{
    // Yesterday's income is replaced while the other two add up. Calls with 100 and then 50 leave
    // 50 for yesterday and add 150 to each of the sums.
    m_dIncomeYesterday = income;
    m_dIncomeToBeCashed += income;
    m_dIncomeSinceStart += income;
}

u32 stoCoTouristHotel::UpdateDailyIncome()
{
    const u32 tourists = GetNbTourists();
    // A price of 25 with 12 tourists books 300, and 12 is returned.
    AddIncome(m_dPriceForTourist * (f64)tourists);
    return tourists;
}

saCoSimAlert* stoCoTouristHotel::FindAlert()
{
    // The component is looked up once and then remembered. A failed lookup is repeated at the next
    // call, so an alert component added later is still found.
    if (!m_pAlert && GetEntity())
        m_pAlert = static_cast<saCoSimAlert*>(GetEntity()->GetComponent(kHotelAlertType));
    return m_pAlert;
}

void stoCoTouristHotel::ClearShownAlert()
{
    // FindAlert fills m_pAlert, so the test must come before the pointer is used in the call
    // below.
    if (!m_strShownAlert.IsEmpty() && FindAlert())
        m_pAlert->Remove(oxFixedString(m_strShownAlert.c_str()));
    m_strShownAlert.Clear();
}

// Switching off removes the named alert even if m_strShownAlert does not know it, as can happen
// after a load. Switching on does nothing while another alert is shown, so the hotel shows one
// alert at a time and the first request wins.
void stoCoTouristHotel::SetAlert(const char* name, bool on)
{
    saCoSimAlert* alert = FindAlert();
    if (!alert)
        return;
    if (!on)
    {
        // Names are compared as text first: an alert that is not shown needs no interned name.
        for (const saSimAlert& shown : alert->GetAlerts())
            if (std::strcmp(shown.GetName().c_str(), name) == 0)
            {
                alert->Remove(oxFixedString(name));
                // The walk must end here, since Remove may change the list that is being iterated.
                break;
            }
    }
    else if (m_strShownAlert.IsEmpty())
    {
        m_strShownAlert = name;
        alert->Add(oxFixedString(name), nullptr);
    }
}

void stoCoTouristHotel::UpdateSimInfo(const u32* turn)
{
    ceEntity* entity = GetEntity();
    ceComponent* simInfo = entity ? entity->GetComponent(kHotelSimInfoType) : nullptr;
    if (!simInfo)
        return;
    if (sbSimLinks::s_Get().m_pfnClearSimInfo)
        sbSimLinks::s_Get().m_pfnClearSimInfo(simInfo);
    // Must run before the SetAlert calls below: a name still remembered from the last update would
    // block every new alert.
    ClearShownAlert();
    bool needWorker = false;
    const auto* state =
        static_cast<const scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    // NaN counts as negative: such a hotel is out of service.
    if (m_dPriceForTourist >= 0.0 && state && state->GetState() == scnEConstructionState_NORMAL)
        UpdateOperatingMessages(simInfo, *state, turn ? *turn : 0, needWorker);
    // Anything other than exactly 100 counts as a need, including the -1 that a coverage may hold.
    const bool needElectricity = m_fElecCoverage != 100.0f;
    const bool needWaste = m_fWasteCoverage != 100.0f;
    if (needElectricity)
        PostHotelMessage(simInfo, "GEMSKI_NEED_ELECTRICITY");
    if (needWaste)
        PostHotelMessage(simInfo, "GEMSKI_NEED_WASTESTATION");
    // The order of these calls sets the priority. A hotel lacking both electricity and waste
    // treatment gets both messages but only the electricity alert.
    SetAlert("GemNeedElectricity", needElectricity);
    SetAlert("GemNeedWasteTreatment", needWaste);
    SetAlert("GemNeedWorker", needWorker);
}

void stoCoTouristHotel::UpdateOperatingMessages(ceComponent* simInfo, const scnCoConstructionState& state, u32 turn,
                                                bool& needWorker)
{
    // Not tested for null: UpdateSimInfo, the caller, has already returned if there is no entity.
    ceEntity* entity = GetEntity();
    const auto* jobs = static_cast<const stoCoGemTourismJobProvider*>(
        entity->GetComponent(stoCoGemTourismJobProvider::E_COMPONENT_TYPE));
    // Having no workers at all raises the message and the alert, while being short of some raises
    // a milder message alone. Without a job provider neither is posted.
    if (jobs && jobs->GetNbCurrentWorkers() == 0)
    {
        PostHotelMessage(simInfo, "GEMSKI_NEED_WORKERS");
        needWorker = true;
    }
    else if (jobs && jobs->GetNbMaxWorkers() > jobs->GetNbCurrentWorkers())
        PostHotelMessage(simInfo, "GEMSKI_HOTEL_NEED_MORE_WORKERS");
    const struct
    {
        f32 m_fTerm;
        const char* m_szMessage;
    } needs[] = {
        {m_fSatisfactionEntertainment, "GEMSKI_HOTEL_NEED_ENTERTAINMENT"},
        {m_fSatisfactionGreenery, "GEMSKI_HOTEL_NEED_GREENERY"},
        {m_fSatisfactionHealthServices, "GEMSKI_HOTEL_NEED_HEALTH_SERVICES"},
        {m_fSatisfactionSecurity, "GEMSKI_HOTEL_NEED_SECURITY"},
        {m_fSatisfactionSupply, "GEMSKI_HOTEL_NEED_SUPPLIES"},
    };
    // Each term is judged on its own, so several needs can be posted together. A term at -1 lies
    // below the threshold and is posted as a need as well.
    for (const auto& need : needs)
        if (need.m_fTerm < kHotelNeedThreshold)
            PostHotelMessage(simInfo, need.m_szMessage);
    PostHotelMessage(simInfo, GetNbTourists() < GetMaxTourist() ? "GEMSKI_HOTEL_NEED_MORE_TOURISTS"
                                                                : "GEMSKI_HOTEL_FULL_OF_TOURISTS");
    const auto* company = static_cast<const stoCoGemCompany*>(entity->GetComponent(stoCoGemCompany::E_COMPONENT_TYPE));
    f64 balance = 0.0;
    // The balance waits for two turns: a hotel completed in turn 10 shows it from turn 12. The
    // signed 64-bit subtraction matters, because a turn earlier than the completion would wrap to
    // a huge unsigned number and pass the test.
    if (company && (s64)turn - (s64)state.GetCompletionTurn() >= 2 && company->GetTotalPeriodGrossBalance(balance))
        PostHotelMessage(simInfo, balance > 0.0   ? "GEMSKI_HOTEL_BALANCE_POSITIVE"
                                  : balance < 0.0 ? "GEMSKI_HOTEL_BALANCE_NEGATIVE"
                                                  : "GEMSKI_HOTEL_BALANCE_NEUTRAL");
    // GetSatisfaction gives 0 without full coverage, so such a hotel is reported as low whatever
    // its stored figure is.
    const f32 satisfaction = GetSatisfaction();
    PostHotelMessage(simInfo, satisfaction < kHotelNeedThreshold   ? "GEMSKI_HOTEL_TOURISTSATISFACTION_LOW"
                              : satisfaction < kHotelHighThreshold ? "GEMSKI_HOTEL_TOURISTSATISFACTION_MED"
                                                                   : "GEMSKI_HOTEL_TOURISTSATISFACTION_HIGH");
    u32 step = 0, previous = 0;
    HotelSteps(step, previous);
    UpdateDepartureMessages(simInfo, step);
}

void stoCoTouristHotel::UpdateDepartureMessages(ceComponent* simInfo, u32 step)
{
    const struct
    {
        // A pointer, because the loop resets the hotel's own marker and not a copy of it.
        s32* m_pMarker;
        const char* m_szMessage;
    } departures[] = {
        {&m_iNoMoneyDepartureStep, "GEMSKI_HOTEL_LEAVINGTOURIST_NOMONEY"},
        {&m_iLowSatisfactionDepartureStep, "GEMSKI_HOTEL_LEAVINGTOURIST_LOWSATISFACTION"},
    };
    for (const auto& departure : departures)
    {
        if (*departure.m_pMarker == -1)
            continue;
        // The clock has come round to the stored step, so the message has run its time. The marker
        // goes back to -1, which stands for no departure to report.
        if (*departure.m_pMarker == (s32)step)
            *departure.m_pMarker = -1;
        else
            PostHotelMessage(simInfo, departure.m_szMessage);
    }
}

void stoCoTouristHotel::FillLuaInfo(lua_State* L, s32 tableIndex) const
{
    // A relative index such as -1 would point at the new tables once they are pushed, so it is
    // made absolute first.
    const s32 parent = scHistoAbsIndex(L, tableIndex);
    lua_newtable(L);
    const s32 hotel = lua_gettop(L);
    lua_newtable(L);
    const s32 list = lua_gettop(L);
    // Advances only for tourists that are written, so the Lua list runs from 1 without holes even
    // if the hotel's list has null entries.
    s32 index = 1;
    for (const stoCoTourist* tourist : m_vpTourists)
    {
        if (!tourist)
            continue;
        lua_newtable(L);
        const s32 entry = lua_gettop(L);
        scHistoSetInteger(L, entry, "RichnessId", tourist->GetRichnessId());
        // The entry must be on top of the stack again after this call, because lua_rawseti stores
        // and pops the top value.
        tourist->GetStay().GetLuaInfo(L, entry);
        lua_rawseti(L, list, index++);
    }
    lua_setfield(L, hotel, "Tourists");
    scHistoSetInteger(L, hotel, "NbTourists", GetNbTourists());
    scHistoSetInteger(L, hotel, "NbMaxTouristBeds", m_uNbMaxTouristBeds);
    scHistoSetInteger(L, hotel, "TouristMaxCapacity", GetMaxTourist());
    scHistoSetInteger(L, hotel, "Richness", GetRichness());
    scHistoSetNumber(L, hotel, "PriceForTourist", m_dPriceForTourist);
    scHistoSetNumber(L, hotel, "IncomeToBeCashed", m_dIncomeToBeCashed);
    scHistoSetNumber(L, hotel, "IncomeYesterday", m_dIncomeYesterday);
    scHistoSetNumber(L, hotel, "IncomeSinceStart", m_dIncomeSinceStart);
    scHistoSetNumber(L, hotel, "SatisfactionGlobalHotel", m_fSatisfactionGlobalHotel);
    scHistoSetNumber(L, hotel, "SatisfactionEntertainment", m_fSatisfactionEntertainment);
    scHistoSetNumber(L, hotel, "SatisfactionGreenery", m_fSatisfactionGreenery);
    scHistoSetNumber(L, hotel, "SatisfactionHealthServices", m_fSatisfactionHealthServices);
    scHistoSetNumber(L, hotel, "SatisfactionSecurity", m_fSatisfactionSecurity);
    scHistoSetNumber(L, hotel, "SatisfactionSupply", m_fSatisfactionSupply);
    scHistoSetNumber(L, hotel, "ElecCoverage", m_fElecCoverage);
    scHistoSetNumber(L, hotel, "WasteCoverage", m_fWasteCoverage);
    // Each lua_setfield pops the table it stores, so the stack ends at the height it had on entry.
    lua_setfield(L, parent, "GemHotel");
}

// Fills the same GemHotel field as FillLuaInfo, so on one parent table the later call replaces the
// result of the earlier one.
void stoCoTouristHotel::FillSatisfactionLuaInfo(lua_State* L, s32 tableIndex) const
{
    if (!L)
        return;
    const s32 parent = scHistoAbsIndex(L, tableIndex);
    lua_newtable(L);
    const s32 hotel = lua_gettop(L);
    // Gives Lua the bare address as an identity. Lua does not own the hotel, and the value does
    // not keep it alive.
    lua_pushlightuserdata(L, const_cast<stoCoTouristHotel*>(this));
    lua_setfield(L, hotel, "ID");
    lua_newtable(L);
    const s32 satisfaction = lua_gettop(L);
    // This is the stored figure and not GetSatisfaction, so -1 can appear here, and missing
    // coverage does not turn it into 0.
    scHistoSetNumber(L, satisfaction, "Global", m_fSatisfactionGlobalHotel);
    scHistoSetNumber(L, satisfaction, "Entertainment", m_fSatisfactionEntertainment);
    scHistoSetNumber(L, satisfaction, "Greenery", m_fSatisfactionGreenery);
    scHistoSetNumber(L, satisfaction, "HealthServices", m_fSatisfactionHealthServices);
    scHistoSetNumber(L, satisfaction, "Security", m_fSatisfactionSecurity);
    scHistoSetNumber(L, satisfaction, "Supply", m_fSatisfactionSupply);
    scHistoSetNumber(L, satisfaction, "Electricity", m_fElecCoverage);
    scHistoSetNumber(L, satisfaction, "WasteTreatment", m_fWasteCoverage);
    lua_setfield(L, hotel, "Satisfaction");
    lua_setfield(L, parent, "GemHotel");
}

// The order of the blocks is the stream layout. Versions 1 to 4 stand ahead of the tourist list
// with the newest first, while the version 5 coverages follow the list, so the chunk cannot be
// read strictly from newest to oldest.
bool stoCoTouristHotel::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoCoTouristHotel::Serialize");
    const u16 version = io.GetVersion();
    if (version >= 4)
        stoFieldBlock().Add(m_uNbMaxTouristBeds).Transfer(io);
    if (version >= 3)
        stoFieldBlock()
            .F64(m_dIncomeToBeCashed, 0.0)
            .F64(m_dIncomeYesterday, 0.0)
            .F64(m_dIncomeSinceStart, 0.0)
            .Transfer(io);
    if (version >= 2)
        stoFieldBlock()
            .F32(m_fSatisfactionEntertainment, -1.0f)
            .F32(m_fSatisfactionGreenery, -1.0f)
            .F32(m_fSatisfactionHealthServices, -1.0f)
            .F32(m_fSatisfactionSecurity, -1.0f)
            .F32(m_fSatisfactionSupply, -1.0f)
            .Transfer(io);
    if (version >= 1)
        stoFieldBlock().F64(m_dPriceForTourist, 0.0).F32(m_fSatisfactionGlobalHotel, -1.0f).Transfer(io);
    // The list is replaced: its tourists' figures no longer count toward this mean.
    if (io.IsLoading())
        for (stoCoTourist* tourist : m_vpTourists)
            if (tourist)
                StopCountingTowardMean(tourist);
    // The references are fixed up in place later.
    io.Entries(m_vpTourists, 4, "tourists", stoChunkIO::ListDamage::E_EMPTY, nullptr, [&](stoCoTourist*& tourist) {
        return io.Reference(save, tourist, (u32)stoCoTourist::E_COMPONENT_TYPE);
    });
    if (version >= 5)
        stoFieldBlock().F32(m_fElecCoverage, -1.0f).F32(m_fWasteCoverage, -1.0f).Transfer(io);
    if (io.IsLoading())
    {
        // The tourists' references are fixed up in place later.
        m_bMeanKeepable = false;
        ForgetMean();
        // The shown alert's name and the departure markers are not part of the chunk, so values
        // from before the load are cleared here.
        m_strShownAlert.Clear();
        m_iLowSatisfactionDepartureStep = -1;
        m_iNoMoneyDepartureStep = -1;
    }
    return io.IsOk();
}
