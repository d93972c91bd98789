/*
 * Holds one Boost graph, directed or undirected, and answers shortest-path queries on it. The
 * constructor chooses the variant's alternative; the other methods reach it through std::visit, so
 * each body is compiled for both graph kinds.
 */
#include "tfReferenceGraph.h"

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>

#include <functional>
#include <limits>
#include <variant>

// The order of the alternatives matters: the constructor picks by index, 0 for directed and 1 for
// undirected.
template <class W>
struct tfReferenceGraph<W>::Graphs
{
    template <class Direction>
    using Graph = boost::adjacency_list<boost::vecS, boost::vecS, Direction, boost::no_property,
                                        boost::property<boost::edge_weight_t, W>>;
    std::variant<Graph<boost::directedS>, Graph<boost::undirectedS>> m_Graph;
};

namespace
{
// The multi-source form: every source at distance 0.
template <class Graph, class W, class Iterator>
void tfRunDijkstra(const Graph& graph, Iterator first, Iterator last, W* distances)
{
    // closed_plus keeps the largest W as it is when a weight is added to it, so an unreached
    // distance can't overflow.
    boost::dijkstra_shortest_paths(graph, first, last, boost::dummy_property_map(), distances,
                                   boost::get(boost::edge_weight, graph), boost::get(boost::vertex_index, graph),
                                   std::less<W>(), boost::closed_plus<W>(), std::numeric_limits<W>::max(), W(0),
                                   boost::default_dijkstra_visitor());
}
} // namespace

template <class W>
tfReferenceGraph<W>::tfReferenceGraph(std::size_t vertices, Edges edges) : m_pGraphs(std::make_unique<Graphs>())
{
    if (edges == Edges::Directed)
        m_pGraphs->m_Graph.template emplace<0>(vertices);
    else
        m_pGraphs->m_Graph.template emplace<1>(vertices);
}

// Defaulted here because unique_ptr can only delete Graphs where that type is complete.
template <class W>
tfReferenceGraph<W>::~tfReferenceGraph() = default;

template <class W>
std::uint32_t tfReferenceGraph<W>::AddVertex()
{
    return std::visit([](auto& graph) { return (std::uint32_t)boost::add_vertex(graph); }, m_pGraphs->m_Graph);
}

// With vecS vertex storage, an index past the last vertex grows the graph to hold it, so distance
// arrays must be sized after the last edge is added. A repeated edge is kept as a parallel one.
template <class W>
void tfReferenceGraph<W>::AddEdge(std::uint32_t from, std::uint32_t to, W weight)
{
    std::visit([&](auto& graph) { boost::add_edge(from, to, weight, graph); }, m_pGraphs->m_Graph);
}

template <class W>
std::size_t tfReferenceGraph<W>::GetVertexCount() const
{
    return std::visit([](const auto& graph) { return (std::size_t)boost::num_vertices(graph); }, m_pGraphs->m_Graph);
}

template <class W>
void tfReferenceGraph<W>::ShortestPaths(std::uint32_t source, W* distances) const
{
    // The library's single-source form with its defaults, as a program would call it.
    std::visit(
        [&](const auto& graph) { boost::dijkstra_shortest_paths(graph, source, boost::distance_map(distances)); },
        m_pGraphs->m_Graph);
}

// With no sources every distance stays at the largest W.
template <class W>
void tfReferenceGraph<W>::ShortestPaths(const std::vector<std::uint32_t>& sources, W* distances) const
{
    std::visit([&](const auto& graph) { tfRunDijkstra(graph, sources.begin(), sources.end(), distances); },
               m_pGraphs->m_Graph);
}

// The member bodies are visible only here, so another weight type needs its own line or it won't
// link.
template class tfReferenceGraph<float>;
template class tfReferenceGraph<double>;
