// The network layers on a road network: what the search's label observer writes
// along a line, and a whole spread over a 3 x 3 grid of roads against the
// multi-source shortest paths of the same network.
#include <gtest/gtest.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "slaLayerTransport.h"
#include "slaLayerTransportManager.h"
#include "slaNetworkTestKit.h"
#include "slaTransportValues.h"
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
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                        boost::property<boost::edge_weight_t, double>>;
    const u32 sectionBase = kSize * kSize;
    const u32 super = sectionBase + (u32)roads.size() * kSections;
    Graph graph(super + 1);
    for (u32 r = 0; r < roads.size(); ++r)
    {
        const u32 first = sectionBase + r * kSections;
        boost::add_edge(roads[r].a, first, 0.0, graph);
        for (u32 s = 0; s + 1 < kSections; ++s)
            boost::add_edge(first + s, first + s + 1, (double)kLength / (kSections - 1), graph);
        boost::add_edge(first + kSections - 1, roads[r].b, 0.0, graph);
    }
    const u32 sources[] = {0, kSize * kSize - 1};
    for (u32 source : sources)
        boost::add_edge(super, source, 0.0, graph);
    std::vector<double> distance(super + 1, 0.0);
    boost::dijkstra_shortest_paths(graph, super, boost::distance_map(distance.data()));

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
}
