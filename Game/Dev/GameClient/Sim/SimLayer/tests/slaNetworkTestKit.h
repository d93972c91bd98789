#pragma once
// A road network for the network layer tests: lines of chosen section counts,
// junctions, line ends plugged into junctions, every connector in the track
// manager's list, and a traffic graph over them (one traffic metajunction per
// junction, one metatrack per line owned by the line's connector) that the path
// finder searches with a crossing cost equal to the distance.
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "slaLayerTestKit.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stPFSearchParams.h"
#include "stPsTransportLine.h"
#include "strJunctionTraffic.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

class slaNetworkTest : public slaLayerTest
{
protected:
    void SetUp() override
    {
        slaLayerTest::SetUp();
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
    void TearDown() override
    {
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
        slaLayerTest::TearDown();
    }

    // A line of that many sections (kinds NONE), in the track manager's list.
    stCoTransportLine& Line(u32 sections)
    {
        auto line = std::make_unique<stCoTransportLine>();
        EXPECT_TRUE(line->OnCreate(nullptr, nullptr));
        line->GetSections().resize(sections);
        for (stTransportSection& section : line->GetSections())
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
};
