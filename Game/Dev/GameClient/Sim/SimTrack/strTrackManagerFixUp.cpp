// What the track manager repairs once every entity of a loaded scene exists:
// the collision grid's size, the connector list, building plugs, plugs that
// share a spot, then the lane objects, junction limits, hubs, public transport
// lines and paths.
#include <algorithm>
#include <cmath>
#include <vector>

#include "cbSave.h"
#include "cmNotificationIds.h"
#include "oxLog.h"
#include "sclCollisionManager.h"
#include "stCoTransportJunction.h"
#include "stConnectorBuilding.h"
#include "stConnectorJunction.h"
#include "stConnectorPlug.h"
#include "stHubManager.h"
#include "stPathfinder.h"
#include "stPlugReconnection.h"
#include "stTransportRouteManager.h"
#include "strTrackManager.h"

namespace
{
// Saves older than this get only the collision grid check.
constexpr s32 kFirstRepairedVersion = 20;
// Saves from this version on list their waypoints as they are used today.
constexpr s32 kFirstCurrentWaypointVersion = 35;
// The outer patches reach this far, so that no plug is left out.
constexpr f32 kOuterBound = 1000000.0f;

struct PatchEntry
{
    u32 m_uPatch;
    u32 m_uOrder; // collection order: connector list order, then plug index
    stConnectorPlug* m_pPlug;
    P3f m_Position;
};

bool EntryLess(const PatchEntry& a, const PatchEntry& b)
{
    if (a.m_uPatch != b.m_uPatch)
        return a.m_uPatch < b.m_uPatch;
    if (stPlugReconnection::PointLess(a.m_Position, b.m_Position))
        return true;
    if (stPlugReconnection::PointLess(b.m_Position, a.m_Position))
        return false;
    return a.m_uOrder < b.m_uOrder;
}

bool SamePoint(const P3f& a, const P3f& b)
{
    return !stPlugReconnection::PointLess(a, b) && !stPlugReconnection::PointLess(b, a);
}

// The bounds of patch (x, y), the outer ones pushed out.
void PatchBounds(const sclCollisionManager& grid, u32 x, u32 y, f32 (&box)[4])
{
    P2u32 count;
    grid.GetPatchCount(count);
    sclBox2D rect;
    grid.GetPatchRect((s32)x, (s32)y, rect);
    box[0] = x == 0 ? -kOuterBound : rect.x0;
    box[1] = y == 0 ? -kOuterBound : rect.y0;
    box[2] = x + 1 == count.x ? kOuterBound : rect.x1;
    box[3] = y + 1 == count.y ? kOuterBound : rect.y1;
}

bool InBox(const P3f& at, const f32 (&box)[4])
{
    return at.x >= box[0] && at.x <= box[2] && at.y >= box[1] && at.y <= box[3];
}

// The patch index along one axis nearest to the coordinate (clamped).
u32 NearestCell(f32 value, f32 half, u32 size, u32 count)
{
    const f32 cell = std::floor((value + half) / (f32)size);
    if (!(cell > 0.0f))
        return 0;
    return cell >= (f32)(count - 1) ? count - 1 : (u32)cell;
}

// Each position once, in point order.
void SortedPoints(const oxVector<P3f>& in, oxVector<P3f>& out)
{
    out = in;
    std::sort(out.begin(), out.end(), stPlugReconnection::PointLess);
    out.erase(std::unique(out.begin(), out.end(), SamePoint), out.end());
}
} // namespace

void strTrackManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_POINTERS_RESOLVED)
        m_bReadingScene = true;
    if (type == E_NOTIFY_SCENE_LOADED || type == E_NOTIFY_LOAD_END)
        m_bReadingScene = false;
    if (type == E_NOTIFY_SCENE_LOADED)
        RunLoadFixUp(static_cast<cbSave*>(data));
}

void strTrackManager::ReconnectPlugsByPatchScan(const sclCollisionManager& grid)
{
    P2u32 count;
    grid.GetPatchCount(count);
    oxVector<stConnectorPlug*> plugs;
    oxVector<P3f> points;
    oxVector<u32> order;
    oxVector<stConnectorPlug*> sortedPlugs;
    oxVector<P3f> sortedPoints;
    for (u32 y = 0; y < count.y; ++y)
        for (u32 x = 0; x < count.x; ++x)
        {
            f32 box[4];
            PatchBounds(grid, x, y, box);
            plugs.clear();
            points.clear();
            stPlugReconnection::CollectPlugsInBox(m_vpConnector, plugs, points, box);
            if (plugs.empty())
                continue;
            // Plugs by position (first found first), each once.
            order.resize(plugs.size());
            for (u32 i = 0; i < order.size(); ++i)
                order[i] = i;
            std::stable_sort(order.begin(), order.end(),
                             [&](u32 a, u32 b) { return stPlugReconnection::PointLess(points[a], points[b]); });
            sortedPlugs.clear();
            for (u32 i : order)
                if (std::find(sortedPlugs.begin(), sortedPlugs.end(), plugs[i]) == sortedPlugs.end())
                    sortedPlugs.push_back(plugs[i]);
            SortedPoints(points, sortedPoints);
            stPlugReconnection::ReconnectPlugs(sortedPlugs, sortedPoints);
        }
}

void strTrackManager::ReconnectPlugsByPatch(const sclCollisionManager& grid)
{
    P2u32 count;
    grid.GetPatchCount(count);
    if (count.x == 0 || count.y == 0)
        return;
    const u32 size = grid.GetPatchSize();
    const f32 halfW = 0.5f * (f32)grid.GetSceneSize().x;
    const f32 halfH = 0.5f * (f32)grid.GetSceneSize().y;
    // Every plug filed once per patch whose closed bounds hold it (a plug on
    // a border is in both patches, as the scan finds it).
    std::vector<PatchEntry> entries;
    u32 order = 0;
    stPlugReconnection::ForEachPlug(m_vpConnector, [&](stConnectorPlug* plug) {
        const P3f at = plug->GetPosition();
        const u32 cx = NearestCell(at.x, halfW, size, count.x);
        const u32 cy = NearestCell(at.y, halfH, size, count.y);
        for (u32 y = cy > 0 ? cy - 1 : 0; y <= cy + 1 && y < count.y; ++y)
            for (u32 x = cx > 0 ? cx - 1 : 0; x <= cx + 1 && x < count.x; ++x)
            {
                f32 box[4];
                PatchBounds(grid, x, y, box);
                if (InBox(at, box))
                    entries.push_back({y * count.x + x, order, plug, at});
            }
        ++order;
    });
    std::sort(entries.begin(), entries.end(), EntryLess);
    // Patch by patch, spot by spot: the plugs at one spot are all the
    // reconnection of that spot looks at.
    oxVector<stConnectorPlug*> group;
    oxVector<P3f> point(1);
    for (size_t i = 0; i < entries.size();)
    {
        size_t end = i;
        group.clear();
        while (end < entries.size() && entries[end].m_uPatch == entries[i].m_uPatch &&
               SamePoint(entries[end].m_Position, entries[i].m_Position))
        {
            if (std::find(group.begin(), group.end(), entries[end].m_pPlug) == group.end())
                group.push_back(entries[end].m_pPlug);
            ++end;
        }
        point[0] = entries[i].m_Position;
        stPlugReconnection::ReconnectPlugs(group, point);
        i = end;
    }
}

void strTrackManager::RunLoadFixUp(cbSave* save)
{
    sclCollisionManager* grid = sclCollisionManager::s_FindInstance();
    if (grid)
        grid->ResizeToScene();
    if (!save || save->GetVersion() < kFirstRepairedVersion)
        return;
    for (size_t i = m_vpConnector.size(); i-- > 0;)
        if (!m_vpConnector[i])
            m_vpConnector.erase(m_vpConnector.begin() + (ptrdiff_t)i);
    // A copy: the steps below may add or remove connectors of the list.
    const oxVector<stConnectorBase*> connectors = m_vpConnector;
    for (stConnectorBase* connector : connectors)
        if (connector->IsKindOf(stEConnectorKind_BUILDING))
            static_cast<stConnectorBuilding*>(connector)->RebuildFromPattern();
    if (grid)
        ReconnectPlugsByPatch(*grid);
    std::vector<sclCollisionShape*> scratch;
    for (stConnectorBase* connector : connectors)
        if (connector->IsKindOf(stEConnectorKind_LINE))
            connector->BuildMetaObjects(&scratch);
    for (stConnectorBase* connector : connectors)
        if (connector->IsKindOf(stEConnectorKind_JUNCTION))
        {
            auto* junction = static_cast<stConnectorJunction*>(connector);
            for (stConnectorPlug* plug : junction->GetAttachedPlugs())
                plug->SetLinkedConnector(junction);
            junction->SortPlugsByAngle();
        }
    for (stConnectorBase* connector : connectors)
    {
        if (!connector->IsKindOf(stEConnectorKind_JUNCTION))
            continue;
        auto* junction = static_cast<stConnectorJunction*>(connector);
        auto* component = dynamic_cast<stCoTransportJunction*>(junction->GetOwner());
        if (!component)
            continue;
        const u32 plugs = (u32)junction->GetAttachedPlugs().size();
        const u32 limits = (u32)component->GetLimits().size();
        if (plugs != limits)
        {
            OX_ERROR("SimTransport", "Invalid junction found : NbPlug=%d VS NbLimits=%d", (s32)plugs, (s32)limits);
            component->SetLimitCount(plugs);
        }
        // The lines are plugged in again: limits naming a missing section go back to their defaults.
        component->CheckLimitSections(save);
    }
    for (stEConnectorKind kind : {stEConnectorKind_JUNCTION, stEConnectorKind_BUILDING})
        for (stConnectorBase* connector : connectors)
            if (connector->IsKindOf(kind))
                connector->BuildMetaObjects(nullptr);
    if (stHubManager* hubs = stHubManager::s_FindInstance())
        hubs->AttachAllPlugs();
    if (stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance())
        routes->RestoreRoutes();
    // The paths follow their saved waypoints again; older saves name line
    // connectors where today a junction stands.
    if (stPathfinder* finder = stPathfinder::s_FindInstance())
        finder->RestoreAllPaths(save->GetVersion() < kFirstCurrentWaypointVersion);
}
