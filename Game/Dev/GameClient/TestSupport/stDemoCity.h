#pragma once
// The transport demo city: three east-west and three north-south roads placed
// through the transport manager's network update, their sections laid out
// with the shipped "SimpleRoad" track pattern, so that the nine crossings get
// junctions whose links join the roads' lanes; buildings on the shipped
// "SimpleAddress" pattern, a hub building, a walk search, a car driver, and
// the whole city saved and loaded the way the game saves its scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "cbSave.h"
#include "cmeMessage.h"
#include "cmNotificationIds.h"
#include "oxStreamBin.h"
#include "oxXML.h"
#include "saCoSimAlert.h"
#include "sbCoEntityPosition.h"
#include "sbGridManager.h"
#include "slaCoLayer.h"
#include "slaLayerBase.h"
#include "slaPsLayer.h"
#include "sbPsEntityPosition.h"
#include "sclCollisionShape.h"
#include "sltCoSectionLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutPlacement.h"
#include "stCoHub.h"
#include "stConnectorBuilding.h"
#include "stConnectorPlug.h"
#include "stHubManager.h"
#include "stPFSearchParams.h"
#include "stPathfinder.h"
#include "oxRandom.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "smtTrafficPosition.h"
#include "strTrackManager.h"

// Stands in for the layout manager's choice: every section of a road takes
// the city's road layout.
class stDemoSectionLayouts : public sltCoSectionLayouts
{
public:
    void Refresh(bool force) override
    {
        (void)force;
        stCoTransportLine* line = GetTransportLine();
        if (!line || !s_pRoadLayout)
            return;
        oxVector<sltLayoutPlacement> placed(1);
        placed[0].m_pDefinition = s_pRoadLayout;
        for (u32 i = 0; i < line->GetSectionCount(false); ++i)
            SetSectionPlacements(placed, i, false);
    }
    // Named by the open city, cleared when it closes.
    static inline sltLayoutDefinition* s_pRoadLayout = nullptr;
};

class stDemoCity : public stNetworkUpdateWorld
{
public:
    static constexpr f32 kRoadStart = 0.0f;
    static constexpr f32 kRoadEnd = 200.0f;
    static constexpr u32 kRoadCount = 6;

    // The world, the shipped tags and track patterns, and the road layout.
    bool OpenCity()
    {
        if (!Open())
            return false;
        // A fresh tag list: the shipped tree declares the vehicles and road sections.
        m_pTags.reset();
        m_pTags = std::make_unique<ctTagManager>();
        m_pTags->Init();
        oxXML document;
        if (!document.LoadFromFile("Data/Config/Tags.cfg"))
            return false;
        u32 family = 0x80000000u;
        for (oxXMLElement* root = document.GetFirstChild(); root; root = root->GetNextSibling())
        {
            m_pTags->DeclareTag(root->GetName())->Load(*root, nullptr, family);
            family >>= 1;
        }
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->Init();
        cmIgniteContext context;
        m_pTracks->Ignite(context);
        m_pRoadLayout = std::make_unique<sltLayoutDefinition>();
        m_pRoadLayout->m_Name = kRoadLayout;
        stDemoSectionLayouts::s_pRoadLayout = m_pRoadLayout.get();
        ceTestWorld::InitSections(m_oPositionSections, "ENTITYPOSITION", "EntityPosition",
                                  sbPsEntityPosition::E_SECTION_TYPE);
        ceComponentPool* base = m_pWorld->AddPool<sbCoEntityPosition>("SBCOBASEPOSITION", kBasePositionType);
        // As in the game, the grid manager hears of the buildings and tells the transport manager.
        m_pGridManager = std::make_unique<sbGridManager>(nullptr);
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0, base,
                                              m_pGridManager.get());
        m_pWorld->AddPool<saCoSimAlert>("SACOSIMALERT", kAlertType);
        m_pBuildingPattern = m_pWorld->AddPattern("BUILDING", {"SBCOENTITYPOSITION", "SACOSIMALERT"});
        m_pEntities->AddEntityPattern(m_pBuildingPattern);
        m_pBuildingPrototype = m_pWorld->AddPrototype(m_pBuildingPattern);
        m_pBuildingPrototype->AddSection(NewPositionSection());
        // The hub building: its own door, and a hub whose range is a circle on the hub layer.
        ceTestWorld::InitSections(m_oLayerSections, "LAYER", "Layer", slaPsLayer::E_SECTION_TYPE);
        m_pEntities->AddPrototypeSectionPool(&m_oLayerSections);
        m_pHubs = std::make_unique<stHubManager>();
        m_pWorld->AddPool<slaCoLayer>("SLACOLAYER", slaCoLayer::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stCoHub>("STCOHUB", stCoHub::E_COMPONENT_TYPE, 0, nullptr, m_pHubs.get());
        ceEntityPattern* hubPattern =
            m_pWorld->AddPattern("HUBBUILDING", {"SBCOENTITYPOSITION", "SACOSIMALERT", "SLACOLAYER", "STCOHUB"});
        m_pEntities->AddEntityPattern(hubPattern);
        m_pHubPrototype = m_pWorld->AddPrototype(hubPattern);
        m_pHubPrototype->AddSection(NewPositionSection());
        auto* layer = new slaPsLayer();
        slaPsLayerSection* circle = layer->GetSection(0);
        circle->m_Type = oxFixedString("CIRCLE");
        circle->m_LayerName = *oxEnumText<slaELayerName>::s_GetInstance()->GetText((s32)slaELayerName_Hub);
        circle->m_fRadius = kHubRange;
        m_pHubPrototype->AddSection(layer);
        m_uPedestrian = m_pTracks->GetVehicleTypeId("Pedestrian", true);
        m_pPathfinder = std::make_unique<stPathfinder>();
        return m_pTracks->FindPattern(kRoadLayout) && m_pTracks->FindPattern(kAddressLayout);
    }
    // The buildings' position section: they must reach a road; their doors
    // take the lanes as they find them.
    static sbPsEntityPosition* NewPositionSection()
    {
        auto* section = new sbPsEntityPosition();
        section->m_bMustConnectToRoad = true;
        section->m_bPlugValidationMustMatchTracks = false;
        section->SetShapeSize(P3f(10.0f, 10.0f, 8.0f));
        return section;
    }
    void CloseCity()
    {
        for (sbCoEntityPosition* building : m_vpBuildings)
        {
            if (building->GetCollisionShape())
                m_pGrid->RemoveShape(building->GetCollisionShape());
        }
        Close();
        m_vpBuildings.clear();
        m_vpOtherEntities.clear();
        m_vpSceneManagers.clear();
        m_pHubs.reset();
        m_oLayerSections.Exit();
        m_pGridManager.reset();
        m_pPathfinder.reset();
        m_oPositionSections.Exit();
        stDemoSectionLayouts::s_pRoadLayout = nullptr;
        if (m_pTracks)
            m_pTracks->Exit();
        m_pTracks.reset();
        m_pRoadLayout.reset();
    }

    void AddSectionLayoutsPool() override
    {
        m_pWorld->AddPool<stDemoSectionLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
    }

    // Roads 0-2 run east-west at y = 50, 100, 150; roads 3-5 north-south at
    // x = 50, 100, 150; every road runs from 0 to 200.
    static void RoadEnds(u32 road, P3f& a, P3f& b)
    {
        const f32 c = 50.0f * (f32)(road % 3 + 1);
        a = road < 3 ? P3f(kRoadStart, c, 0) : P3f(c, kRoadStart, 0);
        b = road < 3 ? P3f(kRoadEnd, c, 0) : P3f(c, kRoadEnd, 0);
    }
    bool PlaceRoad(u32 road)
    {
        P3f a, b;
        RoadEnds(road, a, b);
        return Place(a, b);
    }
    bool PlaceGrid()
    {
        bool placed = true;
        for (u32 road = 0; road < kRoadCount; ++road)
            placed = PlaceRoad(road) && placed;
        return placed;
    }

    // A building centred at the point whose front (its address door) faces
    // the direction, attached to the roads in front of it.
    stConnectorBuilding& PlaceBuilding(const P3f& at, const P2f& facing, bool hub = false)
    {
        return PlaceBuildingOf(hub ? m_pHubPrototype : m_pBuildingPrototype, kAddressLayout, at, facing);
    }
    // The same for a building of the prototype on the named track pattern.
    stConnectorBuilding& PlaceBuildingOf(ceEntityPrototype* prototype, const char* pattern, const P3f& at,
                                         const P2f& facing)
    {
        ceEntity* entity = m_pEntities->CreateEntity(prototype, true);
        auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        position->SetPositionAndDirection(at, facing);
        stConnectorBuilding& building = *position->GetPlug();
        building.SetTrackPattern(m_pTracks->FindPattern(pattern));
        building.RebuildFromPattern();
        m_pGrid->InsertShape(position->GetCollisionShape());
        m_vpBuildings.push_back(position);
        m_pEntities->EnableEntity(entity);
        return building;
    }
    static bool HasAlert(stConnectorBuilding& building, const char* name)
    {
        auto* alerts = dynamic_cast<saCoSimAlert*>(building.GetEntity()->GetComponentByName("SACOSIMALERT"));
        return alerts && alerts->Find(oxFixedString(name), nullptr) >= 0;
    }
    // A walk from one building's door to the other's.
    bool FindWalk(stConnectorBuilding& from, stConnectorBuilding& to)
    {
        stPFSearchParams params;
        params.m_pSrcConnector = &from;
        params.m_pDstConnector = &to;
        params.m_vuStartVehicles = {m_uPedestrian};
        params.m_fMaxCost = 100000.0f;
        return m_pPathfinder->PFSearch(params);
    }

    // A car on the first car lane of the metatrack, driven on step by step:
    // at each lane end it turns onto a car metatrack of the junction ahead,
    // drawn with its own seeded random.
    struct Car
    {
        smtTrafficPosition m_Position;
        oxRandom m_Random{11u};
        u32 m_uType = 0;

        bool Start(smtMetaTrack* track, u32 type, f32 distance)
        {
            m_uType = type;
            for (u32 lane = 0; track && lane < track->GetLaneCount(); ++lane)
                if (track->GetLane(lane)->CarriesVehicle(type))
                    return track->PlaceTraffic(m_Position, type, lane, distance, Sign(track, lane));
            return false;
        }
        // Lanes drawn against their metatrack are driven backwards.
        static f32 Sign(const smtMetaTrack* track, u32 lane)
        {
            return track->GetLane(lane)->GetOrientation() == strETrackOrientation_REVERT ? -1.0f : 1.0f;
        }
        bool Step(f32 distance)
        {
            smtMetaTrack* track = m_Position.m_pMetaTrack;
            if (!track || m_Position.m_iLane < 0)
                return false;
            const f32 sign = Sign(track, (u32)m_Position.m_iLane);
            if (!m_Position.m_pNextMetaTrack)
                m_Position.m_pNextMetaTrack = NextTrack(track, track->GetEnd(sign > 0.0f ? 1 : 0));
            return track->ComputeTrafficPosition(m_Position, sign * distance, m_Random);
        }
        // Of the car metatracks leaving the junction ahead, those that lead to
        // another junction, else any.
        smtMetaTrack* NextTrack(const smtMetaTrack* from, const smtMetaJunction* ahead)
        {
            oxVector<smtMetaTrack*> inner;
            oxVector<smtMetaTrack*> any;
            if (ahead)
                for (smtMetaTrack* track : ahead->GetLanes())
                {
                    if (!track || track == from || !track->HasLaneForVehicle(m_uType))
                        continue;
                    any.push_back(track);
                    const smtMetaJunction* far = track->GetEnd(track->GetEnd(0) == ahead ? 1 : 0);
                    const stConnectorBase* owner = far ? far->GetOwner() : nullptr;
                    if (owner && owner->IsKindOf(stEConnectorKind_JUNCTION))
                        inner.push_back(track);
                }
            const oxVector<smtMetaTrack*>& list = inner.empty() ? any : inner;
            return list.empty() ? nullptr : list[m_Random.GetInt((u32)list.size() - 1)];
        }
    };

    // Every metajunction and metatrack the network holds now: its buildings', junctions' and
    // lines' own, and those their plugs hold.
    void CollectLiveGraph(std::set<const void*>& junctions, std::set<const void*>& tracks) const
    {
        std::vector<stConnectorBase*> connectors;
        for (sbCoEntityPosition* building : m_vpBuildings)
            connectors.push_back(building->GetPlug());
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
            connectors.push_back(junction->GetConnector());
        for (stCoTransportLine* line : m_pManager->GetLines())
            connectors.push_back(line->GetConnector());
        for (stConnectorBase* connector : connectors)
        {
            if (!connector)
                continue;
            for (smtMetaJunction* junction : connector->GetMetaJunctions())
                junctions.insert(junction);
            for (smtMetaTrack* track : connector->GetMetaTracks())
                tracks.insert(track);
            for (u32 i = 0; i < connector->GetPlugCount(); ++i)
                if (stConnectorPlug* plug = connector->GetPlug(i); plug && plug->GetMetaJunction())
                    junctions.insert(plug->GetMetaJunction());
        }
    }
    // A line piece out of the city, through a commit of the network update or through the
    // destroy request of its entity; the entities asked to be destroyed then go, as the game's
    // entity manager destroys them once the request has been heard (a commit may ask twice).
    void RemoveLinePiece(stCoTransportLine* line, bool request)
    {
        std::vector<ceEntity*> asked;
        if (request)
        {
            m_pManager->OnMessage(cmeMessage(stTransportManager::E_MESSAGE_DESTROY_ENTITY, line->GetEntity()));
            asked.push_back(line->GetEntity());
        }
        else
        {
            m_pManager->ClearChanges(true);
            m_pManager->AddRemovedLine(line->GetEntity());
            m_pManager->UpdateNetwork(false);
            m_pManager->ClearChanges(false);
        }
        for (ceEntity* entity : m_vDestroyed)
            if (std::find(asked.begin(), asked.end(), entity) == asked.end())
                asked.push_back(entity);
        m_vDestroyed.clear();
        for (ceEntity* entity : asked)
            m_pEntities->ReleaseEntity(entity);
    }

    // The city's entities in save order: buildings as placed, then the
    // junctions and lines as the transport manager lists them.
    std::vector<ceEntity*> CityEntities() const
    {
        std::vector<ceEntity*> out;
        for (sbCoEntityPosition* building : m_vpBuildings)
            out.push_back(building->GetEntity());
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
            out.push_back(junction->GetEntity());
        for (stCoTransportLine* line : m_pManager->GetLines())
            out.push_back(line->GetEntity());
        out.insert(out.end(), m_vpOtherEntities.begin(), m_vpOtherEntities.end());
        AddCityEntities(out);
        return out;
    }
    // A city with more than buildings and roads: its other entities, saved
    // after the lines, and its managers' scene chunks, after the transport
    // manager's.
    virtual void AddCityEntities(std::vector<ceEntity*>& out) const { (void)out; }
    virtual bool SerializeCityScene(oxStreamIO& stream, cbSave& save)
    {
        (void)stream;
        (void)save;
        return true;
    }
    // The city saved as the game saves its scene: the tag and transport
    // managers' world data (tags, track patterns), each entity (its
    // prototype as an index of this city's list), then the collision grid's
    // and the transport manager's scene chunks.
    std::vector<u8> SaveCity()
    {
        auto out = std::make_shared<oxStreamBin>();
        out->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave save(kSaveVersion, 0);
        save.SetStream(out);
        bool written = m_pTags->Serialize(*out, save) && m_pManager->Serialize(*out, save);
        const std::vector<ceEntity*> entities = CityEntities();
        u32 count = (u32)entities.size();
        out->SerializeU32(count);
        for (ceEntity* entity : entities)
        {
            auto it = std::find(m_vpSavedPrototypes.begin(), m_vpSavedPrototypes.end(), entity->GetPrototype());
            u32 index = (u32)(it - m_vpSavedPrototypes.begin());
            if (it == m_vpSavedPrototypes.end())
                m_vpSavedPrototypes.push_back(entity->GetPrototype());
            out->SerializeU32(index);
            written = entity->Serialize(*out, &save) && written;
        }
        written = m_pGrid->SceneSerialize(*out, save) && written;
        written = m_pManager->SceneSerialize(*out, save) && written;
        for (cmBaseManager* manager : m_vpSceneManagers)
            written = manager->SceneSerialize(*out, save) && written;
        written = SerializeCityScene(*out, save) && written;
        EXPECT_TRUE(written);
        const u8* bytes = static_cast<const u8*>(out->GetBuffer());
        return std::vector<u8>(bytes, bytes + out->GetSize());
    }
    // Every entity let go and the city scene emptied, as before a load.
    void ClearCity()
    {
        for (sbCoEntityPosition* building : m_vpBuildings)
            if (building->GetCollisionShape())
                m_pGrid->RemoveShape(building->GetCollisionShape());
        m_pManager->ClearChanges(true);
        const oxVector<stCoTransportJunction*> junctions = m_pManager->GetJunctions();
        for (stCoTransportJunction* junction : junctions)
            m_pEntities->DisableEntity(junction->GetEntity());
        const oxVector<stCoTransportLine*> lines = m_pManager->GetLines();
        for (stCoTransportLine* line : lines)
            m_pEntities->DisableEntity(line->GetEntity());
        m_pEntities->DestroyAllEntities();
        m_vpBuildings.clear();
        m_vpOtherEntities.clear();
        for (cmBaseManager* manager : Managers())
            manager->DestroyScene(0);
        for (cmBaseManager* manager : Managers())
            manager->CreateScene(0);
    }
    // Reads a saved city into the emptied scene the way the game's loader
    // does: entities, the managers' chunks, pointers resolved (notification
    // 14), the read components enabled and their post-load step, then
    // notifications 26, 28 and 15. False when a read failed.
    bool LoadCity(const std::vector<u8>& bytes)
    {
        ClearCity();
        auto in = std::make_shared<oxStreamBin>();
        in->CopyFromBuffer(bytes.data(), (u32)bytes.size());
        in->Seek(0, oxStream::E_SEEK_BEGIN);
        in->SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave save(kSaveVersion, 0);
        save.SetStream(in);
        bool read = m_pTags->Serialize(*in, save) && m_pManager->Serialize(*in, save);
        u32 count = 0;
        in->SerializeU32(count);
        std::vector<ceEntity*> loaded;
        for (u32 i = 0; i < count && read; ++i)
        {
            u32 index = 0;
            in->SerializeU32(index);
            if (index >= m_vpSavedPrototypes.size())
                return false;
            ceEntity* entity = m_pEntities->CreateEntity(m_vpSavedPrototypes[index], true);
            read = entity->Serialize(*in, &save) && read;
            loaded.push_back(entity);
            if (auto* position =
                    dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
                m_vpBuildings.push_back(position);
            else if (!entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE) &&
                     !entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                m_vpOtherEntities.push_back(entity);
        }
        read = read && m_pGrid->SceneSerialize(*in, save);
        read = read && m_pManager->SceneSerialize(*in, save);
        for (cmBaseManager* manager : m_vpSceneManagers)
            read = read && manager->SceneSerialize(*in, save);
        read = read && SerializeCityScene(*in, save);
        read = read && in->Tell() == in->GetSize();
        save.ResolvePointers(true);
        Notify(E_NOTIFY_POINTERS_RESOLVED, nullptr);
        // The components the load queued (those to rebuild) join their managers.
        const std::vector<void*> queued = save.GetUniqueList();
        for (void* object : queued)
            if (auto* component = static_cast<ceComponent*>(object))
            {
                component->OnPreEnable();
                if (ceComponentManager* owner = component->GetPool() ? component->GetPool()->GetManager() : nullptr)
                    owner->OnComponentAdded(component->GetEntity(), component);
                component->SetEnabled(true);
            }
        for (ceEntity* entity : loaded)
        {
            oxVector<ceComponent*> components;
            entity->GatherComponents(components);
            for (ceComponent* component : components)
                if (entity->IsEnabled() && component->IsEnabled())
                    component->PostLoad(&save);
        }
        Notify(E_NOTIFY_SCENE_LOADED, &save);
        Notify(E_NOTIFY_SCENE_LOAD_DONE, &save);
        Notify(E_NOTIFY_POST_LOAD, &save);
        return read;
    }
    // The managers whose scenes a load empties and tells.
    virtual std::vector<cmBaseManager*> Managers() const
    {
        std::vector<cmBaseManager*> out = {m_pGrid.get(), m_pTracks.get(), m_pPathfinder.get(), m_pHubs.get(),
                                           m_pManager.get()};
        out.insert(out.end(), m_vpSceneManagers.begin(), m_vpSceneManagers.end());
        return out;
    }
    void Notify(s32 type, cbSave* save)
    {
        for (cmBaseManager* manager : Managers())
            manager->OnNotify(type, 0, save);
    }

    static stCoHub* HubOf(stConnectorBuilding& building)
    {
        return static_cast<stCoHub*>(building.GetEntity()->GetComponent(stCoHub::E_COMPONENT_TYPE));
    }

    static constexpr f32 kHubRange = 50.0f;
    static constexpr s32 kSaveVersion = 37;
    static constexpr s32 kBasePositionType = 26;
    static constexpr s32 kAlertType = 69;
    static constexpr const char* kRoadLayout = "SimpleRoad";
    static constexpr const char* kAddressLayout = "SimpleAddress";
    std::unique_ptr<strTrackManager> m_pTracks;
    std::unique_ptr<sltLayoutDefinition> m_pRoadLayout;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositionSections;
    ceEntityPrototype* m_pBuildingPrototype = nullptr;
    std::unique_ptr<sbGridManager> m_pGridManager;
    ceEntityPrototype* m_pHubPrototype = nullptr;
    std::unique_ptr<stHubManager> m_pHubs;
    ceTypedPrototypeSectionPool<slaPsLayer> m_oLayerSections;
    ceEntityPattern* m_pBuildingPattern = nullptr;
    std::vector<sbCoEntityPosition*> m_vpBuildings;
    std::vector<ceEntityPrototype*> m_vpSavedPrototypes;
    // What a test adds to the city: managers whose scene chunks follow the
    // transport manager's (in this order, and told of the load), and
    // entities that are neither buildings nor roads, saved after the roads.
    std::vector<cmBaseManager*> m_vpSceneManagers;
    std::vector<ceEntity*> m_vpOtherEntities;
    std::unique_ptr<stPathfinder> m_pPathfinder;
    u32 m_uPedestrian = 0;
};

class stDemoCityKit : public sbSimTest, public stDemoCity
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(OpenCity());
    }
    void TearDown() override
    {
        CloseCity();
        sbSimTest::TearDown();
    }
};
