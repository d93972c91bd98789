#pragma once
// Where the route display puts an icon on the road network: a marker names a network component
// and a section of it, optionally the route it belongs to, and the direction the section is taken
// in. On a road line the marker moves at once to the section that holds the middle of its road
// piece; its icon stands at the route's first halting point when a stop of that section serves
// the route, else beside the road on the side vehicles drive on for its direction, or at the
// section's middle for a marker of no route.
#include "mmPnt.h"
#include "oxTypes.h"

class ceComponent;
class stCoTransportLine;
class stCoTransportRoute;

struct dtRouteMarker
{
    dtRouteMarker() = default;
    // On a road line the section index becomes the section of the line's cut array that holds
    // the middle of the road piece the given section belongs to (the given index when the walk
    // over that piece meets no marked section).
    dtRouteMarker(const ceComponent* component, u32 section, const stCoTransportRoute* route, bool reversed = false);

    // The icon position; the traffic side from the player manager (right-hand without one).
    P3f GetPosition() const;
    // The same with the traffic side given.
    P3f GetPosition(bool leftHandTraffic) const;
    // The position beside a road line's section, taken in the marker's direction: its middle
    // moved across by half the road's width against the mean of its two side vectors (to the
    // right of the direction of travel; to the left with left-hand traffic). A component that is
    // no road line: its own position.
    P3f GetKerbPosition(bool leftHandTraffic) const;

    // The section of the line that holds the middle of the road piece of the given section.
    static u32 s_PieceMiddleSection(const stCoTransportLine& line, u32 section);
    // Whether vehicles drive on the left, by the player manager's locale choice (false without it).
    static bool s_IsLeftHandTraffic();

    bool operator==(const dtRouteMarker& other) const
    {
        return m_pComponent == other.m_pComponent && m_uSection == other.m_uSection && m_pRoute == other.m_pRoute &&
               m_bReversed == other.m_bReversed;
    }

    const ceComponent* m_pComponent = nullptr;
    u32 m_uSection = 0;
    const stCoTransportRoute* m_pRoute = nullptr;
    bool m_bReversed = false;

private:
    // The line of a marker on a road line; null otherwise.
    const stCoTransportLine* GetLine() const;
    // The first halting point of a stop held on one of the section's markers that serves the
    // route; false when none has one.
    bool FindRouteHalt(const stCoTransportLine& line, P3f& out) const;
};
