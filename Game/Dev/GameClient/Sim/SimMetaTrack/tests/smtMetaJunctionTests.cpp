/*
 * Checks the metajunction classes without a network around them: the class tree, the store of
 * search labels, the reference to a plug or pattern point, and the lists of lanes and stop lists.
 * Labels are stored under a search stamp and looked up by vehicle and sub-key, so the order of the
 * calls within a store test matters: each expectation builds on the labels left by the calls
 * before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "strJunctionTraffic.h"

namespace
{
stPFMetaValue LabelOf(u16 vehicle, u16 subKey, f32 cost)
{
    stPFMetaValue label;
    label.m_uVehicle = vehicle;
    label.m_uSubKey = subKey;
    label.m_fCost = cost;
    return label;
}

TEST(ConnectorMetaJunction, ClassTreeAnswersForItselfAndItsBases)
{
    smtMetaJunction base;
    strJunctionTraffic traffic;
    strJunctionTrafficSideway sideway;
    struct Case
    {
        const smtMetaJunction* m_pJunction;
        s32 m_iClass;
        std::vector<s32> m_vKinds;
    };
    // Each case lists the class's own number and those of its bases.
    const Case cases[] = {
        {&base, 0, {0}},
        {&traffic, 1, {1, 0}},
        {&sideway, 2, {2, 1, 0}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.m_iClass, c.m_pJunction->GetClassType());
        // Kind 3 is in none of the lists, so a number outside the tree has to be refused too.
        for (s32 kind = 0; kind <= 3; ++kind)
        {
            const bool expected = std::find(c.m_vKinds.begin(), c.m_vKinds.end(), kind) != c.m_vKinds.end();
            EXPECT_EQ(expected, c.m_pJunction->IsKindOf(kind)) << c.m_iClass << " as " << kind;
        }
    }
}

TEST(ConnectorMetaJunction, NewLabelDefaults)
{
    const stPFMetaValue label;
    EXPECT_EQ(0.0f, label.m_fCost);
    EXPECT_EQ(0.0f, label.m_fTime);
    EXPECT_EQ(0xFFFF, label.m_uVehicle);
    EXPECT_EQ(0xFFFF, label.m_uSubKey);
    // Zero is also the index of a real label, so the index alone cannot tell that a label has no
    // predecessor; the null junction below does.
    EXPECT_EQ(0, label.m_uPredIndex);
    EXPECT_EQ(0, label.m_uStep);
    EXPECT_EQ(nullptr, label.m_pPredJunction);
    EXPECT_EQ(nullptr, label.m_pTrack);
}

TEST(ConnectorMetaJunction, LabelStoreByStamp)
{
    smtMetaJunction junction;
    // The result is the index of the label within the store, which later calls use to reach it.
    EXPECT_EQ(0u, junction.StoreLabel(7, LabelOf(1, 0xFFFF, 3.0f), true));
    EXPECT_EQ(1u, junction.StoreLabel(7, LabelOf(2, 0xFFFF, 4.0f), true));
    // Same key with replace: overwritten in place.
    EXPECT_EQ(0u, junction.StoreLabel(7, LabelOf(1, 0xFFFF, 1.5f), true));
    EXPECT_EQ(2u, junction.GetLabelCount());
    EXPECT_FLOAT_EQ(1.5f, junction.GetLabel(0)->m_fCost);
    // Without replace: appended, and the search from the back finds the newer one.
    EXPECT_EQ(2u, junction.StoreLabel(7, LabelOf(1, 0xFFFF, 9.0f), false));
    // Indices 0 and 2 now both hold vehicle 1 without a sub-key, at costs 1.5 and 9; the later one
    // wins.
    EXPECT_EQ(2u, junction.FindLabelIndex(1, 0xFFFF));
    stPFMetaValue* found = junction.FindLabel(7, 1, 0xFFFF);
    ASSERT_NE(nullptr, found);
    EXPECT_FLOAT_EQ(9.0f, found->m_fCost);
    EXPECT_EQ(smtMetaJunction::E_NO_LABEL, junction.FindLabelIndex(1, 4));
    EXPECT_EQ(nullptr, junction.FindLabel(7, 3, 0xFFFF));
    // A new stamp empties the store, through a lookup as through a store.
    EXPECT_EQ(nullptr, junction.FindLabel(8, 2, 0xFFFF));
    // Three labels were held under stamp 7; merely asking with stamp 8 dropped them all.
    EXPECT_EQ(0u, junction.GetLabelCount());
    EXPECT_EQ(8u, junction.GetStamp());
    junction.StoreLabel(8, LabelOf(5, 2, 1.0f), false);
    EXPECT_EQ(0u, junction.StoreLabel(9, LabelOf(5, 2, 1.0f), true));
    EXPECT_EQ(1u, junction.GetLabelCount());
    EXPECT_EQ(nullptr, junction.GetLabel(1));
}

// Label indices are 16 bits with 0xFFFF meaning none: the store stops one short.
TEST(ConnectorMetaJunction, LabelStoreRefusesTheNoLabelIndex)
{
    smtMetaJunction junction;
    // Storing without replacement makes equal keys pile up, which fills indices 0 to 65534 one by
    // one.
    for (u32 i = 0; i < smtMetaJunction::E_NO_LABEL; ++i)
        ASSERT_EQ(i, junction.StoreLabel(3, LabelOf(1, 0xFFFF, (f32)i), false));
    EXPECT_EQ(smtMetaJunction::E_NO_LABEL, junction.StoreLabel(3, LabelOf(1, 0xFFFF, 1.0f), false));
    EXPECT_EQ((u32)smtMetaJunction::E_NO_LABEL, junction.GetLabelCount());
    // Replacing in place still works when full.
    EXPECT_EQ(smtMetaJunction::E_NO_LABEL - 1u, junction.StoreLabel(3, LabelOf(1, 0xFFFF, 0.5f), true));
    EXPECT_FLOAT_EQ(0.5f, junction.GetLabel(smtMetaJunction::E_NO_LABEL - 1u)->m_fCost);
}

TEST(ConnectorMetaJunction, ReferenceAndLanes)
{
    int plugStandIn = 0;
    int pointStandIn = 0;
    smtMetaJunction junction;
    // The number beside the pointer decides what it refers to: with -1 it is a plug, with 3 below
    // a pattern point.
    ASSERT_TRUE(junction.Init(&plugStandIn, -1, nullptr));
    EXPECT_TRUE(junction.IsAtPlug());
    EXPECT_EQ(static_cast<void*>(&plugStandIn), static_cast<void*>(junction.GetPlug()));
    EXPECT_EQ(nullptr, junction.GetPatternPoint());
    junction.SetReference(&pointStandIn, 3);
    EXPECT_FALSE(junction.IsAtPlug());
    EXPECT_EQ(nullptr, junction.GetPlug());
    EXPECT_EQ(&pointStandIn, junction.GetPatternPoint());
    // A null pointer with -1 is no plug either, so the junction then refers to nothing.
    junction.SetReference(nullptr, -1);
    EXPECT_FALSE(junction.IsAtPlug());

    smtMetaTrack* a = reinterpret_cast<smtMetaTrack*>(&plugStandIn);
    smtMetaTrack* b = reinterpret_cast<smtMetaTrack*>(&pointStandIn);
    junction.AddLane(a);
    junction.AddLane(b);
    // Adding a lane twice keeps one entry, so a single removal is enough and the second one below
    // changes nothing.
    junction.AddLane(a);
    ASSERT_EQ(2u, junction.GetLanes().size());
    junction.RemoveLane(a);
    junction.RemoveLane(a);
    ASSERT_EQ(1u, junction.GetLanes().size());
    EXPECT_EQ(b, junction.GetLanes()[0]);
    junction.ClearLanes();
    EXPECT_TRUE(junction.GetLanes().empty());
}

TEST(ConnectorMetaJunction, TrafficFieldsAndStopLists)
{
    strJunctionTraffic traffic;
    // All bits are set, so a new junction masks out no lane.
    EXPECT_EQ(0xFFFFFFFFu, traffic.GetLaneMask());
    EXPECT_EQ(0.0f, traffic.GetDistance());
    EXPECT_EQ(nullptr, traffic.GetMetaTrack());
    strJunctionTrafficSideway sideway;
    int first = 0;
    int second = 0;
    sideway.AddStopList(&first);
    sideway.AddStopList(&second);
    // The repeat is dropped; otherwise the one removal below would leave a second entry for the
    // same list.
    sideway.AddStopList(&first);
    EXPECT_EQ(2u, sideway.GetStopLists().size());
    sideway.RemoveStopList(&first);
    ASSERT_EQ(1u, sideway.GetStopLists().size());
    EXPECT_EQ(&second, sideway.GetStopLists()[0]);
    EXPECT_EQ(nullptr, sideway.GetPortal());
}
} // namespace
