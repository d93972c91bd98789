#pragma once
// The reference shortest paths of the benchmarks: an adjacency list of the Boost
// Graph Library searched by boost::dijkstra_shortest_paths. The graph library is
// parsed and instantiated once, in tfReferenceGraph.cpp, instead of in every
// benchmark that compares a search with it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// W is the edge weight and distance type: float or double.
template <class W>
class tfReferenceGraph
{
public:
    enum class Edges
    {
        Directed,
        Undirected,
    };

    tfReferenceGraph(std::size_t vertices, Edges edges);
    ~tfReferenceGraph();
    tfReferenceGraph(const tfReferenceGraph&) = delete;
    tfReferenceGraph& operator=(const tfReferenceGraph&) = delete;

    // Adds a vertex past the last and answers its index.
    std::uint32_t AddVertex();
    void AddEdge(std::uint32_t from, std::uint32_t to, W weight);
    std::size_t GetVertexCount() const;

    // Every vertex's distance from the source (the largest W where unreached);
    // `distances` holds GetVertexCount() values.
    void ShortestPaths(std::uint32_t source, W* distances) const;
    // The same from every source at once, each at distance 0.
    void ShortestPaths(const std::vector<std::uint32_t>& sources, W* distances) const;

private:
    struct Graphs;
    std::unique_ptr<Graphs> m_pGraphs;
};

extern template class tfReferenceGraph<float>;
extern template class tfReferenceGraph<double>;
