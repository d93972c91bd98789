// The building tool's collision check of its preview pass (the placement
// manager's shape query, the exact overlap tests and the destructor's question
// for every shape met) for a house turned 45 degrees with 2,000 small shapes in
// its query square, against a plain loop doing the same box prefilter and the
// same exact tests and questions over a vector of those shapes. The ratio row
// times both in turn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "ceEntity.h"
#include "sbCoEntityPosition.h"
#include "sbPlacementRuler.h"
#include "sbPsEntityPosition.h"
#include "sgNode.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scnFeedbackManager.h"
#include "scnPsConstruction.h"
#include "ssfPolygon.h"
#include "vplGroundPicker.h"
#include "vplPlacementBuilding.h"
#include "vplPlacementManager.h"
#include "vplPlacementTestShapes.h"
#include "vplPlacementWorld.h"

namespace
{
// A level ground at height 0 with the water one unit below it. GetGroundPosition drops the ray's
// origin straight down and ignores its direction, which gives the true hit only for vertical rays
// such as the one the fixture sets.
class vplBenchFlatPicker : public vplGroundPicker
{
public:
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out.clear(); }
    bool GetGroundPosition(const vplPlacementRay& ray, P3f& out) override
    {
        out = P3f(ray.m_Origin.x, ray.m_Origin.y, 0.f);
        return true;
    }
    f32 GetHeight(f32, f32, bool) override { return 0.f; }
    f32 GetWaterLevel() override { return -1.f; }
};

// A small square building shape whose exact test is the polygon overlap.
class vplBenchSquareShape : public vplTestBoxShape
{
public:
    vplBenchSquareShape(f32 x0, f32 y0, f32 x1, f32 y1, ceEntity* entity)
        : vplTestBoxShape(sclECollisionType_ENTITYPOS, x0, y0, x1, y1, entity)
    {
        // The same four values feed the base's box and this outline, so the box prefilter and the
        // exact test describe one square.
        m_oOutline.SetPoints({P2f(x0, y0), P2f(x1, y0), P2f(x1, y1), P2f(x0, y1)});
    }
    bool IntersectsPolygon(const ssfPolygon& polygon) const override { return m_oOutline.Intersects(polygon); }

private:
    ssfPolygon m_oOutline;
};

// The scene shared by both passes: one placed house, 2,000 blocking shapes and the tool's own
// destructor. Everything is built in the constructor, so the timed loops pay only for the checks.
struct vplBenchCollisions
{
    vplBenchCollisions()
    {
        ceTestWorld::InitSections(m_oConstructions, "CONSTRUCTION", "Construction", scnPsConstruction::E_SECTION_TYPE);
        ceTestWorld::InitSections(m_oPositions, "ENTITYPOSITION", "EntityPosition", sbPsEntityPosition::E_SECTION_TYPE);
        m_oWorld.m_oEntities.AddPrototypeSectionPool(&m_oConstructions);
        m_oWorld.m_oEntities.AddPrototypeSectionPool(&m_oPositions);
        // The base position pool comes first because the entity position pool takes its pointer.
        ceComponentPool* base = m_oWorld.m_oWorld.AddPool<sbCoEntityPosition>("SBCOBASEPOSITION", 26);
        m_oWorld.m_oWorld.AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE, 0,
                                                      base);
        m_oWorld.m_oWorld.AddPool<scnCoConstructionState>("SCNCOCONSTRUCTIONSTATE",
                                                          scnCoConstructionState::E_COMPONENT_TYPE);
        m_oWorld.m_oEntities.AddEntityPattern(
            m_oWorld.m_oWorld.AddPattern("BHOUSE", {"SBCOENTITYPOSITION", "SCNCOCONSTRUCTIONSTATE"}));
        m_oWorld.m_oEntities.AddEntityPattern(
            m_oWorld.m_oWorld.AddPattern("BBLOCK", {"VPLBRICK", "SCNCOCONSTRUCTIONSTATE"}));
        m_oFeedbacks.SetUpHandlers();
        // The ruler and the manager get the same rules file; PlainPass takes its collision
        // tolerance from this ruler.
        m_oRuler.SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        m_oRuler.Ignite(cmIgniteContext());
        m_oRuler.SetGridStep(8.f);
        m_pManager = std::make_unique<vplPlacementManager>(nullptr);
        m_pManager->SetRulesFile(tfGoldenPath("ViewPlacement", "placement_rules_manager.cfg").c_str());
        m_pManager->SetGroundPicker(std::make_unique<vplBenchFlatPicker>());
        m_pManager->Init();
        m_pManager->Ignite(cmIgniteContext());
        m_pTool = dynamic_cast<vplPlacementBuilding*>(m_pManager->GetPlacement(vplEPlacementType_BUILDING));
        m_pManager->OpenForPrototype(m_oWorld.m_oEntities.GetPrototype("bld_house.class"));
        // Turned 45 degrees at (40, 40): the 16 x 16 house's query square has a
        // half side of 8 sqrt 2; the small shapes in its corners miss the house.
        m_pManager->SetRotationAngle(0.785398163f);
        vplPlacementState& state = m_pManager->GetState();
        state.m_bShowFeedbacks = false;
        state.m_Ray.m_Origin = P3f(40.f, 40.f, 100.f);
        state.m_Ray.m_Direction = P3f(0.f, 0.f, -1.f);
        // The position is read only after this call, so the lattice and PlainPass follow the spot
        // and direction the tool gave the house instead of assuming the ray's (40, 40).
        m_pTool->UpdateFromRay(&state);
        auto* position =
            static_cast<sbCoEntityPosition*>(state.m_pEntity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE));
        m_Centre = position->GetPosition();
        m_Forward = position->GetDirection();
        // About 11.31 - 0.5 = 10.81. The inset keeps the outer shapes inside the query square, so
        // they pass the box prefilter, while those near the corners still fail the exact test.
        const f32 half = 8.f * std::sqrt(2.f) - 0.5f;
        // Blocking buildings, one shape each, on a 50 x 40 lattice over the square.
        for (u32 i = 0; i < 2000; ++i)
        {
            // The column is i % 50 and the row below is i / 50; the added 0.5 centres each shape
            // in its lattice cell. For i = 0, x is about 10.60 left of the centre, and columns lie
            // about 0.43 apart, wider than the 0.2 side of a shape, so neighbours do not overlap.
            const f32 x = m_Centre.x - half + 2.f * half * ((f32)(i % 50) + 0.5f) / 50.f;
            const f32 y = m_Centre.y - half + 2.f * half * ((f32)(i / 50) + 0.5f) / 40.f;
            // Each shape has an entity of its own, so the destructor's question is put to a
            // different building each time.
            ceEntity* block = m_oWorld.m_oEntities.CreateEntity("bld_block.class", true);
            block->Enable();
            static_cast<scnCoConstructionState*>(block->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE))
                ->SetState(scnEConstructionState_NORMAL);
            // The vector owns the shapes and the manager gets a raw pointer. Each shape is a
            // separate heap object, so its address holds when the vector grows.
            m_vShapes.push_back(std::make_unique<vplBenchSquareShape>(x - 0.1f, y - 0.1f, x + 0.1f, y + 0.1f, block));
            m_pManager->AddPendingShape(m_vShapes.back().get(), false);
        }
    }
    // The placement is closed and the manager destroyed while the ruler, entities and shapes still
    // exist. Entities go before the section pools exit, and the shapes are freed last, with the
    // members.
    ~vplBenchCollisions()
    {
        m_pManager->ClosePlacement();
        m_pManager->Stop();
        m_pManager->Exit();
        m_pManager.reset();
        m_oRuler.Stop();
        m_oFeedbacks.Stop();
        m_oWorld.m_oEntities.DestroyAllEntities();
        m_oPositions.Exit();
        m_oConstructions.Exit();
    }

    // The preview pass: it ends at its collision check, the house meeting blocking buildings.
    bool ToolPass()
    {
        // The ray is not applied again, so each call repeats the check on the same placed house.
        m_pTool->UpdatePreview(&m_pManager->GetState());
        return m_pManager->GetState().IsValid();
    }

    // The same footprint, shrunk by the tolerance, and the same questions over the vector.
    u32 PlainPass()
    {
        const f32 h = 8.f - m_oRuler.GetCollisionTolerance();
        // The forward axis turned a quarter turn. With forward (0.707, 0.707), left is (-0.707,
        // 0.707), and for h = 8 corner 0 lands at about (0, -11.31) from the centre: the square
        // stands on its tip.
        const P2f left(-m_Forward.y, m_Forward.x);
        P2f corners[4];
        const f32 sx[4] = {-1.f, 1.f, 1.f, -1.f}, sy[4] = {-1.f, -1.f, 1.f, 1.f};
        for (int i = 0; i < 4; ++i)
            corners[i] = P2f(m_Centre.x + sx[i] * h * m_Forward.x + sy[i] * h * left.x,
                             m_Centre.y + sx[i] * h * m_Forward.y + sy[i] * h * left.y);
        ssfPolygon outline;
        outline.SetPoints(oxVector<P2f>(corners, corners + 4));
        const sclBox2D query = sclBox2D::s_Around(corners, 4, 0.f);
        vplBuildingDestructor& destructor = m_pTool->GetDestructor();
        u32 blocking = 0;
        for (const std::unique_ptr<vplBenchSquareShape>& shape : m_vShapes)
        {
            sclBox2D box;
            shape->GetBoundingBox(box, 0.f);
            // The comparisons are strict, so boxes that only touch go on to the exact test.
            if (box.x0 > query.x1 || box.x1 < query.x0 || box.y0 > query.y1 || box.y1 < query.y0)
                continue;
            // The cheap type test runs first and spares forest shapes the polygon test.
            if (shape->IsType(sclECollisionType_FOREST) || !shape->IntersectsPolygon(outline))
                continue;
            // This asks the tool's own destructor object, so the cost of the question is in both
            // timings.
            if (destructor.IsBlocking(destructor.ResolveTarget(shape.get())))
                ++blocking;
        }
        return blocking;
    }

    vplPlacementWorld m_oWorld;
    ceTypedPrototypeSectionPool<scnPsConstruction> m_oConstructions;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> m_oPositions;
    scnFeedbackManager m_oFeedbacks;
    sbPlacementRuler m_oRuler;
    std::unique_ptr<vplPlacementManager> m_pManager;
    // Borrowed from the manager, and invalid once the manager is reset.
    vplPlacementBuilding* m_pTool = nullptr;
    std::vector<std::unique_ptr<vplBenchSquareShape>> m_vShapes;
    P3f m_Centre{0.f, 0.f, 0.f};
    P2f m_Forward{1.f, 0.f};
};

void BM_BuildingCollisionCheck(benchmark::State& state)
{
    vplBenchCollisions city;
    for (auto _ : state)
        benchmark::DoNotOptimize(city.ToolPass());
}
BENCHMARK(BM_BuildingCollisionCheck);

void BM_PlainCollisionLoop(benchmark::State& state)
{
    vplBenchCollisions city;
    // A first call outside the timing gives the counter its value; the scene does not change
    // between passes.
    u32 blocking = city.PlainPass();
    for (auto _ : state)
        benchmark::DoNotOptimize(blocking = city.PlainPass());
    state.counters["blocking"] = (f64)blocking;
}
BENCHMARK(BM_PlainCollisionLoop);

void BM_BuildingCollisionInTurn(benchmark::State& state)
{
    vplBenchCollisions city;
    using Clock = std::chrono::steady_clock;
    f64 tool = 0.0, plain = 0.0;
    // The side that starts swaps every iteration, so neither pass always runs on caches warmed by
    // the other.
    bool toolFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            // With toolFirst true, side 0 runs the tool and side 1 the plain loop; with it false,
            // the two swap.
            const bool doTool = (side == 0) == toolFirst;
            const auto start = Clock::now();
            if (doTool)
                benchmark::DoNotOptimize(city.ToolPass());
            else
                benchmark::DoNotOptimize(city.PlainPass());
            (doTool ? tool : plain) += std::chrono::duration<f64>(Clock::now() - start).count();
        }
        toolFirst = !toolFirst;
    }
    // A ratio of summed times, not a mean of ratios: 3 s against 2 s gives 1.5, the tool being
    // slower. The row's own time covers both passes together.
    state.counters["ratio"] = plain > 0.0 ? tool / plain : 0.0;
}
BENCHMARK(BM_BuildingCollisionInTurn);
} // namespace
