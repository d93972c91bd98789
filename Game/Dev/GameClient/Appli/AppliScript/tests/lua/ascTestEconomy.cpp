// The Test table's probes of the building record's economic entries on the running
// test city: firm types, the city-link kind, the clock, resource flows and their deals,
// and related resource types.
#include <string>

#include "ascEntAPI.h"
#include "ascTestAPI.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "oxVector.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scFirmTypeStats.h"
#include "scFirmsStats.h"
#include "scPsBudgetAgent.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "srsResourceFlow.h"
#include "srsResourceManager.h"
#include "srsResourceTransaction.h"
#include "srsResourceType.h"
#include "srsResourceTypeProto.h"
#include "srsResourceTypeReplacement.h"

namespace
{
// Ends a probe with an error for the calling script. Being noreturn, it lets the helpers below
// return references without a return statement after the refusal.
[[noreturn]] void EconomyRefuse(const std::string& text) { throw LuaPlus::LuaException(text.c_str()); }

// Finds the entity or throws, so callers get a reference and need no null test. The argument what
// is the probe's name and opens the error text.
ceEntity& EconomyEntity(u32 id, const char* what)
{
    ceEntity* entity = ascEntAPI::s_FindEntity(id);
    if (!entity)
        EconomyRefuse(std::string(what) + ": no entity of that ID");
    return *entity;
}

scCoResourceAgent& EconomyResourceAgent(u32 id, const char* what)
{
    // The component is asked for by the class's own type, which is what makes the static_cast
    // valid; a null result stays null and is refused below.
    auto* agent =
        static_cast<scCoResourceAgent*>(EconomyEntity(id, what).GetComponentExact(scCoResourceAgent::E_COMPONENT_TYPE));
    if (!agent)
        EconomyRefuse(std::string(what) + ": no resource agent for that ID");
    return *agent;
}

// The first flow of that resource name on one side of the agent.
srsResourceFlow& EconomyFlowOf(scCoResourceAgent& agent, const char* resource, bool produced, const char* what)
{
    // A reference to the agent's own list, so the flow handed back is the live one and changes to
    // it stay.
    oxVector<srsResourceFlow>& flows = produced ? agent.GetProducedFlows() : agent.GetRequiredFlows();
    for (srsResourceFlow& flow : flows)
        if (flow.GetResourceName() == oxFixedString(resource))
            return flow;
    EconomyRefuse(std::string(what) + ": no flow of " + resource);
}

// Hands out the record the budget agent points to, not a copy, so what a probe writes is what the
// agent's readers find.
scPsBudgetAgent& EconomySection(u32 id, const char* what)
{
    auto* agent =
        static_cast<scCoBudgetAgent*>(EconomyEntity(id, what).GetComponentExact(scCoBudgetAgent::E_COMPONENT_TYPE));
    if (!agent || !agent->GetProto())
        EconomyRefuse(std::string(what) + ": no budget agent section for that ID");
    return *agent->GetProto();
}
} // namespace

void ascTestAPI::RegisterEconomyProbes()
{
    RegisterFunction("Test", "SetFirmTypes", &ascTestAPI::SetFirmTypes);
    RegisterFunction("Test", "SetCityLink", &ascTestAPI::SetCityLink);
    RegisterFunction("Test", "SetClock", &ascTestAPI::SetClock);
    RegisterFunction("Test", "SetFlow", &ascTestAPI::SetFlow);
    RegisterFunction("Test", "AddDeal", &ascTestAPI::AddDeal);
    RegisterFunction("Test", "RelateResource", &ascTestAPI::RelateResource);
}

// Works in two ways. With zone set, the entity's prototype is added to the record of each named
// firm type; without it, the indices of those types replace the list in the entity's budget
// section. Names not known yet get a new record first. For example, with five records, a known
// name of index 2 and a new name give the list 2, 5.
void ascTestAPI::SetFirmTypes(u32 id, LuaPlus::LuaObject names, bool zone)
{
    scBudgetManager* budgets = m_pCity ? scBudgetManager::s_FindInstance() : nullptr;
    if (!budgets || !names.IsTable())
        EconomyRefuse("SetFirmTypes: no budget manager, or the names are no table");
    scFirmsStats& stats = budgets->GetFirmsStats();
    ceEntity& entity = EconomyEntity(id, "SetFirmTypes");
    std::vector<u32> indices;
    // Lua arrays count from 1, and the first entry that is no string ends the list, so a hole
    // hides the names after it.
    for (int i = 1; names.GetByIndex(i).IsString(); ++i)
    {
        const char* name = names.GetByIndex(i).ToString();
        scFirmTypeStats* record = stats.FindFirmType(name);
        if (!record)
        {
            scFirmTypeStats made;
            made.m_strFirmType = name;
            // The count is read before the push_back, which makes it the new record's place in the
            // list; read afterwards it would be one too high.
            made.m_uFirmTypeIndex = stats.GetFirmTypeCount();
            stats.GetFirmTypes().push_back(made);
            // Points at the stored record, since made is gone at the end of this block. Adding a
            // record may move the others, so no record pointer is kept from one name to the next;
            // only the index is.
            record = &stats.GetFirmTypes().back();
        }
        if (zone)
            record->m_vZACPrototypes.push_back(entity.GetPrototype());
        indices.push_back(record->m_uFirmTypeIndex);
    }
    // An assignment, not an append: an empty table of names clears the list.
    if (!zone)
        EconomySection(id, "SetFirmTypes").m_vFirmTypeIndices = indices;
}

void ascTestAPI::SetCityLink(u32 id, s32 value)
{
    scPsBudgetAgent& section = EconomySection(id, "SetCityLink");
    // Any negative value puts the entry back to the enumeration's uninitialized state; 0 and above
    // are stored as they are.
    section.m_IsCityLink.SetValue(value < 0 ? oxEnum<scETransportInterCity>::s_NotInitialized : value);
}

// Sets the counters of the active timer only, with the third one always 0.
void ascTestAPI::SetClock(u32 turn, u32 step)
{
    scTimeManager* time = m_pCity ? scTimeManager::s_FindInstance() : nullptr;
    scTimer* timer = time ? time->GetActiveTimer() : nullptr;
    if (!timer)
        EconomyRefuse("SetClock: no active timer");
    timer->SetCounters(turn, step, 0);
}

// Writes one flow by its place in the list and returns how many flows that side has, so a script
// can walk them all after the first call.
u32 ascTestAPI::SetFlow(u32 id, bool produced, u32 index, double value, bool problem)
{
    auto* agent = static_cast<scCoResourceAgent*>(
        EconomyEntity(id, "SetFlow").GetComponentExact(scCoResourceAgent::E_COMPONENT_TYPE));
    if (!agent)
        EconomyRefuse("SetFlow: no resource agent for that ID");
    oxVector<srsResourceFlow>& flows = produced ? agent->GetProducedFlows() : agent->GetRequiredFlows();
    // The index counts from 1 as in Lua: with three flows, 1 to 3 pass and reach places 0 to 2.
    // Zero must be refused here, since index - 1 would wrap around in unsigned arithmetic.
    if (index < 1 || index > flows.size())
        EconomyRefuse("SetFlow: no flow of that index");
    flows[index - 1].SetValue(value);
    flows[index - 1].SetHasProblem(problem);
    return (u32)flows.size();
}

// Records one deal on both sides: the buyer's required flow names the seller and the seller's flow
// ID, and the seller's produced flow names the buyer and the buyer's. The quantity is the same in
// both, and the flows' own values are left alone.
void ascTestAPI::AddDeal(u32 buyer, u32 seller, const char* resource, u32 quantity)
{
    scCoResourceAgent& buying = EconomyResourceAgent(buyer, "AddDeal");
    scCoResourceAgent& selling = EconomyResourceAgent(seller, "AddDeal");
    // Both flows are looked up before either is changed, so a refusal leaves no deal with only one
    // half.
    srsResourceFlow& required = EconomyFlowOf(buying, resource, false, "AddDeal");
    srsResourceFlow& produced = EconomyFlowOf(selling, resource, true, "AddDeal");
    srsResourceTransaction toSeller;
    toSeller.m_uQuantity = quantity;
    toSeller.m_pContact = &selling;
    toSeller.m_uContactFlowId = produced.m_uId;
    required.m_vTransactions.push_back(toSeller);
    srsResourceTransaction toBuyer;
    toBuyer.m_uQuantity = quantity;
    toBuyer.m_pContact = &buying;
    toBuyer.m_uContactFlowId = required.m_uId;
    produced.m_vTransactions.push_back(toBuyer);
}

// The relation goes one way: name gains a link to related, and related is not changed. A second
// call with another name adds to the list.
void ascTestAPI::RelateResource(const char* name, const char* related)
{
    srsResourceManager* resources = m_pCity ? srsResourceManager::s_FindInstance() : nullptr;
    srsResourceType* type = resources ? resources->FindResourceByName(oxFixedString(name)) : nullptr;
    srsResourceType* other = resources ? resources->FindResourceByName(oxFixedString(related)) : nullptr;
    if (!type || !other)
        EconomyRefuse("RelateResource: no resource type of one of the names");
    srsResourceTypeReplacement link(other->GetProto().GetName());
    // The link carries both the name and the pointer to the prototype; the pointer is set by hand
    // here, as the constructor is given the name only.
    link.m_pLinkedProto = &other->GetProto();
    type->GetProto().m_vFirstReplacements.push_back(link);
}
