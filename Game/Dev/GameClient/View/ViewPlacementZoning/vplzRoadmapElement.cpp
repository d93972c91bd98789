/*
 * Gives a road-map road its state and answers questions about it from the network. Each setter
 * puts the road in one place type and sets or drops its network line, leaving whatever it does not
 * mention as it was. Width, straightness and crossings all go through GetNetworkRoad, so a road
 * with no line of its own can still answer through its zone road or the road it lies along. The
 * ring distances at the end build on that same width.
 */
#include "vplzRoadmapElement.h"

#include "ceEntity.h"
#include "mmGeom2D.h"
#include "ceEntityPrototype.h"
#include "sbEPrototypeSection.h"
#include "stConnectorPlug.h"
#include "stCoTransportLine.h"
#include "stPsTransportLine.h"
#include "vplzPlacementSurface.h"
#include "vplzRoadmapGeometry.h"

namespace
{
f32 vplzLineWidthOf(const ceEntityPrototype* prototype)
{
    const auto* section =
        prototype
            ? static_cast<const stPsTransportLine*>(prototype->GetSection(sbEPrototypeSection_TRANSPORTLINE, false))
            : nullptr;
    return section ? section->GetDimension().y : 0.f;
}
} // namespace

void vplzRoad::SetAdding(const P2f& start, const P2f& end, ceEntityPrototype* prototype)
{
    m_ePlaceType = vplzERoadPlaceType_ADDING;
    m_pLine = nullptr;
    m_pAlong = nullptr;
    m_Start = start;
    m_End = end;
    m_pPrototype = prototype;
}

bool vplzRoad::SetExistingFromLine(stCoTransportLine* line)
{
    m_ePlaceType = vplzERoadPlaceType_EXISTING;
    m_pLine = line;
    // A null line still leaves the road EXISTING and without a line; its ends and prototype keep
    // their old values.
    if (!line)
        return false;
    if (ceEntity* entity = line->GetEntity())
        m_pPrototype = entity->GetPrototype();
    if (const stConnectorPlug* plug = line->GetPlug(0))
        m_Start = P2f(plug->GetPosition().x, plug->GetPosition().y);
    if (const stConnectorPlug* plug = line->GetPlug(1))
        m_End = P2f(plug->GetPosition().x, plug->GetPosition().y);
    return true;
}

// The ends come from the caller rather than the plugs, so several roads can each cover a piece of
// one line.
void vplzRoad::SetExisting(const P2f& start, const P2f& end, stCoTransportLine* line)
{
    m_ePlaceType = vplzERoadPlaceType_EXISTING;
    m_pLine = line;
    m_Start = start;
    m_End = end;
    if (line && line->GetEntity())
        m_pPrototype = line->GetEntity()->GetPrototype();
}

void vplzRoad::SetContinuing(ceEntityPrototype* prototype)
{
    m_ePlaceType = vplzERoadPlaceType_CONTINUING;
    m_pLine = nullptr;
    m_pPrototype = prototype;
}

void vplzRoad::SetTesting(const P2f& start, const P2f& end)
{
    m_ePlaceType = vplzERoadPlaceType_TESTING;
    m_pLine = nullptr;
    m_Start = start;
    m_End = end;
}

bool vplzRoad::SetFromPolyline(const oxVector<P2f>& points, bool testing, ceEntityPrototype* prototype)
{
    // Checked before any write, since front and back need points and a refused call must leave the
    // road untouched.
    if (points.size() < 2)
        return false;
    m_ePlaceType = testing ? vplzERoadPlaceType_TESTING : vplzERoadPlaceType_ADDING;
    m_Start = points.front();
    m_End = points.back();
    m_pLine = nullptr;
    m_vRoadPolyline = points;
    m_pPrototype = prototype;
    return true;
}

stCoTransportLine* vplzRoad::GetNetworkRoad() const
{
    if (m_pLine)
        return m_pLine;
    ceEntity* entity = m_pZoneRoad ? m_pZoneRoad->GetState().GetEntity() : nullptr;
    // Only a road set along itself is caught here, so a chain of such links has to end somewhere.
    if (!entity && m_pAlong && m_pAlong != this)
        return m_pAlong->GetNetworkRoad();
    return entity ? static_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                  : nullptr;
}

f32 vplzRoad::GetLineWidth() const
{
    // A network road decides alone: when its prototype has no transport-line section the width is
    // 0, not that of the own prototype.
    if (const stCoTransportLine* line = GetNetworkRoad())
        return vplzLineWidthOf(line->GetEntity() ? line->GetEntity()->GetPrototype() : nullptr);
    return vplzLineWidthOf(m_pPrototype);
}

bool vplzRoad::IsNetworkRoadStraight() const
{
    const stCoTransportLine* line = GetNetworkRoad();
    return line && line->IsStraightLine();
}

bool vplzRoad::IntersectLine(const P2f& origin, const P2f& direction, P2f& out, bool forwardOnly)
{
    // Filled once, from the ends and network road of the first call; a later change of either
    // reaches a longer polyline only after it is emptied.
    if (m_vNetworkPolyline.empty())
    {
        // The network road's points between this road's two ends.
        m_vNetworkPolyline.push_back(m_Start);
        if (const stCoTransportLine* line = GetNetworkRoad())
        {
            oxVector<P3f> points;
            line->GetPolyline(points);
            oxVector<P2f> flat;
            for (const P3f& p : points)
                flat.push_back(P2f(p.x, p.y));
            vplzRoadmapGeometry::AppendVerticesBetween(m_vNetworkPolyline, flat, m_Start, m_End);
        }
        m_vNetworkPolyline.push_back(m_End);
    }
    // t counts in lengths of direction and s runs 0 to 1 along the segment, ends included. From
    // (0,0) along (2,0), the segment (5,-2) to (5,2) gives t = 2.5, s = 0.5 and the point (5,0).
    auto crosses = [&](const P2f& a, const P2f& b, f32& t) {
        f32 s = 0.f;
        return mmGeom2D::IntersectLines(origin, direction, a, b - a, t, s) == 2 && s >= 0.f && s <= 1.f;
    };
    f32 t = 0.f;
    bool met = false;
    if (m_vNetworkPolyline.size() == 2)
        met = crosses(m_Start, m_End, t);
    else
        for (size_t i = 0; i + 1 < m_vNetworkPolyline.size() && !met; ++i)
            met = crosses(m_vNetworkPolyline[i], m_vNetworkPolyline[i + 1], t);
    if (!met || (forwardOnly && t < 0.f))
        return false;
    out = origin + direction * t;
    return true;
}

f32 vplzRoadDistance::GetRoadDistance(s32 type, const f32& depth, const f32& roadWidth) const
{
    if (!m_pRoad)
        return 0.f;
    // With line width 8, depth 20 and road width 6, half is 4, d is 20 and w is 3: types 0 to 3
    // give 4, 47, 27 and 30, others 20.
    const f32 half = m_bNoOffset ? 0.f : m_pRoad->GetLineWidth() * 0.5f;
    const f32 d = m_bNoOffset ? 0.f : depth;
    const f32 w = m_bNoOffset ? 0.f : roadWidth * 0.5f;
    switch (type)
    {
    case 0: // EXTERN_OUTLINE
        return half;
    case 1: // INTERN_ROAD_TESTING
        // The plain depth is added beside d, so with no offset this case gives 20 where the others
        // give 0.
        return d + half + depth + w;
    case 2: // INTERN_ROAD_VALIDATED
        return d + half + w;
    case 3: // INTERN_OUTLINE
        return d + half + 2.f * w;
    default:
        return d;
    }
}
