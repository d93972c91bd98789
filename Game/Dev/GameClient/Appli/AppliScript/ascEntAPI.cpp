/*
 * Serves the script tables Entity, PlayerManager, Component and GemTourism; the largest part here
 * turns one building into a nested Lua record. Register binds the script names to methods.
 * GetBuildingInfo checks the script's handle, then GetEntityInfo gathers the entity's components
 * and prototype sections and writes what it finds as subtables of the caller's table. Bus and
 * metro companies branch into the Ent helpers, which FillNetworkSummary also uses to describe a
 * whole network without a building. The most recently made object is reachable through
 * ms_pInstance.
 */
#include "ascEntAPI.h"

#include <cmath>
#include <cstdio>

#include "aenEntityManager.h"
#include "cbPools.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "ceEntityPattern.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "ctTagSearch.h"
#include "dbPsDisplay.h"
#include "mpBaseVariable.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"
#include "pesLayerTraffic.h"
#include "sbCoEntityPosition.h"
#include "sbEPrototypeSection.h"
#include "sbSimMessenger.h"
#include "scBudgetManager.h"
#include "scCoBonus.h"
#include "scCoBudgetAgent.h"
#include "scCoResourceAgent.h"
#include "scPsBudgetAgent.h"
#include "scnConstructionTypes.h"
#include "scnCoConstructionState.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmPsCompany.h"
#include "slaCoLayer.h"
#include "slaPsLayer.h"
#include "slaShape.h"
#include "sltCoLayouts.h"
#include "smtMetaTrack.h"
#include "splPsMenuCondition.h"
#include "stCoTransportBuilding.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stCoTransportRoutePortal.h"
#include "stConnectorBuilding.h"
#include "stConnectorLine.h"
#include "stGemRouteManager.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "vplPSPlacement.h"

namespace
{
const char* const kEntEntityTable = "Entity";
const char* const kEntPlayerTable = "PlayerManager";
const char* const kEntComponentTable = "Component";
const char* const kEntTourismTable = "GemTourism";
const char* const kEntScriptApiChannel = "SCRIPTAPI";
const char* const kEntSimChannel = "SIM";
// A name's position is the index that GetServiceKey takes, so reordering the list changes what
// each index means. Fewer names than kServiceCount would leave null pointers at the end; more
// would not compile.
const char* const kEntServiceNames[ascEntAPI::kServiceCount] = {"police",    "fireprotection", "health",
                                                                "education", "retail",         "leisure"};

// The busiest track of a connector: the highest vehicle count and the capacity of
// that track; (0, 0) without tracks.
void EntBusiestTrack(const stConnectorBase* connector, f32& traffic, f32& capacity)
{
    traffic = 0.0f;
    capacity = 0.0f;
    if (!connector)
        return;
    bool first = true;
    for (const smtMetaTrack* track : connector->GetMetaTracks())
    {
        if (!track)
            continue;
        const pesLayerTraffic::LaneLoad load = pesLayerTraffic::GetBusiestLoad(*track);
        // The first flag lets a track with no vehicles still report its capacity when every track
        // is empty. The strict comparison keeps the earlier track on a tie: loads of 3 of 10, 5 of
        // 8 and 5 of 20 give traffic 5 and capacity 8.
        if (first || load.m_fVehicles > traffic)
        {
            traffic = load.m_fVehicles;
            capacity = load.m_fCapacity;
            first = false;
        }
    }
}

void EntSetText(LuaPlus::LuaObject& table, const char* key, const oxString& text)
{
    table.SetString(key, text.c_str());
}

// One line table of a bus or metro route.
// The metro stations of the manager, in its order, that serve a route of that line.
bool EntServesLine(const stCoTransportRoutePortal* station, u32 lineId)
{
    oxVector<stCoTransportRoute*> routes;
    station->CollectRoutes(routes);
    // Routes are matched by line id and not by pointer, so a station counts as soon as one of its
    // routes carries the line's number.
    for (const stCoTransportRoute* route : routes)
        if (route && route->GetLineId() == lineId)
            return true;
    return false;
}

// Fills one entry for a route. The bus flag picks the key names and the way stops are found, and
// metro is used only when bus is false. Keys for an entity are left out when none is found, so
// scripts must expect nil there.
void EntFillLine(LuaPlus::LuaObject& line, const stCoTransportRoute& route, bool bus, const stGemRouteManager* metro)
{
    // Room for the ten digits of the largest u32 and the terminator.
    char number[16];
    std::snprintf(number, sizeof(number), "%u", route.GetLineId());
    line.SetString("Name", number);
    if (bus)
    {
        // The first stop that belongs to a route building.
        for (const stRouteStop* stop : route.GetStops())
        {
            const auto* owner = stop ? dynamic_cast<const stCoTransportRouteBuilding*>(stop->GetOwner()) : nullptr;
            if (owner)
            {
                if (ceEntity* terminus = owner->GetEntity())
                    line.SetLightUserData("TerminusEntity", terminus);
                // The search ends at the first route building even if it has no entity; later
                // stops are not tried, and TerminusEntity then stays unset.
                break;
            }
        }
    }
    else if (metro)
    {
        for (const stCoTransportRoutePortal* station : metro->GetRoutePortals())
            if (station && EntServesLine(station, route.GetLineId()))
            {
                if (ceEntity* entity = station->GetEntity())
                    line.SetLightUserData("StationEntity", entity);
                // As with the bus terminus, the first station that serves the line decides, with
                // or without an entity.
                break;
            }
    }
    // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000 gives r 255, g 128, b
    // 0.
    const u32 rgb = route.GetLineColorRGB();
    LuaPlus::LuaObject color = line.CreateTable("Color");
    color.SetInteger("r", s32((rgb >> 16) & 0xFF));
    color.SetInteger("g", s32((rgb >> 8) & 0xFF));
    color.SetInteger("b", s32(rgb & 0xFF));
    oxFixedString type;
    route.GetConveyorTypeName(type);
    line.SetString(bus ? "BusType" : "MetroType", type.c_str());
    // A fraction turned into a whole percentage, with the rest cut off: 0.756 gives 75.
    line.SetInteger("FillingRate", s32(route.GetVehicleDensity() * 100.0f));
    // Thousands of length units, rounded up, so a route of 1200 shows 2 and only a length of zero
    // shows 0.
    line.SetInteger("Length", s32(std::ceil(route.GetLength() / 1000.0f)));
    if (bus)
        line.SetInteger("NbStops", s32(route.CountStops(false)));
    else
    {
        // A metro route's stops are counted as the manager's stations that serve its line. Without
        // a manager there is nothing to count and the entry says 1.
        s32 stations = 1;
        if (metro)
        {
            stations = 0;
            for (const stCoTransportRoutePortal* station : metro->GetRoutePortals())
                stations += station && EntServesLine(station, route.GetLineId()) ? 1 : 0;
        }
        line.SetInteger("NbStops", stations);
    }
    line.SetString("Status", route.IsOutOfService() ? "Broken" : "Active");
    line.SetInteger("UpkeepCost", s32(route.GetRouteUpkeepCost()));
    // A number and not a boolean. Lua treats 0 as true, so scripts have to compare the value with
    // 1.
    if (bus)
        line.SetInteger("ParkAndRide", route.IsParkAndRide() ? 1 : 0);
}

// "Lines" keyed by the decimal text of each route's position, from "1".
void EntFillLines(LuaPlus::LuaObject& owner, const oxVector<stCoTransportRoute*>& routes, bool bus,
                  const stGemRouteManager* metro)
{
    // Made even when there are no routes, so a script can walk Lines without testing it for nil
    // first.
    LuaPlus::LuaObject lines = owner.CreateTable("Lines");
    u32 position = 0;
    for (const stCoTransportRoute* route : routes)
    {
        if (!route)
            continue;
        char key[16];
        // The counter moves only for non-null routes, so the keys have no gaps. They are strings:
        // lines["1"] finds the first route, while lines[1] finds nothing and the # operator does
        // not count them.
        std::snprintf(key, sizeof(key), "%u", ++position);
        LuaPlus::LuaObject line = lines.CreateTable(key);
        EntFillLine(line, *route, bus, metro);
    }
}

// The figures of a headquarter record over the manager's routes.
void EntFillHeadquarter(LuaPlus::LuaObject& record, const stGemRouteManager* manager, bool bus)
{
    // Stays empty without a manager. The rest of the function still runs, so the record gets its
    // full set of keys with zeros for values.
    oxVector<stCoTransportRoute*> routes;
    if (manager)
        routes = manager->GetRoutes();
    // The manager is passed on only for metro, where the lines need it to look up their stations.
    EntFillLines(record, routes, bus, bus ? nullptr : manager);
    f64 cost = 0.0;
    f64 filling = 0.0;
    f64 length = 0.0;
    u32 count = 0;
    for (const stCoTransportRoute* route : routes)
    {
        if (!route)
            continue;
        cost += route->GetRouteUpkeepCost();
        filling += route->GetVehicleDensity();
        length += route->GetLength();
        // Counts the routes that were summed and serves only the average; NbLines below is the
        // manager's own count.
        ++count;
    }
    if (bus)
        record.SetInteger("NbTerminus", manager ? s32(manager->GetRouteBuildingCount()) : 0);
    else
        record.SetInteger("NbStation", manager ? s32(manager->GetRoutePortalCount()) : 0);
    record.SetNumber("CostForCity", cost);
    // A plain mean over the routes, not weighted by length, and cut to a whole percentage:
    // densities of 0.25 and 0.5 give 37. The test on count avoids a division by zero.
    record.SetInteger("AvgFillingRate", count ? s32(filling / count * 100.0) : 0);
    record.SetInteger("NbLines", manager ? s32(manager->GetRouteCount()) : 0);
    // Rounded up once, after the sum, so the total can be less than the sum of the lines' own
    // lengths: two routes of 1200 show 2 each but 3 here.
    record.SetInteger("TotalLength", s32(std::ceil(length / 1000.0)));
}

// EntDistinctRoutes routes, in first-seen order.
void EntDistinctRoutes(oxVector<stCoTransportRoute*>& routes)
{
    oxVector<stCoTransportRoute*> kept;
    for (stCoTransportRoute* route : routes)
    {
        bool seen = false;
        // A linear scan keeps the order, which later decides the keys under Lines. Nulls are
        // dropped too: A, B, A, null becomes A, B.
        for (stCoTransportRoute* k : kept)
            seen = seen || k == route;
        if (route && !seen)
            kept.push_back(route);
    }
    routes = kept;
}

// Null without a transport route manager. The helpers that receive the result accept null and then
// write zeros or leave entries out.
stGemRouteManager* EntFindRouteManager(const char* name)
{
    stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    return routes ? routes->FindGemRouteManager(oxFixedString(name)) : nullptr;
}

// The headquarter record of the bus or metro network: whether a headquarter stands, the
// lines and the network's figures.
void EntFillNetworkSummary(LuaPlus::LuaObject& record, bool bus)
{
    stGemRouteManager* manager = EntFindRouteManager(bus ? "GemBus" : "GemMetro");
    if (bus)
    {
        record.SetBoolean("IsHeadQuarterExist", manager && manager->HasHeadquarter("CityBus"));
        record.SetBoolean("IsHeadQuarterExistPAR", manager && manager->HasHeadquarter("ParkAndRide"));
    }
    else
    {
        // Metro asks whether the list of headquarters has an entry, while bus asks for two named
        // kinds separately. HeadQuarterEntity is written for metro only, and only when the first
        // headquarter has an entity.
        record.SetBoolean("IsHeadQuarterExist", manager && !manager->GetHeadquarters().empty());
        if (const sgmCoCompanyAgent* first = manager ? manager->GetFirstHeadquarter() : nullptr)
            if (ceEntity* owner = first->GetEntity())
                record.SetLightUserData("HeadQuarterEntity", owner);
    }
    // Called with a null manager as well, so a city without the network still gets zero figures
    // and an empty Lines table.
    EntFillHeadquarter(record, manager, bus);
}

// Writes the Company entry. Without a section or a gem type there is no entry at all; with a type
// other than GemBus or GemMetro the entry holds just the type and the headquarter flag. For those
// two, a headquarter shows the whole network and another building shows its own routes.
void EntFillCompany(LuaPlus::LuaObject& info, ceEntity* entity, const sgmPsCompany* section)
{
    if (!section || section->GetGemType().IsEmpty())
        return;
    LuaPlus::LuaObject company = info.CreateTable("Company");
    company.SetString("GemType", section->GetGemType().c_str());
    company.SetBoolean("IsHeadquarter", section->IsHeadquarter());
    const bool bus = section->GetGemType() == oxFixedString("GemBus");
    const bool metro = section->GetGemType() == oxFixedString("GemMetro");
    if (!bus && !metro)
        return;
    if (section->IsHeadquarter())
    {
        LuaPlus::LuaObject record = company.CreateTable(bus ? "BusHeadQuarter" : "MetroHeadQuarter");
        EntFillNetworkSummary(record, bus);
        return;
    }
    oxVector<stCoTransportRoute*> routes;
    if (bus)
    {
        auto* terminus = static_cast<stCoTransportRouteBuilding*>(
            entity->GetComponentExact(stCoTransportRouteBuilding::E_COMPONENT_TYPE));
        // By now the Company table is already in the record, so on this error the script sees the
        // type and the flag but no BusTerminus.
        if (!terminus)
        {
            OX_ERROR(kEntSimChannel,
                     "ascEntAPI::UpdateGemBusInfo: GemBus Terminus Entity with no stCoTransportRouteBuilding");
            return;
        }
        terminus->CollectRoutes(routes);
        // Makes NbLines and the Lines entries count a route once, however often CollectRoutes
        // listed it.
        EntDistinctRoutes(routes);
        LuaPlus::LuaObject record = company.CreateTable("BusTerminus");
        record.SetInteger("NbLines", s32(routes.size()));
        const stPsTransportRoute* allowed = terminus->GetPsTransportRoute();
        // The limit comes from the terminus's prototype section; 0 is written when there is none.
        record.SetInteger("NbMaxLines", allowed ? s32(allowed->GetLineCount()) : 0);
        EntFillLines(record, routes, true, nullptr);
        return;
    }
    auto* station =
        static_cast<stCoTransportRoutePortal*>(entity->GetComponent(stCoTransportRoutePortal::E_COMPONENT_TYPE));
    if (!station)
    {
        OX_ERROR(kEntSimChannel,
                 "ascEntAPI::UpdateGemMetroInfo: GemMetro station Entity with no stCoTransportRoutePortal");
        return;
    }
    station->CollectRoutes(routes);
    EntDistinctRoutes(routes);
    LuaPlus::LuaObject record = company.CreateTable("MetroStation");
    record.SetInteger("NbLines", s32(routes.size()));
    record.SetInteger("NbMaxLines", 0);
    // The station's own routes are listed, but the manager is still needed to find each line's
    // stations across the network.
    EntFillLines(record, routes, false, EntFindRouteManager("GemMetro"));
}
} // namespace

ascEntAPI* ascEntAPI::ms_pInstance = nullptr;

// Gives other code the headquarter record without an entity. The entries go straight into the
// given table, and a value that is no table is left alone.
void ascEntAPI::FillNetworkSummary(LuaPlus::LuaObject& table, bool bus)
{
    if (table.IsTable())
        EntFillNetworkSummary(table, bus);
}

// The newest object takes the instance pointer over from an earlier one.
ascEntAPI::ascEntAPI() { ms_pInstance = this; }

ascEntAPI::~ascEntAPI()
{
    ClearTagSearches();
    // Cleared only when it still points here, so destroying an older object does not unhook a
    // newer one.
    if (ms_pInstance == this)
        ms_pInstance = nullptr;
}

ascScriptBaseAPI* ascEntAPI::s_Create() { return OX_NEW(E_POOL_APPLI) ascEntAPI(); }

ascEntAPI* ascEntAPI::s_GetInstance()
{
    OX_ASSERT_TEXT(ms_pInstance, kEntScriptApiChannel, "ms_pInstance", "NULL pointer!");
    return ms_pInstance;
}

// Makes the four tables first, then binds the functions into them by name. Entity and Component
// share names such as GetValue and SetString, which lead to separate Ent and Comp methods, so the
// table constant decides which method a script reaches. The service keys are filled here too and
// are not usable before this call.
bool ascEntAPI::Register()
{
    RegisterTable(kEntEntityTable);
    RegisterTable(kEntPlayerTable);
    RegisterTable(kEntComponentTable);
    RegisterTable(kEntTourismTable);
    RegisterFunction(kEntEntityTable, "GetBuildingNbCitizens", &ascEntAPI::GetBuildingNbCitizens);
    RegisterFunction(kEntEntityTable, "GetBuildingPercentJobless", &ascEntAPI::GetBuildingPercentJobless);
    RegisterFunction(kEntEntityTable, "GetBuildingWorkersTravelTimeSatisfaction",
                     &ascEntAPI::GetBuildingWorkersTravelTimeSatisfaction);
    RegisterFunction(kEntEntityTable, "GetBuildingInfo", &ascEntAPI::GetBuildingInfo);
    RegisterFunction(kEntEntityTable, "GetProtoInfoFromEnt", &ascEntAPI::GetProtoInfoFromEnt);
    RegisterFunction(kEntEntityTable, "GetProtoInfoFromName", &ascEntAPI::GetProtoInfoFromName);
    RegisterFunction(kEntEntityTable, "GetCityEntitiesOneTag", &ascEntAPI::GetCityEntitiesOneTag);
    RegisterFunction(kEntEntityTable, "GetCityEntitiesTwoTag", &ascEntAPI::GetCityEntitiesTwoTag);
    RegisterFunction(kEntEntityTable, "GetBlueprintProjectEntity", &ascEntAPI::GetBlueprintProjectEntity);
    RegisterFunction(kEntEntityTable, "IsHasComponent", &ascEntAPI::IsHasComponent);
    RegisterFunction(kEntEntityTable, "GetComponent", &ascEntAPI::GetComponent);
    RegisterFunction(kEntEntityTable, "GetProtoName", &ascEntAPI::GetProtoName);
    RegisterFunction(kEntEntityTable, "GetProtoPath", &ascEntAPI::GetProtoPath);
    RegisterFunction(kEntEntityTable, "GetProtoValue", &ascEntAPI::GetProtoValue);
    RegisterFunction(kEntEntityTable, "GetProtoString", &ascEntAPI::GetProtoString);
    RegisterFunction(kEntEntityTable, "GetValue", &ascEntAPI::EntGetValue);
    RegisterFunction(kEntComponentTable, "GetValue", &ascEntAPI::CompGetValue);
    RegisterFunction(kEntEntityTable, "GetValueXYZ", &ascEntAPI::EntGetValueXYZ);
    RegisterFunction(kEntComponentTable, "GetValueXYZ", &ascEntAPI::CompGetValueXYZ);
    RegisterFunction(kEntEntityTable, "SetValue", &ascEntAPI::EntSetValue);
    RegisterFunction(kEntComponentTable, "SetValue", &ascEntAPI::CompSetValue);
    RegisterFunction(kEntEntityTable, "SetValueXYZ", &ascEntAPI::EntSetValueXYZ);
    RegisterFunction(kEntComponentTable, "SetValueXYZ", &ascEntAPI::CompSetValueXYZ);
    RegisterFunction(kEntEntityTable, "GetString", &ascEntAPI::EntGetString);
    RegisterFunction(kEntComponentTable, "GetString", &ascEntAPI::CompGetString);
    RegisterFunction(kEntEntityTable, "SetString", &ascEntAPI::EntSetString);
    RegisterFunction(kEntComponentTable, "SetString", &ascEntAPI::CompSetString);
    RegisterFunction(kEntEntityTable, "GetPRS", &ascEntAPI::GetPRS);
    RegisterFunction(kEntEntityTable, "GetEntityPosition", &ascEntAPI::GetEntityPosition);
    RegisterFunction(kEntEntityTable, "GetEntityCount", &ascEntAPI::GetEntityCount);
    RegisterFunction(kEntEntityTable, "GetEntityGlobalCount", &ascEntAPI::GetEntityGlobalCount);
    RegisterFunction(kEntEntityTable, "GetEntityByIndex", &ascEntAPI::GetEntityByIndex);
    RegisterFunction(kEntEntityTable, "GetEntityFromComponent", &ascEntAPI::GetEntityFromComponent);
    RegisterFunction(kEntEntityTable, "GetNbEntityWithProtoName", &ascEntAPI::GetNbEntityWithProtoName);
    RegisterFunction(kEntEntityTable, "TransformBuildingToZac", &ascEntAPI::TransformBuildingToZac);
    RegisterFunction(kEntEntityTable, "GetSingleEntSelected", &ascEntAPI::GetSingleEntSelected);
    RegisterFunction(kEntEntityTable, "GetVectorEntSelected", &ascEntAPI::GetVectorEntSelected);
    RegisterFunction(kEntEntityTable, "SetSingleEntSelected", &ascEntAPI::SetSingleEntSelected);
    RegisterFunction(kEntEntityTable, "SetVectorEntSelected", &ascEntAPI::SetVectorEntSelected);
    RegisterFunction(kEntComponentTable, "GetObject", &ascEntAPI::CompGetObject);
    RegisterFunction(kEntEntityTable, "GetProtoObject", &ascEntAPI::GetProtoObject);
    RegisterFunction(kEntEntityTable, "DoPostMessage", &ascEntAPI::EntDoPostMessage);
    RegisterFunction(kEntComponentTable, "DoPostMessage", &ascEntAPI::CompDoPostMessage);
    RegisterFunction(kEntEntityTable, "SearchPrototypes", &ascEntAPI::SearchPrototypes);
    RegisterFunction(kEntEntityTable, "SearchEntities", &ascEntAPI::SearchEntities);
    RegisterFunction(kEntEntityTable, "SearchEntitiesByPrototype", &ascEntAPI::SearchEntitiesByPrototype);
    RegisterFunction(kEntEntityTable, "GetPrototypeString", &ascEntAPI::GetPrototypeString);
    RegisterFunction(kEntEntityTable, "GetPathProtoCurUnlockMode", &ascEntAPI::GetPathProtoCurUnlockMode);
    RegisterFunction(kEntEntityTable, "IsValidEntityID", &ascEntAPI::IsValidEntityID);
    RegisterFunction(kEntEntityTable, "GetEntityByID", &ascEntAPI::GetEntityByID);
    RegisterFunction(kEntEntityTable, "GetCompanyMostRelevantEntity", &ascEntAPI::GetCompanyMostRelevantEntity);
    RegisterFunction(kEntPlayerTable, "AddProfileConditionTag", &ascEntAPI::AddProfileConditionTag);
    RegisterFunction(kEntPlayerTable, "AddLevelConditionTag", &ascEntAPI::AddLevelConditionTag);
    RegisterFunction(kEntPlayerTable, "RemoveConditionTag", &ascEntAPI::RemoveConditionTag);
    RegisterFunction(kEntPlayerTable, "AddTempConditionTag", &ascEntAPI::AddTempConditionTag);
    RegisterFunction(kEntPlayerTable, "TempAllBuildingVisible", &ascEntAPI::TempAllBuildingVisible);
    RegisterFunction(kEntPlayerTable, "TempAllBuildingUnlock", &ascEntAPI::TempAllBuildingUnlock);
    RegisterFunction(kEntPlayerTable, "TempAllBuildingPaid", &ascEntAPI::TempAllBuildingPaid);
    RegisterFunction(kEntPlayerTable, "TempAllBuildingBuyable", &ascEntAPI::TempAllBuildingBuyable);
    RegisterFunction(kEntPlayerTable, "CheckBuildingVisible", &ascEntAPI::CheckBuildingVisible);
    RegisterFunction(kEntPlayerTable, "CheckBuildingUnlocked", &ascEntAPI::CheckBuildingUnlocked);
    RegisterFunction(kEntPlayerTable, "CheckBuildingPaid", &ascEntAPI::CheckBuildingPaid);
    RegisterFunction(kEntPlayerTable, "CheckBuildingBuyable", &ascEntAPI::CheckBuildingBuyable);
    RegisterFunction(kEntPlayerTable, "GetReasonsCurrentLock", &ascEntAPI::GetReasonsCurrentLock);
    RegisterFunction(kEntPlayerTable, "SetCurLockBuildingConditionMode", &ascEntAPI::SetCurLockBuildingConditionMode);
    RegisterFunction(kEntPlayerTable, "GetCurLockBuildingConditionMode", &ascEntAPI::GetCurLockBuildingConditionMode);
    RegisterFunction(kEntTourismTable, "GetDomainInfo", &ascEntAPI::GetDomainInfo);
    RegisterFunction(kEntTourismTable, "GetDomainTouristInfo", &ascEntAPI::GetDomainTouristInfo);
    RegisterFunction(kEntPlayerTable, "CheckBuildingUnlockedNeverBuilt", &ascEntAPI::CheckBuildingUnlockedNeverBuilt);
    RegisterFunction(kEntPlayerTable, "CheckBuildingsWithTagsJustUnlockedOrVisible",
                     &ascEntAPI::CheckBuildingsWithTagsJustUnlockedOrVisible);
    RegisterFunction(kEntPlayerTable, "CheckBuildingsWithTagsJustUnlockedOrVisibleArray",
                     &ascEntAPI::CheckBuildingsWithTagsJustUnlockedOrVisibleArray);
    RegisterFunction(kEntPlayerTable, "UpdateConditions", &ascEntAPI::UpdateConditions);
    RegisterFunction(kEntPlayerTable, "InitConditionManager", &ascEntAPI::InitConditionManager);
    RegisterFunction(kEntPlayerTable, "ConditionManagerRegisterProtoClass",
                     &ascEntAPI::ConditionManagerRegisterProtoClass);
    RegisterFunction(kEntPlayerTable, "ForceInitBuildingCondition", &ascEntAPI::ForceInitBuildingCondition);
    RegisterFunction(kEntEntityTable, "GetEntityBluePrintInfo", &ascEntAPI::GetEntityBluePrintInfo);
    RegisterFunction(kEntEntityTable, "ConvertNumberToUserData", &ascEntAPI::ConvertNumberToUserData);
    for (u32 i = 0; i < kServiceCount; ++i)
        m_aServiceKeys[i] = kEntServiceNames[i];
    return ascScriptBaseAPI::Register();
}

// Drops the state gathered for scripts before the base class unregisters the tables. The
// destructor clears the tag searches again, so ClearTagSearches has to cope with a second call.
bool ascEntAPI::Unregister()
{
    ClearTagSearches();
    m_vConditionGroups.clear();
    m_mapComponentHandle.clear();
    return ascScriptBaseAPI::Unregister();
}

const oxFixedString& ascEntAPI::GetServiceKey(u32 index) const
{
    // A static object, because the function returns a reference; an index out of range gets this
    // key, which outlives the call.
    static const oxFixedString s_None;
    return index < kServiceCount ? m_aServiceKeys[index] : s_None;
}

// Turns a script's number into an entity. Id 0 stands for no entity. The cast also gives null when
// there is no entity manager at all, so one test covers that and a manager of another type.
ceEntity* ascEntAPI::s_FindEntity(u32 id)
{
    auto* entities = dynamic_cast<aenEntityManager*>(ceEntityManager::s_FindInstance());
    if (id == 0 || !entities)
        return nullptr;
    ceEntity* entity = entities->FindEntityByHandle(id);
    // Membership is tested without reading through the pointer.
    return entities->HasEntity(entity) ? entity : nullptr;
}

// Turns a script's light userdata into an entity. A script may keep the address after the entity
// is gone, so the pointer is only looked up among the manager's entities and not read through.
// Code that gets a handle from a script has to pass this check before the first member call.
ceEntity* ascEntAPI::s_CheckEntity(const void* handle)
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    const auto* entity = static_cast<const ceEntity*>(handle);
    if (!entity || !entities || !entities->HasEntity(entity))
        return nullptr;
    return const_cast<ceEntity*>(entity);
}

f32 ascEntAPI::s_CongestionPercent(f32 traffic, f32 capacity)
{
    // Written as a negation so that a NaN capacity is refused along with zero and negative ones,
    // before the division.
    if (!(capacity > 0.0f))
        return 0.0f;
    const f32 percent = traffic / capacity * 100.0f;
    if (percent > 100.0f)
        return 100.0f;
    // The result stays within 0 to 100: traffic 30 of 40 gives 75, 50 of 40 would be 125 and gives
    // 100. A negative or NaN percentage fails both comparisons and gives 0.
    return percent > 0.0f ? percent : 0.0f;
}

bool ascEntAPI::IsValidEntityID(u32 id) { return s_FindEntity(id) != nullptr; }

void* ascEntAPI::GetEntityByID(u32 id) { return s_FindEntity(id); }

// The script's way into GetEntityInfo. Each refusal logs its own message and returns false with
// the table untouched. The LuaObject is taken by value but refers to the script's own table, so
// the entries written through the copy are seen by the caller.
bool ascEntAPI::GetBuildingInfo(void* entity, LuaPlus::LuaObject info)
{
    csScriptManager* scripts = csScriptManager::s_FindInstance();
    if (!scripts || !scripts->GetLuaState())
    {
        OX_ERROR(kEntScriptApiChannel, "GetEntityInfo: invalid LuaState");
        return false;
    }
    if (!entity)
    {
        OX_ERROR(kEntScriptApiChannel, "GetEntityInfo: Entity null");
        return false;
    }
    ceEntity* checked = s_CheckEntity(entity);
    if (!checked)
    {
        OX_ERROR(kEntScriptApiChannel, "GetEntityInfo: invalid Entity");
        return false;
    }
    return GetEntityInfo(checked, info);
}

// Builds the record in place. It returns false only when the entity, its pattern or its prototype
// is missing, and these tests come first because the code below uses pattern and prototype without
// further checks. Components and sections may each be null; their entries are then left out or get
// default values.
bool ascEntAPI::GetEntityInfo(ceEntity* entity, LuaPlus::LuaObject& info)
{
    // Repeats the check GetBuildingInfo made, since this method can also be called directly.
    if (!entity || !s_CheckEntity(entity))
    {
        OX_ERROR(kEntScriptApiChannel, "GetEntityInfo: invalid Entity");
        return false;
    }
    if (!entity->GetPattern())
    {
        OX_ERROR(kEntScriptApiChannel, "GetEntityInfo: invalid EntityPattern");
        return false;
    }
    ceEntityPrototype* prototype = entity->GetPrototype();
    if (!prototype)
    {
        OX_ERROR(kEntScriptApiChannel, "GetEntityInfo: invalid pEntityProto");
        return false;
    }
    // A value that is no table takes no entries: the record is meant for a table.
    if (!info.IsTable())
        return true;

    // Everything is collected before the first entry is written, because the company step below
    // replaces some of these pointers with those of another building.
    auto* agent = static_cast<scCoBudgetAgent*>(entity->GetComponentExact(scCoBudgetAgent::E_COMPONENT_TYPE));
    auto* layer = static_cast<slaCoLayer*>(entity->GetComponentExact(slaCoLayer::E_COMPONENT_TYPE));
    auto* state =
        static_cast<scnCoConstructionState*>(entity->GetComponentExact(scnCoConstructionState::E_COMPONENT_TYPE));
    auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    ceComponent* company = entity->GetComponent(sgmCoCompany::E_COMPONENT_TYPE);
    auto* layouts = static_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    auto* transport = entity->GetComponent(stCoTransportBuilding::E_COMPONENT_TYPE);
    auto* bonus = static_cast<scCoBonus*>(entity->GetComponent(scCoBonus::E_COMPONENT_TYPE));
    auto* conditions =
        static_cast<splPsMenuCondition*>(entity->GetPrototypeSection(sbEPrototypeSection_CONDITIONS, true));
    auto* display = static_cast<dbPsDisplay*>(entity->GetPrototypeSection(sbEPrototypeSection_DISPLAY, true));
    auto* companySection = static_cast<sgmPsCompany*>(entity->GetPrototypeSection(sbEPrototypeSection_COMPANY, true));
    ceComponent* resources = entity->GetComponentExact(scCoResourceAgent::E_COMPONENT_TYPE);
    scBudgetManager* budgets = scBudgetManager::s_FindInstance();

    // A company's member buildings are described by its main building.
    if (company && budgets)
        if (scCoBudgetAgent* main = budgets->GetMainCoBudgetAgentInCompany(company))
            if (ceEntity* mainEntity = main->GetEntity())
            {
                // Layouts, resources and position now belong to the main building, so tags,
                // resource flows and the two connection flags describe that one. A component the
                // main building lacks becomes null; there is no return to the member's own. The
                // agent, layer, state, line and transport pointers stay with the entity asked
                // about.
                layouts = static_cast<sltCoLayouts*>(mainEntity->GetComponentExact(sltCoLayouts::E_COMPONENT_TYPE));
                resources = mainEntity->GetComponentExact(scCoResourceAgent::E_COMPONENT_TYPE);
                position = static_cast<sbCoEntityPosition*>(
                    mainEntity->GetComponentExact(sbCoEntityPosition::E_COMPONENT_TYPE));
            }

    // "Entity"
    {
        LuaPlus::LuaObject record = info.CreateTable("Entity");
        // For a company building, Pointer names the entity that holds the company's budget agent,
        // while Type, File, Name and the costs still describe the entity asked about. Scripts
        // should not assume that Pointer is the handle they passed in.
        ceEntity* pointer = entity;
        const bool member = agent && entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE);
        if ((company || member) && budgets)
            if (ceEntity* main = budgets->GetCompanyBudgetAgentEntity(entity))
                pointer = main;
        record.SetLightUserData("Pointer", pointer);
        record.SetString("Type", entity->GetPattern()->GetName().c_str());
        record.SetString("File", prototype->GetFilename().c_str());
        // The scratch string is a member reused between calls, so it is emptied first. It is
        // emptied again when the conversion fails, so that no partly written text ends up in Name.
        m_sScratch.Clear();
        if (mpBaseVariable* name = prototype->GetProperty("View/NameKey"))
            if (!name->ToString(m_sScratch))
                m_sScratch.Clear();
        record.SetString("Name", m_sScratch.c_str());
        record.SetNumber("ConstructionCost", conditions ? conditions->GetConstructionCost() : 0.0);
        record.SetNumber("DestructionCost", conditions ? conditions->GetDestructionCost() : 0.0);
        // The layer shown while the entity is placed: its PLACEMENT section's, "" without one.
        const auto* placement =
            dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, false));
        record.SetString("PlacementLayerDisplay", placement ? placement->GetLayerDisplay().c_str() : "");
    }

    // "State": exactly one of the five.
    {
        s32 value = state ? state->GetState() : s32(scnEConstructionState_NORMAL);
        // A missing component or a value outside the range counts as normal, which is what keeps
        // one flag true. The test relies on EMPTY and UPGRADING being the lowest and highest
        // states; a state added between them needs its own flag below, or all five would be false.
        if (value < s32(scnEConstructionState_EMPTY) || value > s32(scnEConstructionState_UPGRADING))
            value = scnEConstructionState_NORMAL;
        LuaPlus::LuaObject record = info.CreateTable("State");
        record.SetBoolean("IsZacEmpty", value == scnEConstructionState_EMPTY);
        record.SetBoolean("IsConstructing", value == scnEConstructionState_CONSTRUCTING);
        record.SetBoolean("IsNormal", value == scnEConstructionState_NORMAL);
        record.SetBoolean("IsDestroying", value == scnEConstructionState_DESTROYING);
        record.SetBoolean("IsUpgrading", value == scnEConstructionState_UPGRADING);
    }

    // "Tags"
    if (layouts)
    {
        const oxVector<ctTag*>& tags = layouts->GetTags(false).GetTags();
        // The list can hold nulls, so its size does not tell whether there is a tag to show. The
        // Tags table is made only when there is one, and a script sees nil otherwise.
        bool any = false;
        for (const ctTag* tag : tags)
            any = any || tag;
        if (any)
        {
            LuaPlus::LuaObject list = info.CreateTable("Tags");
            s32 index = 0;
            for (const ctTag* tag : tags)
                if (tag)
                    list.SetString(++index, tag->GetName().c_str());
        }
    }

    AddResidenceEntry(entity, info);

    // "LayerEffect": one entry per shape that names its layer, numbered without gaps.
    if (layer && !layer->GetShapes().empty())
    {
        // Made as soon as the layer has a shape, so unlike Tags this table can be present and
        // empty when no shape names its layer.
        LuaPlus::LuaObject list = info.CreateTable("LayerEffect");
        s32 index = 0;
        for (slaShape* shape : layer->GetShapes())
        {
            slaPsLayerSection* record = shape ? shape->GetPsSection() : nullptr;
            if (!record || record->m_LayerName.IsEmpty())
                continue;
            LuaPlus::LuaObject effect = list.CreateTable(++index);
            effect.SetString("LayerName", record->m_LayerName.c_str());
            // Rounded up, so a faint positive influence still shows: 0.2 gives 1, while -0.5 gives
            // 0.
            effect.SetInteger("LayerValue", s32(std::ceil(shape->GetLastInfluence())));
            effect.SetNumber("LayerRange", record->m_fRadius);
        }
    }

    AddFirmEntry(entity, company, info);
    AddResourceFlowEntries(resources, info);

    // "Road"
    if (line)
    {
        f32 traffic = 0.0f;
        f32 capacity = 0.0f;
        // The congestion figures are those of the single busiest track and not a sum over the
        // road. Without a connector both stay 0 and the Road entry is still written.
        EntBusiestTrack(line->GetLineConnector(), traffic, capacity);
        LuaPlus::LuaObject record = info.CreateTable("Road");
        record.SetNumber("TrafficCongestionPercent", s_CongestionPercent(traffic, capacity));
        record.SetNumber("Length", line->GetLength(false));
        // The cast drops a fraction before the value goes to Lua as a double, so 12.7 is shown as
        // 12.
        record.SetNumber("UpkeepCost", double(u32(line->GetUpkeepCost())));
        record.SetNumber("TrafficCongestion", traffic);
        record.SetNumber("TrafficCongestionMax", capacity);
        record.SetNumber("NbSections", line->GetSectionCount());
    }

    AddZacResidenceEntry(entity, layouts, info);
    AddZacFirmEntry(entity, info);

    // "BlueprintProject" and "RoadInterchange" read the entity's own budget agent.
    const auto* agentSection = agent ? agent->GetProto() : nullptr;
    if (agentSection && !agentSection->GetBlueprint().IsEmpty())
    {
        LuaPlus::LuaObject record = info.CreateTable("BlueprintProject");
        record.SetNumber("Id", agent->GetBlueprintSerial());
        record.SetString("Blueprint", agentSection->GetBlueprint().c_str());
        record.SetNumber("Step", agentSection->GetBlueprintStep());
        record.SetString("NextStepClass", agentSection->GetBlueprintFileNextStep().c_str());
        // A blueprint without a file for the next step is taken as finished, so NextStepClass is
        // "" exactly when this is true.
        record.SetBoolean("IsLastStep", agentSection->GetBlueprintFileNextStep().IsEmpty());
    }
    if (agent && transport && transport->GetEntity())
    {
        auto* hub = static_cast<sbCoEntityPosition*>(
            transport->GetEntity()->GetComponentExact(sbCoEntityPosition::E_COMPONENT_TYPE));
        // The track loads come from the connector the position component is plugged into. With no
        // position or no plug there is no RoadInterchange entry at all, whereas Road is written
        // with zeros.
        stConnectorBase* connector = hub ? hub->GetPlug() : nullptr;
        if (connector)
        {
            f32 traffic = 0.0f;
            f32 capacity = 0.0f;
            EntBusiestTrack(connector, traffic, capacity);
            LuaPlus::LuaObject record = info.CreateTable("RoadInterchange");
            record.SetNumber("TrafficCongestionPercent", s_CongestionPercent(traffic, capacity));
            // The cost is the current turn's subsidy of the agent, cut toward zero: 12.9 gives 12
            // and -12.9 gives -12.
            record.SetNumber("UpkeepCost", std::trunc(f32(agent->GetCurrentTurn().m_dSubsidy)));
            record.SetNumber("TrafficCongestion", traffic);
            record.SetNumber("TrafficCongestionMax", capacity);
        }
    }

    // Written on each successful fill of a table, false without a position, so scripts can read
    // both flags without a nil test. For a company they tell the main building's connection.
    info.SetBoolean("IsConnectedToRoad", position && position->IsConnected());
    info.SetBoolean("IsConnectedToCityHall", position && position->IsLinkedToCity());

    if (bonus)
    {
        lua_State* L = info.GetCState();
        // The bonus writes through the raw Lua API, so the table is pushed and named by its
        // absolute index, which stays right while the bonus pushes values of its own. Restoring
        // the top afterwards removes the table and whatever else was left on the stack.
        const int top = lua_gettop(L);
        info.Push(L);
        bonus->FillLuaTable(L, lua_gettop(L));
        lua_settop(L, top);
    }

    // "MKT": only what the display section hands on (first link named, https addresses).
    dbPsDisplayMarketing marketing;
    if (display && display->GetMarketing(marketing))
    {
        LuaPlus::LuaObject record = info.CreateTable("MKT");
        EntSetText(record, "WebLink1Name", marketing.m_sWebLink1Name);
        EntSetText(record, "WebLink1URL", marketing.m_sWebLink1Url);
        EntSetText(record, "WebLink2Name", marketing.m_sWebLink2Name);
        EntSetText(record, "WebLink2URL", marketing.m_sWebLink2Url);
        EntSetText(record, "Description", marketing.m_sDescription);
    }

    // Uses the entity's own company section and components, so a terminus or station lists its own
    // routes and not those of the company's main building.
    EntFillCompany(info, entity, companySection);

    // Listeners add their entries; delivered to the entity's components at once, so
    // that no copy holding the table's address waits in the messenger's queue.
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
    {
        // Sent last, so a listener finds the other entries already in the table, and a value it
        // writes under an existing key replaces the one set above.
        cmeMessage message(sbCoEntityPosition::E_MESSAGE_SCRIPT_INFO, entity);
        LuaPlus::LuaObject* table = &info;
        // The parameter is the address of the caller's LuaObject and holds only for the length of
        // this call; a listener must not keep it.
        message.SetParam(0, table);
        messenger->SendToEntity(message);
    }
    return true;
}
