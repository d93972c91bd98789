// Buses of a bus line on the demo city's roads (three-lane roads whose lanes of one direction are
// side neighbours, the first one on the kerb): the line is an entity with the route component
// and a path component holding its legs, its stops carry the people of the line boarding and
// leaving; the bus registry of the test hears the bus approach, cancel, halt and leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

#include <boost/make_shared.hpp>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "lsnBusRegistry.h"
#include "lsnBusSpawnController.h"
#include "lsnMetaLane.h"
#include "lsnMetaBehaviour_VBus.h"
#include "lsnTrafficKit.h"
#include "oxMem.h"
#include "smtPsMetaLane.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stConnectorBuilding.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stRouteStop.h"
#include "strJunctionTraffic.h"
#include "strPsJunction.h"
#include "strPsTrack.h"

namespace
{
constexpr s32 kPathComponentType = 3;
constexpr f32 kFrame = 0.25f;

// A vehicle lane over the metatrack's lane that holds one vehicle, so that a fill spawns one.
class tfOneVehicleLane : public lsnMetaLane_V
{
public:
    tfOneVehicleLane(smtMetaTrack* track, u32 index, lsnBindingMeta* binding)
    {
        m_pMetaTrack = track;
        m_uLaneIndex = index;
        m_pBinding = binding;
    }
    u32 GetCapacity() const override { return 1; }
};

class BusBehaviour : public tfSideLinkedTrafficCity
{
protected:
    void SetUp() override
    {
        tfSideLinkedTrafficCity::SetUp();
        if (HasFatalFailure())
            return;
        m_pWorld->AddPool<stCoPath>("STCOPATH", kPathComponentType);
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", stCoTransportRoute::E_COMPONENT_TYPE);
        ceEntityPattern* pattern = m_pWorld->AddPattern("BUSROUTE", {"STCOTRANSPORTROUTE", "STCOPATH"});
        ASSERT_TRUE(m_Line.Init(m_pWorld->AddPrototype(pattern)));
        m_Line.Enable();
        m_pRoute = dynamic_cast<stCoTransportRoute*>(m_Line.GetComponentExact(stCoTransportRoute::E_COMPONENT_TYPE));
        m_pPaths = dynamic_cast<stCoPath*>(m_Line.GetComponentExact(kPathComponentType));
        ASSERT_NE(nullptr, m_pRoute);
        ASSERT_NE(nullptr, m_pPaths);
        m_pRoute->SetLineId(7);
        for (stRouteStop& stop : m_aStops)
            m_pRoute->AddStop(&stop);
        Lanes();
        ASSERT_EQ(3u, m_vSideLanes.size());
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_vBuses.clear();
        m_vSpans.clear();
        if (m_pRoute)
            m_pRoute->ClearStops();
        if (m_pPaths)
            m_pPaths->ClearPaths();
        if (m_Line.IsValid())
        {
            m_Line.Disable();
            m_Line.Destroy();
        }
        m_vSideLanes.clear();
        tfSideLinkedTrafficCity::TearDown();
    }
    // The three side-linked lanes of an inner metatrack, kerb first, with lanes on its exits.
    void Lanes()
    {
        for (smtMetaTrack* candidate : RoadTracks())
        {
            const smtMetaJunction* a = candidate->GetEnd(0);
            const smtMetaJunction* b = candidate->GetEnd(1);
            if (a && b && a->GetLanes().size() > 2 && b->GetLanes().size() > 2)
            {
                m_pTrack = candidate;
                break;
            }
        }
        ASSERT_NE(nullptr, m_pTrack);
        m_vSideLanes = SideLanesOf(m_pTrack);
        if (!m_vSideLanes.empty())
            AddExitLanes(*m_vSideLanes[0]);
    }
    // A metatrack at the exit of the inner metatrack.
    smtMetaTrack* ExitTrack() const
    {
        for (smtMetaTrack* other : m_pTrack->GetEnd(1)->GetLanes())
            if (other && other != m_pTrack)
                return other;
        return nullptr;
    }
    // The line's legs: the first along the inner metatrack to its end (the stop), the second
    // beyond on the exit metatrack.
    void TwoLegs()
    {
        smtMetaTrack* exit = ExitTrack();
        ASSERT_NE(nullptr, exit);
        Leg({{m_pTrack->GetEnd(0), m_pTrack}}, m_pTrack->GetEnd(0), m_pTrack->GetEnd(1));
        Leg({{m_pTrack->GetEnd(0), m_pTrack}, {m_pTrack->GetEnd(1), exit}}, m_pTrack->GetEnd(1),
            exit->GetOtherEnd(m_pTrack->GetEnd(1)));
    }
    struct Node
    {
        smtMetaJunction* junction;
        smtMetaTrack* track;
    };
    stPath* Leg(const std::vector<Node>& nodes, smtMetaJunction* from, smtMetaJunction* to)
    {
        oxVector<stPathNode2> list;
        for (const Node& n : nodes)
        {
            stPathNode2 node;
            node.m_pJunction = n.junction;
            node.m_pMetaTrack = n.track;
            list.push_back(node);
        }
        stPath* path = m_pPaths->AdoptPath(new stPath(m_pPaths));
        path->SetNodes(list, from, to);
        return path;
    }
    // A bus on the lane following the route's first leg, placed at the distance.
    lsnMetaBehaviour_VBus& Bus(const lsnMetaLanePtr& lane, f32 distance, bool withLine = true)
    {
        lsnMetaBehaviourPtr bus = lsnMetaBehaviour_VBus::s_Create(Actor("bus"), lane.get());
        if (withLine && !m_pPaths->GetPaths().empty())
        {
            bus->m_ptrRoute = boost::make_shared<lsnRouteStep>();
            bus->m_ptrRoute->m_spPath = m_pPaths->GetPaths()[0]->GetPathVector();
        }
        EXPECT_TRUE(bus->PlaceAt(distance));
        lane->AddBehaviour(bus);
        m_vBuses.push_back(bus);
        return static_cast<lsnMetaBehaviour_VBus&>(*bus);
    }
    size_t Listed(lsnBusRegistry::EList list) const { return m_Registry.GetEntries(list).size(); }

    std::vector<lsnMetaLanePtr> m_vSideLanes;
    smtMetaTrack* m_pTrack = nullptr;
    ceEntity m_Line;
    stCoTransportRoute* m_pRoute = nullptr;
    stCoPath* m_pPaths = nullptr;
    stRouteStop m_aStops[3];
    std::vector<lsnMetaBehaviourPtr> m_vBuses;
    std::vector<lsnMetaBehaviourPtr> m_vSpans;
    lsnBusRegistry m_Registry;
};

// The same city, line and buses, seen from the bus registry.
class TransportRegistries : public BusBehaviour
{};
} // namespace

// On the kerb lane the bus brakes to a halt at its stop (the end of its first leg), reported as
// halted; it stands 2 s when nobody of its line boards or leaves there, 9 s otherwise, then it is
// reported gone and follows the second leg. The stop is a plain junction, reported once as the
// wrong kind and used.
TEST_F(BusBehaviour, TheHaltLastsTwoSecondsOrNineWithPassengers)
{
    TwoLegs();
    struct Row
    {
        u32 boarding;
        u32 leaving;
        f32 halt;
    };
    const Row rows[] = {{0, 0, 2.0f}, {1, 0, 9.0f}, {0, 2, 9.0f}, {3, 1, 9.0f}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.boarding * 10 + row.leaving);
        m_aStops[1].ResetPassengerCounts();
        for (u32 i = 0; i < row.boarding; ++i)
            m_aStops[1].CountPassenger(m_pRoute, true);
        for (u32 i = 0; i < row.leaving; ++i)
            m_aStops[1].CountPassenger(m_pRoute, false);
        const lsnMetaLanePtr& lane = m_vSideLanes[0];
        lsnMetaBehaviour_VBus& bus = Bus(lane, lane->GetLength() - 70.0f);
        EXPECT_EQ(7, bus.GetLineId());
        ASSERT_EQ(m_pTrack->GetEnd(1), bus.m_pNextStop);
        EXPECT_EQ(&m_aStops[1], bus.GetBusCurrentStop());
        EXPECT_EQ((s32)row.boarding, bus.GetBoardingPeopleNumber());
        EXPECT_EQ((s32)row.leaving, bus.GetDetrainingPeopleNumber());
        EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "Wrong MetaJunction type!",
                              "pNextBusStop->IsClassCompatible(smtEMetaJunctionClassType_TRAFFICGATE)"));
        u32 frames = 0;
        while (bus.m_fStopTimer <= 0.0f && frames++ < 2000)
            bus.Update(Frame(kFrame), lsnMetaBehaviourPtr());
        ASSERT_GT(bus.m_fStopTimer, 0.0f);
        EXPECT_FLOAT_EQ(row.halt, bus.m_fStopTimer);
        EXPECT_EQ(FLT_MAX, bus.m_fDistanceToStop) << "reset once the halt starts";
        EXPECT_FALSE(bus.m_bAnnounced);
        EXPECT_EQ(1u, Listed(lsnBusRegistry::E_STOPPED));
        EXPECT_EQ(0u, Listed(lsnBusRegistry::E_GOING_TO_STOP));
        u32 standing = 0;
        const f32 at = bus.m_fDistance;
        while (bus.m_fStopTimer > 0.0f && standing < 1000)
        {
            bus.Update(Frame(kFrame), lsnMetaBehaviourPtr());
            ++standing;
            EXPECT_FLOAT_EQ(at, bus.m_fDistance);
        }
        EXPECT_EQ((u32)(row.halt / kFrame), standing);
        EXPECT_EQ(0u, Listed(lsnBusRegistry::E_STOPPED));
        ASSERT_TRUE(bus.m_ptrRoute && bus.m_ptrRoute->m_spPath);
        EXPECT_EQ(m_pPaths->GetPaths()[1], bus.m_ptrRoute->m_spPath->GetPath());
        EXPECT_EQ(ExitTrack(), bus.m_oPosition.m_pNextMetaTrack);
        m_vBuses.clear();
        m_Log.Clear();
    }
}

// The approach is reported once, in the frame the distance to the stop first drops below 50 m.
TEST_F(BusBehaviour, TheApproachIsReportedOnceBelowFiftyMetres)
{
    TwoLegs();
    const lsnMetaLanePtr& lane = m_vSideLanes[0];
    lsnMetaBehaviour_VBus& bus = Bus(lane, lane->GetLength() - 150.0f);
    f32 before = FLT_MAX;
    bool reported = false;
    for (u32 frame = 0; frame < 2000 && bus.m_fStopTimer <= 0.0f; ++frame)
    {
        bus.Update(Frame(kFrame), lsnMetaBehaviourPtr());
        const size_t going = Listed(lsnBusRegistry::E_GOING_TO_STOP);
        EXPECT_LE(going, 1u);
        if (bus.m_fStopTimer > 0.0f)
            break;
        if (going == 1 && !reported)
        {
            reported = true;
            EXPECT_LT(bus.m_fDistanceToStop, 50.0f);
            EXPECT_GE(before, 50.0f);
            EXPECT_TRUE(bus.m_bAnnounced);
        }
        if (!reported)
        {
            EXPECT_FALSE(bus.m_bAnnounced);
        }
        before = bus.m_fDistanceToStop;
    }
    EXPECT_TRUE(reported);
    EXPECT_GT(bus.m_fStopTimer, 0.0f);
}

// A bus still on a lane with a kerb-side neighbour when it brakes for its stop drives past it:
// approach, then cancel, never a halt, and the second leg follows.
TEST_F(BusBehaviour, ABusOffTheKerbLaneDrivesPastItsStop)
{
    TwoLegs();
    const lsnMetaLanePtr& lane = m_vSideLanes[1];
    lsnMetaBehaviour_VBus& bus = Bus(lane, lane->GetLength() - 70.0f);
    ASSERT_NE(nullptr, bus.m_pNextStop);
    bool approached = false;
    for (u32 frame = 0; frame < 400 && bus.m_pNextStop; ++frame)
    {
        bus.Update(Frame(kFrame), lsnMetaBehaviourPtr());
        approached = approached || Listed(lsnBusRegistry::E_GOING_TO_STOP) == 1;
        EXPECT_EQ(0.0f, bus.m_fStopTimer);
        EXPECT_EQ(0u, Listed(lsnBusRegistry::E_STOPPED));
    }
    EXPECT_TRUE(approached);
    EXPECT_EQ(0u, Listed(lsnBusRegistry::E_GOING_TO_STOP));
    EXPECT_FALSE(bus.m_bAnnounced);
    ASSERT_TRUE(bus.m_ptrRoute && bus.m_ptrRoute->m_spPath);
    EXPECT_EQ(m_pPaths->GetPaths()[1], bus.m_ptrRoute->m_spPath->GetPath());
}

// Towards the kerb (state 3 driving on the right) a bus may always change; away from it only
// more than 100 m before its stop. Buses change lanes at rate 0.1 with gain 1.0.
TEST_F(BusBehaviour, WithinAHundredMetresABusNeverLeavesTheKerbSide)
{
    lsnMetaBehaviour_VBus& bus = Bus(m_vSideLanes[0], 20.0f, false);
    ASSERT_TRUE(bus.m_bDriveOnRight);
    struct Row
    {
        f32 distance;
        s32 state;
        bool allowed;
    };
    const Row rows[] = {{100.0f, 3, true}, {100.0f, 1, false}, {20.0f, 1, false},
                        {0.0f, 3, true},   {100.5f, 1, true},  {FLT_MAX, 1, true}};
    for (const Row& row : rows)
    {
        bus.m_fDistanceToStop = row.distance;
        EXPECT_EQ(row.allowed, bus.CanStartLaneChange(row.state)) << row.distance << " " << row.state;
    }
    EXPECT_FLOAT_EQ(0.1f, bus.GetLaneChangeBaseRate());
    EXPECT_FLOAT_EQ(1.0f, bus.GetLaneChangeRateGain());
    // With a stop ahead, a lane with a kerb-side neighbour wants to move over; the kerb lane not
    // without a leader.
    TwoLegs();
    lsnMetaBehaviour_VBus& outer = Bus(m_vSideLanes[1], 20.0f);
    ASSERT_NE(nullptr, outer.m_pNextStop);
    EXPECT_TRUE(outer.WantsToOvertake(1.0f, lsnMetaBehaviourPtr()));
    lsnMetaBehaviour_VBus& kerb = Bus(m_vSideLanes[0], 20.0f);
    ASSERT_NE(nullptr, kerb.m_pNextStop);
    EXPECT_FALSE(kerb.WantsToOvertake(1.0f, lsnMetaBehaviourPtr()));
}

// At the last stop the bus is not announced and does not halt: on arrival it loses its next
// metatrack and stands past its lane's end, so that the lane drops it.
TEST_F(BusBehaviour, AtTheLastStopTheBusDisappearsWithoutAHalt)
{
    TwoLegs();
    const lsnMetaLanePtr& lane = m_vSideLanes[0];
    lsnMetaBehaviour_VBus& bus = Bus(lane, lane->GetLength() - 70.0f);
    ASSERT_NE(nullptr, bus.m_pNextStop);
    bus.m_bLastStop = true;
    u32 frames = 0;
    while (bus.m_fDistance <= lane->GetLength() && frames++ < 2000)
    {
        bus.Update(Frame(kFrame), lsnMetaBehaviourPtr());
        EXPECT_EQ(0.0f, bus.m_fStopTimer);
        EXPECT_EQ(0u, Listed(lsnBusRegistry::E_GOING_TO_STOP));
        EXPECT_EQ(0u, Listed(lsnBusRegistry::E_STOPPED));
    }
    EXPECT_TRUE(bus.IsAtEnd());
    EXPECT_EQ(nullptr, bus.m_oPosition.m_pNextMetaTrack);
}

// A leg that ends in a stop building beyond the bus's metatrack: its stop (the end of the leg's
// last metatrack, off the bus's metatrack) is the line's last stop when a building owns it and the
// bus's metatrack is the leg's third-last element; otherwise the bus has no next stop.
TEST_F(BusBehaviour, TheLastStopThroughABuilding)
{
    smtMetaTrack* exit = ExitTrack();
    ASSERT_NE(nullptr, exit);
    smtMetaJunction* corner = m_pTrack->GetEnd(1);
    stConnectorBuilding building;
    struct Row
    {
        const char* name;
        bool byBuilding;   // else the road line owns the stop
        bool fromThisRoad; // the leg starts on the bus's metatrack
        bool throughExit;  // one more element, on the exit metatrack, before the building's
        bool last;
    };
    const Row rows[] = {
        {"a building's stop", true, true, false, true},
        {"a road's stop", false, true, false, false},
        {"fewer than three elements", true, false, false, false},
        {"the bus's metatrack not third-last", true, true, true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        strJunctionTrafficSideway gate;
        strJunctionTrafficSideway stop;
        stop.Init(nullptr, 0, row.byBuilding ? static_cast<stConnectorBase*>(&building) : m_pTrack->GetOwner());
        // The building's access: from the road junction to its gate, then on to the stop.
        smtMetaTrack access;
        access.SetEnds(corner, &gate);
        smtMetaTrack inside;
        inside.SetEnds(&gate, &stop);
        std::vector<Node> nodes;
        if (row.fromThisRoad)
            nodes.push_back({m_pTrack->GetEnd(0), m_pTrack});
        if (row.throughExit)
            nodes.push_back({corner, exit});
        nodes.push_back({corner, &access});
        nodes.push_back({&gate, &inside});
        m_pPaths->ClearPaths();
        Leg(nodes, nodes.front().junction, &stop);
        m_Log.Clear();
        lsnMetaBehaviour_VBus& bus = Bus(m_vSideLanes[0], 20.0f);
        EXPECT_EQ(row.last ? &stop : nullptr, bus.m_pNextStop);
        EXPECT_EQ(row.last, bus.m_bLastStop);
        EXPECT_EQ(row.last ? &stop : nullptr, bus.NextStop());
        EXPECT_FALSE(m_Log.Has(oxLogType_ASSERT, "Wrong MetaJunction type!",
                               "pNextBusStop->IsClassCompatible(smtEMetaJunctionClassType_TRAFFICGATE)"));
        // The bus and the leg let go of the stop before it goes.
        m_vSideLanes[0]->ClearBehaviours();
        m_vBuses.clear();
        m_pPaths->ClearPaths();
    }
}

namespace
{
// A stop building beside a road: its way in leaves the road at a point along it and leads to its
// stop, which stands beside the road at that point.
struct tfStopBuilding
{
    stConnectorBuilding building;
    strPsJunction place;
    strJunctionTraffic node;
    strJunctionTrafficSideway stop;
    smtMetaTrack access;

    tfStopBuilding(smtMetaTrack* road, f32 distance, const P3f& beside)
    {
        node.SetMetaTrack(road);
        node.SetDistance(distance);
        place.SetLocalPos(beside.x, beside.y, beside.z);
        stop.Init(&place, 0, &building);
        access.SetEnds(&node, &stop);
        access.SetOwner(&building);
    }
};
} // namespace

// A line whose stops are buildings beside its roads, with legs as the path finder gives them
// (each leg's last node, its stop, has no metatrack): the bus brakes beside the first stop and
// halts there 2 s (9 s with people of its line boarding or leaving), then follows the next leg
// from the stop onto the road beyond, not back into the building; on that road the line's last
// stop is its next stop, where it ends without a halt.
TEST_F(BusBehaviour, ABusHaltsAtEachStopBuildingOfItsLineAndGoesOn)
{
    smtMetaTrack* exit = ExitTrack();
    ASSERT_NE(nullptr, exit);
    smtMetaJunction* corner = m_pTrack->GetEnd(1);
    const lsnMetaLanePtr& lane = m_vSideLanes[0];
    const f32 at = lane->GetLength() * 0.8f;
    // Where the lane passes the point, as a car placed there finds it.
    const lsnMetaBehaviourPtr probe = Vehicle("car", lane);
    ASSERT_TRUE(probe->PlaceAt(at));
    tfStopBuilding first(m_pTrack, lane->ToTrackDistance(at), probe->m_oPosition.m_vPosition);
    tfStopBuilding last(exit, exit->GetLength() * 0.5f, P3f(0.0f, 0.0f, 0.0f));
    Leg({{m_pTrack->GetEnd(0), m_pTrack}, {&first.node, &first.access}, {&first.stop, nullptr}}, m_pTrack->GetEnd(0),
        &first.stop);
    Leg({{&first.stop, &first.access},
         {&first.node, m_pTrack},
         {corner, exit},
         {&last.node, &last.access},
         {&last.stop, nullptr}},
        &first.stop, &last.stop);
    struct Row
    {
        u32 boarding;
        f32 halt;
        f32 frame;
    };
    // Frames of 2 s would carry the bus tens of metres a step: it stops at the stop all the same.
    for (const Row& row : {Row{0, 2.0f, kFrame}, Row{2, 9.0f, kFrame}, Row{0, 2.0f, 2.0f}})
    {
        SCOPED_TRACE(testing::Message() << row.boarding << " " << row.frame);
        m_aStops[1].ResetPassengerCounts();
        for (u32 i = 0; i < row.boarding; ++i)
            m_aStops[1].CountPassenger(m_pRoute, true);
        lsnMetaBehaviour_VBus& bus = Bus(lane, 2.0f);
        ASSERT_LT(bus.m_fDistance + bus.m_fHalfLength, at - 10.0f);
        ASSERT_EQ(&first.stop, bus.m_pNextStop);
        EXPECT_FALSE(bus.m_bLastStop) << "a leg follows";
        u32 frames = 0;
        while (bus.m_fStopTimer <= 0.0f && frames++ < 2000)
            bus.Update(Frame(row.frame), lsnMetaBehaviourPtr());
        ASSERT_GT(bus.m_fStopTimer, 0.0f);
        EXPECT_FLOAT_EQ(row.halt, bus.m_fStopTimer);
        EXPECT_EQ(1u, Listed(lsnBusRegistry::E_STOPPED));
        // It stands with its front at the stop.
        EXPECT_NEAR(at - bus.m_fHalfLength, bus.m_fDistance, 1.0f);
        while (bus.m_fStopTimer > 0.0f && frames++ < 4000)
            bus.Update(Frame(row.frame), lsnMetaBehaviourPtr());
        EXPECT_EQ(0u, Listed(lsnBusRegistry::E_STOPPED));
        ASSERT_TRUE(bus.m_ptrRoute && bus.m_ptrRoute->m_spPath);
        EXPECT_EQ(m_pPaths->GetPaths()[1], bus.m_ptrRoute->m_spPath->GetPath());
        EXPECT_EQ(exit, bus.m_oPosition.m_pNextMetaTrack);
        EXPECT_EQ(nullptr, bus.m_pNextStop) << "the last stop is off this road";
        lane->ClearBehaviours();
        m_vBuses.clear();
    }
    // On the road beyond, the second leg's stop is the line's last.
    lsnMetaLanePtr beyond;
    for (const lsnMetaLanePtr& candidate : lsnBindingMeta::s_GetBinding(exit)->m_vLanes)
        if (!beyond && candidate->GetBehaviourType() == stETrafficBehaviour_VEHICLE)
            beyond = candidate;
    ASSERT_TRUE(beyond);
    lsnMetaBehaviourPtr held = lsnMetaBehaviour_VBus::s_Create(Actor("bus"), beyond.get());
    held->m_ptrRoute = boost::make_shared<lsnRouteStep>();
    held->m_ptrRoute->m_spPath = m_pPaths->GetPaths()[1]->GetPathVector();
    beyond->AttachBehaviour(held);
    m_vBuses.push_back(held);
    const auto& onward = static_cast<const lsnMetaBehaviour_VBus&>(*held);
    EXPECT_EQ(&last.stop, onward.m_pNextStop);
    EXPECT_TRUE(onward.m_bLastStop);
    beyond->ClearBehaviours();
    m_vBuses.clear();
    m_pPaths->ClearPaths();
}

// A bus without a line gets no next metatrack (it leaves at the end of its lane); a car on the
// same lane picks one of the exit's metatracks.
TEST_F(BusBehaviour, ABusWithoutALineLeavesAtTheEndOfItsLane)
{
    const lsnMetaLanePtr& lane = m_vSideLanes[0];
    lsnMetaBehaviour_VBus& bus = Bus(lane, 30.0f, false);
    EXPECT_EQ(-1, bus.GetLineId());
    EXPECT_EQ(nullptr, bus.m_oPosition.m_pNextMetaTrack);
    EXPECT_EQ(nullptr, bus.m_pNextStop);
    EXPECT_EQ(0, bus.GetBoardingPeopleNumber());
    lsnMetaBehaviourPtr car = Vehicle("car", lane);
    ASSERT_TRUE(car->PlaceAt(60.0f));
    lane->AddBehaviour(car);
    m_vBuses.push_back(car);
    EXPECT_NE(nullptr, car->m_oPosition.m_pNextMetaTrack);
}

// The placement is clamped into the stretch of the current leg on the metatrack, on both lane
// directions: a leg over the whole metatrack keeps it, a leg whose nodes lie off the metatrack
// (reported, position 0) pins it to the metatrack's start.
TEST_F(BusBehaviour, TheRouteSpanClampsThePlacementOnBothLaneDirections)
{
    smtMetaTrack* exit = ExitTrack();
    ASSERT_NE(nullptr, exit);
    smtMetaJunction* far = exit->GetOtherEnd(m_pTrack->GetEnd(1));
    ASSERT_NE(nullptr, far);
    const s32 reverted = CarLane(m_pTrack, true);
    ASSERT_GE(reverted, 0);
    const lsnMetaLanePtr back = AddLane(m_pTrack, (u32)reverted);
    ASSERT_TRUE(back);
    const f32 length = m_pTrack->GetLength();
    struct Row
    {
        bool offTrack;
        bool reversedLane;
        f32 expected; // lane distance; negative: the requested one
        bool reported;
    };
    const Row rows[] = {
        {false, false, -1.0f, false},
        {false, true, -1.0f, false},
        {true, false, 0.0f, true},
        {true, true, back->GetLength(), true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.offTrack * 10 + row.reversedLane);
        m_pPaths->ClearPaths();
        if (row.offTrack)
            Leg({{far, m_pTrack}, {far, exit}}, far, far);
        else
            Leg({{m_pTrack->GetEnd(0), m_pTrack}, {m_pTrack->GetEnd(1), exit}}, m_pTrack->GetEnd(0), far);
        const lsnMetaLanePtr& lane = row.reversedLane ? back : m_vSideLanes[0];
        m_Log.Clear();
        lsnMetaBehaviour_VBus& bus = Bus(lane, 40.0f);
        f32 lower = -1.0f;
        f32 upper = -1.0f;
        ASSERT_TRUE(bus.GetRouteSpan(lower, upper));
        EXPECT_LE(lower, upper);
        if (!row.offTrack)
        {
            EXPECT_FLOAT_EQ(0.0f, lower);
            EXPECT_FLOAT_EQ(length, upper);
        }
        EXPECT_NEAR(row.expected < 0.0f ? 40.0f : row.expected, bus.m_fDistance, 1e-3f);
        EXPECT_EQ(row.reported, m_Log.Has(oxLogType_ASSERT, "Could not compute node position.", "Assert"));
        m_vBuses.clear();
    }
    // A leg on other metatracks only gives no stretch.
    m_pPaths->ClearPaths();
    Leg({{far, exit}}, far, far);
    lsnMetaBehaviour_VBus& bus = Bus(m_vSideLanes[0], 40.0f);
    f32 lower = 0.0f;
    f32 upper = 0.0f;
    EXPECT_FALSE(bus.GetRouteSpan(lower, upper));
    EXPECT_FLOAT_EQ(40.0f, bus.m_fDistance);
}

// A fill draws a bus of the line inside its leg's stretch of the metatrack (between two points
// along it, 10 m and 30 m from its start), in the lane's own distances: on a lane running against
// the metatrack the stretch is turned round, and the bus never ends at its edge.
TEST_F(BusBehaviour, AFilledBusStandsInsideItsLegsStretchOnBothLaneDirections)
{
    strJunctionTraffic from;
    strJunctionTraffic to;
    from.SetMetaTrack(m_pTrack);
    from.SetDistance(10.0f);
    to.SetMetaTrack(m_pTrack);
    to.SetDistance(30.0f);
    const stPath* leg = Leg({{&from, m_pTrack}, {&to, m_pTrack}}, &from, &to);
    // Bus weight 1: with a lane weight of 50 the line's buses are always due.
    m_pRoute->SetLengthFigures(100.0f, 100.0f);
    m_pRoute->SetIntervalInSec(1);
    lsnBusSpawnController controller;
    auto passage = std::make_shared<lsnTransportBinding>();
    passage->m_Parameters["vehicle"] = "bus";
    passage->m_spPath = m_pPaths->GetPaths()[0]->GetPathVector();
    ASSERT_EQ(leg, passage->m_spPath->GetPath());
    const s32 reverted = CarLane(m_pTrack, true);
    ASSERT_GE(reverted, 0);
    struct Row
    {
        u32 index;
        s32 direction;
    };
    const Row rows[] = {{m_vSideLanes[0]->GetLaneIndex(), 0}, {(u32)reverted, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.direction);
        const lsnMetaLanePtr lane = lsnMetaLane::s_Wrap(
            OX_NEW(10) tfOneVehicleLane(m_pTrack, row.index, lsnBindingMeta::s_GetBinding(m_pTrack)));
        ASSERT_EQ(row.direction, lane->GetDirection());
        lane->SetLaneWeight(50.0f);
        lane->SetTransportBindings({passage});
        const f32 lower = std::min(lane->ToTrackDistance(10.0f), lane->ToTrackDistance(30.0f));
        const f32 upper = std::max(lane->ToTrackDistance(10.0f), lane->ToTrackDistance(30.0f));
        ASSERT_NEAR(20.0f, upper - lower, 1e-3f);
        f32 nearest = FLT_MAX;
        f32 farthest = -FLT_MAX;
        for (u32 k = 0; k < 8; ++k)
        {
            lane->ClearBehaviours();
            lane->Fill();
            ASSERT_EQ(1u, lane->GetBehaviours().size()) << k;
            const lsnMetaBehaviourPtr bus = lane->GetBehaviours()[0];
            ASSERT_EQ(lsnEActorClass_VEHICLE_BUS, bus->GetActorClass());
            f32 a = 0.0f;
            f32 b = 0.0f;
            ASSERT_TRUE(static_cast<const lsnMetaBehaviour_VBus&>(*bus).GetLaneRouteSpan(a, b));
            EXPECT_NEAR(lower, a, 1e-3f);
            EXPECT_NEAR(upper, b, 1e-3f);
            EXPECT_GT(bus->m_fDistance, lower + 1e-3f) << k;
            EXPECT_LT(bus->m_fDistance, upper - 1e-3f) << k;
            nearest = std::min(nearest, bus->m_fDistance);
            farthest = std::max(farthest, bus->m_fDistance);
        }
        // Drawn over the stretch, not pinned to one place in it.
        EXPECT_GT(farthest - nearest, 1.0f);
        lane->ClearBehaviours();
    }
    // The leg's points go before the leg does.
    m_pPaths->ClearPaths();
}

// Approach, halt and leave move a bus between the registry's lists; by the stop's position the
// registry finds the bus, with the people of its line at the stop; a bus gone from its lane and
// dropped is found no more.
TEST_F(TransportRegistries, TheBusMovesBetweenTheListsAndIsFoundAtItsStop)
{
    TwoLegs();
    m_aStops[1].CountPassenger(m_pRoute, true);
    m_aStops[1].CountPassenger(m_pRoute, true);
    m_aStops[1].CountPassenger(m_pRoute, true);
    m_aStops[1].CountPassenger(m_pRoute, false);
    const lsnMetaLanePtr& lane = m_vSideLanes[0];
    lsnMetaBehaviour_VBus& bus = Bus(lane, lane->GetLength() - 70.0f);
    P3f stop;
    bus.m_pNextStop->GetPosition(stop);
    struct Seen
    {
        size_t going;
        size_t stopped;
    };
    std::vector<Seen> changes = {{0, 0}};
    u32 foundGoing = 0;
    u32 foundStopped = 0;
    for (u32 frame = 0; frame < 2000 && bus.m_pNextStop == m_pTrack->GetEnd(1); ++frame)
    {
        bus.Update(Frame(kFrame), lsnMetaBehaviourPtr());
        const Seen now{Listed(lsnBusRegistry::E_GOING_TO_STOP), Listed(lsnBusRegistry::E_STOPPED)};
        if (now.going != changes.back().going || now.stopped != changes.back().stopped)
            changes.push_back(now);
        if (now.going == 1 && m_Registry.IsBusGoingToStop(stop))
        {
            ++foundGoing;
            EXPECT_EQ(3u, m_Registry.GetBoardingPeopleNumber(stop));
        }
        if (now.stopped == 1)
        {
            EXPECT_TRUE(m_Registry.IsBusStopped(stop));
            EXPECT_EQ(&bus,
                      dynamic_cast<lsnMetaBehaviour_VBus*>(m_Registry.FindBus(lsnBusRegistry::E_STOPPED, stop).get()));
            EXPECT_EQ(1u, m_Registry.GetDetrainingPeopleNumber(stop));
            ++foundStopped;
        }
    }
    const std::vector<std::pair<size_t, size_t>> expected = {{0, 0}, {1, 0}, {0, 1}, {0, 0}};
    ASSERT_EQ(expected.size(), changes.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i].first, changes[i].going) << i;
        EXPECT_EQ(expected[i].second, changes[i].stopped) << i;
    }
    EXPECT_GT(foundGoing, 0u);
    // Listed from the frame the halt starts to the one before the frame it ends.
    EXPECT_EQ((u32)(9.0f / kFrame), foundStopped);
    // Halted again, then dropped from the lane and let go: the registry no longer finds it.
    lsnMetaBehaviour_VBus& other = Bus(lane, lane->GetLength() - 70.0f);
    for (u32 frame = 0; frame < 2000 && other.m_fStopTimer <= 0.0f; ++frame)
        other.Update(Frame(kFrame), lsnMetaBehaviourPtr());
    ASSERT_TRUE(m_Registry.IsBusStopped(stop));
    lane->ClearBehaviours();
    m_vBuses.clear();
    EXPECT_FALSE(m_Registry.IsBusStopped(stop));
    EXPECT_EQ(0u, m_Registry.GetDetrainingPeopleNumber(stop));
    EXPECT_EQ(0u, Listed(lsnBusRegistry::E_STOPPED));
}
