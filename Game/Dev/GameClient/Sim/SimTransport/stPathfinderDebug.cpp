// The path finder's debug drawing: the entries a stepped search queued in its
// last step, and the paths of the inspected entity.
#include <algorithm>
#include <cstdio>

#include "ceEntity.h"
#include "mgShape3D.h"
#include "mpColor.h"
#include "sbSimLinks.h"
#include "sczCoCitizen.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "scuCultureManager.h"
#include "smtJunctionSlot.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stCoTransportLine.h"
#include "stConnectorLine.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stPathfinder.h"
#include "stoCoParkEntrance.h"
#include "stoCoTourist.h"
#include "stoCoTouristHotel.h"
#include "strTrackManager.h"

namespace
{
// The marker sits one unit above the junction, and DrawDebug uses the same lift again for the cost
// text, so the text stands two units above the junction.
constexpr f32 kStepMarkerLift = 1.0f;
constexpr f32 kStepMarkerSize = 1.5f;
constexpr f32 kPathMarkerSize = 0.75f;
// The vertical distance between neighbouring paths of one owner. Paths that share a road would
// otherwise lie on top of each other.
constexpr f32 kPathHeightStep = 0.5f;
constexpr s32 kComponentTransportLine = 1;

// The first node's vehicle type decides the colour of the whole path, even if later nodes use
// another type. The empty test must come before nodes[0] is read.
mgColor stPathColor(const stPath& path)
{
    const oxVector<stPathNode2>& nodes = path.GetNodes(true);
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    if (nodes.empty() || !tracks)
        return strTrackManager::s_DefaultVehicleColor;
    return tracks->GetVehicleColor(nodes[0].m_uVehicleType);
}

// Searches the list from the front and returns the first match. The null test on the entity
// matters: without it, a component that has no entity would match a null argument.
const stCoPath* stPathComponentOf(const oxVector<stCoPath*>& components, const ceEntity* entity)
{
    if (!entity)
        return nullptr;
    for (const stCoPath* component : components)
        if (component && component->GetEntity() == entity)
            return component;
    return nullptr;
}

constexpr mgColor kNoCultureColor(255, 0, 255, 255);

// The k-th of the members (from 0) with a path component that counts draws its
// path i (from 1) at i x 0.5 + k in the member's colour, the second path at half
// brightness.
template <class Member, class ColorOf>
void stDrawMemberPaths(const oxVector<Member*>& members, const oxVector<stCoPath*>& components, bool onlyWithPaths,
                       ColorOf colorOf, mgShape3D& shape)
{
    // Counts only the members that pass the test below, so skipped members leave no empty level
    // between the drawn ones.
    u32 k = 0;
    for (const Member* member : members)
    {
        const stCoPath* component = member ? stPathComponentOf(components, member->GetEntity()) : nullptr;
        // With onlyWithPaths false, a member whose component holds no paths draws nothing but
        // still takes a level. With it true, the next member moves down into that place.
        if (!component || (onlyWithPaths && component->GetPaths().empty()))
            continue;
        const mgColor color = colorOf(*member);
        u32 i = 0;
        for (const stPath* path : component->GetPaths())
        {
            if (!path)
                continue;
            ++i;
            // Halving keeps the alpha: (200, 100, 50, 255) becomes (100, 50, 25, 255). Null
            // entries were skipped before the count, so the second path means the second one that
            // exists.
            const mgColor drawn = i == 2 ? mgColor(color.r / 2, color.g / 2, color.b / 2, color.a) : color;
            // For the third counted member (k = 2), the first path lies at 0.5 + 2 = 2.5 and the
            // second at 1 + 2 = 3.
            stPathfinder::s_DrawDebugPath(*path, drawn, (f32)i * kPathHeightStep + (f32)k, true, shape);
        }
        ++k;
    }
}

// The citizens of a job provider or a home, each with a path component counted,
// in its culture's debug colour.
void stDrawCitizenPaths(const oxVector<sczCoCitizen*>& citizens, const oxVector<stCoPath*>& components,
                        mgShape3D& shape)
{
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    stDrawMemberPaths(
        citizens, components, false,
        [cultures](const sczCoCitizen& citizen) {
            return cultures ? cultures->GetCultureDebugColor(citizen.GetCultureIndex()) : kNoCultureColor;
        },
        shape);
}

// The tourists of a hotel or a park entrance, each whose path component holds
// paths counted; a tourist has no culture, so all draw in the no-culture colour.
void stDrawTouristPaths(const oxVector<stoCoTourist*>& tourists, const oxVector<stCoPath*>& components,
                        mgShape3D& shape)
{
    stDrawMemberPaths(
        tourists, components, true, [](const stoCoTourist&) { return kNoCultureColor; }, shape);
}

// Each path drawn at i x 0.5 (from 1) in the colour of its vehicle type.
void stDrawPathList(const oxVector<stPath*>& paths, mgShape3D& shape)
{
    u32 number = 0;
    for (const stPath* path : paths)
        if (path)
            stPathfinder::s_DrawDebugPath(*path, stPathColor(*path), (f32)++number * kPathHeightStep, true, shape);
}
} // namespace

// Draws the polyline of each node's metatrack, raised by the given height. With markers on, a
// green cube stands at the start of the first drawn stretch and a red one at the end of the last.
void stPathfinder::s_DrawDebugPath(const stPath& path, const mgColor& color, f32 height, bool markers, mgShape3D& shape)
{
    const oxVector<stPathNode2>& nodes = path.GetNodes(true);
    bool first = true;
    P3f last;
    bool any = false;
    // The last node is the end of the path, so its metatrack is not drawn. Adding one to i, rather
    // than subtracting one from the size, keeps an empty list from wrapping round.
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
    {
        const smtMetaTrack* track = nodes[i].m_pMetaTrack;
        if (!track)
            continue;
        // Along the metatrack from the node's end to the other.
        const bool reversed = nodes[i].m_pJunction == track->GetEnd(1);
        oxVector<P3f> points;
        strTrackManager::GetMetaTrackPolyline(track, 0.0f, track->GetLength(), points, 0.0f);
        if (reversed)
            std::reverse(points.begin(), points.end());
        // Each node lies 0.05 higher than the one before, so a path that uses a track twice shows
        // two lines. At height 0.5, the node with index 2 is lifted by 0.1 + 0.5 + 0.1 = 0.7.
        const f32 lift = 0.1f + height + 0.05f * (f32)i;
        for (P3f& point : points)
            point.z += lift;
        for (size_t k = 1; k < points.size(); ++k)
            shape.DrawLine(points[k - 1], points[k], color);
        // front() and back() need at least one point. Since first is still true here, the green
        // cube moves on to the next track that has points.
        if (points.empty())
            continue;
        if (first && markers)
            shape.DrawCube(points.front(), kPathMarkerSize, mgColor(0, 255, 0, 255), mgColor(0, 255, 0, 255));
        first = false;
        last = points.back();
        any = true;
    }
    if (any && markers)
        shape.DrawCube(last, kPathMarkerSize, mgColor(255, 0, 0, 255), mgColor(255, 0, 0, 255));
}

void stPathfinder::DrawInspectedPaths(mgShape3D& shape) const
{
    ceEntity* entity = m_pInspectedEntity;
    if (!entity || !m_bWireframePath)
        return;
    // The first component found in this chain wins: an entity that is both job provider and home
    // shows its workers and not its residents.
    if (const auto* jobs =
            dynamic_cast<const sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE)))
        stDrawCitizenPaths(jobs->GetWorkers(), m_vpPathComponents, shape);
    else if (const auto* home =
                 dynamic_cast<const sczCoCitizenHome*>(entity->GetComponent(sczCoCitizenHome::E_COMPONENT_TYPE)))
        stDrawCitizenPaths(home->GetResidents(), m_vpPathComponents, shape);
    else if (const auto* hotel =
                 dynamic_cast<const stoCoTouristHotel*>(entity->GetComponent(stoCoTouristHotel::E_COMPONENT_TYPE)))
        stDrawTouristPaths(hotel->GetTourists(), m_vpPathComponents, shape);
    else if (const auto* entrance =
                 dynamic_cast<const stoCoParkEntrance*>(entity->GetComponent(stoCoParkEntrance::E_COMPONENT_TYPE)))
        stDrawTouristPaths(entrance->GetTourists(), m_vpPathComponents, shape);
    // Stands outside the chain above, so the entity's own paths are drawn in addition to those of
    // its members.
    if (const stCoPath* own = stPathComponentOf(m_vpPathComponents, entity))
        stDrawPathList(own->GetPaths(), shape);
    if (!m_bRoadSelectionPath)
        return;
    const stCoTransportLine* line =
        dynamic_cast<const stCoTransportLine*>(entity->GetComponent(kComponentTransportLine));
    const stConnectorLine* connector = line ? line->GetLineConnector() : nullptr;
    if (!connector)
        return;
    // Every path over the road's metatracks, once each, in the order met.
    oxVector<stPath*> crossing;
    for (const smtMetaTrack* track : connector->GetMetaTracks())
        if (track)
            for (stPath* path : track->GetPaths())
                if (std::find(crossing.begin(), crossing.end(), path) == crossing.end())
                    crossing.push_back(path);
    stDrawPathList(crossing, shape);
}

void stPathfinder::DrawDebug(mgShape3D& shape)
{
    if (m_bIterativeStepRequested)
    {
        // Cleared before the step runs, so one request gives one step however many frames are
        // drawn afterwards.
        m_bIterativeStepRequested = false;
        const u32 before = m_uOpenPushes;
        DoIterativeStep();
        // The number of pushes made by this step: a counter going from 40 to 43 gives 3. It is
        // kept between frames, so the markers stay until the next step.
        m_uLastStepPushes = m_uOpenPushes - before;
    }
    if (m_pParams && m_pParams->m_bIterative)
    {
        const sbSimLinks::DebugTextFn write = sbSimLinks::s_Get().m_pfnDebugText;
        // The limit keeps size minus count from going below zero. With 10 open entries and 3
        // pushes, the entries 7 to 9 are marked.
        const size_t count = std::min<size_t>(m_uLastStepPushes, m_vOpen.size());
        for (size_t k = m_vOpen.size() - count; k < m_vOpen.size(); ++k)
        {
            const stPFOpenEntry& entry = m_vOpen[k];
            smtMetaJunction* junction = entry.m_pSlot ? entry.m_pSlot->m_pJunction : nullptr;
            if (!junction)
                continue;
            P3f at;
            junction->GetPosition(at);
            at.z += kStepMarkerLift;
            shape.DrawCube(at, kStepMarkerSize, mgColor(0, 0, 255, 255), mgColor(0, 0, 255, 255));
            const stPFMetaValue* label = junction->GetLabel(entry.m_uIndex);
            // The cube is drawn in any case; the cost needs both a registered text function and a
            // label at the entry's index.
            if (write && label)
            {
                char text[32];
                std::snprintf(text, sizeof(text), "%.2f", label->m_fCost);
                write(P3f(at.x, at.y, at.z + kStepMarkerLift), mgColor(0, 0, 255, 255), text);
            }
        }
    }
    DrawInspectedPaths(shape);
}
