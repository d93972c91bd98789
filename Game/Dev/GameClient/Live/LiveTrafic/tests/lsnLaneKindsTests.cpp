// The five lane kinds over real parts: the demo city's road and pavement lanes, lanes of test
// graphs for the lengths the demo roads do not have, the traffic test actors from the pool, the
// started sampler, the camera's live data through the live links, and metro lines made of
// entities with a path and the simulation's route component.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../../Sim/SimTransport/tests/stTrafficTestGraph.h"
#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "lsnActorPool.h"
#include "lsnMetaBehaviour_C.h"
#include "lsnMetaBehaviour_G.h"
#include "lsnMetaBehaviour_Metro.h"
#include "lsnMetaBehaviour_P.h"
#include "lsnMetaBehaviour_S.h"
#include "lsnMetaBehaviour_VBus.h"
#include "lsnPathPassage.h"
#include "lsnTraficController.h"
#include "lsnTrafficKit.h"
#include "oxXML.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stPath.h"
#include "strPsTrack.h"
#include "strTrackParams.h"

namespace
{
// A data layer whose value for each section of any line is the same.
class tfEvenLayer : public slaLayerBase
{
public:
    explicit tfEvenLayer(f32 value) : m_fValue(value) {}
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_SHAPE; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_SHAPE; }
    f32 GetLineSectionValue(stCoTransportLine*, u32) override { return m_fValue; }

private:
    f32 m_fValue;
};

// A binding that hands its lanes the passage the test gives it.
class tfPassageBinding : public tfTrafficBinding
{
public:
    using tfTrafficBinding::tfTrafficBinding;
    smtSpawnRequest* PickPassage(const lsnMetaLane*) override { return m_pPassage; }
    lsnPathPassage* m_pPassage = nullptr;
};

// A vehicle lane whose sampled and cast actors are the ones the test queues, and whose capacity
// the test may set.
class tfQueueLane : public lsnMetaLane_V
{
public:
    tfQueueLane(smtMetaTrack* track, u32 index, lsnBindingMeta* binding)
    {
        m_pMetaTrack = track;
        m_uLaneIndex = index;
        m_pBinding = binding;
    }
    lsnActorPtr Spawn_Sampling() override { return Next(); }
    lsnActorPtr Spawn_Casting() override { return Next(); }
    u32 GetCapacity() const override { return m_iCapacity < 0 ? lsnMetaLane_V::GetCapacity() : (u32)m_iCapacity; }
    lsnActorPtr Next()
    {
        if (m_vQueue.empty())
            return m_fnMake ? m_fnMake() : lsnActorPtr();
        lsnActorPtr next = m_vQueue.front();
        m_vQueue.erase(m_vQueue.begin());
        return next;
    }
    std::vector<lsnActorPtr> m_vQueue;
    std::function<lsnActorPtr()> m_fnMake;
    s32 m_iCapacity = -1;
};

// One metro line: its entity, its route and one path of the line.
struct tfMetroLine
{
    ceEntity m_Entity;
    stCoTransportRoute* m_pRoute = nullptr;
    std::unique_ptr<stPath> m_pPath;
};

class LaneKinds : public tfTrafficCity
{
protected:
    void SetUp() override
    {
        tfTrafficCity::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->AddPool<stCoPath>("STCOPATH", stCoPath::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", stCoTransportRoute::E_COMPONENT_TYPE);
        m_pRoutePattern = m_pWorld->AddPattern("METROROUTE", {"STCOTRANSPORTROUTE", "STCOPATH"});
    }
    void TearDown() override
    {
        m_vQueueLanes.clear();
        m_vPassages.clear();
        for (std::unique_ptr<tfMetroLine>& line : m_vLines)
        {
            line->m_pPath.reset();
            if (line->m_Entity.IsValid())
            {
                line->m_Entity.Disable();
                line->m_Entity.Destroy();
            }
        }
        m_vLines.clear();
        tfTrafficCity::TearDown();
    }
    // A passage with that "vehicle" on a line whose route has that size name (no line for null).
    lsnPathPassage* Passage(const char* vehicle, const char* size, const char* culture = "")
    {
        m_vPassages.push_back(std::make_unique<lsnPathPassage>());
        lsnPathPassage* passage = m_vPassages.back().get();
        passage->SetParameter("vehicle", vehicle);
        if (*culture)
            passage->SetParameter("culture", culture);
        if (!size)
            return passage;
        m_vLines.push_back(std::make_unique<tfMetroLine>());
        tfMetroLine& line = *m_vLines.back();
        EXPECT_TRUE(line.m_Entity.Init(m_pWorld->AddPrototype(m_pRoutePattern)));
        line.m_Entity.Enable();
        line.m_pRoute =
            dynamic_cast<stCoTransportRoute*>(line.m_Entity.GetComponentExact(stCoTransportRoute::E_COMPONENT_TYPE));
        if (line.m_pRoute)
            line.m_pRoute->SetLineType(oxFixedString(size));
        line.m_pPath = std::make_unique<stPath>(
            dynamic_cast<stCoPath*>(line.m_Entity.GetComponentExact(stCoPath::E_COMPONENT_TYPE)));
        passage->AttachPathData(line.m_pPath.get());
        return passage;
    }
    // A lane of the factory on a new test graph metatrack of that length whose single lane carries
    // the vehicle type with the traffic kind, held by a passage binding.
    lsnMetaLanePtr GraphLane(f32 length, u32 vehicle, stETrafficBehaviour kind, tfPassageBinding** binding = nullptr)
    {
        smtMetaJunction* a = m_Graph.AddJunction();
        smtMetaJunction* b = m_Graph.AddJunction();
        stTrafficTestLane lane{{{vehicle, 10.0f}}};
        smtMetaTrack* track = m_Graph.Connect(a, b, length, {lane});
        m_Graph.m_vParams.back()->m_eTrafficBehaviour = kind;
        m_vBindings.push_back(std::make_unique<tfPassageBinding>(1));
        auto* held = static_cast<tfPassageBinding*>(m_vBindings.back().get());
        held->LinkMetaTrack(track);
        lsnMetaLanePtr made = lsnMetaLane::s_Create(track, 0, held);
        if (made)
        {
            held->m_vLanes.push_back(made);
            m_vLanes.push_back(made);
        }
        if (binding)
            *binding = held;
        return made;
    }
    // A queue lane over the metatrack's lane, held by a binding of its own.
    tfQueueLane& QueueLane(smtMetaTrack* track, u32 index)
    {
        m_vBindings.push_back(std::make_unique<tfTrafficBinding>(1));
        tfTrafficBinding& binding = *m_vBindings.back();
        binding.LinkMetaTrack(track);
        auto* lane = OX_NEW(10) tfQueueLane(track, index, &binding);
        lsnMetaLanePtr held = lsnMetaLane::s_Wrap(lane);
        binding.m_vLanes.push_back(held);
        m_vQueueLanes.push_back(held);
        return *lane;
    }
    // The actors the pool handed out so far, made or retrieved.
    u32 PoolActors() const { return m_Database.GetPoolCreationCount() + m_Database.GetPoolRetrieveCount(); }
    static sltTrackLiveParams& Live(const smtMetaLane& lane)
    {
        // The live settings of the lane's last segment, as its layout entry gives them.
        const strPsTrack* track = lane.GetEntries().back().m_pPrototype->GetFirstEntry()->m_pTrack;
        return const_cast<sltTrackLiveParams&>(track->GetLiveSettings());
    }

    stTrafficTestGraph m_Graph;
    ceEntityPattern* m_pRoutePattern = nullptr;
    std::vector<std::unique_ptr<tfMetroLine>> m_vLines;
    std::vector<std::unique_ptr<lsnPathPassage>> m_vPassages;
    std::vector<lsnMetaLanePtr> m_vQueueLanes;
};
} // namespace

// A vehicle lane whose last segment has traffic disabled has capacity 0, never spawns and is not
// filled; enabled again, its capacity follows its load.
TEST_F(LaneKinds, TrafficDisabledGivesNoVehicle)
{
    smtMetaTrack* track = InnerTrack(false);
    ASSERT_NE(nullptr, track);
    tfQueueLane& lane = QueueLane(track, (u32)CarLane(track, false));
    lane.m_fnMake = [this]() { return Actor("car"); };
    smtMetaLane& metaLane = *lane.GetMetaLane();
    for (u32 i = 0; i < 40; ++i)
        metaLane.IncrementCount();
    ASSERT_GT(metaLane.GetLoad(nullptr, (u32)-1), 0.0f);
    Live(metaLane).m_bTrafficEnabled = false;
    EXPECT_EQ(0u, lane.GetCapacity());
    EXPECT_EQ(0u, lane.GetCapacityLimit());
    EXPECT_FALSE(lane.CanSpawn());
    lane.Fill();
    EXPECT_TRUE(lane.GetBehaviours().empty());
    Live(metaLane).m_bTrafficEnabled = true;
    EXPECT_GT(lane.GetCapacity(), 0u);
    metaLane.ResetCount();
}

// The load capacity: x = length x min(1, load / 2) / 10 x the vehicle capacity factor; floor(x),
// plus 1 when the seeded unit draw falls below x - floor(x); the capacity at its most is ceil(x)
// and draws nothing.
TEST_F(LaneKinds, TheLoadCapacityAndItsDraw)
{
    smtMetaTrack* track = InnerTrack(false);
    ASSERT_NE(nullptr, track);
    const lsnMetaLanePtr lane = AddLane(track, (u32)CarLane(track, false));
    smtMetaLane& metaLane = *lane->GetMetaLane();
    for (u32 count : {0u, 3u, 17u, 60u})
    {
        metaLane.ResetCount();
        for (u32 i = 0; i < count; ++i)
            metaLane.IncrementCount();
        const f32 load = std::min(1.0f, metaLane.GetLoad(nullptr, (u32)-1) * 0.5f);
        const f32 x = lane->GetLength() * load / 10.0f * m_Sampler.GetCapacity(stETrafficBehaviour_VEHICLE);
        for (u32 seed : {1u, 2u, 3u})
        {
            m_Random.Reseed(seed);
            const f32 u = m_Random.RandomFloat(1.0f);
            m_Random.Reseed(seed);
            EXPECT_EQ((u32)std::ceil(x), lane->GetCapacityLimit()) << count;
            const u32 expected = (u32)std::floor(x) + (u < x - std::floor(x) ? 1u : 0u);
            EXPECT_EQ(expected, lane->GetCapacity()) << count << " " << seed;
            EXPECT_LE(expected, lane->GetCapacityLimit()) << count << " " << seed;
        }
    }
    metaLane.ResetCount();
}

// With a gem sample set the capacity is ceil(vehicle share x vehicle sampling x total).
TEST_F(LaneKinds, AGemSampleSetGivesTheCapacity)
{
    slaLayerManager layers(nullptr);
    layers.AdoptLayer(new tfEvenLayer(7.0f), "GemLayer");
    oxXML document;
    ASSERT_TRUE(
        document.Parse("<sampler><t><layer type=\"gem\">GemLayer<multiplier>1</multiplier></layer></t></sampler>"));
    m_Sampler.ReadConfiguration(&document);
    smtMetaTrack* track = InnerTrack(false);
    ASSERT_NE(nullptr, track);
    const lsnMetaLanePtr lane = AddLane(track, (u32)CarLane(track, false));
    stCoTransportLine* line = m_pManager->GetLines()[0];
    lsnTraficSampling* made = lsnTraficSampling::s_CreateSampling();
    ASSERT_NE(nullptr, made);
    ASSERT_TRUE(made->Compute(line));
    ASSERT_TRUE(made->HasGem());
    boost::shared_ptr<lsnTraficSampling> sampling(made, &lsnTraficSampling::s_DestroySampling);
    static_cast<tfTrafficBinding*>(lane->GetBinding())->m_ptrSampling = sampling;
    const f32 expected = std::ceil(sampling->GetShare(stETrafficBehaviour_VEHICLE) *
                                   m_Sampler.GetSampling(stETrafficBehaviour_VEHICLE) * sampling->GetTotal());
    EXPECT_GT(expected, 0.0f);
    EXPECT_EQ((u32)expected, lane->GetCapacity());
    static_cast<tfTrafficBinding*>(lane->GetBinding())->m_ptrSampling.reset();
}

// A truck of half width 3.0 is refused on a lane 5.0 wide and taken on one 6.0 wide; a lane of
// no width counts as 5.0. A "bus" actor gets the bus behaviour; a spawned vehicle stands at
// opacity 0 (hidden) until its fade-in shows it.
TEST_F(LaneKinds, SpawnedVehiclesAreNeverWiderThanTheLane)
{
    struct Row
    {
        const char* actor;
        f32 width;
        bool spawns;
        lsnEActorClass made;
    };
    const Row rows[] = {
        {"widetruck", 5.0f, false, lsnEActorClass_UNDEFINED}, {"widetruck", 6.0f, true, lsnEActorClass_VEHICLE},
        {"widetruck", 0.0f, false, lsnEActorClass_UNDEFINED}, {"narrowtruck", 0.0f, true, lsnEActorClass_VEHICLE},
        {"bus", 0.0f, true, lsnEActorClass_VEHICLE_BUS},
    };
    for (const Row& row : rows)
    {
        const lsnMetaLanePtr graphLane = GraphLane(100.0f, m_uCar, stETrafficBehaviour_VEHICLE);
        ASSERT_TRUE(graphLane);
        tfQueueLane& lane = QueueLane(graphLane->GetMetaTrack(), 0);
        Live(*lane.GetMetaLane()).m_fWidth = row.width;
        lane.m_vQueue.push_back(Actor(row.actor));
        const u32 released = m_Database.GetPoolFreeSlots();
        const lsnMetaBehaviourPtr spawned = lane.SpawnBehaviour();
        EXPECT_EQ(row.spawns, (bool)spawned) << row.actor << " " << row.width;
        if (!spawned)
        {
            // The refused actor went back to the pool.
            EXPECT_EQ(released + 1, m_Database.GetPoolFreeSlots()) << row.actor;
            continue;
        }
        EXPECT_EQ(row.made, spawned->GetActorClass());
        EXPECT_FLOAT_EQ(0.0f, spawned->m_fAlpha);
        EXPECT_FLOAT_EQ(0.0f, spawned->GetActor()->GetOpacity());
        EXPECT_FALSE(spawned->GetActor()->IsVisible());
        spawned->UpdateFade(Frame(0.5f), 0.0f);
        EXPECT_FLOAT_EQ(0.5f, spawned->GetActor()->GetOpacity());
        EXPECT_TRUE(spawned->GetActor()->IsVisible());
    }
}

// Back to front: n vehicles at d_i drawn in [s (n - i - 1), s (n - i - 1) + ceil(s) - 1] with
// s = length / n, each at most 5 before the end and behind the one before it by the half lengths
// and 0.5; the list ends greatest distance first.
TEST_F(LaneKinds, TheVehicleFillGoesBackToFront)
{
    smtMetaTrack* track = InnerTrack(false);
    ASSERT_NE(nullptr, track);
    for (u32 n : {1u, 3u, 5u})
    {
        tfQueueLane& lane = QueueLane(track, (u32)CarLane(track, false));
        lane.m_fnMake = [this]() { return Actor("car"); };
        lane.m_iCapacity = (s32)n;
        ASSERT_TRUE(lane.CanSpawn());
        lane.Fill();
        const oxVector<lsnMetaBehaviourPtr>& list = lane.GetBehaviours();
        ASSERT_EQ(n, list.size());
        const f32 length = lane.GetLength();
        const f32 spacing = length / (f32)n;
        for (u32 i = 0; i < n; ++i)
        {
            const f32 d = list[i]->m_fDistance;
            const f32 low = spacing * (f32)(n - i - 1);
            EXPECT_LE(d, length - 5.0f) << n << " " << i;
            if (i == 0)
            {
                EXPECT_GE(d, std::min(low, length - 5.0f)) << n;
                continue;
            }
            const lsnMetaBehaviour& ahead = *list[i - 1];
            EXPECT_LT(d, ahead.m_fDistance);
            EXPECT_LE(d, ahead.m_fDistance - ahead.m_fHalfLength - list[i]->m_fHalfLength - 0.5f + 1e-4f);
            EXPECT_GE(d,
                      std::min(low, ahead.m_fDistance - ahead.m_fHalfLength - list[i]->m_fHalfLength - 0.5f) - 1e-4f);
            EXPECT_LE(d, low + std::ceil(spacing) - 1.0f + 1e-4f);
        }
        lane.ClearBehaviours();
    }
}

// Casting from a passage of a track binding: "/type==" and its vehicle with its culture; a
// passage whose vehicle is "bus" spawns nothing and takes no actor; a junction binding casts
// nothing.
TEST_F(LaneKinds, CastingSpawnsThePassagesVehicleButNeverABus)
{
    tfPassageBinding* binding = nullptr;
    const lsnMetaLanePtr lane = GraphLane(100.0f, m_uCar, stETrafficBehaviour_VEHICLE, &binding);
    ASSERT_TRUE(lane);
    auto& vehicles = static_cast<lsnMetaLane_V&>(*lane);
    binding->m_pPassage = Passage("car", "Standard", "city");
    const lsnActorPtr car = vehicles.Spawn_Casting();
    ASSERT_TRUE(car);
    EXPECT_EQ("data/design/actor/vehicle/car", car->GetPrototype()->GetKey());
    binding->m_pPassage = Passage("bus", "Standard");
    const u32 before = PoolActors();
    EXPECT_FALSE(vehicles.Spawn_Casting());
    EXPECT_EQ(before, PoolActors());
    binding->m_pPassage = Passage("car", nullptr);
    binding->m_iKind = 2;
    EXPECT_FALSE(vehicles.Spawn_Casting());
    binding->m_iKind = 1;
    binding->m_pPassage = nullptr;
    EXPECT_FALSE(vehicles.Spawn_Casting());
}

// Metro lanes: one train per whole kilometre (999 m: none, 2500 m: 2); trains count 4 cars, or 2
// on a "MiniBus" route.
TEST_F(LaneKinds, MetroCapacityAndTrains)
{
    const u32 metro = m_pTracks->GetVehicleTypeId("metro", false);
    struct Row
    {
        f32 length;
        u32 capacity;
    };
    for (const Row& row : {Row{999.0f, 0}, Row{2500.0f, 2}, Row{0.5f, 1}, Row{1000.0f, 1}})
    {
        const lsnMetaLanePtr lane = GraphLane(row.length, metro, stETrafficBehaviour_VEHICLE);
        ASSERT_NE(nullptr, dynamic_cast<lsnMetaLane_Metro*>(lane.get()));
        EXPECT_EQ(row.capacity, lane->GetCapacity()) << row.length;
        EXPECT_EQ(row.capacity > 0 && row.length > 20.0f, lane->CanSpawn()) << row.length;
    }
    tfPassageBinding* binding = nullptr;
    const lsnMetaLanePtr lane = GraphLane(2500.0f, metro, stETrafficBehaviour_VEHICLE, &binding);
    struct Cars
    {
        const char* size;
        u32 cars;
        bool spawns;
    };
    for (const Cars& row : {Cars{"Standard", 4, true}, Cars{"MiniBus", 2, true}})
    {
        binding->m_pPassage = Passage("metro", row.size);
        for (u32 k = 0; k < 2 * row.cars; ++k)
        {
            EXPECT_EQ(k < 2 * row.cars, lane->CanSpawn()) << row.size << " " << k;
            lane->AttachBehaviour(lsnMetaBehaviour_Metro::s_Create(Actor("metro"), lane.get(), 0u));
        }
        EXPECT_FALSE(lane->CanSpawn()) << row.size;
        lane->ClearBehaviours();
    }
    // A passage whose line has no path: no train.
    binding->m_pPassage = Passage("metro", nullptr);
    EXPECT_FALSE(lane->CanSpawn());
}

// The metro lane's train: "/type==metro" with ";/size==SimpleBus" and 2 cars on a "MiniBus"
// route, the route's size name and 4 cars otherwise, linked front to back; a route without size
// name builds nothing and takes no actor; a passage without path is the "NULL Pointer" assertion.
TEST_F(LaneKinds, MetroTrainsAreBuiltByTheirRoutesSize)
{
    const u32 metro = m_pTracks->GetVehicleTypeId("metro", false);
    tfPassageBinding* binding = nullptr;
    const lsnMetaLanePtr lane = GraphLane(2500.0f, metro, stETrafficBehaviour_VEHICLE, &binding);
    struct Row
    {
        const char* size;
        const char* prototype; // null: no train
        u32 cars;
    };
    const Row rows[] = {
        {"MiniBus", "data/design/actor/vehicle/minimetro", 2},
        {"Standard", "data/design/actor/vehicle/metro", 4},
        {"", nullptr, 0},
    };
    for (const Row& row : rows)
    {
        binding->m_pPassage = Passage("metro", row.size);
        const u32 before = PoolActors();
        const lsnMetaBehaviourPtr head = lane->SpawnBehaviour();
        if (!row.prototype)
        {
            EXPECT_FALSE(head) << row.size;
            EXPECT_EQ(before, PoolActors());
            continue;
        }
        ASSERT_TRUE(head) << row.size;
        EXPECT_EQ(row.prototype, head->GetActor()->GetPrototype()->GetKey());
        auto& first = static_cast<lsnMetaBehaviour_Metro&>(*head);
        EXPECT_EQ(row.cars, first.m_uCarCount);
        EXPECT_TRUE(head->m_ptrRoute && head->m_ptrRoute->m_spPath);
        lane->AddBehaviour(head);
        ASSERT_EQ(row.cars, lane->GetBehaviours().size()) << row.size;
        const lsnMetaBehaviour_Metro* car = &first;
        for (u32 i = 1; i < row.cars; ++i)
        {
            const lsnMetaBehaviour_MetroPtr back = car->m_wpBack.lock();
            ASSERT_TRUE(back) << i;
            EXPECT_EQ(car, back->m_ptrFront.get());
            EXPECT_EQ(lane->GetBehaviours()[i].get(), back.get());
            car = back.get();
        }
        EXPECT_TRUE(car->m_wpBack.expired());
        lane->ClearBehaviours();
    }
    // A head without cars is never attached.
    lane->AddBehaviour(lsnMetaBehaviour_Metro::s_Create(Actor("metro"), lane.get(), 0u));
    EXPECT_TRUE(lane->GetBehaviours().empty());
    m_vPassages.push_back(std::make_unique<lsnPathPassage>());
    binding->m_pPassage = m_vPassages.back().get();
    m_Log.Clear();
    EXPECT_FALSE(lane->SpawnBehaviour());
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "NULL Pointer", "pPath"));
}

// Ski lanes 2500 long: 3 groomers (ceil(length / 1000)) or 125 skiers (length / 20); conveyor
// lanes one cabin per 20 m. A missing binding is reported and the ski lane still spawns.
TEST_F(LaneKinds, SkiAndConveyorCapacities)
{
    const u32 ski = m_pTracks->GetVehicleTypeId("Ski", false);
    const lsnMetaLanePtr lane = GraphLane(2500.0f, ski, stETrafficBehaviour_SKI);
    auto* slope = dynamic_cast<lsnMetaLane_S*>(lane.get());
    ASSERT_NE(nullptr, slope);
    EXPECT_EQ(125u, slope->GetCapacity());
    EXPECT_EQ(lsnEActorClass_PEDESTRIAN, slope->GetActorClass());
    slope->SetGroomer(true);
    EXPECT_TRUE(slope->IsGroomer());
    EXPECT_EQ(3u, slope->GetCapacity());
    EXPECT_EQ(lsnEActorClass_VEHICLE, slope->GetActorClass());
    const lsnMetaLanePtr lift = GraphLane(2500.0f, ski, stETrafficBehaviour_CONVEYOR);
    ASSERT_NE(nullptr, dynamic_cast<lsnMetaLane_C*>(lift.get()));
    EXPECT_EQ(125u, lift->GetCapacity());
    lsnMetaLane_S bare;
    m_Log.Clear();
    const lsnActorPtr skier = bare.Spawn_Sampling();
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaLane_S::Spawn_Sampling::NULL Binding", "m_pBinding"));
    ASSERT_TRUE(skier);
    EXPECT_EQ("data/design/actor/vehicle/skier", skier->GetPrototype()->GetKey());
}

// With the camera's "PedestrianVisible" off, the pedestrian, cabin and skier lanes empty
// themselves at their next update; a groomer lane keeps its groomers.
TEST_F(LaneKinds, PedestriansCabinsAndSkiersGoWithTheirSwitchGroomersStay)
{
    const u32 ski = m_pTracks->GetVehicleTypeId("Ski", false);
    const lsnMetaLanePtr skiers = GraphLane(50.0f, ski, stETrafficBehaviour_SKI);
    const lsnMetaLanePtr groomers = GraphLane(50.0f, ski, stETrafficBehaviour_SKI);
    const lsnMetaLanePtr cabins = GraphLane(50.0f, ski, stETrafficBehaviour_CONVEYOR);
    const lsnMetaLanePtr walkers = GraphLane(50.0f, m_uPedestrian, stETrafficBehaviour_PEDESTRIAN);
    static_cast<lsnMetaLane_S&>(*groomers).SetGroomer(true);
    // The test graph's metatracks place nothing: each mobile stands on its lane's metatrack, in
    // the middle so that no frame's walk in either direction takes it off.
    const auto attach = [](const lsnMetaLanePtr& lane, const lsnMetaBehaviourPtr& mobile) {
        mobile->m_oPosition.m_pMetaTrack = lane->GetMetaTrack();
        mobile->m_fDistance = 25.0f;
        lane->AttachBehaviour(mobile);
    };
    attach(skiers, lsnMetaBehaviour_S::s_Create(Actor("skier", lsnEActorClass_PEDESTRIAN), skiers.get()));
    attach(groomers, lsnMetaBehaviour_G::s_Create(Actor("groomer"), groomers.get()));
    attach(cabins, lsnMetaBehaviour_C::s_Create(Actor("cabin"), cabins.get()));
    attach(walkers, lsnMetaBehaviour_P::s_Create(Actor("pedestrian", lsnEActorClass_PEDESTRIAN), walkers.get()));
    for (const lsnMetaLanePtr& lane : {skiers, groomers, cabins, walkers})
    {
        lane->Update(Frame(0.1f));
        EXPECT_EQ(1u, lane->GetBehaviours().size());
    }
    s_Camera.m_LiveData.m_bPedestrianVisible = false;
    for (const lsnMetaLanePtr& lane : {skiers, groomers, cabins, walkers})
        lane->Update(Frame(0.1f));
    EXPECT_TRUE(skiers->GetBehaviours().empty());
    EXPECT_TRUE(cabins->GetBehaviours().empty());
    EXPECT_TRUE(walkers->GetBehaviours().empty());
    EXPECT_EQ(1u, groomers->GetBehaviours().size());
    EXPECT_FALSE(skiers->IsVisible());
    EXPECT_TRUE(groomers->IsVisible());
}

// The ski commands' groomer switch through the traffic controller: every ski lane of the entity's
// bound metatracks changes mode (and is emptied); other lanes are untouched.
TEST_F(LaneKinds, TheControllersGroomerSwitchReachesTheSkiLanes)
{
    stCoTransportLine* line = m_pManager->GetLines()[0];
    smtMetaTrack* track = line->GetLineConnector()->GetMetaTracks()[0];
    ASSERT_NE(nullptr, track);
    // The pavement lane made a ski lane by its parameters for the time of the factory call.
    s32 pavement = -1;
    for (u32 i = 0; i < track->GetLaneCount() && pavement < 0; ++i)
        if (track->GetLane(i)->CarriesVehicle(m_uPedestrian))
            pavement = (s32)i;
    ASSERT_GE(pavement, 0);
    strTrackParams* params = track->GetLane((u32)pavement)->GetParams();
    params->m_eTrafficBehaviour = stETrafficBehaviour_SKI;
    const lsnMetaLanePtr ski = AddLane(track, (u32)pavement);
    params->m_eTrafficBehaviour = stETrafficBehaviour_PEDESTRIAN;
    const lsnMetaLanePtr road = AddLane(track, (u32)CarLane(track, false));
    auto* slope = dynamic_cast<lsnMetaLane_S*>(ski.get());
    ASSERT_NE(nullptr, slope);
    lsnTraficController controller;
    controller.SetGroomer(line->GetEntity(), true);
    EXPECT_TRUE(slope->IsGroomer());
    EXPECT_EQ(stETrafficBehaviour_VEHICLE, road->GetBehaviourType());
    controller.SetGroomer(line->GetEntity(), false);
    EXPECT_FALSE(slope->IsGroomer());
    controller.SetGroomer(nullptr, true);
    EXPECT_FALSE(slope->IsGroomer());
}
