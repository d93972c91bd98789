/*
 * Runs the search from each junction of a small grid road network and compares the resulting label
 * costs with shortest distances from a separate reference graph. One edge list feeds both sides,
 * so a difference points to the search and not to the data. Costs are read from the labels left on
 * the junctions, picked out by the stamp of the search that has just run.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "TestSupport/tfReferenceGraph.h"

#include "stPathfinder.h"
#include "stTrafficTestGraph.h"

namespace
{
TEST(TrafficSearchGraph, GridCostsMatchDijkstra)
{
    stTrafficTestGraph graph;
    const std::vector<stTrafficTestGraph::GridEdge> edges = graph.BuildGrid(3, 5);
    ASSERT_EQ(12u, edges.size());
    u32 oneWay = 0;
    tfReferenceGraph<double> reference(9, tfReferenceGraph<double>::Edges::Directed);
    for (const auto& edge : edges)
    {
        // Cost is travel time: a length of 10 at speed 2 weighs 5.
        const double weight = (double)edge.m_fLength / (double)edge.m_fSpeed;
        reference.AddEdge(edge.m_uFrom, edge.m_uTo, weight);
        if (!edge.m_bOneWay)
            reference.AddEdge(edge.m_uTo, edge.m_uFrom, weight);
        oneWay += edge.m_bOneWay ? 1 : 0;
    }
    // With two-way edges alone, a search that ignored direction would still pass.
    ASSERT_GE(oneWay, 1u);

    for (u32 source = 0; source < 9; ++source)
    {
        std::vector<double> distance(9, 0.0);
        reference.ShortestPaths(source, distance.data());

        stPathfinder finder;
        stPFSearchParams params;
        params.m_pSrcJunction = graph.m_vJunctions[source].get();
        params.m_vuStartVehicles = {0};
        // The largest float keeps the cost limit from cutting off a reachable junction.
        params.m_fMaxCost = FLT_MAX;
        ASSERT_TRUE(finder.PFSearch(params));
        for (u32 target = 0; target < 9; ++target)
        {
            const stPFMetaValue* label =
                graph.m_vJunctions[target]->FindLabel(finder.GetSearchStamp(), 0, stPFMetaValue::E_NO_ROUTE);
            // The reference marks an unreachable target with the largest double; the search shows
            // the same by leaving no label there.
            if (distance[target] == std::numeric_limits<double>::max())
            {
                EXPECT_EQ(nullptr, label) << source << " -> " << target;
                continue;
            }
            ASSERT_NE(nullptr, label) << source << " -> " << target;
            // The tolerance is absolute up to a distance of 1 and relative above it: a distance of
            // 200 allows an error of 0.002.
            EXPECT_LE(std::fabs(label->m_fCost - distance[target]), 1e-5 * std::max(1.0, distance[target]))
                << source << " -> " << target;
        }
    }
}
} // namespace
