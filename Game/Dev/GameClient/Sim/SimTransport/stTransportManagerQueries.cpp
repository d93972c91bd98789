// The transport manager's queries of the placement tools (the nearest point on
// a line and the nearest free plug among given collision shapes, the preview's
// connectors and shapes), the route events of a change and the budget (the
// lines' upkeep).
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ceEntity.h"
#include "cmeMessage.h"
#include "mmGeom2D.h"
#include "sbCoBasePosition.h"
#include "sbSimMessenger.h"
#include "sclCollisionShape.h"
#include "sltLayoutMarker.h"
#include "stCoTransportLine.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "stNetworkUpdateSupport.h"
#include "stTransportManager.h"
#include "strPsPlug.h"

namespace
{
// Answers questions about the network without changing it, mostly from lists that an update has
// left in the manager. The two nearest searches work on shapes the caller has already gathered and
// measure in the ground plane, ignoring height. The preview queries read the copies, the touched
// list and the hidden connectors, so their answers follow the last update. Route events and upkeep
// walk the change set's route records and the manager's lines.
constexpr s32 kQueryPositionType = 26;

P2f PlaneOf(const P3f& p) { return P2f(p.x, p.y); }

// The line's polyline over its cut sections: the section starts from the
// first begin-cut section (the first when there is none) up to the first
// end-cut section, then that section's start (the raised road end without one).
void CutPolyline(const stCoTransportLine& line, oxVector<P3f>& out)
{
    // Of five sections with the begin cut at index 1 and the end cut at index 3, this gives the
    // starts of 1, 2 and 3. Without either cut it gives all five starts and the road end, six
    // points.
    const s32 a = line.FindSectionIndex(stETransportSectionType_BEGINCUT, false);
    const s32 b = line.FindSectionIndex(stETransportSectionType_ENDCUT, false);
    const s32 first = a < 0 ? 0 : a;
    const s32 end = b < 0 ? (s32)line.GetSectionCount() : b;
    for (s32 i = first; i < end; ++i)
        out.push_back(line.GetSection((u32)i)->GetStart());
    out.push_back(b < 0 ? line.GetRoadEndPoint() : line.GetSection((u32)b)->GetStart());
}
} // namespace

stCoTransportLine* stTransportManager::FindNearestLinePoint(const P3f& point,
                                                            const std::vector<sclCollisionShape*>& shapes, P3f& nearest,
                                                            f32& distance) const
{
    stCoTransportLine* best = nullptr;
    f32 bestSquared = FLT_MAX;
    oxVector<P3f> polyline;
    const P2f p = PlaneOf(point);
    for (sclCollisionShape* shape : shapes)
    {
        ceEntity* entity = shape ? shape->GetEntity() : nullptr;
        auto* line =
            entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponentExact(stCoTransportLine::E_COMPONENT_TYPE))
                   : nullptr;
        if (!line)
            continue;
        polyline.clear();
        CutPolyline(*line, polyline);
        // Writing the test as i + 1 < size keeps a polyline of one point, which has no segment,
        // out of the loop.
        for (u32 i = 0; i + 1 < polyline.size(); ++i)
        {
            f32 t = 0.0f;
            const f32 squared = mmGeom2D::ProjectPointOnSegment(p, PlaneOf(polyline[i]), PlaneOf(polyline[i + 1]), t);
            // The strict comparison lets the first of two equally near segments win, so the order
            // of the shapes decides a tie. The output point is written only here and keeps the
            // caller's value when no line is found.
            if (squared < bestSquared)
            {
                bestSquared = squared;
                best = line;
                // The fraction is found in the plane but applied in space, which gives the height
                // on the road. For a segment from (0, 0, 0) to (10, 0, 4) and a point at (5, 3,
                // 9), t is 0.5, the result is (5, 0, 2) and the distance is 3.
                nearest = polyline[i] + (polyline[i + 1] - polyline[i]) * t;
            }
        }
    }
    // Squared values are compared in the loop and the root is taken once. FLT_MAX together with a
    // null result means that nothing was found.
    distance = best ? std::sqrt(bestSquared) : FLT_MAX;
    return best;
}

stConnectorPlug* stTransportManager::FindNearestFreePlug(const P3f& point,
                                                         const std::vector<sclCollisionShape*>& shapes,
                                                         f32& distance) const
{
    stConnectorPlug* best = nullptr;
    f32 bestSquared = FLT_MAX;
    for (sclCollisionShape* shape : shapes)
    {
        ceEntity* entity = shape ? shape->GetEntity() : nullptr;
        auto* position = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kQueryPositionType)) : nullptr;
        stConnectorBase* connector = position ? position->GetConnector() : nullptr;
        // A shape without a connector ends this loop at once, as the connector is part of the loop
        // condition.
        for (u32 i = 0; connector && i < connector->GetPlugCount(); ++i)
        {
            stConnectorPlug* plug = connector->GetPlug(i);
            const strPsPlug* definition = plug ? plug->GetPsPlug() : nullptr;
            // A plug counts as free only if its definition allows attaching and it is linked to
            // neither a plug nor a connector.
            if (!definition || !definition->GetIsAttach() || plug->GetLinkedPlug() || plug->GetLinkedConnector())
                continue;
            const P2f d = PlaneOf(plug->GetPosition()) - PlaneOf(point);
            const f32 squared = d.x * d.x + d.y * d.y;
            if (squared < bestSquared)
            {
                bestSquared = squared;
                best = plug;
            }
        }
    }
    distance = best ? std::sqrt(bestSquared) : FLT_MAX;
    return best;
}

s64 stTransportManager::SumLineUpkeep(const char* company) const
{
    // Only a null or empty company gets the sum; any other name returns 0 before the lines are
    // walked.
    if (company && *company)
        return 0;
    s64 sum = 0;
    for (const stCoTransportLine* line : m_vpLines)
        if (line && line->GetUpkeepCost() != 0)
            sum += line->GetUpkeepCost();
    return sum;
}

void stTransportManager::CollectPreviewConnectors(oxVector<stConnectorBase*>& out) const
{
    auto unflagged = [](stConnectorBase* connector) {
        const ceEntity* entity = connector ? connector->GetEntity() : nullptr;
        // A connector without an entity passes the test; only a flagged entity rules one out.
        return connector && (!entity || !entity->IsFlagged());
    };
    for (const auto& pair : m_vPreviewCopies)
    {
        stCoTransportLine* copy = pair.second;
        if (!copy)
            continue;
        if (unflagged(copy->GetConnector()))
            out.push_back(copy->GetConnector());
        for (u32 end = 0; end < 2; ++end)
            if (stConnectorPlug* plug = copy->GetPlug(end))
                if (stConnectorBase* other = plug->GetConnectedConnector();
                    stNetworkUpdate::JunctionOf(other) && unflagged(other))
                    out.push_back(other);
    }
    stNetworkUpdate::SortByEntity(out);
}

void stTransportManager::PostRouteEvents(ceEntity* routeEntity, u32 data) const
{
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    if (!messenger || !routeEntity)
        return;
    for (const sbRouteRecord& record : m_oChangeSet.m_vRouteRecords)
    {
        // Only records of the given route whose marker still exists are followed to their line.
        if (record.m_pRouteEntity != routeEntity || !record.m_pAttachment)
            continue;
        stCoTransportLine* line = record.m_pAttachment->m_pOwner;
        ceEntity* lineEntity = line ? line->GetEntity() : nullptr;
        if (!lineEntity)
            continue;
        // Searches the full sections, not the cut ones, and sends one message for each section
        // that holds the marker, with that section's index.
        for (u32 i = 0; i < line->GetSectionCount(true); ++i)
            if (line->GetSection(i, true)->HasMarker(record.m_pAttachment.get()))
            {
                cmeMessage message(E_MESSAGE_ROUTE_EVENT, lineEntity);
                message.SetParam<u32>(0, data);
                message.SetParam<u32>(4, i);
                messenger->Send(message);
            }
    }
}

void stTransportManager::ReplaceShapesByPreview(std::vector<sclCollisionShape*>& shapes) const
{
    auto replaced = [this](sclCollisionShape* shape) {
        // Null shapes and plain position shapes stay in the list, even when their entity is among
        // the placed lines.
        if (!shape || shape->IsType(sclECollisionType_ENTITYPOS))
            return false;
        if (ceEntity* entity = shape->GetEntity();
            entity && stNetworkUpdate::Contains(m_oChangeSet.m_vpPlacedLines, entity))
            return true;
        stConnectorBase* connector = stNetworkUpdate::ConnectorOfShape(shape);
        return connector && stNetworkUpdate::Contains(m_vpHiddenConnectors, connector);
    };
    // The originals go out before the touched shapes come in. In the other order, the shape of a
    // placed line that is also touched would be added and then removed again.
    shapes.erase(std::remove_if(shapes.begin(), shapes.end(), replaced), shapes.end());
    for (ceComponent* component : m_vpTouched)
    {
        auto* position = dynamic_cast<sbCoBasePosition*>(component);
        sclCollisionShape* shape = position ? position->GetCollisionShape() : nullptr;
        // A touched shape that is still in the list is not added a second time.
        if (!shape || std::find(shapes.begin(), shapes.end(), shape) != shapes.end())
            continue;
        if (shape->IsType(sclECollisionType_TRANSPORTLINE) || shape->IsType(sclECollisionType_TRANSPORTJUNCTION))
        {
            sclBox2D box;
            shape->GetBoundingBox(box, 0.0f);
        }
        shapes.push_back(shape);
    }
}
