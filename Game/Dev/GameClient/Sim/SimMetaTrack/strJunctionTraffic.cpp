/*
 * Keeps a stop's lists free of duplicates and in the order they were added, so erasing the first
 * match removes a list altogether.
 */
#include "strJunctionTraffic.h"

void strJunctionTrafficSideway::AddStopList(void* list)
{
    for (void* listed : m_vpStopLists)
        if (listed == list)
            return;
    m_vpStopLists.push_back(list);
}

void strJunctionTrafficSideway::RemoveStopList(void* list)
{
    for (auto it = m_vpStopLists.begin(); it != m_vpStopLists.end(); ++it)
        if (*it == list)
        {
            m_vpStopLists.erase(it);
            return;
        }
}
