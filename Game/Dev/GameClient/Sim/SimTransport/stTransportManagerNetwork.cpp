// The transport manager's registry of lines and junctions, its deferred
// connector rebuilds, its notifications and messages, and its save chunk.
#include <algorithm>
#include <boost/signals2/connection.hpp>
#include <cfloat>
#include <cmath>

#include "cbSave.h"
#include "ceComponentPool.h"
#include "cmNameRegistry.h"
#include "ceEntity.h"
#include "ceSaveTag.h"
#include "cmNotificationIds.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbCoBasePosition.h"
#include "sbSimMessenger.h"
#include "sclCollisionManager.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "scnTransportFoundationManager.h"
#include "stHubManager.h"
#include "stPathfinder.h"
#include "stTransportRouteManager.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stTransportManager.h"
#include "strTrackManager.h"

namespace
{
const char* const kManagerChannel = "SimTransport";
// Passed to GetBoundingBox in RefreshDeferredConnectors, so the shapes handed to a rebuild are
// looked up in a box measured with this margin.
constexpr f32 kNearbyMargin = 80.0f;
constexpr s32 kNetworkBasePositionType = 26;
// The entity event notification: its data is the entity whose content changed.
constexpr s32 kNotifyEntityEvent = 8;

// Removes the first match and keeps the order of the rest; an absent item changes nothing. Items
// are compared by raw address, so pass the pointer type the list holds: a pointer to another base
// of the same object could differ and never match.
template <class T>
void EraseOnce(oxVector<T*>& list, const void* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

// A null component, or one that belongs to no pool, gives -1, which s_ProcessingLess ranks with
// the other unlisted types.
s32 TypeOf(const ceComponent* component)
{
    return component && component->GetPool() ? component->GetPool()->GetTypeId() : -1;
}

// The cast accepts null, so callers can pass the result of GetComponent unchecked; a component
// that is no sbCoBasePosition also gives null.
stConnectorBase* ConnectorOf(ceComponent* component)
{
    auto* position = dynamic_cast<sbCoBasePosition*>(component);
    return position ? position->GetConnector() : nullptr;
}

// The registered line or junction component of a list entry's type.
bool IsOfType(ceComponent* component, s32 typeId)
{
    if (typeId == stCoTransportLine::E_COMPONENT_TYPE)
        return dynamic_cast<stCoTransportLine*>(component) != nullptr;
    // Every id other than the line type is checked as a junction, so a third kind of list would
    // need its own branch here.
    return dynamic_cast<stCoTransportJunction*>(component) != nullptr;
}
} // namespace

// Owns the subscription: a scoped_connection disconnects when destroyed, so deleting the link is
// what stops further calls to OnMessage. The struct must be complete wherever it is deleted.
struct stTransportManager::MessengerLink
{
    boost::signals2::scoped_connection m_Connection;
};

// Drops an earlier link first, so connecting twice does not deliver each message twice. The
// callback captures this, so ReleaseMessengerLink has to run before the manager goes away. Without
// a messenger the link stays null.
void stTransportManager::ConnectMessenger()
{
    ReleaseMessengerLink();
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
    {
        m_pMessengerLink = new MessengerLink;
        m_pMessengerLink->m_Connection = messenger->Connect([this](const cmeMessage& m) { OnMessage(m); });
    }
}

void stTransportManager::ReleaseMessengerLink()
{
    delete m_pMessengerLink;
    // Cleared so that a second release, or a later ConnectMessenger, deletes null, which does
    // nothing.
    m_pMessengerLink = nullptr;
}

// Registers the component here first, then tells the track manager, the route manager and the base
// class, so those already find it in the lists. OnComponentRemoved notifies them in the opposite
// order before it takes the component out. Components of type 0 get their connector built but
// enter neither list.
void stTransportManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    const s32 type = TypeOf(component);
    // The pool's type id is checked before the cast, so a component without a pool is registered
    // neither as a line nor as a junction.
    auto* line = type == stCoTransportLine::E_COMPONENT_TYPE ? dynamic_cast<stCoTransportLine*>(component) : nullptr;
    auto* junction =
        type == stCoTransportJunction::E_COMPONENT_TYPE ? dynamic_cast<stCoTransportJunction*>(component) : nullptr;
    if (line)
        m_vpLines.push_back(line);
    if (junction)
        m_vpJunctions.push_back(junction);
    if (line || junction)
        if (sclCollisionShape* shape = static_cast<sbCoBasePosition*>(component)->GetCollisionShape())
            if (sclCollisionManager* collisions = sclCollisionManager::s_FindInstance())
                collisions->InsertShape(shape);
    // Built at once even while m_bDeferring is set, and without nearby shapes; CallOrDefer is the
    // path that waits.
    if (line || junction || type == 0)
        if (stConnectorBase* connector = ConnectorOf(component))
            connector->BuildMetaObjects(nullptr);
    if (strTrackManager* tracks = strTrackManager::s_FindInstance())
        tracks->OnComponentAdded(entity, component);
    // The route manager follows the roads (automatic routes) and its stops the lines they stand on.
    if (stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance())
        routes->OnComponentAdded(entity, component);
    ceComponentManager::OnComponentAdded(entity, component);
}

// The base class, routes and tracks hear of the removal while the component is still in the lists
// and its shape is still registered. After that, every list here that could hold the component or
// its connector has to let go of it, or a later pass would follow a dangling pointer.
void stTransportManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    if (stTransportRouteManager* routes = stTransportRouteManager::s_FindInstance())
        routes->OnComponentRemoved(entity, component);
    if (strTrackManager* tracks = strTrackManager::s_FindInstance())
        tracks->OnComponentRemoved(entity, component);
    const s32 type = TypeOf(component);
    auto* line = type == stCoTransportLine::E_COMPONENT_TYPE ? dynamic_cast<stCoTransportLine*>(component) : nullptr;
    auto* junction =
        type == stCoTransportJunction::E_COMPONENT_TYPE ? dynamic_cast<stCoTransportJunction*>(component) : nullptr;
    if (line || junction)
        if (sclCollisionShape* shape = static_cast<sbCoBasePosition*>(component)->GetCollisionShape())
            if (sclCollisionManager* collisions = sclCollisionManager::s_FindInstance())
                collisions->RemoveShape(shape);
    if (line)
        EraseOnce(m_vpLines, line);
    if (junction)
        EraseOnce(m_vpJunctions, junction);
    // m_vpTouched keeps its entries after GetAdjacentJunctionEntities returns, so a junction can
    // still be listed there when it is removed.
    EraseOnce(m_vpTouched, component);
    if (line || junction || type == 0)
        if (stConnectorBase* connector = ConnectorOf(component))
        {
            // A removed connector is never rebuilt later.
            m_vpDeferredConnectors.erase(
                std::remove(m_vpDeferredConnectors.begin(), m_vpDeferredConnectors.end(), connector),
                m_vpDeferredConnectors.end());
            // Nor read as an area connector by a later commit (a destroy request's).
            EraseOnce(m_vpAreaConnectors, connector);
            // Comes last, once neither the deferred list nor the area list can lead back to this
            // connector.
            connector->ResetMetaObjects();
        }
}

// While deferring, nearbyShapes is dropped, because RefreshDeferredConnectors collects a fresh set
// for each connector. The same connector may be queued many times; the refresh reduces that to one
// rebuild.
void stTransportManager::CallOrDefer(stConnectorBase* connector, void* nearbyShapes)
{
    if (!connector)
        return;
    if (m_bDeferring)
        m_vpDeferredConnectors.push_back(connector);
    else
        connector->BuildMetaObjects(nearbyShapes);
}

// Ends the deferring that OnNotify starts and rebuilds each queued connector once, with the shapes
// around it at that moment.
void stTransportManager::RefreshDeferredConnectors()
{
    // Sorting brings duplicates together for unique. It sorts by address, so the rebuild order is
    // not the order of the calls and must not matter.
    std::sort(m_vpDeferredConnectors.begin(), m_vpDeferredConnectors.end());
    m_vpDeferredConnectors.erase(std::unique(m_vpDeferredConnectors.begin(), m_vpDeferredConnectors.end()),
                                 m_vpDeferredConnectors.end());
    // A rebuild may defer again: work on a copy.
    const oxVector<stConnectorBase*> connectors = m_vpDeferredConnectors;
    m_vpDeferredConnectors.clear();
    // Cleared before the loop, so a CallOrDefer made during a rebuild builds immediately instead
    // of joining the queue, unless a notification has set the flag again.
    m_bDeferring = false;
    sclCollisionManager* collisions = sclCollisionManager::s_FindInstance();
    std::vector<sclCollisionShape*> shapes;
    for (stConnectorBase* connector : connectors)
    {
        auto* owner = dynamic_cast<sbCoBasePosition*>(connector->GetOwner());
        // A connector whose owner is disabled or has no shape is skipped and has already left the
        // queue, so it gets no rebuild from this refresh.
        sclCollisionShape* shape = owner && owner->IsEnabled() ? owner->GetCollisionShape() : nullptr;
        if (!shape)
            continue;
        shapes.clear();
        sclBox2D box;
        shape->GetBoundingBox(box, kNearbyMargin);
        if (collisions)
            collisions->GetShapesInRect(box, shapes);
        connector->BuildMetaObjects(&shapes);
    }
}

// Junctions come first (10), then type 0 (15), other types (20) and lines (50); equal ranks go by
// entity index. A junction of entity 9 precedes a line of entity 2 because 10 < 50, while among
// junctions entity 4 precedes entity 9. Addresses play no part, so the order does not depend on
// memory layout.
bool stTransportManager::s_ProcessingLess(const ceComponent* a, const ceComponent* b)
{
    auto rank = [](const ceComponent* c) {
        switch (TypeOf(c))
        {
        case stCoTransportJunction::E_COMPONENT_TYPE:
            return 10;
        case 0:
            return 15;
        case stCoTransportLine::E_COMPONENT_TYPE:
            return 50;
        default:
            return 20;
        }
    };
    const s32 first = rank(a);
    const s32 second = rank(b);
    if (first != second)
        return first < second;
    // A component without an entity counts as -1. Two of them compare equal, which keeps the
    // ordering strict as the sort requires.
    const s32 indexA = a && a->GetEntity() ? a->GetEntity()->GetIndex() : -1;
    const s32 indexB = b && b->GetEntity() ? b->GetEntity()->GetIndex() : -1;
    return indexA < indexB;
}

// Follows both end plugs of each line to the junctions they are linked to. The entities are
// appended to out, which is not cleared, and the components stay in m_vpTouched until the next
// call; OnNotify reads them from there. Null entities and entities without a line are passed over.
void stTransportManager::GetAdjacentJunctionEntities(const std::vector<ceEntity*>& entities,
                                                     std::vector<ceEntity*>& out)
{
    m_vpTouched.clear();
    for (ceEntity* entity : entities)
    {
        auto* line = entity
                         ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                         : nullptr;
        stConnectorLine* connector = line ? line->GetLineConnector() : nullptr;
        for (u32 end = 0; connector && end < 2; ++end)
        {
            stConnectorPlug* plug = connector->GetEndPlug(end);
            stConnectorBase* linked = plug ? plug->GetLinkedConnector() : nullptr;
            if (!linked || !linked->IsKindOf(stEConnectorKind_JUNCTION))
                continue;
            if (auto* junction = dynamic_cast<stCoTransportJunction*>(linked->GetOwner()))
                m_vpTouched.push_back(junction);
        }
    }
    // Two sorts with different jobs: the first, by address, lets unique drop a junction reached
    // from several lines, and the second sets the final processing order. Two given lines that
    // meet at one junction push it twice and keep it once.
    std::sort(m_vpTouched.begin(), m_vpTouched.end());
    m_vpTouched.erase(std::unique(m_vpTouched.begin(), m_vpTouched.end()), m_vpTouched.end());
    std::stable_sort(m_vpTouched.begin(), m_vpTouched.end(), s_ProcessingLess);
    for (ceComponent* component : m_vpTouched)
        out.push_back(component->GetEntity());
}

// The argument is a bare address used as a lookup key and is not cast to ceEntity here, so
// OnNotify can pass data of uncertain type. A missing registry, pool or entry gives null.
stCoTransportLine* stTransportManager::FindLineOfEntity(const void* entity)
{
    cmComponentPoolRegistry* pools = cmComponentPoolRegistry::s_GetInstance();
    ceComponentPool* pool = pools ? pools->Find(oxFixedString("STCOTRANSPORTLINE")) : nullptr;
    const std::vector<ceComponent*>* components = pool ? pool->FindByEntity(entity) : nullptr;
    if (components)
        for (ceComponent* component : *components)
            if (auto* line = dynamic_cast<stCoTransportLine*>(component))
                return line;
    return nullptr;
}

// A load runs in two steps: E_NOTIFY_SCENE_LOADED queues the junctions next to the saved lines and
// starts deferring, and E_NOTIFY_SCENE_LOAD_DONE rebuilds what was deferred.
// E_NOTIFY_NETWORK_ENTITIES also starts deferring, and in this file just RefreshDeferredConnectors
// ends it.
void stTransportManager::OnNotify(s32 type, s32 param, void* data)
{
    (void)param;
    switch (type)
    {
    case kNotifyEntityEvent:
    {
        // Senders of this type also hand over other objects (a layouts component's
        // previous layout), so the data is only compared with the lines' entities.
        stCoTransportLine* line = data ? FindLineOfEntity(data) : nullptr;
        // The shape type is tested before the static_cast below, which checks nothing itself.
        sclCollisionShape* shape = line ? line->GetCollisionShape() : nullptr;
        if (!shape || !shape->IsType(sclECollisionType_TRANSPORTLINE))
            return;
        // Measuring the box builds the outline and the section volumes.
        if (static_cast<sclTransportLineShape*>(shape)->HasNoOutline())
        {
            // The box itself is thrown away; GetBoundingBox is called for what it builds on the
            // way.
            sclBox2D box;
            shape->GetBoundingBox(box, 0.0f);
        }
        return;
    }
    case E_NOTIFY_SCENE_LOADED:
    {
        auto* save = static_cast<cbSave*>(data);
        // Without a save the case returns before m_bDeferring is set, so connectors keep being
        // built at once.
        if (!save)
            return;
        // The save's unique list holds components (those queued for rebuilding).
        std::vector<ceEntity*> lines;
        for (void* object : save->GetUniqueList())
            if (auto* line = dynamic_cast<stCoTransportLine*>(static_cast<ceComponent*>(object)))
                lines.push_back(line->GetEntity());
        std::vector<ceEntity*> junctions;
        GetAdjacentJunctionEntities(lines, junctions);
        // Reads the components that the call just above left in m_vpTouched, so nothing that
        // refills that list may come between the two.
        for (ceComponent* component : m_vpTouched)
            save->AddUnique(component);
        m_bDeferring = true;
        return;
    }
    case E_NOTIFY_NETWORK_ENTITIES:
        if (auto* entities = static_cast<std::vector<ceEntity*>*>(data))
        {
            // The copy keeps the input apart from the sender's vector, to which the junctions are
            // appended.
            const std::vector<ceEntity*> given = *entities;
            GetAdjacentJunctionEntities(given, *entities);
        }
        // Set even when no entity list was handed over.
        m_bDeferring = true;
        return;
    case E_NOTIFY_SCENE_LOAD_DONE:
    {
        auto* save = static_cast<cbSave*>(data);
        // Paths are repaired before the connectors are rebuilt. A null save skips the repair but
        // not the refresh.
        if (save && save->GetVersion() <= E_LAST_PATH_REPAIR_VERSION)
            if (stPathfinder* pathfinder = GetPathfinder())
                pathfinder->RepairInvalidPaths();
        // Deferring was set by every load: the refresh never waits on the version.
        RefreshDeferredConnectors();
        return;
    }
    default:
        return;
    }
}

// Both handled message types carry a ceEntity in m_pData. The cast is made before the type is
// known, but the pointer is not followed for other types.
void stTransportManager::OnMessage(const cmeMessage& message)
{
    if (!message.m_pData)
        return;
    auto* entity = static_cast<ceEntity*>(message.m_pData);
    if (message.GetType() == E_MESSAGE_DESTROY_ENTITY)
    {
        auto* line = dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE));
        // A line that is not enabled is left alone by a destroy request.
        if (line && line->IsEnabled())
            RemoveLine(line);
        return;
    }
    if (message.GetType() != E_MESSAGE_CONSTRUCTION_CHANGED)
        return;
    if (stConnectorBase* connector = ConnectorOf(entity->GetComponent(kNetworkBasePositionType)))
        connector->RefreshTrackPattern();
}

// Walks the whole registry on each call, as nothing is cached; without lines the result is 0.
f64 stTransportManager::GetTotalLength() const
{
    f64 total = 0.0;
    for (const stCoTransportLine* line : m_vpLines)
        total += line->GetLength(true);
    return total;
}

// Returns the junction whose central plug is closest to the point in all three axes, or null with
// distance set to FLT_MAX. Squared distances are compared and one root is taken at the end:
// offsets (3, 4, 0) and (0, 0, 6) give 25 and 36, so the first wins with distance 5.
stCoTransportJunction* stTransportManager::FindNearestJunction(const P3f& point,
                                                               const std::vector<sclCollisionShape*>& shapes,
                                                               f32& distance) const
{
    stCoTransportJunction* best = nullptr;
    f32 bestSquared = FLT_MAX;
    for (sclCollisionShape* shape : shapes)
    {
        ceEntity* entity = shape ? shape->GetEntity() : nullptr;
        auto* junction = entity ? dynamic_cast<stCoTransportJunction*>(
                                      entity->GetComponentExact(stCoTransportJunction::E_COMPONENT_TYPE))
                                : nullptr;
        stConnectorJunction* connector = junction ? junction->GetJunctionConnector() : nullptr;
        stConnectorPlug* centre = connector ? connector->GetCentralPlug() : nullptr;
        if (!centre)
            continue;
        const P3f d = centre->GetPosition() - point;
        const f32 squared = d.x * d.x + d.y * d.y + d.z * d.z;
        // The strict comparison keeps the earlier shape's junction on a tie.
        if (squared < bestSquared)
        {
            bestSquared = squared;
            best = junction;
        }
    }
    distance = best ? std::sqrt(bestSquared) : FLT_MAX;
    return best;
}

// Saves or loads a count followed by that many component pointers, through the same calls in both
// directions. A false result comes from loading alone, and the list may then be partly filled, so
// the caller must discard it.
bool stTransportManager::SerializeComponentList(oxStreamIO& stream, cbSave& save, oxVector<ceComponent*>& list,
                                                s32 typeId)
{
    u32 count = (u32)list.size();
    stream.SerializeU32(count);
    // Taken before any pointer is read, so a changed count afterwards means that one of this
    // list's ids was not resolved.
    const u32 pending = save.GetPendingCount();
    if (stream.IsLoading())
    {
        // Each entry is taken to need at least 4 bytes, so a damaged count is refused before
        // memory is reserved for it. The product is 64-bit because a count of 0x40000000 times 4
        // would wrap to 0 in 32 bits and pass.
        if ((u64)count * 4u > stream.GetBytesLeft())
        {
            OX_ERROR(kManagerChannel, "stTransportManager: %u saved components do not fit in the chunk", count);
            return false;
        }
        // Sized in full beforehand, because SerializePointer is given references to the elements
        // and growing the list would move them.
        list.assign(count, nullptr);
    }
    for (ceComponent*& component : list)
        save.SerializePointer(component, ceSaveTag::E_COMPONENT);
    if (!stream.IsLoading())
        return true;
    // Components load before the managers: an id still unknown is damage.
    if (save.GetPendingCount() != pending)
    {
        // The list belongs to the caller and dies with its scope, so the save must not keep the
        // addresses of its elements to fill in later.
        for (ceComponent*& component : list)
            save.CancelPending(&component);
        OX_ERROR(kManagerChannel, "stTransportManager: a saved component is unknown");
        return false;
    }
    // Resolving is not enough: the saved id may be null or name a component of another kind, which
    // the lists must not hold.
    for (ceComponent* component : list)
        if (!component || !IsOfType(component, typeId))
        {
            OX_ERROR(kManagerChannel, "stTransportManager: a saved %s is missing or of another kind",
                     typeId == stCoTransportLine::E_COMPONENT_TYPE ? "line" : "junction");
            return false;
        }
    return true;
}

// The chunk holds the junctions, then the lines, then, before version 3, a list of dropped values,
// and last the sub-managers. Reading and writing share this order, so a change to it needs a new
// version.
bool stTransportManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_SCENE_CHUNK_VERSION);
    if (stream.IsLoading() && !tag.IsValid())
    {
        OX_ERROR(kManagerChannel, "stTransportManager: damaged chunk");
        return false;
    }
    // With a nonzero header id nothing beyond the tag is written or read, and the registry stays
    // as it is.
    if (save.GetHeaderId() != 0)
        return true;
    // An empty chunk (saves from before the lists were kept) holds no data:
    // the lists stay as registration made them.
    if (stream.IsLoading() && tag.GetBytesLeft() == 0)
        return true;
    // Both lists are worked on as copies, so a load that fails in either of them leaves the
    // registered lists untouched.
    oxVector<ceComponent*> junctions(m_vpJunctions.begin(), m_vpJunctions.end());
    oxVector<ceComponent*> lines(m_vpLines.begin(), m_vpLines.end());
    if (!SerializeComponentList(stream, save, junctions, stCoTransportJunction::E_COMPONENT_TYPE) ||
        !SerializeComponentList(stream, save, lines, stCoTransportLine::E_COMPONENT_TYPE))
    {
        tag.Skip();
        return false;
    }
    // Older chunks hold a count and that many 32-bit values here. They are read and discarded to
    // bring the stream to the sub-manager data: a count of 3 consumes 4 + 12 bytes.
    if (stream.IsLoading() && tag.GetVersion() < 3)
    {
        u32 dropped = 0;
        stream.SerializeU32(dropped);
        if ((u64)dropped * 4u > stream.GetBytesLeft())
        {
            OX_ERROR(kManagerChannel, "stTransportManager: %u dropped values do not fit in the chunk", dropped);
            tag.Skip();
            return false;
        }
        for (u32 i = 0; i < dropped; ++i)
        {
            u32 value = 0;
            stream.SerializeU32(value);
        }
    }
    // Replaces the order in which components registered with the saved order. This happens before
    // the sub-managers load, so they meet the final lists, and a failure in one of them does not
    // undo it.
    if (stream.IsLoading())
    {
        m_vpJunctions.clear();
        for (ceComponent* c : junctions)
            if (auto* junction = dynamic_cast<stCoTransportJunction*>(c))
                m_vpJunctions.push_back(junction);
        m_vpLines.clear();
        for (ceComponent* c : lines)
            if (auto* line = dynamic_cast<stCoTransportLine*>(c))
                m_vpLines.push_back(line);
    }
    return SerializeSubManagers(stream, save, tag);
}

// Each entry pairs a manager with the first chunk version that contains it, and the array order is
// the order in the stream. For a version 3 chunk the first three entries are read and those from 4
// and 5 are skipped. A new manager therefore goes at the end with a higher version.
bool stTransportManager::SerializeSubManagers(oxStreamIO& stream, cbSave& save, cbSerializeTag& tag)
{
    const struct
    {
        cmBaseManager* m_pManager;
        u16 m_uFrom;
    } parts[] = {{GetFoundationManager(), 0},
                 {GetPathfinder(), 2},
                 {GetTrackManager(), 3},
                 {GetRouteManager(), 4},
                 {GetHubManager(), 5}};
    const bool loading = stream.IsLoading();
    bool result = true;
    for (const auto& part : parts)
    {
        if (tag.GetVersion() < part.m_uFrom)
            continue;
        // A chunk that ends after the lists holds no sub-manager data: they keep theirs.
        if (loading && tag.GetBytesLeft() == 0)
            break;
        // The call stands left of the &&, so a failure in one manager is remembered but the
        // following ones are still serialized.
        if (part.m_pManager)
            result = part.m_pManager->SceneSerialize(stream, save) && result;
        else
        {
            // No such sub-manager here: an empty chunk keeps the layout, a read one is passed over.
            cbSerializeTag absent(stream, 0);
            if (loading)
                absent.Skip();
        }
    }
    return result;
}

// Makes the connectors let go of the dropped patterns and adds their entities to the list for a
// refresh. Entities already in the list keep their place.
void stTransportManager::AddLayoutRefreshEntities(const oxVector<strTrackPattern*>& dropped,
                                                  oxVector<ceEntity*>& entities)
{
    if (dropped.empty())
        return;
    auto addOnce = [&](ceEntity* entity) {
        if (entity && std::find(entities.begin(), entities.end(), entity) == entities.end())
            entities.push_back(entity);
    };
    // Lines hold a pattern per section (both arrays) and take them again when
    // enabled; the junctions at their ends join the new lanes when enabled after them.
    oxVector<ceEntity*> junctions;
    // Junctions are gathered separately during this loop and added after it. If lines A and B
    // share junction J, this gives A, B, J; adding J directly would put it before B.
    for (stCoTransportLine* line : m_vpLines)
    {
        if (!line || !line->ForgetTrackPatterns(dropped))
            continue;
        addOnce(line->GetEntity());
        for (u32 end = 0; end < 2; ++end)
        {
            stConnectorPlug* plug = line->GetPlug(end);
            stConnectorBase* linked = plug ? plug->GetLinkedConnector() : nullptr;
            ceEntity* entity = linked && linked->IsKindOf(stEConnectorKind_JUNCTION) ? linked->GetEntity() : nullptr;
            if (entity && std::find(junctions.begin(), junctions.end(), entity) == junctions.end())
                junctions.push_back(entity);
        }
    }
    for (ceEntity* junction : junctions)
        addOnce(junction);
    // Other connectors take theirs again from their prototype.
    if (strTrackManager* tracks = strTrackManager::s_FindInstance())
        for (stConnectorBase* connector : tracks->GetConnectors())
            if (connector && std::find(dropped.begin(), dropped.end(), connector->GetTrackPattern()) != dropped.end())
            {
                // Clears the pointer so the connector no longer refers to a dropped pattern; the
                // test above compares addresses and does not read the pattern.
                connector->SetTrackPattern(nullptr);
                addOnce(connector->GetEntity());
            }
}
