// One sidewalk of 500 pedestrians (lsnMetaBehaviour_P with their actors, walking both ways) and 50
// pieces of street furniture on a 1 km demo-city road, over 100 frames of the lane's pass (the
// lane sorts its walkers smallest distance first, then each walker sidesteps the furniture and
// the walkers of its sorted window and walks on), against a naive loop over arrays applying the
// same avoidance formulas to every pair of walkers (each walker tests all 499 others for being
// ahead of it and within reach) and moving each walker with smtMetaTrack::ComputeTrafficPosition.
// Both sides start every run from the same state; the set-up runs both once and stops the
// benchmark with an error unless every walker ends with the same lateral offset and distance on
// both sides. The counter "pedestrians" gives the walkers the lane holds at the end,
// "moved_aside" those whose offset a run changed. The actors' post-transform pass is the actors'
// own (live_postprocess_bench) and stays out of the timing: their list holds each actor once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "TestSupport/stDemoCity.h"
#include "TestSupport/tfBenchRatio.h"
#include "cglTimeDesc.h"
#include "lbLiveLinks.h"
#include "lmdLiveRandom.h"
#include "lsnActor.h"
#include "lsnActorPedestrian.h"
#include "lsnBindingMetaTrack.h"
#include "lsnMetaBehaviour_Kinds.h"
#include "lsnMetaBehaviour_P.h"
#include "lsnMetaLane.h"
#include "lsnPrototype.h"
#include "oxRandom.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "smtTrafficPosition.h"
#include "stConnectorLine.h"
#include "stCoTransportLine.h"
#include "stTransportManager.h"
#include "strTrackTypes.h"

namespace
{
constexpr u32 kWalkers = 500;
constexpr u32 kFurniture = 50;
constexpr u32 kFrames = 100;
constexpr f32 kDt = 1.0f / 30.0f;
constexpr f32 kRoadLength = 1000.0f;
// The walkers and the furniture keep this far from the lane's ends, which no walker reaches in
// the frames of a run.
constexpr f32 kMargin = 20.0f;
constexpr f32 kClearance = lsnMetaBehaviour_P::s_fClearance;

bool WalkersVisible(lbLiveCameraData& out)
{
    out.m_LiveData.m_bPedestrianVisible = true;
    out.m_fHeight = 50.0f;
    return true;
}

// The demo city with one straight road of 1 km in place of its own, built outside a test run.
class WalkRoad : public stDemoCityKit
{
public:
    void TestBody() override {}
    bool Build()
    {
        SetUp();
        if (HasFatalFailure())
            return false;
        return Place(P3f(0.0f, 50.0f, 0.0f), P3f(kRoadLength, 50.0f, 0.0f));
    }
    void Destroy() { TearDown(); }
};

// What a run changes of a walker.
struct WalkerState
{
    lsnMetaBehaviour_P* m_pWalker;
    smtTrafficPosition m_oPosition;
    f32 m_fDistance;
    f32 m_fLateralOffset;
    P3f m_vSide;
    P3f m_vPrevPoint;
};

// One walker of the naive side; m_uId is its index in the set-up's list.
struct PlainWalker
{
    u32 m_uId;
    f32 m_fDistance;
    f32 m_fWalkSign;
    f32 m_fLateralOffset;
    f32 m_fHalfLength;
    f32 m_fSpeed;
    P3f m_vSide;
    smtTrafficPosition m_oPosition;
};

P3f WalkPoint(const PlainWalker& w) { return w.m_oPosition.m_vPosition + w.m_vSide * w.m_fLateralOffset; }

// The sidestep of the walker off a thing at q of reach R and lateral half size L.
bool PlainSidestep(PlainWalker& me, f32 w, const P3f& q, f32 r, f32 R, f32 L, bool keepInside)
{
    if (!(r < R))
        return false;
    const f32 lat = lsnKinds::Dot(me.m_vSide, q - WalkPoint(me));
    if (!(std::fabs(lat) < L))
        return false;
    const f32 h = me.m_fHalfLength;
    f32 push = L - std::fabs(lat);
    f32 k = (R - r) / R;
    if (k > 1.0f)
        k = (L - r) / L;
    if (lat >= 0.0f)
        push = -push;
    if (keepInside)
    {
        me.m_fLateralOffset += k * push;
        me.m_fLateralOffset =
            std::clamp(me.m_fLateralOffset, std::min(h - w / 2.0f, 0.0f), std::max(w / 2.0f - h, 0.0f));
        return true;
    }
    if (me.m_fLateralOffset + h + push > w / 2.0f || me.m_fLateralOffset - h + push < -w / 2.0f)
        me.m_fLateralOffset -= k * push;
    else
        me.m_fLateralOffset += k * push;
    return true;
}

bool PlainObstacle(PlainWalker& me, f32 w, const lsnFurnitureRecord& entry)
{
    const P3f p = WalkPoint(me);
    const P3f q = entry.m_vPosition;
    const P3f gap = q - p;
    const f32 r = std::sqrt(lsnKinds::Dot(gap, gap));
    const f32 hx = 0.5f * (entry.m_vMax.x - entry.m_vMin.x);
    const f32 hy = 0.5f * (entry.m_vMax.y - entry.m_vMin.y);
    return PlainSidestep(me, w, q, r, hx + kClearance + me.m_fHalfLength, me.m_fHalfLength + hy, false);
}

bool PlainPedestrian(PlainWalker& me, f32 w, const PlainWalker& other)
{
    const P3f q = WalkPoint(other);
    const P3f p = WalkPoint(me);
    const f32 r = std::hypot(p.x - q.x, p.y - q.y);
    return PlainSidestep(me, w, q, r, other.m_fHalfLength + kClearance + me.m_fHalfLength,
                         other.m_fHalfLength + me.m_fHalfLength, true);
}

// Every other walker ahead of this one in its walking direction is tested for reach; none is
// skipped by an order of the list.
bool PlainNeighbours(std::vector<PlainWalker>& walkers, u32 i, f32 w)
{
    PlainWalker& me = walkers[i];
    const u32 n = (u32)walkers.size();
    bool pushed = false;
    const auto examine = [&](u32 j) {
        const PlainWalker& other = walkers[j];
        if (j == i)
            return;
        if (me.m_fWalkSign >= 0.0f ? other.m_fDistance < me.m_fDistance : other.m_fDistance > me.m_fDistance)
            return;
        if (std::fabs(me.m_fDistance - other.m_fDistance) > me.m_fHalfLength + kClearance + other.m_fHalfLength)
            return;
        pushed = PlainPedestrian(me, w, other) || pushed;
    };
    if (me.m_fWalkSign >= 0.0f)
        for (u32 j = 0; j < n; ++j)
            examine(j);
    else
        for (u32 j = n; j-- > 0;)
            examine(j);
    return pushed;
}

void PlainFrame(std::vector<PlainWalker>& walkers, const std::vector<lsnFurnitureRecord>& furniture, f32 w,
                smtMetaTrack* track, f32 orientation, oxRandom& random)
{
    const auto behind = [](const PlainWalker& a, const PlainWalker& b) { return a.m_fDistance < b.m_fDistance; };
    if (!std::is_sorted(walkers.begin(), walkers.end(), behind))
        std::sort(walkers.begin(), walkers.end(), behind);
    for (u32 i = 0; i < (u32)walkers.size(); ++i)
    {
        PlainWalker& me = walkers[i];
        bool pushed = false;
        for (const lsnFurnitureRecord& entry : furniture)
            pushed = PlainObstacle(me, w, entry) || pushed;
        pushed = PlainNeighbours(walkers, i, w) || pushed;
        const f32 h = me.m_fHalfLength;
        if (!pushed)
        {
            const f32 pull = kDt * me.m_fSpeed * 0.5f;
            if (me.m_fLateralOffset + h > w / 2.0f)
                me.m_fLateralOffset -= pull;
            else if (me.m_fLateralOffset - h < -w / 2.0f)
                me.m_fLateralOffset += pull;
        }
        const f32 d = kDt * me.m_fSpeed * 1.0f;
        me.m_fDistance += me.m_fWalkSign * d;
        if (d == 0.0f)
            continue;
        track->ComputeTrafficPosition(me.m_oPosition, orientation * (me.m_fWalkSign * d), random);
        P3f& dir = me.m_oPosition.m_vDirection;
        const f32 length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
        if (length > 0.0f)
            dir = P3f(dir.x / length, dir.y / length, dir.z / length);
        me.m_vSide = lsnKinds::Side(dir);
    }
}

void PedestrianLaneInTurn(benchmark::State& state)
{
    WalkRoad road;
    lbLiveLinks::s_Get().m_pfnCameraData = &WalkersVisible;
    if (!road.Build())
    {
        state.SkipWithError("the road could not be placed");
        lbLiveLinks::s_Get().m_pfnCameraData = nullptr;
        road.Destroy();
        return;
    }
    lmdLiveRandom random;
    random.Reseed(11u);
    lsnActor::s_CreateTransformActors(kWalkers + 16);
    std::vector<std::unique_ptr<lsnBindingMetaTrack>> bindings;
    for (stCoTransportLine* line : road.m_pManager->GetLines())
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
    lsnMetaLanePtr held;
    for (const std::unique_ptr<lsnBindingMetaTrack>& binding : bindings)
        for (const lsnMetaLanePtr& lane : binding->m_vLanes)
            if (!held && lane && lane->GetBehaviourType() == stETrafficBehaviour_PEDESTRIAN &&
                lane->GetLength() > kRoadLength - 100.0f)
                held = lane;
    const auto finish = [&]() {
        held.reset();
        for (std::unique_ptr<lsnBindingMetaTrack>& binding : bindings)
            binding->Release();
        bindings.clear();
        lbLiveLinks::s_Get().m_pfnCameraData = nullptr;
        lsnActor::s_DestroyTransformActors();
        road.Destroy();
    };
    if (!held)
    {
        state.SkipWithError("the road has no sidewalk of its length");
        finish();
        return;
    }
    auto* lane = static_cast<lsnMetaLane_P*>(held.get());
    const f32 length = lane->GetLength();
    smtMetaTrack* track = lane->GetMetaTrack();
    const f32 orientation = lane->GetMetaLane()->GetOrientation() == strETrackOrientation_REVERT ? -1.0f : 1.0f;
    const f32 width = lsnKinds::LaneWidth(lane);
    auto prototype = lsnPrototypePtr(new lsnPrototype_Pedestrian());
    prototype->SetKey("data/design/actor/pedestrian/walker");
    auto* pawn = static_cast<lsnPrototype_Pedestrian*>(prototype.get());
    pawn->m_fVelocity = 1.4f;
    pawn->m_fAcceleration = 1.0f;
    pawn->m_fHalfLength = 0.4f;
    pawn->m_fHalfWidth = 0.3f;
    // The walkers spread evenly over the lane, each drawing its walk sign and offset; the
    // furniture stands on both sides of the centre line at even steps.
    std::vector<lsnMetaBehaviourPtr> walkers;
    const f32 step = (length - 2.0f * kMargin) / (f32)kWalkers;
    for (u32 k = 0; k < kWalkers; ++k)
    {
        lsnActorPtr actor(new lsnActorPedestrian());
        actor->SetPrototype(prototype);
        const lsnMetaBehaviourPtr walker = lsnMetaBehaviour_P::s_Create(actor, lane);
        auto& p = static_cast<lsnMetaBehaviour_P&>(*walker);
        const f32 at = kMargin + step * (f32)k;
        if (!p.PlaceAt(p.m_fWalkSign < 0.0f ? length - at : at))
            continue;
        lane->AttachBehaviour(walker);
        walkers.push_back(walker);
    }
    std::vector<lsnFurnitureRecord> furniture;
    for (u32 k = 0; k < kFurniture; ++k)
    {
        smtTrafficPosition spot;
        const f32 at = kMargin + (length - 2.0f * kMargin) * ((f32)k + 0.5f) / (f32)kFurniture;
        if (!track->PlaceTraffic(spot, (u32)walkers.front()->m_iVehicleType, lane->GetLaneIndex(),
                                 lane->ToTrackDistance(at), orientation))
            continue;
        lsnFurnitureRecord bench;
        bench.m_vPosition =
            spot.m_vPosition + lsnKinds::Side(spot.m_vDirection) * (k % 2 == 0 ? 0.3f * width : -0.3f * width);
        bench.m_vMin = P3f(-0.8f, -0.25f, 0.0f);
        bench.m_vMax = P3f(0.8f, 0.25f, 0.9f);
        furniture.push_back(bench);
    }
    lane->SetFurniture(oxVector<lsnFurnitureRecord>(furniture.begin(), furniture.end()));
    if (walkers.size() != kWalkers || furniture.size() != kFurniture)
    {
        state.SkipWithError("the walkers or the furniture could not be placed");
        walkers.clear();
        finish();
        return;
    }
    std::vector<WalkerState> start;
    for (const lsnMetaBehaviourPtr& walker : walkers)
    {
        auto* p = static_cast<lsnMetaBehaviour_P*>(walker.get());
        start.push_back(
            WalkerState{p, p->m_oPosition, p->m_fDistance, p->m_fLateralOffset, p->m_vSide, p->m_vPrevPoint});
    }
    std::vector<PlainWalker> plainStart;
    for (u32 id = 0; id < (u32)start.size(); ++id)
    {
        const lsnMetaBehaviour_P& p = *start[id].m_pWalker;
        plainStart.push_back(PlainWalker{id, p.m_fDistance, p.m_fWalkSign, p.m_fLateralOffset, p.m_fHalfLength,
                                         p.m_fSpeed, p.m_vSide, p.m_oPosition});
    }
    cglTimeDesc time;
    time.m_fDeltaTime = kDt;
    time.m_fGameDeltaTime = kDt;
    time.m_fRasterDelta[0] = kDt;
    std::vector<PlainWalker> plain;
    oxRandom plainRandom(11u);
    const auto restoreLane = [&]() {
        for (const WalkerState& s : start)
        {
            s.m_pWalker->m_oPosition = s.m_oPosition;
            s.m_pWalker->m_fDistance = s.m_fDistance;
            s.m_pWalker->m_fLateralOffset = s.m_fLateralOffset;
            s.m_pWalker->m_vSide = s.m_vSide;
            s.m_pWalker->m_vPrevPoint = s.m_vPrevPoint;
        }
    };
    const auto runLane = [&]() {
        for (u32 frame = 0; frame < kFrames; ++frame)
            lane->Update(time);
    };
    const auto runPlain = [&]() {
        for (u32 frame = 0; frame < kFrames; ++frame)
            PlainFrame(plain, furniture, width, track, orientation, plainRandom);
    };
    // Both sides once: every walker must end where the other side puts it.
    restoreLane();
    runLane();
    plain = plainStart;
    runPlain();
    u32 differing = lane->GetBehaviours().size() == kWalkers ? 0u : kWalkers;
    u32 pushedAside = 0;
    for (const PlainWalker& w : plain)
    {
        const lsnMetaBehaviour_P& p = *start[w.m_uId].m_pWalker;
        if (p.m_fLateralOffset != w.m_fLateralOffset || p.m_fDistance != w.m_fDistance)
        {
            if (differing < 3)
                std::fprintf(stderr, "walker %u: offset %.7g against %.7g, distance %.7g against %.7g\n", w.m_uId,
                             (double)p.m_fLateralOffset, (double)w.m_fLateralOffset, (double)p.m_fDistance,
                             (double)w.m_fDistance);
            ++differing;
        }
        if (p.m_fLateralOffset != start[w.m_uId].m_fLateralOffset)
            ++pushedAside;
    }
    if (differing != 0)
    {
        std::fprintf(stderr, "%u of %u walkers end elsewhere on the two sides\n", differing, kWalkers);
        state.SkipWithError("the lane's pass and the naive loop do not give the same offsets");
        walkers.clear();
        start.clear();
        lane->ClearBehaviours();
        finish();
        return;
    }
    tfBenchSidesInTurn(
        state,
        [&]() {
            restoreLane();
            return tfTimeThreadCPU(runLane);
        },
        [&]() {
            plain = plainStart;
            return tfTimeThreadCPU(runPlain);
        });
    state.counters["pedestrians"] = (double)lane->GetBehaviours().size();
    state.counters["moved_aside"] = (double)pushedAside;
    walkers.clear();
    start.clear();
    lane->ClearBehaviours();
    finish();
}
BENCHMARK(PedestrianLaneInTurn)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
