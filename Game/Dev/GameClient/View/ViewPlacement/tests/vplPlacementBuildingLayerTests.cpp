// The building tool refuses a building standing where a data layer named by
// its PLACEMENT section is out of range, with a layer feedback.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport/tfGolden.h"
#include "sbCoEntityPosition.h"
#include "sbPlacementRuler.h"
#include "sbPsEntityPosition.h"
#include "scnCoConstructionState.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "scnPsConstruction.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "vplGroundPicker.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementManager.h"
#include "vplPlacementManagerFixture.h"
#include "vplPlacementTestRoad.h"
#include "vplPlacementWorld.h"

namespace
{
// A layer whose value at a point is the point's x.
class vplBldLayerAlongX : public slaLayerBase
{
public:
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_ARRAY; }
    slaELayerType& GetClassType(slaELayerType& out) const override
    {
        out = slaELayerType_ARRAY;
        return out;
    }
    f32 GetValueAt(const P3f& position) override { return position.x; }
};

// A layer of 100 everywhere but in a small pond of 0 around (104, 40).
class vplBldLayerPond : public vplBldLayerAlongX
{
public:
    f32 GetValueAt(const P3f& position) override
    {
        const f32 dx = position.x - 104.f, dy = position.y - 40.f;
        return dx * dx + dy * dy < 4.f ? 0.f : 100.f;
    }
};

struct BuildingPlacementLayers : ::testing::Test
{
    BuildingPlacementLayers()
    {
        ceTestWorld::InitSections(m_oConstructions, "CONSTRUCTION", "Construction", scnPsConstruction::E_SECTION_TYPE);
        ceTestWorld::InitSections(m_oPositions, "ENTITYPOSITION", "EntityPosition", sbPsEntityPosition::E_SECTION_TYPE);
        world.m_oEntities.AddPrototypeSectionPool(&m_oConstructions);
        world.m_oEntities.AddPrototypeSectionPool(&m_oPositions);
        ceComponentPool* base = world.m_oWorld.AddPool<sbCoEntityPosition>("SBCOBASEPOSITION", 26);
        world.m_oWorld.AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0, base);
        world.m_oWorld.AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE",
                                                       scnCoConstructionState::E_COMPONENT_TYPE);
        world.m_oEntities.AddEntityPattern(
            world.m_oWorld.AddPattern("BHOUSE", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE"}));
        layers = std::make_unique<slaLayerManager>(nullptr);
        layers->Init();
        layers->AdoptLayer(new vplBldLayerAlongX(), "LandValue");
        layers->AdoptLayer(new vplBldLayerPond(), "Pond");
        feedbacks.SetUpHandlers();
        ruler.SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        ruler.Ignite(cmIgniteContext());
        ruler.SetGridStep(8.f);
        manager = std::make_unique<vplPlacementManager>(nullptr);
        manager->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        manager->SetGroundPicker(std::make_unique<vplPlaneGroundPicker>());
        EXPECT_TRUE(manager->Init());
        EXPECT_TRUE(manager->Ignite(cmIgniteContext()));
        tool = dynamic_cast<vplPlacementBuilding*>(manager->GetPlacement(vplEPlacementType_BUILDING));
    }
    ~BuildingPlacementLayers() override
    {
        manager->ClosePlacement();
        manager->Stop();
        manager->Exit();
        manager.reset();
        ruler.Stop();
        feedbacks.Stop();
        world.m_oEntities.DestroyAllEntities();
        layers->Exit();
        m_oPositions.Exit();
        m_oConstructions.Exit();
    }
    // The cursor pass and the validation straight down on (x, y), with only this pass's feedbacks kept.
    void Move(f32 x, f32 y)
    {
        const oxVector<vplPlacementFeedback> old = manager->GetFeedbackRecords();
        for (const vplPlacementFeedback& record : old)
        {
            manager->RemoveFeedback(record.m_pFeedback);
            if (record.m_bOwned)
                feedbacks.DeleteFeedback(record.m_pFeedback);
        }
        vplPlacementState& state = manager->GetState();
        state.m_Ray.m_Origin = P3f(x, y, 100.f);
        state.m_Ray.m_Direction = P3f(0.f, 0.f, -1.f);
        EXPECT_TRUE(tool->UpdateFromRay(&state));
        tool->UpdatePreview(&state);
    }
    u32 CountFeedbacks(const std::string& id) const { return vplCountFeedbacks(*manager, id); }

    vplPlacementWorld world;
    ceTypedPrototypeSectionPool<scnPsConstruction> m_oConstructions;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositions;
    std::unique_ptr<slaLayerManager> layers;
    scnFeedbackManager feedbacks;
    sbPlacementRuler ruler;
    std::unique_ptr<vplPlacementManager> manager;
    vplPlacementBuilding* tool = nullptr;
};
} // namespace

TEST_F(BuildingPlacementLayers, EveryFootprintPointMustLieInTheLayersRange)
{
    ASSERT_NE(nullptr, tool);
    ASSERT_TRUE(manager->OpenForPrototype(world.m_oEntities.GetPrototype("bld_layer.class")));
    // A 16 x 16 footprint: the layer reads x from 8 before the centre to 8 past it,
    // within [50, 150] for a centre from 58 to 142 (the grid puts it on multiples of 8).
    const struct
    {
        const char* label;
        f32 x;
        bool valid;
    } rows[] = {
        {"well inside", 96.f, true},
        {"the near side below the minimum", 56.f, false},
        {"the near side on the minimum edge", 64.f, true},
        {"the far side above the maximum", 144.f, false},
        {"the centre below the minimum", 0.f, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Move(row.x, 40.f);
        auto* position = static_cast<sbCoEntityPosition*>(
            manager->GetState().m_pEntity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, position);
        EXPECT_FLOAT_EQ(row.x, position->GetPosition().x);
        EXPECT_EQ(row.valid, manager->GetState().IsValid());
        // The layer has no feedback of its own: the rules' default one.
        EXPECT_EQ(row.valid ? 0u : 1u, CountFeedbacks("LAYER_DEFAULT"));
        EXPECT_EQ(0u, CountFeedbacks("ERROR_LAYER_CONSTRAINT"));
    }
}

TEST_F(BuildingPlacementLayers, TheLayersAreReadAtEveryGroundSampleWithTheLayersOwnFeedback)
{
    ASSERT_NE(nullptr, tool);
    ASSERT_TRUE(manager->OpenForPrototype(world.m_oEntities.GetPrototype("bld_layer_gap.class")));
    // A 16 x 16 footprint facing +x reads the layer at its corner and on a 2 x 2 grid of
    // samples out to its far sides; the pond lies under the middle of the east side of a
    // building centred on (96, 40), away from its centre and its four corners.
    const struct
    {
        const char* label;
        f32 x;
        bool valid;
    } rows[] = {
        {"the pond under the east side's middle sample", 96.f, false},
        {"the pond under the centre sample", 104.f, false},
        {"the pond outside the footprint", 64.f, true},
        {"the pond under the west side, which has no sample", 112.f, true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        Move(row.x, 40.f);
        auto* position = static_cast<sbCoEntityPosition*>(
            manager->GetState().m_pEntity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, position);
        ASSERT_FLOAT_EQ(row.x, position->GetPosition().x);
        ASSERT_FLOAT_EQ(40.f, position->GetPosition().y);
        ASSERT_NEAR(1.f, position->GetDirection().x, 1e-6f);
        EXPECT_EQ(row.valid, manager->GetState().IsValid());
        EXPECT_EQ(row.valid ? 0u : 1u, CountFeedbacks("LAYER_POND"));
        EXPECT_EQ(0u, CountFeedbacks("LAYER_DEFAULT") + CountFeedbacks("ERROR_LAYER_CONSTRAINT"));
        // One feedback for the first failing sample, shown where the building stands.
        for (const vplPlacementFeedback& record : manager->GetFeedbackRecords())
            if (record.m_pFeedback && record.m_pFeedback->GetDefinition() &&
                record.m_pFeedback->GetDefinition()->HasId("LAYER_POND"))
            {
                EXPECT_FLOAT_EQ(row.x, record.m_pFeedback->GetPosition().x);
                EXPECT_FLOAT_EQ(40.f, record.m_pFeedback->GetPosition().y);
            }
    }
}
