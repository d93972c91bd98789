// The plaza tool over a small world: a plaza entity whose surface position
// holds a plane surface, a scripted expand operation whose border coverage
// the tests give per seed size, and optionally a brush sub-surface counted in
// the area; a landscape entity under the cursor and a flat ground picker.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "dsNodeUserData.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "sbPlacementRuler.h"
#include "scnFeedbackManager.h"
#include "sclCollisionManager.h"
#include "sgMesh.h"
#include "ssfCoSurfacePosition.h"
#include "ssfPlaneSurface.h"
#include "ssfSOExpand.h"
#include "ssfSurfaceOperation.h"
#include "vbStateManager.h"
#include "vplGroundPicker.h"
#include "vplLandscapeRoadUpdate.h"
#include "vplLandscapeSurfaceUpdate.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPlacementManager.h"
#include "vplPlacementPlaza.h"
#include "vplPlacementTestRoad.h"
#include "vplPlacementWorld.h"
#include "vplTestHeightMap.h"

namespace
{
// An expansion whose coverage is the script's value for the seed's half side.
class vplPlzExpand : public ssfSOExpand
{
public:
    void Measure(f32 halfSide)
    {
        const auto found = m_Script.find((s32)std::lround(halfSide));
        SetCoverage(found != m_Script.end() ? found->second : 0.f);
    }
    std::map<s32, f32> m_Script;
};

// A sub-surface counted in the area: a square of that half side around the seed's centre.
class vplPlzBrush : public ssfSurfaceOperation
{
public:
    bool Create(const oxVector<P3f>& outline) override { return m_Part.Build(outline); }
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_Part.GetOutline(); }
    const oxVector<P3f>& GetVertices() override { return m_Part.GetVertices(); }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_SO_BRUSH; }
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_SO_BRUSH; }
    bool Serialize(oxStreamIO&, cbSave*) override { return true; }
    bool CountsInArea() const override { return true; }
    f32 ComputeArea() override { return m_fArea; }

    ssfPlanarPart m_Part;
    oxVector<ssfSurfacePart*> m_vpParts{&m_Part};
    f32 m_fArea = 0.f;
};

// The plaza's position: the outline goes to its plane surface, the recompute
// measures the scripted expansion and lays the brush over the seed.
class vplPlzPosition : public ssfCoSurfacePosition
{
public:
    vplPlzPosition() : ssfCoSurfacePosition("VPLPLZPOSITION") {}
    ssfSurface* GetSurface() override { return &m_Surface; }
    bool SetOutline(const oxVector<P3f>& points) override
    {
        m_fHalfSide = points.size() == 4 ? 0.5f * (points[2].x - points[0].x) : 0.f;
        m_vOutline = points;
        ++m_uSeeds;
        return m_Surface.Create(points);
    }
    bool Rebuild() override
    {
        for (ssfSurfaceOperation* operation : GetSurfaces())
        {
            if (auto* expand = dynamic_cast<vplPlzExpand*>(operation))
                expand->Measure(m_fHalfSide);
            if (auto* brush = dynamic_cast<vplPlzBrush*>(operation))
            {
                brush->Create(m_vOutline);
                brush->m_fArea = 4.f * m_fHalfSide * m_fHalfSide;
            }
        }
        return true;
    }

    ssfPlaneSurface m_Surface;
    f32 m_fHalfSide = 0.f;
    oxVector<P3f> m_vOutline;
    u32 m_uSeeds = 0;
};

class vplPlzLand : public ceComponent
{
public:
    vplPlzLand() { BindPool("VPLPLZLAND"); }
};

// Flat ground at 0; every ray picks the landscape's node.
class vplPlzPicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay& ray, std::vector<vplGroundPick>& out) override
    {
        out.clear();
        if (!m_pNode || !m_pLand)
            return;
        vplGroundPick pick;
        pick.m_pPicked = m_pNode;
        pick.m_pEntity = m_pLand;
        GetGroundPosition(ray, pick.m_Position);
        out.push_back(pick);
    }
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        if (ray.m_Direction.z >= 0.f)
            return false;
        const f32 t = -ray.m_Origin.z / ray.m_Direction.z;
        out = P3f(ray.m_Origin.x + t * ray.m_Direction.x, ray.m_Origin.y + t * ray.m_Direction.y, 0.f);
        return true;
    }
    f32 GetHeight(f32, f32, bool) override { return 0.f; }
    f32 GetWaterLevel() override { return m_fWater; }

    sgNodePtr m_pNode;
    ceEntity* m_pLand = nullptr;
    f32 m_fWater = -10.f;
};

struct PlazaPlacement : ::testing::Test
{
    PlazaPlacement()
    {
        world.m_oWorld.AddPool<vplPlzPosition>("VPLPLZPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        world.m_oWorld.AddPool<vplPlzLand>("VPLPLZLAND", 16);
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("VPLPLAZA", {"VPLPLZPOSITION"}));
        world.m_oEntities.AddEntityPattern(world.m_oWorld.AddPattern("VPLPLAZALAND", {"VPLPLZLAND"}));
        feedbacks.SetUpHandlers();
        ruler.SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        ruler.Ignite(cmIgniteContext());
        collisions.Init();
        collisions.Ignite(cmIgniteContext());
        EXPECT_TRUE(collisions.SetSceneSize(512.f, 512.f));
        manager = std::make_unique<vplPlacementManager>(nullptr);
        manager->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        auto picker = std::make_unique<vplPlzPicker>();
        m_pPicker = picker.get();
        manager->SetGroundPicker(std::move(picker));
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
        ceEntity* land = world.m_oEntities.CreateEntity("plaza_land.class", true);
        EXPECT_NE(nullptr, land);
        if (land)
            land->Enable();
        m_pPicker->m_pLand = land;
        m_pPicker->m_pNode = sgNodePtr(sgMesh::s_Create().Get());
        m_Record.SetOwner(dsNodeUserData::eOwner_COMPONENT, land ? land->GetComponent(16) : nullptr);
        m_pPicker->m_pNode->SetUserData(&m_Record);
        tool = dynamic_cast<vplPlacementPlaza*>(manager->GetPlacement(vplEPlacementType_PLAZA));
    }
    ~PlazaPlacement() override
    {
        // The scripted operations are the test's own: out of the list before the plaza goes.
        if (ssfCoSurfacePosition* position = Position())
            position->GetSurfaces().clear();
        m_pPicker->m_pNode->SetUserData(nullptr);
        m_pPicker->m_pNode = nullptr;
        m_pPicker->m_pLand = nullptr;
        manager->ClosePlacement();
        manager->Stop();
        manager->Exit();
        manager.reset();
        world.m_oEntities.DestroyAllEntities();
        collisions.Stop();
        collisions.Exit();
        ruler.Stop();
        feedbacks.Stop();
    }

    vplPlacementState& State() { return manager->GetState(); }
    vplPlzPosition* Position()
    {
        ceEntity* entity = manager ? State().GetEntity() : nullptr;
        return entity ? dynamic_cast<vplPlzPosition*>(entity->GetComponent(ssfCoSurfacePosition::E_COMPONENT_TYPE))
                      : nullptr;
    }
    // Opens the plaza with the scripted expansion (and the brush) in its sub-surfaces.
    bool OpenPlaza(bool withExpand, bool withBrush)
    {
        if (!manager->OpenForPrototype(world.m_oEntities.GetPrototype("plaza.class")) || !Position())
            return false;
        if (withExpand)
            Position()->GetSurfaces().push_back(&expand);
        if (withBrush)
            Position()->GetSurfaces().push_back(&brush);
        return true;
    }
    // The tool's frame on the ray down at (x, y): the surface pass and the checks.
    void Frame(f32 x, f32 y)
    {
        State().m_Ray.m_Origin = P3f(x, y, 100.f);
        State().m_Ray.m_Direction = P3f(0.f, 0.f, -1.f);
        EXPECT_TRUE(tool->UpdateFromRay(&State()));
        EXPECT_TRUE(tool->Update(&State()));
    }

    vplPlacementWorld world;
    scnFeedbackManager feedbacks;
    sbPlacementRuler ruler;
    sclCollisionManager collisions;
    std::unique_ptr<vplPlacementManager> manager;
    vplPlzPicker* m_pPicker = nullptr;
    dsNodeUserData m_Record;
    vplPlacementPlaza* tool = nullptr;
    vplPlzExpand expand;
    vplPlzBrush brush;
};

// The seed's coverage against the two thresholds (0.2 and 0.99, both strictly
// below): how many computations the frame makes, which square stays, and the
// border feedback.
TEST_F(PlazaPlacement, TheBorderCoverageDecidesTheSeedAndTheFeedback)
{
    ASSERT_NE(nullptr, tool);
    struct Row
    {
        f32 first, second;
        u32 computations;
        f32 halfSide;
        bool valid, error, warning;
    };
    const Row rows[] = {
        {0.99f, 0.1f, 1, 20.f, true, false, false},  // exactly the warning ratio: no second attempt
        {0.2f, 0.1f, 3, 20.f, true, false, true},    // exactly the error ratio, a worse second: first restored
        {0.1f, 0.05f, 3, 20.f, false, true, false},  // below the error ratio
        {0.5f, 0.7f, 2, 40.f, true, false, true},    // the larger seed covers more: it stays
        {0.5f, 0.995f, 2, 40.f, true, false, false}, // the larger seed is fully bordered
        {0.1f, 0.1f, 2, 40.f, false, true, false},   // equal: no restore
    };
    ASSERT_TRUE(OpenPlaza(true, false));
    for (const Row& row : rows)
    {
        expand.m_Script = {{20, row.first}, {40, row.second}};
        vplPlacementRay ray;
        ray.m_Origin = P3f(30.f, 40.f, 100.f);
        manager->UpdatePlacement(&ray);
        EXPECT_EQ(row.computations, tool->GetLastComputations()) << row.first << " / " << row.second;
        EXPECT_FLOAT_EQ(row.halfSide, Position()->m_fHalfSide) << row.first << " / " << row.second;
        EXPECT_EQ(row.valid, State().IsValid()) << row.first << " / " << row.second;
        EXPECT_TRUE(State().IsComplete());
        EXPECT_EQ(row.error ? 1u : 0u, vplCountFeedbacks(*manager, "ERROR_PLAZA_NOBORDER"))
            << row.first << " / " << row.second;
        EXPECT_EQ(row.warning ? 1u : 0u, vplCountFeedbacks(*manager, "WARNING_PLAZA_NOBORDER"))
            << row.first << " / " << row.second;
        ASSERT_EQ(4u, Position()->m_vOutline.size());
        EXPECT_FLOAT_EQ(30.f - row.halfSide, Position()->m_vOutline[0].x);
        EXPECT_FLOAT_EQ(40.f + row.halfSide, Position()->m_vOutline[1].y);
    }
}

TEST_F(PlazaPlacement, OnlyTheFirstClickIsRecorded)
{
    ASSERT_TRUE(OpenPlaza(true, false));
    expand.m_Script = {{20, 1.f}};
    Frame(10.f, 10.f);
    for (u32 i = 0; i < 3; ++i)
        EXPECT_TRUE(tool->AddPoint(&State()));
    EXPECT_EQ(1u, State().GetClickedPoints().size());
    EXPECT_FALSE(tool->RemoveLastPoint(&State()));
    EXPECT_TRUE(State().GetClickedPoints().empty());
    // Off the landscape the outline is empty and no click is recorded.
    m_pPicker->m_pLand->Disable();
    Frame(10.f, 10.f);
    EXPECT_TRUE(Position()->m_vOutline.empty());
    EXPECT_TRUE(tool->AddPoint(&State()));
    EXPECT_TRUE(State().GetClickedPoints().empty());
}

// Without an expand sub-surface the coverage is 0, no border feedback is
// raised and the validity stays as the surface pass set it unless the ground
// check fails (water over the terrain under the brush) — by the tool's own
// frame and through the manager's update, which clears the validity before
// the tool's checks.
TEST_F(PlazaPlacement, WithoutExpansionOnlyTheGroundCheckDecides)
{
    ASSERT_TRUE(OpenPlaza(false, true));
    EXPECT_EQ(0.f, tool->Compute(&State(), 20.f));
    const auto frame = [&](bool throughManager) {
        if (!throughManager)
            return Frame(10.f, 10.f);
        // Free: the brush's price is no reason to refuse here.
        vbStateManager states;
        states.SetFlag(true);
        vplPlacementRay ray;
        ray.m_Origin = P3f(10.f, 10.f, 100.f);
        ray.m_Direction = P3f(0.f, 0.f, -1.f);
        manager->UpdatePlacement(&ray);
    };
    for (const bool throughManager : {false, true})
    {
        m_pPicker->m_fWater = -10.f;
        frame(throughManager);
        EXPECT_TRUE(State().IsValid()) << throughManager;
        EXPECT_EQ(0u, vplCountFeedbacks(*manager, "ERROR_PLAZA_NOBORDER")) << throughManager;
        EXPECT_EQ(0u, vplCountFeedbacks(*manager, "WARNING_PLAZA_NOBORDER")) << throughManager;
        EXPECT_EQ(2u, tool->GetLastComputations()) << throughManager;
        m_pPicker->m_fWater = 1.f;
        frame(throughManager);
        EXPECT_FALSE(State().IsValid()) << throughManager;
        EXPECT_EQ(1u, vplCountFeedbacks(*manager, "ERROR_MUSTPLACEONTERRAIN")) << throughManager;
    }
}

// The price is the construction cost times the counted area; free mode
// prices at 0; the four thresholds are properties under the manager's PLAZA.
TEST_F(PlazaPlacement, PricesByAreaAndExposesItsThresholds)
{
    ASSERT_TRUE(OpenPlaza(true, true));
    expand.m_Script = {{20, 1.f}};
    Frame(0.f, 0.f);
    tool->ComputeCost(&State());
    EXPECT_FLOAT_EQ(2.f * 1600.f, State().m_fBuildCost);
    EXPECT_EQ(0.f, State().m_fDestroyCost);
    tool->ComputeDestroyCost(&State());
    EXPECT_FLOAT_EQ(1600.f, State().m_fDestroyCost);
    {
        vbStateManager states;
        states.SetFlag(true);
        tool->ComputeCost(&State());
        EXPECT_EQ(0.f, State().m_fBuildCost);
    }
    struct Row
    {
        const char* path;
        f32* member;
    };
    for (const Row& row : {Row{"PLAZA/ErrorCoverageRatio", &tool->m_fErrorCoverageRatio},
                           Row{"PLAZA/WarningCoverageRatio", &tool->m_fWarningCoverageRatio},
                           Row{"PLAZA/FirstLimitDistance", &tool->m_fFirstLimitDistance},
                           Row{"PLAZA/SecondLimitDistance", &tool->m_fSecondLimitDistance}})
    {
        mpProperty* property = manager->GetProperty(row.path);
        ASSERT_NE(nullptr, property) << row.path;
        mpBaseVariable* variable = property->GetVariable(manager.get());
        ASSERT_NE(nullptr, variable) << row.path;
        EXPECT_TRUE(variable->FromString(oxString("0.375"))) << row.path;
        EXPECT_FLOAT_EQ(0.375f, *row.member) << row.path;
    }
}

// The plaza's ground is levelled as a piece of road: the surface update the tool hands to the
// terraforming manager has a road shape child for the brush's part, on the part's plane, its shape
// the part's outline widened by LevelWidth + CutWidth.
TEST_F(PlazaPlacement, TheGroundUnderThePlazaIsLevelledAsAPieceOfRoad)
{
    oxRefPtr<lndHeightMap> ground = vplTestHeightMap(256);
    vplLandscapeTerraformingManager* terraforming = manager->GetTerraformingManager();
    ASSERT_NE(nullptr, terraforming);
    ASSERT_TRUE(OpenPlaza(false, true));
    terraforming->SetLandscape(ground.Get());
    Frame(10.f, 10.f);
    terraforming->Clear();
    EXPECT_TRUE(tool->Validate(&State()));
    // The checks in a call of their own: a failed one still leaves the cleanup below to run.
    [&] {
        const vplLandscapeSurfaceUpdate* update = nullptr;
        for (vplLandscapeUpdate* pending : terraforming->GetUpdates())
            if (auto* found = dynamic_cast<const vplLandscapeSurfaceUpdate*>(pending))
                update = found;
        ASSERT_NE(nullptr, update);
        ASSERT_EQ(1u, update->GetChildren().size());
        auto* road = dynamic_cast<vplLandscapeRoadShapeUpdate*>(update->GetChildren()[0]);
        ASSERT_NE(nullptr, road);
        EXPECT_EQ(0.f, road->GetPoint().z);
        EXPECT_TRUE(road->GetNeighbourFootprints().empty());
        f32 right = -1e9f, middle = 0.f;
        for (const P3f& corner : brush.GetVertices())
        {
            right = std::max(right, corner.x);
            middle += corner.y / (f32)brush.GetVertices().size();
        }
        const f32 reach = road->GetParams().m_fLevelWidth + road->GetParams().m_fCutWidth;
        EXPECT_TRUE(road->GetWidenedOutline().Contains(P2f(right + reach - 0.1f, middle)));
        EXPECT_FALSE(road->GetWidenedOutline().Contains(P2f(right + reach + 0.1f, middle)));
    }();
    terraforming->Clear();
    terraforming->SetLandscape(nullptr);
}

TEST_F(PlazaPlacement, AnEntityWithoutSurfacePositionIsRefused)
{
    vplPlacementState state;
    ASSERT_TRUE(state.PrepareFromPrototype(world.m_oEntities.GetPrototype("plaza_land.class")));
    EXPECT_FALSE(tool->Open(&state));
    EXPECT_TRUE(world.m_oLog.Has(oxLogType_ERROR_BUILD,
                                 "[vplPlacementPlaza] : Missing component SSFCOSURFACEPOSITION on entity"));
    state.Reset();
}
} // namespace
