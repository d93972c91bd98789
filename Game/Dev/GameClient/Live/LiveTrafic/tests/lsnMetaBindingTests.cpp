// The meta bindings on the demo city's roads, junctions and hub building: lane extraction, the
// passage step over car paths registered on the metatracks, the junction gates, sampling and
// the hand-over of behaviours.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "lsnBindingMetaBuilding.h"
#include "lsnBindingMetaJunction.h"
#include "lsnBindingMetaTrack.h"
#include "lsnMetaLaneKit.h"
#include "lsnPathPassage.h"
#include "lsnTraficController.h"
#include "lsnTraficSampler.h"
#include "sbSimLinks.h"
#include "smtMetaJunction.h"
#include "stConnectorBuilding.h"
#include "stCoTransportJunction.h"
#include "stPath.h"

namespace
{
// Checks road, junction and building bindings against a small built city. The fixture installs the
// passage factory, registers car paths on metatracks and owns the paths and bindings a test
// creates. A test extracts lanes from a connector, then drives the binding directly by stepping
// passages, asking for gates or handing over behaviours, and inspects its lanes and the link from
// metatrack to binding. Where a junction or building is extracted to succeed, the roads are bound
// first. Teardown takes everything apart in dependency order, so no metatrack keeps the address of
// a freed path.
class MetaBinding : public tfMetaLaneCity
{
protected:
    void SetUp() override
    {
        tfMetaLaneCity::SetUp();
        sbSimLinks::s_Get().m_pfnSpawnRequestFactory = &lsnPathPassage::s_Create;
    }
    void TearDown() override
    {
        // The factory pointer sits in a singleton that outlives the fixture, so it is put back to
        // null here or it would leak into later tests.
        sbSimLinks::s_Get().m_pfnSpawnRequestFactory = nullptr;
        // Bindings go first, while the metatracks and paths they work on still exist. The
        // metatracks then drop their paths, and only after that are the path objects freed,
        // because AddPath was given their raw addresses.
        m_vBound.clear();
        for (smtMetaTrack* track : RoadTracks())
            track->ClearPaths(false);
        m_vPaths.clear();
        tfMetaLaneCity::TearDown();
    }
    // A car path across the metatrack (start to end) with one car counted on each car lane.
    void AddCarPath(smtMetaTrack* track)
    {
        // Each path is a separate heap object, so the address handed to the metatrack stays valid
        // when the vector grows.
        m_vPaths.push_back(std::make_unique<stPath>());
        stPath& path = *m_vPaths.back();
        stPathNode2 node;
        node.m_uVehicleType = (u16)m_uCar;
        node.m_pJunction = track->GetEnd(0);
        node.m_pMetaTrack = track;
        stPathNode2 next;
        next.m_uVehicleType = node.m_uVehicleType;
        next.m_pJunction = track->GetEnd(1);
        // The nodes are copied into the list, so they must be filled in before this point. Only
        // the first names a metatrack; the second just closes the path at the end junction.
        path.GetNodeList().push_back(node);
        path.GetNodeList().push_back(next);
        track->AddPath(&path, node, track->GetEnd(1));
        // The count goes up on every lane of the metatrack, without looking at which vehicles the
        // lane carries.
        for (u32 i = 0; i < track->GetLaneCount(); ++i)
            track->GetLane(i)->IncrementCount();
    }
    stConnectorBase* LineConnector(u32 line) const { return m_pManager->GetLines()[line]->GetConnector(); }
    ceEntity* LineEntity(u32 line) const { return m_pManager->GetLines()[line]->GetEntity(); }
    // The fixture keeps ownership. The returned reference survives further calls, since only the
    // owning pointers move, but it dangles once m_vBound is cleared.
    template <class T>
    T& Bound()
    {
        m_vBound.push_back(std::make_unique<T>());
        return static_cast<T&>(*m_vBound.back());
    }
    // Every road of the grid bound to a track binding.
    void BindRoads()
    {
        // Covers the lines that exist at the time of the call, so place extra roads beforehand. A
        // failed ASSERT leaves only this helper; the calling test carries on.
        for (u32 i = 0; i < m_pManager->GetLines().size(); ++i)
            ASSERT_TRUE(Bound<lsnBindingMetaTrack>().ExtractLanes(LineEntity(i), LineConnector(i)));
    }
    // Returns the first junction whose connector has exactly one meta junction joining that number
    // of metatracks, or nullptr if none fits.
    stCoTransportJunction* JunctionWith(size_t tracks) const
    {
        for (stCoTransportJunction* junction : m_pManager->GetJunctions())
        {
            stConnectorBase* connector = junction->GetConnector();
            if (connector && connector->GetMetaJunctions().size() == 1 &&
                connector->GetMetaJunctions()[0]->GetLanes().size() == tracks)
                return junction;
        }
        return nullptr;
    }

    std::vector<std::unique_ptr<stPath>> m_vPaths;
    std::vector<std::unique_ptr<lsnBindingMeta>> m_vBound;
};
} // namespace

// Runs the same steps for the three binding kinds: empty the connector's lists, expect extraction
// to fail, and expect no lanes and no metatrack link to remain.
TEST_F(MetaBinding, AConnectorWithoutMetatrackGivesFalseForEveryKind)
{
    stConnectorBase* road = LineConnector(0);
    stCoTransportJunction* cross = JunctionWith(4);
    ASSERT_NE(nullptr, cross);
    stConnectorBuilding& hub = PlaceBuilding(P3f(25.0f, 57.0f, 0.0f), P2f(0.0f, -1.0f), true);
    struct Case
    {
        const char* name;
        std::unique_ptr<lsnBindingMeta> binding;
        ceEntity* entity;
        stConnectorBase* connector;
    };
    Case cases[] = {
        {"track", std::make_unique<lsnBindingMetaTrack>(), LineEntity(0), road},
        {"junction", std::make_unique<lsnBindingMetaJunction>(), cross->GetEntity(), cross->GetConnector()},
        {"building", std::make_unique<lsnBindingMetaBuilding>(), hub.GetEntity(), &hub},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // These have to be copies, because the connector's own lists are emptied in place and
        // filled again from them afterwards.
        oxVector<smtMetaTrack*> tracks = c.connector->GetMetaTracks();
        oxVector<smtMetaJunction*> junctions = c.connector->GetMetaJunctions();
        c.connector->GetMetaTracks().clear();
        c.connector->GetMetaJunctions().clear();
        EXPECT_FALSE(c.binding->ExtractLanes(c.entity, c.connector));
        // Release is called although extraction failed, and while the lists are still empty, so it
        // must cope with a binding that never got any lanes.
        c.binding->Release();
        c.connector->GetMetaTracks() = tracks;
        c.connector->GetMetaJunctions() = junctions;
        EXPECT_TRUE(c.binding->m_vLanes.empty());
        for (smtMetaTrack* track : tracks)
            EXPECT_EQ(nullptr, lsnBindingMeta::s_GetBinding(track));
    }
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnBindingMetaJunction Should have one and only one smtMetaJunction!",
                          "rvMetaJunctions.size() == 1"));
}

TEST_F(MetaBinding, ThePassageStepTakesTheMetatracksInTurnAndReplacesTheirPassages)
{
    stConnectorBase* road = LineConnector(0);
    const std::vector<smtMetaTrack*> tracks = RoadTracks();
    ASSERT_GE(tracks.size(), 3u);
    for (u32 i = 0; i < 3; ++i)
        AddCarPath(tracks[i]);
    // The paths are registered before the binding extracts its lanes, so they are already on the
    // metatracks when it first looks at them.
    auto& binding = Bound<lsnBindingMetaTrack>();
    ASSERT_TRUE(binding.ExtractLanes(LineEntity(0), road));
    EXPECT_EQ(1u, binding.GetKind());
    EXPECT_GE(binding.m_fStepPeriod, 5.0f);
    EXPECT_LE(binding.m_fStepPeriod, 10.0f);
    for (smtMetaTrack* track : road->GetMetaTracks())
        EXPECT_EQ(&binding, lsnBindingMeta::s_GetBinding(track));
    // Three metatracks (the road's and two more of the grid): the fourth step takes the first
    // one again.
    binding.m_vMetaTracks.assign(tracks.begin(), tracks.begin() + 3);
    // Extraction may leave the index anywhere in the old list; the expected turns below count from
    // 0 in the new one.
    binding.m_uNextMetaTrack = 0;
    // Gathers the passages of all lanes of one metatrack into a set, so that lists can be compared
    // by address. A lane without a list adds nothing.
    auto passagesOf = [&](const smtMetaTrack* track) {
        std::set<const lsnPathPassage*> out;
        for (u32 lane = 0; lane < track->GetLaneCount(); ++lane)
            if (const std::vector<lsnPathPassage*>* list = binding.GetPassages(track, lane))
                out.insert(list->begin(), list->end());
        return out;
    };
    std::vector<std::set<const lsnPathPassage*>> before;
    for (smtMetaTrack* track : binding.m_vMetaTracks)
        before.push_back(passagesOf(track));
    for (u32 step = 0; step < 4; ++step)
    {
        SCOPED_TRACE(step);
        // Over the four steps the handled metatrack is 0, 1, 2, 0 and the index afterwards is 1,
        // 2, 0, 1.
        const u32 handled = step % 3;
        EXPECT_EQ(handled, binding.m_uNextMetaTrack);
        binding.StepPassages();
        EXPECT_EQ((step + 1) % 3, binding.m_uNextMetaTrack);
        for (u32 i = 0; i < 3; ++i)
        {
            const std::set<const lsnPathPassage*> now = passagesOf(binding.m_vMetaTracks[i]);
            if (i == handled)
            {
                // One passage per car path, on a car lane, none of the old ones kept.
                ASSERT_EQ(1u, now.size());
                EXPECT_EQ("Car", (*now.begin())->GetParameter("vehicle"));
                // Old passages are compared by address only and never dereferenced, as the step
                // may have deleted them. The fourth step is the telling one: before[0] then holds
                // exactly the passage made by the first step.
                for (const lsnPathPassage* old : before[i])
                    EXPECT_EQ(0u, now.count(old));
                before[i] = now;
            }
            else
                EXPECT_EQ(before[i], now);
        }
    }
    // A lane draws from its own list.
    smtMetaTrack* first = binding.m_vMetaTracks[0];
    // Safe to dereference because before[0] was refreshed in the fourth step. It is the
    // metatrack's single passage, so the pick from its lane has just one possible result.
    const lsnPathPassage* passage = *before[0].begin();
    lsnMetaLanePtr lane = binding.FindLane(first, passage->GetLaneIndex());
    ASSERT_TRUE(lane);
    EXPECT_EQ(passage, binding.PickPassage(lane.get()));
}

TEST_F(MetaBinding, ATwoMetatrackJunctionLetsEveryIncomingLanePass)
{
    // Two roads meeting end to end away from the grid.
    ASSERT_TRUE(Place(P3f(0.0f, 300.0f, 0.0f), P3f(100.0f, 300.0f, 0.0f)));
    ASSERT_TRUE(Place(P3f(100.0f, 300.0f, 0.0f), P3f(100.0f, 400.0f, 0.0f)));
    // Has to come after both Place calls, so that the new roads get bindings too, and before the
    // junction is extracted, which expects one track binding per arm.
    BindRoads();
    stCoTransportJunction* corner = JunctionWith(2);
    ASSERT_NE(nullptr, corner);
    auto& junction = Bound<lsnBindingMetaJunction>();
    ASSERT_TRUE(junction.ExtractLanes(corner->GetEntity(), corner->GetConnector()));
    EXPECT_EQ(2u, junction.GetKind());
    // The gate type follows from the number of metatracks: two give a free gate, the four of the
    // crossing below a cycling one.
    ASSERT_NE(nullptr, dynamic_cast<lsnJunctionGateFree*>(junction.GetGate()));
    ASSERT_FALSE(junction.m_vLanes.empty());
    EXPECT_EQ(2u, junction.GetTrackBindings().size());
    for (const lsnMetaLanePtr& lane : junction.m_vLanes)
    {
        EXPECT_TRUE(lane->MayPass());
        EXPECT_EQ(stETrafficBehaviour_VEHICLE, lane->GetBehaviourType());
        EXPECT_EQ(corner->GetConnector()->GetMetaJunctions()[0], lane->GetEndNode());
    }
    // The 4-arm crossing cycles.
    stCoTransportJunction* cross = JunctionWith(4);
    auto& cycling = Bound<lsnBindingMetaJunction>();
    ASSERT_TRUE(cycling.ExtractLanes(cross->GetEntity(), cross->GetConnector()));
    EXPECT_NE(nullptr, dynamic_cast<lsnJunctionGateCycle*>(cycling.GetGate()));
    EXPECT_EQ(4u, cycling.GetTrackBindings().size());
    // Release stops the roads' lanes and lets the shared lanes and the gate go.
    cycling.Release();
    EXPECT_TRUE(cycling.m_vLanes.empty());
    EXPECT_EQ(nullptr, cycling.GetGate());
}

TEST_F(MetaBinding, SamplingAndHandOverOfTheTrackBinding)
{
    auto& binding = Bound<lsnBindingMetaTrack>();
    ASSERT_TRUE(binding.ExtractLanes(LineEntity(0), LineConnector(0)));
    struct Case
    {
        const char* name;
        bool sampled;
    };
    // No sampler runs here: the binding has no sample set and samples everything.
    EXPECT_FALSE(binding.GetSampler());
    for (const Case& c : {Case{"private", true}, Case{"", true}, Case{"bus", true}})
        EXPECT_EQ(c.sampled, binding.IsSampled(oxString(c.name))) << c.name;
    // A sample set without the layer: only "private" and "" are sampled.
    lsnTraficSampler sampler;
    ASSERT_TRUE(sampler.Init());
    // The sample set carries its own deleter, so dropping the last reference hands it back through
    // s_DestroySampling. That is why it is reset below before the sampler is destroyed.
    binding.m_ptrSampling.reset(lsnTraficSampling::s_CreateSampling(), &lsnTraficSampling::s_DestroySampling);
    ASSERT_TRUE(binding.m_ptrSampling);
    for (const Case& c : {Case{"private", true}, Case{"", true}, Case{"no such layer", false}})
        EXPECT_EQ(c.sampled, binding.IsSampled(oxString(c.name))) << c.name;
    binding.m_ptrSampling.reset();
    sampler.Destroy();
    // A behaviour on a lane index the metatrack does not have is dropped; a known one is taken.
    smtMetaTrack* track = binding.m_vMetaTracks[0];
    // This lane serves only as a source of behaviours. Their position is written by hand, since
    // AddBehaviour picks the receiving lane from the metatrack and lane index stored there.
    tfStepLane& helper = AddLane(track, 0, 4, 0.0f);
    lsnMetaBehaviourPtr lost = helper.Make(0.0f);
    lost->m_oPosition.m_pMetaTrack = track;
    lost->m_oPosition.m_iLane = 99;
    binding.AddBehaviour(lost);
    for (const lsnMetaLanePtr& lane : binding.m_vLanes)
        EXPECT_TRUE(lane->GetBehaviours().empty());
    lsnMetaBehaviourPtr kept = helper.Make(0.0f);
    kept->m_oPosition.m_pMetaTrack = track;
    kept->m_oPosition.m_iLane = 0;
    binding.AddBehaviour(kept);
    lsnMetaLanePtr lane0 = binding.FindLane(track, 0);
    ASSERT_TRUE(lane0);
    ASSERT_EQ(1u, lane0->GetBehaviours().size());
    EXPECT_EQ(kept, lane0->GetBehaviours()[0]);
    // The lane count is one past the last valid index, so the spawn must be refused.
    EXPECT_FALSE(binding.SpawnAtLane(1.0f, (u32)binding.m_vLanes.size()));
}

TEST_F(MetaBinding, BuildingBindingPassagesLanesAndRoundRobin)
{
    BindRoads();
    stConnectorBuilding& hub = PlaceBuilding(P3f(25.0f, 57.0f, 0.0f), P2f(0.0f, -1.0f), true);
    ASSERT_FALSE(hub.GetMetaTracks().empty());
    auto& building = Bound<lsnBindingMetaBuilding>();
    ASSERT_TRUE(building.ExtractLanes(hub.GetEntity(), &hub));
    EXPECT_EQ(3u, building.GetKind());
    EXPECT_FALSE(building.GetSampler());
    EXPECT_TRUE(building.IsSampled(oxString("anything")));
    for (const lsnMetaLanePtr& lane : building.m_vLanes)
        EXPECT_TRUE(lane->MayPass());
    // Every metatrack was stepped once: the index is back at 0.
    EXPECT_EQ(0u, building.m_uNextMetaTrack);
    // One step per metatrack is a full round: with two of them the index goes 0, 1, 0.
    for (size_t i = 0; i < building.m_vMetaTracks.size(); ++i)
        building.StepPassages();
    EXPECT_EQ(0u, building.m_uNextMetaTrack);
    // A lane without passages picks none; an unknown lane id finds no lane.
    ASSERT_FALSE(building.m_vLanes.empty());
    // No car path was registered in this test, so there is nothing to pick from and the result is
    // null.
    EXPECT_EQ(nullptr, building.PickPassage(building.m_vLanes[0].get()));
    EXPECT_FALSE(building.FindLane(building.m_vMetaTracks[0], 999u));
}

// Covers destruction without a prior Release, for a junction binding and then for the road
// bindings. A link left behind would make s_GetBinding return a dangling pointer.
TEST_F(MetaBinding, ADestroyedBindingLeavesNoMetatrackLinkedToIt)
{
    BindRoads();
    auto junction = std::make_unique<lsnBindingMetaJunction>();
    stCoTransportJunction* cross = JunctionWith(4);
    ASSERT_TRUE(junction->ExtractLanes(cross->GetEntity(), cross->GetConnector()));
    // The junction goes first, while the road bindings it was extracted against are still alive.
    junction.reset();
    // The track bindings deleted without Release.
    m_vBound.clear();
    for (smtMetaTrack* track : RoadTracks())
        EXPECT_EQ(nullptr, lsnBindingMeta::s_GetBinding(track));
}
