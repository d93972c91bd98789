// The road vehicles on the demo city's lanes with real actors (vehicle displays on vehicle nodes
// of the headless engine): the speed and follow model, junctions, closed lane ends, brake
// lights, trailers and, on a city of three-lane roads whose lanes are side by side, lane changes
// behind a ghost (the roads are of the three-lane pattern, whose lanes of one direction are
// side neighbours).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <type_traits>
#include <utility>

#include "../../../Sim/SimTransport/tests/stTrafficTestGraph.h"
#include "TestSupport/tfFieldEnd.h"
#include "cbGlobalSettings.h"
#include "cmBaseManager.h"
#include "ctTagManager.h"
#include "dlVehicle.h"
#include "ggVehicle.h"
#include "lsnContextManager.h"
#include "lsnJunctionGate.h"
#include "lsnMetaBehaviour_VBus.h"
#include "lsnMetaBehaviour_VGhost.h"
#include "lsnMetaBehaviour_VTugging.h"
#include "lsnMetaLaneKit.h"
#include "lsnTrafficKit.h"
#include "smtMetaLaneConnection.h"
#include "smtPsMetaLane.h"
#include "splPlayerManager.h"
#include "strPsTrack.h"

namespace
{
// The vehicles drive the side-linked three-lane roads of the kit.
class VehicleBehaviour : public tfSideLinkedTrafficCity
{
protected:
    // A vehicle lane on an inner car metatrack, with lanes on every metatrack of its exit.
    lsnMetaLanePtr InnerLane()
    {
        smtMetaTrack* track = InnerTrack(false);
        EXPECT_NE(nullptr, track);
        lsnMetaLanePtr lane = AddLane(track, (u32)CarLane(track, false));
        EXPECT_NE(nullptr, dynamic_cast<lsnMetaLane_V*>(lane.get()));
        AddExitLanes(*lane);
        return lane;
    }
    static bool BrakeState(const lsnMetaBehaviourPtr& behaviour)
    {
        const dlActor* display = behaviour->GetActor()->GetDisplayObject();
        const sgNodePtr node = display ? display->GetNodePtr() : sgNodePtr();
        EXPECT_TRUE(node && node->IsClassCompatible(sgEObjectClassID_VEHICLE));
        return node && static_cast<const ggVehicle&>(*node).GetBrakeState();
    }

    // The three side-linked lanes of an inner metatrack, first to third, each with its binding's
    // lane; the exits get lanes too.
    std::vector<lsnMetaLanePtr> Lanes()
    {
        std::vector<lsnMetaLanePtr> out;
        smtMetaTrack* track = nullptr;
        for (smtMetaTrack* candidate : RoadTracks())
        {
            const smtMetaJunction* a = candidate->GetEnd(0);
            const smtMetaJunction* b = candidate->GetEnd(1);
            if (a && b && a->GetLanes().size() > 2 && b->GetLanes().size() > 2)
            {
                track = candidate;
                break;
            }
        }
        EXPECT_NE(nullptr, track);
        if (!track)
            return out;
        out = SideLanesOf(track);
        EXPECT_EQ(3u, out.size());
        if (!out.empty())
            AddExitLanes(*out[0]);
        return out;
    }
    // One vehicle of traffic counted on every lane of the roads: each lane then has room for a
    // vehicle handed over to it (its capacity is above 0). Counted off again at the end.
    void LoadRoads()
    {
        for (smtMetaTrack* track : RoadTracks())
            for (u32 i = 0; i < track->GetLaneCount(); ++i)
                track->GetLane(i)->IncrementCount();
    }
    void TearDown() override
    {
        for (smtMetaTrack* track : RoadTracks())
            for (u32 i = 0; i < track->GetLaneCount(); ++i)
                track->GetLane(i)->ResetCount();
        tfSideLinkedTrafficCity::TearDown();
    }
};
} // namespace

TEST_F(VehicleBehaviour, TheBrakeFactorByGapAndSpeed)
{
    const lsnMetaLanePtr lane = InnerLane();
    const lsnMetaBehaviourPtr car = Vehicle("car", lane);
    struct Row
    {
        f32 speed;
        f32 gap;
        f32 dt;
        f32 expected;
    };
    const Row rows[] = {
        {10.0f, FLT_MAX, 0.1f, 1.0f},                  // no leader
        {10.0f, 100.0f, 0.1f, 1.0f},                   // room far beyond the safe 5.5
        {10.0f, 6.5f, 0.1f, 1.0f},                     // room 5.5 = safe
        {10.0f, 1.4f, 0.1f, 0.0f},                     // room 0.4 < 0.5
        {10.0f, 1.5f, 0.1f, std::sqrt(0.5f / 5.5f)},   // room 0.5
        {10.0f, 3.75f, 0.1f, std::sqrt(2.75f / 5.5f)}, // half the safe distance
        {120.0f, 12.55f, 0.1f, 0.0f},                  // r = 0.55 / 60.5 < 0.01
        {0.0f, 0.6f, 0.1f, 1.0f},                      // standing: room 0.6 >= safe 0.5
    };
    for (const Row& row : rows)
    {
        car->m_fSpeed = row.speed;
        EXPECT_FLOAT_EQ(row.expected, V(car).BrakeFactor(row.gap, row.dt)) << row.speed << " " << row.gap;
    }
}

// Three side-linked lanes of a test graph: the desired speed is the lane's limit times 1.1 with
// neighbours on both sides, 1.2 with one on the far side of the driving side only, 1.0 otherwise,
// capped at the vehicle's top speed; the two driving sides mirror each other.
TEST_F(VehicleBehaviour, DesiredSpeedFactorsByNeighboursAndDrivingSide)
{
    smtPsMetaLane a, b, c;
    a.SetSide(1, &b);
    b.SetSide(0, &a);
    b.SetSide(1, &c);
    c.SetSide(0, &b);
    smtMetaTrack track;
    ASSERT_TRUE(track.AddLane(&a, 0));
    ASSERT_TRUE(track.AddLane(&b, 0));
    ASSERT_TRUE(track.AddLane(&c, 0));
    strTrackParams params;
    strTrackVehicleParams car;
    car.m_iVehicleType = (s32)m_uCar;
    car.m_fMaxSpeed = 10.0f;
    params.m_vVehicles.push_back(car);
    for (u32 i = 0; i < 3; ++i)
    {
        track.GetLane(i)->SetParams(&params);
        track.GetLane(i)->AddLength(100.0f);
    }
    tfLaneBinding binding;
    for (u32 i = 0; i < 3; ++i)
        binding.m_vLanes.push_back(lsnMetaLane::s_Wrap(OX_NEW(10) tfStepLane(&track, i, &binding, 0, 0, 0.0f)));
    struct Row
    {
        u32 lane;
        bool right;
        f32 top;
        f32 expected;
    };
    const Row rows[] = {
        {0, true, 100.0f, 10.0f},                            // only a side-true neighbour, driving on the right: 1.0
        {0, false, 100.0f, 12.0f},                           // the same lane driving on the left: 1.2
        {1, true, 100.0f, 11.0f},                            // both: 1.1
        {1, false, 100.0f, 11.0f}, {2, true, 100.0f, 12.0f}, // only a side-false neighbour, on the right: 1.2
        {2, false, 100.0f, 10.0f}, {2, true, 11.5f, 11.5f},  // capped at the top speed
    };
    for (const Row& row : rows)
    {
        lsnMetaLane* lane = binding.m_vLanes[row.lane].get();
        const lsnMetaBehaviourPtr behaviour = lsnMetaBehaviour_V<>::s_Create(Actor("car"), lane);
        V(behaviour).m_bDriveOnRight = row.right;
        V(behaviour).m_fMaxSpeed = row.top;
        behaviour->SetLane(lane);
        EXPECT_FLOAT_EQ(10.0f, V(behaviour).m_fLaneSpeedLimit);
        EXPECT_FLOAT_EQ(row.expected, V(behaviour).m_fDesiredSpeed) << row.lane << " " << row.right;
    }
    for (u32 i = 0; i < 3; ++i)
        track.GetLane(i)->SetParams(nullptr);
    // Without a player manager the traffic keeps to the right.
    EXPECT_TRUE(lsnMetaBehaviour_VBase::IsDrivingOnRight());
}

// Through a junction piece the desired speed r runs to m = (n + r) x 0.55 / 2 over the first half
// (u = 2t) and on to the next lane's limit n over the second (u = 2t (t - 0.5)); a piece of no
// length is crossed at once (t = 1, the next lane's limit).
TEST_F(VehicleBehaviour, TheDesiredSpeedBlendsThroughAJunction)
{
    const lsnMetaLanePtr lane = InnerLane();
    const lsnMetaBehaviourPtr car = Vehicle("car", lane);
    const f32 length = lane->GetLength();
    ASSERT_TRUE(car->PlaceAt(length - 0.5f));
    lane->AttachBehaviour(car);
    ASSERT_NE(nullptr, car->m_oPosition.m_pNextMetaTrack);
    car->m_fDistance += 1.5f;
    car->Advance(1.5f);
    smtMetaLaneConnection* piece = car->m_oPosition.m_pConnection;
    ASSERT_NE(nullptr, piece);
    ASSERT_GT(piece->GetLength(), 0.0f);
    const lsnBindingMeta* nextBinding = lsnBindingMeta::s_GetBinding(car->m_oPosition.m_pNextMetaTrack);
    ASSERT_NE(nullptr, nextBinding);
    const lsnMetaLanePtr next =
        nextBinding->FindLane(car->m_oPosition.m_pNextMetaTrack, (u32)car->m_oPosition.m_iNextLane);
    ASSERT_TRUE(next);
    // The next lane's limit, capped at the car's top speed (raised here above the limit).
    V(car).m_fMaxSpeed = 100.0f;
    const f32 n = next->GetSpeedLimit(m_uCar);
    ASSERT_LT(n, 100.0f);
    const f32 r = 10.0f;
    const f32 m = (n + r) * 0.5f * 0.55f;
    struct Row
    {
        f32 t;
        f32 expected;
    };
    const Row rows[] = {
        {0.25f, 0.5f * r + 0.5f * m},
        {0.75f, 0.625f * m + 0.375f * n},
    };
    V(car).m_fDesiredSpeed = r;
    for (const Row& row : rows)
    {
        car->m_fDistance = length + row.t * piece->GetLength();
        car->m_fSpeed = 1000.0f; // the acceleration does not bind
        EXPECT_NEAR(row.expected, V(car).ComputeDesiredSpeed(Frame(0.1f)), 1e-4f) << row.t;
    }
    // Acceleration: no faster than speed + r x acceleration x dt / 2.
    car->m_fSpeed = 1.0f;
    car->m_fDistance = length + 0.25f * piece->GetLength();
    EXPECT_FLOAT_EQ(std::min(rows[0].expected, 1.0f + 0.5f * rows[0].expected * car->m_fAcceleration * 0.1f),
                    V(car).ComputeDesiredSpeed(Frame(0.1f)));
    smtMetaLaneConnection flat;
    car->m_oPosition.m_pConnection = &flat;
    car->m_fSpeed = 1000.0f;
    EXPECT_FLOAT_EQ(n, V(car).ComputeDesiredSpeed(Frame(0.1f)));
    // A top speed below the next lane's limit is where the blend ends.
    V(car).m_fMaxSpeed = 12.0f;
    EXPECT_FLOAT_EQ(12.0f, V(car).ComputeDesiredSpeed(Frame(0.1f)));
    car->m_oPosition.m_pConnection = piece;
}

// A lane end the vehicle may not leave (its next metatrack has a track binding): with nothing
// ahead the follow factor is 0 as soon as remaining - v dt < 0.5, and the way is free once the
// lane may be passed.
TEST_F(VehicleBehaviour, AClosedLaneEndStopsTheVehicle)
{
    const lsnMetaLanePtr lane = InnerLane();
    const lsnMetaBehaviourPtr car = Vehicle("car", lane);
    ASSERT_TRUE(car->PlaceAt(10.0f));
    lane->AttachBehaviour(car);
    ASSERT_NE(nullptr, car->m_oPosition.m_pNextMetaTrack);
    const f32 front = lane->GetLength() - car->m_fHalfLength;
    struct Row
    {
        f32 remaining;
        f32 speed;
        bool mayPass;
        bool stops;
    };
    const Row rows[] = {
        {1.49f, 10.0f, false, true},  // 1.49 - 1.0 < 0.5
        {1.6f, 10.0f, false, false},  // 0.6 of room left
        {0.3f, 0.0f, false, true},    // standing 0.3 before the end
        {1.49f, 10.0f, true, false},  // the lane may be passed
        {-0.2f, 10.0f, false, false}, // past the end: the end no longer binds
    };
    for (const Row& row : rows)
    {
        lane->SetMayPass(row.mayPass);
        car->m_fDistance = front - row.remaining;
        car->m_fSpeed = row.speed;
        const f32 factor = V(car).ComputeFollowFactor(lsnMetaBehaviourPtr(), Frame(0.1f));
        if (row.stops)
        {
            EXPECT_EQ(0.0f, factor) << row.remaining;
        }
        else
        {
            EXPECT_GT(factor, 0.0f) << row.remaining;
        }
    }
}

// The vehicle's edge cases: a lane of no width admits vehicles narrower than 5 m; only truck cabs
// ("cabin") and gem metros bring a trailer, a cab the trailer of its title.
TEST_F(VehicleBehaviour, WidthAndTrailerPrototypes)
{
    const lsnMetaLanePtr lane = InnerLane();
    ASSERT_EQ(0.0f, lane->GetMetaLane()->GetWidth());
    const lsnMetaBehaviourPtr car = Vehicle("car", lane);
    struct Width
    {
        f32 half;
        bool enters;
    };
    for (const Width& row : {Width{1.0f, true}, Width{2.49f, true}, Width{2.5f, false}, Width{3.0f, false}})
    {
        V(car).m_fHalfWidth = row.half;
        EXPECT_EQ(row.enters, car->CanEnter(lane->GetMetaLane(), false)) << row.half;
    }
    struct Trailer
    {
        const char* prototype;
        const char* trailer; // null: none
    };
    const Trailer trailers[] = {
        {"car", nullptr},
        {"bus", nullptr},
        {"truckcabin", "data/design/actor/vehicle/trucktrailer"},
        {"gemmetro", "data/design/actor/vehicle/gemmetro"},
    };
    for (const Trailer& row : trailers)
    {
        const lsnMetaBehaviourPtr vehicle = Vehicle(row.prototype, lane);
        const lsnActorPtr spawned = vehicle->SpawnTrailer();
        if (!row.trailer)
        {
            EXPECT_FALSE(spawned) << row.prototype;
        }
        else
        {
            ASSERT_TRUE(spawned) << row.prototype;
            EXPECT_EQ(row.trailer, spawned->GetPrototype()->GetKey());
            EXPECT_TRUE(spawned->IsKindOf(lsnEActorClass_VEHICLE));
        }
    }
}

// A cab and its trailer on a lane: the trailer stands its distance to the cabin (7) behind and
// lands there again every frame; a cab too near the lane start is moved forward; with dt 0 the
// trailer neither moves nor has a speed; the lane drops it once the cab is gone.
TEST_F(VehicleBehaviour, ATrailerLandsItsDistanceBehindItsCab)
{
    const lsnMetaLanePtr lane = InnerLane();
    LoadRoads();
    lane->SetMayPass(true);
    lsnMetaBehaviourPtr cab = Vehicle("truckcabin", lane);
    ASSERT_TRUE(cab->PlaceAt(30.0f));
    lane->AddBehaviour(cab);
    ASSERT_EQ(2u, lane->GetBehaviours().size());
    const lsnMetaBehaviourPtr trailer = lane->GetBehaviours()[1];
    ASSERT_EQ(lsnEActorClass_VEHICLE_TUGGING, trailer->GetActorClass());
    auto& towed = static_cast<lsnMetaBehaviour_VTugging&>(*trailer);
    EXPECT_FLOAT_EQ(7.0f, towed.m_fDistanceToCabin);
    EXPECT_EQ(cab, towed.GetTug());
    EXPECT_EQ(trailer, V(cab).m_ptrTrailer);
    EXPECT_FLOAT_EQ(23.0f, trailer->m_fDistance);
    lane->Update(Frame(0.0f));
    EXPECT_FLOAT_EQ(0.0f, trailer->m_fSpeed);
    EXPECT_FLOAT_EQ(23.0f, trailer->m_fDistance);
    for (u32 frame = 0; frame < 20; ++frame)
    {
        lane->Update(Frame(0.1f));
        ASSERT_EQ(2u, lane->GetBehaviours().size()) << frame;
        EXPECT_NEAR(cab->m_fDistance - 7.0f, trailer->m_fDistance, 1e-3f) << frame;
    }
    EXPECT_GT(cab->m_fDistance, 31.0f);
    // The trailer never starts a lane change of its own, whatever its leader.
    EXPECT_FLOAT_EQ(1.0f, towed.ComputeFollowFactor(cab, Frame(0.1f)));
    EXPECT_EQ(0, towed.m_eLaneChange);
    // A cab placed 3 along: the trailer would stand before the start, the cab goes to 7.
    const lsnMetaBehaviourPtr early = Vehicle("truckcabin", lane);
    ASSERT_TRUE(early->PlaceAt(3.0f));
    const lsnMetaBehaviourPtr follower = lane->CreateFollower(early);
    ASSERT_TRUE(follower);
    EXPECT_FLOAT_EQ(7.0f, early->m_fDistance);
    EXPECT_FLOAT_EQ(0.0f, follower->m_fDistance);
    // The cab leaves and is gone: the lane drops its trailer in its next pass.
    lane->RemoveBehaviour(cab);
    V(cab).m_ptrTrailer.reset();
    EXPECT_EQ(1u, lane->GetBehaviours().size());
    cab.reset();
    EXPECT_FALSE(towed.GetTug());
    lane->Update(Frame(0.1f));
    EXPECT_TRUE(lane->GetBehaviours().empty());
}

// A cab stuck at the end of the lane a cycling gate clears: the flush takes its trailer off the
// lane with it (the trailer first, as it was added), so that both fade out together and the
// trailer does not stay behind on the lane.
TEST_F(VehicleBehaviour, AGateFlushTakesACabsTrailerOffTheLaneWithIt)
{
    const lsnMetaLanePtr lane = InnerLane();
    lane->SetMayPass(true);
    const lsnMetaBehaviourPtr cab = Vehicle("truckcabin", lane);
    ASSERT_TRUE(cab->PlaceAt(30.0f));
    lane->AddBehaviour(cab);
    ASSERT_EQ(2u, lane->GetBehaviours().size());
    const lsnMetaBehaviourPtr trailer = V(cab).m_ptrTrailer;
    ASSERT_TRUE(trailer);
    cab->m_fDistance = lane->GetLength() + 1.0f;
    ASSERT_TRUE(cab->IsAtEnd());
    ASSERT_FALSE(trailer->IsAtEnd());
    lsnJunctionGateCycle gate(0);
    const oxVector<lsnMetaLanePtr> lanes = {lane};
    for (int step = 0; step < 40 && gate.GetFlushed().empty(); ++step)
        gate.Update(lanes, Frame(0.5f));
    ASSERT_EQ(2u, gate.GetFlushed().size());
    EXPECT_EQ(trailer, gate.GetFlushed()[0]);
    EXPECT_EQ(cab, gate.GetFlushed()[1]);
    EXPECT_TRUE(lane->GetBehaviours().empty());
}

// The brake lights of the actor's vehicle node: on at a hard braking (or standing), off once the
// timer since then exceeds 0.3 s; each update counts one vehicle for the statistics.
TEST_F(VehicleBehaviour, BrakeLightsFollowHardBraking)
{
    const lsnMetaLanePtr lane = InnerLane();
    lane->SetMayPass(true);
    const lsnMetaBehaviourPtr car = Vehicle("car", lane);
    const lsnMetaBehaviourPtr stop = Vehicle("car", lane);
    ASSERT_TRUE(car->PlaceAt(10.0f));
    ASSERT_TRUE(stop->PlaceAt(17.0f));
    lane->AttachBehaviour(car);
    EXPECT_FALSE(BrakeState(car));
    lsnContextManager::s_ResetCounters();
    car->m_fSpeed = 10.0f;
    // The car 7 behind a standing one (gap 3): a hard braking.
    car->Update(Frame(0.125f), stop);
    EXPECT_TRUE(BrakeState(car));
    EXPECT_LT(car->m_fSpeed, 10.0f - 1.25f);
    // The way is free: the lights stay on while the timer is at most 0.3 s.
    const bool expected[] = {true, true, false, false};
    for (u32 frame = 0; frame < 4; ++frame)
    {
        car->Update(Frame(0.125f), lsnMetaBehaviourPtr());
        EXPECT_EQ(expected[frame], BrakeState(car)) << frame;
    }
    EXPECT_EQ(5, lsnContextManager::s_GetVehicleCount());
    EXPECT_NE(std::string::npos, lsnContextManager::s_FormatStatistics().find("Vehicles    : 5\n"));
    // The wheels were told the distance of the last frame.
    const auto* display = dynamic_cast<const dlVehicle*>(car->GetActor()->GetDisplayObject());
    ASSERT_NE(nullptr, display);
    EXPECT_FLOAT_EQ(car->m_fSpeed * 0.125f, display->GetWheelDistance());
    // An actor whose node still shows the lights of its last vehicle: they go off all the same.
    const lsnActorPtr reused = Actor("car");
    const dlActor* reusedDisplay = reused->GetDisplayObject();
    ASSERT_NE(nullptr, reusedDisplay);
    static_cast<ggVehicle&>(*reusedDisplay->GetNodePtr()).SetBrakeLights(true);
    const lsnMetaBehaviourPtr next = lsnMetaBehaviour_V<>::s_Create(reused, lane.get());
    ASSERT_TRUE(next->PlaceAt(5.0f));
    lane->AttachBehaviour(next);
    next->m_fSpeed = 1.0f;
    EXPECT_TRUE(BrakeState(next));
    for (u32 frame = 0; frame < 4; ++frame)
        next->Update(Frame(0.125f), lsnMetaBehaviourPtr());
    EXPECT_FALSE(BrakeState(next));
}

TEST_F(VehicleBehaviour, TheFactoriesCheckTheirArgumentsAndLinkTheActor)
{
    const lsnMetaLanePtr lane = InnerLane();
    const lsnActorPtr actor = Actor("car");
    const lsnMetaBehaviourPtr car = lsnMetaBehaviour_V<>::s_Create(actor, lane.get());
    EXPECT_EQ(car, actor->GetMetaBehaviour().lock());
    EXPECT_EQ(lsnEActorClass_VEHICLE, car->GetActorClass());
    EXPECT_EQ((s32)m_uCar, car->m_iVehicleType);
    EXPECT_FLOAT_EQ(14.0f, V(car).m_fMaxSpeed);
    EXPECT_FLOAT_EQ(2.0f, car->m_fHalfLength);
    EXPECT_FLOAT_EQ(1.0f, V(car).m_fHalfWidth);
    EXPECT_GE(car->m_fAcceleration, 3.0f);
    EXPECT_LE(car->m_fAcceleration, 3.0f * 1.02f);
    const lsnMetaBehaviourPtr bus = lsnMetaBehaviour_VBus::s_Create(Actor("bus"), lane.get());
    EXPECT_EQ(lsnEActorClass_VEHICLE_BUS, bus->GetActorClass());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    lsnMetaBehaviour_V<>::s_Create(lsnActorPtr(), nullptr);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaBehaviour::s_Create : NULL actor", "_ptrActor"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaBehaviour::s_Create : NULL lane", "_pLane"));
    m_Log.Clear();
    lsnMetaBehaviour_VTugging::s_Create(lsnActorPtr(), nullptr, lsnMetaBehaviourPtr());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaBehaviour_VTugging::s_Create : NULL actor", "_ptrActor"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaBehaviour_VTugging::s_Create : NULL lane", "_pLane"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaBehaviour_VTugging : NULL actor", "_pTug"));
}

// Overtaking a slow leader: state 1 towards the side-true lane, a ghost on it once the offset
// passes -0.15, the switch at -0.3 (the vehicle goes to that lane, the ghost to the lane left),
// state 2 back to the lane centre, the ghost gone once the offset is within 1 / (h + 1), then 0.
TEST_F(VehicleBehaviour, OvertakingGoesOneTwoZeroBehindAGhost)
{
    const std::vector<lsnMetaLanePtr> lanes = Lanes();
    ASSERT_EQ(3u, lanes.size());
    for (const lsnMetaLanePtr& lane : lanes)
        lane->SetMayPass(true);
    const lsnMetaLanePtr& middle = lanes[1];
    const lsnMetaLanePtr& fast = lanes[2];
    const lsnMetaBehaviourPtr car = Vehicle("car", middle);
    const lsnMetaBehaviourPtr slow = Vehicle("car", middle);
    ASSERT_TRUE(slow->PlaceAt(16.0f));
    ASSERT_TRUE(car->PlaceAt(3.0f));
    middle->AttachBehaviour(slow);
    middle->AttachBehaviour(car);
    // The slow one keeps 2 m/s: its follower's offset moves with the distance it drives.
    V(slow).m_fMaxSpeed = 2.0f;
    V(slow).m_fDesiredSpeed = 2.0f;
    slow->m_fSpeed = 2.0f;
    car->m_fSpeed = 8.0f;
    const f32 x = 1.0f / (car->m_fHalfLength + 1.0f);
    std::vector<s32> states{0};
    f32 previous = 0.0f;
    bool sawGhost = false;
    bool switched = false;
    for (u32 frame = 0; frame < 400 && !(switched && V(car).m_eLaneChange == 0); ++frame)
    {
        for (const lsnMetaLanePtr& lane : lanes)
            lane->Update(Frame(0.05f));
        const lsnMetaBehaviour_VBase& v = V(car);
        if (v.m_eLaneChange != states.back())
            states.push_back(v.m_eLaneChange);
        if (v.m_ptrGhost && !sawGhost)
        {
            sawGhost = true;
            EXPECT_LT(v.m_fLateralOffset, -0.15f);
            EXPECT_GE(previous, -0.15f);
            EXPECT_EQ(fast.get(), v.m_ptrGhost->GetLane());
            EXPECT_FALSE(v.m_ptrGhost->GetActor()->IsVisible());
        }
        if (!switched && car->GetLane() == fast.get())
        {
            switched = true;
            EXPECT_EQ(2, v.m_eLaneChange);
            ASSERT_TRUE(v.m_ptrGhost);
        }
        if (switched && sawGhost && !v.m_ptrGhost && v.m_eLaneChange == 2)
        {
            EXPECT_LT(v.m_fLateralOffset, x);
        }
        previous = v.m_fLateralOffset;
    }
    EXPECT_TRUE(sawGhost);
    EXPECT_TRUE(switched);
    EXPECT_EQ((std::vector<s32>{0, 1, 2, 0}), states);
    EXPECT_FLOAT_EQ(0.0f, V(car).m_fLateralOffset);
    EXPECT_FALSE(V(car).m_ptrGhost);
    // The ghost went from the fast lane to the middle one and then away.
    for (const lsnMetaLanePtr& lane : lanes)
        for (const lsnMetaBehaviourPtr& b : lane->GetBehaviours())
            EXPECT_NE(lsnEActorClass_VEHICLE_GHOST, b->GetActorClass());
}

// Before its ghost exists, a change whose target lane fills (a car beside it) is aborted: 1
// becomes 4 and the offset returns to 0. Starting needs a free target, no trailer, no junction,
// more than 15 m and the gap left on the lane.
TEST_F(VehicleBehaviour, StartingAndAborting)
{
    const std::vector<lsnMetaLanePtr> lanes = Lanes();
    ASSERT_EQ(3u, lanes.size());
    const lsnMetaBehaviourPtr car = Vehicle("car", lanes[1]);
    const lsnMetaBehaviourPtr leader = Vehicle("car", lanes[1]);
    ASSERT_TRUE(car->PlaceAt(30.0f));
    ASSERT_TRUE(leader->PlaceAt(38.0f));
    lanes[1]->AttachBehaviour(car);
    struct Row
    {
        bool notInJunction;
        f32 remaining;
        f32 gap;
        bool trailer;
        s32 expected;
    };
    const Row rows[] = {
        {true, 100.0f, 4.0f, false, 1},                                // driving on the right: side true first
        {false, 100.0f, 4.0f, false, 0},                               // in a junction
        {true, 15.0f, 4.0f, false, 0},                                 // exactly 15 m left
        {true, 15.01f, 4.0f, false, 1},  {true, 4.0f, 4.0f, false, 0}, // no more than the gap left
        {true, 100.0f, 4.0f, true, 0},                                 // a vehicle with a trailer
    };
    for (const Row& row : rows)
    {
        V(car).m_eLaneChange = 0;
        V(car).m_ptrTrailer = row.trailer ? leader : lsnMetaBehaviourPtr();
        V(car).TryStartLaneChange(row.notInJunction, row.remaining, row.gap, leader);
        EXPECT_EQ(row.expected, V(car).m_eLaneChange) << row.remaining << " " << row.trailer;
    }
    V(car).m_ptrTrailer.reset();
    // Driving on the left the side-false lane is preferred; a bus prefers the other side.
    V(car).m_eLaneChange = 0;
    V(car).m_bDriveOnRight = false;
    V(car).TryStartLaneChange(true, 100.0f, 4.0f, leader);
    EXPECT_EQ(3, V(car).m_eLaneChange);
    V(car).m_bDriveOnRight = true;
    // A car beside on the side-true lane: that side is closed, the other one taken.
    const lsnMetaBehaviourPtr beside = Vehicle("car", lanes[2]);
    ASSERT_TRUE(beside->PlaceAt(35.0f));
    lanes[2]->AttachBehaviour(beside);
    EXPECT_FALSE(V(car).CanChangeLane(true));
    EXPECT_TRUE(V(car).CanChangeLane(false));
    V(car).m_eLaneChange = 0;
    V(car).TryStartLaneChange(true, 100.0f, 4.0f, leader);
    EXPECT_EQ(3, V(car).m_eLaneChange);
    // 15 m between bumpers is enough: the car beside at 30 + 2 + 15 + 2.
    beside->m_fDistance = 49.0f;
    EXPECT_TRUE(V(car).CanChangeLane(true));
    beside->m_fDistance = 48.9f;
    EXPECT_FALSE(V(car).CanChangeLane(true));
    // Aborting: state 1 without ghost, the target filled.
    beside->m_fDistance = 31.0f;
    V(car).m_eLaneChange = 1;
    V(car).m_fLateralOffset = -0.05f;
    EXPECT_FALSE(V(car).TakeNewLane());
    EXPECT_EQ(4, V(car).m_eLaneChange);
    EXPECT_FALSE(V(car).m_ptrGhost);
    for (u32 frame = 0; frame < 50 && V(car).m_eLaneChange != 0; ++frame)
    {
        V(car).UpdateLateralOffset(1.0f);
        V(car).TakeNewLane();
    }
    EXPECT_EQ(0, V(car).m_eLaneChange);
    EXPECT_FLOAT_EQ(0.0f, V(car).m_fLateralOffset);
}

// A switch whose neighbour lane vanished: the state and the offset change as for a switch, but no
// lane is returned and the vehicle keeps its lane and place; the settling state brings it back.
TEST_F(VehicleBehaviour, ASwitchWithoutNeighbourKeepsTheLane)
{
    const std::vector<lsnMetaLanePtr> lanes = Lanes();
    ASSERT_EQ(3u, lanes.size());
    const lsnMetaBehaviourPtr car = Vehicle("car", lanes[2]);
    ASSERT_TRUE(car->PlaceAt(20.0f));
    lanes[2]->AttachBehaviour(car);
    const P3f before = car->m_oPosition.m_vPosition;
    // The third lane has no side-true neighbour.
    V(car).m_eLaneChange = 1;
    V(car).m_fLateralOffset = -0.3f;
    EXPECT_FALSE(V(car).TakeNewLane());
    EXPECT_EQ(2, V(car).m_eLaneChange);
    EXPECT_FLOAT_EQ(0.7f, V(car).m_fLateralOffset);
    EXPECT_EQ(lanes[2].get(), car->GetLane());
    EXPECT_EQ(before, car->m_oPosition.m_vPosition);
    EXPECT_FLOAT_EQ(20.0f, car->m_fDistance);
    for (u32 frame = 0; frame < 200 && V(car).m_eLaneChange != 0; ++frame)
    {
        V(car).UpdateLateralOffset(1.0f);
        EXPECT_FALSE(V(car).TakeNewLane());
    }
    EXPECT_EQ(0, V(car).m_eLaneChange);
    EXPECT_FLOAT_EQ(0.0f, V(car).m_fLateralOffset);
}

// The driving side comes from the player manager: the player's locale choice tag among the tags of
// "Sim/DriveOnLeftTags" drives on the left, any other on the right; a vehicle takes it at Init and
// prefers the side-false lane for overtaking on the left.
TEST_F(VehicleBehaviour, TheDrivingSideFollowsThePlayersLocale)
{
    ctTagManager* tags = ctTagManager::s_GetInstance();
    ASSERT_NE(nullptr, tags);
    for (const char* name : {"LocaleChoice_Default", "LocaleChoice_UK"})
        tags->DeclareTag(name);
    const std::string path = testing::TempDir() + "lsnVehicleDrivingSide.cfg";
    {
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
               "<Sim><DriveOnLeftTags>LocaleChoice_UK</DriveOnLeftTags></Sim>\n";
    }
    ASSERT_TRUE(cbGlobalSettings::s_GetInstance()->SerializeFile(path.c_str(), true));
    const std::vector<lsnMetaLanePtr> lanes = Lanes();
    ASSERT_EQ(3u, lanes.size());
    {
        splPlayerManager players;
        ASSERT_TRUE(players.Init());
        ASSERT_TRUE(players.Ignite(cmIgniteContext()));
        struct Row
        {
            const char* tag;
            bool right;
            s32 state;
        };
        for (const Row& row : {Row{"LocaleChoice_UK", false, 3}, Row{"LocaleChoice_Default", true, 1}})
        {
            players.SetLocaleChoiceTag(tags->GetTag(row.tag), true);
            EXPECT_EQ(row.right, lsnMetaBehaviour_VBase::IsDrivingOnRight()) << row.tag;
            const lsnMetaBehaviourPtr car = Vehicle("car", lanes[1]);
            const lsnMetaBehaviourPtr leader = Vehicle("car", lanes[1]);
            EXPECT_EQ(row.right, V(car).m_bDriveOnRight) << row.tag;
            ASSERT_TRUE(car->PlaceAt(10.0f));
            ASSERT_TRUE(leader->PlaceAt(18.0f));
            lanes[1]->AttachBehaviour(car);
            V(car).TryStartLaneChange(true, 100.0f, 4.0f, leader);
            EXPECT_EQ(row.state, V(car).m_eLaneChange) << row.tag;
            lanes[1]->ClearBehaviours();
        }
        players.Exit();
    }
    std::remove(path.c_str());
}

namespace
{
// Kinds that each replace one step of the vehicle model, counting its calls; the first three stop
// the vehicle (a desired speed, follow factor or step of 0).
struct StandingDesire : lsnMetaBehaviour_V<StandingDesire>
{
    f32 ComputeDesiredSpeed(const cglTimeDesc&) override
    {
        ++m_uCalls;
        return 0.0f;
    }
    u32 m_uCalls = 0;
};
struct StandingFollower : lsnMetaBehaviour_V<StandingFollower>
{
    f32 ComputeFollowFactor(const lsnMetaBehaviourPtr&, const cglTimeDesc&) override
    {
        ++m_uCalls;
        return 0.0f;
    }
    u32 m_uCalls = 0;
};
struct StandingStep : lsnMetaBehaviour_V<StandingStep>
{
    f32 LimitStep(f32) const override
    {
        ++m_uCalls;
        return 0.0f;
    }
    mutable u32 m_uCalls = 0;
};
struct NeverOvertaking : lsnMetaBehaviour_V<NeverOvertaking>
{
    bool WantsToOvertake(f32, const lsnMetaBehaviourPtr&) const override
    {
        ++m_uCalls;
        return false;
    }
    mutable u32 m_uCalls = 0;
};
// And kinds that replace one of the base steps the vehicle step calls (fade, move, placing).
struct OwnFade : lsnMetaBehaviour_V<OwnFade>
{
    void UpdateFade(const cglTimeDesc&, f32) override { ++m_uCalls; }
    u32 m_uCalls = 0;
};
struct OwnMove : lsnMetaBehaviour_V<OwnMove>
{
    void Advance(f32) override { ++m_uCalls; }
    u32 m_uCalls = 0;
};
struct OwnPlacing : lsnMetaBehaviour_V<OwnPlacing>
{
    void UpdatePosition() override { ++m_uCalls; }
    u32 m_uCalls = 0;
};
// A plain vehicle counting the questions for its class.
struct CountedClass : lsnMetaBehaviour_V<CountedClass>
{
    lsnEActorClass GetActorClass() const override
    {
        ++m_uCalls;
        return lsnEActorClass_VEHICLE;
    }
    mutable u32 m_uCalls = 0;
};
} // namespace

// The choice before a full lane asks the vehicle's class (a virtual call) only once the vehicle is
// within its last second of the lane: a vehicle with a next metatrack far from the lane's end
// steps without asking it.
TEST_F(VehicleBehaviour, AVehicleFarFromItsLanesEndStepsWithoutAskingItsClass)
{
    const lsnMetaLanePtr lane = InnerLane();
    lane->SetMayPass(true);
    const lsnMetaBehaviourPtr car = CountedClass::s_Create(Actor("car"), lane.get());
    ASSERT_TRUE(car->PlaceAt(10.0f));
    lane->AttachBehaviour(car);
    ASSERT_NE(nullptr, car->m_oPosition.m_pNextMetaTrack);
    ASSERT_GT(lane->GetLength(), 40.0f);
    u32& calls = static_cast<CountedClass&>(*car).m_uCalls;
    calls = 0;
    car->m_fSpeed = 10.0f;
    car->Update(Frame(0.1f), lsnMetaBehaviourPtr());
    EXPECT_EQ(0u, calls);
    EXPECT_GT(car->m_fDistance, 10.0f);
    // Within its last second it asks, and chooses again.
    car->m_fDistance = lane->GetLength() - 5.0f;
    car->Update(Frame(0.1f), lsnMetaBehaviourPtr());
    EXPECT_EQ(1u, calls);
}

// A vehicle's step runs the model's own steps and the base's fade, move and placing directly for
// the kinds that keep them: a kind that replaces one has its own run, once a step, whichever it is.
TEST_F(VehicleBehaviour, AKindThatReplacesAStepOfTheModelHasItsOwnRun)
{
    const lsnMetaLanePtr lane = InnerLane();
    lane->SetMayPass(true);
    struct Row
    {
        const char* kind;
        lsnMetaBehaviourPtr vehicle;
        const u32* calls;
        bool stands;
    };
    const auto make = [&](auto* kind) {
        typedef std::remove_pointer_t<decltype(kind)> Kind;
        const lsnMetaBehaviourPtr made = Kind::s_Create(Actor("car"), lane.get());
        return std::make_pair(made, &static_cast<Kind&>(*made).m_uCalls);
    };
    const auto desire = make((StandingDesire*)nullptr);
    const auto follower = make((StandingFollower*)nullptr);
    const auto step = make((StandingStep*)nullptr);
    const auto overtaking = make((NeverOvertaking*)nullptr);
    const auto fade = make((OwnFade*)nullptr);
    const auto move = make((OwnMove*)nullptr);
    const auto placing = make((OwnPlacing*)nullptr);
    const Row rows[] = {
        {"desired speed", desire.first, desire.second, true},
        {"follow factor", follower.first, follower.second, true},
        {"step limit", step.first, step.second, true},
        {"overtaking", overtaking.first, overtaking.second, false},
        {"fade", fade.first, fade.second, false},
        {"move", move.first, move.second, false},
        {"placing", placing.first, placing.second, false},
    };
    for (const Row& row : rows)
    {
        ASSERT_TRUE(row.vehicle->PlaceAt(10.0f)) << row.kind;
        row.vehicle->m_fSpeed = 10.0f;
        // Placing the vehicle places its actor too: only the step's calls are counted.
        const u32 before = *row.calls;
        row.vehicle->Update(Frame(0.1f), lsnMetaBehaviourPtr());
        EXPECT_EQ(before + 1, *row.calls) << row.kind;
        if (row.stands)
        {
            EXPECT_EQ(10.0f, row.vehicle->m_fDistance) << row.kind;
            EXPECT_EQ(0.0f, row.vehicle->m_fSpeed) << row.kind;
        }
        else
        {
            EXPECT_GT(row.vehicle->m_fDistance, 10.0f) << row.kind;
        }
    }
}

namespace
{
// Where the fields a vehicle's step reads end, counted from the behaviour's start.
struct VehicleLayoutProbe : lsnMetaBehaviour_V<>
{
    template <class Field>
    size_t End(const Field& field) const
    {
        return tfFieldEnd<lsnMetaBehaviour>(*this, field);
    }
};
} // namespace

// Thousands of vehicles lie apart in memory, each on a 16-byte boundary, and each frame steps every
// one: the fields its step reads end within the behaviour's first 272 bytes, five cache lines from
// any such boundary (the lane's pass fetches five lines ahead). The private follow gap and brake
// light state lie between the lane change state and the drive side.
TEST(VehicleLayout, WhatEveryFramesStepReadsEndsWithinFiveCacheLines)
{
    const VehicleLayoutProbe vehicle;
    const std::pair<const char*, size_t> fields[] = {
        {"speed", vehicle.End(vehicle.m_fSpeed)},
        {"half length", vehicle.End(vehicle.m_fHalfLength)},
        {"acceleration", vehicle.End(vehicle.m_fAcceleration)},
        {"distance", vehicle.End(vehicle.m_fDistance)},
        {"fade time", vehicle.End(vehicle.m_fFadeTime)},
        {"alpha", vehicle.End(vehicle.m_fAlpha)},
        {"fading in", vehicle.End(vehicle.m_bFadingIn)},
        {"lane", vehicle.End(vehicle.m_pLane)},
        {"actor", vehicle.End(vehicle.m_ptrActor)},
        {"traffic position", vehicle.End(vehicle.m_oPosition)},
        {"desired speed", vehicle.End(vehicle.m_fDesiredSpeed)},
        {"brake light timer", vehicle.End(vehicle.m_fBrakeLightTimer)},
        {"lane change", vehicle.End(vehicle.m_eLaneChange)},
        {"drive side", vehicle.End(vehicle.m_bDriveOnRight)},
    };
    for (const auto& [field, end] : fields)
        EXPECT_LE(end, 272u) << field;
}
