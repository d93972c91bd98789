#include "stHubManager.h"

#include <algorithm>
#include <cfloat>

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "cmeMessage.h"
#include "mgShape3D.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "sbSimMessenger.h"
#include "sclCollisionManager.h"
#include "sclCollisionShape.h"
#include "slaCoLayer.h"
#include "slaLayerBase.h"
#include "slaShape.h"
#include "stCoHub.h"
#include "stConnectorBase.h"
#include "stConnectorPlug.h"
#include "stEntityRecycler.h"
#include "strPsPlug.h"

namespace
{
constexpr cbSettingDecl kHubSettings[] = {
    cbSettingDecl::Bool("Render/HubLink", "0").Added(),
    cbSettingDecl::Bool("Render/HubPlugLink", "0").Added(),
};
constexpr s32 kHubPositionType = 26;
constexpr s32 kMessageEntityRemoved = 0;

template <class T>
bool Contains(const oxVector<T*>& list, const T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <class T>
void EraseOnce(oxVector<T*>& list, const T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}

sbCoEntityPosition* EntityPositionOf(const ceEntity* entity)
{
    return entity ? dynamic_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE))
                  : nullptr;
}

stConnectorBase* ConnectorOf(const ceEntity* entity)
{
    auto* position = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kHubPositionType)) : nullptr;
    return position ? position->GetConnector() : nullptr;
}

// A door of the hub's own building: of the connector that made the hub or of
// the hub entity's own position. A hub serves other buildings only.
bool IsOwnDoor(const stCoHub* hub, const stConnectorPlug* plug)
{
    const stConnectorBase* owner = plug->GetOwner();
    return owner && (owner == hub->GetOwnerConnector() || owner == ConnectorOf(hub->GetEntity()));
}

// The hub entity's shape on the hub layer, when it has one.
slaShape* HubShapeOf(const ceEntity* entity)
{
    auto* layer = entity ? dynamic_cast<slaCoLayer*>(entity->GetComponent(slaCoLayer::E_COMPONENT_TYPE)) : nullptr;
    if (!layer)
        return nullptr;
    const oxFixedString* name = oxEnumText<slaELayerName>::s_GetInstance()->GetText((s32)slaELayerName_Hub);
    if (!name)
        return nullptr;
    for (slaShape* shape : layer->GetShapes())
        if (shape && shape->GetPsSection() && shape->GetLayerName() == *name)
            return shape;
    return nullptr;
}

f32 Distance2D2(const P3f& a, const P3f& b)
{
    const f32 dx = a.x - b.x;
    const f32 dy = a.y - b.y;
    return dx * dx + dy * dy;
}

f32 Distance3D2(const P3f& a, const P3f& b)
{
    const f32 dz = a.z - b.z;
    return Distance2D2(a, b) + dz * dz;
}
} // namespace

cbSettingTable stHubManager::s_GetSettings() { return cbMakeSettingTable(kHubSettings); }

MP_IMPLEMENT_DERIVED_PROPERTY_SET(stHubManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(stHubManager)

void stHubManager::s_FillPropertySet(mpPropertySet<stHubManager>& set)
{
    set.AddVariable("Render/HubLink", &stHubManager::m_bRenderHubLink, 0, "");
    set.AddVariable("Render/HubPlugLink", &stHubManager::m_bRenderHubPlugLink, 0, "");
}

stHubManager::stHubManager() : m_pEntityRecycler(OX_NEW(E_POOL_SIM) stEntityRecycler()) { m_sName = s_szInstanceName; }

stHubManager::~stHubManager() { OX_DELETE(m_pEntityRecycler); }

bool stHubManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        settings->Read(cbDeclared(kHubSettings, "Render/HubLink"), m_bRenderHubLink);
        settings->Read(cbDeclared(kHubSettings, "Render/HubPlugLink"), m_bRenderHubPlugLink);
    }
    return result;
}

bool stHubManager::Stop()
{
    m_vpHub.clear();
    m_vpPreviewHub.clear();
    m_pEntityRecycler->Clear();
    ceComponentManager::Stop();
    return true;
}

bool stHubManager::CanSave(s32) { return true; }

bool stHubManager::Reset(s32 sceneType)
{
    if (sceneType == 0)
    {
        m_vpHub.clear();
        m_vpPreviewHub.clear();
        m_pEntityRecycler->Clear();
    }
    return true;
}

bool stHubManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    const bool loading = stream.IsLoading();
    if (loading && !tag.IsValid())
    {
        OX_ERROR(s_szInstanceModule, "stHubManager: damaged chunk");
        return false;
    }
    if (loading && tag.GetVersion() > E_CHUNK_VERSION)
    {
        OX_ERROR(s_szInstanceModule, "stHubManager: chunk version %u is unknown", (u32)tag.GetVersion());
        tag.Skip();
        return false;
    }
    u32 count = (u32)m_vpHub.size();
    if (loading && tag.GetBytesLeft() < 4u)
    {
        OX_ERROR(s_szInstanceModule, "stHubManager: the hub count is missing");
        tag.Skip();
        return false;
    }
    stream.SerializeU32(count);
    oxVector<stCoHub*> hubs = m_vpHub;
    if (loading)
    {
        if ((u64)count * 4u > tag.GetBytesLeft())
        {
            OX_ERROR(s_szInstanceModule, "stHubManager: %u saved hubs do not fit in the chunk", count);
            tag.Skip();
            return false;
        }
        hubs.assign(count, nullptr);
    }
    const u32 pending = save.GetPendingCount();
    for (stCoHub*& hub : hubs)
        save.SerializePointer(hub, stCoHub::E_SAVE_TAG);
    if (!loading)
        return true;
    // Hubs load with their entities, before the managers: an unknown id is damage.
    bool resolved = save.GetPendingCount() == pending;
    if (!resolved)
        for (stCoHub*& hub : hubs)
            save.CancelPending(&hub);
    for (const stCoHub* hub : hubs)
        resolved = resolved && hub != nullptr;
    if (!resolved)
    {
        OX_ERROR(s_szInstanceModule, "stHubManager: a saved hub is unknown");
        return false;
    }
    m_vpHub = hubs;
    return true;
}

void stHubManager::OnComponentAdded(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentAdded(entity, component);
    auto* hub = dynamic_cast<stCoHub*>(component);
    if (!hub)
        return;
    m_vpHub.push_back(hub);
    AttachPlugs(hub);
    oxVector<stCoHub*> inRange;
    CollectHubsInRange(hub, inRange);
    for (stCoHub* other : inRange)
    {
        hub->LinkHub(other);
        other->LinkHub(hub);
    }
}

void stHubManager::OnComponentRemoved(ceEntity* entity, ceComponent* component)
{
    ceComponentManager::OnComponentRemoved(entity, component);
    auto* hub = dynamic_cast<stCoHub*>(component);
    if (!hub)
        return;
    EraseOnce(m_vpHub, hub);
    EraseOnce(m_vpPreviewHub, hub);
    // A copy: a plug that moves leaves this hub's list.
    const oxVector<stConnectorPlug*> plugs = hub->GetPlugs();
    for (stConnectorPlug* plug : plugs)
    {
        if (plug->GetLinkedPlug() || plug->GetOwner() == hub->GetOwnerConnector())
            continue;
        if (stCoHub* nearest = FindNearestHub(plug))
            if (nearest != hub)
            {
                hub->RemovePlug(plug);
                nearest->AddPlug(plug);
            }
    }
    hub->ClearPlugs();
    hub->UnlinkAll();
}

stCoHub* stHubManager::FindHub(const sbCoBasePosition* position, bool preview) const
{
    const oxVector<stCoHub*>& hubs = preview ? m_vpPreviewHub : m_vpHub;
    if (!position)
        return nullptr;
    for (auto it = hubs.rbegin(); it != hubs.rend(); ++it)
    {
        ceEntity* owner = (*it)->GetOwnerEntity();
        if (owner && owner == position->GetEntity())
            return *it;
    }
    return nullptr;
}

stCoHub* stHubManager::GetOrCreateHub(sbCoBasePosition* position, bool preview)
{
    stCoHub* found = FindHub(position, preview);
    stConnectorBase* connector = position ? position->GetConnector() : nullptr;
    if (!connector)
        return nullptr;
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    ceEntity* hubEntity = nullptr;
    stConnectorPlug* plug = nullptr;
    for (u32 i = 0; i < connector->GetPlugCount() && !hubEntity; ++i)
    {
        plug = connector->GetPlug(i);
        const strPsPlug* section = plug ? plug->GetPsPlug() : nullptr;
        if (!section || section->GetHubPrototype().IsEmpty())
            continue;
        const char* name = section->GetHubPrototype().c_str();
        if (found)
            hubEntity = found->GetEntity();
        else if (preview)
        {
            ceEntityPrototype* prototype = entities ? entities->FindPrototype(name) : nullptr;
            hubEntity = prototype ? m_pEntityRecycler->Acquire(prototype)
                                  : (entities ? entities->CreateEntity(name, true) : nullptr);
        }
        else
            hubEntity = entities ? entities->CreateEntity(name, true) : nullptr;
    }
    if (!hubEntity)
        return found;
    if (sbCoEntityPosition* where = EntityPositionOf(hubEntity))
        where->SetPosition(plug->GetPosition());
    auto* hub = dynamic_cast<stCoHub*>(hubEntity->GetComponent(stCoHub::E_COMPONENT_TYPE));
    if (!hub)
        return found;
    hub->SetPreview(preview);
    if (!preview)
    {
        hub->SetOwnerConnector(connector);
        hub->AddPlug(plug);
    }
    else if (!Contains(m_vpPreviewHub, hub))
        m_vpPreviewHub.push_back(hub);
    hub->SetOwnerEntity(position->GetEntity());
    return hub;
}

void stHubManager::OnConnectorAdded(stConnectorBase* connector, bool preview)
{
    if (!connector)
        return;
    auto* position = dynamic_cast<sbCoBasePosition*>(connector->GetOwner());
    if (stCoHub* hub = GetOrCreateHub(position, preview))
    {
        hub->SetPreview(false);
        if (!preview && hub->GetEntity())
            if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
                entities->EnableEntity(hub->GetEntity());
        return;
    }
    // Hubs serve buildings: a road's or junction's free end is no door.
    if (connector->IsKindOf(stEConnectorKind_LINE) || connector->IsKindOf(stEConnectorKind_JUNCTION))
        return;
    for (u32 i = 0; i < connector->GetPlugCount(); ++i)
    {
        stConnectorPlug* plug = connector->GetPlug(i);
        if (!plug || plug->GetLinkedPlug())
            continue;
        if (stCoHub* nearest = FindNearestHub(plug))
            nearest->AddPlug(plug);
    }
}

void stHubManager::OnConnectorRemoved(stConnectorBase* connector)
{
    if (!connector)
        return;
    // A copy: removing an entity from the world reaches OnComponentRemoved.
    const oxVector<stCoHub*> hubs = m_vpHub;
    for (auto it = hubs.rbegin(); it != hubs.rend(); ++it)
    {
        if ((*it)->GetOwnerConnector() != connector)
            continue;
        ceEntity* entity = (*it)->GetEntity();
        if (!entity)
            continue;
        if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
            entities->DisableEntity(entity);
        if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
            messenger->Send(cmeMessage(kMessageEntityRemoved, entity));
    }
    for (u32 i = 0; i < connector->GetPlugCount(); ++i)
    {
        stConnectorPlug* plug = connector->GetPlug(i);
        if (plug && plug->GetHub())
            plug->GetHub()->RemovePlug(plug);
    }
}

void stHubManager::AttachAllPlugs()
{
    for (stCoHub* hub : m_vpHub)
        AttachPlugs(hub);
}

bool stHubManager::s_GetPosition(const stCoHub* hub, P3f& position)
{
    const sbCoEntityPosition* where = hub ? EntityPositionOf(hub->GetEntity()) : nullptr;
    if (!where)
        return false;
    position = where->GetPosition();
    return true;
}

bool stHubManager::s_GetRange(const stCoHub* hub, f32& radius)
{
    auto* circle = hub ? dynamic_cast<slaCircleShape*>(HubShapeOf(hub->GetEntity())) : nullptr;
    if (!circle)
        return false;
    radius = circle->GetRadius();
    return true;
}

void stHubManager::AttachPlugs(stCoHub* hub)
{
    P3f centre;
    if (!s_GetPosition(hub, centre))
        return;
    oxVector<stConnectorPlug*> plugs;
    CollectPlugsInRange(hub, plugs);
    for (stConnectorPlug* plug : plugs)
    {
        stCoHub* current = plug->GetHub();
        if (current == hub)
            continue;
        if (!current)
        {
            hub->AddPlug(plug);
            continue;
        }
        P3f other;
        if (!s_GetPosition(current, other) ||
            Distance3D2(plug->GetPosition(), other) > Distance3D2(plug->GetPosition(), centre))
        {
            current->RemovePlug(plug);
            hub->AddPlug(plug);
        }
    }
}

stCoHub* stHubManager::FindNearestHub(const stConnectorPlug* plug) const
{
    if (!plug)
        return nullptr;
    stCoHub* best = nullptr;
    f32 bestDistance = FLT_MAX;
    for (stCoHub* hub : m_vpHub)
    {
        slaShape* shape = HubShapeOf(hub->GetEntity());
        P3f centre;
        if (!shape || IsOwnDoor(hub, plug) || !s_GetPosition(hub, centre) || !shape->IsInside(plug->GetPosition()))
            continue;
        const f32 distance = Distance3D2(plug->GetPosition(), centre);
        if (distance < bestDistance)
        {
            bestDistance = distance;
            best = hub;
        }
    }
    return best;
}

void stHubManager::CollectPlugsInRange(stCoHub* hub, oxVector<stConnectorPlug*>& out) const
{
    P3f centre;
    f32 radius = 0.0f;
    if (!s_GetPosition(hub, centre) || !s_GetRange(hub, radius))
        return;
    sclCollisionManager* collisions = sclCollisionManager::s_FindInstance();
    if (!collisions)
        return;
    sclBox2D box;
    box.x0 = centre.x - radius;
    box.y0 = centre.y - radius;
    box.x1 = centre.x + radius;
    box.y1 = centre.y + radius;
    std::vector<sclCollisionShape*> shapes;
    collisions->GetShapesInRect(box, shapes);
    oxVector<stConnectorBase*> seen;
    for (sclCollisionShape* shape : shapes)
    {
        stConnectorBase* connector = shape ? ConnectorOf(shape->GetEntity()) : nullptr;
        if (!connector || Contains(seen, connector))
            continue;
        seen.push_back(connector);
        for (u32 i = 0; i < connector->GetPlugCount(); ++i)
        {
            stConnectorPlug* plug = connector->GetPlug(i);
            if (plug && !plug->GetLinkedPlug() && !IsOwnDoor(hub, plug) &&
                Distance3D2(plug->GetPosition(), centre) < radius * radius)
                out.push_back(plug);
        }
    }
}

void stHubManager::CollectHubsInRange(stCoHub* hub, oxVector<stCoHub*>& out) const
{
    P3f centre;
    f32 radius = 0.0f;
    if (!s_GetPosition(hub, centre) || !s_GetRange(hub, radius))
        return;
    for (stCoHub* other : m_vpHub)
    {
        P3f where;
        if (other != hub && s_GetPosition(other, where) && Distance3D2(where, centre) < radius * radius)
            out.push_back(other);
    }
}

void stHubManager::CollectEntitiesInRange(stCoHub* hub, oxVector<ceEntity*>& out) const
{
    oxVector<stConnectorPlug*> plugs;
    CollectPlugsInRange(hub, plugs);
    for (stConnectorPlug* plug : plugs)
    {
        stConnectorBase* owner = plug->GetOwner();
        ceEntity* entity = owner && owner->GetOwner() ? owner->GetOwner()->GetEntity() : nullptr;
        if (entity && !Contains(out, entity))
            out.push_back(entity);
    }
}

void stHubManager::CollectNeighbours(stConnectorBase* connector, const stConnectorPlug* excluded,
                                     oxVector<stConnectorBase*>& connectors, oxVector<stConnectorPlug*>& plugs) const
{
    if (!connector)
        return;
    auto add = [&](stConnectorBase* found, stConnectorPlug* through) {
        if (!found || found == connector || Contains(connectors, found))
            return false;
        connectors.push_back(found);
        plugs.push_back(through);
        return true;
    };
    oxVector<stCoHub*> hubs;
    for (u32 i = 0; i < connector->GetPlugCount(); ++i)
    {
        stConnectorPlug* plug = connector->GetPlug(i);
        if (!plug || plug == excluded)
            continue;
        if (plug->GetHub() && !Contains(hubs, plug->GetHub()))
            hubs.push_back(plug->GetHub());
        if (add(plug->GetOwner(), plug) || add(plug->GetLinkedConnector(), plug))
            continue;
        if (stConnectorPlug* linked = plug->GetLinkedPlug())
            add(linked->GetOwner(), linked);
    }
    for (stCoHub* hub : hubs)
    {
        if (hub->GetOwnerConnector() == connector)
            for (stCoHub* linked : hub->GetLinkedHubs())
                if (linked && !linked->GetPlugs().empty())
                    add(linked->GetOwnerConnector(), linked->GetPlugs()[0]);
        for (stConnectorPlug* plug : hub->GetPlugs())
            add(plug->GetOwner(), plug);
    }
}

void stHubManager::GetPreviewHubEntities(oxVector<ceEntity*>& out) const
{
    for (auto it = m_vpPreviewHub.rbegin(); it != m_vpPreviewHub.rend(); ++it)
        if ((*it)->GetEntity())
            out.push_back((*it)->GetEntity());
}

void stHubManager::ReleasePreviewHubs()
{
    for (auto it = m_vpPreviewHub.rbegin(); it != m_vpPreviewHub.rend(); ++it)
        m_pEntityRecycler->Release((*it)->GetEntity());
}

namespace
{
constexpr f32 kDebugLift = 10.0f;
constexpr mgColor kHubDebugColor(255, 0, 0, 200);
constexpr mgColor kPlugDebugColor(50, 50, 255, 200);

// The twelve edges of an axis-aligned cube of that edge length.
void DrawCube(mgShape3D& shape, const P3f& centre, f32 size, const mgColor& color)
{
    const f32 h = 0.5f * size;
    P3f corner[8];
    for (u32 i = 0; i < 8; ++i)
        corner[i] = P3f(centre.x + (i & 1 ? h : -h), centre.y + (i & 2 ? h : -h), centre.z + (i & 4 ? h : -h));
    for (u32 i = 0; i < 8; ++i)
        for (u32 bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                shape.DrawLine(corner[i], corner[i | bit], color);
}

P3f Lifted(P3f point)
{
    point.z += kDebugLift;
    return point;
}
} // namespace

void stHubManager::RenderDebug(mgShape3D& shape)
{
    if (m_bRenderHubLink || m_bRenderHubPlugLink)
        for (stCoHub* hub : m_vpHub)
        {
            P3f at;
            if (!s_GetPosition(hub, at))
                continue;
            at = Lifted(at);
            if (m_bRenderHubLink)
            {
                DrawCube(shape, at, 1.0f, kHubDebugColor);
                for (stCoHub* linked : hub->GetLinkedHubs())
                {
                    P3f to;
                    if (s_GetPosition(linked, to))
                        shape.DrawLine(at, Lifted(to), kHubDebugColor);
                }
            }
            if (m_bRenderHubPlugLink)
                for (stConnectorPlug* plug : hub->GetPlugs())
                {
                    const P3f to = Lifted(plug->GetPosition());
                    shape.DrawLine(at, to, kPlugDebugColor);
                    DrawCube(shape, to, 0.5f, kPlugDebugColor);
                }
        }
    m_vDebugPath.clear();
}
