// Traffic movement: 10,000 cars on the outbound lane of a road of 100 sections,
// each moved 1,000 steps of 0.5 through the metatrack's movement, against a
// plain walker advancing the same cars over the same lane polyline. A car that
// reaches the lane's end starts again at its start, in both. The "allocations"
// counter gives the memory manager's allocations during the timed moves, "max_gap"
// the largest distance between a car and its walker after the last round.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/tfBenchRatio.h"
#include "oxMem.h"
#include "oxRandom.h"
#include "sbSimMessenger.h"
#include "smtTrafficPosition.h"
#include "stJunctionLinkKit.h"

namespace
{
constexpr u32 kActors = 10000;
constexpr u32 kSteps = 1000;
constexpr f32 kStep = 0.5f;
constexpr u32 kSections = 100;
constexpr u32 kTracksPerLane = 4;

u64 AllocationCount()
{
    oxMem* memory = oxMem::s_GetInstance();
    u64 total = 0;
    for (u32 i = 0; memory && i < E_OX_MAX_ALLOCATORS; ++i)
        total += memory->GetAllocatorAllocationCount(i);
    return total;
}

// The link kit's road, built outside a test run.
class stMovementWorld : public stJunctionLinkTest
{
public:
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
        m_pMessenger.reset();
        TearDown();
    }
    // Lane 0's points: from x = 10, one every track length, at y = -3.
    std::vector<P3f> LanePolyline() const
    {
        std::vector<P3f> points;
        const f32 track = 40.0f / (f32)kTracksPerLane;
        for (u32 k = 0; k <= kSections * kTracksPerLane; ++k)
            points.push_back(P3f(10.0f + track * (f32)k, -3.0f, 0.0f));
        return points;
    }

    smtMetaTrack* m_pTrack = nullptr;
    u32 m_uCar = 0;
    std::unique_ptr<sbSimMessenger> m_pMessenger;
};

// Segment index and distance into it over the polyline's points.
struct PlainWalker
{
    u32 m_uSegment = 0;
    f32 m_fAlong = 0.0f;
    f32 m_fLaneDistance = 0.0f;
    P3f m_vPosition{0.0f, 0.0f, 0.0f};
    P3f m_vDirection{0.0f, 0.0f, 0.0f};
};

// Moves the walker on by the distance from its current segment.
void Advance(PlainWalker& w, const std::vector<P3f>& points, f32 distance)
{
    w.m_fLaneDistance += distance;
    w.m_fAlong += distance;
    for (;;)
    {
        const P3f d = points[w.m_uSegment + 1] - points[w.m_uSegment];
        const f32 length = std::sqrt(d.x * d.x + d.y * d.y);
        if (w.m_fAlong <= length || w.m_uSegment + 2 >= points.size())
        {
            w.m_vPosition = points[w.m_uSegment] + d * (w.m_fAlong / length);
            w.m_vDirection = d;
            return;
        }
        w.m_fAlong -= length;
        ++w.m_uSegment;
    }
}

void Place(PlainWalker& w, const std::vector<P3f>& points, f32 distance)
{
    w = PlainWalker();
    Advance(w, points, distance);
}

f32 StartOf(u32 actor) { return (f32)(actor % 7919) * 0.5f; }

void MoveActors(benchmark::State& state)
{
    stMovementWorld world;
    world.Build();
    smtMetaTrack* track = world.m_pTrack;
    const f32 length = track->GetLane(0)->GetLength();
    std::vector<smtTrafficPosition> actors(kActors);
    oxRandom random(7u);
    u64 allocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        for (u32 i = 0; i < kActors; ++i)
            track->PlaceTraffic(actors[i], world.m_uCar, 0, StartOf(i), 1.0f);
        const u64 before = AllocationCount();
        state.ResumeTiming();
        for (u32 step = 0; step < kSteps; ++step)
            for (smtTrafficPosition& p : actors)
            {
                if (p.m_fLaneDistance + kStep > length)
                    track->PlaceTraffic(p, world.m_uCar, 0, 0.0f, 1.0f);
                else
                    track->ComputeTrafficPosition(p, kStep, random);
            }
        benchmark::DoNotOptimize(actors.data());
        allocations = AllocationCount() - before;
    }
    state.counters["allocations"] = (double)allocations;
    // Both sides did the same moves: the largest distance between a car and its walker.
    const std::vector<P3f> points = world.LanePolyline();
    std::vector<PlainWalker> walkers(kActors);
    for (u32 i = 0; i < kActors; ++i)
        Place(walkers[i], points, StartOf(i));
    for (u32 step = 0; step < kSteps; ++step)
        for (PlainWalker& w : walkers)
        {
            if (w.m_fLaneDistance + kStep > length)
                Place(w, points, 0.0f);
            else
                Advance(w, points, kStep);
        }
    f32 gap = 0.0f;
    for (u32 i = 0; i < kActors; ++i)
    {
        const P3f d = actors[i].m_vPosition - walkers[i].m_vPosition;
        gap = std::max(gap, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    state.counters["max_gap"] = (double)gap;
    world.Destroy();
}

void MovePlainWalkers(benchmark::State& state)
{
    stMovementWorld world;
    world.Build();
    const std::vector<P3f> points = world.LanePolyline();
    const f32 length = world.m_pTrack->GetLane(0)->GetLength();
    std::vector<PlainWalker> walkers(kActors);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (u32 i = 0; i < kActors; ++i)
            Place(walkers[i], points, StartOf(i));
        state.ResumeTiming();
        for (u32 step = 0; step < kSteps; ++step)
            for (PlainWalker& w : walkers)
            {
                if (w.m_fLaneDistance + kStep > length)
                    Place(w, points, 0.0f);
                else
                    Advance(w, points, kStep);
            }
        benchmark::DoNotOptimize(walkers.data());
    }
    world.Destroy();
}
} // namespace

BENCHMARK(MoveActors)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MovePlainWalkers)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    tfBenchRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintRatio("MoveActors", "MovePlainWalkers",
                        "traffic movement over a plain polyline walker, same moves (target <= 3)");
    return 0;
}
