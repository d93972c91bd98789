// The Test table's probes of the City table's counts and citizen functions on the
// running test city.
#include <type_traits>

#include "aenEntityManager.h"
#include "ascTestAPI.h"
#include "ceEntity.h"
#include "scCityInfo.h"
#include "scCityManager.h"
#include "sczCitizenManager.h"
#include "ascEntAPI.h"
#include "oxFixedString.h"
#include "sczCoCitizen.h"
#include "sczCoSatisfaction.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"

void ascTestAPI::RegisterCountProbes()
{
    RegisterFunction("Test", "AddCitizen", &ascTestAPI::AddCitizen);
    RegisterFunction("Test", "SetReputation", &ascTestAPI::SetReputation);
    RegisterFunction("Test", "SetSatisfactionCategory", &ascTestAPI::SetSatisfactionCategory);
    RegisterFunction("Test", "SetResourceFigures", &ascTestAPI::SetResourceFigures);
    RegisterFunction("Test", "CityPricesSat", &ascTestAPI::CityPricesSat);
    RegisterFunction("Test", "SetCityPricesSat", &ascTestAPI::SetCityPricesSat);
}

// Each step that can fail raises a Lua error, so a returned handle belongs to an entity that has a
// citizen component.
u32 ascTestAPI::AddCitizen(u32 culture, float satisfaction)
{
    // The city is only tested for here; the creation itself goes through the citizen manager.
    if (!m_pCity)
        throw LuaPlus::LuaException("AddCitizen: no running city");
    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    // The dynamic_cast gives null both for an absent manager and for one of another type, so the
    // single test below covers both cases.
    auto* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
    if (!citizens || !entities)
        throw LuaPlus::LuaException("AddCitizen: no citizen or entity manager");
    ceEntity* entity = citizens->CreateCitizen(culture);
    // The static_cast relies on GetComponentExact being asked for the component's own type
    // constant. A null entity also ends as a null citizen, so one check catches both failures.
    auto* citizen =
        entity ? static_cast<sczCoCitizen*>(entity->GetComponentExact(sczCoCitizen::E_COMPONENT_TYPE)) : nullptr;
    if (!citizen)
        throw LuaPlus::LuaException("AddCitizen: no citizen made");
    citizen->GetSatisfaction().Global = satisfaction;
    return entities->GetEntityHandle(entity);
}

void ascTestAPI::SetReputation(s32 richness, float value, u32 count)
{
    sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    if (!citizens)
        throw LuaPlus::LuaException("SetReputation: no citizen manager");
    citizens->SetReputationRecord(richness, value, count);
}

void ascTestAPI::SetSatisfactionCategory(u32 id, const char* name, float value)
{
    ceEntity* entity = ascEntAPI::s_FindEntity(id);
    auto* satisfaction =
        entity ? static_cast<sczCoSatisfaction*>(entity->GetComponentExact(sczCoSatisfaction::E_COMPONENT_TYPE))
               : nullptr;
    if (!satisfaction)
        throw LuaPlus::LuaException("SetSatisfactionCategory: no satisfaction component");
    // A null name is passed on as an empty string, because the fixed string is built from a
    // character pointer.
    satisfaction->SetCategoryValue(oxFixedString(name ? name : ""), value);
}

void ascTestAPI::SetResourceFigures(const char* name, LuaPlus::LuaObject figures)
{
    srsResourceManager* resources = srsResourceManager::s_FindInstance();
    srsResourceType* type = resources ? resources->FindResourceByName(oxFixedString(name ? name : "")) : nullptr;
    if (!type || !figures.IsTable())
        throw LuaPlus::LuaException("SetResourceFigures: no resource of that name, or no table");
    // Writes through the reference straight into the resource, and leaves the field alone when the
    // key is absent or not a number. A table { Used = 5 } therefore changes consumption and
    // nothing else. decltype(field) is a reference type here, so the reference is stripped to cast
    // to the field's own type.
    const auto read = [&figures](const char* key, auto& field) {
        const LuaPlus::LuaObject value = figures.GetByName(key);
        if (value.IsNumber())
            field = static_cast<std::remove_reference_t<decltype(field)>>(value.GetNumber());
    };
    read("Produced", type->GetState().m_iCityProductionCurrent);
    read("Used", type->GetState().m_iCityConsumptionCurrent);
    read("Demand", type->GetState().m_iCityConsumptionTotalDemand);
    // From here on the values go into the resource's prototype, while the three above go into its
    // state.
    read("Base", type->GetProto().m_iMarketBaseQty);
    read("MinPrice", type->GetProto().m_fMarketMinPrice);
    read("MaxPrice", type->GetProto().m_fMarketMaxPrice);
}

namespace
{
// Returns a reference to the city's own record, so that the getter and the setter below share one
// lookup and the setter's write lands in the record itself. It throws instead of returning null,
// so callers need no check.
scCityInfo& CountsCityInfo(u32 richness)
{
    scCityManager* city = scCityManager::s_FindInstance();
    scCityInfo* info = city ? city->GetCityInfo(richness) : nullptr;
    if (!info)
        throw LuaPlus::LuaException("no city record of that richness");
    return *info;
}
} // namespace

float ascTestAPI::CityPricesSat(u32 richness) { return CountsCityInfo(richness).m_fPricesSat; }

void ascTestAPI::SetCityPricesSat(u32 richness, float value) { CountsCityInfo(richness).m_fPricesSat = value; }
