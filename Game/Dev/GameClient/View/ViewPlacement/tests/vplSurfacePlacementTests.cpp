// The surface tool and the earth-view tool in the program's placement manager
// over a small world: a flat ground picker, the placement rules of this
// folder's data and an account to pay from.
#include <gtest/gtest.h>

#include <boost/signals2/connection.hpp>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "cmeMessage.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "ssfCoPlanePosition.h"
#include "vbStateManager.h"
#include "vplPlacementSurface.h"
#include "sbPlacementRuler.h"
#include "scBudgetAccount.h"
#include "scnFeedbackManager.h"
#include "sclCollisionManager.h"
#include "vplGroundPicker.h"
#include "vplLandscapeSubSurfaceUpdate.h"
#include "vplLandscapeWorld.h"
#include "vplTerraformingParams.h"
#include "vplPlacementEarthView.h"
#include "vplPlacementManager.h"
#include "vplPSPlacement.h"
#include "oxXML.h"
#include "vplPlacementWorld.h"

namespace
{
// These tests drive the surface tool and the earth-view tool through a real placement manager,
// with a picker that treats the ground as the plane z = 0. The fixture registers component pools
// and entity patterns, starts the ruler and the collision manager, then the placement manager, and
// tears them down from the manager backwards. Clicks and moves become rays straight down, which
// the manager turns into cursor hits, clicked corners and a price owed by the fixture's account.
// Entity deletions arrive as messages and are collected in one list that the tests search. The
// last test needs no fixture and checks how a tilted outline sets ground heights.
class vplFlatPicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out.clear(); }
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        // A level or rising ray cannot come down onto the plane, and a level one would divide by
        // zero below. The output is left untouched when the answer is false.
        if (ray.m_Direction.z >= 0.f)
            return false;
        // Distance along the ray to z = 0. For a ray from (3, 4, 100) pointing at (0, 0, -1), t =
        // -100 / -1 = 100 and the hit is (3, 4, 0).
        const f32 t = -ray.m_Origin.z / ray.m_Direction.z;
        out = P3f(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, 0.f);
        return true;
    }
    f32 GetHeight(f32, f32, bool) override { return 0.f; }
    // Ten metres under the flat ground, so the ground at height 0 counts as dry land.
    f32 GetWaterLevel() override { return -10.f; }
};

struct SurfacePlacement : ::testing::Test
{
    // The order matters: pools come before the patterns that name them, and the ruler and the
    // collision manager are running before the placement manager is initialised.
    SurfacePlacement()
    {
        // Kept because the plane-position pool takes it as its last argument, which ties the plane
        // position to the general surface position.
        ceComponentPool* surfaces = world.m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<ssfCoPlanePosition>("SSFCOPLANEPOSITION", ssfCoPlanePosition::E_COMPONENT_TYPE, 0,
                                                   surfaces);
        world.m_oWorld.AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE",
                                                       scnCoConstructionState::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<sgmCoCompanyAgent>("SGMCOCOMPANYAGENT", sgmCoCompanyAgent::E_COMPONENT_TYPE);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("VPLSURFACEPARK", {"SSFCOPLANEPOSITION"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern(
            "VPLSURFACEMEMBER", {"SSFCOPLANEPOSITION", "SCNCOCONSTRUCTIONSTATE", "SGMCOCOMPANYAGENT"}));
        // Type 0 carries the entity being deleted. Only its address is stored, and the tests
        // compare these pointers without following them, since the entity may be gone by then.
        m_oConnection = world.m_oMessenger.Connect([this](const cmeMessage& message) {
            if (message.GetType() == 0)
                deleted.push_back(static_cast<ceEntity*>(message.GetData()));
        });
        feedbacks.SetUpHandlers();
        ruler.SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        ruler.Ignite(cmIgniteContext());
        collisions.Init();
        collisions.Ignite(cmIgniteContext());
        EXPECT_TRUE(collisions.SetSceneSize(512.f, 512.f));
        manager = std::make_unique<vplPlacementManager>(nullptr);
        // The same rules file as the ruler's, so that both judge a placement by the same
        // distances. The rules and the picker are handed over before Init.
        manager->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        manager->SetGroundPicker(std::make_unique<vplFlatPicker>());
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
        account.AddMoney(1000.0);
    }
    // The manager goes first, while the entities, the ruler and the collision manager it works
    // with still exist. The connection is cut last, so deletions made by DestroyAllEntities still
    // reach the handler. It has to be cut by hand because a signals2 connection does not
    // disconnect when it is destroyed, and the handler writes to a member that dies before the
    // world.
    ~SurfacePlacement() override
    {
        manager->ClosePlacement();
        manager->Stop();
        manager->Exit();
        manager.reset();
        world.m_oEntities.DestroyAllEntities();
        collisions.Stop();
        collisions.Exit();
        ruler.Stop();
        feedbacks.Stop();
        m_oConnection.disconnect();
    }

    vplPlacementState& State() { return manager->GetState(); }
    // The account is set after the open, whether or not that succeeded, so a test pays from the
    // fixture's money rather than from whatever the open left in the state.
    bool Open(const char* file)
    {
        const bool opened = manager->OpenForPrototype(world.m_oEntities.GetPrototype(file));
        State().m_pAccount = &account;
        return opened;
    }
    // The ray starts 100 above the ground, so the flat picker answers exactly (x, y, 0) and tests
    // can compare positions without a tolerance.
    static vplPlacementRay Down(f32 x, f32 y)
    {
        vplPlacementRay ray;
        ray.m_Origin = P3f(x, y, 100.f);
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        return ray;
    }

    // A click straight down on (x, y) through the manager.
    void Click(f32 x, f32 y)
    {
        const vplPlacementRay ray = Down(x, y);
        manager->Click(&ray);
    }
    // Moves the cursor without clicking, so the path and its validity are recomputed but no corner
    // is added.
    void Move(f32 x, f32 y)
    {
        const vplPlacementRay ray = Down(x, y);
        manager->UpdatePlacement(&ray);
    }
    // Null when the manager has no surface tool or holds another class in that slot, so a test
    // asserts on it before use.
    vplPlacementSurface* Tool() const
    {
        return dynamic_cast<vplPlacementSurface*>(manager->GetPlacement(vplEPlacementType_SURFACE));
    }

    // Declared first and so destroyed last: the members below may refer to its entities and
    // messenger until their own end.
    vplPlacementWorld world;
    std::vector<ceEntity*> deleted;
    boost::signals2::connection m_oConnection;
    scnFeedbackManager feedbacks;
    sbPlacementRuler ruler;
    sclCollisionManager collisions;
    scBudgetAccount account;
    std::unique_ptr<vplPlacementManager> manager;
};

// The earth view opens whatever it is given and never makes a placement valid:
// clicks commit nothing, and the cursor and the costs keep their values.
TEST_F(SurfacePlacement, TheEarthViewOpensEverythingAndIsNeverValid)
{
    auto* tool = dynamic_cast<vplPlacementEarthView*>(manager->GetPlacement(vplEPlacementType_EARTHVIEW));
    ASSERT_NE(nullptr, tool);
    // A state with no entity, so the answers below cannot depend on what is being placed.
    vplPlacementState bare;
    EXPECT_TRUE(tool->Open(&bare));
    EXPECT_TRUE(tool->HasCost(&bare));
    EXPECT_TRUE(tool->PopPointHit(&bare));
    // Distinct values that neither call would produce by chance. The ray at (50, 60) would hit the
    // ground at (50, 60, 0), so an unchanged (1, 2, 3) shows that the cursor was not moved.
    bare.m_CursorHit.m_Position = P3f(1.f, 2.f, 3.f);
    bare.m_fBuildCost = 4.f;
    bare.m_fDestroyCost = 5.f;
    tool->UpdateCursor(&bare, Down(50.f, 60.f));
    tool->ComputeCost(&bare);
    EXPECT_EQ(P3f(1.f, 2.f, 3.f), bare.m_CursorHit.m_Position);
    EXPECT_EQ(4.f, bare.m_fBuildCost);
    EXPECT_EQ(5.f, bare.m_fDestroyCost);

    const f64 money = account.GetMoney();
    ASSERT_TRUE(Open("earth_view.class"));
    EXPECT_EQ(vplEPlacementType_EARTHVIEW, manager->GetCurrentPlacementType());
    ceEntity* preview = State().GetEntity();
    ASSERT_NE(nullptr, preview);
    // Each point is updated before it is clicked, as in real use. An unchanged preview entity
    // shows that no click committed it and started another.
    for (f32 x : {10.f, 20.f, 30.f})
    {
        const vplPlacementRay ray = Down(x, x);
        manager->UpdatePlacement(&ray);
        EXPECT_FALSE(State().IsValid()) << x;
        manager->Click(&ray);
        EXPECT_TRUE(State().GetClickedPoints().empty()) << x;
        EXPECT_EQ(preview, State().GetEntity()) << x;
    }
    EXPECT_EQ(money, account.GetMoney());
}
// With two corners the cursor never snaps to the first one; with three it
// snaps inside SnapLineDistance (10), closes the polygon, and the next click
// hands the surface to the city.
// The shipped zones are laid by the surface tool: a zone prototype without its placement type
// would open the building tool, which cannot lay a zone.
TEST_F(SurfacePlacement, TheShippedZonesAreLaidByTheSurfaceTool)
{
    // The paths are relative, so the test has to run from the directory that holds Data.
    for (const char* file : {"Data/Design/Buildings/Construction/Zone/BusZone.class",
                             "Data/Design/Buildings/Construction/Zone/MetroZone.class",
                             "Data/Design/Buildings/Construction/Zone/ObbZone.class",
                             "Data/Design/Buildings/Construction/Zone/RadialZone.class"})
    {
        SCOPED_TRACE(file);
        oxXML document;
        ASSERT_TRUE(document.LoadFromFile(file));
        oxXMLElement* root = document.GetFirstChild();
        // A file without a root element ends in the same assertion as one without the section,
        // instead of a null access.
        oxXMLElement* element = root ? root->FindPath("Placement") : nullptr;
        ASSERT_NE(nullptr, element) << "no placement section";
        vplPSPlacement placement;
        ASSERT_TRUE(placement.Create(&document, element));
        EXPECT_EQ(vplEPlacementType_SURFACE, placement.GetType());
    }
}

TEST_F(SurfacePlacement, FromTheThirdCornerTheCursorSnapsToTheFirst)
{
    ASSERT_NE(nullptr, Tool());
    ASSERT_TRUE(Open("surface_park.class"));
    ceEntity* park = State().GetEntity();
    ASSERT_NE(nullptr, park);
    Click(0.f, 0.f);
    Click(100.f, 0.f);
    ASSERT_EQ(2u, State().GetClickedPoints().size());
    struct Row
    {
        f32 x, y;
        bool snaps;
    };
    // Both points lie within 10 of the first corner, at distances 5 and 9, so only the number of
    // corners can keep the cursor from snapping.
    for (const Row& row : {Row{3.f, 4.f, false}, Row{0.f, 9.f, false}})
    {
        Move(row.x, row.y);
        EXPECT_EQ(P3f(row.x, row.y, 0.f), State().m_CursorHit.m_Position);
        EXPECT_FALSE(State().IsComplete());
    }
    Click(100.f, 100.f);
    ASSERT_EQ(3u, State().GetClickedPoints().size());
    // The distances to the first corner are 5, 9.9, 10 and about 11.3. The limit is strict: 9.9
    // snaps and exactly 10 does not.
    for (const Row& row : {Row{3.f, 4.f, true}, Row{0.f, 9.9f, true}, Row{0.f, 10.f, false}, Row{8.f, 8.f, false}})
    {
        Move(row.x, row.y);
        const P3f expected = row.snaps ? P3f(0.f, 0.f, 0.f) : P3f(row.x, row.y, 0.f);
        EXPECT_EQ(expected, State().m_CursorHit.m_Position) << row.x << ", " << row.y;
        EXPECT_EQ(row.snaps, State().IsComplete()) << row.x << ", " << row.y;
        EXPECT_TRUE(State().IsValid()) << row.x << ", " << row.y;
        // Three clicked corners and one more point for the cursor, whether or not it has snapped.
        ASSERT_EQ(4u, State().GetPath().size());
    }
    // A corner closer than SnapLineDistance to the last one is refused.
    Click(104.f, 103.f);
    // (104, 103) is 5 away from the last corner (100, 100), under the limit of 10, so the count
    // stays at three.
    EXPECT_EQ(3u, State().GetClickedPoints().size());
    // At distance 5 from the first corner this click snaps and closes the polygon. The park is
    // then enabled and kept in the world, while the state moves on to another entity for the next
    // placement.
    Click(3.f, 4.f);
    EXPECT_TRUE(park->IsEnabled());
    EXPECT_NE(park, State().GetEntity());
    EXPECT_TRUE(std::find(deleted.begin(), deleted.end(), park) == deleted.end());
}

TEST_F(SurfacePlacement, AnEntityWithoutSurfacePositionIsRefused)
{
    EXPECT_FALSE(Open("surface_bare.class"));
    // The refusal must also be logged as a build error, so whoever wrote the data learns which
    // component is missing.
    EXPECT_TRUE(world.m_oLog.Has(
        oxLogType_ERROR_BUILD, "[vplPlacementSurface] : Missing compatible component SSFCOSURFACEPOSITION on entity"));
}

// A mode text with a "PlacementMode" element sets the properties named there
// only; without one the root is read.
TEST_F(SurfacePlacement, TheModeTextIsReadFromPlacementModeOrTheRoot)
{
    struct Row
    {
        const char* text;
        bool answer;
        bool curve, direction, position, altitude;
    };
    // In the first row SnapAltitude stands outside PlacementMode and is ignored, so altitude keeps
    // its default of true. The second row shows that the element is found below the root's
    // children too. In the last row the unclosed text is refused as a whole: Curve stays false
    // although it was read before the error.
    const Row rows[] = {
        {"<Mode><PlacementMode><Curve>1</Curve></PlacementMode><SnapAltitude>0</SnapAltitude></Mode>", true, true,
         false, false, true},
        {"<Mode><Other><PlacementMode><SnapPosition>1</SnapPosition></PlacementMode></Other></Mode>", true, false,
         false, true, true},
        {"<Mode><SnapDirection>1</SnapDirection><SnapAltitude>0</SnapAltitude></Mode>", true, false, true, false,
         false},
        {"", false, false, false, false, true},
        {"<Mode><Curve>1</Curve>", false, false, false, false, true},
    };
    for (const Row& row : rows)
    {
        // A new tool for each row, so a switch the text does not name shows its default and not
        // the previous row's value.
        vplPlacementSurface tool;
        vplPlacementState state;
        EXPECT_EQ(row.answer, tool.SetMode(&state, row.text)) << row.text;
        const ssfSurfaceSnapDesc& desc = tool.GetSnapDesc();
        EXPECT_EQ(row.curve, desc.m_bCurve) << row.text;
        EXPECT_EQ(row.direction, desc.m_bSnapDirection) << row.text;
        EXPECT_EQ(row.position, desc.m_bSnapPosition) << row.text;
        EXPECT_EQ(row.altitude, desc.m_bSnapAltitude) << row.text;
        ssfSurfaceSnapDesc copy;
        // Starts as the opposite of the tool's switch, so equality afterwards can only come from
        // the copy.
        copy.m_bSnapAltitude = !desc.m_bSnapAltitude;
        tool.CopySnapSwitches(copy);
        EXPECT_EQ(desc.m_bSnapAltitude, copy.m_bSnapAltitude) << row.text;
        EXPECT_EQ(desc.m_bCurve, copy.m_bCurve) << row.text;
    }
}

// In free mode a destroyed surface goes at once; otherwise it passes through
// DESTROYING and its company's account pays.
TEST_F(SurfacePlacement, DestroyingIsImmediateInFreeModeElsePaidByTheCompany)
{
    sgmCompany company;
    company.CreateAccount();
    struct Row
    {
        bool free;
        bool member;
    };
    // The three cases are free mode with a company, paid mode with a company, and paid mode
    // without one, where the surface still goes to DESTROYING but no account is set.
    for (const Row& row : {Row{true, true}, Row{false, true}, Row{false, false}})
    {
        // The tool is not handed this object, yet its flag decides the outcome, so it has to stay
        // alive until Destroy has run.
        vbStateManager states;
        states.SetFlag(row.free);
        ceEntity* entity = world.m_oEntities.CreateEntity("surface_member.class", true);
        ASSERT_NE(nullptr, entity);
        entity->Enable();
        auto* construction =
            static_cast<scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
        // Starting from NORMAL makes the change to DESTROYING visible, and its absence in free
        // mode too.
        construction->SetState(scnEConstructionState_NORMAL);
        if (row.member)
            static_cast<sgmCoCompanyAgent*>(entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE))
                ->SetCompany(&company);
        vplPlacementState state;
        state.PrepareFromEntity(entity);
        // A preset cost, so the check after ComputeDestroyCost shows that the surface tool leaves
        // it alone.
        state.m_fDestroyCost = 12.f;
        ASSERT_NE(nullptr, Tool());
        EXPECT_TRUE(Tool()->CanDestroy(&state));
        Tool()->ComputeDestroyCost(&state);
        EXPECT_EQ(12.f, state.m_fDestroyCost);
        // Cleared so that only a deletion made by the Destroy call below can be found.
        deleted.clear();
        EXPECT_TRUE(Tool()->Destroy(&state));
        const bool removed = std::find(deleted.begin(), deleted.end(), entity) != deleted.end();
        EXPECT_EQ(row.free, removed) << row.free << row.member;
        EXPECT_EQ(row.free ? scnEConstructionState_NORMAL : scnEConstructionState_DESTROYING, construction->GetState());
        // The state gets an account in the paid case with a company only; in free mode it stays
        // null even though the entity has one.
        const void* payer = (!row.free && row.member) ? company.GetAccount() : nullptr;
        EXPECT_EQ(payer, state.m_pAccount) << row.free << row.member;
        state.Reset();
    }
    company.DestroyAccount();
}
} // namespace

namespace
{
// The ground under one sub-surface of a surface: levelled to the outline's own
// plane (through its centroid, with its corners' normal) on a flat ground at 1 m.
TEST(SurfacePlacementGround, ASubSurfaceLevelsTheGroundToItsOwnPlane)
{
    vplLandscapeWorld world(128, 1.f);
    vplTerraformingParams params;
    params.m_fLevelWidth = 0.f;
    params.m_fCutWidth = 2.f;
    params.m_fDigDepth = 0.f;
    params.m_fAngleMax = 80.f;
    // A square 20 wide tilting up along x: z = 3 + 0.1 x, either winding.
    for (bool reversed : {false, true})
    {
        // With z = 3 + 0.1 x the corners at x = -10 are at 2 and those at x = 10 are at 4. The
        // centroid is (0, 0, 3).
        oxVector<P3f> outline = {P3f(-10.f, -10.f, 2.f), P3f(10.f, -10.f, 4.f), P3f(10.f, 10.f, 4.f),
                                 P3f(-10.f, 10.f, 2.f)};
        if (reversed)
            std::reverse(outline.begin(), outline.end());
        vplLandscapeSubSurfaceUpdate update(params);
        ASSERT_TRUE(update.Init(outline)) << reversed;
        // The plane's upward normal is (-0.1, 0, 1) divided by sqrt(1.01), about (-0.0995, 0,
        // 0.995). Reversing the corners must not turn it downwards.
        EXPECT_NEAR(1.f / std::sqrt(1.01f), update.GetNormal().z, 1e-4f) << reversed;
        EXPECT_NEAR(-0.1f / std::sqrt(1.01f), update.GetNormal().x, 1e-4f) << reversed;
        update.Compute();
        EXPECT_TRUE(update.IsValid());
        for (f32 x : {-6.f, 0.f, 6.f})
        {
            const P2u32 cell = world.CellOf(x, 0.f);
            const P2f centre = P2f(x, 0.f);
            // With no dig depth, a cell inside the outline gets the height of the plane itself:
            // 2.4 at x = -6, 3 at x = 0 and 3.6 at x = 6.
            EXPECT_NEAR(update.GetPlaneHeight(centre.x, centre.y), update.GetHeight((s32)cell.x, (s32)cell.y), 1e-4f)
                << x;
        }
        EXPECT_NEAR(3.f, update.GetPlaneHeight(0.f, 0.f), 1e-4f);
        EXPECT_NEAR(3.6f, update.GetPlaneHeight(6.f, 0.f), 1e-4f);
    }
    // Refused: fewer than three points, an outline standing on its edge.
    vplLandscapeSubSurfaceUpdate two(params);
    EXPECT_FALSE(two.Init({P3f(0.f, 0.f, 0.f), P3f(5.f, 0.f, 0.f)}));
    vplLandscapeSubSurfaceUpdate wall(params);
    // All four corners have y = 0, so the plane is vertical and its normal has no z part. Such a
    // plane gives no single height for a ground position.
    EXPECT_FALSE(wall.Init({P3f(0.f, 0.f, 0.f), P3f(5.f, 0.f, 0.f), P3f(5.f, 0.f, 5.f), P3f(0.f, 0.f, 5.f)}));
}
} // namespace
