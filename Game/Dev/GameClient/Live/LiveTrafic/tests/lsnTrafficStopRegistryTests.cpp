// The bus and metro registries with buses and metros of the test's own: the lookups by position,
// the erasure of dead entries, and the people counts read from the stops of their lines.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <boost/make_shared.hpp>

#include "TestSupport/ceTestWorld.h"
#include "lsnBusRegistry.h"
#include "lsnMetroRegistry.h"
#include "stCoTransportRoute.h"
#include "stRouteStop.h"

namespace
{
class TestBus : public lsnBusStopClient
{
public:
    P3f GetBusDirection() const override { return m_vDirection; }
    const stRouteStop* GetBusCurrentStop() const override { return m_pStop; }
    const stCoTransportRoute* GetBusLine() const override { return m_pLine; }

    P3f m_vDirection = P3f(1.0f, 0.0f, 0.0f);
    const stRouteStop* m_pStop = nullptr;
    const stCoTransportRoute* m_pLine = nullptr;
};

// A metro whose station list and current index are set independently, so the index can point at a
// null station or past the end of the list.
class TestMetro : public lsnMetroStationClient
{
public:
    P3f GetMetroPosition() const override { return m_vPosition; }
    const stCoTransportRoute* GetMetroLine() const override { return m_pLine; }
    u32 GetCurrentStationIndex() const override { return m_uStation; }
    u32 GetStationCount() const override { return (u32)m_vStations.size(); }
    // The index is not checked here, so a caller has to compare it with GetStationCount() first.
    // The rows with station 2 and 0xFFFFFFFF depend on the registry doing so.
    const stRouteStop* GetStation(u32 index) const override { return m_vStations[index]; }

    P3f m_vPosition;
    const stCoTransportRoute* m_pLine = nullptr;
    u32 m_uStation = 0;
    std::vector<const stRouteStop*> m_vStations;
};

// Two lines and a stop both call at: line A with 3 getting on and 1 off, line B with 5 on and
// 2 off.
class TrafficStops : public ::testing::Test
{
protected:
    // The world and its route pool come before the routes, and TearDown takes them down in the
    // opposite order, so the pool exists for the whole life of both routes.
    void SetUp() override
    {
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pWorld->AddPool<stCoTransportRoute>("STCOTRANSPORTROUTE", stCoTransportRoute::E_COMPONENT_TYPE);
        m_pLineA = std::make_unique<stCoTransportRoute>();
        m_pLineB = std::make_unique<stCoTransportRoute>();
        m_oStop.AddRoute(m_pLineA.get());
        m_oStop.AddRoute(m_pLineB.get());
        // Entries are numbered in the order of the AddRoute calls: 0 is line A and 1 is line B.
        Count(0, 3, 1);
        Count(1, 5, 2);
    }
    void TearDown() override
    {
        m_pLineA.reset();
        m_pLineB.reset();
        m_pWorld.reset();
    }
    void Count(u32 entry, u32 boarding, u32 alighting)
    {
        stRouteStopLine* line = m_oStop.GetRouteEntry(entry);
        // A fatal assertion leaves only this helper, not the test that called it; it keeps the two
        // writes below from going through a null entry.
        ASSERT_NE(nullptr, line);
        line->m_uBoarding = boarding;
        line->m_uAlighting = alighting;
    }
    // The returned pointer is the bus's sole owner. The caller must keep it for as long as the bus
    // should count as alive.
    boost::shared_ptr<TestBus> Bus(const P3f& direction, const stCoTransportRoute* line)
    {
        auto bus = boost::make_shared<TestBus>();
        bus->m_vDirection = direction;
        bus->m_pStop = &m_oStop;
        bus->m_pLine = line;
        return bus;
    }
    // Metros run on line B, with no stop at station 0 and the shared stop at station 1, so only
    // station 1 gives counts other than zero.
    boost::shared_ptr<TestMetro> Metro(const P3f& at, u32 station)
    {
        auto metro = boost::make_shared<TestMetro>();
        metro->m_vPosition = at;
        metro->m_pLine = m_pLineB.get();
        metro->m_uStation = station;
        metro->m_vStations = {nullptr, &m_oStop};
        return metro;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<stCoTransportRoute> m_pLineA;
    std::unique_ptr<stCoTransportRoute> m_pLineB;
    stRouteStop m_oStop;
};
} // namespace

// Two limits are tested: the distance along the bus's direction and the overall reach. The rows
// place the first between 3.9 (at the stop) and 4.0 (not), and the second between 499 and 500.
TEST_F(TrafficStops, AStopAreaIsNearAndShallowAlongTheBus)
{
    const P3f stop(100.0f, 0.0f, 0.0f);
    const struct
    {
        P3f position;
        P3f direction;
        bool atStop;
    } rows[] = {
        {P3f(100.0f, 0.0f, 0.0f), P3f(1.0f, 0.0f, 0.0f), true},
        {P3f(103.9f, 0.0f, 0.0f), P3f(1.0f, 0.0f, 0.0f), true},
        {P3f(96.0f, 0.0f, 0.0f), P3f(1.0f, 0.0f, 0.0f), false},
        // Across the bus's direction only the reach counts.
        {P3f(100.0f, 0.0f, 499.0f), P3f(1.0f, 0.0f, 0.0f), true},
        {P3f(100.0f, 0.0f, 500.0f), P3f(1.0f, 0.0f, 0.0f), false},
        // The direction's length does not change the depth.
        {P3f(103.9f, 0.0f, 0.0f), P3f(10.0f, 0.0f, 0.0f), true},
        {P3f(100.0f, 0.0f, 5.0f), P3f(0.0f, 0.0f, 2.0f), false},
    };
    for (const auto& row : rows)
    {
        lsnBusRegistry::Entry entry;
        // Held in a local through the check, because the entry's weak reference alone would not
        // keep the bus alive.
        const auto bus = Bus(row.direction, m_pLineA.get());
        entry.m_wpBus = bus;
        entry.m_vStopPosition = stop;
        EXPECT_EQ(row.atStop, lsnBusRegistry::IsAtStop(row.position, entry))
            << row.position.x << " " << row.position.z << " dir " << row.direction.x << " " << row.direction.z;
    }
    lsnBusRegistry::Entry dead;
    // The temporary bus dies at the end of this statement, so the entry is already expired when it
    // is tested, although the position is exactly the stop's.
    dead.m_wpBus = Bus(P3f(1.0f, 0.0f, 0.0f), nullptr);
    dead.m_vStopPosition = stop;
    EXPECT_FALSE(lsnBusRegistry::IsAtStop(stop, dead)) << "a bus gone is at no stop";
}

TEST_F(TrafficStops, TheBusListsFindTheFirstBusAtTheStopAndDropTheDead)
{
    lsnBusRegistry registry;
    const P3f stop(0.0f, 0.0f, 0.0f);
    auto first = Bus(P3f(1.0f, 0.0f, 0.0f), m_pLineA.get());
    auto second = Bus(P3f(1.0f, 0.0f, 0.0f), m_pLineB.get());
    {
        // The bus dies at the closing brace while its entry stays in the list, ahead of the two
        // live ones.
        auto gone = Bus(P3f(1.0f, 0.0f, 0.0f), m_pLineA.get());
        registry.AddGoingToStop(gone, stop);
    }
    registry.AddGoingToStop(nullptr, stop);
    registry.AddGoingToStop(first, stop);
    registry.AddGoingToStop(second, stop);
    // The three are the dead entry and the two live buses: adding does not clean the list, the
    // lookup below does.
    ASSERT_EQ(3u, registry.GetEntries(lsnBusRegistry::E_GOING_TO_STOP).size()) << "null is not listed";

    // Both live buses match a point 1 unit from the stop, so list order decides. The search passes
    // over the dead entry on its way and erases it.
    EXPECT_EQ(first, registry.FindBus(lsnBusRegistry::E_GOING_TO_STOP, P3f(1.0f, 0.0f, 0.0f)));
    EXPECT_EQ(2u, registry.GetEntries(lsnBusRegistry::E_GOING_TO_STOP).size()) << "the dead entry is erased";
    EXPECT_TRUE(registry.IsBusGoingToStop(P3f(0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(registry.IsBusGoingToStop(P3f(10.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(registry.IsBusStopped(P3f(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(3u, registry.GetBoardingPeopleNumber(stop)) << "the first bus's line A";
    // Boarding is read from the buses heading to the stop, detraining from the stopped ones, and
    // that second list is still empty.
    EXPECT_EQ(0u, registry.GetDetrainingPeopleNumber(stop)) << "no bus stopped";

    // Stopping moves the bus to the second list; the second bus becomes the first heading there.
    registry.SetStopped(first, stop);
    EXPECT_EQ(first, registry.FindBus(lsnBusRegistry::E_STOPPED, stop));
    EXPECT_EQ(second, registry.FindBus(lsnBusRegistry::E_GOING_TO_STOP, stop));
    // The second bus now leads the list of those heading there, so boarding comes from line B (5),
    // while detraining comes from the stopped bus's line A (1).
    EXPECT_EQ(5u, registry.GetBoardingPeopleNumber(stop));
    EXPECT_EQ(1u, registry.GetDetrainingPeopleNumber(stop));

    // A bus without a stop or a line counts nobody.
    second->m_pStop = nullptr;
    EXPECT_EQ(0u, registry.GetBoardingPeopleNumber(stop));
    first->m_pLine = nullptr;
    EXPECT_EQ(0u, registry.GetDetrainingPeopleNumber(stop));

    // Removal takes the raw pointer and is made per list, so each bus is taken out of the list it
    // is in now.
    registry.RemoveStopped(first.get());
    registry.RemoveGoingToStop(second.get());
    EXPECT_TRUE(registry.GetEntries(lsnBusRegistry::E_STOPPED).empty());
    EXPECT_TRUE(registry.GetEntries(lsnBusRegistry::E_GOING_TO_STOP).empty());
}

TEST_F(TrafficStops, RemovingABusErasesItsFirstEntryAndTheDeadBeforeIt)
{
    lsnBusRegistry registry;
    auto bus = Bus(P3f(1.0f, 0.0f, 0.0f), m_pLineA.get());
    auto other = Bus(P3f(1.0f, 0.0f, 0.0f), m_pLineA.get());
    {
        auto gone = Bus(P3f(1.0f, 0.0f, 0.0f), m_pLineA.get());
        registry.AddGoingToStop(gone, P3f(0.0f, 0.0f, 0.0f));
    }
    registry.AddGoingToStop(bus, P3f(1.0f, 0.0f, 0.0f));
    registry.AddGoingToStop(other, P3f(2.0f, 0.0f, 0.0f));
    registry.AddGoingToStop(bus, P3f(3.0f, 0.0f, 0.0f));
    // The list is dead, bus, other, bus. The walk erases the dead entry and the first match and
    // then stops, which leaves other and the bus's second entry at x = 3.
    registry.RemoveGoingToStop(bus.get());
    const oxVector<lsnBusRegistry::Entry>& left = registry.GetEntries(lsnBusRegistry::E_GOING_TO_STOP);
    ASSERT_EQ(2u, left.size());
    EXPECT_EQ(other, left[0].m_wpBus.lock());
    EXPECT_EQ(bus, left[1].m_wpBus.lock());
    EXPECT_EQ(3.0f, left[1].m_vStopPosition.x) << "only the first entry of the bus went";
}

TEST_F(TrafficStops, TheStopCountsPeoplePerLine)
{
    // Waiting people are those boarding over all lines of the stop, 3 + 5; those getting off are
    // left out.
    EXPECT_EQ(8u, lsnBusRegistry::s_CountWaitingPeople(m_oStop));
    // The last argument chooses the count: true for boarding, false for alighting. A null stop
    // gives 0.
    EXPECT_EQ(3u, lsnBusRegistry::s_CountLinePeople(&m_oStop, m_pLineA.get(), true));
    EXPECT_EQ(2u, lsnBusRegistry::s_CountLinePeople(&m_oStop, m_pLineB.get(), false));
    EXPECT_EQ(0u, lsnBusRegistry::s_CountLinePeople(nullptr, m_pLineB.get(), false));
    // A line calling twice counts both calls.
    m_oStop.AddRoute(m_pLineA.get());
    // The repeated AddRoute made a third entry, index 2. Line A now has 3 + 4 boarding and 1 + 6
    // alighting, and the whole stop 3 + 5 + 4 waiting.
    Count(2, 4, 6);
    EXPECT_EQ(7u, lsnBusRegistry::s_CountLinePeople(&m_oStop, m_pLineA.get(), true));
    EXPECT_EQ(7u, lsnBusRegistry::s_CountLinePeople(&m_oStop, m_pLineA.get(), false));
    EXPECT_EQ(12u, lsnBusRegistry::s_CountWaitingPeople(m_oStop));
    // A stop on no road section has no place.
    P3f place, direction;
    EXPECT_FALSE(lsnBusRegistry::s_GetStopPlace(m_oStop, place, direction));
}

TEST_F(TrafficStops, TheNearestMetroWinsTheFirstOneATie)
{
    lsnMetroRegistry registry;
    auto far = Metro(P3f(50.0f, 0.0f, 0.0f), 1);
    auto tieFirst = Metro(P3f(0.0f, 0.0f, 10.0f), 1);
    auto tieSecond = Metro(P3f(10.0f, 0.0f, 0.0f), 1);
    {
        // This metro would win at distance 0 if it were alive, so the search has to test for
        // expiry before it compares distances.
        auto gone = Metro(P3f(0.0f, 0.0f, 0.0f), 1);
        registry.Add(gone);
    }
    registry.Add(nullptr);
    registry.Add(far);
    registry.Add(tieFirst);
    registry.Add(tieSecond);
    // The dead metro is still listed here and the null one was not added: 1 + 3 entries.
    ASSERT_EQ(4u, registry.GetEntryCount());
    // Both tied metros are 10 away; the one added first is kept.
    EXPECT_EQ(tieFirst, registry.FindNearest(P3f(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(3u, registry.GetEntryCount()) << "the dead entry is erased";
    // From x = 45 the far metro is 5 away and the nearest of the others 35.
    EXPECT_EQ(far, registry.FindNearest(P3f(45.0f, 0.0f, 0.0f)));

    registry.Remove(tieFirst);
    EXPECT_EQ(tieSecond, registry.FindNearest(P3f(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(2u, registry.GetEntryCount());
}

TEST_F(TrafficStops, AMetroIsNearBelowThirty)
{
    const struct
    {
        f32 distance;
        bool near;
    } rows[] = {{0.0f, true}, {29.9f, true}, {30.0f, false}, {31.0f, false}};
    for (const auto& row : rows)
    {
        // A new registry for each row, so that a nearer metro of an earlier row cannot answer for
        // this one.
        lsnMetroRegistry registry;
        auto metro = Metro(P3f(row.distance, 0.0f, 0.0f), 1);
        registry.Add(metro);
        EXPECT_EQ(row.near, registry.IsNearStation(P3f(0.0f, 0.0f, 0.0f))) << row.distance;
        EXPECT_EQ(registry.IsNearStation(P3f(0.0f, 0.0f, 0.0f)), registry.IsMetroNear(P3f(0.0f, 0.0f, 0.0f)));
    }
    lsnMetroRegistry empty;
    EXPECT_FALSE(empty.IsNearStation(P3f(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(0u, empty.GetBoardingPeopleNumber(P3f(0.0f, 0.0f, 0.0f)));
}

TEST_F(TrafficStops, AMetroCountsAtItsCurrentStation)
{
    const struct
    {
        u32 station;
        u32 boarding;
        u32 alighting;
    } rows[] = {
        {1, 5, 2}, // line B at the stop
        {0, 0, 0}, // no stop in the list there
        {2, 0, 0}, // past the station list
        {0xFFFFFFFFu, 0, 0},
    };
    const P3f at(0.0f, 0.0f, 0.0f);
    for (const auto& row : rows)
    {
        lsnMetroRegistry registry;
        // At 100 units the metro is well beyond the limit of 30 for being near, yet its people are
        // counted: the counts take the nearest metro at whatever distance.
        auto metro = Metro(P3f(100.0f, 0.0f, 0.0f), row.station);
        registry.Add(metro);
        EXPECT_EQ(row.boarding, registry.GetBoardingPeopleNumber(at)) << row.station;
        EXPECT_EQ(registry.GetBoardingPeopleNumber(at), registry.GetWaitingPeopleNumber(at)) << row.station;
        EXPECT_EQ(row.alighting, registry.GetDetrainingPeopleNumber(at)) << row.station;
    }
}
