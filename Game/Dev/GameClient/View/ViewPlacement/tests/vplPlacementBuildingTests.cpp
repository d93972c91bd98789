// The building tool in the program's placement manager over a small world:
// opening, the cursor pass on the build grid and beside a road (the slide, the
// road's grid, the facing of water, the plug on a road end), the turn, the
// placement dummies, the ground, collision and terraforming checks, the price
// with what it removes, the preview's tint, placing and the free-build flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <boost/signals2/connection.hpp>
#include <initializer_list>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ctTagContainer.h"
#include "cmeMessage.h"
#include "oxXML.h"
#include "dbCoBuildingDisplay.h"
#include "dbHighlightDesc.h"
#include "dsfCoSurfaceDisplay.h"
#include "sbCoEntityPosition.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "sbPsEntityPosition.h"
#include "sbSceneManager.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "scnPsConstruction.h"
#include "sclTransportLineShape.h"
#include "slaLayerTransportManager.h"
#include "sltCoLayouts.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntryCollisionBox.h"
#include "ssfCoSurfacePosition.h"
#include "ssfOrientedRect.h"
#include "stCoTransportLine.h"
#include "stCoTransportJunction.h"
#include "stConnectorPlug.h"
#include "stPsTransportLine.h"
#include "stTransportManager.h"
#include "vbStateManager.h"
#include "vbViewLinks.h"
#include "vplGroundPicker.h"
#include "vplPSPlacement.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementBuildingFixture.h"
#include "vplPlacementManager.h"
#include "vplPlacementTestShapes.h"
#include "vplPlacementTestRoad.h"
#include "vplPlacementWorld.h"
#include "vplzPlacementSurface.h"
#include "vplzZoningManager.h"

TEST_F(BuildingPlacement, OneClickBuildingIsCompleteAtOpenAndTheFirstValidClickPlacesIt)
{
    Open();
    EXPECT_TRUE(State().IsComplete());
    ASSERT_NE(nullptr, vplPlacementBuilding::s_GetPlugin(&State()));
    ceEntity* house = State().m_pEntity;
    ASSERT_NE(nullptr, house);
    EXPECT_EQ(scnEConstructionState_EMPTY, Construction(house)->GetState());
    ASSERT_TRUE(Move(40.f, 40.f));
    ASSERT_TRUE(State().IsValid());
    EXPECT_FLOAT_EQ(500.f, State().m_fBuildCost);
    EXPECT_TRUE(tool->OnPointAdded(&State()));
    EXPECT_EQ(nullptr, State().m_pEntity);
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, Construction(house)->GetState());
    EXPECT_TRUE(house->IsEnabled());
    // "Constructing/TimeStep" 1: NORMAL once a second has passed.
    Construction(house)->Update(0.5f);
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, Construction(house)->GetState());
    Construction(house)->Update(0.6f);
    EXPECT_EQ(scnEConstructionState_NORMAL, Construction(house)->GetState());
    // Closed, the tool refuses to place.
    tool->Close(&State());
    EXPECT_FALSE(tool->OnPointAdded(&State()));
}

// A preview still in the state (a zone's building) is committed as the click
// places it; once placed, a commit has nothing left to do.
TEST_F(BuildingPlacement, ACommitHandsAPreviewLeftInTheStateToTheCity)
{
    Open();
    ceEntity* house = State().m_pEntity;
    ASSERT_NE(nullptr, house);
    ASSERT_TRUE(Move(40.f, 40.f));
    ASSERT_TRUE(State().IsValid());
    EXPECT_TRUE(tool->Commit(&State()));
    EXPECT_EQ(nullptr, State().m_pEntity);
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, Construction(house)->GetState());
    EXPECT_TRUE(house->IsEnabled());
    EXPECT_TRUE(tool->Commit(&State()));
    EXPECT_EQ(scnEConstructionState_CONSTRUCTING, Construction(house)->GetState());
}

TEST_F(BuildingPlacement, GridRuleRows)
{
    Open();
    // 16 x 16: the corner 8 before the centre goes onto the 8 m grid, the centre with it.
    const struct
    {
        f32 x;
        f32 expected;
    } rows[] = {{3.9f, 0.f}, {4.1f, 8.f}, {-4.1f, -8.f}, {12.2f, 16.f}, {0.f, 0.f}};
    for (const auto& row : rows)
    {
        ASSERT_TRUE(Move(row.x, 20.f)) << row.x;
        EXPECT_FLOAT_EQ(row.expected, Position()->GetPosition().x) << row.x;
        EXPECT_FLOAT_EQ(24.f, Position()->GetPosition().y) << row.x;
        // On the ground plus the pavement height.
        EXPECT_FLOAT_EQ(ruler.GetSnapToPavementHeight(), Position()->GetPosition().z) << row.x;
        EXPECT_TRUE(State().IsValid()) << row.x;
    }
}

TEST_F(BuildingPlacement, RotationTakesTheNearestHeading)
{
    Open();
    const struct
    {
        f32 rotateBy;
        f32 expected; // radians of the heading
    } rows[] = {{0.f, 0.f}, {157.f, 1.5707964f}, {20.f, 0.f}, {60.f, 0.7853982f}, {314.f, 3.1415927f}};
    for (const auto& row : rows)
    {
        manager->SetRotationAngle(0.f);
        manager->RotateBy(row.rotateBy);
        ASSERT_TRUE(Move(40.f, 40.f));
        const P2f direction = Position()->GetDirection();
        EXPECT_NEAR(std::cos(row.expected), direction.x, 1e-5f) << row.rotateBy;
        EXPECT_NEAR(std::sin(row.expected), direction.y, 1e-5f) << row.rotateBy;
    }
    manager->SetRotationAngle(0.f);
    manager->RotateBy(157.f);
    EXPECT_FLOAT_EQ(1.57f, manager->GetRotationAngle());
}

TEST_F(BuildingPlacement, GroundCheckRows)
{
    const struct
    {
        const char* file;
        f32 x;
        bool valid;
    } rows[] = {
        {"bld_house.class", 40.f, true},
        {"bld_house.class", -120.f, false},
        {"bld_water.class", 40.f, false},
        {"bld_water.class", -120.f, true},
        {"bld_any.class", 40.f, true},
        {"bld_any.class", -120.f, true},
        // Half the footprint over the lake: a TERRAIN building fails, so does a WATER one.
        {"bld_house.class", -48.f, false},
        {"bld_water.class", -48.f, false},
    };
    for (const auto& row : rows)
    {
        Open(row.file);
        ASSERT_TRUE(Move(row.x, 40.f));
        EXPECT_EQ(row.valid, State().IsValid()) << row.file << " at " << row.x;
        const char* expected = row.valid                                    ? nullptr
                               : std::string(row.file) == "bld_water.class" ? "ERROR_MUSTPLACEONWATER"
                                                                            : "ERROR_MUSTPLACEONTERRAIN";
        EXPECT_EQ(expected ? 1u : 0u, CountFeedbacks(expected ? expected : "")) << row.file << " at " << row.x;
        manager->ClosePlacement();
    }
}

TEST_F(BuildingPlacement, FootprintCheckRows)
{
    // The lake's shore runs along x = -50.
    const struct
    {
        const char* file;
        f32 cx, length, width;
        P2f axis;
        bool show, valid;
    } rows[] = {
        {"bld_house.class", 40.f, 20.f, 20.f, P2f(1.f, 0.f), true, true},
        {"bld_house.class", -120.f, 20.f, 20.f, P2f(1.f, 0.f), true, false},
        {"bld_water.class", -120.f, 20.f, 20.f, P2f(1.f, 0.f), true, true},
        {"bld_water.class", 40.f, 20.f, 20.f, P2f(1.f, 0.f), false, false},
        {"bld_any.class", -120.f, 20.f, 20.f, P2f(1.f, 0.f), true, true},
        // The corner stands on land and only the far side passes the shore: the samples reach it.
        {"bld_house.class", -35.f, 40.f, 10.f, P2f(-1.f, 0.f), true, false},
        {"bld_house.class", -35.f, 40.f, 10.f, P2f(0.f, 1.f), true, true},
        // An empty rectangle checks its corner alone.
        {"bld_house.class", -49.f, 0.f, 0.f, P2f(1.f, 0.f), true, true},
    };
    for (const auto& row : rows)
    {
        Open(row.file);
        const auto* section = dynamic_cast<const vplPSPlacement*>(
            world.m_oEntities.GetPrototype(row.file)->GetSection(sbEPrototypeSection_PLACEMENT, true));
        ssfOrientedRect footprint;
        footprint.SetFromCentreAndAxis(P2f(row.cx, 40.f), row.axis, row.length, row.width, 0.f);
        const char* id =
            std::string(row.file) == "bld_water.class" ? "ERROR_MUSTPLACEONWATER" : "ERROR_MUSTPLACEONTERRAIN";
        // Opening may have shown feedbacks of its own: only the check's new ones count.
        const u32 before = CountFeedbacks(id);
        EXPECT_EQ(row.valid, tool->CheckFootprint(&State(), footprint, section, row.show)) << row.file << " " << row.cx;
        EXPECT_EQ(!row.valid && row.show ? 1u : 0u, CountFeedbacks(id) - before) << row.file << " " << row.cx;
        manager->ClosePlacement();
    }
}

TEST_F(BuildingPlacement, RaysWithoutNumbersLeaveThePlacementInvalid)
{
    Open();
    ASSERT_TRUE(Move(40.f, 40.f));
    ASSERT_TRUE(State().IsValid());
    const P3f before = Position()->GetPosition();
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    EXPECT_FALSE(Move(nan, 40.f));
    EXPECT_FALSE(State().IsValid());
    EXPECT_EQ(before.x, Position()->GetPosition().x);
    manager->SetRotationAngle(nan);
    EXPECT_FALSE(Move(40.f, 40.f));
    EXPECT_FALSE(State().IsValid());
    EXPECT_TRUE(std::isfinite(Position()->GetPosition().x));
}

TEST_F(BuildingPlacement, CursorPassWithoutEntityReportsAndDoesNothing)
{
    vplPlacementState empty;
    EXPECT_FALSE(tool->UpdateFromRay(&empty));
    EXPECT_TRUE(world.m_oLog.Has(oxLogType_ASSERT, "crash...", "_rState.m_pEntity != 0"));
}

TEST_F(BuildingPlacement, OverlappedEntitiesRows)
{
    // The house at (40, 40) covers [32, 48] x [32, 48].
    const struct
    {
        const char* what;
        const char* file;
        f32 x0, y0, x1, y1;
        s32 state; // construction state to set, -1 none
        bool valid;
        f32 cost;
        bool destroyed;
    } rows[] = {
        {"plaza overlapped", "bld_plaza.class", 44.f, 44.f, 60.f, 60.f, -1, true, 540.f, true},
        {"building overlapped", "bld_block.class", 44.f, 44.f, 60.f, 60.f, scnEConstructionState_NORMAL, false, 500.f,
         false},
        {"empty lot overlapped", "bld_block.class", 44.f, 44.f, 60.f, 60.f, scnEConstructionState_EMPTY, true, 570.f,
         true},
        // Touching the footprint only: not taken, alive, no cost.
        {"neighbour touching", "bld_block.class", 48.f, 32.f, 60.f, 48.f, scnEConstructionState_NORMAL, true, 500.f,
         false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        deleted.clear();
        Open();
        ceEntity* neighbour = Neighbour(row.file, row.x0, row.y0, row.x1, row.y1);
        if (row.state >= 0)
            Construction(neighbour)->SetState(row.state);
        ASSERT_TRUE(Move(40.f, 40.f));
        EXPECT_EQ(row.valid, State().IsValid());
        EXPECT_EQ(row.valid ? 0u : 1u, CountFeedbacks("ERROR_BUILDING_COLLISION"));
        if (row.valid)
        {
            EXPECT_FLOAT_EQ(row.cost, State().m_fBuildCost);
            // The commit's own list keeps a neighbour the house does not overlap.
            if (!row.destroyed)
            {
                for (ceEntity* listed : manager->GetEntitiesToDestroy())
                {
                    EXPECT_NE(neighbour, listed);
                }
            }
            EXPECT_TRUE(tool->OnPointAdded(&State()));
        }
        EXPECT_EQ(row.destroyed, deleted.size() == 1 && deleted[0] == neighbour);
        manager->ClearPendingShapes();
        manager->ClosePlacement();
    }
}

// The click hands the listed entities to the destructor's one commit loop: the
// overlapped plaza is sent away, a junction stays, a line listed twice waits
// once at the transport manager, and the list is empty afterwards.
TEST_F(BuildingPlacement, TheClickDestroysTheListedEntitiesThroughTheDestructor)
{
    world.m_oWorld.AddPool<vplBldTestJunction>("VPLBJUNCTION", stCoTransportJunction::E_COMPONENT_TYPE);
    world.m_oWorld.AddPool<vplBldTestLine>("VPLBLINE", stCoTransportLine::E_COMPONENT_TYPE);
    world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DJUNCTION", {"VPLBJUNCTION"}));
    world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("DLINE", {"VPLBLINE"}));
    Open();
    ceEntity* plaza = Neighbour("bld_plaza.class", 44.f, 44.f, 60.f, 60.f);
    ceEntity* junction = Make("destr_junction.class");
    ceEntity* line = Make("destr_line.class");
    ASSERT_TRUE(plaza && junction && line);
    ASSERT_TRUE(Move(40.f, 40.f));
    ASSERT_TRUE(State().IsValid());
    vplBuildingPlugin* plugin = vplPlacementBuilding::s_GetPlugin(&State());
    ASSERT_NE(nullptr, plugin);
    ASSERT_NE(nullptr, plugin->m_pDestructor);
    for (ceEntity* entity : {junction, line, line})
        plugin->m_pDestructor->AddEntity(entity);
    stTransportManager transport(nullptr);
    deleted.clear();
    EXPECT_TRUE(tool->OnPointAdded(&State()));
    ASSERT_EQ(1u, deleted.size());
    EXPECT_EQ(plaza, deleted[0]);
    ASSERT_EQ(1u, transport.GetChangeSet().m_vpRemovedLines.size());
    EXPECT_EQ(line, transport.GetChangeSet().m_vpRemovedLines[0]);
    EXPECT_TRUE(plugin->m_pDestructor->GetEntities().empty());
    transport.GetChangeSet().Reset();
    manager->ClearPendingShapes();
}

TEST_F(BuildingPlacement, TerraformingRows)
{
    // Without a landscape no building update can be computed: an enabled block
    // leaves the placement invalid, a disabled one lets the ground check decide.
    Open("bld_terra.class");
    ASSERT_TRUE(Move(40.f, 40.f));
    EXPECT_FALSE(State().IsValid());
    manager->ClosePlacement();
    Open("bld_house.class");
    ASSERT_TRUE(Move(40.f, 40.f));
    EXPECT_TRUE(State().IsValid());
}

TEST_F(BuildingPlacement, FreeBuildIsFreeAndStartsNormal)
{
    vbStateManager states;
    states.SetFlag(true);
    Open();
    ceEntity* house = State().m_pEntity;
    ASSERT_TRUE(Move(40.f, 40.f));
    ASSERT_TRUE(State().IsValid());
    EXPECT_FLOAT_EQ(0.f, State().m_fBuildCost);
    EXPECT_FLOAT_EQ(0.f, State().m_fRunningCost);
    EXPECT_TRUE(tool->OnPointAdded(&State()));
    EXPECT_EQ(scnEConstructionState_NORMAL, Construction(house)->GetState());
}

TEST(BuildingPlacementRules, BorderCorrectionMovesBackWholeGridSteps)
{
    const struct
    {
        f32 excess;
        f32 expected;
    } rows[] = {{0.f, 0.f},
                {-3.f, 0.f},
                {4.f, 8.f},
                {7.9f, 8.f},
                {8.f, 16.f},
                {12.f, 16.f},
                {std::numeric_limits<f32>::quiet_NaN(), 0.f}};
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(row.expected, vplPlacementBuilding::s_BorderCorrection(row.excess, 8.f)) << row.excess;
}

TEST_F(BuildingPlacement, FootprintLeavingTheSceneMovesBackWholeGridSteps)
{
    // The default 4096 m scene with a 4 m border: the playable half side is 2044.
    sbSceneManager scenes;
    scenes.SetTerrainBorderMargin(4.f);
    ASSERT_EQ(4096.f, scenes.GetSceneDimension(0).m_fX);
    Open();
    const struct
    {
        f32 x, y;
        f32 expectedX, expectedY;
        bool freeBuild;
    } rows[] = {
        {2032.f, 40.f, 2032.f, 40.f, false},   // inside: unchanged
        {2040.f, 40.f, 2032.f, 40.f, false},   // 0.5 grid step out: one whole step back
        {-2040.f, 40.f, -2032.f, 40.f, false}, // the same on the low side
        {40.f, 2040.f, 40.f, 2032.f, false},   // and along y
        {2040.f, 40.f, 2040.f, 40.f, true},    // free build: no clamp
    };
    for (const auto& row : rows)
    {
        std::unique_ptr<vbStateManager> states;
        if (row.freeBuild)
        {
            states = std::make_unique<vbStateManager>();
            states->SetFlag(true);
        }
        ASSERT_TRUE(Move(row.x, row.y));
        EXPECT_FLOAT_EQ(row.expectedX, Position()->GetPosition().x) << row.x << "," << row.y;
        EXPECT_FLOAT_EQ(row.expectedY, Position()->GetPosition().y) << row.x << "," << row.y;
    }
}

TEST_F(BuildingPlacement, SetPathRows)
{
    Open();
    const struct
    {
        std::vector<P3f> points;
        bool answer;
        P3f position;
        P2f direction;
        // The refresh the building display gets: 1 after a move, 0 with no point, none refused.
        std::vector<s32> refreshes;
    } rows[] = {
        {{P3f(10.f, 20.f, 1.f)}, true, P3f(10.f, 20.f, 1.f), P2f(1.f, 0.f), {1}},
        {{P3f(0.f, 0.f, 0.f), P3f(0.f, 5.f, 0.f)}, true, P3f(0.f, 0.f, 0.f), P2f(0.f, 1.f), {1}},
        // Equal points: placed, the heading kept.
        {{P3f(3.f, 3.f, 0.f), P3f(3.f, 3.f, 0.f)}, true, P3f(3.f, 3.f, 0.f), P2f(0.f, 1.f), {1}},
        {{}, false, P3f(3.f, 3.f, 0.f), P2f(0.f, 1.f), {0}},
        {{P3f(1.f, 1.f, 0.f), P3f(2.f, 2.f, 0.f), P3f(3.f, 3.f, 0.f)}, false, P3f(3.f, 3.f, 0.f), P2f(0.f, 1.f), {}},
    };
    auto* display = dynamic_cast<vplBldTestBuildingDisplay*>(
        State().m_pEntity->GetComponent(dbCoBuildingDisplay::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, display);
    for (const auto& row : rows)
    {
        const oxVector<P3f> points(row.points.begin(), row.points.end());
        display->m_vRefreshes.clear();
        EXPECT_EQ(row.answer, tool->SetPath(&State(), points)) << row.points.size();
        EXPECT_EQ(row.refreshes, display->m_vRefreshes) << row.points.size();
        EXPECT_FLOAT_EQ(row.position.x, Position()->GetPosition().x);
        EXPECT_FLOAT_EQ(row.position.y, Position()->GetPosition().y);
        EXPECT_FLOAT_EQ(row.direction.x, Position()->GetDirection().x);
        EXPECT_FLOAT_EQ(row.direction.y, Position()->GetDirection().y);
    }
}

TEST_F(BuildingPlacement, UpgradeRows)
{
    ceEntity* house = Make("bld_house.class");
    ASSERT_NE(nullptr, house);
    vplPlacementState state;
    ASSERT_TRUE(state.PrepareFromEntity(house));
    const struct
    {
        s32 construction;
        const char* target;
        bool can;
    } rows[] = {
        {scnEConstructionState_NORMAL, "bld_water.class", true},
        {scnEConstructionState_EMPTY, "bld_water.class", true},
        {scnEConstructionState_CONSTRUCTING, "bld_water.class", false},
        {scnEConstructionState_DESTROYING, "bld_water.class", false},
        {scnEConstructionState_NORMAL, "", false},
    };
    for (const auto& row : rows)
    {
        Construction(house)->SetState(row.construction);
        state.m_TargetPrototype = row.target;
        EXPECT_EQ(row.can, tool->CanUpgrade(&state)) << row.construction << " " << row.target;
    }
    Construction(house)->SetState(scnEConstructionState_NORMAL);
    state.m_TargetPrototype = "bld_water.class";
    tool->ComputeUpgradeCost(&state);
    EXPECT_FLOAT_EQ(500.f, state.m_fBuildCost);
    EXPECT_TRUE(tool->Upgrade(&state));
    ASSERT_EQ(1u, world.m_oEntities.m_vChanged.size());
    EXPECT_EQ(house, world.m_oEntities.m_vChanged[0]);
    EXPECT_EQ(world.m_oEntities.GetPrototype("bld_water.class"), house->GetPrototype());
}

TEST_F(BuildingPlacement, AnUpgradedRoadIsPricedPerSection)
{
    Road(0.f, 40.f, 0.f); // the road-line pool
    world.m_oEntities.AddEntityPattern(
        world.m_oWorld.AddPattern("BROADLINE", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE", "STCOTRANSPORTLINE"}));
    ceEntity* road = world.m_oEntities.CreateEntity("bld_roadline.class", true);
    ASSERT_NE(nullptr, road);
    auto* line = dynamic_cast<stCoTransportLine*>(road->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, line);
    vplPlacementState state;
    ASSERT_TRUE(state.PrepareFromEntity(road));
    state.m_TargetPrototype = "bld_water.class";
    // The target's construction cost of 500 times the road's section count.
    for (u32 sections : {1u, 3u, 0u})
    {
        line->EditSections(false).clear();
        for (u32 i = 0; i < sections; ++i)
            line->EditSections(false).push_back(stTransportSection());
        tool->ComputeUpgradeCost(&state);
        EXPECT_FLOAT_EQ(500.f * (f32)sections, state.m_fBuildCost) << sections;
        EXPECT_FLOAT_EQ(0.f, state.m_fDestroyCost) << sections;
    }
    line->EditSections(false).clear();
}

TEST_F(BuildingPlacement, ADestroyableBuildingHasItsDestroyRequestCleared)
{
    ceEntity* house = Make("bld_house.class");
    ASSERT_NE(nullptr, house);
    vplPlacementState state;
    ASSERT_TRUE(state.PrepareFromEntity(house));
    const struct
    {
        s32 construction;
        bool can;
        s32 request;
    } rows[] = {
        {scnEConstructionState_NORMAL, true, 0},
        {scnEConstructionState_EMPTY, true, 0},
        {scnEConstructionState_DESTROYING, false, 7},
    };
    for (const auto& row : rows)
    {
        Construction(house)->SetState(row.construction);
        Construction(house)->SetDestroyRequest(7);
        EXPECT_EQ(row.can, tool->CanDestroy(&state)) << row.construction;
        EXPECT_EQ(row.request, Construction(house)->GetDestroyRequest()) << row.construction;
    }
}

TEST_F(BuildingPlacement, ThePlacedBuildingIsHandedToTheNetworkLayers)
{
    slaLayerTransportManager layers;
    std::vector<ceEntity*> told;
    Open();
    ASSERT_TRUE(Move(40.f, 40.f));
    ASSERT_TRUE(State().IsValid());
    // No hook set: the building is placed all the same.
    EXPECT_TRUE(tool->OnPointAdded(&State()));
    EXPECT_TRUE(told.empty());
    layers.SetMarkEntityLayersFunction([&told](ceEntity* entity) { told.push_back(entity); });
    Open();
    ceEntity* second = State().m_pEntity;
    ASSERT_TRUE(Move(120.f, 40.f));
    ASSERT_TRUE(State().IsValid());
    EXPECT_TRUE(tool->OnPointAdded(&State()));
    EXPECT_EQ(std::vector<ceEntity*>{second}, told);
    EXPECT_EQ(nullptr, State().m_pEntity);
}

TEST_F(BuildingPlacement, RoadSnapRows)
{
    // A straight road from -96 to 96 along x at height 1; the house is 16 x 16 and
    // the snap distance 20.
    Open();
    Road(-96.f, 96.f, 1.f);
    const f32 w = HalfWidth();
    ASSERT_GT(w, 0.f);
    const f32 pavement = ruler.GetSnapToPavementHeight();
    const struct
    {
        const char* what;
        f32 x, y;
        f32 expectedX, expectedY, expectedZ;
        P2f direction;
    } rows[] = {
        // Beside the road the centre goes onto the 8 m grid along the road from its first end.
        {"3.9 along", 3.9f, 20.f, 0.f, w + 8.f, 1.f, P2f(1.f, 0.f)},
        {"4.1 along", 4.1f, 20.f, 8.f, w + 8.f, 1.f, P2f(1.f, 0.f)},
        {"-4.1 along", -4.1f, 20.f, -8.f, w + 8.f, 1.f, P2f(1.f, 0.f)},
        // The other side: the building faces the road from there.
        {"other side", 3.9f, -20.f, 0.f, -(w + 8.f), 1.f, P2f(-1.f, 0.f)},
        // Beyond the end by less than hx: still beside the road.
        {"within hx past the end", 99.f, 20.f, 96.f, w + 8.f, 1.f, P2f(1.f, 0.f)},
        // Beyond the end by more than hx: the free grid (the corner on the grid).
        {"past the end", 105.f, 20.f, 104.f, 24.f, pavement, P2f(1.f, 0.f)},
        // Farther from the road than the snap distance and hy: the free grid.
        {"too far", 3.9f, 40.f, 0.f, 40.f, pavement, P2f(1.f, 0.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(Move(row.x, row.y));
        EXPECT_NEAR(row.expectedX, Position()->GetPosition().x, 1e-4f);
        EXPECT_NEAR(row.expectedY, Position()->GetPosition().y, 1e-4f);
        EXPECT_NEAR(row.expectedZ, Position()->GetPosition().z, 1e-4f);
        EXPECT_NEAR(row.direction.x, Position()->GetDirection().x, 1e-5f);
        EXPECT_NEAR(row.direction.y, Position()->GetDirection().y, 1e-5f);
        // Standing against the road's side, not on it.
        EXPECT_TRUE(State().IsValid());
    }
}

TEST_F(BuildingPlacement, AHouseBesideARoadWiderThanItsDepthStandsPastTheRoadsSide)
{
    // The house is 16 x 16; the roads are narrower than twice its depth and wider.
    const f32 widths[] = {20.f, 30.f, 40.f};
    for (const f32 width : widths)
    {
        SCOPED_TRACE(width);
        manager->ClearPendingShapes();
        m_vRoadShapes.clear();
        m_vLines.clear();
        Open();
        Road(-96.f, 96.f, 0.f, width);
        const f32 w = HalfWidth();
        ASSERT_NEAR(0.5f * width, w, 1e-4f);
        for (const f32 side : {1.f, -1.f})
        {
            // The cursor on the road's side band, within the snap distance of its border.
            ASSERT_TRUE(Move(3.9f, side * (w + 4.f)));
            EXPECT_NEAR(0.f, Position()->GetPosition().x, 1e-4f);
            EXPECT_NEAR(side * (w + 8.f), Position()->GetPosition().y, 1e-4f);
            EXPECT_TRUE(State().IsValid());
            EXPECT_EQ(0u, CountFeedbacks("ERROR_BUILDING_COLLISION"));
        }
        manager->ClosePlacement();
    }
}

TEST_F(BuildingPlacement, RoadSlideRows)
{
    // Neighbours beside the road (blocking buildings) in the band the house takes.
    const struct
    {
        const char* what;
        std::vector<std::array<f32, 2>> neighbours; // x ranges, y from 2 to 30
        f32 cursorX;
        f32 expectedX;
    } rows[] = {
        // Free, a neighbour met on both sides at the same distance: the positive shift.
        {"equal both ways", {{12.f, 30.f}, {-30.f, -12.f}}, 0.f, 4.01f},
        // Only the negative side meets one: the building slides to touch it.
        {"negative only", {{-30.f, -12.f}}, 0.f, -4.01f},
        // Overlapping, freed only towards +: the nearest free position that way.
        {"overlapping", {{-40.f, 1.f}}, 0.f, 8.99f},
        // Nothing met within the snap distance: no shift, the road's grid.
        {"none met", {{40.f, 60.f}}, 3.f, 0.f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        manager->ClearPendingShapes();
        m_vShapes.clear();
        m_vRoadShapes.clear();
        m_vLines.clear();
        Open();
        Road(-96.f, 96.f, 0.f);
        const f32 w = HalfWidth();
        for (const auto& range : row.neighbours)
        {
            ceEntity* block = Neighbour("bld_block.class", range[0], 2.f, range[1], 30.f);
            Construction(block)->SetState(scnEConstructionState_NORMAL);
        }
        ASSERT_TRUE(Move(row.cursorX, 20.f));
        // Twelve halvings of the 20 m snap distance.
        EXPECT_NEAR(row.expectedX, Position()->GetPosition().x, 0.01f);
        EXPECT_NEAR(w + 8.f, Position()->GetPosition().y, 1e-4f);
        EXPECT_TRUE(State().IsValid());
        EXPECT_EQ(0u, CountFeedbacks("ERROR_BUILDING_COLLISION"));
        manager->ClosePlacement();
    }
}

TEST_F(BuildingPlacement, RoadSnapWithNaNRayAnswersInvalid)
{
    Open();
    Road(-96.f, 96.f, 0.f);
    ASSERT_TRUE(Move(3.9f, 20.f));
    ASSERT_TRUE(State().IsValid());
    const P3f before = Position()->GetPosition();
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    EXPECT_FALSE(Move(nan, 20.f));
    EXPECT_FALSE(State().IsValid());
    EXPECT_EQ(before.x, Position()->GetPosition().x);
    EXPECT_EQ(before.y, Position()->GetPosition().y);
}

TEST_F(BuildingPlacement, DummyRows)
{
    // The lake picker: land at 0 east of x -50, lake bed at -5 west of it, water
    // at -1; the pavement puts a free building 0.6 over the ground.
    const struct
    {
        const char* what;
        std::vector<std::array<f32, 5>> dummies;
        f32 x;
        f32 expectedZ;
        bool valid;
        const char* feedback;
    } rows[] = {
        {"no dummies keeps the altitude and passes", {}, 40.f, 0.6f, true, nullptr},
        // g = 1, h = 1.6: lo -1.1, hi 0.4, the smaller move is hi.
        {"terrain dummy in range", {{0.f, 0.f, 0.f, 0.5f, 2.f}}, 40.f, 1.0f, true, nullptr},
        {"terrain dummy above the ground",
         {{0.f, 0.f, 0.f, 3.f, 5.f}},
         40.f,
         0.6f,
         false,
         "ERROR_INVALID_TERRAINDUMMY"},
        {"water dummy on land", {{0.f, 0.f, 0.f, -5.f, -0.5f}}, 40.f, 0.6f, false, "ERROR_INVALID_WATERDUMMY"},
        // Over the lake: g = -4, h = 0.6, lo -5.6, hi -1.1; a TERRAIN building
        // stands on water when its dummies accept it.
        {"water dummy on the lake", {{0.f, 0.f, 0.f, -5.f, -0.5f}}, -120.f, -1.5f, true, nullptr},
        // One good and one bad dummy: the bad one alone fails.
        {"one of two fails",
         {{-8.f, 0.f, 0.f, 0.5f, 2.f}, {8.f, 0.f, 0.f, 3.f, 5.f}},
         40.f,
         1.0f,
         false,
         "ERROR_INVALID_TERRAINDUMMY"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Open("bld_dummy.class");
        Dummies(row.dummies);
        ASSERT_TRUE(Move(row.x, 40.f));
        EXPECT_NEAR(row.expectedZ, Position()->GetPosition().z, 1e-4f);
        EXPECT_EQ(row.valid, State().IsValid());
        for (const char* id : {"ERROR_INVALID_TERRAINDUMMY", "ERROR_INVALID_WATERDUMMY", "ERROR_MUSTPLACEONTERRAIN"})
            EXPECT_EQ(row.feedback && std::string(row.feedback) == id ? 1u : 0u, CountFeedbacks(id)) << id;
        DropDummies();
        manager->ClosePlacement();
    }
}

TEST_F(BuildingPlacement, WaterOrientationRows)
{
    // A shore building with its water dummy at its +x side: at the lake's
    // edge it turns that side to the water; inland it keeps the grid and heading.
    const struct
    {
        const char* what;
        f32 x;
        P2f direction;
    } rows[] = {
        {"water to the west", -44.f, P2f(-1.f, 0.f)},
        {"no water within reach", 40.f, P2f(1.f, 0.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Open("bld_shore.class");
        Dummies({{8.f, 0.f, 0.f, -10.f, 1.f}});
        ASSERT_TRUE(Move(row.x, 40.f));
        EXPECT_NEAR(row.direction.x, Position()->GetDirection().x, 1e-5f);
        EXPECT_NEAR(row.direction.y, Position()->GetDirection().y, 1e-5f);
        DropDummies();
        manager->ClosePlacement();
    }
}

TEST_F(BuildingPlacement, ARoadOverlappedIsReportedWhereItPassesNearest)
{
    // A building that never snaps to roads, standing half over one.
    Open("bld_inland.class");
    Road(-96.f, 96.f, 1.f);
    ASSERT_TRUE(Move(40.f, 9.f));
    ASSERT_FLOAT_EQ(8.f, Position()->GetPosition().y);
    EXPECT_FALSE(State().IsValid());
    const oxVector<vplPlacementFeedback> records = manager->GetFeedbackRecords();
    ASSERT_EQ(1u, CountFeedbacks("ERROR_BUILDING_COLLISION"));
    for (const vplPlacementFeedback& record : records)
        if (record.m_pFeedback->GetDefinition()->GetID() == "ERROR_BUILDING_COLLISION")
        {
            // On the road's centre line beside the building, at the road's height.
            EXPECT_NEAR(40.f, record.m_pFeedback->GetPosition().x, 1e-4f);
            EXPECT_NEAR(0.f, record.m_pFeedback->GetPosition().y, 1e-4f);
            EXPECT_NEAR(1.f, record.m_pFeedback->GetPosition().z, 1e-4f);
        }
}

TEST_F(BuildingPlacement, PreviewTintRows)
{
    const struct
    {
        const char* what;
        f32 x;
        bool plaza;
        u32 tint;
        bool listed;
    } rows[] = {
        {"valid", 40.f, false, kBuildingValidTint, false},
        {"invalid over the lake", -120.f, false, kBuildingInvalidTint, false},
        {"valid over a plaza", 40.f, true, kBuildingValidTint, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Open();
        if (row.plaza)
            Neighbour("bld_plaza.class", 44.f, 44.f, 60.f, 60.f);
        ASSERT_TRUE(Move(row.x, 40.f));
        const vplBuildingPlugin* plugin = vplPlacementBuilding::s_GetPlugin(&State());
        ASSERT_NE(nullptr, plugin);
        EXPECT_EQ(row.tint, plugin->m_uTint);
        EXPECT_EQ(row.listed, plugin->m_bListedHighlighted);
        // The caller may force the valid look, or ask for none of the valid look.
        tool->Highlight(&State(), true, true, false);
        EXPECT_EQ(kBuildingValidTint, plugin->m_uTint);
        EXPECT_FALSE(plugin->m_bListedHighlighted);
        tool->Highlight(&State(), false, false, true);
        EXPECT_EQ(kBuildingInvalidTint, plugin->m_uTint);
        if (State().IsValid())
        {
            // Placed: the tint is gone.
            EXPECT_TRUE(tool->OnPointAdded(&State()));
            EXPECT_EQ(0u, plugin->m_uTint);
            EXPECT_FALSE(plugin->m_bListedHighlighted);
        }
        manager->ClearPendingShapes();
        manager->ClosePlacement();
    }
}

TEST_F(BuildingPlacement, ThePreviewAndTheEntitiesItRemovesAreHighlightedThroughTheirDisplays)
{
    typedef std::vector<std::string> Journal;
    Open();
    Neighbour("bld_plaza.class", 44.f, 44.f, 60.f, 60.f);
    g_vBldHighlights.clear();
    ASSERT_TRUE(Move(40.f, 40.f));
    ASSERT_TRUE(State().IsValid());
    ASSERT_LE(2u, g_vBldHighlights.size());
    // The pass ends with the preview tinted valid and the plaza it takes away marked.
    EXPECT_EQ((Journal{"building on 50,180,50,150", "surface on 255,0,0,180"}),
              Journal(g_vBldHighlights.end() - 2, g_vBldHighlights.end()));
    const struct
    {
        const char* what;
        bool validLook;
        bool forced;
        bool listed;
        Journal journal;
    } rows[] = {
        {"forced valid, nothing listed", true, true, false, {"building on 50,180,50,150", "surface off 0,0,0,0"}},
        {"invalid look, listed", false, false, true, {"building on 255,50,50,150", "surface on 255,0,0,180"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        g_vBldHighlights.clear();
        tool->Highlight(&State(), row.validLook, row.forced, row.listed);
        EXPECT_EQ(row.journal, g_vBldHighlights);
    }
    // Placed: the plaza's mark is taken back before it goes and the building is shown untinted.
    g_vBldHighlights.clear();
    EXPECT_TRUE(tool->OnPointAdded(&State()));
    EXPECT_EQ((Journal{"surface off 0,0,0,0", "building off"}), g_vBldHighlights);
    g_vBldHighlights.clear();
    manager->ClearPendingShapes();
    manager->ClosePlacement();
    EXPECT_EQ(Journal{}, g_vBldHighlights);
}

TEST_F(BuildingPlacement, ZoneLotsTakeTheForcedPrototypeOfTheOptions)
{
    const struct
    {
        const char* what;
        const char* file;
        const char* options;
        const char* forced;
        s32 state;
    } rows[] = {
        {"forced by the options", "bld_lot.class",
         "<PlacementOptions><Category>ForcedPrototype<PrototypeFile>bld_water.class</PrototypeFile></Category>"
         "</PlacementOptions>",
         "bld_water.class", scnEConstructionState_EMPTY},
        {"an empty category", "bld_lot.class",
         "<PlacementOptions><Category>ForcedPrototype</Category></PlacementOptions>", nullptr,
         scnEConstructionState_EMPTY},
        {"no options", "bld_lot.class", "", nullptr, scnEConstructionState_EMPTY},
        {"no zone lot", "bld_house.class",
         "<PlacementOptions><Category>ForcedPrototype<PrototypeFile>bld_water.class</PrototypeFile></Category>"
         "</PlacementOptions>",
         nullptr, scnEConstructionState_CONSTRUCTING},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Open(row.file);
        manager->ApplyOptions(row.options);
        ceEntity* lot = State().m_pEntity;
        ASSERT_TRUE(Move(40.f, 40.f));
        ASSERT_TRUE(State().IsValid());
        ASSERT_TRUE(tool->OnPointAdded(&State()));
        EXPECT_EQ(row.state, Construction(lot)->GetState());
        ceEntityPrototype* forced = row.forced ? world.m_oEntities.GetPrototype(row.forced) : nullptr;
        if (row.forced)
        {
            ASSERT_NE(nullptr, forced);
        }
        EXPECT_EQ(forced, Construction(lot)->GetForcedPrototype());
        manager->ApplyOptions("");
        manager->ClosePlacement();
    }
}

TEST_F(BuildingPlacement, PlugToPlugSnapRows)
{
    // A plug on the house's +x side; the road from -96 to 96 ends free at (96, 0)
    // facing +x. The cursor is past the end: no road snap, the free grid puts
    // the house at (112, 0) with its plug at (120, 0).
    const struct
    {
        const char* what;
        const char* file;
        bool linkedEnd;
        bool snapped;
        P2f position;
        P2f direction;
    } rows[] = {
        // Turned round so that the plug lies on the end, facing into the road.
        {"free end", "bld_plugged.class", false, true, P2f(104.f, 0.f), P2f(-1.f, 0.f)},
        {"end taken", "bld_plugged.class", true, false, P2f(112.f, 0.f), P2f(1.f, 0.f)},
        {"snap off", "bld_dummy.class", false, false, P2f(112.f, 0.f), P2f(1.f, 0.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        manager->ClearPendingShapes();
        m_vRoadShapes.clear();
        m_vLines.clear();
        Open(row.file);
        stCoTransportLine& road = Road(-96.f, 96.f, 0.f);
        stConnectorPlug other;
        if (row.linkedEnd)
            road.GetPlug(1)->SetLinkedPlug(&other);
        Dummies({});
        m_pLayout->AddEntry(new sltLayoutEntryPlug());
        m_pLayout->GetEntries().back()->SetPosition(P3f(8.f, 0.f, 0.f));
        ASSERT_TRUE(Move(110.f, 0.f));
        EXPECT_NEAR(row.position.x, Position()->GetPosition().x, 1e-4f);
        EXPECT_NEAR(row.position.y, Position()->GetPosition().y, 1e-4f);
        EXPECT_NEAR(row.direction.x, Position()->GetDirection().x, 1e-5f);
        EXPECT_NEAR(row.direction.y, Position()->GetDirection().y, 1e-5f);
        EXPECT_EQ(row.snapped, vplPlacementBuilding::s_GetPlugin(&State())->m_bPlugSnapped);
        road.GetPlug(1)->SetLinkedPlug(nullptr);
        DropDummies();
        manager->ClosePlacement();
    }
}

TEST_F(BuildingPlacement, FitHeightRows)
{
    // The lake picker as in the dummy rows: land at 0 east of x -50, water at -1.
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const struct
    {
        const char* what;
        std::vector<std::array<f32, 5>> dummies;
        P3f at;
        bool fitted;
        f32 expectedZ;
    } rows[] = {
        {"no dummies", {}, P3f(40.f, 40.f, 0.6f), false, 0.6f},
        // g = 1, h = 1.6: lo -1.1, hi 0.4, the smaller move is hi.
        {"terrain dummy in range", {{0.f, 0.f, 0.f, 0.5f, 2.f}}, P3f(40.f, 40.f, 0.6f), true, 1.0f},
        {"terrain dummy above the ground", {{0.f, 0.f, 0.f, 3.f, 5.f}}, P3f(40.f, 40.f, 0.6f), false, 0.6f},
        // g = -4, h = 1.6: lo -6.6, hi -2.1.
        {"water dummy on the lake", {{0.f, 0.f, 0.f, -5.f, -0.5f}}, P3f(-120.f, 40.f, 0.6f), true, -1.5f},
        {"no number", {{0.f, 0.f, 0.f, 0.5f, 2.f}}, P3f(nan, 40.f, 0.6f), false, 0.6f},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Open("bld_dummy.class");
        Dummies(row.dummies);
        P3f at = row.at;
        bool fitted = !row.fitted;
        tool->FitHeight(&State(), at, P2f(1.f, 0.f), fitted);
        EXPECT_EQ(row.fitted, fitted);
        EXPECT_NEAR(row.expectedZ, at.z, 1e-4f);
        if (std::isfinite(row.at.x))
        {
            // The entity stands where the fit put it.
            EXPECT_NEAR(row.at.x, Position()->GetPosition().x, 1e-4f);
            EXPECT_NEAR(row.expectedZ, Position()->GetPosition().z, 1e-4f);
        }
        DropDummies();
        manager->ClosePlacement();
    }
    bool fitted = true;
    P3f at(40.f, 40.f, 0.f);
    tool->FitHeight(nullptr, at, P2f(1.f, 0.f), fitted);
    EXPECT_FALSE(fitted);
}

TEST_F(BuildingPlacement, AlignToPlugsRows)
{
    // Of the direction and its quarter turns, the one with the largest dot
    // product with the first plug's position (from the centre, in the world)
    // is taken and turned back by 90 degrees. The plug's own heading plays no
    // part: every plug but one faces ahead in its building's frame.
    const struct
    {
        const char* what;
        bool plug;
        P3f plugAt;
        f32 plugDegrees;
        bool setting;
        P2f direction;
        P2f expected;
    } rows[] = {
        {"plug ahead", true, P3f(5.f, 0.f, 0.f), 0.f, true, P2f(1.f, 0.f), P2f(0.f, -1.f)},
        {"plug on the left", true, P3f(0.f, 5.f, 0.f), 0.f, true, P2f(1.f, 0.f), P2f(1.f, 0.f)},
        {"plug behind", true, P3f(-5.f, 0.f, 0.f), 0.f, true, P2f(1.f, 0.f), P2f(0.f, 1.f)},
        {"plug on the right", true, P3f(0.f, -5.f, 0.f), 0.f, true, P2f(1.f, 0.f), P2f(-1.f, 0.f)},
        {"nearer ahead than left", true, P3f(5.f, 3.f, 0.f), 0.f, true, P2f(1.f, 0.f), P2f(0.f, -1.f)},
        {"nearer left than ahead", true, P3f(3.f, 5.f, 0.f), 0.f, true, P2f(1.f, 0.f), P2f(1.f, 0.f)},
        {"turned building, plug on the left", true, P3f(0.f, 5.f, 0.f), 0.f, true, P2f(0.f, 1.f), P2f(0.f, 1.f)},
        {"turned building, plug ahead", true, P3f(5.f, 0.f, 0.f), 0.f, true, P2f(0.f, 1.f), P2f(1.f, 0.f)},
        {"plug behind, facing left", true, P3f(-5.f, 0.f, 0.f), 90.f, true, P2f(1.f, 0.f), P2f(0.f, 1.f)},
        {"plug at the centre: the first direction", true, P3f(0.f, 0.f, 0.f), 0.f, true, P2f(1.f, 0.f), P2f(0.f, -1.f)},
        {"setting off", true, P3f(5.f, 0.f, 0.f), 0.f, false, P2f(1.f, 0.f), P2f(1.f, 0.f)},
        {"no plug", false, P3f(5.f, 0.f, 0.f), 0.f, true, P2f(1.f, 0.f), P2f(1.f, 0.f)},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        Open("bld_dummy.class");
        Dummies({});
        if (row.plug)
        {
            auto* plug = new sltLayoutEntryPlug();
            const f32 half = 0.5f * row.plugDegrees * 3.14159265f / 180.f;
            plug->SetRotation(mmQuat(0.f, 0.f, std::sin(half), std::cos(half)));
            plug->SetPosition(row.plugAt);
            m_pLayout->AddEntry(plug);
        }
        auto* section = const_cast<sbPsEntityPosition*>(Position()->GetSection());
        ASSERT_NE(nullptr, section);
        section->m_bUsePlugOrientationForSnap = row.setting;
        Position()->SetPositionAndDirection(P3f(40.f, 40.f, 0.f), row.direction);
        tool->AlignToPlugs(&State());
        section->m_bUsePlugOrientationForSnap = true;
        EXPECT_NEAR(row.expected.x, Position()->GetDirection().x, 1e-5f);
        EXPECT_NEAR(row.expected.y, Position()->GetDirection().y, 1e-5f);
        EXPECT_NEAR(40.f, Position()->GetPosition().x, 1e-5f) << "only the direction turns";
        DropDummies();
        manager->ClosePlacement();
    }
}

TEST_F(BuildingPlacement, ZoneBuildingGroundRows)
{
    // A 16-wide house facing +x; the shore runs along x = -50 and the
    // placement's collision tolerance is 0.5, so a west side 0.3 into the lake
    // still passes once the footprint is shrunk, and one 1.0 into it fails.
    const struct
    {
        const char* section;
        f32 x;
        bool valid;
    } rows[] = {
        {"bld_house.class", 40.f, true},  {"bld_house.class", -120.f, false}, {"bld_water.class", -120.f, true},
        {"bld_water.class", 40.f, false}, {"bld_house.class", -42.3f, true},  {"bld_house.class", -43.f, false},
    };
    ASSERT_FLOAT_EQ(0.5f, manager->GetRuler()->GetCollisionTolerance());
    for (const auto& row : rows)
    {
        Open("bld_house.class");
        ASSERT_TRUE(Move(40.f, 40.f));
        Position()->SetPositionAndDirection(P3f(row.x, 40.f, 0.f), P2f(1.f, 0.f));
        vplzPlacementBuilding zone(nullptr);
        ASSERT_TRUE(zone.BuildFromExisting(Position()));
        const auto* section = dynamic_cast<const vplPSPlacement*>(
            world.m_oEntities.GetPrototype(row.section)->GetSection(sbEPrototypeSection_PLACEMENT, true));
        ASSERT_NE(nullptr, section);
        const char* id =
            std::string(row.section) == "bld_water.class" ? "ERROR_MUSTPLACEONWATER" : "ERROR_MUSTPLACEONTERRAIN";
        const u32 before = CountFeedbacks(id);
        EXPECT_EQ(row.valid, zone.CheckGround(*section)) << row.section << " at " << row.x;
        EXPECT_EQ(row.valid ? 0u : 1u, CountFeedbacks(id) - before) << row.section << " at " << row.x;
        manager->ClosePlacement();
    }
}

TEST_F(BuildingPlacement, ZoneBuildingRefreshTurnsByThePlug)
{
    Open("bld_dummy.class");
    Dummies({});
    // A plug behind the building: it turns to face +y (the way behind, turned back by 90 degrees).
    auto* plug = new sltLayoutEntryPlug();
    plug->SetRotation(mmQuat(0.f, 0.f, std::sin(0.25f * 3.14159265f), std::cos(0.25f * 3.14159265f)));
    plug->SetPosition(P3f(-5.f, 0.f, 0.f));
    m_pLayout->AddEntry(plug);
    Position()->SetPositionAndDirection(P3f(40.f, 40.f, 0.f), P2f(1.f, 0.f));
    vplzPlacementBuilding zone(nullptr);
    zone.Refresh();
    EXPECT_NEAR(1.f, Position()->GetDirection().x, 1e-5f);
    ASSERT_TRUE(zone.BuildFromExisting(Position()));
    zone.Refresh();
    EXPECT_NEAR(0.f, Position()->GetDirection().x, 1e-5f);
    EXPECT_NEAR(1.f, Position()->GetDirection().y, 1e-5f);
    DropDummies();
}

TEST_F(BuildingPlacement, ValidateListsTheOwnShapeWhereItStands)
{
    Open();
    sclCollisionShape* own = Position()->GetCollisionShape();
    ASSERT_NE(nullptr, own);
    const auto shapesAround = [&](f32 x, f32 y) {
        sclBox2D box;
        box.x0 = x - 1.f;
        box.y0 = y - 1.f;
        box.x1 = x + 1.f;
        box.y1 = y + 1.f;
        std::vector<sclCollisionShape*> found;
        manager->CollectShapesInRect(box, found);
        return std::count(found.begin(), found.end(), own);
    };
    const struct
    {
        f32 x, y;
    } rows[] = {{40.f, 40.f}, {200.f, 40.f}};
    for (const auto& row : rows)
    {
        ASSERT_TRUE(Move(row.x, row.y));
        EXPECT_TRUE(tool->Validate(&State()));
        EXPECT_EQ(1, shapesAround(row.x, row.y)) << row.x;
        // Still valid: the tool does not meet its own shape.
        tool->UpdatePreview(&State());
        EXPECT_TRUE(State().IsValid()) << row.x;
    }
    // Moved on, the shape is no longer listed at its former place.
    EXPECT_EQ(0, shapesAround(40.f, 40.f));
}

TEST_F(BuildingPlacement, ValidateGivesTheOptionTagsThatAreNotExcludedToTheLayouts)
{
    const char* options = "<PlacementOptions><TagSearch><Request>House</Request>"
                          "<Request Type=\"Exclude\">Shop</Request></TagSearch></PlacementOptions>";
    const struct
    {
        const char* what;
        const char* options;
        bool zoning;
        const char* filter; // the layouts' tags after Validate, from "Park" before
    } rows[] = {
        {"the included tag, not the excluded one", options, false, "House"},
        // The zoning manager's rule "House" -> "Park" adds its tag.
        {"with the zoning manager's tag rules", options, true, "House;Park"},
        {"no option request", "", false, "Park"},
        {"options without a tag search", "<PlacementOptions><Category/></PlacementOptions>", false, "Park"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::unique_ptr<vplzZoningManager> zoning;
        if (row.zoning)
        {
            zoning = std::make_unique<vplzZoningManager>();
            oxXML rules;
            ASSERT_TRUE(rules.Parse("<PlacementRules><PlacementTags><AdditionalTags><TagsToFind>House</TagsToFind>"
                                    "<TagsToAdd>Park</TagsToAdd></AdditionalTags></PlacementTags></PlacementRules>"));
            zoning->ReadPlacementTags(&rules);
        }
        Open("bld_dummy.class");
        manager->ApplyOptions(row.options);
        auto* layouts = static_cast<sltCoLayouts*>(State().m_pEntity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, layouts);
        ctTagContainer before;
        before.SetTagsFromText("Park");
        layouts->SetTags(before, false, false);
        ASSERT_TRUE(Move(40.f, 40.f));
        EXPECT_TRUE(tool->Validate(&State()));
        EXPECT_EQ(row.filter, layouts->GetTagFilter().GetTagsText());
        EXPECT_FALSE(layouts->GetTagFilter().HasTag("Shop"));
        manager->ApplyOptions("");
        manager->ClosePlacement();
    }
}

// Validating shows the layer the prototype names through the view's entry; an empty name,
// or no entry, shows nothing.
TEST_F(BuildingPlacement, ValidateShowsThePrototypesPlacementLayerThroughTheEntry)
{
    static std::vector<std::string> s_vShown;
    s_vShown.clear();
    vbViewLinks& links = vbViewLinks::s_Get();
    void (*const before)(const char*) = links.m_pfnShowPlacementLayer;
    links.m_pfnShowPlacementLayer = [](const char* layer) { s_vShown.push_back(layer ? layer : "(null)"); };
    const struct
    {
        const char* file;
        std::vector<std::string> shown;
    } rows[] = {{"bld_layer_display.class", {"pollutionair"}}, {"bld_house.class", {}}};
    for (const auto& row : rows)
    {
        s_vShown.clear();
        Open(row.file);
        ASSERT_TRUE(Move(40.f, 40.f)) << row.file;
        s_vShown.clear();
        EXPECT_TRUE(tool->Validate(&State())) << row.file;
        EXPECT_EQ(row.shown, s_vShown) << row.file;
        manager->ClosePlacement();
    }
    links.m_pfnShowPlacementLayer = nullptr;
    Open("bld_layer_display.class");
    EXPECT_TRUE(tool->Validate(&State())) << "no entry: nothing to call";
    links.m_pfnShowPlacementLayer = before;
}
