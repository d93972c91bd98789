// The meta behaviour base on the demo city's metatracks: placing, fading, and the choice of the
// next metatrack (by route while its path leads through the exit, else at random; never out of
// a building's tracks; unsampled and unbound candidates skipped).
#include <gtest/gtest.h>

#include <set>

#include "lsnMetaLaneKit.h"
#include "smtMetaJunction.h"
#include "stPath.h"
#include "stPathNode2.h"

namespace
{
class MetaBehaviour : public tfMetaLaneCity
{
protected:
    // A lane on an inner car metatrack and bindings on every other metatrack of its exit.
    tfStepLane& LaneWithExits(s32 exitKind = 1)
    {
        smtMetaTrack* track = InnerTrack(false);
        EXPECT_NE(nullptr, track);
        tfStepLane& lane = AddLane(track, (u32)CarLane(track, false), 10, 0.0f);
        for (smtMetaTrack* other : lane.GetEndNode()->GetLanes())
            if (other && other != track)
                AddLane(other, 0, 10, 0.0f, exitKind);
        return lane;
    }
};
} // namespace

TEST_F(MetaBehaviour, PlacingNeedsALaneThatCarriesTheVehicle)
{
    tfStepLane& lane = LaneWithExits();
    lsnMetaBehaviourPtr behaviour = lane.Make(0.0f);
    const smtTrafficPosition before = behaviour->m_oPosition;
    behaviour->m_iVehicleType = (s32)m_uPedestrian + 100;
    EXPECT_FALSE(behaviour->PlaceAt(10.0f));
    EXPECT_EQ(before.m_pMetaTrack, behaviour->m_oPosition.m_pMetaTrack);
    EXPECT_EQ(before.m_fLaneDistance, behaviour->m_oPosition.m_fLaneDistance);
    EXPECT_FLOAT_EQ(1.0f, behaviour->m_oPosition.m_vDirection.x);
    behaviour->m_iVehicleType = (s32)m_uCar;
    ASSERT_TRUE(behaviour->PlaceAt(10.0f));
    EXPECT_EQ(lane.GetMetaTrack(), behaviour->m_oPosition.m_pMetaTrack);
    EXPECT_FLOAT_EQ(10.0f, behaviour->m_fDistance);
    // The actor stands at the traffic position.
    EXPECT_EQ(behaviour->m_oPosition.m_vPosition, behaviour->GetActor()->GetPosition());
}

TEST_F(MetaBehaviour, TheBaseCreatesAndChecksItsArguments)
{
    tfStepLane& lane = LaneWithExits();
    lsnActorPtr actor = tfStepLane::s_NewActor("data/design/actor/vehicle/car", 7.5f);
    lsnMetaBehaviourPtr behaviour = lsnMetaBehaviour::s_Create(actor, &lane);
    EXPECT_EQ(behaviour, behaviour->GetThis());
    EXPECT_FLOAT_EQ(7.5f, behaviour->m_fSpeed);
    EXPECT_EQ(&lane, behaviour->GetLane());
    EXPECT_EQ(lsnEActorClass_UNDEFINED, behaviour->GetActorClass());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    lsnMetaBehaviourPtr bare = lsnMetaBehaviour::s_Create(lsnActorPtr(), nullptr);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaBehaviour::s_Create : NULL actor", "_ptrActor"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaBehaviour::s_Create : NULL lane", "_pLane"));
    EXPECT_FLOAT_EQ(12.0f, bare->m_fSpeed);
    bare->UpdatePosition();
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaBehaviour::UpdatePosition : NULL actor", "m_ptrActor"));
}

TEST_F(MetaBehaviour, FadesInOverASecondAndOutOverTheLastSecond)
{
    tfStepLane& lane = LaneWithExits();
    struct Case
    {
        f32 speed;
        bool next;
        f32 at;       // distance from the lane's end
        f32 time;     // seconds of fade-in
        f32 expected; // alpha
    };
    const Case cases[] = {
        {0.0f, false, 100.0f, 0.5f, 0.5f}, {0.0f, false, 100.0f, 1.0f, 1.0f}, {0.0f, false, 0.5f, 0.5f, 0.5f},
        {5.0f, false, 2.5f, 1.0f, 0.5f},   {5.0f, true, 2.5f, 1.0f, 1.0f},    {5.0f, false, 10.0f, 2.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        lsnMetaBehaviourPtr behaviour = lane.Make(0.0f);
        const f32 at = std::max(0.0f, lane.GetLength() - std::min(c.at, lane.GetLength()));
        ASSERT_TRUE(behaviour->PlaceAt(at));
        lane.AttachBehaviour(behaviour);
        if (!c.next)
            behaviour->m_oPosition.m_pNextMetaTrack = nullptr;
        else
            ASSERT_NE(nullptr, behaviour->m_oPosition.m_pNextMetaTrack);
        for (f32 t = 0.0f; t < c.time - 1e-4f; t += 0.25f)
            behaviour->UpdateFade(Frame(0.25f), c.speed);
        EXPECT_FLOAT_EQ(c.expected, behaviour->m_fAlpha) << c.speed << " " << c.at << " " << c.time;
        EXPECT_EQ(c.time < 1.0f, behaviour->m_bFadingIn) << c.time;
        lane.ClearBehaviours();
    }
}

TEST_F(MetaBehaviour, ABuildingBindingNeverContinues)
{
    tfStepLane& lane = LaneWithExits();
    lsnMetaBehaviourPtr behaviour = lane.Make(0.0f);
    ASSERT_TRUE(behaviour->PlaceAt(5.0f));
    lane.AttachBehaviour(behaviour);
    EXPECT_NE(nullptr, behaviour->m_oPosition.m_pNextMetaTrack);
    m_vBindings.front()->m_iKind = 3;
    EXPECT_EQ(nullptr, behaviour->ChooseNextTrack());
    m_vBindings.front()->m_iKind = 1;
    // Exits held only by building bindings are chosen, then cleared.
    for (size_t i = 1; i < m_vBindings.size(); ++i)
        m_vBindings[i]->m_iKind = 3;
    behaviour->PrepareNextTrack();
    EXPECT_EQ(nullptr, behaviour->m_oPosition.m_pNextMetaTrack);
}

TEST_F(MetaBehaviour, UnsampledAndUnboundCandidatesAreSkipped)
{
    tfStepLane& lane = LaneWithExits();
    lsnMetaBehaviourPtr behaviour = lane.Make(0.0f);
    ASSERT_TRUE(behaviour->PlaceAt(5.0f));
    lane.AttachBehaviour(behaviour);
    const std::string service = behaviour->GetActor()->GetPrototype()->GetService().c_str();
    auto chosen = [&]() {
        std::set<smtMetaTrack*> out;
        for (u32 draw = 0; draw < 60; ++draw)
            out.insert(behaviour->ChooseNextTrack());
        return out;
    };
    const std::set<smtMetaTrack*> before = chosen();
    ASSERT_FALSE(before.count(nullptr));
    ASSERT_GE(before.size(), 1u);
    EXPECT_FALSE(before.count(lane.GetMetaTrack()));
    smtMetaTrack* rejected = *before.begin();
    static_cast<tfLaneBinding*>(lsnBindingMeta::s_GetBinding(rejected))->m_sRejected = service;
    std::set<smtMetaTrack*> after = before;
    after.erase(rejected);
    if (after.empty())
        after.insert(nullptr);
    EXPECT_EQ(after, chosen());
    // Without any binding on the exits nothing qualifies.
    for (size_t i = 1; i < m_vBindings.size(); ++i)
        for (smtMetaTrack* track : lane.GetEndNode()->GetLanes())
            m_vBindings[i]->UnlinkMetaTrack(track);
    EXPECT_EQ(nullptr, behaviour->ChooseNextTrack());
}

TEST_F(MetaBehaviour, ARouteLeadsUntilItsNextTrackIsNotAtTheExit)
{
    tfStepLane& lane = LaneWithExits();
    lsnMetaBehaviourPtr behaviour = lane.Make(0.0f);
    ASSERT_TRUE(behaviour->PlaceAt(5.0f));
    lane.AttachBehaviour(behaviour);
    // The route's next metatrack: one of the exit that the random choice also takes.
    smtMetaTrack* exit = behaviour->ChooseNextTrack();
    ASSERT_NE(nullptr, exit);
    smtMetaTrack* far = nullptr;
    for (smtMetaTrack* other : RoadTracks())
        if (other->GetEnd(0) != lane.GetEndNode() && other->GetEnd(1) != lane.GetEndNode())
            far = other;
    ASSERT_NE(nullptr, far);
    stPath path;
    oxVector<stPathNode2> nodes(2);
    nodes[0].m_pMetaTrack = lane.GetMetaTrack();
    nodes[1].m_pMetaTrack = exit;
    path.SetNodes(nodes, lane.GetMetaTrack()->GetEnd(0), lane.GetEndNode());
    behaviour->m_ptrRoute = lsnRouteStepPtr(new lsnRouteStep{std::make_shared<stPathVector>(&path)});
    ASSERT_TRUE(behaviour->m_ptrRoute->IsValid());
    for (u32 draw = 0; draw < 10; ++draw)
        EXPECT_EQ(exit, behaviour->ChooseNextTrack());
    // A route from elsewhere (the current metatrack not among its elements but the last) gives
    // none and keeps its path.
    nodes[0].m_pMetaTrack = far;
    nodes[1].m_pMetaTrack = lane.GetMetaTrack();
    path.SetNodes(nodes, far->GetEnd(0), lane.GetEndNode());
    EXPECT_EQ(nullptr, behaviour->ChooseNextTrack());
    EXPECT_TRUE(behaviour->m_ptrRoute->m_spPath);
    // A next element not at the exit: the path is dropped, no track is chosen.
    nodes[0].m_pMetaTrack = lane.GetMetaTrack();
    nodes[1].m_pMetaTrack = far;
    path.SetNodes(nodes, lane.GetMetaTrack()->GetEnd(0), far->GetEnd(1));
    EXPECT_EQ(nullptr, behaviour->ChooseNextTrack());
    EXPECT_FALSE(behaviour->m_ptrRoute->m_spPath);
    // With the path gone the choice is random again.
    EXPECT_NE(nullptr, behaviour->ChooseNextTrack());
}

TEST_F(MetaBehaviour, ASingleTrackExitGivesNoNextTrack)
{
    // A road end at the edge of the grid: its exit junction joins that road alone.
    for (smtMetaTrack* track : RoadTracks())
        for (bool reverted : {false, true})
        {
            const s32 index = CarLane(track, reverted);
            if (index < 0)
                continue;
            smtMetaJunction* end = track->GetEnd(reverted ? 0 : 1);
            if (!end || end->GetLanes().size() != 1)
                continue;
            tfStepLane& lane = AddLane(track, (u32)index, 10, 1.0f);
            lsnMetaBehaviourPtr behaviour = lane.Make(1.0f);
            ASSERT_TRUE(behaviour->PlaceAt(lane.GetLength() - 3.0f));
            lane.AddBehaviour(behaviour);
            EXPECT_EQ(nullptr, behaviour->m_oPosition.m_pNextMetaTrack);
            u32 frames = 0;
            while (!lane.GetBehaviours().empty() && frames < 10)
            {
                lane.Update(Frame(0.5f));
                ++frames;
            }
            EXPECT_TRUE(lane.GetBehaviours().empty());
            EXPECT_EQ(4u, frames);
            return;
        }
    FAIL() << "no edge road";
}
