/*
 * Stands up a small simulation around the placement manager for a test, and gives the test helpers
 * to lay out a street, drive the route tool and read back the result. SetUp builds tags, tracks,
 * pools, patterns, feedback definitions and the manager in order of dependency, and lays the
 * street last. A test then adds buildings and roads, opens a route prototype, and alternates
 * recorded clicks with update steps that run the tool on one shared placement state. Graph, world,
 * shapes and manager refer to one another by raw pointer, so TearDown unlinks them before it frees
 * them, and its order matters as much as that of SetUp.
 */
#pragma once
// The route tool in the program's placement manager over a street of six
// junctions (five metatracks of 100 m carrying buses at 10 m/s, cars at 10 m/s
// and walkers at 1 m/s). Stop buildings and houses of this folder's design
// files stand beside the street: each has an entrance, a stop junction some
// metres along one metatrack, an entity-position box the placement's shape
// query meets, and a building display that notes its placement highlight.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/sbSimTestFixture.h"
#include "dbCoBuildingDisplay.h"
#include "mpPropertyManager.h"
#include "oxXML.h"
#include "sbCoBasePosition.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "sgmPsCompany.h"
#include "sclTransportLineShape.h"
#include "stCoPath.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stPathfinder.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTrafficTestGraph.h"
#include "stTransportRouteManager.h"
#include "strJunctionTraffic.h"
#include "strTrackManager.h"
#include "vplPlacementManager.h"
#include "vplPlacementManagerFixture.h"
#include "vplPlacementRoute.h"
#include "vplPlacementState.h"
#include "vplPlacementTestShapes.h"
#include "vplPlacementWorld.h"

// An entrance without plugs: its stop junctions are its only way in.
class vplTestEntrance : public stConnectorBase
{
public:
    u32 GetPlugCount() const override { return 0; }
    stConnectorPlug* GetPlug(u32) const override { return nullptr; }
    // Writes the owner pointer inherited from the connector base.
    void SetOwnerComponent(ceComponent* owner) { m_pOwner = owner; }
};

// Where a stop or house stands, and its entrance to the network.
class vplTestStopPosition : public sbCoBasePosition
{
public:
    vplTestStopPosition()
    {
        // The name must match the one SetUp registers the pool under, since the entity patterns
        // refer to it by that name.
        BindPool("VPLSTOPPOSITION");
        // The entrance is a member of this component, so the owner pointer stays good for as long
        // as the entrance itself exists.
        m_oConnector.SetOwnerComponent(this);
    }
    stConnectorBase* GetConnector() override { return &m_oConnector; }
    void CopyPosition(P3f& out) const override { out = m_Position; }
    P3f m_Position{0.f, 0.f, 0.f};
    vplTestEntrance m_oConnector;
};

// A building display that keeps the last placement highlight it was given.
class vplTestHighlightDisplay : public dbCoBuildingDisplay
{
public:
    void SetPlacementHighlight(bool on, const mgColor* colour) override
    {
        m_bOn = on;
        // The colour is copied, so the caller's may go away afterwards. A null colour is stored as
        // all zeros and then looks the same as a given colour of all zeros.
        m_Colour = colour ? *colour : mgColor(0, 0, 0, 0);
        // Repeated calls with the same values count too, so a test can tell a fresh highlight from
        // one left over.
        ++m_uCalls;
    }
    bool m_bOn = false;
    mgColor m_Colour{0, 0, 0, 0};
    u32 m_uCalls = 0;
};

// A road's shape, found by the placement's shape query within its box.
class vplTestRouteLineShape : public sclTransportLineShape
{
public:
    vplTestRouteLineShape(stCoTransportLine* line, const sclBox2D& box) : sclTransportLineShape(line), m_Box(box) {}
    void GetBoundingBox(sclBox2D& out, f32 margin) const override
    {
        // The margin widens the box on all four sides: a road at y = 50 has the box 0 to 500 by 45
        // to 55, and a margin of 2 makes it -2 to 502 by 43 to 57.
        out = m_Box;
        out.x0 -= margin;
        out.y0 -= margin;
        out.x1 += margin;
        out.y1 += margin;
    }
    sclBox2D m_Box;
};

// Pointers handed out by the helpers are borrowed: junctions and metatracks come from m_pGraph,
// entities and components from m_pWorld. They must not be used after TearDown.
class vplRouteWorld : public sbSimTest
{
protected:
    // Counts junctions, so there is one metatrack fewer: valid indices are 0 to 5 in m_vStreet and
    // 0 to 4 in m_vRoad.
    static constexpr u32 kStreetLength = 6;
    static constexpr f32 kTrackLength = 100.f;

    void SetUp() override
    {
        sbSimTest::SetUp();
        // The property manager is a global that may exist already. Remembering who created it
        // keeps TearDown from destroying one that belongs to somebody else.
        m_bOwnsProperties = !mpPropertyManager::s_GetInstance();
        if (m_bOwnsProperties)
            mpPropertyManager::Create(false);
        m_pWorld = std::make_unique<vplPlacementWorld>();
        oxXML tags;
        ASSERT_TRUE(tags.Parse("<Tags><Vehicle><Car/><Bus/><Pedestrian/></Vehicle></Tags>"));
        // The first child of the document is Tags and its first child is Vehicle. The route
        // document below has no such wrapper, so there a single step reaches the element to load.
        oxXMLElement* vehicles = tags.GetFirstChild()->GetFirstChild();
        m_pWorld->m_oTags.DeclareTag(vehicles->GetName())->Load(*vehicles, nullptr, 0x20000000u);
        oxXML route;
        ASSERT_TRUE(route.Parse("<Route><BusNormal/><BusRevert/></Route>"));
        m_pWorld->m_oTags.DeclareTag("Route")->Load(*route.GetFirstChild(), nullptr, 0x10000000u);
        m_pTracks = std::make_unique<strTrackManager>();
        m_pTracks->SetConfigFile("");
        m_pTracks->Init();
        m_pTracks->Ignite(cmIgniteContext());
        // These ids feed Lane and CarRoad, so they have to be fetched before BuildStreet runs at
        // the end of SetUp.
        m_uBus = m_pTracks->GetVehicleTypeId("Bus", false);
        m_uCar = m_pTracks->GetVehicleTypeId("Car", false);
        m_uWalk = m_pTracks->GetVehicleTypeId("Pedestrian", false);
        // Must exist before the STCOPATH pool is added below, because that pool is given its
        // address.
        m_pFinder = std::make_unique<stPathfinder>();
        m_pRoutes = std::make_unique<stTransportRouteManager>();

        ceTestWorld& world = m_pWorld->m_oWorld;
        vplRecordingEntityManager& entities = m_pWorld->m_oEntities;
        ceTestWorld::InitSections(m_oCompanies, "COMPANY", "Company", sbEPrototypeSection_COMPANY);
        ceTestWorld::InitSections(m_oRouteSections, "TRANSPORTROUTE", "TransportRoute",
                                  sbEPrototypeSection_TRANSPORTROUTE);
        entities.AddPrototypeSectionPool(&m_oCompanies);
        entities.AddPrototypeSectionPool(&m_oRouteSections);
        // The test position's pool is registered with this one as its base, which is why Building
        // asks for component 26 and casts the answer to vplTestStopPosition.
        ceComponentPool* base = world.AddPool<sbCoBasePosition>("SBCOBASEPOSITION", 26);
        world.AddPool<vplTestStopPosition>("VPLSTOPPOSITION", 27, 0, base);
        // The recording display is registered under the game's own display type, so code that
        // looks up that type gets the recorder. Display relies on the same number.
        world.AddPool<vplTestHighlightDisplay>("DBCOBUILDINGDISPLAY", dbCoBuildingDisplay::E_COMPONENT_TYPE);
        world.AddPool<stCoTransportRouteBuilding>("STCOTRANSPORTROUTEBUILDING", 62);
        world.AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", 56);
        world.AddPool<stCoPath>("STCOPATH", 3, 0, nullptr, m_pFinder.get());
        // Patterns name their components by pool name. HOUSE is STOP without the transport route
        // building, which makes it a building that is no stop.
        entities.AddEntityPattern(world.AddPattern(
            "STOP", {"VPLSTOPPOSITION", "VPLBRICK", "DBCOBUILDINGDISPLAY", "STCOTRANSPORTROUTEBUILDING"}));
        entities.AddEntityPattern(world.AddPattern("HOUSE", {"VPLSTOPPOSITION", "VPLBRICK", "DBCOBUILDINGDISPLAY"}));
        entities.AddEntityPattern(world.AddPattern("ROUTE", {"STCOTRANSPORTROUTE", "STCOPATH"}));
        world.AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        // Roads need no design file: Road creates its entities straight from this prototype.
        m_pLinePrototype = world.AddPrototype(world.AddPattern("RLINE", {"STCOTRANSPORTLINE"}));

        m_pFeedbacks = std::make_unique<scnFeedbackManager>();
        // Has to come before the loop, which attaches its definitions to the first active handler.
        m_pFeedbacks->SetUpHandlers();
        for (const char* id : {"ERROR_ROUTE_DOUBLE_STOP", "ERROR_ROUTE_DIFF_BUILDINGS", "ERROR_ROUTE_INVALID_START",
                               "ERROR_ROUTE_INVALID_STOP", "ERROR_ROUTE_MAX_LINES", "ERROR_ROUTE_MAX_STOPS",
                               "ERROR_ROUTE_MAX_STOPS_AUTORETURNPATH", "INFO_ROUTE_AUTORETURNPATH_COMPUTED"})
        {
            oxXML document;
            // All the ids get the type ERROR, the INFO one included, so tests should tell
            // feedbacks apart by id, as CountFeedbacks does.
            const std::string xml = std::string("<F><ID>") + id + "</ID><Type>ERROR</Type></F>";
            ASSERT_TRUE(document.Parse(xml.c_str()));
            auto* definition = new scnFeedbackDefinition(m_pFeedbacks->GetActiveHandlers()[0]);
            ASSERT_TRUE(definition->Parse(document.GetFirstChild()));
            m_pFeedbacks->AddDefinition(definition);
        }
        m_pPlacements = std::make_unique<vplPlacementManager>(nullptr);
        // The rules file and the ground picker are handed over before Init.
        m_pPlacements->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        m_pPlacements->SetGroundPicker(std::make_unique<vplPlaneGroundPicker>());
        ASSERT_TRUE(m_pPlacements->Init());
        m_pPlacements->Ignite(cmIgniteContext());
        // The tool is borrowed from the manager, so m_pTool dangles once m_pPlacements is reset.
        m_pTool = dynamic_cast<vplPlacementRoute*>(m_pPlacements->GetPlacement(vplEPlacementType_ROUTE));
        ASSERT_NE(nullptr, m_pTool);
        m_pState = std::make_unique<vplPlacementState>();
        BuildStreet();
    }
    void TearDown() override
    {
        if (m_pState)
        {
            // The tool is closed on its state first, while the manager, world and graph it may
            // refer to are all still there.
            m_pTool->Close(m_pState.get());
            m_pState->Reset();
        }
        m_pState.reset();
        // Needs both managers alive: it reads the records of m_pPlacements and deletes the owned
        // feedbacks through m_pFeedbacks.
        ClearFeedbacks();
        m_pPlacements->Stop();
        m_pPlacements->Exit();
        m_pPlacements.reset();
        // The path components live until the entities are destroyed, which is after the graph has
        // gone, so their paths are emptied here first.
        for (stCoPath* paths : m_pFinder->GetPathComponents())
            paths->ClearPaths();
        // Entrances belong to components and outlive the graph's junctions for a moment. Emptying
        // their lists now leaves no pointer to a freed junction when the entities are destroyed.
        for (auto& entrance : m_vpEntrances)
            entrance->GetMetaJunctions().clear();
        m_vpEntrances.clear();
        // The manager was given these shapes as raw pointers and the shapes refer to entities, so
        // they go after the former and before the latter.
        m_vShapes.clear();
        m_vLineShapes.clear();
        m_pRoutes.reset();
        m_pGraph.reset();
        m_pWorld->m_oEntities.DestroyAllEntities();
        m_pFeedbacks.reset();
        m_pWorld.reset();
        // The section pools are members whose addresses the world's entity manager holds, so they
        // are shut down after the world.
        m_oRouteSections.Exit();
        m_oCompanies.Exit();
        // Outlives the world, because the path pool was created with a pointer to it.
        m_pFinder.reset();
        m_pTracks->Exit();
        m_pTracks.reset();
        if (m_bOwnsProperties)
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }

    // Pairs a vehicle type with its speed: at these values a 100 m metatrack takes a bus 10 s and
    // a walker 100 s.
    stTrafficTestLane Lane() const { return stTrafficTestLane{{{m_uWalk, 1.f}, {m_uBus, 10.f}, {m_uCar, 10.f}}}; }
    // The street runs along y = 0 from x = 0 to x = 500.
    void BuildStreet()
    {
        m_pGraph = std::make_unique<stTrafficTestGraph>();
        // Both lists point into the graph, so they are emptied together with its replacement.
        m_vStreet.clear();
        m_vRoad.clear();
        for (u32 i = 0; i < kStreetLength; ++i)
            m_vStreet.push_back(m_pGraph->AddJunction<strJunctionTraffic>());
        // Metatrack i joins junctions i and i + 1, so it covers x = 100 * i to 100 * (i + 1).
        for (u32 i = 0; i + 1 < kStreetLength; ++i)
            m_vRoad.push_back(m_pGraph->Connect(m_vStreet[i], m_vStreet[i + 1], kTrackLength, {Lane()}));
    }
    // A building of the design file at (x, y) whose entrance stops at x along the
    // street, or `distance` metres along `track` when one is given.
    ceEntity* Building(const char* file, f32 x, f32 y = 20.f, smtMetaTrack* track = nullptr, f32 distance = 0.f)
    {
        ceEntity* entity = m_pWorld->m_oEntities.CreateEntity(file, true);
        EXPECT_NE(nullptr, entity) << file;
        // The failure above does not stop the test, so null is returned. Display and StopOf accept
        // it.
        if (!entity)
            return nullptr;
        entity->Enable();
        auto* position = static_cast<vplTestStopPosition*>(entity->GetComponent(26));
        position->m_Position = P3f(x, y, 0.f);
        if (!track)
        {
            // x must not be negative, as it is cast to unsigned. For x = 250 the index is 2 and
            // the distance 50; for x = 500 the index 5 is held at 4, giving distance 100, the far
            // end of the last metatrack.
            const u32 index = std::min((u32)(x / kTrackLength), (u32)m_vRoad.size() - 1);
            track = m_vRoad[index];
            distance = x - (f32)index * kTrackLength;
        }
        auto* stop = m_pGraph->AddJunction<strJunctionTraffic>();
        stop->Init(nullptr, 0, &position->m_oConnector);
        stop->SetMetaTrack(track);
        stop->SetDistance(distance);
        stop->AddLane(track);
        // The links run both ways: the stop knows its metatrack and entrance, and each of them
        // must list the stop in turn.
        track->AddIntermediate(stop);
        position->m_oConnector.AddMetaJunction(stop);
        position->m_oConnector.SetEndPoint(true);
        m_vpEntrances.push_back(&position->m_oConnector);
        // The box is 16 m square around the building. With the default y = 20 it covers y = 12 to
        // 28, so a cursor on the street itself at y = 0 lies outside it.
        m_vShapes.push_back(
            std::make_unique<vplTestBoxShape>(sclECollisionType_ENTITYPOS, x - 8.f, y - 8.f, x + 8.f, y + 8.f, entity));
        m_pPlacements->AddPendingShape(m_vShapes.back().get(), false);
        return entity;
    }
    // A car-only metatrack of `length` metres from the street's far end.
    smtMetaTrack* CarRoad(f32 length)
    {
        // The lane has no entry for buses or walkers. The metatrack is not added to m_vRoad, so to
        // put a building on it pass the returned pointer to Building.
        auto* end = m_pGraph->AddJunction<strJunctionTraffic>();
        return m_pGraph->Connect(m_vStreet.back(), end, length, {stTrafficTestLane{{{m_uCar, 10.f}}}});
    }
    // A road along y from x = 0 to x = 500 with a section every `step` metres.
    stCoTransportLine* Road(f32 y, f32 step = 20.f)
    {
        ceEntity* entity = m_pWorld->m_oEntities.CreateEntity(m_pLinePrototype, true);
        auto* line = entity
                         ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                         : nullptr;
        EXPECT_NE(nullptr, line);
        if (!line)
            return nullptr;
        // Rounds down: the default step of 20 gives 25 sections, and a step should divide 500 if
        // the sections are to reach the end of the box.
        const u32 count = (u32)(500.f / step);
        line->EditSections(false).resize(count);
        for (u32 i = 0; i < count; ++i)
        {
            // With a step of 20, section 3 starts at x = 60 and ends at 80.
            line->EditSections(false)[i].SetStart(P3f((f32)i * step, y, 0.f));
            line->EditSections(false)[i].SetDirection(P2f(1.f, 0.f));
            line->EditSections(false)[i].SetLength(step);
        }
        sclBox2D box;
        box.x0 = 0.f;
        box.x1 = 500.f;
        box.y0 = y - 5.f;
        box.y1 = y + 5.f;
        m_vLineShapes.push_back(std::make_unique<vplTestRouteLineShape>(line, box));
        m_pPlacements->AddPendingShape(m_vLineShapes.back().get(), false);
        return line;
    }
    // A stop point of the road's section, `distance` metres along street metatrack `track`.
    strJunctionTrafficSideway* RoadStop(stCoTransportLine* line, s32 section, u32 track, f32 distance)
    {
        // The section and the place on the street are independent arguments that the caller must
        // make agree: with 20 m sections, section 12 starts at x = 240, which is metatrack 2 at 40
        // m. The track index is not checked.
        auto* stop = m_pGraph->AddJunction<strJunctionTrafficSideway>();
        stop->Init(nullptr, section, line->GetConnector());
        stop->SetMetaTrack(m_vRoad[track]);
        stop->SetDistance(distance);
        stop->AddLane(m_vRoad[track]);
        m_vRoad[track]->AddIntermediate(stop);
        line->GetConnector()->AddMetaJunction(stop);
        // A road with several stops is listed several times, which is harmless because clearing an
        // empty list does nothing.
        m_vpEntrances.push_back(line->GetConnector());
        return stop;
    }
    static vplTestHighlightDisplay* Display(ceEntity* entity)
    {
        return entity ? dynamic_cast<vplTestHighlightDisplay*>(
                            entity->GetComponentExact(dbCoBuildingDisplay::E_COMPONENT_TYPE))
                      : nullptr;
    }
    static stCoTransportRouteBuilding* StopOf(ceEntity* entity)
    {
        return entity ? static_cast<stCoTransportRouteBuilding*>(entity->GetComponent(62)) : nullptr;
    }

    void OpenRoute(const char* file = "route_bus.class")
    {
        ceEntityPrototype* prototype = m_pWorld->m_oEntities.GetPrototype(file);
        // A failed assertion leaves this helper but not the test that called it, so a caller that
        // must stop has to check for fatal failures itself.
        ASSERT_NE(nullptr, prototype);
        ASSERT_TRUE(m_pState->PrepareFromPrototype(prototype));
        ASSERT_TRUE(m_pTool->Open(m_pState.get()));
    }
    static vplPlacementRay RayAt(f32 x, f32 y)
    {
        vplPlacementRay ray;
        // Starts 100 m up and points straight down, so the ray crosses z = 0 exactly at (x, y).
        ray.m_Origin = P3f(x, y, 100.f);
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        return ray;
    }
    void Click(f32 x, f32 y)
    {
        vplPlacementPoint point;
        point.m_Ray = RayAt(x, y);
        // The hit is filled in by hand without asking the ground picker. The click is just
        // recorded on the state; the tool runs at the next Move or MoveWith.
        point.m_Hit.m_Position = P3f(x, y, 0.f);
        m_pState->AddClickedPoint(point);
    }
    // One update with the cursor at (x, y): the tool's cursor pass, its
    // validation and its checks, as the manager runs them; Update's answer.
    bool Move(f32 x, f32 y)
    {
        m_pState->m_Ray = RayAt(x, y);
        m_pTool->UpdateFromRay(m_pState.get());
        m_pTool->Validate(m_pState.get());
        return m_pTool->Update(m_pState.get());
    }
    // The same with the route data's checks changed before they run.
    bool MoveWith(f32 x, f32 y, bool checkPaths, bool autoReturn = false)
    {
        m_pState->m_Ray = RayAt(x, y);
        m_pTool->UpdateFromRay(m_pState.get());
        // Set after the cursor pass and before validation, so these values replace whatever that
        // pass left. Both flags are written, so leaving out autoReturn switches it off. Without
        // route data the step runs unchanged.
        if (vplRouteData* data = Data())
        {
            data->m_bCheckPaths = checkPaths;
            data->m_bAutoReturnPath = autoReturn;
        }
        m_pTool->Validate(m_pState.get());
        return m_pTool->Update(m_pState.get());
    }
    vplRouteData* Data() const { return vplPlacementRoute::s_GetData(m_pState.get()); }
    void ClearFeedbacks()
    {
        if (!m_pPlacements)
            return;
        // Works on a copy, because removing a feedback changes the manager's own list during the
        // loop.
        const oxVector<vplPlacementFeedback> old = m_pPlacements->GetFeedbackRecords();
        for (const vplPlacementFeedback& record : old)
        {
            m_pPlacements->RemoveFeedback(record.m_pFeedback);
            // Deleted after its record is removed, and only when the record owns it; other
            // feedbacks are merely unlisted.
            if (record.m_bOwned)
                m_pFeedbacks->DeleteFeedback(record.m_pFeedback);
        }
    }
    u32 CountFeedbacks(const std::string& id) const
    {
        u32 count = 0;
        // Counts records, so the same id reported twice gives 2. Records lacking a feedback or a
        // definition are passed over.
        for (const vplPlacementFeedback& record : m_pPlacements->GetFeedbackRecords())
            if (record.m_pFeedback && record.m_pFeedback->GetDefinition() &&
                record.m_pFeedback->GetDefinition()->HasId(id.c_str()))
                ++count;
        return count;
    }

    bool m_bOwnsProperties = false;
    std::unique_ptr<vplPlacementWorld> m_pWorld;
    ceTypedPrototypeSectionPool<sgmPsCompany> m_oCompanies;
    ceTypedPrototypeSectionPool<stPsTransportRoute> m_oRouteSections;
    std::unique_ptr<strTrackManager> m_pTracks;
    std::unique_ptr<stPathfinder> m_pFinder;
    std::unique_ptr<stTransportRouteManager> m_pRoutes;
    std::unique_ptr<scnFeedbackManager> m_pFeedbacks;
    std::unique_ptr<vplPlacementManager> m_pPlacements;
    vplPlacementRoute* m_pTool = nullptr;
    std::unique_ptr<vplPlacementState> m_pState;
    std::unique_ptr<stTrafficTestGraph> m_pGraph;
    std::vector<strJunctionTraffic*> m_vStreet;
    std::vector<smtMetaTrack*> m_vRoad;
    // Borrowed from components, and kept so that TearDown can empty their junction lists.
    std::vector<stConnectorBase*> m_vpEntrances;
    // Held by unique_ptr so that the addresses given to the manager stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<vplTestBoxShape>> m_vShapes;
    std::vector<std::unique_ptr<vplTestRouteLineShape>> m_vLineShapes;
    ceEntityPrototype* m_pLinePrototype = nullptr;
    u32 m_uBus = 0;
    u32 m_uCar = 0;
    u32 m_uWalk = 0;
};
