// The pedestrians on the demo city's sidewalks: their walking direction and ends, their
// sidesteps around street furniture, other walkers and walkers crossing the same junction piece,
// their walk signs from lane to lane, and the pedestrian count of the context manager.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "lsnActorStatic.h"
#include "lsnContextManager.h"
#include "lsnKindMotionKit.h"
#include "lsnMetaBehaviour_P.h"
#include "../../../Sim/SimTransport/tests/stTrafficTestGraph.h"
#include "lsnTrafficKit.h"
#include "lsnTraficController.h"
#include "mmAABB.h"
#include "oxMem.h"
#include "sbCoEntityPosition.h"
#include "sbPsEntityPosition.h"
#include "sltCoLayouts.h"
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutManager.h"
#include "sltPsLayouts.h"
#include "smtMetaLaneConnection.h"

namespace
{
// A sidewalk of the test graph holding as many walkers as the test gives it (the graph's
// metatracks have no sample set to give a capacity); with a spawn function its spawns are the
// walkers that function makes (there is no sample set to draw them from either).
class tfSidewalkLane : public lsnMetaLane_P
{
public:
    tfSidewalkLane(smtMetaTrack* track, lsnBindingMeta* binding, u32 capacity, u32 index = 0) : m_uCapacity(capacity)
    {
        m_pMetaTrack = track;
        m_uLaneIndex = index;
        m_pBinding = binding;
    }
    u32 GetCapacity() const override { return m_uCapacity; }
    lsnMetaBehaviourPtr SpawnBehaviour() override
    {
        if (!m_fnSpawn)
            return lsnMetaLane_P::SpawnBehaviour();
        ++m_uSpawned;
        return m_fnSpawn(this);
    }
    void RestartSpawnTimer() { m_fSpawnTimer = m_fSpawnPeriod; }

    u32 m_uCapacity;
    std::function<lsnMetaBehaviourPtr(tfSidewalkLane*)> m_fnSpawn;
    u32 m_uSpawned = 0;
};

class PedestrianBehaviour : public tfTrafficCity
{
protected:
    void SetUp() override
    {
        tfTrafficCity::SetUp();
        if (HasFatalFailure())
            return;
        m_uWalker = m_pTracks->GetVehicleTypeId("pedestrian", false);
        for (smtMetaTrack* track : RoadTracks())
        {
            const smtMetaJunction* a = track->GetEnd(0);
            const smtMetaJunction* b = track->GetEnd(1);
            if (!a || !b || a->GetLanes().size() < 3 || b->GetLanes().size() < 3)
                continue;
            for (u32 i = 0; i < track->GetLaneCount() && !m_pSidewalk; ++i)
                if (track->GetLane(i)->CarriesVehicle(m_uWalker))
                {
                    lsnMetaLanePtr lane = AddLane(track, i);
                    if (lane && lane->GetBehaviourType() == stETrafficBehaviour_PEDESTRIAN)
                        m_pSidewalk = static_cast<lsnMetaLane_P*>(lane.get());
                }
            if (m_pSidewalk)
                break;
        }
        ASSERT_NE(nullptr, m_pSidewalk);
        m_ptrHeld = m_vLanes.back();
        ASSERT_GT(m_pSidewalk->GetLength(), 20.0f);
    }
    void TearDown() override
    {
        // The walkers give their actors back to the pool before the city and its actors go.
        m_vWalkers.clear();
        m_ptrHeld.reset();
        tfTrafficCity::TearDown();
    }
    // A walker of the test prototype on the sidewalk with that walk sign, placed at the distance
    // (counted in its walking direction).
    lsnMetaBehaviour_P& Walker(f32 sign, f32 distance, f32 offset = 0.0f)
    {
        m_vWalkers.push_back(lsnMetaBehaviour_P::s_Create(Actor("pedestrian", lsnEActorClass_PEDESTRIAN), m_pSidewalk));
        auto& walker = static_cast<lsnMetaBehaviour_P&>(*m_vWalkers.back());
        walker.m_fWalkSign = sign;
        walker.m_fLateralOffset = offset;
        EXPECT_TRUE(walker.PlaceAt(distance));
        return walker;
    }
    // The walkers attached to the sidewalk, smallest distance first.
    void Attach()
    {
        for (const lsnMetaBehaviourPtr& walker : m_vWalkers)
            m_pSidewalk->AttachBehaviour(walker);
        m_pSidewalk->SortBehavioursAscending();
    }
    // A walker standing at the origin facing +x (its side is -y), its walking line at the offset.
    lsnMetaBehaviour_P& Standing(f32 offset)
    {
        lsnMetaBehaviour_P& walker = Walker(1.0f, 5.0f, offset);
        walker.m_oPosition.m_vPosition = P3f(0.0f, 0.0f, 0.0f);
        walker.m_oPosition.m_vDirection = P3f(1.0f, 0.0f, 0.0f);
        walker.m_vSide = P3f(0.0f, -1.0f, 0.0f);
        return walker;
    }
    static lsnFurnitureRecord Bench(f32 x, f32 y)
    {
        lsnFurnitureRecord bench;
        bench.m_vPosition = P3f(x, y, 0.0f);
        bench.m_vMin = P3f(-0.8f, -0.25f, 0.0f);
        bench.m_vMax = P3f(0.8f, 0.25f, 0.9f);
        return bench;
    }
    f32 Width() const
    {
        const f32 w = m_pSidewalk->GetMetaLane()->GetWidth();
        return w == 0.0f ? 2.5f : w;
    }

    // A 30 m pedestrian metatrack of the test graph from a to b, its lane (of that capacity) held
    // by a binding.
    smtMetaTrack* Sidewalk(smtMetaJunction* a, smtMetaJunction* b, u32 capacity = 10)
    {
        stTrafficTestLane lane{{{m_uWalker, 1.0f}}};
        smtMetaTrack* track = m_Graph.Connect(a, b, 30.0f, {lane});
        m_Graph.m_vParams.back()->m_eTrafficBehaviour = stETrafficBehaviour_PEDESTRIAN;
        m_vBindings.push_back(std::make_unique<tfTrafficBinding>());
        tfTrafficBinding* binding = m_vBindings.back().get();
        binding->LinkMetaTrack(track);
        lsnMetaLanePtr held = lsnMetaLane::s_Wrap(OX_NEW(10) tfSidewalkLane(track, binding, capacity));
        binding->m_vLanes.push_back(held);
        m_vLanes.push_back(held);
        return track;
    }
    static tfSidewalkLane& LaneOf(const smtMetaTrack* track)
    {
        return static_cast<tfSidewalkLane&>(*lsnBindingMeta::s_GetBinding(track)->m_vLanes.front());
    }

    stTrafficTestGraph m_Graph;
    u32 m_uWalker = 0;
    lsnMetaLane_P* m_pSidewalk = nullptr;
    lsnMetaLanePtr m_ptrHeld;
    std::vector<lsnMetaBehaviourPtr> m_vWalkers;
};
} // namespace

// Walking along, a walker is placed at the distance, reset to 0 and at its end past the length;
// walking against, at the length less the distance, reset to the length and at its end below 0.
// Each frame it walks its speed times the frame in its direction, the speed never changing. The
// test actor has no "walk" motion: it walks playing nothing.
TEST_F(PedestrianBehaviour, WalkersGoBothWaysAtAConstantSpeed)
{
    const f32 length = m_pSidewalk->GetLength();
    struct Row
    {
        f32 sign;
        f32 placed;
        f32 reset;
        f32 beyond;
        f32 inside;
    };
    for (const Row& row :
         {Row{1.0f, 3.0f, 0.0f, length + 0.01f, length - 0.01f}, Row{-1.0f, length - 3.0f, length, -0.01f, 0.01f}})
    {
        lsnMetaBehaviour_P& walker = Walker(row.sign, 3.0f);
        EXPECT_FLOAT_EQ(row.placed, walker.m_fDistance);
        const auto* actor = dynamic_cast<const lsnActorStatic*>(walker.GetActor().get());
        ASSERT_NE(nullptr, actor);
        EXPECT_FALSE(actor->IsMotionPlayingFlag()) << "no \"walk\" motion here";
        const f32 speed = walker.m_fSpeed;
        EXPECT_FLOAT_EQ(0.7f, speed) << "half the prototype's velocity";
        for (int frame = 0; frame < 20; ++frame)
        {
            const f32 before = walker.m_fDistance;
            walker.Update(Frame(0.1f), lsnMetaBehaviourPtr());
            EXPECT_NEAR(before + row.sign * 0.1f * speed, walker.m_fDistance, 1e-4f);
            EXPECT_EQ(speed, walker.m_fSpeed);
            const P3f at = walker.GetActor()->GetPosition();
            const P3f walk = walker.GetWalkPoint();
            EXPECT_NEAR(0.0f, std::hypot(at.x - walk.x, at.y - walk.y), 1e-4f);
        }
        walker.ResetDistance();
        EXPECT_FLOAT_EQ(row.reset, walker.m_fDistance);
        walker.m_fDistance = row.inside;
        EXPECT_FALSE(walker.IsAtEnd());
        walker.m_fDistance = row.beyond;
        EXPECT_TRUE(walker.IsAtEnd());
    }
}

// A bench of half extents 0.8 by 0.25 near a walker of half length 0.4 on the walking line's
// right or left, inside or outside its reach R = 0.8 + 2 + 0.4, and one whose push would take the
// walker out of the lane, which then steps the other way.
TEST_F(PedestrianBehaviour, WalkersSidestepFurniture)
{
    struct Row
    {
        const char* name;
        f32 offset;
        f32 x;
        f32 y;
        bool pushed;
        f32 after;
    };
    for (const Row& row : {
             Row{"bench on the side vector's side", 0.0f, 1.0f, -0.3f, true, -0.235809f},
             Row{"bench on the other side", 0.0f, 1.0f, 0.3f, true, 0.235809f},
             Row{"bench out of reach", 0.0f, 4.0f, 0.3f, false, 0.0f},
             Row{"bench beside the walking line", 0.0f, 1.0f, 1.0f, false, 0.0f},
             Row{"push out of the lane reversed", 0.8f, 1.0f, -0.6f, true, 0.493410f},
         })
    {
        lsnMetaBehaviour_P& walker = Standing(row.offset);
        ASSERT_FLOAT_EQ(0.4f, walker.m_fHalfLength);
        EXPECT_EQ(row.pushed, walker.AvoidObstacle(Bench(row.x, row.y))) << row.name;
        EXPECT_NEAR(row.after, walker.m_fLateralOffset, 1e-4f) << row.name;
    }
}

// The lane's furniture as ComputeAvoidance walks it gives the offset that AvoidObstacle on each
// piece in turn gives, whether a piece lies out of reach along x (R = 3.2 for the bench), along y,
// only on the diagonal, right at the reach along x, or in reach; several pieces push one after
// the other from the moved walk point.
TEST_F(PedestrianBehaviour, TheLanesFurnitureIsAvoidedPieceByPiece)
{
    struct Row
    {
        const char* name;
        std::vector<lsnFurnitureRecord> pieces;
        bool pushed;
    };
    const std::vector<Row> rows = {
        {"out of reach along x", {Bench(3.3f, -0.3f), Bench(-3.2f, 0.1f)}, false},
        {"out of reach along y", {Bench(0.5f, 3.25f), Bench(0.5f, -3.2f)}, false},
        {"out of reach on the diagonal", {Bench(2.4f, 2.4f)}, false},
        {"in reach", {Bench(1.0f, -0.3f)}, true},
        {"two in reach, one beyond", {Bench(1.0f, -0.3f), Bench(9.0f, 0.0f), Bench(-1.5f, 0.2f)}, true},
    };
    for (const Row& row : rows)
    {
        lsnMetaBehaviour_P& lane = Standing(0.1f);
        lsnMetaBehaviour_P& probe = Standing(0.1f);
        bool pushed = false;
        for (const lsnFurnitureRecord& piece : row.pieces)
            pushed = probe.AvoidObstacle(piece) || pushed;
        EXPECT_EQ(row.pushed, pushed) << row.name;
        m_pSidewalk->SetFurniture(oxVector<lsnFurnitureRecord>(row.pieces.begin(), row.pieces.end()));
        lane.ComputeAvoidance(Frame(0.1f));
        EXPECT_EQ(probe.m_fLateralOffset, lane.m_fLateralOffset) << row.name;
        EXPECT_EQ(row.pushed, lane.m_fLateralOffset != 0.1f) << row.name;
    }
    m_pSidewalk->SetFurniture({});
}

// A walker outside the lane's edge is pulled back by half its speed per second, except in a
// frame in which it sidestepped; the pull only ever moves it sideways.
TEST_F(PedestrianBehaviour, ASidestepIsNotPulledBackInItsFrame)
{
    const f32 w = Width();
    const f32 edge = w / 2.0f - 0.2f;
    lsnMetaBehaviour_P& free = Standing(edge);
    free.ComputeAvoidance(Frame(0.1f));
    EXPECT_NEAR(edge - 0.1f * free.m_fSpeed * 0.5f, free.m_fLateralOffset, 1e-5f);
    lsnMetaBehaviour_P& pushed = Standing(edge);
    const lsnFurnitureRecord bench = Bench(1.0f, -edge + 0.3f);
    lsnMetaBehaviour_P& probe = Standing(edge);
    ASSERT_TRUE(probe.AvoidObstacle(bench));
    m_pSidewalk->SetFurniture({bench});
    pushed.ComputeAvoidance(Frame(0.1f));
    EXPECT_FLOAT_EQ(probe.m_fLateralOffset, pushed.m_fLateralOffset);
}

// Walkers further apart along the lane than their half lengths and 2 m never touch each other;
// closer ones on the same line step apart and stay inside [h - w / 2, w / 2 - h].
TEST_F(PedestrianBehaviour, WalkersAvoidNeighboursWithinReachOnly)
{
    const f32 w = Width();
    struct Row
    {
        f32 gap;
        f32 offset;
        bool moved;
    };
    for (const Row& row : {Row{2.81f, 0.0f, false}, Row{5.0f, 0.3f, false}, Row{1.0f, 0.0f, true},
                           Row{0.5f, w / 2.0f - 0.45f, true}, Row{2.0f, -0.3f, true}})
    {
        m_pSidewalk->ClearBehaviours();
        m_vWalkers.clear();
        lsnMetaBehaviour_P& back = Walker(1.0f, 10.0f, row.offset);
        lsnMetaBehaviour_P& front = Walker(1.0f, 10.0f + row.gap, row.offset);
        Attach();
        back.ComputeAvoidance(Frame(0.05f));
        EXPECT_EQ(row.moved, back.m_fLateralOffset != row.offset) << row.gap;
        EXPECT_GE(back.m_fLateralOffset, back.m_fHalfLength - w / 2.0f - 1e-6f);
        EXPECT_LE(back.m_fLateralOffset, w / 2.0f - back.m_fHalfLength + 1e-6f);
        EXPECT_EQ(row.offset, front.m_fLateralOffset) << "nobody is ahead of the front walker";
    }
}

// Two walkers on one junction piece close in (distance, offset) step apart; on different pieces
// or further than 2 m they do not.
TEST_F(PedestrianBehaviour, WalkersCrossingOneJunctionPieceStepApart)
{
    smtMetaLaneConnection piece;
    smtMetaLaneConnection other;
    struct Row
    {
        smtMetaLaneConnection* theirs;
        f32 distance;
        f32 offset;
        bool pushed;
        f32 after;
    };
    for (const Row& row : {Row{&piece, 10.5f, -0.1f, true, 1.243069f}, Row{&other, 10.5f, -0.1f, false, 0.2f},
                           Row{&piece, 12.5f, -0.1f, false, 0.2f}, Row{&piece, 10.5f, 0.7f, false, 0.2f}})
    {
        lsnMetaBehaviour_P& me = Walker(1.0f, 10.0f, 0.2f);
        lsnMetaBehaviour_P& them = Walker(-1.0f, 10.0f, row.offset);
        me.m_fDistance = 10.0f;
        them.m_fDistance = row.distance;
        me.m_oPosition.m_pConnection = &piece;
        them.m_oPosition.m_pConnection = row.theirs;
        EXPECT_EQ(row.pushed, me.AvoidCrossing(them)) << row.distance;
        EXPECT_NEAR(row.after, me.m_fLateralOffset, 1e-4f);
        me.m_oPosition.m_pConnection = nullptr;
        them.m_oPosition.m_pConnection = nullptr;
    }
}

// Offsets drawn at Init stay inside the lane for the walker's half length; the walk sign is
// drawn both ways; the pending sign is none.
TEST_F(PedestrianBehaviour, InitDrawsOffsetsInsideTheLaneAndBothSigns)
{
    const f32 w = Width();
    u32 against = 0;
    for (int i = 0; i < 200; ++i)
    {
        lsnMetaBehaviourPtr held =
            lsnMetaBehaviour_P::s_Create(Actor("pedestrian", lsnEActorClass_PEDESTRIAN), m_pSidewalk);
        const auto& walker = static_cast<const lsnMetaBehaviour_P&>(*held);
        EXPECT_GE(walker.m_fLateralOffset, walker.m_fHalfLength - w / 2.0f - 1e-6f);
        EXPECT_LE(walker.m_fLateralOffset, w / 2.0f - walker.m_fHalfLength + 1e-6f);
        EXPECT_EQ(lsnMetaBehaviour_P::s_fNoPendingSign, walker.m_fPendingWalkSign);
        against += walker.m_fWalkSign < 0.0f ? 1u : 0u;
    }
    EXPECT_GT(against, 50u);
    EXPECT_LT(against, 150u);
}

// The next lane is taken at the exit junction of the walking direction; its walk sign is +1 when
// that junction is the next metatrack's start, -1 otherwise, and the pedestrian lane applies it.
// The graph: the walkers' metatrack a-b, and at each of its ends one metatrack leaving from there
// (b-c, a-e) and one arriving (d-b, f-a), each of those with a further metatrack at its far end.
TEST_F(PedestrianBehaviour, ThePendingWalkSignIsAppliedByTheNextLane)
{
    smtMetaJunction* j[8];
    for (smtMetaJunction*& junction : j)
        junction = m_Graph.AddJunction();
    enum
    {
        a,
        b,
        c,
        d,
        e,
        f,
        g,
        h
    };
    smtMetaTrack* own = Sidewalk(j[a], j[b]);
    smtMetaTrack* bc = Sidewalk(j[b], j[c]);
    smtMetaTrack* db = Sidewalk(j[d], j[b]);
    smtMetaTrack* ae = Sidewalk(j[a], j[e]);
    smtMetaTrack* fa = Sidewalk(j[f], j[a]);
    Sidewalk(j[c], j[g]);
    Sidewalk(j[d], j[g]);
    Sidewalk(j[e], j[h]);
    Sidewalk(j[f], j[h]);
    auto* lane = static_cast<lsnMetaLane_P*>(lsnBindingMeta::s_GetBinding(own)->m_vLanes.front().get());
    struct Row
    {
        f32 sign;
        smtMetaTrack* leaving;
        smtMetaTrack* arriving;
    };
    for (const Row& row : {Row{1.0f, bc, db}, Row{-1.0f, ae, fa}})
    {
        std::vector<smtMetaTrack*> seen;
        for (int i = 0; i < 12; ++i)
        {
            lsnMetaBehaviourPtr held =
                lsnMetaBehaviour_P::s_Create(Actor("pedestrian", lsnEActorClass_PEDESTRIAN), lane);
            auto& walker = static_cast<lsnMetaBehaviour_P&>(*held);
            walker.m_fWalkSign = row.sign;
            walker.m_oPosition.m_pMetaTrack = own;
            walker.PrepareNextTrack();
            smtMetaTrack* next = walker.m_oPosition.m_pNextMetaTrack;
            ASSERT_TRUE(next == row.leaving || next == row.arriving) << row.sign;
            EXPECT_EQ(next == row.leaving ? 1.0f : -1.0f, walker.m_fPendingWalkSign);
            if (std::find(seen.begin(), seen.end(), next) == seen.end())
                seen.push_back(next);
        }
        EXPECT_EQ(2u, seen.size()) << "both ways out are drawn";
    }
    lsnMetaBehaviour_P& walker = Walker(1.0f, 2.0f);
    walker.m_fPendingWalkSign = -1.0f;
    m_pSidewalk->AttachBehaviour(m_vWalkers.back());
    EXPECT_EQ(-1.0f, walker.m_fWalkSign);
    EXPECT_EQ(lsnMetaBehaviour_P::s_fNoPendingSign, walker.m_fPendingWalkSign);
    walker.ResetDistance();
    EXPECT_FLOAT_EQ(m_pSidewalk->GetLength(), walker.m_fDistance);
}

// A walker goes on only to a sidewalk with room, one holding fewer walkers than its capacity; where
// none of the ways on has room it gets no next metatrack, and its lane drops it at its end.
TEST_F(PedestrianBehaviour, AWalkerGoesOnOnlyWhereASidewalkHasRoomAndEndsWhereNoneHas)
{
    smtMetaJunction* j[5];
    for (smtMetaJunction*& junction : j)
        junction = m_Graph.AddJunction();
    smtMetaTrack* own = Sidewalk(j[0], j[1]);
    smtMetaTrack* left = Sidewalk(j[1], j[2]);
    smtMetaTrack* right = Sidewalk(j[3], j[1]);
    Sidewalk(j[0], j[4]);
    Sidewalk(j[2], j[4]);
    Sidewalk(j[3], j[4]);
    lsnMetaLane_P& lane = LaneOf(own);
    // One walker standing on each of the two ways on.
    for (smtMetaTrack* track : {left, right})
    {
        lsnMetaBehaviourPtr standing =
            lsnMetaBehaviour_P::s_Create(Actor("pedestrian", lsnEActorClass_PEDESTRIAN), &LaneOf(track));
        standing->m_oPosition.m_pMetaTrack = track;
        standing->m_fDistance = 15.0f;
        LaneOf(track).AttachBehaviour(standing);
        m_vWalkers.push_back(standing);
    }
    struct Row
    {
        u32 leftCapacity, rightCapacity;
        std::vector<smtMetaTrack*> ways;
    };
    const Row rows[] = {
        {2, 2, {left, right}}, {1, 2, {right}}, {0, 2, {right}}, {2, 1, {left}}, {1, 1, {}}, {0, 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.leftCapacity << " " << row.rightCapacity);
        LaneOf(left).m_uCapacity = row.leftCapacity;
        LaneOf(right).m_uCapacity = row.rightCapacity;
        std::vector<smtMetaTrack*> seen;
        for (int i = 0; i < 16; ++i)
        {
            lsnMetaBehaviourPtr held =
                lsnMetaBehaviour_P::s_Create(Actor("pedestrian", lsnEActorClass_PEDESTRIAN), &lane);
            auto& walker = static_cast<lsnMetaBehaviour_P&>(*held);
            walker.m_fWalkSign = 1.0f;
            walker.m_oPosition.m_pMetaTrack = own;
            walker.PrepareNextTrack();
            smtMetaTrack* next = walker.m_oPosition.m_pNextMetaTrack;
            if (next && std::find(seen.begin(), seen.end(), next) == seen.end())
                seen.push_back(next);
            if (!next)
            {
                EXPECT_TRUE(row.ways.empty());
            }
        }
        std::sort(seen.begin(), seen.end());
        std::vector<smtMetaTrack*> ways = row.ways;
        std::sort(ways.begin(), ways.end());
        EXPECT_EQ(ways, seen);
    }
    // With no room ahead, a walker near its lane's end walks off it and is gone.
    lsnMetaBehaviourPtr held = lsnMetaBehaviour_P::s_Create(Actor("pedestrian", lsnEActorClass_PEDESTRIAN), &lane);
    auto& walker = static_cast<lsnMetaBehaviour_P&>(*held);
    walker.m_fWalkSign = 1.0f;
    walker.m_oPosition.m_pMetaTrack = own;
    walker.m_fDistance = lane.GetLength() - 0.5f;
    lane.AttachBehaviour(held);
    ASSERT_EQ(nullptr, walker.m_oPosition.m_pNextMetaTrack);
    ASSERT_EQ(1u, lane.GetBehaviours().size());
    for (int frame = 0; frame < 4 && !lane.GetBehaviours().empty(); ++frame)
        lane.Update(Frame(0.25f));
    EXPECT_TRUE(lane.GetBehaviours().empty());
    lane.ClearBehaviours();
    for (smtMetaTrack* track : {left, right})
        LaneOf(track).ClearBehaviours();
}

// Each pedestrian update counts one pedestrian in the context manager's frame figures.
TEST_F(PedestrianBehaviour, EachUpdateCountsOnePedestrian)
{
    for (int i = 0; i < 3; ++i)
        Walker(1.0f, 2.0f + 4.0f * (f32)i);
    lsnContextManager::s_ResetCounters();
    for (int frame = 0; frame < 2; ++frame)
        for (const lsnMetaBehaviourPtr& walker : m_vWalkers)
            walker->Update(Frame(0.1f), lsnMetaBehaviourPtr());
    EXPECT_EQ(6, lsnContextManager::s_GetPedestrianCount());
    lsnContextManager::s_ResetCounters();
}

// A walker whose actor has a "walk" motion plays it from Init (one without walks all the same,
// playing nothing: WalkersGoBothWaysAtAConstantSpeed). The motion is written before any walker
// looks for it.
TEST_F(PedestrianBehaviour, WalkersPlayTheirWalkMotionWhenTheyHaveOne)
{
    ASSERT_TRUE(tfWriteKindMotion("walk"));
    lsnMetaBehaviour_P& walker = Walker(1.0f, 6.0f);
    const auto* moving = dynamic_cast<const lsnActorStatic*>(walker.GetActor().get());
    ASSERT_NE(nullptr, moving);
    EXPECT_TRUE(moving->IsMotionPlayingFlag());
    EXPECT_TRUE(moving->GetMotion("walk"));
}

// The traffic controller hands a building's furniture and trees to the pedestrian lanes of the
// roads it binds: through the layout manager, a building at (60, 30) facing +x takes a layout of a
// bench (footprint box 1.6 by 0.5), a tree (its own box) and a dummy entry; the sidewalk gets the
// bench and the tree where the layout puts them, each with its entry, its placement and the
// minimum and maximum corners of its entry's box, and nothing of the dummy.
TEST_F(PedestrianBehaviour, TheControllerHandsTheLayoutsFurnitureToTheSidewalk)
{
    sltLayoutManager layouts;
    layouts.Init();
    ceTypedPrototypeSectionPool<sltPsLayouts> sections;
    sections.SetName("LAYOUTS");
    sections.SetElementName("Layouts");
    sections.SetTypeId(sltCoLayouts::E_SECTION_TYPE);
    sections.Init();
    m_pEntities->AddPrototypeSectionPool(&sections);
    ceEntityPattern* pattern = m_pWorld->AddPattern("FURNISHED", {"SBCOENTITYPOSITION", "SLTCOLAYOUTS"});
    m_pEntities->AddEntityPattern(pattern);
    ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
    auto* position = new sbPsEntityPosition();
    position->SetShapeSize(P3f(10.0f, 10.0f, 8.0f));
    prototype->AddSection(position);
    prototype->AddSection(new sltPsLayouts());
    ceEntity* building = m_pEntities->CreateEntity(prototype, true);
    ASSERT_NE(nullptr, building);
    static_cast<sbCoEntityPosition*>(building->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
        ->SetPositionAndDirection(P3f(60.0f, 30.0f, 0.0f), P2f(1.0f, 0.0f));
    struct Row
    {
        sltELayoutEntryType type;
        P3f at;
        mmAABB box;
        bool handed;
    };
    const Row rows[] = {
        {sltELayoutEntryType_FURNITURE, P3f(2.0f, 1.0f, 0.0f), mmAABB(P3f(-0.8f, -0.25f, 0.0f), P3f(0.8f, 0.25f, 0.9f)),
         true},
        {sltELayoutEntryType_TREE, P3f(-3.0f, 2.0f, 0.0f), mmAABB(P3f(-1.0f, -1.5f, 0.0f), P3f(1.0f, 1.5f, 6.0f)),
         true},
        {sltELayoutEntryType_DUMMY, P3f(0.0f, 4.0f, 0.0f), mmAABB(), false},
    };
    sltLayoutDefinition layout;
    sltLayoutDefinition* definition = &layout;
    std::vector<sltLayoutEntry*> entries;
    for (const Row& row : rows)
    {
        sltLayoutEntry* entry = layouts.CreateEntry(row.type);
        ASSERT_NE(nullptr, entry);
        entry->SetPosition(row.at);
        entry->SetPositionType(sltELayoutEntryPositionType_KEEP_HEIGHT);
        if (sltLayoutCollisionBoxInfo* box = sltLayoutCollisionBoxInfo::Get(entry))
        {
            box->SetType(sltELayoutCollisionBoxType_FROMAABB);
            box->SetBox(row.box);
        }
        definition->AddEntry(entry);
        entries.push_back(entry);
    }
    auto* component = static_cast<sltCoLayouts*>(building->GetComponent(sltCoLayouts::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, component);
    component->SetDefinition(definition);
    ASSERT_NE(nullptr, component->GetLayoutInstance());
    lsnTraficController controller;
    controller.HandOverFurniture(building, m_pSidewalk->GetMetaTrack()->GetOwner());
    const oxVector<lsnFurnitureRecord>& furniture = m_pSidewalk->GetFurniture();
    u32 handed = 0;
    for (u32 i = 0; i < 3; ++i)
    {
        const Row& row = rows[i];
        const auto found = std::find_if(furniture.begin(), furniture.end(),
                                        [&](const lsnFurnitureRecord& r) { return r.m_pEntry == entries[i]; });
        ASSERT_EQ(row.handed, found != furniture.end()) << i;
        if (found == furniture.end())
            continue;
        ++handed;
        EXPECT_EQ(row.box.GetMin(), found->m_vMin) << i;
        EXPECT_EQ(row.box.GetMax(), found->m_vMax) << i;
        EXPECT_NEAR(60.0f + row.at.x, found->m_vPosition.x, 1e-3f) << i;
        EXPECT_NEAR(30.0f + row.at.y, found->m_vPosition.y, 1e-3f) << i;
        EXPECT_EQ(found->m_oTransform.m_Position, found->m_vPosition);
    }
    EXPECT_EQ(2u, handed);
    EXPECT_EQ(2u, furniture.size());
    m_pSidewalk->SetFurniture({});
    component->SetDefinition(nullptr);
    building->Disable();
    building->Destroy();
    layouts.Exit();
}

// How many walkers the city's sidewalks hold follows the seconds played, not the frames: every
// sidewalk of the demo city's roads, with room for 2 walkers, spawns where ways go on at both ends
// (each lane every 1 to 4 s while it has room) and walks its walkers (0.7 m/s, on to a sidewalk
// ahead with room, else off at the end) for the same 200 s in frames of 1/40 s and of 1/10 s (the
// live clock's longest step). Both have as many walkers after 4 s, play about as many spawns and
// end with about as many walkers, the sidewalks nearly full. A spawn clock counting frames fills
// every sidewalk within the 4 s at 40 frames a second; walkers kept past their end would leave no
// room for more spawns.
TEST_F(PedestrianBehaviour, TheCitysWalkersFollowTheSecondsPlayedWhateverTheFrameRate)
{
    std::vector<tfSidewalkLane*> sidewalks;
    for (smtMetaTrack* track : RoadTracks())
    {
        if (track == m_pSidewalk->GetMetaTrack())
            continue;
        for (u32 i = 0; i < track->GetLaneCount(); ++i)
        {
            if (!track->GetLane(i)->CarriesVehicle(m_uWalker))
                continue;
            auto* binding = static_cast<tfTrafficBinding*>(lsnBindingMeta::s_GetBinding(track));
            if (!binding)
            {
                m_vBindings.push_back(std::make_unique<tfTrafficBinding>());
                binding = m_vBindings.back().get();
                binding->LinkMetaTrack(track);
            }
            auto* lane = OX_NEW(10) tfSidewalkLane(track, binding, 2, i);
            lane->m_fnSpawn = [this](tfSidewalkLane* on) {
                return lsnMetaBehaviour_P::s_Create(Actor("pedestrian", lsnEActorClass_PEDESTRIAN), on);
            };
            binding->m_vLanes.push_back(lsnMetaLane::s_Wrap(lane));
            m_vLanes.push_back(binding->m_vLanes.back());
            sidewalks.push_back(lane);
        }
    }
    // The sidewalks of the grid's outer roads end where no other way goes on: they spawn nobody.
    u32 open = 0;
    for (const tfSidewalkLane* lane : sidewalks)
        open += !lane->IsDeadEnd() && lane->GetLength() > 20.0f ? 1u : 0u;
    ASSERT_GE(open, 8u);
    const u32 room = 2u * open;
    // The walkers on the sidewalks after 4 s (filling) and 200 s (full, walkers coming and
    // going), and the spawns of the 200 s.
    struct Played
    {
        u32 early = 0, late = 0, spawned = 0;
    };
    const auto count = [&] {
        u32 walkers = 0;
        for (const tfSidewalkLane* lane : sidewalks)
            walkers += (u32)lane->GetBehaviours().size();
        return walkers;
    };
    const auto play = [&](f32 dt, u32 seed) {
        m_Random.Reseed(seed);
        for (tfSidewalkLane* lane : sidewalks)
        {
            lane->ClearBehaviours();
            lane->RestartSpawnTimer();
            lane->m_uSpawned = 0;
        }
        Played out;
        const u32 frames = (u32)std::lround(200.0f / dt);
        const u32 early = (u32)std::lround(4.0f / dt);
        for (u32 frame = 1; frame <= frames; ++frame)
        {
            for (tfSidewalkLane* lane : sidewalks)
                lane->Update(Frame(dt));
            if (frame == early)
                out.early = count();
        }
        out.late = count();
        for (tfSidewalkLane* lane : sidewalks)
        {
            out.spawned += lane->m_uSpawned;
            lane->ClearBehaviours();
        }
        return out;
    };
    for (u32 seed : {3u, 11u, 2027u})
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const Played fast = play(1.0f / 40.0f, seed);
        const Played slow = play(0.1f, seed);
        EXPECT_GT(fast.spawned, 2u * room) << "the sidewalks fill and walkers leave them";
        EXPECT_NEAR((f32)fast.spawned, (f32)slow.spawned, 0.1f * (f32)slow.spawned)
            << fast.spawned << " spawns at 40 frames a second, " << slow.spawned << " at 10";
        EXPECT_NEAR((f32)fast.early, (f32)slow.early, 0.1f * (f32)room)
            << fast.early << " walkers after 4 s at 40 frames a second, " << slow.early << " at 10";
        EXPECT_NEAR((f32)fast.late, (f32)slow.late, 0.1f * (f32)room)
            << fast.late << " walkers after 200 s at 40 frames a second, " << slow.late << " at 10";
        EXPECT_GE(fast.late, room * 3 / 4);
    }
}
