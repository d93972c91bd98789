// The road filters on one face: which edges keep their road offset (the no-offset flag of
// their road distances) for all sides, none, or an L of two adjacent sides chosen by side
// length and the turn at their shared corner.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ssfPlanarMesh.h"
#include "vplzRoadmapElement.h"
#include "vplzRoadsFilter.h"

namespace
{
// A closed outline of edges from point to point, each edge carrying a road distance.
struct FilterFace
{
    FilterFace(const std::vector<P2f>& points, const std::vector<bool>& noOffset, bool withDistances = true)
    {
        const size_t n = points.size();
        vertices.resize(n);
        edges.resize(n);
        distances.resize(n);
        for (size_t i = 0; i < n; ++i)
            vertices[i].m_Pos = points[i];
        for (size_t i = 0; i < n; ++i)
        {
            edges[i].m_vpVertices[0] = &vertices[i];
            edges[i].m_vpVertices[1] = &vertices[(i + 1) % n];
            distances[i].SetNoOffset(noOffset[i]);
            if (withDistances)
                edges[i].m_pData = static_cast<vplzRoadmapElement*>(&distances[i]);
            list.push_back(&edges[i]);
        }
    }
    std::vector<bool> Flags() const
    {
        std::vector<bool> flags;
        for (const vplzRoadDistance& distance : distances)
            flags.push_back(distance.GetNoOffset());
        return flags;
    }

    std::vector<ssfPlanarVertex> vertices;
    std::vector<ssfPlanarEdge> edges;
    std::vector<vplzRoadDistance> distances;
    oxVector<ssfPlanarEdge*> list;
};

// A side of 10 from (0, 0) to (10, 0), its next side of 20 turning so that the corner's gap
// is the given angle, and its previous side of 25 ending at (0, 0).
std::vector<P2f> SideWithNeighbours(f32 gapAtNext)
{
    const f32 turn = gapAtNext - 3.14159265f;
    return {P2f(0.f, 0.f), P2f(10.f, 0.f), P2f(10.f + 20.f * std::cos(turn), 20.f * std::sin(turn)), P2f(0.f, -25.f)};
}
} // namespace

TEST(RoadsFilter, AllOrNoSidesAndFacesWithoutRoadDistances)
{
    const std::vector<P2f> rectangle{P2f(0.f, 0.f), P2f(40.f, 0.f), P2f(40.f, 20.f), P2f(0.f, 20.f)};
    const std::vector<bool> mixed{true, false, true, false};
    vplzRoadsFilter standard;
    vplzRoadsFilterLCut lcut;
    vplzRoadsFilterEmpty empty;
    struct Row
    {
        vplzRoadsFilter* m_pFilter;
        vplzERoadsFilterType m_eType;
        std::vector<bool> m_vOnRectangle;
    };
    const Row rows[] = {
        {&standard, vplzERoadsFilterType_STANDARD, {false, false, false, false}},
        {&empty, vplzERoadsFilterType_EMPTY, {true, true, true, true}},
        // Every side of a rectangle has neighbours of equal length: no L, nothing changes.
        {&lcut, vplzERoadsFilterType_L_CUT, mixed},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_eType);
        vplzERoadsFilterType type = vplzERoadsFilterType_COUNT;
        EXPECT_EQ(row.m_eType, row.m_pFilter->GetType(type));
        EXPECT_EQ(row.m_eType, type);
        FilterFace face(rectangle, mixed);
        EXPECT_TRUE(row.m_pFilter->Apply(face.list, nullptr, nullptr));
        EXPECT_EQ(row.m_vOnRectangle, face.Flags());

        // Edges without elements are skipped by every filter.
        FilterFace bare(SideWithNeighbours(1.5f), mixed, false);
        EXPECT_TRUE(row.m_pFilter->Apply(bare.list, nullptr, nullptr));
        EXPECT_EQ(mixed, bare.Flags());
        for (const ssfPlanarEdge& edge : bare.edges)
            EXPECT_EQ(nullptr, edge.m_pData);
    }
}

TEST(RoadsFilter, AnLKeepsTheShortestSideAndItsShorterNeighbourPastThirtyDegrees)
{
    struct Row
    {
        f32 m_fGap;
        std::vector<bool> m_vExpected; // side, next, the side after, previous
    };
    const Row rows[] = {
        {1.5707963f, {false, false, true, true}},
        {0.6f, {false, false, true, true}},
        // Below 30 degrees the side does not pair with its next one; the previous side,
        // reached last, takes it as its shorter neighbour over a right angle.
        {0.5f, {false, true, true, false}},
    };
    vplzRoadsFilterLCut lcut;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_fGap);
        FilterFace face(SideWithNeighbours(row.m_fGap), {true, true, true, true});
        EXPECT_TRUE(lcut.Apply(face.list, nullptr, nullptr));
        EXPECT_EQ(row.m_vExpected, face.Flags());
    }
}
