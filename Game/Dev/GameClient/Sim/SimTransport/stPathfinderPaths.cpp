// The path finder's duties as manager of the path components: their list and
// its save, releasing paths of entities that go, and keeping stored paths
// usable after loads and network changes.
#include <algorithm>
#include <boost/signals2/connection.hpp>
#include <cfloat>

#include "cbSave.h"
#include "cglTimeDesc.h"
#include "cglTimer.h"
#include "ceComponent.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbSimMessenger.h"
#include "smtMetaJunction.h"
#include "stCoPath.h"
#include "stConnectorBase.h"
#include "stConnectorLine.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "strTrackManager.h"

namespace
{
// Written with the chunk's tag. SceneSerialize reads no list from a chunk of version 0.
constexpr u16 kListChunkVersion = 1;
constexpr s32 kGameScene = 0;
constexpr s32 kNotifyEntitiesLoaded = 26;
constexpr s32 kComponentResourceAgent = 24;
constexpr s32 kComponentCitizen = 6;
} // namespace

// Owns the subscription to the sim messenger. The scoped connection disconnects in its destructor,
// so deleting the link is enough to stop the messages.
struct stPathfinder::MessengerLink
{
    boost::signals2::scoped_connection m_Connection;
};

// Can run again without a Stop in between: the old messenger link and timer connection are dropped
// before new ones are made, so no handler is called twice for one signal.
bool stPathfinder::Ignite(const cmIgniteContext& context)
{
    if (!ceComponentManager::Ignite(context))
        return false;
    ReleaseMessengerLink();
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
    {
        m_pMessengerLink = new MessengerLink;
        // The handler captures this, so the link must be released before the path finder goes
        // away. Stop does that.
        m_pMessengerLink->m_Connection = messenger->Connect([this](const cmeMessage& m) { OnSimMessage(m); });
    }
    m_pInspectedEntity = nullptr;
    ReadSettings();
    m_StatsTimer.disconnect();
    if (context.m_pFirstSignal)
        m_StatsTimer = cglTimer::Connect(context.m_pFirstSignal,
                                         [this](const cglTimeDesc& time) { OnStatsTimer(time.m_fDeltaTime); });
    // Presets that are already there stay untouched. RestoreAllPaths asks for preset 0 when a
    // path's kind has no preset of its own.
    if (m_vPresets.empty())
    {
        stPFSearchParams first;
        first.m_fMaxCost = 3600.0f;
        first.m_bStopAtEndPoints = true;
        AddSearchPreset(first);
    }
    return true;
}

// Deleting null does nothing and the pointer is reset, so this may be called at any time and more
// than once.
void stPathfinder::ReleaseMessengerLink()
{
    delete m_pMessengerLink;
    m_pMessengerLink = nullptr;
}

// Both signal handlers point back at this object, so they are cut off before the scratch nodes are
// freed and the base class stops.
bool stPathfinder::Stop()
{
    ReleaseMessengerLink();
    m_StatsTimer.disconnect();
    delete m_pScratchNodes;
    m_pScratchNodes = nullptr;
    return ceComponentManager::Stop();
}

bool stPathfinder::CanSave(s32) { return true; }

// Only scene type 0 empties the lists; any other type leaves them as they are. The components are
// forgotten, not deleted, and their paths are not cleared here. A loaded list still waiting for
// TakeLoadedList is dropped too.
bool stPathfinder::Reset(s32 sceneType)
{
    if (sceneType == kGameScene)
    {
        m_vpPathComponents.clear();
        m_vpLoadedComponents.clear();
        m_bLoadedListPending = false;
        m_pInspectedEntity = nullptr;
        m_Statistics.Reset();
    }
    return true;
}

// Clears the paths of the entity named by a message of type 1, 2, 4 or 5 whose first parameter is
// 0. The component itself stays in the list.
void stPathfinder::OnSimMessage(const cmeMessage& message)
{
    const s32 type = message.GetType();
    if (type != 1 && type != 2 && type != 4 && type != 5)
        return;
    if (message.GetParam<u32>(0) != 0 || !message.m_pData)
        return;
    // The static_cast checks nothing, so it relies on the tests above: the data is taken for an
    // entity only after type and parameter have matched.
    ceEntity* entity = static_cast<ceEntity*>(message.m_pData);
    if (stCoPath* component = dynamic_cast<stCoPath*>(entity->GetComponent(stCoPath::E_COMPONENT_TYPE)))
        component->ClearPaths();
}

// Does not look for duplicates: a component added twice is listed twice, and RemovePathComponent
// takes out one entry per call.
void stPathfinder::AddPathComponent(stCoPath* component)
{
    if (component)
        m_vpPathComponents.push_back(component);
}

void stPathfinder::RemovePathComponent(stCoPath* component)
{
    auto it = std::find(m_vpPathComponents.begin(), m_vpPathComponents.end(), component);
    // AddPathComponent and TakeLoadedList keep null out of the list, so a null argument is not
    // found and ends here, before it is dereferenced.
    if (it == m_vpPathComponents.end())
        return;
    m_vpPathComponents.erase(it);
    component->ClearPaths();
    // DrawInspectedPaths would otherwise go on using the pointer of an entity whose path component
    // has gone.
    if (m_pInspectedEntity && component->GetEntity() == m_pInspectedEntity)
        m_pInspectedEntity = nullptr;
}

void stPathfinder::OnComponentAdded(ceEntity*, ceComponent* component)
{
    if (stCoPath* paths = dynamic_cast<stCoPath*>(component))
        AddPathComponent(paths);
}

void stPathfinder::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    if (stCoPath* paths = dynamic_cast<stCoPath*>(component))
        RemovePathComponent(paths);
}

// Turns the pointers read by SceneSerialize into the working list. OnNotify and RestoreAllPaths
// both call it; the pending flag lets the first call do the work and makes the next one return at
// once.
void stPathfinder::TakeLoadedList()
{
    if (!m_bLoadedListPending)
        return;
    m_bLoadedListPending = false;
    // The loaded list replaces the current one, including components that were added while the
    // load was running.
    m_vpPathComponents.clear();
    for (ceComponent* component : m_vpLoadedComponents)
    {
        if (!component)
            continue;
        // Saved ids may name any component: only path components are kept.
        if (stCoPath* paths = dynamic_cast<stCoPath*>(component))
            m_vpPathComponents.push_back(paths);
        else
            OX_ERROR(s_szInstanceModule, "Path components: a listed component is no path component, it is dropped");
    }
    m_vpLoadedComponents.clear();
}

// The chunk holds a count followed by one pointer per component. Loading fills only
// m_vpLoadedComponents; the working list stays unchanged until TakeLoadedList.
bool stPathfinder::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, kListChunkVersion);
    if (!tag.IsValid())
        return false;
    if (save.GetHeaderId() != 0 || tag.GetVersion() == 0)
        return true;
    const bool loading = stream.IsLoading();
    u32 count = (u32)m_vpPathComponents.size();
    stream.SerializeU32(count);
    if (loading)
    {
        const u32 left = stream.GetBytesLeft();
        // Each entry needs at least 4 bytes, so 100 entries with 300 bytes left are refused before
        // anything is allocated. The product is formed in 64 bits because a count of 0x40000000
        // times 4 would wrap to 0 in 32.
        if (left != 0xFFFFFFFFu && (u64)count * 4u > left)
        {
            OX_ERROR(s_szInstanceModule, "Path components: %u entries run past the end of the chunk", count);
            tag.Skip();
            return false;
        }
        // The slots are handed to SerializePointer by reference, so the list gets its full size
        // first and must not grow during the loop.
        m_vpLoadedComponents.assign(count, nullptr);
        // Only an id registered by a component resolves: another object is no
        // component to ask for its class.
        for (ceComponent*& component : m_vpLoadedComponents)
            save.SerializePointer(component, ceSaveTag::E_COMPONENT);
        m_bLoadedListPending = true;
        return true;
    }
    for (stCoPath* component : m_vpPathComponents)
    {
        // SerializePointer is given a local copy of type ceComponent*, so the list entry itself is
        // not handed over.
        ceComponent* base = component;
        save.SerializePointer(base);
    }
    return true;
}

void stPathfinder::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type != kNotifyEntitiesLoaded)
        return;
    // Comes before the test of the save, so the list is taken over even when no save is passed
    // along.
    TakeLoadedList();
    cbSave* save = static_cast<cbSave*>(data);
    // Saves from version 19 on keep the kinds they have. For older ones the kind is derived from
    // the owning entity below.
    if (!save || save->GetVersion() >= 19)
        return;
    for (stCoPath* component : m_vpPathComponents)
    {
        ceEntity* entity = component->GetEntity();
        u32 kind = 0xFFFFFFFFu;
        // The resource agent is asked for first, so an entity with both components counts as
        // RESOURCE. With neither, the kind stays 0xFFFFFFFF.
        if (entity && entity->GetComponent(kComponentResourceAgent))
            kind = stEPathKind_RESOURCE;
        else if (entity && entity->GetComponent(kComponentCitizen))
            kind = stEPathKind_CITIZEN;
        for (stPath* path : component->GetPaths())
            path->SetKind(kind);
    }
}

// ---------------------------------------------------------------- restore

namespace
{
// Also guards the static_casts to stConnectorLine in ConvertWaypoints. A null connector is no
// line.
bool IsLine(const stConnectorBase* connector) { return connector && connector->IsKindOf(stEConnectorKind_LINE); }

// Old saves list line connectors where the path crossed; today the junction
// between two lines stands in their place.
void ConvertWaypoints(oxVector<stCompressedPathNode>& waypoints)
{
    oxVector<stCompressedPathNode> converted;
    for (size_t i = 0; i < waypoints.size(); ++i)
    {
        const stCompressedPathNode& here = waypoints[i];
        // A waypoint with a null owner is no line and is copied as it is, so RestoreAllPaths still
        // sees it and treats the path as lost.
        if (!IsLine(here.m_pOwner))
        {
            converted.push_back(here);
            continue;
        }
        if (i + 1 < waypoints.size() && IsLine(waypoints[i + 1].m_pOwner))
            if (stConnectorBase* between = strTrackManager::FindJunctionConnectorBetween(
                    static_cast<const stConnectorLine*>(here.m_pOwner),
                    static_cast<const stConnectorLine*>(waypoints[i + 1].m_pOwner)))
                converted.push_back({here.m_uVehicleType, here.m_uLineId, between});
    }
    waypoints.swap(converted);
}
} // namespace

// Rebuilds each stored path by a new search through its saved waypoints, and clears a path whose
// waypoints are missing or whose search finds nothing. With convert set, line waypoints are first
// replaced by junctions.
void stPathfinder::RestoreAllPaths(bool convert)
{
    TakeLoadedList();
    // Holds for the searches of this loop and is reset at the end, so a return added in between
    // would leave it on for later searches.
    m_bIgnoreSaturation = true;
    stPFSearchParams params;
    params.m_bCostOrdered = true;
    // No cost limit, so a long stored path is not refused for its length. The preset's own limit
    // is therefore not copied below.
    params.m_fMaxCost = FLT_MAX;
    for (stCoPath* component : m_vpPathComponents)
        for (stPath* path : component->GetPaths())
        {
            // A line's leg was laid again by its line's manager just before, with the lane
            // its riders follow; it saves no waypoints, and clearing it would leave the
            // line without its legs until the manager's next update.
            if (path->GetRouteLane())
                continue;
            // A copy, so the conversion does not change the path's own waypoints.
            oxVector<stCompressedPathNode> waypoints = path->GetCompressed();
            if (convert)
                ConvertWaypoints(waypoints);
            // An empty list counts as lost from the start, which makes front() and back() valid
            // further down.
            bool lost = waypoints.empty();
            for (const stCompressedPathNode& waypoint : waypoints)
                lost = lost || !waypoint.m_pOwner; // its connector did not come back
            if (lost)
            {
                path->Clear(nullptr, false, false);
                continue;
            }
            const stPFSearchParams* preset = GetSearchPreset(path->GetKind());
            if (!preset)
                preset = GetSearchPreset(0);
            if (preset)
            {
                params.m_CrossingCost = preset->m_CrossingCost;
                params.m_bAllowLoops = preset->m_bAllowLoops;
                params.m_bStopAtEndPoints = preset->m_bStopAtEndPoints;
                params.m_bExplore = preset->m_bExplore;
                params.m_bKeepLowestBest = preset->m_bKeepLowestBest;
            }
            params.m_pRestoreWaypoints = &waypoints;
            params.m_pSrcConnector = waypoints.front().m_pOwner;
            params.m_vuStartVehicles = {waypoints.front().m_uVehicleType};
            params.m_pDstConnector = waypoints.back().m_pOwner;
            oxVector<stPFMetaNode> results;
            params.m_pResults = &results;
            if (PFSearch(params) && !results.empty())
                path->SetFromSearchResult(results.front(), false);
            else
                path->Clear(nullptr, false, false);
            // The waypoints end with this pass of the loop, so the parameters must not keep their
            // address.
            params.m_pRestoreWaypoints = nullptr;
        }
    m_bIgnoreSaturation = false;
}

// ---------------------------------------------------------------- repair

f32 stPathfinder::GetGapBudget(f32 timeTaken)
{
    f32 budget = timeTaken * 1.5f;
    if (budget == 0.0f)
        return 900.0f;
    return budget < 50.0f ? 50.0f : budget;
}

// Works in three passes: collect the gaps of all paths, search once per distinct gap and splice
// the result in, then set the broken flags anew. Returns the number of searches run, which is
// lower than the number of gaps when paths share one.
u32 stPathfinder::RepairPaths(const oxVector<stPath*>& paths)
{
    struct Gap
    {
        bool m_bDone;
        s32 m_iStart;
        s32 m_iEnd;
        u32 m_uPathIndex;
        stPath* m_pPath;
    };
    oxVector<Gap> gaps;
    for (u32 p = 0; p < paths.size(); ++p)
    {
        stPath* path = paths[p];
        if (!path || !path->IsInvalid() || !path->IsBroken())
            continue;
        const oxVector<stPathNode2>& nodes = path->GetNodeList();
        s32 previous = -1;
        for (s32 i = 0; i < (s32)nodes.size(); ++i)
        {
            // A node without a metatrack is part of a cut, except the last one, which may end the
            // path without a track. It is looked at in any case, so that a cut reaching the end is
            // closed too.
            const bool linked = nodes[i].m_pMetaTrack != nullptr;
            if (!linked && i + 1 != (s32)nodes.size())
                continue;
            if (i == 0 || i == previous + 1)
            {
                previous = i;
                continue;
            }
            // With node 0 linked, 1 and 2 cut and 3 linked, the gap is 1 to 3: node 1 is where the
            // track of node 0 arrives. If the cut begins at the first node, the gap starts at 0.
            const s32 start = previous < 0 ? 0 : (linked ? previous + 1 : previous);
            gaps.push_back({false, start, i, p, path});
            previous = i;
        }
    }

    oxVector<stPath*> failed;
    auto hasFailed = [&](stPath* path) { return std::find(failed.begin(), failed.end(), path) != failed.end(); };
    oxVector<stPath*> repaired;
    stPFSearchParams params;
    params.m_bStopAtEndPoints = true;
    params.m_bCostOrdered = true;
    params.m_fStartCost = 0.0f;
    // One slot is enough, since each search has a single destination; the slot is filled again for
    // every gap.
    oxVector<smtMetaJunction*> destinations(1, nullptr);
    u32 searches = 0;
    for (size_t g = 0; g < gaps.size(); ++g)
    {
        Gap& gap = gaps[g];
        if (gap.m_bDone || hasFailed(gap.m_pPath))
            continue;
        const oxVector<stPathNode2>& nodes = gap.m_pPath->GetNodeList();
        // Earlier splices in the same path may have moved the indices, so they are checked against
        // the present length before use.
        if (gap.m_iStart < 0 || gap.m_iEnd >= (s32)nodes.size() || gap.m_iStart > gap.m_iEnd)
        {
            gap.m_bDone = true;
            continue;
        }
        // Copies, not references: ReplaceSpan changes this path's nodes in the loop below, while
        // later gaps are still compared with these two ends.
        const stPathNode2 from = nodes[gap.m_iStart];
        const stPathNode2 to = nodes[gap.m_iEnd];
        if (!from.m_pJunction || !to.m_pJunction)
        {
            // A junction of the gap's ends went with the network: nothing to search from or to.
            gap.m_pPath->Clear(nullptr, false, false);
            failed.push_back(gap.m_pPath);
            gap.m_bDone = true;
            continue;
        }
        params.m_fMaxCost = GetGapBudget(to.m_fCost - from.m_fCost);
        params.m_vuStartVehicles = {from.m_uVehicleType};
        params.m_vpSrcJunctions = {from.m_pJunction};
        destinations[0] = to.m_pJunction;
        params.m_pDestinationJunctions = &destinations;
        params.m_pDstConnector = to.m_pJunction ? to.m_pJunction->GetOwner() : nullptr;
        oxVector<stPFMetaNode> results;
        params.m_pResults = &results;
        const bool found = PFSearch(params) && !results.empty();
        ++searches;

        // Every later gap of the same stretch shares this outcome.
        for (size_t k = g; k < gaps.size(); ++k)
        {
            Gap& other = gaps[k];
            if (other.m_bDone || hasFailed(other.m_pPath))
                continue;
            const oxVector<stPathNode2>& otherNodes = other.m_pPath->GetNodeList();
            if (other.m_iStart < 0 || other.m_iEnd >= (s32)otherNodes.size())
                continue;
            const stPathNode2& a = otherNodes[other.m_iStart];
            const stPathNode2& b = otherNodes[other.m_iEnd];
            // Gaps are equal when vehicle type, start junction and end junction agree. Costs are
            // not compared, so all of them share the result found with the first gap's budget.
            if (k != g && (a.m_uVehicleType != from.m_uVehicleType || a.m_pJunction != from.m_pJunction ||
                           b.m_pJunction != to.m_pJunction))
                continue;
            if (!found)
            {
                other.m_pPath->Clear(nullptr, false, false);
                // The remaining gaps of a cleared path hold indices into nodes that are gone;
                // being listed here makes both loops pass over them.
                failed.push_back(other.m_pPath);
                other.m_bDone = true;
                continue;
            }
            s32 change = 0;
            other.m_pPath->ReplaceSpan(results.front(), (u32)other.m_iStart, (u32)other.m_iEnd, &change);
            repaired.push_back(other.m_pPath);
            // The gaps of a path were collected from front to back, so the later ones lie behind
            // this span and move with it. With a change of 2, a gap from 6 to 8 becomes 8 to 10.
            for (size_t later = k + 1; later < gaps.size(); ++later)
                if (gaps[later].m_pPath == other.m_pPath)
                {
                    gaps[later].m_iStart += change;
                    gaps[later].m_iEnd += change;
                }
            other.m_bDone = true;
        }
    }
    for (stPath* path : paths)
        if (path && path->IsBroken() && !hasFailed(path))
        {
            // Repaired everywhere it was cut: usable again.
            bool linked = true;
            const oxVector<stPathNode2>& nodes = path->GetNodeList();
            // The last node needs no track, as nothing follows it. A single missing track before
            // it keeps the path marked as broken.
            for (size_t i = 0; i + 1 < nodes.size(); ++i)
                linked = linked && nodes[i].m_pMetaTrack != nullptr;
            path->SetBroken(!linked);
        }
    return searches;
}

// Hands the paths of all components over in one call, so that equal gaps in different paths can
// share a search. Returns 0 when nothing needs repair.
u32 stPathfinder::RepairInvalidPaths()
{
    oxVector<stPath*> paths;
    for (stCoPath* component : m_vpPathComponents)
        for (stPath* path : component->GetPaths())
            if (path->IsInvalid() && path->IsBroken())
                paths.push_back(path);
    return paths.empty() ? 0 : RepairPaths(paths);
}
