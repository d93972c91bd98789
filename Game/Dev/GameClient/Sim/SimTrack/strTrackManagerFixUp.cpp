// What the track manager repairs once every entity of a loaded scene exists:
// the collision grid's size, the connector list, building plugs, plugs that
// share a spot, then the lane objects, junction limits, hubs, public transport
// lines and paths.
#include <algorithm>
#include <bit>
#include <cmath>
#include <span>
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

// The plugs of a scene grouped by the spot they lie on: positions equal as
// the point order sees them (-0 and +0 alike). A plug with a NaN coordinate
// lies on no spot, since no plug is ever exactly at it. Each spot lists its
// plugs once each, first found first, and lies where its first plug lies.
class SpotTable
{
public:
    explicit SpotTable(size_t expectedPlugs) { m_vFound.reserve(expectedPlugs); }
    void Add(stConnectorPlug* plug)
    {
        const P3f& at = plug->GetPosition();
        if (at.x == at.x && at.y == at.y && at.z == at.z)
            m_vFound.push_back({plug, at});
    }
    // Files every added plug under its spot.
    void Group()
    {
        const size_t plugs = m_vFound.size();
        size_t capacity = 16;
        while (capacity < plugs + plugs / 4)
            capacity *= 2;
        const size_t mask = capacity - 1;
        std::vector<u32> slots(capacity, 0); // spot index + 1, 0 when free
        std::vector<u32> spotOf(plugs);
        m_vSpots.clear();
        for (size_t i = 0; i < plugs; ++i)
        {
            const Key key = KeyOf(m_vFound[i].m_At);
            size_t slot = Hash(key) & mask;
            while (slots[slot] != 0 && !m_vSpots[slots[slot] - 1].m_Key.Is(key))
                slot = (slot + 1) & mask;
            if (slots[slot] == 0)
            {
                m_vSpots.push_back({m_vFound[i].m_At, key, 0, 0});
                slots[slot] = (u32)m_vSpots.size();
            }
            spotOf[i] = slots[slot] - 1;
            ++m_vSpots[spotOf[i]].m_uCount;
        }
        u32 first = 0;
        for (Spot& spot : m_vSpots)
        {
            spot.m_uFirst = first;
            first += spot.m_uCount;
            spot.m_uCount = 0;
        }
        m_vpGrouped.resize(plugs);
        for (size_t i = 0; i < plugs; ++i)
        {
            Spot& spot = m_vSpots[spotOf[i]];
            stConnectorPlug** begin = m_vpGrouped.data() + spot.m_uFirst;
            stConnectorPlug** end = begin + spot.m_uCount;
            if (std::find(begin, end, m_vFound[i].m_pPlug) == end)
            {
                *end = m_vFound[i].m_pPlug;
                ++spot.m_uCount;
            }
        }
    }
    u32 GetSpotCount() const { return (u32)m_vSpots.size(); }
    const P3f& GetPosition(u32 spot) const { return m_vSpots[spot].m_Position; }
    std::span<stConnectorPlug* const> GetPlugs(u32 spot) const
    {
        return {m_vpGrouped.data() + m_vSpots[spot].m_uFirst, m_vSpots[spot].m_uCount};
    }

private:
    struct Found
    {
        stConnectorPlug* m_pPlug;
        P3f m_At;
    };
    // The bits of the three coordinates, -0 as +0.
    struct Key
    {
        u32 x, y, z;
        bool Is(const Key& other) const { return x == other.x && y == other.y && z == other.z; }
    };
    struct Spot
    {
        P3f m_Position;
        Key m_Key;
        u32 m_uFirst;
        u32 m_uCount;
    };
    static u32 Bits(f32 value) { return std::bit_cast<u32>(value == 0.0f ? 0.0f : value); }
    static Key KeyOf(const P3f& at) { return {Bits(at.x), Bits(at.y), Bits(at.z)}; }
    static size_t Hash(const Key& key)
    {
        u32 h = key.x * 0x9E3779B1u;
        h = (h ^ (h >> 15) ^ key.y) * 0x85EBCA77u;
        h = (h ^ (h >> 13) ^ key.z) * 0xC2B2AE3Du;
        return h ^ (h >> 16);
    }

    std::vector<Found> m_vFound;
    std::vector<Spot> m_vSpots;
    std::vector<stConnectorPlug*> m_vpGrouped;
};

// One spot joined in one patch.
struct PatchSpot
{
    u32 m_uPatch;
    u32 m_uSpot;
};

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
    // The bounds of each column and row of patches, the outer ones pushed out.
    std::vector<f32> columns(2 * (size_t)count.x);
    std::vector<f32> rows(2 * (size_t)count.y);
    for (u32 x = 0; x < count.x; ++x)
    {
        f32 box[4];
        PatchBounds(grid, x, 0, box);
        columns[2 * x] = box[0];
        columns[2 * x + 1] = box[2];
    }
    for (u32 y = 0; y < count.y; ++y)
    {
        f32 box[4];
        PatchBounds(grid, 0, y, box);
        rows[2 * y] = box[1];
        rows[2 * y + 1] = box[3];
    }
    // Every plug in list order, grouped by spot: the plugs of one spot are
    // the same in every patch that holds the spot.
    SpotTable spots(2 * m_vpConnector.size());
    stPlugReconnection::ForEachPlug(m_vpConnector, [&](stConnectorPlug* plug) { spots.Add(plug); });
    spots.Group();
    // Each spot once per patch whose closed bounds hold it (a spot on a
    // border is in both patches, as the scan finds it), joined patch by patch
    // and in point order within a patch.
    std::vector<PatchSpot> visits;
    visits.reserve(spots.GetSpotCount());
    for (u32 spot = 0; spot < spots.GetSpotCount(); ++spot)
    {
        const P3f& at = spots.GetPosition(spot);
        const u32 cx = NearestCell(at.x, halfW, size, count.x);
        const u32 cy = NearestCell(at.y, halfH, size, count.y);
        for (u32 y = cy > 0 ? cy - 1 : 0; y <= cy + 1 && y < count.y; ++y)
            if (at.y >= rows[2 * y] && at.y <= rows[2 * y + 1])
                for (u32 x = cx > 0 ? cx - 1 : 0; x <= cx + 1 && x < count.x; ++x)
                    if (at.x >= columns[2 * x] && at.x <= columns[2 * x + 1])
                        visits.push_back({y * count.x + x, spot});
    }
    std::sort(visits.begin(), visits.end(), [&](const PatchSpot& a, const PatchSpot& b) {
        if (a.m_uPatch != b.m_uPatch)
            return a.m_uPatch < b.m_uPatch;
        return stPlugReconnection::PointLess(spots.GetPosition(a.m_uSpot), spots.GetPosition(b.m_uSpot));
    });
    stPlugReconnection::SpotScratch scratch;
    for (const PatchSpot& visit : visits)
        stPlugReconnection::ReconnectPlugsAt(spots.GetPlugs(visit.m_uSpot), spots.GetPosition(visit.m_uSpot), scratch);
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
