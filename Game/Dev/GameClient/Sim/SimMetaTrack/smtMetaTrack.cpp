#include "smtMetaTrack.h"

#include <algorithm>
#include <cfloat>

#include "smtMetaJunction.h"
#include "stPFCrossingCost.h"
#include "stPFMetaValue.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stPathfinder.h"
#include "strJunctionTraffic.h"

stPathfinder* smtMetaTrack::s_pPathfinder = nullptr;

smtMetaTrack::~smtMetaTrack() = default;

void smtMetaTrack::Clear()
{
    m_apEnd[0] = m_apEnd[1] = nullptr;
    for (smtMetaLane& lane : m_aLanes)
        lane.Clear();
    m_aLanes.clear();
}

bool smtMetaTrack::AddLane(smtPsMetaLane* prototype, u32 startSection)
{
    m_aLanes.emplace_back();
    m_aLanes.back().AddPrototype(prototype, startSection);
    return true;
}

s32 smtMetaTrack::FindLaneIndex(const smtPsMetaLane* prototype, u32 section) const
{
    for (u32 i = 0; i < m_aLanes.size(); ++i)
        if (m_aLanes[i].IsPrototypeAt(prototype, section))
            return (s32)i;
    return -1;
}

void smtMetaTrack::AddIntermediate(smtMetaJunction* junction)
{
    if (!junction)
        return;
    if (std::find(m_aIntermediates.begin(), m_aIntermediates.end(), junction) == m_aIntermediates.end())
        m_aIntermediates.push_back(junction);
    std::stable_sort(m_aIntermediates.begin(), m_aIntermediates.end(),
                     [this](const smtMetaJunction* a, const smtMetaJunction* b)
                     { return GetDistanceOf(a) < GetDistanceOf(b); });
}

void smtMetaTrack::RemoveIntermediate(smtMetaJunction* junction)
{
    auto it = std::find(m_aIntermediates.begin(), m_aIntermediates.end(), junction);
    if (it != m_aIntermediates.end())
        m_aIntermediates.erase(it);
}

f32 smtMetaTrack::GetDistanceOf(const smtMetaJunction* junction) const
{
    if (!junction)
        return 0.0f;
    // The end first: on a loop both ends are one junction and the far end wins.
    if (junction == m_apEnd[1])
        return m_fLength;
    if (junction == m_apEnd[0])
        return 0.0f;
    if (junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
    {
        const strJunctionTraffic* point = static_cast<const strJunctionTraffic*>(junction);
        if (point->GetMetaTrack() == this)
            return point->GetDistance();
    }
    return 0.0f;
}

bool smtMetaTrack::GetDeparture(const smtMetaJunction* from, f32& distance, u32& laneMask) const
{
    laneMask = 0xFFFFFFFFu;
    if (from == m_apEnd[0])
    {
        distance = 0.0f;
        return true;
    }
    if (from == m_apEnd[1])
    {
        distance = m_fLength;
        return true;
    }
    if (!from || !from->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
        return false;
    const strJunctionTraffic* point = static_cast<const strJunctionTraffic*>(from);
    distance = point->GetDistance();
    laneMask = point->GetLaneMask();
    return true;
}

void smtMetaTrack::ExpandSearch(smtMetaJunction* from, u16 labelIndex)
{
    stPathfinder* pathfinder = s_pPathfinder;
    if (!pathfinder || !from)
        return;
    const stPFMetaValue* label = from->GetLabel(labelIndex);
    if (!label || label->m_uSubKey != stPFMetaValue::E_NO_ROUTE || !HasLaneForVehicle(label->m_uVehicle))
        return;
    f32 fromDistance = 0.0f;
    u32 laneMask = 0xFFFFFFFFu;
    if (!GetDeparture(from, fromDistance, laneMask))
        return;

    stPFMetaValue next = *label;
    next.m_uPredIndex = labelIndex;
    next.m_pPredJunction = from;
    next.m_pTrack = this;
    const u16 vehicle = label->m_uVehicle;

    for (u32 i = 0; i < 2; ++i)
    {
        smtMetaJunction* end = m_apEnd[i];
        if (!end || end == from)
            continue;
        const f32 toDistance = i == 0 ? 0.0f : m_fLength;
        const u32 loops = pathfinder->CountOnChain(this, end, next);
        stPFCrossingCost crossing;
        if (pathfinder->GetCrossingCost(this, fromDistance, toDistance, vehicle, true, loops, laneMask, crossing))
            pathfinder->AddCandidate(end, next, crossing, false);
    }
    if (!pathfinder->TestTrackMask(m_uFlags))
        return;
    for (smtMetaJunction* point : m_aIntermediates)
    {
        if (!point || point == from)
            continue;
        f32 toDistance = GetDistanceOf(point);
        u32 mask = laneMask;
        if (point->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
            mask &= static_cast<const strJunctionTraffic*>(point)->GetLaneMask();
        const u32 loops = pathfinder->CountOnChain(this, point, next);
        stPFCrossingCost crossing;
        if (pathfinder->GetCrossingCost(this, fromDistance, toDistance, vehicle, true, loops, mask, crossing))
            pathfinder->AddCandidate(point, next, crossing, true);
    }
}

bool smtMetaTrack::HasLaneForVehicle(u32 vehicleType) const
{
    for (const smtMetaLane& lane : m_aLanes)
        if (lane.CarriesVehicle(vehicleType))
            return true;
    return false;
}

u32 smtMetaTrack::GetLaneMask(bool reverse) const
{
    u32 mask = 0;
    for (u32 i = 0; i < m_aLanes.size() && i < 32; ++i)
    {
        const strETrackOrientation o = m_aLanes[i].GetOrientation();
        if (o == strETrackOrientation_BOTH || (!reverse && o == strETrackOrientation_NORMAL) ||
            (reverse && o == strETrackOrientation_REVERT))
            mask |= 1u << i;
    }
    return mask;
}

namespace
{
bool InMask(u32 mask, u32 index) { return index >= 32 ? mask == 0xFFFFFFFFu : (mask & (1u << index)) != 0; }
} // namespace

bool smtMetaTrack::GetBestLaneCost(u32 vehicleType, bool reverse, bool ignoreJam, u32 laneMask, f32& cost) const
{
    cost = FLT_MAX;
    bool found = false;
    for (u32 i = 0; i < m_aLanes.size(); ++i)
    {
        f32 laneCost = 0.0f;
        if (InMask(laneMask, i) && m_aLanes[i].GetCost(vehicleType, reverse, ignoreJam, laneCost))
        {
            found = true;
            cost = std::min(cost, laneCost);
        }
    }
    return found;
}

bool smtMetaTrack::GetBestWeightedLaneCost(u32 vehicleType, bool reverse, bool useJamRatio, f32 weight, u32 laneMask,
                                           f32& cost) const
{
    cost = FLT_MAX;
    bool found = false;
    for (u32 i = 0; i < m_aLanes.size(); ++i)
    {
        f32 laneCost = 0.0f;
        if (InMask(laneMask, i) && m_aLanes[i].GetWeightedCost(vehicleType, reverse, useJamRatio, weight, laneCost))
        {
            found = true;
            cost = std::min(cost, laneCost);
        }
    }
    return found;
}

f32 smtMetaTrack::GetLaneLoad(u32 index, f32* jamRatio, u32 excludedVehicle) const
{
    const smtMetaLane* lane = GetLane(index);
    if (!lane)
    {
        if (jamRatio)
            *jamRatio = 1.0f;
        return 0.0f;
    }
    return lane->GetLoad(jamRatio, excludedVehicle);
}

f32 smtMetaTrack::GetLaneOccupancy(u32 index, f32* jamRatio) const
{
    const smtMetaLane* lane = GetLane(index);
    if (!lane)
    {
        if (jamRatio)
            *jamRatio = 1.0f;
        return 0.0f;
    }
    return lane->GetOccupancy(jamRatio);
}

f32 smtMetaTrack::GetMaxLoadRatio(f32& jamRatio, u32 excludedVehicle) const
{
    jamRatio = 1.0f;
    f32 result = 0.0f;
    f32 best = -1.0f;
    for (const smtMetaLane& lane : m_aLanes)
    {
        f32 jam = 1.0f;
        const f32 load = lane.GetLoad(&jam, excludedVehicle);
        const f32 quotient = jam != 0.0f ? load / jam : load;
        if (quotient > best)
        {
            best = quotient;
            result = load;
            jamRatio = jam;
        }
    }
    return result;
}

void smtMetaTrack::RegisterPathStep(stPath*, const stPathNode2& node, smtMetaJunction* to)
{
    if (node.m_pMetaTrack != this || m_aLanes.empty())
        return;
    const f32 a = GetDistanceOf(node.m_pJunction);
    const f32 b = GetDistanceOf(to);
    const bool reverse = b < a;
    smtMetaLane* best = nullptr;
    f32 bestValue = FLT_MAX;
    for (smtMetaLane& lane : m_aLanes)
    {
        f32 value = 0.0f;
        if (lane.GetLoadCost(node.m_uVehicleType, reverse, value) && (!best || value < bestValue))
        {
            best = &lane;
            bestValue = value;
        }
    }
    if (!best)
        return;
    best->IncrementCount();
    ++m_uPathStepCount;
}

void smtMetaTrack::UnregisterPath(stPath* path)
{
    if (!path)
        return;
    const oxVector<stPathNode2>& nodes = path->GetNodeList();
    for (size_t i = 0; i + 1 < nodes.size(); ++i)
    {
        const stPathNode2& node = nodes[i];
        if (node.m_pMetaTrack != this)
            continue;
        const bool reverse = GetDistanceOf(nodes[i + 1].m_pJunction) < GetDistanceOf(node.m_pJunction);
        smtMetaLane* worst = nullptr;
        f32 worstValue = 0.0f;
        for (smtMetaLane& lane : m_aLanes)
        {
            f32 value = 0.0f;
            if (lane.GetCount() != 0 && lane.GetLoadCost(node.m_uVehicleType, reverse, value) && value > worstValue)
            {
                worst = &lane;
                worstValue = value;
            }
        }
        if (worst && worst->DecrementCount() && m_uPathStepCount != 0)
            --m_uPathStepCount;
    }
}

void smtMetaTrack::AddPath(stPath* path, const stPathNode2& node, smtMetaJunction* to)
{
    RegisterPathStep(path, node, to);
    if (path && m_PathSet.insert(path).second)
        m_aPaths.push_back(path);
}

bool smtMetaTrack::RemovePath(stPath* path)
{
    if (!m_PathSet.erase(path))
        return false;
    auto it = std::find(m_aPaths.begin(), m_aPaths.end(), path);
    if (it != m_aPaths.end())
        m_aPaths.erase(it);
    UnregisterPath(path);
    return true;
}

void smtMetaTrack::CollectPaths(oxVector<stPath*>& out) const
{
    std::unordered_set<stPath*> seen(out.begin(), out.end());
    for (stPath* path : m_aPaths)
        if (path && seen.insert(path).second)
            out.push_back(path);
}
