/*
 * Keeps a building's list of stops in step with each stop's pointer back to its portal, and ties
 * the building to one sideway metajunction of its connector. Adding, removing and clearing write
 * both sides, while loading and ForgetStopsNotIn change the list alone. The attached junction
 * receives the portal and two link tests, one of which comes back here to search the stops.
 * Entries can be null after a load, so the loops that use a stop test it first.
 */
#include "stCoTransportRoutePortal.h"

#include <algorithm>

#include "cbSave.h"
#include "ceEntity.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbCoBasePosition.h"
#include "stConnectorBase.h"
#include "stPsTransportRoute.h"
#include "stRouteStop.h"
#include "strJunctionTraffic.h"

namespace
{
constexpr const char* kPortalModule = "SimTransport";
constexpr s32 kPortalPositionType = 26; // SBCOBASEPOSITION
} // namespace

stCoTransportRoutePortal::stCoTransportRoutePortal() { BindPool("STCOTRANSPORTROUTEPORTAL"); }

// The stops belong to the route manager: they are not touched here.
stCoTransportRoutePortal::~stCoTransportRoutePortal() = default;

bool stCoTransportRoutePortal::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    m_pPsTransportRoute = stPsTransportRoute::s_Of(prototype);
    return true;
}

void stCoTransportRoutePortal::AddStop(stRouteStop* stop)
{
    if (!stop || std::find(m_vpStop.begin(), m_vpStop.end(), stop) != m_vpStop.end())
        return;
    m_vpStop.push_back(stop);
    stop->SetPortal(this);
}

void stCoTransportRoutePortal::RemoveStop(stRouteStop* stop)
{
    auto found = std::find(m_vpStop.begin(), m_vpStop.end(), stop);
    if (found == m_vpStop.end())
        return;
    m_vpStop.erase(found);
    // A stop added to a second portal points there but stays in this list, so its pointer is
    // cleared only while it still names this portal.
    if (stop && stop->GetPortal() == this)
        stop->SetPortal(nullptr);
}

void stCoTransportRoutePortal::ClearStops()
{
    for (stRouteStop* stop : m_vpStop)
        if (stop && stop->GetPortal() == this)
            stop->SetPortal(nullptr);
    m_vpStop.clear();
}

void stCoTransportRoutePortal::CollectRoutes(oxVector<stCoTransportRoute*>& out) const
{
    for (const stRouteStop* stop : m_vpStop)
        if (stop)
            stop->CollectRoutes(out);
}

void stCoTransportRoutePortal::AttachToMetaJunction()
{
    // An attachment is kept until DetachFrom or ForgetMetaJunction clears it; a call that found no
    // sideway junction can simply be repeated.
    if (m_pMetaJunction)
        return;
    const ceEntity* entity = GetEntity();
    sbCoBasePosition* position =
        entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kPortalPositionType)) : nullptr;
    stConnectorBase* connector = position ? position->GetConnector() : nullptr;
    if (!connector)
        return;
    for (smtMetaJunction* junction : connector->GetMetaJunctions())
        if (junction && junction->IsKindOf(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY))
        {
            // The kind test above is what makes the downcast valid.
            m_pMetaJunction = junction;
            strJunctionTrafficSideway* sideway = static_cast<strJunctionTrafficSideway*>(junction);
            sideway->SetPortal(this);
            sideway->SetLinkTests(&stCoTransportRoutePortal::s_IsLinked, &stRouteStop::s_IsLinked);
            return;
        }
}

void stCoTransportRoutePortal::DetachFrom(const sbCoBasePosition* position)
{
    const ceEntity* entity = GetEntity();
    if (entity && position && entity->GetComponent(kPortalPositionType) == position)
        m_pMetaJunction = nullptr;
}

bool stCoTransportRoutePortal::s_IsLinked(const void* holder, const smtMetaJunction* junction)
{
    // The junction passes its holder back untyped, so this test must be registered only together
    // with a portal as the holder.
    const stCoTransportRoutePortal* portal = static_cast<const stCoTransportRoutePortal*>(holder);
    if (!portal || !junction)
        return false;
    for (const stRouteStop* stop : portal->m_vpStop)
        if (stop && stop->HasMetaJunction(junction))
            return true;
    return false;
}

bool stCoTransportRoutePortal::Serialize(oxStreamIO& stream, cbSave* save)
{
    if (!save)
        return false;
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid() || (loading && tag.GetVersion() > E_CHUNK_VERSION))
    {
        OX_ERROR(kPortalModule, "Route portal: damaged chunk");
        if (loading)
            tag.Skip();
        return false;
    }
    if (tag.GetVersion() == 0)
        return true;
    u32 count = (u32)m_vpStop.size();
    // Each stop pointer takes four bytes. In 32 bits a count of 0x40000000 would wrap to 0 bytes
    // and pass the test, hence the u64.
    if (stream.SerializeU32(count) != 1 || (loading && (u64)count * 4u > tag.GetBytesLeft()))
    {
        OX_ERROR(kPortalModule, "Route portal: the stop list runs past the chunk");
        if (loading)
            tag.Skip();
        return false;
    }
    // The list gets its full size first, with null entries, because the loop below reads into
    // entries that already exist.
    if (loading)
        m_vpStop.assign(count, nullptr);
    for (stRouteStop*& stop : m_vpStop)
        save->SerializePointer(stop, stRouteStop::E_SAVE_TAG);
    return true;
}

void stCoTransportRoutePortal::ForgetStopsNotIn(const oxVector<stRouteStop*>& listed)
{
    // Compares addresses only, since an unlisted stop may already be freed and must not be
    // dereferenced. Null entries stay.
    std::erase_if(m_vpStop, [&](stRouteStop* stop) {
        return stop && std::find(listed.begin(), listed.end(), stop) == listed.end();
    });
}
