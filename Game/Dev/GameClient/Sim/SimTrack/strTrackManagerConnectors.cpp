// The track manager's list of connectors and its metajunction factory.
#include <cstring>

#include "ceComponent.h"
#include "sbCoBasePosition.h"
#include "smtMetaJunction.h"
#include "stConnectorBuilding.h"
#include "stConnectorJunction.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stHubManager.h"
#include "strJunctionTraffic.h"
#include "strTrackManager.h"
#include "strTrackPattern.h"

namespace
{
// Only the position, line and junction components carry a connector.
bool CarriesConnector(const ceComponent* component)
{
    // The match is on the exact type name, so a component reporting any other name is turned away
    // here, before ConnectorOf tries its casts.
    const char* type = component->GetTypeName();
    return std::strcmp(type, "SBCOENTITYPOSITION") == 0 || std::strcmp(type, "STCOTRANSPORTLINE") == 0 ||
           std::strcmp(type, "STCOTRANSPORTJUNCTION") == 0;
}

// Adding and removing both resolve a component through this function, so the two must keep getting
// the same answer for it. Null means the component has nothing to list.
stConnectorBase* ConnectorOf(ceComponent* component)
{
    if (!component || !CarriesConnector(component))
        return nullptr;
    if (sbCoBasePosition* position = dynamic_cast<sbCoBasePosition*>(component))
    {
        // A position component's connector takes precedence; its plug is the fallback, and that
        // may be null too.
        if (stConnectorBase* connector = position->GetConnector())
            return connector;
        return position->GetPlug();
    }
    if (stConnectorOwner* owner = dynamic_cast<stConnectorOwner*>(component))
        return owner->GetConnector();
    return nullptr;
}
} // namespace

strTrackPattern* strTrackManager::FindPattern(const char* name) const
{
    const oxFixedString key = strNormaliseName(name);
    // A name that normalises to nothing finds no pattern, even if a held pattern had an empty
    // name.
    if (key.IsEmpty())
        return nullptr;
    for (strTrackPattern* pattern : m_vpPattern)
        if (pattern->GetName() == key)
            return pattern;
    return nullptr;
}

void strTrackManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    stConnectorBase* connector = ConnectorOf(component);
    if (!connector)
        return;
    // Nothing here checks for duplicates: a component added twice is listed twice, and each
    // removal takes out one entry.
    m_vpConnector.push_back(connector);
    if (!m_bReadingScene)
        if (stHubManager* hubs = stHubManager::s_FindInstance())
            hubs->OnConnectorAdded(connector, false);
}

void strTrackManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    stConnectorBase* connector = ConnectorOf(component);
    if (!connector)
        return;
    // The hub manager is told while the connector is still listed, and also when the list doesn't
    // hold it.
    if (stHubManager* hubs = stHubManager::s_FindInstance())
        hubs->OnConnectorRemoved(connector);
    for (auto it = m_vpConnector.begin(); it != m_vpConnector.end(); ++it)
        if (*it == connector)
        {
            m_vpConnector.erase(it);
            // The erase invalidates the iterator, so the loop must not go on.
            return;
        }
}

smtMetaJunction* strTrackManager::CreateMetaJunction(s32 classType)
{
    switch (classType)
    {
    case smtMetaJunction::E_CLASS_BASE:
        return new smtMetaJunction();
    case smtMetaJunction::E_CLASS_TRAFFIC:
        return new strJunctionTraffic();
    case smtMetaJunction::E_CLASS_TRAFFICSIDEWAY:
        return new strJunctionTrafficSideway();
    default:
        return nullptr;
    }
}

smtMetaJunction* strTrackManager::CreateMetaJunctionForJunctionClass(strEJunctionClassType classType)
{
    // A sideway entry of a pattern sits on a line metatrack; a gate is a stop.
    if (classType == strEJunctionClassType_TRAFFICSIDEWAY)
        return CreateMetaJunction(smtMetaJunction::E_CLASS_TRAFFIC);
    // The class names cross over here: TRAFFICGATE makes a strJunctionTrafficSideway, while
    // TRAFFICSIDEWAY above makes a strJunctionTraffic.
    if (classType == strEJunctionClassType_TRAFFICGATE)
        return CreateMetaJunction(smtMetaJunction::E_CLASS_TRAFFICSIDEWAY);
    return CreateMetaJunction(smtMetaJunction::E_CLASS_BASE);
}

stConnectorBase* strTrackManager::FindJunctionConnectorBetween(const stConnectorLine* a, const stConnectorLine* b)
{
    if (!a || !b)
        return nullptr;
    // The ends of a are tried in order, so if both lead to a junction shared with b, the one at
    // end 0 is returned.
    for (u32 i = 0; i < 2; ++i)
    {
        const stConnectorPlug* plug = a->GetEndPlug(i);
        stConnectorBase* linked = plug ? plug->GetLinkedConnector() : nullptr;
        // This check must come before the static_cast below, since a plug can be linked to another
        // kind of connector.
        if (!linked || !linked->IsKindOf(stEConnectorKind_JUNCTION))
            continue;
        const stConnectorJunction* junction = static_cast<const stConnectorJunction*>(linked);
        // The side of b is read from the junction's own plugs, not from the link stored in b's
        // plug.
        for (u32 k = 0; k < 2; ++k)
            if (b->GetEndPlug(k) && junction->HasPlug(b->GetEndPlug(k)))
                return linked;
    }
    return nullptr;
}
