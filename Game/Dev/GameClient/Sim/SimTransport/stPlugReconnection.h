#pragma once
// After a load, plugs lying on the same spot are joined again: a road end on
// a building entrance is attached to it, road ends on a junction are plugged
// into it. The track manager's load check gathers the plugs cell by cell.
#include <span>

#include "mmPnt.h"
#include "oxVector.h"
#include "stConnectorBase.h"

class stConnectorPlug;

class stPlugReconnection
{
public:
    // fn(plug) for every plug of the listed connectors (null entries and
    // plugs skipped), in list order, then plug index order.
    template <class Fn>
    static void ForEachPlug(const oxVector<stConnectorBase*>& connectors, Fn&& fn)
    {
        for (const stConnectorBase* connector : connectors)
            if (connector)
                for (u32 i = 0; i < connector->GetPlugCount(); ++i)
                    if (stConnectorPlug* plug = connector->GetPlug(i))
                        fn(plug);
    }
    // The plugs of the connectors whose position lies in the box (x0, y0,
    // x1, y1; bounds included), with their positions.
    static void CollectPlugsInBox(const oxVector<stConnectorBase*>& connectors, oxVector<stConnectorPlug*>& plugs,
                                  oxVector<P3f>& points, const f32 (&box)[4]);
    // The plugs of the list exactly at the point (x, y and z).
    static void CollectPlugsAtPoint(std::span<stConnectorPlug* const> plugs, const P3f& point,
                                    oxVector<stConnectorPlug*>& out);
    // By x, then y, then z.
    static bool PointLess(const P3f& a, const P3f& b);
    // At each point: one road end on an entrance that attaches is attached to
    // it; else two or more road ends on a junction are plugged into it.
    static void ReconnectPlugs(const oxVector<stConnectorPlug*>& plugs, const oxVector<P3f>& points);
    // The lists one point's reconnection fills, kept by a caller that joins
    // many points so that they are not made again for each.
    struct SpotScratch
    {
        oxVector<stConnectorPlug*> m_vpHere;
        oxVector<stConnectorPlug*> m_vpBuildings;
        oxVector<stConnectorPlug*> m_vpLines;
    };
    // The reconnection of one point over the plugs of the span (those exactly
    // at the point take part).
    static void ReconnectPlugsAt(std::span<stConnectorPlug* const> plugs, const P3f& point, SpotScratch& scratch);
};
