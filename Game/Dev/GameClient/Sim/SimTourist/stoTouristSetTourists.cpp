// The tourism set's tourists made and checked out, hotels by company, and the
// default activity gauges for the scripts.
#include <algorithm>

#include <lua.h>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "oxLog.h"
#include "sgmCityGemsManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmGemManager.h"
#include "stoCoTourist.h"
#include "stoCoTouristHotel.h"
#include "stoTouristSet.h"

namespace
{
constexpr const char* kTouristDesign = "Data/Design/Tourist/Tourist.class";
} // namespace

ceEntity* stoTouristSet::CreateTourist(u32 richnessId)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // A missing manager or a failed creation gives null without a message from here.
    ceEntity* entity = entities ? entities->CreateEntity(kTouristDesign, true) : nullptr;
    if (!entity)
        return nullptr;
    // The static cast relies on the component having been asked for by the tourist's own type.
    auto* tourist = static_cast<stoCoTourist*>(entity->GetComponent(stoETourismComponent_TOURIST));
    if (!tourist)
    {
        OX_ERROR(s_szModule, "stoTouristManager::CreateTourist : missing STOCOTOURIST component from %s",
                 kTouristDesign);
        // The entity was created here and has no other owner yet, so it must be released before
        // leaving.
        entities->ReleaseEntity(entity);
        return nullptr;
    }
    // At least 1, since std::clamp needs its upper bound not to be below the lower one. With 3
    // levels, richness 0 becomes 1 and 7 becomes 3.
    const u32 levels = std::max<u32>(GetNbRichnessLevels(), 1u);
    tourist->SetRichness(std::clamp<u32>(richnessId, 1u, levels));
    // Enabled last, so the tourist has its richness by the time it becomes active.
    entities->EnableEntity(entity);
    return entity;
}

void stoTouristSet::SetTouristHotel(stoCoTourist* tourist, ceComponent* hotel)
{
    if (!tourist)
        return;
    auto* typed = dynamic_cast<stoCoTouristHotel*>(hotel);
    // A null hotel is allowed and takes the tourist out of its hotel. Only a component that exists
    // but is no hotel is refused, and the tourist then keeps the hotel it had.
    if (hotel && !typed)
    {
        OX_ERROR(s_szModule, "stoTouristSet::SetTouristHotel : component <%s> is not a hotel", hotel->GetTypeName());
        return;
    }
    tourist->SetHotel(typed);
}

void stoTouristSet::RemoveTourist(stoCoTourist* tourist)
{
    if (!tourist)
        return;
    // Counted while the tourist still exists, because its richness is read from it.
    AddEmigrantValue(tourist->GetRichnessId(), 1);
    // Detached and unlisted before its entity goes, which may free it at once.
    ceEntity* entity = tourist->GetEntity();
    // A listed tourist leaves through the set, which takes it off the list; one that is not listed
    // only has to let go of what it joined.
    if (m_vpTourist.Contains(tourist))
        RemoveComponentFromWorld(entity, tourist);
    else
        tourist->LeaveAll();
    tourist->SetHotel(nullptr);
    // Must stay last: the tourist may be gone after it.
    RemoveComponentEntity(tourist);
}

// Appends to hotels without clearing it, so the caller passes an empty vector for a fresh result.
// A hotel belongs to the company named by the agent component on the same entity.
void stoTouristSet::GetHotelsOfCompany(const sgmCompany* company, oxVector<stoCoTouristHotel*>& hotels) const
{
    if (!company)
        return;
    for (stoCoTouristHotel* hotel : m_vpTouristHotel.Get())
    {
        const ceEntity* entity = hotel ? hotel->GetEntity() : nullptr;
        const auto* agent =
            entity ? static_cast<const sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
                   : nullptr;
        if (agent && agent->GetCompany() == company)
            hotels.push_back(hotel);
    }
}

bool stoTouristSet::FillDefaultGaugesLua(lua_State* state, s32 tableIndex)
{
    if (!state || !lua_istable(state, tableIndex))
        return false;
    // Made absolute before the pushes, as in GetLuaStats.
    const s32 table = tableIndex < 0 ? lua_gettop(state) + tableIndex + 1 : tableIndex;
    for (const char* gauge : {"Energy", "Fun", "GlobalActivity", "Satiety", "TemperatureComfort", "WC"})
    {
        lua_pushnumber(state, 100.0);
        lua_setfield(state, table, gauge);
    }
    return true;
}

// The caller passes the hotel method to add up, so one loop serves several statistics. A richness
// of 0 takes hotels of every level.
u32 stoTouristSet::SumHotels(u32 (stoCoTouristHotel::*count)() const, u32 richnessId) const
{
    u64 sum = 0;
    for (const stoCoTouristHotel* hotel : m_vpTouristHotel.Get())
    {
        if (!hotel)
            continue;
        if (richnessId == 0 || hotel->GetRichness() == richnessId)
            sum += (hotel->*count)();
    }
    // Summed in 64 bits and capped, not wrapped: two hotels of 3000000000 give 4294967295.
    return (u32)std::min<u64>(sum, 0xFFFFFFFFu);
}

u32 stoTouristSet::SumGemHotels(const oxFixedString& gemName, u32 richnessId) const
{
    // Goes from the gem name to its manager and on to the top-level company; a missing link gives
    // 0 guests.
    const sgmCityGemsManager* city = sgmCityGemsManager::s_FindInstance();
    const sgmGemManager* gem = city ? city->FindGemManagerByGemName(gemName) : nullptr;
    const sgmCompany* company = gem ? gem->GetTopLevelCompany() : nullptr;
    if (!company)
        return 0;
    oxVector<stoCoTouristHotel*> hotels;
    GetHotelsOfCompany(company, hotels);
    u64 guests = 0;
    for (const stoCoTouristHotel* hotel : hotels)
    {
        if (richnessId == 0 || hotel->GetRichness() == richnessId)
            guests += hotel->GetNbTourists();
    }
    return (u32)std::min<u64>(guests, 0xFFFFFFFFu);
}

u32 stoTouristSet::GetNbTouristsInCompanyHotels(const oxFixedString& gemName) const { return SumGemHotels(gemName, 0); }

u32 stoTouristSet::GetNbTouristsInCompanyHotels(const oxFixedString& gemName, u32 richnessId) const
{
    // A richness of 0 gives 0 here, because SumGemHotels would take it as every level.
    return richnessId ? SumGemHotels(gemName, richnessId) : 0;
}
