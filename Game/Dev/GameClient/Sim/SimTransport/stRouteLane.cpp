/*
 * Ties a metatrack to one leg of a transport line, counts the path steps of its riders and offers
 * the leg to the path search. Bind has to supply the leg and the line first: until then
 * ExpandSearch offers nothing and congestion is 0. Registered steps raise the load, and
 * unregistering a path takes its steps off again.
 */
#include "stRouteLane.h"

#include "stCoTransportRoute.h"
#include "stPath.h"
#include "stPFCrossingCost.h"
#include "stPFMetaValue.h"
#include "stPathNode2.h"
#include "stPathfinder.h"
#include "smtMetaJunction.h"

void stRouteLane::Clear()
{
    m_pPath = nullptr;
    m_pRoute = nullptr;
    m_apStop[0] = m_apStop[1] = nullptr;
    smtMetaTrack::Clear();
}

void stRouteLane::RegisterPathStep(stPath*, const stPathNode2& node, smtMetaJunction*)
{
    if (node.m_pMetaTrack == this)
        ++m_uPathStepCount;
}

void stRouteLane::UnregisterPath(stPath* path)
{
    if (!path)
        return;
    const u32 steps = path->CountNodesOn(this);
    // Takes off as many steps as the path has nodes here, stopping at 0 so the unsigned count
    // cannot wrap: 2 counted steps less 3 give 0.
    m_uPathStepCount = steps < m_uPathStepCount ? m_uPathStepCount - steps : 0;
}

void stRouteLane::Bind(stPath* path, stCoTransportRoute* route)
{
    m_pPath = path;
    m_pRoute = route;
    SetOwner(nullptr);
}

void stRouteLane::SetEnds(smtMetaJunction* start, smtMetaJunction* end)
{
    smtMetaTrack::SetEnds(start, end);
    // A rider may clear itself while updating; walk a copy.
    const oxVector<stPath*> riders = m_aPaths;
    for (stPath* path : riders)
        if (path)
            path->UpdateNodesOn(this);
}

f32 stRouteLane::GetCongestion() const
{
    if (!m_pRoute || m_uPathStepCount == 0)
        return 0.0f;
    const u32 capacity = m_pRoute->GetCapacity();
    // A line that carries nobody is full as soon as anyone waits for it.
    if (capacity == 0)
        return 1.0f;
    // With a capacity of 40, 30 steps give 0.75 and 60 steps give 1.
    const f32 ratio = (f32)m_uPathStepCount / (f32)capacity;
    return ratio > 1.0f ? 1.0f : ratio;
}

u32 stRouteLane::GetTrafficImpact() const { return m_pRoute ? m_pRoute->GetTrafficImpact() : 1u; }

stRouteLane* stRouteLane::s_AsLaneOf(smtMetaTrack* track, const stCoTransportRoute* route)
{
    if (!track || !track->IsKindOf(E_KIND_ROUTE_LANE))
        return nullptr;
    stRouteLane* lane = static_cast<stRouteLane*>(track);
    return lane->m_pRoute == route ? lane : nullptr;
}

void stRouteLane::ExpandSearch(smtMetaJunction* from, u16 labelIndex)
{
    stPathfinder* pathfinder = GetPathfinder();
    smtMetaJunction* end = GetEnd(1);
    // The lane runs one way, so a search that arrives at its end junction gets nothing.
    if (!pathfinder || !from || !m_pRoute || !m_pPath || from != GetEnd(0) || !end || end == from)
        return;
    const stPFMetaValue* label = from->GetLabel(labelIndex);
    // Both label fields are 16 bits wide, so the line's ids are narrowed the same way before
    // comparing.
    if (!label || label->m_uVehicle != (u16)m_pRoute->GetVehicleTypeId() ||
        label->m_uSubKey != (u16)m_pRoute->GetLineId())
        return;
    // Copying the label keeps the rider's vehicle and line, which the next lane of the same line
    // tests again.
    stPFMetaValue next = *label;
    next.m_uPredIndex = labelIndex;
    next.m_pPredJunction = from;
    next.m_pTrack = this;
    stPFCrossingCost crossing;
    crossing.m_fCost = m_pPath->GetCost();
    crossing.m_fTime = m_pPath->GetCost();
    pathfinder->AddCandidate(end, next, crossing, false);
}
