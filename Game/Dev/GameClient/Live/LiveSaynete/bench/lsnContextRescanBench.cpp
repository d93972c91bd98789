// The context manager's rescan over 10,000 drawn nodes (5,000 roads of 50 path points, 5,000
// buildings, every one of them within the camera's reach), against a plain loop over the same
// two node lists doing the same owner-to-component lookups and distance tests and inserting the
// contexts into a std::set kept in the same order. Both sides run in turn in every iteration;
// the "ratio" counter is the rescan's time over the plain loop's.
#include <memory>
#include <set>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfBenchRatio.h"
#include "lbLiveLinks.h"
#include "lsnCoContext.h"
#include "lsnContextManager.h"
#include "stCoTransportLine.h"

namespace
{
constexpr u32 k_Roads = 5000;
constexpr u32 k_Buildings = 5000;
constexpr u32 k_PathPoints = 50;
// Far more than needed: the farthest node stands at (-1000, -1000, 0), about 1,414 from the eye,
// so the distance test never rejects one.
constexpr u32 k_Reach = 5000;

bool BenchEyeTarget(P3f& eye, P3f& target)
{
    eye = P3f(0.f, 0.f, 30.f);
    target = P3f(10.f, 0.f, 0.f);
    return true;
}

// Sets just the two fields this scan depends on and leaves the rest of the caller's record as it
// was.
bool BenchCameraData(lbLiveCameraData& out)
{
    out.m_LiveData.m_bSayneteVisible = true;
    out.m_LiveData.m_uDistanceMax = k_Reach;
    return true;
}

// Holds the scene for both sides: the entities in their pools, the manager under test and the two
// node lists. Check m_bReady before use, since a failed step in the constructor only clears that
// flag.
struct BenchWorld
{
    BenchWorld()
    {
        m_SavedLinks = lbLiveLinks::s_Get();
        lbLiveLinks::s_Get().m_pfnCameraEyeTarget = &BenchEyeTarget;
        lbLiveLinks::s_Get().m_pfnCameraData = &BenchCameraData;
        m_World.AddPool<lsnCoContext>(lsnCoContext::s_szTypeName, lsnCoContext::E_COMPONENT_TYPE, 0, nullptr,
                                      &m_Manager);
        m_World.AddPool<stCoTransportLine>("STCOTRANSPORTLINE", stCoTransportLine::E_COMPONENT_TYPE);
        ceEntityPrototype* road =
            m_World.AddPrototype(m_World.AddPattern("ROAD", {"STCOTRANSPORTLINE", lsnCoContext::s_szTypeName}));
        ceEntityPrototype* building =
            m_World.AddPrototype(m_World.AddPattern("BUILDING", {lsnCoContext::s_szTypeName}));
        m_bReady = m_Manager.Init();
        m_vEntities.reserve(k_Roads + k_Buildings);
        // Roads and buildings made in turn over a square of 2 km, so neither kind comes first in
        // the sets' order.
        for (u32 i = 0; i < k_Roads + k_Buildings && m_bReady; ++i)
        {
            const bool isRoad = (i % 2) == 0;
            // A grid of 100 by 100 with a spacing of 20. For i = 205 the column is 5 and the row
            // 2, which gives (-900, -960); 205 is odd, so a building stands there.
            const P3f at((f32)(i % 100) * 20.f - 1000.f, (f32)(i / 100) * 20.f - 1000.f, 0.f);
            m_vEntities.push_back(std::make_unique<ceEntity>());
            ceEntity* entity = m_vEntities.back().get();
            m_bReady = entity->Init(isRoad ? road : building);
            // Entities that are not enabled are passed over by the distance test.
            entity->Enable();
            if (isRoad)
            {
                auto* line = static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
                m_bReady = m_bReady && line;
                for (u32 p = 0; p < k_PathPoints && line; ++p)
                {
                    stTransportSection section;
                    // The points run along x in steps of 0.4, so the last is 49 * 0.4 = 19.6 from
                    // the first and the road ends before the next grid place.
                    section.SetStart(at + P3f((f32)p * 0.4f, 0.f, 0.f));
                    line->EditSections().push_back(section);
                }
                // The last field is m_bFlag32, false for roads and true for buildings; the plain
                // scan asks for it on buildings only.
                m_vRoads.push_back({entity, at, false});
            }
            else
                m_vBuildings.push_back({entity, at, true});
        }
        // The manager gets copies of the same lists that the plain side walks, so both have equal
        // input.
        m_Manager.GetVisibleNodes(lsnContextRegistry::E_NETWORK) = m_vRoads;
        m_Manager.GetVisibleNodes(lsnContextRegistry::E_BUILDING) = m_vBuildings;
    }
    ~BenchWorld()
    {
        // Has to come first: the entities' components live in pools of m_World, and the context
        // pool was given a pointer to m_Manager. Left to the members' own destruction, the manager
        // would go before the entities.
        ceTestWorld::DestroyEntities(m_vEntities);
        m_Manager.Exit();
        lbLiveLinks::s_Get() = m_SavedLinks;
    }

    lbLiveLinks m_SavedLinks;
    ceTestWorld m_World;
    lsnContextManager m_Manager;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    std::vector<lsnVisibleNode> m_vRoads;
    std::vector<lsnVisibleNode> m_vBuildings;
    bool m_bReady = false;
};

// The plain side: the same lookups and distance tests, the contexts in a std::set of the same
// order, the in-range flags cleared first as a rescan clears them.
struct PlainScan
{
    typedef std::set<lsnCoContext*, lsnContextOrder> Contexts;

    static lsnCoContext* Context(ceEntity* entity)
    {
        return static_cast<lsnCoContext*>(entity->GetComponentExact(lsnCoContext::E_COMPONENT_TYPE));
    }
    static bool InReach(const lsnVisibleNode& node, const P3f& eye, f32 reach)
    {
        ceEntity* entity = node.m_pEntity;
        if (!entity || !entity->IsEnabled())
            return false;
        // Starts at the largest float, so a road without sections is out of reach instead of at
        // distance 0.
        f32 distance = 3.4028235e38f;
        if (const auto* line =
                static_cast<const stCoTransportLine*>(entity->GetComponentExact(stCoTransportLine::E_COMPONENT_TYPE)))
        {
            // Every section is measured, with no early way out once one is near enough, which
            // makes 5,000 * 50 = 250,000 distances for the roads in each run.
            for (const stTransportSection& section : line->GetSections())
            {
                const f32 d = (eye - section.GetStart()).Length();
                if (d < distance)
                    distance = d;
            }
        }
        else
            distance = (eye - node.m_Position).Length();
        return distance <= reach;
    }
    void Run(const std::vector<lsnVisibleNode>& roads, const std::vector<lsnVisibleNode>& buildings)
    {
        // Only the flags are cleared and the sets keep their contents. From the second run on,
        // each insert finds its context already there, so the timing covers the search and not the
        // building of a set.
        for (Contexts* set : {&m_Network, &m_Buildings})
            for (lsnCoContext* context : *set)
                context->SetInRange(false);
        P3f eye, target;
        BenchEyeTarget(eye, target);
        lbLiveCameraData data;
        BenchCameraData(data);
        const f32 reach = (f32)data.m_LiveData.m_uDistanceMax;
        for (const lsnVisibleNode& node : roads)
            if (InReach(node, eye, reach))
                if (lsnCoContext* context = Context(node.m_pEntity))
                {
                    context->SetInRange(true);
                    m_Network.insert(context);
                }
        for (const lsnVisibleNode& node : buildings)
            if (node.m_bFlag32 && InReach(node, eye, reach))
                if (lsnCoContext* context = Context(node.m_pEntity))
                {
                    context->SetInRange(true);
                    m_Buildings.insert(context);
                }
    }
    Contexts m_Network;
    Contexts m_Buildings;
};

void RescanInTurn(benchmark::State& state)
{
    BenchWorld world;
    PlainScan plain;
    if (!world.m_bReady)
    {
        state.SkipWithError("the world could not be made");
        return;
    }
    // One untimed run of each side fills the sets, so that the check below can compare the counts
    // and the timed runs all start from the same state.
    world.m_Manager.Rescan();
    plain.Run(world.m_vRoads, world.m_vBuildings);
    // A side that missed nodes would do less work and make the ratio meaningless, so the benchmark
    // gives up here.
    if (world.m_Manager.GetContexts(lsnContextRegistry::E_NETWORK).size() != k_Roads ||
        world.m_Manager.GetContexts(lsnContextRegistry::E_BUILDING).size() != k_Buildings ||
        plain.m_Network.size() != k_Roads || plain.m_Buildings.size() != k_Buildings)
    {
        state.SkipWithError("not every node was found within reach");
        return;
    }
    // Each side is timed in CPU time of the thread, so waiting for other processes does not count.
    tfBenchSidesInTurn(
        state, [&]() { return tfTimeThreadCPU([&]() { world.m_Manager.Rescan(); }); },
        [&]() { return tfTimeThreadCPU([&]() { plain.Run(world.m_vRoads, world.m_vBuildings); }); });
    // Reading the sizes through DoNotOptimize keeps the compiler from treating the results as
    // unused.
    benchmark::DoNotOptimize(world.m_Manager.GetContexts(lsnContextRegistry::E_NETWORK).size());
    benchmark::DoNotOptimize(plain.m_Network.size());
}
BENCHMARK(RescanInTurn)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
