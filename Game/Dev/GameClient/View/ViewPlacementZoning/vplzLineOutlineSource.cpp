// The line road map's outline segments, built once per band and copied out on
// every request.
#include "vplzLineOutlineSource.h"

namespace
{
// The modulo closes the ring: with 4 points, the last segment runs from point 3 back to point 0. A
// one-point ring gives a segment from the point to itself, and an empty ring adds nothing.
void LosAppendRing(oxVector<vplzOutlineSegment>& out, const oxVector<P3f>& ring, const oxVector<vplzRoad*>& roads,
                   u8 kind)
{
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i)
        out.push_back(vplzOutlineSegment(ring[i], ring[(i + 1) % n], kind, i < roads.size() ? roads[i] : nullptr));
}
} // namespace

void vplzLineOutlineSource::CollectOutlineSegments(oxVector<vplzOutlineSegment>& segments) const
{
    for (const vplzOutlineSegment& segment : m_vSegments)
        segments.push_back(segment);
}

// Nothing is cleared first, so a further call adds its segments after those already held.
bool vplzLineOutlineSource::BuildSegments(const oxVector<P3f>& outerRing, const oxVector<P3f>& innerRing,
                                          const oxVector<vplzRoad*>& outerRoads, const oxVector<vplzRoad*>& innerRoads)
{
    LosAppendRing(m_vSegments, outerRing, outerRoads, 1);
    LosAppendRing(m_vSegments, innerRing, innerRoads, 0);
    return true;
}
