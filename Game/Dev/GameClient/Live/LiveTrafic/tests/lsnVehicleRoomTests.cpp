// Room on the roads of the demo city: a vehicle whose prototype gives no acceleration starts again
// after a stop; a long frame's step stops short of what is ahead; a lane is full at its capacity
// or with a standing queue at its start; near the end of its lane a vehicle leaves a full next
// lane for one with room, or ends its way; a plain vehicle reaching a full lane is dropped there;
// a vehicle past its lane's end that cannot enter its next metatrack is removed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lsnActorVehicle.h"
#include "lsnMetaBehaviour_V.h"
#include "lsnPrototype.h"
#include "lsnTrafficKit.h"
#include "smtMetaJunction.h"

namespace
{
class VehicleRoom : public tfTrafficCity
{
protected:
    void TearDown() override
    {
        for (smtMetaTrack* track : RoadTracks())
            for (u32 i = 0; i < track->GetLaneCount(); ++i)
                track->GetLane(i)->ResetCount();
        tfTrafficCity::TearDown();
    }
    // A car lane on an inner metatrack, with lanes on every metatrack of its exit.
    lsnMetaLanePtr InnerLane()
    {
        smtMetaTrack* track = InnerTrack(false);
        EXPECT_NE(nullptr, track);
        lsnMetaLanePtr lane = track ? AddLane(track, (u32)CarLane(track, false)) : lsnMetaLanePtr();
        if (lane)
            AddExitLanes(*lane);
        return lane;
    }
    // A car lane whose exit offers a car at least two metatracks to choose from, with lanes on
    // every metatrack of its exit; empty when the city has none.
    lsnMetaLanePtr ForkLane()
    {
        for (smtMetaTrack* track : RoadTracks())
            for (const bool reverted : {false, true})
            {
                const s32 index = CarLane(track, reverted);
                if (index < 0 || lsnBindingMeta::s_GetBinding(track))
                    continue;
                const lsnMetaLanePtr lane = AddLane(track, (u32)index);
                AddExitLanes(*lane);
                const lsnMetaBehaviourPtr probe = Vehicle("car", lane);
                if (!probe->PlaceAt(10.0f))
                    continue;
                lane->AttachBehaviour(probe);
                std::vector<smtMetaTrack*> chosen;
                for (u32 tries = 0; tries < 40; ++tries)
                {
                    probe->PrepareNextTrack();
                    smtMetaTrack* next = probe->m_oPosition.m_pNextMetaTrack;
                    if (next && std::find(chosen.begin(), chosen.end(), next) == chosen.end())
                        chosen.push_back(next);
                }
                lane->ClearBehaviours();
                if (chosen.size() >= 2)
                    return lane;
            }
        return lsnMetaLanePtr();
    }
    // Traffic counted on every lane of the metatrack: its lanes get a capacity above 0.
    static void Load(smtMetaTrack* track, u32 count)
    {
        for (u32 i = 0; i < track->GetLaneCount(); ++i)
            for (u32 k = 0; k < count; ++k)
                track->GetLane(i)->IncrementCount();
    }
    // The metatracks at the lane's exit other than its own.
    static std::vector<smtMetaTrack*> Exits(const lsnMetaLane& lane)
    {
        std::vector<smtMetaTrack*> out;
        for (smtMetaTrack* other : lane.GetEndNode()->GetLanes())
            if (other && other != lane.GetMetaTrack())
                out.push_back(other);
        return out;
    }
    // The lane the behaviour goes on to: its next metatrack's binding's lane of the chosen index.
    static lsnMetaLanePtr NextLaneOf(const lsnMetaBehaviour& behaviour)
    {
        smtMetaTrack* next = behaviour.m_oPosition.m_pNextMetaTrack;
        const lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(next);
        return binding && behaviour.m_oPosition.m_iNextLane >= 0
                   ? binding->FindLane(next, (u32)behaviour.m_oPosition.m_iNextLane)
                   : lsnMetaLanePtr();
    }
    // A car on the lane at the distance, attached, standing or at the speed.
    lsnMetaBehaviourPtr CarAt(const lsnMetaLanePtr& lane, f32 distance, f32 speed)
    {
        const lsnMetaBehaviourPtr car = Vehicle("car", lane);
        EXPECT_TRUE(car->PlaceAt(distance));
        lane->AttachBehaviour(car);
        car->m_fSpeed = speed;
        return car;
    }
    static bool Holds(const lsnMetaLane& lane, const lsnMetaBehaviourPtr& behaviour)
    {
        const oxVector<lsnMetaBehaviourPtr>& list = lane.GetBehaviours();
        return std::find(list.begin(), list.end(), behaviour) != list.end();
    }
};
} // namespace

// A prototype without "pawn/acceleration" leaves the vehicle its default acceleration: a car that
// stands with the road free moves off again and comes up to its desired speed.
TEST_F(VehicleRoom, AVehicleWhosePrototypeGivesNoAccelerationStartsAgain)
{
    const lsnMetaLanePtr lane = InnerLane();
    ASSERT_TRUE(lane);
    lane->SetMayPass(true);
    auto prototype = lsnPrototypePtr(new lsnPrototype_Vehicle());
    prototype->SetKey("data/design/actor/vehicle/plain_car");
    auto& pawn = static_cast<lsnPrototype_Vehicle&>(*prototype);
    pawn.m_fVelocity = 12.0f;
    pawn.m_fHalfLength = 2.0f;
    pawn.m_fHalfWidth = 1.0f;
    ASSERT_FALSE(pawn.m_fAcceleration > 0.0f);
    lsnActorPtr actor(new lsnActorVehicle());
    actor->SetPrototype(prototype);
    const lsnMetaBehaviourPtr car = lsnMetaBehaviour_V<>::s_Create(actor, lane.get());
    EXPECT_GE(car->m_fAcceleration, lsnMetaBehaviour_VBase::s_fDefaultAcceleration);
    EXPECT_LE(car->m_fAcceleration, lsnMetaBehaviour_VBase::s_fDefaultAcceleration * 1.02f);
    ASSERT_TRUE(car->PlaceAt(5.0f));
    lane->AttachBehaviour(car);
    car->m_fSpeed = 0.0f;
    car->Update(Frame(0.1f), lsnMetaBehaviourPtr());
    EXPECT_GT(car->m_fSpeed, 0.0f);
    EXPECT_GT(car->m_fDistance, 5.0f);
    for (u32 frame = 0; frame < 60; ++frame)
        car->Update(Frame(0.1f), lsnMetaBehaviourPtr());
    EXPECT_NEAR(V(car).m_fDesiredSpeed, car->m_fSpeed, 1e-3f);
}

// A step of 5 s from standing would take a car 70 m: it stops the standing room short of the
// rear of a standing leader, of a lane end it may not pass, and of the rear of the next lane's
// last vehicle across the junction piece; a short frame's step is the speed's.
TEST_F(VehicleRoom, ALongFrameStopsShortOfWhatIsAhead)
{
    const lsnMetaLanePtr lane = InnerLane();
    ASSERT_TRUE(lane);
    for (smtMetaTrack* exit : Exits(*lane))
        Load(exit, 3);
    const f32 length = lane->GetLength();
    const f32 room = lsnMetaBehaviour_VBase::s_fStandingRoom;
    {
        SCOPED_TRACE("a standing leader 3 m ahead");
        lane->SetMayPass(true);
        const lsnMetaBehaviourPtr leader = CarAt(lane, 20.0f, 0.0f);
        const lsnMetaBehaviourPtr car = CarAt(lane, 20.0f - 2.0f * leader->m_fHalfLength - 3.0f, 0.0f);
        const f32 start = car->m_fDistance;
        car->Update(Frame(5.0f), leader);
        EXPECT_NEAR(room, leader->m_fDistance - leader->m_fHalfLength - car->m_fDistance - car->m_fHalfLength, 1e-3f);
        EXPECT_NEAR(start + 3.0f - room, car->m_fDistance, 1e-3f);
        EXPECT_NEAR((3.0f - room) / 5.0f, car->m_fSpeed, 1e-3f);
        lane->ClearBehaviours();
    }
    {
        SCOPED_TRACE("a lane end it may not pass");
        lane->SetMayPass(false);
        const lsnMetaBehaviourPtr car = CarAt(lane, length - 20.0f, 0.0f);
        ASSERT_NE(nullptr, lsnBindingMeta::s_GetBinding(car->m_oPosition.m_pNextMetaTrack));
        car->Update(Frame(5.0f), lsnMetaBehaviourPtr());
        EXPECT_NEAR(length - room, car->m_fDistance + car->m_fHalfLength, 1e-3f);
        EXPECT_EQ(lane->GetMetaTrack(), car->m_oPosition.m_pMetaTrack);
        lane->ClearBehaviours();
    }
    {
        SCOPED_TRACE("the next lane's last vehicle standing 8 m along it");
        lane->SetMayPass(true);
        const lsnMetaBehaviourPtr car = CarAt(lane, length - 10.0f, 0.0f);
        const lsnMetaLanePtr next = NextLaneOf(*car);
        ASSERT_TRUE(next);
        const lsnMetaBehaviourPtr rear = CarAt(next, 8.0f, 0.0f);
        car->Update(Frame(5.0f), lsnMetaBehaviourPtr());
        EXPECT_GT(car->m_fDistance, length - 10.0f);
        // Past the junction piece it stands behind the rear, in the next lane's distances.
        if (car->m_oPosition.m_pMetaTrack == next->GetMetaTrack())
            EXPECT_LE(next->ToTrackDistance(car->m_oPosition.m_fLaneDistance) + car->m_fHalfLength,
                      rear->m_fDistance - rear->m_fHalfLength - room + 1e-3f);
        else
            EXPECT_EQ(lane->GetMetaTrack(), car->m_oPosition.m_pMetaTrack);
        next->ClearBehaviours();
        lane->ClearBehaviours();
    }
    {
        SCOPED_TRACE("a short frame");
        const lsnMetaBehaviourPtr leader = CarAt(lane, 60.0f, 0.0f);
        const lsnMetaBehaviourPtr car = CarAt(lane, 10.0f, 0.0f);
        car->m_fSpeed = V(car).m_fDesiredSpeed;
        const f32 speed = car->m_fSpeed;
        car->Update(Frame(0.1f), leader);
        EXPECT_FLOAT_EQ(speed, car->m_fSpeed);
        EXPECT_NEAR(10.0f + 0.1f * speed, car->m_fDistance, 1e-4f);
        lane->ClearBehaviours();
    }
}

// A lane is full once it holds its capacity at its most, or when its rearmost behaviour stands
// within the entry room of its start; a lane without traffic has no room at all.
TEST_F(VehicleRoom, ALaneIsFullAtItsCapacityOrWithAQueueAtItsStart)
{
    const lsnMetaLanePtr lane = InnerLane();
    ASSERT_TRUE(lane);
    EXPECT_EQ(0u, lane->GetCapacityLimit());
    EXPECT_TRUE(lane->IsFull());
    Load(lane->GetMetaTrack(), 20);
    const u32 limit = lane->GetCapacityLimit();
    ASSERT_GE(limit, 3u);
    struct Row
    {
        const char* name;
        u32 ahead;        // cars standing far along the lane
        f32 rearDistance; // a rearmost car at this distance (none when negative)
        f32 rearSpeed;
        bool full;
    };
    const Row rows[] = {
        {"empty", 0, -1.0f, 0.0f, false},
        {"one below the capacity", limit - 1, -1.0f, 0.0f, false},
        {"at the capacity", limit, -1.0f, 0.0f, true},
        {"a car standing 3 m along", 0, 3.0f, 0.0f, true},
        {"a car moving 3 m along", 0, 3.0f, 5.0f, false},
        {"a car standing 8 m along", 0, 8.0f, 0.0f, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        for (u32 i = 0; i < row.ahead; ++i)
            CarAt(lane, lane->GetLength() - 10.0f - 6.0f * (f32)i, 0.0f);
        if (row.rearDistance >= 0.0f)
            CarAt(lane, row.rearDistance, row.rearSpeed);
        lane->SortBehaviours();
        EXPECT_EQ(row.full, lane->IsFull());
        lane->ClearBehaviours();
    }
}

// Near the end of its lane a car whose next lane is full chooses again among the exits with room;
// when no exit has room it ends its way at this lane's end: its next metatrack goes, it fades out
// and the lane removes it, and no other lane takes it.
TEST_F(VehicleRoom, NearItsLaneEndACarLeavesAFullNextLaneForOneWithRoomOrEndsItsWay)
{
    const lsnMetaLanePtr lane = ForkLane();
    ASSERT_TRUE(lane);
    lane->SetMayPass(true);
    const std::vector<smtMetaTrack*> exits = Exits(*lane);
    smtMetaTrack* roomy = nullptr;
    {
        // The chosen exit is one without traffic (full); exactly one other exit the car may take
        // has room.
        const lsnMetaBehaviourPtr car = CarAt(lane, lane->GetLength() - 5.0f, 0.0f);
        std::vector<smtMetaTrack*> chosen;
        for (u32 tries = 0; tries < 60; ++tries)
        {
            car->PrepareNextTrack();
            if (std::find(chosen.begin(), chosen.end(), car->m_oPosition.m_pNextMetaTrack) == chosen.end())
                chosen.push_back(car->m_oPosition.m_pNextMetaTrack);
        }
        ASSERT_GE(chosen.size(), 2u);
        ASSERT_EQ(chosen.end(), std::find(chosen.begin(), chosen.end(), nullptr));
        roomy = chosen.back();
        Load(roomy, 5);
        for (u32 tries = 0; tries < 50 && car->m_oPosition.m_pNextMetaTrack == roomy; ++tries)
            car->PrepareNextTrack();
        ASSERT_NE(roomy, car->m_oPosition.m_pNextMetaTrack);
        ASSERT_TRUE(NextLaneOf(*car));
        ASSERT_TRUE(NextLaneOf(*car)->IsFull());
        car->m_fSpeed = V(car).m_fDesiredSpeed;
        car->Update(Frame(0.1f), lsnMetaBehaviourPtr());
        EXPECT_EQ(roomy, car->m_oPosition.m_pNextMetaTrack);
        ASSERT_TRUE(NextLaneOf(*car));
        EXPECT_FALSE(NextLaneOf(*car)->IsFull());
        lane->ClearBehaviours();
    }
    {
        // No exit has room.
        for (u32 i = 0; i < roomy->GetLaneCount(); ++i)
            roomy->GetLane(i)->ResetCount();
        const lsnMetaBehaviourPtr car = CarAt(lane, lane->GetLength() - 5.0f, 0.0f);
        ASSERT_NE(nullptr, car->m_oPosition.m_pNextMetaTrack);
        car->m_fSpeed = V(car).m_fDesiredSpeed;
        bool faded = false;
        for (u32 frame = 0; frame < 30 && Holds(*lane, car); ++frame)
        {
            lane->Update(Frame(0.1f));
            EXPECT_EQ(nullptr, car->m_oPosition.m_pNextMetaTrack) << frame;
            faded = faded || (Holds(*lane, car) && car->m_fAlpha < 1.0f);
        }
        EXPECT_FALSE(Holds(*lane, car));
        EXPECT_TRUE(faded);
        for (smtMetaTrack* exit : exits)
            for (u32 i = 0; i < exit->GetLaneCount(); ++i)
            {
                const lsnMetaLanePtr other = lsnBindingMeta::s_GetBinding(exit)->FindLane(exit, i);
                EXPECT_FALSE(other && Holds(*other, car));
            }
        EXPECT_EQ(1, car.use_count());
    }
}

// A car already on the junction piece when its next lane is full (it no longer chooses): it is
// dropped as it reaches the next metatrack, where with room it is handed over.
TEST_F(VehicleRoom, ACarReachingAFullLaneIsDroppedThereAndOneWithRoomIsHandedOver)
{
    const lsnMetaLanePtr lane = InnerLane();
    ASSERT_TRUE(lane);
    lane->SetMayPass(true);
    for (const bool room : {false, true})
    {
        SCOPED_TRACE(room ? "room" : "full");
        const lsnMetaBehaviourPtr car = CarAt(lane, lane->GetLength() - 0.5f, 0.0f);
        smtMetaTrack* next = car->m_oPosition.m_pNextMetaTrack;
        ASSERT_NE(nullptr, next);
        car->m_fDistance += 1.5f;
        car->Advance(1.5f);
        ASSERT_NE(nullptr, car->m_oPosition.m_pConnection);
        const lsnMetaLanePtr target = NextLaneOf(*car);
        ASSERT_TRUE(target);
        if (room)
            Load(next, 5);
        ASSERT_EQ(!room, target->IsFull());
        car->m_fSpeed = V(car).m_fDesiredSpeed;
        for (u32 frame = 0; frame < 40 && Holds(*lane, car); ++frame)
            lane->Update(Frame(0.1f));
        EXPECT_FALSE(Holds(*lane, car));
        EXPECT_EQ(room, Holds(*target, car));
        EXPECT_EQ(room ? 2 : 1, car.use_count());
        target->ClearBehaviours();
    }
}

// A car past its lane's end whose next metatrack is not at its exit (the metatrack cannot move
// it there) is at the end of its way: the lane removes it instead of keeping it at the end.
TEST_F(VehicleRoom, ACarThatCannotEnterItsNextMetatrackIsRemovedAtTheLaneEnd)
{
    const lsnMetaLanePtr lane = InnerLane();
    ASSERT_TRUE(lane);
    lane->SetMayPass(true);
    smtMetaTrack* own = lane->GetMetaTrack();
    smtMetaTrack* far = nullptr;
    for (smtMetaTrack* track : RoadTracks())
        if (track != own && !lsnBindingMeta::s_GetBinding(track))
        {
            const bool touches = track->GetEnd(0) == own->GetEnd(0) || track->GetEnd(0) == own->GetEnd(1) ||
                                 track->GetEnd(1) == own->GetEnd(0) || track->GetEnd(1) == own->GetEnd(1);
            if (!touches)
                far = track;
        }
    ASSERT_NE(nullptr, far);
    const lsnMetaBehaviourPtr car = CarAt(lane, lane->GetLength() - 3.0f, 0.0f);
    car->m_oPosition.m_pNextMetaTrack = far;
    car->m_oPosition.m_iNextLane = -1;
    car->m_fSpeed = V(car).m_fDesiredSpeed;
    for (u32 frame = 0; frame < 20 && Holds(*lane, car); ++frame)
        lane->Update(Frame(0.5f));
    EXPECT_FALSE(Holds(*lane, car));
    EXPECT_EQ(1, car.use_count());
}
