// The track manager's debug drawing: metatracks, lane connections, plugs,
// metajunctions, speed labels and building collision boxes.
#include <cstdio>

#include "mgShape3D.h"
#include "sbCoEntityPosition.h"
#include "sbSimLinks.h"
#include "smtMetaJunction.h"
#include "smtMetaLane.h"
#include "smtMetaLaneConnection.h"
#include "smtMetaLaneEnd.h"
#include "smtMetaTrack.h"
#include "smtPsMetaLane.h"
#include "stConnectorBase.h"
#include "stConnectorJunction.h"
#include "stConnectorPlug.h"
#include "strPsJunction.h"
#include "strPsTrack.h"
#include "strTrackManager.h"
#include "strTrackParams.h"

namespace
{
// The lifts change only the height. Tracks are raised more than lane connections, so the two stay
// apart where they cover the same ground.
constexpr f32 kTrackLift = 0.5f;
constexpr f32 kLaneConnectionLift = 0.3f;

P3f strRaised(const P3f& point, f32 lift) { return P3f(point.x, point.y, point.z + lift); }

// A missing junction yields the origin, so a line or label that uses one is drawn towards 0, 0, 0
// instead of being dropped.
P3f strJunctionPoint(const smtMetaJunction* junction)
{
    P3f point(0.0f, 0.0f, 0.0f);
    if (junction)
        junction->GetPosition(point);
    return point;
}

// A junction metatrack: each lane's tracks as lines, the lane's first and
// last line reaching the metatrack's end metajunctions.
void strDrawJunctionTrack(const smtMetaTrack& track, const mgColor& color, mgShape3D& shape)
{
    const stConnectorBase* owner = track.GetOwner();
    for (const smtMetaLane& lane : track.GetLanes())
    {
        // The lines are gathered before drawing because the last one is known only when all
        // entries have been read. A lane with a single usable piece has both of its ends replaced
        // and becomes one straight line between the two metajunctions.
        oxVector<std::pair<P3f, P3f>> lines;
        for (const smtMetaLane::Entry& entry : lane.GetEntries())
        {
            if (!entry.m_pPrototype)
                continue;
            for (const smtPsMetaLane::TrackEntry& piece : entry.m_pPrototype->GetTracks())
            {
                const strPsTrack* ps = piece.m_pTrack;
                const strPsJunction* from = ps ? ps->GetJunction(piece.m_bReversed ? 1 : 0) : nullptr;
                const strPsJunction* to = ps ? ps->GetJunction(piece.m_bReversed ? 0 : 1) : nullptr;
                // Without an owner there is no way to turn local positions into world ones, so
                // each piece is skipped and the lane draws nothing.
                if (!from || !to || !owner)
                    continue;
                P3f a, b;
                owner->ToWorldPosition(a, from->GetLocalPos(), 0, sbEDockingPos_NONE);
                owner->ToWorldPosition(b, to->GetLocalPos(), 0, sbEDockingPos_NONE);
                lines.push_back({a, b});
            }
        }
        if (lines.empty())
            continue;
        lines.front().first = strJunctionPoint(track.GetEnd(0));
        lines.back().second = strJunctionPoint(track.GetEnd(1));
        for (const std::pair<P3f, P3f>& line : lines)
            shape.DrawLine(strRaised(line.first, kTrackLift), strRaised(line.second, kTrackLift), color);
    }
}

void strDrawLineTrack(const smtMetaTrack& track, const stConnectorBase& line, mgShape3D& shape)
{
    // The plain colour is kept for a line that has exactly one metatrack; with two or more, each
    // of them gets the shared colour.
    const mgColor color =
        line.GetMetaTracks().size() != 1 ? strTrackManager::s_MetaTrackSharedColor : strTrackManager::s_MetaTrackColor;
    const smtMetaTrackLineSections* sections = track.GetLineSections();
    if (!sections)
        return;
    // Both end sections are included. A section that gives no segment leaves a gap while the rest
    // is still drawn.
    for (u32 k = track.GetEndSection(0); k <= track.GetEndSection(1); ++k)
    {
        P3f start, end;
        if (sections->GetSectionSegment(k, start, end))
            shape.DrawLine(strRaised(start, kTrackLift), strRaised(end, kTrackLift), color);
    }
}

void strDrawLaneConnection(const smtMetaLaneConnection& connection, u32 car, bool curved, mgShape3D& shape)
{
    // The vehicle id is tested first, so the connection is not asked about a type that was not
    // found; in that case it gets the blue used for connections closed to the type.
    const mgColor color = car != strTrackManager::E_NO_VEHICLE && connection.AllowsVehicleType(car)
                              ? mgColor(255, 100, 100, 100)
                              : mgColor(0, 0, 255, 100);
    if (!connection.GetEnd(0) || !connection.GetEnd(1))
        return;
    P3f a, b;
    connection.GetEnd(0)->GetPosition(a);
    connection.GetEnd(1)->GetPosition(b);
    // A curve needs at least two points. With fewer, or with curves switched off, the connection
    // falls back to a straight line between its two lane ends.
    if (curved && connection.GetCurve().size() >= 2)
    {
        oxVector<P3f> points;
        for (const P3f& point : connection.GetCurve())
            points.push_back(strRaised(point, kLaneConnectionLift));
        shape.DrawCurve(points, color);
        return;
    }
    shape.DrawLine(strRaised(a, kLaneConnectionLift), strRaised(b, kLaneConnectionLift), color);
}

// Labels a metatrack with the params of its fastest lane and two lengths. The longest lane is
// tracked separately from the fastest: with lanes of 40 at speed 50 and 42 at speed 30, the text
// names the params of the first but shows 42.00, followed by the metatrack's own length.
void strDrawSpeedLabel(const smtMetaTrack& track)
{
    const sbSimLinks::DebugTextFn write = sbSimLinks::s_Get().m_pfnDebugText;
    const strTrackParams* best = nullptr;
    f32 bestSpeed = 0.0f, longest = 0.0f;
    for (const smtMetaLane& lane : track.GetLanes())
    {
        if (lane.GetLength() > longest)
            longest = lane.GetLength();
        const strTrackParams* params = lane.GetParams();
        const f32 speed = params ? params->GetMaxSpeed(2) : 0.0f;
        // Lanes without params count as speed 0 and cannot win. On equal speeds the earlier lane
        // stays, and if no lane has a speed above 0 there is no label.
        if (speed != 0.0f && speed > bestSpeed)
        {
            bestSpeed = speed;
            best = params;
        }
    }
    if (!best || !write)
        return;
    const P3f a = strJunctionPoint(track.GetEnd(0)), b = strJunctionPoint(track.GetEnd(1));
    char text[256];
    // A long name is cut to fit the buffer, and the text stays terminated.
    std::snprintf(text, sizeof(text), "%s : %.2f - %.2f", best->GetName().c_str(), longest, track.GetLength());
    write(P3f((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f), mgColor(255, 0, 0, 100), text);
}

// A linked connector takes precedence over a linked plug. A plug with neither gets 0, which makes
// its second sphere colour fully transparent.
u8 strPlugAlpha(const stConnectorPlug& plug)
{
    if (plug.GetLinkedConnector())
        return 200;
    return plug.GetLinkedPlug() ? 100 : 0;
}
} // namespace

void strTrackManager::Render(mgShape3D& shape)
{
    if (m_bRenderMetaTrackSpawn)
    {
        // The phase moves by a fixed step for each call, not by elapsed time, and returns to 0
        // after about a thousand calls.
        m_fSpawnPhase += 0.2f;
        if (m_fSpawnPhase > 200.0f)
            m_fSpawnPhase = 0.0f;
    }
    if (m_bRenderPlug || m_bRenderMetaJunction || m_bRenderMetaTrack || m_bRenderMetaTrackSpawn ||
        m_bRenderMetaLaneConnection || m_bRenderMetaTrackSpeed)
    {
        if (m_bRenderMetaTrack || m_bRenderMetaLaneConnection)
        {
            // The id is looked up once here and handed to each lane connection, rather than
            // searched again for every link.
            const u32 car = GetVehicleTypeId("Car", false);
            for (const stConnectorBase* connector : m_vpConnector)
            {
                if (!connector)
                    continue;
                if (m_bRenderMetaTrack)
                    for (const smtMetaTrack* track : connector->GetMetaTracks())
                        if (track)
                            RenderMetaTrack(*track, shape);
                // The cast is tried only for connectors of the junction kind and only when lane
                // connections are shown; a null result simply skips the links below.
                const stConnectorJunction* junction =
                    m_bRenderMetaLaneConnection && connector->IsKindOf(stEConnectorKind_JUNCTION)
                        ? dynamic_cast<const stConnectorJunction*>(connector)
                        : nullptr;
                if (junction)
                    for (const smtMetaLaneConnection* link : junction->GetLinks())
                        if (link)
                            strDrawLaneConnection(*link, car, m_bRenderTrackCurved, shape);
            }
        }
        for (const stConnectorBase* connector : m_vpConnector)
        {
            if (!connector)
                continue;
            if (m_bRenderPlug)
                for (u32 i = 0; i < connector->GetPlugCount(); ++i)
                {
                    const stConnectorPlug* plug = connector->GetPlug(i);
                    // A connector may list a plug that it does not own. Drawing it only from its
                    // owner's list keeps a plug that two connectors list from being drawn twice.
                    if (plug && plug->GetOwner() == connector)
                        shape.DrawSphere(plug->GetPosition(), 0.6f, mgColor(0, 255, 0, 100),
                                         mgColor(0, 255, 0, strPlugAlpha(*plug)));
                }
            if (m_bRenderMetaJunction)
                for (const smtMetaJunction* junction : connector->GetMetaJunctions())
                {
                    if (!junction)
                        continue;
                    const mgColor color = junction->GetClassType() == smtMetaJunction::E_CLASS_TRAFFIC
                                              ? mgColor(0, 0, 255, 100)
                                              : mgColor(255, 0, 0, 100);
                    // The number of lanes at the metajunction sets how solid the second colour is:
                    // none gives 0, two give 120, four or more give 255.
                    shape.DrawSphere(
                        strJunctionPoint(junction), 1.0f, color,
                        mgColor(color.r, color.g, color.b, GetMetaJunctionAlpha((u32)junction->GetLanes().size())));
                }
            if (m_bRenderMetaTrackSpeed)
                for (const smtMetaTrack* track : connector->GetMetaTracks())
                    if (track)
                        strDrawSpeedLabel(*track);
        }
    }
    // This stands outside the block above, so the boxes can be shown with all the other drawing
    // switched off.
    if (m_bRenderBuildingCollision)
        for (const stConnectorBase* connector : m_vpConnector)
        {
            sbCoEntityPosition* position =
                connector ? dynamic_cast<sbCoEntityPosition*>(connector->GetOwner()) : nullptr;
            if (!position || !position->GetCollisionShape())
                continue;
            const P3f size = position->GetShapeSize();
            mmMatrix44 frame;
            position->GetMatrix(frame);
            // The box is centred on the entity in x and y but stands on its base: a size of 10, 6,
            // 4 runs from -5, -3, 0 to 5, 3, 4 in the entity's own frame.
            shape.DrawAABox(frame, P3f(-size.x * 0.5f, -size.y * 0.5f, 0.0f), P3f(size.x * 0.5f, size.y * 0.5f, size.z),
                            mgColor(0, 0, 255, 60));
        }
}

// A metatrack without an owner takes the second branch too, where its pieces are skipped, so
// nothing is drawn for it.
void strTrackManager::RenderMetaTrack(const smtMetaTrack& track, mgShape3D& shape) const
{
    const stConnectorBase* owner = track.GetOwner();
    if (owner && owner->IsKindOf(stEConnectorKind_LINE))
        strDrawLineTrack(track, *owner, shape);
    else
        strDrawJunctionTrack(track, s_MetaTrackColor, shape);
}
