// Metro trains of the test prototypes on a demo city road lane (the cars typed as cars, so that
// the road carries them): the head car drives by itself and halts at its stations, the cars
// behind keep their distance; the metro registry of the test hears each car once.
#include <gtest/gtest.h>

#include <vector>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "lsnActorPool.h"
#include "lsnBindingMeta.h"
#include "lsnMetaBehaviour_Metro.h"
#include "lsnPathPassage.h"
#include "lsnMetroRegistry.h"
#include "lsnTrafficKit.h"
#include "oxMem.h"
#include "sbSimLinks.h"
#include "smtMetaLane.h"
#include "smtMetaJunction.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stRouteStop.h"
#include "strJunctionTraffic.h"

namespace
{
constexpr s32 kPathComponentType = 3;
constexpr f32 kFrame = 0.25f;

// A metro lane over the metatrack's lane, for the train assembly on a road lane.
class tfMetroLane : public lsnMetaLane_Metro
{
public:
    tfMetroLane(smtMetaTrack* track, u32 index, lsnBindingMeta* binding)
    {
        m_pMetaTrack = track;
        m_uLaneIndex = index;
        m_pBinding = binding;
    }
};

class MetroBehaviour : public tfTrafficCity
{
protected:
    void SetUp() override
    {
        tfTrafficCity::SetUp();
        if (HasFatalFailure())
            return;
        m_pTrack = InnerTrack(false);
        ASSERT_NE(nullptr, m_pTrack);
        m_pLane = AddLane(m_pTrack, (u32)CarLane(m_pTrack, false));
        ASSERT_TRUE(m_pLane);
        m_Log.Clear();
    }
    void TearDown() override
    {
        sbSimLinks::s_Get().m_pfnSpawnRequestFactory = nullptr;
        if (m_pTrack)
            m_pTrack->ClearPaths(false);
        if (m_pRoute)
            m_pRoute->ClearStops();
        m_vCars.clear();
        if (m_pPaths)
            m_pPaths->ClearPaths();
        if (m_Line.IsValid())
        {
            m_Line.Disable();
            m_Line.Destroy();
        }
        m_pLane.reset();
        tfTrafficCity::TearDown();
    }
    lsnMetaBehaviour_Metro& Typed(const lsnMetaBehaviourPtr& car)
    {
        car->m_iVehicleType = (s32)m_uCar;
        car->m_oPosition.m_uVehicleType = m_uCar;
        m_vCars.push_back(car);
        return static_cast<lsnMetaBehaviour_Metro&>(*car);
    }
    // A train of that many cars whose head stands at the distance, each car behind placed its
    // distance behind the one in front.
    std::vector<lsnMetaBehaviour_Metro*> Train(u32 cars, f32 head)
    {
        std::vector<lsnMetaBehaviour_Metro*> train;
        lsnMetaBehaviour_Metro& first = Typed(lsnMetaBehaviour_Metro::s_Create(Actor("metro"), m_pLane.get(), cars));
        EXPECT_TRUE(first.PlaceAt(head));
        train.push_back(&first);
        for (u32 i = 1; i < cars; ++i)
        {
            lsnMetaBehaviour_Metro* ahead = train.back();
            lsnMetaBehaviour_Metro& car = Typed(lsnMetaBehaviour_Metro::s_Create(
                Actor("metro"), m_pLane.get(), boost::static_pointer_cast<lsnMetaBehaviour_Metro>(ahead->GetThis())));
            EXPECT_TRUE(car.PlaceAt(ahead->m_fDistance - car.m_fDistanceToCabin));
            train.push_back(&car);
        }
        return train;
    }
    static void Drive(const std::vector<lsnMetaBehaviour_Metro*>& train, f32 dt)
    {
        for (lsnMetaBehaviour_Metro* car : train)
            car->Update(Frame(dt), lsnMetaBehaviourPtr());
    }
    // The line of two legs on the lane's metatrack; the head follows the first.
    void Line()
    {
        m_pWorld->AddPool<stCoPath>("STCOPATH", kPathComponentType);
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", stCoTransportRoute::E_COMPONENT_TYPE);
        ceEntityPattern* pattern = m_pWorld->AddPattern("METROLINE", {"STCOTRANSPORTROUTE", "STCOPATH"});
        ASSERT_TRUE(m_Line.Init(m_pWorld->AddPrototype(pattern)));
        m_Line.Enable();
        m_pRoute = dynamic_cast<stCoTransportRoute*>(m_Line.GetComponentExact(stCoTransportRoute::E_COMPONENT_TYPE));
        m_pPaths = dynamic_cast<stCoPath*>(m_Line.GetComponentExact(kPathComponentType));
        ASSERT_NE(nullptr, m_pRoute);
        ASSERT_NE(nullptr, m_pPaths);
        m_pRoute->SetLineId(4);
        for (u32 i = 0; i < 2; ++i)
        {
            stPathNode2 node;
            node.m_pJunction = m_pTrack->GetEnd(0);
            node.m_pMetaTrack = m_pTrack;
            oxVector<stPathNode2> nodes;
            nodes.push_back(node);
            stPath* path = m_pPaths->AdoptPath(new stPath(m_pPaths));
            path->SetNodes(nodes, m_pTrack->GetEnd(0), m_pTrack->GetEnd(1));
        }
    }

    // The actors the pool handed out so far, made or retrieved.
    u32 PoolActors() const { return m_Database.GetPoolCreationCount() + m_Database.GetPoolRetrieveCount(); }

    smtMetaTrack* m_pTrack = nullptr;
    lsnMetaLanePtr m_pLane;
    std::vector<lsnMetaBehaviourPtr> m_vCars;
    ceEntity m_Line;
    stCoTransportRoute* m_pRoute = nullptr;
    stCoPath* m_pPaths = nullptr;
    stRouteStop m_aStops[3];
    lsnMetroRegistry m_Registry;
};
} // namespace

// After 30 s of driving, the cars of a 4-car train stand their distance to the cabin apart; the
// second bogie lies a car length further along the lane than the first.
TEST_F(MetroBehaviour, TheCarsOfATrainKeepTheirDistanceToTheCabin)
{
    const std::vector<lsnMetaBehaviour_Metro*> train = Train(4, 90.0f);
    ASSERT_EQ(4u, train.size());
    ASSERT_GT(train[1]->m_fDistanceToCabin, 0.0f);
    for (u32 frame = 0; frame < (u32)(30.0f / kFrame); ++frame)
        Drive(train, kFrame);
    EXPECT_GT(train[0]->m_fDistance, 90.0f);
    for (u32 i = 1; i < train.size(); ++i)
        EXPECT_NEAR(train[i]->m_fDistanceToCabin, train[i - 1]->m_fDistance - train[i]->m_fDistance, 0.01f) << i;
    EXPECT_FALSE(train[0]->m_bStopping);
    lsnMetaBehaviour_Metro& fresh = *Train(1, 20.0f)[0];
    EXPECT_NEAR(2.0f * fresh.m_fHalfLength,
                P3f::Distance(fresh.m_oPosition.m_vPosition, fresh.m_oSecondPosition.m_vPosition), 0.05f);
}

// A car behind another: the speed share that lands it its distance behind; with dt 0 it takes
// the station logic (1 with no stations, 0 while halted); with no speed it stands. A head car
// with no station never stops.
TEST_F(MetroBehaviour, TheFollowFactorOfACarBehind)
{
    const std::vector<lsnMetaBehaviour_Metro*> train = Train(2, 80.0f);
    lsnMetaBehaviour_Metro& back = *train[1];
    const f32 g = back.m_fDistanceToCabin;
    struct Row
    {
        f32 gap; // front's distance - this one's
        f32 speed;
        f32 dt;
        bool stopping;
        f32 factor;
    };
    const Row rows[] = {
        {g + 5.0f, 10.0f, 0.5f, false, 1.0f}, {g + 2.0f, 8.0f, 0.25f, false, 1.0f}, {g, 10.0f, 0.5f, false, 0.0f},
        {g + 5.0f, 0.0f, 0.5f, false, 0.0f},  {g + 5.0f, 10.0f, 0.0f, false, 1.0f}, {g + 5.0f, 10.0f, 0.0f, true, 1.0f},
    };
    for (const Row& row : rows)
    {
        back.m_fDistance = train[0]->m_fDistance - row.gap;
        back.m_fSpeed = row.speed;
        back.m_bStopping = row.stopping;
        EXPECT_FLOAT_EQ(row.factor, back.ComputeFollowFactor(lsnMetaBehaviourPtr(), Frame(row.dt)))
            << row.gap << " " << row.speed << " " << row.dt;
    }
    // With a station list, dt 0 follows the station halt.
    back.m_vStations.push_back(lsnMetroStation{nullptr, m_pTrack->GetEnd(1)});
    back.m_bStopping = true;
    EXPECT_FLOAT_EQ(0.0f, back.ComputeFollowFactor(lsnMetaBehaviourPtr(), Frame(0.0f)));
    back.m_bStopping = false;
    back.m_vStations.clear();
    // A head car without stations never stops.
    for (u32 frame = 0; frame < 120; ++frame)
    {
        Drive(train, kFrame);
        EXPECT_FALSE(train[0]->m_bStopping);
    }
}

// A station behind the second bogie within 20 m: the head halts there 5.0 s, then heads
// for the next station and takes the route's next path. A station past the list's end gives no
// position and no people.
TEST_F(MetroBehaviour, TheHeadHaltsFiveSecondsAtAStationAndTakesTheNextPath)
{
    Line();
    // A short car, so that its second bogie comes within reach of the junction behind the lane
    // start.
    lsnMetaBehaviour_Metro& head = Typed(lsnMetaBehaviour_Metro::s_Create(Actor("metro"), m_pLane.get(), 1u));
    head.m_fHalfLength = 4.0f;
    ASSERT_TRUE(head.PlaceAt(0.5f));
    head.m_ptrRoute = boost::make_shared<lsnRouteStep>();
    head.m_ptrRoute->m_spPath = m_pPaths->GetPaths()[0]->GetPathVector();
    EXPECT_EQ(4, head.GetLineId());
    head.m_vStations.push_back(lsnMetroStation{nullptr, m_pTrack->GetEnd(0)});
    head.m_uStationIndex = 0;
    P3f station;
    ASSERT_TRUE(head.GetStationPosition(station));
    Drive({&head}, kFrame);
    ASSERT_TRUE(head.m_bStopping);
    EXPECT_FLOAT_EQ(5.0f, head.m_fStopTimer + kFrame);
    EXPECT_EQ(0.0f, head.m_fSpeed);
    u32 frames = 1;
    while (head.m_bStopping && frames < 100)
    {
        Drive({&head}, kFrame);
        ++frames;
    }
    EXPECT_EQ((u32)(5.0f / kFrame), frames);
    EXPECT_EQ(1u, head.m_uStationIndex);
    EXPECT_EQ(m_pPaths->GetPaths()[1], head.m_ptrRoute->m_spPath->GetPath());
    P3f untouched(7.0f, 7.0f, 7.0f);
    EXPECT_FALSE(head.GetStationPosition(untouched));
    EXPECT_EQ(7.0f, untouched.x);
    EXPECT_EQ(0, head.GetBoardingPeopleNumber());
    EXPECT_EQ(0, head.GetDetrainingPeopleNumber());
}

// The station list is built by PrepareNextTrack only; the car is registered once however often
// it is built, and the registry forgets it once it is gone.
TEST_F(MetroBehaviour, ACarRegistersOnceWithTheMetroRegistry)
{
    lsnMetaBehaviour_Metro& head = *Train(1, 30.0f)[0];
    EXPECT_EQ(0u, m_Registry.GetEntryCount());
    head.SetLane(m_pLane.get());
    EXPECT_EQ(0u, m_Registry.GetEntryCount());
    head.PrepareNextTrack();
    head.PrepareNextTrack();
    EXPECT_EQ(1u, m_Registry.GetEntryCount());
    EXPECT_EQ(&head, dynamic_cast<lsnMetaBehaviour_Metro*>(m_Registry.FindNearest(head.GetMetroPosition()).get()));
    m_vCars.clear();
    EXPECT_FALSE(m_Registry.FindNearest(P3f(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(0u, m_Registry.GetEntryCount());
}

// The factory's assertions on a missing actor or lane.
TEST_F(MetroBehaviour, MissingActorOrLaneAreReported)
{
    const lsnMetaBehaviourPtr car = lsnMetaBehaviour_Metro::s_Create(lsnActorPtr(), nullptr, 2u);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaBehaviour::s_Create : NULL actor", "_ptrActor"));
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaBehaviour::s_Create : NULL lane", "_pLane"));
    car->UpdatePosition();
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "lsnMetaBehaviour::UpdatePosition : NULL actor", "m_ptrActor"));
}

// The station list of a head car on each lane direction: the line's leg over the metatrack in
// the lane's direction gives its two stops (start end, then end end as the last leg), the index
// starts at the first station ahead of the car (the one at the lane's start is passed), the
// people at that station are the line's; the list is not rebuilt by entering a lane.
TEST_F(MetroBehaviour, TheStationListStartsAtTheFirstStationAhead)
{
    Line();
    for (stRouteStop& stop : m_aStops)
        m_pRoute->AddStop(&stop);
    m_aStops[1].CountPassenger(m_pRoute, true);
    m_aStops[1].CountPassenger(m_pRoute, true);
    m_aStops[1].CountPassenger(m_pRoute, false);
    sbSimLinks::s_Get().m_pfnSpawnRequestFactory = &lsnPathPassage::s_Create;
    const s32 backIndex = CarLane(m_pTrack, true);
    ASSERT_GE(backIndex, 0);
    const lsnMetaLanePtr back = AddLane(m_pTrack, (u32)backIndex);
    for (const bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        m_pTrack->ClearPaths(false);
        const lsnMetaLanePtr& lane = reversed ? back : m_pLane;
        smtMetaJunction* from = m_pTrack->GetEnd(reversed ? 1 : 0);
        smtMetaJunction* to = m_pTrack->GetEnd(reversed ? 0 : 1);
        stPath* leg = m_pPaths->GetPaths()[0];
        stPathNode2 node;
        node.m_uVehicleType = (u16)m_uCar;
        node.m_pJunction = from;
        node.m_pMetaTrack = m_pTrack;
        stPathNode2 next = node;
        next.m_pJunction = to;
        oxVector<stPathNode2> nodes;
        nodes.push_back(node);
        nodes.push_back(next);
        leg->SetNodes(nodes, from, to);
        m_pTrack->AddPath(leg, node, to);
        lane->GetMetaLane()->IncrementCount();
        lsnMetaBehaviour_Metro& head = Typed(lsnMetaBehaviour_Metro::s_Create(Actor("metro"), lane.get(), 1u));
        head.SetLane(lane.get());
        ASSERT_TRUE(head.PlaceAt(10.0f));
        head.m_ptrRoute = boost::make_shared<lsnRouteStep>();
        head.m_ptrRoute->m_spPath = leg->GetPathVector();
        head.PrepareNextTrack();
        ASSERT_EQ(2u, head.m_vStations.size());
        EXPECT_EQ(&m_aStops[0], head.m_vStations[0].m_pStop);
        EXPECT_EQ(from, head.m_vStations[0].m_pNode);
        EXPECT_EQ(&m_aStops[1], head.m_vStations[1].m_pStop);
        EXPECT_EQ(to, head.m_vStations[1].m_pNode);
        EXPECT_EQ(1u, head.m_uStationIndex);
        EXPECT_EQ(2, head.GetBoardingPeopleNumber());
        EXPECT_EQ(1, head.GetDetrainingPeopleNumber());
        EXPECT_EQ(2u, m_Registry.GetBoardingPeopleNumber(head.GetMetroPosition()));
        EXPECT_EQ(2u, m_Registry.GetWaitingPeopleNumber(head.GetMetroPosition()));
        EXPECT_EQ(1u, m_Registry.GetDetrainingPeopleNumber(head.GetMetroPosition()));
        head.SetLane(lane.get());
        EXPECT_EQ(2u, head.m_vStations.size());
        m_vCars.clear();
    }
}

// The station list of a head car over three stations of its line along its lane, 10, 20 and 30 m
// from the lane's start (two legs: station 0 to 1, then 1 to 2, the last leg giving its end too),
// on each lane direction: the index starts at the first station ahead of the car, so the first,
// the middle or every station already passed is skipped; with all three behind, the list has no
// next station (no position, no people) rather than one the car has left behind.
TEST_F(MetroBehaviour, AStationPassedWhenTheListIsBuiltIsSkipped)
{
    Line();
    for (u32 k = 0; k < 3; ++k)
    {
        m_pRoute->AddStop(&m_aStops[k]);
        // Station k has k + 1 people of the line boarding.
        for (u32 p = 0; p <= k; ++p)
            m_aStops[k].CountPassenger(m_pRoute, true);
    }
    sbSimLinks::s_Get().m_pfnSpawnRequestFactory = &lsnPathPassage::s_Create;
    const s32 backIndex = CarLane(m_pTrack, true);
    ASSERT_GE(backIndex, 0);
    const lsnMetaLanePtr back = AddLane(m_pTrack, (u32)backIndex);
    strJunctionTraffic points[2][3];
    struct Row
    {
        f32 distance; // along the lane
        u32 index;
    };
    const Row rows[] = {{5.0f, 0}, {15.0f, 1}, {25.0f, 2}, {35.0f, 3}};
    for (const bool reversed : {false, true})
    {
        const lsnMetaLanePtr& lane = reversed ? back : m_pLane;
        ASSERT_GT(lane->GetLength(), 40.0f);
        lane->GetMetaLane()->IncrementCount();
        strJunctionTraffic* stations = points[reversed ? 1 : 0];
        for (u32 k = 0; k < 3; ++k)
        {
            stations[k].SetMetaTrack(m_pTrack);
            stations[k].SetDistance(lane->ToTrackDistance(10.0f * (f32)(k + 1)));
        }
        m_pTrack->ClearPaths(false);
        for (u32 i = 0; i < 2; ++i)
        {
            stPathNode2 node;
            node.m_uVehicleType = (u16)m_uCar;
            node.m_pJunction = &stations[i];
            node.m_pMetaTrack = m_pTrack;
            stPathNode2 next = node;
            next.m_pJunction = &stations[i + 1];
            oxVector<stPathNode2> nodes;
            nodes.push_back(node);
            nodes.push_back(next);
            stPath* leg = m_pPaths->GetPaths()[i];
            leg->SetNodes(nodes, &stations[i], &stations[i + 1]);
            m_pTrack->AddPath(leg, node, &stations[i + 1]);
        }
        for (const Row& row : rows)
        {
            SCOPED_TRACE(testing::Message() << reversed << " " << row.distance);
            lsnMetaBehaviour_Metro& head = Typed(lsnMetaBehaviour_Metro::s_Create(Actor("metro"), lane.get(), 1u));
            // A short car, whose bogies both stay on the lane.
            head.m_fHalfLength = 1.0f;
            head.SetLane(lane.get());
            // On a lane against its metatrack the car stands a car length further than asked.
            ASSERT_TRUE(head.PlaceAt(row.distance - (reversed ? 2.0f * head.m_fHalfLength : 0.0f)));
            ASSERT_NEAR(row.distance, head.m_fDistance, 1e-3f);
            head.m_ptrRoute = boost::make_shared<lsnRouteStep>();
            head.m_ptrRoute->m_spPath = m_pPaths->GetPaths()[0]->GetPathVector();
            head.PrepareNextTrack();
            ASSERT_EQ(3u, head.m_vStations.size());
            for (u32 k = 0; k < 3; ++k)
            {
                EXPECT_EQ(&stations[k], head.m_vStations[k].m_pNode) << k;
                EXPECT_EQ(&m_aStops[k], head.m_vStations[k].m_pStop) << k;
            }
            EXPECT_EQ(row.index, head.m_uStationIndex);
            P3f at(7.0f, 7.0f, 7.0f);
            EXPECT_EQ(row.index < 3, head.GetStationPosition(at));
            EXPECT_EQ(row.index < 3 ? (s32)row.index + 1 : 0, head.GetBoardingPeopleNumber());
            m_vCars.clear();
        }
    }
    // The legs let go of the points before they go.
    m_pTrack->ClearPaths(false);
    m_pPaths->ClearPaths();
}

// The metro lane's train assembly: a train whose head is of a "gemmetro" prototype is dropped,
// taking no actor for its cars and never listed with the metro registry, while fewer than 6
// actors are left in the pool; with 6 it is built; a plain metro train does not look at the pool.
TEST_F(MetroBehaviour, AGemMetroWithFewerThanSixActorsAvailableIsNotSpawned)
{
    const lsnMetaLanePtr lane = lsnMetaLane::s_Wrap(
        OX_NEW(10) tfMetroLane(m_pTrack, m_pLane->GetLaneIndex(), lsnBindingMeta::s_GetBinding(m_pTrack)));
    lsnActorPool* pool = m_Database.GetPool();
    ASSERT_NE(nullptr, pool);
    const u32 limit = pool->GetLimit();
    struct Row
    {
        const char* prototype;
        u32 available;
        u32 cars; // on the lane afterwards
    };
    const Row rows[] = {{"gemmetro", 5, 0}, {"gemmetro", 0, 0}, {"gemmetro", 6, 4}, {"metro", 5, 4}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.prototype << " " << row.available);
        const lsnMetaBehaviourPtr head = lsnMetaBehaviour_Metro::s_Create(Actor(row.prototype), lane.get(), 4u);
        ASSERT_TRUE(head->GetActor());
        // Typed as a car, so that the road lane carries it.
        head->m_iVehicleType = (s32)m_uCar;
        head->m_oPosition.m_uVehicleType = m_uCar;
        ASSERT_TRUE(head->PlaceAt(20.0f));
        pool->SetLimit(pool->GetSlotCount() - pool->GetFreeCount() + row.available);
        ASSERT_EQ(row.available, m_Database.GetAvailableActorCount());
        const u32 before = PoolActors();
        lane->AddBehaviour(head);
        EXPECT_EQ(row.cars, lane->GetBehaviours().size());
        EXPECT_EQ(before + (row.cars > 0 ? row.cars - 1 : 0u), PoolActors());
        const auto& car = static_cast<const lsnMetaBehaviour_Metro&>(*head);
        EXPECT_EQ(row.cars > 0, dynamic_cast<const lsnMetaBehaviour_Metro*>(
                                    m_Registry.FindNearest(car.GetMetroPosition()).get()) == &car);
        lane->ClearBehaviours();
        pool->SetLimit(limit);
    }
}

// The lane drops the whole train in the frame its head, without a next metatrack, ends its way;
// until then every car is kept.
TEST_F(MetroBehaviour, TheWholeTrainDisappearsInTheFrameItsHeadEndsItsWay)
{
    const std::vector<lsnMetaBehaviour_Metro*> train = Train(4, 10.0f);
    for (lsnMetaBehaviour_Metro* car : train)
        m_pLane->AttachBehaviour(car->GetThis());
    train[0]->m_oPosition.m_pNextMetaTrack = nullptr;
    const auto metros = [this]() {
        u32 n = 0;
        for (const lsnMetaBehaviourPtr& b : m_pLane->GetBehaviours())
            n += b->GetActorClass() == lsnEActorClass_VEHICLE_METRO ? 1u : 0u;
        return n;
    };
    ASSERT_EQ(4u, metros());
    u32 frames = 0;
    bool headAtEnd = false;
    while (metros() == 4u && frames++ < 2000)
    {
        // The head is updated first: it ends its way in this frame when it is past the end after it.
        m_pLane->Update(Frame(kFrame));
        headAtEnd = train[0]->IsAtEnd();
    }
    EXPECT_TRUE(headAtEnd);
    EXPECT_EQ(0u, metros());
    for (lsnMetaBehaviour_Metro* car : train)
        EXPECT_FALSE(car->m_ptrFront);
}
