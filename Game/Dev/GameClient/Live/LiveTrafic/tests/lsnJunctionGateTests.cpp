// The junction gates over step lanes of the demo city: the free gate lets every lane pass, the
// cycling gate gives green to one lane at a time, clears it and removes and fades out the
// vehicles stuck at its end.
#include <gtest/gtest.h>

#include "lsnJunctionGate.h"
#include "lsnMetaBehaviour_VTugging.h"
#include "lsnMetaLaneKit.h"

namespace
{
class JunctionGate : public tfMetaLaneCity
{
protected:
    // A step behaviour on the lane at the distance (past the lane's length: at its end).
    lsnMetaBehaviourPtr Put(tfStepLane& lane, f32 distance)
    {
        lsnMetaBehaviourPtr behaviour = lane.Make(0.0f);
        behaviour->m_fDistance = distance;
        lane.AttachBehaviour(behaviour);
        lane.SortBehaviours();
        return behaviour;
    }
    // Four step lanes on four metatracks of the grid.
    void MakeLanes()
    {
        const std::vector<smtMetaTrack*> tracks = RoadTracks();
        ASSERT_GE(tracks.size(), 4u);
        for (u32 i = 0; i < 4; ++i)
        {
            m_apLanes[i] = &AddLane(tracks[i], 0, 8, 0.0f);
            m_vGateLanes.push_back(m_vLanes.back());
        }
    }
    tfStepLane* m_apLanes[4] = {};
    oxVector<lsnMetaLanePtr> m_vGateLanes;
};
} // namespace

TEST_F(JunctionGate, TheFreeGateChangesNothing)
{
    MakeLanes();
    lsnJunctionGateFree gate;
    for (tfStepLane* lane : m_apLanes)
        lane->SetMayPass(true);
    Put(*m_apLanes[0], 1.0e6f);
    for (int i = 0; i < 100; ++i)
        gate.Update(m_vGateLanes, Frame(0.5f));
    gate.Clear();
    for (tfStepLane* lane : m_apLanes)
        EXPECT_TRUE(lane->MayPass());
    EXPECT_EQ(1u, m_apLanes[0]->GetBehaviours().size());
}

TEST_F(JunctionGate, TheCycleGivesGreenAtMostFiveSecondsOrUntilEmptyThenClearsAndFlushesStuckVehicles)
{
    MakeLanes();
    // Lane 0 holds a vehicle on its way, lane 1 a vehicle stuck at its end with a trailer, lane 2
    // is empty, lane 3 holds a vehicle on its way.
    lsnMetaBehaviourPtr moving = Put(*m_apLanes[0], 1.0f);
    lsnMetaBehaviourPtr stuck = Put(*m_apLanes[1], 1.0e6f);
    auto* trailerRaw = OX_NEW(10) lsnMetaBehaviour_VTugging();
    lsnMetaBehaviourPtr trailer = lsnMetaBehaviour::s_Wrap(trailerRaw);
    trailerRaw->Init(tfStepLane::s_NewActor("data/design/actor/vehicle/trailer"), m_apLanes[1]);
    trailerRaw->m_wpTug = stuck;
    trailerRaw->m_fDistance = 2.0e6f;
    m_apLanes[1]->AttachBehaviour(trailer);
    m_apLanes[1]->SortBehaviours();
    Put(*m_apLanes[3], 1.0f);
    lsnJunctionGateCycle gate(0);
    m_apLanes[0]->SetMayPass(true);
    struct Row
    {
        f32 time;    // seconds since the start at the end of the step
        u32 current; // the green or clearing lane
        bool clearing;
        size_t flushed;
    };
    // Steps of 0.5 s: lane 0 is green for 5 s (its vehicle is not at the end), clears at once and
    // hands over to lane 1; lane 1's vehicle is at the end: green 5 s, clearing 5 s, then it and
    // its tug chain are flushed and lane 2 (empty) clears at once, then lane 3 is green.
    const Row rows[] = {
        {0.5f, 0, false, 0},  {5.0f, 0, false, 0}, {5.5f, 0, true, 0},   {6.0f, 1, false, 0}, {11.0f, 1, false, 0},
        {11.5f, 1, true, 0},  {16.5f, 1, true, 0}, {17.0f, 2, false, 2}, {17.5f, 2, true, 0}, {18.0f, 3, false, 0},
        {23.0f, 3, false, 0}, {23.5f, 3, true, 0}, {24.0f, 0, false, 0},
    };
    f32 now = 0.0f;
    for (const Row& row : rows)
    {
        while (now + 0.25f < row.time)
        {
            gate.Update(m_vGateLanes, Frame(0.5f));
            now += 0.5f;
        }
        SCOPED_TRACE(row.time);
        EXPECT_EQ(row.current, gate.GetCurrentLane());
        EXPECT_EQ(row.clearing, gate.IsClearing());
        EXPECT_EQ(row.flushed, gate.GetFlushed().size());
        for (u32 i = 0; i < 4; ++i)
            EXPECT_EQ(i == row.current && !row.clearing, m_apLanes[i]->MayPass()) << i;
        if (row.flushed)
        {
            // The flush frame: the fade started at 1.0 and both the inner and the outer update
            // stepped it; the flushed vehicles left their lane.
            EXPECT_FLOAT_EQ(0.0f, gate.GetFadeTime());
            EXPECT_TRUE(m_apLanes[1]->GetBehaviours().empty());
            // The trailer is first on the lane: its tug is flushed before it.
            EXPECT_EQ(stuck, gate.GetFlushed()[0]);
            EXPECT_EQ(trailer, gate.GetFlushed()[1]);
        }
    }
    EXPECT_EQ(1u, m_apLanes[0]->GetBehaviours().size());
    EXPECT_EQ(moving, m_apLanes[0]->GetBehaviours()[0]);
}

TEST_F(JunctionGate, TheFadeRunsFromOneToZeroOverOneSecond)
{
    MakeLanes();
    // A flush with a clearing step of 0.1 s: the fade then runs in steps of 0.1 s.
    lsnJunctionGateCycle slow(0);
    lsnMetaBehaviourPtr second = Put(*m_apLanes[1], 1.0e6f);
    oxVector<lsnMetaLanePtr> one = {m_vGateLanes[1]};
    m_apLanes[1]->SetMayPass(true);
    for (int i = 0; i < 51; ++i)
        slow.Update(one, Frame(0.1f));
    ASSERT_TRUE(slow.IsClearing());
    for (int i = 0; i < 51 && slow.GetFlushed().empty(); ++i)
        slow.Update(one, Frame(0.1f));
    ASSERT_EQ(1u, slow.GetFlushed().size());
    // 1.0 less the two steps of the flush frame; the fade time is the alpha the flushed
    // actors are given.
    EXPECT_NEAR(0.8f, slow.GetFadeTime(), 1e-4f);
    f32 last = slow.GetFadeTime();
    for (int i = 0; i < 7; ++i)
    {
        slow.Update(one, Frame(0.1f));
        ASSERT_EQ(1u, slow.GetFlushed().size()) << i;
        EXPECT_NEAR(last - 0.1f, slow.GetFadeTime(), 1e-4f);
        last = slow.GetFadeTime();
    }
    EXPECT_NEAR(0.1f, last, 1e-4f);
    slow.Update(one, Frame(0.1f));
    slow.Update(one, Frame(0.1f));
    EXPECT_TRUE(slow.GetFlushed().empty());
    EXPECT_LT(slow.GetFadeTime(), 0.0f);
    EXPECT_EQ(1u, second.use_count());
}
