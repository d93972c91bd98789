#include "ascTestTrafficStops.h"

#include <memory>
#include <vector>

#include <boost/make_shared.hpp>

#include "ascEntAPI.h"
#include "ceEntity.h"
#include "csScriptManager.h"
#include "csTrafficObject.h"
#include "lsnBusRegistry.h"
#include "lsnMetroRegistry.h"
#include "lsnTraficController.h"
#include "oxFixedString.h"
#include "sltLayoutMarker.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stGemRouteManager.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "stTransportSection.h"

namespace
{
class ProbeTrafficObject : public csTrafficObject
{
public:
    explicit ProbeTrafficObject(const P3f& at) : m_vPosition(at) {}
    P3f GetTrafficPosition() const override { return m_vPosition; }
    P3f m_vPosition;
};

class ProbeBus : public lsnBusStopClient
{
public:
    P3f GetBusDirection() const override { return m_vDirection; }
    const stRouteStop* GetBusCurrentStop() const override { return m_pStop; }
    const stCoTransportRoute* GetBusLine() const override { return m_pLine; }
    P3f m_vDirection;
    const stRouteStop* m_pStop = nullptr;
    const stCoTransportRoute* m_pLine = nullptr;
};

class ProbeMetro : public lsnMetroStationClient
{
public:
    P3f GetMetroPosition() const override { return m_vPosition; }
    const stCoTransportRoute* GetMetroLine() const override { return m_pLine; }
    u32 GetCurrentStationIndex() const override { return m_uStation; }
    u32 GetStationCount() const override { return 1; }
    const stRouteStop* GetStation(u32) const override { return m_pStop; }
    P3f m_vPosition;
    const stRouteStop* m_pStop = nullptr;
    const stCoTransportRoute* m_pLine = nullptr;
    u32 m_uStation = 0;
};

// What the probes made, released by Test:ClearTrafficStops: the buses and metros (their
// registry entries then die), the stops and the lines; a line registered with a gem and a stop
// put on a road are taken off again.
struct ProbeState
{
    std::vector<boost::shared_ptr<ProbeBus>> m_vBuses;
    std::vector<boost::shared_ptr<ProbeMetro>> m_vMetros;
    std::vector<std::unique_ptr<stRouteStop>> m_vStops;
    std::vector<std::unique_ptr<stCoTransportRoute>> m_vLines;
    std::vector<stGemRouteManager*> m_vGems;
    std::vector<std::pair<stCoTransportLine*, std::shared_ptr<sltLayoutMarker>>> m_vMarkers;
};

ProbeState& Probes()
{
    static ProbeState state;
    return state;
}

P3f ReadPoint(lua_State* L, int index)
{
    return P3f(f32(luaL_checknumber(L, index)), f32(luaL_checknumber(L, index + 1)),
               f32(luaL_checknumber(L, index + 2)));
}

lsnTraficController* Controller()
{
    return lsnTraficController::s_HasInstance() ? lsnTraficController::s_GetInstance() : nullptr;
}

// A probe line calling at a new probe stop, with those people getting on and off there.
stRouteStop* StopWithLine(u32 boarding, u32 alighting, stCoTransportRoute*& line)
{
    ProbeState& state = Probes();
    state.m_vLines.push_back(std::make_unique<stCoTransportRoute>());
    line = state.m_vLines.back().get();
    state.m_vStops.push_back(std::make_unique<stRouteStop>());
    stRouteStop* stop = state.m_vStops.back().get();
    line->AddStop(stop);
    stRouteStopLine* entry = stop->GetRouteEntry(0);
    entry->m_uBoarding = boarding;
    entry->m_uAlighting = alighting;
    return stop;
}

// Test:InTrafficCondition(x, y, z, fn): fn called while a traffic object at that point is the
// script manager's current one, as a traffic bloc's condition runs; fn's results. An error of fn
// is raised again once the object is cleared.
int InTrafficCondition(lua_State* L)
{
    ProbeTrafficObject object(ReadPoint(L, 2));
    luaL_checktype(L, 5, LUA_TFUNCTION);
    const int base = lua_gettop(L);
    lua_pushvalue(L, 5);
    int status = 0;
    {
        csScopedTrafficObject scope(&object);
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
    }
    if (status != 0)
        return lua_error(L);
    return lua_gettop(L) - base;
}

// Test:TrafficMetro(x, y, z, boarding, alighting, station): a metro at that point registered with
// the traffic controller's metro registry; its station list holds one stop where its line has
// those people getting on and off; its current station index is station (0 by default). False
// without a metro registry.
int TrafficMetro(lua_State* L)
{
    lsnTraficController* controller = Controller();
    lsnMetroRegistry* metros = controller ? controller->GetMetroRegistry() : nullptr;
    if (!metros)
    {
        lua_pushboolean(L, false);
        return 1;
    }
    auto metro = boost::make_shared<ProbeMetro>();
    metro->m_vPosition = ReadPoint(L, 2);
    stCoTransportRoute* line = nullptr;
    metro->m_pStop = StopWithLine(u32(luaL_checknumber(L, 5)), u32(luaL_checknumber(L, 6)), line);
    metro->m_pLine = line;
    metro->m_uStation = u32(luaL_optnumber(L, 7, 0));
    metros->Add(metro);
    Probes().m_vMetros.push_back(metro);
    lua_pushboolean(L, true);
    return 1;
}

// Test:TrafficBus(stopped, x, y, z, dx, dy, dz, boarding, alighting): a bus heading for (or, when
// stopped is true, standing at) a stop at that point, facing that direction, registered with the
// traffic controller's bus registry; its current stop has those people of its line getting on
// and off. False without a bus registry.
int TrafficBus(lua_State* L)
{
    lsnTraficController* controller = Controller();
    lsnBusRegistry* buses = controller ? controller->GetBusRegistry() : nullptr;
    if (!buses)
    {
        lua_pushboolean(L, false);
        return 1;
    }
    auto bus = boost::make_shared<ProbeBus>();
    const P3f stopPosition = ReadPoint(L, 3);
    bus->m_vDirection = ReadPoint(L, 6);
    stCoTransportRoute* line = nullptr;
    bus->m_pStop = StopWithLine(u32(luaL_checknumber(L, 9)), u32(luaL_checknumber(L, 10)), line);
    bus->m_pLine = line;
    buses->AddGoingToStop(bus, stopPosition);
    if (lua_toboolean(L, 2))
        buses->SetStopped(bus, stopPosition);
    Probes().m_vBuses.push_back(bus);
    lua_pushboolean(L, true);
    return 1;
}

// Test:RoadStop(road, section, boarding): a stop put by a marker on that section (full array) of
// the road entity, served by a new line of the "GemBus" gem route manager with that many people
// getting on; the stop's place x, y, z and its road direction x, y, z, or nil when there is no
// such road, section or gem.
int RoadStop(lua_State* L)
{
    ceEntity* entity = ascEntAPI::s_CheckEntity(lua_touserdata(L, 2));
    auto* road =
        entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE)) : nullptr;
    const u32 section = u32(luaL_checknumber(L, 3));
    stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    stGemRouteManager* gem = routes ? routes->FindGemRouteManager(oxFixedString("GemBus")) : nullptr;
    if (!road || !gem || section >= road->GetSectionCount(true))
    {
        lua_pushnil(L);
        return 1;
    }
    ProbeState& state = Probes();
    stCoTransportRoute* line = nullptr;
    stRouteStop* stop = StopWithLine(u32(luaL_checknumber(L, 4)), 0, line);
    std::shared_ptr<sltLayoutMarker> marker = road->EditSections(true)[section].AddMarker(nullptr, nullptr, road);
    stop->SetTarget(marker);
    state.m_vMarkers.emplace_back(road, marker);
    gem->RegisterRoute(line);
    state.m_vGems.push_back(gem);
    P3f place, direction;
    if (!lsnBusRegistry::s_GetStopPlace(*stop, place, direction))
    {
        lua_pushnil(L);
        return 1;
    }
    for (f32 value : {place.x, place.y, place.z, direction.x, direction.y, direction.z})
        lua_pushnumber(L, value);
    return 6;
}

// Test:ClearTrafficStops(): everything the probes above made is released.
int ClearTrafficStops(lua_State*)
{
    ProbeState& state = Probes();
    state.m_vBuses.clear();
    state.m_vMetros.clear();
    for (auto& line : state.m_vLines)
    {
        for (stGemRouteManager* gem : state.m_vGems)
            gem->UnregisterRoute(line.get());
        line->ClearStops();
    }
    for (auto& [road, marker] : state.m_vMarkers)
        road->RemoveMarkerEverywhere(marker.get());
    state.m_vMarkers.clear();
    state.m_vGems.clear();
    state.m_vStops.clear();
    state.m_vLines.clear();
    return 0;
}
} // namespace

void ascRegisterTrafficStopProbes(LuaPlus::LuaObject& meta)
{
    meta.Register("InTrafficCondition", &InTrafficCondition);
    meta.Register("TrafficMetro", &TrafficMetro);
    meta.Register("TrafficBus", &TrafficBus);
    meta.Register("RoadStop", &RoadStop);
    meta.Register("ClearTrafficStops", &ClearTrafficStops);
}
