// The CitizenMgr table's building resource functions: what a building's resource
// agent requires and produces (names and maxima from its section, quantities from its
// flows), the buildings that supply it and that it supplies, and the city's resource
// type names by number.
#include "ascCityAPI.h"
#include "ascEntAPI.h"
#include "ceEntity.h"
#include "oxFixedString.h"
#include "oxLog.h"
#include "oxVector.h"
#include "scCoResourceAgent.h"
#include "scPsResourceAgent.h"
#include "srsResourceFlow.h"
#include "srsResourceManager.h"
#include "srsResourceMaxFlow.h"
#include "srsResourceTransaction.h"
#include "srsResourceType.h"

namespace
{
const char* const kProvidersModule = "SCRIPTAPI";

// The resource agent of a light userdata naming a live entity, or null.
scCoResourceAgent* ProvidersAgent(void* building)
{
    ceEntity* entity = building ? ascEntAPI::s_CheckEntity(building) : nullptr;
    return entity ? static_cast<scCoResourceAgent*>(entity->GetComponentExact(scCoResourceAgent::E_COMPONENT_TYPE))
                  : nullptr;
}

// Entry i of the section's requirement or production list, or null.
const srsResourceMaxFlow* ProvidersEntry(void* building, s32 index, bool production)
{
    const scCoResourceAgent* agent = ProvidersAgent(building);
    const scPsResourceAgent* section = agent ? agent->GetPrototype() : nullptr;
    if (!section || index < 0)
        return nullptr;
    const oxVector<srsResourceMaxFlow>& entries = production ? section->GetProductions() : section->GetRequirements();
    return (u32)index < entries.size() ? &entries[(u32)index] : nullptr;
}

// The summed deal quantities of required or produced flow i; 0 without that flow.
u32 ProvidersFlowQuantity(void* building, s32 index, bool production, bool sectionNeeded)
{
    const scCoResourceAgent* agent = ProvidersAgent(building);
    if (!agent || index < 0 || (sectionNeeded && !agent->GetPrototype()))
        return 0;
    const oxVector<srsResourceFlow>& flows = production ? agent->GetProducedFlows() : agent->GetRequiredFlows();
    return (u32)index < flows.size() ? flows[(u32)index].GetTransactionQuantity() : 0u;
}

// Appends to the table the entity of each deal's contact of the flows of the named
// resource (its own type or a related one) on one side of the agent.
void ProvidersAppendContacts(LuaPlus::LuaObject& table, void* building, const char* resource, bool produced,
                             const char* nullMessage)
{
    OX_ASSERT_TEXT(building != nullptr, kProvidersModule, "_pEntity!=0", "%s", nullMessage);
    if (!building || !table.IsTable())
        return;
    scCoResourceAgent* agent = ProvidersAgent(building);
    if (!agent || !agent->GetPrototype())
        return;
    oxVector<srsResourceFlow*> flows;
    const oxFixedString name(resource ? resource : "");
    if (produced)
        agent->GetProducedFlows(name, flows);
    else
        agent->GetRequiredFlows(name, flows);
    for (const srsResourceFlow* flow : flows)
    {
        // A required flow carries the requirement mark, a produced one does not.
        if (!flow || flow->m_bRequired == produced)
            continue;
        for (const srsResourceTransaction deal : flow->m_vTransactions)
        {
            ceEntity* partner = deal.m_pContact ? deal.m_pContact->GetEntity() : nullptr;
            table.SetLightUserData(table.GetN() + 1, partner);
        }
    }
}
} // namespace

const char* ascCityAPI::GetEntResourceConsumptionName(void* building, s32 index)
{
    const srsResourceMaxFlow* entry = ProvidersEntry(building, index, false);
    return entry ? entry->GetResourceName().c_str() : "";
}

const char* ascCityAPI::GetEntResourceProductionName(void* building, s32 index)
{
    const srsResourceMaxFlow* entry = ProvidersEntry(building, index, true);
    return entry ? entry->GetResourceName().c_str() : "";
}

u32 ascCityAPI::GetEntResourceConsumption(void* building, s32 index)
{
    return ProvidersFlowQuantity(building, index, false, true);
}

u32 ascCityAPI::GetEntResourceProduction(void* building, s32 index)
{
    return ProvidersFlowQuantity(building, index, true, false);
}

u32 ascCityAPI::GetEntResourceConsumptionMax(void* building, s32 index)
{
    const srsResourceMaxFlow* entry = ProvidersEntry(building, index, false);
    return entry ? entry->m_uResourceNumber : 0u;
}

u32 ascCityAPI::GetEntResourceProductionMax(void* building, s32 index)
{
    const srsResourceMaxFlow* entry = ProvidersEntry(building, index, true);
    return entry ? entry->m_uResourceNumber : 0u;
}

const char* ascCityAPI::GetResourceName(s32 index)
{
    const srsResourceManager* resources = srsResourceManager::s_FindInstance();
    const u32 count = resources ? resources->GetResourceTypeCount() : 0u;
    const bool inRange = (u32)index < count;
    OX_ASSERT_TEXT(inRange, kProvidersModule, "pResourceInfo",
                   "ascCityAPI: invalid Resource Index <%d> (Resource number : %d)", index, (s32)count);
    const srsResourceType* type = inRange ? resources->GetResourceTypes()[(u32)index] : nullptr;
    return type ? type->GetName().c_str() : "";
}

void ascCityAPI::GetEntProviders(LuaPlus::LuaObject table, void* building, const char* resource)
{
    ProvidersAppendContacts(table, building, resource, false, "ascCityAPI::GetEntProviders entity parameter is null");
}

void ascCityAPI::GetEntClients(LuaPlus::LuaObject table, void* building, const char* resource)
{
    ProvidersAppendContacts(table, building, resource, true, "ascCityAPI::GetEntClients entity parameter is null");
}
