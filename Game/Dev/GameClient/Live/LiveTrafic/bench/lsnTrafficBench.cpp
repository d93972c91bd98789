// One frame of the road traffic: 2,000 or 10,000 vehicles (lsnMetaBehaviour_V with their actors)
// on the car lanes of a 20 x 20 grid of demo-city roads, each road bound to an lsnBindingMetaTrack,
// every binding's Update run once (what the traffic controller does each frame) and the actors'
// post-transform pass, against a plain loop over arrays applying the same formulas (the desired
// speed reached with the acceleration, the follow factor of the leader from a sorted array through
// the brake factor), moving each position with smtMetaTrack::ComputeTrafficPosition and writing
// each position and heading (atan2) into an array of transforms. On both sides a vehicle about to
// reach its lane's end starts again at the lane's start, so the traffic stays the same, and every
// lane is sorted after its pass. The counter "allocations" gives the memory manager's allocations
// in the last timed frame (steady state), "vehicles" the vehicles moved.
// TrafficFloorInTurn times, against the same plain loop, that loop plus the work the vehicles must
// do beyond it: each vehicle drives an actor of its own (made beside the vehicle's, so as far apart
// in memory), its position and direction set and the actors' post-transform pass run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "TestSupport/stDemoCity.h"
#include "TestSupport/tfBenchRatio.h"
#include "cglTimeDesc.h"
#include "lbLiveLinks.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnActorVehicle.h"
#include "lsnBindingMetaTrack.h"
#include "lsnLaneCamera.h"
#include "lsnMetaBehaviour_V.h"
#include "lsnMetaLane.h"
#include "lsnPrototype.h"
#include "oxMem.h"
#include "oxRandom.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stConnectorLine.h"
#include "stCoTransportLine.h"
#include "stTransportManager.h"

namespace
{
constexpr u32 kRoads = 20;
constexpr f32 kSpacing = 50.0f;
constexpr f32 kDt = 1.0f / 30.0f;
// A vehicle whose front would pass this close to the lane's end starts again.
constexpr f32 kRestart = 1.0f;

u64 TrafficAllocations()
{
    oxMem* memory = oxMem::s_GetInstance();
    u64 total = 0;
    for (u32 i = 0; memory && i < E_OX_MAX_ALLOCATORS; ++i)
        total += memory->GetAllocatorAllocationCount(i);
    return total;
}

bool VisibleCamera(lbLiveCameraData& out)
{
    out.m_LiveData.m_bVehicleVisible = true;
    out.m_fHeight = 50.0f;
    return true;
}

// The vehicle of the bench: the vehicle model, started again at its lane's start before it would
// reach the end.
class BenchVehicle : public lsnMetaBehaviour_V<BenchVehicle>
{
public:
    void Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader) override
    {
        if (m_fDistance + m_fHalfLength + m_fSpeed * time.m_fGameDeltaTime > m_pLane->GetLength() - kRestart)
            PlaceAt(0.0f);
        lsnMetaBehaviour_VBase::Update(time, leader);
    }
    // The vehicle stays on its lane: no next metatrack.
    void PrepareNextTrack() override
    {
        m_oPosition.m_pNextMetaTrack = nullptr;
        m_oPosition.m_iNextLane = -1;
    }
};

// The demo city with a 20 x 20 grid of roads in place of its own, built outside a test run.
class TrafficGrid : public stDemoCityKit
{
public:
    void TestBody() override {}
    bool Build()
    {
        SetUp();
        if (HasFatalFailure())
            return false;
        m_uCar = m_pTracks->GetVehicleTypeId("Car", true);
        const f32 extent = kSpacing * (f32)(kRoads + 1);
        bool placed = true;
        for (u32 i = 0; i < kRoads; ++i)
            placed =
                Place(P3f(0.0f, kSpacing * (f32)(i + 1), 0.0f), P3f(extent, kSpacing * (f32)(i + 1), 0.0f)) && placed;
        for (u32 i = 0; i < kRoads; ++i)
            placed =
                Place(P3f(kSpacing * (f32)(i + 1), 0.0f, 0.0f), P3f(kSpacing * (f32)(i + 1), extent, 0.0f)) && placed;
        return placed;
    }
    void Destroy() { TearDown(); }
    u32 m_uCar = 0;
};

// One vehicle of the plain side.
struct PlainVehicle
{
    f32 m_fDistance;
    f32 m_fSpeed;
    f32 m_fDesired;
    f32 m_fHalfLength;
    f32 m_fAcceleration;
    smtTrafficPosition* m_pPosition;
    P3f* m_pTransform;  // position, then the heading in the next slot's x
    lsnActor* m_pActor; // driven by the floor only
};

struct PlainLane
{
    smtMetaTrack* m_pTrack;
    u32 m_uLane;
    f32 m_fLength;
    f32 m_fSign;
    std::vector<PlainVehicle> m_vVehicles;
};

f32 PlainBrake(f32 gap, f32 v, f32 dt)
{
    if (gap == FLT_MAX)
        return 1.0f;
    const f32 safe = 0.5f * v + 0.5f;
    const f32 room = gap - v * dt;
    if (room >= safe)
        return 1.0f;
    if (room < 0.5f)
        return 0.0f;
    const f32 r = room / safe;
    return r < 0.01f ? 0.0f : std::sqrt(r);
}

// The traffic frame against the plain loop, or (floor) the plain loop driving its actors against it.
void TrafficInTurn(benchmark::State& state, bool floor)
{
    const u32 wanted = (u32)state.range(0);
    TrafficGrid grid;
    if (!grid.Build())
    {
        state.SkipWithError("the grid could not be placed");
        grid.Destroy();
        return;
    }
    lmdLiveRandom random;
    random.Reseed(5u);
    lsnActor::s_CreateTransformActors(wanted + 16);
    lbLiveLinks::s_Get().m_pfnCameraData = &VisibleCamera;
    std::vector<std::unique_ptr<lsnBindingMetaTrack>> bindings;
    for (stCoTransportLine* line : grid.m_pManager->GetLines())
    {
        auto binding = std::make_unique<lsnBindingMetaTrack>();
        if (binding->ExtractLanes(line->GetEntity(), line->GetConnector()))
        {
            binding->SetEnabled(true);
            bindings.push_back(std::move(binding));
        }
        else
            binding->Release();
    }
    std::vector<lsnMetaLanePtr> lanes;
    for (const std::unique_ptr<lsnBindingMetaTrack>& binding : bindings)
        for (const lsnMetaLanePtr& lane : binding->m_vLanes)
            if (lane && lane->GetBehaviourType() == stETrafficBehaviour_VEHICLE && lane->GetLength() > 20.0f &&
                lane->GetMetaLane()->CarriesVehicle(grid.m_uCar))
            {
                lane->SetMayPass(true);
                lanes.push_back(lane);
            }
    auto prototype = lsnPrototypePtr(new lsnPrototype_Vehicle());
    prototype->SetKey("data/design/actor/vehicle/car");
    auto* pawn = static_cast<lsnPrototype_Vehicle*>(prototype.get());
    pawn->m_fVelocity = 14.0f;
    pawn->m_fAcceleration = 3.0f;
    pawn->m_fHalfLength = 2.0f;
    pawn->m_fHalfWidth = 1.0f;
    // The vehicles spread over the lanes in turn, evenly along each lane.
    const u32 perLane = (wanted + (u32)lanes.size() - 1) / (u32)lanes.size();
    std::vector<PlainLane> plain;
    std::vector<smtTrafficPosition> positions(wanted);
    std::vector<P3f> transforms(2 * wanted);
    std::vector<lsnActorPtr> floorActors;
    floorActors.reserve(wanted);
    u32 placed = 0;
    for (const lsnMetaLanePtr& lane : lanes)
    {
        PlainLane flat{lane->GetMetaTrack(),
                       lane->GetLaneIndex(),
                       lane->GetLength(),
                       lane->GetDirection() == strETrackOrientation_REVERT ? -1.0f : 1.0f,
                       {}};
        const f32 step = (lane->GetLength() - 10.0f) / (f32)perLane;
        for (u32 k = 0; k < perLane && placed < wanted; ++k, ++placed)
        {
            lsnActorPtr actor(new lsnActorVehicle());
            actor->SetPrototype(prototype);
            lsnActorPtr floorActor(new lsnActorVehicle());
            floorActor->SetPrototype(prototype);
            const lsnMetaBehaviourPtr vehicle = BenchVehicle::s_Create(actor, lane.get());
            const f32 d = 1.0f + step * (f32)k;
            if (!vehicle->PlaceAt(d))
                continue;
            lane->AttachBehaviour(vehicle);
            smtTrafficPosition& p = positions[placed];
            flat.m_pTrack->PlaceTraffic(p, grid.m_uCar, flat.m_uLane, lane->ToTrackDistance(d), flat.m_fSign);
            const auto& v = static_cast<const lsnMetaBehaviour_VBase&>(*vehicle);
            flat.m_vVehicles.push_back(PlainVehicle{d, v.m_fSpeed, v.m_fDesiredSpeed, v.m_fHalfLength,
                                                    v.m_fAcceleration, &p, &transforms[2 * placed], floorActor.get()});
            floorActors.push_back(floorActor);
        }
        lane->SortBehaviours();
        std::sort(flat.m_vVehicles.begin(), flat.m_vVehicles.end(),
                  [](const PlainVehicle& a, const PlainVehicle& b) { return a.m_fDistance > b.m_fDistance; });
        plain.push_back(std::move(flat));
    }
    cglTimeDesc time;
    time.m_fDeltaTime = kDt;
    time.m_fGameDeltaTime = kDt;
    time.m_fRasterDelta[0] = kDt;
    oxRandom plainRandom(5u);
    // A first frame outside the timing: the lists and the post-transform list reach their room.
    for (const std::unique_ptr<lsnBindingMetaTrack>& binding : bindings)
        binding->Update(time);
    lsnActor::s_PostProcess(time);
    u64 allocations = 0;
    // The plain loop; with drive, each vehicle's actor placed too and the post-transform pass run.
    const auto plainFrame = [&](bool drive) {
        for (PlainLane& lane : plain)
        {
            const PlainVehicle* leader = nullptr;
            for (PlainVehicle& v : lane.m_vVehicles)
            {
                const f32 r = v.m_fDesired;
                const f32 desired = std::min(r, v.m_fSpeed + 0.5f * r * v.m_fAcceleration * kDt);
                const f32 front = v.m_fDistance + v.m_fHalfLength;
                const f32 gap = leader ? leader->m_fDistance - front - leader->m_fHalfLength : FLT_MAX;
                const f32 speed = desired * PlainBrake(gap, v.m_fSpeed, kDt);
                smtTrafficPosition& p = *v.m_pPosition;
                if (front + v.m_fSpeed * kDt > lane.m_fLength - kRestart)
                {
                    v.m_fDistance = 0.0f;
                    lane.m_pTrack->PlaceTraffic(p, p.m_uVehicleType, lane.m_uLane,
                                                lane.m_fSign < 0.0f ? lane.m_fLength : 0.0f, lane.m_fSign);
                }
                v.m_fSpeed = speed;
                const f32 d = speed * kDt;
                v.m_fDistance += d;
                if (d != 0.0f)
                    lane.m_pTrack->ComputeTrafficPosition(p, lane.m_fSign * d, plainRandom);
                P3f& dir = p.m_vDirection;
                const f32 length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
                if (length > 0.0f)
                    dir = P3f(dir.x / length, dir.y / length, dir.z / length);
                v.m_pTransform[0] = p.m_vPosition;
                v.m_pTransform[1] = P3f(std::atan2(dir.y, dir.x), 0.0f, 0.0f);
                if (drive)
                {
                    v.m_pActor->SetPosition(p.m_vPosition);
                    v.m_pActor->SetDirection(dir, true, true);
                }
                leader = &v;
            }
            std::sort(lane.m_vVehicles.begin(), lane.m_vVehicles.end(),
                      [](const PlainVehicle& a, const PlainVehicle& b) { return a.m_fDistance > b.m_fDistance; });
        }
        if (drive)
            lsnActor::s_PostProcess(time);
    };
    tfBenchSidesInTurn(
        state,
        [&]() {
            if (floor)
                return tfTimeThreadCPU([&]() { plainFrame(true); });
            const u64 before = TrafficAllocations();
            const double seconds = tfTimeThreadCPU([&]() {
                // As the traffic controller does: the camera asked once for every binding's lanes.
                const lsnLaneCamera::FrameScope camera;
                for (const std::unique_ptr<lsnBindingMetaTrack>& binding : bindings)
                    binding->Update(time);
                for (const lsnMetaLanePtr& lane : lanes)
                    lane->SortBehaviours();
                lsnActor::s_PostProcess(time);
            });
            allocations = TrafficAllocations() - before;
            return seconds;
        },
        [&]() { return tfTimeThreadCPU([&]() { plainFrame(false); }); });
    u32 vehicles = 0;
    for (const lsnMetaLanePtr& lane : lanes)
        vehicles += (u32)lane->GetBehaviours().size();
    if (!floor)
        state.counters["allocations"] = (double)allocations;
    state.counters["vehicles"] = (double)vehicles;
    floorActors.clear();
    lanes.clear();
    for (std::unique_ptr<lsnBindingMetaTrack>& binding : bindings)
        binding->Release();
    bindings.clear();
    lbLiveLinks::s_Get().m_pfnCameraData = nullptr;
    lsnActor::s_DestroyTransformActors();
    grid.Destroy();
}
void TrafficFrameInTurn(benchmark::State& state) { TrafficInTurn(state, false); }
void TrafficFloorInTurn(benchmark::State& state) { TrafficInTurn(state, true); }
BENCHMARK(TrafficFrameInTurn)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(TrafficFloorInTurn)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
