// One pass of the road-map zone per cursor move over six corners 400 m across
// (the shipped free-form zone's roads and block plot: every road, block,
// interior and plot of the pass, then all given back at the next one), against
// the same pass's road-map generation alone with callbacks that only keep the
// blocks (the work the pass cannot avoid). The placement tools the previews
// call are stand-ins that accept every preview, so the figure is the zone's own
// work over the generation. The ratio row times both in turn.
#include <benchmark/benchmark.h>

#include <boost/signals2/connection.hpp>

#include <chrono>
#include <cmath>
#include <memory>

#include "../../ViewPlacement/tests/vplPlacementWorld.h"
#include "TestSupport/tfStringTable.h"
#include "cmeMessage.h"
#include "sbPlacementRuler.h"
#include "sbPsEntityPosition.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "ssfSurfaceManager.h"
#include "stPsTransportLine.h"
#include "vplPlacementManager.h"
#include "vplPlacementSurface.h"
#include "vplzCoBuildingMapZone.h"
#include "vplzCoRoadmapZone.h"
#include "vplzRoadmap.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadmapZone.h"
#include "vplzZoningManager.h"

namespace
{
// Every placement type's tool: opens, takes its path and finds each preview valid.
class vplzBenchTool : public vplPlacementSurface
{
public:
    bool Open(vplPlacementState*) override { return true; }
    void Close(vplPlacementState*) override {}
    bool SetPath(vplPlacementState* state, const oxVector<P3f>& points) override
    {
        // Calls vplPlacement's version by name, so the path is handled there and not by the direct
        // base class.
        return vplPlacement::SetPath(state, points);
    }
    void UpdatePreview(vplPlacementState*) override {}
    bool Update(vplPlacementState* state) override
    {
        // Validity is stored in the state as well as returned, so a reader of either one sees an
        // accepted preview.
        state->m_bValid = true;
        return true;
    }
    bool Commit(vplPlacementState*) override { return true; }
};

// Six corners on a circle of radius 200, then a click 10 m from the last one
// that closes the outline.
oxVector<P3f> vplzBenchCorners()
{
    oxVector<P3f> corners;
    for (u32 i = 0; i < 6; ++i)
    {
        // The step is a sixth of a full turn, which puts neighbouring corners 200 apart. The extra
        // 0.2 radians turn the figure so that no corner lies on an axis.
        const f32 angle = 1.0471976f * (f32)i + 0.2f;
        corners.push_back(P3f(200.f * std::cos(angle), 200.f * std::sin(angle), 0.f));
    }
    // A copy, not a reference, because push_back may move the vector's storage. The sixth corner
    // is about (132.4, -149.9), so the closing click lands at about (142.4, -149.9).
    const P3f last = corners.back();
    corners.push_back(P3f(last.x + 10.f, last.y, 0.f));
    return corners;
}

// Holds everything a zone pass needs, set up in the constructor and taken down by hand in the
// destructor. Setup can fail without an exception and then leaves tool null, so IsReady must be
// checked before Pass or Generation, which use tool and component unchecked.
struct vplzRoadmapZoneBenchWorld
{
    vplzRoadmapZoneBenchWorld()
    {
        tfEnsureStringTable();
        world = std::make_unique<vplPlacementWorld>();
        world->m_oEntities.SetDataRoot("");
        ceTestWorld::InitSections(positions, "ENTITYPOSITION", "EntityPosition", sbEPrototypeSection_ENTITYPOSITION);
        ceTestWorld::InitSections(lines, "TRANSPORTLINE", "TransportLine", sbEPrototypeSection_TRANSPORTLINE);
        // The entity manager is handed the addresses of two members of this struct, so the pools
        // must stay usable until the world is gone.
        world->m_oEntities.AddPrototypeSectionPool(&positions);
        world->m_oEntities.AddPrototypeSectionPool(&lines);
        // Parents come first: the zone pool is given the surface pool, and both map zone pools are
        // given the zone pool.
        ceComponentPool* surfacePool = world->m_oWorld.AddPool<ssfCoSurfacePosition>(
            "SSFCOSURFACEPOSITION", ssfCoSurfacePosition::E_COMPONENT_TYPE);
        ceComponentPool* zones =
            world->m_oWorld.AddPool<vplzCoZone>("VPLZCOZONE", vplzCoZone::E_COMPONENT_TYPE, 0, surfacePool);
        world->m_oWorld.AddPool<vplzCoBuildingMapZone>("VPLZCOBUILDINGMAPZONE", vplzCoBuildingMapZone::E_KIND_TYPE, 0,
                                                       zones);
        world->m_oWorld.AddPool<vplzCoRoadmapZone>("VPLZCOROADMAPZONE", vplzCoRoadmapZone::E_KIND_TYPE, 0, zones);
        world->m_oEntities.AddEntityPattern(world->m_oWorld.AddPattern("BUILDINGMAPZONE", {"VPLZCOBUILDINGMAPZONE"}));
        world->m_oEntities.AddEntityPattern(world->m_oWorld.AddPattern("ROADMAPZONE", {"VPLZCOROADMAPZONE"}));
        world->m_oEntities.AddEntityPattern(world->m_oWorld.AddPattern("ROADLINE", {"VPLBRICK"}));
        world->m_oEntities.AddEntityPattern(world->m_oWorld.AddPattern("RESIDENCE", {"VPLBRICK"}));
        // A message of type 0 carries an entity to be released. Without this handler the entities
        // given up that way would stay alive and pile up from pass to pass.
        deletion = world->m_oMessenger.Connect([this](const cmeMessage& message) {
            if (message.GetType() == 0)
                world->m_oEntities.ReleaseEntity(static_cast<ceEntity*>(message.GetData()));
        });
        feedbacks.SetUpHandlers();
        // The factory ignores the type number it is asked for and makes a new accepting tool each
        // time.
        placement = std::make_unique<vplPlacementManager>(
            nullptr, [](s32) -> vplPlacement* { return OX_NEW(1) vplzBenchTool(); });
        placement->Init();
        placement->Ignite(cmIgniteContext());
        surfaces = std::make_unique<ssfSurfaceManager>(nullptr);
        surfaces->Init();
        surfaces->Ignite(cmIgniteContext());
        zoning = std::make_unique<vplzZoningManager>();
        zoning->Init();
        zoning->Ignite(cmIgniteContext());
        ruler = std::make_unique<sbPlacementRuler>();
        ruler->SetGridStep(10.f);
        // A failure at any step passes down as null: no prototype means no entity, then no
        // component, then no tool. The dynamic_cast also gives null when the component's tool is
        // of another kind.
        ceEntityPrototype* prototype =
            world->m_oEntities.GetPrototype("Data/Design/Buildings/Construction/Zone/RadialZone.class");
        entity = prototype ? world->m_oEntities.CreateEntity(prototype, true) : nullptr;
        component =
            entity ? static_cast<vplzCoRoadmapZone*>(entity->GetComponent(vplzCoRoadmapZone::E_KIND_TYPE)) : nullptr;
        tool = component ? dynamic_cast<vplzRoadmapZone*>(component->GetZoneTool()) : nullptr;
        corners = vplzBenchCorners();
        keeper = std::make_unique<vplzCoZone>();
    }
    ~vplzRoadmapZoneBenchWorld()
    {
        // Cleared while the managers, the entity and the deletion handler are all still there,
        // since giving the previews back may need them.
        if (tool)
            tool->Clear();
        // Has to come before the entity is released, because the list of feedbacks is read from
        // its component.
        DropFeedbacks();
        keeper.reset();
        if (entity)
            world->m_oEntities.ReleaseEntity(entity);
        ruler.reset();
        zoning->ResetPlacement();
        zoning->PurgeEntityPools();
        surfaces->Stop();
        surfaces->Exit();
        surfaces.reset();
        // The handler uses world, so it is cut off before world is reset; left to the member's own
        // destructor, it would stay connected until after that.
        deletion.disconnect();
        zoning->Stop();
        zoning->Exit();
        zoning.reset();
        placement->Stop();
        placement->Exit();
        placement.reset();
        feedbacks.Stop();
        // Goes before the two section pools are shut down, because its entity manager was given
        // their addresses.
        world.reset();
        positions.Exit();
        lines.Exit();
    }
    bool IsReady() const { return tool != nullptr; }

    // The feedbacks a pass leaves, freed as the placement manager frees them.
    void DropFeedbacks()
    {
        // The destructor also calls this after a failed setup, when there is no component.
        if (!component)
            return;
        feedbacks.DeleteFeedbacks(component->GetFeedbacks());
        // Emptied after the deletion so that the component keeps no pointers to freed feedbacks
        // and the next pass does not delete them again.
        component->GetFeedbacks().clear();
    }
    // One cursor move: the whole zone pass. The number of previews it left.
    u32 Pass()
    {
        // The corners are the same on each call, so the passes repeat equal work. The previews
        // stay in the tool afterwards, which is why they can still be counted once the feedbacks
        // are gone.
        tool->Update(corners);
        DropFeedbacks();
        return (u32)tool->GetSurfaces().size();
    }
    // The same generation alone: the blocks kept, nothing made of them.
    u32 Generation()
    {
        // Created, reset and destroyed within one call, so road maps do not add up over the
        // iterations.
        vplzRoadmap* roadmap = zoning->CreateRoadmap(vplzERoadmapType_RADIAL);
        roadmap->m_pZone = component;
        u32 reported = 0;
        vplzRoadmapGenerateArgs args;
        args.m_vPoints = corners;
        // Points at the component's own parameters, so both sides of the comparison work from one
        // set.
        args.m_pParams = &component->GetParams();
        // The callbacks hold a reference to the local count, so they may run only until this
        // function returns; the road map that received them is destroyed before that.
        args.OnRoad = [&reported](vplzRoad*) { ++reported; };
        args.OnZoneSurface = [this, &reported](vplzZoneSurface* surface) {
            // All surfaces share the one keeper as their placement, so no zone entity is made for
            // a block.
            surface->SetPlacement(keeper.get());
            ++reported;
        };
        args.OnInterior = [&reported](vplzEntitySelector*, vplzRoadmapInterior*) { ++reported; };
        // The arguments are moved from here and must not be read afterwards.
        roadmap->Generate(std::move(args));
        roadmap->Reset();
        zoning->DestroyRoadmap(roadmap);
        return reported;
    }

    std::unique_ptr<vplPlacementWorld> world;
    ceTypedPrototypeSectionPool<sbPsEntityPosition> positions;
    ceTypedPrototypeSectionPool<stPsTransportLine> lines;
    boost::signals2::scoped_connection deletion;
    scnFeedbackManager feedbacks;
    std::unique_ptr<vplPlacementManager> placement;
    std::unique_ptr<ssfSurfaceManager> surfaces;
    std::unique_ptr<vplzZoningManager> zoning;
    std::unique_ptr<sbPlacementRuler> ruler;
    // Not owned through this pointer: the destructor releases the entity through the entity
    // manager. The component and the tool are reached through it and must not be used after that
    // release.
    ceEntity* entity = nullptr;
    vplzCoRoadmapZone* component = nullptr;
    vplzRoadmapZone* tool = nullptr;
    std::unique_ptr<vplzCoZone> keeper;
    oxVector<P3f> corners;
};

void BM_RoadmapZonePass(benchmark::State& state)
{
    vplzRoadmapZoneBenchWorld bench;
    // Pass would dereference a null tool, so the run ends here and reports an error instead of a
    // time.
    if (!bench.IsReady())
    {
        state.SkipWithError("the shipped RadialZone.class did not make a road-map zone");
        return;
    }
    // The time includes freeing the feedbacks, which Pass does itself.
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Pass());
}
BENCHMARK(BM_RoadmapZonePass);

void BM_RoadmapGeneration(benchmark::State& state)
{
    vplzRoadmapZoneBenchWorld bench;
    if (!bench.IsReady())
    {
        state.SkipWithError("the shipped RadialZone.class did not make a road-map zone");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Generation());
}
BENCHMARK(BM_RoadmapGeneration);

void BM_RoadmapZonePassInTurn(benchmark::State& state)
{
    vplzRoadmapZoneBenchWorld bench;
    // One world serves both sides, so this single check covers Pass and Generation.
    if (!bench.IsReady())
    {
        state.SkipWithError("the shipped RadialZone.class did not make a road-map zone");
        return;
    }
    using Clock = std::chrono::steady_clock;
    f64 pass = 0.0, generation = 0.0;
    bool passFirst = true;
    for (auto _ : state)
    {
        for (int side = 0; side < 2; ++side)
        {
            // With passFirst true the zone pass is side 0; the flag flips after each iteration, so
            // neither side always runs on the caches the other has just filled. Generation runs
            // while the last pass's previews are still standing.
            const bool doPass = (side == 0) == passFirst;
            const auto start = Clock::now();
            benchmark::DoNotOptimize(doPass ? bench.Pass() : bench.Generation());
            (doPass ? pass : generation) += std::chrono::duration<f64>(Clock::now() - start).count();
        }
        passFirst = !passFirst;
    }
    // Summed times, not a mean of single ratios: 3 s of passes over 2 s of generation gives 1.5.
    // It stays 0 when no generation time was measured.
    state.counters["ratio"] = generation > 0.0 ? pass / generation : 0.0;
}
BENCHMARK(BM_RoadmapZonePassInTurn);
} // namespace
