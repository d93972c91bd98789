/*
 * Rejoins connector plugs that lie on exactly the same point. The collecting functions pick plugs
 * by box or by point, and ReconnectPlugsAt sorts those at one point by the kind of their owner. A
 * building at the point takes precedence over a junction. A plug is disconnected from its old link
 * before it is attached to the new one.
 */
#include "stPlugReconnection.h"

#include "stCoTransportLine.h"
#include "stConnectorBuilding.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "strPsPlug.h"

void stPlugReconnection::CollectPlugsInBox(const oxVector<stConnectorBase*>& connectors,
                                           oxVector<stConnectorPlug*>& plugs, oxVector<P3f>& points,
                                           const f32 (&box)[4])
{
    ForEachPlug(connectors, [&](stConnectorPlug* plug) {
        const P3f& at = plug->GetPosition();
        // The box is tested in x and y only, so height does not matter. Plugs and points grow
        // together, so entries added here pair up by index.
        if (at.x >= box[0] && at.x <= box[2] && at.y >= box[1] && at.y <= box[3])
        {
            plugs.push_back(plug);
            points.push_back(at);
        }
    });
}

void stPlugReconnection::CollectPlugsAtPoint(std::span<stConnectorPlug* const> plugs, const P3f& point,
                                             oxVector<stConnectorPlug*>& out)
{
    for (stConnectorPlug* plug : plugs)
    {
        if (!plug)
            continue;
        const P3f& at = plug->GetPosition();
        // The comparison is exact, without tolerance: plugs a tiny distance apart count as
        // separate spots.
        if (at.x == point.x && at.y == point.y && at.z == point.z)
            out.push_back(plug);
    }
}

bool stPlugReconnection::PointLess(const P3f& a, const P3f& b)
{
    // A strict order that fits sorting: (1,5,0) comes before (2,0,0), and equal points are not
    // less than each other.
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    return a.z < b.z;
}

void stPlugReconnection::ReconnectPlugs(const oxVector<stConnectorPlug*>& plugs, const oxVector<P3f>& points)
{
    SpotScratch scratch;
    // A point listed twice is worked through twice, so pass distinct points for one pass per spot.
    for (const P3f& point : points)
        ReconnectPlugsAt(plugs, point, scratch);
}

void stPlugReconnection::ReconnectPlugsAt(std::span<stConnectorPlug* const> plugs, const P3f& point,
                                          SpotScratch& scratch)
{
    oxVector<stConnectorPlug*>& here = scratch.m_vpHere;
    oxVector<stConnectorPlug*>& buildings = scratch.m_vpBuildings;
    oxVector<stConnectorPlug*>& lines = scratch.m_vpLines;
    // The scratch lists are emptied first, so the plugs span must not view one of them.
    here.clear();
    buildings.clear();
    lines.clear();
    CollectPlugsAtPoint(plugs, point, here);
    stConnectorJunction* junction = nullptr;
    for (stConnectorPlug* plug : here)
    {
        stConnectorBase* owner = plug->GetOwner();
        if (!owner)
            continue;
        // The owner's kind decides the cast. If several junctions share the point, the last one is
        // used.
        if (owner->IsKindOf(stEConnectorKind_JUNCTION))
            junction = static_cast<stConnectorJunction*>(owner);
        else if (owner->IsKindOf(stEConnectorKind_BUILDING))
            buildings.push_back(plug);
        else if (owner->IsKindOf(stEConnectorKind_LINE))
            lines.push_back(plug);
    }
    if (!lines.empty() && !buildings.empty())
    {
        stConnectorPlug* entrance = buildings[0];
        // Attaches only when exactly one line ends here and the entrance's plug allows it.
        if (lines.size() == 1 && entrance->GetPsPlug() && entrance->GetPsPlug()->GetIsAttach())
        {
            lines[0]->Disconnect();
            static_cast<stConnectorBuilding*>(entrance->GetOwner())->AttachPlugTo(lines[0], entrance);
        }
        // Returns even if nothing was attached, so lines at an entrance are not joined to a
        // junction on the same point.
        return;
    }
    // A single line end on a junction is left as it is.
    if (lines.size() < 2 || !junction)
        return;
    for (stConnectorPlug* plug : lines)
    {
        auto* line = static_cast<stConnectorLine*>(plug->GetOwner());
        // Picks the opposite end of the line, whichever end this plug is.
        stConnectorPlug* other = plug == line->GetEndPlug(0) ? line->GetEndPlug(1) : line->GetEndPlug(0);
        // A one-piece loop lying in the junction keeps its ends as they are
        // (the line's sections are looked up only for an end whose other end
        // is in this junction).
        if (other && other->GetLinkedConnector() == junction)
        {
            const auto* component = dynamic_cast<const stCoTransportLine*>(line->GetOwner());
            // An owner that is not a stCoTransportLine counts as 0 sections and is skipped as
            // well.
            if ((component ? component->GetSectionCount(true) : 0) < 2)
                continue;
        }
        plug->Disconnect();
        junction->AttachPlugTo(plug, junction->GetCentralPlug());
    }
}
