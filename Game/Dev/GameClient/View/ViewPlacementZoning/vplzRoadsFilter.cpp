/*
 * Marks, through a flag on each edge's road distance, which sides of a block are offset from their
 * road. The plain filter clears the flag everywhere, the empty one sets it everywhere, and the L
 * cut clears it on two adjacent sides and sets it on the rest.
 */
#include "vplzRoadsFilter.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "mmUtils.h"
#include "ssfPlanarMesh.h"
#include "vplzRoadmapElement.h"

namespace
{
// The corner an L keeps must turn by more than this (30 degrees).
constexpr f32 k_fLCutMinGap = 0.5235987715423107f;

vplzRoadDistance* RoadDistanceOf(const ssfPlanarEdge* edge)
{
    auto* element = edge ? static_cast<vplzRoadmapElement*>(edge->m_pData) : nullptr;
    return element && element->IsKind(vplzEMeshUserDataType_ROAD_DISTANCE) ? static_cast<vplzRoadDistance*>(element)
                                                                           : nullptr;
}

P2f EdgeVector(const ssfPlanarEdge* edge)
{
    const ssfPlanarVertex* from = edge ? edge->m_vpVertices[0] : nullptr;
    const ssfPlanarVertex* to = edge ? edge->m_vpVertices[1] : nullptr;
    // A missing vertex gives a zero vector, thus length 0 and, through atan2, angle 0.
    if (!from || !to)
        return P2f(0.f, 0.f);
    return P2f(to->m_Pos.x - from->m_Pos.x, to->m_Pos.y - from->m_Pos.y);
}

f32 Length(const P2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
f32 Angle(const P2f& v) { return std::atan2(v.y, v.x); }
} // namespace

void vplzRoadsFilter::SetAllNoOffset(const oxVector<ssfPlanarEdge*>& edges, bool noOffset)
{
    for (ssfPlanarEdge* edge : edges)
        if (vplzRoadDistance* distance = RoadDistanceOf(edge))
            distance->SetNoOffset(noOffset);
}

bool vplzRoadsFilter::Apply(const oxVector<ssfPlanarEdge*>& edges, ssfPlanarMesh*, void*)
{
    SetAllNoOffset(edges, false);
    return true;
}

bool vplzRoadsFilterEmpty::Apply(const oxVector<ssfPlanarEdge*>& edges, ssfPlanarMesh*, void*)
{
    SetAllNoOffset(edges, true);
    return true;
}

// Takes the shortest side that qualifies. With side lengths 4, 10, 5, 8 side 0 comes first: its
// previous side (8) is shorter than its next (10), so sides 0 and 3 are kept if their corner
// passes the angle test. Where both neighbours are equally long, as in a rectangle, nothing is
// chosen.
bool vplzRoadsFilterLCut::Apply(const oxVector<ssfPlanarEdge*>& edges, ssfPlanarMesh*, void*)
{
    const u32 n = (u32)edges.size();
    if (n < 3)
        return true;
    std::vector<P2f> vectors(n);
    std::vector<f32> lengths(n);
    for (u32 i = 0; i < n; ++i)
    {
        vectors[i] = EdgeVector(edges[i]);
        lengths[i] = Length(vectors[i]);
    }
    // A stable order: sides of equal length keep their outline order on every run.
    std::vector<u32> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](u32 a, u32 b) { return lengths[a] < lengths[b]; });
    s64 first = -1;
    s64 partner = -1;
    for (u32 side : order)
    {
        // n is added first, as side is unsigned and 0 - 1 would wrap.
        const u32 prev = (n + side - 1) % n;
        const u32 next = (side + 1) % n;
        const P2f& sideVector = vectors[side];
        // The side arriving at a corner is reversed so that both vectors point away from that
        // corner.
        const f32 gapPrev = mmUtils::ecartAngulaire(Angle(P2f(-vectors[prev].x, -vectors[prev].y)), Angle(sideVector));
        const f32 gapNext = mmUtils::ecartAngulaire(Angle(P2f(-sideVector.x, -sideVector.y)), Angle(vectors[next]));
        if (lengths[next] > lengths[prev] && gapPrev > k_fLCutMinGap)
            partner = prev;
        else if (lengths[next] < lengths[prev] && gapNext > k_fLCutMinGap)
            partner = next;
        if (partner != -1)
        {
            first = side;
            break;
        }
    }
    // Leaves before the flags are touched, so marks of an earlier filter remain.
    if (partner == -1)
        return true;
    for (u32 i = 0; i < n; ++i)
        if (vplzRoadDistance* distance = RoadDistanceOf(edges[i]))
            distance->SetNoOffset(!(i == (u32)first || i == (u32)partner));
    return true;
}
