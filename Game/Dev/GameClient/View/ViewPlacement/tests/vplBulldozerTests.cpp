// The terraform tool and the bulldozer in the program's placement manager over
// a small world: houses and forests with box shapes the manager's shape query
// returns, a brush entity whose surface position turns the brush's two points
// into a square, a flat landscape for the terraform stroke, and a ground picker
// that hands back a scene node owned by a house for the pick mode.
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "dsNodeUserData.h"
#include "lndHeightMap.h"
#include "oxMem.h"
#include "sbCoEntityPosition.h"
#include "sbPlacementRuler.h"
#include "sbSceneManager.h"
#include "sbPsEntityPosition.h"
#include "sbSimLinks.h"
#include "scBudgetAccount.h"
#include "sclCollisionManager.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scnFeedbackManager.h"
#include "scnPsConstruction.h"
#include "sgMesh.h"
#include "sgmCoCompany.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "slaLayerHeightmap.h"
#include "slvCoForestPosition.h"
#include "slvForestManager.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPlanarPart.h"
#include "ssfSurface.h"
#include "vbStateManager.h"
#include "vplGroundPicker.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPlacementBulldozer.h"
#include "vplPlacementManager.h"
#include "vplPlacementTerraform.h"
#include "vplPlacementTestRoad.h"
#include "vplPlacementTestShapes.h"
#include "vplPlacementWorld.h"

namespace
{
// A square surface of side |p1 - p0| centred on p0, from the brush's two points;
// split into two overlapping parts (the west three quarters and the east three
// quarters) when s_bSplit is set.
class vplBdzSquareSurface : public ssfSurface
{
public:
    // Static because the surface sits inside a component the world creates, so a test has no hold
    // on the object before the brush is placed. Create reads it on each call, so a test sets it
    // before a Move and may clear it right after; the shape already built keeps its parts.
    static inline bool s_bSplit = false;

    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    // The first point is the centre and the distance to the second is the full side. Points (0, 0)
    // and (20, 0) give h = 10 and the square [-10, 10] on both axes; when split, the parts run
    // over x in [-10, 5] and [-5, 10] and share [-5, 5]. With fewer than two points no part is
    // listed and the result is that of building an empty outline.
    bool Create(const oxVector<P3f>& points) override
    {
        // The brush is outlined again as the cursor moves, so the list starts empty each time;
        // otherwise the same two part addresses would pile up in it.
        m_vpParts.clear();
        if (points.size() < 2)
            return m_Part.Build(oxVector<P3f>());
        const f32 h = 0.5f * std::sqrt((points[1].x - points[0].x) * (points[1].x - points[0].x) +
                                       (points[1].y - points[0].y) * (points[1].y - points[0].y));
        const P3f& c = points[0];
        if (!s_bSplit)
        {
            m_vpParts.push_back(&m_Part);
            return Square(m_Part, c.x - h, c.x + h, c.y - h, c.y + h, c.z);
        }
        m_vpParts.push_back(&m_Part);
        m_vpParts.push_back(&m_Second);
        return Square(m_Part, c.x - h, c.x + 0.5f * h, c.y - h, c.y + h, c.z) &&
               Square(m_Second, c.x - 0.5f * h, c.x + h, c.y - h, c.y + h, c.z);
    }
    // Outline and vertices are those of the first part, so under a split they cover the west three
    // quarters and not the whole square. Code that needs the full area has to walk GetParts.
    const ssfPolygon& GetOutline() override { return m_Part.GetOutline(); }
    const oxVector<P3f>& GetVertices() override { return m_Part.GetVertices(); }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_PLANE; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_PLANE; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }

private:
    // In the order whose plane normal points up.
    static bool Square(ssfPlanarPart& part, f32 x0, f32 x1, f32 y0, f32 y1, f32 z)
    {
        // Corner 0 is (x0, y0) and corner 2 is (x1, y1), the opposite one.
        // BrushOutlineAndHeightRows reads the square's x range from these two indices, so a
        // changed order breaks it as well as the normal.
        return part.Build({P3f(x0, y0, z), P3f(x0, y1, z), P3f(x1, y1, z), P3f(x1, y0, z)});
    }

    // The parts list holds the addresses of these two members, so they must live as long as the
    // surface, and a copied surface would still point at the parts of its source.
    ssfPlanarPart m_Part;
    ssfPlanarPart m_Second;
    oxVector<ssfSurfacePart*> m_vpParts;
};

// Stands in the pool of the surface position component type, so the placements find it as the
// brush entity's surface. An outline set on it goes straight to Create, which makes the
// placement's points visible to the tests as a square.
class vplBdzBrushPosition : public ssfCoSurfacePosition
{
public:
    ssfSurface* GetSurface() override { return &m_Surface; }
    bool SetOutline(const oxVector<P3f>& points) override { return m_Surface.Create(points); }

private:
    vplBdzSquareSurface m_Surface;
};

// Carries no data. It gives the BDZTOOL pattern something to be made of, so that its entities
// exist without a surface position.
class vplBdzTool : public ceComponent
{
public:
    vplBdzTool() { BindPool("VPLBDZTOOL"); }
};

// Also empty: the landscape needs an entity of its own for the picker to report, and that entity
// has no construction component.
class vplBdzLand : public ceComponent
{
public:
    vplBdzLand() { BindPool("VPLBDZLAND"); }
};

// Flat ground at 0; the pick, when set, answers one node at the ray's ground point.
class vplBdzPicker : public vplGroundPicker
{
public:
    // Lists the pointed entity first and the landscape after it. A pair lacking its node or its
    // entity is skipped, so after PointAt(nullptr) just the landscape is reported. Both picks get
    // the same position on the ground plane, wherever the entity itself stands.
    void Pick(const vplPlacementRay& ray, std::vector<vplGroundPick>& out) override
    {
        out.clear();
        for (const auto& [node, entity] : {std::make_pair(m_pNode, m_pEntity), std::make_pair(m_pGround, m_pLand)})
        {
            if (!node || !entity)
                continue;
            vplGroundPick pick;
            pick.m_pPicked = node;
            pick.m_pEntity = entity;
            GetGroundPosition(ray, pick.m_Position);
            out.push_back(pick);
        }
    }
    // Intersects the ray with the plane z = 0. From (40, 40, 100) straight down, t = -100 / -1 =
    // 100 and the hit is (40, 40, 0). A level or rising ray is refused first, which also keeps the
    // division away from zero, and leaves the output untouched.
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        if (ray.m_Direction.z >= 0.f)
            return false;
        const f32 t = -ray.m_Origin.z / ray.m_Direction.z;
        out = P3f(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, 0.f);
        return true;
    }
    f32 GetHeight(f32, f32, bool) override { return 0.f; }
    // Ten below the ground at 0, so no position in these tests is under water. BdzWater returns
    // the same level and the two should stay equal.
    f32 GetWaterLevel() override { return -10.f; }

    sgNodePtr m_pNode;
    ceEntity* m_pEntity = nullptr;
    // The landscape's node and entity, picked behind any other.
    sgNodePtr m_pGround;
    ceEntity* m_pLand = nullptr;
};

// A free function, since the simulation link stores a plain function pointer.
f32 BdzWater() { return -10.f; }

// The whole world is put up in the constructor and taken down in the destructor by explicit calls,
// because the parts refer to one another through raw pointers. A test then works by opening a
// prototype, steering the picker with PointAt, sending rays with Move or Click, and reading the
// placement state, the destroy list and the construction states.
struct BulldozerWorld : ::testing::Test
{
    BulldozerWorld()
    {
        // These two section pools are members of the fixture that the world's entity manager
        // merely refers to; the destructor closes them after the entities are gone.
        ceTestWorld::InitSections(m_oConstructions, "CONSTRUCTION", "Construction", scnPsConstruction::E_SECTION_TYPE);
        ceTestWorld::InitSections(m_oPositions, "ENTITYPOSITION", "EntityPosition", sbPsEntityPosition::E_SECTION_TYPE);
        world.m_oEntities.AddPrototypeSectionPool(&m_oConstructions);
        world.m_oEntities.AddPrototypeSectionPool(&m_oPositions);
        ceComponentPool* base = world.m_oWorld.AddPool<sbCoEntityPosition>("SBCOBASEPOSITION", 26);
        world.m_oWorld.AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0, base);
        world.m_oWorld.AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE",
                                                       scnCoConstructionState::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<vplBdzBrushPosition>("VPLBDZBRUSH", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<vplBdzTool>("VPLBDZTOOL", 0);
        world.m_oWorld.AddPool<vplBdzLand>("VPLBDZLAND", 16);
        world.m_oWorld.AddPool<sgmCoCompany>("SGMCOCOMPANY", sgmCoCompany::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        world.m_oEntities.AddEntityPattern(
            world.m_oWorld.AddPattern("BDZHEAD", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "SGMCOCOMPANY"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern(
            "BDZMEMBER", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "SGMCOCOMPANYAGENT"}));
        world.m_oEntities.AddEntityPattern(
            world.m_oWorld.AddPattern("BDZHOUSE", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("BDZBRUSH", {"VPLBDZBRUSH"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("BDZTOOL", {"VPLBDZTOOL"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("BDZLAND", {"VPLBDZLAND"}));
        m_pForestPool = world.m_oWorld.AddPool<slvCoForestPosition>(
            "SLVCOFORESTPOSITION", slvCoForestPosition::E_COMPONENT_TYPE, 0, nullptr, &forests);
        ceEntityPattern* forestPattern = world.m_oWorld.AddPattern("BDZFOREST", {"SLVCOFORESTPOSITION"});
        world.m_oEntities.AddEntityPattern(forestPattern);
        m_pForestPrototype = world.m_oWorld.AddPrototype(forestPattern);
        EXPECT_TRUE(forests.Init());
        height.SetLandscape([](f32, f32) { return 0.0f; }, 512.0f);
        forests.SetHeightLayer(&height);
        forests.CanSave(0);
        // A message of type 0 carries the entity being removed. Just its address is recorded, so
        // tests compare the entries with entities they know and do not look inside them.
        m_oConnection = world.m_oMessenger.Connect([this](const cmeMessage& message) {
            if (message.GetType() == 0)
                deleted.push_back(static_cast<ceEntity*>(message.GetData()));
        });
        feedbacks.SetUpHandlers();
        // The ruler and the placement manager are given the same rules file, so a cost a test asks
        // of the ruler, such as the one for a tree, agrees with the price the manager works out.
        ruler.SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        ruler.Ignite(cmIgniteContext());
        // This link is process-wide and outlives the fixture, which is why the destructor sets it
        // back to null.
        sbSimLinks::s_Get().m_pfnWaterLevel = &BdzWater;
        collisions.Init();
        collisions.Ignite(cmIgniteContext());
        EXPECT_TRUE(collisions.SetSceneSize(512.f, 512.f));
        manager = std::make_unique<vplPlacementManager>(nullptr);
        manager->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        auto picker = std::make_unique<vplBdzPicker>();
        // The raw pointer is taken before the move hands the picker to the manager. It is good for
        // as long as the manager lives, so the destructor uses it before the reset.
        m_pPicker = picker.get();
        manager->SetGroundPicker(std::move(picker));
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
        // The landscape answers every ray, behind whatever else is picked.
        m_pPicker->m_pLand = world.m_oEntities.CreateEntity("bdz_land.class", true);
        EXPECT_NE(nullptr, m_pPicker->m_pLand);
        if (m_pPicker->m_pLand)
            m_pPicker->m_pLand->Enable();
        m_pPicker->m_pGround = sgNodePtr(sgMesh::s_Create().Get());
        // Far more than any price reached here, so a test that wants short funds has to bring its
        // own account.
        account.AddMoney(100000.0);
        // A placement of another class would come out null here rather than as a wrongly typed
        // pointer.
        terraform = dynamic_cast<vplPlacementTerraform*>(manager->GetPlacement(vplEPlacementType_TERRAFORM));
        bulldozer = dynamic_cast<vplPlacementBulldozer*>(manager->GetPlacement(vplEPlacementType_BULLDOZER));
    }
    // Takes things down in dependency order: the picker's references, the placement and its
    // manager, then the shapes and companies, then the entities, and last the managers and pools
    // the entities were using.
    ~BulldozerWorld() override
    {
        // A failed ASSERT leaves a test before its own reset, and the static flag would then split
        // the brush in the tests that follow.
        vplBdzSquareSurface::s_bSplit = false;
        m_pPicker->m_pNode = nullptr;
        m_pPicker->m_pGround = nullptr;
        m_pPicker->m_pLand = nullptr;
        manager->ClosePlacement();
        manager->Stop();
        manager->Exit();
        manager.reset();
        ruler.Stop();
        feedbacks.Stop();
        m_oConnection.disconnect();
        // The collision manager was given raw pointers, so the shapes are withdrawn before the
        // vector that owns them is destroyed.
        for (auto& shape : m_vShapes)
            collisions.RemoveShape(shape.get());
        // The companies release their members while the members' entities still exist; after
        // DestroyAllEntities the agents would be gone.
        for (auto& company : m_vCompanies)
            company->DetachAll();
        forests.Reset(0);
        world.m_oEntities.DestroyAllEntities();
        // Destroying a component shrinks the pool, so the loop keeps taking index 0 until the
        // count is 0 instead of counting upwards.
        while (m_pForestPool->GetComponentCount() > 0)
            m_pForestPool->DestroyComponent(m_pForestPool->GetComponent(0));
        forests.Exit();
        collisions.Stop();
        collisions.Exit();
        m_oPositions.Exit();
        m_oConstructions.Exit();
        sbSimLinks::s_Get().m_pfnWaterLevel = nullptr;
    }

    vplPlacementState& State() { return manager->GetState(); }
    // Opens the prototype, paid from the fixture's account.
    bool Open(const char* file)
    {
        // The account is set after the opening, whether or not it succeeded. A test that pays from
        // another account must therefore replace it after calling Open.
        const bool opened = manager->OpenForPrototype(world.m_oEntities.GetPrototype(file));
        State().m_pAccount = &account;
        return opened;
    }
    // A ray straight down on (x, y) through the manager's update.
    bool Move(f32 x, f32 y)
    {
        // Starting 100 above the ground and pointing straight down, the ray meets it at exactly
        // (x, y, 0), so test coordinates can be read as cursor positions.
        vplPlacementRay ray;
        ray.m_Origin = P3f(x, y, 100.f);
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        return manager->UpdatePlacement(&ray);
    }
    // Needs no Move before it: several tests click right after opening and still expect the entity
    // under the cursor to be found.
    bool Click(f32 x, f32 y)
    {
        vplPlacementRay ray;
        ray.m_Origin = P3f(x, y, 100.f);
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        return manager->Click(&ray);
    }
    // A house whose box shape (side 16) centred on (x, y) the manager's query returns.
    ceEntity* House(f32 x, f32 y, const char* file = "bdz_house.class")
    {
        // The prototype must have a construction component, because its state is set without a
        // null check; the position is set where there is one. The box reaches 8 to each side, so a
        // house at (12, 0) spans x from 4 to 20 and is touched by a brush over [-10, 10].
        ceEntity* entity = world.m_oEntities.CreateEntity(file, true);
        EXPECT_NE(nullptr, entity) << file;
        if (!entity)
            return nullptr;
        entity->Enable();
        if (auto* position =
                static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
            position->SetPositionAndDirection(P3f(x, y, 0.f), P2f(1.f, 0.f));
        Construction(entity)->SetState(scnEConstructionState_NORMAL);
        // The vector owns the shape and the collision manager gets the bare pointer, so an entry
        // must not be dropped while the shape is still inserted.
        m_vShapes.push_back(
            std::make_unique<vplTestBoxShape>(sclECollisionType_ENTITYPOS, x - 8.f, y - 8.f, x + 8.f, y + 8.f, entity));
        EXPECT_TRUE(collisions.InsertShape(m_vShapes.back().get()));
        return entity;
    }
    // A forest centred on (x, y), 100 wide, with trees of radius 1 at the offsets from its
    // centre (species 0), and its box shape the manager's query returns.
    ceEntity* Forest(f32 x, f32 y, std::initializer_list<P2f> offsets)
    {
        // Tree positions are relative to the forest's origin, and the trees are added before the
        // entity is enabled and its cell updated. A null return means the entity could not be
        // created, which has already failed the test.
        ceEntity* entity = world.m_oEntities.CreateEntity(m_pForestPrototype, true);
        EXPECT_NE(nullptr, entity);
        if (!entity)
            return nullptr;
        auto* trees = static_cast<slvCoForestPosition*>(entity->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE));
        trees->SetOrigin(P3f(x, y, 0.0f));
        trees->SetSize(100.0f);
        for (const P2f& offset : offsets)
        {
            slvTree tree;
            tree.m_Position = P3f(offset.x, offset.y, 1.0f);
            tree.m_Sphere.Set(P3f(0.0f, 0.0f, 2.0f), 1.0f);
            trees->GetTrees(0).push_back(tree);
        }
        world.m_oEntities.EnableEntity(entity);
        forests.UpdateCell(entity);
        m_vShapes.push_back(std::make_unique<vplTestBoxShape>(sclECollisionType_FOREST, x - 50.f, y - 50.f, x + 50.f,
                                                              y + 50.f, entity));
        EXPECT_TRUE(collisions.InsertShape(m_vShapes.back().get()));
        return entity;
    }
    static u32 TreeCount(ceEntity* forest)
    {
        return static_cast<slvCoForestPosition*>(forest->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE))
            ->GetTreeCount();
    }
    static scnCoConstructionState* Construction(ceEntity* entity)
    {
        return static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
    }
    // The picker answers a scene node owned by the entity's construction component.
    void PointAt(ceEntity* entity)
    {
        // Null clears node and entity together, and the next pick finds nothing but the landscape.
        if (!entity)
        {
            m_pPicker->m_pNode = nullptr;
            m_pPicker->m_pEntity = nullptr;
            return;
        }
        m_pPicker->m_pNode = sgNodePtr(sgMesh::s_Create().Get());
        // The node keeps the address of its record. Each record is its own heap object, so a
        // growing vector does not move it, and the earlier ones stay valid until the fixture ends.
        m_vRecords.push_back(std::make_unique<dsNodeUserData>());
        m_vRecords.back()->SetOwner(dsNodeUserData::eOwner_COMPONENT,
                                    entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
        m_pPicker->m_pNode->SetUserData(m_vRecords.back().get());
        m_pPicker->m_pEntity = entity;
    }
    // The member joins the company of the head's company component.
    void Join(ceEntity* head, ceEntity* member)
    {
        // Makes a new company on each call, so one call serves one head and one member. An ASSERT
        // failing in here leaves Join but not the calling test.
        auto* component = static_cast<sgmCoCompany*>(head->GetComponent(sgmCoCompany::E_COMPONENT_TYPE));
        auto* agent = static_cast<sgmCoCompanyAgent*>(member->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, component);
        ASSERT_NE(nullptr, agent);
        m_vCompanies.push_back(std::make_unique<sgmCompany>());
        component->SetCompany(m_vCompanies.back().get());
        agent->SetCompany(m_vCompanies.back().get());
        m_vCompanies.back()->AddMember(agent);
    }
    // Returns a reference to the live list, which the next update changes; copy it to compare
    // across moves. When the placement state has no destroy list plugin, a shared empty list
    // stands in, so tests can ask at any time.
    const oxVector<ceEntity*>& Listed() const
    {
        static const oxVector<ceEntity*> none;
        vplDestroyListPlugin* plugin = vplPlacementBulldozer::s_GetPlugin(&manager->GetState());
        return plugin ? plugin->GetDestructor().GetEntities() : none;
    }

    // Declared first and so destroyed last, after the members below that refer to its messenger,
    // pools and entities.
    vplPlacementWorld world;
    ceTypedPrototypeSectionPool<scnPsConstruction> m_oConstructions;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositions;
    scnFeedbackManager feedbacks;
    sbPlacementRuler ruler;
    sclCollisionManager collisions;
    scBudgetAccount account;
    slvForestManager forests;
    slaLayerHeightmap height;
    ceComponentPool* m_pForestPool = nullptr;
    ceEntityPrototype* m_pForestPrototype = nullptr;
    // Held by pointer so that it can be made after the ruler and collisions are running and
    // dropped before they stop.
    std::unique_ptr<vplPlacementManager> manager;
    vplBdzPicker* m_pPicker = nullptr;
    vplPlacementTerraform* terraform = nullptr;
    vplPlacementBulldozer* bulldozer = nullptr;
    // Shapes, records and companies are all referred to by raw pointer elsewhere; these vectors
    // keep them alive for the length of a test.
    std::vector<std::unique_ptr<vplTestBoxShape>> m_vShapes;
    std::vector<std::unique_ptr<dsNodeUserData>> m_vRecords;
    std::vector<std::unique_ptr<sgmCompany>> m_vCompanies;
    // Grows through the whole test, including removals a test announces itself, so clear it before
    // checking a single step.
    std::vector<ceEntity*> deleted;
    boost::signals2::connection m_oConnection;
};

// With a flat landscape of 512 one-metre cells centred on the origin under the terraforming manager.
struct TerraformWorld : BulldozerWorld
{
    // Size 512 with scale 1 matches the 512 by 512 float map, so one cell covers one metre and a
    // raised area can be checked by world position.
    TerraformWorld()
    {
        m_pLandscape = OX_NEW(2) lndHeightMap();
        m_pLandscape->SetSize(512.f, 512.f);
        m_pLandscape->SetScale(1.0f);
        m_pLandscape->GetFloatMap().Resize(512, 512);
        m_pLandscape->GetFloatMap().Fill(0.f);
        manager->GetTerraformingManager()->SetLandscape(m_pLandscape.Get());
    }
    // Runs before the base destructor, while the manager still exists. The placement is closed
    // first so that no stroke is open when the manager is cleared, and the bare landscape pointer
    // is taken back before the reference that keeps it alive is released.
    ~TerraformWorld() override
    {
        manager->ClosePlacement();
        manager->GetTerraformingManager()->Clear();
        manager->GetTerraformingManager()->SetLandscape(nullptr);
    }
    // Reads the height of the cell that holds the point, without blending neighbours, so points
    // should lie clear of a brush edge.
    f32 Ground(f32 x, f32 y) const
    {
        const P2s32 cell = m_pLandscape->WorldToCell(x, y);
        return m_pLandscape->GetHeight(cell.x, cell.y);
    }
    oxRefPtr<lndHeightMap> m_pLandscape;
};
} // namespace

using Bulldozer = BulldozerWorld;
using TerraformTool = TerraformWorld;

TEST_F(Bulldozer, PickKeepsOneEntryOverFramesAndMovingOffEmptiesTheListAndItsHighlight)
{
    ceEntity* house = House(40.f, 40.f);
    ASSERT_NE(nullptr, bulldozer);
    ASSERT_TRUE(Open("bulldozer_pick.class"));
    ASSERT_EQ(vplEPlacementType_BULLDOZER, manager->GetCurrentPlacementType());
    PointAt(house);
    // The cursor rests on the same house for three updates. A list that was added to without being
    // rebuilt would hold two entries in the second frame.
    for (int frame = 0; frame < 3; ++frame)
    {
        EXPECT_TRUE(Move(40.f, 40.f));
        ASSERT_EQ(1u, Listed().size()) << frame;
        EXPECT_EQ(house, Listed()[0]);
        EXPECT_EQ((s32)vplEPlacementBulldozerHighlight_DESTROY, bulldozer->GetHighlightRecord().Get(house));
        EXPECT_TRUE(State().IsValid());
    }
    PointAt(nullptr);
    EXPECT_TRUE(Move(-100.f, -100.f));
    EXPECT_TRUE(Listed().empty());
    // The highlight record answers -1 for an entity it does not hold.
    EXPECT_EQ(-1, bulldozer->GetHighlightRecord().Get(house));
    // Nothing selected: valid, at the bulldozer's own cost.
    EXPECT_TRUE(State().IsValid());
    EXPECT_EQ(5u, State().m_uPrice);
}

TEST_F(Bulldozer, BrushListsEveryDestroyableEntityUnderItOnceAndNothingOutside)
{
    ceEntity* inside = House(0.f, 0.f);
    ceEntity* beside = House(12.f, 0.f);
    ceEntity* outside = House(100.f, 0.f);
    ASSERT_TRUE(Open("bulldozer_brush.class"));
    ASSERT_TRUE(Move(0.f, 0.f));
    // A copy on purpose: Listed returns the live list, and the Move further down rewrites it.
    const oxVector<ceEntity*> listed = Listed();
    // The brush covers [-10, 10]. The first box spans x from -8 to 8 and the second from 4 to 20,
    // so both touch it, while the third begins at 92. The comparison also fixes their order.
    EXPECT_EQ((oxVector<ceEntity*>{inside, beside}), listed);
    EXPECT_EQ(-1, bulldozer->GetHighlightRecord().Get(outside));
    // The bulldozer's own 5 and 30 for each of the two houses, 65 in all.
    EXPECT_EQ(5u + 30u + 30u, State().m_uPrice);
    // A house already being destroyed is not listed again.
    Construction(beside)->SetState(scnEConstructionState_DESTROYING);
    ASSERT_TRUE(Move(0.f, 0.f));
    EXPECT_EQ((oxVector<ceEntity*>{inside}), Listed());
}

TEST_F(Bulldozer, AnEntityUnderTwoOutlinesIsListedOnce)
{
    vplBdzSquareSurface::s_bSplit = true;
    ceEntity* middle = House(0.f, 0.f);
    ASSERT_TRUE(Open("bulldozer_brush.class"));
    ASSERT_TRUE(Move(0.f, 0.f));
    vplBdzSquareSurface::s_bSplit = false;
    ssfSurface* surface = vplSurfacePositionOf(State().GetEntity())->GetSurface();
    // Proves that the brush really had two parts; with one square the checks below would pass
    // without testing anything.
    ASSERT_EQ(2u, surface->GetParts().size());
    EXPECT_EQ((oxVector<ceEntity*>{middle}), Listed());
    // The parts cover x in [-10, 5] and [-5, 10] and the house spans -8 to 8, so both queries meet
    // it. Counted twice it would cost 65 instead of 35.
    EXPECT_EQ(5u + 30u, State().m_uPrice);
}

TEST_F(Bulldozer, TheBrushMarksTheTreesUnderItOnlyWithDestroyTrees)
{
    // The brush of width 20 covers [-10, 10] x [-10, 10] around the cursor; the trees have
    // radius 1 and the brush no widening.
    ceEntity* forest = Forest(0.f, 0.f, {P2f(0.f, 0.f), P2f(10.5f, 0.f), P2f(11.5f, 0.f), P2f(40.f, 40.f)});
    ASSERT_NE(nullptr, forest);
    const f32 treeCost = ruler.GetTreeDestructionCost();
    // With a tree cost of 0 the price would be the same for marked and unmarked trees.
    ASSERT_GT(treeCost, 0.f);
    const struct
    {
        const char* file;
        u32 marked;
    } rows[] = {
        {"bulldozer_brush.class", 0},           // "DestroyTrees" absent
        {"bulldozer_brush_keeptrees.class", 0}, // false
        {"bulldozer_brush_trees.class", 2},     // the tree inside and the one whose circle reaches the edge
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.file);
        ASSERT_TRUE(Open(row.file));
        ASSERT_TRUE(Move(0.f, 0.f));
        // The tree at 10.5 has a circle from 9.5 to 11.5, which crosses the brush edge at 10. The
        // one at 11.5 starts at 10.5 and stays out, as does the one at (40, 40).
        EXPECT_EQ(row.marked, manager->GetTreeClearing().GetTreeCount());
        EXPECT_EQ(vplPlacementManager::s_PriceOf(5.0 + (f64)row.marked * treeCost), State().m_uPrice);
        manager->ClosePlacement();
    }
    // The marks follow the brush: away from the forest's trees none is left.
    ASSERT_TRUE(Open("bulldozer_brush_trees.class"));
    // The brush now covers x from 15 to 35 and y from -35 to -15. That is still inside the
    // forest's box, so the forest is found but none of its trees is touched.
    ASSERT_TRUE(Move(25.f, -25.f));
    EXPECT_EQ(0u, manager->GetTreeClearing().GetTreeCount());
    // Under two overlapping outlines a tree is marked once.
    vplBdzSquareSurface::s_bSplit = true;
    ASSERT_TRUE(Move(0.f, 0.f));
    vplBdzSquareSurface::s_bSplit = false;
    ASSERT_EQ(2u, vplSurfacePositionOf(State().GetEntity())->GetSurface()->GetParts().size());
    // The centre tree lies in both parts and the one at 10.5 reaches the east part alone, so
    // counting per part would give 3.
    EXPECT_EQ(2u, manager->GetTreeClearing().GetTreeCount());
    // The click's commit clears them from the forest.
    ASSERT_TRUE(Move(0.f, 0.f));
    ASSERT_TRUE(Click(0.f, 0.f));
    // Four trees were planted and the two marked ones are gone.
    EXPECT_EQ(2u, TreeCount(forest));
}

// The click is checked against the level before anything is listed: a ray that meets the ground
// off the level's extent lists nothing, even with an entity under the cursor, in either mode.
TEST_F(Bulldozer, AClickOffTheLevelListsNothing)
{
    sbSceneManager scenes;
    scenes.Init();
    // The level is 100 by 100 around the origin and so ends at 50 on each side: the rows at x =
    // 60, x = 52 and y = -55 are outside, those at 40 inside.
    ASSERT_TRUE(scenes.SetSceneDimension(0, 100.f, 100.f, 1.f));
    // Its box spans 32 to 48. The brush at x = 52 covers 42 to 62 and overlaps it, so the empty
    // list in that row comes from the level check and not from a missed house.
    ceEntity* house = House(40.f, 40.f);
    const struct
    {
        const char* file;
        f32 x, y;
        u32 listed;
    } rows[] = {
        {"bulldozer_pick.class", 40.f, 40.f, 1},  {"bulldozer_pick.class", 60.f, 40.f, 0},
        {"bulldozer_pick.class", 40.f, -55.f, 0}, {"bulldozer_brush.class", 40.f, 40.f, 1},
        {"bulldozer_brush.class", 52.f, 40.f, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.file) + " at " + std::to_string(row.x) + ", " + std::to_string(row.y));
        ASSERT_TRUE(Open(row.file));
        // The picker reports the house wherever the ray lands, so in pick mode too nothing but the
        // level check can keep it off the list.
        PointAt(house);
        EXPECT_TRUE(Move(row.x, row.y));
        EXPECT_EQ(row.listed, (u32)Listed().size());
        manager->ClosePlacement();
    }
    // A click off the level removes nothing.
    ASSERT_TRUE(Open("bulldozer_pick.class"));
    PointAt(house);
    // The click is answered with true although nothing is removed, so the house itself has to be
    // looked at.
    ASSERT_TRUE(Click(60.f, 40.f));
    EXPECT_EQ(scnEConstructionState_NORMAL, Construction(house)->GetState());
    EXPECT_EQ(0, std::count(deleted.begin(), deleted.end(), house));
}

TEST_F(Bulldozer, PriceRows)
{
    const struct
    {
        const char* name;
        bool free;
        u32 price;
    } rows[] = {{"paid", false, 35u}, {"free build", true, 0u}};
    ceEntity* house = House(40.f, 40.f);
    for (const auto& row : rows)
    {
        // Lives for one row, so the free build flag of one row does not carry over into the next.
        vbStateManager states;
        states.SetFlag(row.free);
        ASSERT_TRUE(Open("bulldozer_pick.class")) << row.name;
        PointAt(house);
        ASSERT_TRUE(Move(40.f, 40.f)) << row.name;
        // Paid, the price is 5 for the bulldozer and 30 for the house; with free build both parts
        // fall away.
        EXPECT_EQ(row.price, State().m_uPrice) << row.name;
        manager->ClosePlacement();
    }
}

TEST_F(Bulldozer, FundsShortOfThePriceDoNotStopTheCommit)
{
    ceEntity* house = House(40.f, 40.f);
    ASSERT_TRUE(Open("bulldozer_pick.class"));
    // An empty account: the cash is 0, below the price of 35.
    scBudgetAccount empty;
    State().m_pAccount = &empty;
    PointAt(house);
    ASSERT_TRUE(Click(40.f, 40.f));
    // The paid removal goes through the construction state: the house enters DESTROYING even with
    // no cash to cover the 35.
    EXPECT_EQ(scnEConstructionState_DESTROYING, Construction(house)->GetState());
    EXPECT_EQ(0u, vplCountFeedbacks(*manager, "ERROR_NOT_ENOUGH_MONEY"));
}

TEST_F(Bulldozer, FreeBuildRemovesAtOnce)
{
    vbStateManager states;
    states.SetFlag(true);
    ceEntity* house = House(40.f, 40.f);
    ASSERT_TRUE(Open("bulldozer_pick.class"));
    PointAt(house);
    ASSERT_TRUE(Click(40.f, 40.f));
    // With free build the house does not pass through DESTROYING but is removed directly, which
    // shows as exactly one removal message.
    EXPECT_EQ(1, std::count(deleted.begin(), deleted.end(), house));
    EXPECT_EQ(scnEConstructionState_NORMAL, Construction(house)->GetState());
}

TEST_F(Bulldozer, AnIndestructibleHouseMakesThePlacementInvalidAndIsTinted)
{
    ceEntity* fixed = House(40.f, 40.f, "bdz_fixed.class");
    ASSERT_TRUE(Open("bulldozer_pick.class"));
    PointAt(fixed);
    Move(40.f, 40.f);
    EXPECT_FALSE(State().IsValid());
    EXPECT_EQ((s32)vplEPlacementBulldozerHighlight_INDESTRUCTIBLE, bulldozer->GetHighlightRecord().Get(fixed));
    // An invalid placement still answers the click with true; that nothing was committed shows in
    // the unchanged state.
    ASSERT_TRUE(Click(40.f, 40.f));
    EXPECT_EQ(scnEConstructionState_NORMAL, Construction(fixed)->GetState());
}

TEST_F(Bulldozer, AnEntityRemovedBeforeTheCommitLeavesTheListAndIsNotReached)
{
    ceEntity* house = House(40.f, 40.f);
    ASSERT_TRUE(Open("bulldozer_pick.class"));
    PointAt(house);
    ASSERT_TRUE(Move(40.f, 40.f));
    ASSERT_EQ(1u, Listed().size());
    // The simulation removes it: the announcement unlists it.
    world.m_oMessenger.Send(cmeMessage(0, house));
    // No Move happens in between, so the message alone takes the house off the list.
    EXPECT_TRUE(Listed().empty());
    // The fixture's own handler recorded the message sent above, which would spoil the check after
    // the commit.
    deleted.clear();
    // Commit is called directly because a click looks under the cursor again, and the picker still
    // points at the house and would list it anew.
    EXPECT_TRUE(bulldozer->Commit(&State()));
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(scnEConstructionState_NORMAL, Construction(house)->GetState());
}

TEST_F(Bulldozer, RightClickEmptiesThePointsAndClosesThePlacement)
{
    ASSERT_TRUE(Open("bulldozer_pick.class"));
    ASSERT_TRUE(Move(40.f, 40.f));
    // Two points at the same cursor position are both kept; a repeated point is not merged.
    EXPECT_TRUE(bulldozer->AddPoint(&State()));
    EXPECT_TRUE(bulldozer->AddPoint(&State()));
    EXPECT_EQ(2u, State().GetClickedPoints().size());
    // Drops both points at once, not just the last, and returns false. The placement stays open
    // until the manager itself handles the right click.
    EXPECT_FALSE(bulldozer->RemoveLastPoint(&State()));
    EXPECT_TRUE(State().GetClickedPoints().empty());
    EXPECT_TRUE(manager->IsActive());
    EXPECT_FALSE(manager->OnMouseDownRight());
    EXPECT_FALSE(manager->IsActive());
}

TEST_F(TerraformTool, WithoutASurfacePositionOpeningLogsOnceAndPlacesNothing)
{
    const char* text = "[vplPlacementTerraforming] : Missing component SSFCOSURFACEPOSITION on entity";
    EXPECT_FALSE(Open("terraform_nosurface.class"));
    EXPECT_FALSE(manager->IsActive());
    // Matches the text anywhere in the record and checks its type as well; a count of 2 would mean
    // that the failed opening was tried or reported again.
    EXPECT_EQ(1u, world.m_oLog.CountIf([text](const tfRecordingLog::Record& r) {
        return r.m_sText.find(text) != std::string::npos && r.m_iType == oxLogType_ERROR_BUILD;
    }));
}

TEST_F(TerraformTool, BrushOutlineAndHeightRows)
{
    const f32 offset = 3.f;
    const struct
    {
        const char* file;
        f32 width; // the outline's second point lies this far along x
        f32 z;
    } rows[] = {{"terraform_bare.class", 40.f, 0.f}, {"terraform_brush.class", 20.f, offset}};
    // Both prototypes get the same offset of 3, but the bare one stays at ground height 0, so
    // following the offset depends on the prototype.
    for (const auto& row : rows)
    {
        ASSERT_TRUE(Open(row.file)) << row.file;
        // The opening starts the player's offset at 0.
        manager->SetHeightOffset(offset);
        ASSERT_FLOAT_EQ(offset, manager->GetCurrentHeightOffset());
        ASSERT_TRUE(Move(10.f, 20.f)) << row.file;
        EXPECT_FLOAT_EQ(row.z, State().m_RayHit.m_Position.z) << row.file;
        ssfSurface* surface = vplSurfacePositionOf(State().GetEntity())->GetSurface();
        const ssfPolygon& outline = surface->GetOutline();
        ASSERT_EQ(4u, outline.GetPointCount()) << row.file;
        // Points 0 and 2 are opposite corners. Around x = 10 a width of 40 gives -10 and 30, a
        // width of 20 gives 0 and 20.
        EXPECT_FLOAT_EQ(10.f - 0.5f * row.width, outline.GetPoint(0).x) << row.file;
        EXPECT_FLOAT_EQ(10.f + 0.5f * row.width, outline.GetPoint(2).x) << row.file;
        manager->ClosePlacement();
    }
}

TEST_F(TerraformTool, FreeBuildPricesTheStrokeAtZero)
{
    House(0.f, 0.f);
    {
        ASSERT_TRUE(Open("terraform_brush.class"));
        manager->SetHeightOffset(2.f);
        ASSERT_TRUE(Move(0.f, 0.f));
        // The paid stroke comes first as the counterpart: the same brush, offset and house do have
        // a price, so the 0 below is due to the flag.
        EXPECT_LT(0u, State().m_uPrice);
        manager->ClosePlacement();
    }
    vbStateManager states;
    states.SetFlag(true);
    ASSERT_TRUE(Open("terraform_brush.class"));
    manager->SetHeightOffset(2.f);
    ASSERT_TRUE(Move(0.f, 0.f));
    // The house is still collected under free build, so the price is not 0 for want of something
    // to charge.
    EXPECT_EQ(1u, terraform->GetCollected().size());
    EXPECT_EQ(0u, State().m_uPrice);
}

TEST_F(TerraformTool, RightClickEmptiesThePointsAndClosesThePlacement)
{
    ASSERT_TRUE(Open("terraform_brush.class"));
    ASSERT_TRUE(Move(0.f, 0.f));
    EXPECT_TRUE(terraform->AddPoint(&State()));
    EXPECT_EQ(1u, State().GetClickedPoints().size());
    // Here the one call on the manager both empties the points and closes the placement.
    EXPECT_FALSE(manager->OnMouseDownRight());
    EXPECT_TRUE(State().GetClickedPoints().empty());
    EXPECT_FALSE(manager->IsActive());
}

TEST_F(TerraformTool, TwoUpdatesOverDifferentAreasLeaveOnlyTheSecondHighlighted)
{
    ceEntity* west = House(-100.f, 0.f);
    ceEntity* east = House(100.f, 0.f);
    ASSERT_TRUE(Open("terraform_brush.class"));
    manager->SetHeightOffset(2.f);
    ASSERT_TRUE(Move(-100.f, 0.f));
    EXPECT_EQ((s32)vplEPlacementTerraformHighlight_DESTROY, terraform->GetHighlightRecord().Get(west));
    EXPECT_EQ(-1, terraform->GetHighlightRecord().Get(east));
    ASSERT_TRUE(Move(100.f, 0.f));
    // The second update has to take back the first one's highlight, since the west house is no
    // longer under the brush.
    EXPECT_EQ(-1, terraform->GetHighlightRecord().Get(west));
    EXPECT_EQ((s32)vplEPlacementTerraformHighlight_DESTROY, terraform->GetHighlightRecord().Get(east));
    manager->ClosePlacement();
    // Closing clears what the last update highlighted, so no tint outlives the tool.
    EXPECT_EQ(0u, terraform->GetHighlightRecord().GetCount());
}

TEST_F(TerraformTool, ARaiseStrokeLiftsTheBrushAreaAndDestroysTheHouseInIt)
{
    ceEntity* house = House(128.f, 128.f);
    ceEntity* neighbour = House(200.f, 128.f);
    ASSERT_TRUE(Open("terraform_brush.class"));
    manager->SetHeightOffset(2.f);
    ASSERT_FLOAT_EQ(2.f, manager->GetCurrentHeightOffset());
    ASSERT_TRUE(Move(128.f, 128.f));
    ASSERT_TRUE(State().IsValid());
    // Read after the update and before the click, since it belongs to the stroke being previewed
    // and the price of that preview is compared with it.
    const f64 volume = manager->GetTerraformingManager()->GetTotalCost();
    EXPECT_LT(0.0, volume);
    // A fixed 7, then 30 for the house under the brush, then the cost of the moved ground.
    EXPECT_EQ(vplPlacementManager::s_PriceOf(7.0 + 30.0 + volume), State().m_uPrice);
    // The brush covers 118 to 138 on both axes. The first three points below lie inside it, two of
    // them close to its corners, and the other three well outside; the neighbour's box starts at
    // 192.
    ASSERT_TRUE(Click(128.f, 128.f));
    for (const P2f& p : {P2f(128.f, 128.f), P2f(120.f, 136.f), P2f(137.f, 119.f)})
        EXPECT_FLOAT_EQ(2.f, Ground(p.x, p.y)) << p.x << "," << p.y;
    for (const P2f& p : {P2f(160.f, 128.f), P2f(128.f, 90.f), P2f(0.f, 0.f)})
        EXPECT_FLOAT_EQ(0.f, Ground(p.x, p.y)) << p.x << "," << p.y;
    EXPECT_EQ(scnEConstructionState_DESTROYING, Construction(house)->GetState());
    EXPECT_EQ(scnEConstructionState_NORMAL, Construction(neighbour)->GetState());
}

TEST_F(TerraformTool, TheCompanyHeadIsDestroyedInPlaceOfItsMemberAndAFlaggedHeadStopsIt)
{
    const struct
    {
        const char* name;
        bool flagged;
        s32 headState;
    } rows[] = {{"head destroyed", false, scnEConstructionState_DESTROYING},
                {"flagged head", true, scnEConstructionState_NORMAL}};
    f32 x = -150.f;
    for (const auto& row : rows)
    {
        // The member stands in the brush area, its head far outside it.
        ceEntity* member = House(x, 0.f, "bdz_member.class");
        ceEntity* head = House(x, 150.f, "bdz_head.class");
        Join(head, member);
        // Set before the placement opens, so the update already sees the flag and the head gets no
        // highlight.
        if (row.flagged)
            head->SetFlagged();
        ASSERT_TRUE(Open("terraform_brush.class")) << row.name;
        manager->SetHeightOffset(2.f);
        ASSERT_TRUE(Move(x, 0.f)) << row.name;
        const oxVector<ceEntity*>& collected = terraform->GetCollected();
        // The member stands under the brush, yet it is not what gets collected; the highlight
        // below shows that its head was taken in its place, though it stands 150 away.
        EXPECT_EQ(collected.end(), std::find(collected.begin(), collected.end(), member)) << row.name;
        EXPECT_EQ(row.flagged ? -1 : (s32)vplEPlacementTerraformHighlight_DESTROY,
                  terraform->GetHighlightRecord().Get(head))
            << row.name;
        ASSERT_TRUE(Click(x, 0.f)) << row.name;
        EXPECT_EQ(row.headState, Construction(head)->GetState()) << row.name;
        EXPECT_EQ(scnEConstructionState_NORMAL, Construction(member)->GetState()) << row.name;
        // The walk itself: from the member to its head, stopped by a flagged one.
        Construction(head)->SetState(scnEConstructionState_NORMAL);
        terraform->DestroyImpactedEntity(member);
        EXPECT_EQ(row.headState, Construction(head)->GetState()) << row.name;
        EXPECT_EQ(scnEConstructionState_NORMAL, Construction(member)->GetState()) << row.name;
        manager->ClosePlacement();
        // The next pair stands 100 further east, at x = -50, where the brush covers -60 to -40 and
        // cannot reach the houses of the first row.
        x += 100.f;
    }
}
