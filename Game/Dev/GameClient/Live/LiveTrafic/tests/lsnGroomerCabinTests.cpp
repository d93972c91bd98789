// The piste groomers and lift cabins on ski and conveyor lanes of the test graph: the cabins'
// constant ride, the groomers' speed towards the lane's limit, their brake lights and their
// indifference to the mobile ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../../../Sim/SimTransport/tests/stTrafficTestGraph.h"
#include "dlActor.h"
#include "ggVehicle.h"
#include "lsnMetaBehaviour_C.h"
#include "lsnMetaBehaviour_G.h"
#include "lsnTrafficKit.h"
#include "sgNode.h"

namespace
{
class GroomerCabin : public tfTrafficCity
{
protected:
    void SetUp() override
    {
        tfTrafficCity::SetUp();
        if (HasFatalFailure())
            return;
        m_uSki = m_pTracks->GetVehicleTypeId("Ski", false);
        m_uLift = m_pTracks->GetVehicleTypeId("SkiLift", false);
    }
    // A 500 m lane of the test graph of that kind whose lane lists the vehicle type with the
    // speed limit, held by a binding.
    lsnMetaLanePtr GraphLane(u32 vehicle, f32 limit, stETrafficBehaviour kind)
    {
        stTrafficTestLane lane{{{vehicle, limit}}};
        smtMetaTrack* track = m_Graph.Connect(m_Graph.AddJunction(), m_Graph.AddJunction(), 500.0f, {lane});
        m_Graph.m_vParams.back()->m_eTrafficBehaviour = kind;
        return AddLane(track, 0);
    }
    static bool NodeBrakeLights(const lsnMetaBehaviour& mobile)
    {
        const dlActor* display = mobile.GetActor()->GetDisplayObject();
        const sgNodePtr node = display ? display->GetNodePtr() : sgNodePtr();
        return node && node->IsClassCompatible(sgEObjectClassID_VEHICLE) &&
               static_cast<const ggVehicle*>(node.Get())->GetBrakeState();
    }

    stTrafficTestGraph m_Graph;
    u32 m_uSki = 0;
    u32 m_uLift = 0;
};
} // namespace

// A cabin rides 2 m per second of game time at speed 2 whatever its prototype's velocity (4 here
// in the prototype, half of it found at Init), frame after frame of any length.
TEST_F(GroomerCabin, CabinsRideAtTwoMetresPerSecond)
{
    const lsnMetaLanePtr lift = GraphLane(m_uLift, 5.0f, stETrafficBehaviour_CONVEYOR);
    const lsnMetaBehaviourPtr cabin = lsnMetaBehaviour_C::s_Create(Actor("cabin"), lift.get());
    EXPECT_EQ(lsnEActorClass_VEHICLE, cabin->GetActorClass());
    EXPECT_FLOAT_EQ(1.0f, cabin->m_fSpeed) << "half the prototype's velocity";
    EXPECT_FLOAT_EQ(1.0f, cabin->m_fHalfLength);
    cabin->m_oPosition.m_pMetaTrack = lift->GetMetaTrack();
    f32 time = 0.0f;
    for (const f32 dt : {0.1f, 0.5f, 0.02f, 1.0f})
    {
        cabin->Update(Frame(dt), lsnMetaBehaviourPtr());
        time += dt;
        EXPECT_FLOAT_EQ(2.0f, cabin->m_fSpeed);
        EXPECT_NEAR(2.0f * time, cabin->m_fDistance, 1e-5f);
    }
    cabin->ResetDistance();
    EXPECT_EQ(0.0f, cabin->m_fDistance);
}

// A groomer on a lane that lists no limit for "Ski" stands still with its brake lights on; on a
// lane of limit 10 it speeds up by half the limit times its acceleration per second, up to the
// limit, its lights off; 6 m wide on a lane of no width (taken as 2.5), it keeps to the centre.
TEST_F(GroomerCabin, GroomersGoToTheLimitAndShowBrakeLightsWhenStanding)
{
    const lsnMetaLanePtr bare = GraphLane(m_uLift, 10.0f, stETrafficBehaviour_SKI);
    const lsnMetaBehaviourPtr standing = lsnMetaBehaviour_G::s_Create(Actor("groomer"), bare.get());
    auto& still = static_cast<lsnMetaBehaviour_G&>(*standing);
    EXPECT_EQ(lsnEActorClass_VEHICLE, still.GetActorClass());
    for (int frame = 0; frame < 5; ++frame)
        still.Update(Frame(0.1f), lsnMetaBehaviourPtr());
    EXPECT_EQ(0.0f, still.m_fSpeed);
    EXPECT_EQ(0.0f, still.m_fDistance);
    EXPECT_TRUE(still.HasBrakeLights());
    if (still.GetActor()->GetDisplayObject() && still.GetActor()->GetDisplayObject()->GetNodePtr())
    {
        EXPECT_TRUE(NodeBrakeLights(still));
    }

    const lsnMetaLanePtr piste = GraphLane(m_uSki, 10.0f, stETrafficBehaviour_SKI);
    const lsnMetaBehaviourPtr held = lsnMetaBehaviour_G::s_Create(Actor("groomer"), piste.get());
    auto& groomer = static_cast<lsnMetaBehaviour_G&>(*held);
    EXPECT_FLOAT_EQ(2.0f, groomer.m_fSpeed) << "half the prototype's velocity";
    EXPECT_FLOAT_EQ(3.0f, groomer.m_fHalfLength) << "the larger of half length and half width";
    groomer.m_oPosition.m_pMetaTrack = piste->GetMetaTrack();
    f32 expected = groomer.m_fSpeed;
    for (int frame = 0; frame < 30; ++frame)
    {
        groomer.Update(Frame(0.1f), lsnMetaBehaviourPtr());
        expected = std::min(10.0f, expected + 0.5f * 10.0f * 0.1f);
        EXPECT_NEAR(expected, groomer.m_fSpeed, 1e-4f);
        EXPECT_FALSE(groomer.HasBrakeLights());
    }
    EXPECT_FLOAT_EQ(10.0f, groomer.m_fSpeed);
    EXPECT_EQ(0.0f, groomer.m_fLateralOffset) << "a groomer wider than the lane keeps to its centre line";
}

// A groomer whose leader stands just ahead of it speeds up exactly as one alone: its follow
// factor is always 1.
TEST_F(GroomerCabin, GroomersNeverSlowForTheMobileAhead)
{
    const lsnMetaLanePtr piste = GraphLane(m_uSki, 8.0f, stETrafficBehaviour_SKI);
    std::vector<lsnMetaBehaviourPtr> held;
    for (int i = 0; i < 3; ++i)
    {
        held.push_back(lsnMetaBehaviour_G::s_Create(Actor("groomer"), piste.get()));
        held.back()->m_oPosition.m_pMetaTrack = piste->GetMetaTrack();
    }
    auto& alone = static_cast<lsnMetaBehaviour_G&>(*held[0]);
    auto& follower = static_cast<lsnMetaBehaviour_G&>(*held[1]);
    const lsnMetaBehaviourPtr leader = held[2];
    leader->m_fDistance = 10.5f;
    follower.m_fDistance = 10.0f;
    EXPECT_EQ(1.0f, follower.ComputeFollowFactor(leader, Frame(0.1f)));
    for (int frame = 0; frame < 20; ++frame)
    {
        alone.Update(Frame(0.1f), lsnMetaBehaviourPtr());
        follower.Update(Frame(0.1f), leader);
        EXPECT_EQ(alone.m_fSpeed, follower.m_fSpeed);
    }
    EXPECT_GT(follower.m_fDistance, leader->m_fDistance) << "it drove through the one ahead";
}
