#pragma once
// A road network for the network layer tests: lines of chosen section counts,
// junctions, line ends plugged into junctions, every connector in the track
// manager's list, and a traffic graph over them (one traffic metajunction per
// junction, one metatrack per line owned by the line's connector) that the path
// finder searches with a crossing cost equal to the distance. Buildings are
// entities whose position component's connector has entrances from a pattern of
// plugs without lanes, each entrance placed at a line end or on a line's section.
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "ceEntityManager.h"
#include "sbCoEntityPosition.h"
#include "slaLayerTestKit.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorBuilding.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPFSearchParams.h"
#include "stPsTransportLine.h"
#include "strJunctionTraffic.h"
#include "strPsPlug.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackParams.h"
#include "strTrackPattern.h"

// The road network on its own, for fixtures of other worlds.
class slaRoadNetworkKit
{
protected:
    void SetUpNetwork()
    {
        m_pNetWorld = std::make_unique<ceTestWorld>();
        m_oNetRoadSections.SetName("TRANSPORTLINE");
        m_oNetRoadSections.SetElementName("TransportLine");
        m_oNetRoadSections.SetTypeId(stCoTransportLine::E_SECTION_TRANSPORTLINE);
        m_oNetRoadSections.Init();
        m_pNetWorld->AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        m_pNetWorld->AddPool<stCoTransportJunction>("STCOTRANSPORTJUNCTION", stCoTransportJunction::E_COMPONENT_TYPE);
        m_pTracks = std::make_unique<strTrackManager>();
        m_oNetParams.m_uCapacity = 10;
        strTrackVehicleParams vehicle;
        vehicle.m_iVehicleType = 0;
        vehicle.m_fMaxSpeed = 10.0f;
        m_oNetParams.m_vVehicles.push_back(vehicle);
        m_oNetTrack.SetParams(&m_oNetParams);
        m_oNetTrack.SetOrientation(strETrackOrientation_BOTH);
        m_oNetLane.SetSingleTrack(&m_oNetTrack);
    }
    void TearDownNetwork()
    {
        // Buildings first: their entrances let go of the line ends they hold.
        for (sbCoEntityPosition* building : m_vpNetBuildings)
            for (u32 i = 0; i < building->GetPlug()->GetPlugCount(); ++i)
                if (stConnectorPlug* linked = building->GetPlug()->GetPlug(i)->GetLinkedPlug())
                {
                    linked->SetLinkedPlug(nullptr);
                    building->GetPlug()->GetPlug(i)->SetLinkedPlug(nullptr);
                }
        m_vpNetBuildings.clear();
        if (m_pNetEntities)
        {
            m_pNetEntities->DestroyAllEntities();
            m_pNetEntities->Stop();
            m_pNetEntities.reset();
        }
        m_pTracks->GetConnectors().clear();
        // The junctions' traffic metajunctions first (a junction connector frees only
        // its central one): the lines' metatracks let go of them.
        for (auto& junction : m_vNetJunctions)
        {
            smtMetaJunction* meta = MetaOf(*junction);
            junction->GetJunctionConnector()->RemoveMetaJunction(meta);
            meta->ReleaseLanes();
            delete meta;
        }
        for (auto& line : m_vNetLines)
            line->GetLineConnector()->DeleteMetaObjects();
        for (auto& junction : m_vNetJunctions)
            junction->OnDestroy();
        for (auto& line : m_vNetLines)
            line->OnDestroy();
        m_vNetJunctions.clear();
        m_vNetLines.clear();
        m_pTracks.reset();
        m_oNetRoadSections.Exit();
        m_pNetWorld.reset();
    }

    // A line of that many sections (kinds NONE), in the track manager's list.
    stCoTransportLine& Line(u32 sections)
    {
        auto line = std::make_unique<stCoTransportLine>();
        EXPECT_TRUE(line->OnCreate(nullptr, nullptr));
        line->EditSections().resize(sections);
        for (stTransportSection& section : line->EditSections())
            section.SetType(stETransportSectionType_NONE);
        m_pTracks->GetConnectors().push_back(line->GetLineConnector());
        m_vNetLines.push_back(std::move(line));
        return *m_vNetLines.back();
    }
    // A junction with one traffic metajunction, in the track manager's list.
    stCoTransportJunction& Junction()
    {
        auto junction = std::make_unique<stCoTransportJunction>();
        EXPECT_TRUE(junction->OnCreate(nullptr, nullptr));
        stConnectorJunction* connector = junction->GetJunctionConnector();
        auto* meta = new strJunctionTraffic();
        meta->Init(nullptr, 0, connector);
        connector->AddMetaJunction(meta);
        m_pTracks->GetConnectors().push_back(connector);
        m_vNetJunctions.push_back(std::move(junction));
        return *m_vNetJunctions.back();
    }
    // The traffic metajunction added by Junction() (the connector may hold its own before it).
    static smtMetaJunction* MetaOf(stCoTransportJunction& junction)
    {
        return junction.GetJunctionConnector()->GetMetaJunctions().back();
    }
    // The line's end plug (0: start, 1: end) plugged into the junction.
    static void Plug(stCoTransportLine& line, u32 end, stCoTransportJunction& junction)
    {
        stConnectorJunction* connector = junction.GetJunctionConnector();
        connector->AttachPlugTo(line.GetLineConnector()->GetEndPlug(end), connector->GetCentralPlug());
    }
    // A metatrack of the line from a to b, of that length, one lane for vehicle 0,
    // its end sections the line's first and last.
    smtMetaTrack* Link(stCoTransportLine& line, smtMetaJunction* a, smtMetaJunction* b, f32 length)
    {
        auto* track = new smtMetaTrack();
        track->SetOwner(line.GetLineConnector());
        track->SetEnds(a, b);
        track->SetEndSection(0, 0);
        track->SetEndSection(1, line.GetSectionCount() ? line.GetSectionCount() - 1 : 0);
        track->AddLane(&m_oNetLane, 0);
        track->GetLane(0)->AddLength(length);
        track->SetLength(length);
        a->AddLane(track);
        b->AddLane(track);
        line.GetLineConnector()->AddMetaTrack(track);
        return track;
    }
    // A line of that many sections between two junctions: plugged at both ends and linked.
    stCoTransportLine& Road(stCoTransportJunction& a, stCoTransportJunction& b, u32 sections, f32 length)
    {
        stCoTransportLine& line = Line(sections);
        Plug(line, 0, a);
        Plug(line, 1, b);
        Link(line, MetaOf(a), MetaOf(b), length);
        return line;
    }
    // A building entity with that many entrances, its connector in the track
    // manager's list; with more than one entrance it keeps a value block.
    sbCoEntityPosition& Building(u32 entrances)
    {
        if (!m_pNetEntities)
        {
            m_pNetWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
            m_pNetBuildingPattern = m_pNetWorld->AddPattern("BUILDING", {"SBCOENTITYPOSITION"});
            m_pNetEntities = std::make_unique<ceEntityManager>();
            m_pNetEntities->AddEntityPattern(m_pNetBuildingPattern);
            m_pNetEntities->AddPrototypeSectionPool(m_pNetWorld->GetEntitySectionPool());
        }
        auto pattern = std::make_unique<strTrackPattern>();
        for (u32 i = 0; i < entrances; ++i)
            pattern->m_vpPlugs.push_back(new strPsPlug());
        ceEntity* entity = m_pNetEntities->CreateEntity(m_pNetWorld->AddPrototype(m_pNetBuildingPattern), true);
        auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        stConnectorBuilding& connector = *position->GetPlug();
        connector.SetTrackPattern(pattern.get());
        connector.RebuildFromPattern();
        connector.UpdateLayerValues();
        m_pTracks->GetConnectors().push_back(&connector);
        m_vNetPatterns.push_back(std::move(pattern));
        m_vpNetBuildings.push_back(position);
        return *position;
    }
    // The building's entrance joined to the line's end (0: start, 1: end).
    static void Entrance(sbCoEntityPosition& building, u32 entrance, stCoTransportLine& line, u32 end)
    {
        stConnectorBuilding& connector = *building.GetPlug();
        connector.AttachPlugTo(connector.GetPlug(entrance), line.GetLineConnector()->GetEndPlug(end));
    }
    // The building's entrance on the line's first metatrack, at that section.
    static void EntranceOnLine(sbCoEntityPosition& building, u32 entrance, stCoTransportLine& line, u32 section)
    {
        stConnectorBuilding& connector = *building.GetPlug();
        stConnectorPlug* plug = connector.GetPlug(entrance);
        auto* traffic = static_cast<strJunctionTraffic*>(
            connector.ChangeMetaJunctionClass(plug->GetMetaJunction(), strEJunctionClassType_TRAFFIC));
        traffic->SetMetaTrack(line.GetLineConnector()->GetMetaTracks()[0]);
        traffic->SetSection(section);
    }
    // Search parameters over vehicle 0 with the distance as crossing cost.
    static void DistanceSearch(stPFSearchParams& params, f32 maxCost)
    {
        params.m_vuStartVehicles = {0};
        params.m_fMaxCost = maxCost;
        params.m_CrossingCost = [](smtMetaTrack*, f32 from, f32 to, u16, bool, u32, u32, stPFCrossingCost& out) {
            out.m_fCost = std::fabs(to - from);
            out.m_fTime = out.m_fCost;
            return true;
        };
    }

    std::unique_ptr<ceTestWorld> m_pNetWorld;
    ceTypedPrototypeSectionPool<stPsTransportLine> m_oNetRoadSections;
    std::unique_ptr<strTrackManager> m_pTracks;
    strTrackParams m_oNetParams;
    strPsTrack m_oNetTrack;
    smtPsMetaLane m_oNetLane;
    std::vector<std::unique_ptr<stCoTransportLine>> m_vNetLines;
    std::vector<std::unique_ptr<stCoTransportJunction>> m_vNetJunctions;
    std::unique_ptr<ceEntityManager> m_pNetEntities;
    ceEntityPattern* m_pNetBuildingPattern = nullptr;
    std::vector<std::unique_ptr<strTrackPattern>> m_vNetPatterns;
    std::vector<sbCoEntityPosition*> m_vpNetBuildings;
};

class slaNetworkTest : public slaLayerTest, public slaRoadNetworkKit
{
protected:
    void SetUp() override
    {
        slaLayerTest::SetUp();
        SetUpNetwork();
    }
    void TearDown() override
    {
        TearDownNetwork();
        slaLayerTest::TearDown();
    }
};
