// The transport manager's queries of the placement tools (the nearest point on
// a line and the nearest free plug among given collision shapes) and of the
// budget (the lines' upkeep).
#include <cfloat>
#include <cmath>

#include "ceEntity.h"
#include "mmGeom2D.h"
#include "sbCoBasePosition.h"
#include "sclCollisionShape.h"
#include "stCoTransportLine.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "stTransportManager.h"
#include "strPsPlug.h"

namespace
{
constexpr s32 kQueryPositionType = 26;

P2f PlaneOf(const P3f& p) { return P2f(p.x, p.y); }

// The line's polyline over its cut sections: the section starts from the
// first begin-cut section (the first when there is none) up to the first
// end-cut section, then that section's start (the raised road end without one).
void CutPolyline(const stCoTransportLine& line, oxVector<P3f>& out)
{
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
        for (u32 i = 0; i + 1 < polyline.size(); ++i)
        {
            f32 t = 0.0f;
            const f32 squared = mmGeom2D::ProjectPointOnSegment(p, PlaneOf(polyline[i]), PlaneOf(polyline[i + 1]), t);
            if (squared < bestSquared)
            {
                bestSquared = squared;
                best = line;
                nearest = polyline[i] + (polyline[i + 1] - polyline[i]) * t;
            }
        }
    }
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
        for (u32 i = 0; connector && i < connector->GetPlugCount(); ++i)
        {
            stConnectorPlug* plug = connector->GetPlug(i);
            const strPsPlug* definition = plug ? plug->GetPsPlug() : nullptr;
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
    if (company && *company)
        return 0;
    s64 sum = 0;
    for (const stCoTransportLine* line : m_vpLines)
        if (line && line->GetUpkeepCost() != 0)
            sum += line->GetUpkeepCost();
    return sum;
}
