/*
 * Moves the cars of a metro train along a lane, each car carried by two traffic points one car
 * length apart. A car with no car in front sets its own speed, brakes for stations and waits
 * there, while a car linked to one in front takes the speed that keeps its spacing and copies that
 * car's opacity. PrepareNextTrack builds the station list from the metatrack's passages, and
 * m_uStationIndex marks the station ahead. Each Update computes the speed, then the distance, the
 * fade and the placing, and finally runs the halt timer that ComputeFollowFactor starts. When a
 * halt ends, the station index and the route step both move on.
 */
#include "lsnMetaBehaviour_Metro.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include "cglTimeDesc.h"
#include "dlActor.h"
#include "dlVehicle.h"
#include "ggVehicle.h"
#include "lsnActor.h"
#include "lsnBindingMetaPassages.h"
#include "lsnFactory.h"
#include "lsnMetaLane.h"
#include "lsnPathPassage.h"
#include "lsnPrototype.h"
#include "oxLog.h"
#include "oxMem.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "smtSpawnRequest.h"
#include "stCoPath.h"
#include "stCoTransportRoute.h"
#include "stPath.h"
#include "stRouteStop.h"
#include "strTrackManager.h"
#include "strTrackTypes.h"

namespace
{
constexpr u32 kMetroPool = 10;

P3f Normalised(P3f v)
{
    v.Normalize();
    return v;
}

// The path's index among the paths of its owner; -1 when it has none.
s32 IndexOfPath(const stPath& path)
{
    const stCoPath* owner = path.GetOwner();
    if (!owner)
        return -1;
    const oxVector<stPath*>& paths = owner->GetPaths();
    const auto found = std::find(paths.begin(), paths.end(), &path);
    return found == paths.end() ? -1 : (s32)(found - paths.begin());
}

// The route's stop at the junction: the first stop that lists it, else the stop of that index
// (a leg i runs from stop i to stop i + 1); null when none.
const stRouteStop* StopAt(const stCoTransportRoute& route, const smtMetaJunction* junction, s32 index)
{
    const oxVector<stRouteStop*>& stops = route.GetStops();
    // A stop that lists the junction wins over the index. The index is only the fallback, and a
    // negative one switches that fallback off.
    for (const stRouteStop* stop : stops)
        if (stop && stop->HasMetaJunction(junction))
            return stop;
    return index >= 0 && (u32)index < stops.size() ? stops[(u32)index] : nullptr;
}
} // namespace

lsnMetaBehaviourPtr lsnMetaBehaviour_Metro::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane, u32 carCount)
{
    lsnMetaBehaviourPtr held = s_CreateKind(OX_NEW(kMetroPool) lsnMetaBehaviour_Metro(), actor, lane);
    // Set after s_CreateKind has run Init, so Init cannot rely on the car count. The cast needs no
    // check because the object was created as this class just above.
    static_cast<lsnMetaBehaviour_Metro&>(*held).m_uCarCount = carCount;
    return held;
}

lsnMetaBehaviourPtr lsnMetaBehaviour_Metro::s_Create(const lsnActorPtr& actor, lsnMetaLane* lane,
                                                     const lsnMetaBehaviour_MetroPtr& front)
{
    lsnMetaBehaviourPtr held = s_CreateKind(OX_NEW(kMetroPool) lsnMetaBehaviour_Metro(), actor, lane);
    auto car = boost::static_pointer_cast<lsnMetaBehaviour_Metro>(held);
    car->m_ptrFront = front;
    // The cars are linked both ways, and only once Init has run: Init must not expect m_ptrFront
    // to be set.
    if (front)
        front->m_wpBack = car;
    return held;
}

void lsnMetaBehaviour_Metro::Init(const lsnActorPtr& actor, lsnMetaLane* lane)
{
    lsnMetaBehaviour::Init(actor, lane);
    const lsnPrototype* prototype = actor ? actor->GetPrototype().get() : nullptr;
    std::string type = "metro";
    std::string read;
    if (prototype && prototype->GetCastingValue("casting/type", read))
        type = read;
    const strTrackManager* tracks = strTrackManager::s_FindInstance();
    // Without a track manager the id becomes -1 in m_iVehicleType. Later steps read that as no
    // type: the speed limit is then 0 and PlaceAt returns false.
    const u32 id = tracks ? tracks->GetVehicleTypeId(type.c_str(), true) : (u32)-1;
    m_iVehicleType = (s32)id;
    m_oPosition.m_uVehicleType = id;
    if (!actor || !actor->IsKindOf(lsnEActorClass_VEHICLE))
        return;
    if (const auto* vehicle = dynamic_cast<const lsnPrototype_Vehicle*>(prototype))
    {
        if (vehicle->m_fVelocity > 0.0f)
            m_fMaxSpeed = vehicle->m_fVelocity;
        if (vehicle->m_fAcceleration > 0.0f)
            m_fAcceleration = vehicle->m_fAcceleration;
        // The three sizes are taken together or not at all, and the half length decides. The
        // spacing to the car in front therefore belongs to the same prototype as the length.
        if (vehicle->m_fHalfLength > 0.0f)
        {
            m_fHalfLength = vehicle->m_fHalfLength;
            m_fHalfWidth = vehicle->m_fHalfWidth;
            m_fDistanceToCabin = vehicle->m_fDistanceToCabin;
        }
    }
    const dlActor* display = actor->GetDisplayObject();
    const sgNodePtr node =
        display && display->IsActorClass(dlActor::E_CLASS_VEHICLE) ? display->GetNodePtr() : sgNodePtr();
    if (node && node->IsClassCompatible(sgEObjectClassID_VEHICLE))
    {
        ggVehicle& vehicle = static_cast<ggVehicle&>(*node);
        // The flag is added to those already set, so the node's other flags survive.
        vehicle.SetVehicleFlags((u8)(vehicle.GetVehicleFlags() | ggVehicle::k_FlagFarOverlay));
    }
}

lsnActorPtr lsnMetaBehaviour_Metro::SpawnTrailer()
{
    // The trailer is requested with this car's own prototype, so it matches the car it follows.
    // Without an actor, a prototype or a factory the result is empty.
    if (!m_ptrActor || !m_ptrActor->GetPrototype() || !lsnFactory::s_HasInstance())
        return lsnActorPtr();
    return lsnFactory::s_GetInstance()->AcquireOrSpawn(m_ptrActor->GetPrototype(), lsnEActorClass_VEHICLE);
}

const stCoTransportRoute* lsnMetaBehaviour_Metro::GetMetroLine() const
{
    // The line is read from the current route step, so it is null once that step's path has been
    // dropped.
    return m_ptrRoute && m_ptrRoute->IsValid() ? lsnTransportBinding::s_RouteOf(m_ptrRoute->m_spPath.get()) : nullptr;
}

s32 lsnMetaBehaviour_Metro::GetLineId() const
{
    const stCoTransportRoute* route = GetMetroLine();
    return route ? (s32)route->GetLineId() : -1;
}

bool lsnMetaBehaviour_Metro::GetStationPosition(P3f& point) const
{
    // The index may lie past the end of the list once the stations are behind the car. The point
    // is left untouched when false is returned.
    if (m_uStationIndex >= m_vStations.size() || !m_vStations[m_uStationIndex].m_pNode)
        return false;
    m_vStations[m_uStationIndex].m_pNode->GetPosition(point);
    return true;
}

s32 lsnMetaBehaviour_Metro::GetBoardingPeopleNumber() const
{
    const stRouteStop* stop = m_uStationIndex < m_vStations.size() ? m_vStations[m_uStationIndex].m_pStop : nullptr;
    const s32 line = GetLineId();
    return stop && line >= 0 ? (s32)stop->GetBoardingNumber((u32)line) : 0;
}

s32 lsnMetaBehaviour_Metro::GetDetrainingPeopleNumber() const
{
    const stRouteStop* stop = m_uStationIndex < m_vStations.size() ? m_vStations[m_uStationIndex].m_pStop : nullptr;
    const s32 line = GetLineId();
    return stop && line >= 0 ? (s32)stop->GetDetrainingNumber((u32)line) : 0;
}

bool lsnMetaBehaviour_Metro::PlaceAt(f32 distance)
{
    // The second point lies one car length further along the lane, and on a reversed lane both are
    // shifted by that length. With a half length of 9 and a distance of 10, the points are at 10
    // and 28 forwards, and at 28 and 46 reversed.
    const bool reversed = m_pLane && m_pLane->GetDirection() == strETrackOrientation_REVERT;
    if (reversed)
        distance += 2.0f * m_fHalfLength;
    if (!lsnMetaBehaviour::PlaceAt(distance))
        return false;
    smtMetaTrack* track = m_pLane->GetMetaTrack();
    // Uses m_fDistance as the base PlaceAt has just stored it, so the base call must come first.
    // If the second point cannot be placed the result is false, although the first is already set.
    return track && m_iVehicleType >= 0 &&
           track->PlaceTraffic(m_oSecondPosition, (u32)m_iVehicleType, m_pLane->GetLaneIndex(),
                               m_pLane->ToTrackDistance(m_fDistance + 2.0f * m_fHalfLength), reversed ? -1.0f : 1.0f);
}

void lsnMetaBehaviour_Metro::Advance(f32 delta)
{
    if (!m_pLane)
        return;
    // Both points move by the same delta but each follows the track by itself, so in a curve the
    // car lies along the chord between them.
    m_pLane->ComputeTrafficPosition(m_oPosition, delta);
    m_pLane->ComputeTrafficPosition(m_oSecondPosition, delta);
}

void lsnMetaBehaviour_Metro::UpdatePosition()
{
    OX_ASSERT_TEXT(m_ptrActor != nullptr, "LIVE", "m_ptrActor", "lsnMetaBehaviour::UpdatePosition : NULL actor");
    if (!m_ptrActor)
        return;
    const P3f& first = m_oPosition.m_vPosition;
    const P3f& second = m_oSecondPosition.m_vPosition;
    m_ptrActor->SetPosition((first + second) * 0.5f);
    m_ptrActor->SetDirection(first - second, true, true);
}

// Replaces the base's choice of a next metatrack: this version picks none and gathers the stations
// along the current one instead.
void lsnMetaBehaviour_Metro::PrepareNextTrack()
{
    smtMetaTrack* track = m_pLane ? m_pLane->GetMetaTrack() : nullptr;
    if (!track)
        return;
    oxVector<smtSpawnRequest*> requests;
    track->SpawnTraffic(requests, lsnBindingMetaPassages::s_Random(), true);
    std::vector<std::shared_ptr<stPathVector>> kept;
    for (smtSpawnRequest* request : requests)
    {
        // Only passages on this car's lane count. Their paths are kept by shared pointer and so
        // outlive the requests, which are all deleted in this loop, used or not.
        if (const auto* passage = dynamic_cast<const lsnPathPassage*>(request))
            if (passage->GetLaneIndex() == m_pLane->GetLaneIndex())
                kept.push_back(passage->GetRouteStep()->m_spPath);
        delete request;
    }
    const bool reversed = m_pLane->GetDirection() == strETrackOrientation_REVERT;
    std::vector<f32> distances;
    const auto add = [&](const stRouteStop* stop, smtMetaJunction* node) {
        m_vStations.push_back(lsnMetroStation{stop, node});
        // Distances are turned to the car's direction so that they compare with m_fDistance: on a
        // reversed lane 500 long, a station at 120 counts as 380.
        const f32 along = track->GetDistanceOf(node);
        distances.push_back(reversed ? m_pLane->GetLength() - along : along);
    };
    for (size_t i = 0; i < kept.size(); ++i)
    {
        const stPath* path = kept[i] && kept[i]->IsValid() ? kept[i]->GetPath() : nullptr;
        const stCoTransportRoute* route = path ? lsnTransportBinding::s_RouteOf(kept[i].get()) : nullptr;
        if (!route)
            continue;
        const s32 index = IndexOfPath(*path);
        const stRouteStop* from = StopAt(*route, path->GetSource(), index);
        // Path i runs from stop i to stop i + 1, hence the next index for the destination. An
        // unknown index stays -1, since adding 1 would wrongly select stop 0.
        const stRouteStop* to = StopAt(*route, path->GetDestination(), index < 0 ? -1 : index + 1);
        if (!from || !to)
            continue;
        add(from, path->GetSource());
        // Each path adds its source and only the last adds its destination, so a shared station is
        // not listed twice: paths A to B and B to C give A, B, C.
        if (i + 1 == kept.size())
            add(to, path->GetDestination());
    }
    // Stations the car has already passed are skipped; with every one behind it the index lies
    // past the list's end, so that the car never heads back for a station it has left.
    if (!distances.empty())
    {
        m_uStationIndex = (u32)distances.size();
        // With distances 100, 380 and 600, a car at 200 gets index 1 and a car at 700 gets 3. A
        // station exactly at the car's distance counts as passed.
        for (u32 i = 0; i < distances.size(); ++i)
            if (distances[i] > m_fDistance)
            {
                m_uStationIndex = i;
                break;
            }
    }
    // The flag is set only after the car has been added, so a call made without a registry, or
    // before the car's weak link is set, leaves the next call to try again.
    if (!m_bRegistered)
        if (lsnMetroRegistry* registry = lsnMetroRegistry::s_GetInstance())
            if (const lsnMetaBehaviourPtr self = GetThis())
            {
                registry->Add(boost::static_pointer_cast<lsnMetaBehaviour_Metro>(self));
                m_bRegistered = true;
            }
}

f32 lsnMetaBehaviour_Metro::ComputeDesiredSpeed(const cglTimeDesc& time)
{
    const f32 limit = m_pLane && m_iVehicleType >= 0 ? m_pLane->GetSpeedLimit((u32)m_iVehicleType) : 0.0f;
    // With a limit of 20, an acceleration of 1 and a step of 0.1 s, a speed of 10 becomes 11.
    return std::min(limit, m_fSpeed + 0.5f * limit * m_fAcceleration * time.m_fGameDeltaTime);
}

f32 lsnMetaBehaviour_Metro::ComputeFollowFactor(const lsnMetaBehaviourPtr&, const cglTimeDesc& time)
{
    const f32 dt = time.m_fGameDeltaTime;
    if (m_ptrFront && dt != 0.0f)
    {
        // A car with no speed to share stands.
        if (m_fSpeed == 0.0f)
            return 0.0f;
        // Update multiplies this by m_fSpeed, which cancels the division and leaves the speed that
        // closes the gap in one step. With the front car at 118, a spacing of 18, this car at 99
        // and a step of 0.1 s, that is 10, which brings it to 100. The lane's limit does not cap
        // it.
        return ((m_ptrFront->m_fDistance - m_fDistanceToCabin - m_fDistance) / dt) / m_fSpeed;
    }
    if (m_vStations.empty())
        return 1.0f;
    if (m_bStopping)
        return 0.0f;
    P3f station;
    if (!GetStationPosition(station))
        return 1.0f;
    const P3f& second = m_oSecondPosition.m_vPosition;
    const f32 d = P3f::Distance(second, station);
    f32 factor = 1.0f;
    if (d < s_fStationReach)
    {
        // Within reach of the station the speed is scaled down with the distance: at a speed of
        // 10, the factor is 1 at 8.5 and 0.5 at 5.75. The added 0.5 keeps the divisor above zero
        // when the car stands.
        factor = std::min(1.0f, (d - 3.0f) / (0.5f * m_fSpeed + 0.5f));
        // A negative product means the station now lies behind the second point. With the first
        // point at 0, the second at 18 and the station at 17, the directions are opposed and the
        // halt begins.
        if (P3f::Dot(Normalised(second - m_oPosition.m_vPosition), Normalised(station - second)) < 0.0f)
        {
            factor = 0.0f;
            m_bStopping = true;
            m_fStopTimer = s_fStationHalt;
        }
    }
    return factor;
}

void lsnMetaBehaviour_Metro::Update(const cglTimeDesc& time, const lsnMetaBehaviourPtr& leader)
{
    const f32 dt = time.m_fGameDeltaTime;
    // Must be stored before the factor is computed, because ComputeFollowFactor divides by
    // m_fSpeed and bases its braking on it.
    m_fSpeed = ComputeDesiredSpeed(time);
    const f32 factor = ComputeFollowFactor(leader, time);
    m_fSpeed *= factor;
    const f32 d = m_fSpeed * dt;
    m_fDistance += d;
    UpdateFade(time, m_fSpeed);
    if (d != 0.0f)
    {
        if (dlActor* display = m_ptrActor ? m_ptrActor->GetDisplayObject() : nullptr)
            if (display->IsActorClass(dlActor::E_CLASS_VEHICLE))
                static_cast<dlVehicle*>(display)->SetWheelDistance(d);
        Advance(d);
        UpdatePosition();
    }
    if (m_bStopping)
    {
        // The timer already runs in the frame that starts the halt. The factor stays 0 until it
        // expires, so the car then accelerates again from a standstill.
        m_fStopTimer -= dt;
        if (m_fStopTimer <= 0.0f)
        {
            // The index must advance before the halt is lifted; otherwise the station just served,
            // still behind the second point, would stop the car again on the next frame.
            ++m_uStationIndex;
            m_bStopping = false;
            const stPath* path = m_ptrRoute && m_ptrRoute->IsValid() ? m_ptrRoute->m_spPath->GetPath() : nullptr;
            const s32 index = path ? IndexOfPath(*path) : -1;
            const stCoPath* owner = path ? path->GetOwner() : nullptr;
            if (owner && index >= 0 && (u32)index + 1 < owner->GetPaths().size() && owner->GetPaths()[(u32)index + 1])
            {
                // A new step is made instead of changing the held one, so anything else sharing
                // the old step keeps its path. On the last path there is no next one and the
                // current step stays.
                m_ptrRoute = boost::make_shared<lsnRouteStep>();
                m_ptrRoute->m_spPath = owner->GetPaths()[(u32)index + 1]->GetPathVector();
            }
        }
    }
}

void lsnMetaBehaviour_Metro::UpdateFade(const cglTimeDesc& time, f32 speed)
{
    if (!m_ptrFront)
    {
        lsnMetaBehaviour::UpdateFade(time, speed);
        return;
    }
    // A car behind another does not run its own fade, so the train appears and vanishes together,
    // using the opacity the car in front has at this moment.
    SetAlpha(m_ptrFront->m_fAlpha);
}
