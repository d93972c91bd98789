#pragma once
// The path rules' small city with a searchable road: a street of metatracks
// 100 m long, and each building's entrance a stop (a traffic junction of its
// connector) at a distance along one of them, as an entrance plugged beside a
// road lane. The street's metatracks are the road the collector walks.
// Citizens carry a path component; the cultures drive cars (sensitivity 1, no
// penalty).
#include <memory>
#include <string>
#include <vector>

#include "pesManagerPathfinding.h"
#include "pesPathRulesWorld.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "scuConfigCulture.h"
#include "stCoPath.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stTrafficTestGraph.h"
#include "strJunctionTraffic.h"

class pesPathRulesSearchWorld : public pesPathRulesWorld
{
protected:
    static constexpr u32 k_StreetLength = 6;

    void SetUp() override
    {
        pesPathRulesWorld::SetUp();
        m_pFinder = std::make_unique<stPathfinder>();
        m_pWorld->AddPool<stCoPath>("STCOPATH", stCoPath::E_COMPONENT_TYPE, 0, nullptr, m_pFinder.get());
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("PATHCITIZEN", {"SCZCOCITIZEN", "STCOPATH"}));
        // The rules find a building's entrance through the base position kind
        // (26), of which the world's entity positions become one.
        ceComponentPool* base = m_pWorld->AddPool<sbCoEntityPosition>("SBCOBASEPOSITION", 26);
        // The probe home stays, empty and off the road.
        ceEntity* probe = NewHome(1, 1)->GetEntity();
        probe->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)->GetPool()->SetParentPool(base);
        m_uCar = m_pTracks->GetVehicleTypeId("Car", false);
        for (scuConfigCulture* culture : m_pCultures->GetConfigCultures())
        {
            culture->m_vSensitivityByVehicle.assign(2, 1.0f);
            culture->m_vTimePenaltyByVehicle.assign(2, 0.0f);
            culture->m_vMaxTimeSearchByVehicle.assign(2, 3600.0f);
            culture->m_vAllowedStartVehicle = {m_uCar};
        }
        BuildStreet();
        m_pRules = std::make_unique<pesManagerPathfinding>();
        ASSERT_TRUE(m_pRules->Init());
        m_pRules->Ignite(cmIgniteContext());
    }
    void TearDown() override
    {
        m_pRules->Exit();
        m_pRules.reset();
        ClearCity(false);
        m_pEntities->DestroyAllEntities();
        pesPathRulesWorld::TearDown();
        m_pFinder.reset();
    }

    // Cars at 10 m/s, walkers at 1 m/s, trucks (once declared) at 8 m/s.
    stTrafficTestLane Lane() const
    {
        stTrafficTestLane lane{{{0, 1.0f}, {m_uCar, 10.0f}}};
        if (m_uTruck != strTrackManager::E_NO_VEHICLE)
            lane.m_vSpeeds.push_back({m_uTruck, 8.0f});
        return lane;
    }

    static stConnectorBase* EntranceOf(ceComponent* component)
    {
        ceEntity* entity = component->GetEntity();
        return static_cast<sbCoBasePosition*>(entity->GetComponent(26))->GetConnector();
    }
    void BuildStreet()
    {
        m_pGraph = std::make_unique<stTrafficTestGraph>();
        m_vStreet.clear();
        m_vRoad.clear();
        for (u32 i = 0; i < k_StreetLength; ++i)
            m_vStreet.push_back(m_pGraph->AddJunction<strJunctionTraffic>());
        for (u32 i = 0; i + 1 < k_StreetLength; ++i)
            m_vRoad.push_back(m_pGraph->Connect(m_vStreet[i], m_vStreet[i + 1], 100.0f, {Lane()}));
    }
    // Every entity leaves, with the street; with rebuild a new empty street.
    void ClearCity(bool rebuild)
    {
        // Paths give their load back to the tracks; the graph owns the stops,
        // which the entrances list without owning.
        for (stCoPath* paths : m_pFinder->GetPathComponents())
            paths->ClearPaths();
        for (stConnectorBase* entrance : m_vEntrances)
            entrance->GetMetaJunctions().clear();
        m_vEntrances.clear();
        m_pGraph.reset();
        m_pEntities->DestroyAllEntities();
        if (rebuild)
            BuildStreet();
    }
    // The building's entrance: a stop at `distance` metres along the street's
    // metatrack `track`.
    void Build(ceComponent* component, u32 track, f32 distance = 10.0f)
    {
        stConnectorBase* entrance = EntranceOf(component);
        auto* stop = m_pGraph->AddJunction<strJunctionTraffic>();
        stop->Init(nullptr, 0, entrance);
        stop->SetMetaTrack(m_vRoad[track]);
        stop->SetDistance(distance);
        stop->AddLane(m_vRoad[track]);
        m_vRoad[track]->AddIntermediate(stop);
        entrance->AddMetaJunction(stop);
        entrance->SetEndPoint(true);
        m_vEntrances.push_back(entrance);
    }
    sczCoCitizenHome* HomeAt(u32 track, u32 richness, f32 distance = 10.0f)
    {
        sczCoCitizenHome* home = NewHome(8, richness);
        Build(home, track, distance);
        return home;
    }
    sczCoJobProvider* FirmAt(u32 track, const std::vector<u32>& jobs, f32 distance = 10.0f)
    {
        sczCoJobProvider* firm = NewFirm(jobs, "BAREFIRM");
        Build(firm, track, distance);
        return firm;
    }
    // A firm of `jobs` jobs for the first culture whose attractivity for it is given.
    sczCoJobProvider* AttractiveFirmAt(u32 track, f32 distance, f32 attractivity, u32 jobs)
    {
        const std::string value = std::to_string(attractivity);
        ceEntity* entity = Place(Prototype("pathfirm_" + value + "_" + std::to_string(jobs),
                                           "<X><Entity><Type>BAREFIRM</Type></Entity><JobProvider><MaxJobPerCulture>"
                                           "<Harbour>" +
                                               std::to_string(jobs) +
                                               "</Harbour></MaxJobPerCulture><JobAttractivityPerCulture><Harbour>" +
                                               value + "</Harbour></JobAttractivityPerCulture></JobProvider></X>"));
        sczCoJobProvider* firm = FirmOf(entity);
        firm->OpenJobs();
        Build(firm, track, distance);
        return firm;
    }
    // A citizen of the culture with a path component, living in the home.
    sczCoCitizen* Resident(u32 culture, sczCoCitizenHome* home)
    {
        ceEntity* entity = Place(Prototype("pathcitizen", "<X><Entity><Type>PATHCITIZEN</Type></Entity></X>"));
        auto* citizen = static_cast<sczCoCitizen*>(entity->GetComponent(sczCoCitizen::E_COMPONENT_TYPE));
        citizen->SetCulture(culture);
        if (home)
            m_pManager->SetCitizenHome(citizen, home);
        return citizen;
    }
    static stCoPath* PathsOf(sczCoCitizen* citizen)
    {
        return static_cast<stCoPath*>(citizen->GetEntity()->GetComponent(stCoPath::E_COMPONENT_TYPE));
    }
    static stPath* PathOf(sczCoCitizen* citizen, u32 key)
    {
        for (stPath* path : PathsOf(citizen)->GetPaths())
            if (path->GetId() == key)
                return path;
        return nullptr;
    }
    // The connectors at the two ends of a path.
    static stConnectorBase* From(const stPath* path) { return path->GetSource()->GetOwner(); }
    static stConnectorBase* To(const stPath* path) { return path->GetDestination()->GetOwner(); }

    std::unique_ptr<stPathfinder> m_pFinder;
    std::unique_ptr<pesManagerPathfinding> m_pRules;
    std::unique_ptr<stTrafficTestGraph> m_pGraph;
    std::vector<smtMetaJunction*> m_vStreet;
    oxVector<smtMetaTrack*> m_vRoad;
    std::vector<stConnectorBase*> m_vEntrances;
    u32 m_uCar = 0;
    u32 m_uTruck = strTrackManager::E_NO_VEHICLE;
};
