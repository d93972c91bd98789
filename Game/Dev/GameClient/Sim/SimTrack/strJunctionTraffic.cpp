/*
 * Passes a path search on from a junction to its lanes and its own metatrack, and keeps the
 * sideway junction's stop lists free of duplicates in the order they were added.
 */
#include "strJunctionTraffic.h"

#include "smtMetaTrack.h"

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

void strJunctionTraffic::Expand(smtMetaTrack* arrival, u16 labelIndex)
{
    const stConnectorBase* arrivedFrom = arrival ? arrival->GetOwner() : nullptr;
    for (smtMetaTrack* lane : m_vpLanes)
    {
        if (!lane || lane == arrival)
            continue;
        if (arrivedFrom && lane->GetOwner() == arrivedFrom)
            continue;
        lane->ExpandSearch(this, labelIndex);
    }
    // The own metatrack is compared with the arrival only, not by owner as the lanes are.
    if (m_pMetaTrack && m_pMetaTrack != arrival)
        m_pMetaTrack->ExpandSearch(this, labelIndex);
}
