// The meta lanes' frame pass: 100 lanes of 100 behaviours each on the outbound lane of a road of
// 100 sections, every behaviour advancing 0.5 a frame through its lane (a behaviour that
// reaches the lane's end starts again at its start), each lane's pass followed by its sort,
// against a plain loop moving the same 10,000 traffic positions with
// smtMetaTrack::ComputeTrafficPosition (the same restart and the same direction normalising)
// plus one std::sort per lane of its positions by distance. The "allocations" counter gives the
// memory manager's allocations during the timed lane passes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "cglTimeDesc.h"
#include "lmdLiveRandom.h"
#include "lsnMetaBehaviour.h"
#include "lsnMetaLane.h"
#include "oxMem.h"
#include "oxRandom.h"
#include "sbSimMessenger.h"
#include "smtMetaTrack.h"
#include "smtTrafficPosition.h"
#include "stJunctionLinkKit.h"

namespace
{
constexpr u32 kLanes = 100;
constexpr u32 kPerLane = 100;
// One timed run makes 20 x 10,000 = 200,000 updates, and a behaviour that does not restart covers
// 20 x 0.5 = 10.
constexpr u32 kFrames = 20;
constexpr f32 kStep = 0.5f;
constexpr u32 kSections = 100;
constexpr u32 kTracksPerLane = 4;

u64 AllocationCount()
{
    oxMem* memory = oxMem::s_GetInstance();
    u64 total = 0;
    // Without a memory manager the loop doesn't run and the count is 0.
    for (u32 i = 0; memory && i < E_OX_MAX_ALLOCATORS; ++i)
        total += memory->GetAllocatorAllocationCount(i);
    return total;
}

void Normalise(P3f& d)
{
    const f32 length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A zero vector is left as it is, which avoids a division by zero.
    if (length > 0.0f)
        d = P3f(d.x / length, d.y / length, d.z / length);
}

// The link kit's road, built outside a test run.
class BenchWorld : public stJunctionLinkTest
{
public:
    // The test base class declares this pure virtual, so it needs a body before the world can be
    // created as a plain object.
    void TestBody() override {}
    void Build()
    {
        SetUp();
        m_pMessenger = std::make_unique<sbSimMessenger>();
        ArmShape shape;
        shape.m_uSections = kSections;
        shape.m_uTracksPerLane = kTracksPerLane;
        m_pTrack = AddShapedArm(0.0f, Road(), shape, 10.0f, false).m_pTrack;
        m_uCar = m_pTracks->GetVehicleTypeId("Car", false);
    }
    void Destroy()
    {
        // The messenger was created after SetUp, so it goes before TearDown.
        m_pMessenger.reset();
        TearDown();
    }

    smtMetaTrack* m_pTrack = nullptr;
    u32 m_uCar = 0;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
};

// Advances its step each frame through the lane; at the lane's end it starts again at 0.
class BenchBehaviour : public lsnMetaBehaviour
{
public:
    void Update(const cglTimeDesc&, const lsnMetaBehaviourPtr&) override
    {
        // The test comes before the move, and reaching the end exactly still counts as inside:
        // with a length of 100, 99.5 advances to 100 and the next update restarts at 0. The
        // overshoot is not carried over.
        if (m_oPosition.m_fLaneDistance + kStep > m_fLength)
        {
            m_pLane->GetMetaTrack()->PlaceTraffic(m_oPosition, (u32)m_iVehicleType, 0, 0.0f, 1.0f);
            // The distance is kept apart from the traffic position, so both must be reset
            // together, just as both advance by the same step below.
            m_fDistance = 0.0f;
            return;
        }
        m_fDistance += kStep;
        Advance(kStep);
    }
    // Must be set before the first Update: left at 0, every update would restart the behaviour.
    f32 m_fLength = 0.0f;
};

// Visible, spawning nothing.
class BenchLane : public lsnMetaLane
{
public:
    explicit BenchLane(smtMetaTrack* track)
    {
        m_pMetaTrack = track;
        m_uLaneIndex = 0;
        m_eBehaviour = stETrafficBehaviour_VEHICLE;
    }
    bool IsVisible() const override { return true; }
};

// Neighbours start one step of 0.5 apart. Index 7918 gives the largest start, 3959, and index 7919
// begins again at 0, so the last 2,081 of the 10,000 repeat the first starts.
f32 StartOf(u32 i) { return (f32)(i % 7919) * 0.5f; }

struct PlainEntry
{
    // A copy of the position's lane distance, used as the sort key; it must be refreshed after
    // each move and before the sort.
    f32 m_fDistance;
    smtTrafficPosition* m_pPosition;
};

void LanePassInTurn(benchmark::State& state)
{
    BenchWorld world;
    world.Build();
    lmdLiveRandom random;
    random.Reseed(7u);
    smtMetaTrack* track = world.m_pTrack;
    const f32 length = track->GetLane(0)->GetLength();
    std::vector<lsnMetaLanePtr> lanes;
    for (u32 l = 0; l < kLanes; ++l)
    {
        lsnMetaLanePtr lane = lsnMetaLane::s_Wrap(OX_NEW(10) BenchLane(track));
        for (u32 b = 0; b < kPerLane; ++b)
        {
            auto* raw = OX_NEW(10) BenchBehaviour();
            // The handle takes ownership at once; the raw pointer stays usable below because the
            // handle, and later the lane, keep the object alive.
            lsnMetaBehaviourPtr held = lsnMetaBehaviour::s_Wrap(raw);
            raw->Init(lsnActorPtr(), lane.get());
            raw->m_iVehicleType = (s32)world.m_uCar;
            raw->m_fLength = length;
            raw->PlaceAt(StartOf(l * kPerLane + b));
            lane->AttachBehaviour(held);
        }
        lane->SortBehaviours();
        lanes.push_back(lane);
    }
    // Sized once and never resized, because the entries below keep pointers to its elements.
    // Sorting moves the entries and leaves the positions in place.
    std::vector<smtTrafficPosition> plain(kLanes * kPerLane);
    std::vector<std::vector<PlainEntry>> plainLanes(kLanes);
    for (u32 l = 0; l < kLanes; ++l)
        for (u32 b = 0; b < kPerLane; ++b)
        {
            smtTrafficPosition& p = plain[l * kPerLane + b];
            track->PlaceTraffic(p, world.m_uCar, 0, StartOf(l * kPerLane + b), 1.0f);
            plainLanes[l].push_back(PlainEntry{p.m_fLaneDistance, &p});
        }
    oxRandom plainRandom(7u);
    cglTimeDesc time;
    time.m_fRasterDelta[0] = 0.0f;
    u64 allocations = 0;
    tfBenchSidesInTurn(
        state,
        [&]() {
            // The allocators are read outside the timed part, so summing their counts doesn't add
            // to the lane side's time.
            const u64 before = AllocationCount();
            const double seconds = tfTimeThreadCPU([&]() {
                for (u32 frame = 0; frame < kFrames; ++frame)
                    for (const lsnMetaLanePtr& lane : lanes)
                    {
                        lane->Update(time);
                        lane->SortBehaviours();
                    }
            });
            // Assigned, not added up, so the counter reports the last run of the lane side.
            allocations = AllocationCount() - before;
            return seconds;
        },
        [&]() {
            return tfTimeThreadCPU([&]() {
                for (u32 frame = 0; frame < kFrames; ++frame)
                    for (std::vector<PlainEntry>& entries : plainLanes)
                    {
                        for (PlainEntry& entry : entries)
                        {
                            smtTrafficPosition& p = *entry.m_pPosition;
                            // The same restart rule as BenchBehaviour::Update; the two must change
                            // together or the sides no longer do the same work.
                            if (p.m_fLaneDistance + kStep > length)
                                track->PlaceTraffic(p, world.m_uCar, 0, 0.0f, 1.0f);
                            else
                                track->ComputeTrafficPosition(p, kStep, plainRandom);
                            Normalise(p.m_vDirection);
                            entry.m_fDistance = p.m_fLaneDistance;
                        }
                        // Largest distance first. The comparison is strict, as std::sort requires,
                        // so equal distances may end in either order.
                        std::sort(entries.begin(), entries.end(), [](const PlainEntry& a, const PlainEntry& b) {
                            return a.m_fDistance > b.m_fDistance;
                        });
                    }
            });
        });
    state.counters["allocations"] = (double)allocations;
    // Counted after the runs: 10,000 shows that no behaviour left its lane on the way.
    u32 held = 0;
    for (const lsnMetaLanePtr& lane : lanes)
        held += (u32)lane->GetBehaviours().size();
    state.counters["behaviours"] = (double)held;
    // The lanes point at the world's metatrack, so they are released before the world is torn
    // down.
    lanes.clear();
    world.Destroy();
}
BENCHMARK(LanePassInTurn)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
