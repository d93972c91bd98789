// The network layers on a road network: what the search's label observer writes
// along a line, and a whole spread over a 3 x 3 grid of roads against the
// multi-source shortest paths of the same network, and the layer's value at a
// component and at a map point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/tfReferenceGraph.h"
#include "sclCollisionManager.h"
#include "sclTransportLineShape.h"
#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "slaNetworkTestKit.h"
#include "slaTransportValues.h"
#include "stPFSearchParams.h"
#include "stPathfinder.h"

namespace
{
class NetworkLayerSpreadTest : public slaNetworkTest
{
protected:
    std::unique_ptr<slaLayerTransport> Layer(const std::string& children)
    {
        auto layer = std::make_unique<slaLayerTransport>();
        layer->LoadFromXML(Element("<Layer>Police<Type>TRANSPORT</Type>" + children + "</Layer>"));
        return layer;
    }
    static f32 ValueAt(slaTransportValues& block, const slaLayerTransport& layer, s32 slot)
    {
        return slaTransportValues::s_Dequantize(layer, block.GetQuantized(slot));
    }
    // A traffic metajunction of the line on that section.
    strJunctionTraffic* OnLine(stCoTransportLine& line, u32 section)
    {
        auto* meta = new strJunctionTraffic();
        meta->Init(nullptr, (s32)section, line.GetLineConnector());
        meta->SetSection(section);
        line.GetLineConnector()->AddMetaJunction(meta);
        return meta;
    }

    slaLayerTransportManager m_oManager;
};

// A line's collision shape filed by the box of its outline (the line has no
// section layouts to build volumes from).
class slaOutlineLineShape : public sclTransportLineShape
{
public:
    explicit slaOutlineLineShape(stCoTransportLine* line) : sclTransportLineShape(line) { BuildOutline(); }
    void GetBoundingBox(sclBox2D& out, f32 margin) const override
    {
        std::vector<P2f> points;
        for (u32 i = 0; i < GetOutline().GetPointCount(); ++i)
            points.push_back(GetOutline().GetPoint(i));
        out = sclBox2D::s_Around(points.data(), (u32)points.size(), margin);
    }
};

using NetworkLayerVisitor = NetworkLayerSpreadTest;
using NetworkLayerSpread = NetworkLayerSpreadTest;
} // namespace

TEST_F(NetworkLayerVisitor, WritesAlongTheLineBetweenTwoLabels)
{
    // No fade plateau: the value is 100 - cost.
    auto layer = Layer("<Range><min>0</min><max>100</max></Range><FadeTimeFactor>0</FadeTimeFactor>");
    const slaPFLayerContext context{layer.get(), 0, 100.0f, 100.0f};
    struct Case
    {
        const char* name;
        u32 from;
        u32 to;
        f32 costFrom;
        f32 costTo;
        std::vector<std::pair<u32, f32>> before;
        std::vector<f32> after;
    };
    const Case cases[] = {
        {"same section, the smaller cost", 2, 2, 30.0f, 10.0f, {}, {0, 0, 90, 0, 0, 0}},
        {"three sections further", 1, 4, 10.0f, 40.0f, {}, {0, 90, 80, 70, 60, 0}},
        {"backward along the line", 4, 1, 10.0f, 40.0f, {}, {0, 60, 70, 80, 90, 0}},
        {"stops after a later section not improved", 1, 4, 10.0f, 40.0f, {{3, 85}}, {0, 90, 80, 85, 0, 0}},
        {"the first section may stay", 1, 4, 10.0f, 40.0f, {{1, 95}}, {0, 95, 80, 70, 60, 0}},
        {"never past the last section", 3, 50, 0.0f, 20.0f, {}, {0, 0, 0, 100, 90, 80}},
    };
    u32 stamp = 0x51A0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        stCoTransportLine& line = Line(6);
        strJunctionTraffic* from = OnLine(line, c.from);
        strJunctionTraffic* to = OnLine(line, c.to);
        smtMetaTrack* track = Link(line, from, to, 60.0f);
        for (const auto& [section, value] : c.before)
            line.GetSection(section)->GetLayerValues().WriteIfLarger(*layer, 0, value);
        stPFMetaValue previous;
        previous.m_fCost = c.costFrom;
        ASSERT_EQ(0u, from->StoreLabel(++stamp, previous, true));
        stPFMetaValue reached;
        reached.m_fCost = c.costTo;
        reached.m_pPredJunction = from;
        reached.m_uPredIndex = 0;
        reached.m_pTrack = track;
        m_oManager.OnMetaJunctionReached(to, reached, true, &context);
        for (u32 i = 0; i < 6; ++i)
            EXPECT_NEAR(c.after[i], ValueAt(line.GetSection(i)->GetLayerValues(), *layer, 0), 0.01f) << i;
    }
}

TEST_F(NetworkLayerVisitor, TwoOffersAlongOneLineAreWrittenInTheOrderMade)
{
    // Two labels of one metajunction (two vehicles) offered along the same line: A
    // from cost 10 to 60 (90, 80, 70, 60, 50, 40 along the sections), B from 19 to
    // 29 (81, 79, 77, 75, 73, 71). After A, B's walk stops at its second section;
    // after B, A's stops at its third. So a section's value is not always the
    // best offer's: sections 2 to 5 keep A's after A then B, where B's is larger.
    auto layer = Layer("<Range><min>0</min><max>100</max></Range><FadeTimeFactor>0</FadeTimeFactor>");
    const slaPFLayerContext context{layer.get(), 0, 100.0f, 100.0f};
    const struct
    {
        const char* name;
        bool bFirst;
        std::vector<f32> after;
    } cases[] = {
        {"A then B", false, {90, 80, 70, 60, 50, 40}},
        {"B then A", true, {90, 80, 77, 75, 73, 71}},
    };
    u32 stamp = 0x52B0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        stCoTransportLine& line = Line(6);
        strJunctionTraffic* from = OnLine(line, 0);
        strJunctionTraffic* to = OnLine(line, 5);
        smtMetaTrack* track = Link(line, from, to, 50.0f);
        ++stamp;
        stPFMetaValue reached[2];
        const f32 costs[2][2] = {{10.0f, 60.0f}, {19.0f, 29.0f}};
        for (u16 label = 0; label < 2; ++label)
        {
            stPFMetaValue previous;
            previous.m_fCost = costs[label][0];
            previous.m_uVehicle = label;
            ASSERT_EQ(label, from->StoreLabel(stamp, previous, false));
            reached[label].m_fCost = costs[label][1];
            reached[label].m_uVehicle = label;
            reached[label].m_pPredJunction = from;
            reached[label].m_uPredIndex = label;
            reached[label].m_pTrack = track;
        }
        for (u32 k = 0; k < 2; ++k)
            m_oManager.OnMetaJunctionReached(to, reached[c.bFirst ? 1 - k : k], false, &context);
        for (u32 i = 0; i < 6; ++i)
            EXPECT_NEAR(c.after[i], ValueAt(line.GetSection(i)->GetLayerValues(), *layer, 0), 0.01f) << i;
        // The same offers logged and written after the search, in the order made.
        slaLayerTransportManager::s_ResetSlotOverNetwork(0);
        oxVector<stPFOffer> offers;
        for (u32 k = 0; k < 2; ++k)
        {
            const u32 label = c.bFirst ? 1 - k : k;
            offers.push_back(
                {to, from, track, to->GetOwner(), from->GetOwner(), costs[label][1], costs[label][0], false});
        }
        m_oManager.WriteOffers(offers, &context);
        for (u32 i = 0; i < 6; ++i)
            EXPECT_NEAR(c.after[i], ValueAt(line.GetSection(i)->GetLayerValues(), *layer, 0), 0.01f) << "logged " << i;
    }
}

TEST_F(NetworkLayerVisitor, StoredLabelsWriteTheReachedJunction)
{
    auto layer = Layer("<Range><min>0</min><max>100</max></Range><FadeTimeFactor>0</FadeTimeFactor>");
    const slaPFLayerContext context{layer.get(), 2, 100.0f, 100.0f};
    stCoTransportJunction& a = Junction();
    stCoTransportJunction& b = Junction();
    stCoTransportLine& line = Road(a, b, 4, 40.0f);
    stPFMetaValue start;
    start.m_fCost = 20.0f;
    ASSERT_EQ(0u, MetaOf(a)->StoreLabel(0xABC, start, true));
    stPFMetaValue reached;
    reached.m_fCost = 60.0f;
    reached.m_pPredJunction = MetaOf(a);
    reached.m_pTrack = line.GetLineConnector()->GetMetaTracks()[0];
    // Not stored: the line is written, the junction not.
    m_oManager.OnMetaJunctionReached(MetaOf(b), reached, false, &context);
    // From the first section at cost 20 to the last at 60.
    for (u32 i = 0; i < 4; ++i)
        EXPECT_NEAR(80.0f - 40.0f * (f32)i / 3.0f, ValueAt(line.GetSection(i)->GetLayerValues(), *layer, 2), 0.01f)
            << i;
    EXPECT_EQ(0u, b.GetLayerValues().GetQuantized(2));
    m_oManager.OnMetaJunctionReached(MetaOf(b), reached, true, &context);
    EXPECT_NEAR(40.0f, ValueAt(b.GetLayerValues(), *layer, 2), 0.01f);
    // Without a context nothing is written.
    m_oManager.OnMetaJunctionReached(MetaOf(a), reached, true, nullptr);
    EXPECT_EQ(0u, a.GetLayerValues().GetQuantized(2));
}

TEST_F(NetworkLayerVisitor, EveryRoadOfAHubIsWrittenWhateverItsRoadCount)
{
    // The observer fetches ahead what the offers from a junction write, for a
    // bounded number of its roads: hubs of fewer and of more roads than that.
    auto layer = Layer("<Range><min>0</min><max>100</max></Range><FadeTimeFactor>0</FadeTimeFactor>");
    const slaPFLayerContext context{layer.get(), 1, 100.0f, 100.0f};
    for (u32 count : {3u, 8u, 9u, 12u})
    {
        SCOPED_TRACE(count);
        stCoTransportJunction& hub = Junction();
        std::vector<stCoTransportJunction*> leaves;
        std::vector<stCoTransportLine*> roads;
        for (u32 r = 0; r < count; ++r)
        {
            leaves.push_back(&Junction());
            roads.push_back(&Road(hub, *leaves.back(), 1 + r % 4, 20.0f + 5.0f * (f32)r));
        }
        stPathfinder finder;
        stPFSearchParams params;
        DistanceSearch(params, 100.0f);
        params.m_vpSrcConnectors.push_back(hub.GetJunctionConnector());
        params.m_OnLabel = [this, &context](smtMetaJunction* junction, const stPFMetaValue& value, bool stored) {
            m_oManager.OnMetaJunctionReached(junction, value, stored, &context);
        };
        ASSERT_TRUE(finder.PFSearch(params));
        for (u32 r = 0; r < count; ++r)
        {
            // From the hub's end section at cost 0 to the leaf's at the length: 100 - cost.
            const f32 length = 20.0f + 5.0f * (f32)r;
            const u32 sections = roads[r]->GetSectionCount();
            for (u32 s = 0; s < sections; ++s)
            {
                const f32 cost = sections > 1 ? length * (f32)s / (f32)(sections - 1) : 0.0f;
                EXPECT_NEAR(100.0f - cost, ValueAt(roads[r]->GetSection(s)->GetLayerValues(), *layer, 1), 0.01f)
                    << r << " " << s;
            }
            EXPECT_NEAR(100.0f - length, ValueAt(leaves[r]->GetLayerValues(), *layer, 1), 0.01f) << r;
        }
    }
}

TEST_F(NetworkLayerSpread, GridFromTwoCornersMatchesShortestPaths)
{
    constexpr u32 kSize = 3;
    constexpr u32 kSections = 5;
    constexpr f32 kLength = 100.0f;
    constexpr f32 kMaxCost = 180.0f;
    auto layer = Layer("<Mode>MAX</Mode><Range><min>0</min><max>10</max></Range><FadeTimeFactor>0.8</FadeTimeFactor>");
    std::vector<stCoTransportJunction*> junctions;
    for (u32 i = 0; i < kSize * kSize; ++i)
        junctions.push_back(&Junction());
    struct Road
    {
        u32 a;
        u32 b;
        stCoTransportLine* line;
    };
    std::vector<Road> roads;
    for (u32 y = 0; y < kSize; ++y)
        for (u32 x = 0; x < kSize; ++x)
        {
            const u32 j = y * kSize + x;
            if (x + 1 < kSize)
                roads.push_back(
                    {j, j + 1, &slaNetworkTest::Road(*junctions[j], *junctions[j + 1], kSections, kLength)});
            if (y + 1 < kSize)
                roads.push_back(
                    {j, j + kSize, &slaNetworkTest::Road(*junctions[j], *junctions[j + kSize], kSections, kLength)});
        }
    ASSERT_EQ(12u, roads.size());

    // The same network for the reference: junctions, then each road's sections in
    // a chain (a step of length / (sections - 1) between sections, none at the
    // ends), then one node joined to both sources.
    const u32 sectionBase = kSize * kSize;
    const u32 super = sectionBase + (u32)roads.size() * kSections;
    tfReferenceGraph<double> graph(super + 1, tfReferenceGraph<double>::Edges::Undirected);
    for (u32 r = 0; r < roads.size(); ++r)
    {
        const u32 first = sectionBase + r * kSections;
        graph.AddEdge(roads[r].a, first, 0.0);
        for (u32 s = 0; s + 1 < kSections; ++s)
            graph.AddEdge(first + s, first + s + 1, (double)kLength / (kSections - 1));
        graph.AddEdge(first + kSections - 1, roads[r].b, 0.0);
    }
    const u32 sources[] = {0, kSize * kSize - 1};
    for (u32 source : sources)
        graph.AddEdge(super, source, 0.0);
    std::vector<double> distance(super + 1, 0.0);
    graph.ShortestPaths(super, distance.data());

    const slaPFLayerContext context{layer.get(), 1, 10.0f, kMaxCost};
    stPathfinder finder;
    stPFSearchParams params;
    DistanceSearch(params, kMaxCost);
    for (u32 source : sources)
        params.m_vpSrcConnectors.push_back(junctions[source]->GetJunctionConnector());
    params.m_OnLabel = [this, &context](smtMetaJunction* junction, const stPFMetaValue& value, bool stored) {
        m_oManager.OnMetaJunctionReached(junction, value, stored, &context);
    };
    ASSERT_TRUE(finder.PFSearch(params));

    auto expectFaded = [&](slaTransportValues& block, u32 node, const char* what) {
        slaTransportValues reference;
        reference.WriteFaded(*layer, 0, (f32)distance[node], 10.0f, kMaxCost);
        EXPECT_NEAR(ValueAt(reference, *layer, 0), ValueAt(block, *layer, 1), 10.0f / 65535.0f + 1e-5f)
            << what << " " << node << " at cost " << distance[node];
    };
    u32 faded = 0;
    u32 unreached = 0;
    for (u32 r = 0; r < roads.size(); ++r)
        for (u32 s = 0; s < kSections; ++s)
        {
            const u32 node = sectionBase + r * kSections + s;
            expectFaded(roads[r].line->GetSection(s)->GetLayerValues(), node, "section");
            faded += distance[node] > 0.8 * (double)kMaxCost && distance[node] < kMaxCost ? 1 : 0;
            unreached += distance[node] >= (double)kMaxCost ? 1 : 0;
        }
    // The sources are seeded, not reached: their own blocks are not written.
    for (u32 j = 1; j + 1 < kSize * kSize; ++j)
        expectFaded(junctions[j]->GetLayerValues(), j, "junction");
    // The grid holds full, faded and unreached elements alike.
    EXPECT_GT(faded, 0u);
    EXPECT_GT(unreached, 0u);

    // The layer read at components: its one group holds the searched slot. A
    // building joined to the grid reads the section of its first entrance on a line.
    layer->Initialize();
    layer->SetGroupSlot(0, 1);
    sbCoEntityPosition& building = Building(2);
    EntranceOnLine(building, 1, *roads[0].line, 1);
    EXPECT_EQ(layer->GetBlockValue(roads[0].line->GetSection(1)->GetLayerValues()),
              layer->GetValue(&building, nullptr));
    EntranceOnLine(building, 0, *roads[5].line, 3);
    for (u32 r : {0u, 5u})
        for (u32 s = 0; s < kSections; ++s)
        {
            const f32 value = layer->GetValue(roads[r].line, reinterpret_cast<void*>((uintptr_t)s));
            EXPECT_NEAR(ValueAt(roads[r].line->GetSection(s)->GetLayerValues(), *layer, 1), value, 1e-6f) << r;
        }
    const f32 atBuilding = layer->GetValue(&building, nullptr);
    EXPECT_EQ(layer->GetBlockValue(roads[5].line->GetSection(3)->GetLayerValues()), atBuilding);
    slaTransportValues reference;
    reference.WriteFaded(*layer, 0, (f32)distance[sectionBase + 5 * kSections + 3], 10.0f, kMaxCost);
    EXPECT_NEAR(ValueAt(reference, *layer, 0), atBuilding, 10.0f / 65535.0f + 1e-5f);
    EXPECT_EQ(layer->GetBlockValue(junctions[4]->GetLayerValues()), layer->GetValue(junctions[4], nullptr));
}

// The search's offers logged and written after it, in the order made, leave
// every block as the observer writing during the search does: over roads of
// one to four sections, with and without a fade plateau, over a slot that
// holds values before (a later batch of the same group).
TEST_F(NetworkLayerSpread, OffersWrittenAfterTheSearchLeaveEveryBlockAsTheObserver)
{
    constexpr u32 kSize = 4;
    std::vector<stCoTransportJunction*> junctions;
    for (u32 i = 0; i < kSize * kSize; ++i)
        junctions.push_back(&Junction());
    u32 roads = 0;
    for (u32 y = 0; y < kSize; ++y)
        for (u32 x = 0; x < kSize; ++x)
        {
            const u32 j = y * kSize + x;
            for (u32 next : {x + 1 < kSize ? j + 1 : j, y + 1 < kSize ? j + kSize : j})
                if (next != j)
                {
                    slaNetworkTest::Road(*junctions[j], *junctions[next], 1 + roads % 4,
                                         37.0f + 11.0f * (f32)(roads % 5));
                    ++roads;
                }
        }
    oxVector<slaTransportValues*> blocks;
    for (stConnectorBase* connector : m_pTracks->GetConnectors())
        slaLayerTransportManager::s_CollectBlocks(connector, blocks);
    const struct
    {
        const char* name;
        const char* fade;
        f32 maxCost;
        bool seeded;
    } cases[] = {
        {"no plateau", "0", 150.0f, false},
        {"a plateau to 60 %", "0.6", 150.0f, false},
        {"a plateau, the slot holding values", "0.6", 150.0f, true},
        {"no plateau, far, the slot holding values", "0", 400.0f, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto layer = Layer(std::string("<Range><min>0</min><max>10</max></Range><FadeTimeFactor>") + c.fade +
                           "</FadeTimeFactor>");
        const slaPFLayerContext context{layer.get(), 1, 7.0f, c.maxCost};
        auto start = [&] {
            slaLayerTransportManager::s_ResetSlotOverNetwork(1);
            if (c.seeded)
                for (u32 i = 0; i < (u32)blocks.size(); i += 3)
                    blocks[i]->WriteIfLarger(*layer, 1, 0.5f + (f32)(i % 11) * 0.5f);
        };
        auto values = [&] {
            std::vector<u16> out;
            for (slaTransportValues* block : blocks)
                out.push_back(block->GetQuantized(1));
            return out;
        };
        stPathfinder finder;
        stPFSearchParams params;
        DistanceSearch(params, c.maxCost);
        params.m_vpSrcConnectors = {junctions[1]->GetJunctionConnector(), junctions[14]->GetJunctionConnector()};
        start();
        params.m_OnLabel = [this, &context](smtMetaJunction* junction, const stPFMetaValue& value, bool stored) {
            m_oManager.OnMetaJunctionReached(junction, value, stored, &context);
        };
        ASSERT_TRUE(finder.PFSearch(params));
        const std::vector<u16> observed = values();
        params.m_OnLabel = nullptr;
        oxVector<stPFOffer> offers;
        params.m_pOffers = &offers;
        // The search wrote its result back: the same search again starts without it.
        params.m_pDstConnector = nullptr;
        params.m_pDstJunction = nullptr;
        start();
        ASSERT_TRUE(finder.PFSearch(params));
        m_oManager.WriteOffers(offers, &context);
        EXPECT_EQ(observed, values());
        EXPECT_GT(std::count_if(observed.begin(), observed.end(), [](u16 v) { return v != 0; }), 40);
        // The write pass keeps several offers in flight at once: the log's first
        // offers in one list, shorter and longer than it holds, leave every block
        // as the same offers written one list each.
        ASSERT_GT(offers.size(), 21u);
        for (size_t length : {size_t(1), size_t(3), size_t(19), size_t(21), offers.size()})
        {
            SCOPED_TRACE(length);
            start();
            m_oManager.WriteOffers(oxVector<stPFOffer>(offers.begin(), offers.begin() + (std::ptrdiff_t)length),
                                   &context);
            const std::vector<u16> together = values();
            start();
            for (size_t i = 0; i < length; ++i)
                m_oManager.WriteOffers(oxVector<stPFOffer>(1, offers[i]), &context);
            EXPECT_EQ(together, values());
        }
    }
}

// The write pass keeps what each compact entry's offers write between spreads:
// after a road, a metatrack's end or a layer changed, the next spread still
// leaves every block as the observer does, the changes of roads and ends
// making the records be found again from the network, a change of layer and
// slot reusing them.
TEST_F(NetworkLayerSpread, WritesKeptBetweenSpreadsFollowEveryChangeOfTheRoads)
{
    constexpr u32 kSize = 4;
    std::vector<stCoTransportJunction*> junctions;
    std::vector<stCoTransportLine*> roads;
    for (u32 i = 0; i < kSize * kSize; ++i)
        junctions.push_back(&Junction());
    for (u32 y = 0; y < kSize; ++y)
        for (u32 x = 0; x < kSize; ++x)
        {
            const u32 j = y * kSize + x;
            for (u32 next : {x + 1 < kSize ? j + 1 : j, y + 1 < kSize ? j + kSize : j})
                if (next != j)
                    roads.push_back(&slaNetworkTest::Road(*junctions[j], *junctions[next], 2 + (u32)roads.size() % 3,
                                                          41.0f + 7.0f * (f32)(roads.size() % 4)));
        }
    auto fast = Layer("<Range><min>0</min><max>10</max></Range><FadeTimeFactor>0.5</FadeTimeFactor>");
    auto slow = Layer("<Range><min>0</min><max>4</max></Range><FadeTimeFactor>0</FadeTimeFactor>");
    stPathfinder finder;
    stPFSearchParams params;
    DistanceSearch(params, 220.0f);
    params.m_vpSrcConnectors = {junctions[0]->GetJunctionConnector(), junctions[10]->GetJunctionConnector()};
    // The slot's value of every block after one spread, written by the
    // observer during the search or from the search's log after it.
    auto spread = [&](const slaPFLayerContext& context, bool observed) {
        slaLayerTransportManager::s_ResetSlotOverNetwork(context.m_iSlot);
        params.m_pDstConnector = nullptr;
        params.m_pDstJunction = nullptr;
        oxVector<stPFOffer> offers;
        if (observed)
            params.m_OnLabel = [this, &context](smtMetaJunction* junction, const stPFMetaValue& value, bool stored) {
                m_oManager.OnMetaJunctionReached(junction, value, stored, &context);
            };
        else
            params.m_pOffers = &offers;
        EXPECT_TRUE(finder.PFSearch(params));
        params.m_OnLabel = nullptr;
        params.m_pOffers = nullptr;
        if (!observed)
            m_oManager.WriteOffers(offers, &context);
        oxVector<slaTransportValues*> blocks;
        for (stConnectorBase* connector : m_pTracks->GetConnectors())
            slaLayerTransportManager::s_CollectBlocks(connector, blocks);
        std::vector<u16> values;
        for (slaTransportValues* block : blocks)
            values.push_back(block->GetQuantized(context.m_iSlot));
        return values;
    };
    const slaPFLayerContext first{fast.get(), 1, 7.0f, 220.0f};
    EXPECT_EQ(spread(first, true), spread(first, false));
    const u64 found = m_oManager.GetOfferWritesFound();
    EXPECT_GT(found, 20u);
    EXPECT_EQ(spread(first, true), spread(first, false));
    EXPECT_EQ(found, m_oManager.GetOfferWritesFound()) << "nothing changed: every record kept";

    smtMetaTrack* const moved = roads[4]->GetLineConnector()->GetMetaTracks()[0];
    const struct
    {
        const char* name;
        std::function<void()> change;
        slaPFLayerContext context;
        bool found;
    } cases[] = {
        {"a road's sections grown to another array",
         [&] { roads[1]->EditSections().resize(roads[1]->GetSectionCount() + 9); }, first, true},
        {"a metatrack's far end moved to the line's first section", [&] { moved->SetEndSection(1, 0); }, first, true},
        {"a metatrack handed to another road", [&] { moved->SetOwner(roads[6]->GetLineConnector()); }, first, true},
        {"a road's sections replaced by fewer", [&] { roads[6]->EditSections() = oxVector<stTransportSection>(2); },
         first, true},
        {"another layer on another slot", [] {}, slaPFLayerContext{slow.get(), 2, 3.0f, 220.0f}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        spread(c.context, false);
        const u64 before = m_oManager.GetOfferWritesFound();
        c.change();
        const std::vector<u16> observed = spread(c.context, true);
        EXPECT_EQ(observed, spread(c.context, false));
        EXPECT_GT(std::count_if(observed.begin(), observed.end(), [](u16 v) { return v != 0; }), 20);
        EXPECT_EQ(c.found, m_oManager.GetOfferWritesFound() > before);
    }
}

TEST_F(NetworkLayerSpread, ValueAtAPointIsThatOfTheNearestSectionWithin40)
{
    auto layer = Layer("<Mode>MAX</Mode><Range><min>0</min><max>10</max></Range>");
    layer->Initialize();
    layer->SetGroupSlot(0, 0);
    stPsTransportLine prototype; // 20 wide
    // Straight lines along x: sections every 10 from x = 0, at that y.
    std::vector<std::unique_ptr<slaOutlineLineShape>> shapes;
    auto straight = [&](f32 y, std::vector<f32> values) {
        stCoTransportLine& line = Line((u32)values.size());
        line.SetPrototypeSection(&prototype);
        oxVector<stTransportSection>& sections = line.EditSections(false);
        for (u32 i = 0; i < sections.size(); ++i)
        {
            sections[i].SetStart(P3f(10.0f * (f32)i, y, 0.0f));
            sections[i].SetDirection(P2f(1, 0));
            sections[i].SetBorder(P2f(0, 1));
            sections[i].SetBorderScale(1.0f);
            sections[i].SetLength(10.0f);
        }
        line.EditSections(true) = sections;
        line.GetPlug(0)->SetPosition(P3f(0.0f, y, 0.0f));
        line.GetPlug(1)->SetPosition(P3f(10.0f * (f32)values.size(), y, 0.0f));
        for (u32 i = 0; i < values.size(); ++i)
            line.GetSection(i)->GetLayerValues().WriteIfLarger(*layer, 0, values[i]);
        shapes.push_back(std::make_unique<slaOutlineLineShape>(&line));
    };
    straight(0.0f, {1, 2, 3});
    straight(50.0f, {7, 8});
    EXPECT_EQ(0.0f, layer->GetValueAt(P3f(15, 12, 0))) << "no collision grid";
    auto grid = std::make_unique<sclCollisionManager>();
    cmIgniteContext context;
    grid->Ignite(context);
    for (auto& shape : shapes)
        ASSERT_TRUE(grid->InsertShape(shape.get()));
    const struct
    {
        const char* name;
        P3f at;
        f32 value;
    } cases[] = {
        {"beside the middle section of the near line", P3f(15, 12, 0), 2.0f},
        {"inside the outline", P3f(25, 3, 0), 3.0f},
        {"nearer the other line", P3f(5, 35, 0), 7.0f},
        {"35 away", P3f(25, -45, 0), 3.0f},
        {"45 away: nothing", P3f(25, -55, 0), 0.0f},
        {"past the far line's end cap", P3f(50, 50, 0), 8.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.value, layer->GetValueAt(c.at), 10.0f / 65535.0f) << c.name;
    for (auto& shape : shapes)
        grid->RemoveShape(shape.get());
    grid->Stop();
    grid.reset();
}
