/*
 * Answers whether a junction is linked through the portal or the first stop list, by handing the
 * untyped holder pointers to their owners' test functions.
 */
#include "strJunctionTraffic.h"

void strJunctionTrafficSideway::SetLinkTests(LinkTest portalTest, LinkTest stopListTest)
{
    m_pfnPortalTest = portalTest;
    m_pfnStopListTest = stopListTest;
}

bool strJunctionTrafficSideway::IsLinkedTo(const smtMetaJunction* junction) const
{
    if (!junction)
        return false;
    if (m_pPortal && m_pfnPortalTest && m_pfnPortalTest(m_pPortal, junction))
        return true;
    return !m_vpStopLists.empty() && m_vpStopLists[0] && m_pfnStopListTest &&
           m_pfnStopListTest(m_vpStopLists[0], junction);
}
