#pragma once
// A ski city for the ski path tests and benchmark: the transport demo city
// whose vehicle list also holds "Ski", carried by every lane that carries
// pedestrians, with tourists standing at the roads as buildings do.
#include <memory>
#include <vector>

#include "oxXML.h"
#include "stCoPath.h"
#include "TestSupport/stDemoCity.h"
#include "stPath.h"
#include "stoCoTourist.h"
#include "strTrackParams.h"

class pesSkiCity : public stDemoCity
{
public:
    // The demo city, then the shipped tags again with Ski appended to the
    // vehicles, a track manager that knows it, and the tourists' pattern.
    bool OpenSkiCity()
    {
        if (!OpenCity())
            return false;
        m_pTags.reset();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        if (!document.LoadFromFile("Data/Config/Tags.cfg"))
            return false;
        for (oxXMLElement* root = document.GetFirstChild(); root; root = root->GetNextSibling())
            if (strcmp(root->GetName(), "Vehicle") == 0)
                root->AddChild("Ski");
        u32 family = 0x80000000u;
        for (oxXMLElement* root = document.GetFirstChild(); root; root = root->GetNextSibling())
        {
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
            family >>= 1;
        }
        m_pTracks->Exit();
        m_pTracks.reset();
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
        m_uPedestrian = m_pTracks->GetVehicleTypeId("Pedestrian", true);
        m_uSki = m_pTracks->GetVehicleTypeId("Ski", true);
        for (strTrackParams* params : m_pTracks->GetParams())
        {
            oxVector<strTrackVehicleParams>& vehicles = params->GetVehicleParams();
            for (u32 i = 0; i < vehicles.size(); ++i)
                if ((u32)vehicles[i].m_iVehicleType == m_uPedestrian)
                {
                    strTrackVehicleParams ski = vehicles[i];
                    ski.m_iVehicleType = (s32)m_uSki;
                    vehicles.push_back(ski);
                    break;
                }
        }
        m_pWorld->AddPool<stoCoTourist>("STOCOTOURIST", stoCoTourist::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stCoPath>("STCOPATH", stCoPath::E_COMPONENT_TYPE);
        ceEntityPattern* pattern =
            m_pWorld->AddPattern("SKITOURIST", {"SBCOENTITYPOSITION", "STOCOTOURIST", "STCOPATH"});
        m_pEntities->AddEntityPattern(pattern);
        m_pTouristPrototype = m_pWorld->AddPrototype(pattern);
        m_pTouristPrototype->AddSection(NewPositionSection());
        return m_pTracks->FindPattern(kRoadLayout) && m_pTracks->FindPattern(kAddressLayout);
    }
    // A tourist at the point, its door facing the road.
    stoCoTourist* PlaceTourist(const P3f& at, const P2f& facing)
    {
        stConnectorBuilding& door = PlaceBuildingOf(m_pTouristPrototype, kAddressLayout, at, facing);
        return static_cast<stoCoTourist*>(door.GetEntity()->GetComponent(stoCoTourist::E_COMPONENT_TYPE));
    }
    static stCoPath* PathsOf(stoCoTourist* tourist)
    {
        return static_cast<stCoPath*>(tourist->GetEntity()->GetComponent(stCoPath::E_COMPONENT_TYPE));
    }
    static stConnectorBuilding* DoorOf(stoCoTourist* tourist)
    {
        auto* position =
            static_cast<sbCoEntityPosition*>(tourist->GetEntity()->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        return position->GetPlug();
    }
    // The ski path from one tourist's door to the other's, registered on its
    // metatracks; false when the search finds none.
    bool FindSkiPath(stoCoTourist* from, stoCoTourist* to, stPath& path)
    {
        stPFSearchParams params;
        params.m_pSrcConnector = DoorOf(from);
        params.m_pDstConnector = DoorOf(to);
        params.m_vuStartVehicles = {m_uSki};
        params.m_fMaxCost = 100000.0f;
        if (!m_pPathfinder->PFSearch(params) || !params.m_pDstJunction)
            return false;
        stPFMetaNode found;
        found.m_pJunction = params.m_pDstJunction;
        found.m_uIndex = params.m_uResultIndex;
        path.SetFromSearchResult(found, false);
        return path.GetNodes(false).size() >= 2;
    }

    // A path the city lets go of before it closes: paths do not leave the
    // metatracks they registered on by themselves.
    stPath& NewPath()
    {
        m_vpPaths.push_back(std::make_unique<stPath>());
        return *m_vpPaths.back();
    }
    void CloseSkiCity()
    {
        for (std::unique_ptr<stPath>& path : m_vpPaths)
            path->Clear(nullptr, false, false);
        m_vpPaths.clear();
        CloseCity();
    }

    u32 m_uSki = 0;
    ceEntityPrototype* m_pTouristPrototype = nullptr;
    std::vector<std::unique_ptr<stPath>> m_vpPaths;
};
