/*
 * Turns a component, a section index and an optional route into the point where an icon stands.
 * The constructor settles the section index once; positions are then worked out afresh from the
 * line at each call, so nothing is cached here. On a line, GetPosition tries the route's halting
 * point and falls back to the kerb, while a marker without a route gets the section's midpoint. A
 * component that is no line goes straight to GetKerbPosition, which copies that component's own
 * position.
 */
#include "dtRouteMarker.h"

#include <memory>

#include "ceComponent.h"
#include "sbCoBasePosition.h"
#include "sltLayoutMarker.h"
#include "smtMetaJunction.h"
#include "splPlayerManager.h"
#include "stCoTransportLine.h"
#include "stRouteStop.h"
#include "stTransportRouteManager.h"
#include "stTransportSection.h"

dtRouteMarker::dtRouteMarker(const ceComponent* component, u32 section, const stCoTransportRoute* route, bool reversed)
    : m_pComponent(component)
    , m_uSection(section)
    , m_pRoute(route)
    , m_bReversed(reversed)
{
    // With a null component or one that is no line the index stays as given. On a line, markers
    // made from two sections of one piece end on the same section and so compare equal.
    if (const stCoTransportLine* line = GetLine())
        m_uSection = s_PieceMiddleSection(*line, section);
}

u32 dtRouteMarker::s_PieceMiddleSection(const stCoTransportLine& line, u32 section)
{
    // Half the piece's length: the walk takes the fraction 0.5 of the piece (1 - 0.5 on a
    // reversed section, the same), and answers the last marked section it visits when none holds
    // it, the given index when it visits none.
    if (section >= line.GetSectionCount(false))
        return section;
    // A piece 80 long is searched at 40. The answer is signed: without the test below, a negative
    // one would become a huge index.
    const s32 found = line.FindSectionAtLayoutPosition(0.5f * line.GetDimension().x, (s32)section, false);
    return found >= 0 ? (u32)found : section;
}

bool dtRouteMarker::s_IsLeftHandTraffic()
{
    const splPlayerManager* players = splPlayerManager::s_FindInstance();
    return players && !players->IsDriveOnRight();
}

const stCoTransportLine* dtRouteMarker::GetLine() const { return dynamic_cast<const stCoTransportLine*>(m_pComponent); }

P3f dtRouteMarker::GetPosition() const { return GetPosition(s_IsLeftHandTraffic()); }

P3f dtRouteMarker::GetPosition(bool leftHandTraffic) const
{
    const stCoTransportLine* line = GetLine();
    if (!line)
        return GetKerbPosition(leftHandTraffic);
    P3f middle(0, 0, 0);
    // An index past the line's end gives the origin, not an error.
    if (m_uSection >= line->GetSectionCount(false))
        return middle;
    line->GetSectionMidpoint(middle, (s32)m_uSection, false);
    if (!m_pRoute)
        return middle;
    P3f halt(0, 0, 0);
    if (FindRouteHalt(*line, halt))
        return halt;
    return GetKerbPosition(leftHandTraffic);
}

P3f dtRouteMarker::GetKerbPosition(bool leftHandTraffic) const
{
    P3f out(0, 0, 0);
    const stCoTransportLine* line = GetLine();
    if (!line)
    {
        if (const auto* position = dynamic_cast<const sbCoBasePosition*>(m_pComponent))
            position->CopyPosition(out);
        return out;
    }
    if (m_uSection >= line->GetSectionCount(false))
        return out;
    const stSectionFrame frame = line->ComputeSectionFrame((s32)m_uSection, m_bReversed, false);
    f32 width = line->GetRoadWidth();
    if (leftHandTraffic)
        width = -width;
    // The side vectors point to the left of the direction of travel.
    const P2f across = (frame.m_vStartStep + frame.m_vEndStep) * -0.5f;
    // A section from (0, 0) to (10, 0) with both side vectors (0, 1) has across (0, -1). At width
    // 16 the icon stands at (5, -8); with left-hand traffic the negated width puts it at (5, 8).
    return P3f((frame.m_vStart.x + frame.m_vEnd.x) * 0.5f + across.x * width * 0.5f,
               (frame.m_vStart.y + frame.m_vEnd.y) * 0.5f + across.y * width * 0.5f,
               (frame.m_vStart.z + frame.m_vEnd.z) * 0.5f);
}

bool dtRouteMarker::FindRouteHalt(const stCoTransportLine& line, P3f& out) const
{
    const stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance();
    const stTransportSection* section = line.GetSection(m_uSection, false);
    if (!routes || !section)
        return false;
    for (const sltLayoutMarkerPtr& marker : section->GetMarkers())
    {
        const stRouteStop* stop = routes->FindRouteByDefinition(marker);
        if (!stop || stop->FindRouteEntry(m_pRoute) < 0)
            continue;
        // The stop of the route on this section decides, halting point or not.
        if (!stop->HasMetaJunctions() || !stop->GetMetaJunctions()[0])
            return false;
        // Only the stop's first meta junction is read; a null one has already sent the caller to
        // the kerb.
        stop->GetMetaJunctions()[0]->GetPosition(out);
        return true;
    }
    return false;
}
