/*
 * Gives placement tests a whole working city that lives exactly as long as one agPlacementCity
 * object. Its constructor wires the managers together in dependency order and its destructor takes
 * them apart by hand. A test aims the cursor, creates a command and calls Step, which runs the
 * commands, passes the cursor ray to the placement manager and then advances construction and
 * scripts. Results are read back from the collision grid, the city account, the citizen property
 * and the logs of destroyed entities and Lua calls. The city registers itself as the static view
 * context of the commands, so only one should exist at a time.
 */
#pragma once
// The city the placement-by-command tests boot in the test process on the
// fixture data of data/placement (a 257 x 257 height map with a 1 m hill, a
// priced house with four homes): the simulation's city, the collision grid,
// the placement manager with its tools and the game command manager. The
// house tests get a straight stand-in road; the road tests get the transport
// network instead (its manager, road and junction pools, foundations, and the
// track manager with the shipped lanes that the roads' sections take).
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/signals2/connection.hpp>
#include <cmath>
#include <filesystem>
#include <lua.hpp>
#include <memory>
#include <string>
#include <vector>

#include "agCommandTestSupport.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cglTimeDesc.h"
#include "cmeMessage.h"
#include "csLuaState.h"
#include "csScriptManager.h"
#include "lndHeightMap.h"
#include "oxMem.h"
#include "sbCoEntityPosition.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "sbPsEntityPosition.h"
#include "sbSceneManager.h"
#include "sbSimManagerLinks.h"
#include "sbSimMessenger.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scCityManager.h"
#include "sclCollisionManager.h"
#include "sclTransportLineShape.h"
#include "sgNode.h"
#include "scnCoConstructionState.h"
#include "scnConstructionManager.h"
#include "scnConstructionTypes.h"
#include "scnFeedbackManager.h"
#include "scnPsConstruction.h"
#include "sczCitizenManager.h"
#include "sczCoCitizenHome.h"
#include "sczPsCitizenHome.h"
#include "splPsMenuCondition.h"
#include "ssfPolygon.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stTransportFeedbackManager.h"
#include "stTransportManager.h"
#include "sltCoLayouts.h"
#include "sltCoSectionLayouts.h"
#include "sltPsLayouts.h"
#include "scnTransportFoundationManager.h"
#include "ctTagManager.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "strTrackManager.h"
#include "TestSupport/ceTestWorld.h"
#include "vbViewReceivers.h"
#include "vcmCommandBase.h"
#include "vcmECommandType.h"
#include "vplGroundPicker.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPSPlacement.h"
#include "vplPlacementManager.h"
#include "../../../View/ViewPlacement/tests/vplPlacementTestRoad.h"
#include "oxXML.h"

// The trailing slash matters: relative paths such as "Config/PlacementRules.cfg" are appended
// directly.
const std::string kPlacementData =
    std::string(TF_SOURCE_DIR) + "/Game/Dev/GameClient/Appli/AppliGame/tests/data/placement/Data/";

// The ground of the fixture: the height map's samples, bilinear between them; the
// water level far below it unless a test floods a part.
class agHeightMapPicker : public vplGroundPicker
{
public:
    // Keeps only a reference, so the height map has to outlive the picker.
    explicit agHeightMapPicker(lndHeightMap& map) : m_rMap(map) {}
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out.clear(); }
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        // Marches down the ray to the first point under the ground, then halves the step.
        if (!(ray.m_Direction.z < 0.f))
            return false;
        // Both are distances along the ray in units of its direction's length. Up to 4000 steps of
        // 0.5 cover 2000 such units.
        f32 lo = 0.f, hi = 0.f;
        const f32 step = 0.5f;
        for (int i = 0; i < 4000; ++i)
        {
            hi = lo + step;
            const P3f p(ray.m_Origin.x + hi * ray.m_Direction.x, ray.m_Origin.y + hi * ray.m_Direction.y,
                        ray.m_Origin.z + hi * ray.m_Direction.z);
            // Leaving before lo moves keeps the crossing bracketed: lo is the last point tested
            // above the ground (or the origin) and hi the first at or below it. From z = 100
            // straight down onto flat ground at 0, the loop stops with lo = 99.5 and hi = 100.
            if (p.z <= GetHeight(p.x, p.y, true))
                break;
            lo = hi;
        }
        // Forty halvings of a 0.5 interval go beyond what an f32 can resolve at these distances,
        // so the bracket closes as far as it can. The point at hi stays on or under the ground
        // throughout.
        for (int i = 0; i < 40; ++i)
        {
            const f32 mid = 0.5f * (lo + hi);
            const P3f p(ray.m_Origin.x + mid * ray.m_Direction.x, ray.m_Origin.y + mid * ray.m_Direction.y,
                        ray.m_Origin.z + mid * ray.m_Direction.z);
            (p.z <= GetHeight(p.x, p.y, true) ? hi : lo) = mid;
        }
        // The height is sampled again instead of taken from the ray, so the returned point lies on
        // the interpolated surface without the rounding left by the search.
        out = P3f(ray.m_Origin.x + hi * ray.m_Direction.x, ray.m_Origin.y + hi * ray.m_Direction.y,
                  GetHeight(ray.m_Origin.x + hi * ray.m_Direction.x, ray.m_Origin.y + hi * ray.m_Direction.y, true));
        return true;
    }
    // The flag is ignored, so callers passing true or false get the same height.
    f32 GetHeight(f32 x, f32 y, bool) override
    {
        const P2f cell = m_rMap.GetCellSize();
        const P2u32 grid = m_rMap.GetGridSize();
        const P2f size = m_rMap.GetSize();
        // World coordinates are centred on the origin while samples count from a corner, hence the
        // half-size shift. With 2 m cells, x = 200 gives (200 + 257) / 2 = 228.5, halfway between
        // samples 228 and 229.
        const f32 fx = (x + size.x * 0.5f) / cell.x, fy = (y + size.y * 0.5f) / cell.y;
        // The cell index stops at grid - 2 (255 for 257 samples) because the blend also reads i +
        // 1 and j + 1.
        const s32 i = std::clamp((s32)std::floor(fx), 0, (s32)grid.x - 2);
        const s32 j = std::clamp((s32)std::floor(fy), 0, (s32)grid.y - 2);
        // Clamping the fractions makes a point outside the map take the height of the nearest edge
        // instead of extrapolating.
        const f32 u = std::clamp(fx - (f32)i, 0.f, 1.f), v = std::clamp(fy - (f32)j, 0.f, 1.f);
        const f32 a = m_rMap.GetHeight(i, j) * (1.f - u) + m_rMap.GetHeight(i + 1, j) * u;
        const f32 b = m_rMap.GetHeight(i, j + 1) * (1.f - u) + m_rMap.GetHeight(i + 1, j + 1) * u;
        return a * (1.f - v) + b * v;
    }
    f32 GetWaterLevel() override { return m_fWaterLevel; }
    // Public so that a test can raise it through agPlacementCity::picker.
    f32 m_fWaterLevel = -100.f;

private:
    lndHeightMap& m_rMap;
};

// The receivers of the game, with the cursor ray the test aims.
class agAimedReceivers : public vbViewReceivers
{
public:
    agAimedReceivers() : vbViewReceivers(nullptr) {}
    // The ray is read from the fields on each call, so a change made by Aim shows at once to
    // whoever asks the receivers.
    void GetCursorRay(P3f& origin, P3f& direction) const override
    {
        origin = m_Origin;
        direction = m_Direction;
    }
    void SetCursor(s32) override {}
    P3f m_Origin = P3f(0.f, 0.f, 100.f);
    P3f m_Direction = P3f(0.f, 0.f, -1.f);
};

// The city of one test boot.
class agPlacementCity
{
public:
    static constexpr u32 kSamples = 257;
    static constexpr f32 kSide = 514.f; // 2 m between samples, centred on the origin
    static constexpr f32 kRoadY = 180.f;
    static constexpr f32 kHillRadius = 40.f;

    // A raised cosine centred on (200, 200) that meets the flat ground with no step or crease at
    // the rim. At distance 0 it gives 1, at 20 it gives 0.5 x (1 + cos 90°) = 0.5, and from 40
    // outwards 0.
    static f32 s_Hill(f32 x, f32 y)
    {
        const f32 d = std::sqrt((x - 200.f) * (x - 200.f) + (y - 200.f) * (y - 200.f));
        return d >= kHillRadius ? 0.f : 0.5f * (1.f + std::cos(3.14159265f * d / kHillRadius));
    }

    // With the network, the road tests' transport manager, road and junction
    // pools and foundations; without it, the stand-in road of the house tests.
    explicit agPlacementCity(bool withNetwork = false)
    {
        // The city must be initialised before the component pools below, which take pointers to
        // its construction and citizen managers.
        scenes.Init();
        city = std::make_unique<scCityManager>(&links);
        city->Init();
        collisions.Init();
        collisions.Ignite(cmIgniteContext());
        EXPECT_TRUE(collisions.SetSceneSize(kSide, kSide));

        ceTestWorld::InitSections(positions, "ENTITYPOSITION", "EntityPosition", sbPsEntityPosition::E_SECTION_TYPE);
        ceTestWorld::InitSections(constructions, "CONSTRUCTION", "Construction", scnPsConstruction::E_SECTION_TYPE);
        ceTestWorld::InitSections(conditions, "CONDITIONS", "Conditions", sbEPrototypeSection_CONDITIONS);
        ceTestWorld::InitSections(placements, "PLACEMENT", "Placement", sbEPrototypeSection_PLACEMENT);
        ceTestWorld::InitSections(homes, "CITIZENHOME", "CitizenHome", sczPsCitizenHome::E_SECTION_TYPE);
        entities.SetDataRoot(kPlacementData.c_str());
        entities.AddPrototypeSectionPool(world.GetEntitySectionPool());
        for (cePrototypeSectionPool* pool : std::initializer_list<cePrototypeSectionPool*>{
                 &positions, &constructions, &conditions, &placements, &homes})
            entities.AddPrototypeSectionPool(pool);
        // Kept in basePool because BuildNetwork later gives the transport line pool the same base
        // as the entity positions get here.
        ceComponentPool* base = world.AddPool<sbCoEntityPosition>("SBCOBASEPOSITION", 26);
        basePool = base;
        world.AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0, base,
                                          &collisions);
        world.AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE", scnCoConstructionState::E_COMPONENT_TYPE, 0,
                                              nullptr, city->GetConstructionManager());
        world.AddPool<sczCoCitizenHome>("SCZCOCITIZENHOME", sczCoCitizenHome::E_COMPONENT_TYPE, 0, nullptr,
                                        city->GetCitizenManager());
        // A pattern names its components by the pool names above, so the pools come first.
        // NEIGHBOUR has no citizen home component, unlike PLACEDHOUSE.
        entities.AddEntityPattern(
            world.AddPattern("PLACEDHOUSE", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "SCZCOCITIZENHOME"}));
        entities.AddEntityPattern(world.AddPattern("NEIGHBOUR", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE"}));

        // Adds the difference, so the balance becomes 10000 whatever the city starts with: from
        // 2500 it adds 7500, and from 12000 it adds -2000.
        city->GetBudgetManager()->GetCityAccount()->AddMoney(10000.0 -
                                                             city->GetBudgetManager()->GetCityAccount()->GetMoney());

        map = OX_NEW(2) lndHeightMap();
        map->SetSize(kSide, kSide);
        map->SetScale(1.f);
        map->GetFloatMap().Resize(kSamples, kSamples);
        for (u32 j = 0; j < kSamples; ++j)
            for (u32 i = 0; i < kSamples; ++i)
            {
                // The height is computed from the sample's own world position, so the hill's place
                // does not depend on how grid indices are laid out here.
                const P2f p = map->GridToWorld(i, j);
                map->SetRawHeight((s32)i, (s32)j, s_Hill(p.x, p.y));
            }

        // Type 0 messages are taken to carry a ceEntity as their data. The handler captures this,
        // which is why the destructor disconnects it before the members go.
        m_oDestroyed = messenger.Connect([this](const cmeMessage& message) {
            if (message.GetType() == 0)
                destroyed.push_back(static_cast<ceEntity*>(message.GetData()));
        });
        feedbacks.SetUpHandlers();
        // The ruler and the placement manager both load this one file, so they judge a placement
        // by the same rules.
        const std::string rules = kPlacementData + "Config/PlacementRules.cfg";
        ruler.SetRulesFile(rules.c_str());
        ruler.Ignite(cmIgniteContext());

        scripts = csScriptManager::s_CreateInstance();
        lua_State* L = scripts->GetLuaState()->GetCState();
        // A Lua C function cannot capture, so the address of luaLog travels as the closure's
        // upvalue. A script calling record("built") appends "built" to luaLog; an argument that is
        // neither a string nor a number raises a Lua error.
        lua_pushlightuserdata(L, &luaLog);
        lua_pushcclosure(
            L,
            [](lua_State* S) -> int {
                static_cast<std::vector<std::string>*>(lua_touserdata(S, lua_upvalueindex(1)))
                    ->push_back(luaL_checkstring(S, 1));
                return 0;
            },
            1);
        lua_setglobal(L, "record");

        placement = std::make_unique<vplPlacementManager>(nullptr);
        placement->SetRulesFile(rules.c_str());
        // Ownership moves to the placement manager; the raw pointer is saved first so that tests
        // can still change the water level. It dangles once the placement is destroyed.
        auto ground = std::make_unique<agHeightMapPicker>(*map);
        picker = ground.get();
        placement->SetGroundPicker(std::move(ground));
        EXPECT_TRUE(placement->Init());
        placement->GetTerraformingManager()->SetLandscape(map.Get());
        EXPECT_TRUE(placement->Ignite(cmIgniteContext()));

        // Exactly one of the two is built, so either road or transport stays null, and the
        // destructor tests both to know what to undo.
        if (withNetwork)
            BuildNetwork();
        else
            BuildRoad();
        context.m_pReceivers = &receivers;
        vcmCommandBase::s_SetViewContext(&context);
    }
    ~agPlacementCity()
    {
        // Cleared first because the static context points to a member of this object and must not
        // outlive it.
        vcmCommandBase::s_SetViewContext(nullptr);
        placement->ClosePlacement();
        placement->Stop();
        placement->Exit();
        placement.reset();
        csScriptManager::s_DestroyInstance();
        // The grid was given a raw pointer to the shape, so it has to let go before the shape is
        // freed further down.
        if (road)
            collisions.RemoveShape(road.get());
        if (transport)
        {
            transport->ClearChanges(true);
            // Junctions let the lines' plugs go before any line is freed.
            const oxVector<stCoTransportJunction*> junctions = transport->GetJunctions();
            for (stCoTransportJunction* junction : junctions)
                entities.DisableEntity(junction->GetEntity());
            // A copy, like the junction list above, so that disabling entities cannot change the
            // list being walked.
            const oxVector<stCoTransportLine*> lines = transport->GetLines();
            for (stCoTransportLine* built : lines)
                entities.DisableEntity(built->GetEntity());
        }
        // Entities go while the managers handed to their component pools still exist: transport is
        // reset just below and the city near the end.
        entities.DestroyAllEntities();
        if (transport)
        {
            transport->Exit();
            transport.reset();
        }
        transportFeedbacks.reset();
        foundations.reset();
        if (tracks)
            tracks->Exit();
        tracks.reset();
        layoutSections.Exit();
        tags.reset();
        entities.Stop();
        // The shape was built on a raw pointer to the line, so it is freed before the line.
        road.reset();
        line.reset();
        lineSections.Exit();
        ruler.Stop();
        feedbacks.Stop();
        m_oDestroyed.disconnect();
        homes.Exit();
        placements.Exit();
        conditions.Exit();
        constructions.Exit();
        positions.Exit();
        collisions.Stop();
        collisions.Exit();
        city->Exit();
        city.reset();
        scenes.Exit();
    }

    // A straight road along x at y = kRoadY over the flat ground south of the hill.
    void BuildRoad()
    {
        ceTestWorld::InitSections(lineSections, "TRANSPORTLINE", "TransportLine", 2);
        world.AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        lineSection = std::make_unique<stPsTransportLine>();
        line = std::make_unique<stCoTransportLine>();
        EXPECT_TRUE(line->OnCreate(nullptr, nullptr));
        line->SetPrototypeSection(lineSection.get());
        // The 208 m road is cut into four sections of 52 m, starting at x = 96, 148, 200 and 252.
        const f32 x0 = 96.f, x1 = 304.f;
        oxVector<stTransportSection>& cut = line->EditSections(false);
        for (int i = 0; i < 4; ++i)
        {
            stTransportSection section;
            section.SetStart(P3f(x0 + (f32)i * (x1 - x0) / 4.f, kRoadY, 0.f));
            section.SetDirection(P2f(1.f, 0.f));
            section.SetBorder(P2f(0.f, 1.f));
            section.SetBorderScale(1.f);
            section.SetType(stETransportSectionType_NONE);
            section.SetLength((x1 - x0) / 4.f);
            cut.push_back(section);
        }
        // EditSections gives a separate list for each flag value; both must describe the same cut,
        // so the finished one is copied across whole.
        line->EditSections(true) = cut;
        // Both plugs face outwards from the road's ends, and each side vector is its direction
        // turned 90 degrees to the left: (-1, 0) gives (0, -1) and (1, 0) gives (0, 1).
        line->GetPlug(0)->SetPosition(P3f(x0, kRoadY, 0.f));
        line->GetPlug(0)->SetDirection(P2f(-1.f, 0.f));
        line->GetPlug(0)->SetSide(P2f(0.f, -1.f));
        line->GetPlug(1)->SetPosition(P3f(x1, kRoadY, 0.f));
        line->GetPlug(1)->SetDirection(P2f(1.f, 0.f));
        line->GetPlug(1)->SetSide(P2f(0.f, 1.f));
        road = std::make_unique<vplTestRoadShape>(line.get());
        EXPECT_TRUE(collisions.InsertShape(road.get()));
    }

    // The transport network: its manager, the lines and junctions as base positions (the
    // snapping queries find them), the road section tags, the network's feedbacks and
    // the foundations on the height map.
    void BuildNetwork()
    {
        ceTestWorld::InitSections(lineSections, "TRANSPORTLINE", "TransportLine",
                                  stCoTransportLine::E_SECTION_TRANSPORTLINE);
        entities.AddPrototypeSectionPool(&lineSections);
        // Created before the line and junction pools, which receive its pointer.
        transport = std::make_unique<stTransportManager>(nullptr);
        world.AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE, 0, basePool,
                                         transport.get());
        world.AddPool<stCoTransportJunction>("STCOTRANSPORTJUNCTION", stCoTransportJunction::E_COMPONENT_TYPE, 0,
                                             nullptr, transport.get());
        world.AddPool<sltCoSectionLayouts>("SLTCOSECTIONLAYOUTS", sltCoSectionLayouts::E_SECTION_LAYOUTS_TYPE);
        entities.AddEntityPattern(world.AddPattern("ROAD", {"STCOTRANSPORTLINE", "SLTCOSECTIONLAYOUTS"}));
        ceEntityPattern* junctions = world.AddPattern("JUNCTION", {"STCOTRANSPORTJUNCTION"});
        entities.AddEntityPattern(junctions);
        tags = std::make_unique<ctTagManager>();
        tags->Init();
        for (const char* tag :
             {"RoadSectionNormal", "RoadSectionCrossBegin", "RoadSectionCrossEnd", "RoadSectionCrossBoth"})
            tags->DeclareTag(tag);
        transportFeedbacks = std::make_unique<stTransportFeedbackManager>();
        transportFeedbacks->OnNotify(11, 0, nullptr);
        foundations = std::make_unique<scnTransportFoundationManager>();
        lndHeightMap* ground = map.Get();
        // The ground callback holds a raw pointer to the map, so foundations must be released
        // before it. The second callback is a constant -100: raising picker->m_fWaterLevel floods
        // the placement's ground but leaves this value unchanged.
        foundations->SetGround(
            [ground](f32 x, f32 y) {
                agHeightMapPicker picker(*ground);
                return picker.GetHeight(x, y, false);
            },
            [] { return -100.f; });
        transport->SetJunctionPrototype(world.AddPrototype(junctions));
        // The lanes: the shipped track patterns and vehicles, which a road's
        // "Layouts/LayoutFile" names for its sections.
        ceTestWorld::InitSections(layoutSections, "LAYOUTS", "Layouts", sltCoLayouts::E_SECTION_TYPE);
        entities.AddPrototypeSectionPool(&layoutSections);
        // The vehicle kinds are loaded as children of one "Vehicle" tag, before the track manager
        // is initialised and ignited.
        oxXML vehicles;
        EXPECT_TRUE(vehicles.Parse("<Vehicle><Car/><Bus/><Bicycle/><FreightTruck/><Pedestrian/><Metro/></Vehicle>"));
        tags->DeclareTag("Vehicle")->Load(*vehicles.GetFirstChild(), nullptr, 0x20000000u);
        tracks = std::make_unique<strTrackManager>();
        EXPECT_TRUE(tracks->Init());
        EXPECT_TRUE(tracks->Ignite(cmIgniteContext()));
    }

    // One fixed step: the commands of the frame run, then the placement and the city update.
    void Step(f32 seconds = 0.1f)
    {
        // Real and game time advance by the same amount, as at normal game speed. The commands
        // pointer must have been set by the test before the first Step.
        cglTimeDesc time;
        time.m_fDeltaTime = seconds;
        time.m_fGameDeltaTime = seconds;
        commands->Update(time);
        // The cursor hands its ray to the placement every frame.
        const vplPlacementRay ray{receivers.m_Origin, receivers.m_Direction};
        // The ray is passed after the commands have run, so a new Aim reaches the placement
        // through this call only once that frame's commands are done. A test that needs the
        // preview at the new spot before clicking should Step once in between.
        placement->SetMouseRay(&ray);
        placement->Update(seconds);
        // Of the city's managers only construction is advanced directly; the others get no update
        // from Step.
        city->GetConstructionManager()->Update(time);
        // Comes last so that scripts queued by the updates above run within the same step.
        scripts->ProcessPending();
    }
    void Aim(f32 x, f32 y)
    {
        // Looks straight down from 100 m, well above the 1 m hill, so the hit has the same x and y
        // as the aim.
        receivers.m_Origin = P3f(x, y, 100.f);
        receivers.m_Direction = P3f(0.f, 0.f, -1.f);
    }
    ccmCommand* Click()
    {
        // Stands for a left press at the current aim. Like Step, it needs commands to be set.
        const oxString down("MouseDownLeft");
        return commands->CreateCommand(vcmECommandType_CURSORPLACEMENT, true, &down, nullptr);
    }
    // The prototype path is relative to the data root set in the constructor.
    bool Open() { return placement->OpenForPrototype(entities.GetPrototype("Design/PlacedHouse.class")); }
    f64 Cash() const { return city->GetBudgetManager()->GetCityAccount()->GetMoney(); }
    f32 Ground(f32 x, f32 y) const
    {
        // A temporary picker gives the same interpolation as the placement's own and also works
        // when that one is gone.
        agHeightMapPicker picker(*map);
        return picker.GetHeight(x, y, false);
    }
    // The entities standing in the collision grid, the neighbour left out: the placed
    // houses (the preview is not in the city).
    std::vector<ceEntity*> PlacedHouses()
    {
        // Shapes without an entity are skipped, and an entity with several shapes is listed once.
        // The kind of entity is not checked: whatever owns a shape and is not the current
        // neighbour counts.
        std::vector<sclCollisionShape*> shapes;
        collisions.CollectAllShapes(shapes);
        std::vector<ceEntity*> out;
        for (sclCollisionShape* shape : shapes)
        {
            ceEntity* owner = shape ? shape->GetEntity() : nullptr;
            if (owner && owner != neighbour && std::find(out.begin(), out.end(), owner) == out.end())
                out.push_back(owner);
        }
        return out;
    }
    // A house already standing, finished, with its footprint's x range [x0, x0 + 16].
    ceEntity* AddNeighbour(f32 x0, f32 y)
    {
        // Only the latest neighbour is remembered, so after a second call the first one would show
        // up in PlacedHouses. Returns null if the entity cannot be created.
        neighbour = entities.CreateEntity("Design/Neighbour.class", true);
        if (!neighbour)
            return nullptr;
        auto* position =
            static_cast<sbCoEntityPosition*>(neighbour->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        // The position is the footprint's centre: x0 = 100 puts it at 108 for a range of 100 to
        // 116. Position and finished state are both set before Enable, so the house never enters
        // the city misplaced or under construction.
        position->SetPositionAndDirection(P3f(x0 + 8.f, y, Ground(x0 + 8.f, y)), P2f(1.f, 0.f));
        Construction(neighbour)->SetState(scnEConstructionState_NORMAL);
        neighbour->Enable();
        return neighbour;
    }
    static scnCoConstructionState* Construction(ceEntity* entity)
    {
        // An unchecked cast that relies on the type id matching the class; entity must not be
        // null.
        return static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    }
    static sbCoEntityPosition* Position(ceEntity* entity)
    {
        return static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
    }
    u32 HomeCount()
    {
        // Reads the count through the citizen manager's named property and its text form. If the
        // property or variable is missing the result is 0xFFFFFFFF, which cannot be mistaken for a
        // city with no homes; text without a number makes std::stoul throw.
        sczCitizenManager* citizens = city->GetCitizenManager();
        mpProperty* node = citizens->GetProperty("Citizen/HomeCount");
        mpBaseVariable* variable = node ? node->GetVariable(citizens) : nullptr;
        if (!variable)
            return 0xFFFFFFFFu;
        oxString text;
        variable->ToString(text);
        return (u32)std::stoul(text.c_str());
    }

    tfStringTableLog log;
    sbSceneManager scenes;
    sbSimManagerLinks links;
    std::unique_ptr<scCityManager> city;
    sclCollisionManager collisions;
    ceTestWorld world;
    ceEntityManager entities;
    sbSimMessenger messenger;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> positions;
    ceTypedPrototypeSectionPool<scnPsConstruction> constructions;
    ceTypedPrototypeSectionPool<splPsMenuCondition> conditions;
    vplPSPlacementPool placements;
    ceTypedPrototypeSectionPool<sczPsCitizenHome> homes;
    ceTypedPrototypeSectionPool<stPsTransportLine> lineSections;
    // Declared before line, which points to it, so that members destroyed in reverse order release
    // the line first.
    std::unique_ptr<stPsTransportLine> lineSection;
    std::unique_ptr<stCoTransportLine> line;
    std::unique_ptr<vplTestRoadShape> road;
    // Not owned; the pool belongs to world.
    ceComponentPool* basePool = nullptr;
    std::unique_ptr<ctTagManager> tags;
    std::unique_ptr<stTransportManager> transport;
    std::unique_ptr<stTransportFeedbackManager> transportFeedbacks;
    std::unique_ptr<scnTransportFoundationManager> foundations;
    ceTypedPrototypeSectionPool<sltPsLayouts> layoutSections;
    std::unique_ptr<strTrackManager> tracks;
    // Read by reference from the placement's picker and by raw pointer from the foundations, so it
    // has to stay until both are gone.
    oxRefPtr<lndHeightMap> map;
    agHeightMapPicker* picker = nullptr; // the placement manager's
    scnFeedbackManager feedbacks;
    sbPlacementRuler ruler;
    csScriptManager* scripts = nullptr;
    // Filled by the Lua function record in call order. The Lua state holds its address, so the
    // script manager is destroyed before it.
    std::vector<std::string> luaLog;
    // Addresses in order of arrival. The list neither owns the entities nor keeps them alive, so
    // compare the pointers and do not read through them.
    std::vector<ceEntity*> destroyed;
    boost::signals2::connection m_oDestroyed;
    std::unique_ptr<vplPlacementManager> placement;
    agAimedReceivers receivers;
    vcmViewContext context;
    // Not owned and not set by this class: the test points it at its command manager before
    // calling Step or Click.
    agGameCommandManager* commands = nullptr;
    ceEntity* neighbour = nullptr;
};

// What a placement left: where the house stands, the cash and its construction state.
struct agPlacedResult
{
    P3f position;
    P2f direction;
    f64 cash = 0.0;
    // The -1 marks a result that has not been filled in yet.
    s32 state = -1;
};

// A command test over the placement city: the command manager goes before the city at tear-down.
class agPlacementCityTest : public agCommandFixture
{
protected:
    void TearDown() override
    {
        // The check covers tests that never made a manager or have already destroyed it.
        if (m_pManager)
            DestroyManager();
        city.reset();
        agCommandFixture::TearDown();
    }

    std::unique_ptr<agPlacementCity> city;
};
