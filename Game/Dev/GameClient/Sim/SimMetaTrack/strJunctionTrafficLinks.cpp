/*
 * Decides whether a junction is linked to a stop by asking the installed test functions, first
 * about the portal and then about the first stop list; a missing holder or test counts as not
 * linked.
 */
#include "strJunctionTraffic.h"

strJunctionTrafficSideway::LinkTest strJunctionTrafficSideway::s_pfnPortalTest = nullptr;
strJunctionTrafficSideway::LinkTest strJunctionTrafficSideway::s_pfnStopListTest = nullptr;

void strJunctionTrafficSideway::SetLinkTests(LinkTest portalTest, LinkTest stopListTest)
{
    s_pfnPortalTest = portalTest;
    s_pfnStopListTest = stopListTest;
}

bool strJunctionTrafficSideway::IsLinkedTo(const smtMetaJunction* junction) const
{
    if (!junction)
        return false;
    if (m_pPortal && s_pfnPortalTest && s_pfnPortalTest(m_pPortal, junction))
        return true;
    // The entry can itself be null, as AddStopList does not refuse one.
    return !m_vpStopLists.empty() && m_vpStopLists[0] && s_pfnStopListTest &&
           s_pfnStopListTest(m_vpStopLists[0], junction);
}
