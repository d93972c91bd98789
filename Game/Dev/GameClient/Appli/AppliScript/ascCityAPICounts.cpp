// The City table's building presence and count functions (tag searches over the
// entity prototypes, a category being its tag with the city gem and without zones),
// and the resource market functions of the City and CitizenMgr tables.
#include <array>
#include <cstdint>

#include "ascCityAPI.h"
#include "ascEntAPI.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "ctTagSearch.h"
#include "oxEnumText.h"
#include "oxLog.h"
#include "oxString.h"
#include "csScriptManager.h"
#include "scCoResourceAgent.h"
#include "scPsResourceAgent.h"
#include "scnCoConstructionState.h"
#include "srsResourceManager.h"
#include "srsResourceType.h"
#include "oxFixedString.h"
#include "scnConstructionTypes.h"
#include "sczCitizenManager.h"

namespace
{
const char* const kCountsModule = "AppliScript";

// The tag of each category slot, in registration order.
constexpr std::array<const char*, ascCityAPI::kCategoryCount> kCategoryTags = {
    "TownHall",    "TransportInterCity", "AllInOne",     "Utility",     "Factory",     "Office",   "Hotel",
    "RetailGoods", "RetailServices",     "Residence",    "Education",   "Health",      "Security", "FireServices",
    "Leisure",     "Landmark",           "CivicService", "Environment", "Electricity", "Fuel",     "Waste",
    "Water"};

// Marks an entity without a construction component. Being the lowest s32, it differs from NORMAL,
// so such an entity is never taken for one in service.
constexpr s32 kCountsNoState = INT32_MIN;

// The construction state of an entity, or kCountsNoState without the component.
s32 CountsStateOf(const ceEntity* entity)
{
    const auto* state = entity ? static_cast<const scnCoConstructionState*>(
                                     entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE))
                               : nullptr;
    return state ? state->GetState() : kCountsNoState;
}

// A null search is accepted, so the count functions below can take the result of a failed request
// directly and answer 0 or false.
bool CountsMatched(const ctTagSearch* search) { return search && !search->GetResults().empty(); }

// Some entity of the searched prototypes stands in service.
bool CountsAnyBuilt(const ctTagSearch* search)
{
    if (!CountsMatched(search))
        return false;
    // Stops at the first entity in service. The prototypes come from the search, and their entity
    // lists are read anew at each call.
    for (const ceEntityPrototype* prototype : search->GetResults())
        if (prototype)
            for (const ceEntity* entity : prototype->GetEntities())
                if (CountsStateOf(entity) == scnEConstructionState_NORMAL)
                    return true;
    return false;
}

// The entities of the searched prototypes whose construction state is the wanted one
// (an entity without the component has none).
u32 CountsInState(const ctTagSearch* search, s32 wanted)
{
    if (!CountsMatched(search))
        return 0;
    u32 count = 0;
    // A null prototype is passed over, here and in the other walks over search results.
    for (const ceEntityPrototype* prototype : search->GetResults())
        if (prototype)
            for (const ceEntity* entity : prototype->GetEntities())
                count += CountsStateOf(entity) == wanted ? 1u : 0u;
    return count;
}

// Every entity of the searched prototypes, whatever its state.
u32 CountsAll(const ctTagSearch* search)
{
    // Adds up the sizes of the entity lists without looking at the entities, so buildings under
    // construction count as well.
    if (!CountsMatched(search))
        return 0;
    u32 count = 0;
    for (const ceEntityPrototype* prototype : search->GetResults())
        if (prototype)
            count += (u32)prototype->GetEntities().size();
    return count;
}

// Some searched prototype has an entity, in any state.
bool CountsAnyEntity(const ctTagSearch* search)
{
    if (!CountsMatched(search))
        return false;
    for (const ceEntityPrototype* prototype : search->GetResults())
        if (prototype && !prototype->GetEntities().empty())
            return true;
    return false;
}

// Turns the search text into a request of the Entity table. Null, with an error logged, means that
// table does not exist.
ctTagSearch* CountsRequest(const oxString& text)
{
    ascEntAPI* entities = ascEntAPI::s_FindInstance();
    if (!entities)
    {
        OX_ERROR(kCountsModule, "ascCityAPI: no Entity table, no building search");
        return nullptr;
    }
    return entities->GetTagRequest(text.c_str());
}
} // namespace

// Builds a search that wants both tags and refuses Zone. For "Hotel" and "GemCity" it includes
// those two and excludes zones. A null tag is written as an empty request.
oxString ascCityAPI::s_BuildCategorySearch(const char* tag, const char* second)
{
    // Grown to the tags' length, so no tag is cut or overflows a buffer.
    oxString text("<TagSearch><Request Type=\"INCLUDE\" >");
    text += tag ? tag : "";
    text += "</Request><Request Type=\"INCLUDE\">";
    text += second ? second : "";
    text += "</Request><Request Type=\"EXCLUDE\" >Zone</Request></TagSearch>";
    return text;
}

ctTagSearch* ascCityAPI::GetCategoryRequest(u32 slot)
{
    // An unknown slot gives null, which the count helpers read as no buildings.
    if (slot >= kCategoryCount)
        return nullptr;
    // Each slot is filled at its first use and kept, so the text is built and the prototypes are
    // searched once. The counts still follow the city, since the helpers read the prototypes'
    // entities at every call. A request that failed leaves the slot null and is tried again next
    // time.
    if (!m_apCategory[slot])
    {
        m_apCategory[slot] = CountsRequest(s_BuildCategorySearch(kCategoryTags[slot], "GemCity"));
        if (m_apCategory[slot])
            if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
                entities->SearchPrototypeVector(*m_apCategory[slot]);
    }
    return m_apCategory[slot];
}

// Satisfied by a town hall in any state, even one still being built, while the HasBuilding
// functions below want one in service. The number is the tag's position in kCategoryTags.
bool ascCityAPI::HasTownHall() { return CountsAnyEntity(GetCategoryRequest(0)); }
// The slot numbers from here to CountBuildingsWater follow the order of kCategoryTags. Moving or
// inserting a tag there makes these functions count other buildings, with nothing to warn of it.
bool ascCityAPI::HasBuildingTransportInterCity() { return CountsAnyBuilt(GetCategoryRequest(1)); }
bool ascCityAPI::HasBuildingAllInOne() { return CountsAnyBuilt(GetCategoryRequest(2)); }
bool ascCityAPI::HasBuildingUtility() { return CountsAnyBuilt(GetCategoryRequest(3)); }
bool ascCityAPI::HasBuildingFactory() { return CountsAnyBuilt(GetCategoryRequest(4)); }
bool ascCityAPI::HasBuildingOffice() { return CountsAnyBuilt(GetCategoryRequest(5)); }
bool ascCityAPI::HasBuildingHotel() { return CountsAnyBuilt(GetCategoryRequest(6)); }
bool ascCityAPI::HasBuildingRetailGoods() { return CountsAnyBuilt(GetCategoryRequest(7)); }
bool ascCityAPI::HasBuildingRetailServices() { return CountsAnyBuilt(GetCategoryRequest(8)); }
// Counts residences in service by tag, whereas GetNbCityBuildingsByTag answers for residences from
// the citizen manager's homes. The two numbers can differ.
u32 ascCityAPI::CountBuildingsResidence() { return CountsInState(GetCategoryRequest(9), scnEConstructionState_NORMAL); }
u32 ascCityAPI::CountBuildingsEducation()
{
    return CountsInState(GetCategoryRequest(10), scnEConstructionState_NORMAL);
}
u32 ascCityAPI::CountBuildingsHealth() { return CountsInState(GetCategoryRequest(11), scnEConstructionState_NORMAL); }
u32 ascCityAPI::CountBuildingsSecurity() { return CountsInState(GetCategoryRequest(12), scnEConstructionState_NORMAL); }
u32 ascCityAPI::CountBuildingsFireServices()
{
    return CountsInState(GetCategoryRequest(13), scnEConstructionState_NORMAL);
}
u32 ascCityAPI::CountBuildingsLeisure() { return CountsInState(GetCategoryRequest(14), scnEConstructionState_NORMAL); }
u32 ascCityAPI::CountBuildingsLandmark() { return CountsInState(GetCategoryRequest(15), scnEConstructionState_NORMAL); }
u32 ascCityAPI::CountBuildingsCivicService()
{
    return CountsInState(GetCategoryRequest(16), scnEConstructionState_NORMAL);
}
u32 ascCityAPI::CountBuildingsEnvironment()
{
    return CountsInState(GetCategoryRequest(17), scnEConstructionState_NORMAL);
}
u32 ascCityAPI::CountBuildingsElectricity()
{
    return CountsInState(GetCategoryRequest(18), scnEConstructionState_NORMAL);
}
u32 ascCityAPI::CountBuildingsFuel() { return CountsInState(GetCategoryRequest(19), scnEConstructionState_NORMAL); }
// Counts waste buildings in every state, unlike the other categories here, which count those in
// service.
u32 ascCityAPI::CountBuildingsWaste() { return CountsAll(GetCategoryRequest(20)); }
u32 ascCityAPI::CountBuildingsWater() { return CountsInState(GetCategoryRequest(21), scnEConstructionState_NORMAL); }

// Both tags are the caller's, so the city gem is not implied as it is for the category slots. An
// entity in any state is enough.
bool ascCityAPI::HasBuildingsByTags(const char* tag1, const char* tag2)
{
    return CountsAnyEntity(CountsRequest(s_BuildCategorySearch(tag1, tag2)));
}

u32 ascCityAPI::GetNbCityBuildingsByTag(const char* tag, const char* state)
{
    // Stays false for a missing, empty or unreadable state, in which case all buildings of the tag
    // are counted.
    bool filtered = false;
    s32 filter = 0;
    if (state && state[0])
    {
        const oxString text(state);
        u32 pos = 0;
        s32 value = 0;
        // The whole text must be one state: reading has to end exactly at its end. A valid state
        // followed by other characters sets no filter.
        if (oxEnumReadText(*oxEnumText<scnEConstructionState>::s_GetInstance(), text, pos, value) &&
            pos == text.GetLength())
        {
            filtered = true;
            filter = value;
        }
    }
    const oxString name(tag ? tag : "");
    // Residences are answered from the homes known to the citizen manager, whatever the state
    // asked for, and no tag search is made. This name is matched without case.
    if (name.EqualsNoCase("Residence"))
    {
        const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
        return citizens ? (u32)citizens->GetHomes().size() : 0u;
    }
    ctTagSearch* search = CountsRequest(s_BuildCategorySearch(tag, "GemCity"));
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    // The prototypes are searched at each call here, unlike the category slots, which search when
    // they are first made. A failed search counts as no buildings.
    if (!search || !entities || !entities->SearchPrototypeVector(*search))
        return 0;
    return filtered ? CountsInState(search, filter) : CountsAll(search);
}

namespace
{
const char* const kResourceScriptModule = "SCRIPTAPI";

// The resource type of that exact name (names are lower case), or null with the
// invalid-resource report.
const srsResourceType* ResourceNamed(const char* name)
{
    // The assert also reports a missing manager, since the type is null then too. Callers still
    // get null and answer 0, so a wrong name in a script shows up in the report and not in the
    // value.
    const srsResourceManager* resources = srsResourceManager::s_FindInstance();
    const srsResourceType* type = resources ? resources->FindResourceByName(oxFixedString(name ? name : "")) : nullptr;
    OX_ASSERT_TEXT(type != nullptr, kResourceScriptModule, "pResourceInfo", "ascCityAPI: invalid Resource <%s>",
                   name ? name : "");
    return type;
}

// Production on consumption in percent, 0 to 200: without consumption 200 when the
// production passes the market's base quantity, else 100.
s32 ResourceOfferOnDemand(const srsResourceType& type)
{
    const u32 used = (u32)type.GetState().m_iCityConsumptionCurrent;
    const u32 produced = (u32)type.GetState().m_iCityProductionCurrent;
    // Handles the case that would divide by zero. With a base quantity of 50, a production of 60
    // gives 200 and one of 50 gives 100.
    if (used == 0)
        return type.GetState().m_iCityProductionCurrent > type.GetProto().m_iMarketBaseQty ? 200 : 100;
    // Worked in floating point so that the product with 100 cannot overflow 32 bits. 50 produced
    // for 60 used is 83.3 and is cut to 83; 150 for 60 is 250 and is held at 200.
    const f64 percent = (f64)produced * 100.0 / (f64)used;
    return percent >= 200.0 ? 200 : (s32)percent;
}

// a - b in signed arithmetic, 0 below 1.
s32 ResourcePositiveGap(s32 a, s32 b)
{
    // Two s32 values can lie further apart than an s32 holds, so the difference is taken in 64
    // bits and limited to INT32_MAX. 50 and 30 give 20, 30 and 50 give 0.
    const s64 gap = (s64)a - (s64)b;
    return gap < 1 ? 0 : (gap > INT32_MAX ? INT32_MAX : (s32)gap);
}

// Returns the prototype of the building's resource agent, so what is read from it describes the
// kind of building and not its present stock or activity.
const scPsResourceAgent* ResourceSection(void* building)
{
    ceEntity* entity = building ? ascEntAPI::s_CheckEntity(building) : nullptr;
    const auto* agent =
        entity ? static_cast<const scCoResourceAgent*>(entity->GetComponentExact(scCoResourceAgent::E_COMPONENT_TYPE))
               : nullptr;
    return agent ? agent->GetPrototype() : nullptr;
}
} // namespace

void ascCityAPI::GetAllResourceInfo(LuaPlus::LuaObject table)
{
    if (!table.IsTable())
        return;
    table.Remove(-1);
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    // Without a script state no record is written, and the cause is logged.
    if (!scripts || !scripts->GetLuaState())
    {
        OX_ERROR(kResourceScriptModule, "GetAllResourceInfo: invalid LuaState");
        return;
    }
    const srsResourceManager* resources = srsResourceManager::s_FindInstance();
    if (!resources)
    {
        OX_ERROR(kResourceScriptModule, "GetAllResourceInfo: invalid srsResourceManager");
        return;
    }
    for (const srsResourceType* type : resources->GetResourceTypes())
    {
        if (!type)
            continue;
        const srsResourceTypeState& state = type->GetState();
        const srsResourceTypeProto& proto = type->GetProto();
        // Records are keyed by resource name instead of by number. The name is repeated inside, so
        // a record passed on alone can still be identified.
        LuaPlus::LuaObject record = table.CreateTable(type->GetName().c_str());
        record.SetString("ResourceName", type->GetName().c_str());
        record.SetNumber("QtyProduced", (u32)state.m_iCityProductionCurrent);
        record.SetNumber("QtyBaseProduction", (u32)proto.m_iMarketBaseQty);
        record.SetNumber("QtyUsed", (u32)state.m_iCityConsumptionCurrent);
        record.SetNumber("QtyUsedPopTheoric", (u32)state.m_iCityConsumptionCurrentPopTheoric);
        record.SetNumber("UnitaryPrice", state.m_fCityPrice);
        // The resource state keeps no import or export money totals: both read 0.
        record.SetNumber("TotalImportationCost", 0);
        record.SetNumber("TotalExportationIncomes", 0);
        record.SetNumber("MinPricePerUnit", proto.m_fMarketMinPrice);
        record.SetNumber("MaxPricePerUnit", proto.m_fMarketMaxPrice);
        record.SetNumber("QtyImported", (u32)state.m_iCityImport);
        record.SetNumber("QtyExported", (u32)state.m_iCityExport);
        // Measured against the total demand, while Overproduction below uses the current
        // consumption, so both can be above 0 at once. With demand 120, production 100 and
        // consumption 90 they read 20 and 10.
        record.SetNumber("UnsatisfiedDemand",
                         ResourcePositiveGap(state.m_iCityConsumptionTotalDemand, state.m_iCityProductionCurrent));
        record.SetNumber("Overproduction",
                         ResourcePositiveGap(state.m_iCityProductionCurrent, state.m_iCityConsumptionCurrent));
        // The same calculation as GetResourceOfferOnDemandPercent, so the report and the single
        // query agree.
        record.SetNumber("InternalOfferOnDemandPercent", ResourceOfferOnDemand(*type));
        record.SetNumber("NbStepsSinceStateChanged", state.m_uNbStepsSinceStateChanged);
        record.SetNumber("HealthState", (s32)state.m_eHealthState);
    }
}

// Counts the resource types of the manager, not quantities; 0 when there is no manager.
u32 ascCityAPI::GetDifferentResourceNumber()
{
    const srsResourceManager* resources = srsResourceManager::s_FindInstance();
    return resources ? resources->GetResourceTypeCount() : 0u;
}

// The price bounds come from the resource's prototype. An unknown name is reported by
// ResourceNamed and reads 0, as in the other queries by name.
float ascCityAPI::GetResourceMinPrice(const char* name)
{
    const srsResourceType* type = ResourceNamed(name);
    return type ? type->GetProto().m_fMarketMinPrice : 0.0f;
}

float ascCityAPI::GetResourceMaxPrice(const char* name)
{
    const srsResourceType* type = ResourceNamed(name);
    return type ? type->GetProto().m_fMarketMaxPrice : 0.0f;
}

// The price held in the resource's state, the same value that GetAllResourceInfo gives as
// UnitaryPrice.
float ascCityAPI::GetResourceCurInternalPrice(const char* name)
{
    const srsResourceType* type = ResourceNamed(name);
    return type ? type->GetState().m_fCityPrice : 0.0f;
}

// Read from the prototype and not from the state, so it is a different figure from
// GetResourceCurInternalPrice.
float ascCityAPI::GetResourceCurInternalFixedPrice(const char* name)
{
    const srsResourceType* type = ResourceNamed(name);
    return type ? type->GetProto().m_fMarketInternalPrice : 0.0f;
}

// The current consumption, not the total demand from which the unsatisfied demand is worked out.
u32 ascCityAPI::GetResourceConsumption(const char* name)
{
    const srsResourceType* type = ResourceNamed(name);
    return type ? (u32)type->GetState().m_iCityConsumptionCurrent : 0u;
}

u32 ascCityAPI::GetResourceProduction(const char* name)
{
    const srsResourceType* type = ResourceNamed(name);
    return type ? (u32)type->GetState().m_iCityProductionCurrent : 0u;
}

s32 ascCityAPI::GetResourceOfferOnDemandPercent(const char* name)
{
    const srsResourceType* type = ResourceNamed(name);
    return type ? ResourceOfferOnDemand(*type) : 0;
}

u32 ascCityAPI::GetResourceImport(const char* name)
{
    const srsResourceType* type = ResourceNamed(name);
    return type ? (u32)type->GetState().m_iCityImport : 0u;
}

double ascCityAPI::GetResourceImportExpense(const char* name)
{
    // Called just for its report of an invalid name; the type it returns is not needed, because
    // the state has no such total to read.
    ResourceNamed(name);
    return 0.0;
}

u32 ascCityAPI::GetResourceExport(const char* name)
{
    const srsResourceType* type = ResourceNamed(name);
    return type ? (u32)type->GetState().m_iCityExport : 0u;
}

double ascCityAPI::GetResourceExportIncome(const char* name)
{
    // As for the import expense, the lookup serves to report a wrong name and the income is 0 for
    // valid names too.
    ResourceNamed(name);
    return 0.0;
}

// The number of requirements in the prototype's list, not the quantities used. A building without
// a resource agent, or a handle that fails the check, gives 0.
u32 ascCityAPI::GetEntDifferentResourceConsumptionNumber(void* building)
{
    const scPsResourceAgent* section = ResourceSection(building);
    return section ? (u32)section->GetRequirements().size() : 0u;
}

// The counterpart for productions: how many entries the prototype lists, whether or not the
// building is producing now.
u32 ascCityAPI::GetEntDifferentResourceProductionNumber(void* building)
{
    const scPsResourceAgent* section = ResourceSection(building);
    return section ? (u32)section->GetProductions().size() : 0u;
}
