#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "TestSupport/tfGolden.h"
#include "TestSupport/tfRecordingLog.h"
#include "stNetworkUpdateKit.h"

namespace
{
class NetworkUpdateGrid : public stNetworkUpdateKit
{
protected:
    // Roads 0-2 run east-west at y = 50, 100, 150; roads 3-5 north-south at
    // x = 50, 100, 150; every road runs from 0 to 200.
    static void Ends(u32 road, P3f& a, P3f& b)
    {
        const f32 c = 50.0f * (f32)(road % 3 + 1);
        if (road < 3)
        {
            a = P3f(0, c, 0);
            b = P3f(200, c, 0);
        }
        else
        {
            a = P3f(c, 0, 0);
            b = P3f(c, 200, 0);
        }
    }
    void PlaceRoad(u32 road)
    {
        P3f a, b;
        Ends(road, a, b);
        Place(a, b);
    }
};
} // namespace

TEST_F(NetworkUpdateGrid, AnyDrawingOrderGivesTheSameGrid)
{
    const std::array<u32, 6> orders[] = {
        {0, 1, 2, 3, 4, 5}, {3, 4, 5, 0, 1, 2}, {0, 3, 1, 4, 2, 5}, {5, 2, 4, 1, 3, 0}, {1, 4, 0, 5, 2, 3},
    };
    std::vector<u8> first;
    for (const auto& order : orders)
    {
        TearDown();
        SetUp();
        for (u32 road : order)
            PlaceRoad(road);
        const std::string label = ::testing::PrintToString(order);
        EXPECT_EQ(24u, m_pManager->GetLines().size()) << label;
        EXPECT_EQ(std::vector<u32>(9, 4u), JunctionPlugCounts()) << label;
        const std::vector<u8> bytes = NetworkBytes();
        if (first.empty())
            first = bytes;
        EXPECT_EQ(first, bytes) << label;
    }
    tfExpectGolden(tfGoldenPath("SimTransport", "network_update_grid.bin"), first);
}
TEST_F(NetworkUpdateGrid, PreviewOfASeventhRoadLeavesTheGrid)
{
    for (u32 road = 0; road < 6; ++road)
        PlaceRoad(road);
    const std::vector<u8> before = NetworkBytes();
    const size_t lines = m_pManager->GetLines().size();
    // A diagonal-free seventh road along y = 75 crosses the three north-south roads.
    struct Case
    {
        P3f a, b;
        bool crosses;
    };
    const Case cases[] = {{P3f(0, 75, 0), P3f(200, 75, 0), true}, {P3f(0, 300, 0), P3f(200, 300, 0), false}};
    for (const Case& c : cases)
    {
        m_vShown.clear();
        EXPECT_TRUE(Place(c.a, c.b, true));
        EXPECT_TRUE(m_pManager->IsPreviewing());
        EXPECT_EQ(before, NetworkBytes());
        EXPECT_EQ(lines, m_pManager->GetLines().size());
        const oxVector<stConnectorBase*> hidden = m_pManager->GetHiddenConnectors();
        EXPECT_EQ(c.crosses, !hidden.empty());
        for (stConnectorBase* connector : hidden)
            EXPECT_EQ(1u, CountShown(connector->GetEntity(), false));
        // The pieces of the seventh road exist only as pooled copies.
        EXPECT_LT(0u, m_pManager->GetPreviewPool().GetInUseCount());
        m_pManager->ClearChanges(true);
        for (stConnectorBase* connector : hidden)
            EXPECT_EQ(1u, CountShown(connector->GetEntity(), true));
        EXPECT_EQ(0u, m_pManager->GetPreviewPool().GetInUseCount());
        EXPECT_EQ(before, NetworkBytes());
    }
}

TEST_F(NetworkUpdateGrid, SecondPreviewReusesThePooledEntities)
{
    PlaceRoad(0);
    auto preview = [&](f32 x) {
        m_pManager->ClearChanges(false);
        m_pManager->AddPlacedLine(Draw(P3f(x, 0, 0), P3f(x, 200, 0)));
        EXPECT_TRUE(m_pManager->UpdateNetwork(true));
    };
    preview(50.0f);
    const u32 pooled = m_pManager->GetPreviewPool().GetCount();
    ASSERT_LT(0u, pooled);
    const oxVector<stConnectorBase*> hidden = m_pManager->GetHiddenConnectors();
    ASSERT_EQ(1u, hidden.size());
    m_vShown.clear();
    preview(60.0f);
    EXPECT_EQ(pooled, m_pManager->GetPreviewPool().GetCount());
    // The replaced road shows again before the second preview and hides after it.
    ASSERT_EQ(2u, CountShown(hidden[0]->GetEntity(), true) + CountShown(hidden[0]->GetEntity(), false));
    EXPECT_EQ(1u, m_pManager->GetLines().size());
}

TEST_F(NetworkUpdateGrid, EmptyChangeSetStillEndsTheCommit)
{
    for (bool preview : {false, true})
    {
        EXPECT_FALSE(m_pManager->UpdateNetwork(preview));
        EXPECT_FALSE(m_pManager->IsDeferring());
        EXPECT_TRUE(m_pManager->GetDeferredConnectors().empty());
        EXPECT_TRUE(m_pManager->GetTouchedComponents().empty());
    }
}

TEST_F(NetworkUpdateGrid, NullCreationSkipsThePieceWithAnError)
{
    tfRecordingLog log;
    // A road whose prototype has no line component cannot be made.
    PlaceRoad(0);
    ceEntityPrototype* broken = m_pWorld->AddPrototype(m_pOtherPattern);
    m_pManager->SetJunctionPrototype(broken);
    PlaceRoad(3);
    EXPECT_EQ(1u, log.Count(oxLogType_ERROR));
    // The crossing is split; no junction could be made at it.
    EXPECT_EQ(4u, m_pManager->GetLines().size());
    EXPECT_TRUE(m_pManager->GetJunctions().empty());
}

// A road that ends a little past the road it meets (a zone's grid roads end
// 0.02 past theirs) joins it at the crossing in a T, whichever of the two is
// drawn first and whichever of its ends overshoots; one that runs on past
// the other road's side is a spur of its own.
TEST_F(NetworkUpdateGrid, AnEndJustPastARoadLeavesNoStub)
{
    struct Row
    {
        const char* name;
        P3f a, b;          // the north-south road
        bool crossedFirst; // the east-west road at y = 100 drawn before it
        u32 lines;
        std::vector<u32> plugs; // per junction (free ends make none), sorted
    };
    const Row rows[] = {
        {"end 0.02 past, crossed road first", P3f(100, 0, 0), P3f(100, 100.02f, 0), true, 3u, {3}},
        {"end 0.02 past, crossed road last", P3f(100, 0, 0), P3f(100, 100.02f, 0), false, 3u, {3}},
        {"start 0.02 past, crossed road first", P3f(100, 100.02f, 0), P3f(100, 0, 0), true, 3u, {3}},
        {"start 0.02 past, crossed road last", P3f(100, 100.02f, 0), P3f(100, 0, 0), false, 3u, {3}},
        {"a spur 15 past, beyond the road's side", P3f(100, 0, 0), P3f(100, 115, 0), true, 4u, {4}},
        {"a spur 15 past, crossed road last", P3f(100, 0, 0), P3f(100, 115, 0), false, 4u, {4}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        const P3f west(0, 100, 0), east(200, 100, 0);
        if (row.crossedFirst)
        {
            EXPECT_TRUE(Place(west, east));
        }
        EXPECT_TRUE(Place(row.a, row.b));
        if (!row.crossedFirst)
        {
            EXPECT_TRUE(Place(west, east));
        }
        EXPECT_EQ(row.lines, m_pManager->GetLines().size());
        std::vector<u32> plugs = JunctionPlugCounts();
        std::sort(plugs.begin(), plugs.end());
        EXPECT_EQ(row.plugs, plugs);
        // No line shorter than a metre is left.
        for (stCoTransportLine* line : m_pManager->GetLines())
        {
            const P3f p = line->GetPlug(0)->GetPosition(), q = line->GetPlug(1)->GetPosition();
            EXPECT_LT(1.0f, std::hypot(p.x - q.x, p.y - q.y)) << p.x << ", " << p.y << " - " << q.x << ", " << q.y;
        }
    }
}
