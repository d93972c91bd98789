// The meta lane base on the demo city's metatracks, driven with the test-only step kind.
#include <gtest/gtest.h>

#include <cstddef>
#include <typeinfo>
#include <utility>
#include <vector>

#include "../../../Sim/SimTransport/tests/stTrafficTestGraph.h"
#include "TestSupport/tfFieldEnd.h"
#include "lsnMetaBehaviour_Metro.h"
#include "lsnMetaBehaviour_VTugging.h"
#include "lsnMetaLaneKit.h"
#include "lsnTraficSampler.h"
#include "oxXML.h"
#include "smtMetaJunction.h"
#include "smtPsMetaLane.h"
#include "strTrackParams.h"

namespace
{
class MetaLane : public tfMetaLaneCity
{
protected:
    // Every other metatrack of the lane's exit junction gets a binding with step lanes of that
    // step on all its lanes.
    void AddExitStepLanes(const tfStepLane& lane, f32 step)
    {
        for (smtMetaTrack* other : lane.GetEndNode()->GetLanes())
            if (other && other != lane.GetMetaTrack())
            {
                AddLane(other, 0, 10, step);
                for (u32 i = 1; i < other->GetLaneCount(); ++i)
                {
                    auto* extra = OX_NEW(10) tfStepLane(other, i, m_vBindings.back().get(), 10, (s32)m_uCar, step);
                    m_vBindings.back()->m_vLanes.push_back(lsnMetaLane::s_Wrap(extra));
                }
            }
    }
};

// A step lane whose behaviours bring a trailer kept 4 behind them.
class TrailerLane : public tfStepLane
{
public:
    using tfStepLane::tfStepLane;
    lsnMetaBehaviourPtr CreateFollower(const lsnMetaBehaviourPtr& tug) override
    {
        auto* trailer = OX_NEW(10) lsnMetaBehaviour_VTugging();
        lsnMetaBehaviourPtr held = lsnMetaBehaviour::s_Wrap(trailer);
        trailer->Init(s_NewActor("data/design/actor/vehicle/trailer"), this);
        trailer->m_iVehicleType = m_iVehicle;
        trailer->m_wpTug = tug;
        trailer->m_fDistanceToCabin = 4.0f;
        return held;
    }
};
} // namespace

TEST_F(MetaLane, TheFactoryMakesTheKindOfTheTrackParameters)
{
    stTrafficTestGraph graph;
    smtMetaJunction* a = graph.AddJunction();
    smtMetaJunction* b = graph.AddJunction();
    const u32 metro = m_pTracks->GetVehicleTypeId("metro", false);
    struct Case
    {
        stETrafficBehaviour kind;
        bool metro;
        const std::type_info* made; // null: no lane
    };
    const Case cases[] = {
        {stETrafficBehaviour_VEHICLE, false, &typeid(lsnMetaLane_V)},
        {stETrafficBehaviour_VEHICLE, true, &typeid(lsnMetaLane_Metro)},
        {stETrafficBehaviour_PEDESTRIAN, false, &typeid(lsnMetaLane_P)},
        {stETrafficBehaviour_SKI, false, &typeid(lsnMetaLane_S)},
        {stETrafficBehaviour_CONVEYOR, false, &typeid(lsnMetaLane_C)},
        {stETrafficBehaviour_COUNT, false, nullptr},
    };
    ASSERT_NE((u32)-1, metro);
    tfLaneBinding binding;
    for (const Case& c : cases)
    {
        stTrafficTestLane lane{{{c.metro ? metro : m_uCar, 10.0f}}};
        smtMetaTrack* track = graph.Connect(a, b, 50.0f, {lane, lane});
        graph.m_vParams.back()->m_eTrafficBehaviour = c.kind;
        graph.m_vParams[graph.m_vParams.size() - 2]->m_eTrafficBehaviour = c.kind;
        lsnMetaLanePtr made = lsnMetaLane::s_Create(track, 1, &binding);
        if (!c.made)
        {
            EXPECT_FALSE(made) << c.kind;
            continue;
        }
        ASSERT_TRUE(made) << c.kind;
        EXPECT_EQ(*c.made, typeid(*made)) << c.kind;
        EXPECT_EQ(track, made->GetMetaTrack());
        EXPECT_EQ(1u, made->GetLaneIndex());
        EXPECT_EQ(&binding, made->GetBinding());
        EXPECT_EQ(c.kind, made->GetBehaviourType());
        EXPECT_FLOAT_EQ(50.0f, made->GetLength());
        // The weight the bus spawn controller reads for the lane is its metatrack lane's length.
        EXPECT_FLOAT_EQ(50.0f, made->GetLaneWeight());
    }
    EXPECT_EQ(0u, m_Log.CountAsserts());
    lsnMetaLane::s_Create(nullptr, 0, &binding);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "MetaTrack : Null pointer", "_pMetaTrack != NULL"));
    lsnMetaLane::s_Create(graph.m_vTracks.front().get(), 7, &binding);
    EXPECT_TRUE(
        m_Log.Has(oxLogType_ASSERT, "Lane index out of bounds", "_uLaneIndex < _pMetaTrack->GetMetaLaneCount()"));
}

TEST_F(MetaLane, TheSpawnPeriodIsDrawnBetweenOneAndFourSeconds)
{
    for (u32 seed : {1u, 2u, 3u, 4u, 5u})
    {
        m_Random.Reseed(seed);
        const f32 u = m_Random.RandomFloat(1.0f);
        m_Random.Reseed(seed);
        lsnMetaLane_V lane;
        EXPECT_FLOAT_EQ(u * 3.0f + 1.0f, lane.GetSpawnPeriod()) << seed;
        EXPECT_EQ(lane.GetSpawnPeriod(), lane.GetSpawnTimer());
        EXPECT_GE(lane.GetSpawnPeriod(), 1.0f);
        EXPECT_LE(lane.GetSpawnPeriod(), 4.0f);
    }
}

TEST_F(MetaLane, OnlyLongOpenLanesBelowTheirCapacitySpawn)
{
    stTrafficTestGraph graph;
    smtMetaJunction* j[4] = {graph.AddJunction(), graph.AddJunction(), graph.AddJunction(), graph.AddJunction()};
    stTrafficTestLane car{{{m_uCar, 10.0f}}};
    // j0 and j1 also join a spur each, so both ends of the tested tracks are shared.
    graph.Connect(j[0], j[2], 30.0f, {car});
    graph.Connect(j[1], j[3], 30.0f, {car});
    struct Case
    {
        f32 length;
        bool deadEnd;
        u32 capacity;
        bool spawns;
    };
    const Case cases[] = {
        {20.0f, false, 5, false}, {20.5f, false, 5, true}, {50.0f, true, 5, false},
        {50.0f, false, 0, false}, {50.0f, false, 1, true},
    };
    for (const Case& c : cases)
    {
        smtMetaTrack* track = graph.Connect(j[0], c.deadEnd ? j[3] : j[1], c.length, {car});
        if (c.deadEnd)
            j[3]->RemoveLane(graph.m_vTracks[1].get());
        tfStepLane& lane = AddLane(track, 0, c.capacity, 0.0f);
        EXPECT_EQ(c.spawns, lane.CanSpawn()) << c.length << " " << c.capacity;
        // The timer runs out; whether or not a spawn was tried the timer is back to the period.
        lane.Update(Frame(lane.GetSpawnTimer() + 0.01f));
        EXPECT_EQ(c.spawns ? 1u : 0u, lane.m_uSpawned) << c.length;
        EXPECT_FLOAT_EQ(lane.GetSpawnPeriod(), lane.GetSpawnTimer()) << c.length;
        if (c.deadEnd)
            j[3]->AddLane(graph.m_vTracks[1].get());
        j[0]->RemoveLane(track);
        (c.deadEnd ? j[3] : j[1])->RemoveLane(track);
    }
}

TEST_F(MetaLane, AReversedLanePlacesAndMovesAgainstItsMetatrack)
{
    smtMetaTrack* track = InnerTrack(true);
    ASSERT_NE(nullptr, track);
    const u32 index = (u32)CarLane(track, true);
    tfStepLane& lane = AddLane(track, index, 5, 2.0f);
    EXPECT_EQ(1, lane.GetDirection());
    lsnMetaBehaviourPtr behaviour = lane.Make(2.0f);
    ASSERT_TRUE(behaviour->PlaceAt(3.0f));
    EXPECT_FLOAT_EQ(lane.GetLength() - 3.0f, behaviour->m_oPosition.m_fLaneDistance);
    EXPECT_FLOAT_EQ(lane.GetLength() - 3.0f, lane.ToTrackDistance(3.0f));
    behaviour->Advance(2.0f);
    EXPECT_NEAR(lane.GetLength() - 5.0f, behaviour->m_oPosition.m_fLaneDistance, 1e-3f);
    EXPECT_EQ(track->GetEnd(0), lane.GetEndNode());
}

TEST_F(MetaLane, CabinsNeedTwoActorsLeftInThePool)
{
    smtMetaTrack* track = InnerTrack(false);
    ASSERT_NE(nullptr, track);
    tfStepLane& lane = AddLane(track, (u32)CarLane(track, false), 5, 0.0f);
    lane.m_sPrototypeKey = "data/design/actor/vehicle/truck_cabin";
    lsnDBPrototype database(5u);
    ASSERT_TRUE(database.Init());
    for (u32 available : {1u, 2u})
    {
        database.GetPool()->SetLimit(available);
        ASSERT_EQ(available, database.GetAvailableActorCount());
        lane.ClearBehaviours();
        lane.AddBehaviour(lane.Make(0.0f));
        EXPECT_EQ(available >= 2 ? 1u : 0u, lane.GetBehaviours().size()) << available;
    }
    lane.ClearBehaviours();
    database.Destroy();
}

TEST_F(MetaLane, LeadersAreTheNearestAheadAndTheEndRemoves)
{
    smtMetaTrack* track = InnerTrack(false);
    ASSERT_NE(nullptr, track);
    tfStepLane& lane = AddLane(track, (u32)CarLane(track, false), 10, 0.5f);
    std::vector<lsnMetaBehaviourPtr> held;
    for (f32 at : {10.0f, 30.0f, 20.0f})
    {
        held.push_back(lane.Make(0.5f));
        ASSERT_TRUE(held.back()->PlaceAt(at));
        lane.AddBehaviour(held.back());
    }
    lane.SortBehaviours();
    for (lsnMetaBehaviourPtr& b : held)
        b->m_oPosition.m_pNextMetaTrack = nullptr;
    lane.Update(Frame(0.0f));
    auto* first = static_cast<tfStepBehaviour*>(held[0].get());
    auto* second = static_cast<tfStepBehaviour*>(held[1].get());
    auto* third = static_cast<tfStepBehaviour*>(held[2].get());
    EXPECT_EQ(nullptr, second->m_pLeader);
    EXPECT_EQ(second, third->m_pLeader);
    EXPECT_EQ(third, first->m_pLeader);
    // The head put past the lane's end with no next metatrack goes in the next pass.
    second->m_fDistance = lane.GetLength() + 1.0f;
    lane.Update(Frame(0.0f));
    ASSERT_EQ(2u, lane.GetBehaviours().size());
    EXPECT_EQ(held[2], lane.GetBehaviours()[0]);
    EXPECT_EQ(nullptr, third->m_pLeader);
}

TEST_F(MetaLane, AMetroTrainAtItsEndGoesInOneFrame)
{
    smtMetaTrack* track = InnerTrack(false);
    ASSERT_NE(nullptr, track);
    tfStepLane& lane = AddLane(track, (u32)CarLane(track, false), 10, 0.0f);
    std::vector<lsnMetaBehaviour_MetroPtr> cars;
    for (u32 i = 0; i < 3; ++i)
    {
        auto* raw = OX_NEW(10) lsnMetaBehaviour_Metro();
        lsnMetaBehaviourPtr held = lsnMetaBehaviour::s_Wrap(raw);
        raw->Init(tfStepLane::s_NewActor("data/design/actor/vehicle/metro"), &lane);
        raw->m_iVehicleType = (s32)m_uCar;
        ASSERT_TRUE(raw->PlaceAt(lane.GetLength() - 5.0f * (f32)i));
        raw->m_fDistance = lane.GetLength() + 10.0f - 5.0f * (f32)i;
        cars.push_back(boost::static_pointer_cast<lsnMetaBehaviour_Metro>(held));
        lane.AttachBehaviour(held);
        raw->m_oPosition.m_pNextMetaTrack = nullptr;
    }
    for (u32 i = 1; i < 3; ++i)
    {
        cars[i]->m_ptrFront = cars[i - 1];
        cars[i - 1]->m_wpBack = cars[i];
    }
    // A step car behind the train, not at its end, stays.
    lsnMetaBehaviourPtr behind = lane.Make(0.0f);
    ASSERT_TRUE(behind->PlaceAt(5.0f));
    lane.AttachBehaviour(behind);
    behind->m_oPosition.m_pNextMetaTrack = nullptr;
    lane.Update(Frame(0.0f));
    ASSERT_EQ(1u, lane.GetBehaviours().size());
    EXPECT_EQ(behind, lane.GetBehaviours()[0]);
    for (const lsnMetaBehaviour_MetroPtr& car : cars)
        EXPECT_FALSE(car->m_ptrFront);
}

TEST_F(MetaLane, AMobileReachingAnotherMetatrackGoesToItsBinding)
{
    smtMetaTrack* track = InnerTrack(false);
    ASSERT_NE(nullptr, track);
    tfStepLane& lane = AddLane(track, (u32)CarLane(track, false), 10, 4.0f);
    lsnMetaBehaviourPtr behaviour = lane.Make(4.0f);
    ASSERT_TRUE(behaviour->PlaceAt(lane.GetLength() - 2.0f));
    lane.AddBehaviour(behaviour);
    smtMetaTrack* next = behaviour->m_oPosition.m_pNextMetaTrack;
    ASSERT_EQ(nullptr, next) << "no binding holds the other metatracks yet";
    AddExitStepLanes(lane, 4.0f);
    behaviour->PrepareNextTrack();
    next = behaviour->m_oPosition.m_pNextMetaTrack;
    ASSERT_NE(nullptr, next);
    // The junction's lane connection is crossed within a few steps.
    for (u32 frame = 0; frame < 20 && !lane.GetBehaviours().empty(); ++frame)
        lane.Update(Frame(0.0f));
    EXPECT_TRUE(lane.GetBehaviours().empty());
    tfLaneBinding* binding = static_cast<tfLaneBinding*>(lsnBindingMeta::s_GetBinding(next));
    ASSERT_NE(nullptr, binding);
    EXPECT_EQ(1u, binding->m_uAdded);
    auto* stepped = static_cast<tfStepBehaviour*>(behaviour.get());
    EXPECT_EQ(1u, stepped->m_uResets);
    ASSERT_NE(nullptr, behaviour->GetLane());
    EXPECT_EQ(next, behaviour->GetLane()->GetMetaTrack());
    EXPECT_FLOAT_EQ(behaviour->GetLane()->ToTrackDistance(behaviour->m_oPosition.m_fLaneDistance),
                    behaviour->m_fDistance);
    // A disabled binding drops it.
    binding->SetEnabled(false);
    lsnMetaBehaviourPtr dropped = lane.Make(4.0f);
    ASSERT_TRUE(dropped->PlaceAt(lane.GetLength() - 2.0f));
    lane.AddBehaviour(dropped);
    if (dropped->m_oPosition.m_pNextMetaTrack == next)
    {
        for (u32 frame = 0; frame < 20 && !lane.GetBehaviours().empty(); ++frame)
            lane.Update(Frame(0.0f));
        EXPECT_TRUE(lane.GetBehaviours().empty());
        EXPECT_EQ(1u, binding->m_uAdded);
        EXPECT_EQ(1u, dropped.use_count());
    }
}

// A behaviour handed over to the lane of its next metatrack takes its place there in the order of
// distances (greatest first), also when it lands ahead of a behaviour the lane holds already.
TEST_F(MetaLane, AHandedOverBehaviourTakesItsPlaceInTheOrderOfItsNewLane)
{
    smtMetaTrack* track = InnerTrack(false);
    ASSERT_NE(nullptr, track);
    tfStepLane& lane = AddLane(track, (u32)CarLane(track, false), 10, 30.0f);
    AddExitStepLanes(lane, 0.0f);
    lsnMetaBehaviourPtr behaviour = lane.Make(30.0f);
    ASSERT_TRUE(behaviour->PlaceAt(lane.GetLength() - 2.0f));
    lane.AddBehaviour(behaviour);
    smtMetaTrack* next = behaviour->m_oPosition.m_pNextMetaTrack;
    ASSERT_NE(nullptr, next);
    const lsnBindingMeta* binding = lsnBindingMeta::s_GetBinding(next);
    ASSERT_NE(nullptr, binding);
    const lsnMetaLanePtr target = binding->FindLane(next, (u32)behaviour->m_oPosition.m_iNextLane);
    ASSERT_TRUE(target);
    // Standing 1 m along the lane it goes to, and 5 m before the end of it.
    auto& held = static_cast<tfStepLane&>(*target);
    for (const f32 distance : {target->GetLength() - 5.0f, 1.0f})
    {
        lsnMetaBehaviourPtr standing = held.Make(0.0f);
        ASSERT_TRUE(standing->PlaceAt(distance));
        target->AttachBehaviour(standing);
    }
    lane.Update(Frame(0.0f));
    ASSERT_TRUE(lane.GetBehaviours().empty());
    ASSERT_EQ(behaviour->GetLane(), target.get());
    const oxVector<lsnMetaBehaviourPtr>& list = target->GetBehaviours();
    ASSERT_EQ(3u, list.size());
    EXPECT_GT(behaviour->m_fDistance, 1.0f);
    EXPECT_LT(behaviour->m_fDistance, target->GetLength() - 5.0f);
    EXPECT_EQ(behaviour, list[1]);
    for (u32 i = 1; i < list.size(); ++i)
        EXPECT_GE(list[i - 1]->m_fDistance, list[i]->m_fDistance) << i;
}

TEST_F(MetaLane, SamplingSpawnsNothingWithoutBindingSamplerOrSample)
{
    smtMetaTrack* track = InnerTrack(false);
    ASSERT_NE(nullptr, track);
    tfStepLane& lane = AddLane(track, (u32)CarLane(track, false), 10, 0.0f);
    lsnMetaLane_V bare;
    EXPECT_FALSE(bare.Spawn_Sampling());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaLane_V::Spawn_Sampling::NULL Binding", "m_pBinding"));
    m_Log.Clear();
    // No sampler on the binding.
    EXPECT_FALSE(lane.Spawn_Sampling());
    // A sampler with a layer whose sample set weighs nothing: no sample is drawn, no actor.
    lsnTraficSampler sampler;
    ASSERT_TRUE(sampler.Init());
    oxXML document;
    ASSERT_TRUE(document.Parse("<sampler><t><layer type=\"pop\">Pop<multiplier>1</multiplier><behaviours>"
                               "<VEHICLE>/type==car</VEHICLE></behaviours></layer></t></sampler>"));
    sampler.ReadConfiguration(&document);
    tfLaneBinding& binding = *m_vBindings.back();
    binding.m_ptrSampling.reset(lsnTraficSampling::s_CreateSampling(), &lsnTraficSampling::s_DestroySampling);
    ASSERT_EQ(1u, binding.m_ptrSampling->GetSamples().size());
    EXPECT_EQ(nullptr, binding.m_ptrSampling->PickSample());
    EXPECT_FALSE(lane.Spawn_Sampling());
    EXPECT_EQ(0u, m_Log.CountAsserts());
    binding.m_ptrSampling.reset();
    sampler.Destroy();
}

TEST_F(MetaLane, ATrailerFollowsItsTugAndGoesWithIt)
{
    smtMetaTrack* track = InnerTrack(false);
    ASSERT_NE(nullptr, track);
    m_vBindings.push_back(std::make_unique<tfLaneBinding>());
    auto* raw =
        OX_NEW(10) TrailerLane(track, (u32)CarLane(track, false), m_vBindings.back().get(), 10, (s32)m_uCar, 0.0f);
    lsnMetaLanePtr lane = lsnMetaLane::s_Wrap(raw);
    lsnMetaBehaviourPtr tug = raw->Make(0.0f);
    ASSERT_TRUE(tug->PlaceAt(20.0f));
    raw->AddBehaviour(tug);
    ASSERT_EQ(2u, raw->GetBehaviours().size());
    const lsnMetaBehaviourPtr trailer = raw->GetBehaviours()[1];
    EXPECT_EQ(lsnEActorClass_VEHICLE_TUGGING, trailer->GetActorClass());
    EXPECT_FLOAT_EQ(16.0f, trailer->m_fDistance);
    EXPECT_EQ(raw, trailer->GetLane());
    raw->Update(Frame(0.0f));
    EXPECT_EQ(2u, raw->GetBehaviours().size());
    // The tug leaves the lane and is gone: the trailer is dropped in the next pass.
    raw->RemoveBehaviour(tug);
    tug.reset();
    raw->Update(Frame(0.0f));
    EXPECT_TRUE(raw->GetBehaviours().empty());
}

// Three side-linked lane prototypes a | b | c on one metatrack, the third lane changing to an
// unlinked prototype d from section 3: the lane beside is the binding's lane whose prototype at
// the same section is the neighbour, and nothing without neighbour, binding or section.
TEST(MetaLaneSides, TheAdjacentLaneIsTheBindingsLaneOfTheNeighbourPrototypeAtTheSection)
{
    smtPsMetaLane a, b, c, d;
    a.SetSide(1, &b);
    b.SetSide(0, &a);
    b.SetSide(1, &c);
    c.SetSide(0, &b);
    smtMetaTrack track;
    ASSERT_TRUE(track.AddLane(&a, 0));
    ASSERT_TRUE(track.AddLane(&b, 0));
    ASSERT_TRUE(track.AddLane(&c, 0));
    track.GetLane(2)->AppendPrototype(&d, 3);
    tfLaneBinding binding;
    std::vector<tfStepLane*> lanes;
    for (u32 i = 0; i < 3; ++i)
    {
        lanes.push_back(OX_NEW(10) tfStepLane(&track, i, &binding, 10, 0, 1.0f));
        binding.m_vLanes.push_back(lsnMetaLane::s_Wrap(lanes.back()));
    }
    struct Case
    {
        u32 lane;
        bool side;
        s32 section;
        s32 expected; // -1: none
    };
    const Case cases[] = {
        {1, true, 0, 2},   // b's second neighbour is c
        {1, false, 0, 0},  // b's first neighbour is a
        {0, true, 2, 1},   // a's second neighbour is b, in a later section too
        {0, false, 0, -1}, // a has no first neighbour
        {2, true, 0, -1},  // c has no second neighbour
        {1, true, 3, -1},  // from section 3 the third lane runs on d, not c
        {2, false, 3, -1}, // d has no neighbour
        {1, true, -1, -1}, // no section before the first
    };
    for (const Case& row : cases)
    {
        lsnMetaLanePtr found = lanes[row.lane]->FindAdjacentLane(row.side, row.section);
        if (row.expected < 0)
            EXPECT_EQ(nullptr, found.get())
                << "lane " << row.lane << " side " << row.side << " section " << row.section;
        else
            EXPECT_EQ(lanes[(u32)row.expected], found.get())
                << "lane " << row.lane << " side " << row.side << " section " << row.section;
    }
    // A neighbour the binding holds no lane for, and a lane without binding, give none.
    binding.m_vLanes.pop_back();
    EXPECT_EQ(nullptr, lanes[1]->FindAdjacentLane(true, 0).get());
    EXPECT_EQ(lanes[0], lanes[1]->FindAdjacentLane(false, 0).get());
    tfStepLane unbound(&track, 1, nullptr, 10, 0, 1.0f);
    EXPECT_EQ(nullptr, unbound.FindAdjacentLane(false, 0).get());
}

namespace
{
// Where the fields a lane's frame reads end, counted from the lane's start.
template <class Kind>
struct LaneLayoutProbe : Kind
{
    template <class Field>
    size_t End(const Field& field) const
    {
        return tfFieldEnd<lsnMetaLane>(*this, field);
    }
    std::vector<std::pair<const char*, size_t>> FrameFields() const
    {
        return {{"the behaviours", End(this->m_vBehaviours)}, {"the metatrack", End(this->m_pMetaTrack)},
                {"the lane index", End(this->m_uLaneIndex)},  {"the spawn timer", End(this->m_fSpawnTimer)},
                {"may pass", End(this->m_bMayPass)},          {"shown", End(this->m_bShown)}};
    }
};

template <class Kind>
void ExpectFrameFieldsInFirstLine(const char* kind)
{
    const LaneLayoutProbe<Kind> lane;
    for (const auto& [field, end] : lane.FrameFields())
        EXPECT_LE(end, 64u) << kind << ": " << field;
}
} // namespace

// Thousands of lanes lie apart in memory and each frame visits every one: the fields its pass
// reads (besides the private ones beside them) sit in the object's first 64 bytes, whatever the
// kind.
TEST(MetaLaneLayout, WhatEveryFramesPassReadsLiesInTheLanesFirst64Bytes)
{
    ExpectFrameFieldsInFirstLine<lsnMetaLane_V>("vehicles");
    ExpectFrameFieldsInFirstLine<lsnMetaLane_P>("pedestrians");
    ExpectFrameFieldsInFirstLine<lsnMetaLane_S>("skiers");
    ExpectFrameFieldsInFirstLine<lsnMetaLane_C>("cabins");
}
