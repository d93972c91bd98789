#pragma once
// Buildings for the stop and portal tests: entities with a position double
// that hands out a test connector, a route portal and a route building, and
// sideway junctions the connector lists.
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntityManager.h"
#include "sbCoBasePosition.h"
#include "stConnectorBase.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stCoTransportRoutePortal.h"
#include "stPublicTransportKit.h"
#include "stTrafficTestGraph.h"
#include "strJunctionTraffic.h"

// A connector with no plugs whose metajunctions the test sets.
class stStopTestConnector : public stConnectorBase
{
public:
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
};

// The position of a test building: it carries the test's connector.
class stStopPositionDouble : public sbCoBasePosition
{
public:
    stStopPositionDouble() { BindPool("SBCOBASEPOSITION"); }
    stConnectorBase* GetConnector() override { return m_pConnector; }
    stConnectorBase* m_pConnector = nullptr;
};

class stRouteStopTest : public stPublicTransportTest
{
protected:
    void SetUp() override
    {
        stPublicTransportTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<stStopPositionDouble>("SBCOBASEPOSITION", 26);
        m_pWorld->AddPool<stCoTransportRoutePortal>("STCOTRANSPORTROUTEPORTAL", 78);
        m_pWorld->AddPool<stCoTransportRouteBuilding>("STCOTRANSPORTROUTEBUILDING", 62);
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", 56);
        m_pWorld->AddPool<stCoPath>("STCOPATH", 3);
        m_pStation = m_pWorld->AddPattern("STATION", {"SBCOBASEPOSITION"},
                                          {"STCOTRANSPORTROUTEPORTAL", "STCOTRANSPORTROUTEBUILDING"});
        m_pLine = m_pWorld->AddPattern("TRANSPORTROUTE", {"STCOTRANSPORTROUTE"}, {"STCOPATH"});
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddEntityPattern(m_pStation);
        m_pEntities->AddEntityPattern(m_pLine);
        m_pEntities->AddPrototypeSectionPool(m_pWorld->GetEntitySectionPool());
    }
    void TearDown() override
    {
        m_pGraph.reset();
        m_pEntities->DestroyAllEntities();
        m_pEntities->Stop();
        m_pEntities.reset();
        for (auto& connector : m_vConnectors)
            connector->GetMetaJunctions().clear();
        m_vConnectors.clear();
        m_vJunctions.clear();
        m_pWorld.reset();
        stPublicTransportTest::TearDown();
    }

    // A building whose connector lists the given number of sideway junctions
    // (and one plain junction first); kind names the optional component.
    ceEntity* NewStation(u32 sideways, const char* kind)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pStation, {kind});
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        auto connector = std::make_unique<stStopTestConnector>();
        m_vJunctions.push_back(std::make_unique<smtMetaJunction>());
        connector->AddMetaJunction(m_vJunctions.back().get());
        for (u32 i = 0; i < sideways; ++i)
            AddSideway(*connector);
        static_cast<stStopPositionDouble*>(entity->GetComponent(26))->m_pConnector = connector.get();
        m_vConnectors.push_back(std::move(connector));
        return entity;
    }
    strJunctionTrafficSideway* AddSideway(stConnectorBase& connector)
    {
        auto junction = std::make_unique<strJunctionTrafficSideway>();
        strJunctionTrafficSideway* raw = junction.get();
        connector.AddMetaJunction(raw);
        m_vJunctions.push_back(std::move(junction));
        return raw;
    }
    // A lane carrying the vehicle type from the junction to a junction of its own.
    void GiveLane(smtMetaJunction* junction, u32 vehicle)
    {
        if (!m_pGraph)
            m_pGraph = std::make_unique<stTrafficTestGraph>();
        stTrafficTestLane lane;
        lane.m_vSpeeds.push_back({vehicle, 10.0f});
        m_pGraph->Connect(junction, m_pGraph->AddJunction(), 10.0f, {lane});
    }
    // A line entity (with a path component unless told otherwise) on the section.
    stCoTransportRoute* NewLine(stPsTransportRoute* section, bool withPaths = true)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pLine, withPaths ? std::vector<std::string>{"STCOPATH"}
                                                                                 : std::vector<std::string>{});
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        auto* route = static_cast<stCoTransportRoute*>(entity->GetComponent(56));
        route->Configure(section, false);
        return route;
    }
    stConnectorBase& ConnectorOf(ceEntity* entity)
    {
        return *static_cast<stStopPositionDouble*>(entity->GetComponent(26))->m_pConnector;
    }
    static stCoTransportRoutePortal* PortalOf(ceEntity* entity)
    {
        return static_cast<stCoTransportRoutePortal*>(entity->GetComponent(78));
    }
    static stCoTransportRouteBuilding* BuildingOf(ceEntity* entity)
    {
        return static_cast<stCoTransportRouteBuilding*>(entity->GetComponent(62));
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceEntityManager> m_pEntities;
    ceEntityPattern* m_pStation = nullptr;
    ceEntityPattern* m_pLine = nullptr;
    std::vector<std::unique_ptr<stStopTestConnector>> m_vConnectors;
    std::vector<std::unique_ptr<smtMetaJunction>> m_vJunctions;
    std::unique_ptr<stTrafficTestGraph> m_pGraph;
};
