#include "lsnMetaBehaviour_VBus.h"

#include <algorithm>
#include <cfloat>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "cglTimeDesc.h"
#include "ceEntity.h"
#include "lsnBusSpawnController.h"
#include "lsnMetaLane.h"
#include "oxLog.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stConnectorBase.h"
#include "stPath.h"
#include "stPathNode2.h"
#include "stRouteStop.h"
#include "strTrackTypes.h"

namespace
{
const oxVector<stPathNode2>& NodesOf(const stPathVector& path) { return path.GetPath()->GetNodeList(); }

// The metatrack's owner is a road line (the kind a route's stretch over a road has).
bool IsLineTrack(const smtMetaTrack* track)
{
    const stConnectorBase* owner = track ? track->GetOwner() : nullptr;
    return owner && owner->IsKindOf(stEConnectorKind_LINE);
}

// Where a path node lies on the metatrack: its ends, else its own distance for a traffic
// junction on it; 0 (reported) otherwise.
f32 NodePosition(const smtMetaTrack& track, const smtMetaJunction* node)
{
    if (node && node == track.GetEnd(0))
        return 0.0f;
    if (node && node == track.GetEnd(1))
        return track.GetLength();
    if (node && node->IsKindOf(smtMetaJunction::E_CLASS_TRAFFIC))
        return track.GetDistanceOf(node);
    OX_ASSERT_TEXT(false, "LIVE", "Assert", "Could not compute node position.");
    return 0.0f;
}

// The junction a path leads to, its stop: the end of its last metatrack. A path found by the path
// finder closes with its destination's node, which has no metatrack; a path whose last node has one
// ends at the other end of that metatrack from the node's junction (its end junction when the node
// starts at neither end).
smtMetaJunction* PathEnd(const oxVector<stPathNode2>& nodes)
{
    if (nodes.empty())
        return nullptr;
    const stPathNode2& last = nodes.back();
    const smtMetaTrack* track = last.m_pMetaTrack;
    if (!track)
        return nodes.size() >= 2 && nodes[nodes.size() - 2].m_pMetaTrack ? last.m_pJunction : nullptr;
    if (last.m_pJunction == track->GetEnd(0) || last.m_pJunction == track->GetEnd(1))
        return track->GetOtherEnd(last.m_pJunction);
    return track->GetEnd(1);
}

// The metatrack belongs to a building (a stop building's way between its stop and the road).
bool IsBuildingTrack(const smtMetaTrack* track)
{
    const stConnectorBase* owner = track ? track->GetOwner() : nullptr;
    return owner && owner->IsKindOf(stEConnectorKind_BUILDING);
}

bool IsAlongTrack(const smtMetaTrack& track, const smtMetaJunction* junction)
{
    if (junction == track.GetEnd(0) || junction == track.GetEnd(1))
        return true;
    const oxVector<smtMetaJunction*>& along = track.GetIntermediates();
    return std::find(along.begin(), along.end(), junction) != along.end();
}

// The route of the path and the path's index among the paths of its route's path component.
const stCoTransportRoute* RouteOf(const stPathVector& path, s32* index)
{
    const stPath* leg = path.GetPath();
    const stCoPath* owner = leg ? leg->GetOwner() : nullptr;
    if (index)
    {
        *index = -1;
        if (owner)
        {
            const oxVector<stPath*>& paths = owner->GetPaths();
            const auto found = std::find(paths.begin(), paths.end(), leg);
            if (found != paths.end())
                *index = (s32)(found - paths.begin());
        }
    }
    return lsnTransportBinding::s_RouteOf(&path);
}
} // namespace

std::shared_ptr<stPathVector> lsnMetaBehaviour_VBus::CurrentPath() const
{
    return m_ptrRoute && m_ptrRoute->IsValid() ? m_ptrRoute->m_spPath : std::shared_ptr<stPathVector>();
}

std::shared_ptr<stPathVector> lsnMetaBehaviour_VBus::s_NextPath(const stPathVector& path)
{
    s32 index = -1;
    RouteOf(path, &index);
    const stCoPath* owner = path.GetPath() ? path.GetPath()->GetOwner() : nullptr;
    if (!owner || index < 0 || (u32)index + 1 >= owner->GetPaths().size())
        return std::shared_ptr<stPathVector>();
    stPath* next = owner->GetPaths()[(u32)index + 1];
    return next ? next->GetPathVector() : std::shared_ptr<stPathVector>();
}

s32 lsnMetaBehaviour_VBus::GetLineId() const
{
    const std::shared_ptr<stPathVector> path = CurrentPath();
    const stCoTransportRoute* route = path ? RouteOf(*path, nullptr) : nullptr;
    return route ? (s32)route->GetLineId() : -1;
}

const stCoTransportRoute* lsnMetaBehaviour_VBus::GetBusLine() const
{
    const std::shared_ptr<stPathVector> path = CurrentPath();
    return path ? RouteOf(*path, nullptr) : nullptr;
}

const stRouteStop* lsnMetaBehaviour_VBus::GetBusCurrentStop() const
{
    const std::shared_ptr<stPathVector> path = m_pNextStop ? CurrentPath() : std::shared_ptr<stPathVector>();
    s32 index = -1;
    const stCoTransportRoute* route = path ? RouteOf(*path, &index) : nullptr;
    if (!route)
        return nullptr;
    const oxVector<stRouteStop*>& stops = route->GetStops();
    for (const stRouteStop* stop : stops)
        if (stop && stop->HasMetaJunction(m_pNextStop))
            return stop;
    // Leg i of a line runs from its stop i to its stop i + 1.
    return index >= 0 && (u32)index + 1 < stops.size() ? stops[(u32)index + 1] : nullptr;
}

s32 lsnMetaBehaviour_VBus::GetBoardingPeopleNumber() const
{
    const stRouteStop* stop = m_pNextStop ? GetBusCurrentStop() : nullptr;
    const s32 line = GetLineId();
    return stop && line >= 0 ? (s32)stop->GetBoardingNumber((u32)line) : 0;
}

s32 lsnMetaBehaviour_VBus::GetDetrainingPeopleNumber() const
{
    const stRouteStop* stop = m_pNextStop ? GetBusCurrentStop() : nullptr;
    const s32 line = GetLineId();
    return stop && line >= 0 ? (s32)stop->GetDetrainingNumber((u32)line) : 0;
}

void lsnMetaBehaviour_VBus::SetNextTrackFromPath(const stPathVector& path)
{
    if (!path.GetPath())
        return;
    const oxVector<stPathNode2>& nodes = NodesOf(path);
    if (nodes.size() < 2)
        return;
    // A leg from a stop building starts inside it, on the building's tracks out to a road: the
    // bus, which halted on the road beside the stop, goes on with the leg's first road, or with
    // the element after it when that road is the bus's own metatrack.
    smtMetaTrack* next = nodes[1].m_pMetaTrack;
    u32 first = 0;
    while (first + 1 < nodes.size() && IsBuildingTrack(nodes[first].m_pMetaTrack))
        ++first;
    if (first > 0)
    {
        const smtMetaTrack* current = m_pLane ? m_pLane->GetMetaTrack() : nullptr;
        if (current && nodes[first].m_pMetaTrack == current && first + 1 < nodes.size())
            ++first;
        next = nodes[first].m_pMetaTrack;
    }
    if (next == m_oPosition.m_pNextMetaTrack)
        return;
    // A lane chosen on another metatrack does not hold on this one.
    m_oPosition.m_pNextMetaTrack = next;
    m_oPosition.m_iNextLane = -1;
}

void lsnMetaBehaviour_VBus::SetLane(lsnMetaLane* lane)
{
    const s32 id = GetLineId();
    lsnBusSpawnController* spawner = lsnBusSpawnController::s_GetInstance();
    if (spawner && m_pLane && m_ptrRoute && m_ptrRoute->m_spPath)
        spawner->OnBusLeft(m_pLane, m_ptrRoute->m_spPath.get());
    const std::shared_ptr<stPathVector> path = CurrentPath();
    const std::shared_ptr<stPathVector> following = path ? s_NextPath(*path) : std::shared_ptr<stPathVector>();
    lsnMetaBehaviour_VBase::SetLane(lane);
    // The route could not be followed across the exit: the bus keeps its leg and heads for the
    // next one's second metatrack.
    if (path && m_ptrRoute && !m_ptrRoute->m_spPath)
    {
        m_ptrRoute->m_spPath = path;
        if (following)
            SetNextTrackFromPath(*following);
    }
    if (spawner && m_pLane && m_ptrRoute && m_ptrRoute->m_spPath)
        spawner->OnBusEntered(m_pLane, m_ptrRoute->m_spPath.get());
    if (id == -1)
    {
        m_oPosition.m_pNextMetaTrack = nullptr;
        m_oPosition.m_iNextLane = -1;
    }
    else
        m_pNextStop = NextStop();
}

smtMetaJunction* lsnMetaBehaviour_VBus::NextStop()
{
    m_bLastStop = false;
    const std::shared_ptr<stPathVector> path = CurrentPath();
    if (!path)
        return nullptr;
    const oxVector<stPathNode2>& nodes = NodesOf(*path);
    smtMetaJunction* stop = PathEnd(nodes);
    if (!stop)
        return nullptr;
    OX_ASSERT_TEXT(stop->IsKindOf(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY), "Live",
                   "pNextBusStop->IsClassCompatible(smtEMetaJunctionClassType_TRAFFICGATE)",
                   "Wrong MetaJunction type!");
    // The stop ends the line when no leg follows this one.
    const bool last = !s_NextPath(*path);
    const smtMetaTrack* current = m_pLane ? m_pLane->GetMetaTrack() : nullptr;
    if (current && IsAlongTrack(*current, stop))
    {
        m_bLastStop = last;
        return stop;
    }
    // A stop in a building is reached from the road before the building's track: the bus halts on
    // that road beside it (the live traffic never enters a building's tracks).
    const stConnectorBase* owner = stop->GetOwner();
    if (!owner || !owner->IsKindOf(stEConnectorKind_BUILDING))
        return nullptr;
    if (nodes.size() < 3 || !current || nodes[nodes.size() - 3].m_pMetaTrack != current)
        return nullptr;
    m_bLastStop = last;
    return stop;
}

void lsnMetaBehaviour_VBus::AdvanceToNextStop()
{
    const std::shared_ptr<stPathVector> path = CurrentPath();
    if (path)
        if (const std::shared_ptr<stPathVector> next = s_NextPath(*path))
        {
            m_ptrRoute = boost::make_shared<lsnRouteStep>();
            m_ptrRoute->m_spPath = next;
            SetNextTrackFromPath(*next);
        }
    m_pNextStop = path ? NextStop() : nullptr;
}

bool lsnMetaBehaviour_VBus::GetRouteSpan(f32& lower, f32& upper) const
{
    const std::shared_ptr<stPathVector> path = CurrentPath();
    const smtMetaTrack* track = m_pLane ? m_pLane->GetMetaTrack() : nullptr;
    if (!path || !track)
        return false;
    const oxVector<stPathNode2>& nodes = NodesOf(*path);
    const u32 count = (u32)nodes.size();
    s32 chosen = -1;
    for (u32 i = 0; i < count; ++i)
        if (IsLineTrack(nodes[i].m_pMetaTrack))
        {
            if (nodes[i].m_pMetaTrack == track)
                chosen = (s32)i;
            break;
        }
    if (chosen < 0)
        for (s32 i = (s32)count - 2; i >= 0; --i)
            if (IsLineTrack(nodes[(u32)i].m_pMetaTrack))
            {
                if (nodes[(u32)i].m_pMetaTrack == track)
                    chosen = i;
                break;
            }
    if (chosen < 0)
        return false;
    // The stretch ends at the next element's node, or at the path's destination for the last.
    const smtMetaJunction* to =
        (u32)chosen + 1 < count ? nodes[(u32)chosen + 1].m_pJunction : path->GetPath()->GetDestination();
    if (!to)
        return false;
    const f32 a = NodePosition(*track, nodes[(u32)chosen].m_pJunction);
    const f32 b = NodePosition(*track, to);
    lower = std::min(a, b);
    upper = std::max(a, b);
    return true;
}

bool lsnMetaBehaviour_VBus::GetLaneRouteSpan(f32& lower, f32& upper) const
{
    f32 a = 0.0f;
    f32 b = 0.0f;
    if (!m_pLane || !GetRouteSpan(a, b))
        return false;
    if (m_pLane->GetDirection() == strETrackOrientation_REVERT)
    {
        a = m_pLane->ToTrackDistance(a);
        b = m_pLane->ToTrackDistance(b);
    }
    lower = std::min(a, b);
    upper = std::max(a, b);
    return true;
}

bool lsnMetaBehaviour_VBus::PlaceAt(f32 distance)
{
    f32 lower = 0.0f;
    f32 upper = 0.0f;
    if (GetLaneRouteSpan(lower, upper))
        distance = std::clamp(distance, lower, upper);
    return lsnMetaBehaviour_VBase::PlaceAt(distance);
}

lsnBusStopClientPtr lsnMetaBehaviour_VBus::AsClient() const
{
    const lsnMetaBehaviourPtr self = GetThis();
    if (!self)
        return lsnBusStopClientPtr();
    return boost::static_pointer_cast<lsnMetaBehaviour_VBus>(self);
}

P3f lsnMetaBehaviour_VBus::StopPlace() const
{
    P3f place(0.0f, 0.0f, 0.0f);
    P3f direction;
    if (const stRouteStop* stop = GetBusCurrentStop(); stop && lsnBusRegistry::s_GetStopPlace(*stop, place, direction))
        return place;
    if (m_pNextStop)
        m_pNextStop->GetPosition(place);
    return place;
}

lsnBusRegistry* lsnMetaBehaviour_VBus::s_Registry() { return lsnBusRegistry::s_GetInstance(); }

void lsnMetaBehaviour_VBus::ReportApproach()
{
    if (lsnBusRegistry* registry = s_Registry())
        registry->AddGoingToStop(AsClient(), StopPlace());
}

void lsnMetaBehaviour_VBus::ReportCancel()
{
    if (lsnBusRegistry* registry = s_Registry())
        registry->RemoveGoingToStop(this);
}

void lsnMetaBehaviour_VBus::ReportHalt()
{
    if (lsnBusRegistry* registry = s_Registry())
        registry->SetStopped(AsClient(), StopPlace());
}

void lsnMetaBehaviour_VBus::ReportLeave()
{
    if (lsnBusRegistry* registry = s_Registry())
        registry->RemoveStopped(this);
}

f32 lsnMetaBehaviour_VBus::ComputeFollowFactor(const lsnMetaBehaviourPtr& leader, const cglTimeDesc& time)
{
    const f32 dt = time.m_fGameDeltaTime;
    if (m_fStopTimer > 0.0f)
    {
        m_fStopTimer -= dt;
        if (m_fStopTimer <= 0.0f)
        {
            ReportLeave();
            AdvanceToNextStop();
        }
        return 0.0f;
    }
    f32 result = 1.0f;
    if (m_pNextStop)
    {
        P3f stop;
        m_pNextStop->GetPosition(stop);
        m_fDistanceToStop = P3f::Dot(stop - m_oPosition.m_vPosition, m_oPosition.m_vDirection) - m_fHalfLength;
        result = BrakeFactor(m_fDistanceToStop, dt);
        if (!m_bAnnounced && m_fDistanceToStop < s_fAnnounceDistance && !m_bLastStop)
        {
            m_bAnnounced = true;
            ReportApproach();
        }
        bool skip = false;
        if (result < 1.0f && !m_bLastStop &&
            ((m_pLane && m_pLane->FindAdjacentLane(!m_bDriveOnRight, m_oPosition.m_iSection)) || m_eLaneChange != 0))
        {
            skip = true;
            result = 1.0f;
            if (m_bAnnounced)
                ReportCancel();
        }
        if ((m_fDistanceToStop <= 1.0f && result == 0.0f) || skip)
        {
            if (!skip && !m_bLastStop)
            {
                m_fStopTimer = s_fHaltTime;
                if (GetBoardingPeopleNumber() + GetDetrainingPeopleNumber() != 0)
                    m_fStopTimer += s_fPassengerTime;
                ReportHalt();
            }
            m_bAnnounced = false;
            m_fDistanceToStop = FLT_MAX;
            if (m_bLastStop)
            {
                m_oPosition.m_pNextMetaTrack = nullptr;
                m_oPosition.m_iNextLane = -1;
                m_fDistance = (m_pLane ? m_pLane->GetLength() : 0.0f) + 1.0f;
            }
            else if (skip)
                AdvanceToNextStop();
        }
    }
    else
        m_fDistanceToStop = FLT_MAX;
    return std::min(result, lsnMetaBehaviour_VBase::ComputeFollowFactor(leader, time));
}

f32 lsnMetaBehaviour_VBus::LimitStep(f32 step) const
{
    step = lsnMetaBehaviour_VBase::LimitStep(step);
    // Measured this frame for a stop the bus is still to halt at (the largest float otherwise).
    if (m_pNextStop && m_fDistanceToStop != FLT_MAX)
        step = std::min(step, std::max(0.0f, m_fDistanceToStop));
    return step;
}

bool lsnMetaBehaviour_VBus::WantsToOvertake(f32 factor, const lsnMetaBehaviourPtr& leader) const
{
    if (m_pNextStop && m_pLane && m_pLane->FindAdjacentLane(!m_bDriveOnRight, m_oPosition.m_iSection))
        return true;
    return lsnMetaBehaviour_VBase::WantsToOvertake(factor, leader);
}

bool lsnMetaBehaviour_VBus::CanStartLaneChange(s32 state) const
{
    const s32 kerb = m_bDriveOnRight ? 3 : 1;
    if (state == kerb)
        return true;
    return m_fDistanceToStop > s_fKerbDistance;
}
