// One layout visibility pass over 20,000 layouts of four entries whose candidates cross the near
// distance every frame, so that each pass decides up to 20,000 spawns and carries out as many as
// its near and far budgets of 256 entries allow, nearest first. Its peer updates the same records
// in an std::unordered_map keyed by component, lists the same decisions and std::partial_sort's
// them for as many as the pass carried out, applying their states. The allocation row counts the
// global operator new calls of the pass once its records and lists exist.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfBenchRatio.h"
#include "TestSupport/tfStringTable.h"
#include "cbContainerBank.h"
#include "cglTimeDesc.h"
#include "dltLayoutVisibilityManager.h"
#include "sltCoLayouts.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"

namespace
{
std::atomic<u64> g_uLayoutBenchAllocations{0};
}

// The counting allocator hands out malloc's blocks; the compiler cannot see that new and delete
// are replaced together once it inlines them into one function.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    g_uLayoutBenchAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace
{
constexpr u32 k_uLayouts = 20000;
constexpr u32 k_uEntries = 4;
constexpr u32 k_uBudget = 256;

class BenchVisibilityLayouts : public sltCoLayouts
{
public:
    sltLayoutInstance* GetLayoutInstance() const override { return m_pInstance; }
    sltLayoutInstance* m_pInstance = nullptr;
};

// The peer's record and decision: the same fields, updated and sorted the plain way.
struct PeerRecord
{
    s32 m_iState = dltEVisibilityState_DESPAWNED;
    bool m_bFar = false;
    f32 m_fDistance = 0.f;
    u32 m_uFrame = 0;
};

struct PeerDecision
{
    PeerRecord* m_pRecord;
    s32 m_iAction;
    f32 m_fDistance;
};

struct LayoutVisibilityWorld : tfStringTableFirst
{
    LayoutVisibilityWorld()
    {
        cbContainerBank::Create();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<BenchVisibilityLayouts>("SLTCOLAYOUTS", 18);
        m_oInstance.GetBindings().assign(k_uEntries, &m_oBinding);
        for (u32 i = 0; i < k_uLayouts; ++i)
        {
            m_vLayouts.push_back(std::make_unique<BenchVisibilityLayouts>());
            m_vLayouts.back()->m_pInstance = &m_oInstance;
        }
        // Spread over [0, 2 x near): each frame moves every layout across the near distance.
        for (u32 frame = 0; frame < 2; ++frame)
            for (u32 i = 0; i < k_uLayouts; ++i)
            {
                const f32 spread = (f32)((i * 7919u) % k_uLayouts) / (f32)k_uLayouts;
                const f32 distance = frame == 0 ? spread * 100.f : 100.f + spread * 100.f;
                m_avCandidates[frame].push_back({m_vLayouts[i].get(), distance});
            }
        m_oManager.SetNearSquaredDistance(100.f);
        m_oManager.SetRender(false);
        m_oManager.SetBudgets(k_uBudget, k_uBudget, k_uBudget);
        m_Peer.reserve(k_uLayouts * 2);
        m_vPeerDecisions.reserve(k_uLayouts);
    }
    ~LayoutVisibilityWorld()
    {
        m_oInstance.GetBindings().clear();
        m_vLayouts.clear();
        m_pWorld.reset();
        cbContainerBank::Destroy();
    }
    void Pass()
    {
        cglTimeDesc time;
        time.m_uFrame = ++m_uFrame;
        m_oManager.Update(time, m_avCandidates[m_uFrame & 1]);
    }
    // The same sightings and choice through an unordered_map, sorted as far as the pass went.
    void PeerPass(u32 taken)
    {
        ++m_uPeerFrame;
        const oxVector<dltLayoutVisibilityCandidate>& candidates = m_avCandidates[m_uPeerFrame & 1];
        for (const dltLayoutVisibilityCandidate& candidate : candidates)
        {
            PeerRecord& record = m_Peer[candidate.m_pCoLayouts];
            record.m_bFar = 100.f < candidate.m_fSquaredDistance;
            record.m_fDistance = candidate.m_fSquaredDistance;
            record.m_uFrame = m_uPeerFrame;
        }
        // A layout whose form differs from its distance's asks for the other form.
        m_vPeerDecisions.clear();
        for (auto& [layouts, record] : m_Peer)
        {
            const s32 wanted = record.m_bFar ? dltEVisibilityState_FAR : dltEVisibilityState_NEAR;
            if (record.m_iState == wanted)
                continue;
            const s32 action = record.m_bFar ? dltEVisibilityAction_FAR_SPAWN : dltEVisibilityAction_NEAR_SPAWN;
            m_vPeerDecisions.push_back({&record, action, record.m_fDistance});
        }
        const u32 k = std::min<u32>(taken, (u32)m_vPeerDecisions.size());
        std::partial_sort(m_vPeerDecisions.begin(), m_vPeerDecisions.begin() + k, m_vPeerDecisions.end(),
                          [](const PeerDecision& a, const PeerDecision& b) {
                              return a.m_iAction != b.m_iAction ? a.m_iAction > b.m_iAction
                                                                : a.m_fDistance < b.m_fDistance;
                          });
        for (u32 i = 0; i < k; ++i)
        {
            PeerRecord& record = *m_vPeerDecisions[i].m_pRecord;
            record.m_iState = record.m_bFar ? dltEVisibilityState_FAR : dltEVisibilityState_NEAR;
        }
        benchmark::DoNotOptimize(m_vPeerDecisions.data());
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    sltLayoutEntryBinding m_oBinding;
    sltLayoutInstance m_oInstance;
    std::vector<std::unique_ptr<BenchVisibilityLayouts>> m_vLayouts;
    oxVector<dltLayoutVisibilityCandidate> m_avCandidates[2];
    dltLayoutVisibilityManager m_oManager;
    u32 m_uFrame = 0;
    u32 m_uPeerFrame = 0;
    std::unordered_map<const sltCoLayouts*, PeerRecord> m_Peer;
    std::vector<PeerDecision> m_vPeerDecisions;
};

void LayoutVisibilityInTurn(benchmark::State& state)
{
    LayoutVisibilityWorld world;
    // Warm-up: every record made, every list at its size.
    for (u32 i = 0; i < 4; ++i)
    {
        world.Pass();
        world.PeerPass(0);
    }
    if (world.m_oManager.GetStateCount() != k_uLayouts)
    {
        state.SkipWithError("the pass did not record every layout");
        return;
    }
    // 256 entries of four: 64 decisions, the last one exhausting the budget, on each list.
    const u32 taken = 2 * (k_uBudget / k_uEntries);
    u64 passes = 0, allocations = 0;
    tfBenchSidesInTurn(
        state,
        [&]() {
            ++passes;
            const u64 before = g_uLayoutBenchAllocations.load();
            const double seconds = tfTimeThreadCPU([&]() { world.Pass(); });
            allocations += g_uLayoutBenchAllocations.load() - before;
            return seconds;
        },
        [&]() { return tfTimeThreadCPU([&]() { world.PeerPass(taken); }); });
    state.counters["allocations_per_update"] = passes ? (double)allocations / (double)passes : 0.0;
}
BENCHMARK(LayoutVisibilityInTurn)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
