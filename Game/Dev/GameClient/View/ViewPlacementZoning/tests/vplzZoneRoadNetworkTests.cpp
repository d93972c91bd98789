// A road-map zone's roads on the real road tool and the transport network's
// preview, as the surface tool runs them on every cursor move: the zone's
// pass, then the network's preview update, then each road's check again with
// the network's feedbacks. A zone on free ground meets only its own roads at
// its own junctions and its own previews (its surface, its plots); a zone
// across a house or a road of the city is still refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../../ViewPlacement/tests/vplPlacementTestShapes.h"
#include "TestSupport/sbSimTestFixture.h"
#include "TestSupport/stNetworkUpdateWorld.h"
#include "TestSupport/tfGolden.h"
#include "oxXML.h"
#include "sbCoBasePosition.h"
#include "sbPlacementRuler.h"
#include "scnFeedback.h"
#include "scnTransportFoundationManager.h"
#include "sgNode.h"
#include "ssfPsSurfaceOperation.h"
#include "ssfSurfaceManager.h"
#include "vplGroundPicker.h"
#include "vplPlacementRoad.h"
#include "vplzCoBuildingMapZone.h"
#include "vplzCoRoadmapZone.h"
#include "vplzRoadmapZone.h"
#include "vplzSurfaceWorld.h"

namespace
{
// Flat ground at height 0, no water.
class ZrnFlatGround : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out.clear(); }
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        if (ray.m_Direction.z >= 0.f)
            return false;
        const f32 t = -ray.m_Origin.z / ray.m_Direction.z;
        out = P3f(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, 0.f);
        return true;
    }
    f32 GetHeight(f32, f32, bool) override { return 0.f; }
    f32 GetWaterLevel() override { return -100.f; }
};

// A five-corner outline on free ground (no corner below 90 degrees), the last
// click on the first corner closing it.
const oxVector<P3f> kZrnCorners = {P3f(0.f, 0.f, 0.f),    P3f(0.f, 280.f, 0.f),    P3f(280.f, 230.f, 0.f),
                                   P3f(420.f, 40.f, 0.f), P3f(200.f, -130.f, 0.f), P3f(0.f, 0.f, 0.f)};

struct ZoneRoadNetwork : sbSimTest, stNetworkUpdateWorld
{
    // As in the game, lines are base positions: a zone road finds its siblings' collision objects.
    ceComponentPool* LinePoolParent() override { return m_pWorld->AddPool<sbCoBasePosition>("SBCOBASEPOSITION", 26); }

    void SetUp() override
    {
        sbSimTest::SetUp();
        ASSERT_TRUE(Open());
        m_pEntities->SetDataRoot(tfGoldenPath("ViewPlacementZoning", "").c_str());
        ceTestWorld::InitSections(positions, "ENTITYPOSITION", "EntityPosition", sbEPrototypeSection_ENTITYPOSITION);
        ceTestWorld::InitSections(zonesSections, "PLACINGZONE", "PlacingZone", sbEPrototypeSection_PLACINGZONE);
        ceTestWorld::InitSections(operations, "SURFACEOPERATION", "SurfaceOperation",
                                  sbEPrototypeSection_SURFACEOPERATION);
        m_pEntities->AddPrototypeSectionPool(&positions);
        m_pEntities->AddPrototypeSectionPool(&zonesSections);
        m_pEntities->AddPrototypeSectionPool(&operations);
        m_pWorld->AddPool<vplTestBrick>("VPLBRICK", 0);
        ceComponentPool* surfacePool =
            m_pWorld->AddPool<ssfCoSurfacePosition>("SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            m_pWorld->AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfacePool);
        m_pWorld->AddPool<vplzCoBuildingMapZone>("VPLZCOBUILDINGMAPZONE", vplzCoBuildingMapZone::E_KIND_TYPE, 0, zones);
        m_pEntities->AddEntityPattern(m_pWorld->AddPattern("BUILDINGMAPZONE", {"VPLZCOBUILDINGMAPZONE"}));
        ceEntityPattern* plain = m_pWorld->AddPattern("BUILDING", {"VPLBRICK"});
        m_pEntities->AddEntityPattern(plain);
        brick = m_pWorld->AddPrototype(plain);

        // The road errors as the placement rules give them: of type ERROR. The
        // network reads its definitions again.
        m_pDefinitions->SetUpHandlers();
        ASSERT_FALSE(m_pDefinitions->GetActiveHandlers().empty());
        for (const char* id : {"ERROR_ROAD_COLLISION", "ERROR_ROAD_INVALID_JUNCTION", "ERROR_ROAD_ACUTE_ANGLE",
                               "ERROR_ROAD_TOO_SMALL", "ERROR_LAYER_CONSTRAINT", "ERROR_ROAD_SECTION_ACUTE_ANGLE"})
        {
            oxXML document;
            const std::string xml = std::string("<F><ID>") + id + "</ID><Type>ERROR</Type></F>";
            ASSERT_TRUE(document.Parse(xml.c_str()));
            auto* definition = new scnFeedbackDefinition(m_pDefinitions->GetActiveHandlers()[0]);
            ASSERT_TRUE(definition->Parse(document.GetFirstChild()));
            m_pDefinitions->AddDefinition(definition);
        }
        m_pFeedbacks->Stop();
        m_pFeedbacks->OnNotify(11, 0, nullptr);
        foundations = std::make_unique<scnTransportFoundationManager>();
        foundations->SetGround([](f32, f32) { return 0.f; }, [] { return -100.f; });

        // The game's road tool lays and checks the zone's roads; the plots' surface tool accepts every plot.
        placement = std::make_unique<vplPlacementManager>(nullptr, [](s32 type) -> vplPlacement* {
            if (type == vplEPlacementType_ROAD)
                return OX_NEW(1) vplPlacementRoad();
            return OX_NEW(1) vplzScriptedTool();
        });
        placement->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        placement->SetGroundPicker(std::make_unique<ZrnFlatGround>());
        ASSERT_TRUE(placement->Init());
        ASSERT_TRUE(placement->Ignite(cmIgniteContext()));
        surfaces = std::make_unique<ssfSurfaceManager>(nullptr);
        ASSERT_TRUE(surfaces->Init());
        ASSERT_TRUE(surfaces->Ignite(cmIgniteContext()));
        zoning = std::make_unique<vplzZoningManager>();
        ASSERT_TRUE(zoning->Init());
        ASSERT_TRUE(zoning->Ignite(cmIgniteContext()));
        m_pWorld->AddPool<vplzCoRoadmapZone>("VPLZCOROADMAPZONE", vplzCoRoadmapZone::E_KIND_TYPE, 0, zones);
        ruler = std::make_unique<sbPlacementRuler>();
        ASSERT_TRUE(ruler->SetGridStep(10.f));
        component = std::make_unique<vplzCoRoadmapZone>();
        tool = std::make_unique<vplzRoadmapZone>(component.get());
        component->SetZone(tool.get());
    }
    void TearDown() override
    {
        DropToolFeedbacks();
        DropZoneFeedbacks();
        for (vplTestBoxShape* shape : {&zoneSurface, &house})
            placement->RemovePendingShape(shape);
        placement->GetState().m_pEntity = nullptr;
        if (tool)
            tool->Clear();
        if (component)
            component->SetZone(nullptr);
        if (zoning)
        {
            for (const vplzEntityRecycler* recycler : zoning->GetEntityPools())
                for (u32 i = 0; i < recycler->GetEntityCount(); ++i)
                {
                    EXPECT_FALSE(recycler->IsInUse(i)) << "preview entity " << i << " still in use";
                }
            zoning->ResetPlacement();
            zoning->PurgeEntityPools();
        }
        if (component)
            component->GetParams().Clear();
        tool.reset();
        component.reset();
        ruler.reset();
        surfaces->Stop();
        surfaces->Exit();
        surfaces.reset();
        zoning->Stop();
        zoning->Exit();
        zoning.reset();
        placement->Stop();
        placement->Exit();
        placement.reset();
        foundations.reset();
        Close();
        positions.Exit();
        zonesSections.Exit();
        operations.Exit();
        sbSimTest::TearDown();
    }

    // The zone's settings: the network world's road for both road kinds, the
    // test blocks of houses and the given band along the roads.
    void Settings(const char* depth)
    {
        const std::string body =
            std::string("<Z><Category>BuildingMap<PrototypeFile>rmz_blocks.class</PrototypeFile>") +
            "</Category><Parameters>" + depth + "</Parameters></Z>";
        oxXML document;
        ASSERT_TRUE(document.Parse(body.c_str()));
        vplPsPlacingZone section;
        ASSERT_TRUE(section.Create(&document, document.GetFirstChild()));
        component->GetParams().Clear();
        ASSERT_TRUE(component->GetParams().ReadSection(section));
        component->GetParams().SetPrototypes(m_pRoad, m_pRoad, nullptr);
    }

    // One cursor pass as the surface tool makes it: the zone's pass, the
    // network's preview of the roads it placed, and every road the zone keeps
    // checked again with what the network found.
    void Pass(const oxVector<P3f>& clicks)
    {
        DropZoneFeedbacks();
        tool->Update(clicks);
        m_pManager->UpdateNetwork(true);
        for (vplzPlacementSurface* child : tool->GetSurfaces())
            if (child->GetType() == ssfESurfaceType_PLACEMENTROAD)
                static_cast<vplzPlacementRoad*>(child)->CheckSlope();
    }
    // The network's feedbacks of the pass by id, in the order raised.
    std::vector<std::string> NetworkErrors() const
    {
        std::vector<std::string> ids;
        for (u32 i = 0; i < m_pFeedbacks->GetFeedbackCount(); ++i)
            if (const scnFeedback* feedback = m_pFeedbacks->GetFeedbackAt(i))
                ids.push_back(feedback->GetDefinition()->GetID().c_str());
        return ids;
    }
    // The feedbacks the road tool handed to the placement manager.
    u32 ToolCollisions() const
    {
        u32 count = 0;
        for (const vplPlacementFeedback& record : placement->GetFeedbackRecords())
            if (record.m_pFeedback && record.m_pFeedback->GetDefinition()->HasId("ERROR_ROAD_COLLISION"))
                ++count;
        return count;
    }
    // The zone's own list, which the placement manager takes and frees each pass in the game.
    void DropZoneFeedbacks()
    {
        if (!component)
            return;
        m_pDefinitions->DeleteFeedbacks(component->GetFeedbacks());
        component->GetFeedbacks().clear();
    }
    void DropToolFeedbacks()
    {
        const oxVector<vplPlacementFeedback> old = placement->GetFeedbackRecords();
        for (const vplPlacementFeedback& record : old)
        {
            placement->RemoveFeedback(record.m_pFeedback);
            if (record.m_bOwned)
                m_pDefinitions->DeleteFeedback(record.m_pFeedback);
        }
    }
    // The zone's roads to build (new, not given up) and how many of them are invalid.
    P2u32 BuiltRoads() const
    {
        P2u32 counts(0, 0);
        for (ceEntity* entity : BuiltEntities())
            for (vplzPlacementSurface* child : tool->GetSurfaces())
                if (child->GetState().GetEntity() == entity)
                {
                    ++counts.x;
                    counts.y += child->GetState().IsValid() ? 0u : 1u;
                }
        return counts;
    }
    std::vector<ceEntity*> BuiltEntities() const
    {
        std::vector<ceEntity*> entities;
        for (vplzPlacementSurface* child : tool->GetSurfaces())
            if (child->GetType() == ssfESurfaceType_PLACEMENTROAD && !child->IsExisting() &&
                !static_cast<vplzPlacementRoad*>(child)->IsFlag2() && child->GetState().GetEntity())
                entities.push_back(child->GetState().GetEntity());
        std::sort(entities.begin(), entities.end());
        return entities;
    }
    // The lines the network update placed, sorted.
    std::vector<ceEntity*> PlacedLines()
    {
        const oxVector<ceEntity*>& placed = m_pManager->GetChangeSet().m_vpPlacedLines;
        std::vector<ceEntity*> lines(placed.begin(), placed.end());
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    ceTypedPrototypeSectionPool<sbPsEntityPosition> positions;
    ceTypedPrototypeSectionPool<vplPsPlacingZone> zonesSections;
    ceTypedPrototypeSectionPool<ssfPsSurfaceOperation> operations;
    ceEntityPrototype* brick = nullptr;
    std::unique_ptr<scnTransportFoundationManager> foundations;
    std::unique_ptr<vplPlacementManager> placement;
    std::unique_ptr<ssfSurfaceManager> surfaces;
    std::unique_ptr<vplzZoningManager> zoning;
    std::unique_ptr<sbPlacementRuler> ruler;
    std::unique_ptr<vplzCoRoadmapZone> component;
    std::unique_ptr<vplzRoadmapZone> tool;
    vplTestBoxShape zoneSurface{sclECollisionType_SURFACE, 0.f, 0.f, 0.f, 0.f};
    vplTestBoxShape house{sclECollisionType_ENTITYPOS, 0.f, 0.f, 0.f, 0.f};
};

// Each row: the zone's band along its roads and what stands on the ground;
// whether the network and the road tool find nothing to refuse.
TEST_F(ZoneRoadNetwork, AZoneMeetsOnlyItsOwnRoadsAndPreviewsOnFreeGround)
{
    const char* const band = "<RoadmapDepthType Type=\"oxString\">ABSOLUTE</RoadmapDepthType>"
                             "<RoadmapDepth Type=\"f32\">20</RoadmapDepth>";
    const char* const noBand = "<RoadmapDepthType Type=\"oxString\">ABSOLUTE</RoadmapDepthType>"
                               "<RoadmapDepth Type=\"f32\">0</RoadmapDepth>";
    enum Ground
    {
        FREE,
        OWN_SURFACE,
        HOUSE,
        CLOSED_ROAD,
    };
    // An earlier cursor pass over a larger outline, whose roads the last pass does not all take again.
    oxVector<P3f> larger;
    for (const P3f& corner : kZrnCorners)
        larger.push_back(P3f(corner.x * 1.6f - 100.f, corner.y * 1.6f - 100.f, 0.f));
    const oxVector<P3f> none;
    const struct
    {
        const char* label;
        const char* depth;
        Ground ground;
        const oxVector<P3f>& before;
        bool accepted;
        const char* network;
    } rows[] = {
        {"free ground: its roads join at its own junctions", band, FREE, none, true, ""},
        {"after a pass over a larger outline", band, FREE, larger, true, ""},
        {"its own surface under its roads is no obstacle", band, OWN_SURFACE, none, true, ""},
        {"a house of the city under a side is hit", band, HOUSE, none, false, ""},
        {"no band: the first inner road lies against the outline road", noBand, FREE, none, false,
         "ERROR_ROAD_COLLISION"},
        // Last: the city road stays.
        {"a city road that allows no crossing across it", band, CLOSED_ROAD, none, false, "ERROR_ROAD_COLLISION"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Settings(row.depth);
        ceEntity* owner = nullptr;
        if (row.ground == OWN_SURFACE)
        {
            // The zone being placed, as the placement manager holds it, with its surface over the outline.
            owner = m_pEntities->CreateEntity(brick, true);
            zoneSurface.SetEntity(owner);
            zoneSurface.SetBox(-20.f, -150.f, 440.f, 300.f);
            placement->GetState().m_pEntity = owner;
            placement->AddPendingShape(&zoneSurface, false);
        }
        else if (row.ground == HOUSE)
        {
            owner = m_pEntities->CreateEntity(brick, true);
            house.SetEntity(owner);
            house.SetBox(-5.f, 100.f, 5.f, 110.f);
            placement->AddPendingShape(&house, false);
        }
        else if (row.ground == CLOSED_ROAD)
        {
            m_pManager->ClearChanges(true);
            // Across the zone's first side and into the zone.
            m_pManager->AddPlacedLine(Draw(P3f(-100.f, 140.f, 0.f), P3f(100.f, 140.f, 0.f), Road(false)));
            ASSERT_TRUE(m_pManager->UpdateNetwork(false));
            m_pManager->ClearChanges(false);
        }
        if (!row.before.empty())
            Pass(row.before);
        Pass(kZrnCorners);
        const std::vector<std::string> errors = NetworkErrors();
        const P2u32 built = BuiltRoads();
        EXPECT_LT(5u, built.x) << "the inner roads are laid too";
        // The network places the roads the zone builds, and no preview it gave back or gave up.
        EXPECT_EQ(BuiltEntities(), PlacedLines());
        if (row.accepted)
        {
            EXPECT_TRUE(errors.empty()) << errors.front();
            EXPECT_EQ(0u, built.y);
            EXPECT_EQ(0u, ToolCollisions());
        }
        else if (*row.network)
            EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), row.network));
        else
        {
            EXPECT_LT(0u, built.y);
            EXPECT_LT(0u, ToolCollisions());
        }
        // Back to free ground for the next row.
        DropToolFeedbacks();
        for (vplTestBoxShape* shape : {&zoneSurface, &house})
            placement->RemovePendingShape(shape);
        placement->GetState().m_pEntity = nullptr;
        tool->Clear();
        zoning->ResetPlacement();
        m_pManager->ClearChanges(true);
        m_pFeedbacks->ClearFeedbacks();
        if (owner)
            m_pEntities->ReleaseEntity(owner);
    }
}
} // namespace
