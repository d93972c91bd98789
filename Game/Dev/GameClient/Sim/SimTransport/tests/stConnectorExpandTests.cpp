/*
 * Checks how metajunctions pass a route search on to their lanes, how they keep labels, and how
 * they find their position and vehicles. Recording metatracks write each expansion to a shared
 * log, and the tests compare that log with the expected lanes in order. The base class leaves out
 * just the lane of arrival, while the traffic class also holds back lanes of the connector the
 * search came from. Labels belong to a stamp and are dropped when another stamp is used.
 */
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stConnectorTestKit.h"
#include "strJunctionTraffic.h"
#include "strPsJunction.h"

namespace
{
using ConnectorExpand = stConnectorTest;

// Lanes around one metajunction: two of line A, one of line B, all recording.
struct stExpansionStar
{
    // Declared first because the recording tracks below take its address when they are
    // constructed, and it must outlive them.
    std::vector<stExpansionRecord> m_vLog;
    stConnectorLine m_A;
    stConnectorLine m_B;
    stRecordingMetaTrack m_A1{&m_vLog};
    stRecordingMetaTrack m_A2{&m_vLog};
    stRecordingMetaTrack m_B1{&m_vLog};
    stRecordingMetaTrack m_Own{&m_vLog};

    // The own track belongs to line A like the first two lanes. That is why an arrival over it
    // also rules out A1 and A2.
    stExpansionStar()
    {
        m_A1.SetOwner(&m_A);
        m_A2.SetOwner(&m_A);
        m_B1.SetOwner(&m_B);
        m_Own.SetOwner(&m_A);
    }
    // The order here is the order the log is expected in. The own track is left out, since a
    // traffic junction receives it through SetMetaTrack.
    void Attach(smtMetaJunction& junction)
    {
        junction.AddLane(&m_A1);
        junction.AddLane(&m_A2);
        junction.AddLane(&m_B1);
    }
    // Besides collecting the tracks, this checks that each record names the given metajunction and
    // label, so a stale entry shows up as a failure.
    std::vector<const smtMetaTrack*> Expanded(const smtMetaJunction* from, u16 label) const
    {
        std::vector<const smtMetaTrack*> out;
        for (const stExpansionRecord& r : m_vLog)
        {
            EXPECT_EQ(from, r.m_pFrom);
            EXPECT_EQ(label, r.m_uLabel);
            out.push_back(r.m_pTrack);
        }
        return out;
    }
};
} // namespace

TEST_F(ConnectorExpand, BaseJunctionExpandsEveryLaneButTheArrival)
{
    stExpansionStar star;
    smtMetaJunction junction;
    star.Attach(junction);
    junction.Expand(nullptr, 3);
    EXPECT_EQ((std::vector<const smtMetaTrack*>{&star.m_A1, &star.m_A2, &star.m_B1}), star.Expanded(&junction, 3));
    // Records pile up in the log, and those of the first call carry label 3, so they would fail
    // the check for label 4.
    star.m_vLog.clear();
    junction.Expand(&star.m_A1, 4);
    // The base does not care whose lanes they are.
    EXPECT_EQ((std::vector<const smtMetaTrack*>{&star.m_A2, &star.m_B1}), star.Expanded(&junction, 4));
}

TEST_F(ConnectorExpand, TrafficJunctionDoesNotTurnBackIntoTheSameConnector)
{
    struct Case
    {
        bool m_bWithOwnTrack;
        int m_iArrival;               // -1 none, 0 A1, 1 own track, 2 B1
        std::vector<int> m_vExpected; // 0 A1, 1 A2, 2 B1, 3 own
    };
    // Arriving over A1 drops A1 itself and A2, which has the same owner, and leaves B1 and the own
    // track. The own track is expanded although A owns it too, so the owner rule applies to the
    // lanes only. Arriving over B1 drops just B1.
    const Case cases[] = {
        {true, -1, {0, 1, 2, 3}},                    // null arrival: every lane and its own metatrack
        {false, -1, {0, 1, 2}},   {true, 0, {2, 3}}, // over a lane of A: not into A2
        {true, 2, {0, 1, 3}},     {true, 1, {2}},    // arriving by its own metatrack (owned by A)
    };
    for (const Case& c : cases)
    {
        // A fresh star for each row keeps the log free of earlier records.
        stExpansionStar star;
        strJunctionTraffic junction;
        star.Attach(junction);
        if (c.m_bWithOwnTrack)
            junction.SetMetaTrack(&star.m_Own);
        const smtMetaTrack* tracks[4] = {&star.m_A1, &star.m_A2, &star.m_B1, &star.m_Own};
        smtMetaTrack* arrival = c.m_iArrival < 0    ? nullptr
                                : c.m_iArrival == 0 ? static_cast<smtMetaTrack*>(&star.m_A1)
                                : c.m_iArrival == 1 ? static_cast<smtMetaTrack*>(&star.m_Own)
                                                    : static_cast<smtMetaTrack*>(&star.m_B1);
        junction.Expand(arrival, 7);
        std::vector<const smtMetaTrack*> expected;
        for (int i : c.m_vExpected)
            expected.push_back(tracks[i]);
        EXPECT_EQ(expected, star.Expanded(&junction, 7)) << "arrival " << c.m_iArrival;
    }
}

// The sideway junction's stops wait for the routes; it expands as a traffic junction.
TEST_F(ConnectorExpand, SidewayJunctionExpandsItsLanes)
{
    stExpansionStar star;
    strJunctionTrafficSideway junction;
    star.Attach(junction);
    // B1 is the single lane of line B, so both lanes of A remain open.
    junction.Expand(&star.m_B1, 1);
    EXPECT_EQ((std::vector<const smtMetaTrack*>{&star.m_A1, &star.m_A2}), star.Expanded(&junction, 1));
}

TEST_F(ConnectorExpand, LabelStoreByStamp)
{
    smtMetaJunction junction;
    stPFMetaValue car;
    car.m_uVehicle = 0;
    car.m_fCost = 5.0f;
    stPFMetaValue bus;
    bus.m_uVehicle = 1;
    // The last argument chooses between replacing and appending. Car and bus take indices 0 and 1;
    // with true the new car label overwrites index 0, with false it becomes index 2 although a car
    // label exists.
    EXPECT_EQ(0, junction.StoreLabel(1, car, false));
    EXPECT_EQ(1, junction.StoreLabel(1, bus, false));
    car.m_fCost = 2.0f;
    EXPECT_EQ(0, junction.StoreLabel(1, car, true)); // replaced in place
    EXPECT_FLOAT_EQ(2.0f, junction.GetLabel(0)->m_fCost);
    EXPECT_EQ(2, junction.StoreLabel(1, car, false));                    // appended
    EXPECT_EQ(2, junction.FindLabelIndex(0, stPFMetaValue::E_NO_ROUTE)); // searched from the back
    EXPECT_EQ(smtMetaJunction::E_NO_LABEL, junction.FindLabelIndex(2, stPFMetaValue::E_NO_ROUTE));
    // Even a lookup under stamp 2 discards the labels of stamp 1, so labels must be read before
    // the stamp moves on.
    EXPECT_EQ(nullptr, junction.FindLabel(2, 0, stPFMetaValue::E_NO_ROUTE)); // new stamp empties
    EXPECT_EQ(0u, junction.GetLabelCount());
}

TEST_F(ConnectorExpand, PositionOfAMetaJunction)
{
    ceEntity* entity = NewPieceEntity();
    stConnectorLine line;
    ASSERT_TRUE(line.Init(OwnerOf(entity)));
    OwnerOf(entity)->m_Shift = P3f(0.0f, 0.0f, 1.0f);
    stConnectorPlug* plug = line.GetEndPlug(0);
    plug->SetPosition(P3f(7.0f, 8.0f, 9.0f));
    strPsJunction point;
    point.Init(strEJunctionClassType_TRAFFICSIDEWAY, P3f(1.0f, 2.0f, 0.0f), 0, sbEDockingPos_TOP);
    point.AddAllowedVehicle(2);
    struct Case
    {
        void* m_pReference;
        // The reference is untyped, so the index tells what it is: E_AT_PLUG marks a plug, another
        // value is the section index of a pattern point.
        s32 m_iIndex;
        stConnectorBase* m_pOwner;
        P3f m_Expected;
    };
    // A plug gives its position unchanged. A point is moved by its owner: x = 1 + 3 * 100 = 301, y
    // = 2, z = 0 + 1. Without an owner or a reference the result is the origin.
    const Case cases[] = {
        {plug, smtMetaJunction::E_AT_PLUG, &line, P3f(7.0f, 8.0f, 9.0f)},
        {&point, 3, &line, P3f(301.0f, 2.0f, 1.0f)},
        {&point, 3, nullptr, P3f(0.0f, 0.0f, 0.0f)},
        {nullptr, smtMetaJunction::E_AT_PLUG, &line, P3f(0.0f, 0.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        smtMetaJunction junction;
        junction.Init(c.m_pReference, c.m_iIndex, c.m_pOwner);
        // Starting from -1 shows that the origin is written by the call and not merely left over.
        P3f at(-1.0f, -1.0f, -1.0f);
        junction.GetPosition(at);
        EXPECT_EQ(c.m_Expected, at);
    }
    // The owner is asked with the docking position of the point, so that value has to travel from
    // the point to the owner.
    ASSERT_FALSE(OwnerOf(entity)->m_vDockings.empty());
    EXPECT_EQ(sbEDockingPos_TOP, OwnerOf(entity)->m_vDockings.back());

    // At a pattern point the allowed vehicles come from the point itself; at a plug they come from
    // the lanes.
    smtMetaJunction atPoint;
    atPoint.Init(&point, 3, &line);
    EXPECT_TRUE(atPoint.CarriesVehicle(2));
    EXPECT_FALSE(atPoint.CarriesVehicle(0));
    smtMetaJunction atPlug;
    atPlug.Init(plug, smtMetaJunction::E_AT_PLUG, &line);
    EXPECT_FALSE(atPlug.CarriesVehicle(0)); // no lane
    line.Exit();
}
