// The TouristMgr, CitizenMgr and City tourism and city-state functions: hotels and their
// tourists, the visitors of a gem's company, the tourists' mean satisfaction, the
// activity satisfaction record, the current turn, whether the player has been idle, the
// history figures, and the bus and metro networks' summaries.
#include "agGameCommandManager.h"
#include "ainInputManager.h"
#include "amaSchedulerManager.h"
#include "ascCityAPI.h"
#include "ascEntAPI.h"
#include "ceEntity.h"
#include "cglTimer.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxVector.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "stoActivitySatisfaction.h"
#include "stoCoTourist.h"
#include "stoCoTouristHotel.h"
#include "stoTouristManager.h"
#include "stoTouristSet.h"

namespace
{
const char* const kTourismModule = "SCRIPTAPI";
// Seconds without input after which the player counts as idle.
constexpr f32 kTourismIdleSeconds = 120.0f;

// The hotel component of a light userdata naming a live entity, or null.
stoCoTouristHotel* TourismHotel(void* building)
{
    ceEntity* entity = building ? ascEntAPI::s_CheckEntity(building) : nullptr;
    return entity ? static_cast<stoCoTouristHotel*>(entity->GetComponentExact(stoCoTouristHotel::E_COMPONENT_TYPE))
                  : nullptr;
}

// The tourist manager's tourism object (its current tourist set), or null.
stoTouristSet* TourismSet()
{
    const stoTouristManager* tourists = stoTouristManager::s_FindInstance();
    return tourists ? tourists->GetCurrentTouristSet() : nullptr;
}
} // namespace

u32 ascCityAPI::GetCurrentTurn()
{
    const scTimeManager* time = scTimeManager::s_FindInstance();
    return time ? time->GetActiveTurn() : 0u;
}

bool ascCityAPI::InactivityDetected()
{
    const agGameCommandManager* commands = agGameCommandManager::s_GetGameInstance();
    if (commands && commands->IsReplaying())
        return false;
    const amaSchedulerManager* scheduler = amaSchedulerManager::s_GetInstance();
    const ainInputManager* input = ainInputManager::s_GetInstance();
    if (!scheduler || !input)
        return false;
    const f32 idle = scheduler->GetTimer().GetClockTime() - input->GetLastInputTime();
    return idle > kTourismIdleSeconds;
}

void ascCityAPI::GetEntTouristsInHotel(LuaPlus::LuaObject table, void* hotel)
{
    const stoCoTouristHotel* record = TourismHotel(hotel);
    if (!record || !table.IsTable())
        return;
    for (const stoCoTourist* tourist : record->GetTourists())
        if (tourist && tourist->GetEntity())
            table.SetLightUserData(table.GetN() + 1, tourist->GetEntity());
}

void ascCityAPI::GetEntHotelTouristStats(LuaPlus::LuaObject table, void* hotel)
{
    const stoCoTouristHotel* record = TourismHotel(hotel);
    if (!record || !table.IsTable())
        return;
    const u32 maximum = record->GetMaxTourist();
    const u32 tourists = record->GetNbTourists();
    // Beds are offered only with full power and waste service.
    const bool served = record->GetElecCoverage() == 100.0f && record->GetWasteCoverage() == 100.0f;
    table.SetInteger("RichnessId", (s32)record->GetRichness());
    table.SetInteger("MaxTourist", (s32)maximum);
    table.SetInteger("TouristCount", (s32)tourists);
    table.SetInteger("AvailableSlots", served ? (s32)maximum - (s32)tourists : 0);
    table.SetInteger("TouristsAvgSatisfaction", (s32)record->GetAverageTouristSatisfaction());
}

float ascCityAPI::GetCityTouristSatisfaction()
{
    const stoTouristSet* set = TourismSet();
    if (!set)
        return 0.0f;
    f64 sum = 0.0;
    u32 count = 0;
    for (const stoCoTourist* tourist : set->GetTourists())
        if (tourist)
        {
            sum += tourist->GetStaySatisfaction();
            ++count;
        }
    return count ? (f32)(sum / count) : 100.0f;
}

void ascCityAPI::GetEntTouristInfo(LuaPlus::LuaObject table, void* track, void* path)
{
    OX_ASSERT_TEXT(track != nullptr, kTourismModule, "_pTrack!=0",
                   "ascCityAPI::GetEntTouristInfo pTrack parameter is null");
    OX_ASSERT_TEXT(path != nullptr, kTourismModule, "_pPath!=0",
                   "ascCityAPI::GetEntTouristInfo pPath parameter is null");
    if (!TourismSet() || !track || !path || !table.IsTable())
        return;
    // A new record: every gauge at its start value; the track and path are not read.
    const stoActivitySatisfaction record;
    table.SetInteger("Energy", (s32)record.m_fEnergy);
    table.SetInteger("Fun", (s32)record.m_fFun);
    table.SetInteger("GlobalActivity", (s32)record.m_fGlobalActivity);
    table.SetInteger("Satiety", (s32)record.m_fSatiety);
    table.SetInteger("TemperatureComfort", (s32)record.m_fTemperatureComfort);
    table.SetInteger("WC", (s32)record.m_fWC);
}

u32 ascCityAPI::GetCompanyNbVisitors(const char* gem, s32)
{
    const stoTouristSet* set = TourismSet();
    return set ? set->GetNbTouristsInCompanyHotels(oxFixedString(gem ? gem : "")) : 0u;
}

u32 ascCityAPI::GetCompanyNbVisitorsByCulture(const char* gem, s32, s32 level)
{
    const stoTouristSet* set = TourismSet();
    // Level index 0 is richness id 1; a negative level names no richness.
    if (!set || level < 0)
        return 0u;
    return set->GetNbTouristsInCompanyHotels(oxFixedString(gem ? gem : ""), (u32)level + 1);
}

void ascCityAPI::AllBusLinesInfo(LuaPlus::LuaObject table)
{
    if (ascEntAPI* entities = ascEntAPI::s_FindInstance())
        entities->FillNetworkSummary(table, true);
}

void ascCityAPI::AllMetroLinesInfo(LuaPlus::LuaObject table)
{
    if (ascEntAPI* entities = ascEntAPI::s_FindInstance())
        entities->FillNetworkSummary(table, false);
}

void ascCityAPI::GetAllSimInfo(LuaPlus::LuaObject table)
{
    scHistoryManager* history = scHistoryManager::s_FindInstance();
    lua_State* L = table.GetCState();
    if (!history || !L || !table.IsTable())
        return;
    const int top = lua_gettop(L);
    table.Push(L);
    history->PublishToLua(L, lua_gettop(L));
    lua_settop(L, top);
}
