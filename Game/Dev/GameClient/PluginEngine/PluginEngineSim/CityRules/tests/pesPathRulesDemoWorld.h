#pragma once
// The transport demo city with citizens: its six roads and nine crossings,
// homes and job providers on the shipped address pattern plugged at the ends
// of its roads, two cultures that walk and drive, a city clock, the citizen
// manager, and the path-finding rules manager whose job step walks the
// transport manager's lines.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbTestCultures.h"
#include "TestSupport/tfRecordingLog.h"
#include "pesManagerPathfinding.h"
#include "scHistoryManager.h"
#include "scTimeManager.h"
#include "scTimer.h"
#include "scuConfigCulture.h"
#include "scuCultureManager.h"
#include "sczCitizenManager.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczPsCitizenHome.h"
#include "sczPsJobProvider.h"
#include "stCoPath.h"
#include "TestSupport/stDemoCity.h"
#include "stPath.h"

class pesPathRulesDemoWorld : public stDemoCityKit
{
protected:
    static constexpr u32 k_StepsPerTurn = 30;

    void SetUp() override
    {
        stDemoCityKit::SetUp();
        m_pLog = std::make_unique<tfRecordingLog>();
        m_Folder = sbWriteTestCultures("pes_demo_cultures_");
        m_pCultures = std::make_unique<scuCultureManager>();
        m_pCultures->SetCultureFolder(m_Folder.string().c_str());
        m_pCultures->Init();
        ASSERT_TRUE(m_pCultures->Ignite(cmIgniteContext()));
        m_uCar = m_pTracks->GetVehicleTypeId("Car", false);
        const u32 vehicles = m_pTracks->GetVehicleTypeCount();
        for (scuConfigCulture* culture : m_pCultures->GetConfigCultures())
        {
            culture->m_vSensitivityByVehicle.assign(vehicles, 1.0f);
            culture->m_vTimePenaltyByVehicle.assign(vehicles, 0.0f);
            culture->m_vMaxTimeSearchByVehicle.assign(vehicles, 3600.0f);
            culture->m_vAllowedStartVehicle = {m_uPedestrian, m_uCar};
        }
        m_pClock = std::make_unique<scTimeManager>();
        m_pClock->CreateTimer(scTimerConfig("City", "", ""));
        m_pClock->SetActiveTimer(oxFixedString("City"));
        m_pClock->GetActiveTimer()->SetTurnStepCount(k_StepsPerTurn);
        m_pHistory = std::make_unique<scHistoryManager>();
        m_pCitizens = std::make_unique<sczCitizenManager>();
        m_pCitizens->Init();
        AddCitizenPools();
        m_pCitizens->Ignite(cmIgniteContext());
        m_pRules = std::make_unique<pesManagerPathfinding>();
        ASSERT_TRUE(m_pRules->Init());
        m_pRules->Ignite(cmIgniteContext());
        ASSERT_TRUE(PlaceGrid());
        m_pLog->Clear();
    }
    void TearDown() override
    {
        m_pRules->Exit();
        m_pRules.reset();
        for (stCoPath* paths : m_pPathfinder->GetPathComponents())
            paths->ClearPaths();
        // The city lets its junctions go before its lines, then every entity.
        CloseCity();
        m_pCitizens->Stop();
        m_pCitizens->Exit();
        m_pCitizens.reset();
        m_oHomeSections.Exit();
        m_oJobSections.Exit();
        m_pHistory.reset();
        m_pClock.reset();
        m_pCultures->Stop();
        m_pCultures->Exit();
        m_pCultures.reset();
        m_pLog.reset();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
        sbSimTest::TearDown();
    }

    // The end of a road a building stands beside: 0 its start, 1 its end.
    // The building faces away from the road, its door by the road's end.
    static void BesideRoadEnd(u32 road, u32 end, P3f& at, P2f& facing)
    {
        P3f a, b;
        RoadEnds(road, a, b);
        const P3f tip = end == 0 ? a : b;
        const f32 sign = end == 0 ? -1.0f : 1.0f;
        facing = road < 3 ? P2f(sign, 0.0f) : P2f(0.0f, sign);
        at = P3f(tip.x + facing.x * 15.0f, tip.y + facing.y * 15.0f, 0.0f);
    }
    // Spots beside the east-west roads, 12 on each side of each road, in
    // rows of three along each of its pieces: the spot's centre and the
    // direction its front faces (away from the road, its door towards it).
    static constexpr u32 k_SideSpots = 72;
    static void SideSpot(u32 spot, P3f& at, P2f& facing)
    {
        static constexpr f32 kAlong[3] = {14.0f, 25.0f, 36.0f};
        const u32 road = spot / 24;
        const f32 side = (spot / 12) % 2 == 0 ? -1.0f : 1.0f;
        const u32 slot = spot % 12;
        const f32 y = 50.0f * (f32)(road + 1) + side * 15.0f;
        at = P3f(50.0f * (f32)(slot / 3) + kAlong[slot % 3], y, 0.0f);
        facing = P2f(0.0f, side);
    }
    stConnectorBuilding& PlaceOf(ceEntityPrototype* prototype, u32 road, u32 end)
    {
        P3f at;
        P2f facing;
        BesideRoadEnd(road, end, at, facing);
        return PlaceBuildingOf(prototype, kAddressLayout, at, facing);
    }
    stConnectorBuilding& PlaceBeside(ceEntityPrototype* prototype, u32 spot)
    {
        P3f at;
        P2f facing;
        SideSpot(spot, at, facing);
        return PlaceBuildingOf(prototype, kAddressLayout, at, facing);
    }
    // A home for eight residents beside the road's end.
    sczCoCitizenHome* HomeAt(u32 road, u32 end) { return HomeOf(PlaceOf(HomePrototype(), road, end)); }
    // The same on a spot beside a road.
    sczCoCitizenHome* HomeBeside(u32 spot) { return HomeOf(PlaceBeside(HomePrototype(), spot)); }
    // A job provider beside the road's end, with jobs for the two cultures,
    // attractive to the first culture as given.
    sczCoJobProvider* FirmAt(u32 road, u32 end, u32 first, u32 second, f32 attractivity = 1.0f)
    {
        return Opened(PlaceOf(FirmPrototype(first, second, attractivity), road, end));
    }
    sczCoJobProvider* FirmBeside(u32 spot, u32 first, u32 second, f32 attractivity = 1.0f)
    {
        return Opened(PlaceBeside(FirmPrototype(first, second, attractivity), spot));
    }
    // A citizen of the culture with a path component, living in the home;
    // the direction flag as asked.
    sczCoCitizen* Resident(u32 culture, sczCoCitizenHome* home, bool flag = false)
    {
        ceEntityPrototype* prototype = Prototype("citizen", "<X><Entity><Type>DEMOCITIZEN</Type></Entity></X>", false);
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        m_pEntities->EnableEntity(entity);
        auto* citizen = static_cast<sczCoCitizen*>(entity->GetComponent(sczCoCitizen::E_COMPONENT_TYPE));
        citizen->SetCulture(culture);
        citizen->SetAlternate(flag);
        if (home)
            m_pCitizens->SetCitizenHome(citizen, home);
        return citizen;
    }
    static stCoPath* PathsOf(const ceComponent* component)
    {
        return static_cast<stCoPath*>(component->GetEntity()->GetComponent(stCoPath::E_COMPONENT_TYPE));
    }
    static stPath* PathOf(const sczCoCitizen* citizen, u32 key)
    {
        for (stPath* path : PathsOf(citizen)->GetPaths())
            if (path && path->GetId() == key)
                return path;
        return nullptr;
    }
    static sbCoEntityPosition* PositionOf(const ceComponent* component)
    {
        return static_cast<sbCoEntityPosition*>(
            component->GetEntity()->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    }
    // The connector the rules search from and to.
    static stConnectorBase* DoorOf(const ceComponent* component) { return PositionOf(component)->GetConnector(); }
    // The index in the transport manager's lines of the road piece the
    // building is plugged on.
    u32 LineIndexOf(const ceComponent* component) const
    {
        stConnectorBase* road = PositionOf(component)->GetPlug()->GetPlug(0)->GetConnectedConnector();
        const oxVector<stCoTransportLine*>& lines = m_pManager->GetLines();
        for (u32 i = 0; road && i < (u32)lines.size(); ++i)
            if (lines[i] == road->GetOwner())
                return i;
        return 0xFFFFFFFFu;
    }
    // The job step run as the city clock runs it, `count` times.
    void JobSteps(u32 count)
    {
        for (u32 i = 0; i < count; ++i)
            m_pRules->ComputePathJobProcess();
    }
    u32 LineCount() const { return (u32)m_pManager->GetLines().size(); }

    std::unique_ptr<tfRecordingLog> m_pLog;
    std::unique_ptr<scuCultureManager> m_pCultures;
    std::unique_ptr<scTimeManager> m_pClock;
    std::unique_ptr<scHistoryManager> m_pHistory;
    std::unique_ptr<sczCitizenManager> m_pCitizens;
    std::unique_ptr<pesManagerPathfinding> m_pRules;
    ceTypedPrototypeSectionPool<sczPsCitizenHome> m_oHomeSections;
    ceTypedPrototypeSectionPool<sczPsJobProvider> m_oJobSections;
    std::map<std::string, ceEntityPrototype*> m_mapPrototypes;
    std::filesystem::path m_Folder;
    u32 m_uCar = 0;

private:
    ceEntityPrototype* HomePrototype()
    {
        return Prototype("home", "<X><Entity><Type>DEMOHOME</Type></Entity><CitizenHome><MaxCitizen>8</MaxCitizen>"
                                 "<Richness>1</Richness></CitizenHome></X>");
    }
    ceEntityPrototype* FirmPrototype(u32 first, u32 second, f32 attractivity)
    {
        const std::string key =
            "firm_" + std::to_string(first) + "_" + std::to_string(second) + "_" + std::to_string(attractivity);
        return Prototype(key, "<X><Entity><Type>DEMOFIRM</Type></Entity><JobProvider><MaxJobPerCulture><Harbour>" +
                                  std::to_string(first) + "</Harbour><Uplands>" + std::to_string(second) +
                                  "</Uplands></MaxJobPerCulture><JobAttractivityPerCulture><Harbour>" +
                                  std::to_string(attractivity) +
                                  "</Harbour><Uplands>1</Uplands></JobAttractivityPerCulture></JobProvider></X>");
    }
    static sczCoCitizenHome* HomeOf(stConnectorBuilding& building)
    {
        return static_cast<sczCoCitizenHome*>(building.GetEntity()->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE));
    }
    static sczCoJobProvider* Opened(stConnectorBuilding& building)
    {
        auto* firm =
            static_cast<sczCoJobProvider*>(building.GetEntity()->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE));
        firm->OpenJobs();
        return firm;
    }
    void AddCitizenPools()
    {
        sczCitizenManager* manager = m_pCitizens.get();
        m_pWorld->AddPool<sczCoCitizen>("SCZCOCITIZEN", sczCoCitizen::E_COMPONENT_TYPE, 0, nullptr, manager);
        m_pWorld->AddPool<sczCoCitizenHome>("SCZCOCITIZENHOME", sczCoCitizenHome::E_COMPONENT_TYPE, 0, nullptr,
                                            manager);
        m_pWorld->AddPool<sczCoJobProvider>("SCZCOJOBPROVIDER", sczCoJobProvider::E_COMPONENT_TYPE, 0, nullptr,
                                            manager);
        m_pWorld->AddPool<stCoPath>("STCOPATH", stCoPath::E_COMPONENT_TYPE, 0, nullptr, m_pPathfinder.get());
        ceTestWorld::InitSections(m_oHomeSections, "CITIZENHOME", "CitizenHome", sczPsCitizenHome::E_SECTION_TYPE);
        ceTestWorld::InitSections(m_oJobSections, "JOBPROVIDER", "JobProvider", sczPsJobProvider::E_SECTION_TYPE);
        m_pEntities->AddPrototypeSectionPool(&m_oHomeSections);
        m_pEntities->AddPrototypeSectionPool(&m_oJobSections);
        m_pEntities->AddEntityPattern(
            m_pWorld->AddPattern("DEMOHOME", {"SBCOENTITYPOSITION", "SACOSIMALERT", "SCZCOCITIZENHOME"}));
        m_pEntities->AddEntityPattern(
            m_pWorld->AddPattern("DEMOFIRM", {"SBCOENTITYPOSITION", "SACOSIMALERT", "SCZCOJOBPROVIDER"}));
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("DEMOCITIZEN", {"SCZCOCITIZEN", "STCOPATH"}));
    }
    // A prototype read once from its text; a building's gets the demo
    // buildings' position section.
    ceEntityPrototype* Prototype(const std::string& key, const std::string& text, bool building = true)
    {
        auto known = m_mapPrototypes.find(key);
        if (known != m_mapPrototypes.end())
            return known->second;
        oxXML document;
        EXPECT_TRUE(document.Parse(text.c_str())) << text;
        ceEntityPrototype* prototype = m_pEntities->CreatePrototypeFromXML(("#" + key).c_str(), &document);
        EXPECT_NE(nullptr, prototype) << text;
        if (prototype && building)
            prototype->AddSection(NewPositionSection());
        m_mapPrototypes[key] = prototype;
        return prototype;
    }
};
