/*
 * Owns the route stops and keeps them, the lines and the gem route managers in step as components
 * come and go. An added component goes to the gem named by its entity's prototype; a line without
 * a listed gem waits as a pending entity, which the automatic turn refreshes once its paths are
 * missing or invalid. The line turn works in passes, each over all gems, because later passes
 * build on what earlier ones settled. Stops are freed by the stop pass, by a load that replaces
 * them and by Reset. Saving and RestoreRoutes carry the pending entities, automatic roads and
 * stops over to a loaded city.
 */
#include <algorithm>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "ceEntityPrototype.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbEPrototypeSection.h"
#include "sbSimMessenger.h"
#include "sgmPsCompany.h"
#include "sltLayoutMarker.h"
#include "smtMetaLane.h"
#include "smtMetaTrack.h"
#include "stCoPath.h"
#include "stCoTransportLine.h"
#include "stCoTransportRoute.h"
#include "stCoTransportRouteBuilding.h"
#include "stCoTransportRoutePortal.h"
#include "stCompressedPathNode.h"
#include "stConnectorBase.h"
#include "stGemRouteManager.h"
#include "stPFCrossingCost.h"
#include "stPath.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"

namespace
{
constexpr const char* kStopsModule = "SimTransport";
// The simulation message that sends a refreshed entity to the world again.
constexpr s32 kRefreshMessage = 0;
constexpr s32 kRouteComponentType = 56; // STCOTRANSPORTROUTE
constexpr s32 kRoutePortalType = 78;    // STCOTRANSPORTROUTEPORTAL
} // namespace

stGemRouteManager* stTransportRouteManager::FindGemRouteManagerOf(const ceEntity* entity) const
{
    // The entity, its prototype, the company section and the listed gem may each be absent; each
    // case ends in null, which callers take as having no gem.
    const ceEntityPrototype* prototype = entity ? entity->GetPrototype() : nullptr;
    const sgmPsCompany* company =
        prototype ? dynamic_cast<const sgmPsCompany*>(prototype->GetSection(sbEPrototypeSection_COMPANY, false))
                  : nullptr;
    return company ? FindGemRouteManager(company->GetGemType()) : nullptr;
}

bool stTransportRouteManager::IsHandledByGemRouteManager(u32 vehicleType) const
{
    for (const stGemRouteManager* manager : m_vpGemRouteManagers)
        if (manager->HasVehicleType(vehicleType))
            return true;
    return false;
}

void stTransportRouteManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentAdded(entity, component);
    stGemRouteManager* gem = FindGemRouteManagerOf(entity);
    if (stCoTransportRoute* route = dynamic_cast<stCoTransportRoute*>(component))
    {
        // A gem has to be listed before its line entities are added, otherwise they land on the
        // pending list. An entity is listed there once, however often its line is added.
        if (gem)
            gem->RegisterRoute(route);
        else if (std::find(m_vpPendingRouteEntity.begin(), m_vpPendingRouteEntity.end(), entity) ==
                 m_vpPendingRouteEntity.end())
            m_vpPendingRouteEntity.push_back(entity);
    }
    else if (stCoTransportRouteBuilding* building = dynamic_cast<stCoTransportRouteBuilding*>(component))
    {
        // The stop is made before the gem hears of the building, so a stop owned by the building
        // exists by the time it is registered.
        GetOrCreateRoute(building);
        if (gem)
            gem->RegisterRouteBuilding(building);
    }
    else if (stCoTransportRoutePortal* portal = dynamic_cast<stCoTransportRoutePortal*>(component))
    {
        if (gem)
            gem->RegisterRoutePortal(portal);
    }
    else if (stCoTransportLine* road = dynamic_cast<stCoTransportLine*>(component))
    {
        if (entity && CarriesAutomaticVehicle(road) &&
            std::find(m_vpAutomaticRoad.begin(), m_vpAutomaticRoad.end(), entity) == m_vpAutomaticRoad.end())
            m_vpAutomaticRoad.push_back(entity);
        OnEntityChanged(entity);
    }
}

// Stops at the first metatrack with a lane for one of the configured types. If the configuration
// gave no types, the answer is false for every road.
bool stTransportRouteManager::CarriesAutomaticVehicle(stCoTransportLine* road) const
{
    const stConnectorBase* connector = road ? road->GetConnector() : nullptr;
    if (!connector)
        return false;
    for (const smtMetaTrack* track : connector->GetMetaTracks())
        for (u32 vehicle : m_aAutomaticVehicleTypes)
            if (track && track->HasLaneForVehicle(vehicle))
                return true;
    return false;
}

void stTransportRouteManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    // The stops hear of the removal whatever kind of component goes, before the branches below
    // change links and lists.
    for (stRouteStop* stop : m_vpStop)
        stop->OnComponentRemoved(component);
    stGemRouteManager* gem = FindGemRouteManagerOf(entity);
    if (stCoTransportRoute* route = dynamic_cast<stCoTransportRoute*>(component))
    {
        if (gem)
            gem->UnregisterRoute(route);
        // Searched even when there is a gem, since the entity may have been added while its gem
        // was not yet listed.
        auto pending = std::find(m_vpPendingRouteEntity.begin(), m_vpPendingRouteEntity.end(), entity);
        if (pending != m_vpPendingRouteEntity.end())
            m_vpPendingRouteEntity.erase(pending);
        if (stCoPath* paths = route->GetPathComponent())
        {
            // The gems hear of each leg before the component lets it go.
            const oxVector<stPath*> cleared = paths->GetPaths();
            // Walks a copy, so a handler may change the component's own list. The paths are
            // cleared after the loop because each call still passes the whole list.
            for (stPath* path : cleared)
                OnPathCleared(path, cleared);
            paths->ClearPaths();
        }
        // Links to stops that are no longer listed go first, so that ClearStops deals with living
        // stops. In the other order it could touch a stop that Reset has freed.
        route->ForgetStopsNotIn(m_vpStop);
        route->ClearStops();
    }
    else if (stCoTransportRouteBuilding* building = dynamic_cast<stCoTransportRouteBuilding*>(component))
    {
        if (gem)
            gem->UnregisterRouteBuilding(building);
        // The stop loses its owner; the clean-up takes it off its lines.
        stRouteStop* stop = building->GetStop();
        // Reset frees stops without telling their buildings, so this pointer may be stale. The
        // search compares addresses and does not look into the stop until it is found.
        if (stop && std::find(m_vpStop.begin(), m_vpStop.end(), stop) != m_vpStop.end())
        {
            stop->SetOwner(nullptr);
            // The building may also be the stop's portal; that link has to go too, or the stop
            // would keep a pointer to a removed component.
            if (stop->GetPortal() == building)
                stop->SetPortal(nullptr);
        }
        building->SetStop(nullptr);
    }
    else if (stCoTransportRoutePortal* portal = dynamic_cast<stCoTransportRoutePortal*>(component))
    {
        if (gem)
            gem->UnregisterRoutePortal(portal);
        portal->ForgetStopsNotIn(m_vpStop);
        portal->ClearStops();
    }
    else if (dynamic_cast<stCoTransportLine*>(component))
    {
        // Does not ask again whether the road carries automatic vehicles, so one whose lanes have
        // changed since it was added is taken out as well.
        auto road = std::find(m_vpAutomaticRoad.begin(), m_vpAutomaticRoad.end(), entity);
        if (road != m_vpAutomaticRoad.end())
            m_vpAutomaticRoad.erase(road);
        OnEntityChanged(entity);
    }
}

// The link is set on both sides, stop to building and building to stop; DeleteStop later clears
// the building's side.
stRouteStop* stTransportRouteManager::GetOrCreateRoute(stCoTransportRouteBuilding* owner)
{
    if (!owner)
        return nullptr;
    for (stRouteStop* stop : m_vpStop)
        if (stop->GetOwner() == owner)
            return stop;
    stRouteStop* stop = new stRouteStop();
    stop->SetOwner(owner);
    owner->SetStop(stop);
    m_vpStop.push_back(stop);
    return stop;
}

stRouteStop* stTransportRouteManager::FindRouteByDefinition(const std::shared_ptr<sltLayoutMarker>& target) const
{
    if (!target)
        return nullptr;
    // Stops owned by a building are passed over, even if they have this target. A stop whose
    // marker has died locks to null and cannot match, as the target is not null here.
    for (stRouteStop* stop : m_vpStop)
        if (!stop->GetOwner() && stop->GetTarget().lock() == target)
            return stop;
    return nullptr;
}

stRouteStop* stTransportRouteManager::GetOrCreateStopAt(const std::shared_ptr<sltLayoutMarker>& target)
{
    if (!target)
        return nullptr;
    if (stRouteStop* stop = FindRouteByDefinition(target))
        return stop;
    // The new stop gets no owner, which is what lets FindRouteByDefinition return it when the same
    // marker is asked for again.
    stRouteStop* stop = new stRouteStop();
    stop->SetTarget(target);
    m_vpStop.push_back(stop);
    return stop;
}

void stTransportRouteManager::AddStopToRoute(stCoTransportRoute* route, stRouteStop* stop)
{
    if (!route || !stop)
        return;
    // A portal on the stop or a prototype attached to portals selects AddStop. A line without a
    // prototype section and a stop without a portal take InsertStop.
    const stPsTransportRoute* section = route->GetPrototype();
    if (stop->GetPortal() || (section && section->IsAttachedToPortals()))
        route->AddStop(stop);
    else
        route->InsertStop(stop);
}

void stTransportRouteManager::PlaceRecordedStops(const oxVector<sbRouteRecord>& records)
{
    auto alive = [](const ceEntity* entity) { return entity && entity->IsEnabled() && !entity->IsFlagged(); };
    for (const sbRouteRecord& record : records)
    {
        if (!alive(record.m_pRouteEntity) || !record.m_pAttachment)
            continue;
        auto* route = dynamic_cast<stCoTransportRoute*>(record.m_pRouteEntity->GetComponent(kRouteComponentType));
        if (!route)
            continue;
        // Made only after the line is known to be alive, so a record that is skipped leaves no
        // unused stop behind.
        stRouteStop* stop = GetOrCreateStopAt(record.m_pAttachment);
        auto* portal =
            alive(record.m_pStopEntity)
                ? dynamic_cast<stCoTransportRoutePortal*>(record.m_pStopEntity->GetComponent(kRoutePortalType))
                : nullptr;
        if (portal)
        {
            // The portal case does not go through AddStopToRoute: the stop is appended whatever
            // the line's prototype says.
            portal->AddStop(stop);
            route->AddStop(stop);
        }
        else
            AddStopToRoute(route, stop);
    }
}

// Cuts the links from the portal, the building and the halting points, then frees the stop. It
// does not touch the stop list or the lines, so the caller has to take care of those.
void stTransportRouteManager::DeleteStop(stRouteStop* stop)
{
    if (stCoTransportRoutePortal* portal = dynamic_cast<stCoTransportRoutePortal*>(stop->GetPortal()))
        portal->RemoveStop(stop);
    stop->SetPortal(nullptr);
    // The building may name a different stop by now, so its link is cleared only if it still
    // points to this one.
    if (stCoTransportRouteBuilding* building = dynamic_cast<stCoTransportRouteBuilding*>(stop->GetOwner()))
        if (building->GetStop() == stop)
            building->SetStop(nullptr);
    stop->DetachMetaJunctions();
    delete stop;
}

void stTransportRouteManager::UpdateStops()
{
    // The loop further down fills these lists with the sections of deleted stops; emptying them
    // first keeps entries of the previous turn out.
    for (stGemRouteManager* gem : m_vpGemRouteManagers)
        gem->ClearPendingSections();
    for (stRouteStop* stop : m_vpStop)
    {
        // A pass of its own, so the halting points of all stops are found before the first stop is
        // tested or deleted.
        stop->ResetPassengerCounts();
        stop->RebuildMetaJunctions();
    }
    oxVector<stRouteStop*> kept;
    for (stRouteStop* stop : m_vpStop)
    {
        if (!stop->IsAlive())
        {
            // The lines are gathered into a separate list, so taking the stop off them cannot
            // disturb the walk.
            oxVector<stCoTransportRoute*> routes;
            stop->CollectRoutes(routes);
            for (stCoTransportRoute* route : routes)
                route->RemoveStop(stop);
        }
        // Tested after the removal above, so a dead stop just taken off its lines can be deleted
        // in this same pass.
        if (!stop->IsUnused())
        {
            kept.push_back(stop);
            continue;
        }
        // A tracked gem learns which line section lost its stop.
        ceComponent* owner = nullptr;
        // Has to be read before DeleteStop frees the stop. The call also fills in the owner;
        // section 0 is valid and a negative value means no section.
        const s32 section = stop->GetTargetSection(owner);
        stCoTransportLine* line = dynamic_cast<stCoTransportLine*>(owner);
        stGemRouteManager* gem = stop->GetOwnerManager();
        if (line && section >= 0 && gem && gem->TracksStopSections())
            gem->AddPendingSection(line, (u32)section);
        DeleteStop(stop);
    }
    // The survivors replace the list after the loop, in their old order: of A, B and C with B
    // unused, A and C remain.
    m_vpStop = kept;
}

void stTransportRouteManager::s_RefreshEntity(ceEntity* entity)
{
    if (!entity)
        return;
    // Disabling comes before the message: the old component's paths and stops must be dropped
    // before the entity returns to the world and its components are added anew.
    if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
        entities->DisableEntity(entity);
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        messenger->Send(cmeMessage(kRefreshMessage, entity));
}

void stTransportRouteManager::UpdateAutomaticRouteProcess()
{
    RefreshInvalidPendingRoutes();
    m_vpAutomaticRoad.clear();
}

void stTransportRouteManager::RefreshInvalidPendingRoutes()
{
    // The index moves on only past a valid entity. With A valid, B invalid and C valid, B is taken
    // out at index 1, C slides into its place and is tested next; moving on would skip it.
    for (u32 i = 0; i < m_vpPendingRouteEntity.size();)
    {
        ceEntity* entity = m_vpPendingRouteEntity[i];
        const stCoPath* paths =
            entity ? dynamic_cast<const stCoPath*>(entity->GetComponent(stCoPath::E_COMPONENT_TYPE)) : nullptr;
        // A null path counts as invalid. The loop condition tests this flag first, so a null
        // component is not dereferenced.
        bool valid = paths && !paths->GetPaths().empty();
        for (u32 p = 0; valid && p < paths->GetPaths().size(); ++p)
            valid = paths->GetPaths()[p] && !paths->GetPaths()[p]->IsInvalid();
        if (valid)
        {
            ++i;
            continue;
        }
        s_RefreshEntity(entity);
        // Removing the route component took the entity out of the list; one
        // whose component this manager does not run is taken out here.
        if (i < m_vpPendingRouteEntity.size() && m_vpPendingRouteEntity[i] == entity)
            m_vpPendingRouteEntity.erase(m_vpPendingRouteEntity.begin() + i);
    }
}

// The stops are settled before tracks are trimmed and paths rebuilt, since legs join their halting
// points. Passenger counts come last because UpdateStops has reset them.
void stTransportRouteManager::UpdateRouteProcess()
{
    for (stGemRouteManager* gem : m_vpGemRouteManagers)
    {
        gem->AttachPortals();
        gem->UpdateServiceState();
    }
    UpdateStops();
    for (stGemRouteManager* gem : m_vpGemRouteManagers)
        gem->TrimRouteTracks();
    for (stGemRouteManager* gem : m_vpGemRouteManagers)
        gem->RebuildRoutePaths();
    for (stGemRouteManager* gem : m_vpGemRouteManagers)
        gem->UpdatePassengerCounts();
}

void stTransportRouteManager::NetworkChanged(oxVector<stPath*>& paths)
{
    // A gem's walk ends at the first path without a route lane: the legs of
    // the lines come first, each part in its order.
    std::stable_partition(paths.begin(), paths.end(), [](const stPath* path) { return path && path->GetRouteLane(); });
    // The gems share one list, so legs taken out by one are not seen by the next. With L1 and L2
    // having route lanes, a, L1, b, L2 arrives as L1, L2, a, b; null entries go to the back.
    for (stGemRouteManager* gem : m_vpGemRouteManagers)
        gem->RebuildChangedPaths(paths);
}

void stTransportRouteManager::TracksStopSectionsRebuild()
{
    for (stGemRouteManager* gem : m_vpGemRouteManagers)
    {
        if (!gem->TracksStopSections())
            continue;
        // A copy, because RemoveRoute is called inside the loop and may change the gem's own list.
        const oxVector<stCoTransportRoute*> routes = gem->GetRoutes();
        for (stCoTransportRoute* route : routes)
        {
            bool onLine = false;
            for (const stRouteStop* stop : route->GetStops())
            {
                ceComponent* owner = nullptr;
                onLine = onLine || (stop && stop->GetTargetSection(owner) >= 0);
            }
            // The index is looked up anew for each line, as one taken earlier could be off after a
            // previous removal.
            const s32 index = onLine ? gem->FindRouteIndexByLineId(route->GetLineId()) : -1;
            if (index >= 0)
                gem->RemoveRoute(index);
        }
    }
}

void stTransportRouteManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if (type == E_NOTIFY_NETWORK_REBUILD)
        TracksStopSectionsRebuild();
    else if (type == E_NOTIFY_NETWORK_UPDATED)
    {
        if (stTransportManager* transport = stTransportManager::s_FindInstance())
            PlaceRecordedStops(transport->GetChangeSet().m_vRouteRecords);
    }
    else if (type == E_NOTIFY_LOADED)
        OnLoaded();
}

void stTransportRouteManager::OnLoaded()
{
    for (stRouteStop* stop : m_vpStop)
        stop->CheckLoadedLinks();
    for (stGemRouteManager* gem : m_vpGemRouteManagers)
        gem->CheckLoadedLists();
}

// Runs the path step of the line turn alone, so the stops must have found their halting points
// beforehand, as RestoreRoutes sees to.
void stTransportRouteManager::RebuildRoutes()
{
    for (stGemRouteManager* gem : m_vpGemRouteManagers)
        gem->RebuildRoutePaths();
}

void stTransportRouteManager::RestoreRoutes()
{
    // Takes the front entity each time instead of iterating, because a refresh changes the list.
    while (!m_vpPendingRouteEntity.empty())
    {
        ceEntity* entity = m_vpPendingRouteEntity.front();
        const stCoPath* paths =
            entity ? dynamic_cast<const stCoPath*>(entity->GetComponent(stCoPath::E_COMPONENT_TYPE)) : nullptr;
        // The roads are read before the refresh, since removing the line component clears the very
        // paths that name them.
        for (const stPath* path : paths ? paths->GetPaths() : oxVector<stPath*>())
            for (const stCompressedPathNode& node : path ? path->GetCompressed() : oxVector<stCompressedPathNode>())
            {
                if (!node.m_pOwner || !node.m_pOwner->IsKindOf(stEConnectorKind_LINE))
                    continue;
                stCoTransportLine* road = dynamic_cast<stCoTransportLine*>(node.m_pOwner->GetOwner());
                ceEntity* roadEntity = road ? road->GetEntity() : nullptr;
                if (roadEntity && CarriesAutomaticVehicle(road) &&
                    std::find(m_vpAutomaticRoad.begin(), m_vpAutomaticRoad.end(), roadEntity) ==
                        m_vpAutomaticRoad.end())
                    m_vpAutomaticRoad.push_back(roadEntity);
            }
        s_RefreshEntity(entity);
        // An entity still in front was not taken out by its component's removal; left there, the
        // loop would pick it again without end.
        if (!m_vpPendingRouteEntity.empty() && m_vpPendingRouteEntity.front() == entity)
            m_vpPendingRouteEntity.erase(m_vpPendingRouteEntity.begin());
    }
    // The automatic turn's refresh, but the loaded automatic-route roads stay as the
    // saved city held them: only the turn itself, when the clock runs it, forgets them.
    RefreshInvalidPendingRoutes();
    // Saves hold no halting points: the stops find theirs again first, or
    // every loaded leg would be dropped as joining no stop.
    for (stRouteStop* stop : m_vpStop)
        stop->RebuildMetaJunctions();
    RebuildRoutes();
}

bool stTransportRouteManager::Reset(s32 arg)
{
    // The city goes: its components may be freed already or go after this reset
    // (the entity manager resets later), so the stops are freed without telling
    // their owners, and a component removed afterwards touches only listed stops.
    // Their halting points are told: a stop forgets a halting point freed before it,
    // and one freed after it must not name the freed stop.
    for (stRouteStop* stop : m_vpStop)
    {
        stop->DetachMetaJunctions();
        delete stop;
    }
    // A second Reset, such as the destructor's, finds no stops left to free. The other two lists
    // point to entities this class does not own, so they are just emptied.
    m_vpStop.clear();
    m_vpPendingRouteEntity.clear();
    m_vpAutomaticRoad.clear();
    return ceComponentManager::Reset(arg);
}

// The same code reads and writes, so the order is the format: the tag, the pending entities, the
// automatic roads, then the stops, each list led by its count.
bool stTransportRouteManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    const u16 version = tag.GetVersion();
    auto fail = [&](const char* what) {
        OX_ERROR(kStopsModule, "stTransportRouteManager: %s", what);
        if (loading)
            tag.Skip();
        return false;
    };
    if (!tag.IsValid() || (loading && version > E_CHUNK_VERSION))
        return fail("damaged chunk");
    // Saves written before the manager kept lists hold an empty chunk.
    if (save.GetHeaderId() != 0 || (loading && tag.IsAtEnd()))
        return true;
    for (oxVector<ceEntity*>* list : {&m_vpPendingRouteEntity, &m_vpAutomaticRoad})
    {
        u32 count = (u32)list->size();
        // The count is checked before the list is sized by it. The product is formed in 64 bits:
        // 0x40000000 entries of 4 bytes would wrap to 0 in 32 bits and pass.
        if (stream.SerializeU32(count) != 1 || (loading && (u64)count * 4u > tag.GetBytesLeft()))
            return fail("an entity list runs past the chunk");
        if (loading)
            list->assign(count, nullptr);
        // The list has its final size before references to its slots are handed out; growing it
        // later could move them.
        for (ceEntity*& entity : *list)
            save.SerializePointer(entity);
    }
    if (version < 1)
        return true;
    u32 count = (u32)m_vpStop.size();
    if (stream.SerializeU32(count) != 1)
        return fail("the chunk is truncated");
    // The count is tested before the present stops are deleted. With 100 bytes left, 6 stops pass
    // (96 bytes) and 7 do not (112).
    if (loading)
    {
        // A stop holds at least its chunk header, its id, a line count and a target.
        if ((u64)count * 16u > tag.GetBytesLeft())
            return fail("the stop list runs past the chunk");
        for (stRouteStop* stop : m_vpStop)
            DeleteStop(stop);
        m_vpStop.clear();
        for (u32 i = 0; i < count; ++i)
        {
            stRouteStop* stop = new stRouteStop();
            // Listed before it is read, so a stop whose reading fails still belongs to the list
            // and is freed with the others.
            m_vpStop.push_back(stop);
            if (!stop->Serialize(stream, save))
                return fail("a stop cannot be read");
        }
        return true;
    }
    for (stRouteStop* stop : m_vpStop)
        if (!stop->Serialize(stream, save))
            return false;
    return true;
}

void stTransportRouteManager::SetCrossingRestriction(smtMetaTrack* track, u32 laneMask)
{
    // Null lifts the restriction whatever the mask, because RouteCrossingCost turns a null track
    // away before it compares.
    m_pRestrictedTrack = track;
    m_uRestrictedMask = laneMask;
}

bool stTransportRouteManager::RouteCrossingCost(smtMetaTrack* track, f32 from, f32 to, u16 vehicle, bool, u32,
                                                u32 laneMask, stPFCrossingCost& out) const
{
    if (!track)
        return false;
    if (track == m_pRestrictedTrack)
        laneMask &= m_uRestrictedMask;
    // The direction follows from the two positions; equal ones count as forward.
    const bool reverse = from > to;
    // Masks can only narrow the choice: a request of binary 111, a restriction of 110 and a
    // direction mask of 011 leave lane 1 alone.
    laneMask &= track->GetLaneMask(reverse);
    // Free flow: the fastest permitted lane, whatever its load.
    f32 factor = 0.0f;
    bool found = false;
    // The mask names 32 lanes at most, and the bound also keeps the shift within the width of the
    // type.
    for (u32 i = 0; i < track->GetLaneCount() && i < 32; ++i)
    {
        if ((laneMask & (1u << i)) == 0)
            continue;
        const f32 speed = track->GetLane(i)->GetMaxSpeed(vehicle);
        // A lane without a positive speed for this vehicle is left out, which also keeps the
        // division below from dividing by zero.
        if (speed <= 0.0f)
            continue;
        const f32 lane = 1.0f / speed;
        // The first lane sets the factor, as a minimum against the initial 0 would stay 0. Speeds
        // 10 and 20 give 0.1 and 0.05, and 0.05 is kept.
        factor = found ? std::min(factor, lane) : lane;
        found = true;
    }
    if (!found)
        return false;
    // Made positive for both directions: from 30 to 10 is 20, which at a factor of 0.05 gives a
    // cost and a time of 1. When the result is false, the output is left unwritten.
    const f32 distance = to > from ? to - from : from - to;
    out.m_fCost = distance * factor;
    out.m_fTime = distance * factor;
    return true;
}
